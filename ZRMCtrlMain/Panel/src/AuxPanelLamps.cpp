// The aux section's lamps: one lamp to the panel, the input row's lamp rule,
// the refresh of both areas, the output keys' colour schemes by aux mixer
// type, and the selection reported to the touch-screen GUI.
#include <algorithm>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/AuxPanel.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "elements/PanelQueries.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

// Input-row buttons with keys of their own are moved to those objects. ME1 and ME1-shift go to the
// ME program key with BUTTON_BLACK as its index, ME2 to the ME program key with index 1, PRGM to
// the program key and ASSIGN to the assign key.
tag_eSysErrors AuxPanel::SetPanelLEDColor(eAUXObj eObj, eButtonNumIdxType eKey, sRGBColor colour)
{
    // The input row's buttons that have keys of their own.
    if (eObj == AUX_IN_BTN)
        switch (eKey)
        {
        case BUTTON_ME1:
        case BUTTON_ME1_SHIFT:
            eObj = AUX_ME_PGM_BTN;
            eKey = BUTTON_BLACK;
            break;
        case BUTTON_ME2:
            eObj = AUX_ME_PGM_BTN;
            eKey = static_cast<eButtonNumIdxType>(1);
            break;
        case BUTTON_PRGM:
            eObj = AUX_PGM_BTN;
            eKey = BUTTON_BLACK;
            break;
        case BUTTON_ASSIGN:
            eObj = AUX_ASSIGN_BTN;
            eKey = BUTTON_BLACK;
            break;
        default: break;
        }
    // Objects outside AUX_IN_BTN..AUX_OUT_SHIFT_BTN, and the label LCD, have no lamps.
    if (eObj < AUX_IN_BTN || eObj > AUX_OUT_SHIFT_BTN || eObj == AUX_LABEL_LCD)
        return eERR_OUT_OF_RANGE;
    return SetPanelButtonColorsRGB(m_iInstanceNum, eObj, colour, eKey);
}

