// Text commands of an entity: the shared query answer (HandleXMLQuery) and the
// Handle and routing shape, through the test entity on an in-memory console.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cmd/CmdMgr.h"
#include "cmd/MemoryConsole.h"
#include "entity/TestEntity.h"
#include "entity/TestRecorder.h"
#include "entity/TestTexts.h"
#include "platform/Log.h"

namespace
{
// While set, every nothrow allocation of this thread fails: the way a
// document that cannot be made is reached.
thread_local bool t_bFailNothrowNew = false;

struct FailNothrowNew
{
    FailNothrowNew() { t_bFailNothrowNew = true; }
    ~FailNothrowNew() { t_bFailNothrowNew = false; }
    FailNothrowNew(const FailNothrowNew&) = delete;
    FailNothrowNew& operator=(const FailNothrowNew&) = delete;
};
} // namespace

// Replaces the standard nothrow allocation for this test program; it calls
// the ordinary one, as the standard one does, unless failures are asked for.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (t_bFailNothrowNew)
        return nullptr;
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

namespace
{

using Calls = std::vector<std::string>;

// One console line made into a Command (the line's words must outlive it).
struct Line
{
    Line(const char* text, INT32 number, UserInterface* ui)
    {
        std::strncpy(buf, text, sizeof buf - 1);
        getArgs(buf, &argc, argv);
        eSysErrors status = eERR_FAILED;
        cmd = std::make_unique<Command>(number, argc, argv, ui, &status);
    }
    char buf[256] = {};
    char* argv[kMaxCmdArgs + 1] = {};
    int argc = 0;
    std::unique_ptr<Command> cmd;
};

TEST(HandleXMLQuery, AnswersTheQueryOptionsByteForByte)
{
    const std::string statusChild = "  <TestSection2 Num=\"1\">\n    <TestINT32>3</TestINT32>\n  </TestSection2>\n";
    struct Case
    {
        const char* line;
        eSysErrors result;
        std::string sent;
    };
    const Case cases[] = {
        {"TEST --qstatus", eERR_OK,
         "TEST -e +0000<TestSection Num=\"1\">\n  <TestString>on</TestString>\n" + statusChild + "</TestSection>\n"},
        {"TEST --qstatus --norecurse", eERR_OK,
         "TEST -e +0000<TestSection Num=\"1\">\n  <TestString>on</TestString>\n</TestSection>\n"},
        {"TEST --qsettings --norecurse", eERR_OK,
         std::string("TEST -e +0000<TestSection Num=\"1\">\n") + kOwnSettings + "</TestSection>\n"},
        {"TEST --qall --norecurse", eERR_OK,
         std::string("TEST -e +0000<TestSection Num=\"1\">\n  <TestString>on</TestString>\n") + kOwnSettings +
             "</TestSection>\n"},
        // Both sides write into the same elements: the status comes first.
        {"TEST --qall", eERR_OK,
         std::string("TEST -e +0000<TestSection Num=\"1\">\n  <TestString>on</TestString>\n") +
             ChildSettings(1, "    <TestINT32>3</TestINT32>\n") + kOwnSettings + ChildSettings(0) +
             ChildSettings(9) + "</TestSection>\n"},
        {"TEST --norecurse", eERR_NOT_FOUND, ""},
        {"TEST --small 5", eERR_NOT_FOUND, ""},
        {"TEST", eERR_NOT_FOUND, ""},
    };
    for (const Case& c : cases)
    {
        TestSettings settings(1, eTestSection);
        TestStatus status(1, eTestSection);
        status.SetName("on");
        status.m_ChildStatus[1].SetLevel(3);
        MemoryConsole console;
        Line line(c.line, eCMD_FRAME_DEBUG_TEST, console.ui.get());
        EXPECT_EQ(HandleXMLQuery(line.cmd.get(), &settings, &status), c.result) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // A status with nothing set answers with the status line and an empty text.
    TestSettings settings(1, eTestSection);
    TestStatus status(1, eTestSection);
    MemoryConsole console;
    Line line("TEST --qstatus", eCMD_FRAME_DEBUG_TEST, console.ui.get());
    EXPECT_EQ(HandleXMLQuery(line.cmd.get(), &settings, &status), eERR_OK);
    EXPECT_EQ(console.Take(), "TEST -e +0000");
    // A later reply of the same command sends nothing more.
    EXPECT_EQ(line.cmd->SendGenericResponse(eERR_FAILED), eERR_OK);
    EXPECT_EQ(console.Take(), "");
}

// The document of the answer is made only for a query: a command that only
// sets values goes on to its own options even when no document could be made.
TEST(HandleXMLQuery, MakesADocumentOnlyForAQuery)
{
    struct Case
    {
        const char* line;
        eSysErrors result;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"TEST --small 5", eERR_NOT_FOUND, {}},
        {"TEST --norecurse", eERR_NOT_FOUND, {}},
        {"TEST", eERR_NOT_FOUND, {}},
        {"TEST --qstatus", eERR_FAILED, {"HandleXMLQuery Failed to create FrameXMLData\n"}},
        {"TEST --qsettings --norecurse", eERR_FAILED, {"HandleXMLQuery Failed to create FrameXMLData\n"}},
        {"TEST --qall", eERR_FAILED, {"HandleXMLQuery Failed to create FrameXMLData\n"}},
    };
    for (const Case& c : cases)
    {
        TestSettings settings(1, eTestSection);
        TestStatus status(1, eTestSection);
        MemoryConsole console;
        Line line(c.line, eCMD_FRAME_DEBUG_TEST, console.ui.get());
        LogCapture log;
        {
            FailNothrowNew fail;
            EXPECT_EQ(HandleXMLQuery(line.cmd.get(), &settings, &status), c.result) << c.line;
        }
        EXPECT_EQ(log.Texts(LogChannel::Error), c.errors) << c.line;
        EXPECT_EQ(console.Take(), "") << c.line;
    }
}

TEST(EntityCmd, HandleAndRouting)
{
    struct Case
    {
        const char* line;
        INT32 number;
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
        Calls calls;
        std::string sent;
    };
    const Case cases[] = {
        {"TEST --small 7", eCMD_FRAME_DEBUG_TEST, {}, eERR_OK, {"SetSmall(7)"}, "TEST -e +0000"},
        {"TEST --sm 7", eCMD_FRAME_DEBUG_TEST, {}, eERR_OK, {"SetSmall(7)"}, "TEST -e +0000"},
        {"TEST --small 300", eCMD_FRAME_DEBUG_TEST, {}, eERR_CMD_PARAM_ERROR, {}, "TEST -e -8999"},
        {"TEST --small 9", eCMD_FRAME_DEBUG_TEST, {{"SetSmall", eERR_OUT_OF_RANGE}}, eERR_OUT_OF_RANGE,
         {"SetSmall(9)"}, "TEST -e -9994"},
        {"TEST --gain 12.5 -m 1 --cut", eCMD_FRAME_DEBUG_TEST, {}, eERR_OK,
         {"SetGain(12.5)", "SetMode(1)", "Cut"}, "TEST -e +0000"},
        {"TEST -?", eCMD_FRAME_DEBUG_TEST, {}, eERR_OK, {}, "TEST -e +0000TEST --small 5 --gain 50.000000 -m 1\n -e 0\n"},
        {"TEST --qsettings --norecurse --small 9", eCMD_FRAME_DEBUG_TEST, {}, eERR_OK, {},
         std::string("TEST -e +0000<TestSection Num=\"1\">\n") + kOwnSettings + "</TestSection>\n"},
        {"TP --child 1 --text hello", eCMD_FRAME_DEBUG_TP, {}, eERR_OK, {"child1.SetText(hello)"}, "TP -e +0000"},
        {"TP --child 0 --pulse", eCMD_FRAME_DEBUG_TP, {}, eERR_OK, {"child0.Pulse"}, "TP -e +0000"},
        {"TP --child 2 --pulse", eCMD_FRAME_DEBUG_TP, {}, eERR_CMD_PARAM_ERROR, {}, "TP -e -8999"},
        {"TP --text hello", eCMD_FRAME_DEBUG_TP, {}, eERR_CMD_PARAM_ERROR, {}, "TP -e -8999"},
        {"UICARD --small 5", eCMD_UICARD_UICARD, {}, eERR_CMD_NOT_FOUND, {}, "UICARD -e -9000"},
    };
    for (const Case& c : cases)
    {
        TestSettings settings(1, eTestSection);
        TestStatus status(1, eTestSection);
        Recorder impl;
        impl.log.results = c.results;
        TestHandler handler(1, eTestSection);
        MemoryConsole console;
        Line line(c.line, c.number, console.ui.get());
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status), c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // A missing interface: no reply at all.
    TestSettings settings(1, eTestSection);
    TestStatus status(1, eTestSection);
    Recorder impl;
    TestHandler handler(1, eTestSection);
    MemoryConsole console;
    Line line("TEST --small 7", eCMD_FRAME_DEBUG_TEST, console.ui.get());
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, nullptr),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(impl.log.calls.empty());
}

