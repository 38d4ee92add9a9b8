// The controller process: start-up in a fixed order, the Qt event loop on
// the main thread, and shutdown in order when the loop ends (a signal, or
// another part of the system). Start-up logs "---- Start Init 0 ----" to
// "---- Start Init 5 ----". The panel router (ctrlpanel/CtrlMain.h) is made
// before the GUI, reported to by the panel manager, and deleted after the
// panel manager and the frame model have stopped.
// Shutdown logs each step with a line beginning "Exiting main: " and ends
// with "Exiting main complete.".
//
// Shutdown stops and joins every thread before deleting anything a thread
// uses: the lamp task and the main loop (with its LCD thread and network
// watch) are joined before the panel manager and the frame-link lock go.
// Nothing waits a fixed time and no thread is killed.
//
// The process takes one optional argument, the port of the text-command
// console; everything else comes from the settings stores in the data
// folder (the working folder).
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/MainLoop.h"
#include "ctrlprocess/WorkerClock.h"

class IBoardBus;
class CtrlMain;
class ICtrlMainInterface;
class PanelRouterEntries;
class IUsbDeviceTree;
class QCoreApplication;
class FrameController;
class IGuiControlInterface;
class LEDTaskThread;
class NetworkServers;
class NicHost;
class SystemNicManager;
class PropertyStartup;
class SignalPipe;
class TouchScreenGUI;

// Reads one line of at most 99 characters into `line` and ends it at its
// first carriage return and at its first line feed.
void ReadLineFromFile(std::ifstream& in, std::string& line);

// The console port: the decimal value of the first argument after the
// program path, 0 when there is none (the console then listens on 5110).
// Further arguments are ignored.
unsigned ConsolePortFromArgs(int argc, char** argv);
// The port the console listens on for that value.
constexpr unsigned kDefaultConsolePort = 5110;
inline unsigned ConsoleListenPort(unsigned uiPort) { return uiPort ? uiPort : kDefaultConsolePort; }

// The version file's two lines as the start-up logs them: "CF version: "
// followed by the first line, two blanks and the second, or by "unknown"
// when both are empty or the file cannot be read.
struct CFVersion
{
    bool bKnown = false;
    std::string line;
};
CFVersion ReadCFVersion(const std::string& path);

struct ControllerSetup
{
    // The host: null entries are the real host's.
    HostFiles* pFiles = nullptr;
    ProcessRunner* pRunner = nullptr;
    WorkerClock* pClock = nullptr;
    HostSettings settings;
    // The frame links the main loop drives (null: the process's own).
    MainLoop::Links links;
    // Catch SIGINT, SIGTERM and SIGHUP.
    bool bCatchSignals = true;
    // The touch-screen GUI; null builds the process's logging one.
    std::function<std::unique_ptr<IGuiControlInterface>()> makeGui;
    // The panel boards' bus and the USB device tree the serial ports are
    // told apart by; null: the machine's (libusb).
    IBoardBus* pBoardBus = nullptr;
    IUsbDeviceTree* pUsbTree = nullptr;
    // A controller core the panel manager reports the boards' events to in
    // place of the panel router (a demo's logging one); null: the router.
    // It must outlive the process's run.
    ICtrlMainInterface* pCtrlMain = nullptr;
};

class ControllerProcess
{
public:
    explicit ControllerProcess(ControllerSetup setup = {});
    // Shuts down what start-up started, if ShutDown has not run.
    ~ControllerProcess();
    ControllerProcess(const ControllerProcess&) = delete;
    ControllerProcess& operator=(const ControllerProcess&) = delete;

    // Start-up, up to the event loop. An error code thrown by a step (the
    // panel driver throws them) passes through; ShutDown then stops what
    // had started.
    void StartUp(int argc, char** argv);
    // The event loop; its exit code.
    int Exec();
    // Shutdown; runs once, and only the steps whose objects exist.
    void ShutDown();

    unsigned ConsolePort() const { return m_uiConsolePort; }
    MainLoop* GetMainLoop() const { return m_pMainLoop.get(); }
    FrameController* GetFrameController() const { return m_pFrameController.get(); }
    // The console, remote-command and HTTP servers' threads (null before
    // start-up and after shutdown).
    NetworkServers* GetNetworkServers() const { return m_pServers.get(); }
    // The panel router (null before start-up and after shutdown).
    CtrlMain* GetPanelRouter() const { return m_pCtrlMain.get(); }

private:
    // Fills the registries the panel router answers (the process's, the
    // frame's, the lamp task's and the menu's property writes); Remove
    // clears each that still names it.
    void InstallPanelRouter();
    void RemovePanelRouter();

    ControllerSetup m_setup;
    HostFiles m_defaultFiles;
    QtProcessRunner m_defaultRunner;
    HostFiles& m_files;
    int m_argc = 0;
    unsigned m_uiConsolePort = 0;
    bool m_bStarted = false;
    bool m_bShutDown = false;
    std::unique_ptr<SignalPipe> m_pSignals;
    std::unique_ptr<QCoreApplication> m_pApp;
    std::unique_ptr<TouchScreenGUI> m_pGui;
    std::unique_ptr<FrameController> m_pFrameController;
    std::unique_ptr<CtrlMain> m_pCtrlMain;
    std::unique_ptr<PanelRouterEntries> m_pRouterEntries;
    std::unique_ptr<PropertyStartup> m_pProperties;
    std::unique_ptr<MainLoop> m_pMainLoop;
    std::unique_ptr<LEDTaskThread> m_pLEDTask;
    std::unique_ptr<NetworkServers> m_pServers;
    std::unique_ptr<NicHost> m_pNicHost;
    std::unique_ptr<SystemNicManager> m_pNics;
    struct Bridges;
    std::unique_ptr<Bridges> m_pBridges;
};

// The whole of main: start-up, the event loop and shutdown. An error code
// thrown anywhere is reported on standard output as "Exception occurred. #"
// and the number, the rest of start-up or the event loop is skipped,
// shutdown still stops what had started, and the process ends with 1; a
// clean run ends with the event loop's code (0 after a signal).
int RunController(int argc, char** argv, ControllerSetup setup = {});
