// The network page: "Enet" sets up the controller's two interfaces (stored
// in the system variables, applied through the network-interface manager)
// and the frame's own static address (edited in the mirror's system card,
// sent and applied by the frame, and the controller moves its connection
// there); "FrameConnection" points the controller at a frame by address and
// "Discover" asks the main loop to find one. The main loop does the
// reconnection and the discovery; these writes only set its requests. No
// write saves the system variables: the next save of everything does.
#include <QRegularExpression>
#include <QStringList>

#include <string>

#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "base/IPAddr.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/WorkerThreads.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
// The frame's factory address.
constexpr const char* kFrameFactoryAddress = "192.168.0.4";
constexpr const char* kFrameFactoryNetmask = "255.255.255.0";
// The most the menu's address word holds.
constexpr int kAddressTextLength = 31;

// Four dotted parts of 0 to 255; a mask also has its ones contiguous from
// the top.
bool ReadAddress(const std::string& text, bool bMask, UINT32* puiAddr)
{
    UINT32 uiAddr = 0;
    if (!ParseDottedQuad(text.c_str(), &uiAddr))
        return false;
    const UINT32 uiHost = ~uiAddr;
    if (bMask && (uiHost & (uiHost + 1)) != 0)
        return false;
    *puiAddr = uiAddr;
    return true;
}

// The interface number that leads the value ("%d": 0 when there is none).
int InterfaceOf(const QString& value)
{
    int iNIC = 0;
    ScanDecimal(value, &iNIC);
    return iNIC;
}

bool IsControllerNIC(int iNIC) { return iNIC == NIC0 || iNIC == NIC1; }

// "n text": the interface and one word of at most 31 characters.
bool ReadInterfaceAndWord(const QString& value, int* piNIC, std::string* pWord)
{
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !ScanDecimal(parts[0], piNIC))
        return false;
    *pWord = parts[1].left(kAddressTextLength).toStdString();
    return true;
}

// The controller connects to the frame at its new address.
void MoveFrameConnection(SystemVars& vars, UINT32 uiAddr)
{
    vars.SetFrameIPAddr(uiAddr);
    SetNewFrameIP(uiAddr);
}

void SetDHCPMode(SystemVars& vars, const QString& value)
{
    int numbers[2] = {0, 0};
    if (!ScanNumbers(value, ' ', 2, numbers))
        ScanNumbers(value, ' ', 1, numbers);
    if (!IsControllerNIC(numbers[0]))
        return;
    const auto eNIC = static_cast<eNICNum>(numbers[0]);
    const auto eMode = static_cast<tag_eDHCPMode>(numbers[1]);
    if (vars.GetNICDHCPMode(eNIC) == eMode || vars.SetNICDHCPMode(eNIC, eMode) < 0)
        return;
    SetupNIC(eNIC, true);
}

// "IP_Static" and "Netmask": a controller interface's stored value (taken
// at its next "Apply"), or the frame's text in the mirror.
void SetAddressField(SystemVars& vars, const QString& value, bool bMask)
{
    int iNIC = 0;
    std::string text;
    if (!ReadInterfaceAndWord(value, &iNIC, &text) || iNIC < 0)
        return;
    if (!IsControllerNIC(iNIC))
    {
        Frame* pFrame = GetFrame();
        if (!pFrame)
            return;
        auto model = pFrame->ModelGuard();
        FrameSettings* pSettings = pFrame->GetFrameSettings();
        if (!pSettings)
            return;
        EnetSettings& enet = pSettings->m_SystemCardSettings.m_EnetSettings;
        bMask ? enet.SetNetMask(text.c_str()) : enet.SetIPAddress(text.c_str());
        return;
    }
    UINT32 uiAddr = 0;
    if (!ReadAddress(text, bMask, &uiAddr))
    {
        ErrorPrintf("Frame::SetValue Enet: %s is not %s: refused (%d)", text.c_str(),
                    bMask ? "a netmask" : "an address", eERR_OUT_OF_RANGE);
        return;
    }
    const auto eNIC = static_cast<eNICNum>(iNIC);
    if (bMask)
    {
        if (vars.GetNICNetmask(eNIC) != uiAddr)
            vars.SetNICNetmask(eNIC, uiAddr);
    }
    else if (vars.GetNICStaticIPAddr(eNIC) != uiAddr)
        vars.SetNICStaticIPAddr(eNIC, uiAddr);
}

void ResetFrameAddress(SystemVars& vars, FrameComm& link)
{
    link.SetFrameStaticIPAndNetMask(kFrameFactoryAddress, kFrameFactoryNetmask);
    link.ApplyFrameStaticIPAndNetMask();
    UINT32 uiAddr = 0;
    ReadAddress(kFrameFactoryAddress, false, &uiAddr);
    MoveFrameConnection(vars, uiAddr);
}

// The frame takes the address and netmask edited in the mirror, and the
// controller follows it there; an address or netmask that is not one
// leaves everything as it is.
void ApplyFrameAddress(SystemVars& vars, FrameComm& link)
{
    std::string address;
    std::string netmask;
    {
        Frame* pFrame = GetFrame();
        if (!pFrame)
            return;
        auto model = pFrame->ModelGuard();
        FrameSettings* pSettings = pFrame->GetFrameSettings();
        if (!pSettings)
            return;
        address = pSettings->m_SystemCardSettings.m_EnetSettings.GetIPAddress();
        netmask = pSettings->m_SystemCardSettings.m_EnetSettings.GetNetMask();
    }
    UINT32 uiAddr = 0;
    UINT32 uiMask = 0;
    if (!ReadAddress(address, false, &uiAddr) || !ReadAddress(netmask, true, &uiMask))
    {
        ErrorPrintf("Frame::SetValue Enet Apply: frame address \"%s\" netmask \"%s\" refused (%d)", address.c_str(),
                    netmask.c_str(), eERR_OUT_OF_RANGE);
        return;
    }
    link.SetFrameStaticIPAndNetMask(address.c_str(), netmask.c_str());
    link.ApplyFrameStaticIPAndNetMask();
    MoveFrameConnection(vars, uiAddr);
}
} // namespace

void SetEnetProperty(PropertyWrite& write)
{
    SystemVars* pVars = GetSystemVars();
    if (!pVars)
        return;
    const std::string field = write.Device();
    const QString value = write.value.toString();
    if (field == "DHCP_Mode")
        return SetDHCPMode(*pVars, value);
    if (field == "IP_Static" || field == "Netmask")
        return SetAddressField(*pVars, value, field == "Netmask");
    if (field != "Reset" && field != "Apply")
        return;
    const int iNIC = InterfaceOf(value);
    if (iNIC < 0)
        return;
    const bool bReset = field == "Reset";
    if (IsControllerNIC(iNIC))
    {
        const auto eNIC = static_cast<eNICNum>(iNIC);
        if (bReset)
            pVars->ResetNICSetting(eNIC);
        SetupNIC(eNIC, true);
        return;
    }
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    bReset ? ResetFrameAddress(*pVars, *pMain) : ApplyFrameAddress(*pVars, *pMain);
}

void SetFrameConnectionProperty(PropertyWrite& write)
{
    UINT32 uiAddr = 0;
    if (!ReadAddress(write.value.toString().toStdString(), false, &uiAddr))
        return;
    if (SystemVars* pVars = GetSystemVars())
        MoveFrameConnection(*pVars, uiAddr);
    else
        SetNewFrameIP(uiAddr);
}

void SetDiscoverProperty(PropertyWrite& write)
{
    if (write.device == QLatin1String("Auto"))
        SetAutoDiscoverMode(true);
}
