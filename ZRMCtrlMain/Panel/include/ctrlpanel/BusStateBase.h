// A bus row of a panel section: up to 74 buttons and a shift button. It keeps
// each button's lamp value and pushed state, maps hardware key numbers to
// logical buttons through the shift pages, gives a button its off lamp value
// from the bus map, and holds the row's current selection and the button
// that made it. The sections decide what a press means; a row only keeps
// state and answers questions.
//
// Numbers. A button's logical number is its index in the row and in the bus
// map; its hardware number is its key on the board. On the small panel a row
// shows its logical buttons in two pages of m_uiShiftOffset buttons from
// m_eBtnShiftStart, switched by the shift button (BUTTON_DIM: the first
// page, BUTTON_ON: the second); buttons outside both pages are always shown.
// The large panel ("KDT-330") has a key per logical button and no shift.
//
// Every number from a board, a stored file or the wire is checked against
// the row (InRangeBusButtonNumberIdx) before it indexes it.
//
// Threads: no lock of its own; the owning section serialises its use.
#pragma once

#include <atomic>
#include <array>
#include <memory>
#include <mutex>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "NonVolatileStorage/BusInputInfo.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BasicButton.h"
#include "elements/CtrlElements.h"
#include "platform/Types.h"
#include "root/FrameSettings.h" // eMEOrderType

// The interface of a bus row: the plain row (BusStateBase) and the keyer row
// (KeyBusStateBase) behind one pointer. Slot order as listed.
class BusStateBaseVirtual
{
public:
    virtual ~BusStateBaseVirtual() = default;
    virtual UINT8 GetMaxBusButtons() = 0;
    virtual UINT8 GetStartBusButtons() = 0;
    virtual UINT8 GetShiftStartBusButton() = 0;
    virtual UINT8 GetShiftOffset() = 0;
    virtual tag_eSysErrors GetFirstButtonPushState(eButtonState eState, eButtonNumIdxType* peButton) = 0;
    virtual UINT8 GetButtonPushStateCount(eButtonState eState) = 0;
    virtual tag_eSysErrors GetBusBtnPushState(eButtonNumIdxType eButton, eButtonState* peState) = 0;
    virtual tag_eSysErrors SetBusBtnPushState(eButtonNumIdxType eButton, eButtonState eState) = 0;
    virtual tag_eSysErrors SetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue eValue) = 0;
    virtual tag_eSysErrors GetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue* peValue) = 0;
    virtual tag_eSysErrors GetFirstOnOrRedLogicButton(eButtonNumIdxType* peButton, eLEDValue* peValue) = 0;
    virtual tag_eSysErrors FindFirstBtnLogicValue(eLEDValue eValue, eButtonNumIdxType* peButton) = 0;
    virtual tag_eSysErrors SetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor colour) = 0;
    virtual tag_eSysErrors GetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor* pColour) = 0;
    virtual tag_eSysErrors GetBtnCurrentColor(eButtonNumIdxType eButton, sRGBColor* pColour) = 0;
    virtual tag_eSysErrors GetShiftBtnValue(eLEDValue* peValue) = 0;
    virtual tag_eSysErrors SetShiftBtnValue(eLEDValue eValue) = 0;
    virtual tag_eSysErrors GetShiftLEDColor(sRGBColor* pColour) = 0;
    virtual tag_eSysErrors SetShiftLEDColor(eLEDValue eValue, sRGBColor colour) = 0;
    virtual tag_eSysErrors InRangeBusButtonNumberIdx(eButtonNumIdxType eButton) = 0;
    virtual tag_eSysErrors InRangeBusButtonState(eButtonState eState) = 0;
    virtual tag_eSysErrors CheckIfPushIsValid(eButtonNumIdxType eButton) = 0;
    virtual tag_eSysErrors FilterHwtoLogicalBtn(eButtonNumIdxType eHardware, eButtonNumIdxType* peLogical) = 0;
    virtual tag_eSysErrors FilterLogicalToHwBtn(eButtonNumIdxType eLogical, eButtonNumIdxType* peHardware) = 0;
    virtual tag_eSysErrors SetButtonToOffState(eButtonNumIdxType eButton, bool bIsLeft) = 0;
    virtual tag_eSysErrors BusButtonIsCurrentlyVisible(eButtonNumIdxType eLogical) = 0;
    virtual bool GetDVESrcIfAny(UINT8* puiDVECard, UINT8* puiDVEChannel) = 0;
    virtual CtrlBusElement GetSrcInfo() = 0;
    virtual CtrlBusElement GetRawSrcInfo() = 0;
    virtual tag_eSysErrors SetSrcInfo(const CtrlBusElement& element) = 0;
    virtual tag_eSysErrors SetBusInType(eBusInputSrcType eType) = 0;
    virtual tag_eSysErrors SetSrcType(SrcType eType) = 0;
    virtual tag_eSysErrors SetSrcXPTInput(XPTInput eInput) = 0;
    virtual tag_eSysErrors SetMatteSrc(MatteColorSrc eSrc) = 0;
    virtual tag_eSysErrors SetSrcMatteY(UINT16 uiY) = 0;
    virtual tag_eSysErrors SetSrcMatteCb(UINT16 uiCb) = 0;
    virtual tag_eSysErrors SetSrcMatteCr(UINT16 uiCr) = 0;
    virtual tag_eSysErrors SetSrcTestPattern(eTestPattern ePattern) = 0;
    virtual tag_eSysErrors SetSrcBucket(UINT8 uiBucket) = 0;
    virtual eButtonNumIdxType GetLastButtonSrc() = 0;
    virtual void SetLastButtonSrc(eButtonNumIdxType eButton) = 0;
    virtual void ClearAllButtonPushStates() = 0;
    virtual bool CheckME1AndME1Shift() = 0;
    virtual void SetMEOrderType(eMEOrderType eOrder) = 0;
    virtual void Print() = 0;
};

