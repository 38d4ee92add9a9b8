// The panel input: the boards' events as the controller core's logical
// events, the gates in front of them, the joystick mailbox, the wait before
// a key press, the diagnostic page and the production test.
#include <gtest/gtest.h>

#include <thread>

#include "ManagerTestSupport.h"
#include "platform/Log.h"

namespace
{
using namespace manager_test;
using Calls = std::vector<std::string>;

// All other fields are zero-initialised; id defaults to 1, and the production test passes the real
// board id instead.
PanelButtonEvent_t Key(eBPanelEventType t, int key, int id = 1)
{
    PanelButtonEvent_t e{};
    e.t = t;
    e.id = id;
    e.button = key;
    return e;
}
// In the recorded calls, lever number 0 appears as "TBar 1 ..." and number 1 as "TBar 0 ...".
PanelTBarEvent_t TBar(int number, int position)
{
    PanelTBarEvent_t e{};
    e.t = TBAR_MOVED_EVENT;
    e.number = number;
    e.position = position;
    return e;
}
PanelJoystickEvent_t Joystick(int x, int y, int z)
{
    PanelJoystickEvent_t e{};
    e.t = JOYSTICK_MOVED_EVENT;
    e.position[0] = x;
    e.position[1] = y;
    e.position[2] = z;
    return e;
}
// steps is relative, recorded by the controller as e.g. "Knob 1 3" for Knob(1, 3).
PanelEncoderEvent_t Knob(int number, int steps)
{
    PanelEncoderEvent_t e{};
    e.t = ENCODER_WHEEL_EVENT;
    e.number = number;
    e.relativePosition = steps;
    return e;
}

class PanelInput : public ManagerFixture
{
protected:
    // A manager whose handlers see the menu flag and the clock of the test.
    HWPanel& MakeInput()
    {
        // The config adds the menu and async flags, a hardware-call wrapper that counts each call
        // and then runs it at once on the calling thread, and the test's clock so every wait the
        // handlers make is recorded.
        HWPanelConfig c = Config();
        c.hooks.menuUpdateInProgress = [this] { return menuUpdating.load(); };
        c.hooks.asyncInProgress = [this] { return asyncRunning.load(); };
        c.hooks.hardwareCall = [this](const std::function<void()>& call) {
            ++hardwareCalls;
            call();
        };
        c.eventClock = &clock;
        panel = std::make_unique<HWPanel>(c);
        panel->SetCtrlMainObject(&ctrl);
        return *panel;
    }
    // Builds the line the recording controller logs for a button; mixer is always "me", aux is
    // "aux" only from the keyboard, emem is "emem" only from the transition board, and all else is
    // "hme", e.g. an AUX_PANEL key on the transition board gives "hme".
    std::string Expected(ePanelType p, int obj, bool down, int index, bool transition)
    {
        const char* kind = p == MIXER_PANEL                      ? "me"
                           : p == AUX_PANEL && !transition       ? "aux"
                           : p == EMEM_PANEL && transition       ? "emem"
                                                                 : "hme";
        return "Button " + std::string(kind) + " 0 " + std::to_string(obj) + " " + std::to_string(int(down)) + " " +
               std::to_string(index);
    }

