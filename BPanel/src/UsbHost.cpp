/*
 * Gives the board code its USB access on Linux. LibusbBoardBus lists devices through libusb, opens
 * a handle wrapped as LibusbControl for bulk transfers, and reads serial numbers. It also finds a
 * device's hiddev node under sysfs, which OpenHiddevInput wraps as HiddevInput for report reads.
 * Errors from libusb and from errno are both mapped onto the kChannel codes, which
 * BoardChannelErrorText turns into log text. DeviceListStamp yields a value that changes when
 * devices come or go: a hotplug notice count where libusb supports hotplug, otherwise a hash of
 * the device list.
 */
#include "bpanel/UsbHost.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <libusb.h>
#include <linux/hiddev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace
{
// Maps a libusb result to a kChannel code. Non-negative values, such as success or a byte count,
// pass through unchanged. Unlisted negative codes become kChannelOther.
int FromLibusb(int error)
{
    switch (error)
    {
    case LIBUSB_ERROR_IO: return kChannelIo;
    case LIBUSB_ERROR_INVALID_PARAM: return kChannelInvalid;
    case LIBUSB_ERROR_ACCESS: return kChannelAccess;
    case LIBUSB_ERROR_NO_DEVICE: return kChannelNoDevice;
    case LIBUSB_ERROR_NOT_FOUND: return kChannelNotFound;
    case LIBUSB_ERROR_BUSY: return kChannelBusy;
    case LIBUSB_ERROR_TIMEOUT: return kChannelTimeout;
    case LIBUSB_ERROR_OVERFLOW: return kChannelOverflow;
    case LIBUSB_ERROR_PIPE: return kChannelPipe;
    default: return error < 0 ? kChannelOther : error;
    }
}

// Maps an errno value to a kChannel code. Anything unlisted, EINTR included, is reported as
// kChannelIo.
int FromErrno(int error)
{
    switch (error)
    {
    case EACCES:
    case EPERM: return kChannelAccess;
    case ENODEV:
    case ENXIO: return kChannelNoDevice;
    case ENOENT: return kChannelNotFound;
    case EBUSY: return kChannelBusy;
    case ETIMEDOUT: return kChannelTimeout;
    default: return kChannelIo;
    }
}

// Owns one open libusb device handle and closes it on destruction, so it must not be copied. Every
// method returns the libusb result passed through FromLibusb: 0 or a byte count on success,
// otherwise a kChannel code.
class LibusbControl : public IBoardControl
{
public:
    explicit LibusbControl(libusb_device_handle* handle) : m_handle(handle) {}
    ~LibusbControl() override { libusb_close(m_handle); }

    int ClaimInterface(int interface) override { return FromLibusb(libusb_claim_interface(m_handle, interface)); }
    int ReleaseInterface(int interface) override
    {
        return FromLibusb(libusb_release_interface(m_handle, interface));
    }
    int ResetDevice() override { return FromLibusb(libusb_reset_device(m_handle)); }

    int BulkWrite(UINT8 endpoint, const void* data, int size, unsigned timeoutMs) override
    {
        // The caller passes a bare endpoint number and the direction bit is OR'd in here, so
        // endpoint 2 goes out as 0x02 for a write and 0x82 for a read. libusb takes a non-const
        // buffer for both directions, hence the const_cast.
        return Transfer(static_cast<UINT8>(endpoint | LIBUSB_ENDPOINT_OUT),
                        const_cast<unsigned char*>(static_cast<const unsigned char*>(data)), size, timeoutMs);
    }
    int BulkRead(UINT8 endpoint, void* data, int size, unsigned timeoutMs) override
    {
        return Transfer(static_cast<UINT8>(endpoint | LIBUSB_ENDPOINT_IN), static_cast<unsigned char*>(data), size,
                        timeoutMs);
    }
    int ClearHalt(UINT8 endpoint) override
    {
        // Both directions are cleared even if the first call fails. When both fail, the OUT error
        // is the one reported.
        const int out = libusb_clear_halt(m_handle, static_cast<UINT8>(endpoint | LIBUSB_ENDPOINT_OUT));
        const int in = libusb_clear_halt(m_handle, static_cast<UINT8>(endpoint | LIBUSB_ENDPOINT_IN));
        return FromLibusb(out != 0 ? out : in);
    }

private:
    int Transfer(UINT8 endpoint, unsigned char* data, int size, unsigned timeoutMs)
    {
        int done = 0;
        // On success the result is the byte count actually moved, which for a read may be less
        // than size.
        const int r = libusb_bulk_transfer(m_handle, endpoint, data, size, &done, timeoutMs);
        // A time-out part-way reports what went through as a failure.
        return r == 0 ? done : FromLibusb(r);
    }

    libusb_device_handle* m_handle;
};

// Reads reports from an open hiddev fd and owns both that fd and m_wakeFd, closing them on
// destruction. m_wakeFd is a non-blocking eventfd that Interrupt signals, to end a WaitReadable
// running on another thread.
class HiddevInput : public IBoardInput
{
public:
    HiddevInput(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}
    ~HiddevInput() override
    {
        close(m_fd);
        close(m_wakeFd);
    }

    // Polls the device and the wake eventfd together. A signal (EINTR) is reported as a time-out,
    // so callers just wait again. The wake fd is checked before device errors, so an Interrupt
    // wins even if the device has gone. Reading the eventfd resets its counter, so several
    // Interrupt calls before one wait yield a single Interrupted.
    Wait WaitReadable(std::chrono::milliseconds timeout) override
    {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // A negative timeout count makes poll wait with no limit.
        const int r = poll(fds, 2, static_cast<int>(timeout.count()));
        if (r < 0)
            return errno == EINTR ? Wait::TimedOut : Wait::Failed;
        if (r == 0)
            return Wait::TimedOut;
        if (fds[1].revents & POLLIN)
        {
            eventfd_t value;
            eventfd_read(m_wakeFd, &value);
            return Wait::Interrupted;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Wait::Failed;
        return Wait::Readable;
    }

    int Read(UINT8* buffer, int size) override
    {
        // A plain read of at most size bytes. errno goes through FromErrno, so an EINTR here comes
        // back as kChannelIo.
        const ssize_t n = read(m_fd, buffer, static_cast<size_t>(size));
        return n < 0 ? FromErrno(errno) : static_cast<int>(n);
    }

    void Interrupt() override { eventfd_write(m_wakeFd, 1); }

    bool InitReports() override { return ioctl(m_fd, HIDIOCINITREPORT, 0) >= 0; }

    int Descriptor() const override { return m_fd; }

private:
    const int m_fd;
    const int m_wakeFd;
};

// Returns an empty string when the file is missing or unreadable, which ReadNumber treats as
// failure.
std::string ReadFirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Parses a leading decimal number from the file's first line, so "3\n" gives 3. strtoul skips
// leading spaces, and trailing text is ignored. It fails only when no digits were consumed.
bool ReadNumber(const fs::path& file, unsigned* value)
{
    const std::string text = ReadFirstLine(file);
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (end == text.c_str())
        return false;
    *value = static_cast<unsigned>(v);
    return true;
}
} // namespace

// Gives log text for a kChannel code. Any non-negative value, such as a byte count, reads as
// "Success".
const char* BoardChannelErrorText(int error)
{
    switch (error)
    {
    case kChannelIo: return "Input/Output Error";
    case kChannelInvalid: return "Invalid parameter";
    case kChannelAccess: return "Access denied (insufficient permissions)";
    case kChannelNoDevice: return "No such device (it may have been disconnected)";
    case kChannelNotFound: return "Entity not found";
    case kChannelBusy: return "Resource busy";
    case kChannelTimeout: return "Operation timed out";
    case kChannelOverflow: return "Overflow";
    case kChannelPipe: return "Pipe error";
    default: return error >= 0 ? "Success" : "Other error";
    }
}

namespace
{
// Passes every arrival or departure of any device to CountHotplugNotice on the bus given as user
// data. It runs inside libusb event handling, which this file triggers from DeviceListStamp.
int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* bus)
{
    static_cast<LibusbBoardBus*>(bus)->CountHotplugNotice();
    return 0; // stay registered
}
} // namespace

