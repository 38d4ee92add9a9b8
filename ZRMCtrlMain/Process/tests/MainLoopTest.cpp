// The main loop pass by pass, on the test's thread with a clock that only
// counts, against the loopback frame with a model of its own: preparation
// connects and mirrors the frame, a connected pass applies what the frame
// pushes, a lost frame is reconnected and queried again, the requests of
// other threads are served at their passes, and nothing but loopback is
// ever reached. One test runs the loop as a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ProcessTestSupport.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/MainLoop.h"
#include "frameobj/Frame.h"
#include "NonVolatileStorage/NVMgr.h"
#include "platform/Log.h"
#include "remotepanels/RemotePanelVars.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace std::chrono_literals;

constexpr UINT32 kUnreachable = 0xC0000201; // 192.0.2.1, documentation only

XPTInput MirrorProgram(int bank)
{
    Frame* pFrame = StartFrameMgr();
    auto guard = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[bank].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
}

void SetProgram(FrameSettings& s, int bank, XPTInput input)
{
    SrcSettings& pgm = s.m_MECardSettings.m_FMESettings[bank].m_BGSettings.m_PGMSrcSettings;
    pgm.SetSrcType(SrcType_XPTInput);
    pgm.SetXPTInput(input);
}

int Count(const std::vector<std::string>& docs, const std::string& needle)
{
    int n = 0;
    for (const std::string& d : docs)
        n += d.find(needle) != std::string::npos;
    return n;
}

class MainLoopTest : public testing::Test
{
protected:
    MainLoopTest()
    {
        ResetProcessState();
        CreateFrameCommMutex();
        StartFrame();
        // The frame answers discovery while the loop waits for replies.
        clock.onSleep = [this](unsigned ms) {
            if (ms == 3000)
                responder.Answer();
        };
    }
    ~MainLoopTest() override
    {
        links.Stop();
        if (pFrame)
            pFrame->UseModel(nullptr);
        ResetProcessState();
    }
    // A loopback frame with the model, on the ports given (0: new ones), and
    // the links aimed at it.
    void StartFrame(const char* szAddr = "127.0.0.1", UINT32 main = 0, UINT32 async = 0, UINT32 fast = 0)
    {
        pFrame = std::make_unique<LoopbackFrame>(szAddr, main, async, fast);
        pFrame->UseModel(&model);
        AimLinksAt(pFrame->Addr(), pFrame->Port(LoopbackFrame::kMain), pFrame->Port(LoopbackFrame::kAsync),
                   pFrame->Port(LoopbackFrame::kFast));
    }
    std::unique_ptr<MainLoop> MakeLoop(bool bStart = false, WorkerClock* pClock = nullptr)
    {
        MainLoop::Setup setup;
        setup.links = links.Get();
        setup.pClock = pClock ? pClock : &clock;
        setup.pFiles = &files;
        setup.pRunner = &runner;
        setup.settings.touchControllerScript = QStringLiteral("/opt/zrm/Tsharc304c/boot.tsharc");
        responder.AimAtMe(&setup.settings.discovery, discoveryBind);
        return std::make_unique<MainLoop>(std::move(setup), bStart);
    }
    bool AllOpen() { return links.main.IsSocketOpen() && links.async.IsSocketOpen() && links.fast.IsSocketOpen(); }

    DiscoveryResponder responder;
    QHostAddress discoveryBind{QStringLiteral("127.0.0.1")};
    LoopbackFrameModel model;
    std::unique_ptr<LoopbackFrame> pFrame;
    TestLinks links;
    RecordingPanel panel;
    CountingClock clock;
    TempFolder folder;
    CountingFiles files{folder.Str()};
    RecordingRunner runner;
};

