// The board's threads against the emulator: input to events, the key
// thread's rules, liveness, the key timer, the random test, and destruction
// while every thread waits.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <sched.h>

#include "BoardTestSupport.h"
#include "platform/Log.h"

namespace
{
using namespace board_test;

// Counts every occurrence of text in the captured log. Each search restarts one character past the
// last match, so overlapping matches count too: "aa" in "aaa" gives 2.
size_t CountLogged(const LogCapture& log, const std::string& text)
{
    const std::string all = log.All();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++n;
    return n;
}

// Members are destroyed in reverse order, so b, declared last, goes first, before the log its
// callback writes into and before the board it reads from.
struct ThreadsFixture : ::testing::Test
{
    // Opens a board of that type and starts its threads with the log's
    // callback, past the three reads dropped at start.
    void Start(int type)
    {
        board = rig.Add(type);
        b = rig.Open(*board);
        b->StartListenThread(events.Callback());
        // The startup reads are pushed only after the listen thread has started, because those are
        // the reads it drops.
        PushStartupReads(*board);
        // Once the board is idle, the dropped reads are used up, so any record a test pushes later
        // is handled as real input.
        ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    }

    // A key press the key thread delivers once the listen thread has handled
    // everything pushed before it.
    void Sentinel(int key)
    {
        // Events are delivered in order, so seeing this press means every record pushed before it
        // has been handled. A test can then compare the whole log.
        board->PushRecords({KeyPress(key)});
        ASSERT_TRUE(events.WaitFor("down " + std::to_string(key)));
    }

    BoardRig rig;
    EventLog events;
    std::shared_ptr<EmulatedBoard> board;
    std::unique_ptr<BPanelUSB> b;
};

TEST_F(ThreadsFixture, KeysReachTheCallbackOnTheKeyThread)
{
    // 0x1703 carries key 0x17 = 23 in the high byte. The test expects low byte 3 to be taken as a
    // press and 2 as a release.
    Start(BOARD_TYPE_SM_KEYBOARD);
    board->PushRecords({Panel(kUsageKey, 0x1703)});
    ASSERT_TRUE(events.WaitFor("down 23"));
    board->PushRecords({Panel(kUsageKey, 0x1702)});
    ASSERT_TRUE(events.WaitFor("up 23"));
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"down 23", "up 23"}));
    // Every delivered event carries the ID of the board that produced it.
    for (int id : events.Ids())
        EXPECT_EQ(id, b->GetID());
}

TEST_F(ThreadsFixture, AReleaseWithoutADeliveredPressDeliversNothing)
{
    Start(BOARD_TYPE_SM_CUSTOM);
    board->PushRecords({KeyRelease(4), KeyPress(9)}); // key 9 is beyond the custom board's 8
    // The release of key 4 had no delivered press, and key 9 is out of range, so the sentinel is
    // the only event.
    Sentinel(7);
    EXPECT_EQ(events.Events(), std::vector<std::string>{"down 7"});
}

// The key thread is held inside the callback of key 1 while more changes
// arrive; once free it must see them without another signal.
struct HeldKeyThread : ThreadsFixture
{
    void HoldOnKeyOne()
    {
        // The hook runs on the key thread itself. Blocking it inside the callback for "down 1"
        // keeps that thread busy until the test sets release.
        events.SetHook([this](const std::string& e) {
            if (e == "down 1")
            {
                held.set_value();
                release.get_future().wait();
            }
        });
        board->PushRecords({KeyPress(1)});
        // Waits until the key thread is really inside the callback, so that later records arrive
        // while it is busy.
        ASSERT_EQ(held.get_future().wait_for(kPatience), std::future_status::ready);
    }
    std::promise<void> held;
    std::promise<void> release;
};

TEST_F(HeldKeyThread, ChangesWhileBusyAreDeliveredInAscendingOrder)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    HoldOnKeyOne();
    board->PushRecords({KeyPress(9), KeyPress(3), KeyPress(6)});
    // The listen thread has taken all three presses before the key thread is freed, so they are
    // pending together and come out as 3, 6, 9, not in arrival order.
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    release.set_value();
    ASSERT_TRUE(events.WaitForCount(4));
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"down 1", "down 3", "down 6", "down 9"}));
}

