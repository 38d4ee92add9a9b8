// A remote panel's connections, as the HTTP remote-panel server drives them:
// every panel has a command connection (CHttpClientSocket: labels,
// backlights, the button group, the master address; sent and forgotten)
// and a heartbeat connection (CHttpHeartBeatSocket), each living in a
// CHttpThread of its own, which makes the connection object in the thread
// and disposes of it there when the thread ends. The server reaches a
// connection only through post (the events ColorButtonEvent 1099,
// ColorAllButtonsEvent 1100, the first-heartbeat event 1101) and invoke
// (calls such as doSetMasterIp), from its own thread; the connection
// carries them out in its thread in the order handed over.
//
// Every request is "POST /rpc" to the panel's address and port with a form
// body (httpremote/HttpMessages.h); the connection's own HTTP client queues
// them and sends them one after the other.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "httpremote/HttpPanelClient.h"
#include "httpremote/ThreadInbox.h"
#include "platform/StopSignal.h"
#include "remotectrl/LoopWaker.h"
#include "remotectrl/ServerThreads.h"
#include "remotepanels/RemotePanelVars.h"

class CHttpBaseClientSocket;

// The periods and limits of the panel connections; tests shorten them.
struct HttpPanelSettings
{
    // The panels' HTTP port.
    quint16 uiPanelPort = 10101;
    httpremote::HttpClientSettings client;
    // After each pass of a full set of labels the panel gets this long
    // before the next request.
    int iLabelPassPauseMs = 200;
    // The heartbeat's checks: while initialising, while running, and while
    // a panel stays unreachable for more than iSlowAfterChecks checks.
    int iInitPeriodMs = 3000;
    int iPeriodMs = 2100;
    int iSlowPeriodMs = 10500;
    int iSlowAfterChecks = 10;
    // The time-out the panel is told in every heartbeat (seconds).
    int iHeartBeatTimeout = 15;
    // How long the server waits for a new worker thread's connection to be
    // made, and for a stopped one to end before it logs that it still waits
    // (it joins it all the same).
    int iThreadStartWaitMs = 2000;
    int iThreadStopWaitMs = 2000;
};

// The worker thread of one panel connection: an event loop of its own,
// running from start until stop (a std::thread, so that its end is a join
// the thread checker sees).
class CHttpThread : public ServerThread
{
public:
    // Makes the connection, in the worker thread.
    using Factory = std::function<CHttpBaseClientSocket*(CHttpThread*)>;
    explicit CHttpThread(Factory make);
    // Stops and joins the thread.
    ~CHttpThread() override;

    // Starts the thread and waits up to iMs for its connection; null when
    // it was not made by then (the thread runs on all the same).
    CHttpBaseClientSocket* startConnection(int iMs);
    // Clears the running mark, ends the event loop and cuts short every
    // doMSleep; the caller then joins the thread (wait).
    void stop();
    // True while the thread's event loop runs and no stop was asked.
    bool isReallyReallyRunning() const { return m_bIsReallyReallyRunning.load(); }
    // The same after the caller slept 500 ms when bAddSleep is true.
    bool isReallyReallyRunning(bool bAddSleep) const
    {
        if (bAddSleep)
            doMSleep(500);
        return isReallyReallyRunning();
    }
    // The calling thread sleeps ms milliseconds, or until stop.
    void doMSleep(unsigned long ms) const;

protected:
    void run() override;

private:
    Factory m_make;
    std::atomic<bool> m_bIsReallyReallyRunning{false};
    LoopWaker m_waker;
    mutable StopSignal m_stopSleeps;
    std::mutex m_readyLock;
    std::condition_variable m_ready;
    bool m_bMade = false;
    CHttpBaseClientSocket* m_pConnection = nullptr;
};

// What every panel connection shares: its panel's address and port, its HTTP
// client and the sending of one request.
class CHttpBaseClientSocket : public QObject
{
    Q_OBJECT
public:
    CHttpBaseClientSocket(const QString& hostName, HttpPanelSettings settings, CHttpThread* pThread,
                          QObject* parent = nullptr);
    ~CHttpBaseClientSocket() override;

    const QString& Host() const { return m_oHost; }
    // Any thread: the event goes to event() in the connection's thread.
    void post(std::unique_ptr<QEvent> pEvent);
    // Any thread: the work runs in the connection's thread.
    void invoke(std::function<void()> work);
    // The running mark of the worker thread the connection lives in.
    bool isThreadRunning() const;
    // The connection's worker thread sleeps (called from it); a stop cuts
    // it short.
    void doMSleep(unsigned long ms);

protected Q_SLOTS:
    // Reads and drops a reply; the heartbeat reads its own.
    virtual void requestDone(int id, bool error);

protected:
    // Sends one request with this body; its id, or -1 when nothing was sent.
    // A key names what the request sets on the panel (see HttpPanelClient).
    int sendRequest(const QByteArray& body, const QByteArray& key = {});

    QString m_oHost;
    int m_iPort;
    httpremote::HttpPanelClient* m_pHttpClient = nullptr;
    bool m_bDebug = false;
    HttpPanelSettings m_settings;
    CHttpThread* m_pThread;

private:
    std::unique_ptr<ThreadInbox> m_pInbox;
};

// The posted work of a command connection.
struct ColorButtonEvent : public QEvent
{
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 99);
    ColorButtonEvent(int iButtonIndex, QString oText, QString oColor, bool bJustBacklight)
        : QEvent(kType), buttonIndex(iButtonIndex), text(std::move(oText)), color(std::move(oColor)),
          justBacklight(bJustBacklight)
    {
    }
    int buttonIndex; // -1: every button, 1 to 12
    QString text;
    QString color;
    bool justBacklight;
};

struct ColorAllButtonsEvent : public QEvent
{
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 100);
    ColorAllButtonsEvent(IntStringMap oLabels, IntStringMap oColors)
        : QEvent(kType), labels(std::move(oLabels)), colors(std::move(oColors))
    {
    }
    IntStringMap labels;
    IntStringMap colors;
};

// A plain event of this type: a heartbeat, then button group 1.
inline constexpr QEvent::Type kFirstHeartBeatEventType = static_cast<QEvent::Type>(QEvent::User + 101);

// A panel's command connection. Sends and forgets: replies are not read.
class CHttpClientSocket : public CHttpBaseClientSocket
{
    Q_OBJECT
public:
    static constexpr int kButtons = 12;
    CHttpClientSocket(const QString& hostName, HttpPanelSettings settings, CHttpThread* pThread,
                      QObject* parent = nullptr);

    bool event(QEvent* e) override;
    void sendButtonText(int iButtonIndex, const QString& oText, const QString& oColor);
    void doSendBacklight(int iButton, const QString& oColor);
    // Every button either map names, twice, with a pause after each pass.
    void doSendAllButtonLabels(const IntStringMap& oLabels, const IntStringMap& oBLColors);

public Q_SLOTS:
    // For this connection's own panel only: the padded master address, then
    // a heartbeat.
    void doSetMasterIp(QString qIPAddress, QString master_ip);
    // A heartbeat, then button group 1.
    void sendFirstHeartBeat();
};
