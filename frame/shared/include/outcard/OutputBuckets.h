// The default sources of the outputs of the output cards (slots 11 to 13):
// each output shows its own program bucket and previews its own preview
// bucket, both of type bucket.
#pragma once

#include "base/Debug.h"
#include "base/ModelTypes.h"
#include "platform/Types.h"
#include "source/Src.h"

namespace output_buckets
{
// Gives pgm and pvw the buckets of output n of card `index` of that kind.
// Where the card or the output has no bucket the sources stay as they are,
// the error is logged through `log`, and the result is false.
bool GiveBuckets(const Debug& log, ModuleType type, UINT8 index, UINT8 n, SrcSettings& pgm, SrcSettings& pvw);
} // namespace output_buckets
