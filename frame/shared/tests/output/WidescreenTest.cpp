// The widescreen wall: its exact XML, the read rules, the screen flags (a
// screen number past 5 is never assigned), replay and the Reset command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/Widescreen.h"
#include "source/SourceFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Writes the record into a document that Doc builds from no text, with recursion on, and returns
// that document's text; an empty result means the record wrote no section at all.
std::string ToText(XMLIF& rec, eXMLQueryType type)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, true);
    return Text(*doc);
}

// Every setter logged, the getters answering from `values`.
class RecordingWidescreen : public entity::Recording<WidescreenSettings>, public WidescreenCmdIF
{
public:
    ENTITY_RECORDING_SETTINGS(WIDESCREEN_FIELDS)
    void StartChunk() override { Note("StartChunk", ""); }
    void EndChunk() override { Note("EndChunk", ""); }
    // Stores the flag in `values` before logging, so GetScreenAssigned reads it back at once. The
    // call returns whatever Note returns, which the tests steer through `result`, and true logs as
    // 1, e.g. SetScreenAssigned(3,1).
    eSysErrors SetScreenAssigned(UINT8 screen, bool assigned) override
    {
        values.SetScreenAssigned(screen, assigned);
        return Note("SetScreenAssigned", Num(screen) + "," + Num(assigned));
    }
    bool GetScreenAssigned(UINT8 screen) override { return values.GetScreenAssigned(screen); }
    // Only logs. The Reset test shows that this result comes straight back out of
    // ProcessXMLCommand.
    eSysErrors Reset() override { return Note("Reset", ""); }

private:
    // Prints bools and screen numbers as decimal digits, so true logs as 1 and screen 3 as 3.
    static std::string Num(long long v) { return std::to_string(v); }
};

TEST(WidescreenSettings, InitWritesEveryValue)
{
    WidescreenSettings wall;
    // Init sets every field to its default and sets the section number that appears as Num="2";
    // the gamma defaults print with six decimals.
    wall.Init(2);
    EXPECT_EQ(ToText(wall, XML_QUERY_SETTINGS),
              "<Widescreen Num=\"2\">\n"
              "  <Name>Untitled</Name>\n"
              "  <WSType>0</WSType>\n"
              "  <Screen0>0</Screen0>\n  <Screen1>0</Screen1>\n  <Screen2>0</Screen2>\n"
              "  <Screen3>0</Screen3>\n  <Screen4>0</Screen4>\n  <Screen5>0</Screen5>\n"
              "  <HOverlap>0</HOverlap>\n  <VOverlap>0</VOverlap>\n"
              "  <FeatherMode>0</FeatherMode>\n"
              "  <HGamma>2.000000</HGamma>\n  <VGamma>2.000000</VGamma>\n"
              "  <SrcHPos>0</SrcHPos>\n  <SrcVPos>0</SrcVPos>\n"
              "</Widescreen>\n");
    // A settings record writes nothing for a status query, and a status record writes nothing even
    // for the all-fields query.
    EXPECT_EQ(ToText(wall, XML_QUERY_STATUS), "");
    WidescreenStatus status;
    status.Init(2);
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");

    // With no field set, the whole section is left out rather than written as an empty element;
    // setting one screen brings the section back with only that screen in it.
    wall.UnSetAll();
    EXPECT_FALSE(wall.AnythingSet());
    EXPECT_EQ(ToText(wall, XML_QUERY_ALL), "");
    wall.SetScreenAssigned(4, true);
    EXPECT_TRUE(wall.AnythingSet());
    EXPECT_EQ(ToText(wall, XML_QUERY_ALL), "<Widescreen Num=\"2\">\n  <Screen4>1</Screen4>\n</Widescreen>\n");
}

TEST(WidescreenSettings, ScreenNumbersPastTheLastAreNoScreen)
{
    WidescreenSettings wall;
    wall.SetScreenAssigned(0, true);
    EXPECT_TRUE(wall.GetScreenAssigned(0));
    // 6, 7 and 255 lie past screens 0 to 5: reads give false and writes give eERR_OUT_OF_RANGE.
    for (UINT8 screen : {6, 7, 255})
    {
        EXPECT_FALSE(wall.GetScreenAssigned(screen)) << int(screen);
        EXPECT_EQ(wall.SetScreenAssigned(screen, true), eERR_OUT_OF_RANGE) << int(screen);
    }
    // Screens 1 to 5 still read false, so setting screen 0 touched only screen 0 and no refused
    // write landed on a real screen.
    for (UINT8 screen = 1; screen < 6; ++screen)
        EXPECT_FALSE(wall.GetScreenAssigned(screen));
}