    std::atomic<bool> menuUpdating{false};
    std::atomic<bool> asyncRunning{false};
    std::atomic<int> hardwareCalls{0};
    CountingSleepClock clock;
};

TEST_F(PanelInput, EveryMappedKeyOfBothBoardsReachesItsOverloadPressedAndReleased)
{
    MakeInput();
    for (int key = 0; key <= kSmallKeyboardKeys; ++key)
    {
        ePanelType p;
        int obj = 0, index = 0;
        const bool mapped = panel->MapSmallKeyBoard(key, &p, &obj, &index) == eERR_OK;
        // Cleared per key so only this key's press and release are compared; an unmapped key must
        // produce no call at all.
        ctrl.Clear();
        auto down = Key(BUTTON_DOWN_EVENT, key);
        auto up = Key(BUTTON_UP_EVENT, key);
        panel->EventSmallKeyBoard(&down);
        panel->EventSmallKeyBoard(&up);
        const Calls want = mapped ? Calls{Expected(p, obj, true, index, false), Expected(p, obj, false, index, false)}
                                  : Calls{};
        EXPECT_EQ(ctrl.Calls(), want) << "keyboard key " << key;
    }
    for (int key = 0; key <= kSmallTransitionKeys; ++key)
    {
        ePanelType p;
        int obj = 0, index = 0;
        const bool mapped = panel->MapSmallTranBoard(key, &p, &obj, &index) == eERR_OK;
        ctrl.Clear();
        auto down = Key(BUTTON_DOWN_EVENT, key);
        auto up = Key(BUTTON_UP_EVENT, key);
        panel->EventSmallTransitionBoard(&down);
        panel->EventSmallTransitionBoard(&up);
        const Calls want = mapped ? Calls{Expected(p, obj, true, index, true), Expected(p, obj, false, index, true)}
                                  : Calls{};
        EXPECT_EQ(ctrl.Calls(), want) << "transition key " << key;
    }
    // The custom panel's key 6 is logged with object 0, down 1 and index 6.
    auto custom = Key(BUTTON_DOWN_EVENT, 6);
    ctrl.Clear();
    panel->EventCustomPanel(&custom);
    EXPECT_EQ(ctrl.Calls(), Calls{"Button custom 0 0 1 6"});
    // Every call was made the controller-call way.
    EXPECT_GT(hardwareCalls.load(), 0);
}

TEST_F(PanelInput, GatesDropOrRouteEachEventAsTheStateSays)
{
    // One gate state per row: its set-up step, whether each of the four events (keyboard key,
    // knob, T-bar, transition key) reaches the controller, and the diagnostic menu values
    // expected.
    struct Row
    {
        const char* name;
        std::function<void()> set;
        bool key, knob, tbar, tranKey;
        std::vector<std::string> diag;
    };
    auto lock = [this] { panel->SetPanelLockMode(0, true, false); };
    const std::vector<Row> rows = {
        {"open", [] {}, true, true, true, true, {}},
        {"no controller core", [this] { panel->SetCtrlMainObject(nullptr); }, false, false, false, false, {}},
        {"reset running", [this] { resetRunning = true; }, false, false, false, false, {}},
        {"global upgrade", [this] { panel->SetGlobalCodeUpgradeInProgressFlag(true); }, false, false, false, false,
         {}},
        // Locked: keys and the T-bar dropped, the knob still forwarded.
        {"locked", lock, false, true, false, false, {}},
        // The diagnostic page takes the T-bar even while locked; the
        // transition board's keys are dropped.
        {"locked, diagnostic page",
         [this, lock] {
             lock();
             panel->SetDiagTbarMenuOpen(true);
         },
         false, true, false, false, {"1|DG_TBAR_StatusValue |#50"}},
        {"diagnostic page", [this] { panel->SetDiagTbarMenuOpen(true); }, true, true, false, false,
         {"1|DG_TBAR_StatusValue |#50"}},
    };
    for (const Row& row : rows)
    {
        // A fresh manager per row, so a lock or flag from one row cannot leak into the next;
        // resetRunning is fixture state and is cleared by hand at the loop's end.
        MakeInput();
        menu.Clear();
        ePanelType p;
        int obj = 0, index = 0;
        // Keyboard key 0 must be mapped, and the first mapped transition key below
        // kSmallTransitionKeys is used, both looked up before the row's state is applied.
        ASSERT_EQ(panel->MapSmallKeyBoard(0, &p, &obj, &index), eERR_OK);
        const std::string keyCall = Expected(p, obj, true, index, false);
        int tranKey = -1;
        for (int k = 0; k < kSmallTransitionKeys && tranKey < 0; ++k)
            if (panel->MapSmallTranBoard(k, &p, &obj, &index) == eERR_OK)
                tranKey = k;
        ASSERT_GE(tranKey, 0);
        const std::string tranCall = Expected(p, obj, true, index, true);
        row.set();
        auto keyboard = Key(BUTTON_DOWN_EVENT, 0);
        auto knob = Knob(1, 3);
        // Position 2048 is half of the 0 to 4096 range, which the diagnostic page shows as "#50".
        auto tbar = TBar(0, 2048);
        auto tran = Key(BUTTON_DOWN_EVENT, tranKey);
        panel->EventSmallKeyBoard(&keyboard);
        panel->EventLCDPanel(&knob);
        panel->EventSmallTransitionBoard(&tbar);
        panel->EventSmallTransitionBoard(&tran);
        Calls want;
        if (row.key)
            want.push_back(keyCall);
        if (row.knob)
            want.push_back("Knob 1 3");
        if (row.tbar)
            want.push_back("TBar 1 0 2048 1");
        if (row.tranKey)
            want.push_back(tranCall);
        EXPECT_EQ(ctrl.Calls(), want) << row.name;
        std::vector<std::string> diag;
        // Only the diagnostic ("DG_") values are compared; other values the menu receives are
        // ignored.
        for (const std::string& v : menu.Values())
            if (v.find("DG_") != std::string::npos)
                diag.push_back(v);
        EXPECT_EQ(diag, row.diag) << row.name;
        ctrl.Clear();
        panel.reset();
        resetRunning = false;
    }
}

TEST_F(PanelInput, TBarValuesOutOfRangeRepeatedOrNotEnabledAreDropped)
{
    MakeInput();
    LogCapture log;
    auto send = [&](int number, int position) {
        auto e = TBar(number, position);
        panel->EventSmallTransitionBoard(&e);
    };
    // Valid positions run 0 to 4096: 4097 and -1 are logged and dropped, number 2 is dropped
    // without a log, the second 100 is a repeat and dropped, and the ends 4096 and 0 both pass.
    send(0, 4097);
    send(0, -1);
    send(2, 100); // neither T-bar
    send(0, 100);
    send(0, 100);
    send(1, 4096);
    send(1, 0);
    EXPECT_EQ(ctrl.Calls(), (Calls{"TBar 1 0 100 1", "TBar 0 0 4096 1", "TBar 0 0 0 1"}));
    EXPECT_NE(log.All().find("Tbar data invalid 4097"), std::string::npos);
    EXPECT_NE(log.All().find("Tbar data invalid -1"), std::string::npos);
    // The last accepted values: 100 for lever 0 and 0, from the final send, for lever 1.
    EXPECT_EQ(GetLastFMeTBarValue(0), 100);
    EXPECT_EQ(GetLastHMeTBarValue(), 0);
}

// A move dropped while the menu updates is not remembered, so the lever's
// position reported again after the update reaches the transition.
TEST_F(PanelInput, TBarDroppedDuringAMenuUpdateIsSentWhenReportedAgain)
{
    MakeInput();
    auto e = TBar(0, 1500);
    menuUpdating = true;
    panel->EventSmallTransitionBoard(&e);
    EXPECT_TRUE(ctrl.Calls().empty());
    menuUpdating = false;
    panel->EventSmallTransitionBoard(&e);
    EXPECT_EQ(ctrl.Calls(), Calls{"TBar 1 0 1500 1"});
}

TEST_F(PanelInput, JoystickMovesWaitInTheMailboxForTheMainLoop)
{
    MakeInput();
    LogCapture log;
    // Only the latest valid reading is kept: the wild reading is logged and rejected, so the
    // mailbox holds the rest reading and HandleJoystick sends it once, then reports false when
    // empty.
    auto a = Joystick(300, -200, 10);
    auto rest = Joystick(0, 0, 0);
    auto wild = Joystick(0, 5000, 0);
    EXPECT_FALSE(panel->HandleJoystick());
    panel->EventSmallTransitionBoard(&a);
    panel->EventSmallTransitionBoard(&rest);
    panel->EventSmallTransitionBoard(&wild);
    EXPECT_TRUE(ctrl.Calls().empty()); // nothing from the board's thread
    EXPECT_TRUE(panel->HandleJoystick());
    EXPECT_FALSE(panel->HandleJoystick());
    EXPECT_EQ(ctrl.Calls(), Calls{"Joystick 0 0 0"});
    EXPECT_NE(log.All().find("Joystick data invalid 0 5000 0"), std::string::npos);

    // The diagnostic page gets percent of each axis, the mailbox nothing.
    panel->SetDiagTbarMenuOpen(true);
    // Each axis is shown as percent of 2048: 1024 gives 50, -1024 gives -50 and 2048 gives 100.
    auto half = Joystick(1024, -1024, 2048);
    panel->EventSmallTransitionBoard(&half);
    EXPECT_FALSE(panel->HandleJoystick());
    EXPECT_EQ(menu.Values(), std::vector<std::string>{"0|DG_TBAR_JstkStatusValue |50 -50 100"});
}

// The mailbox is one record: the main loop never sends one reading's X with
// another's Y.
TEST_F(PanelInput, JoystickMailboxNeverPairsTheAxesOfTwoReadings)
{
    MakeInput();
    std::atomic<bool> done{false};
    // The writer posts readings whose three axes are equal while this thread drains; any call with
    // unequal axes would mean two readings were mixed.
    std::thread board([&] {
        for (int i = 0; i < 2000; ++i)
        {
            auto e = Joystick(i % 2000, i % 2000, i % 2000);
            panel->EventSmallTransitionBoard(&e);
        }
        done = true;
    });
    while (!done)
        panel->HandleJoystick();
    board.join();
    // A last drain after the join picks up a reading posted after the loop's final check.
    panel->HandleJoystick();
    for (const std::string& call : ctrl.Calls())
    {
        // Distinct starting values, so a failed parse cannot pass the equality check.
        int x = -1, y = -2, z = -3;
        ASSERT_EQ(std::sscanf(call.c_str(), "Joystick %d %d %d", &x, &y, &z), 3) << call;
        EXPECT_TRUE(x == y && y == z) << call;
    }
}

// Each board's handler on its own thread, the main loop draining the
// joystick on a third, all through the controller-call wrapping.
TEST_F(PanelInput, TwoBoardsHandlersAndTheMainLoopRunTogether)
{
    MakeInput();
    std::atomic<bool> done{false};
    std::thread keyboard([&] {
        for (int i = 0; i < 300; ++i)
        {
            // The expected 600 button calls (300 presses and 300 releases) rely on keys 0 to 19
            // all being mapped.
            auto down = Key(BUTTON_DOWN_EVENT, i % 20);
            auto up = Key(BUTTON_UP_EVENT, i % 20);
            panel->EventSmallKeyBoard(&down);
            panel->EventSmallKeyBoard(&up);
        }
    });
    std::thread transition([&] {
        for (int i = 0; i < 300; ++i)
        {
            // Positions stay within 0 to 4096, and two moves in a row of the same lever differ by
            // 26 modulo 4097, so none is dropped as a repeat and all 300 are expected.
            auto tbar = TBar(i % 2, (i * 13) % 4097);
            auto joystick = Joystick(i, i, i);
            panel->EventSmallTransitionBoard(&tbar);
            panel->EventSmallTransitionBoard(&joystick);
        }
    });
    std::thread mainLoop([&] {
        while (!done)
            panel->HandleJoystick();
    });
    keyboard.join();
    transition.join();
    done = true;
    mainLoop.join();
    panel->HandleJoystick();
    int buttons = 0, tbars = 0;
    for (const std::string& call : ctrl.Calls())
    {
        buttons += call.rfind("Button", 0) == 0;
        tbars += call.rfind("TBar", 0) == 0;
    }
    // Joystick calls are not counted, since the mailbox keeps only the latest reading.
    EXPECT_EQ(buttons, 600);
    EXPECT_EQ(tbars, 300);
}

TEST_F(PanelInput, KeyPressWaitsForTheMenuAndTheLinkUntilItsDeadline)
{
    MakeInput();
    LogCapture log;
    auto down = Key(BUTTON_DOWN_EVENT, 0);
    // Cleared after three polls: the press goes at once then.
    asyncRunning = true;
    // Runs at each 1 ms poll and clears the flag at the third, so the press waits exactly three
    // polls and logs no timeout.
    clock.onSleep = [this] {
        if (clock.Sleeps().size() >= 3)
            asyncRunning = false;
    };
    panel->EventSmallKeyBoard(&down);
    EXPECT_EQ(ctrl.Calls().size(), 1u);
    EXPECT_EQ(clock.CountOf(std::chrono::milliseconds(1)), 3);
    EXPECT_EQ(log.All().find("Timeout reached"), std::string::npos);

    // Never cleared: two seconds of 1 ms polls, then the press goes anyway.
    clock.Clear();
    clock.onSleep = [] {};
    // Never cleared: the press polls until the deadline, 2000 sleeps of 1 ms totalling
    // kKeyPressWait, logs the timeout and is still sent.
    menuUpdating = true;
    panel->EventSmallKeyBoard(&down);
    EXPECT_EQ(ctrl.Calls().size(), 2u);
    EXPECT_EQ(clock.Total(), std::chrono::microseconds(HWPanel::kKeyPressWait));
    EXPECT_EQ(clock.Sleeps().size(), 2000u);
    EXPECT_NE(log.All().find("Timeout reached"), std::string::npos);
    // A release on the keyboard does not wait.
    clock.Clear();
    auto up = Key(BUTTON_UP_EVENT, 0);
    panel->EventSmallKeyBoard(&up);
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(PanelInput, ProductionTestLightsTheKeyWhiteAndTellsTheMenuOnly)
{
    MakeInput();
    auto board = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    const int id = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    ctrl.Clear();
    menu.Clear();
    // In test mode 1 a press goes only to the menu as its scancode and lights that key white on
    // the board; the release adds no menu value, and the controller sees nothing.
    panel->SetHardwareTestMode(1);
    auto down = Key(BUTTON_DOWN_EVENT, 5, id);
    auto up = Key(BUTTON_UP_EVENT, 5, id);
    panel->EventSmallKeyBoard(&down);
    panel->EventSmallKeyBoard(&up);
    EXPECT_TRUE(ctrl.Calls().empty());
    EXPECT_EQ(menu.Values(), std::vector<std::string>{"None|DG_BtnScancode|#5"});
    EXPECT_TRUE(Received(*board, bpanel::LEDStateRecord(5, LED_TOGGLE)));
    EXPECT_TRUE(Received(*board, bpanel::LEDColourRecord(5, 255, 255, 255, 255)));
}

TEST_F(PanelInput, ProgressIsLoggedAtItsSteps)
{
    MakeInput();
    LogCapture log;
    for (int percent : {1, 2, 10, 35, 49, 50, 75, 90, 95, 100})
        panel->ProgressCallback(percent);
    std::vector<std::string> lines;
    for (const LogLine& line : log.Lines())
        if (line.text.rfind("Progress", 0) == 0)
            lines.push_back(line.text.substr(0, line.text.find_last_not_of("\r\n") + 1));
    EXPECT_EQ(lines, (std::vector<std::string>{"Progress 1", "Progress 10", "Progress 35", "Progress 50",
                                               "Progress 75", "Progress 90", "Progress 95", "Progress 100"}));
}
} // namespace
