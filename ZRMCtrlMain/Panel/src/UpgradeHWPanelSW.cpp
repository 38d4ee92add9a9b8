/*
 * Runs panel board software upgrades on a background QThread, one run at a time. UpdateSW claims
 * the in-progress flag, joins a thread that is still finishing and starts run. run loads either
 * the button boards (keyboard, FPGA, custom, transition) or the LCD board, then clears the flag.
 * Each pause between loads sleeps on the given HoldClock, or on SteadyHoldClock when none is
 * given, with a predicate on m_bStopRequested, so Stop can wake it. An interrupted pause abandons
 * the upgrade after clearing the panel's global upgrade flag. Progress and results go to the
 * touch-screen GUI when there is one, and GetPanelUpgradeThread holds the single shared instance.
 */
#include "ctrlpanel/UpgradeHWPanelSW.h"

#include <QCoreApplication>

#include "Interface/CtrlMainOps.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/PanelTimer.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "touchscreen/GuiControl.h"

namespace
{
constexpr char kTitle[] = "Control Panel software upgrade";
// Appended to a board name, for example "Panel(Custom)" followed by this hint.
constexpr char kFailureHint[] = " software update failed.\nVerify panels are connected properly";

// With no GUI, the message is dropped.
void Show(IGuiControlInterface* pGui, const std::string& text, MessageSeverity eKind)
{
    if (pGui)
        pGui->ShowMessage(text, kTitle, eKind);
}
} // namespace

UpgradeHWPanelSW::UpgradeHWPanelSW(HoldClock* pClock) : m_pClock(pClock) {}

// Stops and joins the thread, so run never outlives the object.
UpgradeHWPanelSW::~UpgradeHWPanelSW() { Stop(); }

void UpgradeHWPanelSW::SetClock(HoldClock* pClock) { m_pClock = pClock; }

void UpgradeHWPanelSW::UpdateSW(eHWBoardType eUpgradeType)
{
    bool expected = false;
    // A request made while a run is in progress is dropped, not queued.
    if (!m_bInProgress.compare_exchange_strong(expected, true))
        return;
    // The previous run has ended (its flag is clear); its thread may still
    // be on its way out, and a start then would do nothing.
    wait();
    m_bStopRequested = false;
    m_eUpgradeType = eUpgradeType;
    start(QThread::InheritPriority);
}

void UpgradeHWPanelSW::Stop()
{
    // The flag must be set before Wake, so the woken sleep's predicate sees it and the pause ends
    // early. wait then joins run, and the flag is cleared for the next run.
    m_bStopRequested = true;
    HoldClock* pClock = m_pClock.load();
    (pClock ? *pClock : SteadyHoldClock()).Wake();
    wait();
    m_bStopRequested = false;
}

bool UpgradeHWPanelSW::Pause(std::chrono::milliseconds duration)
{
    HoldClock* pClock = m_pClock.load();
    // Callers treat false as a stop request and abandon the upgrade.
    return (pClock ? *pClock : SteadyHoldClock()).Sleep(duration, [this] { return m_bStopRequested.load(); });
}

bool UpgradeHWPanelSW::StartPauses()
{
    if (!Pause(kStartPause))
        return false;
    // A touch-screen restart already under way finishes first.
    for (int check = 0; check < kTouchLoopChecks && GetLCDThreadTouchLoop() != 0; ++check)
        if (!Pause(std::chrono::milliseconds(1)))
            return false;
    // After at most kTouchLoopChecks pauses of 1 ms, the upgrade goes on even if the touch loop is
    // still running.
    return true;
}

void UpgradeHWPanelSW::run()
{
    // The type is read once. Any value other than ALL or LCD does nothing except clear the flag.
    const eHWBoardType eType = m_eUpgradeType.load();
    IGuiControlInterface* pGui = GetGUIControl();
    HWPanel* pPanel = GetHWPanel();
    if (pPanel)
    {
        if (eType == eHW_BOARD_TYPE_ALL)
            UpgradeButtonBoards(*pPanel, pGui);
        else if (eType == eHW_BOARD_TYPE_LCD)
            UpgradeLCDBoard(*pPanel, pGui);
    }
    // Cleared last, on every path, so a new UpdateSW can start only once the work here is over.
    m_bInProgress = false;
}

