// The link's command documents: each builder call against the exact bytes
// it puts on the wire, the document it writes to (the caller's, a batch or
// its own), and the faults that must abandon a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "CommandGolden.h"
#include "LinkTestSupport.h"
#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/Translate.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/Key.h"
#include "mixer/Key.h"
#include "mixer/ME.h"
#include "mixer/Trans.h"
#include "source/Src.h"

namespace
{

using namespace golden;

// Each source builder against the wire: MIXER_PANEL writes into FME banks and HALF_MIXER_PANEL
// into HME, and the source body's SrcType is 0 for a crosspoint, 1 for a matte, 2 for a test
// pattern and 3 for a bucket.
TEST(CommandDocuments, SourcesOfEveryBusAndKind)
{
    // Body of the crosspoint row: SrcType first, then XPTInput.
    const std::string xpt = Val("SrcType", "0") + Val("XPTInput", "12");
    // A matte from a colour bucket writes MatteSrc alone, leaving out the Y, Cb and Cr arguments,
    // while a local matte writes MatteSrc -1 followed by its three values. The half mixer's key
    // alpha goes to DSK key 0 whatever key number is passed.
    CheckGolden({
        {"programme, crosspoint", [](FrameComm& l) { return l.SetProgramSource(MIXER_PANEL, 1, Xpt(XPTInput(12))); },
         Msg(2, InBank("FME", 1, Sec("BG", 0, Sec("PGMSrc", 0, xpt)))), true},
        {"preview, bucket, half mixer",
         [](FrameComm& l) { return l.SetPreviewSource(HALF_MIXER_PANEL, 0, Bucket(7), true); },
         Msg(2, InBank("HME", 0, Sec("BG", 0, Sec("PSTSrc", 0, Val("SrcType", "3") + Val("Bkt", "7"))))), true},
        {"key alpha, matte from a colour bucket",
         [](FrameComm& l) { return l.SetKeyAlphaSource(MIXER_PANEL, 0, 1, Matte(Color_UseBucket2, 1, 2, 3)); },
         Msg(2, InBank("FME", 0, Sec("Key", 1, Sec("AlphaSrc", 0, Val("SrcType", "1") + Val("MatteSrc", "2"))))),
         true},
        {"key fill, local matte",
         [](FrameComm& l) { return l.SetKeyFillSource(MIXER_PANEL, 0, 0, Matte(Color_UseLocal, 100, 200, 300)); },
         Msg(2, InBank("FME", 0,
                       Sec("Key", 0, Sec("FillSrc", 0,
                                         Val("SrcType", "1") + Val("MatteSrc", "-1") + Val("MatteY", "100") +
                                             Val("MatteCb", "200") + Val("MatteCr", "300"))))),
         true},
        {"half mixer key alpha goes to the downstream key whatever the key",
         [](FrameComm& l) { return l.SetKeyAlphaSource(HALF_MIXER_PANEL, 0, 1, Pattern(TestPattern_Black)); },
         Msg(2, InBank("HME", 0,
                       Sec("DSK", 0, Sec("Key", 0, Sec("AlphaSrc", 0, Val("SrcType", "2") + Val("TestPattern", "13")))))),
         true},
        {"aux programme bucket",
         [](FrameComm& l) {
             // With its seventh argument true the aux bus takes the source as AuxSource; the next
             // row passes false, gets PvwSrc and is not applied.
             return l.HandleSetSourceMECard(AUX_PANEL, 3, 0, Bucket(3), FrameComm::FRAME_BUS_AUX, true, true, nullptr);
         },
         Msg(2, InBank("Aux", 3, Sec("AuxSource", 0, Val("SrcType", "3") + Val("Bkt", "3")))), true},
        {"aux preview bucket",
         [](FrameComm& l) {
             return l.HandleSetSourceMECard(AUX_PANEL, 3, 0, Bucket(42), FrameComm::FRAME_BUS_AUX, true, false,
                                            nullptr);
         },
         Msg(2, InBank("Aux", 3, Sec("PvwSrc", 0, Val("SrcType", "3") + Val("Bkt", "42")))), false},
        {"aux bus of a bank panel: the bank alone",
         [](FrameComm& l) {
             // A bank panel asked for the aux bus opens only its bank and writes no source into
             // it.
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, Bucket(3), FrameComm::FRAME_BUS_AUX, true, true,
                                            nullptr);
         },
         Msg(2, Sec("MECard", 0, "<FME Num=\"0\" />\n")), true},
        {"alpha and fill in one document",
         [](FrameComm& l) { return l.SetKeyAlphaAndFillSource(MIXER_PANEL, 1, 0, Xpt(XPTInput(1)), Bucket(9)); },
         Msg(2, InBank("FME", 1,
                       Sec("Key", 0, Sec("AlphaSrc", 0, Val("SrcType", "0") + Val("XPTInput", "1")) +
                                         Sec("FillSrc", 0, Val("SrcType", "3") + Val("Bkt", "9"))))),
         true},
    });
}


