// The aux area of the control panel: a row of output keys that chooses the
// aux outputs the panel works on (one at a time, or several in multi-select
// mode), an input bus whose keys route a source to every chosen output in
// one command document, the ME1 (ME1-shift while the input row is shifted),
// ME2, PRGM and ASSIGN keys of the input bus, and a shift key for each row.
//
// Which frame output an output key stands for and which source an input key
// stands for come from the bus map: its aux-output map (30 entries) and its
// input map (74). Each aux output has an input row of its own that keeps its
// selection, lit button and shift page; the input keys show the row of the
// current output, the lowest valid selected one. A valid output is one whose
// bus-map entry exists, is assigned and whose card is present.
//
// ASSIGN tapped routes its own source; held for 500 ms (the hold timer) it
// opens the touch-screen's assign screen instead. While the menu assigns a
// frame output to an output key (map mode, switched by MAP_AUX_BUS_EVENT),
// the next output-key press stores that assignment and ends map mode.
//
// The lamps follow the rows, the rows follow the frame's events (aux output
// sources, source buckets, cards, the bus map, the aux mixers' last buttons)
// and a recalled memory.
//
// Threads: key events arrive on the panel's event path (under the hardware
// mutex), remote routes on the remote-panel threads, frame events on the
// thread that applied a frame document (without the hardware mutex), hold
// ticks on the timer's thread (which takes the hardware mutex). They meet in
// the section's state lock ("AuxPanel state mutex", recursive). The memory
// recall holds "AuxPanel Internal mutex" above it; "AuxPanel Shortcut mutex"
// guards the three ASSIGN flags, with only the hold timer below it. The
// section is destroyed without the hardware mutex held (its timer's tick
// takes it). All: frameobj/LockOrder.h.
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <mutex>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BusStateBase.h"
#include "ctrlpanel/PanelTimer.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

class BusTranslator;
class CtrlHandler;
class Frame;
class FrameSettings;
class FrameXMLData;
class CtrlMemSettings;

class AuxPanel : public FrameObserverInterface, public ITimerPanel
{
public:
    enum tag_eAuxInputBusMode : INT32
    {
        SHOW_AUX_BUS_MODE = 0, // the output keys select outputs
        SHOW_MAP_MODE = 1,     // the output keys take an assignment
    };
    static constexpr int kOutputs = 30;
    static constexpr int kInputButtons = 74;
    static constexpr int kOutputKeys = 16; // outputs 0 to 15 have keys (two pages of 8)
    static constexpr UINT16 kOutputShiftOffset = 8;
    static constexpr UINT16 kInputShiftOffset = 10;

    // pClock: the hold timer's pause (null: the real one).
    explicit AuxPanel(UINT8 uiInstance, HoldClock* pClock = nullptr);
    ~AuxPanel() override;
    AuxPanel(const AuxPanel&) = delete;
    AuxPanel& operator=(const AuxPanel&) = delete;

