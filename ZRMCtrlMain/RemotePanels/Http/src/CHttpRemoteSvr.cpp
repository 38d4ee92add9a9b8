/*
 * Takes the panels' HTTP button presses and keeps, for each panel, a command connection and a
 * heartbeat connection, each on a worker thread of its own. Incoming sockets from addresses with a
 * command entry are served up to an overall and a per-peer limit; beyond the per-peer limit they
 * wait in a bounded list. Each served socket collects one bounded request under a deadline. A
 * complete BtnPress is answered, its socket closed in order, and the press emitted, and each freed
 * place reruns getConnection. Commands go to a panel's command connection through its inbox, and
 * heartbeat reports come back through the server's own inbox.
 */
#include "httpremote/CHttpRemoteSvr.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "httpremote/CHttpHeartBeatSocket.h"
#include "httpremote/HttpMessages.h"
#include "platform/Log.h"

namespace
{
// Atomic, so any thread may set or read the listener.
std::atomic<HttpRemoteSvrListenerIF*> g_pListener{nullptr};

// Ends a connection at once, without a reply, and lets it go with no
// further word to the server.
void Discard(QTcpSocket* pSocket, QObject* pServer)
{
    // Cut off from the server first, so the abort's disconnected signal cannot reach
    // closeConnection or dropWaiting again.
    pSocket->disconnect(pServer);
    pSocket->abort();
    // deleteLater, because this may run inside one of the socket's own signals.
    pSocket->deleteLater();
}

// The listener: its sockets read at most a request's size ahead of the
// server, also while they wait in its queue for a place (a socket reads
// as data comes, whether anyone takes it or not), so that a peer that
// pushes megabytes holds no more than that.
class BoundedListener : public QTcpServer
{
public:
    BoundedListener(qint64 iReadLimit, QObject* parent) : QTcpServer(parent), m_iReadLimit(iReadLimit) {}

protected:
    void incomingConnection(qintptr iDescriptor) override
    {
        // Parented to the listener, which is how BufferedBytes finds every accepted socket.
        auto* pSocket = new QTcpSocket(this);
        pSocket->setReadBufferSize(m_iReadLimit);
        // If the descriptor cannot be taken over, no socket owns it, so it is closed by hand.
        if (!pSocket->setSocketDescriptor(iDescriptor))
        {
            delete pSocket;
            ::close(static_cast<int>(iDescriptor));
            return;
        }
        // Queued for nextPendingConnection; the listener then signals newConnection.
        addPendingConnection(pSocket);
    }

private:
    qint64 m_iReadLimit;
};

// The dotted IPv4 text of an address (also of an IPv4 address mapped into
// IPv6).
QString Dotted(const QHostAddress& address)
{
    bool bOk = false;
    const quint32 uiAddress = address.toIPv4Address(&bOk);
    return bOk ? QHostAddress(uiAddress).toString() : address.toString();
}
} // namespace

HttpRemoteSvrListenerIF* GetHttpRemoteSvrListener()
{
    return g_pListener.load();
}

HttpRemoteSvrListenerIF* SetHttpRemoteSvrListener(HttpRemoteSvrListenerIF* pListener)
{
    // Returns the listener it replaces.
    return g_pListener.exchange(pListener);
}

// One panel's connection to the server, from acceptance to its reply or its
// end.
struct CHttpRemoteSvr::Connection
{
    // The collector stops accepting a request beyond iMaxBytes.
    Connection(QTcpSocket* pSocket, QString peer, int iMaxBytes)
        : pSocket(pSocket), m_oRemoteConnection(std::move(peer)),
          collector(httpremote::HttpMessageCollector::Kind::Request, iMaxBytes)
    {
    }
    QTcpSocket* pSocket;
    QString m_oRemoteConnection;
    httpremote::HttpMessageCollector collector;
};