// What a row selects: one element, stored through the bus map's checked store.
// Written by the section's presses and frame events, read also by other
// threads (the tally's and the menu's queries through the panel router): the
// element is read and written whole under its own lock ("BusElement lock"),
// a leaf of frameobj/LockOrder.h.
class BusElement
{
public:
    BusElement() : m_CurrentInput(0, true) {}
    CtrlBusElement GetSrcInfo() const
    {
        std::lock_guard lock(m_Lock);
        return m_CurrentInput.GetInputInfo();
    }
    tag_eSysErrors SetSrcInfo(const CtrlBusElement& element)
    {
        std::lock_guard lock(m_Lock);
        return m_CurrentInput.SetInputInfo(element);
    }
    tag_eSysErrors SetBusInType(eBusInputSrcType eType) { return Set(&BusInputInfo::SetBusInType, eType); }
    tag_eSysErrors SetSrcType(SrcType eType) { return Set(&BusInputInfo::SetFrameInType, eType); }
    tag_eSysErrors SetSrcXPTInput(XPTInput eInput, ModuleType eModule)
    {
        return Set(&BusInputInfo::SetFrameInNum, eInput, eModule);
    }
    tag_eSysErrors SetMatteSrc(MatteColorSrc eSrc) { return Set(&BusInputInfo::SetMatteSrc, eSrc); }
    tag_eSysErrors SetSrcMatteY(UINT16 uiY) { return Set(&BusInputInfo::SetFrameInY, uiY); }
    tag_eSysErrors SetSrcMatteCb(UINT16 uiCb) { return Set(&BusInputInfo::SetFrameInCb, uiCb); }
    tag_eSysErrors SetSrcMatteCr(UINT16 uiCr) { return Set(&BusInputInfo::SetFrameInCr, uiCr); }
    tag_eSysErrors SetSrcTestPattern(eTestPattern ePattern) { return Set(&BusInputInfo::SetFrameInTP, ePattern); }
    tag_eSysErrors SetSrcBucket(UINT8 uiBucket) { return Set(&BusInputInfo::SetFrameSrcBucket, uiBucket); }

private:
    template <class... Params, class... Args>
    tag_eSysErrors Set(int (BusInputInfo::*pSetter)(Params...), Args... args)
    {
        std::lock_guard lock(m_Lock);
        return static_cast<tag_eSysErrors>((m_CurrentInput.*pSetter)(args...));
    }
    mutable std::mutex m_Lock; // "BusElement lock"
    BusInputInfo m_CurrentInput;
};

