// The system card (slot 14): the frame-wide services that belong to no video
// card, held together as one node "SystemCard", instance 0, inside the
// frame's element: the frame's network settings (Enet), tally, the video
// reference (VidRef) and GPIO as children, and in the status the card's own
// state bytes (the card base's seven values, repeated rather than embedded,
// then power state, fan alert, and whether the fan tray, the compact-flash
// card and the DDR memory are present) and the frame's two power supplies.
//
// The settings node has no values of its own; it writes its children only
// when asked recursively. The status writes its children and the two power
// supplies only when asked recursively, so the handler's query path (which
// writes the node without recursion and has no power-supply handler) never
// answers power supplies: they appear in a whole frame's status only.
#pragma once

#include <array>

#include "card/Card.h"
#include "card/Enet.h"
#include "card/GPIO.h"
#include "card/PowerSupply.h"
#include "card/Tally.h"
#include "card/VidRef.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The card's own status: the card base's seven values, then five bytes. Each
// is read from XML as an unsigned byte without range check (the low 8 bits of
// the number). The setters of the two states and of the five bytes here
// trace "SystemCardStatus::<setter>(<value>)"; the other five are silent.
#define SYSCARD_STATUS_FIELDS(X)                                                                                  \
    CARD_STATUS_FIELDS(X)                                                                                         \
    X(Plain, ePowerState, UINT8, m_PowerState, SetPowerState, GetPowerState, 0, Unchecked)                        \
    X(Plain, eFanAlert, UINT8, m_FanAlert, SetFanAlert, GetFanAlert, 0, Unchecked)                                \
    X(Plain, eFanTrayPresent, UINT8, m_FanTrayPresent, SetFanTrayPresent, GetFanTrayPresent, 0, Unchecked)        \
    X(Plain, eCompactFlashPresent, UINT8, m_CompactFlashPresent, SetCompactFlashPresent, GetCompactFlashPresent,  \
      0, Unchecked)                                                                                               \
    X(Plain, eDDRMemoryPresent, UINT8, m_DDRMemoryPresent, SetDDRMemoryPresent, GetDDRMemoryPresent, 0, Unchecked)

// The four children, in the order of every walk.
#define SYSCARD_CHILDREN(C)                                                                                       \
    C(One, EnetFamily, m_Enet, 0, eEnetTag, GetEnetXMLIF, GetEnetSetIF, GetEnetGetIF, GetEnetSetStatusIF,         \
      GetEnetGetStatusIF, GetEnetCmdIF, "ENET")                                                                   \
    C(One, TallyFamily, m_Tally, 0, eTallyTag, GetTallyXMLIF, GetTallySetIF, GetTallyGetIF, GetTallySetStatusIF,  \
      GetTallyGetStatusIF, GetTallyCmdIF, "TALLY")                                                                \
    C(One, VidRefFamily, m_VidRef, 0, eVidRefTag, GetVidRefXMLIF, GetVidRefSetIF, GetVidRefGetIF,                 \
      GetVidRefSetStatusIF, GetVidRefGetStatusIF, GetVidRefCmdIF, "VIDREF")                                       \
    C(One, GPIOFamily, m_GPIO, 0, eGPIOTag, GetGPIOXMLIF, GetGPIOSetIF, GetGPIOGetIF, GetGPIOSetStatusIF,         \
      GetGPIOGetStatusIF, GetGPIOCmdIF, "GPIO")

