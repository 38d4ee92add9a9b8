// The worker threads pass by pass: the touch-controller restart, the T-bar
// lamps, the network-interface watch and the interface set-up; and as
// threads: a stop wakes each at once, whatever it waits for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "NonVolatileStorage/SystemVars.h"
#include "ProcessTestSupport.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/WorkerThreads.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;

// The tests compare only this text, with " stop" or " start" appended, against what the runner
// records.
const QString kScript = QStringLiteral("/opt/zrm/Tsharc304c/boot.tsharc");

// The process-wide state is reset before and after each test, because connect reports and the
// hardware panel outlive any one thread object.
class LCDThreadTest : public testing::Test
{
protected:
    LCDThreadTest() { ResetProcessState(); }
    ~LCDThreadTest() override { ResetProcessState(); }
    // The fake clock, the recording runner, the script and a 4000 ms timeout, which every runner
    // call is expected to receive.
    LCDThread::Setup SetupOf() { return {&clock, &runner, kScript, 4000}; }
    // Runs passes until the step is 0 again (or a bound).
    int RunUntilIdle(LCDThread& t)
    {
        // The do-while always runs at least one pass, and the 100-pass bound keeps a thread that
        // never returns to step 0 from hanging the test. Every pass must return true.
        int passes = 0;
        do
        {
            EXPECT_TRUE(t.RunPass());
            ++passes;
        } while (t.GetTouchLoop() != 0 && passes < 100);
        return passes;
    }
    CountingClock clock;
    RecordingRunner runner;
};

// One connect report drives the steps 1 to 8 over eight passes. The start runs on the pass that
// wraps the step back to 0, so step 9 itself is never observed.
TEST_F(LCDThreadTest, AConnectReportRestartsTheDriverWithSevenPassesBetweenStopAndStart)
{
    RecordingPanel panel;
    LCDThread t(0, SetupOf(), false);
    // A pass with no report pending leaves the step at 0.
    EXPECT_TRUE(t.RunPass());
    EXPECT_EQ(t.GetTouchLoop(), 0);
    SetLCDPanelConnected(true);

    std::vector<UINT16> steps;
    std::vector<size_t> runsAfter;
    for (int pass = 0; pass < 10; ++pass)
    {
        EXPECT_TRUE(t.RunPass());
        steps.push_back(t.GetTouchLoop());
        runsAfter.push_back(runner.Runs().size());
    }
    EXPECT_EQ(steps, (std::vector<UINT16>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
    // Stop on step 2, start on step 9: seven passes of 50 ms between them.
    EXPECT_EQ(runsAfter, (std::vector<size_t>{0, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(runner.Runs(), (std::vector<std::string>{kScript.toStdString() + " stop",
                                                       kScript.toStdString() + " start"}));
    EXPECT_EQ(runner.Timeouts(), (std::vector<int>{4000, 4000}));
    // Every sleep is 50 ms, whether the thread is in a cycle or idle.
    for (unsigned ms : clock.Sleeps())
        EXPECT_EQ(ms, 50u);
}

// Disconnect and connect both reported before any pass: the connect is served first.
// GetTouchOccurence reads 1, then 2 once the disconnect is taken, and 0 after both stop/start
// pairs ran.
TEST_F(LCDThreadTest, ConnectAndDisconnectTogetherGiveTwoCyclesAfterTheDisconnectPause)
{
    RecordingPanel panel;
    LCDThread t(0, SetupOf(), false);
    SetLCDPanelConnected(false);
    SetLCDPanelConnected(true);
    EXPECT_TRUE(t.RunPass()); // the connect is taken first
    EXPECT_EQ(t.GetTouchOccurence(), 1);
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{50}));
    EXPECT_TRUE(t.RunPass()); // then the disconnect, with its 13 s pause
    EXPECT_EQ(t.GetTouchOccurence(), 2);
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{50, 13000, 50}));
    RunUntilIdle(t);
    const std::string s = kScript.toStdString();
    EXPECT_EQ(runner.Runs(), (std::vector<std::string>{s + " stop", s + " start", s + " stop", s + " start"}));
    EXPECT_EQ(t.GetTouchOccurence(), 0);
}

// An upgrade seen at step 3, after the stop already ran, returns the step to 0 with a single 1000
// ms sleep. The start is never run, and the count stays at 1.
TEST_F(LCDThreadTest, AGlobalUpgradeAbandonsTheCycleAndTheOwedRestartWaitsForTheNextReport)
{
    RecordingPanel panel;
    LCDThread t(0, SetupOf(), false);
    SetLCDPanelConnected(true);
    for (int pass = 0; pass < 3; ++pass)
        t.RunPass(); // steps 1, 2 (stop), 3
    EXPECT_EQ(t.GetTouchLoop(), 3);
    panel.globalUpgrade = true;
    clock.Clear();
    EXPECT_TRUE(t.RunPass());
    EXPECT_EQ(t.GetTouchLoop(), 0);
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{1000}));
    EXPECT_EQ(t.GetTouchOccurence(), 1);
    panel.globalUpgrade = false;
    for (int pass = 0; pass < 10; ++pass)
        t.RunPass();
    EXPECT_EQ(runner.Runs().size(), 1u) << "no restart without a report";

    // The run list therefore begins with the abandoned cycle's stop, which no start follows.
    SetLCDPanelConnected(true);
    RunUntilIdle(t);
    const std::string s = kScript.toStdString();
    // Both owed restarts are served, one after the other.
    EXPECT_EQ(runner.Runs(), (std::vector<std::string>{s + " stop", s + " stop", s + " start", s + " stop",
                                                       s + " start"}));
}

