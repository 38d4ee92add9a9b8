// The output stage: test pattern (TP), raster box (RASTER) and the output that
// binds them with its video colour, its XML form and its command routing.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "output/OutputFakes.h"
#include "platform/Log.h"

namespace
{

using Calls = std::vector<std::string>;

// Prefixes every line with `by` spaces and ends each with a newline, so a nested record's expected
// text can be placed inside its parent's.
std::string Indent(const std::string& text, int by)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        out += std::string(by, ' ') + line + "\n";
    return out;
}

// Expected default colour child, as the test pattern emits it when recursing.
const std::string kBlack = "<Color Num=\"0\">\n  <Type>-1</Type>\n  <Y>4096</Y>\n  <Cr>32768</Cr>\n  <Cb>32768</Cb>\n"
                           "</Color>\n";
// Expected test pattern record; withColor false matches a non-recursive query, which leaves out
// the colour child.
std::string TestPatternXML(int pattern, bool withColor = true)
{
    return "<TestPattern Num=\"0\">\n  <TestPattern>" + std::to_string(pattern) + "</TestPattern>\n" +
           (withColor ? Indent(kBlack, 2) : "") + "</TestPattern>\n";
}
std::string RasterBoxXML(int mode)
{
    return "<RasterBox Num=\"0\">\n  <RasterBoxMode>" + std::to_string(mode) + "</RasterBoxMode>\n</RasterBox>\n";
}

// Serialises a record into a fresh document and returns its text; recurse false keeps the children
// out.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

