// The panel output: the controller's logical lamps, colours and labels as
// requests to the small panel's boards, the second M/E bank's redirection,
// the T-bar slider lamps and the blanket colouring of a whole section. With
// the large panel fitted every request is refused with a log line.
#include <algorithm>
#include <cstring>

#include "NonVolatileStorage/SystemVars.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"

namespace
{
constexpr int kLastCustomLamp = 7;
// Negative button numbers in SetLCDTextBackgroundColor pick a whole row instead of one button:
// -1000 colours row 0 and -1001 colours row 1. Any other negative number changes nothing and still
// returns eERR_OK.
constexpr int kBackgroundRow0 = -1000;
constexpr int kBackgroundRow1 = -1001;
// UpdateAllButtonLCDs refreshes buttons 0 to 9 of the selected group.
constexpr int kButtonsPerGroup = 10;
// A slider position of 0 or exactly 4096 counts as an end and clears the lamps. Any other position
// is clamped to 0..4095 and divided by 256, so the step runs from 0 to 15.
constexpr int kTBarTop = 4096;

// Maps the fields into colorRGBA's brace order: alpha, red, green, blue. Alpha also serves as the
// brightness value on the boards that take no colour.
colorRGBA Colour(const tagRGBA& c) { return colorRGBA{c.ucAlpha, c.ucRed, c.ucGreen, c.ucBlue}; }

// Relies on the enum order. ME objects from PGM_IN_BTN to KEY_SHIFT_BTN, plus KEY_SELECT_BTN, are
// keyboard buttons. Every other ME object is treated as a transition-board lamp.
bool KeyboardMEObject(eMixerObj eObj) { return (eObj >= ME_BUS_PGM_IN_BTN && eObj <= ME_BUS_KEY_SHIFT_BTN) || eObj == ME_BUS_KEY_SELECT_BTN; }
bool KeyboardHMEObject(eHalfMixerObj eObj) { return eObj >= HME_BUS_PGM_IN_BTN && eObj <= HME_BUS_PVW_ME_BTN; }
// Only the key-select lamps, from BOTTOM to CUSTOM, sit on the keyboard for SetLEDState. All other
// ME lamps go to the transition board.
bool KeyboardMELamp(eMixerObj eObj) { return eObj >= ME_BUS_KEY_SELECT_LED_BOTTOM && eObj <= ME_BUS_KEY_SELECT_LED_CUSTOM; }

// The second line of a failed colour request: "HWPanel::SetButtonColors"
// and the kind's prefix, then the request.
void LogColourRequest(const char* szKind, int iBank, int iObj, int iIndex, const colorRGBA& c, unsigned int uiBlink)
{
    // For example, kind " AUX" with bank 0 prints as "SetButtonColors AUX0:". The kind is written
    // directly in front of the bank number.
    DebugPrintf("HWPanel::SetButtonColors%s%d: Obj %d, Button%d, (%d (%d %d %d)), BTime %d", szKind, iBank, iObj, iIndex,
                c.alpha, c.red, c.green, c.blue, int(uiBlink));
}

// Picks which group of keyboard displays the following per-button calls address. MIXER_PANEL
// selects ME1 and any other panel selects PRGPST; the callers here only pass the mixer or
// half-mixer panel.
eGraphicDisplayGroup GroupOf(ePanelType ePanel)
{
    return ePanel == MIXER_PANEL ? eGraphicDisplayGroup_ME1 : eGraphicDisplayGroup_PRGPST;
}
} // namespace

// Decides whether a request for a bank reaches the panel. With the panel test running or no store,
// bank 1's lamps are hidden but labels (bLamp false) always pass. When both the master ME2 control
// mode and the ME2 panel mode are set, only bank 1 is shown. Otherwise every bank except bank 1 is
// shown. For example, bank 0 with both flags set gives false, and the lamp call returns eERR_OK
// without any hardware traffic.
bool HWPanel::MEBankShown(int iBank, bool bLamp) const
{
    SystemVars* pStore = Store();
    if (GetHardwarePanelTestActive() || !pStore)
        return !bLamp || iBank != 1;
    const bool bSecondShown = pStore->GetMasterME2CtrlMode() && pStore->GetME2CtrlPanelMode();
    return bSecondShown ? iBank == 1 : iBank != 1;
}

