// A mixer card's whole document (settings and status of every bank, key,
// downstream key and aux output) applied through the mixer card's handler
// into the card's entity tree, with 10 recording observers on every subject,
// then the card's FinishChunk; against pugixml parsing the same bytes
// (load_buffer) in the same run. The "ratio" counter is the entity path's
// time over pugixml's.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "Summary.h"

#include "frameobj/MECard.h"
#include "xml/FrameXMLData.h"

namespace
{
class CountingObserver : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        m_events += 1;
        m_bytes += std::char_traits<char>::length(szText);
        return eERR_OK;
    }
    long long m_events = 0;
    std::size_t m_bytes = 0;
};

std::string CardDocument()
{
    MECardSettings settings;
    MECardStatus status;
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(XML_SETTING);
    settings.ToXML(doc, XML_QUERY_SETTINGS, true);
    status.ToXML(doc, XML_QUERY_STATUS, true);
    doc.UnSelectSection(eFrameSettings, 0);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// Every subject of the tree that reports in a chunk.
std::vector<FrameSubjectInterface*> Subjects(MECard& card)
{
    std::vector<FrameSubjectInterface*> s = {&card, card.GetCard()};
    HME* hme = card.GetHME();
    s.insert(s.end(), {hme->GetFTB(), hme->GetBG(), hme->GetBG()->GetPSTSrc(), hme->GetBG()->GetPGMSrc(),
                       hme->GetME(), hme->GetME()->GetWipeEdgeColor(), hme->GetDSK(), hme->GetDSK()->GetKey(),
                       hme->GetDSK()->GetDSKInput(), hme->GetDSK()->GetVideoColor()});
    for (std::size_t b = 0; b < MECard::kFullBanks; ++b)
    {
        FME* f = card.GetFME(b);
        s.insert(s.end(), {f->GetKey(0), f->GetKey(1), f->GetBG(), f->GetBG()->GetPSTSrc(), f->GetBG()->GetPGMSrc(),
                           f->GetME(), f->GetME()->GetWipeEdgeColor()});
        for (Output* o : {f->GetME()->GetPGMOutput(), f->GetME()->GetPSTOutput(), f->GetME()->GetCLNOutput()})
            s.insert(s.end(), {o->GetVideoColorSet(), o->GetTestPattern(), o->GetRasterBox()});
    }
    for (std::size_t a = 0; a < MECard::kAux; ++a)
    {
        AUX* x = card.GetAUX(a);
        s.insert(s.end(), {x, x->GetSrc(), x->GetPvwSrc(), x->GetAuxMixer(), x->GetOutput()->GetTestPattern(),
                           x->GetOutput()->GetRasterBox(), x->GetOutput()->GetVideoColorSet()});
    }
    return s;
}

void MixerCardDocumentIntoEntities(benchmark::State& state)
{
    MECardHandler handler;
    MECardSettings settings;
    MECardStatus status;
    MECard card(settings, status);
    std::array<CountingObserver, 10> observers;
    for (FrameSubjectInterface* subject : Subjects(card))
        for (CountingObserver& o : observers)
            subject->RegisterObserver(&o);
    const std::string bytes = CardDocument();
    TimeAgainstParse(state, bytes, "entities", [&] {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(bytes.c_str(), &e);
        InitPostCheckVars();
        card.StartChunk();
        if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
            benchmark::DoNotOptimize(handler.ProcessXMLSettings(doc, &card, &card));
        card.FinishChunk();
    });
    const double perRun = static_cast<double>(observers[0].m_events) / static_cast<double>(state.iterations());
    if (perRun < 100)
        state.SkipWithError("the document did not reach the entities");
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes.size()));
    state.counters["events_per_observer"] = benchmark::Counter(perRun);
}
BENCHMARK(MixerCardDocumentIntoEntities);
[[maybe_unused]] const bool kEntitiesSummary =
    bench::Compare({"apply a mixer card's document into its entities", "pugixml's parse",
                    {"MixerCardDocumentIntoEntities", "entities_ns"}, {"MixerCardDocumentIntoEntities", "pugixml_ns"},
                    "ratio"});
} // namespace

namespace
{
// The same document through the same handler into the bare records: the
// share of the parse and the handler in the entity path above.
void MixerCardDocumentIntoRecords(benchmark::State& state)
{
    MECardHandler handler;
    MECardSettings settings;
    MECardStatus status;
    const std::string bytes = CardDocument();
    TimeAgainstParse(state, bytes, "records", [&] {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(bytes.c_str(), &e);
        if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
            benchmark::DoNotOptimize(handler.ProcessXMLSettings(doc, &settings, &status));
    });
}
BENCHMARK(MixerCardDocumentIntoRecords);
[[maybe_unused]] const bool kRecordsSummary =
    bench::Compare({"apply a mixer card's document into its records", "pugixml's parse",
                    {"MixerCardDocumentIntoRecords", "records_ns"}, {"MixerCardDocumentIntoRecords", "pugixml_ns"},
                    "ratio"});
} // namespace