TEST_F(HeldKeyThread, APressAndReleaseUnseenDeliverNothing)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    HoldOnKeyOne();
    // Key 5 goes down and up while the key thread is held. When it is freed, the key's state is
    // unchanged, so nothing is delivered for it.
    board->PushRecords({KeyPress(5), KeyRelease(5)});
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    release.set_value();
    Sentinel(8);
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"down 1", "down 8"}));
}

TEST_F(ThreadsFixture, TransitionMovesAreMeasuredFromTheStartPositions)
{
    board = rig.Add(BOARD_TYPE_SM_TRANSITION);
    board->SetTBarRaw(0, 1000);
    board->SetTBarRaw(1, 3000);
    board->SetJoystickRaw(2048, 2048, 2048);
    b = rig.Open(*board);
    // Hysteresis is set before the listen thread starts, so it applies to the first report.
    b->TBarSetHysterisis(1, 5);
    b->StartListenThread(events.Callback());
    PushStartupReads(*board);
    // This first push moves nothing. T-bar 0 is at its start of 1000, T-bar 1 is 5 counts from
    // 3000, which hysteresis 5 holds back, and the Y axis sits at the 2048 centre.
    board->PushRecords({Panel(kUsageTBar0, 1000), Panel(kUsageTBar1, 3005), Panel(kUsageJoystickY, 2048)});
    // The second push gives exactly three events. T-bar 0 moves by 1 (its hysteresis stays at the
    // default), 3006 passes the hysteresis, and Y 2148 reads 100 from the centre.
    board->PushRecords({Panel(kUsageTBar0, 1001), Panel(kUsageTBar1, 3006), Panel(kUsageJoystickY, 2148)});
    ASSERT_TRUE(events.WaitForCount(3));
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"tbar 0 1001", "tbar 1 3006", "joystick 0 100 0"}));
}

TEST_F(ThreadsFixture, EncodersOfTheLcdBoard)
{
    Start(BOARD_TYPE_LCD);
    board->PushRecords({Panel(kUsageEncoders, 0x0009), Panel(kUsageEncoders, 0x8000)});
    ASSERT_TRUE(events.WaitForCount(2));
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"encoder 0 -1", "encoder 3 0"}));
}

TEST_F(ThreadsFixture, ATransitionBoardListensAtRealTimePriority)
{
    LogCapture log;
    Start(BOARD_TYPE_LG_TRANSITION);
    // The scheduling is asked for once, with round-robin policy at the 99 that FakeScheduling
    // returns as the maximum.
    EXPECT_EQ(rig.scheduling.Calls(), (std::vector<std::pair<int, int>>{{SCHED_RR, 99}}));
    // The log line is written on the listen thread, so the test polls for it.
    EXPECT_TRUE(Eventually([&] { return CountLogged(log, "Policy: SCHED_RR, Priority: 99") == 1; }));
}

TEST_F(ThreadsFixture, AFailedPriorityChangeIsLoggedAndListeningGoesOn)
{
    // SetCurrent now returns 1 and leaves the recorded policy and priority unchanged.
    rig.scheduling.FailSet(1);
    LogCapture log;
    Start(BOARD_TYPE_SM_TRANSITION);
    EXPECT_TRUE(Eventually([&] { return CountLogged(log, "error in pthread_setschedparam()") == 1; }));
    // A press still arrives, so the failed priority change did not stop listening.
    Sentinel(3);
}

TEST_F(ThreadsFixture, OtherBoardsKeepTheirPriority)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    Sentinel(2);
    EXPECT_TRUE(rig.scheduling.Calls().empty());
}

TEST_F(ThreadsFixture, DeadAfterSevenTimeoutsInARow)
{
    LogCapture log;
    Start(BOARD_TYPE_SM_KEYBOARD);
    // Six time-outs in a row leave the board alive.
    board->InjectTimeouts(6);
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    EXPECT_FALSE(b->DeviceIsDead());
    board->InjectTimeouts(1);
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    EXPECT_TRUE(b->DeviceIsDead());
    // Each time-out logs one line, so seven time-outs give seven lines. The keyboard appears as
    // Type:1 in the text.
    EXPECT_EQ(CountLogged(log, "Device not responding (ID:" + std::to_string(b->GetID()) + ", Type:1 (S.C. Keyboard))"),
              7u);
}

