/*
 * Aborts the program, after logging the place and member, when a required pointer is null.
 */
#include "frameobj/FrameEntity.h"

#include <cstdlib>

namespace frameobj
{
void RequirePointer(const void* p, const char* member, const char* where)
{
    if (p != nullptr)
        return;
    ErrorPrintf("%s: %s is null\n", where, member);
    std::abort();
}
} // namespace frameobj
