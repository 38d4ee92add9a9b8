// The boards' serial ports: telling the two adapters apart through a sysfs
// tree in a temporary folder and a fake USB tree, the multiplexer, and loads
// and loopback tests on the right emulated board.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SerialTestSupport.h"
#include "hwpanel/BoardSerialPorts.h"

namespace
{
using namespace std::chrono_literals;
using namespace serial_test;
namespace fs = std::filesystem;

// Id that FakeBoards reports as the first keyboard unless a test changes it, so the expected
// multiplexer calls read as pairs like {kKeyboardId, 2}.
constexpr int kKeyboardId = 7;

// The board list as the serial routing sees it.
class FakeBoards : public SerialRoutingBoards
{
public:
    // Returns the keyboard id under the lock. A test that sets it to 0 makes SetMux log "SetMux:
    // keyboard not found" and return false.
    int FirstKeyboardId() override
    {
        std::lock_guard lock(m_mutex);
        return keyboardId;
    }
    // Each call is recorded before the failure check, so PortsSet also lists the attempts that
    // failed. While failSetPort is positive, each call decrements it and fails. With failSetPort =
    // 2, the first two calls return false and the third returns true.
    bool SetSerialPort(int id, UINT8 port) override
    {
        std::lock_guard lock(m_mutex);
        m_portsSet.emplace_back(id, port);
        if (failSetPort > 0)
        {
            --failSetPort;
            return false;
        }
        return true;
    }
    // Records the board id and test, then always reports success. SerialRoutingTest uses this to
    // check that non-serial tests reach the board list.
    bool BoardTest(int id, eBoardTest test) override
    {
        std::lock_guard lock(m_mutex);
        m_tests.emplace_back(id, test);
        return true;
    }
    // Counts re-enumerations. The load tests expect exactly one after each upgrade, whether the
    // load succeeds or fails.
    void ForceEnumerate() override
    {
        std::lock_guard lock(m_mutex);
        ++m_enumerations;
    }

    // Returns a copy taken under the lock, so a test thread can read it while routing calls may
    // still arrive from other threads.
    std::vector<std::pair<int, int>> PortsSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_portsSet;
    }
    std::vector<std::pair<int, int>> Tests() const
    {
        std::lock_guard lock(m_mutex);
        return m_tests;
    }
    int Enumerations() const
    {
        std::lock_guard lock(m_mutex);
        return m_enumerations;
    }

    // Both knobs are plain public fields, which tests set directly between calls.
    int keyboardId = kKeyboardId; // 0: no keyboard
    // Number of upcoming SetSerialPort calls that will fail. A value of 100 makes every attempt in
    // a test fail.
    int failSetPort = 0;

private:
    // Mutable so the const snapshot getters can lock it.
    mutable std::mutex m_mutex;
    // (board id, multiplexer port) pairs, in call order.
    std::vector<std::pair<int, int>> m_portsSet;
    std::vector<std::pair<int, int>> m_tests;
    int m_enumerations = 0;
};

