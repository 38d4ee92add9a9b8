// The remote-panel HTTP server in a thread of its own, under hostile
// clients on loopback (a flood of connections, slow trickles that never
// finish a request, heads of megabytes, malformed requests) from a panel it
// serves (127.0.0.4) and from a peer it does not (127.0.0.3), while the
// panel on 127.0.0.2 goes on pressing buttons: each press is answered
// quickly, the server holds no more connections and bytes than its limits,
// also for connections waiting for a place.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "FakePanel.h"
#include "HostileClients.h"
#include "httpremote/CHttpRemoteSvr.h"

namespace
{
using namespace hostile;
using namespace std::string_literals;

constexpr int kGoodPanel = 2;
constexpr int kOtherPeer = 3;
constexpr int kHostilePanel = 4;

// The server and its event loop on a thread of its own, as in the
// controller; what the test reads of it is sampled there into atomics.
class ServerOnThread
{
public:
    explicit ServerOnThread(HttpRemoteSettings settings) : m_settings(std::move(settings))
    {
        m_thread = std::thread([this] { Run(); });
        const Clock::time_point end = Clock::now() + 5s;
        while (m_uiPort.load() == 0 && !m_bFailed.load() && Clock::now() < end)
            std::this_thread::sleep_for(2ms);
    }
    ~ServerOnThread()
    {
        m_bStop = true;
        m_thread.join();
    }
    ServerOnThread(const ServerOnThread&) = delete;
    ServerOnThread& operator=(const ServerOnThread&) = delete;

    unsigned Port() const { return m_uiPort.load(); }
    long Held() const { return m_held.load(); }
    long Buffered() const { return m_buffered.load(); }
    long PeakBuffered() const { return m_peakBuffered.load(); }

private:
    void Run()
    {
        QEventLoop loop;
        CHttpRemoteSvr server(0, nullptr, m_settings);
        if (!server.isListening())
        {
            m_bFailed = true;
            return;
        }
        server.initializePanelThread(QStringLiteral("127.0.0.%1").arg(kGoodPanel));
        server.initializePanelThread(QStringLiteral("127.0.0.%1").arg(kHostilePanel));
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            m_held = server.OpenConnections();
            m_buffered = server.BufferedBytes();
            m_peakBuffered = std::max(m_peakBuffered.load(), m_buffered.load());
            if (m_bStop.load())
                loop.quit();
        });
        sampler.start(5);
        m_uiPort = server.ListeningPort();
        loop.exec();
        server.StartShutdown();
    }

    HttpRemoteSettings m_settings;
    std::thread m_thread;
    std::atomic<unsigned> m_uiPort{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<long> m_held{0};
    std::atomic<long> m_buffered{0};
    std::atomic<long> m_peakBuffered{0};
};

HttpRemoteSettings Settings(int iMaxConnections)
{
    HttpRemoteSettings settings;
    settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    settings.iMaxConnections = iMaxConnections;
    // The panels' own ports are not reached: nothing is sent to them.
    settings.panels.uiPanelPort = 9;
    return settings;
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";

std::string Press(int iButton)
{
    return httptest::PressRequest("method=BtnPress&param1=" + QByteArray::number(iButton)).toStdString();
}

HostileInput HttpInput()
{
    HostileInput in;
    // Two in three from a panel the server serves: its trickles alone
    // would take every place.
    in.hosts = {kHostilePanel, kHostilePanel, kOtherPeer};
    in.iTrickleConnections = 12;
    in.trickle = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    in.unread = Press(5);
    in.oversizedHead = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: ";
    std::string binary;
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>((i * 53 + 7) & 0xFF));
    in.malformed = {
        binary,
        "\0\0\0\0POST /rpc HTTP/1.1\r\n\r\n"s,
        "GARBAGE\r\n\r\n",
        "POST /rpc HTTP/9.9\r\n\r\n",
        "POST  HTTP/1.1\r\n\r\n",
        "POST /rpc HTTP/1.1\r\nContent-Length: -5\r\n\r\nmethod=BtnPress&param1=1",
        "POST /rpc HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\nmethod=BtnPress",
        "POST /rpc HTTP/1.1\r\nContent-Length: 10\r\nContent-Length: 20\r\n\r\nmethod=BtnPress&param1=1",
        "POST /rpc HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZZ\r\nmethod\r\n",
        "POST /rpc HTTP/1.1\r\nHost",
        "POST /rpc HTTP/1.1\r\nContent-Length: 40\r\n\r\nmethod=Btn",
        "POST /rpc HTTP/1.1\r\nNoColonHere\r\n\r\n",
        "POST /rpc HTTP/1.1\r\nHost: \x01\x02\x03\xff\r\n\r\n",
        Press(-1),
        Press(99999),
        httptest::PressRequest("method=BtnPress&param1=99999999999999999999999").toStdString(),
        httptest::PressRequest("method=BtnPress&param1=\x80\xff").toStdString(),
        Press(3) + Press(4) + "POST /rpc HTTP/1.1\r\n",
    };
    return in;
}

