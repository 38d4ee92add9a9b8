// The HTTP remote-panel server on 127.0.0.1 with the fake panel on
// 127.0.0.2: button presses answered byte for byte and passed on, requests
// in pieces, peers it does not serve, connections that say nothing, the
// limit of connections at once (not the number of panels), the panel
// models' requests reaching the panel, the master address forced, and the
// shutdown, also of a thread whose server was never made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakePanel.h"
#include "StoreFolder.h"
#include "httpremote/CHttpRemoteSvr.h"
#include "httpremote/HttpRemoteSvrThread.h"
#include "remotepanels/RemotePanelBase.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace httptest;
using Strings = std::vector<std::string>;

// The fake panel's address; the server under test listens on 127.0.0.1.
const QString kPanel = QStringLiteral("127.0.0.2");

class ServerFixture : public testing::Test
{
protected:
    // Each test starts with a server taking 8 connections at once; tests that need another limit
    // call MakeServer again.
    void SetUp() override { MakeServer(8); }
    void TearDown() override { pServer.reset(); }
    // Replaces any earlier server; panel requests give up after 500 ms, and only NIC 1 has an
    // address, 127.0.0.5. The ASSERT here ends only this helper, not the test that called it.
    void MakeServer(int iMaxConnections, int iTimeLimitMs = 5000)
    {
        HttpRemoteSettings settings;
        settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
        settings.iMaxConnections = iMaxConnections;
        settings.iRequestTimeLimitMs = iTimeLimitMs;
        settings.panels.uiPanelPort = panel.Port();
        settings.panels.client.iRequestTimeoutMs = 500;
        settings.panels.iLabelPassPauseMs = 10;
        settings.nicAddress = [](int nic) {
            return nic == 1 ? QHostAddress(QStringLiteral("127.0.0.5")) : QHostAddress();
        };
        pServer = std::make_unique<CHttpRemoteSvr>(0, nullptr, settings);
        ASSERT_TRUE(pServer->isListening());
        // Each press is recorded as "ip button", in the order the signals arrive.
        QObject::connect(pServer.get(), &CHttpRemoteSvr::buttonPressReceived, [this](const QString& ip, int iButton) {
            presses.push_back(ip.toStdString() + " " + std::to_string(iButton));
        });
    }
    // The port is read from the server itself, for the panel side to connect to.
    quint16 Port() const { return static_cast<quint16>(pServer->ListeningPort()); }
    // One connection from the panel that sends the bytes and waits to be closed.
    QByteArray Press(const QByteArray& bytes)
    {
        // The reply is whatever the server sent before it closed the connection.
        PanelPress press(Port());
        press.Send(bytes);
        EXPECT_TRUE(press.WaitClosed());
        return press.reply;
    }
    bool WaitForRequests(size_t n) { return Pump([&] { return panel.requests.size() >= n; }); }

    FakePanel panel;
    std::unique_ptr<CHttpRemoteSvr> pServer;
    Strings presses;
};

// Content-Length 23 is "status=1" (8) + "&response1=true" (15); kBad has the same length and
// differs in the status line and status=0.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nAccept: */*\r\nHost:127.0.0.1\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n"
                       "Cache-Control: no-cache\r\nConnection: close\r\n\r\nstatus=1&response1=true";
const QByteArray kBad = "HTTP/1.1 400 Bad Request\r\nAccept: */*\r\nHost:127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n"
                        "Cache-Control: no-cache\r\nConnection: close\r\n\r\nstatus=0&response1=true";

TEST_F(ServerFixture, AKnownPanelsPressIsAnsweredClosedAndPassedOn)
{
    pServer->initializePanelThread(kPanel);
    EXPECT_EQ(Press(PressRequest("method=BtnPress&param1=7")), kOk);
    // A param1 that is not a number is still answered OK and passed on as button 0, as the presses
    // below show.
    EXPECT_EQ(Press(PressRequest("method=BtnPress&param1=x")), kOk);
    // An empty or missing param1, or a body with a blank line after it, gets the 400 reply and is
    // not passed on.
    EXPECT_EQ(Press(PressRequest("method=BtnPress&param1=")), kBad);
    EXPECT_EQ(Press(PressRequest("method=BtnPress")), kBad);
    EXPECT_EQ(Press(PressRequest("method=BtnPress&param1=7\r\n\r\n")), kBad);
    // Time for the press signals to arrive.
    PumpFor(20);
    EXPECT_EQ(presses, (Strings{"127.0.0.2 7", "127.0.0.2 0"}));
}

