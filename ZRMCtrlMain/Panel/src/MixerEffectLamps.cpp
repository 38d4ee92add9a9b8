// The bank's lamp values, the row refreshes, the lamp output, the row
// repaints, the label refreshes, the initial send and the switch-off.
#include "ctrlpanel/MixerEffect.h"

#include "BankRowLamps.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "elements/PanelQueries.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// Red and dim red both count as on air. Plain on or dim do not.
bool OnAir(eLEDValue e) { return e == BUTTON_RED || e == BUTTON_DIM_RED; }

// The buttons a row refresh walks: 0 to 61, never past the row's own end.
int RowEnd(BusStateBaseVirtual* pBus) { return std::min<int>(BUTTON_ME1 + 1, pBus->GetMaxBusButtons()); }
} // namespace

// Packs the panel, this bank's instance and the row width BUTTON_ME1 + 1 for the row lighting
// helpers. The three flags are the same for every mixer row.
RowLampRule MixerEffect::LampRule() const
{
    return {MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), BUTTON_ME1 + 1, true, true, false};
}

// Instance 0 maps to FME0's programme return. Any other instance maps to FME1's.
XPTInput MixerEffect::OwnReturn() const
{
    return m_iInstanceNum == 0 ? XPTInput_FME0_PGM_RTN : XPTInput_FME1_PGM_RTN;
}
XPTInput MixerEffect::OtherReturn() const
{
    return m_iInstanceNum == 0 ? XPTInput_FME1_PGM_RTN : XPTInput_FME0_PGM_RTN;
}

// The return counts as on air when it is the HME programme source, or when it is the HME preview
// source lit red or dim red. The DSK alpha or fill also count when lit that way, but only outside
// external DSK mode.
bool MixerEffect::OnAirThrough(XPTInput eReturn) const
{
    if (IsCrosspoint(sHME_PGMSrc, eReturn))
        return true;
    if (IsCrosspoint(sHME_PVWSrc, eReturn) && OnAir(m_eHME_PVWLEDValue))
        return true;
    if (m_bHME_ExtDSKMode)
        return false;
    return (IsCrosspoint(sHME_DSKAlphaSrc, eReturn) && OnAir(m_eHME_DSKAlphaLEDValue)) ||
           (IsCrosspoint(sHME_DSKFillSrc, eReturn) && OnAir(m_eHME_DSKFillLEDValue));
}

// The other bank's programme source counts outright. Its preview and key sources count only while
// lit red or dim red.
bool MixerEffect::OtherBankUses(XPTInput eReturn) const
{
    return IsCrosspoint(sOtherFME_PGMSrc, eReturn) ||
           (IsCrosspoint(sOtherFME_PVWSrc, eReturn) && OnAir(m_eOtherFME_PVWLEDValue)) ||
           (IsCrosspoint(sOtherFME_Key1AlphaSrc, eReturn) && OnAir(m_eOtherFME_Key1AlphaLEDValue)) ||
           (IsCrosspoint(sOtherFME_Key1FillSrc, eReturn) && OnAir(m_eOtherFME_Key1FillLEDValue)) ||
           (IsCrosspoint(sOtherFME_Key2AlphaSrc, eReturn) && OnAir(m_eOtherFME_Key2AlphaLEDValue)) ||
           (IsCrosspoint(sOtherFME_Key2FillSrc, eReturn) && OnAir(m_eOtherFME_Key2FillLEDValue));
}

// True while the T-bar is away from both ends or a transition runs. For example, 2048 gives true,
// while 0 or 4096 with no transition gives false.
bool MixerEffect::MidTravelOrRunning() const
{
    return (m_iPanelTBARValue != 0 && m_iPanelTBARValue != 4096) || m_bTransInProgress;
}

