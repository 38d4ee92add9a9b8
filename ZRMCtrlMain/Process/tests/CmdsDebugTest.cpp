// The controller's debug commands through the command manager on an
// in-memory console: the table and its help (none public), the option
// tables of LED, LOAD and ATRN against recording targets, the T-bar sweep on
// its own thread with its positions and its stop, and a network console
// that refuses them unless its server allows them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include "DeliveryGate.h"
#include "FrameTestSupport.h"
#include "RecordingObserver.h"
#include "cmd/CmdMgr.h"
#include "cmd/FakeCmdTable.h"
#include "cmd/MemoryConsole.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/CmdsDebug.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

namespace
{
using frameobj::testing::CapturedLog;

// Stands in for the debug targets. Each call is recorded as a line of text, and each result is a
// public field a test sets beforehand. The T-bar calls come from the sweep thread, so every list
// is guarded by m_lock.
class RecordingTargets : public DebugCmdTargetsIF
{
public:
    // Records the board type and the force flag as numbers. It writes loadInfo through the out
    // parameter and returns loadResult, so a test sets both before running LOAD.
    tag_eSysErrors LoadBoard(eHWBoardType eType, bool bForce, eHWLoadInfo* peInfo) override
    {
        Add("LoadBoard " + std::to_string(eType) + " " + std::to_string(bForce));
        *peInfo = loadInfo;
        return loadResult;
    }
    tag_eSysErrors LoadFPGA(bool bForce, eHWLoadInfo* peInfo) override
    {
        Add("LoadFPGA " + std::to_string(bForce));
        *peInfo = loadInfo;
        return loadResult;
    }
    bool HasPanel() override { return bPanel; }
    // The two overloads differ only by the enum they take. The "ME" and "HME" prefixes let a test
    // see which overload the command chose.
    tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn) override
    {
        Add("ME " + std::to_string(iBank) + " " + std::to_string(eObj) + " " + std::to_string(iIndex) + " " +
            std::to_string(bOn));
        return ledResult;
    }
    tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn) override
    {
        Add("HME " + std::to_string(iBank) + " " + std::to_string(eObj) + " " + std::to_string(iIndex) + " " +
            std::to_string(bOn));
        return ledResult;
    }
    // Runs on the sweep thread. sends counts every call over the object's life and is never reset,
    // so onStopPoint fires once, on the call that makes the count equal stopAfter. The default of
    // -1 never matches.
    tag_eSysErrors SetTBAR(ePanelType ePanel, int iInstance, INT32 iPosition) override
    {
        std::lock_guard guard(m_lock);
        tbar.push_back(std::to_string(ePanel) + "/" + std::to_string(iInstance) + " " + std::to_string(iPosition));
        if (++sends == stopAfter && onStopPoint)
            onStopPoint();
        return tbarResult;
    }
    // std::exchange hands back the calls and empties the list, so each check sees only the calls
    // made since the last take. Tests call it without using the result just to discard calls.
    std::vector<std::string> Calls()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(calls, {});
    }
    std::vector<std::string> TBar()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(tbar, {});
    }

    bool bPanel = true;
    eHWLoadInfo loadInfo = eHW_BOARD_TYPE_GOOD;
    tag_eSysErrors loadResult = eERR_OK;
    tag_eSysErrors ledResult = eERR_OK;
    tag_eSysErrors tbarResult = eERR_OK;
    int stopAfter = -1;
    std::function<void()> onStopPoint;

private:
    void Add(std::string s)
    {
        std::lock_guard guard(m_lock);
        calls.push_back(std::move(s));
    }
    std::mutex m_lock;
    std::vector<std::string> calls;
    std::vector<std::string> tbar;
    int sends = 0;
};

// The fixture registers the table's number range with the global command manager for each test and
// removes it again in the destructor.
class CmdsDebugTest : public ::testing::Test
{
protected:
    // targets is declared before table, so it is built first and its address is ready for table's
    // constructor.
    CmdsDebugTest() : table(&targets)
    {
        GetCmdMgr()->RegisterLUT(&table, CmdsDebug::GetStartNum(), CmdsDebug::GetEndNum());
        // All six rows are non-public. The local console must allow them, or they are refused the
        // way the network test shows.
        local.ui->SetNonPublicCommandsAllowed(true);
    }
    ~CmdsDebugTest() override
    {
        // The sweep thread calls into targets, a member, so any sweep is stopped before the
        // fixture's members go.
        table.StopSweep();
        GetCmdMgr()->UnregisterLUT(&table);
    }
    // Runs the line on the console; what the console received.
    std::string Run(const std::string& line, MemoryConsole& console)
    {
        // Discards whatever the console held, so the returned text is this line's output only.
        console.Take();
        GetCmdMgr()->ProcessCommandLine(line.c_str(), static_cast<INT32>(line.size()), console.ui.get());
        return console.Take();
    }
    std::string Run(const std::string& line) { return Run(line, local); }

