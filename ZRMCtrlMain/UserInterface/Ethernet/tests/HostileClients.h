// Clients that misbehave, for the network servers' tests, on loopback only:
// floods of connections, slow trickles that never finish a line or a
// request, oversized input and malformed input, while a well-behaved client
// goes on with its normal exchange and its round-trip times are collected.
//
// Every socket here is non-blocking and every wait has a deadline: a server
// that stops reading (which it may do with a peer it does not like) or
// never answers makes a call return late at most, never hang.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "platform/Types.h"

namespace hostile
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long each load runs, and the well-behaved client's round trip: the
// goal is a p99 of 10 ms; the sanitizers' builds on a shared machine are
// held to a looser bound (ThreadSanitizer's to a looser one still, and its
// runs are shorter: it repeats every test), while the figures are printed.
// On an idle machine the ASan build's figures meet the goal but for a
// console busy with four clients that flood commands (about 12 ms); with
// other builds running beside it they reached 50 ms, and 355 ms while the
// suite's heaviest programs ran beside them (so the programs with these
// runs have the machine's tests to themselves). ThreadSanitizer's
// build is there for the races: each console client's buffers (about 1 MB)
// cost it dearly to allocate and free, and a flood of malformed
// connections took a console round trip to 420 ms.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kRunMs = 400;
inline constexpr double kBoundP99Ms = 1000.0;
#else
inline constexpr int kRunMs = 1000;
inline constexpr double kBoundP99Ms = 150.0;
#endif
inline constexpr double kGoalP99Ms = 10.0;
// The well-behaved client's exchanges a run makes at least, however long
// they take (a run goes on past its time for them, up to kRunCapMs): on a
// slow build under a flood a few slow exchanges must not end the run with
// too few to judge.
inline constexpr std::size_t kMinGoodExchanges = 10;
inline constexpr int kRunCapMs = 15000;

inline int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// One TCP connection from 127.0.0.<host> to the server, non-blocking.
class Peer
{
public:
    // Connects within iConnectMs; Connected() tells whether it did. A
    // receive buffer size other than 0 is asked of the system first. The
    // default waits past the system's first repeat of a connection request
    // (1 s), which a full accept queue of a flooded server makes it send.
    Peer(unsigned uiPort, int iHost, int iConnectMs = 3500, int iReceiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return;
        if (iReceiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &iReceiveBuffer, sizeof iReceiveBuffer);
        int rc = BindAndConnect(m_fd, iHost, uiPort);
        if (rc != 0 && errno == EINPROGRESS)
        {
            pollfd p{m_fd, POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            rc = ::poll(&p, 1, iConnectMs) == 1 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
                         err == 0
                     ? 0
                     : -1;
        }
        if (rc != 0)
            Close();
    }
    ~Peer() { Close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connected() const { return m_fd >= 0; }
    // The server closed or reset the connection (seen by a read or a send).
    bool ClosedByServer() const { return m_bClosedByServer; }

    // Sends what it can of the bytes until iMs have passed; the bytes the
    // system took. A server that stops reading leaves the rest unsent.
    size_t Send(std::string_view bytes, int iMs = 1000)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(iMs);
        size_t done = 0;
        while (m_fd >= 0 && done < bytes.size())
        {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n > 0)
            {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                const int left = MsLeft(deadline);
                if (left == 0)
                    break;
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, std::min(left, 20));
                continue;
            }
            m_bClosedByServer = true;
            break;
        }
        m_uiSent += done;
        return done;
    }

    // Reads until what arrived ends with `ending` (true) or iMs have passed
    // or the server closed (false); what arrived is added to *pOut.
    bool ReadUntil(std::string* pOut, std::string_view ending, int iMs)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(iMs);
        for (;;)
        {
            if (pOut->size() >= ending.size() &&
                pOut->compare(pOut->size() - ending.size(), ending.size(), ending) == 0)
                return true;
            if (m_fd < 0 || !ReadSome(pOut, MsLeft(deadline)))
                return false;
        }
    }

    // Reads what has arrived, waiting at most iMs for the first bytes; false
    // when nothing came (then ClosedByServer() tells whether the server
    // closed).
    bool ReadSome(std::string* pOut, int iMs)
    {
        if (m_fd < 0)
            return false;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, iMs) != 1)
            return false;
        char buffer[16384];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            if (pOut)
                pOut->append(buffer, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return false;
        m_bClosedByServer = true;
        return false;
    }

    // Throws away what has arrived, without waiting.
    void Drain()
    {
        while (ReadSome(nullptr, 0))
        {
        }
    }

    // Waits at most iMs for the server to close the connection; whatever it
    // sends meanwhile is read and dropped.
    bool WaitClosed(int iMs)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(iMs);
        while (!m_bClosedByServer && m_fd >= 0)
        {
            const int left = MsLeft(deadline);
            if (left == 0)
                break;
            ReadSome(nullptr, std::min(left, 20));
        }
        return m_bClosedByServer;
    }

    // Closes at once; with bReset the peer sees a reset, not an orderly end.
    void Close(bool bReset = false)
    {
        if (m_fd < 0)
            return;
        if (bReset)
        {
            linger l{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    size_t Sent() const { return m_uiSent; }

private:
    int m_fd = -1;
    bool m_bClosedByServer = false;
    size_t m_uiSent = 0;
};

// Round-trip times in milliseconds.
class Latencies
{
public:
    void Add(Clock::duration d) { m_ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    size_t Count() const { return m_ms.size(); }
    double Quantile(double q) const
    {
        if (m_ms.empty())
            return 0.0;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())));
        return sorted[i];
    }
    double P50() const { return Quantile(0.50); }
    double P99() const { return Quantile(0.99); }
    double Max() const { return m_ms.empty() ? 0.0 : *std::max_element(m_ms.begin(), m_ms.end()); }

private:
    std::vector<double> m_ms;
};

