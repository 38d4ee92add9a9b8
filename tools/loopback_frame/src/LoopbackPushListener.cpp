/*
 * Connects once to the frame's asynchronous port and, on its own thread, applies each complete
 * pushed document to its own model in arrival order, counting them.
 */
#include "LoopbackPushListener.h"

#include "LoopbackFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

LoopbackPushListener::LoopbackPushListener(UINT32 uiAddr, UINT32 uiAsyncPort, const LoopbackFrameModel* pStart)
{
    // The address is in host order, and its top byte must be 127.
    if ((uiAddr >> 24) != 127)
        throw std::invalid_argument("push listener: 127.0.0.x only");
    // The start state is copied before connecting, so no push is applied to a frame not yet set.
    if (pStart)
        m_replayed.TakeStateOf(*pStart);
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(uiAddr);
    sa.sin_port = htons(static_cast<uint16_t>(uiAsyncPort));
    // On a failed connect m_fd becomes -1 and no thread starts, so Connected() reports false.
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

LoopbackPushListener::~LoopbackPushListener()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void LoopbackPushListener::Run()
{
    std::string buffer;
    while (!m_stop)
    {
        pollfd p{m_fd, POLLIN, 0};
        // The 5 ms poll keeps the stop flag noticed soon.
        if (::poll(&p, 1, 5) <= 0)
            continue;
        char buf[65536];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // A closed or failed connection ends the thread, leaving the count and the frame as they
        // were.
        if (n <= 0)
            return;
        buffer.append(buf, static_cast<size_t>(n));
        std::string doc;
        while (LoopbackFrame::TakeDocument(buffer, &doc))
        {
            m_replayed.Answer(doc, nullptr);
            // The count rises after the document is applied, so when Pushes() reaches n,
            // Replayed() holds n documents.
            ++m_iPushes;
        }
    }
}
