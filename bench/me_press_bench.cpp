// The road of a bus-button press of an M/E bank over loopback: the row turns
// the key into a logical button, the bus map gives its source, the frame
// object's SetProgramSource and SetPGMLastBtn build their documents and send
// each on the main link, waiting for the frame's acknowledgement (the
// background is armed, so the preview is not sent). Against a raw socket
// writing the same bytes and reading the same acknowledgements. Each reports
// the median and the 99th percentile of one press.
#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
// The bank over the loopback frame's main link; its bus map gives buttons 1
// to 6 crosspoints 11 to 16.
struct PressRoad
{
    PressRoad() : previous(SetFrameHandler(&mirror))
    {
        StartFrameMgr();
        translator.Initialize(0, false);
        for (int b = 1; b <= 6; ++b)
        {
            CtrlBusElement e;
            e.InitToXPTInput("", static_cast<XPTInput>(10 + b), Native_Input_Module);
            translator.SetInputInfo(b, e, false, true);
        }
        SetBusTranslator(&translator);
        connected = link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)) == eERR_OK;
        InstallFrameLinkEntries(&link, nullptr);
        bank = std::make_unique<MixerEffect>(0);
        bank->HandleBGArmMode(ON, false);
    }
    ~PressRoad()
    {
        bank.reset();
        RemoveFrameLinkEntries();
        link.CloseSocket();
        SetBusTranslator(nullptr);
        SetFrameHandler(previous);
    }
    bool Press(int iButton)
    {
        const bool bOk = bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, iButton) == eERR_OK;
        bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, iButton);
        return bOk;
    }

    CountingMirror mirror;
    FrameXMLHandlerIF* previous;
    BusTranslator translator;
    LoopbackFrame frame;
    FrameComm link{false, "FrameComm", eFrameLinkRole::Main};
    bool connected = false;
    std::unique_ptr<MixerEffect> bank;
};

// The bytes one press puts on the wire, as the loopback frame received them.
std::vector<std::string> PressBytes()
{
    PressRoad road;
    std::vector<std::string> bytes;
    if (road.connected && road.Press(3))
        for (const std::string& doc : road.frame.Received(LoopbackFrame::kMain))
            bytes.push_back(doc + "\n\r\n");
    return bytes;
}

void BM_ButtonPressToWire(benchmark::State& state)
{
    PressRoad road;
    if (!road.connected)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    int step = 0;
    TimeEach(state, "press failed", [&] { return road.Press(1 + ++step % 6); });
    state.counters["documents"] = static_cast<double>(road.frame.Received(LoopbackFrame::kMain).size());
}
BENCHMARK(BM_ButtonPressToWire)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawSocketSameBytes(benchmark::State& state)
{
    const std::vector<std::string> commands = PressBytes();
    if (commands.empty())
    {
        state.SkipWithError("no press was received");
        return;
    }
    LoopbackFrame frame;
    const int fd = ConnectRaw(frame, LoopbackFrame::kMain);
    if (fd < 0)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const size_t ackBytes = LoopbackFrame::AckText().size();
    TimeEach(state, "exchange failed",
             [&]
             {
                 for (const std::string& command : commands)
                     if (!RawExchange(fd, command, ackBytes))
                         return false;
                 return true;
             });
    state.counters["documents"] = static_cast<double>(commands.size());
    ::close(fd);
}
BENCHMARK(BM_RawSocketSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The goal is a press on the wire within 1 ms at the 99th percentile, an
// absolute time; the ratios show what the road adds to the socket.
[[maybe_unused]] const bool kPressMedian =
    bench::Compare({"an M/E press to the wire (median)", "a raw socket", {"BM_ButtonPressToWire", "p50_us"},
                    {"BM_RawSocketSameBytes", "p50_us"}});
[[maybe_unused]] const bool kPressSummary =
    bench::Compare({"an M/E press to the wire (p99)", "a raw socket", {"BM_ButtonPressToWire", "p99_us"},
                    {"BM_RawSocketSameBytes", "p99_us"}});

} // namespace
