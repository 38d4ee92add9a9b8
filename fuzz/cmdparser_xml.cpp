// The receive framer in XML mode: arbitrary bytes, cut into pieces at points
// the input chooses, some of them fed back in by the frame handler while it
// processes a document (re-entry), with or without a document of the stream
// parsed ahead (as the link parses its own command while the frame answers)
// offered to every call. Invariants: no crash or out-of-range
// access; after every call the buffer holds at most size - 2 bytes; no
// document is handed on twice (never more documents than "</Frame>" tags in
// the bytes fed).
//
// Input: byte 0 chooses the buffer size, byte 1 how often the handler feeds
// bytes back in (bits 0-1) and whether a document is parsed ahead (bit 2),
// bytes 2-3 seed the split points; the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "comm/CmdParser.h"
#include "comm/FrameXMLHandler.h"
#include "platform/Log.h"

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Run
{
    std::string_view stream;
    size_t pos = 0;
    uint32_t rng = 1;
    unsigned reenterEvery = 0;
    std::string fed; // every byte handed to the parser, in order
    size_t documents = 0;
    CmdParser* parser = nullptr;
    ParsedDocument* ahead = nullptr;

    size_t NextPiece()
    {
        rng = rng * 1103515245u + 12345u;
        size_t len = (rng >> 16) % 97;
        return std::min(len, stream.size() - pos);
    }
    void FeedNext()
    {
        size_t len = NextPiece();
        std::string piece(stream.substr(pos, len));
        pos += len;
        fed += piece;
        parser->ProcessRxBytes(nullptr, piece.data(), static_cast<int>(piece.size()), nullptr, ahead);
        Check(parser->GetByteCountInBuffer() >= 0);
        Check(parser->GetByteCountInBuffer() <= parser->GetCurrentBufferSize() - 2);
    }
};

class Handler : public FrameXMLHandlerIF
{
public:
    explicit Handler(Run& run) : m_run(run) {}
    eSysErrors ProcessXML(UserInterface*, FrameDataStorage&, FrameDataStorage&, FrameSetIF*, FrameSetStatusIF*,
                          FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        ++m_run.documents;
        if (m_run.reenterEvery && m_run.documents % m_run.reenterEvery == 0 && m_run.pos < m_run.stream.size())
            m_run.FeedNext();
        return eERR_OK;
    }

private:
    Run& m_run;
};

size_t CountEndTags(const std::string& s)
{
    size_t n = 0;
    for (size_t at = s.find("</Frame>"); at != std::string::npos; at = s.find("</Frame>", at + 1))
        ++n;
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static const int kSizes[] = {2, 3, 64, 257, 4096, CmdParser::kFrameLinkBufferSize};
    LogCapture quiet;
    Run run;
    run.stream = std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4);
    run.reenterEvery = data[1] % 4;
    run.rng = (static_cast<uint32_t>(data[2]) << 8 | data[3]) + 1;
    eSysErrors status = eERR_FAILED;
    CmdParser parser(kSizes[data[0] % 6], true, &status);
    Check(status == eERR_OK);
    run.parser = &parser;
    ParsedDocument ahead;
    if (data[1] & 4)
    {
        ahead.Parse(run.stream);
        run.ahead = &ahead;
    }
    Handler handler(run);
    FrameXMLHandlerIF* previous = SetFrameHandler(&handler);
    while (run.pos < run.stream.size())
    {
        size_t before = run.pos;
        run.FeedNext();
        if (run.pos == before) // an empty piece: take one byte so the run ends
        {
            std::string one(run.stream.substr(run.pos, 1));
            run.pos += 1;
            run.fed += one;
            parser.ProcessRxBytes(nullptr, one.data(), 1, nullptr, run.ahead);
        }
        Check(run.documents <= CountEndTags(run.fed));
    }
    Check(parser.GetByteCountInBuffer() <= parser.GetCurrentBufferSize() - 2);
    SetFrameHandler(previous);
    return 0;
}
