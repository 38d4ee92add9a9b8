// The real board channel: the USB device through libusb-1.0 and the input
// records through the kernel's hiddev node of the board's HID interface
// (the kernel parses the report descriptor and hands over one 8-byte
// usage/value record per input field).
#pragma once

#include <memory>
#include <string>

#include "bpanel/BoardChannel.h"

struct libusb_context;

// The USB bus of this machine.
class LibusbBoardBus : public IBoardBus
{
public:
    // Initialises a libusb context of its own; without one (no USB) the bus
    // lists no devices.
    LibusbBoardBus();
    ~LibusbBoardBus() override;
    LibusbBoardBus(const LibusbBoardBus&) = delete;
    LibusbBoardBus& operator=(const LibusbBoardBus&) = delete;

    std::vector<UsbDeviceId> Devices() override;
    std::unique_ptr<IBoardControl> Open(const UsbDeviceId& device, int* error) override;

private:
    libusb_context* m_context = nullptr;
};

// Where the hiddev node of a device is looked for: the sysfs and device
// trees (settings, so tests point them at a folder of their own).
struct HiddevPaths
{
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";
};

// The hiddev node of the HID interface of the USB device at that bus and
// address, found through sysfs: the device folder whose "busnum" and
// "devnum" match, an interface of it with a "usbmisc/hiddev*" entry, and
// that entry's DEVNAME under the device tree. Empty when there is none.
std::string FindHiddevNode(const HiddevPaths& paths, unsigned bus, unsigned address);

// The input records of a hiddev node. Null with *error set when it cannot be
// opened.
std::unique_ptr<IBoardInput> OpenHiddevInput(const std::string& node, int* error);
