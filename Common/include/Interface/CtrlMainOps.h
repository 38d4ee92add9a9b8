// The operations of the controller core (CtrlMain) that the panel drivers and
// the memories call: a recalled memory handed to the panel sections, and the
// live state of the banks and aux outputs that a memory stores. CtrlMain
// implements it; until it exists the accessor answers null and the callers
// take their missing-core branch. Tests install a recording implementation
// (Common/tests/RecordingCtrlMainOps.h).
//
// Callers hold the hardware mutex or the memory manager's operation lock
// (frameobj/LockOrder.h); the operations take the panel sections' own state.
#pragma once

#include "Interface/PanelTypes.h"
#include "elements/ElementTypes.h"
#include "Interface/ButtonTypes.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "elements/CtrlElements.h"
#include "platform/Types.h"

class CtrlMemSettings;
class FrameSettings;

class CtrlMainOpsIF
{
public:
    virtual ~CtrlMainOpsIF() = default;

    // Applies a recalled memory to the half mixer, both M/E banks, the aux
    // panel and the multiviewer set-up, and re-arms the DVE channels that
    // keys use. Neither record is kept.
    virtual void HandlePresetRecall(FrameSettings* pFrameSettings, CtrlMemSettings* pCtrlSettings) = 0;

    // The live state of a bank: HALF_MIXER_PANEL instance 0, or MIXER_PANEL
    // bank 0 or 1; iKey 0 or 1 (the half mixer's DSK is key 0). Another panel
    // kind gives false or BUTTON_UNKNOWN.
    virtual bool GetBGARMMode(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetPVWLastBtn(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetPGMLastBtn(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetKeyFillLastBtn(ePanelType ePanel, int iInstance, int iKey) = 0;
    virtual eButtonNumIdxType GetKeyCutLastBtn(ePanelType ePanel, int iInstance, int iKey) = 0;
    virtual bool GetKeyFXArmState(ePanelType ePanel, int iInstance, int iKey) = 0;

    // Aux output 0 to 29: its last button (BUTTON_UNKNOWN without the aux
    // panel) and its transition time (65535 without the aux panel).
    virtual eButtonNumIdxType GetAUXLastBtn(int iOutput) = 0;
    virtual UINT16 GetAUXTransTime(int iOutput) = 0;

    // The panel's view of the buses that tally reads: the element selected
    // on a bus, the lamp of that bus's selected button, whether a key is on
    // the bank's preview or programme. iBank 0 or 1 (M/E 1, M/E 2), iKey 0
    // or 1, iAux 0 to 29; the half bank's instance is 0. A core without the
    // bank sections answers nothing selected, lamps off, keys off air.
    virtual CtrlBusElement GetHME_PGMBusInfo(int /*iInstance*/) { return {}; }
    virtual CtrlBusElement GetHME_PVWBusInfo(int /*iInstance*/) { return {}; }
    virtual eLEDValue GetHME_ProgramBusActiveBtnValue() { return BUTTON_OFF; }
    virtual eLEDValue GetHME_PreviewBusActiveBtnValue() { return BUTTON_OFF; }
    virtual CtrlBusElement GetME_PGMBusInfo(int /*iBank*/) { return {}; }
    virtual CtrlBusElement GetME_PVWBusInfo(int /*iBank*/) { return {}; }
    virtual eLEDValue GetME_ProgramBusActiveBtnValue(int /*iBank*/) { return BUTTON_OFF; }
    virtual eLEDValue GetME_PreviewBusActiveBtnValue(int /*iBank*/) { return BUTTON_OFF; }
    virtual CtrlBusElement GetAUXOutputInfo(int /*iAux*/) { return {}; }
    virtual CtrlBusElement GetAUXPreviewOutputInfo(int /*iAux*/) { return {}; }
    virtual eLEDValue GetAUXPreviewActiveBtnValue(int /*iAux*/) { return BUTTON_OFF; }
    virtual CtrlBusElement GetHME_DSKAlphaBusInfo(int /*iInstance*/) { return {}; }
    virtual CtrlBusElement GetHME_DSKFillBusInfo(int /*iInstance*/) { return {}; }
    virtual eLEDValue GetHME_KeyBusActiveBtnValue() { return BUTTON_OFF; }
    virtual bool GetHME_DSKOnPVW() { return false; }
    virtual bool GetHME_DSKOnPGM() { return false; }
    virtual Mode GetExtDSKMode() { return Mode_Off; }
    virtual CtrlBusElement GetME_KeyAlphaBusInfo(int /*iBank*/, int /*iKey*/) { return {}; }
    virtual CtrlBusElement GetME_KeyFillBusInfo(int /*iBank*/, int /*iKey*/) { return {}; }
    virtual eLEDValue GetME_KeyBusActiveBtnValue(int /*iBank*/, int /*iKey*/) { return BUTTON_OFF; }
    virtual bool GetFME_KeyOnPVW(int /*iBank*/, int /*iKey*/) { return false; }
    virtual bool GetFME_KeyOnPGM(int /*iBank*/, int /*iKey*/) { return false; }

    // The lamp value of a half mixer's DSK FX button (instance 0); a core
    // without the half mixer answers BUTTON_OFF.
    virtual eLEDValue GetDSKFXButtonState(int /*iInstance*/) { return BUTTON_OFF; }

    // After a firmware upgrade of the panel: the input buttons' LCD colours,
    // then their labels, drawn again. A core without the bank sections has
    // no input-button LCDs to draw.
    virtual void UpdateInputLCDColor() {}
    virtual void UpdateInputLCD() {}

    // The menu's view of the aux panel: whether aux output 0 to 29 is
    // selected on the aux panel (whether tally holds a multiviewer window's
    // title colour the multiviewer set-up answers: menuctrl/MVRSetup.h). A
    // core without an aux panel: nothing selected, nothing toggled.
    virtual bool AUXOutIsSelected(int /*iAux*/) { return false; }
    // Toggles aux output 0 to 29's button on the aux panel (its lamp follows);
    // the multiple-select mode is about to change.
    virtual void AUXOutSelected(int /*iAux*/) {}
    virtual void SetAuxMultiSelectModeChanged(bool /*bChanged*/) {}
    // A remote aux panel's source for aux output 0 to 29, routed as the aux
    // panel routes its own (iButton -1: no bus button of the map). A core
    // without the aux panel routes nothing and answers -9989.
    virtual int SendRemoteAuxInputChange(int /*iAux*/, const CtrlBusElement& /*element*/, int /*iButton*/)
    {
        return eERR_POINTER_INVALID;
    }
    // A remote aux panel's standard-map press: bus button 1 to 20 routed to
    // aux output 0 to 29 as the aux panel routes its own. A core without the
    // aux panel routes nothing and answers -9989.
    virtual tag_eSysErrors SendRemoteAuxInputButtonPush(int /*iAux*/, int /*iButton*/) { return eERR_POINTER_INVALID; }
    // The standard bus button (1 to 20) whose source aux output 0 to 29
    // shows; a negative answer when none does. A core without the aux panel
    // answers -9989.
    virtual tag_eSysErrors GetSelectedRemotePanelButtonFromAuxOut(int /*iAux*/, int* /*piButton*/)
    {
        return eERR_POINTER_INVALID;
    }
    // Whether aux output 0 to 29 belongs to an aux mixer (it has a
    // transition); false without the aux panel.
    virtual bool isAuxMixer(int /*iAux*/) { return false; }
};

// The installed controller core, or null.
CtrlMainOpsIF* GetCtrlMainOps();
// Installs (null removes) the controller core; returns the previous one.
CtrlMainOpsIF* SetCtrlMainOps(CtrlMainOpsIF* pOps);
