// The frame's own network interface, as the controller mirrors it: the
// static address, mask and gateway the frame is told to use and whether it
// takes its address by DHCP instead (settings), and the MAC address and the
// address, mask and gateway it reports in use (status). Addresses are held
// and exchanged as texts; nothing here connects anywhere, the values are only
// mirrored. The section is "Enet", instance 0, inside the system card's.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The settings, set from the start to the frame's factory values. Any text
// is taken by the setters and from XML; a DHCP mode outside 0..1 in XML is
// Mode_Off (with the store's range message). The setters trace their new
// value at level 1 (the DHCP mode: the one held before).
#define ENET_SETTINGS_FIELDS(X)                                                                                   \
    X(OwnSetter, eStaticIPAddressTag, std::string, m_IPAddress, SetIPAddress, GetIPAddress,                       \
      EnetSettings::kDefaultIPAddress, Unchecked)                                                                 \
    X(OwnSetter, eStaticNetMaskTag, std::string, m_NetMask, SetNetMask, GetNetMask, EnetSettings::kDefaultNetMask, \
      Unchecked)                                                                                                  \
    X(OwnSetter, eStaticGatewayTag, std::string, m_Gateway, SetGateway, GetGateway, EnetSettings::kDefaultGateway, \
      Unchecked)                                                                                                  \
    X(OwnSetter, eModeTag, Mode, m_DHCPMode, SetDHCPMode, GetDHCPMode, Mode_Off, Range(0, 1, 0))

// What the frame reports; a new status has nothing set.
#define ENET_STATUS_FIELDS(X)                                                                                     \
    X(Plain, eMACAddressTag, std::string, m_MACAddress, SetMACAddress, GetMACAddress, NoDefault, Unchecked)       \
    X(Plain, eIPAddressTag, std::string, m_IPAddress, SetIPAddress, GetIPAddress, NoDefault, Unchecked)           \
    X(Plain, eNetMaskTag, std::string, m_NetMask, SetNetMask, GetNetMask, NoDefault, Unchecked)                   \
    X(Plain, eGatewayTag, std::string, m_Gateway, SetGateway, GetGateway, NoDefault, Unchecked)

class EnetSetIF
{
public:
    virtual ~EnetSetIF() = default;
    ENET_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class EnetGetIF
{
public:
    virtual ~EnetGetIF() = default;
    ENET_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class EnetSetStatusIF
{
public:
    virtual ~EnetSetStatusIF() = default;
    ENET_STATUS_FIELDS(ENTITY_SET_IF)
};

class EnetGetStatusIF
{
public:
    virtual ~EnetGetStatusIF() = default;
    ENET_STATUS_FIELDS(ENTITY_GET_IF)
};

class EnetCmdIF
{
public:
    virtual ~EnetCmdIF() = default;
    virtual eSysErrors Reset() = 0;
};

class EnetSettings;
class EnetStatus;
class EnetHandler;
using EnetFamily = entity::Family<XMLIF, EnetSetIF, EnetGetIF, EnetSetStatusIF, EnetGetStatusIF, EnetCmdIF,
                                  EnetSettings, EnetStatus, EnetHandler>;

class EnetSettings : public entity::EntitySettings<EnetSettings, XMLIF, EnetSetIF, EnetGetIF>
{
public:
    static constexpr const char* kDefaultIPAddress = "192.168.0.4";
    static constexpr const char* kDefaultNetMask = "255.255.255.0";
    static constexpr const char* kDefaultGateway = "192.168.0.200";

    // The number given plays no part: the section is always instance 0.
    EnetSettings(UINT8 num, eDataLabel label);
    EnetSettings(const EnetSettings&) = default;
    EnetSettings& operator=(const EnetSettings&) = default;

    // Every set value, for any query type (the system card decides when to
    // ask); a set but empty text leaves no element.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    eDataLabel m_label;

    ENTITY_FIELDS(EnetSettings, ENET_SETTINGS_FIELDS)

private:
    std::string m_DefaultIPAddress;
    std::string m_DefaultNetMask;
    std::string m_DefaultGateway;
};

class EnetStatus : public entity::EntityStatus<EnetStatus, XMLIF, EnetSetStatusIF, EnetGetStatusIF>
{
public:
    EnetStatus(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}
    EnetStatus(const EnetStatus&) = default;
    EnetStatus& operator=(const EnetStatus&) = default;

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num;
    eDataLabel m_label;

    ENTITY_FIELDS(EnetStatus, ENET_STATUS_FIELDS)
};

class EnetHandler : public entity::EntityHandler<EnetHandler, EnetSettings, EnetStatus, EnetCmdIF>
{
public:
    // Every value present is applied; one absent makes the result
    // eERR_NOT_FOUND (for each side an interface was given for).
    static constexpr bool kReportAbsent = true;

    EnetHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    // "Reset" (its text not read) calls Reset; no "Enet" section is the
    // store's not-found code.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, EnetCmdIF* pIF);

    // ENET: "?" answers " -i <ip> -n <mask> -g <gateway> -d <mode>";
    // otherwise -i, -n and -g with dotted addresses (four parts of 0..255: one
    // that is not refuses the whole line with eERR_CMD_PARAM_ERROR and changes
    // nothing), -d with any integer, and --reset, in this order; the reply is
    // the last failure, else 0. A missing pointer: eERR_NO_IMPLEMENTOR;
    // another number: eERR_CMD_NOT_FOUND; neither with a reply.
    eSysErrors ProcessCmd(Command* pCmd, EnetSetIF* pIF, EnetGetIF* pGIF, EnetCmdIF* pCmdIF);
    eSysErrors HandleENET(Command* pCmd, EnetSetIF* pIF, EnetGetIF* pGIF, EnetCmdIF* pCmdIF);

    UINT8 m_num;
    eDataLabel m_label;
};
