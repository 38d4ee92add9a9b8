// A panel manager over emulated boards whose serial lines reach two
// emulated boot loaders (the LCD board's adapter and the keyboard's, with
// its multiplexer), firmware files in the temporary store folder, and a
// recording touch-screen GUI behind the manager's message hook.
#pragma once

#include <numeric>

#include "ManagerTestSupport.h"
#include "SerialTestSupport.h"

namespace upgrade_test
{
using namespace manager_test;

// The 16-bit sum a board running the image reports, worked out here.
inline UINT16 Sum16(const std::vector<UINT8>& bytes)
{
    return static_cast<UINT16>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// A kb_fpga.bit whose header carries the date stamp in bytes 8 to 11, big endian.
inline std::vector<UINT8> FpgaFile(UINT32 stamp, size_t size = 96)
{
    std::vector<UINT8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UINT8>(i * 13 + 1);
    for (size_t i = 0; i < 4 && 8 + i < size; ++i)
        bytes[8 + i] = static_cast<UINT8>(stamp >> (24 - 8 * i));
    return bytes;
}

class UpgradeFixture : public ManagerFixture
{
protected:
    struct Shown
    {
        std::string text;
        std::string title;
        MessageSeverity eKind;
        bool operator==(const Shown&) const = default;
    };

    void SetUp() override
    {
        ManagerFixture::SetUp();
        serial_test::AddAdapterLink(root.Path(), 0, 5);
        serial_test::AddAdapterLink(root.Path(), 1, 6);
        usb.Set({serial_test::TouchScreen(), serial_test::Hub(2), serial_test::Hub(3), serial_test::Adapter(5, 2),
                 serial_test::Adapter(6, 3)});
        ports.onModemLines = [this](const std::string& device, bool rts, bool dtr) {
            (device == lcdLine.DevicePath() ? lcdLine : keyboardLine).ModemLinesChanged(rts, dtr);
        };
        serialClock.onSleep = [this] {
            lcdLine.Settle();
            keyboardLine.Settle();
        };
        image = serial_test::Image(1500);
        lcdImage = serial_test::Image(1200, 7);
    }

    HWPanel& MakeUpgradable(bool monitor = false)
    {
        HWPanelConfig c = Config(monitor);
        c.serial.devices[0] = lcdLine.DevicePath();
        c.serial.devices[1] = keyboardLine.DevicePath();
        c.serial.hostRoot = root.Path().string();
        c.usbTree = &usb;
        c.serialPorts = &ports;
        c.serialClock = &serialClock;
        c.upgradeClock = &upgradeClock;
        c.board.flashClock = &flashClock;
        c.hooks.showMessage = [this](const std::string& text, const std::string& title, MessageSeverity eKind) {
            if (!withGui)
                return false;
            std::lock_guard<std::mutex> lock(m_shownMutex);
            shown.push_back({text, title, eKind});
            return true;
        };
        panel = std::make_unique<HWPanel>(c);
        panel->SetCtrlMainObject(&ctrl);
        return *panel;
    }

    void WriteStoreFile(const char* szName, const std::vector<UINT8>& bytes)
    {
        std::ofstream out(PathOf(szName), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteFirmware()
    {
        WriteStoreFile("tarqa.bin", image);
        WriteStoreFile("tarqaLCD.bin", lcdImage);
    }
    // The checksum of the kind's file as its board reports it.
    UINT16 FileSum(eBoardType eType) const
    {
        return Sum16(serial_test::Patched(eType == BOARD_TYPE_LCD ? lcdImage : image, UINT32(eType)));
    }
    // Whether the line's chip holds the kind's image now.
    bool Holds(const BootLoaderEmulator& line, eBoardType eType) const
    {
        const std::vector<UINT8>& source = eType == BOARD_TYPE_LCD ? lcdImage : image;
        const std::vector<UINT8> flash = line.Flash();
        return std::vector<UINT8>(flash.begin(), flash.begin() + long(source.size())) ==
               serial_test::Patched(source, UINT32(eType));
    }
    void EraseLines()
    {
        lcdLine.SetFlash(0, std::vector<UINT8>(BootLoaderEmulator::kFlashBytes, 0xFF));
        keyboardLine.SetFlash(0, std::vector<UINT8>(BootLoaderEmulator::kFlashBytes, 0xFF));
    }
    std::vector<Shown> ShownMessages()
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        return shown;
    }
    void ClearShown()
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        shown.clear();
    }

    serial_test::TempFolder root;
    BootLoaderEmulator lcdLine;
    BootLoaderEmulator keyboardLine;
    serial_test::FakeUsbTree usb;
    RecordingSerialPorts ports;
    CountingSleepClock serialClock;
    CountingSleepClock upgradeClock;
    CountingSleepClock flashClock;
    std::vector<UINT8> image;
    std::vector<UINT8> lcdImage;
    bool withGui = true;

private:
    std::mutex m_shownMutex;
    std::vector<Shown> shown;
};
} // namespace upgrade_test
