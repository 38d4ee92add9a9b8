// The aux output and the two kinds of mix-effect bank: defaults and numbering,
// XML forms, the TRN rule shared by both banks, key swap, key routing and
// the half bank's own commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "mixer/MixerCardFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// True when part occurs anywhere in text.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(AUXSettings, DefaultsNumberingAndXML)
{
    AUXSettings aux;
    EXPECT_EQ(aux.m_num, 0);
    EXPECT_TRUE(aux.AnythingSet());
    // The non-recursive text holds only the aux's own button fields.
    EXPECT_EQ(XMLText(aux, XML_QUERY_SETTINGS, false),
              "<Aux Num=\"0\">\n  <PVWBtn>0</PVWBtn>\n  <PGMBtn>0</PGMBtn>\n</Aux>\n");
    const std::string all = XMLText(aux, XML_QUERY_SETTINGS, true);
    // Each child must appear after the one before it; at starts at 0, so the first child must also
    // follow the opening Aux tag.
    const std::vector<std::string> order = {"<AuxSource", "<PvwSrc", "<AUXOutput", "<AuxMixer"};
    size_t at = 0;
    for (const auto& part : order)
    {
        const size_t next = all.find(part);
        ASSERT_NE(next, std::string::npos) << part;
        EXPECT_GT(next, at) << part;
        at = next;
    }

    // Init numbers the section and leaves buttons and mixer alone.
    aux.SetPVWLastBtn(7);
    aux.m_AuxMixerSettings.SetTransTime(99);
    // Init(3) renumbers the section but keeps button and mixer values already set.
    aux.Init(3);
    EXPECT_EQ(aux.GetPVWLastBtn(), 7);
    EXPECT_EQ(aux.m_AuxMixerSettings.GetTransTime(), 99);
    EXPECT_TRUE(Has(XMLText(aux, XML_QUERY_SETTINGS, false), "<Aux Num=\"3\">"));

    // Its debug level is its own: the children keep theirs.
    const UINT16 childLevel = aux.m_AuxMixerSettings.GetDebugLevel();
    // With false as its last argument DebugMode changes only the aux's own level, leaving the
    // mixer and source children at their levels.
    aux.DebugMode(static_cast<UINT16>(childLevel + 7), "AUX", false);
    EXPECT_EQ(aux.GetDebugLevel(), childLevel + 7);
    EXPECT_EQ(aux.m_AuxMixerSettings.GetDebugLevel(), childLevel);
    EXPECT_EQ(aux.m_AuxSrcSettings.GetDebugLevel(), childLevel);

    aux.UnSetAll();
    EXPECT_FALSE(aux.AnythingSet());
    EXPECT_EQ(XMLText(aux, XML_QUERY_SETTINGS, true), "");
}

TEST(AUXHandler, AUXOUTChoosesTheSourceAndOtherLinesTheirChild)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        int pgm; // XPT input of the program source afterwards (-1: untouched)
        int pvw; // and of the preview source
    };
    // AUXOUT without a bus, or with bus 1 or 2, sets the program source; bus 0 sets the preview
    // source. TRN is not an aux command.
    const Case cases[] = {
        {"AUXOUT -x 3", eCMD_MECARD_AUXOUT, eERR_OK, 3, -1},
        {"AUXOUT --bus 0 -x 4", eCMD_MECARD_AUXOUT, eERR_OK, -1, 4},
        {"AUXOUT --bus 1 -x 5", eCMD_MECARD_AUXOUT, eERR_OK, 5, -1},
        {"AUXOUT --bus 2 -x 6", eCMD_MECARD_AUXOUT, eERR_OK, 6, -1},
        {"TRN -t 5", eCMD_MECARD_TRN, eERR_CMD_NOT_FOUND, -1, -1},
    };
    for (const Case& c : cases)
    {
        AUXHandler handler(0);
        AUXSettings settings;
        AUXStatus status;
        RecordingAUXCmd cmd;
        const CmdRun run = RunLine(handler, cmd, settings, status, c.line, c.number);
        EXPECT_EQ(run.result, c.result) << c.line;
        // A fresh SrcSettings supplies the default XPT input that an untouched source must still
        // hold.
        const int untouched = SrcSettings().GetXPTInput();
        EXPECT_EQ(settings.m_AuxSrcSettings.GetXPTInput(), c.pgm < 0 ? untouched : c.pgm) << c.line;
        EXPECT_EQ(settings.m_PvwSrcSettings.GetXPTInput(), c.pvw < 0 ? untouched : c.pvw) << c.line;
    }

    AUXHandler handler(2);
    AUXSettings settings(2);
    AUXStatus status(2);
    RecordingAUXCmd cmd;
    // AUXME reaches the aux mixer child, which logs the Cut.
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "AUXME --cut", eCMD_FRAME_AUXME).result, eERR_OK);
    EXPECT_EQ(cmd.m_AuxMixer.log.calls, Calls{"Cut"});
    const CmdRun query = RunLine(handler, cmd, settings, status, "AUXOUT --qsettings", eCMD_MECARD_AUXOUT);
    EXPECT_EQ(query.result, eERR_OK);
    // The reply carries the handler's section number, 2.
    EXPECT_TRUE(Has(query.sent, "<Aux Num=\"2\">"));

    MemoryConsole console;
    CmdLine line("AUXOUT -x 3", eCMD_MECARD_AUXOUT, console.ui.get());
    // With a null last argument the handler returns eERR_NO_IMPLEMENTOR and sends nothing.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &cmd, &settings, &settings, &settings, &status, &status, nullptr),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    auto doc = Doc("<Aux Num=\"2\"/>");
    // A null implementor for an XML command gives eERR_FAILED.
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
}

