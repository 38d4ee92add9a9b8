// One full mix-effect bank of the control panel (M/E 1 is instance 0, M/E 2
// instance 1): its programme and preview rows, the alpha and fill rows of its
// two keys (the panel's key row shows one of the four), the key-select button
// with its three small lamps, the custom row that can replace the key row,
// and its transition area.
//
// A press goes row -> bus map -> Frame control operation (the link); the
// lamps follow the frame's events (ObserverUpdate), not the press: the bank
// computes each row's lamp value from what is on air (the half mixer's and
// the other bank's copied sources and lamp values), the rows turn values
// into colours, the lamp helpers send them.
//
// Threads: presses arrive on the panel's event path (under the hardware
// mutex), events on the thread that applied a frame document (after the
// model lock was released, without the hardware mutex). The two meet in the
// bank's state lock ("MixerEffect state mutex", recursive: a press's own
// frame events come back on its thread), taken by every entry point of the
// owner and the subjects, and by the answers to other threads' queries (the
// key flags and the lamp values; what a row selects is guarded by the row
// itself, ctrlpanel/BusStateBase.h); the internal mutex is held only during
// a memory recall ("MixerEffect Internal mutex"). Both: frameobj/LockOrder.h.
#pragma once

#include <atomic>
#include <array>
#include <memory>
#include <mutex>

#include "Interface/ButtonTypes.h"
#include "Interface/IPanelMgr.h"
#include "Interface/PanelTypes.h"
#include "Utilities/xstdlib.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BasicButton.h"
#include "ctrlpanel/BusStateBase.h"
#include "ctrlpanel/CustomPanel.h"
#include "ctrlpanel/KeyBusStateBase.h"
#include "ctrlpanel/MixEffectTBarPanel.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/Key.h" // eKeyerType
#include "platform/GenericMutex.h"

class BusTranslator;
class FrameSettings;
class CtrlMemSettings;
struct RowLampRule;

class MixerEffect : public FrameObserverInterface, public BankTypes
{
public:
    enum eLEDKey : INT32
    {
        LED_KEY1 = 0,
        LED_KEY2 = 1,
        LED_CUSTOM = 2,
    };

    explicit MixerEffect(INT32 iInstanceNum);
    ~MixerEffect() override;
    MixerEffect(const MixerEffect&) = delete;
    MixerEffect& operator=(const MixerEffect&) = delete;

