// The memory manager's start-up: the 1001 registers built over a store folder
// in which every memory is stored (each register reads both its files, the
// frame part through the frame handler) against pugixml parsing the same
// 2002 files from disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "AgainstParse.h"
#include "IdleCore.h"
#include "Interface/CtrlMainOps.h"
#include "NonVolatileStorage/NVMgr.h"
#include "QuietLog.h"
#include "Summary.h"
#include "TemporaryFolder.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CustomMap.h"
#include "memories/PresetMgr.h"
#include "root/FrameHandler.h"

namespace
{

// Every memory 0 to 1000 stored with both M/E banks, the half mixer, the
// aux outputs and the button map (one store, its files copied); the paths
// of the 2002 files.
const std::vector<std::string>& StoredFolder()
{
    static const std::vector<std::string> s_files = [] {
        const std::string folder = bench::TemporaryStoreFolder("presetmgrbench");
        Frame* pFrame = StartFrameMgr();
        SetFrameHandler(GetFrameRootHandler());
        static bench::IdleCore core;
        SetCtrlMainOps(&core);
        GetBusTranslator()->Initialize(0, false);
        eSysErrors e = eERR_OK;
        Preset p(0, pFrame->GetFrameSettings(), pFrame->GetFrameStatus(), eStore, &e);
        p.SetFMEEnables(FME_ENABLE_ALL, 0, true);
        p.SetFMEEnables(FME_ENABLE_ALL, 1, true);
        p.SetHMEEnables(HME_ENABLE_ALL, 0, true);
        p.SetAUXSrcEnables(255, true, false, true);
        p.SetSYSEnables(SYS_ENABLE_INPUT_MAP, "", true);
        if (p.ProcessData() != eERR_OK)
            std::abort();
        std::vector<std::string> files;
        const std::filesystem::path mem = std::filesystem::path(folder) / "MEM";
        for (int n = 0; n <= 1000; ++n)
            for (const char* szPart : {"MEMFrame", "MEMCtrl"})
            {
                const std::filesystem::path to = mem / (szPart + std::to_string(n) + ".txt");
                if (n > 0)
                    std::filesystem::copy_file(mem / (std::string(szPart) + "0.txt"), to,
                                               std::filesystem::copy_options::overwrite_existing);
                files.push_back(to.string());
            }
        getCustomMaps();
        return files;
    }();
    return s_files;
}

// Each round builds into a fresh manager, as start-up does; dropping the
// previous round's 1001 registers is not timed (start-up has none to drop).
void BM_LoadDataAgainstPugixmlParse(benchmark::State& state)
{
    const std::vector<std::string>& files = StoredFolder();
    double oursSeconds = 0;
    double pugiSeconds = 0;
    bool bFound = true;
    auto parse = [&] {
        for (const std::string& file : files)
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_file(file.c_str()));
        }
    };
    for (auto _ : state)
    {
        auto pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(pMgr.get());
        auto load = [&] { pMgr->LoadData(); };
        const auto t0 = std::chrono::steady_clock::now();
        bench::Ours(load);
        const auto t1 = std::chrono::steady_clock::now();
        bench::Baseline(parse);
        const auto t2 = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
        bFound = bFound && pMgr->Exist(1000);
        SetPresetMgr(nullptr);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["loaddata_ns"] = benchmark::Counter(oursSeconds * 1e9 / n);
    state.counters["pugixml_ns"] = benchmark::Counter(pugiSeconds * 1e9 / n);
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? oursSeconds / pugiSeconds : 0);
    if (!bFound)
        state.SkipWithError("the memories were not found");
}
BENCHMARK(BM_LoadDataAgainstPugixmlParse)->Unit(benchmark::kMillisecond)->Iterations(3);
[[maybe_unused]] const bool kLoadSummary = bench::Compare(
    {"build the 1001 memory registers (2002 files)", "pugixml parsing the same 2002 files",
     {"BM_LoadDataAgainstPugixmlParse", "loaddata_ns"}, {"BM_LoadDataAgainstPugixmlParse", "pugixml_ns"}, "ratio",
     4.0});
} // namespace