// At least 1, because Qt takes a read buffer size of 0 as unlimited.
CHttpRemoteSvr::CHttpRemoteSvr(unsigned int uiPort, QObject* parent, HttpRemoteSettings settings)
    : RemotePanelServerIF(parent), m_settings(std::move(settings)),
      m_pListener(new BoundedListener(std::max(m_settings.iMaxRequestBytes, 1), this)),
      m_pInbox(std::make_unique<ThreadInbox>())
{
    // The panel models' maps travel into this thread by their type's name.
    qRegisterMetaType<IntStringMap>("IntStringMap");
    connect(m_pListener, &QTcpServer::newConnection, this, &CHttpRemoteSvr::getConnection);
    // Panels on the network are reached directly, never through a proxy.
    m_pListener->setProxy(QNetworkProxy::NoProxy);
    // Qt's listen backlog is given a floor of 1.
    m_pListener->setListenBacklogSize(std::max(m_settings.iListenBacklog, 1));
    // Forwarded to every heartbeat connection's thread; each one compares the address with its own
    // host.
    connect(this, &CHttpRemoteSvr::requestChangeInitMode, this, [this](QString ip, bool bDoingInit) {
        for (const auto& [panelIp, panel] : m_oHeartBeatPanels)
            if (auto* pHeartBeat = static_cast<CHttpHeartBeatSocket*>(panel.pConnection))
                pHeartBeat->invoke([pHeartBeat, ip, bDoingInit] { pHeartBeat->setInitializationMode(ip, bDoingInit); });
    });
    // Ports above 65535 are refused rather than truncated. On failure the object stays up but not
    // listening, and the listener is not told of it.
    if (uiPort > 0xFFFF || !m_pListener->listen(m_settings.listenAddress, static_cast<quint16>(uiPort)))
    {
        DebugPrintf("*** HttpRemoteSvr: remote server not listening %d - closing***", uiPort);
        m_pListener->close();
        return;
    }
    DebugPrintf("Http Remote TCP Server: %s, Port %d\n", m_pListener->serverAddress().toString().toLatin1().constData(),
                m_pListener->serverPort());
    // The registered listener hears of the server only when it is listening.
    if (HttpRemoteSvrListenerIF* pListener = GetHttpRemoteSvrListener())
        pListener->setHttpRemoteSrv(this);
}

CHttpRemoteSvr::~CHttpRemoteSvr()
{
    DebugPrintf("Http Remote Server destructor called");
    // Served connections go first, then waiting ones, then the threads. Every thread is stopped
    // before any is joined, so they wind down together.
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
    while (!m_waiting.empty())
        dropWaiting(m_waiting.front());
    // Every thread is told first (its connection goes with its loop), then
    // each is awaited.
    for (auto* pTable : {&m_oClientPanels, &m_oHeartBeatPanels})
        for (auto& [ip, panel] : *pTable)
            if (panel.pThread)
                panel.pThread->stop();
    for (auto* pTable : {&m_oClientPanels, &m_oHeartBeatPanels})
    {
        for (auto& [ip, panel] : *pTable)
            StopPanelThread(panel);
        pTable->clear();
    }
}

bool CHttpRemoteSvr::isListening() const
{
    return m_pListener->isListening();
}

unsigned CHttpRemoteSvr::ListeningPort() const
{
    return m_pListener->isListening() ? m_pListener->serverPort() : 0;
}