// Bank, transition and keyer values: the T-bar, cut, auto transition, fade and key mix go out with
// CmdType 1 and are not applied, while chroma cursor, auto hue and an XML_COMMAND key value also
// carry CmdType 1 but are applied.
TEST(CommandDocuments, BankValuesTransitionsAndKeyers)
{
    // Path to a bank's ME section, where the transition values live.
    const auto me = [](int bank, const std::string& body) { return InBank("FME", bank, Sec("ME", 0, body)); };
    // Path to one keyer of an FME bank.
    const auto key = [](int bank, int k, const std::string& body) { return InBank("FME", bank, Sec("Key", k, body)); };
    // Floats print with six decimals, so 0.25 becomes 0.250000. SetKeyType writes ChrMode 0 with
    // Type for luma and linear keys, but ChrMode 1 with FillType 0 and no Type for a chroma key;
    // the half mixer's alpha last button goes to DSK key 0 whatever key is given.
    CheckGolden({
        {"programme last button", [](FrameComm& l) { return l.SetPGMLastBtn(MIXER_PANEL, 0, 17, nullptr); },
         Msg(2, InBank("FME", 0, Sec("BG", 0, Val("PGMBtn", "17")))), true},
        {"preview last button", [](FrameComm& l) { return l.SetPVWLastBtn(HALF_MIXER_PANEL, 0, 3, nullptr); },
         Msg(2, InBank("HME", 0, Sec("BG", 0, Val("PVWBtn", "3")))), true},
        {"key alpha last button, half mixer ignores the key",
         [](FrameComm& l) { return l.SetKeyAlphaLastBtn(HALF_MIXER_PANEL, 0, 1, 5, nullptr); },
         Msg(2, InBank("HME", 0, Sec("DSK", 0, Sec("Key", 0, Val("AlphaBtn", "5"))))), true},
        {"key fill last button", [](FrameComm& l) { return l.SetKeyFillLastBtn(MIXER_PANEL, 1, 1, 40, nullptr); },
         Msg(2, key(1, 1, Val("FillBtn", "40"))), true},
        {"background arm", [](FrameComm& l) { return l.BGArmMode(MIXER_PANEL, 1, Mode_On, nullptr); },
         Msg(2, InBank("FME", 1, Sec("BG", 0, Val("Arm", "1")))), true},
        {"transition type", [](FrameComm& l) { return l.SetTransType(MIXER_PANEL, 0, TransType_Wipe); },
         Msg(2, me(0, Val("TransType", "1"))), true},
        {"transition curve", [](FrameComm& l) { return l.SetMETransCurve(MIXER_PANEL, 0, TransCurve_Exp); },
         Msg(2, me(0, Val("TransCurve", "3"))), true},
        {"transition time", [](FrameComm& l) { return l.SetMETransTime(MIXER_PANEL, 1, 60); },
         Msg(2, me(1, Val("TransTime", "60"))), true},
        {"wipe value, signed", [](FrameComm& l) { return l.SetMEWipeSettingINT(eWipeDirection, MIXER_PANEL, 0, -2); },
         Msg(2, me(0, Val(GetTag(eWipeDirection), "-2"))), true},
        {"wipe value, unsigned", [](FrameComm& l) { return l.SetMEWipeSettingUINT(eWipeType, MIXER_PANEL, 0, 9); },
         Msg(2, me(0, Val(GetTag(eWipeType), "9"))), true},
        {"wipe edge colour", [](FrameComm& l) { return l.SetMEWipeEdgeColor(MIXER_PANEL, 0, 1, 2, 3); },
         Msg(2, me(0, Sec("WipeEdgeColor", 0, Val("Y", "1") + Val("Cb", "2") + Val("Cr", "3")))), true},
        {"wipe aspect ratio", [](FrameComm& l) { return l.SetMEWipeCustomAspectRatio(MIXER_PANEL, 0, 1.5f); },
         Msg(2, me(0, Val("CstmAR", "1.500000"))), true},
        {"T-bar", [](FrameComm& l) { return l.SetTBAR(MIXER_PANEL, 0, 2048); },
         Msg(1, me(0, Sec("Trans", 0, Val("Pos", "2048")))), false},
        {"auto transition", [](FrameComm& l) { return l.SetATRN(HALF_MIXER_PANEL, 0); },
         Msg(1, InBank("HME", 0, Sec("ME", 0, Flag("AutoTrans")))), false},
        {"cut", [](FrameComm& l) { return l.SetCUT(MIXER_PANEL, 1); }, Msg(1, me(1, Flag("Cut"))), false},
        {"fade to black", [](FrameComm& l) { return l.SetFTBATRN(MIXER_PANEL, 0); },
         Msg(1, InBank("FME", 0, Sec("FTB", 0, Flag("AutoTrans")))), false},
        {"fade curve", [](FrameComm& l) { return l.SetFTBTransCurve(MIXER_PANEL, 0, TransCurve_S); },
         Msg(2, InBank("FME", 0, Sec("FTB", 0, Val("TransCurve", "1")))), true},
        {"fade time", [](FrameComm& l) { return l.SetFTBTransTime(MIXER_PANEL, 0, 30); },
         Msg(2, InBank("FME", 0, Sec("FTB", 0, Val("TransTime", "30")))), true},
        {"key value with the given type",
         [](FrameComm& l) { return l.SetKeySettingINT32(XML_COMMAND, eFreezeModeTag, MIXER_PANEL, 0, 1, 1); },
         Msg(1, key(0, 1, Val(GetTag(eFreezeModeTag), "1"))), true},
        {"luma key", [](FrameComm& l) { return l.SetKeyType(MIXER_PANEL, 0, 0, eKT_Luma); },
         Msg(2, key(0, 0, Val("ChrMode", "0") + Val("Type", "0"))), true},
        {"linear key", [](FrameComm& l) { return l.SetKeyType(MIXER_PANEL, 0, 0, eKT_Linear); },
         Msg(2, key(0, 0, Val("ChrMode", "0") + Val("Type", "1"))), true},
        {"chroma key fills from itself", [](FrameComm& l) { return l.SetKeyType(MIXER_PANEL, 0, 1, eKT_Chroma); },
         Msg(2, key(0, 1, Val("ChrMode", "1") + Val("FillType", "0"))), true},
        {"key fill", [](FrameComm& l) { return l.SetKeyFill(MIXER_PANEL, 1, 0, KeyFillType_Matte); },
         Msg(2, key(1, 0, Val("FillType", "3"))), true},
        {"key fill matte", [](FrameComm& l) { return l.SetKeyFillMatte(MIXER_PANEL, 1, 0, 10, 20, 30); },
         Msg(2, key(1, 0, Val("MatteY", "10") + Val("MatteCb", "20") + Val("MatteCr", "30"))), true},
        {"key preset mode", [](FrameComm& l) { return l.SetKeyPSTMode(MIXER_PANEL, 0, 1, true, nullptr); },
         Msg(2, key(0, 1, Val("PSTMode", "1"))), true},
        {"clip", [](FrameComm& l) { return l.SetKeyClip(MIXER_PANEL, 0, 0, 0.25f); },
         Msg(2, key(0, 0, Val("Clip", "0.250000"))), true},
        {"gain", [](FrameComm& l) { return l.SetKeyGain(MIXER_PANEL, 0, 0, 2.0f); },
         Msg(2, key(0, 0, Val("Gain", "2.000000"))), true},
        {"opacity", [](FrameComm& l) { return l.SetKeyOpacity(MIXER_PANEL, 0, 0, 100.0f); },
         Msg(2, key(0, 0, Val("Opacity", "100.000000"))), true},
        {"chroma saturation", [](FrameComm& l) { return l.SetKeyChromaSat(MIXER_PANEL, 0, 0, 0.5f); },
         Msg(2, key(0, 0, Val("Sat", "0.500000"))), true},
        {"chroma luma", [](FrameComm& l) { return l.SetKeyChromaLuma(MIXER_PANEL, 0, 0, 0.5f); },
         Msg(2, key(0, 0, Val("Luma", "0.500000"))), true},
        {"highlight suppression", [](FrameComm& l) { return l.SetKeyHighlightSuppression(MIXER_PANEL, 0, 0, 1.0f); },
         Msg(2, key(0, 0, Val("HilightSupp", "1.000000"))), true},
        {"shadow suppression", [](FrameComm& l) { return l.SetKeyShadowSuppression(MIXER_PANEL, 0, 0, 1.0f); },
         Msg(2, key(0, 0, Val("ShadowSupp", "1.000000"))), true},
        {"spill suppression", [](FrameComm& l) { return l.SetKeySpillSuppression(MIXER_PANEL, 0, 0, 1.0f); },
         Msg(2, key(0, 0, Val("SpillSupp", "1.000000"))), true},
        {"saturation clip", [](FrameComm& l) { return l.SetKeySatClip(MIXER_PANEL, 0, 0, 1.0f); },
         Msg(2, key(0, 0, Val("SatClip", "1.000000"))), true},
        {"chroma opacity", [](FrameComm& l) { return l.SetKeyChromaOpacity(MIXER_PANEL, 0, 0, 1.0f); },
         Msg(2, key(0, 0, Val("ChrOpacity", "1.000000"))), true},
        {"saturation gain", [](FrameComm& l) { return l.SetKeySatGain(MIXER_PANEL, 0, 0, 7); },
         Msg(2, key(0, 0, Val("SatGain", "7"))), true},
        {"chroma clip", [](FrameComm& l) { return l.SetKeyChromaClip(MIXER_PANEL, 0, 0, 8); },
         Msg(2, key(0, 0, Val("ChrClip", "8"))), true},
        {"chroma ramp", [](FrameComm& l) { return l.SetKeyChromaRamp(MIXER_PANEL, 0, 0, 9); },
         Msg(2, key(0, 0, Val("ChrRamp", "9"))), true},
        {"chroma hue", [](FrameComm& l) { return l.SetKeyChromaHue(MIXER_PANEL, 0, 0, 359); },
         Msg(2, key(0, 0, Val("Hue", "359"))), true},
        {"chroma cursor", [](FrameComm& l) { return l.SetKeyChromaCursorPos(MIXER_PANEL, 0, 1, 100, 200); },
         Msg(1, key(0, 1, Val("CursorXCmd", "100") + Val("CursorYCmd", "200"))), true},
        {"chroma colour read", [](FrameComm& l) { return l.SetKeyChromaColor(MIXER_PANEL, 0, 1); },
         Msg(1, key(0, 1, Flag("ReadColor"))), false},
        {"chroma auto hue", [](FrameComm& l) { return l.SetKeyChromaAutoHueMode(MIXER_PANEL, 0, 1, 1); },
         Msg(1, key(0, 1, Val("AutoHueCmd", "1"))), true},
        {"key cut", [](FrameComm& l) { return l.SetKeyCut(HALF_MIXER_PANEL, 0, 0); },
         Msg(1, InBank("HME", 0, Sec("DSK", 0, Sec("Key", 0, Flag("Cut"))))), false},
        {"key mix", [](FrameComm& l) { return l.SetKeyMix(MIXER_PANEL, 1, 1); },
         Msg(1, key(1, 1, Flag("AutoTrans"))), false},
    });
}

