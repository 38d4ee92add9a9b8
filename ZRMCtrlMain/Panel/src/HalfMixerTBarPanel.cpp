/*
 * Adapts the half mixer's transition buttons to the shared TransitionArea logic, as panel type
 * HALF_MIXER_PANEL with area index 0. RoleOf turns each button object into a TransitionArea role.
 * Presses then go through DispatchButton and push-state queries through PushState. Objects outside
 * the transition group are refused with eERR_OUT_OF_RANGE.
 */
#include "ctrlpanel/HalfMixerTBarPanel.h"

HalfMixerTBarPanel::HalfMixerTBarPanel(INT32, TBarTracking::Sender sender, HoldClock* pClock)
    : TransitionArea(HALF_MIXER_PANEL, 0, std::move(sender), pClock)
{
}

// Stops the hold timers while the panel is still whole.
HalfMixerTBarPanel::~HalfMixerTBarPanel() { StopHoldTimers(); }

namespace
{
bool RoleOf(eHalfMixerObj eObj, int iInstance, TransitionArea::Role* peRole)
{
    switch (eObj)
    {
    case HME_TRANS_BG_BTN: *peRole = TransitionArea::kBG; return true;
    case HME_TRANS_DSK_BTN: *peRole = TransitionArea::kKey0; return true;
    case HME_TRANS_MIX_BTN: *peRole = TransitionArea::kMix; return true;
    case HME_TRANS_WIPE_BTN: *peRole = TransitionArea::kWipe; return true;
    case HME_TRANS_FX_BTN: *peRole = TransitionArea::kFX; return true;
    case HME_TRANS_CUT_BTN: *peRole = TransitionArea::kCut; return true;
    case HME_TRANS_ATRAN_BTN: *peRole = TransitionArea::kAuto; return true;
    case HME_TRANS_FTB_BTN: *peRole = TransitionArea::kFTB; return true;
    // Both user buttons share one object: instance 0 is the first user role, and any other
    // instance is the second.
    case HME_TRANS_USER_BTN: *peRole = iInstance == 0 ? TransitionArea::kUser1 : TransitionArea::kUser2; return true;
    default: return false;
    }
}
} // namespace

tag_eSysErrors HalfMixerTBarPanel::ButtonEvent(eHalfMixerObj eObj, eButtonState eState, int iInstance)
{
    Role eRole = kBG;
    if (!RoleOf(eObj, iInstance, &eRole))
        return eERR_OUT_OF_RANGE;
    return DispatchButton(eRole, eState);
}

tag_eSysErrors HalfMixerTBarPanel::GetInstanceNumber(INT32* piNumber) const
{
    if (piNumber)
        *piNumber = GetInstanceNumber();
    return eERR_OK;
}

tag_eSysErrors HalfMixerTBarPanel::GetBtnPushState(eHalfMixerObj eObj, eButtonState* peState, int iInstance)
{
    Role eRole = kBG;
    if (!peState || !RoleOf(eObj, iInstance, &eRole))
        return eERR_OUT_OF_RANGE;
    return PushState(eRole, peState);
}

tag_eSysErrors HalfMixerTBarPanel::ToggleFXTrigState()
{
    InternalLock internal(m_InternalMutex);
    // Taken under the internal mutex so the armed test and the change are one step: an armed
    // trigger 0 is set off, and an unarmed one is set on.
    HandleFXTrigIndex(0, IsSpecificFXTrigArmed(0) ? Mode_Off : Mode_On, GetFXButtonValue(), true, false);
    return eERR_OK;
}
