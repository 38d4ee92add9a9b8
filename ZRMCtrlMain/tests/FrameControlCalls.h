// Control operations of the process's frame object, callable from a test
// that includes the link's header (the frame object's header is kept out of
// such translation units).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/SysErrors.h"

struct FrameControlCall
{
    std::string name;
    std::function<eSysErrors()> call;
};

// A few forwarders with fixed arguments, by the name of their builder; the
// arguments are those of FrameControlLoopbackTest's direct calls.
std::vector<FrameControlCall> FrameForwarderSamples();
// The fill type of key iKey of M/E 1, and the same as the mirror has it.
eSysErrors FrameSetME1KeyFill(int iKey, int iFill);
int FrameME1KeyFill(int iKey);
