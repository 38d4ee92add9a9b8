/*
 * Checks how colours and sources group and report their changes. A colour's caller picks the
 * raised group and whether CtrlFinishChunk reports or logs a strange caller. DVE border colours
 * report only the last values, once. Silent colours and buckets are covered too. The source tests
 * cover the three chunk-process types, the fifteen-field preview report, the bucket bound, and the
 * nine decimal fields that source buckets and the still capture source share. InitPostCheckVars
 * resets the raised groups before each check.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Color.h"
#include "frameobj/Src.h"
#include "platform/Log.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// For each caller: the groups raised by one SetY, whether the finish reports COLOR_YCBCR, and
// whether it logs the strange-caller line.
struct ColorCase
{
    eColorClassCaller caller;
    std::vector<eChunkSignalType> groups;
    bool reports;
    bool strange;
};

TEST(ColorEntity, CallerPicksGroupAndReport)
{
    // Test-pattern callers and an out-of-range caller raise the unspecified group, report nothing
    // and log. CALLER_UNKNOWN raises nothing and leaves AnythingSet false.
    const ColorCase cases[] = {
        {CALLER_UNKNOWN, {}, false, false},
        {MECARD_FME1, {CHUNK_ME_CARD}, true, false},
        {MECARD_FME1_TP, {CHUNK_UNSPECIFIED}, false, true},
        {MECARD_FME2, {CHUNK_ME_CARD}, true, false},
        {MECARD_FME2_TP, {CHUNK_UNSPECIFIED}, false, true},
        {MECARD_HME, {CHUNK_ME_CARD}, true, false},
        {MECARD_HME_TP, {CHUNK_UNSPECIFIED}, false, true},
        {DVECARD, {CHUNK_DVE_CARD}, true, false},
        {MVCARD_LAYOUT, {CHUNK_MVR_CARD}, true, false},
        {MVCARD_USER, {CHUNK_MVR_CARD}, true, false},
        {MVCARD_UMD, {CHUNK_MVR_CARD}, true, false},
        {MVCARD_BORDER, {CHUNK_MVR_CARD}, true, false},
        {MVCARD_CLOCK, {CHUNK_MVR_CARD}, true, false},
        {MVCARD_MARKER, {CHUNK_MVR_CARD}, true, false},
        {static_cast<eColorClassCaller>(14), {CHUNK_UNSPECIFIED}, false, true},
    };
    for (const ColorCase& c : cases)
    {
        // The log is captured per case, so the strange-caller check sees only this colour's
        // finish.
        LogCapture log;
        ColorSettings settings;
        ColorStatus status;
        Color color(eColorParent_WipeEdge, &settings, &status, c.caller, 0, 0, 0, true);
        RecordingObserver observer;
        color.RegisterObserver(&observer);
        InitPostCheckVars();
        EXPECT_EQ(color.SetY(0x2000), eERR_OK);
        EXPECT_EQ(RaisedGroups(), c.groups) << c.caller;
        EXPECT_EQ(color.AnythingSet(), c.caller != CALLER_UNKNOWN) << c.caller;
        color.CtrlFinishChunk();
        EXPECT_EQ(observer.Texts(COLOR_YCBCR).size(), c.reports ? 1u : 0u) << c.caller;
        EXPECT_EQ(log.All().find("Color::FinishChunk() 'Strange Caller'") != std::string::npos, c.strange) << c.caller;
        // Every caller ends the finish with no change left.
        EXPECT_FALSE(color.AnythingSet());
    }
}

TEST(ColorEntity, DveBorderReportsIdentityAndLastValuesOncePerChunk)
{
    ColorSettings settings;
    ColorStatus status;
    // Card 1, channel 0, key frame 1: the owner passes them counted from 1.
    Color color(eColorParent_Border, &settings, &status, DVECARD, 2, 1, 2, true);
    RecordingObserver observer;
    color.RegisterObserver(&observer);
    color.SetY(100);
    color.SetY(4096);
    color.SetCb(32768);
    color.SetCr(32768);
    color.SetType(eColorType_Local);
    EXPECT_TRUE(observer.Events().empty()); // nothing before the finish
    // Only the last Y, 4096, is reported, and only once; the second finish finds no change.
    color.CtrlFinishChunk();
    color.CtrlFinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{COLOR_YCBCR, "10 7 4096 32768 32768 2 1 2 -1"}}));
}

TEST(ColorEntity, SilentColourStoresButNeverReports)
{
    ColorSettings settings;
    ColorStatus status;
    // With the last argument off, the value is kept in the record without a group or a report.
    Color label(eColorParent_MV, &settings, &status, MVCARD_UMD, 3, 0, 0, false);
    RecordingObserver observer;
    label.RegisterObserver(&observer);
    InitPostCheckVars();
    label.SetY(555);
    EXPECT_EQ(settings.GetY(), 555);
    EXPECT_TRUE(RaisedGroups().empty());
    label.CtrlFinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST(ColorBucketEntity, ReportsItsNumberAndValues)
{
    ColorSettings settings;
    ColorStatus status;
    ColorBucket bucket(settings, status, 4);
    RecordingObserver observer;
    bucket.RegisterObserver(&observer);
    InitPostCheckVars();
    // The bucket type shows as the last field, and the untouched Y and Cb show as the record's
    // starting 4096 and 32768. The second CtrlEndChunk reports nothing.
    bucket.SetType(eColorType_Bucket2);
    bucket.SetCr(7);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_BUCKETS});
    bucket.CtrlEndChunk();
    bucket.CtrlEndChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{COLOR_BUCKET_YCBCR, "4 4096 32768 7 2"}}));
}

struct SrcFixture : ::testing::Test
{
    SrcSettings settings;
    SrcStatus status;
    RecordingObserver observer;
    // Each test starts with no raised groups.
    void SetUp() override { InitPostCheckVars(); }
};

TEST_F(SrcFixture, ProcessTypesAndGroups)
{
    struct Case
    {
        ePanelType type;
        eChunkProcessType process;
        std::vector<eChunkSignalType> groups;
        size_t reports;
    };
    // The groups follow SignalChange: DVE adds the unspecified post check and MVR raises only its
    // card's group. Only FINISH_CHUNK reports.
    const Case cases[] = {
        {MIXER_PANEL, eCHUNK_PROCESS_EXTERNAL, {CHUNK_UNSPECIFIED}, 0},
        {MIXER_PANEL, eCHUNK_PROCESS_FINISH_CHUNK, {CHUNK_UNSPECIFIED}, 1},
        {DVE_PANEL, eCHUNK_PROCESS_FINISH_CHUNK, {CHUNK_DVE_CARD, CHUNK_UNSPECIFIED}, 1},
        {MVR_PANEL, eCHUNK_PROCESS_EXTERNAL, {CHUNK_MVR_CARD}, 0},
        {MVR_PANEL, eCHUNK_PROCESS_IMMEDIATE, {CHUNK_MVR_CARD}, 0},
    };
    for (const Case& c : cases)
    {
        InitPostCheckVars();
        observer.Clear();
        // All cases share one settings record; a new Src is built and registered for each case.
        Src src(c.type, eAlphaSrc, 1, 0, 0, &settings, &status, c.process, false);
        src.RegisterObserver(&observer);
        EXPECT_EQ(src.SetXPTInput(static_cast<XPTInput>(5)), eERR_OK);
        EXPECT_EQ(RaisedGroups(), c.groups) << c.type << " " << c.process;
        EXPECT_TRUE(src.AnythingSet());
        EXPECT_EQ(src.FinishChunk(), 0);
        EXPECT_EQ(observer.Texts(SOURCE_ALL).size(), c.reports) << c.type << " " << c.process;
        // Immediate processing keeps the change flag, so the flag is not checked for it.
        if (c.process != eCHUNK_PROCESS_IMMEDIATE)
        {
            EXPECT_FALSE(src.AnythingSet());
        }
    }
}

TEST_F(SrcFixture, UniversalOutputPreviewReportsAllFifteenFields)
{
    Src src(UOC_PANEL, eSrcTag, 1, 0, 0, &settings, &status, eCHUNK_PROCESS_FINISH_CHUNK, true);
    src.RegisterObserver(&observer);
    src.SetSrcType(SrcType_Bucket);
    src.SetSrcBucket(12);
    src.SetSrcBucket(13);
    src.SetLocked(true);
    src.FinishChunk();
    // The unset fields come from the record; "0 13 1 1" is option number 2, the last bucket 13,
    // locked, and preview.
    const std::string expected = "11 1 0 31 3 " + std::to_string(settings.GetXPTInput()) + " " +
                                 std::to_string(settings.GetMatteY()) + " " + std::to_string(settings.GetMatteCb()) +
                                 " " + std::to_string(settings.GetMatteCr()) + " " +
                                 std::to_string(settings.GetTestPattern()) + " " +
                                 std::to_string(settings.GetMatteSrc()) + " 0 13 1 1";
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{SOURCE_ALL, expected}}));
}

TEST_F(SrcFixture, BucketNumberPastTheLastIsStoredAsZero)
{
    StillCaptureSrc src(settings, status);
    // Starting from 9 shows that 80 becomes 0 rather than keeping the old value; 74 is kept.
    settings.SetSrcBucket(9);
    EXPECT_EQ(src.SetSrcBucket(80), eERR_OK);
    EXPECT_EQ(settings.GetSrcBucket(), 0);
    EXPECT_EQ(src.SetSrcBucket(74), eERR_OK);
    // SetSrcBucket returns eERR_OK even when it replaces the value.
    EXPECT_EQ(settings.GetSrcBucket(), 74);
    // A still capture source raises the stills group.
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_STILLS});
    src.RegisterObserver(&observer);
    src.FinishChunk();
    ASSERT_EQ(observer.Texts(SOURCE_STILL_CAPTURE).size(), 1u);
    const std::string text = observer.Texts(SOURCE_STILL_CAPTURE)[0];
    // Eight spaces mean nine fields, with bucket 74 followed by unlocked 0.
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 8);
    EXPECT_NE(text.find(" 74 0"), std::string::npos) << text;
}

// The nine fields of a bucket's and of the still capture source's text,
// each in decimal as "%d" writes it, the widest values and a negative one
// included.
TEST_F(SrcFixture, NineFieldsAreEachValueInDecimal)
{
    struct Row
    {
        int type, input, y, cb, cr, pattern, matte, bucket;
        bool locked;
        const char* fields;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, -1, 0, false, "0 0 0 0 0 0 -1 0 0"},
        {3, 71, 65535, 65534, 1, 2, 3, 255, true, "3 71 65535 65534 1 2 3 255 1"},
        {1, 9, 4096, 32768, 512, 1, 0, 74, false, "1 9 4096 32768 512 1 0 74 0"},
    };
    for (const Row& r : rows)
    {
        // The record is filled directly, bypassing SetSrcBucket's bound, so bucket 255 reaches the
        // text.
        settings.SetSrcType(static_cast<SrcType>(r.type));
        settings.SetXPTInput(static_cast<XPTInput>(r.input));
        settings.SetMatteCb(static_cast<UINT16>(r.cb));
        settings.SetMatteCr(static_cast<UINT16>(r.cr));
        settings.SetTestPattern(static_cast<eTestPattern>(r.pattern));
        settings.SetMatteSrc(static_cast<MatteColorSrc>(r.matte));
        settings.SetSrcBucket(static_cast<UINT8>(r.bucket));
        settings.SetLocked(r.locked);

        observer.Clear();
        SrcBucket bucket(settings, status, 5);
        bucket.RegisterObserver(&observer);
        // Y goes through the entity so that there is a change to report.
        bucket.SetMatteY(static_cast<UINT16>(r.y));
        bucket.CtrlEndChunk();
        // The bucket's text is its number 5 followed by the same nine fields the capture source
        // sends.
        EXPECT_EQ(observer.Texts(SOURCE_BUCKET_ALL), std::vector<std::string>{std::string("5 ") + r.fields});
        // The observer is detached before the entity goes out of scope at the end of the
        // iteration.
        bucket.UnregisterObserver(&observer);

        observer.Clear();
        StillCaptureSrc capture(settings, status);
        capture.RegisterObserver(&observer);
        capture.SetMatteY(static_cast<UINT16>(r.y));
        capture.FinishChunk();
        // The capture source reports the nine fields alone, with no number in front.
        EXPECT_EQ(observer.Texts(SOURCE_STILL_CAPTURE), std::vector<std::string>{r.fields});
        capture.UnregisterObserver(&observer);
    }
}

TEST_F(SrcFixture, SourceBucketReportsItsNumberFirst)
{
    SrcBucket bucket(settings, status, 5);
    bucket.RegisterObserver(&observer);
    bucket.SetMatteY(300);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_BUCKETS});
    bucket.CtrlEndChunk();
    bucket.CtrlEndChunk();
    ASSERT_EQ(observer.Texts(SOURCE_BUCKET_ALL).size(), 1u);
    const std::string text = observer.Texts(SOURCE_BUCKET_ALL)[0];
    // Nine spaces mean the number followed by nine fields, with Y 300 among them.
    EXPECT_EQ(text.rfind("5 ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 9);
    EXPECT_NE(text.find(" 300 "), std::string::npos) << text;
}
} // namespace
