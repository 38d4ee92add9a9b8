/*
 * Owns the panel handlers (the M/E and half-mixer managers and the memory, custom and aux panels)
 * plus the custom translator, and passes each panel event, query and route request to the handler
 * for its panel type. Button, T-bar and handled joystick events call EndKnobRun after the handler;
 * knob events instead mark a knob run and pace repeats. The constructor builds every handler
 * before restoring preview buses from a start-up memory file, because that restore writes into the
 * managers. Preset recall goes to three handlers and then re-arms the DVE channels of the recalled
 * settings. Only the destructor and DetectPanel take the mutex.
 */
#include "ctrlpanel/CtrlMain.h"

#include <array>

#include "NonVolatileStorage/NVMgr.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "dve/DVEChannel.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameSubject.h"
#include "root/FrameSettings.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/AuxPanel.h"
#include "ctrlpanel/CustomPanel.h"
#include "ctrlpanel/HalfMixerMgr.h"
#include "ctrlpanel/MemoryPanel.h"
#include "ctrlpanel/MixerEffectMgr.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "memories/CustomTranslator.h"
#include "memories/GPIOMgr.h"
#include "memories/MemoryServices.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "platform/TimeDelay.h"
#include "touchscreen/GuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
// File name used under the console's file path when the setup gives no start-up memory path.
constexpr const char* kStartupMemoryFile = "CtrlMemStartup.txt";
} // namespace

CtrlMain::CtrlMain(Setup setup) : m_MutexPtr(std::make_unique<GenericMUTEX>("CtrlMain mutex"))
{
    // The debug command table belongs to the console's own start-up.
    GetSystemLog();
    // Every handler is created before RestorePreviewBuses below, which writes preview state into
    // the M/E and half-mixer managers.
    m_pMEMgr = std::make_unique<MixerEffectMgr>(setup.pBatch);
    m_pHalfMixMgr = std::make_unique<HalfMixerMgr>();
    m_pEMEMPanel = std::make_unique<MemoryPanel>(0, setup.pClock);
    m_CustomPanel = std::make_unique<CustomPanelMgr>();
    m_AuxPanel = std::make_unique<AuxPanel>(0, setup.pClock);
    m_pCustomTranslator = std::make_unique<CustomTranslator>();
    // The knob-run flag starts clear, so the first knob event is not delayed.
    m_bKnobRepeat.store(false);
    RestorePreviewBuses(setup.startupMemoryPath.empty() ? JoinPath(GetFilePath(), kStartupMemoryFile)
                                                        : setup.startupMemoryPath);
}

CtrlMain::~CtrlMain()
{
    DebugPrintf("Deleting CtrlMain");
    // The handlers are destroyed under the mutex DetectPanel holds, so a detection in progress
    // finishes first. The mutex itself outlives them, since members are destroyed after the body.
    GenericMutexLock lock(*m_MutexPtr);
    m_pMEMgr.reset();
    m_pHalfMixMgr.reset();
    m_pEMEMPanel.reset();
    m_CustomPanel.reset();
    m_AuxPanel.reset();
    m_pCustomTranslator.reset();
}

