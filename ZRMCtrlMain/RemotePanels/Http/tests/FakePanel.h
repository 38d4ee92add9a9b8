// A remote button panel of our own on loopback (127.0.0.2 by default): its
// HTTP endpoint records every request the controller sends and answers
// each with a form body the test chooses (or not at all), and it presses
// buttons by posting to the controller's server from its own address.
// Everything runs on the test's thread; Pump lets the events run.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "QtTestEnvironment.h"
#include "httpremote/HttpMessages.h"
#include "remotepanels/RemotePanelVars.h"

namespace httptest
{
// One Qt application for the whole test program.
inline testing::Environment* const g_pQtEnvironment = testing::AddGlobalTestEnvironment(new QtTestEnvironment);

// Runs the test thread's events until done() holds or iMs have passed.
inline bool Pump(const std::function<bool()>& done, int iMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > iMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the events for iMs.
inline void PumpFor(int iMs)
{
    Pump([] { return false; }, iMs);
}

// The controller's own interface 0 is 127.0.0.1, up.
class FakeOwnInterface : public OwnInterfaceIF
{
public:
    FakeOwnInterface() { SetOwnInterface(this); }
    ~FakeOwnInterface() override { SetOwnInterface(nullptr); }
    QHostAddress Interface0Address() override { return QHostAddress(QStringLiteral("127.0.0.1")); }
    bool Interface0Up() override { return true; }
};

class FakePanel
{
public:
    struct Request
    {
        QByteArray bytes; // head and body as they arrived
        QByteArray body;
    };

    explicit FakePanel(const char* szAddress = "127.0.0.2")
    {
        m_server.setProxy(QNetworkProxy::NoProxy);
        EXPECT_TRUE(m_server.listen(QHostAddress(QString::fromLatin1(szAddress)), 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Accept(); });
    }

    ~FakePanel()
    {
        // The sockets go with the listener, after the records they reach.
        for (QTcpSocket* pSocket : m_server.findChildren<QTcpSocket*>())
            pSocket->disconnect();
    }
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    quint16 Port() const { return m_server.serverPort(); }

    std::vector<QByteArray> Bodies() const
    {
        std::vector<QByteArray> bodies;
        for (const Request& r : requests)
            bodies.push_back(r.body);
        return bodies;
    }
    // The method of each request ("GetMasterControllerIP", ...).
    std::vector<std::string> Methods() const
    {
        std::vector<std::string> methods;
        for (const Request& r : requests)
            methods.push_back(httpremote::FormField(r.body, "method").value_or("?").toStdString());
        return methods;
    }

    // The reply body to a request's body; the default answers "status=1".
    std::function<QByteArray(const QByteArray& body)> answer = [](const QByteArray&) { return QByteArray("status=1"); };
    // False: requests are read and recorded but never answered.
    bool bAnswer = true;
    std::vector<Request> requests;
    // The most requests that were waiting for an answer at one time.
    int iMostWaiting = 0;

private:
    struct Peer
    {
        std::unique_ptr<httpremote::HttpMessageCollector> pCollector;
        bool bWaiting = false;
    };

    void Accept()
    {
        while (QTcpSocket* pSocket = m_server.nextPendingConnection())
        {
            m_peers[pSocket].pCollector = std::make_unique<httpremote::HttpMessageCollector>(
                httpremote::HttpMessageCollector::Kind::Request, 65536);
            QObject::connect(pSocket, &QTcpSocket::readyRead, [this, pSocket] { Read(pSocket); });
            QObject::connect(pSocket, &QTcpSocket::disconnected, [this, pSocket] {
                m_peers.erase(pSocket);
                pSocket->deleteLater();
            });
        }
    }

    void Read(QTcpSocket* pSocket)
    {
        Peer& peer = m_peers[pSocket];
        if (peer.pCollector->Feed(pSocket->readAll()) != httpremote::HttpMessageCollector::State::Complete)
            return;
        requests.push_back(Request{peer.pCollector->Message(), peer.pCollector->Body()});
        if (!bAnswer)
        {
            peer.bWaiting = true;
            int iWaiting = 0;
            for (const auto& [pOther, other] : m_peers)
                iWaiting += other.bWaiting ? 1 : 0;
            iMostWaiting = std::max(iMostWaiting, iWaiting);
            return;
        }
        const QByteArray body = answer(requests.back().body);
        pSocket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n\r\n" + body);
        pSocket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, Peer> m_peers;
};

// A panel's connection to the controller's server, from the panel's address.
class PanelPress
{
public:
    PanelPress(quint16 uiServerPort, const char* szFrom = "127.0.0.2")
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { reply += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { bClosed = true; });
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.bind(QHostAddress(QString::fromLatin1(szFrom)), 0);
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), uiServerPort);
        Pump([this] { return socket.state() == QAbstractSocket::ConnectedState || bClosed; });
    }
    void Send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits for the server to close the connection.
    bool WaitClosed(int iMs = 5000) { return Pump([this] { return bClosed; }, iMs); }

    QTcpSocket socket;
    QByteArray reply;
    bool bClosed = false;
};

// A panel's button request with the given form body.
inline QByteArray PressRequest(const QByteArray& body)
{
    return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
} // namespace httptest
