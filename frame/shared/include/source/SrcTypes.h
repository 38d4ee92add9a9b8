// What feeds a bus, a key, a window or an output: the kinds of source and
// their choices. Values are what the frame document and the text options carry.
#pragma once

#include "xml/ModelEnums.h"

enum SrcType : INT32
{
    SrcType_XPTInput = 0,
    SrcType_Matte = 1,
    SrcType_TestPattern = 2,
    SrcType_Bucket = 3,
};

// Where a matte takes its colour: its own Y/Cr/Cb, or colour bucket 0..3.
enum MatteColorSrc : INT32
{
    Color_UseLocal = -1,
    Color_UseBucket0 = 0,
    Color_UseBucket1 = 1,
    Color_UseBucket2 = 2,
    Color_UseBucket3 = 3,
};

// Shared with the outputs' test patterns.
enum eTestPattern : INT32
{
    TestPattern_Off = 0,
    TestPattern_HGrayRamp = 1,
    TestPattern_VGrayRamp = 2,
    TestPattern_100PColorBars = 3,
    TestPattern_16x16Grid = 4,
    TestPattern_32x32Grid = 5,
    TestPattern_Burst = 6,
    TestPattern_75PColorBars = 7,
    TestPattern_50PGrayOrMatte = 8,
    TestPattern_HorGraySteps = 9,
    TestPattern_VertGraySteps = 10,
    TestPattern_SmpteBars = 11,
    TestPattern_White = 12,
    TestPattern_Black = 13,
    TestPattern_Widescreen_H = 14,
    TestPattern_Widescreen_V = 15,
    TestPattern_Widescreen_HV = 16,
};

// The 72 inputs of the crosspoint router, by router input number. SLOTn_INm is
// input m of the card in slot n; the *_RTN inputs are the returns of the
// mix-effect banks (HME the half bank, FME0/FME1 the full banks).
enum XPTInput : INT32
{
    XPTInput_SLOT9_IN6 = 0,
    XPTInput_SLOT3_IN5 = 1,
    XPTInput_SLOT10_IN5 = 2,
    XPTInput_SLOT2_IN4 = 3,
    XPTInput_SLOT9_IN4 = 4,
    XPTInput_HME_PGM_RTN = 5,
    XPTInput_SLOT9_IN7 = 6,
    XPTInput_HME_PST_RTN = 7,
    XPTInput_SLOT7_IN5 = 8,
    XPTInput_SLOT3_IN4 = 9,
    XPTInput_SLOT6_IN4 = 10,
    XPTInput_SLOT2_IN6 = 11,
    XPTInput_SLOT7_IN7 = 12,
    XPTInput_SLOT3_IN6 = 13,
    XPTInput_SLOT9_IN5 = 14,
    XPTInput_SLOT3_IN7 = 15,
    XPTInput_SLOT7_IN4 = 16,
    XPTInput_HME_MIX_RTN = 17,
    XPTInput_SLOT5_IN5 = 18,
    XPTInput_SLOT1_IN0 = 19,
    XPTInput_SLOT10_IN4 = 20,
    XPTInput_SLOT2_IN0 = 21,
    XPTInput_SLOT7_IN6 = 22,
    XPTInput_SLOT2_IN1 = 23,
    XPTInput_SLOT10_IN7 = 24,
    XPTInput_SLOT2_IN2 = 25,
    XPTInput_SLOT5_IN6 = 26,
    XPTInput_SLOT1_IN2 = 27,
    XPTInput_SLOT6_IN7 = 28,
    XPTInput_FME1_PGM_RTN = 29,
    XPTInput_SLOT10_IN6 = 30,
    XPTInput_SLOT2_IN3 = 31,
    XPTInput_SLOT6_IN5 = 32,
    XPTInput_SLOT2_IN5 = 33,
    XPTInput_SLOT4_IN0 = 34,
    XPTInput_SLOT14_IN4 = 35,
    XPTInput_SLOT5_IN4 = 36,
    XPTInput_FME1_PST_RTN = 37,
    XPTInput_SLOT6_IN6 = 38,
    XPTInput_SLOT2_IN7 = 39,
    XPTInput_SLOT4_IN2 = 40,
    XPTInput_FME1_BGMIX_RTN = 41,
    XPTInput_SLOT4_IN3 = 42,
    XPTInput_SLOT1_IN4 = 43,
    XPTInput_SLOT4_IN5 = 44,
    XPTInput_FME1_KEY1_RTN = 45,
    XPTInput_SLOT5_IN7 = 46,
    XPTInput_SLOT1_IN1 = 47,
    XPTInput_SLOT4_IN1 = 48,
    XPTInput_SLOT1_IN3 = 49,
    XPTInput_SLOT11_IN4 = 50,
    XPTInput_SLOT14_IN6 = 51,
    XPTInput_SLOT4_IN7 = 52,
    XPTInput_FME0_PGM_RTN = 53,
    XPTInput_SLOT4_IN4 = 54,
    XPTInput_SLOT14_IN5 = 55,
    XPTInput_SLOT3_IN0 = 56,
    XPTInput_FME0_PST_RTN = 57,
    XPTInput_SLOT11_IN5 = 58,
    XPTInput_SLOT1_IN6 = 59,
    XPTInput_SLOT3_IN2 = 60,
    XPTInput_FME0_BGMIX_RTN = 61,
    XPTInput_SLOT4_IN6 = 62,
    XPTInput_SLOT1_IN5 = 63,
    XPTInput_SLOT11_IN6 = 64,
    XPTInput_SLOT14_IN7 = 65,
    XPTInput_SLOT3_IN1 = 66,
    XPTInput_SLOT1_IN7 = 67,
    XPTInput_SLOT3_IN3 = 68,
    XPTInput_FME0_KEY1_RTN = 69,
    XPTInput_SLOT11_IN7 = 70,
    XPTInput_TEST_IN = 71,
};

inline constexpr INT32 kXPTInputCount = 72;
inline constexpr INT32 kTestPatternCount = 17;