void CtrlMain::RestorePreviewBuses(const std::string& path)
{
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return;
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(path, &eError);
    // A negative load error, like a missing translator, means nothing is restored.
    if (eError < 0)
        return;
    CtrlMemSettings settings(pBus, GetTallyMemIF());
    // Clearing every setting first means only what the file sets counts as set below.
    settings.UnSetAll();
    settings.FromXML(&doc, true);
    // The element a stored preview button stands for; false (nothing to
    // restore) for a button outside the bus map, which no section may hold.
    auto element = [pBus](const char* szBank, eButtonNumIdxType eButton, CtrlBusElement* pElement)
    {
        if (eButton < BUTTON_BLACK || eButton >= MAX_BUTTON_NUMBER)
        {
            ErrorPrintf("CtrlMain: start-up preview button %d of %s out of range, not restored", eButton, szBank);
            return false;
        }
        pBus->GetInputInfo(eButton, pElement, true);
        // An unassigned bus-map entry is restored as black.
        if (pElement->eInputType == BT_ROUTE_NOT_ASSIGNED)
            pElement->InitToBlack();
        return true;
    };
    CtrlBusElement el;
    // Half mixer instance 0 is restored only when the file set its preview source and the stored
    // button is in range.
    if (CtrlHMEMemSettings* pHME = settings.GetHMESettings();
        pHME && settings.AnythingSetHME(HME_MEM_PVW_SRC_SETTING) && element("HME", pHME->GetPVWLastButton(), &el))
    {
        // The last button is stored before the bus element.
        m_pHalfMixMgr->SetPVWLastBtn(0, pHME->GetPVWLastButton());
        m_pHalfMixMgr->SetPVWBusInfo(0, el, false);
    }
    // Each M/E bank is restored on its own; a bank the file does not cover keeps its preview. The
    // log names bank 0 "ME 1" and any other "ME 2".
    for (int iBank = 0; iBank < MixerEffectMgr::kBanks; ++iBank)
    {
        CtrlMEMemSettings* pME = settings.GetFMESettings(iBank);
        if (!pME || !settings.AnythingSetFME(FME_MEM_PVW_SRC_SETTING, iBank) ||
            !element(iBank ? "ME 2" : "ME 1", pME->GetPVWLastButton(), &el))
            continue;
        m_pMEMgr->SetPVWLastBtn(iBank, pME->GetPVWLastButton());
        m_pMEMgr->SetPVWBusInfo(iBank, el, false);
    }
}

// --- panel events ---------------------------------------------------------------------------------

tag_eSysErrors CtrlMain::ButtonEvent(int iObjInstance, eCustomObj eObj, eButtonState eState, int iInstance)
{
    // The FrameEventTurn lives for the whole handler, including EndKnobRun.
    FrameEventTurn turn;
    // Instances above 1 are only logged; the event still goes to the custom panel.
    if (iObjInstance > 1)
        DebugPrintf("CtrlMain::ButtonEvent too many iObjInstances %d", iObjInstance);
    const tag_eSysErrors eResult = m_CustomPanel->ButtonEvent(eObj, eState, iInstance);
    EndKnobRun();
    return eResult;
}

tag_eSysErrors CtrlMain::ButtonEvent(int iObjInstance, eEMEMObj eObj, eButtonState eState, int iInstance)
{
    FrameEventTurn turn;
    // Instances above 0 are rejected before the memory panel sees the event.
    if (iObjInstance > 0)
        return eERR_OUT_OF_RANGE;
    const tag_eSysErrors eResult = m_pEMEMPanel->ButtonEvent(eObj, eState, iInstance);
    EndKnobRun();
    return eResult;
}

tag_eSysErrors CtrlMain::ButtonEvent(int iObjInstance, eHalfMixerObj eObj, eButtonState eState, int iInstance)
{
    FrameEventTurn turn;
    const tag_eSysErrors eResult = m_pHalfMixMgr->ButtonEvent(iObjInstance, eObj, eState, iInstance);
    EndKnobRun();
    return eResult;
}

tag_eSysErrors CtrlMain::ButtonEvent(int iObjInstance, eMixerObj eObj, eButtonState eState, int iInstance)
{
    FrameEventTurn turn;
    const tag_eSysErrors eResult = m_pMEMgr->ButtonEvent(iObjInstance, eObj, eState, iInstance);
    EndKnobRun();
    return eResult;
}

// The object instance is ignored; the aux panel takes only the object, state and button instance.
tag_eSysErrors CtrlMain::ButtonEvent(int /*iObjInstance*/, eAUXObj eObj, eButtonState eState, int iInstance)
{
    FrameEventTurn turn;
    const tag_eSysErrors eResult = m_AuxPanel->ButtonEvent(eObj, eState, iInstance);
    EndKnobRun();
    return eResult;
}

tag_eSysErrors CtrlMain::JoystickEvent(int iXValue, int iYValue, int iZValue)
{
    // Without a GUI control the event is dropped, EndKnobRun is skipped and eERR_OK is returned.
    if (IGuiControlInterface* pGui = GetGUIControl())
    {
        pGui->JoystickEvent(iXValue, iYValue, iZValue);
        EndKnobRun();
    }
    return eERR_OK;
}

