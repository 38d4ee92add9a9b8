// Small enumerations of the controller's shared element types: the banks as
// the keyer translations see them, and what a bus button or an aux-output
// button is set to.
#pragma once

#include "platform/Types.h"

// A bank as the keyer queries see it: the two full banks and the half bank
// (whose keyer is the downstream key).
enum BankEnum : INT32
{
    eME1_Bank = 0,
    eME2_Bank = 1,
    eHME_Bank = 2,
};

// What a bus button selects.
enum eBusInputSrcType : INT32
{
    BT_ROUTE_NOT_ASSIGNED = 0,
    BT_FRAME_INPUT = 1,
    BT_ROUTER_INPUT = 2,
};

// What an aux-output button targets: nothing, an output's programme side or
// its preview side.
enum eAuxBusOutputType : INT32
{
    AUX_SRC_TYPE_NOT_ASSIGNED = 0,
    AUX_SRC_TYPE_FRAME = 1,
    AUX_SRC_PVW_TYPE_FRAME = 2,
};
