// A full-state reply (every card of a whole frame, settings and status in one
// response document) applied through FrameHandler::ProcessXML into the frame
// object, inside a chunk that is then finished with every group flagged,
// against pugixml parsing the same bytes in the same run ("ratio"). The
// chunk's events are kept while the model lock is held and handed to the
// observers once it is released, within the timed step.
//
// The argument is the number of observers on the frame and on each entity it
// reaches here (cards, card states, banks, keys, aux outputs, channels,
// stills, widescreens, the frame's format): 10 recording observers (each
// keeps every event and its text); 1 observer that only counts; 0, where no
// text is formatted at all. The share spent formatting the events is
// (1 observer - 0 observers) over the 10-observer time; the rest of the gap
// to 10 observers is handing the texts to the recorders. As in the other
// model benchmarks, the heap keeps what it frees (StableHeap.h) and the log
// is silent.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "StableHeap.h"
#include "Summary.h"

#include "frameobj/Frame.h"
#include "root/FrameHandler.h"
#include "xml/FrameXMLData.h"

namespace
{
class RecordingObserver : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        events.emplace_back(eEvent, szText);
        return eERR_OK;
    }
    std::vector<std::pair<eFrameListenerEvent, std::string>> events;
};

class CountingObserver : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char*) override
    {
        ++count;
        return eERR_OK;
    }
    long count = 0;
};

// Every subject of the frame that its accessors reach.
std::vector<FrameSubjectInterface*> Subjects(Frame& f)
{
    std::vector<FrameSubjectInterface*> s{
        &f, f.GetMECard(), f.GetMECard()->GetCard(), f.GetMVCard(), f.GetVideoFormat(), f.GetStillStoreMgr()};
    MECard& me = *f.GetMECard();
    s.insert(s.end(), {me.GetHME(), me.GetHME()->GetBG(), me.GetHME()->GetME(), me.GetHME()->GetDSK(),
                       me.GetHME()->GetDSK()->GetKey()});
    for (std::size_t b = 0; b < 2; ++b)
    {
        FME* fme = me.GetFME(b);
        s.insert(s.end(), {fme, fme->GetBG(), fme->GetME(), fme->GetKey(0), fme->GetKey(1)});
    }
    for (std::size_t a = 0; a < 6; ++a)
        s.push_back(me.GetAUX(a));
    for (unsigned i = 0; i < Frame::kUICards; ++i)
    {
        s.push_back(f.GetUICard(i));
        for (UINT8 c = 0; c < 2; ++c)
            s.push_back(f.GetUICard(i)->GetUIChannel(c));
    }
    for (unsigned i = 0; i < Frame::kNICards; ++i)
        s.push_back(f.GetNICard(i));
    for (unsigned i = 0; i < Frame::kDVECards; ++i)
        s.push_back(f.GetDVECard(i));
    for (unsigned i = 0; i < Frame::kUOCards; ++i)
        s.push_back(f.GetUOCard(i));
    for (UINT8 i = 0; i < Frame::kNACards; ++i)
    {
        s.push_back(f.GetNACard(i)->GetCard());
        for (std::size_t a = 0; a < NACard::kAux; ++a)
            s.push_back(f.GetNACard(i)->GetAUX(a));
    }
    for (unsigned i = 0; i < Frame::kWidescreens; ++i)
        s.push_back(f.GetWidescreen(i));
    for (unsigned char n = 0; n < 100; ++n)
        s.push_back(&f.GetStillStoreMgr()->GetStillStore(n));
    return s;
}

// The whole frame's settings and status as one response.
std::string FullStateReply()
{
    auto settings = std::make_unique<FrameSettings>();
    auto status = std::make_unique<FrameStatus>();
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(XML_RESPONSE);
    doc.UnSelectSection(eFrameSettings, 0);
    settings->ToXML(doc, XML_QUERY_SETTINGS, true);
    status->ToXML(doc, XML_QUERY_STATUS, true);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

void FullStateReplyApplied(benchmark::State& state)
{
    const int observers = static_cast<int>(state.range(0));
    auto frame = std::make_unique<Frame>();
    SetFrameModelSeam(frame.get());
    std::vector<RecordingObserver> recorders(observers > 1 ? observers : 0);
    CountingObserver counter;
    for (FrameSubjectInterface* subject : Subjects(*frame))
    {
        if (observers == 1)
            subject->RegisterObserver(&counter);
        for (RecordingObserver& r : recorders)
            subject->RegisterObserver(&r);
    }
    const std::string bytes = FullStateReply();
    FrameHandler handler;
    std::size_t events = 0;
    TimeAgainstParse(state, bytes, "apply",
                     [&]
                     {
                         for (RecordingObserver& r : recorders)
                             r.events.clear();
                         frame->StartChunk();
                         eSysErrors e = eERR_OK;
                         FrameXMLData doc(bytes.c_str(), &e);
                         FrameXMLData resp(nullptr, &e);
                         benchmark::DoNotOptimize(handler.ProcessXML(nullptr, doc, resp, frame.get(), frame.get(),
                                                                     nullptr, nullptr, frame.get()));
                         for (int g = CHUNK_DVE_CARD; g <= CHUNK_UNSPECIFIED; ++g)
                             SetPostCheck(true, static_cast<eChunkSignalType>(g));
                         frame->FinishChunk();
                         events = recorders.empty() ? 0 : recorders.front().events.size();
                     });
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes.size()));
    if (observers == 1)
        events = static_cast<std::size_t>(counter.count / static_cast<long>(state.iterations()));
    state.counters["events"] = benchmark::Counter(static_cast<double>(events));
    SetFrameModelSeam(nullptr);
}
BENCHMARK(FullStateReplyApplied)->Arg(10)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kFullStateSummary =
    bench::Compare({"apply a full-state reply with observers", "pugixml's parse", {"FullStateReplyApplied", "apply_ns"},
                    {"FullStateReplyApplied", "pugixml_ns"}, "ratio", 3.0});
} // namespace
