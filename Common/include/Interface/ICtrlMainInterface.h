// What the panel manager tells the controller core: key presses as logical
// objects, joystick, knob and T-bar moves, and which panel sections gained or
// lost their hardware. Each operation returns a tag_eSysErrors value. The
// slot order is fixed: the controller core implements it and the panel code
// calls it holding the hardware mutex.
#pragma once

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"

class ICtrlMainInterface
{
public:
    virtual ~ICtrlMainInterface() = default;
    virtual tag_eSysErrors ButtonEvent(int iObjInstance, eCustomObj eObj, eButtonState eState, int iInstance) = 0;
    virtual tag_eSysErrors ButtonEvent(int iObjInstance, eEMEMObj eObj, eButtonState eState, int iInstance) = 0;
    virtual tag_eSysErrors ButtonEvent(int iObjInstance, eHalfMixerObj eObj, eButtonState eState,
                                       int iInstance) = 0;
    virtual tag_eSysErrors ButtonEvent(int iObjInstance, eMixerObj eObj, eButtonState eState, int iInstance) = 0;
    virtual tag_eSysErrors ButtonEvent(int iObjInstance, eAUXObj eObj, eButtonState eState, int iInstance) = 0;
    virtual tag_eSysErrors JoystickEvent(int iX, int iY, int iZ) = 0;
    virtual tag_eSysErrors KnobEvent(int iKnob, int iSteps) = 0;
    virtual tag_eSysErrors TBarEvent(ePanelType ePanel, int iObjInstance, int iValue, bool bFirst) = 0;
    virtual tag_eSysErrors DetectPanel(ePanelType ePanel, ePanelSize eSize, tag_eSubPanel ePart, bool bConnected,
                                       int iObjInstance) = 0;
    // Asks every panel section to send its panel state of that kind again.
    virtual tag_eSysErrors SendInitData(eHWUpdateType eType) = 0;
};
