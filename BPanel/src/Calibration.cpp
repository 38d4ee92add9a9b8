/*
 * Turns raw 12-bit ADC readings from a T-bar and three joystick axes into calibrated positions,
 * and prints and parses the five adjustment numbers as comma-separated text. Each reading is
 * scaled by an offset, a multiplier and a divisor, then snapped to the nearer limit when it lies
 * close to its min or max. Each TBar or JoyStick guards its adjustment, hysteresis and last raw
 * reading with its own mutex. adjust records the raw reading as well as converting it. SetTop,
 * SetBottom and resetZero use that recorded reading as the calibration point, so the control must
 * be read at the wanted position before they are called.
 */
#include "bpanel/Calibration.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/Log.h"

namespace
{
// Readings this close to a limit snap to it, so on the calibrated T-bar range 0..4096 a value of
// 4092 becomes 4096 and 4 becomes 0.
constexpr int kTBarSnap = 5;
constexpr int kJoystickSnap = 2;
// A raw joystick reading of this value is the axis at rest; adjust subtracts it before scaling.
constexpr int kJoystickCentre = 2048;
// A calibrated T-bar reads this at the top.
constexpr int kTBarSpan = 4096;
constexpr int kRawMax = 4095;

bool FitsInt16(long long v)
{
    return v >= std::numeric_limits<INT16>::min() && v <= std::numeric_limits<INT16>::max();
}

// An x above max - within gives max, an x below min + within gives min, and any other x passes
// through. With min -2048, max 2047 and within 2, 2046 gives 2047 and -2045 stays as it is.
int SnapToLimits(long long x, int min, int max, int within)
{
    if (x > max - within)
        return max;
    if (x < min + within)
        return min;
    return static_cast<int>(x);
}

ADC_Adjustment MakeAdjustment(int offset, int multiplier, int divisor, int min, int max)
{
    return ADC_Adjustment{static_cast<INT16>(offset), static_cast<INT16>(multiplier), static_cast<INT16>(divisor),
                          static_cast<INT16>(min), static_cast<INT16>(max)};
}
} // namespace

// Writes the fields in the order ScanAdjustment reads them, e.g. "0,1,1,0,4095". Five INT16 values
// and four commas take at most 34 characters, well inside the buffer.
std::string FormatAdjustment(const ADC_Adjustment& adj)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", adj.offset, adj.multiplier, adj.divisor,
                                adj.min, adj.max);
    return std::string(text, static_cast<size_t>(n));
}

// Reads up to five comma-separated integers the way sscanf with "%d,%d,%d,%d,%d" counts them, and
// returns how many were stored. Entries past that count keep their old values. A bad field or a
// number outside INT16 ends the scan, so "3, 4,x" returns 2 with 3 and 4 stored.
int ScanAdjustment(std::string_view text, int (&values)[5])
{
    size_t at = 0;
    int count = 0;
    while (count < 5)
    {
        if (count > 0)
        {
            // A literal comma matches only itself, right after the number.
            if (at >= text.size() || text[at] != ',')
                break;
            ++at;
        }
        // %d skips white space before the number and takes a sign.
        while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
            ++at;
        // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over here.
        if (at < text.size() && text[at] == '+')
            ++at;
        long long v = 0;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), v);
        if (ec != std::errc() || !FitsInt16(v))
            break;
        values[count++] = static_cast<int>(v);
        at = static_cast<size_t>(end - text.data());
    }
    return count;
}

TBar::TBar() : TBar(0, 1, 1, 0)
{
}

TBar::TBar(INT16 offset, INT16 multiplier, INT16 divisor, int hysteresis)
    : adjustment{MakeAdjustment(offset, multiplier, divisor, 0, kRawMax)}, hysterisis(hysteresis)
{
}

int TBar::adjust(int raw)
{
    std::lock_guard<std::mutex> lock(m_lock);
    rawPosition = raw;
    const ADC_Adjustment& a = adjustment.adj;
    long long x = raw;
    if (a.divisor != 0)
    {
        // Rounds to nearest by adding 0.5 before truncating. After CalibrateEnds(100, 4000), a raw
        // 100 gives 105.03 + 0.5 - 105 = 0.53, which becomes 0, and a raw 4000 gives 4096.53,
        // which becomes 4096.
        const double scaled = static_cast<double>(raw) * a.multiplier / a.divisor + 0.5 + a.offset;
        // Any raw reading the caller may pass stays within the range of the
        // conversion; the snap below decides the result from here.
        x = static_cast<long long>(std::trunc(std::fmax(std::fmin(scaled, 1e15), -1e15)));
    }
    return SnapToLimits(x, a.min, a.max, kTBarSnap);
}

// A zero divisor is refused before locking, and the current adjustment stays in place.
bool TBar::SetAdjust(const TBarAdjustment* a)
{
    if (!a || a->adj.divisor == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    adjustment = *a;
    return true;
}

void TBar::GetAdjust(TBarAdjustment* a) const
{
    if (!a)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    *a = adjustment;
}

void TBar::SetLimits(const int limits[2])
{
    std::lock_guard<std::mutex> lock(m_lock);
    adjustment.adj.min = static_cast<INT16>(limits[0]);
    adjustment.adj.max = static_cast<INT16>(limits[1]);
}

bool TBar::SetHysterisis(UINT16 h)
{
    if (h > kMaxHysteresis)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    hysterisis = h;
    return true;
}

int TBar::GetHysterisis() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return hysterisis;
}

int TBar::GetBottom() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return bottom;
}

int TBar::GetTop() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return top;
}

