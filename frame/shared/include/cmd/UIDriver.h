// The byte drivers under a console connection and the servers that own
// connections. The network layer implements them; tests use in-memory ones.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "platform/Types.h"

class UserInterface;

// The byte driver of one connection.
class UIDriverBase
{
public:
    virtual ~UIDriverBase() = default;
    // Reads what has arrived, at most size bytes; *count is the number read
    // (0 when nothing waits). A driver may write a NUL after the bytes read,
    // so callers give it one byte less than their buffer holds.
    virtual eSysErrors RxData(char* buffer, UINT32 size, INT32* count) = 0;
    // Sends the bytes as given.
    virtual eSysErrors TxData(const void* data, UINT32 size) = 0;
    virtual eSysErrors TxData(const std::string& data) = 0;
};

// A driver over a connected socket.
class EnetSocketBase : public UIDriverBase
{
public:
    virtual UINT32 GetSocketHandle() = 0;
    virtual UINT32 GetIPAddr() = 0;
    virtual UINT32 GetPort() = 0;
};

// A server of console connections.
class UserInterfaceBase
{
public:
    virtual ~UserInterfaceBase() = default;
    virtual eSysErrors TxData(UserInterface* pUI, char* data, INT32 size) = 0;
    virtual eSysErrors BroadcastData(char* data, INT32 size) = 0;
    virtual eSysErrors ProcessUI() = 0;
    virtual eSysErrors Close(UserInterface* pUI) = 0;
    virtual eSysErrors RxData(bool* bDataReceived) = 0;
};
