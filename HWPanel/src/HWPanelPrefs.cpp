// The operator's panel preferences: the stored-only values, brightness and
// contrast, the menu's report, the panel locks, the T-bar and joystick
// tuning and the panel's notice of a system reset.
#include <string>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/SystemVars.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace panel_levels
{
namespace
{
// A level the text displays take: at most 255, 4 or below becomes 5.
UINT32 DisplayLevel(long long level)
{
    // Clamps a computed level for the text displays into 5..255. For example, 300 becomes 255, 4
    // becomes 5 and -15 becomes 5. Callers work in long long so that a large step cannot overflow
    // int before it is clamped.
    if (level > 255)
        return 255;
    return level <= 4 ? 5 : UINT32(level);
}
} // namespace

// Clamps the button LCD step into 0..4, so 7 becomes 4 and -2 becomes 0.
int LCDButtonStep(int iStep) { return iStep > 4 ? 4 : iStep < 0 ? 0 : iStep; }

// Clamps the step into 0..10 and scales it onto 0..255 with integer division. Step 5 gives
// 5*255/10 = 127 (127.5 truncated), and step 10 gives 255.
UINT8 PanelButtonLevel(int iStep)
{
    const int step = iStep < 0 ? 0 : iStep > 10 ? 10 : iStep;
    return UINT8(step * 255 / 10);
}

// Steps of 10 and above give full 255. Below that the level is (step-1)*25+10: step 1 gives 10,
// step 9 gives 210, and step 0 gives -15, which DisplayLevel raises to 5.
UINT32 BacklightLevel(int iStep)
{
    return iStep >= 10 ? 255 : DisplayLevel((static_cast<long long>(iStep) - 1) * 25 + 10);
}

// The level is step*25+10, clamped by DisplayLevel: step 0 gives 10, step 4 gives 110, and step 10
// gives 260, which becomes 255.
UINT32 TextBrightnessLevel(int iStep) { return DisplayLevel(static_cast<long long>(iStep) * 25 + 10); }

// The level is step*5+50, capped at 100. Anything at or below 50 becomes 0, so step 0 sends 0,
// step 1 sends 55, step 4 sends 70, and step 11 gives 105, which is capped to 100.
UINT32 TextContrastLevel(int iStep)
{
    const long long level = static_cast<long long>(iStep) * 5 + 50;
    return level > 100 ? 100 : level <= 50 ? 0 : UINT32(level);
}
} // namespace panel_levels

using namespace panel_levels;

// ---------------------------------------------------------------- stored only

#define HWPANEL_STORED(NAME, TYPE, STORE_SETTER)                                                                    \
    void HWPanel::NAME(TYPE value, bool bSaveInSysVars)                                                             \
    {                                                                                                               \
        std::lock_guard<std::mutex> lock(m_op.stored);                                                              \
        if (SystemVars* pStore = Store(); pStore && bSaveInSysVars)                                                 \
            pStore->STORE_SETTER(value);                                                                            \
    }
// Each of these setters only writes to the store, and only when a store exists and bSaveInSysVars
// is true. Otherwise they do nothing: no cached member or board is touched. All of them share the
// m_op.stored mutex.
HWPANEL_STORED(SetME1LockedOut, bool, SetME1LockedOut)
HWPANEL_STORED(SetME2LockedOut, bool, SetME2LockedOut)
HWPANEL_STORED(SetPGMLockedOut, bool, SetPGMLockedOut)
HWPANEL_STORED(SetShiftLatching, bool, SetShiftLatching)
HWPANEL_STORED(SetMemAutoLock, bool, SetMemAutoLock)
#undef HWPANEL_STORED

#define HWPANEL_STORED_RESULT(NAME, TYPE, STORE_SETTER)                                                             \
    tag_eSysErrors HWPanel::NAME(TYPE value, bool bSaveInSysVars)                                                   \
    {                                                                                                               \
        std::lock_guard<std::mutex> lock(m_op.stored);                                                              \
        if (SystemVars* pStore = Store(); pStore && bSaveInSysVars)                                                 \
            pStore->STORE_SETTER(value);                                                                            \
        return eERR_OK;                                                                                             \
    }
HWPANEL_STORED_RESULT(SetCustomME1Mode, unsigned char, SetCustomME1Enable)
HWPANEL_STORED_RESULT(SetCustomME2Mode, unsigned char, SetCustomME2Enable)
HWPANEL_STORED_RESULT(SetSleep, int, SetPanelSleep)
HWPANEL_STORED_RESULT(SetTimeoutFunction, int, SetPanelTimeout)
#undef HWPANEL_STORED_RESULT