// Sends one logical button's colour for eValue to its hardware key, but only when the button is on
// the row's shown page.
tag_eSysErrors AuxPanel::UpdatePanelWithLogicBtn(eAUXObj eObj, BusStateBase* pBus, eButtonNumIdxType eButton,
                                                 eLEDValue eValue, bool bForceVisible)
{
    if (!pBus)
    {
        ErrorPrintf("AuxPanel::UpdatePanelWithLogicBtn: pBus = NULL");
        return eERR_POINTER_INVALID;
    }
    tag_eSysErrors eRet = eERR_OUT_OF_RANGE;
    // A button on the hidden page, with the shift latched and visibility forced, flips the shift
    // of its own row. Without that the call returns eERR_OUT_OF_RANGE, or the toggle's result if
    // the button is still hidden.
    if (pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK && m_bShiftBtnLatched && bForceVisible)
    {
        if (eObj == AUX_IN_BTN)
            eRet = ToggleShiftButton(AUX_IN_SHIFT_BTN);
        else if (eObj == AUX_OUT_BTN)
            eRet = ToggleShiftButton(AUX_OUT_SHIFT_BTN);
    }
    if (pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eRet;
    eButtonNumIdxType eKey = BUTTON_UNKNOWN;
    eRet = pBus->FilterLogicalToHwBtn(eButton, &eKey);
    if (eRet != eERR_OK)
    {
        ErrorPrintf("AuxPanel::UpdatePanelWithLogicBtn: Obj %d filtering to Hw btn %d", eObj, eButton);
        return eRet;
    }
    sRGBColor colour{};
    eRet = pBus->GetBtnColorForValue(eButton, eValue, &colour);
    if (eRet != eERR_OK)
        return eRet;
    // ME1 and ME1-shift share the ME1 key: the one of the shown page lights it.
    eLEDValue eShift = BUTTON_DIM;
    pBus->GetShiftBtnValue(&eShift);
    // For example, with the shift on an ME1 update is dropped and an ME1-shift update is sent;
    // with the shift off it is the reverse.
    if ((eButton == BUTTON_ME1_SHIFT && eShift != BUTTON_ON) || (eButton == BUTTON_ME1 && eShift == BUTTON_ON))
        return eERR_OK;
    return SetPanelLEDColor(eObj, eKey, colour);
}

tag_eSysErrors AuxPanel::SetInputButtonToOffState(eAUXObj eObj, BusStateBase* pBus, eButtonNumIdxType eButton,
                                                  bool bUpdatePanel)
{
    if (!pBus)
        return eERR_POINTER_INVALID;
    // A button that already shows its off value (1) is no failure.
    const tag_eSysErrors eRet = std::min(pBus->SetButtonToOffState(eButton, true), eERR_OK);
    // The panel is touched only when asked and the button is on the shown page. A failed send is
    // logged, but only the state change's result is returned.
    if (eRet < 0 || !bUpdatePanel || pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK)
        return eRet;
    eLEDValue eValue = BUTTON_OFF;
    pBus->GetBtnLogicValue(eButton, &eValue);
    const tag_eSysErrors eSent = UpdatePanelWithLogicBtn(eObj, pBus, eButton, eValue, true);
    if (eSent < 0)
        ErrorPrintf("AUX:UpdatePanelWithLogicBtn %d, Button %d", eSent, eButton);
    return eRet;
}

// Rebuilds one output's input-row lamp states from its current source. The panel is updated only
// for the output whose row the input keys show.
tag_eSysErrors AuxPanel::UpdateInputBus(short iOutput)
{
    StateLock state(m_StateMutex);
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_POINTER_INVALID;
    if (iOutput == -1)
        return eERR_NOT_APPLICABLE;
    BusStateBase* pRow = GetInputRow(iOutput);
    if (!pRow)
        return eERR_POINTER_INVALID;
    // In multi-select only the first selected output drives the panel, even though every selected
    // output's row is updated.
    const bool bPanel = m_OutputSelected[static_cast<size_t>(iOutput)] &&
                        (!MultiSelect() || iOutput == GetFirstValidSelectedAuxDestIndex());
    const bool bVisible = bPanel && GetToggleVisible(true, pRow, AUX_PANEL, static_cast<UINT8>(m_iInstanceNum));
    const bool bValid = OutputValid(iOutput);
    const CtrlBusElement selection = pRow->GetSrcInfo();
    const auto light = [&](eButtonNumIdxType eButton)
    {
        pRow->SetBtnLogicValue(eButton, BUTTON_ON);
        return bPanel ? UpdatePanelWithLogicBtn(AUX_IN_BTN, pRow, eButton, BUTTON_ON, bVisible) : eERR_OK;
    };
    tag_eSysErrors eRet = eERR_OK;
    eButtonNumIdxType eLast = BUTTON_UNKNOWN;
    // When the row's last button still maps to its source, that button alone is lit and every
    // other valid button is turned off.
    if (DoesRegularSrcMatchLastButton(pTranslator, pRow, &eLast, true))
    {
        eRet = light(eLast);
        for (int b = 0; b < kInputButtons; ++b)
        {
            const eButtonNumIdxType e = static_cast<eButtonNumIdxType>(b);
            if (e != eLast && isButtonValidForKDTHWType(e))
                eRet = SetInputButtonToOffState(AUX_IN_BTN, pRow, e, bPanel);
        }
        return eRet;
    }
    bool bLit = false;
    // Otherwise the first button mapped to the row's source is lit, and only when the output is
    // valid. The row's last button is kept if it still maps to the selection; otherwise it is
    // replaced by the lit one.
    for (int b = 0; b < kInputButtons; ++b)
    {
        const eButtonNumIdxType e = static_cast<eButtonNumIdxType>(b);
        CtrlBusElement element;
        if (!isButtonValidForKDTHWType(e) || pTranslator->GetInputInfo(b, &element, true) != eERR_OK)
            continue;
        if (element == selection && bValid && !bLit)
        {
            bLit = true;
            CtrlBusElement lastElement;
            const eButtonNumIdxType eRowLast = pRow->GetLastButtonSrc();
            if (eRowLast == BUTTON_UNKNOWN || pTranslator->GetInputInfo(eRowLast, &lastElement, true) != eERR_OK ||
                lastElement != selection)
                pRow->SetLastButtonSrc(e);
            eRet = light(e);
            continue;
        }
        eRet = SetInputButtonToOffState(AUX_IN_BTN, pRow, e, bPanel);
        // A last button that no longer maps to the selection is cleared, but only for a valid
        // output.
        if (bValid && element != selection && e == pRow->GetLastButtonSrc())
            pRow->SetLastButtonSrc(BUTTON_UNKNOWN);
    }
    return eRet;
}

tag_eSysErrors AuxPanel::RefreshInputBus(bool bMakeVisible)
{
    StateLock state(m_StateMutex);
    const int iCurrent = GetFirstValidSelectedAuxDestIndex();
    // With no selected output, single-select fails. Multi-select shows row 0's off colours on keys
    // 0 through 10 and the four dedicated keys.
    if (iCurrent < 0)
    {
        DebugPrintf("RefreshInput Bus - No selected output destinations!");
        if (!MultiSelect())
            return eERR_FAILED;
        // No row belongs to this state: every input key shows the off
        // colour of an unassigned button.
        BusStateBase* pRow = m_pBusElements[0].get();
        for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, int(BUTTON_ME1), int(BUTTON_ME2), int(BUTTON_PRGM),
                      int(BUTTON_ASSIGN)})
        {
            sRGBColor colour{};
            if (pRow->GetBtnColorForValue(static_cast<eButtonNumIdxType>(b), BUTTON_OFF, &colour) == eERR_OK)
                SetPanelLEDColor(AUX_IN_BTN, static_cast<eButtonNumIdxType>(b), colour);
        }
        return eERR_OK;
    }
    BusStateBase* pRow = GetInputRow(iCurrent);
    // If the row's first lit button is on the hidden page, flipping the shift shows it instead of
    // sending this page.
    if (bMakeVisible && m_bShiftBtnLatched)
    {
        eButtonNumIdxType eLit = BUTTON_UNKNOWN;
        eLEDValue eValue = BUTTON_OFF;
        if (pRow->GetFirstOnOrRedLogicButton(&eLit, &eValue) == eERR_OK &&
            pRow->BusButtonIsCurrentlyVisible(eLit) != eERR_OK)
            return ToggleShiftButton(AUX_IN_SHIFT_BTN); // which refreshes the keys
    }
    tag_eSysErrors eRet = eERR_OK;
    const auto send = [&](int iButton, int iKey)
    {
        sRGBColor colour{};
        if (pRow->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(iButton), &colour) == eERR_OK)
            eRet = SetPanelLEDColor(AUX_IN_BTN, static_cast<eButtonNumIdxType>(iKey), colour);
    };
    eLEDValue eShift = BUTTON_DIM;
    pRow->GetShiftBtnValue(&eShift);
    // The unshifted page sends logical buttons 1..kInputShiftOffset to the keys of the same
    // number, plus ME1. The shifted page sends kInputShiftOffset+1..2*kInputShiftOffset through
    // the logical-to-hardware filter, plus ME1-shift.
    if (eShift == BUTTON_DIM)
    {
        for (int b = 1; b <= kInputShiftOffset; ++b)
            send(b, b);
        send(BUTTON_ME1, BUTTON_ME1);
    }
    else
    {
        for (int b = kInputShiftOffset + 1; b <= 2 * kInputShiftOffset; ++b)
        {
            eButtonNumIdxType eKey = BUTTON_UNKNOWN;
            if (pRow->FilterLogicalToHwBtn(static_cast<eButtonNumIdxType>(b), &eKey) == eERR_OK)
                send(b, eKey);
        }
        send(BUTTON_ME1_SHIFT, BUTTON_ME1_SHIFT);
    }
    send(BUTTON_BLACK, BUTTON_BLACK);
    send(BUTTON_ME2, BUTTON_ME2);
    send(BUTTON_PRGM, BUTTON_PRGM);
    send(BUTTON_ASSIGN, BUTTON_ASSIGN);
    sRGBColor colour{};
    if (pRow->GetShiftLEDColor(&colour) == eERR_OK)
        eRet = SetPanelLEDColor(AUX_IN_SHIFT_BTN, BUTTON_BLACK, colour);
    // The result is that of the last send that ran.
    return eRet;
}

