// A named stopwatch that keeps statistics of the intervals it measures:
// count, last, minimum, maximum and the average of the last 1024 samples.
// No locking: one thread uses a stopwatch at a time.
#pragma once

#include <string>
#include <sys/time.h>

#include "platform/Types.h"

class Time
{
public:
    static constexpr UINT32 kRingSize = 1024;
    // Intervals of more whole seconds than this are discarded as clock jumps.
    static constexpr UINT32 kMaxSeconds = 1000;

    // resetcount 0: never print and reset by itself.
    Time(const std::string& name, UINT32 resetcount);

    // Count, last and maximum to 0, minimum to all bits set; the ring keeps
    // its samples.
    void Reset();
    void Start();
    // Records the time since Start, unless more than kMaxSeconds passed.
    void Stop();
    // Records one sample in microseconds; prints and resets when the count
    // reaches the reset count.
    void AddTime(UINT32 time);
    // Integer mean of the samples in the ring; 0 when there are none.
    UINT32 GetAverage() const;
    // One line of statistics through DebugPrintf.
    void Print() const;

    UINT32 GetCount() const { return m_num_times; }
    UINT32 GetLast() const { return m_last_time; }
    UINT32 GetMax() const { return m_max_time; }
    UINT32 GetMin() const { return m_min_time; }

    // The wall clock read by Start and Stop; nullptr restores gettimeofday.
    using ClockFn = void (*)(struct timeval*);
    void SetClock(ClockFn fn) { m_clock = fn; }

private:
    void ReadClock(struct timeval* tv) const;

    std::string m_name;
    struct timeval m_start{};
    struct timeval m_end{};
    UINT32 m_num_times = 0;
    UINT32 m_last_time = 0;
    UINT32 m_max_time = 0;
    UINT32 m_min_time = 0xFFFFFFFFu;
    UINT32 m_times[kRingSize] = {};
    UINT32 m_resetcount = 0;
    ClockFn m_clock = nullptr;
};
