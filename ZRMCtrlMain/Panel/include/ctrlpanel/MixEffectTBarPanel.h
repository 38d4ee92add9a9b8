// The transition area of a full M/E bank (M/E 1 is instance 0, M/E 2
// instance 1): BG, KEY1 and KEY2 arming, MIX, WIPE and FX with tap mode and
// their holds (the transition, wipe and key menus), AUTO, CUT, KEY MIX and
// KEY CUT of each key, the FX trigger of keys routed through DVE channels,
// the two key on-air lamps, the transition LCD and the T-bar. Owned by the
// bank's section (MixerEffect), which passes on presses, T-bar readings,
// registration, start-up and repaints; it hears the frame itself.
//
// Threads and locks: TransitionArea.h.
#pragma once

#include "ctrlpanel/TransitionArea.h"

class MixEffectTBarPanel : public TransitionArea
{
public:
    explicit MixEffectTBarPanel(INT32 iInstanceNum, TBarTracking::Sender sender = TBarTracking::FrameSender(),
                                HoldClock* pClock = nullptr);
    ~MixEffectTBarPanel() override;

    // 0, nothing done, while the frame is not connected; -9994 for an object
    // (or key) not of this area.
    tag_eSysErrors ButtonEvent(eMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR, bool bSyncHWOnly)
    {
        return TBarReading(iValue, bFirstTBAR, bSyncHWOnly);
    }
    // The other bank's lever position handed over (M/E 1 starts driving M/E 2).
    void InitTBAR(int iValue) { TBar().InitTBAR(iValue); }
    // Arms the key's FX trigger when it is not armed, clears it when it is.
    tag_eSysErrors ToggleFXTrigState(int iKeyIndex);
};
