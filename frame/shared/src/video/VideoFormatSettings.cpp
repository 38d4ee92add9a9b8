/*
 * Holds one video timing record (vidf) and offers the ways to fill it, name it, check it and
 * rescale its horizontal timing. A record can be built from raw data, from a standard format
 * number, or from a name. The number and name routes look the format up through the formats
 * manager into a temporary and then copy it with FormatSetAllData, reporting the outcome through
 * an optional error pointer. The whole-record loaders, InitVidFNumber, the tri-level porch
 * shortening and the sample-clock rescaling all act on the same sVidFormat.
 * bAdjustedForTriLevelSync keeps the porch shortening from being applied twice and is carried
 * along by FormatSetAllData.
 */
#include "video/VideoFormatSettings.h"

#include <cstring>
#include <type_traits>

#include "base/NumericConvert.h"
#include "platform/VideoFormatsStd.h"
#include "video/VideoFormatsMgr.h"

namespace
{
// IsEmpty compares the stored name byte for byte against this.
constexpr const char* kEmptyName = "Empty";

// The formats whose front porch AdjustForTriLevelSync shortens, by how much.
const char* const kTriLevel720[] = {
    "1280x720p @23.98", "1280x720p @24", "1280x720p @25",    "1280x720p @29.97", "1280x720p @30",
    "1280x720p @48",    "1280x720p @50", "1280x720p @59.94", "1280x720p @60",
};
// Matching is an exact strcmp, so spacing and punctuation in these names must equal the stored
// names exactly.
const char* const kTriLevel1080[] = {
    "1920x1080p @23.98", "1920x1080p @24",     "1920x1080p @25",    "1920x1080p @29.97", "1920x1080p @30",
    "1920x1080p @50",    "1920x1080p II @50",  "1920x1080p @59.94", "1920x1080p @60",    "1920x1080sF@23.98",
    "1920x1080sF@24",    "1920x1080sF@25",     "1920x1080sF@29.97", "1920x1080sF@30",    "1920x1080i @50",
    "1920x1080i @59.94", "1920x1080i @60",
};
// The number of pixels subtracted from the horizontal front porch for names in the 720 list and
// the 1080 list respectively.
constexpr UINT16 kTriLevel720Porch = 40;
constexpr UINT16 kTriLevel1080Porch = 44;

// A linear, case-sensitive scan; N comes from the array type, so entries can be added without a
// separate count.
template <size_t N>
bool NameIn(const char* name, const char* const (&list)[N])
{
    for (const char* n : list)
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

// Length of a name for the 1..19 check; a null name counts as empty.
INT32 NameLength(const char* szName)
{
    return szName ? static_cast<INT32>(std::strlen(szName)) : 0;
}

// Both bounds are inclusive.
bool NameLengthValid(INT32 len)
{
    return len >= kVidFormatNameMin && len <= kVidFormatNameMax;
}

// Keeps a null name from reaching a %s format.
const char* Printable(const char* sz)
{
    return sz ? sz : "";
}

// The error out-parameter is optional everywhere in this file.
void SetResult(eSysErrors* p, eSysErrors e)
{
    if (p)
        *p = e;
}
} // namespace

VideoFormatSettings::VideoFormatSettings()
{
    InitData();
}

// The record and flag are kept even when the name check below reports an error; the error only
// goes to eRetVal.
VideoFormatSettings::VideoFormatSettings(vidf sVideo, eSysErrors* eRetVal, bool bAdjustedForTriLevel)
    : sVidFormat(sVideo)
{
    SetResult(eRetVal, eERR_OK);
    bAdjustedForTriLevelSync = bAdjustedForTriLevel;
    SetAll();
    // An unterminated name measures the full field, so with the 1..19 range it is reported as too
    // long even though it is then cut to 19 characters.
    const INT32 len = static_cast<INT32>(strnlen(sVidFormat.szName, sizeof sVidFormat.szName));
    // A name that fills the field without terminator keeps its first 19.
    sVidFormat.szName[sizeof sVidFormat.szName - 1] = '\0';
    if (!NameLengthValid(len))
    {
        ErrorPrintf("VideoFormatSettings: Name %s out of range (%d). [%d...%d]\r\n", sVidFormat.szName, len,
                    kVidFormatNameMin, kVidFormatNameMax);
        SetResult(eRetVal, eERR_VIDFMT_NAME_SIZE);
    }
}

// The object keeps its defaults when the lookup fails, because the table entry is filled into a
// temporary and copied only on success.
VideoFormatSettings::VideoFormatSettings(eVidFNumber FormatNumber, eSysErrors* eRetVal)
{
    InitData();
    VideoFormatSettings temp;
    eSysErrors e = GetVideoFormatMgr()->GetVideoDataByFormatNumber(FormatNumber, &temp);
    if (e >= 0)
        FormatSetAllData(&temp);
    else
        ErrorPrintf("VideoFormatSettings: Constructor FormatNumber %d (%d)\r\n", static_cast<int>(FormatNumber), e);
    SetResult(eRetVal, e);
}

// The length is checked first, so a null, empty or over-long name never reaches the manager.
VideoFormatSettings::VideoFormatSettings(const char* szVidName, eSysErrors* eRetVal)
{
    InitData();
    eSysErrors e;
    const INT32 len = NameLength(szVidName);
    if (!NameLengthValid(len))
    {
        ErrorPrintf("VideoFormatSettings: Name %s out of range (%d). Range [%d...%d]\r\n", Printable(szVidName), len,
                    kVidFormatNameMin, kVidFormatNameMax);
        e = eERR_VIDFMT_NAME_SIZE;
    }
    else
    {
        VideoFormatSettings temp;
        e = GetVideoFormatMgr()->GetVideoDataByName(szVidName, &temp);
        if (e >= 0)
            FormatSetAllData(&temp);
    }
    if (e < 0)
        ErrorPrintf("VideoFormatSettings: Constructor %s (%d)\r\n", Printable(szVidName), e);
    SetResult(eRetVal, e);
}

// --- setters -------------------------------------------------------------

eSysErrors VideoFormatSettings::FormatSetName(const char* szName)
{
    DebugPrint("VideoFormatSettings::FormatSetName\n");
    // Copy into a temporary first: the source may be this very field.
    char copy[sizeof sVidFormat.szName] = {};
    // A null name yields an empty name; a longer one is cut to the field size minus one with no
    // error.
    if (szName)
        std::memcpy(copy, szName, strnlen(szName, sizeof copy - 1));
    // The whole field is written, so bytes after the terminator are zero, which keeps
    // byte-for-byte comparisons of records stable.
    std::memcpy(sVidFormat.szName, copy, sizeof copy);
    bNameIsSet = true;
    return eERR_OK;
}

eSysErrors VideoFormatSettings::FormatSetType(eFormatType eType)
{
    // Only the upper bound is checked; values above FORMAT_LED are rejected and leave the type
    // untouched.
    if (static_cast<INT32>(eType) > static_cast<INT32>(FORMAT_LED))
        return eERR_VIDFMT_TYPE;
    return StoreField(sVidFormat.eType, bTypeIsSet, eType, kTraceName, "FormatSetType");
}

eSysErrors VideoFormatSettings::FormatSetAdjustedForTriLevelSync(bool bAdjusted)
{
    // Changes the flag only; no timing value moves.
    bAdjustedForTriLevelSync = bAdjusted;
    return eERR_OK;
}

// --- getters -------------------------------------------------------------

bool VideoFormatSettings::IsEmpty() const
{
    return std::strcmp(sVidFormat.szName, kEmptyName) == 0;
}

// Copies at most uiSize - 1 characters and always terminates. Example: a 9-character name into a
// 5-byte buffer copies 4 characters and returns eERR_BUFFER_OVERFLOW.
eSysErrors VideoFormatSettings::FormatGetName(char* szName, size_t uiSize) const
{
    if (!szName || uiSize == 0)
        return eERR_POINTER_INVALID;
    // Capped at the field size minus one so an unterminated field is not read past its end.
    const size_t len = strnlen(sVidFormat.szName, sizeof sVidFormat.szName - 1);
    const size_t n = len < uiSize ? len : uiSize - 1;
    std::memcpy(szName, sVidFormat.szName, n);
    szName[n] = '\0';
    return n == len ? eERR_OK : eERR_BUFFER_OVERFLOW;
}

float VideoFormatSettings::FormatGetPixelAspectRatio() const
{
    return CalcPixelAspectRatio(FormatGetHorActivePixels(), FormatGetVertActiveLines(), FormatGetAspectRatio());
}

float VideoFormatSettings::FormatGetHRate() const
{
    // Example: 60 times 1125 total lines divided by 1000 gives 67.5.
    return sVidFormat.fVertFreq * static_cast<float>(sVidFormat.usiVertTotalLines) / 1000.0f;
}

// Fills the caller's string and also returns a copy of it.
std::string VideoFormatSettings::FormatGetNameString(std::string& str) const
{
    str = sVidFormat.szName;
    return str;
}

// Either pointer may be null; only the given ones are written.
eSysErrors VideoFormatSettings::FormatGetNameMinMax(INT32* iMin, INT32* iMax) const
{
    if (iMin)
        *iMin = kVidFormatNameMin;
    if (iMax)
        *iMax = kVidFormatNameMax;
    return eERR_OK;
}

// --- whole-timing operations ------------------------------------------------

eSysErrors VideoFormatSettings::FormatSetAllData(VideoFormatGetIF* pFormat)
{
    if (!pFormat)
        return eERR_POINTER_INVALID;
    char name[sizeof sVidFormat.szName] = {};
    // The name goes through FormatSetName, so it gets the same truncation and marking as a direct
    // set.
    pFormat->FormatGetName(name, sizeof name);
    if (FormatSetName(name) < 0)
        ErrorPrintf("VideoFormatSettings: FormatSetAllData FormatSetName() failed\n");
    // The other values straight into the record, past the setters.
    entity::ForEachRow(Fields(), [&](const auto& row) {
        // Rows whose getter cannot be called on a VideoFormatGetIF* are dropped at compile time
        // and keep their current values.
        if constexpr (std::is_invocable_v<decltype(row.getter), VideoFormatGetIF*>)
            row.Of(*this) = (pFormat->*row.getter)();
    });
    // The source's tri-level state comes along, so copying an already-shortened format does not
    // shorten it again.
    bAdjustedForTriLevelSync = pFormat->FormatGetAdjustedForTriLevelSync();
    SetAll();
    return eERR_OK;
}

eSysErrors VideoFormatSettings::SetFormatByName(const char* szVidName)
{
    eSysErrors e;
    const INT32 len = NameLength(szVidName);
    if (!NameLengthValid(len))
    {
        ErrorPrintf("SetFormatByName: Name %s out of range (%d). Range [%d...%d]\r\n", Printable(szVidName), len,
                    kVidFormatNameMin, kVidFormatNameMax);
        e = eERR_VIDFMT_NAME_SIZE;
    }
    else
    {
        // The temporary repeats the length check and the lookup; on any failure this object is
        // left unchanged.
        VideoFormatSettings temp(szVidName, &e);
        if (e < 0)
            ErrorPrintf("Video Format (%s) not found.\n", szVidName);
        else
            FormatSetAllData(&temp);
    }
    if (e < 0)
        ErrorPrintf("SetFormatByName: Constructor %s (%d)\r\n", Printable(szVidName), e);
    return e;
}

eSysErrors VideoFormatSettings::SetFormatByFormatNumber(eVidFNumber FormatNumber)
{
    eSysErrors e;
    // A failed lookup leaves this object unchanged and returns the lookup's error.
    VideoFormatSettings temp(FormatNumber, &e);
    if (e < 0)
    {
        ErrorPrintf("Video Format (%d) not found.\n", static_cast<int>(FormatNumber));
        ErrorPrintf("SetFormatByFormatNumber: FormatNumber %d (%d)\r\n", static_cast<int>(FormatNumber), e);
    }
    else
        FormatSetAllData(&temp);
    return e;
}

eSysErrors VideoFormatSettings::InitVidFNumber()
{
    VideoFormatsMgr* mgr = GetVideoFormatMgr();
    // A name match counts only when it is above eVidFNumber_CUSTOM. Otherwise the active size,
    // vertical rate and scan decide, and UNDEFINED is stored when neither matches. This always
    // returns eERR_OK.
    eVidFNumber n = mgr->GetVidFNumberWithName(FormatGetName());
    if (n > eVidFNumber_CUSTOM)
    {
        FormatSetVidFNumber(n);
        return eERR_OK;
    }
    n = mgr->GetVidFNumberWithH_V_FRate(FormatGetHorActivePixels(), FormatGetVertActiveLines(), FormatGetVertFreq(),
                                        static_cast<char>(FormatGetInterlaced()));
    FormatSetVidFNumber(n > eVidFNumber_CUSTOM ? n : eVidFNumber_UNDEFINED);
    return eERR_OK;
}

eSysErrors VideoFormatSettings::AdjustForTriLevelSync()
{
    // The flag makes the shortening happen at most once per record.
    if (FormatGetAdjustedForTriLevelSync())
        return eERR_OK;
    UINT16 porch;
    // Names in neither list return without setting the flag.
    if (NameIn(sVidFormat.szName, kTriLevel720))
        porch = kTriLevel720Porch;
    else if (NameIn(sVidFormat.szName, kTriLevel1080))
        porch = kTriLevel1080Porch;
    else
        return eERR_OK;
    const UINT16 fp = FormatGetHorFrPorchPixels();
    // A porch shorter than the amount is left as it is, yet the format is still marked as
    // adjusted.
    if (fp >= porch)
        FormatSetHorFrPorchPixels(static_cast<UINT16>(fp - porch));
    FormatSetAdjustedForTriLevelSync(true);
    return eERR_OK;
}

eSysErrors VideoFormatSettings::SetToMaxSampleClock(UINT32 iMaxHTotal, UINT32 iMaxSampleClock)
{
    vidf& v = sVidFormat;
    // Both are divisors below; a zero in either leaves the record untouched.
    if (v.uliHorFreq == 0 || v.usiHorTotalPixels == 0)
        return eERR_FAILED;
    auto printTiming = [&v]() {
        DebugPrintf("HFreq = %d, HTotal = %d, HFP = %d, HSync = %d, HActive = %d, PixClock = %f\n",
                    static_cast<int>(v.uliHorFreq), v.usiHorTotalPixels, v.usiHorFrPorchPixels, v.usiHorSyncPixels,
                    v.usiHorActivePixels, static_cast<double>(v.fPixelClock));
    };
    DebugPrintf("1:1\n");
    printTiming();

    // Totals stay even and within 16 bits (a quotient beyond them saturates
    // rather than wrapping to an unrelated total).
    UINT32 total = (iMaxSampleClock / v.uliHorFreq) & ~1u;
    UINT16 newTotal = total > 0xFFFEu ? UINT16(0xFFFE) : static_cast<UINT16>(total);
    // iMaxHTotal caps the even quotient; ReduceToMaxSampleClock passes the quotient itself here.
    if (newTotal > iMaxHTotal)
        newTotal = iMaxHTotal > 0xFFFFu ? UINT16(0xFFFF) : static_cast<UINT16>(iMaxHTotal);

    float ratio = static_cast<float>(newTotal) / static_cast<float>(v.usiHorTotalPixels);
    // With no active width there is no width limit.
    if (v.usiHorActivePixels != 0)
    {
        // The ratio is capped so that the scaled active width does not exceed 2048. Example:
        // active 1920 gives a cap of about 1.0667, so the total becomes 2200 * 1.0667, made even
        // to 2346.
        const float maxRatio = 2048.0f / static_cast<float>(v.usiHorActivePixels);
        if (ratio > maxRatio)
        {
            DebugPrintf("Sample rate ratio %f > max ratio %f, reduce to max\n", static_cast<double>(ratio),
                        static_cast<double>(maxRatio));
            ratio = maxRatio;
            newTotal = static_cast<UINT16>(
                CheckedFloatToInt<UINT16>(static_cast<float>(v.usiHorTotalPixels) * ratio) & ~1u);
        }
    }

    // The horizontal fields and pixel clock all scale by the same ratio; the vertical timing and
    // the horizontal frequency stay as they were.
    v.usiHorTotalPixels = newTotal;
    v.usiHorFrPorchPixels = CheckedFloatToInt<UINT16>(static_cast<float>(v.usiHorFrPorchPixels) * ratio);
    v.usiHorSyncPixels = CheckedFloatToInt<UINT16>(static_cast<float>(v.usiHorSyncPixels) * ratio);
    v.usiHorActivePixels = CheckedFloatToInt<UINT16>(static_cast<float>(v.usiHorActivePixels) * ratio);
    v.fPixelClock = v.fPixelClock * ratio;

    DebugPrintf("Oversampled/Reducesampled:\n");
    printTiming();
    return eERR_OK;
}

// The first argument is ignored. Rescaling happens only when the clock-limited even total is below
// the current one, so this never increases the total.
eSysErrors VideoFormatSettings::ReduceToMaxSampleClock(UINT32, UINT32 iMaxSampleClock)
{
    if (sVidFormat.uliHorFreq == 0)
        return eERR_FAILED;
    // Example: 165000000 / 67500 gives 2444; a current total of 4400 is larger, so the format is
    // scaled down.
    const UINT32 maxTotal = (iMaxSampleClock / sVidFormat.uliHorFreq) & ~1u;
    if (maxTotal < sVidFormat.usiHorTotalPixels)
        SetToMaxSampleClock(maxTotal, iMaxSampleClock);
    return eERR_OK;
}

void VideoFormatSettings::InitData()
{
    // Zeroed first, padding included: timings are compared byte for byte.
    std::memset(&sVidFormat, 0, sizeof sVidFormat);
    // Defaults go onto the zeroed record, so any field they do not cover stays zero.
    ApplyDefaults();
    bAdjustedForTriLevelSync = false;
}

// Dumps every raw field as stored; it always returns eERR_OK.
eSysErrors VideoFormatSettings::PrintData() const
{
    const vidf& v = sVidFormat;
    DebugPrintf("szName=\"%s\"\r\n", v.szName);
    DebugPrintf("HFreq=%d\r\n", static_cast<int>(v.uliHorFreq));
    DebugPrintf("HSync=%d\r\n", v.usiHorSyncPixels);
    DebugPrintf("HActive=%d\r\n", v.usiHorActivePixels);
    DebugPrintf("HFrPorch=%d\r\n", v.usiHorFrPorchPixels);
    DebugPrintf("HTotal=%d\r\n", v.usiHorTotalPixels);
    DebugPrintf("VFreq=%0.2f\r\n", static_cast<double>(v.fVertFreq));
    DebugPrintf("VSync=%d\r\n", v.usiVertSyncLines);
    DebugPrintf("VActive=%d\r\n", v.usiVertActiveLines);
    DebugPrintf("VFrPorch=%d\r\n", v.usiVertFrPorchLines);
    DebugPrintf("VTotal=%d\r\n", v.usiVertTotalLines);
    DebugPrintf("PixelClk=%0.3f\r\n", static_cast<double>(v.fPixelClock));
    DebugPrintf("HSyncPolarity=%c\r\n", v.cHSyncPolarity);
    DebugPrintf("VSyncPolarity=%c\r\n", v.cVSyncPolarity);
    DebugPrintf("AspectRatio=%0.5f\r\n", static_cast<double>(v.fAspectRatio));
    DebugPrintf("cInterlaced=%c\r\n", v.cInterlaced);
    DebugPrintf("eType=0x%02X\r\n", static_cast<unsigned>(v.eType));
    DebugPrintf("eFormatNumber=0x%02X\r\n", static_cast<unsigned>(v.eFormatNumber));
    return eERR_OK;
}
