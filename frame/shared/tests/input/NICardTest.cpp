// The native input (NINPUT) and the native input card (NICARD): defaults,
// the card's XML order, level B narrowing, saved copies that no command
// reaches, and the "ch" routing of the card's text commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "input/InputFakes.h"
#include "platform/Log.h"

namespace
{

using Calls = std::vector<std::string>;

// Serialises a record into a new document and returns the text, which is empty when the record
// writes nothing for that query.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// The element names of the lines indented by two blanks: the children of
// the top section, each with its "Num".
std::vector<std::string> TopChildren(const std::string& text)
{
    // Matching "\n  <" finds only lines indented exactly two blanks; deeper lines have a third
    // blank in place of '<'. Closing tags are skipped by the '/' test. For example, "\n
    // <NativeInput Num=\"0\">" yields `NativeInput Num="0"`.
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = text.find("\n  <", pos)) != std::string::npos)
    {
        // Moves past the four matched characters so the next search starts after this element.
        pos += 4;
        const std::size_t end = text.find('>', pos);
        if (text[pos] != '/')
            out.push_back(text.substr(pos, end - pos));
    }
    return out;
}

TEST(NativeInput, FreshInputAndItsSavedCopy)
{
    NativeInputSettings input;
    // rfind(prefix, 0) == 0 is used as a starts-with test. A fresh input opens with FreezeType 0
    // and then its Input, and its crop rectangle defaults to 1920x1080.
    const std::string live = ToText(input, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(live.rfind("<NativeInput Num=\"0\">\n  <FreezeType>0</FreezeType>\n  <Input Num=\"0\">", 0), 0u)
        << live;
    EXPECT_NE(live.find("  <Crop Num=\"0\">\n    <Rect Num=\"0\">\n      <HPos>0</HPos>\n      <Vpos>0</Vpos>\n"
                        "      <HSize>1920</HSize>\n      <VSize>1080</VSize>"),
              std::string::npos)
        << live;

    // Init with eSavedNativeInput renames the element to SvdNtvInpt and numbers it 3. Once both
    // outer tags are renamed back, the text must equal the live one, so only the label and number
    // differ.
    input.Init(3, eSavedNativeInput);
    std::string saved = ToText(input, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(saved.rfind("<SvdNtvInpt Num=\"3\">", 0), 0u);
    saved.replace(0, std::string("<SvdNtvInpt Num=\"3\">").size(), "<NativeInput Num=\"0\">");
    saved.replace(saved.rfind("</SvdNtvInpt>"), std::string("</SvdNtvInpt>").size(), "</NativeInput>");
    EXPECT_EQ(saved, live);
}

TEST(NativeInput, Documents)
{
    // Save and Reset in one section, in that order, then the input's commands.
    auto cmd = Doc("<NativeInput Num=\"4\"><Reset/><Save>0</Save><Input Num=\"0\"><Lock/></Input></NativeInput>");
    // The native input logs as "n" and its input as "n.in". Save's content 0 does not stop the
    // call.
    CallLog log;
    RecordingNativeInput impl(log, "n");
    EXPECT_EQ(NativeInputHandler(4, eNativeInput).ProcessXMLCommand(*cmd, &impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"n.Save", "n.Reset", "n.in.Lock"}));
    EXPECT_EQ(NativeInputHandler(4, eNativeInput).ProcessXMLCommand(*cmd, nullptr), eERR_NO_IMPLEMENTOR);

    // Only an "Input" section: no freeze type, the input's values applied.
    log.calls.clear();
    // With no FreezeType in the section, SetFreezeType is not called at all.
    auto settings = Doc("<NativeInput Num=\"4\"><Input Num=\"0\"><StrobeMode>1</StrobeMode></Input></NativeInput>");
    EXPECT_EQ(NativeInputHandler(4, eNativeInput).ProcessXMLSettings(*settings, &impl, nullptr), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"n.in.SetStrobeMode(1)"}));

    // The freeze type is taken unchecked; the status side reaches the input
    // after the settings side.
    log.calls.clear();
    // FreezeType 9 passes through unchecked. The input's setting comes first, then its status
    // inside a chunk.
    auto both = Doc("<NativeInput Num=\"4\"><FreezeType>9</FreezeType><Input Num=\"0\"><ErrRprt>0</ErrRprt>"
                    "<Sync>1</Sync></Input></NativeInput>");
    EXPECT_EQ(NativeInputHandler(4, eNativeInput).ProcessXMLSettings(*both, &impl, &impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"n.SetFreezeType(9)", "n.in.SetErrorReportingMode(0)", "n.in.StartChunk",
                                "n.in.SetSyncDetected(1)", "n.in.EndChunk"}));
    // Null interfaces are reported even though the section exists.
    EXPECT_EQ(NativeInputHandler(4, eNativeInput).ProcessXMLSettings(*both, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    // Another label is another section.
    log.calls.clear();
    // A handler labelled eSavedNativeInput looks only for SvdNtvInpt sections, finds none in this
    // document and succeeds with no calls.
    EXPECT_EQ(NativeInputHandler(4, eSavedNativeInput).ProcessXMLSettings(*both, &impl, &impl), eERR_OK);
    EXPECT_TRUE(log.calls.empty());
}

// Holds card 1's settings and status plus a recorder and console. Run builds the command line and
// passes the recorder in each interface role, so every call lands in impl.log.
struct CardFixture
{
    CardFixture()
    {
        settings.Init(1);
        status.Init(1);
    }
    eSysErrors Run(const char* text, INT32 number)
    {
        CmdLine line(text, number, console.ui.get());
        return NICardHandler(1).ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status);
    }
    NICardSettings settings;
    NICardStatus status;
    RecordingNICard impl;
    MemoryConsole console;
};