TEST_F(MainLoopTest, PreparationConnectsAndMirrorsTheFrameAndPassesKeepItInStep)
{
    model.Change([](FrameSettings& s) { SetProgram(s, 1, XPTInput_SLOT3_IN6); });
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    EXPECT_EQ(MirrorProgram(1), XPTInput_SLOT3_IN6);
    const std::vector<std::string> received = pFrame->Received(LoopbackFrame::kMain);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(received[0].find("<CmdType>3</CmdType>"), std::string::npos);
    for (LoopbackFrame::Link link : {LoopbackFrame::kMain, LoopbackFrame::kAsync, LoopbackFrame::kFast})
        EXPECT_EQ(pFrame->Accepted(link), 1);
    EXPECT_FALSE(loop->NICWatchStarted()) << "no interfaces on this host";

    // The frame changes something by itself: the next passes mirror it.
    pFrame->Change([](FrameSettings& s) { SetProgram(s, 1, XPTInput_SLOT1_IN2); });
    for (int pass = 0; pass < 20 && MirrorProgram(1) != XPTInput_SLOT1_IN2; ++pass)
        ASSERT_TRUE(loop->RunPass());
    EXPECT_EQ(MirrorProgram(1), XPTInput_SLOT1_IN2);
    for (unsigned ms : clock.Sleeps())
        EXPECT_EQ(ms, 10u) << "connected passes";
    EXPECT_GT(panel.joystickPolls.load(), 0);
    loop->Finish();
    EXPECT_FALSE(AllOpen());
}

TEST_F(MainLoopTest, AnUnreachableFrameIsRetriedEveryPassWithTheProbeAndOnlyOnLoopback)
{
    // A port nobody listens on any more.
    pFrame.reset();
    {
        LoopbackFrame gone("127.0.0.1");
        AimLinksAt(gone.Addr(), gone.Port(LoopbackFrame::kMain), gone.Port(LoopbackFrame::kAsync),
                   gone.Port(LoopbackFrame::kFast));
    }
    auto loop = MakeLoop();
    loop->Prepare();
    EXPECT_FALSE(links.main.IsSocketOpen());
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(loop->RunPass());
    // The first pass does not wait; each attempt waits 3 s for the probe.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{3000, 200, 3000, 200, 3000}));
    EXPECT_TRUE(loop->HasProbeSocket()) << "kept from one attempt to the next";
    for (UINT32 addr : links.Addresses())
        EXPECT_EQ(addr >> 24, 127u);
    EXPECT_EQ(panel.connectTimeout.load(), 3);
}

TEST_F(MainLoopTest, AFrameOffLoopbackIsNeverFoundByTheProbe)
{
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();
    loop->Prepare();
    EXPECT_EQ(links.Addresses().size(), 3u) << "the one direct attempt of preparation";
    for (int pass = 0; pass < 4; ++pass)
        loop->RunPass();
    EXPECT_EQ(links.Addresses().size(), 3u) << "no reply from that address: no further attempt";
    // A reply that names the frame's address but comes from another is not
    // believed: nothing points the links elsewhere.
    responder.named = "192.0.2.1";
    for (int pass = 0; pass < 2; ++pass)
        loop->RunPass();
    EXPECT_EQ(responder.Requests().size(), 6u);
    EXPECT_EQ(links.Addresses().size(), 3u);
}

TEST_F(MainLoopTest, ALostFrameClosesAllThreeAndIsReconnectedAndQueriedAgain)
{
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    const UINT32 main = pFrame->Port(LoopbackFrame::kMain);
    const UINT32 async = pFrame->Port(LoopbackFrame::kAsync);
    const UINT32 fast = pFrame->Port(LoopbackFrame::kFast);
    // A key-state query queued just before the frame goes is dropped with it.
    QueueQueryKeyState(MIXER_PANEL, 0);
    pFrame.reset();
    clock.Clear();
    EXPECT_TRUE(loop->RunPass());
    EXPECT_FALSE(links.main.IsSocketOpen());
    EXPECT_FALSE(links.async.IsSocketOpen());
    EXPECT_FALSE(links.fast.IsSocketOpen());
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{10, 1000}));

    model.Change([](FrameSettings& s) { SetProgram(s, 0, XPTInput_SLOT4_IN3); });
    StartFrame("127.0.0.1", main, async, fast);
    EXPECT_TRUE(loop->RunPass());
    ASSERT_TRUE(AllOpen());
    EXPECT_EQ(MirrorProgram(0), XPTInput_SLOT4_IN3);
    // The main link's query on connect, then the loop's own once the
    // asynchronous link is up too.
    EXPECT_EQ(Count(pFrame->Received(LoopbackFrame::kMain), "<CmdType>3</CmdType>"), 2);
    for (int pass = 0; pass < 5; ++pass)
        loop->RunPass();
    EXPECT_EQ(Count(pFrame->Received(LoopbackFrame::kMain), "<Query>2</Query>"), 0)
        << "the key-state query was dropped";
    EXPECT_FALSE(loop->HasProbeSocket()) << "dropped after a successful reconnect";
}

