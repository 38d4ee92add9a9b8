/*
 * Supplies the default clock for worker threads, whose sleep is just a wait on the stop signal.
 */
#include "ctrlprocess/WorkerClock.h"

namespace
{
class SystemClock : public WorkerClock
{
public:
    bool Sleep(unsigned ms, StopSignal& stop) override { return stop.WaitFor(ms); }
};
} // namespace

WorkerClock& SystemWorkerClock()
{
    // Created on first use and shared by every worker given no clock of its own.
    static SystemClock clock;
    return clock;
}
