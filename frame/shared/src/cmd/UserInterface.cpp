/*
 * Owns the transport driver behind one command interface and forwards sends and receives to it,
 * clamping the counts it reports. SetUIType creates the driver, and the network types obtain it
 * from a process-wide socket factory. That factory must be installed with SetSocketDriverFactory
 * before such an interface is built, or opening fails. pUIDriver owns the driver, while
 * m_pEnetUIDriver is a non-owning view of the same object used for address and socket queries. The
 * accessors to the frame's interface objects are also process-wide, and each call takes a copy of
 * them under a mutex.
 */
#include "cmd/UserInterface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/Log.h"
#include "platform/TimeDelay.h"

namespace
{
// The factory is atomic so that a concurrent exchange and load cannot race.
std::atomic<UserInterface::SocketDriverFactory> g_socketFactory{nullptr};

struct FrameAccess
{
    std::mutex mutex;
    FrameInterfaceAccessors accessors;
};

FrameAccess& Access()
{
    // A function-local static is constructed on first use, and C++11 makes that initialisation
    // thread-safe.
    static FrameAccess access;
    return access;
}

FrameInterfaceAccessors CurrentAccessors()
{
    FrameAccess& a = Access();
    std::lock_guard<std::mutex> lock(a.mutex);
    // A copy is returned so the caller invokes the function pointers without holding the lock.
    return a.accessors;
}

template <class T>
T* Call(T* (*fn)())
{
    return fn ? fn() : nullptr;
}
} // namespace

UserInterface::SocketDriverFactory UserInterface::SetSocketDriverFactory(SocketDriverFactory factory)
{
    // The previous factory is returned so that a caller can put it back.
    return g_socketFactory.exchange(factory);
}

void UserInterface::SetFrameAccessors(const FrameInterfaceAccessors& accessors)
{
    FrameAccess& a = Access();
    std::lock_guard<std::mutex> lock(a.mutex);
    a.accessors = accessors;
}

UserInterface::UserInterface(eUserInterfaceType eType, UINT32 uiParam1, UINT32 uiParam2, UINT32 uiParam3,
                             void* vPointer, eSysErrors* eStatus)
{
    eSysErrors r = SetUIType(eType, uiParam1, uiParam2, uiParam3, vPointer);
    // The object exists even when opening fails; its driver is then null and sends return
    // eERR_FAILED.
    if (eStatus)
        *eStatus = r;
}

UserInterface::~UserInterface()
{
    ClearUITypeMemory();
}

eSysErrors UserInterface::SetUIType(eUserInterfaceType eType, UINT32 uiParam1, UINT32 uiParam2, UINT32 uiParam3,
                                    void* /*vPointer*/)
{
    // Any earlier driver is deleted first, so calling this again replaces the transport.
    ClearUITypeMemory();
    eUIType = eType;
    switch (eType)
    {
    case INTERFACE_UNKNOWN:
        return eERR_OK;
    case INTERFACE_ETHERNET_TCP_SERVER_1:
    case INTERFACE_ETHERNET_TCP_SERVER_2:
    case INTERFACE_ETHERNET_TCP_CLIENT: {
        SocketDriverFactory factory = g_socketFactory.load();
        if (!factory)
        {
            ErrorPrintf("*** UserInterface %d: no socket driver ***\r\n", static_cast<int>(eType));
            return eERR_UI_OPEN_FAILED;
        }
        eSysErrors status = eERR_OK;
        m_pEnetUIDriver = factory(uiParam1, uiParam2, uiParam3, kSocketReadBufferSize, &status);
        pUIDriver = m_pEnetUIDriver;
        // A driver returned with an error status is kept, and that status is passed on.
        return m_pEnetUIDriver ? status : eERR_UI_OPEN_FAILED;
    }
    default:
        ErrorPrintf("*** UserInterface %d not impl yet ***\r\n", static_cast<int>(eType));
        return eERR_UI_OPEN_FAILED;
    }
}

void UserInterface::ClearUITypeMemory()
{
    delete pUIDriver;
    pUIDriver = nullptr;
    m_pEnetUIDriver = nullptr;
}

eSysErrors UserInterface::TxData(const char* szTxBytes, UINT32 uiNumTxBytes)
{
    // A send of zero bytes succeeds even without a driver.
    if (uiNumTxBytes == 0)
        return eERR_OK;
    if (!pUIDriver || !szTxBytes)
        return eERR_FAILED;
    return pUIDriver->TxData(szTxBytes, uiNumTxBytes);
}

eSysErrors UserInterface::TxData(const std::string& s)
{
    if (!pUIDriver)
        return eERR_FAILED;
    return pUIDriver->TxData(s);
}

eSysErrors UserInterface::RxData(char* szRxBytes, UINT32 uiBufferSize, INT32* iNumRxBytes)
{
    INT32 dummy = 0;
    INT32* count = iNumRxBytes ? iNumRxBytes : &dummy;
    *count = 0;
    if (!pUIDriver || !szRxBytes)
        return eERR_FAILED;
    eSysErrors r = pUIDriver->RxData(szRxBytes, uiBufferSize, count);
    // A driver never reports more than it was given room for.
    *count = std::clamp<INT32>(*count, 0, static_cast<INT32>(std::min<UINT32>(uiBufferSize, 0x7FFFFFFF)));
    return r;
}