// Returns true whenever the big controller is fitted, and the caller then stops. The warning line
// is written only when szOperation is non-null, while szLine is always logged.
bool HWPanel::BigPanelRefuses(const char* szOperation, const char* szLine) const
{
    if (!BigController())
        return false;
    if (szOperation)
        DebugPrintf("Warning! %s not handled correctly for KDT-330", szOperation);
    DebugPrintf("%s", szLine);
    return true;
}

// One lamp's state, then its colour (keyboard) or brightness (the others),
// under the board kind's mutex; blinking lamps get LED_BLINK after the
// colour where the caller asks for it with eState LED_ON and a blink time.
tag_eSysErrors HWPanel::LampRequest(eBoardType eBoard, int iLamp, eLEDState eState, const colorRGBA* pColour,
                                    unsigned int uiBlinkTime, bool* pbStateFailed)
{
    const int id = GetClassBoardID(eBoard);
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(eBoard)]);
    bool bState = zrm->LEDControl(id, iLamp, eState);
    // The colour or brightness is written even when the state write failed. The return value
    // carries only the colour outcome, and the state outcome goes through pbStateFailed. pColour
    // must not be null.
    const bool bColour = eBoard == BOARD_TYPE_SM_KEYBOARD ? zrm->LEDControl(id, iLamp, *pColour)
                                                          : zrm->LEDControl(id, iLamp, UINT8(pColour->alpha));
    // For a blinking lamp the LED_BLINK result replaces the LED_ON result in the reported state.
    if (uiBlinkTime != 0 && eState == LED_ON)
        bState = zrm->LEDControl(id, iLamp, LED_BLINK);
    *pbStateFailed = !bState;
    return bColour ? eERR_OK : eERR_FAILED;
}

// Lights the lamp blinking when uiBlinkTime is non-zero and steady when it is zero, then writes
// its colour, all under one lock. A failed state write is logged and stored in pResult, but the
// colour write still runs. The return value is the colour write's success only.
bool HWPanel::LightLamp(eBoardType eBoard, int iID, int iLamp, const colorRGBA& colour, unsigned int uiBlinkTime,
                        const char* szBank, tag_eSysErrors* pResult)
{
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(eBoard)]);
    if (!zrm->LEDControl(iID, iLamp, uiBlinkTime ? LED_BLINK : LED_ON))
    {
        DebugPrintf("HWPanel::%s::SetButtonColors turn on/blink", szBank);
        *pResult = eERR_FAILED;
    }
    // The keyboard's lamps take a colour, the transition board's a brightness.
    return eBoard == BOARD_TYPE_SM_KEYBOARD ? zrm->LEDControl(iID, iLamp, colour)
                                            : zrm->LEDControl(iID, iLamp, UINT8(colour.alpha));
}

// Forces full brightness (255) before switching the lamp, so an on/off lamp never shows a dim
// level left by an earlier colour. Only the state write decides the return value.
bool HWPanel::SwitchLamp(eBoardType eBoard, int iID, int iLamp, bool bOn)
{
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(eBoard)]);
    zrm->LEDControl(iID, iLamp, UINT8(255));
    return zrm->LEDControl(iID, iLamp, bOn ? LED_ON : LED_OFF);
}