// Downstream key, clean feed and whole-mixer values, including the clean feeds that also rewrite a
// source bucket.
TEST(CommandDocuments, DownstreamKeyCleanFeedAndWholeMixer)
{
    // The source bucket that the FME 0 clean-feed row expects in the same document as its CleanOut
    // value.
    const std::string cleanFeedBucket = [] {
        return Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", 37, Val("SrcType", "0") + Val("XPTInput", "53"))));
    }();
    // A clean feed whose output has a return writes CleanOut and then a source bucket, as the FME
    // 0 and half mixer rows show, while FME 1's preview output writes CleanOut alone. Bucket 74 is
    // accepted here; 75 is refused in AFailingBuilderAbandonsItsDocument.
    CheckGolden({
        {"external DSK", [](FrameComm& l) { return l.SetExtDSKMode(1); },
         Msg(2, InBank("HME", 0, Sec("DSK", 0, Val("ExtCutFill", "1")))), true},
        {"DSK input flag, not applied when asked",
         [](FrameComm& l) { return l.SetDSKInputSettingVOID(XML_COMMAND, eFreezeTypeTag, XPTInput(4), false); },
         Msg(1, InBank("HME", 0, Sec("DSK", 0, Sec("DSKInpt", 0, Flag(GetTag(eFreezeTypeTag)))))), false},
        {"DSK input value",
         [](FrameComm& l) { return l.SetDSKInputSettingINT32(XML_SETTING, eFreezeTypeTag, XPTInput(4), 2, true); },
         Msg(2, InBank("HME", 0, Sec("DSK", 0, Sec("DSKInpt", 0, Val(GetTag(eFreezeTypeTag), "2"))))), true},
        {"clean feed with a return moves the bank's bucket",
         [](FrameComm& l) { return l.SetMECleanFeedOutput(MIXER_PANEL, 0, eCLNOut_Key1Mix); },
         Msg(2, InBank("FME", 0, Sec("ME", 0, Val("CleanOut", "4"))) + cleanFeedBucket), true},
        {"clean feed without a return", [](FrameComm& l) { return l.SetMECleanFeedOutput(MIXER_PANEL, 1, eCLNOut_PVW); },
         Msg(2, InBank("FME", 1, Sec("ME", 0, Val("CleanOut", "0")))), true},
        {"half mixer clean feed",
         [](FrameComm& l) { return l.SetMECleanFeedOutput(HALF_MIXER_PANEL, 0, eCLNOut_FTBMix); },
         Msg(2, InBank("HME", 0, Sec("ME", 0, Val("CleanOut", "6"))) +
                    Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", 36, Val("SrcType", "0") + Val("XPTInput", "5"))))),
         true},
        {"bank lock", [](FrameComm& l) { return l.SetMELockModeState(Mode_On); }, Msg(2, Val("MELock", "1")), true},
        {"bank order", [](FrameComm& l) { return l.SetMEOrderMode(true); }, Msg(2, Val("MEOrder", "1")), true},
        {"key swap", [](FrameComm& l) { return l.SetKeySwap(1); }, Msg(1, InBank("FME", 1, Flag("KeySwap"))), false},
        {"last source bucket", [](FrameComm& l) { return l.SetSourceBucket(74, Bucket(2), true, true, nullptr); },
         Msg(2, Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", 74, Val("SrcType", "3") + Val("Bkt", "2"))))), true},
    });
}

// With the last argument false the preview goes nowhere on the wire, yet the mirror still receives
// it as a CmdType 2 setting.
TEST(CommandDocuments, APreviewKeptOnThePanelIsAppliedNotSent)
{
    const Sent s = RunBuilder([](FrameComm& l) { return l.SetPreviewSource(MIXER_PANEL, 0, Xpt(XPTInput(3)), false); });
    EXPECT_EQ(s.result, eERR_OK);
    EXPECT_TRUE(s.writes.empty());
    ASSERT_EQ(s.applied.size(), 1u);
    EXPECT_EQ(s.applied[0], FrameDoc(Val("CmdType", "2") +
                                     InBank("FME", 0, Sec("BG", 0, Sec("PSTSrc", 0, Val("SrcType", "0") +
                                                                                        Val("XPTInput", "3"))))));
}

// A SrcSettings object writes the values it holds, in its own order of XPTInput before SrcType,
// under the section the builder names, here FillSrc.
TEST(CommandDocuments, SourceObjectsWriteTheirOwnSection)
{
    SrcSettings fill;
    fill.Init(0, eFillSrc);
    // After UnSetAll only the two values set below appear in the expected body.
    fill.UnSetAll();
    fill.SetSrcType(SrcType_XPTInput);
    fill.SetXPTInput(XPTInput(9));
    const Sent s = RunBuilder([&](FrameComm& l) { return l.SetKeyFillSource(MIXER_PANEL, 0, 1, fill); });
    EXPECT_EQ(s.result, eERR_OK);
    ASSERT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.writes[0], Msg(2, InBank("FME", 0, Sec("Key", 1, Sec("FillSrc", 0, Val("XPTInput", "9") + Val("SrcType", "0"))))));
}

// Where a builder's part ended up.
enum class Where
{
    // The builder sent a document of its own at once.
    Own,
    // The batch StartNewXML opened.
    CommandBatch,
    // The batch StartNewXMLInternal opened.
    InternalBatch,
    // The document the caller passed.
    CallerDoc,
};

// The document a builder of the given choice should end up in when the given one is open: Caller
// joins any of the three, Batch either batch, BatchOnly only the command batch and CallerOnly only
// a caller's document; anything else goes Own. Example: BatchOnly with an internal batch open
// gives Own.
Where Expected(eDocChoice choice, Where open)
{
    const bool caller = choice == eDocChoice::Caller || choice == eDocChoice::CallerOnly;
    const bool command = choice == eDocChoice::Caller || choice == eDocChoice::Batch || choice == eDocChoice::BatchOnly;
    const bool internal = choice == eDocChoice::Caller || choice == eDocChoice::Batch;
    if ((open == Where::CallerDoc && caller) || (open == Where::CommandBatch && command) ||
        (open == Where::InternalBatch && internal))
        return open;
    return Where::Own;
}

// Every row runs against each of the four open documents and must land where Expected says.
TEST(CommandDocuments, EachChoiceWritesToTheDocumentItNames)
{
    const struct
    {
        const char* name;
        eDocChoice choice;
        std::function<eSysErrors(FrameComm&, FrameXMLData*)> call;
    } rows[] = {
        {"caller: last button", eDocChoice::Caller,
         [](FrameComm& l, FrameXMLData* d) { return l.SetPGMLastBtn(MIXER_PANEL, 0, 4, d); }},
        {"caller: source head", eDocChoice::Caller,
         [](FrameComm& l, FrameXMLData* d) {
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, Bucket(1), FrameComm::FRAME_BUS_PROGRAM, true, true, d);
         }},
        {"batch: transition type", eDocChoice::Batch,
         [](FrameComm& l, FrameXMLData*) { return l.SetTransType(MIXER_PANEL, 0, TransType_Wipe); }},
        {"batch: auto transition", eDocChoice::Batch, [](FrameComm& l, FrameXMLData*) { return l.SetATRN(MIXER_PANEL, 0); }},
        {"batch only: transition time", eDocChoice::BatchOnly,
         [](FrameComm& l, FrameXMLData*) { return l.SetMETransTime(MIXER_PANEL, 0, 5); }},
        {"batch only: key type", eDocChoice::BatchOnly,
         [](FrameComm& l, FrameXMLData*) { return l.SetKeyType(MIXER_PANEL, 0, 0, eKT_Linear); }},
        {"caller only: source bucket", eDocChoice::CallerOnly,
         [](FrameComm& l, FrameXMLData* d) { return l.SetSourceBucket(3, Bucket(1), true, true, d); }},
        {"caller only: window label", eDocChoice::CallerOnly,
         [](FrameComm& l, FrameXMLData* d) { return l.SetMVR_UMDTextSetting(XML_SETTING, 2, "CAM", Mode_On, d); }},
        {"own: cut", eDocChoice::Own, [](FrameComm& l, FrameXMLData*) { return l.SetCUT(MIXER_PANEL, 0); }},
        {"own: chroma saturation", eDocChoice::Own,
         [](FrameComm& l, FrameXMLData*) { return l.SetKeyChromaSat(MIXER_PANEL, 0, 0, 1.0f); }},
        {"caller: DVE effect value", eDocChoice::Caller,
         [](FrameComm& l, FrameXMLData* d) { return l.SetDVEEffectSettingINT32(XML_SETTING, eArmModeTag, 0, 0, 1, d); }},
        {"batch only: DVE key frame value", eDocChoice::BatchOnly,
         [](FrameComm& l, FrameXMLData*) { return l.SetDVEKeyFrameSettingINT32(XML_SETTING, eDVEFlipModeTag, 0, 0, 1, 1); }},
        {"batch only: live window", eDocChoice::BatchOnly,
         [](FrameComm& l, FrameXMLData*) { return l.UpdateUOCWindow(0, 1, sPIPGeometry{}); }},
        {"caller only: mixer output raster", eDocChoice::CallerOnly,
         [](FrameComm& l, FrameXMLData* d) { return l.SetMECardOutputRaster(eFME0_CLN, true, false, d); }},
        {"caller only: card output pattern", eDocChoice::CallerOnly,
         [](FrameComm& l, FrameXMLData* d) { return l.SetNACardOutputTestPattern(0, 2, 5, false, d); }},
        {"own: DVE shadow", eDocChoice::Own,
         [](FrameComm& l, FrameXMLData*) { return l.SetDVEShadowSettingINT32(XML_SETTING, eWidthTag, 0, 0, 0, 3); }},
        {"own: colour bucket", eDocChoice::Own, [](FrameComm& l, FrameXMLData*) { return l.SetColorBGInfo(2, 1, 2, 3); }},
    };
    for (const auto& row : rows)
    {
        for (Where open : {Where::Own, Where::CommandBatch, Where::InternalBatch, Where::CallerDoc})
        {
            // The open kind is shown by its enum number.
            SCOPED_TRACE(std::string(row.name) + " / open " + std::to_string(static_cast<int>(open)));
            RecordingMirror mirror;
            FakeLink f(eFrameLinkRole::Main);
            f.Script({"OK", "OK"});
            eSysErrors err = eERR_OK;
            // An empty caller document; IsCurrentSectionEmpty later tells whether the builder
            // wrote into it.
            FrameXMLData caller(nullptr, &err);
            if (open == Where::CommandBatch)
                f.link.StartNewXML();
            if (open == Where::InternalBatch)
                f.link.StartNewXMLInternal();
            // Only the CallerDoc run passes a document; the batches are opened on the link
            // instead.
            EXPECT_EQ(row.call(f.link, open == Where::CallerDoc ? &caller : nullptr), eERR_OK);
            // Writes made before any batch closes; a builder that joined a batch has made none.
            const size_t immediate = f.Writes().size();
            if (open == Where::CommandBatch)
                f.link.StopNewXML();
            if (open == Where::InternalBatch)
                f.link.StopNewXMLInternal(true, 11000);
            // Counted as the caller's document if anything went into it, as the open batch if
            // nothing went out at the call and one document went out at close, and otherwise as
            // its own.
            Where got = Where::Own;
            if (!caller.IsCurrentSectionEmpty())
                got = Where::CallerDoc;
            else if (immediate == 0 && f.Writes().size() == 1)
                got = open;
            // Exactly one document reaches the wire unless the caller's document took the part.
            EXPECT_EQ(f.Writes().size(), got == Where::CallerDoc ? 0u : 1u);
            EXPECT_EQ(got, Expected(row.choice, open));
        }
    }
}

// Values for two banks in one command batch merge under a single MECard section, and a cut issued
// meanwhile goes out at once as CmdType 1 instead of joining.
TEST(CommandDocuments, OneBatchHoldsBothBanksAndACutStillGoesAtOnce)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK", "OK"});
    f.link.StartNewXML();
    EXPECT_EQ(f.link.SetMETransTime(MIXER_PANEL, 0, 30), eERR_OK);
    EXPECT_EQ(f.link.SetMETransTime(MIXER_PANEL, 1, 45), eERR_OK);
    EXPECT_EQ(f.link.SetCUT(MIXER_PANEL, 0), eERR_OK);
    // Before the batch closes only the cut is on the wire.
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(f.Writes()[0], Msg(1, InBank("FME", 0, Sec("ME", 0, Flag("Cut")))));
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 2u);
    EXPECT_EQ(f.Writes()[1], Msg(2, Sec("MECard", 0,
                                        Sec("FME", 0, Sec("ME", 0, Val("TransTime", "30"))) +
                                            Sec("FME", 1, Sec("ME", 0, Val("TransTime", "45"))))));
}

