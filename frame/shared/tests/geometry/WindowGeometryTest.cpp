/*
 * Table-driven checks of the geometry helpers: the aspect-ratio classifier, which reports a ratio
 * in thousandths plus a custom flag; the two size calculators, which scale a known dimension by a
 * desired ratio and a pixel aspect ratio; the centred default output window; and the scaler
 * minimum and maximum limits. Each case seeds the outputs with sentinels before the call, so a
 * helper that skips a write, or writes on a failing path, shows up as a mismatch. The edge rows
 * (zero, NaN, infinity, negative ratios, 0xFFFFFFFF) pin the results for input outside the normal
 * range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/WindowGeometry.h"

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(WindowGeometry, SmartCalcAspectRatioSnapsWithinOnePixel)
{
    // One case: active width h and height v, the pixel aspect ratio, the expected ratio in
    // thousandths and the expected custom flag.
    struct Row
    {
        UINT32 h, v;
        float pixelAR;
        unsigned int ar;
        bool custom;
    };
    // The ratio is width times pixel ratio over height, times 1000. 1440x1080 gives 1333. 720x576
    // with 16/15 is 768 over 576, which is also 1333. 1000x700 gives 1429 and is expected as
    // custom.
    const Row rows[] = {
        {1440, 1080, 1.0f, 1333, false},
        {1919, 1080, 1.0f, 1778, false}, // one pixel short of 16:9
        {1921, 1080, 1.0f, 1778, false},
        {1000, 700, 1.0f, 1429, true},
        {720, 576, 1.0f, 1250, false},
        {720, 576, 16.0f / 15.0f, 1333, false},
        {1080, 1920, 1.0f, 563, true},
        {0, 5, 1.0f, 0, true},
        {0, 1, 1.0f, 0, true}, // upper bound 0 / 0
        {1, 2, 1.0f, 1000, false}, // 1/1 is within one line of 1/2
        {1, 1, 1.0f, 1000, false},
        {1500, 1000, 1.0f, 1500, false},
        {1280, 1024, 1.0f, 1250, false},
        {4096, 2160, 1.0f, 1896, true},
        {720, 480, 0.9f, 1350, true},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f, 1000, false},
        {0xFFFFFFFFu, 1, 1.0f, 4294967295u, true}, // beyond unsigned int: saturated
        {1920, 1080, -1.0f, 0, true},
        {1920, 1080, kNaN, 0, true},
        {1920, 1080, kInf, 4294967295u, true},
        {0, 1080, kInf, 0, true}, // 0 x inf
    };
    for (const Row& r : rows)
    {
        // Seeding ar with 12345 and custom with the opposite of the expectation proves that a
        // successful call writes both outputs.
        unsigned int ar = 12345;
        bool custom = !r.custom;
        EXPECT_TRUE(SmartCalcAspectRatio(r.h, r.v, r.pixelAR, &ar, &custom)) << r.h << "x" << r.v;
        EXPECT_EQ(ar, r.ar) << r.h << "x" << r.v << " par " << r.pixelAR;
        EXPECT_EQ(custom, r.custom) << r.h << "x" << r.v << " par " << r.pixelAR;
        // With square pixels, the overload without a pixel ratio must give the same answer as the
        // one with it.
        if (r.pixelAR == 1.0f)
        {
            unsigned int ar1 = 0;
            bool custom1 = false;
            EXPECT_TRUE(SmartCalcAspectRatio(r.h, r.v, &ar1, &custom1));
            EXPECT_EQ(ar1, r.ar);
            EXPECT_EQ(custom1, r.custom);
        }
    }
}

// A zero height makes both overloads return false without touching either output, so 77 and false
// survive.
TEST(WindowGeometry, SmartCalcAspectRatioWithoutHeightWritesNothing)
{
    unsigned int ar = 77;
    bool custom = false;
    EXPECT_FALSE(SmartCalcAspectRatio(5, 0, &ar, &custom));
    EXPECT_FALSE(SmartCalcAspectRatio(5, 0, 2.0f, &ar, &custom));
    EXPECT_EQ(ar, 77u);
    EXPECT_FALSE(custom);
}

TEST(WindowGeometry, SizesFromPixelAspectRatio)
{
    // desired is the target ratio and other the known dimension; hsize and vsize are what each
    // calculator must return for that same input.
    struct Row
    {
        float desired;
        UINT32 other;
        float pixelAR;
        UINT32 hsize, vsize;
    };
    // Width is other times desired over pixelAR, and height is other times pixelAR over desired,
    // both rounded and kept to 16 bits. For example, 720 x 1.7778 / (16/15) = 1200, and 720 /
    // 1.7778 x 16/15 = 432.
    const Row rows[] = {
        {1.3333f, 1080, 1.0f, 1440, 810},
        {1.7778f, 720, 16.0f / 15.0f, 1200, 432},
        {16.0f / 9.0f, 1080, 1.0f, 1920, 607}, // 1080 / 1.7777778f is just below 607.5
        {1.5f, 1, 1.0f, 2, 1}, // 1.5 rounds away from zero; 0.67 rounds up
        {0.0f, 720, 1.0f, 0, 0},
        {1.0f, 720, 0.0f, 0, 0},
        {1.0f, 70000, 1.0f, 70000 - 65536, 70000 - 65536}, // low 16 bits only
        {-1.0f, 5, 1.0f, 65531, 65531},                  // -5 in 16 bits
        {1.0f, 0, 1.0f, 0, 0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(CalcHSizeFromPixelAR(r.desired, r.other, r.pixelAR), r.hsize) << r.desired << " " << r.other;
        EXPECT_EQ(CalcVSizeFromPixelAR(r.desired, r.other, r.pixelAR), r.vsize) << r.desired << " " << r.other;
    }
    // Results beyond any integer are defined.
    EXPECT_EQ(CalcHSizeFromPixelAR(kInf, 10, 1.0f), 0xFFFFu);
    // NaN maps to 0, not to the saturated 0xFFFF.
    EXPECT_EQ(CalcHSizeFromPixelAR(kNaN, 10, 1.0f), 0u);
    // A near-zero ratio with huge operands saturates at 0xFFFF.
    EXPECT_EQ(CalcVSizeFromPixelAR(1e-45f, 0xFFFFFFFFu, 3e38f), 0xFFFFu);
}

TEST(WindowGeometry, DefaultOutputWindowPillarAndLetterBox)
{
    // The expected result code is followed by the window position and size; failing rows expect
    // the seeded values back.
    struct Row
    {
        float desired;
        UINT32 hActive, vActive;
        float pixelAR;
        eSysErrors result;
        INT32 hpos, vpos;
        UINT32 hsize, vsize;
    };
    // The window is centred on the active area. 4:3 in 1920x1080 keeps the height, so the width is
    // 1440 and hpos is (1920 - 1440) / 2 = 240. In the last row, 0xFFFFFFFF - 1 read as signed is
    // -2, which halves to -1.
    const Row rows[] = {
        {1.3333f, 1920, 1080, 1.0f, eERR_OK, 240, 0, 1440, 1080},                // pillar-box
        {1.7778f, 720, 576, 16.0f / 15.0f, eERR_OK, 0, 72, 720, 432},           // letter-box
        {16.0f / 9.0f, 1920, 1080, 1.0f, eERR_OK, 0, 0, 1920, 1080},            // same ratio
        {1.7778f, 1920, 1080, 1.0f, eERR_OK, 0, 0, 1920, 1080},
        {4.0f, 100, 100, 1.0f, eERR_OK, 0, 37, 100, 25},                         // 75 / 2 cut
        {0.0f, 100, 100, 1.0f, eERR_OK, 50, 0, 0, 100},                         // nothing to show
        {1.0f, 100, 0, 1.0f, eERR_FAILED, -1, -1, 1, 1},
        {1.0f, 100, 100, 0.0f, eERR_FAILED, -1, -1, 1, 1},
        {-1.0f, 100, 100, 1.0f, eERR_OK, -32668, 0, 65436, 100},                // negative ratio: width wraps
        {1.0f, 0xFFFFFFFFu, 1, 1.0f, eERR_OK, -1, 0, 1, 1},                // difference taken signed
    };
    for (const Row& r : rows)
    {
        // The seeds are chosen so that eERR_FAILED rows can show nothing was written.
        INT32 hpos = -1, vpos = -1;
        UINT32 hsize = 1, vsize = 1;
        EXPECT_EQ(GetDefaultOWIN(r.desired, r.hActive, r.vActive, r.pixelAR, hpos, vpos, hsize, vsize), r.result)
            << r.desired << " " << r.hActive << "x" << r.vActive;
        EXPECT_EQ(hpos, r.hpos) << r.desired << " " << r.hActive << "x" << r.vActive;
        EXPECT_EQ(vpos, r.vpos) << r.desired << " " << r.hActive << "x" << r.vActive;
        EXPECT_EQ(hsize, r.hsize) << r.desired << " " << r.hActive << "x" << r.vActive;
        EXPECT_EQ(vsize, r.vsize) << r.desired << " " << r.hActive << "x" << r.vActive;
    }
}

TEST(WindowGeometry, ScalerLimits)
{
    struct OwinRow
    {
        UINT32 iwin, min, max;
    };
    // Expected limits for an input window size: max rises with iwin and is held at 32767 from 1025
    // on; min stays 0 up to 3839 and starts rising at 3840.
    const OwinRow owin[] = {
        {0, 0, 31}, {1, 0, 31}, {720, 0, 23032}, {1024, 0, 32757}, {1025, 0, 32767},
        {3839, 0, 32767}, {3840, 1, 32767}, {3841, 2, 32767}, {0xFFFFFFFFu, 1118482, 32767},
    };
    for (const OwinRow& r : owin)
    {
        // Starting both outputs at 99 proves that each row writes both limits.
        UINT32 min = 99, max = 99;
        EXPECT_EQ(GetMinMaxForOWIN(r.iwin, &min, &max), eERR_OK);
        EXPECT_EQ(min, r.min) << r.iwin;
        EXPECT_EQ(max, r.max) << r.iwin;
    }

    struct IwinRow
    {
        UINT16 active;
        UINT32 owin, min, max;
    };
    // For an active width and an output window, max follows the active width, except that 5000
    // gives 3840 here. min is 0 for owin 31 and 2 for owin 32.
    const IwinRow iwin[] = {
        {1920, 31, 0, 1920}, {1920, 32, 2, 1920}, {1920, 720, 23, 1920}, {1920, 0, 0, 1920},
        {5000, 0, 0, 3840},  {5000, 1, 0, 3840},  {0, 720, 23, 0},       {65535, 0xFFFFFFFFu, 134259680, 65535},
    };
    for (const IwinRow& r : iwin)
    {
        UINT32 min = 99, max = 99;
        EXPECT_EQ(GetMinMaxForIWIN(r.active, r.owin, &min, &max), eERR_OK);
        EXPECT_EQ(min, r.min) << r.active << " " << r.owin;
        EXPECT_EQ(max, r.max) << r.active << " " << r.owin;
    }
}
