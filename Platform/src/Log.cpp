#include "platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
// The log's state. Sinks are called one at a time, in the order their lines
// took the mutex, and SetLogSink waits for a line in delivery on another
// thread, so that a sink replaced is no longer running once it returns.
//
// A thread never takes the mutex while it already delivers a line: what a
// sink logs from inside itself (directly, or by a function it calls) is kept
// on the thread and handed to the sink right after the line in hand, and a
// sink may replace the sink. The running sink is held by a shared copy, so
// replacing it from inside does not destroy it under its own call.
struct LogState
{
    std::mutex mutex;
    std::shared_ptr<const LogSink> sink; // null: the default sink
};

LogState& State()
{
    static LogState state;
    return state;
}

// The kept system and error lines. Its lock is a leaf: taken while a line
// is delivered, and never around a call that logs.
class SystemLog : public LogInterface
{
public:
    void Keep(const LogLine& line)
    {
        if (!m_bKeep.load() || (line.channel != LogChannel::System && line.channel != LogChannel::Error))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lines.size() < kSystemLogLines)
        {
            m_lines.push_back(line.text);
            return;
        }
        // Full: the oldest line's string takes the new text, mostly without
        // a fresh allocation.
        std::string recycled = std::move(m_lines.front());
        m_lines.pop_front();
        recycled.assign(line.text);
        m_lines.push_back(std::move(recycled));
    }
    void SetKeep(bool bKeep) { m_bKeep = bKeep; }
    void ShowLog() override
    {
        for (const std::string& text : Lines())
            DiagnosticPrintf("%s", text.c_str());
    }
    void ClearLog() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    std::vector<std::string> Lines() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<std::string>(m_lines.begin(), m_lines.end());
    }

private:
    std::atomic<bool> m_bKeep{false};
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

SystemLog& TheSystemLog()
{
    static SystemLog log;
    return log;
}

// Lines this thread logged while delivering, waiting for their turn; null
// when the thread is not delivering. A vector: nearly every line finds it
// empty, and an empty vector holds no memory.
thread_local std::vector<LogLine>* t_pPending = nullptr;

void DefaultSink(const LogLine& line)
{
    // One call, one line: a text without its own line end gets one, so
    // successive lines never run together.
    FILE* out = line.channel == LogChannel::Error ? stderr : stdout;
    fputs(line.text.c_str(), out);
    if (line.text.empty() || line.text.back() != '\n')
        fputc('\n', out);
    fflush(out);
}

std::string FormatV(const char* fmt, va_list ap)
{
    // A format without a conversion is its own text ("%%" is a conversion).
    if (std::strchr(fmt, '%') == nullptr)
        return std::string(fmt);
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(big.data(), big.size(), fmt, ap);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Called with the mutex held by this thread.
void Deliver(const LogLine& line)
{
    TheSystemLog().Keep(line);
    const std::shared_ptr<const LogSink> sink = State().sink;
    if (sink)
        (*sink)(line);
    else
        DefaultSink(line);
}

void Emit(LogChannel channel, int level, std::string text)
{
    LogLine line{channel, level, std::move(text)};
    if (t_pPending)
    {
        t_pPending->push_back(std::move(line));
        return;
    }
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<LogLine> pending;
    struct Delivering
    {
        explicit Delivering(std::vector<LogLine>* p) { t_pPending = p; }
        ~Delivering() { t_pPending = nullptr; }
    } delivering(&pending);
    Deliver(line);
    // Taken out before it is delivered: what its sink logs grows the vector.
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        const LogLine next = std::move(pending[i]);
        Deliver(next);
    }
}
} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::shared_ptr<const LogSink> next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::unique_lock<std::mutex> lock(State().mutex, std::defer_lock);
    if (!t_pPending) // from inside a sink this thread holds the mutex already
        lock.lock();
    std::shared_ptr<const LogSink> previous = std::exchange(State().sink, std::move(next));
    return previous ? *previous : LogSink();
}

void DebugPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::Debug, -1, std::move(text));
}

void DebugPrint(const std::string& text)
{
    Emit(LogChannel::Debug, -1, text);
}

void ErrorPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::Error, -1, std::move(text));
}

void DiagnosticPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::Diagnostic, -1, std::move(text));
}

void SysPrint::Print(LogLevelType level, const std::string& text)
{
    Emit(LogChannel::System, level, text);
}

void SysPrint::Print(LogLevelType level, std::string&& text)
{
    Emit(LogChannel::System, level, std::move(text));
}

void SysPrint::Printf(LogLevelType level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::System, level, std::move(text));
}

LogInterface* GetSystemLog()
{
    return &TheSystemLog();
}

void LogManager::initLogManager(bool bKeepHistory)
{
    TheSystemLog().SetKeep(bKeepHistory);
}

struct LogCapture::State
{
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : m_pState(new State)
{
    State* state = m_pState;
    m_previous = SetLogSink([state](const LogLine& line) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.push_back(line);
    });
}

LogCapture::~LogCapture()
{
    SetLogSink(std::move(m_previous));
    delete m_pState;
}

std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    return m_pState->lines;
}

std::vector<std::string> LogCapture::Texts(LogChannel channel) const
{
    std::vector<std::string> out;
    for (const LogLine& line : Lines())
        if (line.channel == channel)
            out.push_back(line.text);
    return out;
}

std::string LogCapture::All() const
{
    std::string out;
    for (const LogLine& line : Lines())
        out += line.text;
    return out;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    m_pState->lines.clear();
}
