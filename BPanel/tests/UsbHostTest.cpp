// The real board channel's parts that run without a board: finding a
// board's hiddev node through sysfs, and reading input records from a
// descriptor with a wait that a stop interrupts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "bpanel/InputDecoder.h"
#include "bpanel/UsbDeviceTree.h"
#include "bpanel/UsbHost.h"

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "bpanel-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A sysfs tree with a hub at 1-0, a board at bus 3 device 7 ("3-2") whose
// interface 0 carries hiddev1, and a device at bus 3 device 8 without one.
void MakeSysfs(const fs::path& root)
{
    const fs::path devices = root / "bus/usb/devices";
    Write(devices / "1-0/busnum", "1\n");
    Write(devices / "1-0/devnum", "1\n");
    Write(devices / "3-2/busnum", "3\n");
    Write(devices / "3-2/devnum", "7\n");
    Write(devices / "3-2:1.0/usbmisc/hiddev1/uevent", "MAJOR=180\nMINOR=97\nDEVNAME=usb/hiddev1\n");
    fs::create_directories(devices / "3-2:1.1");
    Write(devices / "3-3/busnum", "3\n");
    Write(devices / "3-3/devnum", "8\n");
    fs::create_directories(devices / "3-3:1.0");
}

TEST(UsbHost, FindsTheHiddevNodeThroughSysfs)
{
    TempFolder tmp;
    MakeSysfs(tmp.Path() / "sys");
    HiddevPaths paths;
    paths.sysfsRoot = (tmp.Path() / "sys").string();
    paths.devRoot = (tmp.Path() / "dev").string();
    EXPECT_EQ(FindHiddevNode(paths, 3, 7), (tmp.Path() / "dev/usb/hiddev1").string());
    EXPECT_EQ(FindHiddevNode(paths, 3, 8), "");
    EXPECT_EQ(FindHiddevNode(paths, 1, 7), "");
    EXPECT_EQ(FindHiddevNode(paths, 9, 9), "");
    paths.sysfsRoot = (tmp.Path() / "missing").string();
    EXPECT_EQ(FindHiddevNode(paths, 3, 7), "");
}

TEST(UsbHost, ReadsRecordsAndWakesOnInterrupt)
{
    TempFolder tmp;
    const fs::path fifo = tmp.Path() / "hiddev0";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer end first, so that opening the reader does not block.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    int error = 0;
    auto input = OpenHiddevInput(fifo.string(), &error);
    ASSERT_TRUE(input) << error;
    EXPECT_GE(input->Descriptor(), 0);

    EXPECT_EQ(input->WaitReadable(1ms), IBoardInput::Wait::TimedOut);
    const InputRecord records[2] = {{PanelUsage(kUsageKey), 0x1703}, {PanelUsage(kUsageTBar0), 2048}};
    ASSERT_EQ(write(writer, records, sizeof records), static_cast<ssize_t>(sizeof records));
    EXPECT_EQ(input->WaitReadable(10s), IBoardInput::Wait::Readable);
    UINT8 buffer[kInputReadBytes];
    ASSERT_EQ(input->Read(buffer, sizeof buffer), static_cast<int>(sizeof records));
    InputRecord back[2];
    std::memcpy(back, buffer, sizeof back);
    EXPECT_EQ(back[0].value, 0x1703);
    EXPECT_EQ(back[1].hid, PanelUsage(kUsageTBar0));

    input->Interrupt(); // kept until a wait sees it
    EXPECT_EQ(input->WaitReadable(10s), IBoardInput::Wait::Interrupted);
    EXPECT_EQ(input->WaitReadable(1ms), IBoardInput::Wait::TimedOut);
    EXPECT_FALSE(input->InitReports()); // a FIFO is no hiddev node
    close(writer);

    EXPECT_FALSE(OpenHiddevInput((tmp.Path() / "none").string(), &error));
    EXPECT_EQ(error, kChannelNotFound);
}

TEST(UsbHost, ErrorTexts)
{
    EXPECT_STREQ(BoardChannelErrorText(kChannelTimeout), "Operation timed out");
    EXPECT_STREQ(BoardChannelErrorText(kChannelBusy), "Resource busy");
    EXPECT_STREQ(BoardChannelErrorText(-1234), "Other error");
}
} // namespace

namespace
{
// The machine's own bus: listing it and asking for a device that is not
// there touch no device.
TEST(UsbHost, TheMachinesBusOpensNothingThatIsNotThere)
{
    LibusbBoardBus bus;
    for (const UsbDeviceId& d : bus.Devices())
        EXPECT_NE(d.address, 0);
    UsbDeviceId none;
    none.bus = 255;
    none.address = 255;
    int error = 0;
    EXPECT_FALSE(bus.Open(none, &error));
    EXPECT_EQ(error, kChannelNoDevice);
}
} // namespace

namespace
{
// Discovery on the machine's bus: a board's input is its hiddev node found
// through sysfs; a device that is not there has no serial number; without
// devices coming or going the stamp stays.
TEST(UsbHost, TheMachinesBusOpensInputThroughSysfs)
{
    TempFolder tmp;
    MakeSysfs(tmp.Path() / "sys");
    const fs::path node = tmp.Path() / "dev/usb/hiddev1";
    fs::create_directories(node.parent_path());
    ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
    const int writer = open(node.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    HiddevPaths paths;
    paths.sysfsRoot = (tmp.Path() / "sys").string();
    paths.devRoot = (tmp.Path() / "dev").string();
    LibusbBoardBus bus(paths);

    UsbDeviceId board;
    board.bus = 3;
    board.address = 7;
    std::string where;
    int error = 0;
    EXPECT_TRUE(bus.OpenInput(board, &where, &error)) << error;
    EXPECT_EQ(where, node.string());
    board.address = 8;
    EXPECT_FALSE(bus.OpenInput(board, &where, &error));
    EXPECT_EQ(where, "");
    EXPECT_EQ(error, kChannelNotFound);
    close(writer);

    UsbDeviceId none;
    none.bus = 255;
    none.address = 255;
    std::string serial;
    EXPECT_FALSE(bus.SerialNumber(none, &serial));
    EXPECT_EQ(bus.DeviceListStamp(), bus.DeviceListStamp());
}

TEST(UsbDeviceTreeTest, TheMachinesTreeNamesEachParentOnItsOwnBus)
{
    const std::unique_ptr<IUsbDeviceTree> tree = MakeLibusbDeviceTree();
    const std::optional<std::vector<UsbTreeDevice>> devices = tree->Devices();
    if (!devices)
        GTEST_SKIP() << "no USB on this machine";
    for (const UsbTreeDevice& d : *devices)
    {
        EXPECT_NE(d.address, 0);
        if (d.parentAddress < 0)
            continue;
        // A parent is a device of the same bus.
        const bool listed = std::any_of(devices->begin(), devices->end(), [&](const UsbTreeDevice& p) {
            return p.bus == d.bus && p.address == d.parentAddress;
        });
        EXPECT_TRUE(listed) << int(d.bus) << ":" << int(d.address);
    }
}
} // namespace
