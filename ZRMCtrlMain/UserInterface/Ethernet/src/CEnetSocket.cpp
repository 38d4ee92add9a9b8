/*
 * A TCP connection guarded by a mutex: one constructor connects out to an address and port, one
 * adopts a descriptor that accept() returned, and one only records the address for a later Open.
 * Reads wait a bounded time for data and writes loop until every byte is sent. A closed peer or a
 * failed call closes the descriptor and sets m_bDetectClose, after which reads and writes report a
 * disconnect until Open connects again. Calls that touch the socket take m_Mutex, directly or
 * through the call they forward to.
 */
#include "ethernet/CEnetSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Numbers of the connection states in the log lines, as the socket layer of
// the controller has always printed them.
constexpr int kStateConnected = 3;

// Waits at most iWaitMs for the events on fd; a signal that interrupts the
// wait starts it again for the time left. The returned events, 0 when the
// time is up, -1 on an error.
int PollFor(int fd, short events, int iWaitMs)
{
    using Clock = std::chrono::steady_clock;
    // Example: a 500 ms wait that a signal breaks after 200 ms polls again for about 300 ms, so
    // signals never stretch the total wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(iWaitMs);
    int iLeft = iWaitMs;
    for (;;)
    {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, iLeft);
        if (rc > 0)
            return p.revents ? p.revents : events;
        if (rc == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return 0;
        iLeft = static_cast<int>(left.count());
    }
}

bool WouldBlock(int iError)
{
    // An interrupted read is treated like one with nothing waiting: the call reports success with
    // no bytes.
    return iError == EAGAIN || iError == EWOULDBLOCK || iError == EINTR;
}
} // namespace

EnetSocket::EnetSocket(unsigned uiIPAddr, unsigned iPort, bool bAsyncTx, int iReadbufferSize,
                       tag_eSysErrors* eStatus, EnetSocketTiming timing)
    : m_timing(timing)
{
    GenericMutexLock lock(m_Mutex);
    uiIPAddress = uiIPAddr;
    uiPortNum = iPort;
    m_bASyncTx = bAsyncTx;
    m_iReadBufferSize = iReadbufferSize;
    // The connection is made at once; its outcome goes to eStatus when one is given, and the
    // object exists either way.
    const eSysErrors result = CreateTCPSocket(uiIPAddress, uiPortNum);
    if (eStatus)
        *eStatus = result;
}

EnetSocket::EnetSocket(unsigned uiSocketHandle, unsigned uiIPAddr, unsigned uiAsyncTx, int iReadbufferSize,
                       tag_eSysErrors* eStatus)
{
    GenericMutexLock lock(m_Mutex);
    uiIPAddress = uiIPAddr;
    // With port 0, Open on an adopted socket cannot reconnect: CreateTCPSocket makes no socket for
    // port 0 and fails.
    uiPortNum = 0;
    m_bDetectClose = false;
    m_bASyncTx = uiAsyncTx != 0;
    m_iReadBufferSize = iReadbufferSize;
    const int fd = static_cast<int>(uiSocketHandle);
    int iType = 0;
    socklen_t len = sizeof iType;
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    // The descriptor is adopted only when it is a stream socket with a connected peer and can be
    // made non-blocking, so later reads and writes never block past their own waits.
    const bool bAttached = fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &iType, &len) == 0 &&
                           iType == SOCK_STREAM &&
                           ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 &&
                           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
    // The descriptor is neither stored nor closed here, so it stays the caller's to close.
    if (!bAttached)
    {
        ErrorPrintf("EnetSocket: Detach socket, %d\r", static_cast<int>(m_bASyncTx));
        m_bDetectClose = true;
        if (eStatus)
            *eStatus = eERR_FAILED;
        return;
    }
    m_fd = fd;
    // An adopted socket keeps Nagle's algorithm; only outgoing connections set TCP_NODELAY.
    SetConnectedOptions(false);
    if (eStatus)
        *eStatus = eERR_OK;
}

// Nothing is opened here; the socket stays closed until Open connects to this address and port.
EnetSocket::EnetSocket(Unconnected, unsigned uiIPAddr, unsigned iPort) : uiIPAddress(uiIPAddr), uiPortNum(iPort) {}

EnetSocket::~EnetSocket()
{
    GenericMutexLock lock(m_Mutex);
    CloseInternal();
}

