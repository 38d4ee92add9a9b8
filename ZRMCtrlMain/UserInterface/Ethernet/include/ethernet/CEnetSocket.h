// The controller's one TCP byte pipe: every byte of the frame link and of
// each text-command console client passes through an EnetSocket. It is a
// POSIX socket polled by the threads that use it (no event loop); every
// operation runs under the socket's own recursive lock, "EnetSocket mutex",
// so several threads may share one socket (frameobj/LockOrder.h: taken
// after the frame link's socket mutex, and nothing is taken under it but
// the log).
//
// A socket is connected or closed. Any failure of a receive or a send
// closes it at once and is reported as eERR_UI_DETECT_DISCONNECT (-5998),
// and so is every later call, until Open connects again to the stored
// address and port (client sockets only; an accepted socket stores port 0).
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "cmd/UIDriver.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "platform/Types.h"

// The waits of a socket. A signal that interrupts a wait does not end it.
struct EnetSocketTiming
{
    int iConnectWaitMs = 1100; // longest wait for a connect
    int iReadWaitMs = 1;       // a receive's wait for data; the frame link counts each empty one as 1 ms
    int iSendStallMs = 1100;   // a send gives up when the peer takes no byte for this long
};

class EnetSocket : public EnetSocketBase
{
public:
    // A client socket: connects at once; *eStatus is eERR_OK or
    // eERR_UI_OPEN_FAILED (-6000). The object stays usable either way: Open
    // tries again. iReadbufferSize bounds the receive buffer, so that a peer
    // that sends faster than it is polled cannot grow it: the frame link's
    // parser size for a frame (whole state documents), the console's read
    // size for a console client.
    EnetSocket(unsigned uiIPAddr, unsigned iPort, bool bAsyncTx, int iReadbufferSize, tag_eSysErrors* eStatus,
               EnetSocketTiming timing = {});
    // The socket of a connection a server accepted: takes over the
    // descriptor. *eStatus is eERR_OK, or eERR_FAILED when the descriptor is
    // not a connected stream socket (the descriptor is then left alone).
    EnetSocket(unsigned uiSocketHandle, unsigned uiIPAddr, unsigned uiAsyncTx, int iReadbufferSize,
               tag_eSysErrors* eStatus);
    ~EnetSocket() override;
    EnetSocket(const EnetSocket&) = delete;
    EnetSocket& operator=(const EnetSocket&) = delete;

    // Reads what has arrived, waiting about 1 ms when nothing has: at most
    // iBuffSize bytes, then a NUL at index *iNumRxBytes (the buffer holds
    // iBuffSize + 1 bytes). 0 with a count of 0 when nothing came; -5998
    // when the socket is closed, the peer closed it or it failed.
    eSysErrors RxData(char* sBuffString, UINT32 iBuffSize, INT32* iNumRxBytes) override;
    // The same; the time-out does not change the wait.
    eSysErrors RxData(char* sBuffString, UINT32 iBuffSize, INT32* iNumRxBytes, unsigned uiTimeoutMs);
    // Hands every byte to the system before it returns, waiting for room
    // while the peer takes bytes. 0, or -5998.
    eSysErrors TxData(const void* sBuffString, UINT32 iBuffSize) override;
    // The string's characters, without a NUL.
    eSysErrors TxData(const std::string& rString) override;
    // The descriptor; all ones when there is none.
    UINT32 GetSocketHandle() override;
    // The peer's IPv4 address (first octet in the high byte) and, for a
    // client socket, its port; 0 for an accepted socket.
    UINT32 GetIPAddr() override { return uiIPAddress; }
    UINT32 GetPort() override { return uiPortNum; }

    // Connects again unless connected (then 0 without touching the
    // connection); eERR_OK or -6000.
    virtual eSysErrors Open();
    // Always 0.
    virtual eSysErrors Close();
    // Every byte sent has been handed to the system already: nothing is
    // left to push, and the received bytes stay.
    virtual void Flush();
    virtual bool IsSocketOpen();
    // The name in the socket's log lines (the frame link names each socket
    // after its link).
    void SetName(const char* name);

    // The notices of a closed connection and of data on a socket without
    // asynchronous sending: each logs, marks the socket closed and closes
    // it. The receive calls detectDisconnected when the peer closes; no
    // event loop delivers a ready-read notice, so nothing calls RxEnetData.
    void RxEnetData();
    void detectDisconnected();

    // For UserInterface::SetSocketDriverFactory: the accepted-socket
    // constructor on the heap.
    static EnetSocketBase* MakeAccepted(UINT32 uiSocketHandle, UINT32 uiIPAddr, UINT32 uiAsyncTx,
                                        int iReadBufferSize, eSysErrors* eStatus);

protected:
    // A socket that connects nowhere until Open: the base of the in-memory
    // transports of tests.
    struct Unconnected
    {
    };
    EnetSocket(Unconnected, unsigned uiIPAddr, unsigned iPort);

private:
    eSysErrors CreateTCPSocket(unsigned uiIPAddr, unsigned iPort);
    eSysErrors CloseInternal();
    bool IsSocketOpenInternal() const { return m_fd >= 0; }
    void LogEvent(LogLevelType level, const char* pDescription);
    void Disconnected(const char* pDescription);
    // The socket's options once connected or attached.
    void SetConnectedOptions(bool bNoDelay);
    // The result of one recv into the caller's buffer.
    eSysErrors TakeRead(long n, int iError, char* sBuffString, INT32* iNumRxBytes);

    UINT32 uiIPAddress = 0;
    UINT32 uiPortNum = 0;
    int m_fd = -1;
    // Guards every member but the address, the port and the name; see
    // frameobj/LockOrder.h.
    GenericMUTEX m_Mutex{"EnetSocket mutex"};
    bool m_bASyncTx = true;
    bool m_bDetectClose = true;
    std::string m_name;
    int m_iReadBufferSize = 0;
    EnetSocketTiming m_timing;
};
