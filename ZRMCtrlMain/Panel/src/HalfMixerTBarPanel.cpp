#include "ctrlpanel/HalfMixerTBarPanel.h"

#include "ctrlpanel/BankHelpers.h"
#include "platform/Log.h"

HalfMixerTBarPanel::HalfMixerTBarPanel(INT32, TBarTracking::Sender sender)
    : m_iInstanceNum(0), m_TBar(HALF_MIXER_PANEL, 0, std::move(sender))
{
}

tag_eSysErrors HalfMixerTBarPanel::ButtonEvent(eHalfMixerObj eObj, eButtonState, int)
{
    DebugPrintf("HalfMixerTBarPanel %d: transition button %d not handled\n", m_iInstanceNum, eObj);
    return eERR_NOT_FOUND;
}

bool HalfMixerTBarPanel::GetKeyCutArmState(int iKey) { return iKey == 0 && KeySideArmedThroughDVE(eHME_Bank, 0, 0); }
bool HalfMixerTBarPanel::GetKeyFillArmState(int iKey) { return iKey == 0 && KeySideArmedThroughDVE(eHME_Bank, 0, 1); }

tag_eSysErrors HalfMixerTBarPanel::ToggleFXTrigState()
{
    m_bFXTrigArmed = !m_bFXTrigArmed;
    return eERR_OK;
}
