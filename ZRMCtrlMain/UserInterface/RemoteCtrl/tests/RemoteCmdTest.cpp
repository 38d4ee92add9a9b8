// The remote-command layer: the table of mnemonics, the error mapping, each
// command's reply against memories in a temporary folder, and the store of
// an uploaded memory part.
#include <gtest/gtest.h>

#include "RemoteTestSupport.h"

namespace
{
using namespace remotetest;

// Each system result is paired with the number the remote side receives. Success maps to -1, and
// several distinct failures share a number: eERR_NOT_FOUND, eERR_POINTER_INVALID and
// eERR_PRESET_NUM_EMPTY all arrive as 10.
TEST(RemoteCmdParser, SystemResultsMapToTheWiresNumbers)
{
    const struct
    {
        tag_eSysErrors eResult;
        int iRemote;
    } cases[] = {
        {eERR_OK, -1},
        {eERR_CMD_NOT_FOUND, 0},
        {eERR_CMD_PARAM_ERROR, 1},
        {eERR_OUT_OF_RANGE, 2},
        {eERR_NOT_APPLICABLE, 9},
        {eERR_NOT_FOUND, 10},
        {eERR_POINTER_INVALID, 10},
        {eERR_PRESET_NUM_EMPTY, 10},
        {eERR_FAILED, 3},
        {eERR_CLASS_INSTANTIATE_FAILED, 3},
        {static_cast<tag_eSysErrors>(1), 3},
    };
    // The last row casts a raw value that has no case of its own and expects 3, the number the
    // failures share. The streamed result names any row that fails.
    for (const auto& c : cases)
        EXPECT_EQ(RemoteCmdParser::ConverteSysErrorCodetoRaveloCode(c.eResult), c.iRemote) << c.eResult;
}

// The table answers -1 when the mnemonic is known and at least its least parameter count is given.
// It answers 1 when too few parameters come (PRESET needs 2, MEMGET more than 1, SYSGET more than
// 0) and 0 for an unknown name. Lookup is case-sensitive here: "cut" is unknown, though the server
// tests run lowercase lines.
TEST(RemoteCmdParser, TheTableKnowsNineMnemonicsAndTheirLeastParameters)
{
    RemoteCmdParser parser;
    const struct
    {
        const char* szName;
        int iParams;
        int iResult;
    } cases[] = {
        {"PRESET", 2, -1}, {"PRESET", 1, 1}, {"ATRN", 0, -1},    {"CUT", 5, -1},        {"MEMLIST", 0, -1},
        {"MEMGET", 1, 1},  {"MEMPUT", 2, -1}, {"SYSGET", 0, 1}, {"SYSPUT", 1, -1},     {"RANDOMTEST", 0, 1},
        {"TBAR", 0, 0},    {"cut", 0, 0},     {"", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser.VerifyMnemonicAndParamCount(QString::fromLatin1(c.szName), c.iParams), c.iResult)
            << c.szName << " " << c.iParams;
    // Nine entries: the nine mnemonics that have rows above, with TBAR not among them.
    EXPECT_EQ(RemoteCmdParser::CommandMap().size(), 9);
}

// Only plain decimal text that fits an int counts. A leading minus is read. A trailing letter, a
// hex prefix, empty text and an eleven-digit value that overflows are all refused.
TEST(RemoteCmdParser, NumbersAreDecimalIntegersOnly)
{
    const struct
    {
        const char* szText;
        bool bNumber;
        int iValue;
    } cases[] = {{"12", true, 12}, {"-5", true, -5}, {"0", true, 0},        {"ABC", false, 0},
                 {"12A", false, 0}, {"", false, 0},   {"0x10", false, 0}, {"99999999999", false, 0}};
    for (const auto& c : cases)
    {
        int iValue = 0;
        EXPECT_EQ(ReadRemoteNumber(QString::fromLatin1(c.szText), &iValue), c.bNumber) << c.szText;
        // A refused text leaves iValue unchecked.
        if (c.bNumber)
        {
            EXPECT_EQ(iValue, c.iValue) << c.szText;
        }
    }
}

class RemoteCommands : public RemoteMemories
{
protected:
    // Starts each command with a fresh RecordingOutput, so written and upload show only this
    // line's effect, then returns the parser's remote result number.
    int Run(const std::string& line)
    {
        out = RecordingOutput();
        return parser.ProcessRxBytes(line, &out);
    }
    RemoteCmdParser parser;
    RecordingOutput out;
};

// Each line is run against memories 5 and 7. Worked cases: "PRESET R 12" gives 10 because memory
// 12 is empty, and "PRESET R 1001" gives 2 as out of range. "PRESET R 5 EXTRA" still recalls 5, so
// extra parameters are ignored.
TEST_F(RemoteCommands, RepliesOfEachCommand)
{
    // A translator with its file in the store folder.
    Write(PathOf("BusTranslator.txt"), "<BusTranslator Num=\"0\"/>\n");
    BusTranslator stored;
    stored.Initialize(0, true);
    // SYSGET and SYSPUT go through this translator. SYSGET 0 is expected to echo the file written
    // above byte for byte.
    SetBusTranslator(&stored);
    // MEMGET 5 C must reply with this file unchanged, so it is read before any command runs. An
    // empty read would let that row pass without checking anything.
    const std::string ctrlFile = Read(Mem("MEMCtrl5.txt"));
    ASSERT_FALSE(ctrlFile.empty());
    // Negative numbers differ by command: PRESET R -5 gives 10 while MEMGET -5 C gives 2. A tab is
    // no separator, so "CUT\tNOW" is an unknown mnemonic.
    const struct
    {
        const char* szLine;
        int iResult;
        std::string written;
        std::vector<std::string> calls;
    } cases[] = {
        {"PRESET R 5", -1, "", {"recall 5"}},
        {"PRESET R 12", 10, "", {}},
        {"PRESET X 5", 2, "", {}},
        {"PRESET R", 1, "", {}},
        {"PRESET R 1001", 2, "", {}},
        {"PRESET R ABC", 2, "", {}},
        {"PRESET R -5", 10, "", {}},
        {"PRESET R 5 EXTRA", -1, "", {"recall 5"}},
        {"ATRN", -1, "", {"auto"}},
        {"CUT NOW", -1, "", {"cut"}},
        {"MEMLIST", -1, "\"5,1,0,Opening\"\"7,1,1,Close\"", {}},
        {"MEMGET 5 C", -1, ctrlFile, {}},
        {"MEMGET 5 X", -1, "", {}},
        {"MEMGET 12 C", 2, "", {}},
        {"MEMGET -5 C", 2, "", {}},
        {"MEMGET ABC C", 2, "", {}},
        {"MEMPUT -5 C", 10, "", {}},
        {"MEMPUT 1001 C", 2, "", {}},
        {"MEMPUT 5 X", 10, "", {}},
        {"SYSGET 0", -1, "<BusTranslator Num=\"0\"/>\n", {}},
        {"SYSGET 1", 2, "", {}},
        {"SYSPUT 0", -1, "", {}},
        {"SYSPUT X", 2, "", {}},
        {"RANDOMTEST 2", 2, "", {}},
        {"RANDOMTEST 1", -1, "", {"random 1"}},
        {"TBAR", 0, "", {}},
        {"   ", 0, "", {}},
        {"", 0, "", {}},
        {"CUT\tNOW", 0, "", {}},
    };
    for (const auto& c : cases)
    {
        // The recorded list only grows, so the part from before to its end is exactly what this
        // line caused.
        const size_t before = services.Calls().size();
        EXPECT_EQ(Run(c.szLine), c.iResult) << c.szLine;
        EXPECT_EQ(out.written, c.written) << c.szLine;
        const std::vector<std::string> calls = services.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), c.calls)
            << c.szLine;
    }
    // Points the translator back at Bus() before stored goes out of scope, so nothing is left
    // pointing at a destroyed object.
    SetBusTranslator(&Bus());
}

