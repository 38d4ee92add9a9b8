// A keyer's bus row (the alpha or the fill row of a key of an M/E bank, or of
// the half mixer's downstream key). It is a plain bus row in every respect
// but one: while the row selects the output of a DVE channel, GetSrcInfo
// reports the source that channel carries (its key frame 0 in the mirror),
// with the row's own label; GetRawSrcInfo reports the selection as stored.
#pragma once

#include "ctrlpanel/BusStateBase.h"
#include "elements/ElementTypes.h"

// Composition rather than inheritance: every override except GetSrcInfo passes straight to m_Bus.
// A change to the row's button, lamp, colour, shift or selection behaviour therefore belongs in
// BusStateBase, and this class only adds the key's identity and the DVE substitution in
// GetSrcInfo.
class KeyBusStateBase : public BusStateBaseVirtual
{
public:
    KeyBusStateBase(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, UINT8 ucNumberOfButtons, UINT16 uiShiftOffset,
                    eButtonNumIdxType eBtnStart, eButtonNumIdxType eBtnShiftStart, ePanelType eType,
                    UINT8 uiPanelIndex, eButtonColorScheme eColor, bool bIgnoreBusTranslator);

    // These report m_eBank, m_iKeyIndex and m_iCutOrFill. No shown member changes those fields
    // after construction, so each row keeps one identity for its whole life.
    BankEnum GetBank() const { return m_eBank; }
    INT8 GetKeyIndex() const { return m_iKeyIndex; }
    INT8 GetCutOrFill() const { return m_iCutOrFill; }

