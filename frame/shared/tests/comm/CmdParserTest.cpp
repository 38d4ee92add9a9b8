// The receive framer: documents cut out of a stream however it is split, the
// overflow rule, NUL bytes, re-entry, failures, and the text-mode lines.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cmd/CmdMgr.h"
#include "cmd/FakeCmdTable.h"
#include "cmd/MemoryConsole.h"
#include "comm/CmdParser.h"
#include "comm/FrameXMLHandler.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{

// A frame root handler that keeps the text of every document it is given and
// answers each with the next code of its list.
class RecordingFrameHandler : public FrameXMLHandlerIF
{
public:
    RecordingFrameHandler() { m_previous = SetFrameHandler(this); }
    ~RecordingFrameHandler() override { SetFrameHandler(m_previous); }

    eSysErrors ProcessXML(UserInterface* pUserIntr, FrameDataStorage& fds, FrameDataStorage& pfdsResp, FrameSetIF*,
                          FrameSetStatusIF*, FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        std::string text;
        fds.GetXMLString(text, true, false);
        docs.push_back(text);
        std::string answer;
        pfdsResp.GetXMLString(answer, true, false);
        answers.push_back(answer);
        userInterfaces.push_back(pUserIntr);
        if (during)
            during(docs.size());
        return docs.size() <= codes.size() ? codes[docs.size() - 1] : eERR_OK;
    }

    std::vector<std::string> docs;
    std::vector<std::string> answers;
    std::vector<UserInterface*> userInterfaces;
    std::vector<eSysErrors> codes;
    std::function<void(size_t)> during; // called inside the processing of document n (1-based)

private:
    FrameXMLHandlerIF* m_previous;
};

std::string Doc(int n)
{
    return "<Frame Num=\"0\"><CmdType>2</CmdType><TestUINT8>" + std::to_string(n) + "</TestUINT8></Frame>";
}
// The document as the handler sees it (printed without indentation).
std::string Seen(int n)
{
    return "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<TestUINT8>" + std::to_string(n) + "</TestUINT8>\n</Frame>\n";
}

eSysErrors Feed(CmdParser& parser, const std::string& bytes, bool* complete = nullptr, UserInterface* ui = nullptr)
{
    std::string copy = bytes; // writable and NUL-terminated, as a receive loop hands them on
    return parser.ProcessRxBytes(ui, copy.data(), static_cast<int>(copy.size()), complete);
}

TEST(CmdParser, TwoAndAHalfDocumentsSplitAtEveryByte)
{
    const std::string third = Doc(3);
    const std::string half = third.substr(0, third.size() / 2);
    const std::string stream = Doc(1) + "\r\n" + Doc(2) + "\r\n" + half;
    // Where the second document's "</Frame>" ends: a split there leaves its
    // "\r\n" for the next piece.
    const size_t secondEnd = Doc(1).size() + 2 + Doc(2).size();
    for (size_t split = 0; split <= stream.size(); ++split)
    {
        RecordingFrameHandler handler;
        handler.codes = {eERR_NOT_SUPPORTED, eERR_TIMEOUT, eERR_CANCEL};
        eSysErrors status = eERR_FAILED;
        CmdParser parser(CmdParser::kFrameLinkBufferSize, true, &status);
        ASSERT_EQ(status, eERR_OK);
        bool complete = false;
        Feed(parser, stream.substr(0, split), &complete);
        const bool bothInFirst = split >= secondEnd;
        eSysErrors last = Feed(parser, stream.substr(split), &complete);
        ASSERT_EQ(handler.docs, (std::vector<std::string>{Seen(1), Seen(2)})) << "split " << split;
        EXPECT_TRUE(complete) << split;
        // The result of a call is that of the last document it completed.
        EXPECT_EQ(last, bothInFirst ? eERR_OK : eERR_TIMEOUT) << split;
        // The half document stays, after what is left of the second
        // document's "\r\n".
        EXPECT_EQ(parser.GetByteCountInBuffer(), static_cast<int>((split == secondEnd ? 2 : 1) + half.size()))
            << split;

        complete = false;
        EXPECT_EQ(Feed(parser, third.substr(half.size()) + "\r\n", &complete), eERR_CANCEL) << split;
        EXPECT_EQ(handler.docs.size(), 3u) << split;
        EXPECT_EQ(handler.docs.back(), Seen(3));
        EXPECT_TRUE(complete);
        EXPECT_EQ(parser.GetByteCountInBuffer(), 1) << split; // the last line feed
    }
}

