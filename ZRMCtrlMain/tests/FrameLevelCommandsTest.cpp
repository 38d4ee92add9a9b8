// The builders of the frame as a whole: each form's bytes on the wire, the
// set and clear words of the general-purpose and tally outputs, the
// two-message sequences (widescreen type 0, capture then rename), the
// network address checks and the source bucket range.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandGolden.h"
#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "source/Src.h"
#include "still/StillBuffer.h"
#include "video/VideoFormatSettings.h"

namespace
{

using namespace golden;

// Wraps a body in the named section inside system card 0, as the frame-wide system settings are
// nested.
std::string InSystem(const std::string& section, const std::string& body)
{
    return Sec("SystemCard", 0, Sec(section, 0, body));
}
// A body inside widescreen section n.
std::string Wall(int n, const std::string& body) { return Sec("Widescreen", n, body); }
std::string Still(const std::string& body) { return Sec("StillMgr", 0, body); }
// The colour values used by the colour bucket row, in the order Y, Cb, Cr.
const std::string kColour = Val("Y", "235") + Val("Cb", "128") + Val("Cr", "129");

TEST(FrameLevelCommands, EveryBuilderForm)
{
    // Each row gives a name, the builder call, the expected message and a flag that is false on
    // the row named not applied. Msg(2, ...) carries setting forms and Msg(1, ...) command forms,
    // so resets, deletes, captures and renames use 1.
    CheckGolden({
        {"output format number, not applied", [](FrameComm& l) { return l.SetFrameOutputFormat(eFrameFormat_1080i_5994); },
         Msg(1, Val("ResetOut", "2")), false},
        {"video reference", [](FrameComm& l) { return l.SetVidRefINT32(XML_SETTING, eVidRefOutTypeTag, 3); },
         Msg(2, InSystem("VidRef", Val("RefType", "3"))), true},
        {"static address", [](FrameComm& l) { return l.SetFrameStaticIP("10.1.2.3"); },
         Msg(2, InSystem("Enet", Val("StaticIP", "10.1.2.3"))), false},
        {"netmask", [](FrameComm& l) { return l.SetFrameNetmask("255.255.240.0"); },
         Msg(2, InSystem("Enet", Val("StaticMask", "255.255.240.0"))), false},
        {"address and mask", [](FrameComm& l) { return l.SetFrameStaticIPAndNetMask("192.168.0.4", "255.255.255.0"); },
         Msg(2, InSystem("Enet", Val("StaticIP", "192.168.0.4") + Val("StaticMask", "255.255.255.0"))), false},
        {"address printed without leading zeros",
         [](FrameComm& l) { return l.SetFrameStaticIP("010.001.002.003"); },
         Msg(2, InSystem("Enet", Val("StaticIP", "10.1.2.3"))), false},
        {"apply the address", [](FrameComm& l) { return l.ApplyFrameStaticIPAndNetMask(); },
         Msg(1, InSystem("Enet", Flag("Reset"))), false},
        {"clear the log", [](FrameComm& l) { return l.ClearFrameLog(); },
         Msg(1, Sec("SystemCard", 0, "<Clear Num=\"0\" />\n")), false},
        {"factory reset", [](FrameComm& l) { return l.SetReset(1); }, Msg(1, Val("Reset", "1")), false},
        {"DVE links", [](FrameComm& l) { return l.SetLinkInfo(0x80000003u); }, Msg(2, Val("DVELnks", "2147483651")),
         true},
        {"black on loss of signal", [](FrameComm& l) { return l.SetBlackLOS(Mode_On); },
         Msg(2, Val("BlackOnInvalidVideo", "1")), true},
        {"last source bucket", [](FrameComm& l) { return l.SetSourceBucket(74, Xpt(XPTInput(3)), true, true, nullptr); },
         Msg(2, Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", 74, Val("SrcType", "0") + Val("XPTInput", "3"))))), true},
        {"colour bucket", [](FrameComm& l) { return l.SetColorBGInfo(10, 235, 128, 129); },
         Msg(2, Sec("Bkts", 0, Sec("ClrBkts", 0, Sec("Color", 10, kColour)))), true},
        {"widescreen type", [](FrameComm& l) { return l.SetWSType(1, 3); }, Msg(2, Wall(1, Val("WSType", "3"))), true},
        {"widescreen source position", [](FrameComm& l) { return l.SetWSSourcePos(eSourceVPos, 0, -12); },
         Msg(2, Wall(0, Val("SrcVPos", "-12"))), true},
        {"widescreen overlap", [](FrameComm& l) { return l.SetWSOverlap(eHOverlap, 2, 40); },
         Msg(2, Wall(2, Val("HOverlap", "40"))), true},
        {"widescreen gamma", [](FrameComm& l) { return l.SetWSGamma(eVGammaTag, 0, 2.2); },
         Msg(2, Wall(0, Val("VGamma", "2.200000"))), true},
        {"widescreen feather", [](FrameComm& l) { return l.SetWSFeatherMode(1, Mode_On); },
         Msg(2, Wall(1, Val("FeatherMode", "1"))), true},
        {"widescreen screens",
         [](FrameComm& l) {
             // The expected numbers run slot then channel, from Slot11 Ch0 as 0 up to Slot13 Ch1
             // as 5, with None as 6.
             return l.SetWSAssignedOutputs(0, eUOScreen_Slot13_Ch1, eUOScreen_Slot11_Ch0, eUOScreen_None,
                                           eUOScreen_Slot12_Ch0, eUOScreen_Slot12_Ch1, eUOScreen_Slot11_Ch1);
         },
         Msg(2, Wall(0, Val("Screen0", "5") + Val("Screen1", "0") + Val("Screen2", "6") + Val("Screen3", "2") +
                            Val("Screen4", "3") + Val("Screen5", "1"))),
         true},
        {"widescreen reset", [](FrameComm& l) { return l.SetWSResetCMD(2); }, Msg(1, Wall(2, Flag("Reset"))), true},
        {"widescreen defaults", [](FrameComm& l) { return l.SetWSValuesToDefault(1); },
         Msg(2, Wall(1, Val("HOverlap", "0") + Val("VOverlap", "0") + Val("FeatherMode", "0") +
                            Val("HGamma", "1.000000") + Val("VGamma", "1.000000") + Val("SrcHPos", "0") +
                            Val("SrcVPos", "0"))),
         true},
        {"capture source", [](FrameComm& l) { return l.SetStillCaptureSource(Bucket(9), true, true, true); },
         Msg(2, Still(Sec("CapSrc", 0, Val("SrcType", "3") + Val("Bkt", "9")))), true},
        {"delete one store", [](FrameComm& l) { return l.SetStillStoreDelete(0, 4); },
         Msg(1, Still(Sec("Still", 4, Flag("DeleteCmd")))), false},
        {"delete all stores", [](FrameComm& l) { return l.SetStillStoreDelete(1, 4); },
         Msg(1, Still(Flag("DeleteAllCmd"))), false},
        {"erase all stores", [](FrameComm& l) { return l.SetStillStoreDelete(2, 0); },
         Msg(1, Still(Flag("EraseAllCmd"))), false},
        {"unknown delete kind: the manager alone", [](FrameComm& l) { return l.SetStillStoreDelete(3, 0); },
         Msg(1, "<StillMgr Num=\"0\" />\n"), false},
        {"buffer recall mode", [](FrameComm& l) { return l.SetStillBufferRecallMode(1, eRecallMode_Field2); },
         Msg(2, Still(Sec("StillBuf", 1, Val("RecMode", "2")))), true},
        {"buffer source", [](FrameComm& l) { return l.SetStillBufferSource(0, 300); },
         Msg(2, Still(Sec("StillBuf", 0, Val("SrcSel", "300")))), true},
        {"store name", [](FrameComm& l) { return l.SetStillStoreName(7, "Logo 2"); },
         Msg(1, Still(Sec("Still", 7, Val("RenameCmd", "Logo 2")))), true},
        {"capture without a name", [](FrameComm& l) { return l.SetStillStoreCapture(7, nullptr); },
         Msg(1, Still(Sec("Still", 7, Flag("CaptureCmd")))), false},
    });
}

// Builders that take a settings object let the object write its section, so the check compares
// only the opening text of the format document.
TEST(FrameLevelCommands, FormatAndBucketObjectsWriteTheirOwnSections)
{
    eSysErrors err = eERR_OK;
    VideoFormatSettings format(eVidFNumber_PAL_576i, &err);
    ASSERT_EQ(err, eERR_OK);
    const Sent s = RunBuilder([&](FrameComm& l) { return l.SetFrameOutputFormat(format); });
    EXPECT_EQ(s.result, eERR_OK);
    ASSERT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.writes[0].rfind("<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<VideoFormat Num=\"0\">\n", 0), 0u);
    EXPECT_TRUE(s.applied.empty());

    SrcSettings src;
    src.Init(12, eSrcTag);
    src.UnSetAll();
    src.SetSrcType(SrcType_Bucket);
    src.SetSrcBucket(3);
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    FrameXMLData caller(nullptr, &err);
    // With a caller document nothing goes on the wire. The section lands in the caller's document,
    // written by the object in its own order, with Bkt before SrcType.
    EXPECT_EQ(f.link.SetSourceBucket(src, true, true, &caller), eERR_OK);
    EXPECT_TRUE(f.Writes().empty());
    std::string text;
    caller.GetXMLString(text, true, false);
    EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") +
                             Sec("Bkts", 0, Sec("SrcBkt", 0, Sec("Src", 12, Val("Bkt", "3") + Val("SrcType", "3"))))));
}

