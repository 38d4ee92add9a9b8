#include "ctrlprocess/MainLoop.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <initializer_list>

#include "ctrlmain/FrameComm.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/PanelManager.h"
#include "hwpanel/HWPanel.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ethernet/EnetUDPSrvr.h"
#include "frameobj/Frame.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{

// Discovery: the wait for the replies.
constexpr unsigned kProbeWaitMs = 3000;
constexpr unsigned kConnectedPassMs = 10;
constexpr unsigned kDisconnectedPassMs = 200;
constexpr unsigned kCloseAllHoldMs = 50000;
constexpr unsigned kFrameLostPauseMs = 1000;
// Passes the panel boards are given to come up.
constexpr int kPanelConnectPasses = 125;
constexpr UINT32 kAsyncReadWaitMs = 5;

std::atomic<MainLoop*> g_pProcessLoop{nullptr};

int ProcessLoopTouchStep()
{
    MainLoop* pLoop = g_pProcessLoop.load();
    return pLoop ? pLoop->GetLCDThreadTouchLoop() : 0;
}

// The hardware lock, then the frame-link lock when it exists; released in
// the reverse order.
class LinkChangeLock
{
public:
    LinkChangeLock() : m_pFrameComm(GetFrameCommMutex())
    {
        GetHWMutex()->getMutex();
        if (m_pFrameComm)
            m_pFrameComm->getMutex();
    }
    ~LinkChangeLock()
    {
        if (m_pFrameComm)
            m_pFrameComm->releaseMutex();
        GetHWMutex()->releaseMutex();
    }
    LinkChangeLock(const LinkChangeLock&) = delete;
    LinkChangeLock& operator=(const LinkChangeLock&) = delete;

private:
    GenericMUTEX* m_pFrameComm;
};

UINT32 Interface0Address()
{
    return GetBNicManager()->getActiveNicAddress(NIC0, QAbstractSocket::IPv4Protocol).toIPv4Address();
}

void CloseLinks(std::initializer_list<FrameComm*> links)
{
    for (FrameComm* pLink : links)
        pLink->CloseSocket();
}

} // namespace

void SetProcessMainLoop(MainLoop* pLoop)
{
    g_pProcessLoop.store(pLoop);
    SetLCDThreadTouchLoopSource(pLoop ? &ProcessLoopTouchStep : nullptr);
}

MainLoop::MainLoop(Setup setup, bool bStart)
    : m_setup(std::move(setup)),
      m_links{m_setup.links.pMain ? m_setup.links.pMain : GetFrameComm(),
              m_setup.links.pAsync ? m_setup.links.pAsync : GetAsyncFrameComm(),
              m_setup.links.pFast ? m_setup.links.pFast : GetFastFrameComm()},
      m_clock(m_setup.pClock ? *m_setup.pClock : SystemWorkerClock()),
      m_files(m_setup.pFiles ? *m_setup.pFiles : m_defaultFiles),
      m_threadLCD(0,
                  LCDThread::Setup{m_setup.pClock, m_setup.pRunner,
                                   m_setup.settings.touchControllerScript.isEmpty()
                                       ? DefaultTouchControllerScript()
                                       : m_setup.settings.touchControllerScript,
                                   m_setup.settings.iProgramTimeoutMs},
                  bStart),
      m_threadNIC(0, m_setup.pClock)
{
    if (bStart)
        start(QThread::InheritPriority);
}

MainLoop::~MainLoop()
{
    stop();
    wait();
    m_threadLCD.wait();
    m_threadNIC.wait();
    DebugPrintf("MainLoop Thread destroyed");
}

void MainLoop::stop()
{
    m_done.Request();
    m_threadLCD.stop();
    m_threadNIC.stop();
}

void MainLoop::SetNewFrameIP(UINT32 uiIPAddr)
{
    // Address 0 is no frame: it is not stored (a later reconnect would aim
    // at it), and the loop takes the request and opens nothing.
    if (uiIPAddr != 0)
        GetSystemVars()->SetFrameIPAddr(uiIPAddr);
    ::SetNewFrameIP(uiIPAddr);
}

bool MainLoop::AllLinksOpen() const
{
    return m_links.pMain->IsSocketOpen() && m_links.pAsync->IsSocketOpen() && m_links.pFast->IsSocketOpen();
}

void MainLoop::CloseAll()
{
    CloseLinks({m_links.pMain, m_links.pFast, m_links.pAsync});
}

