// The whole-frame cost of the model's XML walks, each against pugixml doing
// the bare minimum with the same bytes in the same run:
//
//   APPLY  a settings document of many families parsed into the store and
//          applied to the model through the families' handlers, against
//          pugixml parsing the same bytes (load_buffer);
//   WRITE  the model written out (ToXML of every entity, then the text),
//          against pugixml printing the same tree (save to a string).
//
// The frame: 128 input cards, each with its video format, 8 crop windows,
// 4 rectangles, 4 masks, 2 picture-in-picture windows (3 rectangles and a
// mask each), 2 sources and 2 colours, and 8 bucket sets of 11 colours and
// 75 sources: 5,704 entities. The "ratio" counters are the store's time over
// pugixml's, both taken in the same loop; the summary lines give them against
// their targets (apply at most 2.5 times the parse, write at most 1.5 times
// the print) and the two references of what pugixml alone costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "StableHeap.h"
#include "Summary.h"

#include "color/Color.h"
#include "geometry/Crop.h"
#include "geometry/Mask.h"
#include "geometry/PIP.h"
#include "geometry/Rect.h"
#include "source/Buckets.h"
#include "source/Src.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"
#include "xml/FrameXMLData.h"
#include "xml/PugiStringWriter.h"

namespace
{
constexpr UINT32 kCards = 128;
constexpr UINT8 kCrops = 8;
constexpr UINT8 kRects = 4;
constexpr UINT8 kMasks = 4;
constexpr UINT8 kPIPs = 2;
constexpr UINT8 kSrcs = 2;
constexpr UINT8 kColors = 2;
constexpr UINT8 kBucketSets = 8;

// Entities per card: the format, crop + rectangle, rectangles, masks,
// PIP + 3 rectangles + mask, sources, colours.
constexpr size_t kEntitiesPerCard = 1 + 2 * kCrops + kRects + kMasks + 5 * kPIPs + kSrcs + kColors;
constexpr size_t kEntitiesPerBucketSet = 1 + (1 + kNumColorBuckets) + (1 + kNumSrcBuckets);
constexpr size_t kEntities = kCards * kEntitiesPerCard + kBucketSets * kEntitiesPerBucketSet;

// What pugixml prints for the store's text (GetXMLString without indent).
constexpr unsigned kPrintFlags = pugi::format_indent | pugi::format_no_declaration;

// One input card's records and handlers.
struct Card
{
    VideoFormatSettings format;
    CropSettings crops[kCrops];
    RectSettings rects[kRects];
    MaskSettings masks[kMasks];
    PIPSettings pips[kPIPs];
    SrcSettings srcs[kSrcs];
    ColorSettings colors[kColors];

    VideoFormatHandler formatHandler;
    CropHandler cropHandlers[kCrops];
    RectHandler rectHandlers[kRects];
    MaskHandler maskHandlers[kMasks];
    PIPHandler pipHandlers[kPIPs];
    SrcHandler srcHandlers[kSrcs];
    ColorHandler colorHandlers[kColors];

    Card()
    {
        for (UINT8 i = 0; i < kCrops; ++i)
        {
            crops[i].Init(i, eCropTag);
            cropHandlers[i] = CropHandler(i, eCropTag);
        }
        for (UINT8 i = 0; i < kRects; ++i)
        {
            rects[i].Init(i, eRectTag);
            rectHandlers[i] = RectHandler(i, eRectTag);
        }
        for (UINT8 i = 0; i < kMasks; ++i)
        {
            masks[i].Init(i, eMaskTag);
            maskHandlers[i] = MaskHandler(i, eMaskTag);
        }
        for (UINT8 i = 0; i < kPIPs; ++i)
        {
            pips[i].Init(i, ePIPTag);
            pipHandlers[i].Init(i, ePIPTag);
        }
        for (UINT8 i = 0; i < kSrcs; ++i)
        {
            srcs[i] = SrcSettings(i, eSrcTag);
            srcHandlers[i] = SrcHandler(i, eSrcTag);
        }
        for (UINT8 i = 0; i < kColors; ++i)
        {
            colors[i] = ColorSettings(i, eColorTag, eColorType_Local);
            colorHandlers[i] = ColorHandler(i, eColorTag);
        }
    }

