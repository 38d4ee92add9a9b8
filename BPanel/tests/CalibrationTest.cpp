// T-bar and joystick calibration: positions, end calibration, re-zero,
// hysteresis and the stored text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bpanel/Calibration.h"

namespace
{
TEST(TBarCalibration, DefaultSnapsTheEndsOfTravel)
{
    // Default calibration: raws below 5 read 0, raws above 4090 read 4095, and the range in
    // between passes unchanged.
    TBar t;
    const std::pair<int, int> cases[] = {
        {0, 0}, {4, 0}, {5, 5}, {2048, 2048}, {4090, 4090}, {4091, 4095}, {4095, 4095},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(t.adjust(raw), expected) << raw;
}

TEST(TBarCalibration, ZeroDivisorPassesRawThrough)
{
    TBar t(100, 3, 0, 0); // a stored calibration may hold it; SetAdjust never takes it
    // A zero divisor makes adjust hand back the raw reading instead of scaling it.
    EXPECT_EQ(t.adjust(1000), 1000);
}

TEST(TBarCalibration, BottomAndTopCalibration)
{
    TBar t;
    // adjust records the reading that SetBottom and SetTop then take as the end.
    t.adjust(100);
    ASSERT_TRUE(t.SetBottom());
    t.adjust(4000);
    ASSERT_TRUE(t.SetTop());
    TBarAdjustment a;
    t.GetAdjust(&a);
    // The fields are offset, multiplier, divisor, minimum and maximum. Divisor 3900 is top minus
    // bottom, and offset −105 is −100 × 4096 ÷ 3900 truncated, so bottom 100 reads 0.
    EXPECT_EQ(a.adj, (ADC_Adjustment{-105, 4096, 3900, 0, 4096}));
    // raw × 4096 ÷ 3900 − 105: 2050 gives 2048, 3996 gives 4091 and snaps to the 4096 limit, and 0
    // gives −105, which is clamped to 0.
    const std::pair<int, int> cases[] = {{100, 0}, {2050, 2048}, {3996, 4096}, {4000, 4096}, {0, 0}};
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(t.adjust(raw), expected) << raw;
}

TEST(TBarCalibration, ReversedTravelHasANegativeDivisor)
{
    TBar t;
    t.adjust(100);
    ASSERT_TRUE(t.SetTop());
    t.adjust(4000);
    ASSERT_TRUE(t.SetBottom());
    TBarAdjustment a;
    t.GetAdjust(&a);
    // Top 100 and bottom 4000 give divisor −3900. Then 4000 × 4096 ÷ −3900 is −4201, which offset
    // 4201 brings to 0, and 100 reads −105 + 4201 = 4096.
    EXPECT_EQ(a.adj, (ADC_Adjustment{4201, 4096, -3900, 0, 4096}));
    EXPECT_EQ(t.adjust(4000), 0);
    EXPECT_EQ(t.adjust(100), 4096);
}

TEST(TBarCalibration, EqualEndsAreMovedOneCountApart)
{
    // Each step: the raw reading, then 'T' to set the top or 'B' the bottom.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, char>> steps;
        int expectBottom;
        int expectTop;
    };
    const Case cases[] = {
        {"top on the bottom moves up", {{5, 'B'}, {5, 'T'}}, 5, 6},
        {"bottom on the top moves down", {{5, 'T'}, {5, 'B'}}, 4, 5},
        {"bottom on the top at 0 moves the top up", {{5, 'B'}, {0, 'T'}, {0, 'B'}}, 0, 1},
    };
    for (const Case& c : cases)
    {
        TBar t;
        for (const auto& [raw, end] : c.steps)
        {
            t.adjust(raw);
            ASSERT_TRUE(end == 'T' ? t.SetTop() : t.SetBottom()) << c.what;
        }
        EXPECT_EQ(t.GetBottom(), c.expectBottom) << c.what;
        EXPECT_EQ(t.GetTop(), c.expectTop) << c.what;
        TBarAdjustment a;
        t.GetAdjust(&a);
        // The divisor is top minus bottom, so the moved ends give a span of exactly one count.
        EXPECT_EQ(a.adj.divisor, c.expectTop - c.expectBottom) << c.what;
    }
}

TEST(TBarCalibration, OffsetBeyondSixteenBitsIsRefusedAndTheOldCalibrationKept)
{
    TBar t;
    t.adjust(100);
    ASSERT_TRUE(t.SetBottom());
    t.adjust(4000);
    ASSERT_TRUE(t.SetTop());
    TBarAdjustment before;
    t.GetAdjust(&before);

    // Bottom 3000 under top 4000 would need an offset of −12288: fits.
    // Bottom 3900 needs −4096 × 3900 ÷ 100 = −159744: does not.
    t.adjust(3900);
    // When SetBottom is refused, the offset, the divisor and both ends all keep their old values.
    EXPECT_FALSE(t.SetBottom());
    TBarAdjustment after;
    t.GetAdjust(&after);
    EXPECT_EQ(after.adj, before.adj);
    EXPECT_EQ(t.GetBottom(), 100);
    EXPECT_EQ(t.GetTop(), 4000);

    // Both ends at 4095: the top would move to 4096 over a span of one count.
    TBar u;
    u.adjust(100);
    ASSERT_TRUE(u.SetTop());
    u.adjust(4095);
    ASSERT_TRUE(u.SetBottom());
    u.adjust(4095);
    // The span would be one count from 4095, and that offset does not fit in 16 bits.
    EXPECT_FALSE(u.SetTop());
    EXPECT_EQ(u.GetBottom(), 4095);
    EXPECT_EQ(u.GetTop(), 100);
}

TEST(TBarCalibration, SetAdjustRefusesNoneAndZeroDivisor)
{
    TBar t;
    EXPECT_FALSE(t.SetAdjust(nullptr));
    const TBarAdjustment zero{{1, 2, 0, 0, 4095}};
    // A zero divisor is refused because adjust would have nothing to scale by.
    EXPECT_FALSE(t.SetAdjust(&zero));
    const TBarAdjustment good{{10, 2, 1, 0, 9000}};
    ASSERT_TRUE(t.SetAdjust(&good));
    TBarAdjustment a;
    t.GetAdjust(&a);
    EXPECT_EQ(a.adj, good.adj);
    // 1000 × 2 ÷ 1 + 10 = 2010, which lies within the stored limits of 0 to 9000.
    EXPECT_EQ(t.adjust(1000), 2010);
    const int limits[2] = {100, 1500};
    t.SetLimits(limits);
    // The new limits of 100 to 1500 clamp the same reading to 1500.
    EXPECT_EQ(t.adjust(1000), 1500);
}

TEST(TBarCalibration, HysteresisRange)
{
    TBar t;
    EXPECT_TRUE(t.SetHysterisis(2048));
    EXPECT_EQ(t.GetHysterisis(), 2048);
    // Hysteresis runs from 0 to 2048. The UINT16 cast of −1 is 65535, which is refused, and a
    // refused value leaves 2048 in place.
    EXPECT_FALSE(t.SetHysterisis(2049));
    EXPECT_FALSE(t.SetHysterisis(static_cast<UINT16>(-1)));
    EXPECT_EQ(t.GetHysterisis(), 2048);
    EXPECT_TRUE(t.SetHysterisis(0));
}

TEST(JoystickCalibration, DefaultAndBoardLimits)
{
    JoyStick j;
    // Slots 0 to 2 hold the raw axes. adjust writes the centred results into slots 3 to 5.
    int p[6] = {2048, 4095, 0};
    j.adjust(p);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[4], 2047); // default maximum
    EXPECT_EQ(p[5], -2048);

