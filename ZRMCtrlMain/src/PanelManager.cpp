#include "ctrlmain/PanelManager.h"

#include <atomic>

namespace
{
std::atomic<PanelHardwareIF*> g_pHWPanel{nullptr};
std::atomic<PanelLampsIF*> g_pPanelMgr{nullptr};
std::atomic<TBarDirectionIF*> g_pTBarDirection{nullptr};
} // namespace

PanelHardwareIF* GetHWPanel() { return g_pHWPanel.load(); }
PanelLampsIF* GetPanelMgr() { return g_pPanelMgr.load(); }
TBarDirectionIF* GetTBarDirectionSource() { return g_pTBarDirection.load(); }
void SetHWPanel(PanelHardwareIF* pPanel) { g_pHWPanel.store(pPanel); }
void SetPanelMgr(PanelLampsIF* pLamps) { g_pPanelMgr.store(pLamps); }
void SetTBarDirectionSource(TBarDirectionIF* pSource) { g_pTBarDirection.store(pSource); }

void HandleJoystick()
{
    if (PanelHardwareIF* pPanel = GetHWPanel())
        pPanel->HandleJoystick();
}
