/*
 * Checks the bytes a Command writes back to its console: a status line of the form "<name> -e
 * <sign><four digits>" goes out once, ahead of any data, and whichever status is sent first is the
 * one kept. Each case builds a Command from a text line with getArgs, acts on it, then reads what
 * the MemoryConsole driver captured. Further cases cover what the send calls return on a broken or
 * absent connection, replies far longer than usual, and the CreateErrorCode formatter on its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/MemoryConsole.h"

namespace
{
struct Fixture
{
    // The copy keeps the terminating NUL so getArgs gets a writable, terminated buffer; argv is
    // filled from it, so text must live as long as cmd.
    explicit Fixture(const char* line) : text(line, line + strlen(line) + 1)
    {
        getArgs(text.data(), &argc, argv);
        // The command number is fixed; the reply's name comes from argv[0], so a line of "75"
        // replies "75 -e ...".
        cmd = std::make_unique<Command>(eCMD_FRAME_RECT, argc, argv, console.ui.get(), nullptr);
    }
    std::vector<char> text;
    char* argv[kMaxCmdArgs + 1];
    int argc = 0;
    // Declared before cmd, so it is destroyed after cmd, which holds a raw pointer to its
    // UserInterface.
    MemoryConsole console;
    std::unique_ptr<Command> cmd;
};

std::string TempFile(const char* name, const std::string& content)
{
    std::string path = testing::TempDir() + name;
    // Binary mode keeps the \r\n pair as written; the temporary stream is flushed and closed at
    // the end of this statement.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}
} // namespace

TEST(CommandReply, StatusLineComesOnceAndBeforeAnyData)
{
    const std::string path = TempFile("cmd_reply_file.txt", "first\r\nsecond\n\nlast");
    struct Row
    {
        const char* line;
        std::function<void(Command&)> act;
        std::string reply;
    };
    // Worked cases: a first AddErrorCodeToResponse(eERR_OK) makes the later eERR_FAILED send
    // nothing; SendBinary puts "+0000" before "ab"; SendFile adds a closing "\n" to a file ending
    // in "last"; a missing file still gets a +0000 status and a not-found text; an empty line gets
    // no name.
    const Row rows[] = {
        {"RECT", [](Command& c) { c.SendGenericResponse(eERR_CMD_PARAM_ERROR); }, "RECT -e -8999"},
        {"RECT", [](Command& c) { c.AddErrorCodeToResponse(eERR_OK); c.SendGenericResponse(eERR_FAILED); },
         "RECT -e +0000"},
        {"75", [](Command& c) { c.SendGenericResponse(static_cast<eSysErrors>(-12)); }, "75 -e -0012"},
        {"RECT", [](Command& c) { c.SendBinary("abc", 2); c.SendGenericResponse(eERR_FAILED); }, "RECT -e +0000ab"},
        {"RECT", [](Command& c) { c.SendErrorCode(eERR_CMD_NOT_FOUND); }, "RECT -e +0000 -e -9000\n"},
        {"SRC -?", [](Command& c) { c.SendCommandName(); c.SendBinary(" -t 1\n", 6); c.SendErrorCode(eERR_OK); },
         "SRC -e +0000SRC -t 1\n -e 0\n"},
        {"RECT", [&](Command& c) { c.SendFile(path); }, "RECT -e +0000first\r\nsecond\n\nlast\n"},
        {"RECT", [](Command& c) { c.SendFile("/nonexistent/help.txt"); },
         "RECT -e +0000File not found (/nonexistent/help.txt)\n"},
        {"", [](Command& c) { c.SendGenericResponse(eERR_OK); }, "-e +0000"},
    };
    for (const Row& r : rows)
    {
        Fixture f(r.line);
        r.act(*f.cmd);
        f.cmd->AddErrorCodeToResponse(eERR_CMD_NOT_FOUND); // the manager's own, after the handler
        EXPECT_EQ(f.console.Take(), r.reply) << r.line;
    }
}

TEST(CommandReply, ResultsOfTheSendOperations)
{
    const std::string path = TempFile("cmd_reply_file2.txt", "x\n");
    Fixture f("RECT");
    EXPECT_EQ(f.cmd->SendFile(path), eERR_OK);
    // A missing file reports eERR_FAILED even though a not-found text is still sent to the
    // console.
    EXPECT_EQ(f.cmd->SendFile("/nonexistent/x"), eERR_FAILED);

    // A broken connection: the failure reaches the handler.
    Fixture broken("RECT");
    broken.console.driver->txResult = eERR_UI_DETECT_DISCONNECT;
    EXPECT_FALSE(broken.cmd->AddErrorCodeToResponse(eERR_OK));
    EXPECT_EQ(broken.cmd->SendGenericResponse(eERR_OK), eERR_OK); // already tried once: nothing to send
    EXPECT_EQ(broken.cmd->SendString("data"), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(broken.cmd->SendFile(path), eERR_UI_DETECT_DISCONNECT);

    // No connection at all.
    char name[] = "RECT";
    char* argv[] = {name, nullptr};
    Command alone(eCMD_FRAME_RECT, 1, argv, nullptr, nullptr);
    EXPECT_EQ(alone.SendGenericResponse(eERR_OK), eERR_FAILED);
    EXPECT_EQ(alone.SendString("x"), eERR_FAILED);
    Command empty(0, 0, nullptr, nullptr, nullptr);
    EXPECT_STREQ(empty.GetCommandStr(), "");

    testing::internal::CaptureStdout();
    Command::PrintArgs(1, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " argv[0](RECT)\n");
}

TEST(CommandReply, LongDataIsSentWhole)
{
    Fixture f("RECT");
    const std::string big(70000, 'x');
    EXPECT_EQ(f.cmd->SendString(big), eERR_OK);
    EXPECT_EQ(f.console.Take(), "RECT -e +0000" + big);
    const std::string path = TempFile("cmd_reply_big.txt", big + "\nend\n");
    EXPECT_EQ(f.cmd->SendFile(path), eERR_OK);
    // No second status line, and no newline is added because the file already ends with one.
    EXPECT_EQ(f.console.Take(), big + "\nend\n");
}

TEST(CommandReply, CreateErrorCodeForm)
{
    struct Row
    {
        const char* name;
        eSysErrors code;
        const char* text;
    };
    // A 29-character name is kept and a 30-character one is dropped, leaving only the status; the
    // old contents of the string are replaced in every row.
    const Row rows[] = {
        {"RECT", eERR_OK, "RECT -e +0000"},
        {"75", eERR_CMD_NOT_FOUND, "75 -e -9000"},
        {"RECT", eERR_VALUE_ALREADY_SET, "RECT -e +0001"},
        {"RECT", eERR_CARD_REPROGRAMMED, "RECT -e +0100"},
        {"", eERR_CMD_PARAM_ERROR, "-e -8999"},
        {nullptr, eERR_OK, "-e +0000"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC", eERR_OK, "ABCDEFGHIJKLMNOPQRSTUVWXYZABC -e +0000"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", eERR_OK, "-e +0000"},
    };
    for (const Row& r : rows)
    {
        std::string s = "old";
        EXPECT_EQ(CreateErrorCode(s, r.name, r.code), eERR_OK);
        EXPECT_EQ(s, r.text);
    }
}