// Checks run in this order: a hidden bank and the big panel both give eERR_OK silently, a missing
// board gives eERR_NOT_DETECTED, and an unmapped lamp gives eERR_OUT_OF_RANGE. Only after these is
// the hardware addressed.
tag_eSysErrors HWPanel::SetButtonColors(int iBank, eMixerObj eObj, int iIndex, tagRGBA colour,
                                        unsigned int uiBlinkTime)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (!MEBankShown(iBank, true))
        return eERR_OK;
    if (BigPanelRefuses("SetButtonColors", "HWPanel::SetButtonColors eMixerObj for big controller not yet built"))
        return eERR_OK;
    const bool bKeyboard = KeyboardMEObject(eObj);
    const eBoardType eBoard = bKeyboard ? BOARD_TYPE_SM_KEYBOARD : BOARD_TYPE_SM_TRANSITION;
    if (GetClassBoardID(eBoard) < 1)
        return eERR_NOT_DETECTED;
    const int lamp = bKeyboard ? SmallKeyboardLamp(eObj, iIndex) : METransitionLamp(eObj, iIndex);
    if (lamp < 0)
        return eERR_OUT_OF_RANGE;
    const colorRGBA c = Colour(colour);
    tag_eSysErrors result = eERR_OK;
    // When the colour write succeeds, the result is eERR_FAILED only if the on or blink write
    // failed. A failed colour write falls through to the logging below.
    if (LightLamp(eBoard, GetClassBoardID(eBoard), lamp, c, uiBlinkTime, "ME", &result))
        return result;
    DebugPrintf("HWPanel::SetButtonColors ME Comm bRet = false");
    DebugPrintf("HWPanel::SetButtonColors Mixer%d: -BtnObj %d, Instance%d, (%d (%d %d %d)), BTime %d", iBank, int(eObj),
                iIndex, c.alpha, c.red, c.green, c.blue, int(uiBlinkTime));
    return eERR_FAILED;
}

// Applies no bank check, so half-mixer lamps are shown whatever the ME2 modes are. Non-keyboard
// objects are mapped with SmallTransitionLamp rather than METransitionLamp.
tag_eSysErrors HWPanel::SetButtonColors(int iBank, eHalfMixerObj eObj, int iIndex, tagRGBA colour,
                                        unsigned int uiBlinkTime)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetButtonColors", "HWPanel::SetButtonColors for big controller not yet built"))
        return eERR_OK;
    const bool bKeyboard = KeyboardHMEObject(eObj);
    const eBoardType eBoard = bKeyboard ? BOARD_TYPE_SM_KEYBOARD : BOARD_TYPE_SM_TRANSITION;
    const int id = GetClassBoardID(eBoard);
    if (id < 1)
        return eERR_NOT_DETECTED;
    const int lamp = bKeyboard ? SmallKeyboardLamp(eObj, iIndex) : SmallTransitionLamp(eObj, iIndex);
    if (lamp < 0)
        return eERR_OUT_OF_RANGE;
    const colorRGBA c = Colour(colour);
    tag_eSysErrors result = eERR_OK;
    if (LightLamp(eBoard, id, lamp, c, uiBlinkTime, "HME", &result))
        return result;
    LogColourRequest(" HalfMixer", iBank, int(eObj), iIndex, c, uiBlinkTime);
    DebugPrintf("HWPanel::SetButtonColors HME Comm bRet = false");
    return eERR_FAILED;
}

// AUX buttons always live on the keyboard board. Here only a failed state write turns into
// eERR_FAILED, because LampRequest's colour result is not looked at.
tag_eSysErrors HWPanel::SetButtonColors(int iBank, eAUXObj eObj, int iIndex, tagRGBA colour,
                                        unsigned int uiBlinkTime)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetButtonColors", "HWPanel::SetButtonColors eAUXObj for big controller not yet built"))
        return eERR_OK;
    if (GetClassBoardID(BOARD_TYPE_SM_KEYBOARD) < 1)
        return eERR_NOT_DETECTED;
    const int lamp = SmallKeyboardLamp(eObj, iIndex);
    if (lamp < 0)
    {
        DebugPrintf("Out of Range");
        return eERR_OUT_OF_RANGE;
    }
    const colorRGBA c = Colour(colour);
    bool bStateFailed = false;
    LampRequest(BOARD_TYPE_SM_KEYBOARD, lamp, LED_ON, &c, uiBlinkTime, &bStateFailed);
    if (!bStateFailed)
        return eERR_OK;
    DebugPrintf("HWPanel::SetButtonColors eAUXObj  bRet = false");
    LogColourRequest(" AUX", iBank, int(eObj), iIndex, c, uiBlinkTime);
    return eERR_FAILED;
}