TEST(TestPattern, RecordsAndXML)
{
    TestPatternSettings tp;
    // Settings and a recursive query give the pattern and its colour; a non-recursive ALL gives
    // the pattern alone; neither record has status fields.
    EXPECT_EQ(ToText(tp, XML_QUERY_SETTINGS), TestPatternXML(0));
    EXPECT_EQ(ToText(tp, XML_QUERY_ALL, false), TestPatternXML(0, false));
    EXPECT_EQ(ToText(tp, XML_QUERY_STATUS), "");
    TestPatternStatus status;
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");

    // Without a pattern the colour is still replayed, in its own chunk only.
    CallLog log;
    // The empty name keeps the log keys unprefixed: "SetTestPattern" and "color.SetY".
    RecordingTestPattern impl(log, "");
    tp.UnSetEnables(0);
    tp.SetTestPattern(TestPattern_SmpteBars);
    EXPECT_EQ(tp.CallIF(&impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"SetTestPattern(11)", "color.StartChunk", "color.SetType(-1)", "color.SetY(4096)",
                                "color.SetCr(32768)", "color.SetCb(32768)", "color.EndChunk"}));
    log.calls.clear();
    tp.UnSetAll();
    // After UnSetAll, only Y is set, so the diff sends only that field, still wrapped in the
    // colour's own chunk.
    tp.GetColorSettings().SetY(5000);
    impl.values.SetTestPattern(TestPattern_SmpteBars);
    EXPECT_EQ(tp.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"color.StartChunk", "color.SetY(5000)", "color.EndChunk"}));
    // Both setters fail. The pattern's eERR_OUT_OF_RANGE comes first in the replay, yet CallIF
    // reports the colour's eERR_FAILED.
    log.results = {{"color.SetY", eERR_FAILED}, {"SetTestPattern", eERR_OUT_OF_RANGE}};
    tp.SetAll();
    EXPECT_EQ(tp.CallIF(&impl), eERR_FAILED);
    EXPECT_EQ(tp.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(TestPattern, ProcessXMLSettings)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    const Case cases[] = {
        {"<TestPattern>16</TestPattern><Color Num=\"0\"><Y>9</Y></Color>",
         {"StartChunk", "SetTestPattern(16)", "color.StartChunk", "color.SetY(9)", "color.EndChunk", "EndChunk"}},
        // Out of range: reported, Off instead.
        {"<TestPattern>17</TestPattern>", {"StartChunk", "SetTestPattern(0)", "EndChunk"}},
        {"", {"StartChunk", "EndChunk"}},
    };
    // Each body is wrapped in an Output section and that section is selected, so the handler looks
    // for its TestPattern inside it.
    for (const Case& c : cases)
    {
        const std::string text = std::string("<Output Num=\"0\"><TestPattern Num=\"0\">") + c.body +
                                 "</TestPattern></Output>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eOutputTag, 0), eERR_OK);
        CallLog log;
        RecordingTestPattern impl(log, "");
        LogCapture capture;
        EXPECT_EQ(TestPatternHandler().ProcessXMLSettings(*doc, &impl, &impl), eERR_OK) << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
        // The range warning is logged exactly when the body holds 17, that is, only in the case
        // that falls back to 0.
        EXPECT_EQ(capture.All().find("out of range 17") != std::string::npos,
                  std::string(c.body).find("17") != std::string::npos);
    }

    // A setter failure is passed on; a document without the section is nothing.
    auto doc = Doc("<TestPattern Num=\"0\"><TestPattern>3</TestPattern></TestPattern>");
    CallLog log;
    log.results = {{"SetTestPattern", eERR_FAILED}};
    RecordingTestPattern impl(log, "");
    EXPECT_EQ(TestPatternHandler().ProcessXMLSettings(*doc, &impl, nullptr), eERR_FAILED);
    auto other = Doc("<Output Num=\"0\"/>");
    log.calls.clear();
    // With no TestPattern section there are no calls and eERR_OK; with both pointers null,
    // eERR_NO_IMPLEMENTOR is returned even though the section is absent.
    EXPECT_EQ(TestPatternHandler().ProcessXMLSettings(*other, &impl, &impl), eERR_OK);
    EXPECT_EQ(TestPatternHandler().ProcessXMLSettings(*other, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(log.calls.empty());
}

TEST(RasterBox, RecordsAndXML)
{
    RasterBoxSettings rb;
    EXPECT_EQ(ToText(rb, XML_QUERY_SETTINGS), RasterBoxXML(0));
    EXPECT_EQ(ToText(rb, XML_QUERY_STATUS), "");
    RasterBoxStatus status;
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");

    // Text paired with the expected mode: "1" gives 1, while "2" and "-1" both fall back to 0.
    const std::pair<const char*, int> documents[] = {{"1", 1}, {"2", 0}, {"-1", 0}};
    for (const auto& [text, mode] : documents)
    {
        const std::string xml =
            std::string("<RasterBox Num=\"0\"><RasterBoxMode>") + text + "</RasterBoxMode></RasterBox>";
        auto doc = Doc(xml.c_str());
        RasterBoxSettings target;
        // Starting the target at On shows that the handler actively writes the 0 for out-of-range
        // text.
        target.SetRasterBoxMode(Mode_On);
        EXPECT_EQ(RasterBoxHandler().ProcessXMLSettings(*doc, &target, &status), eERR_OK);
        EXPECT_EQ(target.GetRasterBoxMode(), mode) << text;
    }
    // Unlike the others, an absent section is reported.
    auto doc = Doc("<Output Num=\"0\"/>");
    EXPECT_EQ(RasterBoxHandler().ProcessXMLSettings(*doc, &rb, &status), eERR_NOT_FOUND);
    EXPECT_EQ(RasterBoxHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // A status query leaves nothing; a settings query the mode.
    auto request = Doc("<RasterBox Num=\"0\"><Query>1</Query></RasterBox>");
    auto answer = Doc(nullptr);
    // The same answer document is reused: the first call leaves it empty, so the second call's
    // text is all that Text returns.
    EXPECT_EQ(RasterBoxHandler().ProcessXMLQuery(*request, *answer, &rb, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
    EXPECT_EQ(RasterBoxHandler().ProcessXMLQuery(*request, *answer, &rb, &status, XML_QUERY_SETTINGS), eERR_OK);
    EXPECT_EQ(Text(*answer), RasterBoxXML(0));
}

TEST(Output, RecordsAndXMLForm)
{
    OutputSettings output(3, ePGMOutputTag);
    EXPECT_EQ(output.m_num, 0); // always instance 0
    // Children appear in a fixed order (video colour, test pattern, raster box) under the label
    // given to the constructor.
    const std::string fresh = "<PGMOutput Num=\"0\">\n" +
                              Indent(VideoColorXML("VideoColor", kDefaultLevels, 0, 1, "1.000000", 0), 2) +
                              Indent(TestPatternXML(0), 2) + Indent(RasterBoxXML(0), 2) + "</PGMOutput>\n";
    EXPECT_EQ(ToText(output, XML_QUERY_SETTINGS), fresh);
    EXPECT_EQ(ToText(output, XML_QUERY_ALL), fresh);
    // The output has no fields of its own, so without recursion nothing is written.
    EXPECT_EQ(ToText(output, XML_QUERY_SETTINGS, false), "");
    EXPECT_EQ(ToText(output, XML_QUERY_STATUS), "");
    OutputStatus status(0, ePGMOutputTag);
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");

    // The output range set, not the input's.
    VideoColorSettings& vc = *static_cast<VideoColorSettings*>(output.GetVideoColorSetIF());
    EXPECT_EQ(vc.SetBrightness(24), eERR_OUT_OF_RANGE);
    EXPECT_EQ(vc.SetBrightness(25), eERR_OK);
    EXPECT_EQ(VideoColorSettings().SetBrightness(49), eERR_OUT_OF_RANGE);

    // SetDefaults is the video colour's only.
    output.GetTestPatternSettings().SetTestPattern(TestPattern_White);
    // Brightness returns to 100, but the White pattern survives.
    output.SetDefaults();
    EXPECT_EQ(vc.GetBrightness(), 100);
    EXPECT_EQ(output.GetTestPatternSettings().GetTestPattern(), TestPattern_White);

    // Copies carry the children; a replay ends with EndChunk(record).
    OutputSettings copy;
    copy = output;
    copy.UnSetAll();
    EXPECT_FALSE(copy.AnythingSet());
    copy.GetTestPatternSettings().SetTestPattern(TestPattern_Black);
    static_cast<RasterBoxSettings*>(copy.GetRasterBoxSetIF())->SetRasterBoxMode(Mode_On);
    RecordingOutput impl;
    impl.log.results = {{"tp.SetTestPattern", eERR_FAILED}};
    // The failing pattern setter does not stop the replay: the raster box and the closing
    // EndChunk(output) are still sent, and the failure is returned.
    EXPECT_EQ(copy.CallIF(&impl), eERR_FAILED);
    // (a colour always replays in a chunk of its own)
    EXPECT_EQ(impl.log.calls, (Calls{"tp.SetTestPattern(13)", "tp.color.StartChunk", "tp.color.EndChunk",
                                     "rb.SetRasterBoxMode(1)", "EndChunk(output)"}));
    impl.log.calls.clear();
    impl.tp.values.SetTestPattern(TestPattern_Off);
    // Only values that differ from the fake's records are sent. The fake's pattern, reset to Off,
    // differs from Black, while the raster box does not appear.
    EXPECT_EQ(copy.DiffAndCallIF(&impl, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"tp.SetTestPattern(13)", "tp.color.StartChunk", "tp.color.EndChunk",
                                     "EndChunk(output)"}));
    EXPECT_EQ(copy.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Output, ProcessXMLSettings)
{
    struct Case
    {
        const char* body;
        eSysErrors result;
        Calls calls;
    };
    const Case cases[] = {
        // The colour is applied; the absent raster box is reported.
        {"<VideoColor Num=\"0\"><Hue>5</Hue></VideoColor>", eERR_NOT_FOUND, {"vc.SetHue(5)"}},
        {"<RasterBox Num=\"0\"><RasterBoxMode>1</RasterBoxMode></RasterBox>", eERR_OK, {"rb.SetRasterBoxMode(1)"}},
        {"<VideoColor Num=\"0\"><Bright>10</Bright></VideoColor><TestPattern Num=\"0\"><TestPattern>2</TestPattern>"
         "</TestPattern><RasterBox Num=\"0\"/>",
         eERR_OK,
         {"vc.SetBrightness(10)", "tp.StartChunk", "tp.SetTestPattern(2)", "tp.EndChunk"}},
    };
    for (const Case& c : cases)
    {
        // The ME section is selected; the handler then finds its own label, PGMOutput, inside it.
        const std::string text = std::string("<ME Num=\"0\"><PGMOutput Num=\"0\">") + c.body + "</PGMOutput></ME>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eMETag, 0), eERR_OK);
        RecordingOutput impl;
        EXPECT_EQ(OutputHandler(0, ePGMOutputTag).ProcessXMLSettings(*doc, &impl, &impl), c.result) << c.body;
        EXPECT_EQ(impl.log.calls, c.calls) << c.body;
        // Another output's label: not there, no error.
        impl.log.calls.clear();
        EXPECT_EQ(OutputHandler(0, ePSTOutputTag).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
        EXPECT_EQ(OutputHandler(0, ePGMOutputTag).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
        EXPECT_TRUE(impl.log.calls.empty());
    }

    // Into the records: a round trip keeps every value.
    OutputSettings source(0, eAUXOutputTag);
    source.GetTestPatternSettings().SetTestPattern(TestPattern_Burst);
    static_cast<VideoColorSettings*>(source.GetVideoColorSetIF())->SetGamma(0.5f);
    auto doc = Doc(nullptr);
    source.ToXML(*doc, XML_QUERY_SETTINGS, true);
    OutputSettings target(0, eAUXOutputTag);
    OutputStatus status(0, eAUXOutputTag);
    EXPECT_EQ(OutputHandler(0, eAUXOutputTag).ProcessXMLSettings(*doc, &target, &status), eERR_OK);
    EXPECT_EQ(ToText(target, XML_QUERY_SETTINGS), ToText(source, XML_QUERY_SETTINGS));
    EXPECT_EQ(target.GetTestPatternSettings().GetTestPattern(), TestPattern_Burst);
}

TEST(Output, CommandRouting)
{
    struct Case
    {
        // Command number, the text typed, the expected result, the setter calls, and the console
        // reply. In these cases eERR_OK replies "+0000", eERR_CMD_PARAM_ERROR replies "-8999" and
        // eERR_CMD_NOT_FOUND replies "-9000".
        INT32 number;
        const char* line;
        eSysErrors result;
        Calls calls;
        std::string sent;
    };
    // Unlike the XML path, which falls back to Off, the command path rejects pattern 17 outright.
    // A query is answered with XML and its other options, such as "-m 1", are not applied.
    const Case cases[] = {
        {eCMD_FRAME_OUTPUT, "OUTPUT", eERR_CMD_PARAM_ERROR, {}, "OUTPUT -e -8999"},
        {eCMD_FRAME_TP, "TP -t 16", eERR_OK, {"tp.SetTestPattern(16)"}, "TP -e +0000"},
        {eCMD_FRAME_TP, "TP -t 17", eERR_CMD_PARAM_ERROR, {}, "TP -e -8999"},
        {eCMD_FRAME_TP, "TP", eERR_CMD_PARAM_ERROR, {}, "TP -e -8999"},
        // "color": the colour's command serves the whole line.
        {eCMD_FRAME_TP, "TP --color -t 3 -y 7", eERR_OK, {"tp.color.SetY(7)"}, "TP -e +0000"},
        {eCMD_FRAME_COLOR, "COLOR -y 8", eERR_OK, {"tp.color.SetY(8)"}, "COLOR -e +0000"},
        {eCMD_FRAME_VIDCOL, "VIDCOL --ibrt 25", eERR_OK, {"vc.SetBrightness(25)"}, "VIDCOL -e +0000"},
        {eCMD_FRAME_VIDCOL, "VIDCOL --ibrt 24", eERR_CMD_PARAM_ERROR, {}, "VIDCOL -e -8999"},
        {eCMD_FRAME_RASTER, "RASTER -m 1", eERR_OK, {"rb.SetRasterBoxMode(1)"}, "RASTER -e +0000"},
        {eCMD_FRAME_RASTER, "RASTER -m 2", eERR_CMD_PARAM_ERROR, {}, "RASTER -e -8999"},
        {eCMD_FRAME_RASTERCOL, "RASTERCOL -y 5 -m 1", eERR_CMD_NOT_FOUND, {}, "RASTERCOL -e -9000"},
        {eCMD_FRAME_SRC, "SRC -m 1", eERR_CMD_NOT_FOUND, {}, "SRC -e -9000"},
        {eCMD_FRAME_OUTPUT, "OUTPUT --qsettings --norecurse", eERR_OK, {}, "OUTPUT -e +0000"},
        {eCMD_FRAME_RASTER, "RASTER --qsettings -m 1", eERR_OK, {}, "RASTER -e +0000" + RasterBoxXML(0)},
        {eCMD_FRAME_TP, "TP --qsettings", eERR_OK, {}, "TP -e +0000" + TestPatternXML(0)},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, so query answers always show the defaults.
        OutputSettings settings(0, eCLNOutputTag);
        OutputStatus status(0, eCLNOutputTag);
        RecordingOutput impl;
        MemoryConsole console;
        CmdLine line(c.line, c.number, console.ui.get());
        EXPECT_EQ(OutputHandler(0, eCLNOutputTag)
                      .ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // OUTPUT's query answer includes the children.
    OutputSettings settings(0, eCLNOutputTag);
    OutputStatus status(0, eCLNOutputTag);
    RecordingOutput impl;
    MemoryConsole console;
    CmdLine query("OUTPUT --qsettings", eCMD_FRAME_OUTPUT, console.ui.get());
    EXPECT_EQ(OutputHandler(0, eCLNOutputTag)
                  .ProcessCmd(query.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_OK);
    EXPECT_EQ(console.Take(), "OUTPUT -e +0000" + ToText(settings, XML_QUERY_SETTINGS));
    CmdLine missing("TP -t 1", eCMD_FRAME_TP, console.ui.get());
    // With the sixth argument null, the command fails with eERR_NO_IMPLEMENTOR and nothing is sent
    // to the console.
    EXPECT_EQ(OutputHandler().ProcessCmd(missing.cmd.get(), &impl, &impl, &impl, &settings, nullptr, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
}

TEST(Output, QueryAndXMLCommands)
{
    OutputSettings settings(0, eOutputTag);
    OutputStatus status(0, eOutputTag);
    OutputHandler handler;
    // Settings of the output and, as asked of the children, theirs.
    auto request = Doc("<Output Num=\"0\"><Query>2</Query><Recursive>1</Recursive></Output>");
    auto answer = Doc(nullptr);
    // XML_QUERY_NONE leaves the request's Query value to decide: 2 answers with the settings, 1
    // answers with nothing.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), ToText(settings, XML_QUERY_SETTINGS));
    auto statusOnly = Doc("<Output Num=\"0\"><Query>1</Query><Recursive>1</Recursive></Output>");
    auto none = Doc(nullptr);
    EXPECT_EQ(handler.ProcessXMLQuery(*statusOnly, *none, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*none), "");

    RecordingOutput impl;
    // The request carries no command, so the implementor is never called; a null implementor is
    // still reported.
    EXPECT_EQ(handler.ProcessXMLCommand(*request, &impl), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(*request, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

} // namespace