tag_eSysErrors AuxPanel::RefreshOutputBus()
{
    StateLock state(m_StateMutex);
    BusStateBase* pRow = ShownOutputRow();
    const bool bShifted = OutputShiftButtonIsOn();
    // The shifted page covers logical keys kOutputShiftOffset..2*kOutputShiftOffset-1, each sent
    // to the key the filter gives; logical keys the filter rejects are skipped. The function
    // always reports success.
    const int iFirst = bShifted ? kOutputShiftOffset : 0;
    for (int b = iFirst; b < iFirst + kOutputShiftOffset; ++b)
    {
        eButtonNumIdxType eKey = static_cast<eButtonNumIdxType>(b);
        if (bShifted && pRow->FilterLogicalToHwBtn(static_cast<eButtonNumIdxType>(b), &eKey) != eERR_OK)
            continue;
        sRGBColor colour{};
        if (pRow->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(b), &colour) == eERR_OK)
            SetPanelLEDColor(AUX_OUT_BTN, eKey, colour);
    }
    sRGBColor colour{};
    if (pRow->GetShiftLEDColor(&colour) == eERR_OK)
        SetPanelLEDColor(AUX_OUT_SHIFT_BTN, BUTTON_BLACK, colour);
    return eERR_OK;
}

// Only sets the key's scheme and logic value; the panel sees the change after RefreshOutputBus,
// which every caller here runs next.
tag_eSysErrors AuxPanel::SetupSingleOutputState(UINT8 uiOutput)
{
    StateLock state(m_StateMutex);
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    if (uiOutput >= kOutputKeys || !pTranslator || !pSettings)
        return eERR_OUT_OF_RANGE;
    CtrlAuxOutElement element;
    const int iRet = pTranslator->GetAuxOutInfo(uiOutput, &element);
    if (iRet != eERR_OK)
        return static_cast<tag_eSysErrors>(iRet);
    const eButtonNumIdxType eOutput = static_cast<eButtonNumIdxType>(uiOutput);
    // An invalid output's key is just off, and its scheme is left unchanged.
    if (!OutputValid(uiOutput))
    {
        m_OutBus->SetBtnLogicValue(eOutput, BUTTON_OFF);
        return eERR_OK;
    }
    eButtonColorScheme eScheme = BUTTON_ALL_AMBER_COLOR;
    if (AuxMixerSettings* pMixer = pTranslator->GetAuxMixerSettingPointer(uiOutput, pSettings))
    {
        eAuxMixerType eType = eAuxMixer_Standard;
        {
            FrameModelLock model; // the links write the mirror under it
            eType = pMixer->GetMixerType();
        }
        // The three mixer types light a preview-side key green and the program side of Pgm_Prw
        // purple; every other case stays amber.
        if (eType == eAuxMixer_Mixer || eType == eAuxMixer_Mixer_Pgm || eType == eAuxMixer_Pgm_Prw)
        {
            if (element.IsPVW())
                eScheme = BUTTON_ALL_GREEN_COLOR;
            else if (eType == eAuxMixer_Pgm_Prw)
                eScheme = BUTTON_ALL_PURPLE_COLOR;
        }
    }
    m_OutBus->SetBtnColorScheme(eOutput, eScheme);
    m_OutBus->SetBtnLogicValue(eOutput,
                               m_OutputSelected[uiOutput] ? BUTTON_ON : GetOutputButtonOffState(uiOutput));
    return eERR_OK;
}