// Soak: the frame is lost again and again, each time another way: it goes
// and comes back (restarts), it restarts and its reply to the state query is
// cut off by a close, or it answers that query with garbage; while connected,
// its reply to a programme change it has taken is cut off. Every time the
// loop reconnects and queries the whole state again, and the mirror then
// equals the frame's state; a change whose reply was cut off is never
// reported as sent, yet the mirror shows it once the frame is queried again.
TEST_F(MainLoopTest, AFrameLostAgainAndAgainIsMirroredWholeAfterEveryReconnection)
{
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    ASSERT_EQ(DifferentLines(MirrorDocument(), ModelDocument(model)), "") << "mirrored whole at the start";
    const UINT32 main = pFrame->Port(LoopbackFrame::kMain);
    const UINT32 async = pFrame->Port(LoopbackFrame::kAsync);
    const UINT32 fast = pFrame->Port(LoopbackFrame::kFast);
    const std::string garbage = std::string(100, '\x7f') + "<Frame Num=\"0\">";
    const XPTInput inputs[] = {XPTInput_SLOT1_IN1, XPTInput_SLOT1_IN2, XPTInput_SLOT4_IN3, XPTInput_SLOT4_IN4};
    LoopbackFrameModel scratch; // writes the programme changes the controller sends
    enum Fault
    {
        Restart,
        QueryCut,
        QueryGarbage,
        ChangeCut,
        kFaults
    };
    const char* const names[] = {"restart", "query reply cut", "query answered with garbage", "change reply cut"};
    constexpr int kCycles = 8; // each way twice: the whole frame is queried, parsed and compared each time
    int iReconnects = 0, iMaxPasses = 0, iRefused = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        const Fault fault = static_cast<Fault>(cycle % kFaults);
        SCOPED_TRACE(std::string("cycle ") + std::to_string(cycle) + ", " + names[fault]);
        const int bank = cycle % 2;
        const XPTInput input = inputs[(cycle / 2) % 4];
        const int accepted = fault == ChangeCut ? pFrame->Accepted(LoopbackFrame::kMain) : 0;
        if (fault == ChangeCut)
        {
            // The frame takes the change and is lost before its reply ends.
            pFrame->Script(LoopbackFrame::kMain, LoopbackFrame::Cut());
            eSysErrors eDoc = eERR_OK;
            const std::string text = scratch.Change([&](FrameSettings& s) { SetProgram(s, bank, input); });
            FrameXMLData doc(text.c_str(), &eDoc);
            ASSERT_EQ(eDoc, eERR_OK);
            const eSysErrors eSent = links.main.SendXMLData(&doc, true, 2000);
            EXPECT_LT(eSent, 0) << "reported as sent without the frame's acknowledgement";
            iRefused += eSent < 0;
        }
        else
        {
            // The frame changes while it is away, then comes back on its ports.
            pFrame.reset();
            loop->RunPass();
            EXPECT_FALSE(links.main.IsSocketOpen());
            model.Change([&](FrameSettings& s) { SetProgram(s, bank, input); });
            StartFrame("127.0.0.1", main, async, fast);
            if (fault == QueryCut)
                pFrame->Script(LoopbackFrame::kMain, LoopbackFrame::Cut());
            else if (fault == QueryGarbage)
                pFrame->Script(LoopbackFrame::kMain, LoopbackFrame::Reply(garbage));
        }
        int passes = 0;
        while (passes < 10 && !(AllOpen() && MirrorProgram(bank) == input))
        {
            loop->RunPass();
            ++passes;
        }
        iMaxPasses = std::max(iMaxPasses, passes);
        ASSERT_TRUE(AllOpen());
        EXPECT_EQ(MirrorProgram(bank), input);
        EXPECT_EQ(DifferentLines(MirrorDocument(), ModelDocument(model)), "");
        if (fault == ChangeCut)
        {
            EXPECT_GT(pFrame->Accepted(LoopbackFrame::kMain), accepted) << "reconnected";
        }
        ++iReconnects;
        if (HasFatalFailure())
            return;
    }
    std::printf("[ figures  ] %d losses of the frame, %d reconnections each with the mirror equal to the frame, "
                "%d cut-off changes refused, at most %d passes to recover, %ld ms in all\n",
                kCycles, iReconnects, iRefused, iMaxPasses,
                static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - t0)
                                      .count()));
}

