/*
 * Carries frame-link bytes over one non-blocking TCP connection, and the FrameLinkTiming it was
 * built with bounds every wait. PollFor does the bounded waits for connect and send, while Read
 * does one poll of its own. Open must succeed before Read, Write or Flush do anything. A failed
 * send or receive marks the peer closed, and IsOpen then stays false until a new Open.
 * MakeTcpFrameLinkSocket is the only way to build one, and it returns it unconnected.
 */
#include "ctrlmain/FrameLinkSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Waits at most iWaitMs for the events on fd; a signal that interrupts the
// wait starts it again for the time left. 1 when ready, 0 when the time is
// up, -1 on an error.
int PollFor(int fd, short events, int iWaitMs)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once so that a retry after a signal gets only the time left: with 500
    // ms asked and a signal after 120 ms, the next poll is given about 380 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(iWaitMs);
    int iLeft = iWaitMs;
    for (;;)
    {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, iLeft);
        if (rc >= 0)
            return rc > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return 0;
        iLeft = static_cast<int>(left.count());
    }
}

class TcpFrameLinkSocket final : public FrameLinkSocket
{
public:
    TcpFrameLinkSocket(UINT32 uiIPAddr, UINT32 uiPort, std::string name, FrameLinkTiming timing)
        : m_uiAddr(uiIPAddr), m_uiPort(uiPort), m_name(std::move(name)), m_timing(timing)
    {
    }
    ~TcpFrameLinkSocket() override { Close(); }

    eSysErrors Open() override
    {
        if (IsOpen())
            return eERR_OK;
        // Drops a descriptor kept from a connection whose peer had closed, so that reopening does
        // not leak it.
        Close();
        // Port 0 and anything above 65535, such as 70000, are refused before a socket is made,
        // since the 16-bit cast below would wrap them.
        if (m_uiPort == 0 || m_uiPort > 65535)
            return eERR_UI_OPEN_FAILED;
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return eERR_UI_OPEN_FAILED;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_uiPort));
        addr.sin_addr.s_addr = htonl(m_uiAddr);
        int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // A connect interrupted by a signal goes on by itself, as one in
        // progress does: both are waited for.
        if (rc < 0 && (errno == EINPROGRESS || errno == EINTR))
        {
            // Once the socket is writable, SO_ERROR gives the result of the background connect; a
            // timeout or any non-zero error fails the open.
            int err = 0;
            socklen_t len = sizeof err;
            if (PollFor(fd, POLLOUT, m_timing.iConnectWaitMs) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                rc = 0;
            else
                rc = -1;
        }
        if (rc < 0)
        {
            ::close(fd);
            return eERR_UI_OPEN_FAILED;
        }
        // Commands are small and each waits for its reply: send at once.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_fd = fd;
        // Cleared here and not in Close, so a reopened link counts as open again.
        m_bPeerClosed = false;
        return eERR_OK;
    }

    bool IsOpen() const override { return m_fd >= 0 && !m_bPeerClosed; }

    eSysErrors Close() override
    {
        if (m_fd < 0)
            return eERR_OK;
        // The descriptor is forgotten even when close fails, so a second Close returns eERR_OK
        // instead of closing it again.
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? eERR_OK : eERR_FAILED;
    }

    eSysErrors Write(const char* pBytes, size_t uiCount) override
    {
        if (!IsOpen())
            return eERR_UI_DETECT_DISCONNECT;
        size_t done = 0;
        // Loops until every byte is sent. A send that returns 0, fails with another error, or
        // stays blocked past iSendWaitMs marks the link lost; bytes already sent stay sent.
        while (done < uiCount)
        {
            // MSG_NOSIGNAL makes a closed peer show up as an error here instead of as SIGPIPE.
            const ssize_t n = ::send(m_fd, pBytes + done, uiCount - done, MSG_NOSIGNAL);
            if (n > 0)
            {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                PollFor(m_fd, POLLOUT, m_timing.iSendWaitMs) == 1)
                continue;
            m_bPeerClosed = true;
            return eERR_UI_DETECT_DISCONNECT;
        }
        return eERR_OK;
    }

    eSysErrors Read(char* pBuffer, size_t uiMax, int* piCount) override
    {
        *piCount = 0;
        if (!IsOpen())
            return eERR_UI_DETECT_DISCONNECT;
        if (uiMax == 0)
            return eERR_OK;
        pollfd p{m_fd, POLLIN, 0};
        // A single poll with no restart: a timeout or a signal returns eERR_OK with a count of 0,
        // so the caller polls again.
        const int rc = ::poll(&p, 1, m_timing.iReadWaitMs);
        if (rc == 0 || (rc < 0 && errno == EINTR))
            return eERR_OK;
        if (rc < 0)
            return Lost();
        // A recv of 0 after a ready poll means the peer shut the connection, and Lost reports it.
        const ssize_t n = ::recv(m_fd, pBuffer, uiMax, 0);
        if (n > 0)
        {
            *piCount = static_cast<int>(n);
            return eERR_OK;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return eERR_OK;
        return Lost();
    }

    void Flush() override
    {
        // Discards whatever is already queued without waiting, reading 4096 bytes at a time until
        // recv has nothing left or the connection ends.
        char scratch[4096];
        while (IsOpen())
        {
            const ssize_t n = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
        }
    }

private:
    eSysErrors Lost()
    {
        m_bPeerClosed = true;
        return eERR_UI_DETECT_DISCONNECT;
    }

    UINT32 m_uiAddr;
    UINT32 m_uiPort;
    std::string m_name;
    FrameLinkTiming m_timing;
    int m_fd = -1;
    bool m_bPeerClosed = false;
};
} // namespace

std::unique_ptr<FrameLinkSocket> MakeTcpFrameLinkSocket(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name,
                                                        FrameLinkTiming timing)
{
    return std::make_unique<TcpFrameLinkSocket>(uiIPAddr, uiPort, name, timing);
}
