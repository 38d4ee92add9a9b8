/*
 * Works out which of two USB serial adapters (ttyUSB0 or ttyUSB1) reaches the LCD board and which
 * reaches the keyboard, then programs a board's firmware or runs the serial loopback test through
 * the chosen device. The keyboard's adapter also carries the custom and transition boards through
 * its multiplexer. The adapter whose USB parent is the touch-screen controller's parent hub is
 * taken to be the LCD's. The mapping lives in lcdSerialPortIdx, keyboardSerialPortIdx,
 * bFixSerialPortSuccess and touchScreenControllerFound, all guarded by m_operation. The public
 * entry points take that lock and call the *Locked variants, which must only run with it held. A
 * load or test refreshes the mapping, sets the multiplexer, picks the device, opens it, installs a
 * LoaderHost for the isp functions, and then closes the descriptor.
 */
#include "hwpanel/BoardSerialPorts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hwpanel/SerialISP.h"
#include "platform/Log.h"
#include "platform/SleepClock.h"

namespace
{
using namespace std::chrono_literals;

// Only used while matching adapters against the touch screen's hub; the fallback path without a
// touch screen does not pause.
constexpr auto kAdapterPause = 300ms;   // before each adapter is looked at
constexpr auto kMuxRetryPause = 3s;     // after a multiplexer setting failed
constexpr auto kAfterLoadPause = 5s;    // the board restarts into its new code
// Each failed SetMux is followed by kMuxRetryPause, the last failure included, so giving up on a
// custom or transition board takes about 5 × 3 s = 15 s.
constexpr int kMuxAttempts = 5;

// Port 0 is the LCD adapter's own line. Ports 1 to 3 are reached through the keyboard's adapter
// and its multiplexer.
constexpr int kMuxLcd = 0;
constexpr int kMuxCustom = 1;
constexpr int kMuxTransition = 2;
constexpr int kMuxKeyboard = 3;

// Any number outside 1..3, 0 included, selects the LCD adapter in DeviceOfPortLocked.
bool BehindMultiplexer(int muxPort)
{
    return muxPort >= kMuxCustom && muxPort <= kMuxKeyboard;
}

bool IsKeyboard(int boardType)
{
    return boardType == BOARD_TYPE_SM_KEYBOARD || boardType == BOARD_TYPE_LG_KEYBOARD;
}

// Which multiplexer port each board kind's serial line is on.
bool TypeMatchesPort(int boardType, int muxPort)
{
    // Both keyboard sizes belong on port 3. The large custom and large transition kinds reach the
    // default case, so they are never accepted for a load.
    if (IsKeyboard(boardType))
        return muxPort == kMuxKeyboard;
    switch (boardType)
    {
    case BOARD_TYPE_LCD:
        return muxPort == kMuxLcd;
    case BOARD_TYPE_SM_CUSTOM:
        return muxPort == kMuxCustom;
    case BOARD_TYPE_SM_TRANSITION:
        return muxPort == kMuxTransition;
    default:
        return false;
    }
}

// The result is a path relative to the settings' hostRoot, which every caller puts in front of it.
std::string AdapterLink(int n)
{
    return "/sys/bus/usb-serial/devices/ttyUSB" + std::to_string(n);
}
} // namespace

// A null ports or clock means SystemSerialPorts() or SystemSleepClock() is used instead.
BoardSerialPorts::BoardSerialPorts(SerialRoutingBoards& boards, IUsbDeviceTree& usb, SerialPortSettings settings,
                                   SerialPortHost* ports, SleepClock* clock)
    : m_boards(boards), m_usb(usb), m_settings(std::move(settings)), m_ports(ports ? *ports : SystemSerialPorts()),
      m_clock(clock ? *clock : SystemSleepClock())
{
}