TEST_F(MainLoopTest, ARefusedCommandLeavesTheFrameConnected)
{
    model.Read([](FrameSettings&, FrameStatus& status) {
        status.m_MVCardStatus.m_CardStatus.SetCardState(Card_Ready);
    });
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    // The next command on the main link is refused: the clock the frame asks
    // for (its multiviewer's clock is not set), sent on an idle pass.
    pFrame->Script(LoopbackFrame::kMain,
                   LoopbackFrame::Reply("<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<Resp>-9994</Resp>\n</Frame>\n"));
    for (int pass = 0; pass < 25; ++pass)
        ASSERT_TRUE(loop->RunPass());
    ASSERT_EQ(Count(pFrame->Received(LoopbackFrame::kMain), "<MVClock Num=\"0\">"), 1) << "the clock was sent";
    EXPECT_TRUE(AllOpen());
    for (LoopbackFrame::Link link : {LoopbackFrame::kMain, LoopbackFrame::kAsync, LoopbackFrame::kFast})
        EXPECT_EQ(pFrame->Accepted(link), 1) << "never reconnected";
}

// The menu writes the system variables (a new frame address, the panel's
// preferences) on its thread while the main loop reads where the frame is
// and the rest of the store on its own: every access holds the store's lock
// (ThreadSanitizer checks it).
TEST(SystemVarsThreads, TheMenuWritesWhileTheMainLoopReads)
{
    SystemVars* pVars = GetSystemVars();
    const UINT32 uiAddr = pVars->GetFrameIPAddr();
    const UINT32 uiPort = pVars->GetFramePort();
    const UINT32 uiAsync = pVars->GetFrameAsyncPort();
    const int iBrightness = pVars->GetPanelBtnBrightness();
    std::atomic<bool> stop{false};
    std::thread menu([&] {
        for (int i = 0; !stop; ++i)
        {
            MainLoop::SetNewFrameIP(uiAddr);
            pVars->SetFramePort(uiPort);
            pVars->SetFrameAsyncPort(uiAsync);
            pVars->SetPanelBtnBrightness(i % 11);
        }
    });
    int mismatches = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const FrameLinkEndpoints at = GetFrameLinkEndpoints();
        if (at.uiIPAddr != uiAddr || at.uiPort != uiPort || at.uiAsyncPort != uiAsync)
            ++mismatches;
        const tag_sSysVarData data = pVars->GetData();
        if (data.iPanelBtnBrightness < 0 || data.iPanelBtnBrightness > 10)
            ++mismatches;
    }
    stop = true;
    menu.join();
    EXPECT_EQ(mismatches, 0);
    TakeNewFrameIP(nullptr);
    pVars->SetPanelBtnBrightness(iBrightness);
}