void UpgradeHWPanelSW::UpgradeButtonBoards(HWPanel& panel, IGuiControlInterface* pGui)
{
    // The large hardware type returns before the upgrade flag is set or any message is shown.
    if (getKDTHWType() == eKDTHWType_Large)
    {
        DebugPrintf("Panel upgrade code not available for KDT-330");
        return;
    }
    panel.SetGlobalCodeUpgradeInProgressFlag(true);
    QCoreApplication::processEvents();
    Show(pGui, "Software update in progress. Please wait", MessageSeverity::InformationNCProg);
    QCoreApplication::processEvents();
    if (!StartPauses())
    {
        panel.SetGlobalCodeUpgradeInProgressFlag(false);
        return;
    }

    eHWLoadInfo eKeyboard = eHW_BOARD_TYPE_GOOD;
    panel.ExternalLoadCall(eHW_BOARD_TYPE_SM_KEYBOARD, false, &eKeyboard);
    // A keyboard failure ends the run before any other board is loaded.
    if (eKeyboard != eHW_BOARD_TYPE_GOOD)
    {
        ErrorPrintf("Load Keyboard. Error %d", int(eKeyboard));
        Show(pGui, std::string("Panel") + kFailureHint, MessageSeverity::Error);
        panel.SetGlobalCodeUpgradeInProgressFlag(false);
        return;
    }
    eHWLoadInfo eFPGA = eHW_BOARD_TYPE_GOOD;
    eHWLoadInfo eCustom = eHW_BOARD_TYPE_GOOD;
    eHWLoadInfo eTransition = eHW_BOARD_TYPE_GOOD;
    const bool bAllRan = [&] {
        if (!Pause(kAfterKeyboardPause))
            return false;
        panel.ExternalFPGALoadCall(false, &eFPGA);
        // The FPGA load is tried once more after a failure, and the second result is the one
        // reported.
        if (eFPGA != eHW_BOARD_TYPE_GOOD)
            panel.ExternalFPGALoadCall(false, &eFPGA);
        if (!Pause(kAfterFPGAPause))
            return false;
        panel.ExternalLoadCall(eHW_BOARD_TYPE_SM_CUSTOM, false, &eCustom);
        if (!Pause(kAfterCustomPause))
            return false;
        panel.ExternalLoadCall(eHW_BOARD_TYPE_SM_TRANSITION, false, &eTransition);
        return Pause(kAfterTransitionPause);
    }();
    if (!bAllRan)
    {
        panel.SetGlobalCodeUpgradeInProgressFlag(false);
        return;
    }
    // The GUI's code state is refreshed for these three boards but not for the FPGA.
    for (eHWBoardType eKind : {eHW_BOARD_TYPE_SM_KEYBOARD, eHW_BOARD_TYPE_SM_CUSTOM, eHW_BOARD_TYPE_SM_TRANSITION})
        panel.UpdateGUIPanelCodeState(eKind);
    if (CtrlMainOpsIF* pCore = GetCtrlMainOps())
    {
        pCore->UpdateInputLCDColor();
        pCore->UpdateInputLCD();
    }
    panel.SetGlobalCodeUpgradeInProgressFlag(false);

    // Only the first failure is shown, custom before transition before FPGA.
    const struct
    {
        eHWLoadInfo eInfo;
        const char* szLog;
        const char* szPanel;
    } kReports[] = {{eCustom, "Load Custom. Error %d", "Panel(Custom)"},
                    {eTransition, "Load Transition. Error %d", "Panel(Transition)"},
                    {eFPGA, "Load KeyboardFPGA. Error %d", "Panel(FPGA)"}};
    // Example: custom good, transition and FPGA failed; only the transition failure is logged and
    // shown.
    for (const auto& report : kReports)
    {
        if (report.eInfo == eHW_BOARD_TYPE_GOOD)
            continue;
        ErrorPrintf(report.szLog, int(report.eInfo));
        Show(pGui, std::string(report.szPanel) + kFailureHint, MessageSeverity::Error);
        return;
    }
    Show(pGui, "Panel software update successful", MessageSeverity::Information);
}

void UpgradeHWPanelSW::UpgradeLCDBoard(HWPanel& panel, IGuiControlInterface* pGui)
{
    panel.SetGlobalCodeUpgradeInProgressFlag(true);
    Show(pGui, "Software update in progress. Please wait", MessageSeverity::InformationNCProg);
    QCoreApplication::processEvents();
    if (!StartPauses())
    {
        panel.SetGlobalCodeUpgradeInProgressFlag(false);
        return;
    }
    eHWLoadInfo eLCD = eHW_BOARD_TYPE_GOOD;
    panel.ExternalLoadCall(eHW_BOARD_TYPE_LCD, false, &eLCD);
    panel.SetGlobalCodeUpgradeInProgressFlag(false);
    // The LCD board restarts together with the touch screen.
    if (eLCD == eHW_BOARD_TYPE_GOOD && !Pause(kAfterLCDPause))
        return;
    panel.UpdateGUIPanelCodeState(eHW_BOARD_TYPE_LCD);
    // Without a GUI, the code state is still refreshed, but nothing is shown or logged.
    if (!pGui)
        return;
    if (eLCD == eHW_BOARD_TYPE_GOOD)
    {
        pGui->ShowMessage("Touch Screen update successful", kTitle, MessageSeverity::Information);
        return;
    }
    ErrorPrintf("Load LCD. Error %d", int(eLCD));
    pGui->ShowMessage("Touch Screen update failed.\nVerify Touch Screen USB and power are connected properly", kTitle,
                      MessageSeverity::Error);
}

UpgradeHWPanelSW& GetPanelUpgradeThread()
{
    // Built on the first call, with thread-safe initialisation under C++11; its destructor runs
    // Stop at program exit.
    static UpgradeHWPanelSW m_tUpdateThread;
    return m_tUpdateThread;
}
