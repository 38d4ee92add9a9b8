/*
 * Runs the hardware diagnostic pages: tally outputs, GPOs, T-bar and joystick checks, and LED and
 * display tests. Most entry points take the instance mutex, fetch the hardware panel, and return
 * eERR_POINTER_INVALID when it is missing. While a test is open the panel is held under the system
 * lock. Leaving a test restores the changed state by resending init data, and only then lifts the
 * lock. Results go to the GUI through the frame value sink. A single instance is reached through
 * GetDiagnostics.
 */
#include "ctrlpanel/Diagnostics.h"

#include <cstdio>
#include <functional>
#include <string>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameServices.h"
#include "hwpanel/HWPanel.h"
#include "memories/GPIOMgr.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"

namespace
{
constexpr int kDiagButtons = 10;
constexpr int kSliderLamps = 16;

// The system panel lock (not the operator's own).
void SystemLock(HWPanel& panel, bool bLock) { panel.SetPanelLockMode(0, bLock, false); }

// A test page opened: the panel locked, then the page shown; closed: what
// the test changed restored, then the lock lifted.
void EnterOrLeavePage(bool bEnter, const std::function<void()>& show, const std::function<void()>& restore)
{
    HWPanel* pPanel = GetHWPanel();
    if (bEnter && pPanel)
        SystemLock(*pPanel, true);
    (bEnter ? show : restore)();
    if (!bEnter && pPanel)
        SystemLock(*pPanel, false);
}

// Converts a 0 to 4096 board position to a rounded percentage: 4096 gives 100, and 2048 gives 50.
int Percent(int iPosition) { return static_cast<int>(iPosition / 40.96 + 0.5); }

// A fully opaque colour from red, green and blue.
tagRGBA RGBA(UINT8 red, UINT8 green, UINT8 blue)
{
    tagRGBA c{};
    c.ucRed = red;
    c.ucGreen = green;
    c.ucBlue = blue;
    c.ucAlpha = 255;
    return c;
}

colorRGBA Colour(UINT8 red, UINT8 green, UINT8 blue) { return colorRGBA{255, red, green, blue}; }

// Both senders drop the value silently when no frame value sink exists.
void SendText(const char* szItem, const char* szProperty, const std::string& text)
{
    if (IFrameValueSink* pSink = GetFrameValueSink())
        pSink->FrameValueChanged(szItem, szProperty, text);
}
void SendInt(const char* szItem, const char* szProperty, int value)
{
    if (IFrameValueSink* pSink = GetFrameValueSink())
        pSink->FrameValueChanged(szItem, szProperty, value);
}
} // namespace

Diagnostics::Diagnostics() : m_MutexPtr(std::make_unique<GenericMUTEX>("Diagnostics mutex"))
{
    m_eMatch.fill(TALLY_CLEAR);
}

// Taking and releasing the mutex makes destruction wait for a call that still holds it.
Diagnostics::~Diagnostics()
{
    m_MutexPtr->getMutex();
    m_MutexPtr->releaseMutex();
}

// Takes no lock; callers hold the mutex.
void Diagnostics::SetTallyArray(eTallyMatchAction eAction) { m_eMatch.fill(eAction); }

// Returns a copy taken under the lock.
std::array<eTallyMatchAction, kTallyOutputs> Diagnostics::GetTallyArray() const
{
    GenericMutexLock lock(*m_MutexPtr);
    return m_eMatch;
}

// Sends all outputs at once; with no frame link it is a no-op returning OK.
tag_eSysErrors Diagnostics::SendTally()
{
    FrameLinkIF* pLink = GetFrameServices().GetFrameComm();
    return pLink ? pLink->SetTally(m_eMatch.data()) : eERR_OK;
}

// A value of 1 sets and anything else clears. With bAll every output changes. Otherwise outputs
// are 1-based, so tally 1 is index 0, and all other outputs become don't-care. An out-of-range
// number leaves the array as it was, but it is still sent.
tag_eSysErrors Diagnostics::SetDiagTally(int iTallyNum, int iValue, bool bAll)
{
    GenericMutexLock lock(*m_MutexPtr);
    const eTallyMatchAction eAction = iValue == 1 ? TALLY_SET : TALLY_CLEAR;
    if (bAll)
        SetTallyArray(eAction);
    else if (iTallyNum >= 1 && iTallyNum <= kTallyOutputs)
    {
        SetTallyArray(TALLY_DONT_CARE);
        m_eMatch[size_t(iTallyNum - 1)] = eAction;
    }
    SendTally();
    return eERR_OK;
}

