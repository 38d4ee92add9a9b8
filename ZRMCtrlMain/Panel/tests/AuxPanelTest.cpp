// The aux section over the test's bus map, the frame object's recording link
// and the recording panel and touch-screen GUI: output selection (single and
// multi-select, pages), input keys to one routing document, the ME1, ME2,
// PRGM and ASSIGN keys, the ASSIGN hold through the timer with a stepped
// clock, map mode, the frame events, the lamp rules, the remote panels'
// routes (checked before they reach the frame), memory recall into a
// widescreen wall, and keys and events from two threads at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MemoryTestSupport.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "NonVolatileStorage/SystemVars.h"
#include "PanelLogicSupport.h"
#include "StepHoldClock.h"
#include "ctrlpanel/AuxPanel.h"
#include "frameobj/FrameListenerEvent.h"
#include "memories/CtrlMemSettings.h"
#include "platform/ProductSettings.h"
#include "source/SrcBucketNumbering.h"
#include "touchscreen/RecordingGuiControl.h"
#include "xml/FrameXMLData.h"

// (The timer's join under ThreadSanitizer: PanelTimerTest's suppression serves this binary too.)

namespace
{
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// Casts for crosspoint numbers and button indexes.
constexpr XPTInput X(int i) { return static_cast<XPTInput>(i); }
constexpr eButtonNumIdxType B(int i) { return static_cast<eButtonNumIdxType>(i); }

using paneltest::StepClock;

// Each test starts from a known bus map, single-select mode, an unlatched shift key and a fresh
// section on a stepped clock.
class AuxFixture : public memtest::MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        // Shift latching and multi-select are process-wide settings; they are saved here and
        // restored in TearDown.
        m_bLatching = GetSystemVars()->GetShiftLatching();
        m_bMulti = GetSystemVars()->GetAUXMultiSelectMode();
        GetSystemVars()->SetShiftLatching(false);
        GetSystemVars()->SetAUXMultiSelectMode(false);
        // Buttons 1 up to BUTTON_ASSIGN-1 are emptied first, so only the mappings below hold a
        // crosspoint.
        for (int b = 1; b < BUTTON_ASSIGN; ++b)
            Bus().SetInputInfo(b, CtrlBusElement(), false, true);
        // Button b selects crosspoint b + 10: button 3 routes crosspoint 13, and shifted button 13
        // routes crosspoint 23.
        for (int b = 1; b <= 20; ++b)
            Map(b, X(b + 10));
        // The ME1, ME2, shifted ME1, PRGM and ASSIGN buttons (61, 62, 71, 72, 73) select
        // crosspoints 41, 42, 51, 52 and 53.
        for (int b : {61, 62, 71, 72, 73})
            Map(b, X(b - 20));
        // Built after the map. The log and panel lines from its construction are discarded, so
        // each test sees only its own calls.
        aux = std::make_unique<AuxPanel>(0, &clock);
        log.Clear();
        panel.Take();
    }
    void TearDown() override
    {
        // The section goes first, joining its timer, before the settings it reads are restored.
        aux.reset();
        GetSystemVars()->SetShiftLatching(m_bLatching);
        GetSystemVars()->SetAUXMultiSelectMode(m_bMulti);
        MemoryFixture::TearDown();
    }
    void Map(int iButton, XPTInput eXPT)
    {
        // An ASSERT here ends only this helper; the test goes on.
        ASSERT_EQ(Bus().SetInputInfo(iButton, bustest::Crosspoint(eXPT, Native_Input_Module), false, true), eERR_OK);
    }
    tag_eSysErrors Press(eAUXObj eObj, int iKey)
    {
        // The release is always sent so no key stays held for the next press; only the press
        // result is returned.
        const tag_eSysErrors e = aux->ButtonEvent(eObj, BUTTON_PRESSED, iKey);
        aux->ButtonEvent(eObj, BUTTON_RELEASED, iKey);
        return e;
    }
    tag_eSysErrors Event(eFrameListenerEvent e, const std::string& text) { return aux->ObserverUpdate(e, text.c_str()); }
    // The routes, last buttons and documents sent, in order.
    Lines Routes() { return Calls({"SetAUXSource", "SetAUXLastBtn", "SendXMLData", "SetSourceBucket"}); }
    Lines LastButtons() { return Calls({"SetAUXLastBtn"}); }
    // Stays BUTTON_OFF if the row can't report the button.
    eLEDValue InputValue(int iOutput, int iButton)
    {
        eLEDValue v = BUTTON_OFF;
        aux->GetInputRow(iOutput)->GetBtnLogicValue(B(iButton), &v);
        return v;
    }
    eLEDValue OutputValue(int iOutput)
    {
        eLEDValue v = BUTTON_OFF;
        aux->GetOutputRow()->GetBtnLogicValue(B(iOutput), &v);
        return v;
    }
    // The programme (or preview) bucket of the mix-effect card's aux output.
    static int MixerBucket(int iOutput, bool bPreview = false)
    {
        // The mixer module in slot 8; bPreview picks the output's preview bucket instead.
        return TranslateModuleSlotOutIndexToSrcBucket(Crosspoint_Mixer_Module, SlotNum_8, iOutput, bPreview);
    }
    // The frame reports what a bucket holds: a crosspoint.
    void ReportBucket(int iBucket, int iXPT)
    {
        // Ten numbers: the bucket, 0, the crosspoint and seven zeros.
        Event(SOURCE_BUCKET_ALL, std::to_string(iBucket) + " 0 " + std::to_string(iXPT) + " 0 0 0 0 0 0 0");
    }
    // Turns on multi-select, then deselects each selected output by selecting it again, before
    // selecting the outputs given, so the selection is exactly the list.
    void SelectOnly(std::initializer_list<int> outputs)
    {
        GetSystemVars()->SetAUXMultiSelectMode(true);
        for (int o = 0; o < AuxPanel::kOutputs; ++o)
            if (aux->AUXOutIsSelected(o))
                aux->AUXOutSelected(o);
        for (int o : outputs)
            ASSERT_EQ(aux->AUXOutSelected(o), eERR_OK) << o;
    }
    // Writes the live settings directly; no event is sent.
    void MakeMixer(int iMixerOutput, eAuxMixerType eType)
    {
        Live().m_MECardSettings.m_AUXSettings[static_cast<size_t>(iMixerOutput)].m_AuxMixerSettings.SetMixerType(eType);
    }
    // The panel's lamp lines of one aux object.
    Lines Lamps(eAUXObj eObj)
    {
        Lines out;
        const std::string head = "Colours aux 0 " + std::to_string(eObj) + " ";
        // Take drains the panel, so lamp lines of other objects taken here are lost to later
        // checks.
        for (const std::string& s : panel.Take())
            if (s.rfind(head, 0) == 0)
                out.push_back(s.substr(head.size()));
        return out;
    }

    StepClock clock;
    TouchScreenGUI gui{std::make_unique<RecordingGuiControl>()};
    // The GUI owns the control; this reference reads what the control recorded.
    RecordingGuiControl& screen = static_cast<RecordingGuiControl&>(*gui.GetControl());
    paneltest::RecordingPanelMgr panel;
    std::unique_ptr<AuxPanel> aux;

