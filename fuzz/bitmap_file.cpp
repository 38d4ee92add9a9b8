// A bitmap file of any bytes read as LoadGraphic reads it, then drawn into a
// 32 × 16 button and into a smaller one. A picture is only accepted with a
// size within bounds and every row present, and drawing reads only its own
// bytes whatever its size (the sanitizer watches both buffers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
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
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto bitmap = ReadBitmapGraphic(in, "fuzz.bmp");
    if (!bitmap)
        return 0;
    Check(bitmap->width >= 1 && bitmap->width <= kMaxGraphicSide);
    Check(bitmap->height >= 1 && bitmap->height <= kMaxGraphicSide);
    Check(bitmap->data.size() == static_cast<size_t>((bitmap->width + 7) / 8) * bitmap->height);
    LCDButton button;
    Check(button.renderBitmap(bitmap.get()) != nullptr);
    LCDButton small(8, 4);
    Check(small.renderBitmap(bitmap.get()) != nullptr);
    return 0;
}
