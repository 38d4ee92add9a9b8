/*
 * Implements both sleep clocks. The system clock sleeps with nanosleep for the whole duration. The
 * counting clock records each duration under a mutex, and its queries read that record.
 */
#include "platform/SleepClock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace
{
class SystemClock : public SleepClock
{
public:
    void Sleep(std::chrono::microseconds duration) override
    {
        if (duration.count() <= 0)
            return;
        // Split into seconds and nanoseconds: 1,500,000 us gives 1 s and 500,000,000 ns.
        timespec left{static_cast<time_t>(duration.count() / 1000000),
                      static_cast<long>(duration.count() % 1000000) * 1000};
        // nanosleep writes the remaining time into left, so a sleep a signal interrupts resumes
        // with the rest and the full duration is spent.
        while (::nanosleep(&left, &left) != 0 && errno == EINTR)
        {
        }
    }
};
} // namespace

SleepClock& SystemSleepClock()
{
    static SystemClock clock;
    return clock;
}

void CountingSleepClock::Sleep(std::chrono::microseconds duration)
{
    {
        std::lock_guard lock(m_mutex);
        m_sleeps.push_back(duration);
    }
    // onSleep runs outside the lock, so it may call the queries without deadlocking; a pause under
    // a millisecond is only recorded.
    if (duration >= std::chrono::milliseconds(1) && onSleep)
        onSleep();
}

std::vector<std::chrono::microseconds> CountingSleepClock::Sleeps() const
{
    std::lock_guard lock(m_mutex);
    return m_sleeps;
}

std::chrono::microseconds CountingSleepClock::Total() const
{
    std::lock_guard lock(m_mutex);
    std::chrono::microseconds total{0};
    for (auto d : m_sleeps)
        total += d;
    return total;
}

int CountingSleepClock::CountOf(std::chrono::microseconds duration) const
{
    std::lock_guard lock(m_mutex);
    // Exact equality of lengths: a pause of 1000 us counts as one of 1 ms, but 999 us does not.
    return static_cast<int>(std::count(m_sleeps.begin(), m_sleeps.end(), duration));
}

void CountingSleepClock::Clear()
{
    std::lock_guard lock(m_mutex);
    m_sleeps.clear();
}
