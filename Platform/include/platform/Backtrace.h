// The current thread's call stack as text, one frame a line, for debug logs.
#pragma once

#include <string>
#include <vector>

namespace platform
{
// At most iMaxFrames (1 to 100) frames, innermost first, each as the C
// library names it (module, symbol and offset where known); empty when the
// stack cannot be read.
std::vector<std::string> CurrentBacktrace(int iMaxFrames = 100);
} // namespace platform
