// The panel manager facade: every request forwarded to the panel manager
// under the facade's use lock, its result dropped.
#include "hwpanel/PanelMgr.h"

#include <atomic>
#include <chrono>
#include <shared_mutex>
#include <thread>

#include "hwpanel/HWPanel.h"

namespace
{
// Shared by every forwarding call, held alone while the manager is deleted
// (frameobj/LockOrder.h).
std::shared_mutex g_managerUse;
std::atomic<PanelMgr*> g_pPublished{nullptr};
// Deletions waiting for the use lock. The lock lets a new reader in while
// others read, so callers that never pause would keep a deletion out for
// good: a call that is not already inside another waits until it has passed.
std::atomic<int> g_iDeletionsWaiting{0};
thread_local int t_iCallDepth = 0;

PanelMgr& Facade()
{
    // Never deleted: a pointer fetched before shutdown stays callable.
    static PanelMgr* const pFacade = new PanelMgr;
    return *pFacade;
}

template <typename F>
tag_eSysErrors Forward(F&& request)
{
    if (t_iCallDepth == 0)
        while (g_iDeletionsWaiting.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::shared_lock<std::shared_mutex> lock(g_managerUse);
    ++t_iCallDepth;
    if (HWPanel* pPanel = GetHWPanel())
        request(*pPanel);
    --t_iCallDepth;
    return eERR_OK;
}
} // namespace

PanelMgr* GetPanelMgrFacade() { return g_pPublished.load(); }
PanelMgr* PublishPanelMgr(bool bPublish)
{
    g_pPublished.store(bPublish ? &Facade() : nullptr);
    SetPanelMgrInterface(bPublish ? &Facade() : nullptr);
    return &Facade();
}

void WithoutPanelMgrCalls(const std::function<void()>& f)
{
    ++g_iDeletionsWaiting;
    std::unique_lock<std::shared_mutex> lock(g_managerUse);
    --g_iDeletionsWaiting;
    f();
}

// The panel sections send their own state when the controller core's
// DetectPanel asks them.
tag_eSysErrors PanelMgr::SendInitData(eHWUpdateType) { return eERR_OK; }

tag_eSysErrors PanelMgr::SetButtonColors(int iBank, eAUXObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlink)
{
    return Forward([&](HWPanel& p) { p.SetButtonColors(iBank, eObj, iIndex, colour, uiBlink); });
}
tag_eSysErrors PanelMgr::SetButtonColors(int iBank, eCustomObj eObj, int iIndex, tagRGBA colour,
                                         unsigned int uiBlink)
{
    return Forward([&](HWPanel& p) { p.SetButtonColors(iBank, eObj, iIndex, colour, uiBlink); });
}
tag_eSysErrors PanelMgr::SetButtonColors(int iBank, eEMEMObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlink)
{
    return Forward([&](HWPanel& p) { p.SetButtonColors(iBank, eObj, iIndex, colour, uiBlink); });
}
tag_eSysErrors PanelMgr::SetButtonColors(int iBank, eHalfMixerObj eObj, int iIndex, tagRGBA colour,
                                         unsigned int uiBlink)
{
    return Forward([&](HWPanel& p) { p.SetButtonColors(iBank, eObj, iIndex, colour, uiBlink); });
}
tag_eSysErrors PanelMgr::SetButtonColors(int iBank, eMixerObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlink)
{
    return Forward([&](HWPanel& p) { p.SetButtonColors(iBank, eObj, iIndex, colour, uiBlink); });
}
tag_eSysErrors PanelMgr::SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn)
{
    return Forward([&](HWPanel& p) { p.SetLEDState(iBank, eObj, iIndex, bOn); });
}
tag_eSysErrors PanelMgr::SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn)
{
    return Forward([&](HWPanel& p) { p.SetLEDState(iBank, eObj, iIndex, bOn); });
}
tag_eSysErrors PanelMgr::SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow,
                                    const char* szText, bool bUpdate)
{
    return Forward([&](HWPanel& p) { p.SetLCDText(iBank, ePanel, iButton, eRow, szText, bUpdate); });
}
tag_eSysErrors PanelMgr::SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                                    const char* szText)
{
    return Forward([&](HWPanel& p) { p.SetLCDText(iBank, ePanel, iDisplay, eRow, 0, szText); });
}
tag_eSysErrors PanelMgr::SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                                    unsigned char uiColumn, const char* szText)
{
    return Forward([&](HWPanel& p) { p.SetLCDText(iBank, ePanel, iDisplay, eRow, uiColumn, szText); });
}
tag_eSysErrors PanelMgr::SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA colour)
{
    return Forward([&](HWPanel& p) { p.SetLCDTextBackgroundColor(iBank, ePanel, iButton, colour, false); });
}
tag_eSysErrors PanelMgr::SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider,
                                                  int iFont)
{
    return Forward([&](HWPanel& p) { p.SetLCDTextFontAndDivider(iBank, ePanel, iButton, bDivider, iFont); });
}
tag_eSysErrors PanelMgr::UpdateAllButtonLCDs(int iBank, ePanelType ePanel)
{
    return Forward([&](HWPanel& p) { p.UpdateAllButtonLCDs(iBank, ePanel); });
}
int PanelMgr::UpdateTBarSliderLEDs(ePanelType ePanel, int iBank, int iPosition, eTBARDirection eDirection,
                                   bool bClear)
{
    return Forward([&](HWPanel& p) { p.UpdateTBarSliderLEDs(ePanel, iBank, iPosition, eDirection, bClear); });
}
bool PanelMgr::GetGlobalCodeUpgradeInProgressFlag() const
{
    bool bFlag = false;
    Forward([&](HWPanel& p) { bFlag = p.GetGlobalCodeUpgradeInProgressFlag(); });
    return bFlag;
}
