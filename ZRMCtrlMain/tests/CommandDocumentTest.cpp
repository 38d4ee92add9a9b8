// The link's command documents: each builder call against the exact bytes
// it puts on the wire, the document it writes to (the caller's, a batch or
// its own), and the faults that must abandon a document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameInput.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/Key.h"
#include "mixer/Key.h"
#include "mixer/ME.h"
#include "mixer/Trans.h"
#include "source/Src.h"

namespace
{

// A section with its instance around its body, as the link prints it.
std::string Sec(const std::string& name, int num, const std::string& body)
{
    return "<" + name + " Num=\"" + std::to_string(num) + "\">\n" + body + "</" + name + ">\n";
}
std::string Val(const std::string& name, const std::string& value)
{
    return "<" + name + ">" + value + "</" + name + ">\n";
}
[[maybe_unused]] std::string Flag(const std::string& name) { return "<" + name + " />\n"; }
// A whole message: the document and its line end.
std::string Msg(int cmdType, const std::string& body)
{
    return FrameDoc(Val("CmdType", std::to_string(cmdType)) + body) + "\r\n";
}
std::string InBank(const std::string& bank, int num, const std::string& body)
{
    return Sec("MECard", 0, Sec(bank, num, body));
}

sFrameInputStruct Xpt(XPTInput x)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_XPTInput;
    s.eInputNum = x;
    return s;
}
sFrameInputStruct Bucket(UINT8 b)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_Bucket;
    s.uiSrcBucket = b;
    return s;
}
sFrameInputStruct Matte(MatteColorSrc src, UINT16 y, UINT16 cb, UINT16 cr)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_Matte;
    s.eMatteSrc = src;
    s.m_MatteY = y;
    s.m_MatteCb = cb;
    s.m_MatteCr = cr;
    return s;
}
sFrameInputStruct Pattern(eTestPattern p)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_TestPattern;
    s.eTestPatt = p;
    return s;
}

// Every acknowledged send of a builder on a fresh link: the bytes written,
// whether the mirror received the document, and the result.
struct Sent
{
    eSysErrors result;
    std::vector<std::string> writes;
    std::vector<std::string> applied;
};

Sent Run(const std::function<eSysErrors(FrameComm&)>& call, int acks = 2)
{
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    for (int i = 0; i < acks; ++i)
        f.Script({"OK"});
    Sent s;
    s.result = call(f.link);
    s.writes = f.Writes();
    s.applied = mirror.Docs();
    return s;
}

struct GoldenCase
{
    const char* name;
    std::function<eSysErrors(FrameComm&)> call;
    std::string wire;  // the one message written
    bool bApplied;     // the sent document reached the mirror
};

void CheckGolden(const std::vector<GoldenCase>& cases)
{
    for (const GoldenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Sent s = Run(c.call);
        EXPECT_EQ(s.result, eERR_OK);
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], c.wire);
        if (c.bApplied)
        {
            ASSERT_EQ(s.applied.size(), 1u);
            EXPECT_EQ(s.applied[0] + "\r\n", c.wire);
        }
        else
        {
            EXPECT_TRUE(s.applied.empty());
        }
    }
}

TEST(CommandDocuments, SourcesOfEveryBusAndKind)
{
    const std::string xpt = Val("SrcType", "0") + Val("XPTInput", "12");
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

} // namespace