// This bank is on air when its own return is on air directly. It is also on air when the other
// bank's return is on air and that bank uses this bank's return. Nested calls take m_StateMutex
// again while already holding it (from the preview and key getters and under SendInitData), so
// that mutex must allow recursive locking.
eLEDValue MixerEffect::GetProgramBusActiveBtnValue()
{
    std::lock_guard lock(m_StateMutex);
    const bool bOnAir = OnAirThrough(OwnReturn()) || (OnAirThrough(OtherReturn()) && OtherBankUses(OwnReturn()));
    if (!bOnAir)
        return BUTTON_OWN_PGM;
    // Dim red marks fade-to-black mode while no fade is in progress. Otherwise an on-air bank
    // shows full red.
    return m_bFTBMode && !m_bFTBIP ? BUTTON_DIM_RED : BUTTON_RED;
}

eLEDValue MixerEffect::GetPreviewBusActiveBtnValue()
{
    std::lock_guard lock(m_StateMutex);
    // The preview row shows the programme colour only while background is armed and the transition
    // is mid-travel or running. At rest it is plain on.
    return m_eBGArmMode != OFF && MidTravelOrRunning() ? GetProgramBusActiveBtnValue() : BUTTON_ON;
}

eLEDValue MixerEffect::GetKeyBusActiveBtnValue(UINT8 uiKeyIndex)
{
    std::lock_guard lock(m_StateMutex);
    // Any non-zero index means key 2.
    const int k = uiKeyIndex ? 1 : 0;
    const bool bOnPGM = k ? m_bKey2OnPGM : m_bKey1OnPGM;
    const bool bArmed = (k ? m_eKey2ArmMode : m_eKey1ArmMode) != OFF;
    const bool bIgnore = k ? m_bKey2IgnoreMETrans : m_bKey1IgnoreMETrans;
    // A key row shows the programme colour when its key is on programme. It also does so when the
    // key is armed, does not ignore the ME transition, and the transition is mid-travel or
    // running.
    if (bOnPGM || (bArmed && !bIgnore && MidTravelOrRunning()))
        return GetProgramBusActiveBtnValue();
    return BUTTON_ON;
}

// Repaints programme, then preview, then both keys' rows.
void MixerEffect::ReEvaluateLamps()
{
    SetupPGMBusColor();
    SetupPVWBusColor();
    SetupKeyBusColor();
}

tag_eSysErrors MixerEffect::SetupPGMBusColor()
{
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eValue = BUTTON_OFF;
    const tag_eSysErrors eRet = m_ProgramBus->GetFirstOnOrRedLogicButton(&eButton, &eValue);
    if (eRet != eERR_OK)
        return eRet;
    // The row is repainted only when its lit button's value differs from the computed on-air
    // value. A failed lookup is returned unchanged.
    if (eValue != GetProgramBusActiveBtnValue())
        return UpdateButtonsAndPanelLEDs(ME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true);
    return eERR_OK;
}

tag_eSysErrors MixerEffect::SetupPVWBusColor()
{
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = eERR_OK;
    const eLEDValue eNew = GetPreviewBusActiveBtnValue();
    // When LitButtonToRecolour declines, eRet carries its result back. Otherwise the frame learns
    // the new preview value before the row is repainted.
    if (!LitButtonToRecolour(m_PreviewBus.get(), eNew, &eButton, &eRet))
        return eRet;
    if (Frame* pFrame = GetFrame())
        pFrame->PVWBusLEDValue(MIXER_PANEL, m_iInstanceNum, eNew);
    return UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
}

tag_eSysErrors MixerEffect::SetupOneKeyRow(int iKey, bool bFill, bool bPanel)
{
    // bFill picks the key's fill row, otherwise its alpha row.
    BusStateBaseVirtual* pBus = bFill ? static_cast<BusStateBaseVirtual*>(FillRow(iKey)) : AlphaRow(iKey);
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eValue = BUTTON_OFF;
    const tag_eSysErrors eRet = pBus->GetFirstOnOrRedLogicButton(&eButton, &eValue);
    if (eRet != eERR_OK)
        return eRet;
    const eLEDValue eNew = GetKeyBusActiveBtnValue(static_cast<UINT8>(iKey));
    // Nothing is sent when the lit button already shows the right value. The return value is
    // always the lookup result, not the repaint result.
    if (eValue == eNew)
        return eRet;
    if (Frame* pFrame = GetFrame())
    {
        if (bFill)
            pFrame->KeyFillBusLEDValue(MIXER_PANEL, m_iInstanceNum, iKey, eNew);
        else
            pFrame->KeyAlphaBusLEDValue(MIXER_PANEL, m_iInstanceNum, iKey, eNew);
    }
    // The panel is touched only when bPanel is set and no custom panel is shown.
    UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pBus, bPanel && !CustomShown());
    return eRet;
}

