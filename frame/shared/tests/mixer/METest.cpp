// The transition block: defaults, the edge-width limit, enable groups, XML
// both ways and its commands, CLN, ME and the output commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "mixer/MixerFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Non-recursive by default, so only the record's own fields are written.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = false)
{
    return XMLText(rec, type, recurse);
}

// Defaults of a fresh record, non-recursive: TransPos 0, CleanOut 2, TransTime 30, edge type 1,
// edge width 100, centre 960 by 540 and custom aspect 1.778.
const std::string kFreshME = "<ME Num=\"0\">\n  <TransPos>0</TransPos>\n  <CleanOut>2</CleanOut>\n"
                             "  <TransCurve>0</TransCurve>\n  <TransTime>30</TransTime>\n  <TransType>0</TransType>\n"
                             "  <WipeType>0</WipeType>\n  <WipeDir>0</WipeDir>\n  <WipeEdgeType>1</WipeEdgeType>\n"
                             "  <WipeEdgeWidth>100</WipeEdgeWidth>\n  <HPos>960</HPos>\n  <Vpos>540</Vpos>\n"
                             "  <AR>0</AR>\n  <CstmAR>1.778000</CstmAR>\n</ME>\n";

TEST(MESettings, DefaultsLimitAndCopy)
{
    // The T-bar runs from 0 to 4096.
    static_assert(MESettings::MAX_TRANS_POS == 4096);
    MESettings me;
    EXPECT_EQ(ToText(me, XML_QUERY_SETTINGS), kFreshME);
    // A settings record writes nothing for a status query.
    EXPECT_EQ(ToText(me, XML_QUERY_STATUS), "");
    EXPECT_EQ(me.GetWipeEdgeColorGetIF()->GetType(), eColorType_Local);

    // The edge width never exceeds the limit; the limit stays out of XML.
    EXPECT_EQ(me.SetWipeEdgeWidth(5000), eERR_OK);
    EXPECT_EQ(me.GetWipeEdgeWidth(), 2048);
    EXPECT_EQ(me.SetWipeEdgeWidth(2047), eERR_OK);
    EXPECT_EQ(me.GetWipeEdgeWidth(), 2047);

    // A copy carries values and flags, children included.
    me.SetTransPos(MESettings::MAX_TRANS_POS);
    me.GetPGMOutputSettings().UnSetAll();
    me.m_WipeVPosIsSet = false;
    MESettings other;
    other = me;
    EXPECT_EQ(other.GetTransPos(), 4096);
    EXPECT_FALSE(other.m_WipeVPosIsSet);
    EXPECT_EQ(ToText(other, XML_QUERY_SETTINGS, true), ToText(me, XML_QUERY_SETTINGS, true));

    // Replay: fields in order, then colour, program, preset, clean feed.
    RecordingME impl;
    MESettings fresh;
    fresh.UnSetAll();
    fresh.SetWipeEdgeWidth(7);
    fresh.SetCLNOut(eCLNOut_DSKMix);
    fresh.SetTransPos(9);
    fresh.GetWipeEdgeColorSetIF()->SetY(5);
    EXPECT_EQ(fresh.CallIF(&impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, (Calls{"SetTransPos(9)", "SetCLNOut(5)", "SetWipeEdgeWidth(7)", "wec.StartChunk",
                                     "wec.SetY(5)", "wec.EndChunk"}));
    impl.log.calls.clear();
    // Diffing against the fake leaves no field calls. Only the colour's empty chunk remains.
    EXPECT_EQ(fresh.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, (Calls{"wec.StartChunk", "wec.EndChunk"}));
    // A null implementor gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(fresh.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

// Each group turns on only its own fields. ME_RATE gives TransTime, ME_TBAR gives TransPos, and
// ME_EFFECT gives the wipe and curve fields plus the edge colour child. Groups 6 and -1 match
// nothing.
TEST(MESettings, EnableGroups)
{
    struct Case
    {
        int group;
        std::string xml; // a settings query with recursion after UnSetAll and SetEnables(group)
    };
    const Case cases[] = {
        {MESettings::ME_RATE, "<ME Num=\"0\">\n  <TransTime>30</TransTime>\n</ME>\n"},
        {MESettings::ME_TBAR, "<ME Num=\"0\">\n  <TransPos>0</TransPos>\n</ME>\n"},
        {MESettings::ME_EFFECT,
         "<ME Num=\"0\">\n  <TransCurve>0</TransCurve>\n  <TransType>0</TransType>\n  <WipeType>0</WipeType>\n"
         "  <WipeDir>0</WipeDir>\n  <WipeEdgeType>1</WipeEdgeType>\n  <WipeEdgeWidth>100</WipeEdgeWidth>\n"
         "  <HPos>960</HPos>\n  <Vpos>540</Vpos>\n  <AR>0</AR>\n  <CstmAR>1.778000</CstmAR>\n"
         "  <WipeEdgeColor Num=\"0\">\n    <Type>-1</Type>\n    <Y>4096</Y>\n    <Cr>32768</Cr>\n"
         "    <Cb>32768</Cb>\n  </WipeEdgeColor>\n</ME>\n"},
        {6, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
    {
        MESettings me;
        me.UnSetAll();
        // UnSetAll leaves nothing for AnythingSet to find.
        EXPECT_FALSE(me.AnythingSet());
        me.SetEnables(c.group);
        EXPECT_EQ(ToText(me, XML_QUERY_SETTINGS, true), c.xml) << c.group;
        // AnythingSet(group) is true exactly when the group's query text is non-empty.
        EXPECT_EQ(me.AnythingSet(c.group), !c.xml.empty()) << c.group;
        // The clean-feed choice is in no group.
        EXPECT_FALSE(me.m_CLNOutIsSet) << c.group;
    }

    // The output groups reach exactly their output.
    MESettings me;
    me.UnSetAll();
    // ME_PST_OUT sets only the preset output, not the program or clean one.
    me.SetEnables(MESettings::ME_PST_OUT);
    EXPECT_TRUE(me.GetPSTOutputSettings().AnythingSet());
    EXPECT_FALSE(me.GetPGMOutputSettings().AnythingSet());
    EXPECT_FALSE(me.GetCLNOutputSettings().AnythingSet());
    me.SetAll();
    // Clearing ME_EFFECT after SetAll leaves the clean-out flag set, because clean-out belongs to
    // no group.
    me.UnSetEnables(MESettings::ME_EFFECT);
    EXPECT_TRUE(me.m_CLNOutIsSet);
    EXPECT_FALSE(me.m_WipeTypeIsSet);
    EXPECT_FALSE(me.AnythingSet(MESettings::ME_EFFECT));
}

TEST(MEStatus, StartsDeadButUnreported)
{
    MEStatus status;
    // TBarDead starts at 1 with its flag unset, so nothing is reported until something is set.
    EXPECT_EQ(status.GetTBarDead(), 1);
    EXPECT_FALSE(status.AnythingSet());
    EXPECT_EQ(ToText(status, XML_QUERY_ALL, true), "");
    status.SetTransInProgress(1);
    // TransIP appears only under a status query.
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS), "<ME Num=\"0\">\n  <TransIP>1</TransIP>\n</ME>\n");
    EXPECT_EQ(ToText(status, XML_QUERY_SETTINGS), "");
    status.UnSetAll();
    EXPECT_FALSE(status.AnythingSet());
}

// Out-of-range enumerations are replaced by the fresh defaults. WipeType 13 becomes 0 while 12
// passes. CleanOut 9 and -1 become 2, WipeEdgeType 6 becomes 1, and TransCurve, TransType and
// WipeDir become 0. Width, AR and HPos pass through unchecked.
TEST(MEHandler, ProcessXMLSettingsDefaultsBadEnumerations)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    const Case cases[] = {
        {"<WipeType>13</WipeType>", {"SetWipeType(0)"}},
        {"<WipeType>12</WipeType>", {"SetWipeType(12)"}},
        {"<CleanOut>9</CleanOut>", {"SetCLNOut(2)"}},
        {"<CleanOut>-1</CleanOut>", {"SetCLNOut(2)"}},
        {"<WipeEdgeType>6</WipeEdgeType>", {"SetWipeEdgeType(1)"}},
        {"<TransCurve>7</TransCurve>", {"SetTransCurve(0)"}},
        {"<TransType>2</TransType>", {"SetTransType(0)"}},
        {"<WipeDir>3</WipeDir>", {"SetWipeDirection(0)"}},
        {"<WipeEdgeWidth>9000</WipeEdgeWidth>", {"SetWipeEdgeWidth(9000)"}},
        {"<AR>77</AR><HPos>-5</HPos>", {"SetWipeHPos(-5)", "SetWipeAspectRatioType(77)"}},
        // The read order, not the document's, and the status after the settings.
        {"<TBarDead>0</TBarDead><Vpos>3</Vpos><CstmAR>2.5</CstmAR><TransTime>9</TransTime><TransPos>4</TransPos>",
         {"SetTransPos(4)", "SetTransTime(9)", "SetWipeVPos(3)", "SetWipeCustomAspectRatio(2.5)", "SetTBarDead(0)"}},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc(("<FME Num=\"1\"><ME Num=\"0\">" + std::string(c.body) + "</ME></FME>").c_str());
        ASSERT_EQ(doc->SelectSection(eFME, 1), eERR_OK);
        RecordingME impl;
        // SetWipeType and SetTBarDead fail here, yet the result stays eERR_OK. A failing field
        // setter is not returned.
        impl.log.results = {{"SetWipeType", eERR_FAILED}, {"SetTBarDead", eERR_FAILED}};
        EXPECT_EQ(MEHandler(1).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK) << c.body;
        EXPECT_EQ(impl.log.calls, c.calls) << c.body;
    }

    // The setter clamps what XML brings.
    auto doc = Doc("<ME Num=\"0\"><WipeEdgeWidth>9000</WipeEdgeWidth></ME>");
    MESettings me;
    // The handler passes 9000 through; the real setter clamps it to 2048.
    EXPECT_EQ(MEHandler().ProcessXMLSettings(*doc, &me, nullptr), eERR_OK);
    EXPECT_EQ(me.GetWipeEdgeWidth(), 2048);

    // A failing child counts; no section is no error; no interface is.
    auto colour = Doc("<ME Num=\"0\"><WipeEdgeColor Num=\"0\"><Y>7</Y></WipeEdgeColor></ME>");
    RecordingME impl;
    impl.log.results = {{"wec.SetY", eERR_OUT_OF_RANGE}};
    // Unlike a field setter, a failing colour child is returned.
    EXPECT_EQ(MEHandler().ProcessXMLSettings(*colour, &impl, nullptr), eERR_OUT_OF_RANGE);
    EXPECT_EQ(impl.log.calls, (Calls{"wec.StartChunk", "wec.SetY(7)", "wec.EndChunk"}));
    auto none = Doc("<HME Num=\"0\"/>");
    // A document with no ME section is no error. Null interfaces with a section present give
    // eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(MEHandler().ProcessXMLSettings(*none, &impl, &impl), eERR_OK);
    EXPECT_EQ(MEHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(MEHandler, XMLCommandsAndQueries)
{
    // "TransDead" 0 still makes the T-bar dead; the order is fixed.
    auto doc = Doc("<ME Num=\"0\"><TransDead>0</TransDead><Cut/><AutoTrans/><Trans Num=\"0\"><Pos>123</Pos></Trans>"
                   "</ME>");
    RecordingME impl;
    impl.log.results = {{"Trans", eERR_FAILED}};
    // The calls run as Trans, AutoTrans, Cut, then SetTBarDead, whatever order the document uses.
    // Trans's failure is still returned after the later calls succeed.
    EXPECT_EQ(MEHandler().ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"Trans(123)", "AutoTrans", "Cut", "Cmd.SetTBarDead(1)"}));
    // With a null command interface the result is eERR_FAILED, not eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(MEHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    auto empty = Doc("<FME Num=\"0\"/>");
    EXPECT_EQ(MEHandler().ProcessXMLCommand(*empty, &impl), eERR_OK);

    // A settings query of a block with nothing set writes no "ME" at all.
    MESettings settings;
    MEStatus status;
    settings.UnSetAll();
    auto request = Doc("<ME Num=\"0\"><Query>3</Query><Recursive>1</Recursive></ME>");
    auto answer = Doc(nullptr);
    // Even a recursive query writes no "ME" element when nothing is set.
    EXPECT_EQ(MEHandler().ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
    // Status before settings; the children answer inside "ME".
    status.SetTBarDead(1);
    settings.SetTransTime(12);
    auto answer2 = Doc(nullptr);
    EXPECT_EQ(MEHandler().ProcessXMLQuery(*request, *answer2, &settings, &status, XML_QUERY_NONE), eERR_OK);
    // TBarDead comes out before TransTime, so status is written ahead of settings.
    EXPECT_EQ(Text(*answer2), "<ME Num=\"0\">\n  <TBarDead>1</TBarDead>\n  <TransTime>12</TransTime>\n</ME>\n");
    EXPECT_EQ(MEHandler().ProcessXMLQuery(*request, *answer2, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);
}

// Fresh records for each case keep one case's sets from showing in the next case's query.
void RunME(const CmdCase& c)
{
    MESettings settings;
    MEStatus status;
    RunCmdCase<RecordingME>(MEHandler(), settings, status, c);
}

TEST(MEHandler, MEAndCLN)
{
    // One bad option rejects the whole line with no calls: at least one of width 2049, time 1000,
    // type 13 or aspect 100.5 is refused. 2048 and 4096 are accepted at their limits. Position
    // 4097 and VPos 1000001 are skipped while HPos -1000000 is applied. A query answers without
    // running "--cut". CLN accepts 6 but not 7.
    const CmdCase cases[] = {
        {"ME", eCMD_MECARD_ME, eERR_CMD_PARAM_ERROR, {}, "ME -e -8999"},
        {"ME --wewidth 2049 --ttime 1000 --wtype 13 --car 100.5", eCMD_MECARD_ME, eERR_CMD_PARAM_ERROR, {},
         "ME -e -8999"},
        {"ME --wewidth 2048 --pos 4096", eCMD_MECARD_ME, eERR_OK, {"SetTransPos(4096)", "SetWipeEdgeWidth(2048)"},
         "ME -e +0000"},
        {"ME --pos 4097 --hpos -1000000 --vpos 1000001", eCMD_MECARD_ME, eERR_OK, {"SetWipeHPos(-1000000)"},
         "ME -e +0000"},
        {"ME --ttype 1 --wdir 2 --wetype 5 --tcurve 3 --artype 1778 --car -2.5", eCMD_MECARD_ME, eERR_OK,
         {"SetTransType(1)", "SetWipeDirection(2)", "SetWipeEdgeType(5)", "SetTransCurve(3)",
          "SetWipeAspectRatioType(1778)", "SetWipeCustomAspectRatio(-2.5)"},
         "ME -e +0000"},
        // The last option applied gives the answer.
        {"ME --ttime 5 --wtype 3", eCMD_MECARD_ME, eERR_OK, {"SetWipeType(3)", "SetTransTime(5)"}, "ME -e +0000",
         {{"SetWipeType", eERR_FAILED}}},
        {"ME --cut --atrn", eCMD_MECARD_ME, eERR_FAILED, {"Cut", "AutoTrans"}, "ME -e -9999",
         {{"AutoTrans", eERR_FAILED}}},
        {"ME --atrn --ttime 8", eCMD_MECARD_ME, eERR_OK, {"AutoTrans", "SetTransTime(8)"}, "ME -e +0000",
         {{"AutoTrans", eERR_FAILED}}},
        {"ME --qsettings --norecurse --cut", eCMD_MECARD_ME, eERR_OK, {}, "ME -e +0000" + kFreshME},
        {"CLN -?", eCMD_MECARD_CLN, eERR_OK, {}, "CLN -e +0000CLN -c 2\n -e 0\n"},
        {"CLN -c 6", eCMD_MECARD_CLN, eERR_OK, {"SetCLNOut(6)"}, "CLN -e +0000"},
        {"CLN -c 7", eCMD_MECARD_CLN, eERR_CMD_PARAM_ERROR, {}, "CLN -e -8999"},
        {"CLN -c x", eCMD_MECARD_CLN, eERR_CMD_PARAM_ERROR, {}, "CLN -e -8999"},
        {"CLN -c 0", eCMD_MECARD_CLN, eERR_FAILED, {"SetCLNOut(0)"}, "CLN -e -9999", {{"SetCLNOut", eERR_FAILED}}},
        {"TRNP --pos 5", eCMD_MECARD_TRNP, eERR_CMD_NOT_FOUND, {}, "TRNP -e -9000"},
        {"TRNWEP", eCMD_MECARD_TRNWEP, eERR_CMD_NOT_FOUND, {}, "TRNWEP -e -9000"},
    };
    for (const CmdCase& c : cases)
        RunME(c);
}

TEST(MEHandler, OutputCommandsAndMissingInterfaces)
{
    // "output" picks the output whose handler answers.
    MESettings settings;
    MEStatus status;
    RecordingME impl;
    MemoryConsole console;
    CmdLine pst("OUTPUT --output 1", eCMD_FRAME_OUTPUT, console.ui.get());
    // "--output 1" alone is a parameter error.
    EXPECT_EQ(MEHandler().ProcessCmd(pst.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_CMD_PARAM_ERROR);
    EXPECT_EQ(console.Take(), "OUTPUT -e -8999");
    CmdLine query("OUTPUT --output 2 --qsettings", eCMD_FRAME_OUTPUT, console.ui.get());
    // "--output 2" chooses the clean output. Setting all its flags makes the query write it.
    settings.GetCLNOutputSettings().SetAll();
    EXPECT_EQ(MEHandler().ProcessCmd(query.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_OK);
    const std::string sent = console.Take();
    EXPECT_EQ(sent.rfind("OUTPUT -e +0000<CLNOutput Num=\"0\">", 0), 0u) << sent;
    // Outputs 3 and -1, and a missing "--output", all give eERR_CMD_NOT_FOUND.
    for (const char* text : {"TP --output 3", "RASTER", "VIDCOL --output -1"})
    {
        CmdLine bad(text, eCMD_FRAME_TP, console.ui.get());
        EXPECT_EQ(MEHandler().ProcessCmd(bad.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  eERR_CMD_NOT_FOUND)
            << text;
        EXPECT_NE(console.Take().find("-e -9000"), std::string::npos) << text;
    }

    CmdLine me("ME --cut", eCMD_MECARD_ME, console.ui.get());
    // A null status record gives eERR_NO_IMPLEMENTOR and sends nothing to the console.
    EXPECT_EQ(MEHandler().ProcessCmd(me.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, nullptr),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    // HandleCLN with a null interface also fails before making any call.
    EXPECT_EQ(MEHandler().HandleCLN(me.cmd.get(), nullptr, &impl), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

} // namespace
