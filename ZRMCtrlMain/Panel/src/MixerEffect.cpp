// The bank's construction, the dispatch of presses, the road from a bus
// button to the frame, shift, key select and the custom row.
#include "ctrlpanel/MixerEffect.h"

#include <cstdio>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// Shift offset given to every bus row built here and to the small-controller custom row, so a
// change here moves all of them together.
constexpr UINT16 kShiftOffset = 10;

// Builds a program or preview row sized by GetMaxBusButtons, so the row length follows the
// controller size seen at construction.
std::unique_ptr<BusStateBase> MakeRow(int iInstance)
{
    return std::make_unique<BusStateBase>(MixerEffect::GetMaxBusButtons(), kShiftOffset, BUTTON_BLACK, BUTTON_1,
                                          MIXER_PANEL, static_cast<UINT8>(iInstance), BUTTON_GREEN_COLOR, false);
}

// Builds the row for key iKey (0 or 1); iCutOrFill 0 gives the alpha row and 1 the fill row, as
// the constructor's four calls show.
std::unique_ptr<KeyBusStateBase> MakeKeyRow(BankEnum eBank, int iKey, int iCutOrFill, int iInstance)
{
    return std::make_unique<KeyBusStateBase>(eBank, static_cast<INT8>(iKey), static_cast<INT8>(iCutOrFill),
                                             MixerEffect::GetMaxBusButtons(), kShiftOffset, BUTTON_BLACK, BUTTON_1,
                                             MIXER_PANEL, static_cast<UINT8>(iInstance), BUTTON_GREEN_COLOR, false);
}

// Route sends only sources of this input type to the frame; any other type only reaches the
// key-fill refresh at its end.
bool IsFrameInput(const CtrlBusElement& e) { return e.eInputType == BT_FRAME_INPUT; }
} // namespace

MixerEffect::MixerEffect(INT32 iInstanceNum)
{
    // Any instance number other than 1 becomes 0, so the bank is ME1 unless asked for 1, and the
    // other instance is always the other of 0 and 1.
    m_iInstanceNum = iInstanceNum == 1 ? 1 : 0;
    m_eBankEnum = m_iInstanceNum == 1 ? eME2_Bank : eME1_Bank;
    m_iOtherMEInstanceNum = 1 - m_iInstanceNum;
    // Without system vars, latching keeps the member's default value.
    if (SystemVars* pVars = GetSystemVars())
        m_bShiftBtnLatched = pVars->GetShiftLatching();
    // The mirrors of the other banks' sources start at black and stay so until their source
    // reports fill them in.
    for (CtrlBusElement* p : {&sHME_PGMSrc, &sHME_PVWSrc, &sHME_DSKAlphaSrc, &sHME_DSKFillSrc, &sOtherFME_PGMSrc,
                              &sOtherFME_PVWSrc, &sOtherFME_Key1AlphaSrc, &sOtherFME_Key1FillSrc,
                              &sOtherFME_Key2AlphaSrc, &sOtherFME_Key2FillSrc})
        p->InitToBlack();
    // The LCD colour starts as opaque green.
    m_sLCD_RGBA_Color.ucAlpha = 255;
    m_sLCD_RGBA_Color.ucRed = 0;
    m_sLCD_RGBA_Color.ucGreen = 255;
    m_sLCD_RGBA_Color.ucBlue = 0;
    // The two controller sizes give the custom row different sizes and first buttons.
    if (IsThisABigController())
        m_CustomPanel = std::make_unique<CustomPanel>(MIXER_PANEL, m_iInstanceNum, 56, 26, BUTTON_BLACK,
                                                      static_cast<eButtonNumIdxType>(26), BUTTON_ALL_AQUA_COLOR);
    else
        m_CustomPanel = std::make_unique<CustomPanel>(MIXER_PANEL, m_iInstanceNum, 21, kShiftOffset, BUTTON_BLACK,
                                                      BUTTON_1, BUTTON_ALL_AQUA_COLOR);
    // The translator may be null; presses, Route and the event handlers check it and do nothing
    // without it.
    m_Translator = GetBusTranslator();
    m_TBarPanelPtr = std::make_unique<MixEffectTBarPanel>(m_iInstanceNum);
    m_MutexPtr = GetFrameCommMutex();
    m_pKeySelBtn = std::make_unique<BasicButton>(m_iInstanceNum, BUTTON_DIM, BUTTON_WHITE_COLOR);
    // Preview starts with no last button, so a preset report is shown as local black until a
    // button has been routed.
    m_PreviewBus = MakeRow(m_iInstanceNum);
    m_PreviewBus->SetLastButtonSrc(BUTTON_UNKNOWN);
    m_ProgramBus = MakeRow(m_iInstanceNum);
    m_Key1AlphaBus = MakeKeyRow(m_eBankEnum, 0, 0, m_iInstanceNum);
    m_Key2AlphaBus = MakeKeyRow(m_eBankEnum, 1, 0, m_iInstanceNum);
    m_Key1FillBus = MakeKeyRow(m_eBankEnum, 0, 1, m_iInstanceNum);
    m_Key2FillBus = MakeKeyRow(m_eBankEnum, 1, 1, m_iInstanceNum);
    // Runs last so the custom enable is read with everything else already built.
    loadSysVars();
}

