// A remote panel's heartbeat connection: checks the panel periodically.
// While the panel's master is this controller (or the panel reports none)
// it selects button group 1 once and then sends a heartbeat at every
// check; otherwise it asks the panel for its master controller's address.
// It reports the panel online after every master-query reply, offline when
// the panel stops answering, and every new master address.
//
// Reachability is judged from the requests: a request that fails (no
// connection, a reply that is not HTTP, or none within the client's time
// limit) makes the next check find the panel unreachable. At most one
// check's requests are outstanding: while any is, a check sends nothing.
//
// Lives in its own CHttpThread; the check timer, the HTTP client's
// notices and the start request all run there. The master address is also
// read by the server's thread (getMasterIp) under "HttpHeartBeat master
// lock", a leaf (frameobj/LockOrder.h).
#pragma once

#include <QByteArray>
#include <QMap>

#include <mutex>

#include "httpremote/CHttpClientSocket.h"

class QTimer;

enum eHttpMsgType
{
    eHttpMsg_GetMasterControllerIP = 0,
    eHttpMsg_SendHeartBeat = 1,
};

typedef struct tag_sRequestData
{
    eHttpMsgType eMsgType;
    int iID;
    QString sIPAddress;
} sRequestData;

class CHttpHeartBeatSocket : public CHttpBaseClientSocket
{
    Q_OBJECT
public:
    // The master address before the panel's first report and after it went
    // offline.
    static constexpr char kNoMasterYet[] = "something invalid";

    CHttpHeartBeatSocket(const QString& hostName, HttpPanelSettings settings, CHttpThread* pThread,
                         QObject* parent = nullptr);
    ~CHttpHeartBeatSocket() override;

    void sendButtonGroup1();
    // Sends this check's request(s); false when the thread does not run or
    // a request of an earlier check is still outstanding.
    bool sendVirtualPing();
    bool isSocketConnected();
    // Takes in the reply of the request that just ended: 1 when it was,
    // -1 otherwise.
    int processResponse(eHttpMsgType eType);
    // From any thread.
    QByteArray getMasterIp() const;

Q_SIGNALS:
    void httpRemotePanelStatusChange(QString qHostIPAddress, bool bIsOnline);
    void httpRemotePanelMasterIpChange(QString qHostIPAddress, QString master_ip);
    void requestGetMasterControllerIP();

public Q_SLOTS:
    void doStartHeartBeat(QString qIPAddress);
    void verifyPanelIsAlive();
    // Initialisation mode (checks at its own period) for this panel.
    void setInitializationMode(QString oIPAddress, bool bInitializing);

protected Q_SLOTS:
    void requestDone(int id, bool error) override;
    void setInitializationMode(bool bInitializing);
    void sendGetMasterControllerIP();
    void sendHeartBeat();

private:
    void SetMasterIp(const QByteArray& master);
    bool MasterIsThisController() const;

    bool m_bIsOnline = false;
    bool m_bInitializing = false;
    bool m_bHeartBeatStarted = false;
    bool m_sentFirstHeartbeat = false;
    int m_iReconnectAttempts = 0;
    int m_iHeartBeatTimeout;
    QTimer* m_pVerifyTimer = nullptr;
    QMap<int, sRequestData*> m_oRequestMap;
    // Whether the request that ended last failed.
    bool m_bLastRequestFailed = false;
    // "HttpHeartBeat master lock"
    mutable std::mutex m_masterLock;
    QByteArray m_masterIp{kNoMasterYet};
};
