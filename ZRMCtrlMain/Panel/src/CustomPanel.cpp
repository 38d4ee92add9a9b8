/*
 * Drives one row of custom buttons and its label screens. The row is either the standalone custom
 * panel, which owns its LCD label screens, or the key bus row of a mixer panel instance. A
 * BusStateBase holds each button's logic value, push state and the shift value. Hardware events
 * enter through ButtonEvent, are checked and mapped, and go to the CustomTranslator under the
 * row's bus type, after which lamp colours are repainted from the bus state. SendInitData and
 * ObserverUpdate rebuild lamps and labels from translator state. CustomPanelMgr owns the single
 * standalone row, instance 0.
 */
#include "ctrlpanel/CustomPanel.h"

#include <cstdio>
#include <string>

#include "Interface/CtrlMainOps.h"
#include "Interface/IPanelMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/ButtonLamps.h"
#include "frameobj/Frame.h"
#include "memories/CustomMap.h"
#include "memories/CustomTranslator.h"
#include "platform/Log.h"
#include "platform/TimeDelay.h"

namespace
{
constexpr int kSmallCustomButtons = 8;
constexpr int kLargeCustomButtons = 12;
constexpr int kSmallScreens = 2;
constexpr int kLargeScreens = 3;
constexpr int kCellsPerScreen = 4;
// Upper bound of the same page, inclusive, so the shifted page covers logical buttons 11 through
// 20.
constexpr int kShiftPageFirst = 11; // the shift page of a bank's row on the small panel
constexpr int kShiftPageLast = 20;
// Five spaces, one blank label cell.
const char kBlankCell[] = "     ";

// Picks the translator bus for a row: mixer instance 0 gives beME1Key, any other mixer instance
// gives beME2Key, and every non-mixer panel gives beCustom.
CustomBusEnum::Values BusOf(ePanelType eType, int iInstance)
{
    if (eType == MIXER_PANEL)
        return iInstance == 0 ? CustomBusEnum::beME1Key : CustomBusEnum::beME2Key;
    return CustomBusEnum::beCustom;
}
} // namespace

// The bus type is fixed here from panel type and instance and is used as the translator key by
// every later query.
CustomPanel::CustomPanel(ePanelType eCallingPanelType, int iCallingPanelInstance, unsigned char uiNumberOfButtons,
                         unsigned short uiShiftOffset, eButtonNumIdxType eBtnStart, eButtonNumIdxType eBtnShiftStart,
                         eButtonColorScheme eColor)
    : m_eCallingPanelType(eCallingPanelType), m_iCallingPanelInstance(iCallingPanelInstance),
      m_eCustomBusType(BusOf(eCallingPanelType, iCallingPanelInstance)), m_uiNumberOfButtons(uiNumberOfButtons),
      m_uiNumShiftedButtons(uiShiftOffset), m_eBtnStart(eBtnStart), m_eBtnShiftStart(eBtnShiftStart)
{
    m_pCustomBtnBus = std::make_unique<BusStateBase>(uiNumberOfButtons, uiShiftOffset, eBtnStart, eBtnShiftStart,
                                                     eCallingPanelType, static_cast<UINT8>(iCallingPanelInstance),
                                                     eColor, false);
    // Only the standalone panel gets label screens: three on a big controller and two otherwise,
    // each with two rows of four cells blanked in memory but not yet sent to hardware.
    if (eCallingPanelType == CUSTOM_PANEL)
    {
        const int iScreens = IsThisABigController() ? kLargeScreens : kSmallScreens;
        for (int i = 0; i < iScreens; ++i)
        {
            tag_eSysErrors eResult = eERR_OK;
            auto& pScreen = m_pLCDScreen[static_cast<size_t>(i)];
            pScreen = std::make_unique<LCDScreen>(iCallingPanelInstance, CUSTOM_PANEL, static_cast<unsigned char>(i),
                                                  &eResult);
            for (eLabelLCDRow eRow : {labelRowOne, labelRowTwo})
                for (int c = 0; c < kCellsPerScreen; ++c)
                    pScreen->SetText(eRow, static_cast<eLCDColumn>(c), kBlankCell, false);
            // The creation result is checked only after blanking, so a failed screen is still
            // written to and only logged.
            if (eResult < 0)
                ErrorPrintf("CustomPanel Constructor error creating LCD Panels");
        }
    }
    // Every bus button from the start index up starts unlit, and shift starts DIM, meaning the
    // unshifted page.
    for (int b = eBtnStart; b < m_pCustomBtnBus->GetMaxBusButtons(); ++b)
        m_pCustomBtnBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(b), BUTTON_OFF);
    m_pCustomBtnBus->SetShiftBtnValue(BUTTON_DIM);
}