tag_eSysErrors CtrlMain::KnobEvent(int iKnobNum, int iValue)
{
    IGuiControlInterface* pGui = GetGUIControl();
    if (!pGui)
        return eERR_OK;
    pGui->KnobEvent(iKnobNum, iValue);
    // exchange returns the previous flag. The first knob event of a run sees false and is not
    // delayed; each later one, while the flag stays set, waits 1 ms after forwarding.
    if (m_bKnobRepeat.exchange(true))
        TimeDelay_ms(1);
    return eERR_OK;
}

tag_eSysErrors CtrlMain::TBarEvent(ePanelType ePanel, int iPanelInstance, int iValue, bool bFirstTBAR)
{
    tag_eSysErrors eResult = eERR_OUT_OF_RANGE;
    // Uses IsHalf and IsFull, as the route calls do. Other types are logged and return
    // eERR_OUT_OF_RANGE, and EndKnobRun runs either way.
    if (IsHalf(ePanel))
        eResult = m_pHalfMixMgr->TBarEvent(iPanelInstance, iValue, bFirstTBAR);
    else if (IsFull(ePanel))
        eResult = m_pMEMgr->TBarEvent(iPanelInstance, iValue, bFirstTBAR);
    else
        DebugPrintf("SetTBar: ePanel %d, iPanelInstance %d, iValue %d", ePanel, iPanelInstance, iValue);
    EndKnobRun();
    return eResult;
}

tag_eSysErrors CtrlMain::DetectPanel(ePanelType eType, ePanelSize eSize, tag_eSubPanel ePanel, bool bConnect,
                                     int iInstance)
{
    // Held for the whole switch, so a detection cannot overlap the destructor tearing the handlers
    // down.
    GenericMutexLock lock(*m_MutexPtr);
    switch (eType)
    {
    case HALF_MIXER_PANEL:
        // A disconnect does nothing and still returns eERR_OK; a connect sends the full initial
        // state to that panel. The mixers are told the sub-panel and the custom panel the
        // instance; the others get only the update type.
        if (bConnect)
            m_pHalfMixMgr->SendInitData(ePanel, HW_UPDATE_ALL);
        return eERR_OK;
    case MIXER_PANEL:
        if (bConnect)
            m_pMEMgr->SendInitData(ePanel, HW_UPDATE_ALL);
        return eERR_OK;
    case AUX_PANEL:
        if (bConnect)
            m_AuxPanel->SendInitData(HW_UPDATE_ALL);
        return eERR_OK;
    case CUSTOM_PANEL:
        if (bConnect)
            m_CustomPanel->SendInitData(iInstance, HW_UPDATE_ALL);
        return eERR_OK;
    case EMEM_PANEL:
        if (bConnect)
            m_pEMEMPanel->SendInitData(HW_UPDATE_ALL);
        return eERR_OK;
    // LCD panels take no initial data.
    case LCD_PANEL:
        return eERR_OK;
    default:
        ErrorPrintf("CtrlMain::DetectPanel: eType %d unknown (eSize %d, bConnect %d, iInstance %d)", eType, eSize,
                    bConnect, iInstance);
        return eERR_OUT_OF_RANGE;
    }
}

// --- fan-outs -------------------------------------------------------------------------------------

tag_eSysErrors CtrlMain::SendInitData(eHWUpdateType eType)
{
    // Fans out in this order, with eALL_PANEL for the mixers and instance 0 for the custom panel;
    // always eERR_OK.
    m_pHalfMixMgr->SendInitData(eALL_PANEL, eType);
    m_pMEMgr->SendInitData(eALL_PANEL, eType);
    m_pEMEMPanel->SendInitData(eType);
    m_CustomPanel->SendInitData(0, eType);
    m_AuxPanel->SendInitData(eType);
    return eERR_OK;
}