// Takes the last raw reading as the top. If it equals the bottom, the two are pushed one apart so
// the divisor is not zero: raw 0 with bottom 0 gives top 1. A reading already beyond 4095 moves
// the bottom down instead.
bool TBar::SetTop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    int newTop = rawPosition;
    int newBottom = bottom;
    if (newTop == newBottom)
    {
        if (newTop <= kRawMax)
            ++newTop;
        else
            --newBottom;
    }
    return CalibrateEnds(newBottom, newTop);
}

// Mirrors SetTop: a bottom equal to the top moves down by one, or, if it is already at 0, the top
// moves up by one.
bool TBar::SetBottom()
{
    std::lock_guard<std::mutex> lock(m_lock);
    int newBottom = rawPosition;
    int newTop = top;
    if (newBottom == newTop)
    {
        if (newBottom > 0)
            --newBottom;
        else
            ++newTop;
    }
    return CalibrateEnds(newBottom, newTop);
}

// Called with m_lock held.
bool TBar::CalibrateEnds(int bottomValue, int topValue)
{
    // Maps bottomValue to 0 and topValue to 4096. The divisor is their distance and offset =
    // -(4096 * bottom) / divisor, so bottom 100 and top 4000 give divisor 3900 and offset -105. A
    // top below the bottom gives a negative divisor and a reversed scale. On failure, bottom, top
    // and the adjustment keep their old values.
    const long long divisor = static_cast<long long>(topValue) - bottomValue;
    if (divisor == 0 || !FitsInt16(divisor))
        return false;
    const long long offset = -(static_cast<long long>(kTBarSpan) * bottomValue) / divisor;
    if (!FitsInt16(offset))
        return false;
    bottom = bottomValue;
    top = topValue;
    adjustment.adj = MakeAdjustment(static_cast<int>(offset), kTBarSpan, static_cast<int>(divisor), 0, kTBarSpan);
    return true;
}

JoyStick::JoyStick()
{
    for (ADC_Adjustment& a : adjustment.adj)
        a = MakeAdjustment(0, 1, 1, -kJoystickCentre, kJoystickCentre - 1);
}

JoyStick::JoyStick(const int offsets[3], const int multipliers[3], const int divisors[3], const int hystereses[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        adjustment.adj[axis] =
            MakeAdjustment(offsets[axis], multipliers[axis], divisors[axis], -kJoystickCentre, kJoystickCentre - 1);
        hysterisis[axis] = hystereses[axis];
    }
}

// On entry positions[0..2] hold the raw X, Y and Z readings; the calibrated values go to
// positions[3..5]. Each axis takes (raw - 2048) * multiplier / divisor + offset in integer
// arithmetic, so raw 3048 with 2/1 and offset 0 gives 2000. Only a positive divisor scales the
// value.
void JoyStick::adjust(int positions[6])
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int raw = positions[axis];
        rawPosition[axis] = raw;
        const ADC_Adjustment& a = adjustment.adj[axis];
        long long z = static_cast<long long>(raw) - kJoystickCentre;
        if (a.divisor > 0)
            z = z * a.multiplier / a.divisor;
        z += a.offset;
        positions[3 + axis] = SnapToLimits(z, a.min, a.max, kJoystickSnap);
    }
}

// Every axis is checked before anything is stored, so a zero divisor on any one axis leaves all
// three as they were.
bool JoyStick::setAdjust(const JoystickAdjustment* a)
{
    if (!a)
        return false;
    for (const ADC_Adjustment& axis : a->adj)
    {
        if (axis.divisor == 0)
            return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    adjustment = *a;
    return true;
}

void JoyStick::getAdjust(JoystickAdjustment* a) const
{
    if (!a)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    *a = adjustment;
}

// limits holds min,max pairs for X, Y and Z, in that order.
void JoyStick::SetLimits(const int limits[6])
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int axis = 0; axis < 3; ++axis)
    {
        adjustment.adj[axis].min = static_cast<INT16>(limits[2 * axis]);
        adjustment.adj[axis].max = static_cast<INT16>(limits[2 * axis + 1]);
    }
}

bool JoyStick::setHysterisis(int axis, int h)
{
    if (axis < 0 || axis > 2 || h < 0 || h > kMaxHysteresis)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    hysterisis[axis] = h;
    return true;
}

int JoyStick::getHysterisis(int axis) const
{
    if (axis < 0 || axis > 2)
        return -1;
    std::lock_guard<std::mutex> lock(m_lock);
    return hysterisis[axis];
}

// Sets each offset so that the last raw readings now read 0. The offset is (2048 - raw) *
// multiplier / divisor, the negated scaled term of adjust, so raw 2100 at 1/1 gives -52. All three
// are computed before any is written, so an offset that does not fit INT16 returns false with
// nothing changed.
bool JoyStick::resetZero()
{
    DebugPrintf("JoyStick::resetZero()");
    long long offsets[3];
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int axis = 0; axis < 3; ++axis)
        {
            const ADC_Adjustment& a = adjustment.adj[axis];
            // The inverse of adjust: with the stick at raw, the axis reads 0.
            offsets[axis] = static_cast<long long>(kJoystickCentre) - rawPosition[axis];
            if (a.divisor > 0)
                offsets[axis] = offsets[axis] * a.multiplier / a.divisor;
            if (!FitsInt16(offsets[axis]))
                return false;
        }
        for (int axis = 0; axis < 3; ++axis)
            adjustment.adj[axis].offset = static_cast<INT16>(offsets[axis]);
    }
    DebugPrintf("off %lld off %lld off %lld ", offsets[0], offsets[1], offsets[2]);
    return true;
}
