// What the touch-screen menu's property writes call beyond the frame object
// and its links: the panel manager's preferences, resets and locks, the panel
// router's shift latching and the stored files that a factory reset deletes
// (the shot boxes are the store's own: memories/ShotBoxVars.h).
// Each is reached through an accessor that answers what start-up (or a test)
// installed, or null; a write whose service is missing skips that step.
#pragma once

#include <QString>

#include "Interface/PanelHardware.h" // eHWBoardType
#include "Interface/PanelTypes.h"
#include "elements/CtrlElements.h"
#include "elements/ElementTypes.h"
#include "platform/Types.h"
#include "xml/ModelEnums.h" // eResetType

// The panel manager (HWPanel) as the menu's writes use it; the calls and
// their flags are the panel manager's own.
class PanelPropertiesIF
{
public:
    virtual ~PanelPropertiesIF() = default;
    virtual int SetKeyboardButtonLCDBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData) = 0;
    virtual int SetPanelButtonsBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData) = 0;
    virtual int SetTouchScreenBacklight(int iBrightness, bool bSaveInSysVars) = 0;
    virtual int SetTransAndCustomLCDBrightness(int iBrightness, bool bSaveInSysVars) = 0;
    virtual int SetTransAndCustomLCDContrast(int iContrast, bool bSaveInSysVars) = 0;
    virtual int SetCustomME1Mode(unsigned char uiValue, bool bSaveInSysVars) = 0;
    virtual int SetCustomME2Mode(unsigned char uiValue, bool bSaveInSysVars) = 0;
    virtual void SetME1LockedOut(bool bValue, bool bSaveInSysVars) = 0;
    virtual void SetME2LockedOut(bool bValue, bool bSaveInSysVars) = 0;
    virtual void SetPGMLockedOut(bool bValue, bool bSaveInSysVars) = 0;
    virtual void SetShiftLatching(bool bValue, bool bSaveInSysVars) = 0;
    virtual void SetMemAutoLock(bool bValue, bool bSaveInSysVars) = 0;
    // Sends the current preferences to the menu.
    virtual int UpdateGUI_UserPrefs() = 0;
    // Backlight off and "Reset In Progress" on the panel.
    virtual int ResetSystem(eResetType eResetValue) = 0;
    virtual int SetPanelLockMode(int iWhat, bool bLock, bool bIsByUser) = 0;
    // 1 while that part of the panel is locked (by the user only, with
    // bUserLockOnly); a panel that cannot tell answers 0.
    virtual int GetPanelLockMode(int /*iWhatToLock*/, bool /*bUserLockOnly*/) { return 0; }
    virtual int TurnOffTouchScreenBacklight() = 0;
    virtual void FrameConnection(bool bConnected) = 0;
    // The panel's hardware test mode: 1 on, 0 off.
    virtual int SetHardwareTestMode(int iTestMode) = 0;
};
PanelPropertiesIF* GetPanelProperties();
void SetPanelProperties(PanelPropertiesIF* pPanel);

// The panel router (CtrlMain): the shift buttons' latching.
class PanelRouterPropertiesIF
{
public:
    virtual ~PanelRouterPropertiesIF() = default;
    virtual void SetShiftLatching(bool bLatching) = 0;
};
PanelRouterPropertiesIF* GetPanelRouterProperties();
void SetPanelRouterProperties(PanelRouterPropertiesIF* pRouter);

