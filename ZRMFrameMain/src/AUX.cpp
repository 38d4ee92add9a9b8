/*
 * Builds one aux output from its settings and status records: a program source, a preview source,
 * an aux mixer that shares both sources and their records, and an output. The mixer reports the
 * auto-transition state as soon as the status takes it. The AUX itself starts and finishes both
 * sources around a chunk, then reports the last preview and program buttons. SignalChange files
 * the pending report under a chunk group chosen by the module type.
 */
#include "frameobj/AUX.h"

AuxMixer::AuxMixer(AuxMixerSettings* pSettings, AuxMixerStatus* pStatus, ModuleType type, int cardInstance,
                   UINT8 num, Src* programSource, Src* previewSource, SrcSettings* programSettings,
                   SrcSettings* previewSettings, SrcStatus* programStatus, SrcStatus* previewStatus)
    : m_CardType(type), m_iCardInstance(cardInstance), m_Num(num), m_pSettings(pSettings), m_pStatus(pStatus),
      m_pPrgSrc(programSource), m_pPvwSrc(previewSource), m_pPrgSettings(programSettings),
      m_pPvwSettings(previewSettings), m_pPrgStatus(programStatus), m_pPvwStatus(previewStatus)
{
    // SetAutoTransInProgress dereferences m_pStatus with no check of its own, so the status
    // pointer is checked here.
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/AuxMixer");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/AuxMixer");
}

eSysErrors AuxMixer::SetAutoTransInProgress(UINT8 value)
{
    const eSysErrors result = m_pStatus->SetAutoTransInProgress(value);
    // The event goes out only when the status accepts the value, as "card type, card instance,
    // number, value"; a refused value is returned without a report.
    if (result >= 0)
        UpdateObserversF(AUX_OUT_AUTO_TRANS, "%d %d %d %d", m_CardType, m_iCardInstance, m_Num, value);
    return result;
}

AUX::AUX(ModuleType type, UINT8 slotIndex, UINT8 auxIndex, AUXSettings* pSettings, AUXStatus* pStatus)
    : m_eType(type), m_slotIndex(slotIndex), m_AUXIndex(auxIndex), m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/AUX");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/AUX");
    // The NAC panel is used on an aux output card and the AUX panel everywhere else; both sources
    // and the output take the same panel.
    const bool onAuxCard = type == Aux_Output_Module;
    const ePanelType panel = onAuxCard ? NAC_PANEL : AUX_PANEL;
    m_pSrc = std::make_unique<Src>(panel, eAuxSrc, slotIndex, auxIndex, 0, &pSettings->m_AuxSrcSettings,
                                   &pStatus->m_AuxSrcStatus, eCHUNK_PROCESS_FINISH_CHUNK, false);
    m_pPvwSrc = std::make_unique<Src>(panel, ePvwSrcTag, slotIndex, auxIndex, 0, &pSettings->m_PvwSrcSettings,
                                      &pStatus->m_PvwSrcStatus, eCHUNK_PROCESS_FINISH_CHUNK, true);
    // The mixer receives the very sources and records that the AUX owns, so changes made through
    // either are seen by both.
    m_pAuxMixer = std::make_unique<AuxMixer>(&pSettings->m_AuxMixerSettings, &pStatus->m_AuxMixerStatus, type,
                                             slotIndex, auxIndex, m_pSrc.get(), m_pPvwSrc.get(),
                                             &pSettings->m_AuxSrcSettings, &pSettings->m_PvwSrcSettings,
                                             &pStatus->m_AuxSrcStatus, &pStatus->m_PvwSrcStatus);
    // Past the mixer card's six outputs the selector is one the output does
    // not know, and the output is built without children.
    const eOutputSelParent sel =
        onAuxCard ? eOutputSelParent_NAC : static_cast<eOutputSelParent>(eOutputSelParent_Aux0 + auxIndex);
    m_pOutput = std::make_unique<Output>(&pSettings->m_OutputSettings, &pStatus->m_OutputStatus, sel, panel,
                                         slotIndex, auxIndex);
}

void AUX::SignalChange()
{
    // A crosspoint mixer falls under the ME card group, an aux output card under the NAC group,
    // and any other module under the unspecified group.
    switch (m_eType)
    {
    case Crosspoint_Mixer_Module: SetPostCheck(true, CHUNK_ME_CARD); break;
    case Aux_Output_Module: SetPostCheck(true, CHUNK_NAC_CARD); break;
    default: SetPostCheck(true, CHUNK_UNSPECIFIED); break;
    }
}

// Only the two sources take part in a chunk; the mixer and the output are left alone. Always
// answers 0.
INT32 AUX::StartChunk()
{
    m_pSrc->StartChunk();
    m_pPvwSrc->StartChunk();
    return 0;
}

INT32 AUX::FinishChunk()
{
    m_pSrc->FinishChunk();
    m_pPvwSrc->FinishChunk();
    // This runs after both sources have finished, so the buttons are reported last, with the slot,
    // the module type and the aux index.
    frameobj::ReportLastButtons(*this, m_bPVWLastBtn, m_bPGMLastBtn, m_slotIndex, m_eType, m_AUXIndex, Settings());
    return 0;
}
