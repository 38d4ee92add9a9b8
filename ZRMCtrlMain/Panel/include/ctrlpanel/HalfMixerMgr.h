// The owner of the half mix-effect section (m_pHME, panel instance 0 only)
// and the controller core's only way into it: the half mixer's counterpart
// of MixerEffectMgr, without ME2 drive, lock mode or custom buttons. Its
// lock-out is the system settings' programme lock-out: while it is set the
// half mixer is dark and panel events are dropped (result 0, not -9994).
//
// Threads: panel events arrive with the hardware mutex held; no lock of its
// own. It is destroyed without the hardware mutex held (the transition
// area's hold timers take it).
#pragma once

#include <memory>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/HalfMixer.h"
#include "elements/CtrlElements.h"

class CtrlMemSettings;
class FrameSettings;

class HalfMixerMgr
{
public:
    HalfMixerMgr();
    virtual ~HalfMixerMgr();
    HalfMixerMgr(const HalfMixerMgr&) = delete;
    HalfMixerMgr& operator=(const HalfMixerMgr&) = delete;

    // Instance 0 while the programme is not locked out: the half mixer's
    // result; anything else 0, nothing done.
    tag_eSysErrors ButtonEvent(int iObjInstance, eHalfMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iPanelInstance, int iValue, bool bFirstTBAR);

    // Routes of remote control: -9994 for an instance other than 0. The key
    // is chosen on the preview row in its downstream-key mode.
    tag_eSysErrors RoutePGM(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RoutePVW(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RouteKey(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    void ToggleFXTrigState(int iObjInstance);
    void SetShiftLatching(bool bLatching);
    // Locking turns the half mixer dark, unlocking redraws it whole.
    void SetLockedOut(bool bLocked);
    // Draws, then turns dark while the programme is locked out. 0.
    tag_eSysErrors SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType);
    void UpdateInputLCD();
    void UpdateInputLCDColor();
    void SetupInitState();
    void RegisterObservers();
    void HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings);
    void SetKeyMatteUpdateSrcFlag(bool bFlag);
    // Instance 0 only.
    void SetPVWBusInfo(int iObjInstance, CtrlBusElement element, bool bUpdatePanel);
    // The instance is not examined.
    void SetPVWLastBtn(int iObjInstance, eButtonNumIdxType eButton);

    // --- queries of the one half mixer ---
    Mode GetExtDSKMode();
    bool GetDSKOnPGM();
    bool GetDSKOnPVW();
    bool GetBGArmState();
    eLEDValue GetDSKFXButtonState();
    eLEDValue GetProgramBusActiveBtnValue();
    eLEDValue GetKeyBusActiveBtnValue();
    eLEDValue GetPreviewBusActiveBtnValue();
    CtrlBusElement GetDSKFillBusInfoRaw();
    CtrlBusElement GetDSKFillBusInfo();
    CtrlBusElement GetDSKAlphaBusInfo();
    CtrlBusElement GetPGMBusInfo(int iObjInstance = 0);
    CtrlBusElement GetPVWBusInfo(int iObjInstance = 0);
    // --- an instance other than 0: false / TBAR_UNKNOWN ---
    bool GetBGARMMode(int iObjInstance);
    eTBARDirection GetTBarDirection(int iObjInstance);
    bool GetKeyFXArmState(int iObjInstance, int iKeyInstance);
    // --- an instance other than 0: BUTTON_UNKNOWN (-1) ---
    eButtonNumIdxType GetKeyCutLastBtn(int iObjInstance, int iKey);
    eButtonNumIdxType GetKeyFillLastBtn(int iObjInstance, int iKey);
    eButtonNumIdxType GetPVWLastBtn(int iObjInstance);
    eButtonNumIdxType GetPGMLastBtn(int iObjInstance);

    HalfMixer* GetHalfMixer() { return m_pHME.get(); }

private:
    static bool PGMLockedOut();

    std::unique_ptr<HalfMixer> m_pHME;
};
