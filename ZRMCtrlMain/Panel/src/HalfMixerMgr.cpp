/*
 * Fronts a single HalfMixer, created with index 0 in the constructor, and forwards panel events,
 * routing, refresh and queries to it. Every call that checks an object or panel instance acts only
 * for instance 0. Button and T-bar events for other instances, or while the system variables
 * report PGM locked out, are dropped with eERR_OK. Routes for other instances fail with
 * eERR_OUT_OF_RANGE, and queries for them return false, TBAR_UNKNOWN or BUTTON_UNKNOWN. Lockout
 * also decides the lamps: SetLockedOut turns the panel off or resends all its data, and
 * SendInitData turns it off again after each refresh while locked out.
 */
#include "ctrlpanel/HalfMixerMgr.h"

#include "NonVolatileStorage/SystemVars.h"

HalfMixerMgr::HalfMixerMgr() : m_pHME(std::make_unique<HalfMixer>(0)) {}

HalfMixerMgr::~HalfMixerMgr() = default;

// Read from the system variables on each call, so a change of lockout takes effect on the next
// event without any state kept here.
bool HalfMixerMgr::PGMLockedOut() { return GetSystemVars()->GetPGMLockedOut(); }

tag_eSysErrors HalfMixerMgr::ButtonEvent(int iObjInstance, eHalfMixerObj eObj, eButtonState eState, int iInstance)
{
    // A dropped event still reports eERR_OK, so the caller can't tell it from one the mixer
    // handled.
    if (iObjInstance != 0 || PGMLockedOut())
        return eERR_OK;
    return m_pHME->ButtonEvent(eObj, eState, iInstance);
}

tag_eSysErrors HalfMixerMgr::TBarEvent(int iPanelInstance, int iValue, bool bFirstTBAR)
{
    if (iPanelInstance != 0 || PGMLockedOut())
        return eERR_OK;
    return m_pHME->TBarEvent(iValue, bFirstTBAR);
}

tag_eSysErrors HalfMixerMgr::RoutePGM(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    // Unlike the event handlers, routing ignores PGM lockout and reports a wrong instance as an
    // error.
    if (iObjInstance != 0)
        return eERR_OUT_OF_RANGE;
    return m_pHME->Route(HME_BUS_PGM_IN_BTN, eButton, bUpdateHW, HalfMixer::SHOW_PREVIEW_MODE);
}

tag_eSysErrors HalfMixerMgr::RoutePVW(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    if (iObjInstance != 0)
        return eERR_OUT_OF_RANGE;
    return m_pHME->Route(HME_BUS_PVW_IN_BTN, eButton, bUpdateHW, HalfMixer::SHOW_PREVIEW_MODE);
}

tag_eSysErrors HalfMixerMgr::RouteKey(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    if (iObjInstance != 0)
        return eERR_OUT_OF_RANGE;
    // Goes to the preview bus input like RoutePVW; only the display mode passed differs,
    // SHOW_DSK_MODE instead of SHOW_PREVIEW_MODE.
    return m_pHME->Route(HME_BUS_PVW_IN_BTN, eButton, bUpdateHW, HalfMixer::SHOW_DSK_MODE);
}

void HalfMixerMgr::ToggleFXTrigState(int iObjInstance)
{
    if (iObjInstance == 0)
        m_pHME->ToggleFXTrigState();
}

void HalfMixerMgr::SetShiftLatching(bool bLatching) { m_pHME->SetShiftBtnLatched(bLatching); }

void HalfMixerMgr::SetLockedOut(bool bLocked)
{
    // Locking darkens the panel; unlocking resends every sub-panel with every kind of hardware
    // update, so nothing from before the lockout has to be remembered here.
    if (bLocked)
        m_pHME->TurnOFFPanel();
    else
        m_pHME->SendInitData(eALL_PANEL, HW_UPDATE_ALL);
}

tag_eSysErrors HalfMixerMgr::SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType)
{
    m_pHME->SendInitData(ePanel, eType);
    // Turned off after the send, so a refresh while locked out leaves the panel dark instead of
    // showing the data just sent.
    if (PGMLockedOut())
        m_pHME->TurnOFFPanel();
    return eERR_OK;
}

void HalfMixerMgr::UpdateInputLCD()
{
    if (m_pHME)
        m_pHME->UpdateInputLCD();
}

void HalfMixerMgr::UpdateInputLCDColor()
{
    if (m_pHME)
        m_pHME->UpdateInputLCDColor();
}