CustomPanel::~CustomPanel()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
}

// --- questions ---------------------------------------------------------------------------------------

tag_eSysErrors CustomPanel::InRangeCustomButtonInstanceIdx(int iInstance) const
{
    // Valid instances are 0 to m_uiNumberOfButtons-1; with 8 buttons, 8 is out of range.
    return iInstance >= 0 && iInstance < m_uiNumberOfButtons ? eERR_OK : eERR_OUT_OF_RANGE;
}

// False when no translator exists or the index is out of range, so callers can treat unassigned
// and invalid buttons the same way.
bool CustomPanel::isPanelBtnAssigned(unsigned char uiBtn)
{
    CustomTranslator* pTranslator = GetCustomTranslator();
    return pTranslator && InRangeCustomButtonInstanceIdx(uiBtn) == eERR_OK &&
           pTranslator->isAssigned(static_cast<unsigned char>(m_eCustomBusType), MapButton(uiBtn));
}

bool CustomPanel::isPanelBtnME2Ctrl(unsigned char uiBtn)
{
    CustomTranslator* pTranslator = GetCustomTranslator();
    return pTranslator && InRangeCustomButtonInstanceIdx(uiBtn) == eERR_OK &&
           pTranslator->isBtnME2Control(static_cast<unsigned char>(m_eCustomBusType), MapButton(uiBtn));
}

bool CustomPanel::isPanelBtnDSKFxTrigger(unsigned char uiBtn)
{
    CustomTranslator* pTranslator = GetCustomTranslator();
    return pTranslator && InRangeCustomButtonInstanceIdx(uiBtn) == eERR_OK &&
           pTranslator->isBtnDSKFxTrigger(static_cast<unsigned char>(m_eCustomBusType), MapButton(uiBtn));
}

// Reads the state of DSK FX button 0 from the core; a missing core counts as off.
bool CustomPanel::isDSKFxTriggerOn()
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pCore)
        return false;
    const eLEDValue eValue = pCore->GetDSKFXButtonState(0);
    DebugPrintf("isDSKFxTriggerOn eLEDValue = %d ", static_cast<int>(eValue));
    return eValue == BUTTON_ON;
}

// --- button events ---------------------------------------------------------------------------------

sRGBColor CustomPanel::ButtonColour(int iButton, eLEDValue eValue)
{
    // The colour the bus state assigns to the button for the given lamp value.
    sRGBColor colour;
    m_pCustomBtnBus->GetBtnColorForValue(static_cast<eButtonNumIdxType>(iButton), eValue, &colour);
    return colour;
}

