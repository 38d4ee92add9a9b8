/*
 * Tests of CmdMgr that feed single lines through ProcessSingleCmd and compare what MemoryConsole
 * collected with the expected reply text. The lines go to a FakeCmdTable built from kRows, whose
 * handler is Handle, and the table records every call it receives. Each Fixture owns a new
 * manager, table and console, so no state carries over from one row to the next. GatedTable holds
 * each call at a promise until the test opens it, which fixes the order between a call inside a
 * table and that table's removal on another thread. Only the process-wide manager test uses
 * GetCmdMgr; every other test builds its own CmdMgr.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "cmd/CmdMgr.h"
#include "cmd/FakeCmdTable.h"
#include "cmd/MemoryConsole.h"
#include "platform/Log.h"

namespace
{
// Each row holds a name, a description, a command number and a public flag; the NonPublic test
// shows that rows marked false are refused on a network console. SIXTEENCHARSNAME is sixteen
// characters long and is still found, while the first test shows that one more character is not.
const std::vector<tag_sCmdLUT> kRows = {
    {"RECT", "Rectangle", eCMD_FRAME_RECT, true},     {"SRC", "Source", eCMD_FRAME_SRC, true},
    {"NAME", "Echo a name", 5002, false},             {"WARN", "Positive result", 5003, false},
    {"TWICE", "Answers twice", 5004, false},          {"WORDS", "Counts words", 5005, false},
    {"SIXTEENCHARSNAME", "Longest name", 5006, false},
};

// Each case writes a different kind of output, so the tests can see how the manager combines it
// with its own status line: 5003 writes nothing and only returns a result, and 5004 writes two
// generic responses and then returns eERR_FAILED.
eSysErrors Handle(Command* cmd)
{
    switch (cmd->GetCommand())
    {
    case eCMD_FRAME_RECT: {
        int hpos = 0;
        // Values outside ±32767, or a missing hpos, fail here; the rows then expect "RECT -e
        // -8999" while ProcessSingleCmd itself still returns eERR_OK.
        if (!cmd->GetInt("hpos", hpos, -32767, 32767))
            return eERR_CMD_PARAM_ERROR;
        cmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    case eCMD_FRAME_SRC:
        // SRC answers only a query; a plain "SRC" fails inside the table, after the manager has
        // already routed it to number 72.
        if (!cmd->IsQuery())
            return eERR_CMD_NOT_FOUND;
        cmd->SendString("SRC -t 1\n");
        cmd->SendErrorCode(eERR_OK);
        return eERR_OK;
    case 5002: {
        std::string name;
        if (!cmd->GetOptionString('n', name))
            return eERR_CMD_PARAM_ERROR;
        cmd->SendString("[" + name + "]\n");
        return eERR_OK;
    }
    case 5003:
        return eERR_VALUE_ALREADY_SET;
    case 5004:
        cmd->SendGenericResponse(eERR_CMD_LOCKED);
        cmd->SendGenericResponse(eERR_OK);
        return eERR_FAILED;
    case 5005:
        // Replies with the argument count and the last argument. The twenty-word line in the first
        // test keeps only fifteen arguments: "words" is the first and "n" the fifteenth, so the
        // reply is "15 n".
        cmd->SendString(std::to_string(cmd->GetArgc()) + " " + cmd->GetArgv()[cmd->GetArgc() - 1] + "\n");
        return eERR_OK;
    default:
        return eERR_CMD_NOT_FOUND;
    }
}

struct Fixture
{
    // The same table is registered for two ranges, so a number in either range reaches Handle
    // through this one table.
    Fixture() : table(kRows)
    {
        table.handler = &Handle;
        mgr.RegisterLUT(&table, eCMD_FRAME_START, eCMD_FRAME_END);
        mgr.RegisterLUT(&table, eCMD_CONTROLLER_START, eCMD_CTRL_DEBUG_END);
        // The table's non-public rows run here as on a local console.
        console.ui->SetNonPublicCommandsAllowed(true);
    }
    // The explicit length lets tests pass lines that are empty or longer than they look. Take
    // returns only the output written since the last Take, so each Run sees just its own reply.
    std::string Run(const std::string& line, eSysErrors* result = nullptr)
    {
        eSysErrors r = mgr.ProcessSingleCmd(console.ui.get(), line.data(), static_cast<INT32>(line.size()));
        if (result)
            *result = r;
        return console.Take();
    }
    CmdMgr mgr;
    FakeCmdTable table;
    MemoryConsole console;
};
} // namespace

// Names match in any case and come back in upper case, while numbers are echoed as typed. A name
// that is not found returns eERR_FAILED with no space before "-e", but an unknown number returns
// eERR_OK and keeps the space. With the most leading zeros, 75 is still reached, yet the echoed
// name is missing from the reply.
TEST(CmdMgr, EveryLineGetsExactlyOneStatusLine)
{
    const std::string twenty = "words a b c d e f g h i j k l m n o p q r s";
    struct Row
    {
        std::string line;
        std::string reply;
        eSysErrors result;
        INT32 reached; // -1: no table was called
    };
    const Row rows[] = {
        {"rect --hpos 100", "RECT -e +0000", eERR_OK, 75},
        {"75 --hpos 100", "75 -e +0000", eERR_OK, 75},
        {"ReCt --hp -5", "RECT -e +0000", eERR_OK, 75},
        {"RECT --hpos 40000", "RECT -e -8999", eERR_OK, 75},
        {"RECT", "RECT -e -8999", eERR_OK, 75},
        {"FOO", "FOO-e -9000", eERR_FAILED, -1},
        {"foo --hpos 1", "FOO-e -9000", eERR_FAILED, -1},
        {"RECTANGLE", "RECTANGLE-e -9000", eERR_FAILED, -1},
        {"sixteencharsname", "SIXTEENCHARSNAME -e -9000", eERR_OK, 5006},
        {"SIXTEENCHARSNAMEX", "SIXTEENCHARSNAMEX-e -9000", eERR_FAILED, -1},
        {"", "-e +0000", eERR_OK, -1},
        {" \t ", "-e +0000", eERR_OK, -1},
        {"4711", "4711 -e -9000", eERR_OK, -1},
        {"-5", "-5 -e -9000", eERR_OK, -1},
        {"99999999999999999999", "99999999999999999999 -e -9000", eERR_OK, -1},
        {"src -?", "SRC -e +0000SRC -t 1\n -e 0\n", eERR_OK, 72},
        {"SRC --?", "SRC -e +0000SRC -t 1\n -e 0\n", eERR_OK, 72},
        {"SRC", "SRC -e -9000", eERR_OK, 72},
        {"72 -?", "72 -e +0000SRC -t 1\n -e 0\n", eERR_OK, 72},
        {"NAME -n \"two  words\" x", "NAME -e +0000[two  words]\n", eERR_OK, 5002},
        {"WARN", "WARN -e +0001", eERR_OK, 5003},
        {"twice", "TWICE -e -8998", eERR_OK, 5004},
        {twenty, "WORDS -e +000015 n\n", eERR_OK, 5005},
        {"0000000000000000000000000075 --hpos 1", "0000000000000000000000000075 -e +0000", eERR_OK, 75},
        {"00000000000000000000000000075 --hpos 1", "00000000000000000000000000075 -e +0000", eERR_OK, 75},
        {"000000000000000000000000000075 --hpos 1", "-e +0000", eERR_OK, 75},
        {std::string(40, 'z'), std::string(40, 'Z') + "-e -9000", eERR_FAILED, -1},
    };
    for (const Row& r : rows)
    {
        Fixture f;
        // The result starts as a value that no row expects, so a run that never writes it fails
        // the check.
        eSysErrors result = eERR_CMD_LOCKED;
        SCOPED_TRACE(r.line);
        EXPECT_EQ(f.Run(r.line, &result), r.reply);
        EXPECT_EQ(result, r.result);
        if (r.reached < 0)
        {
            EXPECT_TRUE(f.table.calls.empty());
        }
        else
        {
            // ASSERT rather than EXPECT, because the next line indexes calls[0].
            ASSERT_EQ(f.table.calls.size(), 1u);
            EXPECT_EQ(f.table.calls[0].number, r.reached);
        }
    }
}

// The table is called three times in total: by the full line, by its first four bytes, and by the
// line sent with no connection. The null pointer and the negative length each act as an empty line
// and reach no table.
TEST(CmdMgr, LineIsReadOnlyUpToItsLengthAndFirstNul)
{
    Fixture f;
    const char bytes[] = {'R', 'E', 'C', 'T', ' ', '-', '-', 'h', 'p', 'o', 's', ' ', '1', '\0', 'X', 'Y'};
    // sizeof bytes includes the NUL and the "XY" after it; reading stops at the NUL, so only "RECT
    // --hpos 1" is processed.
    EXPECT_EQ(f.mgr.ProcessSingleCmd(f.console.ui.get(), bytes, sizeof bytes), eERR_OK);
    EXPECT_EQ(f.console.Take(), "RECT -e +0000");
    // Only the first four bytes count: "RECT" without options.
    EXPECT_EQ(f.mgr.ProcessSingleCmd(f.console.ui.get(), bytes, 4), eERR_OK);
    EXPECT_EQ(f.console.Take(), "RECT -e -8999");
    EXPECT_EQ(f.mgr.ProcessSingleCmd(f.console.ui.get(), nullptr, 10), eERR_OK);
    EXPECT_EQ(f.console.Take(), "-e +0000");
    EXPECT_EQ(f.mgr.ProcessSingleCmd(f.console.ui.get(), bytes, -3), eERR_OK);
    EXPECT_EQ(f.console.Take(), "-e +0000");
    // A connection without driver drops the reply but the line is processed.
    EXPECT_EQ(f.mgr.ProcessSingleCmd(nullptr, bytes, 13), eERR_OK);
    ASSERT_EQ(f.table.calls.size(), 3u);
}

// A command whose row is not public runs on a network console only when the
// console allows it, always on a local one; each one asked for on a network
// console is logged with its peer.
TEST(CmdMgr, NonPublicCommandsNeedPermissionOnANetworkConsole)
{
    struct Row
    {
        const char* what;
        eUserInterfaceType type;
        bool bAllowed;
        std::string line;
        std::string reply; // "" when the console has no driver
        INT32 reached;     // -1: nothing ran
        const char* log;   // expected in the log, or null for no line
    };
    const std::string refused = "Command not allowed on a network console\r\n";
    // The first two rows show that a refusal is logged under the name or number exactly as the
    // user typed it.
    const Row rows[] = {
        {"network, by name", INTERFACE_ETHERNET_TCP_SERVER_1, false, "warn", "WARN -e -9998" + refused, -1,
         "non-public command WARN from 127.0.0.9:5110 refused"},
        {"network, by number", INTERFACE_ETHERNET_TCP_SERVER_2, false, "5003", "5003 -e -9998" + refused, -1,
         "non-public command 5003 from 127.0.0.9:5110 refused"},
        {"network, public", INTERFACE_ETHERNET_TCP_SERVER_1, false, "RECT --hpos 1", "RECT -e +0000", 75, nullptr},
        {"network, allowed", INTERFACE_ETHERNET_TCP_SERVER_1, true, "WARN", "WARN -e +0001", 5003,
         "non-public command WARN from 127.0.0.9:5110 run"},
        {"local console", INTERFACE_UNKNOWN, false, "WARN", "", 5003, nullptr},
        {"serial console", INTERFACE_SERIAL_DIAGNOSTIC, false, "WARN", "", 5003, nullptr},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        CmdMgr mgr;
        FakeCmdTable table(kRows);
        table.handler = &Handle;
        // One range covers both the frame numbers and the controller numbers, so every row of
        // kRows can be reached.
        ASSERT_EQ(mgr.RegisterLUT(&table, eCMD_FRAME_START, eCMD_CTRL_DEBUG_END), eERR_OK);
        MemoryConsole console(r.type, 7, 0x7F000009);
        console.ui->SetNonPublicCommandsAllowed(r.bAllowed);
        // Captures the log lines written while this row runs, which the checks below search.
        LogCapture log;
        // The manager returns eERR_OK even when it refuses the command; the refusal shows only in
        // the reply and the log.
        EXPECT_EQ(mgr.ProcessSingleCmd(console.ui.get(), r.line.data(), static_cast<INT32>(r.line.size())), eERR_OK);
        EXPECT_EQ(console.Take(), r.reply);
        if (r.reached < 0)
        {
            EXPECT_TRUE(table.calls.empty());
        }
        else
        {
            ASSERT_EQ(table.calls.size(), 1u);
            EXPECT_EQ(table.calls[0].number, r.reached);
        }
        // When no log line is expected, nothing containing "non-public" may appear at all, so
        // public commands and local or serial consoles must log nothing.
        if (r.log)
            EXPECT_NE(log.All().find(r.log), std::string::npos) << log.All();
        else
            EXPECT_EQ(log.All().find("non-public"), std::string::npos) << log.All();
    }
}

// The seven distinct addresses let each interface handed to the table be matched to the accessor
// that produced it. The accessors are set for the whole process, so the test restores empty ones
// before its second call.
TEST(CmdMgr, TablesReceiveTheQuotedArgumentsAndTheFrameInterfaces)
{
    Fixture f;
    int objects[7];
    // The lambdas below capture nothing, so they reach the array through this static pointer
    // rather than through the local.
    static int* s_objects;
    s_objects = objects;
    FrameInterfaceAccessors acc;
    acc.pfnCmdIF = [] { return reinterpret_cast<FrameCmdIF*>(&s_objects[0]); };
    acc.pfnSetIF = [] { return reinterpret_cast<FrameSetIF*>(&s_objects[1]); };
    acc.pfnGetIF = [] { return reinterpret_cast<FrameGetIF*>(&s_objects[2]); };
    acc.pfnXMLIF = [] { return reinterpret_cast<FrameXMLIF*>(&s_objects[3]); };
    acc.pfnSetStatusIF = [] { return reinterpret_cast<FrameSetStatusIF*>(&s_objects[4]); };
    acc.pfnGetStatusIF = [] { return reinterpret_cast<FrameGetStatusIF*>(&s_objects[5]); };
    acc.pfnXMLStatusIF = [] { return reinterpret_cast<FrameXMLIF*>(&s_objects[6]); };
    UserInterface::SetFrameAccessors(acc);
    // The table receives the name in upper case, the quoted "a b" as one argument, the empty
    // quotes as an empty argument, and the unterminated quote running to the end of the line.
    f.Run("name -n \"a b\" \"\" \"tail");
    UserInterface::SetFrameAccessors(FrameInterfaceAccessors{});
    f.Run("WARN");
    ASSERT_EQ(f.table.calls.size(), 2u);
    const FakeCmdTable::Call& c = f.table.calls[0];
    EXPECT_EQ(c.args, (std::vector<std::string>{"NAME", "-n", "a b", "", "tail"}));
    EXPECT_EQ(static_cast<void*>(c.cmdIF), &objects[0]);
    EXPECT_EQ(static_cast<void*>(c.setIF), &objects[1]);
    EXPECT_EQ(static_cast<void*>(c.getIF), &objects[2]);
    EXPECT_EQ(static_cast<void*>(c.xmlIF), &objects[3]);
    EXPECT_EQ(static_cast<void*>(c.setStatusIF), &objects[4]);
    EXPECT_EQ(static_cast<void*>(c.getStatusIF), &objects[5]);
    EXPECT_EQ(static_cast<void*>(c.statusXMLIF), &objects[6]);
    const FakeCmdTable::Call& d = f.table.calls[1];
    // With the accessors empty, the table receives null for each interface.
    EXPECT_EQ(d.cmdIF, nullptr);
    EXPECT_EQ(d.setIF, nullptr);
    EXPECT_EQ(d.statusXMLIF, nullptr);
}

// The first table covers 70–75, and fourteen more registrations of the second table reach
// kMaxLUTs. A sixteenth registration fails with eERR_BUFFER_OVERFLOW and is not counted.
TEST(CmdMgr, FifteenRegistrationsAndTheFirstRangeWins)
{
    CmdMgr mgr;
    FakeCmdTable first({{"RECT", "", 75, true}});
    FakeCmdTable second({{"RECT", "", 75, true}, {"SRC", "", 72, true}});
    first.handler = [](Command*) { return eERR_OK; };
    second.handler = [](Command*) { return eERR_NOT_FOUND; };
    EXPECT_EQ(mgr.RegisterLUT(&first, 70, 75), eERR_OK);
    for (int i = 1; i < CmdMgr::kMaxLUTs; ++i)
        EXPECT_EQ(mgr.RegisterLUT(&second, 0, 91), eERR_OK);
    EXPECT_EQ(mgr.RegisterLUT(&second, 100, 100), eERR_BUFFER_OVERFLOW);
    EXPECT_EQ(mgr.GetLUTCount(), 15);

    MemoryConsole console;
    // Tables answer numbers their rows do not hold: not public, so allowed here.
    console.ui->SetNonPublicCommandsAllowed(true);
    struct Row
    {
        const char* line;
        const char* reply;
    };
    // 76 lies outside the first range, so the second table answers it, and its eERR_NOT_FOUND
    // shows in the reply. No registration covers 100.
    const Row rows[] = {{"RECT", "RECT -e +0000"}, {"SRC", "SRC -e +0000"}, {"76", "76 -e -9993"},
                        {"100", "100 -e -9000"}};
    for (const Row& r : rows)
    {
        mgr.ProcessSingleCmd(console.ui.get(), r.line, static_cast<INT32>(strlen(r.line)));
        EXPECT_EQ(console.Take(), r.reply) << r.line;
    }
    // SRC (72) lies in the first table's range: the first table answers it
    // although the name was found in the second.
    EXPECT_EQ(first.calls.size(), 2u);

    EXPECT_EQ(mgr.UnregisterLUT(&first), eERR_OK);
    // Removing a table that is not registered fails, and the count stays unchanged.
    EXPECT_EQ(mgr.UnregisterLUT(&first), eERR_NOT_FOUND);
    EXPECT_EQ(mgr.GetLUTCount(), 14);
    mgr.ProcessSingleCmd(console.ui.get(), "RECT", 4);
    // With the first table gone, 75 falls to the second table, which returns eERR_NOT_FOUND.
    EXPECT_EQ(console.Take(), "RECT -e -9993");
    // Removing a table frees its slot, so a full manager accepts a new registration again.
    EXPECT_EQ(mgr.RegisterLUT(&first, 100, 100), eERR_OK);
    mgr.ProcessSingleCmd(console.ui.get(), "100", 3);
    EXPECT_EQ(console.Take(), "100 -e +0000");
}

namespace
{
// A table whose commands and help listing stop at a gate until the test opens
// it, and which tells when a call has arrived there and when one is inside.
class GatedTable : public CmdLUTBase
{
public:
    // A table built already open never blocks, which lets it show whether it was called at all.
    explicit GatedTable(bool bOpen = false)
    {
        if (bOpen)
            Open();
    }
    eSysErrors ProcessSlotCmd(Command*, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*, FrameSetStatusIF*,
                              FrameGetStatusIF*, FrameXMLIF*) override
    {
        return Pass();
    }
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override
    {
        Pass();
        // Reaches the gate before the search, so a name lookup can also be held inside the table.
        // The one row GATE has number 75, and the callers' ranges include it.
        return FindCmdInLUT(rows, 1, cmdIDStr, pIdx);
    }
    eSysErrors DisplayHelp(Command*, INT32*, bool) override { return Pass(); }
    bool IsPublicCmd(UINT32) override { return true; }

    // A promise can be fulfilled only once, so a table built open must not be opened again.
    void Open() { gate.set_value(); }
    // False when no call arrived within the time.
    bool WaitForArrival() { return arrived.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }

    std::atomic<int> calls{0};
    std::atomic<bool> bInside{false};

private:
    // Only the first call fulfills arrival, because a second set_value would throw. Every call
    // waits on the shared future and returns once the gate opens, or at once if it is already
    // open. bInside is true exactly while a call is waiting here.
    eSysErrors Pass()
    {
        bInside = true;
        if (calls++ == 0)
            arrival.set_value();
        opened.wait();
        bInside = false;
        return eERR_OK;
    }

    const tag_sCmdLUT rows[1] = {{"GATE", "Waits at the gate", 75, true}};
    std::promise<void> arrival;
    // Declared after arrival, so that promise already exists when this initializer calls
    // get_future; the same order holds for gate and opened.
    std::future<void> arrived = arrival.get_future();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
};

// Removes the table on a thread of its own; the result tells whether a call
// was still inside the table when the removal returned.
std::future<bool> UnregisterAside(CmdMgr& mgr, GatedTable& table)
{
    return std::async(std::launch::async, [&mgr, &table] {
        EXPECT_EQ(mgr.UnregisterLUT(&table), eERR_OK);
        // Read only after UnregisterLUT has returned, so true means the removal finished while a
        // call was still waiting at the gate.
        return table.bInside.load();
    });
}
} // namespace

// A table is removed while another thread is inside it (a help listing may
// wait a minute for a key): the removal waits for the call to end, since the
// caller may destroy the table right after it. The table is held at a gate,
// so the order is the same on every run.
TEST(CmdMgr, RemovalWaitsForCallsInProgress)
{
    struct Case
    {
        const char* what;
        std::function<void(CmdMgr&)> call;
    };
    const Case cases[] = {
        {"command", [](CmdMgr& mgr) {
             MemoryConsole console;
             mgr.ProcessSingleCmd(console.ui.get(), "75", 2);
             EXPECT_EQ(console.Take(), "75 -e +0000");
         }},
        {"name search", [](CmdMgr& mgr) {
             INT32 number = 0;
             EXPECT_TRUE(mgr.CmdFoundInLUT("GATE", &number));
         }},
        {"help listing", [](CmdMgr& mgr) { EXPECT_EQ(mgr.DisplayHelp(nullptr, false), eERR_OK); }},
    };
    // Each case uses a new manager and table, because the gate opens only once.
    for (const Case& c : cases)
    {
        CmdMgr mgr;
        GatedTable table;
        ASSERT_EQ(mgr.RegisterLUT(&table, 70, 80), eERR_OK);
        std::thread caller([&mgr, &c] { c.call(mgr); });
        // Starts the removal only after the call is inside the table; otherwise the removal could
        // finish before any call begins.
        ASSERT_TRUE(table.WaitForArrival()) << c.what;
        std::future<bool> removed = UnregisterAside(mgr, table);
        // Give the removal the chance to run ahead of the call.
        EXPECT_EQ(removed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << c.what;
        table.Open();
        // get blocks until the removal returns. bInside must already be false by then, which shows
        // the removal waited for the call to leave the table.
        EXPECT_FALSE(removed.get()) << c.what << ": still inside the table";
        caller.join();
        EXPECT_EQ(mgr.GetLUTCount(), 0);
    }
}

// A help listing copies the registrations when it starts; a table removed
// while an earlier one is listed is not asked any more.
TEST(CmdMgr, NoCallBeginsAfterTheRemoval)
{
    CmdMgr mgr;
    GatedTable first;
    // The second table is open from the start, so if the listing asked it, it would record a call
    // at once instead of blocking.
    GatedTable second(true);
    ASSERT_EQ(mgr.RegisterLUT(&first, 70, 80), eERR_OK);
    ASSERT_EQ(mgr.RegisterLUT(&second, 90, 91), eERR_OK);
    std::thread caller([&mgr] { EXPECT_EQ(mgr.DisplayHelp(nullptr, false), eERR_OK); });
    ASSERT_TRUE(first.WaitForArrival());
    // Nobody is inside the second table, so this removal returns while the listing still waits at
    // the first table's gate.
    EXPECT_FALSE(UnregisterAside(mgr, second).get());
    first.Open();
    caller.join();
    EXPECT_EQ(first.calls, 1);
    // Zero calls shows that the listing skipped the second table after its removal, even though
    // that table was registered when the listing began.
    EXPECT_EQ(second.calls, 0);
}

// A table that removes itself from inside its own command does not wait for
// itself.
TEST(CmdMgr, TableRemovesItselfFromItsOwnCommand)
{
    CmdMgr mgr;
    FakeCmdTable table({{"RECT", "", 75, true}});
    // The handler's result becomes the command's result, so the "+0000" reply shows that the
    // removal itself succeeded.
    table.handler = [&mgr, &table](Command*) { return mgr.UnregisterLUT(&table); };
    ASSERT_EQ(mgr.RegisterLUT(&table, 70, 80), eERR_OK);
    // The table is registered twice. A count of 0 at the end shows that one UnregisterLUT call,
    // made from inside the table, removes both registrations.
    ASSERT_EQ(mgr.RegisterLUT(&table, 75, 75), eERR_OK);
    std::future<std::string> reply = std::async(std::launch::async, [&mgr] {
        MemoryConsole console;
        mgr.ProcessSingleCmd(console.ui.get(), "RECT", 4);
        return console.Take();
    });
    if (reply.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        std::fprintf(stderr, "a table removing itself waited for itself\n");
        std::abort(); // the blocked thread would hang the program at exit
    }
    EXPECT_EQ(reply.get(), "RECT -e +0000");
    EXPECT_EQ(mgr.GetLUTCount(), 0);
}

TEST(CmdMgr, OneManagerPerProcessAlsoWhenThreadsRace)
{
    std::atomic<bool> go{false};
    CmdMgr* seen[8] = {};
    std::vector<std::thread> threads;
    for (CmdMgr*& s : seen)
        threads.emplace_back([&go, &s] {
            while (!go.load())
            {
            }
            s = GetCmdMgr();
        });
    go = true;
    for (std::thread& t : threads)
        t.join();
    for (CmdMgr* s : seen)
        EXPECT_EQ(s, GetCmdMgr());
    EXPECT_NE(GetCmdMgr(), nullptr);
}

// Splits the buffer in place and null-terminates argv after the last argument. The rows show that
// a quote opens only at the start of a word, that text right after a closing quote begins a new
// argument, and that at most fifteen arguments are kept, with a quoted last one kept whole.
TEST(CmdMgr, GetArgsSplitsInPlace)
{
    struct Row
    {
        std::string line;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"", {}},
        {"  \t ", {}},
        {"RECT --hpos 100", {"RECT", "--hpos", "100"}},
        {"\ta  b\t", {"a", "b"}},
        {"SET \"two words\" x", {"SET", "two words", "x"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"\"\" x", {"", "x"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"a\"b c\"", {"a\"b", "c\""}},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 \"15 and more\" 16", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                                 "11", "12", "13", "14", "15 and more"}},
    };
    for (const Row& r : rows)
    {
        std::vector<char> text(r.line.begin(), r.line.end());
        text.push_back('\0');
        // One extra slot for the null that follows the last argument.
        char* argv[kMaxCmdArgs + 1];
        int argc = -1;
        getArgs(text.data(), &argc, argv);
        std::vector<std::string> got(argv, argv + argc);
        EXPECT_EQ(got, r.args) << r.line;
        EXPECT_EQ(argv[argc], nullptr);
    }
    char* argv[kMaxCmdArgs + 1];
    int argc = -1;
    // A null line yields no arguments and still ends argv with a null.
    getArgs(nullptr, &argc, argv);
    EXPECT_EQ(argc, 0);
    EXPECT_EQ(argv[0], nullptr);
}

// A command that its table says changes the switcher runs inside the step
// runner the process installed, once, and its result is the runner's; any
// other command, and every command without a runner, runs as it comes.
TEST(CmdMgr, OnlyACommandThatChangesTheSwitcherRunsAsAStep)
{
    // The predicate marks only RECT as a command that changes the switcher.
    Fixture f;
    f.table.changes = [](UINT32 uiCommand) { return uiCommand == eCMD_FRAME_RECT; };
    std::vector<std::string> seen;
    bool bInStep = false;
    f.table.handler = [&](Command* pCmd) {
        // Records whether each call ran inside the step runner.
        seen.push_back(std::string(pCmd->GetArgv()[0]) + (bInStep ? " in the step" : " outside"));
        return Handle(pCmd);
    };
    // The runner calls the command once and returns its result; "step ended" is logged after each
    // step, so the log shows every step's boundary.
    f.mgr.SetStepRunner([&](const std::function<eSysErrors()>& command) {
        bInStep = true;
        const eSysErrors eResult = command();
        bInStep = false;
        seen.push_back("step ended");
        return eResult;
    });
    EXPECT_EQ(f.Run("RECT --hpos 100"), "RECT -e +0000");
    // A RECT that fails its hpos check still runs as a step, and its reply comes from the result
    // the runner passed through.
    EXPECT_EQ(f.Run("RECT --hpos 40000"), "RECT -e -8999");
    EXPECT_EQ(f.Run("NAME -n x"), "NAME -e +0000[x]\n");
    f.mgr.SetStepRunner(nullptr);
    // With the runner removed, RECT runs directly and the log gains no "step ended".
    EXPECT_EQ(f.Run("RECT --hpos 1"), "RECT -e +0000");
    EXPECT_EQ(seen, (std::vector<std::string>{"RECT in the step", "step ended", "RECT in the step", "step ended",
                                              "NAME outside", "RECT outside"}));
}