    RecordingTargets targets;
    CmdsDebug table;
    MemoryConsole local;
};

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Numbers run from 5002 in the order of names, so FRIHELP is 5002 and ATRN is 5007. The range 5001
// to 5008 registered by the fixture spans them. Name lookup is exact and case-sensitive, so "led"
// and "LEDS" miss.
TEST_F(CmdsDebugTest, SixNonPublicRowsFoundByExactNameAndListedOnlyWhenAllAreAsked)
{
    const char* names[] = {"FRIHELP", "DIAG", "DIAGD", "LOAD", "LED", "ATRN"};
    for (int i = 0; i < 6; ++i)
    {
        INT32 iNumber = 0;
        EXPECT_TRUE(table.CmdFoundInLUT(names[i], &iNumber));
        EXPECT_EQ(iNumber, 5002 + i);
        EXPECT_FALSE(table.IsPublicCmd(static_cast<UINT32>(iNumber)));
    }
    INT32 iNumber = 0;
    EXPECT_FALSE(table.CmdFoundInLUT("led", &iNumber));
    EXPECT_FALSE(table.CmdFoundInLUT("LEDS", &iNumber));
    EXPECT_EQ(CmdsDebug::GetStartNum(), 5001);
    EXPECT_EQ(CmdsDebug::GetEndNum(), 5008);
    EXPECT_STREQ(CmdsDebug::GetErrorString(), " ");

    eSysErrors status = eERR_OK;
    char name[] = "HELP";
    char* argv[] = {name};
    Command help(0, 1, argv, local.ui.get(), &status);
    INT32 iLine = 0;
    // Asking for public rows only prints nothing and leaves the line count at 0. Asking for all
    // rows adds one line per row, which gives 6.
    EXPECT_EQ(table.DisplayHelp(&help, &iLine, true), eERR_OK);
    EXPECT_EQ(iLine, 0);
    EXPECT_FALSE(Holds(local.Take(), "FRIHELP"));
    EXPECT_EQ(table.DisplayHelp(&help, &iLine, false), eERR_OK);
    const std::string all = local.Take();
    EXPECT_TRUE(Holds(all, " ATRN       Test ATRN                               \r\n")) << all;
    EXPECT_EQ(iLine, 6);

    // The twentieth line asks for a key; escape ends the listing.
    iLine = 16;
    local.Type("\x1b");
    EXPECT_EQ(table.DisplayHelp(&help, &iLine, false), eERR_CANCEL);
    const std::string paged = local.Take();
    EXPECT_TRUE(Holds(paged, "\r\nPress a key to continue....")) << paged;
    EXPECT_FALSE(Holds(paged, "ATRN")) << paged;

    EXPECT_TRUE(Holds(Run("FRIHELP"), " LED        Test LEDs"));
    EXPECT_TRUE(Holds(Run("DIAG"), "-9990"));
}

