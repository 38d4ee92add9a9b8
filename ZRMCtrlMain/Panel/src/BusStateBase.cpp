/*
 * Holds one bus row: BasicButtons indexed by button number, from m_eBtnStart up to a clamped
 * count, plus a separate shift button and the row's source selection. Small controllers show two
 * pages of m_uiShiftOffset buttons starting at m_eBtnShiftStart. The shift lamp (DIM for the first
 * page, ON for the second) decides visibility and the mapping between hardware and logical button
 * numbers, while big controllers skip paging. Pushes are refused while another row button is held.
 * A button's off lamp depends on the BusTranslator's assignments and the mixer's bank order.
 */
#include "ctrlpanel/BusStateBase.h"

#include <algorithm>

#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlpanel/ButtonLamps.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// The lamp values that show a row's selection, in the order they are searched.
constexpr eLEDValue kSelectionValues[] = {BUTTON_ON, BUTTON_RED, BUTTON_OWN_PGM, BUTTON_DIM_RED};

// This is a membership test against kSelectionValues; the order of that array does not matter
// here.
bool ShowsSelection(eLEDValue eValue)
{
    return std::find(std::begin(kSelectionValues), std::end(kSelectionValues), eValue) != std::end(kSelectionValues);
}

bool IsFrameCrosspoint(const CtrlBusElement& e)
{
    return e.eInputType == BT_FRAME_INPUT && e.sFrameInputInfo.eSrcType == SrcType_XPTInput;
}
} // namespace

// The count is clamped to kMaxButtons. Buttons exist only for indices from max(m_eBtnStart, 0) up
// to the count minus one. Lower slots stay empty, and InRangeBusButtonNumberIdx rejects them.
BusStateBase::BusStateBase(UINT8 ucNumberOfButtons, UINT16 uiShiftOffset, eButtonNumIdxType eBtnStart,
                           eButtonNumIdxType eBtnShiftStart, ePanelType eType, UINT8 uiPanelIndex,
                           eButtonColorScheme eColor, bool bIgnoreBusTranslator)
    : m_eBtnStart(eBtnStart), m_eBtnShiftStart(eBtnShiftStart),
      m_ucNumButtons(std::min<UINT8>(ucNumberOfButtons, kMaxButtons)), m_uiShiftOffset(uiShiftOffset),
      m_bIgnoreBusTranslator(bIgnoreBusTranslator), m_ePanelType(eType), m_uiPanelIndex(uiPanelIndex)
{
    // A shift start below the start is only logged, and construction goes on.
    if (m_eBtnShiftStart < m_eBtnStart)
        ErrorPrintf("StartButton cannot be greater than SHIFTButton!");
    // The shift button starts DIM, which the page logic reads as the first page being shown.
    m_ShiftBtnPtr = std::make_unique<BasicButton>(0, BUTTON_DIM, BUTTON_WHITE_COLOR);
    for (int i = std::max<int>(m_eBtnStart, 0); i < m_ucNumButtons; ++i)
        m_BtnPtr[static_cast<size_t>(i)] = std::make_unique<BasicButton>(i, BUTTON_OFF, eColor);
    // Every built button is set to its off or dim lamp through the translator, using the left
    // side.
    ClearAllButtonValues();
}

BusStateBase::~BusStateBase() = default;

BasicButton* BusStateBase::Button(eButtonNumIdxType eButton)
{
    if (InRangeBusButtonNumberIdx(eButton) != eERR_OK)
        return nullptr;
    return m_BtnPtr[static_cast<size_t>(eButton)].get();
}

bool BusStateBase::OnFirstPage(int iLogical) const
{
    // With shift start 10 and offset 8, the first page is logical 10 to 17 and the second is 18 to
    // 25.
    return iLogical >= m_eBtnShiftStart && iLogical < m_eBtnShiftStart + m_uiShiftOffset;
}

bool BusStateBase::OnSecondPage(int iLogical) const
{
    return iLogical >= m_eBtnShiftStart + m_uiShiftOffset && iLogical < m_eBtnShiftStart + 2 * m_uiShiftOffset;
}