// Output i maps to bit i of the Set or Clear word, and a word that would be zero is left out. For
// example, first and last on gives Set 1 + 128 = 129 and Clear 2 + 4 + … + 64 = 126.
TEST(FrameLevelCommands, OutputWordsSetAndClear)
{
    const struct
    {
        const char* name;
        std::vector<bool> outputs;
        std::string body;
    } gpo[] = {
        {"all on", std::vector<bool>(8, true), Val("Set", "255")},
        {"all off", std::vector<bool>(8, false), Val("Clear", "255")},
        {"first and last on", {true, false, false, false, false, false, false, true},
         Val("Set", "129") + Val("Clear", "126")},
    };
    for (const auto& c : gpo)
    {
        SCOPED_TRACE(c.name);
        // Each row must hold at least kGPOOutputs entries, because every index up to kGPOOutputs
        // is read from it.
        bool outputs[kGPOOutputs];
        for (int i = 0; i < kGPOOutputs; ++i)
            outputs[i] = c.outputs[i];
        const Sent s = RunBuilder([&](FrameComm& l) { return l.SetGPO(outputs); });
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], Msg(1, InSystem("GPIO", c.body)));
    }

    const struct
    {
        const char* name;
        std::vector<std::pair<int, eTallyMatchAction>> actions; // the rest don't care
        std::string tally;
    } tally[] = {
        {"nothing to do: the empty section", {}, "<Tally Num=\"0\" />\n"},
        {"set 0 and 23, clear 5", {{0, TALLY_SET}, {23, TALLY_SET}, {5, TALLY_CLEAR}},
         Sec("Tally", 0, Val("Set", "8388609") + Val("Clear", "32"))},
        {"unknown action left out", {{1, eTallyMatchAction(7)}, {2, TALLY_CLEAR}}, Sec("Tally", 0, Val("Clear", "4"))},
    };
    for (const auto& c : tally)
    {
        SCOPED_TRACE(c.name);
        eTallyMatchAction actions[kTallyOutputs];
        // Every output starts as don't care, so only the listed ones reach a word.
        for (auto& a : actions)
            a = TALLY_DONT_CARE;
        // Indices in the rows must be below kTallyOutputs; 23 is the highest used.
        for (const auto& [i, a] : c.actions)
            actions[i] = a;
        const Sent s = RunBuilder([&](FrameComm& l) { return l.SetTally(actions); });
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], Msg(1, Sec("SystemCard", 0, c.tally)));
    }
}

