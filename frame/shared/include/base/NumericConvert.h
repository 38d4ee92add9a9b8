// Checked numeric conversions. Converting a floating-point value that is NaN,
// infinite or outside the target's range to an integer is undefined
// behaviour in C++, and such values reach the model from the wire, stored
// files and the console. Every float-to-integer conversion of the model goes
// through CheckedFloatToInt; every division by a value that may be zero (or
// close to it) goes through DivideOr.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// NaN gives 0; a value below or above the target's range gives the target's
// minimum or maximum; anything else is truncated toward zero. The result has
// exactly the width of Int.
template <typename Int, typename Float>
constexpr Int CheckedFloatToInt(Float value) noexcept
{
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    const long double v = static_cast<long double>(value);
    if (v != v)
        return 0;
    constexpr long double lo = static_cast<long double>(std::numeric_limits<Int>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<Int>::max());
    if (v <= lo)
        return std::numeric_limits<Int>::min();
    if (v >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// Narrows an extended-precision result to float. A value beyond float's
// range becomes an infinity of the same sign (the conversion itself would be
// undefined); NaN stays NaN.
constexpr float NarrowToFloat(long double value) noexcept
{
    constexpr long double fmax = std::numeric_limits<float>::max();
    if (value > fmax)
        return std::numeric_limits<float>::infinity();
    if (value < -fmax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// num / den, or `fallback` when |den| is not above `epsilon` (a zero or
// vanishing divisor) or is NaN.
template <typename Float>
constexpr Float DivideOr(Float num, Float den, Float fallback, Float epsilon = Float(0)) noexcept
{
    static_assert(std::is_floating_point_v<Float>);
    const Float mag = den < Float(0) ? -den : den;
    if (!(mag > epsilon))
        return fallback;
    return num / den;
}
