/*
 * Answers the standard-format look-ups over the fixed table kStdVideoFormats. Exact look-ups by
 * name or number binary-search two sorted vectors of pointers into the table, each built on first
 * use. The matching and guessing methods scan the whole table and keep the entry with the smallest
 * error within the tolerances of VideoFormatTable.h. The constructor only checks the table, and
 * every method reads static data, so a VideoFormatsStd object holds no state.
 */
#include "platform/VideoFormatsStd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "VideoFormatTable.h"

namespace
{
const StdVideoFormat* Begin()
{
    return kStdVideoFormats;
}

const StdVideoFormat* End()
{
    return kStdVideoFormats + kStdVideoFormatCount;
}

// Compares an entry with a bare name for lower_bound, in the same strcmp order that ByName sorts
// by.
bool NameBefore(const StdVideoFormat* f, const char* szName)
{
    return std::strcmp(f->szName, szName) < 0;
}

// The entries in an order of their own (the table's among equals), for a
// binary search.
template <class Before>
std::vector<const StdVideoFormat*> SortedEntries(Before before)
{
    std::vector<const StdVideoFormat*> entries;
    entries.reserve(kStdVideoFormatCount);
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
        entries.push_back(f);
    // Stable, so entries with equal keys keep table order and lower_bound finds the earliest of
    // them in the table.
    std::stable_sort(entries.begin(), entries.end(), before);
    return entries;
}

// By name: a name is looked for on every video format a document sets.
const std::vector<const StdVideoFormat*>& ByName()
{
    // Built on first use; a function-local static is initialised once even when threads race, and
    // afterwards it is only read.
    static const std::vector<const StdVideoFormat*> sorted = SortedEntries(
        [](const StdVideoFormat* a, const StdVideoFormat* b) { return std::strcmp(a->szName, b->szName) < 0; });
    return sorted;
}

// The same by format number: every frame event that names a format looks
// its number up.
const std::vector<const StdVideoFormat*>& ByNumber()
{
    static const std::vector<const StdVideoFormat*> sorted = SortedEntries(
        [](const StdVideoFormat* a, const StdVideoFormat* b) { return a->iFormatNumber < b->iFormatNumber; });
    return sorted;
}

// Compares ignoring case and blanks: "1920x1080I@59.94" finds
// "1920x1080i @59.94".
bool LooseNameEqual(const char* a, const char* b)
{
    for (;;)
    {
        // Blanks are skipped in both strings at every step, trailing ones too, so "1080i " equals
        // "1080I".
        while (*a == ' ')
            ++a;
        while (*b == ' ')
            ++b;
        // Once either string has ended, they are equal only if both have.
        if (*a == '\0' || *b == '\0')
            return *a == *b;
        // Cast to unsigned char, because tolower on a negative char value is undefined.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
        ++a;
        ++b;
    }
}

char UpperScan(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Whether a connector carries a format: SDI only television formats, the
// computer connectors everything.
bool ConnectorCarries(INT32 iConnector, const StdVideoFormat& f)
{
    // Any connector value other than kStdConnSDI, including unknown ones, carries every format.
    return iConnector != kStdConnSDI || FormatIsSMPTE(f.iType);
}

double RelativeError(double measured, double nominal)
{
    // Measured 15,700 Hz against a nominal 15,734 Hz gives about 0.0022. A nominal of 0 yields
    // infinity or NaN, which fails every tolerance test.
    return std::fabs(measured - nominal) / nominal;
}

// Difference in lines between a measured V total and a format's: the frame
// count, or for interlaced and segmented formats also either field count.
int VTotalDistance(UINT16 usiMeasured, const StdVideoFormat& f)
{
    // For a 1125-line interlaced format, a measured 1125, 562 (1125 / 2) or 563 (1126 / 2) all
    // give distance 0.
    const int m = usiMeasured;
    int best = std::abs(m - f.usiVertTotalLines);
    if (f.cInterlaced != 'P')
    {
        best = std::min(best, std::abs(m - f.usiVertTotalLines / 2));
        best = std::min(best, std::abs(m - (f.usiVertTotalLines + 1) / 2));
    }
    return best;
}

void JoinNames(std::string* pList, const char* sep, UINT8 uiMask)
{
    if (!pList)
        return;
    pList->clear();
    const char* s = sep ? sep : "";
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
    {
        // A mask of 0 takes every entry; any other mask takes only entries that share one of its
        // bits.
        if (uiMask != 0 && (f->uiSets & uiMask) == 0)
            continue;
        // The separator goes only between names, never before the first; a null sep joins the
        // names with nothing.
        if (!pList->empty())
            pList->append(s);
        pList->append(f->szName);
    }
}
} // namespace

VideoFormatsStd::VideoFormatsStd(INT32* piResult)
{
    INT32 result = kResultOk;
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
    {
        const size_t len = std::strlen(f->szName);
        // A bad name length is reported with the same kResultDuplicate code as a repeated name or
        // number.
        if (len < 1 || len > 19)
            result = kResultDuplicate;
        // Each entry is compared with every entry before it, so each pair is checked once; the
        // cost is quadratic in the table size, once per construction.
        for (const StdVideoFormat* g = Begin(); g != f; ++g)
            if (std::strcmp(f->szName, g->szName) == 0 || f->iFormatNumber == g->iFormatNumber)
                result = kResultDuplicate;
    }
    if (piResult)
        *piResult = result;
}

INT32 VideoFormatsStd::GetTableSize()
{
    return static_cast<INT32>(kStdVideoFormatCount);
}

const StdVideoFormat* VideoFormatsStd::GetEntry(INT32 i)
{
    if (i < 0 || static_cast<size_t>(i) >= kStdVideoFormatCount)
        return nullptr;
    return &kStdVideoFormats[i];
}

const StdVideoFormat* VideoFormatsStd::FindByNumber(INT32 iFormatNumber) const
{
    const std::vector<const StdVideoFormat*>& sorted = ByNumber();
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), iFormatNumber,
                                     [](const StdVideoFormat* f, INT32 n) { return f->iFormatNumber < n; });
    // lower_bound gives the first entry not below the number; the equality test turns a missing
    // number into nullptr.
    return it != sorted.end() && (*it)->iFormatNumber == iFormatNumber ? *it : nullptr;
}

