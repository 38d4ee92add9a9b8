/*
 * Runs the HTTP remote server on its own thread with its own event loop. The constructor settles
 * the listen address. run creates the server after the start delay and publishes its listening
 * port for other threads while the loop runs, then clears the port before deleting the server. The
 * destructor asks a running thread to shut down and waits for it.
 */
#include "httpremote/HttpRemoteSvrThread.h"

#include <QEventLoop>

#include "platform/Log.h"

HttpRemoteSvrThread::HttpRemoteSvrThread(unsigned uiTCPPort, QObject*, ServerThreadSettings settings,
                                         HttpRemoteSettings http)
    : EventLoopServerThread("HTTP Remote", uiTCPPort, kDefaultPort, std::move(settings)), m_http(std::move(http))
{
    // A configured bind address replaces only the default any-IPv4 listen address; an explicitly
    // chosen address is kept.
    if (m_http.listenAddress == QHostAddress(QHostAddress::AnyIPv4) && m_settings.access.uiBindAddr != 0)
        m_http.listenAddress = QHostAddress(static_cast<quint32>(m_settings.access.uiBindAddr));
    DebugPrintf("Using Http Remote Server port. Using %d", m_uiTCPPort);
}

HttpRemoteSvrThread::~HttpRemoteSvrThread()
{
    DebugPrintf("Deleting HTTP Remote thread ");
    if (isRunning())
        StartShutdown();
    wait();
}

void HttpRemoteSvrThread::run()
{
    // When the wait returns false, no server is created.
    if (!WaitToStart(m_settings.iHttpStartDelayMs))
        return;
    DebugPrintf("Launching Http Remote Server thread on port %d\r\n", m_uiTCPPort);
    QEventLoop loop;
    auto* pServer = new CHttpRemoteSvr(m_uiTCPPort, nullptr, m_http);
    // The port is stored atomically so other threads can read it, and it goes back to 0 once the
    // server is gone.
    m_uiListeningPort.store(pServer->ListeningPort());
    RunEventLoop(loop);
    DebugPrintf("Exiting Http Remote Server thread\r\n");
    pServer->StartShutdown();
    m_uiListeningPort.store(0);
    delete pServer;
}
