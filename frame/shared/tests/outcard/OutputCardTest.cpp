// The universal output card and the native aux output card: the source
// buckets of every card, a card number without buckets, "HasVxp", the
// enable groups, the routing by "ch" and "o" with each card's error codes,
// child getters past their tables and the replay rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "outcard/UOFakes.h"
#include "platform/Log.h"

namespace
{

using Calls = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part)
{
    // True when part occurs anywhere in text; an empty part always matches.
    return text.find(part) != std::string::npos;
}

// The one reply line of a command carries its result.
void ExpectReply(const std::string& sent, eSysErrors result, const char* line)
{
    char reply[16];
    // The result is printed with a forced sign, zero-padded to five characters. For example, 0
    // gives " -e +0000" and -12 gives " -e -0012", so the match is exact on the code.
    std::snprintf(reply, sizeof reply, " -e %+05d", static_cast<int>(result));
    EXPECT_TRUE(Has(sent, reply)) << line << ": " << sent;
}

void ExpectBucket(const SrcSettings& src, int bucket, const std::string& what)
{
    // A bucket source needs the bucket type, the bucket number and both of their is-set flags; a
    // right number with a flag left clear still fails.
    EXPECT_EQ(src.m_SrcType, SrcType_Bucket) << what;
    EXPECT_EQ(src.m_SrcBucket, bucket) << what;
    EXPECT_TRUE(src.m_SrcTypeIsSet && src.m_SrcBucketIsSet) << what;
}

TEST(UOCard, BucketsOfEveryCard)
{
    // Cards 0 to 2 each own one bucket pair per channel. Program is 30 + 2*card + n and preview is
    // 69 + 2*card + n, so card 1, channel 1 gets 33 and 72.
    for (UINT8 card = 0; card < 3; ++card)
    {
        UOCardSettings settings;
        settings.Init(card);
        EXPECT_EQ(settings.m_num, card);
        for (UINT8 n = 0; n < UOCardHandler::NUM_OUTPUTS; ++n)
        {
            const UOChannelSettings& ch = settings.m_UOChannelSettings[n];
            const std::string what = "card " + std::to_string(card) + " channel " + std::to_string(n);
            EXPECT_EQ(ch.m_num, n) << what;
            ExpectBucket(ch.m_SrcSettings, 30 + 2 * card + n, what);
            ExpectBucket(ch.m_PvwSrcSettings, 69 + 2 * card + n, what);
        }
    }
}

TEST(NACard, BucketsOfEveryCard)
{
    // Each native aux card takes eight consecutive buckets. Aux source is 6 + 8*card + n and
    // preview is 45 + 8*card + n, so card 2, aux 0 gets 22 and 61.
    for (UINT8 card = 0; card < 3; ++card)
    {
        NACardSettings settings;
        settings.Init(card);
        NACardStatus status;
        status.Init(card);
        EXPECT_EQ(settings.m_num, card);
        EXPECT_EQ(status.m_num, card);
        for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        {
            const AUXSettings& aux = settings.m_AUXSettings[n];
            const std::string what = "card " + std::to_string(card) + " aux " + std::to_string(n);
            EXPECT_EQ(aux.m_num, n) << what;
            EXPECT_EQ(status.m_AUXStatus[n].m_num, n) << what;
            ExpectBucket(aux.m_AuxSrcSettings, 6 + 8 * card + n, what);
            ExpectBucket(aux.m_PvwSrcSettings, 45 + 8 * card + n, what);
        }
    }
}

