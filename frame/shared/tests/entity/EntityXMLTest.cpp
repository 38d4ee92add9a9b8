// The XML side of the entity pattern, through the test entity: ToXML of both
// records, and the handler's settings, query and command processing, each with
// the document texts written out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity/TestEntity.h"
#include "entity/TestRecorder.h"
#include "entity/TestTexts.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{

using Calls = std::vector<std::string>;

// Parses text into a fresh document and records a failed parse as a test failure naming the text,
// but still returns the document so the test can go on; the tests pass nullptr when they want a
// document that starts empty.
std::unique_ptr<FrameXMLData> Doc(const char* text)
{
    eSysErrors e = eERR_OK;
    auto doc = std::make_unique<FrameXMLData>(text, &e);
    EXPECT_EQ(e, eERR_OK) << text;
    return doc;
}

// Serialises the whole document; as the expected texts show, these flags give two spaces of
// indentation per nesting level and end every line with a newline.
std::string Text(FrameXMLData& doc)
{
    std::string s;
    doc.GetXMLString(s, true, true);
    return s;
}

// The cursor stands on "Frame" 0: unselecting it succeeds exactly then.
bool CursorOnFrame(FrameXMLData& doc)
{
    return doc.UnSelectSection(eFrameSettings, 0) == eERR_OK;
}

TEST(EntityXML, SettingsToXMLByQueryTypeAndRecursion)
{
    // The document starts empty, so the section is written at the root with no Frame around it and
    // no indentation; own is what the record writes when recursion is off.
    const std::string own = std::string("<TestSection Num=\"1\">\n") + kOwnSettings + "</TestSection>\n";
    const std::string all =
        std::string("<TestSection Num=\"1\">\n") + kOwnSettings + AllChildSettings() + "</TestSection>\n";
    struct Case
    {
        eXMLQueryType type;
        bool recurse;
        std::string expected;
    };
    const Case cases[] = {
        {XML_QUERY_SETTINGS, true, all},
        {XML_QUERY_ALL, true, all},
        {XML_QUERY_SETTINGS, false, own},
        {XML_QUERY_STATUS, true, ""}, // a settings record answers no status query, nor do its children
        {XML_QUERY_NONE, true, ""},
    };
    for (const Case& c : cases)
    {
        // A fresh record and document for each case, so nothing written by an earlier case is
        // carried into the next comparison.
        TestSettings rec(1, eTestSection);
        auto doc = Doc(nullptr);
        EXPECT_EQ(rec.ToXML(*doc, c.type, c.recurse), eERR_OK);
        EXPECT_EQ(Text(*doc), c.expected) << c.type << " " << c.recurse;
    }
}

