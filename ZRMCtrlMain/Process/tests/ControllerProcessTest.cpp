// The process: its version file and command line, the start-up order
// against the loopback frame, shutdown on a signal with every thread joined,
// a start-up step that throws, the signal pipe, and the program itself
// started, mirroring the frame and stopped by a signal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LoopbackProcessFixture.h"
#include "NonVolatileStorage/NVMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ProcessTestSupport.h"
#include "Interface/CtrlMainOps.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/ControllerProcess.h"
#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/PanelStartup.h"
#include "httpremote/RemotePanelTranslator.h"
#include "hwpanel/PanelMgr.h"
#include "ctrlprocess/SignalPipe.h"
#include "ctrlpanel/AuxPanel.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlpanel/UpgradeHWPanelSW.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace std::chrono_literals;

// Reads the programme source crosspoint of the given bank from the mirrored frame, holding the
// frame's model guard.
XPTInput MirrorProgram(int bank)
{
    Frame* pFrame = StartFrameMgr();
    auto guard = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[bank].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
}

// The texts of the lines logged, in order, and the place of each expected
// text among them (-1 when missing).
std::vector<std::string> Texts(const LogCapture& log)
{
    std::vector<std::string> texts;
    for (const LogLine& line : log.Lines())
        texts.push_back(line.text);
    return texts;
}

// Expects the texts as a subsequence. Each is searched for from just past the previous match, so
// other lines may come between. With texts {a, x, b}, {a, b} passes; {b, a} fails because the
// search for a starts past b. ASSERT_LT ends only this helper at the first miss, so the texts
// after it go unchecked.
void ExpectInOrder(const std::vector<std::string>& texts, const std::vector<std::string>& expected)
{
    size_t from = 0;
    for (const std::string& e : expected)
    {
        size_t at = from;
        while (at < texts.size() && texts[at] != e)
            ++at;
        ASSERT_LT(at, texts.size()) << "missing, or out of order: \"" << e << "\"";
        from = at + 1;
    }
}

TEST(VersionFile, TwoLinesWithoutTheirLineEndsOrUnknown)
{
    TempFolder folder;
    // A line end is dropped whether it is CRLF or LF. The two lines are joined with two spaces, so
    // a single line leaves two trailing spaces. Two blank lines, an empty file or no file give
    // "unknown".
    const struct
    {
        const char* content; // null: no file
        bool bKnown;
        std::string line;
    } cases[] = {
        {"A\r\nB\r\n", true, "CF version: A  B"},
        {"A\nB", true, "CF version: A  B"},
        {"only one\r\n", true, "CF version: only one  "},
        {"\r\n\r\n", false, "CF version: unknown"},
        {"", false, "CF version: unknown"},
        {nullptr, false, "CF version: unknown"},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.Str() + "/CFVer.txt";
        // Each case starts with no file, so an earlier case's file cannot remain.
        std::filesystem::remove(path);
        if (c.content)
            folder.Write("CFVer.txt", c.content);
        const CFVersion v = ReadCFVersion(path);
        EXPECT_EQ(v.bKnown, c.bKnown) << (c.content ? c.content : "(none)");
        EXPECT_EQ(v.line, c.line);
    }

    // A line is read up to 99 characters.
    folder.Write("long.txt", std::string(150, 'x') + "\nnext\n");
    // 150 characters on one line: only the first 99 come back.
    std::ifstream in(folder.Str() + "/long.txt");
    std::string line;
    ReadLineFromFile(in, line);
    EXPECT_EQ(line, std::string(99, 'x'));
}

