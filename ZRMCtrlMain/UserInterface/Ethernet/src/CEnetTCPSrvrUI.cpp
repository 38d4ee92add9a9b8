/*
 * A TCP server that turns each accepted connection into a UserInterface with its own CmdParser and
 * receive buffer, kept in slot i of the parallel arrays in sSocketInfo. ProcessUI, called on each
 * poll, accepts waiting connections every so many calls and lets each connected client read and
 * run commands; TxData, BroadcastData and Close find a client by its UserInterface. A slot is
 * occupied exactly when EnetUI[i] is set, and iSocketConnectionCount counts those slots:
 * EnetAddClientToIndex adds a client, and RemoveClient or the clear-all path removes one. m_Mutex
 * guards the slots, and helpers that take no lock run inside calls that hold it.
 */
#include "ethernet/CEnetTCPSrvrUI.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/CmdParser.h"
#include "ethernet/CEnetSocket.h"
#include "platform/Log.h"

namespace
{
// Closes a connection that is not served.
void Refuse(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
} // namespace

EnetTCPSrvrUI::EnetTCPSrvrUI(tag_eUserInterfaceType eTCPType, unsigned uiListenPort,
                             bool bAllowMultipleSocketFromSameIP, bool bAllowAsyncTransmit, tag_eSysErrors* eStatus,
                             ServerAccessSettings access)
    : m_eUIType(eTCPType), m_bAllowMultipleSocketFromSameIP(bAllowMultipleSocketFromSameIP),
      m_access(std::move(access))
{
    if (!bAllowAsyncTransmit)
        DebugPrintf("AllowASyncTransmit = false, this mode is not working. Forcing = true mode");
    // Whatever the caller asks, each client gets 1 as its async flag. For the TCP interface types,
    // the accepted-socket factory becomes EnetSocket::MakeAccepted, which adopts the descriptor
    // and makes it non-blocking.
    m_bAllowAsyncTx = true;
    // The client sockets are made by the one transport of the process.
    if (eTCPType >= INTERFACE_ETHERNET_TCP_SERVER_1 && eTCPType <= INTERFACE_ETHERNET_TCP_CLIENT)
        UserInterface::SetSocketDriverFactory(&EnetSocket::MakeAccepted);
    // A failed listen is only logged: eStatus still reads eERR_OK, and ProcessUI then does nothing
    // because m_bServerAvail stays false.
    if (!EnetSrvrCreate(m_access.uiBindAddr, uiListenPort))
        ErrorPrintf("TCP Server n/a\r\n");
    if (eStatus)
        *eStatus = eERR_OK;
}

EnetTCPSrvrUI::~EnetTCPSrvrUI()
{
    DebugPrintf("TCP Server destructor called");
    {
        GenericMutexLock lock(m_Mutex);
        // The clients are cleared first, under the lock, and the listening socket is closed after.
        EnetClearAllSocketInfo();
    }
    if (m_iListenFd >= 0)
        ::close(m_iListenFd);
}

bool EnetTCPSrvrUI::EnetSrvrCreate(unsigned SrvrIP, unsigned uiPort)
{
    // A second call on a listening server keeps the existing socket and port.
    if (m_bServerAvail)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(uiPort));
    sa.sin_addr.s_addr = htonl(SrvrIP);
    const int one = 1;
    socklen_t len = sizeof sa;
    // SO_REUSEADDR lets the port be bound again while old connections linger in TIME_WAIT; the
    // listen queue holds 8 connections, and getsockname reads back the port bound.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
    {
        if (fd >= 0)
            ::close(fd);
        ErrorPrintf("EnetTCPSrvrUI: Creating TCP Server\n");
        return false;
    }
    m_iListenFd = fd;
    uiServerSock = static_cast<UINT32>(fd);
    m_uiIPAddrUsed = SrvrIP;
    // With port 0 the system picks one, and m_uiPort holds that port rather than 0.
    m_uiPort = ntohs(sa.sin_port);
    DebugPrintf("TCP Server: %s, Port %d\n", DottedAddress(SrvrIP).c_str(), static_cast<int>(m_uiPort));
    m_bServerAvail = true;
    return true;
}