tag_eSysErrors Diagnostics::TallyEnterExitMenu(int iTestValue)
{
    GenericMutexLock lock(*m_MutexPtr);
    // Leaving clears and sends every tally before the tally manager restores its pins.
    EnterOrLeavePage(iTestValue == 1, [] { GetTallyMgr()->UpdateDiagMenu(); },
                     [this] {
                         SetTallyArray(TALLY_CLEAR);
                         SendTally();
                         GetTallyMgr()->UpdateAllTallyPins(true);
                     });
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SetDiagGPO(int iNum, int iValue)
{
    GenericMutexLock lock(*m_MutexPtr);
    GetGPIOMgr()->SetGPO(iNum, iValue != 0, true);
    return eERR_OK;
}

tag_eSysErrors Diagnostics::GPIOEnterExitMenu(int iTestValue)
{
    GenericMutexLock lock(*m_MutexPtr);
    // Leaving the GPIO page only lifts the lock.
    EnterOrLeavePage(iTestValue == 1, [] { GetGPIOMgr()->InitMenuGPIO(); }, [] {});
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SetTBarTopBottom(int iTestType, int iTop)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel || !GetSystemVars())
        return eERR_POINTER_INVALID;
    // Test types map to the board's T-bars; NONE and unknown types return OK without touching
    // hardware.
    int iTBar;
    switch (iTestType)
    {
    case eTBAR_ME1: iTBar = eHW_TBAR_FME0; break;
    case eTBAR_ME2: iTBar = eHW_TBAR_FME1; break;
    case eTBAR_PGM: iTBar = eHW_TBAR_HME; break;
    case eHW_NONE: DebugPrintf("Diag TBar TOP/Bottom  NONE: 'NOT HANDLED'"); return eERR_OK;
    default: DebugPrintf("default: Diag TBar TOP/Bottom TestType: 'NOT HANDLED'"); return eERR_OK;
    }
    // Saved to flash only when the board accepted the change.
    const tag_eSysErrors e = pPanel->SetBoardTBarBottomOrTop(iTBar, iTop != 0);
    if (e != eERR_OK)
        return e;
    return pPanel->SaveBPanelTransitionBoardValuesToFlash();
}

tag_eSysErrors Diagnostics::JoyStickRecenter()
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    // Without GUI control this silently returns OK.
    if (!pPanel || !GetGUIControl())
        return eERR_OK;
    const tag_eSysErrors e = pPanel->SetBoardJoystickRecenter();
    if (e != eERR_OK)
    {
        DebugPrintf("Diag:: Could not save board values to flash");
        return e;
    }
    char text[48];
    // After a recentre the GUI is shown zero on all three axes before the values are saved.
    std::snprintf(text, sizeof text, "%d %d %d", 0, 0, 0);
    SendText("0", "DG_TBAR_JstkStatusValue ", text);
    return pPanel->SaveBPanelTransitionBoardValuesToFlash();
}

tag_eSysErrors Diagnostics::SendEnablesToGui()
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel || !GetGUIControl())
        return eERR_OK;
    // GUI items 0 to 3 are the joystick, mixer 1, mixer 2 and the half mixer T-bar, each reported
    // as 1 when enabled and 0 otherwise.
    const struct
    {
        const char* szItem;
        bool bEnabled;
        const char* szLog;
    } kEnables[] = {
        {"0", pPanel->GetJoyStickEnabled(), "Diag::SendEnablesToGui: JoyStick TBAR %d"},
        {"1", pPanel->GetTBarEnabled(MIXER_PANEL, 0), "Diag::SendEnablesToGui: Mixer 1 TBAR %d"},
        {"2", pPanel->GetTBarEnabled(MIXER_PANEL, 1), "Diag::SendEnablesToGui: Mixer 2 TBAR %d"},
        {"3", pPanel->GetTBarEnabled(HALF_MIXER_PANEL, 0), "Diag::SendEnablesToGui: HalfMixer TBAR %d"},
    };
    for (const auto& enable : kEnables)
    {
        DebugPrintf(enable.szLog, int(enable.bEnabled));
        SendInt(enable.szItem, "DG_TBAR_SetHWMode", enable.bEnabled ? 1 : 0);
    }
    return eERR_OK;
}

