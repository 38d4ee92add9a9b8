// The TCP client under a frame link. A link makes its socket through a
// factory, so tests can hand it an in-memory socket; the real one is a plain
// POSIX socket that waits with poll().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/SysErrors.h"
#include "platform/Types.h"

class FrameLinkSocket
{
public:
    virtual ~FrameLinkSocket() = default;
    // Connects (or reconnects) to the stored address; an open socket counts
    // as success. eERR_UI_OPEN_FAILED on failure.
    virtual eSysErrors Open() = 0;
    virtual bool IsOpen() const = 0;
    virtual eSysErrors Close() = 0;
    // Writes all bytes; eERR_UI_DETECT_DISCONNECT on a socket error or a
    // closed socket.
    virtual eSysErrors Write(const char* pBytes, size_t uiCount) = 0;
    // Waits briefly for data and reads at most uiMax bytes; *piCount is 0
    // when none came. eERR_UI_DETECT_DISCONNECT when the peer closed or on
    // an error.
    virtual eSysErrors Read(char* pBuffer, size_t uiMax, int* piCount) = 0;
    // Discards the bytes already received.
    virtual void Flush() = 0;
};

// The waits of the real socket. A signal that interrupts a wait does not
// end it: the wait goes on for the time left.
struct FrameLinkTiming
{
    int iConnectWaitMs = 1100; // longest wait for a connect
    int iReadWaitMs = 1;       // a read's wait for data
    int iSendWaitMs = 1100;    // longest wait for room to send, each time the peer's buffers are full
};

using FrameLinkSocketFactory =
    std::function<std::unique_ptr<FrameLinkSocket>(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name)>;

// The real TCP client: IPv4 address with the first octet in the high byte.
std::unique_ptr<FrameLinkSocket> MakeTcpFrameLinkSocket(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name,
                                                        FrameLinkTiming timing = {});