long CHttpRemoteSvr::BufferedBytes() const
{
    // Bytes held by this server: the requests collected so far, plus unread bytes in every
    // accepted socket, waiting or served.
    long total = 0;
    for (const auto& [pSocket, pConnection] : m_connections)
        total += static_cast<long>(pConnection->collector.Message().size());
    // The accepted sockets, waiting or served, are the listener's children.
    for (const QTcpSocket* pSocket : m_pListener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        total += static_cast<long>(pSocket->bytesAvailable());
    return total;
}

void CHttpRemoteSvr::StartShutdown()
{
    DebugPrintf("Http RemoteServer is Starting Shutdown of Connections");
    // Set first, so that closeConnection schedules nothing and placeFree refuses every new place.
    m_bShuttingDown = true;
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
    while (!m_waiting.empty())
        dropWaiting(m_waiting.front());
    if (m_pListener->isListening())
        m_pListener->close();
    Q_EMIT shutdownHttpSocket();
}

// --- incoming connections ---------------------------------------------------------------------------------

void CHttpRemoteSvr::getConnection()
{
    // A place is free only when not shutting down and below iMaxConnections in all.
    const auto placeFree = [this] {
        return !m_bShuttingDown && static_cast<int>(m_connections.size()) < m_settings.iMaxConnections;
    };
    // Waiting connections whose peer has room again go first, in their order.
    for (auto it = m_waiting.begin(); it != m_waiting.end() && placeFree();)
    {
        // The waiting list is walked in arrival order; a socket whose peer is still at its limit
        // is skipped and keeps its place.
        QTcpSocket* pSocket = *it;
        const QString peer = Dotted(pSocket->peerAddress());
        if (ServedFrom(peer) >= m_settings.iMaxConnectionsPerPeer)
        {
            ++it;
            continue;
        }
        it = m_waiting.erase(it);
        // The link to dropWaiting is removed before the socket is served.
        pSocket->disconnect(this);
        serveConnection(pSocket, peer);
    }
    // At the limit the rest wait in the listener's queue until a connection
    // ends.
    while (placeFree() && m_pListener->hasPendingConnections())
    {
        // Sockets are taken only while a place is free; the rest stay in the listener's queue,
        // still reading within their buffer limit.
        QTcpSocket* pSocket = m_pListener->nextPendingConnection();
        if (!pSocket)
            return;
        const QString peer = Dotted(pSocket->peerAddress());
        // Only addresses with a command entry are served, and those entries are made by
        // initializePanelThread.
        if (m_oClientPanels.count(peer) == 0)
        {
            DebugPrintf("CHttpRemoteSvr::getConnection() unknown client trying to connect: %s, ignore",
                        peer.toLatin1().constData());
            Discard(pSocket, this);
            continue;
        }
        if (ServedFrom(peer) >= m_settings.iMaxConnectionsPerPeer)
        {
            // At the per-peer limit a socket waits if the list has room, else it is discarded.
            if (static_cast<int>(m_waiting.size()) >= m_settings.iMaxWaitingConnections)
            {
                DebugPrintf("CHttpRemoteSvr: %s has too many connections waiting, closed",
                            peer.toLatin1().constData());
                Discard(pSocket, this);
                continue;
            }
            m_waiting.push_back(pSocket);
            // A waiting socket whose peer closes it is taken off the list and discarded.
            connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] { dropWaiting(pSocket); });
            continue;
        }
        serveConnection(pSocket, peer);
    }
}

// A linear count of the served connections from that peer.
int CHttpRemoteSvr::ServedFrom(const QString& peer) const
{
    int iCount = 0;
    for (const auto& [pSocket, pConnection] : m_connections)
        iCount += pConnection->m_oRemoteConnection == peer ? 1 : 0;
    return iCount;
}

void CHttpRemoteSvr::dropWaiting(QTcpSocket* pSocket)
{
    const auto it = std::find(m_waiting.begin(), m_waiting.end(), pSocket);
    if (it == m_waiting.end())
        return;
    m_waiting.erase(it);
    Discard(pSocket, this);
}

void CHttpRemoteSvr::serveConnection(QTcpSocket* pSocket, const QString& peer)
{
    // The map owns the record; the socket stays a child of the listener until it is deleted.
    auto pOwned = std::make_unique<Connection>(pSocket, peer, m_settings.iMaxRequestBytes);
    m_connections.emplace(pSocket, std::move(pOwned));
    // The links name the socket: a record is looked up, never kept.
    connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] { processReadyRead(pSocket); });
    connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] { closeConnection(pSocket); });
    // A connection that does not finish its request in time is closed.
    auto* pDeadline = new QTimer(pSocket);
    pDeadline->setSingleShot(true);
    connect(pDeadline, &QTimer::timeout, this, [this, pSocket, peer] {
        DebugPrintf("CHttpRemoteSvr: %s sent no whole request in time, closed", peer.toLatin1().constData());
        closeConnection(pSocket);
    });
    pDeadline->start(m_settings.iRequestTimeLimitMs);
    // Bytes that arrived while the socket waited are taken in now, since their readyRead may
    // already have passed.
    if (pSocket->bytesAvailable() > 0)
        processReadyRead(pSocket);
}

