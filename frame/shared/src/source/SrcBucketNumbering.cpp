/*
 * Converts between source-bucket numbers and the output that feeds each bucket, given as a module
 * type, slot and output index. Program buckets run 0 to 38, and the preview copy of each output
 * bucket sits 39 higher. The reverse mapping therefore gives the same triple for a program bucket
 * and its preview.
 */
#include "source/SrcBucketNumbering.h"

namespace
{
// Preview buckets start at 39, just past the last program bucket, 38.
constexpr INT32 kPreviewOffset = 39;

bool IsOutputCardSlot(SlotNumber eSlot)
{
    return eSlot >= SlotNum_11 && eSlot <= SlotNum_13;
}
} // namespace

INT32 TranslateModuleSlotOutIndexToSrcBucket(ModuleType eModule, SlotNumber eSlot, UINT32 uiOutIndex, bool IsPreview)
{
    const INT32 preview = IsPreview ? kPreviewOffset : 0;
    const INT32 slot = static_cast<INT32>(eSlot);
    switch (eModule)
    {
    case Crosspoint_Mixer_Module:
        if (uiOutIndex > 5)
            return -1;
        return static_cast<INT32>(uiOutIndex) + preview;
    case Aux_Output_Module:
        if (!IsOutputCardSlot(eSlot) || uiOutIndex > 7)
            return -1;
        // Aux outputs fill 6 to 29, eight per slot: slot 11 output 0 gives 88 + 0 - 82 = 6, and
        // slot 13 output 7 gives 29.
        return 8 * slot + static_cast<INT32>(uiOutIndex) - 82 + preview;
    case Universal_Output_Module:
        if (!IsOutputCardSlot(eSlot) || uiOutIndex > 1)
            return -1;
        // Universal outputs fill 30 to 35, two per slot: slot 12 output 1 gives 24 + 1 + 8 = 33.
        return 2 * slot + static_cast<INT32>(uiOutIndex) + 8 + preview;
    default:
        return -1;
    }
}

void TranslateSrcBucketToModuleSlotOutIndex(UINT8 uiSrcBucketIndex, ModuleType* eModule, SlotNumber* eSlot,
                                            UINT32* uiOutIndex)
{
    const UINT32 b = uiSrcBucketIndex;
    if (b <= 5 || (b >= 39 && b <= 44))
    {
        *eModule = Crosspoint_Mixer_Module;
        *eSlot = SlotNum_8;
        *uiOutIndex = b <= 5 ? b : b - 39;
    }
    else if (IsSrcBucketForNAC(uiSrcBucketIndex))
    {
        // The base is 45 for preview buckets and 6 otherwise; bucket 50 gives slot (50 - 45) / 8 +
        // 11 = 11 and output 5.
        const UINT32 first = b >= 45 ? 45 : 6;
        *eModule = Aux_Output_Module;
        *eSlot = static_cast<SlotNumber>((b - first) / 8 + 11);
        *uiOutIndex = (b - first) % 8;
    }
    else if (IsSrcBucketForUOC(uiSrcBucketIndex))
    {
        const UINT32 first = b >= 69 ? 69 : 30;
        *eModule = Universal_Output_Module;
        *eSlot = static_cast<SlotNumber>((b - first) / 2 + 11);
        *uiOutIndex = (b - first) % 2;
    }
    else if (b >= 36 && b <= 38)
    {
        *eModule = Crosspoint_Mixer_Module;
        *eSlot = SlotNum_8;
        *uiOutIndex = b - 36;
    }
    else
    {
        *eModule = Unknown_Module;
        *eSlot = SlotNum_Invalid;
        *uiOutIndex = 0;
    }
}

bool IsSrcBucketForUOC(UINT8 b)
{
    return (b >= 30 && b <= 35) || (b >= 69 && b <= 74);
}

bool IsSrcBucketForNAC(UINT8 b)
{
    return (b >= 6 && b <= 29) || (b >= 45 && b <= 68);
}

void TranslateSrcBucketToUOScreen(UINT8 b, eUOScreen* eScreen)
{
    // The screen is the bucket's position within the six universal-output buckets, so 33 and 72
    // both give screen 3.
    if (b >= 30 && b <= 35)
        *eScreen = static_cast<eUOScreen>(b - 30);
    else if (b >= 69 && b <= 74)
        *eScreen = static_cast<eUOScreen>(b - 69);
    else
        *eScreen = eUOScreen_None;
}

INT32 TranslateMETypeToSrcBucket(eME eMEType)
{
    switch (eMEType)
    {
    case eME_HME:
        return 36;
    case eME_FME0:
        return 37;
    case eME_FME1:
        return 38;
    default:
        return -1;
    }
}

void TranslateSrcBucketToMEType(UINT8 b, eME* eMEType)
{
    switch (b)
    {
    case 36:
        *eMEType = eME_HME;
        break;
    case 37:
        *eMEType = eME_FME0;
        break;
    case 38:
        *eMEType = eME_FME1;
        break;
    default:
        *eMEType = eME_None;
        break;
    }
}

bool IsAuxProgramBucket(UINT8 bucket)
{
    // Bucket 35 is the last program output bucket; the mix-effect buckets 36 to 38 are excluded.
    return bucket <= 35;
}

bool IsAuxPreviewBucket(UINT8 bucket)
{
    return bucket >= 39 && bucket <= 74;
}
