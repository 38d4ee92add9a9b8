/*
 * Watches whether one panel answers and which controller it names as its master. doStartHeartBeat
 * makes a single-shot timer whose timeout runs verifyPanelIsAlive; each check sends at most one
 * request, and only when none is pending, then rearms the timer at the initial, normal or slow
 * period. While this controller is master (no master known, or a local address) the checks send
 * heartbeats, with a button group first after each restart; otherwise they ask the panel for its
 * master. requestDone records each outcome, tracks online and offline, and emits status and master
 * changes. The master address sits behind a lock because the server's thread reads it.
 */
#include "httpremote/CHttpHeartBeatSocket.h"

#include <QTimer>

#include <memory>

#include "ctrlmain/ProcessGlobals.h"
#include "httpremote/HttpMessages.h"
#include "platform/Log.h"

CHttpHeartBeatSocket::CHttpHeartBeatSocket(const QString& hostName, HttpPanelSettings settings,
                                           CHttpThread* pThread, QObject* parent)
    : CHttpBaseClientSocket(hostName, settings, pThread, parent), m_iHeartBeatTimeout(settings.iHeartBeatTimeout)
{
    // A direct connection: emitting requestGetMasterControllerIP in sendVirtualPing sends the
    // request at once, in this thread.
    connect(this, &CHttpHeartBeatSocket::requestGetMasterControllerIP, this,
            &CHttpHeartBeatSocket::sendGetMasterControllerIP, Qt::DirectConnection);
    // The client lives in this thread: its notices come directly.
    if (m_pHttpClient)
        connect(m_pHttpClient, &httpremote::HttpPanelClient::requestFinished, this, &CHttpHeartBeatSocket::requestDone);
}

CHttpHeartBeatSocket::~CHttpHeartBeatSocket()
{
    // The self-connections are removed and signals blocked before the timer goes, so teardown
    // neither runs a check nor emits anything.
    disconnect(this, nullptr, this, nullptr);
    blockSignals(true);
    if (m_pVerifyTimer)
    {
        m_pVerifyTimer->disconnect(this);
        m_pVerifyTimer->stop();
        delete m_pVerifyTimer;
        m_pVerifyTimer = nullptr;
    }
    // The map owns its records, and any request still unanswered has its record deleted here.
    qDeleteAll(m_oRequestMap);
    m_oRequestMap.clear();
}

// --- requests ---------------------------------------------------------------------------------------------------

void CHttpHeartBeatSocket::sendButtonGroup1()
{
    sendRequest(httpremote::SetButtonGroupBody());
}

void CHttpHeartBeatSocket::sendHeartBeat()
{
    // Only ids above zero are recorded, so a failed send (-1) never enters the map.
    const int id = sendRequest(httpremote::HeartBeatBody(m_iHeartBeatTimeout));
    if (id > 0)
        m_oRequestMap.insert(id, new sRequestData{eHttpMsg_SendHeartBeat, id, m_oHost});
}

void CHttpHeartBeatSocket::sendGetMasterControllerIP()
{
    const int id = sendRequest(httpremote::GetMasterControllerIpBody());
    if (id > 0)
        m_oRequestMap.insert(id, new sRequestData{eHttpMsg_GetMasterControllerIP, id, m_oHost});
}

// --- the master address ----------------------------------------------------------------------------------------

QByteArray CHttpHeartBeatSocket::getMasterIp() const
{
    std::lock_guard<std::mutex> lock(m_masterLock);
    return m_masterIp;
}

void CHttpHeartBeatSocket::SetMasterIp(const QByteArray& master)
{
    std::lock_guard<std::mutex> lock(m_masterLock);
    m_masterIp = master;
}

bool CHttpHeartBeatSocket::MasterIsThisController() const
{
    const QByteArray master = getMasterIp();
    // An empty master counts as this controller, so a panel with no known master gets heartbeats.
    return master.isEmpty() || RemotePanelVars::isLocalIp(QString::fromLatin1(master));
}

// --- the checks ----------------------------------------------------------------------------------------------------

void CHttpHeartBeatSocket::doStartHeartBeat(QString qIPAddress)
{
    // One start per socket: a stopped thread, another host or an existing timer leaves things as
    // they are.
    if (!isThreadRunning() || qIPAddress != m_oHost || m_pVerifyTimer)
        return;
    // Initializing holds the checks at the initial period until a master reply clears it in
    // requestDone.
    m_bInitializing = true;
    m_pVerifyTimer = new QTimer(this);
    m_pVerifyTimer->setSingleShot(true);
    connect(m_pVerifyTimer, &QTimer::timeout, this, &CHttpHeartBeatSocket::verifyPanelIsAlive);
    // The first check runs now rather than after a period.
    verifyPanelIsAlive();
}

bool CHttpHeartBeatSocket::sendVirtualPing()
{
    // False while a request is pending, which keeps at most one check request in flight.
    if (!isThreadRunning() || !m_pHttpClient || m_pHttpClient->pending() > 0)
        return false;
    if (MasterIsThisController())
    {
        // The button group goes out once before the first heartbeat, and again after the panel
        // went offline or named another master.
        if (!m_sentFirstHeartbeat)
        {
            sendButtonGroup1();
            m_sentFirstHeartbeat = true;
        }
        sendHeartBeat();
    }
    else
    {
        Q_EMIT requestGetMasterControllerIP();
        // Cleared so that, once the master is local again, the button group is sent again.
        m_sentFirstHeartbeat = false;
    }
    return true;
}

bool CHttpHeartBeatSocket::isSocketConnected()
{
    return isThreadRunning() && sendVirtualPing();
}