// The order matters. A press lights the button ON before the translator acts. After the translator
// handles the event, ME2 control or DSK FX trigger lamps are refreshed. A release then paints the
// logic value as it stands after that refresh. Unassigned buttons return OK without any effect.
tag_eSysErrors CustomPanel::HandleButtonEvent(int iLogicalInstance, eButtonState eState)
{
    if (InRangeCustomButtonInstanceIdx(iLogicalInstance) != eERR_OK ||
        m_pCustomBtnBus->InRangeBusButtonNumberIdx(static_cast<eButtonNumIdxType>(iLogicalInstance)) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    const auto uiBtn = static_cast<unsigned char>(iLogicalInstance);
    if (!isPanelBtnAssigned(uiBtn))
        return eERR_OK;
    const auto eButton = static_cast<eButtonNumIdxType>(iLogicalInstance);
    tag_eSysErrors eResult = eERR_OK;
    if (eState == BUTTON_PRESSED)
    {
        SetPnlBtnColors(ButtonColour(iLogicalInstance, BUTTON_ON), iLogicalInstance);
        eResult = m_pCustomBtnBus->SetBusBtnPushState(eButton, BUTTON_PRESSED);
    }
    if (CustomTranslator* pTranslator = GetCustomTranslator())
        pTranslator->HandleButtonPress(static_cast<unsigned char>(m_eCustomBusType), MapButton(uiBtn), eState);
    // A button is treated as an ME2 control first; only if it is not is it checked as a DSK FX
    // trigger.
    if (isPanelBtnME2Ctrl(uiBtn))
        RefreshME2CtrlButton(uiBtn);
    else if (isPanelBtnDSKFxTrigger(uiBtn))
        RefreshDSKFxTriggerButton(uiBtn);
    if (eState == BUTTON_RELEASED)
    {
        eLEDValue eValue = BUTTON_OFF;
        m_pCustomBtnBus->GetBtnLogicValue(eButton, &eValue);
        SetPnlBtnColors(ButtonColour(iLogicalInstance, eValue), iLogicalInstance);
        // The result returned is that of the last push-state update, or OK if the event was
        // neither a press nor a release.
        eResult = m_pCustomBtnBus->SetBusBtnPushState(eButton, BUTTON_RELEASED);
    }
    return eResult;
}

tag_eSysErrors CustomPanel::ButtonEvent(eCustomObj eObj, int iInstance, eButtonState eState)
{
    if (eObj != CUSTOM_IN_BTN)
        return eERR_OUT_OF_RANGE;
    const tag_eSysErrors eResult = HandleButtonEvent(iInstance, eState);
    // Each handled press or release is followed by a fixed pause, even when it failed.
    TimeDelay_ms(kButtonPauseMS);
    return eResult;
}

tag_eSysErrors CustomPanel::ButtonEvent(eMixerObj eObj, int iInstance, eButtonState eState)
{
    switch (eObj)
    {
    case ME_BUS_KEY_IN_BTN:
    {
        DebugPrintf("CustomPanel::ButtonEvent: MIXER inst %d, state %d", iInstance, static_cast<int>(eState));
        // Mixer hardware numbers differ from logical ones, so the instance is translated before
        // any checks; an unmapped button returns the filter's error.
        eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
        const tag_eSysErrors eFilter =
            m_pCustomBtnBus->FilterHwtoLogicalBtn(static_cast<eButtonNumIdxType>(iInstance), &eLogical);
        if (eFilter != eERR_OK)
            return eFilter;
        const tag_eSysErrors eResult = HandleButtonEvent(eLogical, eState);
        TimeDelay_ms(kButtonPauseMS);
        return eResult;
    }
    case ME_BUS_KEY_SHIFT_BTN:
        return ToggleShiftButton(ME_BUS_KEY_SHIFT_BTN);
    default:
        return eERR_OUT_OF_RANGE;
    }
}

// --- shift -------------------------------------------------------------------------------------------

tag_eSysErrors CustomPanel::ToggleShiftButton(eMixerObj eObj)
{
    if (eObj != ME_BUS_KEY_SHIFT_BTN)
    {
        ErrorPrintf("CustomPanel::ToggleShiftButton()");
        return eERR_OUT_OF_RANGE;
    }
    eButtonNumIdxType eHeld = BUTTON_UNKNOWN;
    if (m_pCustomBtnBus->GetFirstButtonPushState(BUTTON_PRESSED, &eHeld) == eERR_OK)
        return eERR_MULTIPLE_BUTTONS_USED;
    eLEDValue eShift = BUTTON_DIM;
    m_pCustomBtnBus->GetShiftBtnValue(&eShift);
    return SetShiftBtnValue(eObj, eShift == BUTTON_DIM ? BUTTON_ON : BUTTON_DIM);
}

// Clears all push states, sets the shift value, and repaints the shift lamp only if setting
// succeeded. Every button and label is repainted in either case, so the lamps show the new page.
tag_eSysErrors CustomPanel::SetShiftBtnValue(eMixerObj eObj, eLEDValue eValue)
{
    if (eObj != ME_BUS_KEY_IN_BTN && eObj != ME_BUS_KEY_SHIFT_BTN)
    {
        ErrorPrintf("CustomPanel::SetShiftBtnValue()");
        return eERR_OUT_OF_RANGE;
    }
    eButtonNumIdxType eHeld = BUTTON_UNKNOWN;
    if (m_pCustomBtnBus->GetFirstButtonPushState(BUTTON_PRESSED, &eHeld) == eERR_OK)
        return eERR_MULTIPLE_BUTTONS_USED;
    m_pCustomBtnBus->ClearAllButtonPushStates();
    const tag_eSysErrors eResult = m_pCustomBtnBus->SetShiftBtnValue(eValue);
    if (eResult == eERR_OK)
    {
        sRGBColor colour;
        m_pCustomBtnBus->GetShiftLEDColor(&colour);
        SetPanelShiftButtonColor(eObj, BUTTON_BLACK, colour);
    }
    RefreshPanelButtonColors(false);
    RefreshPanelLabelTextAndColor();
    return eResult;
}

// Hands the shift value over from another panel and leaves that panel DIM; a null or same panel is
// ignored.
void CustomPanel::switchShiftState(CustomPanel* pOther)
{
    if (!pOther || pOther == this)
        return;
    eLEDValue eShift = BUTTON_DIM;
    pOther->m_pCustomBtnBus->GetShiftBtnValue(&eShift);
    m_pCustomBtnBus->SetShiftBtnValue(eShift);
    pOther->m_pCustomBtnBus->SetShiftBtnValue(BUTTON_DIM);
}

// --- lamps -------------------------------------------------------------------------------------------

tag_eSysErrors CustomPanel::SetPanelShiftButtonColor(eMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour)
{
    if (eObj != ME_BUS_KEY_IN_BTN && eObj != ME_BUS_KEY_SHIFT_BTN)
        return eERR_OUT_OF_RANGE;
    if (!IsBankRow())
        return eERR_NOT_SUPPORTED;
    return SetPanelButtonColorsRGB(m_iCallingPanelInstance, eObj, colour, eButton);
}

// An index outside the bus is quietly accepted. A non-bank row is painted by logical index. A bank
// row is painted only once its select key is set, and then by the hardware number the logical
// button maps to.
tag_eSysErrors CustomPanel::SetPnlBtnColors(sRGBColor colour, int iLogicalInstanceIdx)
{
    if (m_pCustomBtnBus->InRangeBusButtonNumberIdx(static_cast<eButtonNumIdxType>(iLogicalInstanceIdx)) != eERR_OK)
        return eERR_OK;
    if (!IsBankRow())
        return SetPanelButtonColorsSingle(m_iCallingPanelInstance, CUSTOM_IN_BTN, colour, iLogicalInstanceIdx);
    if (!m_bCustomSelectKeySet)
        return eERR_OK;
    eButtonNumIdxType eHardware = BUTTON_BLACK;
    const tag_eSysErrors eFilter =
        m_pCustomBtnBus->FilterLogicalToHwBtn(static_cast<eButtonNumIdxType>(iLogicalInstanceIdx), &eHardware);
    if (eFilter != eERR_OK)
    {
        DebugPrintf("SetPnlBtnColors  FilterLogicalToHwBtn failed %d", static_cast<int>(eFilter));
        return eFilter;
    }
    return SetPanelButtonColorsRGB(m_iCallingPanelInstance, ME_BUS_KEY_IN_BTN, colour, eHardware);
}

// Assigned function buttons are never OFF: on shows ON, off shows DIM.
void CustomPanel::SetFunctionLamp(unsigned char uiBtn, bool bOn)
{
    m_pCustomBtnBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(uiBtn), bOn ? BUTTON_ON : BUTTON_DIM);
}

