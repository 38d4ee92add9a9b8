// The half mix-effect bank of the control panel: a programme row and a
// preview row of source buttons, a downstream key (DSK) with an alpha (cut)
// and a fill row, and a transition area. The panel has only the two
// physical rows: the programme row always shows programme; the preview row
// shows, by the preview-bus mode, the preview source, the DSK's alpha or
// fill row (while the transition area's DSK button is held) or the map row
// (while the menu assigns a crosspoint to a button of the bus map). The five
// rows behind the physical preview row always share one shift page.
//
// A press goes row -> bus map -> Frame control operation; the lamps follow
// the frame's events (ObserverUpdate): the programme lamp is red (dim red
// under fade to black), the preview and DSK lamps take it while armed and
// the T-bar is between its ends or a transition runs.
//
// Threads: presses arrive on the panel's event path (under the hardware
// mutex), events on the thread that applied a frame document (after the
// model lock was released). The two meet in the state lock ("HalfMixer
// state mutex", recursive: a press's own frame events come back on its
// thread); the internal mutex ("HalfMixer Internal mutex") is held only
// during a memory recall. Both: frameobj/LockOrder.h.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Interface/ButtonTypes.h"
#include "Interface/IPanelMgr.h"
#include "Interface/PanelTypes.h"
#include "Utilities/xstdlib.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusStateBase.h"
#include "ctrlpanel/HalfMixerTBarPanel.h"
#include "ctrlpanel/KeyBusStateBase.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/Key.h" // eKeyerType
#include "platform/GenericMutex.h"

class BusTranslator;
class FrameSettings;
class CtrlMemSettings;

class HalfMixer : public FrameObserverInterface, public BankTypes
{
public:
    enum tag_ePreviewBusMode : INT32
    {
        SHOW_PREVIEW_MODE = 0,
        SHOW_DSK_MODE = 1,
        SHOW_MAP_MODE = 2,
    };

    // Any instance number gives the one half mixer, instance 0.
    explicit HalfMixer(int iInstanceNum);
    ~HalfMixer() override;
    HalfMixer(const HalfMixer&) = delete;
    HalfMixer& operator=(const HalfMixer&) = delete;

    // --- presses ----------------------------------------------------------------------------------
    // -9994 for the label, lamp and T-bar objects and for the FX button (21),
    // which the half mixer does not forward.
    tag_eSysErrors ButtonEvent(eHalfMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR);
    tag_eSysErrors UpdateBusButtonPush(eHalfMixerObj eObj, eButtonNumIdxType eHWButtonNumIdx, eButtonState eState);
    tag_eSysErrors HandleBusButtonPressed(eHalfMixerObj eObj, eButtonNumIdxType eHWButtonNumIdx);
    tag_eSysErrors Route(eHalfMixerObj eObj, eButtonNumIdxType eLogicalButtonNumIdx, bool bUpdateHW,
                         tag_ePreviewBusMode eBusMode);
    tag_eSysErrors SendRouteToFrame(eBusSrcType eBus, UINT8 uiInst, sFrameInputStruct sFrameInfo, bool bSendToFrame,
                                    eButtonNumIdxType eLastBtn);
    tag_eSysErrors SendKeyLinearRouteToFrame(UINT8 uiInst, sFrameInputStruct sAlphaFrameInfo,
                                             sFrameInputStruct sFillFrameInfo, eButtonNumIdxType eLastBtn);
    tag_eSysErrors HandleCustomButtonEvent(eCustomPanelEventType eEvent, eButtonState eState);

    // --- shift and the preview-bus modes ----------------------------------------------------------
    tag_eSysErrors ToggleShiftButton(eHalfMixerObj eObj);
    tag_eSysErrors SetShiftBtnValue(eHalfMixerObj eObj, eLEDValue eValue);
    void SetShiftBtnLatched(bool bLatched);
    tag_eSysErrors ChangePreviewBusMapMode(bool bMapMode);
    tag_eSysErrors HandleDSKARMButton(eButtonState eState);
    void SetFillBusVisible(bool bShowFill);
    void ReleaseAllPreviewAlphaAndFillKeys();
    BusStateBaseVirtual* GetBus(eHalfMixerObj eObj);
    static UINT8 GetMaxBusButtons();

    // --- rows passed through (-9994 for an object without a row) ----------------------------------
    tag_eSysErrors SetBtnColorForValue(eHalfMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                       sRGBColor colour);
    tag_eSysErrors GetBtnColorForValue(eHalfMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                       sRGBColor* pColour);
    tag_eSysErrors GetFirstButtonPushState(eHalfMixerObj eObj, eButtonState eState, eButtonNumIdxType* peButton);
    tag_eSysErrors GetShiftBtnValue(eHalfMixerObj eObj, eLEDValue* peValue);
    tag_eSysErrors GetShiftLEDColor(eHalfMixerObj eObj, sRGBColor* pColour);
    tag_eSysErrors SetShiftLEDColor(eHalfMixerObj eObj, eLEDValue eValue, sRGBColor colour);
    tag_eSysErrors BusButtonIsCurrentlyVisible(eHalfMixerObj eObj, eButtonNumIdxType eButton);

