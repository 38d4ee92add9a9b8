// LCD-button pictures, the five built-in fonts, the text escape sequences,
// bitmaps read from files and the character-cell display model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bpanel/LCDButton.h"
#include "bpanel/LCDDisplay.h"
#include "platform/Log.h"

namespace
{
using Picture = std::array<UINT8, 64>;

Picture PictureOf(const LCDButton& b)
{
    Picture p{};
    std::memcpy(p.data(), b.getBuffer(), p.size());
    return p;
}

bool Lit(const LCDButton& b, int x, int y)
{
    return (b.getBuffer()[(x + y * 32) / 8] >> (x % 8)) & 1;
}

// A 32 × 16 button in the default font.
struct FontOneButton : LCDButton
{
    FontOneButton() { SetFont(GetBuiltInFontPtr(1)); }
};

void Draw(LCDButton& b, const char* text)
{
    ASSERT_TRUE(RenderButtonText(b, text)) << text;
}

TEST(BuiltInFonts, SizesBlankCodesAndSampleGlyphs)
{
    struct Font
    {
        int id;
        int width, height;
        std::vector<int> blank; // a few codes that must be blank
        std::vector<int> drawn; // and some that must not
    };
    const Font fonts[] = {
        {2, 5, 5, {32, 160}, {0, 1, 'A', 'z', '~', 127, 159, 161, 0xE9, 255}},
        {1, 7, 6, {0, 32, 'a', '?', 255}, {'!', '#', '+', '-', '/', '0', '9', ':', '=', 'A', 'Z'}},
        {3, 8, 8, {0, 32, 255}, {1, 3, 31, 33, 'A', 176, 177, 178, 219, 254}},
        {4, 8, 16, {0, 32, 255}, {1, 3, 31, 33, 'A', 176, 177, 178, 219, 254}},
        {5, 9, 12, {0, 32, '!', ':', 'a'}, {'+', '-', '/', '0', '9', 'A', 'Z'}},
    };
    for (const Font& f : fonts)
    {
        const BitmapFont* font = GetBuiltInFontPtr(f.id);
        ASSERT_NE(font, nullptr) << f.id;
        EXPECT_EQ(font->width, f.width);
        EXPECT_EQ(font->height, f.height);
        const int glyphBytes = f.height * ((f.width + 7) / 8);
        auto blank = [&](int c) {
            for (int i = 0; i < glyphBytes; ++i)
                if (font->data[c * glyphBytes + i])
                    return false;
            return true;
        };
        for (int c : f.blank)
            EXPECT_TRUE(blank(c)) << "font " << f.id << " code " << c;
        for (int c : f.drawn)
            EXPECT_FALSE(blank(c)) << "font " << f.id << " code " << c;
    }
    // The 5 × 5 font draws every code but the two spaces.
    const BitmapFont* small = GetBuiltInFontPtr(2);
    for (int c = 0; c < 256; ++c)
    {
        const bool empty = std::all_of(small->data + c * 5, small->data + c * 5 + 5, [](UINT8 v) { return v == 0; });
        EXPECT_EQ(empty, c == 32 || c == 160) << c;
    }

    struct Sample
    {
        int font;
        char c;
        std::vector<UINT8> rows;
    };
    const Sample samples[] = {
        {2, 'A', {0x70, 0x88, 0xF8, 0x88, 0x88}},
        {1, 'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6}},
        {1, '1', {0x38, 0x58, 0x18, 0x18, 0x18, 0x7E}},
        {3, 'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
        {5, '1', {0x38, 0, 0x78, 0, 0xD8, 0, 0x18, 0, 0x18, 0, 0x18, 0, 0x18, 0, 0x18, 0, 0x18, 0, 0x18, 0, 0xFF, 0,
                  0xFF, 0}},
    };
    for (const Sample& s : samples)
    {
        const BitmapFont* font = GetBuiltInFontPtr(s.font);
        const UINT8* glyph = font->data + static_cast<size_t>(s.c) * s.rows.size();
        EXPECT_EQ(std::vector<UINT8>(glyph, glyph + s.rows.size()), s.rows) << "font " << s.font << " " << s.c;
    }
    EXPECT_EQ(GetBuiltInFontPtr(0), nullptr);
    EXPECT_EQ(GetBuiltInFontPtr(6), nullptr);
}

TEST(LCDButton, FiveLettersInFontOneDropTheFifth)
{
    FontOneButton b;
    Draw(b, "ABCDE");
    const Picture golden = {
        0x1C, 0x3F, 0x3E, 0x1F, 0x36, 0x63, 0x63, 0x33,
        0x63, 0x3F, 0x03, 0x63, 0x7F, 0x63, 0x03, 0x63,
        0x63, 0x63, 0x63, 0x33, 0x63, 0x3F, 0x3E, 0x1F,
    };
    EXPECT_EQ(PictureOf(b), golden);
    // Drawn again at the same place: glyphs are ORed, nothing changes.
    b.home();
    Draw(b, "ABCD");
    EXPECT_EQ(PictureOf(b), golden);
}

TEST(LCDButton, NewlinesMoveDownOnlyWhileTheLineFits)
{
    FontOneButton b;
    Draw(b, "12\n:=");
    const Picture golden = {
        0x1C, 0x3E, 0x00, 0x00, 0x1A, 0x63, 0x00, 0x00,
        0x18, 0x30, 0x00, 0x00, 0x18, 0x1C, 0x00, 0x00,
        0x18, 0x06, 0x00, 0x00, 0x7E, 0x7F, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x18, 0x7E, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
        0x00, 0x7E, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
        0x18, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(PictureOf(b), golden);
    EXPECT_EQ(b.CursorY(), 7);

    // From y = 9 another line (9 + 6 + 1 = 16) does not fit: y stays.
    b.goTo(20, 9);
    ASSERT_NE(b.renderChar('\n'), nullptr);
    EXPECT_EQ(b.CursorX(), 0);
    EXPECT_EQ(b.CursorY(), 9);
}

TEST(LCDButton, ClearToEndOfLineDividerAndPixelOrder)
{
    FontOneButton b;
    b.allPixelsOn();
    b.goTo(10, 9);
    ASSERT_TRUE(b.clearToEOL());
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(Lit(b, x, y), !(x >= 10 && y >= 9 && y <= 14)) << x << "," << y;
    }

    b.clear();
    b.divider(true);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(b.getBuffer()[i], i >= 28 && i < 32 ? 0xFF : 0x00) << i;
    b.divider(false);
    EXPECT_EQ(PictureOf(b), Picture{});

    b.setPixel(0, 0);
    b.setPixel(31, 15);
    EXPECT_EQ(b.getBuffer()[0], 0x01);
    EXPECT_EQ(b.getBuffer()[63], 0x80);
    b.setPixel(32, 0);  // outside: ignored
    b.setPixel(-1, 3);
    b.clrPixel(0, 16);
    EXPECT_EQ(b.getBuffer()[0], 0x01);

    // Each coordinate is taken only when it lies inside.
    b.goTo(3, 4);
    b.goTo(40, 5);
    EXPECT_EQ(b.CursorX(), 3);
    EXPECT_EQ(b.CursorY(), 5);
    b.goTo(6, 16);
    EXPECT_EQ(b.CursorX(), 6);
    EXPECT_EQ(b.CursorY(), 5);
}

TEST(LCDButton, TextNeedsAPictureAFontAndItsTable)
{
    LCDButton noFont;
    LogCapture log;
    EXPECT_EQ(noFont.renderChar('A'), nullptr);
    EXPECT_FALSE(noFont.clearToEOL());
    const BitmapFont empty{9, 7, 6, nullptr};
    noFont.SetFont(&empty);
    EXPECT_EQ(noFont.renderChar('A'), nullptr);
    LCDButton noPicture(0, 16);
    noPicture.SetFont(GetBuiltInFontPtr(1));
    EXPECT_EQ(noPicture.renderChar('A'), nullptr);
    noPicture.divider(true);
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (std::vector<std::string>{"renderChar: fontptr is NULL\n", "clearToEOL: fontptr is NULL\n",
                                        "renderChar: fontptr data is NULL\n", "renderChar: buffer is NULL\n",
                                        "divider: buffer is NULL\n"}));
}

TEST(LCDButton, EscapeSequences)
{
    struct Case
    {
        const char* text;
        const char* same; // draws the same as this plain text
    };
    const Case cases[] = {
        {"\x1B[1mAB", "AB"},
        {"\x1B[12;3HAB", "AB"},
        {"\x1BXAB", "AB"},         // ESC and one character skipped
        {"\x1B[2XAB", "AB"},       // ESC [ 2 and one character skipped
        {"AB\x1B[1", "AB"},        // cut off by the end
        {"AB\x1B[", "AB"},
        {"AB\x1B", "AB"},
        {"AB\x1B[2", "AB"},
        {"AB\x1B[2JC", "C"},       // clears and homes
        {"ABCD\x1B[2J", ""},
    };
    for (const Case& c : cases)
    {
        FontOneButton got;
        FontOneButton want;
        EXPECT_TRUE(RenderButtonText(got, c.text)) << c.same;
        Draw(want, c.same);
        EXPECT_EQ(PictureOf(got), PictureOf(want)) << c.same;
    }

    // ESC [ K clears from the cursor to the end of the line.
    FontOneButton b;
    b.allPixelsOn();
    b.goTo(8, 0);
    Draw(b, "\x1B[K");
    EXPECT_TRUE(Lit(b, 7, 0));
    EXPECT_FALSE(Lit(b, 8, 0));
    EXPECT_FALSE(Lit(b, 31, 5));
    EXPECT_TRUE(Lit(b, 31, 6));

    // A character that cannot be drawn ends the text with false.
    LCDButton noFont;
    LogCapture log;
    EXPECT_FALSE(RenderButtonText(noFont, "A"));
}

// The bytes of a one-bit BMP: rows given top-down as they should read after
// loading, stored bottom-up and inverted with each row padded to 4 bytes.
std::string Bmp(INT32 width, INT32 height, const std::vector<std::vector<UINT8>>& rows, UINT16 bitsPerPixel = 1)
{
    std::string file(62, '\0');
    auto put32 = [&](size_t at, UINT32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(10, 62);
    put32(14, 40);
    put32(18, static_cast<UINT32>(width));
    put32(22, static_cast<UINT32>(height));
    file[26] = 1;
    file[28] = static_cast<char>(bitsPerPixel);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        std::string row;
        for (UINT8 v : *it)
            row.push_back(static_cast<char>(~v));
        row.resize((row.size() + 3) / 4 * 4, '\0');
        file += row;
    }
    return file;
}

TEST(Bitmaps, ReadBottomUpInvertedAndUnpadded)
{
    std::istringstream in(Bmp(12, 3, {{0x80, 0x10}, {0x00, 0xF0}, {0xFF, 0x00}}));
    auto bitmap = ReadBitmapGraphic(in, "three.bmp");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 12);
    EXPECT_EQ(bitmap->height, 3);
    EXPECT_EQ(bitmap->data, (std::vector<UINT8>{0x80, 0x10, 0x00, 0xF0, 0xFF, 0x00}));
}

TEST(Bitmaps, UnusableFilesAreRefused)
{
    struct Case
    {
        std::string bytes;
        const char* message;
    };
    const std::vector<UINT8> row(4, 0);
    std::string truncated = Bmp(32, 2, {row, row});
    truncated.resize(truncated.size() - 2);
    const Case cases[] = {
        {"B", "Can't read from 'x.bmp'"},
        {"PK", "File 'x.bmp' does not appear to be a bitmap"},
        {"BM\x01", "Can't read from 'x.bmp'"},
        {Bmp(32, 1, {row}, 4), "Can handle only 1-color bitmaps at this time"},
        {Bmp(32, -16, {}), "Bitmap 'x.bmp' has an unusable size (32 x -16)"},
        {Bmp(0, 16, {}), "has an unusable size (0 x 16)"},
        {Bmp(-8, 16, {}), "has an unusable size (-8 x 16)"},
        {Bmp(kMaxGraphicSide + 1, 1, {}), "has an unusable size (4097 x 1)"},
        // Whose product overflows 32 bits.
        {Bmp(0x40000000, 0x40000000, {}), "has an unusable size (1073741824 x 1073741824)"},
        {truncated, "Can't read from 'x.bmp'"},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.bytes);
        LogCapture log;
        EXPECT_EQ(ReadBitmapGraphic(in, "x.bmp"), nullptr) << c.message;
        EXPECT_NE(log.All().find(c.message), std::string::npos) << log.All();
    }
}

