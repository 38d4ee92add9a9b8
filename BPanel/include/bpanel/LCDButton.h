// The LCD buttons of the keyboards and what is drawn on them.
//
// Each LCD button shows a one-bit picture, 32 × 16 on every button the
// driver creates (20 on the small keyboard, 32 on the large one). Text,
// cursor moves, dividers and bitmaps are drawn into the picture in memory;
// only an update sends it to the board, so a caller composes both rows, the
// divider and the font before one transfer.
//
// Picture layout: rows from top to bottom, width / 8 bytes each (64 bytes
// for 32 × 16). Pixel (x, y) is bit (x mod 8) of byte (x + y × width) / 8,
// bit 0 being the leftmost pixel of its byte; a set bit is lit.
//
// Glyph tables and bitmaps use the other order: 256 glyphs indexed by the
// character code, each `height` rows of ceil(width / 8) bytes, the leftmost
// pixel in the most significant bit, the spare low bits zero; glyph c starts
// at byte c × height × ceil(width / 8). A bitmap is one such glyph of its own
// size.
//
// Text sits on a pitch of width + 1 pixels, lines on height + 1: with the
// default 7 × 6 font a row holds four characters (x = 0, 8, 16, 24), row one
// on lines 0 to 5, row two (from y = 9) on lines 9 to 14, the divider on
// line 7 between them.
#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <vector>

#include "bpanel/BPanelThing.h"
#include "platform/Types.h"

// A font: glyph size and table (not owned).
struct BitmapFont
{
    int id;
    int width;
    int height;
    const UINT8* data;
};

// The built-in font with that id, or null. Five fonts: 1 is 7 × 6 (the
// buttons' default: "!", "#", "+", "-", "/", digits, ":", "=", "A" to "Z"),
// 2 is 5 × 5 (Latin-1; 32 and 160 blank), 3 is 8 × 8 and 4 is 8 × 16 (code
// page 437; 0, 32 and 255 blank), 5 is 9 × 12 ("+", "-", "/", digits, "A"
// to "Z").
const BitmapFont* GetBuiltInFontPtr(int id);

// A one-bit picture in the glyph row format.
struct BitmapGraphic
{
    int id = 0;
    int width = 0;
    int height = 0;
    std::vector<UINT8> data; // height rows of (width + 7) / 8 bytes

    // The next id for a picture loaded at run time: 1 for the first, then
    // one more each time, never reused.
    static int NextID();
    static std::atomic<int> nextID; // the last id handed out
};

// The largest width and height of a bitmap read from a file.
constexpr int kMaxGraphicSide = 4096;

// Reads a one-bit BMP file: "BM", the 32-bit offset of the pixels at byte
// 10, the 32-bit width and height at 18, the 16-bit plane count and bits per
// pixel; rows bottom-up, each padded to 4 bytes, every byte stored inverted.
// Width and height must be 1 to kMaxGraphicSide and the file must hold every
// row; anything else is logged (with the file's name) and gives null. The
// picture's id is left 0.
std::unique_ptr<BitmapGraphic> ReadBitmapGraphic(std::istream& in, const char* file);

class LCDButton : public BPanelThing
{
public:
    // 32 × 16, all pixels clear, cursor (0, 0), no font.
    LCDButton();
    // w × h, h × max(1, w / 8) bytes; w a multiple of 8. No picture at all
    // when either is not positive.
    LCDButton(int w, int h);
    ~LCDButton() override;

    void SetFont(const BitmapFont* font) { fontptr = font; }
    const BitmapFont* GetFont() const { return fontptr; }
    UINT8* getBuffer() { return buffer.get(); }
    const UINT8* getBuffer() const { return buffer.get(); }
    size_t getSizeofBuffer() const { return sizeofBuffer; }
    void getSize(int* w, int* h) const;
    int CursorX() const { return cur_x; }
    int CursorY() const { return cur_y; }

    void home();
    // Takes x when 0 ≤ x < width and y when 0 ≤ y < height, each on its own.
    void goTo(int x, int y);
    // Coordinates outside the picture are ignored.
    void setPixel(int x, int y);
    void clrPixel(int x, int y);
    // Cursor home and every pixel clear, or every byte 0xFF.
    void clear();
    void allPixelsOn();

    // A newline moves the cursor to x = 0 and, when y + font height + 1 is
    // still inside the picture, down by font height + 1. Any other code ORs
    // its glyph into the picture with its top-left at the cursor (pixels
    // beyond the right or bottom edge dropped, no wrapping) and moves the
    // cursor right by font width + 1. The picture; null (logged) without a
    // picture, a font or a glyph table.
    UINT8* renderChar(unsigned char c);
    // Clears from the cursor's x to the right edge on the font's height of
    // rows from the cursor's y. False (logged) without a picture, a font or a
    // glyph table.
    bool clearToEOL();
    // Lights (on) or clears row height / 2 − 1.
    void divider(bool on);
    // Copies the picture into the button from the top-left corner: within
    // both pictures each pixel is set or cleared as in the source; pixels
    // beyond the source's width or height are left as they are. The
    // picture; null for no source or no picture.
    UINT8* renderBitmap(const BitmapGraphic* bitmap);

private:
    bool HasWhatTextNeeds(const char* operation) const;
    size_t ByteOf(int x, int y) const { return static_cast<size_t>(x + y * width) / 8; }

    const BitmapFont* fontptr = nullptr;
    std::unique_ptr<UINT8[]> buffer;
    size_t sizeofBuffer = 0;
    int width = 0;
    int height = 0;
    int cur_x = 0;
    int cur_y = 0;
};

// Draws text into a button from its cursor, with the escape sequences the
// panel sends: ESC [ 2 J clears the picture, ESC [ K clears to the end of
// the line; any other ESC [ sequence is skipped up to and including its
// first letter; ESC followed by anything else, and ESC [ 2 followed by
// anything but J, skip that one character; a sequence cut off by the end of
// the text ends it. False when a character cannot be drawn (the rest is
// left undrawn).
bool RenderButtonText(LCDButton& button, const char* text);
