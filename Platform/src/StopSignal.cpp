/*
 * A flag set under a lock, plus a condition variable. WaitFor's predicate tests the flag, so a
 * request made before the wait returns at once, and a spurious wake does not end it.
 */
#include "platform/StopSignal.h"

#include <chrono>

void StopSignal::Request()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bRequested = true;
    }
    // Notified after the lock is released; the flag was already set under the lock, so a waiter
    // cannot miss it.
    m_wake.notify_all();
}

bool StopSignal::IsRequested() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bRequested;
}

bool StopSignal::WaitFor(unsigned ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bRequested; });
}
