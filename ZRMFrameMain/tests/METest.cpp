/*
 * Checks the transition bank and its siblings. An ME built for bank 1 of a mixer panel sends most
 * settings at once with the value passed. Progress flags are held until FinishChunk, reported with
 * their last values in a fixed order, and then cleared. The wipe edge colour and the clean-output
 * test pattern carry the bank's identity, a background holds its arm state, source and buttons for
 * the finish, and the fade-to-black entity sends bare values with no panel or bank prefix.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/ME.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
struct MEFixture : ::testing::Test
{
    MEFixture()
    {
        me.RegisterObserver(&observer);
        // Clears the group record so each test sees only its own marks.
        InitPostCheckVars();
    }
    MESettings settings;
    MEStatus status;
    ME me{MIXER_PANEL, 1, &settings, &status};
    RecordingObserver observer;
};

TEST_F(MEFixture, SettingsReportAtOnceWithTheValueAsGiven)
{
    EXPECT_EQ(me.SetTransPos(2048), eERR_OK);
    EXPECT_EQ(me.SetTransTime(90), eERR_OK);
    EXPECT_EQ(me.SetTransType(static_cast<TransType>(1)), eERR_OK);
    EXPECT_EQ(me.SetWipeHPos(-20), eERR_OK);
    EXPECT_EQ(me.SetWipeCustomAspectRatio(1.5f), eERR_OK);
    // An edge past the maximum is stored clamped and reported as passed.
    const UINT16 wide = static_cast<UINT16>(settings.m_MaxWipeEdgeWidth + 100);
    // The width is the maximum plus 100. It is stored as m_MaxWipeEdgeWidth, yet the event text
    // carries the wider value as passed.
    EXPECT_EQ(me.SetWipeEdgeWidth(wide), eERR_OK);
    EXPECT_EQ(settings.GetWipeEdgeWidth(), settings.m_MaxWipeEdgeWidth);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{MIXER_TBAR_POSITION, "1 1 2048"},
                                                       {MIXER_TRANS_TIME, "1 1 90"},
                                                       {MIXER_TRANS_TYPE, "1 1 1"},
                                                       {MIXER_WIPE_HPOSITION, "1 1 -20"},
                                                       {MIXER_WIPE_CUSTOM_ASPECT_RATIO, "1 1 1.500000"},
                                                       {MIXER_WIPE_EDGE_WIDTH, "1 1 " + std::to_string(wide)}}));
    // Settings reported at once mark no group.
    EXPECT_TRUE(RaisedGroups().empty());
}

TEST_F(MEFixture, ProgressValuesOncePerChunkWithTheLastValue)
{
    // Auto progress is set to 1 and then 0, followed by the T-bar dead flag and manual progress.
    // Nothing is sent yet, one CHUNK_ME_CARD group is raised, and the changed flag stays set
    // although the value ends at 0.
    me.SetAutoTransInProgress(1);
    me.SetAutoTransInProgress(0);
    me.SetTBarDead(static_cast<UINT8>(0));
    me.SetTransInProgress(1);
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_TRUE(me.GetAutoTransInProgressChangedFlag());
    EXPECT_FALSE(me.GetAutoTransInProgress());
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_ME_CARD});
    me.FinishChunk();
    // The finish sends manual progress, then auto progress with its final 0, then the T-bar flag,
    // whatever order they were written in. It clears the flag, so a second finish is silent.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{MIXER_TRANS_PROGRESS, "1 1 1"},
                                                       {MIXER_AUTO_TRANS_PROGRESS, "1 1 0"},
                                                       {MIXER_TBAR_IGNORED, "1 1 0"}}));
    EXPECT_FALSE(me.GetAutoTransInProgressChangedFlag());
    observer.Clear();
    me.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST(MEEntity, WipeEdgeColourReportsForItsBank)
{
    struct Case
    {
        ePanelType type;
        UINT8 me;
        int caller;
    };
    // Each panel and bank maps to its own caller number in the colour text: banks 0 and 1 of a
    // full panel to MECARD_FME1 and MECARD_FME2, and the half panel's bank 0 to MECARD_HME.
    for (const Case& c : {Case{MIXER_PANEL, 0, MECARD_FME1}, Case{MIXER_PANEL, 1, MECARD_FME2},
                          Case{HALF_MIXER_PANEL, 0, MECARD_HME}})
    {
        MESettings settings;
        MEStatus status;
        ME me(c.type, c.me, &settings, &status);
        RecordingObserver observer;
        me.GetWipeEdgeColor()->RegisterObserver(&observer);
        // The colour reports only at the bank's finish, as one COLOR_YCBCR event.
        me.StartChunk();
        me.GetWipeEdgeColorSetIF()->SetY(700);
        me.FinishChunk();
        ASSERT_EQ(observer.Events().size(), 1u) << c.type;
        EXPECT_EQ(observer.Events()[0].event, COLOR_YCBCR);
        EXPECT_EQ(observer.Events()[0].text.substr(0, 8), "0 " + std::to_string(c.caller) + " 700 ");
        // The bank's outputs carry its identity.
        RecordingObserver tpObserver;
        me.GetCLNOutput()->GetTestPattern()->RegisterObserver(&tpObserver);
        me.GetCLNOutputSetIF()->GetTestPatternSetIF()->SetTestPattern(TestPattern_Burst);
        // EndChunk on the test pattern itself sends it without a bank finish, and the text begins
        // with the panel type and the bank number.
        me.GetCLNOutputSetIF()->GetTestPatternSetIF()->EndChunk();
        EXPECT_EQ(tpObserver.Events(),
                  (std::vector<Recorded>{{ME_CARD_OUTPUT_TEST_PATTERN, std::to_string(c.type) + " " +
                                                                           std::to_string(c.me) + " 2 6 0"}}));
    }
}

TEST(BGEntity, ArmBeforeTheSourcesThenTheButtons)
{
    BGSettings settings;
    BGStatus status;
    BG bg(MIXER_PANEL, 0, &settings, &status);
    RecordingObserver observer;
    bg.RegisterObserver(&observer);
    bg.GetPSTSrc()->RegisterObserver(&observer);
    InitPostCheckVars();
    bg.StartChunk();
    // Inside a chunk, the last-button, arm and source writes send nothing. FinishChunk then
    // reports arm first, the preset source next and the program button last.
    EXPECT_EQ(bg.SetPGMLastBtn(4), eERR_OK);
    EXPECT_EQ(bg.SetArmMode(Mode_Off), eERR_OK);
    bg.GetPSTSrcSetIF()->SetXPTInput(static_cast<XPTInput>(5));
    EXPECT_TRUE(observer.Events().empty());
    bg.FinishChunk();
    std::vector<eFrameListenerEvent> order;
    for (const Recorded& r : observer.Events())
        order.push_back(r.event);
    EXPECT_EQ(order, (std::vector<eFrameListenerEvent>{MIXER_BG_ARM_STATE_NO_UPDATE, SOURCE_ALL,
                                                       MIXER_BG_PGM_LAST_BTN}));
    // Arm Mode_Off shows as the last field 0 and the program button as 4, after the panel and bank
    // fields.
    EXPECT_EQ(observer.Events()[0].text, "1 0 0");
    EXPECT_EQ(observer.Events()[2].text, "1 0 4");
    observer.Clear();
    bg.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST(FTBEntity, BareNumbersAndTheModeNotStored)
{
    FTBSettings settings;
    FTB ftb(&settings);
    RecordingObserver observer;
    ftb.RegisterObserver(&observer);
    // SetMode reports 1 but leaves the stored mode at 0, whereas the time of 45 is both stored and
    // reported.
    EXPECT_EQ(ftb.SetMode(1), eERR_OK);
    EXPECT_EQ(settings.GetMode(), 0);
    EXPECT_EQ(ftb.SetTransTime(45), eERR_OK);
    EXPECT_EQ(settings.GetTransTime(), 45);
    EXPECT_EQ(ftb.SetTransCurve(static_cast<TransCurve>(1)), eERR_OK);
    EXPECT_EQ(ftb.SetAutoTransInProgress(1), eERR_OK);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FTB_BLACK_MODE, "1"},
                                                       {FTB_TRANS_TIME, "45"},
                                                       {FTB_TRANS_CURVE, "1"},
                                                       {FTB_AUTO_TRANS_PROGRESS, "1"}}));
}
} // namespace
