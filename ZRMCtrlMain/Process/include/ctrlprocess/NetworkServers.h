// The network servers as start-up and shutdown drive them: the console's
// thread after the panel manager has started, the remote-command and HTTP
// threads once all init is done; at shutdown the remote-command and HTTP
// threads end (their connections joined) before the frame links stop, and
// the console's thread ends with the reset flag. Every thread is joined.
//
// The remote commands reach the panel router, the menu's property writes
// and the panel boards through the services installed here.
#pragma once

#include <memory>

#include "ctrlprocess/HostSeams.h"

class EnetSrvrThread;
class EnetRemoteCtrlSvrThread;
class HttpRemoteSvrThread;
class RemoteCmdServicesIF;

class NetworkServers
{
public:
    explicit NetworkServers(const HostSettings& settings);
    ~NetworkServers();
    NetworkServers(const NetworkServers&) = delete;
    NetworkServers& operator=(const NetworkServers&) = delete;

    // The console on the command line's port (0: the default), unless the
    // settings name one.
    void StartConsole(unsigned uiCommandLinePort);
    void StartRemoteServers();
    // Ends and joins the remote-command and HTTP threads.
    void StopRemoteServers();
    // Ends and joins the console's thread.
    void StopConsole();

    EnetSrvrThread* Console() const { return m_pConsole.get(); }
    EnetRemoteCtrlSvrThread* RemoteCtrl() const { return m_pRemote.get(); }
    HttpRemoteSvrThread* Http() const { return m_pHttp.get(); }

private:
    HostSettings m_settings;
    std::unique_ptr<RemoteCmdServicesIF> m_pServices;
    std::unique_ptr<EnetSrvrThread> m_pConsole;
    std::unique_ptr<EnetRemoteCtrlSvrThread> m_pRemote;
    std::unique_ptr<HttpRemoteSvrThread> m_pHttp;
};