// A card number that names no card in slots 11..13 has no buckets: the
// sources are left alone (never bucket 255) and the error is logged.
TEST(OutputCards, CardNumberWithoutBucketsLeavesSourcesAlone)
{
    // 3, 7 and 255 all lie outside cards 0 to 2. The card number is still stored, but no source
    // may turn into a bucket or take 255, and a single captured log line must say so.
    for (UINT8 index : {3, 7, 255})
    {
        LogCapture log;
        UOCardSettings uo;
        // The snapshot is taken before Init, so it holds the default-constructed source that Init
        // is expected to leave in place.
        const SrcSettings before = uo.m_UOChannelSettings[1].m_SrcSettings;
        uo.Init(index);
        EXPECT_EQ(uo.m_num, index);
        for (const UOChannelSettings& ch : uo.m_UOChannelSettings)
        {
            EXPECT_EQ(ch.m_SrcSettings.m_SrcBucket, before.m_SrcBucket) << int(index);
            EXPECT_EQ(ch.m_SrcSettings.m_SrcType, before.m_SrcType) << int(index);
            EXPECT_NE(ch.m_PvwSrcSettings.m_SrcBucket, 255) << int(index);
        }
        NACardSettings na;
        na.Init(index);
        for (const AUXSettings& aux : na.m_AUXSettings)
        {
            EXPECT_NE(aux.m_AuxSrcSettings.m_SrcBucket, 255) << int(index);
            EXPECT_NE(aux.m_AuxSrcSettings.m_SrcType, SrcType_Bucket) << int(index);
        }
        EXPECT_TRUE(Has(log.All(), "No source bucket")) << int(index) << log.All();
    }
}

TEST(OutputCards, GettersPastTheTablesAnswerNull)
{
    UOCardSettings uo;
    UOCardStatus uoStatus;
    NACardSettings na;
    NACardStatus naStatus;
    // Walks every UINT8 value. Each getter must answer non-null exactly below its table size and
    // null from there up to 255.
    for (unsigned i = 0; i < 256; ++i)
    {
        const UINT8 n = static_cast<UINT8>(i);
        const bool channel = i < UOCardHandler::NUM_OUTPUTS;
        const bool aux = i < NACardHandler::NUM_AUX;
        EXPECT_EQ(uo.GetUOChannelSetIF(n) != nullptr, channel) << i;
        EXPECT_EQ(uo.GetUOChannelXMLIF(n) != nullptr, channel) << i;
        EXPECT_EQ(uoStatus.GetUOChannelGetStatusIF(n) != nullptr, channel) << i;
        EXPECT_EQ(na.GetAUXGetIF(n) != nullptr, aux) << i;
        EXPECT_EQ(naStatus.GetAUXSetStatusIF(n) != nullptr, aux) << i;
    }
}

TEST(UOCard, HasVxp)
{
    UOCardStatus status;
    // A fresh status counts HasVxp as set and writes it as 0 in a status query, but writes nothing
    // at all in a settings query.
    EXPECT_TRUE(status.m_hasVxpIsSet);
    EXPECT_TRUE(Has(XMLText(status, XML_QUERY_STATUS, false), "<HasVxp>0</HasVxp>"));
    EXPECT_EQ(XMLText(status, XML_QUERY_SETTINGS, false), "");

    struct Case
    {
        const char* value;
        bool has;
    };
    // Any non-zero text, such as "7", reads as true.
    for (const Case& c : {Case{"7", true}, Case{"0", false}, Case{"1", true}})
    {
        UOCardStatus s;
        s.Init(1);
        // The status starts at the opposite value, so every case proves that the document changed
        // it.
        s.SetHasVxp(!c.has);
        const std::string xml = std::string("<UOCard Num=\"1\"><HasVxp>") + c.value + "</HasVxp></UOCard>";
        // A null settings pointer is accepted here because the document holds only status
        // elements.
        EXPECT_EQ(UOCardHandler(1).ProcessXMLSettings(*Doc(xml.c_str()), nullptr, &s), eERR_OK) << c.value;
        EXPECT_EQ(s.GetHasVxp(), c.has) << c.value;
    }
}

