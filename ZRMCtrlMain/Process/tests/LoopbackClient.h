// A network client of the process tests on loopback: connects from
// 127.0.0.<host> to a server of the process, sends text and reads what
// comes back.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "SocketTestSupport.h"

namespace processtest
{
// A network client on loopback, from 127.0.0.<host>: sends text and reads
// until the text read ends as expected. Reconnects when the server closed.
class LoopbackClient
{
public:
    LoopbackClient(unsigned uiPort, int iHost) : m_uiPort(uiPort), m_iHost(iHost) {}
    ~LoopbackClient() { Close(); }
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connect()
    {
        Close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (BindAndConnect(m_fd, m_iHost, m_uiPort) != 0)
            Close();
        return m_fd >= 0;
    }
    bool IsOpen() const { return m_fd >= 0; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool Send(const std::string& text)
    {
        if (m_fd < 0 || ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
        {
            Close();
            return false;
        }
        return true;
    }
    // What arrives until it ends with `ending` (empty: until the server
    // closes), within the limit; the connection is closed when the server
    // closed it.
    std::string ReadUntil(const std::string& ending, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + limit;
        auto done = [&] {
            return !ending.empty() && out.size() >= ending.size() &&
                   out.compare(out.size() - ending.size(), ending.size(), ending) == 0;
        };
        while (m_fd >= 0 && !done() && std::chrono::steady_clock::now() < end)
        {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                Close();
            else
                out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

private:
    unsigned m_uiPort;
    int m_iHost;
    int m_fd = -1;
};
} // namespace processtest