void CtrlMain::RegisterObservers()
{
    m_pMEMgr->RegisterObservers();
    m_pHalfMixMgr->RegisterObservers();
    m_AuxPanel->RegisterObservers();
    m_CustomPanel->RegisterObservers();
    m_pEMEMPanel->RegisterObservers();
    // Tally and GPIO observers are registered only when those managers exist.
    if (TallyMgr* pTally = FindTallyMgr())
        pTally->RegisterObservers();
    if (GPIOMgr* pGPIO = GetGPIOMgr())
        pGPIO->RegisterObservers();
}

void CtrlMain::SetupInitState()
{
    // Only the two mixer managers take an initial state.
    m_pHalfMixMgr->SetupInitState();
    m_pMEMgr->SetupInitState();
}

void CtrlMain::SetShiftLatching(bool bLatching)
{
    m_pHalfMixMgr->SetShiftLatching(bLatching);
    m_pMEMgr->SetShiftLatching(bLatching);
    m_AuxPanel->SetShiftBtnLatched(bLatching);
}

eSysErrors CtrlMain::SetPGMLockedOut(bool bLocked)
{
    // Program lock-out reaches the half mixer and the GUI only; M/E banks are locked one by one
    // through SetMELockedOut.
    m_pHalfMixMgr->SetLockedOut(bLocked);
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->PGMLockedOut(bLocked);
    return eERR_OK;
}

eSysErrors CtrlMain::SetMELockedOut(int iBank, bool bLocked)
{
    m_pMEMgr->SetLockedOut(iBank, bLocked);
    return eERR_OK;
}

void CtrlMain::UpdateInputLCD()
{
    m_pMEMgr->UpdateInputLCD();
    m_pHalfMixMgr->UpdateInputLCD();
}

void CtrlMain::UpdateInputLCDColor()
{
    m_pMEMgr->UpdateInputLCDColor();
    m_pHalfMixMgr->UpdateInputLCDColor();
}

tag_eSysErrors CtrlMain::SetForRemoteMemoryRecall(unsigned int uiMemoryNum)
{
    return m_pEMEMPanel->RemotePresetRecallSetup(uiMemoryNum);
}

void CtrlMain::SetFMEKeyMatteUpdateSrcFlag(int iBank, UINT8 uiKey, bool bFlag)
{
    m_pMEMgr->SetKeyMatteUpdateSrcFlag(iBank, uiKey, bFlag);
}

void CtrlMain::SetHMEKeyMatteUpdateSrcFlag(bool bFlag) { m_pHalfMixMgr->SetKeyMatteUpdateSrcFlag(bFlag); }

// --- queries by panel type ------------------------------------------------------------------------

namespace
{
// A question by panel type: the half mixer's answer for type 0, the M/E
// manager's for type 1, else the "n/a" line and the fallback.
template <class T, class Half, class Full>
T ByPanelType(ePanelType ePanel, int iInstance, const char* szName, T fallback, Half half, Full full)
{
    // Compares the exact panel type rather than using IsHalf or IsFull as the route calls do, and
    // calls only the chosen lambda. Any other type logs and gives the fallback, e.g. TBAR_UNKNOWN
    // or BUTTON_UNKNOWN.
    if (ePanel == HALF_MIXER_PANEL)
        return half();
    if (ePanel == MIXER_PANEL)
        return full();
    ErrorPrintf("CtrlMain::%s: eType %d Inst %d n/a", szName, ePanel, iInstance);
    return fallback;
}
} // namespace

eTBARDirection CtrlMain::GetTBarDirection(ePanelType ePanel, int iInstance)
{
    return ByPanelType(
        ePanel, iInstance, "GetTBarDirection", TBAR_UNKNOWN, [&] { return m_pHalfMixMgr->GetTBarDirection(iInstance); },
        [&] { return m_pMEMgr->GetTBarDirection(iInstance); });
}

bool CtrlMain::GetBGARMMode(ePanelType ePanel, int iInstance)
{
    return ByPanelType(
        ePanel, iInstance, "GetBGARMMode", false, [&] { return m_pHalfMixMgr->GetBGARMMode(iInstance); },
        [&] { return m_pMEMgr->GetBGARMMode(iInstance); });
}