tag_eSysErrors MixerEffect::SetupKeyBusColor()
{
    if (CustomShown())
        return eERR_NOT_APPLICABLE;
    // The current key's row of the visible kind goes to the panel, and the other key's row of the
    // same kind is updated off-panel. SetupOtherKeyBusColor then does the hidden kind for both
    // keys. For example, LED_KEY2 with fills visible updates key 2 fill on the panel, key 1 fill,
    // key 2 alpha, then key 1 alpha.
    const int iCur = m_eLEDKey == LED_KEY2 ? 1 : 0;
    const bool bFill = m_Fill_Busses_Visible[iCur];
    SetupOneKeyRow(iCur, bFill, true);
    const tag_eSysErrors eRet = SetupOneKeyRow(1 - iCur, bFill, false);
    SetupOtherKeyBusColor();
    return eRet;
}

tag_eSysErrors MixerEffect::SetupOtherKeyBusColor()
{
    const int iCur = m_eLEDKey == LED_KEY2 ? 1 : 0;
    const bool bHidden = !m_Fill_Busses_Visible[iCur];
    SetupOneKeyRow(iCur, bHidden, false);
    return SetupOneKeyRow(1 - iCur, bHidden, false);
}

tag_eSysErrors MixerEffect::UpdateButtonsAndPanelLEDs(eMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel)
{
    if (!pBus || !m_Translator)
        return eERR_POINTER_INVALID;
    eLEDValue eOn = BUTTON_OFF;
    // iKey is used only when KeyOfRow gives 0 or more.
    const int iKey = KeyOfRow(pBus);
    if (eObj == ME_BUS_PVW_IN_BTN)
        eOn = GetPreviewBusActiveBtnValue();
    else if (eObj == ME_BUS_PGM_IN_BTN)
        eOn = GetProgramBusActiveBtnValue();
    else if (eObj == ME_BUS_KEY_IN_BTN && iKey >= 0)
    {
        // For a key row the caller's panel flag is replaced. Only the shown key's visible row
        // reaches the panel: the alpha row when the key is linear or its fill is hidden, the fill
        // row when the fill is visible.
        const bool bShown = m_eLEDKey == iKey;
        bUpdatePanel = bShown && ((!IsFillRow(pBus) && (KeyIsLinear(iKey) || !m_Fill_Busses_Visible[iKey])) ||
                                  (IsFillRow(pBus) && m_Fill_Busses_Visible[iKey]));
        // Linear keys light alpha and fill together. This hand-off and the one in
        // UpdateKeyButtonsAndPanelLEDs go in opposite directions on KeyIsLinear, so the two never
        // call each other in a loop.
        if (KeyIsLinear(iKey))
            return UpdateKeyButtonsAndPanelLEDs(eObj, pBus, bUpdatePanel);
        eOn = GetKeyBusActiveBtnValue(static_cast<UINT8>(iKey));
    }
    // On any fill row the panel flag is overwritten again. Only a shown non-linear split-fill key
    // with visible fills and no custom panel reaches the panel, and a changed flag is logged.
    if (iKey >= 0 && IsFillRow(pBus))
    {
        const bool bForced = !KeyIsLinear(iKey) && m_eKeyFillType[iKey] == KeyFillType_Split &&
                             m_Fill_Busses_Visible[iKey] && !CustomShown() && m_eLEDKey == iKey;
        if (bForced != bUpdatePanel)
            DebugPrintf(iKey == 0 ? "FME Key 1: OVERRIDDING bUpdatePanel Was %d, New %d\n"
                                  : "FME Key 2: OVERRIDDING bUpdatePanel Was %d, New %d\n",
                        bUpdatePanel, bForced);
        bUpdatePanel = bForced;
    }
    return LightRowSelection(*this, eObj, pBus, m_Translator, LampRule(), eOn, bUpdatePanel);
}

