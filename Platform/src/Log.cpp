#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace
{
std::mutex& SinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& CurrentSink()
{
    static LogSink sink;
    return sink;
}

void DefaultSink(const LogLine& line)
{
    FILE* out = line.channel == LogChannel::Error ? stderr : stdout;
    fputs(line.text.c_str(), out);
    fflush(out);
}

std::string FormatV(const char* fmt, va_list ap)
{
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

void Emit(LogChannel channel, int level, std::string text)
{
    LogLine line{channel, level, std::move(text)};
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (CurrentSink())
        CurrentSink()(line);
    else
        DefaultSink(line);
}
} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void DebugPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::Debug, -1, std::move(text));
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

void SysPrint::Printf(LogLevelType level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = FormatV(fmt, ap);
    va_end(ap);
    Emit(LogChannel::System, level, std::move(text));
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
