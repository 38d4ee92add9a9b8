// A pause of the calling thread. Code that waits fixed times (a device's
// reset, a retry's back-off, a board's settling time) takes a SleepClock, so
// tests can count the time instead of spending it.
#pragma once

#include <chrono>

class SleepClock
{
public:
    virtual ~SleepClock() = default;
    virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// The real pause: the whole duration, whatever the thread is asked meanwhile
// (the device on the other side does not wait for us).
SleepClock& SystemSleepClock();