// TRN on either bank: "dead", or a valid "t" whose Trans result is returned;
// anything else moves nothing.
struct TRNCase
{
    const char* line;
    eSysErrors result;
    Calls calls;
    // Result forced on the Trans call; eERR_OK unless a case sets it.
    eSysErrors transResult = eERR_OK;
};
// Positions 0 to 1024 are accepted, so 2000, -1, a non-number or a missing -t move nothing. With
// --dead only SetTBarDead(1) is sent and -t 300 is ignored.
const std::vector<TRNCase> kTRNCases = {
    {"TRN -t 512", eERR_OK, {"Trans(512)"}},
    {"TRN -t 1024", eERR_OK, {"Trans(1024)"}},
    {"TRN -t 0", eERR_OK, {"Trans(0)"}},
    {"TRN -t 1024", eERR_FAILED, {"Trans(1024)"}, eERR_FAILED},
    {"TRN -t 2000", eERR_CMD_PARAM_ERROR, {}},
    {"TRN -t -1", eERR_CMD_PARAM_ERROR, {}},
    {"TRN -t dead", eERR_CMD_PARAM_ERROR, {}},
    {"TRN", eERR_CMD_PARAM_ERROR, {}},
    {"TRN --dead -t 300", eERR_OK, {"Cmd.SetTBarDead(1)"}},
};

TEST(FMEHandler, TRNMovesOnlyOnAValidPosition)
{
    for (const TRNCase& c : kTRNCases)
    {
        FMEHandler handler(1);
        FMESettings settings;
        FMEStatus status;
        // Settings and status are numbered 1 to match the handler.
        settings.Init(1);
        status.Init(1);
        RecordingFMECmd cmd;
        // Every case forces a result on Trans, so the 1024 failure case can check that result is
        // returned.
        cmd.m_ME.log.results["Trans"] = c.transResult;
        EXPECT_EQ(RunLine(handler, cmd, settings, status, c.line, eCMD_MECARD_TRN).result, c.result) << c.line;
        EXPECT_EQ(cmd.m_ME.log.calls, c.calls) << c.line;
    }
}

TEST(HMEHandler, TRNMovesOnlyOnAValidPosition)
{
    for (const TRNCase& c : kTRNCases)
    {
        HMEHandler handler;
        HMESettings settings;
        HMEStatus status;
        RecordingHMECmd cmd;
        cmd.m_ME.log.results["Trans"] = c.transResult;
        EXPECT_EQ(RunLine(handler, cmd, settings, status, c.line, eCMD_MECARD_TRN).result, c.result) << c.line;
        EXPECT_EQ(cmd.m_ME.log.calls, c.calls) << c.line;
    }
}

