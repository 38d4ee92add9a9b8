// The USB devices of the machine with their place in the tree: which hub
// each hangs off. The panel's serial adapters are told apart by the hub they
// share with the touch-screen controller.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/Types.h"

struct UsbTreeDevice
{
    UINT8 bus = 0;
    UINT8 address = 0; // the device number on its bus
    UINT16 vendor = 0;
    UINT16 product = 0;
    int parentAddress = -1; // the hub it hangs off; −1 for a root hub
};

class IUsbDeviceTree
{
public:
    virtual ~IUsbDeviceTree() = default;
    // Every device present; nothing when USB cannot be used at all.
    virtual std::optional<std::vector<UsbTreeDevice>> Devices() = 0;
};

// The machine's tree through libusb-1.0 (libusb_get_parent); it opens no
// device.
std::unique_ptr<IUsbDeviceTree> MakeLibusbDeviceTree();