MixerEffect::~MixerEffect()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
}

void MixerEffect::loadSysVars()
{
    SystemVars* pVars = GetSystemVars();
    if (!pVars)
        return;
    // Reads the ME1 or ME2 enable by instance; any nonzero stored value enables custom mode.
    m_bCustomModeEnabled = (m_iInstanceNum == 0 ? pVars->GetCustomME1Enable() : pVars->GetCustomME2Enable()) != 0;
}

// Asked on each row build; on a big controller it logs a warning on every call and gives one
// button more.
UINT8 MixerEffect::GetMaxBusButtons()
{
    if (IsThisABigController())
    {
        LogLargePanelWarning("GetMaxBusButtons");
        return 62;
    }
    return 61;
}

// The input, shift and ME objects of one row all map to the same row object. For the key row the
// selected key picks the row (LED_KEY2 gives key 2, any other value key 1), then that key's
// visible flag picks fill over alpha. Unknown objects give null, which callers turn into an error
// code.
BusStateBaseVirtual* MixerEffect::GetBus(eMixerObj eObj)
{
    switch (eObj)
    {
    case ME_BUS_PGM_IN_BTN:
    case ME_BUS_PGM_SHIFT_BTN:
    case ME_BUS_PGM_ME_BTN: return m_ProgramBus.get();
    case ME_BUS_PVW_IN_BTN:
    case ME_BUS_PVW_SHIFT_BTN:
    case ME_BUS_PVW_ME_BTN: return m_PreviewBus.get();
    case ME_BUS_KEY_IN_BTN:
    case ME_BUS_KEY_SHIFT_BTN:
    case ME_BUS_KEY_ME_BTN:
    {
        const int iKey = m_eLEDKey == LED_KEY2 ? 1 : 0;
        return m_Fill_Busses_Visible[iKey] ? static_cast<BusStateBaseVirtual*>(FillRow(iKey)) : AlphaRow(iKey);
    }
    default: return nullptr;
    }
}

// Gives -1 for program, preview or any pointer not among the four key rows.
int MixerEffect::KeyOfRow(BusStateBaseVirtual* pBus) const
{
    if (pBus == m_Key1AlphaBus.get() || pBus == m_Key1FillBus.get())
        return 0;
    if (pBus == m_Key2AlphaBus.get() || pBus == m_Key2FillBus.get())
        return 1;
    return -1;
}

bool MixerEffect::GetFillBusVisible(eLEDKey eKey) const { return eKey == LED_KEY2 ? m_Fill_Busses_Visible[1] : m_Fill_Busses_Visible[0]; }

// Indexes 2 and above are ignored; a set flag is consumed by the next matte report for that key.
void MixerEffect::SetKeyMatteUpdateSrcFlag(UINT8 uiKeyIndex, bool bFlag)
{
    if (uiKeyIndex < 2)
        m_bKeyMatteUpdateSrc[uiKeyIndex] = bFlag;
}

// --- presses ----------------------------------------------------------------------------------------

