/*
 * Keeps one panel button's lamp state: its logic value, its pressed state, and one stored colour
 * for each logic value, loaded from the system colour scheme. Colour reads add per-channel
 * offsets, clamped at 255, on the way out. The stored colours themselves are never changed by the
 * offsets.
 */
#include "ctrlpanel/BasicButton.h"

#include <algorithm>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlUtilities.h"

namespace
{
// The sum is done in int so it cannot wrap: 200 + 100 gives 300, which is clamped to 255.
UINT8 AddClamped(UINT8 uiValue, UINT8 uiOffset)
{
    return static_cast<UINT8>(std::min(255, uiValue + uiOffset));
}
} // namespace

BasicButton::BasicButton(INT32 iInstanceNum, eLEDValue eDefaultLEDValue, eButtonColorScheme eColor)
    : m_iInstanceNum(iInstanceNum), m_eDefaultColorScheme(eColor)
{
    // Colours load before the value is set. An out-of-range default value is ignored, and
    // m_eLEDValue keeps its declared initial value.
    SetBtnColorToDefaults();
    if (InRange_eLEDValue_Enum(eDefaultLEDValue) == eERR_OK)
        m_eLEDValue = eDefaultLEDValue;
}

tag_eSysErrors BasicButton::SetBtnLogicValue(eLEDValue eValue)
{
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    m_eLEDValue = eValue;
    return eERR_OK;
}

tag_eSysErrors BasicButton::SetBtnPushedState(eButtonState eState)
{
    if (InRange_eButtonState_Enum(eState) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    m_eButtonPressed = eState;
    return eERR_OK;
}

tag_eSysErrors BasicButton::SetBtnColorForValue(eLEDValue eValue, sRGBColor colour)
{
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    // The logic value is used directly as the table index once the range check above has passed.
    m_sButtonColor[static_cast<size_t>(eValue)] = colour;
    return eERR_OK;
}

tag_eSysErrors BasicButton::GetBtnColorForValue(eLEDValue eValue, sRGBColor* pColour) const
{
    if (InRange_eLEDValue_Enum(eValue) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    if (!pColour)
        return eERR_POINTER_INVALID;
    // Offsets are applied to a copy, so setting offsets back to zero restores the stored colours
    // exactly.
    const sRGBColor& stored = m_sButtonColor[static_cast<size_t>(eValue)];
    pColour->ucRed = AddClamped(stored.ucRed, m_uiRedOffset);
    pColour->ucGreen = AddClamped(stored.ucGreen, m_uiGreenOffset);
    pColour->ucBlue = AddClamped(stored.ucBlue, m_uiBlueOffset);
    return eERR_OK;
}

tag_eSysErrors BasicButton::GetBtnCurrentColor(sRGBColor* pColour) const
{
    return GetBtnColorForValue(m_eLEDValue, pColour);
}

tag_eSysErrors BasicButton::SetBtnColorToDefaults()
{
    SystemVars* pVars = GetSystemVars();
    if (!pVars)
        return eERR_OK;
    const tag_sSchemeColors scheme = pVars->GetSysSchemeColors(m_eDefaultColorScheme);
    for (size_t i = 0; i < m_sButtonColor.size(); ++i)
        m_sButtonColor[i] = sRGBColor{scheme.uiRed[i], scheme.uiGreen[i], scheme.uiBlue[i]};
    return eERR_OK;
}

void BasicButton::SetButtonColorScheme(eButtonColorScheme eColor)
{
    m_eDefaultColorScheme = eColor;
    // The new scheme replaces every stored colour, including any set earlier through
    // SetBtnColorForValue.
    SetBtnColorToDefaults();
}

void BasicButton::SetColorOffsets(UINT8 uiRed, UINT8 uiGreen, UINT8 uiBlue)
{
    m_uiRedOffset = uiRed;
    m_uiGreenOffset = uiGreen;
    m_uiBlueOffset = uiBlue;
}