TEST_F(MainLoopTest, ANewFrameAddressIsStoredAndConnectedAndZeroIsIgnored)
{
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    const UINT32 stored = GetSystemVars()->GetFrameIPAddr();
    MainLoop::SetNewFrameIP(0);
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), stored);
    loop->RunPass();
    EXPECT_EQ(pFrame->Accepted(LoopbackFrame::kMain), 1);
    EXPECT_FALSE(TakeNewFrameIP(nullptr));

    // A second frame on another loopback address, on the same ports.
    LoopbackFrameModel otherModel;
    otherModel.Change([](FrameSettings& s) { SetProgram(s, 0, XPTInput_SLOT2_IN7); });
    LoopbackFrame other("127.0.0.2", pFrame->Port(LoopbackFrame::kMain), pFrame->Port(LoopbackFrame::kAsync),
                        pFrame->Port(LoopbackFrame::kFast));
    other.UseModel(&otherModel);
    MainLoop::SetNewFrameIP(other.Addr());
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), other.Addr()) << "stored before the loop reconnects";
    loop->RunPass();
    for (LoopbackFrame::Link link : {LoopbackFrame::kMain, LoopbackFrame::kAsync, LoopbackFrame::kFast})
        EXPECT_EQ(other.Accepted(link), 1);
    EXPECT_EQ(MirrorProgram(0), XPTInput_SLOT2_IN7);
    links.Stop();
    other.UseModel(nullptr);
}

