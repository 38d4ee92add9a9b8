/*
 * Manages the controller's two Ethernet interfaces on a Linux host. The constructor takes the
 * first two interfaces whose names contain "eth" and reads each one's stanza in the interfaces
 * file, keeping the stored static values or, for DHCP, the kernel's live ones. The setters change
 * only these in-memory records, under m_Mutex. saveToConfiguration rewrites the two stanzas in the
 * file, and Up, Down and upAll apply the records by running the programs named in the settings.
 * Live state comes from interface ioctls and the kernel route table, read through NicHost and
 * HostFiles; the free functions parse and rebuild the interfaces file's text.
 */
#include "ctrlprocess/NicManager.h"

#include <QNetworkInterface>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Log.h"
#include "xml/SafeSave.h"
#include "xml/XMLDataPugi.h"

namespace
{
// Both paths go through m_files.Path before use, so the file actually opened can differ from
// these.
const char* const kInterfacesFile = "/etc/network/interfaces";
const char* const kRouteFile = "/proc/net/route";

// Splits on any run of spaces or tabs, so a blank or empty line gives no tokens.
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        out.push_back(token);
    return out;
}

// A last line without a newline still counts, and a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A line that begins a stanza of its own (and so ends the one before it).
bool BeginsStanza(const std::string& line)
{
    const std::vector<std::string> t = Tokens(line);
    if (t.empty())
        return false;
    // rfind at position 0 is a prefix test, so "allow-hotplug" and any other "allow-" word also
    // begin a stanza.
    return t[0] == "iface" || t[0] == "auto" || t[0].rfind("allow-", 0) == 0 || t[0] == "mapping" ||
           t[0] == "source" || t[0] == "source-directory";
}

std::string Lower(std::string s)
{
    // Casting to unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

QHostAddress Dotted(const std::string& text)
{
    QHostAddress address;
    // Text that does not parse, or that parses as IPv6 such as "::1", gives a null address, which
    // callers treat as not set.
    if (!address.setAddress(QString::fromStdString(text)) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QHostAddress();
    return address;
}

// "0.0.0.0" for no address.
QHostAddress OrAny(const QHostAddress& address)
{
    return address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
}

std::string Text(const QHostAddress& address)
{
    return OrAny(address).toString().toStdString();
}

std::string Stanza(const NicConfig& record)
{
    if (!record.bStatic)
        return "iface " + record.name + " inet dhcp\n";
    const quint32 ip = record.ip.toIPv4Address();
    const quint32 mask = record.netmask.toIPv4Address();
    const quint32 network = ip & mask;
    return "iface " + record.name + " inet static\n\taddress " + Text(record.ip) + "\n\tnetmask " +
           Text(record.netmask) + "\n\tgateway " + Text(record.gateway) + "\n\tnetwork " +
           QHostAddress(network).toString().toStdString() + "\n\tbroadcast " +
           QHostAddress(network | ~mask).toString().toStdString() + "\n";
}
} // namespace

// With an empty name, out is returned untouched. Only the first matching iface line sets bStatic;
// a dhcp match moves on to later matching lines, and the first static match supplies the values
// and ends the search.
NicStanza ReadNicStanza(const std::string& text, const std::string& name)
{
    NicStanza out;
    if (name.empty())
        return out;
    const std::vector<std::string> lines = Lines(text);
    bool bFirst = true;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> t = Tokens(lines[i]);
        if (t.size() < 2 || t[0] != "iface" || t[1] != name)
            continue;
        // The method is the fourth token, as in "iface eth0 inet static"; a line with fewer tokens
        // counts as not static.
        const bool bStatic = t.size() >= 4 && t[3] == "static";
        out.bFound = true;
        if (bFirst)
            out.bStatic = bStatic;
        bFirst = false;
        if (!bStatic)
            continue;
        // The values of this stanza only: reading stops at the next stanza.
        for (size_t j = i + 1; j < lines.size() && !BeginsStanza(lines[j]); ++j)
        {
            const std::vector<std::string> v = Tokens(lines[j]);
            // Key and value pairs may sit anywhere on a line, and keys match in any case. The
            // first value that parses wins, so a repeated "address" is ignored, while an
            // unparseable one leaves the field open for a later line.
            for (size_t k = 0; k + 1 < v.size(); ++k)
            {
                const std::string key = Lower(v[k]);
                if (key == "address" && out.address.isNull())
                    out.address = Dotted(v[k + 1]);
                else if (key == "netmask" && out.netmask.isNull())
                    out.netmask = Dotted(v[k + 1]);
                else if (key == "gateway" && out.gateway.isNull())
                    out.gateway = Dotted(v[k + 1]);
            }
        }
        break;
    }
    return out;
}

