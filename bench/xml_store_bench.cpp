// Reading a received frame document through the store against reading the
// same bytes with pugixml directly (the baseline), and the cost of reading
// every value of one wide section of a document built in the store, as the
// section grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "QuietLog.h"
#include "StableHeap.h"
#include "Summary.h"

#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wnorm_attribute;
constexpr UINT32 kSections = 1500;
constexpr int kValuesPerSection = 10;

// Labels whose element string no other label shares, so every value of a
// section is read under its own name.
const std::vector<eDataLabel>& UniqueLabels()
{
    static const std::vector<eDataLabel> labels = [] {
        std::multiset<std::string> names;
        for (int i = 0; i < kDataLabelCount; ++i)
            names.insert(asDataStorageTags[i]);
        std::vector<eDataLabel> out;
        for (int i = 0; i < kDataLabelCount; ++i)
            if (names.count(asDataStorageTags[i]) == 1 && static_cast<eDataLabel>(i) != eRectTag)
                out.push_back(static_cast<eDataLabel>(i));
        return out;
    }();
    return labels;
}

// A settings message: Frame 0 with the header, kSections rectangles of
// kValuesPerSection values each, and one wide section of `wide` values.
std::string BuildDocument(size_t wide)
{
    const std::vector<eDataLabel>& labels = UniqueLabels();
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(XML_SETTING);
    for (UINT32 s = 0; s < kSections; ++s)
    {
        doc.CreateAndSelectSection(eRectTag, s, true);
        for (int v = 0; v < kValuesPerSection; ++v)
            doc.AddINT32(labels[static_cast<size_t>(v)], static_cast<INT32>(s * 31 + static_cast<UINT32>(v)), true);
        doc.UnSelectSection(eRectTag, s);
    }
    if (wide > 0)
    {
        doc.CreateAndSelectSection(eTestSection, 0, true);
        for (size_t v = 0; v < wide; ++v)
            doc.AddINT32(labels[v], static_cast<INT32>(v), true);
        doc.UnSelectSection(eTestSection, 0);
    }
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

size_t WideCount()
{
    return UniqueLabels().size() < 400 ? UniqueLabels().size() : 400;
}

const std::string& Document()
{
    static const std::string text = BuildDocument(WideCount());
    return text;
}

// Parse with the store and read every value with a range check.
long long ReadThroughStore(const std::string& text, size_t wide)
{
    const std::vector<eDataLabel>& labels = UniqueLabels();
    eSysErrors e = eERR_OK;
    FrameXMLData doc(text.c_str(), &e);
    long long sum = 0;
    doc.SelectSection(eFrameSettings, 0);
    eXMLDataType type = XML_NOT_USED;
    doc.GetXMLType(&type);
    sum += type;
    for (UINT32 s = 0; s < kSections; ++s)
    {
        if (doc.SelectSection(eRectTag, s) != eERR_OK)
            return -1;
        for (int v = 0; v < kValuesPerSection; ++v)
        {
            INT32 value = 0;
            doc.GetINT32(labels[static_cast<size_t>(v)], &value, true, 0, 1 << 30, 0);
            sum += value;
        }
        doc.UnSelectSection(eRectTag, s);
    }
    if (wide > 0 && doc.SelectSection(eTestSection, 0) == eERR_OK)
    {
        for (size_t v = 0; v < wide; ++v)
        {
            INT32 value = 0;
            doc.GetINT32(labels[v], &value, true, 0, 1 << 30, 0);
            sum += value;
        }
        doc.UnSelectSection(eTestSection, 0);
    }
    return sum;
}

// Baseline: pugixml parses the same bytes and the same nodes are visited in
// document order, each value converted with strtol.
long long ReadWithPugixml(const std::string& text)
{
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str(), kParseOptions))
        return -1;
    long long sum = 0;
    pugi::xml_node frame = doc.child("Frame");
    for (pugi::xml_node child = frame.first_child(); child; child = child.next_sibling())
    {
        if (!child.attribute("Num"))
        {
            sum += std::strtol(child.first_child().value(), nullptr, 10);
            continue;
        }
        for (pugi::xml_node value = child.first_child(); value; value = value.next_sibling())
            sum += std::strtol(value.first_child().value(), nullptr, 10);
    }
    return sum;
}

void BM_Store_FrameXMLData_ParseAndReadAll(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadThroughStore(text, WideCount()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["doc_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Store_FrameXMLData_ParseAndReadAll)->Unit(benchmark::kMillisecond);

void BM_Baseline_Pugixml_ParseAndWalk(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWithPugixml(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["doc_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Baseline_Pugixml_ParseAndWalk)->Unit(benchmark::kMillisecond);

// Both in the same loop: "ratio" is the store's time over the baseline's.
void BM_StoreOverPugixmlBaseline_Ratio(benchmark::State& state)
{
    const std::string& text = Document();
    using Clock = std::chrono::steady_clock;
    Clock::duration store{}, baseline{};
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        long long a = ReadThroughStore(text, WideCount());
        Clock::time_point t1 = Clock::now();
        long long b = ReadWithPugixml(text);
        Clock::time_point t2 = Clock::now();
        store += t1 - t0;
        baseline += t2 - t1;
        if (a != b)
        {
            state.SkipWithError("store and baseline read different values");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["store_ms"] = std::chrono::duration<double, std::milli>(store).count() / n;
    state.counters["pugixml_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / n;
    state.counters["ratio"] = baseline.count() ? static_cast<double>(store.count()) / baseline.count() : 0.0;
}
BENCHMARK(BM_StoreOverPugixmlBaseline_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kReadSummary =
    bench::Compare({"parse and read every value through the store", "pugixml parsing and walking it",
                    {"BM_StoreOverPugixmlBaseline_Ratio", "store_ms"},
                    {"BM_StoreOverPugixmlBaseline_Ratio", "pugixml_ms"}, "ratio"});

// One section of N values written through the store, each read once in the
// order written: every read resumes where the previous one ended, so the
// store's work grows linearly with N. The time per value still grows a
// little with N, as the section and its N label names outgrow the processor's
// first-level cache, so the fitted curve may come out as N lg N.
void BM_Store_WideSection_ReadEveryValue(benchmark::State& state)
{
    const std::vector<eDataLabel>& labels = UniqueLabels();
    const size_t n = static_cast<size_t>(state.range(0));
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    doc.CreateAndSelectSection(eTestSection, 0, true);
    for (size_t v = 0; v < n; ++v)
        doc.AddINT32(labels[v], static_cast<INT32>(v), true);
    for (auto _ : state)
    {
        long long sum = 0;
        for (size_t v = 0; v < n; ++v)
        {
            INT32 value = 0;
            doc.GetINT32(labels[v], &value, false, 0, 0, 0);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(static_cast<int64_t>(n));
}
BENCHMARK(BM_Store_WideSection_ReadEveryValue)->RangeMultiplier(2)->Range(16, 512)->Complexity();
} // namespace
