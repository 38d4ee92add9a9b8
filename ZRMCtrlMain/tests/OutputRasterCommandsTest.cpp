// Raster boxes and test patterns of every output kind, one output or all of
// a kind in one document, and the live picture-in-picture updates with the
// document each writes to and their fate during the full state query.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandGolden.h"
#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameTypes.h"
#include "platform/Log.h"

namespace
{

using namespace golden;

// A raster box section whose mode is written as text, so the cases below pass 1 for on and 0 for
// off.
std::string Raster(int on) { return Sec("RasterBox", 0, Val("RasterBoxMode", std::to_string(on))); }
std::string Pattern(int p) { return Sec("TestPattern", 0, Val("TestPattern", std::to_string(p))); }
// A universal output channel's settings sit three deep: card, then channel, then the single Output
// section at index 0.
std::string UOC(int card, int ch, const std::string& body)
{
    return Sec("UOCard", card, Sec("UOChannel", ch, Sec("Output", 0, body)));
}
// The aux section shape is shared by aux cards (under NACard) and by mixer auxes (under MECard),
// so both expectations use it.
std::string NAC(int out, const std::string& body) { return Sec("Aux", out, Sec("AUXOutput", 0, body)); }
// A mixer bank output: the bank section at index n, its one ME section, then the output section
// holding body.
std::string BankOut(const std::string& bank, int n, const std::string& out, const std::string& body)
{
    return Sec(bank, n, Sec("ME", 0, Sec(out, 0, body)));
}

// Every mixer output in its order, each holding body.
std::string AllMixerOutputs(const std::string& body)
{
    // The three output sections are built once and repeated in each bank, so every bank carries
    // programme, preview and clean feed in that order.
    std::string banks;
    for (const char* out : {"PGMOutput", "PSTOutput", "CLNOutput"})
        banks += Sec(out, 0, body);
    // The order is half bank, first full bank, then second full bank, followed by six auxes. That
    // gives 3 × 3 + 6 = 15 outputs, the count the "all fifteen" cases expect.
    std::string text = Sec("HME", 0, Sec("ME", 0, banks)) + Sec("FME", 0, Sec("ME", 0, banks)) +
                       Sec("FME", 1, Sec("ME", 0, banks));
    for (int a = 0; a < 6; ++a)
        text += NAC(a, body);
    return Sec("MECard", 0, text);
}

// Each case names a builder call and the exact message it must write. Where the whole-kind flag is
// true, the given index stops mattering: output 1 of the multiviewer yields both outputs, aux card
// output 3 yields all eight, and mixer aux 2 yields all fifteen mixer outputs.
TEST(OutputRasterCommands, EveryOutputKindOneAndAll)
{
    // Eight aux outputs, indices 0 to 7, each with the raster on, for the aux card case that
    // covers the whole card.
    std::string eightAux;
    for (int o = 0; o < 8; ++o)
        eightAux += NAC(o, Raster(1));
    CheckGolden({
        {"multiviewer output 1 raster", [](FrameComm& l) { return l.SetMVRCardOutputRaster(1, true, false, nullptr); },
         Msg(2, Sec("MVCard", 0, Sec("MVOutput", 1, Raster(1)))), true},
        {"both multiviewer outputs, pattern",
         [](FrameComm& l) { return l.SetMVRCardOutputTestPattern(1, 4, true, nullptr); },
         Msg(2, Sec("MVCard", 0, Sec("MVOutput", 0, Pattern(4)) + Sec("MVOutput", 1, Pattern(4)))), true},
        {"universal output channel raster off",
         [](FrameComm& l) { return l.SetUOCardOutputRaster(2, 1, false, false, nullptr); },
         Msg(2, UOC(2, 1, Raster(0))), true},
        {"both universal output channels, pattern",
         [](FrameComm& l) { return l.SetUOCardOutputTestPattern(0, 0, 3, true, nullptr); },
         Msg(2, Sec("UOCard", 0,
                    Sec("UOChannel", 0, Sec("Output", 0, Pattern(3))) + Sec("UOChannel", 1, Sec("Output", 0, Pattern(3))))),
         true},
        {"aux card output pattern", [](FrameComm& l) { return l.SetNACardOutputTestPattern(1, 5, 2, false, nullptr); },
         Msg(2, Sec("NACard", 1, NAC(5, Pattern(2)))), true},
        {"eight aux card outputs under one card", [](FrameComm& l) { return l.SetNACardOutputRaster(0, 3, true, true, nullptr); },
         Msg(2, Sec("NACard", 0, eightAux)), true},
        {"half bank clean feed", [](FrameComm& l) { return l.SetMECardOutputRaster(eHME0_CLN, true, false, nullptr); },
         Msg(2, Sec("MECard", 0, BankOut("HME", 0, "CLNOutput", Raster(1)))), true},
        {"second bank preview", [](FrameComm& l) { return l.SetMECardOutputTestPatterns(eFME1_PVW, 6, false, nullptr); },
         Msg(2, Sec("MECard", 0, BankOut("FME", 1, "PSTOutput", Pattern(6)))), true},
        {"first bank programme", [](FrameComm& l) { return l.SetMECardOutputRaster(eFME0_PGM, false, false, nullptr); },
         Msg(2, Sec("MECard", 0, BankOut("FME", 0, "PGMOutput", Raster(0)))), true},
        {"mixer aux 5", [](FrameComm& l) { return l.SetMECardOutputTestPatterns(eAUX5, 1, false, nullptr); },
         Msg(2, Sec("MECard", 0, NAC(5, Pattern(1)))), true},
        {"all fifteen mixer outputs", [](FrameComm& l) { return l.SetMECardOutputTestPatterns(eAUX2, 7, true, nullptr); },
         Msg(2, AllMixerOutputs(Pattern(7))), true},
        {"all fifteen mixer rasters", [](FrameComm& l) { return l.SetMECardOutputRaster(eHME0_PGM, true, true, nullptr); },
         Msg(2, AllMixerOutputs(Raster(1))), true},
    });
}

// OutputTPLoop maps a flat mixer output number to its panel, instance and section. Outputs 0 to 2
// are the half bank, 3 to 5 the first full bank and 6 to 8 the second; 9 to 14 are auxes whose
// instance is the number minus 9. For example, 7 is 6 + 1, so it maps to the second bank's
// preview.
TEST(OutputRasterCommands, MixerOutputMapping)
{
    const struct
    {
        int output;
        bool valid;
        bool aux;
        ePanelType panel;
        int instance;
        eDataLabel label;
    } rows[] = {
        {0, true, false, HALF_MIXER_PANEL, 0, ePGMOutputTag}, {2, true, false, HALF_MIXER_PANEL, 0, eCLNOutputTag},
        {3, true, false, MIXER_PANEL, 0, ePGMOutputTag},      {5, true, false, MIXER_PANEL, 0, eCLNOutputTag},
        {7, true, false, MIXER_PANEL, 1, ePSTOutputTag},      {8, true, false, MIXER_PANEL, 1, eCLNOutputTag},
        {9, true, true, MIXER_PANEL, 0, eAUXOutputTag},       {14, true, true, MIXER_PANEL, 5, eAUXOutputTag},
    };
    // The link is left unopened because mapping an output needs no socket.
    FakeLink f(eFrameLinkRole::Main, false);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.output);
        ePanelType panel = CUSTOM_PANEL;
        int instance = -1;
        eDataLabel label = eFrameSettings;
        bool valid = false;
        // Every output is seeded with a value no row expects, the aux flag with its opposite, so a
        // field the call leaves unwritten fails the check.
        bool aux = !r.aux;
        f.link.OutputTPLoop(r.output, &panel, &instance, &label, &valid, &aux);
        EXPECT_EQ(valid, r.valid);
        EXPECT_EQ(aux, r.aux);
        EXPECT_EQ(panel, r.panel);
        EXPECT_EQ(instance, r.instance);
        EXPECT_EQ(label, r.label);
    }
}

