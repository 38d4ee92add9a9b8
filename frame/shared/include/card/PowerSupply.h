// One of the frame's two power supplies, as the system card's status reports
// it: DC and AC state, whether it is present, a fan failure and an
// over-temperature alarm, each a byte as the frame sends it. Status only:
// there is no settings record, no handler and no command, and no document
// is ever read into it; its values change only through its setters. It is
// written as the element "PowerSupply" with its instance number inside the
// system card's, for every query type. The AC state's element is spelt
// "ACStae".
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

// Every value, once; each setter traces its own name (without the value)
// and never fails.
#define POWER_SUPPLY_STATUS_FIELDS(X)                                                                            \
    X(OwnSetter, eDCStateTag, UINT8, m_DCState, SetDCState, GetDCState, 0, Unchecked)                           \
    X(OwnSetter, eACStateTag, UINT8, m_ACState, SetACState, GetACState, 0, Unchecked)                           \
    X(OwnSetter, ePresentTag, UINT8, m_Present, SetPresent, GetPresent, 0, Unchecked)                           \
    X(OwnSetter, eFanFailTag, UINT8, m_FanFail, SetFanFail, GetFanFail, 0, Unchecked)                           \
    X(OwnSetter, eOverTempTag, UINT8, m_OverTemp, SetOverTemp, GetOverTemp, 0, Unchecked)

class PowerSupplySetStatusIF
{
public:
    virtual ~PowerSupplySetStatusIF() = default;
    POWER_SUPPLY_STATUS_FIELDS(ENTITY_SET_IF)
};

class PowerSupplyGetStatusIF
{
public:
    virtual ~PowerSupplyGetStatusIF() = default;
    POWER_SUPPLY_STATUS_FIELDS(ENTITY_GET_IF)
};

class PowerSupplyStatus
    : public entity::EntityStatus<PowerSupplyStatus, XMLIF, PowerSupplySetStatusIF, PowerSupplyGetStatusIF>
{
public:
    // Instance 0 under "PowerSupply"; the system card numbers its two with Init.
    PowerSupplyStatus() { Init(0, ePowerSupply); }
    PowerSupplyStatus(const PowerSupplyStatus&) = default;
    PowerSupplyStatus& operator=(const PowerSupplyStatus&) = default;

    // The number and label, and all five values 0, set.
    void Init(UINT8 num, eDataLabel label);

    // The set values for any query type; the recursion flag plays no part.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    eDataLabel m_label = ePowerSupply;

    ENTITY_FIELDS(PowerSupplyStatus, POWER_SUPPLY_STATUS_FIELDS)
};
