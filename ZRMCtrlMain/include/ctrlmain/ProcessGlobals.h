// The controller's process-wide objects, the flags through which the frame
// link, the panels, the menu and the main loop coordinate, the requests
// queued for the main loop, and the process's sleeps.
//
// Every flag is an atomic: each is written by one side and polled by others
// on other threads.
#pragma once

#include <chrono>
#include <string>

#include "platform/Types.h"

class CtrlMain;
class FrameComm;
class GenericMUTEX;
class IGuiControlInterface;
class ZRMGUI;

// The three frame links; never null.
FrameComm* GetFrameComm();
FrameComm* GetAsyncFrameComm();
FrameComm* GetFastFrameComm();

// The hardware lock, first in the process's lock order (frameobj/LockOrder.h);
// never null.
GenericMUTEX* GetHWMutex();
// The frame-link lock "Global FrameComm mutex": null until start-up creates
// it and after shutdown deletes it. There is one such lock however many
// threads create it at once, and deleting only withdraws it: a thread that
// still holds it or waits for it keeps a valid lock.
GenericMUTEX* GetFrameCommMutex();
void CreateFrameCommMutex();
void DeleteFrameCommMutex();

// The touch-screen GUI's control interface: the window's
// (TouchScreenWindow::instance()), null while no touch-screen GUI exists.
IGuiControlInterface* GetGUIControl();

// The panel router and the debug window; each logs a warning and answers
// null while it does not exist (the debug window never does).
CtrlMain* GetCtrlMainMgr();
void SetCtrlMainMgr(CtrlMain* pCtrlMain);
ZRMGUI* GetCtrlDebugGUIMgr();
// The touch-screen restart step of the LCD thread; 0 while there is no main
// loop (the software upgrade waits while it is not 0).
int GetLCDThreadTouchLoop();
void SetLCDThreadTouchLoopSource(int (*pfnTouchLoop)());

// The part of the path behind its last "/"; the whole text when it holds no
// "/"; "." for a null path. Prints "Get %s\r\n" with the path first.
std::string GetBaseName(const char* szPath);

void SetProgramInvocationName(const char* szName);
std::string GetProgramInvocationName();
std::string GetProgramInvocationShortName();

// Flags.
bool GetQueryStateInProgress();
void SetQueryStateInProgress(bool b);
bool GetAsyncInProgress();
void SetAsyncInProgress(bool b);
bool GetMenuUpdateInProgress();
void SetMenuUpdateInProgress(bool b);
// Waits until neither a touch-screen menu update nor an asynchronous
// frame-link exchange runs, woken as either flag clears, at most timeout on
// the steady clock: true when both are clear, false at the deadline.
bool WaitMenuAndAsyncIdle(std::chrono::milliseconds timeout);
bool GetHWUpdateInProgress();
void SetHWUpdateInProgress(bool b);
bool IsInitialQueryStateDone();
void SetInitialQueryStateDone(bool b);
bool ResetInProgress();
void SetResetInProgress(bool b);
bool SimMode();

// Requests for the main loop.
void SetLCDPanelConnected(bool bConnected);
bool TakeLCDPanelConnected();    // reads and clears the connect request
bool TakeLCDPanelDisconnected(); // reads and clears the disconnect request
void SetAutoDiscoverMode(bool b);
bool GetAutoDiscoverMode();
void SetRemotePanelDiscoverMode(bool b);
bool GetRemotePanelDiscoverMode();
void CloseAllSockets();
bool TakeCloseAllSockets();
void SetNewFrameIP(UINT32 uiAddr);
// True once per request, with its address.
bool TakeNewFrameIP(UINT32* puiAddr);
void SetAutoNegotiationInProgress(bool b);
bool GetAutoNegotiationInProgress();

// Panel type value that matches any panel.
constexpr int kPanelTypeDontCare = 12;

struct QueuedKeyStateQuery
{
    int ePanel = kPanelTypeDontCare;
    int iPanelInstance = -1;
};
// The key-state query and the tally push are each one request record under
// a lock of its own: a request is queued, counted and taken whole, so the
// main loop never sees a flag without its fields.
// Queues a key-state query (its pass count back to 0).
void QueueQueryKeyState(int ePanel, int iPanelInstance);
bool TakeQueryKeyState(QueuedKeyStateQuery* pQuery);

// Records a tally push request (bMode false withdraws it); a later request
// replaces the match mode of a pending one but not its pass count.
void SetupTally(bool bMode, bool bSingleMatch);
bool GetSetupTallyInProgress();
// True once per request; *pbSingleMatch is the request's match mode.
bool TakeSetupTally(bool* pbSingleMatch);

// The main loop's side, once per connected pass: a queued key-state query
// counts the pass and is taken (true, with its fields) on the third pass
// after it was queued; a queued tally push is taken on the sixth after the
// first of its requests.
bool StepQueryKeyState(QueuedKeyStateQuery* pQuery);
bool StepSetupTally(bool* pbSingleMatch);
// Drops both requests and their counts (the main link is down).
void DropKeyStateAndTallyRequests();
// A frame or remote-panel discovery request, taken once: true when either
// was asked for; *pbRemotePanel is true when a remote-panel discovery was
// (it wins when both were). Clears both.
bool TakeDiscoveryRequest(bool* pbRemotePanel);

class CSystemUtil
{
public:
    static void SetSystemIsShuttingDown();
    static bool IsSystemShuttingDown();
    static void SetAllInitDone();
    static bool IsAllInitDone();
    // Reads the first line of the given version file ("/proc/version" by
    // default): the newer generation when it contains "2.6.32-5-686".
    static bool InitRunningDebianSqueeze(const char* szVersionFile = "/proc/version");
    static bool RunningDebianSqueeze();
    static bool SetRunningRandomTest(bool b);
    static bool IsRunningRandomTest();
    // Tests only: back to the state at process start.
    static void ResetForTests();
};

// Sleeps; each returns the sleep call's result. TimeDelay_ms is the
// platform's (with its test hook).
int TimeDelay_us(UINT16 usec);
int TimeDelayYield_sec(UINT16 sec);
