// Transition curves: the tables' samples and invariants, both directions, the
// inverse against a plain rising search, and positions past the scale.
#include <gtest/gtest.h>

#include <string>

#include "mixer/Trans.h"
#include "platform/Log.h"

namespace
{

// The value 7 runs through every loop below alongside the four named curves, so each invariant
// must also hold for a curve number outside them.
const TransCurve kCurves[] = {TransCurve_Linear, TransCurve_S, TransCurve_Log, TransCurve_Exp,
                              static_cast<TransCurve>(7)};

TEST(Trans, TableSamplesAndInvariants)
{
    struct Sample
    {
        UINT16 pos;
        UINT16 s, log, exp;
    };
    // Linear is checked as the position itself, and at 2048 the S curve sits exactly at the
    // midpoint.
    const Sample samples[] = {
        {0, 0, 0, 0},          {1, 0, 1, 0},          {2, 0, 3, 0},          {3, 1, 5, 1},
        {1024, 595, 1715, 460}, {2048, 2048, 2905, 1190}, {3072, 3500, 3635, 2380}, {4094, 4095, 4095, 4092},
        {4095, 4095, 4095, 4094}, {4096, 4096, 4096, 4096},
    };
    const Trans& trans = *GetTrans();
    for (const Sample& s : samples)
    {
        EXPECT_EQ(trans.GetLUTValue(s.pos, TransCurve_S), s.s) << s.pos;
        EXPECT_EQ(trans.GetLUTValue(s.pos, TransCurve_Log), s.log) << s.pos;
        EXPECT_EQ(trans.GetLUTValue(s.pos, TransCurve_Exp), s.exp) << s.pos;
        EXPECT_EQ(trans.GetLUTValue(s.pos, TransCurve_Linear), s.pos);
    }
    // The S curve is symmetric about 2048.
    for (int i = 0; i <= 4096; ++i)
        EXPECT_NEAR(trans.GetLUTValue(i, TransCurve_S) + trans.GetLUTValue(4096 - i, TransCurve_S), 4096, 1) << i;

    // For each curve, all 4097 values stay within 0..4096 and never fall, which the rising search
    // in the next test relies on.
    for (TransCurve c : kCurves)
    {
        UINT16 previous = 0;
        for (int i = 0; i <= 4096; ++i)
        {
            const UINT16 v = trans.GetLUTValue(static_cast<UINT16>(i), c);
            EXPECT_LE(v, 4096) << c << " " << i;
            EXPECT_GE(v, previous) << c << " " << i;
            previous = v;
        }
        EXPECT_EQ(Trans::GetTransPcnt(0, c), 0.0f) << c;
        EXPECT_EQ(Trans::GetTransPcnt(4096, c), 1.0f) << c;
        // Down mirrors Up: 0 gives 4096, 4096 gives 0, and at 1024 Down equals 4096 minus Up.
        EXPECT_EQ(trans.TransPosToFaderPos(0, c, FaderDirection_Down), 4096) << c;
        EXPECT_EQ(trans.TransPosToFaderPos(4096, c, FaderDirection_Down), 0) << c;
        EXPECT_EQ(trans.TransPosToFaderPos(1024, c, FaderDirection_Down),
                  4096 - trans.TransPosToFaderPos(1024, c, FaderDirection_Up));
    }
    EXPECT_EQ(Trans::GetTransPcnt(2048, TransCurve_S), 0.5f);
    // 2905 / 4096 = 0.709228515625, the Log sample at 2048, so the percentage is the table value
    // over the full scale.
    EXPECT_EQ(Trans::GetTransPcnt(2048, TransCurve_Log), 0.709228515625f);
    // Every call returns the one shared instance held in Trans::pInstance.
    EXPECT_EQ(GetTrans(), GetTrans());
    EXPECT_EQ(GetTrans(), Trans::pInstance);
}

TEST(Trans, FaderPosToTransPosIsTheSmallestPositionThatReachesIt)
{
    const Trans& trans = *GetTrans();
    struct Case
    {
        UINT16 fpos;
        TransCurve curve;
        FaderDirection direction;
        UINT16 tpos;
    };
    // Log gives 2905 at 2048, so Up 2905 and Down 4096 - 2905 = 1191 both first reach 2048. S is 0
    // at 2 and 1 at 3, so fader 1 needs position 3. Down 5000 is already met at position 0.
    const Case cases[] = {
        {2905, TransCurve_Log, FaderDirection_Up, 2048},   {1191, TransCurve_Log, FaderDirection_Down, 2048},
        {0, TransCurve_S, FaderDirection_Up, 0},           {1, TransCurve_S, FaderDirection_Up, 3},
        {4095, TransCurve_S, FaderDirection_Up, 4094},     {4096, TransCurve_S, FaderDirection_Down, 0},
        {4096, TransCurve_S, FaderDirection_Up, 4096},     {0, TransCurve_S, FaderDirection_Down, 4096},
        {1000, TransCurve_Linear, FaderDirection_Up, 1000}, {1000, TransCurve_Linear, FaderDirection_Down, 3096},
        {5000, TransCurve_Exp, FaderDirection_Down, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trans.FaderPosToTransPos(c.fpos, c.curve, c.direction), c.tpos)
            << c.fpos << " " << c.curve << " " << c.direction;

    // The same as trying the positions 0, 1, 2, ... in turn, everywhere.
    for (TransCurve c : kCurves)
        for (FaderDirection d : {FaderDirection_Up, FaderDirection_Down})
            for (int fpos = 0; fpos <= 4096; ++fpos)
            {
                // Steps up from 0 until the fader value reaches fpos; position 4096 gives 4096 Up
                // and 0 Down, so the loop stops by then. ASSERT halts at the first mismatch among
                // the 5 x 2 x 4097 checks.
                int expected = 0;
                while (d == FaderDirection_Up ? trans.TransPosToFaderPos(expected, c, d) < fpos
                                              : trans.TransPosToFaderPos(expected, c, d) > fpos)
                    ++expected;
                ASSERT_EQ(trans.FaderPosToTransPos(static_cast<UINT16>(fpos), c, d), expected)
                    << fpos << " " << c << " " << d;
            }
}

TEST(Trans, PositionsPastTheScaleAreReportedAndHeldAtTheEnd)
{
    const Trans& trans = *GetTrans();
    LogCapture capture;
    // Past the scale, the fader value is held at the end the direction moves toward: 4096 for Up
    // and 0 for Down.
    EXPECT_EQ(trans.TransPosToFaderPos(5000, TransCurve_Exp, FaderDirection_Up), 4096);
    EXPECT_EQ(trans.TransPosToFaderPos(65535, TransCurve_S, FaderDirection_Down), 0);
    EXPECT_EQ(trans.TransPosToFaderPos(4097, TransCurve_Linear, FaderDirection_Up), 4096);
    EXPECT_EQ(Trans::GetTransPcnt(60000, TransCurve_Log), 1.0f);
    EXPECT_EQ(trans.FaderPosToTransPos(4097, TransCurve_S, FaderDirection_Up), 4096);
    // There is one report per clamped call, in call order; curves show as numbers, from Linear 0
    // to Exp 3, and Up shows as 0, Down as 1.
    EXPECT_EQ(capture.All(), "tpos(5000) curve(3) direction(0)\ntpos(65535) curve(1) direction(1)\n"
                             "tpos(4097) curve(0) direction(0)\ntpos(60000) curve(2) direction(0)\n"
                             "fpos(4097) curve(1) direction(0)\n");
    // A table is never read past its end, also when asked directly.
    EXPECT_EQ(trans.GetLUTValue(65535, TransCurve_S), 4096);
    // Linear has no table and returns the position itself.
    EXPECT_EQ(trans.GetLUTValue(5000, TransCurve_Linear), 5000);
}

} // namespace
