// The tally's full evaluation: 24 definitions, each watching all 36 bus
// indexes with a source on none of them (every index is scanned), as
// UpdateAllTallyPins(true) runs it (the definitions copied under the mutex, a
// refresh of the bus view before every definition, the results published)
// against the baseline of one refresh and 24 evaluations on copies of it.
// Both count the controller core's getter calls per definition evaluated.
#include <benchmark/benchmark.h>

#include <atomic>

#include "IdleCore.h"
#include "QuietLog.h"
#include "Summary.h"
#include "memories/TallyMgr.h"

namespace
{
// Every bus holds crosspoint 1, lamps on air; the calls are counted.
class BusView : public bench::IdleCore
{
public:
    // Every getter returns through Element or Lamp, and both increment calls. So calls counts each
    // getter call made during a run.
    CtrlBusElement GetHME_PGMBusInfo(int) override { return Element(); }
    CtrlBusElement GetHME_PVWBusInfo(int) override { return Element(); }
    eLEDValue GetHME_ProgramBusActiveBtnValue() override { return Lamp(); }
    eLEDValue GetHME_PreviewBusActiveBtnValue() override { return Lamp(); }
    CtrlBusElement GetME_PGMBusInfo(int) override { return Element(); }
    CtrlBusElement GetME_PVWBusInfo(int) override { return Element(); }
    eLEDValue GetME_ProgramBusActiveBtnValue(int) override { return Lamp(); }
    eLEDValue GetME_PreviewBusActiveBtnValue(int) override { return Lamp(); }
    CtrlBusElement GetAUXOutputInfo(int) override { return Element(); }
    CtrlBusElement GetAUXPreviewOutputInfo(int) override { return Element(); }
    eLEDValue GetAUXPreviewActiveBtnValue(int) override { return Lamp(); }
    CtrlBusElement GetHME_DSKAlphaBusInfo(int) override { return Element(); }
    CtrlBusElement GetHME_DSKFillBusInfo(int) override { return Element(); }
    eLEDValue GetHME_KeyBusActiveBtnValue() override { return Lamp(); }
    CtrlBusElement GetME_KeyAlphaBusInfo(int, int) override { return Element(); }
    CtrlBusElement GetME_KeyFillBusInfo(int, int) override { return Element(); }
    eLEDValue GetME_KeyBusActiveBtnValue(int, int) override { return Lamp(); }

    // Each benchmark builds its own view, so the count starts at zero for each run.
    long calls = 0;

private:
    CtrlBusElement Element()
    {
        ++calls;
        CtrlBusElement e;
        // Every bus holds crosspoint 1, while definition n is given input 20 + n. No watched index
        // matches, so each scan runs over all the indexes.
        e.InitToXPTInput("CAM", static_cast<XPTInput>(1), Native_Input_Module);
        return e;
    }
    eLEDValue Lamp()
    {
        ++calls;
        return BUTTON_RED;
    }
};

TallyMgr& Manager()
{
    // The manager is allocated on the first call and never freed, so both benchmarks share the
    // same definitions.
    static TallyMgr* const p = [] {
        auto* m = new TallyMgr();
        m->Initialize(false);
        m->SetSendGate([] { return false; });
        // Each of the kTallyOutputs definitions gets every scanned bus index: with 24 definitions
        // and 36 indexes, that is 864 entries.
        for (int n = 0; n < kTallyOutputs; ++n)
        {
            m->SetTallyXptInput(n, 20 + n, Native_Input_Module, 3, 1, 0);
            for (int b = 0; b < kTallyScannedBusIndexes; ++b)
                m->AddTallyOutput(n, b, 8, 0);
        }
        return m;
    }();
    return *p;
}

void BM_UpdateAllTallyPins(benchmark::State& state)
{
    BusView view;
    SetCtrlMainOps(&view);
    TallyMgr& mgr = Manager();
    for (auto _ : state)
    {
        // Each iteration runs the full evaluation. The published result is passed to DoNotOptimize
        // so the work is not dropped.
        mgr.UpdateAllTallyPins(true);
        benchmark::DoNotOptimize(mgr.GetMatchResult());
    }
    // Getter calls per definition evaluated: the total calls divided by iterations times 24. For
    // example, 1728 calls over 3 iterations gives 1728 / 72 = 24.
    state.counters["getters_per_evaluation"] =
        static_cast<double>(view.calls) / static_cast<double>(state.iterations() * kTallyOutputs);
    SetCtrlMainOps(nullptr);
}
BENCHMARK(BM_UpdateAllTallyPins);

void BM_Baseline_OneRefreshAndCopies(benchmark::State& state)
{
    BusView view;
    SetCtrlMainOps(&view);
    TallyMgr& mgr = Manager();
    // The definitions are copied once, outside the loop, so the baseline does not time copying
    // them.
    std::vector<TallyInfo> defs;
    for (int n = 0; n < kTallyOutputs; ++n)
        defs.push_back(*mgr.GetTallyInfo(n));
    for (auto _ : state)
    {
        TallyWorkingCopy refreshed;
        // One refresh per iteration. Each definition then gets its own copy of the refreshed
        // state, so every evaluation starts from the same data.
        TallyMgr::GetPanelBusInfoIntoCurrentElementsArray(refreshed);
        TallyMatchArray results{};
        for (int n = 0; n < kTallyOutputs; ++n)
        {
            TallyWorkingCopy copy = refreshed;
            results[static_cast<size_t>(n)] = TallyMgr::Evaluate(defs[static_cast<size_t>(n)], copy, TALLY_DONT_CARE);
        }
        benchmark::DoNotOptimize(results);
    }
    state.counters["getters_per_evaluation"] =
        static_cast<double>(view.calls) / static_cast<double>(state.iterations() * kTallyOutputs);
    SetCtrlMainOps(nullptr);
}
BENCHMARK(BM_Baseline_OneRefreshAndCopies);

// No ratio counter or target is given, so only the two benchmarks' times are compared.
const bool kFull = bench::Compare({"evaluate 24 tally pins, a refresh per definition",
                                   "one refresh and 24 evaluations on copies",
                                   {"BM_UpdateAllTallyPins", nullptr},
                                   {"BM_Baseline_OneRefreshAndCopies", nullptr}});
} // namespace
