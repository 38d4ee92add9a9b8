#include "ctrlprocess/ControllerProcess.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/FrameStoreEntries.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/MirrorReport.h"
#include "ctrlprocess/CmdsDebug.h"
#include "ctrlprocess/NetworkServers.h"
#include "ctrlprocess/NicManager.h"
#include "ctrlprocess/PanelRouterEntries.h"
#include "ctrlprocess/PanelStartup.h"
#include "ctrlprocess/PropertyServices.h"
#include "ctrlprocess/PropertyStartup.h"
#include "ctrlprocess/PropertyTexts.h"
#include "ctrlprocess/ProcessServices.h"
#include "ctrlprocess/SignalPipe.h"
#include "ctrlprocess/WorkerThreads.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "httpremote/RemotePanelTranslator.h"
#include "memories/BusTranslatorServices.h"
#include "memories/CustomMap.h"
#include "memories/ShotBoxVars.h"
#include "memories/GPIOMgr.h"
#include "memories/MemoryStartup.h"
#include "memories/TallyMgr.h"
#include "menuctrl/MVRSetup.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "menuctrl/MenuNames.h"
#include "platform/Log.h"
#include "remotepanels/AuxUserDefined.h"
#include "remotepanels/RemotePanelVars.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/GuiValueForwarder.h"

namespace
{
// The still store's capture-source names as the menu shows them.
class StillSourceNamer : public StillSourceNameIF
{
public:
    int GetStillSourceName(int iSrcType, int iXPTInput, int iTestPattern, int iMatteSrc, int iSrcBucket,
                           std::string& name) override
    {
        return ::GetStillSourceName(iSrcType, iXPTInput, iTestPattern, iMatteSrc, iSrcBucket, name);
    }
};

// What the menu listens to and names through: the controller-side handlers
// (made once, never deleted) and the still store's source names.
void InstallMenuSources()
{
    static StillSourceNamer namer;
    SetStillSourceNamer(&namer);
    CtrlHandler* pHandler = GetCtrlHandler();
    CtrlHandlerSubjects subjects;
    subjects.pCtrlHandler = pHandler;
    subjects.pBusHandler = pHandler->GetBusHandler();
    subjects.pMemHandler = pHandler->GetMemoryHandler();
    subjects.pHMEHandler = pHandler->GetHME();
    subjects.pCustomHandler = pHandler->GetCustomHandler();
    subjects.pMEHandler[0] = pHandler->GetME(0);
    subjects.pMEHandler[1] = pHandler->GetME(1);
    SetCtrlHandlerSubjects(subjects);
}


constexpr int kMaxVersionLine = 99;

void ShutdownStep(const char* szText)
{
    DebugPrintf("%s", szText);
}

// The main loop's send reads the tally manager's published results.
class TallyResults : public TallyMatchIF
{
public:
    std::array<eTallyMatchAction, kTallyOutputs> GetMatchResult() override { return GetTallyMgr()->GetMatchResult(); }
    std::array<eTallyMatchAction, kTallyOutputs> GetSingleMatchResult() override
    {
        return GetTallyMgr()->GetSingleMatchResult();
    }
};

// The remote-panel registry asks after interface 0 through the
// network-interface manager; without one it has no own address.
class NicManagerOwnInterface : public OwnInterfaceIF
{
public:
    QHostAddress Interface0Address() override
    {
        return BNicManagerInstalled() ? GetBNicManager()->getActiveNicAddress(NIC0, QAbstractSocket::IPv4Protocol)
                                      : QHostAddress();
    }
    bool Interface0Up() override { return BNicManagerInstalled() && GetBNicManager()->isUp(NIC0); }
};

// The factory reset deletes the registry's file.
class RemotePanelFile : public StoredFileIF
{
public:
    RemotePanelVars* pRegistry = nullptr;
    int DeleteNV() override { return pRegistry ? pRegistry->deleteNV() : static_cast<int>(eERR_POINTER_INVALID); }
};

// The factory reset deletes the user-defined aux lists' file.
class UserDefinedListsFile : public StoredFileIF
{
public:
    int DeleteNV() override { return getAuxUserDefined()->DeleteNV(); }
};

} // namespace

