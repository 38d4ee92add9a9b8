// Fade to black: defaults, XML both ways, the AutoTrans command, FTB and
// FTBATRN.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "mixer/MixerFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Every query in this file recurses.
std::string ToText(XMLIF& rec, eXMLQueryType type)
{
    return XMLText(rec, type, true);
}

// A fresh FTB's settings, in write order; reused below as the expected query answer and the
// --qsettings reply.
const std::string kFreshFTB =
    "<FTB Num=\"0\">\n  <TransTime>30</TransTime>\n  <Mode>0</Mode>\n  <TransCurve>0</TransCurve>\n</FTB>\n";

TEST(FTBSettings, DefaultsGroupsAndReplay)
{
    FTBSettings ftb;
    EXPECT_EQ(ToText(ftb, XML_QUERY_SETTINGS), kFreshFTB);
    // Settings hold no status fields, so a status query on them is empty.
    EXPECT_EQ(ToText(ftb, XML_QUERY_STATUS), "");
    FTBStatus status;
    // A fresh FTBStatus writes nothing, even for XML_QUERY_ALL, until a field is set.
    EXPECT_EQ(ToText(status, XML_QUERY_ALL), "");
    status.SetAutoTransInProgress(1);
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS), "<FTB Num=\"0\">\n  <AutoTransIP>1</AutoTransIP>\n</FTB>\n");

    ftb.UnSetAll();
    ftb.SetEnables(FTBSettings::FTB_MODE);
    // After these two calls only Mode is written, so group 3 adds no other visible field here.
    ftb.SetEnables(3);
    EXPECT_EQ(ToText(ftb, XML_QUERY_ALL), "<FTB Num=\"0\">\n  <Mode>0</Mode>\n</FTB>\n");
    ftb.SetAll();
    // Dropping the rate group leaves TransTime out of the replay, so only SetMode and
    // SetTransCurve are called.
    ftb.UnSetEnables(FTBSettings::FTB_RATE);
    ftb.SetTransCurve(TransCurve_Exp);

    RecordingFTB impl;
    impl.log.results = {{"SetMode", eERR_FAILED}};
    // SetMode fails, SetTransCurve still runs, and the failure is the result; TransCurve_Exp is
    // logged as 3.
    EXPECT_EQ(ftb.CallIF(&impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"SetMode(0)", "SetTransCurve(3)"}));
    impl.log.calls.clear();
    // Nothing differs from the values the fake now holds, so no setter is called.
    EXPECT_EQ(ftb.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, Calls{});
    EXPECT_EQ(ftb.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(FTBHandler, XMLBothWays)
{
    // The status first; the curve checked (7 is linear), the rest as it comes.
    auto doc = Doc("<HME Num=\"0\"><FTB Num=\"0\"><TransCurve>7</TransCurve><Mode>300</Mode>"
                   "<TransTime>45</TransTime><AutoTransIP>1</AutoTransIP><AutoTrans/></FTB></HME>");
    ASSERT_EQ(doc->SelectSection(eHME, 0), eERR_OK);
    RecordingFTB impl;
    // The status setter's failure is not returned: the answer stays OK.
    impl.log.results = {{"SetAutoTransInProgress", eERR_FAILED}};
    EXPECT_EQ(FTBHandler().ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls,
              (Calls{"SetAutoTransInProgress(1)", "SetTransTime(45)", "SetMode(44)", "SetTransCurve(0)"}));
    impl.log.calls.clear();
    impl.log.results = {{"SetTransTime", eERR_OUT_OF_RANGE}};
    // Without a status record only the settings are applied, and SetTransTime's out-of-range
    // becomes the result.
    EXPECT_EQ(FTBHandler().ProcessXMLSettings(*doc, &impl, nullptr), eERR_OUT_OF_RANGE);
    EXPECT_EQ(FTBHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    impl.log.calls.clear();
    impl.log.results = {{"AutoTrans", eERR_FAILED}};
    // The empty AutoTrans element is the one command here; its failure is returned.
    EXPECT_EQ(FTBHandler().ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, Calls{"AutoTrans"});
    EXPECT_EQ(FTBHandler().ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);

    FTBSettings settings;
    FTBStatus status;
    // Query 2 asks for settings only, so the answer is the fresh settings text.
    auto request = Doc("<HME Num=\"0\"><FTB Num=\"0\"><Query>2</Query><Recursive>0</Recursive></FTB></HME>");
    ASSERT_EQ(request->SelectSection(eHME, 0), eERR_OK);
    auto answer = Doc(nullptr);
    EXPECT_EQ(FTBHandler().ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), kFreshFTB);
    auto statusAnswer = Doc(nullptr);
    // With XML_QUERY_STATUS passed in, the answer is empty, since a fresh status writes nothing.
    EXPECT_EQ(FTBHandler().ProcessXMLQuery(*request, *statusAnswer, &settings, &status, XML_QUERY_STATUS), eERR_OK);
    EXPECT_EQ(Text(*statusAnswer), "");
}

TEST(FTBHandler, FTBAndFTBATRN)
{
    // The handler's own output; the command framework answers the rest.
    const CmdCase cases[] = {
        {"FTB -t 1000", eCMD_MECARD_FTB, eERR_CMD_PARAM_ERROR, {}, ""},
        {"FTB", eCMD_MECARD_FTB, eERR_CMD_PARAM_ERROR, {}, ""},
        {"FTB -t 45 -c 2", eCMD_MECARD_FTB, eERR_OK, {"SetTransTime(45)", "SetTransCurve(2)"}, ""},
        {"FTB -t 45 -c 4", eCMD_MECARD_FTB, eERR_FAILED, {"SetTransTime(45)"}, "", {{"SetTransTime", eERR_FAILED}}},
        {"FTB -?", eCMD_MECARD_FTB, eERR_OK, {}, "FTB -e +0000FTB -t 30\n"},
        {"FTB --qsettings", eCMD_MECARD_FTB, eERR_OK, {}, "FTB -e +0000" + kFreshFTB},
        {"FTBATRN", eCMD_MECARD_FTBATRN, eERR_FAILED, {"AutoTrans"}, "", {{"AutoTrans", eERR_FAILED}}},
        {"ME -t 5", eCMD_MECARD_ME, eERR_OK, {}, ""},
    };
    for (const CmdCase& c : cases)
    {
        FTBSettings settings;
        FTBStatus status;
        RunCmdCase<RecordingFTB>(FTBHandler(), settings, status, c);
    }

    FTBSettings settings;
    RecordingFTB impl;
    MemoryConsole console;
    CmdLine line("FTBATRN", eCMD_MECARD_FTBATRN, console.ui.get());
    // A null status record makes the command fail with NO_IMPLEMENTOR before AutoTrans is called.
    EXPECT_EQ(FTBHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, nullptr),
              eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

} // namespace
