#include "geometry/WindowGeometry.h"

#include <cmath>
#include <limits>

#include "base/NumericConvert.h"
#include "video/VideoFormatSettings.h"

namespace
{
// The standard ratios in the order they are tried when snapping.
constexpr unsigned int kStandardRatios[] = {eAR_1by1, eAR_5by4, eAR_4by3, eAR_3by2, eAR_16by9};

// Window size limits of the scaler: reduced down to 1/3840, enlarged up to
// 31.99 times (not 32).
constexpr float kMaxReduction = 3840.0f;
constexpr double kMaxEnlargement = 31.99;
constexpr UINT32 kMaxOWINSize = 32767;

// Half away from zero, on the exact (double) value.
double RoundHalfAway(double x)
{
    return x >= 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

// round(num / den * pixelAR * 1000); NaN when den is 0, so that the value
// matches no ratio.
double RatioThousandths(double num, double den, double pixelAR)
{
    const double ratio = DivideOr(num, den, std::numeric_limits<double>::quiet_NaN());
    return RoundHalfAway(ratio * pixelAR * 1000.0);
}

// ⌊q⌋ below 1, else ⌈q⌉.
double MinSize(float q)
{
    return q < 1.0f ? std::floor(q) : std::ceil(q);
}
} // namespace

bool SmartCalcAspectRatio(UINT32 uiHSize, UINT32 uiVSize, unsigned int* p_uiAR, bool* p_bIsCustom)
{
    return SmartCalcAspectRatio(uiHSize, uiVSize, 1.0f, p_uiAR, p_bIsCustom);
}

bool SmartCalcAspectRatio(UINT32 uiHSize, UINT32 uiVSize, float pixelAR, unsigned int* p_uiAR, bool* p_bIsCustom)
{
    if (uiVSize == 0)
        return false;

    const double h = uiHSize;
    const double v = uiVSize;
    const double par = pixelAR;
    const double exact = RatioThousandths(h, v, par);
    unsigned int ar = CheckedFloatToInt<unsigned int>(exact);
    bool custom = true;

    for (unsigned int standard : kStandardRatios)
        if (exact == standard)
            custom = false;

    if (custom)
    {
        // One pixel more or less on the longer side. For a 0 x 1 window the
        // upper bound is 0 / 0: it stays NaN and the window is custom 0.
        double upper, lower;
        if (uiHSize >= uiVSize)
        {
            upper = RatioThousandths(h + 1.0, v, par);
            lower = RatioThousandths(h - 1.0, v, par);
        }
        else
        {
            upper = RatioThousandths(h, v - 1.0, par);
            lower = RatioThousandths(h, v + 1.0, par);
        }
        for (unsigned int standard : kStandardRatios)
        {
            if (lower <= standard && standard <= upper)
            {
                ar = standard;
                custom = false;
                break;
            }
        }
    }

    *p_uiAR = ar;
    *p_bIsCustom = custom;
    return true;
}

UINT32 CalcHSizeFromPixelAR(float DesiredAR, UINT32 uiVSize, float PixelAR)
{
    if (PixelAR == 0.0f)
        return 0;
    const double size = RoundHalfAway(static_cast<double>(uiVSize) * DesiredAR / PixelAR);
    return static_cast<UINT32>(CheckedFloatToInt<INT64>(size)) & 0xFFFFu;
}

UINT32 CalcVSizeFromPixelAR(float DesiredAR, UINT32 uiHSize, float PixelAR)
{
    if (DesiredAR == 0.0f)
        return 0;
    const double size = RoundHalfAway(static_cast<double>(uiHSize) / DesiredAR * PixelAR);
    return static_cast<UINT32>(CheckedFloatToInt<INT64>(size)) & 0xFFFFu;
}

eSysErrors GetDefaultOWIN(float DesiredAR, UINT32 uiHActive, UINT32 uiVActive, float PixelAR, INT32& OWINHPos,
                          INT32& OWINVPos, UINT32& OWINHSize, UINT32& OWINVSize)
{
    if (PixelAR == 0.0f || uiVActive == 0)
        return eERR_FAILED;

    const float rasterAR = NarrowToFloat(static_cast<double>(uiHActive) / uiVActive * PixelAR);
    if (rasterAR > DesiredAR)
    {
        OWINVSize = uiVActive;
        OWINHSize = CalcHSizeFromPixelAR(DesiredAR, uiVActive, PixelAR);
    }
    else
    {
        OWINHSize = uiHActive;
        OWINVSize = CalcVSizeFromPixelAR(DesiredAR, uiHActive, PixelAR);
    }
    // The difference is taken as a signed number: a window larger than the
    // raster gets a negative position.
    OWINHPos = static_cast<INT32>(uiHActive - OWINHSize) / 2;
    OWINVPos = static_cast<INT32>(uiVActive - OWINVSize) / 2;
    return eERR_OK;
}

eSysErrors GetMinMaxForOWIN(UINT32 IWINSize, UINT32* minOWINSize, UINT32* maxOWINSize)
{
    const float q = static_cast<float>(IWINSize) / kMaxReduction;
    *minOWINSize = CheckedFloatToInt<UINT32>(MinSize(q));

    const float p = NarrowToFloat(IWINSize * kMaxEnlargement);
    // An input window of 0 gets the range of one of 1.
    *maxOWINSize = p == 0.0f ? 31 : CheckedFloatToInt<UINT32>(std::floor(p));
    if (*maxOWINSize > kMaxOWINSize)
        *maxOWINSize = kMaxOWINSize;
    return eERR_OK;
}

eSysErrors GetMinMaxForIWIN(UINT16 uiActive, UINT32 OWINSize, UINT32* minIWINSize, UINT32* maxIWINSize)
{
    const float q = NarrowToFloat(OWINSize / kMaxEnlargement);
    *minIWINSize = CheckedFloatToInt<UINT32>(MinSize(q));

    const float p = static_cast<float>(OWINSize) * kMaxReduction;
    // An output window of 0 gets the range of one of 1.
    *maxIWINSize = p == 0.0f ? 3840 : CheckedFloatToInt<UINT32>(std::floor(p));
    if (*maxIWINSize > uiActive)
        *maxIWINSize = uiActive;
    return eERR_OK;
}

eSysErrors GetDefaultOWIN(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS, INT32& OWINHPos, INT32& OWINVPos,
                          UINT32& OWINHSize, UINT32& OWINVSize)
{
    return GetDefaultOWIN(VFS.FormatGetAspectRatio(), OutVFS.FormatGetHorActivePixels(),
                          OutVFS.FormatGetVertActiveLines(), OutVFS.FormatGetPixelAspectRatio(), OWINHPos, OWINVPos,
                          OWINHSize, OWINVSize);
}
