// What the input configuration command does with an input's stored values.
#pragma once

#include "platform/Types.h"

enum SaveRestoreEnum : INT32
{
    eSAVE = 0,             // store the input's current values
    eRESTORE = 1,          // recall the stored values
    eRESTORE_DEFAULTS = 2, // back to the factory values
};