void CustomPanel::RefreshME2CtrlButton(unsigned char uiBtn)
{
    if (isPanelBtnAssigned(uiBtn) && isPanelBtnME2Ctrl(uiBtn))
        SetFunctionLamp(uiBtn, isME2CtrlOn());
}

void CustomPanel::RefreshME2CtrlButton()
{
    // The loop starts at FirstRefreshedButton rather than 0.
    for (int b = FirstRefreshedButton(); b < m_uiNumberOfButtons; ++b)
        RefreshME2CtrlButton(static_cast<unsigned char>(b));
}

void CustomPanel::RefreshDSKFxTriggerButton(unsigned char uiBtn)
{
    if (GetCtrlMainOps() && isPanelBtnAssigned(uiBtn) && isPanelBtnDSKFxTrigger(uiBtn))
        SetFunctionLamp(uiBtn, isDSKFxTriggerOn());
}

void CustomPanel::RefreshDSKFxTriggerButton()
{
    for (int b = FirstRefreshedButton(); b < m_uiNumberOfButtons; ++b)
        RefreshDSKFxTriggerButton(static_cast<unsigned char>(b));
}

// Rebuilds logic values from the translator. Unassigned buttons go OFF, assigned ones go DIM, and
// ME2 or DSK FX buttons are then raised to ON if their function is active. Without a translator
// nothing changes.
tag_eSysErrors CustomPanel::RefreshCustomPanelButtonState()
{
    if (!GetCustomTranslator())
        return eERR_POINTER_INVALID;
    for (int b = FirstRefreshedButton(); b < m_uiNumberOfButtons; ++b)
    {
        const auto uiBtn = static_cast<unsigned char>(b);
        if (!isPanelBtnAssigned(uiBtn))
        {
            m_pCustomBtnBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(b), BUTTON_OFF);
            continue;
        }
        m_pCustomBtnBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(b), BUTTON_DIM);
        if (isPanelBtnME2Ctrl(uiBtn))
            RefreshME2CtrlButton(uiBtn);
        else if (isPanelBtnDSKFxTrigger(uiBtn))
            RefreshDSKFxTriggerButton(uiBtn);
    }
    return eERR_OK;
}

