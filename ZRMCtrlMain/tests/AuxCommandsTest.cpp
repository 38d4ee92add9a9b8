// The aux output and universal output channel builders: every builder form
// against its bytes on the wire, the aux output table behind the aux
// numbers, and the refusals that must send nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "CommandGolden.h"
#include "FakeFrameModel.h"
#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "mixer/AuxMixer.h"
#include "source/Src.h"
#include "video/VideoFormatSettings.h"

namespace
{

using namespace golden;

// Body of a crosspoint source as the builders write it: SrcType 0 before XPTInput.
std::string XptBody(int x) { return Val("SrcType", "0") + Val("XPTInput", std::to_string(x)); }
// Body of a bucket source: SrcType 3 before Bkt.
std::string BucketBody(int b) { return Val("SrcType", "3") + Val("Bkt", std::to_string(b)); }
// Universal output channel path: UOCard, then UOChannel, then the body.
std::string UOC(int card, int chnl, const std::string& body) { return Sec("UOCard", card, Sec("UOChannel", chnl, body)); }
// Aux output card path: NACard, then Aux numbered by the card's output.
std::string NAC(int card, int out, const std::string& body) { return Sec("NACard", card, Sec("Aux", out, body)); }
// Mixer aux bus path, wrapped by InBank like the mix-effect banks.
std::string MEAux(int out, const std::string& body) { return InBank("Aux", out, body); }
// Source bucket path; Bkts and SrcBkt are always 0 and the bucket number sits on Src.
std::string SrcBucket(int b, const std::string& body) { return Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", b, body))); }

// One row of the bus translator's aux output table: the output type, the slot and module that
// carry the output, and the output's index on that module.
CtrlAuxOutElement AuxRow(eAuxBusOutputType type, SlotNumber slot, ModuleType module, UINT16 index)
{
    CtrlAuxOutElement e;
    e.eOutType = type;
    e.eSlotNum = slot;
    e.eModuleType = module;
    e.uiIndex = index;
    return e;
}

// The aux numbers of the tests: a mixer aux bus and its preview, an aux
// output card's output, a universal output channel and its preview, an
// output past the last bucket, and a multiviewer output that has no aux.
struct AuxTable
{
    // Rows 0 and 1 share mixer aux 2 as programme and preview, rows 3 and 4 share channel 1 of the
    // universal card in slot 13. In the expected messages slot 12 lands on card 1 and slot 13 on
    // card 2 for both aux and universal output cards.
    AuxTable()
    {
        bus.auxes[0] = AuxRow(AUX_SRC_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 2);
        bus.auxes[1] = AuxRow(AUX_SRC_PVW_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 2);
        // Aux 2: output 3 of the aux output card in slot 12, which the builders address as NACard
        // 1, Aux 3.
        bus.auxes[2] = AuxRow(AUX_SRC_TYPE_FRAME, SlotNum_12, Aux_Output_Module, 3);
        // Aux 3: channel 1 of the universal output card in slot 13, addressed as UOCard 2,
        // UOChannel 1.
        bus.auxes[3] = AuxRow(AUX_SRC_TYPE_FRAME, SlotNum_13, Universal_Output_Module, 1);
        bus.auxes[4] = AuxRow(AUX_SRC_PVW_TYPE_FRAME, SlotNum_13, Universal_Output_Module, 1);
        // Aux 5: the output the bucket path refuses with eERR_OUT_OF_RANGE.
        bus.auxes[5] = AuxRow(AUX_SRC_TYPE_FRAME, SlotNum_12, Aux_Output_Module, 9);
        // Aux 6: a multiviewer output, refused with eERR_NOT_SUPPORTED.
        bus.auxes[6] = AuxRow(AUX_SRC_TYPE_FRAME, SlotNum_11, Multiviewer_Module, 0);
        // Aux 0 is fed through bucket 2 and aux 3 through bucket 35, as the bucket and lock rows
        // expect; the other bucket numbers those rows expect are not set here.
        bus.buckets[0] = 2;
        bus.buckets[3] = 35;
    }
    // Declared before bus, so the model is constructed first and destroyed last.
    FakeFrameModel model;
    FakeBusTranslator bus;
};

// Each row names a builder call, the exact message it must put on the wire and whether its
// document must reach the mirror; Msg's first argument is the CmdType, 1 for commands such as cuts
// and XML_COMMAND values and 2 for settings.
TEST(AuxCommands, EveryBuilderFormOnTheWire)
{
    AuxTable table;
    SrcSettings uocSrc;
    uocSrc.Init(0, eSrcTag);
    // After UnSetAll only the two values set below appear, and the object writes them as XPTInput
    // then SrcType, the reverse of XptBody.
    uocSrc.UnSetAll();
    uocSrc.SetSrcType(SrcType_XPTInput);
    uocSrc.SetXPTInput(XPTInput(9));
    eSysErrors err = eERR_OK;
    // A real format object; FormatBody turns it into the expected body instead of a spelled-out
    // string.
    VideoFormatSettings format(eVidFNumber_720x480p, &err);
    // Worked example: aux 3 is row 3, slot 13 universal index 1, so SetAUXLastBtn(3, 11) goes to
    // UOCard 2, UOChannel 1 as PGMBtn, while aux 1, the preview row of mixer aux 2, writes PVWBtn
    // under Aux 2. Through its bucket, aux 0 writes into bucket 2 from the table.
    CheckGolden({
        {"universal channel source", [](FrameComm& l) { return l.HandleSetSourceUOC(1, 0, Xpt(XPTInput(12)), true, true); },
         Msg(2, UOC(1, 0, Sec("Src", 0, XptBody(12)))), true},
        {"universal channel source object",
         [&](FrameComm& l) { return l.HandleSetSourceUOC(2, 1, uocSrc, true, false); },
         Msg(2, UOC(2, 1, Sec("Src", 0, Val("XPTInput", "9") + Val("SrcType", "0")))), false},
        {"aux card source, not applied", [](FrameComm& l) { return l.HandleSetSourceNAC(0, 3, Bucket(5), true, false); },
         Msg(2, NAC(0, 3, Sec("AuxSource", 0, BucketBody(5)))), false},
        {"source by module: mixer aux bus",
         [](FrameComm& l) { return l.SetAUXSource(Crosspoint_Mixer_Module, SlotNum_8, 4, Xpt(XPTInput(3))); },
         Msg(2, MEAux(4, Sec("AuxSource", 0, XptBody(3)))), true},
        {"source by module: universal channel",
         [](FrameComm& l) { return l.SetAUXSource(Universal_Output_Module, SlotNum_12, 1, Xpt(XPTInput(3))); },
         Msg(2, UOC(1, 1, Sec("Src", 0, XptBody(3)))), true},
        {"source by module: aux card",
         [](FrameComm& l) { return l.SetAUXSource(Aux_Output_Module, SlotNum_13, 7, Xpt(XPTInput(3))); },
         Msg(2, NAC(2, 7, Sec("AuxSource", 0, XptBody(3)))), true},
        // Straight to the output: always sent and applied, whatever the flags.
        {"aux number to its aux card output",
         [](FrameComm& l) { return l.SetAUXSource(2, Xpt(XPTInput(8)), false, false, false, nullptr); },
         Msg(2, NAC(1, 3, Sec("AuxSource", 0, XptBody(8)))), true},
        {"aux number to its universal channel",
         [](FrameComm& l) { return l.SetAUXSource(3, Xpt(XPTInput(8)), false, true, false, nullptr); },
         Msg(2, UOC(2, 1, Sec("Src", 0, XptBody(8)))), true},
        {"aux number to its mixer bus",
         [](FrameComm& l) { return l.SetAUXSource(0, Xpt(XPTInput(8)), false, true, true, nullptr); },
         Msg(2, MEAux(2, Sec("AuxSource", 0, XptBody(8)))), true},
        // Through the bucket that stands for the output, with the caller's flags.
        {"aux bus through its bucket",
         [](FrameComm& l) { return l.SetAUXSource(0, Xpt(XPTInput(8)), true, true, false, nullptr); },
         Msg(2, SrcBucket(2, XptBody(8))), false},
        {"aux bus preview through its bucket",
         [](FrameComm& l) { return l.SetAUXSource(1, Xpt(XPTInput(8)), true, true, true, nullptr); },
         Msg(2, SrcBucket(41, XptBody(8))), true},
        {"aux card output through its bucket",
         [](FrameComm& l) { return l.SetAUXSource(2, Bucket(1), true, true, true, nullptr); },
         Msg(2, SrcBucket(17, BucketBody(1))), true},
        {"universal preview through its bucket",
         [](FrameComm& l) { return l.SetAUXSource(4, Bucket(1), true, true, true, nullptr); },
         Msg(2, SrcBucket(74, BucketBody(1))), true},
        {"auto transition of a mixer aux bus",
         [](FrameComm& l) { return l.SetAuxATRN_CUT(Crosspoint_Mixer_Module, 0, 3, eAutoTrans, true, false, nullptr); },
         Msg(1, MEAux(3, Sec("AuxMixer", 0, Flag("AutoTrans")))), false},
        {"cut of an aux card output",
         [](FrameComm& l) { return l.SetAuxATRN_CUT(Aux_Output_Module, 1, 5, eCutTrans, true, true, nullptr); },
         Msg(1, NAC(1, 5, Sec("AuxMixer", 0, Flag("Cut")))), true},
        {"transition rate of a universal channel",
         [](FrameComm& l) { return l.SetAuxOutTransRate(Universal_Output_Module, 0, 1, 45, true, true, nullptr); },
         Msg(2, UOC(0, 1, Sec("AuxMixer", 0, Val("TransTime", "45")))), true},
        {"mixer type of an aux card output",
         [](FrameComm& l) { return l.SetAuxOutMixerType(eAuxMixerTypeTag, Aux_Output_Module, 2, 0, eAuxMixer_Pgm_Prw); },
         Msg(2, NAC(2, 0, Sec("AuxMixer", 0, Val("AuxMixerType", "3")))), true},
        {"aux number's cut, not applied", [](FrameComm& l) { return l.SetAuxATRN_CUT(2, eCutTrans, nullptr); },
         Msg(1, NAC(1, 3, Sec("AuxMixer", 0, Flag("Cut")))), false},
        {"aux number's auto transition on a mixer bus",
         [](FrameComm& l) { return l.SetAuxATRN_CUT(0, eAutoTrans, nullptr); },
         Msg(1, MEAux(2, Sec("AuxMixer", 0, Flag("AutoTrans")))), false},
        {"programme last button", [](FrameComm& l) { return l.SetAUXLastBtn(3, 11, nullptr); },
         Msg(2, UOC(2, 1, Val("PGMBtn", "11"))), true},
        {"preview last button", [](FrameComm& l) { return l.SetAUXLastBtn(1, 4, nullptr); },
         Msg(2, MEAux(2, Val("PVWBtn", "4"))), true},
        {"bucket lock", [](FrameComm& l) { return l.SetAuxDestSrcLockMode(3, Mode_On); },
         Msg(2, SrcBucket(35, Val("Lock", "1"))), true},
        {"channel value as a command",
         [](FrameComm& l) { return l.SetUOCChannelINT32(XML_COMMAND, eScreen1Tag, 1, 0, -3, nullptr); },
         Msg(1, UOC(1, 0, Val("Screen1", "-3"))), true},
        {"channel colour", [](FrameComm& l) { return l.SetOutVideoColor(eContrast, Universal_Output_Module, 0, 1, 77, nullptr); },
         Msg(2, UOC(0, 1, Sec("Output", 0, Sec("VideoColor", 0, Val("Contr", "77"))))), true},
        {"channel gamma", [](FrameComm& l) { return l.SetOutVideoGamma(eGamma, Universal_Output_Module, 2, 0, 1.5, nullptr); },
         Msg(2, UOC(2, 0, Sec("Output", 0, Sec("VideoColor", 0, Val("Gamma", "1.500000"))))), true},
        {"format reset on its own", [](FrameComm& l) { return l.ResetUOCFormatGrouped(1, 1, nullptr); },
         Msg(1, UOC(1, 1, Sec("VideoFormat", 0, Flag("Reset")))), true},
        {"format without reset, applied", [&](FrameComm& l) { return l.SetUOCFormat(0, 0, format, false); },
         Msg(2, UOC(0, 0, FormatBody(format))),
         true},
    });
}

// Every refused call must return its code and leave the caller's document, the wire and the mirror
// empty. Rows with bTranslator false run without AuxTable, so no bus translator exists: most of
// those calls give eERR_POINTER_INVALID, the lock gives eERR_FAILED. Calls for a module type with
// no aux outputs, and a last button of -1, return eERR_OK yet still send nothing.
TEST(AuxCommands, RefusalsSendNothing)
{
    sFrameInputStruct unknown;
    // A source type value that the source builders reject with eERR_OUT_OF_RANGE.
    unknown.eSrcType = SrcType(9);
    const struct
    {
        const char* name;
        bool bTranslator;
        // Takes the link and a caller's document that may be null; rows whose builder takes no
        // document ignore it.
        std::function<eSysErrors(FrameComm&, FrameXMLData*)> call;
        eSysErrors expected;
    } rows[] = {
        {"source without the bus translator", false,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAUXSource(0, Bucket(1), true, true, true, d); }, eERR_POINTER_INVALID},
        {"source by module without the bus translator", false,
         [](FrameComm& l, FrameXMLData*) { return l.SetAUXSource(Aux_Output_Module, SlotNum_12, 0, Bucket(1)); },
         eERR_POINTER_INVALID},
        {"cut without the bus translator", false, [](FrameComm& l, FrameXMLData* d) { return l.SetAuxATRN_CUT(0, eCutTrans, d); },
         eERR_POINTER_INVALID},
        {"last button without the bus translator", false,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAUXLastBtn(0, 2, d); }, eERR_POINTER_INVALID},
        {"lock without the bus translator", false, [](FrameComm& l, FrameXMLData*) { return l.SetAuxDestSrcLockMode(3, Mode_On); },
         eERR_FAILED},
        {"lock of an output no bucket feeds", true,
         [](FrameComm& l, FrameXMLData*) { return l.SetAuxDestSrcLockMode(2, Mode_On); }, eERR_OUT_OF_RANGE},
        {"source through the bucket of an output without one", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAUXSource(5, Bucket(1), true, true, true, d); }, eERR_OUT_OF_RANGE},
        {"source of a multiviewer output", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAUXSource(6, Bucket(1), false, true, true, d); }, eERR_NOT_SUPPORTED},
        {"source of an aux number outside the table", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAUXSource(99, Bucket(1), true, true, true, d); }, eERR_NOT_SUPPORTED},
        {"source by module of a multiviewer", true,
         [](FrameComm& l, FrameXMLData*) { return l.SetAUXSource(Multiviewer_Module, SlotNum_11, 0, Bucket(1)); },
         eERR_NOT_SUPPORTED},
        {"cut of an aux number outside the table", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAuxATRN_CUT(99, eCutTrans, d); }, eERR_NOT_SUPPORTED},
        {"last button of a multiviewer output", true, [](FrameComm& l, FrameXMLData* d) { return l.SetAUXLastBtn(6, 2, d); },
         eERR_NOT_SUPPORTED},
        {"no last button", true, [](FrameComm& l, FrameXMLData* d) { return l.SetAUXLastBtn(0, -1, d); }, eERR_OK},
        {"universal channel source of an unknown type", true,
         [&](FrameComm& l, FrameXMLData*) { return l.HandleSetSourceUOC(0, 0, unknown, true, true); }, eERR_OUT_OF_RANGE},
        {"aux card source of an unknown type", true,
         [&](FrameComm& l, FrameXMLData*) { return l.HandleSetSourceNAC(0, 0, unknown, true, true); }, eERR_OUT_OF_RANGE},
        {"aux number source of an unknown type", true,
         [&](FrameComm& l, FrameXMLData* d) { return l.SetAUXSource(2, unknown, false, true, true, d); }, eERR_OUT_OF_RANGE},
        {"cut of a module type without aux outputs", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAuxATRN_CUT(Multiviewer_Module, 0, 0, eCutTrans, true, true, d); },
         eERR_OK},
        {"rate of a module type without aux outputs", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetAuxOutTransRate(Unknown_Module, 0, 0, 5, true, true, d); }, eERR_OK},
        {"mixer type of a module type without aux outputs", true,
         [](FrameComm& l, FrameXMLData*) {
             return l.SetAuxOutMixerType(eAuxMixerTypeTag, Internal_DVE_Module, 0, 0, eAuxMixer_Mixer);
         },
         eERR_OK},
        {"colour of an aux card output", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetOutVideoColor(eContrast, Aux_Output_Module, 0, 0, 1, d); }, eERR_OK},
        {"gamma of a mixer aux bus", true,
         [](FrameComm& l, FrameXMLData* d) { return l.SetOutVideoGamma(eGamma, Crosspoint_Mixer_Module, 0, 0, 1.0, d); },
         eERR_OK},
    };
    for (const auto& row : rows)
    {
        // Each row runs with its own document and again with a caller's, so neither path may leave
        // a partial section behind.
        for (bool withCaller : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (withCaller ? " / caller's document" : " / own document"));
            FakeFrameModel model;
            // Created only for rows that need the translator; otherwise the pointer stays empty
            // and no table exists.
            std::unique_ptr<AuxTable> table;
            if (row.bTranslator)
                table = std::make_unique<AuxTable>();
            RecordingMirror mirror;
            FakeLink f(eFrameLinkRole::Main);
            // Replies are queued as in the sending tests, so only the checks below tell a refusal
            // from a send.
            f.Script({"OK", "OK"});
            eSysErrors err = eERR_OK;
            FrameXMLData caller(nullptr, &err);
            EXPECT_EQ(row.call(f.link, withCaller ? &caller : nullptr), row.expected);
            EXPECT_TRUE(caller.IsCurrentSectionEmpty());
            EXPECT_TRUE(f.Writes().empty());
            EXPECT_TRUE(mirror.Docs().empty());
        }
    }
}