struct ControllerProcess::Bridges
{
    NicManagerOwnInterface ownInterface;
    RemotePanelFile remotePanelFile;
    UserDefinedListsFile userListsFile;
    bool bUserListsInstalled = false;
    std::unique_ptr<RemotePanelVars> pRemotePanels;
    std::unique_ptr<RemotePanelTranslator> pRemotePanelTranslator;
    // The stores' values for the menu reach the GUI of the moment.
    GuiValueForwarder valueSink;
    bool bValueSinkInstalled = false;
    bool bLinksTied = false;
    bool bFileSyncInstalled = false;
    bool bBusTranslatorInstalled = false;
    bool bMemoriesInstalled = false;
    TallyResults tallyResults;
};

void ReadLineFromFile(std::ifstream& in, std::string& line)
{
    char buffer[kMaxVersionLine + 1] = {};
    in.getline(buffer, sizeof buffer);
    if (in.fail() && !in.eof())
        in.clear(); // a longer line: the rest stays for the next read
    line.assign(buffer);
    const size_t cr = line.find('\r');
    if (cr != std::string::npos)
        line.erase(cr);
    const size_t lf = line.find('\n');
    if (lf != std::string::npos)
        line.erase(lf);
}

unsigned ConsolePortFromArgs(int argc, char** argv)
{
    if (argc < 2 || !argv || !argv[1])
        return 0;
    // atoi's reading, without its undefined overflow: leading digits only,
    // anything out of a port's range counts as absent.
    char* end = nullptr;
    const long value = std::strtol(argv[1], &end, 10);
    return value > 0 && value <= 65535 ? static_cast<unsigned>(value) : 0;
}

CFVersion ReadCFVersion(const std::string& path)
{
    std::string first;
    std::string second;
    try
    {
        std::ifstream in(path);
        if (in.is_open())
        {
            ReadLineFromFile(in, first);
            ReadLineFromFile(in, second);
        }
    }
    catch (...)
    {
        // A file that cannot be read is an unknown version, not an error.
    }
    CFVersion version;
    version.bKnown = !first.empty() || !second.empty();
    version.line = "CF version: " + (version.bKnown ? first + "  " + second : std::string("unknown"));
    return version;
}

ControllerProcess::ControllerProcess(ControllerSetup setup)
    : m_setup(std::move(setup)), m_defaultFiles(m_setup.settings.systemRoot),
      m_files(m_setup.pFiles ? *m_setup.pFiles : m_defaultFiles),
      m_pBridges(std::make_unique<Bridges>())
{
    if (!m_setup.pRunner)
        m_setup.pRunner = &m_defaultRunner;
    if (m_setup.settings.touchControllerScript.isEmpty())
        m_setup.settings.touchControllerScript = DefaultTouchControllerScript();
}

ControllerProcess::~ControllerProcess()
{
    ShutDown();
}

