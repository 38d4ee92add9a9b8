/*
 * Wraps one mixer bank's transition state (ME) and its background sources (BG) as frame objects
 * that record changes during a chunk and report them when the chunk finishes. Setters store into
 * the status record and pass the result to frameobj::Defer together with a flag. FinishChunk takes
 * each flag with TakeChange and sends one observer event carrying the panel type, the bank number
 * and the value held at that moment. Both constructors require their settings and status pointers
 * and build their children over slices of those records, so the records must outlive the objects.
 */
#include "frameobj/ME.h"

namespace
{
// The wipe edge of each bank reports for its own card section.
eColorClassCaller WipeEdgeCaller(ePanelType eType, UINT8 MENum)
{
    // Bank 0 of a full mixer maps to MECARD_FME1 and any other bank number maps to MECARD_FME2. A
    // half mixer maps to MECARD_HME whatever its number, and every other panel type maps to
    // CALLER_UNKNOWN.
    switch (eType)
    {
    case MIXER_PANEL: return MENum == 0 ? MECARD_FME1 : MECARD_FME2;
    case HALF_MIXER_PANEL: return MECARD_HME;
    default: return CALLER_UNKNOWN;
    }
}
} // namespace

ME::ME(ePanelType eType, UINT8 MENum, MESettings* pSettings, MEStatus* pStatus)
    : m_eType(eType), m_MENum(MENum), m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/ME");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/ME");
    // The caller tag decides which card section the wipe edge colour reports for. The three
    // outputs below all take output index 0 and differ only in their PGM, PST or CLN selector.
    m_pWipeEdgeColor = std::make_unique<Color>(eColorParent_WipeEdge, &pSettings->m_WipeEdgeColorSettings,
                                               &pStatus->m_WipeEdgeColorStatus, WipeEdgeCaller(eType, MENum), 0, 0, 0,
                                               true);
    m_pPGMOutput = std::make_unique<Output>(&pSettings->GetPGMOutputSettings(), &pStatus->m_PGMOutputStatus,
                                            eOutputSelParent_PGM, eType, MENum, 0);
    m_pPSTOutput = std::make_unique<Output>(&pSettings->GetPSTOutputSettings(), &pStatus->m_PSTOutputStatus,
                                            eOutputSelParent_PST, eType, MENum, 0);
    m_pCLNOutput = std::make_unique<Output>(&pSettings->GetCLNOutputSettings(), &pStatus->m_CLNOutputStatus,
                                            eOutputSelParent_CLN, eType, MENum, 0);
}

eSysErrors ME::SetTransInProgress(UINT8 value)
{
    // The store's result goes back to the caller, and m_btip is the flag that FinishChunk later
    // takes to send MIXER_TRANS_PROGRESS.
    return frameobj::Defer(*this, m_pStatus->SetTransInProgress(value), m_btip);
}

eSysErrors ME::SetAutoTransInProgress(UINT8 value)
{
    return frameobj::Defer(*this, m_pStatus->SetAutoTransInProgress(value), m_batip);
}

eSysErrors ME::SetTBarDead(UINT8 value) { return frameobj::Defer(*this, m_pStatus->SetTBarDead(value), m_bdead); }

INT32 ME::StartChunk()
{
    m_pWipeEdgeColor->CtrlStartChunk();
    return 0;
}

void ME::FinishChunk()
{
    m_pWipeEdgeColor->CtrlFinishChunk();
    // The event reads the status value at finish time, so several writes within one chunk produce
    // a single event with the last value.
    if (frameobj::TakeChange(m_btip))
        UpdateObserversF(MIXER_TRANS_PROGRESS, "%d %d %d", m_eType, m_MENum, m_pStatus->GetTransInProgress());
    if (frameobj::TakeChange(m_batip))
        UpdateObserversF(MIXER_AUTO_TRANS_PROGRESS, "%d %d %d", m_eType, m_MENum, m_pStatus->GetAutoTransInProgress());
    if (frameobj::TakeChange(m_bdead))
        UpdateObserversF(MIXER_TBAR_IGNORED, "%d %d %d", m_eType, m_MENum, m_pStatus->GetTBarDead());
}

BG::BG(ePanelType eType, UINT8 MENum, BGSettings* pSettings, BGStatus* pStatus)
    : m_eType(eType), m_MENum(MENum), m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/BG");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/BG");
    // Both sources are built for processing at finish chunk, and BG starts and finishes them
    // itself.
    m_pPSTSrc = std::make_unique<Src>(eType, ePSTSrc, MENum, 0, 0, &pSettings->m_PSTSrcSettings,
                                      &pStatus->GetPSTSrcStatus(), eCHUNK_PROCESS_FINISH_CHUNK, false);
    m_pPGMSrc = std::make_unique<Src>(eType, ePGMSrc, MENum, 0, 0, &pSettings->m_PGMSrcSettings,
                                      &pStatus->GetPGMSrcStatus(), eCHUNK_PROCESS_FINISH_CHUNK, false);
}

void BG::StartChunk()
{
    m_pPSTSrc->StartChunk();
    m_pPGMSrc->StartChunk();
}

void BG::FinishChunk()
{
    // The arm state is reported before the sources finish and the last-button events after them.
    // All three values come from the settings record, not the status record.
    if (frameobj::TakeChange(m_bBGARMSet))
        UpdateObserversF(MIXER_BG_ARM_STATE_NO_UPDATE, "%d %d %d", m_eType, m_MENum, Settings().GetArmMode());
    m_pPSTSrc->FinishChunk();
    m_pPGMSrc->FinishChunk();
    if (frameobj::TakeChange(m_bPVWLastBtn))
        UpdateObserversF(MIXER_BG_PVW_LAST_BTN, "%d %d %d", m_eType, m_MENum, Settings().GetPVWLastBtn());
    if (frameobj::TakeChange(m_bPGMLastBtn))
        UpdateObserversF(MIXER_BG_PGM_LAST_BTN, "%d %d %d", m_eType, m_MENum, Settings().GetPGMLastBtn());
}
