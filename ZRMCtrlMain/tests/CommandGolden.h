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
#include "ctrlmain/FrameInput.h"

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

inline sFrameInputStruct Xpt(XPTInput x)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_XPTInput;
    s.eInputNum = x;
    return s;
}
inline sFrameInputStruct Bucket(UINT8 b)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_Bucket;
    s.uiSrcBucket = b;
    return s;
}
inline sFrameInputStruct Matte(MatteColorSrc src, UINT16 y, UINT16 cb, UINT16 cr)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_Matte;
    s.eMatteSrc = src;
    s.m_MatteY = y;
    s.m_MatteCb = cb;
    s.m_MatteCr = cr;
    return s;
}
inline sFrameInputStruct Pattern(eTestPattern p)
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

} // namespace golden