void MainLoop::ResetAll()
{
    m_links.pMain->ResetSocketAndCounters();
    m_links.pAsync->ResetSocketAndCounters();
    m_links.pFast->ResetSocketAndCounters();
}

void MainLoop::run()
{
    Prepare();
    while (RunPass())
    {
    }
    Finish();
}

void MainLoop::Prepare()
{
    DebugPrintf("App compiled with Qt version %s\n", QT_VERSION_STR);
    DebugPrintf("System running Qt version %s\n", qVersion());

    BNicManager& nics = *GetBNicManager();
    if (!nics.getMacAddress(NIC1).isEmpty() && !nics.getMacAddress(NIC0).isEmpty())
    {
        // A lease left from an earlier run would bring back its address.
        m_files.Remove(CSystemUtil::RunningDebianSqueeze() ? m_setup.settings.leaseFileNewer
                                                           : m_setup.settings.leaseFileOlder);
        SetupNIC(NIC0, true);
        SetupNIC(NIC1, true);
        m_threadNIC.start(QThread::LowPriority);
        m_bNICStarted = true;
    }
    else
    {
        DebugPrintf("MainLoop: no network interfaces to configure; they are left as they are");
    }

    IGuiControlInterface* pGui = GetGUIControl();
    if (pGui)
        pGui->ShowMessage("Initializing Memory register(s). Please wait....", "Initializing",
                          MessageSeverity::InformationNCProg);
    GetPresetMgr()->LoadData();
    if (pGui)
        pGui->ShowMessage("Attempt connection to KDT-9100. Please wait....", "Initializing",
                          MessageSeverity::InformationNCProg);

    const FrameLinkEndpoints at = GetFrameLinkEndpoints();
    m_links.pAsync->OpenNewSocket(at.uiIPAddr, at.uiAsyncPort);
    m_links.pFast->OpenNewSocket(at.uiIPAddr, at.uiFastPort);
    m_links.pMain->OpenNewSocket(at.uiIPAddr, at.uiPort);

    if (pGui)
    {
        pGui->ShowMessage("", "", MessageSeverity::InformationNC);
        pGui->FrameValueChanged(QString(), QStringLiteral("Init_State"), QStringLiteral("1"));
    }
}

bool MainLoop::RunPass()
{
    auto running = [this] { return !m_done.IsRequested() && !CSystemUtil::IsSystemShuttingDown(); };
    if (!running())
        return false;

    // 1. Pace.
    if (m_links.pAsync->IsSocketOpen() && m_links.pMain->IsSocketOpen())
        m_clock.Sleep(kConnectedPassMs, m_done);
    else if (m_bFirstWhile)
        m_bFirstWhile = false;
    else
        m_clock.Sleep(kDisconnectedPassMs, m_done);
    // 2.
    if (!running())
        return false;
    // 3.
    ServeDiscovery();
    // 4. An interface renegotiating its link: leave the links alone.
    if (GetAutoNegotiationInProgress())
        return running();
    // 5.
    UINT32 uiNewAddr = 0;
    if (TakeNewFrameIP(&uiNewAddr) && uiNewAddr != 0)
        OpenAtNewAddress(uiNewAddr);
    // 6.
    if (m_bDoOnce)
        CheckPanelsOnce();
    // 7.
    if (TakeCloseAllSockets())
        CloseAllAndHold();
    // 8. and 9.
    if (!AllLinksOpen())
        Reconnect();
    else if (ConnectedPass())
        m_clock.Sleep(kFrameLostPauseMs, m_done);
    return running();
}

void MainLoop::ServeDiscovery()
{
    bool bRemotePanel = false;
    if (!TakeDiscoveryRequest(&bRemotePanel))
        return;
    // A remote-panel run collects the aux panels that answer and, when it
    // ends, reconciles the registry with them; a frame run only drops what
    // it heard of them. Without an address to ask from no run takes place,
    // and the registry is left as it is.
    RemotePanelVarsIF* pRegistry = GetDiscoveryRegistry();
    if (const UINT32 uiLocal = DiscoveryBindAddress())
    {
        if (bRemotePanel && pRegistry)
            pRegistry->setDiscoveryMode(true);
        // Both sockets use the same local port.
        m_pUDPTest.reset();
        std::unique_ptr<EnetUDPSrvr> pSocket = MakeDiscovery(uiLocal);
        SendDiscoveryRequest(*pSocket);
        if (!CSystemUtil::RunningDebianSqueeze())
            QCoreApplication::processEvents();
        m_clock.Sleep(kProbeWaitMs, m_done);
        pSocket->processPendingDatagrams();
        pSocket.reset();
        if (!CSystemUtil::RunningDebianSqueeze())
            QCoreApplication::processEvents();
        if (pRegistry)
        {
            if (bRemotePanel)
                pRegistry->setDiscoveryMode(false);
            else
                pRegistry->clearDiscoveryData();
        }
    }
    if (!bRemotePanel)
    {
        if (IGuiControlInterface* pGui = GetGUIControl())
            pGui->FrameValueChanged(QStringLiteral("Done"), QStringLiteral("Discover"), QString());
    }
}

