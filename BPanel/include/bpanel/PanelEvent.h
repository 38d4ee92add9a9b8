// What the board driver hands to the panel manager: one record per event,
// living on the stack of the thread that delivers it and valid only during
// the callback. Every event carries the board's id; connect, disconnect and
// flash-progress events also carry its type (consumers take the type of an
// input event's board from the board list by id).
#pragma once

#include <functional>

#include "bpanel/UsbRecords.h"

typedef enum eBPanelEventType : int
{
    BOARD_CONNECT_EVENT = 0,
    BOARD_DISCONNECT_EVENT = 1,
    TBAR_MOVED_EVENT = 2,
    JOYSTICK_MOVED_EVENT = 3,
    BUTTON_DOWN_EVENT = 4,
    BUTTON_UP_EVENT = 5,
    ENCODER_WHEEL_EVENT = 6,
    FLASH_PROGRAM_EVENT = 7,
} eBPanelEventType;

struct PanelEvent_t
{
    eBPanelEventType t;
    int id; // the board's id
    eBoardType boardType;
};

struct PanelButtonEvent_t : PanelEvent_t
{
    int button; // key number
};

struct PanelTBarEvent_t : PanelEvent_t
{
    int number;   // T-bar 0 or 1
    int position; // calibrated, 0 to 4096
};

struct PanelJoystickEvent_t : PanelEvent_t
{
    int number;      // always 0
    int position[3]; // calibrated X, Y, Z
};

struct PanelEncoderEvent_t : PanelEvent_t
{
    int number;           // encoder 0 to 3
    int relativePosition; // −7 to +7
};

struct FlashProgramEvent_t : PanelEvent_t
{
    int progress; // percent done
};

// Where a board's events go. Called on the thread that produced the event,
// with none of the driver's locks held; boards and their threads call it
// concurrently.
using PanelEventCallback = std::function<void(PanelEvent_t*)>;
