// One lamp button of a panel section: its lamp value, whether its key is
// held down, and the colour each lamp value shows. The colours come from the
// system settings' colour scheme (SystemVars::GetSysLEDColorValue) and are
// read back with the button's offsets added.
#pragma once

#include <array>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"

class BasicButton
{
public:
    BasicButton(INT32 iInstanceNum, eLEDValue eDefaultLEDValue, eButtonColorScheme eColor);

    INT32 GetInstanceNumber() const { return m_iInstanceNum; }
    eLEDValue GetBtnLogicValue() const { return m_eLEDValue; }
    eButtonState GetBtnPushedState() const { return m_eButtonPressed; }
    eButtonColorScheme GetColorScheme() const { return m_eDefaultColorScheme; }

    // -9994, nothing changed, for a value outside its enumeration.
    tag_eSysErrors SetBtnLogicValue(eLEDValue eValue);
    tag_eSysErrors SetBtnPushedState(eButtonState eState);
    tag_eSysErrors SetBtnColorForValue(eLEDValue eValue, sRGBColor colour);
    // The stored colour plus the offsets, each component at most 255; -9994,
    // *pColour untouched, for an unknown lamp value.
    tag_eSysErrors GetBtnColorForValue(eLEDValue eValue, sRGBColor* pColour) const;
    tag_eSysErrors GetBtnCurrentColor(sRGBColor* pColour) const;
    // The table from the scheme; left as it is without system settings. 0.
    tag_eSysErrors SetBtnColorToDefaults();
    void SetButtonColorScheme(eButtonColorScheme eColor);
    void SetColorOffsets(UINT8 uiRed, UINT8 uiGreen, UINT8 uiBlue);

private:
    INT32 m_iInstanceNum;
    std::array<sRGBColor, kLEDValueCount> m_sButtonColor{};
    eLEDValue m_eLEDValue = BUTTON_OFF;
    eButtonState m_eButtonPressed = BUTTON_RELEASED;
    eButtonColorScheme m_eDefaultColorScheme;
    UINT8 m_uiRedOffset = 0;
    UINT8 m_uiGreenOffset = 0;
    UINT8 m_uiBlueOffset = 0;
};
