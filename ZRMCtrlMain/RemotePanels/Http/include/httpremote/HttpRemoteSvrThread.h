// The remote-panel HTTP server's thread: after its start-up wait it makes
// the server (CHttpRemoteSvr) and runs the thread's event loop until
// shutdown, then shuts the server down and deletes it, on this thread.
#pragma once

#include <atomic>

#include "httpremote/CHttpRemoteSvr.h"
#include "remotectrl/ServerThreads.h"

class HttpRemoteSvrThread : public EventLoopServerThread
{
public:
    static constexpr unsigned kDefaultPort = 10101;
    // The server listens at the settings' bind address unless http names
    // one of its own.
    HttpRemoteSvrThread(unsigned uiTCPPort, QObject* parent, ServerThreadSettings settings = {},
                        HttpRemoteSettings http = {});
    ~HttpRemoteSvrThread() override;
    // The port listened on once the server exists (0 before and after).
    unsigned ListeningPort() const { return m_uiListeningPort.load(); }

protected:
    void run() override;

private:
    HttpRemoteSettings m_http;
    std::atomic<unsigned> m_uiListeningPort{0};
};
