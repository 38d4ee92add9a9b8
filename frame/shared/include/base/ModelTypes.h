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

// The frame's native video format; eFrameFormat_Unknown for none or one not
// known.
enum eFrameFormat : INT32
{
    eFrameFormat_480i_5994 = 0,
    eFrameFormat_576i_50 = 1,
    eFrameFormat_1080i_5994 = 2,
    eFrameFormat_1080i_60 = 3,
    eFrameFormat_1080pSF_2997 = 4,
    eFrameFormat_1080pSF_30 = 5,
    eFrameFormat_1080i_50 = 6,
    eFrameFormat_1080pSF_25 = 7,
    eFrameFormat_1080pSF_2398 = 8,
    eFrameFormat_1080pSF_24 = 9,
    eFrameFormat_720p_5994 = 10,
    eFrameFormat_720p_60 = 11,
    eFrameFormat_720p_50 = 12,
    eFrameFormat_720p_2997 = 13,
    eFrameFormat_720p_30 = 14,
    eFrameFormat_720p_25 = 15,
    eFrameFormat_720p_2398 = 16,
    eFrameFormat_720p_24 = 17,
    eFrameFormat_1080p_5994 = 18,
    eFrameFormat_1080p_60 = 19,
    eFrameFormat_1080p_50 = 20,
    eFrameFormat_1080p_2997 = 21,
    eFrameFormat_1080p_30 = 22,
    eFrameFormat_1080p_25 = 23,
    eFrameFormat_1080p_2398 = 24,
    eFrameFormat_1080p_24 = 25,
    eFrameFormat_480i_5994_WS = 26,
    eFrameFormat_576i_50_WS = 27,
    eFrameFormat_Velto_1200p_5994 = 28,
    eFrameFormat_Velto_1200p_60 = 29,
    eFrameFormat_Velto_1200p_50 = 30,
    eFrameFormat_2K_1080_5994 = 31,
    eFrameFormat_2K_1080_60 = 32,
    eFrameFormat_2K_1080_50 = 33,
    eFrameFormat_Unknown = 34,
};

// The state of a sync or reference signal: absent, present but not in the
// native format, or good.
enum SyncStatus : INT32
{
    SyncStatus_None = 0,
    SyncStatus_Invalid = 1,
    SyncStatus_Good = 2,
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

// Horizontal and vertical sync polarity of an output (the multiviewer's DVI
// output, the universal outputs' HD15 and DVI connectors), p positive, n
// negative.
enum eSyncPolarity : INT32
{
    eSyncPolarity_pHpV = 0,
    eSyncPolarity_pHnV = 1,
    eSyncPolarity_nHpV = 2,
    eSyncPolarity_nHnV = 3,
};
