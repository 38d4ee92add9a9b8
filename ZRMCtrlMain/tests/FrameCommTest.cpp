// The frame link over an in-memory socket: the wire form, the reply rules,
// failed writes, time-outs, the deferred queue, the batches and the backup
// restore on the first open. No real time passes: the fake socket's reads
// return at once, and a time-out counts polls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "LinkTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{

// The exact bytes written for Setting(value): a CmdType 2 document holding the TestUINT8 value,
// followed by CRLF. Tests compare writes against it directly.
std::string SettingText(int value)
{
    return FrameDoc("<CmdType>2</CmdType>\n<TestUINT8>" + std::to_string(value) + "</TestUINT8>\n") + "\r\n";
}

// A reply document padded to the given size in bytes.
std::string ReplyOfSize(size_t size)
{
    // The size of the document with an empty P element. Padding of size minus that many x's makes
    // the result exactly size bytes, and a size at or below it gets no padding.
    const size_t fixed = FrameDoc("<P></P>\n").size();
    return FrameDoc("<P>" + std::string(size > fixed ? size - fixed : 0, 'x') + "</P>\n");
}

// Sets the process-wide state query flag for one scope. On exit it always resets the flag to
// false, not to the value it had before.
struct QueryStateGuard
{
    explicit QueryStateGuard(bool b) { SetQueryStateInProgress(b); }
    ~QueryStateGuard() { SetQueryStateInProgress(false); }
};

TEST(FrameLinkWire, KeepaliveAndCommandsAreOneDocumentWithoutIndentationThenCrLf)
{
    FakeLink f(eFrameLinkRole::Main);
    // 48 bytes are the 16-byte Frame opening line, the 21-byte CmdType line, the 9-byte closing
    // line and the 2-byte CRLF.
    EXPECT_EQ(f.link.GetKeepaliveText(), "<Frame Num=\"0\">\n<CmdType>5</CmdType>\n</Frame>\n\r\n");
    EXPECT_EQ(f.link.GetKeepaliveText().size(), 48u);

    eSysErrors err = eERR_OK;
    // A command document whose ME 1 section holds an empty Save section. On the wire it appears as
    // a self-closing "<Save />".
    FrameXMLData flag(nullptr, &err);
    flag.CreateAndSelectSection(eFrameSettings, 0, true);
    flag.SetXMLType(XML_COMMAND);
    flag.CreateAndSelectSection(eMETag, 1, true);
    flag.CreateNewSection("Save", 0, false);
    flag.UnSelectSection("Save", 0);
    flag.UnSelectSection(eMETag, 1);

    auto seven = Setting(7);
    const struct
    {
        const char* name;
        FrameXMLData* doc;
        std::string wire;
    } cases[] = {
        {"value element", seven.get(), SettingText(7)},
        {"flag element", &flag, FrameDoc("<CmdType>1</CmdType>\n<ME Num=\"1\">\n<Save />\n</ME>\n") + "\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One acknowledgement is scripted per case, so each SendXMLData that awaits a reply has
        // one to read.
        f.Script({FrameDoc("<CmdType>4</CmdType>\n")});
        const size_t before = f.Writes().size();
        // With the second argument false, the command is sent without being applied. Only the
        // write is checked here.
        ASSERT_EQ(f.link.SendXMLData(c.doc, false, 100), eERR_OK);
        ASSERT_EQ(f.Writes().size(), before + 1);
        EXPECT_EQ(f.Writes().back(), c.wire);
    }
}

// A reply shorter than 55 bytes is taken as a bare acknowledgement and not parsed. The exceptions
// are when the caller insists (bMust), when a state query is running, or when the short chunk
// starts a document that has not yet ended.
TEST(FrameLinkReply, ShortChunkIsAnAcknowledgementOnlyWhenItIsNotPartOfALongerReply)
{
    const std::string reply2k = ReplyOfSize(2048);
    // Confirms that ReplyOfSize hits its target size exactly.
    ASSERT_EQ(reply2k.size(), 2048u);
    const struct
    {
        const char* name;
        std::vector<std::string> chunks;
        bool bMust;
        bool bQuery;
        // True when the reply reached the mirror.
        bool bParsed; // the reply reached the mirror
    } cases[] = {
        {"54 bytes: acknowledgement", {ReplyOfSize(54)}, false, false, false},
        {"55 bytes: parsed", {ReplyOfSize(55)}, false, false, true},
        {"short, must process", {ReplyOfSize(40)}, true, false, true},
        {"short, during the state query", {ReplyOfSize(40)}, false, true, true},
        {"40-byte head of a 2 KB reply", {reply2k.substr(0, 40), reply2k.substr(40)}, false, false, true},
        {"reply in 1-byte pieces", {}, false, false, true},
        {"line end of the reply arrives late", {reply2k.substr(0, reply2k.size() - 1), "\n"}, false, false, true},
        {"line end of an acknowledgement arrives late", {ReplyOfSize(40).substr(0, 39), "\r\n"}, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        QueryStateGuard query(c.bQuery);
        // An empty chunk list stands for a 300-byte reply fed one byte per read. The first byte,
        // "<", already starts an incomplete document, so the link keeps reading.
        if (c.chunks.empty())
            for (char ch : ReplyOfSize(300))
                f.Script({std::string(1, ch)});
        else
            for (const std::string& chunk : c.chunks)
                f.Script({chunk});
        // The next reply must stay for the next command.
        f.Script({FrameDoc("<CmdType>4</CmdType>\n<Next>1</Next>\n")});
        const std::string cmd = SettingText(1);
        // The first command must consume only its own reply chunks. The "Next" reply stays behind
        // for the second command.
        EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 100, false, c.bMust), eERR_OK);
        EXPECT_EQ(mirror.Saw("<P>"), c.bParsed);
        EXPECT_FALSE(mirror.Saw("<Next>"));
        // bMust true forces the "Next" reply to be parsed even though it is short. That makes it
        // visible in the mirror.
        EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 100, false, true), eERR_OK);
        EXPECT_TRUE(mirror.Saw("<Next>"));
    }
}