// Each case builds a fresh sysfs tree and USB tree, runs one discovery, and checks the chosen LCD
// and keyboard indices, both flags, the debug log, and how ports 0–3 map to devices.
TEST(BoardSerialPortsDiscoveryTest, AdaptersAreToldApartByTheTouchScreenControllersHub)
{
    struct Case
    {
        const char* name;
        bool usbUsable;
        std::vector<UsbTreeDevice> tree;
        std::vector<int> links; // adapters with a link: ttyUSB0 has device 5, ttyUSB1 device 6
        int lcd;
        int keyboard;
        bool found;
        bool success;
        std::vector<std::string> lines; // after "Fixing Serial Ports..."
    };
    // In the first two cases the adapter whose parent is hub 2 is taken as the LCD board:
    // Adapter(5, 2) on ttyUSB0 gives lcd 0, and Adapter(6, 2) on ttyUSB1 gives lcd 1. Without a
    // controller, every linked adapter is logged as the keyboard and success stays false. A
    // controller that is found with no adapter on its hub still sets found, but not success.
    const Case cases[] = {
        {"LCD board on ttyUSB0", true, {TouchScreen(), Hub(2), Hub(3), Adapter(5, 2), Adapter(6, 3)}, {0, 1},
         0, 1, true, true, {"\tLCD Board => ttyUSB0\n", "\tKeyboard  => ttyUSB1\n"}},
        {"LCD board on ttyUSB1", true, {TouchScreen(), Hub(2), Hub(3), Adapter(5, 3), Adapter(6, 2)}, {0, 1},
         1, 0, true, true, {"\tKeyboard  => ttyUSB0\n", "\tLCD Board => ttyUSB1\n"}},
        {"no controller, two adapters", true, {Hub(2), Adapter(5, 2), Adapter(6, 3)}, {0, 1}, 0, 1, false, false,
         {"Can't find Touch Screen device on USB\n", "\tKeyboard  => ttyUSB0\n", "\tKeyboard  => ttyUSB1\n"}},
        {"no controller, ttyUSB1 alone", true, {Adapter(6, 3)}, {1}, 0, 1, false, false,
         {"Can't find Touch Screen device on USB\n", "\tKeyboard  => ttyUSB1\n"}},
        {"no controller, ttyUSB0 alone", true, {Adapter(5, 3)}, {0}, 1, 0, false, false,
         {"Can't find Touch Screen device on USB\n", "\tKeyboard  => ttyUSB0\n"}},
        {"no controller, no adapter", true, {}, {}, 1, 0, false, false, {"Can't find Touch Screen device on USB\n"}},
        {"no USB", false, {}, {0, 1}, 0, 1, false, false,
         {"USB not init'd\n", "Can't find Touch Screen device on USB\n", "\tKeyboard  => ttyUSB0\n",
          "\tKeyboard  => ttyUSB1\n"}},
        {"controller without a hub", true, {TouchScreen(-1), Adapter(5, 2), Adapter(6, 3)}, {0, 1}, 1, 0, false,
         false, {"Did not find parent of Touch-screen device\n"}},
        {"no adapter on its hub", true, {TouchScreen(), Adapter(5, 3), Adapter(6, 3)}, {0, 1}, 1, 0, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new temporary root per case keeps one case's adapter links out of the next case's
        // lookup.
        TempFolder root;
        for (int n : c.links)
            AddAdapterLink(root.Path(), n, 5 + n);
        FakeBoards boards;
        FakeUsbTree usb;
        usb.usable = c.usbUsable;
        usb.Set(c.tree);
        RecordingSerialPorts ports;
        CountingSleepClock clock;
        SerialPortSettings settings;
        // Points the sysfs lookups into the temporary folder instead of the host's real tree.
        settings.hostRoot = root.Path().string();
        BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
        // Created after construction, so the expected debug lines start at "Fixing Serial
        // Ports...".
        LogCapture log;

        serial.fixSerialPorts();

        EXPECT_EQ(serial.LcdSerialPortIdx(), c.lcd);
        EXPECT_EQ(serial.KeyboardSerialPortIdx(), c.keyboard);
        EXPECT_EQ(serial.TouchScreenControllerFound(), c.found);
        EXPECT_EQ(serial.FixSerialPortSuccess(), c.success);
        std::vector<std::string> lines = {"Fixing Serial Ports...\n"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(log.Texts(LogChannel::Debug), lines);
        // Port 0 always resolves to the LCD adapter's device, and ports 1–3 (behind the
        // multiplexer) to the keyboard adapter's device.
        EXPECT_EQ(serial.DeviceOfPort(0), settings.devices[c.lcd]);
        for (int port : {1, 2, 3})
            EXPECT_EQ(serial.DeviceOfPort(port), settings.devices[c.keyboard]);
    }
}

TEST(BoardSerialPortsDiscoveryTest, PortsToldApartStayAndAMissingDeviceNumberIsReported)
{
    TempFolder root;
    AddAdapterLink(root.Path(), 0, 5);
    // ttyUSB1's link is made without its device number, which makes its lookup fail below.
    AddAdapterLink(root.Path(), 1, 6, false);
    FakeBoards boards;
    FakeUsbTree usb;
    usb.Set({TouchScreen(), Adapter(5, 3), Adapter(6, 2)});
    RecordingSerialPorts ports;
    CountingSleepClock clock;
    SerialPortSettings settings;
    settings.hostRoot = root.Path().string();
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    LogCapture log;

    // ttyUSB1's device number cannot be read: nothing is decided.
    serial.fixSerialPorts();
    EXPECT_FALSE(serial.FixSerialPortSuccess());
    EXPECT_EQ(log.Texts(LogChannel::Debug).back(),
              "Can't open /sys/devices/pci0000:00/0000:00:1d.0/usb1/1-4/1-4:1.0/../devnum, error: No such file or "
              "directory\n");
    // The failed search paused twice for 300 ms on the counting clock.
    EXPECT_EQ(clock.CountOf(300ms), 2);

    // Writes device number 6 at the parent of ttyUSB1's interface directory. The tree lists
    // Adapter(6, 2), on the controller's hub, so ttyUSB1 becomes the LCD line (index 1).
    std::ofstream(root.Path() / "sys/devices/pci0000:00/0000:00:1d.0/usb1/1-4/devnum") << "6\n";
    serial.fixSerialPorts();
    EXPECT_TRUE(serial.FixSerialPortSuccess());
    EXPECT_EQ(serial.LcdSerialPortIdx(), 1);

    // Later searches change nothing, even when the tree says otherwise.
    usb.Set({TouchScreen(), Adapter(5, 2), Adapter(6, 3)});
    // After one successful search the indices stay fixed, even though the new tree would now put
    // the LCD board on ttyUSB0.
    serial.fixSerialPorts();
    EXPECT_EQ(serial.LcdSerialPortIdx(), 1);
    EXPECT_EQ(serial.KeyboardSerialPortIdx(), 0);

    // In the fake tree the controller has device number 4 and its parent hub is 2. An unknown
    // device number gives -1.
    EXPECT_EQ(serial.lookForTouchScreenDevice(), 4);
    EXPECT_EQ(serial.FindParentDeviceNumber(4), 2);
    EXPECT_EQ(serial.FindParentDeviceNumber(99), -1);
}

// Two emulated boards: the LCD board on one adapter, the keyboard's
// multiplexed line on the other; the LCD board's adapter shares the
// touch-screen controller's hub.
class SerialRoutingTest : public testing::Test
{
protected:
    // ttyUSB0 (device 5) sits on hub 2 with the controller, so it becomes the LCD line, and
    // ttyUSB1 (device 6, hub 3) carries the keyboard's multiplexed line.
    void SetUp() override
    {
        AddAdapterLink(root.Path(), 0, 5);
        AddAdapterLink(root.Path(), 1, 6);
        usb.Set({TouchScreen(), Hub(2), Hub(3), Adapter(5, 2), Adapter(6, 3)});
        // The settings name the emulators' own device paths, so opening an adapter reaches the
        // matching emulator.
        settings.devices[0] = lcdLine.DevicePath();
        settings.devices[1] = keyboardLine.DevicePath();
        settings.hostRoot = root.Path().string();
        // RTS/DTR changes go to the LCD emulator when the device path matches it, and to the
        // keyboard emulator for any other device.
        ports.onModemLines = [this](const std::string& device, bool rts, bool dtr) {
            (device == lcdLine.DevicePath() ? lcdLine : keyboardLine).ModemLinesChanged(rts, dtr);
        };
        // Every sleep of the counting clock lets both emulators settle, so the code's timed waits
        // move forward without real time passing.
        clock.onSleep = [this] {
            lcdLine.Settle();
            keyboardLine.Settle();
        };
        // A 1500-byte image is written to a file that each load reads by path.
        image = Image(1500);
        file = folder.Write("tarqa.bin", image);
        // The shared progress record is cleared under its mutex, because RecordProgress may run on
        // a loading thread.
        std::lock_guard lock(g_progressMutex);
        g_progress.clear();
    }

    // Returns the first size bytes of the emulator's flash. The caller must keep size within the
    // flash length.
    std::vector<UINT8> Head(const BootLoaderEmulator& line, size_t size) const
    {
        const std::vector<UINT8> flash = line.Flash();
        return std::vector<UINT8>(flash.begin(), flash.begin() + static_cast<long>(size));
    }

    bool Logged(const std::string& text) const { return log.All().find(text) != std::string::npos; }

    TempFolder root;
    TempFolder folder;
    BootLoaderEmulator lcdLine;
    BootLoaderEmulator keyboardLine;
    FakeBoards boards;
    FakeUsbTree usb;
    RecordingSerialPorts ports;
    CountingSleepClock clock;
    SerialPortSettings settings;
    LogCapture log;
    std::vector<UINT8> image;
    std::string file;
};

TEST_F(SerialRoutingTest, EachBoardIsLoadedOnItsOwnPortBehindTheMultiplexer)
{
    struct Case
    {
        int type;
        int muxPort;
        bool onLcdLine;
        std::vector<std::pair<int, int>> portsSet;
        const char* adapter;
    };
    const Case cases[] = {
        {BOARD_TYPE_LCD, 0, true, {}, "LCD serial-port"},
        {BOARD_TYPE_SM_CUSTOM, 1, false, {{kKeyboardId, 1}}, "Keyboard serial-port"},
        {BOARD_TYPE_SM_TRANSITION, 2, false, {{kKeyboardId, 2}}, "Keyboard serial-port"},
        {BOARD_TYPE_SM_KEYBOARD, 3, false, {{kKeyboardId, 3}}, "Keyboard serial-port"},
        {BOARD_TYPE_LG_KEYBOARD, 3, false, {{kKeyboardId, 3}}, "Keyboard serial-port"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A fresh FakeBoards per case makes PortsSet and Enumerations start empty, so each case's
        // expectations stand alone.
        FakeBoards caseBoards;
        BoardSerialPorts serial(caseBoards, usb, settings, &ports, &clock);
        // Both flashes are erased to 0xFF, so the check on the other line proves that it was not
        // written.
        lcdLine.SetFlash(0, std::vector<UINT8>(BootLoaderEmulator::kFlashBytes, 0xFF));
        keyboardLine.SetFlash(0, std::vector<UINT8>(BootLoaderEmulator::kFlashBytes, 0xFF));
        ports.ClearRecords();
        clock.Clear();
        log.Clear();

        EXPECT_TRUE(serial.DeviceUpgradeFirmware(c.muxPort, c.type, file.c_str(), RecordProgress)) << log.All();

        const BootLoaderEmulator& loaded = c.onLcdLine ? lcdLine : keyboardLine;
        const BootLoaderEmulator& other = c.onLcdLine ? keyboardLine : lcdLine;
        // The loaded line must hold the image as Patched with the board type.
        EXPECT_EQ(Head(loaded, image.size()), Patched(image, static_cast<UINT32>(c.type)));
        EXPECT_EQ(Head(other, 16), std::vector<UINT8>(16, 0xFF));
        EXPECT_EQ(caseBoards.PortsSet(), c.portsSet);
        EXPECT_EQ(ports.Opened(), std::vector<std::string>{loaded.DevicePath()});
        EXPECT_EQ(ports.CloseCount(), 1);
        char header[200];
        std::snprintf(header, sizeof header, "Upgrade Firmware:\n\tType: %d (%s)  Mux: #%d  %s: %s\n", c.type,
                      BoardTypeName(c.type), c.muxPort, c.adapter, loaded.DevicePath().c_str());
        EXPECT_TRUE(Logged(header)) << log.All();
        // The boards are enumerated again once the board has restarted.
        EXPECT_EQ(caseBoards.Enumerations(), 1);
        // One 5 s pause per load, taken after the board restarts.
        EXPECT_EQ(clock.CountOf(5s), 1);
    }
    // The last progress value recorded across all cases is 100.
    EXPECT_EQ(Progress().back(), 100);
}

TEST_F(SerialRoutingTest, TypeThatDoesNotMatchItsPortTouchesNoPort)
{
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    // Each type is paired with a multiplexer port it does not belong on: port 0 is for the LCD
    // board, 1 for the custom boards, 2 for the transition boards, and 3 for the keyboards.
    const std::pair<int, int> cases[] = {
        {BOARD_TYPE_SM_KEYBOARD, 1}, {BOARD_TYPE_LCD, 3}, {BOARD_TYPE_SM_CUSTOM, 2},
        {BOARD_TYPE_LG_CUSTOM, 1},   {BOARD_TYPE_LG_TRANSITION, 2},
    };
    for (const auto& [type, port] : cases)
    {
        log.Clear();
        EXPECT_FALSE(serial.DeviceUpgradeFirmware(port, type, file.c_str(), nullptr));
        char message[120];
        std::snprintf(message, sizeof message, "Error:  Trying to put '%s' code into board on port #%d\n",
                      BoardTypeName(type), port);
        EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{message});
    }
    // A rejected pair never opens a port, sets the multiplexer, or re-enumerates.
    EXPECT_EQ(ports.OpenCount(), 0);
    EXPECT_TRUE(boards.PortsSet().empty());
    EXPECT_EQ(boards.Enumerations(), 0);
}

TEST_F(SerialRoutingTest, LcdBoardIsNotLoadedWithoutTheTouchScreenController)
{
    // Two trees: one without the controller, and one whose controller has no parent hub (-1). Both
    // block the LCD load.
    for (const std::vector<UsbTreeDevice>& tree :
         {std::vector<UsbTreeDevice>{Adapter(5, 2), Adapter(6, 3)},
          std::vector<UsbTreeDevice>{TouchScreen(-1), Adapter(5, 2), Adapter(6, 3)}})
    {
        usb.Set(tree);
        // A new BoardSerialPorts per tree, so discovery runs again against that tree.
        BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
        log.Clear();
        EXPECT_FALSE(serial.DeviceUpgradeFirmware(0, BOARD_TYPE_LCD, file.c_str(), nullptr));
        EXPECT_TRUE(Logged("Error:  Can't program LCD board because the 'Tsharc' Touch-Screen Controller device "
                           "(or its parent hub) was not found"));
    }
    EXPECT_EQ(ports.OpenCount(), 0);
}

TEST_F(SerialRoutingTest, MultiplexerIsTriedFiveTimesExceptForTheKeyboard)
{
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    // Every SetSerialPort call fails, so all five attempts are used up, each followed by a 3 s
    // pause, and no port is opened.
    boards.failSetPort = 100;
    EXPECT_FALSE(serial.DeviceUpgradeFirmware(1, BOARD_TYPE_SM_CUSTOM, file.c_str(), nullptr));
    const std::vector<std::string> debug = log.Texts(LogChannel::Debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(),
                         "Failed to set mux to 1 (keyboard not present or not programmed...?)\n"),
              5);
    EXPECT_EQ(debug.back(), "SetMux: Giving up\n");
    EXPECT_EQ(clock.CountOf(3s), 5);
    EXPECT_EQ(ports.OpenCount(), 0);

    // Two failures, then the setting holds.
    boards.failSetPort = 2;
    clock.Clear();
    EXPECT_TRUE(serial.DeviceUpgradeFirmware(2, BOARD_TYPE_SM_TRANSITION, file.c_str(), nullptr)) << log.All();
    EXPECT_EQ(clock.CountOf(3s), 2);

    // The keyboard is loaded on its own line whatever the setting says.
    boards.failSetPort = 100;
    clock.Clear();
    // Even with every set attempt failing, the keyboard load takes no 3 s pause and succeeds.
    EXPECT_TRUE(serial.DeviceUpgradeFirmware(3, BOARD_TYPE_SM_KEYBOARD, file.c_str(), nullptr)) << log.All();
    EXPECT_EQ(clock.CountOf(3s), 0);

    // No keyboard at all: nothing to set.
    boards.keyboardId = 0;
    log.Clear();
    EXPECT_FALSE(serial.SetMux(1));
    EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{"SetMux: keyboard not found\n"});
}

