// The panel input: each board kind's handler turns the board's key, T-bar,
// joystick and encoder events into logical events of the controller core,
// and routes key presses to the production test and T-bar and joystick
// moves to the touch-screen diagnostic page while those are active.
#include <cstdio>

#include "Interface/FrameValueSink.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"

namespace
{
// Pause between two checks of the busy hooks while a key press waits for the menu and async work
// to finish.
constexpr std::chrono::microseconds kKeyPressPoll{1000};
// Pause after every LCD-board event, so consecutive knob events reach the controller at least this
// far apart.
constexpr std::chrono::milliseconds kKnobSpacing{1};
// Each joystick axis is accepted only within -4096 to 4096 inclusive; a single axis outside this
// range drops the whole event.
constexpr int kJoystickLimit = 4096;
// T-bar positions are accepted only within 0 to 4096 inclusive.
constexpr int kTBarTop = 4096;

// An unset hook counts as "no", so a missing hook never blocks input or delays it.
bool Asked(const std::function<bool()>& hook) { return hook && hook(); }

// The bank of every event of the small panel.
constexpr int kSmallPanelBank = 0;

// Chooses the ButtonEvent overload by casting iObj to the object enum of its panel kind. Aux is
// chosen only when eFirstKind is AUX_PANEL, and memory only when eFirstKind is EMEM_PANEL. Mixer
// is always chosen for MIXER_PANEL, and every other case is sent as a half-mixer object.
tag_eSysErrors SendButton(ICtrlMainInterface& main, ePanelType ePanel, int iObj, eButtonState eState, int iIndex,
                          ePanelType eFirstKind)
{
    // The keyboard's kinds are aux, M/E and half mixer; the transition
    // board's memory, M/E and half mixer: eFirstKind names the one that
    // differs.
    if (ePanel == eFirstKind && ePanel == AUX_PANEL)
        return main.ButtonEvent(kSmallPanelBank, static_cast<eAUXObj>(iObj), eState, iIndex);
    if (ePanel == eFirstKind && ePanel == EMEM_PANEL)
        return main.ButtonEvent(kSmallPanelBank, static_cast<eEMEMObj>(iObj), eState, iIndex);
    if (ePanel == MIXER_PANEL)
        return main.ButtonEvent(kSmallPanelBank, static_cast<eMixerObj>(iObj), eState, iIndex);
    return main.ButtonEvent(kSmallPanelBank, static_cast<eHalfMixerObj>(iObj), eState, iIndex);
}
} // namespace

// Input is taken only while a controller is attached, no reset hook reports progress and no code
// upgrade is flagged. Each event handler checks this before it takes its mutex.
bool HWPanel::InputGate() const
{
    return m_pMain.load() && !Asked(m_config.hooks.resetInProgress) && !GetGlobalCodeUpgradeInProgressFlag();
}

// Uses the configured clock when one is set, and otherwise the system clock. Every pause in this
// input path goes through it.
SleepClock& HWPanel::EventClock() const
{
    return m_config.eventClock ? *m_config.eventClock : SystemSleepClock();
}

// Hands the call to the configured hook when there is one. Otherwise it runs the call inline on
// the caller's thread.
void HWPanel::HardwareCall(const std::function<void()>& call)
{
    if (m_config.hooks.hardwareCall)
        m_config.hooks.hardwareCall(call);
    else
        call();
}

// Loads the controller pointer once, so the whole call uses that one controller. A null pointer
// returns eERR_POINTER_INVALID without calling anything. The result starts at eERR_OK and is read
// only after HardwareCall returns.
tag_eSysErrors HWPanel::ControllerCall(const std::function<tag_eSysErrors(ICtrlMainInterface&)>& call)
{
    ICtrlMainInterface* pMain = m_pMain.load();
    if (!pMain)
        return eERR_POINTER_INVALID;
    tag_eSysErrors result = eERR_OK;
    HardwareCall([&] { result = call(*pMain); });
    return result;
}

void HWPanel::WaitBeforeKeyPress()
{
    // Polled, because the flags are plain atomics of the main loop and the
    // menu; the deadline is the steady clock's, or the pauses' sum where the
    // pauses take no time (tests).
    auto busy = [this] {
        return Asked(m_config.hooks.menuUpdateInProgress) || Asked(m_config.hooks.asyncInProgress);
    };
    const auto start = std::chrono::steady_clock::now();
    std::chrono::microseconds slept{0};
    while (busy())
    {
        // Either bound ends the wait: the summed sleeps cover a clock whose sleeps take no time,
        // and the steady clock covers real elapsed time. On timeout the key press goes ahead
        // anyway.
        if (slept >= kKeyPressWait || std::chrono::steady_clock::now() - start >= kKeyPressWait)
        {
            DebugPrintf("Timeout reached\r\n");
            return;
        }
        EventClock().Sleep(kKeyPressPoll);
        slept += kKeyPressPoll;
    }
}

