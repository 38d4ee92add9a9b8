// The links' and the frame object's threads together, as the controller runs
// them: the process's frame object tied to the process's three links over the
// loopback frame, and for a few seconds at once
//  - a status thread that reads the frame's status documents from the
//    asynchronous link; observers of the frame react to them with keyer
//    commands on the main link and T-bar positions on the fast link;
//  - a menu thread that sets a keyer's fill on both banks inside the main
//    link's batch, as with the banks locked together;
//  - a main-loop thread that reopens the links (each reopen of the main link
//    runs the state query, whose reply the observers react to as well) and
//    between reopens sends the deferred commands;
//  - a console thread that runs the frame's text commands on the model.
// A watchdog stops the program, naming the thread, as soon as one makes no
// progress for a while: a deadlock fails at once instead of hanging. Built
// on its own, and run under ThreadSanitizer too, whose lock-order check sees
// every pair of locks the threads take.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackFrame.h"
#include "ReactingObserver.h"
#include "cmd/CmdMgr.h"
#include "cmd/MemoryConsole.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the threads work, and how long one may go without progress
// before it counts as stuck (far above one exchange on loopback, even under
// ThreadSanitizer; below the 11 s a command waits for its reply).
constexpr auto kRunTime = 3s;
constexpr auto kStallLimit = 10s;

struct Worker
{
    const char* szName;
    std::atomic<long> progress{0};
};

