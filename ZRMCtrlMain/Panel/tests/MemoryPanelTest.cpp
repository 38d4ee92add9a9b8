// The memory keypad over a memory manager of the test's own, whose
// notifications come back through the controller's handlers: key sequences
// for store and recall, the register entry, the LCD rows, the GUI's keypad
// notices, the hold actions of STR, CUST and CLR, TRIM's search with wrap,
// FINE ADJ with ENTER, the notifications, the remote and custom-button
// recalls, the refresh and the hold timers' stop at destruction.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DeliveryGate.h"
#include "MemoryPanelSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameListenerEvent.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

namespace
{
using namespace memorypaneltest;

class MemoryPanelFixture : public MemoryPanelFixtureBase
{
protected:
    void SetUp() override
    {
        MemoryPanelFixtureBase::SetUp();
        pad = MakePanel(&clock);
        log.Clear();
        panel.Take();
        gui->Clear();
    }
    void TearDown() override
    {
        pad.reset();
        MemoryPanelFixtureBase::TearDown();
    }
    tag_eSysErrors Press(eEMEMObj eObj, int iInstance = 0)
    {
        return pad->ButtonEvent(eObj, BUTTON_PRESSED, iInstance);
    }
    tag_eSysErrors Release(eEMEMObj eObj, int iInstance = 0)
    {
        return pad->ButtonEvent(eObj, BUTTON_RELEASED, iInstance);
    }
    void Tap(eEMEMObj eObj, int iInstance = 0)
    {
        Press(eObj, iInstance);
        Release(eObj, iInstance);
    }
    void Keys(const std::string& digits)
    {
        for (char c : digits)
            Tap(EMEM_NUMBER_BTN, c - '0');
    }
    // Ends the hold timer's periods until its hold fires (a timer restarted
    // by a second press measures one more period) and waits for the tick.
    void Hold(ePanelHoldBtnType eType)
    {
        for (int i = 0; i < 3 && pad->HoldTimerRunning(eType); ++i)
        {
            clock.Elapse(eType);
            WaitFor([&] { return !pad->HoldTimerRunning(eType) || clock.Asleep(eType); });
        }
        ASSERT_FALSE(pad->HoldTimerRunning(eType)) << "the hold fired";
    }
    std::string Row(eLabelLCDRow eRow)
    {
        std::string text;
        for (int c = 0; c < LCDScreen::kCells; ++c)
            text += pad->GetLCD().GetText(eRow, static_cast<eLCDColumn>(c));
        return text;
    }
    eLEDValue Lamp(eEMEMObj eObj, int iInstance = 0) { return pad->GetButton(eObj, iInstance)->GetBtnLogicValue(); }
    std::string Modules()
    {
        std::string lit;
        for (int f = 0; f < eMEM_FUNCTION_COUNT; ++f)
        {
            eEMEMObj eObj = EMEM_PGM_BTN;
            int iInstance = 0;
            TranslateMemoryFunctionToMEMObj(static_cast<eMemoryFunctions>(f), &eObj, &iInstance);
            lit += Lamp(eObj, iInstance) == BUTTON_ON ? '1' : '0';
        }
        return lit;
    }
    std::string Value(const char* szItem, const char* szGroup)
    {
        return gui->Value(szItem, szGroup).value_or("none");
    }

    paneltest::StepClock clock;
    std::unique_ptr<MemoryPanel> pad;
};

TEST_F(MemoryPanelFixture, RecallByNumberShowsTheRegisterAndIgnoresADigitPast1000)
{
    Store(123, "Hundred23");
    Mgr().LoadData();
    EXPECT_EQ(Row(labelRowOne), "STR:  -             ");
    EXPECT_EQ(Row(labelRowTwo), "RCL:  -             ");

    Tap(EMEM_RCL_BTN);
    EXPECT_EQ(Mgr().GetActiveMode(), eRecall);
    EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_ON);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);
    Keys("123");
    EXPECT_EQ(Row(labelRowTwo), "RCL:  123 Hundred23 ");
    EXPECT_EQ(Value("Num", "MEM_Action"), "123");
    Keys("4");
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 123) << "1234 is past 1000";
    EXPECT_EQ(Row(labelRowTwo), "RCL:  123 Hundred23 ");

    log.Clear();
    Tap(EMEM_ENTER_BTN);
    EXPECT_EQ(pad->GetLastRecalledReg(), 123);
    EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U) << "the memory goes to the frame";
    EXPECT_EQ(Modules(), "00000000") << "every module lamp goes off";
    EXPECT_TRUE(pad->GetResetNumber());

    // A finished number is not edited; the next digit starts a new one.
    Tap(EMEM_LEFT_ARROW_BTN);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 123);
    Keys("5");
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 5);
    EXPECT_EQ(Row(labelRowTwo), "RCL:    5           ");
    Keys("7");
    Tap(EMEM_LEFT_ARROW_BTN);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 5) << "BACKSPACE drops the last digit";
}

