// What the frame object's tests share: a log capture, and recording fakes of
// the services the frame calls, installed in the registry for a fixture's
// lifetime.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "frameobj/FrameServices.h"
#include "platform/Log.h"

namespace frameobj::testing
{
// Every log line while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        m_previous = SetLogSink(
            [this](const LogLine& line)
            {
                std::lock_guard guard(m_lock);
                m_lines.push_back(line.text);
            });
    }
    ~CapturedLog() { SetLogSink(m_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool Contains(const std::string& text)
    {
        std::lock_guard guard(m_lock);
        return std::find(m_lines.begin(), m_lines.end(), text) != m_lines.end();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard guard(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    LogSink m_previous;
};
} // namespace frameobj::testing