void CHttpHeartBeatSocket::verifyPanelIsAlive()
{
    if (!isThreadRunning())
        return;
    if (!m_pHttpClient)
    {
        ErrorPrintf("m_pHttpClient NULL");
        return;
    }
    // Stopped here and rearmed at the end, so a changed interval takes effect for the next check.
    if (m_pVerifyTimer)
        m_pVerifyTimer->stop();
    // During shutdown the timer stays stopped and the checks end.
    if (CSystemUtil::IsSystemShuttingDown())
        return;
    int iNextPeriod = m_settings.iPeriodMs;
    // An earlier check's request still under way (within the client's time
    // limit): this check waits for its outcome and sends nothing.
    if (m_pHttpClient->pending() == 0)
    {
        // Each check that finds the last request failed counts one attempt. The first such check
        // after being online flips to offline, reports it and resets the master. With
        // iSlowAfterChecks 3, the fourth failing check in a row and every later one use the slow
        // period.
        if (m_bLastRequestFailed)
        {
            ++m_iReconnectAttempts;
            if (m_bIsOnline)
            {
                m_bIsOnline = false;
                Q_EMIT httpRemotePanelStatusChange(m_oHost, false);
                SetMasterIp(kNoMasterYet);
                m_sentFirstHeartbeat = false;
            }
            if (m_iReconnectAttempts > m_settings.iSlowAfterChecks)
                iNextPeriod = m_settings.iSlowPeriodMs;
        }
        // Also an unreachable panel is asked again: its answer brings it back.
        isSocketConnected();
    }
    // The initial period takes precedence over the slow one.
    if (m_bInitializing)
        iNextPeriod = m_settings.iInitPeriodMs;
    if (isThreadRunning() && m_pVerifyTimer)
    {
        if (m_pVerifyTimer->interval() != iNextPeriod)
            m_pVerifyTimer->setInterval(iNextPeriod);
        if (!m_pVerifyTimer->isActive())
            m_pVerifyTimer->start();
    }
}

// --- replies ------------------------------------------------------------------------------------------------------

void CHttpHeartBeatSocket::requestDone(int id, bool error)
{
    // Every request counts here, the unrecorded button group included; any success marks the panel
    // online again and resets the attempts, though the online report itself comes only after a
    // master reply.
    if (!isThreadRunning())
        return;
    // Every request tells whether the panel answers, recorded or not.
    m_bLastRequestFailed = error;
    if (!error && !m_bIsOnline)
    {
        m_bIsOnline = true;
        m_iReconnectAttempts = 0;
    }
    const auto it = m_oRequestMap.find(id);
    if (it == m_oRequestMap.end())
        return;
    // A record whose host differs is left in the map.
    if (it.value()->sIPAddress != m_oHost)
    {
        DebugPrintf("\t\t\t****** CHttpHeartBeatSocket::requestDone() hosts don't match!");
        return;
    }
    const std::unique_ptr<sRequestData> pRecord(it.value());
    m_oRequestMap.erase(it);
    // A failed request has no reply to take in.
    const int iResult = error ? -1 : processResponse(pRecord->eMsgType);
    // Only a successful master query goes further; heartbeat replies only update the master inside
    // processResponse.
    if (pRecord->eMsgType != eHttpMsg_GetMasterControllerIP || iResult != 1)
        return;
    // The first successful master reply ends initialization mode.
    if (!m_bHeartBeatStarted)
    {
        m_bHeartBeatStarted = true;
        DebugPrintf("CHttpHeartBeatSocket::requestDone Starting heartbeat host: %s", m_oHost.toLatin1().constData());
        if (m_bInitializing)
            setInitializationMode(false);
    }
    // Online is reported after every successful master reply, not just the first.
    Q_EMIT httpRemotePanelStatusChange(m_oHost, true);
}

int CHttpHeartBeatSocket::processResponse(eHttpMsgType eType)
{
    if (!isThreadRunning())
        return -1;
    if (!m_pHttpClient)
    {
        ErrorPrintf("m_pHttpClient NULL");
        return -1;
    }
    if (m_pHttpClient->bytesAvailable() <= 0)
        return -1;
    const QByteArray reply = m_pHttpClient->readAll();
    // The heartbeat's reply is already read and thrown away when no master is known.
    if (eType == eHttpMsg_SendHeartBeat && getMasterIp().isEmpty())
        return -1;
    // A master query's answer is in the field response1, a heartbeat's in response2.
    const QByteArray key = eType == eHttpMsg_GetMasterControllerIP ? "response1" : "response2";
    const std::optional<QByteArray> value = httpremote::FormField(reply, key);
    // A reply without the field leaves the master empty.
    if (!value)
    {
        DebugPrintf("%sOLDER VERSION%s", TERM_RED, TERM_BACK);
        SetMasterIp(QByteArray());
    }
    const QByteArray found = value.value_or(QByteArray());
    if (getMasterIp() != found)
    {
        SetMasterIp(found);
        Q_EMIT httpRemotePanelMasterIpChange(m_oHost, QString::fromLatin1(found));
    }
    // Returns 1 once a reply was read, with or without the field.
    return 1;
}

void CHttpHeartBeatSocket::setInitializationMode(bool bInitializing)
{
    if (isThreadRunning())
        m_bInitializing = bInitializing;
}

void CHttpHeartBeatSocket::setInitializationMode(QString oIPAddress, bool bInitializing)
{
    // The overload by address serves the server's broadcast to every heartbeat socket; only the
    // socket whose host matches acts.
    if (oIPAddress == m_oHost)
        setInitializationMode(bInitializing);
}
