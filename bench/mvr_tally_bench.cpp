// The multiviewer's tally colours on a transition-progress event: every
// window's source against the 16 buses of the banks, the panel's lamps and
// one document for all windows, built and written out (CheckAllMVRPIPColor,
// 16 windows, each with a new colour), against the bare compare loop of the
// same sources and pugixml building and writing the same nodes, alternately
// in the same loop. Goal: well under one field (16.7 ms) a call.
#include <chrono>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "FrameTestSupport.h"
#include "MVRBuses.h"
#include "MenuFakes.h"
#include "QuietLog.h"
#include "Summary.h"
#include "TemporaryFolder.h"
#include "ctrlmain/FrameComm.h"
#include "elements/CtrlElements.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MVRSetup.h"
#include "root/FrameSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
// The two counts are equal, and the code relies on it: the loops fill buses[i] and index
// TallyBuses' result only for i below kWindows, so all kBuses slots are set only because kBuses
// equals kWindows.
constexpr int kWindows = 16;
constexpr int kBuses = 16;

// The set-up's colours and titles built into the caller's document by the
// real link builders; a document sent is written out and dropped.
class WritingLink : public frameobj::testing::RecordingLink
{
public:
    WritingLink() : RecordingLink(m_unused) {}
    eSysErrors SetMVR_UMD_ActualBGColorSetting(eXMLDataType eType, int iWindow, INT32 iColorType,
                                               FrameXMLData* pDoc) override
    {
        // With no document the call does nothing and reports success. Otherwise it goes to the
        // real FrameComm builder, so the nodes appended to the caller's document are the ones the
        // frame code builds.
        return pDoc ? m_builder.SetMVR_UMD_ActualBGColorSetting(eType, iWindow, iColorType, pDoc) : eERR_OK;
    }
    eSysErrors SendXMLData(FrameXMLData* pDoc, bool, int) override
    {
        // The text of each document replaces the previous one. DoNotOptimize keeps the write-out
        // from being optimised away.
        m_text.clear();
        pDoc->GetXMLString(m_text, true, false);
        benchmark::DoNotOptimize(m_text.data());
        // The benchmark compares this count with the number of calls once the loop ends.
        ++sent;
        return eERR_OK;
    }
    int sent = 0;

private:
    frameobj::testing::CallLog m_unused;
    // The builder only appends nodes to a caller's document. The link installed as the frame's
    // comm is the WritingLink itself.
    FrameComm m_builder{false, "MVRBench", eFrameLinkRole::Main};
    std::string m_text;
};

// Every bus lamp the same value, changed by the caller.
class Lamps : public menutest::BusViewCore
{
public:
    // All six lamp getters return one shared value, so one assignment to value changes every bus
    // lamp the set-up reads.
    eLEDValue GetHME_ProgramBusActiveBtnValue() override { return value; }
    eLEDValue GetHME_PreviewBusActiveBtnValue() override { return value; }
    eLEDValue GetHME_KeyBusActiveBtnValue() override { return value; }
    eLEDValue GetME_ProgramBusActiveBtnValue(int) override { return value; }
    eLEDValue GetME_PreviewBusActiveBtnValue(int) override { return value; }
    eLEDValue GetME_KeyBusActiveBtnValue(int, int) override { return value; }
    eLEDValue value = BUTTON_RED;
};

using mvrtest::TallyBuses;

