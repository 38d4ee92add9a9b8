// A hold timer's pause for the tests: a sleeping timer's period ends only
// when the test says so (Elapse: any sleeping timer's; Elapse(type): the
// sleeping timer of that button type's), or at once on a stop request; the
// periods asked for are recorded. A section has several timers, and one
// whose button was tapped, or whose thread has not yet ended after its
// hold, may sleep beside the one a test holds: a test that holds a button
// names its type, or its period may go to that other timer.
#pragma once

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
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
        const auto* pTimer = dynamic_cast<const PanelTimer*>(QThread::currentThread());
        const int iType = pTimer ? pTimer->GetButtonType() : kAnyType;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleeps.push_back(duration);
        ++m_sleeping[iType];
        ++m_sleeping[kAnyType];
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_tickets[iType] > 0 || m_tickets[kAnyType] > 0 || stopRequested(); });
        --m_sleeping[iType];
        --m_sleeping[kAnyType];
        if (stopRequested())
            return false;
        --m_tickets[m_tickets[iType] > 0 ? iType : kAnyType];
        return true;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    }
    // Ends the period of a timer that sleeps and whose period has not been
    // ended yet (waiting until one does, for at most ten seconds: a timer
    // that never sleeps again fails the test). Only for a clock with one
    // timer: with several, any of them may take it.
    void Elapse() { Elapse(kAnyType); }
    // The same for the timer of that button type.
    void Elapse(ePanelHoldBtnType eType) { Elapse(static_cast<int>(eType)); }
    // The timer of that type sleeps and no period of it is pending.
    bool Asleep(ePanelHoldBtnType eType)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeping[eType] > 0 && m_tickets[eType] == 0;
    }
    std::vector<std::chrono::milliseconds> Sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

private:
    static constexpr int kAnyType = -1;
    // Periods ended that a sleeper of that type may still take: its own
    // and those for any timer (for any timer: all of them).
    int Pending(int iType)
    {
        if (iType != kAnyType)
            return m_tickets[iType] + m_tickets[kAnyType];
        int iAll = 0;
        for (const auto& entry : m_tickets)
            iAll += entry.second;
        return iAll;
    }
    void Elapse(int iType)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A sleeper that has not yet woken for a period ended before is not
        // counted: two periods in a row are two, not one.
        if (!m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_sleeping[iType] > Pending(iType); }))
        {
            ADD_FAILURE() << "no hold timer sleeps";
            return;
        }
        ++m_tickets[iType];
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::chrono::milliseconds> m_sleeps;
    std::map<int, int> m_sleeping; // by button type, kAnyType: all
    std::map<int, int> m_tickets;  // periods ended, by button type or for any
};
} // namespace paneltest
