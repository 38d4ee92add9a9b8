/*
 * Holds the state that the controller's threads share: the three frame links and two mutexes, the
 * installed manager and touch-loop pointers, the invocation name, and a set of flags and one-shot
 * requests. The flags are atomics. The key-state query and the tally push share g_requestLock, and
 * clearing the menu or async flag wakes WaitMenuAndAsyncIdle through g_idleLock and g_idleChanged.
 * Take functions consume a request with an exchange or under the lock, so each request is handed
 * out once; Step functions hand one out only after several calls.
 */
#include "ctrlmain/ProcessGlobals.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sched.h>
#include <unistd.h>

#include "ctrlmain/FrameComm.h"
#include "ctrlmain/GenericMutex.h"
#include "touchscreen/GuiControl.h"
#include "platform/Log.h"
#include "platform/TimeDelay.h"

namespace
{
// Built on first use, so that no other static object can reach a link
// before it exists; destroyed in the reverse order after main returns.
struct ProcessObjects
{
    // Members are built in this order and destroyed in reverse, so the mutexes are destroyed
    // before the links.
    FrameComm asyncFrameComm{false, "AsyncFrameComm", eFrameLinkRole::Async};
    FrameComm fastFrameComm{false, "FastFrameComm", eFrameLinkRole::Fast};
    FrameComm mainFrameComm{true, "FrameComm", eFrameLinkRole::Main};
    GenericMUTEX hwMutex;
    // Published by CreateFrameCommMutex; never freed before the process
    // ends, since a thread may hold it or wait for it when it is withdrawn.
    GenericMUTEX frameCommMutex{"Global FrameComm mutex"};
};

ProcessObjects& Objects()
{
    // A function-local static is built once, even when threads race on the first call.
    static ProcessObjects objects;
    return objects;
}

// Null until CreateFrameCommMutex runs and again after DeleteFrameCommMutex, so a
// GetFrameCommMutex caller can receive null.
std::atomic<GenericMUTEX*> g_frameCommMutex{nullptr};
std::atomic<CtrlMain*> g_pCtrlMain{nullptr};
std::atomic<int (*)()> g_pfnTouchLoop{nullptr};
std::mutex g_nameLock;
std::string g_invocationName;
std::string g_invocationShortName;

// Signalled whenever the menu-update or the asynchronous-exchange flag is
// cleared, for the threads that wait for both to be clear (a leaf: held only
// around the flags' test and the notification).
std::mutex g_idleLock;
std::condition_variable g_idleChanged;

// The notification is sent under g_idleLock, so a waiter that has just found a flag set cannot
// miss the wake-up before it starts to wait.
void SignalIdleChange()
{
    std::lock_guard<std::mutex> lock(g_idleLock);
    g_idleChanged.notify_all();
}

std::atomic<bool> g_bQueryStateInProgress{false};
std::atomic<bool> g_bASyncInProgress{false};
std::atomic<bool> g_bMenuInProgress{false};
std::atomic<bool> g_bHWInProgress{false};
std::atomic<bool> g_bInitialQueryStateDone{false};
std::atomic<bool> g_bResetInProgress{false};
std::atomic<bool> g_bNewLCDConnectSetting{false};
std::atomic<bool> g_bNewLCDDisconnectSetting{false};
std::atomic<bool> g_bAutoDiscover{false};
std::atomic<bool> g_bRemotePanelDiscover{false};
std::atomic<bool> g_bCloseAllSockets{false};
std::atomic<UINT32> g_uiNewIPAddress{0};
std::atomic<bool> g_bNewIPAddress{false};
std::atomic<bool> g_bAutoNegotiationInProgress{false};

// The key-state query and the tally push: one record each, under one lock
// (a leaf: nothing else is taken while it is held).
std::mutex g_requestLock;
bool g_bQueryKeyState = false;
INT8 g_iQueryKeyStateCount = 0;
QueuedKeyStateQuery g_keyStateQuery;
bool g_bSetupTally = false;
bool g_bSingleMatch = false;
int g_iTallyCounter = 0;

std::atomic<bool> s_bSystemShuttingDown{false};
std::atomic<bool> s_bAllInitDone{false};
std::atomic<bool> s_bDebianSqueeze{false};
std::atomic<bool> s_bRunningRandomTest{false};
} // namespace