private:
    bool m_bLatching = false;
    bool m_bMulti = false;
};

// Returns the first word after " p", for example "pABC" from "SetAUXLastBtn 2 3 pABC". It is empty
// when the line has no such word, as with a trailing "null".
std::string PointerOf(const std::string& line)
{
    const size_t at = line.find(" p");
    return at == std::string::npos ? std::string() : line.substr(at + 1, line.find(' ', at + 1) - at - 1);
}

// --- selection and routing ---------------------------------------------------------------------------

TEST_F(AuxFixture, AMultiSelectPressRoutesEverySelectedOutputInOneDocument)
{
    // Outputs 2 and 5 are selected; input key 3 routes crosspoint 13.
    SelectOnly({2, 5});
    log.Clear();
    EXPECT_EQ(Press(AUX_IN_BTN, 3), eERR_OK);
    const Lines sent = Routes();
    // Each output gets a source and a last button, then one SendXMLData follows.
    ASSERT_EQ(sent.size(), 5u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0].rfind("SetAUXSource 2 {0/0/13/", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1].rfind("SetAUXLastBtn 2 3 p", 0), 0u) << sent[1];
    EXPECT_EQ(sent[2].rfind("SetAUXSource 5 {0/0/13/", 0), 0u) << sent[2];
    EXPECT_EQ(sent[3].rfind("SetAUXLastBtn 5 3 p", 0), 0u) << sent[3];
    EXPECT_EQ(sent[4].rfind("SendXMLData p", 0), 0u) << sent[4];
    // Every line names the same document pointer as the SendXMLData.
    for (const std::string& line : sent)
        EXPECT_EQ(PointerOf(line), PointerOf(sent[4])) << "one document: " << line;

    // The frame confirms the route into output 2's bucket: its row lights 3.
    ReportBucket(MixerBucket(2), 13);
    EXPECT_EQ(InputValue(2, 3), BUTTON_ON);
    EXPECT_EQ(aux->GetLastBtn(2), BUTTON_3);
    // No selected output is an aux mixer, so the list is empty.
    EXPECT_EQ(aux->getSelectedMixerAuxNumbers(), QString());
}

TEST_F(AuxFixture, InputBusKeysMapToTheirButtons)
{
    struct Case
    {
        const char* szName;
        bool bShifted;
        eAUXObj eObj;
        int iKey;
        int iButton;
    } cases[] = {
        {"input key 3", false, AUX_IN_BTN, 3, 3},       {"shifted input key 3", true, AUX_IN_BTN, 3, 13},
        {"ME1", false, AUX_ME_PGM_BTN, 0, 61},          {"ME1-shift", true, AUX_ME_PGM_BTN, 0, 71},
        {"ME2", false, AUX_ME_PGM_BTN, 1, 62},          {"PRGM", false, AUX_PGM_BTN, 0, 72},
        {"ASSIGN tapped", false, AUX_ASSIGN_BTN, 0, 73}, {"black", true, AUX_IN_BTN, 0, 0},
    };
    // The expected buttons follow the map: shifted key 3 is button 13, ME1-shift is 71, and
    // shifted key 0 is button 0 (black).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // An unlatched shift key shows the second page while it is held.
        if (c.bShifted)
            aux->ButtonEvent(AUX_IN_SHIFT_BTN, BUTTON_PRESSED, 0);
        log.Clear();
        Press(c.eObj, c.iKey);
        if (c.bShifted)
            aux->ButtonEvent(AUX_IN_SHIFT_BTN, BUTTON_RELEASED, 0);
        const Lines last = LastButtons();
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].rfind("SetAUXLastBtn 0 " + std::to_string(c.iButton) + " p", 0), 0u) << last[0];
        eLEDValue eShift = BUTTON_ON;
        aux->GetShiftBtnValue(AUX_IN_SHIFT_BTN, &eShift);
        EXPECT_EQ(eShift, BUTTON_DIM) << "the page returns with the shift key";
    }
    // ME keys stop at 1 and input keys at 10; the label LCD and object 8 are not keys.
    EXPECT_EQ(aux->ButtonEvent(AUX_ME_PGM_BTN, BUTTON_PRESSED, 2), eERR_OUT_OF_RANGE);
    EXPECT_EQ(aux->ButtonEvent(AUX_IN_BTN, BUTTON_PRESSED, 11), eERR_OUT_OF_RANGE);
    EXPECT_EQ(aux->ButtonEvent(AUX_LABEL_LCD, BUTTON_PRESSED, 0), eERR_OUT_OF_RANGE);
    EXPECT_EQ(aux->ButtonEvent(static_cast<eAUXObj>(8), BUTTON_PRESSED, 0), eERR_OUT_OF_RANGE);
}

TEST_F(AuxFixture, AThirdHeldInputKeyAndAKeyWithoutAnOutputRouteNothing)
{
    EXPECT_EQ(aux->ButtonEvent(AUX_IN_BTN, BUTTON_PRESSED, 1), eERR_OK);
    EXPECT_EQ(aux->ButtonEvent(AUX_IN_BTN, BUTTON_PRESSED, 2), eERR_OK);
    log.Clear();
    // Two held input keys are allowed; a third is refused with eERR_MULTIPLE_BUTTONS_USED and
    // routes nothing.
    EXPECT_EQ(aux->ButtonEvent(AUX_IN_BTN, BUTTON_PRESSED, 3), eERR_MULTIPLE_BUTTONS_USED);
    EXPECT_TRUE(Routes().empty());
    aux->ButtonEvent(AUX_IN_BTN, BUTTON_RELEASED, 1);
    aux->ButtonEvent(AUX_IN_BTN, BUTTON_RELEASED, 2);

    // No valid selected output: the mixer card is gone.
    Status().m_MECardStatus.m_CardStatus.SetCardState(Card_NotInstall);
    log.Clear();
    // With the mixer card not installed, output 0 has no card, so a press fails with
    // eERR_OUT_OF_RANGE and routes nothing.
    EXPECT_EQ(Press(AUX_IN_BTN, 4), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Routes().empty());
    // ... and a key of an output whose card is missing changes nothing.
    panel.Take();
    EXPECT_EQ(Press(AUX_OUT_BTN, 1), eERR_OK);
    EXPECT_FALSE(aux->AUXOutIsSelected(1));
    EXPECT_TRUE(Lamps(AUX_OUT_BTN).empty());
    // Selecting fails both for an output whose card is missing and for index 31, past the
    // section's outputs.
    EXPECT_EQ(aux->AUXOutSelected(1), eERR_FAILED);
    EXPECT_EQ(aux->AUXOutSelected(31), eERR_FAILED);
}

