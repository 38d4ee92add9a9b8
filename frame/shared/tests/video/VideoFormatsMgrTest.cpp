/*
 * Checks VideoFormatsMgr and its standard table: the set of format numbers and the names other
 * code relies on, and look-ups by number, by name and by H/V/rate. It also covers the format-name
 * lists and their buffer limits, the BestGuess family that matches measured timing to a format,
 * and the NTSC/PAL and SMPTE predicates on settings. Most tests use the shared instance from
 * GetVideoFormatMgr. Failed look-ups are expected to log one line each and leave the target
 * settings empty.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "platform/Log.h"
#include "platform/VideoFormatsStd.h"
#include "video/VideoFormatSettings.h"
#include "video/VideoFormatsMgr.h"

using Lines = std::vector<std::string>;

// Every member of eVidFNumber above eVidFNumber_CUSTOM has its table entry,
// and the table holds nothing else.
TEST(VideoFormatsMgr, EveryFormatNumberHasItsEntry)
{
    // The 177 numbers the table must hold. Comparing as sets checks membership only, not the order
    // of the entries.
    const std::set<INT32> numbers = {
        100,  101,  102,  103,  200,  201,  300,  301,  302,  303,  304,  305,  400,  500,  501,  600,  601,  602,
        603,  604,  605,  606,  700,  701,  702,  703,  704,  705,  706,  707,  708,  709,  800,  900,  1000, 1001,
        1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1100, 1101, 1200, 1201, 1202, 1203, 1204, 1205, 1300, 1301,
        1302, 1303, 1400, 1401, 1402, 1403, 1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1600, 1700, 1701,
        1702, 1703, 1704, 1800, 1801, 1802, 1803, 1804, 1900, 1901, 1920, 1921, 1922, 2000, 2001, 2002, 2003, 2004,
        2005, 2006, 2100, 2101, 2102, 2200, 2201, 2300, 2301, 2302, 2303, 2304, 2305, 2400, 2401, 2500, 2600, 2700,
        2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709, 2710, 2711, 2800, 2801, 2802, 2803, 2804, 2900, 2901,
        2902, 3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3100, 3200, 3300, 3400, 3401, 3402, 3403, 3404, 3405,
        3406, 3407, 3408, 3409, 3410, 3411, 3412, 3413, 3414, 3415, 3416, 3417, 3418, 3419, 3420, 3421, 3422, 3500,
        3600, 3700, 3950, 3951, 4000, 4090, 4091, 4100, 4300, 4400, 4500, 4600, 4700, 5000, 5001,
    };
    ASSERT_EQ(numbers.size(), 177u); // the 180 members less INVALID, UNDEFINED and CUSTOM
    std::set<INT32> inTable;
    // Collects iFormatNumber from every entry, by index from 0 to GetTableSize() - 1.
    for (INT32 i = 0; i < VideoFormatsStd::GetTableSize(); ++i)
        inTable.insert(VideoFormatsStd::GetEntry(i)->iFormatNumber);
    EXPECT_EQ(inTable, numbers);

    // Spot checks that the enumerators carry these values.
    static_assert(eVidFNumber_875p == 800 && eVidFNumber_1366x800_50 == 1920 && eVidFNumber_2560x1440p_50 == 3950 &&
                  eVidFNumber_2560x1600p_59_94 == 4091 && eVidFNumber_LED_1024x768_60 == 4700 &&
                  eVidFNumber_720x575p_WS == 5001 && eVidFNumber_2048x1080p_II_48 == 3422);
}

// The format names quoted across the system, spelled exactly.
TEST(VideoFormatsMgr, NamesUsedAcrossTheSystem)
{
    // Each name must be known to the table and map back to its number. Spacing around '@' must
    // match exactly: "1920x1080sF@25" has no space, while "1920x1080i @50" has one.
    const std::pair<const char*, eVidFNumber> names[] = {
        {"NTSC (480i)", eVidFNumber_NTSC_480i},
        {"PAL (576i)", eVidFNumber_PAL_576i},
        {"720x480p", eVidFNumber_720x480p},
        {"720x575p", eVidFNumber_720x575p},
        {"1024x768 @50", eVidFNumber_1024x768_50},
        {"1024x768 @59.94", eVidFNumber_1024x768_59_94},
        {"1600x1200 @59.94", eVidFNumber_1600x1200_59_94},
        {"1280x720p @23.98", eVidFNumber_1280x720p_23_98},
        {"1280x720p @24", eVidFNumber_1280x720p_24},
        {"1280x720p @25", eVidFNumber_1280x720p_25},
        {"1280x720p @29.97", eVidFNumber_1280x720p_29_97},
        {"1280x720p @30", eVidFNumber_1280x720p_30},
        {"1280x720p @48", eVidFNumber_1280x720p_48},
        {"1280x720p @50", eVidFNumber_1280x720p_50},
        {"1280x720p @59.94", eVidFNumber_1280x720p_59_94},
        {"1280x720p @60", eVidFNumber_1280x720p_60},
        {"1920x1080p @23.98", eVidFNumber_1920x1080p_23_98},
        {"1920x1080p @24", eVidFNumber_1920x1080p_24},
        {"1920x1080p @25", eVidFNumber_1920x1080p_25},
        {"1920x1080p @29.97", eVidFNumber_1920x1080p_29_97},
        {"1920x1080p @30", eVidFNumber_1920x1080p_30},
        {"1920x1080p @50", eVidFNumber_1920x1080p_50},
        {"1920x1080p II @50", eVidFNumber_1920x1080p_II_50},
        {"1920x1080p @59.94", eVidFNumber_1920x1080p_59_94},
        {"1920x1080p @60", eVidFNumber_1920x1080p_60},
        {"1920x1080sF@23.98", eVidFNumber_1920x1080sF_23_98},
        {"1920x1080sF@24", eVidFNumber_1920x1080sF_24},
        {"1920x1080sF@25", eVidFNumber_1920x1080sF_25},
        {"1920x1080sF@29.97", eVidFNumber_1920x1080sF_29_97},
        {"1920x1080sF@30", eVidFNumber_1920x1080sF_30},
        {"1920x1080i @50", eVidFNumber_1920x1080i_50},
        {"1920x1080i @59.94", eVidFNumber_1920x1080i_59_94},
        {"1920x1080i @60", eVidFNumber_1920x1080i_60},
        {"NTSC Anamorphic", eVidFNumber_NTSC_480i_WS},
        {"PAL Anamorphic", eVidFNumber_PAL_576i_WS},
        {"VeltoLink @50", eVidFNumber_1920x1200p_50},
        {"VeltoLink @59.94", eVidFNumber_1920x1200p_59_94},
        {"SMPTE 2K @50", eVidFNumber_2048x1080p_50},
        {"SMPTE 2K @59.94", eVidFNumber_2048x1080p_59_94},
    };
    VideoFormatsMgr* mgr = GetVideoFormatMgr();
    for (const auto& [name, number] : names)
    {
        EXPECT_TRUE(mgr->IsNameInStdFormatTable(name)) << name;
        EXPECT_EQ(mgr->GetVidFNumberWithName(name), number) << name;
    }
}

TEST(VideoFormatsMgr, LookUpsAndMessages)
{
    VideoFormatsMgr* mgr = GetVideoFormatMgr();
    // Repeated calls return the same pointer, and it is also the one held in
    // VideoFormatsMgr::pInstance.
    EXPECT_EQ(GetVideoFormatMgr(), mgr);
    EXPECT_EQ(VideoFormatsMgr::pInstance, mgr);

    eSysErrors code = eERR_FAILED;
    // A separate manager can still be constructed and reports success through its out-parameter.
    VideoFormatsMgr own(&code);
    EXPECT_EQ(code, eERR_OK);

    LogCapture log;
    VideoFormatSettings vfs;
    vfs.UnSetAll();
    // Three failed look-ups: the custom number, an unknown name, and a null name, which logs as an
    // empty name. Each logs one line and leaves vfs empty.
    EXPECT_EQ(mgr->GetVideoDataByFormatNumber(eVidFNumber_CUSTOM, &vfs), eERR_NOT_FOUND);
    EXPECT_EQ(mgr->GetVideoDataByName("1920x1080i @61", &vfs), eERR_NOT_FOUND);
    EXPECT_EQ(mgr->GetVideoDataByName(nullptr, &vfs), eERR_NOT_FOUND);
    EXPECT_EQ(log.Texts(LogChannel::Error), (Lines{"Format 2 not found in table\n",
                                                   "Name 1920x1080i @61 not found in table\n",
                                                   "Name  not found in table\n"}));
    EXPECT_TRUE(vfs.IsEmpty());
    EXPECT_FALSE(vfs.AnythingSet());
    // A null target is refused even for a known name.
    EXPECT_EQ(mgr->GetVideoDataByName("1024x768 @59.94", nullptr), eERR_POINTER_INVALID);

    // A successful look-up fills the fields and also sets the is-set flags checked below.
    EXPECT_EQ(mgr->GetVideoDataByFormatNumber(eVidFNumber_1024x768_59_94, &vfs), eERR_OK);
    EXPECT_STREQ(vfs.FormatGetName(), "1024x768 @59.94");
    EXPECT_EQ(vfs.FormatGetType(), FORMAT_COMPUTER);
    EXPECT_EQ(vfs.FormatGetHorTotalPixels(), 1344);
    EXPECT_TRUE(vfs.bNameIsSet && vfs.bFormatNumberIsSet && vfs.bTypeIsSet && vfs.bPixelClkIsSet);

    INT32 size = 0;
    EXPECT_EQ(mgr->GetStandardFormatsSize(&size), eERR_OK);
    // 177 is the size the first test requires of the table.
    EXPECT_EQ(size, 177);
    EXPECT_TRUE(mgr->IsValidNativeFormat("1920x1080i @59.94"));
    EXPECT_FALSE(mgr->IsValidNativeFormat("1024x768 @59.94"));

    EXPECT_EQ(mgr->GetVidFNumberWithName("not a format"), eVidFNumber_UNDEFINED);
    // Matching by H, V and rate compares the scan character as given, so lowercase 'i' finds
    // nothing here, while MatchToFormatWithH_V_FRate accepts it.
    EXPECT_EQ(mgr->GetVidFNumberWithH_V_FRate(1920, 1080, 59.94f, 'I'), eVidFNumber_1920x1080i_59_94);
    EXPECT_EQ(mgr->GetVidFNumberWithH_V_FRate(1920, 1080, 59.94f, 'i'), eVidFNumber_UNDEFINED);
    std::string name = "untouched";
    EXPECT_EQ(mgr->MatchToFormatWithH_V_FRate(1920, 1080, 59.94f, 'i', &name), eERR_OK); // upper-cased
    EXPECT_EQ(name, "1920x1080i @59.94");
    name = "untouched";
    // With no match, the output name keeps whatever it held.
    EXPECT_EQ(mgr->MatchToFormatWithH_V_FRate(1000, 1000, 60.0f, 'P', &name), eERR_NOT_FOUND);
    EXPECT_EQ(name, "untouched");
    // A name that differs from "1280x720p @60" only in case and spacing still matches; a bare
    // resolution does not.
    EXPECT_EQ(mgr->MatchToFormatWithName("1280x720P@60"), eERR_OK);
    EXPECT_EQ(mgr->MatchToFormatWithName("1280x720"), eERR_NOT_FOUND);

    // Name lists: the string form, and sized buffers.
    std::string list;
    EXPECT_EQ(mgr->GetStdFormatsList(&list), eERR_OK);
    // The list is comma-separated and must start with these three names.
    EXPECT_EQ(list.rfind("NTSC (480i),PAL (576i),NTSC Anamorphic,", 0), 0u);
    std::string edid;
    EXPECT_EQ(mgr->GetEDIDFormatsList(&edid), eERR_OK);
    EXPECT_NE(edid.find(",1600x1200 @59.94,"), std::string::npos);
    // room holds the list plus one terminator byte. tight has no room for the terminator, so the
    // complete list overflows it, is left as an empty string and logs one line.
    std::vector<char> room(list.size() + 1);
    EXPECT_EQ(mgr->GetStdFormatsList(room.data(), room.size()), eERR_OK);
    EXPECT_EQ(std::string(room.data()), list);
    log.Clear();
    std::vector<char> tight(list.size());
    EXPECT_EQ(mgr->GetCompleteFormatsList(tight.data(), tight.size()), eERR_BUFFER_OVERFLOW);
    EXPECT_EQ(tight[0], '\0');
    EXPECT_EQ(log.Texts(LogChannel::Error), Lines{"Get Std Format list.\r\n"});
    // room is also large enough for the complete list.
    EXPECT_EQ(mgr->GetCompleteFormatsList(room.data(), room.size()), eERR_OK);
    // The cast selects the std::string* overload; a null pointer is refused.
    EXPECT_EQ(mgr->GetStdFormatsList(static_cast<std::string*>(nullptr)), eERR_POINTER_INVALID);
}

TEST(VideoFormatsMgr, BestGuess)
{
    VideoFormatsMgr* mgr = GetVideoFormatMgr();
    struct Row
    {
        const char* what;
        eConnectorType conn;
        UINT16 hTotal, vTotal;
        UINT32 hFreq;
        char scan;
        UINT16 hActive, vActive;
        eSysErrors answer;
        const char* name; // of VFS afterwards
    };
    // Exact: totals 2200 x 1125 at 33716 Hz with active 1920x1080 match 59.94 fully. 33900 Hz,
    // with zero for H total and both actives, is accepted within tolerance as 60. Unknown leaves
    // the name "Empty", which is what vfs holds when nothing was filled in.
    const Row rows[] = {
        {"exact", eCONN_SDI, 2200, 1125, 33716, 'I', 1920, 1080, eERR_VIDSIG_NEW_FORMAT_MATCH, "1920x1080i @59.94"},
        {"within tolerance", eCONN_SDI, 0, 1125, 33900, 'I', 0, 0, eERR_VIDSIG_NEW_FORMAT_BEST_GUESS,
         "1920x1080i @60"},
        // Beyond the tolerance but near by delta: filled by name.
        {"by delta", eCONN_DVI, 0, 800, 47500, 'P', 0, 0, eERR_VIDSIG_NEW_FORMAT_BEST_GUESS, "1280x768 @59.94"},
        {"unknown", eCONN_HD15, 0, 3000, 10000, 'P', 0, 0, eERR_VIDSIG_UNKNOWN, "Empty"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        VideoFormatSettings vfs;
        EXPECT_EQ(mgr->BestGuess(r.conn, r.hTotal, r.vTotal, r.hFreq, r.scan, vfs, r.hActive, r.vActive), r.answer);
        EXPECT_STREQ(vfs.FormatGetName(), r.name);
    }

    std::string name;
    // The delta search accepts lowercase 'i'; here it returns 1 and fills the name.
    EXPECT_EQ(mgr->BestGuessToFormatDelta(eCONN_SDI, 0, 1130, 33200, 'i', &name), 1);
    EXPECT_EQ(name, "1920x1080i @59.94");
    bool exact = true;
    VideoFormatSettings vfs;
    // 806 lines at 48363 Hz on SDI is outside the tolerance: the result is eERR_NOT_FOUND, exact
    // is cleared and vfs stays empty.
    EXPECT_EQ(mgr->BestGuessToFormatTolerance(eCONN_SDI, 0, 806, 48363, 'P', &vfs, &exact, 0, 0), eERR_NOT_FOUND);
    EXPECT_FALSE(exact);
    EXPECT_TRUE(vfs.IsEmpty());
}

TEST(VideoFormatsMgr, FormatPredicatesOfSettings)
{
    struct Row
    {
        const char* name;
        bool ntscOrPal, smpte;
    };
    // NTSC/PAL is true only for the SD interlaced formats, anamorphic ones included. SMPTE is also
    // true for the SD progressive, HD and SMPTE 2K formats, but not for computer, LED or VeltoLink
    // formats.
    const Row rows[] = {
        {"NTSC (480i)", true, true},     {"PAL Anamorphic", true, true},    {"720x575p", false, true},
        {"1920x1080sF@25", false, true}, {"1280x720p @60", false, true},   {"1024x768 @59.94", false, false},
        {"LED 800x600 @50", false, false}, {"VeltoLink @50", false, false}, {"SMPTE 2K @50", false, true},
    };
    for (const Row& r : rows)
    {
        eSysErrors e;
        VideoFormatSettings vfs(r.name, &e);
        ASSERT_EQ(e, eERR_OK) << r.name;
        EXPECT_EQ(Format_is_NTSC_or_PAL(vfs), r.ntscOrPal) << r.name;
        EXPECT_EQ(FormatIsSMPTE(vfs), r.smpte) << r.name;
    }
    // Default-constructed settings satisfy neither predicate.
    VideoFormatSettings empty;
    EXPECT_FALSE(FormatIsSMPTE(empty));
    EXPECT_FALSE(Format_is_NTSC_or_PAL(empty));
}
