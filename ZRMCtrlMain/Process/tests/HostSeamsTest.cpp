// The host seams' real implementations: a program runs only by an absolute
// path, as an argument vector, within its time limit; a host file lies
// under the root, and removing a missing one is no failure; a stop wakes a
// wait at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "ProcessTestSupport.h"
#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/WorkerClock.h"

namespace
{
using namespace std::chrono_literals;

TEST(QtProcessRunner, RunsAnAbsoluteProgramWithItsArgumentsWithinItsTimeLimit)
{
    QtProcessRunner runner;
    EXPECT_EQ(runner.Run(QStringLiteral("/bin/true"), {}, 10000), 0);
    EXPECT_EQ(runner.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 10000), 3);
    // The arguments are one vector: a ";" is an argument, never a command.
    TempFolder folder;
    const std::string marker = folder.Str() + "/made";
    EXPECT_EQ(runner.Run(QStringLiteral("/bin/echo"), {QStringLiteral("x;"), QStringLiteral("touch"),
                                                       QString::fromStdString(marker)},
                         10000),
              0);
    EXPECT_FALSE(std::filesystem::exists(marker));

    const struct
    {
        const char* program;
        const char* why;
    } refused[] = {
        {"true", "a relative path"},
        {"../Tsharc304c/boot.tsharc", "a path relative to the working folder"},
        {"/nonexistent/program", "a program that cannot start"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(runner.Run(QString::fromLatin1(r.program), {}, 10000), -1) << r.why;

    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(runner.Run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s) << "killed at its time limit";
}

TEST(HostFiles, PathsLieUnderTheRootAndAMissingFileCountsAsRemoved)
{
    TempFolder folder;
    HostFiles files(folder.Str());
    EXPECT_EQ(files.Path("/CFVer.txt"), folder.Str() + "/CFVer.txt");
    EXPECT_EQ(HostFiles().Path("/proc/version"), "/proc/version");
    folder.Write("var/lib/dhcp/dhclient.leases", "lease");
    EXPECT_TRUE(files.Remove("/var/lib/dhcp/dhclient.leases"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "var/lib/dhcp/dhclient.leases"));
    EXPECT_TRUE(files.Remove("/var/lib/dhcp/dhclient.leases"));
    // A folder is not a file: it stays, and the removal says so.
    std::filesystem::create_directories(folder.Path() / "full/inner");
    EXPECT_FALSE(files.Remove("/full"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "full/inner"));
}

// The program's host settings from its environment: a value that is not a
// port is reported and left out; what is not set stays as it was.
TEST(HostSettings, RootAndPortsComeFromTheEnvironment)
{
    const char* names[] = {"ZRM_SYSTEM_ROOT", "ZRM_FRAME_PORT", "ZRM_FRAME_ASYNC_PORT", "ZRM_FRAME_FAST_PORT"};
    qputenv("ZRM_SYSTEM_ROOT", "/tmp/host");
    qputenv("ZRM_FRAME_PORT", "40001");
    qputenv("ZRM_FRAME_ASYNC_PORT", "70000");
    qputenv("ZRM_FRAME_FAST_PORT", "fast");
    LogCapture log;
    HostSettings base;
    base.uiFrameAsyncPort = 9877;
    const HostSettings s = HostSettingsFromEnvironment(base);
    for (const char* name : names)
        qunsetenv(name);
    EXPECT_EQ(s.systemRoot, "/tmp/host");
    EXPECT_EQ(s.uiFramePort, 40001u);
    EXPECT_EQ(s.uiFrameAsyncPort, 9877u);
    EXPECT_EQ(s.uiFrameFastPort, 0u);
    EXPECT_NE(log.All().find("ZRM_FRAME_ASYNC_PORT is not a port: ignored"), std::string::npos);
    EXPECT_NE(log.All().find("ZRM_FRAME_FAST_PORT is not a port: ignored"), std::string::npos);
    EXPECT_EQ(HostSettingsFromEnvironment().systemRoot, "");
}

// Network console clients get the non-public commands only when asked for
// with exactly "1".
TEST(HostSettings, DebugCommandsOnTheNetworkConsoleAreOffUnlessSetToOne)
{
    EXPECT_FALSE(HostSettingsFromEnvironment().servers.access.bAllowNonPublicCommands);
    for (const auto& [value, bAllowed] : {std::pair{"1", true}, std::pair{"yes", false}, std::pair{"0", false}})
    {
        qputenv("ZRM_CONSOLE_DEBUG_COMMANDS", value);
        EXPECT_EQ(HostSettingsFromEnvironment().servers.access.bAllowNonPublicCommands, bAllowed) << value;
    }
    qunsetenv("ZRM_CONSOLE_DEBUG_COMMANDS");
}

TEST(WorkerClock, AStopWakesASleepAtOnceAndLaterSleepsReturnAtOnce)
{
    StopSignal stop;
    WorkerClock& clock = SystemWorkerClock();
    EXPECT_TRUE(clock.Sleep(1, stop));
    bool bFull = true;
    const auto before = std::chrono::steady_clock::now();
    std::thread sleeper([&] { bFull = clock.Sleep(60000, stop); });
    std::this_thread::sleep_for(20ms);
    stop.Request();
    sleeper.join();
    EXPECT_FALSE(bFull);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_FALSE(clock.Sleep(60000, stop));
    EXPECT_TRUE(stop.IsRequested());
}

} // namespace