TEST(FrameLevelCommands, TwoMessageSequences)
{
    const Sent ws0 = RunBuilder([](FrameComm& l) { return l.SetWSType(2, 0); });
    EXPECT_EQ(ws0.result, eERR_OK);
    // Type 0 is sent as the setting and then as a reset command for the same wall.
    EXPECT_EQ(ws0.writes, (std::vector<std::string>{Msg(2, Wall(2, Val("WSType", "0"))),
                                                    Msg(1, Wall(2, Flag("Reset")))}));

    const Sent named = RunBuilder([](FrameComm& l) { return l.SetStillStoreCapture(3, "Slate"); });
    EXPECT_EQ(named.result, eERR_OK);
    // A named capture sends the capture command and then the rename, both as commands on the same
    // store.
    EXPECT_EQ(named.writes, (std::vector<std::string>{Msg(1, Still(Sec("Still", 3, Flag("CaptureCmd")))),
                                                      Msg(1, Still(Sec("Still", 3, Val("RenameCmd", "Slate"))))}));
    // Only the rename is applied to the mirror.
    EXPECT_EQ(named.applied.size(), 1u);

    // A capture the frame did not take is not renamed.
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    // With a failing wire write the capture is the only message, the rename is never attempted,
    // and the mirror receives nothing.
    f.wire->writeResult = eERR_FAILED;
    EXPECT_LT(f.link.SetStillStoreCapture(3, "Slate"), 0);
    EXPECT_EQ(f.Writes().size(), 1u);
    EXPECT_TRUE(mirror.Docs().empty());
}

