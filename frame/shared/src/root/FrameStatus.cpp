#include "root/FrameStatus.h"

#include <cctype>

#include "FrameWalk.h"

namespace
{
using frameroot::ForEachFrameChild;

// The cards in the order the status writes them.
constexpr std::initializer_list<FrameChild> kWriteOrder = {
    FrameChild::VideoFormat, FrameChild::Buckets, FrameChild::SystemCard, FrameChild::MECard,
    FrameChild::MVCard,      FrameChild::UICard,  FrameChild::UOCard,     FrameChild::NICard,
    FrameChild::DVECard,     FrameChild::NACard,  FrameChild::Widescreen, FrameChild::StillStoreMgr,
};

bool SlotInRange(SlotNumber slot)
{
    return slot >= SlotNum_1 && slot <= SlotNum_14;
}
} // namespace

FrameStatus::FrameStatus()
{
    SetFrameState(Frame_Init);
    for (int slot = SlotNum_1; slot < SlotNum_14; ++slot)
    {
        SetSlotState(static_cast<SlotNumber>(slot), Slot_Empty);
        SetSlotModuleType(static_cast<SlotNumber>(slot), Unknown_Module);
    }
    SetSlotState(SlotNum_14, Slot_Occupied);
    SetSlotModuleType(SlotNum_14, System_Module);
    for (UINT8 k = 0; k < m_UICardStatus.size(); ++k)
        m_UICardStatus[k].Init(k);
    for (UINT8 k = 0; k < m_UOCardStatus.size(); ++k)
        m_UOCardStatus[k].Init(k);
    for (UINT8 k = 0; k < m_NICardStatus.size(); ++k)
        m_NICardStatus[k].Init(k);
    for (UINT8 k = 0; k < m_DVECardStatus.size(); ++k)
        m_DVECardStatus[k].Init(k);
    for (UINT8 k = 0; k < m_NACardStatus.size(); ++k)
        m_NACardStatus[k].Init(k);
    m_MVCardStatus.Init(0);
    for (UINT8 k = 0; k < m_WidescreenStatus.size(); ++k)
        m_WidescreenStatus[k].Init(k);
}

eSysErrors FrameStatus::SetSlotModuleType(SlotNumber slot, ModuleType type)
{
    if (!SlotInRange(slot))
        return eERR_OUT_OF_RANGE;
    DebugPrint("FrameStatus::SetSlotModuleType slot(%d) type(%d)\n", static_cast<int>(slot), static_cast<int>(type));
    m_SlotModuleType[slot - 1] = type;
    m_SlotModuleTypeIsSet[slot - 1] = true;
    return eERR_OK;
}

eSysErrors FrameStatus::SetSlotState(SlotNumber slot, SlotState state)
{
    if (!SlotInRange(slot))
        return eERR_OUT_OF_RANGE;
    DebugPrint("FrameStatus::SetSlotState slot(%d) state(%d)\n", static_cast<int>(slot), static_cast<int>(state));
    m_SlotState[slot - 1] = state;
    m_SlotStateIsSet[slot - 1] = true;
    return eERR_OK;
}

eSysErrors FrameStatus::SetFrameSWVersion(std::string version)
{
    m_FrameSWVersion = std::move(version);
    m_FrameSWVersionIsSet = true;
    return eERR_OK;
}

eSysErrors FrameStatus::SetFrameState(FrameState state)
{
    m_FrameState = state;
    m_FrameStateIsSet = true;
    return eERR_OK;
}

ModuleType FrameStatus::GetSlotModuleType(SlotNumber slot)
{
    return SlotInRange(slot) ? m_SlotModuleType[slot - 1] : Unknown_Module;
}

SlotState FrameStatus::GetSlotState(SlotNumber slot)
{
    return SlotInRange(slot) ? m_SlotState[slot - 1] : Slot_Empty;
}

eSysErrors FrameStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    eSysErrors selected = fds.CreateAndSelectSection(eFrameSettings, 0, true);
    if (selected != eERR_OK && selected != eERR_DUPLICATE_NESTED_ENTRY)
        return selected;
    if (eType == XML_QUERY_STATUS || eType == XML_QUERY_ALL)
    {
        if (m_FrameSWVersionIsSet)
            fds.AddString(eFrameSWVersionTag, m_FrameSWVersion.c_str(), true);
        if (m_FrameStateIsSet)
            fds.SetFrameState(eFrameState, m_FrameState);
        for (int i = 0; i < kSlots; ++i)
        {
            if (!m_SlotStateIsSet[i] && !m_SlotModuleTypeIsSet[i])
                continue;
            if (fds.CreateAndSelectSection(eSlot, static_cast<UINT32>(i + 1), true) != eERR_OK)
                continue;
            if (m_SlotStateIsSet[i])
                fds.SetSlotState(eSlotState, m_SlotState[i]);
            if (m_SlotModuleTypeIsSet[i])
                fds.SetSlotModuleType(eSlotModuleType, m_SlotModuleType[i]);
            fds.UnSelectSection(eSlot, static_cast<UINT32>(i + 1));
        }
        if (bRecurse)
            ForEachFrameChild(kWriteOrder, [&](auto tag, unsigned char i) {
                if (auto* child = tag.XML(this, i))
                    child->ToXML(fds, eType, bRecurse);
            });
    }
    if (selected == eERR_OK)
        fds.UnSelectSection(eFrameSettings, 0);
    return eERR_OK;
}
