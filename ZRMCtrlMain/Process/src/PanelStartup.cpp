#include "ctrlprocess/PanelStartup.h"

#include <mutex>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/UpgradeHWPanelSW.h"
#include "frameobj/FrameServices.h"
#include "hwpanel/PanelMgr.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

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
    config.hooks.menuUpdateInProgress = &GetMenuUpdateInProgress;
    config.hooks.asyncInProgress = &GetAsyncInProgress;
    config.hooks.isBigController = &IsThisABigController;
    config.hooks.showMessage = [](const std::string& text, const std::string& title, MessageSeverity eKind) {
        IGuiControlInterface* pGui = GetGUIControl();
        if (pGui)
            pGui->ShowMessage(text, title, eKind);
        return pGui != nullptr;
    };
    config.hooks.hardwareCall = [](const std::function<void()>& call) {
        GenericMutexLock hw(*GetHWMutex());
        SetHWUpdateInProgress(true);
        call();
        SetHWUpdateInProgress(false);
    };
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
    // The facade first: without a manager its calls do nothing.
    SetPanelMgr(PublishPanelMgr(true));
    g_pManager = g_factory ? g_factory(pCtrlMain) : std::make_unique<HWPanel>(std::move(config));
    if (!g_pManager)
    {
        DebugPrintf("GetHWPanel() returned NULL in StartPanelMgr().");
        return;
    }
    g_pManager->SetCtrlMainObject(pCtrlMain);
    SetHWPanel(g_pManager.get());
    GetFrameServices().SetHWPanel(g_pManager.get());
}

void StopPanelMgr()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (GetFrameServices().GetHWPanel() == g_pManager.get())
        GetFrameServices().SetHWPanel(nullptr);
    // An upgrade run uses the manager for minutes: it ends (at its next
    // pause, after a load under way) before the manager goes.
    GetPanelUpgradeThread().Stop();
    SetPanelMgr(nullptr);
    PublishPanelMgr(false);
    // The boards' threads end first, outside the facade's use lock: their
    // handlers may be inside a facade call. Then the manager goes once no
    // facade call is inside it; GetHWPanel answers null from here, so a
    // facade pointer fetched earlier does nothing and nothing is created
    // again while the process goes down.
    if (g_pManager)
        g_pManager->GetHW_ZRM_Ptr()->Stop();
    WithoutPanelMgrCalls([] {
        DeleteHWPanel();
        g_pManager.reset();
    });
}
