/*
 * Fakes the host's serial ports: real descriptors are opened and polled, while each open, close,
 * modem-line change and expired wait is recorded under one mutex. Line changes go to onModemLines
 * with the port's full line state, outside the lock.
 */
#include "hwpanel_emulator/SerialTestHost.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

int RecordingSerialPorts::Open(const std::string& device)
{
    {
        std::lock_guard lock(m_mutex);
        m_opened.push_back(device);
        // Every attempt is recorded, refused ones too, and a refused device never reaches the file
        // system.
        if (m_refused.count(device))
        {
            errno = ENOENT;
            return -1;
        }
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
    {
        std::lock_guard lock(m_mutex);
        // A new port's lines start released.
        m_open[fd] = Port{device};
    }
    return fd;
}

void RecordingSerialPorts::Close(int fd)
{
    {
        std::lock_guard lock(m_mutex);
        // Every call is counted, even one for -1 or an unknown descriptor.
        ++m_closed;
        m_open.erase(fd);
    }
    if (fd >= 0)
        ::close(fd);
}

bool RecordingSerialPorts::SetModemLine(int fd, ModemLine line, bool asserted)
{
    Port port;
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({line, asserted});
        // An unknown descriptor gets an entry with an empty device name. The hook is called with a
        // copy outside the lock, so it may call back in.
        Port& p = m_open[fd];
        (line == ModemLine::RTS ? p.rts : p.dtr) = asserted;
        port = p;
    }
    if (onModemLines)
        onModemLines(port.device, port.rts, port.dtr);
    return true;
}

int RecordingSerialPorts::WaitForInput(int fd, std::chrono::milliseconds timeout)
{
    pollfd p{fd, POLLIN, 0};
    // The real poll is capped, and EINTR is retried; an expired wait records the requested
    // time-out, not the cap.
    const auto real = std::min(timeout, realWaitCap);
    int r;
    do
        r = ::poll(&p, 1, static_cast<int>(real.count()));
    while (r < 0 && errno == EINTR);
    if (r > 0)
        return (p.revents & POLLNVAL) ? -1 : 1;
    if (r == 0)
    {
        std::lock_guard lock(m_mutex);
        m_expired.push_back(timeout);
        return 0;
    }
    return -1;
}

void RecordingSerialPorts::Refuse(const std::string& device)
{
    std::lock_guard lock(m_mutex);
    m_refused.insert(device);
}

std::vector<RecordingSerialPorts::LineChange> RecordingSerialPorts::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> RecordingSerialPorts::Opened() const
{
    std::lock_guard lock(m_mutex);
    return m_opened;
}

int RecordingSerialPorts::OpenCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_opened.size());
}

int RecordingSerialPorts::CloseCount() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

std::vector<std::chrono::milliseconds> RecordingSerialPorts::ExpiredWaits() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

void RecordingSerialPorts::ClearRecords()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_opened.clear();
    m_closed = 0;
    m_expired.clear();
}