TEST(CmdParser, ByteByByte)
{
    // Also junk without "<Frame " first, and tags that span many pieces.
    const std::string stream = "<Fram junk </Frame> " + Doc(1) + "\r\n" + Doc(2) + "\r\n" + Doc(3).substr(0, 20);
    RecordingFrameHandler handler;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(4096, true, &status);
    for (char c : stream)
        Feed(parser, std::string(1, c));
    EXPECT_EQ(handler.docs, (std::vector<std::string>{Seen(1), Seen(2)}));
    // Each document was complete before its "\r\n" came: both bytes stay.
    EXPECT_EQ(parser.GetByteCountInBuffer(), 22);
    Feed(parser, Doc(3).substr(20));
    EXPECT_EQ(handler.docs.size(), 3u);
}

// The tags are found among texts that share most of their bytes (the search
// stops at every 'F'): near misses before, inside and between documents, and
// a tag at the very start and end of the bytes held, split anywhere.
TEST(CmdParser, TagsAmongLookalikes)
{
    const std::string first = "<Frame Num=\"0\"><FrameSync>F</FrameSync><X>&lt;/Frame </X></Frame>";
    const std::string second = "<Frame Num=\"1\"><FF>FFrame</FF></Frame>";
    const std::string stream = "F<FrameF </Frame <Frame\t</FRAME>" + first + "FF</Fram></Frame " + second;
    for (size_t split = 0; split <= stream.size(); ++split)
    {
        RecordingFrameHandler handler;
        eSysErrors status = eERR_FAILED;
        CmdParser parser(4096, true, &status);
        Feed(parser, stream.substr(0, split));
        Feed(parser, stream.substr(split));
        ASSERT_EQ(handler.docs.size(), 2u) << split;
        EXPECT_EQ(handler.docs[0],
                  "<Frame Num=\"0\">\n<FrameSync>F</FrameSync>\n<X>&lt;/Frame </X>\n</Frame>\n")
            << split;
        EXPECT_EQ(handler.docs[1], "<Frame Num=\"1\">\n<FF>FFrame</FF>\n</Frame>\n") << split;
        EXPECT_EQ(parser.GetByteCountInBuffer(), 0) << split;
    }
}

TEST(CmdParser, DocumentHandOnDetails)
{
    RecordingFrameHandler handler;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(4096, true, &status);
    MemoryConsole console;

    // Nothing is complete until "</Frame>" arrives; bCmdComplete is left alone.
    bool complete = false;
    EXPECT_EQ(Feed(parser, "junk <Frame Num=\"0\"><CmdType>2</CmdType>", &complete), eERR_OK);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(handler.docs.empty());
    // Text before "<Frame " goes with the batch; the handler gets the
    // connection and an empty answer document.
    EXPECT_EQ(Feed(parser, "</Frame>", &complete, console.ui.get()), eERR_OK);
    EXPECT_TRUE(complete);
    EXPECT_EQ(handler.docs, (std::vector<std::string>{"<Frame Num=\"0\">\n<CmdType>2</CmdType>\n</Frame>\n"}));
    EXPECT_EQ(handler.answers, (std::vector<std::string>{""}));
    EXPECT_EQ(handler.userInterfaces, (std::vector<UserInterface*>{console.ui.get()}));
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);

    // Text without any "<Frame " stays.
    EXPECT_EQ(Feed(parser, "no document here"), eERR_OK);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 16);
    parser.ClearBuffer();

    // Documents back to back, the next one split after its '<': the '<' is
    // not taken as the first document's line end.
    handler.docs.clear();
    EXPECT_EQ(Feed(parser, Doc(1) + Doc(2) + "<"), eERR_OK);
    EXPECT_EQ(Feed(parser, Doc(3).substr(1)), eERR_OK);
    EXPECT_EQ(handler.docs, (std::vector<std::string>{Seen(1), Seen(2), Seen(3)}));
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);

    // A NUL byte in the stream hides nothing that follows it.
    handler.docs.clear();
    EXPECT_EQ(Feed(parser, std::string("x\0y", 3) + Doc(1) + std::string("\0", 1) + Doc(2)), eERR_OK);
    EXPECT_EQ(handler.docs, (std::vector<std::string>{Seen(1), Seen(2)}));
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
}

