// The downstream key's fill rule, the key type change, the memory recall of
// the half mixer and the back trace of the debug commands.
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/HalfMixer.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "platform/Backtrace.h"
#include "platform/Log.h"

// Takes the state lock again when called from ObserverUpdate, which already holds it.
// DecideKeyFill chooses the next fill. When the alpha row must be shown, the frame is asked and
// the local visibility flips at once. The fill is routed when it changes or when a send is forced.
void HalfMixer::UpdateKeyFill(bool bForceSendToFrame, bool bForceFillToSelf)
{
    StateLock stateLock(m_StateMutex);
    // A linear key's fill goes with its alpha.
    if (m_eDSKType == eKT_Linear)
        return;
    const KeyFillStep step = DecideKeyFill(eHME_Bank, 0, m_eDSKFillType, m_eDSKType, bForceFillToSelf,
                                           m_DSKAlphaBus.get(), m_DSKFillBus.get(), m_PreviewBus.get(),
                                           m_DSKFillBus.get(), m_uiFillMatteY, m_uiFillMatteCb, m_uiFillMatteCr);
    if (!step.bSend)
        return;
    if (step.bShowAlpha)
    {
        if (Frame* pFrame = GetFrame())
            m_dskRowRequests.Ask(*pFrame, HALF_MIXER_PANEL, m_iInstanceNum, 0, false);
        // The next press goes to the alpha row, whenever the report of the
        // request arrives.
        SetFillBusVisible(false);
    }
    // A forced send re-routes even an unchanged fill, as the matte report path does.
    if (!(step.next == step.current) || bForceSendToFrame)
        SendRouteToFrame(KEY_FILL_SRC, 0, step.next.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

// Re-routes the key's alpha, and for a linear key its paired fill, from the alpha row's button. It
// then reapplies the fill rule, which for a linear key returns at once.
void HalfMixer::UpdateKeyType()
{
    StateLock stateLock(m_StateMutex);
    const CtrlBusElement currentFill = m_DSKFillBus->GetSrcInfo();
    const CtrlBusElement currentCut = m_DSKAlphaBus->GetSrcInfo();
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eLit = BUTTON_OFF;
    // The lit button is preferred; the last selected button is the fallback.
    if (m_DSKAlphaBus->GetFirstOnOrRedLogicButton(&eButton, &eLit) != eERR_OK)
        eButton = m_DSKAlphaBus->GetLastButtonSrc();
    if (eButton == BUTTON_UNKNOWN || !m_Translator)
    {
        DebugPrintf("HME UpdateKeyType: DSK Fill Src not mapped. Ignore\n");
        return;
    }
    // The element is taken by value, so the black fill changes only the returned copy.
    const auto blackUnlessAssigned = [](CtrlBusElement e)
    {
        if (!e.IsAssigned())
            e.InitToBlack();
        return e;
    };
    CtrlBusElement cut;
    m_Translator->GetInputInfo(eButton, &cut, true);
    cut = blackUnlessAssigned(cut);
    if (!(cut == currentCut))
        SendRouteToFrame(KEY_ALPHA_SRC, 0, cut.sFrameInputInfo, true, BUTTON_UNKNOWN);
    if (m_eDSKType == eKT_Linear)
    {
        CtrlBusElement fill;
        m_Translator->GetLinearKeyFillInputInfo(eButton, &fill, true);
        fill = blackUnlessAssigned(fill);
        if (!(fill == currentFill))
            SendRouteToFrame(KEY_FILL_SRC, 0, fill.sFrameInputInfo, true, BUTTON_UNKNOWN);
    }
    UpdateKeyFill(false, false);
}

// Without both settings objects or a translator, nothing is recalled. Programme and preview are
// recalled first, then the key's alpha, then its fill, all under both locks.
void HalfMixer::HandlePresetRecall(FrameSettings* pEMEM, CtrlMemSettings* pCtrlMem)
{
    if (!pEMEM || !pCtrlMem)
        return;
    // The recall holds its changes until its own lock is let go too, so that no
    // observer runs under it (a backup restored as the link connects holds no
    // other lock that would).
    EventHoldingLock<GenericMUTEX> lock(m_InternalMutex);
    StateLock stateLock(m_StateMutex);
    bool bMapUpdated = false;
    BusTranslator* pMap = pCtrlMem->GetUsedInputMapBusTranslator(&bMapUpdated);
    if (!pMap)
        return;
    CtrlHMEMemSettings* pStored = pCtrlMem->GetHMESettings();
    HMESettings& bank = pEMEM->m_MECardSettings.m_HMESettings;
    BGSettings& bg = bank.m_BGSettings;
    KeySettings& key = bank.m_DSKSettings.m_KeySettings;
    // The recalled memory's arm decides the background recall when it holds one; otherwise the
    // current arm decides.
    const bool bArmed = bg.AnythingSet(BGSettings::BG_ARM) ? bg.GetArmMode() != Mode_Off : m_eBGArmMode != OFF;
    FrameSettings* pCurrent = GetFrameSettings();
    // A kind counts as stored only when HME settings exist and that kind is enabled.
    const auto stores = [&](tag_eHMEMemEnables eKind) { return pStored && pCtrlMem->AnythingSetHME(eKind); };
    const auto stored = [&](eButtonNumIdxType (CtrlHMEMemSettings::*get)() const)
    { return pStored ? (pStored->*get)() : BUTTON_UNKNOWN; };
    const auto element = [&](eButtonNumIdxType eButton, bool bLinearFill)
    { return RecalledElement(pMap, eButton, bLinearFill); };
    // Each row's button, and its element where there is one.
    const auto recalled = [&](tag_eHMEMemEnables eKind, eButtonNumIdxType (CtrlHMEMemSettings::*get)() const,
                              BusStateBaseVirtual* pRow, CtrlBusElement* pElement)
    {
        // The element is filled only for a known button. The null pointer lets RecallBackground
        // tell a row with no recalled button apart.
        const eButtonNumIdxType eButton = RecallRowButton(stores(eKind), stored(get), bMapUpdated, pRow);
        if (eButton != BUTTON_UNKNOWN)
            *pElement = element(eButton, false);
        return eButton != BUTTON_UNKNOWN ? pElement : nullptr;
    };

    CtrlBusElement programme, preview, cut, fill;
    const CtrlBusElement* pProgramme =
        recalled(HME_MEM_PGM_SRC_SETTING, &CtrlHMEMemSettings::GetPGMLastButton, m_ProgramBus.get(), &programme);
    const CtrlBusElement* pPreview =
        recalled(HME_MEM_PVW_SRC_SETTING, &CtrlHMEMemSettings::GetPVWLastButton, m_PreviewBus.get(), &preview);
    if (RecallBackground(bg, bArmed, pProgramme, pPreview, m_PreviewBus.get()))
        UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false);
    if (recalled(HME_MEM_DSK_CUT_SRC_SETTING, &CtrlHMEMemSettings::GetKeyCutLastButton, m_DSKAlphaBus.get(), &cut))
        HandlePresetKeySource(eHME_Bank, 0, 0, &key.m_AlphaSrcSettings, pEMEM, pCurrent, cut);

    const bool bStoresFill = stores(HME_MEM_DSK_FILL_SRC_SETTING);
    const KeyFillRecall fillRecall{key,           bStoresFill,         m_eDSKType, m_eDSKFillType,
                                   stored(&CtrlHMEMemSettings::GetKeyFillLastButton), m_DSKFillBus.get(),
                                   m_PreviewBus.get()};
    // The fill is recalled when the memory stores it or the input map changed.
    if ((bStoresFill || bMapUpdated) &&
        RecallKeyFill(fillRecall, &m_uiFillMatteY, &m_uiFillMatteCb, &m_uiFillMatteCr, element, &fill) !=
            BUTTON_UNKNOWN)
        HandlePresetKeySource(eHME_Bank, 0, 1, &key.m_FillSrcSettings, pEMEM, pCurrent, fill);
    KeepOutputsOutOfRecall(bank.m_MESettings);
}

// Prints up to 100 frames of the current call stack between two marker lines.
void checkTraceback()
{
    DebugPrint("<traceback>\n");
    for (const std::string& frame : platform::CurrentBacktrace(100))
        DebugPrintf("%s\n", frame.c_str());
    DebugPrint("<end traceback>\n");
}