    const int limits[6] = {-2048, 2048, -2048, 2048, -2048, 2048};
    j.SetLimits(limits);
    int q[6] = {2048, 4095, 0};
    j.adjust(q);
    EXPECT_EQ(q[3], 0);
    EXPECT_EQ(q[4], 2048); // 2047 is within 2 of the maximum
    EXPECT_EQ(q[5], -2048);
}

TEST(JoystickCalibration, ScalesPerAxisAndIgnoresANonPositiveDivisor)
{
    const int offsets[3] = {10, 0, 0};
    const int multipliers[3] = {1, 3, 5};
    const int divisors[3] = {2, -1, 1};
    const int hystereses[3] = {1, 2, 3};
    JoyStick j(offsets, multipliers, divisors, hystereses);
    int p[6] = {2148, 2148, 2148};
    j.adjust(p);
    EXPECT_EQ(p[3], 60);  // 100 × 1 ÷ 2 + 10
    EXPECT_EQ(p[4], 100); // negative divisor: raw − 2048
    // Axis 2: 100 × 5 ÷ 1 = 500.
    EXPECT_EQ(p[5], 500);
    EXPECT_EQ(j.getHysterisis(2), 3);
}

TEST(JoystickCalibration, ResetZeroReadsZeroWhereTheStickIs)
{
    JoyStick j;
    int p[6] = {2100, 2000, 2048};
    j.adjust(p);
    ASSERT_TRUE(j.resetZero());
    JoystickAdjustment a;
    j.getAdjust(&a);
    // X read 52 above the centre, so its offset becomes −52. Y read 48 below it, so its offset
    // becomes 48.
    EXPECT_EQ(a.adj[0].offset, -52);
    EXPECT_EQ(a.adj[1].offset, 48);
    EXPECT_EQ(a.adj[2].offset, 0);
    int q[6] = {2100, 2000, 2048};
    j.adjust(q);
    EXPECT_EQ(q[3], 0);
    EXPECT_EQ(q[4], 0);
    EXPECT_EQ(q[5], 0);

    // With a negative divisor adjust leaves the reading unscaled; re-zero
    // does the same, so the stick still reads 0.
    JoystickAdjustment reversed = a;
    reversed.adj[0] = {0, 3, -1, -2048, 2048};
    ASSERT_TRUE(j.setAdjust(&reversed));
    j.adjust(q);
    ASSERT_TRUE(j.resetZero());
    j.adjust(q);
    EXPECT_EQ(q[3], 0);
}

