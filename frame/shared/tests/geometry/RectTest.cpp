/*
 * Tests a single rectangle's settings, status and handler. A rectangle has a position pair and a
 * size pair, which a new rectangle holds as set zeroes and which XML writes as HPos, Vpos, HSize
 * and VSize. The tests check setter traces and Print, and that CallIF and DiffAndCallIF forward
 * only set or differing values and pass back the implementor's result. They also check that
 * settings documents and queries are applied only for the handler's own label and number, and how
 * console options are parsed and range-checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "cmd/CmdLUT.h"
#include "geometry/Rect.h"
#include "platform/Log.h"

using namespace geometry_test;

namespace
{
// Expected output for a zero rectangle labelled OWIN. The vertical position element is spelled
// Vpos.
const char* const kZeroOWIN = "<OWIN Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n<VSize>0</VSize>\n"
                              "</OWIN>\n";

// Compares all four values and tags each failure with the text in what, so a failing table row can
// be found.
void ExpectRect(RectSettings& r, INT32 hpos, INT32 vpos, UINT32 hsize, UINT32 vsize, const std::string& what)
{
    EXPECT_EQ(r.GetHPos(), hpos) << what;
    EXPECT_EQ(r.GetVPos(), vpos) << what;
    EXPECT_EQ(r.GetHSize(), hsize) << what;
    EXPECT_EQ(r.GetVSize(), vsize) << what;
}
} // namespace

TEST(Rect, NewRectangleIsInstanceZeroWithZeroesSet)
{
    // The constructor does not keep the number 7, so the rectangle is instance 0, but its label is
    // kept.
    RectSettings r(7, eOWINRectTag);
    EXPECT_EQ(r.m_num, 0);
    EXPECT_EQ(r.m_label, eOWINRectTag);
    EXPECT_TRUE(r.AnythingSet());
    ExpectRect(r, 0, 0, 0, 0, "new");

    struct Row
    {
        eXMLQueryType type;
        bool unset;
        const char* xml;
    };
    // Settings and all queries give the same text, while a status query writes nothing for
    // settings.
    const Row rows[] = {
        {XML_QUERY_SETTINGS, false, kZeroOWIN},
        {XML_QUERY_ALL, false, kZeroOWIN},
        {XML_QUERY_STATUS, false, ""},
        {XML_QUERY_SETTINGS, true, ""}, // no empty "OWIN" left behind
    };
    for (const Row& row : rows)
    {
        RectSettings rect(7, eOWINRectTag);
        if (row.unset)
            rect.UnSetAll();
        EmptyDoc out;
        EXPECT_EQ(rect.ToXML(out.doc, row.type, false), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml) << row.type << " unset " << row.unset;
    }

    // Init keeps the number it is given; the status writes nothing.
    r.SetHPos(-5);
    // Init also resets the values, so the -5 set above is gone.
    r.Init(3, eIWINRectTag);
    EXPECT_EQ(r.m_num, 3);
    ExpectRect(r, 0, 0, 0, 0, "init");
    RectStatus status(2, eIWINRectTag);
    EmptyDoc out;
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");
    EXPECT_FALSE(status.AnythingSet());
}

TEST(Rect, SettersTraceAndPrint)
{
    RectSettings r(0, eRectTag);
    r.DebugMode(1, "R", false);
    LogCapture log;
    r.SetHPos(-12);
    r.SetVPos(34);
    r.SetHSize(1920);
    r.SetVSize(1080);
    EXPECT_EQ(log.All(), "[R]RectSettings::SetHPos(-12)\n[R]RectSettings::SetVPos(34)\n"
                         "[R]RectSettings::SetHSize(1920)\n[R]RectSettings::SetVSize(1080)\n");
    testing::internal::CaptureStdout();
    r.Print();
    // Print writes the four values to stdout on one line with no separators.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hpos(-12)vpos(34)hsize(1920)vsize(1080)\n");
}

TEST(Rect, CallIFAppliesOnlyWhatIsSetOrDiffers)
{
    RectSettings r(0, eRectTag);
    r.SetHPos(10);
    r.SetVPos(-20);
    r.SetHSize(300);
    r.SetVSize(400);

    RectRecorder all;
    // All four set values are forwarded in hpos, vpos, hsize, vsize order.
    EXPECT_EQ(r.CallIF(&all), eERR_OK);
    EXPECT_EQ(all.calls, (std::vector<std::string>{"SetHPos(10)", "SetVPos(-20)", "SetHSize(300)", "SetVSize(400)"}));

    RectRecorder same;
    same.values.SetHPos(10), same.values.SetVPos(-20), same.values.SetHSize(300), same.values.SetVSize(400);
    EXPECT_EQ(r.DiffAndCallIF(&same, &same), eERR_OK);
    EXPECT_TRUE(same.calls.empty());
    // Only VSize now differs, so DiffAndCallIF sends just that value. It carries the rectangle's
    // 400, not the implementor's 401.
    same.values.SetVSize(401);
    EXPECT_EQ(r.DiffAndCallIF(&same, &same), eERR_OK);
    EXPECT_EQ(same.calls, (std::vector<std::string>{"SetVSize(400)"}));

    RectSettings partial(0, eRectTag);
    partial.UnSetAll();
    partial.SetHSize(5);
    RectRecorder failing;
    // The recorder answers eERR_OUT_OF_RANGE and CallIF returns that result. Only the one set
    // value was sent.
    failing.result = eERR_OUT_OF_RANGE;
    EXPECT_EQ(partial.CallIF(&failing), eERR_OUT_OF_RANGE);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"SetHSize(5)"}));

    // Either pointer being null gives eERR_NO_IMPLEMENTOR. A status still needs a non-null target,
    // though it has nothing to forward.
    EXPECT_EQ(r.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(r.DiffAndCallIF(&all, nullptr), eERR_NO_IMPLEMENTOR);
    RectStatus status;
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.CallIF(&status), eERR_OK);
}

TEST(Rect, SettingsDocumentAppliesWhatIsPresent)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        INT32 hpos, vpos;
        UINT32 hsize, vsize;
    };
    // The rectangle starts as 1, 2, 3 x 4.
    const Row rows[] = {
        {"<IWIN Num=\"0\"><HPos>-8</HPos><Vpos>9</Vpos><HSize>720</HSize><VSize>576</VSize></IWIN>", eERR_OK, -8, 9,
         720, 576},
        {"<IWIN Num=\"0\"><HSize>720</HSize></IWIN>", eERR_NOT_FOUND, 1, 2, 720, 4},
        {"<IWIN Num=\"0\"><VPos>9</VPos></IWIN>", eERR_NOT_FOUND, 1, 2, 3, 4}, // the element is "Vpos"
        {"<IWIN Num=\"0\"><HPos>-2147483648</HPos><HSize>4294967295</HSize><Vpos>0</Vpos><VSize>0</VSize></IWIN>",
         eERR_OK, INT32(-2147483647 - 1), 0, 4294967295u, 0},
        {"<IWIN Num=\"1\"><HSize>720</HSize></IWIN>", eERR_OK, 1, 2, 3, 4},
        {"<OWIN Num=\"0\"><HSize>720</HSize></OWIN>", eERR_OK, 1, 2, 3, 4},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        RectSettings target(0, eIWINRectTag);
        target.SetHPos(1), target.SetVPos(2), target.SetHSize(3), target.SetVSize(4);
        RectHandler handler(0, eIWINRectTag);
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), row.result) << row.inner;
        ExpectRect(target, row.hpos, row.vpos, row.hsize, row.vsize, row.inner);
        // The cursor is back on the frame.
        EXPECT_EQ(in.doc.UnSelectSection(eFrameSettings, 0), eERR_OK) << row.inner;
    }

    ReceivedDoc in("<Frame Num=\"0\"><IWIN Num=\"0\"><HSize>720</HSize></IWIN></Frame>", eFrameSettings, 0);
    RectHandler handler(0, eIWINRectTag);
    RectStatus status;
    // Settings need a target or a status; commands need a non-null interface.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_OK);
    NoRectCommands commands;
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
}

TEST(Rect, QueryAnswersWithTheRequestedSide)
{
    struct Row
    {
        const char* request;
        const char* answer;
    };
    // The answer with Query 2 includes the HPos of 5 set below. Query 1 writes nothing and leaves
    // the frame empty, and an OWIN request is not for this IWIN handler, so it writes nothing
    // either.
    const Row rows[] = {
        {"<IWIN Num=\"0\"><Query>2</Query><Recursive>0</Recursive></IWIN>",
         "<Frame Num=\"0\">\n<IWIN Num=\"0\">\n<HPos>5</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n<VSize>0</VSize>\n"
         "</IWIN>\n</Frame>\n"},
        {"<IWIN Num=\"0\"><Query>1</Query></IWIN>", "<Frame Num=\"0\" />\n"},
        {"<OWIN Num=\"0\"><Query>2</Query></OWIN>", "<Frame Num=\"0\" />\n"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        ASSERT_EQ(out.doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
        RectSettings settings(0, eIWINRectTag);
        settings.SetHPos(5);
        RectStatus status(0, eIWINRectTag);
        RectHandler handler(0, eIWINRectTag);
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, XML_QUERY_NONE), eERR_OK);
        EXPECT_EQ(out.Text(), row.answer) << row.request;
    }
    EmptyDoc in, out;
    RectHandler handler(0, eIWINRectTag);
    // With neither settings nor status, even an empty request fails with eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);
}

TEST(Rect, ConsoleOptions)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        const char* reply;
        INT32 hpos, vpos;
        UINT32 hsize, vsize; // the rectangle starts as 1, 2, 3 x 4
    };
    // Values from -32767 to 32767 are accepted, and sizes accept 0. A value of 40000 is rejected
    // and nothing changes, and the fourth row's line fails as a whole. The text "abc" is skipped
    // without error while --vpos=7 still applies. A bare RECT is a parameter error.
    const Row rows[] = {
        {eCMD_FRAME_RECT, "RECT --hpos 40000", eERR_CMD_PARAM_ERROR, "RECT -e -8999", 1, 2, 3, 4},
        {eCMD_FRAME_RECT, "RECT --hpos -100 --hsize 0", eERR_OK, "RECT -e +0000", -100, 2, 0, 4},
        {eCMD_FRAME_RECT, "RECT --hpos -32767 --vpos 32767 --hsize 32767 --vsize 1", eERR_OK, "RECT -e +0000",
         -32767, 32767, 32767, 1},
        {eCMD_FRAME_RECT, "RECT --hpos -32768 --vpos 32768 --hsize -1 --vsize 32768", eERR_CMD_PARAM_ERROR,
         "RECT -e -8999", 1, 2, 3, 4},
        {eCMD_FRAME_RECT, "RECT --vsize abc --vpos=7", eERR_OK, "RECT -e +0000", 1, 7, 3, 4},
        {eCMD_FRAME_RECT, "RECT", eERR_CMD_PARAM_ERROR, "RECT -e -8999", 1, 2, 3, 4},
        {eCMD_UICARD_PIP, "PIP --vsize 480", eERR_OK, "PIP -e +0000", 1, 2, 3, 480},
        {eCMD_NICARD_CROP, "CROP --hs 1280", eERR_OK, "CROP -e +0000", 1, 2, 1280, 4},
        {eCMD_FRAME_RECT, "RECT --qsettings --hpos 9", eERR_OK,
         "RECT -e +0000<Rect Num=\"0\">\n  <HPos>1</HPos>\n  <Vpos>2</Vpos>\n  <HSize>3</HSize>\n  <VSize>4</VSize>\n"
         "</Rect>\n",
         1, 2, 3, 4},
        {eCMD_FRAME_RECT, "RECT --qstatus", eERR_OK, "RECT -e +0000", 1, 2, 3, 4}, // a rectangle has no status
        {eCMD_FRAME_COLOR, "COLOR --hpos 5", eERR_CMD_NOT_FOUND, "COLOR -e -9000", 1, 2, 3, 4},
    };
    for (const Row& row : rows)
    {
        RectSettings settings(0, eRectTag);
        settings.SetHPos(1), settings.SetVPos(2), settings.SetHSize(3), settings.SetVSize(4);
        RectStatus status;
        NoRectCommands commands;
        RectHandler handler;
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        ExpectRect(settings, row.hpos, row.vpos, row.hsize, row.vsize, row.line);
    }

    RectSettings settings;
    RectStatus status;
    RectHandler handler;
    Line line(eCMD_FRAME_RECT, "RECT --hpos 5");
    // A null command interface gives eERR_NO_IMPLEMENTOR and no reply, and HPos stays 0.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(settings.GetHPos(), 0);
}
