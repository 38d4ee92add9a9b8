// The remote aux panels' model: what each panel is asked to show, presses
// routed only from known aux panels with buttons they have, the frame
// events, the list notices, and the bounded wait before a press takes the
// hardware mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "AuxRemotePanelFixture.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "remotepanels/RemotePanelPress.h"

namespace
{
using namespace auxpaneltest;
using namespace std::chrono_literals;

// An output of -1, or one the bus does not have (30), clears the panel green and leaves its index
// at -1. With the card not installed, the panel is still set up but cleared amber, initialised
// with force and marked invalid, and presses are dropped. NA_CARD_STATE after the card is ready
// re-initialises it without force, and presses route again.
TEST_F(AuxRemotePanelTest, APanelWithoutOutputIsClearedGreenAndOneWithoutCardAmberUntilTheCardComes)
{
    panel->handleAuxAssigment(kNone, -1);
    EXPECT_EQ(Take(), Lines{"clear 127.0.0.9 green"});
    panel->handleAuxAssigment(kStd2, 30);
    EXPECT_EQ(Take(), Lines{"clear 127.0.0.4 green"}) << "no aux output 30: none";
    EXPECT_EQ(Data(kStd2).index, -1);
    // This panel has no output, so the press must not reach the core; the empty routes check below
    // covers it.
    panel->doButtonPress(kNone, 1);

    status.m_MECardStatus.m_CardStatus.SetCardState(Card_NotInstall);
    panel->handleAuxAssigment(kStd, 0);
    const Lines assigned = Take();
    ASSERT_EQ(assigned.size(), 4u);
    EXPECT_EQ(assigned[0], "clear 127.0.0.2 amber");
    // rfind at position 0 is a starts-with test: the init line lists the standard labels from
    // button 1.
    EXPECT_EQ(assigned[1].rfind("init 127.0.0.2 1=" + StdLabel(1), 0), 0u) << assigned[1];
    EXPECT_EQ(assigned[1].substr(assigned[1].size() - 6), " force");
    EXPECT_EQ(assigned[2], "label 127.0.0.2 11 " + kShift + " green");
    EXPECT_EQ(assigned[3], "label 127.0.0.2 12  off");
    EXPECT_EQ(Data(kStd).ePanelControlType, rpct_Aux);
    EXPECT_FALSE(Data(kStd).bIsValid);
    panel->doButtonPress(kStd, 1);
    EXPECT_TRUE(core.routes.empty()) << "presses wait for the card";

    // The card is still not installed, so the event finds nothing changed and sends nothing.
    EXPECT_EQ(Event(ME_CARD_STATE, ""), eERR_OK);
    EXPECT_TRUE(Take().empty()) << "nothing changed";
    status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
    EXPECT_EQ(Event(NA_CARD_STATE, ""), eERR_OK);
    const Lines revalidated = Take();
    ASSERT_FALSE(revalidated.empty());
    EXPECT_EQ(revalidated[0].rfind("init 127.0.0.2 ", 0), 0u);
    EXPECT_EQ(revalidated[0].find("force"), std::string::npos);
    EXPECT_TRUE(Data(kStd).bIsValid);
    panel->doButtonPress(kStd, 1);
    EXPECT_EQ(core.routes, Lines{"push 0 1"});
}

TEST_F(AuxRemotePanelTest, ShiftAndTheCurrentButtonAreLitOnThePageOfTheSelection)
{
    // Position 15 is on the shift page, so physical button 5 (15 minus 10) is lit amber and SHIFT
    // is amber.
    core.selected[0] = 15;
    panel->handleAuxAssigment(kStd, 0);
    Lines first = Take();
    ASSERT_EQ(first.size(), 4u);
    // The init line is dropped; only the lit button and the two label lines are compared.
    first.erase(first.begin());
    EXPECT_EQ(first, (Lines{"backlight 127.0.0.2 5 amber", "label 127.0.0.2 11 " + kShift + " amber",
                            "label 127.0.0.2 12  off"}))
        << "position 15 turns SHIFT on";
    EXPECT_EQ(Data(kStd).iSelectedButton, 15);

    struct Step
    {
        int iButton;
        Lines expected;
    };
    // Button 11 flips the page. Off the shift page, button 5 returns to its own colour and SHIFT
    // goes green; back on it, both turn amber again. Button 3 routes position 13 on the shift page
    // and position 3 off it.
    const std::vector<Step> steps = {
        {11, {"backlight 127.0.0.2 5 " + StdColor(5), "label 127.0.0.2 11 " + kShift + " green"}},
        {11, {"label 127.0.0.2 11 " + kShift + " amber", "backlight 127.0.0.2 5 amber"}},
        {3, {}},
        {11, {"backlight 127.0.0.2 5 " + StdColor(5), "label 127.0.0.2 11 " + kShift + " green"}},
        {3, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.iButton);
        panel->doButtonPress(kStd, step.iButton);
        EXPECT_EQ(Take(), step.expected) << "a source press lights nothing by itself";
    }
    EXPECT_EQ(core.routes, (Lines{"push 0 13", "push 0 3"}));
}

TEST_F(AuxRemotePanelTest, ABusInputReachesOnlyStandardPanelsAndOnlyForButtonsOneToTwenty)
{
    // Aux output 1 has position 13 selected, so kStd2 starts on the shift page with button 3 lit.
    core.selected[1] = 13;
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    Assign(kStd2, 1);
    ASSERT_TRUE(Data(kStd2).bIsShifted);
    bus.SetXPTLabel(XPTInput(13), std::string("NEWNAME"), false);
    // Bus input 3 relabels button 3 on the two standard panels only; the list panel gets nothing.
    EXPECT_EQ(Event(BUS_INPUT, "3"), eERR_OK);
    // Only four characters are checked, because the whole expected label is read back from the
    // panel's rebuilt standard map.
    ASSERT_EQ(StdLabel(3).substr(0, 4), "NEWN") << "the labels are rebuilt first";
    EXPECT_EQ(Take(), (Lines{"label 127.0.0.2 3 " + StdLabel(3) + " " + StdColor(3),
                             "label 127.0.0.4 3 " + StdLabel(3) + " " + StdColor(3)}));
    // Input 13 also lands on physical button 3; on kStd2, where it is the lit position, the button
    // keeps amber instead of its own colour.
    EXPECT_EQ(Event(BUS_INPUT, "13"), eERR_OK);
    EXPECT_EQ(Take(), (Lines{"label 127.0.0.2 3 " + StdLabel(3) + " " + StdColor(3),
                             "label 127.0.0.4 3 " + StdLabel(3) + " amber"}))
        << "the lit position stays amber";
    // Numbers outside 1 to 20 are accepted but send nothing; text that is not a number, or no text
    // at all, fails.
    for (const char* szOutside : {"0", "21", "-5"})
        EXPECT_EQ(Event(BUS_INPUT, szOutside), eERR_OK);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Event(BUS_INPUT, "x"), eERR_FAILED);
    EXPECT_EQ(Event(BUS_INPUT, nullptr), eERR_FAILED);
}

