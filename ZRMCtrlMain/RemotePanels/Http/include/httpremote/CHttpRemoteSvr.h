// The controller's end of the HTTP link with its remote button panels.
//
// Incoming: it listens (port 10101 by default) and serves connections only
// from panels to which it holds a command connection. A connection's bytes
// are collected until a request's head and its "Content-Length" body are
// whole (bounded in size and time; a request without a length has as its
// body what came with its head); a request that mentions "BtnPress" is
// read as a button press and answered with a fixed short reply ("HTTP/1.1
// 200 OK" with "status=1&response1=true", or "HTTP/1.1 400 Bad Request"
// with "status=0&response1=true" when it names no button), the connection
// is closed and the press is passed on as buttonPressReceived(panel,
// button). A request without "BtnPress" is left unanswered; the connection
// is closed when its time is up. Several panels may be connected at once,
// up to a limit of their own: further connections wait in the listener's
// queue until one ends, and no socket reads more than a request's size
// ahead of the server meanwhile. One panel has at most a few of the places
// at once: its further connections wait aside (up to a bound, beyond which
// they are closed) until one of its own ends, so that a panel that floods
// or trickles cannot keep the others out. Other peers are closed without a
// reply.
//
// Outgoing: per panel one command connection (CHttpClientSocket) and one
// heartbeat connection (CHttpHeartBeatSocket), each in a worker thread of
// its own; the panel models' requests become posted work for the command
// connection, the registry starts and stops heartbeats, and the heartbeats'
// reports are relayed.
//
// The server lives in the HTTP server's thread (HttpRemoteSvrThread): all
// its slots run there, reached from other threads by queued links (the
// panel models, the registry); it hands work to the panels' connections
// and takes their reports through inboxes (httpremote/ThreadInbox.h).
// Once it listens it tells the listener installed with
// SetHttpRemoteSvrListener (the remote-panel translator), which links the
// panel models and the registry to it.
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMap>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "httpremote/CHttpClientSocket.h"
#include "remotepanels/RemotePanelVars.h"

class QTcpServer;
class QTcpSocket;
class CHttpHeartBeatSocket;

struct HttpRemoteSettings
{
    // Where it listens: any IPv4 address by default.
    QHostAddress listenAddress{QHostAddress::AnyIPv4};
    // Connections served at once, of them from one peer, and connections
    // of peers at their share waiting aside.
    int iMaxConnections = 8;
    int iMaxConnectionsPerPeer = 2;
    int iMaxWaitingConnections = 32;
    // Connections the system holds until the server takes them: a burst
    // beyond it is dropped before the server sees it (each peer then tries
    // again a second later), a panel's press among them.
    int iListenBacklog = 128;
    // A request's longest head and body together, and how long a
    // connection may take to send it.
    int iMaxRequestBytes = 8192;
    int iRequestTimeLimitMs = 5000;
    // The panels' connections.
    HttpPanelSettings panels;
    // The IPv4 address of the controller's network interface nic (0 or 1)
    // as the network-interface manager gives it; null when the interface
    // has none. Unset: there is no manager, and forceMasterIp does nothing.
    std::function<QHostAddress(int nic)> nicAddress;
};

class CHttpRemoteSvr : public RemotePanelServerIF
{
    Q_OBJECT
public:
    // Listens at uiPort (0: a port the system chooses) at the settings'
    // address; a failure is logged and nothing is served.
    CHttpRemoteSvr(unsigned int uiPort, QObject* parent = nullptr, HttpRemoteSettings settings = {});
    // Closes every connection, stops and disposes of every panel's
    // connections.
    ~CHttpRemoteSvr() override;

    bool isListening() const;
    unsigned ListeningPort() const;
    // Takes no new connection, closes those open, stops listening. Called
    // on the server's thread.
    void StartShutdown();