// Aux-number builders join a caller's document when given one and the open command batch when
// given none; the bucket builder joins only a caller's document and otherwise sends at once.
TEST(AuxCommands, AuxNumbersJoinTheCallersDocumentOrTheOpenBatch)
{
    // The first builder's CmdType stays the document's.
    const std::string expected =
        Msg(2, UOC(2, 1, Val("PGMBtn", "6") + Sec("AuxMixer", 0, Flag("AutoTrans"))) + SrcBucket(17, BucketBody(4)));
    for (bool withBatch : {false, true})
    {
        SCOPED_TRACE(withBatch ? "open command batch" : "caller's document");
        AuxTable table;
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        f.Script({"OK"});
        eSysErrors err = eERR_OK;
        FrameXMLData caller(nullptr, &err);
        // In the batch run no document is passed, so the builders pick up the batch opened on the
        // link.
        FrameXMLData* pDoc = withBatch ? nullptr : &caller;
        if (withBatch)
            f.link.StartNewXML();
        // The programme button of aux 3 goes to UOCard 2, UOChannel 1 as PGMBtn.
        EXPECT_EQ(f.link.SetAUXLastBtn(3, 6, pDoc), eERR_OK);
        // The auto transition lands in the same channel section as the button, not in a second
        // one.
        EXPECT_EQ(f.link.SetAuxATRN_CUT(3, eAutoTrans, pDoc), eERR_OK);
        // The bucket builder joins only a caller's document.
        EXPECT_EQ(f.link.SetAUXSource(2, Bucket(4), true, true, true, withBatch ? nullptr : &caller), eERR_OK);
        // In both runs the auto transition on aux 3 reaches the frame model once, with slot 13 and
        // channel 1 from row 3.
        EXPECT_EQ(table.model.wsCalls, 1);
        EXPECT_EQ(table.model.lastWS, std::make_pair(int(SlotNum_13), 1));
        EXPECT_EQ(table.model.lastWSLabel, eAutoTrans);
        if (withBatch)
        {
            // Only the bucket went out at once; the batch holds the rest.
            ASSERT_EQ(f.Writes().size(), 1u);
            EXPECT_EQ(f.Writes()[0], Msg(2, SrcBucket(17, BucketBody(4))));
            f.Script({"OK"});
            EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
            ASSERT_EQ(f.Writes().size(), 2u);
            // A command batch keeps its own CmdType.
            EXPECT_EQ(f.Writes()[1], Msg(1, UOC(2, 1, Val("PGMBtn", "6") + Sec("AuxMixer", 0, Flag("AutoTrans")))));
        }
        else
        {
            EXPECT_TRUE(f.Writes().empty());
            std::string text;
            caller.GetXMLString(text, true, false);
            // GetXMLString leaves out the line end that Msg ends with, hence the appended CRLF.
            EXPECT_EQ(text + "\r\n", expected);
        }
    }
}

