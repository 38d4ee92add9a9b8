// Window arithmetic with arbitrary sizes and ratios (NaN, infinities,
// negative, huge): no undefined behaviour, and the documented bounds hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "geometry/WindowGeometry.h"

namespace
{
// Hands out fixed-size values from the fuzz input in order. Once the bytes run out, the remaining
// reads come back as zero, so any input length decodes to a full set of arguments.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    UINT32 U32()
    {
        UINT32 v = 0;
        Take(&v, sizeof v);
        return v;
    }
    float F32()
    {
        float v = 0.0f;
        Take(&v, sizeof v);
        return v;
    }

private:
    void Take(void* out, size_t n)
    {
        // Clamps the copy to the bytes left. A short tail fills only the value's leading bytes and
        // leaves the rest at the zero the caller set. m_size never underflows.
        const size_t k = n < m_size ? n : m_size;
        if (k != 0)
            std::memcpy(out, m_data, k);
        m_data += k;
        m_size -= k;
    }
    const uint8_t* m_data;
    size_t m_size;
};

// Aborts, so the fuzzer records a broken bound as a crash.
void Require(bool ok)
{
    if (!ok)
        std::abort();
}

bool IsStandard(unsigned int ar)
{
    return ar == eAR_1by1 || ar == eAR_5by4 || ar == eAR_4by3 || ar == eAR_3by2 || ar == eAR_16by9;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const UINT32 h = in.U32();
    const UINT32 v = in.U32();
    const float pixelAR = in.F32();
    const float desiredAR = in.F32();

    unsigned int ar = 0;
    bool custom = false;
    // Must succeed exactly when v is nonzero. The three-argument overload below is held to the
    // same rule.
    Require(SmartCalcAspectRatio(h, v, pixelAR, &ar, &custom) == (v != 0));
    if (v != 0)
        Require(custom || IsStandard(ar));
    Require(SmartCalcAspectRatio(h, v, &ar, &custom) == (v != 0));

    // Whatever the floats (NaN, infinities, negatives), both derived sizes must fit in 16 bits.
    Require(CalcHSizeFromPixelAR(desiredAR, v, pixelAR) <= 0xFFFF);
    Require(CalcVSizeFromPixelAR(desiredAR, h, pixelAR) <= 0xFFFF);

    INT32 hpos = 0, vpos = 0;
    UINT32 hsize = 0, vsize = 0;
    const eSysErrors e = GetDefaultOWIN(desiredAR, h, v, pixelAR, hpos, vpos, hsize, vsize);
    // NaN is not equal to 0.0f, so a NaN pixel ratio with a nonzero v must still yield eERR_OK.
    // -0.0f counts as zero.
    Require(e == ((pixelAR == 0.0f || v == 0) ? eERR_FAILED : eERR_OK));

    UINT32 lo = 0, hi = 0;
    Require(GetMinMaxForOWIN(h, &lo, &hi) == eERR_OK);
    Require(hi <= 32767);
    // The cast truncates v, e.g. 0x10005 becomes 5, and hi is bounded by that truncated value.
    Require(GetMinMaxForIWIN(static_cast<UINT16>(v), h, &lo, &hi) == eERR_OK);
    Require(hi <= static_cast<UINT16>(v));
    return 0;
}
