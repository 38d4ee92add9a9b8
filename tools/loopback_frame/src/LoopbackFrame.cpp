/*
 * Plays a frame on the main, asynchronous and fast TCP links of a 127.0.0.x address. One thread
 * (Run) accepts connections, cuts each connection's bytes into "<Frame ...</Frame>" documents and
 * answers each in Handle. An answer comes from the link's scripted queue first, then from the
 * model set by UseModel, then from the query answer, then from the link's default. Pushes queued
 * by callers (PushAsync, Change) or by answers are written by that thread to every open
 * asynchronous connection, ahead of the answer that caused them. m_lock guards the shared tables,
 * and m_road keeps model changes and their pushes in one order.
 */
#include "LoopbackFrame.h"

#include "LoopbackFrameModel.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr const char* kStart = "<Frame ";
constexpr const char* kEnd = "</Frame>";
} // namespace

bool LoopbackFrame::TakeDocument(std::string& buffer, std::string* pDoc)
{
    // A document runs from the first "<Frame " to the first "</Frame>" after it. If either is
    // missing, the buffer is left as it is to wait for more bytes.
    const size_t start = buffer.find(kStart);
    const size_t end = start == std::string::npos ? start : buffer.find(kEnd, start);
    if (end == std::string::npos)
        return false;
    const size_t stop = end + std::char_traits<char>::length(kEnd);
    *pDoc = buffer.substr(start, stop - start);
    // Erasing from 0 also drops any bytes before the document's start, e.g. "xx<Frame
    // ...</Frame>yy" leaves "yy".
    buffer.erase(0, stop);
    return true;
}

std::string LoopbackFrame::AckText()
{
    // The bare acknowledgement that the model gives to everything except a query.
    return "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n</Frame>\n";
}

LoopbackFrame::LoopbackFrame(const char* szAddr, UINT32 uiMainPort, UINT32 uiAsyncPort, UINT32 uiFastPort)
{
    const UINT32 ports[kLinkCount] = {uiMainPort, uiAsyncPort, uiFastPort};
    in_addr a{};
    // The first octet is the top byte of the host-order address, so only 127.x.x.x passes.
    if (inet_pton(AF_INET, szAddr, &a) != 1 || (ntohl(a.s_addr) >> 24) != 127)
        throw std::invalid_argument("loopback frame: 127.0.0.x only");
    m_uiAddr = ntohl(a.s_addr);
    for (int i = 0; i < kLinkCount; ++i)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr = a;
        sa.sin_port = htons(static_cast<uint16_t>(ports[i]));
        // A port above 0xFFFF fails before bind, since the cast above would wrap it. On any
        // failure the sockets opened so far are closed before throwing.
        if (ports[i] > 0xFFFF || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0)
        {
            ::close(fd);
            for (int j = 0; j < i; ++j)
                ::close(m_listeners[j]);
            throw std::runtime_error("loopback frame: cannot listen on " + std::string(szAddr) + " port " +
                                     std::to_string(ports[i]));
        }
        // Reading the bound address back means that a port of 0, which lets the system pick a free
        // one, is recorded as the port actually bound.
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_listeners[i] = fd;
        m_ports[i] = ntohs(sa.sin_port);
    }
    // The thread starts only after every listener exists, because Run polls all of them.
    m_thread = std::thread([this] { Run(); });
}

LoopbackFrame::~LoopbackFrame()
{
    // Run sees the flag within one poll timeout and closes its own connections. The listeners are
    // closed only after the join.
    m_stop = true;
    m_thread.join();
    for (int fd : m_listeners)
        ::close(fd);
}

void LoopbackFrame::Script(Link link, Answer answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Scripted answers are used one per received document on that link, oldest first, ahead of the
    // model and the default.
    m_scripts[link].push_back(std::move(answer));
}

void LoopbackFrame::SetDefaultAnswer(Link link, Answer answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_defaults[link] = std::move(answer);
}

void LoopbackFrame::SetQueryAnswer(std::string doc)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_queryAnswer = std::move(doc);
}

// The model is not owned. Setting a null pointer returns the frame to scripted, query and default
// answers.
void LoopbackFrame::UseModel(LoopbackFrameModel* pModel)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pModel = pModel;
}

// This only queues the text. Run writes it out on its next turn of the loop.
void LoopbackFrame::PushAsync(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pushes.push_back(text);
}

std::string LoopbackFrame::Change(const std::function<void(FrameSettings&)>& change)
{
    // Handle takes m_road around the model too, so this change and its push are ordered against
    // the documents the model answers.
    std::lock_guard<std::mutex> road(m_road);
    LoopbackFrameModel* pModel = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pModel = m_pModel;
    }
    // Without a model nothing changes and nothing is pushed.
    if (!pModel)
        return {};
    std::string push = pModel->Change(change);
    std::lock_guard<std::mutex> lock(m_lock);
    m_pushes.push_back(push);
    return push;
}

std::vector<std::string> LoopbackFrame::Received(Link link)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received[link];
}

int LoopbackFrame::OpenConnections(Link link)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The open count falls when a connection is dropped, while Accepted only ever rises.
    return m_open[link];
}

int LoopbackFrame::Accepted(Link link)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_accepted[link];
}