tag_eSysErrors AuxPanel::SetupAllOutputState()
{
    tag_eSysErrors eRet = eERR_OK;
    // Every output key is rebuilt; only the last key's result is returned.
    for (int n = 0; n < kOutputKeys; ++n)
        eRet = SetupSingleOutputState(static_cast<UINT8>(n));
    return eRet;
}

tag_eSysErrors AuxPanel::SetOutputButtonToOffState(eButtonNumIdxType eOutput, bool bUpdatePanel)
{
    StateLock state(m_StateMutex);
    if (InRangeAuxOutputButtonIdx(eOutput) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    const eLEDValue eValue = GetOutputButtonOffState(eOutput);
    const tag_eSysErrors eRet = m_OutBus->SetBtnLogicValue(eOutput, eValue);
    // The panel is updated only in aux-bus mode and when the key is on the shown page.
    if (eRet >= 0 && bUpdatePanel && m_eCurrentAuxInputBusMode == SHOW_AUX_BUS_MODE &&
        m_OutBus->BusButtonIsCurrentlyVisible(eOutput) == eERR_OK)
        UpdatePanelWithLogicBtn(AUX_OUT_BTN, m_OutBus.get(), eOutput, eValue, false);
    return eRet;
}

tag_eSysErrors AuxPanel::ClearOUTPUTButtonState()
{
    tag_eSysErrors eRet = eERR_OK;
    for (int n = 0; n < kOutputKeys; ++n)
        eRet = SetOutputButtonToOffState(static_cast<eButtonNumIdxType>(n), true);
    return eRet;
}

void AuxPanel::UpdateGUI_OutSelected()
{
    StateLock state(m_StateMutex);
    if (!GetGUIControl())
        return;
    QStringList numbers;
    // The GUI gets 1-based numbers joined by commas, e.g. outputs 0 and 2 selected in multi-select
    // send "1,3". Single-select sends only the first selected output.
    for (int n = 0; n < kOutputs; ++n)
        if (m_OutputSelected[static_cast<size_t>(n)])
        {
            numbers << QString::number(n + 1);
            if (!MultiSelect())
                break;
        }
    SendGUI(numbers.join(QLatin1Char(',')), "AUX_OutSel");
}

tag_eSysErrors AuxPanel::SendInitData(eHWUpdateType eType)
{
    StateLock state(m_StateMutex);
    // A big controller only logs a warning.
    if (IsThisABigController())
    {
        LogLargePanelWarning("SendInitData");
        return eERR_OK;
    }
    // An LCD-only update changes no lamps; any other update type resends both rows, and their
    // results are not returned.
    if (eType == HW_UPDATE_BUS_LCD)
        return eERR_OK;
    RefreshInputBus(true);
    RefreshOutputBus();
    return eERR_OK;
}