tag_eSysErrors MixerEffect::UpdateKeyButtonsAndPanelLEDs(eMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel)
{
    if (!pBus || !m_Translator)
        return eERR_POINTER_INVALID;
    const int iKey = KeyOfRow(pBus);
    // Accepts only key rows. Anything else gets eERR_OUT_OF_RANGE.
    if (eObj != ME_BUS_KEY_IN_BTN || iKey < 0)
        return eERR_OUT_OF_RANGE;
    if (!KeyIsLinear(iKey))
        return UpdateButtonsAndPanelLEDs(eObj, pBus, bUpdatePanel);
    return LightLinearPair(*this, eObj, pBus, AlphaRow(iKey), FillRow(iKey), m_Translator, LampRule(),
                           GetKeyBusActiveBtnValue(static_cast<UINT8>(iKey)), bUpdatePanel);
}

tag_eSysErrors MixerEffect::UpdateKeyPanel(eLEDKey eKey, BusStateBaseVirtual* pAlphaBus, BusStateBaseVirtual* pFillBus)
{
    if (eKey != LED_KEY1 && eKey != LED_KEY2)
        return eERR_OK;
    // A key that is not shown updates both rows off-panel. A linear key updates through its alpha
    // row only, because the pair helper covers the fill.
    const int iKey = eKey;
    const bool bShown = m_eLEDKey == eKey;
    if (KeyIsLinear(iKey))
        return UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pAlphaBus, bShown && !CustomShown());
    if (!bShown)
    {
        UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pAlphaBus, false);
        return UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pFillBus, false);
    }
    if (!m_Fill_Busses_Visible[iKey] && !CustomShown())
    {
        UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pAlphaBus, true);
        return UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pFillBus, false);
    }
    UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pAlphaBus, false);
    return UpdateButtonsAndPanelLEDs(ME_BUS_KEY_IN_BTN, pFillBus, true);
}

tag_eSysErrors MixerEffect::UpdatePanelWithLogicBtn(eMixerObj eObj, BusStateBaseVirtual* pBus,
                                                    eButtonNumIdxType eButton, eLEDValue eValue, bool bForceVisible)
{
    if (!pBus)
        return eERR_POINTER_INVALID;
    // A forced update of a button off the current page toggles the shift button for eObj's row,
    // but only while shift is latched. That shift object is computed from eObj's value, so it
    // relies on the layout of eMixerObj.
    if (bForceVisible && pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK && m_bShiftBtnLatched)
        ToggleShiftButton(static_cast<eMixerObj>(eObj % 3 + ME_BUS_PGM_SHIFT_BTN));
    // If the button is still not on the shown page, nothing is sent and the call reports success.
    if (pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eERR_OK;
    eButtonNumIdxType eHW = BUTTON_UNKNOWN;
    sRGBColor colour{};
    tag_eSysErrors eRet = pBus->FilterLogicalToHwBtn(eButton, &eHW);
    if (eRet == eERR_OK)
        eRet = pBus->GetBtnColorForValue(eButton, eValue, &colour);
    return eRet == eERR_OK ? SetPanelLEDColor(eObj, eHW, colour) : eRet;
}

tag_eSysErrors MixerEffect::SetButtonToOffState(eMixerObj eObj, BusStateBaseVirtual* pBus, eButtonNumIdxType eButton,
                                                bool bUpdatePanel, bool bForceUpdate)
{
    if (!pBus)
        return eERR_OUT_OF_RANGE;
    bool bLeft = true;
    DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), eButton, &bLeft);
    const tag_eSysErrors eRet = pBus->SetButtonToOffState(eButton, bLeft);
    // A bus result of 1 skips the repaint unless bForceUpdate is set. A negative result, no panel
    // update, or a button off the shown page also skip it. All of these return eERR_OK.
    if ((eRet == 1 && !bForceUpdate) || eRet < 0 || !bUpdatePanel ||
        pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eERR_OK;
    eLEDValue eValue = BUTTON_OFF;
    if (pBus->GetBtnLogicValue(eButton, &eValue) == eERR_OK)
        UpdatePanelWithLogicBtn(eObj, pBus, eButton, eValue, false);
    return eERR_OK;
}

