// The real board channel: the USB device through libusb-1.0 and the input
// records through the kernel's hiddev node of the board's HID interface
// (the kernel parses the report descriptor and hands over one 8-byte
// usage/value record per input field).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "bpanel/BoardChannel.h"

struct libusb_context;

// Where the hiddev node of a device is looked for: the sysfs and device
// trees (settings, so tests point them at a folder of their own).
struct HiddevPaths
{
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";
};

// The USB bus of this machine.
class LibusbBoardBus : public IBoardBus
{
public:
    // Initialises a libusb context of its own; without one (no USB) the bus
    // lists no devices and has no stamp. Where libusb can report devices
    // arriving and leaving, the stamp counts those notices; elsewhere it is
    // a digest of the device list.
    explicit LibusbBoardBus(HiddevPaths paths = {});
    ~LibusbBoardBus() override;
    LibusbBoardBus(const LibusbBoardBus&) = delete;
    LibusbBoardBus& operator=(const LibusbBoardBus&) = delete;

    std::vector<UsbDeviceId> Devices() override;
    std::unique_ptr<IBoardControl> Open(const UsbDeviceId& device, int* error) override;
    // The device's hiddev node, found through sysfs.
    std::unique_ptr<IBoardInput> OpenInput(const UsbDeviceId& device, std::string* where, int* error) override;
    // Read through a handle of the device's own.
    bool SerialNumber(const UsbDeviceId& device, std::string* serial) override;
    std::optional<UINT64> DeviceListStamp() override;

    // Called by libusb for every device that arrives or leaves.
    void CountHotplugNotice() { m_notices.fetch_add(1); }

private:
    libusb_context* m_context = nullptr;
    HiddevPaths m_paths;
    bool m_hotplug = false;
    int m_hotplugHandle = 0;
    std::atomic<UINT64> m_notices{0};
};

// The hiddev node of the HID interface of the USB device at that bus and
// address, found through sysfs: the device folder whose "busnum" and
// "devnum" match, an interface of it with a "usbmisc/hiddev*" entry, and
// that entry's DEVNAME under the device tree. Empty when there is none.
std::string FindHiddevNode(const HiddevPaths& paths, unsigned bus, unsigned address);

// The input records of a hiddev node. Null with *error set when it cannot be
// opened.
std::unique_ptr<IBoardInput> OpenHiddevInput(const std::string& node, int* error);