tag_eSysErrors HWPanel::SetButtonColors(int iBank, eEMEMObj eObj, int iIndex, tagRGBA colour,
                                        unsigned int uiBlinkTime)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetButtonColors", "HWPanel::SetButtonColors eEMEMObj for big controller not yet built"))
        return eERR_OK;
    if (GetClassBoardID(BOARD_TYPE_SM_TRANSITION) < 1)
        return eERR_NOT_DETECTED;
    // Number buttons are limited to instances 0 to 9 before they are mapped, and any other
    // instance is logged and refused.
    if (eObj == EMEM_NUMBER_BTN && (iIndex < 0 || iIndex > 9))
    {
        DebugPrintf("HWPanel::SetButtonColors instance %d is out of range", iIndex);
        return eERR_OUT_OF_RANGE;
    }
    const int lamp = SmallTransitionLamp(eObj, iIndex);
    if (lamp < 0)
        return eERR_OUT_OF_RANGE;
    const colorRGBA c = Colour(colour);
    bool bStateFailed = false;
    LampRequest(BOARD_TYPE_SM_TRANSITION, lamp, LED_ON, &c, uiBlinkTime, &bStateFailed);
    if (!bStateFailed)
        return eERR_OK;
    DebugPrintf("HWPanel::SetButtonColors EMEM LEDControl Hardware comm failure bRet=false");
    LogColourRequest(" EMEM", iBank, int(eObj), iIndex, c, uiBlinkTime);
    return eERR_FAILED;
}

// The custom board's lamp number is iIndex itself. An index outside 0..kLastCustomLamp is ignored
// with eERR_OK. A failed write is only logged, so this overload returns eERR_OK once the board is
// present.
tag_eSysErrors HWPanel::SetButtonColors(int iBank, eCustomObj eObj, int iIndex, tagRGBA colour,
                                        unsigned int uiBlinkTime)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetButtonColors", "HWPanel::SetButtonColors for big controller not yet built"))
        return eERR_OK;
    if (GetClassBoardID(BOARD_TYPE_SM_CUSTOM) < 1)
        return eERR_NOT_DETECTED;
    // The object is not looked at: the lamp is the button.
    if (iIndex < 0 || iIndex > kLastCustomLamp)
        return eERR_OK;
    colorRGBA c = Colour(colour);
    // The custom board's lamps are dim in their lower range: lifted by 14.
    if (c.alpha >= 1 && c.alpha <= 240)
        c.alpha = UINT8(c.alpha + 14);
    bool bStateFailed = false;
    LampRequest(BOARD_TYPE_SM_CUSTOM, iIndex, LED_ON, &c, uiBlinkTime, &bStateFailed);
    if (bStateFailed)
    {
        DebugPrintf("HWPanel::SetButtonColors EMEM Custom bRet = false");
        LogColourRequest("() Custom", iBank, int(eObj), iIndex, c, uiBlinkTime);
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (!MEBankShown(iBank, true))
        return eERR_OK;
    if (BigPanelRefuses("SetLEDState", "HWPanel::SetButtonColors eMixerObj for big controller not yet built"))
        return eERR_OK;
    const bool bKeyboard = KeyboardMELamp(eObj);
    const eBoardType eBoard = bKeyboard ? BOARD_TYPE_SM_KEYBOARD : BOARD_TYPE_SM_TRANSITION;
    // The lamp is mapped before the board is looked up. A missing board still reports
    // eERR_NOT_DETECTED ahead of eERR_OUT_OF_RANGE.
    const int lamp = bKeyboard ? SmallKeyboardLamp(eObj, iIndex) : METransitionLamp(eObj, iIndex);
    const int id = GetClassBoardID(eBoard);
    if (id < 1)
        return eERR_NOT_DETECTED;
    if (lamp < 0)
        return eERR_OUT_OF_RANGE;
    if (SwitchLamp(eBoard, id, lamp, bOn))
        return eERR_OK;
    DebugPrintf("HWPanel::SetLEDState Mixer%d, MixObj %d, MixObjInst %d, %s", iBank, int(eObj), lamp, bOn ? "ON" : "OFF");
    DebugPrintf("HWPanel::SetLEDState ME Comm bRet = false");
    return eERR_FAILED;
}

