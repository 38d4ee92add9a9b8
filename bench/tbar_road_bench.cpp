// The T-bar's road through the controller: one T-bar record of a transition
// board decoded by the driver (InputDecoder), handed as a board event to the
// panel manager's transition-board handler (gate, change check, controller
// call), passed by a controller core to a transition area's T-bar tracking
// and sent as a position to a recording frame link. Against the baseline of
// the driver's bare decode of the same records. Each side times every record
// on its own and reports the median (p50_ns) and the 99th percentile
// (p99_ns).
//
// Over loopback: the same road with an M/E transition area behind the panel
// manager, whose position goes through the frame object to the fast link
// and waits for the loopback frame's acknowledgement; once as fast as it
// goes and once paced as the board sends moves, one every 2 ms, timed from
// the move's due time (a backlog would show as a growing delay: late_moves
// counts moves that ended after the next one was due). Against a raw socket
// writing the same T-bar documents and reading the same acknowledgements.
// The loopback road once more with the panel router (CtrlMain) as the panel
// manager's core, as the process installs it: the router hands the lever to
// its M/E manager's bank. The pacing once more without a move: how late the
// thread wakes for its due times, which the paced roads' times include.
#include <benchmark/benchmark.h>

#include <functional>
#include <thread>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "TemporaryFolder.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlpanel/MixEffectTBarPanel.h"
#include "frameobj/Frame.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "QuietLog.h"
#include "Summary.h"
#include "bpanel/Calibration.h"
#include "bpanel/InputDecoder.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlpanel/TBarTracking.h"
#include "hwpanel/HWPanel.h"

