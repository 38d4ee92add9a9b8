/*
 * Tests the numeric helpers. CheckedFloatToInt truncates toward zero, clamps to the target type's
 * range and maps NaN to 0. NarrowToFloat overflows to a signed infinity and keeps NaN. DivideOr
 * returns the fallback when the denominator is zero, NaN, or within eps of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/NumericConvert.h"
#include "platform/Types.h"

TEST(NumericConvert, FloatToIntIsCheckedAndKeepsWidth)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        double in;
        long long u8, u16, i32, u32;
    };
    // Some worked rows: 300.7 becomes 300 but clamps to 255 for UINT8. -1.5 becomes -1 for INT32
    // and 0 for the unsigned types. 65536.0 gives 65535 for UINT16. 0.999 truncates to 0.
    const Row rows[] = {
        {nan, 0, 0, 0, 0},
        {inf, 255, 65535, 2147483647, 4294967295},
        {-inf, 0, 0, -2147483648LL, 0},
        {1e20, 255, 65535, 2147483647, 4294967295},
        {-1.5, 0, 0, -1, 0},
        {300.7, 255, 300, 300, 300},
        {65535.9, 255, 65535, 65535, 65535},
        {65536.0, 255, 65535, 65536, 65536},
        {2147483647.9, 255, 65535, 2147483647, 2147483647},
        {4294967296.0, 255, 65535, 2147483647, 4294967295},
        {0.999, 0, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(CheckedFloatToInt<UINT8>(r.in), r.u8) << r.in;
        EXPECT_EQ(CheckedFloatToInt<UINT16>(r.in), r.u16) << r.in;
        EXPECT_EQ(CheckedFloatToInt<INT32>(r.in), r.i32) << r.in;
        EXPECT_EQ(CheckedFloatToInt<UINT32>(r.in), r.u32) << r.in;
        // The float and double overloads agree for UINT16 on every row, including NaN and the
        // infinities.
        EXPECT_EQ(CheckedFloatToInt<UINT16>(static_cast<float>(r.in)), CheckedFloatToInt<UINT16>(r.in)) << r.in;
    }
    // Being usable in a static_assert shows the conversion can run at compile time; 70000 clamps
    // to 65535.
    static_assert(CheckedFloatToInt<UINT16>(70000.0) == 65535);
}

TEST(NumericConvert, NarrowingAndGuardedDivision)
{
    EXPECT_EQ(NarrowToFloat(1e40L), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NarrowToFloat(-1e40L), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(NarrowToFloat(74.25L), 74.25f);
    EXPECT_TRUE(std::isnan(NarrowToFloat(std::numeric_limits<long double>::quiet_NaN())));

    struct Row
    {
        double num, den, fallback, eps, expected;
    };
    // Negative zero counts as zero. A denominator of 1e-9 of either sign is within eps 1e-6, so
    // the fallback 7 is returned. -2.0 lies outside eps and divides normally to -0.5.
    const Row rows[] = {
        {6.0, 3.0, 7.0, 0.0, 2.0},
        {1.0, 0.0, 7.0, 0.0, 7.0},
        {1.0, -0.0, 7.0, 0.0, 7.0},
        {1.0, 1e-9, 7.0, 1e-6, 7.0},
        {1.0, -1e-9, 7.0, 1e-6, 7.0},
        {1.0, std::numeric_limits<double>::quiet_NaN(), 7.0, 0.0, 7.0},
        {1.0, -2.0, 7.0, 1e-6, -0.5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DivideOr(r.num, r.den, r.fallback, r.eps), r.expected) << r.num << "/" << r.den;
}
