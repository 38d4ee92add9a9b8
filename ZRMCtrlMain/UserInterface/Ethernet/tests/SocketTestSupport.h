// Peers of the transport's tests, on loopback addresses only: a TCP
// listener on an ephemeral port and a UDP device that answers discovery.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/Types.h"

inline constexpr UINT32 kLoopback = 0x7F000001;

// 127.0.0.<host>, port uiPort (0: any), as a socket address.
inline sockaddr_in LoopbackAddress(int iHost, unsigned uiPort = 0)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(uiPort));
    sa.sin_addr.s_addr = htonl(0x7F000000u | static_cast<UINT32>(iHost));
    return sa;
}

// Binds fd to 127.0.0.<host> (a source address of its own) and connects it
// to 127.0.0.1:uiPort: 0, or -1 with errno (EINPROGRESS for a non-blocking
// socket whose connection is under way).
inline int BindAndConnect(int fd, int iHost, unsigned uiPort)
{
    const sockaddr_in from = LoopbackAddress(iHost);
    const sockaddr_in to = LoopbackAddress(1, uiPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0)
        return -1;
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// A listener on an ephemeral port of 127.0.0.1 with the given backlog.
struct Listener
{
    explicit Listener(int iBacklog = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd, iBacklog) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
            port = ntohs(sa.sin_port);
    }
    ~Listener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // The next connection, waiting at most a second; -1 when none came.
    int Accept() const
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1)
            return -1;
        return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    // A plain client connected to the listener (it fills a full queue);
    // -1 when it cannot connect.
    int ConnectClient() const
    {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(kLoopback);
        if (::connect(client, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        {
            ::close(client);
            return -1;
        }
        return client;
    }
    int fd = -1;
    UINT32 port = 0;
};

// A UDP socket on 127.0.0.<host>, port chosen by the system: a device that
// answers discovery, or anyone else who sends a datagram.
class UdpPeer
{
public:
    explicit UdpPeer(int iHost)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(0x7F000000u | static_cast<UINT32>(iHost));
        socklen_t len = sizeof sa;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
            m_port = ntohs(sa.sin_port);
        m_addr = 0x7F000000u | static_cast<UINT32>(iHost);
    }
    ~UdpPeer() { ::close(m_fd); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    UINT32 Addr() const { return m_addr; }
    UINT16 Port() const { return m_port; }
    // The next datagram that came (waiting at most a second) and the port
    // it came from; false when none came.
    bool Receive(std::string* pData, UINT16* puiFromPort = nullptr, UINT32* puiFrom = nullptr)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1)
            return false;
        char buffer[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return false;
        pData->assign(buffer, static_cast<size_t>(n));
        if (puiFromPort)
            *puiFromPort = ntohs(from.sin_port);
        if (puiFrom)
            *puiFrom = ntohl(from.sin_addr.s_addr);
        return true;
    }
    // Sends to 127.0.0.1 (or the loopback address given) at the port.
    void SendTo(const std::string& data, UINT16 uiPort, UINT32 uiAddr = kLoopback) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uiPort);
        to.sin_addr.s_addr = htonl(uiAddr);
        ::sendto(m_fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int m_fd = -1;
    UINT32 m_addr = 0;
    UINT16 m_port = 0;
};
