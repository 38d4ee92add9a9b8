// The half mixer's lamp values, the row refreshes, the lamp output, the row
// repaints, the label refreshes, the initial send, the switch-off and the
// debug dumps.
#include "ctrlpanel/HalfMixer.h"

#include "BankRowLamps.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// Every button of a half-mixer row, 0 to 71, with the panel's own limits.
constexpr RowLampRule kLampRule{HALF_MIXER_PANEL, 0, 72, false, false, true};
} // namespace

// True strictly between the two ends 0 and 4096, or while a transition runs. For example, 1 gives
// true, while 0 gives false unless running.
bool HalfMixer::MidTravelOrRunning() const
{
    return (m_iPanelTBARValue != 0 && m_iPanelTBARValue != 4096) || m_bTransInProgress;
}

eLEDValue HalfMixer::GetProgramBusActiveBtnValue()
{
    // Dim red is used only while faded to black and not fading; during a fade, or with FTB off, it
    // is red.
    return m_bFTBMode && !m_bFTBIP ? BUTTON_DIM_RED : BUTTON_RED;
}

eLEDValue HalfMixer::GetPreviewBusActiveBtnValue()
{
    // The preview takes the programme colour only when armed and mid-travel or running.
    return m_eBGArmMode != OFF && MidTravelOrRunning() ? GetProgramBusActiveBtnValue() : BUTTON_ON;
}

eLEDValue HalfMixer::GetKeyBusActiveBtnValue()
{
    // A key on programme always takes the programme colour; otherwise the key's arm and the T-bar
    // decide as for the preview.
    return m_bDSKOnPGM || (m_eDSKArmMode != OFF && MidTravelOrRunning()) ? GetProgramBusActiveBtnValue() : BUTTON_ON;
}

// Works out whether the row is on the panel and which value its selection lights with, then lets
// LightRowSelection paint it. The caller's panel flag can be overridden for the preview object and
// is always overridden for the fill row.
tag_eSysErrors HalfMixer::UpdateButtonsAndPanelLEDs(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel)
{
    if (!pBus || !m_Translator)
        return eERR_OUT_OF_RANGE;
    const bool bAlpha = pBus == m_DSKAlphaBus.get();
    const bool bFill = pBus == m_DSKFillBus.get();
    const bool bDSKMode = m_eCurrentPreviewBusMode == SHOW_DSK_MODE;
    if (eObj == HME_BUS_PVW_IN_BTN)
    {
        // For the preview object, the shown mode decides the panel flag and the caller's value is
        // discarded.
        if (pBus == m_PreviewBus.get())
            bUpdatePanel = m_eCurrentPreviewBusMode == SHOW_PREVIEW_MODE;
        else if (bAlpha)
            bUpdatePanel = bDSKMode && !FillShownInDSKMode();
        else if (bFill)
            bUpdatePanel = bDSKMode && m_bShowDSKFillBus;
    }
    if (bFill)
        bUpdatePanel = bDSKMode && m_eDSKType != eKT_Linear && m_eDSKFillType == KeyFillType_Split && m_bShowDSKFillBus;
    // The row decides the value: the DSK rows take the key's, the preview
    // row the preview's (also while the panel shows the DSK), the map row
    // the one of the mode it returns to.
    eLEDValue eOn = BUTTON_OFF;
    if (bAlpha || bFill || (pBus == m_MapBus.get() && EffectiveMode() == SHOW_DSK_MODE))
        eOn = GetKeyBusActiveBtnValue();
    else if (eObj == HME_BUS_PVW_IN_BTN || eObj == HME_BUS_PVW_SHIFT_BTN || eObj == HME_BUS_PVW_ME_BTN)
        eOn = GetPreviewBusActiveBtnValue();
    else if (eObj == HME_BUS_PGM_IN_BTN || eObj == HME_BUS_PGM_SHIFT_BTN || eObj == HME_BUS_PGM_ME_BTN)
        eOn = GetProgramBusActiveBtnValue();
    const tag_eSysErrors eRet = LightRowSelection(*this, eObj, pBus, m_Translator, kLampRule, eOn, bUpdatePanel);
    // A linear key's rows share one last button, the alpha row's.
    if (m_eDSKType == eKT_Linear && (bAlpha || bFill))
        m_DSKFillBus->SetLastButtonSrc(m_DSKAlphaBus->GetLastButtonSrc());
    return eRet;
}

