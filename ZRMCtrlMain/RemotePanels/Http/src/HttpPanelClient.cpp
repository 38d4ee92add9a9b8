/*
 * Sends queued raw HTTP requests to one panel one at a time, each over a fresh TCP connection, and
 * reports each request's end by signal. request and pause append Items to m_queue. StartNext takes
 * the front item and either starts the single-shot timer for a pause, or opens m_pSocket, writes
 * the bytes once connected and feeds the reply to the response collector. Finish is reached on a
 * complete reply, a parse failure, a socket error or the timer; it drops the socket, stores the
 * reply body for readAll, emits requestFinished and starts the next item. The one timer serves
 * both pauses and request timeouts, and m_bPausing tells them apart.
 */
#include "httpremote/HttpPanelClient.h"

#include <QNetworkProxy>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "httpremote/HttpMessages.h"
#include "platform/Log.h"

namespace httpremote
{
HttpPanelClient::HttpPanelClient(const QString& host, quint16 port, HttpClientSettings settings, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_settings(settings),
      m_pCollector(std::make_unique<HttpMessageCollector>(HttpMessageCollector::Kind::Response,
                                                          settings.iMaxReplyBytes))
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    // A pause is never cut short.
    m_pTimer->setTimerType(Qt::PreciseTimer);
    // No socket exists while pausing, so a timeout either ends the pause or ends the request in
    // flight as an error.
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        if (m_bPausing)
        {
            m_bPausing = false;
            StartNext();
        }
        else if (m_pSocket)
        {
            Finish(true);
        }
    });
}

HttpPanelClient::~HttpPanelClient()
{
    abort();
}

bool HttpPanelClient::MakeRoomFor(const QByteArray& bytes, const QByteArray& key)
{
    // When the queue is full, room is made in this order: first, requests with the same key but
    // other bytes are removed, since the new one supersedes them; then the oldest stale request;
    // then the oldest pause.
    const auto full = [this] { return static_cast<int>(m_queue.size()) >= m_settings.iMaxQueued; };
    if (!full())
        return true;
    if (!key.isEmpty())
    {
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [&](const Item& item) { return item.key == key && item.bytes != bytes; }),
                      m_queue.end());
        if (!full())
            return true;
    }
    // The oldest request that a later one overrides or repeats.
    QSet<QByteArray> laterBytes;
    QSet<QByteArray> laterKeys;
    auto oldestStale = m_queue.end();
    // The scan runs from the back, so each request is compared with those queued after it, and the
    // last match found is the one nearest the front. Pauses are skipped. Example: in [X, Y, X] the
    // front X repeats the later X, and it is the one removed.
    for (auto it = m_queue.end(); it != m_queue.begin();)
    {
        --it;
        if (it->id == 0)
            continue;
        if (laterBytes.contains(it->bytes) || (!it->key.isEmpty() && laterKeys.contains(it->key)))
            oldestStale = it;
        laterBytes.insert(it->bytes);
        if (!it->key.isEmpty())
            laterKeys.insert(it->key);
    }
    if (oldestStale == m_queue.end())
        oldestStale = std::find_if(m_queue.begin(), m_queue.end(), [](const Item& item) { return item.id == 0; });
    if (oldestStale == m_queue.end())
        return false;
    m_queue.erase(oldestStale);
    return true;
}

int HttpPanelClient::request(const QByteArray& bytes, const QByteArray& key)
{
    if (!MakeRoomFor(bytes, key))
    {
        ErrorPrintf("HttpPanelClient %s: %d requests waiting, one more refused", m_host.toLatin1().constData(),
                    static_cast<int>(m_queue.size()));
        return -1;
    }
    // Ids restart at 1 once the counter stops being positive, which keeps 0 for pauses and -1 for
    // refusal.
    const int id = m_iNextId++;
    if (m_iNextId <= 0)
        m_iNextId = 1;
    m_queue.push_back(Item{id, 0, bytes, key});
    // A request starts at once only when the client is idle. Otherwise Finish or the end of a
    // pause reaches this item later.
    if (!m_pSocket && !m_bPausing)
        StartNext();
    return id;
}