eButtonNumIdxType CtrlMain::GetPGMLastBtn(ePanelType ePanel, int iInstance)
{
    return ByPanelType(
        ePanel, iInstance, "GetPGMLastBtn", BUTTON_UNKNOWN, [&] { return m_pHalfMixMgr->GetPGMLastBtn(iInstance); },
        [&] { return m_pMEMgr->GetPGMLastBtn(iInstance); });
}

eButtonNumIdxType CtrlMain::GetPVWLastBtn(ePanelType ePanel, int iInstance)
{
    return ByPanelType(
        ePanel, iInstance, "GetPVWLastBtn", BUTTON_UNKNOWN, [&] { return m_pHalfMixMgr->GetPVWLastBtn(iInstance); },
        [&] { return m_pMEMgr->GetPVWLastBtn(iInstance); });
}

eButtonNumIdxType CtrlMain::GetKeyFillLastBtn(ePanelType ePanel, int iInstance, int iKey)
{
    return ByPanelType(
        ePanel, iInstance, "GetKeyFillLastBtn", BUTTON_UNKNOWN,
        [&] { return m_pHalfMixMgr->GetKeyFillLastBtn(iInstance, iKey); },
        [&] { return m_pMEMgr->GetKeyFillLastBtn(iInstance, iKey); });
}

eButtonNumIdxType CtrlMain::GetKeyCutLastBtn(ePanelType ePanel, int iInstance, int iKey)
{
    return ByPanelType(
        ePanel, iInstance, "GetKeyCutLastBtn", BUTTON_UNKNOWN,
        [&] { return m_pHalfMixMgr->GetKeyCutLastBtn(iInstance, iKey); },
        [&] { return m_pMEMgr->GetKeyCutLastBtn(iInstance, iKey); });
}

bool CtrlMain::GetKeyFXArmState(ePanelType ePanel, int iInstance, int iKey)
{
    return ByPanelType(
        ePanel, iInstance, "GetKeyFXArmState", false, [&] { return m_pHalfMixMgr->GetKeyFXArmState(iInstance, iKey); },
        [&] { return m_pMEMgr->GetKeyFXArmState(iInstance, iKey); });
}

// --- routes by panel type -------------------------------------------------------------------------

tag_eSysErrors CtrlMain::RoutePGM(ePanelType ePanel, int iInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    if (IsHalf(ePanel))
        return m_pHalfMixMgr->RoutePGM(iInstance, eButton, bUpdateHW);
    if (IsFull(ePanel))
        return m_pMEMgr->RoutePGM(iInstance, eButton, bUpdateHW);
    return eERR_OUT_OF_RANGE;
}

tag_eSysErrors CtrlMain::RoutePVW(ePanelType ePanel, int iInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    if (IsHalf(ePanel))
        return m_pHalfMixMgr->RoutePVW(iInstance, eButton, bUpdateHW);
    if (IsFull(ePanel))
        return m_pMEMgr->RoutePVW(iInstance, eButton, bUpdateHW);
    return eERR_OUT_OF_RANGE;
}

tag_eSysErrors CtrlMain::RouteKey(ePanelType ePanel, int iInstance, int iKeyIndex, eButtonNumIdxType eButton,
                                  bool bUpdateHW)
{
    // The half mixer takes no key index, so iKeyIndex is not passed to it.
    if (IsHalf(ePanel))
        return m_pHalfMixMgr->RouteKey(iInstance, eButton, bUpdateHW);
    if (IsFull(ePanel))
        return m_pMEMgr->RouteKey(iInstance, iKeyIndex, eButton, bUpdateHW);
    return eERR_OUT_OF_RANGE;
}

tag_eSysErrors CtrlMain::ToggleFXTrigState(ePanelType ePanel, int iInstance, int iKeyIndex)
{
    // Known panel types always report eERR_OK, since these toggles return nothing.
    if (IsHalf(ePanel))
    {
        m_pHalfMixMgr->ToggleFXTrigState(iInstance);
        return eERR_OK;
    }
    if (IsFull(ePanel))
    {
        m_pMEMgr->ToggleFXTrigState(iInstance, iKeyIndex);
        return eERR_OK;
    }
    return eERR_OUT_OF_RANGE;
}

