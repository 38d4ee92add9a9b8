/*
 * Runs the console and remote-command servers on their own std::threads. ServerThread starts run()
 * once and lets wait() join it, with or without a timeout. EnetSrvrThread creates the console
 * server, polls it until a stop or reset, and publishes it through an atomic pointer that
 * GetEnetTCPUI and per-client EnetSocketThreads read. EventLoopServerThread runs a Qt event loop
 * that a LoopWaker ends on shutdown. EnetRemoteCtrlSvrThread builds the remote-command server on
 * its thread and exposes the server's counts under a mutex.
 */
#include "remotectrl/ServerThreads.h"

#include <chrono>

#include "remotectrl/LoopWaker.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/Log.h"

namespace
{
// The single console server, set by EnetSrvrThread::run for as long as it runs and null before and
// after.
std::atomic<EnetTCPSrvrUI*> m_pEnetTCPSrvr{nullptr};

unsigned PortOrDefault(unsigned uiPort, unsigned uiDefault, const ServerThreadSettings& settings)
{
    // Zero becomes uiDefault unless bAnyPortForZero keeps it; e.g. (0, 5000, flag off) gives 5000,
    // and a nonzero port is kept as given.
    return uiPort == 0 && !settings.bAnyPortForZero ? uiDefault : uiPort;
}
} // namespace

// --- the threads ----------------------------------------------------------------------------------------

ServerThread::~ServerThread()
{
    // The derived thread joined already (its run() uses its members).
    if (m_thread.joinable())
        m_thread.join();
}

void ServerThread::start()
{
    // A second start while the thread is joinable does nothing.
    if (m_thread.joinable())
        return;
    // Raised before the thread exists, so the flag is already true when start returns.
    m_bRunning.store(true);
    m_thread = std::thread([this] {
        run();
        {
            // m_bEnded is set under m_endLock before the notify, so a waiter testing the predicate
            // cannot miss the end.
            std::lock_guard<std::mutex> lock(m_endLock);
            m_bEnded = true;
        }
        m_bRunning.store(false);
        m_ended.notify_all();
    });
}

// A negative iMs waits without limit. On timeout false is returned and the thread stays joinable,
// so wait may be called again. The join runs outside the lock, after run() has finished.
bool ServerThread::wait(int iMs)
{
    if (!m_thread.joinable())
        return true;
    {
        std::unique_lock<std::mutex> lock(m_endLock);
        if (iMs < 0)
            m_ended.wait(lock, [this] { return m_bEnded; });
        else if (!m_ended.wait_for(lock, std::chrono::milliseconds(iMs), [this] { return m_bEnded; }))
            return false;
    }
    m_thread.join();
    return true;
}

// --- the console ----------------------------------------------------------------------------------------

EnetSrvrThread::EnetSrvrThread(unsigned uiTCPPort, ServerThreadSettings settings)
    : m_uiTCPPort(uiTCPPort), m_settings(std::move(settings))
{
    // Same rule as PortOrDefault, with a warning logged when the default is used.
    if (uiTCPPort == 0 && !m_settings.bAnyPortForZero)
    {
        m_uiTCPPort = kDefaultPort;
        DebugPrintf("Warning! No TCP Server port in cmd line. Using %d", kDefaultPort);
    }
}

EnetSrvrThread::~EnetSrvrThread()
{
    // Stop comes first so the run loop ends and wait can return.
    Stop();
    wait();
}

void EnetSrvrThread::run()
{
    tag_eSysErrors eStatus = eERR_OK;
    m_pEnetTCPSrvr.store(new EnetTCPSrvrUI(INTERFACE_ETHERNET_TCP_SERVER_1, m_uiTCPPort, true, true, &eStatus,
                                           m_settings.access));
    EnetTCPSrvrUI* pServer = GetEnetTCPUI();
    // Each pass serves the console once, then waits up to iConsolePollMs. A reset, a stop request
    // or a false WaitFor result ends the loop.
    while (!ResetInProgress() && !m_stop.IsRequested())
    {
        pServer->ProcessUI();
        if (!m_stop.WaitFor(static_cast<unsigned>(m_settings.iConsolePollMs)))
            break;
    }
    // Cleared before the delete, so GetEnetTCPUI returns null from then on.
    m_pEnetTCPSrvr.store(nullptr);
    delete pServer;
    DebugPrintf("Closing Server thread\r\n");
}

EnetTCPSrvrUI* GetEnetTCPUI()
{
    // Null is logged as an error but still returned, so callers must check it.
    EnetTCPSrvrUI* pServer = m_pEnetTCPSrvr.load();
    if (!pServer)
        ErrorPrintf("GetEnetTCPUI called before TCP Srvr initialized");
    return pServer;
}

// --- the event-loop servers ----------------------------------------------------------------------------

