/*
 * Binds an output's program and preview source settings to the source buckets that the module
 * type, card slot and output index map to. Both buckets are checked before either setting is
 * touched. On failure, both settings stay unchanged, the error is logged through the given Debug,
 * and the function returns false.
 */
#include "outcard/OutputBuckets.h"

#include "card/Slots.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcTypes.h"

namespace output_buckets
{
bool GiveBuckets(const Debug& log, ModuleType type, UINT8 index, UINT8 n, SrcSettings& pgm, SrcSettings& pvw)
{
    const SlotNumber slot = GetSlotNumber(static_cast<short>(index), type);
    const INT32 pgmBucket = TranslateModuleSlotOutIndexToSrcBucket(type, slot, n, false);
    const INT32 pvwBucket = TranslateModuleSlotOutIndexToSrcBucket(type, slot, n, true);
    // Each bucket must lie in 0 to kMaxSrcBucket before it is narrowed to UINT8.
    if (pgmBucket < 0 || pvwBucket < 0 || pgmBucket > SrcSettings::kMaxSrcBucket ||
        pvwBucket > SrcSettings::kMaxSrcBucket)
    {
        log.ErrorPrint("No source bucket for output %u of card %u (module type %d)\n", static_cast<unsigned>(n),
                       static_cast<unsigned>(index), static_cast<int>(type));
        return false;
    }
    pgm.SetSrcType(SrcType_Bucket);
    pgm.SetSrcBucket(static_cast<UINT8>(pgmBucket));
    pvw.SetSrcType(SrcType_Bucket);
    pvw.SetSrcBucket(static_cast<UINT8>(pvwBucket));
    return true;
}
} // namespace output_buckets