// Only the alpha and fill rows of the preview object are accepted. A non-linear key paints
// normally, and a linear key paints both rows as one pair.
tag_eSysErrors HalfMixer::UpdateKeyButtonsAndPanelLEDs(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, bool bUpdatePanel)
{
    if (!pBus || !m_Translator)
        return eERR_POINTER_INVALID;
    if (eObj != HME_BUS_PVW_IN_BTN || (pBus != m_DSKAlphaBus.get() && pBus != m_DSKFillBus.get()))
        return eERR_OUT_OF_RANGE;
    if (m_eDSKType != eKT_Linear)
        return UpdateButtonsAndPanelLEDs(eObj, pBus, bUpdatePanel);
    return LightLinearPair(*this, eObj, pBus, m_DSKAlphaBus.get(), m_DSKFillBus.get(), m_Translator, kLampRule,
                           GetKeyBusActiveBtnValue(), bUpdatePanel);
}

tag_eSysErrors HalfMixer::UpdateKeyPanel()
{
    const bool bDSKMode = m_eCurrentPreviewBusMode == SHOW_DSK_MODE;
    if (m_eDSKType == eKT_Linear)
        return UpdateKeyButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_DSKAlphaBus.get(), bDSKMode);
    UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_DSKAlphaBus.get(), bDSKMode && !m_bShowDSKFillBus);
    // This flag is true outside DSK mode too, but UpdateButtonsAndPanelLEDs recomputes the fill's
    // panel flag anyway.
    return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_DSKFillBus.get(), !(bDSKMode && !m_bShowDSKFillBus));
}

// The shown row goes first. A row whose lit button already has the new value, or that has no lit
// button, is skipped. The others are reported to the frame and repainted, and only the shown one
// is painted on the panel. The last row's lookup result is returned.
tag_eSysErrors HalfMixer::SetupKeyBusColor()
{
    KeyBusStateBase* pShown = m_bShowDSKFillBus ? m_DSKFillBus.get() : m_DSKAlphaBus.get();
    KeyBusStateBase* pOther = m_bShowDSKFillBus ? m_DSKAlphaBus.get() : m_DSKFillBus.get();
    const eLEDValue eNew = GetKeyBusActiveBtnValue();
    tag_eSysErrors eRet = eERR_OK;
    for (KeyBusStateBase* pBus : {pShown, pOther})
    {
        eButtonNumIdxType eButton = BUTTON_UNKNOWN;
        eLEDValue eValue = BUTTON_OFF;
        eRet = pBus->GetFirstOnOrRedLogicButton(&eButton, &eValue);
        if (eRet != eERR_OK || eValue == eNew)
            continue;
        if (Frame* pFrame = GetFrame())
        {
            if (pBus == m_DSKFillBus.get())
                pFrame->KeyFillBusLEDValue(HALF_MIXER_PANEL, 0, 0, eNew);
            else
                pFrame->KeyAlphaBusLEDValue(HALF_MIXER_PANEL, 0, 0, eNew);
        }
        UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, pBus,
                                  pBus == pShown && m_eCurrentPreviewBusMode == SHOW_DSK_MODE);
    }
    return eRet;
}