TEST_F(AuxRemotePanelTest, ASourceChangeMovesTheLitButtonOfThePanelsOnThatOutputByProgramOrPreview)
{
    // Aux output 2 is fed from mixer aux 0's preview, so the program and preview buckets of one
    // mixer aux reach different panels.
    CtrlAuxOutElement preview;
    preview.InitUsingModuleSlotOutIndex(Crosspoint_Mixer_Module, SlotNum_8, 0, AUX_SRC_PVW_TYPE_FRAME);
    ASSERT_EQ(bus.SetAuxOutInfo(2, preview, false), eERR_OK);
    // List 1 entries 4 and 15, which are positions 5 and 16, both hold crosspoint 9.
    lists.setButtonValue(1, 4, XPT(9));
    lists.setButtonValue(1, 15, XPT(9));
    core.onAir[0] = XPT(12);
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    Assign(kStd2, 2);
    ASSERT_GE(Bucket(0, true), 39);

    core.selected[0] = 4;
    core.selected[2] = 6;
    core.onAir[0] = XPT(9);
    const std::string program = std::to_string(Bucket(0, false)) + " 0 9 0 0 0 0 0 0";
    const std::string preview0 = std::to_string(Bucket(0, true)) + " 0 9 0 0 0 0 0 0";
    // On program, kStd lights button 4 from the core's selection, and the list panel lights
    // position 5, the first entry holding crosspoint 9.
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
    EXPECT_EQ(Take(), (Lines{"backlight 127.0.0.2 4 amber", "backlight 127.0.0.3 5 amber"}))
        << "the program side: aux output 0's panels; the list's first match";
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, preview0.c_str()), eERR_OK);
    EXPECT_EQ(Take(), Lines{"backlight 127.0.0.4 6 amber"}) << "the preview side: aux output 2's panel";
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
    EXPECT_TRUE(Take().empty()) << "no change, nothing sent";

    // The list panel's last press wins over the first match; the standard
    // panel follows the core to the shift page.
    panel->doButtonPress(kList, 11);
    // After button 11 turns the list panel's page, button 6 is position 16, entry 15, crosspoint
    // 9; the route carries aux 0, the element and -1.
    panel->doButtonPress(kList, 6);
    EXPECT_EQ(core.routes, Lines{"0 " + XPT(9).Describe() + " -1"});
    // Selection 17 moves kStd to the shift page with button 7 lit; the list panel keeps position
    // 16 from its last press rather than the first match at 5.
    core.selected[0] = 17;
    Take();
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
    // Button 5's resting colour comes from the list panel's own backlight map.
    const std::string colour5 = S(Data(kList).m_oBacklightColors.value(5));
    EXPECT_EQ(Take(), (Lines{"backlight 127.0.0.2 4 " + StdColor(4), "label 127.0.0.2 11 " + kShift + " amber",
                             "backlight 127.0.0.2 7 amber", "backlight 127.0.0.3 5 " + colour5,
                             "backlight 127.0.0.3 6 amber"}));
    EXPECT_EQ(Data(kList).iSelectedButton, 16);

    // Each of these bucket numbers is rejected with eERR_FAILED, as is an empty text.
    for (const int iBucket : {36, 38, 75, 200, -1})
        EXPECT_EQ(Event(SOURCE_BUCKET_ALL, (std::to_string(iBucket) + " 0 0").c_str()), eERR_FAILED) << iBucket;
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, ""), eERR_FAILED);
}

