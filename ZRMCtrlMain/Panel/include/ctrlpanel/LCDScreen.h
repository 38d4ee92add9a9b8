// One label display of the panel: two rows of 20 characters, each row four
// cells of 5 characters, one cell over each of the four buttons below it
// (the transition areas of the banks and of the half mixer, the memory
// keypad, the custom row). The screen keeps its text so that it can send it
// again after the panel (re)connects; sends go to the panel through
// GetPanelMgrInterface()'s SetLCDText with a start column.
//
// Every write is cut to its cell and every cell is always terminated. The
// screen takes no lock: the section that owns it serialises its use.
#pragma once

#include <array>
#include <string>

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"

enum eLCDColumn : INT32
{
    LCD_COLUMN1 = 0,
    LCD_COLUMN2 = 1,
    LCD_COLUMN3 = 2,
    LCD_COLUMN4 = 3,
};

class LCDScreen
{
public:
    static constexpr int kCells = 4;
    static constexpr int kCellChars = 5;
    static constexpr int kRowChars = kCells * kCellChars;
    static constexpr int kFormatBuffer = 50;

    // Fills the defaults of the panel type without sending: the half
    // mixer's and a bank's cell names, blanks on the custom row and the
    // memory keypad, "---- " in each cell of row 2. Any other type leaves
    // every cell empty, logs "LCDScreen: Unknown panel %d" and reports -9998.
    LCDScreen(int iObjInstance, ePanelType eType, unsigned char uiLCDInstance, tag_eSysErrors* peRetVal);

    // One cell: the first 5 characters, padded with blanks; sent (start
    // column 5 x column) only when it changed and bUpdateHardware is set.
    // -9989 for null text, -9994 for a column outside 0 to 3; a row other
    // than 0 and 1 stores nothing and answers 0.
    tag_eSysErrors SetText(eLabelLCDRow eRow, eLCDColumn eNum, const char* szText, bool bUpdateHardware);
    tag_eSysErrors SetText(eLabelLCDRow eRow, eLCDColumn eNum, const std::string& text, bool bUpdateHardware);
    // The text in pieces of 5 from the row's first cell (respectively from
    // eNum) on; the cells after the text are blanked, text past the last
    // cell is dropped. -9989 for null text, else 0.
    tag_eSysErrors SetTextTwentyChar(eLabelLCDRow eRow, const char* szText, bool bUpdateHardware);
    tag_eSysErrors SetTextTenChar(eLabelLCDRow eRow, eLCDColumn eNum, const char* szText, bool bUpdateHardware);
    // printf into 50 characters, then SetText (its first 5 reach the cell).
    tag_eSysErrors SetTextF(eLabelLCDRow eRow, eLCDColumn eNum, bool bUpdateHardware, const char* pFormatStr, ...)
        __attribute__((format(printf, 5, 6)));
    // szFirst, the byte 0xD6 (the panel font's divider mark) and szSecond
    // in one cell, as SetText writes it (cut to the cell); SetText's result.
    tag_eSysErrors SetBlockedText(eLabelLCDRow eRow, eLCDColumn eNum, const char* szFirst, const char* szSecond,
                                  bool bUpdateHardware);
    // The stored cell; "" outside the rows and columns.
    const char* GetText(eLabelLCDRow eRow, eLCDColumn eNum) const;
    // Sends one whole row from column 0: the panel's answer; -9994 for
    // another row, -9989 (logged) without a panel.
    tag_eSysErrors UpdateHardware(signed char iRowIndex);

    ePanelType GetPanelType() const { return m_ePanelType; }

private:
    using Cell = std::array<char, kCellChars + 1>;
    using Row = std::array<Cell, kCells>;
    tag_eSysErrors SetRun(eLabelLCDRow eRow, int iFirst, const char* szText, bool bUpdateHardware);

    Row m_Row1Text{};
    Row m_Row2Text{};
    ePanelType m_ePanelType;
    int m_iPanelTypeInstance;
    unsigned char m_uiLCDInstance;
};
