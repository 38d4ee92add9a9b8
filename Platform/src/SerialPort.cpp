/*
 * Reaches the host's serial ports through POSIX calls. Descriptors open non-blocking and never
 * become the controlling terminal, RTS and DTR are set or cleared by ioctl, and input is awaited
 * with poll. SystemSerialPorts returns the one shared instance.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace
{
class SystemPorts : public SerialPortHost
{
public:
    int Open(const std::string& device) override
    {
        return ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }

    void Close(int fd) override
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool SetModemLine(int fd, ModemLine line, bool asserted) override
    {
        int bits = line == ModemLine::RTS ? TIOCM_RTS : TIOCM_DTR;
        // TIOCMBIS sets and TIOCMBIC clears the given modem bit; the result is true when the ioctl
        // succeeds.
        return ::ioctl(fd, asserted ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }

    int WaitForInput(int fd, std::chrono::milliseconds timeout) override
    {
        // A fixed deadline, so a poll that a signal interrupts resumes with only the time left,
        // not the whole timeout again.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            // A deadline already passed polls with 0, which checks for input without waiting.
            const int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r > 0)
                return (p.revents & POLLNVAL) ? -1 : 1;
            if (r == 0)
                return 0;
            if (errno != EINTR)
                return -1;
        }
    }
};
} // namespace

SerialPortHost& SystemSerialPorts()
{
    static SystemPorts ports;
    return ports;
}