TEST_F(MemoryPanelFixture, StoreTapEntersStoreModeWithEverySectionAndEnterStoresTheRegister)
{
    Tap(EMEM_STR_BTN);
    EXPECT_EQ(Mgr().GetActiveMode(), eStore);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_ON);
    // (No aux output card is fitted: the aux section cannot be chosen.)
    EXPECT_EQ(Modules(), "11111101") << "the store-all setting is on";
    Keys("42");
    EXPECT_EQ(Row(labelRowOne), "STR:   42           ");
    // A module tap switches its section; the lamp follows the notification.
    Tap(EMEM_PGM_BTN);
    EXPECT_EQ(Modules(), "11011101");
    EXPECT_FALSE(Mgr().GetActiveHMEEnablesEnabledFlag(HME_ENABLE_ALL, 0));
    Tap(EMEM_ENTER_BTN);
    EXPECT_EQ(pad->GetLastStoredReg(), 42);
    EXPECT_TRUE(Mgr().Exist(42));
    EXPECT_FALSE(Mgr().GetHMEEnablesEnabledFlag(42, HME_ENABLE_ALL, 0)) << "stored without the programme";
    EXPECT_TRUE(Mgr().GetFMEEnablesEnabledFlag(42, FME_ENABLE_ALL, 1));

    Tap(EMEM_STR_BTN);
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);
    EXPECT_EQ(Row(labelRowOne), "STR:   42 Reg-42    ") << "the last stored register";

    // With the store-all setting off the sections start off.
    GetSystemVars()->SetMemStoreAllOn(false);
    Tap(EMEM_STR_BTN);
    EXPECT_EQ(Modules(), "00000000");
}

TEST_F(MemoryPanelFixture, HoldsOpenTheMenuCancelAModuleSwitchAndLeaveTheMode)
{
    // STR held: the memory menu, and no store mode.
    Press(EMEM_STR_BTN);
    Hold(MEM_FUNCTION_BUTTON);
    ASSERT_TRUE(gui->LastMenu().has_value());
    EXPECT_EQ(gui->LastMenu()->screen, menuScreens[eMEMORY_MENU]);
    EXPECT_TRUE(gui->LastMenu()->args.empty());
    Release(EMEM_STR_BTN);
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);
    EXPECT_EQ(clock.Sleeps().front(), std::chrono::milliseconds(kPanelHoldMS));

    // The next tap is a tap again.
    Tap(EMEM_STR_BTN);
    ASSERT_EQ(Mgr().GetActiveMode(), eStore);
    // CUST held: its switch is cancelled; tapped: switched.
    Press(EMEM_CUST_BTN);
    Hold(MEM_CUST_BUTTON);
    Release(EMEM_CUST_BTN);
    EXPECT_TRUE(Mgr().GetActiveCustEnablesEnabledFlag(CUST_ENABLE_ALL));
    Tap(EMEM_STILL_BTN);
    EXPECT_FALSE(Mgr().GetActiveStillEnablesEnabledFlag(STILL_ENABLE_ALL));

    // CLR tapped clears the number and keeps the mode; held it leaves the mode.
    Keys("12");
    Tap(EMEM_CLR_BTN);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 0);
    EXPECT_EQ(Mgr().GetActiveMode(), eStore);
    Keys("7");
    Press(EMEM_CLR_BTN);
    Hold(MEM_CLEAR_BUTTON);
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    Release(EMEM_CLR_BTN);
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);
    EXPECT_EQ(Lamp(EMEM_CLR_BTN), BUTTON_DIM);
}

