/*
 * Checks how a UICard's channels route connector writes. The live DVI, SDI and HD15 entities of a
 * channel store into m_UIChannelSettings and report at once. The saved twins store into the
 * m_Saved* records and stay silent. Card state is held until FinishChunk. The fixture's WriteAll
 * drives either set of connectors through interface pointers, and ObserveChannel hooks one
 * RecordingObserver onto the live entities. Further tests cover null results for channel numbers 2
 * and up, and a card built without records.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/UICard.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
class UICardTest : public ::testing::Test
{
protected:
    UICardSettings settings;
    UICardStatus status;
    // Card number 2 over pointers to the fixture's records, declared above so they are constructed
    // first.
    UICard card{2, &settings, &status};
    RecordingObserver observer;

    // Every value of one connector (DVI, SDI and HD15 of channel 1) written once.
    void WriteAll(DVIInputSetIF* dvi, SDIInputSetIF* sdi, HD15InputSetIF* hd15, HD15InputCmdIF* hd15Cmd)
    {
        dvi->SetEdidName("1280x720p @59.94");
        dvi->SetCableEqualization(3);
        UniversalInputSetIF* u = sdi->GetUniversalInputSetIF();
        u->SetAutoAcquireMode(Mode_Off);
        u->SetSharpness(-5);
        u->SetFlickerFilter(7);
        u->SetPullDownDetection(Mode_On);
        u->SetMotionThreshold(20);
        u->SetDeinterlacerType(static_cast<eDeinterlacerType>(1));
        u->GetInputSetIF()->SetFrameSyncMode(FrameSyncMode_Off);
        u->GetInputSetIF()->GetVideoColorSetIF()->SetHue(9);
        hd15->SetSamplePhase(-12);
        hd15->SetSampleMode(eSampleMode_OneToOne);
        // The command follows the plain setter with a different mode, so the stored mode shows
        // which write came last.
        hd15Cmd->SetSampleModeCmd(eSampleMode_OverSample);
        hd15->SetDecoderType(eDecoderType_svid);
        hd15->SetEdidName("1024x768 @60");
    }
    // Registers on the DVI input, on the universal input of both DVI and SDI with its input stage
    // and colour, and on HD15; the SDI entity itself is not registered.
    void ObserveChannel(UIChannel* ch)
    {
        DVIInput* dvi = ch->GetDVIInput();
        dvi->RegisterObserver(&observer);
        for (UniversalInput* u : {dvi->GetUniversalInput(), ch->GetSDIInput()->GetUniversalInput()})
        {
            u->RegisterObserver(&observer);
            u->GetInput()->RegisterObserver(&observer);
            u->GetInput()->GetVideoColor()->RegisterObserver(&observer);
        }
        ch->GetHD15Input()->RegisterObserver(&observer);
    }
};

TEST_F(UICardTest, LiveConnectorsReportAtOnceWithTheirKindNumberings)
{
    UIChannel* ch = card.GetUIChannel(1);
    ObserveChannel(ch);
    InitPostCheckVars();
    WriteAll(ch->GetDVIInputSetIF(), ch->GetSDIInputSetIF(), ch->GetHD15InputSetIF(), ch->GetHD15InputCmdIF());
    // Cable equalization and decoder type add no event; the other writes report at once in call
    // order, DVI's EDID text carrying 3 and HD15's carrying 2 in the fourth field.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{
                                     {EDID_VIDEO_FORMAT, "1|3|2|3|1280x720p @59.94"},
                                     {AUTO_ACQUIRE, "1 3 2 1 0"},
                                     {FRAME_INPUT_SHARPNESS, "1 3 2 1 -5"},
                                     {FRAME_INPUT_FLICKER, "1 3 2 1 7"},
                                     {FRAME_INPUT_PULLDOWN_DETECTION, "1 3 2 1 1"},
                                     {FRAME_INPUT_MOTION_THRESHOLD, "1 3 2 1 20"},
                                     {FRAME_INPUT_DEINTERLACER_TYPE, "1 3 2 1 1"},
                                     {FRAME_SYNC_MODE, "2 3 2 1 1"}, // the input stage counts universal as 2
                                     {VID_INPUT_HUE, "1 3 2 1 9"},   // the colour as eInputTypeParent
                                     {FRAME_INPUT_ANALOG_SAMPLE_PHASE, "1 3 2 2 -12"},
                                     {FRAME_INPUT_ANALOG_SAMPLE_MODE, "1 3 2 2 1"},
                                     {FRAME_INPUT_ANALOG_SAMPLE_MODE, "1 3 2 2 0"},
                                     {EDID_VIDEO_FORMAT, "1|3|2|2|1024x768 @60"},
                                 }));
    EXPECT_TRUE(RaisedGroups().empty());
    // Decoder type is stored though unreported, and the stored sample mode is the command's
    // OverSample, reported above as "0".
    EXPECT_EQ(settings.m_UIChannelSettings[1].m_HD15InputSettings.GetDecoderType(), eDecoderType_svid);
    EXPECT_EQ(settings.m_UIChannelSettings[1].m_HD15InputSettings.GetSampleMode(), eSampleMode_OverSample);
}

// A missing name is stored as empty and reported as empty, never read.
TEST_F(UICardTest, NullEdidNameReportedEmpty)
{
    UIChannel* ch = card.GetUIChannel(0);
    ch->GetDVIInput()->RegisterObserver(&observer);
    ch->GetHD15Input()->RegisterObserver(&observer);
    EXPECT_EQ(ch->GetDVIInputSetIF()->SetEdidName(nullptr), eERR_OK);
    EXPECT_EQ(ch->GetHD15InputSetIF()->SetEdidName(nullptr), eERR_OK);
    // Channel 0 gives "1" in the third field where channel 1 gave "2", and the text after the last
    // '|' is empty.
    EXPECT_EQ(observer.Texts(EDID_VIDEO_FORMAT), (std::vector<std::string>{"1|3|1|3|", "1|3|1|2|"}));
}

TEST_F(UICardTest, SavedConnectorsStoreAndStaySilent)
{
    UIChannel* ch = card.GetUIChannel(0);
    RecordingObserver saved;
    // The saved connectors are separate entities, so observers registered here never see
    // live-connector reports.
    DVIInput* dvi = ch->GetSavedDVIInput();
    dvi->RegisterObserver(&saved);
    dvi->GetUniversalInput()->RegisterObserver(&saved);
    dvi->GetUniversalInput()->GetInput()->RegisterObserver(&saved);
    // Only interface pointers are returned for saved SDI and HD15, so registering observers needs
    // the cast to the entity types.
    auto* sdi = static_cast<SDIInput*>(ch->GetSavedSDIInputSetIF());
    auto* hd15 = static_cast<HD15Input*>(ch->GetSavedHD15InputSetIF());
    sdi->RegisterObserver(&saved);
    sdi->GetUniversalInput()->RegisterObserver(&saved);
    sdi->GetUniversalInput()->GetInput()->RegisterObserver(&saved);
    sdi->GetUniversalInput()->GetInput()->GetVideoColor()->RegisterObserver(&saved);
    hd15->RegisterObserver(&saved);
    WriteAll(ch->GetSavedDVIInputSetIF(), sdi, hd15, ch->GetSavedHD15InputCmdIF());
    InputSetStatusIF* st = sdi->GetUniversalInputSetStatusIF()->GetInputSetStatusIF();
    // A status write bracketed by StartChunk/EndChunk on the saved SDI is silent too.
    st->StartChunk();
    st->SetSyncDetected(1);
    st->EndChunk();
    EXPECT_TRUE(saved.Events().empty());
    UIChannelSettings& rec = settings.m_UIChannelSettings[0];
    EXPECT_EQ(rec.m_SavedHD15InputSettings.GetSamplePhase(), -12);
    EXPECT_EQ(rec.m_SavedSDIInputSettings.m_UniversalInputSettings.GetSharpness(), -5);
    EXPECT_NE(rec.m_HD15InputSettings.GetSamplePhase(), -12); // the live twin untouched
}

TEST_F(UICardTest, ActiveConnectorAtOnceCardStateAtFinish)
{
    UIChannel* ch = card.GetUIChannel(1);
    ch->RegisterObserver(&observer);
    // CardRegisterObserver subscribes to card-level events, apart from the channel's own
    // registration.
    card.CardRegisterObserver(&observer);
    InitPostCheckVars();
    card.StartChunk();
    EXPECT_EQ(ch->SetActiveConnector(eCONN_DVI), eERR_OK);
    EXPECT_EQ(ch->SetActiveConnector(static_cast<tag_eConnectorType>(7)), eERR_OK); // any value is reported
    card.GetCardSetStatusIF()->SetCardState(Card_Ready);
    // Connector changes report at once, eCONN_DVI ending in "3 3", while the card state set inside
    // the chunk is still held.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{ACTIVE_CONNECTOR, "1 3 2 3 3"},
                                                       {ACTIVE_CONNECTOR, "1 3 2 7 7"}}));
    // FinishChunk releases the held card state as a third event whose text starts "2 2 ".
    card.FinishChunk();
    ASSERT_EQ(observer.Events().size(), 3u);
    EXPECT_EQ(observer.Events()[2].event, UIC_CARD_STATE);
    EXPECT_EQ(observer.Events()[2].text.rfind("2 2 ", 0), 0u) << observer.Events()[2].text;
}

TEST_F(UICardTest, ChannelGettersNullOutsideTwoWindowAndFormatAreEntities)
{
    for (unsigned char n : {2, 3, 255})
    {
        // All four channel getters return null for 2, 3 and 255, so callers must check before use.
        EXPECT_EQ(card.GetUIChannelSetIF(n), nullptr);
        EXPECT_EQ(card.GetUIChannelCmdIF(n), nullptr);
        EXPECT_EQ(card.GetUIChannelSetStatusIF(n), nullptr);
        EXPECT_EQ(card.GetUIChannel(n), nullptr);
    }
    UniversalInputSetIF* u = card.GetUIChannel(0)->GetDVIInputSetIF()->GetUniversalInputSetIF();
    PIP* pip = card.GetUIChannel(0)->GetDVIInput()->GetUniversalInput()->GetPIP();
    // The PIP set interface is the PIP entity itself, and its writes reach m_PIPSettings under
    // channel 0's DVI universal input.
    EXPECT_EQ(u->GetPIPSetIF(), static_cast<PIPSetIF*>(pip));
    EXPECT_EQ(u->GetPIPSetIF()->SetCustomAspectRatio(1.5f), eERR_OK);
    EXPECT_EQ(settings.m_UIChannelSettings[0].m_DVIInputSettings.m_UniversalInputSettings.m_PIPSettings
                  .GetCustomAspectRatio(),
              1.5f);
    EXPECT_EQ(u->GetVideoFormatSetIF(),
              static_cast<VideoFormatSetIF*>(card.GetUIChannel(0)->GetDVIInput()->GetUniversalInput()->GetVideoFormat()));
    EXPECT_EQ(card.GetUIChannel(0)->GetDVIInputCmdIF()->Save(), eERR_OK);
}

TEST(UICardEntity, WithoutRecordsAnEmptyShell)
{
    // Built with null records, the card hands out no interfaces, yet StartChunk and FinishChunk
    // remain callable.
    UICard card(0, nullptr, nullptr);
    EXPECT_EQ(card.GetCardSetIF(), nullptr);
    EXPECT_EQ(card.GetUIChannelSetIF(0), nullptr);
    card.StartChunk();
    card.FinishChunk();
}
} // namespace