TEST(CommandLine, TheFirstArgumentIsTheConsolePort)
{
    // The first argument is read as leading digits, so "12ab" gives 12 and further arguments are
    // ignored. Letters, a sign, an overflowing number and anything over 65535, such as 70000, give
    // 0.
    const struct
    {
        std::vector<const char*> args;
        unsigned port;
    } cases[] = {
        {{"zrm"}, 0}, {{"zrm", "6000", "x"}, 6000}, {{"zrm", "7001"}, 7001}, {{"zrm", "abc"}, 0},
        {{"zrm", "12ab"}, 12}, {{"zrm", "-5"}, 0}, {{"zrm", "99999999999999999999"}, 0}, {{"zrm", "70000"}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(ConsolePortFromArgs(static_cast<int>(argv.size()), argv.data()), c.port)
            << (c.args.size() > 1 ? c.args[1] : "(none)");
    }
    // Port 0 falls back to listening on 5110.
    EXPECT_EQ(ConsoleListenPort(0), 5110u);
    EXPECT_EQ(ConsoleListenPort(6000), 6000u);
}

class ControllerProcessTest : public LoopbackProcessFixture
{
};

TEST_F(ControllerProcessTest, StartsInOrderMirrorsTheFrameAndShutsDownInOrderOnSIGTERM)
{
    // NIC0 is given no MAC address. Start-up is then expected to make a single "swap" call on the
    // fake network cards.
    FakeNics::Nic none;
    none.mac.clear();
    nics.Set(NIC0, none);
    // The store folder's bus translator file names crosspoint 19.
    const std::string busFile = JoinPath(GetFilePath(), "BusTranslator.txt");
    {
        std::ofstream out(busFile);
        out << "<?xml version=\"1.0\"?>\n<BusTranslator Num=\"0\">\n<BusNameType Num=\"19\">"
               "<BusName>From file</BusName></BusNameType>\n</BusTranslator>\n";
    }
    LogCapture log;
    ControllerProcess process(MakeSetup());
    char name[] = "/opt/zrm/zrmcontroller";
    char port[] = "6000";
    char extra[] = "x";
    // argc is 3; the port is the first argument and "x" is ignored. The trailing nullptr matches
    // main's argv.
    char* argv[] = {name, port, extra, nullptr};
    process.StartUp(3, argv);
    EXPECT_EQ(process.ConsolePort(), 6000u);
    EXPECT_TRUE(CSystemUtil::IsAllInitDone());
    EXPECT_TRUE(CSystemUtil::RunningDebianSqueeze());
    EXPECT_EQ(nics.Calls(), (std::vector<std::string>{"swap"})) << "once, on the newer generation";
    // The short name is argv[0] without its folder.
    EXPECT_EQ(GetProgramInvocationShortName(), "zrmcontroller");
    ASSERT_NE(pGui, nullptr);
    EXPECT_EQ(pGui->GetFrameControlInterface(), process.GetFrameController());
    // The bus translator was loaded from the store folder and serves the
    // frame's registry, the link and the save of everything.
    std::string xptName;
    GetBusTranslator()->GetXPTLabel(XPTInput_SLOT1_IN0, xptName);
    EXPECT_EQ(xptName, "From file");
    EXPECT_NE(GetFrameServices().GetBusTranslator(), nullptr);
    EXPECT_NE(GetFrameServices().GetSavedStore(eSavedStore::BusTranslator), nullptr);
    EXPECT_NE(GetCtrlBusTranslator(), nullptr);
    // The remote-panel translator is behind the menu's, the lists' and the
    // custom lists' seams and the HTTP server's listener.
    RemotePanelTranslatorIF* pRemote = getRemotePanelTranslator();
    ASSERT_NE(pRemote, nullptr);
    EXPECT_EQ(GetHttpRemoteSvrListener(), dynamic_cast<HttpRemoteSvrListenerIF*>(pRemote));
    EXPECT_EQ(GetUserDefinedMappingListener(), dynamic_cast<UserDefinedMappingListenerIF*>(pRemote));
    EXPECT_EQ(GetRemotePanelCustom(), dynamic_cast<RemotePanelCustomIF*>(pRemote));
    // The panel router is installed wherever it is asked for, and its
    // sections listen to the controller-side handlers.
    CtrlMain* pRouter = process.GetPanelRouter();
    ASSERT_NE(pRouter, nullptr);
    EXPECT_EQ(GetCtrlMainMgr(), pRouter);
    EXPECT_EQ(GetCtrlMainOps(), pRouter);
    EXPECT_EQ(GetFrameServices().GetCtrlMainMgr(), pRouter);
    EXPECT_EQ(GetTBarDirectionSource(), pRouter);
    ASSERT_NE(GetHWPanel(), nullptr);
    EXPECT_EQ(GetHWPanel()->GetCtrlMainObject(), pRouter) << "the panel manager reports to the router";
    EXPECT_NE(GetPanelRouterProperties(), nullptr);
    EXPECT_NE(GetKeyPanelProperties(), nullptr);
    EXPECT_NE(GetBusPanelProperties(), nullptr);
    // Kept so that after shutdown the test can check that the handlers no longer list it.
    const FrameObserverInterface* pAux = &pRouter->Aux();
    EXPECT_TRUE(GetCtrlHandler()->IsObserver(pAux));
    EXPECT_TRUE(GetCtrlHandler()->GetBusHandler()->IsObserver(pAux));

    // Once the frame is mirrored and the main loop's preparation has ended
    // (the frame can be mirrored before its last step), a SIGTERM ends the
    // event loop.
    SafetyTimer safety(60000);
    // Once the mirror shows the expected programme, the initial query is done and the GUI reports
    // Init_State "1", the thread signals its own process. Exec on this thread then returns.
    std::thread signaller([&] {
        EXPECT_TRUE(WaitUntil(
            [&] {
                return MirrorProgram(0) == XPTInput_SLOT1_IN3 && IsInitialQueryStateDone() &&
                       pGui->Value("", "Init_State") == "1";
            },
            30s));
        ::kill(::getpid(), SIGTERM);
    });
    // Runs the event loop on this thread until the signal is caught.
    const int code = process.Exec();
    signaller.join();
    safety.stop();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pGui->Value("", "Init_State"), "1") << "the main loop's preparation ran";
    process.ShutDown();

    const std::vector<std::string> texts = Texts(log);
    // Start-up steps, the signal, then each shutdown stage, in this order with other lines allowed
    // between.
    ExpectInOrder(texts, {
                             "CF version: A  B",
                             "---- Start Init 0 ----",
                             "---- Start Init 1 ----",
                             "---- Start Init 1a ----",
                             "---- Start Init 1b ----",
                             "---- Start Init 1ba ----",
                             "---- Start Init 1c ----",
                             "---- Start Init 1d ----",
                             "---- Start Init 1e ----",
                             "---- Start Init 1f ----",
                             "---- Start Init 2 ----",
                             "---- Start Init 2a ----",
                             "---- Start Init 2b ----",
                             "---- Start Init 3 ----",
                             "---- Start Init 4 ----",
                             "---- Start Init 5 ----",
                             "Start-up complete: all init done",
                             "Caught signal 15: shutting down",
                             "Remote Control Thread Starting Shutdown of Server",
                             "HTTP Remote Thread Starting Shutdown of Server",
                             "Exiting main: tell sockets to frame to stop communicating.",
                             "Exiting main: setting m_bResetInProgress.",
                             "Closing Server thread\r\n",
                             "Exiting main: Stopping PanelMgr.",
                             "LEDTaskThread::run() is exiting.",
                             "Exiting sockets",
                             "MainLoop::run() is exiting.",
                             "Exiting sockets done",
                             "Exiting main: calling SetSystemIsShuttingDown().",
                             "Exiting main: deleting ZRMController, pZRMGUI.",
                             "Exiting main: Stopping FrameMgr.",
                             "Exiting Ctrl app...",
                             "Exiting main: deleting frame comm mutex.\n",
                             "Exiting main complete.",
                         });
    EXPECT_EQ(texts.back(), "Exiting main complete.");
    // rfind from position 0 is a starts-with test. No line may report a skipped step.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.rfind("Start-up: skipped", 0) == 0; }))
        << "every start-up step runs";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Frame 127.0.0.1 connected"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Mirror: M/E 1 programme shows slot 1 input 4"), texts.end());

    // Everything start-up made is gone, in the Part's order, and the flags
    // of shutdown stay set.
    EXPECT_EQ(process.GetMainLoop(), nullptr);
    EXPECT_EQ(GetFrameCommMutex(), nullptr);
    EXPECT_EQ(GetHWPanel(), nullptr);
    EXPECT_EQ(GetPanelMgr(), nullptr);
    EXPECT_EQ(GetGUIControl(), nullptr);
    EXPECT_EQ(GetLCDThreadTouchLoop(), 0);
    EXPECT_TRUE(ResetInProgress());
    EXPECT_TRUE(CSystemUtil::IsSystemShuttingDown());
    EXPECT_FALSE(links.main.IsSocketOpen());
    EXPECT_TRUE(runner.Runs().empty()) << "no touch-screen controller on this desk";
    EXPECT_EQ(GetFrameServices().GetBusTranslator(), nullptr);
    EXPECT_EQ(GetFrameServices().GetSavedStore(eSavedStore::BusTranslator), nullptr);
    EXPECT_EQ(GetCtrlBusTranslator(), nullptr);
    EXPECT_EQ(getRemotePanelTranslator(), nullptr);
    EXPECT_EQ(GetHttpRemoteSvrListener(), nullptr);
    EXPECT_EQ(GetUserDefinedMappingListener(), nullptr);
    EXPECT_EQ(GetRemotePanelCustom(), nullptr);
    // The router is gone and nothing names it any more.
    EXPECT_EQ(process.GetPanelRouter(), nullptr);
    EXPECT_EQ(GetCtrlMainMgr(), nullptr);
    EXPECT_EQ(GetCtrlMainOps(), nullptr);
    EXPECT_EQ(GetFrameServices().GetCtrlMainMgr(), nullptr);
    EXPECT_EQ(GetTBarDirectionSource(), nullptr);
    EXPECT_EQ(GetPanelRouterProperties(), nullptr);
    EXPECT_EQ(GetKeyPanelProperties(), nullptr);
    EXPECT_EQ(GetBusPanelProperties(), nullptr);
    EXPECT_FALSE(GetCtrlHandler()->IsObserver(pAux));
    EXPECT_FALSE(GetCtrlHandler()->GetBusHandler()->IsObserver(pAux));
    std::remove(busFile.c_str());
}

