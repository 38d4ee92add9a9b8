/*
 * Checks that a universal input card's picture-in-picture windows hold their writes until the card
 * finishes a chunk and then report once with the final values, while the saved DVI connector's
 * window stores without reporting. The fixture registers one recording observer on every
 * connector's window in every channel, resets the post-check state and opens a chunk before each
 * test. Tests write through the set interfaces and read events back from the observer after
 * FinishChunk.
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
class UniversalInputPIPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All four connectors of every channel share the one observer, so any window that reports
        // is seen.
        for (UINT32 c = 0; c < UICardChannels; ++c)
        {
            UIChannel* ch = card.GetUIChannel(static_cast<UINT8>(c));
            for (UniversalInput* u :
                 {ch->GetDVIInput()->GetUniversalInput(), ch->GetSDIInput()->GetUniversalInput(),
                  ch->GetHD15Input()->GetUniversalInput(), ch->GetSavedDVIInput()->GetUniversalInput()})
                u->GetPIP()->RegisterObserver(&observer);
        }
        // Reset before the chunk opens, so RaisedGroups reflects only the writes a test makes.
        InitPostCheckVars();
        card.StartChunk();
    }

    UICardSettings settings;
    UICardStatus status;
    // Declared after settings and status, so both exist before the card is constructed with their
    // addresses.
    UICard card{0, &settings, &status};
    RecordingObserver observer;
};

TEST_F(UniversalInputPIPTest, OneWholeWindowEventPerWrittenWindowAtTheCardsFinish)
{
    // Each case names the connector for failure messages, gives a function that reaches its
    // window's set interface, and gives the expected leading fields of the event text.
    struct Case
    {
        UINT8 channel;
        const char* connector;
        PIPSetIF* (*window)(UIChannel&);
        std::string head; // kind, card, channel, connector
    };
    // The heads show the channel one higher than its index, so channel 1 appears as 2, and card 0
    // appears as 1; the connector field is 1 for SDI, 2 for HD15 and 3 for DVI.
    const Case cases[] = {
        {1, "SDI", [](UIChannel& c) { return c.GetSDIInputSetIF()->GetUniversalInputSetIF()->GetPIPSetIF(); },
         "1 1 2 1 "},
        {0, "HD15", [](UIChannel& c) { return c.GetHD15InputSetIF()->GetUniversalInputSetIF()->GetPIPSetIF(); },
         "1 1 1 2 "},
        {1, "DVI", [](UIChannel& c) { return c.GetDVIInputSetIF()->GetUniversalInputSetIF()->GetPIPSetIF(); },
         "1 1 2 3 "},
    };
    for (const Case& c : cases)
    {
        // Each case starts clean, so an event left over from the previous case cannot be counted.
        observer.Clear();
        InitPostCheckVars();
        card.StartChunk();
        PIPSetIF* pip = c.window(*card.GetUIChannel(c.channel));
        ASSERT_NE(pip, nullptr) << c.connector;
        // Two writes to one field plus a mask write must produce a single event carrying 123,
        // which shows that writes coalesce to the final value and that the rectangle and the mask
        // share one event.
        pip->GetOWINRectSetIF()->SetHPos(321);
        pip->GetOWINRectSetIF()->SetHPos(123); // the last value
        pip->GetMaskSetIF()->SetTop(2.0f);
        // Before the finish, only CHUNK_UNSPECIFIED is raised and nothing has been delivered yet.
        EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED}) << c.connector;
        EXPECT_TRUE(observer.Events().empty()) << c.connector;
        card.FinishChunk();
        const std::vector<std::string> texts = observer.Texts(FRAME_INPUT_UIC_RECT);
        ASSERT_EQ(texts.size(), 1u) << c.connector;
        EXPECT_EQ(observer.Events().size(), 1u) << c.connector;
        // The head plus four characters covers "123 ", so this checks that the field right after
        // the head is the horizontal position.
        EXPECT_EQ(texts[0].substr(0, c.head.size() + 4), c.head + "123 ") << c.connector;
        EXPECT_NE(texts[0].find(" 2.000000 "), std::string::npos) << c.connector; // the mask's top
    }
}

TEST_F(UniversalInputPIPTest, SavedConnectorsWindowStoresSilently)
{
    PIPSetIF* saved = card.GetUIChannel(0)->GetSavedDVIInputSetIF()->GetUniversalInputSetIF()->GetPIPSetIF();
    EXPECT_EQ(saved->SetAspectRatioType(eAR_4by3), eERR_OK);
    EXPECT_EQ(saved->GetIWINRectSetIF()->SetVSize(480), eERR_OK);
    // The saved connector's window raises no group and no event, yet the value reaches its
    // settings record.
    EXPECT_TRUE(RaisedGroups().empty());
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
    const PIPSettings& record =
        settings.m_UIChannelSettings[0].m_SavedDVIInputSettings.m_UniversalInputSettings.m_PIPSettings;
    EXPECT_EQ(const_cast<PIPSettings&>(record).GetAspectRatioType(), eAR_4by3);
}

TEST_F(UniversalInputPIPTest, WindowFacetsAreTheEntitysAndAnUntouchedChunkIsSilent)
{
    UniversalInput* u = card.GetUIChannel(1)->GetHD15Input()->GetUniversalInput();
    // Each facet getter returns the same object as GetPIP, seen through that interface.
    EXPECT_EQ(u->GetPIPCmdIF(), static_cast<PIPCmdIF*>(u->GetPIP()));
    EXPECT_EQ(u->GetPIPSetStatusIF(), static_cast<PIPSetStatusIF*>(u->GetPIP()));
    EXPECT_NE(u->GetPIPCmdIF()->GetMaskCmdIF(), nullptr);
    // The fixture's chunk had no writes, so finishing it is silent.
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}
} // namespace