// The argument is unused. A small controller repaints only the page the shift value selects, then
// the shift lamp.
tag_eSysErrors CustomPanel::RefreshPanelButtonColors(bool)
{
    const auto sendCurrent = [this](int b)
    {
        sRGBColor colour;
        m_pCustomBtnBus->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(b), &colour);
        SetPnlBtnColors(colour, b);
    };
    tag_eSysErrors eResult = eERR_OK;
    if (!IsThisABigController())
    {
        eLEDValue eShift = BUTTON_DIM;
        m_pCustomBtnBus->GetShiftBtnValue(&eShift);
        if (eShift == BUTTON_DIM)
        {
            // On a bank row the shifted buttons are left out; with 20 buttons and 10 shifted, the
            // loop stops before button 10.
            const int iEnd = IsBankRow() ? m_uiNumberOfButtons - m_uiNumShiftedButtons : m_uiNumberOfButtons;
            for (int b = m_eBtnShiftStart; b < iEnd; ++b)
            {
                if (isPanelBtnME2Ctrl(static_cast<unsigned char>(b)))
                    RefreshME2CtrlButton(static_cast<unsigned char>(b));
                sendCurrent(b);
            }
        }
        else
        {
            // The shifted page sends only buttons that map to hardware.
            for (int b = kShiftPageFirst; b <= kShiftPageLast; ++b)
            {
                if (isPanelBtnME2Ctrl(static_cast<unsigned char>(b)))
                    RefreshME2CtrlButton(static_cast<unsigned char>(b));
                eButtonNumIdxType eHardware = BUTTON_BLACK;
                if (m_pCustomBtnBus->FilterLogicalToHwBtn(static_cast<eButtonNumIdxType>(b), &eHardware) == eERR_OK)
                    sendCurrent(b);
            }
        }
        sRGBColor shift;
        m_pCustomBtnBus->GetShiftLEDColor(&shift);
        eResult = SetPanelShiftButtonColor(ME_BUS_KEY_SHIFT_BTN, BUTTON_BLACK, shift);
    }
    else
    {
        // A big controller repaints every button regardless of shift.
        LogLargePanelWarning("RefreshPanelButtonColors");
        for (int b = 0; b < m_uiNumberOfButtons; ++b)
            sendCurrent(b);
        if (IsBankRow() && m_bCustomSelectKeySet)
            SetPanelButtonColorsRGB(m_iCallingPanelInstance, ME_BUS_KEY_IN_BTN, ButtonColour(BUTTON_BLACK, BUTTON_OFF),
                                    BUTTON_ME1);
    }
    // A bank row with its select key set also repaints the select key at BUTTON_BLACK, and that
    // result replaces the shift lamp's result.
    if (IsBankRow() && m_bCustomSelectKeySet)
        eResult = SetPanelButtonColorsRGB(m_iCallingPanelInstance, ME_BUS_KEY_IN_BTN,
                                          ButtonColour(BUTTON_BLACK, BUTTON_OFF), BUTTON_BLACK);
    return eResult;
}

// --- labels ------------------------------------------------------------------------------------------