TEST(CmdParser, WithoutFrameHandlerDocumentsAreSkipped)
{
    ASSERT_EQ(GetFrameHandler(), nullptr);
    eSysErrors status = eERR_FAILED;
    CmdParser parser(4096, true, &status);
    bool complete = false;
    EXPECT_EQ(Feed(parser, Doc(1) + Doc(2) + "<Fr", &complete), eERR_OK);
    EXPECT_TRUE(complete);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 3);
}

TEST(CmdParser, OverflowRuleAsWritten)
{
    // With 1000 bytes free of 642000, a piece of 999 bytes overflows and 998 fits:
    // count + piece must stay below size - 1.
    struct Case
    {
        bool xml;
        int piece;
        eSysErrors result;
        int countAfter;
        const char* message;
    };
    const Case cases[] = {
        {true, 998, eERR_OK, 641998, nullptr},
        {true, 999, eERR_BUFFER_OVERFLOW, 0, "BUFFER OVERFLOW (642000)! Count 641000, Incoming 999\n"},
        {true, 1000, eERR_BUFFER_OVERFLOW, 0, "BUFFER OVERFLOW (642000)! Count 641000, Incoming 1000\n"},
        {false, 998, eERR_OK, 641998, nullptr},
        {false, 999, eERR_BUFFER_OVERFLOW, 0, "BUFFER OVERFLOW (642000)! Count 641000, Incoming 999\n"},
    };
    for (const Case& c : cases)
    {
        eSysErrors status = eERR_FAILED;
        CmdParser parser(CmdParser::kFrameLinkBufferSize, c.xml, &status);
        ASSERT_EQ(Feed(parser, std::string(641000, 'x')), eERR_OK);
        ASSERT_EQ(parser.GetByteCountInBuffer(), 641000);
        LogCapture log;
        EXPECT_EQ(Feed(parser, std::string(static_cast<size_t>(c.piece), 'y')), c.result) << c.piece;
        EXPECT_EQ(parser.GetByteCountInBuffer(), c.countAfter) << c.piece;
        if (c.message)
            EXPECT_EQ(log.Texts(LogChannel::Error), (std::vector<std::string>{c.message}));
        else
            EXPECT_TRUE(log.Texts(LogChannel::Error).empty());
        // The connection stays usable.
        EXPECT_EQ(Feed(parser, "z"), c.countAfter == 0 ? eERR_OK : eERR_BUFFER_OVERFLOW);
    }
}

