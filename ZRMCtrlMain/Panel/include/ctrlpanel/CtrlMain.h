// The panel event router: the one controller core. It owns the panel
// sections (the M/E bank manager, the half-mixer manager, the memory keypad,
// the standalone custom row and the aux panel) and the custom-button
// translator, hands each panel event to the section it is for, fans
// refreshes, observer registration, lock-outs and settings out to every
// section, and answers the other subsystems' questions about the panel by
// panel type (HALF_MIXER_PANEL instance 0, MIXER_PANEL bank 0 or 1).
//
// At construction the preview buses of the half mixer and both M/E banks
// are restored from the start-up memory that the save of everything writes
// ("CtrlMemStartup.txt" in the store folder); a missing or unreadable file,
// or a preview button outside 0..73, leaves a section's own default.
//
// Knob pacing: consecutive knob turns with no other panel event in between
// are spaced by a 1 ms pause after each GUI call; the first turn after a
// button, T-bar or joystick event passes at once.
//
// A key's step: each button event takes a turn at handing the change
// notices over (FrameEventTurn, frameobj/FrameSubject.h), so that what the
// key asks of another section through a notice (a key's or the DSK's arm
// that the bank carries out, the background's preset, a custom button's
// recall, transition or panel mode) reaches the frame, and the sections
// take it in, before the event returns and so before the next key is
// taken, however busy another thread is handing notices over. The T-bar,
// the joystick and the knobs take none: they ask nothing of other sections,
// and a lever must not wait for another thread's notices.
//
// Threads: events arrive on the panel driver's threads (with the hardware
// mutex held), the main loop's, the GUI's and the remote threads. The router
// holds "CtrlMain mutex" only inside DetectPanel and its destruction (below
// the hardware mutex, above the sections' own locks: frameobj/LockOrder.h);
// the sections guard their own state. It is destroyed without the hardware
// mutex held, since the sections stop hold timers whose ticks take it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Interface/ButtonTypes.h"
#include "Interface/CtrlMainOps.h"
#include "Interface/ICtrlMainInterface.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "ctrlmain/PanelManager.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameServices.h"
#include "platform/GenericMutex.h"

class AuxPanel;
class CtrlMemSettings;
class CustomPanelMgr;
class CustomTranslator;
class FrameSettings;
class HalfMixerMgr;
class HoldClock;
class MEBatchLink;
class MemoryPanel;
class MixerEffectMgr;

class CtrlMain : public ICtrlMainInterface, public CtrlMainOpsIF, public CtrlMainIF, public TBarDirectionIF
{
public:
    struct Setup
    {
        // The hold timers' pause of the memory keypad and the aux panel
        // (null: the real one).
        HoldClock* pClock = nullptr;
        // The batch of the M/E manager's both-banks presses (null: the main
        // link's).
        MEBatchLink* pBatch = nullptr;
        // The start-up memory read at construction; empty: "CtrlMemStartup.txt"
        // in the store folder.
        std::string startupMemoryPath;
    };

    CtrlMain() : CtrlMain(Setup{}) {}
    explicit CtrlMain(Setup setup);
    // "Deleting CtrlMain"; the sections go under the router's mutex.
    ~CtrlMain() override;
    CtrlMain(const CtrlMain&) = delete;
    CtrlMain& operator=(const CtrlMain&) = delete;