bool LoopbackFrame::WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // cond is checked before the limit, so a condition that is already true wins even with a zero
    // limit.
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoopbackFrame::WriteAll(int fd, const std::string& text, size_t piece)
{
    size_t done = 0;
    while (done < text.size())
    {
        // A piece of 0 sends the rest in one call. Otherwise each call sends at most piece bytes,
        // e.g. 10 bytes with piece 4 go out as 4, 4 and 2.
        const size_t n = piece ? std::min(piece, text.size() - done) : text.size() - done;
        // MSG_NOSIGNAL turns a departed peer into an error return here instead of a signal. An
        // error or zero ends the write, leaving the rest unsent.
        const ssize_t w = ::send(fd, text.data() + done, n, MSG_NOSIGNAL);
        if (w <= 0)
            return;
        done += static_cast<size_t>(w);
        // Separate pieces arrive in separate reads.
        if (piece && done < text.size())
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
}

void LoopbackFrame::Handle(Conn& conn, const std::string& doc, std::vector<Conn>& conns)
{
    Answer answer;
    LoopbackFrameModel* pModel = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Every document is recorded for Received before it is answered.
        m_received[conn.link].push_back(doc);
        if (!m_scripts[conn.link].empty())
        {
            answer = std::move(m_scripts[conn.link].front());
            m_scripts[conn.link].pop_front();
            // A scripted cut with no text of its own takes its text from the model: the first half
            // of the model's answer, followed by the close.
            if (answer.kind == Answer::Cut && answer.text.empty())
                pModel = m_pModel;
        }
        else if (m_pModel)
        {
            pModel = m_pModel;
        }
        else if (!m_queryAnswer.empty() && doc.find("<CmdType>3</CmdType>") != std::string::npos)
        {
            // The query answer is used only for documents whose command type is 3.
            answer = Reply(m_queryAnswer);
        }
        else
        {
            answer = m_defaults[conn.link];
        }
    }
    // The model answers on the road, outside m_lock (a whole frame takes a
    // while to write, and the caller may look at the frame meanwhile): what
    // the document changed is queued behind every change the model took
    // before it, and ahead of every later one.
    {
        std::unique_lock<std::mutex> road(m_road, std::defer_lock);
        if (pModel)
        {
            road.lock();
            std::string push;
            // For a cut, the model's push is dropped, and only the scripted pushAsync is queued.
            std::string full = pModel->Answer(doc, &push);
            if (answer.kind == Answer::Cut)
                answer.text = full.substr(0, full.size() / 2);
            else
            {
                answer = Reply(std::move(full));
                answer.pushAsync = std::move(push);
            }
        }
        if (!answer.pushAsync.empty())
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_pushes.push_back(std::move(answer.pushAsync));
        }
    }
    // What the document pushes goes out before its answer.
    WritePushes(conns);
    // The delay falls after the pushes and before the answer.
    if (answer.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    switch (answer.kind)
    {
    case Answer::Reply:
        WriteAll(conn.fd, answer.text, answer.piece);
        break;
    case Answer::Silence:
        break;
    case Answer::Cut:
        WriteAll(conn.fd, answer.text, answer.piece);
        ::close(conn.fd);
        conn.fd = -1;
        break;
    case Answer::Close:
        ::close(conn.fd);
        conn.fd = -1;
        break;
    }
}

void LoopbackFrame::WritePushes(std::vector<Conn>& conns)
{
    // Only this thread writes the queue out, so its order is the links'.
    std::vector<std::string> pushes;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapping under the lock leaves m_pushes empty for new pushes while these are written
        // outside it.
        pushes.swap(m_pushes);
    }
    for (const std::string& p : pushes)
        for (Conn& c : conns)
            if (c.link == kAsync && c.fd >= 0)
                WriteAll(c.fd, p, 0);
}

void LoopbackFrame::Run()
{
    std::vector<Conn> conns;
    while (!m_stop)
    {
        // Pushes queued from other threads go out here at least once per poll timeout.
        WritePushes(conns);

        std::vector<pollfd> fds;
        for (int fd : m_listeners)
            fds.push_back({fd, POLLIN, 0});
        for (const Conn& c : conns)
            fds.push_back({c.fd, POLLIN, 0});
        // The 2 ms timeout keeps the stop flag and queued pushes noticed soon. No events or an
        // error starts the turn again.
        if (::poll(fds.data(), fds.size(), 2) <= 0)
            continue;
        for (int i = 0; i < kLinkCount; ++i)
        {
            // The first kLinkCount poll entries are the listeners in link order, so entry i
            // accepts on link i.
            if (!(fds[i].revents & POLLIN))
                continue;
            const int fd = ::accept4(m_listeners[i], nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // A connection accepted now has no entry in fds. It is appended after the polled ones
            // and is first read on the next turn.
            conns.push_back({fd, static_cast<Link>(i), {}});
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_open[i];
            ++m_accepted[i];
        }
        // polled counts only the connections that were in fds, so k indexes fds and conns alike.
        const size_t polled = fds.size() - kLinkCount;
        for (size_t k = 0; k < polled && k < conns.size(); ++k)
        {
            Conn& c = conns[k];
            // POLLHUP and POLLERR also lead to recv, whose zero or error return closes the
            // connection.
            if (c.fd < 0 || !(fds[kLinkCount + k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n <= 0)
            {
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            c.buffer.append(buf, static_cast<size_t>(n));
            std::string doc;
            // Several documents can arrive in one read and are handled in order, while a partial
            // one stays in the buffer.
            while (TakeDocument(c.buffer, &doc))
            {
                Handle(c, doc, conns);
                // After a cut or a close, the documents still buffered for this connection are not
                // handled.
                if (c.fd < 0)
                    break;
            }
        }
        // Closed connections are dropped only here, after the loop over fds, so the indexes stay
        // aligned during it. Each drop lowers the open count.
        for (auto it = conns.begin(); it != conns.end();)
        {
            if (it->fd < 0)
            {
                std::lock_guard<std::mutex> lock(m_lock);
                --m_open[it->link];
                it = conns.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (Conn& c : conns)
        if (c.fd >= 0)
            ::close(c.fd);
}