TEST(UOCard, EnableGroupsReachBothChannels)
{
    UOCardSettings settings;
    settings.Init(0);
    // All flags are cleared first so that flags raised by Init cannot hide what SetEnables raises.
    settings.UnSetAll();
    EXPECT_FALSE(settings.AnythingSet(UOCardSettings::UOC_MIXER_RATE));
    // The mixer-rate group raises transition time on both channels but leaves transition curve and
    // the clock offset clear. Group 3 is unknown and tests false.
    settings.SetEnables(UOCardSettings::UOC_MIXER_RATE);
    for (const UOChannelSettings& ch : settings.m_UOChannelSettings)
    {
        EXPECT_TRUE(ch.m_AuxMixerSettings.m_TransTimeIsSet);
        EXPECT_FALSE(ch.m_AuxMixerSettings.m_TransCurveIsSet);
        EXPECT_FALSE(ch.m_HClockOffsetIsSet);
    }
    EXPECT_TRUE(settings.AnythingSet(UOCardSettings::UOC_MIXER_RATE));
    EXPECT_FALSE(settings.AnythingSet(UOCardSettings::UOC_OUTPUT));
    EXPECT_FALSE(settings.AnythingSet(3));
    settings.SetEnables(UOCardSettings::UOC_OUTPUT);
    EXPECT_TRUE(settings.m_UOChannelSettings[1].m_DVISyncPolarityIsSet);
    // Clearing the mixer-rate group after raising the output group leaves that group false,
    // because transition time is not part of the output group.
    settings.UnSetEnables(UOCardSettings::UOC_MIXER_RATE);
    EXPECT_FALSE(settings.AnythingSet(UOCardSettings::UOC_MIXER_RATE));

    settings.UnSetAll();
    // SetAll reaches down into the sources and the button flags, which no enable group touches.
    settings.SetAll();
    EXPECT_TRUE(settings.m_UOChannelSettings[0].m_SrcSettings.m_SrcBucketIsSet);
    EXPECT_TRUE(settings.m_UOChannelSettings[1].m_iPGMBtnIsSet);
}

template <class Handler, class CmdIF, class Settings, class Status>
CmdRun Line(Handler& handler, CmdIF& cmd, Settings& settings, Status& status, const char* text, INT32 number)
{
    // Forwards to RunLine. The returned CmdRun carries the handler's result and the console text
    // that was sent.
    return RunLine(handler, cmd, settings, status, text, number);
}

