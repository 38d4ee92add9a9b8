// A hold timer's pause for the tests: a sleeping timer's period ends only
// when the test says so (Elapse), or at once on a stop request; the periods
// asked for are recorded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "ctrlpanel/PanelTimer.h"

namespace paneltest
{
// A pause that ends when the test says so (or at a stop request).
class StepClock : public HoldClock
{
public:
    bool Sleep(std::chrono::milliseconds duration, const std::function<bool()>& stopRequested) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleeps.push_back(duration);
        ++m_sleeping;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_tickets > 0 || stopRequested(); });
        --m_sleeping;
        if (stopRequested())
            return false;
        --m_tickets;
        return true;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    }
    // Ends the period of the timer that sleeps (waiting until one does, for
    // at most ten seconds: a timer that never sleeps again fails the test).
    void Elapse()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_sleeping > 0; }))
        {
            ADD_FAILURE() << "no hold timer sleeps";
            return;
        }
        ++m_tickets;
        m_cv.notify_all();
    }
    std::vector<std::chrono::milliseconds> Sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::chrono::milliseconds> m_sleeps;
    int m_sleeping = 0;
    int m_tickets = 0;
};
} // namespace paneltest