EnetSocketBase* EnetSocket::MakeAccepted(UINT32 uiSocketHandle, UINT32 uiIPAddr, UINT32 uiAsyncTx,
                                         int iReadBufferSize, eSysErrors* eStatus)
{
    return new EnetSocket(uiSocketHandle, uiIPAddr, uiAsyncTx, iReadBufferSize, eStatus);
}

void EnetSocket::SetConnectedOptions(bool bNoDelay)
{
    // The kernel keeps about twice the size asked for, within its own
    // ceiling (net.core.rmem_max).
    if (m_iReadBufferSize > 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &m_iReadBufferSize, sizeof m_iReadBufferSize);
    // Frame commands are small and each waits for its reply: send at once.
    if (bNoDelay)
    {
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
}

eSysErrors EnetSocket::CreateTCPSocket(unsigned uiIPAddr, unsigned iPort)
{
    Close();
    bool bConnected = false;
    // A port outside 1 to 65535 makes no socket, and the call fails as a refused connect would.
    const int fd = iPort != 0 && iPort <= 65535 ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    if (fd >= 0)
    {
        m_fd = fd;
        // Set before the connect, so that the window offered to the peer
        // follows it.
        SetConnectedOptions(true);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(iPort));
        addr.sin_addr.s_addr = htonl(uiIPAddr);
        int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // A connect interrupted by a signal goes on by itself, as one in
        // progress does: both are waited for.
        if (rc < 0 && (errno == EINPROGRESS || errno == EINTR))
        {
            int err = 0;
            socklen_t len = sizeof err;
            // The connect counts only when the socket turns writable within iConnectWaitMs and
            // SO_ERROR then reads 0; otherwise the socket is closed and eERR_UI_OPEN_FAILED
            // returned.
            rc = PollFor(fd, POLLOUT, m_timing.iConnectWaitMs) > 0 &&
                         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0
                     ? 0
                     : -1;
        }
        bConnected = rc == 0;
    }
    if (!bConnected)
    {
        Close();
        return eERR_UI_OPEN_FAILED;
    }
    // A new connection clears the closed mark that Close left, so reads and writes work again.
    m_bDetectClose = false;
    LogEvent(llSystem, "Opened socket");
    return eERR_OK;
}

eSysErrors EnetSocket::Open()
{
    GenericMutexLock lock(m_Mutex);
    if (IsSocketOpenInternal())
        return eERR_OK;
    return CreateTCPSocket(uiIPAddress, uiPortNum);
}

eSysErrors EnetSocket::Close()
{
    GenericMutexLock lock(m_Mutex);
    return CloseInternal();
}

eSysErrors EnetSocket::CloseInternal()
{
    // The mark is set even when there was no descriptor, so later reads report a disconnect.
    m_bDetectClose = true;
    if (m_fd >= 0)
    {
        DebugPrintf("EnetSocket:Closing socket");
        ::close(m_fd);
        m_fd = -1;
    }
    else
    {
        DebugPrintf("EnetSocket: Closing socket not performed");
    }
    return eERR_OK;
}

void EnetSocket::Flush()
{
    // Sends finish inside TxData, so nothing is queued; this only waits for any call holding the
    // lock.
    GenericMutexLock lock(m_Mutex);
}

bool EnetSocket::IsSocketOpen()
{
    GenericMutexLock lock(m_Mutex);
    return IsSocketOpenInternal();
}

void EnetSocket::SetName(const char* name)
{
    GenericMutexLock lock(m_Mutex);
    m_name = name ? name : "";
}

UINT32 EnetSocket::GetSocketHandle()
{
    GenericMutexLock lock(m_Mutex);
    return static_cast<UINT32>(m_fd);
}

void EnetSocket::LogEvent(LogLevelType level, const char* pDescription)
{
    const int iHandle = m_fd;
    if (m_name.empty())
        SysPrint::Printf(level, "%s. socket %d.", pDescription, iHandle);
    else
        SysPrint::Printf(level, "%s.  name = %s, socket %d.", pDescription, m_name.c_str(), iHandle);
}

void EnetSocket::Disconnected(const char* pDescription)
{
    GenericMutexLock lock(m_Mutex);
    // Only the first detection per connection logs and closes; later ones return at once until a
    // new connection clears the mark.
    if (m_bDetectClose)
        return;
    LogEvent(llError, pDescription);
    m_bDetectClose = true;
    CloseInternal();
}

void EnetSocket::detectDisconnected()
{
    Disconnected("Socket disconnect detected");
}

void EnetSocket::RxEnetData()
{
    Disconnected("Socket disconnect detected RxEnetData()");
}