    // Distinct values everywhere, so that every value of the document differs
    // from the defaults of a fresh model.
    void Fill(UINT32 card)
    {
        const INT32 base = static_cast<INT32>(card) * 100;
        vidf v{};
        std::snprintf(v.szName, sizeof v.szName, "Custom%u", static_cast<unsigned>(card));
        v.uliHorFreq = 45000 + card;
        v.usiHorSyncPixels = 40;
        v.usiHorActivePixels = 1280;
        v.usiHorFrPorchPixels = 110;
        v.usiHorTotalPixels = static_cast<UINT16>(1650 + card);
        v.fVertFreq = 60.0f;
        v.usiVertSyncLines = 5;
        v.usiVertActiveLines = 720;
        v.usiVertFrPorchLines = 5;
        v.usiVertTotalLines = 750;
        v.fPixelClock = 74.25f;
        v.cHSyncPolarity = 'P';
        v.cVSyncPolarity = 'P';
        v.fAspectRatio = 1.75f;
        v.cInterlaced = 'P';
        v.eType = FORMAT_COMPUTER;
        v.eFormatNumber = eVidFNumber_CUSTOM;
        eSysErrors e = eERR_OK;
        format = VideoFormatSettings(v, &e, false);
        for (UINT8 i = 0; i < kCrops; ++i)
            FillRect(crops[i].m_RectSettings, base + i);
        for (UINT8 i = 0; i < kRects; ++i)
            FillRect(rects[i], base + 10 + i);
        for (UINT8 i = 0; i < kMasks; ++i)
            FillMask(masks[i], static_cast<float>(card % 8) + 0.125f * static_cast<float>(i + 1));
        for (UINT8 i = 0; i < kPIPs; ++i)
        {
            PIPSettings& p = pips[i];
            p.SetAspectRatioType(eAR_Custom);
            p.SetCustomAspectRatio(1.5f + 0.25f * static_cast<float>(i));
            FillRect(p.m_IWINRectSettings, base + 20 + i);
            FillRect(p.m_OWINRectSettings, base + 30 + i);
            FillRect(p.m_UncroppedOWINRectSettings, base + 40 + i);
            FillMask(p.m_MaskSettings, 0.5f + static_cast<float>(i));
        }
        for (UINT8 i = 0; i < kSrcs; ++i)
            FillSrc(srcs[i], card + i);
        for (UINT8 i = 0; i < kColors; ++i)
            FillColor(colors[i], card + i);
    }

    static void FillRect(RectSettings& r, INT32 v)
    {
        r.SetHPos(v);
        r.SetVPos(-v);
        r.SetHSize(static_cast<UINT32>(1920 - v));
        r.SetVSize(static_cast<UINT32>(1080 - v));
    }
    static void FillMask(MaskSettings& m, float v)
    {
        m.SetLeft(v);
        m.SetRight(v + 1.0f);
        m.SetTop(v + 2.0f);
        m.SetBottom(v + 3.0f);
    }
    static void FillSrc(SrcSettings& s, UINT32 v)
    {
        s.SetSrcType(SrcType_XPTInput);
        s.SetSrcBucket(static_cast<UINT8>(v % 70));
        s.SetXPTInput(static_cast<XPTInput>(v % 8));
        s.SetTestPattern(TestPattern_Off);
        s.SetMatteY(static_cast<UINT16>(0x2000 + v));
        s.SetMatteCr(static_cast<UINT16>(0x7000 + v));
        s.SetMatteCb(static_cast<UINT16>(0x9000 + v));
        s.SetMatteSrc(Color_UseBucket0);
        s.SetLocked(v % 2 == 1);
    }
    static void FillColor(ColorSettings& c, UINT32 v)
    {
        c.SetType(eColorType_Bucket1);
        c.SetY(static_cast<UINT16>(0x1100 + v));
        c.SetCr(static_cast<UINT16>(0x8100 + v));
        c.SetCb(static_cast<UINT16>(0x7f00 + v));
    }