TEST_F(SerialRoutingTest, FailedLoadRunsOnceMore)
{
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    // The first load's unlock gets answer code 15. The retried load succeeds, and the emulator's
    // reset count reaches 4 for the whole call.
    lcdLine.AnswerCode('U', 15); // the first load fails to unlock
    EXPECT_TRUE(serial.DeviceUpgradeFirmware(0, BOARD_TYPE_LCD, file.c_str(), nullptr)) << log.All();
    EXPECT_EQ(lcdLine.Resets(), 4);
    EXPECT_EQ(Head(lcdLine, image.size()), Patched(image, BOARD_TYPE_LCD));
    EXPECT_EQ(ports.OpenCount(), 1);

    // With a count of 2, both the load and its one retry fail. The reset count goes from 4 to 8,
    // again four resets per call.
    lcdLine.AnswerCode('U', 15, 2);
    EXPECT_FALSE(serial.DeviceUpgradeFirmware(0, BOARD_TYPE_LCD, file.c_str(), nullptr));
    EXPECT_EQ(lcdLine.Resets(), 8);
    // Enumerated again and the pause taken after a failed load too.
    EXPECT_EQ(boards.Enumerations(), 2);
    EXPECT_EQ(clock.CountOf(5s), 2);

    // When the port cannot be opened, the failure is logged and no re-enumeration follows (the
    // count stays 2).
    ports.Refuse(lcdLine.DevicePath());
    log.Clear();
    EXPECT_FALSE(serial.DeviceUpgradeFirmware(0, BOARD_TYPE_LCD, file.c_str(), nullptr));
    EXPECT_TRUE(Logged("Can't open " + lcdLine.DevicePath() + "\n"));
    EXPECT_EQ(boards.Enumerations(), 2);
}