// A board's programme press, as the panel driver reports it to the panel
// manager's controller core, reaches the first M/E bank through the router
// installed at start-up, goes to the loopback frame as a command, and the
// bank's programme lamp follows the frame's answer.
TEST_F(ControllerProcessTest, APanelPressReachesTheFrameThroughTheRouterAndTheLampFollows)
{
    LogCapture log;
    ControllerProcess process(MakeSetup());
    char name[] = "zrmcontroller";
    char* argv[] = {name, nullptr};
    process.StartUp(1, argv);
    CtrlMain* pRouter = process.GetPanelRouter();
    ASSERT_NE(pRouter, nullptr);
    ASSERT_NE(GetHWPanel(), nullptr);
    ICtrlMainInterface* pCore = GetHWPanel()->GetCtrlMainObject();
    ASSERT_EQ(pCore, pRouter);
    // Button 5 must translate to a frame input, or the press would never reach the frame as a
    // command.
    constexpr int kButton = 5;
    CtrlBusElement wanted;
    ASSERT_GE(GetBusTranslator()->GetInputInfo(kButton, &wanted, true), 0);
    ASSERT_EQ(wanted.eInputType, BT_FRAME_INPUT) << wanted.Describe();
    auto modelProgram = [&] {
        CtrlBusElement pgm;
        // Reads the loopback frame's own settings, the side the command changes.
        model.Read([&](FrameSettings& s, FrameStatus&) {
            pgm = CtrlBusElement(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings);
        });
        return pgm;
    };
    auto mirrorProgram = [] {
        Frame* pFrame = StartFrameMgr();
        auto guard = pFrame->ModelGuard();
        return CtrlBusElement(pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings);
    };

    SafetyTimer safety(60000);
    std::thread panel([&] {
        EXPECT_TRUE(WaitUntil([&] { return MirrorProgram(0) == XPTInput_SLOT1_IN3 && IsInitialQueryStateDone(); }, 30s));
        // Guards against a programme that already matches, which would let the test pass without
        // the press.
        EXPECT_NE(modelProgram(), wanted) << "the press must change the programme";
        EXPECT_EQ(pCore->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, kButton), eERR_OK);
        pCore->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, kButton);
        // The press has landed once the frame, the mirror and the router's last programme button
        // all agree.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return modelProgram() == wanted && mirrorProgram() == wanted &&
                       pRouter->GetPGMLastBtn(MIXER_PANEL, 0) == static_cast<eButtonNumIdxType>(kButton);
            },
            30s))
            << "frame " << modelProgram().Describe() << ", mirror " << mirrorProgram().Describe() << ", lamp "
            << pRouter->GetPGMLastBtn(MIXER_PANEL, 0);
        ::kill(::getpid(), SIGTERM);
    });
    const int code = process.Exec();
    panel.join();
    safety.stop();
    EXPECT_EQ(code, 0);
    process.ShutDown();
    EXPECT_EQ(process.GetPanelRouter(), nullptr);
    EXPECT_EQ(GetCtrlMainMgr(), nullptr);
}

