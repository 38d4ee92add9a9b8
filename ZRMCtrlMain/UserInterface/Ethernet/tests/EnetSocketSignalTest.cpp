// The socket against listeners of the test's own on 127.0.0.1: a signal
// that interrupts a wait for room to send or for a connect does not drop the
// connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <thread>

#include "SocketTestSupport.h"
#include "comm/CmdParser.h"
#include "ethernet/CEnetSocket.h"

namespace
{
using namespace std::chrono_literals;

std::atomic<int> g_signals{0};

void CountSignal(int)
{
    g_signals.fetch_add(1);
}

// While it lives, SIGUSR1 interrupts the calls it lands in (no restart) and
// is counted.
class InterruptingSignal
{
public:
    InterruptingSignal()
    {
        struct sigaction action{};
        action.sa_handler = CountSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &m_previous);
        g_signals = 0;
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &m_previous, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction m_previous{};
};

// Sends SIGUSR1 to one thread every period until stopped; stopped (and
// joined) before that thread is joined.
class Signaller
{
public:
    Signaller(pthread_t target, std::chrono::microseconds period)
        : m_thread([this, target, period] {
              while (!m_stop.load())
              {
                  ::pthread_kill(target, SIGUSR1);
                  std::this_thread::sleep_for(period);
              }
          })
    {
    }
    ~Signaller() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};


TEST(EnetSocketSignals, ASignalDuringALargeSendDoesNotDropTheLink)
{
    InterruptingSignal signal;
    Listener listener(4);
    ASSERT_NE(listener.port, 0u);
    EnetSocketTiming timing;
    timing.iSendStallMs = 5000;
    eSysErrors status = eERR_FAILED;
    auto socket = std::make_unique<EnetSocket>(kLoopback, listener.port, true, CmdParser::kFrameLinkBufferSize, &status, timing);
    ASSERT_EQ(status, eERR_OK);
    const int peer = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(peer, 0);

    // Far more than the connection's buffers hold: the send waits for room
    // while the peer does not read, and the signals land in that wait.
    std::string data(16 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 23);
    std::atomic<bool> sent{false};
    eSysErrors result = eERR_FAILED;
    std::thread writer([&] {
        result = socket->TxData(data.data(), static_cast<UINT32>(data.size()));
        sent = true;
    });
    Signaller signaller(writer.native_handle(), 200us);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(sent.load()) << "the send should still wait for room";

    std::string received;
    received.reserve(data.size());
    char buffer[65536];
    while (received.size() < data.size())
    {
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    signaller.Stop();
    writer.join();
    ::close(peer);
    EXPECT_GT(g_signals.load(), 0);
    EXPECT_EQ(result, eERR_OK);
    EXPECT_TRUE(socket->IsSocketOpen());
    EXPECT_TRUE(received == data) << "received " << received.size() << " of " << data.size() << " bytes";
}

TEST(EnetSocketSignals, ASignalDuringAConnectDoesNotFailIt)
{
    InterruptingSignal signal;
    // A full accept queue drops the link's first connection attempt; the
    // retry the system sends about a second later finds room once the test
    // has taken the connection that filled it.
    Listener listener(0);
    ASSERT_NE(listener.port, 0u);
    const int filler = listener.ConnectClient();
    ASSERT_GE(filler, 0);

    EnetSocketTiming timing;
    timing.iConnectWaitMs = 5000;
    std::unique_ptr<EnetSocket> socket;
    eSysErrors result = eERR_FAILED;
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread connector([&] {
        socket = std::make_unique<EnetSocket>(kLoopback, listener.port, true, CmdParser::kFrameLinkBufferSize, &result, timing);
        done = true;
    });
    Signaller signaller(connector.native_handle(), 1ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done.load()) << "the connect should still wait";
    const int accepted = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    while (!done.load() && std::chrono::steady_clock::now() - start < 6s)
        std::this_thread::sleep_for(5ms);
    signaller.Stop();
    connector.join();
    EXPECT_GT(g_signals.load(), 0);
    EXPECT_EQ(result, eERR_OK);
    EXPECT_TRUE(socket->IsSocketOpen());
    socket->Close();
    ::close(accepted);
    ::close(filler);
}
} // namespace
