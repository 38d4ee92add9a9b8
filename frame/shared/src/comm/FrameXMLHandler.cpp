/*
 * Keeps one process-wide handler pointer in an atomic; setting it swaps the new pointer in and
 * returns the old one.
 */
#include "comm/FrameXMLHandler.h"

#include <atomic>

namespace
{
std::atomic<FrameXMLHandlerIF*> g_pFrameHandler{nullptr};
}

FrameXMLHandlerIF* GetFrameHandler()
{
    return g_pFrameHandler.load();
}

FrameXMLHandlerIF* SetFrameHandler(FrameXMLHandlerIF* pHandler)
{
    return g_pFrameHandler.exchange(pHandler);
}