// A chunk starts an incomplete document when the last Frame opening in it, or a trailing prefix of
// one such as "<Fram", has no matching close.
TEST(FrameLinkReply, StartOfAnIncompleteDocument)
{
    const struct
    {
        std::string chunk;
        bool expected;
    } cases[] = {
        {"<Frame Num=\"0\">\n<CmdType>4", true},
        {"<", true},
        {"<Fram", true},
        {"<Frame Num=\"0\"></Frame>\n", false},
        {"ok\r\n", false},
        {"", false},
        {"</Frame>\n<Frame Num=\"0\">", true},
        {"<Frame Num=\"0\"></Frame>\n<Fr", true},
        // The last document started is the one that counts.
        {"<Frame Num=\"0\"></Frame>\n<Frame Num=\"1\">\n<CmdType>4", true},
        {"<Frame Num=\"0\">\n<Frame Num=\"1\"></Frame>\n", false},
    };
    // The empty chunk and plain text return false, so only data shaped like a frame document can
    // extend a read.
    for (const auto& c : cases)
        EXPECT_EQ(StartsIncompleteFrameDocument(c.chunk.data(), c.chunk.size()), c.expected) << c.chunk;
}

// Any failed write makes TxDataGetResponse return a negative value. The link is closed and marked
// idle, the failure is logged, and the mirror stays empty.
TEST(FrameLinkSend, AFailedWriteOrLostLinkGivesANegativeResultAndAppliesNothing)
{
    const struct
    {
        const char* name;
        eSysErrors writeResult;
        bool closeOnWrite;
    } cases[] = {
        {"write error", eERR_UI_DETECT_DISCONNECT, false},
        {"write reports not found", eERR_NOT_FOUND, false},
        {"peer gone during the write", eERR_OK, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        LogCapture log;
        FakeLink f(eFrameLinkRole::Main);
        // The fake socket's write can return an error code, or succeed while closing the peer, to
        // cover the three failure paths.
        f.wire->writeResult = c.writeResult;
        f.wire->closeOnWrite = c.closeOnWrite;
        f.Script({FrameDoc("<CmdType>4</CmdType>\n")});
        const std::string cmd = SettingText(3);
        EXPECT_LT(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 100, true, false), 0);
        EXPECT_TRUE(mirror.Docs().empty());
        EXPECT_FALSE(f.link.IsSocketOpen());
        EXPECT_TRUE(f.link.GetIdleFlag());
        // Every failure path writes the same log line, whatever the cause.
        EXPECT_NE(log.All().find("Socket TxData failed"), std::string::npos);
    }
}

TEST(FrameLinkSend, ClosedLinkGivesMinus6000)
{
    RecordingMirror mirror;
    LogCapture log;
    FakeLink f(eFrameLinkRole::Main);
    // Closing first makes the send fail before any write. Only the single error line below is
    // logged.
    f.link.CloseSocket();
    const std::string cmd = SettingText(3);
    EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 100, true, false), eERR_UI_OPEN_FAILED);
    EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{"TxDataGetResponse: Socket closed"});
    EXPECT_TRUE(mirror.Docs().empty());
}

TEST(FrameLinkSend, ConfirmedCommandIsAppliedToTheMirror)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    // The two empty reads before the reply show that the wait continues past empty reads instead
    // of ending on them.
    f.Script({"", "", FrameDoc("<CmdType>4</CmdType>\n")});
    auto doc = Setting(9);
    // The sent document reaches the mirror only after the scripted reply confirms it.
    EXPECT_EQ(f.link.SendXMLData(doc.get(), true, 11000), eERR_OK);
    ASSERT_EQ(mirror.Docs().size(), 1u);
    EXPECT_NE(mirror.Docs()[0].find("<TestUINT8>9</TestUINT8>"), std::string::npos);
}

// The fake socket's reads return at once, so a time-out is a count of polls: timeout plus one
// polls, e.g. 500 gives 501. A non-zero time-out ends in disconnect and a closed link. Zero polls
// once, returns eERR_TIMEOUT and leaves the link open.
TEST(FrameLinkTimeout, ResponseTimeOutClosesTheLinkAtOnceAndAZeroTimeOutPollsOnce)
{
    const struct
    {
        int timeout;
        eSysErrors expected;
        bool open;
        int reads; // polls made
    } cases[] = {
        {11000, eERR_UI_DETECT_DISCONNECT, false, 11001},
        {500, eERR_UI_DETECT_DISCONNECT, false, 501},
        {0, eERR_TIMEOUT, true, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timeout);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        const std::string cmd = SettingText(3);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), c.timeout, true, false), c.expected);
        // Measures real time only to show that no sleeping happens per poll.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(f.link.IsSocketOpen(), c.open);
        EXPECT_EQ(f.wire->reads_done, c.reads);
        EXPECT_TRUE(mirror.Docs().empty());
        // The link reopens on the next open.
        EXPECT_EQ(f.link.OpenSocket(false), eERR_OK);
        EXPECT_TRUE(f.link.IsSocketOpen());
    }
}

