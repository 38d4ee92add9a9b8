// The controller's start-up against the loopback frame, with the waits of
// its threads skipped (a clock that lets each wait last at most 1 ms):
// - StartUp/AllInitDone: from the first step to "all init done";
// - StartUp/Mirrored: from the first step until the frame's whole state is
//   in the mirror (the main loop connects and queries in its own thread);
// - Baseline/WholeFrameQuery: the irreducible part of the second, measured
//   in the same run: one main link opened to the same frame, whose state
//   query on connect brings the whole frame into the mirror.
// Each reports the process's peak resident memory (VmHWM, MB) once the frame
// is mirrored; the "rss_before_mb" counter is the process before any start-up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "NonVolatileStorage/NVMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "Summary.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/ControllerProcess.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{

// "VmHWM" or "VmRSS" of this process, in MB.
double MemoryMB(const char* szField)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, szField, std::strlen(szField)) == 0)
            kb = std::strtod(line + std::strlen(szField) + 1, nullptr);
    std::fclose(f);
    return kb / 1024.0;
}

const double g_rssBefore = MemoryMB("VmRSS");

class QuickClock : public WorkerClock
{
public:
    bool Sleep(unsigned ms, StopSignal& stop) override { return stop.WaitFor(ms < 1 ? ms : 1); }
};

struct Bench
{
    Bench()
    {
        SetLogSink([](const LogLine&) {});
        folder = std::filesystem::temp_directory_path() / ("zrm-startup-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetFilePath(folder.string());
        frame.UseModel(&model);
        SystemVars* pVars = GetSystemVars();
        pVars->SetFrameIPAddr(frame.Addr());
        pVars->SetFramePort(frame.Port(LoopbackFrame::kMain));
        pVars->SetFrameAsyncPort(frame.Port(LoopbackFrame::kAsync));
        SetFrameFastPort(frame.Port(LoopbackFrame::kFast));
    }
    ~Bench()
    {
        frame.UseModel(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    LoopbackFrameModel model;
    LoopbackFrame frame{"127.0.0.1"};
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void ResetFlags()
{
    CSystemUtil::ResetForTests();
    SetResetInProgress(false);
    SetInitialQueryStateDone(false);
    SetQueryStateInProgress(false);
}

// One start-up and shutdown; bMirrored: time until the frame is mirrored.
void StartUp(benchmark::State& state, bool bMirrored)
{
    TheBench();
    QuickClock clock;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetFlags();
        FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
        FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
        FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
        ControllerSetup setup;
        setup.pClock = &clock;
        setup.links = {&main, &async, &fast};
        setup.bCatchSignals = false;
        UseLoopbackServers(setup.settings);
        setup.settings.bManageNetworkInterfaces = false;
        ControllerProcess process(std::move(setup));
        char name[] = "zrmcontroller";
        char* argv[] = {name, nullptr};
        state.ResumeTiming();

        process.StartUp(1, argv);
        if (bMirrored)
            while (!IsInitialQueryStateDone() || !main.IsSocketOpen())
                std::this_thread::sleep_for(std::chrono::microseconds(200));

        state.PauseTiming();
        process.ShutDown();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = MemoryMB("VmHWM");
    state.counters["rss_before_mb"] = g_rssBefore;
}

void BM_StartUpToAllInitDone(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpToMirrored(benchmark::State& state) { StartUp(state, true); }

void BM_WholeFrameQueryBaseline(benchmark::State& state)
{
    Bench& bench = TheBench();
    ResetFlags();
    ConnectFrameLinks(StartFrameMgr());
    for (auto _ : state)
    {
        FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
        main.OpenNewSocket(bench.frame.Addr(), bench.frame.Port(LoopbackFrame::kMain));
        state.PauseTiming();
        main.Shutdown();
        state.ResumeTiming();
    }
    DisconnectFrameLinks();
    state.counters["peak_rss_mb"] = MemoryMB("VmHWM");
}

} // namespace

BENCHMARK(BM_StartUpToAllInitDone)->Name("StartUp/AllInitDone")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpToMirrored)->Name("StartUp/Mirrored")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WholeFrameQueryBaseline)->Name("Baseline/WholeFrameQuery")->Unit(benchmark::kMillisecond)->Iterations(10);

namespace
{
[[maybe_unused]] const bool kMirroredSummary =
    bench::Compare({"start up until the frame is mirrored", "one link's whole-frame query", {"StartUp/Mirrored", nullptr},
                    {"Baseline/WholeFrameQuery", nullptr}, nullptr, 2.0});
} // namespace