// With no panel, each pass sleeps twice for 1050 ms in all: seven passes give 14 sleeps and 7 ×
// 1050 = 7350 ms.
TEST_F(LCDThreadTest, WithoutAPanelItGivesUpOnTheSeventhPass)
{
    DeleteHWPanel(); // and none is made on first use
    LCDThread t(0, SetupOf(), false);
    int passes = 0;
    while (t.RunPass() && passes < 20)
        ++passes;
    // passes counts only the true returns, so six true passes and the final false one make seven.
    EXPECT_EQ(passes + 1, 7);
    EXPECT_EQ(clock.Sleeps().size(), 14u);
    EXPECT_EQ(clock.Total(), 7u * 1050u);
}

// With the system's clock: a thread in the middle of the 13 s pause, or of
// a panel-less 1 s wait, stops at once.
TEST_F(LCDThreadTest, AStopWakesTheThreadFromAnyWait)
{
    RecordingPanel panel;
    LogCapture log;
    SetLCDPanelConnected(false);
    // With a null clock and without the third argument, the thread runs by itself on the system
    // clock; the test only watches its step.
    LCDThread t(0, {nullptr, &runner, kScript, 4000});
    ASSERT_TRUE(WaitUntil([&] { return t.GetTouchLoop() == 1; }, 5s));
    const auto before = std::chrono::steady_clock::now();
    t.stop();
    ASSERT_TRUE(t.wait(QDeadlineTimer(5000)));
    // The 2 s bound lies far below the 13 s pause, so the stop must have cut the wait short.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    // The run loop's exit line must be logged by the time wait returns.
    EXPECT_NE(log.All().find("LCDThread::run() is exiting."), std::string::npos);
}

// --- the lamp task ------------------------------------------------------------------------------

class FixedDirections : public TBarDirectionIF
{
public:
    // Registers itself as the T-bar direction source for its lifetime and unregisters in the
    // destructor, so it is declared before the task that queries it.
    FixedDirections() { SetTBarDirectionSource(this); }
    ~FixedDirections() override { SetTBarDirectionSource(nullptr); }
    // The half mixer reports going down, the first full mixer going up, and any other instance
    // unknown.
    eTBARDirection GetTBarDirection(ePanelType ePanel, int iInstance) override
    {
        return ePanel == HALF_MIXER_PANEL ? TBAR_GOING_DOWN : (iInstance == 0 ? TBAR_GOING_UP : TBAR_UNKNOWN);
    }
};