TEST_F(ServerFixture, ARequestInTwoSegmentsIsStillOne)
{
    pServer->initializePanelThread(kPanel);
    const QByteArray request = PressRequest("method=BtnPress&param1=11");
    PanelPress press(Port());
    // If p is where "\r\n\r\n" starts, this sends bytes 0 to p+1: the head ends its last line but
    // its blank line is still missing.
    press.Send(request.left(request.indexOf("\r\n\r\n") + 2));
    PumpFor(150);
    EXPECT_TRUE(press.reply.isEmpty());
    // The closing "\r\n" and the first 8 bytes of the body.
    press.Send(request.mid(request.indexOf("\r\n\r\n") + 2, 10));
    PumpFor(150);
    EXPECT_TRUE(press.reply.isEmpty()) << "the body is not whole yet";
    // The rest of the body, from p+12 on.
    press.Send(request.mid(request.indexOf("\r\n\r\n") + 12));
    ASSERT_TRUE(press.WaitClosed());
    EXPECT_EQ(press.reply, kOk);
    EXPECT_EQ(presses, (Strings{"127.0.0.2 11"}));
}

// A press sent without a length: its form is what came with the head, in
// both protocol versions; a length, where given, still bounds the form.
TEST_F(ServerFixture, APressWithoutLengthIsReadFromWhatCameWithItsHead)
{
    // A 1000 ms time limit for these requests.
    MakeServer(8, 1000);
    pServer->initializePanelThread(kPanel);
    const QByteArray head11 = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    const QByteArray head10 = "POST /rpc HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    const struct
    {
        QByteArray request;
        QByteArray reply;
    } rows[] = {
        {head11 + "method=BtnPress&param1=7", kOk},
        {head10 + "method=BtnPress&param1=8", kOk},
        {head11 + "method=BtnPress&param1=", kBad},
        {head10 + "method=BtnPress", kBad},
        {"POST /rpc HTTP/1.1\r\nContent-Length: 15\r\n\r\nmethod=BtnPress&param1=9", kBad},
        {"POST /rpc HTTP/1.0\r\nContent-Length: 24\r\n\r\nmethod=BtnPress&param1=6&param1=5", kOk},
    };
    // Each row on a connection of its own.
    for (const auto& row : rows)
        EXPECT_EQ(Press(row.request), row.reply) << row.request.constData();
    PumpFor(20);
    // Only the three OK rows are passed on: 7, 8 and 6.
    EXPECT_EQ(presses, (Strings{"127.0.0.2 7", "127.0.0.2 8", "127.0.0.2 6"}));
}

TEST_F(ServerFixture, APeerWithoutCommandConnectionIsClosedWithoutReply)
{
    // No initializePanelThread: the server has no command connection for this peer.
    PanelPress press(Port());
    press.Send(PressRequest("method=BtnPress&param1=1"));
    ASSERT_TRUE(press.WaitClosed());
    EXPECT_TRUE(press.reply.isEmpty());
    EXPECT_TRUE(presses.empty());
}

