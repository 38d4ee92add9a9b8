/*
 * Answers range checks for the panel and for routing: which buttons the current panel type offers,
 * whether a number is an aux program or aux preview source bucket, and whether a value lies within
 * the crosspoint inputs.
 */
#include "elements/PanelQueries.h"

#include "platform/ProductSettings.h"
#include "source/SrcBucketNumbering.h"

bool isButtonValidForKDTHWType(eButtonNumIdxType eButton)
{
    const bool bLarge = getKDTHWType() == eKDTHWType_Large;
    // The range check needs the source buttons to be numbered contiguously from BUTTON_BLACK. A
    // small panel stops at BUTTON_20 and a large one at BUTTON_32.
    const int iLastSource = bLarge ? BUTTON_32 : BUTTON_20;
    if (eButton >= BUTTON_BLACK && eButton <= iLastSource)
        return true;
    switch (eButton)
    {
    case BUTTON_ME1:
    case BUTTON_ME2:
    case BUTTON_PRGM:
    case BUTTON_ASSIGN:
        return true;
    case BUTTON_ME1_SHIFT:
        return !bLarge;
    default:
        return false;
    }
}

bool InRangeAuxSourceBucket(int iBucket)
{
    // The value is checked before it is narrowed to UINT8, so 256 cannot wrap round to bucket 0.
    if (iBucket < 0 || iBucket > 255)
        return false;
    const auto uiBucket = static_cast<UINT8>(iBucket);
    return IsAuxProgramBucket(uiBucket) || IsAuxPreviewBucket(uiBucket);
}

eSysErrors InRangeCrossPointInput(XPTInput eInput)
{
    return eInput >= 0 && eInput < kXPTInputCount ? eERR_OK : eERR_OUT_OF_RANGE;
}
