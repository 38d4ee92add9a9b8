// The DVE builders: each form's bytes on the wire, both key frames from -1,
// the document each writes to, the section pairs, and a source of an unknown
// type abandoning its document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CommandGolden.h"
#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "dve/KeyFrame.h"
#include "source/Src.h"

namespace
{

using namespace golden;

// Nests body two levels deep, so Chnl(1, 0, x) puts x inside channel 0 of card 1. Every DVE path
// in these tests starts with this pair.
std::string Chnl(int card, int chnl, const std::string& body)
{
    return Sec("DVECard", card, Sec("DVEChnl", chnl, body));
}
// Effect-level bodies always sit in effect section 0 under the channel. No builder in these tables
// addresses any other effect number.
std::string Efct(int card, int chnl, const std::string& body) { return Chnl(card, chnl, Sec("DVEEfct", 0, body)); }
// A key frame section, numbered 0 or 1 in every expectation here.
std::string Kf(int k, const std::string& body) { return Sec("KyFrm", k, body); }
// The expected colour triple for the colour builders. Those rows pass 235, 128 and 129 as Y, Cb
// and Cr.
const std::string kColour = Val("Y", "235") + Val("Cb", "128") + Val("Cr", "129");

// Each DVE builder is checked against its exact wire text, with a row per form and extra rows for
// the key frame number -1, the "both key frames" case.
TEST(DVECommands, EveryBuilderForm)
{
    // The first field of each row names the case, the second is the builder call, and the third is
    // the expected write. The last field is false only for the two rows named "not applied". Msg's
    // first argument follows the command type: 1 for XML_COMMAND rows and 2 for XML_SETTING rows.
    // Key frame -1 expands to key frame 0 then key frame 1, each with the same body. Mode 0 also
    // writes Arm 0 into effect 0, while mode 2 touches only the channel. Doubles are written with
    // six decimals, so 0.5 becomes "0.500000".
    CheckGolden({
        {"channel value", [](FrameComm& l) { return l.SetDVEChnlSettingINT32(XML_SETTING, eXPTOutputTag, 1, 0, 7); },
         Msg(2, Chnl(1, 0, Val("XPTOut", "7"))), true},
        {"channel value as a command",
         [](FrameComm& l) { return l.SetDVEChnlSettingINT32(XML_COMMAND, eDeinterlacer, 0, 1, 2); },
         Msg(1, Chnl(0, 1, Val("DIntclr", "2"))), true},
        {"channel name with a blank", [](FrameComm& l) { return l.SetDVEChnlName(1, 1, "DVE 2"); },
         Msg(2, Chnl(1, 1, Val("DVEName", "DVE 2"))), true},
        {"mode 0 also disarms", [](FrameComm& l) { return l.SetDVEModeAndARM(XML_SETTING, eModeTag, 0, 1, 0); },
         Msg(2, Chnl(0, 1, Val("Mode", "0") + Sec("DVEEfct", 0, Val("Arm", "0")))), true},
        {"mode 2 only the channel", [](FrameComm& l) { return l.SetDVEModeAndARM(XML_SETTING, eModeTag, 0, 1, 2); },
         Msg(2, Chnl(0, 1, Val("Mode", "2"))), true},
        {"auto transition, not applied",
         [](FrameComm& l) { return l.SetDVEEffectSection(XML_COMMAND, eAutoTrans, 1, 0); },
         Msg(1, Efct(1, 0, Flag("AutoTrans"))), false},
        {"effect value", [](FrameComm& l) { return l.SetDVEEffectSettingINT32(XML_SETTING, eArmModeTag, 0, 0, 1, nullptr); },
         Msg(2, Efct(0, 0, Val("Arm", "1"))), true},
        {"key frame value", [](FrameComm& l) { return l.SetDVEKeyFrameSettingINT32(XML_SETTING, eDVEFlipModeTag, 0, 1, 1, 3); },
         Msg(2, Efct(0, 1, Kf(1, Val("DVEFlp", "3")))), true},
        {"key frame value, both key frames",
         [](FrameComm& l) { return l.SetDVEKeyFrameSettingINT32(XML_SETTING, eStrobeModeTag, 1, 1, -1, 1); },
         Msg(2, Efct(1, 1, Kf(0, Val("StrobeMode", "1")) + Kf(1, Val("StrobeMode", "1")))), true},
        {"key frame double", [](FrameComm& l) { return l.SetDVEKeyFrameSettingDouble(XML_SETTING, eOpacity, 0, 0, 0, 0.5); },
         Msg(2, Efct(0, 0, Kf(0, Val("Opacity", "0.500000")))), true},
        {"key frame reset, not applied", [](FrameComm& l) { return l.SetKeyFrameReset(1, 0, 1); },
         Msg(1, Efct(1, 0, Kf(1, Flag("Reset")))), false},
        {"colour value", [](FrameComm& l) { return l.SetDVEColorSettingINT32(XML_SETTING, eBrightness, 0, 0, 1, -20); },
         Msg(2, Efct(0, 0, Kf(1, Sec("VideoColor", 0, Val("Bright", "-20"))))), true},
        {"colour double, both key frames",
         [](FrameComm& l) { return l.SetDVEColorSettingDouble(XML_SETTING, eGamma, 0, 0, -1, 1.25); },
         Msg(2, Efct(0, 0,
                     Kf(0, Sec("VideoColor", 0, Val("Gamma", "1.250000"))) +
                         Kf(1, Sec("VideoColor", 0, Val("Gamma", "1.250000"))))),
         true},
        {"border value", [](FrameComm& l) { return l.SetDVEBorderSettingINT32(XML_SETTING, eBorderTypeTag, 1, 1, 0, 2); },
         Msg(2, Efct(1, 1, Kf(0, Sec("Brdr", 0, Val("BrdrTyp", "2"))))), true},
        {"border double", [](FrameComm& l) { return l.SetDVEBorderSettingDouble(XML_SETTING, eBorderWidthTag, 0, 1, 1, 3.5); },
         Msg(2, Efct(0, 1, Kf(1, Sec("Brdr", 0, Val("BrdrWdth", "3.500000"))))), true},
        {"border colour", [](FrameComm& l) { return l.SetDVEBorderColorSetting(XML_SETTING, 0, 0, 0, 235, 128, 129); },
         Msg(2, Efct(0, 0, Kf(0, Sec("Brdr", 0, Sec("Color", 0, kColour))))), true},
        {"shadow value", [](FrameComm& l) { return l.SetDVEShadowSettingINT32(XML_SETTING, eWidthTag, 0, 0, 1, 12); },
         Msg(2, Efct(0, 0, Kf(1, Sec("Shdw", 0, Val("Wdth", "12"))))), true},
        {"shadow double", [](FrameComm& l) { return l.SetDVEShadowSettingDouble(XML_SETTING, eOpacity, 1, 0, 0, 0.25); },
         Msg(2, Efct(1, 0, Kf(0, Sec("Shdw", 0, Val("Opacity", "0.250000"))))), true},
        {"shadow colour", [](FrameComm& l) { return l.SetDVEShadowColorSetting(XML_SETTING, 1, 1, 1, 235, 128, 129); },
         Msg(2, Efct(1, 1, Kf(1, Sec("Shdw", 0, Sec("Color", 0, kColour))))), true},
        {"shadow rectangle, both key frames",
         [](FrameComm& l) { return l.SetDVEShadowRect(XML_SETTING, 0, 0, -1, -4, 5, 100, 60); },
         Msg(2, Efct(0, 0,
                     Kf(0, Sec("Shdw", 0, Sec("Rect", 0, Val("HPos", "-4") + Val("Vpos", "5") + Val("HSize", "100") +
                                                              Val("VSize", "60")))) +
                         Kf(1, Sec("Shdw", 0, Sec("Rect", 0, Val("HPos", "-4") + Val("Vpos", "5") +
                                                                 Val("HSize", "100") + Val("VSize", "60")))))),
         true},
        {"source of one key frame", [](FrameComm& l) { return l.SetDVESource(1, 0, Xpt(XPTInput(9)), 1); },
         Msg(2, Efct(1, 0, Kf(1, Sec("DVESrc", 0, Val("SrcType", "0") + Val("XPTInput", "9"))))), true},
        {"source of both key frames", [](FrameComm& l) { return l.SetDVESource(0, 1, Bucket(4), -1); },
         Msg(2, Efct(0, 1,
                     Kf(0, Sec("DVESrc", 0, Val("SrcType", "3") + Val("Bkt", "4"))) +
                         Kf(1, Sec("DVESrc", 0, Val("SrcType", "3") + Val("Bkt", "4"))))),
         true},
    });
}

// The forms that take a whole record (a source or a key frame) copy it into each key frame when
// given -1. They renumber the copies rather than keep the caller's number.
TEST(DVECommands, ObjectFormsWriteTheirOwnSectionsForEachKeyFrame)
{
    // UnSetAll clears every field, so only the two fields set next are written. Without it, the
    // expected body would also carry the record's other fields.
    SrcSettings src;
    src.Init(0, eDVESrcTag);
    src.UnSetAll();
    src.SetSrcType(SrcType_Bucket);
    src.SetSrcBucket(12);
    // -1 asks for both key frames. The record is written once per key frame, within a single
    // document.
    const Sent one = RunBuilder([&](FrameComm& l) { return l.SetDVESource(0, 0, src, -1); });
    // Both key frames travel in one write, not one write per key frame.
    ASSERT_EQ(one.writes.size(), 1u);
    // The record form writes Bkt before SrcType. The sequential form in the golden table writes
    // them in the opposite order, so each expectation keeps its own order.
    const std::string body = Sec("DVESrc", 0, Val("Bkt", "12") + Val("SrcType", "3"));
    EXPECT_EQ(one.writes[0], Msg(2, Efct(0, 0, Kf(0, body) + Kf(1, body))));

    // A whole key frame: each copy carries the number of the key frame it
    // goes to, whatever number the caller's record had.
    KeyFrameSettings keyFrame(7);
    const Sent both = RunBuilder([&](FrameComm& l) { return l.SetDVEKeyFrameSetting(1, 1, -1, keyFrame); });
    ASSERT_EQ(both.writes.size(), 1u);
    const std::string& text = both.writes[0];
    // The two positions let the test check the order of the copies and cut each copy out of the
    // text.
    const size_t first = text.find("<KyFrm Num=\"0\">");
    const size_t second = text.find("<KyFrm Num=\"1\">");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(text.find("<KyFrm Num=\"7\">"), std::string::npos);
    // The text is written with one element per line, so the full path down to key frame 0 appears
    // as one contiguous run.
    EXPECT_NE(text.find("<DVECard Num=\"1\">\n<DVEChnl Num=\"1\">\n<DVEEfct Num=\"0\">\n<KyFrm Num=\"0\">"),
              std::string::npos);
    // Both copies are the same record apart from their number.
    const std::string kf0 = text.substr(first, second - first);
    // The second copy runs up to the closing effect tag, just as the first runs up to the start of
    // the second.
    const std::string kf1 = text.substr(second, text.find("</DVEEfct>") - second);
    // Dropping each copy's first line removes its numbered opening tag, so what is left must match
    // byte for byte.
    EXPECT_EQ(kf0.substr(kf0.find('\n')), kf1.substr(kf1.find('\n')));
}

// With a command batch open on this thread, the key frame and border builders add to it. The
// shadow builder sends at once, as the comment below notes.
TEST(DVECommands, BatchBuildersJoinTheOpenBatchAndOthersDoNot)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    // Replies are queued in the fake socket and consumed in order, one per command that awaits an
    // answer.
    f.Script({"OK", "OK", "OK"});
    // Opens the command batch on this thread. Builders called after this on the same thread see
    // it.
    f.link.StartNewXML();
    EXPECT_EQ(f.link.SetDVEKeyFrameSettingINT32(XML_SETTING, eDVEFlipModeTag, 0, 0, 0, 1), eERR_OK);
    EXPECT_EQ(f.link.SetDVEBorderSettingINT32(XML_SETTING, eBorderTypeTag, 0, 0, 0, 2), eERR_OK);
    // Neither batched value has gone out yet, so no write has happened.
    EXPECT_TRUE(f.Writes().empty());
    // A shadow value is always sent on its own.
    EXPECT_EQ(f.link.SetDVEShadowSettingINT32(XML_SETTING, eWidthTag, 0, 0, 0, 3), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 1u);
    // The shadow document holds only the shadow value, not the batched key frame or border values.
    EXPECT_EQ(f.Writes()[0], Msg(2, Efct(0, 0, Kf(0, Sec("Shdw", 0, Val("Wdth", "3"))))));
    // Stopping sends the batch as one document and consumes the next scripted reply.
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 2u);
    // Both batched values merge under the same key frame 0 section, in the order they were added:
    // the flip value first, then the border section.
    EXPECT_EQ(f.Writes()[1], Msg(2, Efct(0, 0, Kf(0, Val("DVEFlp", "1") + Sec("Brdr", 0, Val("BrdrTyp", "2"))))));
}

