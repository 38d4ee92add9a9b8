// A command's round trip on the main frame link over loopback (build the
// document, send it, the loopback frame's response document, parse it, apply
// the sent command to the mirror) against a raw socket writing the same bytes
// and reading the same reply: what the link adds to the network's own cost.
// Each reports the median and the 99th percentile of one round trip.
#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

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
    int value = 0;
    TimeEach(state, "exchange failed", [&] {
        eSysErrors err = eERR_OK;
        FrameXMLData doc(nullptr, &err);
        doc.CreateAndSelectSection(eFrameSettings, 0, true);
        doc.SetXMLType(XML_SETTING);
        doc.CreateAndSelectSection(eMETag, 1, true);
        doc.AddUINT8(eTestUINT8, static_cast<UINT8>(++value), true);
        doc.UnSelectSection(eMETag, 1);
        return link.SendXMLData(&doc, true, 2000) == eERR_OK;
    });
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
    const size_t replyBytes = ResponseDocument().size();
    TimeEach(state, "exchange failed", [&] { return RawExchange(fd, command, replyBytes); });
    ::close(fd);
}
BENCHMARK(BM_RawSocketRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
[[maybe_unused]] const bool kRoundTripSummary =
    bench::Compare({"a command's round trip on the link (median)", "a raw socket",
                    {"BM_LinkCommandRoundTrip", "p50_us"}, {"BM_RawSocketRoundTrip", "p50_us"}, nullptr, 1.2});

} // namespace
