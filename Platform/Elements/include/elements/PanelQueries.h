// Range checks of the panel's buttons, the source buckets and the crosspoint
// inputs.
#pragma once

#include "elements/ElementTypes.h"
#include "base/SysErrors.h"
#include "source/SrcTypes.h"

// Whether the control surface fitted (getKDTHWType) has that logical bus
// button: black, the source buttons (1 to 20 on the small panel, over its two
// shift pages; 1 to 32 on the large one), ME1, ME2, PRGM and ASSIGN, and
// ME1-shift on the small panel only.
bool isButtonValidForKDTHWType(eButtonNumIdxType eButton);

// Whether a source bucket stands for the programme or preview side of an aux
// output (0 to 35 and 39 to 74; not the clean feeds 36 to 38).
bool InRangeAuxSourceBucket(int iBucket);

// 0 for a crosspoint input of the router (0 to 71, the test input
// included), -9994 otherwise.
eSysErrors InRangeCrossPointInput(XPTInput eInput);
