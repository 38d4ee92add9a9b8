// The menu's address of a video output that can show a test pattern or a
// raster box: "slot,output,module" (the mixer card's outputs "8,n,0").
#pragma once

#include "base/SysErrors.h"
#include "frameobj/FrameTypes.h"

// Writes the address of the output of that panel kind, instance, output index
// and picture into szString (at most iSize-1 characters and a terminator) and
// answers 0. -9994, logged, for a combination that names no output: a
// picture outside its mixer panel's row writes the empty text, another panel
// kind or an M/E bank other than 0 or 1 leaves the text as it was.
eSysErrors TranslateOutputDataToString(ePanelType ePnlType, int iPnlInst, int iOutIndex,
                                       eTestPatternSelParent eTPSel, char* szString, int iSize);
