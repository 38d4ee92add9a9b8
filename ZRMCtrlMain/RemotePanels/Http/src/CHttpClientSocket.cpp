/*
 * Runs each panel connection on a worker thread of its own and turns queued work into HTTP
 * requests to the panel. CHttpThread starts an event loop, builds the connection in that thread
 * with its factory, hands the pointer back to the thread waiting in startConnection, and runs
 * until stopped, then deletes the connection there. Other threads reach a connection only through
 * its ThreadInbox: post wraps an event, invoke wraps a function, and both run in order on the
 * worker's loop. CHttpClientSocket turns button, backlight, label and first-heartbeat events into
 * request bodies sent through the connection's HttpPanelClient.
 */
#include "httpremote/CHttpClientSocket.h"

#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "httpremote/HttpMessages.h"
#include "platform/Log.h"

// --- the worker thread ---------------------------------------------------------------------------------------

CHttpThread::CHttpThread(Factory make) : m_make(std::move(make)) {}

// Stop, then wait without limit: by the time this object goes, the thread has left its loop and
// deleted its connection.
CHttpThread::~CHttpThread()
{
    stop();
    wait();
}

// Starts the thread and blocks until run publishes its result or iMs passes, a negative iMs
// counting as 0. On timeout the pointer is returned as it stands, without waiting any further.
CHttpBaseClientSocket* CHttpThread::startConnection(int iMs)
{
    start();
    std::unique_lock<std::mutex> lock(m_readyLock);
    m_ready.wait_for(lock, std::chrono::milliseconds(iMs > 0 ? iMs : 0), [this] { return m_bMade; });
    return m_pConnection;
}

// The running flag is cleared first, so code woken by the two wakes below already sees the thread
// as stopped.
void CHttpThread::stop()
{
    m_bIsReallyReallyRunning.store(false);
    m_stopSleeps.Request();
    m_waker.Wake();
}

void CHttpThread::doMSleep(unsigned long ms) const
{
    // Clamped to the largest unsigned value, so a very long unsigned long sleep does not wrap to a
    // short one; stop cuts any such sleep short.
    m_stopSleeps.WaitFor(static_cast<unsigned>(std::min<unsigned long>(ms, std::numeric_limits<unsigned>::max())));
}

void CHttpThread::run()
{
    // The loop first: the connection's sockets and timers need the thread's
    // event dispatcher.
    QEventLoop loop;
    // A stop that arrived before the thread got here leaves the connection unmade, and null is
    // published.
    CHttpBaseClientSocket* pConnection = m_waker.Woken() ? nullptr : m_make(this);
    {
        std::lock_guard<std::mutex> lock(m_readyLock);
        m_pConnection = pConnection;
        m_bMade = true;
        // Running only with a connection and no stop in the meantime; both results are published
        // under the lock that startConnection waits on.
        m_bIsReallyReallyRunning.store(pConnection != nullptr && !m_waker.Woken());
    }
    m_ready.notify_all();
    // Without a connection the loop is never run and the thread ends at once.
    if (pConnection)
        m_waker.Run(loop);
    // Cleared before the delete, so the connection's guarded methods return early during its
    // teardown.
    m_bIsReallyReallyRunning.store(false);
    // Disposed of in its own thread, with its timers and sockets.
    delete pConnection;
}

// --- what every connection shares ----------------------------------------------------------------------------

CHttpBaseClientSocket::CHttpBaseClientSocket(const QString& hostName, HttpPanelSettings settings,
                                             CHttpThread* pThread, QObject* parent)
    : QObject(parent), m_oHost(hostName), m_iPort(settings.uiPanelPort), m_settings(settings), m_pThread(pThread),
      m_pInbox(std::make_unique<ThreadInbox>())
{
    DebugPrintf("CHttpBaseClientSocket construct hostName: %s, port: %d", hostName.toLatin1().constData(), m_iPort);
    // The client is given this object as its parent, and the destructor also deletes it
    // explicitly.
    m_pHttpClient = new httpremote::HttpPanelClient(hostName, settings.uiPanelPort, settings.client, this);
    DebugPrintf("CHttpBaseClientSocket done with QHttp");
}

CHttpBaseClientSocket::~CHttpBaseClientSocket()
{
    // Signals are blocked and the client is cut off before the abort, so tearing down an in-flight
    // request reports nothing to this object.
    blockSignals(true);
    if (m_pHttpClient)
    {
        m_pHttpClient->disconnect(this);
        m_pHttpClient->abort();
        delete m_pHttpClient;
        m_pHttpClient = nullptr;
    }
}

void CHttpBaseClientSocket::post(std::unique_ptr<QEvent> pEvent)
{
    // Held in a shared_ptr because the inbox stores a copyable std::function; the event is deleted
    // when the last copy of the closure goes, whether it ran or not.
    std::shared_ptr<QEvent> pShared(std::move(pEvent));
    // Goes through the virtual event, so a subclass's handler does the work on the worker thread.
    m_pInbox->Post([this, pShared] { event(pShared.get()); });
}

void CHttpBaseClientSocket::invoke(std::function<void()> work)
{
    m_pInbox->Post(std::move(work));
}