TEST(FMESettings, KeysNumberedAndQueryOfOneKeyField)
{
    // Bank 1 writes keys 0 and 1 in its recursive text but nothing at its own level, and index 2
    // has no key interface of any kind.
    FMESettings settings;
    FMEStatus status;
    settings.Init(1);
    status.Init(1);
    const std::string all = XMLText(settings, XML_QUERY_SETTINGS, true);
    EXPECT_TRUE(Has(all, "<FME Num=\"1\">"));
    EXPECT_TRUE(Has(all, "<Key Num=\"0\">"));
    EXPECT_TRUE(Has(all, "<Key Num=\"1\">"));
    EXPECT_EQ(XMLText(settings, XML_QUERY_SETTINGS, false), "");
    EXPECT_EQ(settings.GetKeySetIF(2), nullptr);
    EXPECT_EQ(settings.GetKeyXMLIF(2), nullptr);
    EXPECT_EQ(status.GetKeyGetStatusIF(2), nullptr);

    FMEHandler handler(1);
    settings.UnSetAll();
    // Query 2 is a recursive settings query; with everything unset the FME element is not even
    // opened.
    auto request = Doc("<FME Num=\"1\"><Query>2</Query><Recursive>1</Recursive></FME>");
    auto empty = Doc(nullptr);
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *empty, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_FALSE(Has(Text(*empty), "<FME"));

    // Setting only key 1's clip makes the answer nest just that key under FME 1, with no key 0,
    // background or ME element.
    settings.m_KeySettings[1].SetClip(20.0f);
    auto answer = Doc(nullptr);
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    const std::string text = Text(*answer);
    EXPECT_TRUE(Has(text, "<FME Num=\"1\">\n  <Key Num=\"1\">\n    <Clip>")) << text;
    EXPECT_FALSE(Has(text, "<Key Num=\"0\">")) << text;
    EXPECT_FALSE(Has(text, "<BG")) << text;
    EXPECT_FALSE(Has(text, "<ME ")) << text;
}

TEST(FMEHandler, KeySwapKeyRoutingAndFME)
{
    // "KeySwap" inside bank 1 reaches bank 1 only.
    auto doc = Doc("<FME Num=\"1\"><KeySwap/></FME>");
    RecordingFMECmd bank0;
    RecordingFMECmd bank1;
    EXPECT_EQ(FMEHandler(0).ProcessXMLCommand(*doc, &bank0), eERR_OK);
    EXPECT_EQ(FMEHandler(1).ProcessXMLCommand(*doc, &bank1), eERR_OK);
    EXPECT_EQ(bank0.log.calls, Calls{});
    EXPECT_EQ(bank1.log.calls, Calls{"KeySwap"});
    // A null implementor for this command gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(FMEHandler(1).ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);

    FMEHandler handler(0);
    FMESettings settings;
    FMEStatus status;
    settings.Init(0);
    status.Init(0);
    RecordingFMECmd cmd;
    // A failed KeySwap is returned and sent as -9999.
    cmd.log.results["KeySwap"] = eERR_FAILED;
    CmdRun run = RunLine(handler, cmd, settings, status, "KEYZ", eCMD_MECARD_KEYZ);
    EXPECT_EQ(run.result, eERR_FAILED);
    EXPECT_EQ(run.sent, "KEYZ -e -9999");

    // KEY needs --key to choose a key, and then answers only that key.
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "KEY --qsettings", eCMD_MECARD_KEY).result, eERR_CMD_NOT_FOUND);
    run = RunLine(handler, cmd, settings, status, "KEY --key 1 --qsettings", eCMD_MECARD_KEY);
    EXPECT_EQ(run.result, eERR_OK);
    EXPECT_TRUE(Has(run.sent, "<Key Num=\"1\">"));
    EXPECT_FALSE(Has(run.sent, "<Key Num=\"0\">"));

    run = RunLine(handler, cmd, settings, status, "FME --qsettings", eCMD_MECARD_FME);
    EXPECT_EQ(run.result, eERR_OK);
    EXPECT_TRUE(Has(run.sent, "<FME Num=\"0\">"));
    // A bare FME line is a parameter error.
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "FME", eCMD_MECARD_FME).result, eERR_CMD_PARAM_ERROR);
    // ATRN succeeds yet sends nothing to the ME.
    EXPECT_EQ(RunLine(handler, cmd, settings, status, "ATRN -t 1", eCMD_MECARD_ATRN).result, eERR_OK);
    EXPECT_EQ(cmd.m_ME.log.calls, Calls{});
}

