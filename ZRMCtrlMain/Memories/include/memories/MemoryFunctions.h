// The parts of a memory, in the order of the memory notifications' module
// index: the memory keypad's module buttons and the item of the menu's
// "MEM_Module" and "MEM_Active" values.
#pragma once

#include "platform/Types.h"

enum eMemoryFunctions : INT32
{
    eMEM_ME1_INDEX = 0,
    eMEM_ME2_INDEX = 1,
    eMEM_PGM_INDEX = 2,
    eMEM_SYS_INDEX = 3,
    eMEM_CUST_INDEX = 4,
    eMEM_STILL_INDEX = 5,
    eMEM_AUX_INDEX = 6,
    eMEM_DVE_INDEX = 7,
    eMEM_FUNCTION_COUNT = 8,
};
