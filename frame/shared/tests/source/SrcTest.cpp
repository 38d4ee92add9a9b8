// The source: its defaults under each kind of owner, its XML both ways (with
// the corrections of out-of-range values) and its text command.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "platform/Log.h"
#include "source/SourceFakes.h"

namespace
{

using Calls = std::vector<std::string>;

struct SrcValues
{
    int bkt = 0, xpt = 19, type = 1, pattern = 1, y = 4096, cr = 32769, cb = 32769, matteSrc = -1, lock = 0;
};

// The text ToXML writes for a source whose values are all set.
std::string SrcXML(const char* element, int num, const SrcValues& v = {})
{
    auto line = [](const char* tag, int value) {
        return std::string("  <") + tag + ">" + std::to_string(value) + "</" + tag + ">\n";
    };
    return std::string("<") + element + " Num=\"" + std::to_string(num) + "\">\n" + line("Bkt", v.bkt) +
           line("XPTInput", v.xpt) + line("SrcType", v.type) + line("TestPattern", v.pattern) +
           line("MatteY", v.y) + line("MatteCr", v.cr) + line("MatteCb", v.cb) + line("MatteSrc", v.matteSrc) +
           line("Lock", v.lock) + "</" + element + ">\n";
}

std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// Each case builds a source for one kind of owner and compares the whole written element. The
// owner's tag picks the element name, and the number goes into `Num`. A fresh record counts as
// set, so all nine children appear.
TEST(SrcSettings, DefaultsByOwner)
{
    // Only the capture source's defaults differ from `SrcValues` here: input 57 and type 0. Every
    // other owner keeps 19 and 1.
    SrcValues capture;
    capture.xpt = 57;
    capture.type = 0;
    struct Case
    {
        SrcSettings src;
        std::string expected;
    };
    const Case cases[] = {
        {SrcSettings(), SrcXML("Src", 0)},
        {SrcSettings(0, eDVESrcTag), SrcXML("DVESrc", 0)},
        {SrcSettings(12, eSrcTag), SrcXML("Src", 12)},
        {SrcSettings(0, ePvwSrcTag), SrcXML("PvwSrc", 0)},
        {SrcSettings(0, eCaptureSrcTag), SrcXML("CapSrc", 0, capture)},
    };
    for (const Case& c : cases)
    {
        // The case is copied into a local, and each check runs on that copy.
        SrcSettings src = c.src;
        EXPECT_TRUE(src.AnythingSet());
        EXPECT_EQ(ToText(src, XML_QUERY_SETTINGS), c.expected);
    }
    // These tie the numbers in the expected XML to their names: the capture default 57 is
    // `XPTInput_FME0_PST_RTN`, and the matte source default -1 is `Color_UseLocal`.
    EXPECT_EQ(SrcSettings(0, eCaptureSrcTag).GetXPTInput(), XPTInput_FME0_PST_RTN);
    EXPECT_EQ(SrcSettings().GetMatteSrc(), Color_UseLocal);
}

// For a source, the `recurse` flag changes nothing. `XML_QUERY_SETTINGS` and `XML_QUERY_ALL` both
// write the full element, while `XML_QUERY_STATUS` and `XML_QUERY_NONE` write nothing.
TEST(SrcSettings, ToXMLByQueryTypeAndFlags)
{
    SrcSettings src(2, eAlphaSrc);
    struct Case
    {
        eXMLQueryType type;
        bool recurse;
        std::string expected;
    };
    const Case cases[] = {
        {XML_QUERY_SETTINGS, true, SrcXML("AlphaSrc", 2)},
        {XML_QUERY_ALL, false, SrcXML("AlphaSrc", 2)},
        {XML_QUERY_STATUS, true, ""},
        {XML_QUERY_NONE, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToText(src, c.type, c.recurse), c.expected) << c.type;

    // Only set values are written; with none the element is dropped.
    src.UnSetAll();
    // `UnSetAll` clears the set flags only. The values themselves stay, as the `SetAll` step below
    // shows.
    EXPECT_FALSE(src.AnythingSet());
    EXPECT_EQ(ToText(src, XML_QUERY_ALL), "");
    // Only these two values get their flags back, so the element holds just `MatteCb` and then
    // `Lock`, still in the fixed child order.
    src.SetMatteCb(7);
    src.SetLocked(true);
    EXPECT_EQ(ToText(src, XML_QUERY_SETTINGS),
              "<AlphaSrc Num=\"2\">\n  <MatteCb>7</MatteCb>\n  <Lock>1</Lock>\n</AlphaSrc>\n");
    // `SetAll` marks every value set again. The earlier values come back unchanged, so only cb 7
    // and lock 1 differ from the defaults.
    src.SetAll();
    SrcValues changed;
    changed.cb = 7;
    changed.lock = 1;
    EXPECT_EQ(ToText(src, XML_QUERY_SETTINGS), SrcXML("AlphaSrc", 2, changed));

    // The status has nothing to write and never leaves an element.
    SrcStatus status(2, eAlphaSrc);
    for (eXMLQueryType type : {XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
        EXPECT_EQ(ToText(status, type), "");
    // A status record has no values of its own, so it reports nothing set.
    EXPECT_FALSE(status.AnythingSet());
}

TEST(SrcSettings, InitKeepsValuesAndCopiesCarryTheElement)
{
    // `XPTInput_SLOT2_IN0` is written as 21 and `SrcType_XPTInput` as 0, the two values the
    // expected XML below carries.
    SrcSettings bucket(12, eSrcTag);
    bucket.SetXPTInput(XPTInput_SLOT2_IN0);
    bucket.SetSrcType(SrcType_XPTInput);

    // A copy takes over the element and number of its source.
    SrcSettings target(0, eFillSrc);
    // Assignment copies the element name and number along with the values. `target` changes from
    // `FillSrc` 0 to `Src` 12.
    target = bucket;
    SrcValues v;
    v.xpt = 21;
    v.type = 0;
    EXPECT_EQ(ToText(target, XML_QUERY_SETTINGS), SrcXML("Src", 12, v));
    SrcSettings copied(bucket);
    EXPECT_EQ(ToText(copied, XML_QUERY_SETTINGS), SrcXML("Src", 12, v));

    // Init gives the owner's element back and keeps values and flags.
    target.Init(0, eFillSrc);
    EXPECT_EQ(ToText(target, XML_QUERY_SETTINGS), SrcXML("FillSrc", 0, v));
    target.UnSetAll();
    // `Init` leaves the set flags as they are, so after `UnSetAll` nothing counts as set.
    target.Init(1, eAlphaSrc);
    EXPECT_FALSE(target.AnythingSet());
    // `SetDataLabel` swaps the element name but keeps the number 1 given by `Init`.
    EXPECT_EQ(target.SetDataLabel(eDVESrcTag), eERR_OK);
    target.SetMatteY(5);
    EXPECT_EQ(ToText(target, XML_QUERY_SETTINGS), "<DVESrc Num=\"1\">\n  <MatteY>5</MatteY>\n</DVESrc>\n");
}

TEST(SrcSettings, SetterTraces)
{
    SrcSettings src(7, eSrcTag);
    // Level 1 with the prefix "S" makes the setters trace into the debug log channel. `LogCapture`
    // only collects messages logged after it is made.
    src.DebugMode(1, "S", false);
    LogCapture capture;
    // Nine setters are called but only seven lines are expected, because `SetMatteSrc` and
    // `SetLocked` write no trace. The bucket and input traces name the record's number, the others
    // name the class. The values show as numbers: `XPTInput_TEST_IN` is 71, `SrcType_Bucket` 3 and
    // `TestPattern_Black` 13.
    src.SetSrcBucket(74);
    src.SetXPTInput(XPTInput_TEST_IN);
    src.SetSrcType(SrcType_Bucket);
    src.SetTestPattern(TestPattern_Black);
    src.SetMatteY(1);
    src.SetMatteCr(2);
    src.SetMatteCb(3);
    src.SetMatteSrc(Color_UseBucket3);
    src.SetLocked(true);
    EXPECT_EQ(capture.Texts(LogChannel::Debug),
              (std::vector<std::string>{"[S]SetSrcBucket(74), Num = 7\n", "[S]SetXPTInput(71), Num = 7\n",
                                        "[S]SrcSettings::SetSrcType(3)\n", "[S]SrcSettings::SetTestPattern(13)\n",
                                        "[S]SrcSettings::SetMatteY(1)\n", "[S]SrcSettings::SetMatteCr(2)\n",
                                        "[S]SrcSettings::SetMatteCb(3)\n"}));
    // Level 0 silences them.
    src.DebugMode(0, "S", false);
    src.SetSrcBucket(1);
    // At level 0 the extra setter adds no line, so the count stays at seven.
    EXPECT_EQ(capture.Texts(LogChannel::Debug).size(), 7u);
}

TEST(SrcSettings, CallIFAndDiffAndCallIF)
{
    // `CallIF` on a full default record calls every setter, in this fixed order, between
    // `StartChunk` and `EndChunk`.
    const Calls all = {"StartChunk",         "SetSrcBucket(0)", "SetXPTInput(19)",   "SetSrcType(1)",
                       "SetTestPattern(1)",  "SetMatteY(4096)", "SetMatteCr(32769)", "SetMatteCb(32769)",
                       "SetMatteSrc(-1)",    "SetLocked(0)",    "EndChunk"};
    SrcSettings src;
    {
        CallLog log;
        // The empty second argument leaves the call names bare in the log, as the expected lists
        // show.
        RecordingSrc impl(log, "");
        EXPECT_EQ(src.CallIF(&impl), eERR_OK);
        EXPECT_EQ(log.calls, all);
    }
    struct Case
    {
        const char* what;
        void (*change)(RecordingSrc&);
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
        Calls calls;
    };
    // The recorder's `values` stand for the current state. `DiffAndCallIF` calls only the setters
    // whose value differs, always inside the chunk calls. For example, the recorder holds input 71
    // and lock on while the record holds 19 and 0, so only those two setters run, with the
    // record's values.
    const Case cases[] = {
        {"same values", [](RecordingSrc&) {}, {}, eERR_OK, {"StartChunk", "EndChunk"}},
        {"other input and lock",
         [](RecordingSrc& r) {
             r.values.SetXPTInput(XPTInput_TEST_IN);
             r.values.SetLocked(true);
         },
         {},
         eERR_OK,
         {"StartChunk", "SetXPTInput(19)", "SetLocked(0)", "EndChunk"}},
        {"a failing setter",
         [](RecordingSrc& r) {
             r.values.SetMatteY(1);
             r.values.SetMatteCb(2);
         },
         {{"SetMatteY", eERR_OUT_OF_RANGE}, {"SetMatteCb", eERR_VALUE_ALREADY_SET}},
         eERR_OUT_OF_RANGE,
         {"StartChunk", "SetMatteY(4096)", "SetMatteCb(32769)", "EndChunk"}},
    };
    for (const Case& c : cases)
    {
        CallLog log;
        log.results = c.results;
        RecordingSrc impl(log, "");
        c.change(impl);
        // The same recorder fills both interface arguments. A null in either one gives
        // `eERR_NO_IMPLEMENTOR`, as checked further down.
        EXPECT_EQ(src.DiffAndCallIF(&impl, &impl), c.result) << c.what;
        EXPECT_EQ(log.calls, c.calls) << c.what;
    }

    // A partial record applies only what it holds.
    CallLog log;
    RecordingSrc impl(log, "");
    src.UnSetAll();
    // With only the test pattern set, `CallIF` sends just that value: `TestPattern_SmpteBars` is
    // 11.
    src.SetTestPattern(TestPattern_SmpteBars);
    EXPECT_EQ(src.CallIF(&impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"StartChunk", "SetTestPattern(11)", "EndChunk"}));

    EXPECT_EQ(src.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(src.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(src.DiffAndCallIF(nullptr, &impl), eERR_NO_IMPLEMENTOR);
    SrcStatus status;
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    // A status record accepts an interface and returns OK, but fails with no interface.
    EXPECT_EQ(status.CallIF(&impl), eERR_OK);
}

TEST(SrcHandler, ProcessXMLSettingsOrderAndCorrections)
{
    struct Case
    {
        const char* body; // the content of DVESrc 0 inside Frame 0
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
        Calls calls;
    };
    // The setters run in a fixed order whatever the document's order: `SrcType` follows the three
    // matte components, and `MatteSrc` and `Lock` come last. Unlike `CallIF`, this path makes no
    // chunk calls. Out-of-range values are replaced as each case shows. MatteSrc 7 and -2 give 0,
    // SrcType 9 and -1 give 0, TestPattern 17 gives 0, and XPTInput 80 and -1 give 19. Lock 2
    // gives 1, but 65536 gives 0.
    const Case cases[] = {
        // The type comes after the matte components, whatever the document order.
        {"<Lock>0</Lock><MatteSrc>2</MatteSrc><SrcType>3</SrcType><MatteCb>3</MatteCb><MatteCr>2</MatteCr>"
         "<MatteY>1</MatteY><TestPattern>16</TestPattern><XPTInput>71</XPTInput><Bkt>74</Bkt>",
         {},
         eERR_OK,
         {"SetSrcBucket(74)", "SetXPTInput(71)", "SetTestPattern(16)", "SetMatteY(1)", "SetMatteCr(2)",
          "SetMatteCb(3)", "SetSrcType(3)", "SetMatteSrc(2)", "SetLocked(0)"}},
        // Out of range: the read defaults, not the construction defaults.
        {"<MatteSrc>7</MatteSrc><SrcType>9</SrcType><Lock>2</Lock>",
         {},
         eERR_OK,
         {"SetSrcType(0)", "SetMatteSrc(0)", "SetLocked(1)"}},
        {"<XPTInput>80</XPTInput><TestPattern>17</TestPattern><MatteSrc>-2</MatteSrc><SrcType>-1</SrcType>",
         {},
         eERR_OK,
         {"SetXPTInput(19)", "SetTestPattern(0)", "SetSrcType(0)", "SetMatteSrc(0)"}},
        {"<XPTInput>-1</XPTInput><Lock>65536</Lock>", {}, eERR_OK, {"SetXPTInput(19)", "SetLocked(0)"}},
        // Unchecked: a bucket above 74 is stored as it comes; components are cut to 16 bits.
        {"<Bkt>250</Bkt><MatteY>70000</MatteY><MatteCr>65535</MatteCr>",
         {},
         eERR_OK,
         {"SetSrcBucket(250)", "SetMatteY(4464)", "SetMatteCr(65535)"}},
        // A failing setter is reported; the rest is still applied.
        {"<TestPattern>2</TestPattern><MatteY>9</MatteY>",
         {{"SetTestPattern", eERR_OUT_OF_RANGE}},
         eERR_OUT_OF_RANGE,
         {"SetTestPattern(2)", "SetMatteY(9)"}},
        {"", {}, eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        // A `DVESrc` 1 with bucket 1 comes first in the document, so the handler has to find
        // number 0 by its `Num`. Bucket 1 never shows up among the calls.
        const std::string text =
            std::string("<Frame Num=\"0\"><DVESrc Num=\"1\"><Bkt>1</Bkt></DVESrc><DVESrc Num=\"0\">") + c.body +
            "</DVESrc></Frame>";
        auto doc = Doc(text.c_str());
        // The frame section is selected around each run, and unselecting must still succeed once
        // the handler is done.
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        CallLog log;
        log.results = c.results;
        RecordingSrc impl(log, "");
        SrcHandler handler(0, eDVESrcTag);
        EXPECT_EQ(handler.ProcessXMLSettings(*doc, &impl, &impl), c.result) << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
        EXPECT_EQ(doc->UnSelectSection(eFrameSettings, 0), eERR_OK) << c.body;
    }

    // Absent section, status interface only, no interface.
    auto doc = Doc("<Frame Num=\"0\"><DVESrc Num=\"0\"><Bkt>3</Bkt></DVESrc></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    CallLog log;
    RecordingSrc impl(log, "");
    // There is no `Src` element in this document, so a handler for `eSrcTag` applies nothing and
    // still returns OK.
    EXPECT_EQ(SrcHandler(0, eSrcTag).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    // With only the second interface given, the call succeeds but nothing is applied. With
    // neither, it fails.
    EXPECT_EQ(SrcHandler(0, eDVESrcTag).ProcessXMLSettings(*doc, nullptr, &impl), eERR_OK);
    EXPECT_EQ(SrcHandler(0, eDVESrcTag).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(doc->UnSelectSection(eFrameSettings, 0), eERR_OK);
}

TEST(SrcHandler, ProcessXMLQueryAndCommand)
{
    struct Case
    {
        const char* request; // inside Frame 0
        eXMLQueryType parent;
        std::string answer;
    };
    // `Query` 2 asks for the settings, 3 for everything and 1 for the status, which a source does
    // not have. A request without `Recursive`, or for another `Num`, gets no answer. With no
    // request element, the parent's query type decides instead.
    const Case cases[] = {
        {"<DVESrc Num=\"0\"><Query>2</Query><Recursive>0</Recursive></DVESrc>", XML_QUERY_NONE, SrcXML("DVESrc", 0)},
        {"<DVESrc Num=\"0\"><Query>3</Query><Recursive>1</Recursive></DVESrc>", XML_QUERY_NONE, SrcXML("DVESrc", 0)},
        {"<DVESrc Num=\"0\"><Query>1</Query><Recursive>1</Recursive></DVESrc>", XML_QUERY_NONE, ""},
        {"<DVESrc Num=\"0\"><Query>2</Query></DVESrc>", XML_QUERY_NONE, ""},
        {"<DVESrc Num=\"1\"><Query>2</Query><Recursive>0</Recursive></DVESrc>", XML_QUERY_NONE, ""},
        {"", XML_QUERY_SETTINGS, SrcXML("DVESrc", 0)},
        {"", XML_QUERY_STATUS, ""},
    };
    // The settings are fresh, so every answer that is written equals the default `DVESrc` 0
    // element.
    SrcSettings settings(0, eDVESrcTag);
    SrcStatus status(0, eDVESrcTag);
    SrcHandler handler(0, eDVESrcTag);
    for (const Case& c : cases)
    {
        const std::string text = std::string("<Frame Num=\"0\">") + c.request + "</Frame>";
        auto request = Doc(text.c_str());
        auto answer = Doc(nullptr);
        ASSERT_EQ(request->SelectSection(eFrameSettings, 0), eERR_OK);
        EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, c.parent), eERR_OK) << c.request;
        EXPECT_EQ(Text(*answer), c.answer) << c.request;
        EXPECT_EQ(request->UnSelectSection(eFrameSettings, 0), eERR_OK) << c.request;
    }
    auto request = Doc("<DVESrc Num=\"0\"><Save/></DVESrc>");
    // With both records null, the handler fails even though the request names no frame section.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *request, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);

    // A source has no XML commands.
    CallLog log;
    RecordingSrc impl(log, "");
    // The command returns OK with an interface and makes no calls on it. With no interface it
    // fails.
    EXPECT_EQ(handler.ProcessXMLCommand(*request, &impl), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(*request, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(log.calls.empty());
}

TEST(SrcHandler, TextCommand)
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
    // The reply echoes the command name and then the error code, with +0000 for success.
    const Case cases[] = {
        {"SRC -x 21", eCMD_FRAME_SRC, {}, eERR_OK, {"SetXPTInput(21)"}, "SRC -e +0000"},
        // Applied in a fixed order, whatever the line's.
        {"SRC --lock=1 --cbucket=-1 -t3 -b3 -r2 -y1 -p16 -x71 --srcbucket=74",
         eCMD_FRAME_SRC,
         {},
         eERR_OK,
         {"SetSrcBucket(74)", "SetXPTInput(71)", "SetTestPattern(16)", "SetMatteY(1)", "SetMatteCr(2)",
          "SetMatteCb(3)", "SetSrcType(3)", "SetMatteSrc(-1)", "SetLocked(1)"},
         "SRC -e +0000"},
        // Out of range or malformed: skipped without complaint.
        {"SRC -x80 --srcbucket=75 --cbucket=4 --lock=2 -t4 -p17 -y65536 -r-1 -bx",
         eCMD_FRAME_SRC,
         {},
         eERR_OK,
         {},
         "SRC -e +0000"},
        {"SRC", eCMD_FRAME_SRC, {}, eERR_OK, {}, "SRC -e +0000"},
        // A failing setter ends the command.
        {"SRC -x 5 -p 2 -y 9",
         eCMD_FRAME_SRC,
         {{"SetTestPattern", eERR_OUT_OF_RANGE}},
         eERR_OUT_OF_RANGE,
         {"SetXPTInput(5)", "SetTestPattern(2)"},
         "SRC -e -9994"},
        {"SRC -x 5 -y 9",
         eCMD_FRAME_SRC,
         {{"SetXPTInput", eERR_VALUE_ALREADY_SET}},
         eERR_OK,
         {"SetXPTInput(5)", "SetMatteY(9)"},
         "SRC -e +0000"},
        // The query options answer and nothing else is applied.
        {"SRC --qall -x 5", eCMD_FRAME_SRC, {}, eERR_OK, {}, "SRC -e +0000" + SrcXML("DVESrc", 0)},
        {"SRC --qsettings", eCMD_FRAME_SRC, {}, eERR_OK, {}, "SRC -e +0000" + SrcXML("DVESrc", 0)},
        {"SRC --qstatus -t 2", eCMD_FRAME_SRC, {}, eERR_OK, {}, "SRC -e +0000"},
        // The owners' commands that reach a source.
        {"AUXOUT -t 0", eCMD_MECARD_AUXOUT, {}, eERR_OK, {"SetSrcType(0)"}, "AUXOUT -e +0000"},
        {"BGSRC -t 0", eCMD_MECARD_BGSRC, {}, eERR_OK, {"SetSrcType(0)"}, "BGSRC -e +0000"},
        {"KEYSRC -t 0", eCMD_MECARD_KEYSRC, {}, eERR_OK, {"SetSrcType(0)"}, "KEYSRC -e +0000"},
        {"SRCBUCKETS -t 0", eCMD_FRAME_SRCBUCKETS, {}, eERR_OK, {"SetSrcType(0)"}, "SRCBUCKETS -e +0000"},
        {"STSRC -t 0", eCMD_FRAME_STSRC, {}, eERR_OK, {"SetSrcType(0)"}, "STSRC -e +0000"},
        // Any other number: no reply (the owner answers).
        {"BORDER -t 0", eCMD_FRAME_BORDER, {}, eERR_CMD_NOT_FOUND, {}, ""},
    };
    for (const Case& c : cases)
    {
        SrcSettings settings(0, eDVESrcTag);
        SrcStatus status(0, eDVESrcTag);
        CallLog log;
        log.results = c.results;
        RecordingSrc impl(log, "");
        SrcHandler handler(0, eDVESrcTag);
        MemoryConsole console;
        CmdLine line(c.line, c.number, console.ui.get());
        // Each case gets fresh records and a fresh console, so no reply or call carries over to
        // the next case.
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // A missing interface: -9984 and no reply.
    SrcSettings settings;
    SrcStatus status;
    CallLog log;
    RecordingSrc impl(log, "");
    SrcHandler handler;
    MemoryConsole console;
    CmdLine line("SRC -x 3", eCMD_FRAME_SRC, console.ui.get());
    // Null as the seventh argument of `ProcessCmd`, or as the third of `HandleSRC`, ends the
    // command before any setter runs.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, nullptr, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.HandleSRC(line.cmd.get(), &impl, nullptr, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
