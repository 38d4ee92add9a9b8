/*
 * Checks the DVE geometry: the integer stepping GetNext, the window an effect shows between its
 * active and next key frame at a transition position shaped by a curve, and the border, picture
 * and shadow rectangles worked out from one key frame. TwoWindows builds an effect whose two key
 * frames hold a full window and a quarter window, and Between reads the effect's in-between window
 * back as "h,v wxh" text. The table tests fill their outputs with values no row expects, so a call
 * that leaves an output unwritten shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "DVETestSupport.h"
#include "base/NumericConvert.h"
#include "platform/Log.h"

using namespace geometry_test;

namespace
{
// Sets the position before the size; the tests use it for output windows, shadow rectangles and
// the preset outputs that must stay untouched.
void Place(RectSettings& r, INT32 h, INT32 v, UINT32 hs, UINT32 vs)
{
    r.SetHPos(h);
    r.SetVPos(v);
    r.SetHSize(hs);
    r.SetVSize(vs);
}

// An effect whose key frame 0 fills 1920x1080 and key frame 1 sits at
// 960,540 960x540.
DVEEffectSettings TwoWindows()
{
    // Init comes first so that the windows placed below are the ones the tests later read.
    DVEEffectSettings effect;
    effect.Init(0);
    Place(effect.m_KeyFrameSettings[0].m_PIPSettings.m_OWINRectSettings, 0, 0, 1920, 1080);
    Place(effect.m_KeyFrameSettings[1].m_PIPSettings.m_OWINRectSettings, 960, 540, 960, 540);
    return effect;
}

std::string Between(DVEEffectSettings& effect)
{
    // The output starts with number 3 and the OWIN label, and the check below shows that
    // GetIntermediateOWIN writes only the geometry and keeps the label.
    RectSettings out(3, eOWINRectTag);
    effect.GetIntermediateOWIN(out);
    EXPECT_EQ(out.m_label, eOWINRectTag);
    return Window(out);
}
} // namespace

// Each case is start plus fraction times (end minus start), truncated toward the start: 0.25 from
// 100 to -100 is 100 + 0.25 * -200 = 50, and 0.25 from 1920u to 960u wraps the unsigned difference
// yet still lands on 1680.
TEST(DVEGeometry, GetNextTruncatesTowardStartWithAFloatFraction)
{
    EXPECT_EQ(GetNext(0.25f, 100, -100), 50);
    EXPECT_EQ(GetNext(0.25f, 1920u, 960u), 1680u);
    EXPECT_EQ(GetNext(1.0f, 123, -77), -77);
    // 3/4096 of 1000 is about 0.73, which truncates to 0, so the result stays at the start.
    EXPECT_EQ(GetNext(3.0f / 4096.0f, 1000u, 0u), 1000u);
    EXPECT_EQ(GetNext(0.5f, 0, 1), 0);
    EXPECT_EQ(GetNext(0.7f, 0, 10), 6); // 0.7f lies just below 0.7
    EXPECT_EQ(GetNext(0.0f, 5u, 7u), 5u);
    // Extremes wrap rather than overflow, and a fraction that is no number
    // stays at the start.
    EXPECT_EQ(GetNext(1.0f, std::numeric_limits<INT32>::min(), std::numeric_limits<INT32>::max()),
              std::numeric_limits<INT32>::max());
    EXPECT_EQ(GetNext(std::numeric_limits<float>::quiet_NaN(), 40, 80), 40);
    // An infinite fraction gives a step of 0xFFFFFFFF, and the unsigned sum wraps.
    EXPECT_EQ(GetNext(std::numeric_limits<float>::infinity(), 40u, 80u), 40u + 0xFFFFFFFFu);
}

TEST(DVEGeometry, IntermediateWindowRunsFromTheActiveKeyFrameAlongTheCurve)
{
    DVEEffectSettings effect = TwoWindows();
    // 2048 is half of the 4096 scale, so the window lies halfway between 0,0 1920x1080 and 960,540
    // 960x540.
    effect.SetTransPos(2048);
    EXPECT_EQ(Between(effect), "480,270 1440x810");
    // With key frame 1 active, position 0 gives key frame 1's window and 4096 gives key frame 0's,
    // so the run always starts at the active key frame; halfway is the same either way.
    effect.SetActiveKeyFrame(1);
    EXPECT_EQ(Between(effect), "480,270 1440x810");
    effect.SetTransPos(0);
    EXPECT_EQ(Between(effect), "960,540 960x540");
    effect.SetTransPos(4096);
    EXPECT_EQ(Between(effect), "0,0 1920x1080");

    // The curve shapes the way: at a quarter the S curve has moved less than the line.
    effect.SetActiveKeyFrame(0);
    // A quarter of the scale; the straight line would put HPos at 0.25 * 960 = 240.
    effect.SetTransPos(1024);
    const float eased = Trans::GetTransPcnt(1024, TransCurve_S);
    ASSERT_LT(eased, 0.25f);
    effect.SetTransCurve(TransCurve_S);
    RectSettings expected;
    // Works out the expected window from the eased fraction directly, so Between must apply the
    // same curve.
    CalcIntermediateOWIN(eased, expected, effect.m_KeyFrameSettings[0].m_PIPSettings.m_OWINRectSettings,
                         effect.m_KeyFrameSettings[1].m_PIPSettings.m_OWINRectSettings);
    EXPECT_EQ(Between(effect), Window(expected));
    EXPECT_LT(expected.GetHPos(), 240);
}

TEST(DVEGeometry, WireValuesPastTheKeyFramesOrTheScaleStayInside)
{
    // Both arrive from XML unchecked; under ASan any read past the two key
    // frames or the curve tables would stop the test.
    ReceivedDoc in("<Frame Num=\"0\"><DVEEfct Num=\"0\"><ActvKyFrm>7</ActvKyFrm><TransPos>65535</TransPos>"
                   "<TransCurve>2</TransCurve></DVEEfct></Frame>",
                   eFrameSettings, 0);
    DVEEffectSettings effect = TwoWindows();
    DVEEffectHandler handler;
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &effect, nullptr), eERR_OK);
    EXPECT_EQ(effect.GetActiveKeyFrame(), 7);
    EXPECT_EQ(effect.GetTransPos(), 65535);
    // Key frame 7 stays stored as given, and the next key frame wraps round to 0.
    EXPECT_EQ(effect.GetNextKeyFrame(), 0);
    // Active 7 counts as key frame 0, which is also the next one.
    EXPECT_EQ(Between(effect), "0,0 1920x1080");
    // At position 65535, past 4096, every curve gives key frame 1's window, the end of the scale.
    for (TransCurve curve : {TransCurve_Linear, TransCurve_S, TransCurve_Log, TransCurve_Exp})
    {
        effect.SetActiveKeyFrame(0);
        effect.SetTransCurve(curve);
        LogCapture log;
        EXPECT_EQ(Between(effect), "960,540 960x540") << curve; // the end of the scale
        // The curve look-up says which position it was given.
        EXPECT_EQ(log.All(), "tpos(65535) curve(" + std::to_string(curve) + ") direction(0)\n") << curve;
    }
}

TEST(DVEGeometry, BorderRectanglePerBorderType)
{
    struct Row
    {
        eBorderType type;
        eUnitType unit;
        float width;
        const char* window;
        const char* rect;
        UINT32 sewidth;
        Mode mode;
    };
    // In pixels a hard border grows the window by the width on each side: 100 - 10 = 90 and 200 +
    // 20 = 220. A soft border shrinks it instead, and at 15 wide the width clamps at 0 with the
    // position at 7. A halo moves out by half the width truncated (2) while growing by the whole
    // 5. A NaN width leaves the window as it is, 65537 ends as 1, and a huge percentage stops at
    // 65535.
    const Row rows[] = {
        {eBorderType_Off, eUnitType_Pixel, 10.0f, "100,100 200x100", "100,100 200x100", 0, Mode_Off},
        {eBorderType_Hard, eUnitType_Pixel, 10.0f, "100,100 200x100", "90,90 220x120", 0, Mode_On},
        {eBorderType_Soft, eUnitType_Pixel, 10.0f, "0,0 15x100", "7,10 0x80", 0, Mode_Off},
        {eBorderType_Soft, eUnitType_Pixel, 10.0f, "0,0 100x19", "10,9 80x0", 0, Mode_Off},
        {eBorderType_Halo, eUnitType_Pixel, 5.0f, "100,100 200x100", "98,98 205x105", 2, Mode_On},
        {eBorderType_HaloIn, eUnitType_Pixel, 5.0f, "100,100 200x100", "100,100 200x100", 0, Mode_On},
        {eBorderType_HaloOut, eUnitType_Pixel, 5.0f, "100,100 200x100", "95,95 210x110", 5, Mode_On},
        // Percent of the window's width, for both axes: 2.0 of 960 is 19.2.
        {eBorderType_Hard, eUnitType_Percentage, 2.0f, "0,0 960x540", "-19,-19 998x578", 0, Mode_On},
        {eBorderType_HaloOut, eUnitType_Percentage, 2.5f, "0,0 1000x10", "-25,-25 1050x60", 25, Mode_On},
        // An empty window has no border at all.
        {eBorderType_Hard, eUnitType_Pixel, 10.0f, "5,5 0x100", "5,5 0x100", 0, Mode_On},
        // A width no number, or beyond 16 bits, goes through the checked conversion.
        {eBorderType_Hard, eUnitType_Pixel, std::numeric_limits<float>::quiet_NaN(), "0,0 10x10", "0,0 10x10", 0,
         Mode_On},
        {eBorderType_Hard, eUnitType_Pixel, 65537.0f, "0,0 10x10", "-1,-1 12x12", 0, Mode_On},
        {eBorderType_Hard, eUnitType_Percentage, 1e30f, "0,0 10x10", "-65535,-65535 131080x131080", 0, Mode_On},
    };
    for (const Row& row : rows)
    {
        KeyFrameSettings kf;
        RectSettings& owin = kf.m_PIPSettings.m_OWINRectSettings;
        INT32 h = 0, v = 0;
        unsigned hs = 0, vs = 0;
        // Reads the row's window text back into numbers; the assert stops the row if the text does
        // not hold all four fields.
        ASSERT_EQ(std::sscanf(row.window, "%d,%d %ux%u", &h, &v, &hs, &vs), 4);
        Place(owin, h, v, hs, vs);
        kf.m_BorderSettings.SetBorderType(row.type);
        kf.m_BorderSettings.SetBorderUnitType(row.unit);
        kf.m_BorderSettings.SetBorderWidth(row.width);
        RectSettings rs(0, eRectTag);
        UINT32 sewidth = 99;
        // A mode outside the enumeration, so that a call which leaves it unwritten cannot pass.
        Mode mode = static_cast<Mode>(7);
        EXPECT_EQ(CalcBorderRect(kf, rs, sewidth, mode), eERR_OK) << row.window << " " << row.type;
        EXPECT_EQ(Window(rs), row.rect) << row.window << " " << row.type;
        EXPECT_EQ(sewidth, row.sewidth) << row.window << " " << row.type;
        EXPECT_EQ(mode, row.mode) << row.window << " " << row.type;
    }
}

TEST(DVEGeometry, PictureRectangleEdgeAndUnknownBorderTypes)
{
    struct Row
    {
        eBorderType type;
        UINT32 sewidth;
    };
    // At the default 2.0 percent of 960 the edge width is 19 (from 19.2) for soft and halo-in
    // borders, 9 for a halo, and 0 otherwise; the picture always equals the window.
    const Row rows[] = {{eBorderType_Off, 0},  {eBorderType_Hard, 0},   {eBorderType_Soft, 19},
                        {eBorderType_Halo, 9}, {eBorderType_HaloIn, 19}, {eBorderType_HaloOut, 0}};
    for (const Row& row : rows)
    {
        KeyFrameSettings kf;
        Place(kf.m_PIPSettings.m_OWINRectSettings, 10, 20, 960, 540);
        kf.m_BorderSettings.SetBorderType(row.type); // the default: 2.0 percent
        RectSettings rs;
        UINT32 sewidth = 99;
        EXPECT_EQ(CalcPIPRect(kf, rs, sewidth), eERR_OK) << row.type;
        EXPECT_EQ(Window(rs), "10,20 960x540") << row.type;
        EXPECT_EQ(sewidth, row.sewidth) << row.type;
    }

    // A border type from past the table writes nothing.
    KeyFrameSettings kf;
    // Six lies past the last border type; both calls fail and leave the rectangle, edge width and
    // mode as they were.
    kf.m_BorderSettings.SetBorderType(static_cast<eBorderType>(6));
    RectSettings rs;
    Place(rs, 1, 2, 3, 4);
    UINT32 sewidth = 99;
    Mode mode = Mode_On;
    EXPECT_EQ(CalcPIPRect(kf, rs, sewidth), eERR_FAILED);
    EXPECT_EQ(CalcBorderRect(kf, rs, sewidth, mode), eERR_FAILED);
    EXPECT_EQ(Window(rs), "1,2 3x4");
    EXPECT_EQ(sewidth, 99u);
    EXPECT_EQ(mode, Mode_On);
}

TEST(DVEGeometry, ShadowRectangleOnTheWiderBase)
{
    struct Row
    {
        INT32 h, v;
        UINT32 hs, vs;
        const char* rect;
    };
    // Position percentages offset the base and size percentages scale it: 7% of 960 is 67.2, so
    // 480 + 67 = 547, and 10% of 540 is 54, so 270 + 54 = 324. 4000000000% stops at 4294967295,
    // and 1% of 540 gives 5.
    const Row rows[] = {
        {7, 10, 100, 100, "547,324 960x540"},
        {-7, -10, 50, 50, "413,216 480x270"},
        {0, 0, 0, 0, "480,270 0x0"},
        {100000, 0, 4000000000u, 1, "960480,270 4294967295x5"},
    };
    for (const Row& row : rows)
    {
        KeyFrameSettings kf;
        Place(kf.m_ShadowSettings.m_RectSettings, row.h, row.v, row.hs, row.vs);
        kf.m_ShadowSettings.SetShadowEdgeWidth(6);
        RectSettings border;
        RectSettings picture;
        // This border is narrower than the picture, so the picture at 480,270 960x540 is the base.
        Place(border, 0, 0, 100, 100);
        Place(picture, 480, 270, 960, 540);
        RectSettings rs(1, eRectTag);
        UINT32 sewidth = 0;
        EXPECT_EQ(CalcShadowRect(kf, border, picture, rs, sewidth), eERR_OK);
        EXPECT_EQ(Window(rs), row.rect) << row.rect;
        EXPECT_EQ(sewidth, 6u);
        // With the wider border the border is the base; a tie takes the picture.
        Place(border, 470, 260, 980, 560);
        EXPECT_EQ(CalcShadowRect(kf, border, picture, rs, sewidth), eERR_OK);
        EXPECT_EQ(rs.GetHSize(), CheckedFloatToInt<UINT32>(980.0 * static_cast<float>(row.hs / 100.0L)));
        // Only the width decides: a border that is just one line high but as wide as the picture
        // still yields the picture-based rectangle.
        Place(border, 0, 0, 960, 1);
        CalcShadowRect(kf, border, picture, rs, sewidth);
        EXPECT_EQ(Window(rs), row.rect) << row.rect;
    }
}