TEST(FrameLevelCommands, MalformedAddressesAndMasksAreNotSent)
{
    const struct
    {
        const char* address;
        const char* mask;
    } rows[] = {
        {"192.168.0.256", "255.255.255.0"}, {"192.168.0", "255.255.255.0"},     {"192.168.0.4.1", "255.255.255.0"},
        {"192.168.0.x", "255.255.255.0"},   {"", "255.255.255.0"},              {nullptr, "255.255.255.0"},
        {"192.168.0.4", "255.0.255.0"},     {"192.168.0.4", "255.255.255.1"},   {"192.168.0.4", "0.255.255.255"},
        {"192.168.0.4", "255.255.255.0 "},  {"192.168.0.4", "255.255.-1.0"},    {"192.168.0.4", nullptr},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.address ? r.address : "(null)") + " / " + (r.mask ? r.mask : "(null)"));
        const Sent s = RunBuilder([&](FrameComm& l) {
            const eSysErrors both = l.SetFrameStaticIPAndNetMask(r.address, r.mask);
            const eSysErrors one = l.SetFrameStaticIP(r.address);
            const eSysErrors mask = l.SetFrameNetmask(r.mask);
            // Exactly the bad part is refused on its own.
            EXPECT_EQ(both, eERR_OUT_OF_RANGE);
            // The single call that failed decides the result, since in each row only one of the
            // two parts is bad.
            return one < 0 ? one : mask;
        });
        EXPECT_EQ(s.result, eERR_OUT_OF_RANGE);
        // Only a good part alone goes out.
        for (const std::string& w : s.writes)
            EXPECT_TRUE(w.find("192.168.0.4") != std::string::npos || w.find("255.255.255.0") != std::string::npos)
                << w;
    }
}

TEST(FrameLevelCommands, RefusedValuesAbandonTheDocument)
{
    sFrameInputStruct unknown;
    unknown.eSrcType = SrcType(9);
    // Each row must return the listed error, and its document must be abandoned rather than sent.
    // Source type 9 is one that no source bucket or capture source accepts.
    CheckAbandoned({
        {"bucket past the last", [](FrameComm& l) { return l.SetSourceBucket(75, Bucket(1), true, true, nullptr); },
         eERR_OUT_OF_RANGE},
        {"bucket of an unknown source", [&](FrameComm& l) { return l.SetSourceBucket(2, unknown, true, true, nullptr); },
         eERR_OUT_OF_RANGE},
        {"capture source of an unknown type",
         [&](FrameComm& l) { return l.SetStillCaptureSource(unknown, true, true, true); }, eERR_OUT_OF_RANGE},
        {"no general-purpose outputs", [](FrameComm& l) { return l.SetGPO(nullptr); }, eERR_POINTER_INVALID},
        {"no tally outputs", [](FrameComm& l) { return l.SetTally(nullptr); }, eERR_POINTER_INVALID},
    });
}

TEST(FrameLevelCommands, WidescreenAndStillSectionPairs)
{
    FakeLink f(eFrameLinkRole::Main, false);
    FrameComm& l = f.link;
    // Opening or closing a section needs a document; a null one is refused before anything is
    // written.
    EXPECT_EQ(l.OpenWidescreenSettings(XML_SETTING, 1, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(l.CloseStillSettings(eStillStoreMgrTag, 0, nullptr), eERR_POINTER_INVALID);
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    // Open and close calls on one document add their sections side by side in a single Frame
    // document of CmdType 2: first widescreen 1, then the still manager section selected by
    // eStillStoreMgrTag with index 0.
    ASSERT_EQ(l.OpenWidescreenSettings(XML_SETTING, 1, &doc), eERR_OK);
    ASSERT_EQ(doc.AddINT32(eWSTypeTag, 2, true), eERR_OK);
    ASSERT_EQ(l.CloseWidescreenSettings(1, &doc), eERR_OK);
    ASSERT_EQ(l.OpenStillSettings(XML_SETTING, eStillStoreMgrTag, 0, &doc), eERR_OK);
    ASSERT_EQ(doc.AddUINT16(eSourceSelectTag, 5, true), eERR_OK);
    ASSERT_EQ(l.CloseStillSettings(eStillStoreMgrTag, 0, &doc), eERR_OK);
    std::string text;
    doc.GetXMLString(text, true, false);
    EXPECT_EQ(text, FrameDoc(Val("CmdType", "2") + Wall(1, Val("WSType", "2")) + Still(Val("SrcSel", "5"))));
}

} // namespace