TEST_F(MemoryPanelFixture, WithNothingLitTheKeysAreTheMenusKeypad)
{
    struct Case
    {
        eEMEMObj eObj;
        int iInstance;
        const char* szItem;
        const char* szValue;
    } cases[] = {
        {EMEM_NUMBER_BTN, 7, "Number", "7"},      {EMEM_ENTER_BTN, 0, "Enter", "0"},
        {EMEM_CLR_BTN, 0, "Clear", "0"},          {EMEM_LEFT_ARROW_BTN, 0, "Backspace", "0"},
        {EMEM_TRIM_DOWN_BTN, 0, "TrimDown", "0"}, {EMEM_TRIM_UP_BTN, 0, "TrimUp", "0"},
        {EMEM_PLUS_MINUS_BTN, 0, "Invert", "0"},  {EMEM_PERIOD_BTN, 0, "Period", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szItem);
        gui->Clear();
        EXPECT_EQ(Press(c.eObj, c.iInstance), eERR_OK);
        EXPECT_EQ(Lamp(c.eObj, c.iInstance), BUTTON_ON) << "lit while pressed";
        EXPECT_EQ(Value(c.szItem, "Keypad"), c.szValue);
        EXPECT_EQ(Release(c.eObj, c.iInstance), eERR_OK);
        EXPECT_EQ(Lamp(c.eObj, c.iInstance), BUTTON_DIM);
        EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    }
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 0) << "no register changed";

    // A module press changes nothing while neither STR nor RCL is lit.
    log.Clear();
    panel.Take();
    Tap(EMEM_ME_BTN, 1);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(panel.Take().empty());
}

TEST_F(MemoryPanelFixture, TrimStepsToTheNeighbouringMemoryAndWraps)
{
    Tap(EMEM_RCL_BTN);
    Tap(EMEM_TRIM_UP_BTN);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 0) << "no memory at all: nothing changes";
    EXPECT_EQ(Value("Num", "MEM_Action"), "0");

    Store(5, "Five");
    Store(9, "Nine");
    Store(1000, "Last");
    Mgr().LoadData();
    Keys("5");
    const struct
    {
        eEMEMObj eKey;
        int iExpected;
    } steps[] = {
        {EMEM_TRIM_UP_BTN, 9},   {EMEM_TRIM_UP_BTN, 1000}, {EMEM_TRIM_UP_BTN, 5}, // past 1000 to 1 and on
        {EMEM_TRIM_DOWN_BTN, 1000}, {EMEM_TRIM_DOWN_BTN, 9}, {EMEM_TRIM_DOWN_BTN, 5},
    };
    for (const auto& s : steps)
    {
        Tap(s.eKey);
        EXPECT_EQ(Mgr().GetActiveMemoryNum(), s.iExpected);
        EXPECT_EQ(Value("Num", "MEM_Action"), std::to_string(s.iExpected));
    }
    EXPECT_EQ(Row(labelRowTwo), "RCL:    5 Five      ");

    // In store mode TRIM does nothing but light.
    Tap(EMEM_STR_BTN);
    Keys("9");
    Tap(EMEM_TRIM_UP_BTN);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 9);
}

TEST_F(MemoryPanelFixture, FineAdjustWithEnterStartsTheTouchCalibration)
{
    Tap(EMEM_FINE_ADJ_BTN);
    EXPECT_TRUE(GetSystemVars()->GetFineAdjustMode());
    EXPECT_EQ(Lamp(EMEM_FINE_ADJ_BTN), BUTTON_ON);
    EXPECT_EQ(Value("", "MISC_FineAdjust"), "1");
    Tap(EMEM_FINE_ADJ_BTN);
    EXPECT_FALSE(GetSystemVars()->GetFineAdjustMode());
    EXPECT_TRUE(properties.writes.empty());

    // FINE ADJ held, then ENTER: the mode ends where it was.
    Press(EMEM_FINE_ADJ_BTN);
    Press(EMEM_ENTER_BTN);
    EXPECT_FALSE(GetSystemVars()->GetFineAdjustMode());
    EXPECT_EQ(Lamp(EMEM_FINE_ADJ_BTN), BUTTON_DIM);
    EXPECT_EQ(properties.writes, Lines{"|DG_Touch_Calibrate|"});
    Release(EMEM_ENTER_BTN);
    Release(EMEM_FINE_ADJ_BTN);

    // ENTER held, then FINE ADJ: the calibration, the mode unchanged.
    Press(EMEM_ENTER_BTN);
    Press(EMEM_FINE_ADJ_BTN);
    EXPECT_FALSE(GetSystemVars()->GetFineAdjustMode());
    EXPECT_EQ(properties.writes.size(), 2U);
    Release(EMEM_FINE_ADJ_BTN);
    Release(EMEM_ENTER_BTN);
}

