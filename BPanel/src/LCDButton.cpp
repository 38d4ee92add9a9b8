/*
 * Draws into the one-bit-per-pixel buffer of a button's LCD: font glyphs at a text cursor, one-bit
 * bitmap graphics read from BMP files, and a horizontal divider. renderChar, clearToEOL, home and
 * goTo share the cursor cur_x, cur_y. RenderButtonText drives renderChar, clearToEOL and clear
 * from text that may contain escape sequences. All drawing goes through setPixel and clrPixel,
 * which drop points outside the button.
 */
#include "bpanel/LCDButton.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <new>

#include "BuiltInFontData.h"
#include "platform/Log.h"

namespace
{
constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 16;
constexpr char kEsc = 0x1B;

// In table order; the driver looks fonts up by id.
const BitmapFont kBuiltInFonts[] = {
    {2, 5, 5, kBuiltInFont5x5},
    {1, 7, 6, kBuiltInFont7x6},
    {3, 8, 8, kBuiltInFont8x8},
    {4, 8, 16, kBuiltInFont8x16},
    {5, 9, 12, kBuiltInFont9x12},
};

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

UINT32 LittleEndian32(const UINT8* p)
{
    return static_cast<UINT32>(p[0]) | static_cast<UINT32>(p[1]) << 8 | static_cast<UINT32>(p[2]) << 16 |
           static_cast<UINT32>(p[3]) << 24;
}

UINT16 LittleEndian16(const UINT8* p)
{
    return static_cast<UINT16>(p[0] | p[1] << 8);
}
} // namespace

// A linear search by id; an id not in the table gives null.
const BitmapFont* GetBuiltInFontPtr(int id)
{
    for (const BitmapFont& font : kBuiltInFonts)
    {
        if (font.id == id)
            return &font;
    }
    return nullptr;
}

std::atomic<int> BitmapGraphic::nextID{0};