    // This block of forwards returns m_Bus's results unchanged. Error codes, button ranges and
    // push states are exactly those of the wrapped BusStateBase.
    UINT8 GetMaxBusButtons() override { return m_Bus.GetMaxBusButtons(); }
    UINT8 GetStartBusButtons() override { return m_Bus.GetStartBusButtons(); }
    UINT8 GetShiftStartBusButton() override { return m_Bus.GetShiftStartBusButton(); }
    UINT8 GetShiftOffset() override { return m_Bus.GetShiftOffset(); }
    tag_eSysErrors GetFirstButtonPushState(eButtonState eState, eButtonNumIdxType* peButton) override
    {
        return m_Bus.GetFirstButtonPushState(eState, peButton);
    }
    UINT8 GetButtonPushStateCount(eButtonState eState) override { return m_Bus.GetButtonPushStateCount(eState); }
    // A push state is read from m_Bus, so a press recorded through SetBusBtnPushState is seen here
    // and by GetFirstButtonPushState and GetButtonPushStateCount alike.
    tag_eSysErrors GetBusBtnPushState(eButtonNumIdxType eButton, eButtonState* peState) override
    {
        return m_Bus.GetBusBtnPushState(eButton, peState);
    }
    tag_eSysErrors SetBusBtnPushState(eButtonNumIdxType eButton, eButtonState eState) override
    {
        return m_Bus.SetBusBtnPushState(eButton, eState);
    }
    // Logic values and colours are kept apart: SetBtnLogicValue sets the lamp value, while
    // SetBtnColorForValue sets the colour shown for a value. GetBtnCurrentColor reports the colour
    // for the value now set, as m_Bus decides it.
    tag_eSysErrors SetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue eValue) override
    {
        return m_Bus.SetBtnLogicValue(eButton, eValue);
    }
    tag_eSysErrors GetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue* peValue) override
    {
        return m_Bus.GetBtnLogicValue(eButton, peValue);
    }
    tag_eSysErrors GetFirstOnOrRedLogicButton(eButtonNumIdxType* peButton, eLEDValue* peValue) override
    {
        return m_Bus.GetFirstOnOrRedLogicButton(peButton, peValue);
    }
    tag_eSysErrors FindFirstBtnLogicValue(eLEDValue eValue, eButtonNumIdxType* peButton) override
    {
        return m_Bus.FindFirstBtnLogicValue(eValue, peButton);
    }
    tag_eSysErrors SetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor colour) override
    {
        return m_Bus.SetBtnColorForValue(eButton, eValue, colour);
    }
    tag_eSysErrors GetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor* pColour) override
    {
        return m_Bus.GetBtnColorForValue(eButton, eValue, pColour);
    }
    tag_eSysErrors GetBtnCurrentColor(eButtonNumIdxType eButton, sRGBColor* pColour) override
    {
        return m_Bus.GetBtnCurrentColor(eButton, pColour);
    }
    tag_eSysErrors GetShiftBtnValue(eLEDValue* peValue) override { return m_Bus.GetShiftBtnValue(peValue); }
    tag_eSysErrors SetShiftBtnValue(eLEDValue eValue) override { return m_Bus.SetShiftBtnValue(eValue); }
    tag_eSysErrors GetShiftLEDColor(sRGBColor* pColour) override { return m_Bus.GetShiftLEDColor(pColour); }
    tag_eSysErrors SetShiftLEDColor(eLEDValue eValue, sRGBColor colour) override
    {
        return m_Bus.SetShiftLEDColor(eValue, colour);
    }
    tag_eSysErrors InRangeBusButtonNumberIdx(eButtonNumIdxType eButton) override
    {
        return m_Bus.InRangeBusButtonNumberIdx(eButton);
    }
    tag_eSysErrors InRangeBusButtonState(eButtonState eState) override { return m_Bus.InRangeBusButtonState(eState); }
    tag_eSysErrors CheckIfPushIsValid(eButtonNumIdxType eButton) override { return m_Bus.CheckIfPushIsValid(eButton); }
    // The hardware and logical button numbering is m_Bus's; a caller that mixes numbers from both
    // sides must translate through these two.
    tag_eSysErrors FilterHwtoLogicalBtn(eButtonNumIdxType eHardware, eButtonNumIdxType* peLogical) override
    {
        return m_Bus.FilterHwtoLogicalBtn(eHardware, peLogical);
    }
    tag_eSysErrors FilterLogicalToHwBtn(eButtonNumIdxType eLogical, eButtonNumIdxType* peHardware) override
    {
        return m_Bus.FilterLogicalToHwBtn(eLogical, peHardware);
    }
    tag_eSysErrors SetButtonToOffState(eButtonNumIdxType eButton, bool bIsLeft) override
    {
        return m_Bus.SetButtonToOffState(eButton, bIsLeft);
    }
    tag_eSysErrors BusButtonIsCurrentlyVisible(eButtonNumIdxType eLogical) override
    {
        return m_Bus.BusButtonIsCurrentlyVisible(eLogical);
    }
    // This reports whether the stored selection is a DVE channel's output, with its card and
    // channel, straight from m_Bus. It is the stored selection, not the substituted source that
    // GetSrcInfo reports.
    bool GetDVESrcIfAny(UINT8* puiDVECard, UINT8* puiDVEChannel) override
    {
        return m_Bus.GetDVESrcIfAny(puiDVECard, puiDVEChannel);
    }
    // The selection with a DVE channel's output replaced by the channel's
    // key frame 0 source, when the mirror holds one.
    CtrlBusElement GetSrcInfo() override;
    // This is the selection exactly as stored, with no DVE substitution. Use it where the stored
    // value itself matters, such as comparing or saving the row's selection; use GetSrcInfo where
    // the picture source matters.
    CtrlBusElement GetRawSrcInfo() override { return m_Bus.GetRawSrcInfo(); }
    // This stores the element as given. A later GetSrcInfo may still report a different source
    // when the element selects a DVE channel whose key frame 0 the mirror holds, while
    // GetRawSrcInfo returns this element.
    tag_eSysErrors SetSrcInfo(const CtrlBusElement& element) override { return m_Bus.SetSrcInfo(element); }
    tag_eSysErrors SetBusInType(eBusInputSrcType eType) override { return m_Bus.SetBusInType(eType); }
    tag_eSysErrors SetSrcType(SrcType eType) override { return m_Bus.SetSrcType(eType); }
    tag_eSysErrors SetSrcXPTInput(XPTInput eInput) override { return m_Bus.SetSrcXPTInput(eInput); }
    tag_eSysErrors SetMatteSrc(MatteColorSrc eSrc) override { return m_Bus.SetMatteSrc(eSrc); }
    tag_eSysErrors SetSrcMatteY(UINT16 uiY) override { return m_Bus.SetSrcMatteY(uiY); }
    tag_eSysErrors SetSrcMatteCb(UINT16 uiCb) override { return m_Bus.SetSrcMatteCb(uiCb); }
    tag_eSysErrors SetSrcMatteCr(UINT16 uiCr) override { return m_Bus.SetSrcMatteCr(uiCr); }
    tag_eSysErrors SetSrcTestPattern(eTestPattern ePattern) override { return m_Bus.SetSrcTestPattern(ePattern); }
    tag_eSysErrors SetSrcBucket(UINT8 uiBucket) override { return m_Bus.SetSrcBucket(uiBucket); }
    // The last source button is kept by m_Bus alongside the selection; setting one does not set
    // the other.
    eButtonNumIdxType GetLastButtonSrc() override { return m_Bus.GetLastButtonSrc(); }
    void SetLastButtonSrc(eButtonNumIdxType eButton) override { m_Bus.SetLastButtonSrc(eButton); }
    void ClearAllButtonPushStates() override { m_Bus.ClearAllButtonPushStates(); }
    bool CheckME1AndME1Shift() override { return m_Bus.CheckME1AndME1Shift(); }
    void SetMEOrderType(eMEOrderType eOrder) override { m_Bus.SetMEOrderType(eOrder); }
    void Print() override { m_Bus.Print(); }

    // These two are not part of BusStateBaseVirtual, so they are reachable only through a
    // KeyBusStateBase, not through the base interface.
    void ClearAllButtonColor() { m_Bus.ClearAllButtonColor(); }
    void ClearAllButtonValues() { m_Bus.ClearAllButtonValues(); }

private:
    // This holds all of the row's button, lamp, colour and selection state; the fields below only
    // name which key row it is.
    BusStateBase m_Bus;
    BankEnum m_eBank;
    INT8 m_iKeyIndex;
    // This is the row's cut-or-fill value as passed in; it is only stored and reported through
    // GetCutOrFill.
    INT8 m_iCutOrFill;
};