// Window w shows crosspoint input w+1, which bus w selects; every key is on
// air; the shown colours stay 0, so each call gives every window a colour.
struct Installed
{
    // The link is installed as the frame's comm, so each document the set-up sends reaches
    // WritingLink::SendXMLData and is counted.
    Installed()
    {
        bench::TemporaryStoreFolder("mvrbench");
        pFrame = StartFrameMgr();
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
        GetFrameServices().SetFrameComm(&link);
        FrameSettings& s = *pFrame->GetFrameSettings();
        std::vector<SrcSettings*> buses = TallyBuses(s);
        for (int i = 0; i < kWindows; ++i)
        {
            // Window i shows crosspoint input i + 1, and bus i is set to the same input. For
            // example, window 3 shows input 4 and bus 3 selects input 4, so in the compare each
            // window matches exactly its own bus.
            MVPIPSettings& w = s.m_MVCardSettings.m_MVPIPSettings[size_t(i)];
            w.m_PIPSrcSettings.SetSrcType(SrcType_XPTInput);
            w.m_PIPSrcSettings.SetXPTInput(static_cast<XPTInput>(i + 1));
            // The user colour (Bucket2) differs from the shown colour, which is set to Bucket0.
            w.m_UserUMDColorSettings.SetType(eColorType_Bucket2);
            w.m_UMDColorSettings.SetType(eColorType_Bucket0);
            buses[size_t(i)]->SetSrcType(SrcType_XPTInput);
            buses[size_t(i)]->SetXPTInput(static_cast<XPTInput>(i + 1));
        }
        // Program mode 1 is set on the half mixer's downstream key and on every key of every M/E
        // bank.
        s.m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings.SetPGMMode(1);
        for (auto& bank : s.m_MECardSettings.m_FMESettings)
            for (auto& key : bank.m_KeySettings)
                key.SetPGMMode(1);
    }
    // Uninstalls the link and the translator, so the globals stop pointing at members of this
    // object once it is destroyed.
    ~Installed()
    {
        GetFrameServices().SetFrameComm(nullptr);
        SetBusTranslator(nullptr);
    }
    // Members are built in declaration order, so lamps exists before setup takes its address.
    Frame* pFrame = nullptr;
    BusTranslator bus;
    WritingLink link;
    Lamps lamps;
    MVRSetup setup{&lamps};
};

// The bare compare: each window's source against each bus's, as copies.
int CompareLoop(const sFrameInputStruct (&windows)[kWindows], const sFrameInputStruct (&buses)[kBuses])
{
    // Counts the windows that have at least one matching bus. The break stops at the first match,
    // so each window counts at most once and the result lies between 0 and 16. With this set-up
    // every window matches, giving 16.
    int iMatches = 0;
    for (const sFrameInputStruct& w : windows)
        for (const sFrameInputStruct& b : buses)
            if (w.eSrcType == b.eSrcType && w.eInputNum == b.eInputNum && w.uiSrcBucket == b.uiSrcBucket)
            {
                ++iMatches;
                break;
            }
    return iMatches;
}

// pugixml building the same nodes and writing them out.
void PugiDocument(int iType, std::string& out)
{
    // pugixml hands its output in chunks; this writer appends each chunk to the string it points
    // to.
    struct Writer : pugi::xml_writer
    {
        std::string* p;
        void write(const void* data, size_t size) override { p->append(static_cast<const char*>(data), size); }
    } writer;
    // Clearing first means each call's text replaces the last.
    out.clear();
    writer.p = &out;
    pugi::xml_document doc;
    // The node shape is Frame Num=0 with CmdType 2 and MVCard Num=0, which holds 16 MVPIP nodes,
    // each with a UMDClr Num=0 whose Type is iType.
    pugi::xml_node frame = doc.append_child("Frame");
    frame.append_attribute("Num") = 0;
    frame.append_child("CmdType").text() = 2;
    pugi::xml_node card = frame.append_child("MVCard");
    card.append_attribute("Num") = 0;
    for (int w = 0; w < kWindows; ++w)
    {
        pugi::xml_node window = card.append_child("MVPIP");
        window.append_attribute("Num") = w;
        pugi::xml_node colour = window.append_child("UMDClr");
        colour.append_attribute("Num") = 0;
        colour.append_child("Type").text() = iType;
    }
    // format_raw with an empty indent writes the document without indentation or line breaks.
    doc.save(writer, "", pugi::format_raw);
}

