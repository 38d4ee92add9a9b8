// Card kinds, slots, mix-effect banks and universal-output screens: the small
// enumerations that name where an output lives. Values are carried as 32-bit
// integers everywhere (XML, memories, menus).
#pragma once

#include "platform/Types.h"

// The off/on switch of many settings (arm, raster box, colour invert, ...);
// read from XML with the range 0..1 and the default Mode_Off.
enum Mode : INT32
{
    Mode_Off = 0,
    Mode_On = 1,
};

enum ModuleType : INT32
{
    Crosspoint_Mixer_Module = 0,
    Native_Input_Module = 1,
    Universal_Input_Module = 2,
    Universal_Output_Module = 3,
    Aux_Output_Module = 4,
    Multiviewer_Module = 5,
    Internal_DVE_Module = 6,
    Unknown_Module = 31,
    System_Module = 32,
};

enum SlotNumber : INT32
{
    SlotNum_Invalid = 0,
    SlotNum_1 = 1,
    SlotNum_2 = 2,
    SlotNum_3 = 3,
    SlotNum_4 = 4,
    SlotNum_5 = 5,
    SlotNum_6 = 6,
    SlotNum_7 = 7,
    SlotNum_8 = 8,
    SlotNum_9 = 9,
    SlotNum_10 = 10,
    SlotNum_11 = 11,
    SlotNum_12 = 12,
    SlotNum_13 = 13,
    SlotNum_14 = 14,
};

enum eME : INT32
{
    eME_HME = 0,
    eME_FME0 = 1,
    eME_FME1 = 2,
    eME_AUX = 3,
    eME_None = 4,
};

// The six universal-output channels as the screens a widescreen picture is
// spread over.
enum eUOScreen : INT32
{
    eUOScreen_Slot11_Ch0 = 0,
    eUOScreen_Slot11_Ch1 = 1,
    eUOScreen_Slot12_Ch0 = 2,
    eUOScreen_Slot12_Ch1 = 3,
    eUOScreen_Slot13_Ch0 = 4,
    eUOScreen_Slot13_Ch1 = 5,
    eUOScreen_None = 6,
};