// Routing to an element of a table of children checks the index itself, in
// every build.
TEST(EntityCmd, RoutingPastTheEndOfATableIsRefused)
{
    struct RoutingHandler : TestHandler
    {
        using TestHandler::TestHandler;
        using TestHandler::RouteCmd;
    };
    for (size_t index : {size_t{1}, size_t{2}, size_t{255}})
    {
        TestSettings settings(1, eTestSection);
        TestStatus status(1, eTestSection);
        Recorder impl;
        RoutingHandler handler(1, eTestSection);
        MemoryConsole console;
        Line line("TP --pulse", eCMD_FRAME_DEBUG_TP, console.ui.get());
        const eSysErrors e = handler.RouteCmd(TestHandler::ChildRow(), line.cmd.get(), &impl, &impl, &impl, &settings,
                                              &impl, &impl, &status, index);
        if (index == 1)
        {
            EXPECT_EQ(e, eERR_OK);
            EXPECT_EQ(impl.log.calls, (Calls{"child1.Pulse"}));
        }
        else
        {
            EXPECT_EQ(e, eERR_OUT_OF_RANGE) << index;
            EXPECT_TRUE(impl.log.calls.empty()) << index;
            EXPECT_EQ(console.Take(), "") << index;
        }
    }
}

} // namespace