void ControllerProcess::StartUp(int argc, char** argv)
{
    m_bStarted = true;
    // 1.
    SetProgramInvocationName(argc > 0 && argv ? argv[0] : "");
    // 2.
    LogManager::initLogManager(true);
    // 3. The host's interfaces, unless another manager was installed.
    if (m_setup.settings.bManageNetworkInterfaces && !BNicManagerInstalled())
    {
        NicManagerSettings nicSettings;
        nicSettings.iProgramTimeoutMs = m_setup.settings.iProgramTimeoutMs;
        m_pNicHost = std::make_unique<SystemNicHost>();
        m_pNics = std::make_unique<SystemNicManager>(*m_pNicHost, m_files,
                                                     m_setup.pRunner ? *m_setup.pRunner : m_defaultRunner,
                                                     nicSettings);
        SetBNicManager(m_pNics.get());
    }
    if (CSystemUtil::InitRunningDebianSqueeze(m_files.Path(m_setup.settings.kernelVersionFile).c_str()))
        GetBNicManager()->swapIFaceData();
    // 4.
    const CFVersion version = ReadCFVersion(m_files.Path(m_setup.settings.versionFile));
    SysPrint::Print(version.bKnown ? llSystem : llError, version.line);
    // 5.
    CreateFrameCommMutex();
    // 6.
    // The menu control interface: the process's own, unless one is installed.
    GetMenuCtrlInterface();
    // 7.
    if (m_setup.bCatchSignals)
        m_pSignals = std::make_unique<SignalPipe>();
    // 8.
    m_uiConsolePort = ConsolePortFromArgs(argc, argv);

    // 9.
    DebugPrintf("---- Start Init 0 ----");
    Frame* pFrame = StartFrameMgr();
    ConnectFrameLinks(pFrame);
    if (m_setup.links.pMain || m_setup.links.pFast)
        InstallFrameLinkEntries(m_setup.links.pMain ? m_setup.links.pMain : GetFrameComm(),
                                m_setup.links.pFast ? m_setup.links.pFast : GetFastFrameComm());
    m_pBridges->bLinksTied = true;
    InstallFrameStoreEntries();
    InstallCtrlCoreEntry();
    // The frame's controller-side notices become the handlers' events.
    InstallCtrlHandler();
    InstallMenuSources();
    GetFrameServices().SetFileSync(&m_files);
    m_pBridges->bFileSyncInstalled = true;
    // 10. The process's bus translator: its defaults, then "BusTranslator.txt"
    // from the store folder; then the frame's registry, the link and the
    // save of everything reach it.
    StartBusTranslator();
    m_pBridges->bBusTranslatorInstalled = true;
    // The save of everything writes the start-up memory; the frame link
    // restores the backup memory once.
    InstallMemoryServices();
    // The memories' values reach the menu.
    SetMemoryMenu(GetMenuCtrlObject());
    m_pBridges->bMemoriesInstalled = true;
    // The user-defined aux lists from "UserDefinedLists.txt" (a missing
    // file leaves the default lists); memories carry them, the save of
    // everything writes them and the factory reset deletes them.
    StartAuxUserDefined();
    SetStoredFile(eStoredFile::AuxUserDefined, &m_pBridges->userListsFile);
    m_pBridges->bUserListsInstalled = true;
    // The tally definitions from "Tally.txt"; chunk ends, the links, the
    // save of everything and memory recalls reach the manager.
    StartTallyMgr();
    SetTallyMatch(&m_pBridges->tallyResults);

    // 11.
    DebugPrintf("---- Start Init 1 ----");
    if (!QCoreApplication::instance())
    {
        m_argc = argc;
        m_pApp = std::make_unique<QCoreApplication>(m_argc, argv);
    }
    if (m_pSignals)
        m_pSignals->Listen();
    // 12.
    DebugPrintf("---- Start Init 1a ----");
    // The controller's debug commands join the console's tables (a second
    // call changes nothing).
    InitCommandTables();
    // The panel router with its sections, before the GUI and the panel
    // manager: the frame's lock-outs, the memories, the menu, the remote
    // panels, the lamp task and the menu's property writes reach it.
    m_pCtrlMain = std::make_unique<CtrlMain>();
    InstallPanelRouter();
    // 13.
    DebugPrintf("---- Start Init 1b ----");
    SystemVars* pVars = GetSystemVars();
    // The frame's ports of this run, where the host settings name them.
    if (m_setup.settings.uiFramePort)
        pVars->SetFramePort(m_setup.settings.uiFramePort);
    if (m_setup.settings.uiFrameAsyncPort)
        pVars->SetFrameAsyncPort(m_setup.settings.uiFrameAsyncPort);
    if (m_setup.settings.uiFrameFastPort)
        SetFrameFastPort(m_setup.settings.uiFrameFastPort);
    // 14. There is no window, so no last-window signal to connect.
    DebugPrintf("---- Start Init 1ba ----");
    m_pGui = m_setup.makeGui ? std::make_unique<TouchScreenGUI>(m_setup.makeGui())
                             : std::make_unique<TouchScreenGUI>();
    SetFrameValueSink(&m_pBridges->valueSink);
    m_pBridges->bValueSinkInstalled = true;
    // 15.
    IGuiControlInterface* pGui = GetGUIControl();
    m_pFrameController = std::make_unique<FrameController>();
    // The menu's property writes, behind the controller interface.
    FrameProperties::Setup propertySetup;
    propertySetup.pMain = m_setup.links.pMain;
    propertySetup.pFast = m_setup.links.pFast;
    propertySetup.pRunner = m_setup.pRunner;
    propertySetup.shutdownProgram = m_setup.settings.shutdownProgram;
    propertySetup.iProgramTimeoutMs = m_setup.settings.iProgramTimeoutMs;
    propertySetup.touchCalibrationProgram = m_setup.settings.touchCalibrationProgram.isEmpty()
                                                ? DefaultTouchCalibrationProgram()
                                                : m_setup.settings.touchCalibrationProgram;
    m_pProperties = std::make_unique<PropertyStartup>(pFrame, propertySetup);
    QCoreApplication::processEvents();
    // 16.
    DebugPrintf("---- Start Init 1c ----");
    if (pGui)
        pGui->ShowMessage("System initializing. Please wait....", "Initializing", MessageSeverity::InformationNC);
    // 17.
    DebugPrintf("---- Start Init 1d ----");
    QCoreApplication::processEvents();
    // 18.
    DebugPrintf("---- Start Init 1e ----");
    if (pGui)
    {
        pGui->FrameValueChanged(QString(), QStringLiteral("Init_State"), QStringLiteral("0"));
        pGui->SetFrameControlInterface(m_pFrameController.get());
    }
    QCoreApplication::processEvents();
    // 19. The panel manager reports the boards' events to the panel router
    // (or to the setup's core).
    DebugPrintf("---- Start Init 1f ----");
    DebugPrintf("---- Start Init 2 ----");
    HWPanelConfig panel;
    panel.board.bus = m_setup.pBoardBus;
    panel.usbTree = m_setup.pUsbTree;
    panel.serial.hostRoot = m_setup.settings.systemRoot;
    for (std::string& device : panel.serial.devices)
        device = m_files.Path(device);
    StartPanelMgr(m_setup.pCtrlMain ? m_setup.pCtrlMain : m_pCtrlMain.get(), ProcessPanelConfig(std::move(panel)));
    // The remote-panel registry, from "RemotePanel.txt": discovery reports
    // to it, the save of everything writes it, the factory reset deletes it.
    SetOwnInterface(&m_pBridges->ownInterface);
    {
        RemotePanelVars::Settings remoteSettings;
        remoteSettings.discovery = m_setup.settings.discovery;
        m_pBridges->pRemotePanels = std::make_unique<RemotePanelVars>(nullptr, remoteSettings);
        SetRemotePanelVars(m_pBridges->pRemotePanels.get());
        GetFrameServices().SetSavedStore(eSavedStore::RemotePanel, m_pBridges->pRemotePanels.get());
        m_pBridges->remotePanelFile.pRegistry = m_pBridges->pRemotePanels.get();
        SetStoredFile(eStoredFile::RemotePanel, &m_pBridges->remotePanelFile);
    }
    // The remote-panel translator, owned by this thread (its event loop runs
    // the panel models' work): the menu, the lists and the HTTP server, once
    // it listens, reach the remote panels through it.
    m_pBridges->pRemotePanelTranslator = std::make_unique<RemotePanelTranslator>();
    m_pBridges->pRemotePanelTranslator->Install();
    // 20.
    DebugPrintf("---- Start Init 2a ----");
    m_pServers = std::make_unique<NetworkServers>(m_setup.settings);
    m_pServers->StartConsole(m_uiConsolePort);
    // 21.
    DebugPrintf("---- Start Init 2b ----");
    // The panel router's sections, the tally and the GPIO manager listen to
    // the frame and the controller-side handlers (each section withdraws
    // when the router deletes it); the multiviewer set-up, which lives above
    // the router, registers here on its behalf.
    m_pCtrlMain->RegisterObservers();
    GetMenuCtrlInterface()->RegisterObservers();
    // The multiviewer's tally colours.
    SetMVRSetup(GetMVRSetupObject());
    GetMVRSetupObject()->SetListening(true);
    GetMVRSetupObject()->RegisterObservers();
    StartMirrorReport(pFrame);
    m_pCtrlMain->SetupInitState();
    // 22.
    DebugPrintf("---- Start Init 3 ----");
    DebugPrintf("---- Start Init 4 ----");
    DebugPrintf("---- Start Init 5 ----");
    // 23.
    pVars->SendInitDataToGUI();
    GetShotBoxVars()->SendInitDataToGUI();
    if (AllTransVars* pAllTrans = GetAllTransVars())
        pAllTrans->SendCurrentToGUI();
    getCustomMaps()->sendInitDataToGUI();
    // 24.
    MainLoop::Setup loopSetup;
    loopSetup.links = m_setup.links;
    loopSetup.pClock = m_setup.pClock;
    loopSetup.pFiles = &m_files;
    loopSetup.pRunner = m_setup.pRunner;
    loopSetup.settings = m_setup.settings;
    m_pMainLoop = std::make_unique<MainLoop>(std::move(loopSetup));
    SetProcessMainLoop(m_pMainLoop.get());
    // 25.
    m_pLEDTask = std::make_unique<LEDTaskThread>(m_setup.pClock);
    // 26.
    CSystemUtil::SetAllInitDone();
    SysPrint::Print(llSystem, "Start-up complete: all init done");
    // 27.
    m_pServers->StartRemoteServers();
    // 28.
    if (pGui)
        pGui->CreateFileFinderObject();
}