    // Everything under the card's section, in the order the handlers read it.
    void ToXML(FrameDataStorage& fds)
    {
        format.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (CropSettings& c : crops)
            c.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (RectSettings& r : rects)
            r.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (MaskSettings& m : masks)
            m.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (PIPSettings& p : pips)
            p.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (SrcSettings& s : srcs)
            s.ToXML(fds, XML_QUERY_SETTINGS, true);
        for (ColorSettings& c : colors)
            c.ToXML(fds, XML_QUERY_SETTINGS, true);
    }

    long long Apply(FrameDataStorage& fds)
    {
        long long failures = 0;
        auto count = [&failures](eSysErrors e) { failures += e < 0 ? 1 : 0; };
        count(formatHandler.ProcessXMLSettings(fds, &format, nullptr));
        for (UINT8 i = 0; i < kCrops; ++i)
            count(cropHandlers[i].ProcessXMLSettings(fds, &crops[i], nullptr));
        for (UINT8 i = 0; i < kRects; ++i)
            count(rectHandlers[i].ProcessXMLSettings(fds, &rects[i], nullptr));
        for (UINT8 i = 0; i < kMasks; ++i)
            count(maskHandlers[i].ProcessXMLSettings(fds, &masks[i], nullptr));
        for (UINT8 i = 0; i < kPIPs; ++i)
            count(pipHandlers[i].ProcessXMLSettings(fds, &pips[i], nullptr));
        for (UINT8 i = 0; i < kSrcs; ++i)
            count(srcHandlers[i].ProcessXMLSettings(fds, &srcs[i], nullptr));
        for (UINT8 i = 0; i < kColors; ++i)
            count(colorHandlers[i].ProcessXMLSettings(fds, &colors[i], nullptr));
        return failures;
    }
};

struct BucketSet
{
    BucketsSettings settings;
    BucketsHandler handler;

    void Init(UINT8 num)
    {
        settings.m_num = num;
        handler.m_num = num;
    }
    void Fill(UINT32 set)
    {
        for (std::size_t i = 0; i < kNumColorBuckets; ++i)
            Card::FillColor(settings.m_ColorBucketsSettings.m_vColorSettings[i], set * 16 + static_cast<UINT32>(i));
        for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
            Card::FillSrc(settings.m_SrcBucketsSettings.m_vSrcSettings[i], set * 128 + static_cast<UINT32>(i));
    }
};

// The frame's model: the cards in "Input" sections and the bucket sets.
struct Model
{
    std::unique_ptr<Card[]> cards{new Card[kCards]};
    BucketSet buckets[kBucketSets];

    Model()
    {
        for (UINT8 b = 0; b < kBucketSets; ++b)
            buckets[b].Init(b);
    }

    void Fill()
    {
        for (UINT32 c = 0; c < kCards; ++c)
            cards[c].Fill(c);
        for (UINT8 b = 0; b < kBucketSets; ++b)
            buckets[b].Fill(b);
    }

    // The settings message of the whole model, as text.
    void Write(std::string& text)
    {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(nullptr, &e);
        doc.CreateAndSelectSection(eFrameSettings, 0, true);
        doc.SetXMLType(XML_SETTING);
        for (UINT32 c = 0; c < kCards; ++c)
        {
            doc.CreateAndSelectSection(eInput, c, true);
            cards[c].ToXML(doc);
            doc.UnSelectSection(eInput, c);
        }
        for (BucketSet& b : buckets)
            b.settings.ToXML(doc, XML_QUERY_SETTINGS, true);
        doc.UnSelectSection(eFrameSettings, 0);
        doc.GetXMLString(text, true, false);
    }