tag_eSysErrors MixerEffect::ButtonEvent(eMixerObj eObj, eButtonState eState, int iInstance)
{
    StateLock stateLock(m_StateMutex);
    // For bus presses the instance number is the hardware button index.
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iInstance);
    switch (eObj)
    {
    case ME_BUS_PGM_IN_BTN:
    case ME_BUS_PVW_IN_BTN: return UpdateBusButtonPush(eObj, eButton, eState);
    case ME_BUS_KEY_IN_BTN:
        // While the custom row is shown, key input presses go to the custom panel and never to the
        // key rows; a press with instance 0 is dropped.
        if (CustomShown())
        {
            if (iInstance != 0)
                m_CustomPanel->ButtonEvent(ME_BUS_KEY_IN_BTN, iInstance, eState);
            return eERR_OK;
        }
        return UpdateBusButtonPush(eObj, eButton, eState);
    case ME_BUS_PGM_SHIFT_BTN:
    case ME_BUS_PVW_SHIFT_BTN:
    case ME_BUS_KEY_SHIFT_BTN:
    {
        // Only the key row's shift goes to the custom panel, and only while the custom row is
        // shown.
        const bool bCustomShift = eObj == ME_BUS_KEY_SHIFT_BTN && CustomShown();
        if (eState == BUTTON_PRESSED)
        {
            if (bCustomShift)
                return m_CustomPanel->ButtonEvent(ME_BUS_KEY_SHIFT_BTN, iInstance, BUTTON_PRESSED);
            return ToggleShiftButton(eObj);
        }
        // With latching, releases do nothing and each press toggles. Without it a release undoes
        // an active shift: a press sets ON, and the release finds ON and toggles back to DIM.
        if (m_bShiftBtnLatched)
            return eERR_OK;
        if (bCustomShift)
            return m_CustomPanel->ButtonEvent(ME_BUS_KEY_SHIFT_BTN, iInstance, eState);
        eLEDValue eValue = BUTTON_DIM;
        if (GetShiftBtnValue(eObj, &eValue) == eERR_OK && eValue != BUTTON_DIM)
            return ToggleShiftButton(eObj);
        return eERR_OK;
    }
    case ME_BUS_PGM_ME_BTN:
    case ME_BUS_PVW_ME_BTN: return UpdateBusButtonPush(eObj, eButton, eState);
    case ME_BUS_KEY_ME_BTN: return CustomShown() ? eERR_OK : UpdateBusButtonPush(eObj, eButton, eState);
    // Key select acts on the press only.
    case ME_BUS_KEY_SELECT_BTN: return eState == BUTTON_PRESSED ? ProcessKeySelectButtonPush() : eERR_OK;
    case ME_TRANS_BG_BTN:
    case ME_TRANS_KEY_BTN:
    case ME_TRANS_MIX_BTN:
    case ME_TRANS_WIPE_BTN:
    case ME_TRANS_ATRAN_BTN:
    case ME_TRANS_FX_BTN:
    case ME_TRANS_CUT_BTN:
    case ME_TRANS_KEY_MIX_BTN:
    case ME_TRANS_KEY_CUT_BTN: return m_TBarPanelPtr->ButtonEvent(eObj, eState, iInstance);
    default: ErrorPrintf("MixerEffect:ButtonEvent %d NOT HANDLED", eObj); return eERR_NOT_FOUND;
    }
}

tag_eSysErrors MixerEffect::ButtonHeldEvent(ePanelHoldBtnType eType, UINT8 uiBtnInst)
{
    // A hold's step takes the hardware mutex first, then the area's own
    // lock: the bank's state lock, which comes after the hardware mutex,
    // is not held around it.
    m_TBarPanelPtr->ButtonHeldEvent(eType, uiBtnInst);
    return eERR_OK;
}

tag_eSysErrors MixerEffect::TBarEvent(int iValue, bool bFirstTBAR, bool bSyncHWOnly)
{
    StateLock stateLock(m_StateMutex);
    return m_TBarPanelPtr->TBarEvent(iValue, bFirstTBAR, bSyncHWOnly);
}

tag_eSysErrors MixerEffect::ToggleFXTrigState(int iKeyIndex) { return m_TBarPanelPtr->ToggleFXTrigState(iKeyIndex); }

void MixerEffect::InitTBARDirection(INT32 iValue)
{
    std::printf("FME %d, Copy %d, prev %d\r\n", m_iInstanceNum, iValue, m_TBarPanelPtr->GetTBarValue());
    m_TBarPanelPtr->InitTBAR(iValue);
}