    // --- presses ----------------------------------------------------------------------------------
    tag_eSysErrors ButtonEvent(eMixerObj eObj, eButtonState eState, int iInstance);
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, UINT8 uiBtnInst);
    tag_eSysErrors TBarEvent(int iValue, bool bFirstTBAR, bool bSyncHWOnly);
    tag_eSysErrors ToggleFXTrigState(int iKeyIndex);
    void InitTBARDirection(INT32 iValue);
    tag_eSysErrors Route(eMixerObj eObj, eButtonNumIdxType eLogicalButtonNumIdx, bool bUpdateHW, eLEDKey eKey,
                         bool bUseLeft);
    tag_eSysErrors SendRouteToFrame(eBusSrcType eBus, UINT8 uiInst, sFrameInputStruct sFrameInfo, bool bSendToFrame,
                                    eButtonNumIdxType eLastBtnIdx);
    tag_eSysErrors SendKeyLinearRouteToFrame(UINT8 uiInst, sFrameInputStruct sAlphaFrameInfo,
                                             sFrameInputStruct sCutFrameInfo, eButtonNumIdxType eLastBtnIdx);
    tag_eSysErrors UpdateBusButtonPush(eMixerObj eObj, eButtonNumIdxType eHWButtonNumIdx, eButtonState eState);

    // --- shift, key select, custom row ------------------------------------------------------------
    tag_eSysErrors ToggleShiftButton(eMixerObj eObj);
    tag_eSysErrors SetShiftBtnValue(eMixerObj eObj, eLEDValue eValue);
    void SetShiftBtnLatched(bool bLatched);
    void switchShiftStateIfNotLatching(MixerEffect* pOther);
    tag_eSysErrors ProcessKeySelectButtonPush();
    tag_eSysErrors SetKeySelectButtonValue(eLEDKey eKey);
    tag_eSysErrors GetKeySelectButtonValue(eLEDKey* peKey);
    static tag_eSysErrors InRangeMixerEffectLEDKey(eLEDKey eKey);
    tag_eSysErrors SetLittleGreenKeyLEDs(int iSelectKeyMode);
    tag_eSysErrors CustomLEDUpdate(bool bSelected);
    tag_eSysErrors CustomBusModeUpdated();
    tag_eSysErrors ForceOutOfCustom();
    tag_eSysErrors HandleMECustomChanged(bool bEnabled, bool bToggle);
    tag_eSysErrors HandleCustomButtonEvent(eCustomPanelEventType eEvent, eButtonState eState);
    void loadSysVars();
    void ClearAllButtonPushStates();
    void SetAllKeyBusButtonsToReleased();
    static UINT8 GetMaxBusButtons();
    BusStateBaseVirtual* GetBus(eMixerObj eObj);
    bool GetFillBusVisible(eLEDKey eKey) const;
    void SetKeyMatteUpdateSrcFlag(UINT8 uiKeyIndex, bool bFlag);

    // --- rows passed through ----------------------------------------------------------------------
    tag_eSysErrors GetShiftBtnValue(eMixerObj eObj, eLEDValue* peValue);
    tag_eSysErrors GetShiftLEDColor(eMixerObj eObj, sRGBColor* pColour);
    tag_eSysErrors SetShiftLEDColor(eMixerObj eObj, eLEDValue eValue, sRGBColor colour);
    tag_eSysErrors SetBusBtnPushState(eMixerObj eObj, eButtonNumIdxType eButton, eButtonState eState);
    tag_eSysErrors GetBusBtnPushState(eMixerObj eObj, eButtonNumIdxType eButton, eButtonState* peState);
    tag_eSysErrors GetFirstButtonPushState(eMixerObj eObj, eButtonState eState, eButtonNumIdxType* peButton);
    tag_eSysErrors SetBtnColorForValue(eMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                       sRGBColor colour);
    tag_eSysErrors GetBtnColorForValue(eMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                       sRGBColor* pColour);
    tag_eSysErrors BusButtonIsCurrentlyVisible(eMixerObj eObj, eButtonNumIdxType eButton);

    // --- getters of the owner ---------------------------------------------------------------------
    INT32 GetInstanceNumber() const { return m_iInstanceNum; }
    // The background arm the frame is in now (a store takes it), whose
    // report may still be on its way.
    bool GetBGARMMode() const;
    // The key flags and the lamp values below are also asked by other
    // threads (the tally's, the menu's): each answer is read under the state
    // lock.
    bool GetKeyOnPGM(int iKey) const
    {
        std::lock_guard lock(m_StateMutex);
        return iKey == 0 ? m_bKey1OnPGM : m_bKey2OnPGM;
    }
    bool GetKeyOnPVW(int iKey) const
    {
        std::lock_guard lock(m_StateMutex);
        return iKey == 0 ? m_bKey1OnPVW : m_bKey2OnPVW;
    }
    bool GetKeyFXArmState(int iKeyInstance);
    eButtonNumIdxType GetPGMLastBtn();
    eButtonNumIdxType GetPVWLastBtn();
    void SetPVWLastBtn(eButtonNumIdxType eButton);
    eButtonNumIdxType GetKeyCutLastBtn(int iKey);
    eButtonNumIdxType GetKeyFillLastBtn(int iKey);
    CtrlBusElement GetPGMBusInfo() { return m_ProgramBus->GetSrcInfo(); }
    CtrlBusElement GetPVWBusInfo() { return m_PreviewBus->GetSrcInfo(); }
    CtrlBusElement GetKeyAlphaBusInfo(int iKey) { return AlphaRow(iKey)->GetSrcInfo(); }
    CtrlBusElement GetKeyFillBusInfo(int iKey) { return FillRow(iKey)->GetSrcInfo(); }
    CtrlBusElement GetKeyFillBusInfoRaw(int iKey) { return FillRow(iKey)->GetRawSrcInfo(); }
    tag_eSysErrors SetPVWBusInfo(CtrlBusElement element, bool bUpdatePanel);
    int GetTBarValue() const { return m_TBarPanelPtr->GetTBarValue(); }
    eTBARDirection GetTBarDirection() const { return m_TBarPanelPtr ? m_TBarPanelPtr->GetTBarDirection() : TBAR_UNKNOWN; }
    eLEDKey GetLEDKey() const { return m_eLEDKey; }
    eMode GetKeyArmMode(int iKey) const
    {
        std::lock_guard lock(m_StateMutex);
        return iKey == 0 ? m_eKey1ArmMode : m_eKey2ArmMode;
    }
    KeyFillType GetKeyFillType(int iKey) const
    {
        std::lock_guard lock(m_StateMutex);
        return m_eKeyFillType[iKey ? 1 : 0];
    }
    eKeyerType GetKeyType(int iKey) const
    {
        std::lock_guard lock(m_StateMutex);
        return m_eKeyType[iKey ? 1 : 0];
    }
    bool GetCustomModeEnabled() const { return m_bCustomModeEnabled; }
    MixEffectTBarPanel* GetTBarPanel() { return m_TBarPanelPtr.get(); }

    // --- frame events -----------------------------------------------------------------------------
    void RegisterObservers();
    tag_eSysErrors SetupInitState();
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    tag_eSysErrors HandleBusInputEvent(INT32 iButtonNumIdx);
    tag_eSysErrors HandleBusInputLinearEvent(INT32 iButtonNumIdx);
    tag_eSysErrors HandleBGArmMode(eMode eValue, bool bUpdateAll);
    tag_eSysErrors HandleKeyArmMode(UINT8 uiKeyInst, eMode eValue);
    tag_eSysErrors HandleTBarValue(INT32 iValue);

    // --- lamps and labels -------------------------------------------------------------------------
    eLEDValue GetProgramBusActiveBtnValue();
    eLEDValue GetPreviewBusActiveBtnValue();
    eLEDValue GetKeyBusActiveBtnValue(UINT8 uiKeyIndex);
    tag_eSysErrors SetupPGMBusColor();
    tag_eSysErrors SetupPVWBusColor();
    tag_eSysErrors SetupKeyBusColor();
    tag_eSysErrors SetupOtherKeyBusColor();
    tag_eSysErrors UpdateButtonsAndPanelLEDs(eMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel);
    tag_eSysErrors UpdateKeyButtonsAndPanelLEDs(eMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel);
    tag_eSysErrors UpdateKeyPanel(eLEDKey eKey, BusStateBaseVirtual* pAlphaBus, BusStateBaseVirtual* pFillBus);
    tag_eSysErrors UpdatePanelWithLogicBtn(eMixerObj eObj, BusStateBaseVirtual* pBus, eButtonNumIdxType eButton,
                                           eLEDValue eValue, bool bForceVisible);
    tag_eSysErrors SetButtonToOffState(eMixerObj eObj, BusStateBaseVirtual* pBus, eButtonNumIdxType eButton,
                                       bool bUpdatePanel, bool bForceUpdate);
    tag_eSysErrors SetPanelLEDColor(eMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour);
    tag_eSysErrors RefreshInputBus(eMixerObj eBusObj, eMixerObj eShiftObj, BusStateBaseVirtual* pBus);
    tag_eSysErrors RefreshKeyBusPanelButtons(bool bForceVisible);
    void SetFillBusVisible(eLEDKey eKey, bool bVisible);
    tag_eSysErrors RefreshAllMixerLCDsColor();
    tag_eSysErrors RefreshAllMixerLCDs();
    tag_eSysErrors UpdateInputLCDColor() { return RefreshAllMixerLCDsColor(); }
    tag_eSysErrors UpdateInputLCD() { return RefreshAllMixerLCDs(); }
    tag_eSysErrors SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType);
    void TurnOFFPanel();
    // Debug dumps of the rows (key 2 alpha, key 1's shown row, preview,
    // programme): current colours, lamp values, push states.
    void PrintBtnColors(int iVerbose);
    void PrintBtnValues(int iVerbose);
    void PrintBtnPressed(int iVerbose);

    // --- key fill, key type, memory recall --------------------------------------------------------
    void UpdateKeyFill(UINT8 uiKeyIndex, bool bForceSendToFrame, bool bForceFillToSelf);
    void UpdateKeyType(UINT8 uiKeyIndex);
    void PreProcessSourceForPresetRecall(CtrlBusElement* pElement);
    void HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings);

