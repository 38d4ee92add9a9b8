// How the controller's threads wait. A thread's stop request wakes it at
// once from any wait, so shutdown never sits out a period, a hold or a
// pause. Every wait of the main loop and the worker threads goes through a
// WorkerClock: the system's sleeps in the process, a clock in tests that
// only counts (periods, time-outs and holds then take no time).
#pragma once

#include "platform/StopSignal.h"

class WorkerClock
{
public:
    virtual ~WorkerClock() = default;
    // Sleeps ms milliseconds unless the stop comes first; false when it did.
    virtual bool Sleep(unsigned ms, StopSignal& stop) = 0;
};

// The system's clock: StopSignal::WaitFor.
WorkerClock& SystemWorkerClock();
