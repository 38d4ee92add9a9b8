/*
 * Converts one 16-bit RGB triple in place to Cr, Y, Cb words with the BT.709 luma weights. Y spans
 * 4096..60159, and each colour difference is centred on 32768.
 */
#include "platform/ColorConvert.h"

#include <cmath>

namespace
{
constexpr double kYBlack = 4096.0;
constexpr double kYSpan = 60159.0 - 4096.0;
constexpr double kCentre = 32768.0;
constexpr double kChromaSpan = 57344.0; // full swing of Pb/Pr (-0.5..0.5)

UINT16 ToWord(double v)
{
    v = std::round(v);
    if (v < 0.0)
        return 0;
    if (v > 65535.0)
        return 65535;
    return static_cast<UINT16>(v);
}
} // namespace

void RGB2CrYCb_16bit(UINT16* a, UINT16* b, UINT16* c)
{
    const double r = *a / 65535.0;
    const double g = *b / 65535.0;
    const double bl = *c / 65535.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    const double pb = (bl - y) / 1.8556;
    // Pure red gives y 0.2126 and pr (1 - 0.2126) / 1.5748 = 0.5, so Cr = 32768 + 0.5 * 57344 =
    // 61440; ToWord rounds, then clamps anything outside 0..65535.
    const double pr = (r - y) / 1.5748;
    *a = ToWord(kCentre + pr * kChromaSpan);
    *b = ToWord(kYBlack + y * kYSpan);
    *c = ToWord(kCentre + pb * kChromaSpan);
}