UINT32 MainLoop::DiscoveryBindAddress() const
{
    const QHostAddress& bind = m_setup.settings.discovery.bindAddress;
    return bind.isNull() ? Interface0Address() : bind.toIPv4Address();
}

std::unique_ptr<EnetUDPSrvr> MainLoop::MakeDiscovery(UINT32 uiLocal) const
{
    const DiscoverySettings& d = m_setup.settings.discovery;
    return std::make_unique<EnetUDPSrvr>(QHostAddress(uiLocal), d.uiLocalPort, 0, d.iReplyWindowMs);
}

void MainLoop::SendDiscoveryRequest(EnetUDPSrvr& socket) const
{
    const DiscoverySettings& d = m_setup.settings.discovery;
    socket.TxData("?", 1, d.requestAddress, d.uiRequestPort);
}

void MainLoop::OpenAtNewAddress(UINT32 uiAddr)
{
    const FrameLinkEndpoints at = GetFrameLinkEndpoints();
    LinkChangeLock lock;
    m_links.pMain->OpenNewSocket(uiAddr, at.uiPort);
    m_links.pAsync->OpenNewSocket(uiAddr, at.uiAsyncPort);
    m_links.pFast->OpenNewSocket(uiAddr, at.uiFastPort);
}

void MainLoop::CheckPanelsOnce()
{
    PanelHardwareIF* pPanel = GetHWPanel();
    if (!pPanel)
    {
        // Without a panel manager there is nothing for the loop to serve.
        m_done.Request();
        return;
    }
    const int iCount = pPanel->GetConnectTimeout();
    if (iCount <= kPanelConnectPasses)
    {
        pPanel->IncrementConnectTimeout();
        return;
    }
    // A board being loaded is not missing: wait while any firmware upgrade
    // runs, a single board's or a global one.
    if (pPanel->GetSingleCodeUpgradeInProgressFlag() || pPanel->GetGlobalCodeUpgradeInProgressFlag())
    {
        pPanel->ResetConnectTimeout();
        return;
    }
    DebugPrintf("Check for panel's that are not connected");
    for (eHWBoardType eType : {eHW_BOARD_TYPE_SM_KEYBOARD, eHW_BOARD_TYPE_LCD, eHW_BOARD_TYPE_SM_CUSTOM,
                               eHW_BOARD_TYPE_SM_TRANSITION})
        pPanel->UpdateGUIPanelCodeState(eType);
    m_bDoOnce = false;
}

void MainLoop::CloseAllAndHold()
{
    {
        // The hardware lock only while the links close: panel and menu input
        // goes on during the hold.
        GenericMutexLock hw(*GetHWMutex());
        CloseLinks({m_links.pMain, m_links.pFast, m_links.pAsync});
    }
    DebugPrintf("MainLoop: all frame links closed on request; reconnecting in %u s", kCloseAllHoldMs / 1000);
    m_clock.Sleep(kCloseAllHoldMs, m_done);
}

