// The thread that owns the connection to the frame. At its start it
// configures the two network interfaces, loads the memories and opens the
// three frame links. Then, pass after pass, it serves the requests other
// threads queue for it (frame or remote-panel discovery, a new frame address,
// closing all links), checks once whether the panel boards have come up,
// reconnects the links when one is down (after the frame answered UDP
// discovery from its own address), and
// while all three are up it applies what the frame sent on the asynchronous
// link, runs the main link's periodic service (keepalive, deferred queue,
// clock), polls the joystick and sends the queued key-state query and tally
// push. It owns the LCD thread and the network-interface watch.
//
// Passes: 10 ms while the asynchronous and main links are open, 200 ms
// otherwise (the first pass that finds a link down does not wait), plus the
// 3000 ms probe of each reconnect attempt.
//
// Locks: the hardware lock, then the frame-link lock ("Global FrameComm
// mutex"), then the links' own (their order: frameobj/LockOrder.h). The
// hardware lock is held while the links change and for a connected pass,
// and with it the frame's replies are awaited: a reconnect holds it through
// the three connects and the state queries that follow, a connected
// pass through the asynchronous link's poll, the keepalive's reply and the
// deferred commands' replies (each bounded by its time-out), so panel and
// menu input waits for those. It is not held through the loop's own pauses
// (the probe's 3000 ms, the close-all's 50000 ms, the 1000 ms pause after a
// lost frame, the pass period).
#pragma once

#include <QThread>

#include <atomic>
#include <memory>

#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/ProcessServices.h"
#include "ctrlprocess/WorkerClock.h"
#include "ctrlprocess/WorkerThreads.h"
#include "platform/Types.h"

class EnetUDPSrvr;
class FrameComm;

class MainLoop : public QThread
{
public:
    // The three links the loop drives: the process's own unless a test
    // gives others.
    struct Links
    {
        FrameComm* pMain = nullptr;
        FrameComm* pAsync = nullptr;
        FrameComm* pFast = nullptr;
    };
    struct Setup
    {
        Links links;                      // null entries: the process's links
        WorkerClock* pClock = nullptr;    // null: the system's
        HostFiles* pFiles = nullptr;      // null: the real host's
        ProcessRunner* pRunner = nullptr; // for the LCD thread; null: nothing is run
        HostSettings settings;
    };
    // Builds the LCD thread (started when bStart) and the interface watch
    // (not started), then starts its own thread when bStart.
    explicit MainLoop(Setup setup, bool bStart = true);
    // Stops and waits for the loop and both threads it owns.
    ~MainLoop() override;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Asks the loop and its threads to stop, waking any wait; does not wait.
    void stop();
    // The touch-screen restart step of the LCD thread.
    UINT16 GetLCDThreadTouchLoop() const { return m_threadLCD.GetTouchLoop(); }

    // Posts a reconnect to a new frame address: stores it in the system
    // variables, then queues it for the loop. Address 0 is neither stored
    // nor opened.
    static void SetNewFrameIP(UINT32 uiIPAddr);

    // The loop's parts, for tests that run it pass by pass on their own
    // thread: Prepare is the start of run, RunPass one pass (false once the
    // loop is to end), Finish its end.
    void Prepare();
    bool RunPass();
    void Finish();

    bool NICWatchStarted() const { return m_bNICStarted; }
    bool HasProbeSocket() const { return m_pUDPTest != nullptr; }

protected:
    void run() override;

private:
    bool AllLinksOpen() const;
    void ServeDiscovery();
    void OpenAtNewAddress(UINT32 uiAddr);
    void CheckPanelsOnce();
    void CloseAllAndHold();
    void Reconnect();
    // A connected pass; true when the frame was lost (the links are closed).
    bool ConnectedPass();
    void CloseAll();
    void ResetAll();
    // The address discovery binds to: the setting, else interface 0's
    // address; 0 when neither exists (then nothing is sent).
    UINT32 DiscoveryBindAddress() const;
    std::unique_ptr<EnetUDPSrvr> MakeDiscovery(UINT32 uiLocal) const;
    void SendDiscoveryRequest(EnetUDPSrvr& socket) const;

    Setup m_setup;
    Links m_links;
    WorkerClock& m_clock;
    HostFiles m_defaultFiles;
    HostFiles& m_files;
    StopSignal m_done;
    bool m_bDoOnce = true;
    bool m_bFirstWhile = true;
    LCDThread m_threadLCD;
    EnetNICLoop m_threadNIC;
    bool m_bNICStarted = false;
    UINT32 m_UDPServerAddress = 0; // 0.0.0.0
    std::unique_ptr<EnetUDPSrvr> m_pUDPTest;
};

// The main loop of the process while it exists (for GetLCDThreadTouchLoop).
void SetProcessMainLoop(MainLoop* pLoop);
