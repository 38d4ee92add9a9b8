// A panel's command connection in its worker thread against the fake panel:
// the posted work becomes requests in order, byte for byte, each button's
// latest label winning in a bounded queue; a stop wakes a sleeping worker;
// and the heartbeat connection through the server, with shortened periods:
// who is master, what each check sends, what is reported, a panel that
// stops answering and comes back, a worker that ends late still joined.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FakePanel.h"
#include "httpremote/CHttpHeartBeatSocket.h"
#include "httpremote/CHttpRemoteSvr.h"

namespace
{
using namespace httptest;
using Strings = std::vector<std::string>;

// Every period is cut to a fraction of a second so the heartbeat tests see several checks within a
// few seconds; a request to the panel gives up after 1000 ms, the figure the offline tests count
// with.
HttpPanelSettings Shortened(quint16 uiPanelPort)
{
    HttpPanelSettings s;
    s.uiPanelPort = uiPanelPort;
    s.client.iRequestTimeoutMs = 1000;
    s.iLabelPassPauseMs = 150;
    s.iInitPeriodMs = 250;
    s.iPeriodMs = 100;
    s.iSlowPeriodMs = 400;
    s.iSlowAfterChecks = 3;
    return s;
}

// A command connection to the fake panel in a worker thread of its own.
struct CommandThread
{
    explicit CommandThread(const HttpPanelSettings& settings)
        : thread([settings](CHttpThread* pThread) {
              return new CHttpClientSocket(QStringLiteral("127.0.0.2"), settings, pThread);
          }),
          pClient(static_cast<CHttpClientSocket*>(thread.startConnection(5000)))
    {
    }
    // Declared before pClient on purpose: members are built in declaration order, and pClient's
    // initializer calls thread.startConnection.
    CHttpThread thread;
    CHttpClientSocket* pClient;
};

class CommandFixture : public testing::Test
{
protected:
    // True once the fake panel has recorded at least n requests, false if Pump gives up first.
    bool WaitForRequests(size_t n) { return Pump([&] { return panel.requests.size() >= n; }); }