// The serial loader works through this object's ports and clock while it
// runs, and through the machine's afterwards.
class BoardSerialPorts::LoaderHost
{
public:
    // The isp functions' host is file-wide state, so the scope of this object bounds the load or
    // test. Copying is deleted so that only one destructor restores the machine's host.
    explicit LoaderHost(BoardSerialPorts& owner) { isp::SetSerialHost(&owner.m_ports, &owner.m_clock); }
    ~LoaderHost() { isp::SetSerialHost(nullptr, nullptr); }
    LoaderHost(const LoaderHost&) = delete;
    LoaderHost& operator=(const LoaderHost&) = delete;
};

// Returns false when no keyboard is on the board list, because FirstKeyboardId gives 0 in that
// case. Otherwise returns the keyboard's answer to the port change.
bool BoardSerialPorts::SetMux(int port)
{
    const int keyboard = m_boards.FirstKeyboardId();
    if (keyboard <= 0)
    {
        DebugPrintf("SetMux: keyboard not found\n");
        return false;
    }
    return m_boards.SetSerialPort(keyboard, static_cast<UINT8>(port));
}

// Returns the USB address of the first device matching the configured vendor and product. Returns
// −1 when the device tree is unavailable or nothing matches.
int BoardSerialPorts::lookForTouchScreenDevice()
{
    const std::optional<std::vector<UsbTreeDevice>> devices = m_usb.Devices();
    if (!devices)
    {
        DebugPrintf("USB not init'd\n");
        return -1;
    }
    for (const UsbTreeDevice& d : *devices)
        if (d.vendor == m_settings.touchScreenVendor && d.product == m_settings.touchScreenProduct)
            return d.address;
    return -1;
}

// Looks up the parent address of the device at that address; −1 when the tree is unavailable or
// the address is absent. The same lookup serves the touch screen and the adapters.
int BoardSerialPorts::FindParentDeviceNumber(int device)
{
    const std::optional<std::vector<UsbTreeDevice>> devices = m_usb.Devices();
    if (!devices)
    {
        DebugPrintf("USB not init'd\n");
        return -1;
    }
    for (const UsbTreeDevice& d : *devices)
        if (d.address == device)
            return d.parentAddress;
    return -1;
}

int BoardSerialPorts::AdapterDeviceNumber(int n) const
{
    // The link names the adapter's serial interface: ".../usbB/B-P/B-P:1.0/ttyUSBn".
    // Its folder's parent is the USB device, whose "devnum" is its number.
    const std::string link = m_settings.hostRoot + AdapterLink(n);
    // readlink writes no NUL terminator and returns the byte count, so the buffer is trimmed to
    // length below. One byte is held back so a full-size target is never ambiguous.
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    if (length <= 0)
        return -1;
    target.resize(static_cast<size_t>(length));
    // Example: target "../../devices/pci0/usb1/1-2/1-2:1.0/ttyUSB0" gives folder
    // "../../devices/pci0/usb1/1-2/1-2:1.0". Cutting at "devices/" drops the relative prefix, so
    // hostPath becomes "/sys/devices/pci0/usb1/1-2/1-2:1.0/../devnum", which is 1-2's devnum.
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return -1;
    const std::string folder = target.substr(0, slash);
    const size_t devices = folder.find("devices/");
    if (devices == std::string::npos)
        return -1;
    const std::string hostPath = "/sys/" + folder.substr(devices) + "/../devnum";
    // The "e" mode flag is the glibc extension that opens the file close-on-exec.
    std::FILE* file = std::fopen((m_settings.hostRoot + hostPath).c_str(), "re");
    if (!file)
    {
        DebugPrintf("Can't open %s, error: %s\n", hostPath.c_str(), std::strerror(errno));
        return -1;
    }
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    char* end = nullptr;
    const long number = read ? std::strtol(line, &end, 10) : -1;
    // The value is rejected when no digits were parsed or it lies outside 1..255, so −1 always
    // means there is no usable number.
    return read && end != line && number > 0 && number < 256 ? static_cast<int>(number) : -1;
}

