/*
 * Checks a single DVE channel: its defaults, its name built from channel and card numbers, and the
 * enable groups that reach into its effect. It also covers the XML settings and command paths, and
 * the DVECHAN console line with the effect and key-frame lines it passes on. Values() flattens the
 * six getters into one line so each row can state a whole result. kOwn is the own-value block that
 * channel 1 on card 0 writes in wire order.
 */
#include <gtest/gtest.h>

#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"
#include "platform/Log.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// name sharpness flicker motion deinterlacer output.
std::string Values(DVEChannelGetIF& c)
{
    return std::string(c.GetName()) + " " + std::to_string(c.GetSharpness()) + " " +
           std::to_string(c.GetFlickerFilter()) + " " + std::to_string(c.GetMotionThreshold()) + " " +
           std::to_string(c.GetDeinterlacerType()) + " " + std::to_string(c.GetXPTOutput());
}

// Wire order: name, sharpness, flicker, motion, deinterlacer, output.
const std::string kOwn = "<DVEName>DVE_9_2</DVEName>\n<Sharp>0</Sharp>\n<Flick>20</Flick>\n<Motion>15</Motion>\n"
                         "<DIntclr>0</DIntclr>\n<XPTOut>71</XPTOut>\n";
} // namespace

TEST(DVEChannel, DefaultsNamesAndWireOrder)
{
    DVEChannelSettings channel;
    // Before Init the name is NoName.
    EXPECT_EQ(Values(channel), "NoName 0 20 15 0 71");
    struct Row
    {
        UINT8 channel;
        UINT8 card;
        const char* name;
    };
    // Any channel above 0 is named as the second channel, and any card above 0 as card 1. m_num
    // still keeps the number given, as the rows with channel 5 and 3 show.
    const Row rows[] = {{0, 0, "DVE_9_1"}, {1, 0, "DVE_9_2"}, {0, 1, "DVE_10_1"}, {1, 1, "DVE_10_2"},
                        {5, 0, "DVE_9_2"}, {0, 7, "DVE_10_1"}, {3, 9, "DVE_10_2"}};
    for (const Row& row : rows)
    {
        DVEChannelSettings c;
        c.SetSharpness(4);
        c.Init(row.channel, row.card);
        EXPECT_EQ(c.m_num, row.channel);
        EXPECT_EQ(std::string(c.GetName()), row.name);
        EXPECT_EQ(c.GetSharpness(), 4); // Init leaves the other values
        // Init also numbers the effect 0 and its key frames by index.
        EXPECT_EQ(c.m_DVEEffectSettings.m_num, 0);
        EXPECT_EQ(c.m_DVEEffectSettings.m_KeyFrameSettings[1].m_num, 1);
    }

    channel.Init(1, 0);
    EmptyDoc flat;
    EXPECT_EQ(channel.ToXML(flat.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    EXPECT_EQ(flat.Text(), "<DVEChnl Num=\"1\">\n" + kOwn + "</DVEChnl>\n");
    // With recursion the effect writes itself whatever the query asks.
    EmptyDoc status;
    // A status query writes neither the channel's own values nor anything from the effect.
    channel.ToXML(status.doc, XML_QUERY_STATUS, true);
    EXPECT_EQ(status.Text(), "");
    EmptyDoc all;
    channel.ToXML(all.doc, XML_QUERY_SETTINGS, true);
    // A recursive settings write puts the own block first and the effect right after it.
    EXPECT_EQ(all.Text().find("<DVEChnl Num=\"1\">\n" + kOwn + "<DVEEfct Num=\"0\">"), 0u);

    LogCapture log;
    // With recursion on, the label reaches the effect and its key frames, and each adds its own
    // part after C.
    channel.DebugMode(1, "C", true);
    channel.SetName("x");
    channel.SetXPTOutput(XPTOutput_AUX1);
    channel.CallIF(nullptr);
    // SetXPTOutput's line carries no class name, and CallIF logs its entry even with a null
    // target.
    EXPECT_EQ(log.All().find("[C]DVEChannelSettings::SetName(x)\n[C]SetXPTOutput(70)\n[C]DVEChannelSettings::CallIF\n"),
              0u);
    EXPECT_EQ(channel.m_DVEEffectSettings.GetDebugLabel(), "CEFCT:");
    EXPECT_EQ(channel.m_DVEEffectSettings.m_KeyFrameSettings[0].GetDebugLabel(), "CEFCT:KF0:");
}

TEST(DVEChannel, EnableGroupsReachIntoTheEffectButNotItsArmMode)
{
    using S = DVEChannelSettings;
    DVEChannelSettings channel;
    channel.UnSetAll();
    // The output group covers the name as well as the output.
    channel.SetEnables(S::DVE_CHNL_XPTOUTPUT_ENABLE);
    EXPECT_TRUE(channel.m_NameIsSet && channel.m_XPTOutputIsSet);
    EXPECT_TRUE(channel.AnythingSet(S::DVE_CHNL_XPTOUTPUT_ENABLE));
    EXPECT_FALSE(channel.AnythingSet(S::DVE_CHNL_OTHERS_ENABLE));

    channel.UnSetAll();
    // The others group covers the four remaining own values and the effect's others, down to
    // key-frame opacity, but not the effect's arm mode.
    channel.SetEnables(S::DVE_CHNL_OTHERS_ENABLE);
    EXPECT_FALSE(channel.m_NameIsSet || channel.m_XPTOutputIsSet);
    EXPECT_TRUE(channel.m_SharpnessIsSet && channel.m_FlickerFilterIsSet && channel.m_MotionThresholdIsSet &&
                channel.m_DeinterlacerIsSet);
    EXPECT_TRUE(channel.m_DVEEffectSettings.m_TransTimeIsSet);
    EXPECT_FALSE(channel.m_DVEEffectSettings.m_ArmModeIsSet);
    EXPECT_TRUE(channel.m_DVEEffectSettings.m_KeyFrameSettings[1].m_OpacityIsSet);

    // The effect's own group alone answers for the channel's.
    channel.UnSetAll();
    channel.m_DVEEffectSettings.SetTransPos(1);
    EXPECT_TRUE(channel.AnythingSet(S::DVE_CHNL_OTHERS_ENABLE));
    channel.UnSetEnables(S::DVE_CHNL_OTHERS_ENABLE);
    EXPECT_FALSE(channel.AnythingSet());
    // The arm mode lies outside the others group, so only the no-argument AnythingSet sees it.
    channel.m_DVEEffectSettings.SetArmMode(Mode_On);
    EXPECT_FALSE(channel.AnythingSet(S::DVE_CHNL_OTHERS_ENABLE));
    EXPECT_TRUE(channel.AnythingSet());
}

TEST(DVEChannel, SettingsDocumentRangesAndKeptResults)
{
    struct Row
    {
        const char* inner;
        eSysErrors result; // the recorder fails every setter
        const char* calls;
        const char* values;
    };
    // Setters follow the channel's field order, not the document's: XPTOut 80 comes first but is
    // called last, and it arrives as 0, as does deinterlacer 2. Rows touching sharpness, output,
    // deinterlacer or motion expect eERR_FAILED from the failing recorder. The name and flicker
    // row expects eERR_OK, and it keeps flicker -3.
    const Row rows[] = {
        {"<XPTOut>80</XPTOut><Sharp>50</Sharp>", eERR_FAILED, "SetSharpness(50) SetXPTOutput(0) ",
         "NoName 50 20 15 0 0"},
        {"<DVEName>Key A</DVEName><Flick>-3</Flick>", eERR_OK, "SetName(Key A) SetFlickerFilter(-3) ",
         "Key A 0 -3 15 0 71"},
        {"<DIntclr>2</DIntclr>", eERR_FAILED, "SetDeinterlacerType(0) ", "NoName 0 20 15 0 71"},
        {"<Motion>99</Motion><DVEEfct Num=\"0\"><TransTime>7</TransTime></DVEEfct>", eERR_FAILED,
         "SetMotionThreshold(99) ", "NoName 0 20 99 0 71"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><DVEChnl Num=\"1\">") + row.inner + "</DVEChnl></Frame>",
                       eFrameSettings, 0);
        DVEChannelRecorder target;
        target.result = eERR_FAILED;
        DVEChannelStatus status;
        DVEChannelHandler handler;
        // Init(1) makes this handler answer DVEChnl 1.
        handler.Init(1);
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, &status), row.result) << row.inner;
        EXPECT_EQ(target.Calls(), row.calls) << row.inner;
        EXPECT_EQ(Values(target), row.values) << row.inner;
    }
    // The effect was reached through the channel, instance 0 under channel 1.
    ReceivedDoc in("<Frame Num=\"0\"><DVEChnl Num=\"1\"><DVEEfct Num=\"0\"><TransTime>7</TransTime>"
                   "<IgnoreME>1</IgnoreME></DVEEfct></DVEChnl></Frame>",
                   eFrameSettings, 0);
    DVEChannelSettings settings;
    DVEChannelStatus status;
    DVEChannelHandler handler(1);
    EXPECT_EQ(handler.m_DVEEffectHandler.m_num, 0);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, &status), eERR_OK);
    EXPECT_EQ(settings.m_DVEEffectSettings.GetTransTime(), 7);
    // The effect's settings go to the effect inside the channel settings, and its IgnoreME goes to
    // the effect inside the channel status.
    EXPECT_EQ(status.m_DVEEffectStatus.GetIgnoreMETrans(), 1);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // XML commands go to the effect.
    ReceivedDoc cmd("<Frame Num=\"0\"><DVEChnl Num=\"1\"><DVEEfct Num=\"0\"><AutoTrans/></DVEEfct></DVEChnl></Frame>",
                    eFrameSettings, 0);
    DVEChannelCommands commands;
    EXPECT_EQ(handler.ProcessXMLCommand(cmd.doc, &commands), eERR_OK);
    EXPECT_EQ(commands.effect.Calls(), "AutoTrans() ");
    EXPECT_EQ(handler.ProcessXMLCommand(cmd.doc, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(DVEChannel, DVECHANOptionsAndTheEffectCommandsItPassesOn)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string reply;
        const char* values;
    };
    // The values of a channel after Init(1, 0).
    const char* kNew = "DVE_9_2 0 20 15 0 71";
    // Sharpness 11 and the whole fourth line leave the values unchanged, while the reply still
    // reports success. The sharpness -10 line is applied in full, name and output included.
    // DVEEFFECT and SHADOW lines pass on to the effect and to key frame 1's shadow, and CARD is
    // not found.
    const Row rows[] = {
        {eCMD_DVECARD_DVECHAN, "DVECHAN --sharp 11", eERR_OK, "DVECHAN -e +0000", kNew},
        {eCMD_DVECARD_DVECHAN, "DVECHAN --motion 3", eERR_OK, "DVECHAN -e +0000", "DVE_9_2 0 20 3 0 71"},
        {eCMD_DVECARD_DVECHAN, "DVECHAN -n Fill -x 60 --sharp -10 --flicker 0 --deint 1", eERR_OK,
         "DVECHAN -e +0000", "Fill -10 0 15 1 60"},
        {eCMD_DVECARD_DVECHAN, "DVECHAN -x 72 --flicker 21 --deint 2 --motion 16", eERR_OK, "DVECHAN -e +0000",
         kNew},
        {eCMD_DVECARD_DVEEFFECT, "DVEEFFECT --time 12", eERR_OK, "DVEEFFECT -e +0000", kNew},
        {eCMD_FRAME_SHADOW, "SHADOW --kf 1 --edge 4", eERR_OK, "SHADOW -e +0000", kNew},
        {eCMD_FRAME_CARD, "CARD", eERR_CMD_NOT_FOUND, "CARD -e -9000", kNew},
    };
    for (const Row& row : rows)
    {
        DVEChannelSettings settings;
        settings.Init(1, 0);
        DVEChannelStatus status;
        DVEChannelCommands commands;
        DVEChannelHandler handler(1);
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Values(settings), row.values) << row.line;
        if (row.number == eCMD_DVECARD_DVEEFFECT)
        {
            EXPECT_EQ(settings.m_DVEEffectSettings.GetTransTime(), 12);
        }
        if (row.number == eCMD_FRAME_SHADOW)
        {
            EXPECT_EQ(settings.m_DVEEffectSettings.m_KeyFrameSettings[1].m_ShadowSettings.GetShadowEdgeWidth(), 4u);
        }
    }
}