TEST(Bitmaps, RenderedFromTheTopLeftReadingOnlyTheSource)
{
    // A picture narrower and lower than the button: one row of 8 pixels,
    // leftmost two lit.
    BitmapGraphic narrow;
    narrow.width = 8;
    narrow.height = 1;
    narrow.data = {0xC0};
    FontOneButton b;
    b.allPixelsOn();
    ASSERT_NE(b.renderBitmap(&narrow), nullptr);
    EXPECT_EQ(b.getBuffer()[0], 0x03);
    // Outside the picture the button keeps its pixels.
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(b.getBuffer()[i], 0xFF) << i;

    // A wider one is cut at the button's edges; the bit order is turned.
    BitmapGraphic wide;
    wide.width = 40;
    wide.height = 20;
    wide.data.assign(5 * 20, 0x00);
    wide.data[0] = 0x80;        // (0, 0)
    wide.data[5 * 15 + 3] = 0x01; // (31, 15)
    wide.data[5 * 15 + 4] = 0xFF; // beyond the width
    wide.data[5 * 19] = 0xFF;     // beyond the height
    FontOneButton c;
    c.renderBitmap(&wide);
    Picture want{};
    want[0] = 0x01;
    want[63] = 0x80;
    EXPECT_EQ(PictureOf(c), want);
    EXPECT_EQ(c.renderBitmap(nullptr), nullptr);
}

TEST(LCDDisplay, WritesRowsWithoutWrapping)
{
    LCDDisplay d(2, 2, 5);
    d.Clear();
    EXPECT_STREQ(d.Row(0), "     ");
    d.Write("abcdefg");
    EXPECT_STREQ(d.Row(0), "abcd "); // the last column and beyond are dropped
    d.Write('\n');
    EXPECT_STREQ(d.Row(0), "abcd");  // the newline ended the row at the cursor
    d.Write("xy\n");
    EXPECT_STREQ(d.Row(1), "xy");
    int row = -1, col = -1;
    d.GetCurPos(&row, &col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);
    d.Write("zz\n");                 // past the last row: dropped
    EXPECT_STREQ(d.Row(0), "abcd");
    EXPECT_STREQ(d.Row(1), "xy");
    EXPECT_EQ(d.Row(2), nullptr);

    d.MoveTo(3, 0);
    d.GetCurPos(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 3);
    d.MoveTo(5, 1); // outside: nothing moves
    d.MoveTo(1);
    d.MoveTo(9);
    d.GetCurPos(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
}
} // namespace
