/*
 * Builds frame source records from the menu's numbers. Card inputs and outputs go through the slot
 * translation to a crosspoint, which must then lie in the crosspoint range. Buckets, test patterns
 * and colour backgrounds are range-checked and written directly. Each builder writes only its own
 * kind's fields into the caller's source. When a number is rejected it returns false and leaves
 * that source untouched.
 */
#include "MenuSources.h"

#include "ctrlmain/TranslateSlots.h"
#include "elements/CtrlElements.h"

namespace
{
constexpr int kLastCrosspoint = 70;
constexpr int kFirstTestPattern = 1;
constexpr int kLastTestPattern = 16;
constexpr int kLastColorBackground = 3;

// Shared by the input and output paths: after a translation gives a crosspoint, this checks the
// range and records the crosspoint together with the module type.
bool CrosspointSource(int iModule, int iXPT, sFrameInputStruct* pSource)
{
    if (!IsSourceCrosspoint(iXPT))
        return false;
    pSource->eSrcType = SrcType_XPTInput;
    pSource->eInputNum = static_cast<XPTInput>(iXPT);
    pSource->eModuleType = static_cast<ModuleType>(iModule);
    return true;
}
} // namespace

sFrameInputStruct UnassignedSource() { return CtrlBusElement().sFrameInputInfo; }

// Only outputs 2, 5 and 8 map to a bank: 2 gives the half bank, 5 gives full bank 0 and 8 gives
// full bank 1.
eME CleanFeedBankOfOutput(int iOutput)
{
    switch (iOutput)
    {
    case 2: return eME_HME;
    case 5: return eME_FME0;
    case 8: return eME_FME1;
    default: return eME_None;
    }
}

bool IsSourceCrosspoint(int iXPT) { return iXPT >= 0 && iXPT <= kLastCrosspoint; }

bool InputSource(int iModule, int iSlot, int iInput, sFrameInputStruct* pSource)
{
    // Starts at -1, so a translation that never writes it is rejected by the crosspoint range
    // check.
    int iXPT = -1;
    bool bKeyInput = false;
    TranslateSlotToXPTInput(static_cast<SlotNumber>(iSlot), iInput, static_cast<ModuleType>(iModule), &iXPT,
                            &bKeyInput);
    // A key input is refused even when its crosspoint number lies in range, and in that case the
    // source stays untouched.
    return !bKeyInput && CrosspointSource(iModule, iXPT, pSource);
}

bool OutputSource(int iModule, int iSlot, int iOutput, sFrameInputStruct* pSource)
{
    int iXPT = -1;
    TranslateSlotOutputToXPTInput(static_cast<SlotNumber>(iSlot), iOutput, static_cast<ModuleType>(iModule), &iXPT);
    return CrosspointSource(iModule, iXPT, pSource);
}

bool BucketSource(int iModule, INT32 iBucket, sFrameInputStruct* pSource)
{
    if (iBucket < 0)
        return false;
    pSource->eSrcType = SrcType_Bucket;
    pSource->uiSrcBucket = static_cast<UINT8>(iBucket);
    pSource->eModuleType = static_cast<ModuleType>(iModule);
    return true;
}

bool TestPatternSource(int iPattern, sFrameInputStruct* pSource)
{
    if (iPattern < kFirstTestPattern || iPattern > kLastTestPattern)
        return false;
    pSource->eSrcType = SrcType_TestPattern;
    pSource->eTestPatt = static_cast<eTestPattern>(iPattern);
    return true;
}

bool MatteSource(int iColorBackground, sFrameInputStruct* pSource)
{
    if (iColorBackground < 0 || iColorBackground > kLastColorBackground)
        return false;
    pSource->eSrcType = SrcType_Matte;
    pSource->eMatteSrc = static_cast<MatteColorSrc>(iColorBackground);
    // The colour components are cleared, so none is left over from a matte source filled in
    // earlier.
    pSource->m_MatteY = 0;
    pSource->m_MatteCb = 0;
    pSource->m_MatteCr = 0;
    return true;
}