void HalfMixerMgr::SetupInitState() { m_pHME->SetupInitState(); }
void HalfMixerMgr::RegisterObservers() { m_pHME->RegisterObservers(); }

void HalfMixerMgr::HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings)
{
    m_pHME->HandlePresetRecall(pEMEMSettings, pCtrlMemSettings);
}

void HalfMixerMgr::SetKeyMatteUpdateSrcFlag(bool bFlag) { m_pHME->SetKeyMatteUpdateSrcFlag(bFlag); }

void HalfMixerMgr::SetPVWBusInfo(int iObjInstance, CtrlBusElement element, bool bUpdatePanel)
{
    if (iObjInstance == 0)
        m_pHME->SetPVWBusInfo(element, bUpdatePanel);
}

// The object instance is ignored here, unlike in SetPVWBusInfo, so any instance sets the single
// mixer's last preview button.
void HalfMixerMgr::SetPVWLastBtn(int, eButtonNumIdxType eButton) { m_pHME->SetPVWLastBtn(eButton); }

// --- queries ---------------------------------------------------------------------------------------------

Mode HalfMixerMgr::GetExtDSKMode() { return m_pHME->GetExtDSKMode(); }
bool HalfMixerMgr::GetDSKOnPGM() { return m_pHME->GetDSKOnPGM(); }
bool HalfMixerMgr::GetDSKOnPVW() { return m_pHME->GetDSKOnPVW(); }
bool HalfMixerMgr::GetBGArmState() { return m_pHME->GetBGARMMode(); }
eLEDValue HalfMixerMgr::GetDSKFXButtonState() { return m_pHME->GetDSKFXButtonState(); }
eLEDValue HalfMixerMgr::GetProgramBusActiveBtnValue() { return m_pHME->GetProgramBusActiveBtnValue(); }
eLEDValue HalfMixerMgr::GetKeyBusActiveBtnValue() { return m_pHME->GetKeyBusActiveBtnValue(); }
eLEDValue HalfMixerMgr::GetPreviewBusActiveBtnValue() { return m_pHME->GetPreviewBusActiveBtnValue(); }
CtrlBusElement HalfMixerMgr::GetDSKFillBusInfoRaw() { return m_pHME->GetDSKFillBusInfoRaw(); }
CtrlBusElement HalfMixerMgr::GetDSKFillBusInfo() { return m_pHME->GetDSKFillBusInfo(); }
CtrlBusElement HalfMixerMgr::GetDSKAlphaBusInfo() { return m_pHME->GetDSKAlphaBusInfo(); }
// The bus info queries ignore the instance and always read the single mixer.
CtrlBusElement HalfMixerMgr::GetPGMBusInfo(int) { return m_pHME->GetPGMBusInfo(); }
CtrlBusElement HalfMixerMgr::GetPVWBusInfo(int) { return m_pHME->GetPVWBusInfo(); }

// Short-circuits, so the mixer is asked only for instance 0; any other instance reads as not
// armed.
bool HalfMixerMgr::GetBGARMMode(int iObjInstance) { return iObjInstance == 0 && m_pHME->GetBGARMMode(); }
eTBARDirection HalfMixerMgr::GetTBarDirection(int iObjInstance)
{
    return iObjInstance == 0 ? m_pHME->GetTBarDirection() : TBAR_UNKNOWN;
}
bool HalfMixerMgr::GetKeyFXArmState(int iObjInstance, int iKeyInstance)
{
    return iObjInstance == 0 && m_pHME->GetKeyFXArmState(iKeyInstance);
}

eButtonNumIdxType HalfMixerMgr::GetKeyCutLastBtn(int iObjInstance, int iKey)
{
    return iObjInstance == 0 ? m_pHME->GetKeyCutLastBtn(iKey) : BUTTON_UNKNOWN;
}
eButtonNumIdxType HalfMixerMgr::GetKeyFillLastBtn(int iObjInstance, int iKey)
{
    return iObjInstance == 0 ? m_pHME->GetKeyFillLastBtn(iKey) : BUTTON_UNKNOWN;
}
eButtonNumIdxType HalfMixerMgr::GetPVWLastBtn(int iObjInstance)
{
    return iObjInstance == 0 ? m_pHME->GetPVWLastBtn() : BUTTON_UNKNOWN;
}
eButtonNumIdxType HalfMixerMgr::GetPGMLastBtn(int iObjInstance)
{
    return iObjInstance == 0 ? m_pHME->GetPGMLastBtn() : BUTTON_UNKNOWN;
}
