/*
 * Holds the frame's own status and writes it into a document: a software version, a frame state,
 * and a state and module type for each of slots 1 to 14. Each setter stores its value through
 * Store, which raises a matching is-set flag. ToXML writes only values whose flag is up, so the
 * constructor's defaults count as set. With recursion, ToXML then asks each child card for its XML
 * interface in kWriteOrder and lets it write inside the same root section.
 */
#include "root/FrameStatus.h"

#include <cctype>

#include "FrameWalk.h"

namespace
{
using frameroot::ForEachFrameChild;
using frameroot::NumberEach;
using frameroot::Store;

// The cards in the order the status writes them.
constexpr std::initializer_list<FrameChild> kWriteOrder = {
    FrameChild::VideoFormat, FrameChild::Buckets, FrameChild::SystemCard, FrameChild::MECard,
    FrameChild::MVCard,      FrameChild::UICard,  FrameChild::UOCard,     FrameChild::NICard,
    FrameChild::DVECard,     FrameChild::NACard,  FrameChild::Widescreen, FrameChild::StillStoreMgr,
};

// Slots are numbered from 1, so each slot's arrays use index slot - 1; anything outside 1 to 14 is
// refused or read as a default.
bool SlotInRange(SlotNumber slot)
{
    return slot >= SlotNum_1 && slot <= SlotNum_14;
}
} // namespace

FrameStatus::FrameStatus()
{
    SetFrameState(Frame_Init);
    // The loop stops before slot 14, the one slot that starts occupied by the system module; every
    // slot goes through the setters, so all fourteen are written by ToXML.
    for (int slot = SlotNum_1; slot < SlotNum_14; ++slot)
    {
        SetSlotState(static_cast<SlotNumber>(slot), Slot_Empty);
        SetSlotModuleType(static_cast<SlotNumber>(slot), Unknown_Module);
    }
    SetSlotState(SlotNum_14, Slot_Occupied);
    SetSlotModuleType(SlotNum_14, System_Module);
    // Each card array's records are numbered with their own index; the MV card has one record,
    // numbered 0.
    NumberEach(m_UICardStatus);
    NumberEach(m_UOCardStatus);
    NumberEach(m_NICardStatus);
    NumberEach(m_DVECardStatus);
    NumberEach(m_NACardStatus);
    m_MVCardStatus.Init(0);
    NumberEach(m_WidescreenStatus);
}

eSysErrors FrameStatus::SetSlotModuleType(SlotNumber slot, ModuleType type)
{
    if (!SlotInRange(slot))
        return eERR_OUT_OF_RANGE;
    DebugPrint("FrameStatus::SetSlotModuleType slot(%d) type(%d)\n", static_cast<int>(slot), static_cast<int>(type));
    return Store(m_SlotModuleType[slot - 1], m_SlotModuleTypeIsSet[slot - 1], type);
}

eSysErrors FrameStatus::SetSlotState(SlotNumber slot, SlotState state)
{
    if (!SlotInRange(slot))
        return eERR_OUT_OF_RANGE;
    DebugPrint("FrameStatus::SetSlotState slot(%d) state(%d)\n", static_cast<int>(slot), static_cast<int>(state));
    return Store(m_SlotState[slot - 1], m_SlotStateIsSet[slot - 1], state);
}

eSysErrors FrameStatus::SetFrameSWVersion(std::string version)
{
    return Store(m_FrameSWVersion, m_FrameSWVersionIsSet, std::move(version));
}

eSysErrors FrameStatus::SetFrameState(FrameState state)
{
    return Store(m_FrameState, m_FrameStateIsSet, state);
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
    // The guard selects root section 0 and, if it created it, unselects it when ToXML returns,
    // after any children have written.
    frameroot::RootSection root(fds);
    if (!root)
        return root.Error();
    if (eType == XML_QUERY_STATUS || eType == XML_QUERY_ALL)
    {
        if (m_FrameSWVersionIsSet)
            fds.AddString(eFrameSWVersionTag, m_FrameSWVersion.c_str(), true);
        if (m_FrameStateIsSet)
            fds.SetFrameState(eFrameState, m_FrameState);
        for (int i = 0; i < kSlots; ++i)
        {
            // A slot with neither value set gets no section, and a slot section that cannot be
            // created is skipped while the loop goes on; array index 0 is written as slot 1.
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
    return eERR_OK;
}
