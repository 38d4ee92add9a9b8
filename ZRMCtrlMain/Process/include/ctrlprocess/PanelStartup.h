// Starting and stopping the panel manager. Until the USB panel manager is
// built, start-up installs one with no boards: it counts the main loop's
// connect passes, reports every board kind as not connected, and lights
// nothing, so the main loop runs as it does on a desk with no panel
// attached. The real panel manager replaces it through the factory.
#pragma once

#include <functional>
#include <memory>

#include "ctrlmain/PanelManager.h"

class ICtrlMainInterface;

// Both faces of one panel manager.
class PanelManager : public PanelHardwareIF, public PanelLampsIF
{
};

// The panel manager with no boards.
class NoBoardPanelManager : public PanelManager
{
public:
    int GetConnectTimeout() override { return m_iConnectTimeout; }
    void IncrementConnectTimeout() override { ++m_iConnectTimeout; }
    void ResetConnectTimeout() override { m_iConnectTimeout = 0; }
    bool GetSingleCodeUpgradeInProgressFlag() override { return false; }
    bool GetGlobalCodeUpgradeInProgressFlag() override { return false; }
    void UpdateGUIPanelCodeState(eHWBoardType eType) override;
    void HandleJoystick() override {}
    int UpdateTBarSliderLEDs(ePanelType, int, int, eTBARDirection, bool) override { return 0; }

private:
    int m_iConnectTimeout = 0; // the main loop's thread only
};

// Builds the panel manager; it may throw an error code (the USB driver
// does when a board cannot be opened).
using PanelManagerFactory = std::function<std::unique_ptr<PanelManager>(ICtrlMainInterface* pCtrlMain)>;
// Null restores the manager with no boards.
void SetPanelManagerFactory(PanelManagerFactory factory);

// Creates the panel manager and installs it (GetHWPanel, GetPanelMgr); a
// second call logs "StartPanelMgr() was called twice." and does nothing.
void StartPanelMgr(ICtrlMainInterface* pCtrlMain);
// Removes and deletes it. Every thread that uses it must have stopped.
void StopPanelMgr();
