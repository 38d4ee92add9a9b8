/*
 * Checks that a UOChannel stores each scaler and sync value and reports it at once with its
 * channel identity. It also checks that last-button changes are held until FinishChunk and ordered
 * after the sources and window. Children such as the format, aux mixer and raster box carry the
 * channel's identity in their own events. UOCard tests cover the per-channel HasVxp report, null
 * channel getters outside 0 and 1, and an XML document reaching channel 1 through UOCardHandler.
 * They also cover card state reported before channel events at FinishChunk, and a card built
 * without records.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/UOCard.h"
#include "platform/Log.h"
#include "video/VideoFormatHandler.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
class UOChannelTest : public ::testing::Test
{
protected:
    UOChannelSettings settings;
    UOChannelStatus status;
    // The arguments 1 and 0 appear as the leading "1 0" of each event text below.
    UOChannel channel{1, settings, status, 0};
    RecordingObserver observer;
};

TEST_F(UOChannelTest, ScalerAndSyncValuesReportAtOnceWithCardAndChannelFromZero)
{
    channel.RegisterObserver(&observer);
    // Each case pairs a setter with the getter that reads the same field back and the single event
    // it must report.
    struct Case
    {
        std::function<eSysErrors(UOChannelSetIF&)> set;
        std::function<int(UOChannelSettings&)> stored;
        Recorded expected;
    };
    const std::vector<Case> cases = {
        {[](auto& c) { return c.SetSharpness(-5); }, [](auto& s) { return s.GetSharpness(); },
         {UOC_SHARPNESS, "1 0 -5"}},
        {[](auto& c) { return c.SetMotionThreshold(40); }, [](auto& s) { return s.GetMotionThreshold(); },
         {UOC_MOTION_THRESHOLD, "1 0 40"}},
        {[](auto& c) { return c.SetDeinterlacerType(static_cast<eDeinterlacerType>(1)); },
         [](auto& s) { return static_cast<int>(s.GetDeinterlacerType()); }, {UOC_DEINTERLACER_TYPE, "1 0 1"}},
        {[](auto& c) { return c.SetHClockOffset(-300); }, [](auto& s) { return s.GetHClockOffset(); },
         {UOC_H_OFFSET, "1 0 -300"}},
        {[](auto& c) { return c.SetVClockOffset(12); }, [](auto& s) { return s.GetVClockOffset(); },
         {UOC_V_OFFSET, "1 0 12"}},
        {[](auto& c) { return c.SetFlickerFilter(3); }, [](auto& s) { return s.GetFlickerFilter(); },
         {UOC_FLICKER, "1 0 3"}},
        {[](auto& c) { return c.SetHD15SyncType(eHD15SyncType_5Wire); },
         [](auto& s) { return static_cast<int>(s.GetHD15SyncType()); }, {UOC_HD15_SYNC_TYPE, "1 0 4"}},
        {[](auto& c) { return c.SetHD15SyncPolarity(static_cast<eSyncPolarity>(2)); },
         [](auto& s) { return static_cast<int>(s.GetHD15SyncPolarity()); }, {UOC_HD15_SYNC_POLARITY, "1 0 2"}},
        {[](auto& c) { return c.SetDVISyncPolarity(static_cast<eSyncPolarity>(3)); },
         [](auto& s) { return static_cast<int>(s.GetDVISyncPolarity()); }, {UOC_DVI_SYNC_POLARITY, "1 0 3"}},
    };
    for (const Case& c : cases)
    {
        observer.Clear();
        // Called per case, before the setter whose RaisedGroups are then checked.
        InitPostCheckVars();
        EXPECT_EQ(c.set(channel), eERR_OK) << c.expected;
        EXPECT_EQ(observer.Events(), std::vector<Recorded>{c.expected});
        // Dropping the four-character prefix leaves the value: "1 0 -5".substr(4) is "-5",
        // matching std::to_string of the stored -5; enum fields compare through their int cast.
        EXPECT_EQ(std::to_string(c.stored(settings)), c.expected.text.substr(4)) << c.expected;
        EXPECT_TRUE(RaisedGroups().empty()) << c.expected;
    }
    observer.Clear();
    EXPECT_EQ(channel.SetHD15SOGType(eSOG_trilevel), eERR_OK);
    EXPECT_EQ(settings.GetHD15SOGType(), eSOG_trilevel);
    EXPECT_TRUE(observer.Events().empty()) << "sync-on-green has no event";
}

TEST_F(UOChannelTest, LastButtonsReportAtTheFinishAfterSourcesAndWindow)
{
    // The observer goes on the channel and on its program source, preview source and PIP so their
    // deferred reports can be ordered against the buttons.
    for (FrameSubjectInterface* s : std::vector<FrameSubjectInterface*>{&channel, channel.GetSrc(),
                                                                        channel.GetPvwSrc(), channel.GetPIP()})
        s->RegisterObserver(&observer);

    InitPostCheckVars();
    channel.StartChunk();
    EXPECT_EQ(channel.SetPGMLastBtn(7), eERR_OK);
    // Inside a chunk the button write adds no event and instead raises one CHUNK_UNSPECIFIED
    // group.
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED});
    channel.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{AUX_PGM_LAST_BTN, "1|3|0|7"}}));

    observer.Clear();
    channel.StartChunk();
    channel.FinishChunk();
    EXPECT_TRUE(observer.Events().empty()) << "a chunk without a change reports neither button";

    channel.StartChunk();
    // PGM is set before PVW, yet FinishChunk reports sources, then the PIP rectangle, then PVW and
    // PGM, so report order follows FinishChunk rather than call order.
    EXPECT_EQ(channel.SetPGMLastBtn(12), eERR_OK);
    EXPECT_EQ(channel.SetPVWLastBtn(5), eERR_OK);
    channel.GetSrcSetIF()->SetMatteY(100);
    channel.GetPvwSrcSetIF()->SetMatteY(200);
    channel.GetPIPSetIF()->GetOWINRectSetIF()->SetHPos(64);
    channel.FinishChunk();
    std::vector<eFrameListenerEvent> order;
    for (const Recorded& r : observer.Events())
        order.push_back(r.event);
    EXPECT_EQ(order, (std::vector<eFrameListenerEvent>{SOURCE_ALL, SOURCE_ALL, FRAME_INPUT_UOC_RECT,
                                                       AUX_PVW_LAST_BTN, AUX_PGM_LAST_BTN}));
    EXPECT_EQ(observer.Texts(AUX_PVW_LAST_BTN), std::vector<std::string>{"1|3|0|5"});
    EXPECT_EQ(observer.Texts(AUX_PGM_LAST_BTN), std::vector<std::string>{"1|3|0|12"});
}

// Each child carries the channel's identity in its own events.
TEST(UOChannelChildren, EachChildReportsWithTheChannelsIdentity)
{
    UOChannelSettings settings;
    UOChannelStatus status;
    UOChannel channel(2, settings, status, 1);
    RecordingObserver observer;
    for (FrameSubjectInterface* s : std::vector<FrameSubjectInterface*>{
             channel.GetVideoFormat(), channel.GetAuxMixer(), channel.GetOutput()->GetRasterBox()})
        s->RegisterObserver(&observer);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        Recorded expected;
    };
    const std::vector<Case> cases = {
        {"format section",
         [&] {
             VideoFormatSetIF* f = channel.GetVideoFormatSetIF();
             // The format setter is bracketed by StartChunk/EndChunk on the format interface, and
             // exactly one VIDEO_FORMAT event results.
             f->StartChunk();
             f->FormatSetHorTotalPixels(1344);
             f->EndChunk();
         },
         {VIDEO_FORMAT, "2 3 2 1 1"}},
        {"aux mixer", [&] { channel.GetAuxMixerSetIF()->SetTransTime(30); }, {AUX_OUT_TRANS_TIME, "3 2 1 30"}},
        {"raster box", [&] { channel.GetOutputSetIF()->GetRasterBoxSetIF()->SetRasterBoxMode(Mode_On); },
         {UOC_CARD_OUTPUT_RASTER, "11 2 22 1 1"}},
    };
    for (const Case& c : cases)
    {
        // Clearing before each action leaves only that case's event to compare.
        observer.Clear();
        c.act();
        EXPECT_EQ(observer.Events(), std::vector<Recorded>{c.expected}) << c.what;
    }
    // The value written inside the format chunk reaches m_VideoFormatSettings.
    EXPECT_EQ(settings.m_VideoFormatSettings.FormatGetHorTotalPixels(), 1344);
    EXPECT_EQ(channel.GetVideoFormatCmdIF(), static_cast<VideoFormatCmdIF*>(channel.GetVideoFormat()));
    EXPECT_EQ(channel.GetPIPSetStatusIF(), static_cast<PIPSetStatusIF*>(channel.GetPIP()));
    EXPECT_EQ(channel.GetOutputCmdIF(), static_cast<OutputCmdIF*>(channel.GetOutput()));
    EXPECT_EQ(channel.GetPvwSrcCmdIF(), static_cast<SrcCmdIF*>(channel.GetPvwSrc()));
    EXPECT_EQ(channel.SetOutputFormat("1280x720p @50"), eERR_OK);
}

class UOCardTest : public ::testing::Test
{
protected:
    UOCardSettings settings;
    UOCardStatus status;
    UOCard card{2, &settings, &status};
    RecordingObserver observer;
};

TEST_F(UOCardTest, HasVxpStoredAndReportedForBothChannels)
{
    card.RegisterObserver(&observer);
    struct Case
    {
        bool value;
        std::vector<Recorded> expected;
    };
    const Case cases[] = {
        {true, {{UOC_DEINTERLACER_STATUS, "2 0 1"}, {UOC_DEINTERLACER_STATUS, "2 1 1"}}},
        {true, {{UOC_DEINTERLACER_STATUS, "2 0 1"}, {UOC_DEINTERLACER_STATUS, "2 1 1"}}},
        {false, {{UOC_DEINTERLACER_STATUS, "2 0 0"}, {UOC_DEINTERLACER_STATUS, "2 1 0"}}},
    };
    for (const Case& c : cases)
    {
        observer.Clear();
        InitPostCheckVars();
        // One card call reports once for each channel, channel 0 first.
        EXPECT_EQ(card.SetHasVxp(c.value), eERR_OK);
        EXPECT_EQ(status.GetHasVxp(), c.value);
        EXPECT_EQ(observer.Events(), c.expected);
        EXPECT_TRUE(RaisedGroups().empty());
    }
}

TEST_F(UOCardTest, ChannelGettersNullOutsideTheTwoChannels)
{
    for (UINT8 n : {0, 1})
    {
        UOChannel* ch = card.GetUOChannel(n);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(card.GetUOChannelSetIF(n), static_cast<UOChannelSetIF*>(ch));
        EXPECT_EQ(card.GetUOChannelCmdIF(n), static_cast<UOChannelCmdIF*>(ch));
        EXPECT_EQ(card.GetUOChannelSetStatusIF(n), static_cast<UOChannelSetStatusIF*>(ch));
    }
    EXPECT_NE(card.GetUOChannel(0), card.GetUOChannel(1));
    for (UINT8 n : {2, 3, 255})
    {
        EXPECT_EQ(card.GetUOChannelSetIF(n), nullptr) << int(n);
        EXPECT_EQ(card.GetUOChannelCmdIF(n), nullptr) << int(n);
        EXPECT_EQ(card.GetUOChannelSetStatusIF(n), nullptr) << int(n);
    }
    // GetUOChannel takes a UINT32; 256 would become 0 if narrowed to UINT8, so its null result
    // shows the whole value is compared.
    for (UINT32 n : {2u, 256u, 0xFFFFFFFFu})
        EXPECT_EQ(card.GetUOChannel(n), nullptr) << n;
}

// A document for channel 1 reaches its entities; a channel number past the
// two is not there and nothing is touched.
TEST_F(UOCardTest, DocumentReachesTheChannelAndItsFormat)
{
    for (UINT8 n : {0, 1})
    {
        card.GetUOChannel(n)->RegisterObserver(&observer);
        card.GetUOChannel(n)->GetVideoFormat()->RegisterObserver(&observer);
    }
    // The second UOChannel has Num="2", past the card's channels 0 and 1, so its Sharp of 9 must
    // reach no record.
    const std::string text = "<Frame Num=\"0\"><UOCard Num=\"2\"><UOChannel Num=\"1\"><Sharp>-5</Sharp>"
                             "<VideoFormat Num=\"0\"><HTotal>1344</HTotal></VideoFormat></UOChannel>"
                             "<UOChannel Num=\"2\"><Sharp>9</Sharp></UOChannel></UOCard></Frame>";
    eSysErrors e = eERR_OK;
    // The parse result comes back through e and is checked before the document is used.
    FrameXMLData doc(text.c_str(), &e);
    ASSERT_EQ(e, eERR_OK);
    ASSERT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    // The handler is built with card number 2, matching the card it processes.
    UOCardHandler handler(2);
    card.StartChunk();
    // The run sits inside a card chunk, and the events are read after FinishChunk.
    handler.ProcessXMLSettings(doc, &card, &card);
    card.FinishChunk();
    // Only channel 1's sharpness and format are reported; the Num="2" channel adds nothing.
    EXPECT_EQ(observer.Events(),
              (std::vector<Recorded>{{UOC_SHARPNESS, "2 1 -5"}, {VIDEO_FORMAT, "2 3 2 1 1"}}));
    EXPECT_EQ(settings.m_UOChannelSettings[1].GetSharpness(), -5);
    // Channel 0 did not receive the unknown channel's value of 9.
    EXPECT_NE(settings.m_UOChannelSettings[0].GetSharpness(), 9);
}

TEST_F(UOCardTest, CardStateReportsAtTheFinishBeforeTheChannels)
{
    card.CardRegisterObserver(&observer);
    card.GetUOChannel(0)->RegisterObserver(&observer);
    card.StartChunk();
    card.GetCardSetStatusIF()->SetCardState(Card_Ready);
    card.GetUOChannel(0)->SetPVWLastBtn(4);
    // Both the card state and the PVW button are held while the chunk is open.
    EXPECT_TRUE(observer.Events().empty());
    card.FinishChunk();
    ASSERT_EQ(observer.Events().size(), 2u);
    // FinishChunk reports the card state first, its text starting with the card number 2, then the
    // channel's button.
    EXPECT_EQ(observer.Events()[0].event, UO_CARD_STATE);
    EXPECT_EQ(observer.Events()[0].text.rfind("2 ", 0), 0u) << observer.Events()[0].text;
    EXPECT_EQ(observer.Events()[1], (Recorded{AUX_PVW_LAST_BTN, "2|3|0|4"}));
}

TEST(UOCardEntity, WithoutRecordsAnEmptyShell)
{
    LogCapture log;
    UOCard card(1, nullptr, nullptr);
    // With null records the constructor logs a complaint; log.All() returns the captured text
    // searched here.
    EXPECT_NE(log.All().find("Constr: UOCard Settings and/or Status are null!"), std::string::npos) << log.All();
    RecordingObserver observer;
    card.CardRegisterObserver(&observer);
    EXPECT_EQ(card.GetCardSetIF(), nullptr);
    EXPECT_EQ(card.GetCardCmdIF(), nullptr);
    EXPECT_EQ(card.GetCardSetStatusIF(), nullptr);
    EXPECT_EQ(card.GetUOChannelSetIF(0), nullptr);
    EXPECT_EQ(card.GetUOChannel(1), nullptr);
    card.StartChunk();
    card.FinishChunk();
    // A card built without records reports nothing to its card observer across an empty chunk.
    EXPECT_TRUE(observer.Events().empty());
}
} // namespace