// Without a working libusb context, DeviceListStamp, SerialNumber, Devices and Open all fail or
// return empty; OpenInput still works because it uses sysfs only. Hotplug is registered only when
// libusb reports the capability. m_hotplug records whether registration succeeded, so
// DeviceListStamp and the destructor know which path applies.
LibusbBoardBus::LibusbBoardBus(HiddevPaths paths) : m_paths(std::move(paths))
{
    if (libusb_init(&m_context) != 0)
    {
        m_context = nullptr;
        return;
    }
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
    {
        const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
        // Passing this as user data ties the callback to this object, so the callback has to be
        // deregistered before the object is gone, as the destructor does.
        m_hotplug = libusb_hotplug_register_callback(
                        m_context, static_cast<libusb_hotplug_event>(events), static_cast<libusb_hotplug_flag>(0),
                        LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, this,
                        &m_hotplugHandle) == LIBUSB_SUCCESS;
    }
}

LibusbBoardBus::~LibusbBoardBus()
{
    if (!m_context)
        return;
    // Deregistration comes before libusb_exit, while the context that owns the callback still
    // exists.
    if (m_hotplug)
        libusb_hotplug_deregister_callback(m_context, m_hotplugHandle);
    libusb_exit(m_context);
}

// Returns nullopt without a context. With hotplug, the value is the notice count. Without it, the
// value is a hash of each device's bus, address, vendor and product in list order, so any change
// in the set, or in its order, changes the value. The two modes give unrelated numbers, and only a
// difference between two calls carries meaning.
std::optional<UINT64> LibusbBoardBus::DeviceListStamp()
{
    if (!m_context)
        return std::nullopt;
    if (m_hotplug)
    {
        // Hands the notices waiting in libusb to OnHotplug, without waiting.
        timeval none{0, 0};
        // A zero timeval makes this a non-blocking pass. With no completion flag it returns after
        // one round of event handling.
        libusb_handle_events_timeout_completed(m_context, &none, nullptr);
        return m_notices.load();
    }
    // FNV-1a over what identifies each device.
    UINT64 digest = 1469598103934665603ull;
    for (const UsbDeviceId& d : Devices())
    {
        const UINT64 fields[] = {d.bus, d.address, d.vendor, d.product};
        for (const UINT64 f : fields)
        {
            digest ^= f;
            digest *= 1099511628211ull;
        }
    }
    return digest;
}

