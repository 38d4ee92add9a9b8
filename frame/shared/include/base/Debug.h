// Labelled, levelled debug output carried by every settings, status and
// handler class of the model.
#pragma once

#include <string>
#include <sys/time.h>

#include "platform/Log.h"
#include "platform/Types.h"

class Debug
{
public:
    Debug() = default;
    virtual ~Debug() = default;
    Debug(const Debug&) = default;
    Debug& operator=(const Debug&) = default;

    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    // Prints when level <= m_level and m_level is not 0; the text is cut to
    // 255 characters.
    void DebugPrint(UINT16 level, const char* fmt, ...) const DUZ_PRINTF(3, 4);
    // Level 1: silent when m_level is 0.
    void DebugPrint(const char* fmt, ...) const DUZ_PRINTF(2, 3);
    // Always printed, whatever the level.
    void ErrorPrint(const char* fmt, ...) const DUZ_PRINTF(2, 3);

    UINT16 GetDebugLevel() const { return m_level; }
    const std::string& GetDebugLabel() const { return m_label; }
    bool GetDebugShowTime() const { return m_showtime; }

    // The wall clock used for time stamps; tests replace it. nullptr restores
    // gettimeofday.
    using ClockFn = void (*)(struct timeval*);
    static void SetClock(ClockFn fn);

protected:
    std::string m_label;
    UINT16 m_level = 0;
    bool m_showtime = false;

private:
    enum class Sink
    {
        Debug,
        Error
    };
    void Emit(Sink sink, const char* text) const;
};
