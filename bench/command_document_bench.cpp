// Building and printing the link's command documents against pugixml
// building and printing the identical tree by hand: a programme source, a
// batch holding both mix-effect banks, and the sources of the 16
// multiviewer windows. The bytes of both are compared once before timing;
// the counters give each side's time and the ratio (the link's over
// pugixml's), and the summary lines hold the ratio to at most 1.5 (the batch,
// which the banks send on every change of a transition, to 1.0). Each side
// runs in a call of its own (bench::Ours, bench::Baseline), so that a profile
// of the run tells the two apart. The
// link's side pays, per builder call, for finding the path from "Frame"(0)
// again; its store prints straight from its own tree, where pugixml builds
// a tree of its own and prints that.
#include <benchmark/benchmark.h>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "Summary.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "frameobj/FrameTypes.h"
#include "mixer/ME.h"
#include "mixer/Trans.h"
#include "xml/FrameXMLData.h"
#include "xml/PugiStringWriter.h"

namespace
{

constexpr int kWindows = 16;

sFrameInputStruct Crosspoint(int xpt)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_XPTInput;
    s.eInputNum = static_cast<XPTInput>(xpt);
    return s;
}

// --- the link ---------------------------------------------------------------------------------

std::string LinkProgramSource(FrameComm& link)
{
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    link.HandleSetSourceMECard(MIXER_PANEL, 1, 0, Crosspoint(12), FrameComm::FRAME_BUS_PROGRAM, true, true, &doc);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

void BothBanks(FrameComm& link)
{
    for (int bank = 0; bank < 2; ++bank)
    {
        link.SetTransType(MIXER_PANEL, bank, TransType_Wipe);
        link.SetMETransCurve(MIXER_PANEL, bank, TransCurve_S);
        link.SetMETransTime(MIXER_PANEL, bank, static_cast<UINT16>(30 + bank));
        link.SetKeyClip(MIXER_PANEL, bank, 0, 0.25f);
        link.SetKeyGain(MIXER_PANEL, bank, 1, 2.0f);
    }
}

// The batch as the link prints it when it sends it (the link is not
// connected, so the printed batch is dropped).
void LinkBatchSent(FrameComm& link)
{
    link.StartNewXML();
    BothBanks(link);
    link.StopNewXML();
}

std::string LinkBatchText(FrameComm& link)
{
    std::string text;
    link.StartNewXML();
    BothBanks(link);
    link.WithCommandBatch([&](FrameXMLData* batch) { batch->GetXMLString(text, true, false); });
    link.StopNewXML();
    return text;
}

std::string LinkWindows(FrameComm& link)
{
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    for (int w = 0; w < kWindows; ++w)
        link.SetMVR_PIPSrcSetting(XML_SETTING, w, Crosspoint(w + 1), &doc);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// The 16 windows through the one builder that takes a list of windows and
// one source.
std::string LinkWindowsOneCall(FrameComm& link)
{
    static const int windows[kWindows] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    link.SetMVR_PIPSrcSetting(XML_SETTING, windows, kWindows, Crosspoint(7), &doc);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// --- pugixml by hand --------------------------------------------------------------------------

pugi::xml_node Section(pugi::xml_node parent, const char* name, unsigned num)
{
    pugi::xml_node n = parent.append_child(name);
    n.append_attribute("Num").set_value(num);
    return n;
}

template <typename T>
void Value(pugi::xml_node parent, const char* name, T value)
{
    parent.append_child(name).text().set(value);
}

void ValueDouble(pugi::xml_node parent, const char* name, double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%f", value);
    parent.append_child(name).text().set(buf);
}

std::string Print(const pugi::xml_document& doc)
{
    std::string text;
    PugiStringWriter out(text);
    doc.print(out, "", pugi::format_indent | pugi::format_no_declaration);
    return text;
}

pugi::xml_node Frame(pugi::xml_document& doc, int cmdType)
{
    pugi::xml_node frame = Section(doc, "Frame", 0);
    Value(frame, "CmdType", cmdType);
    return frame;
}

std::string PugiProgramSource()
{
    pugi::xml_document doc;
    pugi::xml_node src =
        Section(Section(Section(Section(Frame(doc, 2), "MECard", 0), "FME", 1), "BG", 0), "PGMSrc", 0);
    Value(src, "SrcType", 0);
    Value(src, "XPTInput", 12);
    return Print(doc);
}

std::string PugiBatch()
{
    pugi::xml_document doc;
    pugi::xml_node card = Section(Frame(doc, 2), "MECard", 0);
    for (unsigned bank = 0; bank < 2; ++bank)
    {
        pugi::xml_node fme = Section(card, "FME", bank);
        pugi::xml_node me = Section(fme, "ME", 0);
        Value(me, "TransType", 1);
        Value(me, "TransCurve", 1);
        Value(me, "TransTime", 30 + bank);
        ValueDouble(Section(fme, "Key", 0), "Clip", 0.25);
        ValueDouble(Section(fme, "Key", 1), "Gain", 2.0);
    }
    return Print(doc);
}

std::string PugiWindows(bool bOneSource)
{
    pugi::xml_document doc;
    pugi::xml_node card = Section(Frame(doc, 2), "MVCard", 0);
    for (int w = 0; w < kWindows; ++w)
    {
        pugi::xml_node src = Section(Section(card, "MVPIP", static_cast<unsigned>(w)), "PIPSrc", 0);
        Value(src, "SrcType", 0);
        Value(src, "XPTInput", bOneSource ? 7 : w + 1);
    }
    return Print(doc);
}

// --- timing -------------------------------------------------------------------------------------

template <class LinkRoad, class PugiRoad>
void TimeAgainstPugi(benchmark::State& state, const std::string& linkBytes, const std::string& pugiBytes,
                     LinkRoad&& linkRoad, PugiRoad&& pugiRoad)
{
    if (linkBytes != pugiBytes)
    {
        state.SkipWithError("the link's document differs from pugixml's");
        std::fprintf(stderr, "link:\n%s\npugixml:\n%s\n", linkBytes.c_str(), pugiBytes.c_str());
        return;
    }
    double linkSeconds = 0;
    double pugiSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        bench::Ours(linkRoad);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::Baseline(pugiRoad));
        auto t2 = std::chrono::steady_clock::now();
        linkSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["link_ns"] = benchmark::Counter(linkSeconds * 1e9 / n);
    state.counters["pugixml_ns"] = benchmark::Counter(pugiSeconds * 1e9 / n);
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? linkSeconds / pugiSeconds : 0);
}

void BM_ProgramSource(benchmark::State& state)
{
    FrameComm link(false, "BenchFrameComm", eFrameLinkRole::Main);
    TimeAgainstPugi(state, LinkProgramSource(link), PugiProgramSource(),
                    [&] { benchmark::DoNotOptimize(LinkProgramSource(link)); }, [] { return PugiProgramSource(); });
}
BENCHMARK(BM_ProgramSource);
[[maybe_unused]] const bool kProgramSourceSummary =
    bench::Compare({"build and print a programme source", "pugixml building and printing it",
                    {"BM_ProgramSource", "link_ns"}, {"BM_ProgramSource", "pugixml_ns"}, "ratio", 1.5});

void BM_BatchOfBothBanks(benchmark::State& state)
{
    FrameComm link(false, "BenchFrameComm", eFrameLinkRole::Main);
    TimeAgainstPugi(state, LinkBatchText(link), PugiBatch(), [&] { LinkBatchSent(link); },
                    [] { return PugiBatch(); });
}
BENCHMARK(BM_BatchOfBothBanks);
[[maybe_unused]] const bool kBatchOfBothBanksSummary =
    bench::Compare({"build and send the batch of both banks", "pugixml building and printing it",
                    {"BM_BatchOfBothBanks", "link_ns"}, {"BM_BatchOfBothBanks", "pugixml_ns"}, "ratio", 1.0});

void BM_SixteenWindows(benchmark::State& state)
{
    FrameComm link(false, "BenchFrameComm", eFrameLinkRole::Main);
    TimeAgainstPugi(state, LinkWindows(link), PugiWindows(false),
                    [&] { benchmark::DoNotOptimize(LinkWindows(link)); }, [] { return PugiWindows(false); });
}
BENCHMARK(BM_SixteenWindows);
[[maybe_unused]] const bool kSixteenWindowsSummary =
    bench::Compare({"build and print 16 window sources", "pugixml building and printing it",
                    {"BM_SixteenWindows", "link_ns"}, {"BM_SixteenWindows", "pugixml_ns"}, "ratio", 1.5});

void BM_SixteenWindowsOneCall(benchmark::State& state)
{
    FrameComm link(false, "BenchFrameComm", eFrameLinkRole::Main);
    TimeAgainstPugi(state, LinkWindowsOneCall(link), PugiWindows(true),
                    [&] { benchmark::DoNotOptimize(LinkWindowsOneCall(link)); }, [] { return PugiWindows(true); });
}
BENCHMARK(BM_SixteenWindowsOneCall);
[[maybe_unused]] const bool kSixteenWindowsOneCallSummary =
    bench::Compare({"build and print 16 window sources in one call", "pugixml building and printing it",
                    {"BM_SixteenWindowsOneCall", "link_ns"}, {"BM_SixteenWindowsOneCall", "pugixml_ns"}, "ratio", 1.5});

} // namespace