TEST_F(AuxFixture, SingleSelectCarriesTheShiftedPageToTheNextOutput)
{
    // Single-select starts on output 0.
    ASSERT_TRUE(aux->AUXOutIsSelected(0));
    // The shifted page is turned on for output 0's row before the selection moves.
    aux->SetShiftBtnValue(AUX_IN_SHIFT_BTN, BUTTON_ON);
    panel.Take();
    EXPECT_EQ(Press(AUX_OUT_BTN, 1), eERR_OK);
    EXPECT_FALSE(aux->AUXOutIsSelected(0));
    EXPECT_TRUE(aux->AUXOutIsSelected(1));
    eLEDValue eShift = BUTTON_OFF;
    aux->GetInputRow(0)->GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_DIM);
    aux->GetInputRow(1)->GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_ON);
    EXPECT_EQ(OutputValue(1), BUTTON_ON);
    EXPECT_EQ(OutputValue(0), BUTTON_DIM);
    EXPECT_EQ(screen.Value("2", "AUX_OutSel"), std::optional<std::string>(""));
    // Selecting it again in single-select is refused; output 2 has no page to change.
    EXPECT_EQ(aux->AUXOutSelected(1), eERR_FAILED);
    // Output 2 has no shifted page, so the output shift key stays off after it is selected, and
    // output button 30 is not selected.
    EXPECT_EQ(aux->AUXOutSelected(2), eERR_OK);
    EXPECT_FALSE(aux->OutputShiftButtonIsOn());
    EXPECT_FALSE(aux->OutputButtonIsSelected(B(30)));
}

TEST_F(AuxFixture, LatchedPagesStayAndFollowTheSelectionUntilLatchingEnds)
{
    const auto inputShift = [&](int iOutput) {
        eLEDValue e = BUTTON_OFF;
        aux->GetInputRow(iOutput)->GetShiftBtnValue(&e);
        return e;
    };
    // With latching on, a shift key keeps its state after release, and each press toggles the
    // input page.
    aux->SetShiftBtnLatched(true);
    Press(AUX_OUT_SHIFT_BTN, 0);
    EXPECT_TRUE(aux->OutputShiftButtonIsOn()) << "a latched shift key stays after its release";
    Press(AUX_IN_SHIFT_BTN, 0);
    EXPECT_EQ(inputShift(0), BUTTON_ON);
    Press(AUX_IN_SHIFT_BTN, 0);
    EXPECT_EQ(inputShift(0), BUTTON_DIM);
    // The frame reports button 13's source: its page comes up with its lamp.
    ReportBucket(MixerBucket(0), 23);
    EXPECT_EQ(InputValue(0, 13), BUTTON_ON);
    EXPECT_EQ(inputShift(0), BUTTON_ON);
    // Row 4 is unselected; its page is turned on to check that ending latching clears it too.
    aux->GetInputRow(4)->SetShiftBtnValue(BUTTON_ON);

    aux->SetShiftBtnLatched(false);
    EXPECT_FALSE(aux->OutputShiftButtonIsOn());
    EXPECT_EQ(inputShift(0), BUTTON_DIM) << "the selected output's row";
    EXPECT_EQ(inputShift(4), BUTTON_DIM) << "an unselected output's row";
}

TEST_F(AuxFixture, TheLargePanelsAuxAreaDoesNothing)
{
    // For this scope the product is the large hardware type.
    ScopedProductSettings large(false, eKDTHWType_Large);
    panel.Take();
    log.Clear();
    // Every object, including an unknown object 9, answers eERR_OK with no route, no lamp and no
    // change of selection.
    for (eAUXObj eObj : {AUX_IN_BTN, AUX_OUT_BTN, AUX_ASSIGN_BTN, AUX_OUT_SHIFT_BTN, static_cast<eAUXObj>(9)})
        EXPECT_EQ(Press(eObj, 3), eERR_OK) << eObj;
    EXPECT_EQ(aux->SendInitData(HW_UPDATE_ALL), eERR_OK);
    EXPECT_TRUE(Routes().empty());
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_TRUE(aux->AUXOutIsSelected(0));
    EXPECT_FALSE(aux->AUXOutIsSelected(3));
}

TEST_F(AuxFixture, TheMixerOutputsAndTheirTransitionTimes)
{
    // Outputs 0 and 3 are made aux mixers; output 4 is not one.
    MakeMixer(0, eAuxMixer_Mixer);
    MakeMixer(3, eAuxMixer_Pgm_Prw);
    Live().m_MECardSettings.m_AUXSettings[3].m_AuxMixerSettings.SetTransTime(45);
    SelectOnly({0, 3, 4});
    // Mixer outputs are listed one-based: outputs 0 and 3 give "1,4", and output 4 is left out.
    EXPECT_EQ(aux->getSelectedMixerAuxNumbers(), QString("1,4"));
    EXPECT_TRUE(aux->isAuxMixer(3));
    EXPECT_FALSE(aux->isAuxMixer(4));
    EXPECT_FALSE(aux->isAuxMixer(30));
    EXPECT_EQ(aux->GetAUXTransTime(3), 45);
    // An invalid output gives a time of 0.
    EXPECT_EQ(aux->GetAUXTransTime(-1), 0);
    // An auto transition running on output 0 makes its preview-active value red; output 3 has none
    // running, so it stays off.
    Status().m_MECardStatus.m_AUXStatus[0].m_AuxMixerStatus.SetAutoTransInProgress(1);
    EXPECT_EQ(aux->GetAUXPreviewActiveBtnValue(0), BUTTON_RED);
    EXPECT_EQ(aux->GetAUXPreviewActiveBtnValue(3), BUTTON_OFF);
    // The preview side of output 0 is its preview bucket's source.
    Live().m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(MixerBucket(0, true))]
        .SetXPTInput(X(33));
    Live().m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(MixerBucket(0, true))]
        .SetSrcType(SrcType_XPTInput);
    // Output 0's preview side is read from its preview bucket, which holds crosspoint 33; output
    // 31 has no assignment.
    EXPECT_EQ(aux->GetAUXPreviewOutputElementInfo(0).sFrameInputInfo.eInputNum, X(33));
    EXPECT_FALSE(aux->GetAUXPreviewOutputElementInfo(31).IsAssigned());
}

