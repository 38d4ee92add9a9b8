// The receive framer on a large frame document, delivered whole and in
// 1460-byte pieces (one TCP segment each), against pugixml parsing the same
// bytes. Two measures of the framer: its own work (copying the pieces in,
// finding the document, cutting it out), with no frame root handler installed
// so that no document is built, which the summary holds to at most half the
// parse; and the whole road with the handler installed, where the framer also
// builds the received and the answer documents (the parse it has to do
// anyway, and the index of the received one).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "Summary.h"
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

// Feeds the document in pieces of `piece` bytes; true when a document was
// complete, the handler (if any) was given exactly one, and the buffer holds
// only the line end that follows it.
bool Frame(CmdParser& parser, std::string& bytes, size_t piece, const CountingHandler* handler)
{
    const long long before = handler ? handler->documents : 0;
    bool complete = false;
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        const size_t n = std::min(piece, bytes.size() - at);
        parser.ProcessRxBytes(nullptr, bytes.data() + at, static_cast<int>(n), &complete);
    }
    const bool ok = complete && parser.GetByteCountInBuffer() == 2 && (!handler || handler->documents == before + 1);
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
        if (!Frame(parser, bytes, piece, &handler))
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

// All in one loop: the framer alone (whole and in pieces), the framer with
// the documents built, and the baseline; the ratios are over the baseline.
void BM_CmdParserOverPugixmlBaseline_Ratio(benchmark::State& state)
{
    std::string bytes = Document();
    eSysErrors status = eERR_OK;
    CmdParser parser(CmdParser::kFrameLinkBufferSize, true, &status);
    if (!kFreedMemoryKept)
    {
        state.SkipWithError("the allocator refused to keep freed memory");
        return;
    }
    if (GetFrameHandler() != nullptr)
    {
        state.SkipWithError("a frame root handler is installed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration whole{}, pieces{}, built{}, baseline{};
    const long faultsBefore = MinorFaults();
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        bool a = Frame(parser, bytes, bytes.size(), nullptr);
        Clock::time_point t1 = Clock::now();
        bool b = Frame(parser, bytes, kSegment, nullptr);
        Clock::time_point t2 = Clock::now();
        bool c;
        {
            CountingHandler handler;
            c = Frame(parser, bytes, bytes.size(), &handler);
        }
        Clock::time_point t3 = Clock::now();
        bool d = ParseWithPugixml(bytes);
        Clock::time_point t4 = Clock::now();
        whole += t1 - t0;
        pieces += t2 - t1;
        built += t3 - t2;
        baseline += t4 - t3;
        if (!a || !b || !c || !d)
        {
            state.SkipWithError("framing or parsing failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    auto ms = [n](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    auto over = [&](Clock::duration d) {
        return baseline.count() ? static_cast<double>(d.count()) / static_cast<double>(baseline.count()) : 0.0;
    };
    state.counters["whole_ms"] = ms(whole);
    state.counters["pieces_ms"] = ms(pieces);
    state.counters["built_ms"] = ms(built);
    state.counters["pugixml_ms"] = ms(baseline);
    state.counters["page_faults"] = static_cast<double>(MinorFaults() - faultsBefore) / n;
    state.counters["whole_ratio"] = over(whole);
    state.counters["pieces_ratio"] = over(pieces);
    state.counters["built_ratio"] = over(built);
}
BENCHMARK(BM_CmdParserOverPugixmlBaseline_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kWholeSummary =
    bench::Compare({"frame a document received whole", "pugixml's parse",
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "whole_ms"},
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "pugixml_ms"}, "whole_ratio", 0.5});
[[maybe_unused]] const bool kPiecesSummary =
    bench::Compare({"frame a document received in 1460-byte pieces", "pugixml's parse",
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "pieces_ms"},
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "pugixml_ms"}, "pieces_ratio", 0.5});
[[maybe_unused]] const bool kBuiltSummary =
    bench::Compare({"frame a document and build it and its answer", "pugixml's parse",
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "built_ms"},
                    {"BM_CmdParserOverPugixmlBaseline_Ratio", "pugixml_ms"}, "built_ratio"});

} // namespace