// Start-up takes a signal that arrives before the event loop runs (its
// processEvents() drains the pipe): the loop ends as soon as it runs, with 0,
// and shutdown runs in order.
TEST_F(ControllerProcessTest, ASignalDuringStartUpEndsTheLoopAtOnce)
{
    LogCapture log;
    ControllerSetup setup = MakeSetup();
    // The signal is raised in the middle of start-up, while the GUI is built. It stays in the pipe
    // until the loop first runs.
    setup.makeGui = [this] {
        ::raise(SIGTERM); // the pipe listens already
        auto gui = std::make_unique<RecordingGuiControl>();
        pGui = gui.get();
        return gui;
    };
    ControllerProcess process(std::move(setup));
    char name[] = "zrmcontroller";
    char* argv[] = {name, nullptr};
    process.StartUp(1, argv);
    SafetyTimer safety(5000);
    const auto started = std::chrono::steady_clock::now();
    const int code = process.Exec();
    safety.stop();
    EXPECT_EQ(code, 0);
    // The loop ends as soon as it runs, well within 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    process.ShutDown();
    const std::vector<std::string> texts = Texts(log);
    // The catch is logged during start-up, before "Start-up complete", and shutdown still runs in
    // order.
    ExpectInOrder(texts, {"---- Start Init 1ba ----", "Caught signal 15: shutting down",
                          "Start-up complete: all init done", "Exiting main: tell sockets to frame to stop communicating.",
                          "Exiting main complete."});
}