TEST_F(SerialRoutingTest, SerialTestRunsOnThePortsBoardAndOtherTestsGoToTheBoard)
{
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    // The serial test on port 0 writes its command to the LCD line's monitor without touching the
    // multiplexer.
    EXPECT_TRUE(serial.boardTest(0, 0, RS232_TEST)) << log.All();
    EXPECT_EQ(lcdLine.MonitorInput(), "\rcompl 12345678\r");
    EXPECT_TRUE(boards.PortsSet().empty());

    // On port 2 the multiplexer is set on the keyboard first, and the same command goes to the
    // keyboard line.
    EXPECT_TRUE(serial.boardTest(2, 0, RS232_TEST)) << log.All();
    EXPECT_EQ(keyboardLine.MonitorInput(), "\rcompl 12345678\r");
    EXPECT_EQ(boards.PortsSet(), (std::vector<std::pair<int, int>>{{kKeyboardId, 2}}));

    // With this monitor answer the serial test reports failure.
    keyboardLine.SetMonitorAnswer("12345678");
    EXPECT_FALSE(serial.boardTest(1, 0, RS232_TEST));

    // One failed multiplexer setting fails the board test at once, with no retries like the
    // load's.
    boards.failSetPort = 1;
    log.Clear();
    EXPECT_FALSE(serial.boardTest(3, 0, RS232_TEST));
    EXPECT_TRUE(Logged("ERROR: Can't set mux to 3 in MasterPanel::boardTest()\n"));

    const int opened = ports.OpenCount();
    // A non-serial test goes to FakeBoards::BoardTest with the given board id and opens no port.
    EXPECT_TRUE(serial.boardTest(3, 11, FPGA_TEST));
    EXPECT_EQ(boards.Tests(), (std::vector<std::pair<int, int>>{{11, FPGA_TEST}}));
    EXPECT_EQ(ports.OpenCount(), opened);
}

TEST_F(SerialRoutingTest, ConcurrentLoadAndTestTakeTurns)
{
    BoardSerialPorts serial(boards, usb, settings, &ports, &clock);
    std::atomic<bool> loaded{false};
    std::atomic<int> tested{0};
    // One load, three serial tests on the same LCD line, and a reader run together. All must
    // succeed, and the flash must end up intact.
    std::thread load([&] { loaded = serial.DeviceUpgradeFirmware(0, BOARD_TYPE_LCD, file.c_str(), RecordProgress); });
    std::thread test([&] {
        for (int i = 0; i < 3; ++i)
            tested += serial.boardTest(0, 0, RS232_TEST) ? 1 : 0;
    });
    std::thread reader([&] {
        for (int i = 0; i < 50; ++i)
            serial.LcdSerialPortIdx();
    });
    load.join();
    test.join();
    reader.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(tested, 3);
    EXPECT_EQ(Head(lcdLine, image.size()), Patched(image, BOARD_TYPE_LCD));
}
} // namespace