// Reads the lock mode of panel 0; any nonzero mode counts as locked.
bool HWPanel::PanelLocked() { return GetPanelLockMode(0, false) != 0; }

// Checks run in this order: gate, the board's own mutex, production test, lock. Test mode is
// checked before the lock, so key testing still works on a locked panel.
void HWPanel::EventSmallKeyBoard(PanelEvent_t* pEvent)
{
    if (!pEvent || !InputGate())
        return;
    std::lock_guard<std::mutex> lock(m_evtSmallKeyboard);
    if (GetHardwareTestMode() == 1)
    {
        HandleProductionButtonPressTest(pEvent);
        return;
    }
    if (PanelLocked())
        return;
    if (pEvent->t != BUTTON_DOWN_EVENT && pEvent->t != BUTTON_UP_EVENT)
    {
        DebugPrintf("EventSmallKeyboard() Unknown Event");
        return;
    }
    const bool bDown = pEvent->t == BUTTON_DOWN_EVENT;
    ePanelType ePanel = HALF_MIXER_PANEL;
    int iObj = 0;
    int iIndex = 0;
    // A key the keyboard map rejects is dropped silently; ePanel's default is used only until the
    // map fills it in.
    if (MapSmallKeyBoard(static_cast<PanelButtonEvent_t*>(pEvent)->button, &ePanel, &iObj, &iIndex) != eERR_OK)
        return;
    // Only presses wait for the menu and async work; releases are sent at once.
    if (bDown)
        WaitBeforeKeyPress();
    const eButtonState eState = bDown ? BUTTON_PRESSED : BUTTON_RELEASED;
    const tag_eSysErrors e = ControllerCall(
        [&](ICtrlMainInterface& main) { return SendButton(main, ePanel, iObj, eState, iIndex, AUX_PANEL); });
    // Non-negative results count as success; only negative codes are logged.
    if (e >= 0)
        return;
    if (bDown)
        DebugPrintf("Board call DOWN returned from EventSmallKeyboard: eRet %d", int(e));
    else
        DebugPrintf("Board call UP returned from EventSmallKeyboard: eRet %d", int(e));
}

// The button number goes straight through as the index of CUSTOM_IN_BTN, with no key map and no
// key-press wait.
void HWPanel::EventCustomPanel(PanelEvent_t* pEvent)
{
    if (!pEvent || !InputGate())
        return;
    std::lock_guard<std::mutex> lock(m_evtCustom);
    if (GetHardwareTestMode() == 1)
    {
        HandleProductionButtonPressTest(pEvent);
        return;
    }
    if (PanelLocked())
        return;
    // The pointer is read once and then used inside the hardware call.
    ICtrlMainInterface* pMain = m_pMain.load();
    HardwareCall([&] {
        if (pEvent->t == BUTTON_DOWN_EVENT)
        {
            const int key = static_cast<PanelButtonEvent_t*>(pEvent)->button;
            const tag_eSysErrors e = pMain->ButtonEvent(kSmallPanelBank, CUSTOM_IN_BTN, BUTTON_PRESSED, key);
            if (e < 0)
                DebugPrintf("CustomPanelEvent: BUTTON_DOWN Returned bad.  eRet %d", int(e));
        }
        else if (pEvent->t == BUTTON_UP_EVENT)
        {
            const int key = static_cast<PanelButtonEvent_t*>(pEvent)->button;
            const tag_eSysErrors e = pMain->ButtonEvent(kSmallPanelBank, CUSTOM_IN_BTN, BUTTON_RELEASED, key);
            if (e < 0)
                DebugPrintf("CustomPanelEvent: BUTTON_UP Returned bad.  eRet %d", int(e));
        }
        else
            DebugPrintf("EventCustomPanel() Unknown Event");
    });
}

