/*
 * Holds the status of one power supply: DC and AC state, presence, fan failure and
 * over-temperature. Each value is stored with its set flag through StoreField. Init gives the
 * record the label and number it writes its XML section under, so Init must run before ToXML.
 */
#include "card/PowerSupply.h"

void PowerSupplyStatus::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    // Defaults are applied after the label and number are stored, each time Init is called.
    ApplyDefaults();
}

eSysErrors PowerSupplyStatus::SetDCState(UINT8 value)
{
    DebugPrint("PowerSupplyStatus::SetDCState\n");
    return StoreField(m_DCState, m_DCStateIsSet, value);
}

eSysErrors PowerSupplyStatus::SetACState(UINT8 value)
{
    DebugPrint("PowerSupplyStatus::SetACState\n");
    return StoreField(m_ACState, m_ACStateIsSet, value);
}

eSysErrors PowerSupplyStatus::SetPresent(UINT8 value)
{
    DebugPrint("PowerSupplyStatus::SetPresent\n");
    return StoreField(m_Present, m_PresentIsSet, value);
}

eSysErrors PowerSupplyStatus::SetFanFail(UINT8 value)
{
    DebugPrint("PowerSupplyStatus::SetFanFail\n");
    return StoreField(m_FanFail, m_FanFailIsSet, value);
}

eSysErrors PowerSupplyStatus::SetOverTemp(UINT8 value)
{
    DebugPrint("PowerSupplyStatus::SetOverTemp\n");
    return StoreField(m_OverTemp, m_OverTempIsSet, value);
}

eSysErrors PowerSupplyStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    // The section is keyed by the label and number from Init, so each supply on a card writes a
    // section of its own.
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}