// MEMPUT answers kReplyAfterUpload instead of a result, writes a single newline as the go-ahead,
// and hands the memory number and part letter to the output. A register that is still empty is
// accepted too.
TEST_F(RemoteCommands, MemputSendsTheGoAheadAndHandsTheUploadToTheConnection)
{
    EXPECT_EQ(Run("MEMPUT 5 F"), RemoteCmdParser::kReplyAfterUpload);
    EXPECT_EQ(out.written, "\n");
    EXPECT_EQ(out.upload, "5 F");
    EXPECT_EQ(Run("MEMPUT 12 C"), RemoteCmdParser::kReplyAfterUpload) << "a register that is still empty";
    EXPECT_EQ(out.upload, "12 C");
}

// With no services installed, PRESET gives 9 and RANDOMTEST 10, while ATRN still reports -1. With
// a closed output, the file and upload commands give 10 and write nothing. The empty call list
// shows that no command reached the services.
TEST_F(RemoteCommands, WithoutTheControllerAboveOrASocketTheCommandsDoNothing)
{
    SetRemoteCmdServices(nullptr);
    EXPECT_EQ(Run("PRESET R 5"), 9);
    EXPECT_EQ(Run("ATRN"), -1);
    EXPECT_EQ(Run("RANDOMTEST 1"), 10);
    SetRemoteCmdServices(&services);
    out.bOpen = false;
    RecordingOutput closed;
    closed.bOpen = false;
    for (const char* szLine : {"MEMGET 5 C", "MEMPUT 5 C", "SYSGET 0", "SYSPUT 0", "RANDOMTEST 1"})
        EXPECT_EQ(parser.ProcessRxBytes(szLine, &closed), 10) << szLine;
    EXPECT_TRUE(closed.written.empty());
    EXPECT_TRUE(services.Calls().empty());
    // Without a memory manager, MEMLIST and PRESET both give 10. The fixture's manager is then put
    // back.
    SetPresetMgr(nullptr);
    EXPECT_EQ(Run("MEMLIST"), 10);
    EXPECT_EQ(Run("PRESET R 5"), 10);
    SetPresetMgr(m_pMgr.get());
}

