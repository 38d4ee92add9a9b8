// The threads of the controller's network servers, so that no client can
// stall the main thread, the panels or the frame link:
//
//   EnetSrvrThread           console server EnetTCPSrvrUI, port 5110, polled every 100 ms
//   EnetRemoteCtrlSvrThread  remote-command server, port 3000, after 10 s, event loop
//   HttpRemoteSvrThread      remote-panel HTTP server, port 10101, after 25 s, event loop
//                            (httpremote/HttpRemoteSvrThread.h, above the remote panels)
//
// A port of 0 means the thread's default (unless the settings ask for a
// port the system chooses, as tests do). Every thread stops on request at
// once, also during its start-up wait, and its owner joins it; a server is
// created and deleted on its own thread, so it and its sockets belong there.
// The threads are std::threads (Qt runs an event loop in them as in its
// own): their end is a join the thread checker sees.
#pragma once

#include <QEventLoop>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ethernet/CEnetTCPSrvrUI.h"
#include "platform/StopSignal.h"
#include "remotectrl/CEnetRemoteCtrlSvr.h"

class LoopWaker;

struct ServerThreadSettings
{
    // Where the servers listen and whom they serve.
    ServerAccessSettings access;
    // A port of 0 asks the system for a free port instead of the default.
    bool bAnyPortForZero = false;
    int iConsolePollMs = 100;
    int iRemoteStartDelayMs = 10000;
    int iHttpStartDelayMs = 25000;
    // The remote-command server's limits (its access is the one above).
    RemoteCtrlSettings remote;
};

// A joinable thread with QThread's few calls the servers' owners use.
class ServerThread
{
public:
    virtual ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    void start();
    // Joins the thread; false when it has not ended within iMs (-1: no limit).
    bool wait(int iMs = -1);
    bool isRunning() const { return m_bRunning.load(); }

protected:
    ServerThread() = default;
    virtual void run() = 0;

private:
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::mutex m_endLock;
    std::condition_variable m_ended;
    bool m_bEnded = false;
};

class EnetSrvrThread : public ServerThread
{
public:
    static constexpr unsigned kDefaultPort = 5110;
    explicit EnetSrvrThread(unsigned uiTCPPort, ServerThreadSettings settings = {});
    ~EnetSrvrThread() override;
    // Ends the polling loop (besides ResetInProgress()).
    void Stop() { m_stop.Request(); }
    unsigned Port() const { return m_uiTCPPort; }

protected:
    void run() override;

private:
    unsigned m_uiTCPPort;
    ServerThreadSettings m_settings;
    StopSignal m_stop;
};

// The one console server (null before EnetSrvrThread made it and after it
// deleted it); logs when it is null.
EnetTCPSrvrUI* GetEnetTCPUI();

// The shape of the threads whose server runs in the thread's event loop:
// the port, the start-up wait and the stop.
class EventLoopServerThread : public ServerThread
{
public:
    // Ends the start-up wait or the event loop; run() then shuts the server
    // down and deletes it. The caller joins the thread (wait()).
    void StartShutdown();
    unsigned Port() const { return m_uiTCPPort; }

protected:
    // szName names the thread in its log lines ("Remote Control", "HTTP
    // Remote"); a port of 0 is uiDefaultPort unless the settings ask for any.
    EventLoopServerThread(const char* szName, unsigned uiTCPPort, unsigned uiDefaultPort,
                          ServerThreadSettings settings);
    ~EventLoopServerThread() override;
    // The start-up wait; false when a stop ended it.
    bool WaitToStart(int iMs) { return m_stop.WaitFor(iMs > 0 ? static_cast<unsigned>(iMs) : 0u); }
    // The event loop, unless a stop came first. The loop is made first in
    // run(): it gives the thread the event dispatcher its server's sockets
    // need.
    void RunEventLoop(QEventLoop& loop);

    const char* m_szName;
    unsigned m_uiTCPPort;
    ServerThreadSettings m_settings;

private:
    StopSignal m_stop;
    std::unique_ptr<LoopWaker> m_pWaker;
};

class EnetRemoteCtrlSvrThread : public EventLoopServerThread
{
public:
    EnetRemoteCtrlSvrThread(unsigned uiTCPPort, QObject* parent, ServerThreadSettings settings = {});
    ~EnetRemoteCtrlSvrThread() override;
    // The port listened on once the server exists (0 before).
    unsigned ListeningPort() const { return m_uiListeningPort.load(); }
    int ConnectCount() const;
    // The bytes its connections hold, unread and unsent (0 without a server).
    long BufferedBytes() const;

protected:
    void run() override;

private:
    mutable std::mutex m_serverLock;
    CEnetRemoteCtrlSvr* m_pRemoteCtrlSvr = nullptr;
    std::atomic<unsigned> m_uiListeningPort{0};
};

// The per-client thread of the console server's non-asynchronous mode,
// which the server never runs (its constructor forces asynchronous mode):
// it polls its client until the server reports an error.
class EnetSocketThread : public ServerThread
{
public:
    EnetSocketThread(EnetTCPSrvrUI* pTCPSrvrUI, int iIndex, unsigned uiSocketHandle);
    explicit EnetSocketThread(unsigned uiSocketHandle);
    ~EnetSocketThread() override;
    void Stop() { m_stop.Request(); }

protected:
    void run() override;

private:
    unsigned m_uiSocketHandle;
    EnetTCPSrvrUI* m_pTCPSrvrUI;
    [[maybe_unused]] int m_iIndex;
    StopSignal m_stop;
};