    QString getMasterIp(const QString& panelIp) override;
    // From another thread through the server's inbox.
    void RunOnServerThread(std::function<void()> work) override;
    // Makes sure the panel has a command connection.
    void initializePanelThread(const QString& ip);
    void doSetMasterIp(const QString& ip, const QString& masterIp);
    bool HasCommandConnection(const QString& ip) const { return m_oClientPanels.count(ip) != 0; }
    bool HasHeartBeat(const QString& ip) const { return m_oHeartBeatPanels.count(ip) != 0; }
    // Connections from panels now open.
    int OpenConnections() const { return static_cast<int>(m_connections.size()); }
    // The bytes held now for the peers' requests: those collected and those
    // read but not yet taken, also of connections still waiting for a place.
    long BufferedBytes() const;

public Q_SLOTS:
    void doStartHeartBeat(QString qPanelAddress) override;
    void doStopHeartBeat(QString qPanelAddress) override;
    void doRemotePanelStatusChange(QString qHostIPAddress, bool bIsOnline);
    void doRemotePanelMasterIpChange(QString qHostIPAddress, QString masterIp);
    void doInitializePanel(QString qPanelAddress, IntStringMap oLabels, IntStringMap oBLColors,
                           bool forceColors) override;
    void doSetAllButtonLabels(QString qIPAddress, IntStringMap oLabels, IntStringMap oBLColors) override;
    void doSetButtonLabel(QString qIPAddress, int iButtonIndex, QString oLabel, QString oColor) override;
    void doSetBacklight(QString qIPAddress, int iButton, QString oColor) override;
    void doClearAllButtonText(QString qPanelAddress, QString oColor) override;
    void forceMasterIp(QString qIPAddress) override;
    // Log lines only; nothing links them.
    void processError(QAbstractSocket::SocketError eError);
    void processDisconnected();

Q_SIGNALS:
    void shutdownHttpSocket();
    // A reply was written (after the reply, before the press is passed on).
    void sendSuccessResponse();
    void sendErrorResponse();
    void requestStartHeartBeat(QString qIPAddress);
    void sendRemotePanelStatusChange(QString qHostIPAddress, bool bIsOnline);
    void sendRemotePanelMasterIpChange(QString qHostIPAddress, QString masterIp);
    void buttonPressReceived(QString qIPAddress, int iButtonIndex);
    void requestChangeInitMode(QString oIPAddress, bool bDoingInit);
    void requestSetMasterIp(QString qIPAddress, QString masterIp);

private:
    struct Connection;
    struct PanelThread
    {
        CHttpThread* pThread = nullptr;
        CHttpBaseClientSocket* pConnection = nullptr;
    };

    void getConnection();
    // Serves an accepted connection from a panel.
    void serveConnection(QTcpSocket* pSocket, const QString& peer);
    // Connections of the peer now served.
    int ServedFrom(const QString& peer) const;
    void dropWaiting(QTcpSocket* pSocket);
    void processReadyRead(QTcpSocket* pSocket);
    void handleButtonPress(Connection* pConnection);
    void sendReply(Connection* pConnection, bool bSuccess);
    void closeConnection(QTcpSocket* pSocket);
    CHttpClientSocket* ClientOf(const QString& ip) const;
    // Starts a worker thread whose connection make() builds in it.
    PanelThread StartPanelThread(const CHttpThread::Factory& make);
    // Stops the thread (its connection goes with it), joins it and disposes
    // of it; one that has not ended in time is logged and still joined.
    void StopPanelThread(const PanelThread& panel);

    HttpRemoteSettings m_settings;
    QTcpServer* m_pListener;
    std::map<QString, PanelThread> m_oClientPanels;
    std::map<QString, PanelThread> m_oHeartBeatPanels;
    int m_iConnectCount = 0;
    bool m_bShuttingDown = false;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    // Connections of peers at their share, in the order they came.
    std::deque<QTcpSocket*> m_waiting;
    // The heartbeats' reports into this thread.
    std::unique_ptr<ThreadInbox> m_pInbox;
};

// Told when a server starts listening; the remote-panel translator links
// the panel models and the registry to it.
class HttpRemoteSvrListenerIF
{
public:
    virtual ~HttpRemoteSvrListenerIF() = default;
    virtual void setHttpRemoteSrv(CHttpRemoteSvr* pServer) = 0;
};
// Null while none is installed: a server that starts then tells no one.
HttpRemoteSvrListenerIF* GetHttpRemoteSvrListener();
// The previous one.
HttpRemoteSvrListenerIF* SetHttpRemoteSvrListener(HttpRemoteSvrListenerIF* pListener);