TEST(CmdParser, ConstructionAndResize)
{
    struct Case
    {
        int size;
        eSysErrors status;
    };
    for (const Case& c : {Case{-1, eERR_MEM_ALLOC_FAILED}, Case{0, eERR_MEM_ALLOC_FAILED},
                          Case{1, eERR_MEM_ALLOC_FAILED}, Case{2, eERR_OK}, Case{321000, eERR_OK}})
    {
        eSysErrors status = eERR_OK;
        CmdParser parser(c.size, false, &status);
        EXPECT_EQ(status, c.status) << c.size;
        if (status == eERR_OK)
        {
            EXPECT_EQ(parser.GetCurrentBufferSize(), c.size);
            continue;
        }
        LogCapture log; // a parser without buffer refuses every piece, safely
        EXPECT_EQ(Feed(parser, "A\n"), eERR_BUFFER_OVERFLOW) << c.size;
        EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
    }
    eSysErrors status = eERR_FAILED;
    CmdParser parser(100, true, &status);
    Feed(parser, "partial");
    EXPECT_EQ(parser.ResizeBuff(50), eERR_OK);
    EXPECT_EQ(parser.GetCurrentBufferSize(), 50);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
    Feed(parser, "partial");
    EXPECT_EQ(parser.ResizeBuff(-5), eERR_MEM_ALLOC_FAILED);
    EXPECT_EQ(parser.GetCurrentBufferSize(), 50);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
    EXPECT_TRUE(parser.GetWaitForXMLDataFlag());
    // Negative counts bring nothing.
    char bytes[] = "abc";
    EXPECT_EQ(parser.ProcessRxBytes(nullptr, bytes, -3, nullptr), eERR_OK);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
    // The mode routines called directly, past the admission, still stop at
    // size - 2 bytes.
    std::string tooMuch(200, 'q');
    EXPECT_EQ(parser.ProcessXMLData(nullptr, tooMuch.data(), 200, nullptr), eERR_OK);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 48);
    parser.ClearBuffer();
    EXPECT_EQ(parser.ProcessDebugCmds(nullptr, tooMuch.data(), 200, nullptr), eERR_OK);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 48);
}

TEST(CmdParser, ReentryWhileProcessingOnlyBuffers)
{
    struct Case
    {
        const char* what;
        std::string first;  // fed from outside
        std::string nested; // fed by the handler while it processes document 1
        std::vector<std::string> seen;
        int countAfter;
    };
    const Case cases[] = {
        {"document then its line end arrive inside", Doc(1), "\r\n" + Doc(2) + "\r\n", {Seen(1), Seen(2)}, 1},
        // The nested bytes start where the first document's terminator stood.
        {"the next document arrives inside, back to back", Doc(1), Doc(2) + "\r\n", {Seen(1), Seen(2)}, 1},
        {"a trailing byte was already there", Doc(1) + "\r\n", Doc(2), {Seen(1), Seen(2)}, 0},
        {"half a document arrives inside", Doc(1) + "\r\n", Doc(2).substr(0, 10), {Seen(1)}, 11},
        {"a nested overflow empties the buffer", Doc(1) + "\r\n" + Doc(3), std::string(5000, 'x'), {Seen(1)}, 0},
    };
    for (const Case& c : cases)
    {
        RecordingFrameHandler handler;
        eSysErrors status = eERR_FAILED;
        CmdParser parser(4096, true, &status);
        std::vector<eSysErrors> nestedResults;
        std::vector<size_t> seenWhenNested;
        handler.during = [&](size_t n) {
            if (n != 1)
                return;
            LogCapture quiet;
            nestedResults.push_back(Feed(parser, c.nested));
            seenWhenNested.push_back(handler.docs.size());
        };
        Feed(parser, c.first);
        EXPECT_EQ(handler.docs, c.seen) << c.what;
        // The nested call handed nothing on by itself.
        EXPECT_EQ(seenWhenNested, (std::vector<size_t>{1})) << c.what;
        EXPECT_EQ(parser.GetByteCountInBuffer(), c.countAfter) << c.what;
        EXPECT_LE(parser.GetByteCountInBuffer(), parser.GetCurrentBufferSize() - 2);
    }
}