tag_eSysErrors MixerEffect::SetPanelLEDColor(eMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour)
{
    // While the system variables mark this bank locked out, no colour is sent, yet the call
    // reports success.
    if (SystemVars* pVars = GetSystemVars(); pVars && pVars->GetMELockedOut(m_iInstanceNum))
        return eERR_OK;
    // The ME button on the programme and preview rows has its own panel object, so its colour is
    // redirected there.
    if (eButton == BUTTON_ME1 && eObj == ME_BUS_PVW_IN_BTN)
        eObj = ME_BUS_PVW_ME_BTN;
    else if (eButton == BUTTON_ME1 && eObj == ME_BUS_PGM_IN_BTN)
        eObj = ME_BUS_PGM_ME_BTN;
    switch (eObj)
    {
    case ME_BUS_KEY_IN_BTN:
    case ME_BUS_KEY_SHIFT_BTN:
        // Key row colours are withheld while a custom panel is shown. The other listed objects are
        // always sent.
        if (CustomShown())
            return eERR_OK;
        [[fallthrough]];
    case ME_BUS_PGM_IN_BTN:
    case ME_BUS_PVW_IN_BTN:
    case ME_BUS_PGM_SHIFT_BTN:
    case ME_BUS_PVW_SHIFT_BTN:
    case ME_BUS_PGM_ME_BTN:
    case ME_BUS_PVW_ME_BTN:
    case ME_BUS_KEY_SELECT_BTN: return SetPanelButtonColorsRGB(m_iInstanceNum, eObj, colour, eButton);
    default: return eERR_OUT_OF_RANGE;
    }
}

tag_eSysErrors MixerEffect::RefreshInputBus(eMixerObj eBusObj, eMixerObj eShiftObj, BusStateBaseVirtual* pBus)
{
    // With a custom panel shown, the key row refresh becomes a full custom panel init.
    if (eBusObj == ME_BUS_KEY_IN_BTN && CustomShown())
    {
        m_CustomPanel->SendInitData(HW_UPDATE_ALL);
        return eERR_OK;
    }
    if (!pBus)
        return eERR_POINTER_INVALID;
    const auto sendCurrent = [&](int iLogical, int iHW)
    {
        sRGBColor colour{};
        if (pBus->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(iLogical), &colour) == eERR_OK)
            SetPanelLEDColor(eBusObj, static_cast<eButtonNumIdxType>(iHW), colour);
    };
    if (IsThisABigController())
    {
        LogLargePanelWarning("RefreshInputBus");
        // A big controller has no shift pages, so every button up to RowEnd is sent at its own
        // position.
        for (int b = 0; b < RowEnd(pBus); ++b)
            sendCurrent(b, b);
        return eERR_OK;
    }
    eLEDValue eShift = BUTTON_DIM;
    // If the shift value cannot be read, eShift stays dim. The shown page is then chosen as for a
    // dim shift button.
    pBus->GetShiftBtnValue(&eShift);
    ForEachShownPageButton(pBus, eShift == BUTTON_DIM, sendCurrent);
    sendCurrent(BUTTON_BLACK, BUTTON_BLACK);
    sRGBColor colour{};
    if (pBus->GetShiftLEDColor(&colour) == eERR_OK)
        SetPanelLEDColor(eShiftObj, BUTTON_BLACK, colour);
    return eERR_OK;
}

