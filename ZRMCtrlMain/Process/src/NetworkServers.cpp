/*
 * Owns the process's network server threads: a console server, a remote-control server and an HTTP
 * remote server, plus the remote-command services those servers call back into. StartConsole and
 * StartRemoteServers build and start the threads from the host settings, and StopRemoteServers and
 * StopConsole end them. The destructor calls both stop methods, so an object whose servers were
 * never started is torn down through their null checks. While the remote servers run, the services
 * object is registered globally and passes memory recalls, transitions and the random test on to
 * the bus panel properties, the frame properties and the hardware panel.
 */
#include "ctrlprocess/NetworkServers.h"

#include <QString>

#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "ctrlprocess/ProcessServices.h"
#include "ctrlprocess/PropertyServices.h"
#include "httpremote/HttpRemoteSvrThread.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"
#include "remotectrl/RemoteCmdParser.h"
#include "remotectrl/ServerThreads.h"

namespace
{
// Holds no state: each call looks up its target afresh and returns an error, or does nothing, when
// that target is missing.
class ProcessRemoteCmdServices : public RemoteCmdServicesIF
{
public:
    int RecallMemory(unsigned uiMemoryNum) override
    {
        BusPanelPropertiesIF* pRouter = GetBusPanelProperties();
        if (!pRouter)
            return eERR_NOT_APPLICABLE;
        return pRouter->SetForRemoteMemoryRecall(static_cast<int>(uiMemoryNum));
    }
    void TransitionAll(bool bAuto) override
    {
        // When the frame properties object is not a FrameProperties, the cast fails and the
        // transition is dropped without an error.
        auto* pProperties = dynamic_cast<FrameProperties*>(GetFrameProperties());
        if (!pProperties)
            return;
        // Both kinds write "1" to device "ALL", with bAuto choosing "Trans_Auto" or "Trans_Cut",
        // and the write is tagged as coming from a remote command.
        pProperties->SetValue(QStringLiteral("ALL"), bAuto ? QStringLiteral("Trans_Auto") : QStringLiteral("Trans_Cut"),
                              QStringLiteral("1"), ePropertyOrigin::RemoteCommand);
    }
    int RandomTest(int iMode) override
    {
        HWPanel* pPanel = GetHWPanel();
        return pPanel ? pPanel->randomTest(iMode) : eERR_POINTER_INVALID;
    }
};
} // namespace

NetworkServers::NetworkServers(const HostSettings& settings)
    : m_settings(settings), m_pServices(std::make_unique<ProcessRemoteCmdServices>())
{
}

NetworkServers::~NetworkServers()
{
    StopRemoteServers();
    StopConsole();
}

void NetworkServers::StartConsole(unsigned uiCommandLinePort)
{
    // A console port of zero or more in the settings wins; a negative one, such as -1, falls back
    // to uiCommandLinePort.
    const unsigned uiPort =
        m_settings.iConsolePort >= 0 ? static_cast<unsigned>(m_settings.iConsolePort) : uiCommandLinePort;
    m_pConsole = std::make_unique<EnetSrvrThread>(uiPort, m_settings.servers);
    m_pConsole->start();
}

void NetworkServers::StartRemoteServers()
{
    // The services are registered before either thread starts, so a command that arrives at once
    // finds them.
    SetRemoteCmdServices(m_pServices.get());
    m_pRemote = std::make_unique<EnetRemoteCtrlSvrThread>(m_settings.uiRemotePort, nullptr, m_settings.servers);
    // The panels' master address comes from the network-interface manager.
    HttpRemoteSettings http;
    // Interface 1 selects NIC1 and any other number selects NIC0, 2 included; the address is asked
    // for on every call, so it follows later changes.
    http.nicAddress = [](int nic) {
        return GetBNicManager()->getActiveNicAddress(nic == 1 ? NIC1 : NIC0, QAbstractSocket::IPv4Protocol);
    };
    m_pHttp = std::make_unique<HttpRemoteSvrThread>(m_settings.uiHttpPort, nullptr, m_settings.servers, http);
    m_pRemote->start();
    m_pHttp->start();
}

void NetworkServers::StopRemoteServers()
{
    // Both servers are told to shut down before either is waited on, so they wind down together
    // rather than one after the other.
    if (m_pRemote)
        m_pRemote->StartShutdown();
    if (m_pHttp)
        m_pHttp->StartShutdown();
    if (m_pRemote)
        m_pRemote->wait();
    if (m_pHttp)
        m_pHttp->wait();
    // The global registration is cleared only while it still points at these services, so services
    // another owner registered meanwhile stay in place.
    if (GetRemoteCmdServices() == m_pServices.get())
        SetRemoteCmdServices(nullptr);
}

void NetworkServers::StopConsole()
{
    if (!m_pConsole)
        return;
    m_pConsole->Stop();
    m_pConsole->wait();
}
