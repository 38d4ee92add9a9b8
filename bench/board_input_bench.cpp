// The listen thread's work on one 72-byte read of a transition board: nine
// input records decoded by InputDecoder with hysteresis and calibration into
// events, against the baseline of copying the same bytes out and switching
// on each record's usage (the least any decoder does). The reads cycle
// through a set that moves every control, so each record passes the
// hysteresis test and is calibrated.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Summary.h"
#include "bpanel/Calibration.h"
#include "bpanel/InputDecoder.h"

namespace
{
constexpr int kReads = 64;

std::vector<std::array<UINT8, kInputReadBytes>> Reads()
{
    std::vector<std::array<UINT8, kInputReadBytes>> reads(kReads);
    std::uint32_t x = 12345;
    for (auto& read : reads)
    {
        const UINT16 usages[9] = {kUsageKey, kUsageTBar0, kUsageTBar1, kUsageJoystickX, kUsageJoystickY,
                                  kUsageJoystickZ, kUsageKey, kUsageTBar0, kUsageTBar1};
        for (int r = 0; r < 9; ++r)
        {
            x = x * 1664525u + 1013904223u;
            const INT32 value = usages[r] == kUsageKey ? static_cast<INT32>(((x >> 8) % 49) << 8 | (1 + (x & 1)))
                                                       : static_cast<INT32>(x >> 20);
            const InputRecord record{PanelUsage(usages[r]), value};
            std::memcpy(read.data() + r * kInputRecordBytes, &record, sizeof record);
        }
    }
    return reads;
}

// Counts what it is handed, so nothing is optimised away.
struct CountingSink : IInputSink
{
    void KeyChanged(int key, bool pressed) override { sum += key + pressed; }
    void TBarMoved(int number, int position) override { sum += number + position; }
    void JoystickMoved(const int p[3]) override { sum += p[0] + p[1] + p[2]; }
    void EncoderMoved(int number, int relative) override { sum += number + relative; }
    std::int64_t sum = 0;
};

void DecodeRead(benchmark::State& state)
{
    const auto reads = Reads();
    TBar tbars[2];
    JoyStick joystick;
    for (TBar& t : tbars)
    {
        t.adjust(100);
        t.SetBottom();
        t.adjust(4000);
        t.SetTop();
        t.SetHysterisis(2);
    }
    const int limits[6] = {-2048, 2048, -2048, 2048, -2048, 2048};
    joystick.SetLimits(limits);
    InputDecoder::Controls controls;
    controls.numKeys = 49;
    controls.transition = true;
    controls.tbars[0] = &tbars[0];
    controls.tbars[1] = &tbars[1];
    controls.joystick = &joystick;
    InputDecoder decoder(controls);
    CountingSink sink;
    for (int i = 0; i < 3; ++i)
        decoder.HandleRead(nullptr, 0, sink); // the reads dropped at start
    size_t n = 0;
    for (auto _ : state)
    {
        decoder.HandleRead(reads[n].data(), kInputReadBytes, sink);
        n = (n + 1) % reads.size();
    }
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * 9);
}

void CopyAndSwitch(benchmark::State& state)
{
    const auto reads = Reads();
    std::int64_t sum = 0;
    size_t n = 0;
    for (auto _ : state)
    {
        InputRecord records[9];
        std::memcpy(records, reads[n].data(), sizeof records);
        for (const InputRecord& r : records)
        {
            switch (static_cast<UINT16>(r.hid))
            {
            case kUsageKey: sum += (r.value >> 8) & 0xFFFF; break;
            case kUsageTBar0:
            case kUsageTBar1: sum += r.value & 0xFFF; break;
            case kUsageJoystickX:
            case kUsageJoystickY:
            case kUsageJoystickZ: sum -= r.value & 0xFFF; break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(sum);
        n = (n + 1) % reads.size();
    }
    state.SetItemsProcessed(state.iterations() * 9);
}

BENCHMARK(DecodeRead);
BENCHMARK(CopyAndSwitch);
[[maybe_unused]] const bool kDecodeSummary =
    bench::Compare({"decode one board read", "copying and switching on its records", {"DecodeRead", nullptr},
                    {"CopyAndSwitch", nullptr}});
} // namespace