TEST_F(MemoryPanelFixture, AnEnterReleaseWithoutItsPressIsIgnored)
{
    Store(3, "Three");
    Mgr().LoadData();
    Tap(EMEM_RCL_BTN);
    Keys("3");
    panel.Take();
    log.Clear();
    EXPECT_EQ(Release(EMEM_ENTER_BTN), eERR_OK);
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_TRUE(Calls({"TxEMEM"}).empty());
    EXPECT_EQ(pad->GetLastRecalledReg(), 0);
}

TEST_F(MemoryPanelFixture, TheDispatchRefusesObjectsWithoutAKey)
{
    for (int iObj : {int(EMEM_LABEL_LCD), int(EMEM_AUTOTRAN_BTN), int(EMEM_UNDEFINED_BTN), EMEM_PERIOD_BTN + 1, -1, 1000})
        EXPECT_EQ(pad->ButtonEvent(static_cast<eEMEMObj>(iObj), BUTTON_PRESSED, 0), eERR_OUT_OF_RANGE) << iObj;
    EXPECT_EQ(Press(EMEM_NUMBER_BTN, 10), eERR_NOT_FOUND);
    EXPECT_EQ(Press(EMEM_NUMBER_BTN, -1), eERR_NOT_FOUND);
}

TEST_F(MemoryPanelFixture, NotificationsAndRecallsFromElsewhere)
{
    Store(8, "Eight");
    Store(123, "OneTwoThree");
    Mgr().LoadData();
    // The manager's mode from the menu lights STR or RCL.
    ASSERT_EQ(Mgr().SetActiveMode(eRecall, 0, false), eERR_OK);
    EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_ON);
    EXPECT_EQ(Mgr().SetActiveMode(eNone, 0, false), eERR_OK);
    EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_DIM);

    // Malformed and out-of-range notifications are refused.
    EXPECT_EQ(pad->ObserverUpdate(MEM_STORE_RECALL_MODE, "3"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pad->ObserverUpdate(MEM_STORE_RECALL_MODE, ""), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pad->ObserverUpdate(MEM_MODULE_MODE, "8 0 1"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pad->ObserverUpdate(MEM_MODULE_MODE, "-1 0 1"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pad->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "0 1 2 8"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);

    // A custom button mapped to memory 8 recalls it; a release or another map does not.
    EXPECT_EQ(pad->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "3 1 2 8 0"), eERR_OK);
    EXPECT_EQ(pad->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "3 1 3 8 1"), eERR_OK);
    EXPECT_EQ(pad->GetLastRecalledReg(), 0);
    log.Clear();
    EXPECT_EQ(pad->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "3 1 2 8 1"), eERR_OK);
    EXPECT_EQ(pad->GetLastRecalledReg(), 8);
    EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U);

    // Remote control: recalled and out of the mode again.
    EXPECT_EQ(pad->RemotePresetRecallSetup(123), eERR_OK);
    EXPECT_EQ(pad->GetLastRecalledReg(), 123);
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    EXPECT_EQ(Row(labelRowTwo), "RCL:  123 OneTwoThre");
    EXPECT_EQ(pad->RemotePresetRecallSetup(77), eERR_NOT_FOUND) << "no memory 77";
    EXPECT_EQ(Mgr().GetActiveMode(), eRecall) << "a refused recall leaves the manager in recall mode";
    EXPECT_EQ(pad->RemotePresetRecallSetup(4000000000U), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pad->GetLastRecalledReg(), 123);
    // The menu leaves the recall mode the refused recall kept.
    ASSERT_EQ(Mgr().SetActiveMode(eNone, 0, false), eERR_OK);

    // The manager's ENTER notification is an ENTER press and release.
    Tap(EMEM_RCL_BTN);
    Keys("8");
    log.Clear();
    EXPECT_EQ(pad->ObserverUpdate(MEM_ENTER_BTN, "1"), eERR_OK);
    EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U);
    EXPECT_EQ(pad->GetLastRecalledReg(), 8);
}