tag_eSysErrors HalfMixer::UpdatePanelWithLogicBtn(eHalfMixerObj eObj, BusStateBaseVirtual* pBus,
                                                  eButtonNumIdxType eButton, eLEDValue eValue, bool bForceVisible)
{
    if (!pBus)
        return eERR_POINTER_INVALID;
    // A forced paint of a button on the hidden page flips the latched shift page first, so the
    // button becomes visible.
    if (bForceVisible && pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK && m_bShiftBtnLatched)
        ToggleShiftButton(eObj == HME_BUS_PVW_IN_BTN ? HME_BUS_PVW_SHIFT_BTN : HME_BUS_PGM_SHIFT_BTN);
    if (pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eERR_OK;
    eButtonNumIdxType eHW = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = pBus->FilterLogicalToHwBtn(eButton, &eHW);
    if (eRet != eERR_OK)
        return eRet;
    sRGBColor colour{};
    eRet = pBus->GetBtnColorForValue(eButton, eValue, &colour);
    if (eRet != eERR_OK)
        return eRet;
    eLEDValue eShift = BUTTON_DIM;
    pBus->GetShiftBtnValue(&eShift);
    // The ME key stands for 61 on the first page and 71 on the shift page.
    if ((eHW == BUTTON_ME1_SHIFT && eShift == BUTTON_DIM) || (eHW == BUTTON_ME1 && eShift != BUTTON_DIM))
        return eERR_OK;
    return SetPanelLEDColor(eObj, eHW, colour);
}

tag_eSysErrors HalfMixer::SetButtonToOffState(eHalfMixerObj eObj, BusStateBaseVirtual* pBus, eButtonNumIdxType eButton,
                                              bool bUpdatePanel, bool bForceUpdate)
{
    if (!pBus)
        return eERR_POINTER_INVALID;
    const tag_eSysErrors eRet = pBus->SetButtonToOffState(eButton, true);
    // Bus errors return OK without painting, as do a hidden row or button. A result of 1 paints
    // only when bForceUpdate is set.
    if (eRet < 0 || (eRet == 1 && !bForceUpdate) || !bUpdatePanel ||
        pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eERR_OK;
    eLEDValue eValue = BUTTON_OFF;
    if (pBus->GetBtnLogicValue(eButton, &eValue) == eERR_OK)
        UpdatePanelWithLogicBtn(eObj, pBus, eButton, eValue, false);
    return eERR_OK;
}

tag_eSysErrors HalfMixer::SetPanelLEDColor(eHalfMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour)
{
    // While programme is locked out, no lamp is changed.
    if (SystemVars* pVars = GetSystemVars(); pVars && pVars->GetPGMLockedOut())
        return eERR_OK;
    int iIndex = eButton;
    // The ME buttons live on the ME object, at index 0 for ME1 and its shift page and at 1 for
    // ME2.
    if (eButton == BUTTON_ME1 || eButton == BUTTON_ME1_SHIFT || eButton == BUTTON_ME2)
    {
        eObj = eObj == HME_BUS_PVW_IN_BTN ? HME_BUS_PVW_ME_BTN : HME_BUS_PGM_ME_BTN;
        iIndex = eButton == BUTTON_ME2 ? 1 : 0;
    }
    if (eObj < HME_BUS_PGM_IN_BTN || eObj > HME_BUS_PVW_ME_BTN)
        return eERR_OUT_OF_RANGE;
    return SetPanelButtonColorsRGB(m_iInstanceNum, eObj, colour, iIndex);
}

// A big controller sends every button from BUTTON_BLACK to BUTTON_ME2 unmapped. Otherwise one page
// of the row is sent, then the ME key for that page, black and the shift lamp.
tag_eSysErrors HalfMixer::RefreshInputBus(eHalfMixerObj eBusObj, eHalfMixerObj eShiftObj, BusStateBaseVirtual* pBus)
{
    if (!pBus)
        return eERR_POINTER_INVALID;
    tag_eSysErrors eRet = eERR_OK;
    const auto sendCurrent = [&](int iLogical, int iHW)
    {
        sRGBColor colour{};
        if (pBus->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(iLogical), &colour) == eERR_OK)
            eRet = SetPanelLEDColor(eBusObj, static_cast<eButtonNumIdxType>(iHW), colour);
    };
    if (IsThisABigController())
    {
        LogLargePanelWarning("RefreshInputBus");
        for (int b = BUTTON_BLACK; b <= BUTTON_ME2; ++b)
            sendCurrent(b, b);
        return eRet;
    }
    // While the DSK takes external inputs the panel shows the external row.
    bool bFirstPage = true;
    // The external row is shown in place of the DSK rows and always on its first page.
    if (m_bExtDSKMode == Mode_On && (pBus == m_DSKAlphaBus.get() || pBus == m_DSKFillBus.get()))
        pBus = m_ExtDSKModeOnBus.get();
    else
    {
        eLEDValue eShift = BUTTON_DIM;
        pBus->GetShiftBtnValue(&eShift);
        bFirstPage = eShift == BUTTON_DIM;
    }
    ForEachShownPageButton(pBus, bFirstPage, sendCurrent);
    sendCurrent(bFirstPage ? BUTTON_ME1 : BUTTON_ME1_SHIFT, bFirstPage ? BUTTON_ME1 : BUTTON_ME1_SHIFT);
    sendCurrent(BUTTON_BLACK, BUTTON_BLACK);
    sRGBColor colour{};
    if (pBus->GetShiftLEDColor(&colour) == eERR_OK)
        eRet = SetPanelLEDColor(eShiftObj, BUTTON_BLACK, colour);
    return eRet;
}

// Bus 0 is the preview and any other number the programme. A latched shift is toggled when
// GetToggleVisible agrees, before the row is redrawn.
void HalfMixer::SendInitDataBus(signed char iBusNum)
{
    const eHalfMixerObj eObj = iBusNum == 0 ? HME_BUS_PVW_IN_BTN : HME_BUS_PGM_IN_BTN;
    const eHalfMixerObj eShiftObj = iBusNum == 0 ? HME_BUS_PVW_SHIFT_BTN : HME_BUS_PGM_SHIFT_BTN;
    if (m_bShiftBtnLatched && GetToggleVisible(true, GetBus(eObj), HALF_MIXER_PANEL, 0))
        ToggleShiftButton(eShiftObj);
    RefreshInputBus(eObj, eShiftObj, GetBus(eObj));
}

// The T-bar panel is refreshed for the transition or all panels; the buses only for the bus or all
// panels. LCD colour and LCD text updates skip the button rows, and HW_UPDATE_ALL adds the LCD
// text after both rows.
tag_eSysErrors HalfMixer::SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType)
{
    StateLock stateLock(m_StateMutex);
    if (ePanel == eTRANSTION_PANEL || ePanel == eALL_PANEL)
        m_TBarPanelPtr->SendInitData(eType);
    if (ePanel != eBUS_PANEL && ePanel != eALL_PANEL)
        return eERR_OK;
    if (eType == HW_UPDATE_BUS_LCD)
        RefreshAllMixerLCDsColor();
    else if (eType == HW_UPDATE_BUS_LCD_TEXT)
        RefreshAllMixerLCDs();
    else
    {
        SendInitDataBus(0);
        SendInitDataBus(1);
        if (eType == HW_UPDATE_ALL)
            RefreshAllMixerLCDs();
    }
    return eERR_OK;
}

