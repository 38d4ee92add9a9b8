// The socket transport's receive against raw recv() on the same socket over
// loopback: a whole 642 000-byte state document read in the frame link's
// chunks (EnetSocket::RxData, with its lock, wait and end-of-connection
// checks, against poll() and recv() on the socket's own descriptor), and
// the poll that finds nothing (the frame link counts each as 1 ms of its
// response time-out). Both sides run alternately in the same loop.
#include <benchmark/benchmark.h>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "Summary.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "comm/CmdParser.h"
#include "ethernet/CEnetSocket.h"

namespace
{
constexpr size_t kDocumentBytes = 642000;
// The frame link's receive buffer.
constexpr UINT32 kChunk = 160500;

// An EnetSocket connected to a peer on 127.0.0.1 that sends one document
// each time it is asked.
class DocumentPeer
{
public:
    // The document is 642 000 bytes of 'd'. The peer binds a loopback listener, connects the
    // EnetSocket to it, accepts that connection and starts the sender thread. Any failed step
    // returns early, which leaves m_peer at -1 or the socket not open, so Ready() reports false.
    DocumentPeer() : m_document(kDocumentBytes, 'd')
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        // sa's port is zero, so the kernel picks a free port, and getsockname reads it back for
        // the EnetSocket to connect to.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            return;
        eSysErrors status = eERR_FAILED;
        // The socket connects before accept4 runs. The backlog of 1 holds that connection until it
        // is accepted.
        socket = std::make_unique<EnetSocket>(0x7F000001, ntohs(sa.sin_port), true, CmdParser::kFrameLinkBufferSize, &status);
        if (status != eERR_OK)
            return;
        m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // Each acquire of m_go sends one whole document. send may write only part of it, so the
        // loop resumes at the offset reached. A send error or a closed connection ends the thread.
        m_sender = std::thread([this] {
            for (;;)
            {
                m_go.acquire();
                // The stop flag is read after the acquire, so the destructor's release is what
                // wakes the thread to exit.
                if (m_stop.load())
                    return;
                size_t done = 0;
                while (done < m_document.size())
                {
                    const ssize_t n = ::send(m_peer, m_document.data() + done, m_document.size() - done, MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    done += static_cast<size_t>(n);
                }
            }
        });
    }
    // The thread is woken and joined before the peer descriptor is closed, so it never sends on a
    // closed descriptor.
    ~DocumentPeer()
    {
        m_stop = true;
        m_go.release();
        if (m_sender.joinable())
            m_sender.join();
        socket.reset();
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_listener);
    }
    bool Ready() const { return m_peer >= 0 && socket && socket->IsSocketOpen(); }
    // One release queues exactly one document, so each call is matched by one full read on the
    // receiving side.
    void SendDocument() { m_go.release(); }

    std::unique_ptr<EnetSocket> socket;

private:
    std::string m_document;
    int m_listener = -1;
    int m_peer = -1;
    std::counting_semaphore<> m_go{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sender;
};

// Runs body(peer, buffer, descriptor) against a connected peer, or skips the
// run.
template <class Body>
void WithPeer(benchmark::State& state, Body body)
{
    DocumentPeer peer;
    if (!peer.Ready())
    {
        state.SkipWithError("cannot connect on loopback");
        return;
    }
    // The buffer holds kChunk bytes, but both sides read at most kChunk - 1.
    std::vector<char> buffer(kChunk);
    body(peer, buffer.data(), static_cast<int>(peer.socket->GetSocketHandle()));
}

void BM_DocumentReceive(benchmark::State& state)
{
    WithPeer(state, [&state](DocumentPeer& peer, char* buffer, int fd) {
        // bFailed is shared by both sides. Once either side sees a failure, both loops stop for
        // the rest of the run.
        bool bFailed = false;
        auto ours = [&] {
            peer.SendDocument();
            size_t got = 0;
            while (got < kDocumentBytes && !bFailed)
            {
                INT32 count = 0;
                // Reads are capped at 160 499 bytes, so a 642 000-byte document needs at least
                // five reads: four full ones give 641 996, leaving 4 bytes.
                bFailed = peer.socket->RxData(buffer, kChunk - 1, &count) != eERR_OK;
                got += static_cast<size_t>(count);
            }
        };
        auto raw = [&] {
            peer.SendDocument();
            size_t got = 0;
            while (got < kDocumentBytes && !bFailed)
            {
                // The poll waits at most 1 ms. recv never blocks: -1 when nothing is waiting just
                // loops again, and 0 means the peer closed, which counts as a failure.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 1) < 0)
                    bFailed = true;
                const ssize_t n = ::recv(fd, buffer, kChunk - 1, MSG_DONTWAIT);
                if (n > 0)
                    got += static_cast<size_t>(n);
                else if (n == 0)
                    bFailed = true;
            }
        };
        TimeAgainst(state, "enet", ours, raw, "raw");
        if (bFailed)
            state.SkipWithError("the connection failed");
        // Each iteration receives the document twice, once per side, hence the factor of 2.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDocumentBytes * 2));
    });
}
// Real time is used because most of the cost is waiting on the socket, not CPU.
BENCHMARK(BM_DocumentReceive)->Unit(benchmark::kMicrosecond)->UseRealTime();
[[maybe_unused]] const bool kDocumentSummary =
    bench::Compare({"a 642 000-byte document through EnetSocket::RxData", "raw poll() and recv() on the same socket",
                    {"BM_DocumentReceive", "enet_ns"}, {"BM_DocumentReceive", "raw_ns"}, "ratio", 1.2});

// No document is ever requested here, so each call on either side finds nothing to read.
void BM_EmptyPoll(benchmark::State& state)
{
    WithPeer(state, [&state](DocumentPeer& peer, char* buffer, int fd) {
        auto ours = [&] {
            INT32 count = 0;
            benchmark::DoNotOptimize(peer.socket->RxData(buffer, kChunk - 1, &count));
        };
        // The raw side's poll waits its full 1 ms before the non-blocking recv returns with
        // nothing.
        auto raw = [&] {
            pollfd p{fd, POLLIN, 0};
            benchmark::DoNotOptimize(::poll(&p, 1, 1));
            benchmark::DoNotOptimize(::recv(fd, buffer, kChunk - 1, MSG_DONTWAIT));
        };
        TimeAgainst(state, "enet", ours, raw, "raw");
    });
}
BENCHMARK(BM_EmptyPoll)->Unit(benchmark::kMicrosecond)->UseRealTime();
[[maybe_unused]] const bool kEmptyPollSummary =
    bench::Compare({"an empty poll through EnetSocket::RxData", "raw poll() of 1 ms and recv() on the same socket",
                    {"BM_EmptyPoll", "enet_ns"}, {"BM_EmptyPoll", "raw_ns"}, "ratio"});
} // namespace
