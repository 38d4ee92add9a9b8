// The whole controller process under mixed traffic for a bounded time: the
// process started as the program starts it (every service installed, the
// three servers on 127.0.0.1 at ports of the system's, the panel manager
// over an emulated keyboard and transition board) against the loopback
// frame, while threads of the test at once make the frame change by itself
// and push its status, press keys and move the T-bar on the emulated
// boards, send remote commands, console lines and remote-panel button
// presses over the network, read and write the menu's properties, store and
// recall memories, read the tally, and cut the frame's connection off twice
// in the middle of a reply. Afterwards the mirror equals the frame's state
// (where it does not, each line says what the frame's pushes said there),
// shutdown runs in order and every thread the run started is joined; each
// kind of traffic ran, and the counts are printed as the run's figures.
//
// ZRM_SOAK_SECONDS sets how long the traffic runs (default: a short run in
// the ordinary build, 75 seconds under ThreadSanitizer, whose run fails on
// any data race or lock-order inversion).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BoardTestSupport.h"
#include "LoopbackClient.h"
#include "LoopbackFrameDemo.h"
#include "LoopbackPushListener.h"
#include "LoopbackProcessFixture.h"
#include "TrafficControl.h"
#include "RegistryRecords.h"
#include "RemotePanelModelSupport.h"
#include "SocketTestSupport.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlprocess/ControllerProcess.h"
#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/NetworkServers.h"
#include "frameobj/Frame.h"
#include "httpremote/HttpMessages.h"
#include "httpremote/HttpRemoteSvrThread.h"
#include "hwpanel/PanelMaps.h"
#include "memories/PresetMgr.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "remotepanels/RemotePanelVars.h"
#include "remotectrl/ServerThreads.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

#ifndef ZRM_SOAK_DEFAULT_SECONDS
#define ZRM_SOAK_DEFAULT_SECONDS 20
#endif

namespace
{
using namespace std::chrono_literals;
using board_test::KeyPress;
using board_test::KeyRelease;
using board_test::Panel;
using board_test::PushStartupReads;

int SoakSeconds()
{
    const char* szValue = std::getenv("ZRM_SOAK_SECONDS");
    const int iValue = szValue ? std::atoi(szValue) : 0;
    return iValue > 0 ? iValue : ZRM_SOAK_DEFAULT_SECONDS;
}

// The threads of this process, as the kernel lists them.
int ProcessThreads()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

using processtest::LoopbackClient;

// The counts of each kind of traffic, for the assertions and the figures.
struct Counts
{
    std::atomic<int> frameChanges{0};
    std::atomic<int> panelPresses{0};
    std::atomic<int> tbarMoves{0};
    std::atomic<int> remoteCommands{0};
    std::atomic<int> consoleLines{0};
    std::atomic<int> httpPresses{0};
    std::atomic<int> menuWrites{0};
    std::atomic<int> menuReads{0};
    std::atomic<int> memoryStores{0};
    std::atomic<int> memoryRecalls{0};
    std::atomic<int> tallyReads{0};
    std::atomic<int> frameCuts{0};
};

XPTInput MirrorProgram(int bank)
{
    Frame* pFrame = StartFrameMgr();
    auto guard = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[bank].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
}

// The frame's mixer card is ready (a remote panel's aux output is there),
// the frame answers discovery while the main loop waits for its replies
// before it connects again, and the panel manager has an emulated keyboard
// and transition board.
class MixedTrafficSoak : public LoopbackProcessFixture
{
protected:
    MixedTrafficSoak()
    {
        model.Read([](FrameSettings&, FrameStatus& status) {
            status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
        });
    }
    ControllerSetup MakeSetup()
    {
        ControllerSetup setup = LoopbackProcessFixture::MakeSetup(&emulatedBoards);
        responder.AimAtMe(&setup.settings.discovery, QHostAddress(QStringLiteral("127.0.0.1")));
        clock.onSleep = [this](unsigned ms) {
            if (ms == 3000)
                responder.Answer();
        };
        return setup;
    }