TEST(CmdParser, FailuresOfOneDocument)
{
    RecordingFrameHandler handler;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(4096, true, &status);

    // A document that does not parse: its code, and the next one is processed.
    {
        LogCapture log;
        EXPECT_EQ(Feed(parser, "<Frame <<</Frame>"), eERR_CLASS_INSTANTIATE_FAILED);
        const std::vector<std::string> errors = log.Texts(LogChannel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), "CmdParser:ProcessXMLData(2): Error creating FrameXMLData -7993\r\n");
        EXPECT_EQ(Feed(parser, "<Frame <<</Frame>" + Doc(1)), eERR_OK);
        EXPECT_EQ(handler.docs, (std::vector<std::string>{Seen(1)}));
    }

    // A handler that throws: buffer emptied, the rest of the batch dropped.
    handler.docs.clear();
    handler.during = [](size_t) { throw std::runtime_error("boom"); };
    LogCapture log;
    EXPECT_EQ(Feed(parser, Doc(1) + Doc(2) + "<Fr"), eERR_FAILED);
    EXPECT_EQ(handler.docs.size(), 1u);
    EXPECT_EQ(parser.GetByteCountInBuffer(), 0);
    EXPECT_EQ(log.Texts(LogChannel::Error), (std::vector<std::string>{"Parsing/Processing XML data"}));
    // The guard was released: the next document is processed again.
    handler.during = nullptr;
    EXPECT_EQ(Feed(parser, Doc(2)), eERR_OK);
    EXPECT_EQ(handler.docs.size(), 2u);
}

// A document parsed ahead (the link's own command, parsed while the frame
// answers) changes nothing the framer does: the handler sees the same
// documents with the same answers, results and log lines, the same bytes stay
// held, and the parsed document is taken only for the very text it came
// from, once.
TEST(CmdParser, ADocumentParsedAheadChangesNothingButWhoParses)
{
    struct Case
    {
        const char* what;
        std::string ahead;   // the bytes the document is parsed ahead from
        std::string stream;  // then fed to the framer
        std::string nested;  // fed by the handler while it processes document 1
        bool bParsesAhead;   // ParsedDocument::Parse's result
        bool bTaken;         // the framer took it
    };
    const std::string bad = "<Frame <<</Frame>";
    const Case cases[] = {
        {"the command as the link sends it", Doc(1) + "\r\n", Doc(1) + "\r\n", "", true, true},
        {"the document stands second in the batch", Doc(2) + "\r\n", Doc(1) + "\r\n" + Doc(2) + "\r\n", "", true,
         true},
        {"another document", Doc(2) + "\r\n", Doc(1) + "\r\n", "", true, false},
        {"the same document cut another way", Doc(1), Doc(1) + "\r\n", "", true, false},
        {"junk before the document", "junk " + Doc(1) + "\r\n", "junk " + Doc(1) + "\r\n", "", true, true},
        {"a document that does not parse", bad + "\r\n", bad + "\r\n" + Doc(1), "", false, false},
        {"no whole document", Doc(1).substr(0, 20), Doc(1), "", false, false},
        {"more bytes arrive inside", Doc(1) + "\r\n", Doc(1) + "\r\n", Doc(2) + "\r\n", true, true},
        {"its own text arrives again inside", Doc(1) + "\r\n", Doc(1) + "\r\n", Doc(1) + "\r\n", true, true},
    };
    struct Outcome
    {
        std::vector<std::string> docs;
        std::vector<std::string> answers;
        std::vector<std::string> log;
        eSysErrors result;
        int held;
    };
    const auto run = [](const Case& c, ParsedDocument* pParsed) {
        RecordingFrameHandler handler;
        handler.codes = {eERR_TIMEOUT, eERR_CANCEL, eERR_NOT_SUPPORTED};
        eSysErrors status = eERR_FAILED;
        CmdParser parser(4096, true, &status);
        handler.during = [&](size_t n) {
            if (n == 1 && !c.nested.empty())
                Feed(parser, c.nested);
        };
        LogCapture log;
        std::string bytes = c.stream;
        const eSysErrors result =
            parser.ProcessRxBytes(nullptr, bytes.data(), static_cast<int>(bytes.size()), nullptr, pParsed);
        return Outcome{handler.docs, handler.answers, log.Texts(LogChannel::Error), result,
                       parser.GetByteCountInBuffer()};
    };
    for (const Case& c : cases)
    {
        ParsedDocument parsed;
        {
            LogCapture log;
            EXPECT_EQ(parsed.Parse(c.ahead), c.bParsesAhead) << c.what;
            EXPECT_EQ(log.All(), "") << c.what;
        }
        EXPECT_EQ(parsed.IsReady(), c.bParsesAhead) << c.what;
        const Outcome plain = run(c, nullptr);
        const Outcome ahead = run(c, &parsed);
        EXPECT_EQ(ahead.docs, plain.docs) << c.what;
        EXPECT_EQ(ahead.answers, plain.answers) << c.what;
        EXPECT_EQ(ahead.log, plain.log) << c.what;
        EXPECT_EQ(ahead.result, plain.result) << c.what;
        EXPECT_EQ(ahead.held, plain.held) << c.what;
        EXPECT_FALSE(plain.docs.empty()) << c.what;
        EXPECT_EQ(parsed.IsReady(), c.bParsesAhead && !c.bTaken) << c.what;
    }
    // The failure is logged by the framer's own parse, as ever.
    const Outcome failed = run(cases[5], nullptr);
    EXPECT_EQ(failed.log,
              (std::vector<std::string>{"XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n",
                                        "CmdParser:ProcessXMLData(2): Error creating FrameXMLData -7993\r\n"}));
}

