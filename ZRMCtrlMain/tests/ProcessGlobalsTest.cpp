// The process-wide objects, flags and requests, the recursive named lock and
// the operating-system generation check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ctrlmain/FrameComm.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{

// Each of the three process-wide links must report its expected name and role, read idle, and have
// no socket open. The GUI control is null except while a TouchScreenGUI exists. The frame-link
// lock exists only between CreateFrameCommMutex and DeleteFrameCommMutex.
TEST(ProcessObjects, ThreeLinksWithTheirNamesAndRoles)
{
    // One row per link: the pointer its accessor returns, and the name and role that link must
    // report.
    const struct
    {
        FrameComm* link;
        const char* name;
        eFrameLinkRole role;
    } cases[] = {
        {GetFrameComm(), "FrameComm", eFrameLinkRole::Main},
        {GetAsyncFrameComm(), "AsyncFrameComm", eFrameLinkRole::Async},
        {GetFastFrameComm(), "FastFrameComm", eFrameLinkRole::Fast},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(c.link, nullptr);
        EXPECT_EQ(c.link->GetName(), c.name);
        EXPECT_EQ(c.link->GetRole(), c.role);
        EXPECT_TRUE(c.link->GetIdleFlag());
        EXPECT_FALSE(c.link->IsSocketOpen());
    }
    EXPECT_NE(GetHWMutex(), nullptr);
    EXPECT_EQ(GetGUIControl(), nullptr);
    {
        // The inner block bounds the GUI's lifetime, so the null check right after it shows that
        // destroying the TouchScreenGUI withdraws its control from GetGUIControl.
        TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
        EXPECT_EQ(GetGUIControl(), gui.GetControl()) << "the touch-screen window's GUI";
    }
    EXPECT_EQ(GetGUIControl(), nullptr);
    // Expects no frame-link lock here, so any earlier test in the same process that created one
    // must have deleted it.
    EXPECT_EQ(GetFrameCommMutex(), nullptr);
    CreateFrameCommMutex();
    ASSERT_NE(GetFrameCommMutex(), nullptr);
    EXPECT_EQ(GetFrameCommMutex()->GetName(), "Global FrameComm mutex");
    DeleteFrameCommMutex();
    EXPECT_EQ(GetFrameCommMutex(), nullptr);
}

// Threads that create the frame-link lock at once share one lock; deleting
// it only withdraws it, so a thread that still holds it releases a valid
// lock, and a later start-up gets it back.
TEST(ProcessObjects, OneFrameLinkLockHoweverManyCreateItAndDeleteOnlyWithdrawsIt)
{
    std::vector<std::thread> threads;
    // Every slot starts null, so a thread whose GetFrameCommMutex came back empty fails the
    // equality check below.
    std::vector<GenericMUTEX*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            CreateFrameCommMutex();
            seen[i] = GetFrameCommMutex();
        });
    for (std::thread& t : threads)
        t.join();
    GenericMUTEX* pMutex = GetFrameCommMutex();
    ASSERT_NE(pMutex, nullptr);
    for (GenericMUTEX* p : seen)
        EXPECT_EQ(p, pMutex);

    // The lock is taken before it is withdrawn, to show that the kept pointer still releases with
    // 0 after DeleteFrameCommMutex.
    EXPECT_EQ(pMutex->getMutex(), 0);
    DeleteFrameCommMutex();
    EXPECT_EQ(GetFrameCommMutex(), nullptr);
    EXPECT_EQ(pMutex->releaseMutex(), 0);
    EXPECT_EQ(pMutex->GetName(), "Global FrameComm mutex");
    // Re-creating the lock hands back the same object, and the final delete leaves the process
    // with no lock, the state the first test expects to find.
    CreateFrameCommMutex();
    EXPECT_EQ(GetFrameCommMutex(), pMutex);
    DeleteFrameCommMutex();
}

