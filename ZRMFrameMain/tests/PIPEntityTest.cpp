/*
 * Tests the picture-in-picture window entity and the border and shadow entities. A PIP writes
 * rectangle, mask and aspect changes into its settings and raises a chunk group at once. At
 * FinishChunk it reads the whole window back and sends one event, whose kind depends on the owner,
 * then clears the settings' change flags. Border and shadow scalar setters report at once. Their
 * rectangle and colour changes wait for FinishChunk. Border and shadow event texts carry card,
 * channel and key frame, each one more than the constructor argument.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Border.h"
#include "frameobj/PIP.h"
#include "frameobj/Shadow.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// A window whose every value differs, so that a text shows each in place.
void FillWindow(PIPSettings& s)
{
    // The three rectangles take bases 10, 20 and 30. H position is base, V position is -base - 1,
    // H size is base + 2 and V size is base + 3. For IWIN this gives 20 -21 22 23.
    RectSettings* rects[] = {&s.m_OWINRectSettings, &s.m_IWINRectSettings, &s.m_UncroppedOWINRectSettings};
    INT32 base = 10;
    for (RectSettings* r : rects)
    {
        r->SetHPos(base);
        r->SetVPos(-base - 1);
        r->SetHSize(static_cast<UINT32>(base + 2));
        r->SetVSize(static_cast<UINT32>(base + 3));
        base += 10;
    }
    // The mask values are exact in binary, so the six-decimal text shows them unchanged.
    s.m_MaskSettings.SetTop(1.5f);
    s.m_MaskSettings.SetBottom(2.25f);
    s.m_MaskSettings.SetLeft(3.0f);
    s.m_MaskSettings.SetRight(4.5f);
    // In the event text eAR_16by9 appears as 1778, between the mask and the custom ratio 1.250000.
    s.SetAspectRatioType(eAR_16by9);
    s.SetCustomAspectRatio(1.25f);
}

// The window's values after FillWindow, OWIN H position replaced by 99.
const std::string kWindowTail = "99 -11 12 13 20 -21 22 23 30 -31 32 33 "
                                "1.500000 2.250000 3.000000 4.500000 1778 "
                                "1.250000";

TEST(PIPEntity, OneWholeWindowEventPerChunkByOwner)
{
    struct Case
    {
        PIPSelParent sel;
        int card;
        UINT8 input;
        UINT8 keyFrame;
        tag_eConnectorType conn;
        bool broadcast;
        std::vector<Recorded> expected;
        std::vector<eChunkSignalType> groups;
    };
    // UIC, DVE and UOC owners send one rectangle event each. NIC and MVR raise CHUNK_UNSPECIFIED
    // but send nothing. Only the DVE owner raises CHUNK_DVE_CARD. A PIP built with broadcast false
    // raises no group and sends nothing.
    const Case cases[] = {
        {PIPSelParent_UIC_Input,
         0,
         1,
         0,
         eCONN_SDI,
         true,
         {{FRAME_INPUT_UIC_RECT, "1 1 2 1 " + kWindowTail}},
         {CHUNK_UNSPECIFIED}},
        {PIPSelParent_DVE_Input,
         1,
         0,
         1,
         eCONN_SDI,
         true,
         {{FRAME_INPUT_DVE_RECT, "1 2 1 1 2 " + kWindowTail}},
         {CHUNK_DVE_CARD}},
        {PIPSelParent_UOC_Input,
         0,
         1,
         0,
         eCONN_DVI,
         true,
         {{FRAME_INPUT_UOC_RECT, "1 1 2 3 1 " + kWindowTail}},
         {CHUNK_UNSPECIFIED}},
        {PIPSelParent_NIC_Input, 0, 0, 0, eCONN_SDI, true, {}, {CHUNK_UNSPECIFIED}},
        {PIPSelParent_MVR_Input, 0, 0, 0, eCONN_SDI, true, {}, {CHUNK_UNSPECIFIED}},
        {PIPSelParent_UIC_Input, 0, 1, 0, eCONN_SDI, false, {}, {}}, // a saved
                                                                     // twin
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parent " << c.sel << " broadcast " << c.broadcast);
        PIPSettings settings;
        FillWindow(settings);
        PIP pip(c.card, c.sel, c.input, c.keyFrame, c.conn, &settings, c.broadcast);
        RecordingObserver observer;
        pip.RegisterObserver(&observer);
        InitPostCheckVars();
        pip.StartChunk();
        // Replacing OWIN's H position 10 with 99 is why kWindowTail starts with 99.
        EXPECT_EQ(pip.GetOWINRectSetIF()->SetHPos(99), eERR_OK);
        EXPECT_TRUE(observer.Events().empty()); // nothing at once
        // The group is raised at set time, before the finish.
        EXPECT_EQ(RaisedGroups(), c.groups);
        pip.FinishChunk();
        EXPECT_EQ(observer.Events(), c.expected);
        // Everything was cleared, reported or not: the next finish is silent.
        EXPECT_FALSE(settings.m_OWINRectSettings.AnythingSet());
        observer.Clear();
        pip.FinishChunk();
        EXPECT_TRUE(observer.Events().empty());
    }
}

TEST(PIPEntity, EveryPartOfTheWindowCountsAsAChange)
{
    // Each change alone (and all of them together) gives exactly one event.
    using Change = void (*)(PIP&);
    // Five changes touch one part each: inner size, uncropped position, mask, aspect type and
    // custom ratio. The last change combines six sets.
    const Change changes[] = {
        [](PIP& p) { p.GetIWINRectSetIF()->SetVSize(7); },
        [](PIP& p) { p.GetUncroppedOWINRectSetIF()->SetVPos(-7); },
        [](PIP& p) { p.GetMaskSetIF()->SetBottom(0.5f); },
        [](PIP& p) { p.SetAspectRatioType(eAR_4by3); },
        [](PIP& p) { p.SetCustomAspectRatio(2.0f); },
        [](PIP& p)
        {
            MaskSetIF* mask = p.GetMaskSetIF();
            mask->SetLeft(1.0f);
            mask->SetRight(2.0f);
            mask->SetTop(3.0f);
            mask->SetBottom(4.0f);
            p.SetCustomAspectRatio(1.5f);
            p.GetOWINRectSetIF()->SetHSize(640);
        },
    };
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        PIPSettings settings;
        PIP pip(0, PIPSelParent_DVE_Input, 1, 0, eCONN_SDI, &settings, true);
        RecordingObserver observer;
        pip.RegisterObserver(&observer);
        // An empty chunk must stay silent, so a later event can only come from the change.
        pip.StartChunk();
        pip.FinishChunk();
        EXPECT_TRUE(observer.Events().empty()) << "an untouched window is silent";
        InitPostCheckVars();
        changes[i](pip);
        // Even the six combined sets leave a single CHUNK_DVE_CARD in the record.
        EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_DVE_CARD}) << i;
        pip.FinishChunk();
        // The whole window goes out as exactly one event, with no event per part.
        EXPECT_EQ(observer.Texts(FRAME_INPUT_DVE_RECT).size(), 1u) << i;
        EXPECT_EQ(observer.Events().size(), 1u) << i;
    }
}

TEST(PIPEntity, ValuesAreReadBackAtFinishMaskAndFloatsInEventOrder)
{
    PIPSettings settings;
    PIP pip(0, PIPSelParent_UOC_Input, 0, 0, eCONN_SDI, &settings, true);
    RecordingObserver observer;
    pip.RegisterObserver(&observer);
    // The settings start empty, so the rectangles report as zeros. The event is built from the
    // values read at finish.
    pip.StartChunk();
    MaskSetIF* mask = pip.GetMaskSetIF();
    mask->SetTop(1.0f);
    mask->SetBottom(2.0f);
    mask->SetLeft(3.0f);
    mask->SetRight(4.0f);
    mask->SetRight(5.0f); // the last value wins
    // eAR_Custom appears as 0, followed by the custom ratio 0.750000.
    pip.SetAspectRatioType(eAR_Custom);
    pip.SetCustomAspectRatio(0.75f);
    pip.FinishChunk();
    EXPECT_EQ(observer.Events(),
              (std::vector<Recorded>{{FRAME_INPUT_UOC_RECT, "1 1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 1.000000 2.000000 "
                                                            "3.000000 5.000000 0 0.750000"}}));
}

TEST(BorderShadowEntity, ParametersReportAtOnceWithCardChannelKeyFrame)
{
    BorderSettings borderSettings;
    BorderStatus borderStatus;
    ShadowSettings shadowSettings;
    ShadowStatus shadowStatus;
    // The border's 1, 0, 0 gives "2 1 1" and the shadow's 0, 1, 1 gives "1 2 2", each field one
    // above its argument.
    Border border(borderSettings, borderStatus, 1, 0, 0);
    Shadow shadow(shadowSettings, shadowStatus, 0, 1, 1);
    RecordingObserver observer;
    border.RegisterObserver(&observer);
    shadow.RegisterObserver(&observer);
    InitPostCheckVars();
    // Each setter sends its event during the call and in call order. It also stores the value, as
    // checked below.
    EXPECT_EQ(border.SetBorderWidth(2.5f), eERR_OK);
    EXPECT_EQ(border.SetBorderType(eBorderType_HaloOut), eERR_OK);
    EXPECT_EQ(border.SetBorderUnitType(eUnitType_Pixel), eERR_OK);
    EXPECT_EQ(shadow.SetShadowEdgeWidth(12), eERR_OK);
    EXPECT_EQ(shadow.SetShadowMode(Mode_On), eERR_OK);
    EXPECT_EQ(shadow.SetShadowOpacity(0.5f), eERR_OK);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{BORDER_WIDTH, "2 1 1 2.500000"},
                                                        {BORDER_TYPE, "2 1 1 5"},
                                                        {BORDER_UNIT, "2 1 1 0"},
                                                        {SHADOW_WIDTH, "1 2 2 12"},
                                                        {SHADOW_MODE, "1 2 2 1"},
                                                        {SHADOW_OPACITY, "1 2 2 0.500000"}}));
    EXPECT_EQ(borderSettings.GetBorderWidth(), 2.5f);
    EXPECT_EQ(shadowSettings.GetShadowEdgeWidth(), 12u);
    // Immediate setters raise no chunk group.
    EXPECT_TRUE(RaisedGroups().empty());
}

TEST(BorderShadowEntity, ShadowRectangleOncePerChunkAfterItsColour)
{
    ShadowSettings settings;
    ShadowStatus status;
    Shadow shadow(settings, status, 0, 0, 1);
    RecordingObserver observer;
    shadow.RegisterObserver(&observer);
    shadow.GetColor()->RegisterObserver(&observer);

    // Only the rectangle: the unspecified group and one SHADOW_RECT.
    shadow.StartChunk();
    InitPostCheckVars();
    // Setting two rectangle fields raises CHUNK_UNSPECIFIED once. The event carries the whole
    // rectangle, so its V position and H size are read from the settings.
    shadow.GetRectSetIF()->SetHPos(7);
    shadow.GetRectSetIF()->SetVSize(80);
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED});
    shadow.FinishChunk();
    const std::string rect = "1 1 2 7 " + std::to_string(settings.m_RectSettings.GetVPos()) + " " +
                             std::to_string(settings.m_RectSettings.GetHSize()) + " 80";
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{SHADOW_RECT, rect}}));
    observer.Clear();
    // The rectangle was reported and cleared by the first finish, so nothing remains to send.
    shadow.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());

    // Colour and rectangle: the colour first.
    shadow.StartChunk();
    InitPostCheckVars();
    // The colour raises CHUNK_DVE_CARD before the rectangle raises CHUNK_UNSPECIFIED, following
    // call order. At finish the colour event also precedes SHADOW_RECT.
    shadow.GetShadowColorSetIF()->SetY(100);
    shadow.GetRectSetIF()->SetHPos(8);
    EXPECT_EQ(RaisedGroups(), (std::vector<eChunkSignalType>{CHUNK_DVE_CARD, CHUNK_UNSPECIFIED}));
    shadow.FinishChunk();
    ASSERT_EQ(observer.Events().size(), 2u);
    EXPECT_EQ(observer.Events()[0].event, COLOR_YCBCR);
    // Shadow colour texts begin "11 7"; border colour texts begin "10 7".
    EXPECT_EQ(observer.Events()[0].text.substr(0, 9), "11 7 100 ");
    EXPECT_EQ(observer.Events()[1].event, SHADOW_RECT);
}

TEST(BorderShadowEntity, BorderColourAtFinishOnly)
{
    BorderSettings settings;
    BorderStatus status;
    Border border(settings, status, 0, 1, 0);
    RecordingObserver observer;
    border.GetColor()->RegisterObserver(&observer);
    border.StartChunk();
    InitPostCheckVars();
    // The border colour is held until FinishChunk but raises CHUNK_DVE_CARD at once.
    border.GetBorderColorSetIF()->SetCb(300);
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_DVE_CARD});
    border.FinishChunk();
    ASSERT_EQ(observer.Texts(COLOR_YCBCR).size(), 1u);
    EXPECT_EQ(observer.Texts(COLOR_YCBCR)[0].substr(0, 5), "10 7 ");
    EXPECT_NE(observer.Texts(COLOR_YCBCR)[0].find(" 300 "), std::string::npos);
    // Border 0, 1, 0 appears as " 1 2 1 ", each field one above its argument.
    EXPECT_NE(observer.Texts(COLOR_YCBCR)[0].find(" 1 2 1 "),
              std::string::npos); // card, channel, key frame
}
} // namespace
