#include "ctrlpanel/MixEffectTBarPanel.h"

#include "ctrlpanel/BankHelpers.h"
#include "platform/Log.h"

MixEffectTBarPanel::MixEffectTBarPanel(INT32 iInstanceNum, TBarTracking::Sender sender)
    : m_iInstanceNum(iInstanceNum == 1 ? 1 : 0), m_TBar(MIXER_PANEL, m_iInstanceNum, std::move(sender))
{
}

tag_eSysErrors MixEffectTBarPanel::ButtonEvent(eMixerObj eObj, eButtonState, int)
{
    DebugPrintf("MixEffectTBarPanel %d: transition button %d not handled\n", m_iInstanceNum, eObj);
    return eERR_NOT_FOUND;
}

tag_eSysErrors MixEffectTBarPanel::ButtonHeldEvent(ePanelHoldBtnType eType, UINT8)
{
    DebugPrintf("MixEffectTBarPanel %d: held button %d not handled\n", m_iInstanceNum, eType);
    return eERR_NOT_FOUND;
}

tag_eSysErrors MixEffectTBarPanel::TBarEvent(int iValue, bool bFirstTBAR, bool bSyncHWOnly)
{
    return m_TBar.TBarEvent(iValue, bFirstTBAR, bSyncHWOnly);
}

bool MixEffectTBarPanel::KeySideArmed(int iKey, INT8 iCutOrFill)
{
    return KeySideArmedThroughDVE(m_iInstanceNum == 1 ? eME2_Bank : eME1_Bank, iKey, iCutOrFill);
}

bool MixEffectTBarPanel::GetKeyCutArmState(int iKey) { return KeySideArmed(iKey, 0); }
bool MixEffectTBarPanel::GetKeyFillArmState(int iKey) { return KeySideArmed(iKey, 1); }

bool MixEffectTBarPanel::IsSpecificFXTrigArmed(INT8 iKey) { return iKey >= 0 && iKey < 2 && m_bFXTrigArmed[iKey]; }

tag_eSysErrors MixEffectTBarPanel::HandleFXTrigIndex(INT8 iKey, Mode eMode, eLEDValue, bool, bool)
{
    if (iKey < 0 || iKey > 1)
        return eERR_OUT_OF_RANGE;
    m_bFXTrigArmed[iKey] = eMode == Mode_On;
    return eERR_OK;
}

tag_eSysErrors MixEffectTBarPanel::ToggleFXTrigState(int iKeyIndex)
{
    const INT8 iKey = static_cast<INT8>(iKeyIndex);
    return HandleFXTrigIndex(iKey, IsSpecificFXTrigArmed(iKey) ? Mode_Off : Mode_On, m_eFXButton, true, false);
}
