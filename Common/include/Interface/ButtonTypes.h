// The lamp values and colour schemes of the panel's bus buttons. Both have a
// fixed underlying type: a number from a file or the wire may hold any value
// and is range-checked where it is used.
#pragma once

// eButtonNumIdxType, a bus button's number, lives with the element types.
#include "elements/ElementTypes.h"

// The lamp value of a bus button.
enum eLEDValue : int
{
    BUTTON_OFF = 0,     // no source assigned, dark
    BUTTON_DIM = 1,     // assigned, not selected
    BUTTON_ON = 2,      // selected, not on air
    BUTTON_OWN_PGM = 3, // selected on a bank's programme while that programme is not on air
    BUTTON_RED = 4,     // on air
    BUTTON_DIM_RED = 5, // on air while fade to black holds the output black
};
constexpr int kLEDValueCount = 6;

// The colour a button shows for a lamp value.
struct sRGBColor
{
    UINT8 ucRed = 0;
    UINT8 ucGreen = 0;
    UINT8 ucBlue = 0;
    bool operator==(const sRGBColor&) const = default;
};

enum eButtonColorScheme : int
{
    BUTTON_WHITE_COLOR = 0,
    BUTTON_GREEN_COLOR = 1,
    BUTTON_ALL_AMBER_COLOR = 2,
    BUTTON_ALL_GREEN_COLOR = 3,
    BUTTON_ALL_PURPLE_COLOR = 4,
    BUTTON_ALL_WHITE_COLOR = 5,
    BUTTON_ALL_AQUA_COLOR = 6,
};
constexpr int kButtonColorSchemeCount = 7;