// Unlike the key boards, this handler has no test-mode or lock check. Each encoder reports its
// number and its relative movement.
void HWPanel::EventLCDPanel(PanelEvent_t* pEvent)
{
    if (!pEvent || !InputGate())
        return;
    std::lock_guard<std::mutex> lock(m_evtLCD);
    if (pEvent->t == ENCODER_WHEEL_EVENT)
    {
        const auto* p = static_cast<PanelEncoderEvent_t*>(pEvent);
        const tag_eSysErrors e =
            ControllerCall([&](ICtrlMainInterface& main) { return main.KnobEvent(p->number, p->relativePosition); });
        if (e < 0)
            DebugPrintf("KnobEvent(%d, %d). Ret %d", p->number, p->relativePosition, int(e));
    }
    else
        DebugPrintf("LCDPanel() Unknown Event %d", int(pEvent->t));
    // Successive knob events at least a millisecond apart.
    EventClock().Sleep(kKnobSpacing);
}

// While the T-bar diagnostic menu is open, the panel lock is ignored so the bar and joystick can
// be tested. Key events are dropped in that state.
void HWPanel::EventSmallTransitionBoard(PanelEvent_t* pEvent)
{
    if (!pEvent || !InputGate())
        return;
    std::lock_guard<std::mutex> lock(m_evtTransition);
    if (GetHardwareTestMode() == 1)
    {
        HandleProductionButtonPressTest(pEvent);
        return;
    }
    const bool bDiag = GetDiagTbarMenuOpen();
    if (PanelLocked() && !bDiag)
        return;
    switch (pEvent->t)
    {
    case JOYSTICK_MOVED_EVENT: {
        const auto* p = static_cast<PanelJoystickEvent_t*>(pEvent);
        const int x = p->position[0];
        const int y = p->position[1];
        const int z = p->position[2];
        // The range check applies to all three axes before any of them is used.
        auto outside = [](int v) { return v < -kJoystickLimit || v > kJoystickLimit; };
        if (outside(x) || outside(y) || outside(z))
        {
            DebugPrintf("Joystick data invalid %d %d %d", x, y, z);
            return;
        }
        if (bDiag)
        {
            if (IFrameValueSink* pSink = GetFrameValueSink())
            {
                char text[48];
                // Each axis is scaled to percent of 2048 with truncation, e.g. 1000 gives 48, 4096
                // gives 200 and -2048 gives -100.
                std::snprintf(text, sizeof text, "%d %d %d", x * 100 / 2048, y * 100 / 2048, z * 100 / 2048);
                pSink->FrameValueChanged("0", "DG_TBAR_JstkStatusValue ", std::string(text));
            }
        }
        else if (GetJoyStickEnabled())
        {
            std::lock_guard<std::mutex> mailbox(m_joystickMutex);
            // The mailbox keeps only the latest position; a move not yet taken by HandleJoystick
            // is overwritten.
            m_joystick = JoystickMailbox{x, y, z, true};
        }
        return;
    }
    case TBAR_MOVED_EVENT:
        TBarMoved(static_cast<PanelTBarEvent_t*>(pEvent));
        return;
    case BUTTON_DOWN_EVENT:
    case BUTTON_UP_EVENT: {
        if (bDiag)
            return;
        const bool bDown = pEvent->t == BUTTON_DOWN_EVENT;
        ePanelType ePanel = HALF_MIXER_PANEL;
        int iObj = 0;
        int iIndex = 0;
        if (MapSmallTranBoard(static_cast<PanelButtonEvent_t*>(pEvent)->button, &ePanel, &iObj, &iIndex) != eERR_OK)
            return;
        // This board waits before both presses and releases, unlike the small keyboard, which
        // waits only before presses.
        WaitBeforeKeyPress();
        const eButtonState eState = bDown ? BUTTON_PRESSED : BUTTON_RELEASED;
        const tag_eSysErrors e = ControllerCall(
            [&](ICtrlMainInterface& main) { return SendButton(main, ePanel, iObj, eState, iIndex, EMEM_PANEL); });
        if (e >= 0)
            return;
        if (bDown)
            DebugPrintf("Board call DOWN returned from Transition PanelEvent: eRet %d", int(e));
        else
            DebugPrintf("Board call UP Returned from Transition PanelEvent: eRet %d.", int(e));
        return;
    }
    default:
        DebugPrintf("EventSmallTransitionBoard() Unknown Event");
        return;
    }
}