// An uploaded part is stored only when it is one well-formed document with
// the part's root; otherwise the memory keeps its file byte for byte.
TEST_F(RemoteCommands, AnUploadIsStoredWholeOrNotAtAll)
{
    // Kept to prove that each refused upload leaves the file unchanged.
    const std::string before = Read(Mem("MEMCtrl5.txt"));
    const struct
    {
        const char* szText;
        bool bCtrl;
        int iResult;
    } refused[] = {
        {"<CtrlMEM><Desc>Half", true, eERR_CLASS_INSTANTIATE_FAILED},
        {"<Frame Num=\"0\"></Frame>", true, eERR_CLASS_INSTANTIATE_FAILED},
        {"<CtrlMEM Num=\"0\"/><CtrlMEM Num=\"1\"/>", true, eERR_CLASS_INSTANTIATE_FAILED},
        {"<!-- </CtrlMEM> --><Other/>", true, eERR_CLASS_INSTANTIATE_FAILED},
        {"", true, eERR_CLASS_INSTANTIATE_FAILED},
    };
    // Every refused text gives eERR_CLASS_INSTANTIATE_FAILED: a cut-off document, a different
    // root, two roots, an end tag hidden in a comment, and empty text.
    for (const auto& c : refused)
    {
        EXPECT_EQ(RemoteCmdMgr::StoreUpload(5, c.bCtrl, c.szText), c.iResult) << c.szText;
        EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), before) << c.szText;
    }
    // Memory 1001 is refused as out of range, though its text is a well-formed part.
    EXPECT_EQ(RemoteCmdMgr::StoreUpload(1001, true, "<CtrlMEM/>"), eERR_OUT_OF_RANGE);

    const std::string uploaded = "<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\">\n\t<Desc>Uploaded</Desc>\n\t<Lock>0</Lock>\n</CtrlMEM>";
    EXPECT_EQ(RemoteCmdMgr::StoreUpload(5, true, uploaded), eERR_OK);
    EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), AsStoredFile(uploaded, PairStampIn(Read(Mem("MEMFrame5.txt")))))
        << "the upload takes the stamp of the frame part stored beside it";
    EXPECT_EQ(Mgr().getDescription(5), "Uploaded") << "the register was rebuilt from its files";
    // MEMLIST then shows the new description for 5, while 7 keeps its own.
    EXPECT_EQ(Run("MEMLIST"), -1);
    EXPECT_EQ(out.written, "\"5,1,0,Uploaded\"\"7,1,1,Close\"");
}
} // namespace
