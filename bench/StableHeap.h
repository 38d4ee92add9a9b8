// Keeps the C library's allocator from handing the memory of the large
// buffers a benchmark allocates and frees in every iteration (documents of
// several hundred kilobytes, a tree's pages) back to the system each time.
// With its default, self-adjusting thresholds a run may pay fresh page faults
// in every iteration on one side of a comparison and not on the other,
// depending only on what happened to be freed before it started.
#pragma once

#include <malloc.h>

inline const bool kStableHeap = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();
