/*
 * Wraps one VideoFormatSettings record (m_VFSettings) that describes a video timing raster, and
 * keeps its fields and derived values consistent with each other. Each setter computes limits from
 * the fields currently stored. Out-of-range values are logged and refused with an error code.
 * Accepted values are stored, and the front porch is adjusted so the other quantities of that
 * direction stay put. Changes to a total, the vertical frequency or the scan type also recompute
 * the pixel clock and line frequency. CheckMinMaxAll validates a whole record after construction,
 * and TestFormatClass drives every setter to its limits and back.
 */
#include "video/VideoFormatContainer.h"

#include <cmath>
#include <cstring>

#include "base/NumericConvert.h"
#include "platform/Log.h"
#include "video/VideoFormatsMgr.h"

namespace
{
// Bounds reported for the polarity and scan characters. CheckMinMaxAll tests stored polarities
// against this range, so any character from 'N' to 'P' passes there, while the setters accept only
// the two letters IsValidPolarity names.
constexpr INT8 kPolarityMin = 'N';
constexpr INT8 kPolarityMax = 'P';
constexpr INT8 kScanMin = 'I';
constexpr INT8 kScanMax = 'S';
// The pixel clock may be this far (MHz) from the raster's before a warning.
constexpr float kPixelClockTolerance = 0.2f;
// The line frequency may be this far (Hz) from the pixel clock's.
constexpr INT64 kHorFreqTolerance = 1000;

// 'I' and 'S' are treated alike elsewhere: both halve the rate in the pixel-clock formula and both
// count for IsInterlacedOrPsF.
bool IsValidScan(INT8 c)
{
    return c == 'P' || c == 'I' || c == 'S';
}

bool IsValidPolarity(INT8 c)
{
    return c == 'N' || c == 'P';
}

// Inclusive at both ends. Every comparison with NaN is false, so a NaN value never passes.
template <typename T>
bool Within(T v, T lo, T hi)
{
    return v >= lo && v <= hi;
}

// Written so that NaN fails too.
bool AspectRatioAccepted(float v)
{
    return Within(v, VideoFormatContainer::kMinAspectRatio, VideoFormatContainer::kMaxAspectRatio);
}

// Keeps the last negative code and notes that a step failed.
void Record(eSysErrors& result, bool& failed, eSysErrors e)
{
    // Non-negative codes are ignored. failed is never cleared here, so one failing step marks the
    // whole run.
    if (e < 0)
    {
        result = e;
        failed = true;
    }
}

// Conversion to an unsigned 16-bit value wraps modulo 65536, so a negative difference such as -1
// becomes 65535.
UINT16 Diff16(INT32 a)
{
    return static_cast<UINT16>(a);
}
} // namespace

// --- construction ------------------------------------------------------------

VideoFormatContainer::VideoFormatContainer()
{
    InitData();
}

// Defaults are set first, so any field the interface does not fill keeps its default before the
// whole record is checked.
VideoFormatContainer::VideoFormatContainer(VideoFormatGetIF* pGetIF, eSysErrors* eRetVal)
{
    InitData();
    m_VFSettings.FormatSetAllData(pGetIF);
    eSysErrors e = CheckMinMaxAll();
    if (eRetVal)
        *eRetVal = e;
}

// The copied settings are used as given: no InitData runs and the pixel clock is not recomputed,
// so CheckMinMaxAll judges the stored clock and line frequency.
VideoFormatContainer::VideoFormatContainer(VideoFormatSettings sSetting, eSysErrors* eRetVal)
    : m_VFSettings(sSetting)
{
    eSysErrors e = CheckMinMaxAll();
    if (eRetVal)
        *eRetVal = e;
}

// The settings constructor may write to eRetVal, but when eRetVal is non-null the check result
// below replaces that value.
VideoFormatContainer::VideoFormatContainer(vidf sVideo, eSysErrors* eRetVal)
    : m_VFSettings(sVideo, eRetVal, false)
{
    eSysErrors e = CheckMinMaxAll();
    // The check reports a refused aspect ratio; the record then holds the
    // empty timing's "unknown" (0) instead, as the setter would never store it.
    if (!AspectRatioAccepted(FormatGetAspectRatio()))
        m_VFSettings.FormatSetAspectRatio(0.0f);
    if (eRetVal)
        *eRetVal = e;
}

// No CheckMinMaxAll runs here, so eRetVal holds only what the settings constructor reports.
VideoFormatContainer::VideoFormatContainer(const char* szVidName, eSysErrors* eRetVal)
    : m_VFSettings(szVidName, eRetVal)
{
}

// The pixel clock and line frequency are derived from the default raster before SetAll is called,
// so SetAll sees consistent derived values.
void VideoFormatContainer::InitData()
{
    m_VFSettings.InitData();
    CalcPixelClk();
    m_VFSettings.SetAll();
}

// --- derived values ----------------------------------------------------------

INT32 VideoFormatContainer::CalcPos(INT32 iHTotal, INT32 iHActive, INT32 iHFrontPorch)
{
    // Position is whatever the total leaves after active and front porch. Example: total 2200,
    // active 1920, porch 88 gives 192. The result is signed and goes negative when active plus
    // porch exceeds total.
    return iHTotal - iHActive - iHFrontPorch;
}

// Pixel clock in MHz is htotal times vtotal times frame rate. For 'I' or 'S' the vertical
// frequency is halved first. Example: 2200 x 1125 at 60 gives 148.5; interlaced at 60 gives 74.25.
// The product is formed in long double so it cannot overflow a float or an integer.
float VideoFormatContainer::CalcPClkFromHtotVtotVFreq(INT8 cInterlaced, UINT16 usiHTotal, UINT16 usiVTotal,
                                                      float fVertFreq)
{
    long double rate = fVertFreq;
    if (cInterlaced == 'I' || cInterlaced == 'S')
        rate /= 2.0L;
    return NarrowToFloat(static_cast<long double>(usiHTotal) * usiVTotal * rate / 1000000.0L);
}

