// The menu's address of a video output that can show a test pattern or a
// raster box: "slot,output,module" (the mixer card's outputs "8,n,0").
#pragma once

#include "base/SysErrors.h"
#include "frameobj/FrameTypes.h"

// The output text ("slot,output,module type") of a test pattern's or raster
// box's output, into szString of iSize bytes, always terminated. -9994
// (logged) for a selector outside its panel's row (empty text), another panel
// kind or an M/E instance other than 0 or 1 (text untouched), and for a text
// cut to fit (the part that fits, terminated).
eSysErrors TranslateOutputDataToString(ePanelType ePnlType, int iPnlInst, int iOutIndex,
                                       eTestPatternSelParent eTPSel, char* szString, int iSize);
