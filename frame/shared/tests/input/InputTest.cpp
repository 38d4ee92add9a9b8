// The common input block (INPUT): fresh values, the XML reader's narrowing
// and ranges, the status chunk, the dual meaning of "Lock" and "FreezeMode",
// the replays and the text command's options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "input/InputFakes.h"
#include "platform/Log.h"

namespace
{

using Calls = std::vector<std::string>;

// Starts from Doc(nullptr), lets the record write into the document and returns its text; a record
// with nothing for the query type yields an empty string.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// A fresh settings record writes its four fields and nothing for a status query. A fresh status
// record does the reverse.
TEST(Input, FreshSettingsAndStatusXML)
{
    InputSettings settings;
    EXPECT_EQ(ToText(settings, XML_QUERY_SETTINGS, false),
              "<Input Num=\"0\">\n  <ErrRprt>1</ErrRprt>\n  <StrobeMode>0</StrobeMode>\n  <StrobeInt>2</StrobeInt>\n"
              "  <FrameSyncMode>2</FrameSyncMode>\n</Input>\n");
    EXPECT_EQ(ToText(settings, XML_QUERY_STATUS, false), "");
    // With recursion the colour follows inside.
    EXPECT_NE(ToText(settings, XML_QUERY_SETTINGS, true).find("  <VideoColor Num=\"0\">"), std::string::npos);

    InputStatus status;
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS, true),
              "<Input Num=\"0\">\n  <Sync>0</Sync>\n  <Lock>0</Lock>\n  <NtvFrmtMtch>0</NtvFrmtMtch>\n"
              "  <MinDly>0</MinDly>\n  <HWFrmSyncMd>0</HWFrmSyncMd>\n  <FreezeMode>0</FreezeMode>\n</Input>\n");
    EXPECT_EQ(ToText(status, XML_QUERY_SETTINGS, true), "");
    // Together with the XML above, this pins FrameSyncMode_On as 0 and FrameSyncMode_Auto as 2.
    EXPECT_EQ(status.GetHwFrameSyncMode(), FrameSyncMode_On);
    EXPECT_EQ(settings.GetFrameSyncMode(), FrameSyncMode_Auto);
}

