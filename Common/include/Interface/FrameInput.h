// What a source is, as the panels, the memories and the frame link pass it to
// every source command: a crosspoint input, a matte, a test pattern or a
// source bucket, with the fields each kind reads.
#pragma once

#include "base/ModelTypes.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"

typedef struct tag_sFrameInputStruct
{
    SrcType eSrcType = SrcType_XPTInput;
    UINT8 uiSrcBucket = 0;
    XPTInput eInputNum = XPTInput_TEST_IN;
    eTestPattern eTestPatt = TestPattern_Off;
    MatteColorSrc eMatteSrc = Color_UseLocal; // a colour bucket, or the three values below
    UINT16 m_MatteY = 0;
    UINT16 m_MatteCb = 0;
    UINT16 m_MatteCr = 0;
    bool m_Locked = false;
    ModuleType eModuleType = Crosspoint_Mixer_Module;
} sFrameInputStruct;