class CmdParserText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetCmdMgr()->RegisterLUT(&table, 7000, 7001), eERR_OK);
    }
    void TearDown() override { GetCmdMgr()->UnregisterLUT(&table); }

    FakeCmdTable table{{{"AC", "", 7000, true}, {"X", "", 7000, true}, {"Y", "", 7001, true}, {"AB", "", 7001, true}}};
};

TEST_F(CmdParserText, LinesAndTheirEnds)
{
    struct Case
    {
        std::vector<std::string> pieces;
        std::string replies;
        bool complete; // after the last piece
        const char* lastCommand;
        int countAfter;
    };
    const Case cases[] = {
        {{"AB\bC\r\n"}, "AC -e +0000", true, "AC", 0},
        {{"\bAB\n"}, "AB -e +0000", true, "AB", 0},
        {{"X\rY\r"}, "X -e +0000Y -e +0000", true, "Y", 0},
        {{"X\r\nY\n"}, "X -e +0000Y -e +0000", true, "Y", 0},
        {{"X\nY"}, "X -e +0000", false, "X", 1},
        {{"x --opt 5", " more\r\n"}, "X -e +0000", true, "x --opt 5 more", 0},
        {{"\r\n"}, "-e +0000", true, "", 0},
        // CR and LF in separate pieces: the CR ends the line, the LF alone is an empty line.
        {{"AC\r", "\n"}, "AC -e +0000-e +0000", true, "", 0},
        // A CR followed later in the same piece by an LF is cut at the LF.
        {{"X\rY\n"}, "X\rY-e -9000", true, "X\rY", 0},
        {{"FOO\n"}, "FOO-e -9000", true, "FOO", 0},
    };
    for (const Case& c : cases)
    {
        MemoryConsole console;
        eSysErrors status = eERR_FAILED;
        CmdParser parser(CmdParser::kRemoteClientBufferSize, false, &status);
        bool complete = false;
        for (const std::string& piece : c.pieces)
        {
            complete = false;
            Feed(parser, piece, &complete, console.ui.get());
        }
        EXPECT_EQ(console.Take(), c.replies) << c.pieces[0];
        EXPECT_EQ(complete, c.complete) << c.pieces[0];
        EXPECT_STREQ(parser.GetLastCommand(), c.lastCommand) << c.pieces[0];
        EXPECT_EQ(parser.GetByteCountInBuffer(), c.countAfter) << c.pieces[0];
    }
}

TEST_F(CmdParserText, ResultIsThatOfTheLastLine)
{
    MemoryConsole console;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(100, false, &status);
    EXPECT_EQ(Feed(parser, "FOO\nAC\n", nullptr, console.ui.get()), eERR_OK);
    EXPECT_EQ(Feed(parser, "AC\nFOO\n", nullptr, console.ui.get()), eERR_FAILED);
    EXPECT_EQ(table.calls.size(), 2u);
}

} // namespace
