// The aux mixer: defaults and enable groups, XML both ways and its commands,
// the mixer types each output can take, and AUXME.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "mixer/MixerFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Renders the record through XMLText with recursion on, so child sections are included in the
// text.
std::string ToText(XMLIF& rec, eXMLQueryType type)
{
    return XMLText(rec, type, true);
}

TEST(AuxMixerSettings, DefaultsGroupsAndXML)
{
    AuxMixerSettings mixer;
    // A fresh record writes every settings field at its default (type 0, position 0, curve 0, time
    // 30), yet a status query of the same record writes nothing.
    const std::string fresh = "<AuxMixer Num=\"0\">\n  <AuxMixerType>0</AuxMixerType>\n  <TransPos>0</TransPos>\n"
                              "  <TransCurve>0</TransCurve>\n  <TransTime>30</TransTime>\n</AuxMixer>\n";
    EXPECT_EQ(ToText(mixer, XML_QUERY_SETTINGS), fresh);
    EXPECT_EQ(ToText(mixer, XML_QUERY_STATUS), "");
    // A fresh record already counts as set in the effect group.
    EXPECT_TRUE(mixer.AnythingSet(AuxMixerSettings::AUX_MIXER_EFFECT));

    // The position is in no group.
    mixer.UnSetAll();
    // Fields are written only while their set flag is on, so after UnSetAll the whole element
    // vanishes.
    EXPECT_EQ(ToText(mixer, XML_QUERY_SETTINGS), "");
    // The rate group marks only TransTime, so even a query for everything shows that single field.
    mixer.SetEnables(AuxMixerSettings::AUX_MIXER_RATE);
    EXPECT_EQ(ToText(mixer, XML_QUERY_ALL), "<AuxMixer Num=\"0\">\n  <TransTime>30</TransTime>\n</AuxMixer>\n");
    mixer.SetEnables(AuxMixerSettings::AUX_MIXER_OTHER);
    mixer.SetEnables(AuxMixerSettings::AUX_MIXER_EFFECT);
    // After the other and effect groups, the value 3 still leaves the position unset and reports
    // nothing set, so only SetAll brings TransPos back.
    mixer.SetEnables(3);
    EXPECT_FALSE(mixer.m_TransPosIsSet);
    EXPECT_FALSE(mixer.AnythingSet(3));
    mixer.SetAll();
    // SetAll restores the full fresh output, position included.
    EXPECT_EQ(ToText(mixer, XML_QUERY_SETTINGS), fresh);

    // A fresh status is set with one status field, AutoTransIP at 0, and it contributes nothing to
    // a settings query.
    AuxMixerStatus status;
    EXPECT_TRUE(status.AnythingSet());
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS),
              "<AuxMixer Num=\"0\">\n  <AutoTransIP>0</AutoTransIP>\n</AuxMixer>\n");
    EXPECT_EQ(ToText(status, XML_QUERY_SETTINGS), "");

    RecordingAuxMixer impl;
    mixer.SetTransCurve(TransCurve_Exp);
    EXPECT_EQ(mixer.CallIF(&impl), eERR_OK);
    // Replay follows a fixed order, type, position, curve, time, whatever order the setters ran
    // in; TransCurve_Exp is logged as 3.
    EXPECT_EQ(impl.log.calls, (Calls{"SetMixerType(0)", "SetTransPos(0)", "SetTransCurve(3)", "SetTransTime(30)"}));
}