// --- forwarders -----------------------------------------------------------------------------------

eLEDValue CtrlMain::GetME_ProgramBusActiveBtnValue(int iBank) { return m_pMEMgr->GetProgramBusActiveBtnValue(iBank); }
eLEDValue CtrlMain::GetME_PreviewBusActiveBtnValue(int iBank) { return m_pMEMgr->GetPreviewBusActiveBtnValue(iBank); }
// The key number is narrowed to UINT8 for the M/E manager.
eLEDValue CtrlMain::GetME_KeyBusActiveBtnValue(int iBank, int iKey)
{
    return m_pMEMgr->GetKeyBusActiveBtnValue(iBank, static_cast<UINT8>(iKey));
}
eLEDValue CtrlMain::GetHME_ProgramBusActiveBtnValue() { return m_pHalfMixMgr->GetProgramBusActiveBtnValue(); }
eLEDValue CtrlMain::GetHME_PreviewBusActiveBtnValue() { return m_pHalfMixMgr->GetPreviewBusActiveBtnValue(); }
eLEDValue CtrlMain::GetHME_KeyBusActiveBtnValue() { return m_pHalfMixMgr->GetKeyBusActiveBtnValue(); }
// The half mixer has one DSK, so the instance arguments of these getters are ignored.
eLEDValue CtrlMain::GetDSKFXButtonState(int /*iInstance*/) { return m_pHalfMixMgr->GetDSKFXButtonState(); }
CtrlBusElement CtrlMain::GetME_PGMBusInfo(int iBank) { return m_pMEMgr->GetPGMBusInfo(iBank); }
CtrlBusElement CtrlMain::GetME_PVWBusInfo(int iBank) { return m_pMEMgr->GetPVWBusInfo(iBank); }
CtrlBusElement CtrlMain::GetME_KeyFillBusInfo(int iBank, int iKey) { return m_pMEMgr->GetKeyFillBusInfo(iBank, iKey); }
CtrlBusElement CtrlMain::GetME_KeyAlphaBusInfo(int iBank, int iKey)
{
    return m_pMEMgr->GetKeyAlphaBusInfo(iBank, iKey);
}
CtrlBusElement CtrlMain::GetHME_PGMBusInfo(int iInstance) { return m_pHalfMixMgr->GetPGMBusInfo(iInstance); }
CtrlBusElement CtrlMain::GetHME_PVWBusInfo(int iInstance) { return m_pHalfMixMgr->GetPVWBusInfo(iInstance); }
CtrlBusElement CtrlMain::GetHME_DSKFillBusInfo(int /*iInstance*/) { return m_pHalfMixMgr->GetDSKFillBusInfo(); }
CtrlBusElement CtrlMain::GetHME_DSKFillBusInfoRaw(int /*iInstance*/) { return m_pHalfMixMgr->GetDSKFillBusInfoRaw(); }
CtrlBusElement CtrlMain::GetHME_DSKAlphaBusInfo(int /*iInstance*/) { return m_pHalfMixMgr->GetDSKAlphaBusInfo(); }
bool CtrlMain::GetFME_KeyOnPGM(int iBank, int iKey) { return m_pMEMgr->GetKeyOnPGM(iBank, iKey); }
bool CtrlMain::GetFME_KeyOnPVW(int iBank, int iKey) { return m_pMEMgr->GetKeyOnPVW(iBank, iKey); }
bool CtrlMain::GetFME_BGArmState(int iBank) { return m_pMEMgr->GetBGArmState(iBank); }
bool CtrlMain::GetHME_DSKOnPGM() { return m_pHalfMixMgr->GetDSKOnPGM(); }
bool CtrlMain::GetHME_DSKOnPVW() { return m_pHalfMixMgr->GetDSKOnPVW(); }
bool CtrlMain::GetHME_BGArmState() { return m_pHalfMixMgr->GetBGArmState(); }
Mode CtrlMain::GetExtDSKMode() { return m_pHalfMixMgr->GetExtDSKMode(); }
eLEDValue CtrlMain::GetAUXPreviewActiveBtnValue(int iAux) { return m_AuxPanel->GetAUXPreviewActiveBtnValue(iAux); }
CtrlBusElement CtrlMain::GetAUXPreviewOutputInfo(int iAux) { return m_AuxPanel->GetAUXPreviewOutputElementInfo(iAux); }
CtrlBusElement CtrlMain::GetAUXOutputInfo(int iAux) { return m_AuxPanel->GetAUXProgramOutputElementInfo(iAux); }
eButtonNumIdxType CtrlMain::GetAUXLastBtn(int iAux) { return m_AuxPanel->GetLastBtn(iAux); }
UINT16 CtrlMain::GetAUXTransTime(int iAux) { return m_AuxPanel->GetAUXTransTime(iAux); }
bool CtrlMain::AUXOutIsSelected(int iAux) { return m_AuxPanel->AUXOutIsSelected(iAux); }
bool CtrlMain::isAuxMixer(int iAux) { return m_AuxPanel->isAuxMixer(iAux); }
void CtrlMain::AUXOutSelected(int iAux) { m_AuxPanel->AUXOutSelected(iAux); }
void CtrlMain::SetAuxMultiSelectModeChanged(bool bChanged) { m_AuxPanel->SetAuxMultiSelectModeChanged(bChanged); }
tag_eSysErrors CtrlMain::SendRemoteAuxInputButtonPush(int iAuxOut, int iLogicalButton)
{
    return m_AuxPanel->SendRemoteAuxInputButtonPush(iAuxOut, iLogicalButton);
}
int CtrlMain::SendRemoteAuxInputChange(int iAuxOut, const CtrlBusElement& element, int iLogicalButton)
{
    return m_AuxPanel->SendRemoteAuxInputChange(iAuxOut, element, iLogicalButton);
}
tag_eSysErrors CtrlMain::GetSelectedRemotePanelButtonFromAuxOut(int iAuxOut, int* piButton)
{
    // A null output is rejected here, before the aux panel sees it.
    if (!piButton)
        return eERR_POINTER_INVALID;
    return m_AuxPanel->GetSelectedRemotePanelButtonFromAuxOutput(iAuxOut, piButton);
}

