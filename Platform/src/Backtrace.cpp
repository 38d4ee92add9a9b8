#include "platform/Backtrace.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

namespace platform
{
// Captures up to iMaxFrames return addresses (clamped to 1..100) of the calling thread and turns
// each into its symbol text. The result is empty when nothing is captured or the symbol lookup
// fails. The symbol array is a single allocation, freed here.
std::vector<std::string> CurrentBacktrace(int iMaxFrames)
{
    constexpr int kMaxFrames = 100;
    void* frames[kMaxFrames];
    const int iWanted = std::clamp(iMaxFrames, 1, kMaxFrames);
    const int iFrames = backtrace(frames, iWanted);
    std::vector<std::string> lines;
    if (iFrames <= 0)
        return lines;
    char** ppSymbols = backtrace_symbols(frames, iFrames);
    if (!ppSymbols)
        return lines;
    lines.reserve(static_cast<size_t>(iFrames));
    for (int i = 0; i < iFrames; ++i)
        lines.emplace_back(ppSymbols[i] ? ppSymbols[i] : "?");
    std::free(ppSymbols);
    return lines;
}
} // namespace platform