// While the host reports a full store load, each poll uses up two units of the time-out. So 100
// gives 100 / 2 + 1 = 51 reads.
TEST(FrameLinkTimeout, StillStoreLoadCountsTwoPerPoll)
{
    RecordingHost host;
    host.loadAll = true;
    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(f.link.GetResponse(100, false), eERR_TIMEOUT);
    EXPECT_EQ(f.wire->reads_done, 51);
}

TEST(FrameLinkReply, ReadErrorEndsTheWaitAndClosesTheLink)
{
    LogCapture log;
    FakeLink f(eFrameLinkRole::Main);
    // A read that finds the peer gone ends the wait at once with eERR_UI_DETECT_DISCONNECT and
    // closes the link.
    f.wire->closeOnRead = true;
    EXPECT_EQ(f.link.GetResponse(100, false), eERR_UI_DETECT_DISCONNECT);
    EXPECT_FALSE(f.link.IsSocketOpen());
    EXPECT_NE(log.All().find("FrameComm disconnect 127.0.0.1 (-5998, 2)"), std::string::npos);
}

// On the fast link the sent value reaches the mirror only when the reply accepts it. An ErrorR or
// negative Resp blocks it, even when the element is split across two reads, and the reply itself
// is never applied.
TEST(FrameLinkFast, OnlyAnAcknowledgedValueReachesTheMirror)
{
    const struct
    {
        const char* name;
        std::vector<std::string> reply;
        eSysErrors expected;
        bool applied;
    } cases[] = {
        {"acknowledged", {FrameDoc("<CmdType>4</CmdType>\n")}, eERR_OK, true},
        {"bare text", {"OK\r\n"}, eERR_OK, true},
        {"refused", {FrameDoc("<CmdType>4</CmdType>\n<ErrorR>-9999</ErrorR>\n")}, eERR_FAILED, false},
        {"refusal split", {"<Frame Num=\"0\">\n<Err", "orR>-9999</ErrorR>\n</Frame>\n"}, eERR_FAILED, false},
        {"result refused", {FrameDoc("<CmdType>4</CmdType>\n<Resp>-9994</Resp>\n")}, eERR_OUT_OF_RANGE, false},
        {"result split", {"<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<Resp>-99", "94</Resp>\n</Frame>\n"},
         eERR_OUT_OF_RANGE, false},
        {"result accepted", {FrameDoc("<CmdType>4</CmdType>\n<Resp>0</Resp>\n")}, eERR_OK, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        // The Fast role selects the fast-link rules for replies and mirroring.
        FakeLink f(eFrameLinkRole::Fast);
        for (const std::string& chunk : c.reply)
            f.Script({chunk});
        const std::string cmd = SettingText(5);
        EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 500, true, false), c.expected);
        EXPECT_EQ(mirror.Saw("<TestUINT8>5</TestUINT8>"), c.applied);
        // The reply itself is never applied on this link.
        EXPECT_FALSE(mirror.Saw("ErrorR"));
    }
}