tag_eSysErrors CustomPanel::RefreshPanelLabelTextAndColor()
{
    // Big controllers get no label refresh.
    if (IsThisABigController())
        return eERR_OK;
    // A bank row shows its labels on the mixer LCDs, in one colour for the ME1 key bus and another
    // otherwise, and for the current shift page; if the shift value cannot be read, nothing is
    // refreshed.
    if (IsBankRow() && m_bCustomSelectKeySet)
    {
        eLEDValue eShift = BUTTON_DIM;
        const tag_eSysErrors eRead = m_pCustomBtnBus->GetShiftBtnValue(&eShift);
        const tagRGBA colour = m_eCustomBusType == CustomBusEnum::beME1Key ? tagRGBA{255, 0, 255, 0}
                                                                           : tagRGBA{255, 255, 255, 0};
        if (eRead != eERR_OK)
        {
            DebugPrintf("RefreshAllMixerLCDWithCustomBusInfo getShiftBtnValue failed");
            return eRead;
        }
        return RefreshAllMixerLCDWithCustomBusInfo(MIXER_PANEL, m_iCallingPanelInstance, colour, eShift);
    }
    RefreshCustomPanelLabelText();
    return eERR_OK;
}

// Only beCustom rows have their own label screens. An unassigned button gets an empty label, which
// pads to a blank cell.
tag_eSysErrors CustomPanel::RefreshCustomPanelLabelText()
{
    if (m_eCustomBusType != CustomBusEnum::beCustom)
        return eERR_OK;
    CustomTranslator* pTranslator = GetCustomTranslator();
    for (int b = m_eBtnStart; b < m_uiNumberOfButtons; ++b)
    {
        std::string label;
        if (isPanelBtnAssigned(static_cast<unsigned char>(b)))
        {
            if (pTranslator)
                pTranslator->GetLogicalButtonLabel(CustomBusEnum::beCustom, static_cast<unsigned char>(b), label);
            else
                ErrorPrintf("error Translator is null");
        }
        std::string top;
        std::string bottom;
        GetPaddedTopAndBottomLCDStrings(label, top, bottom);
        // Buttons 0 to 3 fill screen 0, and later buttons go to screen 1 at column b-4; button 6
        // lands on screen 1, column 2. Text is only staged here.
        const int iScreen = b < kCellsPerScreen ? 0 : 1;
        const auto eColumn = static_cast<eLCDColumn>(b < kCellsPerScreen ? b : b - kCellsPerScreen);
        LCD_SetText(iScreen, labelRowOne, eColumn, top.c_str(), false);
        LCD_SetText(iScreen, labelRowTwo, eColumn, bottom.c_str(), false);
    }
    return eERR_OK;
}

// Checks the index against kMaxLabelScreens and that the screen exists before staging or sending
// the text.
tag_eSysErrors CustomPanel::LCD_SetText(int iLCDIndex, eLabelLCDRow eRow, eLCDColumn eColumn, const char* szText,
                                        bool bUpdateHardware)
{
    if (iLCDIndex < 0 || iLCDIndex >= kMaxLabelScreens)
        return eERR_OUT_OF_RANGE;
    LCDScreen* pScreen = m_pLCDScreen[static_cast<size_t>(iLCDIndex)].get();
    if (!pScreen)
    {
        ErrorPrintf("LCD Pointer is NULL");
        return eERR_POINTER_INVALID;
    }
    return pScreen->SetText(eRow, eColumn, szText, bUpdateHardware);
}

// --- the whole row -------------------------------------------------------------------------------

tag_eSysErrors CustomPanel::SendInitData(eHWUpdateType eType)
{
    // Nothing is sent without a panel manager, or on a bank row before its select key is set.
    if (!GetPanelMgrInterface() || (IsBankRow() && !m_bCustomSelectKeySet))
        return eERR_OK;
    const bool bAll = eType == HW_UPDATE_ALL;
    // Logic values are rebuilt before labels and colours, so the colours sent reflect the
    // refreshed state.
    if (bAll || eType == HW_UPDATE_BUTTON_BACKLIGHT)
        RefreshCustomPanelButtonState();
    if (bAll || eType == HW_UPDATE_BUS_LCD || eType == HW_UPDATE_BUS_LCD_TEXT)
        RefreshPanelLabelTextAndColor();
    if (bAll || eType == HW_UPDATE_BUTTON_BACKLIGHT)
        RefreshPanelButtonColors(true);
    // Only the first two label screens are pushed to hardware, and only for non-bank rows.
    if (!IsBankRow() && (bAll || eType == HW_UPDATE_TRANS_LCD))
        for (int i = 0; i < kSmallScreens; ++i)
            if (LCDScreen* pScreen = m_pLCDScreen[static_cast<size_t>(i)].get())
            {
                pScreen->UpdateHardware(labelRowOne);
                pScreen->UpdateHardware(labelRowTwo);
            }
    return eERR_OK;
}