TEST(UOCard, RoutesByChannel)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        int pgm0;
        int pgm1;
    };
    // On card 1, channel 0 starts at bucket 32 and channel 1 at 33. A missing channel, channel 2,
    // and commands addressed to a whole card or to another card kind each answer
    // eERR_CMD_NOT_FOUND and leave both sources as they were.
    const Case cases[] = {
        {"SRC --ch 1 --srcbucket 3", eCMD_FRAME_SRC, eERR_OK, 32, 3},
        {"SRC --ch 0 --srcbucket 3", eCMD_FRAME_SRC, eERR_OK, 3, 33},
        {"SRC --ch 2 --srcbucket 3", eCMD_FRAME_SRC, eERR_CMD_NOT_FOUND, 32, 33},
        {"SRC --srcbucket 3", eCMD_FRAME_SRC, eERR_CMD_NOT_FOUND, 32, 33},
        {"UOCHAN --sharp 2", eCMD_UOCARD_UOCHAN, eERR_CMD_NOT_FOUND, 32, 33},
        {"UOCHAN --ch 2 --sharp 2", eCMD_UOCARD_UOCHAN, eERR_CMD_NOT_FOUND, 32, 33},
        {"UOCARD", eCMD_UOCARD_UOCARD, eERR_CMD_NOT_FOUND, 32, 33},
        {"NACARD", eCMD_NACARD_NACARD, eERR_CMD_NOT_FOUND, 32, 33},
        {"AUXOUT --ch 0 -o 0", eCMD_MECARD_AUXOUT, eERR_CMD_NOT_FOUND, 32, 33},
    };
    for (const Case& c : cases)
    {
        // A fresh handler, settings and recorder are built for every case, so no case sees changes
        // made by an earlier one.
        UOCardHandler handler(1);
        UOCardSettings settings;
        settings.Init(1);
        UOCardStatus status;
        status.Init(1);
        RecordingUOCardCmd cmd;
        const CmdRun run = Line(handler, cmd, settings, status, c.line, c.number);
        EXPECT_EQ(run.result, c.result) << c.line;
        EXPECT_EQ(settings.m_UOChannelSettings[0].m_SrcSettings.GetSrcBucket(), c.pgm0) << c.line;
        EXPECT_EQ(settings.m_UOChannelSettings[1].m_SrcSettings.GetSrcBucket(), c.pgm1) << c.line;
        ExpectReply(run.sent, c.result, c.line);
    }

    UOCardHandler handler(1);
    UOCardSettings settings;
    settings.Init(1);
    UOCardStatus status;
    status.Init(1);
    RecordingUOCardCmd cmd;
    EXPECT_EQ(Line(handler, cmd, settings, status, "AUXME --ch 1 --cut", eCMD_FRAME_AUXME).result, eERR_OK);
    // "--ch 1" reaches only channel 1's aux mixer, and channel 0's log stays empty.
    EXPECT_EQ(cmd.m_Channel[1].m_AuxMixer.log.calls, Calls{"Cut"});
    EXPECT_TRUE(cmd.m_Channel[0].m_AuxMixer.log.calls.empty());
    EXPECT_EQ(Line(handler, cmd, settings, status, "UOCHAN --ch 1 --sharp 4", eCMD_UOCARD_UOCHAN).result, eERR_OK);
    EXPECT_EQ(settings.m_UOChannelSettings[1].GetSharpness(), 4);
    // A bare "UOCARD" is refused in the table above, but a status query without recursion answers
    // with the card's own HasVxp element.
    const CmdRun card = Line(handler, cmd, settings, status, "UOCARD --qstatus --norecurse", eCMD_UOCARD_UOCARD);
    EXPECT_EQ(card.result, eERR_OK);
    EXPECT_TRUE(Has(card.sent, "<HasVxp>0</HasVxp>")) << card.sent;
    const CmdRun base = Line(handler, cmd, settings, status, "CARD --qstatus", eCMD_FRAME_CARD);
    EXPECT_EQ(base.result, eERR_OK);
    // A null command is turned away with eERR_NO_IMPLEMENTOR before anything else is looked at.
    EXPECT_EQ(handler.ProcessCmd(nullptr, &cmd, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
}

TEST(NACard, RoutesByAuxOutput)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        int reached; // the aux output whose mixer saw Cut, or -1
    };
    // The native aux card reports every routing failure as eERR_CMD_PARAM_ERROR, where the
    // universal card uses eERR_CMD_NOT_FOUND. "-o" must be 0 to 7, and "-o 8" or no "-o" is
    // refused.
    const Case cases[] = {
        {"AUXME -o 7 --cut", eCMD_FRAME_AUXME, eERR_OK, 7},
        {"AUXME -o 0 --cut", eCMD_FRAME_AUXME, eERR_OK, 0},
        {"AUXME -o 8 --cut", eCMD_FRAME_AUXME, eERR_CMD_PARAM_ERROR, -1},
        {"AUXME --cut", eCMD_FRAME_AUXME, eERR_CMD_PARAM_ERROR, -1},
        {"AUXOUT -o 8 -x 3", eCMD_MECARD_AUXOUT, eERR_CMD_PARAM_ERROR, -1},
        {"AUXOUT -x 3", eCMD_MECARD_AUXOUT, eERR_CMD_PARAM_ERROR, -1},
        {"UOCHAN --ch 0 -o 0 --sharp 2", eCMD_UOCARD_UOCHAN, eERR_CMD_PARAM_ERROR, -1},
        {"SRC -o 0 --srcbucket 2", eCMD_FRAME_SRC, eERR_CMD_PARAM_ERROR, -1},
        {"NACARD", eCMD_NACARD_NACARD, eERR_CMD_PARAM_ERROR, -1},
    };
    for (const Case& c : cases)
    {
        NACardHandler handler(2);
        NACardSettings settings;
        settings.Init(2);
        NACardStatus status;
        status.Init(2);
        RecordingNACardCmd cmd;
        const CmdRun run = Line(handler, cmd, settings, status, c.line, c.number);
        EXPECT_EQ(run.result, c.result) << c.line;
        for (int o = 0; o < NACardHandler::NUM_AUX; ++o)
        {
            // Only the aux output named in reached may have seen Cut; every other output must
            // still have an empty log.
            const Calls expected = o == c.reached ? Calls{"Cut"} : Calls{};
            EXPECT_EQ(cmd.m_AUX[o].m_AuxMixer.log.calls, expected) << c.line << " aux " << o;
            // No case may move an aux source: card 2 starts at 6 + 16 = 22, so aux o keeps 22 + o.
            EXPECT_EQ(settings.m_AUXSettings[o].m_AuxSrcSettings.GetSrcBucket(), 22 + o) << c.line;
        }
        ExpectReply(run.sent, c.result, c.line);
    }
    NACardHandler handler(2);
    NACardSettings settings;
    settings.Init(2);
    NACardStatus status;
    status.Init(2);
    RecordingNACardCmd cmd;
    const CmdRun query = Line(handler, cmd, settings, status, "NACARD --qsettings", eCMD_NACARD_NACARD);
    EXPECT_EQ(query.result, eERR_OK);
    EXPECT_TRUE(Has(query.sent, "<NACard Num=\"2\">")) << query.sent.substr(0, 200);
    EXPECT_TRUE(Has(query.sent, "<Aux Num=\"7\">"));
    // With "--bus 0", "-x 3" lands in aux 3's preview source as crosspoint input 3.
    EXPECT_EQ(Line(handler, cmd, settings, status, "AUXOUT -o 3 --bus 0 -x 3", eCMD_MECARD_AUXOUT).result, eERR_OK);
    EXPECT_EQ(settings.m_AUXSettings[3].m_PvwSrcSettings.GetXPTInput(), 3);
}