// The result comes from the first complete document only. It is the last Resp element directly
// under the root, trimmed of blanks, or else the ErrorR report. Elements inside a card section,
// text after the document, an incomplete document, or a Resp that is empty or not a number all
// leave eERR_OK.
TEST(FrameLinkReply, TheResultIsTheRootsLastResponseElementOrTheErrorReport)
{
    const struct
    {
        const char* name;
        std::string reply;
        eSysErrors expected;
    } cases[] = {
        {"bare text", "OK\r\n", eERR_OK},
        {"no result", FrameDoc("<CmdType>4</CmdType>\n"), eERR_OK},
        {"success", FrameDoc("<CmdType>4</CmdType>\n<Resp>0</Resp>\n"), eERR_OK},
        {"informative", FrameDoc("<CmdType>4</CmdType>\n<Resp>3</Resp>\n"), eERR_OK},
        {"refused", FrameDoc("<CmdType>4</CmdType>\n<Resp>-9994</Resp>\n"), eERR_OUT_OF_RANGE},
        {"blanks around", "<Frame Num=\"0\">\r\n\t<Resp> -9993 </Resp>\r\n\t</Frame>\r\n", eERR_NOT_FOUND},
        {"below every band", FrameDoc("<Resp>-32768</Resp>\n"), eERR_FAILED},
        {"not a number", FrameDoc("<Resp>-9x</Resp>\n"), eERR_OK},
        {"empty", FrameDoc("<Resp></Resp>\n"), eERR_OK},
        {"inside a card, not last", FrameDoc("<ME Num=\"0\">\n<Resp>-9994</Resp>\n</ME>\n"), eERR_OK},
        {"after the document", FrameDoc("<CmdType>4</CmdType>\n") + "<Resp>-9994</Resp>\n", eERR_OK},
        {"first document counts",
         FrameDoc("<Resp>0</Resp>\n") + FrameDoc("<Resp>-9994</Resp>\n"), eERR_OK},
        {"not complete", "<Frame Num=\"0\">\n<Resp>-9994</Resp>\n", eERR_OK},
        {"error report", FrameDoc("<CmdType>4</CmdType>\n<ErrorR>-9999</ErrorR>\n"), eERR_FAILED},
        {"result before the error report",
         FrameDoc("<ErrorR>1</ErrorR>\n<Resp>-9990</Resp>\n"), eERR_NOT_SUPPORTED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyResult(c.reply), c.expected) << c.name;
}

// A refusal on the main link is the command's result: the sent document stays
// out of the mirror, the link stays open and the next command goes through.
TEST(FrameLinkReply, MainLinkRefusalIsTheResultAndNothingIsApplied)
{
    // Long enough to be parsed rather than taken as a bare acknowledgement.
    const std::string pad = "<CmdType>4</CmdType>\n<Info>" + std::string(40, 'i') + "</Info>\n";
    // The padding keeps the refusal above the 55-byte acknowledgement limit, so it is parsed as a
    // full reply.
    const std::string longRefusal = FrameDoc(pad + "<Resp>-9994</Resp>\n");
    // A reply of about 19 KB whose Resp element sits at the very end.
    const std::string bigRefusal =
        FrameDoc("<CmdType>4</CmdType>\n<P>" + std::string(19000, 'x') + "</P>\n<Resp>-9989</Resp>\n");
    // Cuts the big refusal into three reads, with the last 12 bytes alone in the final read. Part
    // of the result element arrives only in that last chunk.
    const size_t cut = bigRefusal.size() - 12;
    const struct
    {
        const char* name;
        std::vector<std::string> chunks;
        bool mustParse;
        eSysErrors expected;
    } cases[] = {
        {"refused", {longRefusal}, false, eERR_OUT_OF_RANGE},
        {"refused, cut", {longRefusal.substr(0, 30), longRefusal.substr(30)}, false, eERR_OUT_OF_RANGE},
        {"refused, result in the last bytes",
         {bigRefusal.substr(0, 9000), bigRefusal.substr(9000, cut - 9000), bigRefusal.substr(cut)}, false,
         eERR_POINTER_INVALID},
        {"refused, short", {FrameDoc("<Resp>-9994</Resp>\n")}, false, eERR_OUT_OF_RANGE},
        {"refused, parsed anyway", {FrameDoc("<Resp>-9994</Resp>\n")}, true, eERR_OUT_OF_RANGE},
        {"error report", {FrameDoc(pad + "<ErrorR>-9999</ErrorR>\n")}, false, eERR_FAILED},
        {"accepted", {FrameDoc(pad + "<Resp>0</Resp>\n")}, false, eERR_OK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        for (const std::string& chunk : c.chunks)
            f.Script({chunk});
        const std::string cmd = SettingText(6);
        // mustParse forces parsing of the short refusal row. That row returns the same result as
        // the unforced one.
        EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 11000, true, c.mustParse), c.expected);
        // The sent command reaches the mirror only when the expected result is eERR_OK.
        EXPECT_EQ(mirror.Saw("<TestUINT8>6</TestUINT8>"), c.expected == eERR_OK);
        EXPECT_TRUE(f.link.IsSocketOpen());
        EXPECT_TRUE(f.link.GetIdleFlag());

        // A second, accepted command on the same link proves that a refusal neither closes the
        // link nor leaves stray reply bytes behind.
        f.Script({FrameDoc(pad + "<Resp>0</Resp>\n")});
        const std::string next = SettingText(8);
        EXPECT_EQ(f.link.TxDataGetResponse(next.c_str(), next.size(), 11000, true, false), eERR_OK);
        EXPECT_TRUE(mirror.Saw("<TestUINT8>8</TestUINT8>"));
    }
}

// The sent command is parsed while the frame answers; the mirror still gets
// the reply first and then the command, each once, as the framer cuts them
// (a second document of the sent text included), and a sent text that does
// not parse is reported only where it is applied.
TEST(FrameLinkSend, TheReplyReachesTheMirrorBeforeTheCommandItAnswers)
{
    const std::string pad = "<CmdType>4</CmdType>\n<Info>" + std::string(40, 'i') + "</Info>\n";
    const std::string reply = FrameDoc(pad + "<Resp>0</Resp>\n");
    const std::string sent = SettingText(6);
    const std::string applied = FrameDoc("<CmdType>2</CmdType>\n<TestUINT8>6</TestUINT8>\n");
    const std::string second = FrameDoc("<CmdType>2</CmdType>\n<TestUINT8>7</TestUINT8>\n");
    // A sent text that cannot be parsed. The send still succeeds, and the parse error shows up
    // only when the mirror applies it.
    const std::string bad = "<Frame <<</Frame>\r\n";
    // The exact lines expected on the error channel when the unparseable text is applied.
    const std::vector<std::string> badLog = {"XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n",
                                             "CmdParser:ProcessXMLData(2): Error creating FrameXMLData -7993\r\n"};
    const struct
    {
        const char* name;
        std::vector<std::string> chunks;
        std::string command;
        int timeoutMS;
        bool apply;
        std::vector<std::string> mirror;
        std::vector<std::string> errors;
    } cases[] = {
        {"a reply document", {reply}, sent, 11000, true, {reply, applied}, {}},
        {"a reply document in two reads", {reply.substr(0, 40), reply.substr(40)}, sent, 11000, true,
         {reply, applied}, {}},
        {"a bare acknowledgement", {"OK"}, sent, 11000, true, {applied}, {}},
        {"two documents sent", {reply}, sent + second + "\r\n", 11000, true, {reply, applied, second}, {}},
        {"not applied", {reply}, sent, 11000, false, {reply}, {}},
        {"no reply awaited", {}, sent, -1, true, {applied}, {}},
        {"a sent text that does not parse", {reply}, bad, 11000, true, {reply}, badLog},
        {"a sent text that does not parse, unanswered", {}, bad, -1, true, {}, badLog},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        for (const std::string& chunk : c.chunks)
            f.Script({chunk});
        LogCapture log;
        // Every row returns eERR_OK, including those whose sent text does not parse. Failures are
        // visible only in the mirror and the log.
        EXPECT_EQ(f.link.TxDataGetResponse(c.command.c_str(), static_cast<UINT32>(c.command.size()), c.timeoutMS,
                                           c.apply, false),
                  eERR_OK);
        // The mirror receives the reply first, then each document of the sent text in order.
        // "applied" has no trailing CRLF, which shows that the framer strips it.
        EXPECT_EQ(mirror.Docs(), c.mirror);
        EXPECT_EQ(log.Texts(LogChannel::Error), c.errors);
        // The command is written exactly once and unchanged, including the two-document text.
        EXPECT_EQ(f.Writes(), std::vector<std::string>{c.command});
    }
}

