/*
 * Holds the process-wide lamp manager and T-bar direction source as atomic pointers; each setter
 * replaces the last one, and null means none is installed.
 */
#include "ctrlmain/PanelManager.h"

#include <atomic>

namespace
{
std::atomic<PanelLampsIF*> g_pPanelMgr{nullptr};
std::atomic<TBarDirectionIF*> g_pTBarDirection{nullptr};
} // namespace

PanelLampsIF* GetPanelMgr() { return g_pPanelMgr.load(); }
TBarDirectionIF* GetTBarDirectionSource() { return g_pTBarDirection.load(); }
void SetPanelMgr(PanelLampsIF* pLamps) { g_pPanelMgr.store(pLamps); }
void SetTBarDirectionSource(TBarDirectionIF* pSource) { g_pTBarDirection.store(pSource); }
