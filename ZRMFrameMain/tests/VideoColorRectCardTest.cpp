/*
 * Tests how the colour, crop, rectangle, card and buckets entities report their changes.
 * VideoColor reports each accepted setter at once, prefixed with identity fields taken from its
 * owner; Crop and Card collect writes within a chunk and report once at the finish with the final
 * values. Rect raises a chunk group chosen by its selection and broadcast flag. Buckets send
 * out-of-range indexes to bucket 0 and, at EndChunk, report the marked buckets in bucket order,
 * colours before sources.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Buckets.h"
#include "frameobj/Card.h"
#include "frameobj/Rect.h"
#include "frameobj/VideoColor.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
TEST(VideoColorEntity, IdentityPerOwner)
{
    struct Case
    {
        INT32 card;
        eInputTypeParent sel;
        UINT8 num;
        UINT8 opt;
        std::string expected;
    };
    // In the UIC input row, card 2 and number 1 come out one higher, as 3 and 2, followed by
    // option 2 and the value 110; the leading field differs by selection.
    const Case cases[] = {
        {5, eInputTypeParent_DSK_Input, 9, 1, "2 8 2 1 110"}, // card and number given are ignored
        {1, eInputTypeParent_DVE, 0, 2, "13 10 1 2 110"},
        {0, eInputTypeParent_UOC, 1, 1, "15 11 2 1 110"},
        {2, eInputTypeParent_UIC_Input, 1, 2, "1 3 2 2 110"},
    };
    for (const Case& c : cases)
    {
        VideoColorSettings settings;
        // The fifth argument is true here; with false, as in the saved test below, setters store
        // without reporting.
        VideoColor color(c.card, c.sel, c.num, c.opt, true, &settings);
        RecordingObserver observer;
        color.RegisterObserver(&observer);
        InitPostCheckVars();
        EXPECT_EQ(color.SetBrightness(110), eERR_OK);
        EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{VID_INPUT_BRIGHTNESS, c.expected}})) << c.sel;
        // Colour changes are delivered synchronously, so no group is left to finish.
        EXPECT_TRUE(RaisedGroups().empty()); // nothing deferred
    }
}

TEST(VideoColorEntity, EveryValueItsEventGammaAsFloatRefusedSilent)
{
    VideoColorSettings settings;
    VideoColor color(2, eInputTypeParent_UIC_Input, 1, 2, true, &settings);
    RecordingObserver observer;
    color.RegisterObserver(&observer);
    color.SetSaturation(90);
    color.SetHue(-3);
    // Taking the limit from the settings keeps the value in range whatever that limit is.
    const INT16 blue = settings.GetMaxContrastRGB();
    color.SetContrastBlue(blue);
    color.SetColorInvert(Mode_On);
    color.SetGamma(1.0f);
    // Every event repeats the same identity prefix; invert Mode_On is written as 1 and gamma with
    // six decimals.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{VID_INPUT_SATURATION, "1 3 2 2 90"},
                                                       {VID_INPUT_HUE, "1 3 2 2 -3"},
                                                       {VID_INPUT_BLUE_CONTRAST, "1 3 2 2 " + std::to_string(blue)},
                                                       {VID_INPUT_INVERT, "1 3 2 2 1"},
                                                       {VID_INPUT_GAMMA, "1 3 2 2 1.000000"}}));
    observer.Clear();
    const INT16 before = settings.GetBrightness();
    // One past the maximum brightness, and a gamma of 1000, are refused with eERR_OUT_OF_RANGE;
    // the stored brightness is unchanged and nothing is reported.
    EXPECT_EQ(color.SetBrightness(static_cast<INT16>(settings.GetMaxBrightness() + 1)), eERR_OUT_OF_RANGE);
    EXPECT_EQ(color.SetGamma(1000.0f), eERR_OUT_OF_RANGE);
    EXPECT_EQ(settings.GetBrightness(), before);
    EXPECT_TRUE(observer.Events().empty());
}

TEST(VideoColorEntity, SavedCopyAndMissingSettings)
{
    VideoColorSettings settings;
    // With the fifth argument false the hue is stored silently; with no settings at all the setter
    // returns eERR_POINTER_INVALID, and neither object reports.
    VideoColor saved(0, eInputTypeParent_NIC_Input, 0, 1, false, &settings);
    VideoColor none(0, eInputTypeParent_PGM, 0, 1, true, nullptr);
    RecordingObserver observer;
    saved.RegisterObserver(&observer);
    none.RegisterObserver(&observer);
    EXPECT_EQ(saved.SetHue(5), eERR_OK);
    EXPECT_EQ(settings.GetHue(), 5);
    EXPECT_EQ(none.SetHue(5), eERR_POINTER_INVALID);
    EXPECT_TRUE(observer.Events().empty());
}

struct CropFixture : ::testing::Test
{
    CropSettings settings;
    RecordingObserver observer;
};

TEST_F(CropFixture, ReportsFourValuesOncePerChunkThatWroteThem)
{
    Crop crop(1, CropSel_NIC_Input, 2, eCONN_SDI, &settings, true);
    crop.RegisterObserver(&observer);
    // These writes go straight to the settings, bypassing the entity, so they raise nothing; their
    // values still appear as the last three fields of the later report.
    settings.m_RectSettings.SetVPos(20);
    settings.m_RectSettings.SetHSize(1920);
    settings.m_RectSettings.SetVSize(1080);

    InitPostCheckVars();
    crop.StartChunk();
    // A chunk that had no writes finishes with no event.
    crop.FinishChunk(); // nothing written
    EXPECT_TRUE(observer.Events().empty());

    crop.StartChunk();
    // Two writes in one chunk; only the final 7 is reported, followed by the preset 20, 1920 and
    // 1080.
    crop.GetRectSetIF()->SetHPos(5);
    crop.GetRectSetIF()->SetHPos(7);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_UNSPECIFIED});
    crop.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FRAME_INPUT_NIC_RECT, "0 2 3 1 7 20 1920 1080"}}));
}

TEST_F(CropFixture, SavedCropSilentButItsRectangleStillMarks)
{
    // A crop built with false still has its rectangle raise CHUNK_UNSPECIFIED, but the finish
    // reports nothing.
    Crop saved(0, CropSel_NIC_Input, 0, eCONN_SDI, &settings, false);
    saved.RegisterObserver(&observer);
    InitPostCheckVars();
    saved.StartChunk();
    saved.GetRectSetIF()->SetVSize(100);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_UNSPECIFIED});
    saved.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST(RectEntity, GroupBySelection)
{
    RectSettings settings;
    struct Case
    {
        RectSel sel;
        bool broadcast;
        std::vector<eChunkSignalType> groups;
    };
    // An IWIN selection raises CHUNK_UNSPECIFIED, RectSet_None raises CHUNK_DVE_CARD when
    // broadcasting, and it raises no group when not broadcasting.
    const Case cases[] = {
        {RectSel_IWIN, true, {CHUNK_UNSPECIFIED}},
        {RectSet_None, true, {CHUNK_DVE_CARD}},
        {RectSet_None, false, {}},
    };
    for (const Case& c : cases)
    {
        // All cases share one settings object, so the check that nothing is set after StartChunk
        // relies on StartChunk clearing the marks the previous case left; Init replaces the
        // constructor's RectSel_Shadow.
        Rect rect(0, RectSel_Shadow, 0, eCONN_SDI, &settings, c.broadcast);
        rect.Init(c.sel);
        InitPostCheckVars();
        rect.StartChunk();
        EXPECT_FALSE(settings.AnythingSet());
        EXPECT_EQ(rect.SetVPos(-4), eERR_OK);
        EXPECT_EQ(RaisedGroups(), c.groups) << c.sel;
        EXPECT_TRUE(settings.AnythingSet());
    }
}

struct CardFixture : ::testing::Test
{
    CardSettings settings;
    CardStatus status;
    Card card{1, ME_CARD_STATE, settings, status};
    RecordingObserver observer;
    void SetUp() override
    {
        card.RegisterObserver(&observer);
        // No chunk is started here, yet card writes still raise a group and wait for FinishChunk.
        InitPostCheckVars();
    }
};

TEST_F(CardFixture, OneEventPerChunkWithTheFinalValues)
{
    // Four state writes, including two to the card state, yield one event whose text is built from
    // the last values.
    card.SetCardState(Card_Loading);
    card.SetRearCardState(RearCard_Ready);
    card.SetCardState(Card_Ready);
    card.SetCodeState(Code_Match);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_UNSPECIFIED});
    EXPECT_TRUE(observer.Events().empty());
    card.FinishChunk();
    // A second finish with nothing new written adds no event.
    card.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{ME_CARD_STATE, "1 2 1 0"}}));

    observer.Clear();
    // Rewriting the value the card already holds still marks a change.
    card.SetCardState(Card_Ready); // the same value still reports
    card.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{ME_CARD_STATE, "1 2 1 0"}}));
}

TEST_F(CardFixture, HardwareBytesAloneAreSilent)
{
    // Hardware identifiers land in the status and raise neither a group nor an event.
    EXPECT_EQ(card.SetHWCardID(7), eERR_OK);
    card.SetHWCardFab(1);
    card.SetHWCardAssembly(2);
    card.SetHWRearCardID(3);
    EXPECT_EQ(status.GetHWCardID(), 7);
    EXPECT_EQ(status.GetHWRearCardID(), 3);
    EXPECT_TRUE(RaisedGroups().empty());
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST(BucketsEntity, IndexClampedAndReportsInBucketOrderColoursFirst)
{
    BucketsSettings settings;
    BucketsStatus status;
    Buckets buckets(settings, status);
    ColorBucketsSetIF* colors = buckets.GetColorBucketsSetIF();
    SrcBucketsSetIF* sources = buckets.GetSrcBucketsSetIF();
    // Colour indexes past 10 and source indexes past 74 fall back to bucket 0, through the command
    // interface as well.
    EXPECT_EQ(colors->GetColorSetIF(11), colors->GetColorSetIF(0));
    EXPECT_EQ(colors->GetColorSetIF(255), colors->GetColorSetIF(0));
    EXPECT_NE(colors->GetColorSetIF(10), colors->GetColorSetIF(0));
    EXPECT_EQ(sources->GetSrcSetIF(75), sources->GetSrcSetIF(0));
    EXPECT_NE(sources->GetSrcSetIF(74), sources->GetSrcSetIF(0));
    EXPECT_EQ(buckets.GetColorBucketsCmdIF()->GetColorCmdIF(20), buckets.GetColorBuckets().GetColorCmdIF(0));

    RecordingObserver observer;
    // Only colour buckets 7 and 2 and source bucket 0 are observed.
    buckets.GetColorBuckets().Bucket(7).RegisterObserver(&observer);
    buckets.GetColorBuckets().Bucket(2).RegisterObserver(&observer);
    buckets.GetSrcBuckets().Bucket(0).RegisterObserver(&observer);
    InitPostCheckVars();
    buckets.StartChunk();
    // The writes go source, colour 7, colour 2, but the reports come out as colour 2, colour 7 and
    // then source, following bucket order rather than write order.
    sources->GetSrcSetIF(0)->SetMatteY(1);
    colors->GetColorSetIF(7)->SetY(70);
    colors->GetColorSetIF(2)->SetY(20);
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_BUCKETS});
    // Buckets close with EndChunk, which delivers the marked buckets' events.
    buckets.EndChunk();
    ASSERT_EQ(observer.Events().size(), 3u);
    EXPECT_EQ(observer.Events()[0].event, COLOR_BUCKET_YCBCR);
    // rfind with position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(observer.Events()[0].text.rfind("2 20 ", 0), 0u);
    EXPECT_EQ(observer.Events()[1].text.rfind("7 70 ", 0), 0u);
    EXPECT_EQ(observer.Events()[2].event, SOURCE_BUCKET_ALL);
    EXPECT_EQ(observer.Events()[2].text.rfind("0 ", 0), 0u);
}
} // namespace
