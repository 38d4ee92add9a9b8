// What a bus button selects: a label of up to 8 characters, the kind of input
// and, for a frame input, the source. A record of the touch-screen library's
// interface; here with the initialisers the controller uses.
#pragma once

#include <cstddef>

#include "Interface/FrameInput.h"
#include "base/SysErrors.h"

enum eBusInputSrcType : INT32
{
    BT_ROUTE_NOT_ASSIGNED = 0,
    BT_FRAME_INPUT = 1,
    BT_ROUTER_INPUT = 2,
};

struct CtrlBusElement
{
    static constexpr std::size_t kMaxLabel = 8;

    char szLabel[kMaxLabel + 1] = {};
    eBusInputSrcType eInputType = BT_ROUTE_NOT_ASSIGNED;
    sFrameInputStruct sFrameInputInfo;

    // No input, no label, the default source.
    void InitToUnassigned();
    // A frame input of the black test pattern, no label.
    void InitToBlack();
    // A frame input of that crosspoint input and module; the label is cut to
    // 8 characters (none for null).
    void InitToXPTInput(const char* szName, XPTInput eInput, ModuleType eModule);
    // The label fills all nine bytes without an end: longer than 8 characters.
    bool LabelTooLong() const;
};

// 0 for a crosspoint input 0 to 71 (the test input included), else -9994.
eSysErrors InRangeCrossPointInput(XPTInput eInput);
