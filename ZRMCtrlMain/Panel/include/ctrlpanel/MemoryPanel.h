// The memory keypad of the transition board: STR and RCL, the eight module
// buttons that choose the sections a memory stores or recalls, the digits,
// CLR, ENTER, BACKSPACE, FINE ADJ, PERIOD, TRIM DOWN, TRIM UP, +/- and a
// two-row label LCD ("STR:" and "RCL:" with the register number and the
// memory's description). Presses become operations of the memory manager,
// whose mode, number and section notifications drive the STR, RCL and module
// lamps and the LCD.
//
// Late notices. The manager's notifications reach the keypad through the
// process's queue, possibly long after the change and behind later ones, so
// the keypad decides from what it did itself and from the manager's state,
// never from what only a notice set: before it acts on a key, a hold or a
// notice, and after each mode change it makes itself, it shows the mode the
// manager last reported (PresetMgr::GetReportedMode) unless its lamps show
// it already; a module key switches by the manager's present enables and
// lights its lamp at once. A mode or number notice that is one of the
// manager's own reports (PresetMgr::Own...Report) only reports what the
// keypad shows already; any other (the menu's number or refresh) acts as a
// request. With neither STR nor RCL lit the keys are a numeric
// keypad of the touch-screen menu ("Keypad" notices). STR or RCL held opens
// the memory menu, CUST or STILL held cancels its switch, CLR held leaves the
// store or recall mode (500 ms hold timers). FINE ADJ toggles the system's
// fine-adjust mode; FINE ADJ together with ENTER starts the touch-screen
// calibration ("DG_Touch_Calibrate" through the menu's property access).
//
// Threads: presses and the remote recall arrive with the hardware mutex
// held, hold-timer ticks take it themselves; the manager's notifications
// arrive on whichever thread hands the queued frame events over, without it
// (frameobj/FrameSubject.h). The buttons, numbers, LCD and flags are guarded
// by the keypad's state lock ("MemoryPanel state mutex", recursive: a
// press's own notices may come back on its thread), taken by every entry
// point; like an M/E bank's, it holds the changes raised under it until it
// is released, so that no observer runs under it. "MemoryPanel mutex" guards
// only the hold-timer flags and the starting of the timers; a timer is only
// started, asked and told under it. Both: frameobj/LockOrder.h. The panel is
// destroyed without the hardware mutex or its state lock held: its timers
// are stopped and joined first.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "memories/MemoryFunctions.h"
#include "ctrlpanel/BasicButton.h"
#include "ctrlpanel/LCDScreen.h"
#include "ctrlpanel/PanelTimer.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

class CtrlHandler;
class Frame;
class IControllerInterface;
class PresetMgr;
class QString;

// The panel object and button instance of a module; any other index is
// logged and taken as PGM.
void TranslateMemoryFunctionToMEMObj(eMemoryFunctions eFunction, eEMEMObj* peObj, int* piInstance);

class MemoryPanel : public FrameObserverInterface, public ITimerPanel
{
public:
    static constexpr int kFunctionButtons = 2; // 0 STR, 1 RCL
    static constexpr int kDigits = 10;
    static constexpr int kLastRegister = 1000;

    // pClock: the hold timers' pause (null: the real one). pProperties: the
    // menu's property access, which starts the touch calibration (null:
    // the calibration is refused with a log line).
    explicit MemoryPanel(int iInstanceNum, HoldClock* pClock = nullptr, IControllerInterface* pProperties = nullptr);
    // Stops and joins the hold timers, then deletes them, the buttons and
    // the LCD.
    ~MemoryPanel() override;
    MemoryPanel(const MemoryPanel&) = delete;
    MemoryPanel& operator=(const MemoryPanel&) = delete;

