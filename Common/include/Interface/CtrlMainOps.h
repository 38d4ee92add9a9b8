// The operations of the controller core (CtrlMain) that the panel drivers and
// the memories call: a recalled memory handed to the panel sections, and the
// live state of the banks and aux outputs that a memory stores. CtrlMain
// implements it; until it exists the accessor answers null and the callers
// take their missing-core branch. Tests install a recording implementation
// (Common/tests/RecordingCtrlMainOps.h).
//
// Callers hold the hardware mutex or the memory manager's operation lock
// (frameobj/LockOrder.h); the operations take the panel sections' own state.
#pragma once

#include "Interface/PanelTypes.h"
#include "elements/ElementTypes.h"
#include "platform/Types.h"

class CtrlMemSettings;
class FrameSettings;

class CtrlMainOpsIF
{
public:
    virtual ~CtrlMainOpsIF() = default;

    // Applies a recalled memory to the half mixer, both M/E banks, the aux
    // panel and the multiviewer set-up, and re-arms the DVE channels that
    // keys use. Neither record is kept.
    virtual void HandlePresetRecall(FrameSettings* pFrameSettings, CtrlMemSettings* pCtrlSettings) = 0;

    // The live state of a bank: HALF_MIXER_PANEL instance 0, or MIXER_PANEL
    // bank 0 or 1; iKey 0 or 1 (the half mixer's DSK is key 0). Another panel
    // kind gives false or BUTTON_UNKNOWN.
    virtual bool GetBGARMMode(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetPVWLastBtn(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetPGMLastBtn(ePanelType ePanel, int iInstance) = 0;
    virtual eButtonNumIdxType GetKeyFillLastBtn(ePanelType ePanel, int iInstance, int iKey) = 0;
    virtual eButtonNumIdxType GetKeyCutLastBtn(ePanelType ePanel, int iInstance, int iKey) = 0;
    virtual bool GetKeyFXArmState(ePanelType ePanel, int iInstance, int iKey) = 0;

    // Aux output 0 to 29: its last button (BUTTON_UNKNOWN without the aux
    // panel) and its transition time (65535 without the aux panel).
    virtual eButtonNumIdxType GetAUXLastBtn(int iOutput) = 0;
    virtual UINT16 GetAUXTransTime(int iOutput) = 0;
};

// The installed controller core, or null.
CtrlMainOpsIF* GetCtrlMainOps();
// Installs (null removes) the controller core; returns the previous one.
CtrlMainOpsIF* SetCtrlMainOps(CtrlMainOpsIF* pOps);