tag_eSysErrors HalfMixer::TurnOFFPanel()
{
    StateLock stateLock(m_StateMutex);
    const sRGBColor black{0, 0, 0};
    // Blacks indices BUTTON_BLACK through 10 of both input objects, then index 0 of each ME and
    // shift object, then the T-bar buttons.
    for (eHalfMixerObj e : {HME_BUS_PVW_IN_BTN, HME_BUS_PGM_IN_BTN})
        for (int b = BUTTON_BLACK; b <= 10; ++b)
            SetPanelButtonColorsRGB(m_iInstanceNum, e, black, b);
    for (eHalfMixerObj e : {HME_BUS_PVW_ME_BTN, HME_BUS_PGM_ME_BTN, HME_BUS_PVW_SHIFT_BTN, HME_BUS_PGM_SHIFT_BTN})
        SetPanelButtonColorsRGB(m_iInstanceNum, e, black, 0);
    return m_TBarPanelPtr->TurnOFFButtons();
}

tag_eSysErrors HalfMixer::RefreshAllMixerLCDs()
{
    return RefreshAllMixerLCDWithInputInfo(HALF_MIXER_PANEL, m_iInstanceNum, m_sLCD_RGBA_Color);
}

tag_eSysErrors HalfMixer::RefreshAllMixerLCDsColor()
{
    return RefreshOneButtonLCDColor(HALF_MIXER_PANEL, m_iInstanceNum, kAllLCDButtons, m_sLCD_RGBA_Color, false);
}

