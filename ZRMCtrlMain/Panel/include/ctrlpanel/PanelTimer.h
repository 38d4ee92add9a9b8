// The button hold timer. Some panel buttons do one thing when tapped and
// another when held; each such button has a PanelTimer, a thread that calls
// its panel section back (ITimerPanel::ButtonHeldEvent) once the hold time
// has passed, and again after each further period until the section sets it
// done. The section decides from its own flags what a callback means:
//
//  - press (under the section's own mutex): clear the ignore flag; if the
//    timer runs, set the restart flag, else clear it and start the timer;
//  - release (same mutex): set the ignore flag, clear the restart flag; the
//    tap action runs only if the hold action has not fired; the done flag
//    is left alone (cleared, it would send a timer whose hold has just
//    fired to sleep for one more period);
//  - callback (on the timer's thread, holding the hardware mutex): restart
//    flag set: clear it and SetDone(false), one more period; ignore flag
//    clear: run the hold action, mark it fired, SetDone(true); otherwise
//    (released early) SetDone(true).
//
// A sleeping timer is ended at once by Stop (and by its destructor), which
// joins its thread; a section stops its timers before it goes, holding none
// of the locks their callbacks take.
#pragma once

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"

// Which button a timer belongs to.
typedef enum ePanelHoldBtnType : INT32
{
    DSK_BUTTON = 0,
    DSK_BUS_BUTTON = 1,
    MIX_BUTTON = 2,
    WIPE_BUTTON = 3,
    FX_BUTTON = 4,
    KEY_BUTTON = 5,
    MEM_FUNCTION_BUTTON = 6,
    MEM_CUST_BUTTON = 7,
    MEM_STILL_BUTTON = 8,
    MEM_CLEAR_BUTTON = 9,
    AUX_ASSIGN_BUTTON = 10,
    PANEL_HOLD_BTN_TYPE_DONT_CARE = 11,
} ePanelHoldBtnType;

// The hold times of the sections' timers.
constexpr UINT32 kTransitionHoldMS = 750; // the M/E and half-mixer transition areas
constexpr UINT32 kPanelHoldMS = 500;      // the aux panel and the memory panel

// A panel section that owns holdable buttons.
class ITimerPanel
{
public:
    virtual ~ITimerPanel() = default;
    virtual tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst) = 0;
};

// The timers' pause. The real one waits on the steady clock; a test's may
// take no time. It returns false when stopRequested became true first; the
// timer calls wake (from another thread) after it sets a stop request.
class HoldClock
{
public:
    virtual ~HoldClock() = default;
    virtual bool Sleep(std::chrono::milliseconds duration, const std::function<bool()>& stopRequested) = 0;
    virtual void Wake() = 0;
};
// The real pause, shared by every timer without a clock of its own; it
// lasts until the process ends (never destroyed).
HoldClock& SteadyHoldClock();

class PanelTimer : public QThread
{
    Q_OBJECT
public:
    // Creates the thread object; does not start it. pClock null: the real
    // pause.
    PanelTimer(UINT32 uiTimeoutMS, ePanelType ePanel, UINT8 uiPanelInst, ePanelHoldBtnType eType, UINT8 uiBtnInst,
               ITimerPanel* pInterface, HoldClock* pClock = nullptr);
    // Stops and joins the thread.
    ~PanelTimer() override;
    PanelTimer(const PanelTimer&) = delete;
    PanelTimer& operator=(const PanelTimer&) = delete;

    // The thread stops before its next sleep when set.
    void SetDone(bool bDone);
    bool GetDone() const { return m_done.load(); }
    // Ends the thread at once, whether it sleeps or calls back, and joins
    // it; the timer can be started again. Never from the timer's callback.
    void Stop();

    UINT32 GetTimeoutMS() const { return m_uiTimeoutMS; }
    ePanelType GetPanel() const { return m_ePanel; }
    UINT8 GetPanelInstance() const { return m_uiPanelInst; }
    ePanelHoldBtnType GetButtonType() const { return m_eBtnType; }

protected:
    void run() override;

private:
    unsigned long threadID = 0;
    std::atomic<bool> m_done{false};
    const UINT32 m_uiTimeoutMS;
    const ePanelType m_ePanel;
    const UINT8 m_uiPanelInst;
    const ePanelHoldBtnType m_eBtnType;
    const UINT8 m_uiBtnInst;
    ITimerPanel* const m_pInterface;
    HoldClock& m_clock;
    // "PanelTimer mutex": the writes of m_done and the stop request; a leaf
    // (frameobj/LockOrder.h).
    std::mutex m_Mutex;
    std::atomic<bool> m_bStopRequested{false};
};