// --- ASSIGN --------------------------------------------------------------------------------------------

TEST_F(AuxFixture, AssignTappedRoutesItsSourceAndHeldOpensTheAssignScreen)
{
    // Held, with the timer's tick given directly.
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_PRESSED, 0);
    // ButtonHeldEvent stands in for the timer's tick.
    EXPECT_EQ(aux->ButtonHeldEvent(AUX_ASSIGN_BUTTON, 0), eERR_OK);
    ASSERT_TRUE(screen.LastMenu());
    EXPECT_EQ(*screen.LastMenu(), (RecordingGuiControl::Menu{"Aux Assign", {"Assign"}}));
    log.Clear();
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_RELEASED, 0);
    EXPECT_TRUE(Routes().empty()) << "a hold routes nothing on the release";

    // Held through the timer: 500 ms pass on the stepped clock.
    screen.Calls();
    // A fresh section, so its timer starts from the press below.
    aux.reset();
    aux = std::make_unique<AuxPanel>(0, &clock);
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_PRESSED, 0);
    const size_t menusBefore = screen.Calls("ShowMenu").size();
    // Steps the clock past the hold time. The loop then polls with 1 ms sleeps, for up to about 10
    // s, until the timer thread opens the menu.
    clock.Elapse(AUX_ASSIGN_BUTTON);
    for (int i = 0; i < 10000 && screen.Calls("ShowMenu").size() == menusBefore; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(screen.Calls("ShowMenu").size(), menusBefore + 1);
    log.Clear();
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_RELEASED, 0);
    EXPECT_TRUE(Routes().empty());

    // Tapped: the release routes button 73; the late tick opens nothing.
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_PRESSED, 0);
    log.Clear();
    // A tapped ASSIGN routes on its release: button 73, which is crosspoint 53.
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_RELEASED, 0);
    const Lines last = LastButtons();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].rfind("SetAUXLastBtn 0 73 ", 0), 0u);
    const size_t menusAfterTap = screen.Calls("ShowMenu").size();
    // The tick that arrives after the release must open no menu.
    clock.Elapse(AUX_ASSIGN_BUTTON);
    aux.reset(); // joins the timer after its last tick
    EXPECT_EQ(screen.Calls("ShowMenu").size(), menusAfterTap);
}

TEST_F(AuxFixture, APressDuringARunningTimerMeasuresTheHoldAgain)
{
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_PRESSED, 0);
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_RELEASED, 0);
    // Pressed again while the first press's timer is still running.
    aux->ButtonEvent(AUX_ASSIGN_BTN, BUTTON_PRESSED, 0); // the timer still runs
    // The first tick only restarts the hold measurement; the second one opens the menu.
    EXPECT_EQ(aux->ButtonHeldEvent(AUX_ASSIGN_BUTTON, 0), eERR_OK);
    EXPECT_FALSE(screen.LastMenu()) << "the restart tick shows nothing";
    EXPECT_EQ(aux->ButtonHeldEvent(AUX_ASSIGN_BUTTON, 0), eERR_OK);
    EXPECT_TRUE(screen.LastMenu());
    // A tick for another button is accepted and ignored.
    EXPECT_EQ(aux->ButtonHeldEvent(MEM_FUNCTION_BUTTON, 0), eERR_OK);
}

// --- map mode ------------------------------------------------------------------------------------------

TEST_F(AuxFixture, MapModeStoresTheTargetOnTheNextOutputKey)
{
    // The last number is the on/off flag; turning it off while already off leaves the mode as it
    // was.
    EXPECT_EQ(Event(MAP_AUX_BUS_EVENT, "12 4 1 1 0"), eERR_OK);
    EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_AUX_BUS_MODE) << "leaving map mode outside it changes nothing";
    EXPECT_EQ(Event(MAP_AUX_BUS_EVENT, "12 4 9 1 1"), eERR_OUT_OF_RANGE) << "no output 9 on an aux output card";
    EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_AUX_BUS_MODE);
    // The event's slot 12 and output 1 are what the next output key stores.
    EXPECT_EQ(Event(MAP_AUX_BUS_EVENT, "12 4 1 1 1"), eERR_OK);
    EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_MAP_MODE);
    // NA card 1 is made ready before the output key is pressed.
    Status().m_NACardStatus[1].m_CardStatus.SetCardState(Card_Ready);
    Press(AUX_OUT_BTN, 4);
    CtrlAuxOutElement stored;
    ASSERT_EQ(Bus().GetAuxOutInfo(4, &stored), eERR_OK);
    EXPECT_EQ(stored, bustest::AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_12, Aux_Output_Module, 1));
    EXPECT_TRUE(screen.Value("", "AUX_OutMapDone"));
    EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_AUX_BUS_MODE);
    // The first press in map mode stores the target and leaves map mode without selecting; the
    // next press selects.
    EXPECT_FALSE(aux->AUXOutIsSelected(4)) << "the press only took the assignment";
    Press(AUX_OUT_BTN, 4);
    EXPECT_TRUE(aux->AUXOutIsSelected(4));

    // Map mode is turned on, then off again, to check that the off event ends it.
    Event(MAP_AUX_BUS_EVENT, "12 4 1 1 1");
    EXPECT_EQ(Event(MAP_AUX_BUS_EVENT, "12 4 1 1 0"), eERR_OK);
    EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_AUX_BUS_MODE);
}

// --- frame events --------------------------------------------------------------------------------------

