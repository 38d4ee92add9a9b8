// The serial loader's test bench: an emulated board on a pseudo-terminal
// with fake modem lines and a clock that only counts, a scripted peer on a
// socket pair for the byte-level cases, image files in a temporary folder.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bpanel/UsbDeviceTree.h"
#include "hwpanel/SerialISP.h"
#include "hwpanel_emulator/BootLoaderEmulator.h"
#include "hwpanel_emulator/SerialTestHost.h"
#include "platform/Log.h"

namespace serial_test
{
// A temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "serialXXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        m_dir = templ;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& Path() const { return m_dir; }
    std::string Write(const std::string& name, const std::vector<UINT8>& bytes) const
    {
        const std::filesystem::path p = m_dir / name;
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

private:
    std::filesystem::path m_dir;
};

// Bytes that are neither erased flash nor a pattern a shifted copy repeats.
inline std::vector<UINT8> Image(size_t size, unsigned seed = 1)
{
    std::vector<UINT8> bytes(size);
    unsigned x = seed * 2654435761u + 12345u;
    for (UINT8& b : bytes)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<UINT8>(x >> 16);
        if (b == 0xFF)
            b = 0x5A;
    }
    return bytes;
}

inline UINT32 WordAt(const std::vector<UINT8>& bytes, size_t at)
{
    return static_cast<UINT32>(bytes[at]) | static_cast<UINT32>(bytes[at + 1]) << 8 |
           static_cast<UINT32>(bytes[at + 2]) << 16 | static_cast<UINT32>(bytes[at + 3]) << 24;
}

// The image as a board of that kind must hold it, worked out here: the eight
// vector words sum to zero through word 5, and the kind is the word at 0x40.
inline std::vector<UINT8> Patched(std::vector<UINT8> image, UINT32 kind)
{
    UINT32 sum = 0;
    for (size_t w = 0; w < 8; ++w)
        if (w != 5)
            sum += WordAt(image, 4 * w);
    const UINT32 word5 = 0u - sum;
    for (int i = 0; i < 4; ++i)
    {
        image[0x14 + i] = static_cast<UINT8>(word5 >> (8 * i));
        image[0x40 + i] = static_cast<UINT8>(kind >> (8 * i));
    }
    return image;
}

// The percentages a load reports.
inline std::mutex g_progressMutex;
inline std::vector<int> g_progress;
inline void RecordProgress(int percentage)
{
    std::lock_guard lock(g_progressMutex);
    g_progress.push_back(percentage);
}
inline std::vector<int> Progress()
{
    std::lock_guard lock(g_progressMutex);
    return g_progress;
}

// Installs the fakes into the loader for one test.
class InstalledHost
{
public:
    InstalledHost(RecordingSerialPorts& ports, CountingSleepClock& clock) { isp::SetSerialHost(&ports, &clock); }
    ~InstalledHost() { isp::SetSerialHost(nullptr, nullptr); }
};

// The board on the far side of the host's port: the emulator, its wiring to
// the fake modem lines, and pauses that let it answer what was sent before.
class BoardLine : public testing::Test
{
protected:
    void SetUp() override
    {
        ports.onModemLines = [this](const std::string&, bool rts, bool dtr) { board.ModemLinesChanged(rts, dtr); };
        clock.onSleep = [this] { board.Settle(); };
        fd = ports.Open(board.DevicePath());
        ASSERT_GE(fd, 0);
        {
            std::lock_guard lock(g_progressMutex);
            g_progress.clear();
        }
    }
    void TearDown() override
    {
        if (fd >= 0)
            ports.Close(fd);
    }

    // Into the boot loader and synchronised, as a load begins.
    void EnterBootLoader()
    {
        ASSERT_TRUE(isp::init_port(fd, 9600));
        isp::resetLPC214x(fd);
        ASSERT_EQ(isp::sync_com(fd), 0) << log.All();
        board.ClearRecords();
    }

    std::vector<UINT8> FlashRange(unsigned long from, unsigned long size) const
    {
        const std::vector<UINT8> flash = board.Flash();
        return std::vector<UINT8>(flash.begin() + static_cast<long>(from),
                                  flash.begin() + static_cast<long>(from + size));
    }

    BootLoaderEmulator board;
    RecordingSerialPorts ports;
    CountingSleepClock clock;
    InstalledHost installed{ports, clock};
    LogCapture log;
    TempFolder folder;
    int fd = -1;
};

// The other end of a socket pair: what the board says is written before the
// host reads, and what the host sent is read back afterwards. The host's
// waits run against the fake ports with a short real cap.
class ScriptedPeer
{
public:
    ScriptedPeer()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            throw std::runtime_error("no socket pair");
        host = pair[0];
        peer = pair[1];
        ::fcntl(host, F_SETFL, O_NONBLOCK);
        ::fcntl(peer, F_SETFL, O_NONBLOCK);
    }
    ~ScriptedPeer()
    {
        CloseHost();
        if (peer >= 0)
            ::close(peer);
    }
    void Say(const std::string& text) const
    {
        ASSERT_EQ(::write(peer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The peer hangs up: the host reads what is left, then end of file.
    void HangUp()
    {
        ::shutdown(peer, SHUT_WR);
    }
    std::string Heard() const
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(peer, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    void CloseHost()
    {
        if (host >= 0)
            ::close(host);
        host = -1;
    }

    int host = -1;
    int peer = -1;
};
// The USB tree as the serial routing reads it.
class FakeUsbTree : public IUsbDeviceTree
{
public:
    std::optional<std::vector<UsbTreeDevice>> Devices() override
    {
        std::lock_guard lock(m_mutex);
        if (!usable)
            return std::nullopt;
        return devices;
    }
    void Set(std::vector<UsbTreeDevice> d)
    {
        std::lock_guard lock(m_mutex);
        devices = std::move(d);
    }

    bool usable = true;

private:
    std::mutex m_mutex;
    std::vector<UsbTreeDevice> devices;
};

// Devices of the fake tree: the touch-screen controller on hub 2, the two
// adapters with their device numbers and hubs.
inline UsbTreeDevice TouchScreen(int parent = 2)
{
    return {1, 4, 0x07DD, 0x0001, parent};
}
inline UsbTreeDevice Adapter(UINT8 address, int parent)
{
    return {1, address, 0x0403, 0x6001, parent};
}
inline UsbTreeDevice Hub(UINT8 address)
{
    return {1, address, 0x1D6B, 0x0002, 1};
}

// A sysfs tree: the adapter's link under bus/usb-serial/devices, pointing
// into its USB device's interface, and the device's "devnum".
inline void AddAdapterLink(const std::filesystem::path& root, int n, int devnum, bool withDevnum = true)
{
    const std::string port = "1-" + std::to_string(n + 3);
    const std::filesystem::path device = root / "sys/devices/pci0000:00/0000:00:1d.0/usb1" / port;
    const std::string tty = "ttyUSB" + std::to_string(n);
    std::filesystem::create_directories(device / (port + ":1.0") / tty);
    if (withDevnum)
        std::ofstream(device / "devnum") << devnum << "\n";
    const std::filesystem::path links = root / "sys/bus/usb-serial/devices";
    std::filesystem::create_directories(links);
    std::filesystem::create_symlink("../../../devices/pci0000:00/0000:00:1d.0/usb1/" + port + "/" + port + ":1.0/" + tty,
                       links / tty);
}

} // namespace serial_test