class SystemCardXMLIF : public XMLIF
{
public:
    SYSCARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class SystemCardSetIF
{
public:
    virtual ~SystemCardSetIF() = default;
    SYSCARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class SystemCardGetIF
{
public:
    virtual ~SystemCardGetIF() = default;
    SYSCARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class SystemCardSetStatusIF
{
public:
    virtual ~SystemCardSetStatusIF() = default;
    SYSCARD_STATUS_FIELDS(ENTITY_SET_IF)
    SYSCARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
    // Power supply 0 or 1; any other index gives power supply 0.
    virtual PowerSupplySetStatusIF* GetPowerSupplySetStatusIF(UINT8 index) = 0;
};

class SystemCardGetStatusIF
{
public:
    virtual ~SystemCardGetStatusIF() = default;
    SYSCARD_STATUS_FIELDS(ENTITY_GET_IF)
    SYSCARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
    // Power supply 0 or 1; any other index gives power supply 0.
    virtual PowerSupplyGetStatusIF* GetPowerSupplyGetStatusIF(UINT8 index) = 0;
};

class SystemCardCmdIF
{
public:
    virtual ~SystemCardCmdIF() = default;
    // Asks the frame to clear its debug log.
    virtual eSysErrors ClearDebugLog() = 0;
    SYSCARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class SystemCardSettings
    : public entity::EntitySettings<SystemCardSettings, SystemCardXMLIF, SystemCardSetIF, SystemCardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eSystemCard;

    // The children only, for settings and all queries with bRecurse; the
    // last child failure.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_SETTINGS_CHILDREN(SystemCardSettings, SYSCARD_CHILDREN)
};

class SystemCardStatus
    : public entity::EntityStatus<SystemCardStatus, SystemCardXMLIF, SystemCardSetStatusIF, SystemCardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eSystemCard;
    static constexpr std::size_t kPowerSupplies = 2;

    // The children, the twelve values at their defaults (set), and the power
    // supplies numbered 0 and 1.
    SystemCardStatus();
    SystemCardStatus(const SystemCardStatus&) = default;
    SystemCardStatus& operator=(const SystemCardStatus&) = default;

    // For status and all queries: the set values, then with bRecurse the
    // children and the two power supplies; the last child failure.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    PowerSupplySetStatusIF* GetPowerSupplySetStatusIF(UINT8 index) override;
    PowerSupplyGetStatusIF* GetPowerSupplyGetStatusIF(UINT8 index) override;

    // The set marks of the values, the children and the power supplies.
    void UnSetAll();
    bool AnythingSet() const;
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    ENTITY_FIELDS(SystemCardStatus, SYSCARD_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(SystemCardStatus, SYSCARD_CHILDREN)
    std::array<PowerSupplyStatus, kPowerSupplies> m_PowerSupplyStatus;
};

class SystemCardHandler
    : public entity::EntityHandler<SystemCardHandler, SystemCardSettings, SystemCardStatus, SystemCardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eSystemCard;
    static constexpr const char* kName = "SystemCardHandler";

    // The card's own values present (their setters' results not looked at),
    // then each child handler with both of its interfaces, Enet, Tally,
    // VidRef, GPIO; the last child failure.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, SystemCardSetIF* pIF, SystemCardSetStatusIF* pStatusIF);

    // An empty "Clear" element asks the frame to clear its log
    // (ClearDebugLog), then the children's commands.
    static auto Actions() { return std::tuple{entity::Action(eClearTag, &SystemCardCmdIF::ClearDebugLog)}; }

    // GPIO, TALLY, ENET and VIDREF go to the child handlers (which reply
    // themselves), SYSCARD to HandleSYSCARD; SYNCGEN and any other number are
    // answered eERR_CMD_NOT_FOUND. Any missing pointer (the two XML
    // interfaces included): eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, SystemCardCmdIF* pCmdIF, SystemCardSetIF* pIF, SystemCardGetIF* pGIF,
                          SystemCardXMLIF* pXMLIF, SystemCardSetStatusIF* pSIF, SystemCardGetStatusIF* pGSIF,
                          SystemCardXMLIF* pSXMLIF);
    // The query options answer the system card's XML (0); else --clearlog
    // answers ClearDebugLog's result; else eERR_CMD_PARAM_ERROR.
    eSysErrors HandleSYSCARD(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF, SystemCardCmdIF* pCmdIF);

    ENTITY_HANDLER_CHILDREN(SystemCardHandler, SYSCARD_CHILDREN)
};