// Registers under the frame comm mutex when one exists. Non-bank rows observe the control handler
// and every row observes its custom handler. The IsObserver checks keep repeated calls from
// registering twice.
void CustomPanel::RegisterObservers()
{
    if (!GetFrame())
        return;
    GenericMUTEX* pMutex = GetFrameCommMutex();
    if (pMutex)
        pMutex->getMutex();
    CtrlHandler* pCtrl = GetCtrlHandler();
    if (!IsBankRow() && !pCtrl->IsObserver(this))
        pCtrl->RegisterObserver(this);
    if (!pCtrl->GetCustomHandler()->IsObserver(this))
        pCtrl->GetCustomHandler()->RegisterObserver(this);
    if (pMutex)
        pMutex->releaseMutex();
}

// Messages arrive as space-separated integers. CUSTOM_PANEL_FUNCTION needs at least the first,
// which must match this row's bus type. CUSTOM_BUTTON_UPDATE needs all five: bus type, an unused
// value, source, function and state. Every case returns OK.
tag_eSysErrors CustomPanel::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    int v[5] = {-1, -1, -1, -1, -1};
    switch (eEvent)
    {
    case CUSTOM_PANEL_REFRESH:
        SendInitData(HW_UPDATE_ALL);
        break;
    case CUSTOM_PANEL_FUNCTION:
        if (szValue && std::sscanf(szValue, "%d %d %d", &v[0], &v[1], &v[2]) >= 1 && v[0] == m_eCustomBusType)
            SendInitData(HW_UPDATE_BUTTON_BACKLIGHT);
        break;
    case CUSTOM_BUTTON_UPDATE:
        if (!szValue || std::sscanf(szValue, "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
            break;
        // Only ME1 or ME2 key rows react, and only to a system-sourced press of their own bus; for
        // example "bus x ecmt_System eME2Control BUTTON_PRESSED" refreshes ME2 lamps.
        if (v[0] != m_eCustomBusType ||
            (m_eCustomBusType != CustomBusEnum::beME1Key && m_eCustomBusType != CustomBusEnum::beME2Key) ||
            v[2] != ecmt_System || v[4] != BUTTON_PRESSED)
            break;
        if (v[3] == eME2Control)
            RefreshME2CtrlButton();
        else if (v[3] == eDSKFXTrigger)
            RefreshDSKFxTriggerButton();
        else
            break;
        // Reached only after an ME2 or DSK FX refresh, so the new lamp values are sent.
        RefreshPanelButtonColors(false);
        break;
    default:
        break;
    }
    return eERR_OK;
}

// --- the standalone row's manager --------------------------------------------------------------

CustomPanelMgr::CustomPanelMgr()
    : m_CustomPnl(std::make_unique<CustomPanel>(CUSTOM_PANEL, 0,
                                                IsThisABigController() ? kLargeCustomButtons : kSmallCustomButtons, 0,
                                                BUTTON_BLACK, BUTTON_BLACK, BUTTON_WHITE_COLOR))
{
}

// The bound is the large button count whatever the panel size; the panel then checks against its
// own count.
tag_eSysErrors CustomPanelMgr::ButtonEvent(eCustomObj eObj, eButtonState eState, int iInstance)
{
    if (eObj != CUSTOM_IN_BTN || iInstance < 0 || iInstance >= kLargeCustomButtons)
        return eERR_OUT_OF_RANGE;
    return m_CustomPnl->ButtonEvent(eObj, iInstance, eState);
}

// Only instance 0 exists; the requested update type is ignored and a full update is always sent.
tag_eSysErrors CustomPanelMgr::SendInitData(int iInstance, eHWUpdateType)
{
    if (iInstance != 0)
        return eERR_OK;
    return m_CustomPnl->SendInitData(HW_UPDATE_ALL);
}