    DiscoveryResponder responder;
    EmulatedBus emulatedBoards;
};

TEST_F(MixedTrafficSoak, EveryKindOfTrafficAtOnceLeavesTheMirrorEqualToTheFrameAndEveryThreadJoined)
{
    const int iSeconds = SoakSeconds();
    // What the frame's pushes say, taken in order as the controller takes
    // them, from the frame as it starts: where the mirror ends different from
    // the frame, it tells which side is behind.
    LoopbackPushListener pushes(frame.Addr(), frame.Port(LoopbackFrame::kAsync), &model);
    ASSERT_TRUE(pushes.Connected());
    // A sanitizer's runtime starts a helper thread of its own with the
    // process's first thread: one thread started and joined first keeps it
    // out of the count.
    std::thread([] {}).join();
    const int threadsBefore = ProcessThreads();

    // The keyboard's keys of M/E 1's programme buttons 1 to 6.
    std::vector<int> keys;
    for (int button = 1; button <= 6; ++button)
        for (int k = 0; k < kSmallKeyboardKeys; ++k)
        {
            ePanelType p;
            int obj = 0, index = 0;
            if (MapSmallKeyboardKey(k, &p, &obj, &index) == eERR_OK && p == MIXER_PANEL &&
                obj == ME_BUS_PGM_IN_BTN && index == button)
                keys.push_back(k);
        }
    ASSERT_FALSE(keys.empty());
    auto keyboard = emulatedBoards.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
    auto transition = emulatedBoards.Add(1, 3, BOARD_TYPE_SM_TRANSITION);
    PushStartupReads(*keyboard);
    PushStartupReads(*transition);

    ControllerProcess process(MakeSetup());
    char name[] = "zrmcontroller";
    char* argv[] = {name, nullptr};
    process.StartUp(1, argv);
    ASSERT_NE(process.GetNetworkServers(), nullptr);
    FrameController* pMenu = process.GetFrameController();
    ASSERT_NE(pMenu, nullptr);

    Counts counts;
    processtest::TrafficControl traffic;
    std::atomic<bool>& stop = traffic.stop;
    const auto fail = [&traffic](const std::string& why) { traffic.Fail(why); };
    // Sleeps between two steps of a traffic thread; false once asked to stop.
    const auto pause = [&traffic](std::chrono::milliseconds time) { return traffic.Pause(time); };

    SafetyTimer safety((iSeconds + 180) * 1000);

    std::string mirrorDiff = "not compared";
    long lPeakRssKb = 0;
    std::chrono::milliseconds ran{0};
    std::thread driver([&] {
        // Named in a race checker's report.
        pthread_setname_np(pthread_self(), "soak driver");
        if (!WaitUntil([&] { return MirrorProgram(0) == XPTInput_SLOT1_IN3 && IsInitialQueryStateDone(); }, 60s))
        {
            fail("the frame was not mirrored after start-up");
            ::kill(::getpid(), SIGTERM);
            return;
        }
        NetworkServers* pServers = process.GetNetworkServers();
        unsigned uiRemotePort = 0, uiHttpPort = 0, uiConsolePort = 0;
        WaitUntil(
            [&] {
                uiRemotePort = pServers->RemoteCtrl()->ListeningPort();
                uiHttpPort = pServers->Http()->ListeningPort();
                EnetTCPSrvrUI* pConsole = GetEnetTCPUI();
                uiConsolePort = pConsole ? pConsole->GetPortNumber() : 0;
                return uiRemotePort && uiHttpPort && uiConsolePort;
            },
            30s);
        if (!uiRemotePort || !uiHttpPort || !uiConsolePort)
        {
            fail("a server did not listen");
            ::kill(::getpid(), SIGTERM);
            return;
        }
        // The remote panel on 127.0.0.2 is in the registry, as discovery
        // finds it, and the menu assigns it aux output 1: the HTTP server
        // then takes its presses.
        LoadRecords(*getRemotePanelVars(), {paneltest::Panel("127.0.0.2", rpct_NoType, -1)});
        pMenu->SetValue(QStringLiteral("127.0.0.2"), QStringLiteral("REMOTE_PanelAssigned"),
                        QString::number(rpct_Aux) + QStringLiteral(" 1"));
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(iSeconds);
        std::vector<std::thread> traffic;

        // The frame changes by itself, as an operator at another panel
        // would, and pushes each change on its asynchronous link.
        traffic.emplace_back([&] {
            LoopbackFrameDemo demo(frame);
            while (pause(15ms))
            {
                demo.Step();
                ++counts.frameChanges;
            }
        });
        // Key presses on the emulated keyboard and T-bar moves on the
        // emulated transition board, through the panel manager's board
        // threads to the panel router.
        traffic.emplace_back([&] {
            std::mt19937 rng(1);
            while (pause(std::chrono::milliseconds(10 + rng() % 20)))
            {
                const int key = keys[rng() % keys.size()];
                keyboard->PushRecords({KeyPress(key)});
                keyboard->PushRecords({KeyRelease(key)});
                ++counts.panelPresses;
                transition->PushRecords({Panel(kUsageTBar0, INT32(rng() % 4097))});
                ++counts.tbarMoves;
            }
        });
        // A remote-command client: cuts, auto transitions, memory recalls
        // and the memory list, each answered with the prompt.
        traffic.emplace_back([&] {
            const char* const lines[] = {"CUT\r\n", "ATRN\r\n", "MEMLIST\r\n", "PRESET R 11\r\n", "PRESET R 12\r\n"};
            LoopbackClient client(uiRemotePort, 3);
            for (unsigned i = 0; pause(20ms); ++i)
            {
                if (!client.IsOpen() && (!client.Connect() || client.ReadUntil("KC>").empty()))
                    continue;
                if (client.Send(lines[i % std::size(lines)]) && !client.ReadUntil("KC>").empty())
                    ++counts.remoteCommands;
            }
        });
        // A console client: the help list and a command the console does
        // not know, each answered.
        traffic.emplace_back([&] {
            const char* const lines[] = {"help\r", "NOSUCHCOMMAND 1 2\r"};
            LoopbackClient client(uiConsolePort, 4);
            for (unsigned i = 0; pause(30ms); ++i)
            {
                if (!client.IsOpen() && !client.Connect())
                    continue;
                if (client.Send(lines[i % std::size(lines)]) && !client.ReadUntil({}, 300ms).empty())
                    ++counts.consoleLines;
            }
        });
        // A remote panel's button presses, each on a connection of its own
        // from the panel's address, answered and closed by the server.
        traffic.emplace_back([&] {
            const std::string reply =
                httpremote::ButtonPressReply(true, QStringLiteral("127.0.0.1")).toStdString();
            for (int i = 0; pause(25ms); ++i)
            {
                LoopbackClient panel(uiHttpPort, 2);
                if (!panel.Connect())
                    continue;
                const QByteArray request = httpremote::PanelRequest(
                    QStringLiteral("127.0.0.1"), "method=BtnPress&param1=" + QByteArray::number(1 + i % 12));
                if (panel.Send(request.toStdString()) && panel.ReadUntil({}) == reply)
                    ++counts.httpPresses;
            }
        });
        // The menu writes the transition rate and reads settings back.
        traffic.emplace_back([&] {
            for (unsigned i = 0; pause(10ms); ++i)
            {
                pMenu->SetValue(QStringLiteral("M/E 1"), QStringLiteral("Trans_Rate"), 10u + i % 50);
                ++counts.menuWrites;
                QVariant value;
                pMenu->GetValue(QString(), QStringLiteral("MISC_FineAdjust"), &value);
                pMenu->GetValue(QStringLiteral("Input"), QStringLiteral("MISC_Format"), &value);
                counts.menuReads += 2;
            }
        });
        // Memories 11 and 12 stored and recalled in turn through the menu,
        // as the memory keypad's mode, number and ENTER.
        traffic.emplace_back([&] {
            const QString action = QStringLiteral("MEM_Action");
            for (unsigned i = 0; pause(40ms); ++i)
            {
                const int iMemory = 11 + static_cast<int>(i / 2 % 2);
                const bool bStore = i % 2 == 0;
                pMenu->SetValue(QStringLiteral("Mode"), action, static_cast<int>(bStore ? eStore : eRecall));
                pMenu->SetValue(QStringLiteral("Num"), action, iMemory);
                pMenu->SetValue(QStringLiteral("Enter"), action, iMemory);
                ++(bStore ? counts.memoryStores : counts.memoryRecalls);
            }
        });
        // The tally's results and definitions read.
        traffic.emplace_back([&] {
            while (pause(10ms))
            {
                TallyMgr* pTally = GetTallyMgr();
                const TallyMatchArray match = pTally->GetMatchResult();
                (void)match;
                for (int n = 0; n < 4; ++n)
                    (void)pTally->GetTallyInput(n);
                pTally->UpdateAllTallyPins(false);
                ++counts.tallyReads;
            }
        });

        // The frame is lost twice, in the middle of a reply, at a third and
        // at two thirds of the run; each time the main loop reconnects.
        for (int cut = 1; cut <= 2 && !stop; ++cut)
        {
            if (!pause(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(iSeconds) * cut / 3 -
                                                                             (std::chrono::steady_clock::now() - start))))
                break;
            const int accepted = frame.Accepted(LoopbackFrame::kMain);
            frame.Script(LoopbackFrame::kMain, LoopbackFrame::Cut());
            if (!WaitUntil([&] { return frame.Accepted(LoopbackFrame::kMain) > accepted && links.main.IsSocketOpen(); },
                           60s))
                fail("the frame was not reconnected after cut " + std::to_string(cut));
            else
                ++counts.frameCuts;
        }
        while (!stop && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        stop = true;
        for (std::thread& t : traffic)
            t.join();
        ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

        // Once the traffic has stopped, the mirror comes to equal the frame.
        WaitUntil(
            [&] {
                mirrorDiff = MirrorAgainstFrame(MirrorDocument(), ModelDocument(model), ModelDocument(pushes.Replayed()));
                return mirrorDiff.empty();
            },
            30s);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        lPeakRssKb = usage.ru_maxrss;
        ::kill(::getpid(), SIGTERM);
    });
    const int code = process.Exec();
    driver.join();
    safety.stop();
    LogCapture log;
    process.ShutDown();

    ASSERT_FALSE(traffic.Failed()) << traffic.Failure();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(mirrorDiff, "") << "the mirror differs from the frame";
    std::vector<std::string> texts;
    for (const LogLine& line : log.Lines())
        texts.push_back(line.text);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Exiting main: tell sockets to frame to stop communicating."),
              texts.end());
    EXPECT_EQ(texts.back(), "Exiting main complete.");
    EXPECT_EQ(process.GetMainLoop(), nullptr);
    EXPECT_EQ(process.GetNetworkServers(), nullptr);
    EXPECT_EQ(GetHWPanel(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return ProcessThreads() == threadsBefore; }, 5s))
        << ProcessThreads() << " threads, " << threadsBefore << " before start-up";

    const struct
    {
        const char* szKind;
        int iCount;
    } kinds[] = {
        {"frame changes pushed", counts.frameChanges},   {"panel key presses", counts.panelPresses},
        {"T-bar moves", counts.tbarMoves},               {"remote commands answered", counts.remoteCommands},
        {"console lines answered", counts.consoleLines}, {"remote-panel presses answered", counts.httpPresses},
        {"menu writes", counts.menuWrites},              {"menu reads", counts.menuReads},
        {"memory stores", counts.memoryStores},          {"memory recalls", counts.memoryRecalls},
        {"tally reads", counts.tallyReads},              {"frame connections cut", counts.frameCuts},
    };
    std::string figures;
    for (const auto& kind : kinds)
    {
        EXPECT_GT(kind.iCount, 0) << kind.szKind;
        figures += std::string(figures.empty() ? "" : ", ") + std::to_string(kind.iCount) + " " + kind.szKind;
    }
    std::printf("[ figures  ] %ld ms of mixed traffic: %s; peak resident memory %ld MB\n",
                static_cast<long>(ran.count()), figures.c_str(), lPeakRssKb / 1024);
}
} // namespace