tag_eSysErrors BusStateBase::InRangeBusButtonNumberIdx(eButtonNumIdxType eButton)
{
    const int i = eButton;
    // Empty slots fail too, so every index that passes has a button to dereference.
    if (i < m_eBtnStart || i < 0 || i >= m_ucNumButtons || !m_BtnPtr[static_cast<size_t>(i)])
        return eERR_OUT_OF_RANGE;
    return eERR_OK;
}

tag_eSysErrors BusStateBase::InRangeBusButtonState(eButtonState eState)
{
    return InRange_eButtonState_Enum(eState);
}

tag_eSysErrors BusStateBase::GetFirstButtonPushState(eButtonState eState, eButtonNumIdxType* peButton)
{
    if (!peButton)
        return eERR_POINTER_INVALID;
    *peButton = m_eBtnStart;
    if (InRangeBusButtonState(eState) != eERR_OK)
        return eERR_NOT_FOUND;
    for (int i = std::max<int>(m_eBtnStart, 0); i < m_ucNumButtons; ++i)
        if (m_BtnPtr[static_cast<size_t>(i)]->GetBtnPushedState() == eState)
        {
            *peButton = static_cast<eButtonNumIdxType>(i);
            return eERR_OK;
        }
    return eERR_NOT_FOUND;
}

UINT8 BusStateBase::GetButtonPushStateCount(eButtonState eState)
{
    if (InRangeBusButtonState(eState) != eERR_OK)
        return 0;
    UINT8 uiCount = 0;
    for (int i = std::max<int>(m_eBtnStart, 0); i < m_ucNumButtons; ++i)
        if (m_BtnPtr[static_cast<size_t>(i)]->GetBtnPushedState() == eState)
            ++uiCount;
    return uiCount;
}

tag_eSysErrors BusStateBase::GetBusBtnPushState(eButtonNumIdxType eButton, eButtonState* peState)
{
    BasicButton* pButton = Button(eButton);
    if (!pButton)
        return eERR_OUT_OF_RANGE;
    if (!peState)
        return eERR_POINTER_INVALID;
    *peState = pButton->GetBtnPushedState();
    return eERR_OK;
}

tag_eSysErrors BusStateBase::SetBusBtnPushState(eButtonNumIdxType eButton, eButtonState eState)
{
    BasicButton* pButton = Button(eButton);
    return pButton ? pButton->SetBtnPushedState(eState) : eERR_OUT_OF_RANGE;
}

void BusStateBase::ClearAllButtonPushStates()
{
    for (auto& pButton : m_BtnPtr)
        if (pButton)
            pButton->SetBtnPushedState(BUTTON_RELEASED);
}

tag_eSysErrors BusStateBase::SetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue eValue)
{
    BasicButton* pButton = Button(eButton);
    if (!pButton)
        return eERR_OUT_OF_RANGE;
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    // An unchanged value returns code 1 and leaves the button as it is.
    if (pButton->GetBtnLogicValue() == eValue)
        return static_cast<tag_eSysErrors>(1);
    return pButton->SetBtnLogicValue(eValue);
}

tag_eSysErrors BusStateBase::GetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue* peValue)
{
    BasicButton* pButton = Button(eButton);
    if (!pButton)
        return eERR_OUT_OF_RANGE;
    if (!peValue)
        return eERR_POINTER_INVALID;
    *peValue = pButton->GetBtnLogicValue();
    return eERR_OK;
}

tag_eSysErrors BusStateBase::FindFirstBtnLogicValue(eLEDValue eValue, eButtonNumIdxType* peButton)
{
    if (!peButton)
        return eERR_POINTER_INVALID;
    *peButton = m_eBtnStart;
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_NOT_FOUND;
    for (int i = std::max<int>(m_eBtnStart, 0); i < m_ucNumButtons; ++i)
        if (m_BtnPtr[static_cast<size_t>(i)]->GetBtnLogicValue() == eValue)
        {
            *peButton = static_cast<eButtonNumIdxType>(i);
            return eERR_OK;
        }
    return eERR_NOT_FOUND;
}

