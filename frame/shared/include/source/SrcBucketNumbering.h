// The 75 source buckets (0..74) are the common currency for switchable
// outputs: one per program and preview side of every aux output of the M/E
// card (slot 8), of every output of an aux-output card and of every channel of
// a universal-output card (slots 11..13), plus one clean-feed bucket per
// mix-effect bank (36..38). Preview bucket = program bucket + 39.
//
//   0..5   M/E aux outputs 0..5           39..44 their previews
//   6..29  aux-output cards, 8 per slot   45..68 their previews
//   30..35 universal outputs, 2 per slot  69..74 their previews
//   36..38 clean feed of HME, FME0, FME1  (no preview)
#pragma once

#include "base/ModelTypes.h"
#include "platform/Types.h"

// The bucket of an output, or -1 where the triple has none. Never produces
// the mix-effect buckets 36..38.
INT32 TranslateModuleSlotOutIndexToSrcBucket(ModuleType eModule, SlotNumber eSlot, UINT32 uiOutIndex, bool IsPreview);

// Always writes all three results; buckets 36..38 give the same triples as
// 0..2 (only TranslateSrcBucketToMEType tells them apart) and 75..255 give
// (Unknown_Module, SlotNum_Invalid, 0).
void TranslateSrcBucketToModuleSlotOutIndex(UINT8 uiSrcBucketIndex, ModuleType* eModule, SlotNumber* eSlot,
                                            UINT32* uiOutIndex);

bool IsSrcBucketForUOC(UINT8 uiSrcBucketIndex);
bool IsSrcBucketForNAC(UINT8 uiSrcBucketIndex);
void TranslateSrcBucketToUOScreen(UINT8 uiSrcBucketIndex, eUOScreen* eScreen);
INT32 TranslateMETypeToSrcBucket(eME eMEType);
void TranslateSrcBucketToMEType(UINT8 uiSrcBucketIndex, eME* eMEType);
bool IsAuxProgramBucket(UINT8 bucket);
bool IsAuxPreviewBucket(UINT8 bucket);