TEST_F(ServerFixture, ARequestWithoutPressIsUnansweredUntilItsTimeIsUp)
{
    // Requests get only 400 ms here.
    MakeServer(8, 400);
    pServer->initializePanelThread(kPanel);
    PanelPress press(Port());
    // A request that is not a press: no reply, and the connection stays open.
    press.Send("GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
    PumpFor(150);
    EXPECT_FALSE(press.bClosed);
    EXPECT_EQ(pServer->OpenConnections(), 1);
    // The same connection still serves a later request.
    press.Send(PressRequest("method=BtnPress&param1=4")); // a second request on it is served
    ASSERT_TRUE(press.WaitClosed());
    EXPECT_EQ(press.reply, kOk);

    PanelPress silent(Port());
    // Declares 10 bytes of body and sends 4.
    silent.Send("POST /rpc HTTP/1.1\r\nContent-Length: 10\r\n\r\nmeth"); // never finished
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(silent.WaitClosed());
    // Closed once its 400 ms are up; the test allows 300 ms for slack.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(silent.reply.isEmpty());
    // Nothing is left open after the time-out.
    EXPECT_EQ(pServer->OpenConnections(), 0);
}

TEST_F(ServerFixture, ConnectionsAtOnceAreLimitedNotPanelsAndEachIsServed)
{
    // Two connections at once.
    MakeServer(2);
    // 33 panels with command connections: a panel's connection is still taken.
    for (int i = 1; i <= 32; ++i)
        pServer->initializePanelThread(QStringLiteral("127.0.1.%1").arg(i));
    pServer->initializePanelThread(kPanel);
    PanelPress first(Port());
    PanelPress second(Port());
    PanelPress third(Port());
    // Time for the server to take the first two.
    PumpFor(100);
    EXPECT_EQ(pServer->OpenConnections(), 2) << "the third waits";
    third.Send(PressRequest("method=BtnPress&param1=3"));
    PumpFor(100);
    // While the third waits, its request is not answered.
    EXPECT_TRUE(third.reply.isEmpty());
    // An earlier connection is answered too, not dropped for a later one.
    first.Send(PressRequest("method=BtnPress&param1=1"));
    ASSERT_TRUE(first.WaitClosed());
    EXPECT_EQ(first.reply, kOk);
    // The third takes the place the first frees.
    ASSERT_TRUE(third.WaitClosed()) << "taken once the first ended";
    EXPECT_EQ(third.reply, kOk);
    second.Send(PressRequest("method=BtnPress&param1=2"));
    ASSERT_TRUE(second.WaitClosed());
    EXPECT_EQ(second.reply, kOk);
    // Presses come in the order the connections were served: 1, 3, 2.
    EXPECT_EQ(presses, (Strings{"127.0.0.2 1", "127.0.0.2 3", "127.0.0.2 2"}));
}

// One panel has at most its share of the places: its further connections
// wait aside, in order, while another panel is served at once.
TEST_F(ServerFixture, APanelAtItsShareWaitsAsideWhileAnotherIsServed)
{
    MakeServer(4);
    pServer->initializePanelThread(kPanel);
    pServer->initializePanelThread(QStringLiteral("127.0.0.4"));
    PanelPress first(Port());
    PanelPress second(Port());
    PanelPress third(Port());
    PumpFor(100);
    EXPECT_EQ(pServer->OpenConnections(), 2) << "the third waits aside";
    third.Send(PressRequest("method=BtnPress&param1=3"));
    // From the second panel's address: served at once.
    PanelPress other(Port(), "127.0.0.4");
    other.Send(PressRequest("method=BtnPress&param1=9"));
    ASSERT_TRUE(other.WaitClosed());
    EXPECT_EQ(other.reply, kOk);
    EXPECT_TRUE(third.reply.isEmpty());
    first.Send(PressRequest("method=BtnPress&param1=1"));
    ASSERT_TRUE(first.WaitClosed());
    ASSERT_TRUE(third.WaitClosed()) << "served once its panel had room";
    EXPECT_EQ(third.reply, kOk);
    second.Send(PressRequest("method=BtnPress&param1=2"));
    ASSERT_TRUE(second.WaitClosed());
    EXPECT_EQ(presses, (Strings{"127.0.0.4 9", "127.0.0.2 1", "127.0.0.2 3", "127.0.0.2 2"}));
}

TEST_F(ServerFixture, ARequestTooLongIsClosed)
{
    pServer->initializePanelThread(kPanel);
    PanelPress press(Port());
    // Declares 100000 bytes and sends 9000: closed without a reply and not passed on.
    press.Send("POST /rpc HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(9000, 'B'));
    ASSERT_TRUE(press.WaitClosed());
    EXPECT_TRUE(press.reply.isEmpty());
    EXPECT_TRUE(presses.empty());
}

TEST_F(ServerFixture, TheModelsRequestsReachThePanelInOrder)
{
    // Sent before any command connection exists: it never reaches the panel and is not among the
    // 18 below.
    pServer->doSetButtonLabel(kPanel, 1, QStringLiteral("X"), QStringLiteral("red")); // no command connection yet
    // Makes the command connection, but without a heartbeat connection not even this
    // initialisation is sent.
    pServer->doInitializePanel(kPanel, {{1, QStringLiteral("A")}}, {{1, QStringLiteral("red")}}, true);
    EXPECT_TRUE(pServer->HasCommandConnection(kPanel));
    PumpFor(200);
    EXPECT_TRUE(panel.requests.empty()) << "no heartbeat connection: the panel is not initialised";

    pServer->doSetButtonLabel(kPanel, 3, QStringLiteral("R&D"), QStringLiteral("amber"));
    pServer->doSetBacklight(kPanel, 4, QStringLiteral("green"));
    pServer->doClearAllButtonText(kPanel, QStringLiteral("off"));
    pServer->doSetAllButtonLabels(kPanel, {{2, QStringLiteral("B")}}, {{2, QStringLiteral("red")}});
    pServer->doSetMasterIp(kPanel, QStringLiteral("127.0.0.1"));
    // 1 label + 1 backlight + 12 cleared texts + 2 passes of one label + master and heartbeat =
    // 18.
    ASSERT_TRUE(WaitForRequests(18));
    PumpFor(100);
    Strings bodies;
    for (const QByteArray& b : panel.Bodies())
        bodies.push_back(b.toStdString());
    ASSERT_EQ(bodies.size(), 18u);
    // The & in the text is sent as %26.
    EXPECT_EQ(bodies[0], "method=SetButtonText&param1=3&param2=amber&param3=1&param4=R%26D");
    EXPECT_EQ(bodies[1], "method=SetBacklight&param1=4&param2=green&param3=1");
    // Clearing all sends SetButtonText with colour off and no text for buttons 1 to 12, bodies 2
    // to 13.
    EXPECT_EQ(bodies[2], "method=SetButtonText&param1=1&param2=off&param3=1&param4=");
    EXPECT_EQ(bodies[13], "method=SetButtonText&param1=12&param2=off&param3=1&param4=");
    EXPECT_EQ(bodies[14], "method=SetButtonText&param1=2&param2=red&param3=1&param4=B");
    // The all-labels pass goes twice.
    EXPECT_EQ(bodies[15], bodies[14]);
    EXPECT_EQ(bodies[16], "method=SetPEXOMasterIP&param1=127.0.0.001");
    EXPECT_EQ(bodies[17], "method=NetworkHeartbeat&param1=15&param2=0&param3=1");
    EXPECT_EQ(pServer->getMasterIp(kPanel), QString()) << "no heartbeat connection";
}

TEST_F(ServerFixture, InitialisingAPanelFollowsItsMasterUnlessForced)
{
    FakeOwnInterface own;
    panel.answer = [](const QByteArray&) { return QByteArray("response1=10.9.9.9"); };
    // The next check comes 3 s after the start: until then only the
    // command connection talks to the panel.
    pServer->doStartHeartBeat(kPanel);
    // Waits until the heartbeat has learned the other master.
    ASSERT_TRUE(Pump([&] { return pServer->getMasterIp(kPanel) == QStringLiteral("10.9.9.9"); }));
    panel.requests.clear();
    pServer->doInitializePanel(kPanel, {{5, QStringLiteral("E")}}, {}, false);
    PumpFor(200);
    EXPECT_TRUE(panel.requests.empty()) << "another controller is its master";
    // Forced: a heartbeat, the group selection, then the label pass twice.
    pServer->doInitializePanel(kPanel, {{5, QStringLiteral("E")}}, {}, true);
    ASSERT_TRUE(WaitForRequests(4));
    EXPECT_EQ(panel.Methods(), (Strings{"NetworkHeartbeat", "SetButtonGroup", "SetButtonText", "SetButtonText"}));
}

TEST_F(ServerFixture, APanelModelsRequestsFromItsOwnThreadReachThePanel)
{
    RemotePanelBase model;
    // The model's request signals are connected to the server; below they are emitted from another
    // thread.
    model.connectToHttpServer(pServer.get());
    pServer->initializePanelThread(kPanel);
    std::thread modelThread([&] {
        Q_EMIT model.requestSetButtonLabel(kPanel, 2, QStringLiteral("VT 1"), QStringLiteral("green"));
        Q_EMIT model.requestSetAllButtons(kPanel, {{1, QStringLiteral("A")}}, {});
    });
    // Joined before waiting, so both signals have been emitted.
    modelThread.join();
    ASSERT_TRUE(WaitForRequests(3));
    EXPECT_EQ(panel.Bodies(), (std::vector<QByteArray>{"method=SetButtonText&param1=2&param2=green&param3=1&param4=VT 1",
                                                       "method=SetButtonText&param1=1&param2=&param3=1&param4=A",
                                                       "method=SetButtonText&param1=1&param2=&param3=1&param4=A"}));
}

class ForceMasterFixture : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        pRegistry = std::make_unique<RemotePanelVars>();
        eSysErrors eError = eERR_OK;
        FrameXMLData doc(nullptr, &eError);
        doc.CreateAndSelectSection(eRemotePanelVarsTag, 0, true);
        doc.CreateAndSelectSection(eRemotePanelVarTag, 0, true);
        doc.AddINT16(eRemotePanelTypeTag, static_cast<INT16>(rpt_QLN_450), true);
        doc.AddString(eRemotePanelIPAddressTag, "127.0.0.2", true);
        doc.AddString(eRemotePanelNameTag, "P", true);
        doc.AddINT16(eRemotePanelControlTypeTag, static_cast<INT16>(rpct_Aux), true);
        doc.AddINT16(eAuxAssignmentTag, 1, true);
        doc.UnSelectSection(eRemotePanelVarTag, 0);
        doc.UnSelectSection(eRemotePanelVarsTag, 0);
        pRegistry->loadData(&doc, false);
        // NIC 1 is what the second server below maps to 127.0.0.5.
        pRegistry->updateRemotePanelData(kPanel, [](sRemotePanelData& d) { d.nic = 1; });
        SetRemotePanelVars(pRegistry.get());
    }
    void TearDown() override
    {
        // Removed from the global before it is destroyed.
        SetRemotePanelVars(nullptr);
        pRegistry.reset();
        StoreFolder::TearDown();
    }
    std::unique_ptr<RemotePanelVars> pRegistry;
};

