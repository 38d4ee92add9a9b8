// The 32-byte replies of the firmware-version and environment queries, as
// any board might send them (with or without a NUL), read through the board
// object into buffers of any length: the text always ends inside the
// caller's buffer and nothing is written past it (each buffer is exactly the
// length given, so the sanitizer sees any write beyond). The environment text
// is then scanned as a stored calibration.
//
// Input: byte 0 the version buffer's length, byte 1 the variable's buffer
// length and number; then up to 32 bytes of version reply and 32 of the
// variable's reply (missing bytes are zero).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bpanel/BPanel.h"
#include "bpanel/Calibration.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "platform/Log.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// One keyboard on an emulated bus for the whole run: it starts no thread.
struct Rig
{
    Rig()
    {
        SetLogSink([](const LogLine&) {});
        board = bus.Add(1, 5, BOARD_TYPE_LG_KEYBOARD);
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

// Copies a text reply into a buffer of exactly `length` bytes and checks it
// ends inside.
template <typename Read>
std::string ReadInto(int length, Read read)
{
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(length), '\x55');
    if (!read(buffer.data(), length))
        return std::string();
    const void* end = std::memchr(buffer.data(), 0, buffer.size());
    Check(end != nullptr);
    return std::string(buffer.data());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    if (size < 2)
        return 0;
    std::array<UINT8, kTextReplyBytes> version{}, value{};
    const size_t rest = size - 2;
    std::memcpy(version.data(), data + 2, std::min<size_t>(rest, version.size()));
    if (rest > version.size())
        std::memcpy(value.data(), data + 2 + version.size(), std::min(rest - version.size(), value.size()));
    const auto number = static_cast<eEnvNumber>(data[1] % kEnvNumberCount);
    rig.board->SetFirmwareVersion(std::string(reinterpret_cast<const char*>(version.data()), version.size()));
    rig.board->SetEnvironmentBytes(number, value);

    const std::string text = ReadInto(data[0] % 48, [&](char* b, int n) { return rig.usb->GetFirmwareVersion(b, n); });
    Check(text.size() < kTextReplyBytes + 1);
    const std::string stored =
        ReadInto(data[1] / 8, [&](char* b, int n) { return rig.usb->GetEnvironmentVar(number, b, n); });
    int values[5];
    const int count = ScanAdjustment(stored, values);
    Check(count >= 0 && count <= 5);
    rig.board->ClearRecords();
    return 0;
}
