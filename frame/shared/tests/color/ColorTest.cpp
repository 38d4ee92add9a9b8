// The colour: defaults per owner, XML both ways, and the COLOR command with
// its presets (converted by the platform's BT.709 studio-range conversion).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "source/SourceFakes.h"

namespace
{

using Calls = std::vector<std::string>;

std::string ColorXML(const char* element, int num, int type, int y, int cr, int cb)
{
    // Builds the text a colour is expected to print: the element with its Num attribute, then
    // Type, Y, Cr and Cb in that order, each child on its own line indented by two spaces.
    return std::string("<") + element + " Num=\"" + std::to_string(num) + "\">\n  <Type>" + std::to_string(type) +
           "</Type>\n  <Y>" + std::to_string(y) + "</Y>\n  <Cr>" + std::to_string(cr) + "</Cr>\n  <Cb>" +
           std::to_string(cb) + "</Cb>\n</" + element + ">\n";
}

// Serialises a record into a fresh empty document and returns its text, so every call compares one
// record's output alone.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

TEST(ColorSettings, DefaultsAndToXMLForEveryQueryType)
{
    struct Case
    {
        ColorSettings color;
        std::string expected;
    };
    // The element name follows the tag (eUMDColorTag prints UMDClr). Type prints as a number: -1
    // for the default and Local, 4 for Bucket4, -2 for Invalid. Y, Cr and Cb start at 4096, 32768
    // and 32768 for every owner.
    const Case cases[] = {
        {ColorSettings(), ColorXML("Color", 0, -1, 4096, 32768, 32768)},
        {ColorSettings(7, eColorTag, eColorType_Local), ColorXML("Color", 7, -1, 4096, 32768, 32768)},
        {ColorSettings(0, eUMDColorTag, eColorType_Bucket4), ColorXML("UMDClr", 0, 4, 4096, 32768, 32768)},
        {ColorSettings(0, eWipeEdgeColorTag, eColorType_Invalid),
         ColorXML("WipeEdgeColor", 0, -2, 4096, 32768, 32768)},
    };
    for (const Case& c : cases)
    {
        // ToText takes a non-const reference, so each case works on a copy of the const table
        // entry.
        ColorSettings color = c.color;
        EXPECT_TRUE(color.AnythingSet());
        // A colour writes itself whatever it is asked: its owner decides.
        for (eXMLQueryType type : {XML_QUERY_NONE, XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
            for (bool recurse : {false, true})
                EXPECT_EQ(ToText(color, type, recurse), c.expected) << type;
    }

    ColorSettings color;
    // Once every field is marked unset, the colour writes nothing at all, not even an empty
    // element.
    color.UnSetAll();
    EXPECT_FALSE(color.AnythingSet());
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS), "");
    // Only the fields that are set are written. Setting Cr alone gives an element with just Cr,
    // whatever the query type.
    color.SetCr(5);
    EXPECT_EQ(ToText(color, XML_QUERY_STATUS), "<Color Num=\"0\">\n  <Cr>5</Cr>\n</Color>\n");
    // SetAll marks every field set again without resetting values, so Cr keeps the 5 written
    // above.
    color.SetAll();
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS), ColorXML("Color", 0, -1, 4096, 5, 32768));

    // The status never leaves an element behind.
    ColorStatus status(3, eMarkerColorTag);
    for (eXMLQueryType type : {XML_QUERY_NONE, XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
        EXPECT_EQ(ToText(status, type), "");
    // A status holds no fields, so both CallIF and DiffAndCallIF succeed without a single call.
    // Even StartChunk is skipped, which the empty log at the end proves.
    EXPECT_FALSE(status.AnythingSet());
    CallLog log;
    RecordingColor impl(log, "");
    EXPECT_EQ(status.CallIF(&impl), eERR_OK);
    EXPECT_EQ(status.DiffAndCallIF(&impl, &impl), eERR_OK);
    // A missing implementor is reported before anything else, even though nothing would be sent.
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.DiffAndCallIF(nullptr, &impl), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(log.calls.empty());
}

TEST(ColorSettings, CallIFAndDiffAndCallIF)
{
    ColorSettings color(2, eBorderColorTag, eColorType_Bucket1);
    CallLog log;
    RecordingColor impl(log, "");
    EXPECT_EQ(color.CallIF(&impl), eERR_OK);
    // Each set field goes out between StartChunk and EndChunk, in the order Type, Y, Cr, Cb.
    // Bucket1 is sent as 1.
    EXPECT_EQ(log.calls, (Calls{"StartChunk", "SetType(1)", "SetY(4096)", "SetCr(32768)", "SetCb(32768)", "EndChunk"}));

    log.calls.clear();
    // The implementor's stored values now equal the colour's except Cb (1 against 32768). So
    // DiffAndCallIF sends only SetCb and skips Type, Y and Cr.
    impl.values.SetType(eColorType_Bucket1);
    impl.values.SetCb(1);
    log.results = {{"SetCb", eERR_FAILED}};
    // SetCb's failure becomes the result, yet EndChunk is still called to close the chunk.
    EXPECT_EQ(color.DiffAndCallIF(&impl, &impl), eERR_FAILED);
    EXPECT_EQ(log.calls, (Calls{"StartChunk", "SetCb(32768)", "EndChunk"}));
    EXPECT_EQ(color.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(color.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(ColorHandler, ProcessXML)
{
    struct Case
    {
        const char* body; // the content of Color 2 inside Frame 0
        Calls calls;
    };
    const Case cases[] = {
        {"<Cb>100</Cb>", {"StartChunk", "SetCb(100)", "EndChunk"}},
        // Taken as they come: no range on the type, components cut to 16 bits.
        {"<Cb>1</Cb><Cr>2</Cr><Y>70000</Y><Type>42</Type>",
         {"StartChunk", "SetType(42)", "SetY(4464)", "SetCr(2)", "SetCb(1)", "EndChunk"}},
        {"", {"StartChunk", "EndChunk"}},
    };
    for (const Case& c : cases)
    {
        // Color 2 is wrapped in Frame 0 and the frame section is selected first, so the handler
        // reads its element inside that section.
        const std::string text = std::string("<Frame Num=\"0\"><Color Num=\"2\">") + c.body + "</Color></Frame>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        CallLog log;
        RecordingColor impl(log, "");
        // The same recorder serves as setter and status source. With the Y case, 70000 is cut to
        // 16 bits: 70000 - 65536 = 4464.
        EXPECT_EQ(ColorHandler(2, eColorTag).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK) << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
        // Absent section, status only: nothing.
        log.calls.clear();
        // No Color 3 exists in the section, so nothing is called and the result is still OK.
        EXPECT_EQ(ColorHandler(3, eColorTag).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
        // With no setter but a status source the settings are skipped quietly. Only when both are
        // missing is NO_IMPLEMENTOR returned.
        EXPECT_EQ(ColorHandler(2, eColorTag).ProcessXMLSettings(*doc, nullptr, &impl), eERR_OK);
        EXPECT_EQ(ColorHandler(2, eColorTag).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
        EXPECT_TRUE(log.calls.empty());
        // Unselecting returns the document to its root before the next case builds a new one.
        EXPECT_EQ(doc->UnSelectSection(eFrameSettings, 0), eERR_OK);
    }

    // The setters' failures are passed on.
    auto doc = Doc("<Color Num=\"0\"><Y>1</Y><Cr>2</Cr></Color>");
    CallLog log;
    // SetY fails, but Cr is still set and the chunk still closed. The failure code is what
    // ProcessXMLSettings returns.
    log.results = {{"SetY", eERR_OUT_OF_RANGE}};
    RecordingColor impl(log, "");
    EXPECT_EQ(ColorHandler().ProcessXMLSettings(*doc, &impl, nullptr), eERR_OUT_OF_RANGE);
    EXPECT_EQ(log.calls, (Calls{"StartChunk", "SetY(1)", "SetCr(2)", "EndChunk"}));

    // Queries: status (nothing), settings, all.
    ColorSettings settings(1, eUserUMDColorTag, eColorType_Bucket4);
    ColorStatus status(1, eUserUMDColorTag);
    ColorHandler handler(1, eUserUMDColorTag);
    const std::string own = ColorXML("UsrUMDClr", 1, 4, 4096, 32768, 32768);
    // Query 1 (status) answers nothing; 2 (settings) and 3 (all) both answer the settings' own
    // element.
    const std::pair<const char*, std::string> queries[] = {{"1", ""}, {"2", own}, {"3", own}};
    for (const auto& [query, expected] : queries)
    {
        const std::string text =
            std::string("<UsrUMDClr Num=\"1\"><Query>") + query + "</Query><Recursive>1</Recursive></UsrUMDClr>";
        auto request = Doc(text.c_str());
        auto answer = Doc(nullptr);
        // The type argument is NONE, so the Query element in the request decides what is answered.
        // The settings object, not the handler's Num, supplies the content.
        EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
        EXPECT_EQ(Text(*answer), expected) << query;
    }
    EXPECT_EQ(handler.ProcessXMLQuery(*doc, *doc, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);
    // A command document with no colour element still succeeds while an implementor exists.
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, &impl), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(ColorHandler, ColorCommand)
{
    struct Case
    {
        const char* line;
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
        int y, cr, cb, type; // the implementor's values afterwards
        std::string sent;
    };
    // Letters -y, -r and -b set single components; presets set all three. A type or component
    // outside its range counts as not given, so the implementor keeps 4096/32768/32768 and type
    // -1. The reply code is the error number: eERR_OUT_OF_RANGE shows as -9994 and eERR_FAILED as
    // -9999.
    const Case cases[] = {
        {"COLOR -y 100 -r 200 -b 300", {}, eERR_OK, 100, 200, 300, -1, "COLOR -e +0000"},
        // Presets: BT.709 studio range, Cr/Y/Cb out of R/G/B.
        {"COLOR --red", {}, eERR_OK, 10056, 47104, 29483, -1, "COLOR -e +0000"},
        {"COLOR --green", {}, eERR_OK, 24144, 19746, 21717, -1, "COLOR -e +0000"},
        {"COLOR --blue", {}, eERR_OK, 6120, 31453, 47104, -1, "COLOR -e +0000"},
        {"COLOR --purple", {}, eERR_OK, 12079, 45790, 43819, -1, "COLOR -e +0000"},
        {"COLOR --yellow", {}, eERR_OK, 52861, 35233, 5888, -1, "COLOR -e +0000"},
        {"COLOR --white", {}, eERR_OK, 60159, 32768, 32768, -1, "COLOR -e +0000"},
        // Several presets: the last in the fixed order wins; letters override.
        {"COLOR --yellow --red", {}, eERR_OK, 52861, 35233, 5888, -1, "COLOR -e +0000"},
        {"COLOR --black --white", {}, eERR_OK, 4096, 32768, 32768, -1, "COLOR -e +0000"},
        {"COLOR -y 5000 --black", {}, eERR_OK, 5000, 32768, 32768, -1, "COLOR -e +0000"},
        {"COLOR --red -b 7", {}, eERR_OK, 10056, 47104, 7, -1, "COLOR -e +0000"},
        {"COLOR --type 3 -y 1", {}, eERR_OK, 1, 32768, 32768, 3, "COLOR -e +0000"},
        {"COLOR --type -2", {}, eERR_OK, 4096, 32768, 32768, -2, "COLOR -e +0000"},
        // Out of range: absent.
        {"COLOR --type 11", {}, eERR_OK, 4096, 32768, 32768, -1, "COLOR -e +0000"},
        {"COLOR -y 65536 -r -1", {}, eERR_OK, 4096, 32768, 32768, -1, "COLOR -e +0000"},
        {"COLOR", {}, eERR_OK, 4096, 32768, 32768, -1, "COLOR -e +0000"},
        // The reply is the last letter's result; a failing letter ends the letters.
        {"COLOR -y 1 -r 2 -b 3", {{"SetCr", eERR_OUT_OF_RANGE}}, eERR_OUT_OF_RANGE, 1, 2, 32768, -1,
         "COLOR -e -9994"},
        {"COLOR -y 1 -b 3", {{"SetY", eERR_VALUE_ALREADY_SET}}, eERR_OK, 1, 32768, 3, -1, "COLOR -e +0000"},
        {"COLOR --black -b 3", {{"SetY", eERR_FAILED}}, eERR_OK, 4096, 32768, 3, -1, "COLOR -e +0000"},
        {"COLOR --black --type 2", {{"SetY", eERR_FAILED}}, eERR_FAILED, 4096, 32768, 32768, 2, "COLOR -e -9999"},
        // Without letters a failure among the type and the presets is kept,
        // even when a later one succeeds.
        {"COLOR --black --type 2", {{"SetType", eERR_FAILED}}, eERR_FAILED, 4096, 32768, 32768, 2,
         "COLOR -e -9999"},
        // The values ("?") and the query options.
        {"COLOR -?", {}, eERR_OK, 4096, 32768, 32768, -1, "COLOR -e +0000COLOR -y 4096 -r 32768 -b 32768\n -e 0\n"},
        {"COLOR --qsettings -y 5", {}, eERR_OK, 4096, 32768, 32768, -1,
         "COLOR -e +0000" + ColorXML("Color", 0, -1, 4096, 32768, 32768)},
    };
    for (const Case& c : cases)
    {
        // Every case starts from fresh settings, status, log and console, so no values or replies
        // carry over.
        ColorSettings settings;
        ColorStatus status;
        CallLog log;
        log.results = c.results;
        RecordingColor impl(log, "");
        MemoryConsole console;
        CmdLine line(c.line, eCMD_FRAME_COLOR, console.ui.get());
        // One recorder stands in for every interface role, so its stored values show what the
        // command finally set.
        EXPECT_EQ(ColorHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.values.GetY(), c.y) << c.line;
        EXPECT_EQ(impl.values.GetCr(), c.cr) << c.line;
        EXPECT_EQ(impl.values.GetCb(), c.cb) << c.line;
        EXPECT_EQ(impl.values.GetType(), c.type) << c.line;
        // Take returns everything written to the console since it was created. For -? and
        // --qsettings the value line or XML follows the "-e" reply in the same text.
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }
}

TEST(ColorHandler, CommandNumbers)
{
    // Every one of these command numbers is handled as a colour command. The reply begins with the
    // name given on the line.
    const std::pair<INT32, const char*> passedOn[] = {
        {eCMD_FRAME_COLOR, "COLOR"},       {eCMD_FRAME_TP, "TP"},         {eCMD_FRAME_RASTERCOL, "RASTERCOL"},
        {eCMD_FRAME_CBUCKETS, "CBUCKETS"}, {eCMD_MVCARD_MVCARD, "MVCARD"}, {eCMD_MVCARD_MVPIP, "MVPIP"},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK"},  {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT"},
    };
    // Settings, status and recorder are shared by every iteration, and only the call log is
    // cleared between them.
    ColorSettings settings;
    ColorStatus status;
    CallLog log;
    RecordingColor impl(log, "");
    for (const auto& [number, name] : passedOn)
    {
        MemoryConsole console;
        const std::string text = std::string(name) + " -y 9";
        CmdLine line(text.c_str(), number, console.ui.get());
        log.calls.clear();
        EXPECT_EQ(ColorHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  eERR_OK);
        // A single letter yields just its setter call, with no StartChunk or EndChunk around it.
        EXPECT_EQ(log.calls, Calls{"SetY(9)"}) << name;
        EXPECT_EQ(console.Take(), std::string(name) + " -e +0000");
    }

    // Any other number, or a missing interface: no reply.
    MemoryConsole console;
    CmdLine line("BORDER -y 9", eCMD_FRAME_BORDER, console.ui.get());
    log.calls.clear();
    // BORDER's number is not handled here. The result is CMD_NOT_FOUND, nothing is written, and no
    // setter is called.
    EXPECT_EQ(ColorHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_CMD_NOT_FOUND);
    CmdLine color("COLOR -y 9", eCMD_FRAME_COLOR, console.ui.get());
    // A null first interface stops the command with NO_IMPLEMENTOR before any reply or call.
    EXPECT_EQ(ColorHandler().ProcessCmd(color.cmd.get(), nullptr, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    // Both refused commands left the shared console empty.
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
