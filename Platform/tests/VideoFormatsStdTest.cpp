/*
 * Checks the table of standard video formats: that every entry is consistent with itself, that
 * chosen entries match their published timings, and how the table is searched by name, number,
 * size and rate, or by a measured signal. It also covers the name lists, the native-format set and
 * the free functions for pixel aspect and format kind. Table() gives one shared instance; the
 * first test builds its own so it can read the result code the constructor writes. NameOrNone
 * turns a lookup into a string, so a miss compares as "(none)".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/VideoFormatsStd.h"

namespace
{
// Built once on first call; the function-local static is initialised only once, also when several
// threads call it.
const VideoFormatsStd& Table()
{
    // Set to 1 before construction so the result code the constructor writes can be told apart
    // from the starting value.
    static INT32 code = 1;
    static const VideoFormatsStd table(&code);
    return table;
}

std::string NameOrNone(const StdVideoFormat* f)
{
    return f ? f->szName : "(none)";
}
} // namespace

TEST(VideoFormatsStd, TableIsWellFormedAndSelfConsistent)
{
    // Starts at 1 and must read kResultOk afterwards, which shows the constructor wrote a result.
    INT32 code = 1;
    VideoFormatsStd table(&code);
    EXPECT_EQ(code, VideoFormatsStd::kResultOk);
    // With 177 entries, index 177 is one past the end and, like -1, must return null rather than
    // read outside the table.
    ASSERT_EQ(VideoFormatsStd::GetTableSize(), 177);
    EXPECT_EQ(VideoFormatsStd::GetEntry(177), nullptr);
    EXPECT_EQ(VideoFormatsStd::GetEntry(-1), nullptr);

    for (INT32 i = 0; i < VideoFormatsStd::GetTableSize(); ++i)
    {
        // SCOPED_TRACE tags every failure in this pass with the entry's name.
        const StdVideoFormat& f = *VideoFormatsStd::GetEntry(i);
        SCOPED_TRACE(f.szName);
        const size_t len = std::strlen(f.szName);
        EXPECT_GE(len, 1u);
        EXPECT_LE(len, 19u);
        // Blanking: position (sync plus back porch) at least the sync.
        const int hPos = f.usiHorTotalPixels - f.usiHorActivePixels - f.usiHorFrPorchPixels;
        const int vPos = f.usiVertTotalLines - f.usiVertActiveLines - f.usiVertFrPorchLines;
        EXPECT_GE(hPos, f.usiHorSyncPixels);
        EXPECT_GE(vPos, f.usiVertSyncLines);
        EXPECT_GE(f.usiHorSyncPixels, 1);
        EXPECT_GE(f.usiVertSyncLines, 1);
        EXPECT_LE(f.usiHorTotalPixels, 4095);
        EXPECT_LE(f.usiVertTotalLines, 4095);
        // Line frequency and vertical rate follow from the clock and totals.
        const double clockHz = f.fPixelClock * 1e6;
        // Worked example "1920x1080i @50": 74.25 MHz / 2640 = 28125 Hz line rate.
        EXPECT_NEAR(f.uliHorFreq, clockHz / f.usiHorTotalPixels, 1.0);
        const double fields = f.cInterlaced == 'P' ? 1.0 : 2.0;
        // Interlaced and segmented-frame entries count two fields per frame: 2 * 28125 / 1125 = 50
        // Hz for "1920x1080i @50".
        EXPECT_NEAR(f.fVertFreq, fields * clockHz / (double(f.usiHorTotalPixels) * f.usiVertTotalLines), 0.001);
        EXPECT_TRUE(f.cInterlaced == 'P' || f.cInterlaced == 'I' || f.cInterlaced == 'S');
        EXPECT_TRUE(f.cHSyncPolarity == 'N' || f.cHSyncPolarity == 'P');
        EXPECT_TRUE(f.cVSyncPolarity == 'N' || f.cVSyncPolarity == 'P');
        EXPECT_GT(f.fAspectRatio, 0.0f);
        // Finding the same pointer by number and by name also shows numbers and names are unique,
        // since a duplicate would return the earlier entry.
        EXPECT_EQ(table.FindByNumber(f.iFormatNumber), &f);
        EXPECT_EQ(table.FindByName(f.szName), &f);
        // Only the whole name finds it.
        EXPECT_EQ(table.FindByName((std::string(f.szName) + "#").c_str()), nullptr);
    }
    // An empty name and a null name both find nothing.
    EXPECT_EQ(table.FindByName(""), nullptr);
    EXPECT_EQ(table.FindByName(nullptr), nullptr);
    // The ends of INT32's range find nothing and must not overflow any arithmetic on the number.
    EXPECT_EQ(table.FindByNumber(std::numeric_limits<INT32>::min()), nullptr);
    EXPECT_EQ(table.FindByNumber(std::numeric_limits<INT32>::max()), nullptr);
}

// Spot checks against the published standards, every field written out.
TEST(VideoFormatsStd, StandardTimingsAsPublished)
{
    struct Row
    {
        const char* name;
        INT32 number;
        UINT32 hFreq;
        UINT16 hSync, hActive, hFP, hTotal;
        float vFreq;
        UINT16 vSync, vActive, vFP, vTotal;
        float clock;
        char hPol, vPol, scan;
        INT32 type;
    };
    // The floats compared with EXPECT_FLOAT_EQ must match to within four units in the last place,
    // so the rates and clocks below are written with all their digits.
    const Row rows[] = {
        // SMPTE 274M
        {"1920x1080i @59.94", 2901, 33716, 44, 1920, 88, 2200, 59.94f, 10, 1080, 4, 1125, 74.175824f, 'P', 'P', 'I', 4},
        {"1920x1080i @50", 2900, 28125, 44, 1920, 528, 2640, 50.0f, 10, 1080, 4, 1125, 74.25f, 'P', 'P', 'I', 4},
        {"1920x1080p @60", 2709, 67500, 44, 1920, 88, 2200, 60.0f, 5, 1080, 4, 1125, 148.5f, 'P', 'P', 'P', 8},
        {"1920x1080p @24", 2701, 27000, 44, 1920, 638, 2750, 24.0f, 5, 1080, 4, 1125, 74.25f, 'P', 'P', 'P', 8},
        {"1920x1080sF@25", 2802, 28125, 44, 1920, 528, 2640, 50.0f, 10, 1080, 4, 1125, 74.25f, 'P', 'P', 'S', 4},
        // SMPTE 296M
        {"1280x720p @59.94", 1007, 44955, 40, 1280, 110, 1650, 59.94f, 5, 720, 5, 750, 74.175824f, 'P', 'P', 'P', 8},
        {"1280x720p @50", 1006, 37500, 40, 1280, 440, 1980, 50.0f, 5, 720, 5, 750, 74.25f, 'P', 'P', 'P', 8},
        // BT.656 sampling, CEA-861 blanking
        {"NTSC (480i)", 100, 15734, 62, 720, 19, 858, 59.94f, 6, 480, 8, 525, 13.5f, 'N', 'N', 'I', 1},
        {"PAL (576i)", 101, 15625, 63, 720, 12, 864, 50.0f, 6, 576, 4, 625, 13.5f, 'N', 'N', 'I', 1},
        {"720x480p", 200, 31469, 62, 720, 16, 858, 59.94f, 6, 480, 9, 525, 27.0f, 'N', 'N', 'P', 2},
        // VESA DMT
        {"1024x768 @60", 704, 48363, 136, 1024, 24, 1344, 60.004f, 6, 768, 3, 806, 65.0f, 'N', 'N', 'P', 16},
        {"1280x1024 @60", 1504, 63981, 112, 1280, 48, 1688, 60.02f, 3, 1024, 1, 1066, 108.0f, 'P', 'P', 'P', 16},
        {"1600x1200 @60", 2304, 75000, 192, 1600, 64, 2160, 60.0f, 3, 1200, 1, 1250, 162.0f, 'P', 'P', 'P', 16},
        {"1920x1200p @60", 3002, 74038, 32, 1920, 48, 2080, 59.95f, 6, 1200, 3, 1235, 154.0f, 'P', 'N', 'P', 16},
        // Television rate on a DMT raster
        {"1024x768 @59.94", 703, 48312, 136, 1024, 24, 1344, 59.94f, 6, 768, 3, 806, 64.930909f, 'N', 'N', 'P', 16},
        {"1600x1200 @59.94", 2303, 74925, 192, 1600, 64, 2160, 59.94f, 3, 1200, 1, 1250, 161.838162f, 'P', 'P', 'P',
         16},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const StdVideoFormat* f = Table().FindByName(r.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->iFormatNumber, r.number);
        EXPECT_EQ(f->uliHorFreq, r.hFreq);
        EXPECT_EQ(f->usiHorSyncPixels, r.hSync);
        EXPECT_EQ(f->usiHorActivePixels, r.hActive);
        EXPECT_EQ(f->usiHorFrPorchPixels, r.hFP);
        EXPECT_EQ(f->usiHorTotalPixels, r.hTotal);
        EXPECT_FLOAT_EQ(f->fVertFreq, r.vFreq);
        EXPECT_EQ(f->usiVertSyncLines, r.vSync);
        EXPECT_EQ(f->usiVertActiveLines, r.vActive);
        EXPECT_EQ(f->usiVertFrPorchLines, r.vFP);
        EXPECT_EQ(f->usiVertTotalLines, r.vTotal);
        EXPECT_FLOAT_EQ(f->fPixelClock, r.clock);
        EXPECT_EQ(f->cHSyncPolarity, r.hPol);
        EXPECT_EQ(f->cVSyncPolarity, r.vPol);
        EXPECT_EQ(f->cInterlaced, r.scan);
        EXPECT_EQ(f->iType, r.type);
    }
}

TEST(VideoFormatsStd, SubsetsAndNameLists)
{
    std::string edid;
    // The EDID subset is listed in table order, joined by the given separator, with none after the
    // last name.
    Table().GetEDIDNameList(&edid, ",");
    EXPECT_EQ(edid, "720x480p,720x575p,640x480 @59.94,800x600 @60,1024x768 @60,1280x720p @50,1280x720p @59.94,"
                    "1280x720p @60,1280x800 @60,1280x1024 @60,1360x768 @60,1400x1050 @60 VESA,1440x900 @60,"
                    "1600x1200 @59.94,1600x1200 @60,1680x1050 @60,1920x1080p @50,1920x1080p @59.94,1920x1080p @60,"
                    "1920x1080i @50,1920x1080i @59.94,1920x1200p @60");

    struct Native
    {
        const char* name;
        bool native;
    };
    // The last rows check that an unknown name and a null name are both refused.
    const Native natives[] = {
        {"NTSC (480i)", true},     {"PAL Anamorphic", true},     {"1280x720p @23.98", true}, {"1920x1080sF@30", true},
        {"1920x1080i @60", true},  {"VeltoLink @50", true},    {"SMPTE 2K @59.94", true}, {"1280x720p @48", false},
        {"1024x768 @60", false},   {"1920x1080p II @50", false}, {"no such format", false},  {nullptr, false},
    };
    for (const Native& n : natives)
        EXPECT_EQ(Table().IsValidNativeFormat(n.name), n.native) << (n.name ? n.name : "null");
    int nativeCount = 0;
    for (INT32 i = 0; i < VideoFormatsStd::GetTableSize(); ++i)
        nativeCount += (VideoFormatsStd::GetEntry(i)->uiSets & StdVideoFormat::kNative) != 0;
    // Counts entries whose uiSets has the kNative bit set.
    EXPECT_EQ(nativeCount, 34); // the frame's formats, one per native format

    std::string all;
    Table().GetNameList(&all, "|");
    // The full list starts with the first two table entries.
    EXPECT_EQ(all.rfind("NTSC (480i)|PAL (576i)|", 0), 0u);
    // 23 characters is "720x480p WS" (11), "|" (1) and "720x575p WS" (11): the last two entries.
    EXPECT_EQ(all.substr(all.size() - 23), "720x480p WS|720x575p WS");

    // The buffer form: exactly enough room, then one byte less.
    std::string list;
    Table().GetNameList(&list, ",");
    // One byte more than the text leaves room for its terminating zero.
    std::string buffer(list.size() + 1, 'x');
    EXPECT_TRUE(Table().GetNameList(buffer.data(), buffer.size(), ","));
    EXPECT_EQ(std::string(buffer.c_str()), list);
    // One byte short: the call fails and leaves an empty string in the buffer rather than cut
    // text.
    EXPECT_FALSE(Table().GetNameList(buffer.data(), list.size(), ","));
    EXPECT_EQ(buffer[0], '\0');
    // A null buffer is refused whatever size is given.
    EXPECT_FALSE(Table().GetNameList(nullptr, 100, ","));
}

TEST(VideoFormatsStd, MatchByActiveSizeRateAndScan)
{
    struct Row
    {
        UINT16 h, v;
        float rate;
        char scan;
        const char* expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 59.96 Hz is 0.02 from 59.94 and 0.04 from 60, so the nearer rate wins. 72.809 / 72 is about
    // 1.011, about 1.1 % off and within tolerance. 40 Hz and NaN match nothing, and a lowercase
    // 'i' does not count as 'I' here.
    const Row rows[] = {
        {1920, 1080, 59.94f, 'I', "1920x1080i @59.94"},
        {1920, 1080, 60.0f, 'I', "1920x1080i @60"},
        {1920, 1080, 59.96f, 'I', "1920x1080i @59.94"}, // nearest rate wins
        {1920, 1080, 60.0f, 'P', "1920x1080p @60"},     // the single-link twin comes first
        {1920, 1080, 48.0f, 'S', "1920x1080sF@24"},
        {640, 480, 72.0f, 'P', "640x480 @72"},          // 72.809 Hz is within 1.5 %
        {1024, 768, 47.95f, 'P', "1024x768 @47.95"},
        {1920, 1080, 50.0f, 'i', "(none)"},             // the letter is compared as given
        {1920, 1080, 40.0f, 'I', "(none)"},
        {1000, 1000, 60.0f, 'P', "(none)"},
        {1920, 1080, nan, 'I', "(none)"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NameOrNone(Table().MatchToFormatWithH_V_FRate(r.h, r.v, r.rate, r.scan)), r.expected)
            << r.h << "x" << r.v << " " << r.rate << r.scan;

    EXPECT_EQ(NameOrNone(Table().MatchToFormatWithName("1920x1080i @59.94")), "1920x1080i @59.94");
    // The name match ignores case and spaces, but not a missing rate: "1920x1080" finds nothing.
    EXPECT_EQ(NameOrNone(Table().MatchToFormatWithName("1920X1080I@59.94")), "1920x1080i @59.94");
    EXPECT_EQ(NameOrNone(Table().MatchToFormatWithName("1920x1080")), "(none)");
    EXPECT_EQ(NameOrNone(Table().MatchToFormatWithName(nullptr)), "(none)");
}

TEST(VideoFormatsStd, RecogniseMeasuredSignals)
{
    struct Row
    {
        INT32 conn;
        UINT16 hTotal, vTotal;
        UINT32 hFreq;
        char scan;
        UINT16 hActive, vActive;
        const char* expected;
        bool exact;
    };
    // A zero H total or a field's count of 562 lines (1125 / 2) still finds the format. 33900 Hz
    // is 0.44 % above 33750 and still matches; 34000 Hz is about 0.74 % above and does not.
    // Nonzero active sizes can rule a candidate out, and the connector limits which formats are
    // tried. A lowercase 'i' is accepted here.
    const Row rows[] = {
        {kStdConnSDI, 2200, 1125, 33716, 'i', 0, 0, "1920x1080i @59.94", true},
        {kStdConnSDI, 0, 562, 33716, 'I', 0, 0, "1920x1080i @59.94", true},  // a field's line count
        {kStdConnSDI, 0, 1125, 33750, 'I', 0, 0, "1920x1080i @60", true},
        {kStdConnSDI, 0, 1124, 33740, 'I', 0, 0, "1920x1080i @60", false},   // one line and 0.03 % off
        {kStdConnSDI, 2000, 1125, 33716, 'I', 0, 0, "1920x1080i @59.94", false}, // another H total
        {kStdConnSDI, 0, 1125, 33900, 'I', 0, 0, "1920x1080i @60", false},   // 0.44 % off
        {kStdConnSDI, 0, 1125, 34000, 'I', 0, 0, "(none)", false},           // beyond 0.5 %
        {kStdConnSDI, 1344, 806, 48363, 'P', 0, 0, "(none)", false},         // SDI carries no computer format
        {kStdConnDVI, 1344, 806, 48363, 'P', 0, 0, "1024x768 @60", true},
        {kStdConnDVI, 0, 806, 48363, 'P', 1280, 768, "(none)", false},       // actives rule it out
        {kStdConnHD15, 0, 525, 31469, 'P', 0, 0, "720x480p", true},
    };
    for (const Row& r : rows)
    {
        // Starts at the opposite of the expected value, so the check proves the call wrote it.
        bool exact = !r.exact;
        const StdVideoFormat* f = Table().BestGuessToFormatTolerance(r.conn, r.hTotal, r.vTotal, r.hFreq, r.scan,
                                                                     &exact, r.hActive, r.vActive);
        EXPECT_EQ(NameOrNone(f), r.expected) << r.vTotal << " lines " << r.hFreq << " Hz";
        EXPECT_EQ(exact, r.exact) << r.vTotal << " lines " << r.hFreq << " Hz";
    }

    struct Delta
    {
        UINT8 source;
        UINT16 vTotal;
        UINT32 hFreq;
        char scan;
        const char* expected;
    };
    // An H total of 0 is passed for each row; only vertical total, line rate and scan decide.
    const Delta deltas[] = {
        {kStdConnSDI, 1130, 33200, 'I', "1920x1080i @59.94"},
        {kStdConnSDI, 1125, 34500, 'I', "(none)"},
        {kStdConnDVI, 800, 47500, 'P', "1280x768 @59.94"}, // ties go to the first in table order
        {kStdConnDVI, 2000, 47500, 'P', "(none)"},
    };
    for (const Delta& d : deltas)
        EXPECT_EQ(NameOrNone(Table().BestGuessToFormatDelta(d.source, 0, d.vTotal, d.hFreq, d.scan)), d.expected)
            << d.vTotal << " lines " << d.hFreq << " Hz";
}

TEST(VideoFormatsStd, PixelAspectRatioAndFormatPredicates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float fmax = std::numeric_limits<float>::max();
    struct Par
    {
        UINT16 h, v;
        float ar;
        float expected;
    };
    // The expected value is ar * v / h. For 720x480 at 4:3: 4/3 * 480 / 720 = 8/9; for 720x576 at
    // 16:9: 16/9 * 576 / 720 = 64/45. Zero sizes and a zero, negative, NaN or infinite ratio give
    // 0. fmax * 2 / 1 overflows and gives 0, while fmax * 1 / 2 is kept.
    const Par pars[] = {
        {720, 480, 4.0f / 3.0f, 8.0f / 9.0f}, {720, 576, 16.0f / 9.0f, 64.0f / 45.0f}, {1920, 1080, 16.0f / 9.0f, 1.0f},
        {0, 480, 1.333f, 0.0f},               {720, 0, 1.333f, 0.0f},                  {720, 480, 0.0f, 0.0f},
        {720, 480, -1.0f, 0.0f},              {720, 480, nan, 0.0f},                   {720, 480, inf, 0.0f},
        // A result beyond float's range has no pixel shape; the largest
        // representable ones are kept.
        {1, 65535, 1e36f, 0.0f},              {1, 2, fmax, 0.0f},                      {2, 1, fmax, fmax / 2.0f},
        {1, 65535, 1000.0f, 65535000.0f},
    };
    for (const Par& p : pars)
    {
        const float par = CalcPixelAspectRatio(p.h, p.v, p.ar);
        // Every result must be finite, also for the bad inputs that give 0.
        EXPECT_TRUE(std::isfinite(par));
        EXPECT_FLOAT_EQ(par, p.expected) << p.h << "x" << p.v << " " << p.ar;
    }

    struct Sd
    {
        char scan;
        UINT16 hActive, vTotal;
        bool expected;
    };
    // True only for interlaced scan with 720 active pixels and 525 or 625 total lines.
    const Sd sds[] = {{'I', 720, 525, true}, {'I', 720, 625, true},  {'P', 720, 525, false},
                      {'I', 640, 525, false}, {'I', 720, 1125, false}, {'S', 720, 625, false}};
    for (const Sd& s : sds)
        EXPECT_EQ(Format_is_NTSC_or_PAL(s.scan, s.hActive, s.vTotal), s.expected) << s.scan << s.hActive;

    // True only for types 1, 2, 4 and 8; 3, which combines two of them, is false, as are 0, 16, 32
    // and -1.
    const std::pair<INT32, bool> smpte[] = {{0, false}, {1, true},   {2, true},   {4, true},  {8, true},
                                            {16, false}, {32, false}, {3, false}, {-1, false}};
    for (const auto& [type, expected] : smpte)
        EXPECT_EQ(FormatIsSMPTE(type), expected) << type;
}