// Finds the node through sysfs rather than libusb, so it does not need the libusb context. where
// receives the path, or an empty string when none was found, even when opening later fails.
std::unique_ptr<IBoardInput> LibusbBoardBus::OpenInput(const UsbDeviceId& device, std::string* where, int* error)
{
    const std::string node = FindHiddevNode(m_paths, device.bus, device.address);
    if (where)
        *where = node;
    if (node.empty())
    {
        if (error)
            *error = kChannelNotFound;
        return nullptr;
    }
    return OpenHiddevInput(node, error);
}

// Looks the device up by bus and address in a fresh list. A device with no serial string index
// succeeds with an empty serial. A failed descriptor read, a failed open, or a device absent from
// the list returns false and leaves *serial untouched.
bool LibusbBoardBus::SerialNumber(const UsbDeviceId& device, std::string* serial)
{
    if (!m_context || !serial)
        return false;
    bool ok = false;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < n; ++i)
    {
        if (libusb_get_bus_number(list[i]) != device.bus || libusb_get_device_address(list[i]) != device.address)
            continue;
        libusb_device_descriptor d;
        if (libusb_get_device_descriptor(list[i], &d) != 0)
            break;
        if (d.iSerialNumber == 0)
        {
            serial->clear();
            ok = true;
            break;
        }
        libusb_device_handle* handle = nullptr;
        if (libusb_open(list[i], &handle) != 0)
            break;
        // Holds up to 64 characters, with one spare byte left zeroed, and only the r bytes
        // returned are copied into serial.
        unsigned char text[65] = {};
        const int r = libusb_get_string_descriptor_ascii(handle, d.iSerialNumber, text, sizeof text - 1);
        libusb_close(handle);
        if (r >= 0)
        {
            serial->assign(reinterpret_cast<const char*>(text), static_cast<size_t>(r));
            ok = true;
        }
        break;
    }
    // libusb_get_device_list returns a negative count on failure, and then there is no list to
    // free.
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return ok;
}

