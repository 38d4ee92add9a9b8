// The T-bar path's inverse curve look-up: Trans::FaderPosToTransPos against
// std::lower_bound over a copy of the same table (the baseline), each asked
// every fader position of the scale in a scrambled order, for each eased
// curve and both directions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "QuietLog.h"
#include "Summary.h"

#include "mixer/Trans.h"

namespace
{
// All positions 0..4096 in an order a branch predictor cannot learn.
std::vector<UINT16> Positions()
{
    std::vector<UINT16> positions(Trans::LUTSIZE);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<UINT16>(i);
    // Fisher-Yates shuffle driven by a fixed-seed linear congruential step, so each run asks the
    // same order and every position appears exactly once.
    for (std::size_t i = positions.size() - 1; i > 0; --i)
    {
        // Unsigned arithmetic wraps modulo 2^32, which this generator step relies on.
        x = x * 1664525u + 1013904223u;
        std::swap(positions[i], positions[x % (i + 1)]);
    }
    return positions;
}

void FaderPosToTransPos(benchmark::State& state)
{
    const Trans& trans = *GetTrans();
    // Cases supplies range(0) as the curve and range(1) as the direction.
    const auto curve = static_cast<TransCurve>(state.range(0));
    const auto direction = static_cast<FaderDirection>(state.range(1));
    const std::vector<UINT16> positions = Positions();
    for (auto _ : state)
        for (UINT16 fpos : positions)
            benchmark::DoNotOptimize(trans.FaderPosToTransPos(fpos, curve, direction));
    // Items are counted per look-up, so items per second compare directly with LowerBound.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * positions.size()));
}

void LowerBound(benchmark::State& state)
{
    const Trans& trans = *GetTrans();
    const auto curve = static_cast<TransCurve>(state.range(0));
    const auto direction = static_cast<FaderDirection>(state.range(1));
    // A plain copy of the curve's table, so the baseline searches an array without calling into
    // Trans.
    std::array<UINT16, Trans::LUTSIZE> table{};
    for (UINT16 i = 0; i < Trans::LUTSIZE; ++i)
        table[i] = trans.GetLUTValue(i, curve);
    const std::vector<UINT16> positions = Positions();
    for (auto _ : state)
        for (UINT16 fpos : positions)
        {
            // For the down direction the mirrored value is searched: fpos 1000 looks for 3096.
            const UINT16 wanted = direction == FaderDirection_Up ? fpos : static_cast<UINT16>(4096 - fpos);
            // The index of the first entry not less than wanted, the answer the baseline gives.
            benchmark::DoNotOptimize(std::lower_bound(table.begin(), table.end(), wanted) - table.begin());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * positions.size()));
}

void Cases(benchmark::internal::Benchmark* b)
{
    // Three curves by two directions give six argument pairs, applied alike to both benchmarks.
    for (int curve : {TransCurve_S, TransCurve_Log, TransCurve_Exp})
        for (int direction : {FaderDirection_Up, FaderDirection_Down})
            b->Args({curve, direction});
}
} // namespace

BENCHMARK(FaderPosToTransPos)->Apply(Cases);
BENCHMARK(LowerBound)->Apply(Cases);
// Compares the two benchmark families by their times, with no counter named.
[[maybe_unused]] const bool kLookUpSummary =
    bench::Compare({"look up a fader position", "std::lower_bound", {"FaderPosToTransPos", nullptr},
                    {"LowerBound", nullptr}});
