/*
 * Holds a character display as rows of numCols characters plus a terminator, so Row returns each
 * line as a C string. A row and column cursor is advanced by Write.
 */
#include "bpanel/LCDDisplay.h"

#include <algorithm>

LCDDisplay::LCDDisplay(int n_, int rows, int cols) : numRows(std::max(rows, 0)), numCols(std::max(cols, 0)), n(n_)
{
    // Rows start empty until Clear fills them with spaces.
    buffer.assign(static_cast<size_t>(numRows) * (numCols + 1), '\0');
}

void LCDDisplay::Clear()
{
    for (int r = 0; r < numRows; ++r)
    {
        std::fill_n(&At(r, 0), numCols, ' ');
        At(r, numCols) = '\0';
    }
    row = 0;
    col = 0;
}

void LCDDisplay::Write(char c)
{
    // A newline ends the row at the cursor, cutting off whatever followed, and moves down. Once
    // the cursor is past the last row, further text is dropped.
    if (c == '\n')
    {
        if (row < numRows && col < numCols)
            At(row, col) = '\0';
        col = 0;
        if (row < numRows)
            ++row;
        return;
    }
    // Write fills at most numCols - 1 columns of a row; extra characters on that line are dropped.
    if (row < numRows && col < numCols - 1)
        At(row, col++) = c;
}

void LCDDisplay::Write(const char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        Write(*text);
}

void LCDDisplay::MoveTo(int c, int r)
{
    if (c >= 0 && c < numCols && r >= 0 && r < numRows)
    {
        col = c;
        row = r;
    }
}

void LCDDisplay::MoveTo(int c)
{
    if (c >= 0 && c < numCols)
        col = c;
}

void LCDDisplay::GetCurPos(int* r, int* c) const
{
    if (r)
        *r = row;
    if (c)
        *c = col;
}

const char* LCDDisplay::Row(int r) const
{
    if (r < 0 || r >= numRows)
        return nullptr;
    return &buffer[static_cast<size_t>(r) * (numCols + 1)];
}