// ProcessData's choice between discard, local apply, queue, drop and send depends on the role, the
// send flag, whether the link is open, whether a state query is running and whether the host is
// idle. Each row gives the writes, queue length and mirror count that follow.
TEST(FrameLinkProcessData, DecisionTable)
{
    const struct
    {
        const char* name;
        eFrameLinkRole role;
        bool empty;
        bool send;
        bool open;
        bool query;
        bool idle;
        eSysErrors expected;
        size_t writes;
        size_t queued;
        size_t applied;
        const char* log;
    } cases[] = {
        {"empty document", eFrameLinkRole::Main, true, true, true, false, true, eERR_OK, 0, 0, 0,
         "FrameComm::ProcessData, detect empty XML string. discard"},
        {"local only", eFrameLinkRole::Main, false, false, true, false, true, eERR_OK, 0, 0, 1, ""},
        {"not initialised", eFrameLinkRole::Main, false, true, false, false, true, eERR_OK, 0, 0, 0, ""},
        {"state query: main queues", eFrameLinkRole::Main, false, true, true, true, true, eERR_OK, 0, 1, 0, ""},
        {"model busy: main queues", eFrameLinkRole::Main, false, true, true, false, false, eERR_OK, 0, 1, 0, ""},
        {"state query: fast drops", eFrameLinkRole::Fast, false, true, true, true, true, eERR_OK, 0, 0, 0,
         "ProcessData: cmd ignored"},
        {"model busy: fast sends", eFrameLinkRole::Fast, false, true, true, false, false, eERR_OK, 1, 0, 1, ""},
        {"sent", eFrameLinkRole::Main, false, true, true, false, true, eERR_OK, 1, 0, 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        RecordingHost host;
        // A busy host (idle false) makes the main link queue commands instead of sending them.
        host.idle = c.idle;
        FakeLink f(c.role, c.open);
        QueryStateGuard query(c.query);
        LogCapture log;
        f.Script({"OK"});
        eSysErrors err = eERR_OK;
        FrameXMLData empty(nullptr, &err);
        auto doc = Setting(4);
        // The third argument asks for the sent document to be applied to the mirror. With send
        // false, the document is applied locally and nothing is written.
        EXPECT_EQ(f.link.ProcessData(c.empty ? &empty : doc.get(), c.send, true, 100, false), c.expected);
        EXPECT_EQ(f.Writes().size(), c.writes);
        EXPECT_EQ(f.link.GetQueuedCount(), c.queued);
        EXPECT_EQ(mirror.Docs().size(), c.applied);
        // An empty log string in a row means the log is not checked.
        if (*c.log)
        {
            EXPECT_NE(log.All().find(c.log), std::string::npos);
        }
    }
    FakeLink f(eFrameLinkRole::Main);
    // A null document is refused by ProcessData with eERR_POINTER_INVALID. SendXMLData instead
    // answers it with eERR_FAILED.
    EXPECT_EQ(f.link.ProcessData(nullptr, true, true, 100, false), eERR_POINTER_INVALID);
    EXPECT_EQ(f.link.SendXMLData(nullptr, true, 100), eERR_FAILED);
}

// Commands queued while the host is busy keep their own apply flag. They go out in arrival order
// when the queue is drained, and closing the link empties the queue.
TEST(FrameLinkQueue, DeferredCommandsGoOutInOrderWithTheirOwnFlagsAndAreDroppedOnClose)
{
    RecordingMirror mirror;
    RecordingHost host;
    FakeLink f(eFrameLinkRole::Main);
    host.idle = false;
    auto one = Setting(1);
    auto two = Setting(2);
    // Queued with apply true. The second command below is queued with apply false.
    f.link.ProcessData(one.get(), true, true, 100, false);
    f.link.ProcessData(two.get(), true, false, 100, false);
    EXPECT_TRUE(f.Writes().empty());
    host.idle = true;
    f.Script({"OK", "OK"});
    // Each drained command consumes one scripted "OK".
    EXPECT_EQ(f.link.SendDeferredCommands(), eERR_OK);
    EXPECT_EQ(f.Writes(), (std::vector<std::string>{SettingText(1), SettingText(2)}));
    // Only the first asked to be applied.
    ASSERT_EQ(mirror.Docs().size(), 1u);
    EXPECT_NE(mirror.Docs()[0].find("<TestUINT8>1<"), std::string::npos);

    host.idle = false;
    f.link.ProcessData(one.get(), true, true, 100, false);
    EXPECT_EQ(f.link.GetQueuedCount(), 1u);
    // Closing the socket discards anything still queued, so the queue count drops to 0.
    f.link.CloseSocket();
    EXPECT_EQ(f.link.GetQueuedCount(), 0u);
}

// Three threads each append 50 commands while the main thread drains the queue. All 150 must be
// written exactly once.
TEST(FrameLinkQueue, ThreadsAppendingWhileTheQueueDrainsLoseNothing)
{
    RecordingHost host;
    FakeLink f(eFrameLinkRole::Main);
    host.idle = false;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i)
            {
                auto doc = Setting(i);
                // A negative time-out sends without waiting for a reply, so no replies need to be
                // scripted.
                f.link.ProcessData(doc.get(), true, false, -1, false);
            }
        });
    size_t sent = 0;
    host.idle = true;
    while (sent < 3 * kPerThread)
    {
        // No reply awaited: the time-out is negative.
        EXPECT_EQ(f.link.SendDeferredCommands(), eERR_OK);
        sent = f.Writes().size();
        if (sent < 3 * kPerThread)
            std::this_thread::yield();
        // Resetting idle to false after each drain sends later appends to the queue rather than
        // straight to the wire. Every command therefore passes through the queue.
        host.idle = false; // later appends still go to the queue
    }
    for (std::thread& t : threads)
        t.join();
    host.idle = true;
    // One final drain after all threads finish picks up whatever was appended after the loop's
    // last pass.
    f.link.SendDeferredCommands();
    EXPECT_EQ(f.Writes().size(), 3u * kPerThread);
}