// Each accessor answers null and writes exactly one debug line with its warning text. The capture
// is made inside the loop, so each case sees only its own line.
TEST(ProcessObjects, MissingManagersWarnAndAnswerNull)
{
    const struct
    {
        std::function<bool()> isNull;
        const char* warning;
    } cases[] = {
        {[] { return GetCtrlMainMgr() == nullptr; }, "Warning! GetCtrlMgr() returning NULL"},
        {[] { return GetCtrlDebugGUIMgr() == nullptr; }, "Warning! GetCtrlDebugGUIMgr() returning NULL"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_TRUE(c.isNull());
        EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{c.warning});
    }
    // With no source installed the touch-loop value is 0. An installed function supplies it (3
    // here), and passing null removes the source again.
    EXPECT_EQ(GetLCDThreadTouchLoop(), 0);
    SetLCDThreadTouchLoopSource([] { return 3; });
    EXPECT_EQ(GetLCDThreadTouchLoop(), 3);
    SetLCDThreadTouchLoopSource(nullptr);
}

// By default the main, async and fast ports are 9876, 9877 and 9880. Only the fast port is changed
// here, and it is put back to kDefaultFrameFastPort afterwards.
TEST(ProcessObjects, EndpointsDefaultToTheFrameAndAreSettings)
{
    const FrameLinkEndpoints e = GetFrameLinkEndpoints();
    EXPECT_EQ(e.uiPort, 9876u);
    EXPECT_EQ(e.uiAsyncPort, 9877u);
    EXPECT_EQ(e.uiFastPort, 9880u);
    SetFrameFastPort(40000);
    EXPECT_EQ(GetFrameLinkEndpoints().uiFastPort, 40000u);
    SetFrameFastPort(kDefaultFrameFastPort);
}

// A bare name comes back unchanged, a trailing slash or a lone "/" gives an empty name, and null
// gives ".".
TEST(ProcessObjects, BaseName)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/usr/bin/app", "app"}, {"app", "app"}, {nullptr, "."}, {"/usr/bin/", ""}, {"/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBaseName(c.path), c.expected) << (c.path ? c.path : "null");
    // The short name is the base name of the stored invocation name: "/opt/zrm/ZRMCtrl" gives
    // "ZRMCtrl".
    SetProgramInvocationName("/opt/zrm/ZRMCtrl");
    EXPECT_EQ(GetProgramInvocationName(), "/opt/zrm/ZRMCtrl");
    EXPECT_EQ(GetProgramInvocationShortName(), "ZRMCtrl");
}

// Each request is a latch. The first Take reports true and fills its out-parameter, and a second
// Take reports false.
TEST(ProcessFlags, RequestsAreTakenOnceWithTheirFields)
{
    QueueQueryKeyState(3, 1);
    QueuedKeyStateQuery q;
    ASSERT_TRUE(TakeQueryKeyState(&q));
    EXPECT_EQ(q.ePanel, 3);
    EXPECT_EQ(q.iPanelInstance, 1);
    EXPECT_FALSE(TakeQueryKeyState(&q));

    // With both arguments true, the tally reads as in progress, and the take hands back true in
    // bSingle.
    SetupTally(true, true);
    EXPECT_TRUE(GetSetupTallyInProgress());
    bool bSingle = false;
    ASSERT_TRUE(TakeSetupTally(&bSingle));
    EXPECT_TRUE(bSingle);
    EXPECT_FALSE(TakeSetupTally(&bSingle));

    SetNewFrameIP(0x7F000002);
    UINT32 addr = 0;
    ASSERT_TRUE(TakeNewFrameIP(&addr));
    EXPECT_EQ(addr, 0x7F000002u);
    EXPECT_FALSE(TakeNewFrameIP(&addr));

    CloseAllSockets();
    EXPECT_TRUE(TakeCloseAllSockets());
    EXPECT_FALSE(TakeCloseAllSockets());

    // Connect and disconnect latch separately. After both are set, each can be taken, and the
    // later disconnect does not cancel the pending connect.
    SetLCDPanelConnected(true);
    SetLCDPanelConnected(false);
    EXPECT_TRUE(TakeLCDPanelConnected());
    EXPECT_TRUE(TakeLCDPanelDisconnected());
    EXPECT_FALSE(TakeLCDPanelConnected());
}

