// Finding a menu property's route: the chain is tried in order over the rows
// of the name's first letter, so a name of the last group is compared with
// every earlier row of its letter. Measured against one hash look-up of the
// same name's group in a table of every route's name; the chain may cost a
// few look-ups, no more (target 4x). The name is a prefix group's member
// ("MISC_" is the last row), as the menu sends it.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "Summary.h"
#include "ctrlprocess/PropertyDispatch.h"

namespace
{
const std::string kLateName = "MISC_TimeCodeSource";
const std::string kLatePrefix = "MISC_";

void BM_RouteOfALateName(benchmark::State& state)
{
    std::string name = kLateName;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(name.data());
        benchmark::DoNotOptimize(FindPropertyRoute(name));
    }
}
BENCHMARK(BM_RouteOfALateName);

// The hash table knows the group's prefix; the look-up hashes it, as a
// table keyed by prefix would have to, and compares it.
void BM_Baseline_HashLookUp(benchmark::State& state)
{
    std::unordered_map<std::string_view, const PropertyRoute*> table;
    for (const PropertyRoute* p = PropertyRoutesBegin(); p != PropertyRoutesEnd(); ++p)
        table.emplace(p->literal, p);
    std::string name = kLateName;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(name.data());
        auto it = table.find(std::string_view(name).substr(0, kLatePrefix.size()));
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_Baseline_HashLookUp);

const bool kRoute = bench::Compare({"route a name of the last group through the chain", "one hash look-up",
                                    {"BM_RouteOfALateName", nullptr}, {"BM_Baseline_HashLookUp", nullptr},
                                    nullptr, 4.0});
} // namespace
