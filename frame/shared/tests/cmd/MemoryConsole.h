// An in-memory console for tests: a UserInterface of a network type whose
// socket driver keeps every sent byte and reads from a queue the test fills.
// Any test may include it as "cmd/MemoryConsole.h".
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "cmd/UserInterface.h"

class MemoryDriver : public EnetSocketBase
{
public:
    MemoryDriver(UINT32 handle, UINT32 ip, UINT32 asyncTx, int readBufferSize)
        : handle(handle), ip(ip), asyncTx(asyncTx), readBufferSize(readBufferSize)
    {
    }

    eSysErrors RxData(char* buffer, UINT32 size, INT32* count) override
    {
        *count = 0;
        if (rxResult != eERR_OK)
            return rxResult;
        while (static_cast<UINT32>(*count) < size && !input.empty())
        {
            buffer[(*count)++] = input.front();
            input.pop_front();
        }
        buffer[*count] = '\0'; // as a socket driver does: callers leave room for it
        return eERR_OK;
    }
    eSysErrors TxData(const void* data, UINT32 size) override
    {
        if (txResult != eERR_OK)
            return txResult;
        sent.append(static_cast<const char*>(data), size);
        return eERR_OK;
    }
    eSysErrors TxData(const std::string& data) override { return TxData(data.data(), data.size()); }
    UINT32 GetSocketHandle() override { return handle; }
    UINT32 GetIPAddr() override { return ip; }
    UINT32 GetPort() override { return port; }

    // Installed with UserInterface::SetSocketDriverFactory.
    static EnetSocketBase* Make(UINT32 handle, UINT32 ip, UINT32 asyncTx, int readBufferSize, eSysErrors* status)
    {
        *status = eERR_OK;
        return new MemoryDriver(handle, ip, asyncTx, readBufferSize);
    }

    UINT32 handle;
    UINT32 ip;
    UINT32 asyncTx;
    int readBufferSize;
    UINT32 port = 5110;
    std::string sent;
    std::deque<char> input;
    eSysErrors rxResult = eERR_OK;
    eSysErrors txResult = eERR_OK;
};

// A connected console over a MemoryDriver.
struct MemoryConsole
{
    explicit MemoryConsole(eUserInterfaceType type = INTERFACE_ETHERNET_TCP_SERVER_1, UINT32 handle = 7,
                           UINT32 ip = 0x7F000001, UINT32 asyncTx = 0)
    {
        UserInterface::SetSocketDriverFactory(&MemoryDriver::Make);
        eSysErrors status = eERR_FAILED;
        ui = std::make_unique<UserInterface>(type, handle, ip, asyncTx, nullptr, &status);
        driver = dynamic_cast<MemoryDriver*>(ui->GetUIDriver());
    }

    // What was sent since the last call.
    std::string Take()
    {
        std::string out;
        if (driver)
            out.swap(driver->sent);
        return out;
    }
    void Type(const std::string& keys)
    {
        driver->input.insert(driver->input.end(), keys.begin(), keys.end());
    }

    std::unique_ptr<UserInterface> ui;
    MemoryDriver* driver = nullptr;
};
