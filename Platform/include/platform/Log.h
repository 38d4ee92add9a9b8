// The process log: every trace, error and diagnostic line of the system goes
// through these functions. The line's text is always the formatted result;
// callers that print text from outside (the wire, a file, a console) pass it
// as an argument to "%s", never as the format.
//
// The log is thread-safe and line-oriented: each call hands one formatted
// string to the current sink. The default sink writes debug, diagnostic and
// system lines to standard output and errors to standard error. Tests swap the
// sink (see LogCapture) to read back the exact texts.
//
// The sink is called for one line at a time, from the thread that logged it.
// A sink may log and may replace the sink: a line it logs reaches the sink
// right after the line it is handling returns, in the order logged. A sink
// must not wait for another thread that logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define DUZ_PRINTF(fmtIdx, argIdx) __attribute__((format(printf, fmtIdx, argIdx)))
#else
#define DUZ_PRINTF(fmtIdx, argIdx)
#endif

enum class LogChannel
{
    Debug,
    Error,
    Diagnostic,
    System,
};

// Levels of SysPrint.
enum LogLevelType
{
    llDebug = 0,
    llInfo = 1,
    llSystem = 2,
    llWarning = 3,
    llError = 4,
};

// One formatted line as it reaches a sink. `level` is the SysPrint level for
// the System channel and -1 otherwise.
struct LogLine
{
    LogChannel channel;
    int level;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

// Replaces the sink; an empty sink restores the default. Returns the previous
// sink (empty when the default was in place), once no other thread is inside it.
LogSink SetLogSink(LogSink sink);

void DebugPrintf(const char* fmt, ...) DUZ_PRINTF(1, 2);
// A debug line of the text as it is.
void DebugPrint(const std::string& text);
void ErrorPrintf(const char* fmt, ...) DUZ_PRINTF(1, 2);
void DiagnosticPrintf(const char* fmt, ...) DUZ_PRINTF(1, 2);

class SysPrint
{
public:
    static void Print(LogLevelType level, const std::string& text);
    static void Print(LogLevelType level, std::string&& text);
    static void Printf(LogLevelType level, const char* fmt, ...) DUZ_PRINTF(2, 3);
};

// Switch a terminal line to red and back.
inline constexpr char TERM_RED[] = "\x1b[31m";
inline constexpr char TERM_BACK[] = "\x1b[0m";

// The system log: the most recent system and error lines (at most
// kSystemLogLines), kept once the log manager is started with a history.
class LogInterface
{
public:
    static constexpr size_t kSystemLogLines = 256;
    virtual ~LogInterface() = default;
    // Writes the kept lines again, oldest first, as diagnostic lines.
    virtual void ShowLog() = 0;
    virtual void ClearLog() = 0;
    // The kept lines, oldest first.
    virtual std::vector<std::string> Lines() const = 0;
};
LogInterface* GetSystemLog();

class LogManager
{
public:
    // Starts the log manager: with bKeepHistory the system log keeps the
    // lines logged from now on; without, it keeps none (the default).
    static void initLogManager(bool bKeepHistory);
};

// Captures every line logged while it lives (from any thread) and restores
// the previous sink on destruction. Meant for tests.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Texts of the lines of one channel, in order.
    std::vector<std::string> Texts(LogChannel channel) const;
    // All texts of all channels, concatenated in order.
    std::string All() const;
    void Clear();

private:
    struct State;
    State* m_pState;
    LogSink m_previous;
};
