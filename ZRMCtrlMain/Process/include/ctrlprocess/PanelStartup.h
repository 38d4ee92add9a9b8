// Starting and stopping the panel manager (hwpanel/HWPanel.h). Start-up
// creates it over the panel boards' bus (the machine's USB, or the one the
// configuration names) and installs it as the process's one panel manager
// (GetHWPanel) and as the frame's panel entry, and publishes the panel
// manager facade (hwpanel/PanelMgr.h) as the lamp manager (GetPanelMgr) and
// the panel sections' IPanelMgr.
#pragma once

#include <functional>
#include <memory>

#include "ctrlmain/PanelManager.h"
#include "hwpanel/HWPanel.h"

class ICtrlMainInterface;

// Builds the panel manager; it may throw an error code (the USB driver
// does when a board cannot be opened).
using PanelManagerFactory = std::function<std::unique_ptr<HWPanel>(ICtrlMainInterface* pCtrlMain)>;
// Null restores the process's own: an HWPanel over the configuration
// StartPanelMgr is given.
void SetPanelManagerFactory(PanelManagerFactory factory);

// The process's hooks (its settings store, the reset flag, the LCD board's
// notices to the main loop, the large panel) over the given configuration.
HWPanelConfig ProcessPanelConfig(HWPanelConfig config = {});

// Creates the panel manager and installs it (GetHWPanel, the frame's panel
// entry) and the facade (GetPanelMgr, GetPanelMgrInterface); a second call
// logs "StartPanelMgr() was called twice." and does nothing.
void StartPanelMgr(ICtrlMainInterface* pCtrlMain, HWPanelConfig config = ProcessPanelConfig());
// Withdraws the facade, stops the boards' threads, then deletes the manager
// once no facade call is inside it. The facade object stays: a call through
// a pointer fetched earlier finds no manager and does nothing. The main loop
// and the worker threads, which reach the manager directly, must have
// stopped.
void StopPanelMgr();
