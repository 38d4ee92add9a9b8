// The controller's two Ethernet interfaces: found in the host's interface
// list, read from the kernel (address, netmask, up and running flags), from
// "/proc/net/route" (the default gateway) and "/etc/network/interfaces"
// (the configuration), rewritten there, and brought down and up with the
// host's programs (ifconfig, route, dhclient, dhclient_shutdown, mii-tool),
// each run as an argument vector through the process runner, never a shell.
//
// Locks (frameobj/LockOrder.h): "BNicManager mutex", recursive, serialises
// every query and change of the two records and the host; the watch loop
// holds the hardware mutex and the frame-link mutex around the restart of
// auto-negotiation, which holds it for up to about 4.25 s.
#pragma once

#include <QHostAddress>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/ProcessServices.h"
#include "platform/GenericMutex.h"
#include "platform/StopSignal.h"

// One of the host's network interfaces as its list shows it.
struct NicInfo
{
    std::string name;
    bool bUp = false;
    bool bRunning = false;
    std::string mac;
};

// The host's network interfaces: the list and the kernel's answers. Tests
// play a host of their own.
class NicHost
{
public:
    virtual ~NicHost() = default;
    // In the system's order.
    virtual std::vector<NicInfo> Interfaces() = 0;
    // The kernel's IPv4 address (bNetmask: netmask) of an interface in host
    // order; false when it has none or the query fails.
    virtual bool Ipv4(const std::string& name, bool bNetmask, UINT32* puiAddr) = 0;
    // The kernel's up flag.
    virtual bool IsUp(const std::string& name) = 0;
};

// The real host: QNetworkInterface and interface requests on a datagram
// socket.
class SystemNicHost : public NicHost
{
public:
    std::vector<NicInfo> Interfaces() override;
    bool Ipv4(const std::string& name, bool bNetmask, UINT32* puiAddr) override;
    bool IsUp(const std::string& name) override;
};

// What an interface's stanza in "/etc/network/interfaces" says. A stanza
// runs from its "iface" header to the next line that begins a stanza
// ("iface", "auto", "allow-", "mapping", "source", "source-directory").
struct NicStanza
{
    bool bFound = false;   // a header of the interface
    bool bStatic = false;  // the first header of the interface says "static"
    QHostAddress address;  // from the first static stanza of the interface
    QHostAddress netmask;
    QHostAddress gateway;
};
NicStanza ReadNicStanza(const std::string& text, const std::string& name);

// The record of one interface as the rewrite writes it.
struct NicConfig
{
    std::string name; // empty: the record has no interface
    bool bStatic = false;
    QHostAddress ip;
    QHostAddress netmask;
    QHostAddress gateway;
};
// The file with the stanzas of both records in place of their old ones
// (other lines kept as they are) and those not found appended.
std::string RewriteNicStanzas(const std::string& text, const std::array<NicConfig, 2>& records);

// The default gateway of an interface in "/proc/net/route"; null when none.
QHostAddress DefaultGatewayFromRoutes(const std::string& text, const std::string& name);

struct NicManagerSettings
{
    // The host's programs, absolute.
    QString ifconfig = QStringLiteral("/sbin/ifconfig");
    QString route = QStringLiteral("/sbin/route");
    QString dhclient = QStringLiteral("/sbin/dhclient");
    QString dhclientShutdown = QStringLiteral("/sbin/dhclient_shutdown");
    QString miiTool = QStringLiteral("/sbin/mii-tool");
    int iProgramTimeoutMs = 30000;
    // The pause after stopping the DHCP client, and after the restart of
    // auto-negotiation.
    unsigned uiDhcpPauseMs = 2000;
    unsigned uiNegotiationPauseMs = 2250;
    int iNegotiationTimeoutMs = 2000;
};

class SystemNicManager : public BNicManager
{
public:
    struct _iface
    {
        QHostAddress ip;
        QHostAddress netmask;
        QHostAddress gateway;
        bool ifaceUp = false;
        bool ifaceStatic = false;
        INT8 iInterfaceIndex = -1;
        std::optional<NicInfo> nic;
    };