// The bank is ignored, and every half-mixer lamp switched here goes to the transition board.
tag_eSysErrors HWPanel::SetLEDState(int, eHalfMixerObj eObj, int iIndex, bool bOn)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetLEDState", "HWPanel::SetLCDState for big controller not yet built"))
        return eERR_OK;
    const int id = GetClassBoardID(BOARD_TYPE_SM_TRANSITION);
    if (id < 1)
        return eERR_NOT_DETECTED;
    const int lamp = SmallTransitionLamp(eObj, iIndex);
    if (lamp < 0)
        return eERR_OUT_OF_RANGE;
    if (SwitchLamp(BOARD_TYPE_SM_TRANSITION, id, lamp, bOn))
        return eERR_OK;
    DebugPrintf("HWPanel::SetLEDState ME Comm bRet = false");
    return eERR_FAILED;
}

// Writes a label display. The EMEM, mixer and half-mixer labels are transition-board displays 0, 1
// and 2, and the custom panel uses the custom board's display iDisplay. A hidden mixer bank gives
// eERR_NOT_DETECTED, while a missing board gives eERR_OK.
tag_eSysErrors HWPanel::SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                                   unsigned char uiColumn, const char* szText)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetLCDText", "HWPanel::SetLCDText for big controller not yet built"))
        return eERR_OK;
    if (ePanel == MIXER_PANEL && !MEBankShown(iBank, false))
        return eERR_NOT_DETECTED;
    eBoardType eBoard = BOARD_TYPE_SM_TRANSITION;
    int display = 0;
    switch (ePanel)
    {
    case CUSTOM_PANEL:
        eBoard = BOARD_TYPE_SM_CUSTOM;
        display = iDisplay;
        break;
    case EMEM_PANEL: display = 0; break;
    case MIXER_PANEL: display = 1; break;
    case HALF_MIXER_PANEL: display = 2; break;
    default: return eERR_NOT_DETECTED;
    }
    const int id = GetClassBoardID(eBoard);
    if (id < 1)
        return eERR_OK;
    // The column goes in the high byte and the row in the low byte. For example, column 5 on row
    // two gives 5*256+1 = 1281.
    int position = int(uiColumn) * 256 + (eRow == labelRowTwo ? 1 : 0);
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(eBoard)]);
    const bool bGoto = zrm->TextDisplayControl(id, display, TEXT_DISPLAY_GOTO, &position);
    // The write is attempted even if the goto failed. A null text writes an empty string.
    const bool bWrite = zrm->TextDisplayWrite(id, display, szText ? szText : "");
    return bGoto && bWrite ? eERR_OK : eERR_FAILED;
}

// Callers hold the keyboard lock from this selection through their per-button calls, so no other
// request can switch the group in between.
bool HWPanel::SelectGroup(int iID, ePanelType ePanel)
{
    return zrm->GraphicDisplayControl(iID, int(GroupOf(ePanel)), GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr);
}

// Writes one row of a keyboard button's display. Row two starts at position 9 and row one at home.
// The row is cleared to its end before the text is written. Every step runs even after a failure,
// and bOk collects the results.
tag_eSysErrors HWPanel::SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow,
                                   const char* szText, bool bUpdate)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetLCDText", "HWPanel::SetLCDText for big controller not yet built..."))
        return eERR_OK;
    if (ePanel == MIXER_PANEL && !MEBankShown(iBank, false))
        return eERR_OUT_OF_RANGE;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id < 1)
        return eERR_OK;
    if (ePanel != MIXER_PANEL && ePanel != HALF_MIXER_PANEL)
        return eERR_OUT_OF_RANGE;
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(BOARD_TYPE_SM_KEYBOARD)]);
    // A failed group selection stops only half-mixer requests, with eERR_NOT_APPLICABLE. Mixer
    // requests carry on with whatever group is current.
    if (!SelectGroup(id, ePanel) && ePanel == HALF_MIXER_PANEL)
        return eERR_NOT_APPLICABLE;
    bool bOk = true;
    if (eRow == buttonRowTwo)
    {
        int at = 9;
        bOk = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_GOTO, &at);
    }
    else
        bOk = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_HOME, nullptr);
    bOk = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_CLEAR_TO_EOL, nullptr) && bOk;
    // Four spaces only blank the row.
    if (szText && std::strcmp(szText, "    ") != 0)
        bOk = zrm->GraphicDisplayWrite(id, iButton, szText, false) && bOk;
    // With bUpdate false the row is written but not shown until an UPDATE is sent, for example
    // through UpdateAllButtonLCDs.
    if (bUpdate)
        bOk = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_UPDATE, nullptr) && bOk;
    return bOk ? eERR_OK : eERR_FAILED;
}

