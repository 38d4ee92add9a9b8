// The TCP server of the text-command console: at most five clients, each
// with its own UserInterface (an accepted EnetSocket), command-line framer
// (CmdParser, text mode) and receive buffer. It has no event loop: its thread
// calls ProcessUI() every 100 ms, which now and then accepts new clients and
// feeds what each client sent (a share at most per poll) into its framer,
// which runs complete lines through the command manager and answers through
// the client's socket.
//
// Accepting takes every pending connection: each is served or closed at
// once (a refused peer, no free slot). At most two clients share one peer
// address: a third replaces the later-slotted of the two.
//
// Locks: "EnetTCPSrvrUI mutex" (recursive) guards the client table for each
// poll and every public operation; the commands a poll runs reply through
// their client's socket under that socket's own mutex (frameobj/LockOrder.h).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/SysErrors.h"
#include "cmd/UIDriver.h"
#include "cmd/UserInterface.h"
#include "ethernet/ServerAccess.h"
#include "platform/GenericMutex.h"
#include "platform/Types.h"

class CmdParser;

struct tag_sSocketConnectionStruct
{
    static constexpr int kSlots = 5;
    std::array<UINT32, kSlots> uiIPAddr{};
    std::array<UserInterface*, kSlots> EnetUI{};
    // Per-client threads belong to the non-asynchronous mode, which this
    // server never runs: always null.
    std::array<void*, kSlots> pSocketThread{};
    std::array<CmdParser*, kSlots> EnetParser{};
    std::array<char*, kSlots> sRxBuf{};
    std::array<INT32, kSlots> iRxBufTotalSize{};
    INT32 iSocketConnectionCount = 0;
};

class EnetTCPSrvrUI : public UserInterfaceBase
{
public:
    static constexpr int kMaxClients = tag_sSocketConnectionStruct::kSlots;
    static constexpr int kClientBufferSize = 321000;
    // Polls between two accept attempts: one in six (about every 600 ms).
    static constexpr int kPollsPerAccept = 5;
    // The most bytes taken from one client in one poll: a client that sends
    // without pause has its lines run a share at a time, and every other
    // client is served in between (about 10 KB a second at 100 ms polls).
    static constexpr int kReadPerPoll = 1024;

    // Listens on the access settings' bind address (0: every address) at
    // uiListenPort (0: a port the system chooses; see GetPortNumber). The
    // asynchronous-transmit mode is forced on. *eStatus is 0, also when
    // listening failed (the server then serves nothing).
    EnetTCPSrvrUI(tag_eUserInterfaceType eTCPType, unsigned uiListenPort, bool bAllowMultipleSocketFromSameIP,
                  bool bAllowAsyncTransmit, tag_eSysErrors* eStatus, ServerAccessSettings access = {});
    ~EnetTCPSrvrUI() override;
    EnetTCPSrvrUI(const EnetTCPSrvrUI&) = delete;
    EnetTCPSrvrUI& operator=(const EnetTCPSrvrUI&) = delete;

    bool EnetSrvrCreate(unsigned SrvrIP, unsigned uiPort);

    eSysErrors TxData(UserInterface* pUserIntr, char* szTxBytes, INT32 iNumTxBytes) override;
    eSysErrors BroadcastData(char* szTxBytes, INT32 iNumTxBytes) override;
    eSysErrors ProcessUI() override;
    eSysErrors Close(UserInterface* pUI) override;
    eSysErrors RxData(bool* bProcessedData) override;

    int EnetGetNumberOfSocketConnected();
    // The bytes of unfinished lines the clients' framers hold now (each at
    // most its buffer's size).
    long GetBufferedBytes();
    int EnetSearchForUserInterfaceInList(UserInterface* pUI);
    // The port listened on (the one the system chose for 0).
    unsigned GetPortNumber() const { return m_uiPort; }
    void SetPortNumber(unsigned uiPort) { m_uiPort = uiPort; }
    tag_eUserInterfaceType GetUIType() const { return m_eUIType; }
    void SetUIType(tag_eUserInterfaceType eType) { m_eUIType = eType; }
    UINT32 GetServerSockHandle() const { return uiServerSock; }
    bool GetServerState() const { return m_bServerAvail; }
    UINT32 GetUsedIPAddr() const { return m_uiIPAddrUsed; }
    void SetUsedIPAddr(UINT32 uiAddr) { m_uiIPAddrUsed = uiAddr; }

    eSysErrors EnetServerShutdown();
    eSysErrors ResizeBuff(unsigned uiIndex, int iNewBuffLen);
    int GetCurrentBufferSize(unsigned uiIndex);
    // Always -9998: this server runs in asynchronous mode only.
    eSysErrors RxDataWithSocketHandle(unsigned uiSocketHandle);

    // Slot choice and set-up, public for the server's tests.
    int EnetGetNextEmptyIndex(unsigned uiSockIPAddr);
    eSysErrors EnetAddClientToIndex(int iIndex, unsigned uiSockIPAddr, unsigned uiNewsock);
    // The peer address recorded for a slot (0 when free).
    UINT32 GetClientAddr(int iIndex);

private:
    bool AcceptNewClient();
    // Serves or closes one accepted connection.
    bool TakeConnection(int fd, UINT32 uiPeerAddr);
    bool ReadAndProcessData(int iIndex);
    void EnetClearSocketInfo(unsigned uiIndex, bool bUseMutex);
    void EnetClearAllSocketInfo();
    // Removes a client and counts it out.
    void RemoveClient(int iIndex);

    UINT32 m_uiIPAddrUsed = 0;
    unsigned m_uiPort = 0;
    tag_eUserInterfaceType m_eUIType;
    tag_sSocketConnectionStruct sSocketInfo;
    bool m_bServerAvail = false;
    UINT32 uiServerSock = 0xFFFFFFFFu;
    int m_iListenFd = -1;
    int m_iAcceptCount = 0;
    bool m_bAllowMultipleSocketFromSameIP;
    bool m_bAllowAsyncTx = true;
    ServerAccessSettings m_access;
    // Guards the client table; see frameobj/LockOrder.h.
    GenericMUTEX m_Mutex{"EnetTCPSrvrUI mutex"};
};