// fetch_add returns the previous value, so the first id handed out is 1. Relaxed ordering is
// enough because only uniqueness is needed.
int BitmapGraphic::NextID()
{
    return nextID.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::unique_ptr<BitmapGraphic> ReadBitmapGraphic(std::istream& in, const char* file)
{
    // The file header (14 bytes) and the start of the information header up
    // to the bits per pixel (16 bytes).
    UINT8 header[30];
    if (!in.read(reinterpret_cast<char*>(header), 2))
    {
        DebugPrintf("Can't read from '%s'\n", file);
        return nullptr;
    }
    if (header[0] != 'B' || header[1] != 'M')
    {
        DebugPrintf("File '%s' does not appear to be a bitmap\n", file);
        return nullptr;
    }
    if (!in.read(reinterpret_cast<char*>(header) + 2, sizeof header - 2))
    {
        DebugPrintf("Can't read from '%s'\n", file);
        return nullptr;
    }
    // Offsets 10, 18, 22 and 28 hold the BMP pixel-data offset, width, height and bits per pixel,
    // all little-endian.
    const UINT32 offset = LittleEndian32(header + 10);
    const auto width = static_cast<INT32>(LittleEndian32(header + 18));
    const auto height = static_cast<INT32>(LittleEndian32(header + 22));
    const UINT16 bitsPerPixel = LittleEndian16(header + 28);
    if (bitsPerPixel != 1)
    {
        DebugPrintf("Can handle only 1-color bitmaps at this time\n");
        return nullptr;
    }
    // A negative height (a top-down file) or a size beyond any button would
    // give rows the buffer does not hold.
    if (width < 1 || height < 1 || width > kMaxGraphicSide || height > kMaxGraphicSide)
    {
        DebugPrintf("Bitmap '%s' has an unusable size (%d x %d)\n", file, width, height);
        return nullptr;
    }
    // Rows in the file are padded to a multiple of four bytes, but the buffer stores them
    // unpadded. Width 20 gives 3 bytes a row and 1 byte of padding; width 32 gives 4 and 0.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    const size_t padding = (4 - rowBytes % 4) % 4;

    auto bitmap = std::make_unique<BitmapGraphic>();
    try
    {
        bitmap->data.resize(rowBytes * static_cast<size_t>(height));
    }
    catch (const std::bad_alloc&)
    {
        DebugPrintf("Can't allocate memory for bitmap\n");
        return nullptr;
    }
    bitmap->width = width;
    bitmap->height = height;

    in.seekg(offset);
    // The file's first row is the picture's last.
    for (int row = height - 1; row >= 0; --row)
    {
        UINT8* dest = bitmap->data.data() + static_cast<size_t>(row) * rowBytes;
        if (!in.read(reinterpret_cast<char*>(dest), static_cast<std::streamsize>(rowBytes)))
        {
            DebugPrintf("Can't read from '%s'\n", file);
            return nullptr;
        }
        // Bits are inverted, so a 0 bit in the file becomes a set pixel.
        for (size_t i = 0; i < rowBytes; ++i)
            dest[i] = static_cast<UINT8>(~dest[i]);
        // The last row needs no padding after it.
        if (row > 0)
            in.ignore(static_cast<std::streamsize>(padding));
    }
    return bitmap;
}

LCDButton::LCDButton() : LCDButton(kButtonWidth, kButtonHeight)
{
}

// Non-positive sizes leave the button without a buffer, and every drawing call checks for that.
// The buffer takes h * max(1, w / 8) bytes, which is 64 for 32 x 16.
LCDButton::LCDButton(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    width = w;
    height = h;
    sizeofBuffer = static_cast<size_t>(h) * static_cast<size_t>(std::max(1, w / 8));
    buffer = std::make_unique<UINT8[]>(sizeofBuffer); // zeroed
}

LCDButton::~LCDButton() = default;

void LCDButton::getSize(int* w, int* h) const
{
    if (w)
        *w = width;
    if (h)
        *h = height;
}

void LCDButton::home()
{
    cur_x = 0;
    cur_y = 0;
}

// Each coordinate is applied on its own, and only when it lies inside the button.
void LCDButton::goTo(int x, int y)
{
    if (x >= 0 && x < width)
        cur_x = x;
    if (y >= 0 && y < height)
        cur_y = y;
}

void LCDButton::setPixel(int x, int y)
{
    if (buffer && x >= 0 && y >= 0 && x < width && y < height)
        buffer[ByteOf(x, y)] |= static_cast<UINT8>(1u << (x % 8));
}

void LCDButton::clrPixel(int x, int y)
{
    if (buffer && x >= 0 && y >= 0 && x < width && y < height)
        buffer[ByteOf(x, y)] &= static_cast<UINT8>(~(1u << (x % 8)));
}

void LCDButton::clear()
{
    home();
    if (buffer)
        std::memset(buffer.get(), 0, sizeofBuffer);
}

void LCDButton::allPixelsOn()
{
    home();
    if (buffer)
        std::memset(buffer.get(), 0xFF, sizeofBuffer);
}

bool LCDButton::HasWhatTextNeeds(const char* operation) const
{
    if (!buffer)
    {
        DebugPrintf("%s: buffer is NULL\n", operation);
        return false;
    }
    if (!fontptr)
    {
        DebugPrintf("%s: fontptr is NULL\n", operation);
        return false;
    }
    if (!fontptr->data)
    {
        DebugPrintf("%s: fontptr data is NULL\n", operation);
        return false;
    }
    return true;
}

UINT8* LCDButton::renderChar(unsigned char c)
{
    if (!HasWhatTextNeeds("renderChar"))
        return nullptr;
    const int fw = fontptr->width;
    const int fh = fontptr->height;
    // A newline returns to the left edge. It moves down by the font height plus one only if the
    // new line starts inside the button: with height 16 and an 8-row font, y 0 goes to 9 and y 9
    // stays.
    if (c == '\n')
    {
        cur_x = 0;
        if (cur_y + fh + 1 < height)
            cur_y += fh + 1;
        return buffer.get();
    }
    const int rowBytes = (fw + 7) / 8;
    // Each glyph takes fh rows of (fw + 7) / 8 bytes, indexed by character code, with the leftmost
    // pixel in each byte's top bit.
    const UINT8* glyph = fontptr->data + static_cast<size_t>(c) * fh * rowBytes;
    const int rows = std::min(fh, height - cur_y);
    const int columns = std::min(fw, width - cur_x);
    for (int r = 0; r < rows; ++r)
    {
        const UINT8* source = glyph + r * rowBytes;
        for (int col = 0; col < columns; ++col)
        {
            if (source[col / 8] & (0x80u >> (col % 8)))
                setPixel(cur_x + col, cur_y + r);
        }
    }
    // Past the right edge nothing more is drawn on this line; the cursor
    // stops there rather than counting on.
    cur_x = std::min(cur_x + fw + 1, width);
    // The buffer is returned only to tell success apart from the null returned for a missing
    // buffer or font.
    return buffer.get();
}

bool LCDButton::clearToEOL()
{
    if (!HasWhatTextNeeds("clearToEOL"))
        return false;
    // Clears one font height of rows, from the cursor to the right edge, stopping at the bottom of
    // the button.
    const int bottom = std::min(cur_y + fontptr->height, height);
    for (int y = cur_y; y < bottom; ++y)
    {
        for (int x = cur_x; x < width; ++x)
            clrPixel(x, y);
    }
    return true;
}

void LCDButton::divider(bool on)
{
    if (!buffer)
    {
        DebugPrintf("%s: buffer is NULL\n", "divider");
        return;
    }
    // The row just above the middle, which is row 7 on a 16-row button.
    const int row = height / 2 - 1;
    for (int x = 0; x < width; ++x)
    {
        if (on)
            setPixel(x, row);
        else
            clrPixel(x, row);
    }
}

UINT8* LCDButton::renderBitmap(const BitmapGraphic* bitmap)
{
    if (!buffer || !bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return nullptr;
    // Only the source's own bytes are read, whatever its size.
    const size_t rowBytes = (static_cast<size_t>(bitmap->width) + 7) / 8;
    // Copies into the top-left corner, clipped to both sizes. Pixels are both set and cleared, so
    // the covered area is replaced and the rest of the button is kept.
    const int sourceRows = static_cast<int>(std::min<size_t>(bitmap->height, bitmap->data.size() / rowBytes));
    const int rows = std::min(sourceRows, height);
    const int columns = std::min(bitmap->width, width);
    for (int y = 0; y < rows; ++y)
    {
        const UINT8* source = bitmap->data.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < columns; ++x)
        {
            if (source[x / 8] & (0x80u >> (x % 8)))
                setPixel(x, y);
            else
                clrPixel(x, y);
        }
    }
    return buffer.get();
}

// Null text succeeds with nothing drawn. A renderChar failure stops the text and returns false;
// the result of clearToEOL is not checked.
bool RenderButtonText(LCDButton& button, const char* text)
{
    if (!text)
        return true;
    const char* p = text;
    while (*p)
    {
        if (*p != kEsc)
        {
            if (!button.renderChar(static_cast<unsigned char>(*p)))
                return false;
            ++p;
            continue;
        }
        // An escape sequence; one cut off by the end of the text ends it.
        if (!p[1])
            return true;
        // ESC followed by anything other than '[' skips both characters.
        if (p[1] != '[')
        {
            p += 2;
            continue;
        }
        if (!p[2])
            return true;
        // ESC [ K clears to the end of the line, and ESC [ 2 J clears the button and homes the
        // cursor. ESC [ 2 followed by any other character is skipped as four characters.
        if (p[2] == 'K')
        {
            button.clearToEOL();
            p += 3;
        }
        else if (p[2] == '2')
        {
            if (!p[3])
                return true;
            if (p[3] == 'J')
                button.clear();
            p += 4;
        }
        else
        {
            // Any other ESC [ sequence is skipped up to and including its first ASCII letter, as
            // in ESC [ 1 ; 2 H.
            const char* q = p + 2;
            while (*q && !IsAsciiLetter(*q))
                ++q;
            if (!*q)
                return true;
            p = q + 1;
        }
    }
    return true;
}
