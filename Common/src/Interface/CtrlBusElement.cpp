/*
 * Puts a control-bus element into its unassigned, black test-pattern or crosspoint-input state,
 * tells whether its label buffer lacks a terminator, and range-checks a crosspoint input.
 */
#include "Interface/CtrlBusElement.h"

#include <cstring>

void CtrlBusElement::InitToUnassigned()
{
    *this = CtrlBusElement{};
}

void CtrlBusElement::InitToBlack()
{
    // Every init resets the whole element first, so no field from an earlier state survives.
    InitToUnassigned();
    eInputType = BT_FRAME_INPUT;
    sFrameInputInfo.eSrcType = SrcType_TestPattern;
    sFrameInputInfo.eTestPatt = TestPattern_Black;
}

void CtrlBusElement::InitToXPTInput(const char* szName, XPTInput eInput, ModuleType eModule)
{
    InitToUnassigned();
    // A null name leaves the label empty; a longer name is cut to kMaxLabel characters.
    if (szName)
        std::strncpy(szLabel, szName, kMaxLabel);
    eInputType = BT_FRAME_INPUT;
    sFrameInputInfo.eSrcType = SrcType_XPTInput;
    sFrameInputInfo.eInputNum = eInput;
    sFrameInputInfo.eModuleType = eModule;
}

bool CtrlBusElement::LabelTooLong() const
{
    return std::memchr(szLabel, '\0', sizeof szLabel) == nullptr;
}

eSysErrors InRangeCrossPointInput(XPTInput eInput)
{
    return eInput >= 0 && eInput < kXPTInputCount ? eERR_OK : eERR_OUT_OF_RANGE;
}
