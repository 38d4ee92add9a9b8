// A pause of the calling thread. Code that waits fixed times (a device's
// reset, a retry's back-off, a board's settling time) takes a SleepClock, so
// tests can count the time instead of spending it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

class SleepClock
{
public:
    virtual ~SleepClock() = default;
    virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// The real pause: the whole duration, whatever the thread is asked meanwhile
// (the device on the other side does not wait for us).
SleepClock& SystemSleepClock();

// Pauses that take no time, for tests: each is recorded, and a pause of a
// millisecond or more calls onSleep (set before use), where a test lets a
// peer catch up with everything sent so far, as the real pause would have.
class CountingSleepClock : public SleepClock
{
public:
    void Sleep(std::chrono::microseconds duration) override;
    std::function<void()> onSleep;

    std::vector<std::chrono::microseconds> Sleeps() const;
    std::chrono::microseconds Total() const;
    // How many pauses of exactly that length were taken.
    int CountOf(std::chrono::microseconds duration) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::chrono::microseconds> m_sleeps;
};