TEST_F(ThreadsFixture, AReportInBetweenDelaysDeathByOneTimeout)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    board->InjectTimeouts(6);
    board->PushRecords({KeyPress(1)});
    // Without the report this would be the seventh time-out in a row. The report buys exactly one
    // more, so only the eighth kills the board.
    board->InjectTimeouts(1);
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    EXPECT_FALSE(b->DeviceIsDead());
    board->InjectTimeouts(1);
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    EXPECT_TRUE(b->DeviceIsDead());
    // Reports bring it back.
    board->PushRecords({KeyPress(2)});
    ASSERT_TRUE(board->WaitUntilIdle(kPatience));
    EXPECT_FALSE(b->DeviceIsDead());
}

TEST_F(ThreadsFixture, ReadErrorsAreSurvived)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    board->InjectReadErrors(2);
    board->PushRecords({KeyPress(4)});
    ASSERT_TRUE(events.WaitFor("down 4"));
    // Both injected read errors are taken before the press gets through.
    EXPECT_EQ(board->ReadErrorsTaken(), 2);
}

TEST_F(ThreadsFixture, AReplacedCallbackTakesTheNextEvent)
{
    Start(BOARD_TYPE_SM_KEYBOARD);
    Sentinel(1);
    EventLog other;
    b->RegisterCallback(other.Callback());
    EXPECT_TRUE(static_cast<bool>(b->GetCurrentCallback()));
    board->PushRecords({KeyPress(2)});
    ASSERT_TRUE(other.WaitFor("down 2"));
    // The first log got nothing after the callback was replaced.
    EXPECT_EQ(events.Events(), std::vector<std::string>{"down 1"});
    b.reset(); // its threads may still be in the other log's callback
}

TEST_F(ThreadsFixture, KeyTimer)
{
    LogCapture log;
    Start(BOARD_TYPE_SM_KEYBOARD);
    b->StartTimer(1);
    ASSERT_TRUE(Eventually([&] { return CountLogged(log, "Key timer expired") == 1; }));
    // A pending one-minute timer is cancelled and then started again. The next start replaces it
    // with a 1 ms time.
    b->StartTimer(60000);
    b->CancelTimer();
    b->StartTimer(60000);
    b->StartTimer(1); // a new start restarts the timer with the new time
    ASSERT_TRUE(Eventually([&] { return CountLogged(log, "Key timer expired") == 2; }));
    b->CancelTimer();
    b->StartTimer(20);
    b->CancelTimer();
    // The cancelled 20 ms timer gets three times its span to fire and must not.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(CountLogged(log, "Key timer expired"), 2u);
}

TEST_F(ThreadsFixture, GeneratorsRefuseWhatTheBoardCannotReport)
{
    Start(BOARD_TYPE_SM_TRANSITION);
    // On this board button 48 is the highest accepted, and the T-bar number must be 0 or 1. T-bar
    // and joystick values may not exceed 4096.
    EXPECT_FALSE(b->doButtonEvent(49));
    EXPECT_FALSE(b->doButtonEvent(-1));
    EXPECT_FALSE(b->doTbarEvent(2, 100));
    EXPECT_FALSE(b->doTbarEvent(0, 4097));
    EXPECT_FALSE(b->doJoystickEvent(0, 4097, 0));
    // doEncoderEvent reports success but delivers nothing, as the empty log on the next line
    // shows.
    EXPECT_TRUE(b->doEncoderEvent());
    EXPECT_TRUE(events.Events().empty());
    EXPECT_TRUE(b->doButtonEvent(48));
    EXPECT_TRUE(b->doTbarEvent(1, 4096));
    EXPECT_TRUE(b->doJoystickEvent(4096, 2048, 0));
    // A generated button gives a press and then a release. T-bar 4096 arrives as 4095, and the
    // joystick values are measured from the 2048 centre.
    EXPECT_EQ(events.Events(),
              (std::vector<std::string>{"down 48", "up 48", "tbar 1 4095", "joystick 2048 0 -2048"}));
}

