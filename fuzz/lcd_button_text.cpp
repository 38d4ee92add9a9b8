// Text drawn into an LCD button as the panel sends it, escape sequences and
// all: any bytes, any font, any start and any button size. Nothing is
// written outside the picture (the sanitizer watches its buffer), the
// drawing always ends, and the cursor stays inside the picture (x may rest on
// the right edge).
//
// Input: byte 0 picks the font (1 to 5), byte 1 the button's width (8 to 64
// in steps of 8) and height (1 to 32), byte 2 the start; the rest is the
// text, cut at its first NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bpanel/LCDButton.h"
#include "platform/Log.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

const bool kQuiet = [] {
    SetLogSink([](const LogLine&) {});
    return true;
}();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int width = 8 * (1 + data[1] % 8);
    const int height = 1 + (data[1] >> 3) % 32;
    LCDButton button(width, height);
    button.SetFont(GetBuiltInFontPtr(1 + data[0] % 5));
    button.goTo(data[2] % 40, data[2] / 8);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    RenderButtonText(button, text.c_str());
    Check(button.CursorX() >= 0 && button.CursorX() <= width);
    Check(button.CursorY() >= 0 && button.CursorY() < height);
    button.clearToEOL();
    button.divider(data[0] & 0x80);
    return 0;
}