namespace
{
constexpr int kRecords = 256;

// T-bar 0 records walking the lever up and down in uneven steps, so that
// every record passes the hysteresis and changes the position.
std::vector<std::array<UINT8, kInputRecordBytes>> Records()
{
    std::vector<std::array<UINT8, kInputRecordBytes>> records(kRecords);
    for (int i = 0; i < kRecords; ++i)
    {
        const int step = i < kRecords / 2 ? i : kRecords - i;
        const InputRecord record{PanelUsage(kUsageTBar0), static_cast<INT32>(131 + step * 31 + (i % 3))};
        std::memcpy(records[size_t(i)].data(), &record, sizeof record);
    }
    return records;
}

struct Decoder
{
    Decoder()
    {
        tbars[0].adjust(100);
        tbars[0].SetBottom();
        tbars[0].adjust(4095);
        tbars[0].SetTop();
        tbars[0].SetHysterisis(0);
        controls.numKeys = 49;
        controls.transition = true;
        controls.tbars[0] = &tbars[0];
        controls.tbars[1] = &tbars[1];
        controls.joystick = &joystick;
    }
    TBar tbars[2];
    JoyStick joystick;
    InputDecoder::Controls controls;
};

// What the driver's listen thread hands on: the panel event of the board.
struct EventSink : IInputSink
{
    void KeyChanged(int, bool) override {}
    void TBarMoved(int number, int position) override
    {
        PanelTBarEvent_t e{};
        e.t = TBAR_MOVED_EVENT;
        e.id = 1;
        e.number = number;
        e.position = position;
        if (pPanel)
            pPanel->EventSmallTransitionBoard(&e);
        else
            sum += position;
    }
    void JoystickMoved(const int[3]) override {}
    void EncoderMoved(int, int) override {}
    HWPanel* pPanel = nullptr;
    long sum = 0;
};

// A controller core that hands only the T-bar on, to onTBar.
struct TBarOnlyCore : ICtrlMainInterface
{
    tag_eSysErrors ButtonEvent(int, eCustomObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eEMEMObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eHalfMixerObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eMixerObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eAUXObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors JoystickEvent(int, int, int) override { return eERR_OK; }
    tag_eSysErrors KnobEvent(int, int) override { return eERR_OK; }
    tag_eSysErrors TBarEvent(ePanelType, int, int iValue, bool bFirst) override { return onTBar(iValue, bFirst); }
    tag_eSysErrors DetectPanel(ePanelType, ePanelSize, tag_eSubPanel, bool, int) override { return eERR_OK; }
    tag_eSysErrors SendInitData(eHWUpdateType) override { return eERR_OK; }
    std::function<tag_eSysErrors(int, bool)> onTBar;
};

// A controller core that passes the M/E T-bar to a T-bar tracking.
struct TrackingCore : TBarOnlyCore
{
    TrackingCore()
    {
        onTBar = [this](int iValue, bool bFirst) { return area.TBarEvent(iValue, bFirst, false); };
    }
    long sent = 0;
    INT32 last = 0;
    TBarTracking area{MIXER_PANEL, 0, [this](ePanelType, int, INT32 iPosition) {
                          ++sent;
                          last = iPosition;
                          return eERR_OK;
                      }};
};

void Percentiles(benchmark::State& state, std::vector<double>& ns)
{
    if (ns.empty())
        return;
    std::sort(ns.begin(), ns.end());
    state.counters["p50_ns"] = ns[ns.size() / 2];
    state.counters["p99_ns"] = ns[std::min(ns.size() - 1, ns.size() * 99 / 100)];
}

template <typename F>
void TimeEachRecord(benchmark::State& state, F&& handle)
{
    const auto records = Records();
    std::vector<double> ns;
    ns.reserve(1 << 20);
    size_t n = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        handle(records[n].data());
        const auto end = std::chrono::steady_clock::now();
        if (ns.size() < ns.capacity())
            ns.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        n = (n + 1) % records.size();
    }
    Percentiles(state, ns);
    state.SetItemsProcessed(state.iterations());
}

void TBarRoad(benchmark::State& state)
{
    EmulatedBus bus;
    HWPanelConfig config;
    config.board.bus = &bus;
    config.board.startMonitor = false;
    HWPanel panel(config);
    TrackingCore core;
    panel.SetCtrlMainObject(&core);
    panel.SetFirstFMETBarFlag(false);
    Decoder d;
    InputDecoder decoder(d.controls);
    EventSink sink;
    sink.pPanel = &panel;
    for (int i = 0; i < 3; ++i)
        decoder.HandleRead(nullptr, 0, sink); // the reads dropped at start
    TimeEachRecord(state, [&](const UINT8* record) { decoder.HandleRead(record, kInputRecordBytes, sink); });
    benchmark::DoNotOptimize(core.last);
    if (core.sent == 0)
        state.SkipWithError("no position reached the frame link");
}

void BareDecode(benchmark::State& state)
{
    Decoder d;
    InputDecoder decoder(d.controls);
    EventSink sink;
    for (int i = 0; i < 3; ++i)
        decoder.HandleRead(nullptr, 0, sink);
    TimeEachRecord(state, [&](const UINT8* record) { decoder.HandleRead(record, kInputRecordBytes, sink); });
    benchmark::DoNotOptimize(sink.sum);
}

// The controller core of the loopback road: the M/E T-bar to a transition area.
struct AreaCore : TBarOnlyCore
{
    AreaCore()
    {
        onTBar = [this](int iValue, bool bFirst) { return result = area.TBarEvent(iValue, bFirst, false); };
    }
    MixEffectTBarPanel area{0};
    tag_eSysErrors result = eERR_OK;
};

// Board records through the panel manager and an M/E transition area to the
// frame object's fast link, connected to a loopback frame.
struct FastRoad
{
    explicit FastRoad(bool bRouter = false) : previous(SetFrameHandler(&mirror))
    {
        StartFrameMgr();
        connected = fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)) == eERR_OK;
        InstallFrameLinkEntries(nullptr, &fast);
        config.board.bus = &bus;
        config.board.startMonitor = false;
        panel = std::make_unique<HWPanel>(config);
        if (bRouter)
        {
            CtrlMain::Setup setup;
            setup.startupMemoryPath =
                std::string(bench::TemporaryStoreFolder("tbar_road_bench_")) + "/CtrlMemStartup.txt";
            router = std::make_unique<CtrlMain>(setup);
            panel->SetCtrlMainObject(router.get());
        }
        else
            panel->SetCtrlMainObject(&core);
        panel->SetFirstFMETBarFlag(false);
        sink.pPanel = panel.get();
        for (int i = 0; i < 3; ++i)
            decoder.HandleRead(nullptr, 0, sink);
    }
    ~FastRoad()
    {
        panel.reset();
        router.reset();
        RemoveFrameLinkEntries();
        fast.CloseSocket();
        SetFrameHandler(previous);
    }
    bool Move(const UINT8* record)
    {
        core.result = eERR_OK;
        decoder.HandleRead(record, kInputRecordBytes, sink);
        return core.result >= 0;
    }

    CountingMirror mirror;
    FrameXMLHandlerIF* previous;
    LoopbackFrame frame;
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
    bool connected = false;
    EmulatedBus bus;
    HWPanelConfig config;
    AreaCore core;
    // The panel goes first (no event reaches the router after), then the router.
    std::unique_ptr<CtrlMain> router;
    std::unique_ptr<HWPanel> panel;
    Decoder d;
    InputDecoder decoder{d.controls};
    EventSink sink;
};

