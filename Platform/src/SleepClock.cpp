#include "platform/SleepClock.h"

#include <time.h>

#include <cerrno>

namespace
{
class SystemClock : public SleepClock
{
public:
    void Sleep(std::chrono::microseconds duration) override
    {
        if (duration.count() <= 0)
            return;
        timespec left{static_cast<time_t>(duration.count() / 1000000),
                      static_cast<long>(duration.count() % 1000000) * 1000};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR)
        {
        }
    }
};
} // namespace

SleepClock& SystemSleepClock()
{
    static SystemClock clock;
    return clock;
}