// The batch belongs to the thread that opened it; a last button from another thread must not join
// it.
TEST(AuxCommands, AnotherThreadNeverWritesIntoTheOpenBatch)
{
    AuxTable table;
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK", "OK"});
    f.link.StartNewXML();
    std::thread other([&] { EXPECT_EQ(f.link.SetAUXLastBtn(3, 6, nullptr), eERR_OK); });
    // Aux 2's cut joins the open batch and goes out when StopNewXML closes it.
    EXPECT_EQ(f.link.SetAuxATRN_CUT(2, eCutTrans, nullptr), eERR_OK);
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    other.join();
    // Whenever the other thread ran, its button went out in a document of its own.
    std::vector<std::string> writes = f.Writes();
    // Sorting both lists makes the check independent of which write came first.
    std::sort(writes.begin(), writes.end());
    std::vector<std::string> expected{Msg(1, NAC(1, 3, Sec("AuxMixer", 0, Flag("Cut")))),
                                      Msg(2, UOC(2, 1, Val("PGMBtn", "6")))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(writes, expected);
}

// Each pair opens a section, PairValue is what lands between open and close, and the pair must
// close back to the top; XML_COMMAND opens give CmdType 1, while XML_SETTING and the source opens
// that take no type give 2.
TEST(AuxCommands, SectionPairsLeaveTheDocumentAtItsTop)
{
    FakeLink f(eFrameLinkRole::Main);
    const std::string value = PairValue();
    CheckSectionPairs(f.link, {
        {"universal channel", [](FrameComm& l, FrameXMLData* d) { return l.OpenUOCChnlSetting(XML_COMMAND, 2, 1, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseUOCChnlSetting(2, 1, d); }, Msg(1, UOC(2, 1, value))},
        {"universal channel colour", [](FrameComm& l, FrameXMLData* d) { return l.OpenUOCColorSetting(XML_SETTING, 0, 1, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseUOCColorSetting(0, 1, d); },
         Msg(2, UOC(0, 1, Sec("Output", 0, Sec("VideoColor", 0, value))))},
        {"universal channel source", [](FrameComm& l, FrameXMLData* d) { return l.OpenUOCSrcSetting(1, 0, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseUOCSrcSetting(1, 0, d); }, Msg(2, UOC(1, 0, Sec("Src", 0, value)))},
        {"aux card output", [](FrameComm& l, FrameXMLData* d) { return l.OpenNACAUXSetting(XML_COMMAND, 2, 7, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseNACAUXSetting(2, 7, d); }, Msg(1, NAC(2, 7, value))},
        {"aux card output source", [](FrameComm& l, FrameXMLData* d) { return l.OpenNACSrcSetting(0, 4, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseNACSrcSetting(0, 4, d); },
         Msg(2, NAC(0, 4, Sec("AuxSource", 0, value)))},
    });
}

// Covers the format builder that also resets, the reset followed by a query, and a reset the wire
// refuses.
TEST(AuxCommands, FormatWithResetAndResetWithQuery)
{
    eSysErrors err = eERR_OK;
    VideoFormatSettings format(eVidFNumber_720x480p, &err);
    const std::string reset = Msg(1, UOC(1, 0, Sec("VideoFormat", 0, Flag("Reset"))));
    {
        SCOPED_TRACE("format, then its reset; nothing applied, no query");
        // The format setting goes first and the reset follows as a separate command; neither
        // reaches the mirror.
        const Sent s = RunBuilder([&](FrameComm& l) { return l.SetUOCFormat(1, 0, format, true); }, 3);
        EXPECT_EQ(s.result, eERR_OK);
        ASSERT_EQ(s.writes.size(), 2u);
        EXPECT_NE(s.writes[0].find("<CmdType>2</CmdType>"), std::string::npos);
        EXPECT_NE(s.writes[0].find("<VideoFormat Num=\"0\">"), std::string::npos);
        EXPECT_EQ(s.writes[1], reset);
        EXPECT_TRUE(s.applied.empty());
    }
    {
        SCOPED_TRACE("reset, then the channel's query");
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // The acknowledgement of the reset, then the frame's answer to the query.
        f.Script({"OK", FrameDoc(Val("CmdType", "2")) + "\r\n"});
        Sent s;
        s.result = f.link.ResetUOCFormat(1, 0, true);
        s.writes = f.Writes();
        EXPECT_EQ(s.result, eERR_OK);
        ASSERT_EQ(s.writes.size(), 2u);
        EXPECT_EQ(s.writes[0], reset);
        // Every level of the query carries Query 0 and Recursive 1, and only the channel level has
        // a different Query value.
        const std::string marks = Val("Query", "0") + Val("Recursive", "1");
        EXPECT_EQ(s.writes[1],
                  Msg(3, marks + Sec("UOCard", 1, marks + Sec("UOChannel", 0, Val("Query", "3") + Val("Recursive", "1")))));
    }
    {
        SCOPED_TRACE("a refused reset asks nothing");
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // The wire closes on the first write, so the reset fails, the query is never sent and only
        // one write is recorded.
        f.wire->closeOnWrite = true;
        EXPECT_LT(f.link.ResetUOCFormat(1, 0, true), 0);
        EXPECT_EQ(f.Writes().size(), 1u);
    }
}

} // namespace