// Sends UPDATE to each button of the group, so rows written with bUpdate false all appear at once.
// The checks and lock follow SetLCDText.
tag_eSysErrors HWPanel::UpdateAllButtonLCDs(int iBank, ePanelType ePanel)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("UpdateAllButtonLCDs", "HWPanel::UpdateAllButtonLCDs for big controller not yet built..."))
        return eERR_OK;
    if (ePanel == MIXER_PANEL && !MEBankShown(iBank, false))
        return eERR_OUT_OF_RANGE;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id < 1)
        return eERR_OK;
    if (ePanel != MIXER_PANEL && ePanel != HALF_MIXER_PANEL)
        return eERR_OUT_OF_RANGE;
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(BOARD_TYPE_SM_KEYBOARD)]);
    if (!SelectGroup(id, ePanel) && ePanel == HALF_MIXER_PANEL)
        return eERR_NOT_APPLICABLE;
    bool bOk = true;
    for (int button = 0; button < kButtonsPerGroup; ++button)
        bOk = zrm->GraphicDisplayControl(id, button, GRAPHIC_DISPLAY_UPDATE, nullptr) && bOk;
    return bOk ? eERR_OK : eERR_FAILED;
}

tag_eSysErrors HWPanel::SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider,
                                                 int iFont)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetLCDTextFontAndDivider",
                        "HWPanel::SetLCDTextFontAndDivider for big controller not yet built..."))
        return eERR_OK;
    if (ePanel == MIXER_PANEL && !MEBankShown(iBank, false))
        return eERR_OUT_OF_RANGE;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id < 1)
        return eERR_OK;
    if (ePanel != MIXER_PANEL && ePanel != HALF_MIXER_PANEL)
        return eERR_OUT_OF_RANGE;
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(BOARD_TYPE_SM_KEYBOARD)]);
    if (!SelectGroup(id, ePanel) && ePanel == HALF_MIXER_PANEL)
        return eERR_NOT_APPLICABLE;
    // The divider flag goes to the board as the byte 1 or 0, and the font as an int. Both writes
    // run even if the first fails.
    UINT8 divider = bDivider ? 1 : 0;
    const bool bFont = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_SET_FONT, &iFont);
    const bool bDiv = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_DIVIDER, &divider);
    return bFont && bDiv ? eERR_OK : eERR_FAILED;
}

tag_eSysErrors HWPanel::SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA colour,
                                                  bool bIgnoreUserBrightness)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses(nullptr, "HWPanel::SetLCDTextBackgroundColor for big controller not yet built..."))
        return eERR_OK;
    if (ePanel == MIXER_PANEL && !MEBankShown(iBank, false))
        return eERR_OUT_OF_RANGE;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id < 1)
        return eERR_OK;
    if (ePanel != MIXER_PANEL && ePanel != HALF_MIXER_PANEL)
        return eERR_OUT_OF_RANGE;
    // Scales red and green by the user's display brightness unless bIgnoreUserBrightness is set.
    // For example, red 200 with ratio 0.5 becomes 100. Alpha is fixed at 1 and blue at 0, whatever
    // the caller passed.
    const float ratio = bIgnoreUserBrightness ? 1.0f : GetUserGraphicLCDRatio();
    colorRGBA c{1, UINT8(float(colour.ucRed) * ratio), UINT8(float(colour.ucGreen) * ratio), 0};
    std::lock_guard<std::mutex> lock(m_HWPanel[size_t(BOARD_TYPE_SM_KEYBOARD)]);
    // Unlike the text calls, a failed half-mixer group selection returns eERR_OK here.
    if (!SelectGroup(id, ePanel) && ePanel == HALF_MIXER_PANEL)
        return eERR_OK;
    bool bOk = true;
    if (iButton >= 0)
        bOk = zrm->GraphicDisplayControl(id, iButton, GRAPHIC_DISPLAY_COLOR, &c);
    else if (iButton == kBackgroundRow0 || iButton == kBackgroundRow1)
        bOk = zrm->GraphicDisplayControl(id, iButton == kBackgroundRow0 ? 0 : 1, GRAPHIC_DISPLAY_ROW_COLOR, &c);
    return bOk ? eERR_OK : eERR_FAILED;
}