// The batch belongs to the thread that opened it; the other thread's transition time must go out
// as its own document, whenever that thread runs.
TEST(CommandDocuments, AnotherThreadNeverWritesIntoTheOpenBatch)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK", "OK"});
    f.link.StartNewXML();
    std::thread other([&] { EXPECT_EQ(f.link.SetMETransTime(MIXER_PANEL, 1, 45), eERR_OK); });
    EXPECT_EQ(f.link.SetMETransTime(MIXER_PANEL, 0, 30), eERR_OK);
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    other.join();
    // Whenever the other thread ran, its value went out in a document of its own.
    const std::string ours = Msg(2, InBank("FME", 0, Sec("ME", 0, Val("TransTime", "30"))));
    const std::string theirs = Msg(2, InBank("FME", 1, Sec("ME", 0, Val("TransTime", "45"))));
    std::vector<std::string> writes = f.Writes();
    // Sorting makes the check independent of thread order.
    std::sort(writes.begin(), writes.end());
    std::vector<std::string> expected{ours, theirs};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(writes, expected);
}

// A last button of -1 means none: both builders return eERR_OK and write nothing.
TEST(CommandDocuments, LastButtonNoneSendsNothing)
{
    const Sent s = RunBuilder([](FrameComm& l) {
        const eSysErrors a = l.SetPGMLastBtn(MIXER_PANEL, 0, -1, nullptr);
        const eSysErrors b = l.SetKeyFillLastBtn(MIXER_PANEL, 0, 0, -1, nullptr);
        // Reports the first failure, otherwise the second result.
        return a < 0 ? a : b;
    });
    EXPECT_EQ(s.result, eERR_OK);
    EXPECT_TRUE(s.writes.empty());
}

