// The owner of the two full mix-effect banks (pME[0] is M/E 1, pME[1] M/E 2)
// and the controller core's only way into them. It decides which bank a
// panel event is for and whether it may reach it:
//
//  - ME2 drive (the system settings' master switch and ME2 panel mode both
//    on): the physical M/E panel section 0 drives M/E 2; the custom button
//    "M/E 2 control" switches the mode, handing the shift state and the
//    lever position over to the bank that takes the panel;
//  - a locked-out bank refuses its events (-9994) and its lamps stay dark;
//  - lock mode in force (the frame's M/E lock mode on and neither bank locked
//    out): a press of a bus or transition button drives both banks, M/E 1
//    first, inside one batch of the main link, so that the commands of both
//    travel in one document. A T-bar move drives both banks as well, the
//    bank not addressed first, but opens no batch: each bank's lever
//    position goes out on the fast link on its own, and a batch would stay
//    empty.
//
// It forwards remote routes, settings, refreshes and memory recall to the
// banks and answers the banks' state queries, with fixed answers for a bank
// outside 0..1.
//
// Threads: panel events arrive with the hardware mutex held; the custom
// button notice on the thread that applies controller-side documents. The
// manager keeps no state and no lock of its own; a both-banks press holds the
// main link's batch mutex across the two banks' presses (frameobj/
// LockOrder.h). It is destroyed without the hardware mutex held, since the
// banks stop their transition areas' hold timers, whose ticks take it.
#pragma once

#include <memory>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/MixerEffect.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameSubject.h"

class CtrlHandler;
class CtrlMemSettings;
class FrameSettings;

// The command batch that a both-banks press fills: the main link's
// StartNewXML / StopNewXML. Tests put a recording one in its place.
class MEBatchLink
{
public:
    virtual ~MEBatchLink() = default;
    // Opens the batch; false without a link (nothing is opened).
    virtual bool StartBatch() = 0;
    // Closes the batch and sends what it holds.
    virtual eSysErrors StopBatch() = 0;
};
// The main frame link's batch.
MEBatchLink& FrameCommBatch();

class MixerEffectMgr : public FrameObserverInterface
{
public:
    static constexpr int kBanks = 2;

    // Creates M/E 1, then M/E 2. pBatch: the batch of both-banks presses
    // (null: the main link's).
    explicit MixerEffectMgr(MEBatchLink* pBatch = nullptr);
    // Deletes M/E 1, then M/E 2 ("Deleting FME %d").
    ~MixerEffectMgr() override;
    MixerEffectMgr(const MixerEffectMgr&) = delete;
    MixerEffectMgr& operator=(const MixerEffectMgr&) = delete;

    // --- panel events -----------------------------------------------------------------------------
    // iObjInstance: the physical M/E panel section (0 or 1). -9994 outside
    // 0..1 and for a locked-out bank outside lock mode; -9989 without the
    // system or frame settings; else the bank's result.
    tag_eSysErrors ButtonEvent(int iObjInstance, eMixerObj eObj, eButtonState eState, int iInstance);
    // Both banks (M/E 1, then M/E 2) in one batch for the objects lock mode
    // shares; any other object to the addressed bank alone. M/E 2's error,
    // else M/E 1's, else 0; 0 and nothing done without the link.
    tag_eSysErrors ButtonEvent3D(int iBank, eMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iObjInstance, int iValue, bool bFirstTBAR);
    // The other bank's move, then the addressed bank's; no batch. The
    // addressed bank's error, else the other's, else 0.
    tag_eSysErrors TBarEvent3D(int iBank, int iOtherObjInstance, int iValue, bool bFirstTBAR);