tag_eSysErrors MixerEffect::UpdateBusButtonPush(eMixerObj eObj, eButtonNumIdxType eHWButton, eButtonState eState)
{
    // An ME-button object becomes its row's input object by subtracting ME_BUS_PGM_ME_BTN, which
    // relies on the input and ME groups listing program, preview and key in the same order; every
    // ME press counts as the row's ME1 button.
    if (eObj == ME_BUS_PGM_ME_BTN || eObj == ME_BUS_PVW_ME_BTN || eObj == ME_BUS_KEY_ME_BTN)
    {
        eObj = static_cast<eMixerObj>(eObj - ME_BUS_PGM_ME_BTN);
        eHWButton = BUTTON_ME1;
    }
    BusStateBaseVirtual* pBus = GetBus(eObj);
    if (!pBus)
        return eERR_OUT_OF_RANGE;
    eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
    if (eState == BUTTON_PRESSED)
    {
        // A key row accepts a press only with no other button held; program and preview allow one
        // already held. Example: preview with one held gives 1 < 2, legal; with two held it is
        // refused.
        const UINT8 uiHeld = pBus->GetButtonPushStateCount(BUTTON_PRESSED);
        const bool bLegal = eObj == ME_BUS_KEY_IN_BTN ? uiHeld == 0 : uiHeld < 2;
        if (!bLegal)
            DebugPrintf("MixerEffect Button Press not legal\n");
        else if (pBus->FilterHwtoLogicalBtn(eHWButton, &eLogical) == eERR_OK && m_Translator)
        {
            // Left or right source side is chosen per logical button by the translator.
            bool bLeft = true;
            DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), eLogical, &bLeft);
            Route(eObj, eLogical, true, m_eLEDKey, bLeft);
        }
    }
    // Runs for releases and refused presses too, so the push state still follows the hardware even
    // when nothing was routed.
    const tag_eSysErrors eRet = pBus->FilterHwtoLogicalBtn(eHWButton, &eLogical);
    if (eRet != eERR_OK)
        return eRet;
    pBus->SetBusBtnPushState(eLogical, eState);
    // Every press and release re-evaluates the custom freeze tracking with the stored event and
    // state.
    return HandleCustomButtonEvent(m_eCustomEvent, m_eCustomState);
}

tag_eSysErrors MixerEffect::Route(eMixerObj eObj, eButtonNumIdxType eButton, bool bUpdateHW, eLEDKey eKey,
                                  bool bUseLeft)
{
    StateLock stateLock(m_StateMutex);
    BusStateBaseVirtual* pBus = GetBus(eObj);
    if (!pBus || !m_Translator)
        return eERR_POINTER_INVALID;
    CtrlBusElement info;
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(m_Translator->GetInputInfo(eButton, &info, bUseLeft));
    eLEDValue eValue = BUTTON_OFF;
    if (eRet != eERR_OK)
        return eRet;
    // A button whose logic value is OFF or unreadable routes nothing and returns before the
    // key-fill refresh below.
    if (pBus->GetBtnLogicValue(eButton, &eValue) != eERR_OK || eValue == BUTTON_OFF)
        return eRet;
    if (IsFrameInput(info))
    {
        // The last button is recorded before the send, so it stays set even if the send fails.
        pBus->SetLastButtonSrc(eButton);
        const sFrameInputStruct& s = info.sFrameInputInfo;
        // Folding by 3 turns any shift or ME object into its row's input object, as in
        // UpdateBusButtonPush.
        const eMixerObj eRow = static_cast<eMixerObj>(eObj % 3);
        // The arm the frame is in now, whose report may still be on its way.
        const eMode eArm = BGArmNow(Bank(), m_eBGArmMode);
        if (eRow == ME_BUS_PVW_IN_BTN)
        {
            // Under an arm the preset goes to the frame and the section notes it set the preset
            // under ON, so the arm report that follows does not resend it; without an arm the
            // source is passed with no send and no last button.
            if (eArm != OFF)
            {
                eRet = SendRouteToFrame(PREVIEW_SRC, static_cast<UINT8>(eKey), s, true, eButton);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = ON;
                if (eRet == eERR_OK && bUpdateHW)
                    UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
            }
            else
                eRet = SendRouteToFrame(PREVIEW_SRC, static_cast<UINT8>(eKey), s, false, BUTTON_UNKNOWN);
        }
        else if (eRow == ME_BUS_PGM_IN_BTN)
        {
            // Program always goes to the frame; with no arm the preset follows it, and the
            // returned code is then the preset's.
            eRet = SendRouteToFrame(PROGRAM_SRC, 0, s, true, eButton);
            if (eRet == eERR_OK && bUpdateHW)
                UpdateButtonsAndPanelLEDs(ME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true);
            if (eArm == OFF)
            {
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, BUTTON_UNKNOWN);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = OFF;
            }
        }
        else if (eKey == LED_KEY1 || eKey == LED_KEY2)
        {
            const int iKey = eKey;
            // The key's type as the frame holds it now, whose report may
            // still be on its way; the fill rule below follows the same.
            m_eKeyType[iKey] = KeyTypeNow(Bank(), iKey, m_eKeyType[iKey]);
            // A non-linear key routes to whichever of its fill or alpha rows is visible.
            if (!KeyIsLinear(iKey))
                eRet = SendRouteToFrame(m_Fill_Busses_Visible[iKey] ? KEY_FILL_SRC : KEY_ALPHA_SRC,
                                        static_cast<UINT8>(iKey), s, true, eButton);
            else
            {
                bool bAssigned = false;
                INT8 iDVE = 0, iChannel = 0;
                Mode eMode = Mode_Off;
                IsKeyAssignedToDVE(Bank(), static_cast<INT8>(iKey), m_Fill_Busses_Visible[iKey] ? 1 : 0,
                                   GetFrameSettings(), &bAssigned, &iDVE, &iChannel, &eMode, false);
                // Fill for a linear key comes from the translator's linear fill for the same
                // button and side rule; an unassigned fill becomes black.
                const auto linearFill = [&]()
                {
                    bool bFillLeft = bUseLeft;
                    DetermineLinearKeyFillSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum),
                                                    eButton, &bFillLeft);
                    CtrlBusElement fill;
                    m_Translator->GetLinearKeyFillInputInfo(eButton, &fill, bFillLeft);
                    if (!fill.IsAssigned())
                        fill.InitToBlack();
                    return fill;
                };
                // With the key on a DVE in Mode_On, alpha and fill are sent separately, the fill
                // only if the alpha went through; otherwise one combined linear send carries both.
                if (bAssigned && eMode == Mode_On)
                {
                    eRet = SendRouteToFrame(KEY_ALPHA_SRC, static_cast<UINT8>(iKey), s, true, eButton);
                    if (eRet == eERR_OK)
                        eRet = SendRouteToFrame(KEY_FILL_SRC, static_cast<UINT8>(iKey), linearFill().sFrameInputInfo,
                                                true, eButton);
                }
                else
                    eRet = SendKeyLinearRouteToFrame(static_cast<UINT8>(iKey), s, linearFill().sFrameInputInfo,
                                                     eButton);
            }
        }
    }
    // Both keys' fills are refreshed after every route that got this far, frame input or not.
    UpdateKeyFill(0, false, false);
    UpdateKeyFill(1, false, false);
    return eRet;
}