// The three banks sit at positions 100, 2000 and 4096, and each expected lamp line names the
// panel, the instance and that position. A bank locked out in the system variables is left out of
// the lines.
TEST(LEDTaskThread, LightsTheStripsOfTheBanksThatAreNotLockedOut)
{
    ResetProcessState();
    RecordingPanel panel;
    FixedDirections directions;
    Frame* pFrame = StartFrameMgr();
    {
        auto guard = pFrame->ModelGuard();
        MECardSettings& card = pFrame->GetFrameSettings()->m_MECardSettings;
        card.m_HMESettings.m_MESettings.SetTransPos(100);
        card.m_FMESettings[0].m_MESettings.SetTransPos(2000);
        card.m_FMESettings[1].m_MESettings.SetTransPos(4096);
    }
    const std::string half = "tbar 0 0 100 2";
    const std::string me1 = "tbar 1 0 2000 1";
    const std::string me2 = "tbar 1 1 4096 0";
    SystemVars* pVars = GetSystemVars();
    const struct
    {
        bool pgm, me1, me2;
        std::vector<std::string> lit;
    } cases[] = {
        {false, false, false, {half, me1, me2}},
        {true, false, false, {me1, me2}},
        {false, true, false, {half, me2}},
        {true, true, true, {}},
    };
    // The task is driven by hand through UpdateOnce, with no clock.
    LEDTaskThread task(nullptr, false);
    for (const auto& c : cases)
    {
        pVars->SetPGMLockedOut(c.pgm);
        pVars->SetME1LockedOut(c.me1);
        pVars->SetME2LockedOut(c.me2);
        panel.Clear();
        EXPECT_TRUE(task.UpdateOnce());
        EXPECT_EQ(panel.Calls(), c.lit) << c.pgm << c.me1 << c.me2;
    }
    // The lock-outs live in the shared system variables, so they are cleared before the busy
    // checks.
    pVars->SetPGMLockedOut(false);
    pVars->SetME1LockedOut(false);
    pVars->SetME2LockedOut(false);

    // A pass is skipped while a query, a global upgrade or a menu access runs.
    const std::function<void(bool)> busy[] = {
        [](bool b) { SetQueryStateInProgress(b); },
        [&](bool b) { panel.globalUpgrade = b; },
        [](bool b) { SetMenuUpdateInProgress(b); },
    };
    // Each busy flag on its own makes UpdateOnce return false without any panel call, and it is
    // cleared before the next flag is tried.
    for (const auto& set : busy)
    {
        set(true);
        panel.Clear();
        EXPECT_FALSE(task.UpdateOnce());
        EXPECT_TRUE(panel.Calls().empty());
        set(false);
    }
}

// Before any direction source is registered, a pass is skipped and makes no panel call.
TEST(LEDTaskThread, SkipsWithoutThePanelRouterAndStopsAtOnceAsAThread)
{
    ResetProcessState();
    StartFrameMgr();
    RecordingPanel panel;
    LEDTaskThread idle(nullptr, false);
    EXPECT_FALSE(idle.UpdateOnce());
    EXPECT_TRUE(panel.Calls().empty());

    FixedDirections directions;
    LogCapture log;
    CountingClock clock(1);
    {
        // Run as a thread, the task may make at least six panel calls before it is stopped and
        // joined.
        LEDTaskThread task(&clock);
        ASSERT_TRUE(WaitUntil([&] { return panel.Calls().size() >= 6; }, 5s));
        task.stop();
        ASSERT_TRUE(task.wait(QDeadlineTimer(5000)));
    }
    // Every sleep the thread took must equal the task's own period.
    for (unsigned ms : clock.Sleeps())
        EXPECT_EQ(ms, LEDTaskThread::kPeriodMs);
    EXPECT_NE(log.All().find("LEDTaskThread::run() is exiting."), std::string::npos);
}