void CHttpRemoteSvr::processReadyRead(QTcpSocket* pSocket)
{
    const auto it = m_connections.find(pSocket);
    if (it == m_connections.end())
        return;
    Connection* pConnection = it->second.get();
    // readAll is bounded by the socket's read buffer; the collector enforces the request's size.
    const QByteArray bytes = pConnection->pSocket->readAll();
    if (bytes.isEmpty())
        return;
    switch (pConnection->collector.Feed(bytes))
    {
    case httpremote::HttpMessageCollector::State::Incomplete:
        return;
    case httpremote::HttpMessageCollector::State::TooLarge:
    case httpremote::HttpMessageCollector::State::Malformed:
        DebugPrintf("CHttpRemoteSvr: %s sent a request that is too long or not HTTP, closed",
                    pConnection->m_oRemoteConnection.toLatin1().constData());
        closeConnection(pSocket);
        return;
    case httpremote::HttpMessageCollector::State::Complete:
        break;
    }
    // The text is looked for anywhere in the message, headers included.
    if (!pConnection->collector.Message().contains("BtnPress"))
    {
        // Not a button press: unanswered; the connection may send another.
        pConnection->collector.Reset();
        return;
    }
    handleButtonPress(pConnection);
}

void CHttpRemoteSvr::handleButtonPress(Connection* pConnection)
{
    // The reply reports success only when a button number could be read from the request.
    const std::optional<int> button = httpremote::ButtonFromRequest(pConnection->collector.Message());
    const QString peer = pConnection->m_oRemoteConnection;
    // The reply leaves before the press is acted on.
    sendReply(pConnection, button.has_value());
    if (button)
        Q_EMIT buttonPressReceived(peer, *button);
}