// Stopping an empty batch returns eERR_FAILED but still releases the batch. Another thread can
// then open its own, and whatever that thread adds through WithCommandBatch goes out as one
// document.
TEST(FrameLinkBatch, CommandBatchGoesOutAsOneDocumentAndAnEmptyOneReleasesItsLock)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    LogCapture log;
    f.link.StartNewXML();
    EXPECT_EQ(f.link.StopNewXML(), eERR_FAILED);
    EXPECT_TRUE(f.Writes().empty());

    // Another thread can now open a batch.
    std::thread other([&] {
        f.link.StartNewXML();
        // The first callback creates the Frame section and sets the type. Later callbacks add to
        // the same document.
        f.link.WithCommandBatch([](FrameXMLData* batch) {
            ASSERT_NE(batch, nullptr);
            batch->CreateAndSelectSection(eFrameSettings, 0, true);
            batch->SetXMLType(XML_SETTING);
            batch->AddUINT8(eTestUINT8, 1, true);
        });
        f.link.WithCommandBatch([](FrameXMLData* batch) {
            // The ME section is unselected again, so the batch is back at the Frame level for any
            // later additions.
            batch->CreateAndSelectSection(eMETag, 1, true);
            batch->AddUINT8(eTestUINT8, 2, true);
            batch->UnSelectSection(eMETag, 1);
        });
        f.Script({"OK"});
        EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    });
    other.join();
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(f.Writes()[0],
              FrameDoc("<CmdType>2</CmdType>\n<TestUINT8>1</TestUINT8>\n<ME Num=\"1\">\n<TestUINT8>2</TestUINT8>\n</ME>\n") + "\r\n");
    EXPECT_EQ(mirror.Docs().size(), 1u);
    // Once stopped, the batch is gone and the callback receives null.
    f.link.WithCommandBatch([](FrameXMLData* batch) { EXPECT_EQ(batch, nullptr); });
    // No "recursively" warning is logged, which shows that the lock was taken and released
    // correctly.
    EXPECT_EQ(log.All().find("recursively"), std::string::npos);
}

// An internal batch belongs to the thread that opened it: another thread's
// start neither waits for it nor writes into it, each thread's commands go
// out in its own document when that thread closes its batch, and nested,
// the inner stop sends the batch.
TEST(FrameLinkBatch, EachThreadsInternalBatchIsItsOwn)
{
    FakeLink f(eFrameLinkRole::Main);
    // Adds one value to the calling thread's internal batch. It asserts that the batch exists.
    const auto write = [&f](UINT8 value)
    {
        f.link.WithInternalBatch(
            [value](FrameXMLData* batch)
            {
                ASSERT_NE(batch, nullptr);
                batch->CreateAndSelectSection(eFrameSettings, 0, true);
                batch->SetXMLType(XML_COMMAND);
                batch->AddUINT8(eTestUINT8, value, true);
            });
    };
    // The main thread opens its internal batch and writes 1. It stays unsent while the other
    // thread works.
    f.link.StartNewXMLInternal();
    write(1);
    f.Script({"OK"});
    // The other thread opens, fills and stops its own batch. It must finish within 5 seconds,
    // proving it did not wait for the main thread's batch.
    auto other = std::async(std::launch::async,
                            [&]
                            {
                                f.link.StartNewXMLInternal();
                                write(2);
                                return f.link.StopNewXMLInternal(false, -1);
                            });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "waited for the first batch";
    EXPECT_EQ(other.get(), eERR_OK);
    // Only the other thread's value was written. The main thread's value 1 is still held in its
    // own batch.
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_NE(f.Writes()[0].find("<TestUINT8>2</TestUINT8>"), std::string::npos) << f.Writes()[0];
    EXPECT_EQ(f.Writes()[0].find("<TestUINT8>1</TestUINT8>"), std::string::npos) << f.Writes()[0];

    // A nested start on a thread that already holds a batch.
    f.link.StartNewXMLInternal(); // nested
    f.Script({"OK"});
    // The inner stop already sends the held batch, which still contains value 1.
    EXPECT_EQ(f.link.StopNewXMLInternal(false, -1), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 2u);
    EXPECT_NE(f.Writes()[1].find("<TestUINT8>1</TestUINT8>"), std::string::npos) << f.Writes()[1];
    f.link.WithInternalBatch([](FrameXMLData* batch) { EXPECT_EQ(batch, nullptr) << "sent by the inner stop"; });
    // The outer stop finds nothing left and returns eERR_FAILED without writing.
    EXPECT_EQ(f.link.StopNewXMLInternal(false, -1), eERR_FAILED) << "nothing left to send";
    EXPECT_EQ(f.Writes().size(), 2u);
    // A stop from a thread without a batch touches nothing.
    EXPECT_EQ(f.link.StopNewXMLInternal(false, -1), eERR_FAILED);
}