// A remote recall of a number without a memory is refused with the
// manager's answer; the manager stays in recall mode on that number.
TEST_F(MemoryPanelFixture, ARefusedRemoteRecallLeavesTheManagerInRecallModeOnItsNumber)
{
    Store(8, "Eight");
    Mgr().LoadData();
    log.Clear();
    const tag_eSysErrors eResult = pad->RemotePresetRecallSetup(77);
    EXPECT_LT(eResult, 0);
    EXPECT_EQ(Mgr().GetActiveMode(), eRecall);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 77);
    EXPECT_EQ(pad->GetLastRecalledReg(), 0) << "nothing recalled";
    EXPECT_TRUE(Calls({"TxEMEM"}).empty());
}

// Two number changes made one after the other reach the keypad only after
// both (the notices are handed on after the change): each only reports what
// the manager selected, so the keypad neither moves the manager back to the
// first number nor raises a notice of its own, which it would take up again
// and echo between the two numbers for ever. A counter of the notices
// withdraws the keypad if they do not stop.
TEST_F(MemoryPanelFixture, NumberNoticesOvertakenByALaterChangeEndOnItAndAreNotEchoed)
{
    class NoticeCounter : public FrameObserverInterface
    {
    public:
        NoticeCounter(FrameSubjectInterface& subject, MemoryPanel& pad) : m_subject(subject), m_pad(pad)
        {
            subject.RegisterObserver(this);
        }
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
        {
            if (eEvent != MEM_STORE_RECALL_NUM)
                return eERR_OK;
            numbers.push_back(szText);
            if (numbers.size() == 20)
                m_subject.UnregisterObserver(&m_pad);
            return eERR_OK;
        }
        std::vector<std::string> numbers;

    private:
        FrameSubjectInterface& m_subject;
        MemoryPanel& m_pad;
    };
    Store(11, "Eleven");
    Store(12, "Twelve");
    Mgr().LoadData();
    ASSERT_EQ(Mgr().SetActiveMode(eRecall, 0, false), eERR_OK);
    NoticeCounter counter(*handler.GetMemoryHandler(), *pad);
    {
        FrameEventHold hold;
        ASSERT_EQ(Mgr().SetActiveMode(eRecall, 11, false), eERR_OK);
        ASSERT_EQ(Mgr().SetActiveMode(eRecall, 12, false), eERR_OK);
    }
    EXPECT_EQ(counter.numbers, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 12);
    EXPECT_EQ(Row(labelRowTwo), "RCL:  -             ") << "the manager's own selections are only reports";
}

TEST_F(MemoryPanelFixture, ARefreshSendsTheRowsAndEveryButtonInOrder)
{
    const auto objects = [](const Lines& calls)
    {
        Lines out;
        for (const std::string& call : calls)
        {
            std::istringstream words(call);
            std::string verb, kind, bank, obj, instance;
            words >> verb >> kind >> bank >> obj >> instance;
            out.push_back(verb == "Colours" ? obj + "/" + instance : verb);
        }
        return out;
    };
    Lines buttons{"1/0", "0/0", "2/0", "2/1", "3/0", "17/0", "4/0", "5/0", "6/0", "18/0"};
    for (int d = 0; d < 10; ++d)
        buttons.push_back("7/" + std::to_string(d));
    for (const char* s : {"8/0", "9/0", "13/0", "14/0", "20/0", "16/0", "15/0", "19/0", "11/0", "12/0"})
        buttons.push_back(s);
    EXPECT_EQ(pad->SendInitData(HW_UPDATE_BUTTON_BACKLIGHT), eERR_OK);
    EXPECT_EQ(objects(panel.Take()), buttons);
    pad->SendInitData(HW_UPDATE_TRANS_LCD);
    EXPECT_EQ(panel.Take(), (Lines{"Label 0 6 0 row0 col0 'STR:  -             '",
                                   "Label 0 6 0 row1 col0 'RCL:  -             '"}));
    pad->SendInitData(HW_UPDATE_ALL);
    EXPECT_EQ(panel.Take().size(), 2 + buttons.size());
    pad->SendInitData(HW_UPDATE_BUS_LCD);
    EXPECT_TRUE(panel.Take().empty());
}