    // A key; -9994 for objects above EMEM_PERIOD_BTN and for the LCD,
    // AUTOTRAN and undefined objects, -9993 for a missing button.
    tag_eSysErrors ButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    // A hold timer's tick, under the hardware mutex. 0.
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst) override;
    // HW_UPDATE_ALL, HW_UPDATE_TRANS_LCD: both LCD rows; HW_UPDATE_ALL,
    // HW_UPDATE_BUTTON_BACKLIGHT: every button's colour. 0.
    tag_eSysErrors SendInitData(eHWUpdateType eType);
    // Recalls memory uiMemoryNum (1 to 1000) as ENTER would in recall mode,
    // then leaves the mode. -3993 without the memory manager, -9994 above
    // 1000 (nothing changed), else the mode change's error or the recall's
    // result.
    tag_eSysErrors RemotePresetRecallSetup(unsigned int uiMemoryNum);
    // With the process's frame and controller handler; the second form with
    // those given (null handler: the handler's subjects are left out).
    // Nothing without the frame.
    void RegisterObservers();
    void RegisterObservers(Frame* pFrame, CtrlHandler* pCtrl);

    // --- state (each read under the state lock) ---------------------------------------------------
    int GetInstanceNumber() const { return m_iInstanceNum; }
    int GetLastStoredReg() const { return Locked(m_iLastStoredReg); }
    int GetLastRecalledReg() const { return Locked(m_iLastRecalledReg); }
    int GetLastTempReg() const { return Locked(m_iLastTempReg); }
    bool GetResetNumber() const { return Locked(m_bResetNumber); }
    // The button of a key (the keys the dispatch knows, BACKSPACE, FINE ADJ,
    // PERIOD, TRIM and +/- included); null for any other object or a digit
    // outside 0..9. The button and the LCD are read without the lock: by the
    // keypad itself, or by a caller while nothing else reaches the keypad.
    BasicButton* GetButton(eEMEMObj eObj, int iInstance);
    const LCDScreen& GetLCD() const { return *m_pLCD; }
    // Whether the hold timer of that type still runs (sleeps or ticks).
    bool HoldTimerRunning(ePanelHoldBtnType eType) const;
    bool AnyFunctionButtonEnabled() const;
    bool AnyMemoryPanelButtonIsPressed() const;

