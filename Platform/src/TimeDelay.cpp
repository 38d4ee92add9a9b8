/*
 * One atomic hook chooses, per call, between a test's replacement and a real sleep_for. The hook
 * is loaded once per call, so swapping it has no effect on a call already running.
 */
#include "platform/TimeDelay.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
std::atomic<TimeDelayHook> g_hook{nullptr};
}

int TimeDelay_ms(UINT16 msec)
{
    if (TimeDelayHook hook = g_hook.load())
        hook(msec);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(msec));
    return 0;
}

TimeDelayHook SetTimeDelayHook(TimeDelayHook hook)
{
    return g_hook.exchange(hook);
}
