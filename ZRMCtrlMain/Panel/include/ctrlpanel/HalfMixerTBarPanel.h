// The transition area of the half mixer (the programme bank, instance 0):
// the area of a full bank with one key, the downstream key (DSK), plus fade
// to black with its blinking lamp, two USER buttons that are only recorded,
// the DSK's hold (DSKButtonEvent and the key menu "DSK"), its external mode
// ("EXT" on the LCD) and the DSK FX trigger that custom buttons show. Owned
// by the half mixer's section (HalfMixer).
//
// Threads and locks: TransitionArea.h.
#pragma once

#include "ctrlpanel/TransitionArea.h"

class HalfMixerTBarPanel : public TransitionArea
{
public:
    explicit HalfMixerTBarPanel(INT32 iInstanceNum, TBarTracking::Sender sender = TBarTracking::FrameSender(),
                                HoldClock* pClock = nullptr);
    ~HalfMixerTBarPanel() override;

    // 0, nothing done, while the frame is not connected; -9994 for an object
    // not of this area.
    tag_eSysErrors ButtonEvent(eHalfMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR) { return TBarReading(iValue, bFirstTBAR, false); }
    using TransitionArea::GetInstanceNumber;
    tag_eSysErrors GetInstanceNumber(INT32* piNumber) const;
    // -9994 for an object without a button.
    tag_eSysErrors GetBtnPushState(eHalfMixerObj eObj, eButtonState* peState, int iInstance);
    // The FX lamp's value (the custom panel's DSK FX button shows it).
    eLEDValue GetDSKFXButtonState() const { return GetFXButtonValue(); }
    // Arms the DSK's FX trigger when it is not armed, clears it when it is.
    tag_eSysErrors ToggleFXTrigState();
};
