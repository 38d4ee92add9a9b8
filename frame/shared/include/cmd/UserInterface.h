// One console connection: every reply of a text command, and every byte a
// command reads from its console, passes through it. It owns the byte
// driver of the connection.
//
// Two seams connect it to subsystems built elsewhere:
// - SetSocketDriverFactory: how a network connection's socket driver is made
//   (the network layer installs its socket class; tests install in-memory
//   drivers). Without a factory, network types cannot be opened.
// - SetFrameAccessors: where the static interface getters find the frame's
//   interfaces (the frame object core installs them at start-up). Until then
//   every getter answers null.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "cmd/FrameInterfaceDecls.h"
#include "cmd/UIDriver.h"
#include "platform/Types.h"
#include "xml/FrameDataStorage.h"

typedef enum tag_eUserInterfaceType
{
    INTERFACE_UNKNOWN = 0,
    INTERFACE_ETHERNET_TCP_SERVER_1 = 1,
    INTERFACE_ETHERNET_TCP_SERVER_2 = 2,
    INTERFACE_ETHERNET_TCP_CLIENT = 3,
    INTERFACE_ETHERNET_UDP_SERVER = 4,
    INTERFACE_ETHERNET_UDP_CLIENT = 5,
    INTERFACE_SERIAL_DIAGNOSTIC = 6,
} eUserInterfaceType;

// Accessors of the frame's interfaces; any may be null.
struct FrameInterfaceAccessors
{
    FrameSetIF* (*pfnSetIF)() = nullptr;             // the frame object
    FrameSetStatusIF* (*pfnSetStatusIF)() = nullptr; // the frame object
    FrameCmdIF* (*pfnCmdIF)() = nullptr;             // the frame object
    FrameXMLIF* (*pfnXMLIF)() = nullptr;             // the frame settings
    FrameGetIF* (*pfnGetIF)() = nullptr;             // the frame settings
    FrameXMLIF* (*pfnXMLStatusIF)() = nullptr;       // the frame status
    FrameGetStatusIF* (*pfnGetStatusIF)() = nullptr; // the frame status
};

class UserInterface
{
public:
    // Size of the read buffer given to a network connection's socket driver.
    static constexpr int kSocketReadBufferSize = 321000;

    // Makes a socket driver around an accepted socket; *eStatus is the
    // socket's result.
    using SocketDriverFactory = EnetSocketBase* (*)(UINT32 uiSocketHandle, UINT32 uiIPAddr, UINT32 uiAsyncTx,
                                                    int iReadBufferSize, eSysErrors* eStatus);
    // Installs the factory used by SetUIType for the TCP types; returns the
    // previous one.
    static SocketDriverFactory SetSocketDriverFactory(SocketDriverFactory factory);
    static void SetFrameAccessors(const FrameInterfaceAccessors& accessors);

    // *eStatus is the result of SetUIType.
    UserInterface(eUserInterfaceType eType, UINT32 uiParam1, UINT32 uiParam2, UINT32 uiParam3, void* vPointer,
                  eSysErrors* eStatus);
    ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // Releases the present driver and opens the given kind: no driver for
    // INTERFACE_UNKNOWN; for the TCP types a socket driver on handle uiParam1,
    // peer address uiParam2, asynchronous sending when uiParam3 is not 0;
    // eERR_UI_OPEN_FAILED for any other type.
    eSysErrors SetUIType(eUserInterfaceType eType, UINT32 uiParam1, UINT32 uiParam2, UINT32 uiParam3, void* vPointer);
    // Destroys the driver.
    void ClearUITypeMemory();