TEST(ProcessFlags, FlagSeenByAnotherThread)
{
    SetQueryStateInProgress(true);
    std::atomic<bool> seen{false};
    // The reader looks for a bounded time: a flag never seen fails the test
    // instead of hanging it.
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!seen.load() && std::chrono::steady_clock::now() < end)
            seen = GetQueryStateInProgress();
    });
    // The reader is joined before the flag is cleared, so the clear cannot race ahead of the read
    // being tested.
    reader.join();
    SetQueryStateInProgress(false);
    EXPECT_TRUE(seen.load());
    EXPECT_FALSE(GetQueryStateInProgress());
}

// The directory name carries the process id, so concurrent runs do not share version files.
TEST(SystemUtil, GenerationFromTheVersionFile)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zrm-version-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct
    {
        const char* name;
        const char* content; // null: no file
        bool expected;
        const char* log;
    } cases[] = {
        {"squeeze", "Linux version 2.6.32-5-686 (Debian 2.6.32-48)\n", true, "System is Debian Squeeze.\n"},
        {"etch", "Linux version 2.6.18-6-686\n", false, "System is Debian Etch.\n"},
        {"marker on line two", "Linux\n2.6.32-5-686\n", false, "System is Debian Etch.\n"},
        {"missing", nullptr, false, "Can not find /proc/version.  Assuming system is Debian Etch.\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the stored generation, so RunningDebianSqueeze reflects only this case's
        // InitRunningDebianSqueeze call.
        CSystemUtil::ResetForTests();
        const std::filesystem::path file = dir / c.name;
        // The null-content case writes no file, so the missing-file path and its "Assuming"
        // message run.
        if (c.content)
            std::ofstream(file) << c.content;
        LogCapture log;
        EXPECT_EQ(CSystemUtil::InitRunningDebianSqueeze(file.c_str()), c.expected);
        EXPECT_EQ(CSystemUtil::RunningDebianSqueeze(), c.expected);
        // Every case logs exactly one debug line. A file with 2.6.32 only on its second line still
        // counts as Etch.
        EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{c.log});
    }
    std::filesystem::remove_all(dir);
    CSystemUtil::ResetForTests();
    EXPECT_TRUE(CSystemUtil::SetRunningRandomTest(true));
    EXPECT_TRUE(CSystemUtil::IsRunningRandomTest());
    CSystemUtil::SetSystemIsShuttingDown();
    EXPECT_TRUE(CSystemUtil::IsSystemShuttingDown());
    // Reset again so the random-test and shutting-down flags set above do not reach later tests.
    CSystemUtil::ResetForTests();
}

// Trace: two takes nest to depth two. A release from another thread returns a negative value and
// leaves the depth unchanged, so one release still leaves the lock held. The second release frees
// it, and a third release returns a negative value.
TEST(GenericMutex, HolderMayRetakeAndOnlyTheHolderReleases)
{
    GenericMUTEX m("test mutex");
    EXPECT_EQ(m.getMutex(), 0);
    EXPECT_EQ(m.getMutex(), 0);
    int foreign = 0;
    std::thread other([&] { foreign = m.releaseMutex(); });
    other.join();
    EXPECT_LT(foreign, 0);
    EXPECT_EQ(m.releaseMutex(), 0);
    EXPECT_TRUE(m.HeldByCaller());
    EXPECT_EQ(m.releaseMutex(), 0);
    EXPECT_FALSE(m.HeldByCaller());
    EXPECT_LT(m.releaseMutex(), 0);
}

} // namespace