// A source change reaches the panel model after the press that made it, on
// the model's own queue, maybe after the operator has turned the page again.
// The report of the panel's own press leaves the page as the operator has it:
// the next press selects what the page shows. A change from elsewhere still
// turns the page to the lit position.
TEST_F(AuxRemotePanelTest, TheReportOfAPressLeavesThePageTheOperatorTurnedSince)
{
    const std::string program = std::to_string(Bucket(0, false)) + " 0 9 0 0 0 0 0 0";
    // In each pass the selection starts at 5, and SHIFT then button 2 route position 12 while the
    // core moves to 12. The report arrives either before or after the operator presses SHIFT
    // again. Either way the page ends unshifted with 12 remembered, and button 3 routes position
    // 3.
    for (const bool bLate : {false, true})
    {
        SCOPED_TRACE(bLate ? "report after the page turned back" : "report at once");
        core.selected[0] = 5;
        Assign(kStd, 0);
        ASSERT_FALSE(Data(kStd).bIsShifted);
        core.routes.clear();
        panel->doButtonPress(kStd, AuxRemotePanel::kShiftButton);
        panel->doButtonPress(kStd, 2);
        core.selected[0] = 12;
        if (!bLate)
        {
            EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
        }
        panel->doButtonPress(kStd, AuxRemotePanel::kShiftButton);
        if (bLate)
        {
            EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
        }
        EXPECT_FALSE(Data(kStd).bIsShifted);
        EXPECT_EQ(Data(kStd).iSelectedButton, 12);
        panel->doButtonPress(kStd, 3);
        EXPECT_EQ(core.routes, (Lines{"push 0 12", "push 0 3"}));
    }

    // From elsewhere the page follows the lit position, the last pressed one
    // too once another source has come between.
    core.selected[0] = 17;
    // Selection 17 comes from elsewhere, so the page turns to shift; selection 3 then turns it
    // back with button 3 lit.
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
    EXPECT_TRUE(Data(kStd).bIsShifted);
    core.selected[0] = 3;
    EXPECT_EQ(Event(SOURCE_BUCKET_ALL, program.c_str()), eERR_OK);
    EXPECT_FALSE(Data(kStd).bIsShifted);
    EXPECT_EQ(Data(kStd).iSelectedButton, 3);
}

