// LCD-button pictures: composing one button as the panel manager does (two
// rows of four characters in the default font, each row cleared first, and
// the divider), and refreshing a whole small keyboard (20 buttons, each
// redrawn and sent as its three records to the in-memory board emulator),
// against the baseline of clearing and copying the same 64 bytes per button
// with memset and memcpy.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>

#include "QuietLog.h"
#include "Summary.h"
#include "bpanel/BPanel.h"
#include "bpanel/LCDButton.h"
#include "bpanel_emulator/BoardEmulator.h"

namespace
{
constexpr int kKeyboardButtons = 20;
constexpr size_t kPictureBytes = 64;

void ComposeButton(LCDButton& button)
{
    button.home();
    button.clearToEOL();
    RenderButtonText(button, "ABCD");
    button.goTo(0, 9);
    button.clearToEOL();
    RenderButtonText(button, "EFGH");
    button.divider(true);
}

void RenderTwoRows(benchmark::State& state)
{
    LCDButton button;
    button.SetFont(GetBuiltInFontPtr(1));
    for (auto _ : state)
    {
        ComposeButton(button);
        benchmark::DoNotOptimize(button.getBuffer());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The least a picture costs: cleared and copied once.
void ClearAndCopyOnePicture(benchmark::State& state)
{
    std::array<UINT8, kPictureBytes> picture{};
    std::array<UINT8, kPictureBytes> sent{};
    for (auto _ : state)
    {
        std::memset(picture.data(), 0, picture.size());
        benchmark::DoNotOptimize(picture.data());
        std::memcpy(sent.data(), picture.data(), sent.size());
        benchmark::DoNotOptimize(sent.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// A small keyboard on the emulated bus, opened without pauses.
struct Keyboard
{
    Keyboard()
    {
        board = bus.Add(1, 5, BOARD_TYPE_SM_KEYBOARD);
        BPanelUSBParams params;
        const UsbDeviceId id = board->Id();
        params.dev_info.busnum = id.bus;
        params.dev_info.devnum = id.address;
        params.dev_info.vendor = id.vendor;
        params.dev_info.product = id.product;
        params.handle = board->OpenInput();
        params.bus = &bus;
        params.timing.openSettle = std::chrono::milliseconds(0);
        params.timing.queryPause = std::chrono::milliseconds(0);
        usb = std::make_unique<BPanelUSB>(params);
    }
    EmulatedBus bus;
    std::shared_ptr<EmulatedBoard> board;
    std::unique_ptr<BPanelUSB> usb;
};

void RefreshKeyboard(benchmark::State& state)
{
    Keyboard k;
    for (auto _ : state)
    {
        for (int n = 0; n < kKeyboardButtons; ++n)
            k.usb->GraphicDisplayWrite(n, "\x1B[2JABCD\nEFGH", true);
        // The emulator keeps every record; it is emptied each round.
        k.board->ClearRecords();
    }
    state.SetItemsProcessed(state.iterations() * kKeyboardButtons);
}

void ClearAndCopyKeyboard(benchmark::State& state)
{
    std::array<std::array<UINT8, kPictureBytes>, kKeyboardButtons> pictures{};
    std::array<UINT8, kPictureBytes> sent{};
    for (auto _ : state)
    {
        for (auto& picture : pictures)
        {
            std::memset(picture.data(), 0, picture.size());
            benchmark::DoNotOptimize(picture.data());
            std::memcpy(sent.data(), picture.data(), picture.size());
            benchmark::DoNotOptimize(sent.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kKeyboardButtons);
}

BENCHMARK(RenderTwoRows);
BENCHMARK(ClearAndCopyOnePicture);
BENCHMARK(RefreshKeyboard);
BENCHMARK(ClearAndCopyKeyboard);
[[maybe_unused]] const bool kRenderSummary =
    bench::Compare({"compose one button", "clearing and copying its picture", {"RenderTwoRows", nullptr},
                    {"ClearAndCopyOnePicture", nullptr}});
[[maybe_unused]] const bool kRefreshSummary =
    bench::Compare({"refresh a small keyboard", "clearing and copying its pictures", {"RefreshKeyboard", nullptr},
                    {"ClearAndCopyKeyboard", nullptr}});
} // namespace
