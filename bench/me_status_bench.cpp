// The road of a status document the frame pushes by itself that moves M/E 1's
// programme source: from its write on the asynchronous link (by the benchmark
// itself on the accepted connection, as the loopback frame writes its pushes
// only every 2 ms),
// through the link's receive and the mirror's apply, to the change event and
// the bank's observer relighting the programme row, until the new source's
// button is lit. Against pugixml parsing the same document. Each reports the
// median and the 99th percentile of one document.
#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace
{
constexpr XPTInput X(int i) { return static_cast<XPTInput>(i); }

// The process's frame object mirrored from the loopback frame's model over a
// main and an asynchronous link, with bank M/E 1 registered on it; the bus
// map gives buttons 1 to 6 crosspoints 11 to 16. The bank stays registered
// with the frame object for good, so one road serves the whole program.
struct StatusRoad
{
    StatusRoad()
    {
        Frame* pFrame = StartFrameMgr();
        translator.Initialize(0, false);
        for (int b = 1; b <= 6; ++b)
        {
            CtrlBusElement e;
            e.InitToXPTInput("", X(10 + b), Native_Input_Module);
            translator.SetInputInfo(b, e, false, true);
        }
        SetBusTranslator(&translator);
        frame.UseModel(&model);
        ready = ConnectFrameLinks(pFrame) == eERR_OK &&
                link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)) == eERR_OK;
        InstallFrameLinkEntries(&link, nullptr);
        ready = ready && RunFullStateQuery(link) == eERR_OK && pFrame->GetMECard() && OpenAsync();
        bank = new MixerEffect(0);
        bank->RegisterObservers();
        // The two documents: the programme on button 1's source, then on button 2's.
        for (int i = 0; i < 2; ++i)
            documents[i] = model.Change(
                [i](FrameSettings& s)
                {
                    SrcSettings& pgm = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings;
                    pgm.SetSrcType(SrcType_XPTInput);
                    pgm.SetXPTInput(X(11 + i));
                });
    }
    // The asynchronous link, connected to a listener of our own on 127.0.0.1.
    bool OpenAsync()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
            async.OpenNewSocket(INADDR_LOOPBACK, ntohs(sa.sin_port)) != eERR_OK)
        {
            if (listener >= 0)
                ::close(listener);
            return false;
        }
        pushFd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        int one = 1;
        ::setsockopt(pushFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return pushFd >= 0;
    }
    bool Lit(int iButton)
    {
        eLEDValue v = BUTTON_OFF;
        bank->GetBus(ME_BUS_PGM_IN_BTN)->GetBtnLogicValue(static_cast<eButtonNumIdxType>(iButton), &v);
        return v >= BUTTON_ON;
    }
    // Pushes document i and applies what arrives until its button is lit
    // and the other is not (at most a second).
    bool Move(int i)
    {
        const std::string& doc = documents[i];
        if (::send(pushFd, doc.data(), doc.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(doc.size()))
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!(Lit(1 + i) && !Lit(2 - i)))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            async.GetResponse(5, false);
        }
        return true;
    }

    LoopbackFrameModel model;
    LoopbackFrame frame;
    BusTranslator translator;
    FrameComm link{true, "FrameComm", eFrameLinkRole::Main};
    FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
    MixerEffect* bank = nullptr;
    std::string documents[2];
    int pushFd = -1;
    bool ready = false;
};

StatusRoad& Road()
{
    static StatusRoad* const road = new StatusRoad;
    return *road;
}

void BM_StatusToProgrammeLamps(benchmark::State& state)
{
    StatusRoad& road = Road();
    if (!road.ready)
    {
        state.SkipWithError("cannot mirror the loopback frame");
        return;
    }
    int step = 0;
    TimeEach(state, "the lamp did not follow", [&] { return road.Move(++step % 2); });
}
BENCHMARK(BM_StatusToProgrammeLamps)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ParseSameDocument(benchmark::State& state)
{
    StatusRoad& road = Road();
    int step = 0;
    TimeEach(state, "parse failed",
             [&]
             {
                 const std::string& doc = road.documents[++step % 2];
                 pugi::xml_document parsed;
                 return static_cast<bool>(parsed.load_buffer(doc.data(), doc.size()));
             });
    state.counters["bytes"] = static_cast<double>(road.documents[0].size());
}
BENCHMARK(BM_ParseSameDocument)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The road carries the document over a socket, through the link's receive and
// the mirror's apply to the bank; the ratio shows what that costs next to
// reading the document alone.
[[maybe_unused]] const bool kStatusMedian =
    bench::Compare({"a status document to the M/E lamps (median)", "pugixml's parse of it",
                    {"BM_StatusToProgrammeLamps", "p50_us"}, {"BM_ParseSameDocument", "p50_us"}});
[[maybe_unused]] const bool kStatusSummary =
    bench::Compare({"a status document to the M/E lamps (p99)", "pugixml's parse of it",
                    {"BM_StatusToProgrammeLamps", "p99_us"}, {"BM_ParseSameDocument", "p99_us"}});
} // namespace