tag_eSysErrors MixerEffect::RefreshKeyBusPanelButtons(bool bForceVisible)
{
    // The key select value is set first, even when a custom panel takes over the rest.
    SetKeySelectButtonValue(m_eLEDKey);
    if (CustomShown())
        return m_CustomPanel->SendInitData(HW_UPDATE_BUTTON_BACKLIGHT);
    BusStateBaseVirtual* pBus = GetBus(ME_BUS_KEY_IN_BTN);
    if (bForceVisible && m_bShiftBtnLatched &&
        GetToggleVisible(true, pBus, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum)))
        ToggleShiftButton(ME_BUS_KEY_SHIFT_BTN);
    eLEDValue eBlack = BUTTON_OFF;
    // An unlit black button is raised to dim, so black never shows fully off after this refresh.
    if (pBus->GetBtnLogicValue(BUTTON_BLACK, &eBlack) == eERR_OK && eBlack == BUTTON_OFF)
        pBus->SetBtnLogicValue(BUTTON_BLACK, BUTTON_DIM);
    const tag_eSysErrors eRet = RefreshInputBus(ME_BUS_KEY_IN_BTN, ME_BUS_KEY_SHIFT_BTN, pBus);
    sRGBColor colour{};
    // The key select colour is sent at the BUTTON_BLACK position of its own object.
    if (m_pKeySelBtn->GetBtnCurrentColor(&colour) == eERR_OK)
        SetPanelLEDColor(ME_BUS_KEY_SELECT_BTN, BUTTON_BLACK, colour);
    return eRet;
}

void MixerEffect::SetFillBusVisible(eLEDKey eKey, bool bVisible)
{
    // Ignored while a custom panel is shown or for anything but key 1 and key 2.
    if (CustomShown() || (eKey != LED_KEY1 && eKey != LED_KEY2))
        return;
    const bool bChanged = m_Fill_Busses_Visible[eKey] != bVisible;
    m_Fill_Busses_Visible[eKey] = bVisible;
    SetAllKeyBusButtonsToReleased();
    // All key buttons are released first. The forced-visible refresh happens only when visibility
    // actually changed.
    RefreshKeyBusPanelButtons(bChanged);
}

tag_eSysErrors MixerEffect::RefreshAllMixerLCDsColor()
{
    if (CustomShown())
        return eERR_OK;
    return RefreshOneButtonLCDColor(MIXER_PANEL, m_iInstanceNum, kAllLCDButtonsToo, m_sLCD_RGBA_Color, false);
}

tag_eSysErrors MixerEffect::RefreshAllMixerLCDs()
{
    if (CustomShown())
        return eERR_OK;
    return RefreshAllMixerLCDWithInputInfo(MIXER_PANEL, m_iInstanceNum, m_sLCD_RGBA_Color);
}

tag_eSysErrors MixerEffect::SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType)
{
    StateLock stateLock(m_StateMutex);
    // The transition panel alone refreshes only the T-bar. eALL_PANEL refreshes the T-bar and then
    // continues with the mixer.
    if (ePanel == eTRANSTION_PANEL || ePanel == eALL_PANEL)
    {
        m_TBarPanelPtr->SendInitData(eType);
        if (ePanel == eTRANSTION_PANEL)
            return eERR_OK;
    }
    const tag_eSysErrors eRet = SetKeySelectButtonValue(m_eLEDKey);
    // An LCD colour update stops after the colour refresh.
    if (eType == HW_UPDATE_BUS_LCD)
    {
        RefreshAllMixerLCDsColor();
        return eRet;
    }
    // LCD text skips the buttons. HW_UPDATE_ALL does buttons then LCD text, unless a custom panel
    // is shown. Any other type does buttons only.
    if (eType != HW_UPDATE_BUS_LCD_TEXT)
    {
        RefreshInputBus(ME_BUS_PVW_IN_BTN, ME_BUS_PVW_SHIFT_BTN, m_PreviewBus.get());
        RefreshInputBus(ME_BUS_PGM_IN_BTN, ME_BUS_PGM_SHIFT_BTN, m_ProgramBus.get());
        RefreshKeyBusPanelButtons(true);
        m_CustomPanel->SendInitData(HW_UPDATE_BUS_LCD);
        if (eType != HW_UPDATE_ALL || CustomShown())
            return eRet;
    }
    RefreshAllMixerLCDs();
    return eRet;
}

