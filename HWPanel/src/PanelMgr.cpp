// The panel manager facade: every request forwarded to the panel manager
// under the facade's use lock, its result dropped.
#include "hwpanel/PanelMgr.h"

#include <atomic>
#include <shared_mutex>

#include "hwpanel/HWPanel.h"

namespace
{
// Shared by every forwarding call, held alone while the manager is deleted
// (frameobj/LockOrder.h).
std::shared_mutex g_managerUse;
std::atomic<PanelMgr*> g_pPublished{nullptr};

PanelMgr& Facade()
{
    // Never deleted: a pointer fetched before shutdown stays callable.
    static PanelMgr* const pFacade = new PanelMgr;
    return *pFacade;
}

template <typename F>
tag_eSysErrors Forward(F&& request)
{
    std::shared_lock<std::shared_mutex> lock(g_managerUse);
    if (HWPanel* pPanel = GetHWPanel())
        request(*pPanel);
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
    std::unique_lock<std::shared_mutex> lock(g_managerUse);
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