tag_eSysErrors MixerEffect::SendRouteToFrame(eBusSrcType eBus, UINT8 uiInst, sFrameInputStruct sFrameInfo,
                                             bool bSendToFrame, eButtonNumIdxType eLastBtnIdx)
{
    // uiInst is unused for program and preview; any other bus type sends nothing and reports
    // success.
    switch (eBus)
    {
    case PROGRAM_SRC:
    case PREVIEW_SRC:
        return SendBusSourceToFrame(MIXER_PANEL, m_iInstanceNum, eBus == PROGRAM_SRC, sFrameInfo, bSendToFrame,
                                    eLastBtnIdx);
    case KEY_ALPHA_SRC:
    case KEY_FILL_SRC:
        return SendKeySourceToFrame(Bank(), MIXER_PANEL, m_iInstanceNum, uiInst, eBus == KEY_FILL_SRC, sFrameInfo,
                                    bSendToFrame, eLastBtnIdx);
    default: return eERR_OK;
    }
}

tag_eSysErrors MixerEffect::SendKeyLinearRouteToFrame(UINT8 uiInst, sFrameInputStruct sAlpha, sFrameInputStruct sFill,
                                                      eButtonNumIdxType eLastBtnIdx)
{
    return SendKeyLinearSourceToFrame(MIXER_PANEL, m_iInstanceNum, uiInst, sAlpha, sFill, eLastBtnIdx);
}

// --- shift --------------------------------------------------------------------------------------------

tag_eSysErrors MixerEffect::ToggleShiftButton(eMixerObj eObj)
{
    // For the key rows the key 1 alpha row's shift stands for all four, since SetShiftBtnValue
    // sets them together.
    BusStateBaseVirtual* pBus = nullptr;
    if (eObj == ME_BUS_PVW_SHIFT_BTN)
        pBus = m_PreviewBus.get();
    else if (eObj == ME_BUS_KEY_SHIFT_BTN)
        pBus = m_Key1AlphaBus.get();
    else if (eObj == ME_BUS_PGM_SHIFT_BTN)
        pBus = m_ProgramBus.get();
    else
    {
        DebugPrintf("MixerEffect::ToggleShiftButton()\n");
        return eERR_POINTER_INVALID;
    }
    eLEDValue eValue = BUTTON_DIM;
    pBus->GetShiftBtnValue(&eValue);
    // DIM toggles to ON and any other value to DIM.
    return SetShiftBtnValue(eObj, eValue == BUTTON_DIM ? BUTTON_ON : BUTTON_DIM);
}