TEST(WidescreenHandler, ReadsWithItsRangesAndIgnoresSetterResults)
{
    // The Num 1 section lists Screen3 before Screen0 and holds an out-of-range WSType 9 and
    // FeatherMode 5. The calls come in field order, not document order, with both bad values
    // replaced by 0, and only the fields present are set.
    auto doc = Doc("<Frame Num=\"0\"><Widescreen Num=\"1\"><Name>Wall A</Name><WSType>9</WSType>"
                   "<Screen3>7</Screen3><Screen0>0</Screen0><HOverlap>-40</HOverlap><FeatherMode>5</FeatherMode>"
                   "<VGamma>1.5</VGamma><SrcVPos>12</SrcVPos></Widescreen></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    RecordingWidescreen impl;
    // Non-default values are set beforehand, so the final GetType proves the type was set to None
    // rather than skipped.
    impl.values.SetType(eWidescreenType_3_2);
    impl.values.SetFeatherMode(Mode_On);
    // Every setter now fails, yet the read still answers eERR_OK.
    impl.result = eERR_FAILED;
    WidescreenHandler handler;
    handler.Init(1);
    EXPECT_EQ(handler.ProcessXMLSettings(*doc, &impl, nullptr), eERR_OK);
    EXPECT_EQ(impl.calls, (Calls{"SetName(Wall A)", "SetType(0)", "SetScreenAssigned(0,0)", "SetScreenAssigned(3,1)",
                                 "SetHOverlap(-40)", "SetFeatherMode(0)", "SetVGamma(1.5)", "SetSourceVPos(12)"}));
    EXPECT_EQ(impl.values.GetType(), eWidescreenType_None);

    impl.calls.clear();
    // A handler never given Init does not take the Num 1 section: it makes no call and still
    // answers eERR_OK. With a null implementor it answers eERR_NO_IMPLEMENTOR, even though nothing
    // would be read.
    WidescreenHandler wall0;
    EXPECT_EQ(wall0.ProcessXMLSettings(*doc, &impl, nullptr), eERR_OK);
    EXPECT_EQ(impl.calls, Calls{});
    EXPECT_EQ(wall0.ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(WidescreenHandler, ResetCommandAndReplay)
{
    // The text inside Reset is not looked at; the element's presence alone triggers the Reset
    // call.
    auto doc = Doc("<Frame Num=\"0\"><Widescreen Num=\"1\"><Reset>anything</Reset></Widescreen></Frame>");
    ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
    RecordingWidescreen impl;
    impl.result = eERR_FAILED;
    WidescreenHandler handler;
    handler.Init(1);
    // The command's result, eERR_FAILED here, is returned as is. An uninitialised handler finds no
    // Num 1 section and answers eERR_OK.
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.calls, Calls{"Reset()"});
    EXPECT_EQ(WidescreenHandler().ProcessXMLCommand(*doc, &impl), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);

    // Replay: every set value in field order, the screens after the layout;
    // only the differing ones against a getter.
    WidescreenSettings wall;
    wall.UnSetAll();
    // Set are the type, screen 1, screen 2 (set, though false) and HGamma. Every unset field is
    // left out of the replay.
    wall.SetType(eWidescreenType_2_1);
    wall.SetScreenAssigned(1, true);
    wall.SetScreenAssigned(2, false);
    wall.SetHGamma(1.8f);
    RecordingWidescreen target;
    EXPECT_EQ(wall.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.calls, (Calls{"SetType(1)", "SetScreenAssigned(1,1)", "SetScreenAssigned(2,0)", "SetHGamma(1.8)"}));
    target.calls.clear();
    // After the replay, target.values already match, so the diff calls nothing. Changing screen 2
    // on the target brings back just that one setter, and a null getter is refused.
    EXPECT_EQ(wall.DiffAndCallIF(&target, &target), eERR_OK);
    EXPECT_EQ(target.calls, Calls{});
    target.values.SetScreenAssigned(2, true);
    EXPECT_EQ(wall.DiffAndCallIF(&target, &target), eERR_OK);
    EXPECT_EQ(target.calls, Calls{"SetScreenAssigned(2,0)"});
    EXPECT_EQ(wall.DiffAndCallIF(&target, nullptr), eERR_NO_IMPLEMENTOR);
}

} // namespace