void MoveToFastLink(benchmark::State& state, bool bRouter)
{
    FastRoad road(bRouter);
    if (!road.connected)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const auto records = Records();
    size_t n = 0;
    TimeEach(state, "the fast link refused a position", [&] { return road.Move(records[n++ % records.size()].data()); });
    const size_t documents = road.frame.Received(LoopbackFrame::kFast).size();
    state.counters["documents"] = static_cast<double>(documents);
    if (documents == 0)
        state.SkipWithError("no position reached the fast link");
}
void BM_TBarMoveToFastLink(benchmark::State& state) { MoveToFastLink(state, false); }
BENCHMARK(BM_TBarMoveToFastLink)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_RouterTBarMoveToFastLink(benchmark::State& state) { MoveToFastLink(state, true); }
BENCHMARK(BM_RouterTBarMoveToFastLink)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr auto kMovePeriod = std::chrono::milliseconds(2);
// The 99th percentile from the due time that the paced road through the
// router is to keep within.
constexpr double kPacedGoalUs = 1000;

// Moves due every 2 ms (500 of them, a second of lever travel), each timed
// from its due time to the acknowledged write.
void MovesEvery2ms(benchmark::State& state, bool bRouter)
{
    FastRoad road(bRouter);
    if (!road.connected)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const auto records = Records();
    constexpr auto kPeriod = kMovePeriod;
    std::vector<double> us;
    double late = 0;
    for (auto _ : state)
    {
        auto due = std::chrono::steady_clock::now() + kPeriod;
        for (int i = 0; i < 500; ++i, due += kPeriod)
        {
            std::this_thread::sleep_until(due);
            if (!road.Move(records[size_t(i) % records.size()].data()))
            {
                state.SkipWithError("the fast link refused a position");
                return;
            }
            const auto end = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(end - due).count());
            if (end > due + kPeriod)
                ++late;
        }
    }
    ReportPercentiles(state, us);
    state.counters["late_moves"] = late;
    state.counters["max_us"] = us.empty() ? 0 : *std::max_element(us.begin(), us.end());
    state.counters["goal_us"] = kPacedGoalUs;
    if (road.frame.Received(LoopbackFrame::kFast).empty())
        state.SkipWithError("no position reached the fast link");
}
void BM_TBarMovesEvery2ms(benchmark::State& state) { MovesEvery2ms(state, false); }
BENCHMARK(BM_TBarMovesEvery2ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_RouterTBarMovesEvery2ms(benchmark::State& state) { MovesEvery2ms(state, true); }
BENCHMARK(BM_RouterTBarMovesEvery2ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The pacing alone, with no move: how late the thread wakes for a due time
// every 2 ms. What the paced roads' times hold of the machine's own delay,
// not of the road.
void BM_PacingAloneEvery2ms(benchmark::State& state)
{
    std::vector<double> us;
    for (auto _ : state)
    {
        auto due = std::chrono::steady_clock::now() + kMovePeriod;
        for (int i = 0; i < 500; ++i, due += kMovePeriod)
        {
            std::this_thread::sleep_until(due);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - due).count());
        }
    }
    ReportPercentiles(state, us);
    state.counters["max_us"] = us.empty() ? 0 : *std::max_element(us.begin(), us.end());
}
BENCHMARK(BM_PacingAloneEvery2ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The T-bar documents one lever travel puts on the wire, as received.
std::vector<std::string> MoveBytes()
{
    FastRoad road;
    std::vector<std::string> bytes;
    if (!road.connected)
        return bytes;
    for (const auto& record : Records())
        road.Move(record.data());
    for (const std::string& doc : road.frame.Received(LoopbackFrame::kFast))
        bytes.push_back(doc + "\n\r\n");
    return bytes;
}

void BM_RawSocketSameTBarBytes(benchmark::State& state)
{
    const std::vector<std::string> commands = MoveBytes();
    if (commands.empty())
    {
        state.SkipWithError("no position was received");
        return;
    }
    TimeRawExchanges(state, LoopbackFrame::kFast, commands);
}
BENCHMARK(BM_RawSocketSameTBarBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK(TBarRoad);
BENCHMARK(BareDecode);
[[maybe_unused]] const bool kP50 = bench::Compare({"a T-bar record to the frame link's position, median",
                                                   "the driver's bare decode of the record, median",
                                                   {"TBarRoad", "p50_ns"}, {"BareDecode", "p50_ns"}});
[[maybe_unused]] const bool kP99 = bench::Compare({"a T-bar record to the frame link's position, 99th percentile",
                                                   "the driver's bare decode of the record, 99th percentile",
                                                   {"TBarRoad", "p99_ns"}, {"BareDecode", "p99_ns"}});
// The goal is an acknowledged write within one field at 60 Hz (16.7 ms) at
// the 99th percentile with moves every 2 ms and no backlog, absolute times;
// the ratios show what the road adds to the socket.
[[maybe_unused]] const bool kFastP50 =
    bench::Compare({"a T-bar move to the fast link's acknowledged write, median", "a raw socket, median",
                    {"BM_TBarMoveToFastLink", "p50_us"}, {"BM_RawSocketSameTBarBytes", "p50_us"}});
[[maybe_unused]] const bool kFastP99 =
    bench::Compare({"a T-bar move to the fast link's acknowledged write, 99th percentile", "a raw socket, 99th percentile",
                    {"BM_TBarMoveToFastLink", "p99_us"}, {"BM_RawSocketSameTBarBytes", "p99_us"}});
[[maybe_unused]] const bool kRouterP99 =
    bench::Compare({"a T-bar move through the router to the fast link's acknowledged write, 99th percentile",
                    "a raw socket, 99th percentile", {"BM_RouterTBarMoveToFastLink", "p99_us"},
                    {"BM_RawSocketSameTBarBytes", "p99_us"}});
// The paced road through the router: within 1.5 times the road without it,
// and within 1 ms of the due time at the 99th percentile.
[[maybe_unused]] const bool kRouterPaced =
    bench::Compare({"moves every 2 ms through the router, 99th percentile from due time",
                    "the same without the router", {"BM_RouterTBarMovesEvery2ms", "p99_us"},
                    {"BM_TBarMovesEvery2ms", "p99_us"}, nullptr, 1.5});
[[maybe_unused]] const bool kRouterPacedGoal =
    bench::Compare({"moves every 2 ms through the router, 99th percentile from due time", "the goal",
                    {"BM_RouterTBarMovesEvery2ms", "p99_us"}, {"BM_RouterTBarMovesEvery2ms", "goal_us"}, nullptr, 1.0});
[[maybe_unused]] const bool kPacingAlone =
    bench::Compare({"moves every 2 ms through the router, 99th percentile from due time",
                    "the pacing alone (the thread's wake-up)", {"BM_RouterTBarMovesEvery2ms", "p99_us"},
                    {"BM_PacingAloneEvery2ms", "p99_us"}});
} // namespace
