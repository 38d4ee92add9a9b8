// The whole frame through its root: a whole-frame settings document and a
// whole-frame status document parsed and applied through
// FrameHandler::ProcessXML, against pugixml parsing the same bytes; the
// whole settings tree written (ToXML of everything and GetXMLString) against
// pugixml printing the same tree; the still store's section applied with
// its 100 stills and with none. The "ratio" counter is the model's time over
// pugixml's, measured alternately in the same run; the summary lines give the
// whole frame's against their targets (apply the settings at most 2.5 times
// the parse, write at most twice the print).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "StableHeap.h"
#include "Summary.h"

#include "root/FrameHandler.h"
#include "xml/FrameXMLData.h"
#include "xml/PugiStringWriter.h"

namespace
{
// What the writer writes, as a document of the given kind.
std::string Document(XMLIF& writer, eXMLQueryType type, eXMLDataType kind)
{
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(kind);
    doc.UnSelectSection(eFrameSettings, 0);
    writer.ToXML(doc, type, true);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

template <class Settings, class Status>
void ApplyAgainstParse(benchmark::State& state, const std::string& bytes, Settings* settings, Status* status)
{
    FrameHandler handler;
    TimeAgainstParse(state, bytes, "apply", [&] {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(bytes.c_str(), &e);
        FrameXMLData resp(nullptr, &e);
        benchmark::DoNotOptimize(
            handler.ProcessXML(nullptr, doc, resp, settings, status, nullptr, nullptr, nullptr));
    });
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes.size()));
}

void WholeFrameSettingsApplied(benchmark::State& state)
{
    auto settings = std::make_unique<FrameSettings>();
    const std::string bytes = Document(*settings, XML_QUERY_SETTINGS, XML_SETTING);
    ApplyAgainstParse(state, bytes, settings.get(), static_cast<FrameStatus*>(nullptr));
}
BENCHMARK(WholeFrameSettingsApplied)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kSettingsSummary =
    bench::Compare({"apply the whole frame's settings", "pugixml's parse", {"WholeFrameSettingsApplied", "apply_ns"},
                    {"WholeFrameSettingsApplied", "pugixml_ns"}, "ratio", 2.5});

void WholeFrameStatusApplied(benchmark::State& state)
{
    auto status = std::make_unique<FrameStatus>();
    const std::string bytes = Document(*status, XML_QUERY_STATUS, XML_RESPONSE);
    ApplyAgainstParse(state, bytes, static_cast<FrameSettings*>(nullptr), status.get());
}
BENCHMARK(WholeFrameStatusApplied)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kStatusSummary =
    bench::Compare({"apply the whole frame's status", "pugixml's parse", {"WholeFrameStatusApplied", "apply_ns"},
                    {"WholeFrameStatusApplied", "pugixml_ns"}, "ratio"});

// The still store's status section alone, with its 100 stills or none.
void StillStoreApplied(benchmark::State& state)
{
    auto status = std::make_unique<FrameStatus>();
    std::string bytes = "<Frame Num=\"0\"><CmdType>4</CmdType><StillMgr Num=\"0\"/></Frame>";
    if (state.range(0) != 0)
    {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(nullptr, &e);
        doc.CreateAndSelectSection(eFrameSettings, 0, true);
        doc.SetXMLType(XML_RESPONSE);
        status->m_StillStoreMgrStatus.ToXML(doc, XML_QUERY_STATUS, true);
        doc.UnSelectSection(eFrameSettings, 0);
        doc.GetXMLString(bytes, true, false);
    }
    ApplyAgainstParse(state, bytes, static_cast<FrameSettings*>(nullptr), status.get());
}
BENCHMARK(StillStoreApplied)->Arg(100)->Arg(0)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kStillsSummary =
    bench::Compare({"apply the still store's status", "pugixml's parse", {"StillStoreApplied", "apply_ns"},
                    {"StillStoreApplied", "pugixml_ns"}, "ratio"});

// ToXML of the whole settings tree and its text, against pugixml printing
// the same tree.
void WholeFrameWritten(benchmark::State& state)
{
    auto settings = std::make_unique<FrameSettings>();
    std::string reference;
    {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(nullptr, &e);
        settings->ToXML(doc, XML_QUERY_ALL, true);
        doc.GetXMLString(reference, true, false);
    }
    pugi::xml_document tree;
    tree.load_buffer(reference.data(), reference.size());
    double modelSeconds = 0;
    double pugiSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        {
            eSysErrors e = eERR_OK;
            FrameXMLData doc(nullptr, &e);
            settings->ToXML(doc, XML_QUERY_ALL, true);
            std::string text;
            doc.GetXMLString(text, true, false);
            benchmark::DoNotOptimize(text.data());
        }
        auto t1 = std::chrono::steady_clock::now();
        {
            std::string text;
            PugiStringWriter out(text);
            tree.document_element().print(out, "", pugi::format_indent | pugi::format_no_declaration);
            benchmark::DoNotOptimize(text.data());
        }
        auto t2 = std::chrono::steady_clock::now();
        modelSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["write_ns"] = benchmark::Counter(modelSeconds * 1e9 / n);
    state.counters["pugixml_ns"] = benchmark::Counter(pugiSeconds * 1e9 / n);
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? modelSeconds / pugiSeconds : 0);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(reference.size()));
}
BENCHMARK(WholeFrameWritten)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kWrittenSummary =
    bench::Compare({"write the whole frame's settings", "pugixml's print", {"WholeFrameWritten", "write_ns"},
                    {"WholeFrameWritten", "pugixml_ns"}, "ratio", 2.0});
} // namespace
