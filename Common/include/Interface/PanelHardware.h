// What the controller core asks of the panel manager, and the board kinds it
// names: the panel hardware object (board connection count, firmware
// upgrade state, the joystick) and the lamp and label manager (the T-bar
// lamp strips). The panel manager (hwpanel/HWPanel.h) implements both; the
// controller core reaches it through the process-wide accessors, GetHWPanel
// (the manager itself) and GetPanelMgr (the lamps).
#pragma once

#include "Interface/PanelTypes.h" // eTBARDirection
#include "platform/Types.h"

// A kind of panel board, as the upgrade, diagnostic and menu-report
// operations name it; 0 stands for all boards.
typedef enum eHWBoardType : INT32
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
} eHWBoardType;

// The panel hardware object (HWPanel).
class PanelHardwareIF
{
public:
    virtual ~PanelHardwareIF() = default;
    // Main-loop passes counted while waiting for the boards to come up.
    virtual int GetConnectTimeout() const = 0;
    virtual void IncrementConnectTimeout() = 0;
    virtual void ResetConnectTimeout() = 0;
    // A firmware upgrade of one board, and a global one, is running.
    virtual bool GetSingleCodeUpgradeInProgressFlag() const = 0;
    virtual bool GetGlobalCodeUpgradeInProgressFlag() const = 0;
    // Reports a board kind's code state to the touch-screen menu.
    virtual void UpdateGUIPanelCodeState(eHWBoardType eType) = 0;
    // Passes the latest joystick position waiting, if any, to the panel
    // router: true when it sent one.
    virtual bool HandleJoystick() = 0;
};

// The lamp and label manager (PanelMgr).
class PanelLampsIF
{
public:
    virtual ~PanelLampsIF() = default;
    // Lights the T-bar lamp strip of a bank for a position 0 to 4096.
    virtual int UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                                     bool bClear) = 0;
    virtual bool GetGlobalCodeUpgradeInProgressFlag() const = 0;
};