TEST(EntityXML, NothingSetLeavesNoSection)
{
    TestSettings rec(1, eTestSection);
    // Without UnSetAll the record still holds the defaults its constructor applied, and it would
    // write them, as in the first test.
    rec.UnSetAll();
    TestStatus status(1, eTestSection);
    auto doc = Doc("<Frame Num=\"0\"></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    EXPECT_EQ(rec.ToXML(*doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(status.ToXML(*doc, XML_QUERY_ALL, true), eERR_OK);
    // The unselect only succeeds if both ToXML calls returned the cursor to Frame 0 instead of
    // leaving it inside a section they made.
    EXPECT_TRUE(CursorOnFrame(*doc));
    // A Frame left with no content is serialised self-closing, so neither record left even an
    // empty section behind.
    EXPECT_EQ(Text(*doc), "<Frame Num=\"0\" />\n");

    // One set value of one child: only that path appears.
    rec.m_Child[1].SetText("only");
    // CursorOnFrame left Frame 0, so it is selected again before the next write.
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    // Children that have no set value write nothing, so only TestSection2 1 appears under the
    // parent section.
    EXPECT_EQ(rec.ToXML(*doc, XML_QUERY_SETTINGS, true), eERR_OK);
    EXPECT_EQ(Text(*doc), "<Frame Num=\"0\">\n"
                          "  <TestSection Num=\"1\">\n"
                          "    <TestSection2 Num=\"1\">\n"
                          "      <TestString>only</TestString>\n"
                          "    </TestSection2>\n"
                          "  </TestSection>\n"
                          "</Frame>\n");
}

// A caller whose cursor already stands on the entity's section gets it back
// there: the section is written into, never deleted or left.
TEST(EntityXML, CursorAlreadyOnTheSectionStaysThere)
{
    TestStatus status(1, eTestSection);
    status.SetName("on");
    TestSettings empty(1, eTestSection);
    empty.UnSetAll();
    TestSettings one(1, eTestSection);
    one.UnSetAll();
    one.SetSigned(5);
    // The request holds no query section; the query case gets its type through the
    // XML_QUERY_STATUS argument instead.
    auto request = Doc("<Frame Num=\"0\"></Frame>");
    TestHandler handler(1, eTestSection);
    struct Case
    {
        const char* what;
        std::function<eSysErrors(FrameXMLData&)> run;
        std::string section;
    };
    const Case cases[] = {
        {"a record with nothing set", [&](FrameXMLData& d) { return empty.ToXML(d, XML_QUERY_ALL, true); },
         "  <TestSection Num=\"1\" />\n"},
        {"a record with a value", [&](FrameXMLData& d) { return one.ToXML(d, XML_QUERY_ALL, true); },
         "  <TestSection Num=\"1\">\n    <TestINT8>5</TestINT8>\n  </TestSection>\n"},
        {"a query answer",
         [&](FrameXMLData& d) { return handler.ProcessXMLQuery(*request, d, &empty, &status, XML_QUERY_STATUS); },
         "  <TestSection Num=\"1\">\n    <TestString>on</TestString>\n  </TestSection>\n"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a document whose TestSection 1 already exists and is selected, so
        // the entity writes into that section and does not create a new one.
        auto doc = Doc("<Frame Num=\"0\"><TestSection Num=\"1\"/></Frame>");
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        ASSERT_EQ(doc->SelectSection(eTestSection, 1), eERR_OK);
        LogCapture log;
        EXPECT_EQ(c.run(*doc), eERR_OK) << c.what;
        // This unselect succeeds only if the run left the cursor on TestSection 1, one level below
        // Frame.
        EXPECT_EQ(doc->UnSelectSection(eTestSection, 1), eERR_OK) << c.what;
        EXPECT_TRUE(CursorOnFrame(*doc)) << c.what;
        EXPECT_TRUE(log.Texts(LogChannel::Error).empty()) << c.what;
        // The record with nothing set still leaves its section in place, self-closing, and does
        // not remove it.
        EXPECT_EQ(Text(*doc), "<Frame Num=\"0\">\n" + c.section + "</Frame>\n") << c.what;
    }
}

TEST(EntityXML, StatusToXMLAnswersStatusQueriesOnly)
{
    TestStatus status(1, eTestSection);
    status.SetName("on");
    // Only child 1 has a status value, so no other child section is written.
    status.m_ChildStatus[1].SetLevel(-5);
    const std::string written = "<TestSection Num=\"1\">\n"
                                "  <TestString>on</TestString>\n"
                                "  <TestSection2 Num=\"1\">\n"
                                "    <TestINT32>-5</TestINT32>\n"
                                "  </TestSection2>\n"
                                "</TestSection>\n";
    struct Case
    {
        eXMLQueryType type;
        bool recurse;
        std::string expected;
    };
    // Without recursion the child section is dropped, and a settings-only query gets nothing from
    // a status record.
    const Case cases[] = {
        {XML_QUERY_STATUS, true, written},
        {XML_QUERY_ALL, true, written},
        {XML_QUERY_STATUS, false, "<TestSection Num=\"1\">\n  <TestString>on</TestString>\n</TestSection>\n"},
        {XML_QUERY_SETTINGS, true, ""},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc(nullptr);
        EXPECT_EQ(status.ToXML(*doc, c.type, c.recurse), eERR_OK);
        EXPECT_EQ(Text(*doc), c.expected) << c.type << " " << c.recurse;
    }
}

TEST(EntityXML, ProcessXMLSettingsReadsWithRangesAndCallsSetters)
{
    // Section 2 belongs to no handler here, so its TestINT8 5 never reaches a setter. In section 1
    // the fields appear in the order UINT8, INT8, Float, UINT16, INT32, but the calls run Small,
    // Signed, Mode, Gain, Flag, so the handler's own field order decides.
    const char* const kMessage = "<Frame Num=\"0\"><CmdType>2</CmdType>"
                                 "<TestSection Num=\"1\">"
                                 "<TestUINT8>42</TestUINT8><TestINT8>-7</TestINT8><TestFloat>150</TestFloat>"
                                 "<TestUINT16>3</TestUINT16><TestINT32>9</TestINT32><TestString>on</TestString>"
                                 "<TestSection2 Num=\"1\"><TestString>hi</TestString><TestINT32>12</TestINT32>"
                                 "</TestSection2></TestSection>"
                                 "<TestSection Num=\"2\"><TestINT8>5</TestINT8></TestSection></Frame>";
    struct Case
    {
        const char* what;
        bool settings;
        bool status;
        // Maps a recorded call name to the error the recorder returns for it; names that are not
        // listed are expected to succeed.
        std::map<std::string, eSysErrors> results;
        eSysErrors expected;
        Calls calls;
    };
    const Case cases[] = {
        {"both",
         true,
         true,
         {},
         eERR_OK,
         // out of range: 42 -> 3, 9 -> 0, 150 -> 25; a non-zero flag is true. The settings,
         // the children's included, come before the status.
         {"SetSmall(3)", "SetSigned(-7)", "SetMode(0)", "SetGain(25)", "SetFlag(1)", "child1.SetText(hi)",
          "SetName(on)", "child1.SetLevel(12)"}},
        {"settings only",
         true,
         false,
         {},
         eERR_OK,
         {"SetSmall(3)", "SetSigned(-7)", "SetMode(0)", "SetGain(25)", "SetFlag(1)", "child1.SetText(hi)"}},
        {"status only", false, true, {}, eERR_OK, {"SetName(on)", "child1.SetLevel(12)"}},
        {"setter failures: the last one counts",
         true,
         true,
         {{"SetSigned", eERR_OUT_OF_RANGE}, {"child1.SetText", eERR_FAILED}, {"SetFlag", eERR_VALUE_ALREADY_SET}},
         eERR_FAILED,
         {"SetSmall(3)", "SetSigned(-7)", "SetMode(0)", "SetGain(25)", "SetFlag(1)", "child1.SetText(hi)",
          "SetName(on)", "child1.SetLevel(12)"}},
        {"a status setter's failure comes after the children's settings",
         true,
         true,
         {{"child1.SetText", eERR_FAILED}, {"SetName", eERR_NOT_SUPPORTED}},
         eERR_NOT_SUPPORTED,
         {"SetSmall(3)", "SetSigned(-7)", "SetMode(0)", "SetGain(25)", "SetFlag(1)", "child1.SetText(hi)",
          "SetName(on)", "child1.SetLevel(12)"}},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc(kMessage);
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        Recorder impl;
        impl.log.results = c.results;
        TestHandler handler(1, eTestSection);
        LogCapture log; // the store reports each replaced value
        // A null interface skips that half: the settings-only case makes no SetName or SetLevel
        // call.
        EXPECT_EQ(handler.ProcessXMLSettings(*doc, c.settings ? &impl : nullptr, c.status ? &impl : nullptr),
                  c.expected)
            << c.what;
        EXPECT_EQ(impl.log.calls, c.calls) << c.what;
        EXPECT_TRUE(CursorOnFrame(*doc)) << c.what;
    }
}

TEST(EntityXML, ProcessXMLSettingsOfAChildInItsOwnOrder)
{
    // In the message TestUINT16 comes before TestString, yet child 0's calls run SetText first, so
    // the child's own read order applies. Child 9 is also applied and is recorded as
    // saved.SetUINT16(5).
    auto doc = Doc("<Frame Num=\"0\"><TestSection Num=\"1\">"
                   "<TestSection2 Num=\"0\"><TestUINT16>2000</TestUINT16><TestString>t</TestString></TestSection2>"
                   "<TestSection2 Num=\"9\"><TestUINT16>5</TestUINT16></TestSection2></TestSection></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    Recorder impl;
    TestHandler handler(1, eTestSection);
    LogCapture log;
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, &impl, nullptr), eERR_OK);
    // 2000 is outside 0..1000: the row's read default 1 is applied.
    EXPECT_EQ(impl.log.calls, (Calls{"child0.SetText(t)", "child0.SetUINT16(1)", "saved.SetUINT16(5)"}));
    // Only child 0's 2000 is logged; child 9's 5 is inside the range and passes without a message.
    EXPECT_EQ(log.Texts(LogChannel::Error),
              (std::vector<std::string>{"Error! GetUINT16. Value 2000 out of range 2000. Set to 1"}));
    EXPECT_TRUE(CursorOnFrame(*doc));
}

TEST(EntityXML, ReadOrderNamingNoRowIsRefused)
{
    auto doc = Doc("<Frame Num=\"0\"><TestSection2 Num=\"0\"><TestUINT16>5</TestUINT16><TestString>t</TestString>"
                   "</TestSection2></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    ASSERT_EQ(doc->SelectSection(eTestSection2, 0), eERR_OK);
    TestChildSettings rec;
    // Cleared first, so the two values checked below can only come from this read.
    rec.UnSetAll();
    // eTestINT64 names no row of the child: nothing is read for it, the
    // other labels are still read in their order, and the fault is reported.
    EXPECT_EQ(entity::ReadFields(*doc, TestChildSettings::Fields(), &rec, {eTestString, eTestINT64, eTestUINT16}),
              eERR_NOT_FOUND);
    // The TestUINT16 that follows the unknown label is still read, so the error does not stop the
    // read.
    EXPECT_EQ(rec.GetUINT16(), 5);
    EXPECT_EQ(rec.GetText(), "t");
}

TEST(EntityXML, ProcessXMLSettingsAbsentSectionOrNoInterface)
{
    auto doc = Doc("<Frame Num=\"0\"><TestSection Num=\"1\"><TestINT8>5</TestINT8></TestSection></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    Recorder impl;
    TestHandler other(3, eTestSection);
    // No TestSection 3 is in the message, so this handler finds nothing to apply and still returns
    // eERR_OK without calling anything.
    EXPECT_EQ(other.ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    TestHandler wrongLabel(1, eTestSection2);
    // The TestSection2 label is looked up directly under Frame, where it does not appear, so again
    // nothing is applied.
    EXPECT_EQ(wrongLabel.ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    TestHandler handler(1, eTestSection);
    // With both interfaces null the call is refused even though the section is present.
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
    EXPECT_TRUE(CursorOnFrame(*doc));

    // Applying to another record: a message holding one value changes only it.
    TestSettings rec(1, eTestSection);
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    // rec holds its full defaults, so after the message only its INT8 differs; a second record
    // given the same single value must then serialise identically.
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, &rec, nullptr), eERR_OK);
    TestSettings expected(1, eTestSection);
    expected.SetSigned(5);
    auto a = Doc(nullptr);
    auto b = Doc(nullptr);
    rec.ToXML(*a, XML_QUERY_ALL, true);
    expected.ToXML(*b, XML_QUERY_ALL, true);
    EXPECT_EQ(Text(*a), Text(*b));
}

TEST(EntityXML, ProcessXMLQueryAnswersWhatTheRequestAsks)
{
    struct Case
    {
        const char* what;
        const char* request; // inside Frame 0
        eXMLQueryType given;
        std::string answer; // inside Frame 0
    };
    const std::string ownSettings = kOwnSettings;
    // Prefixes each line with two spaces, because every answer sits one level inside Frame 0;
    // every text passed here ends with a newline.
    auto indent = [](const std::string& lines) {
        std::string out;
        size_t start = 0;
        while (start < lines.size())
        {
            size_t end = lines.find('\n', start);
            out += "  " + lines.substr(start, end + 1 - start);
            start = end + 1;
        }
        return out;
    };
    const std::string statusOwn = "  <TestString>on</TestString>\n";
    const Case cases[] = {
        {"status then settings, not recursive",
         "<TestSection Num=\"1\"><Query>3</Query><Recursive>0</Recursive></TestSection>",
         XML_QUERY_NONE,
         indent("<TestSection Num=\"1\">\n" + statusOwn + ownSettings + "</TestSection>\n")},
        {"settings, recursive",
         "<TestSection Num=\"1\"><Query>2</Query><Recursive>1</Recursive></TestSection>",
         XML_QUERY_NONE,
         indent("<TestSection Num=\"1\">\n" + ownSettings + AllChildSettings() + "</TestSection>\n")},
        {"status, recursive",
         "<TestSection Num=\"1\"><Query>1</Query><Recursive>1</Recursive></TestSection>",
         XML_QUERY_NONE,
         indent("<TestSection Num=\"1\">\n" + statusOwn +
                "  <TestSection2 Num=\"0\">\n    <TestINT32>4</TestINT32>\n  </TestSection2>\n</TestSection>\n")},
        {"a child named on its own",
         "<TestSection Num=\"1\"><TestSection2 Num=\"1\"><Query>2</Query><Recursive>0</Recursive></TestSection2>"
         "</TestSection>",
         XML_QUERY_NONE,
         indent("<TestSection Num=\"1\">\n  <TestSection2 Num=\"1\">\n    <TestUINT16>7</TestUINT16>\n"
                "    <TestString>abc</TestString>\n  </TestSection2>\n</TestSection>\n")},
        {"another instance is not asked", "<TestSection Num=\"2\"><Query>3</Query></TestSection>",
         XML_QUERY_NONE, ""},
        {"section without a query", "<TestSection Num=\"1\"></TestSection>", XML_QUERY_NONE, ""},
        {"asked by the parent", "", XML_QUERY_STATUS,
         indent("<TestSection Num=\"1\">\n" + statusOwn +
                "  <TestSection2 Num=\"0\">\n    <TestINT32>4</TestINT32>\n  </TestSection2>\n</TestSection>\n")},
    };
    for (const Case& c : cases)
    {
        TestSettings settings(1, eTestSection);
        TestStatus status(1, eTestSection);
        status.SetName("on");
        // Only child 0 carries a status value, so recursive status answers show child 0 alone.
        status.m_ChildStatus[0].SetLevel(4);
        auto request = Doc((std::string("<Frame Num=\"0\"><CmdType>3</CmdType>") + c.request + "</Frame>").c_str());
        auto answer = Doc("<Frame Num=\"0\"></Frame>");
        ASSERT_EQ(request->SelectSection(eFrameSettings, 0), eERR_OK);
        ASSERT_EQ(answer->SelectSection(eFrameSettings, 0), eERR_OK);
        TestHandler handler(1, eTestSection);
        EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, c.given), eERR_OK) << c.what;
        EXPECT_TRUE(CursorOnFrame(*request)) << c.what;
        EXPECT_TRUE(CursorOnFrame(*answer)) << c.what;
        // An empty expectation means nothing was written, which leaves Frame 0 self-closing.
        const std::string expected =
            c.answer.empty() ? "<Frame Num=\"0\" />\n" : "<Frame Num=\"0\">\n" + c.answer + "</Frame>\n";
        EXPECT_EQ(Text(*answer), expected) << c.what;
    }
}

TEST(EntityXML, ProcessXMLQueryWithoutInterfaces)
{
    auto request = Doc("<Frame Num=\"0\"><TestSection Num=\"1\"><Query>3</Query></TestSection></Frame>");
    auto answer = Doc(nullptr);
    TestHandler handler(1, eTestSection);
    // Refused without interfaces, and nothing at all is written to the answer document.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, nullptr, nullptr, XML_QUERY_NONE), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(Text(*answer), "");
}

TEST(EntityXML, ProcessXMLCommandCallsPresentActionsInOrderThenChildren)
{
    struct Case
    {
        const char* what;
        const char* section; // inside Frame 0
        std::map<std::string, eSysErrors> results;
        eSysErrors expected;
        Calls calls;
    };
    const Case cases[] = {
        {"config actions in their own order, then the entity's, then the children",
         "<TestSection Num=\"1\"><Reset/><TestUINT64>1</TestUINT64><Save>0</Save>"
         "<TestSection2 Num=\"1\"><TestINT64/></TestSection2>"
         "<TestSection2 Num=\"9\"><TestINT64/></TestSection2></TestSection>",
         {},
         eERR_OK,
         {"Save", "Reset", "Cut", "child1.Pulse"}},
        {"the last failure is the result",
         "<TestSection Num=\"1\"><Recall/><TestSection2 Num=\"0\"><TestINT64/></TestSection2></TestSection>",
         {{"Recall", eERR_FAILED}, {"child0.Pulse", eERR_NOT_SUPPORTED}},
         eERR_NOT_SUPPORTED,
         {"Recall", "child0.Pulse"}},
        {"absent section", "<TestSection Num=\"2\"><Save/></TestSection>", {}, eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc((std::string("<Frame Num=\"0\">") + c.section + "</Frame>").c_str());
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        Recorder impl;
        impl.log.results = c.results;
        TestHandler handler(1, eTestSection);
        EXPECT_EQ(handler.ProcessXMLCommand(*doc, &impl), c.expected) << c.what;
        EXPECT_EQ(impl.log.calls, c.calls) << c.what;
        EXPECT_TRUE(CursorOnFrame(*doc)) << c.what;
    }
    auto doc = Doc("<Frame Num=\"0\"></Frame>");
    TestHandler handler(1, eTestSection);
    // A null command interface is refused even though no section has been selected in this
    // document.
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
}

} // namespace