// ---------------------------------------------------------------- brightness and contrast

tag_eSysErrors HWPanel::SetKeyboardButtonLCDBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData)
{
    {
        std::lock_guard<std::mutex> lock(m_op.lcdButton);
        SystemVars* pStore = Store();
        // With no store or no controller core the call does nothing and still reports eERR_OK, so
        // the cached step and ratio keep their old values.
        if (pStore == nullptr || m_pMain.load() == nullptr)
            return eERR_OK;
        // The clamped step, not the raw argument, is what gets stored and cached.
        const int step = LCDButtonStep(iBrightness);
        if (bSaveInSysVars)
            pStore->SetBtnLEDBrightness(step);
        m_iGUI_UserGraphicLCDBrightness = step;
        // The ratio runs 0.0..1.0 in quarters, so step 2 gives 0.5. The cache is updated even when
        // bSaveInSysVars is false.
        m_fGUI_UserGraphicLCDRatio = float(step) * 0.25f;
    }
    // The labels are repainted the way every call into the controller core
    // goes, under the hardware mutex, and with the preference's own lock let
    // go: that lock comes after the hardware mutex.
    if (bCallSendInitData)
        ControllerCall([](ICtrlMainInterface& main) { return main.SendInitData(HW_UPDATE_BUS_LCD); });
    // The result of the repaint through ControllerCall is not passed back; this path always
    // reports eERR_OK.
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetPanelButtonsBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData)
{
    // A missing zrm is reported before any lock is taken or anything is stored.
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.panelButtons);
    SystemVars* pStore = Store();
    if (pStore == nullptr || m_pMain.load() == nullptr)
        return eERR_OK;
    // The raw, unclamped argument is stored; PanelButtonLevel clamps only the value sent to the
    // boards.
    if (bSaveInSysVars)
        pStore->SetPanelBtnBrightness(iBrightness);
    // Without bCallSendInitData the preference is only stored and no board is touched.
    if (!bCallSendInitData)
        return eERR_OK;
    const UINT8 level = PanelButtonLevel(iBrightness);
    eBoardType kinds[3] = {BOARD_TYPE_SM_KEYBOARD, BOARD_TYPE_SM_CUSTOM, BOARD_TYPE_SM_TRANSITION};
    // On the large controller the same three board roles are switched to their large board types,
    // and the warning is logged on every such call.
    if (BigController())
    {
        DebugPrintf("Warning! %s not handled correctly for KDT-330", "SetPanelButtonsBrightness");
        kinds[0] = BOARD_TYPE_LG_KEYBOARD;
        kinds[1] = BOARD_TYPE_LG_CUSTOM;
        kinds[2] = BOARD_TYPE_LG_TRANSITION;
    }
    for (eBoardType eType : kinds)
    {
        // An ID of 0 or less means the board is absent, and that board is skipped.
        const int id = GetClassBoardID(eType);
        if (id > 0)
            LEDControl(id, -1, level);
    }
    return eERR_OK;
}

// TextDisplayControl takes its parameter through a pointer, so the level is copied into a local
// int. zrm is not checked here, so callers must have checked it.
bool HWPanel::TextDisplaySet(int iID, int iDisplay, eTextDisplayCommand eCommand, UINT32 uiLevel)
{
    int value = int(uiLevel);
    return zrm->TextDisplayControl(iID, iDisplay, eCommand, &value);
}

// The value is stored before the hardware is tried. A refusal from the board therefore still
// leaves the new preference saved, and the call returns eERR_INVALID_RESPONSE.
tag_eSysErrors HWPanel::SetTouchScreenBacklight(int iBrightness, bool bSaveInSysVars)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.backlight);
    DebugPrintf("Set Touch Screen BackLight Brightness %d", iBrightness);
    SystemVars* pStore = Store();
    if (pStore == nullptr)
        return eERR_OK;
    if (bSaveInSysVars)
        pStore->SetTouchScreenBrightness(iBrightness);
    const UINT32 level = BacklightLevel(iBrightness);
    const int id = m_iLCD_BoardID.load();
    // With no LCD board ID the preference is still stored and the call reports eERR_OK.
    if (id > 0)
    {
        DebugPrintf("LCD Brightness set to %d", int(level));
        if (!TextDisplaySet(id, 0, TEXT_DISPLAY_BRIGHTNESS, level))
        {
            DebugPrintf("LCD Brightness could not be set");
            return eERR_INVALID_RESPONSE;
        }
    }
    return eERR_OK;
}

