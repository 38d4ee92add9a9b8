// The HTTP client of one remote panel: requests are queued and carried out
// one after the other in the order they were handed over, each on a
// connection of its own to the panel (the head and body are sent exactly
// as given), its reply collected until it is whole. Every request ends
// with requestFinished(id, error): error when the connection failed, the
// reply was not HTTP or did not come within the time limit. The reply's
// body can be read until the next request ends.
//
// The client lives in its owner's thread (the panel connection's worker
// thread) and does all its work there. The queue is bounded. A request may
// name what it sets on the panel (its key: one button's text, say). When
// the queue is full, a new request first takes the place of the waiting
// ones of its key that differ from it (they would only set what it
// overrides), then of the oldest waiting one that a later waiting one
// overrides or repeats, then of the oldest pause; so a panel that answers
// again after its time-outs ends showing the latest of each key, and the
// order of the rest is kept. A request taken out so ends without a notice.
// Only when none of these is waiting is a request refused (id -1), and
// logged.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>

class QTcpSocket;
class QTimer;

namespace httpremote
{
class HttpMessageCollector;

struct HttpClientSettings
{
    // How long one request may take, from the connection's start to the
    // reply's end.
    int iRequestTimeoutMs = 2000;
    // Requests (and pauses) waiting at most.
    int iMaxQueued = 256;
    // The longest reply taken.
    int iMaxReplyBytes = 16384;
};

class HttpPanelClient : public QObject
{
    Q_OBJECT
public:
    HttpPanelClient(const QString& host, quint16 port, HttpClientSettings settings, QObject* parent = nullptr);
    ~HttpPanelClient() override;

    // Queues the request bytes; its id (from 1), or -1 when the queue is full.
    int request(const QByteArray& bytes, const QByteArray& key = {});
    // Queues a pause: the next request starts iMs after the one before ended.
    bool pause(int iMs);
    // Requests queued or under way.
    int pending() const { return static_cast<int>(m_queue.size()) + (m_pSocket ? 1 : 0); }
    // The body of the reply to the request that ended last.
    qint64 bytesAvailable() const { return m_reply.size(); }
    QByteArray readAll();
    // Drops the request under way and every queued one, without notices.
    void abort();

Q_SIGNALS:
    void requestStarted(int id);
    void requestFinished(int id, bool error);

private:
    struct Item
    {
        int id = 0;      // 0: a pause
        int iPauseMs = 0;
        QByteArray bytes;
        QByteArray key;
    };

    // At the bound, takes out waiting requests or a pause for the new one
    // (see above); false when none can go.
    bool MakeRoomFor(const QByteArray& bytes, const QByteArray& key);
    void StartNext();
    void Finish(bool bError);
    void OnReadyRead();
    void OnEnded();
    // Closes and disposes of the request's connection, without notices.
    void DropSocket();

    QString m_host;
    quint16 m_port;
    HttpClientSettings m_settings;
    std::deque<Item> m_queue;
    int m_iNextId = 1;
    int m_iCurrentId = 0;
    QByteArray m_currentBytes;
    QTcpSocket* m_pSocket = nullptr;
    QTimer* m_pTimer = nullptr;
    std::unique_ptr<HttpMessageCollector> m_pCollector;
    QByteArray m_reply;
    bool m_bPausing = false;
};
} // namespace httpremote
