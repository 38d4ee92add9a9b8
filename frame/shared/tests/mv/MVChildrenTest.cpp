// The card's children on their own: a window's title rules, the layout's and
// the clock's records, an output's XML.
#include <gtest/gtest.h>

#include <string>

#include "mv/MVFakes.h"
#include "platform/ColorConvert.h"
#include "platform/Log.h"

namespace
{

TEST(MVPIP, TitleRules)
{
    // Only constructed: the title is one blank and is not written.
    MVPIPSettings bare;
    EXPECT_EQ(bare.GetUMDTitle(), " ");
    // Once the single blank is dropped as a leading blank, the title is empty, so no Title element
    // is written, only Mode and UMDCustom.
    EXPECT_EQ(ToText(bare, XML_QUERY_SETTINGS, false), "<MVPIP Num=\"0\">\n  <Mode>1</Mode>\n  <UMDCustom>0</UMDCustom>\n</MVPIP>\n");

    // Leading blanks are kept in the model but not written.
    MVPIPSettings window(4);
    // Window 4's default title matches the card's default window table.
    EXPECT_EQ(window.GetUMDTitle(), "AUX 1");
    window.SetUMDTitle("  CAM 2");
    EXPECT_EQ(window.GetUMDTitle(), "  CAM 2");
    // XML_QUERY_ALL writes the same settings elements here, with the title trimmed to CAM 2.
    EXPECT_EQ(ToText(window, XML_QUERY_ALL, false),
              "<MVPIP Num=\"4\">\n  <Mode>1</Mode>\n  <UMDCustom>0</UMDCustom>\n  <Title>CAM 2</Title>\n</MVPIP>\n");
    // Window records write nothing for status, whether the record is a settings or a status one.
    EXPECT_EQ(ToText(window, XML_QUERY_STATUS), "");
    MVPIPStatus status(4);
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS, false), "");

    // An empty "Title" empties the title; none leaves it; any other number is stored only.
    MVPIPHandler handler(4);
    LogCapture quiet;
    // A document without a Title element keeps the stored title, leading blanks and all.
    EXPECT_EQ(handler.ProcessXMLSettings(*Doc("<MVPIP Num=\"4\"><Mode>0</Mode></MVPIP>"), &window, nullptr), eERR_OK);
    EXPECT_EQ(window.GetUMDTitle(), "  CAM 2");
    EXPECT_EQ(handler.ProcessXMLSettings(*Doc("<MVPIP Num=\"4\"><Title></Title></MVPIP>"), &window, nullptr), eERR_OK);
    EXPECT_EQ(window.GetUMDTitle(), "");
    // An empty title leaves the Title element out, as for the bare window.
    EXPECT_EQ(ToText(window, XML_QUERY_SETTINGS, false),
              "<MVPIP Num=\"4\">\n  <Mode>0</Mode>\n  <UMDCustom>0</UMDCustom>\n</MVPIP>\n");
    // Window 16 is past the default table, so it gets the bare window's blank title.
    MVPIPSettings outside(16);
    EXPECT_EQ(outside.GetUMDTitle(), " ");
    EXPECT_EQ(outside.m_num, 16);
}

TEST(MVLayoutAndClock, FreshRecords)
{
    MVLayoutSettings layout;
    // The layout's default background colour comes from RGB 0x7FFF in each channel, converted in
    // place to Y, Cr and Cb, so the test does not depend on the converter's exact numbers.
    UINT16 cr = 0x7FFF, y = 0x7FFF, cb = 0x7FFF;
    RGB2CrYCb_16bit(&cr, &y, &cb);
    EXPECT_EQ(ToText(layout, XML_QUERY_SETTINGS),
              "<MVLayout Num=\"0\">\n  <Type>0</Type>\n  <Color Num=\"0\">\n    <Type>-1</Type>\n    <Y>" +
                  Num(y) + "</Y>\n    <Cr>" + Num(cr) + "</Cr>\n    <Cb>" + Num(cb) +
                  "</Cb>\n  </Color>\n</MVLayout>\n");
    EXPECT_EQ(ToText(layout, XML_QUERY_STATUS), "");
    MVLayoutStatus layoutStatus;
    EXPECT_EQ(ToText(layoutStatus, XML_QUERY_ALL), "");

    MVClockSettings clock;
    // The clock's colour, by contrast, is written with fixed values.
    EXPECT_EQ(ToText(clock, XML_QUERY_SETTINGS),
              "<MVClock Num=\"0\">\n  <ClckEn>0</ClckEn>\n  <ClckPos>0</ClckPos>\n  <Clck24>0</Clck24>\n"
              "  <ClckLTC>0</ClckLTC>\n  <Color Num=\"0\">\n    <Type>-1</Type>\n    <Y>4096</Y>\n"
              "    <Cr>32768</Cr>\n    <Cb>32768</Cb>\n  </Color>\n</MVClock>\n");
    MVClockStatus clockStatus;
    // Clock status writes LTCDetect and ClkSet, while layout status writes nothing.
    EXPECT_EQ(ToText(clockStatus, XML_QUERY_STATUS),
              "<MVClock Num=\"0\">\n  <LTCDetect>0</LTCDetect>\n  <ClkSet>0</ClkSet>\n</MVClock>\n");
    EXPECT_EQ(ToText(clockStatus, XML_QUERY_SETTINGS), "");

    // Copies carry every value, the colour included.
    clock.SetClockPosition(9);
    clock.GetClockBGColorSetIF()->SetY(77);
    // The copy must carry both the nested colour's Y and the position set above.
    MVClockSettings copy = clock;
    EXPECT_EQ(ToText(copy, XML_QUERY_ALL), ToText(clock, XML_QUERY_ALL));
    MVCardSettings card;
    card.GetMVPIPSetIF(7)->SetUMDTitle("COPY");
    // Card copies carry each window's title.
    MVCardSettings cardCopy = card;
    EXPECT_EQ(cardCopy.GetMVPIPGetIF(7)->GetUMDTitle(), "COPY");
}

TEST(MVOutput, WritesChildrenOnlyWhenAsked)
{
    MVOutputSettings output(1);
    // Without recursion an output writes nothing, so all of its XML comes from its test pattern
    // and raster box children.
    EXPECT_EQ(ToText(output, XML_QUERY_SETTINGS, false), "");
    EXPECT_NE(ToText(output, XML_QUERY_SETTINGS).find("<MVOutput Num=\"1\">\n  <TestPattern Num=\"0\">"),
              std::string::npos);
    EXPECT_NE(ToText(output, XML_QUERY_SETTINGS).find("<RasterBox Num=\"0\">"), std::string::npos);
    EXPECT_EQ(ToText(output, XML_QUERY_STATUS), "");
    MVOutputStatus status(1);
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");
}

} // namespace
