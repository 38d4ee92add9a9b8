// Label displays: cells, runs, formatted cells, sends and the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PanelLogicSupport.h"
#include "ctrlpanel/LCDScreen.h"
#include "platform/Log.h"

namespace
{
using Lines = std::vector<std::string>;

using LabelPanel = paneltest::RecordingPanelMgr;

// "Label bank panel display rowR colC 'text'" as the recording panel writes it.
std::string Sent(const std::string& head, const std::string& rest) { return "Label " + head + rest; }

// Reads a row's four cells, columns 0 to 3, so that a case can compare the whole row at once.
std::vector<std::string> Cells(const LCDScreen& s, eLabelLCDRow eRow)
{
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c)
        cells.emplace_back(s.GetText(eRow, static_cast<eLCDColumn>(c)));
    return cells;
}

TEST(LCDScreen, CellsAreCutPaddedAndSentOnlyWhenTheyChange)
{
    LabelPanel panel;
    tag_eSysErrors eResult = eERR_FAILED;
    // Built over the recording panel; the sent head "1 1 2 " is the first, second and third
    // constructor arguments in order, and building sends nothing.
    LCDScreen s(1, MIXER_PANEL, 2, &eResult);
    EXPECT_EQ(eResult, eERR_OK);
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_EQ(s.SetText(labelRowOne, LCD_COLUMN2, "AB", true), eERR_OK);
    // The same text written twice to the same cell reaches the panel once, so only one line is
    // taken below.
    EXPECT_EQ(s.SetText(labelRowOne, LCD_COLUMN2, "AB", true), eERR_OK);
    // The second column goes out as col5 because each cell is five characters wide, and "AB" is
    // padded with spaces to five.
    EXPECT_EQ(panel.Take(), (Lines{Sent("1 1 2 ", "row0 col5 'AB   '")}));
    // With the send flag false nothing goes to the panel, and ten characters are cut to the cell's
    // five.
    EXPECT_EQ(s.SetText(labelRowTwo, LCD_COLUMN4, std::string("ABCDEFGHIJ"), false), eERR_OK);
    EXPECT_STREQ(s.GetText(labelRowTwo, LCD_COLUMN4), "ABCDE");
    // A null text is refused, and so are columns 4 and -1.
    EXPECT_EQ(s.SetText(labelRowTwo, LCD_COLUMN1, nullptr, true), eERR_POINTER_INVALID);
    EXPECT_EQ(s.SetText(labelRowTwo, static_cast<eLCDColumn>(4), "X", true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(s.SetText(labelRowTwo, static_cast<eLCDColumn>(-1), "X", true), eERR_OUT_OF_RANGE);
    // An unknown row is accepted but keeps nothing: reading it, or an unknown column, gives an
    // empty string.
    EXPECT_EQ(s.SetText(static_cast<eLabelLCDRow>(2), LCD_COLUMN1, "X", true), eERR_OK);
    EXPECT_STREQ(s.GetText(static_cast<eLabelLCDRow>(2), LCD_COLUMN1), "");
    EXPECT_STREQ(s.GetText(labelRowOne, static_cast<eLCDColumn>(9)), "");
    // No refused or unsent write reached the panel.
    EXPECT_TRUE(panel.Take().empty());
}

TEST(LCDScreen, RunsFillCellsFromTheirStartAndBlankTheRest)
{
    tag_eSysErrors eResult = eERR_FAILED;
    LCDScreen s(0, CUSTOM_PANEL, 0, &eResult);
    struct Case
    {
        const char* szWhat;
        std::function<void()> write;
        eLabelLCDRow eRow;
        std::vector<std::string> cells;
    };
    // The cases run in order on one screen, so each starts from the cells the case before left.
    const Case cases[] = {
        {"twenty, 8 characters", [&] { s.SetTextTwentyChar(labelRowTwo, "ABCDEFGH", false); }, labelRowTwo,
         {"ABCDE", "FGH  ", "     ", "     "}},
        {"ten from cell 3, 12 characters", [&] {
             // Twenty characters fill the first row, so the next write can show that cells before
             // its start are kept.
             s.SetTextTwentyChar(labelRowOne, "11111222223333344444", false);
             // Only ten of the twelve characters are kept, over cells 3 and 4, and cells 1 and 2
             // keep their text.
             s.SetTextTenChar(labelRowOne, LCD_COLUMN3, "ABCDEFGHIJKL", false);
         },
         labelRowOne, {"11111", "22222", "ABCDE", "FGHIJ"}},
        {"ten from cell 2, 1 character", [&] { s.SetTextTenChar(labelRowOne, LCD_COLUMN2, "Z", false); }, labelRowOne,
         {"11111", "Z    ", "     ", "     "}},
        {"formatted", [&] { s.SetTextF(labelRowTwo, LCD_COLUMN1, false, "%d", 123456); }, labelRowTwo,
         {"12345", "FGH  ", "     ", "     "}},
        {"formatted past the buffer", [&] { s.SetTextF(labelRowTwo, LCD_COLUMN2, false, "%0200d", 7); }, labelRowTwo,
         {"12345", "00000", "     ", "     "}},
    };
    // With a single character from cell 2, cell 2 is padded and cells 3 and 4 are blanked.
    for (const Case& c : cases)
    {
        // Formatted text is cut to its own cell: "%d" with 123456 shows "12345" and leaves cell 2
        // as it was, and 200 zero digits show as "00000".
        c.write();
        EXPECT_EQ(Cells(s, c.eRow), c.cells) << c.szWhat;
    }
    EXPECT_EQ(s.SetTextTwentyChar(labelRowOne, nullptr, false), eERR_POINTER_INVALID);
    EXPECT_EQ(s.SetTextTenChar(labelRowOne, LCD_COLUMN1, nullptr, false), eERR_POINTER_INVALID);
}

TEST(LCDScreen, DefaultsAndWholeRows)
{
    LabelPanel panel;
    struct Case
    {
        ePanelType eType;
        tag_eSysErrors eResult;
        std::string row1;
        std::string row2;
    };
    const Case cases[] = {
        {MIXER_PANEL, eERR_OK, "MEM  KEY1 KEY2 TRAN ", "---- ---- ---- ---- "},
        {HALF_MIXER_PANEL, eERR_OK, "MEM  DSK  TRAN  FTB ", "---- ---- ---- ---- "},
        {CUSTOM_PANEL, eERR_OK, std::string(20, ' '), "---- ---- ---- ---- "},
        {EMEM_PANEL, eERR_OK, std::string(20, ' '), "---- ---- ---- ---- "},
        {AUX_PANEL, eERR_NOT_APPLICABLE, std::string(15, ' '), std::string(15, ' ')},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        tag_eSysErrors eResult = eERR_FAILED;
        // Each row goes out whole from col0 as one line, so index 2 is out of range.
        LCDScreen s(3, c.eType, 1, &eResult);
        EXPECT_EQ(eResult, c.eResult) << c.eType;
        EXPECT_EQ(s.UpdateHardware(0), eERR_OK);
        EXPECT_EQ(s.UpdateHardware(1), eERR_OK);
        EXPECT_EQ(s.UpdateHardware(2), eERR_OUT_OF_RANGE);
        const std::string head = "3 " + std::to_string(c.eType) + " 1 ";
        EXPECT_EQ(panel.Take(),
                  (Lines{Sent(head, "row0 col0 '" + c.row1 + "'"), Sent(head, "row1 col0 '" + c.row2 + "'")}))
            << c.eType;
        const Lines errors = log.Texts(LogChannel::Error);
        // Only the screen whose panel type is refused logs an error; its rows are fifteen blanks
        // instead of twenty.
        EXPECT_EQ(errors.size(), c.eResult == eERR_OK ? 0u : 1u);
        if (c.eResult != eERR_OK)
        {
            EXPECT_EQ(errors[0], "LCDScreen: Unknown panel 2");
        }
    }
    // The panel's answer comes back as UpdateHardware's result.
    panel.answer = eERR_FAILED;
    tag_eSysErrors eResult = eERR_OK;
    LCDScreen s(0, MIXER_PANEL, 0, &eResult);
    EXPECT_EQ(s.UpdateHardware(0), eERR_FAILED);
}

TEST(LCDScreen, WithoutAPanelTextIsKeptAndARowSendIsRefused)
{
    ASSERT_EQ(GetPanelMgrInterface(), nullptr);
    tag_eSysErrors eResult = eERR_FAILED;
    LCDScreen s(0, MIXER_PANEL, 0, &eResult);
    // Without a panel manager, a write with the send flag set still keeps the text, padded to the
    // cell.
    EXPECT_EQ(s.SetText(labelRowOne, LCD_COLUMN1, "NEW", true), eERR_OK);
    EXPECT_STREQ(s.GetText(labelRowOne, LCD_COLUMN1), "NEW  ");
    LogCapture log;
    // A row send is refused, and the refusal is logged on the debug channel.
    EXPECT_EQ(s.UpdateHardware(0), eERR_POINTER_INVALID);
    EXPECT_EQ(log.Texts(LogChannel::Debug), (Lines{"LCDScreen PanelMgr pointer is NULL"}));
}
} // namespace
