/*
 * Turns mixer transition-panel button events into TransitionArea dispatch slots, sending key
 * buttons to slot 0 or 1 by instance, and toggles a key's FX trigger armed state under the
 * internal mutex.
 */
#include "ctrlpanel/MixEffectTBarPanel.h"

MixEffectTBarPanel::MixEffectTBarPanel(INT32 iInstanceNum, TBarTracking::Sender sender, HoldClock* pClock)
    : TransitionArea(MIXER_PANEL, iInstanceNum, std::move(sender), pClock)
{
}

// Hold timers are stopped before the TransitionArea base is destroyed.
MixEffectTBarPanel::~MixEffectTBarPanel() { StopHoldTimers(); }

tag_eSysErrors MixEffectTBarPanel::ButtonEvent(eMixerObj eObj, eButtonState eState, int iInstance)
{
    // Only instances 0 and 1 name a key; key buttons with any other instance, e.g. 2, return
    // eERR_OUT_OF_RANGE without dispatching.
    const bool bKey = iInstance == 0 || iInstance == 1;
    switch (eObj)
    {
    case ME_TRANS_BG_BTN: return DispatchButton(kBG, eState);
    case ME_TRANS_KEY_BTN: return bKey ? DispatchButton(iInstance == 0 ? kKey0 : kKey1, eState) : eERR_OUT_OF_RANGE;
    case ME_TRANS_MIX_BTN: return DispatchButton(kMix, eState);
    case ME_TRANS_WIPE_BTN: return DispatchButton(kWipe, eState);
    case ME_TRANS_ATRAN_BTN: return DispatchButton(kAuto, eState);
    case ME_TRANS_FX_BTN: return DispatchButton(kFX, eState);
    case ME_TRANS_CUT_BTN: return DispatchButton(kCut, eState);
    case ME_TRANS_KEY_MIX_BTN:
        return bKey ? DispatchButton(iInstance == 0 ? kKeyMix0 : kKeyMix1, eState) : eERR_OUT_OF_RANGE;
    case ME_TRANS_KEY_CUT_BTN:
        return bKey ? DispatchButton(iInstance == 0 ? kKeyCut0 : kKeyCut1, eState) : eERR_OUT_OF_RANGE;
    default: return eERR_OUT_OF_RANGE;
    }
}

tag_eSysErrors MixEffectTBarPanel::ToggleFXTrigState(int iKeyIndex)
{
    if (iKeyIndex < 0 || iKeyIndex > 1)
        return eERR_OUT_OF_RANGE;
    // Holding the lock makes the armed check and the following update one step for other holders
    // of m_InternalMutex.
    InternalLock internal(m_InternalMutex);
    const auto iKey = static_cast<INT8>(iKeyIndex);
    // An armed key is set to Mode_Off and an unarmed one to Mode_On, so each call flips the state.
    HandleFXTrigIndex(iKey, IsSpecificFXTrigArmed(iKey) ? Mode_Off : Mode_On, GetFXButtonValue(), true, false);
    return eERR_OK;
}