FrameComm* GetFrameComm() { return &Objects().mainFrameComm; }
FrameComm* GetAsyncFrameComm() { return &Objects().asyncFrameComm; }
FrameComm* GetFastFrameComm() { return &Objects().fastFrameComm; }
GenericMUTEX* GetHWMutex() { return &Objects().hwMutex; }
GenericMUTEX* GetFrameCommMutex() { return g_frameCommMutex.load(); }

void CreateFrameCommMutex()
{
    g_frameCommMutex.store(&Objects().frameCommMutex);
}

void DeleteFrameCommMutex()
{
    g_frameCommMutex.store(nullptr);
}

IGuiControlInterface* GetGUIControl() { return TouchScreenWindow::instance(); }

// A null result is logged, then returned anyway.
CtrlMain* GetCtrlMainMgr()
{
    CtrlMain* p = g_pCtrlMain.load();
    if (!p)
        DebugPrintf("Warning! GetCtrlMgr() returning NULL");
    return p;
}

void SetCtrlMainMgr(CtrlMain* pCtrlMain) { g_pCtrlMain.store(pCtrlMain); }

// Always null, with a warning logged.
ZRMGUI* GetCtrlDebugGUIMgr()
{
    DebugPrintf("Warning! GetCtrlDebugGUIMgr() returning NULL");
    return nullptr;
}

// Runs the installed touch loop on the calling thread, or returns 0 when none is installed.
int GetLCDThreadTouchLoop()
{
    int (*pfn)() = g_pfnTouchLoop.load();
    return pfn ? pfn() : 0;
}

void SetLCDThreadTouchLoopSource(int (*pfnTouchLoop)()) { g_pfnTouchLoop.store(pfnTouchLoop); }

std::string GetBaseName(const char* szPath)
{
    std::printf("Get %s\r\n", szPath ? szPath : "(null)");
    // A null path gives "."; otherwise the result is the text after the last slash, so "dir/app"
    // gives "app" and "dir/" gives an empty string.
    if (!szPath)
        return ".";
    const char* slash = std::strrchr(szPath, '/');
    return slash ? std::string(slash + 1) : std::string(szPath);
}

void SetProgramInvocationName(const char* szName)
{
    std::lock_guard<std::mutex> lock(g_nameLock);
    g_invocationName = szName ? szName : "";
    const size_t slash = g_invocationName.rfind('/');
    // The short name is worked out here under the same lock as the full name, so readers never see
    // the two out of step.
    g_invocationShortName = slash == std::string::npos ? g_invocationName : g_invocationName.substr(slash + 1);
}

std::string GetProgramInvocationName()
{
    std::lock_guard<std::mutex> lock(g_nameLock);
    return g_invocationName;
}

std::string GetProgramInvocationShortName()
{
    std::lock_guard<std::mutex> lock(g_nameLock);
    return g_invocationShortName;
}

bool GetQueryStateInProgress() { return g_bQueryStateInProgress.load(); }
void SetQueryStateInProgress(bool b) { g_bQueryStateInProgress.store(b); }
bool GetAsyncInProgress() { return g_bASyncInProgress.load(); }
void SetAsyncInProgress(bool b)
{
    g_bASyncInProgress.store(b);
    if (!b)
        SignalIdleChange();
}
bool GetMenuUpdateInProgress() { return g_bMenuInProgress.load(); }
void SetMenuUpdateInProgress(bool b)
{
    g_bMenuInProgress.store(b);
    if (!b)
        SignalIdleChange();
}
// The predicate is checked before any wait, so this returns true at once when both flags are
// already clear; false means the timeout passed with one of them still set.
bool WaitMenuAndAsyncIdle(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(g_idleLock);
    return g_idleChanged.wait_until(lock, deadline,
                                    [] { return !g_bMenuInProgress.load() && !g_bASyncInProgress.load(); });
}
bool GetHWUpdateInProgress() { return g_bHWInProgress.load(); }
void SetHWUpdateInProgress(bool b) { g_bHWInProgress.store(b); }
bool IsInitialQueryStateDone() { return g_bInitialQueryStateDone.load(); }
void SetInitialQueryStateDone(bool b) { g_bInitialQueryStateDone.store(b); }
bool ResetInProgress() { return g_bResetInProgress.load(); }
void SetResetInProgress(bool b) { g_bResetInProgress.store(b); }
bool SimMode() { return false; }

