// What the traffic threads of a whole-process test share: the request to
// stop, the first failure any of them met, and a pause between two steps
// that ends early once the traffic is asked to stop.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace processtest
{
class TrafficControl
{
public:
    std::atomic<bool> stop{false};

    // Keeps the first failure and stops the traffic.
    void Fail(const std::string& why)
    {
        bool bExpected = false;
        if (m_bFailed.compare_exchange_strong(bExpected, true))
            m_failure = why;
        stop = true;
    }
    bool Failed() const { return m_bFailed.load(); }
    // Read once the traffic threads have been joined.
    const std::string& Failure() const { return m_failure; }
    // Sleeps for time; false once asked to stop.
    bool Pause(std::chrono::milliseconds time) const
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!stop && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(time, std::chrono::milliseconds(5)));
        return !stop;
    }

private:
    std::atomic<bool> m_bFailed{false};
    std::string m_failure; // written once, by the thread that failed first
};
} // namespace processtest