const StdVideoFormat* VideoFormatsStd::FindByName(const char* szName) const
{
    if (!szName)
        return nullptr;
    const std::vector<const StdVideoFormat*>& sorted = ByName();
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), szName, NameBefore);
    return it != sorted.end() && std::strcmp((*it)->szName, szName) == 0 ? *it : nullptr;
}

bool VideoFormatsStd::IsFormatNumberInStdFormatTable(INT32 iFormatNumber) const
{
    return FindByNumber(iFormatNumber) != nullptr;
}

bool VideoFormatsStd::IsNameInStdFormatTable(const char* szName) const
{
    return FindByName(szName) != nullptr;
}

bool VideoFormatsStd::IsValidNativeFormat(const char* szName) const
{
    const StdVideoFormat* f = FindByName(szName);
    return f && (f->uiSets & StdVideoFormat::kNative) != 0;
}

void VideoFormatsStd::GetNameList(std::string* pList, const char* sep) const
{
    JoinNames(pList, sep, 0);
}

void VideoFormatsStd::GetEDIDNameList(std::string* pList, const char* sep) const
{
    JoinNames(pList, sep, StdVideoFormat::kEDID);
}

bool VideoFormatsStd::GetNameList(char* pBuffer, size_t uiSize, const char* sep) const
{
    if (!pBuffer || uiSize == 0)
        return false;
    std::string list;
    JoinNames(&list, sep, 0);
    // The terminator needs one more byte, so a 10-character list needs a uiSize of at least 11.
    if (list.size() + 1 > uiSize)
    {
        pBuffer[0] = '\0';
        return false;
    }
    // Copies the terminator along with the text.
    std::memcpy(pBuffer, list.c_str(), list.size() + 1);
    return true;
}

const StdVideoFormat* VideoFormatsStd::MatchToFormatWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive,
                                                                  float fRate, char cInterlaced) const
{
    const StdVideoFormat* best = nullptr;
    double bestErr = std::numeric_limits<double>::infinity();
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
    {
        // The scan letter is compared as given here, whereas the guessing methods upper-case it
        // first.
        if (f->usiHorActivePixels != usiHActive || f->usiVertActiveLines != usiVActive ||
            f->cInterlaced != cInterlaced)
            continue;
        // Asking 72 Hz of a 640x480 progressive format that runs at 72.809 Hz gives an err of
        // about 0.0111, inside 0.015; strict < keeps the earlier table entry on a tie.
        const double err = RelativeError(fRate, f->fVertFreq);
        // NaN fails this test and matches nothing.
        if (err <= kRateTolerance && err < bestErr)
        {
            best = f;
            bestErr = err;
        }
    }
    return best;
}

const StdVideoFormat* VideoFormatsStd::MatchToFormatWithName(const char* szName) const
{
    if (!szName)
        return nullptr;
    // The exact binary search runs first; only when it fails does the loose scan run, returning
    // the first entry in table order that matches.
    if (const StdVideoFormat* f = FindByName(szName))
        return f;
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
        if (LooseNameEqual(f->szName, szName))
            return f;
    return nullptr;
}