// Line frequency in Hz is the pixel clock in Hz divided by the total. Example: 148.5 MHz over 2200
// pixels gives 67500. A zero total returns 0 instead of dividing.
UINT32 VideoFormatContainer::CalcHorizontalFreq(UINT16 usiHTotal, float fPixelClock)
{
    if (usiHTotal == 0)
        return 0;
    return CheckedFloatToInt<UINT32>((1.0L / usiHTotal) * (static_cast<long double>(fPixelClock) * 1000000.0L));
}

// Order matters: the line frequency is computed from the pixel clock just stored, not from the
// previous one.
void VideoFormatContainer::CalcPixelClk()
{
    FormatSetPixelClock(CalcPClkFromHtotVtotVFreq(FormatGetInterlaced(), FormatGetHorTotalPixels(),
                                                  FormatGetVertTotalLines(), FormatGetVertFreq()));
    FormatSetHorFreq(CalcHorizontalFreq(FormatGetHorTotalPixels(), FormatGetPixelClock()));
}

INT32 VideoFormatContainer::FormatGetHorPositionPixels() const
{
    return CalcPos(FormatGetHorTotalPixels(), FormatGetHorActivePixels(), FormatGetHorFrPorchPixels());
}

INT32 VideoFormatContainer::FormatGetVertPositionLines() const
{
    return CalcPos(FormatGetVertTotalLines(), FormatGetVertActiveLines(), FormatGetVertFrPorchLines());
}

// --- limits --------------------------------------------------------------------

eSysErrors VideoFormatContainer::GetActiveMinMax(UINT16 usiActive, UINT16 usiFP, UINT16* usiMin, UINT16* usiMax)
{
    // The sum is formed in INT32 so it cannot wrap before the clamp. The largest active value is
    // the current active plus the front porch (e.g. 1920 + 88 = 2008), which is the most the porch
    // can give up and still stay at or above zero.
    const INT32 sum = static_cast<INT32>(usiActive) + usiFP;
    *usiMin = 0;
    *usiMax = sum > kMaxTotal ? kMaxTotal : static_cast<UINT16>(sum);
    return eERR_OK;
}

// The minimum total is active plus position, which would leave a zero front porch. The cast wraps
// if that sum exceeds 65535.
eSysErrors VideoFormatContainer::GetTotalMinMax(UINT16 usiActive, UINT16 usiPos, UINT16* usiMin, UINT16* usiMax)
{
    *usiMin = static_cast<UINT16>(usiActive + usiPos);
    *usiMax = kMaxTotal;
    return eERR_OK;
}

// Sync ranges from 1 to the current position. A negative position wraps through Diff16 to a large
// maximum.
eSysErrors VideoFormatContainer::GetSyncMinMax(UINT16 usiTotal, UINT16 usiActive, UINT16 usiFP, UINT16* usiMin,
                                               UINT16* usiMax)
{
    *usiMin = 1;
    *usiMax = Diff16(CalcPos(usiTotal, usiActive, usiFP));
    return eERR_OK;
}

// Position ranges from the sync width up to total minus active, the point where the front porch
// reaches zero.
eSysErrors VideoFormatContainer::GetPosMinMax(UINT16 usiTotal, UINT16 usiActive, UINT16 usiSync, INT32* iMin,
                                              INT32* iMax)
{
    *iMin = usiSync;
    *iMax = static_cast<INT32>(usiTotal) - usiActive;
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatGetHorActivePixelsMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    return GetActiveMinMax(FormatGetHorActivePixels(), FormatGetHorFrPorchPixels(), usiMin, usiMax);
}

eSysErrors VideoFormatContainer::FormatGetVertActiveLinesMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    return GetActiveMinMax(FormatGetVertActiveLines(), FormatGetVertFrPorchLines(), usiMin, usiMax);
}

eSysErrors VideoFormatContainer::FormatGetHorTotalPixelsMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    // The signed position is passed through Diff16, so a negative position becomes a large
    // unsigned value.
    return GetTotalMinMax(FormatGetHorActivePixels(), Diff16(FormatGetHorPositionPixels()), usiMin, usiMax);
}

eSysErrors VideoFormatContainer::FormatGetVertTotalLinesMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    return GetTotalMinMax(FormatGetVertActiveLines(), Diff16(FormatGetVertPositionLines()), usiMin, usiMax);
}

namespace
{
// The largest total that keeps the pixel clock at or below fMaxFreq (MHz),
// given the rate times the other total.
UINT16 TotalForClock(float fMaxFreq, long double rateTimesOtherTotal)
{
    // The clock limit is converted from MHz to Hz so it is in the same unit as rate times the
    // other total.
    const long double limit = static_cast<long double>(fMaxFreq) * 1000000.0L;
    // noBound is the fallback handed to DivideOr: infinite when a positive limit is given, 0
    // otherwise. Example: 165 MHz over 60 Hz x 1125 lines gives about 2444.4 pixels before
    // conversion.
    const long double noBound = fMaxFreq > 0.0f ? HUGE_VALL : 0.0L;
    return CheckedFloatToInt<UINT16>(DivideOr(limit, rateTimesOtherTotal, noBound));
}
} // namespace