// Sends level 1 directly, which is below BacklightLevel's floor of 5, and leaves the stored
// preference unchanged. Its own mutex, m_op.backlightOff, lets ResetSystem call it while holding
// m_op.reset.
tag_eSysErrors HWPanel::TurnOffTouchScreenBacklight()
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.backlightOff);
    DebugPrintf("Turn off Screen BackLight");
    const int id = m_iLCD_BoardID.load();
    if (id > 0)
    {
        DebugPrintf("Turn off - LCD Brightness set to %d", 1);
        if (!TextDisplaySet(id, 0, TEXT_DISPLAY_BRIGHTNESS, 1))
        {
            DebugPrintf("Turn off - LCD Brightness could not be set");
            return eERR_INVALID_RESPONSE;
        }
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetTransAndCustomLCDBrightness(int iBrightness, bool bSaveInSysVars)
{
    // zrm is not checked here; SetCustomLCDBrightness and SetTransitionLCDBrightness each check it
    // themselves before sending.
    std::lock_guard<std::mutex> lock(m_op.textBrightness);
    SystemVars* pStore = Store();
    if (pStore == nullptr)
        return eERR_OK;
    if (bSaveInSysVars)
        pStore->SetTextDisplayBrightness(iBrightness);
    const UINT32 level = TextBrightnessLevel(iBrightness);
    // The computed level is cached in m_iLCDBrightness, not the step. For example, step 4 caches
    // 110 and sends 110 to all five displays, two custom and three transition.
    m_iLCDBrightness = int(level);
    SetAllCustomLCDBrightness(level);
    SetAllTransitionLCDBrightness(level);
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetTransAndCustomLCDContrast(int iContrast, bool bSaveInSysVars)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.contrast);
    SystemVars* pStore = Store();
    if (pStore == nullptr)
        return eERR_OK;
    if (bSaveInSysVars)
        pStore->SetTextDisplayContrast(iContrast);
    const UINT32 level = TextContrastLevel(iContrast);
    tag_eSysErrors result = eERR_OK;
    // The board's mutex is held across all of its displays. The call is written before "&& ok" so
    // that a refused display does not stop the later displays from being sent the level.
    auto sendAll = [&](eBoardType eType, int iDisplays, const char* szRefused) {
        const int id = GetClassBoardID(eType);
        if (id <= 0)
            return;
        bool ok = true;
        {
            std::lock_guard<std::mutex> board(m_HWPanel[size_t(eType)]);
            for (int display = 0; display < iDisplays; ++display)
                ok = TextDisplaySet(id, display, TEXT_DISPLAY_CONTRAST, level) && ok;
        }
        if (!ok)
        {
            DebugPrintf("%s", szRefused);
            result = eERR_INVALID_RESPONSE;
        }
    };
    // Only the small custom and transition boards get contrast. A refusal on one board is logged
    // and sets eERR_INVALID_RESPONSE but does not stop the other board.
    sendAll(BOARD_TYPE_SM_CUSTOM, 2, "Custom Contrast could not be set");
    sendAll(BOARD_TYPE_SM_TRANSITION, 3, "Trans Contrast could not be set");
    return result;
}

// Custom displays 0 and 1.
void HWPanel::SetAllCustomLCDBrightness(unsigned long ulBrightness)
{
    SetCustomLCDBrightness(0, ulBrightness);
    SetCustomLCDBrightness(1, ulBrightness);
}

// Transition displays 0, 1 and 2.
void HWPanel::SetAllTransitionLCDBrightness(unsigned long ulBrightness)
{
    for (int display = 0; display < 3; ++display)
        SetTransitionLCDBrightness(display, ulBrightness);
}

void HWPanel::SetCustomLCDBrightness(int iInstance, unsigned long ulBrightness)
{
    // Does nothing when zrm is null or the small custom board is absent, and the board's answer is
    // ignored. The board mutex is indexed by board type.
    const int id = m_iSmlCustomBoardID.load();
    if (!zrm || id <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_HWPanel[BOARD_TYPE_SM_CUSTOM]);
    TextDisplaySet(id, iInstance, TEXT_DISPLAY_BRIGHTNESS, UINT32(ulBrightness));
}