// Instances 0 to 2 are accepted, but the mixer has only 0 and 1. The big panel gives
// eERR_NOT_SUPPORTED and a missing transition board gives eERR_FAILED. m_sliderMutex serialises
// all use of the shadow arrays. SetLEDState takes a board lock while it is held, so the slider
// lock is always taken before a board lock.
int HWPanel::UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                                  bool bClear)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (iInstance < 0 || iInstance > 2 || (ePanel == MIXER_PANEL && iInstance == 2))
        return eERR_OUT_OF_RANGE;
    if (BigPanelRefuses("UpdateTBarSliderLEDs", "HWPanel::UpdateTBarSliderLEDs for big controller not yet built"))
        return eERR_NOT_SUPPORTED;
    if (GetClassBoardID(BOARD_TYPE_SM_TRANSITION) < 1)
        return eERR_FAILED;
    std::lock_guard<std::mutex> lock(m_sliderMutex);
    return HandleUpdateTBarSliderLEDs(ePanel, iInstance, iPosition, eDirection, bClear);
}

tag_eSysErrors HWPanel::HandleUpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition,
                                                   eTBARDirection eDirection, bool bClear)
{
    // The lamps are cleared at either end of travel or when the direction is unknown.
    bClear = bClear || iPosition == kTBarTop || iPosition == 0 || eDirection == TBAR_UNKNOWN;
    int row = iInstance;
    if (ePanel == MIXER_PANEL && !GetHardwarePanelTestActive())
    {
        SystemVars* pStore = Store();
        const bool bMaster = pStore && pStore->GetMasterME2CtrlMode();
        const bool bPanel = pStore && pStore->GetME2CtrlPanelMode();
        // In ME2 panel mode only instance 1's bar is drawn, and it uses shadow row 0. In master
        // mode alone instance 1 is skipped. The panel test disables this redirection.
        if (bMaster && bPanel)
        {
            if (iInstance != 1)
                return eERR_OK;
            row = 0;
        }
        else if (bMaster && iInstance == 1)
            return eERR_OK;
    }
    if (ePanel != MIXER_PANEL && ePanel != HALF_MIXER_PANEL)
        return eERR_OK;
    const bool bME = ePanel == MIXER_PANEL;
    // The shadow records each lamp's last requested state: one row per mixer instance, and a
    // single set for the half mixer.
    auto entry = [&](int lamp) -> std::atomic<signed char>& {
        return bME ? m_bMeTbarSliderLED[size_t(row)][size_t(lamp)] : m_bHMeTbarSliderLED[size_t(lamp)];
    };
    if (bClear)
    {
        // The hardware clear is sent only when the shadow shows some lamp lit, so repeated clears
        // at an end send nothing. The shadow is reset either way.
        bool bAnyLit = false;
        for (int lamp = 0; lamp < kTBarSliderLamps; ++lamp)
            bAnyLit = bAnyLit || entry(lamp).load() != 0;
        const int id = GetClassBoardID(BOARD_TYPE_SM_TRANSITION);
        if (bAnyLit && id >= 1)
        {
            std::lock_guard<std::mutex> lock(m_HWPanel[size_t(BOARD_TYPE_SM_TRANSITION)]);
            if (!zrm->TBarCtrl(id, bME ? eHW_TBAR_FME0 : eHW_TBAR_HME, TBAR_CLEAR_LEDS, nullptr))
                DebugPrintf("HWPanel::UpdateTBarSliderLEDs ClearAll failed");
        }
        for (int lamp = 0; lamp < kTBarSliderLamps; ++lamp)
            entry(lamp) = 0;
        return eERR_OK;
    }
    if (eDirection != TBAR_GOING_DOWN && eDirection != TBAR_GOING_UP)
    {
        DebugPrintf("HWPanel::UpdateTBarSliderLEDs illegal direction.");
        return eERR_OK;
    }
    // For example, position 1000 gives step 3. Going down lights lamps 0 to 3, and going up lights
    // the last four. Position 5000 is clamped to 4095 and gives step 15.
    const int step = std::clamp(iPosition, 0, kTBarTop - 1) / 256;
    for (int lamp = 0; lamp < kTBarSliderLamps; ++lamp)
    {
        const bool bOn = eDirection == TBAR_GOING_DOWN ? lamp <= step : lamp >= kTBarSliderLamps - 1 - step;
        const signed char want = bOn ? 1 : 0;
        // Only lamps whose wanted state differs from the shadow are sent.
        if (entry(lamp).load() == want)
            continue;
        // Passes iInstance rather than the redirected row, so SetLEDState's bank check sees the
        // real bank.
        if (bME)
            SetLEDState(iInstance, ME_TRANS_TBAR_LED, lamp, bOn);
        else
            SetLEDState(iInstance, HME_TRANS_TBAR_LED, lamp, bOn);
        entry(lamp) = want;
    }
    return eERR_OK;
}

