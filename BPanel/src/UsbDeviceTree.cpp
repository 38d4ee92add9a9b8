/*
 * Lists the USB devices visible through a private libusb context. For each one it gives the bus,
 * address, vendor id and product id and, when libusb reports a parent hub, that hub's address. The
 * context is made in the constructor and released in the destructor, so a failed init makes
 * Devices return nullopt for the object's whole life. The class sits in an anonymous namespace, so
 * callers reach it only through MakeLibusbDeviceTree.
 */
#include "bpanel/UsbDeviceTree.h"

#include <libusb.h>

namespace
{
class LibusbDeviceTree : public IUsbDeviceTree
{
public:
    LibusbDeviceTree()
    {
        // On failure the context is nulled, so both the destructor and Devices treat it as absent.
        if (libusb_init(&m_context) != 0)
            m_context = nullptr;
    }
    ~LibusbDeviceTree() override
    {
        if (m_context)
            libusb_exit(m_context);
    }
    LibusbDeviceTree(const LibusbDeviceTree&) = delete;
    LibusbDeviceTree& operator=(const LibusbDeviceTree&) = delete;

    // Returns nullopt when there is no context or the device list can't be fetched. A device whose
    // descriptor can't be read is skipped rather than failing the whole call. The list is freed
    // with unref on, so no device pointer from it may be kept past the end of the call.
    std::optional<std::vector<UsbTreeDevice>> Devices() override
    {
        if (!m_context)
            return std::nullopt;
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(m_context, &list);
        if (n < 0)
            return std::nullopt;
        std::vector<UsbTreeDevice> devices;
        for (ssize_t i = 0; i < n; ++i)
        {
            libusb_device_descriptor d;
            if (libusb_get_device_descriptor(list[i], &d) != 0)
                continue;
            UsbTreeDevice device;
            device.bus = libusb_get_bus_number(list[i]);
            device.address = libusb_get_device_address(list[i]);
            device.vendor = d.idVendor;
            device.product = d.idProduct;
            // Valid while the list is held.
            if (libusb_device* parent = libusb_get_parent(list[i]))
                device.parentAddress = libusb_get_device_address(parent);
            devices.push_back(device);
        }
        libusb_free_device_list(list, 1);
        return devices;
    }

private:
    libusb_context* m_context = nullptr;
};
} // namespace

std::unique_ptr<IUsbDeviceTree> MakeLibusbDeviceTree()
{
    return std::make_unique<LibusbDeviceTree>();
}
