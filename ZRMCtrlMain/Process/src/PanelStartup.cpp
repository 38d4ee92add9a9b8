#include "ctrlprocess/PanelStartup.h"

#include <mutex>

#include "platform/Log.h"

namespace
{
std::mutex g_lock;
PanelManagerFactory g_factory;
std::unique_ptr<PanelManager> g_pManager;

const char* BoardName(eHWBoardType eType)
{
    switch (eType)
    {
    case eHW_BOARD_TYPE_ALL: return "ALL BOARDS";
    case eHW_BOARD_TYPE_SM_KEYBOARD: return "SM_KEYBOARD";
    case eHW_BOARD_TYPE_LG_KEYBOARD: return "LG_L_KEYBOARD";
    case eHW_BOARD_TYPE_SM_CUSTOM: return "SM_CUSTOM";
    case eHW_BOARD_TYPE_LG_CUSTOM: return "LG_L_CUSTOM";
    case eHW_BOARD_TYPE_SM_TRANSITION: return "SM_TRANSITION";
    case eHW_BOARD_TYPE_LG_TRANSITION: return "LG_TRANSITION";
    case eHW_BOARD_TYPE_LCD: return "LCD";
    case eHW_BOARD_TYPE_UNKNOWN: return "UNKNOWN BOARD";
    }
    return "Unknown";
}
} // namespace

void NoBoardPanelManager::UpdateGUIPanelCodeState(eHWBoardType eType)
{
    DebugPrintf("Panel: no %s board connected", BoardName(eType));
}

void SetPanelManagerFactory(PanelManagerFactory factory)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_factory = std::move(factory);
}

void StartPanelMgr(ICtrlMainInterface* pCtrlMain)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_pManager)
    {
        DebugPrintf("StartPanelMgr() was called twice.");
        return;
    }
    if (g_factory)
    {
        g_pManager = g_factory(pCtrlMain);
    }
    else
    {
        DebugPrintf("Panel manager: the USB panel driver is not built yet; running with no boards");
        g_pManager = std::make_unique<NoBoardPanelManager>();
    }
    SetHWPanel(g_pManager.get());
    SetPanelMgr(g_pManager.get());
}

void StopPanelMgr()
{
    std::lock_guard<std::mutex> lock(g_lock);
    SetHWPanel(nullptr);
    SetPanelMgr(nullptr);
    g_pManager.reset();
}
