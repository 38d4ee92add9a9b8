/*
 * Checks the mixer card's finish order across its banks. The fixture registers one observer on the
 * card, its card-state subject and every child that reports in a chunk, then flushes the first
 * finish; Chunk wraps StartChunk, the writes and FinishChunk and returns the events. The card
 * sends its state first. Next comes one grouped auto-transition event when any bank's auto
 * progress changed, then the half bank, the full banks in index order, and the aux outputs last. A
 * settings document read by the card's handler reaches the same observers.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/MECard.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// The whole card, with one observer on every subject that reports in a chunk.
struct MECardFixture : ::testing::Test
{
    MECardFixture()
    {
        card.RegisterObserver(&observer);
        card.CardRegisterObserver(&observer);
        HME* hme = card.GetHME();
        for (FrameSubjectInterface* s :
             {static_cast<FrameSubjectInterface*>(hme->GetBG()), static_cast<FrameSubjectInterface*>(hme->GetME()),
              static_cast<FrameSubjectInterface*>(hme->GetDSK()->GetKey()),
              static_cast<FrameSubjectInterface*>(hme->GetDSK()->GetDSKInput())})
            s->RegisterObserver(&observer);
        // kFullBanks and kAux bound the loops, which register the observer on each full bank's two
        // keys, background, program source and transition, and on every aux output.
        for (std::size_t b = 0; b < MECard::kFullBanks; ++b)
        {
            FME* bank = card.GetFME(b);
            bank->GetKey(0)->RegisterObserver(&observer);
            bank->GetKey(1)->RegisterObserver(&observer);
            bank->GetBG()->RegisterObserver(&observer);
            bank->GetBG()->GetPGMSrc()->RegisterObserver(&observer);
            bank->GetME()->RegisterObserver(&observer);
        }
        for (std::size_t a = 0; a < MECard::kAux; ++a)
            card.GetAUX(a)->RegisterObserver(&observer);
        InitPostCheckVars();
        // An empty chunk right after registering flushes the downstream key's first sync report,
        // so each test starts from an empty record.
        card.StartChunk();
        card.FinishChunk(); // the downstream key's first sync report
        observer.Clear();
    }
    std::vector<Recorded> Chunk(const std::function<void()>& apply)
    {
        card.StartChunk();
        apply();
        card.FinishChunk();
        std::vector<Recorded> events = observer.Events();
        observer.Clear();
        return events;
    }

    MECardSettings settings;
    MECardStatus status;
    MECard card{settings, status};
    RecordingObserver observer;
};

TEST_F(MECardFixture, GroupedProgressFirstThenBanksInOrder)
{
    // The writes run roughly in the reverse of the reporting order, aux first, so the expected
    // list shows the card's own sequence.
    const std::vector<Recorded> events = Chunk([&] {
        card.GetAUX(4)->SetPGMLastBtn(2);
        card.GetFME(1)->GetME()->SetAutoTransInProgress(1);
        card.GetFME(1)->GetBG()->SetArmMode(Mode_Off);
        card.GetFME(1)->GetKey(1)->SetPSTMode(1);
        card.GetFME(1)->GetKey(0)->SetDVEMode(Mode_Off);
        card.GetFME(0)->GetBG()->GetPGMSrcSetIF()->SetXPTInput(static_cast<XPTInput>(2));
        card.GetHME()->GetBG()->SetPVWLastBtn(3);
        card.GetHME()->GetDSK()->GetKey()->SetFillType(KeyFillType_Matte);
    });
    const std::vector<eFrameListenerEvent> expected = {
        MIXER_AUTO_TRANS_PROGRESS_GROUP,                         // before any bank finishes
        MIXER_BG_PVW_LAST_BTN,   MIXER_KEY_FILL_VALUE,           // half bank: background, downstream key
        SOURCE_ALL,                                              // bank 0's program source
        KEY_DVE_MODE,            KEY_ON_PVW_PGM,                 // bank 1: key 0, key 1
        MIXER_BG_ARM_STATE_NO_UPDATE, MIXER_AUTO_TRANS_PROGRESS, // bank 1: background, transition
        AUX_PGM_LAST_BTN,                                        // aux outputs last
    };
    std::vector<eFrameListenerEvent> order;
    for (const Recorded& r : events)
        order.push_back(r.event);
    EXPECT_EQ(order, expected);
    ASSERT_EQ(events.size(), expected.size());
    // The group text lists each bank's auto progress, half bank first, then bank 0, then bank 1.
    // Only bank 1 was set to 1 here, giving "0 0 1".
    EXPECT_EQ(events[0].text, "0 0 1");
    EXPECT_EQ(events[1].text, "0 0 3");                 // HALF_MIXER_PANEL, M/E 0
    EXPECT_EQ(events[5].text, "1 1 1 1 0");             // MIXER_PANEL, M/E 1, key 1
    EXPECT_EQ(events[7].text, "1 1 1");
    EXPECT_EQ(events[8].text, "0|0|4|2");
}

TEST_F(MECardFixture, NoGroupedEventWithoutAProgressChange)
{
    EXPECT_TRUE(Chunk([] {}).empty());
    // A manual transition progress sends only its own event; the grouped event needs a change in
    // auto progress.
    const std::vector<Recorded> events = Chunk([&] { card.GetFME(0)->GetME()->SetTransInProgress(1); });
    EXPECT_EQ(events, (std::vector<Recorded>{{MIXER_TRANS_PROGRESS, "1 0 1"}}));
    // The group reports the banks' current values, the half bank's too.
    const std::vector<Recorded> both = Chunk([&] {
        card.GetHME()->GetME()->SetAutoTransInProgress(1);
        card.GetFME(0)->GetME()->SetAutoTransInProgress(0);
    });
    ASSERT_FALSE(both.empty());
    // The half bank set to 1 and bank 0 set to 0 give "1 0 0", with bank 1 keeping its 0.
    EXPECT_EQ(both[0], (Recorded{MIXER_AUTO_TRANS_PROGRESS_GROUP, "1 0 0"}));
}

TEST_F(MECardFixture, IndexedChildrenAreNullPastTheirTables)
{
    // Aux index 5, bank 1 and key 1 still give children, while the next index past each and the
    // larger numbers give null from every getter.
    EXPECT_EQ(card.GetAUX(6), nullptr);
    EXPECT_EQ(card.GetAUXCmdIF(6), nullptr);
    EXPECT_EQ(card.GetAUXSetIF(255), nullptr);
    EXPECT_EQ(card.GetFME(2), nullptr);
    EXPECT_EQ(card.GetFMESetStatusIF(2), nullptr);
    EXPECT_EQ(card.GetFMESetIF(200), nullptr);
    FME* bank = card.GetFME(1);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->GetKey(2), nullptr);
    EXPECT_EQ(bank->GetKeySetIF(2), nullptr);
    EXPECT_EQ(bank->GetKeyCmdIF(255), nullptr);
    EXPECT_EQ(bank->GetKeySetStatusIF(2), nullptr);
    EXPECT_NE(bank->GetKeySetIF(1), nullptr);
    EXPECT_NE(card.GetAUXSetStatusIF(5), nullptr);
}

TEST_F(MECardFixture, CardStateReportsFirst)
{
    const std::vector<Recorded> events = Chunk([&] {
        card.GetFME(0)->GetME()->SetAutoTransInProgress(1);
        card.GetCardSetStatusIF()->SetCardState(static_cast<CardState>(1));
    });
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].event, ME_CARD_STATE);
    // Bank 0 set to 1 gives "0 1 0", and the group event still follows the card state.
    EXPECT_EQ(events[1], (Recorded{MIXER_AUTO_TRANS_PROGRESS_GROUP, "0 1 0"}));
}
} // namespace

namespace
{
// A document read by the mixer card's handler reaches the observers through
// the entity tree.
TEST_F(MECardFixture, ThroughTheMixerCardHandler)
{
    // A one-value document that sets the half bank's transition position to 2048; its
    // frame-settings section is selected before the handler runs.
    const std::string bytes = "<Frame Num=\"0\"><CmdType>0</CmdType><MECard Num=\"0\"><HME Num=\"0\"><ME Num=\"0\">"
                              "<TransPos>2048</TransPos></ME></HME></MECard></Frame>";
    eSysErrors e = eERR_OK;
    FrameXMLData doc(bytes.c_str(), &e);
    ASSERT_EQ(e, eERR_OK);
    ASSERT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    MECardHandler handler;
    card.StartChunk();
    // The card is passed for both handler arguments. The position reaches the observer once and is
    // stored in the half bank's settings.
    EXPECT_EQ(handler.ProcessXMLSettings(doc, &card, &card), eERR_OK);
    card.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{MIXER_TBAR_POSITION, "0 0 2048"}}));
    EXPECT_EQ(settings.m_HMESettings.m_MESettings.GetTransPos(), 2048);
}
} // namespace
