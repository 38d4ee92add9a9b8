// The bus translator on the paths every button press and lamp refresh take:
// a lookup under the translator's mutex against copying the same element out
// of a plain array (the baseline), the search for a source's button against
// the same search over a plain array, and loading and saving
// "BusTranslator.txt" against pugixml parsing and writing the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "AgainstParse.h"
#include "NonVolatileStorage/NVMgr.h"
#include "QuietLog.h"
#include "TemporaryFolder.h"
#include "Summary.h"
#include "memories/BusTranslator.h"

namespace
{
const char* Folder() { return bench::TemporaryStoreFolder("busbench"); }

// The translator of the run, its file written once.
BusTranslator& Translator()
{
    static BusTranslator* const p = [] {
        Folder();
        auto* t = new BusTranslator();
        t->Initialize(0, true);
        t->Save();
        return t;
    }();
    return *p;
}

std::string FileBytes()
{
    std::ifstream in(Translator().GetFileName(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The left main map as plain elements.
std::vector<CtrlBusElement> PlainMap()
{
    std::vector<CtrlBusElement> map(BusTranslator::kBusButtons);
    for (int b = 0; b < BusTranslator::kBusButtons; ++b)
        Translator().GetInputInfo(b, &map[static_cast<size_t>(b)]);
    return map;
}

void BM_GetInputInfo(benchmark::State& state)
{
    BusTranslator& t = Translator();
    int b = 0;
    for (auto _ : state)
    {
        CtrlBusElement e;
        t.GetInputInfo(b, &e);
        benchmark::DoNotOptimize(e);
        b = (b + 1) % 21;
    }
}
BENCHMARK(BM_GetInputInfo);

void BM_Baseline_PlainElementCopy(benchmark::State& state)
{
    const std::vector<CtrlBusElement> map = PlainMap();
    size_t b = 0;
    for (auto _ : state)
    {
        CtrlBusElement e = map[b];
        benchmark::DoNotOptimize(e);
        b = (b + 1) % 21;
    }
}
BENCHMARK(BM_Baseline_PlainElementCopy);
[[maybe_unused]] const bool kGetInputInfoSummary =
    bench::Compare({"look up a button's element under the mutex", "a plain element copy",
                    {"BM_GetInputInfo", nullptr}, {"BM_Baseline_PlainElementCopy", nullptr}});

// The source of button 72: a search over nearly the whole map.
void BM_GetLogicalButtonNum(benchmark::State& state)
{
    BusTranslator& t = Translator();
    CtrlBusElement wanted;
    t.GetInputInfo(72, &wanted);
    for (auto _ : state)
    {
        int iButton = -1;
        benchmark::DoNotOptimize(t.GetLogicalButtonNum(wanted, &iButton, 0));
        benchmark::DoNotOptimize(iButton);
    }
}
BENCHMARK(BM_GetLogicalButtonNum);

void BM_Baseline_PlainSearch(benchmark::State& state)
{
    const std::vector<CtrlBusElement> map = PlainMap();
    const CtrlBusElement wanted = map[72];
    for (auto _ : state)
    {
        int iButton = -1;
        for (size_t b = 0; b < map.size(); ++b)
            if (map[b] == wanted)
            {
                iButton = static_cast<int>(b);
                break;
            }
        benchmark::DoNotOptimize(iButton);
    }
}
BENCHMARK(BM_Baseline_PlainSearch);
[[maybe_unused]] const bool kGetLogicalButtonNumSummary =
    bench::Compare({"find a source's button under the mutex", "the same search over plain elements",
                    {"BM_GetLogicalButtonNum", nullptr}, {"BM_Baseline_PlainSearch", nullptr}});

// The whole file read into the translator, against pugixml parsing it.
void BM_LoadAgainstPugixmlParse(benchmark::State& state)
{
    BusTranslator& t = Translator();
    TimeAgainstParse(state, FileBytes(), "load", [&] { benchmark::DoNotOptimize(t.Load()); });
}
BENCHMARK(BM_LoadAgainstPugixmlParse)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kLoadSummary =
    bench::Compare({"load \"BusTranslator.txt\"", "pugixml parsing the same bytes",
                    {"BM_LoadAgainstPugixmlParse", "load_ns"}, {"BM_LoadAgainstPugixmlParse", "pugixml_ns"}, "ratio"});

// The safe save of the file (temporary file, fsync, rename, folder fsync),
// against pugixml writing the same document to a file of its own without
// any of those steps: the flushes are most of the difference.
void BM_SaveAgainstPugixmlSave(benchmark::State& state)
{
    BusTranslator& t = Translator();
    pugi::xml_document doc;
    const std::string bytes = FileBytes();
    doc.load_buffer(bytes.data(), bytes.size());
    const std::string plain = std::string(Folder()) + "/plain.txt";
    TimeAgainst(
        state, "save", [&] { benchmark::DoNotOptimize(t.Save()); },
        [&] { benchmark::DoNotOptimize(doc.save_file(plain.c_str())); });
}
BENCHMARK(BM_SaveAgainstPugixmlSave)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kSaveSummary =
    bench::Compare({"save \"BusTranslator.txt\" safely", "pugixml saving the same document",
                    {"BM_SaveAgainstPugixmlSave", "save_ns"}, {"BM_SaveAgainstPugixmlSave", "pugixml_ns"}, "ratio"});
} // namespace