    // --- keys -------------------------------------------------------------------------------------
    tag_eSysErrors ButtonEvent(eAUXObj eObj, eButtonState eState, int iInstance);
    // The hold timer's tick: under the hardware mutex, the ASSIGN hold. 0.
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, UINT8 uiBtnInst) override;
    // As if the output's key were pressed and released (no page change for
    // outputs 16 to 29); -9999 for an output that is not valid, or that is
    // already selected in single-select mode when the mode did not just change.
    tag_eSysErrors AUXOutSelected(int iOutput);
    bool AUXOutIsSelected(int iOutput);
    bool OutputButtonIsSelected(eButtonNumIdxType eButton);
    void SetAuxMultiSelectModeChanged(bool bChanged);
    bool AuxMultiSelectModeChanged();
    void SetShiftBtnLatched(bool bLatched);
    tag_eSysErrors ChangeBusMapMode(tag_eAuxInputBusMode eMode);
    void ReleaseAllOutputKeys();
    tag_eAuxInputBusMode GetBusMapMode();

    // --- getters ----------------------------------------------------------------------------------
    // The input row's last button; -1 outside 0 to 29.
    eButtonNumIdxType GetLastBtn(int iOutput);
    // The row's selection (row 0's outside 0 to 29).
    CtrlBusElement GetAUXProgramOutputElementInfo(int iOutput);
    // The source of the preview side of an aux mixer's programme output; an
    // unassigned element otherwise.
    CtrlBusElement GetAUXPreviewOutputElementInfo(int iOutput);
    // BUTTON_RED while the output's aux mixer runs an automatic transition.
    eLEDValue GetAUXPreviewActiveBtnValue(int iOutput);
    UINT16 GetAUXTransTime(int iOutput);
    bool isAuxMixer(int iOutput);
    // The 1-based numbers of the selected aux mixers, rising, joined by ",".
    QString getSelectedMixerAuxNumbers();

    // --- remote panels ----------------------------------------------------------------------------
    // A remote panel's source for an output. The output must be valid and
    // the element a frame input of a source in range with a label of at most
    // 8 characters; anything else is refused (-9994, -9999) before the row
    // or the frame is touched. iButton BUTTON_UNKNOWN (-1): a source that is
    // no button of the bus map (a user-defined list's), routed all the same.
    tag_eSysErrors SendRemoteAuxInputChange(int iOutput, const CtrlBusElement& element, int iButton);
    tag_eSysErrors SendRemoteAuxInputButtonPush(int iOutput, int iButton);
    tag_eSysErrors GetSelectedRemotePanelButtonFromAuxOutput(int iOutput, int* piButton);

    // --- frame events, lamps, memory recall -------------------------------------------------------
    // With the process's frame and controller handlers; the second form with
    // those given (null handlers: none).
    void RegisterObservers();
    void RegisterObservers(Frame& frame, CtrlHandler* pCtrl);
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    tag_eSysErrors SendInitData(eHWUpdateType eType);
    void HandlePresetRecall(FrameSettings* pMemSettings, CtrlMemSettings* pCtrlMemSettings);
    tag_eSysErrors HandleBusInputEvent(INT32 iButton);
    tag_eSysErrors UpdateInputBus(short iOutput);
    tag_eSysErrors RefreshInputBus(bool bMakeVisible);
    tag_eSysErrors RefreshOutputBus();
    tag_eSysErrors SetupSingleOutputState(UINT8 uiOutput);
    tag_eSysErrors SetupAllOutputState();
    tag_eSysErrors SetOutputButtonToOffState(eButtonNumIdxType eOutput, bool bUpdatePanel);
    tag_eSysErrors ClearOUTPUTButtonState();
    void UpdateGUI_OutSelected();
    tag_eSysErrors SetInputButtonToOffState(eAUXObj eObj, BusStateBase* pBus, eButtonNumIdxType eButton,
                                            bool bUpdatePanel);
    tag_eSysErrors UpdatePanelWithLogicBtn(eAUXObj eObj, BusStateBase* pBus, eButtonNumIdxType eButton,
                                           eLEDValue eValue, bool bForceVisible);
    tag_eSysErrors SetPanelLEDColor(eAUXObj eObj, eButtonNumIdxType eKey, sRGBColor colour);

    // --- rows -------------------------------------------------------------------------------------
    // The row an object works on: the current output's input row for the
    // input objects (none without a current output), the map row in map mode
    // and the output row otherwise for the output objects.
    BusStateBase* GetBus(eAUXObj eObj);
    BusStateBase* GetInputRow(int iOutput);
    BusStateBase* GetOutputRow() { return m_OutBus.get(); }
    tag_eSysErrors GetShiftBtnValue(eAUXObj eObj, eLEDValue* peValue);
    tag_eSysErrors SetShiftLEDColor(eAUXObj eObj, eLEDValue eValue, sRGBColor colour);
    tag_eSysErrors GetShiftLEDColor(eAUXObj eObj, sRGBColor* pColour);
    tag_eSysErrors SetShiftBtnValue(eAUXObj eObj, eLEDValue eValue);
    tag_eSysErrors ToggleShiftButton(eAUXObj eObj);
    bool OutputShiftButtonIsOn();
    bool OutputValid(int iOutput);
    eLEDValue GetOutputButtonOffState(int iOutput);
    // The lowest valid selected output; -1 when none is (or without a bus map).
    int GetFirstValidSelectedAuxDestIndex();
    static tag_eSysErrors InRangeAuxInputButtonIdx(int iButton);
    static tag_eSysErrors InRangeAuxOutputButtonIdx(int iButton);
    tag_eSysErrors SendRouteToFrame(eButtonNumIdxType eOutput, sFrameInputStruct sSource,
                                    eButtonNumIdxType eLastButton, bool bSendToFrame, bool bProcessInt,
                                    FrameXMLData* pXMLData);