TEST_F(AuxFixture, TheFrameEventTable)
{
    struct Case
    {
        const char* szName;
        eFrameListenerEvent eEvent;
        std::string payload;
        std::function<void()> setup;
        std::function<void()> check;
        tag_eSysErrors eResult = eERR_OK;
    };
    std::vector<std::string> cutLists;
    // The frame's aux cut and transition hooks record the output lists they are given.
    m_pFrame->ProcessAuxCut = [&](const std::string& s) { cutLists.push_back("cut " + s); return eERR_OK; };
    m_pFrame->ProcessAuxTrans = [&](const std::string& s) { cutLists.push_back("trans " + s); return eERR_OK; };
    const std::string preview1 = std::to_string(MixerBucket(1, true));
    // For each case: run its setup, clear the log and the panel, send the event, compare the
    // result code, then run its check.
    const Case cases[] = {
        {"a card state with no valid output still refreshes the output keys", NA_CARD_STATE, "",
         [&] { Status().m_MECardStatus.m_CardStatus.SetCardState(Card_NotInstall); },
         [&] {
             // All 8 output lamps are repainted even with no valid output, and output 0 is then
             // off.
             EXPECT_EQ(Lamps(AUX_OUT_BTN).size(), 8u);
             EXPECT_EQ(OutputValue(0), BUTTON_OFF);
         }},
        {"the mixer card back: its outputs' keys dim again", ME_CARD_STATE, "", nullptr,
         [&] { EXPECT_EQ(OutputValue(3), BUTTON_DIM); }},
        {"a preview output on a programme bucket is forced onto its own", SOURCE_ALL,
         "2 0 1 0 3 0 0 0 0 0 0 0 12 0 1",
         [&] {
             SrcSettings& shown = Live().m_MECardSettings.m_AUXSettings[1].m_PvwSrcSettings;
             shown.SetSrcType(SrcType_XPTInput);
             shown.SetXPTInput(X(22));
         },
         [&] {
             // The bucket first takes what the preview shows, then the output
             // is pointed at the bucket.
             const Lines sent = Routes();
             // The bucket first takes what output 1's preview shows (crosspoint 22), then a source
             // naming output 1's preview bucket is sent.
             ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(sent);
             EXPECT_EQ(sent[0], "SetSourceBucket {src 0/22} 1 1 null");
             EXPECT_EQ(sent[1].rfind("SetAUXSource 0 8 1 {3/" + preview1 + "/", 0), 0u) << sent[1];
         }},
        {"a programme output on bucket 12 is left alone", SOURCE_ALL, "2 0 1 0 3 0 0 0 0 0 0 0 12 0 0", nullptr,
         [&] { EXPECT_TRUE(Routes().empty()); }},
        {"another panel's source is not an aux output", SOURCE_ALL, "1 0 1 0 3 0 0 0 0 0 0 0 12 0 0", nullptr,
         [&] { EXPECT_TRUE(Routes().empty()); }, eERR_FAILED},
        {"a bucket of an output in the map: the row takes its source", SOURCE_BUCKET_ALL,
         std::to_string(MixerBucket(2)) + " 0 14 0 0 0 0 0 0 0", nullptr,
         [&] { EXPECT_EQ(aux->GetAUXProgramOutputElementInfo(2).sFrameInputInfo.eInputNum, X(14)); }},
        {"a bucket of no output in the map changes nothing", SOURCE_BUCKET_ALL,
         std::to_string(TranslateModuleSlotOutIndexToSrcBucket(Universal_Output_Module, SlotNum_11, 0, false)) +
             " 0 15 0 0 0 0 0 0 0",
         nullptr,
         [&] {
             for (int o = 0; o < AuxPanel::kOutputs; ++o)
                 EXPECT_NE(aux->GetAUXProgramOutputElementInfo(o).sFrameInputInfo.eInputNum, X(15)) << o;
         }},
        {"map mode on", MAP_AUX_BUS_EVENT, "12 4 1 1 1", nullptr,
         [&] { EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_MAP_MODE); }},
        {"map mode off", MAP_AUX_BUS_EVENT, "12 4 1 1 0", nullptr,
         [&] { EXPECT_EQ(aux->GetBusMapMode(), AuxPanel::SHOW_AUX_BUS_MODE); }},
        {"aux cut with no selected aux mixer does nothing", CUSTOM_BUTTON_UPDATE, "0 0 1 9 1", nullptr,
         [&] { EXPECT_TRUE(cutLists.empty()); }},
        {"aux cut with outputs 2 and 5 selected mixers", CUSTOM_BUTTON_UPDATE, "0 0 1 9 1",
         [&] {
             // Outputs 2 and 5 are made mixers and selected, so the cut list names them one-based
             // as "3,6".
             MakeMixer(2, eAuxMixer_Mixer);
             MakeMixer(5, eAuxMixer_Mixer_Pgm);
             SelectOnly({2, 5});
         },
         [&] { EXPECT_EQ(cutLists, Lines{"cut 3,6"}); }},
        {"aux transition of the same", CUSTOM_BUTTON_UPDATE, "0 0 1 8 1", [&] { cutLists.clear(); },
         [&] { EXPECT_EQ(cutLists, Lines{"trans 3,6"}); }},
        {"all cut: the marked outputs", CUSTOM_BUTTON_UPDATE, "0 0 1 1 1",
         [&] {
             ASSERT_TRUE(GetAllTransVars());
             // Only output 4 is marked for all cut, and the check unmarks it again.
             GetAllTransVars()->setAuxChecked(4, true);
         },
         [&] {
             EXPECT_EQ(Calls({"SetAuxATRN_CUT"}), Lines{"SetAuxATRN_CUT 4 " + std::to_string(eCutTrans) + " null"});
             GetAllTransVars()->setAuxChecked(4, false);
         }},
        {"a released transition button does nothing", CUSTOM_BUTTON_UPDATE, "0 0 1 9 0", [&] { cutLists.clear(); },
         [&] { EXPECT_TRUE(cutLists.empty()); }},
        {"a new source of the button output 2 follows is routed", BUS_INPUT, "3",
         [&] {
             // Output 2 follows button 3, which is then remapped to crosspoint 40. BUS_INPUT for
             // button 3 reroutes output 2 and sends a last button of -1.
             SelectOnly({2});
             ReportBucket(MixerBucket(2), 13); // the row shows button 3's source
             aux->GetInputRow(2)->SetLastButtonSrc(BUTTON_3);
             Map(3, X(40));
             log.Clear();
         },
         [&] {
             const Lines sent = Routes();
             ASSERT_EQ(sent.size(), 2u);
             EXPECT_EQ(sent[0].rfind("SetAUXSource 2 {0/0/40/", 0), 0u) << sent[0];
             EXPECT_EQ(sent[1], "SetAUXLastBtn 2 -1 null");
         }},
        {"an output whose row holds its bucket's source only re-colours", BUS_AUX_OUTPUT, "2",
         [&] { Live().m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[size_t(MixerBucket(2))] =
                   [] { SrcSettings s; s.SetSrcType(SrcType_XPTInput); s.SetXPTInput(X(13)); return s; }(); },
         [&] {
             // Output 2's bucket already holds crosspoint 13, so BUS_AUX_OUTPUT routes nothing and
             // only repaints the 8 output lamps.
             EXPECT_TRUE(Routes().empty());
             EXPECT_EQ(Lamps(AUX_OUT_BTN).size(), 8u);
         }},
        {"a mixer type change re-colours the output's key", AUX_OUT_MIXER_TYPE, "0 0 3 0",
         [&] { MakeMixer(3, eAuxMixer_Pgm_Prw); },
         [&] {
             // Mixer type Pgm_Prw on output 3 gives its ON colour a value different from that of
             // plain output 4.
             sRGBColor purple{}, amber{};
             aux->GetOutputRow()->GetBtnColorForValue(B(3), BUTTON_ON, &purple);
             aux->GetOutputRow()->GetBtnColorForValue(B(4), BUTTON_ON, &amber);
             EXPECT_FALSE(purple.ucRed == amber.ucRed && purple.ucGreen == amber.ucGreen &&
                          purple.ucBlue == amber.ucBlue);
             EXPECT_EQ(Lamps(AUX_OUT_BTN).size(), 8u);
         }},
        // Output 6 is output 0 of the aux output card in slot 13 (card 2),
        // which is not fitted: the row keeps the frame's button as it is.
        {"the frame's programme last button", AUX_PGM_LAST_BTN, "2|4|0|5", nullptr,
         [&] { EXPECT_EQ(aux->GetLastBtn(6), BUTTON_5); }},
        {"the frame's preview last button names the preview side only", AUX_PVW_LAST_BTN, "2|4|0|6", nullptr,
         [&] { EXPECT_EQ(aux->GetLastBtn(6), BUTTON_5); }},
        {"a last button out of range", AUX_PGM_LAST_BTN, "2|4|0|99", nullptr,
         [&] { EXPECT_EQ(aux->GetLastBtn(6), BUTTON_5); }, eERR_OUT_OF_RANGE},
        {"a card index out of range", AUX_PGM_LAST_BTN, "3|4|0|7", nullptr,
         [&] { EXPECT_EQ(aux->GetLastBtn(6), BUTTON_5); }, eERR_OUT_OF_RANGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        if (c.setup)
            c.setup();
        log.Clear();
        panel.Take();
        EXPECT_EQ(Event(c.eEvent, c.payload), c.eResult);
        c.check();
        // The mixer card is set back to Ready after every case, since the first case removes it.
        Status().m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
    }
    // Too short a payload is ignored, whatever the event.
    for (eFrameListenerEvent e : {SOURCE_ALL, SOURCE_BUCKET_ALL, MAP_AUX_BUS_EVENT, CUSTOM_BUTTON_UPDATE, BUS_INPUT,
                                  BUS_AUX_OUTPUT, AUX_OUT_MIXER_TYPE, AUX_PVW_LAST_BTN, AUX_PGM_LAST_BTN})
    {
        log.Clear();
        // Two numbers are too few for each of these events, so each returns eERR_OK and routes
        // nothing.
        EXPECT_EQ(Event(e, "2 0"), eERR_OK) << e;
        EXPECT_TRUE(Routes().empty()) << e;
    }
    // The hooks capture this test's locals, so they are cleared before it ends.
    m_pFrame->ProcessAuxCut = nullptr;
    m_pFrame->ProcessAuxTrans = nullptr;
}