TEST(NICard, TextCommands)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        Calls calls;
        const char* sent;
    };
    // NINPUT needs a valid --ch: a missing one, 8 (past the eight inputs) or a non-number are
    // refused, and freeze type 3 is refused. Save and Recall run after the setters, and Recall
    // runs before Reset whatever the typed order. INPUT and VIDCOL with --ch reach that live
    // input's embedded recorders. A --levelb value of 2 and a bare NICARD give eERR_CMD_NOT_FOUND,
    // not a parameter error.
    const Case cases[] = {
        {eCMD_NICARD_NINPUT, "NINPUT --freezetype 1", eERR_CMD_PARAM_ERROR, {}, "NINPUT -e -8999"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 8 --freezetype 1", eERR_CMD_PARAM_ERROR, {}, "NINPUT -e -8999"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch x --freezetype 1", eERR_CMD_PARAM_ERROR, {}, "NINPUT -e -8999"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 7 --freezetype 1", eERR_OK, {"in7.SetFreezeType(1)"}, "NINPUT -e +0000"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 0 --freezetype 3", eERR_CMD_PARAM_ERROR, {}, "NINPUT -e -8999"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 2 --freezetype 2 --save", eERR_OK,
         {"in2.SetFreezeType(2)", "in2.Save"}, "NINPUT -e +0000"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 2 --reset --recall", eERR_OK, {"in2.Recall", "in2.Reset"},
         "NINPUT -e +0000"},
        {eCMD_FRAME_INPUT, "INPUT --ch 5 --freezemode 1", eERR_OK, {"in5.in.Freeze(1)"}, "INPUT -e +0000"},
        {eCMD_FRAME_VIDCOL, "VIDCOL --ch 6 --ihue 5", eERR_OK, {"in6.in.vc.SetHue(5)"}, "VIDCOL -e +0000"},
        {eCMD_FRAME_VFS, "VFS --ch 1", eERR_CMD_NOT_FOUND, {}, "VFS -e -9000"},
        {eCMD_NICARD_CROP, "CROP --ch 1", eERR_CMD_PARAM_ERROR, {}, "CROP -e -8999"},
        {eCMD_NICARD_NICARD, "NICARD --levelb 1", eERR_OK, {"SetSDILevelSupportMode(1)"}, "NICARD -e +0000"},
        {eCMD_NICARD_NICARD, "NICARD --levelb 2", eERR_CMD_NOT_FOUND, {}, "NICARD -e -9000"},
        {eCMD_NICARD_NICARD, "NICARD", eERR_CMD_NOT_FOUND, {}, "NICARD -e -9000"},
        {eCMD_ICARD_IS, "IS --ch 1", eERR_CMD_NOT_FOUND, {}, "IS -e -9000"},
        {eCMD_FRAME_CARD, "CARD", eERR_CMD_NOT_FOUND, {}, "CARD -e -9000"},
    };
    for (const Case& c : cases)
    {
        // A new fixture per case, so each case starts with an empty log and console.
        CardFixture f;
        EXPECT_EQ(f.Run(c.line, c.number), c.result) << c.line;
        EXPECT_EQ(f.impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(f.console.Take(), c.sent) << c.line;
    }

    // A query of the card answers all of it; a missing interface: no reply.
    CardFixture f;
    // The reply to a card query is the recursive settings XML of the whole card.
    EXPECT_EQ(f.Run("NICARD --qsettings", eCMD_NICARD_NICARD), eERR_OK);
    EXPECT_EQ(f.console.Take(), "NICARD -e +0000" + ToText(f.settings, XML_QUERY_SETTINGS, true));
    EXPECT_EQ(f.Run("NINPUT --ch 0 --qsettings", eCMD_NICARD_NINPUT), eERR_OK);
    EXPECT_EQ(f.console.Take(), "NINPUT -e +0000" + ToText(f.settings.m_NativeInputSettings[0], XML_QUERY_SETTINGS,
                                                         true));
    // The seventh argument is null here, which yields eERR_NO_IMPLEMENTOR and no reply.
    CmdLine line("NICARD --levelb 1", eCMD_NICARD_NICARD, f.console.ui.get());
    EXPECT_EQ(NICardHandler(1).ProcessCmd(line.cmd.get(), &f.impl, &f.impl, &f.impl, &f.settings, &f.impl, nullptr,
                                          &f.status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(f.console.Take(), "");
}

TEST(NICard, XMLOrderAndLevelB)
{
    NICardSettings settings;
    // The non-recursive query is empty before Init, and Init writes LevelB.
    EXPECT_EQ(ToText(settings, XML_QUERY_SETTINGS, false), ""); // level B unset until Init
    settings.Init(2);
    const std::string text = ToText(settings, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(text.rfind("<NICard Num=\"2\">\n  <LevelB>0</LevelB>\n", 0), 0u);
    // After LevelB come the eight live inputs, then the eight saved ones, in index order.
    std::vector<std::string> expected = {"LevelB"};
    for (int i = 0; i < 8; ++i)
        expected.push_back("NativeInput Num=\"" + std::to_string(i) + "\"");
    for (int i = 0; i < 8; ++i)
        expected.push_back("SvdNtvInpt Num=\"" + std::to_string(i) + "\"");
    EXPECT_EQ(TopChildren(text), expected);

    NICardStatus status;
    status.Init(2);
    // In the status document, Card takes LevelB's place and the inputs follow in the same order.
    std::vector<std::string> statusExpected = {"Card Num=\"0\""};
    for (std::size_t i = 1; i < expected.size(); ++i)
        statusExpected.push_back(expected[i]);
    EXPECT_EQ(TopChildren(ToText(status, XML_QUERY_STATUS, true)), statusExpected);
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS, false), "");

    struct Case
    {
        const char* body;
        bool withSettings;
        eSysErrors result;
        Calls calls;
    };
    // LevelB keeps its low 8 bits: 257 becomes 1 and -1 becomes 255. A missing LevelB is reported
    // only when a settings interface is given, and the inputs are still applied. NativeInput 9 is
    // past the table and ignored, while SvdNtvInpt 0 reaches svd0.
    const Case cases[] = {
        {"<LevelB>257</LevelB>", true, eERR_OK, {"SetSDILevelSupportMode(1)"}},
        {"<LevelB>-1</LevelB>", true, eERR_OK, {"SetSDILevelSupportMode(255)"}},
        // No "LevelB": reported, and the rest is still applied.
        {"<NativeInput Num=\"5\"><Input Num=\"0\"><Sync>1</Sync></Input></NativeInput>", true, eERR_NOT_FOUND,
         {"in5.in.StartChunk", "in5.in.SetSyncDetected(1)", "in5.in.EndChunk"}},
        {"<NativeInput Num=\"5\"><Input Num=\"0\"><Sync>1</Sync></Input></NativeInput>", false, eERR_OK,
         {"in5.in.StartChunk", "in5.in.SetSyncDetected(1)", "in5.in.EndChunk"}},
        {"<LevelB>0</LevelB><SvdNtvInpt Num=\"0\"><FreezeType>2</FreezeType></SvdNtvInpt>"
         "<NativeInput Num=\"9\"><FreezeType>2</FreezeType></NativeInput>",
         true, eERR_OK, {"SetSDILevelSupportMode(0)", "svd0.SetFreezeType(2)"}},
    };
    for (const Case& c : cases)
    {
        const std::string xml = std::string("<NICard Num=\"2\">") + c.body + "</NICard>";
        auto doc = Doc(xml.c_str());
        // RecordingNICard owns its log, so a fresh recorder per case starts with no calls.
        RecordingNICard impl;
        EXPECT_EQ(NICardHandler(2).ProcessXMLSettings(*doc, c.withSettings ? &impl : nullptr, &impl), c.result)
            << c.body;
        EXPECT_EQ(impl.log.calls, c.calls) << c.body;
    }
    // The document is for card 1 but the handler is for card 2, so nothing is applied.
    auto doc = Doc("<NICard Num=\"1\"><LevelB>1</LevelB></NICard>");
    RecordingNICard impl;
    EXPECT_EQ(NICardHandler(2).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    // Null interfaces are still reported when the card's section is absent.
    EXPECT_EQ(NICardHandler(2).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

TEST(NICard, CommandsNeverReachSavedCopies)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    // A saved copy ignores both its own commands and its input's. Commands to a live input run
    // Recall before the input's Freeze.
    const Case cases[] = {
        {"<SvdNtvInpt Num=\"0\"><Save/><Input Num=\"0\"><Lock/></Input></SvdNtvInpt>", {}},
        {"<NativeInput Num=\"0\"><Save/></NativeInput>", {"in0.Save"}},
        {"<NativeInput Num=\"7\"><Recall/><Input Num=\"0\"><FreezeMode>1</FreezeMode></Input></NativeInput>",
         {"in7.Recall", "in7.in.Freeze(1)"}},
    };
    for (const Case& c : cases)
    {
        const std::string xml = std::string("<NICard Num=\"0\">") + c.body + "</NICard>";
        auto doc = Doc(xml.c_str());
        RecordingNICard impl;
        EXPECT_EQ(NICardHandler(0).ProcessXMLCommand(*doc, &impl), eERR_OK) << c.body;
        EXPECT_EQ(impl.log.calls, c.calls) << c.body;
    }
    auto doc = Doc("<NICard Num=\"0\"/>");
    // An empty card section with a null interface gives eERR_FAILED.
    EXPECT_EQ(NICardHandler(0).ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
}

TEST(NICard, ReplaysAndCopies)
{
    NICardSettings settings;
    // Init sets level B, and UnSetAll then clears everything, so only the three values set below
    // are replayed.
    settings.Init(0);
    settings.UnSetAll();
    settings.SetSDILevelSupportMode(1);
    settings.GetSavedNativeInputSetIF(3)->SetFreezeType(eFreezeType_Odd);
    settings.GetNativeInputSetIF(6)->GetInputSetIF()->SetStrobeMode(Mode_On);

    RecordingNICard impl;
    // With NeedToSetIF false the replay sends nothing, not even the chunk.
    impl.needed = false;
    EXPECT_EQ(settings.CallIF(&impl), eERR_OK);
    EXPECT_TRUE(impl.log.calls.empty());
    impl.needed = true;
    EXPECT_EQ(settings.CallIF(&impl), eERR_OK);
    // Inside one chunk the order is card value, then live inputs, then saved inputs;
    // eFreezeType_Odd is logged as 1.
    EXPECT_EQ(impl.log.calls, (Calls{"StartChunk", "SetSDILevelSupportMode(1)", "in6.in.SetStrobeMode(1)",
                                     "svd3.SetFreezeType(1)", "EndChunk"}));
    // DiffAndCallIF: no chunk, only what differs.
    RecordingNICard fresh;
    // fresh already holds level B 1, so DiffAndCallIF skips it and sends only the two input
    // values.
    fresh.values.SetSDILevelSupportMode(1);
    EXPECT_EQ(settings.DiffAndCallIF(&fresh, &fresh), eERR_OK);
    EXPECT_EQ(fresh.log.calls, (Calls{"in6.in.SetStrobeMode(1)", "svd3.SetFreezeType(1)"}));

    // Copies carry the saved inputs too.
    NICardSettings copy;
    // Assignment copies the saved inputs as well, and the full recursive XML of copy and original
    // must match.
    copy = settings;
    EXPECT_EQ(copy.GetSavedNativeInputGetIF(3)->GetFreezeType(), eFreezeType_Odd);
    EXPECT_EQ(ToText(copy, XML_QUERY_SETTINGS, true), ToText(settings, XML_QUERY_SETTINGS, true));

    // Indexes past the table give no interface.
    EXPECT_EQ(settings.GetNativeInputSetIF(8), nullptr);
    EXPECT_EQ(settings.GetSavedNativeInputXMLIF(255), nullptr);
    NICardStatus status;
    EXPECT_EQ(status.GetNativeInputGetStatusIF(8), nullptr);
}

} // namespace