    // --- commands (any non-zero instance is M/E 2; no lock-out check) ------------------------------
    tag_eSysErrors RoutePGM(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RoutePVW(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RouteKey(int iObjInstance, int iKeyIndex, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors ToggleFXTrigState(int iObjInstance, int iKeyIndex);
    void SetShiftLatching(bool bLatching);
    // Locking leaves the bank's custom-row mode; the bank shown on the panel
    // goes dark (locking) or is redrawn whole (unlocking).
    void SetLockedOut(int iInstance, bool bLocked);
    // Both banks draw; a locked-out bank is turned dark right after. 0.
    tag_eSysErrors SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType);
    // The bank shown on the panel only.
    void UpdateInputLCD();
    void UpdateInputLCDColor();
    void SetupInitState();
    // Registers the manager with the controller's custom handler (pCtrl;
    // the first form: the process's), then both banks with their subjects.
    // Nothing at all without the frame object.
    void RegisterObservers();
    void RegisterObservers(CtrlHandler* pCtrl);
    void HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings);
    // Ignored for a bank outside 0..1.
    void SetPVWBusInfo(int iBank, CtrlBusElement element, bool bUpdatePanel);
    void SetPVWLastBtn(int iBank, eButtonNumIdxType eButton);
    void SetKeyMatteUpdateSrcFlag(int iBank, UINT8 uiKeyIndex, bool bFlag);

    // --- queries (a bank outside 0..1: M/E 1 answers) ----------------------------------------------
    bool GetKeyOnPGM(int iBank, int iKey);
    bool GetKeyOnPVW(int iBank, int iKey);
    bool GetBGArmState(int iBank);
    eLEDValue GetProgramBusActiveBtnValue(int iBank);
    eLEDValue GetKeyBusActiveBtnValue(int iBank, UINT8 uiKeyIndex);
    eLEDValue GetPreviewBusActiveBtnValue(int iBank);
    CtrlBusElement GetKeyFillBusInfoRaw(int iBank, int iKey);
    CtrlBusElement GetKeyFillBusInfo(int iBank, int iKey);
    CtrlBusElement GetKeyAlphaBusInfo(int iBank, int iKey);
    CtrlBusElement GetPGMBusInfo(int iBank);
    CtrlBusElement GetPVWBusInfo(int iBank);
    // --- queries (a bank outside 0..1: false / TBAR_UNKNOWN) ---
    bool GetBGARMMode(int iBank);
    eTBARDirection GetTBarDirection(int iBank);
    bool GetKeyFXArmState(int iBank, int iKeyInstance);
    // --- queries (a bank outside 0..1: BUTTON_UNKNOWN, -1) ---
    eButtonNumIdxType GetKeyCutLastBtn(int iBank, int iKey);
    eButtonNumIdxType GetKeyFillLastBtn(int iBank, int iKey);
    eButtonNumIdxType GetPVWLastBtn(int iBank);
    eButtonNumIdxType GetPGMLastBtn(int iBank);

    // CUSTOM_BUTTON_UPDATE: the ME2 panel-mode switch and the banks' custom
    // control maps. -9989 without the frame settings, else 0.
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;

    // The bank of that index (0, 1), null otherwise.
    MixerEffect* GetBank(int iBank) { return InRange(iBank) ? pME[iBank].get() : nullptr; }
    // The bank the physical M/E panel section 0 shows: 1 under ME2 drive.
    int ShownBank() const;

private:
    static bool InRange(int iBank) { return iBank == 0 || iBank == 1; }
    // M/E 1 for a bank outside 0..1.
    MixerEffect& Answering(int iBank) { return *pME[InRange(iBank) ? iBank : 0]; }
    MixerEffect& Commanded(int iObjInstance) { return *pME[iObjInstance ? 1 : 0]; }
    // The bank panel section iObjInstance drives (M/E 2 under ME2 drive) and
    // whether lock mode is in force; -9994 outside 0..1 or for a locked-out
    // bank outside lock mode, -9989 without the system or frame settings.
    tag_eSysErrors AddressBank(int iObjInstance, int* piBank, bool* pbBothBanks);
    void SwitchME2PanelMode();

    std::unique_ptr<MixerEffect> pME[kBanks];
    MEBatchLink& m_batch;
};