int ControllerProcess::Exec()
{
    // A signal taken during start-up asked to leave a loop that was not
    // running yet: the loop ends as soon as it runs.
    if (m_pSignals && m_pSignals->Caught())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    return QCoreApplication::exec();
}

void ControllerProcess::InstallPanelRouter()
{
    CtrlMain* pRouter = m_pCtrlMain.get();
    SetCtrlMainMgr(pRouter);
    SetCtrlMainOps(pRouter);
    GetFrameServices().SetCtrlMainMgr(pRouter);
    SetTBarDirectionSource(pRouter);
    m_pRouterEntries = std::make_unique<PanelRouterEntries>(*pRouter);
    m_pRouterEntries->Install();
}

void ControllerProcess::RemovePanelRouter()
{
    CtrlMain* pRouter = m_pCtrlMain.get();
    if (!pRouter)
        return;
    if (m_pRouterEntries)
        m_pRouterEntries->Remove();
    m_pRouterEntries.reset();
    if (GetTBarDirectionSource() == pRouter)
        SetTBarDirectionSource(nullptr);
    if (GetFrameServices().GetCtrlMainMgr() == pRouter)
        GetFrameServices().SetCtrlMainMgr(nullptr);
    if (GetCtrlMainOps() == pRouter)
        SetCtrlMainOps(nullptr);
    SetCtrlMainMgr(nullptr);
}