// An effect value given a document of its own is written there and nowhere else. The open batch
// stays untouched and nothing is sent.
TEST(DVECommands, EffectValueGoesIntoTheCallersDocumentEvenWithABatchOpen)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK"});
    eSysErrors err = eERR_OK;
    // A standalone document with no parent. err receives any construction error.
    FrameXMLData caller(nullptr, &err);
    f.link.StartNewXML();
    // Passing &caller instead of nullptr sends the value into that document.
    EXPECT_EQ(f.link.SetDVEEffectSettingINT32(XML_SETTING, eNumKeyFramesTag, 1, 0, 2, &caller), eERR_OK);
    // An empty batch makes StopNewXML report eERR_FAILED. That result proves the effect value did
    // not join the batch.
    EXPECT_EQ(f.link.StopNewXML(), eERR_FAILED); // the batch stayed empty
    EXPECT_TRUE(f.Writes().empty());
    std::string text;
    caller.GetXMLString(text, true, false);
    // The builder also set the command type on the caller's document, shown by CmdType 2 appearing
    // before the effect section.
    EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") + Efct(1, 0, Val("NmKyFrms", "2"))));
}

// A batch is tied to the thread that opened it. A builder on another thread sends its own document
// at once instead of joining.
TEST(DVECommands, ABatchOpenOnAnotherThreadIsNeverWrittenFromHere)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK", "OK"});
    // Only the main thread of this test holds the batch.
    f.link.StartNewXML();
    // This thread does not see the batch, so its key frame value goes out as a separate write and
    // consumes one of the two scripted replies.
    std::thread other([&] {
        EXPECT_EQ(f.link.SetDVEKeyFrameSettingINT32(XML_SETTING, eDVEFlipModeTag, 1, 1, 1, 2), eERR_OK);
    });
    // Same thread as the batch, so this value waits in the batch until StopNewXML below.
    EXPECT_EQ(f.link.SetDVEKeyFrameSettingINT32(XML_SETTING, eDVEFlipModeTag, 0, 0, 0, 1), eERR_OK);
    EXPECT_EQ(f.link.StopNewXML(), eERR_OK);
    other.join();
    const std::string ours = Msg(2, Efct(0, 0, Kf(0, Val("DVEFlp", "1"))));
    const std::string theirs = Msg(2, Efct(1, 1, Kf(1, Val("DVEFlp", "2"))));
    std::vector<std::string> writes = f.Writes();
    // Which write comes first depends on thread timing, so both lists are sorted before they are
    // compared.
    std::sort(writes.begin(), writes.end());
    std::vector<std::string> expected{ours, theirs};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(writes, expected);
}

