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
    if (!QFileInfo(program).isAbsolute())
    {
        ErrorPrintf("Not run: %s is not an absolute path", program.toLocal8Bit().constData());
        return -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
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
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString DefaultTouchControllerScript()
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../Tsharc304c/boot.tsharc")));
}

HostSettings HostSettingsFromEnvironment(HostSettings base)
{
    if (qEnvironmentVariableIsSet("ZRM_SYSTEM_ROOT"))
        base.systemRoot = qEnvironmentVariable("ZRM_SYSTEM_ROOT").toStdString();
    auto port = [](const char* szName, unsigned* puiPort) {
        if (!qEnvironmentVariableIsSet(szName))
            return;
        bool bOk = false;
        const unsigned uiValue = qEnvironmentVariable(szName).toUInt(&bOk);
        if (bOk && uiValue >= 1 && uiValue <= 65535)
            *puiPort = uiValue;
        else
            ErrorPrintf("%s is not a port: ignored", szName);
    };
    port("ZRM_FRAME_PORT", &base.uiFramePort);
    port("ZRM_FRAME_ASYNC_PORT", &base.uiFrameAsyncPort);
    port("ZRM_FRAME_FAST_PORT", &base.uiFrameFastPort);
    return base;
}