void ControllerProcess::ShutDown()
{
    if (!m_bStarted || m_bShutDown)
        return;
    m_bShutDown = true;

    // 1. The remote-command and HTTP servers end first, their connections
    // joined: no remote command reaches the frame links after this.
    if (m_pServers)
        m_pServers->StopRemoteServers();
    // No server is told of the translator any more, nor the menu or the lists.
    if (m_pBridges->pRemotePanelTranslator)
        m_pBridges->pRemotePanelTranslator->Withdraw();
    // The menu's "COMM" batch still open goes out while the links still send.
    if (m_pProperties)
        m_pProperties->Properties().CloseMenuBatch();
    ShutdownStep("Exiting main: tell sockets to frame to stop communicating.");
    MainLoop::Links links = m_setup.links;
    for (FrameComm* pLink : {links.pMain ? links.pMain : GetFrameComm(),
                             links.pAsync ? links.pAsync : GetAsyncFrameComm(),
                             links.pFast ? links.pFast : GetFastFrameComm()})
        pLink->StartShutdown();
    // 2.
    ShutdownStep("Exiting main: setting m_bResetInProgress.");
    SetResetInProgress(true);
    // The console's thread sees the flag; its commands reach the frame
    // objects, which go later.
    if (m_pServers)
        m_pServers->StopConsole();
    m_pServers.reset();
    // No console runs a debug command now; a T-bar sweep still running is
    // stopped and joined with its table.
    DeleteCommandTables();
    // 3. Every thread that uses the panel manager stops first: the lamp task,
    // then the main loop with its LCD thread and network watch.
    ShutdownStep("Exiting main: Stopping PanelMgr.");
    if (m_pNics)
        m_pNics->Stop();
    if (m_pLEDTask)
    {
        m_pLEDTask->stop();
        m_pLEDTask->wait();
    }
    ShutdownStep("Exiting sockets");
    if (m_pMainLoop)
    {
        m_pMainLoop->stop();
        m_pMainLoop->wait();
    }
    ShutdownStep("Exiting sockets done");
    if (m_pNics && GetBNicManager() == m_pNics.get())
        SetBNicManager(nullptr);
    StopPanelMgr();
    // 4. Every thread has ended: nothing is left to wait for.
    ShutdownStep("Exiting main: calling SetSystemIsShuttingDown().");
    CSystemUtil::SetSystemIsShuttingDown();
    // 5. The debug window is never created.
    ShutdownStep("Exiting main: deleting ZRMController, pZRMGUI.");
    // 6.
    ShutdownStep("Exiting main: Stopping FrameMgr.");
    StopFrameMgr();
    // 7. Nothing reaches the panel router once its entries are withdrawn;
    // it goes without the hardware mutex held (its sections stop hold
    // timers whose ticks take it).
    ShutdownStep("Exiting Ctrl app...");
    RemovePanelRouter();
    m_pCtrlMain.reset();
    // 8. The system variables stay until the process ends: their accessor
    // hands out the one store for the process's life, and so do the shot
    // boxes' and the memory manager's (memories/ProcessWide.h: one made on
    // first use is never destroyed, since a thread may still hold it), so
    // nothing reaches a deleted one through them.
    // 9. The main loop was stopped and joined in step 3.
    // 10.
    ShutdownStep("Exiting main: deleting frame comm mutex.\n");
    SetProcessMainLoop(nullptr);
    m_pMainLoop.reset();
    DeleteFrameCommMutex();
    // What start-up tied to the frame's registry goes before the objects do.
    if (m_pBridges->bFileSyncInstalled && GetFrameServices().GetFileSync() == &m_files)
        GetFrameServices().SetFileSync(nullptr);
    RemoveFrameStoreEntries();
    RemoveCtrlCoreEntry();
    // No thread reaches the translator now; the registry it uses goes after it.
    m_pBridges->pRemotePanelTranslator.reset();
    if (m_pBridges->bUserListsInstalled)
    {
        if (GetStoredFile(eStoredFile::AuxUserDefined) == &m_pBridges->userListsFile)
            SetStoredFile(eStoredFile::AuxUserDefined, nullptr);
        StopAuxUserDefined();
        m_pBridges->bUserListsInstalled = false;
    }
    if (RemotePanelVars* pRemotePanels = m_pBridges->pRemotePanels.get())
    {
        if (GetStoredFile(eStoredFile::RemotePanel) == &m_pBridges->remotePanelFile)
            SetStoredFile(eStoredFile::RemotePanel, nullptr);
        if (GetFrameServices().GetSavedStore(eSavedStore::RemotePanel) == pRemotePanels)
            GetFrameServices().SetSavedStore(eSavedStore::RemotePanel, nullptr);
        if (FindRemotePanelVars() == pRemotePanels)
            SetRemotePanelVars(nullptr);
        m_pBridges->pRemotePanels.reset();
    }
    if (GetOwnInterface() == &m_pBridges->ownInterface)
        SetOwnInterface(nullptr);
    RemoveCtrlHandler();
    if (GetMVRSetup() == GetMVRSetupObject())
        SetMVRSetup(nullptr);
    GetMVRSetupObject()->SetListening(false);
    m_pProperties.reset();
    if (m_pBridges->bMemoriesInstalled)
    {
        if (GetTallyMatch() == &m_pBridges->tallyResults)
            SetTallyMatch(nullptr);
        RemoveTallyServices();
        RemoveMemoryServices();
        if (GetMemoryMenu() == GetMenuCtrlObject())
            SetMemoryMenu(nullptr);
    }
    if (m_pBridges->bBusTranslatorInstalled)
        InstallBusTranslatorServices(nullptr);
    if (m_pBridges->bLinksTied)
        DisconnectFrameLinks();
    // 11.
    ShutdownStep("Exiting main complete.");
    m_pLEDTask.reset();
    if (m_pBridges->bValueSinkInstalled)
        SetFrameValueSink(nullptr);
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->SetFrameControlInterface(nullptr);
    m_pFrameController.reset();
    m_pGui.reset();
    m_pSignals.reset();
    m_pApp.reset();
}

