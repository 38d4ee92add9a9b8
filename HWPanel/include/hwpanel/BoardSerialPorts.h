// The boards' serial ports: which of the two USB serial adapters reaches
// which board, the keyboard's serial multiplexer, and the serial firmware
// loader and loopback test run on the right port. The panel manager joins
// one to the board list it creates (HWPanel::GetSerialPorts), so these are
// the list's operations.
//
// One adapter reaches the LCD board directly; the other reaches the
// keyboard, whose multiplexer connects that line to the keyboard itself (port
// 3), the small custom board (1) or the small transition board (2); port 0
// means the LCD board. The LCD board's adapter hangs off the same USB hub as
// the touch-screen controller, which is how the two are told apart.
//
// The host is reached through seams: the adapters' devices and the root of
// the "/sys" tree are settings, the USB tree comes from IUsbDeviceTree, the
// ports from SerialPortHost, the pauses from SleepClock. One operation runs
// at a time (the serial loader's state is file-wide): its lock's place is in
// the process's lock order, frameobj/LockOrder.h.
#pragma once

#include <mutex>
#include <string>

#include "bpanel/UsbDeviceTree.h"
#include "bpanel/UsbRecords.h"
#include "platform/SerialPort.h"
#include "platform/SleepClock.h"

// What the serial routing needs of the board list.
class SerialRoutingBoards
{
public:
    virtual ~SerialRoutingBoards() = default;
    // The id of the first keyboard (type 1 or 2) in the list, found under
    // the list's mutex; 0 when there is none.
    virtual int FirstKeyboardId() = 0;
    // PANEL_SET_SERIAL_PORT with the port to the board with that id.
    virtual bool SetSerialPort(int id, UINT8 port) = 0;
    // A test the board with that id runs itself (I2C_TEST, FPGA_TEST, ...).
    virtual bool BoardTest(int id, eBoardTest test) = 0;
    // The next monitor pass enumerates the boards again.
    virtual void ForceEnumerate() = 0;
};

struct SerialPortSettings
{
    // The two adapters, by index.
    std::string devices[2] = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    // Prefixed to the host's "/sys" paths; empty for the machine's own.
    std::string hostRoot;
    // The touch-screen controller.
    UINT16 touchScreenVendor = 0x07DD;
    UINT16 touchScreenProduct = 0x0001;
};

class BoardSerialPorts
{
public:
    // Null ports or clock: the machine's.
    BoardSerialPorts(SerialRoutingBoards& boards, IUsbDeviceTree& usb, SerialPortSettings settings = {},
                     SerialPortHost* ports = nullptr, SleepClock* clock = nullptr);

    // Connects the keyboard's serial line to that multiplexer port.
    bool SetMux(int port);
    // Tells the adapters apart; updates the two indexes.
    void fixSerialPorts();
    // The touch-screen controller's device number, or −1.
    int lookForTouchScreenDevice();
    // The device number of the hub a device hangs off, or −1.
    int FindParentDeviceNumber(int device);
    // Loads the image file into the board of that type behind that port
    // (retried once), then has the boards enumerated again.
    bool DeviceUpgradeFirmware(int muxPort, int boardType, const char* file, void (*progress)(int));
    // RS232_TEST: the serial loopback test of the board behind that port;
    // any other test goes to the board with that id.
    bool boardTest(int muxPort, int id, int test);

    int LcdSerialPortIdx() const;
    int KeyboardSerialPortIdx() const;
    bool FixSerialPortSuccess() const;
    bool TouchScreenControllerFound() const;
    // The serial device of a multiplexer port.
    std::string DeviceOfPort(int muxPort) const;

private:
    void FixSerialPortsLocked();
    std::string DeviceOfPortLocked(int muxPort) const;
    // The adapter's device number, read through sysfs; −1 when unknown.
    int AdapterDeviceNumber(int n) const;
    class LoaderHost;

    SerialRoutingBoards& m_boards;
    IUsbDeviceTree& m_usb;
    const SerialPortSettings m_settings;
    SerialPortHost& m_ports;
    SleepClock& m_clock;

    mutable std::mutex m_operation; // a whole operation, and the state below
    int lcdSerialPortIdx = 1;
    int keyboardSerialPortIdx = 0;
    bool bFixSerialPortSuccess = false;
    bool touchScreenControllerFound = false;
};