    FakePanel panel;
    // panel is declared first, so its port is known when the connection is made, and the
    // connection is destroyed before the panel.
    CommandThread command{Shortened(panel.Port())};
    // command is already built here, so this copies a pointer that is set.
    CHttpClientSocket* pClient = command.pClient;
};

TEST_F(CommandFixture, EveryButtonsBacklightOrTextInOrder)
{
    ASSERT_NE(pClient, nullptr);
    // Button -1 with the backlight flag set stands for all twelve buttons: one SetBacklight for
    // each.
    pClient->post(std::make_unique<ColorButtonEvent>(-1, QString(), QStringLiteral("green"), true));
    // Button -1 without the backlight flag: SetButtonText for all twelve, colour off and no text.
    pClient->post(std::make_unique<ColorButtonEvent>(-1, QString(), QStringLiteral("off"), false));
    pClient->post(std::make_unique<ColorButtonEvent>(40, QStringLiteral("X"), QStringLiteral("red"), false));
    // 12 backlights + 12 texts + 1 single label = 25 requests.
    ASSERT_TRUE(WaitForRequests(25));
    std::vector<QByteArray> expected;
    for (int i = 1; i <= 12; ++i)
        expected.push_back("method=SetBacklight&param1=" + QByteArray::number(i) + "&param2=green&param3=1");
    for (int i = 1; i <= 12; ++i)
        expected.push_back("method=SetButtonText&param1=" + QByteArray::number(i) + "&param2=off&param3=1&param4=");
    expected.push_back("method=SetButtonText&param1=40&param2=red&param3=1&param4=X");
    EXPECT_EQ(panel.Bodies(), expected);
    // Content-Length 50 is the body's length: method=SetBacklight (19) + &param1=1 (9) +
    // &param2=green (13) + &param3=1 (9); Host names the panel's address.
    EXPECT_EQ(panel.requests[0].bytes,
              "POST /rpc HTTP/1.1\r\nAccept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Cache-Control: no-cache\r\nUser-Agent: Tavo Software HTTP Retriever 1.0\r\nHost: 127.0.0.2\r\n"
              "Content-Length: 50\r\n\r\nmethod=SetBacklight&param1=1&param2=green&param3=1");
}

TEST_F(CommandFixture, AllLabelsGoTwiceWithAPauseAndLaterWorkWaitsBehindThem)
{
    ASSERT_NE(pClient, nullptr);
    QElapsedTimer clock;
    clock.start();
    // Button 1 has only a text and button 3 only a colour; each pass sends one SetButtonText per
    // button, with the missing part left empty.
    pClient->post(std::make_unique<ColorAllButtonsEvent>(IntStringMap{{1, QStringLiteral("CAM 1")}},
                                                         IntStringMap{{3, QStringLiteral("red")}}));
    // Posted behind the labels, this event must wait for both passes; it gives a NetworkHeartbeat
    // and then a SetButtonGroup.
    pClient->post(std::make_unique<QEvent>(kFirstHeartBeatEventType));
    // Two passes of two buttons plus the event's two requests: 6.
    ASSERT_TRUE(WaitForRequests(6));
    const std::vector<QByteArray> pass = {"method=SetButtonText&param1=1&param2=&param3=1&param4=CAM 1",
                                          "method=SetButtonText&param1=3&param2=red&param3=1&param4="};
    EXPECT_EQ(panel.Bodies(), (std::vector<QByteArray>{pass[0], pass[1], pass[0], pass[1],
                                                       "method=NetworkHeartbeat&param1=15&param2=0&param3=1",
                                                       "method=SetButtonGroup&param1=1"}));
    // Two passes, each followed by a 150 ms pause: at least 300 ms.
    EXPECT_GE(clock.elapsed(), 2 * 150) << "a pause after each pass";
}

TEST_F(CommandFixture, TheMasterAddressOnlyForItsOwnPanelPadded)
{
    ASSERT_NE(pClient, nullptr);
    // The strings are captured by value because setMaster returns before the call made through
    // invoke has to run.
    const auto setMaster = [&](const char* panelIp, const char* master) {
        const QString ip = QString::fromLatin1(panelIp);
        const QString address = QString::fromLatin1(master);
        pClient->invoke([this, ip, address] { pClient->doSetMasterIp(ip, address); });
    };
    // A master address for another panel's IP: no request at all.
    setMaster("127.0.0.9", "10.0.0.1");
    setMaster("127.0.0.2", "10.0.0.1");
    setMaster("127.0.0.2", "10.0.0.12");
    ASSERT_TRUE(WaitForRequests(4));
    // A further 100 ms shows that nothing follows the four.
    PumpFor(100);
    EXPECT_EQ(panel.Bodies(), (std::vector<QByteArray>{"method=SetPEXOMasterIP&param1=10.0.0.001",
                                                       "method=NetworkHeartbeat&param1=15&param2=0&param3=1",
                                                       "method=SetPEXOMasterIP&param1=10.0.0.12",
                                                       "method=NetworkHeartbeat&param1=15&param2=0&param3=1"}));
}

// A panel that answers again after its time-outs ends showing each
// button's latest text and backlight: at the queue's bound they take the
// place of the older ones of that button still waiting, the other requests
// keep their order, and the queue stays bounded.
TEST(CommandQueueTest, EachButtonsLatestLabelWinsOverOlderWaitingOnesInABoundedQueue)
{
    FakePanel panel;
    // A silent panel holds the request under way until its time-out, so all later posts pile up in
    // the queue.
    panel.bAnswer = false;
    HttpPanelSettings settings = Shortened(panel.Port());
    // At most six requests wait behind the one under way.
    settings.client.iMaxQueued = 6;
    CommandThread command(settings);
    CHttpClientSocket* pClient = command.pClient;
    ASSERT_NE(pClient, nullptr);
    // Under way while the panel is silent: the rest waits behind it.
    pClient->post(std::make_unique<ColorButtonEvent>(4, QString(), QStringLiteral("green"), true));
    // Exactly one request is on the wire before the flood, so everything posted after it is
    // queued.
    ASSERT_TRUE(Pump([&] { return panel.requests.size() == 1; }));
    for (int i = 0; i < 20; ++i)
        pClient->post(
            std::make_unique<ColorButtonEvent>(3, QStringLiteral("v%1").arg(i), QStringLiteral("red"), false));
    // This event queues two requests, NetworkHeartbeat and SetButtonGroup, that no label replaces.
    pClient->post(std::make_unique<QEvent>(kFirstHeartBeatEventType));
    for (int i = 0; i < 20; ++i)
    {
        // Even i gives off and odd i gives red, so the last two, i = 18 and 19, are off then red,
        // as expected below.
        const QString color = i % 2 ? QStringLiteral("red") : QStringLiteral("off");
        pClient->post(std::make_unique<ColorButtonEvent>(5, QString(), color, true));
    }
    panel.bAnswer = true;
    // 1 under way + 6 waiting = 7: v18, v19, the event's two, and button 5's off and red.
    ASSERT_TRUE(Pump([&] { return panel.requests.size() >= 7; }));
    PumpFor(200);
    // Six wait at most: button 3's texts v0 to v5 filled the queue, v6 took
    // their place, and so on up to v18 and v19; button 5's backlights
    // likewise, alternating off and red.
    EXPECT_EQ(panel.Bodies(), (std::vector<QByteArray>{"method=SetBacklight&param1=4&param2=green&param3=1",
                                                       "method=SetButtonText&param1=3&param2=red&param3=1&param4=v18",
                                                       "method=SetButtonText&param1=3&param2=red&param3=1&param4=v19",
                                                       "method=NetworkHeartbeat&param1=15&param2=0&param3=1",
                                                       "method=SetButtonGroup&param1=1",
                                                       "method=SetBacklight&param1=5&param2=off&param3=1",
                                                       "method=SetBacklight&param1=5&param2=red&param3=1"}));

    // Requests that override nothing: no more than the queue's bound waits.
    panel.bAnswer = false;
    // The first half's record is dropped so the count below covers only the new requests.
    panel.requests.clear();
    pClient->post(std::make_unique<ColorButtonEvent>(4, QString(), QStringLiteral("amber"), true));
    ASSERT_TRUE(Pump([&] { return panel.requests.size() == 1; }));
    // Each master change queues a SetPEXOMasterIP and a NetworkHeartbeat, twenty requests against
    // a bound of six, and none of them takes the place of another.
    for (int i = 1; i <= 10; ++i)
    {
        const QString master = QStringLiteral("10.0.0.%1").arg(i);
        pClient->invoke([pClient, master] { pClient->doSetMasterIp(QStringLiteral("127.0.0.2"), master); });
    }
    panel.bAnswer = true;
    ASSERT_TRUE(Pump([&] { return panel.requests.size() >= 7; }));
    // 300 ms more, to show that no eighth request arrives.
    PumpFor(300);
    EXPECT_EQ(panel.requests.size(), 1u + 6u) << "the one under way and a full queue";
}

class CHttpThreadTest : public CommandFixture
{
protected:
    // The base fixture is built before this member, so command and its thread already exist.
    CHttpThread& thread = command.thread;
};

TEST_F(CHttpThreadTest, StopEndsTheLoopAndTheConnectionGoesWithTheThread)
{
    ASSERT_NE(pClient, nullptr);
    // Both the thread and its connection report running before the stop.
    EXPECT_TRUE(thread.isReallyReallyRunning());
    EXPECT_TRUE(pClient->isThreadRunning());
    thread.stop();
    // Checked on the line right after stop: the running state is cleared at once, and wait then
    // joins the thread.
    EXPECT_FALSE(thread.isReallyReallyRunning());
    EXPECT_TRUE(thread.wait(5000));
}

TEST_F(CHttpThreadTest, AStopWakesAWorkerThatSleeps)
{
    ASSERT_NE(pClient, nullptr);
    // Atomic because the worker sets it while the test thread reads it.
    std::atomic<bool> bAsleep{false};
    // A copy of the pointer for the capture, since the lambda runs in the worker and not here.
    CHttpClientSocket* pSleeper = pClient;
    pClient->invoke([pSleeper, &bAsleep] {
        bAsleep = true;
        pSleeper->doMSleep(10000);
    });
    // Only once the worker has entered its sleep does the stop below test the wake-up.
    ASSERT_TRUE(Pump([&] { return bAsleep.load(); }));
    QElapsedTimer clock;
    clock.start();
    thread.stop();
    EXPECT_TRUE(thread.wait(2000));
    // Well under the 10 s sleep, so the stop cut it short.
    EXPECT_LT(clock.elapsed(), 2000);
}

// --- the heartbeat, through the server ----------------------------------------------------------------------

class HeartBeatFixture : public testing::Test
{
protected:
    HeartBeatFixture()
    {
        HttpRemoteSettings settings;
        settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
        settings.panels = Shortened(panel.Port());
        pServer = std::make_unique<CHttpRemoteSvr>(0, nullptr, settings);
        QObject::connect(pServer.get(), &CHttpRemoteSvr::sendRemotePanelStatusChange,
                         [this](const QString& ip, bool bOnline) {
                             reports.push_back("status " + ip.toStdString() + (bOnline ? " online" : " offline"));
                         });
        QObject::connect(pServer.get(), &CHttpRemoteSvr::sendRemotePanelMasterIpChange,
                         [this](const QString& ip, const QString& master) {
                             reports.push_back("master " + ip.toStdString() + " " + master.toStdString());
                         });
    }
    // Members are destroyed in reverse order, reports first; resetting the server here keeps
    // reports alive while the server ends and its lambdas may still write to it, and ends it
    // before panel and own.
    ~HeartBeatFixture() override { pServer.reset(); }