// A batch belongs to the thread that opened it: a builder on another thread
// neither waits for it nor writes into it, it sends a document of its own.
TEST(FrameLinkBatch, ABuilderOfAnotherThreadNeverWaitsForABatch)
{
    FakeLink f(eFrameLinkRole::Main);
    // Both kinds of batch are open on this thread. The builder below uses the command batch, as
    // the later stops show.
    f.link.StartNewXML();
    f.link.StartNewXMLInternal();
    EXPECT_EQ(f.link.SetTransType(MIXER_PANEL, 0, TransType_Wipe), eERR_OK);
    // The builder on the batch-holding thread writes into the batch, so nothing is sent yet.
    EXPECT_TRUE(f.Writes().empty()) << "the holder writes into its batch";

    f.Script({"OK"});
    auto other = std::async(std::launch::async, [&] {
        bool bSawBatch = false;
        // The other thread sees neither batch. Both callbacks receive null.
        f.link.WithCommandBatch([&](FrameXMLData* batch) { bSawBatch |= batch != nullptr; });
        f.link.WithInternalBatch([&](FrameXMLData* batch) { bSawBatch |= batch != nullptr; });
        EXPECT_FALSE(bSawBatch);
        // This builder sends its own document with FME 1 immediately.
        return f.link.SetTransType(MIXER_PANEL, 1, TransType_Mix);
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "waited for the batch";
    EXPECT_EQ(other.get(), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_NE(f.Writes()[0].find("<FME Num=\"1\">"), std::string::npos) << f.Writes()[0];

    f.Script({"OK"});
    // The command batch carries FME 0 and goes out here. The internal batch stays empty, so its
    // stop returns eERR_FAILED.
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    EXPECT_EQ(f.link.StopNewXMLInternal(false, -1), eERR_FAILED) << "empty";
    ASSERT_EQ(f.Writes().size(), 2u);
    EXPECT_NE(f.Writes()[1].find("<FME Num=\"0\">"), std::string::npos) << f.Writes()[1];
    EXPECT_EQ(f.Writes()[1].find("<FME Num=\"1\">"), std::string::npos) << f.Writes()[1];
}

// A failed open reports eERR_UI_OPEN_FAILED. Closing a link that is already closed calls nothing
// on the host, and neither does closing a fast link.
TEST(FrameLinkOpen, StateReportsGoOnlyFromTheMainLinkAndTheFirstIsForced)
{
    RecordingHost host;
    {
        FakeLink main(eFrameLinkRole::Main, false);
        main.wire->openFails = true;
        // 0x7F000001 is 127.0.0.1.
        EXPECT_EQ(main.link.OpenNewSocket(0x7F000001, 1), eERR_UI_OPEN_FAILED);
        main.wire->openFails = false;
        EXPECT_EQ(main.link.OpenSocket(false), eERR_OK);
        EXPECT_EQ(main.link.CloseSocket(), eERR_OK);
        // Clears the host record so that only calls made by the second close would show.
        host.Clear();
        // Already reported closed: nothing is touched.
        EXPECT_EQ(main.link.CloseSocket(), eERR_OK);
        EXPECT_TRUE(host.Calls().empty());
    }
    host.Clear();
    FakeLink fast(eFrameLinkRole::Fast, true);
    fast.link.CloseSocket();
    EXPECT_TRUE(host.Calls().empty());
}

// The first successful open queries the frame and then restores a present backup: open, recall,
// save all, then delete only if the save succeeded, then release. An absent or uncreatable backup
// goes straight to release and a tally. Later opens skip the backup.
TEST(FrameLinkOpen, BackupRestoreRunsOnceAndDeletesOnlyAfterASuccessfulSave)
{
    const struct
    {
        const char* name;
        eBackupMemory backup;
        eSysErrors save;
        std::vector<std::string> calls;
    } cases[] = {
        {"present, saved",
         eBackupMemory::Present,
         eERR_OK,
         {"open 127.0.0.1", "query", "backup open", "backup recall", "save all", "backup delete", "backup release"}},
        {"present, save fails",
         eBackupMemory::Present,
         eERR_FAILED,
         {"open 127.0.0.1", "query", "backup open", "backup recall", "save all", "backup release"}},
        {"absent",
         eBackupMemory::Absent,
         eERR_OK,
         {"open 127.0.0.1", "query", "backup open", "backup release", "tally"}},
        {"cannot create",
         eBackupMemory::CannotCreate,
         eERR_OK,
         {"open 127.0.0.1", "query", "backup open", "backup release", "tally"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        host.backup = c.backup;
        host.saveResult = c.save;
        // Constructing the link opens it, so the calls recorded so far belong to the first open.
        FakeLink f(eFrameLinkRole::Main);
        EXPECT_EQ(host.Calls(), c.calls);
        f.link.CloseSocket();
        host.Clear();
        // The reopen runs just open, query and tally. The restore happens only once.
        EXPECT_EQ(f.link.OpenSocket(false), eERR_OK);
        EXPECT_EQ(host.Calls(), (std::vector<std::string>{"open 127.0.0.1", "query", "tally"}));
    }
    RecordingHost host;
    // A failed query stops the open right after it, with no backup step, and the restore is not
    // marked done.
    host.queryResult = eERR_TIMEOUT;
    FakeLink failed(eFrameLinkRole::Main);
    EXPECT_EQ(host.Calls(), (std::vector<std::string>{"open 127.0.0.1", "query"}));
    EXPECT_FALSE(failed.link.GetRestoreCalledOnce());
}

// A restore that fails (the link dropped while the memory was sent) keeps the
// backup's files, and the next connection restores it.
TEST(FrameLinkOpen, AFailedBackupRestoreKeepsTheBackupForTheNextConnection)
{
    RecordingHost host;
    host.backup = eBackupMemory::Present;
    // A failed recall skips the save and the delete. The backup stays in place and the restore is
    // not marked done.
    host.recallResult = eERR_TIMEOUT;
    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(host.Calls(),
              (std::vector<std::string>{"open 127.0.0.1", "query", "backup open", "backup recall", "backup release",
                                        "tally"}));
    EXPECT_FALSE(f.link.GetRestoreCalledOnce());
    f.link.CloseSocket();
    host.Clear();
    host.recallResult = eERR_OK;
    // On the next open, with the recall succeeding, the full restore runs and is marked done.
    EXPECT_EQ(f.link.OpenSocket(false), eERR_OK);
    EXPECT_EQ(host.Calls(), (std::vector<std::string>{"open 127.0.0.1", "query", "backup open", "backup recall",
                                                      "save all", "backup delete", "backup release"}));
    EXPECT_TRUE(f.link.GetRestoreCalledOnce());
}

// After shutdown starts, every send, read and open returns eERR_UI_DETECT_DISCONNECT and nothing
// is written. Calling StartShutdown a second time adds no second log line.
TEST(FrameLinkStop, StopSwitchRefusesEverythingAndLogsOnce)
{
    LogCapture log;
    FakeLink f(eFrameLinkRole::Main);
    f.link.StartShutdown();
    f.link.StartShutdown();
    EXPECT_EQ(log.Texts(LogChannel::System),
              std::vector<std::string>{"Frame socket FrameComm is starting shutdown -- stopping all communications."});
    const std::string cmd = SettingText(1);
    EXPECT_EQ(f.link.TxDataGetResponse(cmd.c_str(), cmd.size(), 100, true, false), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(f.link.GetResponse(100, false), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(f.link.OpenSocket(true), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(f.link.OpenNewSocket(1, 2), eERR_UI_DETECT_DISCONNECT);
    EXPECT_FALSE(f.link.IsSocketOpen());
    EXPECT_TRUE(f.Writes().empty());
}

// On the fast link TxData returns eERR_OK but writes nothing and logs the text instead. Only the
// main link puts bytes on the wire.
TEST(FrameLinkTxData, OnlyTheMainLinkWrites)
{
    LogCapture log;
    FakeLink main(eFrameLinkRole::Main);
    FakeLink fast(eFrameLinkRole::Fast);
    EXPECT_EQ(main.link.TxData("abc", 3), eERR_OK);
    EXPECT_EQ(fast.link.TxData("abc", 3), eERR_OK);
    EXPECT_EQ(main.Writes(), std::vector<std::string>{"abc"});
    EXPECT_TRUE(fast.Writes().empty());
    EXPECT_NE(log.All().find("Send to ASYNC? 'abc'"), std::string::npos);
}

} // namespace

namespace
{
// Calling InitData again on an open link records the new port. Sending still works afterwards: the
// 60-character reply is above the acknowledgement limit, so both the reply and the sent command
// reach the mirror.
TEST(FrameLinkChannels, RebuildingTheChannelsKeepsTheLinkWorking)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(f.link.InitData(0x7F000001, 5), eERR_OK);
    // The port given to InitData is the one reported back.
    EXPECT_EQ(f.link.GetFramePort(), 5u);
    f.Script({FrameDoc("<P>" + std::string(60, 'x') + "</P>\n")});
    auto doc = Setting(2);
    EXPECT_EQ(f.link.SendXMLData(doc.get(), true, 100), eERR_OK);
    EXPECT_TRUE(mirror.Saw("<P>"));
    EXPECT_TRUE(mirror.Saw("<TestUINT8>2</TestUINT8>"));
}
} // namespace