TEST(AuxMixerHandler, ProcessXMLSettingsAndCommands)
{
    // The elements are deliberately out of order and hold values such as curve 9 and type 7, so
    // the test shows both the fixed call order and how each value is checked.
    auto doc = Doc("<Aux Num=\"2\"><AuxMixer Num=\"0\"><TransTime>7</TransTime><TransCurve>9</TransCurve>"
                   "<TransPos>5000</TransPos><AuxMixerType>7</AuxMixerType><AutoTransIP>1</AutoTransIP>"
                   "<Trans Num=\"0\"><Pos>123</Pos></Trans><Cut/><AutoTrans/></AuxMixer></Aux>");
    // The Aux section 2 must be selected before the handler reads the mixer element inside it.
    ASSERT_EQ(doc->SelectSection(eAUX, 2), eERR_OK);
    RecordingAuxMixer impl;
    impl.log.results = {{"SetTransPos", eERR_FAILED}, {"SetAutoTransInProgress", eERR_FAILED}};
    // Type and position as they come, the curve checked; failures not kept.
    EXPECT_EQ(AuxMixerHandler(2).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    // Curve 9 arrives as 0 while position 5000 and type 7 pass unchanged, and the failed
    // SetTransPos does not stop SetTransTime or the status call.
    EXPECT_EQ(impl.log.calls, (Calls{"SetMixerType(7)", "SetTransPos(5000)", "SetTransCurve(0)", "SetTransTime(7)",
                                     "SetAutoTransInProgress(1)"}));
    // Without any interface the settings pass returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(AuxMixerHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // Commands: the move, then the automatic transition, then the cut.
    impl.log.calls.clear();
    impl.log.results = {{"Trans", eERR_FAILED}};
    // Trans fails, yet AutoTrans and Cut still run, and the failure becomes the overall result.
    EXPECT_EQ(AuxMixerHandler().ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"Trans(123)", "AutoTrans", "Cut"}));
    // A null implementor for commands gives eERR_FAILED, not the eERR_NO_IMPLEMENTOR of the
    // settings pass.
    EXPECT_EQ(AuxMixerHandler().ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    // Pos lies outside the Trans element here, so no Trans is sent and the command still succeeds.
    auto trans = Doc("<AuxMixer Num=\"0\"><Trans Num=\"0\"/><Pos>9</Pos></AuxMixer>");
    impl.log.calls.clear();
    EXPECT_EQ(AuxMixerHandler().ProcessXMLCommand(*trans, &impl), eERR_OK);
    EXPECT_TRUE(impl.log.calls.empty());

    // Queries: status, settings, status then settings, never recursive.
    AuxMixerSettings settings;
    AuxMixerStatus status;
    settings.UnSetAll();
    auto request = Doc("<AuxMixer Num=\"0\"><Query>2</Query><Recursive>0</Recursive></AuxMixer>");
    auto answer = Doc(nullptr);
    // With XML_QUERY_NONE the document's Query value decides, and the settings are all unset, so
    // the answer stays empty.
    EXPECT_EQ(AuxMixerHandler().ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
    // Passing XML_QUERY_ALL takes over from the requested Query, so the status field is written as
    // well.
    EXPECT_EQ(AuxMixerHandler().ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_ALL), eERR_OK);
    EXPECT_EQ(Text(*answer), "<AuxMixer Num=\"0\">\n  <AutoTransIP>0</AutoTransIP>\n</AuxMixer>\n");
}

TEST(AuxMixer, MixerTypesByOutput)
{
    using Types = std::set<int>;
    // No set holds -1, 5 or 6, so those values must be rejected for every row.
    const Types none{}, outputChannel{0, 1}, mixing{0, 1, 2, 3}, plain{0, 3, 4};
    struct Row
    {
        ModuleType module;
        std::set<int> nums; // the output numbers the row holds for
        Types valid;
    };
    // Each row gives the valid types for the listed output numbers of one module. Note that
    // Crosspoint_Mixer_Module output 6 falls in the plain set, not the mixing one.
    const Row rows[] = {
        {Universal_Output_Module, {0, 1, 2, 7, 255}, outputChannel},
        {Aux_Output_Module, {0, 2, 4, 6}, mixing},
        {Aux_Output_Module, {1, 3, 5, 7, 8, 255}, plain},
        {Crosspoint_Mixer_Module, {0, 2, 4}, mixing},
        {Crosspoint_Mixer_Module, {1, 3, 5, 6, 7}, plain},
        {Native_Input_Module, {0, 1}, none},
        {Multiviewer_Module, {0}, none},
    };
    // Every listed output is checked against every type from -1 to 6, and a failure message names
    // the module, output and type.
    for (const Row& row : rows)
        for (int num : row.nums)
            for (int type = -1; type <= 6; ++type)
                EXPECT_EQ(IsValidMixerType(row.module, static_cast<UINT8>(num), static_cast<eAuxMixerType>(type)),
                          row.valid.count(type) == 1)
                    << row.module << " output " << num << " type " << type;

    // Only types 1 and 2 need the fader.
    for (int type = -1; type <= 6; ++type)
        EXPECT_EQ(MixerTypeNeedToUseFader(static_cast<eAuxMixerType>(type)), type == 1 || type == 2) << type;
}

