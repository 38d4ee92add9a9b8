// A live window update on the fast link over loopback (UpdateUOCWindow builds
// the document, sends it, waits for the frame's bare acknowledgement and
// applies the geometry to the mirror) against a raw socket writing the same
// bytes and reading the same acknowledgement. Each reports the median and
// the 99th percentile of one update.
#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"

namespace
{
sPIPGeometry Geometry(int step)
{
    sPIPGeometry g;
    g.sOutput = {100 + step % 50, 80, 640, 360};
    g.sInput = {0, 0, 1920, 1080};
    g.sUncroppedOutput = {100 + step % 50, 80, 640, 360};
    g.fMaskTop = 0.05f;
    g.fMaskRight = 0.1f;
    g.iAspectRatio = 1;
    g.fCustomAspectRatio = 1.777778f;
    return g;
}

// The bytes one update puts on the wire, as the loopback frame received them.
std::string UpdateBytes()
{
    CountingMirror mirror;
    FrameXMLHandlerIF* previous = SetFrameHandler(&mirror);
    LoopbackFrame frame;
    FrameComm fast(false, "FastFrameComm", eFrameLinkRole::Fast);
    std::string bytes;
    if (fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)) == eERR_OK &&
        fast.UpdateUOCWindow(1, 0, Geometry(0)) == eERR_OK)
    {
        const std::vector<std::string> received = frame.Received(LoopbackFrame::kFast);
        if (!received.empty())
            bytes = received.front() + "\n\r\n";
    }
    SetFrameHandler(previous);
    return bytes;
}

void BM_LiveWindowUpdate(benchmark::State& state)
{
    CountingMirror mirror;
    FrameXMLHandlerIF* previous = SetFrameHandler(&mirror);
    LoopbackFrame frame;
    FrameComm fast(false, "FastFrameComm", eFrameLinkRole::Fast);
    if (fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)) != eERR_OK)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        SetFrameHandler(previous);
        return;
    }
    int step = 0;
    TimeEach(state, "update failed", [&] { return fast.UpdateUOCWindow(1, 0, Geometry(++step)) == eERR_OK; });
    state.counters["applied"] = static_cast<double>(mirror.documents);
    SetFrameHandler(previous);
}
BENCHMARK(BM_LiveWindowUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawSocketSameBytes(benchmark::State& state)
{
    const std::string command = UpdateBytes();
    if (command.empty())
    {
        state.SkipWithError("no update was received");
        return;
    }
    LoopbackFrame frame;
    const int fd = ConnectRaw(frame, LoopbackFrame::kFast);
    if (fd < 0)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const size_t ackBytes = LoopbackFrame::AckText().size();
    TimeEach(state, "exchange failed", [&] { return RawExchange(fd, command, ackBytes); });
    state.counters["bytes"] = static_cast<double>(command.size());
    ::close(fd);
}
BENCHMARK(BM_RawSocketSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
[[maybe_unused]] const bool kUpdateSummary =
    bench::Compare({"a live window update (median)", "a raw socket", {"BM_LiveWindowUpdate", "p50_us"},
                    {"BM_RawSocketSameBytes", "p50_us"}});

} // namespace