// A cut or key cut the frame takes queues a key-state query for its panel and instance, which
// TakeQueryKeyState hands over.
TEST(CommandDocuments, CutsAskForTheBanksKeyState)
{
    // Takes a query left pending, if there is one, so the rows see only their own.
    TakeQueryKeyState(nullptr);
    const struct
    {
        const char* name;
        std::function<eSysErrors(FrameComm&)> call;
        int panel;
        int instance;
    } rows[] = {
        {"cut", [](FrameComm& l) { return l.SetCUT(MIXER_PANEL, 1); }, MIXER_PANEL, 1},
        {"key cut", [](FrameComm& l) { return l.SetKeyCut(HALF_MIXER_PANEL, 0, 0); }, HALF_MIXER_PANEL, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunBuilder(row.call).result, eERR_OK);
        // Zero-initialised, so the compared fields are those TakeQueryKeyState filled in.
        QueuedKeyStateQuery q{};
        ASSERT_TRUE(TakeQueryKeyState(&q));
        EXPECT_EQ(q.ePanel, row.panel);
        EXPECT_EQ(q.iPanelInstance, row.instance);
    }
    // A cut the frame did not take asks for nothing.
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    // The write fails, so the cut returns negative and no query is queued.
    f.wire->writeResult = eERR_FAILED;
    EXPECT_LT(f.link.SetCUT(MIXER_PANEL, 0), 0);
    EXPECT_FALSE(TakeQueryKeyState(nullptr));
}