TEST_F(CmdsDebugTest, LedDrivesItsSixLampsAndRefusesOtherNumbersAndModes)
{
    // The mapping: 0 to 2 are the bus-key lamps and 100 and 101 the transition keys, all through
    // the M/E overload. 102 goes through the half-M/E overload. 5 and 103 are refused with
    // different texts, as are a missing -n, a missing -m and -m2, each with -9994 and no call. -h
    // prints the usage with code 0.
    const struct
    {
        const char* line;
        const char* reply;
        std::vector<std::string> calls;
        const char* code;
    } rows[] = {
        {"LED -n0 -m1", "  OK\r\n", {"ME 0 " + std::to_string(ME_BUS_KEY_SELECT_LED_TOP) + " 0 1"}, "0"},
        {"LED -n1 -m0", "  OK\r\n", {"ME 0 " + std::to_string(ME_BUS_KEY_SELECT_LED_BOTTOM) + " 0 0"}, "0"},
        {"LED -n2 -m1", "  OK\r\n", {"ME 0 " + std::to_string(ME_BUS_KEY_SELECT_LED_CUSTOM) + " 0 1"}, "0"},
        {"LED -n100 -m1", "  OK\r\n", {"ME 0 " + std::to_string(ME_TRANS_KEY1_LED) + " 0 1"}, "0"},
        {"LED -n101 -m1", "  OK\r\n", {"ME 0 " + std::to_string(ME_TRANS_KEY2_LED) + " 0 1"}, "0"},
        {"LED -n102 -m1", "  OK\r\n", {"HME 0 " + std::to_string(HME_TRANS_DSK_LED) + " 0 1"}, "0"},
        {"LED -n5 -m1", "  LED out of range.\r\n", {}, "-9994"},
        {"LED -n103 -m1", "  LED number out of range.\r\n", {}, "-9994"},
        {"LED -m1", "  LED number out of range.\r\n", {}, "-9994"},
        {"LED -n1", "  LED mode out of range.\r\n", {}, "-9994"},
        {"LED -n1 -m2", "  LED mode out of range.\r\n", {}, "-9994"},
        {"LED -h", "\r\nExample:  LED -n2 -m0   \r\n-n: LED number\r\n-m: 0=Off, 1=On\n\r", {}, "0"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        // A fresh capture per row, so the log check sees only this row's reply.
        CapturedLog log;
        const std::string out = Run(row.line);
        EXPECT_TRUE(Holds(out, row.reply)) << out;
        EXPECT_TRUE(Holds(out, row.code)) << out;
        EXPECT_EQ(targets.Calls(), row.calls);
        EXPECT_TRUE(log.Contains(row.reply)) << "the reply goes to the debug log too";
    }
    // A failing target changes the reply; the following Calls() drops the call that failure made.
    targets.ledResult = eERR_FAILED;
    EXPECT_TRUE(Holds(Run("LED -n0 -m1"), " LED command failed for unknown reason\r\n"));
    targets.Calls();
    // With no panel there is neither an OK nor a range reply, and no target is called.
    targets.bPanel = false;
    const std::string none = Run("LED -n0 -m1");
    EXPECT_FALSE(Holds(none, "OK") || Holds(none, "range")) << none;
    EXPECT_TRUE(targets.Calls().empty());
}

TEST_F(CmdsDebugTest, LoadPicksTheBoardAndForceAndReportsTheOutcomeInTheLog)
{
    // -b picks the target: 0 gives type 0, 1 gives 1, 2 gives 3, 3 gives 5 and 4 gives 7 through
    // LoadBoard, 5 goes to LoadFPGA, and 6 or no -b makes no call. Only -f0 clears force, so a
    // missing -f, -f3 and -f9 all pass 1. The logged prefix follows loadInfo, and any other value,
    // such as 7, gives "UNKNOWN FAULT"; the board's name follows it.
    const struct
    {
        const char* line;
        eHWLoadInfo info;
        std::vector<std::string> calls;
        std::string logged; // "" when no report is logged
    } rows[] = {
        {"LOAD -b4 -f0", eHW_BOARD_TYPE_GOOD, {"LoadBoard 7 0"},
         std::string("LOAD SUCCESSFUL: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_LCD)},
        {"LOAD -b0", eHW_BOARD_TYPE_FAIL, {"LoadBoard 0 1"},
         std::string("LOAD FAILED: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_ALL)},
        {"LOAD -b1 -f3", eHW_BOARD_BIN_FILE_NOT_FOUND, {"LoadBoard 1 1"},
         std::string("LOAD FAILED: BIN FILE NOT FOUND: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_SM_KEYBOARD)},
        {"LOAD -b2", eHW_BOARD_LOAD_UNKNOWN, {"LoadBoard 3 1"},
         std::string("FAILED: BOARD LOAD UNKNOWN: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_SM_CUSTOM)},
        {"LOAD -b3 -f9", eHWLoadInfo(7), {"LoadBoard 5 1"},
         std::string("UNKNOWN FAULT: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_SM_TRANSITION)},
        {"LOAD -b5 -f0", eHW_BOARD_TYPE_GOOD, {"LoadFPGA 0"},
         std::string("LOAD SUCCESSFUL: ") + HWPanel::HWPanelTypeToString(eHW_BOARD_TYPE_UNKNOWN)},
        {"LOAD -b6", eHW_BOARD_TYPE_GOOD, {}, ""},
        {"LOAD", eHW_BOARD_TYPE_GOOD, {}, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        targets.loadInfo = row.info;
        CapturedLog log;
        const std::string out = Run(row.line);
        EXPECT_EQ(targets.Calls(), row.calls);
        if (!row.logged.empty())
        {
            EXPECT_TRUE(log.Contains(row.logged));
        }
        // In every row the load report goes only to the log, never to the console.
        EXPECT_FALSE(Holds(out, "LOAD SUCCESSFUL") || Holds(out, "FAILED") || Holds(out, "FAULT"))
            << "the report stays in the log: " << out;
    }
    targets.loadResult = eERR_FAILED;
    // A failing load result shows on the console as -9999.
    EXPECT_TRUE(Holds(Run("LOAD -b1"), "-9999"));
    targets.Calls();
    const std::string usage = Run("LOAD -h");
    EXPECT_TRUE(Holds(usage, "\r\nExample:  LOAD -b2 -f0   \r\n-board: 0=all")) << usage;
    // The usage text makes no load call.
    EXPECT_TRUE(targets.Calls().empty());
}

// The sweep: 0, step, ... up to 4096 and 4096 once more, on the bank asked
// for, on a thread of its own; the command answers at once. The frame's own
// (public) "ATRN" is found first by name once its table is registered, so
// the sweep is asked for by its number.
TEST_F(CmdsDebugTest, AtrnSweepsTheTBarOnItsOwnThreadWithItsOptionsOrTheirDefaults)
{
    // Builds the expected positions per loop: every multiple of the step up to 4096, then 4096
    // once more. A step of 100 gives 0 to 4000 (41 values) plus the closing 4096, so 42 per loop.
    auto positions = [](const char* prefix, int iStep, int iLoops) {
        std::vector<std::string> out;
        for (int l = 0; l < iLoops; ++l)
        {
            for (int p = 0; p <= 4096; p += iStep)
                out.push_back(std::string(prefix) + std::to_string(p));
            out.push_back(std::string(prefix) + "4096");
        }
        return out;
    };
    const struct
    {
        const char* line;
        std::vector<std::string> sent;
    } rows[] = {
        {"5007 -m0 -o100 -d0", positions("0/0 ", 100, 1)},
        {"5007 -m2 -o50 -d0 -l2", positions("1/1 ", 50, 2)},
        // Out of range: the defaults (bank 1, step 15, 1 repetition).
        {"5007 -m3 -o0 -d0 -l0", positions("1/0 ", 15, 1)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        const std::string out = Run(row.line);
        EXPECT_TRUE(Holds(out, "  ATRN started\r\n")) << out;
        // Blocks until the sweep thread ends, so TBar() holds the complete list.
        table.WaitForSweep();
        EXPECT_EQ(targets.TBar(), row.sent);
        EXPECT_EQ(table.LastSweepResult(), eERR_OK);
    }
    // A refused position: no closing 4096, the refusal is the result.
    targets.tbarResult = eERR_TIMEOUT;
    Run("5007 -m0 -o100 -d0");
    table.WaitForSweep();
    // 41 is positions 0 to 4000 in steps of 100, each refused. The sweep goes on after a refusal
    // but leaves out the closing 4096.
    EXPECT_EQ(targets.TBar().size(), 41u);
    EXPECT_EQ(table.LastSweepResult(), eERR_TIMEOUT);
}

TEST_F(CmdsDebugTest, AtrnRunningIsRefusedASecondTimeAndStopsAtOnce)
{
    // Atomic because the sweep thread sets it through onStopPoint while this thread spins on it.
    std::atomic<bool> bReached{false};
    // The third position proves the sweep thread is inside its loop before the test checks that it
    // is running.
    targets.stopAfter = 3;
    targets.onStopPoint = [&] { bReached = true; };
    // Longest sweep: 30000 repetitions with 100 ms pauses.
    EXPECT_TRUE(Holds(Run("5007 -l30000 -d100 -o1"), "  ATRN started"));
    while (!bReached)
        std::this_thread::yield();
    EXPECT_TRUE(table.SweepRunning());
    // A second start while one runs is refused with -8998.
    const std::string again = Run("5007");
    EXPECT_TRUE(Holds(again, "already running")) << again;
    EXPECT_TRUE(Holds(again, "-8998")) << again;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Holds(Run("5007 -s"), "  ATRN stopped"));
    // With 30000 loops of 100 ms pauses, the stop must come back within 2 s. Fewer than 10
    // positions are sent in all.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(table.SweepRunning());
    EXPECT_LT(targets.TBar().size(), 10u);
}

// On a network console the rows are refused unless the server allows them,
// and the peer of every one asked for there is logged.
TEST_F(CmdsDebugTest, ANetworkConsoleRunsThemOnlyWhenAllowedAndLogsThePeer)
{
    // 0x7F000005 is the peer address, logged as 127.0.0.5.
    MemoryConsole network(INTERFACE_ETHERNET_TCP_SERVER_1, 9, 0x7F000005);
    {
        CapturedLog log;
        const std::string out = Run("LED -n0 -m1", network);
        // Non-public rows are refused by default on a network console. The refusal is logged
        // together with the command and the peer.
        EXPECT_TRUE(Holds(out, "Command not allowed on a network console")) << out;
        EXPECT_TRUE(targets.Calls().empty());
        bool bLogged = false;
        for (const std::string& line : log.Lines())
            bLogged = bLogged || (Holds(line, "LED") && Holds(line, "127.0.0.5") && Holds(line, "refused"));
        EXPECT_TRUE(bLogged);
    }
    // Once allowed, the same line runs, and the log names the peer with "run".
    network.ui->SetNonPublicCommandsAllowed(true);
    CapturedLog log;
    EXPECT_TRUE(Holds(Run("LED -n0 -m1", network), "  OK"));
    EXPECT_EQ(targets.Calls().size(), 1u);
    bool bLogged = false;
    for (const std::string& line : log.Lines())
        bLogged = bLogged || (Holds(line, "LED") && Holds(line, "127.0.0.5") && Holds(line, "run"));
    EXPECT_TRUE(bLogged);
}

TEST(CmdsDebugHex, ReadsHexDigitsUpToTheFirstOther)
{
    char text[] = "1aF9g2";
    unsigned long value = 0;
    // Upper- and lower-case digits both count. Reading stops at 'g' and returns a pointer to it,
    // four characters in, so value is 0x1AF9.
    EXPECT_EQ(CmdsDebug::dget_hex_value(&value, text), text + 4);
    EXPECT_EQ(value, 0x1AF9ul);
}
} // namespace

namespace
{
// An empty subclass, so the test has a subject with its own observer list.
class Subject : public FrameSubjectInterface
{
};
} // namespace

// Once the process's tables are made, a console command that changes the
// switcher is an operator's step: it runs under the hardware mutex, and what
// it raises is handed over within it, on its thread, though another thread
// is busy handing notices over when it comes; a debug command is no step.
TEST(ConsoleStep, ACommandThatChangesTheSwitcherRunsUnderTheHardwareMutexAndItsTurn)
{
    // Builds the process's command tables; DeleteCommandTables removes them at the end.
    ASSERT_EQ(InitCommandTables(), eERR_OK);
    // A number no other table of the process takes.
    constexpr INT32 kCommand = 7000;
    const std::vector<tag_sCmdLUT> rows = {{"STEPTEST", "Changes the switcher", kCommand, true}};
    FakeCmdTable frameTable(rows);
    // Marks this command as one that changes the switcher, which is what makes it an operator's
    // step.
    frameTable.changes = [](UINT32 uiCommand) { return uiCommand == kCommand; };
    Subject subject;
    frameobj::testing::RecordingObserver noting;
    subject.RegisterObserver(&noting);
    bool bHardware = false;
    std::vector<std::string> seenInside;
    // Runs on the command thread. It notes whether that thread holds the hardware mutex and raises
    // a status notice. It then copies what the observer has received before returning, which shows
    // the notice was handed over inside the command.
    frameTable.handler = [&](Command*) {
        bHardware = GetHWMutex()->HeldByCaller();
        subject.UpdateObservers(FRAME_STATUS, std::string("from the console"));
        seenInside = noting.Texts(FRAME_STATUS);
        return eERR_OK;
    };
    GetCmdMgr()->RegisterLUT(&frameTable, kCommand, kCommand);
    MemoryConsole console;
    std::atomic<bool> bDone{false};
    {
        // While the gate is closed another thread stays busy handing notices over, so the command
        // must wait for its turn.
        deliverytest::DeliveryGate busy;
        ASSERT_TRUE(busy.Closed());
        std::thread command([&] {
            const std::string line = "STEPTEST";
            GetCmdMgr()->ProcessCommandLine(line.c_str(), static_cast<INT32>(line.size()), console.ui.get());
            bDone = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits until a thread is waiting for its turn, or until the command has ended without
        // waiting, with a 10 s bound so the test cannot hang.
        while (FrameEventTurn::Waiting() == 0 && !bDone && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Opening the gate lets the waiting command take its turn; join then waits for it to end.
        busy.Open();
        command.join();
    }
    GetCmdMgr()->UnregisterLUT(&frameTable);
    DeleteCommandTables();
    EXPECT_TRUE(bHardware);
    EXPECT_EQ(seenInside, std::vector<std::string>{"from the console"});
    // After the command, this thread no longer holds the hardware mutex.
    EXPECT_FALSE(GetHWMutex()->HeldByCaller());
}
