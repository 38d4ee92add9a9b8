/*
 * Formats a Debug object's messages and sends them out. Each print formats into a fixed 256-byte
 * buffer and, where a level applies, drops the message by that level. It then passes the text to
 * Emit, which adds the object's label and, when showtime is set, the local time of day. DebugMode
 * sets the level, label and time flag that every print reads, and SetClock replaces the clock for
 * the whole process.
 */
#include "base/Debug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace
{
// While this is null, every Debug object reads the system wall clock; otherwise every object calls
// this function instead.
std::atomic<Debug::ClockFn> g_clock{nullptr};

void ReadClock(struct timeval* tv)
{
    Debug::ClockFn fn = g_clock.load();
    if (fn)
        fn(tv);
    else
        gettimeofday(tv, nullptr);
}
} // namespace

void Debug::SetClock(ClockFn fn)
{
    g_clock.store(fn);
}

void Debug::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    m_level = level;
    m_label = label;
    m_showtime = showtime;
}

void Debug::Emit(Sink sink, const char* text) const
{
    void (*out)(const char*, ...) = sink == Sink::Debug ? &DebugPrintf : &ErrorPrintf;
    if (!m_showtime)
    {
        out("[%s]%s", m_label.c_str(), text);
        return;
    }
    struct timeval tv;
    ReadClock(&tv);
    time_t secs = tv.tv_sec;
    struct tm local;
    localtime_r(&secs, &local);
    // For tv_usec 123456 the stamp ends ".123.456": the milliseconds, then the microseconds left
    // over.
    out("[%s:%02d:%02d:%02d.%03ld.%03ld]%s", m_label.c_str(), local.tm_hour, local.tm_min, local.tm_sec,
        static_cast<long>(tv.tv_usec / 1000), static_cast<long>(tv.tv_usec % 1000), text);
}

void Debug::DebugPrint(UINT16 level, const char* fmt, ...) const
{
    // Level 0 silences the object, also for messages of level 0.
    if (m_level == 0 || level > m_level)
        return;
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // A longer message is cut to 255 characters and its terminator.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    Emit(Sink::Debug, buf);
}

void Debug::DebugPrint(const char* fmt, ...) const
{
    if (m_level == 0)
        return;
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    Emit(Sink::Debug, buf);
}

// Errors are printed whatever the level, even at 0.
void Debug::ErrorPrint(const char* fmt, ...) const
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    Emit(Sink::Error, buf);
}