TEST(HMESettings, PositionStartsUnsetAndOnlySetAllWritesIt)
{
    HMESettings settings;
    EXPECT_EQ(settings.m_TransPos, 0);
    // The transition position starts at 0 with its flag off, so a fresh settings text never writes
    // TransPos right after the HME tag.
    EXPECT_FALSE(settings.m_TransPosIsSet);
    std::string text = XMLText(settings, XML_QUERY_SETTINGS, true);
    EXPECT_TRUE(Has(text, "<HME Num=\"0\">"));
    EXPECT_FALSE(Has(text, "TransPos>0</TransPos>\n  <ME") || Has(text, "<HME Num=\"0\">\n  <TransPos>"));
    // Only SetAll turns the position on, and it is then written first, before the ME element.
    settings.SetAll();
    text = XMLText(settings, XML_QUERY_SETTINGS, true);
    EXPECT_TRUE(Has(text, "<HME Num=\"0\">\n  <TransPos>0</TransPos>\n  <ME Num=\"0\">")) << text;
    settings.UnSetAll();
    EXPECT_FALSE(settings.AnythingSet());
    EXPECT_EQ(XMLText(settings, XML_QUERY_SETTINGS, true), "");

    HMEStatus status;
    // The HME status has no status fields of its own at the top level.
    EXPECT_EQ(XMLText(status, XML_QUERY_STATUS, false), "");
}

TEST(HMEHandler, VIDCOLHMEATRNAndUnroutedKeyLines)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        Mode meColour;  // colour inversion of the ME's program output afterwards
        Mode dskColour; // and of the downstream key's fill
    };
    // VIDCOL needs --output or --dsk, and --output wins when both are given. ATRN succeeds; DSKC
    // and DSKL are not routed here; a bare HME is a parameter error.
    const Case cases[] = {
        // "output" wins over "dsk": the ME's outputs carry the colour.
        {"VIDCOL --output 0 --dsk --icinv 1", eCMD_FRAME_VIDCOL, eERR_OK, Mode_On, Mode_Off},
        {"VIDCOL --dsk --icinv 1", eCMD_FRAME_VIDCOL, eERR_OK, Mode_Off, Mode_On},
        {"VIDCOL --icinv 1", eCMD_FRAME_VIDCOL, eERR_CMD_PARAM_ERROR, Mode_Off, Mode_Off},
        {"ATRN", eCMD_MECARD_ATRN, eERR_OK, Mode_Off, Mode_Off},
        {"DSKC", eCMD_MECARD_DSKC, eERR_CMD_NOT_FOUND, Mode_Off, Mode_Off},
        {"DSKL", eCMD_MECARD_DSKL, eERR_CMD_NOT_FOUND, Mode_Off, Mode_Off},
        {"HME", eCMD_MECARD_HME, eERR_CMD_PARAM_ERROR, Mode_Off, Mode_Off},
    };
    for (const Case& c : cases)
    {
        HMEHandler handler;
        HMESettings settings;
        HMEStatus status;
        RecordingHMECmd cmd;
        EXPECT_EQ(RunLine(handler, cmd, settings, status, c.line, c.number).result, c.result) << c.line;
        EXPECT_EQ(settings.m_MESettings.m_PGMOutputSettings.m_VideoColorSettings.GetColorInvert(), c.meColour)
            << c.line;
        EXPECT_EQ(settings.m_DSKSettings.m_ExtFillVideoColorSettings.GetColorInvert(), c.dskColour) << c.line;
        // None of these lines reach the ME's transition calls.
        EXPECT_EQ(cmd.m_ME.log.calls, Calls{}) << c.line;
    }
    HMEHandler handler;
    HMESettings settings;
    HMEStatus status;
    RecordingHMECmd cmd;
    const CmdRun run = RunLine(handler, cmd, settings, status, "HME --qall --norecurse", eCMD_MECARD_HME);
    EXPECT_EQ(run.result, eERR_OK);
    // A query for everything without recursion succeeds, and the reply carries +0000.
    EXPECT_TRUE(Has(run.sent, "+0000"));
}

} // namespace