tag_eSysErrors MixerEffect::SetShiftBtnValue(eMixerObj eObj, eLEDValue eValue)
{
    // Input and shift objects are both accepted; the row comes from folding by 3.
    if (eObj > ME_BUS_KEY_SHIFT_BTN)
    {
        DebugPrintf("MixerEffect::SetShiftBtnValue()\n");
        return eERR_OUT_OF_RANGE;
    }
    const int iRow = eObj % 3;
    if (iRow == ME_BUS_KEY_IN_BTN && CustomShown())
        return eERR_OUT_OF_RANGE;
    tag_eSysErrors eRet = eERR_OK;
    const eMixerObj eShiftObj = static_cast<eMixerObj>(iRow + ME_BUS_PGM_SHIFT_BTN);
    // For keys all four key rows are released and take the value; the returned code is the last
    // row's.
    if (iRow == ME_BUS_KEY_IN_BTN)
    {
        SetAllKeyBusButtonsToReleased();
        for (KeyBusStateBase* p : {m_Key1AlphaBus.get(), m_Key2AlphaBus.get(), m_Key1FillBus.get(), m_Key2FillBus.get()})
            eRet = p->SetShiftBtnValue(eValue);
    }
    else
    {
        BusStateBaseVirtual* pBus = GetBus(eObj);
        pBus->ClearAllButtonPushStates();
        eRet = pBus->SetShiftBtnValue(eValue);
    }
    // The shift LED colour is sent only after success, but the input row is refreshed in every
    // case past the range checks.
    if (eRet == eERR_OK)
    {
        sRGBColor colour{};
        if (GetShiftLEDColor(eShiftObj, &colour) == eERR_OK)
            SetPanelLEDColor(eShiftObj, BUTTON_BLACK, colour);
    }
    RefreshInputBus(static_cast<eMixerObj>(iRow), eShiftObj, GetBus(static_cast<eMixerObj>(iRow)));
    return eRet;
}

void MixerEffect::SetShiftBtnLatched(bool bLatched)
{
    StateLock stateLock(m_StateMutex);
    m_bShiftBtnLatched = bLatched;
    // Turning latching off drops any active shift at once, since no release would do it later.
    if (bLatched)
        return;
    for (eMixerObj e : {ME_BUS_PGM_SHIFT_BTN, ME_BUS_PVW_SHIFT_BTN, ME_BUS_KEY_SHIFT_BTN})
    {
        eLEDValue eValue = BUTTON_DIM;
        if (GetShiftBtnValue(e, &eValue) == eERR_OK && eValue != BUTTON_DIM)
            ToggleShiftButton(e);
    }
}

void MixerEffect::switchShiftStateIfNotLatching(MixerEffect* pOther)
{
    if (!pOther || pOther == this)
        return;
    // scoped_lock takes both banks' locks together, so two banks calling each other cannot
    // deadlock on the order.
    std::scoped_lock both(m_StateMutex, pOther->m_StateMutex);
    if (m_bShiftBtnLatched)
        return;
    const auto mine = AllRows();
    const auto theirs = pOther->AllRows();
    // The first six rows of each bank are paired by index: each of this bank's rows takes the
    // other's shift value and the other's is dimmed, so the shift moves here.
    for (size_t i = 0; i < 6; ++i)
    {
        eLEDValue eValue = BUTTON_DIM;
        theirs[i]->GetShiftBtnValue(&eValue);
        mine[i]->SetShiftBtnValue(eValue);
        theirs[i]->SetShiftBtnValue(BUTTON_DIM);
    }
    m_CustomPanel->switchShiftState(pOther->m_CustomPanel.get());
}

// --- key select and the custom row ---------------------------------------------------------------------

tag_eSysErrors MixerEffect::ProcessKeySelectButtonPush()
{
    // Cycles 0, 1, then 2 only with custom enabled, then back to 0. Example: enabled and at 1 goes
    // to 2 (custom); disabled and at 1 goes to 0. The position doubles as the LED key value.
    const int iHighest = m_bCustomModeEnabled ? 2 : 1;
    if (++m_iGreenLedPositionVar > iHighest)
        m_iGreenLedPositionVar = 0;
    m_eLEDKey = static_cast<eLEDKey>(m_iGreenLedPositionVar);
    return CustomLEDUpdate(m_iGreenLedPositionVar == 2);
}

tag_eSysErrors MixerEffect::CustomLEDUpdate(bool bSelected)
{
    m_CustomPanel->setCustomSelectKey(bSelected);
    return CustomBusModeUpdated();
}