void BM_MVRTallyAllWindows(benchmark::State& state)
{
    // The frame and its settings are set up once per run, outside the timed phases.
    Installed installed;
    FrameSettings* pSettings = installed.pFrame->GetFrameSettings();
    // The sources are snapshotted once, before the loop, so the compare phase times only the
    // comparison of plain copies.
    sFrameInputStruct windows[kWindows];
    sFrameInputStruct buses[kBuses];
    {
        std::vector<SrcSettings*> b = TallyBuses(*pSettings);
        for (int i = 0; i < kWindows; ++i)
        {
            windows[i] = CtrlBusElement(pSettings->m_MVCardSettings.m_MVPIPSettings[size_t(i)].m_PIPSrcSettings)
                             .sFrameInputInfo;
            buses[i] = CtrlBusElement(*b[size_t(i)]).sFrameInputInfo;
        }
    }
    std::string pugiText;
    double mvrSeconds = 0;
    double compareSeconds = 0;
    double pugiSeconds = 0;
    int iCall = 0;
    for (auto _ : state)
    {
        // The lamp alternates each call: call 1 is red, call 2 is on, call 3 is red. The pugixml
        // type alternates in step, 8 on odd calls and 9 on even ones.
        installed.lamps.value = (++iCall & 1) ? BUTTON_RED : BUTTON_ON;
        const auto t0 = std::chrono::steady_clock::now();
        // Each phase is bracketed by its own steady_clock readings, so the three totals never
        // overlap inside one iteration.
        installed.setup.CheckAllMVRPIPColor(pSettings, nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CompareLoop(windows, buses));
        const auto t2 = std::chrono::steady_clock::now();
        PugiDocument(iCall & 1 ? 8 : 9, pugiText);
        benchmark::DoNotOptimize(pugiText.data());
        const auto t3 = std::chrono::steady_clock::now();
        mvrSeconds += std::chrono::duration<double>(t1 - t0).count();
        compareSeconds += std::chrono::duration<double>(t2 - t1).count();
        pugiSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    // Every call is expected to send exactly one document. Any other count marks the run as an
    // error.
    if (installed.link.sent != iCall)
        state.SkipWithError("a call sent no document");
    const double n = static_cast<double>(state.iterations());
    // Per-call mean in nanoseconds: total seconds times 1e9, divided by the number of iterations.
    state.counters["mvr_ns"] = benchmark::Counter(mvrSeconds * 1e9 / n);
    state.counters["compare_ns"] = benchmark::Counter(compareSeconds * 1e9 / n);
    state.counters["pugixml_ns"] = benchmark::Counter(pugiSeconds * 1e9 / n);
    // If pugixml's total time is zero, the ratio is reported as 0 instead of dividing by zero.
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? mvrSeconds / pugiSeconds : 0);
    // The mean seconds per call divided by one field at 59.94 Hz, which is about 16.68 ms. For
    // example, 1.668 ms a call gives 0.1.
    state.counters["field_share"] = benchmark::Counter(mvrSeconds / n / (1.0 / 59.94));
}
BENCHMARK(BM_MVRTallyAllWindows);

// The bool is initialised at static initialisation, so the comparison is registered before main
// runs.
const bool kAgainstPugi = bench::Compare({"the multiviewer's tally colours of 16 windows into one document, written",
                                          "pugixml building and writing the same nodes",
                                          {"BM_MVRTallyAllWindows", "mvr_ns"},
                                          {"BM_MVRTallyAllWindows", "pugixml_ns"},
                                          "ratio"});
// This comparison is given no ratio counter; only the two timing counters are named.
const bool kAgainstCompare = bench::Compare({"the multiviewer's tally colours of 16 windows into one document, written",
                                             "the bare compare of 16 windows with 16 buses",
                                             {"BM_MVRTallyAllWindows", "mvr_ns"},
                                             {"BM_MVRTallyAllWindows", "compare_ns"}});
} // namespace
