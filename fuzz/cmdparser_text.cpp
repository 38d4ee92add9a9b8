// The receive framer in text mode: arbitrary bytes cut into pieces at points
// the input chooses, each complete line handed to the command manager.
// Invariants: no crash or out-of-range access; after every call the buffer
// holds at most size - 2 bytes; no more commands reach a table than line ends
// were fed.
//
// Input: byte 0 chooses the buffer size, bytes 1-2 seed the split points; the
// rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "cmd/CmdMgr.h"
#include "comm/CmdParser.h"
#include "platform/Log.h"

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Knows every name and every number: each line with a name reaches it.
class Table : public CmdLUTBase
{
public:
    eSysErrors ProcessSlotCmd(Command*, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*, FrameSetStatusIF*,
                              FrameGetStatusIF*, FrameXMLIF*) override
    {
        ++calls;
        return eERR_OK;
    }
    bool CmdFoundInLUT(const char*, INT32* idx) override
    {
        *idx = 1;
        return true;
    }
    eSysErrors DisplayHelp(Command*, INT32*, bool) override { return eERR_OK; }
    bool IsPublicCmd(UINT32) override { return true; }
    size_t calls = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static Table table;
    static const bool registered =
        GetCmdMgr()->RegisterLUT(&table, 0, std::numeric_limits<INT32>::max()) == eERR_OK;
    Check(registered);
    static const int kSizes[] = {2, 3, 16, 257, CmdParser::kRemoteClientBufferSize};
    LogCapture quiet;
    std::string_view stream(reinterpret_cast<const char*>(data) + 3, size - 3);
    uint32_t rng = (static_cast<uint32_t>(data[1]) << 8 | data[2]) + 1;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(kSizes[data[0] % 5], false, &status);
    Check(status == eERR_OK);
    const size_t callsBefore = table.calls;
    size_t lineEnds = 0;
    size_t pos = 0;
    while (pos < stream.size())
    {
        rng = rng * 1103515245u + 12345u;
        size_t len = std::min<size_t>(1 + (rng >> 16) % 61, stream.size() - pos);
        std::string piece(stream.substr(pos, len));
        pos += len;
        for (char c : piece)
            lineEnds += (c == '\n' || c == '\r');
        bool complete = false;
        parser.ProcessRxBytes(nullptr, piece.data(), static_cast<int>(piece.size()), &complete);
        Check(parser.GetByteCountInBuffer() >= 0);
        Check(parser.GetByteCountInBuffer() <= parser.GetCurrentBufferSize() - 2);
        Check(table.calls - callsBefore <= lineEnds);
    }
    return 0;
}