void BoardSerialPorts::fixSerialPorts()
{
    std::lock_guard<std::mutex> lock(m_operation);
    FixSerialPortsLocked();
}

// Caller holds m_operation. Without a touch screen, each existing ttyUSBn link makes n the
// keyboard and 1 − n the LCD. Because 0 is tried before 1, two links leave the keyboard on
// ttyUSB1, and no links leave the indices unchanged. Success is not recorded on this path, so the
// next call probes again.
void BoardSerialPorts::FixSerialPortsLocked()
{
    DebugPrintf("Fixing Serial Ports...\n");
    const int touchScreen = lookForTouchScreenDevice();
    if (touchScreen < 0)
    {
        DebugPrintf("Can't find Touch Screen device on USB\n");
        for (int n = 0; n < 2; ++n)
        {
            struct stat info;
            const std::string link = m_settings.hostRoot + AdapterLink(n);
            if (::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            {
                DebugPrintf("\tKeyboard  => ttyUSB%d\n", n);
                keyboardSerialPortIdx = n;
                lcdSerialPortIdx = 1 - n;
            }
        }
        touchScreenControllerFound = false;
        return;
    }
    // Once a match has succeeded, later calls skip the probe for as long as the touch screen is
    // still seen.
    if (bFixSerialPortSuccess)
        return;
    const int hub = FindParentDeviceNumber(touchScreen);
    if (hub < 0)
    {
        DebugPrintf("Did not find parent of Touch-screen device\n");
        touchScreenControllerFound = false;
        return;
    }
    touchScreenControllerFound = true;
    // When neither adapter's parent is the hub, the indices keep their earlier values and success
    // stays false, even though the controller counts as found.
    for (int n = 0; n < 2; ++n)
    {
        m_clock.Sleep(kAdapterPause);
        const int adapter = AdapterDeviceNumber(n);
        if (adapter < 0 || FindParentDeviceNumber(adapter) != hub)
            continue;
        if (n == 0)
        {
            DebugPrintf("\tLCD Board => ttyUSB0\n");
            DebugPrintf("\tKeyboard  => ttyUSB1\n");
        }
        else
        {
            DebugPrintf("\tKeyboard  => ttyUSB0\n");
            DebugPrintf("\tLCD Board => ttyUSB1\n");
        }
        lcdSerialPortIdx = n;
        keyboardSerialPortIdx = 1 - n;
        bFixSerialPortSuccess = true;
        return;
    }
}

std::string BoardSerialPorts::DeviceOfPort(int muxPort) const
{
    std::lock_guard<std::mutex> lock(m_operation);
    return DeviceOfPortLocked(muxPort);
}

// Any index other than 0 selects devices[1]. Example: lcdSerialPortIdx 1 and muxPort 0 give
// devices[1].
std::string BoardSerialPorts::DeviceOfPortLocked(int muxPort) const
{
    const int index = BehindMultiplexer(muxPort) ? keyboardSerialPortIdx : lcdSerialPortIdx;
    return m_settings.devices[index != 0 ? 1 : 0];
}

bool BoardSerialPorts::DeviceUpgradeFirmware(int muxPort, int boardType, const char* file, void (*progress)(int))
{
    // The pairing is checked before the lock is taken, so a mismatched request neither waits on a
    // running operation nor re-probes the ports.
    if (!TypeMatchesPort(boardType, muxPort))
    {
        DebugPrintf("Error:  Trying to put '%s' code into board on port #%d\n", BoardTypeName(boardType), muxPort);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_operation);
    FixSerialPortsLocked();
    // On the fallback mapping the LCD adapter is only a guess, so an LCD load is refused there.
    if (boardType == BOARD_TYPE_LCD && !touchScreenControllerFound)
    {
        DebugPrintf("Error:  Can't program LCD board because the 'Tsharc' Touch-Screen Controller device (or its "
                    "parent hub) was not found, therefore it's impossible to tell which serial-port to use.  To "
                    "continue would risk putting LCD code onto one of the other boards.\n");
        return false;
    }
    if (muxPort != kMuxLcd)
    {
        if (IsKeyboard(boardType))
        {
            // The keyboard answers on its own line even when the setting fails.
            SetMux(muxPort);
        }
        else
        {
            bool set = false;
            for (int attempt = 0; attempt < kMuxAttempts && !set; ++attempt)
            {
                set = SetMux(muxPort);
                if (!set)
                {
                    DebugPrintf("Failed to set mux to %d (keyboard not present or not programmed...?)\n", muxPort);
                    m_clock.Sleep(kMuxRetryPause);
                }
            }
            if (!set)
            {
                DebugPrintf("SetMux: Giving up\n");
                return false;
            }
        }
    }

    // The device is looked up after the multiplexer step; the mapping cannot change meanwhile
    // because the lock is held.
    const std::string device = DeviceOfPortLocked(muxPort);
    DebugPrintf(BehindMultiplexer(muxPort) ? "Upgrade Firmware:\n\tType: %d (%s)  Mux: #%d  Keyboard serial-port: %s\n"
                                           : "Upgrade Firmware:\n\tType: %d (%s)  Mux: #%d  LCD serial-port: %s\n",
                boardType, BoardTypeName(boardType), muxPort, device.c_str());
    const int fd = m_ports.Open(device);
    if (fd < 0)
    {
        DebugPrintf("Can't open %s\n", device.c_str());
        return false;
    }
    int result;
    {
        LoaderHost host(*this);
        result = isp::UpgradeFirmware(fd, boardType, file, progress);
        // A failed load is tried once more on the same open descriptor; the second result is
        // final.
        if (result != 1)
            result = isp::UpgradeFirmware(fd, boardType, file, progress);
    }
    m_ports.Close(fd);

    // m_operation stays held through the re-enumeration and the 5 s pause, so the accessors and
    // other operations wait for the board to restart.
    m_boards.ForceEnumerate();
    m_clock.Sleep(kAfterLoadPause);
    return result == 1;
}

bool BoardSerialPorts::boardTest(int muxPort, int id, int test)
{
    // Tests other than RS232 go to the board list without taking m_operation or touching the
    // serial ports.
    if (test != RS232_TEST)
        return m_boards.BoardTest(id, static_cast<eBoardTest>(test));
    std::lock_guard<std::mutex> lock(m_operation);
    FixSerialPortsLocked();
    // Unlike a load, the multiplexer gets one attempt here, and even a keyboard's failure aborts
    // the test.
    if (muxPort >= 1 && !SetMux(muxPort))
    {
        DebugPrintf("ERROR: Can't set mux to %d in MasterPanel::boardTest()\n", muxPort);
        return false;
    }
    const std::string device = DeviceOfPortLocked(muxPort);
    const int fd = m_ports.Open(device);
    if (fd < 0)
    {
        DebugPrintf("Can't open %s\n", device.c_str());
        return false;
    }
    int result;
    {
        LoaderHost host(*this);
        result = isp::TestSerialComms(fd);
    }
    m_ports.Close(fd);
    return result == 1;
}

// These accessors take the lock so they never see a mapping halfway through an update.
int BoardSerialPorts::LcdSerialPortIdx() const
{
    std::lock_guard<std::mutex> lock(m_operation);
    return lcdSerialPortIdx;
}

int BoardSerialPorts::KeyboardSerialPortIdx() const
{
    std::lock_guard<std::mutex> lock(m_operation);
    return keyboardSerialPortIdx;
}

bool BoardSerialPorts::FixSerialPortSuccess() const
{
    std::lock_guard<std::mutex> lock(m_operation);
    return bFixSerialPortSuccess;
}

bool BoardSerialPorts::TouchScreenControllerFound() const
{
    std::lock_guard<std::mutex> lock(m_operation);
    return touchScreenControllerFound;
}