    // --- panel events (ICtrlMainInterface) --------------------------------------------------------
    tag_eSysErrors ButtonEvent(int iObjInstance, eCustomObj eObj, eButtonState eState, int iInstance) override;
    // -9994 for an instance above 0, the keypad untouched.
    tag_eSysErrors ButtonEvent(int iObjInstance, eEMEMObj eObj, eButtonState eState, int iInstance) override;
    tag_eSysErrors ButtonEvent(int iObjInstance, eHalfMixerObj eObj, eButtonState eState, int iInstance) override;
    tag_eSysErrors ButtonEvent(int iObjInstance, eMixerObj eObj, eButtonState eState, int iInstance) override;
    tag_eSysErrors ButtonEvent(int iObjInstance, eAUXObj eObj, eButtonState eState, int iInstance) override;
    tag_eSysErrors JoystickEvent(int iXValue, int iYValue, int iZValue) override;
    tag_eSysErrors KnobEvent(int iKnobNum, int iValue) override;
    // -9994 for a panel type other than the half mixer and the M/E banks.
    tag_eSysErrors TBarEvent(ePanelType ePanel, int iPanelInstance, int iValue, bool bFirstTBAR) override;
    // A connected section gets its whole state; 0, or -9994 for a panel type
    // without a section (the joystick and knob panels included).
    tag_eSysErrors DetectPanel(ePanelType eType, ePanelSize eSize, tag_eSubPanel ePanel, bool bConnect,
                               int iInstance) override;
    // The half mixer, the M/E banks, the keypad, custom row 0 and the aux
    // panel, in that order. 0.
    tag_eSysErrors SendInitData(eHWUpdateType eType) override;

    // --- fan-outs ---------------------------------------------------------------------------------
    // Every section, then the tally and GPIO managers where they exist.
    void RegisterObservers();
    void SetupInitState();
    void SetShiftLatching(bool bLatching);
    eSysErrors SetPGMLockedOut(bool bLocked) override;
    eSysErrors SetMELockedOut(int iBank, bool bLocked) override;
    void UpdateInputLCD() override;
    void UpdateInputLCDColor() override;
    tag_eSysErrors SetForRemoteMemoryRecall(unsigned int uiMemoryNum);
    void SetFMEKeyMatteUpdateSrcFlag(int iBank, UINT8 uiKey, bool bFlag);
    void SetHMEKeyMatteUpdateSrcFlag(bool bFlag);

