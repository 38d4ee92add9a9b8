/*
 * Runs the HELP command through CmdMgr::DisplayHelp over FakeCmdTables and compares every byte
 * written to a MemoryConsole. Each registered table prints its title and rows after one shared
 * header and ends with its own "\r\n", even when empty. Paged tables count listed rows across
 * tables; at 20 the listing shows a prompt and waits for a key, turning the page, ending on
 * escape, or stopping on timeout or a lost connection. The delay hook is replaced with a counter
 * so the waits take no time and can be checked.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "cmd/CmdMgr.h"
#include "cmd/FakeCmdTable.h"
#include "cmd/MemoryConsole.h"
#include "platform/TimeDelay.h"

namespace
{
// Delay calls seen during one Help run; each table row resets it.
int g_delays = 0;
void CountDelay(UINT16)
{
    ++g_delays;
}

// Sent once before the first row and again after each page turn.
const char kHeader[] = "\r\n Commands          Description\r\n --------  --  ----------------------------------\r\n";
const char kPrompt[] = "\r\nPress a key to continue....";
const char kDesc[] = "0123456789012345678901234567890123456789"; // exactly 40: no padding

// Rows named <prefix>000001.. with 10-character names, so that each listed
// row is " <name> <kDesc>\r\n" exactly.
std::vector<tag_sCmdLUT> Rows(const char* prefix, int count, bool everyOtherPrivate = false)
{
    std::vector<tag_sCmdLUT> rows;
    for (int i = 1; i <= count; ++i)
    {
        tag_sCmdLUT row{};
        // The prefix and a six-digit number make ten characters, e.g. "AAAA" and 1 give
        // "AAAA000001".
        std::snprintf(row.cmdIDStr, sizeof row.cmdIDStr, "%s%06d", prefix, i);
        std::snprintf(row.cmdDescStr, sizeof row.cmdDescStr, "%s", kDesc);
        row.uiCommandNum = static_cast<UINT32>(5000 + i);
        // With everyOtherPrivate only odd rows are public: 41 rows give 21 public ones.
        row.bPublic = !everyOtherPrivate || i % 2 == 1;
        rows.push_back(row);
    }
    return rows;
}

std::string Listed(const char* prefix, std::initializer_list<int> numbers)
{
    std::string out;
    for (int n : numbers)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%s%06d", prefix, n);
        out += std::string(" ") + name + " " + kDesc + "\r\n";
    }
    return out;
}

std::string Range(const char* prefix, int from, int to)
{
    std::string out;
    for (int n = from; n <= to; ++n)
        out += Listed(prefix, {n});
    return out;
}

// Returns every byte sent, status line included, and leaves DisplayHelp's result in *result.
std::string Help(CmdMgr& mgr, MemoryConsole& console, bool publicOnly, eSysErrors* result)
{
    char name[] = "HELP";
    char* argv[] = {name, nullptr};
    Command cmd(eCMD_FRAME_DEBUG_HELP, 1, argv, console.ui.get(), nullptr);
    *result = mgr.DisplayHelp(&cmd, publicOnly);
    return console.Take();
}
} // namespace

TEST(Help, RowFormatTitleAndPublicRows)
{
    CmdMgr mgr;
    FakeCmdTable frame({{"RECT", "Rectangle", 75, true},
                        {"SRC", "Source", 72, false},
                        {"SIXTEENCHARSNAME", "A description longer than forty characters, kept whole", 1, true}},
                       false, " --- FRAME CMDS ---\r\n");
    FakeCmdTable empty({});
    mgr.RegisterLUT(&frame, 0, 91);
    mgr.RegisterLUT(&empty, 5000, 5008);
    MemoryConsole console;
    eSysErrors result = eERR_FAILED;
    // Names pad to ten columns and descriptions to forty; the 16-character name and the long
    // description print as they are. The empty table still adds its closing "\r\n".
    EXPECT_EQ(Help(mgr, console, false, &result),
              "HELP -e +0000"
              "\r\n Commands          Description\r\n"
              " --------  --  ----------------------------------\r\n"
              " --- FRAME CMDS ---\r\n"
              " RECT       Rectangle                               \r\n"
              " SRC        Source                                  \r\n"
              " SIXTEENCHARSNAME A description longer than forty characters, kept whole\r\n"
              "\r\n"
              "\r\n");
    EXPECT_EQ(result, eERR_OK);
    // publicOnly drops SRC, whose row is not public.
    EXPECT_EQ(Help(mgr, console, true, &result),
              "HELP -e +0000"
              "\r\n Commands          Description\r\n"
              " --------  --  ----------------------------------\r\n"
              " --- FRAME CMDS ---\r\n"
              " RECT       Rectangle                               \r\n"
              " SIXTEENCHARSNAME A description longer than forty characters, kept whole\r\n"
              "\r\n"
              "\r\n");
}

TEST(Help, PagingWaitsForAKeyBoundedOnTheNetwork)
{
    const std::string H = kHeader, P = kPrompt;
    struct Row
    {
        const char* what;
        int rowsA;
        bool pagedA;
        bool privateA;
        int rowsB;
        std::string keys;
        eSysErrors rxResult;
        std::string listing;
        eSysErrors result;
        int delays;
    };
    // Worked cases: 15 rows of A plus 5 of B reach 20 and prompt inside B; an unpaged A neither
    // counts nor prompts, and B's 10 rows stay under 20; with a key queued one delay passes before
    // it is read; with none the wait returns eERR_TIMEOUT after 1201 delays and the listing stops
    // at the prompt.
    const Row rows[] = {
        {"a key turns the page", 25, true, false, 2, " ", eERR_OK,
         H + Range("AAAA", 1, 20) + P + H + Range("AAAA", 21, 25) + "\r\n" + Range("BBBB", 1, 2) + "\r\n", eERR_OK,
         1},
        {"escape ends the listing", 45, true, false, 2, " \x1b", eERR_OK,
         H + Range("AAAA", 1, 20) + P + H + Range("AAAA", 21, 40) + P + "\r\n", eERR_OK, 2},
        {"no key: the wait ends", 25, true, false, 2, "", eERR_OK, H + Range("AAAA", 1, 20) + P + "\r\n",
         eERR_TIMEOUT, 1201},
        {"a lost connection ends it", 25, true, false, 2, "", eERR_UI_DETECT_DISCONNECT,
         H + Range("AAAA", 1, 20) + P + "\r\n", eERR_UI_DETECT_DISCONNECT, 1},
        {"the count runs across tables", 15, true, false, 10, "x", eERR_OK,
         H + Range("AAAA", 1, 15) + "\r\n" + Range("BBBB", 1, 5) + P + H + Range("BBBB", 6, 10) + "\r\n", eERR_OK,
         1},
        {"an unpaged table neither counts nor waits", 25, false, false, 10, "", eERR_OK,
         H + Range("AAAA", 1, 25) + "\r\n" + Range("BBBB", 1, 10) + "\r\n", eERR_OK, 0},
        {"only listed rows count", 41, true, true, 0, "", eERR_OK,
         H + Listed("AAAA", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}) + P + "\r\n",
         eERR_TIMEOUT, 1201},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        CmdMgr mgr;
        FakeCmdTable a(Rows("AAAA", r.rowsA, r.privateA), r.pagedA);
        FakeCmdTable b(Rows("BBBB", r.rowsB), true);
        mgr.RegisterLUT(&a, 0, 91);
        mgr.RegisterLUT(&b, 5000, 5008);
        MemoryConsole console;
        console.Type(r.keys);
        // Any value other than eERR_OK makes every read fail with that value.
        console.driver->rxResult = r.rxResult;
        g_delays = 0;
        TimeDelayHook previous = SetTimeDelayHook(&CountDelay);
        eSysErrors result = eERR_FAILED;
        // privateA doubles as publicOnly, so the private rows are the ones left out.
        std::string out = Help(mgr, console, r.privateA, &result);
        // The previous hook is put back so later runs are not counted.
        SetTimeDelayHook(previous);
        EXPECT_EQ(out, "HELP -e +0000" + r.listing);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(g_delays, r.delays);
    }
}
