// Arithmetic of picture-in-picture windows: the aspect ratio of a window, the
// window size that gives a wanted display ratio on a raster of non-square
// pixels, the default output window that shows a whole input picture
// undistorted and centred, and the window sizes the scaler can reach.
//
// Sizes are pixels horizontally and lines vertically. Ratios are display
// width / height (floats) or thousandths of it (eAspectRatio).
#pragma once

#include "base/SysErrors.h"
#include "geometry/AspectRatio.h"
#include "platform/Types.h"

class VideoFormatSettings;

// Display ratio of a window of uiHSize x uiVSize square pixels, snapped to a
// standard ratio when the window is within one pixel of it. false (outputs
// untouched) when uiVSize is 0; *p_bIsCustom is false for a standard ratio.
bool SmartCalcAspectRatio(UINT32 uiHSize, UINT32 uiVSize, unsigned int* p_uiAR, bool* p_bIsCustom);
// The same on a raster whose pixels are pixelAR wide per unit of height.
bool SmartCalcAspectRatio(UINT32 uiHSize, UINT32 uiVSize, float pixelAR, unsigned int* p_uiAR, bool* p_bIsCustom);

// Width that gives DesiredAR at height uiVSize; 0 when PixelAR is 0. Only the
// low 16 bits of the width are kept.
UINT32 CalcHSizeFromPixelAR(float DesiredAR, UINT32 uiVSize, float PixelAR);
// Height that gives DesiredAR at width uiHSize; 0 when DesiredAR is 0. Only
// the low 16 bits of the height are kept.
UINT32 CalcVSizeFromPixelAR(float DesiredAR, UINT32 uiHSize, float PixelAR);

// The largest window of display ratio DesiredAR that fits an active raster of
// uiHActive x uiVActive pixels of ratio PixelAR, centred: pillar-box when the
// raster is wider, letter-box otherwise. eERR_FAILED (outputs untouched) when
// PixelAR or uiVActive is 0.
eSysErrors GetDefaultOWIN(float DesiredAR, UINT32 uiHActive, UINT32 uiVActive, float PixelAR, INT32& OWINHPos,
                          INT32& OWINVPos, UINT32& OWINHSize, UINT32& OWINVSize);
// The same for a whole picture of format VFS shown in the active picture of
// format OutVFS.
eSysErrors GetDefaultOWIN(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS, INT32& OWINHPos, INT32& OWINVPos,
                          UINT32& OWINHSize, UINT32& OWINVSize);

// Range of input-window sizes (one dimension) that scale to OWINSize, bounded
// by the active size of the input. Always eERR_OK.
eSysErrors GetMinMaxForIWIN(UINT16 uiActive, UINT32 OWINSize, UINT32* minIWINSize, UINT32* maxIWINSize);
// Range of output-window sizes (one dimension) that an input window of
// IWINSize can be scaled to, at most 32767. Always eERR_OK.
eSysErrors GetMinMaxForOWIN(UINT32 IWINSize, UINT32* minOWINSize, UINT32* maxOWINSize);
