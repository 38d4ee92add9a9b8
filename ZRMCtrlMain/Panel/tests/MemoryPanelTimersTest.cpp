// The memory keypad's four hold timers: a keypad destroyed while its timers
// sleep (on a stepped clock or in the real pause) stops and joins them at
// once, and timers started, restarted and ticking while presses arrive on
// another thread (also under ThreadSanitizer), the keypad destroyed while
// they may still run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "MemoryPanelSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/GenericMutex.h"

namespace
{
using namespace memorypaneltest;
using namespace std::chrono_literals;

// A hold of one millisecond that a stop ends at once.
class QuickClock : public HoldClock
{
public:
    bool Sleep(std::chrono::milliseconds, const std::function<bool()>& stopRequested) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_cv.wait_for(lock, 1ms, stopRequested);
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// The real pause (SteadyHoldClock's wait and wake) with every period
// stretched to a minute: a stop that did not wake it would keep the
// keypad's destruction that long, far beyond what a loaded machine adds.
class StretchedRealClock : public HoldClock
{
public:
    bool Sleep(std::chrono::milliseconds duration, const std::function<bool()>& stopRequested) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_periods.push_back(duration);
        }
        return SteadyHoldClock().Sleep(1min, stopRequested);
    }
    void Wake() override { SteadyHoldClock().Wake(); }
    // The periods the timers asked for.
    std::vector<std::chrono::milliseconds> Periods()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_periods;
    }

private:
    std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_periods;
};

using MemoryPanelTimers = MemoryPanelFixtureBase;

TEST_F(MemoryPanelTimers, AKeypadDestroyedWhileItsTimersSleepStopsAndJoinsThem)
{
    // A clock whose periods end only when told: the timers sleep until the
    // keypad goes.
    paneltest::StepClock clock;
    StretchedRealClock real; // for the second keypad; outlives both
    auto pad = std::make_unique<MemoryPanel>(0, &clock, &properties);
    pad->ButtonEvent(EMEM_STR_BTN, BUTTON_PRESSED, 0);
    pad->ButtonEvent(EMEM_CLR_BTN, BUTTON_PRESSED, 0);
    ASSERT_TRUE(WaitFor([&] { return clock.Asleep(MEM_FUNCTION_BUTTON) && clock.Asleep(MEM_CLEAR_BUTTON); }));
    pad.reset();
    EXPECT_FALSE(gui->LastMenu().has_value()) << "no tick after the stop";
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);

    // The real pause is cut short as well: the timer is woken in it, not
    // left to sleep its period out.
    pad = std::make_unique<MemoryPanel>(0, &real, &properties);
    pad->ButtonEvent(EMEM_STR_BTN, BUTTON_PRESSED, 0);
    ASSERT_TRUE(pad->HoldTimerRunning(MEM_FUNCTION_BUTTON));
    ASSERT_TRUE(WaitFor([&] { return !real.Periods().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    pad.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(real.Periods(), std::vector<std::chrono::milliseconds>{500ms});
    EXPECT_FALSE(gui->LastMenu().has_value());
}

TEST_F(MemoryPanelTimers, TimersStartAndStopWhilePressesArrive)
{
    QuickClock clock;
    GenericMUTEX& hw = *GetHWMutex();
    const eEMEMObj keys[] = {EMEM_STR_BTN, EMEM_CUST_BTN, EMEM_STILL_BTN, EMEM_CLR_BTN, EMEM_RCL_BTN,
                             EMEM_NUMBER_BTN, EMEM_ENTER_BTN};
    for (int round = 0; round < 3; ++round)
    {
        // The manager's notifications reach this round's keypad alone.
        CtrlHandler roundHandler;
        GetFrameServices().SetCtrl(&roundHandler);
        auto pad = std::make_unique<MemoryPanel>(0, &clock, &properties);
        roundHandler.GetMemoryHandler()->RegisterObserver(pad.get());
        std::thread presser(
            [&]
            {
                for (int i = 0; i < 140; ++i)
                {
                    const eEMEMObj eKey = keys[i % std::size(keys)];
                    {
                        GenericMutexLock lock(hw);
                        pad->ButtonEvent(eKey, BUTTON_PRESSED, i % 10);
                    }
                    // Now and then held long enough for the hold to fire.
                    if (i % 5 == 0)
                        std::this_thread::sleep_for(3ms);
                    GenericMutexLock lock(hw);
                    pad->ButtonEvent(eKey, BUTTON_RELEASED, i % 10);
                }
            });
        presser.join();
        // Gone while its last timers may still tick (never under the
        // hardware mutex, which the ticks take).
        pad.reset();
        GetFrameServices().SetCtrl(&handler);
    }
    EXPECT_FALSE(gui->Calls("ShowMenu").empty()) << "STR's hold fired now and then";
}
} // namespace
