// Small enumerations of the controller's shared element types: the banks as
// the keyer translations see them, what a bus button or an aux-output
// button is set to, and a bus button's number.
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

// A bus button's number: logical (its index in its row) or hardware (its key
// on the panel board).
enum eButtonNumIdxType : int
{
    BUTTON_UNKNOWN = -1,
    BUTTON_BLACK = 0,
    BUTTON_1 = 1,
    BUTTON_2 = 2,
    BUTTON_3 = 3,
    BUTTON_4 = 4,
    BUTTON_5 = 5,
    BUTTON_6 = 6,
    BUTTON_7 = 7,
    BUTTON_8 = 8,
    BUTTON_9 = 9,
    BUTTON_10 = 10,
    BUTTON_11 = 11,
    BUTTON_12 = 12,
    BUTTON_13 = 13,
    BUTTON_14 = 14,
    BUTTON_15 = 15,
    BUTTON_16 = 16,
    BUTTON_17 = 17,
    BUTTON_18 = 18,
    BUTTON_19 = 19,
    BUTTON_20 = 20,
    BUTTON_21 = 21,
    BUTTON_22 = 22,
    BUTTON_23 = 23,
    BUTTON_24 = 24,
    BUTTON_25 = 25,
    BUTTON_26 = 26,
    BUTTON_27 = 27,
    BUTTON_28 = 28,
    BUTTON_29 = 29,
    BUTTON_30 = 30,
    BUTTON_31 = 31,
    BUTTON_32 = 32,
    BUTTON_33 = 33,
    BUTTON_34 = 34,
    BUTTON_35 = 35,
    BUTTON_36 = 36,
    BUTTON_37 = 37,
    BUTTON_38 = 38,
    BUTTON_39 = 39,
    BUTTON_40 = 40,
    BUTTON_41 = 41,
    BUTTON_42 = 42,
    BUTTON_43 = 43,
    BUTTON_44 = 44,
    BUTTON_45 = 45,
    BUTTON_46 = 46,
    BUTTON_47 = 47,
    BUTTON_48 = 48,
    BUTTON_49 = 49,
    BUTTON_50 = 50,
    BUTTON_51 = 51,
    BUTTON_52 = 52,
    BUTTON_53 = 53,
    BUTTON_54 = 54,
    BUTTON_55 = 55,
    BUTTON_56 = 56,
    BUTTON_57 = 57,
    BUTTON_58 = 58,
    BUTTON_59 = 59,
    BUTTON_60 = 60,
    BUTTON_ME1 = 61,
    BUTTON_ME2 = 62,
    BUTTON_ME1_SHIFT = 71,
    BUTTON_PRGM = 72,
    BUTTON_ASSIGN = 73,
    MAX_BUTTON_NUMBER = 74,
};