void HWPanel::SetTransitionLCDBrightness(int iInstance, unsigned long ulBrightness)
{
    const int id = m_iSmlTransBoardID.load();
    if (!zrm || id <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_HWPanel[BOARD_TYPE_SM_TRANSITION]);
    TextDisplaySet(id, iInstance, TEXT_DISPLAY_BRIGHTNESS, UINT32(ulBrightness));
}

// ---------------------------------------------------------------- the menu's report

tag_eSysErrors HWPanel::UpdateGUI_UserPrefs()
{
    // Reports each stored preference to the menu under "USR_SetPrefProperty", keyed by its index
    // as a string. Numbers are sent as ints and flags as "1" or "0". No index 5 is sent. Without a
    // sink or a store nothing is reported, and the call still returns eERR_OK.
    std::lock_guard<std::mutex> lock(m_op.report);
    IFrameValueSink* pGui = GetFrameValueSink();
    SystemVars* pStore = Store();
    if (pGui == nullptr || pStore == nullptr)
        return eERR_OK;
    auto number = [&](int index, int value) { pGui->FrameValueChanged(std::to_string(index), "USR_SetPrefProperty", value); };
    auto flag = [&](int index, bool value) {
        pGui->FrameValueChanged(std::to_string(index), "USR_SetPrefProperty", value ? "1" : "0");
    };
    number(0, pStore->GetBtnLEDBrightness());
    number(1, pStore->GetPanelBtnBrightness());
    number(2, pStore->GetTouchScreenBrightness());
    number(3, pStore->GetTextDisplayBrightness());
    number(4, pStore->GetTextDisplayContrast());
    number(6, pStore->GetCustomME1Enable());
    number(7, pStore->GetCustomME2Enable());
    flag(8, pStore->GetME1LockedOut());
    flag(9, pStore->GetME2LockedOut());
    flag(10, pStore->GetPGMLockedOut());
    flag(11, pStore->GetShiftLatching());
    flag(12, pStore->GetMemAutoLock());
    // Index 13 is read from the store; no setter in this file writes it.
    flag(13, pStore->GetMemStoreAllOn());
    return eERR_OK;
}

// ---------------------------------------------------------------- panel lock

eSysErrors HWPanel::SetPanelLockMode(int, bool bLock, bool bIsByUser)
{
    // The first argument is ignored. User locks and system locks are kept in two separate flags,
    // and only a user change is announced to the menu, as LOCK_ON or LOCK_OFF.
    std::lock_guard<std::mutex> lock(m_op.lockSet);
    (bIsByUser ? m_iUserPanelLockMode : m_iPanelLockMode) = bLock ? 1 : 0;
    if (bIsByUser)
    {
        if (IFrameValueSink* pGui = GetFrameValueSink())
            pGui->FrameValueChanged("", "HWUserPanelLock", bLock ? "LOCK_ON" : "LOCK_OFF");
    }
    return eERR_OK;
}

int HWPanel::GetPanelLockMode(int iWhatToLock, bool bUserLockOnly)
{
    std::lock_guard<std::mutex> lock(m_op.lockGet);
    // iWhatToLock only feeds this log line and does not pick which lock is read.
    if (iWhatToLock > 100)
        DebugPrintf("WhatToLock %d??", iWhatToLock);
    if (bUserLockOnly)
        return m_iUserPanelLockMode.load();
    // The panel counts as locked if either flag is set. For example, with user 0 and system 1 this
    // returns 1, but asking for the user lock only returns 0.
    return m_iUserPanelLockMode.load() != 0 || m_iPanelLockMode.load() != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- tuning

tag_eSysErrors HWPanel::SetTBarSensitivity(int iBoardID, int iConversionBits, int iTbarAverage, bool bLargeCtrl)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.tbarSens);
    tag_eSysErrors result = eERR_OK;
    // value is taken by copy because TBarCtrl needs a pointer to it. A refused command is logged
    // and sets eERR_FAILED, but the remaining commands are still sent.
    auto send = [&](int tbar, eTBARCmd command, int value, const char* szRefused) {
        if (!zrm->TBarCtrl(iBoardID, tbar, command, &value))
        {
            DebugPrintf("%s", szRefused);
            result = eERR_FAILED;
        }
    };
    // Conversion bits go to T-bar 0 only. The integration count goes to T-bars 0 and 1, and also
    // to T-bar 2 on a large controller.
    send(0, TBAR_SET_CONVERSION_BITS, iConversionBits, "HWPanel::SetTBarSensitivity CONVERSION(0) failed");
    send(0, TBAR_SET_INTEGRATION_COUNT, iTbarAverage, "HWPanel::SetTBarSensitivity INTEGRATION(0) failed");
    send(1, TBAR_SET_INTEGRATION_COUNT, iTbarAverage, "HWPanel::SetTBarSensitivity INTEGRATION(1) failed");
    if (bLargeCtrl)
        send(2, TBAR_SET_INTEGRATION_COUNT, iTbarAverage, "HWPanel::SetTBarSensitivity INTEGRATION(2) failed");
    return result;
}