TEST_F(AuxFixture, TheSectionRegistersWithTheAuxOutputsCardsAndBuckets)
{
    Frame frame; // a frame of its own: the registrations go with it
    aux->RegisterObservers(frame, nullptr);
    aux->RegisterObservers(frame, nullptr); // once each
    // One subject of each kind: the cards, aux outputs with their sources and mixers, a universal
    // output channel with its source, and source buckets 0 and 74.
    FrameSubjectInterface* subjects[] = {
        frame.GetMECard()->GetCard(),
        frame.GetMECard()->GetAUX(5),
        frame.GetMECard()->GetAUX(5)->GetSrc(),
        frame.GetMECard()->GetAUX(0)->GetAuxMixer(),
        frame.GetNACard(2)->GetCard(),
        frame.GetNACard(2)->GetAUX(7)->GetAuxMixer(),
        frame.GetUOCard(2)->GetCard(),
        frame.GetUOCard(2)->GetUOChannel(1),
        frame.GetUOCard(2)->GetUOChannel(1)->GetSrc(),
        &frame.GetBuckets()->GetSrcBuckets().Bucket(0),
        &frame.GetBuckets()->GetSrcBuckets().Bucket(74),
    };
    for (FrameSubjectInterface* p : subjects)
    {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ObserverCount(), 1);
        EXPECT_TRUE(p->IsObserver(aux.get()));
    }
    // The frame's own events reach the section: a bucket's new source.
    log.Clear();
    // Delivered through the bucket itself rather than through the section, so only the
    // registration carries it there.
    frame.GetBuckets()->GetSrcBuckets().Bucket(static_cast<unsigned char>(MixerBucket(0)))
        .DeliverToObservers(SOURCE_BUCKET_ALL, (std::to_string(MixerBucket(0)) + " 0 16 0 0 0 0 0 0 0").c_str());
    EXPECT_EQ(aux->GetAUXProgramOutputElementInfo(0).sFrameInputInfo.eInputNum, X(16));
}

// --- lamps ---------------------------------------------------------------------------------------------

TEST_F(AuxFixture, TheInputRowLightsOneButtonForItsSelection)
{
    Map(4, X(13)); // buttons 3 and 4 both select crosspoint 13
    // With no last button set, the first mapped button, 3, lights.
    ReportBucket(MixerBucket(0), 13);
    EXPECT_EQ(InputValue(0, 3), BUTTON_ON);
    EXPECT_EQ(InputValue(0, 4), BUTTON_DIM);
    // The last button wins when it still stands for the selection.
    aux->GetInputRow(0)->SetLastButtonSrc(BUTTON_4);
    // UpdateInputBus works the row out again from the last button.
    EXPECT_EQ(aux->UpdateInputBus(0), eERR_OK);
    EXPECT_EQ(InputValue(0, 4), BUTTON_ON);
    EXPECT_EQ(InputValue(0, 3), BUTTON_DIM);
    // -1 is not an output, and 30 has no row.
    EXPECT_EQ(aux->UpdateInputBus(-1), eERR_NOT_APPLICABLE);
    EXPECT_EQ(aux->UpdateInputBus(30), eERR_POINTER_INVALID);
}

