// The mixer card: aux defaults, empty queries, the routing of every command
// number by "me" and "o", the last-failure rule of a settings document, and
// child getters past their tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "mixer/MixerCardFakes.h"

namespace
{

using Calls = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Every call the line caused, each under the name of the fake it reached.
Calls Reached(RecordingMECardCmd& cmd)
{
    // Collects calls in a fixed order: the house bank's ME, FTB, DSK and its two inputs, then each
    // bank's own log followed by its ME, then the six aux mixers. Expected lists must follow this
    // order. A call that lands on any other fake, such as a bank's keys or an aux source, does not
    // appear here.
    Calls out;
    auto add = [&](const std::string& who, const CallLog& log) {
        for (const auto& call : log.calls)
            out.push_back(who + ":" + call);
    };
    add("hme.me", cmd.m_HME.m_ME.log);
    add("hme.ftb", cmd.m_HME.m_FTB.log);
    add("hme.dsk", cmd.m_HME.m_DSK.log);
    add("hme.dsk.in", cmd.m_HME.m_DSK.m_Input.log);
    add("hme.dsk.svdin", cmd.m_HME.m_DSK.m_SavedInput.log);
    for (int i = 0; i < 2; ++i)
    {
        add("fme" + std::to_string(i), cmd.m_FME[i].log);
        add("fme" + std::to_string(i) + ".me", cmd.m_FME[i].m_ME.log);
    }
    for (int i = 0; i < 6; ++i)
        add("aux" + std::to_string(i) + ".mix", cmd.m_AUX[i].m_AuxMixer.log);
    return out;
}

// A fresh card record gives each aux n program bucket n and preview bucket 39 + n, with both flags
// set. Of the card's own levels, only the recursive settings query writes anything.
TEST(MECardSettings, AuxDefaultsAndEmptyQueries)
{
    MECardSettings settings;
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
    {
        const SrcSettings& pgm = settings.m_AUXSettings[n].m_AuxSrcSettings;
        const SrcSettings& pvw = settings.m_AUXSettings[n].m_PvwSrcSettings;
        EXPECT_EQ(settings.m_AUXSettings[n].m_num, n);
        EXPECT_EQ(pgm.m_SrcType, SrcType_Bucket);
        EXPECT_EQ(pgm.m_SrcBucket, n);
        EXPECT_TRUE(pgm.m_SrcBucketIsSet && pgm.m_SrcTypeIsSet);
        EXPECT_EQ(pvw.m_SrcType, SrcType_Bucket);
        EXPECT_EQ(pvw.m_SrcBucket, 39 + n);
        EXPECT_TRUE(pvw.m_SrcBucketIsSet && pvw.m_SrcTypeIsSet);
    }
    const std::string all = XMLText(settings, XML_QUERY_SETTINGS, true);
    // 44 is 39 + 5, so this match can only come from the preview source of aux 5, the last of the
    // six.
    EXPECT_TRUE(Has(all, "<PvwSrc Num=\"0\">\n      <Bkt>44</Bkt>")) << all.substr(0, 600);
    EXPECT_TRUE(Has(all, "<FME Num=\"1\">"));
    // Without recursion the card writes nothing of its own, so the text is empty even though every
    // aux is set.
    EXPECT_EQ(XMLText(settings, XML_QUERY_SETTINGS, false), "");
    MECardStatus status;
    EXPECT_EQ(XMLText(status, XML_QUERY_ALL, false), "");

    MECardHandler handler;
    auto request = Doc("<MECard Num=\"0\"><Query>3</Query><Recursive>0</Recursive></MECard>");
    auto answer = Doc(nullptr);
    // A non-recursive query of the card adds nothing to the answer document.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
    auto other = Doc("<Frame Num=\"0\"/>");
    // A document with no MECard section is no error. With null records the same document gives
    // eERR_NO_IMPLEMENTOR, so the null check comes first even when there is nothing to apply.
    EXPECT_EQ(handler.ProcessXMLSettings(*other, &settings, &status), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLSettings(*other, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // Past the end of a table a getter answers nullptr.
    EXPECT_EQ(settings.GetAUXSetIF(6), nullptr);
    // The tables hold six aux entries (0 to 5) and two banks (0 and 1).
    EXPECT_EQ(settings.GetFMEXMLIF(2), nullptr);
    EXPECT_EQ(status.GetAUXGetStatusIF(6), nullptr);
    EXPECT_EQ(status.GetFMESetStatusIF(2), nullptr);
    EXPECT_NE(settings.GetAUXGetIF(5), nullptr);
}

TEST(MECardHandler, RoutesEveryCommandNumber)
{
    // The command number is given apart from the text, so lines starting with "X" still reach the
    // route chosen by number.
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        Calls reached;
    };
    // "--me 0" picks the house bank, 1 picks bank 0 and 2 picks bank 1. Both 3 and a missing
    // "--me" give eERR_CMD_NOT_FOUND. KEYZ exists only on banks. DSK always goes to the house
    // bank, whatever "--me" says. "FTB -t 5" succeeds but makes no logged call.
    std::vector<Case> cases = {
        {"TRN -t 7 --me 0", eCMD_MECARD_TRN, eERR_OK, {"hme.me:Trans(7)"}},
        {"TRN -t 7 --me 1", eCMD_MECARD_TRN, eERR_OK, {"fme0.me:Trans(7)"}},
        {"TRN -t 7 --me 2", eCMD_MECARD_TRN, eERR_OK, {"fme1.me:Trans(7)"}},
        {"TRN -t 7 --me 3", eCMD_MECARD_TRN, eERR_CMD_NOT_FOUND, {}},
        {"TRN -t 7", eCMD_MECARD_TRN, eERR_CMD_NOT_FOUND, {}},
        {"KEYZ --me 2", eCMD_MECARD_KEYZ, eERR_OK, {"fme1:KeySwap"}},
        {"KEYZ --me 0", eCMD_MECARD_KEYZ, eERR_CMD_NOT_FOUND, {}},
        {"ME --me 1 --cut", eCMD_MECARD_ME, eERR_OK, {"fme0.me:Cut"}},
        {"ME --me 0 --cut", eCMD_MECARD_ME, eERR_OK, {"hme.me:Cut"}},
        {"DSK --save", eCMD_MECARD_DSK, eERR_OK, {"hme.dsk:Save"}},
        {"DSK --save --me 2", eCMD_MECARD_DSK, eERR_OK, {"hme.dsk:Save"}},
        {"DSKINPUT --saved --freezemode 1", eCMD_MECARD_DSKINPUT, eERR_OK, {"hme.dsk.svdin:Freeze(1)"}},
        {"FTB -t 5", eCMD_MECARD_FTB, eERR_OK, {}},
        {"HME", eCMD_MECARD_HME, eERR_CMD_PARAM_ERROR, {}},
        {"MECARD", eCMD_MECARD_MECARD, eERR_CMD_PARAM_ERROR, {}},
        {"AUXOUT -o 6 -x 3", eCMD_MECARD_AUXOUT, eERR_CMD_PARAM_ERROR, {}},
        {"AUXOUT -x 3", eCMD_MECARD_AUXOUT, eERR_CMD_PARAM_ERROR, {}},
        {"AUXME -o 6 --cut", eCMD_FRAME_AUXME, eERR_CMD_PARAM_ERROR, {}},
        {"CLN -c 1", eCMD_MECARD_CLN, eERR_CMD_NOT_FOUND, {}},
    };
    // For each aux output o, "AUXME --cut -o o" reaches only aux o's mixer.
    for (int o = 0; o < 6; ++o)
    {
        static std::vector<std::string> lines;
        lines.push_back("AUXME --cut -o " + std::to_string(o));
        cases.push_back({lines.back().c_str(), eCMD_FRAME_AUXME, eERR_OK, {"aux" + std::to_string(o) + ".mix:Cut"}});
    }
    // Numbers outside the table, the downstream key's own included, with
    // every option a route could want.
    for (INT32 number : {eCMD_MECARD_ATRN, eCMD_MECARD_TRNP, eCMD_MECARD_TRNWEP, eCMD_MECARD_DSKC,
                         eCMD_MECARD_DSKL, eCMD_MECARD_DSKSRC, eCMD_MECARD_FTBATRN, eCMD_FRAME_SRC})
        cases.push_back({"X --me 1 -o 1 -t 5", number, eERR_CMD_NOT_FOUND, {}});
    // Every number routed by bank answers eERR_CMD_NOT_FOUND without "me".
    for (INT32 number : {eCMD_MECARD_CLN, eCMD_MECARD_TRN, eCMD_MECARD_BGSRC, eCMD_MECARD_KEYZ, eCMD_MECARD_KEYC,
                         eCMD_MECARD_KEYL, eCMD_MECARD_KEYSRC, eCMD_MECARD_ME, eCMD_MECARD_BG, eCMD_MECARD_KEY,
                         eCMD_MECARD_FME, eCMD_FRAME_OUTPUT, eCMD_FRAME_TP, eCMD_FRAME_COLOR, eCMD_FRAME_VIDCOL,
                         eCMD_FRAME_RASTER, eCMD_FRAME_RASTERCOL})
        cases.push_back({"X -o 1 -t 5 --key 0 --output 0", number, eERR_CMD_NOT_FOUND, {}});

    // Each case gets a fresh handler, records and fakes, so no log carries over from one case to
    // the next.
    for (const Case& c : cases)
    {
        MECardHandler handler;
        MECardSettings settings;
        MECardStatus status;
        RecordingMECardCmd cmd;
        const CmdRun run = RunLine(handler, cmd, settings, status, c.line, c.number);
        EXPECT_EQ(run.result, c.result) << c.line << " #" << c.number;
        EXPECT_EQ(Reached(cmd), c.reached) << c.line << " #" << c.number;
        // "%+05d" prints the sign and pads to five characters. For example, -9000 gives " -e
        // -9000".
        char reply[16];
        std::snprintf(reply, sizeof reply, " -e %+05d", static_cast<int>(c.result));
        // Only failing cases are checked for their error reply.
        if (c.result < 0)
        {
            EXPECT_TRUE(Has(run.sent, reply)) << c.line << " #" << c.number << ": " << run.sent;
        }
    }

    // Queries answer with the entity the route chose.
    MECardHandler handler;
    // These records are shared by every query below. Queries only read, so the answers do not
    // depend on the order of the queries.
    MECardSettings settings;
    MECardStatus status;
    RecordingMECardCmd cmd;
    // A non-recursive bank query writes nothing of its own. "--key 1" and "-o 4" select the child
    // that answers. MECARD without "--norecurse" reaches down to the banks.
    const struct
    {
        const char* line;
        INT32 number;
        const char* answer;
    } queries[] = {
        {"FME --me 2 --qsettings --norecurse", eCMD_MECARD_FME, ""},
        {"KEY --me 2 --key 1 --qsettings --norecurse", eCMD_MECARD_KEY, "<Key Num=\"1\">"},
        {"AUXOUT -o 4 --qsettings --norecurse", eCMD_MECARD_AUXOUT, "<Aux Num=\"4\">"},
        {"MECARD --qsettings", eCMD_MECARD_MECARD, "<FME Num=\"1\">"},
        {"CARD --qstatus", eCMD_FRAME_CARD, "<Card Num=\"0\">"},
    };
    for (const auto& q : queries)
    {
        const CmdRun run = RunLine(handler, cmd, settings, status, q.line, q.number);
        EXPECT_EQ(run.result, eERR_OK) << q.line;
        EXPECT_TRUE(Has(run.sent, q.answer)) << q.line << ": " << run.sent;
    }
}

// Hands out nothing for aux output 3.
class MECardCmdWithoutAux3 : public RecordingMECardCmd
{
public:
    // Aux 3 comes back as nullptr; every other n goes to the base fakes.
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return n == 3 ? nullptr : RecordingMECardCmd::GetAUXCmdIF(n); }
};

// A route whose child interface is null gives eERR_NO_IMPLEMENTOR, and only for that child. Aux 2
// on the same card still succeeds.
TEST(MECardHandler, MissingChildInterfaceIsNoImplementor)
{
    MECardHandler handler;
    MECardSettings settings;
    MECardStatus status;
    MECardCmdWithoutAux3 cmd;
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "AUXME -o 3 --cut", eCMD_FRAME_AUXME).result,
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "AUXME -o 2 --cut", eCMD_FRAME_AUXME).result, eERR_OK);
}

