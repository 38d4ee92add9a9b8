// The panel upgrade thread: a firmware upgrade of the control panel takes
// minutes, so it runs here while the touch-screen menu shows a message. Kind
// 0 upgrades the button boards of the small panel (keyboard code, keyboard
// FPGA, custom board, transition board, with pauses between them that let a
// board restart and come back over USB), kind 7 the LCD board; any other
// kind makes a run that does nothing. The loads themselves are the panel
// manager's (hwpanel/HWPanel.h) and are not forced: a board is programmed
// only when it differs from its file or does not answer.
//
// One run at a time: UpdateSW takes the in-progress flag at once, on the
// caller's thread, so a second request made before the run starts is
// ignored and the run keeps the kind it was given. The pauses are a
// HoldClock's, which a stop request wakes: Stop (and the destructor) ends a
// run at its next pause and joins the thread; a load in progress finishes
// first. Shutdown stops the thread before the panel manager goes.
#pragma once

#include <QThread>

#include <atomic>
#include <chrono>

#include "Interface/PanelHardware.h"

class HoldClock;
class HWPanel;
class IGuiControlInterface;

class UpgradeHWPanelSW : public QThread
{
public:
    // Not started; pClock null: the real pauses.
    explicit UpgradeHWPanelSW(HoldClock* pClock = nullptr);
    ~UpgradeHWPanelSW() override;
    UpgradeHWPanelSW(const UpgradeHWPanelSW&) = delete;
    UpgradeHWPanelSW& operator=(const UpgradeHWPanelSW&) = delete;

    // Starts a run of that kind, unless one is in progress.
    void UpdateSW(eHWBoardType eUpgradeType);
    bool InProgress() const { return m_bInProgress.load(); }
    // Ends a run at its next pause and joins the thread; a later UpdateSW
    // starts a new run.
    void Stop();
    // Tests: the clock of the pauses (null: the real one); only while no run is in progress.
    void SetClock(HoldClock* pClock);

    // The fixed pauses (a board restarts and reconnects over USB in them).
    static constexpr std::chrono::milliseconds kStartPause{1000};
    static constexpr std::chrono::milliseconds kAfterKeyboardPause{1500};
    static constexpr std::chrono::milliseconds kAfterFPGAPause{1000};
    static constexpr std::chrono::milliseconds kAfterCustomPause{4000};
    static constexpr std::chrono::milliseconds kAfterTransitionPause{4000};
    static constexpr std::chrono::milliseconds kAfterLCDPause{18500};
    // The LCD thread's touch-screen restart is waited for in steps of 1 ms,
    // at most this many.
    static constexpr int kTouchLoopChecks = 18500;

protected:
    void run() override;

private:
    void UpgradeButtonBoards(HWPanel& panel, IGuiControlInterface* pGui);
    void UpgradeLCDBoard(HWPanel& panel, IGuiControlInterface* pGui);
    // False when a stop request ended the pause.
    bool Pause(std::chrono::milliseconds duration);
    // The start pause, then the LCD thread's restart sequence idle.
    bool StartPauses();

    std::atomic<eHWBoardType> m_eUpgradeType{eHW_BOARD_TYPE_ALL};
    std::atomic<bool> m_bInProgress{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<HoldClock*> m_pClock;
};

// The process's one upgrade thread (created on first use, lives until the
// process ends); the menu's "PNL_CodeMatchProperty" starts runs on it.
UpgradeHWPanelSW& GetPanelUpgradeThread();