TEST_F(AuxRemotePanelTest, AListNoticeRelabelsTheButtonOfEveryPanelOnThatList)
{
    // Crosspoint 9 is on air on aux 0, so a list entry given crosspoint 9 becomes the lit
    // position.
    core.onAir[0] = XPT(9);
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    ASSERT_EQ(Data(kList).iSelectedButton, -1);
    // Button 12 of list 1 is position 13: physical button 3.
    lists.setButtonValue(1, 12, XPT(9));
    // The label is cut to 16 characters, and SHIFT goes amber because position 13 is on the shift
    // page.
    EXPECT_EQ(Take(), (Lines{"label 127.0.0.3 11 " + kShift + " amber",
                             "label 127.0.0.3 3 " + Pair(1, 12).substr(0, 16) + " amber"}));
    EXPECT_EQ(Data(kList).iSelectedButton, 13);
    EXPECT_EQ(S(Data(kList).m_oButtonLabels.value(3)), Pair(1, 12).substr(0, 16));
    // Entry 2 is position 3, the same physical button 3 as lit position 13, so its new label is
    // sent amber.
    lists.setButtonValue(1, 2, XPT(5));
    EXPECT_EQ(Take(), Lines{"label 127.0.0.3 3 " + Pair(1, 2).substr(0, 16) + " amber"})
        << "the same physical button as the lit position";
    // Entry 12 losing crosspoint 9 clears the lit position: the label goes out with the entry's
    // own colour and the selection returns to -1.
    lists.setButtonValue(1, 12, XPT(10));
    EXPECT_EQ(Take(), Lines{"label 127.0.0.3 3 " + Pair(1, 12)}) << "the lit position lost its source";
    EXPECT_EQ(Data(kList).iSelectedButton, -1);
    lists.setButtonValue(2, 0, XPT(9));
    EXPECT_TRUE(Take().empty()) << "no panel on list 2";
    // Clearing the whole list re-initialises the list panel instead of sending single labels.
    lists.unassignAllButtons(1);
    const Lines whole = Take();
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole[0].rfind("init 127.0.0.3 1=", 0), 0u) << "the whole list: the panel again";
    // Entry 20 of list 1, and list 4, which no panel uses, send nothing.
    panel->handleUserDefinedMappingChanged(1, 20);
    panel->handleUserDefinedMappingChanged(4, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AuxRemotePanelTest, ACrosspointNameReachesTheListPanelsWhole)
{
    // Entries 6 and 16 of list 1 are positions 7 and 17, which share physical button 7; list 2
    // holds the same crosspoint but has no panel.
    lists.setButtonValue(1, 6, XPT(7, "OLD"));
    lists.setButtonValue(1, 16, XPT(7, "OLD"));
    lists.setButtonValue(2, 0, XPT(7, "OLD"));
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    // The bus translator names the input before it raises the event.
    bus.SetXPTLabel(XPTInput(7), std::string("CAM 1"), false);
    // The text is the input number, a bar, then the name; entries on both lists are renamed.
    EXPECT_EQ(Event(BUS_XPT_INPUT_NAME, "7|CAM 1"), eERR_OK);
    EXPECT_EQ(lists.getButtonString(1, 6), QStringLiteral("CAM 1")) << "the name after the bar, blank included";
    EXPECT_EQ(lists.getButtonString(2, 0), QStringLiteral("CAM 1"));
    // Two identical label lines go out, one per position on button 7, and the same text is stored
    // as the panel's label for that button.
    const std::string label = "label 127.0.0.3 7 CAM  ------ CAM  green";
    EXPECT_EQ(Take(), (Lines{label, label})) << "positions 7 and 17, both on button 7";
    EXPECT_EQ(S(Data(kList).m_oButtonLabels.value(7)), "CAM  ------ CAM ");
    EXPECT_EQ(Event(BUS_XPT_INPUT_NAME, "7|CAM 1"), eERR_OK);
    EXPECT_TRUE(Take().empty()) << "the same name again";
    // Each of these fails: no bar, an input that is not a number, an empty name, an empty text.
    for (const char* szBad : {"7", "x|A", "7|", ""})
        EXPECT_EQ(Event(BUS_XPT_INPUT_NAME, szBad), eERR_FAILED) << szBad;
    EXPECT_EQ(Event(BUS_XPT_INPUT_NAME, nullptr), eERR_FAILED);
}