TEST_F(ForceMasterFixture, ThePanelIsToldTheAddressOfItsInterface)
{
    FakePanel panel;
    HttpRemoteSettings settings;
    settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    settings.panels.uiPanelPort = panel.Port();
    // Without nicAddress, forceMasterIp makes the command connection but sends nothing: the bodies
    // below come from the second server alone.
    CHttpRemoteSvr withoutManager(0, nullptr, settings);
    withoutManager.forceMasterIp(kPanel);
    EXPECT_TRUE(withoutManager.HasCommandConnection(kPanel));
    settings.nicAddress = [](int nic) { return nic == 1 ? QHostAddress(QStringLiteral("127.0.0.5")) : QHostAddress(); };
    CHttpRemoteSvr server(0, nullptr, settings);
    // A panel not in the registry: nothing is sent.
    server.forceMasterIp(QStringLiteral("127.0.0.8")); // not registered
    server.forceMasterIp(kPanel);
    ASSERT_TRUE(Pump([&] { return panel.requests.size() >= 2; }));
    PumpFor(100);
    EXPECT_EQ(panel.Bodies(), (std::vector<QByteArray>{"method=SetPEXOMasterIP&param1=127.0.0.005",
                                                       "method=NetworkHeartbeat&param1=15&param2=0&param3=1"}));
}

