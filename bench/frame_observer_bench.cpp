// The cost of announcing one change: a 15-field "%d" text formatted once and
// handed to 15 observers, against formatting the same text into a stack
// buffer alone. Heap allocations are counted (operator new) per event.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

#include "frameobj/FrameSubject.h"

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The pair is malloc/free by design; GCC cannot see that operator new above
// is the replacement that called malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace
{
#define FIFTEEN_D "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d"
#define FIFTEEN_ARGS(i) i, i + 1, i + 2, i + 3, i + 4, 100, 2000, 30000, 400000, 5, 6, 7, 8, 9, -10

// Reads the text as a real observer would start to (its first character).
class Reader : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        benchmark::DoNotOptimize(m_sum += szText[0]);
        return eERR_OK;
    }

private:
    int m_sum = 0;
};

class Subject : public FrameSubjectInterface
{
};

void BM_UpdateObserversF15(benchmark::State& state)
{
    Subject subject;
    Reader readers[15];
    for (Reader& r : readers)
        subject.RegisterObserver(&r);
    int i = 0;
    const long before = g_allocations.load();
    for (auto _ : state)
    {
        subject.UpdateObserversF(SOURCE_ALL, FIFTEEN_D, FIFTEEN_ARGS(i));
        ++i;
    }
    state.counters["allocs_per_event"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateObserversF15);

void BM_BareSnprintf15(benchmark::State& state)
{
    int i = 0;
    const long before = g_allocations.load();
    for (auto _ : state)
    {
        char text[512];
        snprintf(text, sizeof text, FIFTEEN_D, FIFTEEN_ARGS(i));
        benchmark::DoNotOptimize(text);
        ++i;
    }
    state.counters["allocs_per_event"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareSnprintf15);
[[maybe_unused]] const bool kAnnounceSummary = bench::Compare(
    {"announce a change to 15 observers", "formatting the text alone", {"BM_UpdateObserversF15", nullptr},
     {"BM_BareSnprintf15", nullptr}});
} // namespace
