// What the controller core asks of the panel manager: the panel hardware
// object (board connection count, firmware upgrade state, the joystick) and
// the lamp and label manager (the T-bar lamp strips). The panel manager
// installs its objects when it starts and removes them when it stops; while
// none is installed the accessors answer null and the callers skip the
// panel. Tests install recording ones.
#pragma once

#include "Interface/PanelTypes.h" // eTBARDirection
#include "frameobj/FrameTypes.h"
#include "platform/Types.h"

// A kind of panel board; 0 stands for all boards.
enum eHWBoardType : INT32
{
    eHW_BOARD_TYPE_ALL = 0,
    eHW_BOARD_TYPE_SM_KEYBOARD = 1,
    eHW_BOARD_TYPE_LG_KEYBOARD = 2,
    eHW_BOARD_TYPE_SM_CUSTOM = 3,
    eHW_BOARD_TYPE_LG_CUSTOM = 4,
    eHW_BOARD_TYPE_SM_TRANSITION = 5,
    eHW_BOARD_TYPE_LG_TRANSITION = 6,
    eHW_BOARD_TYPE_LCD = 7,
    eHW_BOARD_TYPE_UNKNOWN = 8,
};

// The panel hardware object (HWPanel).
class PanelHardwareIF
{
public:
    virtual ~PanelHardwareIF() = default;
    // Main-loop passes counted while waiting for the boards to come up.
    virtual int GetConnectTimeout() = 0;
    virtual void IncrementConnectTimeout() = 0;
    virtual void ResetConnectTimeout() = 0;
    // A firmware upgrade of one board, and a global one, is running.
    virtual bool GetSingleCodeUpgradeInProgressFlag() = 0;
    virtual bool GetGlobalCodeUpgradeInProgressFlag() = 0;
    // Reports a board kind's code state to the touch-screen menu.
    virtual void UpdateGUIPanelCodeState(eHWBoardType eType) = 0;
    // Passes a joystick that moved to the panel router (HandleJoystick).
    virtual void HandleJoystick() = 0;
};

// The lamp and label manager (PanelMgr).
class PanelLampsIF
{
public:
    virtual ~PanelLampsIF() = default;
    // Lights the T-bar lamp strip of a bank for a position 0 to 4096.
    virtual int UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                                     bool bClear) = 0;
    virtual bool GetGlobalCodeUpgradeInProgressFlag() = 0;
};

// What the lamp task asks of the panel router (CtrlMain): the direction of
// a bank's T-bar stroke.
class TBarDirectionIF
{
public:
    virtual ~TBarDirectionIF() = default;
    virtual eTBARDirection GetTBarDirection(ePanelType ePanel, int iInstance) = 0;
};

// The installed objects, or null.
PanelHardwareIF* GetHWPanel();
PanelLampsIF* GetPanelMgr();
TBarDirectionIF* GetTBarDirectionSource();
// Each installs (null removes) its entry.
void SetHWPanel(PanelHardwareIF* pPanel);
void SetPanelMgr(PanelLampsIF* pLamps);
void SetTBarDirectionSource(TBarDirectionIF* pSource);

// The joystick poll of the main loop: the panel hardware's, when there is one.
void HandleJoystick();