// 15 is one past the last aux (14), so all three numbers are out of range. The builder still
// reports eERR_OK but logs the number and writes nothing.
TEST(OutputRasterCommands, AnUnknownMixerOutputIsLoggedAndNothingIsSent)
{
    for (int output : {20, -1, 15})
    {
        SCOPED_TRACE(output);
        LogCapture log;
        const Sent s = RunBuilder([&](FrameComm& l) { return l.SetMECardOutputRaster(tag_eME_TP(output), true, false, nullptr); });
        EXPECT_EQ(s.result, eERR_OK);
        EXPECT_TRUE(s.writes.empty());
        EXPECT_NE(log.All().find("FrameComm:: Output " + std::to_string(output) + " not handled"), std::string::npos);
    }
}

// Given the caller's document, each builder appends its sections there instead of to the link's
// open batch. The batch stays empty, so StopNewXML reports eERR_FAILED and nothing reaches the
// wire.
TEST(OutputRasterCommands, TheCallersDocumentCollectsAndNothingIsSent)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    f.link.StartNewXML(); // an open batch is not used
    EXPECT_EQ(f.link.SetMVRCardOutputRaster(0, true, false, &doc), eERR_OK);
    EXPECT_EQ(f.link.SetUOCardOutputTestPattern(1, 0, 2, false, &doc), eERR_OK);
    EXPECT_EQ(f.link.SetMECardOutputRaster(eAUX0, false, false, &doc), eERR_OK);
    EXPECT_EQ(f.link.StopNewXML(), eERR_FAILED);
    EXPECT_TRUE(f.Writes().empty());
    std::string text;
    doc.GetXMLString(text, true, false);
    // The collected document starts with CmdType 2, then holds the sections in the order the three
    // calls made them.
    EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") + Sec("MVCard", 0, Sec("MVOutput", 0, Raster(1))) +
                             UOC(1, 0, Pattern(2)) + Sec("MECard", 0, NAC(0, Raster(0)))));
}

