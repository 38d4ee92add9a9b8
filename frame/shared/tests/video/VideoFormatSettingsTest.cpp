/*
 * Exercises VideoFormatSettings through its constructors, setters, name accessors, derived values,
 * copies, format-table lookups, tri-level sync adjustment, sample-clock scaling and interface
 * dispatch. Most tests are table driven: each row builds or changes an object, then checks the
 * returned code, the exact lines logged, and the fields afterwards. LogCapture collects the log
 * lines of one channel while it is alive, so it is created just before the step whose output is
 * compared. RecordingSetIF records each interface call as text, which lets the tests check which
 * fields CallIF and DiffAndCallIF report and in what order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "platform/Log.h"
#include "video/VideoFormatSettings.h"

using Lines = std::vector<std::string>;

// A default object holds a placeholder record named "Empty" whose sync widths and totals are 1
// rather than 0, with a vertical rate of 20; its set flags start raised.
TEST(VideoFormatSettings, EmptyRecord)
{
    VideoFormatSettings s;
    const vidf& v = *s.FormatGetVideoFormatStruct();
    EXPECT_STREQ(v.szName, "Empty");
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(v.uliHorFreq, 0u);
    EXPECT_EQ(v.usiHorSyncPixels, 1);
    EXPECT_EQ(v.usiHorActivePixels, 0);
    EXPECT_EQ(v.usiHorFrPorchPixels, 0);
    EXPECT_EQ(v.usiHorTotalPixels, 1);
    EXPECT_EQ(v.fVertFreq, 20.0f);
    EXPECT_EQ(v.usiVertSyncLines, 1);
    EXPECT_EQ(v.usiVertActiveLines, 0);
    EXPECT_EQ(v.usiVertFrPorchLines, 0);
    EXPECT_EQ(v.usiVertTotalLines, 1);
    EXPECT_EQ(v.fPixelClock, 0.0f);
    EXPECT_EQ(v.cHSyncPolarity, 'P');
    EXPECT_EQ(v.cVSyncPolarity, 'P');
    EXPECT_EQ(v.fAspectRatio, 0.0f);
    EXPECT_EQ(v.cInterlaced, 'P');
    EXPECT_EQ(v.eType, FORMAT_UNDEFINED);
    EXPECT_EQ(v.eFormatNumber, eVidFNumber_INVALID);
    EXPECT_FALSE(s.FormatGetAdjustedForTriLevelSync());
    // Construction leaves the flags set, so UnSetAll is needed to clear them, and any setter
    // raises one again, as FormatSetVidFNumber shows.
    EXPECT_TRUE(s.AnythingSet());
    s.UnSetAll();
    EXPECT_FALSE(s.AnythingSet());
    s.FormatSetVidFNumber(eVidFNumber_CUSTOM);
    EXPECT_TRUE(s.AnythingSet());
    // The pixel aspect ratio of an empty (0 x 0) picture is 0, not NaN.
    EXPECT_EQ(s.FormatGetPixelAspectRatio(), 0.0f);
}

// Shows which values each constructor leaves behind when it fails. The record constructor keeps
// the record it was given, including a name cut to 19 characters, and logs one line. The name and
// number constructors fall back to "Empty" with total 1 and log a second "Constructor" line. Every
// row, failing or not, leaves the four checked flags set.
TEST(VideoFormatSettings, ConstructorsFailureTable)
{
    // The name and number rows search the format table, as their "not found in table" messages
    // show.
    EnsureVideoFormatMgr();
    // Arguments run name, line frequency, H sync, H active, H front porch, H total, vertical rate,
    // V sync, V active, V front porch, V total, pixel clock in MHz, scan letter. The empty name
    // makes the first row fail.
    const vidf record = MakeVidf("", 28125, 44, 1920, 528, 2640, 50.0f, 10, 1080, 4, 1125, 74.25f, 'I');
    vidf twenty = record;
    // szName is 20 bytes, so this fills it with no terminator; the constructor reports length 20
    // and keeps the first 19 characters.
    std::memcpy(twenty.szName, "TwentyCharactersLong", 20); // no terminator
    vidf nineteen = record;
    std::strcpy(nineteen.szName, "Nineteen Characters");

    struct Row
    {
        const char* what;
        std::function<VideoFormatSettings(eSysErrors*)> make;
        eSysErrors code;
        Lines errors;
        // Expected name read back after construction.
        const char* name; // afterwards
        // Expected H total afterwards, 1 when the object fell back to "Empty".
        UINT16 hTotal;    // afterwards
    };
    const Row rows[] = {
        {"record, empty name", [&](eSysErrors* e) { return VideoFormatSettings(record, e, false); },
         eERR_VIDFMT_NAME_SIZE, {"VideoFormatSettings: Name  out of range (0). [1...19]\r\n"}, "", 2640},
        {"record, 19 characters", [&](eSysErrors* e) { return VideoFormatSettings(nineteen, e, false); }, eERR_OK, {},
         "Nineteen Characters", 2640},
        {"record, 20 characters", [&](eSysErrors* e) { return VideoFormatSettings(twenty, e, false); },
         eERR_VIDFMT_NAME_SIZE, {"VideoFormatSettings: Name TwentyCharactersLon out of range (20). [1...19]\r\n"},
         "TwentyCharactersLon", 2640},
        {"name, empty", [](eSysErrors* e) { return VideoFormatSettings("", e); }, eERR_VIDFMT_NAME_SIZE,
         {"VideoFormatSettings: Name  out of range (0). Range [1...19]\r\n",
          "VideoFormatSettings: Constructor  (-4994)\r\n"},
         "Empty", 1},
        {"name, null", [](eSysErrors* e) { return VideoFormatSettings(static_cast<const char*>(nullptr), e); },
         eERR_VIDFMT_NAME_SIZE,
         {"VideoFormatSettings: Name  out of range (0). Range [1...19]\r\n",
          "VideoFormatSettings: Constructor  (-4994)\r\n"},
         "Empty", 1},
        {"name, 20 characters", [](eSysErrors* e) { return VideoFormatSettings("1920x1080i @59.94 XY", e); },
         eERR_VIDFMT_NAME_SIZE,
         {"VideoFormatSettings: Name 1920x1080i @59.94 XY out of range (20). Range [1...19]\r\n",
          "VideoFormatSettings: Constructor 1920x1080i @59.94 XY (-4994)\r\n"},
         "Empty", 1},
        {"name, unknown", [](eSysErrors* e) { return VideoFormatSettings("1920x1080i @61", e); }, eERR_NOT_FOUND,
         {"Name 1920x1080i @61 not found in table\n", "VideoFormatSettings: Constructor 1920x1080i @61 (-9993)\r\n"},
         "Empty", 1},
        {"name, standard", [](eSysErrors* e) { return VideoFormatSettings("1280x720p @60", e); }, eERR_OK, {},
         "1280x720p @60", 1650},
        {"number, custom", [](eSysErrors* e) { return VideoFormatSettings(eVidFNumber_CUSTOM, e); }, eERR_NOT_FOUND,
         {"Format 2 not found in table\n", "VideoFormatSettings: Constructor FormatNumber 2 (-9993)\r\n"}, "Empty", 1},
        {"number, standard", [](eSysErrors* e) { return VideoFormatSettings(eVidFNumber_1920x1080i_59_94, e); },
         eERR_OK, {}, "1920x1080i @59.94", 2200},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        LogCapture log;
        // Seeded with a failure code so that a constructor which never writes e cannot pass the
        // rows expecting eERR_OK.
        eSysErrors e = eERR_FAILED;
        VideoFormatSettings s = r.make(&e);
        EXPECT_EQ(e, r.code);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
        EXPECT_STREQ(s.FormatGetName(), r.name);
        EXPECT_EQ(s.FormatGetHorTotalPixels(), r.hTotal);
        // Checked for every row, so failing paths must raise these flags too.
        EXPECT_TRUE(s.bNameIsSet && s.bHorTotalIsSet && s.bFormatNumberIsSet && s.bPixelClkIsSet);
    }
}

TEST(VideoFormatSettings, SettersAndNameHandling)
{
    VideoFormatSettings s;
    // Level 1 with label "VF" makes each setter log a debug line prefixed "[VF]". FormatSetName
    // logs no argument; FormatSetHorFreq logs its value.
    s.DebugMode(1, "VF", false);
    LogCapture log;
    // A long name is cut to its first 19 characters and still returns eERR_OK.
    EXPECT_EQ(s.FormatSetName("a name much longer than nineteen"), eERR_OK);
    EXPECT_STREQ(s.FormatGetName(), "a name much longer ");
    // A null name stores an empty string rather than failing.
    EXPECT_EQ(s.FormatSetName(nullptr), eERR_OK);
    EXPECT_STREQ(s.FormatGetName(), "");
    // Passing the object's own name buffer back in must work, so the setter copes with source and
    // destination being the same storage.
    EXPECT_EQ(s.FormatSetName(s.FormatGetName()), eERR_OK);
    EXPECT_EQ(s.FormatSetHorFreq(5), eERR_OK);
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (Lines{"[VF]VideoFormatSettings::FormatSetName\n", "[VF]VideoFormatSettings::FormatSetName\n",
                     "[VF]VideoFormatSettings::FormatSetName\n", "[VF]VideoFormatSettings::FormatSetHorFreq(5)\n"}));

    // FormatSetType: refused above 32, signed.
    const std::pair<INT32, eSysErrors> types[] = {{3, eERR_OK},
                                                  {32, eERR_OK},
                                                  {-1, eERR_OK},
                                                  {33, eERR_VIDFMT_TYPE},
                                                  {64, eERR_VIDFMT_TYPE}};
    // Each pass first resets the type to FORMAT_COMPUTER, so a refused value shows the old type
    // kept. -1 is accepted because only values above 32 are refused.
    for (const auto& [type, code] : types)
    {
        s.FormatSetType(FORMAT_COMPUTER);
        EXPECT_EQ(s.FormatSetType(static_cast<eFormatType>(type)), code) << type;
        EXPECT_EQ(s.FormatGetType(), code == eERR_OK ? type : FORMAT_COMPUTER) << type;
    }

    // The name into sized buffers and strings.
    s.FormatSetName("1920x1080i @59.94");
    char big[20];
    EXPECT_EQ(s.FormatGetName(big, sizeof big), eERR_OK);
    EXPECT_STREQ(big, "1920x1080i @59.94");
    // Six bytes take five characters plus the terminator; the copy is cut and eERR_BUFFER_OVERFLOW
    // returned.
    char small[6];
    EXPECT_EQ(s.FormatGetName(small, sizeof small), eERR_BUFFER_OVERFLOW);
    EXPECT_STREQ(small, "1920x");
    // A null buffer is refused whatever size is given.
    EXPECT_EQ(s.FormatGetName(nullptr, 20), eERR_POINTER_INVALID);
    std::string str;
    // FormatGetNameString both fills the string and returns it.
    EXPECT_EQ(s.FormatGetNameString(str), "1920x1080i @59.94");
    EXPECT_EQ(str, "1920x1080i @59.94");
    INT32 lo = 0, hi = 0;
    // Bounds 1 and 19 match the "[1...19]" range in the error messages.
    EXPECT_EQ(s.FormatGetNameMinMax(&lo, &hi), eERR_OK);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 19);
}

TEST(VideoFormatSettings, DerivedValuesCopiesAndPrint)
{
    eSysErrors e;
    VideoFormatSettings ntsc("NTSC (480i)", &e);
    // NTSC's pixel aspect ratio comes out as 8/9.
    EXPECT_FLOAT_EQ(ntsc.FormatGetPixelAspectRatio(), 8.0f / 9.0f);
    VideoFormatSettings i50("1920x1080i @50", &e);
    EXPECT_FLOAT_EQ(i50.FormatGetHRate(), 56.25f);

    i50.DebugMode(3, "In", false);
    // Adjusting here makes the copies below carry the tri-level flag as well as the changed porch.
    i50.AdjustForTriLevelSync();
    // The copy also keeps the debug label and level.
    VideoFormatSettings copy(i50);
    EXPECT_TRUE(copy.FormatGetAdjustedForTriLevelSync());
    EXPECT_EQ(copy.GetDebugLabel(), "In");
    EXPECT_EQ(copy.GetDebugLevel(), 3);
    VideoFormatSettings assigned;
    assigned = i50;
    EXPECT_TRUE(assigned.FormatGetAdjustedForTriLevelSync());
    // The assigned copy has the adjusted porch: 528 - 44 = 484.
    EXPECT_EQ(assigned.FormatGetHorFrPorchPixels(), 484);

    // FormatSetAllData copies every field and the tri-level flag, sets the flags.
    VideoFormatSettings target;
    target.UnSetAll();
    // A null source is refused and leaves the cleared target empty with no flags raised.
    EXPECT_EQ(target.FormatSetAllData(nullptr), eERR_POINTER_INVALID);
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_FALSE(target.AnythingSet());
    EXPECT_EQ(target.FormatSetAllData(&i50), eERR_OK);
    // The whole record is copied byte for byte, name included.
    EXPECT_EQ(std::memcmp(target.FormatGetVideoFormatStruct(), i50.FormatGetVideoFormatStruct(), sizeof(vidf)), 0);
    EXPECT_TRUE(target.FormatGetAdjustedForTriLevelSync());
    EXPECT_TRUE(target.bNameIsSet && target.bFormatNumberIsSet && target.bHFreqSet);

    // Created before the constructor, so any line it logs would also be compared.
    LogCapture log;
    VideoFormatSettings p50("1920x1080i @50", &e);
    // One debug line per field. Vertical rate prints two decimals, pixel clock three, and type and
    // format number in hex; 0xB54 is the 2900 that CallIF reports.
    EXPECT_EQ(p50.PrintData(), eERR_OK);
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (Lines{"szName=\"1920x1080i @50\"\r\n", "HFreq=28125\r\n", "HSync=44\r\n", "HActive=1920\r\n",
                     "HFrPorch=528\r\n", "HTotal=2640\r\n", "VFreq=50.00\r\n", "VSync=10\r\n", "VActive=1080\r\n",
                     "VFrPorch=4\r\n", "VTotal=1125\r\n", "PixelClk=74.250\r\n", "HSyncPolarity=P\r\n",
                     "VSyncPolarity=P\r\n", "AspectRatio=1.77778\r\n", "cInterlaced=I\r\n", "eType=0x04\r\n",
                     "eFormatNumber=0xB54\r\n"}));
}

// On failure, SetFormatByName and SetFormatByFormatNumber keep the previous format, here PAL. An
// unknown name or number logs four lines, two from the lookup and two from the setter. An empty
// name fails on length first, with no table lookup.
TEST(VideoFormatSettings, SetFormatByNameAndNumber)
{
    EnsureVideoFormatMgr();
    struct Row
    {
        const char* what;
        std::function<eSysErrors(VideoFormatSettings&)> call;
        eSysErrors code;
        Lines errors;
        const char* name; // afterwards
    };
    const Row rows[] = {
        {"by name", [](VideoFormatSettings& s) { return s.SetFormatByName("1024x768 @50"); }, eERR_OK, {},
         "1024x768 @50"},
        {"by name, empty", [](VideoFormatSettings& s) { return s.SetFormatByName(""); }, eERR_VIDFMT_NAME_SIZE,
         {"SetFormatByName: Name  out of range (0). Range [1...19]\r\n", "SetFormatByName: Constructor  (-4994)\r\n"},
         "PAL (576i)"},
        {"by name, unknown", [](VideoFormatSettings& s) { return s.SetFormatByName("Nope"); }, eERR_NOT_FOUND,
         {"Name Nope not found in table\n", "VideoFormatSettings: Constructor Nope (-9993)\r\n",
          "Video Format (Nope) not found.\n", "SetFormatByName: Constructor Nope (-9993)\r\n"},
         "PAL (576i)"},
        {"by number", [](VideoFormatSettings& s) { return s.SetFormatByFormatNumber(eVidFNumber_1600x1200_59_94); },
         eERR_OK, {}, "1600x1200 @59.94"},
        {"by number, unknown",
         [](VideoFormatSettings& s) { return s.SetFormatByFormatNumber(static_cast<eVidFNumber>(5)); },
         eERR_NOT_FOUND,
         {"Format 5 not found in table\n", "VideoFormatSettings: Constructor FormatNumber 5 (-9993)\r\n",
          "Video Format (5) not found.\n", "SetFormatByFormatNumber: FormatNumber 5 (-9993)\r\n"},
         "PAL (576i)"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        eSysErrors e;
        VideoFormatSettings s("PAL (576i)", &e);
        // Each row starts from a PAL object that carries the tri-level flag.
        s.AdjustForTriLevelSync();
        LogCapture log;
        EXPECT_EQ(r.call(s), r.code);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
        EXPECT_STREQ(s.FormatGetName(), r.name);
    }
}

// For listed HD formats the H sync width is moved out of the front porch, so 528 - 44 = 484, and
// the total is kept. When the porch is shorter than the sync (30 < 40) the porch is kept but the
// flag is still set. Computer and unlisted formats are left alone with the flag clear. A second
// call must not subtract again.
TEST(VideoFormatSettings, AdjustForTriLevelSync)
{
    struct Row
    {
        const char* name;
        // -1 keeps the table porch; other values override it before adjusting.
        int porchBefore; // -1: the standard porch
        UINT16 porchAfter;
        bool adjusted;
    };
    const Row rows[] = {
        {"1920x1080i @50", -1, 484, true},    // 528 - 44
        {"1920x1080sF@23.98", -1, 594, true}, // 638 - 44
        {"1920x1080p II @50", -1, 484, true},
        {"1280x720p @60", -1, 70, true},      // 110 - 40
        {"1280x720p @60", 30, 30, true},      // too short: kept, yet marked
        {"1024x768 @50", -1, 24, false},      // computer format: untouched
        {"1920x1080p @48", -1, 638, false},   // not in the list
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        eSysErrors e;
        VideoFormatSettings s(r.name, &e);
        ASSERT_EQ(e, eERR_OK);
        if (r.porchBefore >= 0)
            s.FormatSetHorFrPorchPixels(static_cast<UINT16>(r.porchBefore));
        // Recorded to prove that the adjustment never changes the H total.
        const UINT16 total = s.FormatGetHorTotalPixels();
        EXPECT_EQ(s.AdjustForTriLevelSync(), eERR_OK);
        EXPECT_EQ(s.FormatGetHorFrPorchPixels(), r.porchAfter);
        EXPECT_EQ(s.FormatGetAdjustedForTriLevelSync(), r.adjusted);
        EXPECT_EQ(s.FormatGetHorTotalPixels(), total);
        EXPECT_EQ(s.AdjustForTriLevelSync(), eERR_OK); // a second call changes nothing
        EXPECT_EQ(s.FormatGetHorFrPorchPixels(), r.porchAfter);
    }
}

// The name is matched first, so a name hit wins even with junk rasters. After that, active width
// and height, vertical rate and scan letter are matched. A lowercase 'i' matches nothing, and no
// match gives eERR_OK with eVidFNumber_UNDEFINED.
TEST(VideoFormatSettings, InitVidFNumber)
{
    struct Row
    {
        const char* name;
        UINT16 hActive, vActive;
        float rate;
        char scan;
        eVidFNumber expected;
    };
    const Row rows[] = {
        {"1920x1080i @59.94", 1, 1, 20.0f, 'P', eVidFNumber_1920x1080i_59_94}, // by name first
        {"My 1080i", 1920, 1080, 59.94f, 'I', eVidFNumber_1920x1080i_59_94},   // then by rasters
        {"My 720p", 1280, 720, 50.0f, 'P', eVidFNumber_1280x720p_50},
        {"My 1080i", 1920, 1080, 59.94f, 'i', eVidFNumber_UNDEFINED},          // letter passed unchanged
        {"Custom", 1000, 1000, 60.0f, 'P', eVidFNumber_UNDEFINED},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        VideoFormatSettings s;
        s.FormatSetName(r.name);
        s.FormatSetHorActivePixels(r.hActive);
        s.FormatSetVertActiveLines(r.vActive);
        s.FormatSetVertFreq(r.rate);
        // The scan letter is stored as given, with no case folding.
        s.FormatSetInterlaced(static_cast<INT8>(r.scan));
        EXPECT_EQ(s.InitVidFNumber(), eERR_OK);
        EXPECT_EQ(s.FormatGetVidFNumber(), r.expected);
    }
}

// Traced from the log: 200 MHz / 67500 Hz gives 2962 whole samples per line, a ratio of 2962 /
// 2200 = 1.346364. That is above the cap 1.066667 (2048 / 1920), so the cap is used. The new
// values are truncated toward zero: total 2200 -> 2346, porch 88 -> 93, sync 44 -> 46, active 1920
// -> 2048. Pixel clock becomes 148.5 x 1.066667. Line frequency and vertical values stay as they
// were.
TEST(VideoFormatSettings, SetToMaxSampleClockWorkedExample)
{
    eSysErrors e;
    VideoFormatSettings s(MakeVidf("1080p60", 67500, 44, 1920, 88, 2200, 60.0f, 5, 1080, 4, 1125, 148.5f, 'P'), &e,
                          false);
    s.UnSetAll();
    LogCapture log;
    EXPECT_EQ(s.SetToMaxSampleClock(4000, 200000000), eERR_OK);
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (Lines{"1:1\n",
                     "HFreq = 67500, HTotal = 2200, HFP = 88, HSync = 44, HActive = 1920, PixClock = 148.500000\n",
                     "Sample rate ratio 1.346364 > max ratio 1.066667, reduce to max\n", "Oversampled/Reducesampled:\n",
                     "HFreq = 67500, HTotal = 2346, HFP = 93, HSync = 46, HActive = 2048, PixClock = 158.400009\n"}));
    EXPECT_EQ(s.FormatGetHorTotalPixels(), 2346);
    EXPECT_EQ(s.FormatGetHorActivePixels(), 2048);
    EXPECT_EQ(s.FormatGetHorFreq(), 67500u);
    EXPECT_EQ(s.FormatGetVertTotalLines(), 1125);
    // The fields are written directly, so the set flags cleared above stay clear.
    EXPECT_FALSE(s.AnythingSet()); // written directly, no flag changes
}

// A zero line frequency or total fails and leaves everything unchanged. With no active width, the
// total becomes 200 MHz / 67500 = 2962. A 2400 cap scales active by 2400 / 2200, so 1000 becomes
// 1090. Reducing to 74.25 MHz gives a total of 1100 and halves active to 960. A clock that already
// suffices leaves the values alone, so reducing never grows them.
TEST(VideoFormatSettings, SampleClockGuards)
{
    struct Row
    {
        const char* what;
        UINT32 hFreq;
        UINT16 hActive, hTotal;
        UINT32 maxTotal, maxClock;
        bool reduce; // ReduceToMaxSampleClock instead
        eSysErrors code;
        UINT16 totalAfter, activeAfter;
    };
    const Row rows[] = {
        {"line frequency 0", 0, 1920, 2200, 4000, 200000000, false, eERR_FAILED, 2200, 1920},
        {"H total 0", 67500, 1920, 0, 4000, 200000000, false, eERR_FAILED, 0, 1920},
        // No active width: no width limit, the total follows the clock.
        {"H active 0", 67500, 0, 2200, 4000, 200000000, false, eERR_OK, 2962, 0},
        // 200 MHz at 1 Hz: the quotient saturates at 16 bits instead of wrapping.
        {"huge quotient", 1, 0, 2200, 100000, 200000000, false, eERR_OK, 65534, 0},
        {"iMaxHTotal caps", 67500, 1000, 2200, 2400, 200000000, false, eERR_OK, 2400, 1090},
        {"reduce, line frequency 0", 0, 1920, 2200, 0, 100000000, true, eERR_FAILED, 2200, 1920},
        {"reduce, clock suffices", 67500, 1920, 2200, 0, 200000000, true, eERR_OK, 2200, 1920},
        {"reduce, clock too low", 67500, 1920, 2200, 0, 74250000, true, eERR_OK, 1100, 960},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        eSysErrors e;
        VideoFormatSettings s(MakeVidf("t", r.hFreq, 44, r.hActive, 88, r.hTotal, 60.0f, 5, 1080, 4, 1125, 148.5f, 'P'),
                              &e, false);
        // Holds the debug output so it does not reach the test log.
        LogCapture quiet;
        EXPECT_EQ(r.reduce ? s.ReduceToMaxSampleClock(0, r.maxClock) : s.SetToMaxSampleClock(r.maxTotal, r.maxClock),
                  r.code);
        EXPECT_EQ(s.FormatGetHorTotalPixels(), r.totalAfter);
        EXPECT_EQ(s.FormatGetHorActivePixels(), r.activeAfter);
    }
}

// CallIF brackets its calls with StartChunk and EndChunk and makes one call per set field, in a
// fixed order.
TEST(VideoFormatSettings, CallIFAndDiffAndCallIF)
{
    eSysErrors e;
    VideoFormatSettings s("1920x1080i @50", &e);

    RecordingSetIF all;
    EXPECT_EQ(s.CallIF(&all), eERR_OK);
    EXPECT_EQ(all.calls, (Lines{"StartChunk", "Name(1920x1080i @50)", "HorFreq(28125)", "HorSync(44)",
                                "HorActive(1920)", "HorFrPorch(528)", "HorTotal(2640)", "VertFreq(50)", "VertSync(10)",
                                "VertActive(1080)", "VertFrPorch(4)", "VertTotal(1125)", "HSyncPolarity(P)",
                                "VSyncPolarity(P)", "AspectRatio(1.77778)", "Interlaced(I)", "PixelClock(74.25)",
                                "Type(4)", "VidFNumber(2900)", "EndChunk"}));

    // Only set fields; the last negative result wins.
    VideoFormatSettings partial = s;
    // Fields are reported in that fixed order, not the order they were set: HorTotal, set first,
    // comes after Name. A failing call does not stop the calls after it.
    partial.UnSetAll();
    partial.FormatSetHorTotalPixels(2200);
    partial.FormatSetName("X");
    partial.FormatSetVidFNumber(eVidFNumber_CUSTOM);
    RecordingSetIF some;
    some.failing = "HorTotal";
    some.failCode = eERR_OUT_OF_RANGE;
    EXPECT_EQ(partial.CallIF(&some), eERR_OUT_OF_RANGE);
    EXPECT_EQ(some.calls, (Lines{"StartChunk", "Name(X)", "HorTotal(2200)", "VidFNumber(2)", "EndChunk"}));
    // A null interface returns eERR_NO_IMPLEMENTOR before any call is made.
    EXPECT_EQ(s.CallIF(nullptr), eERR_NO_IMPLEMENTOR);

    // DiffAndCallIF: equal values call nothing but the chunk brackets.
    VideoFormatSettings same("1920x1080i @50", &e);
    RecordingSetIF none;
    EXPECT_EQ(s.DiffAndCallIF(&none, &same), eERR_OK);
    EXPECT_EQ(none.calls, (Lines{"StartChunk", "EndChunk"}));

    VideoFormatSettings other("1920x1080i @50", &e);
    other.FormatSetName("other");
    // A rate that differs by only 0.001 still counts as changed.
    other.FormatSetVertFreq(50.001f);
    RecordingSetIF diff;
    // Only fields that differ are reported, and with this object's values, not the other's.
    EXPECT_EQ(s.DiffAndCallIF(&diff, &other), eERR_OK);
    EXPECT_EQ(diff.calls, (Lines{"StartChunk", "Name(1920x1080i @50)", "VertFreq(50)", "EndChunk"}));
    // Either pointer null gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(s.DiffAndCallIF(&diff, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(s.DiffAndCallIF(nullptr, &other), eERR_NO_IMPLEMENTOR);

    // VideoFormatStatus acts here as both source and interface. With nothing set, its calls and
    // diffs return eERR_OK.
    VideoFormatStatus status;
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.CallIF(&status), eERR_OK);
    EXPECT_EQ(status.DiffAndCallIF(&status, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.DiffAndCallIF(&status, &status), eERR_OK);
    EXPECT_FALSE(status.AnythingSet());
}
