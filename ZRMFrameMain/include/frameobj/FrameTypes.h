// Identities the entity objects carry and put at the head of their event
// texts: the kind of panel an entity serves and the kinds of owner that the
// shared colour, video-colour, rectangle and crop entities tell apart.
#pragma once

#include "Interface/PanelTypes.h"
#include "elements/ElementTypes.h" // BankEnum
#include "platform/Types.h"


// What owns a colour.
enum eColorParent : INT32
{
    eColorParent_WipeEdge = 0,
    eColorParent_PST = 1,
    eColorParent_PGM = 2,
    eColorParent_CLN = 3,
    eColorParent_Aux0 = 4,
    eColorParent_Aux1 = 5,
    eColorParent_Aux2 = 6,
    eColorParent_Aux3 = 7,
    eColorParent_Aux4 = 8,
    eColorParent_Aux5 = 9,
    eColorParent_Border = 10,
    eColorParent_Shadow = 11,
    eColorParent_NAC = 12,
    eColorParent_MV = 13,
    eColorParent_UOC = 14,
    eColorParent_None = 15,
};

// Which part of the frame a colour serves: it picks the change group and
// whether the colour reports.
enum eColorClassCaller : INT32
{
    CALLER_UNKNOWN = 0,
    MECARD_FME1 = 1,
    MECARD_FME1_TP = 2,
    MECARD_FME2 = 3,
    MECARD_FME2_TP = 4,
    MECARD_HME = 5,
    MECARD_HME_TP = 6,
    DVECARD = 7,
    MVCARD_LAYOUT = 8,
    MVCARD_USER = 9,
    MVCARD_UMD = 10,
    MVCARD_BORDER = 11,
    MVCARD_CLOCK = 12,
    MVCARD_MARKER = 13,
};

// The kind of owner of a video colour (also the first field of its events).
enum eInputTypeParent : INT32
{
    eInputTypeParent_NIC_Input = 0,
    eInputTypeParent_UIC_Input = 1,
    eInputTypeParent_DSK_Input = 2,
    eInputTypeParent_PST = 3,
    eInputTypeParent_PGM = 4,
    eInputTypeParent_CLN = 5,
    eInputTypeParent_Aux0 = 6,
    eInputTypeParent_Aux1 = 7,
    eInputTypeParent_Aux2 = 8,
    eInputTypeParent_Aux3 = 9,
    eInputTypeParent_Aux4 = 10,
    eInputTypeParent_Aux5 = 11,
    eInputTypeParent_NAC = 12,
    eInputTypeParent_DVE = 13,
    eInputTypeParent_MVR = 14,
    eInputTypeParent_UOC = 15,
};

// Which rectangle of its owner a rectangle is. A DVE key frame's
// picture-in-picture switches its rectangles to RectSet_None.
enum RectSel : INT32
{
    RectSel_Crop = 0,
    RectSel_IWIN = 1,
    RectSel_OWIN = 2,
    RectSel_UncroppedOWIN = 3,
    RectSel_Shadow = 4,
    RectSet_None = 5,
};

enum CropSel : INT32
{
    CropSel_NIC_Input = 0,
    CropSel_UIC_Input = 1,
};

// Which output of its owner an output entity stands for.
enum eOutputSelParent : INT32
{
    eOutputSelParent_PGM = 0,
    eOutputSelParent_PST = 1,
    eOutputSelParent_CLN = 2,
    eOutputSelParent_Aux0 = 3,
    eOutputSelParent_Aux1 = 4,
    eOutputSelParent_Aux2 = 5,
    eOutputSelParent_Aux3 = 6,
    eOutputSelParent_Aux4 = 7,
    eOutputSelParent_Aux5 = 8,
    eOutputSelParent_Aux6 = 9,
    eOutputSelParent_Aux7 = 10,
    eOutputSelParent_NAC = 11,
    eOutputSelParent_MVR = 12,
    eOutputSelParent_UOC = 13,
};

// Which picture a test pattern or raster box belongs to (also a field of
// their events).
enum eTestPatternSelParent : INT32
{
    eTestPatternSelParent_PST = 0,
    eTestPatternSelParent_PGM = 1,
    eTestPatternSelParent_CLN = 2,
    eTestPatternSelParent_BGA = 3,
    eTestPatternSelParent_BGB = 4,
    eTestPatternSelParent_Key0_Alpha = 5,
    eTestPatternSelParent_Key0_Fill = 6,
    eTestPatternSelParent_Key1_Alpha = 7,
    eTestPatternSelParent_Key1_Fill = 8,
    eTestPatternSelParent_DSK_Alpha = 9,
    eTestPatternSelParent_DSK_Fill = 10,
    eTestPatternSelParent_Aux0 = 11,
    eTestPatternSelParent_Aux1 = 12,
    eTestPatternSelParent_Aux2 = 13,
    eTestPatternSelParent_Aux3 = 14,
    eTestPatternSelParent_Aux4 = 15,
    eTestPatternSelParent_Aux5 = 16,
    eTestPatternSelParent_Aux6 = 17,
    eTestPatternSelParent_Aux7 = 18,
    eTestPatternSelParent_FTB = 19,
    eTestPatternSelParent_NAC = 20,
    eTestPatternSelParent_MVR = 21,
    eTestPatternSelParent_UOC = 22,
};