// Every field gets a different value so a swapped field shows in the text. The mask and aspect
// values (0.125, 0.25, 1.5, 1.75) are exact in binary, so their six-decimal text is fixed.
sPIPGeometry Geometry()
{
    sPIPGeometry g;
    g.sOutput = {10, 20, 300, 200};
    g.sInput = {0, 0, 1920, 1080};
    g.sUncroppedOutput = {5, 15, 310, 210};
    g.fMaskTop = 0.125f;
    g.fMaskBottom = 0.25f;
    g.fMaskLeft = 0.0f;
    g.fMaskRight = 1.5f;
    g.iAspectRatio = 2;
    g.fCustomAspectRatio = 1.75f;
    return g;
}

// The value names are spelled exactly as the documents carry them, including the lowercase "p" in
// Vpos.
std::string Window(const std::string& name, int h, int v, int hs, int vs)
{
    return Sec(name, 0,
               Val("HPos", std::to_string(h)) + Val("Vpos", std::to_string(v)) + Val("HSize", std::to_string(hs)) +
                   Val("VSize", std::to_string(vs)));
}

// The geometry of Geometry() as the document carries it: input window first.
std::string PIP()
{
    // The input window comes from sInput and precedes the output window from sOutput. The floats
    // appear with six decimals and the aspect ratio as an integer.
    return Sec("PIP", 0,
               Window("IWIN", 0, 0, 1920, 1080) + Window("OWIN", 10, 20, 300, 200) +
                   Window("UncroppedOWIN", 5, 15, 310, 210) +
                   Sec("PipMask", 0,
                       Val("MaskTop", "0.125000") + Val("MaskBottom", "0.250000") + Val("MaskLeft", "0.000000") +
                           Val("MaskRight", "1.500000")) +
                   Val("PipAR", "2") + Val("PipCustomAR", "1.750000"));
}

