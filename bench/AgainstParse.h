// Times one road of a document into the model (or out of it) against
// pugixml doing the same (parsing the same bytes with load_buffer, or a
// baseline of the caller's), alternately in the same run, and sets the
// counters "<name>_ns", "pugixml_ns" and "ratio" (the road's time over
// pugixml's). Each side runs in a call of its own (bench::Ours,
// bench::Baseline), so that a profile of the run tells the two apart.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

namespace bench
{
template <class F>
[[gnu::noinline]] auto Ours(F& f)
{
    return f();
}
template <class F>
[[gnu::noinline]] auto Baseline(F& f)
{
    return f();
}
} // namespace bench

// Times one road against a baseline, alternately in the same loop, and sets
// the counters "<name>_ns", "<baselineName>_ns" and "ratio" (the road's time
// over the baseline's).
template <class Road, class Base>
void TimeAgainst(benchmark::State& state, const char* name, Road&& road, Base&& baseline,
                 const char* baselineName = "pugixml")
{
    double roadSeconds = 0;
    double pugiSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        bench::Ours(road);
        auto t1 = std::chrono::steady_clock::now();
        bench::Baseline(baseline);
        auto t2 = std::chrono::steady_clock::now();
        roadSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(name) + "_ns"] = benchmark::Counter(roadSeconds * 1e9 / n);
    state.counters[std::string(baselineName) + "_ns"] = benchmark::Counter(pugiSeconds * 1e9 / n);
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? roadSeconds / pugiSeconds : 0);
}

template <class Road>
void TimeAgainstParse(benchmark::State& state, const std::string& bytes, const char* name, Road&& road)
{
    TimeAgainst(state, name, road, [&bytes] {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    });
}
