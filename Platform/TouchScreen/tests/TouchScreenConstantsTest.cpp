/*
 * Checks the touch-screen constant tables: the output-format table's size, its empty-named
 * unknown-format terminator and unique formats, the test-pattern table's coverage of the pattern
 * enum, colour aliases, and the remote panel request head's header layout.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "touchscreen/TouchScreenConstants.h"

namespace
{
TEST(TouchScreenConstantsTest, OutputFormatTableEndsWithTheUnknownFormat)
{
    constexpr size_t rows = std::size(m_sOutputFormatData);
    ASSERT_EQ(rows, 23u);
    const sOutputFormatData& last = m_sOutputFormatData[rows - 1];
    EXPECT_STREQ(last.qFormatName, "");
    EXPECT_EQ(last.eFormat, eFrameFormat_Unknown);
    std::set<int> formats;
    // i + 1 < rows skips the last row, the terminator, which alone has an empty name.
    for (size_t i = 0; i + 1 < rows; ++i)
    {
        EXPECT_STRNE(m_sOutputFormatData[i].qFormatName, "") << i;
        formats.insert(m_sOutputFormatData[i].eFormat);
    }
    // 22 rows before the terminator, so 22 distinct formats.
    EXPECT_EQ(formats.size(), rows - 1) << "each format is named once";
    // The standard-definition formats lock to black burst only, the
    // 24-frame ones to tri-level only.
    EXPECT_EQ(m_sOutputFormatData[0].eFormatRefMode, eBlackBurstOnly);
    EXPECT_EQ(m_sOutputFormatData[9].eFormat, eFrameFormat_1080p_24);
    EXPECT_EQ(m_sOutputFormatData[9].eFormatRefMode, eTriLevelOnly);
    EXPECT_EQ(m_sOutputFormatData[18].eFormat, 30);
}

TEST(TouchScreenConstantsTest, TestPatternTableNamesEveryPatternButOffAndWidescreen)
{
    ASSERT_EQ(std::size(m_sTestPatternData), 13u);
    std::set<int> patterns;
    for (const sTestPatternData& row : m_sTestPatternData)
        patterns.insert(row.ePattern);
    // Patterns from TestPattern_HGrayRamp through TestPattern_Black must each appear in the table,
    // and none outside that range.
    for (int p = 0; p < kTestPatternCount; ++p)
        EXPECT_EQ(patterns.count(p), (p >= TestPattern_HGrayRamp && p <= TestPattern_Black) ? 1u : 0u) << p;
    EXPECT_STREQ(m_sTestPatternData[12].qText, "SMPTE Bars");
}

TEST(TouchScreenConstantsTest, RoleColoursCopyTheirBaseColours)
{
    static_assert(Colors::blue == Colors::darkBlue);
    static_assert(Colors::Keypad::pad == Colors::lightestGray);
    EXPECT_EQ(Colors::empty.alpha, 0);
    EXPECT_EQ(Colors::amber, (TouchColor{255, 185, 0, 255}));
    EXPECT_EQ(Colors::koNonMixerAuxProgramOutputColor, Colors::plum);
    EXPECT_EQ(Colors::InputSelectPopUp::digit, Colors::skyBlueButton);
}

TEST(TouchScreenConstantsTest, RemotePanelRequestHeadIsCompleteHeaderLines)
{
    const std::string head = kRemotePanelRequestHead;
    // rfind from position 0 matches only at the start, so the head must begin with the request
    // line. It must also end with CRLF, so that what is appended after it starts on a fresh line.
    EXPECT_EQ(head.rfind("POST /rpc HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(head.substr(head.size() - 2), "\r\n");
    EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
}
} // namespace