private:
    // A copy of one of the keypad's values, read under the state lock.
    template <class T>
    T Locked(const T& value) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_StateMutex);
        return value;
    }

    struct HoldTimer
    {
        std::unique_ptr<PanelTimer> pTimer;
        bool bToggle = false;  // the tap's action is still due (for CLR: the hold fired)
        bool bIgnore = false;  // released: the next tick ends the timer
        bool bRestart = false; // pressed again while running: one more period
    };

    tag_eSysErrors HandleFUNCTIONButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors HandleMODULEButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors HandleNUMBERButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors HandleCLEARButtonEvent(eButtonState eState, int iInstance);
    tag_eSysErrors HandleENTERButtonEvent(eButtonState eState, int iInstance);
    tag_eSysErrors HandleBACKSPACEButtonEvent(eButtonState eState);
    tag_eSysErrors HandleMISCKEYPADButtonEvent(eEMEMObj eObj, eButtonState eState, const char* szKey);
    tag_eSysErrors HandleFineAdjustButtonEvent(eButtonState eState);
    void SetLCDRegNumber(int iNumber, bool bIgnoreNewNumberCheck);
    void IncrementLCDRegNumber(int iNextNumber);
    void DecrementLCDRegNumber();
    void UpdateLCDPanel();
    // One register row: its head, the number (" -  " for 0) and the
    // memory's description (blanks when it has none or does not exist).
    void ShowRegisterRow(eLabelLCDRow eRow, const char* szHead, int iNumber);
    void ShowDescription(eLabelLCDRow eRow, int iNumber);
    tag_eSysErrors ProcessMemEnterButton();
    // Shows the mode the manager reported last when the lamps do not show it
    // yet (its notice may still be on its way); true when it did.
    bool FollowReportedMode();
    // The mode notice's reaction: every lamp cleared, the entered number
    // gone, STR or RCL lit by the mode, a store's sections chosen anew, the
    // LCD redrawn; uiReports: the manager's report count it shows.
    void ShowMode(tag_eMemoryStoreRecall eMode, unsigned int uiReports);
    void SetModuleButtonMode(eMemoryFunctions eFunction, bool bMode);
    void SetModulesFromActiveMemory();
    void ClearAllButtonStateAndColor(bool bClearOnlyNumbers);
    void InvertFineAdjustButtonAndState();
    void StartTouchCalibration();
    tag_eSysErrors handleCustomButtonMemRecall(const int* v);
    // ObserverUpdate's work; the caller reports a negative result.
    tag_eSysErrors HandleNotice(eFrameListenerEvent eEvent, const char* szValue);
    // The active memory's enables of a module: on (the module is "on") and set.
    bool ModuleOn(eMemoryFunctions eFunction) const;
    void SwitchModule(eMemoryFunctions eFunction, bool bOn);
    // TRIM DOWN / TRIM UP in recall mode: the neighbouring existing memory.
    void TrimToNeighbour(bool bUp);
    void PressAndRelease(eEMEMObj eObj);

    // Sets the lamp value and sends the button's colour for it.
    void Light(eEMEMObj eObj, int iInstance, eLEDValue eValue);
    void LightIfChanged(eEMEMObj eObj, int iInstance, eLEDValue eValue);
    BasicButton& Module(eMemoryFunctions eFunction) { return m_ModuleBtn[static_cast<size_t>(eFunction)]; }
    void Notice(const char* szItem, const char* szGroup, int iValue);
    void NoticeSelectedNumber();

    // A hold timer's tick under the hardware mutex: the hold's action.
    void HoldExpired(ePanelHoldBtnType eType, unsigned char uiBtnInst);
    // Hold timers: the press's and release's flags, the tick's decision.
    void PressHold(HoldTimer& hold);
    // Sets the ignore flag, clears the restart flag; whether the tap's
    // action is due (the toggle flag).
    bool ReleaseHold(HoldTimer& hold);
    // A tick: true when the hold's action is to run now (the flags are
    // already recorded).
    bool HoldFired(HoldTimer& hold, bool bToggleTo);

    int m_iInstanceNum;
    int m_iLastStoredReg = 0;
    int m_iLastRecalledReg = 0;
    int m_iLastTempReg = 0;
    bool m_bResetNumber = false;
    bool currentARecallFromPhysicalPanel = false;
    // How many mode changes of the manager the STR and RCL lamps show.
    unsigned int m_uiShownModeReports = 0;
    IControllerInterface* m_pProperties;
    mutable std::recursive_mutex m_StateMutex; // "MemoryPanel state mutex"
    // The changes the keypad's own calls raise reach the observers (the
    // keypad among them) after the state lock is released.
    using StateLock = EventHoldingLock<std::recursive_mutex>;
    GenericMUTEX m_Mutex{"MemoryPanel mutex"};
    std::array<BasicButton, kFunctionButtons> m_FunctionBtn;
    std::array<BasicButton, eMEM_FUNCTION_COUNT> m_ModuleBtn;
    std::array<BasicButton, kDigits> m_NumberBtn;
    BasicButton m_ClearBtn;
    BasicButton m_EnterBtn;
    BasicButton m_BackspaceBtn;
    BasicButton m_FineAdjustBtn;
    BasicButton m_PeriodBtn;
    BasicButton m_TrimUpBtn;
    BasicButton m_TrimDownBtn;
    BasicButton m_PlusMinusBtn;
    std::unique_ptr<LCDScreen> m_pLCD;
    HoldTimer m_Function; // m_bToggleFunctionBtn, m_pFunctionTimerThread, ...
    HoldTimer m_Custom;
    HoldTimer m_Still;
    HoldTimer m_Clear; // bToggle: m_bClearBtnHeld
};
