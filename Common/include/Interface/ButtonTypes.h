// The lamp values and colour schemes of the panel's bus buttons. Both have a
// fixed underlying type: a number from a file or the wire may hold any value
// and is range-checked where it is used.
#pragma once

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