// Connect and disconnect each latch their own flag, so a connect followed by a disconnect, before
// anyone takes them, leaves both pending.
void SetLCDPanelConnected(bool bConnected)
{
    (bConnected ? g_bNewLCDConnectSetting : g_bNewLCDDisconnectSetting).store(true);
}
bool TakeLCDPanelConnected() { return g_bNewLCDConnectSetting.exchange(false); }
bool TakeLCDPanelDisconnected() { return g_bNewLCDDisconnectSetting.exchange(false); }
void SetAutoDiscoverMode(bool b) { g_bAutoDiscover.store(b); }
bool GetAutoDiscoverMode() { return g_bAutoDiscover.load(); }
void SetRemotePanelDiscoverMode(bool b) { g_bRemotePanelDiscover.store(b); }
bool GetRemotePanelDiscoverMode() { return g_bRemotePanelDiscover.load(); }
void CloseAllSockets() { g_bCloseAllSockets.store(true); }
bool TakeCloseAllSockets() { return g_bCloseAllSockets.exchange(false); }

// The address is stored before the flag is raised, so a taker that sees the flag reads the new
// address.
void SetNewFrameIP(UINT32 uiAddr)
{
    g_uiNewIPAddress.store(uiAddr);
    g_bNewIPAddress.store(true);
}

// Only the latest address is kept: two calls to SetNewFrameIP before a take give one take with the
// second address.
bool TakeNewFrameIP(UINT32* puiAddr)
{
    if (!g_bNewIPAddress.exchange(false))
        return false;
    if (puiAddr)
        *puiAddr = g_uiNewIPAddress.load();
    return true;
}

void SetAutoNegotiationInProgress(bool b) { g_bAutoNegotiationInProgress.store(b); }
bool GetAutoNegotiationInProgress() { return g_bAutoNegotiationInProgress.load(); }

// A new query replaces a pending one and starts its step count again.
void QueueQueryKeyState(int ePanel, int iPanelInstance)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    g_iQueryKeyStateCount = 0;
    g_keyStateQuery = {ePanel, iPanelInstance};
    g_bQueryKeyState = true;
}

bool TakeQueryKeyState(QueuedKeyStateQuery* pQuery)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    if (!g_bQueryKeyState)
        return false;
    g_bQueryKeyState = false;
    g_iQueryKeyStateCount = 0;
    if (pQuery)
        *pQuery = g_keyStateQuery;
    return true;
}

void SetupTally(bool bMode, bool bSingleMatch)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    // A request that replaces a pending one keeps its pass count: evaluations
    // arriving every pass must not hold the push back for ever.
    if (!g_bSetupTally)
        g_iTallyCounter = 0;
    g_bSingleMatch = bSingleMatch;
    // Passing false cancels a pending push; a pending push that is replaced keeps its count.
    g_bSetupTally = bMode;
}

bool GetSetupTallyInProgress()
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    return g_bSetupTally;
}

// Takes the push at once, without waiting for its passes.
bool TakeSetupTally(bool* pbSingleMatch)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    if (!g_bSetupTally)
        return false;
    g_bSetupTally = false;
    g_iTallyCounter = 0;
    if (pbSingleMatch)
        *pbSingleMatch = g_bSingleMatch;
    return true;
}