private:
    // The changes the panel's commands raise reach the observers (the other
    // sections and the tally among them) after the state lock is released.
    using StateLock = EventHoldingLock<std::recursive_mutex>;

    tag_eSysErrors UpdateInputButtonPush(eAUXObj eObj, int iKey, eButtonState eState);
    tag_eSysErrors SendInputButtonPush(eAUXObj eObj, eButtonNumIdxType eKey, eButtonState eState);
    tag_eSysErrors UpdateOutputButtonPush(eAUXObj eObj, int iKey, eButtonState eState, bool bFilter);
    tag_eSysErrors AssignToOutputKey(int iKey);
    void AssignButtonHeld();
    // Routes the source to every valid selected output in one document, then
    // refreshes the first output's lamps.
    tag_eSysErrors RouteToSelectedOutputs(const sFrameInputStruct& source, eButtonNumIdxType eButton);
    void InitFirstAvailOutput(bool bUpdateGUI);
    BusStateBase* ShownOutputRow() { return m_eCurrentAuxInputBusMode == SHOW_MAP_MODE ? m_MapBus.get() : m_OutBus.get(); }
    bool MultiSelect() const;
    tag_eSysErrors HandleSourceAll(const int* v);
    tag_eSysErrors HandleSourceBucketAll(const int* v);
    tag_eSysErrors HandleBusAuxOutput(int iOutput);
    tag_eSysErrors HandleMixerType(const int* v);
    tag_eSysErrors HandleLastButton(const int* v, bool bPreview);
    tag_eSysErrors HandleMapEvent(const int* v);
    tag_eSysErrors HandleTransitionButton(const int* v);
    void SendGUI(const QString& item, const char* szGroup);

    GenericMUTEX* m_MutexPtr = nullptr;
    GenericMUTEX m_ShortcutMutex{"AuxPanel Shortcut mutex"};
    GenericMUTEX m_InternalMutex{"AuxPanel Internal mutex"};
    std::recursive_mutex m_StateMutex; // "AuxPanel state mutex"
    bool m_bShiftBtnLatched = false;
    int m_iInstanceNum = 0;
    std::unique_ptr<BusStateBase> m_OutBus;
    std::array<std::unique_ptr<BusStateBase>, kOutputs> m_pBusElements;
    std::unique_ptr<BusStateBase> m_MapBus;
    std::array<bool, kOutputs> m_OutputSelected{};
    std::unique_ptr<PanelTimer> m_pAssignTimerThread;
    bool m_bIgnoreAssignTimer = false;
    bool m_bRestartAssignTimer = false;
    bool m_bAssignBtnHeld = false;
    bool m_bAuxMultiSelectModeChanged = false;
    tag_eAuxInputBusMode m_eCurrentAuxInputBusMode = SHOW_AUX_BUS_MODE;
    SlotNumber m_eMapSlotNum = static_cast<SlotNumber>(0);
    ModuleType m_eMapModule = Unknown_Module;
    INT32 m_uiMapOutIndex = 0;
    eAuxBusOutputType m_eMapOutType = AUX_SRC_TYPE_NOT_ASSIGNED;
};