TEST_F(AuxFixture, ME1AndME1ShiftShareTheME1Key)
{
    BusStateBase* pRow = aux->GetInputRow(0);
    aux->SetShiftBtnValue(AUX_IN_SHIFT_BTN, BUTTON_ON);
    panel.Take();
    // With the input page shifted, BUTTON_ME1 has no key and lights nothing, while
    // BUTTON_ME1_SHIFT lights ME key 0.
    EXPECT_EQ(aux->UpdatePanelWithLogicBtn(AUX_IN_BTN, pRow, BUTTON_ME1, BUTTON_ON, false), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Lamps(AUX_ME_PGM_BTN).empty());
    EXPECT_EQ(aux->UpdatePanelWithLogicBtn(AUX_IN_BTN, pRow, BUTTON_ME1_SHIFT, BUTTON_ON, false), eERR_OK);
    const Lines me1 = Lamps(AUX_ME_PGM_BTN);
    ASSERT_EQ(me1.size(), 1u);
    EXPECT_EQ(me1[0].rfind("0 ", 0), 0u) << me1[0];
    // A null row is refused.
    EXPECT_EQ(aux->UpdatePanelWithLogicBtn(AUX_IN_BTN, nullptr, BUTTON_1, BUTTON_ON, false), eERR_POINTER_INVALID);
    // The init data: the input keys (1 to 10, ME1, black, ME2, PRGM, ASSIGN
    // and the shift key), then the output keys and their shift key.
    EXPECT_EQ(aux->SendInitData(HW_UPDATE_ALL), eERR_OK);
    const Lines all = panel.Take();
    // 16 input lines plus 9 output lines: the 8 output keys and their shift key.
    EXPECT_EQ(all.size(), 16u + 9u) << ::testing::PrintToString(all);
    // A bus LCD update sends no lamp lines.
    EXPECT_EQ(aux->SendInitData(HW_UPDATE_BUS_LCD), eERR_OK);
    EXPECT_TRUE(panel.Take().empty());
}

// --- remote panels -------------------------------------------------------------------------------------

TEST_F(AuxFixture, RemoteRoutesAreCheckedBeforeTheyReachTheFrame)
{
    // An output that is not selected: its own command, the last button kept.
    EXPECT_EQ(aux->SendRemoteAuxInputButtonPush(3, 5), eERR_OK);
    const Lines own = Routes();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].rfind("SetAUXSource 3 {0/0/15/", 0), 0u) << own[0];
    EXPECT_EQ(own[0].substr(own[0].size() - 11), " 1 1 1 null") << "through its bucket, sent, processed";
    EXPECT_EQ(own[1], "SetAUXLastBtn 3 5 null");
    // The remote push records button 5 as output 3's last button.
    EXPECT_EQ(aux->GetLastBtn(3), BUTTON_5);

    // Each bad element is refused before anything reaches the frame: crosspoint 200, bucket 200, a
    // nine-character label, output 8 with its card missing, output 30 past the map, and an empty
    // element taken as a router input.
    struct Case
    {
        const char* szName;
        int iOutput;
        std::function<CtrlBusElement()> element;
        tag_eSysErrors eResult;
    } cases[] = {
        {"a crosspoint the router does not have", 1, [] { return bustest::Crosspoint(X(200), Native_Input_Module); },
         eERR_OUT_OF_RANGE},
        {"a bucket beyond the table", 1, [] { CtrlBusElement e; e.InitToSrcBucket(200); return e; },
         eERR_OUT_OF_RANGE},
        {"a label of nine characters", 1,
         [] {
             CtrlBusElement e = bustest::Crosspoint(X(12), Native_Input_Module);
             std::memcpy(e.szLabel, "ABCDEFGHI", sizeof e.szLabel);
             return e;
         },
         eERR_OUT_OF_RANGE},
        {"an output whose card is missing", 8, [] { return bustest::Crosspoint(X(12), Native_Input_Module); },
         eERR_FAILED},
        {"an output beyond the map", 30, [] { return bustest::Crosspoint(X(12), Native_Input_Module); },
         eERR_POINTER_INVALID},
        {"a router input", 1, [] { CtrlBusElement e; return e; }, eERR_FAILED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        log.Clear();
        EXPECT_EQ(aux->SendRemoteAuxInputChange(c.iOutput, c.element(), 7), c.eResult);
        EXPECT_TRUE(Routes().empty());
    }
    // A source that is no button of the bus map (a user-defined list's) is
    // routed all the same; a button below it is refused.
    log.Clear();
    // BUTTON_UNKNOWN is accepted, while -2 lies below it and is refused.
    EXPECT_EQ(aux->SendRemoteAuxInputChange(1, bustest::Crosspoint(X(12), Native_Input_Module), BUTTON_UNKNOWN),
              eERR_OK);
    EXPECT_EQ(Calls({"SetAUXSource"}).size(), 1u);
    log.Clear();
    EXPECT_EQ(aux->SendRemoteAuxInputChange(1, bustest::Crosspoint(X(12), Native_Input_Module), -2),
              eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Routes().empty());
    // A selected output: every selected output in one document.
    SelectOnly({1, 2});
    log.Clear();
    // Output 2 is selected, so outputs 1 and 2 both take crosspoint 12 in one document.
    EXPECT_EQ(aux->SendRemoteAuxInputChange(2, bustest::Crosspoint(X(12), Native_Input_Module), 2), eERR_OK);
    EXPECT_EQ(Calls({"SetAUXSource"}).size(), 2u);
    EXPECT_EQ(Calls({"SendXMLData"}).size(), 1u);
    int iButton = -1;
    // Crosspoint 12 is button 2 of the map, which is what the remote panel's button lookup
    // returns.
    ReportBucket(MixerBucket(2), 12);
    EXPECT_EQ(aux->GetSelectedRemotePanelButtonFromAuxOutput(2, &iButton), eERR_OK);
    EXPECT_EQ(iButton, 2);
    EXPECT_EQ(aux->GetSelectedRemotePanelButtonFromAuxOutput(30, &iButton), eERR_POINTER_INVALID);
}

// --- memory recall -------------------------------------------------------------------------------------

