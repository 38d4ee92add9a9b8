// The panel manager facade: the controller's IPanelMgr, forwarding every
// request to the process's panel manager (GetHWPanel) and answering 0
// whatever the manager answers (its failures show in its log lines). It is
// also the controller core's lamp manager (GetPanelMgr, ctrlmain).
//
// Lifetime. One facade per process, created on first use and never deleted:
// a pointer fetched from it stays valid until the process ends. It is
// published (GetPanelMgrFacade, GetPanelMgrInterface) between start-up and
// shutdown; after the panel manager is gone a call through a pointer fetched
// earlier finds no manager and does nothing. Every forwarding call holds the
// facade's use lock shared; the manager is deleted only with it held alone
// (WithoutPanelMgrCalls), so no call is ever inside a manager being deleted.
// The use lock's place: frameobj/LockOrder.h.
#pragma once

#include <functional>

#include "Interface/IPanelMgr.h"
#include "Interface/PanelHardware.h"

class PanelMgr : public IPanelMgr, public PanelLampsIF
{
public:
    tag_eSysErrors SendInitData(eHWUpdateType eType) override;
    tag_eSysErrors SetButtonColors(int iBank, eAUXObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime) override;
    tag_eSysErrors SetButtonColors(int iBank, eCustomObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime) override;
    tag_eSysErrors SetButtonColors(int iBank, eEMEMObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime) override;
    tag_eSysErrors SetButtonColors(int iBank, eHalfMixerObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime) override;
    tag_eSysErrors SetButtonColors(int iBank, eMixerObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime) override;
    tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn) override;
    tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn) override;
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow, const char* szText,
                              bool bUpdate) override;
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                              const char* szText) override;
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow, unsigned char uiColumn,
                              const char* szText) override;
    tag_eSysErrors SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA colour) override;
    tag_eSysErrors SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider,
                                            int iFont) override;

    bool GetGlobalCodeUpgradeInProgressFlag() const override;
    tag_eSysErrors UpdateAllButtonLCDs(int iBank, ePanelType ePanel) override;
    int UpdateTBarSliderLEDs(ePanelType ePanel, int iBank, int iPosition, eTBARDirection eDirection,
                             bool bClear) override;
};

// The published facade, null before start-up and after shutdown.
PanelMgr* GetPanelMgrFacade();
// Publishes the facade (true) or withdraws it (false), also as the sections'
// GetPanelMgrInterface (Interface/IPanelMgr.h); returns it.
PanelMgr* PublishPanelMgr(bool bPublish);
// Runs f while no facade call is inside the panel manager, and none enters
// until it returns (the manager's deletion). A thread that f waits for must
// not be inside a facade call.
void WithoutPanelMgrCalls(const std::function<void()>& f);
