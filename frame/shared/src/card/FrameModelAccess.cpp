/*
 * Holds two process-wide accessor functions that lead to the frame's system card status interface
 * and its video format interface. SetFrameModelAccessors installs both and returns the pair it
 * replaced, so the caller can put them back. The getters return nullptr while no accessor is
 * installed.
 */
#include "card/FrameModelAccess.h"

#include <atomic>

namespace
{
std::atomic<SystemCardGetStatusIF* (*)()> g_pfnSystemCardGetStatusIF{nullptr};
std::atomic<VideoFormatGetIF* (*)()> g_pfnVideoFormatGetIF{nullptr};
} // namespace

FrameModelAccessors SetFrameModelAccessors(const FrameModelAccessors& accessors)
{
    FrameModelAccessors previous;
    // Each is swapped on its own, so a concurrent reader may pair the new system card accessor
    // with the old video format one.
    previous.pfnSystemCardGetStatusIF = g_pfnSystemCardGetStatusIF.exchange(accessors.pfnSystemCardGetStatusIF);
    previous.pfnVideoFormatGetIF = g_pfnVideoFormatGetIF.exchange(accessors.pfnVideoFormatGetIF);
    return previous;
}

SystemCardGetStatusIF* GetFrameSystemCardGetStatusIF()
{
    auto* pfn = g_pfnSystemCardGetStatusIF.load();
    return pfn ? pfn() : nullptr;
}

VideoFormatGetIF* GetFrameVideoFormatGetIF()
{
    auto* pfn = g_pfnVideoFormatGetIF.load();
    return pfn ? pfn() : nullptr;
}