    // --- getters of the owner ---------------------------------------------------------------------
    tag_eSysErrors GetInstanceNumber(int* piInstance) const;
    // The background arm the frame is in now (a store takes it), whose
    // report may still be on its way.
    bool GetBGARMMode() const;
    bool GetDSKOnPGM() const { return m_bDSKOnPGM; }
    bool GetDSKOnPVW() const { return m_bDSKOnPVW; }
    Mode GetExtDSKMode() const { return m_bExtDSKMode; }
    eButtonNumIdxType GetPGMLastBtn();
    eButtonNumIdxType GetPVWLastBtn();
    void SetPVWLastBtn(eButtonNumIdxType eButton);
    eButtonNumIdxType GetKeyCutLastBtn(int iKey);
    eButtonNumIdxType GetKeyFillLastBtn(int iKey);
    CtrlBusElement GetPGMBusInfo();
    CtrlBusElement GetPVWBusInfo();
    CtrlBusElement GetDSKAlphaBusInfo();
    CtrlBusElement GetDSKFillBusInfo();
    CtrlBusElement GetDSKFillBusInfoRaw();
    void SetPVWBusInfo(CtrlBusElement element, bool bUpdatePanel);
    bool GetKeyFXArmState(int iKeyInstance);
    eTBARDirection GetTBarDirection() const { return m_TBarPanelPtr ? m_TBarPanelPtr->GetTBarDirection() : TBAR_UNKNOWN; }
    eLEDValue GetDSKFXButtonState() const { return m_TBarPanelPtr->GetDSKFXButtonState(); }
    tag_eSysErrors ToggleFXTrigState() { return m_TBarPanelPtr->ToggleFXTrigState(); }
    bool SetKeyMatteUpdateSrcFlag(bool bFlag);
    tag_ePreviewBusMode GetPreviewBusMode() const { return m_eCurrentPreviewBusMode; }
    bool GetFillBusVisible() const { return m_bShowDSKFillBus; }
    eKeyerType GetDSKType() const { return m_eDSKType; }
    KeyFillType GetDSKFillType() const { return m_eDSKFillType; }
    eMode GetDSKArmMode() const { return m_eDSKArmMode; }
    HalfMixerTBarPanel* GetTBarPanel() { return m_TBarPanelPtr.get(); }

    // --- frame events -----------------------------------------------------------------------------
    void RegisterObservers();
    void SetupInitState();
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    tag_eSysErrors HandleBusInputEvent(int iButtonNumIdx);
    tag_eSysErrors HandleBusInputLinearEvent(int iButtonNumIdx);
    tag_eSysErrors HandleTBarValue(int iValue);
    tag_eSysErrors HandleBGArmMode(eMode eValue, bool bUpdateAll);
    tag_eSysErrors HandleKeyArmMode(unsigned char uiKeyInst, eMode eValue);

    // --- lamps and labels -------------------------------------------------------------------------
    eLEDValue GetProgramBusActiveBtnValue();
    eLEDValue GetPreviewBusActiveBtnValue();
    eLEDValue GetKeyBusActiveBtnValue();
    tag_eSysErrors UpdateButtonsAndPanelLEDs(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel);
    tag_eSysErrors UpdateKeyButtonsAndPanelLEDs(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel);
    tag_eSysErrors UpdateKeyPanel();
    tag_eSysErrors SetupKeyBusColor();
    tag_eSysErrors SetPanelLEDColor(eHalfMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour);
    tag_eSysErrors RefreshInputBus(eHalfMixerObj eBusObj, eHalfMixerObj eShiftObj, BusStateBaseVirtual* pBus);
    tag_eSysErrors UpdatePanelWithLogicBtn(eHalfMixerObj eObj, BusStateBaseVirtual* pBus,
                                           eButtonNumIdxType eLastOnLogicBtnIdx, eLEDValue eValue,
                                           bool bForceVisible);
    tag_eSysErrors SetButtonToOffState(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, eButtonNumIdxType eButton,
                                       bool bUpdatePanel, bool bForceUpdate);
    void SendInitDataBus(signed char iBusNum);
    tag_eSysErrors SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType);
    tag_eSysErrors TurnOFFPanel();
    tag_eSysErrors RefreshAllMixerLCDs();
    tag_eSysErrors RefreshAllMixerLCDsColor();
    tag_eSysErrors UpdateInputLCD() { return RefreshAllMixerLCDs(); }
    tag_eSysErrors UpdateInputLCDColor() { return RefreshAllMixerLCDsColor(); }
    // Debug dumps of the preview and programme rows: current colours, push
    // states, lamp values.
    void PrintBtnColors(int iVerbose);
    void PrintBtnPressed(int iVerbose);
    void PrintBtnValues(int iVerbose);

    // --- DSK fill, key type, memory recall --------------------------------------------------------
    void UpdateKeyFill(bool bForceSendToFrame, bool bForceFillToSelf);
    void UpdateKeyType();
    void HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings);

