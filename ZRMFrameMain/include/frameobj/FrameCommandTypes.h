// Values the frame-level, output and live-window builders of the link take:
// what a tally output should do, the mixer outputs one test pattern or
// raster box command can address, and the geometry of a picture-in-picture
// as the touch screen reports it while the user drags or sizes it.
#pragma once

#include "platform/Types.h"

// What SetTally does with one tally output.
typedef enum eTallyMatchAction : INT32
{
    TALLY_DONT_CARE = 0, // left out of both words
    TALLY_CLEAR = 1,
    TALLY_SET = 2,
} eTallyMatchAction;

constexpr int kGPOOutputs = 8;
constexpr int kTallyOutputs = 24;

// The outputs of the mixer card that have a raster box and a test pattern:
// each bank's programme, preview and clean feed, then the six aux outputs.
typedef enum tag_eME_TP : INT32
{
    eHME0_PGM = 0,
    eHME0_PVW = 1,
    eHME0_CLN = 2,
    eFME0_PGM = 3,
    eFME0_PVW = 4,
    eFME0_CLN = 5,
    eFME1_PGM = 6,
    eFME1_PVW = 7,
    eFME1_CLN = 8,
    eAUX0 = 9,
    eAUX1 = 10,
    eAUX2 = 11,
    eAUX3 = 12,
    eAUX4 = 13,
    eAUX5 = 14,
} tag_eME_TP;

constexpr int kLastMixerOutput = eAUX5;
constexpr int kLastMVROutput = 1;
constexpr int kLastUOCOutput = 1;
constexpr int kLastNACOutput = 7;

// One window: horizontal and vertical position, horizontal and vertical size.
struct sPIPWindow
{
    INT32 iHPos = 0;
    INT32 iVPos = 0;
    INT32 iHSize = 0;
    INT32 iVSize = 0;
};

// The live geometry of a picture-in-picture, in the order the touch screen
// hands it over: output window, input window, output window before cropping,
// the mask edges top, bottom, left, right, the aspect-ratio kind and the
// custom ratio. The document carries them as "IWIN", "OWIN",
// "UncroppedOWIN", "PipMask", "PipAR", "PipCustomAR".
struct sPIPGeometry
{
    sPIPWindow sOutput;
    sPIPWindow sInput;
    sPIPWindow sUncroppedOutput;
    float fMaskTop = 0.0f;
    float fMaskBottom = 0.0f;
    float fMaskLeft = 0.0f;
    float fMaskRight = 0.0f;
    INT32 iAspectRatio = 0;
    float fCustomAspectRatio = 0.0f;
};