// The panel router (CtrlMain) as the menu's key writes use it: the key
// buses' selections, the matte-update flags, the FX trigger and a key's
// route as if a key-bus button had been pressed.
class KeyPanelPropertiesIF
{
public:
    virtual ~KeyPanelPropertiesIF() = default;
    virtual void ToggleFXTrigState(ePanelType ePanel, int iPanelInstance, int iKeyInstance) = 0;
    virtual void RouteKey(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eButtonNumIdxType eButton,
                          bool bFromPanel) = 0;
    // The next fill-matte change of the half bank's key / a full bank's key
    // updates its key bus.
    virtual void SetHMEKeyMatteUpdateSrcFlag(bool bFlag) = 0;
    virtual void SetFMEKeyMatteUpdateSrcFlag(int iPanelInstance, int iKeyInstance, bool bFlag) = 0;
    // The elements now selected on a key's alpha and fill buses.
    virtual CtrlBusElement GetME_KeyAlphaBusInfo(int iPanelInstance, int iKeyInstance) = 0;
    virtual CtrlBusElement GetME_KeyFillBusInfo(int iPanelInstance, int iKeyInstance) = 0;
    virtual CtrlBusElement GetHME_DSKAlphaBusInfo(int iPanelInstance) = 0;
    virtual CtrlBusElement GetHME_DSKFillBusInfo(int iPanelInstance) = 0;
};
KeyPanelPropertiesIF* GetKeyPanelProperties();
void SetKeyPanelProperties(KeyPanelPropertiesIF* pKeyPanel);

// The panel router (CtrlMain) as the menu's bus, input and memory writes use
// it: a bus button routed as if pressed, the program bus's element, the
// input LCD colours and a memory recalled through the memory panel.
class BusPanelPropertiesIF
{
public:
    virtual ~BusPanelPropertiesIF() = default;
    virtual void RoutePGM(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW) = 0;
    virtual void RoutePVW(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW) = 0;
    virtual CtrlBusElement GetME_PGMBusInfo(int iPanelInstance) = 0;
    virtual CtrlBusElement GetHME_PGMBusInfo(int iPanelInstance) = 0;
    virtual void UpdateInputLCDColor() = 0;
    // The recall's result (tag_eSysErrors), which a remote recall answers.
    virtual int SetForRemoteMemoryRecall(int iMemory) = 0;
};
BusPanelPropertiesIF* GetBusPanelProperties();
void SetBusPanelProperties(BusPanelPropertiesIF* pBusPanel);

// The diagnostics pages' operations (ctrlpanel/Diagnostics.h, whose
// results these are) and the panel firmware upgrade thread's start
// (ctrlpanel/UpgradeHWPanelSW.h), as the menu's "DG_" and
// "PNL_CodeMatchProperty" writes use them.
class DiagnosticsPropertiesIF
{
public:
    virtual ~DiagnosticsPropertiesIF() = default;
    virtual int SetHardwareTestMode(int iTestType, int iTestValue) = 0;
    virtual int SendEnablesToGui() = 0;
    virtual int DiagTBarJoyStickMenuActive(bool bMenuIsActive) = 0;
    virtual int DiagTBarJoyStickTests(int iTestType, int iTestValue) = 0;
    virtual int JoyStickRecenter() = 0;
    virtual int SetTBarTopBottom(int iTestType, int iTop) = 0;
    virtual int TallyEnterExitMenu(int iTestValue) = 0;
    virtual int SetDiagTally(int iTallyNum, int iValue, bool bAll) = 0;
    virtual int GPIOEnterExitMenu(int iTestValue) = 0;
    virtual int SetDiagGPO(int iNum, int iValue) = 0;
    // Starts the upgrade of that board type unless one is running.
    virtual void UpdateSW(eHWBoardType eType) = 0;
};
DiagnosticsPropertiesIF* GetDiagnosticsProperties();
void SetDiagnosticsProperties(DiagnosticsPropertiesIF* pDiagnostics);

// The stored files a factory reset deletes, in the order it deletes them.
// The controller's settings (SystemVars) are reset by the reset itself.
enum class eStoredFile : int
{
    ShotBox = 0,
    Tally,
    BusTranslator,
    Memories, // all 1001 memories of the memory manager
    AllTrans,
    CustomMap,
    RemotePanel,
    AuxUserDefined,
    Count,
};

// One store's delete of its own files; each store deletes only inside the
// data folder it was given.
class StoredFileIF
{
public:
    virtual ~StoredFileIF() = default;
    virtual int DeleteNV() = 0;
};
// Null for an empty entry or one outside the list.
StoredFileIF* GetStoredFile(eStoredFile which);
// One outside the list is ignored.
void SetStoredFile(eStoredFile which, StoredFileIF* pStore);