// Every line ends up newline-terminated. Records with an empty name leave their interfaces'
// stanzas as they are. A second stanza for the same interface is dropped, and a named interface
// with no stanza gets one appended after a blank line.
std::string RewriteNicStanzas(const std::string& text, const std::array<NicConfig, 2>& records)
{
    std::string out;
    std::array<bool, 2> written{};
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> t = Tokens(lines[i]);
        int iRecord = -1;
        if (t.size() >= 2 && t[0] == "iface")
            for (int r = 0; r < 2; ++r)
                if (!records[static_cast<size_t>(r)].name.empty() && t[1] == records[static_cast<size_t>(r)].name)
                    iRecord = r;
        if (iRecord < 0)
        {
            out += lines[i] + "\n";
            continue;
        }
        const size_t r = static_cast<size_t>(iRecord);
        if (!written[r])
            out += Stanza(records[r]);
        written[r] = true;
        // The rest of the old stanza goes, up to its end: an empty line
        // (kept) or the next stanza's first line.
        size_t j = i + 1;
        // Option lines and comment lines inside the stanza are dropped; a blank line ends the skip
        // and is then copied.
        while (j < lines.size() && !Tokens(lines[j]).empty() && !BeginsStanza(lines[j]))
            ++j;
        // Setting i to j - 1 lets the loop's ++i resume at line j, which is then copied or handled
        // as the next iface line.
        i = j - 1;
    }
    for (size_t r = 0; r < 2; ++r)
        if (!records[r].name.empty() && !written[r])
        {
            out += '\n';
            out += Stanza(records[r]);
        }
    return out;
}

QHostAddress DefaultGatewayFromRoutes(const std::string& text, const std::string& name)
{
    const std::vector<std::string> lines = Lines(text);
    // Starts at 1 to skip the header row. Only a row whose destination is exactly 0, the default
    // route, counts, and the first such row for the interface wins.
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> t = Tokens(lines[i]);
        if (t.size() < 3 || t[0] != name)
            continue;
        char* end = nullptr;
        const unsigned long destination = std::strtoul(t[1].c_str(), &end, 16);
        // A non-hex remainder or an empty field skips the row rather than reading it as 0.
        if (*end || t[1].empty() || destination != 0)
            continue;
        const unsigned long gateway = std::strtoul(t[2].c_str(), &end, 16);
        if (*end || t[2].empty() || gateway > 0xFFFFFFFFul)
            continue;
        // The kernel writes the address in network order (192.168.0.1 is
        // 0100A8C0).
        return QHostAddress(ntohl(static_cast<uint32_t>(gateway)));
    }
    return QHostAddress();
}

// --- the real host ------------------------------------------------------------------------------------

std::vector<NicInfo> SystemNicHost::Interfaces()
{
    // Gives one entry per interface in Qt's order. The manager stores positions in this list, so
    // isRunning relies on the order staying the same between calls.
    std::vector<NicInfo> out;
    for (const QNetworkInterface& n : QNetworkInterface::allInterfaces())
    {
        NicInfo info;
        info.name = n.name().toStdString();
        info.bUp = n.flags().testFlag(QNetworkInterface::IsUp);
        info.bRunning = n.flags().testFlag(QNetworkInterface::IsRunning);
        info.mac = n.hardwareAddress().toStdString();
        out.push_back(info);
    }
    return out;
}

namespace
{
// One interface request; false when the socket or the request fails.
bool InterfaceRequest(const std::string& name, unsigned long request, ifreq* pReq)
{
    // A fresh socket is used for each request and closed after the ioctl whether or not it
    // succeeds; SOCK_CLOEXEC keeps it out of any program started later.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        DebugPrintf("Interface query: Failed to create UDP socket\r");
        return false;
    }
    std::memset(pReq, 0, sizeof *pReq);
    // After the memset, copying at most IFNAMSIZ - 1 bytes leaves the name terminated; a longer
    // name is cut short.
    std::strncpy(pReq->ifr_name, name.c_str(), IFNAMSIZ - 1);
    pReq->ifr_addr.sa_family = AF_INET;
    const bool bOk = ::ioctl(fd, request, pReq) == 0;
    ::close(fd);
    return bOk;
}
} // namespace