TEST(Input, SettingsDocumentsNarrowAndRange)
{
    // withSettings and withStatus pick which interfaces are passed, the other being null.
    // rangeMessage tells whether the captured log must mention "out of range".
    struct Case
    {
        const char* body;
        bool withSettings;
        bool withStatus;
        Calls calls;
        bool rangeMessage;
    };
    // Status values are set in field order, not document order. MinDly 300 arrives as 44, i.e. 300
    // - 256. The chunk is logged whenever a status interface is given and the section exists, even
    // if no status value is present. ErrRprt 5 is out of range and falls back to 0.
    const Case cases[] = {
        // Read order: error reporting, strobe, interval, frame sync.
        {"<FrameSyncMode>1</FrameSyncMode><StrobeInt>7</StrobeInt><StrobeMode>1</StrobeMode><ErrRprt>0</ErrRprt>",
         true, false,
         {"in.SetErrorReportingMode(0)", "in.SetStrobeMode(1)", "in.SetStrobeInterval(7)",
          "in.SetFrameSyncMode(1)"},
         false},
        // The interval is cut to its low 16 bits, without a range check.
        {"<StrobeInt>65538</StrobeInt>", true, false, {"in.SetStrobeInterval(2)"}, false},
        // Out of range: reported, then the default (FrameSyncMode_On) is applied.
        {"<FrameSyncMode>3</FrameSyncMode>", true, true, {"in.SetFrameSyncMode(0)", "in.StartChunk", "in.EndChunk"},
         true},
        // A status-only document: one chunk around its values.
        {"<Sync>1</Sync>", false, true, {"in.StartChunk", "in.SetSyncDetected(1)", "in.EndChunk"}, false},
        {"<Lock>1</Lock><FreezeMode>1</FreezeMode><HWFrmSyncMd>2</HWFrmSyncMd><MinDly>300</MinDly>"
         "<NtvFrmtMtch>1</NtvFrmtMtch>",
         false, true,
         {"in.StartChunk", "in.SetLockedToFrame(1)", "in.SetNativeFormatMatch(1)", "in.SetMinDelayCapable(44)",
          "in.SetHwFrameSyncMode(2)", "in.SetFreezeMode(1)", "in.EndChunk"},
         false},
        // Status values in a document handed only a settings interface are not read.
        {"<Sync>1</Sync><ErrRprt>5</ErrRprt>", true, false, {"in.SetErrorReportingMode(0)"}, true},
    };
    for (const Case& c : cases)
    {
        // Each body is nested in NativeInput 2 / Input 0, and the document is positioned on that
        // NativeInput before the handler reads it.
        const std::string text = std::string("<NativeInput Num=\"2\"><Input Num=\"0\">") + c.body +
                                 "</Input></NativeInput>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eNativeInput, 2), eERR_OK);
        // A fresh log, recorder and capture per case keep calls and messages from leaking between
        // cases.
        CallLog log;
        RecordingInput impl(log, "in");
        LogCapture capture;
        EXPECT_EQ(InputHandler().ProcessXMLSettings(*doc, c.withSettings ? &impl : nullptr,
                                                    c.withStatus ? &impl : nullptr),
                  eERR_OK)
            << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
        EXPECT_EQ(capture.All().find("out of range") != std::string::npos, c.rangeMessage) << c.body;
    }

    // No section: nothing, not even the chunk; a colour failure is passed on.
    auto other = Doc("<NativeInput Num=\"2\"/>");
    CallLog log;
    RecordingInput impl(log, "in");
    // The Input section is absent here, so even with both interfaces given nothing is called.
    EXPECT_EQ(InputHandler().ProcessXMLSettings(*other, &impl, &impl), eERR_OK);
    EXPECT_TRUE(log.calls.empty());
    auto doc = Doc("<Input Num=\"0\"><VideoColor Num=\"0\"><Bright>90</Bright></VideoColor></Input>");
    // Both interfaces are null, and the nested colour part reports eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(InputHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Input, LockAndFreezeAreCommandsInACommandDocument)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    // In a command document, Lock calls Lock() whatever its content, including 0 and empty.
    // FreezeMode 4 is sent as Freeze(0). Lock runs before Freeze regardless of document order.
    // Sync is not a command and calls nothing.
    const Case cases[] = {
        {"<Lock>0</Lock>", {"in.Lock"}},
        {"<FreezeMode>1</FreezeMode>", {"in.Freeze(1)"}},
        {"<FreezeMode>4</FreezeMode><Lock/>", {"in.Lock", "in.Freeze(0)"}},
        {"<Sync>1</Sync>", {}},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<Input Num=\"0\">") + c.body + "</Input>";
        auto doc = Doc(text.c_str());
        CallLog log;
        RecordingInput impl(log, "in");
        LogCapture capture;
        EXPECT_EQ(InputHandler().ProcessXMLCommand(*doc, &impl), eERR_OK) << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
    }
    // The same elements in a settings document are status values.
    auto doc = Doc("<Input Num=\"0\"><Lock>1</Lock><FreezeMode>1</FreezeMode></Input>");
    CallLog log;
    RecordingInput impl(log, "in");
    EXPECT_EQ(InputHandler().ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"in.StartChunk", "in.SetLockedToFrame(1)", "in.SetFreezeMode(1)", "in.EndChunk"}));

    // Results are keyed by the logged call name without arguments, so Lock's failure becomes the
    // command's result.
    log.results = {{"in.Lock", eERR_FAILED}};
    log.calls.clear();
    auto lock = Doc("<Input Num=\"0\"><Lock>1</Lock></Input>");
    EXPECT_EQ(InputHandler().ProcessXMLCommand(*lock, &impl), eERR_FAILED);
    // A null command interface fails before anything is read.
    EXPECT_EQ(InputHandler().ProcessXMLCommand(*lock, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Input, Replays)
{
    InputSettings settings;
    CallLog log;
    RecordingInput impl(log, "in");
    EXPECT_EQ(settings.CallIF(&impl), eERR_OK);
    // A fresh record replays every field in this fixed order, each with its default value.
    const Calls own = {"in.SetErrorReportingMode(1)", "in.SetStrobeMode(0)", "in.SetStrobeInterval(2)",
                       "in.SetFrameSyncMode(2)"};
    ASSERT_GE(log.calls.size(), own.size());
    EXPECT_EQ(Calls(log.calls.begin(), log.calls.begin() + 4), own);
    EXPECT_EQ(log.calls.size(), own.size() + 14); // the colour's fourteen values

    // Only what differs; a colour failure wins over the own setters'.
    log.calls.clear();
    // impl already holds interval 2 and error mode on, and settings is cleared and given interval
    // 9, error mode on and a hue. Only the interval and the hue differ, so only they are sent.
    impl.values.SetStrobeInterval(2);
    impl.values.SetErrorReportingMode(Mode_On);
    settings.UnSetAll();
    settings.SetStrobeInterval(9);
    settings.SetErrorReportingMode(Mode_On);
    settings.GetVideoColorSetIF()->SetHue(10);
    // Both sent calls fail: eERR_OUT_OF_RANGE from the interval and eERR_FAILED from the hue, and
    // the hue's result is the one returned.
    log.results = {{"in.SetStrobeInterval", eERR_OUT_OF_RANGE}, {"in.vc.SetHue", eERR_FAILED}};
    EXPECT_EQ(settings.DiffAndCallIF(&impl, &impl), eERR_FAILED);
    EXPECT_EQ(log.calls, (Calls{"in.SetStrobeInterval(9)", "in.vc.SetHue(10)"}));
    EXPECT_EQ(settings.CallIF(nullptr), eERR_NO_IMPLEMENTOR);

    // The status: field order, no chunk; copies carry the values.
    InputStatus status;
    // Only MinDelayCapable is set, yet the replay sends all six status fields, with the others at
    // 0.
    status.SetMinDelayCapable(1);
    InputStatus copy = status;
    log.calls.clear();
    log.results.clear();
    EXPECT_EQ(copy.CallIF(&impl), eERR_OK);
    EXPECT_EQ(log.calls, (Calls{"in.SetSyncDetected(0)", "in.SetLockedToFrame(0)", "in.SetNativeFormatMatch(0)",
                                "in.SetMinDelayCapable(1)", "in.SetHwFrameSyncMode(0)", "in.SetFreezeMode(0)"}));
    // After the copy something is set; UnSetAll clears every field.
    EXPECT_TRUE(copy.AnythingSet());
    copy.UnSetAll();
    EXPECT_FALSE(copy.AnythingSet());
}

TEST(Input, TextCommand)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        Calls calls;
        const char* sent;
    };
    // Options are applied in a fixed order, not the order typed: --framesync before --interval
    // still sets the interval first, and --errormode goes before --strobe. A refused value such as
    // interval 1 or 101 sets nothing and replies with the parameter error. VFS and IS are not
    // handled by the input.
    const Case cases[] = {
        {eCMD_FRAME_INPUT, "INPUT --interval 1", eERR_CMD_PARAM_ERROR, {}, "INPUT -e -8999"},
        {eCMD_FRAME_INPUT, "INPUT --interval 101 --strobe 2", eERR_CMD_PARAM_ERROR, {}, "INPUT -e -8999"},
        {eCMD_FRAME_INPUT, "INPUT --framesync 1 --interval 50", eERR_OK,
         {"in.SetStrobeInterval(50)", "in.SetFrameSyncMode(1)"}, "INPUT -e +0000"},
        // A freeze is a command, not a setting.
        {eCMD_FRAME_INPUT, "INPUT --freezemode 1", eERR_OK, {"in.Freeze(1)"}, "INPUT -e +0000"},
        {eCMD_FRAME_INPUT, "INPUT --strobe 1 --errormode 0", eERR_OK,
         {"in.SetErrorReportingMode(0)", "in.SetStrobeMode(1)"}, "INPUT -e +0000"},
        {eCMD_FRAME_VIDCOL, "VIDCOL --ihue 5", eERR_OK, {"in.vc.SetHue(5)"}, "VIDCOL -e +0000"},
        {eCMD_FRAME_VFS, "VFS", eERR_CMD_NOT_FOUND, {}, "VFS -e -9000"},
        {eCMD_ICARD_IS, "IS", eERR_CMD_NOT_FOUND, {}, "IS -e -9000"},
    };
    for (const Case& c : cases)
    {
        InputSettings settings;
        InputStatus status;
        CallLog log;
        RecordingInput impl(log, "in");
        // MemoryConsole collects the reply so that Take returns exactly what the command sent.
        MemoryConsole console;
        CmdLine line(c.line, c.number, console.ui.get());
        EXPECT_EQ(InputHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // The last accepted option's result is the reply; a query sets nothing.
    InputSettings settings;
    InputStatus status;
    CallLog log;
    RecordingInput impl(log, "in");
    MemoryConsole console;
    // A setter's failure passes through as the result and changes the reply code.
    log.results = {{"in.SetStrobeInterval", eERR_FAILED}};
    CmdLine failing("INPUT --interval 4", eCMD_FRAME_INPUT, console.ui.get());
    EXPECT_EQ(InputHandler().ProcessCmd(failing.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_FAILED);
    EXPECT_EQ(console.Take(), "INPUT -e -9999");
    // A query answers with the status XML and sets nothing, even though --interval is on the same
    // line.
    CmdLine query("INPUT --qstatus --interval 4", eCMD_FRAME_INPUT, console.ui.get());
    log.calls.clear();
    EXPECT_EQ(InputHandler().ProcessCmd(query.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_OK);
    EXPECT_EQ(console.Take(), "INPUT -e +0000" + ToText(status, XML_QUERY_STATUS, true));
    EXPECT_TRUE(log.calls.empty());
    // With one interface argument null, the call fails with eERR_NO_IMPLEMENTOR and sends no reply
    // at all.
    EXPECT_EQ(InputHandler().ProcessCmd(query.cmd.get(), &impl, nullptr, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
}

} // namespace
