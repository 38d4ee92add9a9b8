/*
 * Keeps a copy of the text on one two-row label LCD and writes that text to the panel manager.
 * Each row is split into cells LCD_COLUMN1 to LCD_COLUMN4 of kCellChars characters each. SetText
 * is the single writer of a cell: it pads or cuts the text to the cell width and, when asked to,
 * sends only cells whose text changed. The run, twenty-char, ten-char, formatted and blocked
 * setters all come down to SetText. UpdateHardware resends a whole row from the stored cells.
 */
#include "ctrlpanel/LCDScreen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Interface/IPanelMgr.h"
#include "platform/Log.h"

namespace
{
// Placeholder put in every cell of the second row when the panel type is known.
const char kDashes[] = "---- ";
} // namespace

LCDScreen::LCDScreen(int iObjInstance, ePanelType eType, unsigned char uiLCDInstance, tag_eSysErrors* peRetVal)
    : m_ePanelType(eType), m_iPanelTypeInstance(iObjInstance), m_uiLCDInstance(uiLCDInstance)
{
    tag_eSysErrors eResult = eERR_OK;
    switch (eType)
    {
    case HALF_MIXER_PANEL:
        SetTextTwentyChar(labelRowOne, "MEM  DSK  TRAN  FTB ", false);
        break;
    case MIXER_PANEL:
        SetTextTwentyChar(labelRowOne, "MEM  KEY1 KEY2 TRAN ", false);
        break;
    case CUSTOM_PANEL:
    case EMEM_PANEL:
        SetTextTwentyChar(labelRowOne, "                    ", false);
        break;
    default:
        ErrorPrintf("LCDScreen: Unknown panel %d", static_cast<int>(eType));
        eResult = eERR_NOT_APPLICABLE;
        break;
    }
    // An unknown panel gets no dashes and reports eERR_NOT_APPLICABLE through peRetVal, so its
    // cells are left unwritten.
    if (eResult >= 0)
        for (int c = 0; c < kCells; ++c)
            SetText(labelRowTwo, static_cast<eLCDColumn>(c), kDashes, false);
    if (peRetVal)
        *peRetVal = eResult;
}

tag_eSysErrors LCDScreen::SetText(eLabelLCDRow eRow, eLCDColumn eNum, const char* szText, bool bUpdateHardware)
{
    if (!szText)
        return eERR_POINTER_INVALID;
    Cell text{};
    // Short text is padded with spaces and long text is cut, so every stored cell holds exactly
    // kCellChars characters before its terminator.
    std::memset(text.data(), ' ', kCellChars);
    const size_t uiLength = strnlen(szText, kCellChars);
    std::memcpy(text.data(), szText, uiLength);
    text[kCellChars] = '\0';
    if (eNum < LCD_COLUMN1 || eNum > LCD_COLUMN4)
        return eERR_OUT_OF_RANGE;
    // Any other row is accepted but is neither stored nor sent.
    if (eRow != labelRowOne && eRow != labelRowTwo)
        return eERR_OK;
    Cell& cell = (eRow == labelRowOne ? m_Row1Text : m_Row2Text)[static_cast<size_t>(eNum)];
    // Unchanged text is not resent, so repeated refreshes don't write the hardware.
    if (cell == text)
        return eERR_OK;
    cell = text;
    // The cell starts on the row at its index times kCellChars, because each cell takes up
    // kCellChars characters.
    if (bUpdateHardware)
        if (IPanelMgr* pPanel = GetPanelMgrInterface())
            pPanel->SetLCDText(m_iPanelTypeInstance, m_ePanelType, m_uiLCDInstance, eRow,
                               static_cast<unsigned char>(kCellChars * eNum), cell.data());
    return eERR_OK;
}

tag_eSysErrors LCDScreen::SetText(eLabelLCDRow eRow, eLCDColumn eNum, const std::string& text, bool bUpdateHardware)
{
    return SetText(eRow, eNum, text.c_str(), bUpdateHardware);
}