class HttpUnderAttack : public testing::TestWithParam<Load>
{
};

TEST_P(HttpUnderAttack, ThePanelsPressesAreAnsweredAndMemoryStaysBounded)
{
    const HttpRemoteSettings settings = Settings(8);
    ServerOnThread server(settings);
    const unsigned port = server.Port();
    ASSERT_NE(port, 0u);

    ServerProbe probe;
    probe.bConnectionPerExchange = true;
    probe.connect = [&] { return std::make_unique<Peer>(port, kGoodPanel); };
    probe.exchange = [](Peer& p) {
        std::string reply;
        if (p.Send(Press(7), 200) != static_cast<size_t>(Press(7).size()))
            return false;
        p.WaitClosed(0);
        const Clock::time_point end = Clock::now() + 1s;
        while (!p.ClosedByServer() && Clock::now() < end)
            p.ReadSome(&reply, 20);
        return reply.compare(0, kOk.size(), kOk) == 0;
    };
    probe.held = [&] { return server.Held(); };
    probe.buffered = [&] { return server.Buffered(); };

    const LoadReport r = RunAgainst(GetParam(), port, HttpInput(), probe, kRunMs);
    Print("HTTP remote panels", GetParam(), r);
    EXPECT_GE(r.good.Count(), kMinGoodExchanges) << "the panel kept pressing";
    EXPECT_EQ(r.iGoodFailures, 0);
    EXPECT_LE(r.good.P99(), kBoundP99Ms) << "goal " << kGoalP99Ms << " ms";
    EXPECT_LE(r.peakHeld, settings.iMaxConnections);
    EXPECT_LE(server.PeakBuffered(), 64L * settings.iMaxRequestBytes);
    if (GetParam() == Load::Oversized)
    {
        EXPECT_EQ(r.closedByServer, r.connected) << "a request too long closes its connection";
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, HttpUnderAttack,
                         testing::Values(Load::Flood, Load::Trickle, Load::Oversized, Load::Malformed, Load::Unread),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(LoadName(info.param)); });

// Stopped while hostile clients are connected and busy, the server's
// thread ends within the bound.
TEST(HttpServerThread, EndsPromptlyWithHostileClientsConnected)
{
    auto server = std::make_unique<ServerOnThread>(Settings(8));
    const unsigned port = server->Port();
    ASSERT_NE(port, 0u);
    const StopUnderLoad stop = StopWhileBusy(port, HttpInput(), [&] {
        server.reset();
        return true;
    });
    std::printf("HTTP remote panels: stopped in %.1f ms with %ld hostile clients connected\n", stop.ms,
                stop.connected);
    EXPECT_LT(stop.ms, 3000.0);
}

// Connections over the limit wait for a place; while they wait, what they
// send is not read beyond one request's size, however much they push.
TEST(HttpWaitingConnections, HoldNoMoreThanARequestEachWhileThePlacesAreTaken)
{
    HttpRemoteSettings settings = Settings(1);
    settings.iRequestTimeLimitMs = 1500;
    ServerOnThread server(settings);
    const unsigned port = server.Port();
    ASSERT_NE(port, 0u);
    Peer holder(port, kHostilePanel);
    ASSERT_TRUE(holder.Connected());
    holder.Send("POST /rpc HTTP/1.1\r\n", 100);
    const Clock::time_point taken = Clock::now() + 2s;
    while (server.Held() != 1 && Clock::now() < taken)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(server.Held(), 1);

    std::vector<std::unique_ptr<Peer>> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.push_back(std::make_unique<Peer>(port, i % 2 ? kOtherPeer : kGoodPanel));
    const std::string chunk(64 * 1024, 'W');
    size_t pushed = 0;
    const Clock::time_point end = Clock::now() + 800ms;
    while (Clock::now() < end)
        for (auto& p : waiting)
            pushed += p->Send(chunk, 2);
    // Give the server's loop time to read what it will.
    std::this_thread::sleep_for(100ms);
    std::printf("HTTP connections waiting for a place: %zu bytes pushed by 4 peers, the server held at most %ld "
                "bytes\n",
                pushed, server.PeakBuffered());
    EXPECT_LE(server.PeakBuffered(), 5L * (settings.iMaxRequestBytes + 1));
    // Once the place is free, each waiting one is taken in turn and closed:
    // each sent far more than a request.
    holder.Close();
    for (auto& p : waiting)
        EXPECT_TRUE(p->WaitClosed(3000));
}
} // namespace