void MainLoop::Reconnect()
{
    const UINT32 uiFrameAddr = GetFrameLinkEndpoints().uiIPAddr;
    {
        LinkChangeLock lock;
        DebugPrintf("Restart FrameComm classes");
        ResetAll();
        const UINT32 uiLocal = DiscoveryBindAddress();
        if (uiLocal != m_UDPServerAddress || !m_pUDPTest)
        {
            m_pUDPTest.reset();
            QCoreApplication::processEvents();
            m_UDPServerAddress = uiLocal;
            // Without an address to search from nothing is sent, and the
            // frame is not found.
            if (uiLocal != 0)
                m_pUDPTest = MakeDiscovery(uiLocal);
            QCoreApplication::processEvents();
        }
        if (m_pUDPTest)
            SendDiscoveryRequest(*m_pUDPTest);
        QCoreApplication::processEvents();
    }
    // The replies are awaited without the locks: nothing else opens the
    // links, and panel and menu input must not stall for the probe.
    if (!m_clock.Sleep(kProbeWaitMs, m_done))
        return;

    LinkChangeLock lock;
    if (!m_pUDPTest || !m_pUDPTest->FoundIP(uiFrameAddr))
        return;
    const FrameLinkEndpoints at = GetFrameLinkEndpoints();
    m_links.pMain->OpenNewSocket(at.uiIPAddr, at.uiPort);
    if (!m_links.pMain->IsSocketOpen())
    {
        ResetAll();
        return;
    }
    m_links.pAsync->OpenNewSocket(at.uiIPAddr, at.uiAsyncPort);
    if (m_links.pAsync->IsSocketOpen())
        m_links.pMain->PerformQueryState(false); // the frame-link lock is held already
    else
        ResetAll();
    m_links.pFast->OpenNewSocket(at.uiIPAddr, at.uiFastPort);
    if (!m_links.pFast->IsSocketOpen())
        ResetAll();
    m_pUDPTest.reset();
}

bool MainLoop::ConnectedPass()
{
    FrameComm& main = *m_links.pMain;
    FrameComm& async = *m_links.pAsync;
    bool bLost = false;
    GenericMutexLock hw(*GetHWMutex());

    if (async.IsSocketOpen())
    {
        PresetMgr* pPresets = FindPresetMgr();
        if (!GetMenuUpdateInProgress() && !(pPresets && pPresets->GetProcessDataInProgress()))
        {
            SetAsyncInProgress(true);
            const eSysErrors result = async.GetResponse(kAsyncReadWaitMs, false);
            SetAsyncInProgress(false);
            if (result == eERR_UI_DETECT_DISCONNECT)
            {
                CloseLinks({m_links.pMain, m_links.pFast, m_links.pAsync});
                bLost = true;
            }
            else if (result != eERR_TIMEOUT)
            {
                // The frame talks on the asynchronous link: no keepalive needed.
                main.ResetConnectionCheckCount();
            }
        }
    }
    else
    {
        DebugPrintf("Async: Detect Frame lost: Timeout");
        CloseLinks({m_links.pMain, m_links.pAsync, m_links.pFast});
        bLost = true;
    }

    // Only a link that failed means the frame is gone: a command the frame
    // answered with a refusal leaves it connected.
    const eSysErrors ui = main.ProcessUI();
    if (ui == eERR_TIMEOUT || (ui >= eERR_UI_OPEN_FAILED && ui <= eERR_UI_CLOSE_FAILED) || (ui < 0 && !main.IsSocketOpen()))
    {
        DebugPrintf("Main: Detect Frame lost: Timeout");
        CloseLinks({m_links.pMain, m_links.pAsync, m_links.pFast});
        bLost = true;
    }

    if (main.IsSocketOpen())
    {
        if (HWPanel* pPanel = GetHWPanel())
            pPanel->HandleJoystick();
        QueuedKeyStateQuery query;
        if (StepQueryKeyState(&query))
            main.QueryKeyState(static_cast<ePanelType>(query.ePanel), query.iPanelInstance, -1, XML_QUERY_SETTINGS,
                               false);
        bool bSingleMatch = false;
        if (StepSetupTally(&bSingleMatch))
        {
            // A push that finds a query running is dropped, not delayed.
            Frame* pFrame = GetFrame();
            TallyMatchIF* pTally = GetTallyMatch();
            if (pFrame && pTally && !GetQueryStateInProgress())
            {
                const auto actions = bSingleMatch ? pTally->GetSingleMatchResult() : pTally->GetMatchResult();
                pFrame->SetTally(actions.data());
            }
        }
    }
    else
    {
        DropKeyStateAndTallyRequests();
    }
    return bLost;
}

void MainLoop::Finish()
{
    m_threadLCD.stop();
    m_links.pMain->Shutdown();
    m_links.pAsync->Shutdown();
    m_links.pFast->Shutdown();
    if (m_bNICStarted)
        m_threadNIC.stop();
    DebugPrintf("MainLoop waiting for threads to exit.");
    // Both threads wake at once from any wait when stopped, and every
    // program they run has a time limit: they are joined, never killed.
    m_threadNIC.wait();
    m_threadLCD.wait();
    DebugPrintf("MainLoop::run() is exiting.");
}