void CtrlMain::HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings)
{
    // Order matters: the half mixer, M/E banks and aux take the recall first, because DVE arming
    // falls back to the panels' arm states as they stand after it.
    m_pHalfMixMgr->HandlePresetRecall(pEMEMSettings, pCtrlMemSettings);
    m_pMEMgr->HandlePresetRecall(pEMEMSettings, pCtrlMemSettings);
    m_AuxPanel->HandlePresetRecall(pEMEMSettings, pCtrlMemSettings);
    // DVE arming writes into pEMEMSettings, so it needs that pointer; pCtrlMemSettings may be
    // null.
    if (pEMEMSettings)
        RearmDVEChannels(pEMEMSettings, pCtrlMemSettings);
}

void CtrlMain::RearmDVEChannels(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings)
{
    // Two DVE cards of two channels each.
    constexpr int kCards = 2;
    constexpr int kChannels = 2;
    // The arm state each key has after the recall: the memory's where it
    // holds that key's arm, the panel's otherwise. Keys 0 and 1 of M/E 1 and
    // M/E 2, then the half bank's DSK.
    struct KeyArm
    {
        BankEnum eBank;
        INT8 iKey;
        bool bArmed;
    };
    std::array<KeyArm, 5> keys{{{eME1_Bank, 0, false},
                                {eME1_Bank, 1, false},
                                {eME2_Bank, 0, false},
                                {eME2_Bank, 1, false},
                                {eHME_Bank, 0, false}}};
    // Bank iBank's keys sit at 2*iBank and 2*iBank + 1, e.g. M/E 2 at 2 and 3; the DSK at 4 is
    // filled below. Each arm state comes from the memory only when the memory marks that key's arm
    // as set, else from the panel through GetKeyFXArmState.
    for (int iBank = 0; iBank < MixerEffectMgr::kBanks; ++iBank)
    {
        CtrlMEMemSettings* pME = pCtrlMemSettings ? pCtrlMemSettings->GetFMESettings(iBank) : nullptr;
        KeyArm* pKeys = &keys[static_cast<size_t>(iBank) * 2];
        pKeys[0].bArmed = pME && pCtrlMemSettings->AnythingSetFME(FME_MEM_KEY1_ARM_SETTING, iBank)
                              ? pME->GetKey1ArmMode()
                              : GetKeyFXArmState(MIXER_PANEL, iBank, 0);
        pKeys[1].bArmed = pME && pCtrlMemSettings->AnythingSetFME(FME_MEM_KEY2_ARM_SETTING, iBank)
                              ? pME->GetKey2ArmMode()
                              : GetKeyFXArmState(MIXER_PANEL, iBank, 1);
    }
    CtrlHMEMemSettings* pHME = pCtrlMemSettings ? pCtrlMemSettings->GetHMESettings() : nullptr;
    // The DSK is the half mixer's instance 0, key 0, with the same memory-or-panel choice.
    keys[4].bArmed = pHME && pCtrlMemSettings->AnythingSetHME(HME_MEM_DSK_ARM_SETTING)
                         ? pHME->GetDSKArmMode()
                         : GetKeyFXArmState(HALF_MIXER_PANEL, 0, 0);

    // Which channel feeds which key input: in the memory when it holds the
    // DVE routing, else in the mirror (under the model lock). A channel fed
    // by several inputs takes the last one's key.
    bool bFound[kCards][kChannels] = {};
    bool bArm[kCards][kChannels] = {};
    {
        // Whether the memory holds DVE routing is judged from card 0, channel 0's
        // crosspoint-output enable flag alone.
        DVEChannelSettings* pFirst = GetDVEChnlSettingPointer(0, 0, pEMEMSettings);
        const bool bMemoryRoutes = pFirst && pFirst->AnythingSet(DVEChannelSettings::DVE_CHNL_XPTOUTPUT_ENABLE);
        FrameSettings* pLookup = bMemoryRoutes ? pEMEMSettings : GetFrameSettings();
        FrameModelLock model;
        for (const KeyArm& key : keys)
            for (INT8 iCutOrFill : {INT8(0), INT8(1)})
            {
                if (!pLookup)
                    break;
                bool bAssigned = false;
                INT8 iCard = 0;
                INT8 iChannel = 0;
                Mode eDVEMode = Mode_Off;
                IsKeyAssignedToDVE(key.eBank, key.iKey, iCutOrFill, pLookup, &bAssigned, &iCard, &iChannel, &eDVEMode,
                                   false);
                // Cards and channels outside 2 x 2 are ignored. For example, M/E 2 key 1 fill
                // routed to card 1 channel 0 with that key armed sets bFound[1][0] and bArm[1][0].
                if (!bAssigned || iCard < 0 || iCard >= kCards || iChannel < 0 || iChannel >= kChannels)
                    continue;
                bFound[iCard][iChannel] = true;
                bArm[iCard][iChannel] = key.bArmed;
            }
    }
    // Every channel in the recalled settings is rewritten: on when the key feeding it is armed,
    // off when that key is unarmed or no key feeds it. Channels without settings are left alone.
    for (UINT8 uiCard = 0; uiCard < kCards; ++uiCard)
        for (UINT8 uiChannel = 0; uiChannel < kChannels; ++uiChannel)
        {
            DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(uiCard, uiChannel, pEMEMSettings);
            if (!pChannel)
                continue;
            if (bFound[uiCard][uiChannel])
            {
                const Mode eArm = bArm[uiCard][uiChannel] ? Mode_On : Mode_Off;
                DebugPrintf("Arm DVE %d %d to %d", uiCard, uiChannel, eArm);
                pChannel->m_DVEEffectSettings.SetArmMode(eArm);
            }
            else
            {
                DebugPrintf("Unarm DVE %d %d", uiCard, uiChannel);
                pChannel->m_DVEEffectSettings.SetArmMode(Mode_Off);
            }
        }
}
