// The driver's way to a board: the USB device (bulk endpoints, through
// libusb-1.0 on a real board) and its input records (the kernel's hiddev
// node of the board's HID interface on a real board). The driver sees only
// these interfaces; the tests put an in-memory board emulator behind them.
//
// Results are byte counts, 0 for success, or a negative BoardChannelError.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

enum BoardChannelError : int
{
    kChannelIo = -1,
    kChannelInvalid = -2,
    kChannelAccess = -3,   // no permission
    kChannelNoDevice = -4, // unplugged
    kChannelNotFound = -5,
    kChannelBusy = -6,     // claimed elsewhere
    kChannelTimeout = -7,
    kChannelOverflow = -8,
    kChannelPipe = -9,     // endpoint halted
    kChannelOther = -99,
};
// A short text for an error code ("Timeout", "Access denied", ...).
const char* BoardChannelErrorText(int error);

// One USB device as the bus lists it.
struct UsbDeviceId
{
    UINT8 bus = 0;
    UINT8 address = 0;
    UINT16 vendor = 0;
    UINT16 product = 0;
    UINT16 version = 0; // the device release number
    bool operator==(const UsbDeviceId&) const = default;
};

// An open USB device: the control channel of a board.
class IBoardControl
{
public:
    // Closes the device.
    virtual ~IBoardControl() = default;
    virtual int ClaimInterface(int interface) = 0;
    virtual int ReleaseInterface(int interface) = 0;
    virtual int ResetDevice() = 0;
    // One bulk transfer on an endpoint number (direction implied); bytes
    // transferred or an error.
    virtual int BulkWrite(UINT8 endpoint, const void* data, int size, unsigned timeoutMs) = 0;
    virtual int BulkRead(UINT8 endpoint, void* data, int size, unsigned timeoutMs) = 0;
    // Clears a halt of both directions of the endpoint.
    virtual int ClearHalt(UINT8 endpoint) = 0;
};

// The input records of one board.
class IBoardInput
{
public:
    virtual ~IBoardInput() = default;

    enum class Wait
    {
        Readable,
        TimedOut,
        Interrupted, // Interrupt was called
        Failed,
    };
    // Waits until records can be read, the time-out passes or Interrupt is
    // called. An interrupt is kept until a wait sees it.
    virtual Wait WaitReadable(std::chrono::milliseconds timeout) = 0;
    // Reads up to size bytes of whole 8-byte records: bytes read, or an error.
    virtual int Read(UINT8* buffer, int size) = 0;
    // Wakes a wait from any thread (and the next one, if none is waiting).
    virtual void Interrupt() = 0;
    // Asks the device to send its current input reports once.
    virtual bool InitReports() = 0;
    // The descriptor the records are read from; −1 when there is none.
    virtual int Descriptor() const = 0;
};

// The USB bus: the devices present, the way to open one and its input, and
// a stamp that tells when devices came or went.
class IBoardBus
{
public:
    virtual ~IBoardBus() = default;
    // Every device present; empty when USB cannot be used.
    virtual std::vector<UsbDeviceId> Devices() = 0;
    // Opens the device with that bus and address; null with *error set when
    // it cannot be opened.
    virtual std::unique_ptr<IBoardControl> Open(const UsbDeviceId& device, int* error) = 0;
    // Opens the input records of the device; null with *error set when it
    // cannot. *where says where they are read from.
    virtual std::unique_ptr<IBoardInput> OpenInput(const UsbDeviceId& device, std::string* where, int* error) = 0;
    // The serial number string the device's descriptor names (empty when it
    // names none); false when it cannot be read.
    virtual bool SerialNumber(const UsbDeviceId& device, std::string* serial) = 0;
    // A value that changes whenever a device arrives or leaves; none when
    // the bus cannot be read.
    virtual std::optional<UINT64> DeviceListStamp() = 0;
};