TEST_F(AuxRemotePanelTest, PressesAreHeardOnlyFromKnownAuxPanelsWithButtonsTheyHave)
{
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    lists.setButtonValue(1, 0, XPT(9));
    // A button naming a crosspoint the router does not have.
    CtrlBusElement bad = XPT(9);
    bad.sFrameInputInfo.eInputNum = static_cast<XPTInput>(200);
    lists.setButtonValue(1, 1, bad);
    struct Case
    {
        QString ip;
        int iButton;
        Lines routes;
    };
    // An unknown address, the custom panel and the unassigned panel route nothing. On the standard
    // panel, buttons 0, 13, -1 and INT_MAX are dropped, and button 10 pushes position 10. List
    // button 1 is entry 0; button 2 is entry 1 with the bad crosspoint and routes nothing.
    const std::vector<Case> cases = {
        {QStringLiteral("127.0.0.77"), 1, {}},
        {kCustom, 1, {}},
        {kNone, 1, {}},
        {kStd, 0, {}},
        {kStd, 13, {}},
        {kStd, -1, {}},
        {kStd, INT_MAX, {}},
        {kStd, 10, {"push 0 10"}},
        {kList, 1, {"0 " + XPT(9).Describe() + " -1"}},
        {kList, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(S(c.ip) + " " + std::to_string(c.iButton));
        core.routes.clear();
        panel->doButtonPress(c.ip, c.iButton);
        EXPECT_EQ(core.routes, c.routes);
    }
    // The dropped press still counts as the list panel's last press.
    EXPECT_EQ(Data(kList).lastButtonPressed, 2);
    EXPECT_EQ(Data(kCustom).ePanelControlType, rpct_Custom);
}

TEST_F(AuxRemotePanelTest, AnOutputNoLongerAssignedClearsItsPanelsAndModesAreChecked)
{
    Assign(kStd, 0);
    Assign(kStd2, 1);
    EXPECT_EQ(Event(BUS_AUX_OUTPUT, "1"), eERR_OK);
    EXPECT_TRUE(Take().empty()) << "still assigned";
    CtrlAuxOutElement none;
    none.InitToUnassigned(true);
    // Once output 1 is unassigned in the translator, the event clears kStd2 green and drops its
    // index to -1; output 31 is also answered eERR_OK.
    ASSERT_EQ(bus.SetAuxOutInfo(1, none, false), eERR_OK);
    EXPECT_EQ(Event(BUS_AUX_OUTPUT, "1"), eERR_OK);
    EXPECT_EQ(Take(), Lines{"clear 127.0.0.4 green"});
    EXPECT_EQ(Data(kStd2).index, -1);
    EXPECT_EQ(Event(BUS_AUX_OUTPUT, "31"), eERR_OK);

    // Modes 4 and -2 are rejected on a standard panel, and any list is rejected on the custom
    // panel; both keep userDefined -1 and nothing is sent.
    for (int iMode : {4, -2})
        panel->handleUserDefinedChange(kStd, iMode);
    panel->handleUserDefinedChange(kCustom, 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Data(kStd).userDefined, -1);
    EXPECT_EQ(Data(kCustom).userDefined, -1);
    // Going offline sends nothing; coming back online marks the record and re-initialises the
    // panel.
    panel->doRemotePanelStatusChange(kStd, false);
    EXPECT_TRUE(Take().empty());
    panel->doRemotePanelStatusChange(kStd, true);
    EXPECT_TRUE(Data(kStd).bIsOnline);
    EXPECT_EQ(Take().front().rfind("init 127.0.0.2 ", 0), 0u);
}

// --- the press's wait and the hardware mutex ---------------------------------------------------------------------

class RemotePanelPressTest : public testing::Test
{
protected:
    // The flags are process-wide, so each test leaves them clear whatever it failed at.
    void TearDown() override
    {
        SetMenuUpdateInProgress(false);
        SetAsyncInProgress(false);
    }
};

TEST_F(RemotePanelPressTest, APressRunsUnderTheHardwareFlagAndWaitsAtMostItsDeadline)
{
    // The press sees the hardware-update flag set while it runs, and the flag is clear again
    // afterwards.
    bool bFlagSeen = false;
    EXPECT_TRUE(RunRemotePanelPress([&] { bFlagSeen = GetHWUpdateInProgress(); }));
    EXPECT_TRUE(bFlagSeen);
    EXPECT_FALSE(GetHWUpdateInProgress());

    // With a menu update that never ends, the press waits out its 50 ms deadline, runs anyway and
    // returns false.
    SetMenuUpdateInProgress(true);
    bool bRan = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunRemotePanelPress([&] { bRan = true; }, 50ms)) << "the deadline, not two million polls";
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(bRan) << "the press still runs";
    EXPECT_GE(elapsed, 50ms);
    EXPECT_LT(elapsed, 2s);
}

