// The transition area of the half mixer as far as the half mixer uses it:
// the T-bar tracking and its direction, the downstream key's DVE arm states
// and the FX trigger of the downstream key. The transition buttons, their
// lamps, label display and frame events are not handled here yet:
// ButtonEvent answers -9993 (not handled), SendInitData and TurnOFFButtons
// send nothing.
//
// Threads: as TBarTracking.
#pragma once

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/TBarTracking.h"

class HalfMixerTBarPanel
{
public:
    explicit HalfMixerTBarPanel(INT32 iInstanceNum, TBarTracking::Sender sender = TBarTracking::FrameSender());
    HalfMixerTBarPanel(const HalfMixerTBarPanel&) = delete;
    HalfMixerTBarPanel& operator=(const HalfMixerTBarPanel&) = delete;

    tag_eSysErrors ButtonEvent(eHalfMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR) { return m_TBar.TBarEvent(iValue, bFirstTBAR); }
    tag_eSysErrors SendInitData(eHWUpdateType) { return eERR_OK; }
    tag_eSysErrors SetupInitState() { return eERR_OK; }
    void RegisterObservers() {}
    tag_eSysErrors TurnOFFButtons() { return eERR_OK; }
    // The downstream key's cut (fill) side runs through a DVE channel in
    // Mode_On whose effect is armed; false for any key but 0.
    bool GetKeyCutArmState(int iKey);
    bool GetKeyFillArmState(int iKey);
    eTBARDirection GetTBarDirection() const { return m_TBar.GetTBarDirection(); }
    int GetTBarValue() const { return m_TBar.GetTBarValue(); }
    // The FX button's lamp value.
    eLEDValue GetDSKFXButtonState() const { return m_eFXButton; }
    // Toggles the FX trigger arm of the downstream key.
    tag_eSysErrors ToggleFXTrigState();
    bool GetFXTrigArmed() const { return m_bFXTrigArmed; }

private:
    INT32 m_iInstanceNum;
    TBarTracking m_TBar;
    eLEDValue m_eFXButton = BUTTON_DIM;
    bool m_bFXTrigArmed = false;
};