// What a hostile load did, for the figures.
struct LoadCounts
{
    std::atomic<long> attempted{0};  // connections tried
    std::atomic<long> connected{0};  // the system accepted them
    std::atomic<long> closedByServer{0};
    std::atomic<long> bytesSent{0};  // bytes the server's side took
};

// The peak resident size of the process in kilobytes (getrusage).
inline long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The kinds of load, each run on threads of its own for a bounded time.
enum class Load
{
    Flood,
    Trickle,
    Oversized,
    Malformed,
    Unread,
};

inline const char* LoadName(Load eLoad)
{
    switch (eLoad)
    {
    case Load::Flood:
        return "flood";
    case Load::Trickle:
        return "trickle";
    case Load::Oversized:
        return "oversized";
    case Load::Malformed:
        return "malformed";
    case Load::Unread:
        return "unread";
    }
    return "?";
}

// What a server's protocol makes of each load.
struct HostileInput
{
    // Hosts the hostile peers connect from (127.0.0.<host>).
    std::vector<int> hosts;
    // The flood: connections opened in all, and how many are held open
    // together before the batch is closed.
    int iFloodConnections = 300;
    int iFloodHeld = 50;
    // The trickle: connections, and the pause between two bytes of each.
    int iTrickleConnections = 4;
    int iTricklePauseMs = 4;
    // The bytes trickled, one at a time and cycled (never a whole line or
    // request).
    std::string trickle = "ABCDEFGH";
    // A head sent before the oversized stream (e.g. a request line).
    std::string oversizedHead;
    // Connections pushing the oversized stream, and how much each offers.
    int iOversizedConnections = 2;
    size_t uiOversizedBytes = 8u << 20;
    // The malformed cases, each sent on a connection of its own that is then
    // closed (half of them with a reset).
    std::vector<std::string> malformed;
    // A valid request sent over and over by peers that never read a reply.
    std::string unread;
    int iUnreadConnections = 4;
};