class BusStateBase : public BusStateBaseVirtual
{
public:
    static constexpr int kMaxButtons = MAX_BUTTON_NUMBER;

    // ucNumberOfButtons is cut to 74. Every button takes its off value from
    // the bus map (GetBusTranslator), which must be loaded first.
    BusStateBase(UINT8 ucNumberOfButtons, UINT16 uiShiftOffset, eButtonNumIdxType eBtnStart,
                 eButtonNumIdxType eBtnShiftStart, ePanelType eType, UINT8 uiPanelIndex, eButtonColorScheme eColor,
                 bool bIgnoreBusTranslator);
    ~BusStateBase() override;
    BusStateBase(const BusStateBase&) = delete;
    BusStateBase& operator=(const BusStateBase&) = delete;

    UINT8 GetMaxBusButtons() override { return m_ucNumButtons; }
    UINT8 GetStartBusButtons() override { return static_cast<UINT8>(m_eBtnStart); }
    UINT8 GetShiftStartBusButton() override { return static_cast<UINT8>(m_eBtnShiftStart); }
    UINT8 GetShiftOffset() override { return static_cast<UINT8>(m_uiShiftOffset); }
    // The start button, then the lowest button in that state: 0; -9993 when
    // none is or the state is invalid.
    tag_eSysErrors GetFirstButtonPushState(eButtonState eState, eButtonNumIdxType* peButton) override;
    UINT8 GetButtonPushStateCount(eButtonState eState) override;
    tag_eSysErrors GetBusBtnPushState(eButtonNumIdxType eButton, eButtonState* peState) override;
    tag_eSysErrors SetBusBtnPushState(eButtonNumIdxType eButton, eButtonState eState) override;
    // 1, nothing changed, when the button already shows the value.
    tag_eSysErrors SetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue eValue) override;
    tag_eSysErrors GetBtnLogicValue(eButtonNumIdxType eButton, eLEDValue* peValue) override;
    // The button that shows the row's selection: the last button while it is
    // lit, else the first BUTTON_ON, BUTTON_RED, BUTTON_OWN_PGM, BUTTON_DIM_RED
    // button in that order of search; -9993 (the start button and
    // BUTTON_DIM_RED) when none is lit.
    tag_eSysErrors GetFirstOnOrRedLogicButton(eButtonNumIdxType* peButton, eLEDValue* peValue) override;
    tag_eSysErrors FindFirstBtnLogicValue(eLEDValue eValue, eButtonNumIdxType* peButton) override;
    tag_eSysErrors SetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor colour) override;
    tag_eSysErrors GetBtnColorForValue(eButtonNumIdxType eButton, eLEDValue eValue, sRGBColor* pColour) override;
    tag_eSysErrors GetBtnCurrentColor(eButtonNumIdxType eButton, sRGBColor* pColour) override;
    // -6983 on the large panel, which has no shift button.
    tag_eSysErrors GetShiftBtnValue(eLEDValue* peValue) override;
    // The page never changes while a key of the row is held (-5995); the
    // large panel ignores it (0).
    tag_eSysErrors SetShiftBtnValue(eLEDValue eValue) override;
    tag_eSysErrors GetShiftLEDColor(sRGBColor* pColour) override;
    tag_eSysErrors SetShiftLEDColor(eLEDValue eValue, sRGBColor colour) override;
    tag_eSysErrors InRangeBusButtonNumberIdx(eButtonNumIdxType eButton) override;
    tag_eSysErrors InRangeBusButtonState(eButtonState eState) override;
    // 0 when no key of the row is held; -5994 (logged) for a second press of
    // the held key, -5995 while another key is held.
    tag_eSysErrors CheckIfPushIsValid(eButtonNumIdxType eButton) override;
    tag_eSysErrors FilterHwtoLogicalBtn(eButtonNumIdxType eHardware, eButtonNumIdxType* peLogical) override;
    // -5993 (hardware 0) for a button on the page the shift hides.
    tag_eSysErrors FilterLogicalToHwBtn(eButtonNumIdxType eLogical, eButtonNumIdxType* peHardware) override;
    // BUTTON_DIM for a button the bus map assigns, BUTTON_OFF otherwise and
    // for a mix-effect row's key of a bank's own programme return or the
    // return of the bank the order feeds; -9994 without a bus map.
    tag_eSysErrors SetButtonToOffState(eButtonNumIdxType eButton, bool bIsLeft) override;
    tag_eSysErrors BusButtonIsCurrentlyVisible(eButtonNumIdxType eLogical) override;
    bool GetDVESrcIfAny(UINT8* puiDVECard, UINT8* puiDVEChannel) override;
    CtrlBusElement GetSrcInfo() override { return m_BusElement.GetSrcInfo(); }
    CtrlBusElement GetRawSrcInfo() override { return m_BusElement.GetSrcInfo(); }
    tag_eSysErrors SetSrcInfo(const CtrlBusElement& element) override { return m_BusElement.SetSrcInfo(element); }
    tag_eSysErrors SetBusInType(eBusInputSrcType eType) override { return m_BusElement.SetBusInType(eType); }
    tag_eSysErrors SetSrcType(SrcType eType) override { return m_BusElement.SetSrcType(eType); }
    tag_eSysErrors SetSrcXPTInput(XPTInput eInput) override
    {
        return m_BusElement.SetSrcXPTInput(eInput, Unknown_Module);
    }
    tag_eSysErrors SetMatteSrc(MatteColorSrc eSrc) override { return m_BusElement.SetMatteSrc(eSrc); }
    tag_eSysErrors SetSrcMatteY(UINT16 uiY) override { return m_BusElement.SetSrcMatteY(uiY); }
    tag_eSysErrors SetSrcMatteCb(UINT16 uiCb) override { return m_BusElement.SetSrcMatteCb(uiCb); }
    tag_eSysErrors SetSrcMatteCr(UINT16 uiCr) override { return m_BusElement.SetSrcMatteCr(uiCr); }
    tag_eSysErrors SetSrcTestPattern(eTestPattern ePattern) override
    {
        return m_BusElement.SetSrcTestPattern(ePattern);
    }
    tag_eSysErrors SetSrcBucket(UINT8 uiBucket) override { return m_BusElement.SetSrcBucket(uiBucket); }
    eButtonNumIdxType GetLastButtonSrc() override { return m_eLastButtonSrc.load(); }
    void SetLastButtonSrc(eButtonNumIdxType eButton) override { m_eLastButtonSrc.store(eButton); }
    void ClearAllButtonPushStates() override;
    bool CheckME1AndME1Shift() override;
    void SetMEOrderType(eMEOrderType eOrder) override { m_eMEType = eOrder; }
    void Print() override;

    tag_eSysErrors SetBtnColorScheme(eButtonNumIdxType eButton, eButtonColorScheme eColor);
    // Every button refills its colour table from its own scheme.
    void ClearAllButtonColor();
    // Every button to its off value.
    void ClearAllButtonValues();

private:
    // The button, or null for a number outside the row.
    BasicButton* Button(eButtonNumIdxType eButton);
    bool OnFirstPage(int iLogical) const;
    bool OnSecondPage(int iLogical) const;

    eButtonNumIdxType m_eBtnStart;
    eButtonNumIdxType m_eBtnShiftStart;
    UINT8 m_ucNumButtons;
    std::unique_ptr<BasicButton> m_ShiftBtnPtr;
    std::array<std::unique_ptr<BasicButton>, kMaxButtons> m_BtnPtr;
    UINT16 m_uiShiftOffset;
    bool m_bIgnoreBusTranslator;
    BusElement m_BusElement;
    ePanelType m_ePanelType;
    UINT8 m_uiPanelIndex;
    eMEOrderType m_eMEType = eOrderME1ToME2;
    // Set by the thread that applies the frame's documents and by presses,
    // read by the router's queries from the menu's and the tally's threads.
    std::atomic<eButtonNumIdxType> m_eLastButtonSrc{BUTTON_UNKNOWN};
};
