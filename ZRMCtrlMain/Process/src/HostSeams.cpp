/*
 * Gives the host-facing operations one place each: file removal and disk sync, running external
 * programs with a timeout through QProcess, default touch-screen paths, and host settings
 * overridden from environment variables. RunProcess is the only place a program starts, and Run
 * and RunForOutput differ only in whether standard output is captured. HostSettingsFromEnvironment
 * and UseLoopbackServers each adjust a settings value the caller passes in.
 */
#include "ctrlprocess/HostSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/Log.h"

bool HostFiles::Remove(const std::string& hostPath) const
{
    const std::string path = Path(hostPath);
    // A file that is already gone counts as removed; any other failure is logged and returns
    // false.
    if (std::remove(path.c_str()) == 0 || errno == ENOENT)
        return true;
    ErrorPrintf("Cannot remove %s", path.c_str());
    return false;
}

void HostFiles::Sync()
{
    ::sync();
}

int QtProcessRunner::Run(const QString& program, const QStringList& args, int iTimeoutMs)
{
    return RunProcess(program, args, iTimeoutMs, nullptr);
}

int QtProcessRunner::RunForOutput(const QString& program, const QStringList& args, int iTimeoutMs,
                                  QByteArray* pOutput)
{
    // pOutput must not be null; it is emptied first, so a program that can't start leaves no stale
    // output.
    pOutput->clear();
    return RunProcess(program, args, iTimeoutMs, pOutput);
}

int QtProcessRunner::RunProcess(const QString& program, const QStringList& args, int iTimeoutMs,
                                QByteArray* pOutput)
{
    // Relative names are refused before anything starts, so a program is never found through the
    // search path.
    if (!QFileInfo(program).isAbsolute())
    {
        ErrorPrintf("Not run: %s is not an absolute path", program.toLocal8Bit().constData());
        return -1;
    }
    QProcess process;
    // When capturing, only standard error goes to this process's own channels and standard output
    // is kept for reading; otherwise both are forwarded.
    process.setProcessChannelMode(pOutput ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    // Whatever the program wrote is kept, also when it is killed.
    struct KeepOutput
    {
        QProcess& process;
        QByteArray* pOutput;
        // Runs at every return below, including after a timeout kill, so whatever was collected
        // still reaches the caller.
        ~KeepOutput()
        {
            if (pOutput)
                *pOutput = process.readAllStandardOutput();
        }
    } keep{process, pOutput};
    process.start(program, args);
    // iTimeoutMs applies to starting and again to finishing, so a run can wait up to twice that,
    // plus one more second after a kill.
    if (!process.waitForStarted(iTimeoutMs))
    {
        ErrorPrintf("Could not start %s", program.toLocal8Bit().constData());
        return -1;
    }
    if (!process.waitForFinished(iTimeoutMs))
    {
        ErrorPrintf("%s did not end within %d ms; killed", program.toLocal8Bit().constData(), iTimeoutMs);
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // A crash returns -1, as a start failure or a timeout does; only a normal exit returns the
    // program's own exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString DefaultTouchControllerScript()
{
    // Resolved against the working directory at the time of the call, with cleanPath removing the
    // "..".
    return QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../Tsharc304c/boot.tsharc")));
}

QString DefaultTouchCalibrationProgram()
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../Tsharc304c/tscal")));
}

// Each override applies only when its variable is set; a bad value is logged and the value from
// base is kept.
HostSettings HostSettingsFromEnvironment(HostSettings base)
{
    if (qEnvironmentVariableIsSet("ZRM_SYSTEM_ROOT"))
        base.systemRoot = qEnvironmentVariable("ZRM_SYSTEM_ROOT").toStdString();
    auto port = [](const char* szName, unsigned* puiPort) {
        if (!qEnvironmentVariableIsSet(szName))
            return;
        bool bOk = false;
        const unsigned uiValue = qEnvironmentVariable(szName).toUInt(&bOk);
        // A non-number or a value outside 1 to 65535 is refused; for example, 70000 leaves the
        // base port as it was.
        if (bOk && uiValue >= 1 && uiValue <= 65535)
            *puiPort = uiValue;
        else
            ErrorPrintf("%s is not a port: ignored", szName);
    };
    port("ZRM_FRAME_PORT", &base.uiFramePort);
    port("ZRM_FRAME_ASYNC_PORT", &base.uiFrameAsyncPort);
    port("ZRM_FRAME_FAST_PORT", &base.uiFrameFastPort);
    port("ZRM_REMOTE_PORT", &base.uiRemotePort);
    port("ZRM_HTTP_PORT", &base.uiHttpPort);
    if (qEnvironmentVariableIsSet("ZRM_SERVER_ADDRESS"))
    {
        UINT32 uiAddr = 0;
        if (ParseDottedAddress(qEnvironmentVariable("ZRM_SERVER_ADDRESS").toStdString(), &uiAddr))
            base.servers.access.uiBindAddr = uiAddr;
        else
            ErrorPrintf("ZRM_SERVER_ADDRESS is not an address: ignored");
    }
    if (qEnvironmentVariableIsSet("ZRM_SERVER_PEERS"))
    {
        std::vector<UINT32> peers;
        if (ParseAddressList(qEnvironmentVariable("ZRM_SERVER_PEERS").toStdString(), &peers))
            base.servers.access.allowedPeers = std::move(peers);
        else
            ErrorPrintf("ZRM_SERVER_PEERS is not a list of addresses: ignored");
    }
    // These switches react only to the exact text shown; any other value leaves the setting
    // unchanged.
    if (qEnvironmentVariable("ZRM_CONSOLE_DEBUG_COMMANDS") == QLatin1String("1"))
        base.servers.access.bAllowNonPublicCommands = true;
    if (qEnvironmentVariable("ZRM_NETWORK_INTERFACES") == QLatin1String("none"))
        base.bManageNetworkInterfaces = false;
    if (qEnvironmentVariable("ZRM_SERVER_ANY_PORT") == QLatin1String("1"))
    {
        base.servers.bAnyPortForZero = true;
        // A negative console port becomes 0; a port of 0 or more is kept.
        if (base.iConsolePort < 0)
            base.iConsolePort = 0;
    }
    return base;
}

void UseLoopbackServers(HostSettings& settings)
{
    settings.servers.access.uiBindAddr = 0x7F000001;
    settings.servers.bAnyPortForZero = true;
    settings.servers.iRemoteStartDelayMs = 0;
    settings.servers.iHttpStartDelayMs = 0;
    settings.iConsolePort = 0;
    settings.uiRemotePort = 0;
    settings.uiHttpPort = 0;
}