// Devices whose descriptor can't be read are left out. version is the descriptor's bcdDevice
// field, so release 1.10 reads as 0x0110.
std::vector<UsbDeviceId> LibusbBoardBus::Devices()
{
    std::vector<UsbDeviceId> out;
    if (!m_context)
        return out;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < n; ++i)
    {
        libusb_device_descriptor d;
        if (libusb_get_device_descriptor(list[i], &d) != 0)
            continue;
        UsbDeviceId id;
        id.bus = libusb_get_bus_number(list[i]);
        id.address = libusb_get_device_address(list[i]);
        id.vendor = d.idVendor;
        id.product = d.idProduct;
        id.version = d.bcdDevice;
        out.push_back(id);
    }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return out;
}

// e starts as kChannelNoDevice, so a device missing from the list, or a missing context (n forced
// to -1), reports that. A failed libusb_open reports its own mapped error instead. On success the
// handle passes to LibusbControl, which closes it, and *error is left untouched.
std::unique_ptr<IBoardControl> LibusbBoardBus::Open(const UsbDeviceId& device, int* error)
{
    int e = kChannelNoDevice;
    std::unique_ptr<IBoardControl> control;
    libusb_device** list = nullptr;
    const ssize_t n = m_context ? libusb_get_device_list(m_context, &list) : -1;
    for (ssize_t i = 0; i < n; ++i)
    {
        if (libusb_get_bus_number(list[i]) != device.bus || libusb_get_device_address(list[i]) != device.address)
            continue;
        libusb_device_handle* handle = nullptr;
        const int r = libusb_open(list[i], &handle);
        if (r == 0)
            control = std::make_unique<LibusbControl>(handle);
        else
            e = FromLibusb(r);
        // The search stops at the first bus/address match, since a USB address is unique on its
        // bus.
        break;
    }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    if (!control && error)
        *error = e;
    return control;
}

// Maps a bus and address to a hiddev device path in two passes over sysfs bus/usb/devices. The
// first pass finds the device directory whose busnum and devnum files match. The second searches
// that device's interface directories for a usbmisc entry whose name starts with hiddev. The path
// is devRoot joined with DEVNAME from the entry's uevent, or devRoot/usb/<entry> when uevent has
// no DEVNAME. Filesystem errors just end an iteration, and the result is empty if the device or a
// hiddev entry isn't found.
std::string FindHiddevNode(const HiddevPaths& paths, unsigned bus, unsigned address)
{
    const fs::path devices = fs::path(paths.sysfsRoot) / "bus/usb/devices";
    std::error_code ec;
    std::string deviceName;
    for (const auto& entry : fs::directory_iterator(devices, ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(':') != std::string::npos)
            continue; // an interface
        unsigned b = 0, d = 0;
        if (ReadNumber(entry.path() / "busnum", &b) && ReadNumber(entry.path() / "devnum", &d) && b == bus &&
            d == address)
        {
            deviceName = name;
            break;
        }
    }
    if (deviceName.empty())
        return std::string();
    for (const auto& entry : fs::directory_iterator(devices, ec))
    {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a starts-with test. The colon keeps device 1-1 from matching the
        // interfaces of device 1-10, such as 1-10:1.0.
        if (name.rfind(deviceName + ":", 0) != 0)
            continue;
        std::error_code ec2;
        for (const auto& misc : fs::directory_iterator(entry.path() / "usbmisc", ec2))
        {
            const std::string node = misc.path().filename().string();
            if (node.rfind("hiddev", 0) != 0)
                continue;
            std::ifstream uevent(misc.path() / "uevent");
            std::string line;
            while (std::getline(uevent, line))
            {
                if (line.rfind("DEVNAME=", 0) == 0)
                    return (fs::path(paths.devRoot) / line.substr(8)).string();
            }
            // Only the first hiddev entry of the first interface that has one is used.
            return (fs::path(paths.devRoot) / "usb" / node).string();
        }
    }
    return std::string();
}

// Opens the node read-only and makes a fresh non-blocking eventfd for Interrupt. On either failure
// *error gets the mapped errno and nullptr is returned. The device fd is closed again if the
// eventfd can't be made.
std::unique_ptr<IBoardInput> OpenHiddevInput(const std::string& node, int* error)
{
    const int fd = open(node.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = FromErrno(errno);
        return nullptr;
    }
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
    {
        if (error)
            *error = FromErrno(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<HiddevInput>(fd, wake);
}