// Steps run in order: range check, only the two known bars, diagnostic menu, enabled check,
// duplicate filter, menu-update check, then record and send.
void HWPanel::TBarMoved(PanelTBarEvent_t* pEvent)
{
    const int position = pEvent->position;
    if (position < 0 || position > kTBarTop)
    {
        DebugPrintf("Tbar data invalid %d", position);
        return;
    }
    if (pEvent->number != eHW_TBAR_FME0 && pEvent->number != eHW_TBAR_HME)
        return;
    if (GetDiagTbarMenuOpen())
    {
        HandleDiagTbarMovements(pEvent);
        return;
    }
    const bool bME = pEvent->number == eHW_TBAR_FME0;
    const ePanelType ePanel = bME ? MIXER_PANEL : HALF_MIXER_PANEL;
    if (!GetTBarEnabled(ePanel, 0))
        return;
    // A position equal to the last one recorded for that bar is not sent again, e.g. two reports
    // of 2048 in a row send only once.
    if (position == (bME ? GetLastFMeTBarValue(0) : GetLastHMeTBarValue()))
        return;
    // A move dropped while the menu updates is not remembered: the same
    // position reported after the update still reaches the transition.
    if (Asked(m_config.hooks.menuUpdateInProgress))
        return;
    // The position is recorded before the send, so a failed send still counts as the last value.
    if (bME)
        SetLastFMeTBarValue(0, position);
    else
        SetLastHMeTBarValue(position);
    // The first-move flag is only read here and passed on to TBarEvent.
    const bool bFirst = bME ? GetFirstFMETBarFlag() : GetFirstHMETBarFlag();
    const tag_eSysErrors e = ControllerCall(
        [&](ICtrlMainInterface& main) { return main.TBarEvent(ePanel, kSmallPanelBank, position, bFirst); });
    if (e >= 0)
        return;
    if (bME)
        DebugPrintf("Tbar ME Transition PanelEvent call: eRet %d.", int(e));
    else
        DebugPrintf("Tbar HME Transition PanelEvent call: eRet %d.", int(e));
}

// Takes and clears the pending move under the mailbox mutex, then sends it outside the lock so
// event handlers are not held up. It returns false when nothing is pending, and the controller's
// result is not checked.
bool HWPanel::HandleJoystick()
{
    JoystickMailbox position;
    {
        std::lock_guard<std::mutex> lock(m_joystickMutex);
        if (!m_joystick.moved)
            return false;
        position = m_joystick;
        m_joystick.moved = false;
    }
    ControllerCall([&](ICtrlMainInterface& main) { return main.JoystickEvent(position.x, position.y, position.z); });
    return true;
}

void HWPanel::HandleDiagTbarMovements(PanelEvent_t* pEvent)
{
    const auto* p = static_cast<PanelTBarEvent_t*>(pEvent);
    // Converts 0–4096 to a rounded percent, e.g. 2048 gives 50.5 then 50, and 4096 gives 100.5
    // then 100.
    const int percent = static_cast<int>(p->position / 40.96 + 0.5);
    IFrameValueSink* pSink = GetFrameValueSink();
    if (p->number == eHW_TBAR_FME0)
    {
        if (pSink)
            pSink->FrameValueChanged("1", "DG_TBAR_StatusValue ", percent);
        DebugPrintf("***************ME:TBar %d (%d%%)", p->position, percent);
    }
    else
    {
        if (pSink)
            pSink->FrameValueChanged("3", "DG_TBAR_StatusValue ", percent);
        DebugPrintf("***************HME:TBar %d (%d%%)", p->position, percent);
    }
}

// Only presses are handled. The key's LED is toggled and then set to full white, and the scan code
// is shown on the diagnostic page.
void HWPanel::HandleProductionButtonPressTest(PanelEvent_t* pEvent)
{
    if (pEvent->t != BUTTON_DOWN_EVENT)
        return;
    const int key = static_cast<PanelButtonEvent_t*>(pEvent)->button;
    zrm->LEDControl(pEvent->id, key, LED_TOGGLE);
    zrm->LEDControl(pEvent->id, key, colorRGBA{255, 255, 255, 255});
    if (IFrameValueSink* pSink = GetFrameValueSink())
        pSink->FrameValueChanged("None", "DG_BtnScancode", key);
    DebugPrintf("Test %d, %d, ON", pEvent->id, key);
}

// Only the listed steps are logged and shown; any other percentage, e.g. 20, is ignored.
void HWPanel::ProgressCallback(int iPercent)
{
    switch (iPercent)
    {
    case 1:
    case 10:
    case 35:
    case 50:
    case 75:
    case 90:
    case 95:
    case 100:
        DebugPrintf("Progress %d", iPercent);
        DisplayLoadProgress(iPercent);
        return;
    default:
        return;
    }
}