// Runs one load until stop is set (or its own bound is reached).
inline void RunLoad(Load eLoad, unsigned uiPort, const HostileInput& input, LoadCounts& counts,
                    const std::atomic<bool>& stop)
{
    auto host = [&](size_t i) { return input.hosts[i % input.hosts.size()]; };
    using Peers = std::vector<std::unique_ptr<Peer>>;
    // Connections that each send the head first.
    auto open = [&](int iCount, const std::string& head) {
        Peers peers;
        for (int i = 0; i < iCount; ++i)
        {
            ++counts.attempted;
            peers.push_back(std::make_unique<Peer>(uiPort, host(static_cast<size_t>(i))));
            counts.connected += peers.back()->Connected() ? 1 : 0;
            if (!head.empty())
                peers.back()->Send(head, 100);
        }
        return peers;
    };
    auto tally = [&](const Peers& peers) {
        for (const auto& p : peers)
            counts.closedByServer += p->ClosedByServer() ? 1 : 0;
    };
    // Each peer sends the chunk over and over until the load stops, the
    // server closes it or it has sent uiLimit bytes; with bRead it reads and
    // drops what comes back.
    auto push = [&](const Peers& peers, const std::string& chunk, size_t uiLimit, bool bRead) {
        bool bAnyOpen = true;
        while (!stop.load() && bAnyOpen)
        {
            bAnyOpen = false;
            for (const auto& p : peers)
            {
                if (!p->Connected() || p->ClosedByServer() || p->Sent() >= uiLimit)
                    continue;
                bAnyOpen = true;
                counts.bytesSent += static_cast<long>(p->Send(chunk, 5));
                if (bRead)
                    p->Drain();
            }
        }
    };
    switch (eLoad)
    {
    case Load::Flood:
    {
        std::vector<std::unique_ptr<Peer>> held;
        for (int i = 0; i < input.iFloodConnections && !stop.load(); ++i)
        {
            ++counts.attempted;
            auto p = std::make_unique<Peer>(uiPort, host(static_cast<size_t>(i)), 50);
            if (p->Connected())
                ++counts.connected;
            held.push_back(std::move(p));
            if (static_cast<int>(held.size()) >= input.iFloodHeld)
            {
                for (auto& h : held)
                {
                    h->ReadSome(nullptr, 0);
                    counts.closedByServer += h->ClosedByServer() ? 1 : 0;
                    h->Close(held.size() % 2 == 0);
                }
                held.clear();
            }
        }
        for (auto& h : held)
        {
            h->ReadSome(nullptr, 0);
            counts.closedByServer += h->ClosedByServer() ? 1 : 0;
        }
        break;
    }
    case Load::Trickle:
    {
        const Peers peers = open(input.iTrickleConnections, std::string());
        size_t at = 0;
        while (!stop.load())
        {
            for (const auto& p : peers)
                if (p->Connected() && !p->ClosedByServer())
                {
                    const std::string byte = input.trickle.substr(at % input.trickle.size(), 1);
                    counts.bytesSent += static_cast<long>(p->Send(byte, 0));
                    p->Drain();
                }
            ++at;
            std::this_thread::sleep_for(std::chrono::milliseconds(input.iTricklePauseMs));
        }
        tally(peers);
        break;
    }
    case Load::Oversized:
    {
        const Peers peers = open(input.iOversizedConnections, input.oversizedHead);
        push(peers, std::string(64 * 1024, 'X'), input.uiOversizedBytes, true);
        tally(peers);
        break;
    }
    case Load::Unread:
    {
        const Peers peers = open(input.iUnreadConnections, std::string());
        std::string chunk;
        while (chunk.size() < 16 * 1024)
            chunk += input.unread;
        push(peers, chunk, SIZE_MAX, false);
        tally(peers);
        break;
    }
    case Load::Malformed:
    {
        for (size_t i = 0; !stop.load(); ++i)
        {
            const std::string& bytes = input.malformed[i % input.malformed.size()];
            ++counts.attempted;
            Peer p(uiPort, host(i), 200);
            if (!p.Connected())
                continue;
            ++counts.connected;
            counts.bytesSent += static_cast<long>(p.Send(bytes, 20));
            p.ReadSome(nullptr, 2);
            counts.closedByServer += p.ClosedByServer() ? 1 : 0;
            p.Close(i % 2 == 1);
        }
        break;
    }
    }
}

// How a server's stop went while hostile clients were connected and busy.
struct StopUnderLoad
{
    bool bEnded = false;
    double ms = 0.0;
    long connected = 0;
};

// Connects clients that trickle and clients that flood requests whose
// replies they never read, then stops the server (stopServer: false when
// its thread did not end) and times the stop.
inline StopUnderLoad StopWhileBusy(unsigned uiPort, HostileInput input, const std::function<bool()>& stopServer)
{
    input.iTrickleConnections = std::min(input.iTrickleConnections, 4);
    input.iUnreadConnections = std::min(input.iUnreadConnections, 4);
    std::atomic<bool> stop{false};
    LoadCounts counts;
    std::thread unread([&] { RunLoad(Load::Unread, uiPort, input, counts, stop); });
    std::thread trickle([&] { RunLoad(Load::Trickle, uiPort, input, counts, stop); });
    std::this_thread::sleep_for(300ms);
    StopUnderLoad result;
    const Clock::time_point start = Clock::now();
    result.bEnded = stopServer();
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    stop = true;
    unread.join();
    trickle.join();
    result.connected = counts.connected;
    return result;
}

