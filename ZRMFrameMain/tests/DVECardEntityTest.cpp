/*
 * Checks the DVECard tree (a card with two channels, each holding an effect whose key frames carry
 * a window, source, colour, border and shadow) against one RecordingObserver. Most writes are
 * deferred: a write raises a chunk group, and FinishChunk reports each changed value once, with
 * its last value and in a fixed order. Other writes report at once as space- or pipe-separated
 * text. Documents passed through DVECardHandler must fill the settings, report what changed and
 * skip sections past the tables. Each test calls Start before writing, so that events and groups
 * from setup are not counted.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/DVECard.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// The card is built on the addresses of settings and status before SetUp initialises them.
class DVECardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.Init(1);
        status.Init(1);
        ObserveAll();
    }

    // Every entity of the tree reports to one observer.
    void ObserveAll()
    {
        card.RegisterObserver(&observer);
        card.CardRegisterObserver(&observer);
        // Observers are registered at every level of the tree, so an entity added to the tree
        // needs its own registration here or its events go unseen.
        for (UINT32 c = 0; c < DVECard::kChannels; ++c)
        {
            DVEChannel* channel = card.GetDVEChannel(c);
            channel->RegisterObserver(&observer);
            DVEEffect* effect = channel->GetDVEEffect();
            effect->RegisterObserver(&observer);
            for (UINT32 k = 0; k < DVEEffect::kKeyFrames; ++k)
            {
                KeyFrame* kf = effect->GetKeyFrame(k);
                kf->RegisterObserver(&observer);
                kf->GetPIP()->RegisterObserver(&observer);
                kf->GetSrc()->RegisterObserver(&observer);
                kf->GetVideoColor()->RegisterObserver(&observer);
                kf->GetBorder()->RegisterObserver(&observer);
                kf->GetBorder()->GetColor()->RegisterObserver(&observer);
                kf->GetShadow()->RegisterObserver(&observer);
                kf->GetShadow()->GetColor()->RegisterObserver(&observer);
            }
        }
    }
    // Starts a chunk, then drops any events recorded before it, so each test sees only what its
    // own writes cause.
    void Start()
    {
        InitPostCheckVars();
        card.StartChunk();
        observer.Clear();
    }
    // Event ids only, for tests that check the order of events and look at their texts separately.
    std::vector<eFrameListenerEvent> EventIds() const
    {
        std::vector<eFrameListenerEvent> ids;
        for (const Recorded& r : observer.Events())
            ids.push_back(r.event);
        return ids;
    }

    DVECardSettings settings;
    DVECardStatus status;
    DVECard card{1, &settings, &status};
    RecordingObserver observer;
};

TEST_F(DVECardTest, FinishOrderIsKeyFrameZeroThenOneThenEffectThenChannel)
{
    Start();
    DVEChannel* channel = card.GetDVEChannel(0);
    DVEEffect* effect = channel->GetDVEEffect();
    // Written in the reverse of the order they are reported in.
    channel->SetXPTOutput(XPTOutput_FME0_FILL0);
    effect->SetArmMode(Mode_On);
    effect->SetTransPos(1024);
    effect->GetKeyFrame(1)->GetPIP()->GetOWINRectSetIF()->SetHPos(5);
    effect->GetKeyFrame(0)->GetShadow()->GetRectSetIF()->SetVPos(3);
    effect->GetKeyFrame(0)->GetPIP()->GetMaskSetIF()->SetLeft(1.0f);
    // All of these writes are deferred, so nothing is reported before the chunk ends.
    EXPECT_TRUE(observer.Events().empty());
    // Each group is listed once, although several writes were made.
    EXPECT_EQ(RaisedGroups(), (std::vector<eChunkSignalType>{CHUNK_DVE_CARD, CHUNK_UNSPECIFIED}));
    card.FinishChunk();
    // Key frame 0's window and shadow come first, then key frame 1's window, then the effect's
    // position and arm mode, and last the channel's crosspoint, whatever the order of the writes.
    EXPECT_EQ(EventIds(),
              (std::vector<eFrameListenerEvent>{FRAME_INPUT_DVE_RECT, SHADOW_RECT, FRAME_INPUT_DVE_RECT,
                                                DVE_TBAR_AND_IGNORE_ME_TRANS, DVE_ARM_MODE, DVE_XPT_ASSIGNED}));
    const std::vector<Recorded>& e = observer.Events();
    EXPECT_EQ(e[0].text.substr(0, 10), "1 2 1 1 1 "); // card 2, channel 1, SDI, key frame 1
    EXPECT_EQ(e[1].text.substr(0, 10), "2 1 1 7 3 "); // the default H position, then 3
    // Key frame 1's window carries the H position 5 that was written.
    EXPECT_EQ(e[2].text.substr(0, 12), "1 2 1 1 2 5 ");
    // The position and the ignore flag travel in one event, here 1024 and 0.
    EXPECT_EQ(e[3].text, "2 1 1024 0");
    EXPECT_EQ(e[4].text, "2 1 1");
    // The crosspoint event is pipe-separated and ends with the output's enum number.
    EXPECT_EQ(e[5].text, "2|1|" + std::to_string(XPTOutput_FME0_FILL0));

    // All flags were taken: a chunk without writes is silent.
    observer.Clear();
    Start();
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

// Each case writes within one chunk and expects one report per changed value, carrying the last
// value written.
TEST_F(DVECardTest, DeferredValuesOncePerChunkWithTheLastValue)
{
    struct Case
    {
        const char* what;
        UINT32 channel;
        void (*write)(DVEChannel&);
        std::vector<Recorded> expected;
    };
    const Case cases[] = {
        {"position and ignore flag in one event",
         0,
         [](DVEChannel& c)
         {
             c.GetDVEEffect()->SetTransPos(2048);
             c.GetDVEEffect()->SetIgnoreMETrans(1);
         },
         {{DVE_TBAR_AND_IGNORE_ME_TRANS, "2 1 2048 1"}}},
        {"ignore flag alone",
         1,
         [](DVEChannel& c) { c.GetDVEEffect()->SetIgnoreMETrans(1); },
         {{DVE_TBAR_AND_IGNORE_ME_TRANS, "2 2 0 1"}}},
        {"active key frame counted from 1",
         1,
         [](DVEChannel& c) { c.GetDVEEffect()->SetActiveKeyFrame(0); },
         {{DVE_ACTIVE_KEYFRAME, "2 2 1"}}},
        {"key-frame count, last value",
         0,
         [](DVEChannel& c)
         {
             c.GetDVEEffect()->SetNumKeyFrames(1);
             c.GetDVEEffect()->SetNumKeyFrames(2);
         },
         {{DVE_NUM_KEYFRAME, "2 1 2"}}},
        {"effect order: position, count, active, arm",
         0,
         [](DVEChannel& c)
         {
             DVEEffect* e = c.GetDVEEffect();
             e->SetArmMode(Mode_On);
             e->SetActiveKeyFrame(1);
             e->SetNumKeyFrames(2);
             e->SetTransPos(7);
         },
         {{DVE_TBAR_AND_IGNORE_ME_TRANS, "2 1 7 0"},
          {DVE_NUM_KEYFRAME, "2 1 2"},
          {DVE_ACTIVE_KEYFRAME, "2 1 2"},
          {DVE_ARM_MODE, "2 1 1"}}},
        {"crosspoint output twice",
         1,
         [](DVEChannel& c)
         {
             c.SetXPTOutput(XPTOutput_FME0_FILL0);
             c.SetXPTOutput(XPTOutput_SLOT13_OUT0);
         },
         {{DVE_XPT_ASSIGNED, "2|2|" + std::to_string(XPTOutput_SLOT13_OUT0)}}},
    };
    for (const Case& c : cases)
    {
        // The ignore flag is reset in the status first; otherwise case one's flag on channel 0
        // would appear in the later "2 1 7 0" case.
        status.m_DVEChannelStatus[c.channel].m_DVEEffectStatus.SetIgnoreMETrans(0);
        Start();
        c.write(*card.GetDVEChannel(c.channel));
        EXPECT_TRUE(observer.Events().empty()) << c.what;
        // Every deferred write in these cases raises only CHUNK_DVE_CARD.
        EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_DVE_CARD}) << c.what;
        card.FinishChunk();
        EXPECT_EQ(observer.Events(), c.expected) << c.what;
    }
}

// Each write reports at once and leaves nothing for the end of the chunk. Opacity is written with
// two decimals, padded to width five: 5 gives " 5.00" and 100 gives "100.00". A name containing a
// pipe is sent as it is, "2|1|Wipe|Left".
TEST_F(DVECardTest, ImmediateTextsAndSeparators)
{
    struct Case
    {
        UINT32 channel;
        void (*write)(DVEChannel&);
        Recorded expected;
    };
    const Case cases[] = {
        {0, [](DVEChannel& c) { c.SetName("Wipe|Left"); }, {DVE_CHNL_NAME, "2|1|Wipe|Left"}},
        {1, [](DVEChannel& c) { c.SetSharpness(-4); }, {DVE_SHARPNESS, "2|2|-4"}},
        {1, [](DVEChannel& c) { c.SetFlickerFilter(20); }, {DVE_FLICKER, "2|2|20"}},
        {0, [](DVEChannel& c) { c.SetMotionThreshold(15); }, {DVE_MOTION_THRESH, "2|1|15"}},
        {0, [](DVEChannel& c) { c.SetDeinterlacerType(eDeinterlacerType_FieldtoFrame); }, {DVE_DEINT_TYPE, "2|1|1"}},
        {1, [](DVEChannel& c) { c.GetDVEEffect()->SetTransTime(45); }, {DVE_TRANS_TIME, "2 2 45"}},
        {0, [](DVEChannel& c) { c.GetDVEEffect()->SetTransCurve(TransCurve_Exp); }, {DVE_TRANS_CURVE, "2 1 3"}},
        {0, [](DVEChannel& c) { c.GetDVEEffect()->SetTransFreezeMode(Mode_On); }, {DVE_RUN_FREEZE_MODE, "2 1 1"}},
        {1, [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(1)->SetOpacity(50.0f); }, {DVE_OPACITY, "2|2|2|50.00"}},
        {1, [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(0)->SetOpacity(5.0f); }, {DVE_OPACITY, "2|2|1| 5.00"}},
        {0, [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(0)->SetOpacity(100.0f); }, {DVE_OPACITY, "2|1|1|100.00"}},
        {0,
         [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(1)->SetDVEFlipMode(eDVEFlipMode_HV); },
         {DVE_HV_FLIP, "2|1|2|3"}},
        {0,
         [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(1)->SetStrobeMode(Mode_On); },
         {DVE_STROBE_MODE, "2|1|2|1"}},
        {0,
         [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(1)->SetStrobeInterval(600); },
         {DVE_STROBE_INTERVAL, "2|1|2|600"}},
        {1,
         [](DVEChannel& c) { c.GetDVEEffect()->GetKeyFrame(0)->SetFreezeMode(Mode_On); },
         {DVE_FREEZE_MODE, "2|2|1|1"}},
    };
    for (const Case& c : cases)
    {
        Start();
        c.write(*card.GetDVEChannel(c.channel));
        EXPECT_EQ(observer.Events(), std::vector<Recorded>{c.expected});
        // An immediate write raises no chunk group.
        EXPECT_TRUE(RaisedGroups().empty()) << c.expected;
        observer.Clear();
        card.FinishChunk();
        EXPECT_TRUE(observer.Events().empty()) << c.expected;
    }
    // What was reported is what was stored.
    EXPECT_EQ(std::string(settings.m_DVEChannelSettings[0].GetName()), "Wipe|Left");
    EXPECT_EQ(settings.m_DVEChannelSettings[0].m_DVEEffectSettings.m_KeyFrameSettings[1].GetStrobeInterval(), 600u);
}

// Storing the auto-transition flag and running AutoTrans, Trans, Cut and Reset all answer eERR_OK,
// raise no group and report nothing.
TEST_F(DVECardTest, SilentStatusAndActionsChangeNothingElse)
{
    Start();
    DVEEffect* effect = card.GetDVEChannel(1)->GetDVEEffect();
    EXPECT_EQ(effect->SetAutoTransInProgress(1), eERR_OK);
    EXPECT_EQ(status.m_DVEChannelStatus[1].m_DVEEffectStatus.GetAutoTransInProgress(), 1);
    EXPECT_EQ(effect->AutoTrans(), eERR_OK);
    EXPECT_EQ(effect->Trans(100), eERR_OK);
    EXPECT_EQ(effect->Cut(), eERR_OK);
    EXPECT_EQ(effect->GetKeyFrame(0)->Reset(), eERR_OK);
    EXPECT_TRUE(RaisedGroups().empty());
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

// A shadow rectangle write alone raises only CHUNK_UNSPECIFIED; the text's third field is the key
// frame counted from 1.
TEST_F(DVECardTest, OnlyTheShadowRectangleOfKeyFrameOne)
{
    Start();
    card.GetDVEChannel(0)->GetDVEEffect()->GetKeyFrame(1)->GetShadow()->GetRectSetIF()->SetHSize(50);
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED});
    card.FinishChunk();
    ASSERT_EQ(EventIds(), std::vector<eFrameListenerEvent>{SHADOW_RECT});
    EXPECT_EQ(observer.Events()[0].text.substr(0, 6), "2 1 2 ");
}

// The four rectangles of a key frame: its window's three and its shadow's.
std::vector<RectSettings*> WindowRects(KeyFrameSettings& kf)
{
    // The order is inner window, outer window, uncropped outer window, then shadow; the document
    // test gives each rectangle distinct values by this index.
    return {&kf.m_PIPSettings.m_IWINRectSettings, &kf.m_PIPSettings.m_OWINRectSettings,
            &kf.m_PIPSettings.m_UncroppedOWINRectSettings, &kf.m_ShadowSettings.m_RectSettings};
}

// A key frame's settings as a document writes them with every value marked
// set.
std::string EveryValue(const KeyFrameSettings& kf)
{
    // A copy, so marking every value set does not change the caller's record. Two key frames then
    // compare by their full text, whatever their is-set flags are.
    KeyFrameSettings copy = kf;
    copy.SetAll();
    eSysErrors error = eERR_OK;
    FrameXMLData doc(nullptr, &error);
    copy.ToXML(doc, XML_QUERY_SETTINGS, true);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

TEST_F(DVECardTest, AWindowAndShadowRectangleFromADocumentStayInTheRecordAfterTheChunk)
{
    // The whole card as its own settings write it, one key frame's window,
    // mask and shadow rectangle away from the defaults.
    DVECardSettings sent;
    sent.Init(1);
    KeyFrameSettings& sentKf = sent.m_DVEChannelSettings[1].m_DVEEffectSettings.m_KeyFrameSettings[0];
    // Each rectangle's numbers step by 10: the inner window gets -10 11 12 13, the outer window
    // -20 21 22 23, the uncropped one -30 31 32 33, and the shadow -40 41 42 43.
    INT32 base = 10;
    for (RectSettings* r : WindowRects(sentKf))
    {
        r->SetHPos(-base);
        r->SetVPos(base + 1);
        r->SetHSize(static_cast<UINT32>(base + 2));
        r->SetVSize(static_cast<UINT32>(base + 3));
        base += 10;
    }
    MaskSettings& sentMask = sentKf.m_PIPSettings.m_MaskSettings;
    sentMask.SetLeft(1.25f);
    sentMask.SetRight(2.5f);
    sentMask.SetTop(3.75f);
    sentMask.SetBottom(4.0f);
    // The error starts as failed, so the assert shows that the constructor set eERR_OK.
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc(nullptr, &error);
    ASSERT_EQ(error, eERR_OK);
    // The frame section is selected before the card writes itself, and the handler reads the card
    // from under it.
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    sent.ToXML(doc, XML_QUERY_SETTINGS, true);

    DVECardHandler handler(1);
    Start();
    handler.ProcessXMLSettings(doc, &card, &card);
    // The chunk is ended before checking, to show the values survive FinishChunk.
    card.FinishChunk();

    KeyFrameSettings& kept = settings.m_DVEChannelSettings[1].m_DVEEffectSettings.m_KeyFrameSettings[0];
    const std::vector<RectSettings*> sentRects = WindowRects(sentKf);
    const std::vector<RectSettings*> keptRects = WindowRects(kept);
    for (size_t i = 0; i < sentRects.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "rectangle " << i);
        EXPECT_EQ(keptRects[i]->GetHPos(), sentRects[i]->GetHPos());
        EXPECT_EQ(keptRects[i]->GetVPos(), sentRects[i]->GetVPos());
        EXPECT_EQ(keptRects[i]->GetHSize(), sentRects[i]->GetHSize());
        EXPECT_EQ(keptRects[i]->GetVSize(), sentRects[i]->GetVSize());
    }
    MaskSettings& keptMask = kept.m_PIPSettings.m_MaskSettings;
    EXPECT_EQ(keptMask.GetLeft(), 1.25f);
    EXPECT_EQ(keptMask.GetRight(), 2.5f);
    EXPECT_EQ(keptMask.GetTop(), 3.75f);
    EXPECT_EQ(keptMask.GetBottom(), 4.0f);
    // Nothing else of the key frame was lost either.
    EXPECT_EQ(EveryValue(kept), EveryValue(sentKf));

    // Every key frame of the document reported its window and its shadow
    // rectangle once, this one with the values it was sent; their is-set
    // flags, this chunk's change marks, are down again.
    const std::string window = "1 2 2 1 1 -20 21 22 23 -10 11 12 13 -30 31 32 33 3.750000 4.000000 1.250000 2.500000 " +
                               std::to_string(kept.m_PIPSettings.GetAspectRatioType()) + " " +
                               std::to_string(kept.m_PIPSettings.GetCustomAspectRatio());
    const std::vector<std::string> windows = observer.Texts(FRAME_INPUT_DVE_RECT);
    const std::vector<std::string> shadows = observer.Texts(SHADOW_RECT);
    // Two channels with two key frames each give four window reports and four shadow reports.
    EXPECT_EQ(windows.size(), 4u);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), window), 1);
    EXPECT_EQ(shadows.size(), 4u);
    EXPECT_EQ(std::count(shadows.begin(), shadows.end(), "2 2 1 -40 41 42 43"), 1);
    // The is-set flags of every rectangle and of the mask are down after the chunk.
    for (RectSettings* r : keptRects)
        EXPECT_FALSE(r->AnythingSet());
    EXPECT_FALSE(keptMask.AnythingSet());
}

// A card state write reports exactly one DVE_CARD_STATE event.
TEST_F(DVECardTest, CardStateReportsAsTheDVECardsState)
{
    Start();
    card.GetCardSetStatusIF()->SetCardState(Card_Ready);
    card.FinishChunk();
    EXPECT_EQ(observer.Texts(DVE_CARD_STATE).size(), 1u);
    EXPECT_EQ(observer.Texts(DVE_CARD_STATE)[0].substr(0, 2), "1 ");
}

TEST_F(DVECardTest, IndexedGettersAnswerNullPastTheirTable)
{
    DVEEffect* effect = card.GetDVEChannel(1)->GetDVEEffect();
    for (unsigned n : {0u, 1u})
    {
        const auto u = static_cast<unsigned char>(n);
        EXPECT_EQ(card.GetDVEChannelSetIF(u), card.GetDVEChannel(n));
        EXPECT_EQ(card.GetDVEChannelCmdIF(u), card.GetDVEChannel(n));
        EXPECT_EQ(card.GetDVEChannelSetStatusIF(u), card.GetDVEChannel(n));
        EXPECT_EQ(effect->GetKeyFrameSetIF(u), effect->GetKeyFrame(n));
        EXPECT_EQ(effect->GetKeyFrameCmdIF(u), effect->GetKeyFrame(n));
        EXPECT_EQ(effect->GetKeyFrameSetStatusIF(u), effect->GetKeyFrame(n));
        EXPECT_NE(card.GetDVEChannel(n), nullptr);
        EXPECT_NE(effect->GetKeyFrame(n), nullptr);
    }
    EXPECT_NE(card.GetDVEChannel(0), card.GetDVEChannel(1));
    EXPECT_NE(effect->GetKeyFrame(0), effect->GetKeyFrame(1));
    // 2 is the first index past both tables, and 255 is the largest index the unsigned char
    // getters accept.
    for (unsigned n : {2u, 3u, 255u})
    {
        const auto u = static_cast<unsigned char>(n);
        EXPECT_EQ(card.GetDVEChannelSetIF(u), nullptr) << n;
        EXPECT_EQ(card.GetDVEChannelCmdIF(u), nullptr) << n;
        EXPECT_EQ(card.GetDVEChannelSetStatusIF(u), nullptr) << n;
        EXPECT_EQ(card.GetDVEChannel(n), nullptr) << n;
        EXPECT_EQ(effect->GetKeyFrameSetIF(u), nullptr) << n;
        EXPECT_EQ(effect->GetKeyFrameCmdIF(u), nullptr) << n;
        EXPECT_EQ(effect->GetKeyFrameSetStatusIF(u), nullptr) << n;
        EXPECT_EQ(effect->GetKeyFrame(n), nullptr) << n;
    }
    // The largest 32-bit index also answers null.
    EXPECT_EQ(card.GetDVEChannel(0x100000000ull - 1), nullptr);
}

// Channel 2 and key frame 5 lie past their tables and are skipped, so their values 9 reach
// nothing. The opacity 7 of channel 0's key frame 1 is stored and reported at once, so no
// FinishChunk is needed.
TEST_F(DVECardTest, ADocumentReachesTheKeyFramesAndSectionsPastTheTablesAreSkipped)
{
    const std::string text = "<Frame Num=\"0\"><DVECard Num=\"1\"><DVEChnl Num=\"2\"><Sharp>9</Sharp></DVEChnl>"
                             "<DVEChnl Num=\"0\"><DVEEfct Num=\"0\"><KyFrm Num=\"5\"><Opacity>9</Opacity></KyFrm>"
                             "<KyFrm Num=\"1\"><Opacity>7</Opacity></KyFrm></DVEEfct></DVEChnl></DVECard></Frame>";
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc(text.c_str(), &error);
    ASSERT_EQ(error, eERR_OK);
    ASSERT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    DVECardHandler handler(1);
    Start();
    handler.ProcessXMLSettings(doc, &card, &card);
    EXPECT_EQ(settings.m_DVEChannelSettings[0].m_DVEEffectSettings.m_KeyFrameSettings[1].GetOpacity(), 7.0f);
    EXPECT_EQ(observer.Texts(DVE_OPACITY), std::vector<std::string>{"2|1|2| 7.00"});
    EXPECT_TRUE(observer.Texts(DVE_SHARPNESS).empty());
}

// A card without settings or status answers null from every getter and reports nothing across a
// chunk.
TEST(DVECardEntity, WithoutRecordsTheCardHasNoStateAndNoChannels)
{
    DVECard card(0, nullptr, nullptr);
    RecordingObserver observer;
    card.CardRegisterObserver(&observer);
    card.StartChunk();
    card.FinishChunk();
    EXPECT_EQ(card.GetCardSetIF(), nullptr);
    EXPECT_EQ(card.GetCardCmdIF(), nullptr);
    EXPECT_EQ(card.GetCardSetStatusIF(), nullptr);
    EXPECT_EQ(card.GetDVEChannelSetIF(0), nullptr);
    EXPECT_EQ(card.GetDVEChannel(1), nullptr);
    EXPECT_TRUE(observer.Events().empty());
}
} // namespace
