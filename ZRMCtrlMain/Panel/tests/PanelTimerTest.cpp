// The button hold timer with a section that follows the owner's protocol:
// a hold fires once, a tap gets a stale callback, a new press postpones the
// decision, the hold times, and a sleeping timer that goes away at once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "StepHoldClock.h"
#include "ctrlpanel/PanelTimer.h"

#if defined(__SANITIZE_THREAD__)
// As in the program (ControllerProcess.cpp): QThread::wait() waits on Qt's
// own futex-based lock, which ThreadSanitizer cannot see, so the destruction
// of a joined timer's wait condition looks like a race with the thread's
// last wake-up. Only that destruction is silenced.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

namespace
{
using namespace std::chrono_literals;
using paneltest::StepClock;

// A memory-panel-like section with one holdable button.
class FakeSection : public ITimerPanel
{
public:
    FakeSection(HoldClock* pClock, UINT32 uiHoldMS, ePanelHoldBtnType eType = MEM_FUNCTION_BUTTON)
        : timer(uiHoldMS, EMEM_PANEL, 0, eType, 0, this, pClock), m_eType(eType)
    {
    }
    ~FakeSection() override { timer.Stop(); }

    void Press()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bIgnore = false;
        m_bToggle = true;
        if (timer.isRunning())
            m_bRestart = true;
        else
        {
            m_bRestart = false;
            timer.start();
        }
    }
    // True when the release performed the tap action.
    bool Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bIgnore = true;
        m_bRestart = false;
        if (m_bToggle)
            ++taps;
        return m_bToggle;
    }
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++callbacks;
        if (eType != m_eType)
            return eERR_OK;
        if (m_bRestart)
        {
            m_bRestart = false;
            timer.SetDone(false);
        }
        else if (!m_bIgnore)
        {
            ++holds;
            m_bToggle = false;
            timer.SetDone(true);
        }
        else
            timer.SetDone(true);
        m_cv.notify_all();
        return eERR_OK;
    }
    void WaitForCallbacks(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return callbacks >= n; });
    }
    int Holds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return holds;
    }

    int callbacks = 0; // guarded by m_mutex
    int holds = 0;
    int taps = 0;
    PanelTimer timer;

private:
    const ePanelHoldBtnType m_eType;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bIgnore = true;
    bool m_bRestart = false;
    bool m_bToggle = false;
};

TEST(PanelTimer, HeldButtonFiresOnceAndItsReleaseIsNoTap)
{
    StepClock clock;
    FakeSection section(&clock, kPanelHoldMS);
    section.Press();
    clock.Elapse();
    section.WaitForCallbacks(1);
    EXPECT_TRUE(section.timer.wait(5000));
    EXPECT_EQ(section.Holds(), 1);
    EXPECT_FALSE(section.Release());
    EXPECT_EQ(clock.Sleeps(), std::vector<std::chrono::milliseconds>{500ms});
    // Started again by the next press.
    section.Press();
    clock.Elapse();
    section.WaitForCallbacks(2);
    EXPECT_TRUE(section.timer.wait(5000));
    EXPECT_EQ(section.Holds(), 2);
}

TEST(PanelTimer, TapGetsAStaleCallbackThatOnlyEndsTheTimer)
{
    StepClock clock;
    FakeSection section(&clock, kPanelHoldMS);
    section.Press();
    EXPECT_TRUE(section.Release());
    clock.Elapse();
    section.WaitForCallbacks(1);
    EXPECT_TRUE(section.timer.wait(5000));
    EXPECT_EQ(section.Holds(), 0);
    EXPECT_EQ(section.taps, 1);
}

TEST(PanelTimer, PressAgainWhileSleepingPostponesTheDecisionOnePeriod)
{
    StepClock clock;
    FakeSection section(&clock, kPanelHoldMS);
    section.Press();
    section.Release();
    section.Press();
    clock.Elapse();
    section.WaitForCallbacks(1);
    EXPECT_EQ(section.Holds(), 0);
    clock.Elapse();
    section.WaitForCallbacks(2);
    EXPECT_TRUE(section.timer.wait(5000));
    EXPECT_EQ(section.Holds(), 1);
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::chrono::milliseconds>{500ms, 500ms}));
}

TEST(PanelTimer, TransitionTimersHoldLongerThanThePanelsTimers)
{
    StepClock clock;
    FakeSection transition(&clock, kTransitionHoldMS, WIPE_BUTTON);
    transition.Press();
    clock.Elapse();
    transition.WaitForCallbacks(1);
    EXPECT_TRUE(transition.timer.wait(5000));
    EXPECT_EQ(clock.Sleeps(), std::vector<std::chrono::milliseconds>{750ms});
    EXPECT_EQ(transition.timer.GetTimeoutMS(), 750u);
    EXPECT_STREQ(transition.timer.metaObject()->className(), "PanelTimer");
}

// The real pause: a sleeping timer stops at once when it goes, its callback
// never comes; one that is left alone fires.
TEST(PanelTimer, DestroyingASleepingTimerReturnsAtOnce)
{
    auto started = std::chrono::steady_clock::now();
    {
        FakeSection section(nullptr, 60000);
        section.Press();
        while (!section.timer.isRunning())
            std::this_thread::yield();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    FakeSection quick(nullptr, 5);
    quick.Press();
    quick.WaitForCallbacks(1);
    EXPECT_TRUE(quick.timer.wait(5000));
    EXPECT_EQ(quick.Holds(), 1);
}

TEST(PanelTimer, AStoppedTimerCanBeStartedAgain)
{
    StepClock clock;
    FakeSection section(&clock, kPanelHoldMS);
    section.Press();
    section.timer.Stop();
    EXPECT_TRUE(section.timer.isFinished());
    EXPECT_EQ(section.callbacks, 0);
    section.Press();
    clock.Elapse();
    section.WaitForCallbacks(1);
    EXPECT_EQ(section.Holds(), 1);
}
} // namespace