tag_eSysErrors Diagnostics::DiagTBarJoyStickTests(int iTestType, int iTestValue)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    const bool bOn = iTestValue != 0;
    switch (iTestType)
    {
    case eJOYSTICK: pPanel->SetJoyStickEnabled(bOn); break;
    case eTBAR_ME1: pPanel->SetTBarEnabled(MIXER_PANEL, 0, bOn); break;
    case eTBAR_ME2: pPanel->SetTBarEnabled(MIXER_PANEL, 1, bOn); break;
    case eTBAR_PGM: pPanel->SetTBarEnabled(HALF_MIXER_PANEL, 0, bOn); break;
    case eHW_NONE: DebugPrintf("Diag TBar/Joystick Test: 'NOT HANDLED'"); break;
    default: DebugPrintf("default: Diag TBar/Joystick Test: 'NOT HANDLED'"); break;
    }
    return eERR_OK;
}

// With no GUI only the lock is lifted. Closing lifts the lock and resends the transition LCDs.
// Opening locks the panel and reports the current positions.
tag_eSysErrors Diagnostics::DiagTBarJoyStickMenuActive(bool iMenuIsActive)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    if (!GetGUIControl())
    {
        SystemLock(*pPanel, false);
        return eERR_OK;
    }
    pPanel->SetDiagTbarMenuOpen(iMenuIsActive);
    SendEnablesToGui();
    if (!iMenuIsActive)
    {
        SystemLock(*pPanel, false);
        return SendInitDataToPanels(HW_UPDATE_TRANS_LCD);
    }
    SystemLock(*pPanel, true);
    int position = 0;
    pPanel->GetTBarPosition(eHW_TBAR_FME0, &position);
    SendInt("1", "DG_TBAR_StatusValue ", Percent(position));
    // Item 2 is always reported as 0.
    SendInt("2", "DG_TBAR_StatusValue ", 0);
    pPanel->GetTBarPosition(eHW_TBAR_HME, &position);
    SendInt("3", "DG_TBAR_StatusValue ", Percent(position));
    int x = 0, y = 0, z = 0;
    const tag_eSysErrors e = pPanel->GetJoyStickPosition(&x, &y, &z);
    if (e != eERR_OK)
    {
        DebugPrintf("Diag::DiagTBarJoyStickMenuActive GetJoyStickPosition eRet %d", int(e));
        return e;
    }
    // The board's numbers, whatever they are, scaled without overflow.
    auto percent = [](int v) { return static_cast<long long>(v) * 100 / 2048; };
    char text[80];
    std::snprintf(text, sizeof text, "%lld %lld %lld", percent(x), percent(y), percent(z));
    SendText("0", "DG_TBAR_JstkStatusValue ", text);
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SendInitDataToPanels(eHWUpdateType eUpdateType)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    tag_eSysErrors result = eERR_OK;
    // A full update first applies the stored text display brightness, or 0 without stored
    // settings.
    if (eUpdateType == HW_UPDATE_ALL)
    {
        SystemVars* pStore = GetSystemVars();
        const int iBrightness = pStore ? pStore->GetTextDisplayBrightness() : 0;
        result = pPanel->SetTransAndCustomLCDBrightness(iBrightness, false);
        if (result != eERR_OK)
            DebugPrintf("Diag::SetTransAndCustomLCDBrightness(iBrightness) brightness = %d ret = %d.", iBrightness,
                        int(result));
    }
    if (ICtrlMainInterface* pCore = pPanel->GetCtrlMainObject())
    {
        // When a core object exists its result replaces the brightness result.
        result = pCore->SendInitData(eUpdateType);
        if (result != eERR_OK)
            DebugPrintf("Diag::SendInitData(eHWUpdateType) type = %d ret = %d.", int(eUpdateType), int(result));
    }
    return result;
}