    // Zero bytes: eERR_OK without sending. No driver: eERR_FAILED.
    eSysErrors TxData(const char* szTxBytes, UINT32 uiNumTxBytes);
    eSysErrors TxData(const std::string& s);
    // No driver: *iNumRxBytes 0 and eERR_FAILED.
    eSysErrors RxData(char* szRxBytes, UINT32 uiBufferSize, INT32* iNumRxBytes);
    // Reads at most uiMaxBytes - 1 bytes and NUL-terminates them; fewer than
    // 2 bytes of room: eERR_BUFFER_OVERFLOW.
    eSysErrors RxString(char* szRxBytes, UINT32 uiMaxBytes, INT32* iNumRxBytes);
    // Sleeps uiTimeDelayMS, tries to read one byte, and repeats until a byte
    // came (eERR_OK) or a read failed (its error). uiLoopTimeout 0 waits
    // without limit; otherwise after uiLoopTimeout + 1 empty tries the result
    // is eERR_TIMEOUT.
    eSysErrors WaitForChar(char* cRxChar, UINT32 uiTimeDelayMS, UINT32 uiLoopTimeout);

    // Only for the network types (else eERR_NOT_APPLICABLE); eERR_FAILED
    // without a socket driver.
    eSysErrors GetIPAddrAndPort(UINT32* uiIPAddr, UINT32* uiPortNum);
    eSysErrors GetSocketHandle(UINT32* uiSocketHandle);
    // eERR_OK for the serial type, else eERR_NOT_APPLICABLE; no other effect.
    eSysErrors SetTranslationMode(bool bMode);
    eSysErrors SetSoftwareFlowControlMode(bool bMode);

    void UpdateDebugMode(bool bMode) { m_bDebugMode = bMode; }
    bool GetDebugMode() const { return m_bDebugMode; }
    // iSize counts the terminating NUL: above 31 eERR_BUFFER_OVERFLOW; 0
    // stores nothing and sets the size to 0; otherwise stores the text cut to
    // iSize - 1 characters and whether it begins outside A-Z.
    eSysErrors SetLastCommand(const char* szCmd, UINT8 iSize);
    void SetLastCommandNumeric(bool bNumeric) { bLastCommandNumeric = bNumeric; }
    bool GetLastCommandNumeric() const { return bLastCommandNumeric; }
    const char* GetLastCommand() const { return szLastCommand; }
    INT8 GetLastCommandSize() const { return iLastCommandSize; }
    eUserInterfaceType GetUIType() const { return eUIType; }
    // The byte driver, or null.
    UIDriverBase* GetUIDriver() const { return pUIDriver; }
    // True for the network types, whose clients may sit idle at the far end.
    bool IsNetworkConnection() const;
    // Whether commands whose row is not public run here: always on a local
    // console; on a network connection only when its server allows them
    // (off until set).
    void SetNonPublicCommandsAllowed(bool bAllowed) { m_bNonPublicAllowed = bAllowed; }
    bool NonPublicCommandsAllowed() const { return !IsNetworkConnection() || m_bNonPublicAllowed; }

    // The frame's interfaces, handed to every command and received document;
    // each null while its object does not exist.
    static FrameSetIF* GetSetIF();
    static FrameSetStatusIF* GetSetStatusIF();
    static FrameCmdIF* GetCmdIF();
    static FrameXMLIF* GetXMLIF();
    static FrameGetIF* GetGetIF();
    static FrameXMLIF* GetXMLStatusIF();
    static FrameGetStatusIF* GetGetStatusIF();

    // Called by the frame root's handler around a received document; they do
    // nothing.
    void StartProcessXMLSettings(eXMLDataType eType);
    void EndProcessXMLSettings(eXMLDataType eType);
    void EndProcessXMLQuery();

private:
    eUserInterfaceType eUIType = INTERFACE_UNKNOWN;
    bool m_bDebugMode = false;
    bool m_bNonPublicAllowed = false;
    char szLastCommand[32] = {};
    bool bLastCommandNumeric = false;
    INT8 iLastCommandSize = 0;
    UIDriverBase* pUIDriver = nullptr;
    EnetSocketBase* m_pEnetUIDriver = nullptr;
};

// Switches that make the frame root's handler print every received and
// every answered document. Both are false.
bool PrintRXXML();
bool PrintTXXML();