// --- late notices -----------------------------------------------------------------------------------
// The manager's notices reach the keypad through the process's queue, which
// another thread may be handing over: the keys below are typed as a board's
// key thread types them (under the hardware mutex) while that thread holds
// every notice back (gated), and again with the notices handed over at once.
// Either way the keypad acts on what was typed, and shows the same once all
// notices are in.
class MemoryPanelLateNotices : public MemoryPanelFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // Keys by their names ("STR", "RCL", "ENTER", "CLR", "TRIMUP", a module
    // "ME1" ... "DVE", or a digit), tapped in turn under the hardware mutex;
    // with the parameter, the notices they raise are held back until all
    // are typed.
    void Type(const std::string& keys)
    {
        std::optional<deliverytest::DeliveryGate> gate;
        if (GetParam())
        {
            gate.emplace();
            ASSERT_TRUE(gate->Closed());
        }
        std::istringstream words(keys);
        for (std::string key; words >> key;)
            TapAsBoard(key);
    }
    void TapAsBoard(const std::string& key)
    {
        static const std::map<std::string, std::pair<eEMEMObj, int>> kKeys = {
            {"STR", {EMEM_STR_BTN, 0}},     {"RCL", {EMEM_RCL_BTN, 0}},       {"ENTER", {EMEM_ENTER_BTN, 0}},
            {"CLR", {EMEM_CLR_BTN, 0}},     {"TRIMUP", {EMEM_TRIM_UP_BTN, 0}}, {"ME1", {EMEM_ME_BTN, 0}},
            {"BS", {EMEM_LEFT_ARROW_BTN, 0}},
            {"ME2", {EMEM_ME_BTN, 1}},      {"PGM", {EMEM_PGM_BTN, 0}},       {"SYS", {EMEM_SYS_BTN, 0}},
            {"CUST", {EMEM_CUST_BTN, 0}},   {"STILL", {EMEM_STILL_BTN, 0}},   {"DVE", {EMEM_DVE_BTN, 0}},
        };
        const auto found = kKeys.find(key);
        const auto [eObj, iInstance] =
            found != kKeys.end() ? found->second : std::pair<eEMEMObj, int>{EMEM_NUMBER_BTN, std::stoi(key)};
        GenericMUTEX& hw = *GetHWMutex();
        hw.getMutex();
        Tap(eObj, iInstance);
        hw.releaseMutex();
    }
};

INSTANTIATE_TEST_SUITE_P(Notices, MemoryPanelLateNotices, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("HeldBack") : std::string("AtOnce"); });

TEST_P(MemoryPanelLateNotices, AStoreTypedGoesIntoTheNumberTyped)
{
    Store(1, "One");
    Mgr().LoadData();
    Type("STR 1 7 ENTER");
    EXPECT_EQ(pad->GetLastStoredReg(), 17);
    EXPECT_TRUE(Mgr().Exist(17));
    EXPECT_EQ(Mgr().getDescription(1), "One") << "memory 1 is not overwritten";
    EXPECT_FALSE(Mgr().Exist(0));
    EXPECT_EQ(Row(labelRowOne), "STR:   17 Reg-17    ");
    EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_ON);
    EXPECT_EQ(Value("Number", "Keypad"), "none") << "no digit went to the menu's keypad";
}

TEST_P(MemoryPanelLateNotices, ARecallTypedRecallsTheNumberTyped)
{
    Store(1, "One");
    Store(17, "Seventeen");
    Mgr().LoadData();
    log.Clear();
    Type("RCL 1 7 ENTER");
    EXPECT_EQ(pad->GetLastRecalledReg(), 17);
    EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U);
    EXPECT_EQ(Row(labelRowTwo), "RCL:   17 Seventeen ");
    EXPECT_EQ(Modules(), "00000000");
    EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_ON);
}