// Codes 1 to 4 paint every aux, mixer and half mixer button in kColours[iColor-1], so 3 picks
// Colour(255, 0, 0). Code 0 restores normal backlights, code 5 turns every section white and
// drives the listed LEDs, and other codes are logged and ignored.
tag_eSysErrors Diagnostics::ChangePanelButtonColors(int iColor)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    static const colorRGBA kColours[] = {Colour(0, 255, 0), Colour(0, 0, 255), Colour(255, 0, 0),
                                         Colour(255, 255, 255)};
    if (iColor == 0)
    {
        const tag_eSysErrors e = SendInitDataToPanels(HW_UPDATE_BUTTON_BACKLIGHT);
        if (e != eERR_OK)
            DebugPrintf("Diag::SendInitDataToPanels(HW_UPDATE_BUTTON_BACKLIGHT) ret = %d.", int(e));
        return e;
    }
    if (iColor >= 1 && iColor <= 4)
    {
        for (ePanelType ePanel : {AUX_PANEL, MIXER_PANEL, HALF_MIXER_PANEL})
            pPanel->SetColors(ePanel, kColours[iColor - 1], 1, true);
        return eERR_OK;
    }
    if (iColor != 5)
    {
        DebugPrintf("Diagnostics: Color %d not defined", iColor);
        return eERR_OK;
    }
    const colorRGBA white = Colour(255, 255, 255);
    const struct
    {
        ePanelType ePanel;
        int iMask;
    } kSections[] = {{AUX_PANEL, 1},        {MIXER_PANEL, 1},  {MIXER_PANEL, 2}, {HALF_MIXER_PANEL, 1},
                     {HALF_MIXER_PANEL, 2}, {CUSTOM_PANEL, 1}, {EMEM_PANEL, 1}};
    for (const auto& section : kSections)
        pPanel->SetColors(section.ePanel, white, section.iMask, true);
    for (eHalfMixerObj eObj : {HME_TRANS_DSK_LED, HME_TRANS_TBAR_LED_TOP, HME_TRANS_TBAR_LED_BOTTOM})
        pPanel->SetLEDState(0, eObj, 0, true);
    for (int lamp = 0; lamp < kSliderLamps; ++lamp)
    {
        pPanel->SetLEDState(0, HME_TRANS_TBAR_LED, lamp, true);
        pPanel->SetLEDState(0, ME_TRANS_TBAR_LED, lamp, true);
    }
    for (eMixerObj eObj : {ME_BUS_KEY_SELECT_LED_BOTTOM, ME_BUS_KEY_SELECT_LED_TOP, ME_BUS_KEY_SELECT_LED_CUSTOM,
                           ME_TRANS_KEY1_LED, ME_TRANS_KEY2_LED, ME_TRANS_TBAR_LED_TOP, ME_TRANS_TBAR_LED_BOTTOM})
        pPanel->SetLEDState(0, eObj, 0, true);
    return eERR_OK;
}