// --- debug dumps ----------------------------------------------------------------------------------------

namespace
{
// A fixed header of 32 numbered columns between Bk and M1 M2, whatever the panel's size.
constexpr const char* kPressedHead = "Row Bk 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
                                     "26 27 28 29 30 31 32 M1 M2";
} // namespace

void HalfMixer::PrintBtnColors(int iVerbose)
{
    DebugPrintf("Half Mixer CURRENT COLOR.            verbose %d\n", iVerbose);
    DebugPrint(kColourDumpHead);
    for (const auto& [szHead, pBus] : {std::pair<const char*, BusStateBaseVirtual*>{"PV- ", m_PreviewBus.get()},
                                       std::pair<const char*, BusStateBaseVirtual*>{"PG- ", m_ProgramBus.get()}})
    {
        DebugPrint(DumpColourLine(szHead, pBus));
    }
}

namespace
{
// One dump line of a row: each button's push state (bValues false) or lamp
// value up to the panel's last button, "NA " on the small panel, and for
// values the shift value.
std::string DumpRow(const char* szHead, BusStateBaseVirtual* pBus, bool bValues, int iMax)
{
    std::string line = szHead;
    // Stops at the smaller of iMax and the row's own button count.
    for (int b = 0; b < iMax && b < pBus->GetMaxBusButtons(); ++b)
    {
        const eButtonNumIdxType e = static_cast<eButtonNumIdxType>(b);
        int iField = 0;
        if (bValues)
        {
            eLEDValue v = BUTTON_OFF;
            pBus->GetBtnLogicValue(e, &v);
            iField = v;
        }
        else
        {
            eButtonState s = BUTTON_RELEASED;
            pBus->GetBusBtnPushState(e, &s);
            iField = s;
        }
        line += DumpField("%-2d ", iField);
    }
    // The small panel has no column for one header entry, so NA fills it.
    if (!IsThisABigController())
        line += "NA ";
    if (bValues)
    {
        eLEDValue eShift = BUTTON_OFF;
        pBus->GetShiftBtnValue(&eShift);
        line += DumpField("%-2d ", eShift);
    }
    return line + "\n";
}
} // namespace

void HalfMixer::PrintBtnPressed(int iVerbose)
{
    DebugPrintf("Half Mixer PRESSED.            verbose %d\n", iVerbose);
    DebugPrintf("%s\n", kPressedHead);
    // Push states of both rows, with no shift column.
    DebugPrint(DumpRow("PV- ", m_PreviewBus.get(), false, GetMaxBusButtons()));
    DebugPrint(DumpRow("PG- ", m_ProgramBus.get(), false, GetMaxBusButtons()));
}

void HalfMixer::PrintBtnValues(int iVerbose)
{
    DebugPrintf("Half Mixer VALUES.            verbose %d\n", iVerbose);
    // Lamp values of both rows, with the shift value in the extra sh column.
    DebugPrintf("%s sh\n", kPressedHead);
    DebugPrint(DumpRow("PV- ", m_PreviewBus.get(), true, GetMaxBusButtons()));
    DebugPrint(DumpRow("PG- ", m_ProgramBus.get(), true, GetMaxBusButtons()));
}
