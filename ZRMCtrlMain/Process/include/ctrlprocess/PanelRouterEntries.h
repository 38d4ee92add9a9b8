// The panel router (CtrlMain) behind the menu's property writes and the
// remote commands: the property interfaces (ctrlprocess/PropertyServices.h)
// whose operations answer nothing but the remote recall's result, served by
// the router's own operations.
// Start-up installs one for the router it creates and removes it before the
// router goes.
#pragma once

#include "ctrlprocess/PropertyServices.h"

class CtrlMain;

class PanelRouterEntries : public PanelRouterPropertiesIF, public KeyPanelPropertiesIF, public BusPanelPropertiesIF
{
public:
    explicit PanelRouterEntries(CtrlMain& router) : m_router(router) {}

    // Installs (Remove: withdraws, where still installed) the three entries.
    void Install();
    void Remove();

    // PanelRouterPropertiesIF
    void SetShiftLatching(bool bLatching) override;
    // KeyPanelPropertiesIF
    void ToggleFXTrigState(ePanelType ePanel, int iPanelInstance, int iKeyInstance) override;
    void RouteKey(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eButtonNumIdxType eButton,
                  bool bFromPanel) override;
    void SetHMEKeyMatteUpdateSrcFlag(bool bFlag) override;
    // A key outside 0..255 changes nothing.
    void SetFMEKeyMatteUpdateSrcFlag(int iPanelInstance, int iKeyInstance, bool bFlag) override;
    CtrlBusElement GetME_KeyAlphaBusInfo(int iPanelInstance, int iKeyInstance) override;
    CtrlBusElement GetME_KeyFillBusInfo(int iPanelInstance, int iKeyInstance) override;
    CtrlBusElement GetHME_DSKAlphaBusInfo(int iPanelInstance) override;
    CtrlBusElement GetHME_DSKFillBusInfo(int iPanelInstance) override;
    // BusPanelPropertiesIF
    void RoutePGM(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW) override;
    void RoutePVW(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW) override;
    CtrlBusElement GetME_PGMBusInfo(int iPanelInstance) override;
    CtrlBusElement GetHME_PGMBusInfo(int iPanelInstance) override;
    void UpdateInputLCDColor() override;
    // A negative memory number recalls nothing: -3993, no memory.
    int SetForRemoteMemoryRecall(int iMemory) override;

private:
    CtrlMain& m_router;
};
