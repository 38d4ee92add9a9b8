/*
 * Checks the DVE effect, which holds its own transition values and two key frames, beside a status
 * side with an auto-transition flag and IgnoreME. The tests cover defaults and wire order, the two
 * enable groups, and replay through CallIF and DiffAndCallIF. They also cover the XML settings,
 * command and query paths, and the DVEEFFECT, KEYFRAME and key-frame-routed console lines.
 * Values() prints the seven own values on one line so each row can state a whole result. kDefaults
 * and kNew describe a new effect as text and as values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"
#include "platform/Log.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// Wire order: freeze mode, arm, active key frame, key-frame count, position, curve, time.
const std::string kDefaults = "<FreezeMode>0</FreezeMode>\n<Arm>0</Arm>\n<ActvKyFrm>0</ActvKyFrm>\n"
                              "<NmKyFrms>1</NmKyFrms>\n<TransPos>0</TransPos>\n<TransCurve>0</TransCurve>\n"
                              "<TransTime>30</TransTime>\n";

// freeze arm active count position curve time.
std::string Values(DVEEffectGetIF& e)
{
    char text[80];
    // The unsigned getters are cast so %u matches its argument whatever their width. The other
    // three print with %d.
    std::snprintf(text, sizeof text, "%d %d %u %u %u %d %u", e.GetTransFreezeMode(), e.GetArmMode(),
                  static_cast<unsigned>(e.GetActiveKeyFrame()), static_cast<unsigned>(e.GetNumKeyFrames()),
                  static_cast<unsigned>(e.GetTransPos()), e.GetTransCurve(), static_cast<unsigned>(e.GetTransTime()));
    return text;
}

const char* kNew = "0 0 0 1 0 0 30";
} // namespace

TEST(DVEEffect, NewEffectWritesItsDefaultsInWireOrderWithoutRecursion)
{
    // The capture starts before construction, so any trace from the constructor would show.
    LogCapture log;
    DVEEffectSettings effect;
    EXPECT_EQ(Values(effect), kNew);
    EXPECT_EQ(log.All(), ""); // built before anyone could switch its trace on
    // Init numbers the key frames by their index.
    effect.Init(0);
    EXPECT_EQ(effect.m_KeyFrameSettings[0].m_num, 0);
    EXPECT_EQ(effect.m_KeyFrameSettings[1].m_num, 1);

    EmptyDoc settings;
    EXPECT_EQ(effect.ToXML(settings.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    // Without recursion, a settings write holds only the own values and no key frames.
    EXPECT_EQ(settings.Text(), "<DVEEfct Num=\"0\">\n" + kDefaults + "</DVEEfct>\n");
    // Other query types neither write nor recurse.
    for (eXMLQueryType type : {XML_QUERY_STATUS, XML_QUERY_NONE})
    {
        EmptyDoc doc;
        EXPECT_EQ(effect.ToXML(doc.doc, type, true), eERR_OK);
        EXPECT_EQ(doc.Text(), "") << type;
    }
    EmptyDoc all;
    effect.ToXML(all.doc, XML_QUERY_ALL, true);
    const std::string text = all.Text();
    const auto kf0 = text.find("<KyFrm Num=\"0\">");
    const auto kf1 = text.find("<KyFrm Num=\"1\">");
    EXPECT_NE(kf0, std::string::npos);
    EXPECT_LT(kf0, kf1);
    // The time line is 26 characters long. It ends exactly where key frame 0 starts, so the own
    // values come right before the key frames.
    EXPECT_EQ(text.rfind("<TransTime>30</TransTime>\n", kf0) + 26, kf0); // own values before the key frames

    // The status: nothing until Init, which sets both values to 0.
    DVEEffectStatus status;
    EXPECT_FALSE(status.AnythingSet());
    status.Init(0);
    EmptyDoc statusDoc;
    // The status block lists AutoTransIP before IgnoreME.
    status.ToXML(statusDoc.doc, XML_QUERY_STATUS, false);
    EXPECT_EQ(statusDoc.Text(), "<DVEEfct Num=\"0\">\n<AutoTransIP>0</AutoTransIP>\n<IgnoreME>0</IgnoreME>\n</DVEEfct>\n");

    // Traces: five setters name themselves, the two key-frame numbers are silent.
    effect.DebugMode(1, "E", false);
    LogCapture traces;
    effect.SetTransPos(7);
    effect.SetActiveKeyFrame(1);
    effect.SetNumKeyFrames(1);
    effect.SetArmMode(Mode_On);
    EXPECT_EQ(traces.All(), "[E]DVEEffectSettings::SetTransPos(7)\n[E]DVEEffectSettings::SetArmMode(1)\n");
    // The effect's label reaches each key frame with KF and its index added.
    EXPECT_EQ(effect.m_KeyFrameSettings[1].GetDebugLabel(), "EKF1:");
    DVEEffectHandler handler;
    // The handler passes its label down to its key-frame handlers too.
    handler.DebugMode(1, "H", true);
    EXPECT_EQ(handler.m_KeyFrameHandler[0].GetDebugLabel(), "HKF0:");
}

TEST(DVEEffect, EnableGroupsSplitTheArmModeFromEverythingElse)
{
    using S = DVEEffectSettings;
    DVEEffectSettings effect;
    effect.UnSetAll();
    EXPECT_FALSE(effect.AnythingSet());
    // The FX group covers the arm mode alone.
    effect.SetEnables(S::DVE_EFFECT_FX_ENABLE);
    EXPECT_TRUE(effect.AnythingSet(S::DVE_EFFECT_FX_ENABLE));
    EXPECT_FALSE(effect.AnythingSet(S::DVE_EFFECT_OTHERS_ENABLE));
    EXPECT_TRUE(effect.m_ArmModeIsSet);

    effect.UnSetAll();
    // The others group covers the six other own values and every key frame's nested fields, such
    // as the shadow rectangle and the strobe interval.
    effect.SetEnables(S::DVE_EFFECT_OTHERS_ENABLE);
    EXPECT_FALSE(effect.m_ArmModeIsSet);
    EXPECT_FALSE(effect.AnythingSet(S::DVE_EFFECT_FX_ENABLE));
    EXPECT_TRUE(effect.m_TransFreezeModeIsSet && effect.m_ActiveKeyFrameIsSet && effect.m_NumKeyFramesIsSet &&
                effect.m_TransPosIsSet && effect.m_TransCurveIsSet && effect.m_TransTimeIsSet);
    EXPECT_TRUE(effect.m_KeyFrameSettings[1].m_ShadowSettings.m_RectSettings.m_HSizeIsSet);
    EXPECT_TRUE(effect.m_KeyFrameSettings[0].m_StrobeIntervalIsSet);

    // A key frame alone makes the others' group answer true; unknown groups do nothing.
    effect.UnSetAll();
    effect.m_KeyFrameSettings[1].SetOpacity(3.0f);
    EXPECT_TRUE(effect.AnythingSet(S::DVE_EFFECT_OTHERS_ENABLE));
    effect.UnSetEnables(S::DVE_EFFECT_OTHERS_ENABLE);
    EXPECT_FALSE(effect.AnythingSet());
    effect.SetEnables(static_cast<S::tag_eDVEffectEnables>(7));
    EXPECT_FALSE(effect.AnythingSet());
    EXPECT_FALSE(effect.AnythingSet(7));
}

TEST(DVEEffect, ReplaysGoInWireOrderWithoutAChunkAndKeyFrameGettersCheckTheIndex)
{
    DVEEffectSettings effect;
    // With the key frames' flags cleared, the expected call list holds only the seven own setters.
    effect.m_KeyFrameSettings[0].UnSetAll();
    effect.m_KeyFrameSettings[1].UnSetAll();
    DVEEffectRecorder target;
    EXPECT_EQ(effect.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.Calls(), "SetTransFreezeMode(0) SetArmMode(0) SetActiveKeyFrame(0) SetNumKeyFrames(1) "
                              "SetTransPos(0) SetTransCurve(0) SetTransTime(30) ");
    target.calls.clear();
    effect.SetTransTime(45);
    target.result = eERR_FAILED;
    // After the first replay the target holds the effect's old values, so only the new time
    // differs. Unlike the XML settings path, the failing setter's eERR_FAILED is the result here.
    EXPECT_EQ(effect.DiffAndCallIF(&target, &target), eERR_FAILED);
    EXPECT_EQ(target.Calls(), "SetTransTime(45) ");
    // A null target gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(effect.CallIF(nullptr), eERR_NO_IMPLEMENTOR);

    // Key-frame getters accept indices 0 and 1 only. Indices 2 and 255 return nullptr on the set,
    // XML and status sides.
    EXPECT_EQ(effect.GetKeyFrameSetIF(1), &effect.m_KeyFrameSettings[1]);
    EXPECT_EQ(effect.GetKeyFrameSetIF(2), nullptr);
    EXPECT_EQ(effect.GetKeyFrameXMLIF(255), nullptr);
    DVEEffectStatus status;
    EXPECT_EQ(status.GetKeyFrameGetStatusIF(2), nullptr);
}

TEST(DVEEffect, SettingsDocumentKeepsUncheckedNumbersAndCorrectsModes)
{
    struct Row
    {
        const char* inner;
        const char* calls;
        const char* values;
    };
    // Unchecked numbers pass as given: position 5000 and 65535, active key frame 7 and count 0.
    // Arm 2 and curve 9 arrive as 0. The second row shows that calls follow wire order, not
    // document order.
    const Row rows[] = {
        {"<Arm>2</Arm><TransPos>5000</TransPos>", "SetArmMode(0) SetTransPos(5000) ", "0 0 0 1 5000 0 30"},
        {"<TransTime>12</TransTime><TransCurve>9</TransCurve><ActvKyFrm>7</ActvKyFrm><FreezeMode>1</FreezeMode>",
         "SetTransFreezeMode(1) SetActiveKeyFrame(7) SetTransCurve(0) SetTransTime(12) ", "1 0 7 1 0 0 12"},
        {"<NmKyFrms>0</NmKyFrms><TransPos>65535</TransPos>", "SetNumKeyFrames(0) SetTransPos(65535) ",
         "0 0 0 0 65535 0 30"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><DVEEfct Num=\"0\">") + row.inner +
                           "<AutoTransIP>1</AutoTransIP></DVEEfct></Frame>",
                       eFrameSettings, 0);
        DVEEffectRecorder target;
        target.result = eERR_FAILED; // setters' results are not kept
        DVEEffectStatus status;
        DVEEffectHandler handler;
        handler.Init(1); // still instance 0
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, &status), eERR_OK) << row.inner;
        EXPECT_EQ(target.Calls(), row.calls) << row.inner;
        EXPECT_EQ(Values(target), row.values) << row.inner;
        // The AutoTransIP element in every document goes to the status, which leaves IgnoreME
        // unset.
        EXPECT_EQ(status.GetAutoTransInProgress(), 1);
        EXPECT_FALSE(status.m_IgnoreMETransIsSet);
    }

    // A key frame's fault is the result.
    ReceivedDoc in("<Frame Num=\"0\"><DVEEfct Num=\"0\"><KyFrm Num=\"1\"><Opacity>5</Opacity></KyFrm></DVEEfct>"
                   "</Frame>",
                   eFrameSettings, 0);
    DVEEffectSettings settings;
    settings.Init(0);
    DVEEffectHandler handler;
    handler.Init(0);
    // Key frame 1 receives the opacity, and key frame 0 keeps its default 100.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, nullptr), eERR_OK);
    EXPECT_EQ(settings.m_KeyFrameSettings[1].GetOpacity(), 5.0f);
    EXPECT_EQ(settings.m_KeyFrameSettings[0].GetOpacity(), 100.0f);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(DVEEffect, CommandDocumentTransThenAutoTransThenCutThenKeyFrames)
{
    struct Row
    {
        const char* inner;
        const char* calls;
        int resets1;
        eSysErrors result;
    };
    // Commands go out as Trans, AutoTrans, Cut, then key frames, whatever the document order. A
    // Trans with no Pos sends nothing, and a Trans of another number is ignored with eERR_OK.
    // Position 70000 wraps to 16 bits: 70000 minus 65536 is 4464. Every row that sends a command
    // returns the recorder's eERR_FAILED.
    const Row rows[] = {
        {"<Cut/><Trans Num=\"0\"><Pos>2048</Pos></Trans>", "Trans(2048) Cut() ", 0, eERR_FAILED},
        {"<AutoTrans>1</AutoTrans><Cut/><Trans Num=\"0\"></Trans><KyFrm Num=\"1\"><Reset/></KyFrm>",
         "AutoTrans() Cut() ", 1, eERR_FAILED},
        {"<Trans Num=\"1\"><Pos>5</Pos></Trans>", "", 0, eERR_OK},
        {"<Trans Num=\"0\"><Pos>70000</Pos></Trans>", "Trans(4464) ", 0, eERR_FAILED},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><DVEEfct Num=\"0\">") + row.inner + "</DVEEfct></Frame>",
                       eFrameSettings, 0);
        DVEEffectCommands commands;
        // Failing on purpose lets the result show whether any command was sent.
        commands.result = eERR_FAILED;
        DVEEffectHandler handler;
        handler.Init(0);
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), row.result) << row.inner;
        EXPECT_EQ(commands.Calls(), row.calls) << row.inner;
        EXPECT_EQ(commands.keyFrames[1].resets, row.resets1) << row.inner;
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_NO_IMPLEMENTOR);
    }
}

TEST(DVEEffect, QueryAnswersOwnSectionThenBothKeyFrames)
{
    DVEEffectSettings settings;
    settings.Init(0);
    DVEEffectStatus status;
    status.Init(0);
    DVEEffectHandler handler;
    handler.Init(0);
    ReceivedDoc in("<Frame Num=\"0\"><DVEEfct Num=\"0\"><Query>3</Query><Recursive>0</Recursive></DVEEfct></Frame>",
                   eFrameSettings, 0);
    EmptyDoc out;
    // A non-recursive query with this Query value writes the status values first, then the
    // settings values, and no key frames.
    EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(out.Text(), "<DVEEfct Num=\"0\">\n<AutoTransIP>0</AutoTransIP>\n<IgnoreME>0</IgnoreME>\n" + kDefaults +
                              "</DVEEfct>\n");
    EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, XML_QUERY_NONE), eERR_NO_IMPLEMENTOR);
}

TEST(DVEEffect, DVEEFFECTOptionsInOrderAndKeyFrameRouting)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string reply;
        const char* calls;
        const char* values;
    };
    // Console values are range-checked where XML values are not: position 5000 rejects the line
    // and nothing changes. Position 4096, curve 3, time 999, count 0 and active key frame 1 are
    // taken. --cut and --atrn are sent in that order and fail with the recorder's result. KEYFRAME
    // accepts only key frame 0 or 1, and RECT --kfall sets both key frames' shadow rectangles.
    const Row rows[] = {
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --pos 5000", eERR_CMD_PARAM_ERROR, "DVEEFFECT -e -8999", "", kNew},
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --freeze 1 --cut", eERR_OK, "DVEEFFECT -e +0000", "Cut() ",
         "1 0 0 1 0 0 30"},
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --cut --atrn", eERR_FAILED, "DVEEFFECT -e -9999", "Cut() AutoTrans() ",
         kNew},
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --pos 4096 --curve 3 --time 999 --numkf 0 --activekf 1 --arm 1",
         eERR_OK, "DVEEFFECT -e +0000", "", "0 1 1 0 4096 3 999"},
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --curve 4 --time 1000 --activekf 2 ?", eERR_CMD_PARAM_ERROR,
         "DVEEFFECT -e -8999", "", kNew},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --kf 2 --strobeint 9", eERR_CMD_PARAM_ERROR, "KEYFRAME -e -8999", "",
         kNew},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --keyframe 1 --strobeint 9", eERR_OK, "KEYFRAME -e +0000", "", kNew},
        {eCMD_FRAME_RECT, "RECT --kfall --hpos 3", eERR_OK, "RECT -e +0000", "", kNew},
        {eCMD_FRAME_CARD, "CARD --kf 0", eERR_CMD_NOT_FOUND, "CARD -e -9000", "", kNew},
    };
    for (const Row& row : rows)
    {
        DVEEffectSettings settings;
        settings.Init(0);
        DVEEffectStatus status;
        status.Init(0);
        DVEEffectCommands commands;
        // Only rows that send a command can report eERR_FAILED.
        commands.result = eERR_FAILED;
        DVEEffectHandler handler;
        handler.Init(0);
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(commands.Calls(), row.calls) << row.line;
        EXPECT_EQ(Values(settings), row.values) << row.line;
        if (row.number == eCMD_DVECARD_KEYFRAME && row.result == eERR_OK)
        {
            EXPECT_EQ(settings.m_KeyFrameSettings[1].GetStrobeInterval(), 9u);
            // Key frame 0 keeps its strobe interval of 2.
            EXPECT_EQ(settings.m_KeyFrameSettings[0].GetStrobeInterval(), 2u);
        }
        if (row.number == eCMD_FRAME_RECT)
        {
            // Both key frames' shadow rectangles; one status line for the two.
            EXPECT_EQ(settings.m_KeyFrameSettings[0].m_ShadowSettings.m_RectSettings.GetHPos(), 3);
            EXPECT_EQ(settings.m_KeyFrameSettings[1].m_ShadowSettings.m_RectSettings.GetHPos(), 3);
        }
    }

    // An effect given a missing interface answers without touching it.
    DVEEffectSettings settings;
    DVEEffectStatus status;
    DVEEffectHandler handler;
    Line line(eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --cut");
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
}
