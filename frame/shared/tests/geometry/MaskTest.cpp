/*
 * Tests the mask settings, status and handler. A mask holds four edges (left, right, top and
 * bottom), writes them to XML with six decimals, traces and prints them, and forwards only the
 * edges that are set or that differ through CallIF and DiffAndCallIF. The handler applies a
 * received settings document and answers console lines. Each test keeps its cases in a row table
 * and checks every row in a loop, using helpers from the shared geometry test support.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "cmd/CmdLUT.h"
#include "geometry/Mask.h"
#include "platform/Log.h"

using namespace geometry_test;


TEST(Mask, NewMaskWritesSixDecimals)
{
    // The constructor does not keep the number 4, so m_num is 0, but the mask already counts as
    // set. Init at the end keeps the number it is given.
    MaskSettings mask(4, eMaskTag);
    EXPECT_EQ(mask.m_num, 0);
    EXPECT_TRUE(mask.AnythingSet());

    struct Row
    {
        float left, right, top, bottom;
        const char* xml;
    };
    // The second row shows that only six decimals are written: 1e-7 prints as 0.000000, and the
    // sign of -3.25 is kept.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f,
         "<PipMask Num=\"0\">\n<MaskLeft>0.000000</MaskLeft>\n<MaskRight>0.000000</MaskRight>\n"
         "<MaskTop>0.000000</MaskTop>\n<MaskBottom>0.000000</MaskBottom>\n</PipMask>\n"},
        {12.5f, -3.25f, 100.125f, 1e-7f,
         "<PipMask Num=\"0\">\n<MaskLeft>12.500000</MaskLeft>\n<MaskRight>-3.250000</MaskRight>\n"
         "<MaskTop>100.125000</MaskTop>\n<MaskBottom>0.000000</MaskBottom>\n</PipMask>\n"},
    };
    for (const Row& row : rows)
    {
        MaskSettings m(0, eMaskTag);
        m.SetLeft(row.left), m.SetRight(row.right), m.SetTop(row.top), m.SetBottom(row.bottom);
        EmptyDoc out;
        // A recursive XML_QUERY_ALL writes one PipMask element with Num taken from m_num and the
        // edges in left, right, top, bottom order.
        EXPECT_EQ(m.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml);
    }

    EmptyDoc none;
    // After UnSetAll, neither the settings query nor a new status adds anything, so the shared
    // document stays empty.
    mask.UnSetAll();
    EXPECT_FALSE(mask.AnythingSet());
    EXPECT_EQ(mask.ToXML(none.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    MaskStatus status(0, eMaskTag);
    EXPECT_EQ(status.ToXML(none.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(none.Text(), "");

    // Init sets the number to 2 and makes AnythingSet true again.
    mask.Init(2, eMaskTag);
    EXPECT_EQ(mask.m_num, 2);
    EXPECT_TRUE(mask.AnythingSet());
}

TEST(Mask, SettersTraceAndPrint)
{
    MaskSettings mask;
    // Level 1 with label M makes each setter log a line prefixed [M], with the value to two
    // decimals in a five-character field. For example, 1.0 appears as " 1.00" and 12.345 appears
    // as 12.35.
    mask.DebugMode(1, "M", false);
    LogCapture log;
    mask.SetLeft(1.0f);
    mask.SetRight(-2.5f);
    mask.SetTop(12.345f);
    mask.SetBottom(123.0f);
    EXPECT_EQ(log.All(), "[M]MaskSettings::SetLeft( 1.00)\n[M]MaskSettings::SetRight(-2.50)\n"
                         "[M]MaskSettings::SetTop(12.35)\n[M]MaskSettings::SetBottom(123.00)\n");
    // Print writes to stdout, not to the log, so gtest's stdout capture is used here.
    testing::internal::CaptureStdout();
    mask.Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "left( 1.00), right(-2.50), top(12.35), bottom(123.00)\n");
}

TEST(Mask, CallIFInEdgeOrderAndExactDiff)
{
    MaskSettings mask;
    mask.SetLeft(1.5f), mask.SetRight(2.5f), mask.SetTop(3.5f), mask.SetBottom(4.5f);
    MaskRecorder all;
    EXPECT_EQ(mask.CallIF(&all), eERR_OK);
    EXPECT_EQ(all.calls, (std::vector<std::string>{"SetLeft(1.5)", "SetRight(2.5)", "SetTop(3.5)", "SetBottom(4.5)"}));

    MaskRecorder same;
    same.values.SetLeft(1.5f), same.values.SetRight(2.5f), same.values.SetTop(3.5f), same.values.SetBottom(4.5f);
    // When the implementor already holds the same four values, DiffAndCallIF makes no call. After
    // one edge moves by a single float step, only that edge is sent, carrying the mask's 3.5.
    EXPECT_EQ(mask.DiffAndCallIF(&same, &same), eERR_OK);
    EXPECT_TRUE(same.calls.empty());
    same.values.SetTop(3.5000002f); // the nearest float above: floats are compared exactly
    EXPECT_EQ(mask.DiffAndCallIF(&same, &same), eERR_OK);
    EXPECT_EQ(same.calls, (std::vector<std::string>{"SetTop(3.5)"}));
    // A null first argument gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(mask.DiffAndCallIF(nullptr, &same), eERR_NO_IMPLEMENTOR);
}

TEST(Mask, SettingsDocumentAndCommands)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        float left, right, top, bottom; // the mask starts as 1, 2, 3, 4
    };
    // A partial document still applies the edges it holds but returns eERR_NOT_FOUND. "1e3" is
    // read as 1000. A PipMask with Num 1 is not this mask's, so nothing changes and the result is
    // eERR_OK.
    const Row rows[] = {
        {"<PipMask Num=\"0\"><MaskTop>12.5</MaskTop></PipMask>", eERR_NOT_FOUND, 1, 2, 12.5f, 4},
        {"<PipMask Num=\"0\"><MaskLeft>-7</MaskLeft><MaskRight>250.75</MaskRight><MaskTop>0</MaskTop>"
         "<MaskBottom>1e3</MaskBottom></PipMask>",
         eERR_OK, -7, 250.75f, 0, 1000},
        {"<PipMask Num=\"1\"><MaskTop>12.5</MaskTop></PipMask>", eERR_OK, 1, 2, 3, 4},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        MaskSettings mask;
        mask.SetLeft(1), mask.SetRight(2), mask.SetTop(3), mask.SetBottom(4);
        MaskHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &mask, nullptr), row.result) << row.inner;
        EXPECT_EQ(mask.GetLeft(), row.left) << row.inner;
        EXPECT_EQ(mask.GetRight(), row.right) << row.inner;
        EXPECT_EQ(mask.GetTop(), row.top) << row.inner;
        EXPECT_EQ(mask.GetBottom(), row.bottom) << row.inner;
    }

    MaskSettings mask;
    MaskStatus status;
    NoMaskCommands commands;
    MaskHandler handler;
    // The mask handler does not own the PIP console command number. It returns eERR_CMD_NOT_FOUND
    // but still writes a reply.
    Line line(eCMD_UICARD_PIP, "PIP --qsettings");
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &mask, &mask, &mask, &status, &status, &status),
              eERR_CMD_NOT_FOUND);
    EXPECT_EQ(line.Reply(), "PIP -e -9000");
    // A line with no options and a null seventh argument gives eERR_NO_IMPLEMENTOR, and no reply
    // is written at all.
    Line missing(eCMD_UICARD_PIP, "PIP");
    EXPECT_EQ(handler.ProcessCmd(missing.cmd.get(), &commands, &mask, &mask, &mask, &status, nullptr, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(missing.Reply(), "");
}