bool SystemNicHost::Ipv4(const std::string& name, bool bNetmask, UINT32* puiAddr)
{
    ifreq req{};
    if (!InterfaceRequest(name, bNetmask ? SIOCGIFNETMASK : SIOCGIFADDR, &req))
        return false;
    sockaddr_in sa{};
    std::memcpy(&sa, bNetmask ? &req.ifr_netmask : &req.ifr_addr, sizeof sa);
    *puiAddr = ntohl(sa.sin_addr.s_addr);
    return true;
}

bool SystemNicHost::IsUp(const std::string& name)
{
    ifreq req{};
    // Also false when the request fails, for example for an unknown name, not only when the
    // interface is down.
    return InterfaceRequest(name, SIOCGIFFLAGS, &req) && (req.ifr_flags & IFF_UP) != 0;
}

// --- the manager --------------------------------------------------------------------------------------

SystemNicManager::SystemNicManager(NicHost& host, HostFiles& files, ProcessRunner& runner,
                                   NicManagerSettings settings)
    : m_host(host), m_files(files), m_runner(runner), m_settings(std::move(settings))
{
    const std::vector<NicInfo> list = m_host.Interfaces();
    size_t taken = 0;
    // The i < 128 bound keeps the position within INT8. A name containing "eth" anywhere is taken,
    // in list order, until two are found.
    for (size_t i = 0; i < list.size() && taken < 2 && i < 128; ++i)
    {
        if (list[i].name.find("eth") == std::string::npos)
            continue;
        _iface& record = iface[taken++];
        record.iInterfaceIndex = static_cast<INT8>(i);
        record.nic = list[i];
        // Up and Down later compare against this cached flag, not the live one.
        record.ifaceUp = list[i].bUp;
    }
    for (eNICNum e : {NIC0, NIC1})
    {
        // Records are indexed by the eNICNum value itself.
        _iface& record = iface[static_cast<size_t>(e)];
        if (!record.nic)
            continue;
        const NicStanza stanza = Configuration(e);
        record.ifaceStatic = stanza.bStatic;
        if (record.ifaceStatic)
        {
            record.ip = stanza.address;
            record.netmask = stanza.netmask;
            record.gateway = stanza.gateway;
        }
        else
        {
            record.ip = getActiveNicAddress(e, QAbstractSocket::IPv4Protocol);
            record.netmask = getActiveNicNetmask(e, QAbstractSocket::IPv4Protocol);
            record.gateway = getActiveNicDefaultGateway(e);
        }
    }
}

SystemNicManager::~SystemNicManager() = default;

// This changes only the record; nothing reaches the host until Up or upAll, or the file until
// saveToConfiguration. The slot needs no interface behind it.
int SystemNicManager::SetStatic(eNICNum eNIC, bool bStatic)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    if (!p)
        return eERR_OUT_OF_RANGE;
    p->ifaceStatic = bStatic;
    return eERR_OK;
}

void SystemNicManager::setStaticNicAddress(eNICNum eNIC, const QHostAddress& address)
{
    GenericMutexLock lock(m_Mutex);
    if (_iface* p = Record(eNIC))
        p->ip = address;
}

void SystemNicManager::setStaticNicNetmask(eNICNum eNIC, const QHostAddress& netmask)
{
    GenericMutexLock lock(m_Mutex);
    if (_iface* p = Record(eNIC))
        p->netmask = netmask;
}

void SystemNicManager::setStaticNicDefaultGateway(eNICNum eNIC, const QHostAddress& gateway)
{
    GenericMutexLock lock(m_Mutex);
    if (_iface* p = Record(eNIC))
        p->gateway = gateway;
}

