/*
 * Sends discovery requests over a bound UDP socket and reads the replies that come back. TxData
 * first discards any datagram already waiting, then sends and starts the reply window. ReadReply
 * parses each datagram and believes it only if it is complete, arrives within that window and
 * passes the sender check. processPendingDatagrams, run on readyRead, forwards believed frame
 * replies to the touch-screen GUI and other kinds to the registry set by SetDiscoveryRegistry,
 * while FoundIP reads replies until one names a given address.
 */
#include "ethernet/EnetUDPSrvr.h"

#include <QNetworkProxy>

#include <atomic>

#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
// Read and written through atomic load and store so the registry can be set from another thread;
// while it is null, non-frame replies go nowhere.
std::atomic<RemotePanelVarsIF*> g_pRemotePanelVars{nullptr};

std::string Dotted(UINT32 uiAddr)
{
    return QHostAddress(uiAddr).toString().toStdString();
}
} // namespace

RemotePanelVarsIF* GetDiscoveryRegistry() { return g_pRemotePanelVars.load(); }
void SetDiscoveryRegistry(RemotePanelVarsIF* pRegistry) { g_pRemotePanelVars.store(pRegistry); }

EnetUDPSrvr::EnetUDPSrvr(QHostAddress address, unsigned int port, int nic, int iReplyWindowMs)
    : udpTxSocket(new QUdpSocket(this)), m_nic(nic), m_iReplyWindowMs(iReplyWindowMs)
{
    // Discovery speaks to the local network only; asking for a proxy would
    // start the system's proxy look-up in a thread of its own.
    udpTxSocket->setProxy(QNetworkProxy::NoProxy);
    udpTxSocket->bind(address, static_cast<quint16>(port));
    connect(udpTxSocket, &QUdpSocket::readyRead, this, &EnetUDPSrvr::processPendingDatagrams);
}

// Binds every local IPv4 address and tags forwarded replies with NIC 0.
EnetUDPSrvr::EnetUDPSrvr(unsigned int port) : EnetUDPSrvr(QHostAddress(QHostAddress::AnyIPv4), port, 0) {}

EnetUDPSrvr::~EnetUDPSrvr() = default;

quint16 EnetUDPSrvr::BoundPort() const
{
    return udpTxSocket->localPort();
}

bool EnetUDPSrvr::HasPendingDatagrams() const
{
    return udpTxSocket && udpTxSocket->state() == QAbstractSocket::BoundState && udpTxSocket->hasPendingDatagrams();
}

void EnetUDPSrvr::DropWaiting()
{
    QByteArray data;
    UINT32 uiSender = 0;
    while (ReadDatagram(&data, &uiSender))
        DebugPrintf("Discovery: a datagram from %s came before our request: dropped", Dotted(uiSender).c_str());
}

void EnetUDPSrvr::TxData(const char* data, unsigned int size, unsigned int port)
{
    TxData(data, size, QHostAddress(QHostAddress::Broadcast), port);
}

void EnetUDPSrvr::TxData(const char* data, unsigned int size, const QHostAddress& address, unsigned int port)
{
    // Emptying the queue first keeps a datagram that came before this request from being read as
    // its reply.
    DropWaiting();
    udpTxSocket->writeDatagram(data, static_cast<qint64>(size), address, static_cast<quint16>(port));
    m_bRequestSent = true;
    m_requestTime = Clock::now();
}

bool EnetUDPSrvr::InReplyWindow() const
{
    // False until the first send; afterwards true for m_iReplyWindowMs after the latest send, so a
    // late reply is dropped.
    return m_bRequestSent && Clock::now() - m_requestTime <= std::chrono::milliseconds(m_iReplyWindowMs);
}

namespace
{
// Whether a complete reply is to be believed; says why not in the log.
bool Believed(const DiscoveryReply& reply, UINT32 uiSender, bool bInWindow)
{
    if (!bInWindow)
    {
        DebugPrintf("Discovery: a reply from %s answers no request of ours: dropped", Dotted(uiSender).c_str());
        return false;
    }
    if (!DiscoveryReplyFromItsSender(reply, uiSender))
    {
        ErrorPrintf("Discovery: a reply from %s names the address %s: ignored", Dotted(uiSender).c_str(),
                    reply.pieces.size() > 1 ? reply.pieces[1].c_str() : "");
        return false;
    }
    return true;
}
} // namespace

bool EnetUDPSrvr::ReadDatagram(QByteArray* pData, UINT32* puiSender)
{
    if (!HasPendingDatagrams())
        return false;
    const qint64 size = udpTxSocket->pendingDatagramSize();
    if (size < 0)
        return false;
    // The buffer takes the full pending size, so the datagram is read whole in one call.
    pData->resize(size);
    QHostAddress sender;
    if (udpTxSocket->readDatagram(pData->data(), size, &sender) < 0)
        return false;
    bool bIPv4 = false;
    *puiSender = sender.toIPv4Address(&bIPv4);
    // A sender without an IPv4 form is recorded as address 0.
    if (!bIPv4)
        *puiSender = 0;
    return true;
}

bool EnetUDPSrvr::ReadReply(const char* szHead, DiscoveryReply* pReply, bool* pbBelieved)
{
    QByteArray data;
    UINT32 uiSender = 0;
    if (!ReadDatagram(&data, &uiSender))
        return false;
    *pReply = ParseDiscoveryReply(data.constData(), static_cast<size_t>(data.size()));
    DebugPrint(DiscoveryDebugLine(szHead, *pReply));
    *pbBelieved = IsDiscoveryReplyComplete(*pReply) && Believed(*pReply, uiSender, InReplyWindow());
    return true;
}

void EnetUDPSrvr::processPendingDatagrams()
{
    IGuiControlInterface* pGui = TouchScreenWindow::instance();
    DiscoveryReply reply;
    bool bBelieved = false;
    while (ReadReply("processPendingDatagrams UDP:", &reply, &bBelieved))
    {
        // Without a GUI instance, non-frame replies are skipped as well, since this continue comes
        // before the registry branch.
        if (!bBelieved || !pGui)
            continue;
        const QString text = QString::fromLatin1(DiscoveryText(reply));
        const QString device = QString::fromLatin1(DiscoveryDeviceWord(reply.eKind));
        if (reply.eKind == eDiscoveryKind::Frame)
            pGui->FrameValueChanged(device, QStringLiteral("Discover"), text);
        else if (RemotePanelVarsIF* pRegistry = GetDiscoveryRegistry())
            pRegistry->setDiscoveryData(device, text, m_nic);
    }
}

bool EnetUDPSrvr::FoundIP(UINT32 ip)
{
    DiscoveryReply reply;
    bool bBelieved = false;
    // Replies read here are consumed: those not matching ip never reach the GUI or registry, and a
    // match returns at once, leaving later datagrams queued.
    while (ReadReply("FoundIP UDP:", &reply, &bBelieved))
        if (bBelieved && reply.uiAddress == ip)
            return true;
    return false;
}
