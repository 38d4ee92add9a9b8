/*
 * Checks how an input entity and the native input card turn setter calls into observer events. A
 * RecordingObserver registered on a subject collects each event with its text, and RaisedGroups
 * lists the chunk groups marked since InitPostCheckVars. Status values written between StartChunk
 * and EndChunk are combined into one sync status, which is reported only when it changes.
 * Settings, by contrast, report at once on every call. The last constructor argument decides
 * whether the input reports at all, and the card hands out its inputs by index, giving null past
 * its table or when it has no records.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Input.h"
#include "frameobj/NICard.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// One status section of an input: the values written between StartChunk and EndChunk.
struct Section
{
    // Apply skips any field left at -1, so a section can hold any subset of the three status
    // values.
    int sync = -1;   // -1: not written
    int native = -1;
    int locked = -1;
};

// Writes one section as its own chunk, so each call gives the entity one chance to recompute the
// sync status at EndChunk and report it.
void Apply(Input& input, const Section& s)
{
    input.StartChunk();
    // The cast to UINT8 comes only after the sign check, so an unwritten -1 never reaches a setter
    // as 255.
    if (s.sync >= 0)
        input.SetSyncDetected(static_cast<UINT8>(s.sync));
    if (s.native >= 0)
        input.SetNativeFormatMatch(static_cast<UINT8>(s.native));
    if (s.locked >= 0)
        input.SetLockedToFrame(static_cast<UINT8>(s.locked));
    input.EndChunk();
}

TEST(InputEntity, SyncStatusPerSectionReportedOnlyOnChange)
{
    struct Case
    {
        const char* name;
        InputSel sel;
        eConnectorType conn;
        std::vector<Section> sections;
        std::vector<std::string> expected; // FRAME_INPUT_SYNC_STATUS texts, card 1 input 3
    };
    // Each case runs on a fresh entity for card 1, input 3, and gives its sections in order. The
    // expected last field moves from 1 (sync, no native match) to 2 (sync and match) to 0 (sync
    // lost). A section that leaves the value where it was sends nothing: the third section of the
    // first case writes sync 1 and match 1 again, so only two texts come out. A first section with
    // sync 0 gives nothing, locked-to-frame alone never changes the result, and a universal input
    // gives 2 on sync whatever the match.
    const Case cases[] = {
        {"native mismatch then good then same again", InputSel_NIC_Input, eCONN_SDI,
         {{1, 0, -1}, {-1, 1, -1}, {1, 1, -1}},
         {"1 2 4 1 1", "1 2 4 1 2"}},
        {"native first section without sync", InputSel_NIC_Input, eCONN_SDI, {{0, 0, 0}}, {}},
        {"native locked only: recomputed, unchanged", InputSel_NIC_Input, eCONN_SDI,
         {{1, 1, -1}, {-1, -1, 1}, {-1, -1, 0}},
         {"1 2 4 1 2"}},
        {"native sync lost", InputSel_NIC_Input, eCONN_SDI, {{1, 1, -1}, {0, -1, -1}},
         {"1 2 4 1 2", "1 2 4 1 0"}},
        {"universal good on sync whatever the match", InputSel_UIC_Input, eCONN_DVI,
         {{1, 0, -1}, {-1, 1, -1}, {0, 1, -1}},
         {"2 2 4 3 2", "2 2 4 3 0"}},
        {"universal locked only", InputSel_UIC_Input, eCONN_HD15, {{-1, -1, 1}}, {}},
    };
    for (const Case& c : cases)
    {
        InputSettings settings;
        InputStatus status;
        // With true as the last argument the entity reports, and it writes through to the settings
        // and status records given.
        Input input(1, c.sel, 3, c.conn, &settings, &status, true);
        RecordingObserver observer;
        input.RegisterObserver(&observer);
        for (const Section& s : c.sections)
            Apply(input, s);
        EXPECT_EQ(observer.Texts(FRAME_INPUT_SYNC_STATUS), c.expected) << c.name;
        // Counting every event as well as the sync texts proves that no other event, such as one
        // for locked-to-frame, came out of the sections.
        EXPECT_EQ(observer.Events().size(), c.expected.size()) << c.name; // nothing else
    }
}

TEST(InputEntity, SettingsReportAtOnceEveryCallWithKindOneOrTwo)
{
    struct Case
    {
        InputSel sel;
        eConnectorType conn;
        std::string prefix;
    };
    // The prefix changes with the selector and the connector: "1 1 1 1 " for a native SDI input
    // and "2 1 1 3 " for a universal DVI one, both on card 0, input 0.
    for (const Case& c :
         {Case{InputSel_NIC_Input, eCONN_SDI, "1 1 1 1 "}, Case{InputSel_UIC_Input, eCONN_DVI, "2 1 1 3 "}})
    {
        InputSettings settings;
        InputStatus status;
        Input input(0, c.sel, 0, c.conn, &settings, &status, true);
        RecordingObserver observer;
        input.RegisterObserver(&observer);
        // Clears the group record so the check below sees only what these setters marked.
        InitPostCheckVars();
        input.SetFrameSyncMode(FrameSyncMode_Off);
        input.SetFrameSyncMode(FrameSyncMode_Off); // unchanged: reported again
        input.SetErrorReportingMode(Mode_Off);
        input.SetHwFrameSyncMode(FrameSyncMode_Auto);
        input.SetFreezeMode(Mode_On);
        EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FRAME_SYNC_MODE, c.prefix + "1"},
                                                           {FRAME_SYNC_MODE, c.prefix + "1"},
                                                           {INPUT_ERROR_REPORTING, c.prefix + "0"},
                                                           {HW_FRAME_SYNC_MODE, c.prefix + "2"},
                                                           {FREEZE_INPUT, c.prefix + "1"}}));
        // Settings go out at once, so none of these setters marks a group for a later finish.
        EXPECT_TRUE(RaisedGroups().empty());
        EXPECT_EQ(settings.GetFrameSyncMode(), FrameSyncMode_Off);
        EXPECT_EQ(status.GetHwFrameSyncMode(), FrameSyncMode_Auto);
        EXPECT_EQ(status.GetFreezeMode(), Mode_Off); // freeze is kept by the entity only
    }
}

TEST(InputEntity, WhatReachesTheMirror)
{
    InputSettings settings;
    InputStatus status;
    Input input(0, InputSel_NIC_Input, 0, eCONN_SDI, &settings, &status, true);
    // Reads the stored values first, so the test writes different ones whatever the record's
    // defaults are.
    const Mode strobe = settings.GetStrobeMode();
    const UINT32 interval = settings.GetStrobeInterval();
    input.SetStrobeMode(strobe == Mode_On ? Mode_Off : Mode_On);
    input.SetStrobeInterval(static_cast<UINT16>(interval + 7));
    // Strobe mode and interval stay unchanged, because these setters do not write through to the
    // settings record.
    EXPECT_EQ(settings.GetStrobeMode(), strobe);
    EXPECT_EQ(settings.GetStrobeInterval(), interval);
    input.SetLockedToFrame(1);
    input.SetMinDelayCapable(1);
    // Locked-to-frame and min-delay are likewise kept out of the status record, while the two
    // writes below do reach it.
    EXPECT_EQ(status.GetLockedToFrame(), 0);
    EXPECT_EQ(status.GetMinDelayCapable(), 0);
    input.SetSyncDetected(1);
    input.SetNativeFormatMatch(1);
    EXPECT_EQ(status.GetSyncDetected(), 1);
    EXPECT_EQ(status.GetNativeFormatMatch(), 1);
}

// The three numberings of the kind field, side by side for one universal and one native input.
TEST(InputEntity, KindFieldNumberings)
{
    InputSettings settings;
    InputStatus status;
    // A universal input on an HD15 connector, card 0, input 1. It reports its kind as 2 in its own
    // event and as 1 in its colour child's event.
    Input input(0, InputSel_UIC_Input, 1, eCONN_HD15, &settings, &status, true);
    RecordingObserver observer;
    input.RegisterObserver(&observer);
    // The colour child is a separate subject, so its events reach the observer only once it is
    // registered there too.
    input.GetVideoColor()->RegisterObserver(&observer);
    input.SetFrameSyncMode(FrameSyncMode_On);
    input.GetVideoColorSetIF()->SetHue(4);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FRAME_SYNC_MODE, "2 1 2 2 0"},
                                                       {VID_INPUT_HUE, "1 1 2 2 4"}})); // 1: eInputTypeParent_UIC_Input
}

TEST(InputEntity, SavedCopySilentForEverything)
{
    InputSettings settings;
    InputStatus status;
    // With false as the last argument, every value below is stored, the chunked status section
    // included, but no event is sent, even to an observer on the colour child.
    Input input(0, InputSel_NIC_Input, 0, eCONN_SDI, &settings, &status, false);
    RecordingObserver observer;
    input.RegisterObserver(&observer);
    input.GetVideoColor()->RegisterObserver(&observer);
    input.SetFrameSyncMode(FrameSyncMode_Off);
    input.SetErrorReportingMode(Mode_Off);
    input.SetHwFrameSyncMode(FrameSyncMode_Off);
    input.SetFreezeMode(Mode_On);
    input.GetVideoColorSetIF()->SetHue(4);
    Apply(input, {1, 1, 1});
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(settings.GetFrameSyncMode(), FrameSyncMode_Off); // still stored
    EXPECT_EQ(status.GetSyncDetected(), 1);
}

class NICardTest : public ::testing::Test
{
protected:
    NICardSettings settings{2};
    NICardStatus status{2};
};

TEST_F(NICardTest, LevelBAndFreezeTypeAtOnceSavedSilent)
{
    settings.Init(2);
    NICard card(2, &settings, &status);
    RecordingObserver observer;
    card.RegisterObserver(&observer);
    card.GetNativeInput(5)->RegisterObserver(&observer);
    card.GetSavedNativeInput(5)->RegisterObserver(&observer);
    // Level-B support reports at once on each call, so the repeated value gives a second identical
    // event.
    card.SetSDILevelSupportMode(1);
    card.SetSDILevelSupportMode(1);
    card.GetNativeInputSetIF(5)->SetFreezeType(eFreezeType_Odd);
    // The saved input stores its own freeze type in m_SavedNativeInputSettings and sends nothing,
    // though it is observed. The live input's write to index 5 reports "1 3 6 1 1".
    card.GetSavedNativeInputSetIF(5)->SetFreezeType(eFreezeType_Even);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{LEVEL_B_SUPPORT, "3 1"},
                                                       {LEVEL_B_SUPPORT, "3 1"},
                                                       {FREEZE_TYPE, "1 3 6 1 1"}}));
    EXPECT_EQ(settings.m_SavedNativeInputSettings[5].GetFreezeType(), eFreezeType_Even);
    EXPECT_EQ(settings.m_NativeInputSettings[5].GetFreezeType(), eFreezeType_Odd);
}

TEST_F(NICardTest, CardStateAndLiveCropAtFinishOnlySavedNeverVisited)
{
    NICard card(0, &settings, &status);
    RecordingObserver observer;
    card.CardRegisterObserver(&observer);
    card.GetNativeInput(2)->GetCrop()->RegisterObserver(&observer);
    card.GetSavedNativeInput(2)->GetCrop()->RegisterObserver(&observer);
    InitPostCheckVars();
    // Inside a chunk, the card state and the live crop only mark the CHUNK_UNSPECIFIED group;
    // their events wait for FinishChunk.
    card.StartChunk();
    card.GetCardSetStatusIF()->SetCardState(Card_Ready);
    card.GetCardSetStatusIF()->SetRearCardState(RearCard_Ready);
    card.GetCardSetStatusIF()->SetCodeState(Code_Match);
    card.GetNativeInputSetIF(2)->GetCropSetIF()->GetRectSetIF()->SetHPos(8);
    card.GetSavedNativeInputSetIF(2)->GetCropSetIF()->GetRectSetIF()->SetHPos(9);
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(RaisedGroups(), (std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED}));
    // The finish sends the card state first and then the live crop rectangle carrying the new
    // horizontal position 8. The saved crop's 9 never appears.
    card.FinishChunk();
    ASSERT_EQ(observer.Events().size(), 2u);
    EXPECT_EQ(observer.Events()[0], (Recorded{NIC_CARD_STATE, "0 2 1 0"}));
    EXPECT_EQ(observer.Events()[1].event, FRAME_INPUT_NIC_RECT);
    EXPECT_EQ(observer.Events()[1].text.rfind("0 1 3 1 8 ", 0), 0u) << observer.Events()[1].text;
}

TEST_F(NICardTest, IndexGettersNullOutsideRangeCommandsDoNothing)
{
    NICard card(1, &settings, &status);
    // Indexes 8, 9 and 255 give null from every getter, while 7 still returns an interface.
    for (unsigned char n : {8, 9, 255})
    {
        EXPECT_EQ(card.GetNativeInputSetIF(n), nullptr);
        EXPECT_EQ(card.GetNativeInputCmdIF(n), nullptr);
        EXPECT_EQ(card.GetNativeInputSetStatusIF(n), nullptr);
        EXPECT_EQ(card.GetSavedNativeInputSetIF(n), nullptr);
        EXPECT_EQ(card.GetSavedNativeInputCmdIF(n), nullptr);
        EXPECT_EQ(card.GetSavedNativeInputSetStatusIF(n), nullptr);
        EXPECT_EQ(card.GetNativeInput(n), nullptr);
    }
    EXPECT_NE(card.GetNativeInputCmdIF(7), nullptr);
    NativeInputCmdIF* cmd = card.GetNativeInputCmdIF(7);
    // Save, Recall and Reset on a valid input each answer eERR_OK.
    EXPECT_EQ(cmd->Save(), eERR_OK);
    EXPECT_EQ(cmd->Recall(), eERR_OK);
    EXPECT_EQ(cmd->Reset(), eERR_OK);
}

TEST(NICardEntity, WithoutRecordsAnEmptyShell)
{
    // With null records every interface getter gives null and the setter answers
    // eERR_POINTER_INVALID. Construction and the chunk calls still run, but they send nothing.
    NICard card(0, nullptr, nullptr);
    RecordingObserver observer;
    card.CardRegisterObserver(&observer);
    EXPECT_EQ(card.GetCardSetIF(), nullptr);
    EXPECT_EQ(card.GetCardSetStatusIF(), nullptr);
    EXPECT_EQ(card.GetNativeInputSetIF(0), nullptr);
    EXPECT_EQ(card.SetSDILevelSupportMode(1), eERR_POINTER_INVALID);
    card.StartChunk();
    card.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}
} // namespace