// --- the network-interface watch -----------------------------------------------------------------

class NICLoopTest : public testing::Test
{
protected:
    NICLoopTest()
    {
        ResetProcessState();
        CreateFrameCommMutex();
        nics.Set(NIC0, Interface("192.168.0.5", true, true));
        nics.Set(NIC1, Interface("10.1.2.3", false, false));
    }
    ~NICLoopTest() override { ResetProcessState(); }
    static FakeNics::Nic Interface(const char* addr, bool bStatic, bool bRunning)
    {
        FakeNics::Nic nic;
        nic.address = QHostAddress(QString::fromLatin1(addr));
        nic.netmask = QHostAddress(QStringLiteral("255.255.255.0"));
        nic.bStatic = bStatic;
        nic.bRunning = bRunning;
        return nic;
    }
    FakeNics nics;
    RecordingMenu menu;
    CountingClock clock;
};

// NIC1 without a MAC makes Prepare fail before anything reaches the menu.
TEST_F(NICLoopTest, EndsAtOnceWithoutBothInterfacesOrTheMenu)
{
    FakeNics::Nic noMac = Interface("0.0.0.0", true, false);
    noMac.mac.clear();
    nics.Set(NIC1, noMac);
    EnetNICLoop loop(0, &clock);
    EXPECT_FALSE(loop.Prepare());
    EXPECT_TRUE(menu.Calls().empty());
}

// Prepare reports each link state, and then three passes make one round of the watch.
TEST_F(NICLoopTest, VisitsEachInterfaceInTurnAndReportsOnlyWhatChanged)
{
    EnetNICLoop loop(0, &clock);
    ASSERT_TRUE(loop.Prepare());
    // Each status line ends in the interface's running flag: 1 for NIC0, 0 for NIC1.
    EXPECT_EQ(menu.Calls(), (std::vector<std::string>{"status 0 1", "status 1 0"}));
    menu.Clear();

    for (int pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(loop.RunPass());
    // Turn 0 visits interface 0, turn 1 interface 1, turn 2 rests.
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{250, 50, 250, 50, 2000}));
    // Each visit sleeps 250 then 50 ms, and the resting turn sleeps 2000 ms. The mode reported is
    // 0 for the static NIC0 and 1 for the DHCP NIC1.
    EXPECT_EQ(menu.Calls(),
              (std::vector<std::string>{"address 0 192.168.0.5", "netmask 0 255.255.255.0", "mode 0 0",
                                        "address 1 10.1.2.3", "netmask 1 255.255.255.0", "mode 1 1"}));

    // Nothing changed: nothing is reported on the next round.
    menu.Clear();
    for (int pass = 0; pass < 3; ++pass)
        loop.RunPass();
    EXPECT_TRUE(menu.Calls().empty());

    // Interface 1 gets another address.
    nics.Set(NIC1, Interface("10.1.2.4", false, false));
    for (int pass = 0; pass < 3; ++pass)
        loop.RunPass();
    // Only the changed address is reported; the unchanged netmask and mode are not.
    EXPECT_EQ(menu.Calls(), (std::vector<std::string>{"address 1 10.1.2.4"}));
}

