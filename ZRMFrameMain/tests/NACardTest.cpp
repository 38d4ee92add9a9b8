/*
 * Tests the aux output card entity. The fixture builds three cards and registers one recording
 * observer on each card part and each of its aux outputs. It collects events only when FinishAll
 * finishes every card's chunk. The first test checks that a card's state is reported only by that
 * card, and that the card's own event comes before its aux outputs' events. The second test checks
 * the eight-output range and how output 3 identifies itself in a test-pattern event.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/NACard.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// The frame's three aux output cards, one observer on every card part and
// aux output.
struct NACardFixture : ::testing::Test
{
    NACardFixture()
    {
        // Card c sits in slot c + 1, so the slots run from 1 to 3.
        for (UINT8 c = 0; c < 3; ++c)
        {
            cards[c] = std::make_unique<NACard>(c, static_cast<SlotNumber>(c + 1), settings[c], status[c]);
            cards[c]->GetCard()->RegisterObserver(&observer);
            for (std::size_t a = 0; a < NACard::kAux; ++a)
                cards[c]->GetAUX(a)->RegisterObserver(&observer);
        }
        // Clears the record of raised groups so that RaisedGroups in a test shows only the groups
        // raised after this point.
        InitPostCheckVars();
    }
    // Finishes the cards in index order, so card 0's events come first. It then takes the events
    // and clears the observer, so the next call returns only newer events.
    std::vector<Recorded> FinishAll()
    {
        for (auto& card : cards)
            card->FinishChunk();
        std::vector<Recorded> events = observer.Events();
        observer.Clear();
        return events;
    }

    std::array<NACardSettings, 3> settings;
    std::array<NACardStatus, 3> status;
    std::array<std::unique_ptr<NACard>, 3> cards;
    RecordingObserver observer;
};

TEST_F(NACardFixture, CardStateOnlyFromItsCardThenItsAuxOutputs)
{
    // Only card 1 changes state. Cards 0 and 2 are finished too but add no event.
    cards[1]->GetCardSetStatusIF()->SetCardState(static_cast<CardState>(1));
    std::vector<Recorded> events = FinishAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, NA_CARD_STATE);
    EXPECT_EQ(events[0].text.substr(0, 4), "1 1 ");

    InitPostCheckVars();
    // The aux change raises only CHUNK_NAC_CARD. Its text ends with card 2, output 7 and button
    // 12.
    cards[2]->GetAUXSetIF(7)->SetPGMLastBtn(12);
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_NAC_CARD});
    cards[2]->GetCardSetStatusIF()->SetCardState(static_cast<CardState>(1));
    events = FinishAll();
    // The card state was set after the aux button but is reported first, so order follows the card
    // before its outputs, not the order of the calls.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, NA_CARD_STATE);
    EXPECT_EQ(events[0].text.substr(0, 2), "2 ");
    EXPECT_EQ(events[1], (Recorded{AUX_PGM_LAST_BTN, "2|4|7|12"}));
}

TEST_F(NACardFixture, EightOutputsAndNothingPastThem)
{
    NACard& card = *cards[2];
    EXPECT_EQ(card.GetAUXCmdIF(7), card.GetAUX(7));
    // Index 8 and beyond gives nullptr from every accessor, including 255 for the command
    // interface.
    EXPECT_EQ(card.GetAUX(8), nullptr);
    EXPECT_EQ(card.GetAUXSetIF(8), nullptr);
    EXPECT_EQ(card.GetAUXCmdIF(255), nullptr);
    EXPECT_EQ(card.GetAUXSetStatusIF(8), nullptr);
    // Output 3 reports as an aux output card's output of card 2.
    RecordingObserver tp;
    card.GetAUX(3)->GetOutput()->GetTestPattern()->RegisterObserver(&tp);
    TestPatternSetIF* pattern = card.GetAUX(3)->GetOutputSetIF()->GetTestPatternSetIF();
    pattern->SetTestPattern(TestPattern_SmpteBars);
    // EndChunk delivers the pattern event. Its text is the panel 9, card 2 and selector 20 of an
    // aux output card, then SmpteBars as 11, then output 3.
    pattern->EndChunk();
    EXPECT_EQ(tp.Events(), (std::vector<Recorded>{{NAC_CARD_OUTPUT_TEST_PATTERN, "9 2 20 11 3"}}));
}
} // namespace