// Same minimum as the kMaxTotal variant. The maximum instead comes from a pixel-clock ceiling,
// using the vertical frequency exactly as stored.
eSysErrors VideoFormatContainer::FormatGetHorTotalPixelsMinMax(UINT16* usiMin, UINT16* usiMax, float fMaxFreq) const
{
    *usiMin = static_cast<UINT16>(FormatGetHorActivePixels() + FormatGetHorPositionPixels());
    *usiMax = TotalForClock(fMaxFreq, static_cast<long double>(FormatGetVertFreq()) * FormatGetVertTotalLines());
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatGetVertTotalLinesMinMax(UINT16* usiMin, UINT16* usiMax, float fMaxFreq) const
{
    *usiMin = static_cast<UINT16>(FormatGetVertActiveLines() + FormatGetVertPositionLines());
    *usiMax = TotalForClock(fMaxFreq, static_cast<long double>(FormatGetVertFreq()) * FormatGetHorTotalPixels());
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatGetHorSyncPixelsMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    return GetSyncMinMax(FormatGetHorTotalPixels(), FormatGetHorActivePixels(), FormatGetHorFrPorchPixels(), usiMin,
                         usiMax);
}

eSysErrors VideoFormatContainer::FormatGetVertSyncLinesMinMax(UINT16* usiMin, UINT16* usiMax) const
{
    return GetSyncMinMax(FormatGetVertTotalLines(), FormatGetVertActiveLines(), FormatGetVertFrPorchLines(), usiMin,
                         usiMax);
}

eSysErrors VideoFormatContainer::FormatGetHPosMinMax(INT32* iMin, INT32* iMax) const
{
    return GetPosMinMax(FormatGetHorTotalPixels(), FormatGetHorActivePixels(), FormatGetHorSyncPixels(), iMin, iMax);
}

eSysErrors VideoFormatContainer::FormatGetVPosMinMax(INT32* iMin, INT32* iMax) const
{
    return GetPosMinMax(FormatGetVertTotalLines(), FormatGetVertActiveLines(), FormatGetVertSyncLines(), iMin, iMax);
}

// Fixed class-wide bounds that do not depend on any other field; the aspect-ratio and scan getters
// below are the same.
eSysErrors VideoFormatContainer::FormatGetVertFreqMinMax(float* fMin, float* fMax) const
{
    *fMin = kMinVertFreq;
    *fMax = kMaxVertFreq;
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatGetHSyncPolarityMinMax(INT8* cMin, INT8* cMax) const
{
    *cMin = kPolarityMin;
    *cMax = kPolarityMax;
    return eERR_OK;
}

// Vertical polarity shares the horizontal bounds.
eSysErrors VideoFormatContainer::FormatGetVSyncPolarityMinMax(INT8* cMin, INT8* cMax) const
{
    return FormatGetHSyncPolarityMinMax(cMin, cMax);
}

eSysErrors VideoFormatContainer::FormatGetAspectRatioMinMax(float* fMin, float* fMax) const
{
    *fMin = kMinAspectRatio;
    *fMax = kMaxAspectRatio;
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatGetInterlacedMinMax(INT8* cMin, INT8* cMax) const
{
    *cMin = kScanMin;
    *cMax = kScanMax;
    return eERR_OK;
}

// --- validating setters -------------------------------------------------------------

// The fields of one direction of the raster: the horizontal and vertical
// setters share one implementation each.
struct VideoFormatContainer::Axis
{
    // Getters for the four fields of one direction, read through m_VFSettings.
    UINT16 (VideoFormatSettings::*total)() const;
    UINT16 (VideoFormatSettings::*active)() const;
    UINT16 (VideoFormatSettings::*porch)() const;
    UINT16 (VideoFormatSettings::*sync)() const;
    // Matching setters on the settings record. Their return codes are propagated only by SetSync.
    eSysErrors (VideoFormatSettings::*setTotal)(UINT16);
    eSysErrors (VideoFormatSettings::*setActive)(UINT16);
    eSysErrors (VideoFormatSettings::*setPorch)(UINT16);
    eSysErrors (VideoFormatSettings::*setSync)(UINT16);
};

// Aggregate initialisation fills the fields in declaration order, so these entries must keep the
// order total, active, porch, sync for both getters and setters.
const VideoFormatContainer::Axis VideoFormatContainer::kHorizontal{
    &VideoFormatSettings::FormatGetHorTotalPixels,    &VideoFormatSettings::FormatGetHorActivePixels,
    &VideoFormatSettings::FormatGetHorFrPorchPixels,  &VideoFormatSettings::FormatGetHorSyncPixels,
    &VideoFormatSettings::FormatSetHorTotalPixels,    &VideoFormatSettings::FormatSetHorActivePixels,
    &VideoFormatSettings::FormatSetHorFrPorchPixels,  &VideoFormatSettings::FormatSetHorSyncPixels};

const VideoFormatContainer::Axis VideoFormatContainer::kVertical{
    &VideoFormatSettings::FormatGetVertTotalLines,   &VideoFormatSettings::FormatGetVertActiveLines,
    &VideoFormatSettings::FormatGetVertFrPorchLines, &VideoFormatSettings::FormatGetVertSyncLines,
    &VideoFormatSettings::FormatSetVertTotalLines,   &VideoFormatSettings::FormatSetVertActiveLines,
    &VideoFormatSettings::FormatSetVertFrPorchLines, &VideoFormatSettings::FormatSetVertSyncLines};

// Same formula as FormatGetHorPositionPixels and FormatGetVertPositionLines, chosen per direction
// by the Axis table.
INT32 VideoFormatContainer::Position(const Axis& a) const
{
    return CalcPos((m_VFSettings.*a.total)(), (m_VFSettings.*a.active)(), (m_VFSettings.*a.porch)());
}

// fmt takes the refused value and the two bounds.
eSysErrors VideoFormatContainer::SetSync(const Axis& a, UINT16 v, const char* fmt, eSysErrors code)
{
    UINT16 lo, hi;
    // Bounds come from the fields as they are now. Changing sync does not touch total, active or
    // porch, so position is unchanged.
    GetSyncMinMax((m_VFSettings.*a.total)(), (m_VFSettings.*a.active)(), (m_VFSettings.*a.porch)(), &lo, &hi);
    if (!Within(v, lo, hi))
    {
        ErrorPrintf(fmt, v, lo, hi);
        return code;
    }
    // The settings setter's own code is what the caller receives.
    return (m_VFSettings.*a.setSync)(v);
}

eSysErrors VideoFormatContainer::SetActive(const Axis& a, UINT16 v, const char* fmt, eSysErrors code)
{
    UINT16 lo, hi;
    GetActiveMinMax((m_VFSettings.*a.active)(), (m_VFSettings.*a.porch)(), &lo, &hi);
    if (!Within(v, lo, hi))
    {
        ErrorPrintf(fmt, v, lo, hi);
        return code;
    }
    // Position is captured before active changes because it is derived from the porch, which is
    // rewritten next.
    const INT32 pos = Position(a);
    (m_VFSettings.*a.setActive)(v);
    (m_VFSettings.*a.setPorch)(Diff16((m_VFSettings.*a.total)() - pos - v));
    return eERR_OK;
}

eSysErrors VideoFormatContainer::SetTotal(const Axis& a, UINT16 v, const char* fmt, eSysErrors code)
{
    UINT16 lo, hi;
    // Position is computed before the total is stored, so the porch below keeps the old position.
    const INT32 pos = Position(a);
    GetTotalMinMax((m_VFSettings.*a.active)(), Diff16(pos), &lo, &hi);
    if (!Within(v, lo, hi))
    {
        ErrorPrintf(fmt, v, lo, hi);
        return code;
    }
    (m_VFSettings.*a.setTotal)(v);
    (m_VFSettings.*a.setPorch)(Diff16(v - pos - (m_VFSettings.*a.active)()));
    // A new total changes the raster, so the pixel clock and line frequency are derived again.
    CalcPixelClk();
    return eERR_OK;
}

eSysErrors VideoFormatContainer::SetPosition(const Axis& a, INT32 v, const char* fmt, eSysErrors code)
{
    INT32 lo, hi;
    GetPosMinMax((m_VFSettings.*a.total)(), (m_VFSettings.*a.active)(), (m_VFSettings.*a.sync)(), &lo, &hi);
    if (!Within(v, lo, hi))
    {
        ErrorPrintf(fmt, v, lo, hi);
        return code;
    }
    (m_VFSettings.*a.setPorch)(Diff16((m_VFSettings.*a.porch)() + Position(a) - v));
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatSetHorSyncPixels(UINT16 v)
{
    return SetSync(kHorizontal, v, "VideoFormatContainer: %d out of range. HSYNC pixels[%d...%d]\r\n",
                   eERR_VIDFMT_HSYNC_CALC);
}

eSysErrors VideoFormatContainer::FormatSetHorActivePixels(UINT16 v)
{
    return SetActive(kHorizontal, v, "VideoFormatContainer: %d out of range. HActive pixels[%d...%d]\r\n",
                     eERR_VIDFMT_HACTIVE_CALC);
}

eSysErrors VideoFormatContainer::FormatSetHorTotalPixels(UINT16 v)
{
    return SetTotal(kHorizontal, v, "VideoFormatContainer: %d out of range. HTOTAL pixels[%d...%d]\r\n",
                    eERR_VIDFMT_HTOTAL_CALC);
}

eSysErrors VideoFormatContainer::FormatSetHorPositionPixels(INT32 iHPosition)
{
    return SetPosition(kHorizontal, iHPosition, "VideoFormatContainer: %d out of range. HPOS pixels[%d...%d]\r\n",
                       eERR_VIDFMT_HPOSITION_CALC);
}

eSysErrors VideoFormatContainer::FormatSetVertSyncLines(UINT16 v)
{
    return SetSync(kVertical, v, "VideoFormatContainer: %d out of range. VSync lines[%d...%d]\r\n",
                   eERR_VIDFMT_VSYNC_CALC);
}

eSysErrors VideoFormatContainer::FormatSetVertActiveLines(UINT16 v)
{
    return SetActive(kVertical, v, "VideoFormatContainer: %d out of range.\r\nVActive Lines[%d...%d]\r\n",
                     eERR_VIDFMT_VACTIVE_CALC);
}

eSysErrors VideoFormatContainer::FormatSetVertTotalLines(UINT16 v)
{
    return SetTotal(kVertical, v, "VideoFormatContainer: %d out of range. VTOTAL lines[%d...%d]\r\n",
                    eERR_VIDFMT_VTOTAL_CALC);
}

eSysErrors VideoFormatContainer::FormatSetVertPositionLines(INT32 iVPosition)
{
    return SetPosition(kVertical, iVPosition,
                       "VideoFormatContainer: %d out of range. Vertical Position lines[%d...%d]\r\n",
                       eERR_VIDFMT_VPOSITION_CALC);
}

// The vertical frequency feeds the pixel-clock formula, so the clock is recomputed after storing
// it.
eSysErrors VideoFormatContainer::FormatSetVertFreq(float v)
{
    // Written so that NaN is refused too.
    if (!Within(v, kMinVertFreq, kMaxVertFreq))
    {
        ErrorPrintf("VideoFormatContainer: %0.2f out of range.\r\n VertFreq[%0.2f...%0.2f]\r\n",
                    static_cast<double>(v), static_cast<double>(kMinVertFreq), static_cast<double>(kMaxVertFreq));
        return eERR_VIDFMT_VFREQ_CALC;
    }
    m_VFSettings.FormatSetVertFreq(v);
    CalcPixelClk();
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatSetHSyncPolarity(INT8 c)
{
    // Only 'N' and 'P' are accepted here, stricter than the range the MinMax getter reports.
    if (!IsValidPolarity(c))
    {
        ErrorPrintf("VideoFormatSettings: %c out of range. H Polarity [N or P]\r\n", c);
        return eERR_VIDFMT_HPOLARITY;
    }
    return m_VFSettings.FormatSetHSyncPolarity(c);
}

eSysErrors VideoFormatContainer::FormatSetVSyncPolarity(INT8 c)
{
    if (!IsValidPolarity(c))
    {
        ErrorPrintf("VideoFormatSettings: %c out of range. V Polarity [N or P]\r\n", c);
        return eERR_VIDFMT_VPOLARITY;
    }
    return m_VFSettings.FormatSetVSyncPolarity(c);
}

eSysErrors VideoFormatContainer::FormatSetAspectRatio(float v)
{
    if (!AspectRatioAccepted(v))
    {
        ErrorPrintf("VideoFormatSettings: %0.2f out of range. AspectRatio [%02f...%02f]\r\n", static_cast<double>(v),
                    static_cast<double>(kMinAspectRatio), static_cast<double>(kMaxAspectRatio));
        return eERR_VIDFMT_ASPECT_RATIO;
    }
    return m_VFSettings.FormatSetAspectRatio(v);
}

// The scan type decides whether the rate is halved, so the clock is recomputed after storing it.
eSysErrors VideoFormatContainer::FormatSetInterlaced(INT8 c)
{
    if (!IsValidScan(c))
    {
        ErrorPrintf("VideoFormatSettings: Interlaced flag %c out of range. [I/P/S]\r\n", c);
        return eERR_VIDFMT_INTERLACED;
    }
    // The recompute runs whatever code the store returns, and that code is what the caller gets.
    eSysErrors e = m_VFSettings.FormatSetInterlaced(c);
    CalcPixelClk();
    return e;
}

// --- validation ------------------------------------------------------------------

bool VideoFormatContainer::HTotalInLimits() const
{
    // Passes when the stored total lies between active plus position and kMaxTotal.
    UINT16 lo, hi;
    FormatGetHorTotalPixelsMinMax(&lo, &hi);
    return Within(FormatGetHorTotalPixels(), lo, hi);
}

bool VideoFormatContainer::VTotalInLimits() const
{
    UINT16 lo, hi;
    FormatGetVertTotalLinesMinMax(&lo, &hi);
    return Within(FormatGetVertTotalLines(), lo, hi);
}

// Every check runs and logs even after an earlier one fails. Each failure overwrites result, so
// the last failing check decides the returned code.
eSysErrors VideoFormatContainer::CheckMinMaxAll()
{
    eSysErrors result = eERR_OK;
    UINT16 lo, hi;

    // strnlen is bounded by the buffer size, so a name without a terminator counts as the full
    // buffer length instead of reading past it.
    const INT32 len = static_cast<INT32>(strnlen(FormatGetName(), sizeof(vidf::szName)));
    if (!Within(len, kVidFormatNameMin, kVidFormatNameMax))
    {
        ErrorPrintf("VideoFormatContainer: Name %s out of range (%d). [%d...%d]\r\n", FormatGetName(), len,
                    kVidFormatNameMin, kVidFormatNameMax);
        result = eERR_VIDFMT_NAME_SIZE;
    }
    if (!HTotalInLimits())
    {
        ErrorPrintf("VideoFormatContainer: HTotal check Failed... %d\r\n", FormatGetHorTotalPixels());
        result = eERR_VIDFMT_HTOTAL_CALC;
    }
    FormatGetHorActivePixelsMinMax(&lo, &hi);
    if (!Within(FormatGetHorActivePixels(), lo, hi))
    {
        ErrorPrintf("VideoFormatContainer: HActive check Failed... %d\r\n", FormatGetHorActivePixels());
        result = eERR_VIDFMT_HACTIVE_CALC;
    }
    FormatGetHorSyncPixelsMinMax(&lo, &hi);
    if (!Within(FormatGetHorSyncPixels(), lo, hi))
    {
        ErrorPrintf("VideoFormatContainer: HSync check Failed... %d min %d max %d\r\n", FormatGetHorSyncPixels(), lo,
                    hi);
        result = eERR_VIDFMT_HSYNC_CALC;
    }
    FormatGetVertTotalLinesMinMax(&lo, &hi);
    if (!Within(FormatGetVertTotalLines(), lo, hi))
    {
        ErrorPrintf("VideoFormatContainer: VTotal check Failed... %d min%d max%d\r\n", FormatGetVertTotalLines(), lo,
                    hi);
        // A vertical-total failure also dumps the whole record.
        PrintData();
        result = eERR_VIDFMT_VTOTAL_CALC;
    }
    FormatGetVertActiveLinesMinMax(&lo, &hi);
    if (!Within(FormatGetVertActiveLines(), lo, hi))
    {
        ErrorPrintf("VideoFormatContainer: VActive check Failed... %d\r\n", FormatGetVertActiveLines());
        result = eERR_VIDFMT_VACTIVE_CALC;
    }
    FormatGetVertSyncLinesMinMax(&lo, &hi);
    if (!Within(FormatGetVertSyncLines(), lo, hi))
    {
        ErrorPrintf("VideoFormatContainer: VSync check Failed... %d min %d max %d\r\n", FormatGetVertSyncLines(), lo,
                    hi);
        result = eERR_VIDFMT_VSYNC_CALC;
    }
    // The clock check runs only when no earlier check failed, and its code replaces result. That
    // code is eERR_OK or eERR_VIDFMT_VFREQ_CALC.
    if (result >= 0)
        result = CheckClkFrequencies();
    if (!Within(FormatGetHSyncPolarity(), kPolarityMin, kPolarityMax))
    {
        ErrorPrintf("VideoFormatContainer: HSyncPolarity Check Failed... %c\r\n", FormatGetHSyncPolarity());
        result = eERR_VIDFMT_HPOLARITY;
    }
    if (!Within(FormatGetVSyncPolarity(), kPolarityMin, kPolarityMax))
    {
        ErrorPrintf("VideoFormatContainer: VSyncPolarity Check Failed... %c\r\n", FormatGetVSyncPolarity());
        result = eERR_VIDFMT_VPOLARITY;
    }
    if (!AspectRatioAccepted(FormatGetAspectRatio()))
    {
        ErrorPrintf("VideoFormatContainer: Aspect Ratio check Failed... %0.6f\r\n",
                    static_cast<double>(FormatGetAspectRatio()));
        result = eERR_VIDFMT_ASPECT_RATIO;
    }
    // Any type value ordered after FORMAT_LED is refused.
    if (static_cast<INT32>(FormatGetType()) > static_cast<INT32>(FORMAT_LED))
    {
        ErrorPrintf("VideoFormatContainer: Type check Failed... 0x%02X\r\n", static_cast<unsigned>(FormatGetType()));
        result = eERR_VIDFMT_TYPE;
    }
    if (!IsValidScan(FormatGetInterlaced()))
    {
        ErrorPrintf("VideoFormatContainer: Interlaced Check Failed... %c\r\n", FormatGetInterlaced());
        result = eERR_VIDFMT_INTERLACED;
    }
    // The totals are checked again at the end, so when either is out of limits these codes
    // override everything before. The vertical code wins if both fail.
    if (!HTotalInLimits())
        result = eERR_VIDFMT_INITIAL_H_VALUES;
    if (!VTotalInLimits())
        result = eERR_VIDFMT_INITIAL_V_VALUES;
    return result;
}

eSysErrors VideoFormatContainer::CheckClkFrequencies()
{
    // Differences are compared in long double, with a tolerance of plus or minus 0.2 MHz.
    const long double stored = FormatGetPixelClock();
    const long double tol = kPixelClockTolerance;
    long double calc = CalcPClkFromHtotVtotVFreq(FormatGetInterlaced(), FormatGetHorTotalPixels(),
                                                 FormatGetVertTotalLines(), FormatGetVertFreq());
    // If the raster formula disagrees, the clock is compared once more against htotal times the
    // stored line frequency. A second mismatch is only a debug warning and does not change the
    // result.
    if (stored < calc - tol || stored > calc + tol)
    {
        const float byLine = NarrowToFloat(static_cast<long double>(FormatGetHorTotalPixels()) * FormatGetHorFreq() /
                                           1000000.0L);
        calc = byLine;
        if (stored < calc - tol || stored > calc + tol)
            DebugPrintf("WARNING: %s, Pixel Clock Check: vidf=%0.4f, calc=%0.4f\r\n", FormatGetName(),
                        static_cast<double>(FormatGetPixelClock()), static_cast<double>(byLine));
    }
    // The line frequency is derived from the stored pixel clock and must match the stored one
    // within 1000 Hz. Example: 148.5 MHz over 2200 gives 67500, so a stored 67000 passes and 66000
    // fails. This is the only failure this method returns.
    const UINT32 lineCalc = CalcHorizontalFreq(FormatGetHorTotalPixels(), FormatGetPixelClock());
    const INT64 storedLine = static_cast<INT32>(FormatGetHorFreq());
    if (storedLine < static_cast<INT64>(lineCalc) - kHorFreqTolerance ||
        storedLine > static_cast<INT64>(lineCalc) + kHorFreqTolerance)
    {
        ErrorPrintf("VideoFormatContainer: HFreq Check:  vidf %d, calc %d\r\n", static_cast<int>(storedLine),
                    static_cast<int>(lineCalc));
        return eERR_VIDFMT_VFREQ_CALC;
    }
    return eERR_OK;
}

eSysErrors VideoFormatContainer::FormatConvertToProgressive()
{
    // Progressive formats are left untouched and report success.
    if (!IsInterlacedOrPsF())
        return eERR_OK;
    char oldName[sizeof(vidf::szName)];
    FormatGetName(oldName, sizeof oldName);
    char newName[sizeof(vidf::szName)];
    // Two format numbers get fixed names. Any other name has its first 'i' replaced by 'p', so
    // "1920x1080i" becomes "1920x1080p".
    if (FormatGetVidFNumber() == eVidFNumber_NTSC_480i)
        std::strcpy(newName, "720x480p");
    else if (FormatGetVidFNumber() == eVidFNumber_PAL_576i)
        std::strcpy(newName, "720x575p");
    else
    {
        std::memcpy(newName, oldName, sizeof newName);
        if (char* i = std::strchr(newName, 'i'))
            *i = 'p';
    }
    // The old line frequency and clock are kept only for the log lines below.
    const UINT32 oldFreq = FormatGetHorFreq();
    const float oldClock = FormatGetPixelClock();
    FormatSetName(newName);
    // The container's setter is used, so the clock is recomputed without halving. For 2200 x 1125
    // at 60 Hz the clock goes from 74.25 to 148.5 MHz.
    FormatSetInterlaced('P');
    // Low-resolution SD and HD types move to their high-resolution counterparts; other types keep
    // their value.
    if (FormatGetType() == FORMAT_SD_LO_RES)
        FormatSetType(FORMAT_SD_HI_RES);
    else if (FormatGetType() == FORMAT_HD_LO_RES)
        FormatSetType(FORMAT_HD_HI_RES);
    DebugPrintf("Format converted from %s to %s\r\n", oldName, newName);
    DebugPrintf("HFreq converted from %d to %d\r\n", static_cast<int>(oldFreq), static_cast<int>(FormatGetHorFreq()));
    DebugPrintf("PixelClock converted from %8.3f to %8.3f\r\n", static_cast<double>(oldClock),
                static_cast<double>(FormatGetPixelClock()));
    return eERR_OK;
}

namespace
{
// One quantity of the self-test: its three lines and how to read, limit and
// set it.
template <typename T>
struct TestStep
{
    // Format for the value under test, then the messages for a failed set and for a value that did
    // not read back.
    const char* testLine;
    const char* failLine;
    const char* readBackLine;
    // Accessors are plain function pointers, so only capture-less lambdas can be given.
    T (*get)(VideoFormatContainer&);
    void (*limits)(VideoFormatContainer&, T*, T*);
    eSysErrors (*set)(VideoFormatContainer&, T);
};

template <typename T, typename Print>
void RunStep(VideoFormatContainer& c, const TestStep<T>& step, Print printValue, eSysErrors& result, bool& failed)
{
    // The original value is read first so it can be restored after the limits are tried.
    const T remembered = step.get(c);
    printValue(step.testLine, remembered);
    T lo, hi;
    // Limits are read once, from the record before any set in this step.
    step.limits(c, &lo, &hi);
    Record(result, failed, step.set(c, lo));
    Record(result, failed, step.set(c, hi));
    // Each set's code goes through Record. Because failed is shared across steps and never reset,
    // once one step fails every later step prints its fail line too.
    Record(result, failed, step.set(c, remembered));
    if (failed)
        ErrorPrintf("%s", step.failLine);
    // Values are compared exactly, floats included. A restore that lands on a different value is
    // reported even when every set returned success.
    if (step.get(c) != remembered)
        ErrorPrintf("%s", step.readBackLine);
}
} // namespace

eSysErrors VideoFormatContainer::TestFormatClass()
{
    eSysErrors result = eERR_OK;
    bool failed = false;

    // The current name is saved, then names of 1 and 19 characters are tried before it is restored
    // and read back.
    char remembered[sizeof(vidf::szName)];
    FormatGetName(remembered, sizeof remembered);
    DebugPrintf("Test Name %s...\r\n", remembered);
    Record(result, failed, FormatSetName("A"));
    Record(result, failed, FormatSetName("Nineteen Characters"));
    Record(result, failed, FormatSetName(remembered));
    char readBack[sizeof(vidf::szName)];
    FormatGetName(readBack, sizeof readBack);
    if (failed)
        ErrorPrintf("VidFormat: Testing Name.\r\n");
    if (std::strncmp(remembered, readBack, sizeof readBack) != 0)
        ErrorPrintf("VidFormat: Test of \"%s\" ended up \"%s\"\r\n", remembered, readBack);

    using C = VideoFormatContainer;
    // Generic lambda: every integer and character value is widened to int before printing, which
    // matches the %d and %c formats.
    auto printInt = [](const char* fmt, auto v) { DebugPrintf(fmt, static_cast<int>(v)); };
    auto printFloat = [](const char* fmt, float v) { DebugPrintf(fmt, static_cast<double>(v)); };

    const TestStep<UINT16> hSync{"Test HSync %d...\r\n", "VidFormat: HorSyncPixels.\r\n",
                                 "VidFormat: SetHorSyncPixels.\r\n",
                                 [](C& c) { return c.FormatGetHorSyncPixels(); },
                                 [](C& c, UINT16* a, UINT16* b) { c.FormatGetHorSyncPixelsMinMax(a, b); },
                                 [](C& c, UINT16 v) { return c.FormatSetHorSyncPixels(v); }};
    const TestStep<UINT16> hActive{"Test HActive %d...\r\n", "VidFormat: HorActivePixels.\r\n",
                                   "VidFormat: SetHorActivePixels.\r\n",
                                   [](C& c) { return c.FormatGetHorActivePixels(); },
                                   [](C& c, UINT16* a, UINT16* b) { c.FormatGetHorActivePixelsMinMax(a, b); },
                                   [](C& c, UINT16 v) { return c.FormatSetHorActivePixels(v); }};
    const TestStep<UINT16> hTotal{"Test HTotal %d...\r\n", "VidFormat: HorTotalPixels.\r\n",
                                  "VidFormat: SetHorTotalPixels.\r\n",
                                  [](C& c) { return c.FormatGetHorTotalPixels(); },
                                  [](C& c, UINT16* a, UINT16* b) { c.FormatGetHorTotalPixelsMinMax(a, b); },
                                  [](C& c, UINT16 v) { return c.FormatSetHorTotalPixels(v); }};
    const TestStep<INT32> hPos{"Test HPosition %d...\r\n", "VidFormat: HorPositionPixels.\r\n",
                               "VidFormat: SetHorPositionPixels.\r\n",
                               [](C& c) { return c.FormatGetHorPositionPixels(); },
                               [](C& c, INT32* a, INT32* b) { c.FormatGetHPosMinMax(a, b); },
                               [](C& c, INT32 v) { return c.FormatSetHorPositionPixels(v); }};
    const TestStep<float> vFreq{"Test VFreq %0.3f...\r\n", "VidFormat: VFreq.\r\n", "VidFormat: SetVFreqs.\r\n",
                                [](C& c) { return c.FormatGetVertFreq(); },
                                [](C& c, float* a, float* b) { c.FormatGetVertFreqMinMax(a, b); },
                                [](C& c, float v) { return c.FormatSetVertFreq(v); }};
    const TestStep<UINT16> vSync{"Test VSync %d...\r\n", "VidFormat: VertSyncLines.\r\n",
                                 "VidFormat: SetVertSyncLines.\r\n",
                                 [](C& c) { return c.FormatGetVertSyncLines(); },
                                 [](C& c, UINT16* a, UINT16* b) { c.FormatGetVertSyncLinesMinMax(a, b); },
                                 [](C& c, UINT16 v) { return c.FormatSetVertSyncLines(v); }};
    const TestStep<UINT16> vActive{"Test VActive %d...\r\n", "VidFormat: VertActiveLines.\r\n",
                                   "VidFormat: SetVertActiveLines.\r\n",
                                   [](C& c) { return c.FormatGetVertActiveLines(); },
                                   [](C& c, UINT16* a, UINT16* b) { c.FormatGetVertActiveLinesMinMax(a, b); },
                                   [](C& c, UINT16 v) { return c.FormatSetVertActiveLines(v); }};
    const TestStep<UINT16> vTotal{"Test VTotal %d...\r\n", "VidFormat: VertTotalLines.\r\n",
                                  "VidFormat: SetVertTotalLines.\r\n",
                                  [](C& c) { return c.FormatGetVertTotalLines(); },
                                  [](C& c, UINT16* a, UINT16* b) { c.FormatGetVertTotalLinesMinMax(a, b); },
                                  [](C& c, UINT16 v) { return c.FormatSetVertTotalLines(v); }};
    const TestStep<INT32> vPos{"Test VPosition %d...\r\n", "VidFormat: VertPositionLines.\r\n",
                               "VidFormat: GetVertPositionLines.\r\n",
                               [](C& c) { return c.FormatGetVertPositionLines(); },
                               [](C& c, INT32* a, INT32* b) { c.FormatGetVPosMinMax(a, b); },
                               [](C& c, INT32 v) { return c.FormatSetVertPositionLines(v); }};
    const TestStep<INT8> hPol{"Test HSyncPolarity %c...\r\n", "VidFormat: HSyncPolarity.\r\n",
                              "VidFormat: GetHSyncPolarity.\r\n",
                              [](C& c) { return c.FormatGetHSyncPolarity(); },
                              [](C& c, INT8* a, INT8* b) { c.FormatGetHSyncPolarityMinMax(a, b); },
                              [](C& c, INT8 v) { return c.FormatSetHSyncPolarity(v); }};
    const TestStep<INT8> vPol{"Test VSyncPolarity %c...\r\n", "VidFormat: VSyncPolarity.\r\n",
                              "VidFormat: GetVSyncPolarity.\r\n",
                              [](C& c) { return c.FormatGetVSyncPolarity(); },
                              [](C& c, INT8* a, INT8* b) { c.FormatGetVSyncPolarityMinMax(a, b); },
                              [](C& c, INT8 v) { return c.FormatSetVSyncPolarity(v); }};
    const TestStep<float> aspect{"Test Aspect Ratio %0.3f...\r\n", "VidFormat: AspectRatio.\r\n",
                                 "VidFormat: SetAspectRatio.\r\n",
                                 [](C& c) { return c.FormatGetAspectRatio(); },
                                 [](C& c, float* a, float* b) { c.FormatGetAspectRatioMinMax(a, b); },
                                 [](C& c, float v) { return c.FormatSetAspectRatio(v); }};
    const TestStep<INT8> scan{"Test Interlaced %c...\r\n", "VidFormat: Interlaced.\r\n",
                              "VidFormat: GetInterlaced.\r\n",
                              [](C& c) { return c.FormatGetInterlaced(); },
                              [](C& c, INT8* a, INT8* b) { c.FormatGetInterlacedMinMax(a, b); },
                              [](C& c, INT8 v) { return c.FormatSetInterlaced(v); }};

    // The steps run in sequence on one record. Each step's limits depend on fields that earlier
    // steps restored, so the order shapes which values are tried.
    RunStep(*this, hSync, printInt, result, failed);
    RunStep(*this, hActive, printInt, result, failed);
    RunStep(*this, hTotal, printInt, result, failed);
    RunStep(*this, hPos, printInt, result, failed);
    RunStep(*this, vFreq, printFloat, result, failed);
    RunStep(*this, vSync, printInt, result, failed);
    RunStep(*this, vActive, printInt, result, failed);
    RunStep(*this, vTotal, printInt, result, failed);
    RunStep(*this, vPos, printInt, result, failed);
    RunStep(*this, hPol, printInt, result, failed);
    RunStep(*this, vPol, printInt, result, failed);
    RunStep(*this, aspect, printFloat, result, failed);
    RunStep(*this, scan, printInt, result, failed);

    // Only failed decides the verdict; result carries the last negative code seen.
    if (failed)
        ErrorPrintf("VidFormat: FORMAT TEST FAILED\r\n");
    else
        DebugPrintf("FORMAT TEST PASSED\r\n");
    return result;
}

bool VideoFormatContainer::IsSDFormat()
{
    // The decision is left entirely to Format_is_NTSC_or_PAL on the stored settings.
    return Format_is_NTSC_or_PAL(m_VFSettings);
}

bool VideoFormatContainer::IsInterlacedOrPsF() const
{
    // True for both 'I' and 'S', the same two types that halve the rate in the clock formula.
    return FormatGetInterlaced() == 'I' || FormatGetInterlaced() == 'S';
}

bool VideoFormatContainer::IsInterlaced() const
{
    // Unlike IsInterlacedOrPsF, 'S' does not count here.
    return FormatGetInterlaced() == 'I';
}