// More of the manager's reports on their way than any list held before: a
// digit and BACKSPACE typed 33 times, then 1 7, all with the notices held
// (69 reports): every report is told from a request, and ENTER stores into
// the number typed.
TEST_P(MemoryPanelLateNotices, EveryReportOnItsWayCountsHoweverManyThereAre)
{
    Store(1, "One");
    Mgr().LoadData();
    std::string keys = "STR";
    for (int i = 0; i < 33; ++i)
        keys += " 1 BS";
    Type(keys + " 1 7 ENTER");
    EXPECT_EQ(pad->GetLastStoredReg(), 17);
    EXPECT_TRUE(Mgr().Exist(17));
    EXPECT_EQ(Mgr().getDescription(1), "One") << "memory 1 is not overwritten";
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 17);
}

// Each module key tapped twice switches its section off and on again: the
// memory stored next has every section the store began with.
TEST_P(MemoryPanelLateNotices, AModuleTappedTwiceEndsWhereItBegan)
{
    Type("STR ME1 ME1 PGM PGM CUST CUST 7 ENTER");
    ASSERT_TRUE(Mgr().Exist(7));
    EXPECT_TRUE(Mgr().GetFMEEnablesEnabledFlag(7, FME_ENABLE_ALL, 0));
    EXPECT_TRUE(Mgr().GetHMEEnablesEnabledFlag(7, HME_ENABLE_ALL, 0));
    EXPECT_TRUE(Mgr().GetCustEnablesEnabledFlag(7, CUST_ENABLE_ALL));
    // Out of store mode and into it again; a module tapped once is off: the
    // memory lacks that section.
    Type("STR STR ME2 8 ENTER");
    ASSERT_TRUE(Mgr().Exist(8));
    EXPECT_FALSE(Mgr().GetFMEEnablesEnabledFlag(8, FME_ENABLE_ALL, 1));
    EXPECT_TRUE(Mgr().GetFMEEnablesEnabledFlag(8, FME_ENABLE_ALL, 0));
}

// TRIM UP twice from memory 5 steps to 9 and then 12, and ENTER recalls 12.
TEST_P(MemoryPanelLateNotices, TrimStepsOnFromTheMemoryItSelected)
{
    for (int n : {5, 9, 12})
        Store(n, "M" + std::to_string(n));
    Mgr().LoadData();
    Type("RCL 5 TRIMUP TRIMUP ENTER");
    EXPECT_EQ(pad->GetLastRecalledReg(), 12);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 12);
}

// A custom button mapped to memory 8 recalls it as RCL 8 ENTER typed does,
// whether the keypad was in store mode, recall mode or neither.
TEST_P(MemoryPanelLateNotices, ACustomButtonRecallIsTheRecallTyped)
{
    Store(8, "Eight");
    Mgr().LoadData();
    for (const char* before : {"", "STR", "RCL"})
    {
        SCOPED_TRACE(before);
        Type(before);
        log.Clear();
        {
            std::optional<deliverytest::DeliveryGate> gate;
            if (GetParam())
                gate.emplace();
            // The custom panel's notice, handed over as the panel's are.
            handler.GetCustomHandler()->UpdateObserversF(CUSTOM_BUTTON_UPDATE, "3 1 2 8 1");
        }
        EXPECT_EQ(pad->GetLastRecalledReg(), 8);
        EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U);
        EXPECT_EQ(Row(labelRowTwo), "RCL:    8 Eight     ");
        EXPECT_EQ(Modules(), "00000000") << "the recall's sections are off again, as after RCL 8 ENTER";
        EXPECT_EQ(Mgr().GetActiveMode(), eRecall);
        EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_ON);
        EXPECT_EQ(Lamp(EMEM_STR_BTN), BUTTON_DIM);
        Type("RCL"); // out of recall mode for the next round
        ASSERT_EQ(Mgr().GetActiveMode(), eNone);
    }
}