// A source whose type the builder does not handle makes it return eERR_OUT_OF_RANGE and abandon
// the document. This holds for a single key frame and for -1 alike.
TEST(DVECommands, AnUnknownSourceAbandonsTheDocument)
{
    sFrameInputStruct unknown;
    // A source type value that none of the other tests use.
    unknown.eSrcType = SrcType(9);
    CheckAbandoned({
        {"key frame 0", [&](FrameComm& l) { return l.SetDVESource(0, 0, unknown, 0); }, eERR_OUT_OF_RANGE},
        {"key frame 1", [&](FrameComm& l) { return l.SetDVESource(1, 1, unknown, 1); }, eERR_OUT_OF_RANGE},
        {"both key frames", [&](FrameComm& l) { return l.SetDVESource(0, 1, unknown, -1); }, eERR_OUT_OF_RANGE},
    });
}

// Each Open/Close pair selects sections down to its own depth and then unselects back to the
// document's top. A later CreateFrameCommand therefore opens a fresh top section instead of
// nesting inside them.
TEST(DVECommands, SectionPairsOpenTheirDepthAndCloseToTheTop)
{
    // The second argument leaves the link closed. These calls only edit the document passed in and
    // never write.
    FakeLink f(eFrameLinkRole::Main, false);
    FrameComm& l = f.link;
    // Each row holds an open call and a close call for one depth, plus the section path expected
    // around the single element added between them.
    const struct
    {
        const char* name;
        std::function<eSysErrors(FrameXMLData*)> open;
        std::function<eSysErrors(FrameXMLData*)> close;
        std::string sections;
    } rows[] = {
        {"channel", [&](FrameXMLData* d) { return l.OpenDVEChnlSetting(1, 0, d, XML_SETTING); },
         [&](FrameXMLData* d) { return l.CloseDVEChnlSetting(1, 0, d); }, Chnl(1, 0, Val("Sharp", "4"))},
        {"effect", [&](FrameXMLData* d) { return l.OpenDVEEffectSetting(0, 1, d, XML_SETTING); },
         [&](FrameXMLData* d) { return l.CloseDVEEffectSetting(0, 1, d); }, Efct(0, 1, Val("Sharp", "4"))},
        {"key frame", [&](FrameXMLData* d) { return l.OpenDVEKeyFrameSetting(0, 0, 1, d, XML_SETTING); },
         [&](FrameXMLData* d) { return l.CloseDVEKeyFrameSetting(0, 0, 1, d); }, Efct(0, 0, Kf(1, Val("Sharp", "4")))},
        {"border", [&](FrameXMLData* d) { return l.OpenDVEKFBorderSetting(1, 1, 0, d, XML_SETTING); },
         [&](FrameXMLData* d) { return l.CloseDVEKFBorderSetting(1, 1, 0, d); },
         Efct(1, 1, Kf(0, Sec("Brdr", 0, Val("Sharp", "4"))))},
        {"shadow", [&](FrameXMLData* d) { return l.OpenDVEKFShadowSetting(0, 0, 0, d, XML_SETTING); },
         [&](FrameXMLData* d) { return l.CloseDVEKFShadowSetting(0, 0, 0, d); },
         Efct(0, 0, Kf(0, Sec("Shdw", 0, Val("Sharp", "4"))))},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A null document is refused by both calls with eERR_POINTER_INVALID before anything else
        // happens.
        EXPECT_EQ(row.open(nullptr), eERR_POINTER_INVALID);
        EXPECT_EQ(row.close(nullptr), eERR_POINTER_INVALID);
        eSysErrors err = eERR_OK;
        // A new document for each row, so rows cannot see each other's sections.
        FrameXMLData doc(nullptr, &err);
        ASSERT_EQ(row.open(&doc), eERR_OK);
        // The element lands in the deepest section the open call selected. That is why each row's
        // expected path ends in "Sharp".
        ASSERT_EQ(doc.AddINT32(eSharpness, 4, true), eERR_OK);
        // The close must unselect every level the open selected. Otherwise the Frame section
        // created next would nest inside the DVE sections.
        ASSERT_EQ(row.close(&doc), eERR_OK);
        // Back at the top: "Frame"(0) is opened again, not nested.
        ASSERT_EQ(l.CreateFrameCommand(XML_SETTING, &doc), eERR_OK);
        std::string text;
        doc.GetXMLString(text, true, false);
        // CmdType 2 comes from CreateFrameCommand with XML_SETTING. The row's sections follow it
        // at the top level.
        EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") + row.sections));
    }
}

} // namespace