    bool WaitForRequests(size_t n) { return Pump([&] { return panel.requests.size() >= n; }); }
    // The panel's replies by method.
    void Answer(QByteArray masterReply, QByteArray heartBeatReply)
    {
        // The reply is chosen by the method named in the body; any other method gets status=1.
        panel.answer = [masterReply, heartBeatReply](const QByteArray& body) {
            return body.contains("GetMasterControllerIP") ? masterReply
                   : body.contains("NetworkHeartbeat")    ? heartBeatReply
                                                          : QByteArray("status=1");
        };
    }
    void Start() { pServer->doStartHeartBeat(QStringLiteral("127.0.0.2")); }
    // At most the first n methods; fewer if fewer arrived.
    Strings First(size_t n) const
    {
        Strings methods = panel.Methods();
        methods.resize(std::min(n, methods.size()));
        return methods;
    }

    // Declared first, so it outlives the server.
    FakeOwnInterface own;
    FakePanel panel;
    std::unique_ptr<CHttpRemoteSvr> pServer;
    Strings reports;
};

TEST_F(HeartBeatFixture, ThisControllerAsMasterSelectsTheGroupOnceThenSendsHeartBeats)
{
    Answer("status=1&response1=127.0.0.1", "status=1&response2=127.0.0.1");
    Start();
    ASSERT_TRUE(WaitForRequests(6));
    // After a single master query: one group selection, then only heartbeats.
    EXPECT_EQ(First(6), (Strings{"GetMasterControllerIP", "SetButtonGroup", "NetworkHeartbeat", "NetworkHeartbeat",
                                 "NetworkHeartbeat", "NetworkHeartbeat"}))
        << "one master query: the panel coming online and the first ping ask once";
    ASSERT_TRUE(Pump([&] { return reports.size() >= 2; }));
    // The master change is reported before the panel comes online.
    EXPECT_EQ(reports, (Strings{"master 127.0.0.2 127.0.0.1", "status 127.0.0.2 online"}));
    EXPECT_EQ(pServer->getMasterIp(QStringLiteral("127.0.0.2")), QStringLiteral("127.0.0.1"));
}

TEST_F(HeartBeatFixture, AnotherMasterIsAskedAfterAtEveryCheckAndOnlineIsReportedEachTime)
{
    // With another controller as master, every check is a master query again and never a
    // heartbeat.
    Answer("status=1&response1=10.9.9.9", "status=1&response2=10.9.9.9");
    Start();
    ASSERT_TRUE(WaitForRequests(3));
    ASSERT_TRUE(Pump([&] { return reports.size() >= 3; }));
    EXPECT_EQ(First(3), (Strings{"GetMasterControllerIP", "GetMasterControllerIP", "GetMasterControllerIP"}));
    EXPECT_EQ(Strings(reports.begin(), reports.begin() + 3),
              (Strings{"master 127.0.0.2 10.9.9.9", "status 127.0.0.2 online", "status 127.0.0.2 online"}));
}

TEST_F(HeartBeatFixture, APanelWithoutMasterFieldIsDrivenWithHeartBeatsAndNoChangeIsReported)
{
    // The master reply has no response1 field: the panel still gets the group selection and
    // heartbeats, although its heartbeat replies name another master.
    Answer("status=1", "status=1&response2=10.9.9.9");
    Start();
    ASSERT_TRUE(WaitForRequests(4));
    // 50 ms more, so that any late report would be seen.
    PumpFor(50);
    EXPECT_EQ(First(4), (Strings{"GetMasterControllerIP", "SetButtonGroup", "NetworkHeartbeat", "NetworkHeartbeat"}));
    EXPECT_EQ(reports, (Strings{"status 127.0.0.2 online"})) << "its heartbeat replies are not looked at";
    EXPECT_EQ(pServer->getMasterIp(QStringLiteral("127.0.0.2")), QString());
}

TEST_F(HeartBeatFixture, AHeartBeatNamingAnotherMasterTurnsToMasterQueriesAndBack)
{
    int iHeartBeats = 0;
    panel.answer = [&](const QByteArray& body) -> QByteArray {
        if (body.contains("GetMasterControllerIP"))
            return "response1=127.0.0.1";
        if (body.contains("NetworkHeartbeat"))
            return ++iHeartBeats == 1 ? "response2=10.9.9.9" : "response2=127.0.0.1";
        return "status=1";
    };
    Start();
    ASSERT_TRUE(WaitForRequests(7));
    EXPECT_EQ(First(7), (Strings{"GetMasterControllerIP", "SetButtonGroup", "NetworkHeartbeat",
                                 "GetMasterControllerIP", "SetButtonGroup", "NetworkHeartbeat", "NetworkHeartbeat"}));
    ASSERT_TRUE(Pump([&] { return reports.size() >= 5; }));
    // The second online report comes only after the master has been learned again.
    EXPECT_EQ(reports, (Strings{"master 127.0.0.2 127.0.0.1", "status 127.0.0.2 online", "master 127.0.0.2 10.9.9.9",
                                "master 127.0.0.2 127.0.0.1", "status 127.0.0.2 online"}));
}

TEST_F(HeartBeatFixture, APanelThatStopsAnsweringGoesOfflineWithOneRequestOutstandingAndComesBack)
{
    // Replies without a status field still count as answers.
    Answer("response1=127.0.0.1", "response2=127.0.0.1");
    Start();
    ASSERT_TRUE(WaitForRequests(4));
    ASSERT_TRUE(Pump([&] { return reports.size() >= 2; }));
    panel.bAnswer = false;
    // Requests are counted from the moment the panel falls silent.
    const size_t iBefore = panel.requests.size();
    ASSERT_TRUE(Pump([&] { return reports.size() >= 3; }));
    EXPECT_EQ(reports[2], "status 127.0.0.2 offline");
    // While offline, the panel's master is the text "something invalid".
    EXPECT_EQ(pServer->getMasterIp(QStringLiteral("127.0.0.2")), QStringLiteral("something invalid"));
    // One second of silence after going offline, to count what is sent meanwhile.
    PumpFor(1000);
    EXPECT_EQ(panel.iMostWaiting, 1) << "one request at a time, however many checks pass";
    // Checks every 100 ms, each request waiting 1 s for its time-out.
    EXPECT_LE(panel.requests.size() - iBefore, 4u) << "not one per check";
    EXPECT_EQ(reports.size(), 3u) << "offline once";

    panel.bAnswer = true;
    // Coming back gives a master report and then an online report, as at the start.
    ASSERT_TRUE(Pump([&] { return reports.size() >= 5; }));
    EXPECT_EQ(Strings(reports.begin() + 3, reports.end()),
              (Strings{"master 127.0.0.2 127.0.0.1", "status 127.0.0.2 online"}));
}

TEST_F(HeartBeatFixture, APanelThatNeverAnswersIsNeitherOnlineNorOffline)
{
    panel.bAnswer = false;
    Start();
    // A little over two time-outs of 1 s, long enough for the request to be sent again.
    PumpFor(2600);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(panel.iMostWaiting, 1);
    EXPECT_GE(panel.requests.size(), 2u) << "it is asked again";
    // The first request is the master query.
    EXPECT_EQ(panel.Methods()[0], "GetMasterControllerIP");
}

TEST_F(HeartBeatFixture, StartingTwiceMakesOneConnectionAndStoppingJoinsIt)
{
    Answer("response1=127.0.0.1", "response2=127.0.0.1");
    Start();
    // A second start for the same panel adds no second connection.
    Start();
    pServer->doStartHeartBeat(QStringLiteral("127.0.0.3")); // another panel: its own connection
    EXPECT_TRUE(pServer->HasHeartBeat(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(WaitForRequests(3));
    // Only the master query and one group selection at the head: a second stream for the same
    // panel would repeat them.
    EXPECT_EQ(First(2), (Strings{"GetMasterControllerIP", "SetButtonGroup"})) << "one stream of checks";

    pServer->doStopHeartBeat(QStringLiteral("127.0.0.2"));
    EXPECT_FALSE(pServer->HasHeartBeat(QStringLiteral("127.0.0.2")));
    // Stopping the heartbeat also clears the panel's master address.
    EXPECT_EQ(pServer->getMasterIp(QStringLiteral("127.0.0.2")), QString());
    // 100 ms for anything already under way, then 400 ms in which nothing new may arrive.
    PumpFor(100);
    const size_t iAfterStop = panel.requests.size();
    PumpFor(400);
    EXPECT_EQ(panel.requests.size(), iAfterStop) << "nothing after the stop";
    // Stopping a panel that was never started changes nothing.
    pServer->doStopHeartBeat(QStringLiteral("127.0.0.7")); // nothing to stop
    // The other panel's connection is left running.
    EXPECT_TRUE(pServer->HasHeartBeat(QStringLiteral("127.0.0.3")));
}
// The controller's own interface, slow to answer: a heartbeat's first check
// (in its worker thread) asks it and is held there.
class SlowOwnInterface : public OwnInterfaceIF
{
public:
    // Installs itself through SetOwnInterface for its lifetime and removes itself in the
    // destructor, so the worker cannot reach a destroyed object.
    explicit SlowOwnInterface(int iDelayMs) : m_iDelayMs(iDelayMs) { SetOwnInterface(this); }
    ~SlowOwnInterface() override { SetOwnInterface(nullptr); }
    // Called in the worker: bAsked is set before the sleep and bAnswered after it, so the test can
    // tell whether the call is still under way.
    QHostAddress Interface0Address() override
    {
        bAsked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_iDelayMs));
        bAnswered = true;
        return QHostAddress(QStringLiteral("127.0.0.1"));
    }
    bool Interface0Up() override { return true; }
    // Atomic because the worker writes these while the test thread reads them.
    std::atomic<bool> bAsked{false};
    std::atomic<bool> bAnswered{false};

private:
    int m_iDelayMs;
};

// A worker that is still busy when its panel is removed or the server goes
// is joined all the same: its connection's reports reach the server and its
// inbox, which must not go before it.
TEST(PanelWorkerStop, AWorkerThatEndsLateIsJoinedAtRemovalAndAtShutdown)
{
    // The same run twice: once ended by removing the panel, once by destroying the server.
    for (const bool bShutdown : {false, true})
    {
        const char* szWhen = bShutdown ? "shutdown" : "removal";
        FakePanel panel;
        SlowOwnInterface own(800);
        HttpRemoteSettings settings;
        settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
        settings.panels = Shortened(panel.Port());
        // The stop waits only 50 ms, far less than the 800 ms the worker is held, yet the worker
        // is expected to be joined.
        settings.panels.iThreadStopWaitMs = 50;
        auto pServer = std::make_unique<CHttpRemoteSvr>(0, nullptr, settings);
        pServer->doStartHeartBeat(QStringLiteral("127.0.0.2"));
        // The worker is inside the slow call before the stop begins.
        ASSERT_TRUE(Pump([&] { return own.bAsked.load(); })) << szWhen;
        if (bShutdown)
            pServer.reset();
        else
            pServer->doStopHeartBeat(QStringLiteral("127.0.0.2"));
        // bAnswered being set means the removal or shutdown did not return before the worker
        // finished its call.
        EXPECT_TRUE(own.bAnswered.load()) << szWhen << " returned while the worker still ran";
        // Should it not have been joined, it leaves the fake before the fake goes.
        Pump([&] { return own.bAnswered.load(); }, 3000);
        // In the shutdown case pServer is already null and reset does nothing; in the removal case
        // this ends the server before own and panel, which were declared earlier.
        pServer.reset();
    }
}
} // namespace