// Each refused builder must leave everything empty, whether it got a caller's document or found a
// command batch open.
TEST(CommandDocuments, AFailingBuilderAbandonsItsDocument)
{
    sFrameInputStruct unknown;
    // A source type value that the source builders reject with eERR_OUT_OF_RANGE.
    unknown.eSrcType = SrcType(9);
    const struct
    {
        const char* name;
        std::function<eSysErrors(FrameComm&, FrameXMLData*)> call;
        eSysErrors expected;
    } rows[] = {
        {"unknown panel type, own document", [](FrameComm& l, FrameXMLData*) { return l.SetCUT(CUSTOM_PANEL, 0); },
         eERR_OUT_OF_RANGE},
        {"unknown panel type, batch", [](FrameComm& l, FrameXMLData*) { return l.SetMETransTime(KNOB_PANEL, 0, 3); },
         eERR_OUT_OF_RANGE},
        {"unknown panel type, caller's document",
         [](FrameComm& l, FrameXMLData* d) { return l.BGArmMode(EMEM_PANEL, 0, Mode_On, d); }, eERR_OUT_OF_RANGE},
        {"unknown source type, caller's document",
         [&](FrameComm& l, FrameXMLData* d) {
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, unknown, FrameComm::FRAME_BUS_PROGRAM, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"unknown fill source of a pair",
         [&](FrameComm& l, FrameXMLData* d) {
             return l.HandleSetKeySourceMECard(MIXER_PANEL, 0, 0, Bucket(1), unknown, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"unknown bus",
         [](FrameComm& l, FrameXMLData* d) {
             // A bus value outside the enumeration.
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, Bucket(1), FrameComm::eFrameBusType(7), true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"unknown keyer type", [](FrameComm& l, FrameXMLData*) { return l.SetKeyType(MIXER_PANEL, 0, 0, eKeyerType(3)); },
         eERR_OUT_OF_RANGE},
        {"source bucket past the last", [](FrameComm& l, FrameXMLData* d) { return l.SetSourceBucket(75, Bucket(1), true, true, d); },
         eERR_OUT_OF_RANGE},
        {"source of a bucket past the last",
         [](FrameComm& l, FrameXMLData* d) { return l.SetSourceBucket(3, Bucket(75), true, true, d); },
         eERR_OUT_OF_RANGE},
        {"bucket object past the last",
         [](FrameComm& l, FrameXMLData* d) {
             SrcSettings src;
             // An object for bucket 75 is refused just as the number 75 is.
             src.Init(75, eSrcTag);
             return l.SetSourceBucket(src, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"bucket object naming a bucket past the last",
         [](FrameComm& l, FrameXMLData* d) {
             SrcSettings src;
             src.Init(3, eSrcTag);
             src.SetSrcType(SrcType_Bucket);
             // The object is a valid bucket 3 but names bucket 75 as its source, which is refused
             // as well.
             src.SetSrcBucket(75);
             return l.SetSourceBucket(src, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"bus source object naming a bucket past the last",
         [](FrameComm& l, FrameXMLData* d) {
             SrcSettings src;
             src.SetSrcType(SrcType_Bucket);
             src.SetSrcBucket(75);
             // On a bus the same out-of-range bucket inside an object is refused.
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, src, FrameComm::FRAME_BUS_PREVIEW, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"bus source of a bucket past the last",
         [](FrameComm& l, FrameXMLData* d) {
             return l.HandleSetSourceMECard(MIXER_PANEL, 0, 0, Bucket(75), FrameComm::FRAME_BUS_PROGRAM, true, true, d);
         },
         eERR_OUT_OF_RANGE},
        {"window source of an unknown type",
         [&](FrameComm& l, FrameXMLData* d) { return l.SetMVR_PIPSrcSetting(XML_SETTING, 3, unknown, d); },
         eERR_OUT_OF_RANGE},
        {"windows without their list",
         [](FrameComm& l, FrameXMLData* d) { return l.SetMVR_PIPSrcSetting(XML_SETTING, nullptr, 2, Bucket(1), d); },
         eERR_POINTER_INVALID},
    };
    for (const auto& row : rows)
    {
        for (bool withCaller : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (withCaller ? " / caller's document" : " / batch open"));
            RecordingMirror mirror;
            FakeLink f(eFrameLinkRole::Main);
            f.Script({"OK", "OK"});
            eSysErrors err = eERR_OK;
            FrameXMLData caller(nullptr, &err);
            // Without a caller's document a batch is opened, so a refusal must also leave nothing
            // in it.
            if (!withCaller)
                f.link.StartNewXML();
            EXPECT_EQ(row.call(f.link, withCaller ? &caller : nullptr), row.expected);
            if (!withCaller)
            {
                EXPECT_EQ(f.link.StopNewXML(), eERR_FAILED); // the batch stayed empty
            }
            // No part of a refused call may stay in the caller's document, on the wire or in the
            // mirror.
            EXPECT_TRUE(caller.IsCurrentSectionEmpty());
            EXPECT_TRUE(f.Writes().empty());
            EXPECT_TRUE(mirror.Docs().empty());
        }
    }
}

// A builder that cannot open its first section must fail and leave the caller's document exactly
// as it was.
TEST(CommandDocuments, ASectionThatCannotBeCreatedLeavesTheCallersDocumentAlone)
{
    SrcSettings src;
    // An object for bucket 4 with nothing else set.
    src.Init(4, eSrcTag);
    const struct
    {
        const char* name;
        std::function<eSysErrors(FrameComm&, FrameXMLData*)> call;
    } rows[] = {
        {"last button", [](FrameComm& l, FrameXMLData* d) { return l.SetPGMLastBtn(MIXER_PANEL, 0, 3, d); }},
        {"mixer outputs", [](FrameComm& l, FrameXMLData* d) { return l.SetMECardOutputRaster(eHME0_PGM, true, true, d); }},
        {"multiviewer output", [](FrameComm& l, FrameXMLData* d) { return l.SetMVRCardOutputTestPattern(0, 2, false, d); }},
        {"DVE effect value",
         [](FrameComm& l, FrameXMLData* d) { return l.SetDVEEffectSettingINT32(XML_SETTING, eArmModeTag, 0, 0, 1, d); }},
        {"source bucket object", [&](FrameComm& l, FrameXMLData* d) { return l.SetSourceBucket(src, true, true, d); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        eSysErrors err = eERR_OK;
        FrameXMLData caller(nullptr, &err);
        // The cursor stands on "Frame"(0): a builder cannot open it again there.
        ASSERT_EQ(f.link.CreateFrameCommand(XML_SETTING, &caller), eERR_OK);
        // The whole text is compared before and after, so any section opened on the way must be
        // gone again.
        std::string before;
        caller.GetXMLString(before, true, false);
        EXPECT_LT(row.call(f.link, &caller), 0);
        std::string after;
        caller.GetXMLString(after, true, false);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(f.Writes().empty());
        EXPECT_TRUE(mirror.Docs().empty());
    }
}

// Open and close pairs written straight into a document without sending; each row must produce the
// document's whole text.
TEST(CommandDocuments, OpenAndCloseLeaveTheDocumentAtItsTop)
{
    FakeLink f(eFrameLinkRole::Main, false);
    FrameComm& l = f.link;
    const struct
    {
        const char* name;
        std::function<void(FrameXMLData&)> build;
        std::string text;
    } rows[] = {
        {"mixer query marks every section",
         [&](FrameXMLData& d) {
             // XML_QUERY gives CmdType 3 and marks the top and each level it opens with Query 0
             // and Recursive 1, down to the key.
             EXPECT_EQ(l.OpenMixerKeySettings(XML_QUERY, HALF_MIXER_PANEL, 0, 1, &d), eERR_OK);
             EXPECT_EQ(l.CloseMixerKeySettings(HALF_MIXER_PANEL, 0, 1, &d), eERR_OK);
         },
         FrameDoc(Val("CmdType", "3") + Val("Query", "0") + Val("Recursive", "1") +
                  Sec("MECard", 0,
                      Val("Query", "0") + Val("Recursive", "1") +
                          Sec("HME", 0,
                              Val("Query", "0") + Val("Recursive", "1") +
                                  Sec("DSK", 0,
                                      Val("Query", "0") + Val("Recursive", "1") +
                                          Sec("Key", 0, Val("Query", "0") + Val("Recursive", "1"))))))},
        {"mix-effect section of a setting",
         [&](FrameXMLData& d) {
             EXPECT_EQ(l.OpenMixerMESettings(XML_SETTING, MIXER_PANEL, 1, &d), eERR_OK);
             // A value written between open and close lands in the ME section.
             d.AddUINT16(eTransTime, 3, true);
             EXPECT_EQ(l.CloseMixerMESettings(MIXER_PANEL, 1, &d), eERR_OK);
         },
         FrameDoc(Val("CmdType", "2") + InBank("FME", 1, Sec("ME", 0, Val("TransTime", "3"))))},
        {"an unknown panel opens nothing",
         [&](FrameXMLData& d) {
             // A DVE panel is refused and writes nothing, so the mixer open after it starts from
             // the top; closing with the wrong panel is refused too and leaves the FME section
             // empty.
             EXPECT_EQ(l.OpenMixerSettings(XML_SETTING, DVE_PANEL, 0, &d), eERR_OUT_OF_RANGE);
             EXPECT_EQ(l.OpenMixerSettings(XML_SETTING, MIXER_PANEL, 0, &d), eERR_OK);
             EXPECT_EQ(l.CloseMixerSettings(DVE_PANEL, 0, &d), eERR_OUT_OF_RANGE);
         },
         FrameDoc(Val("CmdType", "2") + Sec("MECard", 0, "<FME Num=\"0\" />\n"))},
        {"a later type replaces the first in place",
         [&](FrameXMLData& d) {
             // Opened first as a command, then again as a setting: the document ends with CmdType
             // 2 and a single MVCard holding both the label colour and the clock.
             EXPECT_EQ(l.OpenMVRCard(XML_COMMAND, 0, &d), eERR_OK);
             EXPECT_EQ(l.OpenMVR_UMDColor(4, 0, &d), eERR_OK);
             d.AddINT32(eTypeTag, -1, true);
             EXPECT_EQ(l.CloseMVR_UMDColor(4, 0, &d), eERR_OK);
             EXPECT_EQ(l.CloseMVRCard(0, &d), eERR_OK);
             EXPECT_EQ(l.OpenMVRCard(XML_SETTING, 0, &d), eERR_OK);
             EXPECT_EQ(l.OpenMVClock(0, &d), eERR_OK);
             EXPECT_EQ(l.CloseMVClock(0, &d), eERR_OK);
             EXPECT_EQ(l.CloseMVRCard(0, &d), eERR_OK);
         },
         FrameDoc(Val("CmdType", "2") +
                  Sec("MVCard", 0, Sec("MVPIP", 4, Sec("UMDClr", 0, Val("Type", "-1"))) + "<MVClock Num=\"0\" />\n"))},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        eSysErrors err = eERR_OK;
        FrameXMLData d(nullptr, &err);
        row.build(d);
        std::string text;
        d.GetXMLString(text, true, false);
        EXPECT_EQ(text, row.text);
    }
    // Opens, closes and the source builder all refuse a null document with eERR_POINTER_INVALID.
    EXPECT_EQ(l.OpenMixerSettings(XML_SETTING, MIXER_PANEL, 0, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(l.CloseMixerKeySettings(MIXER_PANEL, 0, 0, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(l.OpenMVRLayout(0, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(l.CloseMVRCard(0, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(l.CreateSrcSettings(nullptr, Bucket(1)), eERR_POINTER_INVALID);
}

// Multiviewer builders: window, label, colour, clock and output values, all under MVCard 0.
TEST(CommandDocuments, MultiviewerBuilders)
{
    const auto card = [](const std::string& body) { return Sec("MVCard", 0, body); };
    // The colour body: Type first, then Y, Cb and Cr.
    const std::string colour = Val("Type", "-1") + Val("Y", "235") + Val("Cb", "128") + Val("Cr", "129");
    // Window numbers pass through unchanged, so window 15 is MVPIP 15, and two windows with one
    // source each get a PIPSrc. A null list with count 0 gives the bare card, while a null list
    // with a count is refused in AFailingBuilderAbandonsItsDocument. An empty label writes Title
    // as an empty flag, the shown label colour is not applied, and the clock time goes as a
    // command.
    CheckGolden({
        {"window mode", [](FrameComm& l) { return l.SetMVR_PIPModeSetting(XML_SETTING, 5, 2); },
         Msg(2, card(Sec("MVPIP", 5, Val("Mode", "2")))), true},
        {"one window source", [](FrameComm& l) { return l.SetMVR_PIPSrcSetting(XML_SETTING, 15, Xpt(XPTInput(8)), nullptr); },
         Msg(2, card(Sec("MVPIP", 15, Sec("PIPSrc", 0, Val("SrcType", "0") + Val("XPTInput", "8"))))), true},
        {"windows 3 and 7 share a source",
         [](FrameComm& l) {
             const int windows[] = {3, 7};
             return l.SetMVR_PIPSrcSetting(XML_SETTING, windows, 2, Bucket(11), nullptr);
         },
         Msg(2, card(Sec("MVPIP", 3, Sec("PIPSrc", 0, Val("SrcType", "3") + Val("Bkt", "11"))) +
                     Sec("MVPIP", 7, Sec("PIPSrc", 0, Val("SrcType", "3") + Val("Bkt", "11"))))),
         true},
        {"no windows: the card alone",
         [](FrameComm& l) { return l.SetMVR_PIPSrcSetting(XML_SETTING, nullptr, 0, Bucket(11), nullptr); },
         Msg(2, "<MVCard Num=\"0\" />\n"), true},
        {"label", [](FrameComm& l) { return l.SetMVR_UMDTextSetting(XML_SETTING, 1, "M/E1 PGM", Mode_Off, nullptr); },
         Msg(2, card(Sec("MVPIP", 1, Val("UMDCustom", "0") + Val("Title", "M/E1 PGM")))), true},
        {"empty label", [](FrameComm& l) { return l.SetMVR_UMDTextSetting(XML_SETTING, 1, "", Mode_On, nullptr); },
         Msg(2, card(Sec("MVPIP", 1, Val("UMDCustom", "1") + Flag("Title")))), true},
        {"label colour as shown, not applied",
         [](FrameComm& l) { return l.SetMVR_UMD_ActualBGColorSetting(XML_SETTING, 6, 3, nullptr); },
         Msg(2, card(Sec("MVPIP", 6, Sec("UMDClr", 0, Val("Type", "3"))))), false},
        {"label colour chosen", [](FrameComm& l) { return l.SetMVR_UMD_UserBGColorSetting(XML_SETTING, 6, -1); },
         Msg(2, card(Sec("MVPIP", 6, Sec("UsrUMDClr", 0, Val("Type", "-1"))))), true},
        {"background colour", [](FrameComm& l) { return l.SetMVR_BGColorSetting(XML_SETTING, 0, 235, 128, 129, -1); },
         Msg(2, card(Sec("MVLayout", 0, Sec("Color", 0, colour)))), true},
        {"border colour 2", [](FrameComm& l) { return l.SetMVRBorderColorSetting(XML_SETTING, 2, 235, 128, 129, -1); },
         Msg(2, card(Sec("BrdrClr", 2, colour))), true},
        {"marker colour 2", [](FrameComm& l) { return l.SetMVR_WSMarkerColorSetting(XML_SETTING, 2, 235, 128, 129, -1); },
         Msg(2, card(Sec("MkrClr", 2, colour))), true},
        {"clock time, not applied", [](FrameComm& l) { return l.SetMVRClockValueSetting(XML_COMMAND, 0, 13, 5, 59); },
         Msg(1, card(Sec("MVClock", 0, Val("Hour", "13") + Val("Minute", "5") + Val("Second", "59")))), false},
        {"clock source", [](FrameComm& l) { return l.SetMVRClockSourceSetting(XML_SETTING, 0, 1); },
         Msg(2, card(Sec("MVClock", 0, Val("ClckLTC", "1")))), true},
        {"clock colour", [](FrameComm& l) { return l.SetMVRClockBGColorSetting(XML_SETTING, 0, 235, 128, 129, -1); },
         Msg(2, card(Sec("MVClock", 0, Sec("Color", 0, colour)))), true},
        {"clock format", [](FrameComm& l) { return l.SetMVRClockFormatSetting(XML_SETTING, 0, 1); },
         Msg(2, card(Sec("MVClock", 0, Val("Clck24", "1")))), true},
        {"clock enable and place", [](FrameComm& l) { return l.SetMVRClockEnableAndPosSetting(XML_SETTING, 0, 1, 3); },
         Msg(2, card(Sec("MVClock", 0, Val("ClckEn", "1") + Val("ClckPos", "3")))), true},
        {"output format", [](FrameComm& l) { return l.SetMVROutputFormatSetting(XML_SETTING, 12); },
         Msg(2, card(Val("VideoFormat", "12"))), true},
        {"DVI sync", [](FrameComm& l) { return l.SetMVROutputDVISync(XML_SETTING, 1); },
         Msg(2, card(Val("DVIPol", "1"))), true},
    });
}

// A window source object sent alone, then labels added to a caller's document.
TEST(CommandDocuments, WindowSourceObjectAndLabelsIntoTheCallersDocument)
{
    SrcSettings src;
    src.Init(0, ePIPSrcTag);
    src.UnSetAll();
    src.SetSrcType(SrcType_Bucket);
    src.SetSrcBucket(12);
    // The object writes Bkt before SrcType, the reverse of the bucket body the other builders
    // write.
    const Sent s = RunBuilder([&](FrameComm& l) { return l.SetMVR_PIPSrcSetting(XML_SETTING, 9, src); });
    ASSERT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.writes[0], Msg(2, Sec("MVCard", 0, Sec("MVPIP", 9, Sec("PIPSrc", 0, Val("Bkt", "12") + Val("SrcType", "3"))))));

    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    // A null label with no document returns eERR_OK, and the empty write list below shows it sent
    // nothing.
    EXPECT_EQ(f.link.SetMVR_UMDTextSetting(XML_SETTING, 2, nullptr, Mode_On, nullptr), eERR_OK);
    // Both labels go into the one caller's document and share a single MVCard.
    EXPECT_EQ(f.link.SetMVR_UMDTextSetting(XML_SETTING, 2, "CAM 1", Mode_On, &doc), eERR_OK);
    EXPECT_EQ(f.link.SetMVR_UMDTextSetting(XML_SETTING, 3, "CAM 2", Mode_On, &doc), eERR_OK);
    EXPECT_TRUE(f.Writes().empty());
    std::string text;
    doc.GetXMLString(text, true, false);
    EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") +
                             Sec("MVCard", 0,
                                 Sec("MVPIP", 2, Val("UMDCustom", "1") + Val("Title", "CAM 1")) +
                                     Sec("MVPIP", 3, Val("UMDCustom", "1") + Val("Title", "CAM 2")))));
}

// The layout builder sends a Reset command, and only when the frame took it does the mirror get
// the layout as a Type setting with CmdType 2.
TEST(CommandDocuments, LayoutResetThenTheMirrorOnlyWhenTheFrameTookIt)
{
    {
        SCOPED_TRACE("taken");
        const Sent s = RunBuilder([](FrameComm& l) { return l.SetMVRLayoutSetting(XML_COMMAND, 0, 8); });
        EXPECT_EQ(s.result, eERR_OK);
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], Msg(1, Sec("MVCard", 0, Sec("MVLayout", 0, Val("Reset", "8")))));
        ASSERT_EQ(s.applied.size(), 1u);
        EXPECT_EQ(s.applied[0], FrameDoc(Val("CmdType", "2") + Sec("MVCard", 0, Sec("MVLayout", 0, Val("Type", "8")))));
    }
    {
        SCOPED_TRACE("refused");
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // The wire refuses the write: the command was still written once, but the result is
        // negative and the mirror gets nothing.
        f.wire->writeResult = eERR_FAILED;
        const eSysErrors result = f.link.SetMVRLayoutSetting(XML_COMMAND, 0, 8);
        EXPECT_LT(result, 0);
        EXPECT_EQ(f.Writes().size(), 1u);
        EXPECT_TRUE(mirror.Docs().empty());
    }
}

// End to end over sockets: each document the links send must reach the loopback frame whole, on
// the port of the link that sent it.
TEST(CommandDocuments, TheLoopbackFrameReceivesEachDocumentWhole)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    FrameComm main{false, "FrameComm", eFrameLinkRole::Main};
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
    // Each link connects to its own loopback port before any builder runs.
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    ASSERT_EQ(fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);

    EXPECT_EQ(main.SetProgramSource(MIXER_PANEL, 0, Xpt(XPTInput(20))), eERR_OK);
    // The batch merges both banks' transition times into one document.
    main.StartNewXML();
    EXPECT_EQ(main.SetMETransTime(MIXER_PANEL, 0, 30), eERR_OK);
    EXPECT_EQ(main.SetMETransTime(MIXER_PANEL, 1, 45), eERR_OK);
    EXPECT_EQ(main.StopNewXML(), eERR_OK);
    // The T-bar goes out on the fast link.
    EXPECT_EQ(fast.SetTBAR(MIXER_PANEL, 1, 4096), eERR_OK);

    // The frame cuts each document from "<Frame " to "</Frame>".
    const auto cut = [](const std::string& msg) { return msg.substr(0, msg.rfind("</Frame>") + 8); };
    const std::vector<std::string> mainDocs{
        cut(Msg(2, InBank("FME", 0, Sec("BG", 0, Sec("PGMSrc", 0, Val("SrcType", "0") + Val("XPTInput", "20")))))),
        cut(Msg(2, Sec("MECard", 0,
                       Sec("FME", 0, Sec("ME", 0, Val("TransTime", "30"))) +
                           Sec("FME", 1, Sec("ME", 0, Val("TransTime", "45")))))),
    };
    // The main port received exactly these two documents, in this order: the programme source,
    // then the batch.
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain), mainDocs);
    EXPECT_EQ(frame.Received(LoopbackFrame::kFast),
              std::vector<std::string>{cut(Msg(1, InBank("FME", 1, Sec("ME", 0, Sec("Trans", 0, Val("Pos", "4096"))))))});
    // Both settings reached the mirror once the frame acknowledged them.
    EXPECT_EQ(mirror.Docs().size(), 2u);
}

// Clean-feed returns by bank and output: an output without a return gives XPTInput_TEST_IN with
// the bank's name, while the AUX bank and eME_None give XPTInput_TEST_IN and an empty name.
TEST(CommandDocuments, CleanFeedReturnsOfEachBank)
{
    const struct
    {
        eME bank;
        eCLNOut out;
        XPTInput xpt;
        const char* name;
    } rows[] = {
        {eME_HME, eCLNOut_BGMix, XPTInput_HME_MIX_RTN, "CLN"},
        {eME_HME, eCLNOut_FTBMix, XPTInput_HME_PGM_RTN, "CLN"},
        {eME_HME, eCLNOut_Key0Mix, XPTInput_TEST_IN, "CLN"},
        {eME_FME0, eCLNOut_BGMix, XPTInput_FME0_BGMIX_RTN, "CLN1"},
        {eME_FME0, eCLNOut_Key0Mix, XPTInput_FME0_KEY1_RTN, "CLN1"},
        {eME_FME0, eCLNOut_Key1Mix, XPTInput_FME0_PGM_RTN, "CLN1"},
        {eME_FME0, eCLNOut_FTBMix, XPTInput_TEST_IN, "CLN1"},
        {eME_FME1, eCLNOut_BGMix, XPTInput_FME1_BGMIX_RTN, "CLN2"},
        {eME_FME1, eCLNOut_Key0Mix, XPTInput_FME1_KEY1_RTN, "CLN2"},
        {eME_FME1, eCLNOut_Key1Mix, XPTInput_FME1_PGM_RTN, "CLN2"},
        {eME_FME1, eCLNOut_PVW, XPTInput_TEST_IN, "CLN2"},
        {eME_AUX, eCLNOut_BGMix, XPTInput_TEST_IN, ""},
        {eME_None, eCLNOut_BGMix, XPTInput_TEST_IN, ""},
    };
    for (const auto& r : rows)
    {
        XPTInput xpt = XPTInput(0);
        // Both outputs start at values no row expects, so each row shows that both were written.
        std::string name = "?";
        TranslateMEToXPT(r.bank, r.out, &xpt, &name);
        // The bank and output are printed to name a failing row.
        EXPECT_EQ(xpt, r.xpt) << r.bank << " " << r.out;
        EXPECT_EQ(name, r.name) << r.bank << " " << r.out;
    }
}

} // namespace