#if defined(__SANITIZE_THREAD__)
// Read by ThreadSanitizer when the process starts. Qt's QThread::wait()
// waits on Qt's own futex-based lock, which ThreadSanitizer cannot see (Qt
// is not built with it), so it takes the destruction of a joined QThread's
// wait condition for a race with the thread's last wake-up. Only that
// destruction is silenced; the threads' own data stays checked. In the same
// way a queued signal's call event and the copies of its arguments, made
// where the signal is emitted and handed over through Qt's event queue (its
// lock unseen too), are taken for races with their delivery on the
// receiver's thread: only races with the making of such an event or copy
// are silenced. Work that other threads hand to a loop of ours (the HTTP
// server's, the remote-panel translator's) goes through an inbox whose
// hand-over ThreadSanitizer sees (httpremote/ThreadInbox.h): no Qt event
// made on the handing thread carries it.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QMetaCallEvent::QMetaCallEvent\n"
           "race:QMetaType::create\n";
}
#endif

namespace
{
// Runs one part of main; an error code or exception it throws is reported on
// standard output. False when it threw.
template <typename Part>
bool RunReported(Part part)
{
    try
    {
        part();
        return true;
    }
    catch (tag_eSysErrors code)
    {
        std::printf("Exception occurred. #%d\n", static_cast<int>(code));
    }
    catch (int code)
    {
        std::printf("Exception occurred. #%d\n", code);
    }
    catch (const std::exception& e)
    {
        std::printf("Exception occurred: %s\n", e.what());
    }
    std::fflush(stdout);
    return false;
}
} // namespace

int RunController(int argc, char** argv, ControllerSetup setup)
{
    int iStatus = 0;
    ControllerProcess process(std::move(setup));
    if (!RunReported([&] {
            process.StartUp(argc, argv);
            iStatus = process.Exec();
        }))
        iStatus = 1;
    if (!RunReported([&] { process.ShutDown(); }))
        iStatus = 1;
    return iStatus;
}
