#include "ctrlpanel/PanelTimer.h"

#include "ctrlmain/ProcessGlobals.h"

namespace
{
class SteadyClock : public HoldClock
{
public:
    bool Sleep(std::chrono::milliseconds duration, const std::function<bool()>& stopRequested) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_wake.wait_for(lock, duration, stopRequested);
    }
    void Wake() override
    {
        // Taken so that a sleeper between its check and its wait is not missed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
} // namespace

HoldClock& SteadyHoldClock()
{
    // Never destroyed: timers and the upgrade thread that are themselves
    // process-wide wake it from their destructors at exit, in whatever
    // order the statics end.
    static SteadyClock* const s_pClock = new SteadyClock;
    return *s_pClock;
}

PanelTimer::PanelTimer(UINT32 uiTimeoutMS, ePanelType ePanel, UINT8 uiPanelInst, ePanelHoldBtnType eType,
                       UINT8 uiBtnInst, ITimerPanel* pInterface, HoldClock* pClock)
    : m_uiTimeoutMS(uiTimeoutMS), m_ePanel(ePanel), m_uiPanelInst(uiPanelInst), m_eBtnType(eType),
      m_uiBtnInst(uiBtnInst), m_pInterface(pInterface), m_clock(pClock ? *pClock : SteadyHoldClock())
{
}

PanelTimer::~PanelTimer() { Stop(); }

void PanelTimer::SetDone(bool bDone)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_done.store(bDone);
}

void PanelTimer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStopRequested.store(true);
    }
    m_clock.Wake();
    wait();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStopRequested.store(false);
}

void PanelTimer::run()
{
    SetDone(false);
    auto stopRequested = [this] { return m_bStopRequested.load(); };
    while (!m_done.load() && !CSystemUtil::IsSystemShuttingDown() && !stopRequested())
    {
        if (!m_clock.Sleep(std::chrono::milliseconds(m_uiTimeoutMS), stopRequested))
            break;
        if (m_pInterface)
            m_pInterface->ButtonHeldEvent(m_eBtnType, m_uiBtnInst);
    }
    // The thread's last step under m_Mutex, which Stop takes after joining:
    // QThread::wait() joins on Qt's own lock, which the thread checker does
    // not see, so this hand-over is what orders the thread's work before
    // the timer's deletion.
    std::lock_guard<std::mutex> lock(m_Mutex);
}
