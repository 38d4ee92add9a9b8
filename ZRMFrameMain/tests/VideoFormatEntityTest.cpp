/*
 * Tests the video format entity fed from XML documents and from its setters. Document wraps
 * sections in a Frame element and selects the frame settings; FrameFormatTest attaches a format to
 * its settings and pushes documents through VideoFormatHandler. A timing change is flagged and
 * reported as one VIDEO_FORMAT event when the chunk or section ends, while a name change alone
 * reports nothing. An unattached format stores and reports nothing, and a universal input card's
 * document reaches each connector's format, where live connectors report with their identity and
 * the saved one only stores.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/UICard.h"
#include "frameobj/VideoFormat.h"
#include "input/UICard.h"
#include "video/VideoFormatHandler.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// A settings document around the given sections, ready to be read.
struct Document
{
    // The members are declared text, error, doc, so the string and the error code exist before doc
    // parses one and writes the other; reordering them would hand doc an unbuilt string.
    explicit Document(const std::string& inner)
        : text("<Frame Num=\"0\">" + inner + "</Frame>"), doc(text.c_str(), &error)
    {
        // A parse failure or a missing frame section fails the test, but construction still
        // completes.
        EXPECT_EQ(error, eERR_OK);
        EXPECT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    }
    std::string text;
    eSysErrors error = eERR_OK;
    FrameXMLData doc;
};

// The frame's own format, read section by section through its handler.
class FrameFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Attaches the format as the frame's own, which gives the fixed identity fields seen in
        // its event text.
        EXPECT_EQ(format.Init(&settings, Frame_Format, System_Module, 0, 0, eCONN_SDI, true), 0);
        format.RegisterObserver(&observer);
    }
    void Apply(const std::string& sections)
    {
        Document d(sections);
        VideoFormatHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(d.doc, &format, &format), eERR_OK);
    }

    VideoFormatSettings settings;
    VideoFormat format;
    RecordingObserver observer;
};

TEST_F(FrameFormatTest, OneEventPerSectionThatChangesTheTiming)
{
    struct Case
    {
        const char* what;
        std::string sections;
        size_t events;
    };
    // The cases run in order on the same settings, so the checks after the loop see the
    // accumulated values: HTotal 2200 from the first case, VSync 5 and the name Custom from the
    // fourth.
    const std::vector<Case> cases = {
        {"totals and rate", "<VideoFormat Num=\"0\"><HTotal>2200</HTotal><VTotal>1125</VTotal>"
                            "<VFreq>50.000000</VFreq></VideoFormat>", 1},
        {"one value", "<VideoFormat Num=\"0\"><HSync>44</HSync></VideoFormat>", 1},
        {"the name alone", "<VideoFormat Num=\"0\"><Name>Custom</Name></VideoFormat>", 0},
        {"the name and a value", "<VideoFormat Num=\"0\"><Name>Custom</Name><VSync>5</VSync></VideoFormat>", 1},
        {"an empty section", "<VideoFormat Num=\"0\"></VideoFormat>", 0},
        {"no section", "<Rect Num=\"0\"/>", 0},
    };
    for (const Case& c : cases)
    {
        observer.Clear();
        Apply(c.sections);
        // A section that changes any timing value yields one event with the same text; a name
        // alone, an empty section, or a document with no VideoFormat section yields none.
        EXPECT_EQ(observer.Events(), std::vector<Recorded>(c.events, Recorded{VIDEO_FORMAT, "0 32 0 0 1"})) << c.what;
    }
    EXPECT_EQ(settings.FormatGetHorTotalPixels(), 2200);
    EXPECT_EQ(settings.FormatGetVertSyncLines(), 5);
    EXPECT_STREQ(settings.FormatGetName(), "Custom");
}

TEST_F(FrameFormatTest, EveryTimingSetterStoresAndFlagsAChange)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors(VideoFormatSetIF&)> set;
        std::function<bool(const VideoFormatSettings&)> stored;
    };
    // Covers each timing setter, with a predicate that confirms the value reached the settings.
    const std::vector<Case> cases = {
        {"line rate", [](auto& f) { return f.FormatSetHorFreq(31469); },
         [](auto& s) { return s.FormatGetHorFreq() == 31469u; }},
        {"h sync", [](auto& f) { return f.FormatSetHorSyncPixels(96); },
         [](auto& s) { return s.FormatGetHorSyncPixels() == 96; }},
        {"h active", [](auto& f) { return f.FormatSetHorActivePixels(640); },
         [](auto& s) { return s.FormatGetHorActivePixels() == 640; }},
        {"h porch", [](auto& f) { return f.FormatSetHorFrPorchPixels(16); },
         [](auto& s) { return s.FormatGetHorFrPorchPixels() == 16; }},
        {"h total", [](auto& f) { return f.FormatSetHorTotalPixels(800); },
         [](auto& s) { return s.FormatGetHorTotalPixels() == 800; }},
        {"v rate", [](auto& f) { return f.FormatSetVertFreq(59.94f); },
         [](auto& s) { return s.FormatGetVertFreq() == 59.94f; }},
        {"v sync", [](auto& f) { return f.FormatSetVertSyncLines(2); },
         [](auto& s) { return s.FormatGetVertSyncLines() == 2; }},
        {"v active", [](auto& f) { return f.FormatSetVertActiveLines(480); },
         [](auto& s) { return s.FormatGetVertActiveLines() == 480; }},
        {"v porch", [](auto& f) { return f.FormatSetVertFrPorchLines(10); },
         [](auto& s) { return s.FormatGetVertFrPorchLines() == 10; }},
        {"v total", [](auto& f) { return f.FormatSetVertTotalLines(525); },
         [](auto& s) { return s.FormatGetVertTotalLines() == 525; }},
        {"h polarity", [](auto& f) { return f.FormatSetHSyncPolarity('N'); },
         [](auto& s) { return s.FormatGetHSyncPolarity() == 'N'; }},
        {"v polarity", [](auto& f) { return f.FormatSetVSyncPolarity('N'); },
         [](auto& s) { return s.FormatGetVSyncPolarity() == 'N'; }},
        {"aspect", [](auto& f) { return f.FormatSetAspectRatio(1.25f); },
         [](auto& s) { return s.FormatGetAspectRatio() == 1.25f; }},
        {"scan", [](auto& f) { return f.FormatSetInterlaced('I'); },
         [](auto& s) { return s.FormatGetInterlaced() == 'I'; }},
        {"clock", [](auto& f) { return f.FormatSetPixelClock(25.175f); },
         [](auto& s) { return s.FormatGetPixelClock() == 25.175f; }},
        {"class", [](auto& f) { return f.FormatSetType(FORMAT_COMPUTER); },
         [](auto& s) { return s.FormatGetType() == FORMAT_COMPUTER; }},
        {"number", [](auto& f) { return f.FormatSetVidFNumber(static_cast<eVidFNumber>(2900)); },
         [](auto& s) { return s.FormatGetVidFNumber() == static_cast<eVidFNumber>(2900); }},
        {"tri-level", [](auto& f) { return f.FormatSetAdjustedForTriLevelSync(true); },
         [](auto& s) { return s.FormatGetAdjustedForTriLevelSync(); }},
    };
    for (const Case& c : cases)
    {
        observer.Clear();
        InitPostCheckVars();
        // Each case opens its own chunk, and the setter's event waits for EndChunk.
        format.StartChunk();
        EXPECT_EQ(c.set(format), eERR_OK) << c.what;
        EXPECT_TRUE(observer.Events().empty()) << c.what << ": nothing before the section closes";
        format.EndChunk();
        EXPECT_TRUE(c.stored(settings)) << c.what;
        EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{VIDEO_FORMAT, "0 32 0 0 1"}})) << c.what;
        // A second EndChunk with no new write shows that the change flag was consumed by the
        // first.
        format.EndChunk();
        EXPECT_EQ(observer.Events().size(), 1u) << c.what << ": the flag is taken once";
        EXPECT_TRUE(RaisedGroups().empty()) << c.what << ": no chunk group";
    }
}

TEST(VideoFormatEntity, UnattachedStoresNothingAndStaysSilent)
{
    // Default-constructed with no settings: the setters below return eERR_OK but store nothing,
    // and EndChunk reports nothing.
    VideoFormat format;
    RecordingObserver observer;
    format.RegisterObserver(&observer);
    EXPECT_EQ(format.GetSettings(), nullptr);
    format.StartChunk();
    EXPECT_EQ(format.FormatSetHorTotalPixels(2200), eERR_OK);
    EXPECT_EQ(format.FormatSetName("Custom"), eERR_OK);
    format.EndChunk();
    EXPECT_TRUE(observer.Events().empty());

    // Attaching clears what was flagged before.
    VideoFormatSettings settings;
    // Attaching discards what was flagged earlier, so the next EndChunk is silent and HTotal is
    // not 2200.
    format.Init(&settings, Output_Format, Universal_Output_Module, 2, 1, eCONN_SDI, true);
    EXPECT_EQ(format.GetSettings(), &settings);
    format.EndChunk();
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_NE(settings.FormatGetHorTotalPixels(), 2200);
    // These commands return eERR_OK, yet the format number stays at a fresh settings' default.
    EXPECT_EQ(format.SetFormatByName("1920x1080i @50"), eERR_OK);
    EXPECT_EQ(format.SetFormatByFormatNumber(static_cast<eVidFNumber>(2900)), eERR_OK);
    EXPECT_EQ(format.SetDefaultsWithSameVFS(), eERR_OK);
    EXPECT_EQ(settings.FormatGetVidFNumber(), VideoFormatSettings().FormatGetVidFNumber()) << "commands change nothing";
}

TEST(VideoFormatEntity, InitWithoutSettingsEndsTheProcess)
{
    // A null settings pointer ends the process, with output matching "m_pSettings".
    EXPECT_DEATH(VideoFormat().Init(nullptr, Frame_Format, System_Module, 0, 0, eCONN_SDI, true), "m_pSettings");
}

// A universal input card's document reaches each connector's format entity:
// the live connectors report their identity, the saved ones only store.
TEST(UniversalInputFormat, EachConnectorReportsItsIdentityAndSavedOnesStaySilent)
{
    UICardSettings settings;
    UICardStatus status;
    UICard card(4, &settings, &status);
    RecordingObserver observer;
    UIChannel* ch = card.GetUIChannel(1);
    // The observer listens to all four connectors of channel 1 on card 4.
    for (UniversalInput* u : {ch->GetDVIInput()->GetUniversalInput(), ch->GetSDIInput()->GetUniversalInput(),
                              ch->GetHD15Input()->GetUniversalInput(), ch->GetSavedDVIInput()->GetUniversalInput()})
        u->GetVideoFormat()->RegisterObserver(&observer);

    const std::string format = "<UniversalInput Num=\"0\"><VideoFormat Num=\"0\"><HTotal>1344</HTotal>"
                               "</VideoFormat></UniversalInput>";
    const std::string nameOnly = "<UniversalInput Num=\"0\"><VideoFormat Num=\"0\"><Name>Custom</Name>"
                                 "</VideoFormat></UniversalInput>";
    // DVI, HD15 and the saved DVI connector receive HTotal 1344, while SDI receives only a name.
    Document d("<UICard Num=\"4\"><UIChannel Num=\"1\"><DVIConn Num=\"0\">" + format + "</DVIConn><SDIConn Num=\"0\">" +
               nameOnly + "</SDIConn><HD15Conn Num=\"0\">" + format + "</HD15Conn><SvdDVIIn Num=\"0\">" + format +
               "</SvdDVIIn></UIChannel></UICard>");
    // The handler is built for card 4, matching the document's UICard number.
    UICardHandler handler(4);
    card.StartChunk();
    handler.ProcessXMLSettings(d.doc, &card, &card);
    card.FinishChunk();

    // Only DVI, then HD15, report; their last fields 3 and 2 are the connector codes. SDI's
    // name-only section and the saved connector stay silent.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{VIDEO_FORMAT, "1 2 4 1 3"}, {VIDEO_FORMAT, "1 2 4 1 2"}}));
    const UIChannelSettings& s = settings.m_UIChannelSettings[1];
    // The saved connector is silent but still stores the value, and SDI keeps the name.
    EXPECT_EQ(s.m_SavedDVIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings.FormatGetHorTotalPixels(), 1344);
    EXPECT_STREQ(s.m_SDIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings.FormatGetName(), "Custom");

    UniversalInput* dvi = ch->GetDVIInput()->GetUniversalInput();
    // Each format facet getter returns the same entity as GetVideoFormat, seen through that
    // interface.
    EXPECT_EQ(dvi->GetVideoFormatSetIF(), static_cast<VideoFormatSetIF*>(dvi->GetVideoFormat()));
    EXPECT_EQ(dvi->GetVideoFormatCmdIF(), static_cast<VideoFormatCmdIF*>(dvi->GetVideoFormat()));
    EXPECT_EQ(dvi->GetVideoFormatSetStatusIF(), static_cast<VideoFormatSetStatusIF*>(dvi->GetVideoFormat()));
}
} // namespace
