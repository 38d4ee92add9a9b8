/*
 * Checks the video format container on a 1080i50 raster and on the standard format table. It
 * covers the validating setters and their ranges, the derived pixel clock and line rate, total
 * limits under a clock ceiling, conversion to progressive, the clock cross-check, whole-record
 * validation and the self-test. A LogCapture opened in each case collects the error and debug
 * lines, which are compared text for text, so message wording is pinned too. Most tests are row
 * tables, and each row runs on a freshly built container, so no row sees another's changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "platform/Log.h"
#include "platform/VideoFormatsStd.h"
#include "video/VideoFormatContainer.h"

using Lines = std::vector<std::string>;

namespace
{
// Used wherever a float input must be refused or must yield 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// 1080 lines interlaced at 50 fields: H total 2640, H active 1920, H front
// porch 528 (position 192), V total 1125, V active 1080, V front porch 4
// (position 41).
vidf I50()
{
    // The line rate matches the clock (74.25e6 / 2640 = 28125), so this record passes validation;
    // the sync is 44 pixels and 10 lines.
    return MakeVidf("1920x1080i @50", 28125, 44, 1920, 528, 2640, 50.0f, 10, 1080, 4, 1125, 74.25f, 'I');
}

// The construction code is dropped here; tests that check it construct directly.
VideoFormatContainer MakeContainer(const vidf& v)
{
    eSysErrors e;
    return VideoFormatContainer(v, &e);
}
} // namespace

TEST(VideoFormatContainer, ValidatingSettersTable)
{
    using C = VideoFormatContainer;
    // One setter call per row, with its expected code and error log lines; after runs only when
    // the code is not negative.
    struct Row
    {
        const char* what;
        std::function<eSysErrors(C&)> call;
        eSysErrors code;
        Lines errors;
        // E.g. VFreq 20 scales the clock to 74.25 × 20 / 50 = 29.7 MHz and the line rate to 11250.
        // Progressive scan doubles them to 148.5 and 56250.
        std::function<bool(C&)> after; // for accepted values
    };
    // Bounds follow from the I50 raster. HTotal min 2112 = active 1920 + position 192. HActive max
    // 2448 = 2640 − 192. HSync max is the position, 192. HPos runs from the sync, 44, to 2640 −
    // 1920 = 720. VSync max is the position, 41. VActive max 1084 = 1125 − 41. VTotal min 1121 =
    // 1080 + 41. VPos runs from 10 to 1125 − 1080 = 45.
    const Row rows[] = {
        {"HTotal 2200 keeps the position", [](C& c) { return c.FormatSetHorTotalPixels(2200); }, eERR_OK, {},
         [](C& c) {
             // The position stays 192 and the front porch takes the change: 2200 − 1920 − 192 =
             // 88. The line rate stays 28125, so the clock follows: 28125 × 2200 = 61.875 MHz.
             return c.FormatGetHorFrPorchPixels() == 88 && c.FormatGetHorPositionPixels() == 192 &&
                    c.FormatGetPixelClock() == 61.875f && c.FormatGetHorFreq() == 28125;
         }},
        {"HTotal 2111", [](C& c) { return c.FormatSetHorTotalPixels(2111); }, eERR_VIDFMT_HTOTAL_CALC,
         {"VideoFormatContainer: 2111 out of range. HTOTAL pixels[2112...4095]\r\n"}, nullptr},
        {"HTotal 4096", [](C& c) { return c.FormatSetHorTotalPixels(4096); }, eERR_VIDFMT_HTOTAL_CALC,
         {"VideoFormatContainer: 4096 out of range. HTOTAL pixels[2112...4095]\r\n"}, nullptr},
        {"HActive 2448", [](C& c) { return c.FormatSetHorActivePixels(2448); }, eERR_OK, {},
         [](C& c) { return c.FormatGetHorFrPorchPixels() == 0 && c.FormatGetHorPositionPixels() == 192; }},
        {"HActive 2449", [](C& c) { return c.FormatSetHorActivePixels(2449); }, eERR_VIDFMT_HACTIVE_CALC,
         {"VideoFormatContainer: 2449 out of range. HActive pixels[0...2448]\r\n"}, nullptr},
        {"HSync 192", [](C& c) { return c.FormatSetHorSyncPixels(192); }, eERR_OK, {},
         [](C& c) { return c.FormatGetHorSyncPixels() == 192 && c.FormatGetHorFrPorchPixels() == 528; }},
        {"HSync 0", [](C& c) { return c.FormatSetHorSyncPixels(0); }, eERR_VIDFMT_HSYNC_CALC,
         {"VideoFormatContainer: 0 out of range. HSYNC pixels[1...192]\r\n"}, nullptr},
        {"HSync 193", [](C& c) { return c.FormatSetHorSyncPixels(193); }, eERR_VIDFMT_HSYNC_CALC,
         {"VideoFormatContainer: 193 out of range. HSYNC pixels[1...192]\r\n"}, nullptr},
        {"HPos 44 (the sync)", [](C& c) { return c.FormatSetHorPositionPixels(44); }, eERR_OK, {},
         [](C& c) { return c.FormatGetHorFrPorchPixels() == 676 && c.FormatGetHorTotalPixels() == 2640; }},
        {"HPos 720 (total - active)", [](C& c) { return c.FormatSetHorPositionPixels(720); }, eERR_OK, {},
         [](C& c) { return c.FormatGetHorFrPorchPixels() == 0; }},
        {"HPos 43", [](C& c) { return c.FormatSetHorPositionPixels(43); }, eERR_VIDFMT_HPOSITION_CALC,
         {"VideoFormatContainer: 43 out of range. HPOS pixels[44...720]\r\n"}, nullptr},
        {"HPos 721", [](C& c) { return c.FormatSetHorPositionPixels(721); }, eERR_VIDFMT_HPOSITION_CALC,
         {"VideoFormatContainer: 721 out of range. HPOS pixels[44...720]\r\n"}, nullptr},
        {"VSync 0", [](C& c) { return c.FormatSetVertSyncLines(0); }, eERR_VIDFMT_VSYNC_CALC,
         {"VideoFormatContainer: 0 out of range. VSync lines[1...41]\r\n"}, nullptr},
        {"VActive 1084", [](C& c) { return c.FormatSetVertActiveLines(1084); }, eERR_OK, {},
         [](C& c) { return c.FormatGetVertFrPorchLines() == 0; }},
        {"VActive 1085", [](C& c) { return c.FormatSetVertActiveLines(1085); }, eERR_VIDFMT_VACTIVE_CALC,
         {"VideoFormatContainer: 1085 out of range.\r\nVActive Lines[0...1084]\r\n"}, nullptr},
        {"VTotal 1121", [](C& c) { return c.FormatSetVertTotalLines(1121); }, eERR_OK, {},
         [](C& c) { return c.FormatGetVertFrPorchLines() == 0 && c.FormatGetVertPositionLines() == 41; }},
        {"VTotal 1120", [](C& c) { return c.FormatSetVertTotalLines(1120); }, eERR_VIDFMT_VTOTAL_CALC,
         {"VideoFormatContainer: 1120 out of range. VTOTAL lines[1121...4095]\r\n"}, nullptr},
        {"VPos 9", [](C& c) { return c.FormatSetVertPositionLines(9); }, eERR_VIDFMT_VPOSITION_CALC,
         {"VideoFormatContainer: 9 out of range. Vertical Position lines[10...45]\r\n"}, nullptr},
        {"VPos 45", [](C& c) { return c.FormatSetVertPositionLines(45); }, eERR_OK, {},
         [](C& c) { return c.FormatGetVertFrPorchLines() == 0; }},
        {"VFreq 20.0", [](C& c) { return c.FormatSetVertFreq(20.0f); }, eERR_OK, {},
         [](C& c) { return c.FormatGetPixelClock() == 29.7f && c.FormatGetHorFreq() == 11250; }},
        {"VFreq 140.0", [](C& c) { return c.FormatSetVertFreq(140.0f); }, eERR_OK, {},
         [](C& c) { return c.FormatGetVertFreq() == 140.0f; }},
        {"VFreq 19.99", [](C& c) { return c.FormatSetVertFreq(19.99f); }, eERR_VIDFMT_VFREQ_CALC,
         {"VideoFormatContainer: 19.99 out of range.\r\n VertFreq[20.00...140.00]\r\n"}, nullptr},
        {"VFreq 140.01", [](C& c) { return c.FormatSetVertFreq(140.01f); }, eERR_VIDFMT_VFREQ_CALC,
         {"VideoFormatContainer: 140.01 out of range.\r\n VertFreq[20.00...140.00]\r\n"}, nullptr},
        {"VFreq NaN", [](C& c) { return c.FormatSetVertFreq(kNaN); }, eERR_VIDFMT_VFREQ_CALC,
         {"VideoFormatContainer: nan out of range.\r\n VertFreq[20.00...140.00]\r\n"}, nullptr},
        {"HPol O", [](C& c) { return c.FormatSetHSyncPolarity('O'); }, eERR_VIDFMT_HPOLARITY,
         {"VideoFormatSettings: O out of range. H Polarity [N or P]\r\n"}, nullptr},
        {"VPol N", [](C& c) { return c.FormatSetVSyncPolarity('N'); }, eERR_OK, {},
         [](C& c) { return c.FormatGetVSyncPolarity() == 'N'; }},
        {"VPol x", [](C& c) { return c.FormatSetVSyncPolarity('x'); }, eERR_VIDFMT_VPOLARITY,
         {"VideoFormatSettings: x out of range. V Polarity [N or P]\r\n"}, nullptr},
        {"AR 1000", [](C& c) { return c.FormatSetAspectRatio(1000.0f); }, eERR_OK, {},
         [](C& c) { return c.FormatGetAspectRatio() == 1000.0f; }},
        {"AR -0.01", [](C& c) { return c.FormatSetAspectRatio(-0.01f); }, eERR_VIDFMT_ASPECT_RATIO,
         {"VideoFormatSettings: -0.01 out of range. AspectRatio [0.000000...1000.000000]\r\n"}, nullptr},
        {"AR NaN", [](C& c) { return c.FormatSetAspectRatio(kNaN); }, eERR_VIDFMT_ASPECT_RATIO,
         {"VideoFormatSettings: nan out of range. AspectRatio [0.000000...1000.000000]\r\n"}, nullptr},
        {"Interlaced P", [](C& c) { return c.FormatSetInterlaced('P'); }, eERR_OK, {},
         [](C& c) { return c.FormatGetPixelClock() == 148.5f && c.FormatGetHorFreq() == 56250; }},
        {"Interlaced X", [](C& c) { return c.FormatSetInterlaced('X'); }, eERR_VIDFMT_INTERLACED,
         {"VideoFormatSettings: Interlaced flag X out of range. [I/P/S]\r\n"}, nullptr},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        VideoFormatContainer c = MakeContainer(I50());
        // Snapshot, so a refusal can be compared byte for byte.
        const vidf before = *c.FormatGetVideoFormatStruct();
        LogCapture log;
        EXPECT_EQ(r.call(c), r.code);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
        // Negative codes are refusals, which must leave every byte of the record as it was.
        if (r.code < 0)
            EXPECT_EQ(std::memcmp(&before, c.FormatGetVideoFormatStruct(), sizeof before), 0);
        else
            EXPECT_TRUE(r.after(c));
    }
}

TEST(VideoFormatContainer, DerivedClocksAndLimits)
{
    // CalcPixelClk from the raster: 74.25 MHz and 28.125 kHz.
    vidf v = I50();
    // Wrong clock and line rate, so CalcPixelClk must rebuild both: 2640 × 1125 × 50 = 148.5e6,
    // halved for interlaced to 74.25 MHz, and 74.25e6 / 2640 = 28125 Hz.
    v.fPixelClock = 1.0f;
    v.uliHorFreq = 1;
    LogCapture quiet;
    VideoFormatContainer c = MakeContainer(v);
    c.CalcPixelClk();
    EXPECT_FLOAT_EQ(c.FormatGetPixelClock(), 74.25f);
    EXPECT_EQ(c.FormatGetHorFreq(), 28125u);

    const float inf = std::numeric_limits<float>::infinity();
    struct Clock
    {
        char scan;
        UINT16 hTotal, vTotal;
        float rate, expected;
    };
    // 'S' halves like 'I', while 'P' keeps the full 148.5 MHz. The last product exceeds float
    // range and must give infinity.
    const Clock clocks[] = {{'I', 2640, 1125, 50.0f, 74.25f},
                            {'S', 2640, 1125, 50.0f, 74.25f},
                            {'P', 2640, 1125, 50.0f, 148.5f},
                            {'P', 65535, 65535, 3e38f, inf}}; // beyond float: infinity, not undefined
    for (const Clock& k : clocks)
        EXPECT_EQ(VideoFormatContainer::CalcPClkFromHtotVtotVFreq(k.scan, k.hTotal, k.vTotal, k.rate), k.expected);

    struct Line
    {
        UINT16 hTotal;
        float clock;
        UINT32 expected;
    };
    // The clock in MHz times 1e6 over the H total, truncated. An H total of 0, a NaN clock or a
    // negative clock gives 0; infinite or huge results saturate at the UINT32 maximum.
    const Line lines[] = {{0, 74.25f, 0},           {2640, 74.25f, 28125},  {2640, kNaN, 0},
                          {1, inf, 4294967295u},    {1, -5.0f, 0},          {1, 1e30f, 4294967295u}};
    for (const Line& l : lines)
        EXPECT_EQ(VideoFormatContainer::CalcHorizontalFreq(l.hTotal, l.clock), l.expected) << l.clock;

    // Totals under a pixel-clock limit, with vanishing divisors guarded.
    struct Bound
    {
        const char* what;
        UINT16 hTotal, vTotal;
        float rate, maxClock;
        UINT16 hMax, vMax;
    };
    // hi is the ceiling over the other total times the rate: 74.25e6 / (1125 × 50) = 1320, and
    // 74.25e6 / (2640 × 50) = 562.5, truncated to 562. A zero or NaN divisor gives 65535; a zero
    // or NaN ceiling gives 0; a huge one clamps at 65535. Each maximum depends only on the other
    // total, so V total 0 still leaves vMax at 562.
    const Bound bounds[] = {
        {"1080i50 at 74.25 MHz", 2640, 1125, 50.0f, 74.25f, 1320, 562},
        {"V total 0", 2640, 0, 50.0f, 74.25f, 65535, 562},
        {"H total 0", 0, 1125, 50.0f, 74.25f, 1320, 65535},
        {"rate 0", 2640, 1125, 0.0f, 74.25f, 65535, 65535},
        {"rate NaN", 2640, 1125, kNaN, 74.25f, 65535, 65535},
        {"limit 0", 2640, 1125, 50.0f, 0.0f, 0, 0},
        {"limit NaN", 2640, 1125, 50.0f, kNaN, 0, 0},
        {"limit huge", 2640, 1125, 50.0f, 1e30f, 65535, 65535},
    };
    for (const Bound& b : bounds)
    {
        SCOPED_TRACE(b.what);
        vidf w = I50();
        w.usiHorTotalPixels = b.hTotal;
        w.usiVertTotalLines = b.vTotal;
        w.fVertFreq = b.rate;
        LogCapture quiet;
        VideoFormatContainer k = MakeContainer(w);
        // Only the maximum is checked.
        UINT16 lo = 0, hi = 0;
        k.FormatGetHorTotalPixelsMinMax(&lo, &hi, b.maxClock);
        EXPECT_EQ(hi, b.hMax);
        k.FormatGetVertTotalLinesMinMax(&lo, &hi, b.maxClock);
        EXPECT_EQ(hi, b.vMax);
    }
}

TEST(VideoFormatContainer, ConvertToProgressive)
{
    struct Row
    {
        const char* name;
        const char* newName;
        float clock;
        UINT32 hFreq;
        eFormatType type;
        Lines debug;
    };
    // Interlaced and PsF rows double the clock and line rate, take a progressive name and log
    // three debug lines; the class becomes HD or SD high resolution. 1920x1080sF@25 keeps its name
    // yet is still doubled. An already progressive format is unchanged and logs nothing.
    const Row rows[] = {
        {"1920x1080i @50", "1920x1080p @50", 148.5f, 56250, FORMAT_HD_HI_RES,
         {"Format converted from 1920x1080i @50 to 1920x1080p @50\r\n", "HFreq converted from 28125 to 56250\r\n",
          "PixelClock converted from   74.250 to  148.500\r\n"}},
        {"NTSC (480i)", "720x480p", 27.0f, 31468, FORMAT_SD_HI_RES,
         {"Format converted from NTSC (480i) to 720x480p\r\n", "HFreq converted from 15734 to 31468\r\n",
          "PixelClock converted from   13.500 to   27.000\r\n"}},
        {"PAL (576i)", "720x575p", 27.0f, 31250, FORMAT_SD_HI_RES,
         {"Format converted from PAL (576i) to 720x575p\r\n", "HFreq converted from 15625 to 31250\r\n",
          "PixelClock converted from   13.500 to   27.000\r\n"}},
        {"1920x1080sF@25", "1920x1080sF@25", 148.5f, 56250, FORMAT_HD_HI_RES,
         {"Format converted from 1920x1080sF@25 to 1920x1080sF@25\r\n", "HFreq converted from 28125 to 56250\r\n",
          "PixelClock converted from   74.250 to  148.500\r\n"}},
        {"1280x720p @60", "1280x720p @60", 74.25f, 45000, FORMAT_HD_HI_RES, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        eSysErrors e;
        VideoFormatContainer c(r.name, &e);
        ASSERT_EQ(e, eERR_OK);
        // The format number must survive the conversion.
        const eVidFNumber number = c.FormatGetVidFNumber();
        LogCapture log;
        EXPECT_EQ(c.FormatConvertToProgressive(), eERR_OK);
        EXPECT_EQ(log.Texts(LogChannel::Debug), r.debug);
        EXPECT_STREQ(c.FormatGetName(), r.newName);
        EXPECT_EQ(c.FormatGetInterlaced(), 'P');
        EXPECT_NEAR(c.FormatGetPixelClock(), r.clock, 0.002);
        EXPECT_EQ(c.FormatGetHorFreq(), r.hFreq);
        EXPECT_EQ(c.FormatGetType(), r.type);
        EXPECT_EQ(c.FormatGetVidFNumber(), number);
    }
}

TEST(VideoFormatContainer, CheckClkFrequencies)
{
    struct Row
    {
        const char* what;
        float clock;
        UINT32 hFreq;
        eSysErrors code;
        Lines debug;
        Lines errors;
    };
    // The clock is compared with the raster's 74.25 MHz: 0.19 MHz off passes silently, while 0.25
    // MHz off logs only a debug warning. The line rate may be up to 1000 Hz from the calculated
    // 28125; 1001 Hz fails. 0xFFFFFFFF is logged as -1, and a NaN clock gives a calculated rate of
    // 0, so both fail.
    const Row rows[] = {
        {"as the raster", 74.25f, 28125, eERR_OK, {}, {}},
        {"clock 0.19 MHz off", 74.44f, 28125, eERR_OK, {}, {}},
        {"clock off both ways: a warning only", 74.5f, 28125, eERR_OK,
         {"WARNING: 1920x1080i @50, Pixel Clock Check: vidf=74.5000, calc=74.2500\r\n"}, {}},
        {"line 1000 Hz off", 74.25f, 29125, eERR_OK, {}, {}},
        {"line 1001 Hz off", 74.25f, 29126, eERR_VIDFMT_VFREQ_CALC, {},
         {"VideoFormatContainer: HFreq Check:  vidf 29126, calc 28125\r\n"}},
        {"line 1001 Hz low", 74.25f, 27124, eERR_VIDFMT_VFREQ_CALC, {},
         {"VideoFormatContainer: HFreq Check:  vidf 27124, calc 28125\r\n"}},
        {"line above INT32 (compared signed)", 74.25f, 0xFFFFFFFFu, eERR_VIDFMT_VFREQ_CALC, {},
         {"VideoFormatContainer: HFreq Check:  vidf -1, calc 28125\r\n"}},
        {"clock NaN", kNaN, 28125, eERR_VIDFMT_VFREQ_CALC, {},
         {"VideoFormatContainer: HFreq Check:  vidf 28125, calc 0\r\n"}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        vidf v = I50();
        v.fPixelClock = r.clock;
        v.uliHorFreq = r.hFreq;
        LogCapture log;
        VideoFormatContainer c = MakeContainer(v);
        // The constructor validates and may log, so the log is cleared to compare only the check's
        // own lines.
        log.Clear();
        EXPECT_EQ(c.CheckClkFrequencies(), r.code);
        EXPECT_EQ(log.Texts(LogChannel::Debug), r.debug);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
    }
}

TEST(VideoFormatContainer, CheckMinMaxAll)
{
    struct Row
    {
        const char* what;
        std::function<void(vidf&)> edit;
        eSysErrors code;
        Lines errors;
    };
    // The constructor runs every check, logs each failure in order and returns the last failing
    // code. Polarity 'O' passes here although the setter refuses it. With both syncs 0, the VSync
    // code wins and the line rate of 1 is not reported.
    const Row rows[] = {
        {"valid", [](vidf&) {}, eERR_OK, {}},
        {"polarity O passes here", [](vidf& v) { v.cHSyncPolarity = 'O'; }, eERR_OK, {}},
        {"both syncs 0: the later code, no clock check",
         [](vidf& v) {
             v.usiHorSyncPixels = 0;
             v.usiVertSyncLines = 0;
             v.uliHorFreq = 1;
         },
         eERR_VIDFMT_VSYNC_CALC,
         {"VideoFormatContainer: HSync check Failed... 0 min 1 max 192\r\n",
          "VideoFormatContainer: VSync check Failed... 0 min 1 max 41\r\n"}},
        // A negative position makes the sync's bound large, so only the
        // totals fail; the repeated total check has the last word.
        {"H front porch beyond the total", [](vidf& v) { v.usiHorFrPorchPixels = 3000; }, eERR_VIDFMT_INITIAL_H_VALUES,
         {"VideoFormatContainer: HTotal check Failed... 2640\r\n"}},
        {"H active beyond 4095",
         [](vidf& v) {
             v.usiHorActivePixels = 5000;
             v.usiHorTotalPixels = 4000;
             v.usiHorFrPorchPixels = 0;
         },
         eERR_VIDFMT_HACTIVE_CALC, {"VideoFormatContainer: HActive check Failed... 5000\r\n"}},
        {"line frequency off", [](vidf& v) { v.uliHorFreq = 40000; }, eERR_VIDFMT_VFREQ_CALC,
         {"VideoFormatContainer: HFreq Check:  vidf 40000, calc 28125\r\n"}},
        {"aspect ratio NaN", [](vidf& v) { v.fAspectRatio = kNaN; }, eERR_VIDFMT_ASPECT_RATIO,
         {"VideoFormatContainer: Aspect Ratio check Failed... nan\r\n"}},
        {"class 33", [](vidf& v) { v.eType = static_cast<eFormatType>(33); }, eERR_VIDFMT_TYPE,
         {"VideoFormatContainer: Type check Failed... 0x21\r\n"}},
        {"scan X", [](vidf& v) { v.cInterlaced = 'X'; }, eERR_VIDFMT_INTERLACED,
         {"VideoFormatContainer: Interlaced Check Failed... X\r\n"}},
        {"V polarity Q", [](vidf& v) { v.cVSyncPolarity = 'Q'; }, eERR_VIDFMT_VPOLARITY,
         {"VideoFormatContainer: VSyncPolarity Check Failed... Q\r\n"}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        vidf v = I50();
        r.edit(v);
        LogCapture log;
        eSysErrors e = eERR_FAILED;
        VideoFormatContainer c(v, &e);
        EXPECT_EQ(e, r.code);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
        // The constructor stores the given front porch even when validation fails.
        EXPECT_EQ(c.FormatGetHorFrPorchPixels(), v.usiHorFrPorchPixels); // kept, valid or not
    }

    // V total beyond 4095: the message is followed by the record.
    vidf v = I50();
    // 4096 exceeds the V maximum of 4095. The error line is followed by 18 debug lines listing the
    // record, of which the eleventh is VTotal.
    v.usiVertTotalLines = 4096;
    LogCapture log;
    eSysErrors e;
    VideoFormatContainer tall(v, &e);
    EXPECT_EQ(e, eERR_VIDFMT_INITIAL_V_VALUES);
    EXPECT_EQ(log.Texts(LogChannel::Error), Lines{"VideoFormatContainer: VTotal check Failed... 4096 min4092 max4095\r\n"});
    const Lines debug = log.Texts(LogChannel::Debug);
    ASSERT_EQ(debug.size(), 18u);
    EXPECT_EQ(debug[10], "VTotal=4096\r\n");

    // An empty name: the record's own report, then the container's.
    log.Clear();
    vidf unnamed = I50();
    // An empty name fails the 1 to 19 length range and is reported twice: first by the settings
    // record, then by the container.
    unnamed.szName[0] = '\0';
    VideoFormatContainer noName(unnamed, &e);
    EXPECT_EQ(e, eERR_VIDFMT_NAME_SIZE);
    EXPECT_EQ(log.Texts(LogChannel::Error), (Lines{"VideoFormatSettings: Name  out of range (0). [1...19]\r\n",
                                                   "VideoFormatContainer: Name  out of range (0). [1...19]\r\n"}));
}

// A raw record keeps only an aspect ratio the validating setter accepts; any
// other is still reported, and the record holds 0 (unknown) instead, so the
// pixel aspect ratio derived from it stays finite.
TEST(VideoFormatContainer, RawRecordKeepsOnlyAnAcceptedAspectRatio)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float given;
        bool accepted;
    };
    // 16:9, 0 and 1000 lie within 0 to 1000. 1000.5, negatives, NaN, infinity and 3.1e38 do not,
    // so the container holds 0 for them.
    const Row rows[] = {{16.0f / 9.0f, true}, {0.0f, true},  {1000.0f, true}, {1000.5f, false},
                        {-1.0f, false},       {kNaN, false}, {inf, false},    {3.1e38f, false}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.given);
        vidf v = I50();
        v.fAspectRatio = r.given;
        LogCapture log;
        eSysErrors e = eERR_FAILED;
        VideoFormatContainer c(v, &e);
        EXPECT_EQ(e, r.accepted ? eERR_OK : eERR_VIDFMT_ASPECT_RATIO);
        if (r.accepted)
            EXPECT_EQ(c.FormatGetAspectRatio(), r.given);
        else
            EXPECT_EQ(c.FormatGetAspectRatio(), 0.0f);
        // The setter agrees with the constructor.
        EXPECT_EQ(c.FormatSetAspectRatio(r.given) >= 0, r.accepted);
    }

    // The fuzz find: a huge ratio over a tall raster once gave an infinite
    // pixel aspect ratio.
    vidf tall = I50();
    // With the ratio replaced by 0, the pixel aspect ratio derived from it is also 0.
    tall.usiHorActivePixels = 32617;
    tall.usiVertActiveLines = 40092;
    tall.fAspectRatio = 3.1e38f;
    LogCapture quiet;
    eSysErrors e;
    VideoFormatContainer c(tall, &e);
    EXPECT_EQ(c.FormatGetAspectRatio(), 0.0f);
    EXPECT_EQ(c.FormatGetPixelAspectRatio(), 0.0f);
}

TEST(VideoFormatContainer, ConstructionAndPredicates)
{
    LogCapture log;
    // A default container is empty and passes validation.
    VideoFormatContainer empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.CheckMinMaxAll(), eERR_OK);
    // Derived by InitData: 1 x 1 at 20 Hz is 2e-5 MHz, whose line rate
    // truncates to 19 Hz in single precision.
    EXPECT_EQ(empty.FormatGetHorFreq(), 19u);

    eSysErrors e = eERR_FAILED;
    // A null getter is not an error; the container stays empty.
    VideoFormatContainer fromNull(static_cast<VideoFormatGetIF*>(nullptr), &e);
    EXPECT_EQ(e, eERR_OK);
    EXPECT_TRUE(fromNull.IsEmpty());

    // A record built by name with every mark cleared except the name. Building from the record
    // copies its marks: the name is set, the H total is not.
    VideoFormatSettings s("1280x720p @50", &e);
    s.UnSetAll();
    s.FormatSetName("kept flags");
    VideoFormatContainer fromSettings(s, &e);
    EXPECT_EQ(e, eERR_OK);
    EXPECT_TRUE(fromSettings.GetVideoFormatSettings().bNameIsSet);
    EXPECT_FALSE(fromSettings.GetVideoFormatSettings().bHorTotalIsSet);

    // Building through the getter interface marks every value set and reads H total 1980 from the
    // 1280x720p @50 timing.
    VideoFormatContainer fromGetter(&s, &e);
    EXPECT_EQ(e, eERR_OK);
    EXPECT_TRUE(fromGetter.GetVideoFormatSettings().bHorTotalIsSet);
    EXPECT_EQ(fromGetter.FormatGetHorTotalPixels(), 1980);

    VideoFormatContainer unknown("no such format", &e);
    EXPECT_EQ(e, eERR_NOT_FOUND);
    // A null source fails with eERR_POINTER_INVALID, and a null first target with
    // eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(fromGetter.FormatSetAllData(nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(fromGetter.DiffAndCallIF(nullptr, &s), eERR_NO_IMPLEMENTOR);

    struct Pred
    {
        const char* name;
        bool sd, interlacedOrPsF, interlaced;
    };
    // RS-170 is interlaced but not counted as SD. The PsF format is interlaced-or-PsF but not
    // interlaced, and the progressive one is neither.
    const Pred preds[] = {{"NTSC (480i)", true, true, true},         {"PAL Anamorphic", true, true, true},
                          {"RS-170 (480i)", false, true, true},      {"1920x1080sF@25", false, true, false},
                          {"1920x1080i @50", false, true, true},     {"1280x720p @60", false, false, false}};
    for (const Pred& p : preds)
    {
        VideoFormatContainer c(p.name, &e);
        EXPECT_EQ(c.IsSDFormat(), p.sd) << p.name;
        EXPECT_EQ(c.IsInterlacedOrPsF(), p.interlacedOrPsF) << p.name;
        EXPECT_EQ(c.IsInterlaced(), p.interlaced) << p.name;
    }
}

TEST(VideoFormatContainer, SelfTestLines)
{
    eSysErrors e;
    VideoFormatContainer c("1920x1080i @50", &e);
    LogCapture log;
    EXPECT_EQ(c.TestFormatClass(), eERR_OK);
    EXPECT_EQ(log.Texts(LogChannel::Error), Lines{});
    // One debug line per field, in the record's order, then the pass line, with no errors.
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (Lines{"Test Name 1920x1080i @50...\r\n", "Test HSync 44...\r\n", "Test HActive 1920...\r\n",
                     "Test HTotal 2640...\r\n", "Test HPosition 192...\r\n", "Test VFreq 50.000...\r\n",
                     "Test VSync 10...\r\n", "Test VActive 1080...\r\n", "Test VTotal 1125...\r\n",
                     "Test VPosition 41...\r\n", "Test HSyncPolarity P...\r\n", "Test VSyncPolarity P...\r\n",
                     "Test Aspect Ratio 1.778...\r\n", "Test Interlaced I...\r\n", "FORMAT TEST PASSED\r\n"}));

    // A polarity that only the validation lets through: the test fails there
    // and every later step reports the failure.
    vidf v = I50();
    // 'O' gets through construction but fails the self-test's polarity step. Each later step then
    // logs a failure line before the final fail line, and the result is the polarity code.
    v.cHSyncPolarity = 'O';
    VideoFormatContainer odd(v, &e);
    log.Clear();
    EXPECT_EQ(odd.TestFormatClass(), eERR_VIDFMT_HPOLARITY);
    EXPECT_EQ(log.Texts(LogChannel::Error),
              (Lines{"VideoFormatSettings: O out of range. H Polarity [N or P]\r\n", "VidFormat: HSyncPolarity.\r\n",
                     "VidFormat: GetHSyncPolarity.\r\n", "VidFormat: VSyncPolarity.\r\n",
                     "VidFormat: AspectRatio.\r\n", "VidFormat: Interlaced.\r\n",
                     "VidFormat: FORMAT TEST FAILED\r\n"}));
}

// Every standard format is a valid timing and survives the self-test.
TEST(VideoFormatContainer, EveryStandardFormatPassesValidationAndSelfTest)
{
    EnsureVideoFormatMgr();
    // A change in the standard table's size fails here first.
    ASSERT_EQ(VideoFormatsStd::GetTableSize(), 177);
    for (INT32 i = 0; i < VideoFormatsStd::GetTableSize(); ++i)
    {
        const char* name = VideoFormatsStd::GetEntry(i)->szName;
        SCOPED_TRACE(name);
        LogCapture log;
        eSysErrors e = eERR_FAILED;
        VideoFormatContainer c(name, &e);
        ASSERT_EQ(e, eERR_OK);
        EXPECT_EQ(c.CheckMinMaxAll(), eERR_OK);
        // The self-test sets each field in turn, so the record is kept to compare afterwards.
        const vidf before = *c.FormatGetVideoFormatStruct();
        EXPECT_EQ(c.TestFormatClass(), eERR_OK);
        EXPECT_EQ(log.Texts(LogChannel::Error), Lines{});
        ASSERT_FALSE(log.Texts(LogChannel::Debug).empty());
        EXPECT_EQ(log.Texts(LogChannel::Debug).back(), "FORMAT TEST PASSED\r\n");
        // The self-test puts every field back (the clocks follow the raster).
        const vidf& after = *c.FormatGetVideoFormatStruct();
        EXPECT_EQ(after.usiHorFrPorchPixels, before.usiHorFrPorchPixels);
        EXPECT_EQ(after.usiVertFrPorchLines, before.usiVertFrPorchLines);
        EXPECT_EQ(after.usiHorTotalPixels, before.usiHorTotalPixels);
        // The clock is compared within 0.2 MHz, since the self-test recomputes it from the raster.
        EXPECT_NEAR(after.fPixelClock, before.fPixelClock, 0.2);
        // And stays valid afterwards.
        EXPECT_EQ(c.CheckMinMaxAll(), eERR_OK);
    }
}
