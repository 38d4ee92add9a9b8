// The transition area of a full M/E bank as far as the bank uses it: the
// T-bar tracking and the two readings the bank's lamps follow (lever
// position and direction), the FX trigger toggle and the keys' DVE arm
// states. The transition buttons, their lamps, label display and frame
// events are not handled here yet: ButtonEvent and ButtonHeldEvent answer
// -9993 (not handled), SendInitData and TurnOFFButtons send nothing.
//
// Threads: as TBarTracking.
#pragma once

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/ModelTypes.h"
#include "Utilities/xstdlib.h"
#include "base/SysErrors.h"
#include "ctrlpanel/PanelTimer.h"
#include "ctrlpanel/TBarTracking.h"

class MixEffectTBarPanel
{
public:
    explicit MixEffectTBarPanel(INT32 iInstanceNum,
                                TBarTracking::Sender sender = TBarTracking::FrameSender());
    virtual ~MixEffectTBarPanel() = default;
    MixEffectTBarPanel(const MixEffectTBarPanel&) = delete;
    MixEffectTBarPanel& operator=(const MixEffectTBarPanel&) = delete;

    virtual tag_eSysErrors ButtonEvent(eMixerObj eObj, eButtonState eState, int iInstance);
    virtual tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, UINT8 uiBtnInst);
    virtual tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR, bool bSyncHWOnly);
    virtual void InitTBAR(int iValue) { m_TBar.InitTBAR(iValue); }
    virtual tag_eSysErrors SendInitData(eHWUpdateType) { return eERR_OK; }
    virtual tag_eSysErrors SetupInitState() { return eERR_OK; }
    virtual void RegisterObservers() {}
    virtual void TurnOFFButtons() {}
    // The key's cut (fill) side runs through a DVE channel in Mode_On whose
    // effect is armed.
    virtual bool GetKeyCutArmState(int iKey);
    virtual bool GetKeyFillArmState(int iKey);
    virtual bool IsSpecificFXTrigArmed(INT8 iKey);
    virtual tag_eSysErrors HandleFXTrigIndex(INT8 iKey, Mode eMode, eLEDValue eValue, bool bSend, bool bForce);
    // HandleFXTrigIndex(key, ON unless armed else OFF, FX lamp value, true, false).
    tag_eSysErrors ToggleFXTrigState(int iKeyIndex);

    int GetTBarValue() const { return m_TBar.GetTBarValue(); }
    eTBARDirection GetTBarDirection() const { return m_TBar.GetTBarDirection(); }
    eLEDValue GetFXButtonValue() const { return m_eFXButton; }

private:
    bool KeySideArmed(int iKey, INT8 iCutOrFill);

    INT32 m_iInstanceNum;
    TBarTracking m_TBar;
    eLEDValue m_eFXButton = BUTTON_DIM;
    bool m_bFXTrigArmed[2] = {false, false};
};