    // Parses the message and applies it; the number of failed handlers, or
    // -1 when the text did not parse.
    long long Apply(const std::string& text)
    {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(text.c_str(), &e);
        if (e != eERR_OK || doc.SelectSection(eFrameSettings, 0) != eERR_OK)
            return -1;
        eXMLDataType type = XML_NOT_USED;
        doc.GetXMLType(&type);
        long long failures = type == XML_SETTING ? 0 : 1;
        for (UINT32 c = 0; c < kCards; ++c)
        {
            if (doc.SelectSection(eInput, c) != eERR_OK)
                return -1;
            failures += cards[c].Apply(doc);
            doc.UnSelectSection(eInput, c);
        }
        for (BucketSet& b : buckets)
        {
            BucketsSettings& s = b.settings;
            failures += b.handler.ProcessXMLSettings(doc, &s, nullptr) < 0 ? 1 : 0;
        }
        return failures;
    }
};

// The document, written once from a filled model.
const std::string& Document()
{
    static const std::string text = [] {
        std::unique_ptr<Model> model(new Model);
        model->Fill();
        std::string t;
        model->Write(t);
        return t;
    }();
    return text;
}

// Baseline of APPLY: pugixml parses the same bytes with its defaults.
bool ParseWithPugixml(const std::string& text)
{
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    benchmark::DoNotOptimize(doc.first_child().internal_object());
    return static_cast<bool>(ok);
}

// Baseline of WRITE: pugixml prints a tree holding the same document into a
// string, as the store prints its own.
void PrintWithPugixml(const pugi::xml_document& doc, std::string& out)
{
    out.clear();
    PugiStringWriter writer(out);
    doc.save(writer, "", kPrintFlags, pugi::encoding_utf8);
}

// pugixml's tree of the document, and its print.
struct PrintedDocument
{
    pugi::xml_document doc;
    std::string text;

    PrintedDocument()
    {
        doc.load_buffer(Document().data(), Document().size(), pugi::parse_default);
        Print();
    }
    // Prints the tree again; false when the text is not the document's size.
    bool Print()
    {
        PrintWithPugixml(doc, text);
        return text.size() == Document().size();
    }
};

// A fresh model applied from the document writes the document again: the
// walks under measure do all the work they are meant to.
bool RoundTrips(benchmark::State& state)
{
    const std::string& text = Document();
    std::unique_ptr<Model> model(new Model);
    if (model->Apply(text) != 0)
    {
        state.SkipWithError("the document did not apply cleanly");
        return false;
    }
    std::string again;
    model->Write(again);
    if (again != text)
    {
        state.SkipWithError("the applied model writes another document");
        return false;
    }
    return true;
}

// Runs `measured` and then `baseline` in each iteration, each timed on its
// own, in a call of its own (AgainstParse.h); either answering false stops
// the run with `error`. The counters give both mean times and "ratio", the
// measured time over the baseline's.
template <class Measured, class Baseline>
void TimeAgainstBaseline(benchmark::State& state, Measured&& measured, Baseline&& baseline, const char* measuredName,
                         const char* baselineName, const char* error)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{}, baselineTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        const bool measuredOk = bench::Ours(measured);
        const Clock::time_point t1 = Clock::now();
        const bool baselineOk = bench::Baseline(baseline);
        const Clock::time_point t2 = Clock::now();
        measuredTime += t1 - t0;
        baselineTime += t2 - t1;
        if (!measuredOk || !baselineOk)
        {
            state.SkipWithError(error);
            break;
        }
    }
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters[measuredName] = std::chrono::duration<double, std::milli>(measuredTime).count() / n;
    state.counters[baselineName] = std::chrono::duration<double, std::milli>(baselineTime).count() / n;
    state.counters["ratio"] =
        baselineTime.count() ? static_cast<double>(measuredTime.count()) / static_cast<double>(baselineTime.count())
                             : 0.0;
    state.counters["entities"] = static_cast<double>(kEntities);
    state.counters["doc_bytes"] = static_cast<double>(Document().size());
}

// --- APPLY -----------------------------------------------------------------------------

