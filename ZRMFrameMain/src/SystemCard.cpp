/*
 * Holds the system card's parts, built on its settings and status records, with the slot number
 * fixed at SlotNum_14. The Enet setters report the new value to observers and keep nothing.
 */
#include "frameobj/SystemCard.h"

eSysErrors Enet::SetNetMask(::entity::ArgOf<std::string> value)
{
    UpdateObservers(FRAME_NETMASK, std::string(value));
    return eERR_OK;
}

eSysErrors Enet::SetMACAddress(::entity::ArgOf<std::string> value)
{
    UpdateObservers(FRAME_MAC_ADDR, std::string(value));
    return eERR_OK;
}

eSysErrors Enet::SetDHCPMode(Mode value)
{
    UpdateObservers(FRAME_DHCP_MODE, static_cast<INT32>(value));
    return eERR_OK;
}

SystemCard::SystemCard(SystemCardSettings& settings, SystemCardStatus& status)
    : m_uSlotNumber(SlotNum_14), m_VidRef(settings.m_VidRefSettings, status.m_VidRefStatus), m_rSettings(settings),
      m_rStatus(status), m_Tally(status.m_TallyStatus), m_GPIO(status.m_GPIOStatus)
{
}

PowerSupplySetStatusIF* SystemCard::GetPowerSupplySetStatusIF(UINT8 index)
{
    // An index at or past the size of the power-supply list gives nullptr instead of an element.
    if (index >= m_rStatus.m_PowerSupplyStatus.size())
        return nullptr;
    return &m_rStatus.m_PowerSupplyStatus[index];
}
