/*
 * Times intervals between Start and Stop in microseconds. It keeps the last, the minimum and the
 * maximum since Reset, plus a ring of recent samples for the average. With a non-zero reset count,
 * the statistics print and start over every that many samples.
 */
#include "base/Time.h"

#include <algorithm>

#include "platform/Log.h"

Time::Time(const std::string& name, UINT32 resetcount) : m_name(name), m_resetcount(resetcount)
{
    Reset();
}

void Time::Reset()
{
    m_num_times = 0;
    m_last_time = 0;
    m_max_time = 0;
    // Starts at the largest UINT32, so the first sample always becomes the minimum.
    m_min_time = 0xFFFFFFFFu;
}

void Time::ReadClock(struct timeval* tv) const
{
    if (m_clock)
        m_clock(tv);
    else
        gettimeofday(tv, nullptr);
}

void Time::Start()
{
    ReadClock(&m_start);
}

void Time::Stop()
{
    ReadClock(&m_end);
    UINT32 seconds = static_cast<UINT32>(m_end.tv_sec - m_start.tv_sec);
    // The difference is cast to UINT32, so an end in an earlier second than the start gives a very
    // large count; when that exceeds kMaxSeconds the sample is dropped here.
    if (seconds > kMaxSeconds)
    {
        ErrorPrintf("Time overflow : seconds = %d\n", static_cast<int>(seconds));
        ErrorPrintf("Discarding value\n");
        return;
    }
    INT64 elapsed = static_cast<INT64>(seconds) * 1000000 + (m_end.tv_usec - m_start.tv_usec);
    // Within the same second a wall clock stepped back gives a negative
    // interval; it counts as none rather than as four thousand seconds.
    AddTime(static_cast<UINT32>(std::max<INT64>(elapsed, 0)));
}

void Time::AddTime(UINT32 time)
{
    m_last_time = time;
    m_max_time = std::max(m_max_time, time);
    m_min_time = std::min(m_min_time, time);
    // After kRingSize samples, each new one overwrites the oldest slot.
    m_times[m_num_times % kRingSize] = time;
    ++m_num_times;
    if (m_resetcount != 0 && m_num_times >= m_resetcount)
    {
        Print();
        Reset();
    }
}

UINT32 Time::GetAverage() const
{
    // The average covers at most the last kRingSize samples, while min, max and last cover every
    // sample since Reset.
    UINT32 n = std::min(m_num_times, kRingSize);
    if (n == 0)
        return 0;
    UINT64 sum = 0;
    for (UINT32 i = 0; i < n; ++i)
        sum += m_times[i];
    return static_cast<UINT32>(sum / n);
}

void Time::Print() const
{
    DebugPrintf("Time::%s count(%u) min(%u) max(%u) last(%u) avg(%u)\n", m_name.c_str(), m_num_times, m_min_time,
                m_max_time, m_last_time, GetAverage());
}