// The flag is atomic because the installed predicate reads it on the generator's thread while the
// test writes it.
std::atomic<bool> g_randomTestFlag{true};

TEST_F(ThreadsFixture, RandomTestRunsUntilStoppedOrItsFlagIsCleared)
{
    Start(BOARD_TYPE_SM_TRANSITION);
    ASSERT_TRUE(b->randomTestStart());
    ASSERT_TRUE(b->randomTestStart()); // one generator at a time
    ASSERT_TRUE(events.WaitForCount(200));
    ASSERT_TRUE(b->randomTestStop());
    const auto seen = events.Events();
    std::this_thread::sleep_for(20ms);
    // Stop returns only once the generator is done, so the count stays fixed after it.
    EXPECT_EQ(events.Events().size(), seen.size()) << "no event after the stop";
    bool tbar = false, joystick = false, key = false;
    for (const std::string& e : seen)
    {
        tbar = tbar || e.rfind("tbar ", 0) == 0;
        joystick = joystick || e.rfind("joystick ", 0) == 0;
        if (e.rfind("down ", 0) == 0)
        {
            key = true;
            EXPECT_LT(std::stoi(e.substr(5)), 49);
        }
    }
    EXPECT_TRUE(tbar && joystick && key);

    g_randomTestFlag = false;
    // The second predicate reads the cleared flag, so the generator started next ends without
    // producing events.
    InstallBoardProcessFlags({nullptr, [] { return g_randomTestFlag.load(); }});
    events.Clear();
    ASSERT_TRUE(b->randomTestStart());
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(events.Events().empty());
    g_randomTestFlag = true;
    // The ended generator is replaced by the next start.
    EXPECT_TRUE(Eventually([&] {
        // Start is called on each poll until one replaces the ended generator and events flow
        // again.
        b->randomTestStart();
        return events.Events().size() >= 10;
    }));
    // Puts back the empty flags, so later tests do not see this predicate.
    InstallBoardProcessFlags({});
}

TEST_F(ThreadsFixture, DestroyingTheBoardWhileEveryThreadWaitsReturnsPromptly)
{
    // With every pause a minute long, each thread is blocked when the board is destroyed.
    // Returning within 5 s shows that destruction cuts those waits short.
    rig.timing.readErrorPause = 60s;
    rig.timing.buttonEventGap = 60s;
    LogCapture log;
    Start(BOARD_TYPE_SM_KEYBOARD);
    b->StartTimer(60000);             // the timer thread waits out a minute
    board->InjectReadErrors(1);       // the listen thread pauses a minute after a read error
    ASSERT_TRUE(Eventually([&] { return board->ReadErrorsTaken() == 1; }));
    ASSERT_TRUE(b->randomTestStart()); // the generator pauses a minute between press and release
    ASSERT_TRUE(events.WaitForCount(1));
    const auto start = std::chrono::steady_clock::now();
    b.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(CountLogged(log, "keyThreadFunction() exiting."), 1u);
    EXPECT_EQ(CountLogged(log, "TimerFunc exiting."), 1u);
    // The one-minute timer was cut short by destruction and never fired.
    EXPECT_EQ(CountLogged(log, "Key timer expired"), 0u);
}

TEST_F(ThreadsFixture, ShutdownEndsTheKeyThread)
{
    // It is static so that the captureless lambda below can read it.
    static std::atomic<bool> shutting{false};
    LogCapture log;
    Start(BOARD_TYPE_SM_KEYBOARD);
    shutting = true;
    // The first predicate reports shutting down, so the key thread exits when the press wakes it
    // and delivers nothing.
    InstallBoardProcessFlags({[] { return shutting.load(); }, nullptr});
    board->PushRecords({KeyPress(3)});
    EXPECT_TRUE(Eventually([&] { return CountLogged(log, "keyThreadFunction() exiting.") == 1; }));
    InstallBoardProcessFlags({});
    EXPECT_TRUE(events.Events().empty());
}
} // namespace
