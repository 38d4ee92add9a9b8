// A row of user-defined buttons: what a button does comes from the custom
// button map (memories/CustomMap.h) through the custom translator, not from
// the panel. A row keeps its lamp, push and shift state in a bus row, hands
// presses to the translator, lights its buttons by what they are mapped to
// and shows their labels.
//
// Two kinds of row: the standalone custom row (CUSTOM_PANEL; its own board
// of 8 buttons, 12 on the large panel, with label displays above it), owned
// by CustomPanelMgr; and the custom row of each M/E bank (MIXER_PANEL, bank
// 0 or 1), shown on the bank's key row while its key select is in the custom
// position, its labels on the bank's bus button displays. The standalone row
// is bus beCustom of the map, the banks' rows beME1Key and beME2Key; a bank
// row's logical button b is map button b - 1 (its button 0 is black).
//
// Threads: button events come from the panel router under the hardware
// mutex, frame events from the controller-side custom handler; the row takes
// no lock of its own, so whoever drives it must not run the two at once.
// RegisterObservers holds the frame-link mutex.
#pragma once

#include <array>
#include <memory>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BusStateBase.h"
#include "ctrlpanel/LCDScreen.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameSubject.h"
#include "platform/Types.h"

class CustomPanel : public FrameObserverInterface
{
public:
    static constexpr int kMaxLabelScreens = 3;
    static constexpr UINT16 kButtonPauseMS = 25;

    CustomPanel(ePanelType eCallingPanelType, int iCallingPanelInstance, unsigned char uiNumberOfButtons,
                unsigned short uiShiftOffset, eButtonNumIdxType eBtnStart, eButtonNumIdxType eBtnShiftStart,
                eButtonColorScheme eColor);
    ~CustomPanel() override;
    CustomPanel(const CustomPanel&) = delete;
    CustomPanel& operator=(const CustomPanel&) = delete;

    // The standalone row: iInstance is the logical button; CUSTOM_IN_BTN
    // only (-9994 else). Ends with a 25 ms pause.
    tag_eSysErrors ButtonEvent(eCustomObj eObj, int iInstance, eButtonState eState);
    // A bank's row: ME_BUS_KEY_IN_BTN with the hardware button (then a 25 ms
    // pause), ME_BUS_KEY_SHIFT_BTN toggles the page; -9994 else.
    tag_eSysErrors ButtonEvent(eMixerObj eObj, int iInstance, eButtonState eState);
    // A press lights the button in its BUTTON_ON colour, a release in its
    // lamp value's; both go to the custom translator. -9994 outside the
    // row; 0 and nothing for an unmapped button.
    tag_eSysErrors HandleButtonEvent(int iLogicalInstance, eButtonState eState);

    void RegisterObservers();
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    // Lamps and labels as eType asks; nothing without a panel or for a
    // bank's row that is not shown. 0.
    tag_eSysErrors SendInitData(eHWUpdateType eType);
    void SetAllButtonsToReleased() { m_pCustomBtnBus->ClearAllButtonPushStates(); }
    void setCustomSelectKey(bool bSelected) { m_bCustomSelectKeySet = bSelected; }
    bool isCustomSelectKeySet() const { return m_bCustomSelectKeySet; }
    // This row takes the other's page; the other goes to its first page.
    void switchShiftState(CustomPanel* pOther);

    // --- shift ---------------------------------------------------------------------------------
    tag_eSysErrors ToggleShiftButton(eMixerObj eObj);
    tag_eSysErrors SetShiftBtnValue(eMixerObj eObj, eLEDValue eValue);

    // --- lamps ---------------------------------------------------------------------------------
    tag_eSysErrors RefreshCustomPanelButtonState();
    tag_eSysErrors RefreshPanelButtonColors(bool bUnused);
    void RefreshME2CtrlButton();
    void RefreshME2CtrlButton(unsigned char uiBtn);
    void RefreshDSKFxTriggerButton();
    void RefreshDSKFxTriggerButton(unsigned char uiBtn);
    tag_eSysErrors SetPnlBtnColors(sRGBColor colour, int iLogicalInstanceIdx);
    tag_eSysErrors SetPanelShiftButtonColor(eMixerObj eObj, eButtonNumIdxType eButton, sRGBColor colour);

    // --- labels --------------------------------------------------------------------------------
    tag_eSysErrors RefreshPanelLabelTextAndColor();
    tag_eSysErrors RefreshCustomPanelLabelText();
    tag_eSysErrors LCD_SetText(int iLCDIndex, eLabelLCDRow eRow, eLCDColumn eColumn, const char* szText,
                               bool bUpdateHardware);

    // --- questions -----------------------------------------------------------------------------
    bool isPanelBtnAssigned(unsigned char uiBtn);
    bool isPanelBtnME2Ctrl(unsigned char uiBtn);
    bool isPanelBtnDSKFxTrigger(unsigned char uiBtn);
    bool isDSKFxTriggerOn();
    tag_eSysErrors InRangeCustomButtonInstanceIdx(int iInstance) const;

    CustomBusEnum::Values GetCustomBus() const { return m_eCustomBusType; }
    BusStateBase& Row() { return *m_pCustomBtnBus; }
    LCDScreen* Screen(int i)
    {
        return i >= 0 && i < kMaxLabelScreens ? m_pLCDScreen[static_cast<size_t>(i)].get() : nullptr;
    }

private:
    bool IsBankRow() const { return m_eCallingPanelType == MIXER_PANEL; }
    // The row's buttons the lamp refreshes visit: from the shift start on a
    // bank's row, from the first button on the standalone one.
    int FirstRefreshedButton() const { return IsBankRow() ? m_eBtnShiftStart : m_eBtnStart; }
    // The map's button for a logical one.
    unsigned char MapButton(unsigned char uiBtn) const
    {
        return static_cast<unsigned char>(IsBankRow() ? uiBtn - 1 : uiBtn);
    }
    // The lamp value of a mapped function button, by whether its function is on.
    void SetFunctionLamp(unsigned char uiBtn, bool bOn);
    sRGBColor ButtonColour(int iButton, eLEDValue eValue);

    ePanelType m_eCallingPanelType;
    INT32 m_iCallingPanelInstance;
    std::unique_ptr<BusStateBase> m_pCustomBtnBus;
    bool m_bCustomSelectKeySet = false;
    CustomBusEnum::Values m_eCustomBusType;
    std::array<std::unique_ptr<LCDScreen>, kMaxLabelScreens> m_pLCDScreen;
    UINT8 m_uiNumberOfButtons;
    UINT16 m_uiNumShiftedButtons;
    eButtonNumIdxType m_eBtnStart;
    eButtonNumIdxType m_eBtnShiftStart;
};

// The standalone custom row.
class CustomPanelMgr
{
public:
    CustomPanelMgr();
    // CUSTOM_IN_BTN and buttons 0 to 11 go to the row; -9994 else.
    tag_eSysErrors ButtonEvent(eCustomObj eObj, eButtonState eState, int iInstance);
    // Instance 0: the row's whole refresh; any other instance nothing. 0.
    tag_eSysErrors SendInitData(int iInstance, eHWUpdateType eType);
    void RegisterObservers() { m_CustomPnl->RegisterObservers(); }
    CustomPanel& Panel() { return *m_CustomPnl; }

private:
    std::unique_ptr<CustomPanel> m_CustomPnl;
};