void BM_Apply_ParseAndHandlers(benchmark::State& state)
{
    const std::string& text = Document();
    std::unique_ptr<Model> model(new Model);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->Apply(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["ns_per_entity"] = benchmark::Counter(
        static_cast<double>(kEntities), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Apply_ParseAndHandlers)->Unit(benchmark::kMillisecond);

void BM_Baseline_Pugixml_LoadBuffer(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseWithPugixml(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Baseline_Pugixml_LoadBuffer)->Unit(benchmark::kMillisecond);

// Both in the same loop: "ratio" is the apply's time over the parse's.
void BM_ApplyOverPugixmlParse_Ratio(benchmark::State& state)
{
    if (!RoundTrips(state))
        return;
    const std::string& text = Document();
    std::unique_ptr<Model> model(new Model);
    TimeAgainstBaseline(
        state, [&] { return model->Apply(text) == 0; }, [&] { return ParseWithPugixml(text); }, "apply_ms",
        "parse_ms", "the document did not apply or parse");
}
BENCHMARK(BM_ApplyOverPugixmlParse_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kApplySummary =
    bench::Compare({"apply the whole settings document", "pugixml's parse",
                    {"BM_ApplyOverPugixmlParse_Ratio", "apply_ms"}, {"BM_ApplyOverPugixmlParse_Ratio", "parse_ms"},
                    "ratio", 2.5});

// --- WRITE -----------------------------------------------------------------------------

void BM_Write_ToXMLAndText(benchmark::State& state)
{
    std::unique_ptr<Model> model(new Model);
    model->Fill();
    std::string text;
    for (auto _ : state)
    {
        model->Write(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["ns_per_entity"] = benchmark::Counter(
        static_cast<double>(kEntities), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Write_ToXMLAndText)->Unit(benchmark::kMillisecond);

void BM_Baseline_Pugixml_Save(benchmark::State& state)
{
    PrintedDocument printed;
    for (auto _ : state)
    {
        printed.Print();
        benchmark::DoNotOptimize(printed.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * printed.text.size()));
}
BENCHMARK(BM_Baseline_Pugixml_Save)->Unit(benchmark::kMillisecond);

// Both in the same loop: "ratio" is the write's time over the print's.
void BM_WriteOverPugixmlSave_Ratio(benchmark::State& state)
{
    if (!RoundTrips(state))
        return;
    std::unique_ptr<Model> model(new Model);
    model->Fill();
    PrintedDocument printed;
    if (printed.text != Document())
    {
        state.SkipWithError("pugixml prints another text than the store");
        return;
    }
    std::string written;
    TimeAgainstBaseline(
        state,
        [&] {
            model->Write(written);
            return written.size() == Document().size();
        },
        [&] { return printed.Print(); }, "write_ms", "print_ms", "a text of another size was written");
}
BENCHMARK(BM_WriteOverPugixmlSave_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kWriteSummary =
    bench::Compare({"write the whole model", "pugixml's print", {"BM_WriteOverPugixmlSave_Ratio", "write_ms"},
                    {"BM_WriteOverPugixmlSave_Ratio", "print_ms"}, "ratio", 1.5});

// --- References ---------------------------------------------------------------------------
//
// What pugixml alone costs for the same work (the least any walk over a
// pugixml tree can cost), and the store's own share of an apply, measured
// the same way, so that the ratios above can be read against them.

// Parses the same bytes and visits every element once, reading each value's
// text as a number: the floor of an apply that walks the parsed tree.
long long ParseAndVisitWithPugixml(const std::string& text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default))
        return -1;
    long long sum = 0;
    struct Visit
    {
        static void Children(pugi::xml_node parent, long long& sum)
        {
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            {
                if (child.type() != pugi::node_element)
                    continue;
                sum += static_cast<long long>(std::strlen(child.name()));
                pugi::xml_node first = child.first_child();
                if (first.type() == pugi::node_pcdata)
                    sum += std::strtol(first.value(), nullptr, 10);
                else
                    Children(child, sum);
            }
        }
    };
    Visit::Children(doc, sum);
    return sum;
}

// One element of a document flattened in document order.
struct FlatElement
{
    int depth;
    std::string name;
    bool hasNum;
    std::string num;
    bool hasText;
    std::string text;
};

std::vector<FlatElement> Flatten(const std::string& text)
{
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    std::vector<FlatElement> out;
    struct Walk
    {
        static void Children(pugi::xml_node parent, int depth, std::vector<FlatElement>& out)
        {
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            {
                if (child.type() != pugi::node_element)
                    continue;
                pugi::xml_attribute num = child.attribute("Num");
                pugi::xml_node first = child.first_child();
                const bool hasText = first.type() == pugi::node_pcdata;
                out.push_back({depth, child.name(), static_cast<bool>(num), num.value(), hasText,
                               hasText ? first.value() : ""});
                if (!hasText)
                    Children(child, depth + 1, out);
            }
        }
    };
    Walk::Children(doc, 0, out);
    return out;
}

// Builds the same tree through pugixml's interface (an element, its "Num" and
// its text per value, as the store does) and prints it: the floor of a write
// that builds a pugixml tree.
void BuildAndPrintWithPugixml(const std::vector<FlatElement>& flat, std::string& out)
{
    pugi::xml_document doc;
    std::vector<pugi::xml_node> parents{doc};
    for (const FlatElement& e : flat)
    {
        parents.resize(static_cast<size_t>(e.depth) + 1);
        pugi::xml_node node = parents.back().append_child(e.name.c_str());
        if (e.hasNum)
            node.append_attribute("Num").set_value(e.num.c_str(), e.num.size());
        if (e.hasText)
            node.append_child(pugi::node_pcdata).set_value(e.text.c_str(), e.text.size());
        parents.push_back(node);
    }
    PrintWithPugixml(doc, out);
}

void BM_Reference_PugixmlParseAndVisitOverParse_Ratio(benchmark::State& state)
{
    const std::string& text = Document();
    TimeAgainstBaseline(
        state, [&] { return ParseAndVisitWithPugixml(text) >= 0; }, [&] { return ParseWithPugixml(text); },
        "parse_and_visit_ms", "parse_ms", "pugixml did not parse the document");
}
BENCHMARK(BM_Reference_PugixmlParseAndVisitOverParse_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kVisitSummary = bench::Compare({"reference: pugixml parse and visit", "pugixml's parse",
                                           {"BM_Reference_PugixmlParseAndVisitOverParse_Ratio", "parse_and_visit_ms"},
                                           {"BM_Reference_PugixmlParseAndVisitOverParse_Ratio", "parse_ms"}, "ratio"});

// The store's part of an apply before any handler reads: the parse with the
// store's options and the index of the parsed tree.
void BM_Reference_StoreParseOverParse_Ratio(benchmark::State& state)
{
    const std::string& text = Document();
    TimeAgainstBaseline(
        state,
        [&] {
            eSysErrors e = eERR_OK;
            FrameXMLData doc(text.c_str(), &e);
            return e == eERR_OK;
        },
        [&] { return ParseWithPugixml(text); }, "store_parse_ms", "parse_ms", "the document did not parse");
}
BENCHMARK(BM_Reference_StoreParseOverParse_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kStoreParseSummary =
    bench::Compare({"reference: parse into the store (no handler)", "pugixml's parse",
                    {"BM_Reference_StoreParseOverParse_Ratio", "store_parse_ms"},
                    {"BM_Reference_StoreParseOverParse_Ratio", "parse_ms"}, "ratio"});

void BM_Reference_PugixmlBuildAndPrintOverPrint_Ratio(benchmark::State& state)
{
    const std::vector<FlatElement> flat = Flatten(Document());
    std::string built;
    BuildAndPrintWithPugixml(flat, built);
    if (built != Document())
    {
        state.SkipWithError("pugixml built another document");
        return;
    }
    PrintedDocument printed;
    TimeAgainstBaseline(
        state,
        [&] {
            BuildAndPrintWithPugixml(flat, built);
            return built.size() == Document().size();
        },
        [&] { return printed.Print(); }, "build_and_print_ms", "print_ms", "a text of another size was written");
}
BENCHMARK(BM_Reference_PugixmlBuildAndPrintOverPrint_Ratio)->Unit(benchmark::kMillisecond);
[[maybe_unused]] const bool kBuildSummary = bench::Compare({"reference: pugixml build and print", "pugixml's print",
                                           {"BM_Reference_PugixmlBuildAndPrintOverPrint_Ratio", "build_and_print_ms"},
                                           {"BM_Reference_PugixmlBuildAndPrintOverPrint_Ratio", "print_ms"}, "ratio"});
} // namespace