// UpdateDVEWindow takes card, channel and key frame; a key frame of -1 writes the same geometry to
// key frames 0 and 1.
TEST(OutputRasterCommands, LiveWindowUpdates)
{
    CheckGolden({
        {"universal output window", [](FrameComm& l) { return l.UpdateUOCWindow(1, 0, Geometry()); },
         Msg(2, Sec("UOCard", 1, Sec("UOChannel", 0, PIP()))), true},
        {"DVE key frame window", [](FrameComm& l) { return l.UpdateDVEWindow(0, 1, 1, Geometry()); },
         Msg(2, Sec("DVECard", 0, Sec("DVEChnl", 1, Sec("DVEEfct", 0, Sec("KyFrm", 1, PIP()))))), true},
        {"both DVE key frame windows", [](FrameComm& l) { return l.UpdateDVEWindow(1, 0, -1, Geometry()); },
         Msg(2, Sec("DVECard", 1, Sec("DVEChnl", 0, Sec("DVEEfct", 0, Sec("KyFrm", 0, PIP()) + Sec("KyFrm", 1, PIP()))))),
         true},
    });
}

// The scripted "OK" is what the read after the single write returns. Both updates join the open
// batch and go out as one message, in call order, only at StopNewXML.
TEST(OutputRasterCommands, LiveUpdatesJoinTheOpenBatchOnTheFastLink)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Fast);
    f.Script({"OK"});
    f.link.StartNewXML();
    EXPECT_EQ(f.link.UpdateDVEWindow(0, 0, 0, Geometry()), eERR_OK);
    EXPECT_EQ(f.link.UpdateUOCWindow(0, 1, Geometry()), eERR_OK);
    EXPECT_TRUE(f.Writes().empty());
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(f.Writes()[0], Msg(2, Sec("DVECard", 0, Sec("DVEChnl", 0, Sec("DVEEfct", 0, Sec("KyFrm", 0, PIP())))) +
                                        Sec("UOCard", 0, Sec("UOChannel", 1, PIP()))));
}

// While the state query runs, the fast link drops its update: nothing is written or queued and
// "cmd ignored" is logged. The main link instead holds its document in the queue, and neither
// reaches the mirror.
TEST(OutputRasterCommands, LiveUpdateDuringTheStateQueryIsDroppedOnTheFastLink)
{
    RecordingMirror mirror;
    LogCapture log;
    FakeLink fast(eFrameLinkRole::Fast);
    FakeLink main(eFrameLinkRole::Main);
    {
        // The query flag is set for this block only and cleared when the block ends, before the
        // checks that follow.
        struct QueryRunning
        {
            QueryRunning() { SetQueryStateInProgress(true); }
            ~QueryRunning() { SetQueryStateInProgress(false); }
        } query;
        EXPECT_EQ(fast.link.UpdateUOCWindow(0, 0, Geometry()), eERR_OK);
        // A document of the main link waits for the query's end instead.
        EXPECT_EQ(main.link.SetDVEShadowRect(XML_SETTING, 0, 0, 0, 1, 2, 3, 4), eERR_OK);
    }
    EXPECT_TRUE(fast.Writes().empty());
    EXPECT_EQ(fast.link.GetQueuedCount(), 0u);
    EXPECT_NE(log.All().find("ProcessData: cmd ignored"), std::string::npos);
    EXPECT_TRUE(main.Writes().empty());
    EXPECT_EQ(main.link.GetQueuedCount(), 1u);
    EXPECT_TRUE(mirror.Docs().empty());
    // Once the query is over the update is not repeated.
    fast.Script({"OK"});
    // An update made after the query is written at once. Exactly one write shows the dropped
    // update was never kept for later.
    EXPECT_EQ(fast.link.UpdateUOCWindow(0, 0, Geometry()), eERR_OK);
    EXPECT_EQ(fast.Writes().size(), 1u);
}

} // namespace
