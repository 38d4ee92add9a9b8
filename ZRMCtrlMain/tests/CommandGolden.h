// The golden-document fixture of the link's builders: the printed forms of
// sections, values and flags, the sources the builders take, and a fresh
// acknowledging link that records every byte a builder call writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameCommandTypes.h"
#include "elements/FrameInputStruct.h"
#include "video/VideoFormatSettings.h"

namespace golden
{

// A section with its instance around its body, as the link prints it.
inline std::string Sec(const std::string& name, int num, const std::string& body)
{
    return "<" + name + " Num=\"" + std::to_string(num) + "\">\n" + body + "</" + name + ">\n";
}
inline std::string Val(const std::string& name, const std::string& value)
{
    return "<" + name + ">" + value + "</" + name + ">\n";
}
inline std::string Flag(const std::string& name) { return "<" + name + " />\n"; }
// A whole message: the document and its line end.
inline std::string Msg(int cmdType, const std::string& body)
{
    return FrameDoc(Val("CmdType", std::to_string(cmdType)) + body) + "\r\n";
}
inline std::string InBank(const std::string& bank, int num, const std::string& body)
{
    return Sec("MECard", 0, Sec(bank, num, body));
}

inline sFrameInputStruct Xpt(XPTInput x) { return {.eSrcType = SrcType_XPTInput, .eInputNum = x}; }
inline sFrameInputStruct Bucket(UINT8 b) { return {.eSrcType = SrcType_Bucket, .uiSrcBucket = b}; }
inline sFrameInputStruct Matte(MatteColorSrc src, UINT16 y, UINT16 cb, UINT16 cr)
{
    return {.eSrcType = SrcType_Matte, .eMatteSrc = src, .m_MatteY = y, .m_MatteCb = cb, .m_MatteCr = cr};
}
inline sFrameInputStruct Pattern(eTestPattern p) { return {.eSrcType = SrcType_TestPattern, .eTestPatt = p}; }

// Every acknowledged send of a builder on a fresh link: the bytes written,
// whether the mirror received the document, and the result.
struct Sent
{
    eSysErrors result;
    std::vector<std::string> writes;
    std::vector<std::string> applied;
};

inline Sent RunBuilder(const std::function<eSysErrors(FrameComm&)>& call, int acks = 2)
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

inline void CheckGolden(const std::vector<GoldenCase>& cases)
{
    for (const GoldenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Sent s = RunBuilder(c.call);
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

// The sections a video format's own writer puts at the cursor, printed.
inline std::string FormatBody(const VideoFormatSettings& format)
{
    eSysErrors err = eERR_OK;
    FrameXMLData probe(nullptr, &err);
    const_cast<VideoFormatSettings&>(format).ToXML(probe, XML_QUERY_SETTINGS, true);
    std::string body;
    probe.GetXMLString(body, true, false);
    return body;
}

// A pair of section operations: opened, given the value "Screen0" 1, closed;
// the document must be back at its top and print as doc, and a null
// document is refused by both.
using SectionOp = std::function<eSysErrors(FrameComm&, FrameXMLData*)>;
struct SectionPairCase
{
    const char* name;
    SectionOp open;
    SectionOp close;
    std::string doc;
};

inline std::string PairValue() { return Val("Screen0", "1"); }

inline void CheckSectionPairs(FrameComm& link, const std::vector<SectionPairCase>& cases)
{
    for (const SectionPairCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        eSysErrors err = eERR_OK;
        FrameXMLData doc(nullptr, &err);
        ASSERT_EQ(row.open(link, &doc), eERR_OK);
        ASSERT_EQ(doc.AddINT32(eScreen0Tag, 1, true), eERR_OK);
        EXPECT_EQ(row.close(link, &doc), eERR_OK);
        // Back at the top: "Frame"(0) can be entered and left again there.
        EXPECT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
        EXPECT_EQ(doc.UnSelectSection(eFrameSettings, 0), eERR_OK);
        std::string text;
        doc.GetXMLString(text, true, false);
        EXPECT_EQ(text + "\r\n", row.doc);
        EXPECT_EQ(row.open(link, nullptr), eERR_POINTER_INVALID);
        EXPECT_EQ(row.close(link, nullptr), eERR_POINTER_INVALID);
    }
}


// A builder call that must fail with the error given and send nothing of its
// own: no write, nothing applied to the mirror.
struct AbandonCase
{
    const char* name;
    std::function<eSysErrors(FrameComm&)> call;
    eSysErrors expected;
};

inline void CheckAbandoned(const std::vector<AbandonCase>& cases)
{
    for (const AbandonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Sent s = RunBuilder(c.call);
        EXPECT_EQ(s.result, c.expected);
        EXPECT_TRUE(s.writes.empty());
        EXPECT_TRUE(s.applied.empty());
    }
}

// A live window with every field apart from its neighbours.
inline sPIPGeometry Geometry()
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

inline std::string Window(const std::string& name, int h, int v, int hs, int vs)
{
    return Sec(name, 0,
               Val("HPos", std::to_string(h)) + Val("Vpos", std::to_string(v)) + Val("HSize", std::to_string(hs)) +
                   Val("VSize", std::to_string(vs)));
}

// The geometry of Geometry() as the document carries it: input window first.
inline std::string PIP()
{
    return Sec("PIP", 0,
               Window("IWIN", 0, 0, 1920, 1080) + Window("OWIN", 10, 20, 300, 200) +
                   Window("UncroppedOWIN", 5, 15, 310, 210) +
                   Sec("PipMask", 0,
                       Val("MaskTop", "0.125000") + Val("MaskBottom", "0.250000") + Val("MaskLeft", "0.000000") +
                           Val("MaskRight", "1.500000")) +
                   Val("PipAR", "2") + Val("PipCustomAR", "1.750000"));
}

} // namespace golden
