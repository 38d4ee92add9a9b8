// The logical panel objects: what the controller and the panel manager say
// to each other about the control panel. An event or output request names a
// panel kind, a bank instance (0 the first M/E bank, 1 the second), an object
// of the kind's enumeration and an index within the object (a button of a
// row, a key of a pair, a lamp of a lamp row, a display). Every enumeration
// has a fixed underlying type: a number from a board, a file or the wire may
// hold any value and is range-checked where it is used.
#pragma once

#include "platform/Types.h"

typedef enum tag_ePanelType : INT32
{
    HALF_MIXER_PANEL = 0, // the program/preset bank with its DSK and fade to black
    MIXER_PANEL = 1,      // a full M/E bank
    AUX_PANEL = 2,
    CUSTOM_PANEL = 3,
    JOYSTICK_PANEL = 4,
    KNOB_PANEL = 5,
    EMEM_PANEL = 6, // the memory keypad
    LCD_PANEL = 7,
    DVE_PANEL = 8,
    NAC_PANEL = 9,
    MVR_PANEL = 10,
    UOC_PANEL = 11,
    PANEL_TYPE_DONT_CARE = 12,
} ePanelType;

// A panel button's press.
enum eButtonState : INT32
{
    BUTTON_RELEASED = 0,
    BUTTON_PRESSED = 1,
};

// The objects of a full M/E bank.
enum eMixerObj : INT32
{
    ME_BUS_PGM_IN_BTN = 0,
    ME_BUS_PVW_IN_BTN = 1,
    ME_BUS_KEY_IN_BTN = 2,
    ME_BUS_PGM_SHIFT_BTN = 3,
    ME_BUS_PVW_SHIFT_BTN = 4,
    ME_BUS_KEY_SHIFT_BTN = 5,
    ME_BUS_PGM_ME_BTN = 6,
    ME_BUS_PVW_ME_BTN = 7,
    ME_BUS_KEY_ME_BTN = 8,
    ME_BUS_KEY_SELECT_BTN = 9,
    ME_BUS_KEY_SELECT_LED_BOTTOM = 10,
    ME_BUS_KEY_SELECT_LED_TOP = 11,
    ME_BUS_KEY_SELECT_LED_CUSTOM = 12,
    ME_BUS_BTN_LCD = 13,
    ME_TRANS_BG_BTN = 14,
    ME_TRANS_KEY_BTN = 15,
    ME_TRANS_MIX_BTN = 16,
    ME_TRANS_WIPE_BTN = 17,
    ME_TRANS_ATRAN_BTN = 18,
    ME_TRANS_FX_BTN = 19,
    ME_TRANS_CUT_BTN = 20,
    ME_TRANS_TBAR = 21,
    ME_TRANS_KEY_MIX_BTN = 22,
    ME_TRANS_KEY_CUT_BTN = 23,
    ME_TRANS_KEY1_LED = 24,
    ME_TRANS_KEY2_LED = 25,
    ME_TRANS_TBAR_LED = 26,
    ME_TRANS_TBAR_LED_BOTTOM = 27,
    ME_TRANS_TBAR_LED_TOP = 28,
    ME_TRANS_LABEL_LCD = 29,
};

// The objects of the half mixer.
enum eHalfMixerObj : INT32
{
    HME_TRANS_BG_BTN = 0,
    HME_TRANS_DSK_BTN = 1,
    HME_TRANS_WIPE_BTN = 2,
    HME_TRANS_TBAR = 3,
    HME_TRANS_MIX_BTN = 4,
    HME_TRANS_CUT_BTN = 5,
    HME_TRANS_FTB_BTN = 6,
    HME_TRANS_ATRAN_BTN = 7,
    HME_TRANS_USER_BTN = 8,
    HME_TRANS_DSK_LED = 9,
    HME_TRANS_LABEL_LCD = 10,
    HME_TRANS_TBAR_LED = 11,
    HME_TRANS_TBAR_LED_BOTTOM = 12,
    HME_TRANS_TBAR_LED_TOP = 13,
    HME_BUS_PGM_IN_BTN = 14,
    HME_BUS_PVW_IN_BTN = 15,
    HME_BUS_PGM_SHIFT_BTN = 16,
    HME_BUS_PVW_SHIFT_BTN = 17,
    HME_BUS_PGM_ME_BTN = 18,
    HME_BUS_PVW_ME_BTN = 19,
    HME_BUS_BTN_LCD = 20,
    HME_TRANS_FX_BTN = 21,
};