TEST(OutputCards, XMLCommandsWithoutInterface)
{
    auto uo = Doc("<UOCard Num=\"0\"/>");
    // With no command interface, the two cards answer differently: the universal card returns
    // eERR_FAILED and the native card returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(UOCardHandler(0).ProcessXMLCommand(*uo, nullptr), eERR_FAILED);
    auto na = Doc("<NACard Num=\"0\"/>");
    EXPECT_EQ(NACardHandler(0).ProcessXMLCommand(*na, nullptr), eERR_NO_IMPLEMENTOR);
    RecordingNACardCmd naCmd;
    // The section nesting picks aux 5 on card 1, and only that output's mixer may record Cut.
    auto cut = Doc("<NACard Num=\"1\"><Aux Num=\"5\"><AuxMixer Num=\"0\"><Cut/></AuxMixer></Aux></NACard>");
    EXPECT_EQ(NACardHandler(1).ProcessXMLCommand(*cut, &naCmd), eERR_OK);
    EXPECT_EQ(naCmd.m_AUX[5].m_AuxMixer.log.calls, Calls{"Cut"});
    RecordingUOCardCmd uoCmd;
    auto uoCut = Doc("<UOCard Num=\"1\"><UOChannel Num=\"1\"><AuxMixer Num=\"0\"><Cut/></AuxMixer></UOChannel>"
                     "</UOCard>");
    EXPECT_EQ(UOCardHandler(1).ProcessXMLCommand(*uoCut, &uoCmd), eERR_OK);
    EXPECT_EQ(uoCmd.m_Channel[1].m_AuxMixer.log.calls, Calls{"Cut"});
}