TEST_F(ControllerProcessTest, AnErrorCodeThrownByAStartUpStepEndsWithOneAndStopsWhatStarted)
{
    // A bare error code is thrown in place of a manager; it is not an exception object.
    SetPanelManagerFactory([](ICtrlMainInterface*) -> std::unique_ptr<HWPanel> {
        throw eERR_HARDWARE_FAILURE_START;
    });
    LogCapture log;
    ControllerSetup setup = MakeSetup();
    char name[] = "zrmcontroller";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    // RunController catches the code, prints it on stdout and returns 1.
    const int status = RunController(1, argv, std::move(setup));
    const std::string out = testing::internal::GetCapturedStdout();
    // Puts the default factory back so later tests build a real manager.
    SetPanelManagerFactory(nullptr);

    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Exception occurred. #-7000\n"), std::string::npos) << out;
    const std::vector<std::string> texts = Texts(log);
    // Start-up stops at step 2, yet the shutdown stages still run and remove what was made.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "---- Start Init 2a ----"), texts.end())
        << "the rest of start-up is skipped";
    ExpectInOrder(texts, {"---- Start Init 2 ----", "Exiting main: tell sockets to frame to stop communicating.",
                          "Exiting main complete."});
    EXPECT_EQ(GetFrameCommMutex(), nullptr);
    EXPECT_EQ(GetGUIControl(), nullptr);
}