TEST(HttpRemoteSvrShutdown, ShutdownClosesTheListenerAndTheConnections)
{
    HttpRemoteSettings settings;
    settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    CHttpRemoteSvr server(0, nullptr, settings);
    server.initializePanelThread(kPanel);
    PanelPress press(static_cast<quint16>(server.ListeningPort()));
    // One connection is open before the shutdown.
    ASSERT_TRUE(Pump([&] { return server.OpenConnections() == 1; }));
    int iShutdowns = 0;
    // Connected before StartShutdown so the signal is counted.
    QObject::connect(&server, &CHttpRemoteSvr::shutdownHttpSocket, [&] { ++iShutdowns; });
    // By its return the listener is closed and no connection is left, checked on the next lines.
    server.StartShutdown();
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.OpenConnections(), 0);
    EXPECT_TRUE(press.WaitClosed());
    EXPECT_EQ(iShutdowns, 1);
}

TEST(HttpRemoteSvrShutdown, AThreadStoppedBeforeItsServerExistsEndsAtOnce)
{
    ServerThreadSettings settings;
    settings.bAnyPortForZero = true;
    // A 60 s start delay, so the server does not exist yet when the shutdown comes.
    settings.iHttpStartDelayMs = 60000;
    HttpRemoteSvrThread thread(0, nullptr, settings);
    thread.start();
    QElapsedTimer clock;
    clock.start();
    thread.StartShutdown();
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_LT(clock.elapsed(), 5000);
    // Port 0, since no server ever listened.
    EXPECT_EQ(thread.ListeningPort(), 0u);
}

TEST(HttpRemoteSvrShutdown, TheThreadsServerListensUntilShutdown)
{
    ServerThreadSettings settings;
    settings.bAnyPortForZero = true;
    settings.iHttpStartDelayMs = 0;
    settings.access.uiBindAddr = 0x7F000001;
    HttpRemoteSvrThread thread(0, nullptr, settings);
    thread.start();
    ASSERT_TRUE(Pump([&] { return thread.ListeningPort() != 0; }));
    PanelPress press(static_cast<quint16>(thread.ListeningPort()));
    press.Send(PressRequest("method=BtnPress&param1=1"));
    // No panel is registered with this server, so the press is closed.
    EXPECT_TRUE(press.WaitClosed()) << "not a panel of the server: closed";
    thread.StartShutdown();
    EXPECT_TRUE(thread.wait(5000));
}
} // namespace