bool CHttpBaseClientSocket::isThreadRunning() const
{
    // False without a thread as well as after stop.
    return m_pThread && m_pThread->isReallyReallyRunning();
}

void CHttpBaseClientSocket::doMSleep(unsigned long ms)
{
    // With no thread the sleep is a plain one that stop cannot interrupt.
    if (m_pThread)
        m_pThread->doMSleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The base handler only throws away whatever reply bytes arrived, and does nothing once the thread
// is stopped.
void CHttpBaseClientSocket::requestDone(int, bool)
{
    if (!isThreadRunning() || !m_pHttpClient)
        return;
    if (m_pHttpClient->bytesAvailable() > 0)
        (void)m_pHttpClient->readAll();
}

int CHttpBaseClientSocket::sendRequest(const QByteArray& body, const QByteArray& key)
{
    if (!m_pHttpClient)
    {
        ErrorPrintf("m_pHttpClient NULL");
        return -1;
    }
    // The client hands back the request's id; the key goes with the request into the client's
    // queue.
    const int id = m_pHttpClient->request(httpremote::PanelRequest(m_oHost, body), key);
    if (m_bDebug)
        DebugPrintf("CHttpBaseClientSocket %s request %d: %s", m_oHost.toLatin1().constData(), id, body.constData());
    return id;
}

// --- the command connection ----------------------------------------------------------------------------------

CHttpClientSocket::CHttpClientSocket(const QString& hostName, HttpPanelSettings settings, CHttpThread* pThread,
                                     QObject* parent)
    : CHttpBaseClientSocket(hostName, settings, pThread, parent)
{
    if (!m_pHttpClient)
        ErrorPrintf("m_pHttpClient NULL");
}

bool CHttpClientSocket::event(QEvent* e)
{
    // buttonIndex -1 covers buttons 1 to kButtons, any other value just that button; for example,
    // 3 gives a loop that runs once, for button 3.
    if (e->type() == ColorButtonEvent::kType)
    {
        const auto* pEvent = static_cast<const ColorButtonEvent*>(e);
        const int iFirst = pEvent->buttonIndex == -1 ? 1 : pEvent->buttonIndex;
        const int iLast = pEvent->buttonIndex == -1 ? kButtons : pEvent->buttonIndex;
        for (int i = iFirst; i <= iLast; ++i)
        {
            // justBacklight sends only the colour; otherwise the text and colour go together.
            if (pEvent->justBacklight)
                doSendBacklight(i, pEvent->color);
            else
                sendButtonText(i, pEvent->text, pEvent->color);
        }
        return true;
    }
    if (e->type() == ColorAllButtonsEvent::kType)
    {
        const auto* pEvent = static_cast<const ColorAllButtonsEvent*>(e);
        doSendAllButtonLabels(pEvent->labels, pEvent->colors);
        return true;
    }
    if (e->type() == kFirstHeartBeatEventType)
    {
        sendFirstHeartBeat();
        return true;
    }
    // Any other event type falls through to the base class's handling.
    return CHttpBaseClientSocket::event(e);
}

// Keyed by button and kind: in a full queue a button's latest text or
// backlight takes the place of its older ones.
void CHttpClientSocket::sendButtonText(int iButtonIndex, const QString& oText, const QString& oColor)
{
    sendRequest(httpremote::SetButtonTextBody(iButtonIndex, oColor, oText),
                "SetButtonText " + QByteArray::number(iButtonIndex));
}

void CHttpClientSocket::doSendBacklight(int iButton, const QString& oColor)
{
    if (!isThreadRunning())
        return;
    sendRequest(httpremote::SetBacklightBody(iButton, oColor), "SetBacklight " + QByteArray::number(iButton));
}

void CHttpClientSocket::doSendAllButtonLabels(const IntStringMap& oLabels, const IntStringMap& oBLColors)
{
    if (!isThreadRunning())
        return;
    // Two passes, each sending every button that has a label or a colour; value() yields an empty
    // string for the missing half. A pause is queued after each pass, the second one included.
    for (int iPass = 0; iPass < 2; ++iPass)
    {
        for (int i = 1; i <= kButtons; ++i)
        {
            if (oLabels.contains(i) || oBLColors.contains(i))
                sendButtonText(i, oLabels.value(i), oBLColors.value(i));
        }
        // The panel's pause comes from the client's queue: the worker thread
        // stays free and the order of later requests is kept.
        if (m_pHttpClient)
            m_pHttpClient->pause(m_settings.iLabelPassPauseMs);
    }
}

void CHttpClientSocket::sendFirstHeartBeat()
{
    // Heartbeat first, then the button group, both without a key.
    sendRequest(httpremote::HeartBeatBody(m_settings.iHeartBeatTimeout));
    sendRequest(httpremote::SetButtonGroupBody());
}

void CHttpClientSocket::doSetMasterIp(QString qIPAddress, QString master_ip)
{
    // Calls for another host are ignored; the padded master address is followed by a heartbeat.
    if (qIPAddress != m_oHost)
        return;
    sendRequest(httpremote::SetMasterIpBody(httpremote::PadMasterAddress(master_ip)));
    sendRequest(httpremote::HeartBeatBody(m_settings.iHeartBeatTimeout));
}