bool HttpPanelClient::pause(int iMs)
{
    // Pauses do not make room; a full queue refuses them.
    if (static_cast<int>(m_queue.size()) >= m_settings.iMaxQueued)
        return false;
    m_queue.push_back(Item{0, iMs, {}, {}});
    if (!m_pSocket && !m_bPausing)
        StartNext();
    return true;
}

QByteArray HttpPanelClient::readAll()
{
    QByteArray out;
    // The swap hands out the last successful reply once. A second call returns an empty array
    // until another request succeeds.
    out.swap(m_reply);
    return out;
}

void HttpPanelClient::abort()
{
    // No requestFinished is emitted for a request that is in flight when it is dropped here.
    m_queue.clear();
    m_bPausing = false;
    m_pTimer->stop();
    DropSocket();
}

void HttpPanelClient::DropSocket()
{
    if (!m_pSocket)
        return;
    QTcpSocket* pSocket = m_pSocket;
    m_pSocket = nullptr;
    // Signals are cut before abort so the socket's own disconnect and error signals cannot
    // re-enter OnEnded or Finish. deleteLater is used because this can run inside one of that
    // socket's signal handlers.
    pSocket->disconnect(this);
    pSocket->abort();
    pSocket->deleteLater();
}

void HttpPanelClient::StartNext()
{
    // The loop repeats only for skipped zero-length pauses; starting a pause or a request ends it.
    while (!m_queue.empty() && !m_pSocket && !m_bPausing)
    {
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        if (item.id == 0)
        {
            if (item.iPauseMs <= 0)
                continue;
            m_bPausing = true;
            m_pTimer->start(item.iPauseMs);
            return;
        }
        m_iCurrentId = item.id;
        m_currentBytes = std::move(item.bytes);
        m_pCollector->Reset();
        m_pSocket = new QTcpSocket(this);
        // A panel on the network is reached directly.
        m_pSocket->setProxy(QNetworkProxy::NoProxy);
        // The request is written only once the connection stands, and m_currentBytes holds it
        // until then.
        connect(m_pSocket, &QTcpSocket::connected, this, [this] { m_pSocket->write(m_currentBytes); });
        connect(m_pSocket, &QTcpSocket::readyRead, this, &HttpPanelClient::OnReadyRead);
        connect(m_pSocket, &QTcpSocket::disconnected, this, &HttpPanelClient::OnEnded);
        connect(m_pSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError eError) {
            // The peer closing after its reply is the reply's end.
            if (eError == QAbstractSocket::RemoteHostClosedError)
                OnEnded();
            else if (m_pSocket)
                Finish(true);
        });
        // This one timeout covers connecting, sending and reading together.
        m_pTimer->start(m_settings.iRequestTimeoutMs);
        Q_EMIT requestStarted(m_iCurrentId);
        m_pSocket->connectToHost(m_host, m_port);
    }
}

void HttpPanelClient::OnReadyRead()
{
    if (!m_pSocket)
        return;
    const HttpMessageCollector::State eState = m_pCollector->Feed(m_pSocket->readAll());
    if (eState == HttpMessageCollector::State::Complete)
        Finish(false);
    else if (eState != HttpMessageCollector::State::Incomplete)
        Finish(true);
}

void HttpPanelClient::OnEnded()
{
    // Both disconnected and the remote-close error lead here, and whichever comes second finds the
    // socket gone.
    if (!m_pSocket)
        return;
    // Bytes still buffered at close are parsed first, and that may already finish the request and
    // drop the socket.
    if (m_pSocket->bytesAvailable() > 0)
    {
        OnReadyRead();
        if (!m_pSocket)
            return;
    }
    // End of stream completes a reply whose body runs until the close; any other unfinished reply
    // is an error.
    Finish(m_pCollector->FeedEnd() != HttpMessageCollector::State::Complete);
}

void HttpPanelClient::Finish(bool bError)
{
    const int id = m_iCurrentId;
    m_iCurrentId = 0;
    m_currentBytes.clear();
    m_pTimer->stop();
    DropSocket();
    // The reply is set before the signal so a slot can call readAll. An error leaves it empty.
    m_reply = bError ? QByteArray() : m_pCollector->Body();
    Q_EMIT requestFinished(id, bError);
    // A slot may already have started a request, and in that case this does nothing.
    StartNext();
}
} // namespace httpremote