// Watches the workers' progress; stops the program when one stalls.
class Watchdog
{
public:
    explicit Watchdog(std::vector<Worker*> workers)
        : m_workers(std::move(workers)), m_thread([this] { Run(); })
    {
    }
    ~Watchdog() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        std::vector<long> last(m_workers.size(), -1);
        std::vector<Clock::time_point> since(m_workers.size(), Clock::now());
        while (!m_stop.load())
        {
            std::this_thread::sleep_for(50ms);
            for (size_t i = 0; i < m_workers.size(); ++i)
            {
                const long now = m_workers[i]->progress.load();
                if (now != last[i])
                {
                    last[i] = now;
                    since[i] = Clock::now();
                }
                else if (Clock::now() - since[i] > kStallLimit)
                {
                    std::fprintf(stderr, "stalled: the %s thread made no progress for %lld s (at %ld)\n",
                                 m_workers[i]->szName, static_cast<long long>(kStallLimit.count()), now);
                    std::fflush(stderr);
                    std::abort();
                }
            }
        }
    }

    std::vector<Worker*> m_workers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A status document of the frame: the M/E order (which the observers react
// to) and a DVE channel's name (which the console writes as well).
std::string Status(int i)
{
    return "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<MEOrder>" + std::to_string(i % 2) +
           "</MEOrder>\n<DVECard Num=\"0\">\n<DVEChnl Num=\"0\">\n<DVEName>doc" + std::to_string(i) +
           "</DVEName>\n</DVEChnl>\n</DVECard>\n</Frame>\n";
}

TEST(FrameLinkStress, StatusBatchesReopensAndConsoleCommandsTogether)
{
    // The links log every reopen and every dropped command.
    SetLogSink([](const LogLine&) {});
    Frame* pFrame = StartFrameMgr();
    {
        auto guard = pFrame->ModelGuard();
        pFrame->SetSlotModuleType(SlotNum_9, Internal_DVE_Module);
    }
    LoopbackFrame frame;
    frame.SetQueryAnswer(Status(1));
    ASSERT_EQ(ConnectFrameLinks(pFrame), eERR_OK);
    FrameComm& main = *GetFrameComm();
    FrameComm& async = *GetAsyncFrameComm();
    FrameComm& fast = *GetFastFrameComm();
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    ASSERT_EQ(async.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kAsync)), eERR_OK);
    ASSERT_EQ(fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);

    std::atomic<long> reactions{0};
    ReactingObserver& observer = ReactingObserver::Get();
    observer.Watch(*pFrame);
    observer.React(
        [&](eFrameListenerEvent eEvent, const std::string& text)
        {
            if (eEvent != ME_ORDER_TYPE)
                return;
            const long n = reactions.fetch_add(1);
            pFrame->SetKeyClip(MIXER_PANEL, 0, 0, static_cast<float>(n % 100));
            pFrame->SetTBAR(MIXER_PANEL, 0, static_cast<INT32>(n % 1000));
            pFrame->SetKeyFill(MIXER_PANEL, 1, 1, text == "0" ? KeyFillType_Self : KeyFillType_Matte);
        });

    Worker status{"status"};
    Worker menu{"menu"};
    Worker mainLoop{"main loop"};
    Worker console{"console"};
    std::atomic<bool> stop{false};
    Watchdog watchdog({&status, &menu, &mainLoop, &console});

    std::thread statusThread(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                frame.PushAsync(Status(i));
                for (int read = 0; read < 3; ++read)
                    async.GetResponse(5, false);
                ++status.progress;
            }
        });
    std::thread menuThread(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                const KeyFillType eFill = i % 2 ? KeyFillType_Split : KeyFillType_PST;
                main.StartNewXML();
                pFrame->SetKeyFill(MIXER_PANEL, 0, 0, eFill);
                pFrame->SetKeyFill(MIXER_PANEL, 1, 0, eFill);
                main.StopNewXML();
                ++menu.progress;
            }
        });
    std::thread mainLoopThread(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                switch (i % 12)
                {
                case 0:
                    main.OpenSocket(true);
                    break;
                case 4:
                    async.OpenSocket(true);
                    break;
                case 8:
                    fast.OpenSocket(true);
                    break;
                default:
                    main.ProcessUI();
                    std::this_thread::sleep_for(2ms);
                    break;
                }
                ++mainLoop.progress;
            }
        });
    std::thread consoleThread(
        [&]
        {
            MemoryConsole memory;
            for (int i = 0; !stop.load(); ++i)
            {
                const std::string line =
                    i % 2 ? "DVECHAN --slot 9 --ch 0 --qall" : "DVECHAN --slot 9 --ch 0 -n con" + std::to_string(i);
                GetCmdMgr()->ProcessSingleCmd(memory.ui.get(), line.c_str(), static_cast<INT32>(line.size()));
                memory.Take();
                ++console.progress;
                std::this_thread::sleep_for(1ms);
            }
        });

    std::this_thread::sleep_for(kRunTime);
    stop = true;
    statusThread.join();
    menuThread.join();
    mainLoopThread.join();
    consoleThread.join();
    watchdog.Stop();
    observer.React(nullptr);

    for (const Worker* worker : {&status, &menu, &mainLoop, &console})
    {
        std::printf("%s: %ld rounds\n", worker->szName, worker->progress.load());
        EXPECT_GE(worker->progress.load(), 3) << worker->szName;
    }
    std::printf("reactions: %ld; received main %zu, fast %zu; main link connection %u\n", reactions.load(),
                frame.Received(LoopbackFrame::kMain).size(), frame.Received(LoopbackFrame::kFast).size(),
                main.GetConnectionNumber());
    EXPECT_GT(reactions.load(), 0);
    EXPECT_TRUE(pFrame->GetFrameIdleFlag());
    EXPECT_EQ(pFrame->GetChunkDepth(), 0);

    // The links still work afterwards: a reopen and a command go through.
    ASSERT_EQ(main.OpenSocket(true), eERR_OK);
    main.SendDeferredCommands();
    const size_t before = frame.Received(LoopbackFrame::kMain).size();
    EXPECT_EQ(pFrame->SetKeyClip(MIXER_PANEL, 1, 0, 12.5f), eERR_OK);
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain).size(), before + 1);

    main.CloseSocket();
    async.CloseSocket();
    fast.CloseSocket();
    DisconnectFrameLinks();
    SetLogSink(nullptr);
}
} // namespace