EventLoopServerThread::EventLoopServerThread(const char* szName, unsigned uiTCPPort, unsigned uiDefaultPort,
                                             ServerThreadSettings settings)
    : m_szName(szName), m_uiTCPPort(PortOrDefault(uiTCPPort, uiDefaultPort, settings)),
      m_settings(std::move(settings)), m_pWaker(std::make_unique<LoopWaker>())
{
}

EventLoopServerThread::~EventLoopServerThread() = default;

// The request is made before the wake, so the woken loop sees it.
void EventLoopServerThread::StartShutdown()
{
    DebugPrintf("%s Thread Starting Shutdown of Server", m_szName);
    m_stop.Request();
    m_pWaker->Wake();
}

void EventLoopServerThread::RunEventLoop(QEventLoop& loop)
{
    // A stop that came while the server was being made ends the loop at
    // once; one that comes later quits it.
    m_pWaker->Run(loop);
}

EnetRemoteCtrlSvrThread::EnetRemoteCtrlSvrThread(unsigned uiTCPPort, QObject*, ServerThreadSettings settings)
    : EventLoopServerThread("Remote Control", uiTCPPort, CEnetRemoteCtrlSvr::kDefaultPort, std::move(settings))
{
    // The remote server is given the same bind access settings as the thread.
    m_settings.remote.access = m_settings.access;
    DebugPrintf("Using Remote Control Server port. Using %d", m_uiTCPPort);
}

EnetRemoteCtrlSvrThread::~EnetRemoteCtrlSvrThread()
{
    DebugPrintf("Deleting Remote Control thread ");
    // Shutdown is requested only while the thread runs. wait returns at once for a thread that was
    // never started.
    if (isRunning())
        StartShutdown();
    wait();
}

int EnetRemoteCtrlSvrThread::ConnectCount() const
{
    // m_serverLock keeps run() from deleting the server during the call. With no server the result
    // is zero.
    std::lock_guard<std::mutex> lock(m_serverLock);
    return m_pRemoteCtrlSvr ? m_pRemoteCtrlSvr->ConnectCount() : 0;
}

long EnetRemoteCtrlSvrThread::BufferedBytes() const
{
    std::lock_guard<std::mutex> lock(m_serverLock);
    return m_pRemoteCtrlSvr ? m_pRemoteCtrlSvr->BufferedBytes() : 0;
}

void EnetRemoteCtrlSvrThread::run()
{
    // Nothing listens before the wait is over: the system refuses clients.
    if (!WaitToStart(m_settings.iRemoteStartDelayMs))
        return;
    DebugPrintf("Launching Remote Control Server thread\r\n");
    QEventLoop loop;
    // Created on this thread after the loop, so the server's Qt objects belong to the thread that
    // runs the loop.
    auto* pServer = new CEnetRemoteCtrlSvr(m_uiTCPPort, nullptr, m_settings.remote);
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        m_pRemoteCtrlSvr = pServer;
    }
    // 0 while not listening, so callers of ListeningPort keep waiting for a nonzero port.
    m_uiListeningPort.store(pServer->isListening() ? pServer->ListeningPort() : 0);
    RunEventLoop(loop);
    DebugPrintf("Exiting Remote Control Server thread\r\n");
    // The server is shut down, then unpublished under the lock before the delete, so ConnectCount
    // and BufferedBytes never reach a deleted server.
    pServer->StartShutdown();
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        m_pRemoteCtrlSvr = nullptr;
    }
    delete pServer;
}

// --- the per-client thread -------------------------------------------------------------------------------

EnetSocketThread::EnetSocketThread(EnetTCPSrvrUI* pTCPSrvrUI, int iIndex, unsigned uiSocketHandle)
    : m_uiSocketHandle(uiSocketHandle), m_pTCPSrvrUI(pTCPSrvrUI), m_iIndex(iIndex)
{
}

// With no server pointer of its own, this thread uses the published console server.
EnetSocketThread::EnetSocketThread(unsigned uiSocketHandle)
    : m_uiSocketHandle(uiSocketHandle), m_pTCPSrvrUI(nullptr), m_iIndex(0)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    DebugPrintf("TaskSocket %d start\r\n", uiSocketHandle);
}

EnetSocketThread::~EnetSocketThread()
{
    Stop();
    wait();
}

void EnetSocketThread::run()
{
    DebugPrintf("TaskSocket start");
    while (!ResetInProgress() && !m_stop.IsRequested())
    {
        // The server is looked up on each pass, so the thread idles while none exists. A negative
        // receive result ends the thread.
        EnetTCPSrvrUI* pServer = m_pTCPSrvrUI ? m_pTCPSrvrUI : m_pEnetTCPSrvr.load();
        if (pServer && pServer->RxDataWithSocketHandle(m_uiSocketHandle) < 0)
            break;
        // Polls every 300 ms; a false WaitFor result also ends the thread.
        if (!m_stop.WaitFor(300))
            break;
    }
    DebugPrintf("TaskSocket %d exit\r\n", m_uiSocketHandle);
}
