// Where each kind of card may sit, and slot <-> instance both ways.
#include <gtest/gtest.h>

#include "card/Slots.h"

// Each row pairs a kind with the mask GetModuleMask must return. The two cast values, 7 and -1,
// expect 0, as Unknown_Module does.
TEST(Slots, MaskOfEachKind)
{
    const struct
    {
        ModuleType type;
        UINT16 mask;
    } rows[] = {
        {Crosspoint_Mixer_Module, 0x0080}, {Native_Input_Module, 0x000F}, {Universal_Input_Module, 0x007E},
        {Universal_Output_Module, 0x1C00}, {Aux_Output_Module, 0x1C00},   {Multiviewer_Module, 0x0400},
        {Internal_DVE_Module, 0x0300},     {System_Module, 0x2000},       {Unknown_Module, 0},
        {static_cast<ModuleType>(7), 0},   {static_cast<ModuleType>(-1), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetModuleMask(row.type), row.mask) << row.type;
}

// Each row gives the instance index that a slot holds for a kind, counted from the kind's first
// slot. Universal_Output_Module has slot 11 as index 0 and slot 13 as index 2.
// Universal_Input_Module starts at slot 2, so slot 7 is index 5 and slot 1 is -1. Kinds that share
// slots can differ in reach: slot 13 is -1 for Multiviewer_Module but 2 for the output kinds.
TEST(Slots, IndexOfASlotAndBackAgain)
{
    const struct
    {
        int slot;
        ModuleType type;
        INT32 index;
    } rows[] = {
        {11, Universal_Output_Module, 0}, {11, Aux_Output_Module, 0},     {11, Multiviewer_Module, 0},
        {13, Universal_Output_Module, 2}, {13, Aux_Output_Module, 2},     {13, Multiviewer_Module, -1},
        {2, Native_Input_Module, 1},      {2, Universal_Input_Module, 0}, {1, Universal_Input_Module, -1},
        {7, Universal_Input_Module, 5},   {4, Native_Input_Module, 3},    {5, Native_Input_Module, -1},
        {8, Crosspoint_Mixer_Module, 0},  {9, Internal_DVE_Module, 0},    {10, Internal_DVE_Module, 1},
        {14, System_Module, 0},           {0, System_Module, -1},         {0, Native_Input_Module, -1},
        {15, System_Module, -1},          {16, System_Module, -1},        {-1, Native_Input_Module, -1},
        {1000, Native_Input_Module, -1},  {8, Unknown_Module, -1},        {14, Unknown_Module, -1},
    };
    for (const auto& row : rows)
    {
        // The slot column is a plain int so that -1 and 1000 can be cast to SlotNumber and still
        // reach GetIndexNumber.
        const SlotNumber slot = static_cast<SlotNumber>(row.slot);
        EXPECT_EQ(GetIndexNumber(slot, row.type), row.index) << row.slot << " " << row.type;
        // Every slot a kind may take is the slot of its instance.
        if (row.index >= 0)
        {
            // The reverse lookup is checked only for rows with a real index, since -1 has no slot
            // to return to.
            EXPECT_EQ(GetSlotNumber(static_cast<short>(row.index), row.type), slot) << row.slot << " " << row.type;
        }
    }
    // Unknown_Module owns no slot anywhere in 0..15, not only in the slots the rows happen to
    // name.
    for (int s = 0; s <= 15; ++s)
        EXPECT_EQ(GetIndexNumber(static_cast<SlotNumber>(s), Unknown_Module), -1) << s;
}

// GetSlotNumber turns an index back into a slot. One past a kind's last instance gives
// SlotNum_Invalid: Aux_Output_Module index 3 and Universal_Input_Module index 6 are examples. The
// extreme short values 32767 and -32768 give SlotNum_Invalid too.
TEST(Slots, SlotOfAnInstance)
{
    const struct
    {
        short index;
        ModuleType type;
        SlotNumber slot;
    } rows[] = {
        {2, Aux_Output_Module, SlotNum_13},     {3, Aux_Output_Module, SlotNum_Invalid},
        {0, System_Module, SlotNum_14},         {1, Multiviewer_Module, SlotNum_Invalid},
        {0, Unknown_Module, SlotNum_Invalid},   {5, Universal_Input_Module, SlotNum_7},
        {6, Universal_Input_Module, SlotNum_Invalid}, {1, Internal_DVE_Module, SlotNum_10},
        {0, Native_Input_Module, SlotNum_1},    {32767, Native_Input_Module, SlotNum_Invalid},
        {-32768, Internal_DVE_Module, SlotNum_Invalid},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetSlotNumber(row.index, row.type), row.slot) << row.index << " " << row.type;
    // A negative index gives SlotNum_Invalid for every kind in the list, Unknown_Module included.
    for (ModuleType type : {Crosspoint_Mixer_Module, Native_Input_Module, Universal_Input_Module,
                            Universal_Output_Module, Aux_Output_Module, Multiviewer_Module, Internal_DVE_Module,
                            Unknown_Module, System_Module})
        EXPECT_EQ(GetSlotNumber(-1, type), SlotNum_Invalid) << type;
}