private:
    // The changes the section's commands raise reach the observers (the other
    // sections among them) after the state lock is released.
    using StateLock = EventHoldingLock<std::recursive_mutex>;
    bool MidTravelOrRunning() const;
    // The DSK row the preview row shows in DSK mode.
    KeyBusStateBase* ShownDSKRow() const;
    bool FillShownInDSKMode() const { return m_bShowDSKFillBus && m_eDSKType != eKT_Linear; }
    // The preview row's mode, the remembered one while map mode is in force.
    tag_ePreviewBusMode& EffectiveMode();
    // The row behind an ME key's object, with the hardware button it stands for.
    BusStateBaseVirtual* RowOfPress(eHalfMixerObj* peObj, eButtonNumIdxType* peHW);
    tag_eSysErrors HandleSourceAll(const int* v);
    tag_eSysErrors HandleKeySourceAll(const int* v);
    tag_eSysErrors HandleLastButtonEvent(BusStateBaseVirtual* pBus, eHalfMixerObj eObj, int iButton, bool bPanel);
    tag_eSysErrors ReEvaluateFTB();
    // Shows the revealed row's selection page (latching only) and repaints it.
    void RevealOnPreviewRow(BusStateBaseVirtual* pBus);

    INT32 m_iInstanceNum = 0;
    bool m_bShiftBtnLatched = false;
    GenericMUTEX* m_MutexPtr = nullptr;
    GenericMUTEX m_InternalMutex{"HalfMixer Internal mutex"};
    std::recursive_mutex m_StateMutex; // "HalfMixer state mutex"
    BusTranslator* m_Translator = nullptr;
    std::unique_ptr<HalfMixerTBarPanel> m_TBarPanelPtr;
    std::unique_ptr<BusStateBase> m_PreviewBus;
    std::unique_ptr<BusStateBase> m_ProgramBus;
    std::unique_ptr<KeyBusStateBase> m_DSKAlphaBus;
    std::unique_ptr<KeyBusStateBase> m_DSKFillBus;
    std::unique_ptr<BusStateBase> m_ExtDSKModeOnBus;
    std::unique_ptr<BusStateBase> m_MapBus;
    bool m_bTransInProgress = false;
    bool m_bShowDSKFillBus = false;
    // The DSK rows it asked for itself whose report is on its way.
    KeyRowRequests m_dskRowRequests;
    // Written under the state lock; the owner's getters read them on any
    // thread (the tally's, during a memory recall).
    std::atomic<bool> m_bDSKOnPGM{false};
    std::atomic<bool> m_bDSKOnPVW{false};
    XPTInput m_eMapModeXpt = XPTInput_TEST_IN;
    ModuleType m_eMapModeModuleType = Unknown_Module;
    bool m_bFTBMode = false;
    bool m_bFTBIP = false;
    Mode m_bExtDSKMode = Mode_Off;
    tag_ePreviewBusMode m_eCurrentPreviewBusMode = SHOW_PREVIEW_MODE;
    tag_ePreviewBusMode m_ePrevPreviewBusMode = SHOW_PREVIEW_MODE;
    tagRGBA m_sLCD_RGBA_Color{};
    // Also read by a memory store on its own thread (GetBGARMMode), outside
    // the state lock.
    std::atomic<eMode> m_eBGArmMode{OFF};
    // The background arm (ON, OFF) under which a press of the section's own
    // last gave the frame its preset, while the frame stays in that arm;
    // kNoPresetSet when none has since the arm last changed.
    static constexpr int kNoPresetSet = -1;
    int m_iPresetSetUnderArm = kNoPresetSet;
    eMode m_eDSKArmMode = OFF;
    UINT32 m_iPanelTBARValue = 0;
    KeyFillType m_eDSKFillType = KeyFillType_Split;
    eKeyerType m_eDSKType = eKT_Luma;
    UINT16 m_uiFillMatteY = 16014;
    UINT16 m_uiFillMatteCb = 26198;
    UINT16 m_uiFillMatteCr = 61440;
    eCustomPanelEventType m_eCustomEvent = CUST_BTN_NOT_ASSIGNED;
    eButtonState m_eCustomState = BUTTON_RELEASED;
    bool m_bBufferLCDChanges = false;
    bool m_bKeyMatteUpdateSrc = false;
    BankEnum m_eBankEnum = eHME_Bank;
};

// Logs the current call stack (at most 100 frames) between "<traceback>"
// and "<end traceback>".
void checkTraceback();