void MixerEffect::TurnOFFPanel()
{
    StateLock stateLock(m_StateMutex);
    const sRGBColor black{0, 0, 0};
    // Each input row is blanked from BUTTON_BLACK through 10. The single-button objects are
    // blanked at position 0, then the T-bar buttons are switched off.
    for (eMixerObj e : {ME_BUS_PVW_IN_BTN, ME_BUS_PGM_IN_BTN, ME_BUS_KEY_IN_BTN})
        for (int b = BUTTON_BLACK; b <= 10; ++b)
            SetPanelButtonColorsRGB(m_iInstanceNum, e, black, b);
    for (eMixerObj e : {ME_BUS_PVW_ME_BTN, ME_BUS_PGM_ME_BTN, ME_BUS_PVW_SHIFT_BTN, ME_BUS_PGM_SHIFT_BTN,
                        ME_BUS_KEY_SHIFT_BTN, ME_BUS_KEY_SELECT_BTN})
        SetPanelButtonColorsRGB(m_iInstanceNum, e, black, 0);
    m_TBarPanelPtr->TurnOFFButtons();
}

// --- debug dumps ----------------------------------------------------------------------------------------

std::array<std::pair<const char*, BusStateBaseVirtual*>, 4> MixerEffect::DumpRows() const
{
    // Key 1's dump line shows its fill row while its fill is visible. Key 2's line always shows
    // its alpha row.
    BusStateBaseVirtual* pKey1 = m_Fill_Busses_Visible[0] ? static_cast<BusStateBaseVirtual*>(m_Key1FillBus.get())
                                                          : m_Key1AlphaBus.get();
    return {{{"K2- ", m_Key2AlphaBus.get()}, {"K1- ", pKey1}, {"PV- ", m_PreviewBus.get()},
             {"PG- ", m_ProgramBus.get()}}};
}

namespace
{
// Column header shared by the value and pressed dumps.
constexpr const char* kButtonsHead = "Bk 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 "
                                     "27 28 29 30 31 32 Me";
} // namespace

void MixerEffect::PrintBtnColors(int iVerbose)
{
    DebugPrintf("Mixer Effect CURRENT COLOR.            verbose %d\n", iVerbose);
    DebugPrint(kColourDumpHead);
    for (const auto& [szHead, pBus] : DumpRows())
    {
        DebugPrint(DumpColourLine(szHead, pBus));
    }
}

void MixerEffect::PrintBtnValues(int iVerbose)
{
    const int iMax = GetMaxBusButtons();
    DebugPrintf("Mixer Effect VALUES.            verbose %d  maxbuttons %d\n", iVerbose, iMax);
    DebugPrintf("K=%s %s sh\n", std::to_string(m_eLEDKey).c_str(), kButtonsHead);
    for (const auto& [szHead, pBus] : DumpRows())
    {
        std::string line = szHead;
        for (int b = 0; b < pBus->GetMaxBusButtons(); ++b)
        {
            eLEDValue e = BUTTON_OFF;
            const tag_eSysErrors eRet = pBus->GetBtnLogicValue(static_cast<eButtonNumIdxType>(b), &e);
            // A failed read is logged, and the default OFF is still printed in that column.
            if (eRet != eERR_OK)
                DebugPrintf("Button%d failed GetBtnLogicValue, eRet=%d\n", b, eRet);
            line += DumpField("%-2d ", e);
        }
        // Only the smaller controller has a shift column, read into a default of OFF.
        if (!IsThisABigController())
        {
            eLEDValue eShift = BUTTON_OFF;
            pBus->GetShiftBtnValue(&eShift);
            line += "NA " + DumpField("%-2d ", eShift);
        }
        DebugPrint(line + "\n");
    }
}

void MixerEffect::PrintBtnPressed(int iVerbose)
{
    DebugPrintf("Mixer Effect PRESSED.            verbose %d\n", iVerbose);
    DebugPrintf("Row %s\n", kButtonsHead);
    for (const auto& [szHead, pBus] : DumpRows())
    {
        std::string line = szHead;
        for (int b = 0; b < pBus->GetMaxBusButtons(); ++b)
        {
            eButtonState e = BUTTON_RELEASED;
            pBus->GetBusBtnPushState(static_cast<eButtonNumIdxType>(b), &e);
            line += DumpField("%-2d ", e);
        }
        // The smaller controller gets a placeholder column; no shift push state is read.
        if (!IsThisABigController())
            line += "NA";
        DebugPrint(line + "\n");
    }
}
