// Display aspect ratios of a window, in thousandths of width / height.
// Carried in XML as a 32-bit integer; any integer read is kept, so a value
// outside this list is possible and means a custom ratio.
#pragma once

#include "platform/Types.h"

enum eAspectRatio : INT32
{
    eAR_Custom = 0,
    eAR_1by1 = 1000,
    eAR_5by4 = 1250,
    eAR_4by3 = 1333,
    eAR_3by2 = 1500,
    eAR_16by9 = 1778,
};
