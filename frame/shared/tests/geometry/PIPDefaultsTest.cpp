/*
 * Tests how PIP settings take default windows, mask and aspect ratio from an input and an output
 * video format. SetDefaults makes the input window cover the whole input raster. It places the
 * output window centred on the output raster so the input picture keeps its shape, and copies it
 * into the uncropped output window. It also zeroes the mask and sets the ratio type and custom
 * ratio from the output window. Init without formats uses a standard pair of formats. A format
 * with no active size leaves the output window and the ratio as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "geometry/PIP.h"
#include "geometry/WindowGeometry.h"
#include "platform/Log.h"
#include "video/VideoFormatSettings.h"

using namespace geometry_test;

namespace
{
// Builds a format by name. The test fails, naming the format, unless construction reports eERR_OK;
// e starts as eERR_FAILED, so a constructor that never writes it is caught too.
VideoFormatSettings Format(const char* name)
{
    eSysErrors e = eERR_FAILED;
    VideoFormatSettings f(name, &e);
    EXPECT_EQ(e, eERR_OK) << name;
    return f;
}

// True only when all four edges are flagged as set and equal zero, so an unset edge that happens
// to read zero does not pass.
bool MaskIsZero(MaskSettings& m)
{
    return m.m_MaskLeftIsSet && m.m_MaskRightIsSet && m.m_MaskTopIsSet && m.m_MaskBottomIsSet &&
           m.GetLeft() == 0.0f && m.GetRight() == 0.0f && m.GetTop() == 0.0f && m.GetBottom() == 0.0f;
}
} // namespace

TEST(PIPDefaults, WindowsForAPairOfFormats)
{
    struct Row
    {
        const char* input;
        const char* output;
        const char* iwin;
        const char* owin;
        eAspectRatio type;
        float custom;
    };
    // The output windows are centred. A 4:3 picture on 1080 lines is 1440 wide, leaving
    // (1920-1440)/2 = 240 at the left. A 16:9 picture on PAL is 432 lines high, leaving
    // (576-432)/2 = 72 at the top.
    const Row rows[] = {
        {"1280x720p @60", "1920x1080i @59.94", "0,0 1280x720", "0,0 1920x1080", eAR_16by9, 1.778f},
        {"PAL (576i)", "1920x1080p @50", "0,0 720x576", "240,0 1440x1080", eAR_4by3, 1.333f},     // pillar-box
        {"1920x1080p @50", "PAL (576i)", "0,0 1920x1080", "0,72 720x432", eAR_16by9, 1.778f},     // letter-box
        {"1280x1024 @60", "1280x1024 @60", "0,0 1280x1024", "0,0 1280x1024", eAR_5by4, 1.25f},
    };
    for (const Row& row : rows)
    {
        VideoFormatSettings in = Format(row.input);
        VideoFormatSettings out = Format(row.output);
        PIPSettings pip;
        // The mask top is set first, so each row also shows that SetDefaults puts the mask back to
        // zero.
        pip.m_MaskSettings.SetTop(9.0f);
        pip.SetDefaults(in, out);
        EXPECT_EQ(Window(pip.m_IWINRectSettings), row.iwin) << row.input << " in " << row.output;
        EXPECT_EQ(Window(pip.m_OWINRectSettings), row.owin) << row.input << " in " << row.output;
        EXPECT_EQ(Window(pip.m_UncroppedOWINRectSettings), row.owin) << row.input << " in " << row.output;
        EXPECT_EQ(pip.GetAspectRatioType(), row.type) << row.input << " in " << row.output;
        EXPECT_EQ(pip.GetCustomAspectRatio(), row.custom) << row.input << " in " << row.output;
        EXPECT_TRUE(pip.m_AspectRatioTypeIsSet && pip.m_CustomAspectRatioIsSet);
        EXPECT_TRUE(MaskIsZero(pip.m_MaskSettings));

        // The type and ratio are those of the output window on the output raster.
        unsigned int ar = 0;
        bool custom = true;
        // SmartCalcAspectRatio, run on the output window with the output pixel ratio, gives the
        // same type as the PIP, or 0 when it reports a custom ratio.
        ASSERT_TRUE(SmartCalcAspectRatio(pip.m_OWINRectSettings.GetHSize(), pip.m_OWINRectSettings.GetVSize(),
                                         out.FormatGetPixelAspectRatio(), &ar, &custom));
        EXPECT_EQ(static_cast<unsigned int>(pip.GetAspectRatioType()), custom ? 0u : ar);

        // The same format on both sides fills the picture.
        PIPSettings same;
        // Init with a single format uses it on both sides and keeps the number 5.
        same.Init(5, ePIPTag, in);
        EXPECT_EQ(same.m_num, 5);
        EXPECT_EQ(Window(same.m_OWINRectSettings), Window(same.m_IWINRectSettings)) << row.input;
    }
}

TEST(PIPDefaults, InitUsesTheStandardPairAndTraces)
{
    VideoFormatSettings in = Format("1280x720p @60"); // the formats manager announces itself on first use
    PIPSettings pip;
    // Level 100 traces each step. Child windows log under the parent label followed by IWIN or
    // OWIN.
    pip.DebugMode(100, "P", false);
    // Capture starts after the first Format call, so the manager's first-use line stays out of the
    // expected text.
    LogCapture log;
    // As the trace shows, Init without formats uses 1280x720p @60 as the input and 1920x1080i
    // @59.94 as the output.
    pip.Init(2, ePIPTag);
    EXPECT_EQ(log.All(), "[P]PIPSettings::SetDefaultIWIN(1280x720p @60)\n"
                         "[PIWIN]RectSettings::SetHPos(0)\n[PIWIN]RectSettings::SetVPos(0)\n"
                         "[PIWIN]RectSettings::SetHSize(1280)\n[PIWIN]RectSettings::SetVSize(720)\n"
                         "[P](1280x720p @60,1920x1080i @59.94)\n"
                         "[POWIN]RectSettings::SetHPos(0)\n[POWIN]RectSettings::SetVPos(0)\n"
                         "[POWIN]RectSettings::SetHSize(1920)\n[POWIN]RectSettings::SetVSize(1080)\n");
    EXPECT_EQ(pip.m_num, 2);
    EXPECT_EQ(Window(pip.m_UncroppedOWINRectSettings), "0,0 1920x1080");
    EXPECT_EQ(pip.GetAspectRatioType(), eAR_16by9);
    EXPECT_TRUE(MaskIsZero(pip.m_MaskSettings));

    log.Clear();
    pip.SetDefaults(in, in);
    // Only the first debug line is checked; it names the input format.
    EXPECT_EQ(log.Texts(LogChannel::Debug).at(0), "[P]PIPSettings::SetDefaults(1280x720p @60)\n");
}

TEST(PIPDefaults, NoOutputWindowLeavesItAndTheRatioAlone)
{
    VideoFormatSettings in = Format("PAL (576i)");
    VideoFormatSettings none; // no active size: no pixel ratio
    PIPSettings pip;
    pip.DebugMode(0, "N", false);
    // These values are set before SetDefaults so the checks below show which ones survive an
    // output format with no size.
    pip.m_OWINRectSettings.SetHSize(640);
    pip.SetAspectRatioType(eAR_3by2);
    pip.SetCustomAspectRatio(1.5f);
    pip.m_MaskSettings.SetLeft(3.0f);
    LogCapture log;
    // An error is logged. The input window and the mask are still reset, but the output window
    // keeps its width of 640 and the uncropped window stays zero.
    pip.SetDefaults(in, none);
    EXPECT_EQ(log.Texts(LogChannel::Error),
              std::vector<std::string>{"[N]PIPSettings::SetDefaultOWIN(): Unable to get default OWIN!!!\n"});
    EXPECT_EQ(Window(pip.m_IWINRectSettings), "0,0 720x576");
    EXPECT_EQ(Window(pip.m_OWINRectSettings), "0,0 640x0");
    EXPECT_EQ(Window(pip.m_UncroppedOWINRectSettings), "0,0 0x0");
    EXPECT_EQ(pip.GetAspectRatioType(), eAR_3by2);
    EXPECT_EQ(pip.GetCustomAspectRatio(), 1.5f);
    EXPECT_TRUE(MaskIsZero(pip.m_MaskSettings));

    // A window without height has no ratio: both values stay.
    pip.ResetAspectRatio(in);
    EXPECT_EQ(pip.GetAspectRatioType(), eAR_3by2);
    EXPECT_EQ(pip.GetCustomAspectRatio(), 1.5f);

    VideoFormatSettings square = Format("1280x1024 @60");
    pip.m_OWINRectSettings.SetHSize(1000);
    pip.m_OWINRectSettings.SetVSize(700);
    // A 1000x700 window on a 5:4 raster of 1280x1024 (square pixels) gives about 1.4286. The type
    // becomes eAR_Custom and the ratio is stored as 1.429.
    pip.ResetAspectRatio(square);
    EXPECT_EQ(pip.GetAspectRatioType(), eAR_Custom);
    EXPECT_EQ(pip.GetCustomAspectRatio(), 1.429f);
}
