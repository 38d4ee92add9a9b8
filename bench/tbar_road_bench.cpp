// The T-bar's road through the controller: one T-bar record of a transition
// board decoded by the driver (InputDecoder), handed as a board event to the
// panel manager's transition-board handler (gate, change check, controller
// call), passed by a controller core to a transition area's T-bar tracking
// and sent as a position to a recording frame link. Against the baseline of
// the driver's bare decode of the same records. Each side times every record
// on its own and reports the median (p50_ns) and the 99th percentile
// (p99_ns).
#include <benchmark/benchmark.h>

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

// A controller core that passes the M/E T-bar to its transition area.
struct TrackingCore : ICtrlMainInterface
{
    tag_eSysErrors ButtonEvent(int, eCustomObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eEMEMObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eHalfMixerObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eMixerObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors ButtonEvent(int, eAUXObj, eButtonState, int) override { return eERR_OK; }
    tag_eSysErrors JoystickEvent(int, int, int) override { return eERR_OK; }
    tag_eSysErrors KnobEvent(int, int) override { return eERR_OK; }
    tag_eSysErrors TBarEvent(ePanelType, int, int iValue, bool bFirst) override
    {
        return area.TBarEvent(iValue, bFirst, false);
    }
    tag_eSysErrors DetectPanel(ePanelType, ePanelSize, tag_eSubPanel, bool, int) override { return eERR_OK; }
    tag_eSysErrors SendInitData(eHWUpdateType) override { return eERR_OK; }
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

BENCHMARK(TBarRoad);
BENCHMARK(BareDecode);
[[maybe_unused]] const bool kP50 = bench::Compare({"a T-bar record to the frame link's position, median",
                                                   "the driver's bare decode of the record, median",
                                                   {"TBarRoad", "p50_ns"}, {"BareDecode", "p50_ns"}});
[[maybe_unused]] const bool kP99 = bench::Compare({"a T-bar record to the frame link's position, 99th percentile",
                                                   "the driver's bare decode of the record, 99th percentile",
                                                   {"TBarRoad", "p99_ns"}, {"BareDecode", "p99_ns"}});
} // namespace