// The increment comes after the test. After QueueQueryKeyState, the first two calls see counts 0
// and 1 and return false; the third sees 2 and takes the query.
bool StepQueryKeyState(QueuedKeyStateQuery* pQuery)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    if (!g_bQueryKeyState || g_iQueryKeyStateCount++ <= 1)
        return false;
    g_bQueryKeyState = false;
    g_iQueryKeyStateCount = 0;
    if (pQuery)
        *pQuery = g_keyStateQuery;
    return true;
}

bool StepSetupTally(bool* pbSingleMatch)
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    // The increment comes before the test. Calls one to five after the request raise the count
    // from 1 to 5 and return false; the sixth call takes the push.
    if (!g_bSetupTally || ++g_iTallyCounter <= 5)
        return false;
    g_bSetupTally = false;
    g_iTallyCounter = 0;
    if (pbSingleMatch)
        *pbSingleMatch = g_bSingleMatch;
    return true;
}

void DropKeyStateAndTallyRequests()
{
    std::lock_guard<std::mutex> lock(g_requestLock);
    g_bQueryKeyState = false;
    g_iQueryKeyStateCount = 0;
    g_bSetupTally = false;
    g_iTallyCounter = 0;
}

// Both discovery flags are consumed together. When both were set, the result is true,
// *pbRemotePanel says remote, and the frame request is cleared as well.
bool TakeDiscoveryRequest(bool* pbRemotePanel)
{
    const bool bRemote = g_bRemotePanelDiscover.exchange(false);
    const bool bFrame = g_bAutoDiscover.exchange(false);
    if (pbRemotePanel)
        *pbRemotePanel = bRemote;
    return bRemote || bFrame;
}

void CSystemUtil::SetSystemIsShuttingDown() { s_bSystemShuttingDown.store(true); }
bool CSystemUtil::IsSystemShuttingDown() { return s_bSystemShuttingDown.load(); }
void CSystemUtil::SetAllInitDone() { s_bAllInitDone.store(true); }
bool CSystemUtil::IsAllInitDone() { return s_bAllInitDone.load(); }

bool CSystemUtil::InitRunningDebianSqueeze(const char* szVersionFile)
{
    // With no file, the earlier result is kept. With a file, only its first line, at most 79
    // characters, is searched, and an empty file counts as no match.
    FILE* f = szVersionFile ? std::fopen(szVersionFile, "r") : nullptr;
    if (!f)
    {
        DebugPrintf("Can not find /proc/version.  Assuming system is Debian Etch.\n");
        return s_bDebianSqueeze.load();
    }
    char line[80] = {};
    const bool bRead = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const bool bSqueeze = bRead && std::strstr(line, "2.6.32-5-686") != nullptr;
    s_bDebianSqueeze.store(bSqueeze);
    DebugPrintf(bSqueeze ? "System is Debian Squeeze.\n" : "System is Debian Etch.\n");
    return bSqueeze;
}

bool CSystemUtil::RunningDebianSqueeze() { return s_bDebianSqueeze.load(); }

// Returns the value it was given.
bool CSystemUtil::SetRunningRandomTest(bool b)
{
    s_bRunningRandomTest.store(b);
    return b;
}

bool CSystemUtil::IsRunningRandomTest() { return s_bRunningRandomTest.load(); }

// Clears only the four CSystemUtil flags; all other state here keeps its values.
void CSystemUtil::ResetForTests()
{
    s_bSystemShuttingDown.store(false);
    s_bAllInitDone.store(false);
    s_bDebianSqueeze.store(false);
    s_bRunningRandomTest.store(false);
}

// The UINT16 argument limits one delay to 65535 microseconds; the result is usleep's, 0 or -1.
int TimeDelay_us(UINT16 usec) { return usleep(usec); }
int TimeDelayYield_sec(UINT16 sec)
{
    sched_yield();
    // Returns the seconds left unslept when a signal cut the sleep short, otherwise 0.
    return static_cast<int>(sleep(sec));
}
