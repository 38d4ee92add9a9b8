/*
 * Checks the DVE card model, a card block plus two DVE channels, across channel naming, XML
 * writing and replay to a set interface. It also checks how XML documents and console lines are
 * routed to the channel or card block they name. CardTarget logs its chunk calls and can decline
 * through NeedToSetIF, while PlainTarget keeps the interface's defaults. DVECardModel from the
 * support header bundles a handler with settings, status and commands for the routing tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// A card's set side that logs its chunk and answers NeedToSetIF as told;
// its channels are recorders whose setters fail.
struct CardTarget : DVECardSetIF
{
    // When need is false, CallIF replays nothing, not even the chunk.
    bool NeedToSetIF() override { return need; }
    void StartChunk() override { log += "Start "; }
    void EndChunk() override { log += "End "; }
    CardSetIF* GetCardSetIF() override { return &card; }
    // Indices above 1 return nullptr, matching the two channels.
    DVEChannelSetIF* GetDVEChannelSetIF(unsigned char n) override { return n < 2 ? &channels[n] : nullptr; }

    bool need = true;
    std::string log;
    CardSettings card;
    DVEChannelRecorder channels[2];
};
// The defaults: NeedToSetIF true, empty chunk operations.
struct PlainTarget : DVECardSetIF
{
    CardSetIF* GetCardSetIF() override { return &card; }
    DVEChannelSetIF* GetDVEChannelSetIF(unsigned char n) override { return n < 2 ? &channels[n] : nullptr; }
    CardSettings card;
    DVEChannelRecorder channels[2];
};
} // namespace

TEST(DVECard, ChannelsNamedForTheCardAndWrittenOnlyWithRecursion)
{
    DVECardSettings card;
    // Init(1) names both channels after card 1 and numbers them 0 and 1.
    card.Init(1);
    EXPECT_EQ(std::string(card.m_DVEChannelSettings[0].GetName()), "DVE_10_1");
    EXPECT_EQ(std::string(card.m_DVEChannelSettings[1].GetName()), "DVE_10_2");
    EXPECT_EQ(card.GetDVEChannelSetIF(2), nullptr);
    EXPECT_EQ(card.GetDVEChannelXMLIF(1), &card.m_DVEChannelSettings[1]);

    EmptyDoc flat;
    // Without recursion the card writes nothing, since it has no values of its own outside its
    // children.
    EXPECT_EQ(card.ToXML(flat.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    EXPECT_EQ(flat.Text(), "");
    EmptyDoc deep;
    // With recursion the DVECard block wraps both channels, channel 0 first.
    EXPECT_EQ(card.ToXML(deep.doc, XML_QUERY_SETTINGS, true), eERR_OK);
    const std::string text = deep.Text();
    EXPECT_EQ(text.find("<DVECard Num=\"1\">\n<DVEChnl Num=\"0\">\n<DVEName>DVE_10_1</DVEName>"), 0u);
    EXPECT_NE(text.find("<DVEChnl Num=\"1\">\n<DVEName>DVE_10_2</DVEName>"), std::string::npos);
    EXPECT_EQ(text.find("<Card"), std::string::npos); // the card block has no settings
    EmptyDoc status;
    // The settings side writes nothing for a status query, even with recursion.
    card.ToXML(status.doc, XML_QUERY_STATUS, true);
    EXPECT_EQ(status.Text(), "");

    DVECardStatus cardStatus;
    cardStatus.Init(1);
    EXPECT_EQ(cardStatus.m_DVEChannelStatus[1].m_num, 1);
    EmptyDoc statusDoc;
    // The status side writes the card block's state first inside the card section, and writes
    // nothing for a settings query.
    cardStatus.ToXML(statusDoc.doc, XML_QUERY_STATUS, true);
    EXPECT_EQ(statusDoc.Text().find("<DVECard Num=\"1\">\n<Card Num=\"0\">\n<CardState>0</CardState>"), 0u);
    EmptyDoc settingsDoc;
    cardStatus.ToXML(settingsDoc.doc, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(settingsDoc.Text(), "");

    // Labels build down the tree from the prefix. The card adds CH with the channel number, or
    // CARD. The handler adds the channel number and then EFCT for the effect.
    card.DebugMode(1, "D", true);
    EXPECT_EQ(card.m_DVEChannelSettings[1].GetDebugLabel(), "DCH1:");
    EXPECT_EQ(card.m_CardSettings.GetDebugLabel(), "DCARD:");
    DVECardHandler handler(0);
    handler.DebugMode(1, "H", false);
    EXPECT_EQ(handler.m_DVEChannelHandler[0].m_DVEEffectHandler.GetDebugLabel(), "HCH0:EFCT:");
}

TEST(DVECard, ReplayAsksNeedToSetIFAndIgnoresTheChannelsResults)
{
    DVECardSettings card;
    card.Init(0);
    // With need false, CallIF still returns eERR_OK but sends no chunk and no channel call.
    CardTarget skip;
    skip.need = false;
    EXPECT_EQ(card.CallIF(&skip), eERR_OK);
    EXPECT_EQ(skip.log, "");
    EXPECT_TRUE(skip.channels[0].calls.empty());

    CardTarget target;
    target.channels[0].result = eERR_FAILED;
    target.channels[1].result = eERR_FAILED;
    // Both channels fail every setter, yet the result is eERR_OK. The calls sit between StartChunk
    // and EndChunk, six per channel in wire order.
    EXPECT_EQ(card.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.log, "Start End ");
    EXPECT_EQ(target.channels[0].Calls(), "SetName(DVE_9_1) SetSharpness(0) SetFlickerFilter(20) "
                                          "SetMotionThreshold(15) SetDeinterlacerType(0) SetXPTOutput(71) ");
    EXPECT_EQ(std::string(target.channels[1].values.GetName()), "DVE_9_2");

    PlainTarget plain;
    // PlainTarget's defaults allow the replay, so channel 1 still receives its six setters.
    EXPECT_EQ(card.CallIF(&plain), eERR_OK);
    EXPECT_EQ(plain.channels[1].calls.size(), 6u);

    // Only what differs, no chunk, and the channels' faults are not counted.
    DVECardSettings seen;
    seen.Init(0);
    // The previous state differs only in channel 1's sharpness, so only that setter is sent, with
    // the card's value 0.
    seen.m_DVEChannelSettings[1].SetSharpness(3);
    CardTarget diff;
    diff.channels[1].result = eERR_FAILED;
    EXPECT_EQ(card.DiffAndCallIF(&diff, &seen), eERR_OK);
    EXPECT_EQ(diff.log, "");
    EXPECT_EQ(diff.channels[0].Calls(), "");
    EXPECT_EQ(diff.channels[1].Calls(), "SetSharpness(0) ");
    // A null in either position gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(card.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(card.DiffAndCallIF(&diff, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(card.DiffAndCallIF(nullptr, &seen), eERR_NO_IMPLEMENTOR);
}

TEST(DVECard, SettingsAndCommandDocumentsReachCardBlockAndChannels)
{
    ReceivedDoc in("<Frame Num=\"0\"><DVECard Num=\"1\"><Card Num=\"0\"><CardState>2</CardState></Card>"
                   "<DVEChnl Num=\"1\"><XPTOut>67</XPTOut><DVEEfct Num=\"0\"><KyFrm Num=\"1\"><Opacity>9</Opacity>"
                   "</KyFrm></DVEEfct></DVEChnl></DVECard></Frame>",
                   eFrameSettings, 0);
    DVECardModel model(1);
    // Handler 1 picks DVECard 1. The card block's state goes to status, and the channel's output
    // and key-frame opacity go to settings. Channel 0, absent from the document, keeps its default
    // output.
    EXPECT_EQ(model.handler.ProcessXMLSettings(in.doc, &model.settings, &model.status), eERR_OK);
    EXPECT_EQ(model.status.m_CardStatus.GetCardState(), Card_Ready);
    EXPECT_EQ(model.settings.m_DVEChannelSettings[1].GetXPTOutput(), XPTOutput_FME0_FILL0);
    EXPECT_EQ(model.settings.m_DVEChannelSettings[1].m_DVEEffectSettings.m_KeyFrameSettings[1].GetOpacity(), 9.0f);
    EXPECT_EQ(model.settings.m_DVEChannelSettings[0].GetXPTOutput(), XPTOutput_TEST_OUT);
    EXPECT_EQ(model.handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    DVECardModel other(0); // card 0 finds no section of its own
    EXPECT_EQ(other.handler.ProcessXMLSettings(in.doc, &other.settings, &other.status), eERR_OK);
    // Without a matching section, the status keeps Card_NotInstall and the result is still
    // eERR_OK.
    EXPECT_EQ(other.status.m_CardStatus.GetCardState(), Card_NotInstall);

    ReceivedDoc cmd("<Frame Num=\"0\"><DVECard Num=\"1\"><DVEChnl Num=\"0\"><DVEEfct Num=\"0\"><Trans Num=\"0\">"
                    "<Pos>100</Pos></Trans></DVEEfct></DVEChnl></DVECard></Frame>",
                    eFrameSettings, 0);
    // The Trans command reaches channel 0's effect only.
    EXPECT_EQ(model.handler.ProcessXMLCommand(cmd.doc, &model.commands), eERR_OK);
    EXPECT_EQ(model.commands.channels[0].effect.Calls(), "Trans(100) ");
    EXPECT_EQ(model.commands.channels[1].effect.Calls(), "");
    EXPECT_EQ(model.handler.ProcessXMLCommand(cmd.doc, nullptr), eERR_NO_IMPLEMENTOR);

    ReceivedDoc query("<Frame Num=\"0\"><DVECard Num=\"1\"><Query>2</Query><Recursive>1</Recursive></DVECard></Frame>",
                      eFrameSettings, 0);
    EmptyDoc out;
    // A recursive query on card 1 includes the channels' settings, so channel 1's name appears.
    EXPECT_EQ(model.handler.ProcessXMLQuery(query.doc, out.doc, &model.settings, &model.status, XML_QUERY_NONE),
              eERR_OK);
    EXPECT_NE(out.Text().find("<DVEName>DVE_10_2</DVEName>"), std::string::npos);
}

TEST(DVECard, ConsoleLinesGoToTheChosenChannelOrTheCardBlock)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        const char* replyStart;
        INT16 sharp0, sharp1;
    };
    // --channel and --ch both choose the channel, and channel 2 or a DVECHAN without a channel is
    // a parameter error. A bare DVECARD is a parameter error, while its query form succeeds. CARD
    // goes to the card block and answers with its XML, SRC goes through channel 1 to key frame 0's
    // source, and an unknown number is not found.
    const Row rows[] = {
        {eCMD_DVECARD_DVECHAN, "DVECHAN --channel 1 --sharp 5", eERR_OK, "DVECHAN -e +0000", 0, 5},
        {eCMD_DVECARD_DVECHAN, "DVECHAN --ch 0 --sharp -5", eERR_OK, "DVECHAN -e +0000", -5, 0},
        {eCMD_DVECARD_DVECHAN, "DVECHAN --ch 2 --sharp 5", eERR_CMD_PARAM_ERROR, "DVECHAN -e -8999", 0, 0},
        {eCMD_DVECARD_DVECHAN, "DVECHAN --sharp 5", eERR_CMD_PARAM_ERROR, "DVECHAN -e -8999", 0, 0},
        {eCMD_DVECARD_DVECARD, "DVECARD", eERR_CMD_PARAM_ERROR, "DVECARD -e -8999", 0, 0},
        {eCMD_DVECARD_DVECARD, "DVECARD --qall --norecurse", eERR_OK, "DVECARD -e +0000", 0, 0},
        {eCMD_FRAME_CARD, "CARD --qstatus", eERR_OK, "CARD -e +0000<Card Num=\"0\">", 0, 0},
        {eCMD_FRAME_SRC, "SRC --ch 1 --kf 0 -x 9", eERR_OK, "SRC -e +0000", 0, 0},
        {eCMD_UICARD_PIP + 100, "NOPE --ch 1", eERR_CMD_NOT_FOUND, "NOPE -e -9000", 0, 0},
    };
    for (const Row& row : rows)
    {
        DVECardModel model(0);
        Line line(row.number, row.line);
        EXPECT_EQ(model.Run(line.cmd.get()), row.result) << row.line;
        // rfind from position 0 checks that the reply starts with the expected text, since query
        // replies carry XML after it.
        EXPECT_EQ(line.Reply().rfind(row.replyStart, 0), 0u) << row.line;
        EXPECT_EQ(model.settings.m_DVEChannelSettings[0].GetSharpness(), row.sharp0) << row.line;
        EXPECT_EQ(model.settings.m_DVEChannelSettings[1].GetSharpness(), row.sharp1) << row.line;
        if (row.number == eCMD_FRAME_SRC)
        {
            EXPECT_EQ(model.settings.m_DVEChannelSettings[1].m_DVEEffectSettings.m_KeyFrameSettings[0]
                          .m_SrcSettings.GetXPTInput(),
                      9);
        }
    }

    // Any missing interface: no reply at all.
    DVECardModel model(0);
    Line line(eCMD_DVECARD_DVECHAN, "DVECHAN --ch 0 --sharp 5");
    // Here the second status position is null, and the line is refused before channel 0's
    // sharpness changes.
    EXPECT_EQ(model.handler.ProcessCmd(line.cmd.get(), &model.commands, &model.settings, &model.settings,
                                       &model.settings, &model.status, nullptr, &model.status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(model.settings.m_DVEChannelSettings[0].GetSharpness(), 0);
}
