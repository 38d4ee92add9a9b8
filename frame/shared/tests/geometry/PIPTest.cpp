/*
 * Tests PIP settings, status and handler. A PIP holds its own aspect ratio type and custom ratio
 * plus three child rectangles (input, output and uncropped output windows) and a mask. ToXML
 * writes the PIP's own values first and then, when recursive, the children in that order. CallIF
 * and DiffAndCallIF pass set or changed values on to the matching child interfaces. The handler
 * applies received settings documents, answers queries, and routes console options to the input or
 * output window.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "cmd/CmdLUT.h"
#include "geometry/PIP.h"
#include "platform/Log.h"

using namespace geometry_test;

namespace
{
// Gives the handler a separate command object for each child window and for the mask, so XML
// commands can reach every child.
struct PIPCommands : PIPCmdIF
{
    RectCmdIF* GetIWINRectCmdIF() override { return &iwin; }
    RectCmdIF* GetOWINRectCmdIF() override { return &owin; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &uncropped; }
    MaskCmdIF* GetMaskCmdIF() override { return &mask; }
    NoRectCommands iwin, owin, uncropped;
    NoMaskCommands mask;
};

// Expected recursive output for the children of a new PIP: the three windows and then the mask,
// all zero.
const std::string kZeroWindows =
    "<IWIN Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n<VSize>0</VSize>\n</IWIN>\n"
    "<OWIN Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n<VSize>0</VSize>\n</OWIN>\n"
    "<UncroppedOWIN Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n<VSize>0</VSize>\n</UncroppedOWIN>\n"
    "<PipMask Num=\"0\">\n<MaskLeft>0.000000</MaskLeft>\n<MaskRight>0.000000</MaskRight>\n"
    "<MaskTop>0.000000</MaskTop>\n<MaskBottom>0.000000</MaskBottom>\n</PipMask>\n";
} // namespace

TEST(PIP, NewWindowHasZeroChildrenAndNoAspectRatio)
{
    PIPSettings pip;
    EXPECT_EQ(pip.m_num, 0);
    EXPECT_EQ(pip.m_label, ePIPTag);
    EXPECT_FALSE(pip.m_AspectRatioTypeIsSet);
    EXPECT_FALSE(pip.m_CustomAspectRatioIsSet);
    // AnythingSet is true although neither ratio flag is set; the third row below shows the set
    // children being written.
    EXPECT_TRUE(pip.AnythingSet());

    struct Row
    {
        eXMLQueryType type;
        bool recurse;
        bool withAR;
        std::string xml;
    };
    // The type is written as an integer (eAR_16by9 appears as 1778) and the custom ratio with six
    // decimals.
    const std::string own = "<PipAR>1778</PipAR>\n<PipCustomAR>1.778000</PipCustomAR>\n";
    // A non-recursive settings query writes only the PIP's own values, and recursion adds the
    // children. With no own values, only the children appear. With neither, the PIP element is
    // left out. A status query writes nothing for settings.
    const Row rows[] = {
        {XML_QUERY_SETTINGS, false, true, "<PIP Num=\"0\">\n" + own + "</PIP>\n"},
        {XML_QUERY_ALL, true, true, "<PIP Num=\"0\">\n" + own + kZeroWindows + "</PIP>\n"},
        {XML_QUERY_SETTINGS, true, false, "<PIP Num=\"0\">\n" + kZeroWindows + "</PIP>\n"},
        {XML_QUERY_SETTINGS, false, false, ""},
        {XML_QUERY_STATUS, true, true, ""},
    };
    for (const Row& row : rows)
    {
        PIPSettings p;
        if (row.withAR)
        {
            p.SetAspectRatioType(eAR_16by9);
            p.SetCustomAspectRatio(1.778f);
        }
        EmptyDoc out;
        EXPECT_EQ(p.ToXML(out.doc, row.type, row.recurse), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml) << row.type << " " << row.recurse << " " << row.withAR;
    }

    EmptyDoc out;
    // After UnSetAll the settings write nothing, and a new status has nothing set, so the shared
    // document stays empty.
    pip.UnSetAll();
    EXPECT_FALSE(pip.AnythingSet());
    EXPECT_EQ(pip.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    PIPStatus status;
    EXPECT_FALSE(status.AnythingSet());
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");
}

// Only the two windows the console addresses get labels of their own; the
// traces also show which setters CallIF and DiffAndCallIF reach.
TEST(PIP, ApplyingLabelsAndCopies)
{
    PIPSettings target(0, ePIPTag);
    target.DebugMode(1, "T", false);
    EXPECT_EQ(target.m_IWINRectSettings.GetDebugLabel(), "TIWIN");
    EXPECT_EQ(target.m_OWINRectSettings.GetDebugLabel(), "TOWIN");
    EXPECT_EQ(target.m_UncroppedOWINRectSettings.GetDebugLevel(), 0);
    EXPECT_EQ(target.m_MaskSettings.GetDebugLevel(), 0);
    PIPStatus status;
    PIPHandler handler;
    // The status and handler follow the same rule: the status output window is labelled SOWIN, the
    // handler's input window handler HIWIN, and the mask handler stays at level 0.
    status.DebugMode(2, "S", true);
    handler.DebugMode(3, "H", false);
    EXPECT_EQ(status.m_OWINRectStatus.GetDebugLabel(), "SOWIN");
    EXPECT_EQ(handler.m_IWINRectHandler.GetDebugLabel(), "HIWIN");
    EXPECT_EQ(handler.m_MaskHandler.GetDebugLevel(), 0);

    PIPSettings change;
    // Only the two values set below remain to be forwarded.
    change.UnSetAll();
    change.m_OWINRectSettings.SetHSize(960);
    change.SetCustomAspectRatio(1.25f);
    {
        LogCapture log;
        // CallIF forwards the custom ratio and the output width. The trace shows the width reached
        // the target's output window, and the type flag on the target stays unset.
        EXPECT_EQ(change.CallIF(&target), eERR_OK);
        EXPECT_EQ(log.All(), "[TOWIN]RectSettings::SetHSize(960)\n");
    }
    EXPECT_EQ(target.GetCustomAspectRatio(), 1.25f);
    EXPECT_FALSE(target.m_AspectRatioTypeIsSet);

    PIPSettings copy = target;
    // Turning off the copy's tracing keeps its own SetVPos out of the log. The first DiffAndCallIF
    // finds no difference; after the change, only SetVPos(-4) reaches the target's input window.
    copy.DebugMode(0, "", false);
    {
        LogCapture log;
        EXPECT_EQ(copy.DiffAndCallIF(&target, &target), eERR_OK);
        copy.m_IWINRectSettings.SetVPos(-4);
        EXPECT_EQ(copy.DiffAndCallIF(&target, &target), eERR_OK);
        EXPECT_EQ(log.All(), "[TIWIN]RectSettings::SetVPos(-4)\n");
    }
    // A null target gives eERR_NO_IMPLEMENTOR. A status forwarded to itself succeeds.
    EXPECT_EQ(copy.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.CallIF(&status), eERR_OK);
}

TEST(PIP, SettingsDocumentAppliesWindowsAndReportsAbsentRatio)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        INT32 type;
        float custom;
        const char* iwin;
        const char* owin;
        const char* uncropped;
        float maskTop;
    };
    // The target starts with type 1000, custom 1.0 and zero windows.
    const Row rows[] = {
        {"<PIP Num=\"0\"><OWIN Num=\"0\"><HPos>10</HPos><Vpos>20</Vpos><HSize>640</HSize><VSize>360</VSize></OWIN>"
         "</PIP>",
         eERR_NOT_FOUND, 1000, 1.0f, "0,0 0x0", "10,20 640x360", "0,0 0x0", 0.0f},
        {"<PIP Num=\"0\"><PipAR>9999</PipAR><PipCustomAR>2.5</PipCustomAR><PipMask Num=\"0\"><MaskTop>3</MaskTop>"
         "</PipMask></PIP>",
         eERR_NOT_FOUND, 9999, 2.5f, "0,0 0x0", "0,0 0x0", "0,0 0x0", 3.0f},
        {"<PIP Num=\"0\"><PipAR>0</PipAR><PipCustomAR>-1</PipCustomAR></PIP>", eERR_OK, 0, -1.0f, "0,0 0x0",
         "0,0 0x0", "0,0 0x0", 0.0f},
        {"<PIP Num=\"0\"><PipAR>1333</PipAR><PipCustomAR>1.333</PipCustomAR><IWIN Num=\"0\"><HPos>1</HPos>"
         "<Vpos>2</Vpos><HSize>3</HSize><VSize>4</VSize></IWIN><UncroppedOWIN Num=\"0\"><HPos>-5</HPos><Vpos>-6</Vpos>"
         "<HSize>7</HSize><VSize>8</VSize></UncroppedOWIN></PIP>",
         eERR_OK, 1333, 1.333f, "1,2 3x4", "0,0 0x0", "-5,-6 7x8", 0.0f},
        {"<PIP Num=\"1\"><PipAR>1333</PipAR></PIP>", eERR_OK, 1000, 1.0f, "0,0 0x0", "0,0 0x0", "0,0 0x0", 0.0f},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        PIPSettings target;
        target.SetAspectRatioType(eAR_1by1);
        target.SetCustomAspectRatio(1.0f);
        PIPHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), row.result) << row.inner;
        EXPECT_EQ(target.GetAspectRatioType(), row.type) << row.inner;
        EXPECT_EQ(target.GetCustomAspectRatio(), row.custom) << row.inner;
        EXPECT_EQ(Window(target.m_IWINRectSettings), row.iwin) << row.inner;
        EXPECT_EQ(Window(target.m_OWINRectSettings), row.owin) << row.inner;
        EXPECT_EQ(Window(target.m_UncroppedOWINRectSettings), row.uncropped) << row.inner;
        EXPECT_EQ(target.m_MaskSettings.GetTop(), row.maskTop) << row.inner;
    }

    ReceivedDoc in("<Frame Num=\"0\"><PIP Num=\"0\"><PipAR>1333</PipAR></PIP></Frame>", eFrameSettings, 0);
    PIPHandler handler;
    PIPStatus status;
    PIPCommands commands;
    // Settings need a target or a status; a status alone is enough. Commands need a non-null
    // interface.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
}

TEST(PIP, QueryAnswersOwnValuesThenChildrenInOrder)
{
    struct Row
    {
        const char* request;
        std::string answer;
    };
    const std::string own = "<PipAR>1500</PipAR>\n<PipCustomAR>1.500000</PipCustomAR>\n";
    // The same handler arguments give different answers per row, so each request's own Query and
    // Recursive elements decide what is written. A child asked for on its own is answered inside a
    // non-recursive request. When nothing is written, the frame stays an empty element.
    const Row rows[] = {
        {"<PIP Num=\"0\"><Query>2</Query><Recursive>0</Recursive></PIP>",
         "<Frame Num=\"0\">\n<PIP Num=\"0\">\n" + own + "</PIP>\n</Frame>\n"},
        {"<PIP Num=\"0\"><Query>3</Query><Recursive>1</Recursive></PIP>",
         "<Frame Num=\"0\">\n<PIP Num=\"0\">\n" + own + kZeroWindows + "</PIP>\n</Frame>\n"},
        // A child asked on its own inside a non-recursive query.
        {"<PIP Num=\"0\"><Query>1</Query><Recursive>0</Recursive>"
         "<OWIN Num=\"0\"><Query>2</Query><Recursive>0</Recursive></OWIN></PIP>",
         "<Frame Num=\"0\">\n<PIP Num=\"0\">\n<OWIN Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n<HSize>0</HSize>\n"
         "<VSize>0</VSize>\n</OWIN>\n</PIP>\n</Frame>\n"},
        {"<PIP Num=\"0\"><Query>1</Query><Recursive>1</Recursive></PIP>", "<Frame Num=\"0\" />\n"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        // The answer goes into a frame section created first, which is why every expected answer
        // is wrapped in Frame Num 0.
        ASSERT_EQ(out.doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
        PIPSettings settings;
        settings.SetAspectRatioType(eAR_3by2);
        settings.SetCustomAspectRatio(1.5f);
        PIPStatus status;
        PIPHandler handler;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, XML_QUERY_NONE), eERR_OK);
        EXPECT_EQ(out.Text(), row.answer) << row.request;
    }
}

TEST(PIP, ConsoleChoosesTheWindow)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        const char* reply;
        const char* iwin;
        const char* owin;
    };
    // Both windows start as 1,2 3x4.
    const Row rows[] = {
        {eCMD_UICARD_PIP, "PIP --both --hsize 960", eERR_OK, "PIP -e +0000", "1,2 960x4", "1,2 960x4"},
        {eCMD_UICARD_PIP, "PIP --iwin --owin --hpos 10", eERR_OK, "PIP -e +0000", "10,2 3x4", "1,2 3x4"},
        {eCMD_UICARD_PIP, "PIP --both --owin --vpos -5", eERR_OK, "PIP -e +0000", "1,2 3x4", "1,-5 3x4"},
        {eCMD_UICARD_PIP, "PIP --both --iwin --vsize 7", eERR_OK, "PIP -e +0000", "1,2 3x7", "1,2 3x4"},
        {eCMD_UICARD_PIP, "PIP --hpos 10", eERR_CMD_PARAM_ERROR, "PIP -e -8999", "1,2 3x4", "1,2 3x4"},
        {eCMD_UICARD_PIP, "PIP --both --hpos 40000", eERR_CMD_PARAM_ERROR, "PIP -e -8999", "1,2 3x4", "1,2 3x4"},
        {eCMD_UICARD_PIP, "PIP --owin --qsettings", eERR_OK,
         "PIP -e +0000<PIP Num=\"0\">\n  <IWIN Num=\"0\">\n    <HPos>1</HPos>\n    <Vpos>2</Vpos>\n"
         "    <HSize>3</HSize>\n    <VSize>4</VSize>\n  </IWIN>\n  <OWIN Num=\"0\">\n    <HPos>1</HPos>\n"
         "    <Vpos>2</Vpos>\n    <HSize>3</HSize>\n    <VSize>4</VSize>\n  </OWIN>\n</PIP>\n",
         "1,2 3x4", "1,2 3x4"},
        {eCMD_FRAME_RECT, "RECT --iwin --hpos 10", eERR_CMD_NOT_FOUND, "", "1,2 3x4", "1,2 3x4"},
    };
    for (const Row& row : rows)
    {
        PIPSettings settings;
        // UnSetAll first, so the query row shows only the two windows set here.
        settings.UnSetAll();
        for (RectSettings* w : {&settings.m_IWINRectSettings, &settings.m_OWINRectSettings})
            w->SetHPos(1), w->SetVPos(2), w->SetHSize(3), w->SetVSize(4);
        PIPStatus status;
        PIPCommands commands;
        PIPHandler handler;
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Window(settings.m_IWINRectSettings), row.iwin) << row.line;
        EXPECT_EQ(Window(settings.m_OWINRectSettings), row.owin) << row.line;
    }

    PIPSettings settings;
    PIPStatus status;
    PIPHandler handler;
    Line line(eCMD_UICARD_PIP, "PIP --iwin --hpos 10");
    // A null command interface gives eERR_NO_IMPLEMENTOR and no reply, and the input window keeps
    // its zero position.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(settings.m_IWINRectSettings.GetHPos(), 0);
}