TEST_F(MainLoopTest, TheKeyStateQueryGoesOutOnTheThirdPassAndTheTallyPushOnTheSixth)
{
    class Tally : public TallyMatchIF
    {
    public:
        Tally()
        {
            for (int i = 0; i < kTallyOutputs; ++i)
                m_actions[i] = i == 3 ? TALLY_SET : TALLY_DONT_CARE;
            SetTallyMatch(this);
        }
        ~Tally() override { SetTallyMatch(nullptr); }
        std::array<eTallyMatchAction, kTallyOutputs> GetMatchResult() override { return Copy(); }
        std::array<eTallyMatchAction, kTallyOutputs> GetSingleMatchResult() override { return Copy(); }
        std::array<eTallyMatchAction, kTallyOutputs> Copy() const
        {
            std::array<eTallyMatchAction, kTallyOutputs> a{};
            std::copy(std::begin(m_actions), std::end(m_actions), a.begin());
            return a;
        }

    private:
        eTallyMatchAction m_actions[kTallyOutputs];
    } tally;

    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    auto queries = [&] { return Count(pFrame->Received(LoopbackFrame::kMain), "<Query>2</Query>"); };
    auto tallies = [&] { return Count(pFrame->Received(LoopbackFrame::kMain), "<Tally Num=\"0\">"); };

    QueueQueryKeyState(MIXER_PANEL, 1);
    SetupTally(true, false);
    std::vector<int> queriesAfter;
    std::vector<int> talliesAfter;
    for (int pass = 0; pass < 7; ++pass)
    {
        loop->RunPass();
        queriesAfter.push_back(queries());
        talliesAfter.push_back(tallies());
    }
    EXPECT_EQ(queriesAfter, (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(talliesAfter, (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
    EXPECT_NE(pFrame->Received(LoopbackFrame::kMain).back().find("<Set>8</Set>"), std::string::npos);

    // Queued while a state query runs, the push is dropped on its sixth pass.
    SetupTally(true, true);
    for (int pass = 0; pass < 5; ++pass)
        loop->RunPass();
    SetQueryStateInProgress(true);
    loop->RunPass();
    SetQueryStateInProgress(false);
    EXPECT_FALSE(GetSetupTallyInProgress());
    loop->RunPass();
    EXPECT_EQ(tallies(), 1);
}

TEST_F(MainLoopTest, CloseAllHoldsTheLinksClosedWithoutTheHardwareLockThenReconnects)
{
    auto loop = MakeLoop();
    loop->Prepare();
    ASSERT_TRUE(AllOpen());
    std::vector<std::pair<unsigned, bool>> waits;
    CloseAllSockets();
    bool bClosedDuringHold = false;
    clock.onSleep = [&](unsigned ms) {
        if (ms == 50000)
            bClosedDuringHold = !links.main.IsSocketOpen() && !links.async.IsSocketOpen() && !links.fast.IsSocketOpen();
        waits.emplace_back(ms, GetHWMutex()->HeldByCaller() || GetFrameCommMutex()->HeldByCaller());
        if (ms == 3000)
            responder.Answer();
    };
    loop->RunPass();
    EXPECT_TRUE(bClosedDuringHold);
    // The pace, the hold, then the reconnect's probe; no lock held in any.
    EXPECT_EQ(waits, (std::vector<std::pair<unsigned, bool>>{{10, false}, {50000, false}, {3000, false}}));
    EXPECT_TRUE(AllOpen());
    clock.onSleep = nullptr;
}

TEST_F(MainLoopTest, DiscoveryServesBothRequestsOnceAndARenegotiationEndsThePass)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    // Bound to interface 0's address.
    discoveryBind = QHostAddress();
    FakeNics nics;
    FakeNics::Nic nic0;
    nic0.address = QHostAddress(QStringLiteral("127.0.0.9"));
    nics.Set(NIC0, nic0);
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();

    SetAutoDiscoverMode(true);
    SetRemotePanelDiscoverMode(true);
    loop->RunPass();
    EXPECT_FALSE(GetAutoDiscoverMode());
    EXPECT_FALSE(GetRemotePanelDiscoverMode());
    // One discovery, then the reconnect attempt's own probe, both from
    // interface 0's address.
    EXPECT_EQ(responder.Requests(), (std::vector<UINT32>{0x7F000009, 0x7F000009}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{3000, 3000}));
    // The run showed the frame that answered; a remote-panel run (both
    // asked at once) sends no "Done".
    EXPECT_EQ(pGui->Calls("FrameValueChanged"),
              (std::vector<std::string>{"FrameValueChanged \"Auto\" \"Discover\" "
                                        "\"hostname=loopback frame|ip_address=127.0.0.1|type=KDT-9100||\""}));

    // While an interface renegotiates, the pass ends before touching the links.
    clock.Clear();
    SetAutoNegotiationInProgress(true);
    CloseAllSockets();
    loop->RunPass();
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{200}));
    EXPECT_TRUE(TakeCloseAllSockets()) << "left for a later pass";
}

TEST_F(MainLoopTest, ARemotePanelRunReconcilesTheRegistryAndAFrameRunOnlyDropsWhatItHeard)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    const std::string previousFolder = GetFilePath();
    SetFilePath(folder.Str());
    RemotePanelVars registry;
    SetRemotePanelVars(&registry);
    responder.type = "KDT-AuxPanel";
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();

    SetRemotePanelDiscoverMode(true);
    loop->RunPass();
    const std::vector<sRemotePanelData> panels = registry.getAllRemotePanelData();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].qIPAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(panels[0].bIsOnline && panels[0].bHeartBeatStarted);
    EXPECT_EQ(pGui->Value("127.0.0.1", "REMOTE_PanelDiscovered"), "loopback frame,-1,-1,-1,1,1");
    EXPECT_EQ(pGui->Value("", "REMOTE_PanelDiscovery"), "finished");
    EXPECT_FALSE(registry.isDiscoveryMode());
    EXPECT_FALSE(pGui->Value("Done", "Discover").has_value()) << "a remote-panel run";

    // A frame run that hears the panel drops it again; the discovery mode
    // it set waits for a remote-panel run to end it.
    pGui->Clear();
    SetAutoDiscoverMode(true);
    loop->RunPass();
    EXPECT_TRUE(registry.isDiscoveryMode());
    EXPECT_EQ(registry.getAllRemotePanelData().size(), 1u);
    EXPECT_FALSE(pGui->Value("", "REMOTE_PanelDiscovery").has_value());
    EXPECT_TRUE(pGui->Value("Done", "Discover").has_value());

    // Without an address to ask from no run takes place: the stored panel
    // is not taken for one that stopped answering.
    discoveryBind = QHostAddress();
    auto silent = MakeLoop();
    SetRemotePanelDiscoverMode(true);
    silent->RunPass();
    EXPECT_EQ(registry.getAllRemotePanelData().size(), 1u);
    SetRemotePanelVars(nullptr);
    SetFilePath(previousFolder);
}

