// How the controller process reaches its host: the host's files (the version
// file, the kernel's version, the DHCP lease files), the programs it runs
// (the touch-screen controller's script) and the file-system flush. Each is a
// small interface with the real implementation here; tests point the files
// at a temporary folder, record the programs run and count the flushes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

#include "ethernet/EnetUDPSrvr.h"
#include "frameobj/FrameServices.h"
#include "remotectrl/ServerThreads.h"

// The host's files. A host path ("/CFVer.txt", "/proc/version") is read under
// a root folder that is empty for the real host; a test's root is its
// temporary folder. The flush is sync(), and the frame's save of everything
// reaches it as the frame's file-system flush.
class HostFiles : public FileSyncIF
{
public:
    explicit HostFiles(std::string root = {}) : m_root(std::move(root)) {}

    // Where the host path lies: the root followed by the path.
    std::string Path(const std::string& hostPath) const { return m_root + hostPath; }
    // Removes a file; a missing file counts as removed. False when it stays.
    bool Remove(const std::string& hostPath) const;
    void Sync() override;

private:
    std::string m_root;
};

// Runs the host's programs: an absolute program path and its arguments as an
// argument vector (never a shell), each run waited for at most its time
// limit. Tests record the argument vectors.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // The program's exit code; -1 when the path is not absolute, the program
    // could not start, crashed, or did not end within iTimeoutMs (it is then
    // killed).
    virtual int Run(const QString& program, const QStringList& args, int iTimeoutMs) = 0;
    // The same, with the program's standard output kept in *pOutput (what
    // it wrote before it ended or was killed). This default keeps none.
    virtual int RunForOutput(const QString& program, const QStringList& args, int iTimeoutMs, QByteArray* pOutput)
    {
        pOutput->clear();
        return Run(program, args, iTimeoutMs);
    }
};

// The real runner, through QProcess.
class QtProcessRunner : public ProcessRunner
{
public:
    int Run(const QString& program, const QStringList& args, int iTimeoutMs) override;
    int RunForOutput(const QString& program, const QStringList& args, int iTimeoutMs, QByteArray* pOutput) override;

private:
    int RunProcess(const QString& program, const QStringList& args, int iTimeoutMs, QByteArray* pOutput);
};

// The host's paths and limits that the process uses. Every one is a setting
// that tests replace.
struct HostSettings
{
    // The root under which the host's own paths ("/proc", "/etc", "/dev",
    // "/sys") are read: empty for the machine's; a test's or a
    // demonstration's folder of its own.
    std::string systemRoot;
    // Two lines of version text.
    std::string versionFile = "/CFVer.txt";
    // The kernel's version; its first line tells the system's generation.
    std::string kernelVersionFile = "/proc/version";
    // The DHCP client's lease file on the newer and on the older generation.
    std::string leaseFileNewer = "/var/lib/dhcp/dhclient.leases";
    std::string leaseFileOlder = "/var/lib/dhcp3/dhclient.leases";
    // The touch-screen controller's driver script (arguments "stop" and
    // "start"): absolute. Empty: beside the data folder, as installed
    // ("../Tsharc304c/boot.tsharc" from the working folder at start-up).
    QString touchControllerScript;
    // The touch screen's calibration program: absolute. Empty: beside the
    // data folder, as installed ("../Tsharc304c/tscal" from the working
    // folder at start-up).
    QString touchCalibrationProgram;
    // The host's shutdown program ("-r now" reboots, "-h now" halts).
    QString shutdownProgram = QStringLiteral("/sbin/shutdown");
    // The longest wait for a program the process runs.
    int iProgramTimeoutMs = 30000;
    // The frame's three ports for this run; 0: the main and asynchronous
    // ports the system variables name, the fast link's 9880.
    unsigned uiFramePort = 0;
    unsigned uiFrameAsyncPort = 0;
    unsigned uiFrameFastPort = 0;
    // Where the main loop's UDP discovery binds and sends its request.
    DiscoverySettings discovery;
    // The network servers: bind address, peers served, start-up waits.
    ServerThreadSettings servers;
    // The console's port: -1 the command line's; otherwise this one (0 with
    // servers.bAnyPortForZero: a port the system chooses).
    int iConsolePort = -1;
    // The remote-command and HTTP servers' ports (0: 3000 and 10101, or
    // ports the system chooses with servers.bAnyPortForZero).
    unsigned uiRemotePort = 0;
    unsigned uiHttpPort = 0;
    // Whether start-up manages the host's network interfaces (reads them,
    // and changes them as the stored settings say) when no other manager
    // is installed. Tests and demonstrations turn it off.
    bool bManageNetworkInterfaces = true;
};

// Servers that listen on 127.0.0.1 at ports the system chooses and start at
// once: the tests' and the benchmarks'.
void UseLoopbackServers(HostSettings& settings);

// The program's host settings from its environment, over base:
// ZRM_SYSTEM_ROOT (the root of the host's own paths), ZRM_FRAME_PORT,
// ZRM_FRAME_ASYNC_PORT and ZRM_FRAME_FAST_PORT (1 to 65535), and the
// servers' ZRM_SERVER_ADDRESS (the address they listen on), ZRM_SERVER_PEERS
// (the peers served, dotted and separated by commas), ZRM_REMOTE_PORT,
// ZRM_HTTP_PORT and ZRM_SERVER_ANY_PORT (1: the system chooses the
// console's port, whatever the command line says, and every port of 0),
// ZRM_CONSOLE_DEBUG_COMMANDS (1: network console clients may run the
// commands that are not public), and ZRM_NETWORK_INTERFACES ("none": the host's interfaces are left alone). A value that is not
// valid is reported on the error log and left out.
HostSettings HostSettingsFromEnvironment(HostSettings base = {});

// The touch-screen controller script's default place: the working folder's
// "../Tsharc304c/boot.tsharc", made absolute once.
QString DefaultTouchControllerScript();
// The calibration program's default place, the same way: "../Tsharc304c/tscal".
QString DefaultTouchCalibrationProgram();