eSysErrors EnetSocket::RxData(char* sBuffString, UINT32 iBuffSize, INT32* iNumRxBytes)
{
    return RxData(sBuffString, iBuffSize, iNumRxBytes, 5);
}

eSysErrors EnetSocket::TakeRead(long n, int iError, char* sBuffString, INT32* iNumRxBytes)
{
    if (n > 0)
    {
        *iNumRxBytes = static_cast<INT32>(n);
        // Writing the terminator at [n] means the buffer must hold iBuffSize + 1 bytes.
        sBuffString[n] = '\0';
        return eERR_OK;
    }
    // Nothing waiting gives success, an empty string and a count of 0.
    if (n < 0 && WouldBlock(iError))
    {
        sBuffString[0] = '\0';
        return eERR_OK;
    }
    if (n == 0)
    {
        // The peer closed the connection: reported now, not on a later call.
        detectDisconnected();
        return eERR_UI_DETECT_DISCONNECT;
    }
    // Any other recv failure is also reported as a disconnect, and RxData then closes the socket.
    ErrorPrintf("Socket read error. socket %d, count %ld", m_fd, n);
    return eERR_UI_DETECT_DISCONNECT;
}

eSysErrors EnetSocket::RxData(char* sBuffString, UINT32 iBuffSize, INT32* iNumRxBytes, unsigned /*uiTimeoutMs*/)
{
    if (!sBuffString || !iNumRxBytes)
        return eERR_POINTER_INVALID;
    GenericMutexLock lock(m_Mutex);
    *iNumRxBytes = 0;
    eSysErrors result = eERR_OK;
    if (!IsSocketOpenInternal() || m_bDetectClose)
    {
        result = eERR_UI_DETECT_DISCONNECT;
    }
    else if (iBuffSize == 0)
    {
        // recv() of no bytes cannot tell data from a closed peer.
        sBuffString[0] = '\0';
    }
    else
    {
        // Waits up to iReadWaitMs; with no data the call returns eERR_OK, an empty string and a
        // count of 0.
        const int revents = PollFor(m_fd, POLLIN, m_timing.iReadWaitMs);
        if (revents < 0)
        {
            const int iError = errno;
            ErrorPrintf("Socket error. socket %d, Socket state %d, error %d. Return (0)", m_fd, kStateConnected,
                        iError);
            result = eERR_UI_DETECT_DISCONNECT;
        }
        else
        {
            // Data, a closed peer or an error when the poll says so; data
            // that came after the wait ended otherwise.
            const ssize_t n = ::recv(m_fd, sBuffString, iBuffSize, revents ? 0 : MSG_DONTWAIT);
            result = TakeRead(n, n < 0 ? errno : 0, sBuffString, iNumRxBytes);
        }
    }
    // Every disconnect, however it was found, leaves the descriptor closed before the call
    // returns.
    if (result == eERR_UI_DETECT_DISCONNECT)
        CloseInternal();
    return result;
}

eSysErrors EnetSocket::TxData(const void* sBuffString, UINT32 iBuffSize)
{
    GenericMutexLock lock(m_Mutex);
    eSysErrors result = eERR_OK;
    // A null buffer with bytes to send gives eERR_POINTER_INVALID and a closed socket a
    // disconnect; zero bytes to an open socket send nothing and return eERR_OK.
    if (!IsSocketOpen() || (iBuffSize && !sBuffString))
    {
        result = IsSocketOpen() ? eERR_POINTER_INVALID : eERR_UI_DETECT_DISCONNECT;
    }
    else
    {
        const char* pBytes = static_cast<const char*>(sBuffString);
        size_t done = 0;
        while (done < iBuffSize && result == eERR_OK)
        {
            // A partial send goes on from where it stopped; MSG_NOSIGNAL turns a closed peer into
            // an error instead of SIGPIPE, and a full send buffer waits up to iSendStallMs for
            // room before the peer is taken as gone.
            const ssize_t n = ::send(m_fd, pBytes + done, iBuffSize - done, MSG_NOSIGNAL);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                     PollFor(m_fd, POLLOUT, m_timing.iSendStallMs) > 0)
                continue;
            else
                result = eERR_UI_DETECT_DISCONNECT;
        }
        if (m_bDetectClose)
            result = eERR_UI_DETECT_DISCONNECT;
    }
    if (result == eERR_UI_DETECT_DISCONNECT)
        CloseInternal();
    return result;
}

eSysErrors EnetSocket::TxData(const std::string& rString)
{
    return TxData(rString.data(), static_cast<UINT32>(rString.size()));
}
