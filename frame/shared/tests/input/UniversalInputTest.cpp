// The universal input (UINPUT) and its three connectors (UICON): defaults,
// checked and unchecked reads from documents and the console, EDID names of
// any length, the connectors' save, recall and reset, and the analog limits
// of the HD15 connector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "geometry/WindowGeometry.h"
#include "input/UIFakes.h"
#include "mixer/MixerFakes.h" // FakeFrameModel
#include "video/VideoFormatContainer.h"

namespace
{

using Calls = std::vector<std::string>;

// Serializes a record into a fresh empty document and returns its text; an empty string means
// nothing was written.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

template <class GetIF>
std::string EdidOf(GetIF& rec)
{
    // The zeroed 20-byte buffer holds up to 19 characters plus the terminator, the longest name a
    // record keeps; the call itself must succeed.
    char name[20] = {};
    EXPECT_EQ(rec.GetEdidName(name, sizeof name), eERR_OK);
    return name;
}

// A connector's eight interfaces: real records and recording commands.
template <class Settings, class Status, class Handler>
struct ConnectorFixture
{
    // One label names the XML section for settings, status and handler alike (eSavedDVIInput gives
    // "SvdDVIIn"); commands are logged under "c", and Init(0) numbers the connector 0.
    explicit ConnectorFixture(eDataLabel label) : settings(label), status(label), handler(label), cmds(log, "c")
    {
        settings.Init(0);
    }
    // Like the card fixture's Run, but the line goes straight to this connector's handler, with
    // the settings record as all three settings-side interfaces and the status record as all three
    // status-side ones.
    eSysErrors Run(const char* text, INT32 number)
    {
        CmdLine line(text, number, console.ui.get());
        return handler.ProcessCmd(line.cmd.get(), &cmds, &settings, &settings, &settings, &status, &status, &status);
    }
    Settings settings;
    Status status;
    Handler handler;
    CallLog log;
    RecordingConnectorCommands cmds;
    MemoryConsole console;
};
using DVIFixture = ConnectorFixture<DVIInputSettings, DVIInputStatus, DVIInputHandler>;
using SDIFixture = ConnectorFixture<SDIInputSettings, SDIInputStatus, SDIInputHandler>;
using HD15Fixture = ConnectorFixture<HD15InputSettings, HD15InputStatus, HD15InputHandler>;

TEST(UniversalInput, InitDefaults)
{
    UniversalInputSettings ui;
    // Before Init the record must not report both that something is set and that auto-acquire is
    // set.
    EXPECT_FALSE(ui.AnythingSet() && ui.m_AutoAcquireModeIsSet);
    ui.Init(7);
    EXPECT_EQ(ui.GetAutoAcquireMode(), Mode_On);
    EXPECT_EQ(ui.GetSharpness(), 0);
    EXPECT_EQ(ui.GetFlickerFilter(), 12);
    EXPECT_EQ(ui.GetPullDownDetection(), Mode_Off);
    EXPECT_EQ(ui.GetMotionThreshold(), 15);
    EXPECT_EQ(ui.GetDeinterlacerType(), eDeinterlacerType_MotionAdapt);
    EXPECT_STREQ(ui.m_VideoFormatSettings.FormatGetName(), "1280x720p @60");
    // Without recursion the query writes only the record's own six values, Mode_On as 1 and
    // Mode_Off and MotionAdapt as 0.
    EXPECT_EQ(ToText(ui, XML_QUERY_SETTINGS, false),
              "<UniversalInput Num=\"0\">\n  <AutoAcq>1</AutoAcq>\n  <Sharp>0</Sharp>\n  <Flick>12</Flick>\n"
              "  <PullDown>0</PullDown>\n  <Motion>15</Motion>\n  <DIntclr>0</DIntclr>\n</UniversalInput>\n");
    // A status query writes no value of its own.
    EXPECT_EQ(ToText(ui, XML_QUERY_STATUS, false), "");
    // Recursion adds the input, PIP and format children in that order; since npos is the largest
    // size_t, a found format with input < pip < format means all three are present.
    const std::string all = ToText(ui, XML_QUERY_SETTINGS, true);
    const std::size_t input = all.find("<Input Num=\"0\">");
    const std::size_t pip = all.find("<PIP Num=\"0\">");
    const std::size_t format = all.find("<VideoFormat Num=\"0\">");
    EXPECT_TRUE(input < pip && pip < format && format != std::string::npos) << all;
}

// Documents force an out-of-range mode to 0 and take any 16-bit number; the
// console refuses what lies outside its ranges.
TEST(UniversalInput, CheckedAndUncheckedValues)
{
    struct Case
    {
        const char* body;
        Mode acq;
        INT16 sharp;
        INT16 motion;
        Mode pulldown;
        eDeinterlacerType deint;
    };
    // An auto-acquire of 7 and a pull-down of -1 both become Mode_Off and a deinterlacer of 2
    // becomes MotionAdapt, while sharpness 50 and motion -300 are kept as given; the empty body
    // changes nothing.
    const Case cases[] = {
        {"<AutoAcq>7</AutoAcq><Sharp>50</Sharp>", Mode_Off, 50, 15, Mode_On, eDeinterlacerType_MotionAdapt},
        {"<Motion>-300</Motion><PullDown>1</PullDown><DIntclr>2</DIntclr>", Mode_On, 0, -300, Mode_On,
         eDeinterlacerType_MotionAdapt},
        {"<DIntclr>1</DIntclr><PullDown>-1</PullDown>", Mode_On, 0, 15, Mode_Off, eDeinterlacerType_FieldtoFrame},
        {"", Mode_On, 0, 15, Mode_On, eDeinterlacerType_MotionAdapt},
    };
    for (const Case& c : cases)
    {
        UniversalInputSettings ui;
        ui.Init(0);
        // Pull-down starts On, so the "-1" case visibly moves it to Off and the others show it
        // untouched.
        ui.SetPullDownDetection(Mode_On);
        const std::string xml = std::string("<UniversalInput Num=\"0\">") + c.body + "</UniversalInput>";
        auto doc = Doc(xml.c_str());
        EXPECT_EQ(UniversalInputHandler().ProcessXMLSettings(*doc, &ui, nullptr), eERR_OK) << c.body;
        EXPECT_EQ(ui.GetAutoAcquireMode(), c.acq) << c.body;
        EXPECT_EQ(ui.GetSharpness(), c.sharp) << c.body;
        EXPECT_EQ(ui.GetMotionThreshold(), c.motion) << c.body;
        EXPECT_EQ(ui.GetDeinterlacerType(), c.deint) << c.body;
        EXPECT_EQ(ui.GetPullDownDetection(), c.pulldown) << c.body;
    }
    // No section: nothing applied, no error.
    UniversalInputSettings ui;
    ui.Init(0);
    // Sharp sits directly in SDIConn, outside any UniversalInput section, so the universal input
    // handler finds nothing to apply.
    auto other = Doc("<SDIConn Num=\"0\"><Sharp>3</Sharp></SDIConn>");
    EXPECT_EQ(UniversalInputHandler().ProcessXMLSettings(*other, &ui, nullptr), eERR_OK);
    EXPECT_EQ(ui.GetSharpness(), 0);

    // The console, through the SDI connector that carries it.
    struct Line
    {
        const char* text;
        eSysErrors result;
        INT16 sharp;
        INT16 motion;
        const char* sent;
    };
    // "--sharp -11" is refused and leaves sharpness 0, and a line with no option is refused; the
    // first line ends with sharpness 5 and motion still 15, while motion 0 is accepted.
    const Line lines[] = {
        {"UINPUT --sharp 5 --motion 20", eERR_OK, 5, 15, "UINPUT -e +0000"},
        {"UINPUT --sharp -11", eERR_CMD_PARAM_ERROR, 0, 15, "UINPUT -e -8999"},
        {"UINPUT", eERR_CMD_PARAM_ERROR, 0, 15, "UINPUT -e -8999"},
        {"UINPUT --motion 0 --flicker 20", eERR_OK, 0, 0, "UINPUT -e +0000"},
    };
    for (const Line& l : lines)
    {
        // Each line gets a fresh SDI connector and reaches the universal input it carries.
        SDIFixture f(eSDIInput);
        EXPECT_EQ(f.Run(l.text, eCMD_UICARD_UINPUT), l.result) << l.text;
        const UniversalInputSettings& u = f.settings.m_UniversalInputSettings;
        EXPECT_EQ(u.m_Sharpness, l.sharp) << l.text;
        EXPECT_EQ(u.m_MotionThreshold, l.motion) << l.text;
        // Replies carry the result code, "+0000" for success.
        EXPECT_EQ(f.console.Take(), l.sent) << l.text;
    }
}

TEST(DVIInput, ConstructionInitAndColourSpace)
{
    // Constructed with the saved label and no Init, the connector already holds its EDID name and
    // cable equalization 2 and writes them under "SvdDVIIn".
    DVIInputSettings dvi(eSavedDVIInput);
    EXPECT_EQ(EdidOf(dvi), "1920x1080p @59.94");
    EXPECT_EQ(dvi.GetCableEqualization(), 2);
    EXPECT_EQ(ToText(dvi, XML_QUERY_SETTINGS, false),
              "<SvdDVIIn Num=\"0\">\n  <Name>1920x1080p @59.94</Name>\n  <CblEq>2</CblEq>\n</SvdDVIIn>\n");

    // The DVI connector's input is RGB; the SDI connector's keeps the
    // input's own default.
    dvi.Init(0);
    SDIInputSettings sdi;
    sdi.Init(0);
    InputSettings fresh;
    EXPECT_EQ(dvi.m_UniversalInputSettings.m_InputSettings.m_VideoColorSettings.GetColorSpace(), ColorSpace_RGB);
    EXPECT_EQ(sdi.m_UniversalInputSettings.m_InputSettings.m_VideoColorSettings.GetColorSpace(),
              fresh.m_VideoColorSettings.GetColorSpace());
    // Keeps the comparison above meaningful: the input's own default colour space is not RGB.
    EXPECT_NE(fresh.m_VideoColorSettings.GetColorSpace(), ColorSpace_RGB);
}

TEST(DVIInput, CableEqualisationByDocumentAndConsole)
{
    DVIFixture f(eDVIInput);
    // The document's cable equalization 40 is taken, and the empty Name leaves the default name.
    auto doc = Doc("<DVIConn Num=\"0\"><CblEq>40</CblEq><Name></Name></DVIConn>");
    EXPECT_EQ(f.handler.ProcessXMLSettings(*doc, &f.settings, &f.status), eERR_OK);
    EXPECT_EQ(f.settings.GetCableEqualization(), 40);
    EXPECT_EQ(EdidOf(f.settings), "1920x1080p @59.94"); // an empty name changes nothing

    // The console refuses the same 40 the document took, and the value stays.
    EXPECT_EQ(f.Run("UICON --cbleq 40", eCMD_UICARD_UICON), eERR_CMD_PARAM_ERROR);
    EXPECT_EQ(f.console.Take(), "UICON -e -8999");
    EXPECT_EQ(f.settings.GetCableEqualization(), 40);

    // Save is made to fail, yet the line returns eERR_OK and still applies cable equalization 3,
    // with Save logged.
    f.log.results["c.Save"] = eERR_FAILED;
    EXPECT_EQ(f.Run("UICON --save --cbleq 3", eCMD_UICARD_UICON), eERR_OK);
    EXPECT_EQ(f.console.Take(), "UICON -e +0000");
    EXPECT_EQ(f.log.calls, (Calls{"c.Save"}));
    EXPECT_EQ(f.settings.GetCableEqualization(), 3);
}

// A name of 20 characters or more keeps its first 19, from a document and
// from the console alike, on both connectors that carry one.
TEST(EdidName, LongNamesAreCutAndStayTerminated)
{
    const std::string n19 = "ABCDEFGHIJKLMNOPQRS";
    const std::string n20 = n19 + "T";
    const std::string n40 = n20 + n20;
    // 19 characters fit exactly; 20 and 40 are both cut to the same 19.
    for (const std::string& name : {n19, n20, n40})
    {
        DVIFixture dvi(eDVIInput);
        HD15Fixture hd15(eHD15Input);
        const std::string dviDoc = "<DVIConn Num=\"0\"><Name>" + name + "</Name></DVIConn>";
        const std::string hd15Doc = "<HD15Conn Num=\"0\"><Name>" + name + "</Name></HD15Conn>";
        EXPECT_EQ(dvi.handler.ProcessXMLSettings(*Doc(dviDoc.c_str()), &dvi.settings, nullptr), eERR_OK);
        EXPECT_EQ(hd15.handler.ProcessXMLSettings(*Doc(hd15Doc.c_str()), &hd15.settings, nullptr), eERR_OK);
        EXPECT_EQ(EdidOf(dvi.settings), n19) << name;
        EXPECT_EQ(EdidOf(hd15.settings), n19) << name;
        // The query writes the cut name.
        EXPECT_NE(ToText(dvi.settings, XML_QUERY_SETTINGS, false).find("<Name>" + n19 + "</Name>"),
                  std::string::npos);

        DVIFixture dviLine(eDVIInput);
        HD15Fixture hd15Line(eHD15Input);
        const std::string line = "UICON --edid " + name;
        EXPECT_EQ(dviLine.Run(line.c_str(), eCMD_UICARD_UICON), eERR_OK);
        EXPECT_EQ(hd15Line.Run(line.c_str(), eCMD_UICARD_UICON), eERR_OK);
        EXPECT_EQ(EdidOf(dviLine.settings), n19) << name;
        EXPECT_EQ(EdidOf(hd15Line.settings), n19) << name;
    }
    // A small buffer gets what fits, terminated; none gets nothing.
    DVIInputSettings dvi;
    // A 6-byte buffer gets the first five characters and a terminator with eERR_BUFFER_OVERFLOW;
    // the 'x' fill shows the call writes the terminator itself. A null buffer gives
    // eERR_POINTER_INVALID.
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(dvi.GetEdidName(small, sizeof small), eERR_BUFFER_OVERFLOW);
    EXPECT_STREQ(small, "1920x");
    EXPECT_EQ(dvi.GetEdidName(nullptr, 20), eERR_POINTER_INVALID);
    // Replays compare names as text.
    HD15InputSettings a;
    HD15InputSettings b;
    // a keeps only the first 19 characters of n40, the text b already holds; after UnSetAll and
    // setting it again only the name is marked, and the replay into b succeeds with b still
    // reading n19.
    a.SetEdidName(n40.c_str());
    b.SetEdidName(n19.c_str());
    a.UnSetAll();
    a.SetEdidName(n40.c_str());
    EXPECT_EQ(a.DiffAndCallIF(&b, &b), eERR_OK);
    EXPECT_EQ(EdidOf(b), n19);
}

// "Save", "Recall" and "Reset" run in that order whatever the document's
// order; the HD15 connector's sample mode follows them; then the universal
// input's commands.
TEST(Connectors, SaveRecallResetOrder)
{
    struct Case
    {
        eDataLabel label;
        const char* xml;
        Calls calls;
    };
    // "<Save>0</Save>" still counts as a Save: the element's presence matters, not its value.
    // Sample mode 5 reaches the command as 1, after Recall and Reset, and an HD15 handler ignores
    // a DVIConn section.
    const Case cases[] = {
        {eDVIInput,
         "<DVIConn Num=\"0\"><Reset/><Recall/><Save/><UniversalInput Num=\"0\"><Input Num=\"0\"><Lock/></Input>"
         "</UniversalInput></DVIConn>",
         {"c.Save", "c.Recall", "c.Reset", "c.ui.in.Lock"}},
        {eSDIInput, "<SDIConn Num=\"0\"><Reset/><Save>0</Save></SDIConn>", {"c.Save", "c.Reset"}},
        {eSavedSDIInput, "<SvdSDIIn Num=\"0\"><Recall/></SvdSDIIn>", {"c.Recall"}},
        {eHD15Input, "<HD15Conn Num=\"0\"><SampleMode>5</SampleMode><Reset/><Recall/></HD15Conn>",
         {"c.Recall", "c.Reset", "c.SetSampleModeCmd(1)"}},
        {eHD15Input, "<HD15Conn Num=\"0\"><SampleMode>0</SampleMode></HD15Conn>", {"c.SetSampleModeCmd(0)"}},
        {eHD15Input, "<DVIConn Num=\"0\"><Save/></DVIConn>", {}},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc(c.xml);
        CallLog log;
        RecordingConnectorCommands cmds(log, "c");
        eSysErrors e = eERR_FAILED;
        // The saved SDI case goes through the SDI handler; the label decides which section it
        // reads.
        if (c.label == eDVIInput)
            e = DVIInputHandler(c.label).ProcessXMLCommand(*doc, &cmds);
        else if (c.label == eHD15Input)
            e = HD15InputHandler(c.label).ProcessXMLCommand(*doc, &cmds);
        else
            e = SDIInputHandler(c.label).ProcessXMLCommand(*doc, &cmds);
        EXPECT_EQ(e, eERR_OK) << c.xml;
        EXPECT_EQ(log.calls, c.calls) << c.xml;
    }
    // With a null command interface each connector handler and the universal input handler return
    // eERR_FAILED, unlike the eERR_NO_IMPLEMENTOR of channel and card.
    auto doc = Doc("<HD15Conn Num=\"0\"><Save/></HD15Conn>");
    EXPECT_EQ(HD15InputHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    EXPECT_EQ(DVIInputHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    EXPECT_EQ(SDIInputHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    EXPECT_EQ(UniversalInputHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
}

TEST(Connectors, UICONOptions)
{
    struct Case
    {
        eDataLabel label;
        const char* line;
        eSysErrors result;
        Calls calls;
    };
    // Recall fails in every case, so "--save --recall" returns eERR_FAILED after both calls; SDI
    // refuses the cable-equalization and EDID options; a bare UICON and phase 16 are refused; a
    // failing sample-mode call gives eERR_NOT_FOUND after Save ran.
    const Case cases[] = {
        {eSDIInput, "UICON --save --recall", eERR_FAILED, {"c.Save", "c.Recall"}},
        {eSDIInput, "UICON --cbleq 3 --edid 1024x768", eERR_CMD_PARAM_ERROR, {}},
        {eHD15Input, "UICON", eERR_CMD_PARAM_ERROR, {}},
        {eHD15Input, "UICON --phase 16", eERR_CMD_PARAM_ERROR, {}},
        {eHD15Input, "UICON --save --sample 0", eERR_NOT_FOUND, {"c.Save", "c.SetSampleModeCmd(0)"}},
        {eHD15Input, "UICON --reset --phase -16", eERR_OK, {"c.Reset"}},
    };
    for (const Case& c : cases)
    {
        eSysErrors e = eERR_OK;
        std::string sent;
        CallLog* log = nullptr;
        HD15Fixture hd15(eHD15Input);
        SDIFixture sdi(eSDIInput);
        // Both logs get the same failures, since which fixture runs depends on the case.
        for (CallLog* l : {&hd15.log, &sdi.log})
        {
            l->results["c.Recall"] = eERR_FAILED;
            l->results["c.SetSampleModeCmd"] = eERR_NOT_FOUND;
        }
        if (c.label == eHD15Input)
        {
            e = hd15.Run(c.line, eCMD_UICARD_UICON);
            sent = hd15.console.Take();
            log = &hd15.log;
        }
        else
        {
            e = sdi.Run(c.line, eCMD_UICARD_UICON);
            sent = sdi.console.Take();
            log = &sdi.log;
        }
        EXPECT_EQ(e, c.result) << c.line;
        EXPECT_EQ(log->calls, c.calls) << c.line;
        char expected[32];
        // The reply prints the result signed and zero-padded to at least four digits; eERR_OK
        // gives "UICON -e +0000".
        std::snprintf(expected, sizeof expected, "UICON -e %+05d", static_cast<int>(c.result));
        EXPECT_EQ(sent, expected) << c.line;
    }
    // Phase -16 is accepted while 16 is refused in the table above.
    HD15Fixture f(eHD15Input);
    EXPECT_EQ(f.Run("UICON --phase -16", eCMD_UICARD_UICON), eERR_OK);
    EXPECT_EQ(f.settings.GetSamplePhase(), -16);
}

TEST(HD15Input, DefaultsAndDocuments)
{
    HD15InputSettings hd15(eSavedHD15Input);
    // Without Init the saved HD15 connector writes only its name.
    EXPECT_EQ(ToText(hd15, XML_QUERY_SETTINGS, false),
              "<SvdHD15In Num=\"0\">\n  <Name>1600x1200 @59.94</Name>\n</SvdHD15In>\n");
    hd15.Init(0);
    // Init adds phase 0, sample mode 1 and decoder type 0 ahead of the name.
    EXPECT_EQ(ToText(hd15, XML_QUERY_SETTINGS, false),
              "<SvdHD15In Num=\"0\">\n  <SamplePhs>0</SamplePhs>\n  <SampleMode>1</SampleMode>\n"
              "  <DecoderType>0</DecoderType>\n  <Name>1600x1200 @59.94</Name>\n</SvdHD15In>\n");
    EXPECT_TRUE(hd15.m_UniversalInputSettings.m_VideoFormatSettings.FormatGetAdjustedForTriLevelSync());
    // After UnSetAll nothing is left to write, even recursively.
    hd15.UnSetAll();
    EXPECT_EQ(ToText(hd15, XML_QUERY_SETTINGS, true), "");

    auto doc = Doc("<SvdHD15In Num=\"0\"><SampleMode>5</SampleMode><DecoderType>-1</DecoderType>"
                   "<SamplePhs>-99</SamplePhs></SvdHD15In>");
    // The presets differ from what the document yields, so each result shows the document applied:
    // sample mode 5 becomes OneToOne, decoder type -1 becomes none, and phase -99 is kept though
    // the console refuses 16.
    hd15.SetSampleMode(eSampleMode_OverSample);
    hd15.SetDecoderType(eDecoderType_svid);
    EXPECT_EQ(HD15InputHandler(eSavedHD15Input).ProcessXMLSettings(*doc, &hd15, nullptr), eERR_OK);
    EXPECT_EQ(hd15.GetSampleMode(), eSampleMode_OneToOne);
    EXPECT_EQ(hd15.GetDecoderType(), eDecoderType_none);
    EXPECT_EQ(hd15.GetSamplePhase(), -99);

    // Without "HD15Conn" in the request a query answers nothing.
    auto request = Doc("<SDIConn Num=\"0\"/>");
    auto answer = Doc(nullptr);
    HD15InputStatus status;
    // A status record is given, yet with no HD15Conn section the answer stays empty.
    EXPECT_EQ(HD15InputHandler().ProcessXMLQuery(*request, *answer, &hd15, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
}

// The SDI connector answers only through the universal input it carries.
TEST(SDIInput, QueriesAndDocuments)
{
    SDIFixture f(eSDIInput);
    struct Case
    {
        const char* request;
        bool answered;
    };
    // A recursive SDI query answers through its universal input; a non-recursive one answers
    // nothing, as the connector writes no value of its own, unless the request also queries the
    // universal input; a saved-SDI section is ignored by this live handler.
    const Case cases[] = {
        {"<SDIConn Num=\"0\"><Query>2</Query><Recursive>1</Recursive></SDIConn>", true},
        {"<SDIConn Num=\"0\"><Query>2</Query><Recursive>0</Recursive></SDIConn>", false},
        {"<SDIConn Num=\"0\"><Query>2</Query><Recursive>0</Recursive><UniversalInput Num=\"0\"><Query>2</Query>"
         "<Recursive>0</Recursive></UniversalInput></SDIConn>",
         true},
        {"<SvdSDIIn Num=\"0\"><Query>2</Query><Recursive>1</Recursive></SvdSDIIn>", false},
    };
    for (const Case& c : cases)
    {
        auto answer = Doc(nullptr);
        EXPECT_EQ(f.handler.ProcessXMLQuery(*Doc(c.request), *answer, &f.settings, &f.status, XML_QUERY_NONE), eERR_OK);
        const std::string text = Text(*answer);
        // An answer must begin exactly with the SDI section and its universal input's first value.
        EXPECT_EQ(text.find("<SDIConn Num=\"0\">\n  <UniversalInput Num=\"0\">\n    <AutoAcq>1</AutoAcq>") == 0,
                  c.answered)
            << c.request << text;
        if (!c.answered)
        {
            EXPECT_EQ(text, "") << c.request;
        }
    }
    // Sharp outside any UniversalInput section is ignored; inside one it applies.
    auto none = Doc("<SDIConn Num=\"0\"><Sharp>3</Sharp></SDIConn>");
    EXPECT_EQ(f.handler.ProcessXMLSettings(*none, &f.settings, &f.status), eERR_OK);
    EXPECT_EQ(f.settings.m_UniversalInputSettings.GetSharpness(), 0);
    auto some = Doc("<SDIConn Num=\"0\"><UniversalInput Num=\"0\"><Sharp>3</Sharp></UniversalInput></SDIConn>");
    EXPECT_EQ(f.handler.ProcessXMLSettings(*some, &f.settings, &f.status), eERR_OK);
    EXPECT_EQ(f.settings.m_UniversalInputSettings.GetSharpness(), 3);
}

TEST(HD15Input, AnalogLimit)
{
    // Up to 1250 lines the limit is 2072, up to 1450 it is 1752, up to 1550 it is 1642, and beyond
    // that 1572, through 65535.
    const std::pair<UINT16, UINT16> table[] = {{0, 2072},    {1250, 2072}, {1251, 1752}, {1450, 1752},
                                               {1451, 1642}, {1550, 1642}, {1551, 1572}, {65535, 1572}};
    for (const auto& [lines, limit] : table)
        EXPECT_EQ(GetAnalogHActiveLimit(lines), limit) << lines;
}

TEST(HD15Input, HorizontalActiveRange)
{
    // 1920x1080i formats 2900..2902: at most 1926, whatever the timing allows.
    for (eVidFNumber n : {eVidFNumber_1920x1080i_50, eVidFNumber_1920x1080i_59_94, eVidFNumber_1920x1080i_60})
    {
        eSysErrors e = eERR_OK;
        VideoFormatSettings format(n, &e);
        ASSERT_EQ(e, eERR_OK);
        UINT16 min = 0;
        UINT16 max = 0;
        // The HD15 maximum is capped at 1926 while the minimum stays the container's own.
        EXPECT_EQ(HD15GetHorActivePixelsMinMax(format, &min, &max), eERR_OK);
        EXPECT_EQ(max, 1926) << n;
        UINT16 plainMin = 0;
        UINT16 plainMax = 0;
        VideoFormatContainer(format, &e).FormatGetHorActivePixelsMinMax(&plainMin, &plainMax);
        EXPECT_EQ(min, plainMin);
        // The plain maximum differs, so the cap really took effect.
        EXPECT_NE(plainMax, 1926);
    }
    // A format the timing checks refuse leaves both untouched.
    eSysErrors e = eERR_OK;
    VideoFormatSettings broken(eVidFNumber_1920x1080i_60, &e);
    // A horizontal total of 10 makes the container report an error.
    broken.FormatSetHorTotalPixels(10);
    VideoFormatContainer(broken, &e);
    EXPECT_LT(e, 0);
    // Preset values: for a refused format the function returns eERR_OK and leaves both outputs
    // unwritten.
    UINT16 min = 11;
    UINT16 max = 22;
    EXPECT_EQ(HD15GetHorActivePixelsMinMax(broken, &min, &max), eERR_OK);
    EXPECT_EQ(min, 11);
    EXPECT_EQ(max, 22);

    // The output-window width: the limit only when the output is wider.
    UINT32 plainMin = 0;
    UINT32 plainMax = 0;
    GetMinMaxForOWIN(1920, &plainMin, &plainMax);
    UINT32 lo = 0;
    UINT32 hi = 0;
    // With 1600 lines the analog limit is 1572; a third argument of 1572 leaves the plain range,
    // and 1573, one past the limit, caps the maximum at 1572.
    EXPECT_EQ(HD15GetOWINHSizeMinMax(1920, 1600, 1572, &lo, &hi), eERR_OK);
    EXPECT_EQ(lo, plainMin);
    EXPECT_EQ(hi, plainMax);
    EXPECT_EQ(HD15GetOWINHSizeMinMax(1920, 1600, 1573, &lo, &hi), eERR_OK);
    EXPECT_EQ(hi, 1572u);
}

// "PIP --owin --hsize" is checked against the analog limit of the input's
// lines when the frame is wider; without a frame model nothing is applied.
TEST(HD15Input, OutputWindowWidthCheck)
{
    auto prepare = [](HD15Fixture& f) {
        // 1600 lines give the analog limit 1572; the output width of 100 shows whether a refused
        // line changed anything.
        UniversalInputSettings& ui = f.settings.m_UniversalInputSettings;
        ui.m_VideoFormatSettings.FormatSetVertActiveLines(1600);
        ui.m_PIPSettings.m_IWINRectSettings.SetHSize(1920);
        f.settings.m_UniversalInputSettings.m_PIPSettings.m_OWINRectSettings.SetHSize(100);
    };
    {
        FakeFrameModel frame; // 1920 wide: more than the limit 1572
        HD15Fixture f(eHD15Input);
        prepare(f);
        testing::internal::CaptureStdout();
        // 1600 exceeds 1572: refused with eERR_OUT_OF_RANGE and a message on stdout, and the width
        // stays 100.
        EXPECT_EQ(f.Run("PIP --owin --hsize 1600", eCMD_UICARD_PIP), eERR_OUT_OF_RANGE);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("hsize (1600)is outside range of"), std::string::npos) << printed;
        EXPECT_EQ(f.console.Take(), "PIP -e -9994");
        EXPECT_EQ(f.settings.m_UniversalInputSettings.m_PIPSettings.m_OWINRectSettings.GetHSize(), 100u);

        // 1500 is within the limit and is applied.
        EXPECT_EQ(f.Run("PIP --owin --hsize 1500", eCMD_UICARD_PIP), eERR_OK);
        EXPECT_EQ(f.settings.m_UniversalInputSettings.m_PIPSettings.m_OWINRectSettings.GetHSize(), 1500u);
        // "hsize" alone is not checked here.
        EXPECT_EQ(f.Run("PIP --iwin --hsize 1600", eCMD_UICARD_PIP), eERR_OK);
    }
    {
        FakeFrameModel frame;
        // A frame model without a format makes the line fail with eERR_POINTER_INVALID, and
        // nothing is applied.
        frame.hasFormat = false;
        HD15Fixture f(eHD15Input);
        prepare(f);
        EXPECT_EQ(f.Run("PIP --owin --hsize 1500", eCMD_UICARD_PIP), eERR_POINTER_INVALID);
        EXPECT_EQ(f.console.Take(), "PIP -e -9989");
        EXPECT_EQ(f.settings.m_UniversalInputSettings.m_PIPSettings.m_OWINRectSettings.GetHSize(), 100u);
    }
    HD15Fixture f(eHD15Input); // no frame model installed at all
    prepare(f);
    EXPECT_EQ(f.Run("PIP --owin --hsize 1500", eCMD_UICARD_PIP), eERR_POINTER_INVALID);
    EXPECT_EQ(f.settings.m_UniversalInputSettings.m_PIPSettings.m_OWINRectSettings.GetHSize(), 100u);
}

TEST(HD15Input, ActiveWidthCheck)
{
    HD15Fixture f(eHD15Input);
    // For 1920x1080i at 60 the HD15 maximum is 1926, so 1927 is one past it.
    f.settings.m_UniversalInputSettings.m_VideoFormatSettings.SetFormatByFormatNumber(eVidFNumber_1920x1080i_60);
    const UINT16 before = f.settings.m_UniversalInputSettings.m_VideoFormatSettings.FormatGetHorActivePixels();
    EXPECT_EQ(f.Run("VFS --hact 1927", eCMD_FRAME_VFS), eERR_OUT_OF_RANGE);
    EXPECT_EQ(f.console.Take(), "VFS -e -9994");
    EXPECT_EQ(f.settings.m_UniversalInputSettings.m_VideoFormatSettings.FormatGetHorActivePixels(), before);
    // Other commands go through unchecked; an unknown one is not found.
    EXPECT_EQ(f.Run("UINPUT --deint 1", eCMD_UICARD_UINPUT), eERR_OK);
    EXPECT_EQ(f.settings.m_UniversalInputSettings.GetDeinterlacerType(), eDeinterlacerType_FieldtoFrame);
    f.console.Take();
    // At connector level UICHAN is not a known command, so it is not found.
    EXPECT_EQ(f.Run("UICHAN", eCMD_UICARD_UICHAN), eERR_CMD_NOT_FOUND);
    EXPECT_EQ(f.console.Take(), "UICHAN -e -9000");
}

} // namespace
