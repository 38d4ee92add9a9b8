// The vocabulary of the controller-side notifications: what the panel
// sections, the memory code and the custom buttons pass to the frame object
// when controller state changed. Every enumeration has a fixed underlying
// type; a number from a file or the wire may hold any value and is written
// into the controller document as it is.
#pragma once

#include "Interface/PanelTypes.h"
#include "platform/Types.h"

// The 13 custom buses: the standalone row, the custom rows of the two banks
// and ten further rows.
struct CustomBusEnum
{
    enum Values : INT32
    {
        beCustom = 0,
        beME1Key = 1,
        beME2Key = 2,
        beCustom1 = 3,
        beCustom2 = 4,
        beCustom3 = 5,
        beCustom4 = 6,
        beCustom5 = 7,
        beCustom6 = 8,
        beCustom7 = 9,
        beCustom8 = 10,
        beCustom9 = 11,
        beCustom10 = 12,
        beCustomLen = 13,
    };
    static constexpr int kCount = beCustomLen;
    static constexpr bool isValidBus(int iBus) { return iBus >= beCustom && iBus < beCustomLen; }
};

// What a custom button is mapped to.
enum CustomMapTypeEnum : INT32
{
    ecmt_System = 0,
    ecmt_Trans = 1,
    ecmt_Memory = 2,
    ecmt_StillStore = 3,
    ecmt_Macro = 4,
    ecmt_ExtControl = 5,
    ecmt_NoMapType = 6,
};

// The values of a transition button of the custom-button map (the frame
// object batches the all-transition and aux ones).
enum CustomMapTransTypeEnum : INT32
{
    eNoTransType = -1,
    eTransBegin = 0,
    eAllTrans = 0,
    eAllCut = 1,
    eME1Trans = 2,
    eME1Cut = 3,
    eME2Trans = 4,
    eME2Cut = 5,
    ePGMTrans = 6,
    ePGMCut = 7,
    eAuxTrans = 8,
    eAuxCut = 9,
    eME1MixKey1 = 10,
    eME1CutKey1 = 11,
    eME1MixKey2 = 12,
    eME1CutKey2 = 13,
    eME2MixKey1 = 14,
    eME2CutKey1 = 15,
    eME2MixKey2 = 16,
    eME2CutKey2 = 17,
    eDSKMix = 18,
    eDSKCut = 19,
    eTransEnd = 20,
};

// Which side of a card output an aux button takes, with the values of the aux
// element's source type (0 not assigned, 1 the program side, 2 the preview
// side); the frame object only passes it on.
enum eAuxBusOutputType : INT32;

// The memory panel's mode.
typedef enum tag_eMemoryStoreRecall : INT32
{
    eNone = 0,
    eStore = 1,
    eRecall = 2,
} tag_eMemoryStoreRecall;

// The section enables of a memory being stored, one enumeration per part.
typedef enum tag_ePresetFMEEnables : INT32
{
    FME_ENABLE_PGM = 0,
    FME_ENABLE_PST = 1,
    FME_ENABLE_KEY1 = 2,
    FME_ENABLE_KEY2 = 3,
    FME_ENABLE_EFFECTS = 4,
    FME_ENABLE_RATE = 5,
    FME_ENABLE_TBAR = 6,
    FME_ENABLE_ALL = 7,
} tag_ePresetFMEEnables;

typedef enum tag_ePresetHMEEnables : INT32
{
    HME_ENABLE_PGM = 0,
    HME_ENABLE_PST = 1,
    HME_ENABLE_DSK = 2,
    HME_ENABLE_EFFECTS = 3,
    HME_ENABLE_RATE = 4,
    HME_ENABLE_TBAR = 5,
    HME_ENABLE_ALL = 6,
} tag_ePresetHMEEnables;

typedef enum tag_ePresetSYSEnables : INT32
{
    SYS_ENABLE_INPUT_MAP = 0,
    SYS_ENABLE_TALLY = 1,
    SYS_ENABLE_COLOR_BG = 2,
    SYS_ENABLE_DVE_ASSIGN = 3,
    SYS_ENABLE_MVR = 4,
    SYS_ENABLE_AUX_OUT_MAP = 5,
    SYS_ENABLE_WIDESCREEN = 6,
    SYS_ENABLE_INPUT = 7,
    SYS_ENABLE_USER_DEFS = 8,
    SYS_ENABLE_ALL = 9,
} tag_ePresetSYSEnables;

typedef enum tag_ePresetCustEnables : INT32
{
    CUST_ENABLE_ALLTRANS = 0,
    CUST_ENABLE_CUSTOM_ROW_BTNS = 1,
    CUST_ENABLE_ME1_ROW_BTNS = 2,
    CUST_ENABLE_ME2_ROW_BTNS = 3,
    CUST_ENABLE_CUSTOM_LISTS = 4,
    CUST_ENABLE_ALL = 5,
} tag_ePresetCustEnables;

typedef enum tag_ePresetStillEnables : INT32
{
    STILL_ENABLE_BUFFER1 = 0,
    STILL_ENABLE_BUFFER2 = 1,
    STILL_ENABLE_BUFFER3 = 2,
    STILL_ENABLE_ALL = 3,
} tag_ePresetStillEnables;

typedef enum tag_ePresetDVEEnables : INT32
{
    DVE_ENABLE_CHNL1 = 0,
    DVE_ENABLE_CHNL2 = 1,
    DVE_ENABLE_CHNL3 = 2,
    DVE_ENABLE_CHNL4 = 3,
    DVE_ENABLE_ALL = 4,
} tag_ePresetDVEEnables;
