// The machine's serial ports and pauses, on a pseudo-terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

#include "platform/SerialPort.h"
#include "platform/SleepClock.h"

namespace
{
using namespace std::chrono_literals;

TEST(SerialPortTest, OpensWaitsForInputAndHasNoModemLinesOnAPseudoTerminal)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    SerialPortHost& ports = SystemSerialPorts();

    const int fd = ports.Open(::ptsname(master));
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // Not the controlling terminal, and not inherited by programs we run.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    EXPECT_EQ(ports.WaitForInput(fd, 0ms), 0);
    ASSERT_EQ(::write(master, "x\n", 2), 2);
    EXPECT_EQ(ports.WaitForInput(fd, 5s), 1);

    // A pseudo-terminal has no modem lines: the request fails, nothing breaks.
    EXPECT_FALSE(ports.SetModemLine(fd, ModemLine::RTS, true));
    EXPECT_FALSE(ports.SetModemLine(fd, ModemLine::DTR, false));

    ports.Close(fd);
    EXPECT_EQ(ports.WaitForInput(fd, 0ms), -1);
    ::close(master);

    errno = 0;
    EXPECT_EQ(ports.Open("/nonexistent/ttyUSB0"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(SerialPortTest, SystemClockSleepsAtLeastTheDuration)
{
    const auto start = std::chrono::steady_clock::now();
    SystemSleepClock().Sleep(3ms);
    SystemSleepClock().Sleep(0us);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3ms);
}
} // namespace