// The notice of the first digit handed over after the second digit moved
// the number on, and ENTER pressed in between: the number stays the one
// typed.
TEST_F(MemoryPanelFixture, ANumberNoticeOvertakenByTheNextDigitDoesNotSelectItsNumberAgain)
{
    Tap(EMEM_STR_BTN);
    FrameSubjectInterface& memory = *handler.GetMemoryHandler();
    deliverytest::Turnstile turnstile(MEM_STORE_RECALL_NUM, "17");
    memory.UnregisterObserver(pad.get());
    memory.RegisterObserver(&turnstile);
    memory.RegisterObserver(pad.get());
    std::thread delivery;
    {
        deliverytest::DeliveryGate gate;
        ASSERT_TRUE(gate.Closed());
        Keys("17");
        // Hands over the notices of 1 and stops at that of 17.
        delivery = std::thread([&] { gate.Open(); });
        ASSERT_TRUE(turnstile.WaitStopped());
        Tap(EMEM_ENTER_BTN);
        turnstile.Pass();
        delivery.join();
    }
    EXPECT_EQ(pad->GetLastStoredReg(), 17);
    EXPECT_TRUE(Mgr().Exist(17));
    EXPECT_FALSE(Mgr().Exist(1));
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 17);
}

// Asked for elsewhere (the menu's number and refresh), a notice still acts.
TEST_F(MemoryPanelFixture, ANumberOrRefreshAskedForElsewhereStillActs)
{
    Store(12, "Twelve");
    Mgr().LoadData();
    Tap(EMEM_RCL_BTN);
    GetFrame()->SetMemoryNumSelected(12);
    EXPECT_EQ(Mgr().GetActiveMemoryNum(), 12);
    EXPECT_EQ(Row(labelRowTwo), "RCL:   12 Twelve    ");
    // The menu's refresh of the mode: the entered number is gone.
    GetFrame()->SetMemoryMode(eRecall);
    EXPECT_EQ(Row(labelRowTwo), "RCL:  -             ");
    EXPECT_EQ(Lamp(EMEM_RCL_BTN), BUTTON_ON);
}

TEST(MemoryPanelModules, EachModuleHasItsKeyAndAnUnknownOneIsTakenAsTheProgramme)
{
    const struct
    {
        int iFunction;
        eEMEMObj eObj;
        int iInstance;
    } cases[] = {
        {eMEM_ME1_INDEX, EMEM_ME_BTN, 0}, {eMEM_ME2_INDEX, EMEM_ME_BTN, 1},     {eMEM_PGM_INDEX, EMEM_PGM_BTN, 0},
        {eMEM_SYS_INDEX, EMEM_SYS_BTN, 0}, {eMEM_CUST_INDEX, EMEM_CUST_BTN, 0}, {eMEM_STILL_INDEX, EMEM_STILL_BTN, 0},
        {eMEM_AUX_INDEX, EMEM_AUX_BTN, 0}, {eMEM_DVE_INDEX, EMEM_DVE_BTN, 0},   {8, EMEM_PGM_BTN, 0},
        {-3, EMEM_PGM_BTN, 0},
    };
    for (const auto& c : cases)
    {
        eEMEMObj eObj = EMEM_UNDEFINED_BTN;
        int iInstance = -1;
        TranslateMemoryFunctionToMEMObj(static_cast<eMemoryFunctions>(c.iFunction), &eObj, &iInstance);
        EXPECT_EQ(eObj, c.eObj) << c.iFunction;
        EXPECT_EQ(iInstance, c.iInstance) << c.iFunction;
    }
}

TEST(LCDScreenBlockedText, TheTwoTextsAreJoinedByTheDividerMarkInOneCell)
{
    tag_eSysErrors e = eERR_OK;
    LCDScreen screen(0, MIXER_PANEL, 0, &e);
    EXPECT_EQ(screen.SetBlockedText(labelRowOne, LCD_COLUMN2, "M", "FX", false), eERR_OK);
    EXPECT_EQ(std::string(screen.GetText(labelRowOne, LCD_COLUMN2)), "M\xD6" "FX ");
    screen.SetBlockedText(labelRowOne, LCD_COLUMN3, "KEY1", "FX", false);
    EXPECT_EQ(std::string(screen.GetText(labelRowOne, LCD_COLUMN3)), "KEY1\xD6") << "cut to the cell";
    EXPECT_EQ(screen.SetBlockedText(labelRowOne, LCD_COLUMN3, nullptr, "FX", false), eERR_POINTER_INVALID);
    EXPECT_EQ(screen.SetBlockedText(labelRowOne, static_cast<eLCDColumn>(4), "M", "FX", false), eERR_OUT_OF_RANGE);
}
} // namespace
