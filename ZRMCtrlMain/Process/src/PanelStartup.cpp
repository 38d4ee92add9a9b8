#include "ctrlprocess/PanelStartup.h"

#include <mutex>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameServices.h"
#include "platform/Log.h"

namespace
{
std::mutex g_lock;
PanelManagerFactory g_factory;
std::unique_ptr<HWPanel> g_pManager;
} // namespace

void SetPanelManagerFactory(PanelManagerFactory factory)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_factory = std::move(factory);
}

HWPanelConfig ProcessPanelConfig(HWPanelConfig config)
{
    config.hooks.systemVars = &GetSystemVars;
    config.hooks.resetInProgress = &ResetInProgress;
    config.hooks.lcdPanelConnected = &SetLCDPanelConnected;
    return config;
}

void StartPanelMgr(ICtrlMainInterface* pCtrlMain, HWPanelConfig config)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_pManager)
    {
        DebugPrintf("StartPanelMgr() was called twice.");
        return;
    }
    g_pManager = g_factory ? g_factory(pCtrlMain) : std::make_unique<HWPanel>(std::move(config));
    if (!g_pManager)
        return;
    g_pManager->SetCtrlMainObject(pCtrlMain);
    SetHWPanel(g_pManager.get());
    SetPanelMgr(g_pManager.get());
    GetFrameServices().SetHWPanel(g_pManager.get());
}

void StopPanelMgr()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (GetFrameServices().GetHWPanel() == g_pManager.get())
        GetFrameServices().SetHWPanel(nullptr);
    SetPanelMgr(nullptr);
    // GetHWPanel answers null from here: nothing is created again while
    // the process goes down.
    DeleteHWPanel();
    g_pManager.reset();
}
