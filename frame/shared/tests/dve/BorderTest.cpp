/*
 * Checks the border's settings, status, handler and console paths against exact XML text, recorded
 * setter calls and command replies. EmptyDoc captures what ToXML writes, ReceivedDoc presents an
 * incoming document already placed on the Frame section, BorderRecorder logs each setter call with
 * its value, and LogCapture collects trace lines. Table-driven tests build fresh objects inside
 * each row, so no value, flag or written text carries from one row to the next. kGrey and
 * kNewBorder hold the text a newly built border writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"
#include "platform/Log.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// The colour block a new border writes. The last check of the first test expects this block with
// Cb replaced by 1.
const std::string kGrey = "<Color Num=\"0\">\n<Type>-1</Type>\n<Y>48947</Y>\n<Cr>32768</Cr>\n<Cb>32768</Cb>\n</Color>\n";
// A new border's full settings text: its own unit type, border type and width in that wire order,
// then the colour block.
const std::string kNewBorder = "<Brdr Num=\"0\">\n<UntTyp>1</UntTyp>\n<BrdrTyp>0</BrdrTyp>\n<BrdrWdth>2.000000</BrdrWdth>\n" +
                               kGrey + "</Brdr>\n";
} // namespace

TEST(Border, NewBorderIsAGreyPercentBorderThatIsOff)
{
    struct Row
    {
        eXMLQueryType type;
        bool recurse;
        std::string xml;
    };
    // Settings or all with recursion give the whole block, and settings without recursion drop the
    // colour. Status with recursion keeps only the colour, and without recursion writes nothing,
    // since the border has no own status values.
    const Row rows[] = {
        {XML_QUERY_SETTINGS, true, kNewBorder},
        {XML_QUERY_ALL, true, kNewBorder},
        {XML_QUERY_SETTINGS, false,
         "<Brdr Num=\"0\">\n<UntTyp>1</UntTyp>\n<BrdrTyp>0</BrdrTyp>\n<BrdrWdth>2.000000</BrdrWdth>\n</Brdr>\n"},
        // The colour writes for any query type.
        {XML_QUERY_STATUS, true, "<Brdr Num=\"0\">\n" + kGrey + "</Brdr>\n"},
        {XML_QUERY_STATUS, false, ""},
    };
    for (const Row& row : rows)
    {
        BorderSettings border;
        EmptyDoc out;
        EXPECT_EQ(border.ToXML(out.doc, row.type, row.recurse), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml) << row.type << " " << row.recurse;
    }

    // The status side writes nothing even for a recursive all query, and it reports no flag set.
    BorderStatus status;
    EmptyDoc out;
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");
    EXPECT_FALSE(status.AnythingSet());

    BorderSettings border;
    // After UnSetAll, one colour component is enough to make AnythingSet true, so the check
    // reaches into the nested colour.
    border.UnSetAll();
    EXPECT_FALSE(border.AnythingSet());
    border.m_BorderColorSettings.SetCb(1);
    EXPECT_TRUE(border.AnythingSet());
    // SetAll turns every flag back on without restoring values, so the copy still writes Cb as 1.
    // out can be reused because the status write above left it empty.
    border.SetAll();
    BorderSettings copy = border;
    EXPECT_EQ(copy.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "<Brdr Num=\"0\">\n<UntTyp>1</UntTyp>\n<BrdrTyp>0</BrdrTyp>\n<BrdrWdth>2.000000</BrdrWdth>\n"
                          "<Color Num=\"0\">\n<Type>-1</Type>\n<Y>48947</Y>\n<Cr>32768</Cr>\n<Cb>1</Cb>\n</Color>\n"
                          "</Brdr>\n");
}

TEST(Border, ApplyingLabelsAndTraces)
{
    BorderSettings border;
    // The settings' colour label gets CLR after the prefix, and the handler's colour handler gets
    // BDR: after it.
    BorderHandler handler(3);
    border.DebugMode(1, "K", false);
    handler.DebugMode(2, "K", false);
    EXPECT_EQ(border.m_BorderColorSettings.GetDebugLabel(), "KCLR");
    EXPECT_EQ(handler.m_BorderColorHandler.GetDebugLabel(), "KBDR:");
    {
        // With debug mode on, each setter logs one line: the bracketed label, the class and setter
        // name, then the value. Enum values print as integers and the float prints with six
        // decimals.
        LogCapture log;
        border.SetBorderUnitType(eUnitType_Pixel);
        border.SetBorderType(eBorderType_HaloIn);
        border.SetBorderWidth(1.5f);
        EXPECT_EQ(log.All(), "[K]BorderSettings::SetBorderUnitType(0)\n[K]BorderSettings::SetBorderType(4)\n"
                             "[K]BorderSettings::SetBorderWidth(1.500000)\n");
    }

    BorderRecorder target;
    // CallIF replays the three own values in wire order. The colour does not appear in the call
    // log, so its Y is read from the target's stored values.
    EXPECT_EQ(border.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.Calls(), "SetBorderUnitType(0) SetBorderType(4) SetBorderWidth(1.5) ");
    EXPECT_EQ(target.values.m_BorderColorSettings.GetY(), BorderSettings::kDefaultColorY);
    target.calls.clear();
    border.SetBorderWidth(1.25f);
    border.m_BorderColorSettings.SetCr(7);
    // The target stands for both the implementor and the previously sent state, so only the
    // changed width is logged. The Cr change still lands in the target's colour.
    EXPECT_EQ(border.DiffAndCallIF(&target, &target), eERR_OK);
    EXPECT_EQ(target.Calls(), "SetBorderWidth(1.25) ");
    EXPECT_EQ(target.values.m_BorderColorSettings.GetCr(), 7);
    // A null implementor, or a null previous state for DiffAndCallIF, stops the replay with
    // eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(border.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(border.DiffAndCallIF(&target, nullptr), eERR_NO_IMPLEMENTOR);
    BorderStatus status;
    EXPECT_EQ(status.CallIF(&status), eERR_OK);
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Border, SettingsDocumentCorrectsEnumerationsAndKeepsTheWidthAsItComes)
{
    struct Row
    {
        const char* inner;
        const char* calls;
        UINT16 colorY; // the colour starts at 48947
    };
    // Out-of-range unit and border types arrive as 0, while type 5 passes. The width is taken
    // unchecked, even negative or large. Brdr 1 and an empty Frame give no calls to this
    // default-built handler.
    const Row rows[] = {
        {"<Brdr Num=\"0\"><BrdrTyp>7</BrdrTyp></Brdr>", "SetBorderType(0) ", 48947},
        {"<Brdr Num=\"0\"><BrdrWdth>-3.5</BrdrWdth></Brdr>", "SetBorderWidth(-3.5) ", 48947},
        {"<Brdr Num=\"0\"><UntTyp>2</UntTyp><BrdrTyp>5</BrdrTyp><BrdrWdth>4096</BrdrWdth>"
         "<Color Num=\"0\"><Y>100</Y></Color></Brdr>",
         "SetBorderUnitType(0) SetBorderType(5) SetBorderWidth(4096) ", 100},
        {"<Brdr Num=\"0\"><UntTyp>-1</UntTyp></Brdr>", "SetBorderUnitType(0) ", 48947},
        {"<Brdr Num=\"1\"><BrdrTyp>2</BrdrTyp></Brdr>", "", 48947},
        {"", "", 48947},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        BorderRecorder target;
        target.result = eERR_FAILED; // not kept
        BorderHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), eERR_OK) << row.inner;
        EXPECT_EQ(target.Calls(), row.calls) << row.inner;
        EXPECT_EQ(target.values.m_BorderColorSettings.GetY(), row.colorY) << row.inner;
    }

    {
        // A real BorderSettings target logs the correction of an out-of-range type, and the
        // handler still returns eERR_OK.
        ReceivedDoc in("<Frame Num=\"0\"><Brdr Num=\"0\"><BrdrTyp>9</BrdrTyp></Brdr></Frame>", eFrameSettings, 0);
        BorderSettings target;
        BorderHandler handler;
        LogCapture log;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), eERR_OK);
        EXPECT_NE(log.All().find("out of range"), std::string::npos) << log.All();
    }

    ReceivedDoc in("<Frame Num=\"0\"><Brdr Num=\"0\"><BrdrWdth>3</BrdrWdth></Brdr></Frame>", eFrameSettings, 0);
    BorderHandler handler;
    BorderStatus status;
    BorderCommands commands;
    // With neither settings nor status, the settings path refuses. A status alone is enough for
    // eERR_OK.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_OK);
    // The command path answers a null command target with eERR_FAILED rather than
    // eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_FAILED);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
    EXPECT_EQ(in.doc.UnSelectSection(eFrameSettings, 0), eERR_OK); // the cursor is back where it was
}

TEST(Border, QueryAnswersOwnValuesThenTheColour)
{
    struct Row
    {
        const char* request;
        eXMLQueryType given;
        std::string answer;
    };
    // The border's own values without the colour, which is the expected answer when the query does
    // not recurse.
    const std::string own = "<UntTyp>1</UntTyp>\n<BrdrTyp>0</BrdrTyp>\n<BrdrWdth>2.000000</BrdrWdth>\n";
    // Each request's Query and Recursive elements choose the answer. A Color section with its own
    // query is answered inside the Brdr block even when the border's query does not recurse. An
    // empty request with XML_QUERY_NONE writes nothing, while a given XML_QUERY_SETTINGS answers
    // as a recursive settings query.
    const Row rows[] = {
        {"<Brdr Num=\"0\"><Query>2</Query><Recursive>0</Recursive></Brdr>", XML_QUERY_NONE,
         "<Brdr Num=\"0\">\n" + own + "</Brdr>\n"},
        {"<Brdr Num=\"0\"><Query>3</Query><Recursive>1</Recursive></Brdr>", XML_QUERY_NONE, kNewBorder},
        // A status query reaches the colour's status, which writes nothing.
        {"<Brdr Num=\"0\"><Query>1</Query><Recursive>1</Recursive></Brdr>", XML_QUERY_NONE, ""},
        {"<Brdr Num=\"0\"><Query>1</Query><Recursive>0</Recursive><Color Num=\"0\"><Query>2</Query>"
         "<Recursive>0</Recursive></Color></Brdr>",
         XML_QUERY_NONE, "<Brdr Num=\"0\">\n" + kGrey + "</Brdr>\n"},
        {"", XML_QUERY_NONE, ""},
        {"", XML_QUERY_SETTINGS, kNewBorder},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        BorderSettings settings;
        BorderStatus status;
        BorderHandler handler;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, row.given), eERR_OK) << row.request;
        EXPECT_EQ(out.Text(), row.answer) << row.request;
        // Null settings and status give eERR_NO_IMPLEMENTOR, even for rows whose answer would be
        // empty.
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, row.given), eERR_NO_IMPLEMENTOR);
    }
}

TEST(Border, BorderAndColorCommands)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string reply;
        const char* values; // unit type width Y; the border starts new: 1 0 2 48947
    };
    // A rejected line changes nothing: width 3000, the unit 2 with width -1 line, a bare query
    // mark and a bare BORDER all leave the new values. Type 6 becomes 0 while the line still
    // succeeds, and width 2048 is taken. A query line answers with indented XML after the reply
    // header and does not apply its --btype. COLOR reaches the border's colour, and SHADOW is not
    // this handler's.
    const Row rows[] = {
        {eCMD_FRAME_BORDER, "BORDER --bwidth 3000", eERR_CMD_PARAM_ERROR, "BORDER -e -8999", "1 0 2 48947"},
        {eCMD_FRAME_BORDER, "BORDER --btype 2 --bwidth 10", eERR_OK, "BORDER -e +0000", "1 2 10 48947"},
        {eCMD_FRAME_BORDER, "BORDER --utype 0 --btype 6 --bwidth 2048", eERR_OK, "BORDER -e +0000", "0 0 2048 48947"},
        {eCMD_FRAME_BORDER, "BORDER --utype 2 --bwidth -1", eERR_CMD_PARAM_ERROR, "BORDER -e -8999", "1 0 2 48947"},
        {eCMD_FRAME_BORDER, "BORDER ?", eERR_CMD_PARAM_ERROR, "BORDER -e -8999", "1 0 2 48947"},
        {eCMD_FRAME_BORDER, "BORDER", eERR_CMD_PARAM_ERROR, "BORDER -e -8999", "1 0 2 48947"},
        {eCMD_FRAME_BORDER, "BORDER --qsettings --norecurse --btype 3", eERR_OK,
         "BORDER -e +0000<Brdr Num=\"0\">\n  <UntTyp>1</UntTyp>\n  <BrdrTyp>0</BrdrTyp>\n"
         "  <BrdrWdth>2.000000</BrdrWdth>\n</Brdr>\n",
         "1 0 2 48947"},
        {eCMD_FRAME_COLOR, "COLOR -y 1000", eERR_OK, "COLOR -e +0000", "1 0 2 1000"},
        {eCMD_FRAME_SHADOW, "SHADOW --btype 1", eERR_CMD_NOT_FOUND, "SHADOW -e -9000", "1 0 2 48947"},
    };
    for (const Row& row : rows)
    {
        BorderSettings settings;
        BorderStatus status;
        BorderCommands commands;
        BorderHandler handler;
        Line line(row.number, row.line);
        // One settings object fills all three settings positions and one status fills all three
        // status positions, so every change shows in the getters read below.
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        char values[64];
        // Prints in the order of the row comment. %g drops trailing zeros, so width 2 prints as 2.
        std::snprintf(values, sizeof values, "%d %d %g %d", settings.GetBorderUnitType(), settings.GetBorderType(),
                      settings.GetBorderWidth(), settings.m_BorderColorSettings.GetY());
        EXPECT_STREQ(values, row.values) << row.line;
    }

    BorderSettings settings;
    BorderStatus status;
    BorderHandler handler;
    Line line(eCMD_FRAME_BORDER, "BORDER --btype 2");
    // A null command interface gives eERR_NO_IMPLEMENTOR before anything is applied: there is no
    // reply text, and the type stays eBorderType_Off.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(settings.GetBorderType(), eBorderType_Off);
}