// The figures of one load against one server.
struct LoadReport
{
    Latencies good;
    int iGoodFailures = 0;
    long attempted = 0;
    long connected = 0;
    long closedByServer = 0;
    long bytesSent = 0;
    long peakHeld = 0;     // the most connections the server held at once
    long peakBuffered = 0; // the most bytes it held for its peers at once
    long rssGrowthKb = 0;
};

// What the harness needs of a server under test.
struct ServerProbe
{
    // One normal exchange of the well-behaved client; false when it failed.
    std::function<bool(Peer&)> exchange;
    // Connections the server holds now, and the bytes it holds for them.
    std::function<long()> held;
    std::function<long()> buffered;
    // The well-behaved client's connection (a fresh one per exchange when
    // the protocol closes after each, as HTTP's button press does).
    std::function<std::unique_ptr<Peer>()> connect;
    bool bConnectionPerExchange = false;
};

// Runs the load on its threads for iRunMs while the well-behaved client
// repeats its exchange on the calling thread; a thread of its own samples
// the server's connections and buffered bytes meanwhile (a sample may wait
// for the server's lock: the good client's exchanges never do).
inline LoadReport RunAgainst(Load eLoad, unsigned uiPort, const HostileInput& input, const ServerProbe& probe,
                             int iRunMs)
{
    LoadReport report;
    LoadCounts counts;
    std::atomic<bool> stop{false};
    const long rssBefore = PeakRssKb();
    std::unique_ptr<Peer> good = probe.bConnectionPerExchange ? nullptr : probe.connect();
    std::thread load([&] { RunLoad(eLoad, uiPort, input, counts, stop); });
    std::atomic<long> peakHeld{0};
    std::atomic<long> peakBuffered{0};
    std::thread sampler([&] {
        while (!stop.load())
        {
            peakHeld = std::max(peakHeld.load(), probe.held());
            peakBuffered = std::max(peakBuffered.load(), probe.buffered());
            std::this_thread::sleep_for(2ms);
        }
    });
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(iRunMs);
    const Clock::time_point cap = Clock::now() + std::chrono::milliseconds(std::max(iRunMs, kRunCapMs));
    auto made = [&] { return report.good.Count() + static_cast<std::size_t>(report.iGoodFailures); };
    while (Clock::now() < end || (made() < kMinGoodExchanges && Clock::now() < cap))
    {
        if (probe.bConnectionPerExchange)
            good = probe.connect();
        const Clock::time_point start = Clock::now();
        const bool bOk = good && good->Connected() && probe.exchange(*good);
        if (bOk)
            report.good.Add(Clock::now() - start);
        else
        {
            ++report.iGoodFailures;
            if (!probe.bConnectionPerExchange)
                good = probe.connect(); // the next exchange on a new connection
        }
        std::this_thread::sleep_for(2ms);
    }
    stop = true;
    load.join();
    sampler.join();
    report.peakHeld = peakHeld;
    report.peakBuffered = peakBuffered;
    report.attempted = counts.attempted;
    report.connected = counts.connected;
    report.closedByServer = counts.closedByServer;
    report.bytesSent = counts.bytesSent;
    report.rssGrowthKb = PeakRssKb() - rssBefore;
    return report;
}

inline void Print(const char* szServer, Load eLoad, const LoadReport& r)
{
    std::printf("%s under %s: good client %zu exchanges (%d failed), p50 %.3f ms, p99 %.3f ms, max %.3f ms; "
                "connections attempted %ld, connected %ld, closed by the server %ld; bytes taken %ld; "
                "server held at most %ld connections, %ld bytes; peak RSS growth %ld kB\n",
                szServer, LoadName(eLoad), r.good.Count(), r.iGoodFailures, r.good.P50(), r.good.P99(),
                r.good.Max(), r.attempted, r.connected, r.closedByServer, r.bytesSent, r.peakHeld,
                r.peakBuffered, r.rssGrowthKb);
    std::fflush(stdout);
}
} // namespace hostile