// In loop mode 1, NIC0 is static and down at Prepare, and it is set to stay down after a restart.
TEST_F(NICLoopTest, AStaticInterfaceWhoseLinkComesUpIsRenegotiatedOnceUnderBothLocks)
{
    FakeNics::Nic down = Interface("192.168.0.5", true, false);
    down.bRunningAfterRestart = false; // the restart takes the link down again
    nics.Set(NIC0, down);
    EnetNICLoop loop(1, &clock);
    ASSERT_TRUE(loop.Prepare());
    loop.RunPass();
    menu.Clear();
    nics.Clear();

    // Its link coming up must give exactly one renegotiate, made with both locks held. Afterwards
    // the auto-negotiation flag is clear and the hardware mutex is released.
    FakeNics::Nic up = down;
    up.bRunning = true;
    nics.Set(NIC0, up);
    loop.RunPass();
    EXPECT_EQ(nics.Calls(), (std::vector<std::string>{"renegotiate 0"}));
    EXPECT_TRUE(nics.restartUnderLocks.load());
    EXPECT_FALSE(GetAutoNegotiationInProgress());
    EXPECT_FALSE(GetHWMutex()->HeldByCaller());
    // The state reported is the one read after the restart.
    EXPECT_EQ(menu.Calls(), (std::vector<std::string>{"status 0 0"}));

    // A DHCP interface coming up is only reported.
    nics.Clear();
    menu.Clear();
    // A DHCP interface coming up gets no renegotiate; only its mode change and new status are
    // reported.
    FakeNics::Nic dhcp = Interface("192.168.0.5", false, true);
    nics.Set(NIC0, dhcp);
    loop.RunPass();
    EXPECT_TRUE(nics.Calls().empty());
    EXPECT_EQ(menu.Calls(), (std::vector<std::string>{"mode 0 1", "status 0 1"}));
}

// Mode 2 visits interface 1 on every pass, with a single 50 ms sleep each. Mode 3 is not a watch
// mode, so its first pass returns false, even without Prepare.
TEST_F(NICLoopTest, ModeTwoWatchesOnlyInterfaceOneAndAnotherModeEnds)
{
    EnetNICLoop only1(2, &clock);
    ASSERT_TRUE(only1.Prepare());
    menu.Clear();
    only1.RunPass();
    only1.RunPass();
    ASSERT_FALSE(menu.Calls().empty());
    // The interface number is the field after the first space of each menu call.
    for (const std::string& call : menu.Calls())
        EXPECT_EQ(call.substr(call.find(' ') + 1, 2), "1 ") << call;
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{50, 50}));

    EnetNICLoop other(3, &clock);
    EXPECT_FALSE(other.RunPass());
}

// While a state query runs, a pass only sleeps 50 ms and reports nothing.
TEST_F(NICLoopTest, WaitsWhileAStateQueryRuns)
{
    EnetNICLoop loop(0, &clock);
    ASSERT_TRUE(loop.Prepare());
    menu.Clear();
    SetQueryStateInProgress(true);
    loop.RunPass();
    EXPECT_TRUE(menu.Calls().empty());
    EXPECT_EQ(clock.Sleeps(), (std::vector<unsigned>{50}));
}

// --- the interface set-up -----------------------------------------------------------------------

TEST(SetupNIC, ConfiguresFromTheSystemVariablesInOrder)
{
    ResetProcessState();
    FakeNics nics;
    SystemVars* pVars = GetSystemVars();
    pVars->SetNICDHCPMode(NIC1, DHCP_CLIENT);
    pVars->SetNICStaticIPAddr(NIC1, 0x0A000002);
    pVars->SetNICNetmask(NIC1, 0xFFFF0000);
    pVars->SetNICGateway(NIC1, 0x0A000001);
    SetupNIC(NIC1, true);
    EXPECT_EQ(nics.Calls(), (std::vector<std::string>{"down 1", "dhcp 1", "address 1 10.0.0.2", "netmask 1 255.255.0.0",
                                                      "gateway 1 10.0.0.1", "up 1"}));
    nics.Clear();
    pVars->SetNICDHCPMode(NIC1, DHCP_OFF);
    SetupNIC(NIC1, false);
    EXPECT_EQ(nics.Calls(), (std::vector<std::string>{"down 1", "static 1", "address 1 10.0.0.2",
                                                      "netmask 1 255.255.0.0", "gateway 1 10.0.0.1"}));
    pVars->ResetNICSetting(NIC1);

    nics.Clear();
    // NIC0 without a MAC makes the set-up of NIC1 do nothing at all.
    FakeNics::Nic missing;
    missing.mac.clear();
    nics.Set(NIC0, missing);
    SetupNIC(NIC1, true);
    EXPECT_TRUE(nics.Calls().empty());
}

} // namespace