    // --- queries by panel type (another type: its "n/a" line and the value
    // shown) ---------------------------------------------------------------------------------------
    eTBARDirection GetTBarDirection(ePanelType ePanel, int iInstance) override; // TBAR_UNKNOWN
    bool GetBGARMMode(ePanelType ePanel, int iInstance) override;               // false
    eButtonNumIdxType GetPGMLastBtn(ePanelType ePanel, int iInstance) override; // BUTTON_UNKNOWN
    eButtonNumIdxType GetPVWLastBtn(ePanelType ePanel, int iInstance) override;
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType ePanel, int iInstance, int iKey) override;
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType ePanel, int iInstance, int iKey) override;
    bool GetKeyFXArmState(ePanelType ePanel, int iInstance, int iKey) override; // false

    // --- routes by panel type (another type: -9994) ------------------------------------------------
    tag_eSysErrors RoutePGM(ePanelType ePanel, int iInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RoutePVW(ePanelType ePanel, int iInstance, eButtonNumIdxType eButton, bool bUpdateHW);
    tag_eSysErrors RouteKey(ePanelType ePanel, int iInstance, int iKeyIndex, eButtonNumIdxType eButton,
                            bool bUpdateHW);
    tag_eSysErrors ToggleFXTrigState(ePanelType ePanel, int iInstance, int iKeyIndex);

    // --- forwarders -------------------------------------------------------------------------------
    eLEDValue GetME_ProgramBusActiveBtnValue(int iBank) override;
    eLEDValue GetME_PreviewBusActiveBtnValue(int iBank) override;
    eLEDValue GetME_KeyBusActiveBtnValue(int iBank, int iKey) override;
    eLEDValue GetHME_ProgramBusActiveBtnValue() override;
    eLEDValue GetHME_PreviewBusActiveBtnValue() override;
    eLEDValue GetHME_KeyBusActiveBtnValue() override;
    eLEDValue GetDSKFXButtonState(int iInstance) override;
    CtrlBusElement GetME_PGMBusInfo(int iBank) override;
    CtrlBusElement GetME_PVWBusInfo(int iBank) override;
    CtrlBusElement GetME_KeyFillBusInfo(int iBank, int iKey) override;
    CtrlBusElement GetME_KeyAlphaBusInfo(int iBank, int iKey) override;
    CtrlBusElement GetHME_PGMBusInfo(int iInstance) override;
    CtrlBusElement GetHME_PVWBusInfo(int iInstance) override;
    CtrlBusElement GetHME_DSKFillBusInfo(int iInstance) override;
    CtrlBusElement GetHME_DSKFillBusInfoRaw(int iInstance);
    CtrlBusElement GetHME_DSKAlphaBusInfo(int iInstance) override;
    bool GetFME_KeyOnPGM(int iBank, int iKey) override;
    bool GetFME_KeyOnPVW(int iBank, int iKey) override;
    bool GetFME_BGArmState(int iBank);
    bool GetHME_DSKOnPGM() override;
    bool GetHME_DSKOnPVW() override;
    bool GetHME_BGArmState();
    Mode GetExtDSKMode() override;
    eLEDValue GetAUXPreviewActiveBtnValue(int iAux) override;
    CtrlBusElement GetAUXPreviewOutputInfo(int iAux) override;
    CtrlBusElement GetAUXOutputInfo(int iAux) override;
    eButtonNumIdxType GetAUXLastBtn(int iAux) override;
    UINT16 GetAUXTransTime(int iAux) override;
    bool AUXOutIsSelected(int iAux) override;
    bool isAuxMixer(int iAux) override;
    void AUXOutSelected(int iAux) override;
    void SetAuxMultiSelectModeChanged(bool bChanged) override;
    tag_eSysErrors SendRemoteAuxInputButtonPush(int iAuxOut, int iLogicalButton) override;
    // Routed as the aux panel routes a remote panel's source (iLogicalButton
    // -1: no button of the bus map, as a user-defined list's press).
    int SendRemoteAuxInputChange(int iAuxOut, const CtrlBusElement& element, int iLogicalButton) override;
    tag_eSysErrors GetSelectedRemotePanelButtonFromAuxOut(int iAuxOut, int* piButton) override;

    // A recalled memory: the half mixer, the M/E banks and the aux panel take
    // what it holds for them; then each DVE channel of the memory's frame
    // settings is armed exactly when a key it feeds is armed after the
    // recall (a channel that feeds no key is unarmed).
    void HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings) override;

    // Reads a start-up memory and restores the preview buses it holds (see
    // above); the constructor calls it with the setup's path.
    void RestorePreviewBuses(const std::string& path);

    // The sections (never null while the router exists).
    MixerEffectMgr& MEMgr() { return *m_pMEMgr; }
    HalfMixerMgr& HalfMixMgr() { return *m_pHalfMixMgr; }
    MemoryPanel& EMEMPanel() { return *m_pEMEMPanel; }
    CustomPanelMgr& CustomPanel() { return *m_CustomPanel; }
    AuxPanel& Aux() { return *m_AuxPanel; }
    CustomTranslator& Translator() { return *m_pCustomTranslator; }

private:
    static bool IsHalf(ePanelType ePanel) { return ePanel == HALF_MIXER_PANEL; }
    static bool IsFull(ePanelType ePanel) { return ePanel == MIXER_PANEL; }
    void RearmDVEChannels(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings);
    // Ends a run of knob turns.
    void EndKnobRun() { m_bKnobRepeat.store(false); }

    std::unique_ptr<GenericMUTEX> m_MutexPtr;
    std::unique_ptr<MixerEffectMgr> m_pMEMgr;
    std::unique_ptr<HalfMixerMgr> m_pHalfMixMgr;
    std::unique_ptr<MemoryPanel> m_pEMEMPanel;
    std::unique_ptr<CustomPanelMgr> m_CustomPanel;
    std::unique_ptr<AuxPanel> m_AuxPanel;
    std::unique_ptr<CustomTranslator> m_pCustomTranslator;
    // Written by whichever thread delivers an event.
    std::atomic<bool> m_bKnobRepeat{false};
};