// Full bank 1 as a recording implementor.
class RecordingFMESet : public FMESetIF
{
public:
    // Only keys 0 and 1 exist; any higher n gives nullptr.
    KeySetIF* GetKeySetIF(unsigned char n) override { return n < 2 ? &m_Key[n] : nullptr; }
    BGSetIF* GetBGSetIF() override { return &m_BG; }
    MESetIF* GetMESetIF() override { return &m_ME; }

    std::array<RecordingKey, 2> m_Key;
    RecordingBG m_BG;
    RecordingME m_ME;
};

// The real card, but aux output 2 handed out as missing and full bank 1 as
// a recording whose key 0 refuses its DVE mode, where asked.
class FailingCardSet : public MECardSetIF
{
public:
    CardSetIF* GetCardSetIF() override { return real.GetCardSetIF(); }
    // Aux 2 is null only while failAux is set; bank 1 is always the recording. Every other request
    // goes to the real record.
    AUXSetIF* GetAUXSetIF(unsigned char n) override { return n == 2 && failAux ? nullptr : real.GetAUXSetIF(n); }
    FMESetIF* GetFMESetIF(unsigned char n) override { return n == 1 ? &fme1 : real.GetFMESetIF(n); }
    HMESetIF* GetHMESetIF() override { return real.GetHMESetIF(); }