const StdVideoFormat* VideoFormatsStd::BestGuessToFormatTolerance(INT32 iConnector, UINT16 usiHTotal,
                                                                  UINT16 usiVTotal, UINT32 uliHFreq,
                                                                  char cInterlaced, bool* pbExact,
                                                                  UINT16 usiHActive, UINT16 usiVActive) const
{
    // Upper-cased, so 'i' and 'I' both match a table 'I'.
    const char scan = UpperScan(cInterlaced);
    // Active sizes filter only when both are nonzero; a single zero turns off the check for both.
    const bool activesKnown = usiHActive != 0 && usiVActive != 0;
    const StdVideoFormat* best = nullptr;
    double bestErr = std::numeric_limits<double>::infinity();
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
    {
        if (!ConnectorCarries(iConnector, *f) || f->cInterlaced != scan)
            continue;
        if (activesKnown && (f->usiHorActivePixels != usiHActive || f->usiVertActiveLines != usiVActive))
            continue;
        // For interlaced formats a field count passes too: a measured 263 matches a 525-line
        // raster, because (525 + 1) / 2 = 263.
        if (VTotalDistance(usiVTotal, *f) > kVTotalToleranceLines)
            continue;
        const double err = RelativeError(uliHFreq, f->uliHorFreq);
        if (err <= kHFreqTolerance && err < bestErr)
        {
            best = f;
            bestErr = err;
        }
    }
    // Exact requires a line frequency within 0.05 %, a V total distance of 0 (a field count counts
    // as equal), and an equal H total unless none was measured (0).
    if (pbExact)
        *pbExact = best && bestErr <= kHFreqExactTolerance && VTotalDistance(usiVTotal, *best) == 0 &&
                   (usiHTotal == 0 || usiHTotal == best->usiHorTotalPixels);
    return best;
}

const StdVideoFormat* VideoFormatsStd::BestGuessToFormatDelta(UINT8 uiSource, UINT16 /*usiHTotal*/,
                                                              UINT16 usiVTotal, UINT32 uliHFreq,
                                                              char cInterlaced) const
{
    // The measured H total counts the measuring input's own sample clock,
    // which need not be the format's, so only V total and line rate count.
    const char scan = UpperScan(cInterlaced);
    const StdVideoFormat* best = nullptr;
    double bestScore = std::numeric_limits<double>::infinity();
    for (const StdVideoFormat* f = Begin(); f != End(); ++f)
    {
        // uiSource is used as a connector type here.
        if (!ConnectorCarries(uiSource, *f) || f->cInterlaced != scan)
            continue;
        // The distance is taken relative to the frame total even when a field count matched: a
        // measured 1124 against 1125 gives about 0.00089.
        const double vErr = static_cast<double>(VTotalDistance(usiVTotal, *f)) / f->usiVertTotalLines;
        const double hErr = RelativeError(uliHFreq, f->uliHorFreq);
        if (vErr > kDeltaTolerance || hErr > kDeltaTolerance)
            continue;
        // Strict <, so on an equal score the earlier table entry stays.
        if (vErr + hErr < bestScore)
        {
            best = f;
            bestScore = vErr + hErr;
        }
    }
    return best;
}

float CalcPixelAspectRatio(UINT16 usiHActive, UINT16 usiVActive, float fAspectRatio)
{
    // !(fAspectRatio > 0) also rejects NaN.
    if (usiHActive == 0 || usiVActive == 0 || !std::isfinite(fAspectRatio) || !(fAspectRatio > 0.0f))
        return 0.0f;
    // A tall raster can lift a huge picture ratio past float's range, where
    // the narrowing would give infinity: such a ratio has no pixel shape.
    const double par = static_cast<double>(fAspectRatio) * usiVActive / usiHActive;
    if (par > std::numeric_limits<float>::max())
        return 0.0f;
    // For 16:9 HD, 1.7778 * 1080 / 1920 gives 1.0; for 4:3 at 720x480, 1.3333 * 480 / 720 gives
    // about 0.889.
    return static_cast<float>(par);
}

bool Format_is_NTSC_or_PAL(INT8 cInterlaced, UINT16 usiHActive, UINT16 usiVTotal)
{
    // cInterlaced is compared only with 'I', so a lower-case 'i' does not qualify.
    return cInterlaced == 'I' && usiHActive == 720 && (usiVTotal == 525 || usiVTotal == 625);
}

bool FormatIsSMPTE(INT32 iFormatType)
{
    // Each test is an exact equality, so a combined bit value such as 3 does not count as SMPTE.
    return iFormatType == StdVideoFormat::kSdLoRes || iFormatType == StdVideoFormat::kSdHiRes ||
           iFormatType == StdVideoFormat::kHdLoRes || iFormatType == StdVideoFormat::kHdHiRes;
}