TEST_F(MainLoopTest, WithoutAnAddressToSearchFromNothingIsSentAndNothingFound)
{
    discoveryBind = QHostAddress(); // and no interface has one
    pFrame.reset();
    auto loop = MakeLoop();
    loop->Prepare();
    SetAutoDiscoverMode(true);
    for (int pass = 0; pass < 2; ++pass)
        loop->RunPass();
    EXPECT_TRUE(responder.Requests().empty());
    EXPECT_FALSE(loop->HasProbeSocket());
    EXPECT_EQ(links.Addresses().size(), 3u) << "the one direct attempt of preparation";
}

TEST_F(MainLoopTest, ThePanelsAreCheckedOnceAfterTheirPassesUnlessAnUpgradeRuns)
{
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();
    panel.connectTimeout = 125;
    loop->RunPass();
    EXPECT_EQ(panel.connectTimeout.load(), 126);
    EXPECT_TRUE(panel.Calls().empty());

    panel.singleUpgrade = true;
    loop->RunPass();
    EXPECT_EQ(panel.resets.load(), 1) << "a board being loaded is not missing";
    EXPECT_TRUE(panel.Calls().empty());
    panel.singleUpgrade = false;

    panel.connectTimeout = 126;
    LogCapture log;
    loop->RunPass();
    EXPECT_EQ(panel.Calls(),
              (std::vector<std::string>{"code state 1", "code state 7", "code state 3", "code state 5"}));
    EXPECT_NE(log.All().find("Check for panel's that are not connected"), std::string::npos);
    loop->RunPass();
    EXPECT_EQ(panel.Calls().size(), 4u) << "once per process";
}

TEST_F(MainLoopTest, WithoutAPanelManagerTheLoopEnds)
{
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();
    DeleteHWPanel();
    EXPECT_FALSE(loop->RunPass());
    SetHWPanel(&panel);
}

TEST_F(MainLoopTest, PreparationConfiguresBothInterfacesAfterRemovingTheOldLease)
{
    FakeNics nics;
    RecordingMenu menu;
    folder.Write("var/lib/dhcp3/dhclient.leases", "lease");
    AimLinksAt(kUnreachable, 9876, 9877, 9880);
    auto loop = MakeLoop();
    loop->Prepare();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "var/lib/dhcp3/dhclient.leases"));
    const std::vector<std::string> calls = nics.Calls();
    ASSERT_GE(calls.size(), 12u);
    EXPECT_EQ(calls[0], "down 0");
    EXPECT_EQ(calls[5], "up 0");
    EXPECT_EQ(calls[6], "down 1");
    EXPECT_EQ(calls[11], "up 1");
    EXPECT_TRUE(loop->NICWatchStarted());
    loop->stop();
    loop->Finish();
}

// The loop as a thread: it connects by itself, and a stop ends it at once
// with every thread it owns joined.
TEST_F(MainLoopTest, AsAThreadItConnectsAndStopsAtOnce)
{
    CountingClock paced(1);
    LogCapture log;
    model.Change([](FrameSettings& s) { SetProgram(s, 1, XPTInput_SLOT2_IN5); });
    auto loop = MakeLoop(true, &paced);
    ASSERT_TRUE(WaitUntil([&] { return MirrorProgram(1) == XPTInput_SLOT2_IN5 && AllOpen(); }, 20s));
    loop->stop();
    ASSERT_TRUE(loop->wait(QDeadlineTimer(10000)));
    const std::string all = log.All();
    EXPECT_NE(all.find("MainLoop waiting for threads to exit."), std::string::npos);
    EXPECT_NE(all.find("MainLoop::run() is exiting."), std::string::npos);
    EXPECT_NE(all.find("LCDThread::run() is exiting."), std::string::npos);
}

} // namespace
