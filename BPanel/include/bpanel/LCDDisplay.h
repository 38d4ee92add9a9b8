// The character-cell model of a text display, and the empty board component
// ButtonArray; both belong to the driver's library and nothing drives a
// board through them.
#pragma once

#include <vector>

#include "bpanel/BPanelThing.h"

class LCDDisplay : public BPanelThing
{
public:
    // Display n of rows × cols characters, cursor (0, 0). The rows start
    // empty (all zero); Clear fills them with spaces.
    LCDDisplay(int n, int rows, int cols);

    // Every row spaces, terminated; cursor home.
    void Clear();
    // A newline terminates the current row at the cursor (inside the
    // display) and moves to column 0 of the next row; past the last row
    // nothing more is stored. Any other character is stored at the cursor,
    // which moves right; at the last column and beyond characters are
    // dropped (no wrapping).
    void Write(char c);
    // Each character up to the terminating zero.
    void Write(const char* text);
    // Moves only when both lie inside the display.
    void MoveTo(int col, int row);
    // Moves the column only when it lies inside.
    void MoveTo(int col);
    void GetCurPos(int* row, int* col) const;

    int Number() const { return n; }
    // Row r's text up to its terminating zero; null outside the display.
    const char* Row(int r) const;

    // A slot for a write callback; nothing here calls it.
    void (*writeCallback)(LCDDisplay*) = nullptr;

private:
    char& At(int r, int c) { return buffer[static_cast<size_t>(r) * (numCols + 1) + c]; }

    std::vector<char> buffer; // numRows rows of numCols characters and a zero
    int row = 0;
    int col = 0;
    int numRows;
    int numCols;
    int n;
};

// A board component without behaviour of its own.
class ButtonArray : public BPanelThing
{
public:
    ButtonArray(int, int) {}
};