TEST_F(RemotePanelPressTest, AClearedFlagWakesThePressAndTheHardwareMutexIsFreeWhileItWaits)
{
    // The press thread starts blocked by the async flag, with a 10 s deadline it should never
    // reach.
    SetAsyncInProgress(true);
    std::atomic<bool> bRan{false};
    std::atomic<bool> bFlagsClearWhenRun{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread press([&] {
        RunRemotePanelPress(
            [&] {
                bFlagsClearWhenRun = !GetAsyncInProgress() && !GetMenuUpdateInProgress();
                bRan = true;
            },
            10s);
    });
    std::this_thread::sleep_for(20ms);
    {
        // Would wait for the press's deadline if the press held it.
        GenericMutexLock lock(*GetHWMutex());
        EXPECT_FALSE(bRan.load());
    }
    // The menu flag is set before the async flag clears, so the press never sees both clear in
    // between.
    SetMenuUpdateInProgress(true);
    SetAsyncInProgress(false);
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(bRan.load()) << "the menu update still runs";
    SetMenuUpdateInProgress(false);
    press.join();
    EXPECT_TRUE(bRan.load());
    EXPECT_TRUE(bFlagsClearWhenRun.load());
    // This is far under the 10 s deadline, because clearing the last flag woke the press.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Presses (through the hardware mutex), frame events, menu assignments and
// list edits at once, as the translator's, the frame's and the menu's
// threads deliver them.
TEST_F(AuxRemotePanelTest, PressesEventsAndEditsFromSeveralThreadsAtOnce)
{
    // The listener is dropped before the old panel is destroyed. The new panel is never connected
    // to the recording server, and its requests are counted through signals on an atomic.
    SetUserDefinedMappingListener(nullptr);
    panel = std::make_unique<AuxRemotePanel>();
    std::atomic<int> requests{0};
    QObject::connect(panel.get(), &RemotePanelBase::requestSetBacklight, [&](QString, int, QString) { ++requests; });
    QObject::connect(panel.get(), &RemotePanelBase::requestSetButtonLabel,
                     [&](QString, int, QString, QString) { ++requests; });
    QObject::connect(panel.get(), &RemotePanelBase::requestInitializePanel,
                     [&](QString, IntStringMap, IntStringMap, bool) { ++requests; });
    SetUserDefinedMappingListener(panel.get());
    core.selected[0] = 3;
    core.onAir[0] = XPT(9);
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    Assign(kStd2, 1);
    const std::string program = std::to_string(Bucket(0, false)) + " 0 9 0 0 0 0 0 0";
    std::atomic<bool> bStop{false};
    // Frame events as the translator's and frame's threads raise them: buckets, bus inputs 0 to
    // 20, card and slot states, and an alternating input name.
    std::thread events([&] {
        for (int n = 0; !bStop.load(); ++n)
        {
            Event(SOURCE_BUCKET_ALL, program.c_str());
            Event(BUS_INPUT, std::to_string(n % 21).c_str());
            Event(n % 2 ? ME_CARD_STATE : SLOT_STATUS_AND_TYPE, "");
            Event(BUS_XPT_INPUT_NAME, n % 2 ? "9|CAM 9" : "9|NINE");
        }
    });
    // Menu edits: list 1 entries alternate crosspoints 9 and 10, kStd2's list mode cycles -1, 0
    // and 1, and its output alternates 0 and 1.
    std::thread menu([&] {
        for (int n = 0; !bStop.load(); ++n)
        {
            lists.setButtonValue(1, n % 20, XPT(n % 2 ? 9 : 10));
            panel->handleUserDefinedChange(kStd2, n % 3 - 1);
            panel->handleAuxAssigment(kStd2, n % 2);
        }
    });
    // Toggles the menu flag so presses keep meeting waits, and leaves it clear when stopped.
    std::thread flags([&] {
        for (int n = 0; !bStop.load(); ++n)
        {
            SetMenuUpdateInProgress(n % 2 == 0);
            std::this_thread::sleep_for(100us);
        }
        SetMenuUpdateInProgress(false);
    });
    // Each press waits at most 5 ms and alternates kStd and kList over buttons 1 to 12.
    for (int n = 0; n < 300; ++n)
        RunRemotePanelPress([&] { panel->doButtonPress(n % 2 ? kStd : kList, 1 + n % 12); }, 5ms);
    bStop = true;
    events.join();
    menu.join();
    flags.join();
    EXPECT_GT(requests.load(), 0);
    // Every panel stays an aux panel, and any lit position lies in 1 to 20.
    for (const QString& ip : {kStd, kList, kStd2})
    {
        const sRemotePanelData d = Data(ip);
        EXPECT_EQ(d.ePanelControlType, rpct_Aux);
        EXPECT_TRUE(d.iSelectedButton == -1 || (d.iSelectedButton >= 1 && d.iSelectedButton <= 20));
    }
}
} // namespace