void CHttpRemoteSvr::sendReply(Connection* pConnection, bool bSuccess)
{
    QTcpSocket* pSocket = pConnection->pSocket;
    // Written only while connected; the socket is closed down in every case.
    if (pSocket->state() == QAbstractSocket::ConnectedState)
    {
        pSocket->write(httpremote::ButtonPressReply(bSuccess, Dotted(pSocket->localAddress())));
        pSocket->flush();
    }
    // Closed in order, so that the reply reaches the panel whole.
    m_connections.erase(pSocket); // disposes of the record only
    pSocket->disconnect(this);
    // The deadline's link comes from the timer, not the socket, so disconnect(this) leaves it in
    // place; stopping the timer keeps it from firing.
    for (QTimer* pTimer : pSocket->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        pTimer->stop();
    // Deleted once the close completes, or at once if disconnectFromHost already left it
    // unconnected.
    connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
    pSocket->disconnectFromHost();
    if (pSocket->state() == QAbstractSocket::UnconnectedState)
        pSocket->deleteLater();
    if (bSuccess)
        Q_EMIT sendSuccessResponse();
    else
        Q_EMIT sendErrorResponse();
    // Queued, so that a waiting or pending connection can take the freed place.
    QTimer::singleShot(0, this, &CHttpRemoteSvr::getConnection);
}

void CHttpRemoteSvr::closeConnection(QTcpSocket* pSocket)
{
    const auto it = m_connections.find(pSocket);
    if (it == m_connections.end())
        return;
    m_connections.erase(it);
    Discard(pSocket, this);
    // A waiting connection may come in now.
    if (!m_bShuttingDown)
        QTimer::singleShot(0, this, &CHttpRemoteSvr::getConnection);
}

// --- the panels' connections ------------------------------------------------------------------------------

CHttpRemoteSvr::PanelThread CHttpRemoteSvr::StartPanelThread(const CHttpThread::Factory& make)
{
    PanelThread panel;
    panel.pThread = new CHttpThread(make);
    // Blocks for up to iThreadStartWaitMs. A thread whose connection did not arrive is still kept,
    // so that it can be stopped later.
    panel.pConnection = panel.pThread->startConnection(m_settings.panels.iThreadStartWaitMs);
    if (!panel.pConnection)
        ErrorPrintf("CHttpRemoteSvr: a panel connection's thread did not come up in time");
    return panel;
}

void CHttpRemoteSvr::StopPanelThread(const PanelThread& panel)
{
    if (!panel.pThread)
        return;
    panel.pThread->stop();
    // When the limited wait runs out, the delete still blocks, because the thread's destructor
    // waits without limit.
    if (!panel.pThread->wait(m_settings.panels.iThreadStopWaitMs))
        ErrorPrintf("CHttpRemoteSvr: a panel connection's thread did not end within %d ms; waiting for it",
                    m_settings.panels.iThreadStopWaitMs);
    // Joined whatever it takes: its connection's work reaches this server
    // and its inbox.
    delete panel.pThread;
}

CHttpClientSocket* CHttpRemoteSvr::ClientOf(const QString& ip) const
{
    const auto it = m_oClientPanels.find(ip);
    // Null for an unknown address or for a thread that came up without a connection.
    return it == m_oClientPanels.end() ? nullptr : static_cast<CHttpClientSocket*>(it->second.pConnection);
}

void CHttpRemoteSvr::initializePanelThread(const QString& ip)
{
    // One command connection per address; a repeat call does nothing.
    if (m_oClientPanels.count(ip))
        return;
    // The factory carries a copy of the settings into the worker thread, where it runs.
    const HttpPanelSettings settings = m_settings.panels;
    m_oClientPanels[ip] = StartPanelThread(
        [ip, settings](CHttpThread* pThread) { return new CHttpClientSocket(ip, settings, pThread); });
}

QString CHttpRemoteSvr::getMasterIp(const QString& panelIp)
{
    const auto it = m_oHeartBeatPanels.find(panelIp);
    if (it == m_oHeartBeatPanels.end() || !it->second.pConnection)
        return QString();
    // A locked read of the heartbeat connection's master address, from the server's thread.
    return QString::fromLatin1(static_cast<CHttpHeartBeatSocket*>(it->second.pConnection)->getMasterIp());
}

void CHttpRemoteSvr::RunOnServerThread(std::function<void()> work)
{
    // Runs inline on the server's thread; from any other thread it queues in the server's inbox.
    if (QThread::currentThread() == thread())
        work();
    else
        m_pInbox->Post(std::move(work));
}

void CHttpRemoteSvr::doStartHeartBeat(QString qPanelAddress)
{
    // One heartbeat connection per address.
    if (m_oHeartBeatPanels.count(qPanelAddress))
        return;
    const HttpPanelSettings settings = m_settings.panels;
    ThreadInbox* pInbox = m_pInbox.get();
    // The factory runs on the worker thread, so the two links below have the heartbeat object as
    // their context and run there, handing their reports to the server's inbox.
    const PanelThread panel = StartPanelThread([this, pInbox, qPanelAddress, settings](CHttpThread* pThread) {
        auto* pHeartBeat = new CHttpHeartBeatSocket(qPanelAddress, settings, pThread);
        // Its reports come into the server's thread, while the panel is still served.
        QObject::connect(pHeartBeat, &CHttpHeartBeatSocket::httpRemotePanelStatusChange, pHeartBeat,
                         [this, pInbox](QString ip, bool bOnline) {
                             pInbox->Post([this, ip, bOnline] {
                                 // Checked when the work runs on the server's thread, so a report
                                 // from a panel stopped in the meantime is dropped.
                                 if (HasHeartBeat(ip))
                                     doRemotePanelStatusChange(ip, bOnline);
                             });
                         });
        QObject::connect(pHeartBeat, &CHttpHeartBeatSocket::httpRemotePanelMasterIpChange, pHeartBeat,
                         [this, pInbox](QString ip, QString master) {
                             pInbox->Post([this, ip, master] {
                                 if (HasHeartBeat(ip))
                                     doRemotePanelMasterIpChange(ip, master);
                             });
                         });
        return pHeartBeat;
    });
    // Stored even when no connection came up, so that doStopHeartBeat can still join the thread.
    m_oHeartBeatPanels[qPanelAddress] = panel;
    auto* pHeartBeat = static_cast<CHttpHeartBeatSocket*>(panel.pConnection);
    // Without a connection, or while not listening, no checks are started.
    if (!pHeartBeat || !m_pListener->isListening())
        return;
    Q_EMIT requestStartHeartBeat(qPanelAddress);
    // Queued behind whatever the connection's inbox already holds.
    pHeartBeat->invoke([pHeartBeat, qPanelAddress] { pHeartBeat->doStartHeartBeat(qPanelAddress); });
}

void CHttpRemoteSvr::doStopHeartBeat(QString qPanelAddress)
{
    // Both tables are handled; each entry is erased before its thread is joined, so lookups during
    // the wait no longer find it.
    for (auto* pTable : {&m_oClientPanels, &m_oHeartBeatPanels})
    {
        const auto it = pTable->find(qPanelAddress);
        if (it == pTable->end())
            continue;
        const PanelThread panel = it->second;
        pTable->erase(it);
        StopPanelThread(panel);
    }
}

void CHttpRemoteSvr::processError(QAbstractSocket::SocketError eError)
{
    DebugPrintf("CHttpRemoteSvr::processError(): %d", static_cast<int>(eError));
}

void CHttpRemoteSvr::processDisconnected()
{
    DebugPrintf("Http RemoteServer is disconnected");
}

void CHttpRemoteSvr::doRemotePanelStatusChange(QString qHostIPAddress, bool bIsOnline)
{
    Q_EMIT sendRemotePanelStatusChange(qHostIPAddress, bIsOnline);
}

void CHttpRemoteSvr::doRemotePanelMasterIpChange(QString qHostIPAddress, QString masterIp)
{
    Q_EMIT sendRemotePanelMasterIpChange(qHostIPAddress, masterIp);
}

// --- commands to a panel ----------------------------------------------------------------------------------

void CHttpRemoteSvr::doSetButtonLabel(QString qIPAddress, int iButtonIndex, QString oLabel, QString oColor)
{
    // Addresses with no command connection are ignored.
    if (CHttpClientSocket* pClient = ClientOf(qIPAddress))
        pClient->post(std::make_unique<ColorButtonEvent>(iButtonIndex, oLabel, oColor, false));
}

void CHttpRemoteSvr::doSetBacklight(QString qIPAddress, int iButton, QString oColor)
{
    if (CHttpClientSocket* pClient = ClientOf(qIPAddress))
        pClient->post(std::make_unique<ColorButtonEvent>(iButton, QString(), oColor, true));
}

void CHttpRemoteSvr::doClearAllButtonText(QString qPanelAddress, QString oColor)
{
    // Index -1 clears every button's text to the given colour.
    if (CHttpClientSocket* pClient = ClientOf(qPanelAddress))
        pClient->post(std::make_unique<ColorButtonEvent>(-1, QString(), oColor, false));
}

void CHttpRemoteSvr::doSetAllButtonLabels(QString qIPAddress, IntStringMap oLabels, IntStringMap oBLColors)
{
    if (CHttpClientSocket* pClient = ClientOf(qIPAddress))
        pClient->post(std::make_unique<ColorAllButtonsEvent>(oLabels, oBLColors));
}

void CHttpRemoteSvr::doInitializePanel(QString qPanelAddress, IntStringMap oLabels, IntStringMap oBLColors,
                                       bool forceColors)
{
    // The command connection is made if missing, but nothing more happens without a heartbeat
    // connection.
    initializePanelThread(qPanelAddress);
    const auto it = m_oHeartBeatPanels.find(qPanelAddress);
    if (it == m_oHeartBeatPanels.end())
        return;
    const QString master = getMasterIp(qPanelAddress);
    // Unless forced, a panel naming another controller as master is left alone; an empty or local
    // master goes ahead.
    if (!forceColors && !master.isEmpty() && !RemotePanelVars::isLocalIp(master))
        return;
    if (CHttpClientSocket* pClient = ClientOf(qPanelAddress))
    {
        // The first heartbeat is queued ahead of the labels, so the panel gets them in that order.
        pClient->post(std::make_unique<QEvent>(kFirstHeartBeatEventType));
        doSetAllButtonLabels(qPanelAddress, oLabels, oBLColors);
    }
}

void CHttpRemoteSvr::doSetMasterIp(const QString& ip, const QString& masterIp)
{
    CHttpClientSocket* pClient = ClientOf(ip);
    if (!pClient)
        return;
    // Behind the work already handed to it.
    Q_EMIT requestSetMasterIp(ip, masterIp);
    // The signal goes out first; the address is then set on the connection's thread, after the
    // work already queued.
    pClient->invoke([pClient, ip, masterIp] { pClient->doSetMasterIp(ip, masterIp); });
}

void CHttpRemoteSvr::forceMasterIp(QString qIPAddress)
{
    initializePanelThread(qIPAddress);
    RemotePanelVars* pRegistry = FindRemotePanelVars();
    if (!pRegistry)
        return;
    const std::optional<sRemotePanelData> data = pRegistry->getRemotePanelData(qIPAddress);
    // Nothing is sent without the panel's record or without a way to look up its network card's
    // address.
    if (!data || !m_settings.nicAddress)
        return;
    const QHostAddress address = m_settings.nicAddress(data->nic);
    const QString master = address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol
                               ? QStringLiteral("0.0.0.0")
                               : Dotted(address);
    doSetMasterIp(qIPAddress, master);
}