    // Takes the first two interfaces whose name holds "eth", in the host's
    // order, and reads their configuration.
    SystemNicManager(NicHost& host, HostFiles& files, ProcessRunner& runner, NicManagerSettings settings = {});
    ~SystemNicManager() override;

    int setModeStatic(eNICNum eNIC) override { return SetStatic(eNIC, true); }
    int setModeDHCP(eNICNum eNIC) override { return SetStatic(eNIC, false); }
    void setStaticNicAddress(eNICNum eNIC, const QHostAddress& address) override;
    void setStaticNicNetmask(eNICNum eNIC, const QHostAddress& netmask) override;
    void setStaticNicDefaultGateway(eNICNum eNIC, const QHostAddress& gateway) override;
    QHostAddress getStaticNicAddress(eNICNum eNIC);
    QHostAddress getStaticNicNetmask(eNICNum eNIC);
    QHostAddress getStaticNicDefaultGateway(eNICNum eNIC);
    std::optional<NicInfo> getNic(eNICNum eNIC);
    bool isStatic(eNICNum eNIC) override;
    QString getMacAddress(eNICNum eNIC) override;
    bool isUp(eNICNum eNIC) override;
    bool isRunning(eNICNum eNIC) override;
    QHostAddress getActiveNicAddress(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol) override;
    QHostAddress getActiveNicNetmask(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol) override;
    QHostAddress getActiveNicDefaultGateway(eNICNum eNIC);
    bool isStaticFromConfiguration(eNICNum eNIC);
    QHostAddress getNicAddressFromConfiguration(eNICNum eNIC);
    QHostAddress getNicNetmaskFromConfiguration(eNICNum eNIC);
    QHostAddress getNicDefaultGatewayFromConfiguration(eNICNum eNIC);
    // 0, or -9999 when the file cannot be read or written (it then stays
    // as it was).
    int saveToConfiguration();
    // -9994 bad number, -9999 no interface or the program failed, -9998 in
    // the wrong state; 0.
    int Down(eNICNum eNIC);
    int Up(eNICNum eNIC);
    void down(eNICNum eNIC) override { Down(eNIC); }
    void up(eNICNum eNIC) override { Up(eNIC); }
    // -9999 when either record has no interface or a static one fails to
    // come up; 0.
    int upAll();
    void restartAutoNegotiation(eNICNum eNIC) override { RestartAutoNegotiation(eNIC); }
    int RestartAutoNegotiation(eNICNum eNIC);
    void swapIFaceData() override;
    // Ends the pauses at once (shutdown).
    void Stop() { m_stop.Request(); }

private:
    int SetStatic(eNICNum eNIC, bool bStatic);
    // Whether the record can be brought up (bUp) or down: 0 and the record,
    // -9994 bad number, -9999 no interface, -9998 already so.
    int ReadyFor(eNICNum eNIC, bool bUp, _iface** ppRecord);
    static bool Valid(eNICNum eNIC) { return InRangeNic(eNIC) == eERR_OK; }
    _iface* Record(eNICNum eNIC) { return Valid(eNIC) ? &iface[static_cast<size_t>(eNIC)] : nullptr; }
    NicStanza Configuration(eNICNum eNIC);
    // The kernel's address (bNetmask: netmask); "0.0.0.0" when none.
    QHostAddress Active(eNICNum eNIC, bool bNetmask);
    std::string ReadHostFile(const char* szPath) const;
    int Run(const QString& program, const QStringList& args, int iTimeoutMs = -1);

    NicHost& m_host;
    HostFiles& m_files;
    ProcessRunner& m_runner;
    NicManagerSettings m_settings;
    std::array<_iface, 2> iface;
    // "BNicManager mutex"; see frameobj/LockOrder.h.
    GenericMUTEX m_Mutex{"BNicManager mutex"};
    StopSignal m_stop;
};
