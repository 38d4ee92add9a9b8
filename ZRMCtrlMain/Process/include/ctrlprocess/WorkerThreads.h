// The controller's three small periodic threads and the set-up of a network
// interface:
// - LCDThread restarts the touch-screen controller's driver whenever the
//   panel's LCD board connects or disconnects (a stop, seven passes of 50 ms,
//   a start, through the process runner);
// - LEDTaskThread keeps the lamp strips beside the three T-bars in step with
//   the transition positions, every 56 ms;
// - EnetNICLoop watches the two network interfaces and reports their
//   address, netmask, addressing mode and link state to the touch-screen
//   menu, restarting link negotiation on a static interface whose link comes
//   up;
// - SetupNIC configures one interface from the system variables.
//
// Each thread ends its loop when told to stop (which wakes it at once) or
// when the process is shutting down, and logs a line as it leaves. Its
// destructor stops it and waits for it. One pass of each loop is also a
// public operation, so tests run the loops pass by pass without a thread.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QThread>

#include <atomic>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlprocess/WorkerClock.h"
#include "platform/Types.h"

class ProcessRunner;

class LCDThread : public QThread
{
public:
    struct Setup
    {
        WorkerClock* pClock = nullptr;     // null: the system's
        ProcessRunner* pRunner = nullptr;  // null: nothing is run
        QString script;                    // the driver script, absolute
        int iTimeoutMs = 30000;            // the longest wait for the script
    };
    // Stores the mode; starts the thread at low priority when bStart.
    LCDThread(UINT8 uiMode, Setup setup, bool bStart = true);
    ~LCDThread() override;

    void stop();
    // The step of the current driver restart: 0 idle, 1 requested, 2 stop
    // command, 3 to 8 waiting, 9 start command.
    UINT16 GetTouchLoop() const { return m_uiTouchLoop.load(); }
    UINT16 GetTouchOccurence() const { return m_uiTouchOccurence.load(); }

    // One pass of the loop; false once the loop is to end.
    bool RunPass();

protected:
    void run() override;

private:
    StopSignal m_done;
    [[maybe_unused]] UINT8 m_uiMode; // stored only
    UINT8 m_uiTimeout = 0; // passes without a panel hardware object
    std::atomic<UINT16> m_uiTouchLoop{0};
    std::atomic<UINT16> m_uiTouchOccurence{0};
    Setup m_setup;
    WorkerClock& m_clock;
};

class LEDTaskThread : public QThread
{
public:
    static constexpr unsigned kPeriodMs = 56;
    explicit LEDTaskThread(WorkerClock* pClock = nullptr, bool bStart = true);
    ~LEDTaskThread() override;

    void stop();
    // One pass without its sleep: updates the lamp strips when the panel
    // manager, the panel router and the frame's settings exist and no state
    // query, global upgrade or menu property access is running. True when
    // it updated them.
    bool UpdateOnce();

protected:
    void run() override;

private:
    StopSignal m_done;
    WorkerClock& m_clock;
};

class EnetNICLoop : public QThread
{
public:
    static constexpr int kNICEntries = 3;
    // Mode 0 watches both interfaces in turn, 1 only interface 0, 2 only
    // interface 1. Not started here (the main loop starts it).
    explicit EnetNICLoop(UINT8 uiMode, WorkerClock* pClock = nullptr);
    ~EnetNICLoop() override;

    void stop();

    // What run does before its loop: false (and nothing reported) when
    // either interface or the system variables or the menu interface is
    // missing; otherwise reports both link states.
    bool Prepare();
    // One pass of the loop; false once the loop is to end.
    bool RunPass();

protected:
    void run() override;

private:
    void Visit(eNICNum eNIC);

    StopSignal m_done;
    bool m_bIsRunning[kNICEntries] = {};
    [[maybe_unused]] bool m_bRunningUpdated[kNICEntries] = {true, true, true}; // set, never read
    QHostAddress m_qIPAddr[kNICEntries];
    QHostAddress m_qNetmaskAddr[kNICEntries];
    bool m_bStatic[kNICEntries] = {};
    bool m_bDHCPModeUpdated[kNICEntries] = {true, true, true};
    bool m_bIPAddrUpdated[kNICEntries] = {true, true, true};
    bool m_bRestartAutoNegotiationDone[kNICEntries] = {};
    UINT8 m_uiMode;
    UINT8 m_uiNICSelect = 0;
    WorkerClock& m_clock;
};

// Configures interface eNIC from the system variables: down, a 150 ms wait,
// the addressing mode, the static address, netmask and gateway (whatever
// the mode), and up when bUpdate. Nothing when either interface is missing
// or there are no system variables.
void SetupNIC(eNICNum eNIC, bool bUpdate);

// An address of the system variables (first octet in the high byte).
QHostAddress HostAddressOf(UINT32 uiAddr);