// Colours and switches every lamp in a section's ranges at once. Each mask bit picks the ranges
// tagged with it. For example, MIXER_PANEL with mask 1 covers keyboard lamps 24 to 60, and mask 3
// adds transition lamps 19 to 30. The memory panel's two ranges share bit 1. Write results are not
// checked, so the call returns eERR_OK.
tag_eSysErrors HWPanel::SetColors(ePanelType ePanel, colorRGBA colour, int iMask, bool bOn)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigPanelRefuses("SetColors", "HWPanel::SetButtonColors for big controller not yet built"))
        return eERR_OK;
    struct Range
    {
        int mask;
        eBoardType board;
        int first, last;
    };
    static const Range kHalfMixer[] = {{1, BOARD_TYPE_SM_KEYBOARD, 61, 86}, {2, BOARD_TYPE_SM_TRANSITION, 31, 37}};
    static const Range kMixer[] = {{1, BOARD_TYPE_SM_KEYBOARD, 24, 60}, {2, BOARD_TYPE_SM_TRANSITION, 19, 30}};
    static const Range kAux[] = {{1, BOARD_TYPE_SM_KEYBOARD, 0, 23}};
    static const Range kCustom[] = {{1, BOARD_TYPE_SM_CUSTOM, 0, 7}};
    static const Range kMemory[] = {{1, BOARD_TYPE_SM_TRANSITION, 0, 18}, {1, BOARD_TYPE_SM_TRANSITION, 38, 48}};
    const Range* begin = nullptr;
    const Range* end = nullptr;
    // Points begin and end at the chosen static table.
    auto use = [&](const auto& table) {
        begin = std::begin(table);
        end = std::end(table);
    };
    switch (ePanel)
    {
    case HALF_MIXER_PANEL: use(kHalfMixer); break;
    case MIXER_PANEL: use(kMixer); break;
    case AUX_PANEL: use(kAux); break;
    case CUSTOM_PANEL: use(kCustom); break;
    case EMEM_PANEL: use(kMemory); break;
    default: return eERR_OK;
    }
    // m_colorsMutex is taken before any board lock and held across all ranges.
    std::lock_guard<std::mutex> lock(m_colorsMutex);
    for (const Range* r = begin; r != end; ++r)
    {
        const int id = GetClassBoardID(r->board);
        if ((iMask & r->mask) == 0 || id < 1)
            continue;
        std::lock_guard<std::mutex> board(m_HWPanel[size_t(r->board)]);
        for (int lamp = r->first; lamp <= r->last; ++lamp)
        {
            // Each lamp gets its colour or brightness before its state.
            if (r->board == BOARD_TYPE_SM_KEYBOARD)
                zrm->LEDControl(id, lamp, colour);
            else
                zrm->LEDControl(id, lamp, UINT8(colour.alpha));
            zrm->LEDControl(id, lamp, bOn ? LED_ON : LED_OFF);
        }
    }
    return eERR_OK;
}