class AuxRecallFixture : public AuxFixture
{
protected:
    std::unique_ptr<CtrlMemSettings> Memory(const std::string& aux)
    {
        auto memory = std::make_unique<CtrlMemSettings>(&Bus(), &tally);
        // Every field is cleared before the XML sets the aux part.
        memory->UnSetAll();
        eSysErrors e = eERR_OK;
        // Memory 0, whose MemAUX holds the subs given.
        FrameXMLData doc(("<CtrlMEM Num=\"0\"><MemAUX Num=\"0\">" + aux + "</MemAUX></CtrlMEM>").c_str(), &e);
        EXPECT_EQ(memory->FromXML(&doc, true), eERR_OK);
        return memory;
    }
    static std::string Sub(int iOutput, int iButton)
    {
        // A sub for one output that names an input button; the recalled source is that button's
        // mapped crosspoint.
        return "<MemAUXSub Num=\"" + std::to_string(iOutput) + "\"><AuxSource>" + std::to_string(iButton) +
               "</AuxSource></MemAUXSub>";
    }
    static SrcSettings& BucketOf(FrameSettings& s, int iBucket)
    {
        return s.m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iBucket)];
    }
};

TEST_F(AuxRecallFixture, ARecalledSourceGoesIntoTheOutputsBucket)
{
    // Output 4 recalls button 3, which is crosspoint 13.
    auto memory = Memory(Sub(4, 3));
    // A copy of the live settings takes the recall, leaving Live() as the baseline.
    auto frame = std::make_unique<FrameSettings>(Live());
    aux->HandlePresetRecall(frame.get(), memory.get());
    EXPECT_EQ(aux->GetLastBtn(4), BUTTON_3);
    EXPECT_EQ(BucketOf(*frame, MixerBucket(4)).GetXPTInput(), X(13));
    EXPECT_EQ(BucketOf(*frame, MixerBucket(4)).GetSrcType(), SrcType_XPTInput);
    // The output then reads its own mixer bucket instead of the crosspoint directly.
    SrcSettings& source = frame->m_MECardSettings.m_AUXSettings[4].m_AuxSrcSettings;
    EXPECT_EQ(source.GetSrcType(), SrcType_Bucket);
    EXPECT_EQ(source.GetSrcBucket(), MixerBucket(4));

    // Without aux settings and without an input map of its own nothing changes.
    auto none = Memory("");
    auto untouched = std::make_unique<FrameSettings>(Live());
    aux->HandlePresetRecall(untouched.get(), none.get());
    EXPECT_EQ(BucketOf(*untouched, MixerBucket(5)).GetXPTInput(), BucketOf(Live(), MixerBucket(5)).GetXPTInput());
    EXPECT_EQ(aux->GetLastBtn(5), BUTTON_UNKNOWN);
}

TEST_F(AuxRecallFixture, AWidescreenWallFollowsItsRecalledScreen)
{
    // Output 7 is screen 0 (slot 11, channel 0) of a wall of screens 0, 1, 2.
    ASSERT_EQ(Bus().SetAuxOutInfo(7, bustest::AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_11, Universal_Output_Module, 0),
                                  false),
              eERR_OK);
    // A 3-by-1 wall with screens 0 to 2 assigned.
    WidescreenSettings& wall = Live().m_WidescreenSettings[0];
    wall.SetType(eWidescreenType_3_1);
    for (UINT8 s : {0, 1, 2})
        wall.SetScreenAssigned(s, true);
    struct Call
    {
        SlotNumber eSlot;
        int iChannel;
        bool bPreview;
        int iBucket;
    };
    std::vector<Call> calls;
    // Records each wall group call together with the bucket its source names.
    m_pFrame->AddWSAuxScreensToSRCBCKT = [&](SlotNumber eSlot, int iChannel, bool bPreview,
                                             const sFrameInputStruct& s, bool, bool, FrameXMLData*) {
        calls.push_back({eSlot, iChannel, bPreview, s.uiSrcBucket});
        return eERR_OK;
    };
    auto memory = Memory(Sub(7, 3));
    auto frame = std::make_unique<FrameSettings>(Live());
    aux->HandlePresetRecall(frame.get(), memory.get());
    m_pFrame->AddWSAuxScreensToSRCBCKT = nullptr;

    const auto bucket = [](SlotNumber eSlot, int iChannel) {
        return TranslateModuleSlotOutIndexToSrcBucket(Universal_Output_Module, eSlot, iChannel, false);
    };
    // Every screen of the wall takes crosspoint 13: slot 11 channels 0 and 1, and slot 12 channel
    // 0.
    for (auto [eSlot, iChannel] : {std::pair{SlotNum_11, 0}, {SlotNum_11, 1}, {SlotNum_12, 0}})
        EXPECT_EQ(BucketOf(*frame, bucket(eSlot, iChannel)).GetXPTInput(), X(13)) << eSlot << " " << iChannel;
    EXPECT_NE(BucketOf(*frame, bucket(SlotNum_12, 1)).GetXPTInput(), X(13)) << "screen 3 is in no wall";
    // One group call, for the programme bucket of the output's own slot 11 channel 0.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].eSlot, SlotNum_11) << "the group is named by the output's own channel";
    EXPECT_EQ(calls[0].iChannel, 0);
    EXPECT_FALSE(calls[0].bPreview);
    EXPECT_EQ(calls[0].iBucket, bucket(SlotNum_11, 0));
}

TEST_F(AuxRecallFixture, ARecalledRateBecomesTheMixersTransitionTime)
{
    // A sub for output 2 that holds only a TransTime of 75.
    auto memory = Memory("<MemAUXSub Num=\"2\"><TransTime>75</TransTime></MemAUXSub>");
    auto frame = std::make_unique<FrameSettings>(Live());
    aux->HandlePresetRecall(frame.get(), memory.get());
    EXPECT_EQ(frame->m_MECardSettings.m_AUXSettings[2].m_AuxMixerSettings.GetTransTime(), 75);
}

// --- threads -------------------------------------------------------------------------------------------

TEST_F(AuxFixture, KeysAndFrameEventsFromTwoThreads)
{
    // One thread reports buckets of outputs 0 to 2 and mixer card states, while this thread
    // presses output and input keys, 200 times each.
    std::thread events(
        [this]
        {
            for (int i = 0; i < 200; ++i)
            {
                ReportBucket(MixerBucket(i % 3), 11 + i % 6);
                Event(ME_CARD_STATE, "");
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        Press(AUX_OUT_BTN, i % 3);
        Press(AUX_IN_BTN, 1 + i % 6);
    }
    events.join();
    // The bound is loose because the events interleave with the presses; it still needs at least
    // 100 documents from the 200 input presses.
    EXPECT_GE(Calls({"SendXMLData"}).size(), 100u);
}
} // namespace