TEST(NACard, QueriesWithoutRecursionAnswerNothing)
{
    NACardSettings settings;
    settings.Init(0);
    NACardStatus status;
    status.Init(0);
    // Query 3 with Recursive 0 and XML_QUERY_NONE is expected to write nothing at all into the
    // answer.
    auto request = Doc("<NACard Num=\"0\"><Query>3</Query><Recursive>0</Recursive></NACard>");
    auto answer = Doc(nullptr);
    EXPECT_EQ(NACardHandler(0).ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
}

// The implementor of the card's set interface: the chunk brackets and the
// share hook in order, each aux output recording into the same log.
class RecordingNACardSet : public NACardSetIF
{
public:
    // Returning false is expected to make CallIF skip the target completely, chunk brackets
    // included.
    bool NeedToSetIF() override { return need; }
    void StartChunk() override { log.Record("StartChunk", ""); }
    void EndChunk() override { log.Record("EndChunk", ""); }
    void HandleShareSources() override { log.Record("HandleShareSources", ""); }
    CardSetIF* GetCardSetIF() override { return &card; }
    // Aux outputs 0 to 7 map onto the array, and anything past 7 answers null.
    AUXSetIF* GetAUXSetIF(unsigned char n) override { return n < 8 ? &aux[n] : nullptr; }

    bool need = true;
    CallLog log;
    CardSettings card;
    std::array<AUXSettings, 8> aux;
};

TEST(NACard, ReplayShareSourcesOnlyWhenSomethingIsSet)
{
    NACardSettings settings;
    settings.Init(1);
    RecordingNACardSet target;
    // Card 1 replays its settings into the target. Aux 4 receives bucket 6 + 8*1 + 4 = 18, and the
    // share hook runs between the chunk brackets.
    EXPECT_EQ(settings.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.log.calls, (Calls{"StartChunk", "HandleShareSources", "EndChunk"}));
    EXPECT_EQ(target.aux[4].m_AuxSrcSettings.GetSrcBucket(), 18);

    settings.UnSetAll();
    RecordingNACardSet quiet;
    EXPECT_EQ(settings.CallIF(&quiet), eERR_OK);
    // Once nothing is set, the chunk brackets still run but the share hook does not.
    EXPECT_EQ(quiet.log.calls, (Calls{"StartChunk", "EndChunk"}));

    RecordingNACardSet unwanted;
    unwanted.need = false;
    EXPECT_EQ(settings.CallIF(&unwanted), eERR_OK);
    EXPECT_TRUE(unwanted.log.calls.empty());
    // A null target returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(settings.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(UOCard, DocumentRoundTrip)
{
    UOCardSettings settings;
    settings.Init(2);
    // Sync type 9 has no named value, and the round trip must carry it through unchanged.
    settings.m_UOChannelSettings[1].SetHD15SyncType(static_cast<eHD15SyncType>(9));
    UOCardStatus status;
    status.Init(2);
    status.SetHasVxp(true);
    const std::string text = XMLText(settings, XML_QUERY_SETTINGS, true);
    EXPECT_TRUE(Has(text, "<UOCard Num=\"2\">")) << text.substr(0, 200);

    UOCardSettings copy;
    copy.Init(2);
    UOCardStatus copyStatus;
    copyStatus.Init(2);
    auto doc = Doc(text.c_str());
    EXPECT_EQ(UOCardHandler(2).ProcessXMLSettings(*doc, &copy, &copyStatus), eERR_OK);
    EXPECT_EQ(copy.m_UOChannelSettings[1].GetHD15SyncType(), 9);
    // The copy must write exactly the same text as the source, so nothing is lost or added on the
    // way through the document.
    EXPECT_EQ(XMLText(copy, XML_QUERY_SETTINGS, true), text);
    auto statusDoc = Doc(XMLText(status, XML_QUERY_STATUS, true).c_str());
    // A status-only document is read with null settings, and it must carry HasVxp across.
    EXPECT_EQ(UOCardHandler(2).ProcessXMLSettings(*statusDoc, nullptr, &copyStatus), eERR_OK);
    EXPECT_TRUE(copyStatus.GetHasVxp());
}

} // namespace