TEST(JoystickCalibration, ResetZeroRefusesAnOffsetBeyondSixteenBits)
{
    JoyStick j;
    JoystickAdjustment steep;
    j.getAdjust(&steep);
    steep.adj[1].multiplier = 1000;
    ASSERT_TRUE(j.setAdjust(&steep));
    int p[6] = {2048, 0, 2048};
    j.adjust(p);
    EXPECT_FALSE(j.resetZero()); // 2048 × 1000 does not fit
    JoystickAdjustment after;
    j.getAdjust(&after);
    // The refusal covers every axis: X and Z, whose offsets would fit, keep their old adjustment
    // too.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(after.adj[axis], steep.adj[axis]) << axis;
}

TEST(JoystickCalibration, SetAdjustAndHysteresisChecks)
{
    JoyStick j;
    JoystickAdjustment a;
    j.getAdjust(&a);
    a.adj[2].divisor = 0;
    EXPECT_FALSE(j.setAdjust(&a));
    // Both a missing adjustment and a zero divisor on any axis are refused.
    EXPECT_FALSE(j.setAdjust(nullptr));

    const struct
    {
        int axis;
        int h;
        bool ok;
    } cases[] = {{0, 0, true}, {2, 2048, true}, {1, 2049, false}, {1, -1, false}, {3, 5, false}, {-1, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(j.setHysterisis(c.axis, c.h), c.ok) << c.axis << " " << c.h;
    EXPECT_EQ(j.getHysterisis(2), 2048);
    // An axis outside 0 to 2 reads −1.
    EXPECT_EQ(j.getHysterisis(3), -1);
}

TEST(StoredCalibration, FormatAndScan)
{
    // The five fields are joined by commas in stored order.
    EXPECT_EQ(FormatAdjustment({-105, 4096, 3900, 0, 4096}), "-105,4096,3900,0,4096");

    const struct
    {
        const char* text;
        int count;
        int first;
    } cases[] = {
        {"-105,4096,3900,0,4096", 5, -105},
        {" 7, 8,9", 3, 7},      // white space before a number is skipped
        {"7 ,8,9", 1, 7},       // but a comma must follow the number at once
        {"+7,8", 2, 7},
        {"", 0, 0},
        {"abc", 0, 0},
        {"1,2,3,4,5,6", 5, 1},
        {"1,99999,3,4,5", 1, 1}, // a number beyond 16 bits ends the scan
        {"1,2,", 2, 1},
    };
    for (const auto& c : cases)
    {
        int v[5] = {};
        // At most five numbers are read, since that is all the array holds. Scanning stops at the
        // first number that cannot be read, and the count says how many were read.
        EXPECT_EQ(ScanAdjustment(c.text, v), c.count) << c.text;
        // The first value is checked only when something was read, because v stays zeroed
        // otherwise.
        if (c.count > 0)
        {
            EXPECT_EQ(v[0], c.first) << c.text;
        }
    }
}
} // namespace