    bool failAux = false;
    MECardSettings real;
    RecordingFMESet fme1;
};

// The document sets aux 2 and then key 0 of bank 1. When both fail, the key's eERR_OUT_OF_RANGE is
// returned, not the aux's eERR_NO_IMPLEMENTOR.
TEST(MECardHandler, SettingsDocumentReturnsTheLastFailure)
{
    auto doc = Doc("<MECard Num=\"0\"><Aux Num=\"2\"><PVWBtn>1</PVWBtn></Aux>"
                   "<FME Num=\"1\"><Key Num=\"0\"><DVEMode>1</DVEMode></Key></FME></MECard>");
    const struct
    {
        bool failAux;
        bool failKey;
        eSysErrors result;
    } cases[] = {
        {true, true, eERR_OUT_OF_RANGE},
        {true, false, eERR_NO_IMPLEMENTOR},
        {false, true, eERR_OUT_OF_RANGE},
        {false, false, eERR_OK},
    };
    for (const auto& c : cases)
    {
        FailingCardSet set;
        set.failAux = c.failAux;
        if (c.failKey)
            set.fme1.m_Key[0].log.results["SetDVEMode"] = eERR_OUT_OF_RANGE;
        // The settings path accepts a null status record.
        EXPECT_EQ(MECardHandler().ProcessXMLSettings(*doc, &set, nullptr), c.result)
            << c.failAux << c.failKey;
        // A failing key does not stop the aux from being applied: PVWBtn 1 lands unless aux 2 was
        // null, in which case it stays at 0.
        EXPECT_EQ(set.real.m_AUXSettings[2].GetPVWLastBtn(), c.failAux ? 0 : 1);
    }
}

} // namespace
