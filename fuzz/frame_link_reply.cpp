// The frame link's reply handling: a command sent on an in-memory socket
// whose reads return chunks the input chooses (the acknowledgement boundary,
// documents cut anywhere, parse errors, more than the parser holds).
// Invariants: no crash or out-of-range access; the link is idle after the
// exchange; a failed exchange applies nothing of the sent command; no more
// documents reach the mirror than the replies hold plus the sent one.
//
// Input: byte 0 picks the link (bit 0: fast link), whether the reply must be
// parsed (bit 1), a state query in progress (bit 2), large chunks (bit 3);
// the rest is a list of chunks, each a length byte then its bytes (length 0:
// a poll without data).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LinkTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class CountingMirror : public FrameXMLHandlerIF
{
public:
    eSysErrors ProcessXML(UserInterface*, FrameDataStorage& fds, FrameDataStorage&, FrameSetIF*, FrameSetStatusIF*,
                          FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        std::string text;
        fds.GetXMLString(text, true, false);
        ++documents;
        if (text.find("<TestUINT8>77</TestUINT8>") != std::string::npos)
            sawCommand = true;
        return eERR_OK;
    }
    size_t documents = 0;
    bool sawCommand = false;
};

const std::string kCommand = "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<TestUINT8>77</TestUINT8>\n</Frame>\n\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FakeLink mainLink(eFrameLinkRole::Main);
    static FakeLink fastLink(eFrameLinkRole::Fast);
    static CountingMirror mirror;
    SetFrameHandler(&mirror);

    const uint8_t flags = data[0];
    FakeLink& f = (flags & 1) ? fastLink : mainLink;
    const bool bMust = (flags & 2) != 0;
    SetQueryStateInProgress((flags & 4) != 0);

    std::string replies;
    {
        std::lock_guard<std::mutex> lock(f.wire->lock);
        f.wire->reads.clear();
        f.wire->writes.clear();
        for (size_t pos = 1; pos < size;)
        {
            const size_t len = data[pos++];
            const size_t take = std::min(len, size - pos);
            std::string chunk(reinterpret_cast<const char*>(data + pos), take);
            pos += take;
            // Large chunks: the bytes given, padded to 64 times their length.
            if (flags & 8)
                chunk.append(len * 64 - take, 'x');
            replies += chunk;
            f.wire->reads.push_back(chunk);
        }
    }
    if (!f.link.IsSocketOpen())
        f.link.OpenSocket(false);
    mirror.documents = 0;
    mirror.sawCommand = false;

    const eSysErrors result =
        f.link.TxDataGetResponse(kCommand.data(), static_cast<UINT32>(kCommand.size()), 20, true, bMust);
    Check(f.link.GetIdleFlag());
    // (The replies may carry the command's text themselves.)
    if (result < 0 && replies.find("<TestUINT8>77</TestUINT8>") == std::string::npos)
        Check(!mirror.sawCommand);
    size_t ends = 0;
    for (size_t p = replies.find("</Frame>"); p != std::string::npos; p = replies.find("</Frame>", p + 1))
        ++ends;
    Check(mirror.documents <= ends + 1);
    SetQueryStateInProgress(false);
    SetFrameHandler(nullptr);
    // Nothing of this input stays allocated: libFuzzer checks every input
    // for leaks while what one input allocates, it frees.
    {
        std::lock_guard<std::mutex> lock(f.wire->lock);
        std::deque<std::string>().swap(f.wire->reads);
        std::vector<std::string>().swap(f.wire->writes);
    }
    return 0;
}