TEST(AuxMixerHandler, AUXME)
{
    struct Case
    {
        const char* line;
        eSysErrors result;
        Calls calls;
        std::string sent;
        // Results to force from named implementor calls; an empty map leaves every call
        // succeeding.
        std::map<std::string, eSysErrors> results = {};
    };
    // The cases show these rules. Type 4 and time 1000 are rejected with -8999 and nothing called,
    // while time 999 is accepted. Time is set before type. Position 5000 is dropped without error
    // but 4096 becomes Trans. Cut runs before the curve whatever the line order. A failed curve or
    // AutoTrans is returned, but a failed Cut is not. A status query answers instead of cutting.
    const Case cases[] = {
        {"AUXME --ttype 4", eERR_CMD_PARAM_ERROR, {}, "AUXME -e -8999"},
        {"AUXME --ttype 3 --ttime 999", eERR_OK, {"SetTransTime(999)", "SetMixerType(3)"}, "AUXME -e +0000"},
        {"AUXME --ttime 1000", eERR_CMD_PARAM_ERROR, {}, "AUXME -e -8999"},
        {"AUXME --pos 5000 --tcurve 2", eERR_OK, {"SetTransCurve(2)"}, "AUXME -e +0000"},
        {"AUXME --pos 4096", eERR_OK, {"Trans(4096)"}, "AUXME -e +0000"},
        {"AUXME --tcurve 1 --cut", eERR_OUT_OF_RANGE, {"Cut", "SetTransCurve(1)"}, "AUXME -e -9994",
         {{"SetTransCurve", eERR_OUT_OF_RANGE}}},
        {"AUXME --cut --tcurve 1", eERR_OK, {"Cut", "SetTransCurve(1)"}, "AUXME -e +0000",
         {{"Cut", eERR_FAILED}}},
        {"AUXME --atrn", eERR_FAILED, {"AutoTrans"}, "AUXME -e -9999", {{"AutoTrans", eERR_FAILED}}},
        {"AUXME", eERR_CMD_PARAM_ERROR, {}, "AUXME -e -8999"},
        {"AUXME --qstatus --cut", eERR_OK, {},
         "AUXME -e +0000<AuxMixer Num=\"0\">\n  <AutoTransIP>0</AutoTransIP>\n</AuxMixer>\n"},
    };
    for (const Case& c : cases)
    {
        // Fresh records, recorder and console for each case, so no call or console text carries
        // over between cases.
        AuxMixerSettings settings;
        AuxMixerStatus status;
        RecordingAuxMixer impl;
        impl.log.results = c.results;
        MemoryConsole console;
        CmdLine line(c.line, eCMD_FRAME_AUXME, console.ui.get());
        EXPECT_EQ(AuxMixerHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        // Take returns what the handler sent to the console, so each case sees only its own reply.
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    AuxMixerSettings settings;
    AuxMixerStatus status;
    RecordingAuxMixer impl;
    MemoryConsole console;
    // A line built for a different command number is not handled: the handler returns
    // eERR_CMD_NOT_FOUND and sends -9000.
    CmdLine other("AUXOUT --cut", eCMD_MECARD_AUXOUT, console.ui.get());
    EXPECT_EQ(AuxMixerHandler().ProcessCmd(other.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_CMD_NOT_FOUND);
    EXPECT_EQ(console.Take(), "AUXOUT -e -9000");
    CmdLine auxme("AUXME --cut", eCMD_FRAME_AUXME, console.ui.get());
    // With a null first interface the handler returns eERR_NO_IMPLEMENTOR, sends nothing and calls
    // nothing.
    EXPECT_EQ(AuxMixerHandler().ProcessCmd(auxme.cmd.get(), nullptr, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(impl.log.calls.empty());
}

} // namespace
