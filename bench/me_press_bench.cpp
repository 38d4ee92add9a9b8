// The road of a bus-button press of an M/E bank over loopback: the row turns
// the key into a logical button, the bus map gives its source, the frame
// object's SetProgramSource and SetPGMLastBtn build their documents and send
// each on the main link, waiting for the frame's acknowledgement (the
// background is armed, so the preview is not sent). Against a raw socket
// writing the same bytes and reading the same acknowledgements. Each reports
// the median and the 99th percentile of one press.
//
// The same press once more through the panel router (CtrlMain), as the
// process installs it: the router hands the event to its M/E manager, whose
// bank builds and sends the documents (the background not armed there, so
// the preview follows the programme); against a raw socket with that road's
// bytes.
#include <benchmark/benchmark.h>

#include "QuietLog.h"
#include "Summary.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackBench.h"
#include "LoopbackFrame.h"
#include "TemporaryFolder.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
// The bank (or the router with its banks) over the loopback frame's main
// link; the bus map gives buttons 1 to 6 crosspoints 11 to 16.
struct PressRoad
{
    explicit PressRoad(bool bRouter = false) : previous(SetFrameHandler(&mirror))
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
        if (bRouter)
        {
            CtrlMain::Setup setup;
            setup.startupMemoryPath = std::string(bench::TemporaryStoreFolder("me_press_bench_")) + "/CtrlMemStartup.txt";
            router = std::make_unique<CtrlMain>(setup);
            return;
        }
        bank = std::make_unique<MixerEffect>(0);
        bank->HandleBGArmMode(ON, false);
    }
    ~PressRoad()
    {
        router.reset();
        bank.reset();
        RemoveFrameLinkEntries();
        link.CloseSocket();
        SetBusTranslator(nullptr);
        SetFrameHandler(previous);
    }
    bool Press(int iButton)
    {
        if (router)
        {
            const bool bOk = router->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, iButton) == eERR_OK;
            router->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, iButton);
            return bOk;
        }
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
    std::unique_ptr<CtrlMain> router;
};

// The bytes one press puts on the wire, as the loopback frame received them.
// (The router's construction sends its start-up state first: only what the
// press adds is kept.)
std::vector<std::string> PressBytes(bool bRouter)
{
    PressRoad road(bRouter);
    std::vector<std::string> bytes;
    const size_t before = road.frame.Received(LoopbackFrame::kMain).size();
    if (road.connected && road.Press(3))
    {
        const std::vector<std::string> received = road.frame.Received(LoopbackFrame::kMain);
        for (size_t i = before; i < received.size(); ++i)
            bytes.push_back(received[i] + "\n\r\n");
    }
    return bytes;
}

void PressToWire(benchmark::State& state, bool bRouter)
{
    PressRoad road(bRouter);
    if (!road.connected)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    int step = 0;
    TimeEach(state, "press failed", [&] { return road.Press(1 + ++step % 6); });
    state.counters["documents"] = static_cast<double>(road.frame.Received(LoopbackFrame::kMain).size());
}
void BM_ButtonPressToWire(benchmark::State& state) { PressToWire(state, false); }
BENCHMARK(BM_ButtonPressToWire)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_RouterPressToWire(benchmark::State& state) { PressToWire(state, true); }
BENCHMARK(BM_RouterPressToWire)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RawSocketSameBytes(benchmark::State& state, bool bRouter)
{
    const std::vector<std::string> commands = PressBytes(bRouter);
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
void BM_RawSocketSameBytes(benchmark::State& state) { RawSocketSameBytes(state, false); }
BENCHMARK(BM_RawSocketSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_RawSocketSameRouterBytes(benchmark::State& state) { RawSocketSameBytes(state, true); }
BENCHMARK(BM_RawSocketSameRouterBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The goal: the road adds nothing to the socket's own time with the same
// documents (a ratio of at most 1), and a press is on the wire within 1 ms at
// the 99th percentile.
[[maybe_unused]] const bool kPressMedian =
    bench::Compare({"an M/E press to the wire (median)", "a raw socket", {"BM_ButtonPressToWire", "p50_us"},
                    {"BM_RawSocketSameBytes", "p50_us"}, nullptr, 1.0});
[[maybe_unused]] const bool kPressSummary =
    bench::Compare({"an M/E press to the wire (p99)", "a raw socket", {"BM_ButtonPressToWire", "p99_us"},
                    {"BM_RawSocketSameBytes", "p99_us"}, nullptr, 1.0});
[[maybe_unused]] const bool kRouterPressSummary =
    bench::Compare({"a press through the router to the wire (p99)", "a raw socket with the same documents",
                    {"BM_RouterPressToWire", "p99_us"}, {"BM_RawSocketSameRouterBytes", "p99_us"}, nullptr, 1.0});

} // namespace
