// The receive framer on a large frame document, delivered whole and in
// 1460-byte pieces (one TCP segment each), against pugixml parsing the same
// bytes (the baseline: the framer's own work is what it adds to the parse it
// has to do anyway).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "comm/CmdParser.h"
#include "comm/FrameXMLHandler.h"
#include "xml/FrameXMLData.h"

namespace
{
// Both sides allocate blocks of about half a megabyte per document. By
// default glibc serves such blocks with fresh mappings and hands freed memory
// back at once, so every iteration of either side pays page faults, and the
// allocator's cost hides the framer's. Kept memory (both thresholds raised
// before the first benchmark) leaves each side's own work.
bool KeepFreedMemory()
{
    constexpr int kMmapThreshold = 32 * 1024 * 1024; // the most glibc accepts on 64-bit
    constexpr int kTrimThreshold = 512 * 1024 * 1024;
    return mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
}
const bool kFreedMemoryKept = KeepFreedMemory();

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr size_t kSegment = 1460;
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wnorm_attribute;

// A settings message of about half a megabyte as the frame link sends it:
// Frame 0 with the header and rectangles of four values each, printed without
// indentation (each element ends with a line feed), followed by "\r\n".
const std::string& Document()
{
    static const std::string text = [] {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(nullptr, &e);
        doc.CreateAndSelectSection(eFrameSettings, 0, true);
        doc.SetXMLType(XML_SETTING);
        for (UINT32 s = 0; s < 5000; ++s)
        {
            doc.CreateAndSelectSection(eRectTag, s, true);
            doc.AddINT32(eHPos, static_cast<INT32>(s), true);
            doc.AddINT32(eVPos, -static_cast<INT32>(s), true);
            doc.AddUINT32(eHSize, 1920, true);
            doc.AddUINT32(eVSize, 1080, true);
            doc.UnSelectSection(eRectTag, s);
        }
        std::string out;
        doc.GetXMLString(out, true, false);
        return out + "\r\n";
    }();
    return text;
}

// Counts what it is given; the framer builds the document before calling it.
class CountingHandler : public FrameXMLHandlerIF
{
public:
    CountingHandler() { m_previous = SetFrameHandler(this); }
    ~CountingHandler() override { SetFrameHandler(m_previous); }
    eSysErrors ProcessXML(UserInterface*, FrameDataStorage&, FrameDataStorage&, FrameSetIF*, FrameSetStatusIF*,
                          FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        ++documents;
        return eERR_OK;
    }
    long long documents = 0;

private:
    FrameXMLHandlerIF* m_previous;
};

// Feeds the document in pieces of `piece` bytes; true when exactly one
// document came out and the buffer holds only the line end that follows it.
bool Frame(CmdParser& parser, std::string& bytes, size_t piece, CountingHandler& handler)
{
    const long long before = handler.documents;
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        const size_t n = std::min(piece, bytes.size() - at);
        parser.ProcessRxBytes(nullptr, bytes.data() + at, static_cast<int>(n), nullptr);
    }
    const bool ok = handler.documents == before + 1 && parser.GetByteCountInBuffer() == 2;
    parser.ClearBuffer();
    return ok;
}

bool ParseWithPugixml(const std::string& bytes)
{
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size(), kParseOptions));
}

void RunFramer(benchmark::State& state, size_t piece)
{
    std::string bytes = Document();
    CountingHandler handler;
    eSysErrors status = eERR_OK;
    CmdParser parser(CmdParser::kFrameLinkBufferSize, true, &status);
    for (auto _ : state)
    {
        if (!Frame(parser, bytes, piece, handler))
        {
            state.SkipWithError("the document was not framed once");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["doc_bytes"] = static_cast<double>(bytes.size());
}

void BM_CmdParser_Whole(benchmark::State& state)
{
    RunFramer(state, Document().size());
}
BENCHMARK(BM_CmdParser_Whole)->Unit(benchmark::kMillisecond);

void BM_CmdParser_1460BytePieces(benchmark::State& state)
{
    RunFramer(state, kSegment);
}
BENCHMARK(BM_CmdParser_1460BytePieces)->Unit(benchmark::kMillisecond);

void BM_Baseline_Pugixml_Parse(benchmark::State& state)
{
    const std::string& bytes = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseWithPugixml(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["doc_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Baseline_Pugixml_Parse)->Unit(benchmark::kMillisecond);

// The three in one loop: the ratios are the framer's time over the baseline's.
void BM_CmdParserOverPugixmlBaseline_Ratio(benchmark::State& state)
{
    std::string bytes = Document();
    CountingHandler handler;
    eSysErrors status = eERR_OK;
    CmdParser parser(CmdParser::kFrameLinkBufferSize, true, &status);
    if (!kFreedMemoryKept)
    {
        state.SkipWithError("the allocator refused to keep freed memory");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration whole{}, pieces{}, baseline{};
    const long faultsBefore = MinorFaults();
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        bool a = Frame(parser, bytes, bytes.size(), handler);
        Clock::time_point t1 = Clock::now();
        bool b = Frame(parser, bytes, kSegment, handler);
        Clock::time_point t2 = Clock::now();
        bool c = ParseWithPugixml(bytes);
        Clock::time_point t3 = Clock::now();
        whole += t1 - t0;
        pieces += t2 - t1;
        baseline += t3 - t2;
        if (!a || !b || !c)
        {
            state.SkipWithError("framing or parsing failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    auto ms = [n](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    state.counters["whole_ms"] = ms(whole);
    state.counters["pieces_ms"] = ms(pieces);
    state.counters["pugixml_ms"] = ms(baseline);
    state.counters["page_faults"] = static_cast<double>(MinorFaults() - faultsBefore) / n;
    state.counters["whole_ratio"] = baseline.count() ? static_cast<double>(whole.count()) / baseline.count() : 0.0;
    state.counters["pieces_ratio"] = baseline.count() ? static_cast<double>(pieces.count()) / baseline.count() : 0.0;
}
BENCHMARK(BM_CmdParserOverPugixmlBaseline_Ratio)->Unit(benchmark::kMillisecond);

} // namespace
