/*
 * Tests the crop family against a 1920x1080p format. The tests cover the defaults the crop takes
 * from the format and what ToXML prints for each query type. They also cover how a received Frame
 * document reaches the crop's nested rectangle through CropHandler, and how console lines are
 * answered. The rows build fresh settings, handler and console line each time, then check the
 * return code, the reply text and the rectangle's sizes. The document, console and no-command
 * helpers come from GeometryTestSupport.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "cmd/CmdLUT.h"
#include "geometry/Crop.h"
#include "platform/Log.h"
#include "video/VideoFormatSettings.h"

using namespace geometry_test;

namespace
{
// The crop's command interface hands out pRect, which starts at a rectangle with no commands; the
// test sets it to null to show the crop still answers eERR_OK.
struct CropCommands : CropCmdIF
{
    RectCmdIF* GetRectCmdIF() override { return pRect; }
    NoRectCommands rect;
    RectCmdIF* pRect = &rect;
};

// What a crop defaulted from a 1920x1080 format prints: position 0,0 and the full active size,
// wrapped in its Rect section.
const char* const kCrop1080 = "<Crop Num=\"0\">\n<Rect Num=\"0\">\n<HPos>0</HPos>\n<Vpos>0</Vpos>\n"
                              "<HSize>1920</HSize>\n<VSize>1080</VSize>\n</Rect>\n</Crop>\n";
} // namespace

TEST(Crop, DefaultsFromTheFormat)
{
    eSysErrors e = eERR_FAILED;
    VideoFormatSettings hd("1920x1080p @50", &e);
    ASSERT_EQ(e, eERR_OK);

    struct Row
    {
        eXMLQueryType type;
        bool recurse;
        const char* xml;
    };
    // Only a recursive settings or all query prints the crop; a status query on the settings
    // prints nothing.
    const Row rows[] = {
        {XML_QUERY_SETTINGS, true, kCrop1080},
        {XML_QUERY_ALL, true, kCrop1080},
        {XML_QUERY_SETTINGS, false, ""}, // no empty "Crop" either
        {XML_QUERY_STATUS, true, ""},
    };
    for (const Row& row : rows)
    {
        // Fresh settings for each row, so one query's output cannot depend on another's.
        CropSettings crop(0, eCropTag);
        crop.SetDefaults(hd);
        EmptyDoc out;
        EXPECT_EQ(crop.ToXML(out.doc, row.type, row.recurse), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml) << row.type << " " << row.recurse;
    }

    // A new crop is 0 by 0, set; a format without an active size gives the same.
    CropSettings crop(3, eCropTag);
    EXPECT_EQ(crop.m_num, 3);
    EXPECT_TRUE(crop.AnythingSet());
    VideoFormatSettings empty;
    crop.SetDefaults(hd);
    // Goes from 1920x1080 to 0x0: a format without an active size resets the rectangle rather than
    // keeping the earlier size.
    crop.SetDefaults(empty);
    EXPECT_EQ(crop.m_RectSettings.GetHSize(), 0u);
    EXPECT_EQ(crop.m_RectSettings.GetVSize(), 0u);
    // UnSetAll clears what the constructor and SetDefaults had marked as set.
    crop.UnSetAll();
    EXPECT_FALSE(crop.AnythingSet());
    CropStatus status(3, eCropTag);
    EmptyDoc out;
    // A status with nothing in it prints no text even for a recursive all query.
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");
}

TEST(Crop, SettingsDocumentReachesTheRectangle)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        UINT32 hsize, vsize; // the crop starts as 0,0 1920x1080
    };
    // A full Rect sets all four values. A lone VSize is applied (576) while the call reports
    // eERR_NOT_FOUND. An HSize placed directly under Crop is not read. A Crop numbered 1 is not
    // this crop's section and leaves 1920x1080 with eERR_OK.
    const Row rows[] = {
        {"<Crop Num=\"0\"><Rect Num=\"0\"><HPos>8</HPos><Vpos>4</Vpos><HSize>1280</HSize><VSize>720</VSize></Rect>"
         "</Crop>",
         eERR_OK, 1280, 720},
        {"<Crop Num=\"0\"><Rect Num=\"0\"><VSize>576</VSize></Rect></Crop>", eERR_NOT_FOUND, 1920, 576},
        {"<Crop Num=\"0\"><HSize>720</HSize></Crop>", eERR_OK, 1920, 1080},
        {"<Crop Num=\"1\"><Rect Num=\"0\"><VSize>576</VSize></Rect></Crop>", eERR_OK, 1920, 1080},
    };
    eSysErrors e = eERR_FAILED;
    VideoFormatSettings hd("1920x1080p @50", &e);
    for (const Row& row : rows)
    {
        // The cursor is put on Frame 0 first, the way an owner hands the document on.
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        CropSettings crop;
        crop.SetDefaults(hd);
        CropHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &crop, nullptr), row.result) << row.inner;
        EXPECT_EQ(crop.m_RectSettings.GetHSize(), row.hsize) << row.inner;
        EXPECT_EQ(crop.m_RectSettings.GetVSize(), row.vsize) << row.inner;
    }

    // The rectangle has no XML commands; even without its command interface
    // the crop answers 0.
    ReceivedDoc in("<Frame Num=\"0\"><Crop Num=\"0\"><Rect Num=\"0\"/></Crop></Frame>", eFrameSettings, 0);
    CropHandler handler;
    CropCommands commands;
    // With the rectangle's command interface present or null the answer is eERR_OK; without the
    // crop's own command interface, or with neither settings nor status, it is
    // eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
    commands.pRect = nullptr;
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Crop, ConsoleReachesTheRectangle)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        const char* reply;
        UINT32 hsize;
    };
    // The reply carries the code after -e: +0000 for success, -8999 for a CROP line with no
    // options, -9000 for a number the crop does not serve. A --qsettings query appends the
    // rectangle's XML with indentation.
    const Row rows[] = {
        {eCMD_NICARD_CROP, "CROP --hsize 1280", eERR_OK, "CROP -e +0000", 1280},
        {eCMD_NICARD_CROP, "CROP", eERR_CMD_PARAM_ERROR, "CROP -e -8999", 1920},
        {eCMD_NICARD_CROP, "CROP --qsettings",
         eERR_OK,
         "CROP -e +0000<Rect Num=\"0\">\n  <HPos>0</HPos>\n  <Vpos>0</Vpos>\n  <HSize>1920</HSize>\n"
         "  <VSize>1080</VSize>\n</Rect>\n",
         1920},
        {eCMD_UICARD_PIP, "PIP --hsize 1280", eERR_CMD_NOT_FOUND, "PIP -e -9000", 1920},
    };
    eSysErrors e = eERR_FAILED;
    VideoFormatSettings hd("1920x1080p @50", &e);
    for (const Row& row : rows)
    {
        CropSettings crop;
        crop.SetDefaults(hd);
        CropStatus status;
        CropCommands commands;
        CropHandler handler;
        // Debug mode makes the handler log each command on the Debug channel under the "[C]"
        // prefix, which the last check of each row reads.
        handler.DebugMode(3, "C", false);
        LogCapture log;
        Line line(row.number, row.line);
        // The one CropSettings serves as set, get and XML interface, and the one CropStatus as all
        // three status interfaces.
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &crop, &crop, &crop, &status, &status, &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(crop.m_RectSettings.GetHSize(), row.hsize) << row.line;
        EXPECT_EQ(log.Texts(LogChannel::Debug).at(0), std::string("[C]CropHandler::ProcessCmd ") + line.argv[0] + "\n");
    }

    CropSettings crop;
    CropStatus status;
    CropHandler handler;
    Line line(eCMD_NICARD_CROP, "CROP --hsize 5");
    // Without a command interface the handler refuses before replying, so the console receives
    // nothing.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &crop, &crop, &crop, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
}
