// A command's round trip on the main frame link over loopback (build the
// document, send it, the loopback frame's response document, parse it, apply
// the sent command to the mirror) against a raw socket writing the same bytes
// and reading the same reply: what the link adds to the network's own cost.
// Each reports the median and the 99th percentile of one round trip.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"
#include "xml/FrameXMLData.h"

namespace
{
// A response of about 200 bytes: long enough to be parsed, not taken for a
// bare acknowledgement.
std::string ResponseDocument()
{
    return "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<ME Num=\"1\">\n<BG Num=\"0\">\n<PgmSrc>12</PgmSrc>\n"
           "<PvwSrc>3</PvwSrc>\n</BG>\n<Status>" +
           std::string(80, 'r') + "</Status>\n</ME>\n</Frame>\n";
}

void BM_LinkCommandRoundTrip(benchmark::State& state)
{
    CountingMirror mirror;
    FrameXMLHandlerIF* previous = SetFrameHandler(&mirror);
    LoopbackFrame frame;
    frame.SetDefaultAnswer(LoopbackFrame::kMain, LoopbackFrame::Reply(ResponseDocument()));
    FrameComm link(true, "FrameComm", eFrameLinkRole::Main);
    if (link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)) != eERR_OK)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        SetFrameHandler(previous);
        return;
    }
    std::vector<double> us;
    int value = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        eSysErrors err = eERR_OK;
        FrameXMLData doc(nullptr, &err);
        doc.CreateAndSelectSection(eFrameSettings, 0, true);
        doc.SetXMLType(XML_SETTING);
        doc.CreateAndSelectSection(eMETag, 1, true);
        doc.AddUINT8(eTestUINT8, static_cast<UINT8>(++value), true);
        doc.UnSelectSection(eMETag, 1);
        if (link.SendXMLData(&doc, true, 2000) != eERR_OK)
        {
            state.SkipWithError("exchange failed");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, us);
    state.counters["applied"] = static_cast<double>(mirror.documents);
    SetFrameHandler(previous);
}
BENCHMARK(BM_LinkCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawSocketRoundTrip(benchmark::State& state)
{
    LoopbackFrame frame;
    frame.SetDefaultAnswer(LoopbackFrame::kMain, LoopbackFrame::Reply(ResponseDocument()));
    const int fd = ConnectRaw(frame, LoopbackFrame::kMain);
    if (fd < 0)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const std::string command =
        "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<ME Num=\"1\">\n<TestUINT8>1</TestUINT8>\n</ME>\n</Frame>\n\r\n";
    const std::string reply = ResponseDocument();
    std::vector<double> us;
    std::vector<char> buf(65536);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (::send(fd, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size()))
        {
            state.SkipWithError("write failed");
            break;
        }
        size_t got = 0;
        while (got < reply.size())
        {
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(got);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, us);
    ::close(fd);
}
BENCHMARK(BM_RawSocketRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
