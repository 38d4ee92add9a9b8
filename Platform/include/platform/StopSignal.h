// A thread's stop request. Request may come from any thread; it wakes a
// wait on this signal at once, so a stopping thread never sits out a sleep.
#pragma once

#include <condition_variable>
#include <mutex>

class StopSignal
{
public:
    void Request();
    bool IsRequested() const;
    // Waits up to ms milliseconds; false when the request ended the wait (or
    // came before it).
    bool WaitFor(unsigned ms);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bRequested = false;
};