tag_eSysErrors HWPanel::SetTBarHysterisis(int iID, eHWTBar eTBarIdx, int iHysterisis)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.tbarHyst);
    int value = iHysterisis;
    // Only the one T-bar named by eTBarIdx is changed.
    if (!zrm->TBarCtrl(iID, int(eTBarIdx), TBAR_SET_HYSTERISIS, &value))
    {
        DebugPrintf("HWPanel::SetTBarHysterisis TBarIdx %d: value of %d", int(eTBarIdx), iHysterisis);
        return eERR_FAILED;
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetJoystickSensitivity(int iBoardID, int iAverageX, int iAverageY, int iAverageZ)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.joySens);
    // All three axis averages go to joystick 0 in one command, as a three-int array.
    int xyz[3] = {iAverageX, iAverageY, iAverageZ};
    if (!zrm->JoystickControl(iBoardID, 0, JOYSTICK_SET_INTEGRATION_COUNT, xyz))
    {
        DebugPrintf("HWPanel::SetJoystickSensitivity INTEGRATION failed");
        return eERR_FAILED;
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetJoystickHysterisis(int iID, int iJoystickIdx, int iHysterisis)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.joyHyst);
    DebugPrintf("\tSetJoystickHysterisis Joystick%d, Hysterisis %d", iJoystickIdx, iHysterisis);
    tag_eSysErrors result = eERR_OK;
    // Each axis is sent as an {axis, value} pair. A failed axis is logged, but the others are
    // still tried, and the call returns eERR_FAILED if any axis failed.
    for (int axis = 0; axis < 3; ++axis)
    {
        int axisAndValue[2] = {axis, iHysterisis};
        if (!zrm->JoystickControl(iID, iJoystickIdx, JOYSTICK_SET_HYSTERISIS, axisAndValue))
        {
            DebugPrintf("HWPanel::SetJoystickHysterisis JoystickIdx %d failed for value of %d", iJoystickIdx,
                        iHysterisis);
            result = eERR_FAILED;
        }
    }
    return result;
}

// ---------------------------------------------------------------- reset notice

tag_eSysErrors HWPanel::ResetSystem(eResetType eResetValue)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.reset);
    // Runs while m_op.reset is held and before the board check. The backlight is therefore dimmed
    // even when no custom board exists, and its result is ignored.
    TurnOffTouchScreenBacklight();
    const int id = m_iSmlCustomBoardID.load();
    if (id <= 0)
        return eERR_OK;
    // The alert mode's one-byte parameter: 1 turns it on.
    UINT8 alertOn = 1;
    // Reset types other than soft and factory only dim the backlight. The answers from the display
    // and device calls are not checked, so the call reports eERR_OK.
    switch (eResetValue)
    {
    case eResetType_Soft:
        DebugPrintf("HWPanel::soft reset START");
        // A soft reset clears only display 0 of the small custom board.
        zrm->TextDisplayControl(id, 0, TEXT_DISPLAY_CLEAR, nullptr);
        zrm->TextDisplayWrite(id, 0, "Reset In Progress");
        zrm->DeviceControl(id, PANEL_SYSTEM_ALERT_MODE, &alertOn);
        break;
    case eResetType_Factory:
    case eResetType_FactorySaveIP:
        DebugPrintf("HWPanel::factory reset START");
        // A factory reset sets the system lock, not the user lock. GetPanelLockMode then reports
        // the panel as locked, but no LOCK_ON reaches the menu.
        SetPanelLockMode(0, true, false);
        zrm->TextDisplayControl(id, 0, TEXT_DISPLAY_CLEAR, nullptr);
        // A factory reset also clears display 1 before the notice is written to display 0.
        zrm->TextDisplayControl(id, 1, TEXT_DISPLAY_CLEAR, nullptr);
        zrm->TextDisplayWrite(id, 0, "Reset In Progress");
        zrm->DeviceControl(id, PANEL_SYSTEM_ALERT_MODE, &alertOn);
        break;
    default: break;
    }
    return eERR_OK;
}