// The objects of the aux section.
enum eAUXObj : INT32
{
    AUX_IN_BTN = 0,
    AUX_OUT_BTN = 1,
    AUX_ME_PGM_BTN = 2,
    AUX_PGM_BTN = 3,
    AUX_ASSIGN_BTN = 4,
    AUX_LABEL_LCD = 5,
    AUX_IN_SHIFT_BTN = 6,
    AUX_OUT_SHIFT_BTN = 7,
};

// The objects of the memory keypad; the digit keys are one object whose
// index is the digit.
enum eEMEMObj : INT32
{
    EMEM_RCL_BTN = 0,
    EMEM_STR_BTN = 1,
    EMEM_ME_BTN = 2,
    EMEM_PGM_BTN = 3,
    EMEM_CUST_BTN = 4,
    EMEM_STILL_BTN = 5,
    EMEM_AUX_BTN = 6,
    EMEM_NUMBER_BTN = 7,
    EMEM_CLR_BTN = 8,
    EMEM_ENTER_BTN = 9,
    EMEM_LABEL_LCD = 10,
    EMEM_AUTOTRAN_BTN = 11,
    EMEM_UNDEFINED_BTN = 12,
    EMEM_LEFT_ARROW_BTN = 13,
    EMEM_FINE_ADJ_BTN = 14,
    EMEM_TRIM_DOWN_BTN = 15,
    EMEM_TRIM_UP_BTN = 16,
    EMEM_SYS_BTN = 17,
    EMEM_DVE_BTN = 18,
    EMEM_PLUS_MINUS_BTN = 19,
    EMEM_PERIOD_BTN = 20,
};

// The custom button row: the index is the button, respectively the display.
enum eCustomObj : INT32
{
    CUSTOM_IN_BTN = 0,
    CUSTOM_LABEL_LCD = 1,
};

// Rows of a text display and of an LCD button.
enum eLabelLCDRow : INT32
{
    labelRowOne = 0,
    labelRowTwo = 1,
};
enum eButtonLCDRow : INT32
{
    buttonRowOne = 0,
    buttonRowTwo = 1,
};

// The direction of the current T-bar stroke.
enum eTBARDirection : INT32
{
    TBAR_UNKNOWN = 0,
    TBAR_GOING_UP = 1,
    TBAR_GOING_DOWN = 2,
};

enum ePanelSize : INT32
{
    SMALL_PANEL = 0,
    LARGE_PANEL = 1, // the "KDT-330"
};

// Which part of a panel kind a board carries.
typedef enum tag_eSubPanel : INT32
{
    eBUS_PANEL = 0,
    eTRANSTION_PANEL = 1,
    eALL_PANEL = 2,
} tag_eSubPanel;

// What a refresh of panel state covers.
enum eHWUpdateType : INT32
{
    HW_UPDATE_ALL = 0,
    HW_UPDATE_BUS_LCD = 1,
    HW_UPDATE_BUS_LCD_TEXT = 2,
    HW_UPDATE_BUTTON_BACKLIGHT = 3,
    HW_UPDATE_SCREEN_BRIGHTNESS = 4,
    HW_UPDATE_TRANS_LCD = 5,
};

// The T-bars of a transition board; the value is the T-bar's number there.
enum eHWTBar : INT32
{
    eHW_TBAR_FME0 = 0, // the M/E T-bar
    eHW_TBAR_HME = 1,  // the half-mixer T-bar
    eHW_TBAR_FME1 = 2,
};