tag_eSysErrors BusStateBase::GetFirstOnOrRedLogicButton(eButtonNumIdxType* peButton, eLEDValue* peValue)
{
    if (!peButton || !peValue)
        return eERR_POINTER_INVALID;
    // The last button may hold any number a section stored: checked first.
    const eButtonNumIdxType eLast = m_eLastButtonSrc.load();
    // Button returns null for an out-of-range or unknown last button, so that case falls through
    // to the search.
    if (BasicButton* pLast = Button(eLast); pLast && ShowsSelection(pLast->GetBtnLogicValue()))
    {
        *peButton = eLast;
        *peValue = pLast->GetBtnLogicValue();
        return eERR_OK;
    }
    tag_eSysErrors eResult = eERR_NOT_FOUND;
    // Values are searched in kSelectionValues order, so ON takes priority over RED regardless of
    // button position. With button 3 RED and button 7 ON, button 7 and ON are returned. When
    // nothing matches, *peValue is left at BUTTON_DIM_RED.
    for (eLEDValue eValue : kSelectionValues)
    {
        *peValue = eValue;
        eResult = FindFirstBtnLogicValue(eValue, peButton);
        if (eResult != eERR_NOT_FOUND)
            break;
    }
    return eResult;
}

tag_eSysErrors BusStateBase::SetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor colour)
{
    BasicButton* pButton = Button(eButton);
    return pButton ? pButton->SetBtnColorForValue(eValue, colour) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors BusStateBase::GetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor* pColour)
{
    BasicButton* pButton = Button(eButton);
    return pButton ? pButton->GetBtnColorForValue(eValue, pColour) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors BusStateBase::GetBtnCurrentColor(eButtonNumIdxType eButton, sRGBColor* pColour)
{
    BasicButton* pButton = Button(eButton);
    return pButton ? pButton->GetBtnCurrentColor(pColour) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors BusStateBase::SetBtnColorScheme(eButtonNumIdxType eButton, eButtonColorScheme eColor)
{
    BasicButton* pButton = Button(eButton);
    if (!pButton)
        return eERR_OUT_OF_RANGE;
    pButton->SetButtonColorScheme(eColor);
    return eERR_OK;
}

void BusStateBase::ClearAllButtonColor()
{
    for (auto& pButton : m_BtnPtr)
        if (pButton)
            pButton->SetBtnColorToDefaults();
}

void BusStateBase::ClearAllButtonValues()
{
    for (int i = std::max<int>(m_eBtnStart, 0); i < m_ucNumButtons; ++i)
        SetButtonToOffState(static_cast<eButtonNumIdxType>(i), true);
}

tag_eSysErrors BusStateBase::GetShiftBtnValue(eLEDValue* peValue)
{
    // Big controllers have no shift button, so the call is logged and refused.
    if (IsThisABigController())
    {
        LogLargePanelWarning("GetShiftBtnValue");
        DebugPrintf("ERROR: Large controller does not have a Shift Button.");
        return eERR_HW_MISMATCH;
    }
    if (!peValue)
        return eERR_POINTER_INVALID;
    *peValue = m_ShiftBtnPtr->GetBtnLogicValue();
    return eERR_OK;
}

tag_eSysErrors BusStateBase::SetShiftBtnValue(eLEDValue eValue)
{
    // On big controllers the call is logged and does nothing, returning success.
    if (IsThisABigController())
    {
        LogLargePanelWarning("SetShiftBtnValue");
        return eERR_OK;
    }
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    eButtonNumIdxType eHeld = BUTTON_UNKNOWN;
    // The page cannot change while any row button is held down.
    if (GetFirstButtonPushState(BUTTON_PRESSED, &eHeld) != eERR_NOT_FOUND)
        return eERR_MULTIPLE_BUTTONS_USED;
    return m_ShiftBtnPtr->SetBtnLogicValue(eValue);
}

tag_eSysErrors BusStateBase::GetShiftLEDColor(sRGBColor* pColour)
{
    // The inner result is not passed on, and eERR_OK is always returned.
    m_ShiftBtnPtr->GetBtnCurrentColor(pColour);
    return eERR_OK;
}

tag_eSysErrors BusStateBase::SetShiftLEDColor(eLEDValue eValue, sRGBColor colour)
{
    return m_ShiftBtnPtr->SetBtnColorForValue(eValue, colour);
}

tag_eSysErrors BusStateBase::CheckIfPushIsValid(eButtonNumIdxType eButton)
{
    const tag_eSysErrors eRange = InRangeBusButtonNumberIdx(eButton);
    if (eRange != eERR_OK)
        return eRange;
    eButtonNumIdxType eHeld = BUTTON_UNKNOWN;
    // No held button means the push is valid. The same button again is an invalid repeat, and any
    // other held button is a multiple press.
    if (GetFirstButtonPushState(BUTTON_PRESSED, &eHeld) == eERR_NOT_FOUND)
        return eERR_OK;
    if (eHeld == eButton)
    {
        DebugPrintf("Got two Button Presses for the same button. number %d", static_cast<int>(eButton));
        return eERR_INVALID_BUTTON;
    }
    return eERR_MULTIPLE_BUTTONS_USED;
}

tag_eSysErrors BusStateBase::FilterHwtoLogicalBtn(eButtonNumIdxType eHardware, eButtonNumIdxType* peLogical)
{
    const tag_eSysErrors eRange = InRangeBusButtonNumberIdx(eHardware);
    if (eRange != eERR_OK)
        return eRange;
    if (!peLogical)
        return eERR_POINTER_INVALID;
    if (IsThisABigController())
    {
        LogLargePanelWarning("FilterHwtoLogicalBtn");
        *peLogical = eHardware;
        return eERR_OK;
    }
    // Only first-page hardware buttons move, and only while shift is ON. With shift start 10,
    // offset 8 and shift ON, hardware 12 becomes logical 20.
    const bool bShifted = m_ShiftBtnPtr->GetBtnLogicValue() == BUTTON_ON;
    *peLogical = OnFirstPage(eHardware) && bShifted ? static_cast<eButtonNumIdxType>(eHardware + m_uiShiftOffset)
                                                     : eHardware;
    return eERR_OK;
}

tag_eSysErrors BusStateBase::FilterLogicalToHwBtn(eButtonNumIdxType eLogical, eButtonNumIdxType* peHardware)
{
    if (!peHardware)
        return eERR_POINTER_INVALID;
    const tag_eSysErrors eRange = InRangeBusButtonNumberIdx(eLogical);
    *peHardware = BUTTON_BLACK;
    if (eRange != eERR_OK)
        return eRange;
    if (IsThisABigController())
    {
        LogLargePanelWarning("FilterLogicalToHwBtn");
        *peHardware = eLogical;
        return eERR_OK;
    }
    const eLEDValue eShift = m_ShiftBtnPtr->GetBtnLogicValue();
    // A first-page button is on the hardware only while shift is DIM. A second-page button is on
    // it only while shift is ON, mapped down by the offset, so logical 20 becomes 12 with offset
    // 8. Buttons outside both pages map to themselves.
    if (OnFirstPage(eLogical))
    {
        if (eShift != BUTTON_DIM)
            return eERR_NOT_VISIBLE;
        *peHardware = eLogical;
        return eERR_OK;
    }
    if (OnSecondPage(eLogical))
    {
        if (eShift != BUTTON_ON)
            return eERR_NOT_VISIBLE;
        *peHardware = static_cast<eButtonNumIdxType>(eLogical - m_uiShiftOffset);
        return eERR_OK;
    }
    *peHardware = eLogical;
    return eERR_OK;
}

tag_eSysErrors BusStateBase::BusButtonIsCurrentlyVisible(eButtonNumIdxType eLogical)
{
    // Big controllers report every button as visible.
    if (IsThisABigController())
    {
        LogLargePanelWarning("BusButtonIsCurrentlyVisible");
        DebugPrintf("BusButtonIsCurrentlyVisible: For large Ctrl undefined");
        return eERR_OK;
    }
    eLEDValue eShift = BUTTON_OFF;
    const tag_eSysErrors eResult = GetShiftBtnValue(&eShift);
    if (eResult != eERR_OK)
        return eResult;
    // A shift value other than DIM or ON hides nothing. On half-mixer and aux panels,
    // BUTTON_ME1_SHIFT is hidden with the second page and BUTTON_ME1 with the first.
    if (eShift == BUTTON_DIM &&
        (OnSecondPage(eLogical) || (CheckME1AndME1Shift() && eLogical == BUTTON_ME1_SHIFT)))
        return eERR_NOT_VISIBLE;
    if (eShift == BUTTON_ON && (OnFirstPage(eLogical) || (CheckME1AndME1Shift() && eLogical == BUTTON_ME1)))
        return eERR_NOT_VISIBLE;
    return eERR_OK;
}

tag_eSysErrors BusStateBase::SetButtonToOffState(eButtonNumIdxType eButton, bool bIsLeft)
{
    if (InRangeBusButtonNumberIdx(eButton) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    BusTranslator* pTranslator = GetBusTranslator();
    bool bMustBeOff = false;
    // On mixer panels, the button's element on the given side is checked for a frame crosspoint
    // that must stay dark.
    if (pTranslator && m_ePanelType == MIXER_PANEL)
    {
        CtrlBusElement element;
        if (pTranslator->GetInputInfo(eButton, &element, bIsLeft) == eERR_OK && IsFrameCrosspoint(element))
        {
            const XPTInput eInput = element.sFrameInputInfo.eInputNum;
            // A bank's own programme return would feed the bank itself; the
            // return of the bank the order feeds from would loop.
            if ((eInput == XPTInput_FME1_PGM_RTN && m_uiPanelIndex == 1) ||
                (eInput == XPTInput_FME0_PGM_RTN && m_uiPanelIndex == 0))
                bMustBeOff = true;
            else if ((eInput == XPTInput_FME1_PGM_RTN && m_eMEType == eOrderME1ToME2) ||
                     (eInput == XPTInput_FME0_PGM_RTN && m_eMEType == eOrderME2ToME1))
                bMustBeOff = true;
        }
    }
    // Rows that ignore the translator always go DIM, even with no translator and even for a
    // must-be-off return.
    if (m_bIgnoreBusTranslator)
        return SetBtnLogicValue(eButton, BUTTON_DIM);
    if (!pTranslator)
        return eERR_OUT_OF_RANGE;
    bool bAssigned = false;
    // The call's result is not checked. bAssigned starts false, so the button goes OFF unless the
    // translator reports it assigned.
    pTranslator->IsButtonAssigned(eButton, &bAssigned);
    // Assigned and allowed buttons show DIM, and the rest show OFF. SetBtnLogicValue returns code
    // 1 if the lamp already had that value.
    return SetBtnLogicValue(eButton, bAssigned && !bMustBeOff ? BUTTON_DIM : BUTTON_OFF);
}

bool BusStateBase::GetDVESrcIfAny(UINT8* puiDVECard, UINT8* puiDVEChannel)
{
    const CtrlBusElement element = m_BusElement.GetSrcInfo();
    // Only a frame crosspoint selection is looked up as a DVE return; the card and channel outputs
    // are left to GetDVEChannelOfReturn.
    if (!IsFrameCrosspoint(element))
        return false;
    return GetDVEChannelOfReturn(element.sFrameInputInfo.eInputNum, puiDVECard, puiDVEChannel);
}

bool BusStateBase::CheckME1AndME1Shift()
{
    // This is true only for half-mixer and aux panels, the panels where the ME1 and ME1-shift keys
    // take part in the page visibility checks.
    return m_ePanelType == HALF_MIXER_PANEL || m_ePanelType == AUX_PANEL;
}

void BusStateBase::Print()
{
    m_BusElement.GetSrcInfo().DebugPrint();
}