eSysErrors UserInterface::RxString(char* szRxBytes, UINT32 uiMaxBytes, INT32* iNumRxBytes)
{
    INT32 dummy = 0;
    INT32* count = iNumRxBytes ? iNumRxBytes : &dummy;
    *count = 0;
    // At least one data byte plus the terminating NUL must fit.
    if (uiMaxBytes < 2 || !szRxBytes)
        return eERR_BUFFER_OVERFLOW;
    // One byte is held back so that the NUL at index *count always lies inside the buffer.
    eSysErrors r = RxData(szRxBytes, uiMaxBytes - 1, count);
    szRxBytes[*count] = '\0';
    return r;
}

eSysErrors UserInterface::WaitForChar(char* cRxChar, UINT32 uiTimeDelayMS, UINT32 uiLoopTimeout)
{
    if (!pUIDriver || !cRxChar)
        return eERR_FAILED;
    // The delay is capped at 65535 ms to fit the UINT16 taken by TimeDelay_ms.
    const UINT16 delay = static_cast<UINT16>(std::min<UINT32>(uiTimeDelayMS, 0xFFFF));
    // The loop waits first and reads afterwards. A timeout of 0 waits forever, and otherwise
    // uiLoopTimeout + 1 reads are made, so 3 gives four attempts.
    for (UINT64 tries = 1;; ++tries)
    {
        TimeDelay_ms(delay);
        // Room for the NUL that a socket driver may write after the byte.
        char byte[2] = {};
        INT32 count = 0;
        eSysErrors r = RxData(byte, 1, &count);
        if (r < eERR_OK)
            return r;
        if (count > 0)
        {
            *cRxChar = byte[0];
            return eERR_OK;
        }
        if (uiLoopTimeout != 0 && tries >= static_cast<UINT64>(uiLoopTimeout) + 1)
            return eERR_TIMEOUT;
    }
}

bool UserInterface::IsNetworkConnection() const
{
    // This relies on the enum's order: every type from SERVER_1 through UDP_CLIENT counts as a
    // network connection.
    return eUIType >= INTERFACE_ETHERNET_TCP_SERVER_1 && eUIType <= INTERFACE_ETHERNET_UDP_CLIENT;
}

eSysErrors UserInterface::GetIPAddrAndPort(UINT32* uiIPAddr, UINT32* uiPortNum)
{
    if (!IsNetworkConnection())
        return eERR_NOT_APPLICABLE;
    if (!m_pEnetUIDriver)
        return eERR_FAILED;
    if (uiIPAddr)
        *uiIPAddr = m_pEnetUIDriver->GetIPAddr();
    if (uiPortNum)
        *uiPortNum = m_pEnetUIDriver->GetPort();
    return eERR_OK;
}

eSysErrors UserInterface::GetSocketHandle(UINT32* uiSocketHandle)
{
    if (!IsNetworkConnection())
        return eERR_NOT_APPLICABLE;
    if (!m_pEnetUIDriver)
        return eERR_FAILED;
    if (uiSocketHandle)
        *uiSocketHandle = m_pEnetUIDriver->GetSocketHandle();
    return eERR_OK;
}

eSysErrors UserInterface::SetTranslationMode(bool)
{
    return eUIType == INTERFACE_SERIAL_DIAGNOSTIC ? eERR_OK : eERR_NOT_APPLICABLE;
}

eSysErrors UserInterface::SetSoftwareFlowControlMode(bool)
{
    return eUIType == INTERFACE_SERIAL_DIAGNOSTIC ? eERR_OK : eERR_NOT_APPLICABLE;
}

eSysErrors UserInterface::SetLastCommand(const char* szCmd, UINT8 iSize)
{
    // The size includes the NUL, so a command of at most 30 characters fits.
    if (iSize > 31)
        return eERR_BUFFER_OVERFLOW;
    if (iSize == 0)
    {
        iLastCommandSize = 0;
        return eERR_OK;
    }
    size_t n = 0;
    // At most iSize - 1 characters are copied, stopping at a NUL, and a null szCmd stores an empty
    // string. The stored size is iSize, not the copied length.
    while (szCmd && n < static_cast<size_t>(iSize - 1) && szCmd[n] != '\0')
        ++n;
    if (n > 0)
        std::memcpy(szLastCommand, szCmd, n);
    szLastCommand[n] = '\0';
    // The command is numeric unless it begins with an uppercase ASCII letter, so an empty command
    // counts as numeric.
    bLastCommandNumeric = !(szLastCommand[0] >= 'A' && szLastCommand[0] <= 'Z');
    iLastCommandSize = static_cast<INT8>(iSize);
    return eERR_OK;
}

FrameSetIF* UserInterface::GetSetIF()
{
    return Call(CurrentAccessors().pfnSetIF);
}

FrameSetStatusIF* UserInterface::GetSetStatusIF()
{
    return Call(CurrentAccessors().pfnSetStatusIF);
}

FrameCmdIF* UserInterface::GetCmdIF()
{
    return Call(CurrentAccessors().pfnCmdIF);
}

FrameXMLIF* UserInterface::GetXMLIF()
{
    return Call(CurrentAccessors().pfnXMLIF);
}

FrameGetIF* UserInterface::GetGetIF()
{
    return Call(CurrentAccessors().pfnGetIF);
}

FrameXMLIF* UserInterface::GetXMLStatusIF()
{
    return Call(CurrentAccessors().pfnXMLStatusIF);
}

FrameGetStatusIF* UserInterface::GetGetStatusIF()
{
    return Call(CurrentAccessors().pfnGetStatusIF);
}

void UserInterface::StartProcessXMLSettings(eXMLDataType) {}

void UserInterface::EndProcessXMLSettings(eXMLDataType) {}

void UserInterface::EndProcessXMLQuery() {}

// Always returns false.
bool PrintRXXML()
{
    return false;
}

bool PrintTXXML()
{
    return false;
}
