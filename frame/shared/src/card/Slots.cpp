/*
 * Maps module kinds to the frame slots they may occupy, using one mask per kind in which bit n-1
 * stands for slot n, for slots 1 to 14. GetIndexNumber turns a slot into the kind's zero-based
 * instance index, and GetSlotNumber does the reverse. Both reject unknown kinds and out-of-range
 * input with -1 or SlotNum_Invalid.
 */
#include "card/Slots.h"

namespace
{
constexpr int kSlotCount = 14;

struct KindRow
{
    ModuleType type;
    UINT16 mask;
    short instances;
};

// For example, Universal_Input_Module's 0x007E has bits 1 to 6 set, that is slots 2 to 7, which
// matches its 6 instances.
constexpr KindRow kKinds[] = {
    {Crosspoint_Mixer_Module, 0x0080, 1}, {Native_Input_Module, 0x000F, 4}, {Universal_Input_Module, 0x007E, 6},
    {Universal_Output_Module, 0x1C00, 3}, {Aux_Output_Module, 0x1C00, 3},   {Multiviewer_Module, 0x0400, 1},
    {Internal_DVE_Module, 0x0300, 2},     {System_Module, 0x2000, 1},
};

const KindRow* Kind(ModuleType type)
{
    for (const KindRow& row : kKinds)
        if (row.type == type)
            return &row;
    return nullptr;
}
} // namespace

UINT16 GetModuleMask(ModuleType type)
{
    const KindRow* kind = Kind(type);
    // An unknown kind gets mask 0, so no slot ever matches it.
    return kind ? kind->mask : 0;
}

INT32 GetIndexNumber(SlotNumber slot, ModuleType type)
{
    if (slot < SlotNum_1 || slot > kSlotCount)
        return -1;
    const UINT16 mask = GetModuleMask(type);
    if (!(mask & (1u << (slot - 1))))
        return -1;
    // The index counts the kind's slots up to and including this one. For Universal_Input_Module
    // at slot 4, slots 2, 3 and 4 give count 3, which is index 2.
    INT32 count = 0;
    for (int s = 1; s <= slot; ++s)
        if (mask & (1u << (s - 1)))
            ++count;
    return count - 1;
}

SlotNumber GetSlotNumber(short index, ModuleType type)
{
    const KindRow* kind = Kind(type);
    // The instance count bounds the index before any scan is done.
    if (!kind || index < 0 || index >= kind->instances)
        return SlotNum_Invalid;
    short instance = -1;
    for (int s = 1; s <= kSlotCount; ++s)
    {
        // The instance count only advances on slots in the mask. For Internal_DVE_Module (0x0300,
        // slots 9 and 10), index 1 returns slot 10.
        if ((kind->mask & (1u << (s - 1))) && ++instance == index)
            return static_cast<SlotNumber>(s);
    }
    return SlotNum_Invalid;
}