eSysErrors EnetTCPSrvrUI::ProcessUI()
{
    GenericMutexLock lock(m_Mutex);
    if (!m_bServerAvail)
        return eERR_OK;
    // Accepts run on one call in kPollsPerAccept + 1: the count is compared before it is
    // incremented and reset after each accept.
    if (m_iAcceptCount++ >= kPollsPerAccept)
    {
        AcceptNewClient();
        m_iAcceptCount = 0;
    }
    if (sSocketInfo.iSocketConnectionCount > 0)
    {
        bool bServed = false;
        RxData(&bServed);
    }
    return eERR_OK;
}

bool EnetTCPSrvrUI::AcceptNewClient()
{
    // Every pending connection is taken now and is either served or closed:
    // none waits in the queue unserved.
    bool bAnyServed = false;
    bool bAnyTaken = false;
    // The listening socket is non-blocking, so accept4 ends the loop once the queue is empty;
    // EINTR and ECONNABORTED only move on to the next try.
    for (;;)
    {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(m_iListenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        bAnyTaken = true;
        if (TakeConnection(fd, ntohl(peer.sin_addr.s_addr)))
            bAnyServed = true;
    }
    // True only when at least one connection was taken and served; false when none waited or every
    // one was refused.
    if (!bAnyTaken)
        return false;
    return bAnyServed;
}

bool EnetTCPSrvrUI::TakeConnection(int fd, UINT32 uiPeerAddr)
{
    DebugPrintf("Accepting TCP client, %d", fd);
    // A peer outside the allowed list is shut down and closed before it takes a slot.
    if (!PeerAllowed(m_access, uiPeerAddr))
    {
        ErrorPrintf("TCP: refused peer %s\n", DottedAddress(uiPeerAddr).c_str());
        Refuse(fd);
        return false;
    }
    // The slot is chosen by the client's own address.
    const int iIndex = EnetGetNextEmptyIndex(uiPeerAddr);
    if (iIndex < 0)
    {
        ErrorPrintf("TCP: Allow %d. Max reached\n", kMaxClients);
        Refuse(fd);
        return false;
    }
    if (EnetAddClientToIndex(iIndex, uiPeerAddr, static_cast<unsigned>(fd)) < 0)
    {
        // A socket that did not take the descriptor leaves it to us.
        Refuse(fd);
        return false;
    }
    DebugPrintf("TCP: accept %s, socket%d, count %d\r\n", DottedAddress(uiPeerAddr).c_str(), fd,
                sSocketInfo.iSocketConnectionCount);
    // The slot's thread entry stays null: the client is read by RxData during ProcessUI's polls.
    sSocketInfo.pSocketThread[static_cast<size_t>(iIndex)] = nullptr;
    return true;
}

int EnetTCPSrvrUI::EnetGetNextEmptyIndex(unsigned uiSockIPAddr)
{
    GenericMutexLock lock(m_Mutex);
    auto& s = sSocketInfo;
    // With one connection per address, a new connection from an address already connected replaces
    // the old client in its slot.
    if (!m_bAllowMultipleSocketFromSameIP)
    {
        for (int i = 0; i < kMaxClients; ++i)
            if (s.EnetUI[static_cast<size_t>(i)] && s.uiIPAddr[static_cast<size_t>(i)] == uiSockIPAddr)
            {
                RemoveClient(i);
                return i;
            }
    }
    else
    {
        int iSame = 0;
        // Otherwise an address may hold two slots: on a third connection the second slot found for
        // that address is emptied and reused; with one or none, a free slot is taken.
        for (int i = 0; i < kMaxClients; ++i)
            if (s.EnetUI[static_cast<size_t>(i)] && s.uiIPAddr[static_cast<size_t>(i)] == uiSockIPAddr &&
                ++iSame == 2)
            {
                DebugPrintf("IP %x taken %d socket entries, bumping one\r\n", uiSockIPAddr, 2);
                RemoveClient(i);
                return i;
            }
    }
    for (int i = 0; i < kMaxClients; ++i)
        if (!s.EnetUI[static_cast<size_t>(i)])
            return i;
    // -1 when all kMaxClients slots are taken.
    return -1;
}

eSysErrors EnetTCPSrvrUI::EnetAddClientToIndex(int iIndex, unsigned uiSockIPAddr, unsigned uiNewsock)
{
    if (iIndex < 0 || iIndex >= kMaxClients)
        return eERR_OUT_OF_RANGE;
    GenericMutexLock lock(m_Mutex);
    const size_t i = static_cast<size_t>(iIndex);
    auto& s = sSocketInfo;
    // An occupied slot is never overwritten.
    if (s.EnetUI[i])
        return eERR_NOT_APPLICABLE;
    eSysErrors eStatus = eERR_OK;
    // Parser, buffer and UserInterface are made in that order; a failure at any step clears the
    // whole slot and leaves the count unchanged.
    s.EnetParser[i] = new CmdParser(kClientBufferSize, false, &eStatus);
    if (eStatus != eERR_OK)
    {
        EnetClearSocketInfo(static_cast<unsigned>(iIndex), false);
        return eStatus;
    }
    s.sRxBuf[i] = static_cast<char*>(std::malloc(kClientBufferSize));
    if (!s.sRxBuf[i])
    {
        EnetClearSocketInfo(static_cast<unsigned>(iIndex), false);
        return eERR_MEM_ALLOC_FAILED;
    }
    s.iRxBufTotalSize[i] = kClientBufferSize;
    s.sRxBuf[i][0] = '\0';
    s.uiIPAddr[i] = uiSockIPAddr;
    // The UserInterface comes last, so a slot shows as occupied only once its parser and buffer
    // exist.
    s.EnetUI[i] = new UserInterface(m_eUIType, uiNewsock, uiSockIPAddr, m_bAllowAsyncTx ? 1 : 0, nullptr, &eStatus);
    if (eStatus < 0)
    {
        EnetClearSocketInfo(static_cast<unsigned>(iIndex), false);
        return eStatus;
    }
    s.EnetUI[i]->SetNonPublicCommandsAllowed(m_access.bAllowNonPublicCommands);
    ++s.iSocketConnectionCount;
    DebugPrintf("Added socket to Index %d\r\n", iIndex);
    return eStatus;
}

UINT32 EnetTCPSrvrUI::GetClientAddr(int iIndex)
{
    GenericMutexLock lock(m_Mutex);
    // 0 for an empty or out-of-range slot.
    if (iIndex < 0 || iIndex >= kMaxClients || !sSocketInfo.EnetUI[static_cast<size_t>(iIndex)])
        return 0;
    return sSocketInfo.uiIPAddr[static_cast<size_t>(iIndex)];
}

eSysErrors EnetTCPSrvrUI::RxData(bool* bProcessedData)
{
    GenericMutexLock lock(m_Mutex);
    bool bServed = false;
    int iLeft = sSocketInfo.iSocketConnectionCount;
    // iLeft ends the walk once every client counted at the start was visited; a client removed
    // during its own turn was already counted off.
    for (int i = 0; i < kMaxClients && iLeft > 0; ++i)
    {
        if (!sSocketInfo.EnetUI[static_cast<size_t>(i)])
            continue;
        --iLeft;
        bServed = ReadAndProcessData(i);
    }
    if (bProcessedData)
        *bProcessedData = bServed;
    return eERR_OK;
}

bool EnetTCPSrvrUI::ReadAndProcessData(int iIndex)
{
    const size_t i = static_cast<size_t>(iIndex);
    auto& s = sSocketInfo;
    UserInterface* pUI = s.EnetUI[i];
    if (!pUI || !s.EnetParser[i] || !s.sRxBuf[i])
        return false;
    // A share at a time: a piece with a line end runs commands and ends the
    // client's turn in this poll; pieces without one (a line too long, which
    // the framer drops) cost little and are taken on, up to the buffer's
    // size, so that such a stream drains as fast as it did in one read.
    const INT32 iShare = std::min(s.iRxBufTotalSize[i] - 1, static_cast<INT32>(kReadPerPoll));
    // Example: with a 256-byte buffer and kReadPerPoll of at least 255 the share is 255 and a full
    // read gives 254 bytes; the turn ends on a read under 254 bytes, on a line end, or once 255
    // bytes were taken, here at the second full read.
    INT32 iTaken = 0;
    for (;;)
    {
        INT32 iCount = 0;
        const eSysErrors eResult = pUI->RxString(s.sRxBuf[i], static_cast<UINT32>(iShare), &iCount);
        if (eResult < 0)
        {
            DebugPrintf("TCP socket disconnect %s (%d, 2)\n", DottedAddress(s.uiIPAddr[i]).c_str(),
                        static_cast<int>(eResult));
            RemoveClient(iIndex);
            return false;
        }
        if (iCount <= 0)
            return true;
        const char* const pBytes = s.sRxBuf[i];
        // Only the turn's first piece is logged, cut to 200 bytes, with control and non-ASCII
        // bytes shown as '.'.
        if (iTaken == 0)
        {
            // What a network client types is logged with its address.
            std::string text(pBytes, static_cast<size_t>(std::min(iCount, 200)));
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    c = '.';
            SysPrint::Printf(llSystem, "Console %s: %s", DottedAddress(s.uiIPAddr[i]).c_str(), text.c_str());
        }
        const bool bLineEnd = std::memchr(pBytes, '\n', static_cast<size_t>(iCount)) != nullptr ||
                              std::memchr(pBytes, '\r', static_cast<size_t>(iCount)) != nullptr;
        s.EnetParser[i]->ProcessRxBytes(pUI, s.sRxBuf[i], iCount, nullptr);
        iTaken += iCount;
        // A command may have closed the client.
        if (s.EnetUI[i] != pUI || !s.sRxBuf[i])
            return false;
        // (RxString fills all but the terminator's place.)
        if (bLineEnd || iCount < iShare - 1 || iTaken >= s.iRxBufTotalSize[i] - 1)
            return true;
    }
}

eSysErrors EnetTCPSrvrUI::TxData(UserInterface* pUserIntr, char* szTxBytes, INT32 iNumTxBytes)
{
    GenericMutexLock lock(m_Mutex);
    const int iIndex = EnetSearchForUserInterfaceInList(pUserIntr);
    if (iIndex < 0)
    {
        ErrorPrintf("TCP: Did not find matching UserInterface\r\n");
        // An unknown UserInterface is logged and still reported as eERR_OK.
        return eERR_OK;
    }
    // A negative byte count sends nothing; a failed send removes the client, and the call still
    // returns eERR_OK.
    if (pUserIntr->TxData(szTxBytes, iNumTxBytes > 0 ? static_cast<UINT32>(iNumTxBytes) : 0) < 0)
    {
        DebugPrintf("TCP socket disconnect %s (1)\n",
                    DottedAddress(sSocketInfo.uiIPAddr[static_cast<size_t>(iIndex)]).c_str());
        RemoveClient(iIndex);
    }
    return eERR_OK;
}

eSysErrors EnetTCPSrvrUI::BroadcastData(char* szTxBytes, INT32 iNumTxBytes)
{
    GenericMutexLock lock(m_Mutex);
    for (int i = 0; i < kMaxClients; ++i)
    {
        UserInterface* pUI = sSocketInfo.EnetUI[static_cast<size_t>(i)];
        // A client whose send fails is removed, and the others still receive the data.
        if (pUI && pUI->TxData(szTxBytes, iNumTxBytes > 0 ? static_cast<UINT32>(iNumTxBytes) : 0) < 0)
        {
            DebugPrintf("TCP socket disconnect %s (0)\n",
                        DottedAddress(sSocketInfo.uiIPAddr[static_cast<size_t>(i)]).c_str());
            RemoveClient(i);
        }
    }
    return eERR_OK;
}

eSysErrors EnetTCPSrvrUI::Close(UserInterface* pUI)
{
    GenericMutexLock lock(m_Mutex);
    const int iIndex = EnetSearchForUserInterfaceInList(pUI);
    if (iIndex < 0)
        return eERR_NOT_FOUND;
    DebugPrintf("TCP socket closed %s\n", DottedAddress(sSocketInfo.uiIPAddr[static_cast<size_t>(iIndex)]).c_str());
    RemoveClient(iIndex);
    return eERR_OK;
}

int EnetTCPSrvrUI::EnetGetNumberOfSocketConnected()
{
    GenericMutexLock lock(m_Mutex);
    return sSocketInfo.iSocketConnectionCount;
}

long EnetTCPSrvrUI::GetBufferedBytes()
{
    GenericMutexLock lock(m_Mutex);
    long total = 0;
    for (CmdParser* pParser : sSocketInfo.EnetParser)
        if (pParser)
            total += pParser->GetByteCountInBuffer();
    return total;
}

int EnetTCPSrvrUI::EnetSearchForUserInterfaceInList(UserInterface* pUI)
{
    if (!pUI)
        return -1;
    GenericMutexLock lock(m_Mutex);
    for (int i = 0; i < kMaxClients; ++i)
        if (sSocketInfo.EnetUI[static_cast<size_t>(i)] == pUI)
            return i;
    return -1;
}

eSysErrors EnetTCPSrvrUI::EnetServerShutdown()
{
    GenericMutexLock lock(m_Mutex);
    if (m_bServerAvail)
    {
        EnetClearAllSocketInfo();
        ::close(m_iListenFd);
        m_iListenFd = -1;
        uiServerSock = 0xFFFFFFFFu;
        m_bServerAvail = false;
        DebugPrintf("TCP shutdown done\r\n");
    }
    return eERR_OK;
}

eSysErrors EnetTCPSrvrUI::ResizeBuff(unsigned uiIndex, int iNewBuffLen)
{
    // A length of 0 or 1 holds no byte past the terminator and is ignored as success.
    if (iNewBuffLen <= 1)
        return eERR_OK;
    GenericMutexLock lock(m_Mutex);
    if (uiIndex >= static_cast<unsigned>(kMaxClients) || !sSocketInfo.EnetParser[uiIndex])
        return eERR_NOT_FOUND;
    // The parser is resized first; when the receive buffer then cannot be allocated, the parser
    // keeps its new size and the buffer its old one.
    const eSysErrors eResult = sSocketInfo.EnetParser[uiIndex]->ResizeBuff(iNewBuffLen);
    if (eResult != eERR_OK)
        return eResult;
    char* pNew = static_cast<char*>(std::malloc(static_cast<size_t>(iNewBuffLen)));
    if (!pNew)
    {
        // The old buffer stays: allocating its size again could fail too.
        return eERR_MEM_ALLOC_FAILED;
    }
    // The old bytes are not copied: the new buffer starts empty.
    std::free(sSocketInfo.sRxBuf[uiIndex]);
    sSocketInfo.sRxBuf[uiIndex] = pNew;
    pNew[0] = '\0';
    sSocketInfo.iRxBufTotalSize[uiIndex] = iNewBuffLen;
    return eERR_OK;
}

int EnetTCPSrvrUI::GetCurrentBufferSize(unsigned uiIndex)
{
    GenericMutexLock lock(m_Mutex);
    if (uiIndex >= static_cast<unsigned>(kMaxClients))
        return 0;
    return sSocketInfo.iRxBufTotalSize[uiIndex];
}

eSysErrors EnetTCPSrvrUI::RxDataWithSocketHandle(unsigned)
{
    // Clients are read in ProcessUI, not by socket handle, so this reports not applicable.
    return eERR_NOT_APPLICABLE;
}

void EnetTCPSrvrUI::RemoveClient(int iIndex)
{
    const size_t i = static_cast<size_t>(iIndex);
    // Clearing only an occupied slot keeps the count equal to the occupied slots, even when a
    // client is removed twice.
    if (!sSocketInfo.EnetUI[i])
        return;
    EnetClearSocketInfo(static_cast<unsigned>(iIndex), false);
    --sSocketInfo.iSocketConnectionCount;
}

void EnetTCPSrvrUI::EnetClearSocketInfo(unsigned uiIndex, bool bUseMutex)
{
    if (uiIndex >= static_cast<unsigned>(kMaxClients))
        return;
    // Callers that already hold m_Mutex pass false.
    if (bUseMutex)
        m_Mutex.getMutex();
    auto& s = sSocketInfo;
    s.uiIPAddr[uiIndex] = 0;
    // The slot's UserInterface, parser and buffer are freed here; null ones are skipped, so a
    // half-built slot clears too.
    delete s.EnetUI[uiIndex];
    s.EnetUI[uiIndex] = nullptr;
    s.pSocketThread[uiIndex] = nullptr;
    delete s.EnetParser[uiIndex];
    s.EnetParser[uiIndex] = nullptr;
    std::free(s.sRxBuf[uiIndex]);
    s.sRxBuf[uiIndex] = nullptr;
    s.iRxBufTotalSize[uiIndex] = 0;
    if (bUseMutex)
        m_Mutex.releaseMutex();
}

void EnetTCPSrvrUI::EnetClearAllSocketInfo()
{
    // With no clients counted the slots are left as they are; the count is zeroed either way.
    if (sSocketInfo.iSocketConnectionCount > 0)
        for (unsigned i = 0; i < static_cast<unsigned>(kMaxClients); ++i)
            EnetClearSocketInfo(i, false);
    sSocketInfo.iSocketConnectionCount = 0;
}