tag_eSysErrors LCDScreen::SetBlockedText(eLabelLCDRow eRow, eLCDColumn eNum, const char* szFirst,
                                         const char* szSecond, bool bUpdateHardware)
{
    if (!szFirst || !szSecond)
        return eERR_POINTER_INVALID;
    // The two parts are joined by one separator byte and then cut to a single cell like any other
    // text.
    return SetText(eRow, eNum, std::string(szFirst) + '\xD6' + szSecond, bUpdateHardware);
}

tag_eSysErrors LCDScreen::SetRun(eLabelLCDRow eRow, int iFirst, const char* szText, bool bUpdateHardware)
{
    if (!szText)
        return eERR_POINTER_INVALID;
    const size_t uiLength = std::strlen(szText);
    int iCell = iFirst;
    // Walks the text one cell width at a time from iFirst and stops at the last cell, so text
    // beyond LCD_COLUMN4 is dropped; for example, text three cells long started at the second cell
    // fills cells two to four.
    for (size_t uiPos = 0; uiPos < uiLength && iCell <= LCD_COLUMN4; uiPos += kCellChars, ++iCell)
        SetText(eRow, static_cast<eLCDColumn>(iCell), szText + uiPos, bUpdateHardware);
    // The cells after the text are blanked; an empty text blanks every cell from iFirst on.
    for (; iCell <= LCD_COLUMN4; ++iCell)
        SetText(eRow, static_cast<eLCDColumn>(iCell), "", bUpdateHardware);
    return eERR_OK;
}

tag_eSysErrors LCDScreen::SetTextTwentyChar(eLabelLCDRow eRow, const char* szText, bool bUpdateHardware)
{
    return SetRun(eRow, LCD_COLUMN1, szText, bUpdateHardware);
}

tag_eSysErrors LCDScreen::SetTextTenChar(eLabelLCDRow eRow, eLCDColumn eNum, const char* szText, bool bUpdateHardware)
{
    return SetRun(eRow, eNum, szText, bUpdateHardware);
}

tag_eSysErrors LCDScreen::SetTextF(eLabelLCDRow eRow, eLCDColumn eNum, bool bUpdateHardware, const char* pFormatStr,
                                   ...)
{
    if (!pFormatStr)
        return eERR_POINTER_INVALID;
    char szBuffer[kFormatBuffer] = {};
    va_list args;
    va_start(args, pFormatStr);
    // Output longer than kFormatBuffer is cut by vsnprintf, and SetText then keeps only one cell's
    // width.
    std::vsnprintf(szBuffer, sizeof szBuffer, pFormatStr, args);
    va_end(args);
    return SetText(eRow, eNum, szBuffer, bUpdateHardware);
}

const char* LCDScreen::GetText(eLabelLCDRow eRow, eLCDColumn eNum) const
{
    if ((eRow != labelRowOne && eRow != labelRowTwo) || eNum < LCD_COLUMN1 || eNum > LCD_COLUMN4)
        return "";
    return (eRow == labelRowOne ? m_Row1Text : m_Row2Text)[static_cast<size_t>(eNum)].data();
}

tag_eSysErrors LCDScreen::UpdateHardware(signed char iRowIndex)
{
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
    {
        DebugPrintf("LCDScreen PanelMgr pointer is NULL");
        return eERR_POINTER_INVALID;
    }
    if (iRowIndex != labelRowOne && iRowIndex != labelRowTwo)
        return eERR_OUT_OF_RANGE;
    const Row& row = iRowIndex == labelRowOne ? m_Row1Text : m_Row2Text;
    // Cells 1 to 3 padded to their width, cell 4 as it is.
    std::string text;
    // A cell never written is empty; padding the first three cells keeps each later cell at its
    // own column.
    for (int c = 0; c < kCells; ++c)
    {
        text += row[static_cast<size_t>(c)].data();
        if (c < kCells - 1)
            text.resize(static_cast<size_t>(kCellChars * (c + 1)), ' ');
    }
    return pPanel->SetLCDText(m_iPanelTypeInstance, m_ePanelType, m_uiLCDInstance,
                              static_cast<eLabelLCDRow>(iRowIndex), 0, text.c_str());
}
