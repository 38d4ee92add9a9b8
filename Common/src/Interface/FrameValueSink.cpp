/*
 * Keeps the process-wide frame-value sink in an atomic pointer, null until set; setting returns
 * nothing.
 */
#include "Interface/FrameValueSink.h"

#include <atomic>

namespace
{
std::atomic<IFrameValueSink*> s_pSink{nullptr};
}

IFrameValueSink* GetFrameValueSink()
{
    return s_pSink.load();
}

void SetFrameValueSink(IFrameValueSink* pSink)
{
    s_pSink.store(pSink);
}