// Takes no lock and is called from SetHardwareTestMode under its lock.
tag_eSysErrors Diagnostics::SetAllLEDsToOff()
{
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    const colorRGBA black{0, 0, 0, 0};
    const struct
    {
        ePanelType ePanel;
        int iMask;
    } kSections[] = {{AUX_PANEL, 1},        {MIXER_PANEL, 1},  {MIXER_PANEL, 2}, {HALF_MIXER_PANEL, 1},
                     {HALF_MIXER_PANEL, 2}, {CUSTOM_PANEL, 1}, {EMEM_PANEL, 1}};
    for (const auto& section : kSections)
        pPanel->SetColors(section.ePanel, black, section.iMask, false);
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SetAllTextandButtonDisplays(int iTestValue)
{
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    // Test value 1 passes 0 to the panel and 2 passes 1; any other value does nothing.
    if (iTestValue == 1)
        pPanel->SetAllTextandButtonDisplays(0);
    else if (iTestValue == 2)
        pPanel->SetAllTextandButtonDisplays(1);
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SetAllTextandButtonDisplaysBacklight(int iTestValue)
{
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    SystemVars* pStore = GetSystemVars();
    switch (iTestValue)
    {
    // Value 0 restores the stored text and button brightness, which needs stored settings; values
    // 1 and 2 go straight to the panel.
    case 0:
        if (pStore)
        {
            pPanel->SetTransAndCustomLCDBrightness(pStore->GetTextDisplayBrightness(), false);
            pPanel->SetKeyboardButtonLCDBrightness(pStore->GetBtnLEDBrightness(), false, true);
        }
        break;
    case 1:
    case 2: pPanel->SetAllTextandButtonDisplaysBrightness(iTestValue); break;
    case 3:
    case 4: {
        // Value 3 gives red backgrounds with screen brightness 0, and value 4 gives green
        // backgrounds with brightness 255.
        const tagRGBA colour = iTestValue == 3 ? RGBA(255, 0, 0) : RGBA(0, 255, 0);
        for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
            for (int button = 0; button < kDiagButtons; ++button)
                pPanel->SetLCDTextBackgroundColor(0, ePanel, button, colour, true);
        const unsigned long ulBrightness = iTestValue == 3 ? 0 : 255;
        pPanel->SetAllCustomLCDBrightness(ulBrightness);
        pPanel->SetAllTransitionLCDBrightness(ulBrightness);
        break;
    }
    default: break;
    }
    // The mixer and half mixer button LCDs are always updated, even for values that changed
    // nothing.
    pPanel->UpdateAllButtonLCDs(0, MIXER_PANEL);
    pPanel->UpdateAllButtonLCDs(0, HALF_MIXER_PANEL);
    return eERR_OK;
}

tag_eSysErrors Diagnostics::SetHardwareTestMode(int iTestType, int iTestValue)
{
    GenericMutexLock lock(*m_MutexPtr);
    HWPanel* pPanel = GetHWPanel();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    // Type 4 only ends tests, so it does not lock first; leave still lifts the lock.
    if (iTestType != 4)
        SystemLock(*pPanel, true);
    // Leaving a test: the pixels (where asked) and the flags back, the
    // panel's state sent again, the lock lifted.
    auto leave = [&](eHWUpdateType eFirst, const eHWUpdateType* pSecond) {
        pPanel->SetHardwarePanelTestActive(false);
        pPanel->SetHardwareTestMode(0);
        SendInitDataToPanels(eFirst);
        if (pSecond)
            SendInitDataToPanels(*pSecond);
        SystemLock(*pPanel, false);
    };
    switch (iTestType)
    {
    case 0:
        pPanel->SetHardwarePanelTestActive(true);
        ChangePanelButtonColors(iTestValue);
        break;
    // Value 1 starts the LED-off test with every section dark; any other value ends it and
    // restores backlights.
    case 1:
        if (iTestValue == 1)
        {
            pPanel->SetHardwarePanelTestActive(true);
            SetAllLEDsToOff();
            pPanel->SetHardwareTestMode(1);
        }
        else
            leave(HW_UPDATE_BUTTON_BACKLIGHT, nullptr);
        break;
    case 2:
        pPanel->SetHardwarePanelTestActive(true);
        SetAllTextandButtonDisplaysBacklight(iTestValue);
        break;
    case 3:
        // Value 0 blanks the displays, then resends bus text and the transition LCDs before
        // unlocking.
        if (iTestValue == 0)
        {
            pPanel->SetAllTextandButtonDisplays(0);
            const eHWUpdateType eTrans = HW_UPDATE_TRANS_LCD;
            leave(HW_UPDATE_BUS_LCD_TEXT, &eTrans);
        }
        else
        {
            pPanel->SetHardwarePanelTestActive(true);
            SetAllTextandButtonDisplays(iTestValue);
        }
        break;
    case 4:
        pPanel->SetAllTextandButtonDisplays(0);
        leave(HW_UPDATE_ALL, nullptr);
        break;
    default: leave(HW_UPDATE_ALL, nullptr); break;
    }
    return eERR_OK;
}

// Built on the first call and shared by every caller afterwards.
Diagnostics* GetDiagnostics()
{
    static Diagnostics diagnostics;
    return &diagnostics;
}
