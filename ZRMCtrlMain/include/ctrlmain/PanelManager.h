// What the controller core asks of the panel beyond the panel manager
// itself (whose one accessor is GetHWPanel, hwpanel/HWPanel.h): the lamp and
// label manager (the T-bar lamp strips) and the panel router's T-bar
// directions. Start-up installs them and removes them when it stops; while
// none is installed the accessors answer null and the callers skip the
// panel. Tests install recording ones.
#pragma once

#include "Interface/PanelHardware.h"
#include "Interface/PanelTypes.h" // eTBARDirection
#include "frameobj/FrameTypes.h"
#include "platform/Types.h"

// What the lamp task asks of the panel router (CtrlMain): the direction of
// a bank's T-bar stroke.
class TBarDirectionIF
{
public:
    virtual ~TBarDirectionIF() = default;
    virtual eTBARDirection GetTBarDirection(ePanelType ePanel, int iInstance) = 0;
};

// The installed objects, or null.
PanelLampsIF* GetPanelMgr();
TBarDirectionIF* GetTBarDirectionSource();
// Each installs (null removes) its entry.
void SetPanelMgr(PanelLampsIF* pLamps);
void SetTBarDirectionSource(TBarDirectionIF* pSource);