private:
    // The six rows in the order preview, programme, key 1 alpha, key 2
    // alpha, key 1 fill, key 2 fill.
    std::array<BusStateBaseVirtual*, 6> AllRows() const
    {
        return {m_PreviewBus.get(), m_ProgramBus.get(), m_Key1AlphaBus.get(),
                m_Key2AlphaBus.get(), m_Key1FillBus.get(), m_Key2FillBus.get()};
    }
    bool CustomShown() const { return m_iGreenLedPositionVar == 2; }
    KeyBusStateBase* AlphaRow(int iKey) const { return iKey ? m_Key2AlphaBus.get() : m_Key1AlphaBus.get(); }
    KeyBusStateBase* FillRow(int iKey) const { return iKey ? m_Key2FillBus.get() : m_Key1FillBus.get(); }
    // The key (0, 1) a key row belongs to, -1 for any other row.
    int KeyOfRow(BusStateBaseVirtual* pBus) const;
    bool IsFillRow(BusStateBaseVirtual* pBus) const { return pBus == m_Key1FillBus.get() || pBus == m_Key2FillBus.get(); }
    bool KeyIsLinear(int iKey) const { return m_eKeyType[iKey ? 1 : 0] == eKT_Linear; }
    // Whether the key is linear as the frame holds it now, whose type's
    // report may still be on its way.
    bool KeyLinearNow(int iKey) const { return KeyTypeNow(Bank(), iKey, m_eKeyType[iKey ? 1 : 0]) == eKT_Linear; }
    XPTInput OwnReturn() const;
    XPTInput OtherReturn() const;
    bool OnAirThrough(XPTInput eReturn) const;
    bool OtherBankUses(XPTInput eReturn) const;
    bool MidTravelOrRunning() const;
    // How the lamp rules walk the bank's rows.
    RowLampRule LampRule() const;
    void ReEvaluateLamps();
    // One key row of SetupKeyBusColor: record and refresh when its lit value
    // differs from the key's lamp value.
    tag_eSysErrors SetupOneKeyRow(int iKey, bool bFill, bool bPanel);
    tag_eSysErrors HandleSourceAll(const int* v);
    tag_eSysErrors HandleKeySourceAll(const int* v);
    tag_eSysErrors HandleLastButtonEvent(BusStateBaseVirtual* pBus, eMixerObj eObj, int iButton);
    tag_eSysErrors ResendIfLastButton(BusStateBaseVirtual* pBus, eMixerObj eObj, int iKey, bool bFill,
                                      const CtrlBusElement& source, int iButton, bool bPanel, bool bLinear);
    BankEnum Bank() const { return m_eBankEnum; }
    // The rows of the debug dumps with their line heads.
    std::array<std::pair<const char*, BusStateBaseVirtual*>, 4> DumpRows() const;

    INT32 m_iInstanceNum;
    INT32 m_iOtherMEInstanceNum;
    bool m_bShiftBtnLatched = false;
    eLEDKey m_eLEDKey = LED_KEY1;
    GenericMUTEX* m_MutexPtr = nullptr;
    GenericMUTEX m_InternalMutex{"MixerEffect Internal mutex"};
    mutable std::recursive_mutex m_StateMutex; // "MixerEffect state mutex"
    // The changes the section's commands raise reach the observers (the other
    // sections among them) after the state lock is released.
    using StateLock = EventHoldingLock<std::recursive_mutex>;
    std::unique_ptr<MixEffectTBarPanel> m_TBarPanelPtr;
    BusTranslator* m_Translator = nullptr;
    std::unique_ptr<BusStateBase> m_PreviewBus;
    std::unique_ptr<BusStateBase> m_ProgramBus;
    std::unique_ptr<KeyBusStateBase> m_Key1AlphaBus;
    std::unique_ptr<KeyBusStateBase> m_Key2AlphaBus;
    std::unique_ptr<KeyBusStateBase> m_Key1FillBus;
    std::unique_ptr<KeyBusStateBase> m_Key2FillBus;
    std::unique_ptr<BasicButton> m_pKeySelBtn;
    std::unique_ptr<CustomPanel> m_CustomPanel;
    int m_iGreenLedPositionVar = 0;
    // Also read by a memory store on its own thread (GetBGARMMode), outside
    // the state lock.
    std::atomic<eMode> m_eBGArmMode{OFF};
    // The background arm (ON, OFF) under which a press of the section's own
    // last gave the frame its preset, while the frame stays in that arm;
    // kNoPresetSet when none has since the arm last changed.
    static constexpr int kNoPresetSet = -1;
    int m_iPresetSetUnderArm = kNoPresetSet;
    eMode m_eKey1ArmMode = OFF;
    eMode m_eKey2ArmMode = OFF;
    bool m_bTransInProgress = false;
    bool m_bKey1OnPGM = false;
    bool m_bKey2OnPGM = false;
    bool m_bKey1OnPVW = false;
    bool m_bKey2OnPVW = false;
    bool m_bKey1IgnoreMETrans = false;
    bool m_bKey2IgnoreMETrans = false;
    bool m_bCustomModeEnabled = false;
    CtrlBusElement sHME_PGMSrc, sHME_PVWSrc, sHME_DSKAlphaSrc, sHME_DSKFillSrc;
    CtrlBusElement sOtherFME_PGMSrc, sOtherFME_PVWSrc, sOtherFME_Key1AlphaSrc, sOtherFME_Key1FillSrc,
        sOtherFME_Key2AlphaSrc, sOtherFME_Key2FillSrc;
    eLEDValue m_eHME_PVWLEDValue = BUTTON_OFF;
    eLEDValue m_eHME_DSKAlphaLEDValue = BUTTON_OFF;
    eLEDValue m_eHME_DSKFillLEDValue = BUTTON_OFF;
    eLEDValue m_eOtherFME_PVWLEDValue = BUTTON_OFF;
    eLEDValue m_eOtherFME_Key1AlphaLEDValue = BUTTON_OFF;
    eLEDValue m_eOtherFME_Key1FillLEDValue = BUTTON_OFF;
    eLEDValue m_eOtherFME_Key2AlphaLEDValue = BUTTON_OFF;
    eLEDValue m_eOtherFME_Key2FillLEDValue = BUTTON_OFF;
    bool m_bHME_ExtDSKMode = false;
    UINT32 m_iPanelTBARValue = 0;
    tagRGBA m_sLCD_RGBA_Color{};
    bool m_Fill_Busses_Visible[2] = {false, false};
    // Per key, the rows it asked for itself whose report is on its way.
    KeyRowRequests m_keyRowRequests[2];
    KeyFillType m_eKeyFillType[2] = {KeyFillType_Split, KeyFillType_Split};
    eKeyerType m_eKeyType[2] = {eKT_Luma, eKT_Luma};
    UINT16 m_uiFillMatteY[2] = {16014, 16014};
    UINT16 m_uiFillMatteCb[2] = {26198, 26198};
    UINT16 m_uiFillMatteCr[2] = {61440, 61440};
    bool m_bFTBMode = false;
    bool m_bFTBIP = false;
    eCustomPanelEventType m_eCustomEvent = CUST_BTN_NOT_ASSIGNED;
    eButtonState m_eCustomState = BUTTON_RELEASED;
    bool m_bKeyMatteUpdateSrc[2] = {false, false};
    BankEnum m_eBankEnum = eME1_Bank;
    eMEOrderType m_eMEOrderType = eOrderME1ToME2;
};