TEST(SignalPipe, EachCaughtSignalEndsTheEventLoopWithZeroAndTheHandlersAreRestored)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
    {
        // The handler in place before the pipe exists, compared after the pipe is gone.
        struct sigaction before = {};
        ::sigaction(sig, nullptr, &before);
        {
            SignalPipe pipe;
            ASSERT_TRUE(pipe.Installed());
            // Raised before the loop listens: it waits in the pipe.
            ::raise(sig);
            pipe.Listen();
            SafetyTimer safety(10000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
            EXPECT_EQ(pipe.LastSignal(), sig);
        }
        struct sigaction after = {};
        ::sigaction(sig, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

TEST(FrameController, ForwardsTheMenusTriplesUnchangedOrRefusesWithOneLine)
{
    class Properties : public FramePropertiesIF
    {
    public:
        int SetValue(const QString& d, const QString& p, const QVariant& v) override
        {
            calls.push_back("set " + d.toStdString() + " " + p.toStdString() + " " + v.toString().toStdString());
            return 0;
        }
        int GetValue(const QString& d, const QString& p, QVariant* v) override
        {
            calls.push_back("get " + d.toStdString() + " " + p.toStdString());
            *v = QStringLiteral("42");
            return 0;
        }
        std::vector<std::string> calls;
    } properties;

    FrameController controller;
    {
        LogCapture log;
        QVariant value;
        // With no properties installed, each call logs one debug line and leaves the value
        // invalid.
        controller.SetValue(QStringLiteral("2"), QStringLiteral("ColorLearn"), QStringLiteral("1 2 3"));
        controller.GetValue(QStringLiteral("2"), QStringLiteral("ColorLearn"), &value);
        EXPECT_FALSE(value.isValid());
        EXPECT_EQ(log.Texts(LogChannel::Debug).size(), 2u);
    }
    // Once installed, device, property and value are forwarded unchanged and the answer comes
    // back. The local is uninstalled before it goes out of scope.
    SetFrameProperties(&properties);
    QVariant value;
    controller.SetValue(QStringLiteral("2"), QStringLiteral("ColorLearn"), QStringLiteral("1 2 3"));
    controller.GetValue(QStringLiteral("Done"), QStringLiteral("Discover"), &value);
    SetFrameProperties(nullptr);
    EXPECT_EQ(properties.calls, (std::vector<std::string>{"set 2 ColorLearn 1 2 3", "get Done Discover"}));
    EXPECT_EQ(value.toString(), QStringLiteral("42"));

    LogCapture log;
    // Constructing DebugOnly logs exactly these three debug lines.
    DebugOnly debugOnly;
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (std::vector<std::string>{
                  "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - ################# Debug Only Start",
                  "DebugOnly::Test 0, p1 0x0, p2 0x0",
                  "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - Debug Only End"}));
}

// The process's one panel manager: the real one, over a bus without boards,
// reached by the controller core through GetHWPanel (its hardware face), the
// frame's registry and the facade (GetPanelMgr: its lamps; IPanelMgr).
TEST(PanelStartup, ASecondStartIsRefusedAndStopRemovesTheManager)
{
    LogCapture log;
    // The facade, the lamp interface, the IPanelMgr interface and the frame's registry are all set
    // from this one start.
    StartPanelMgr(nullptr, ProcessPanelConfig(NoBoardsPanelConfig()));
    HWPanel* pFirst = GetHWPanel();
    ASSERT_NE(pFirst, nullptr);
    PanelMgr* pFacade = GetPanelMgrFacade();
    ASSERT_NE(pFacade, nullptr);
    EXPECT_EQ(GetPanelMgr(), static_cast<PanelLampsIF*>(pFacade));
    EXPECT_EQ(GetPanelMgrInterface(), static_cast<IPanelMgr*>(pFacade));
    EXPECT_EQ(GetFrameServices().GetHWPanel(), static_cast<HWPanelIF*>(pFirst));
    PanelHardwareIF* pHardware = GetHWPanel();
    EXPECT_EQ(pHardware->GetConnectTimeout(), 0);
    // The manager learns the panel size from the product settings.
    {
        // Inside this scope the product settings say large, so the hook reports a big controller;
        // outside it, it does not.
        ScopedProductSettings large(false, eKDTHWType_Large);
        EXPECT_TRUE(ProcessPanelConfig(NoBoardsPanelConfig()).hooks.isBigController());
    }
    EXPECT_FALSE(ProcessPanelConfig(NoBoardsPanelConfig()).hooks.isBigController());
    // A second start keeps the first manager and logs that it was called twice.
    StartPanelMgr(nullptr, ProcessPanelConfig(NoBoardsPanelConfig()));
    EXPECT_EQ(GetHWPanel(), pFirst);
    EXPECT_NE(log.All().find("StartPanelMgr() was called twice."), std::string::npos);
    StopPanelMgr();
    EXPECT_EQ(GetHWPanel(), nullptr);
    EXPECT_EQ(GetPanelMgr(), nullptr);
    EXPECT_EQ(GetPanelMgrInterface(), nullptr);
    EXPECT_EQ(GetFrameServices().GetHWPanel(), nullptr);
    // A facade fetched before the stop is still there and reaches no manager.
    EXPECT_EQ(pFacade->SetLEDState(0, ME_TRANS_KEY1_LED, 0, true), eERR_OK);
    EXPECT_FALSE(pFacade->GetGlobalCodeUpgradeInProgressFlag());
}

// An upgrade run uses the manager for minutes: the stop ends it (at its
// pause) before the manager goes, so the run never reaches a deleted
// manager. The manager's messages reach the GUI of the moment.
TEST(PanelStartup, AnUpgradeRunEndsBeforeTheManagerGoes)
{
    StartPanelMgr(nullptr, ProcessPanelConfig(NoBoardsPanelConfig()));
    HWPanel* pPanel = GetHWPanel();
    ASSERT_NE(pPanel, nullptr);
    UpgradeHWPanelSW& upgrade = GetPanelUpgradeThread();
    // Polls for up to 5000 ms until the global upgrade flag is set, so the stop lands inside the
    // run.
    upgrade.UpdateSW(eHW_BOARD_TYPE_ALL);
    // In its first pause (1 s) once the global upgrade has begun.
    for (int i = 0; i < 5000 && !pPanel->GetGlobalCodeUpgradeInProgressFlag(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(upgrade.InProgress());
    // The stop ends the upgrade thread before it removes the manager.
    StopPanelMgr();
    EXPECT_FALSE(upgrade.InProgress());
    EXPECT_TRUE(upgrade.isFinished());

    const HWPanelConfig config = ProcessPanelConfig(NoBoardsPanelConfig());
    // With no GUI the message hook returns false. With a TouchScreenGUI alive it returns true and
    // the message reaches that GUI's control.
    EXPECT_FALSE(config.hooks.showMessage("text", "title", MessageSeverity::Information));
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    EXPECT_TRUE(config.hooks.showMessage("text", "title", MessageSeverity::Information));
    EXPECT_EQ(static_cast<RecordingGuiControl*>(gui.GetControl())->Calls("ShowMessage"),
              std::vector<std::string>{"ShowMessage 0 \"title\" \"text\""});
}

// --- the program ------------------------------------------------------------------------------

// The controller program in a data folder of its own, against a loopback
// frame on an address and ports of this test run's own (the ports and the
// host's root given in its environment), stopped by a signal: it ends with 0
// after the whole shutdown.
TEST(ControllerProgram, MirrorsTheLoopbackFrameAndEndsCleanlyOnASignal)
{
    const pid_t pid = ::getpid();
    // Takes the loopback address from the process id so concurrent runs differ. pid 4660 (0x1234)
    // gives 127.18.52.2.
    const std::string addr =
        "127." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(pid & 0xFF) + ".2";
    // Two runs, one per signal, each with a fresh frame, model and folders.
    for (int sig : {SIGTERM, SIGINT})
    {
        LoopbackFrameModel model;
        LoopbackFrame frame(addr.c_str());
        frame.UseModel(&model);
        TempFolder data;
        TempFolder host;
        {
            // The host root's version file; its two lines come back as "CF version: Host  of the
            // test".
            std::ofstream version(host.Path() / "CFVer.txt");
            version << "Host\r\nof the test\r\n";
        }
        {
            // The data folder's system variables name the frame's address.
            const std::string previous = GetFilePath();
            // Points the file path at the data folder only long enough to save variables naming
            // the frame's address, then restores it for this process.
            SetFilePath(data.Str());
            SystemVars vars;
            vars.SetFrameIPAddr(frame.Addr());
            EXPECT_EQ(vars.Save(), 0);
            SetFilePath(previous);
        }
        // The program finds the host root, the three frame ports and the server address in its
        // environment, with no network interfaces.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZRM_SYSTEM_ROOT", QString::fromStdString(host.Str()));
        environment.insert("ZRM_FRAME_PORT", QString::number(frame.Port(LoopbackFrame::kMain)));
        environment.insert("ZRM_FRAME_ASYNC_PORT", QString::number(frame.Port(LoopbackFrame::kAsync)));
        environment.insert("ZRM_FRAME_FAST_PORT", QString::number(frame.Port(LoopbackFrame::kFast)));
        environment.insert("ZRM_SERVER_ADDRESS", "127.0.0.1");
        environment.insert("ZRM_SERVER_ANY_PORT", "1");
        environment.insert("ZRM_NETWORK_INTERFACES", "none");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(data.Str()));
        // Merges stdout and stderr so every log line lands in one stream.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ZRM_CONTROLLER_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        std::string out;
        const auto end = std::chrono::steady_clock::now() + 60s;
        // Reads output until the program reports the frame ready, for at most 60 s.
        while (out.find("Mirror: the frame is ready") == std::string::npos && std::chrono::steady_clock::now() < end)
        {
            program.waitForReadyRead(200);
            out += program.readAll().toStdString();
        }
        ASSERT_NE(out.find("Mirror: the frame is ready"), std::string::npos) << out;
        ::kill(static_cast<pid_t>(program.processId()), sig);
        ASSERT_TRUE(program.waitForFinished(60000)) << out;
        out += program.readAll().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << out;
        EXPECT_NE(out.find("Caught signal " + std::to_string(sig) + ": shutting down"), std::string::npos) << out;
        EXPECT_NE(out.find("Frame " + addr + " connected"), std::string::npos) << out;
        EXPECT_NE(out.find("CF version: Host  of the test"), std::string::npos) << out;
        // The fast link was accepted on the port given in the environment.
        EXPECT_GE(frame.Accepted(LoopbackFrame::kFast), 1) << "the fast link on the port given";
        const size_t complete = out.rfind("Exiting main complete.");
        ASSERT_NE(complete, std::string::npos) << out;
        // Nothing starting with "Exiting" follows the final line, so shutdown ran once and
        // finished.
        EXPECT_EQ(out.find("Exiting", complete + 1), std::string::npos);
        frame.UseModel(nullptr);
    }
}

} // namespace
