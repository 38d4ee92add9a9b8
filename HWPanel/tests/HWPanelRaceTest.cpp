// Boards come and go on the list's monitor thread while the input, main-loop
// and menu threads read and change the manager's shared state.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ManagerTestSupport.h"

namespace
{
using namespace manager_test;

TEST_F(ManagerFixture, ConnectsAndDisconnectsOnTheMonitorWhileOtherThreadsRead)
{
    Make(true);
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    // A board handler's view: the ids, the first-T-bar flags, the lock.
    readers.emplace_back([&] {
        while (!stop)
        {
            ePanelType p;
            int obj, index;
            panel->MapSmallTranBoard(46, &p, &obj, &index);
            (void)panel->GetFirstFMETBarFlag();
            (void)panel->GetFirstHMETBarFlag();
            (void)panel->GetPanelLockMode(0, false);
            (void)panel->GetTBarEnabled(MIXER_PANEL, 0);
            ++reads;
        }
    });
    // The main loop's view: the time-out, the T-bar positions, the frame link.
    readers.emplace_back([&] {
        bool connected = false;
        while (!stop)
        {
            panel->IncrementConnectTimeout();
            (void)panel->AllConnected(0);
            int position;
            (void)panel->GetTBarPosition(eHW_TBAR_HME, &position);
            panel->FrameConnection(connected = !connected);
            ++reads;
        }
    });
    // The menu's view: the locks and the brightness.
    readers.emplace_back([&] {
        int step = 0;
        while (!stop)
        {
            panel->SetPanelLockMode(0, step % 2 == 0, true);
            panel->SetPanelButtonsBrightness(step % 11, false, true);
            panel->SetTransAndCustomLCDBrightness(step % 11, false);
            (void)panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
            ++step;
            ++reads;
        }
    });

    const eBoardType kinds[] = {BOARD_TYPE_SM_KEYBOARD, BOARD_TYPE_SM_TRANSITION, BOARD_TYPE_SM_CUSTOM,
                                BOARD_TYPE_LCD};
    for (int round = 0; round < 6; ++round)
    {
        for (size_t i = 0; i < std::size(kinds); ++i)
            bus.Add(1, UINT8(10 + round * 4 + int(i)), kinds[i]);
        ASSERT_TRUE(Eventually([&] { return panel->GetClassBoardID(BOARD_TYPE_LCD) > 0; }));
        ASSERT_TRUE(Eventually([&] { return panel->GetClassBoardID(BOARD_TYPE_SM_CUSTOM) > 0; }));
        for (size_t i = 0; i < std::size(kinds); ++i)
            bus.Remove(1, UINT8(10 + round * 4 + int(i)));
        ASSERT_TRUE(Eventually([&] {
            return panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD) == -1 &&
                   panel->GetClassBoardID(BOARD_TYPE_SM_TRANSITION) == -1 &&
                   panel->GetClassBoardID(BOARD_TYPE_SM_CUSTOM) == -1 && panel->GetClassBoardID(BOARD_TYPE_LCD) == -1;
        }));
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_GT(reads.load(), 0);
    // The LCD board's last notice follows its unregistering.
    EXPECT_TRUE(Eventually([&] { return LcdNotices().size() == 12u; })) << LcdNotices().size();
}

// The manager goes while its boards still deliver key presses and boards
// are plugged in: the list stops (monitor and board threads joined) before
// the manager lets go of it, so no event finds it gone.
TEST_F(ManagerFixture, BoardsDeliveringEventsAcrossTheDelete)
{
    Make(true);
    auto keyboard = bus.Add(1, 20, BOARD_TYPE_SM_KEYBOARD);
    ASSERT_TRUE(Eventually([&] { return panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD) > 0; }));
    PushStartupReads(*keyboard);
    std::atomic<bool> stop{false};
    std::thread presser([&] {
        for (int k = 0; !stop; ++k)
        {
            keyboard->PushRecords({KeyPress(k % 20 + 1)});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread plugger([&] {
        for (int a = 30; !stop && a < 90; ++a)
        {
            bus.Add(1, UINT8(a), a % 2 ? BOARD_TYPE_SM_CUSTOM : BOARD_TYPE_LCD);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    panel.reset();
    stop = true;
    presser.join();
    plugger.join();
    EXPECT_EQ(keyboard->OpenHandles(), 0);
}
} // namespace
