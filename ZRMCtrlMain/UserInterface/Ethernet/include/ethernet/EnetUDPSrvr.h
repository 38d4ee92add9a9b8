// UDP discovery: the one-byte request "?" and the replies of the frames and
// remote aux panels that answer it (ethernet/DiscoveryReply.h). The main
// loop makes one for each discovery run (frame replies go to the touch
// screen as "Auto" "Discover" values, aux panel replies to the remote-panel
// registry) and keeps one while it searches for the configured frame
// (FoundIP).
//
// A reply is believed only when it names the address it came from (a reply
// that names another is logged and ignored, so no host can point the
// controller elsewhere) and only when it answers our own request: what
// waited before the request is dropped when it is sent, and what is read
// later than the reply window after it is dropped too.
//
// The object lives in the thread that makes it, and every call comes from
// there; the socket's ready-read notice runs processPendingDatagrams when
// that thread processes its events.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

#include <chrono>

#include "ethernet/DiscoveryReply.h"
#include "platform/Types.h"

// Where discovery runs. The process's defaults are the product's: the
// request leaves the active interface's address from port 50000 for port
// 40961 of every host. Tests set loopback addresses and port 0.
struct DiscoverySettings
{
    // Null: the active interface's address (no discovery while it has none).
    QHostAddress bindAddress;
    quint16 uiLocalPort = 50000;
    QHostAddress requestAddress{QHostAddress::Broadcast};
    quint16 uiRequestPort = 40961;
    // Replies are taken until this long after the request; the main loop
    // reads them after a wait of 3000 ms.
    int iReplyWindowMs = 4000;
};

// The remote-panel registry as discovery drives it: the main loop opens and
// ends a remote-panel run (ending one reconciles the registry with what it
// heard) and empties what a frame run heard; discovery hands it the aux
// panels found (remotepanels/RemotePanelVars.h).
class RemotePanelVarsIF
{
public:
    virtual ~RemotePanelVarsIF() = default;
    virtual void setDiscoveryData(const QString& device, const QString& data, int nic) = 0;
    virtual void setDiscoveryMode(bool bMode) = 0;
    virtual void clearDiscoveryData() = 0;
};
// The registry start-up installed; null while there is none (aux panel
// replies are then dropped).
RemotePanelVarsIF* GetDiscoveryRegistry();
void SetDiscoveryRegistry(RemotePanelVarsIF* pRegistry);

class EnetUDPSrvr : public QUdpSocket
{
public:
    // Binds the socket to the address and port (port 0: one the system
    // picks); a failed bind leaves it unbound, and then nothing is read.
    EnetUDPSrvr(QHostAddress address, unsigned int port, int nic, int iReplyWindowMs = 4000);
    // The same on every local address; the interface number is 0.
    explicit EnetUDPSrvr(unsigned int port);
    ~EnetUDPSrvr() override;
    EnetUDPSrvr(const EnetUDPSrvr&) = delete;
    EnetUDPSrvr& operator=(const EnetUDPSrvr&) = delete;

    // Sends the bytes as one datagram to the IPv4 broadcast address, or to
    // the address given, at the port. What waited before is dropped first,
    // and the reply window opens. A failed send is not reported.
    void TxData(const char* data, unsigned int size, unsigned int port);
    void TxData(const char* data, unsigned int size, const QHostAddress& address, unsigned int port);
    bool HasPendingDatagrams() const;
    // Reads every waiting reply and passes on each frame and aux panel
    // found.
    void processPendingDatagrams();
    // Reads waiting replies until one comes from ip (the rest stay queued);
    // false when none does. Every reply read is consumed.
    bool FoundIP(UINT32 ip);

    // The port the socket is bound to (the one the system picked for 0).
    quint16 BoundPort() const;

private:
    using Clock = std::chrono::steady_clock;
    // The next waiting datagram and its sender's IPv4 address; false when
    // none waits or the socket is not bound.
    bool ReadDatagram(QByteArray* pData, UINT32* puiSender);
    // The next waiting reply, logged with the head; *pbBelieved when it is
    // complete, names its sender and answers our request.
    bool ReadReply(const char* szHead, DiscoveryReply* pReply, bool* pbBelieved);
    // Whether a reply read now answers our request.
    bool InReplyWindow() const;
    void DropWaiting();

    QUdpSocket* udpTxSocket = nullptr;
    int m_nic = 0;
    int m_iReplyWindowMs;
    bool m_bRequestSent = false;
    Clock::time_point m_requestTime;
};