tag_eSysErrors MixerEffect::CustomBusModeUpdated()
{
    // All custom and key pushes are released first, so a held button is not carried across the
    // switch.
    m_CustomPanel->SetAllButtonsToReleased();
    SetAllKeyBusButtonsToReleased();
    RefreshKeyBusPanelButtons(true);
    if (!CustomShown())
    {
        RefreshAllMixerLCDsColor();
        RefreshAllMixerLCDs();
    }
    else
        m_CustomPanel->SendInitData(HW_UPDATE_BUS_LCD);
    return eERR_OK;
}

tag_eSysErrors MixerEffect::InRangeMixerEffectLEDKey(eLEDKey eKey)
{
    return eKey >= LED_KEY1 && eKey <= LED_CUSTOM ? eERR_OK : eERR_OUT_OF_RANGE;
}

tag_eSysErrors MixerEffect::SetKeySelectButtonValue(eLEDKey eKey)
{
    if (InRangeMixerEffectLEDKey(eKey) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    m_eLEDKey = eKey;
    // While the custom row is shown the custom light stays lit even though the stored key changes.
    return SetLittleGreenKeyLEDs(CustomShown() ? 2 : eKey);
}

tag_eSysErrors MixerEffect::GetKeySelectButtonValue(eLEDKey* peKey)
{
    if (peKey)
        *peKey = m_eLEDKey;
    return eERR_OK;
}

tag_eSysErrors MixerEffect::SetLittleGreenKeyLEDs(int iMode)
{
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    // Exactly one light is on: top for 0, bottom for 1, custom for any other mode.
    pPanel->SetLEDState(m_iInstanceNum, ME_BUS_KEY_SELECT_LED_CUSTOM, 0, iMode != 0 && iMode != 1);
    pPanel->SetLEDState(m_iInstanceNum, ME_BUS_KEY_SELECT_LED_TOP, 0, iMode == 0);
    return pPanel->SetLEDState(m_iInstanceNum, ME_BUS_KEY_SELECT_LED_BOTTOM, 0, iMode == 1);
}

tag_eSysErrors MixerEffect::ForceOutOfCustom()
{
    StateLock stateLock(m_StateMutex);
    // Resets to key 1 only while custom is enabled and shown.
    if (!m_bCustomModeEnabled || !CustomShown())
        return eERR_OK;
    m_iGreenLedPositionVar = 0;
    m_eLEDKey = LED_KEY1;
    return CustomLEDUpdate(false);
}

tag_eSysErrors MixerEffect::HandleMECustomChanged(bool bEnabled, bool bToggle)
{
    StateLock stateLock(m_StateMutex);
    if (bToggle)
    {
        // The stored enable flips; its change event comes back as
        // MIXER_EFFECT_CUSTOM_CHANGED and does the rest.
        SystemVars* pVars = GetSystemVars();
        if (!pVars)
            return eERR_POINTER_INVALID;
        // The toggle only writes the stored flag; the local flag changes when the change event
        // returns through the non-toggle path.
        const UINT8 uiNew = m_bCustomModeEnabled ? 0 : 1;
        return static_cast<tag_eSysErrors>(m_iInstanceNum == 0 ? pVars->SetCustomME1Enable(uiNew)
                                                               : pVars->SetCustomME2Enable(uiNew));
    }
    if (bEnabled == m_bCustomModeEnabled)
        return eERR_OK;
    // Leaves custom before storing the new flag, since ForceOutOfCustom returns early once the
    // flag says custom is disabled.
    ForceOutOfCustom();
    m_bCustomModeEnabled = bEnabled;
    return eERR_OK;
}

tag_eSysErrors MixerEffect::HandleCustomButtonEvent(eCustomPanelEventType eEvent, eButtonState eState)
{
    // All six rows take part in the freeze tracking; the stored event and state are updated in
    // place.
    TrackCustomFreeze(eEvent, eState, m_eCustomEvent, m_eCustomState,
                      {m_PreviewBus.get(), m_ProgramBus.get(), m_Key1AlphaBus.get(), m_Key2AlphaBus.get(),
                       m_Key1FillBus.get(), m_Key2FillBus.get()});
    return eERR_OK;
}

void MixerEffect::ClearAllButtonPushStates()
{
    StateLock stateLock(m_StateMutex);
    m_PreviewBus->ClearAllButtonPushStates();
    m_ProgramBus->ClearAllButtonPushStates();
    SetAllKeyBusButtonsToReleased();
    m_CustomPanel->SetAllButtonsToReleased();
}

void MixerEffect::SetAllKeyBusButtonsToReleased()
{
    for (KeyBusStateBase* p : {m_Key1AlphaBus.get(), m_Key2AlphaBus.get(), m_Key1FillBus.get(), m_Key2FillBus.get()})
        p->ClearAllButtonPushStates();
}

// --- rows passed through -------------------------------------------------------------------------------

tag_eSysErrors MixerEffect::GetShiftBtnValue(eMixerObj eObj, eLEDValue* peValue)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetShiftBtnValue(peValue) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::GetShiftLEDColor(eMixerObj eObj, sRGBColor* pColour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetShiftLEDColor(pColour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::SetShiftLEDColor(eMixerObj eObj, eLEDValue eValue, sRGBColor colour)
{
    // Key shift colour goes to all four key rows; the code returned is the last row's.
    if (eObj == ME_BUS_KEY_IN_BTN || eObj == ME_BUS_KEY_SHIFT_BTN)
    {
        tag_eSysErrors eRet = eERR_OK;
        for (KeyBusStateBase* p : {m_Key1AlphaBus.get(), m_Key2AlphaBus.get(), m_Key1FillBus.get(), m_Key2FillBus.get()})
            eRet = p->SetShiftLEDColor(eValue, colour);
        return eRet;
    }
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->SetShiftLEDColor(eValue, colour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::SetBusBtnPushState(eMixerObj eObj, eButtonNumIdxType eButton, eButtonState eState)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    // ME objects always address the row's ME1 button, as in UpdateBusButtonPush.
    if (eObj >= ME_BUS_PGM_ME_BTN && eObj <= ME_BUS_KEY_ME_BTN)
        eButton = BUTTON_ME1;
    return p ? p->SetBusBtnPushState(eButton, eState) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::GetBusBtnPushState(eMixerObj eObj, eButtonNumIdxType eButton, eButtonState* peState)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    if (eObj >= ME_BUS_PGM_ME_BTN && eObj <= ME_BUS_KEY_ME_BTN)
        eButton = BUTTON_ME1;
    return p ? p->GetBusBtnPushState(eButton, peState) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::GetFirstButtonPushState(eMixerObj eObj, eButtonState eState, eButtonNumIdxType* peButton)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetFirstButtonPushState(eState, peButton) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::SetBtnColorForValue(eMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                                sRGBColor colour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->SetBtnColorForValue(eButton, eValue, colour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::GetBtnColorForValue(eMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                                sRGBColor* pColour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetBtnColorForValue(eButton, eValue, pColour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors MixerEffect::BusButtonIsCurrentlyVisible(eMixerObj eObj, eButtonNumIdxType eButton)
{
    // Only input, shift and ME objects are answered; anything past the key ME object is out of
    // range.
    BusStateBaseVirtual* p = eObj <= ME_BUS_KEY_ME_BTN ? GetBus(eObj) : nullptr;
    return p ? p->BusButtonIsCurrentlyVisible(eButton) : eERR_OUT_OF_RANGE;
}

// --- getters ------------------------------------------------------------------------------------------

bool MixerEffect::GetKeyFXArmState(int iKey)
{
    // True if either the cut or the fill of the key is armed.
    return m_TBarPanelPtr->GetKeyCutArmState(iKey) || m_TBarPanelPtr->GetKeyFillArmState(iKey);
}
// Answers from the arm the frame holds now rather than only the last report.
bool MixerEffect::GetBGARMMode() const { return BGArmNow(Bank(), m_eBGArmMode) != OFF; }
eButtonNumIdxType MixerEffect::GetPGMLastBtn() { return m_ProgramBus->GetLastButtonSrc(); }
eButtonNumIdxType MixerEffect::GetPVWLastBtn() { return m_PreviewBus->GetLastButtonSrc(); }
void MixerEffect::SetPVWLastBtn(eButtonNumIdxType eButton)
{
    StateLock stateLock(m_StateMutex);
    m_PreviewBus->SetLastButtonSrc(eButton);
}
eButtonNumIdxType MixerEffect::GetKeyCutLastBtn(int iKey) { return AlphaRow(iKey)->GetLastButtonSrc(); }
eButtonNumIdxType MixerEffect::GetKeyFillLastBtn(int iKey) { return FillRow(iKey)->GetLastButtonSrc(); }

tag_eSysErrors MixerEffect::SetPVWBusInfo(CtrlBusElement element, bool bUpdatePanel)
{
    StateLock stateLock(m_StateMutex);
    m_PreviewBus->SetSrcInfo(element);
    return UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), bUpdatePanel);
}
