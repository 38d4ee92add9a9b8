/*
 * Tests the Output entity and its test-pattern, raster-box and video-colour children. Each Output
 * is built from settings and status records plus its kind, panel, card and output number. That
 * identity appears in every event text as panel, card and selector, then the value, then the
 * output number. Test-pattern changes are held until EndChunk closes the section, while raster-box
 * mode reports at once. An unhandled kind logs an error and leaves every child interface null.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Output.h"
#include "platform/Log.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// A new Fixture per case keeps stored values from passing between cases.
struct Fixture
{
    OutputSettings settings;
    OutputStatus status;
};

// Sets the pattern and the colour through the entity's interfaces as the
// test-pattern handler does, one section.
void ApplySection(TestPatternSetIF& tp, eTestPattern pattern, UINT16 y, UINT16 cb, UINT16 cr)
{
    // Opening the section holds the pattern event until EndChunk, and only the values set by then
    // are reported.
    tp.StartChunk();
    tp.SetTestPattern(pattern);
    tp.GetColorSetIF()->SetY(y);
    tp.GetColorSetIF()->SetCb(cb);
    tp.GetColorSetIF()->SetCr(cr);
    tp.EndChunk();
}

TEST(TestPatternEntity, GreyOrMatteInExactBlackOrWhite)
{
    struct Case
    {
        eTestPattern stored;
        UINT16 y, cb, cr;
        int reported;
    };
    // With the grey-or-matte pattern, Y 4096 with Cb and Cr 32770 reports 13, and Y 60158 with Cb
    // and Cr 32768 reports 12. Y 4096 at 32768 stays 8, and Cr one unit off at 32769 also stays 8.
    // Colour bars keep 3 and off keeps 0 whatever the colour.
    const Case cases[] = {
        {TestPattern_50PGrayOrMatte, 4096, 32770, 32770, 13},
        {TestPattern_50PGrayOrMatte, 60158, 32768, 32768, 12},
        {TestPattern_50PGrayOrMatte, 4096, 32768, 32768, 8},
        {TestPattern_50PGrayOrMatte, 60158, 32768, 32769, 8},
        {TestPattern_100PColorBars, 4096, 32770, 32770, 3}, // only 8 is read against its colour
        {TestPattern_Off, 60158, 32768, 32768, 0},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        // PGM on a mixer panel, card 1, output 0, gives the leading fields "1 1 1" and the
        // trailing output "0".
        Output out(&f.settings, &f.status, eOutputSelParent_PGM, MIXER_PANEL, 1, 0);
        RecordingObserver observer;
        out.GetTestPattern()->RegisterObserver(&observer);
        ApplySection(*out.GetTestPatternSetIF(), c.stored, c.y, c.cb, c.cr);
        EXPECT_EQ(observer.Events(),
                  (std::vector<Recorded>{{ME_CARD_OUTPUT_TEST_PATTERN, "1 1 1 " + std::to_string(c.reported) + " 0"}}))
            << c.stored << " " << c.y << " " << c.cb << " " << c.cr;
    }
}

TEST(TestPatternEntity, EventAndIdentityPerOutputKind)
{
    struct Case
    {
        eOutputSelParent sel;
        ePanelType type;
        UINT8 card, out;
        eFrameListenerEvent tpEvent;
        eFrameListenerEvent rasterEvent;
        std::string fields; // panel card selector
    };
    // Fields are panel, card and selector. NAC card 4 gives "9 4 20". Aux0 gives selector 11 and
    // Aux5 gives 16, so the selector follows the aux index. CLN on a half mixer gives selector 2.
    const Case cases[] = {
        {eOutputSelParent_UOC, UOC_PANEL, 2, 1, UOC_CARD_OUTPUT_TEST_PATTERN, UOC_CARD_OUTPUT_RASTER, "11 2 22"},
        {eOutputSelParent_NAC, NAC_PANEL, 4, 3, NAC_CARD_OUTPUT_TEST_PATTERN, NAC_CARD_OUTPUT_RASTER, "9 4 20"},
        {eOutputSelParent_MVR, MVR_PANEL, 0, 1, MVR_CARD_OUTPUT_TEST_PATTERN, MVR_CARD_OUTPUT_RASTER, "10 0 21"},
        {eOutputSelParent_Aux0, AUX_PANEL, 6, 0, ME_CARD_OUTPUT_TEST_PATTERN, ME_CARD_OUTPUT_RASTER, "2 6 11"},
        {eOutputSelParent_Aux5, AUX_PANEL, 6, 5, ME_CARD_OUTPUT_TEST_PATTERN, ME_CARD_OUTPUT_RASTER, "2 6 16"},
        {eOutputSelParent_PST, MIXER_PANEL, 0, 0, ME_CARD_OUTPUT_TEST_PATTERN, ME_CARD_OUTPUT_RASTER, "1 0 0"},
        {eOutputSelParent_CLN, HALF_MIXER_PANEL, 1, 0, ME_CARD_OUTPUT_TEST_PATTERN, ME_CARD_OUTPUT_RASTER, "0 1 2"},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        Output out(&f.settings, &f.status, c.sel, c.type, c.card, c.out);
        RecordingObserver observer;
        out.GetTestPattern()->RegisterObserver(&observer);
        out.GetRasterBox()->RegisterObserver(&observer);
        // The pattern or raster value goes between the fields and this trailing output number.
        const std::string tail = " " + std::to_string(c.out);
        TestPatternSetIF* tp = out.GetTestPatternSetIF();
        tp->StartChunk();
        EXPECT_EQ(tp->SetTestPattern(TestPattern_Burst), eERR_OK);
        EXPECT_EQ(tp->SetTestPattern(TestPattern_100PColorBars), eERR_OK); // the last one is reported
        EXPECT_TRUE(observer.Events().empty());                             // deferred to the section's end
        tp->EndChunk();
        // The first EndChunk cleared what was pending, so this one adds no event.
        tp->EndChunk(); // a second end in the same document finds nothing
        EXPECT_EQ(out.GetRasterBoxSetIF()->SetRasterBoxMode(Mode_On), eERR_OK); // at once
        // The pattern event comes first, carrying colour bars as 3, then the raster event with
        // Mode_On as 1.
        EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{c.tpEvent, c.fields + " 3" + tail},
                                                           {c.rasterEvent, c.fields + " 1" + tail}}))
            << c.sel;
    }
}

TEST(TestPatternEntity, ColourOnlyReportsNothingAPatternRaisesTheUnspecifiedGroup)
{
    Fixture f;
    Output out(&f.settings, &f.status, eOutputSelParent_PGM, MIXER_PANEL, 0, 0);
    RecordingObserver observer;
    out.GetTestPattern()->RegisterObserver(&observer);
    TestPatternSetIF* tp = out.GetTestPatternSetIF();
    // Resets the group record so the colour-only section can be checked for raising nothing.
    InitPostCheckVars();
    tp->StartChunk();
    tp->GetColorSetIF()->SetY(60158);
    tp->EndChunk();
    EXPECT_TRUE(RaisedGroups().empty()); // an unknown caller's colour raises nothing

    EXPECT_TRUE(observer.Events().empty());

    // A pattern raises CHUNK_UNSPECIFIED at the moment it is set, before EndChunk. The event at
    // EndChunk is "1 0 1 11 0": panel, card 0, selector, SmpteBars as 11, output 0.
    tp->StartChunk();
    EXPECT_EQ(tp->SetTestPattern(TestPattern_SmpteBars), eERR_OK);
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED});
    tp->EndChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{ME_CARD_OUTPUT_TEST_PATTERN, "1 0 1 11 0"}}));
}

TEST(OutputEntity, ChildrenBuiltWithTheOwnersIdentity)
{
    Fixture f;
    Output uoc(&f.settings, &f.status, eOutputSelParent_UOC, UOC_PANEL, 2, 1);
    RecordingObserver observer;
    uoc.GetVideoColorSet()->RegisterObserver(&observer);
    // Only a universal output channel's video colour stores into its record;
    // its card counts from 10.
    EXPECT_EQ(uoc.GetVideoColorSetIF()->SetHue(7), eERR_OK);
    // The hue reaches the settings record as well as the event, whose last field is the value 7.
    EXPECT_EQ(f.settings.m_VideoColorSettings.GetHue(), 7);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{VID_INPUT_HUE, "15 13 2 1 7"}}));

    Fixture g;
    Output pgm(&g.settings, &g.status, eOutputSelParent_PGM, MIXER_PANEL, 1, 0);
    // A PGM output refuses the hue with eERR_POINTER_INVALID, yet it still has its test-pattern
    // and raster interfaces.
    EXPECT_EQ(pgm.GetVideoColorSetIF()->SetHue(7), eERR_POINTER_INVALID);
    EXPECT_NE(pgm.GetTestPatternCmdIF(), nullptr);
    EXPECT_NE(pgm.GetRasterBoxSetStatusIF(), nullptr);
}

TEST(OutputEntity, UnknownKindHasNoChildren)
{
    // Aux6, Aux7 and the numbers 14 and -1 each take the unhandled path. The log message carries
    // the kind's number.
    for (const int sel : {static_cast<int>(eOutputSelParent_Aux6), static_cast<int>(eOutputSelParent_Aux7), 14, -1})
    {
        Fixture f;
        // Collects the log output written while the Output is constructed.
        LogCapture log;
        Output out(&f.settings, &f.status, static_cast<eOutputSelParent>(sel), AUX_PANEL, 6, 6);
        EXPECT_NE(log.All().find("Output constructor: unhandled eOutputSel type " + std::to_string(sel)),
                  std::string::npos)
            << log.All();
        EXPECT_EQ(out.GetVideoColorSetIF(), nullptr);
        EXPECT_EQ(out.GetTestPatternSetIF(), nullptr);
        EXPECT_EQ(out.GetRasterBoxSetIF(), nullptr);
        EXPECT_EQ(out.GetVideoColorCmdIF(), nullptr);
        EXPECT_EQ(out.GetTestPatternCmdIF(), nullptr);
        EXPECT_EQ(out.GetRasterBoxCmdIF(), nullptr);
        EXPECT_EQ(out.GetVideoColorSetStatusIF(), nullptr);
        EXPECT_EQ(out.GetTestPatternSetStatusIF(), nullptr);
        EXPECT_EQ(out.GetRasterBoxSetStatusIF(), nullptr);
    }
}
} // namespace
