/*
 * Tests the shadow entity's settings record, handler and commands. It covers ShadowSettings
 * written as XML, pushed to an implementor through CallIF and DiffAndCallIF, read from received
 * settings documents, used to answer queries, and driven by the SHADOW, COLOR and RECT console
 * commands. Each table row builds fresh objects, so every case starts from the defaults: mode 0,
 * opacity 50, edge width 50, colour Y 4096, rectangle 7,10 of 100x100. Results are checked three
 * ways: as exact XML text, as the list of own setters a ShadowRecorder saw, and as the one-line
 * Values summary, which also holds the children's values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"
#include "platform/Log.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// The colour child of a new shadow as ToXML writes it: type -1, Y 4096 and both chroma values
// 32768; Values reports only its Y.
const std::string kBlack = "<Color Num=\"0\">\n<Type>-1</Type>\n<Y>4096</Y>\n<Cr>32768</Cr>\n<Cb>32768</Cb>\n</Color>\n";
// The shadow's own three values at their defaults, in the order ToXML writes them; the edge width
// goes out as Wdth.
const std::string kOwn = "<Mode>0</Mode>\n<Opacity>50.000000</Opacity>\n<Wdth>50</Wdth>\n";
// The rectangle child at its defaults, position 7,10 and size 100x100; the vertical position
// element is spelled Vpos.
const std::string kRect = "<Rect Num=\"0\">\n<HPos>7</HPos>\n<Vpos>10</Vpos>\n<HSize>100</HSize>\n<VSize>100</VSize>\n"
                          "</Rect>\n";
// A full answer nests the own values, then the colour, then the rectangle inside Shdw Num 0; the
// query test expects this same text.
const std::string kNewShadow = "<Shdw Num=\"0\">\n" + kOwn + kBlack + kRect + "</Shdw>\n";

// mode opacity edge, the colour's Y and the rectangle.
std::string Values(ShadowSettings& s)
{
    // 96 bytes hold the four numbers and their separators with room to spare, and snprintf
    // truncates rather than overflowing.
    char text[96];
    // %g prints 50.0 as 50 and 75.5 as 75.5, so the expected strings carry no trailing zeros; the
    // edge width is cast so it matches %u.
    std::snprintf(text, sizeof text, "%d %g %u Y%d ", s.GetShadowMode(), s.GetShadowOpacity(),
                  static_cast<unsigned>(s.GetShadowEdgeWidth()), s.m_ShadowColorSettings.GetY());
    // Window appends the rectangle as position then size, so the defaults read "0 50 50 Y4096 7,10
    // 100x100".
    return text + Window(s.m_RectSettings);
}
} // namespace

TEST(Shadow, NewShadowIsBlackOffAndOffsetBehindThePicture)
{
    struct Row
    {
        eXMLQueryType type;
        bool recurse;
        std::string xml;
    };
    // Without recursion only the own values are written; a status query writes only the colour
    // child, or nothing at all when it may not recurse.
    const Row rows[] = {
        {XML_QUERY_SETTINGS, true, kNewShadow},
        {XML_QUERY_ALL, true, kNewShadow},
        {XML_QUERY_SETTINGS, false, "<Shdw Num=\"0\">\n" + kOwn + "</Shdw>\n"},
        // The colour writes for any query type, the rectangle only for settings and all.
        {XML_QUERY_STATUS, true, "<Shdw Num=\"0\">\n" + kBlack + "</Shdw>\n"},
        {XML_QUERY_STATUS, false, ""},
    };
    for (const Row& row : rows)
    {
        // A fresh record per row, so every row starts from the constructor's defaults.
        ShadowSettings shadow;
        EmptyDoc out;
        EXPECT_EQ(shadow.ToXML(out.doc, row.type, row.recurse), eERR_OK);
        // Streaming the type and the flag names the failing row.
        EXPECT_EQ(out.Text(), row.xml) << row.type << " " << row.recurse;
    }

    // ShadowStatus writes nothing, even for a recursive query of everything.
    ShadowStatus status;
    EmptyDoc out;
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");

    // The defaults go through the setters in their own order.
    ShadowSettings shadow;
    // The children's labels are the parent's label with CLR or RCT appended, so the captured log
    // lines below tell the three records apart.
    shadow.DebugMode(1, "S", false);
    EXPECT_EQ(shadow.m_ShadowColorSettings.GetDebugLabel(), "SCLR");
    EXPECT_EQ(shadow.m_RectSettings.GetDebugLabel(), "SRCT");
    {
        LogCapture log;
        shadow.SetDefaults();
        // The own setters run edge width, mode, opacity, unlike the XML order of mode, opacity,
        // width; the colour and then the rectangle follow.
        EXPECT_EQ(log.All(), "[S]ShadowSettings::SetShadowEdgeWidth(50)\n[S]ShadowSettings::SetShadowMode(0)\n"
                             "[S]ShadowSettings::SetShadowOpacity(50.000000)\n"
                             "[SCLR]ColorSettings::SetType(-1)\n[SCLR]ColorSettings::SetY(4096)\n"
                             "[SCLR]ColorSettings::SetCr(32768)\n[SCLR]ColorSettings::SetCb(32768)\n"
                             "[SRCT]RectSettings::SetHPos(7)\n[SRCT]RectSettings::SetVPos(10)\n"
                             "[SRCT]RectSettings::SetHSize(100)\n[SRCT]RectSettings::SetVSize(100)\n");
    }
    // The handler gives its colour handler the label H plus "BDR:" rather than the CLR the
    // settings use, while its rectangle handler matches the settings' RCT.
    ShadowHandler handler(2);
    handler.DebugMode(3, "H", false);
    EXPECT_EQ(handler.m_ShadowColorHandler.GetDebugLabel(), "HBDR:");
    EXPECT_EQ(handler.m_RectHandler.GetDebugLabel(), "HRCT");
}

TEST(Shadow, CallIFPushesOwnValuesThenColourThenRectangle)
{
    ShadowSettings shadow;
    // Only the mode moves off its default, so the pushed values show 1 for it and defaults
    // everywhere else.
    shadow.SetShadowMode(Mode_On);
    ShadowRecorder target;
    // Labels on the target's children let the captured log show the order in which the colour and
    // the rectangle were applied.
    target.values.m_ShadowColorSettings.DebugMode(1, "C", false);
    target.values.m_RectSettings.DebugMode(1, "R", false);
    {
        LogCapture log;
        EXPECT_EQ(shadow.CallIF(&target), eERR_OK);
        // Calls lists only the shadow's own setters; the children's values land in target.values
        // without appearing here.
        EXPECT_EQ(target.Calls(), "SetShadowMode(1) SetShadowOpacity(50) SetShadowEdgeWidth(50) ");
        const std::string all = log.All();
        // The colour's trace must come before the rectangle's.
        EXPECT_LT(all.find("[C]"), all.find("[R]")) << all;
    }
    EXPECT_EQ(Values(target.values), "1 50 50 Y4096 7,10 100x100");

    // Cleared so that the diff below shows only its own calls.
    target.calls.clear();
    shadow.SetShadowOpacity(75.5f);
    shadow.m_RectSettings.SetVSize(40);
    // The target already holds the pushed values, so opacity is the only own field that differs;
    // the changed VSize still reaches the rectangle, which shows as 100x40 in the values.
    EXPECT_EQ(shadow.DiffAndCallIF(&target, &target), eERR_OK);
    EXPECT_EQ(target.Calls(), "SetShadowOpacity(75.5) ");
    EXPECT_EQ(Values(target.values), "1 75.5 50 Y4096 7,10 100x40");
    // A null implementor is refused before anything is applied.
    EXPECT_EQ(shadow.CallIF(nullptr), eERR_NO_IMPLEMENTOR);

    // Copying carries every value, the children's included.
    ShadowSettings copy = shadow;
    EXPECT_EQ(Values(copy), "1 75.5 50 Y4096 7,10 100x40");
    copy.UnSetAll();
    EXPECT_FALSE(copy.AnythingSet());
    ShadowStatus status;
    // A status diffed against itself succeeds, but a null implementor fails even when the other
    // pointer is set.
    EXPECT_EQ(status.DiffAndCallIF(&status, &status), eERR_OK);
    EXPECT_EQ(status.DiffAndCallIF(&status, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Shadow, SettingsDocumentTurnsABadModeOffAndReportsAnIncompleteRectangle)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        const char* calls;
        const char* children; // Y and rectangle; the target starts at Y4096 7,10 100x100
    };
    // Mode 3 becomes SetShadowMode(0). Opacity 250 and edge 5000 pass from a document unchecked
    // and are applied in mode, opacity, width order whatever the element order. A document with
    // only child elements calls no own setter. A rectangle missing fields returns eERR_NOT_FOUND
    // yet still applies its HSize of 30. Num 1 and an empty frame change nothing.
    const Row rows[] = {
        {"<Shdw Num=\"0\"><Mode>3</Mode></Shdw>", eERR_OK, "SetShadowMode(0) ", "Y4096 7,10 100x100"},
        {"<Shdw Num=\"0\"><Opacity>250</Opacity><Wdth>5000</Wdth><Mode>1</Mode></Shdw>", eERR_OK,
         "SetShadowMode(1) SetShadowOpacity(250) SetShadowEdgeWidth(5000) ", "Y4096 7,10 100x100"},
        {"<Shdw Num=\"0\"><Color Num=\"0\"><Y>900</Y></Color><Rect Num=\"0\"><HPos>-5</HPos><Vpos>6</Vpos>"
         "<HSize>50</HSize><VSize>60</VSize></Rect></Shdw>",
         eERR_OK, "", "Y900 -5,6 50x60"},
        {"<Shdw Num=\"0\"><Rect Num=\"0\"><HSize>30</HSize></Rect></Shdw>", eERR_NOT_FOUND, "", "Y4096 7,10 30x100"},
        {"<Shdw Num=\"1\"><Mode>1</Mode></Shdw>", eERR_OK, "", "Y4096 7,10 100x100"},
        {"", eERR_OK, "", "Y4096 7,10 100x100"},
    };
    for (const Row& row : rows)
    {
        // Section 0 of the frame settings is selected before the handler reads the shadow inside
        // it.
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        ShadowRecorder target;
        // The handler's result below does not pick up this failure code from the recorder.
        target.result = eERR_FAILED; // not kept
        ShadowStatus status;
        ShadowHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, &status), row.result) << row.inner;
        EXPECT_EQ(target.Calls(), row.calls) << row.inner;
        const std::string values = Values(target.values);
        // Everything from the Y onward is the children's part; the own values are checked through
        // the calls instead.
        EXPECT_EQ(values.substr(values.find('Y')), row.children) << row.inner;
    }

    ReceivedDoc in("<Frame Num=\"0\"><Shdw Num=\"0\"><Mode>1</Mode></Shdw></Frame>", eFrameSettings, 0);
    ShadowHandler handler;
    ShadowCommands commands;
    // Without the implementor and the status, the handler returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    // A null commands interface gives eERR_FAILED here, not eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_FAILED);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
    // Processing leaves the frame section selected, so unselecting it still succeeds.
    EXPECT_EQ(in.doc.UnSelectSection(eFrameSettings, 0), eERR_OK);
}

TEST(Shadow, QueryAnswersOwnValuesThenColourThenRectangle)
{
    struct Row
    {
        const char* request;
        eXMLQueryType given;
        std::string answer;
    };
    // Query 2 without recursion answers like XML_QUERY_SETTINGS, query 3 with recursion gives the
    // full text, and query 1 answers nothing. A shadow query of 0 with a nested rectangle query
    // answers only the rectangle. With no request at all, the given XML_QUERY_ALL is used.
    const Row rows[] = {
        {"<Shdw Num=\"0\"><Query>2</Query><Recursive>0</Recursive></Shdw>", XML_QUERY_NONE,
         "<Shdw Num=\"0\">\n" + kOwn + "</Shdw>\n"},
        {"<Shdw Num=\"0\"><Query>3</Query><Recursive>1</Recursive></Shdw>", XML_QUERY_NONE, kNewShadow},
        {"<Shdw Num=\"0\"><Query>1</Query><Recursive>1</Recursive></Shdw>", XML_QUERY_NONE, ""},
        {"<Shdw Num=\"0\"><Query>0</Query><Recursive>0</Recursive><Rect Num=\"0\"><Query>2</Query>"
         "<Recursive>0</Recursive></Rect></Shdw>",
         XML_QUERY_NONE, "<Shdw Num=\"0\">\n" + kRect + "</Shdw>\n"},
        {"", XML_QUERY_ALL, kNewShadow},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        ShadowSettings settings;
        ShadowStatus status;
        ShadowHandler handler;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, row.given), eERR_OK) << row.request;
        EXPECT_EQ(out.Text(), row.answer) << row.request;
        // Null records are refused even when the request would answer nothing.
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, row.given), eERR_NO_IMPLEMENTOR);
    }
}

TEST(Shadow, ShadowColorAndRectCommands)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string reply;
        const char* values;
    };
    // The Values of a fresh settings record, for rows that must leave it untouched.
    const char* kUnchanged = "0 50 50 Y4096 7,10 100x100";
    // An edge of 2000 is refused from a command, although a document accepts 5000. With --edge
    // 1000 --mode 2 --opacity 100.5 only the edge lands, and the reply is still +0000. The console
    // answer to a query is indented by two spaces.
    const Row rows[] = {
        {eCMD_FRAME_SHADOW, "SHADOW --mode 1 --opacity 75.5", eERR_OK, "SHADOW -e +0000",
         "1 75.5 50 Y4096 7,10 100x100"},
        {eCMD_FRAME_SHADOW, "SHADOW --edge 2000", eERR_CMD_PARAM_ERROR, "SHADOW -e -8999", kUnchanged},
        {eCMD_FRAME_SHADOW, "SHADOW --edge 1000 --mode 2 --opacity 100.5", eERR_OK, "SHADOW -e +0000",
         "0 50 1000 Y4096 7,10 100x100"},
        {eCMD_FRAME_SHADOW, "SHADOW ?", eERR_CMD_PARAM_ERROR, "SHADOW -e -8999", kUnchanged},
        {eCMD_FRAME_SHADOW, "SHADOW --qsettings --norecurse", eERR_OK,
         "SHADOW -e +0000<Shdw Num=\"0\">\n  <Mode>0</Mode>\n  <Opacity>50.000000</Opacity>\n  <Wdth>50</Wdth>\n"
         "</Shdw>\n",
         kUnchanged},
        {eCMD_FRAME_COLOR, "COLOR -y 2000", eERR_OK, "COLOR -e +0000", "0 50 50 Y2000 7,10 100x100"},
        {eCMD_FRAME_RECT, "RECT --hpos -3 --vsize 25", eERR_OK, "RECT -e +0000", "0 50 50 Y4096 -3,10 100x25"},
        {eCMD_FRAME_BORDER, "BORDER --mode 1", eERR_CMD_NOT_FOUND, "BORDER -e -9000", kUnchanged},
    };
    for (const Row& row : rows)
    {
        ShadowSettings settings;
        ShadowStatus status;
        ShadowCommands commands;
        ShadowHandler handler;
        Line line(row.number, row.line);
        // One settings record fills all three settings parameters and one status fills all three
        // status parameters, so COLOR and RECT changes show up in Values.
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Values(settings), row.values) << row.line;
    }

    ShadowSettings settings;
    ShadowStatus status;
    ShadowHandler handler;
    Line line(eCMD_FRAME_SHADOW, "SHADOW --mode 1");
    // Without the commands interface, nothing is replied and the mode stays off.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(settings.GetShadowMode(), Mode_Off);
}