QHostAddress SystemNicManager::getStaticNicAddress(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    return p ? p->ip : QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress SystemNicManager::getStaticNicNetmask(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    return p ? p->netmask : QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress SystemNicManager::getStaticNicDefaultGateway(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    return p ? p->gateway : QHostAddress(QHostAddress::AnyIPv4);
}

std::optional<NicInfo> SystemNicManager::getNic(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    return p ? p->nic : std::nullopt;
}

bool SystemNicManager::isStatic(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    // False for a slot without an interface, even after SetStatic(true).
    return p && p->nic && p->ifaceStatic;
}

QString SystemNicManager::getMacAddress(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    return p && p->nic ? QString::fromStdString(p->nic->mac) : QString();
}

bool SystemNicManager::isUp(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    // Asks the host afresh rather than reading the cached ifaceUp.
    return p && p->nic && m_host.IsUp(p->nic->name);
}

bool SystemNicManager::isRunning(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    if (!p || !p->nic || p->iInterfaceIndex < 0)
        return false;
    const std::vector<NicInfo> list = m_host.Interfaces();
    const size_t index = static_cast<size_t>(p->iInterfaceIndex);
    // Matches by the position recorded at construction, not by name.
    return index < list.size() && list[index].bRunning;
}

QHostAddress SystemNicManager::Active(eNICNum eNIC, bool bNetmask)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    UINT32 uiAddr = 0;
    // A missing slot, a missing interface or a failed ioctl all give 0.0.0.0.
    if (!p || !p->nic || !m_host.Ipv4(p->nic->name, bNetmask, &uiAddr))
        return QHostAddress(QHostAddress::AnyIPv4);
    return QHostAddress(uiAddr);
}

QHostAddress SystemNicManager::getActiveNicAddress(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol)
{
    // The protocol argument is not used; the query is always IPv4.
    return Active(eNIC, false);
}

QHostAddress SystemNicManager::getActiveNicNetmask(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol)
{
    return Active(eNIC, true);
}

QHostAddress SystemNicManager::getActiveNicDefaultGateway(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    if (!p || !p->nic)
        return QHostAddress(QHostAddress::AnyIPv4);
    // The route table is reread on every call.
    return OrAny(DefaultGatewayFromRoutes(ReadHostFile(kRouteFile), p->nic->name));
}

NicStanza SystemNicManager::Configuration(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    if (!p || !p->nic)
        return {};
    // The file is reread and parsed on every call, including by each FromConfiguration getter.
    return ReadNicStanza(ReadHostFile(kInterfacesFile), p->nic->name);
}

bool SystemNicManager::isStaticFromConfiguration(eNICNum eNIC)
{
    return Configuration(eNIC).bStatic;
}

QHostAddress SystemNicManager::getNicAddressFromConfiguration(eNICNum eNIC)
{
    return OrAny(Configuration(eNIC).address);
}

QHostAddress SystemNicManager::getNicNetmaskFromConfiguration(eNICNum eNIC)
{
    return OrAny(Configuration(eNIC).netmask);
}

QHostAddress SystemNicManager::getNicDefaultGatewayFromConfiguration(eNICNum eNIC)
{
    return OrAny(Configuration(eNIC).gateway);
}

std::string SystemNicManager::ReadHostFile(const char* szPath) const
{
    std::ifstream in(m_files.Path(szPath), std::ios::binary);
    // A missing or unreadable file yields an empty string, which parses as no stanza and no route.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int SystemNicManager::saveToConfiguration()
{
    GenericMutexLock lock(m_Mutex);
    const std::string path = m_files.Path(kInterfacesFile);
    std::ifstream in(path, std::ios::binary);
    // Unlike ReadHostFile, a missing file here is an error, and no new file is created.
    if (!in)
        return eERR_FAILED;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::array<NicConfig, 2> records;
    for (size_t i = 0; i < 2; ++i)
    {
        // A slot without an interface keeps an empty name, so its stanza in the file stays
        // untouched.
        if (!iface[i].nic)
            continue;
        records[i].name = iface[i].nic->name;
        records[i].bStatic = iface[i].ifaceStatic;
        records[i].ip = iface[i].ip;
        records[i].netmask = iface[i].netmask;
        records[i].gateway = iface[i].gateway;
    }
    DebugPrintf("Save");
    // Written beside the file and renamed over it: the old file stays whole
    // until the new one is complete.
    if (!ReplaceFiles({{path, RewriteNicStanzas(text, records)}}))
    {
        ErrorPrintf("BNicManager: %s not rewritten", path.c_str());
        return eERR_FAILED;
    }
    return eERR_OK;
}

int SystemNicManager::Run(const QString& program, const QStringList& args, int iTimeoutMs)
{
    // A negative timeout selects the settings' default; zero is passed through as it is.
    return m_runner.Run(program, args, iTimeoutMs < 0 ? m_settings.iProgramTimeoutMs : iTimeoutMs);
}

// Returns eERR_OUT_OF_RANGE for no slot, eERR_FAILED for no interface and eERR_NOT_APPLICABLE when
// the cached flag already matches bUp; only eERR_OK sets *ppRecord.
int SystemNicManager::ReadyFor(eNICNum eNIC, bool bUp, _iface** ppRecord)
{
    _iface* p = Record(eNIC);
    if (!p)
        return eERR_OUT_OF_RANGE;
    if (!p->nic)
        return eERR_FAILED;
    if (p->ifaceUp == bUp)
        return eERR_NOT_APPLICABLE;
    *ppRecord = p;
    return eERR_OK;
}

int SystemNicManager::Down(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = nullptr;
    if (const int iState = ReadyFor(eNIC, false, &p); iState != eERR_OK)
        return iState;
    // A non-zero exit leaves the cached flag as it was.
    if (Run(m_settings.ifconfig, {QString::fromStdString(p->nic->name), QStringLiteral("down")}) != 0)
        return eERR_FAILED;
    p->ifaceUp = false;
    return eERR_OK;
}

int SystemNicManager::Up(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = nullptr;
    if (const int iState = ReadyFor(eNIC, true, &p); iState != eERR_OK)
        return iState;
    const QString name = QString::fromStdString(p->nic->name);
    if (p->ifaceStatic)
    {
        auto dotted = [](const QHostAddress& a) { return QString::fromStdString(Text(a)); };
        if (Run(m_settings.ifconfig, {name, dotted(p->ip), QStringLiteral("netmask"), dotted(p->netmask)}) != 0)
            return eERR_FAILED;
        // The interface counts as up once the address is set: the route result is ignored, so a
        // failed gateway still returns eERR_OK.
        p->ifaceUp = true;
        Run(m_settings.route, {QStringLiteral("add"), QStringLiteral("default"), QStringLiteral("gw"),
                               dotted(p->gateway), QStringLiteral("dev"), name});
        return eERR_OK;
    }
    // DHCP path: stop the DHCP client, wait uiDhcpPauseMs, then start the client with -w for this
    // interface. The results are ignored and ifaceUp is not set, so a later Up runs this again.
    Run(m_settings.dhclientShutdown, {});
    m_stop.WaitFor(m_settings.uiDhcpPauseMs);
    Run(m_settings.dhclient, {QStringLiteral("-w"), name});
    return eERR_OK;
}

int SystemNicManager::upAll()
{
    GenericMutexLock lock(m_Mutex);
    const bool bBoth = iface[0].nic && iface[1].nic;
    // If either interface is static, each goes through Up. Only eERR_FAILED counts as failure, so
    // an interface already up still passes; with just one interface present the result is
    // eERR_FAILED even when that one came up.
    if (iface[0].ifaceStatic || iface[1].ifaceStatic)
    {
        const int iFirst = Up(NIC0);
        const int iSecond = Up(NIC1);
        if (!bBoth)
            return eERR_FAILED;
        return iFirst == eERR_FAILED || iSecond == eERR_FAILED ? eERR_FAILED : eERR_OK;
    }
    // When all interfaces use DHCP, both must exist, and one client run covers both names.
    if (!bBoth)
        return eERR_FAILED;
    Run(m_settings.dhclientShutdown, {});
    m_stop.WaitFor(m_settings.uiDhcpPauseMs);
    Run(m_settings.dhclient, {QStringLiteral("-w"), QString::fromStdString(iface[0].nic->name),
                              QString::fromStdString(iface[1].nic->name)});
    return eERR_OK;
}

int SystemNicManager::RestartAutoNegotiation(eNICNum eNIC)
{
    GenericMutexLock lock(m_Mutex);
    _iface* p = Record(eNIC);
    if (!p || !p->nic)
        return eERR_OUT_OF_RANGE;
    // This run uses its own timeout, and its result is ignored: eERR_OK comes back whenever the
    // interface exists.
    Run(m_settings.miiTool, {QStringLiteral("-r"), QString::fromStdString(p->nic->name)},
        m_settings.iNegotiationTimeoutMs);
    m_stop.WaitFor(m_settings.uiNegotiationPauseMs);
    return eERR_OK;
}

void SystemNicManager::swapIFaceData()
{
    GenericMutexLock lock(m_Mutex);
    // Whole records trade places, including position, cached up flag and interface name, so NIC0
    // and NIC1 swap physical interfaces; a later save still writes each stanza under its own name.
    std::swap(iface[0], iface[1]);
}
