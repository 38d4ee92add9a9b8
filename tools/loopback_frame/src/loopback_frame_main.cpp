// The loopback frame as a program: a frame of our own on a 127.0.0.x
// address, for trying the controller without a frame. It answers the state
// query with a whole frame, takes settings and pushes what they changed, and
// every few seconds changes something itself, as an operator at another
// panel would (--changes N: only the first N times). What a controller
// changes of M/E 1's programme and preview, and of the tally outputs, it
// reports as it sees it. It stops on SIGINT or SIGTERM, or after --seconds.
//
//   loopback_frame [--address 127.0.0.2] [--port 9876] [--async-port 9877]
//                  [--fast-port 9880] [--change-every-ms 2000] [--changes N]
//                  [--seconds N]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <utility>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "LoopbackFrameDemo.h"
#include "root/FrameSettings.h"

namespace
{

struct Options
{
    std::string address = "127.0.0.2";
    unsigned long port = 9876;
    unsigned long asyncPort = 9877;
    unsigned long fastPort = 9880;
    unsigned long changeEveryMs = 2000;
    unsigned long changes = 0; // 0: no end
    unsigned long seconds = 0; // 0: until a signal
};

// What the frame reports of itself as a controller changes it.
struct Watched
{
    XPTInput ePgm = XPTInput_TEST_IN;
    XPTInput ePst = XPTInput_TEST_IN;
    UINT32 uiTally = 0;
    bool operator==(const Watched&) const = default;
};

Watched Watch(const LoopbackFrameModel& model)
{
    Watched w;
    model.Read([&](FrameSettings& s, FrameStatus&) {
        BGSettings& bg = s.m_MECardSettings.m_FMESettings[0].m_BGSettings;
        w.ePgm = bg.m_PGMSrcSettings.GetXPTInput();
        w.ePst = bg.m_PSTSrcSettings.GetXPTInput();
    });
    w.uiTally = model.TallyOutputs();
    return w;
}

std::string OutputList(UINT32 uiBits)
{
    std::string list;
    for (int i = 0; i < 32; ++i)
        if (uiBits & (1u << i))
            list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    return list.empty() ? "none" : list;
}

void Report(const Watched& before, const Watched& now)
{
    if (now.ePgm != before.ePgm)
        std::printf("loopback frame: M/E 1 programme is now %s\n", LoopbackFrameDemo::SourceName(now.ePgm).c_str());
    if (now.ePst != before.ePst)
        std::printf("loopback frame: M/E 1 preview is now %s\n", LoopbackFrameDemo::SourceName(now.ePst).c_str());
    if (now.uiTally != before.uiTally)
        std::printf("loopback frame: tally outputs on: %s\n", OutputList(now.uiTally).c_str());
}

bool ReadNumber(const char* text, unsigned long* pValue)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
        return false;
    *pValue = v;
    return true;
}

bool ReadOptions(int argc, char** argv, Options* pOptions)
{
    const std::pair<const char*, unsigned long*> numbers[] = {
        {"--port", &pOptions->port},
        {"--async-port", &pOptions->asyncPort},
        {"--fast-port", &pOptions->fastPort},
        {"--change-every-ms", &pOptions->changeEveryMs},
        {"--changes", &pOptions->changes},
        {"--seconds", &pOptions->seconds},
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (name == "--address")
        {
            pOptions->address = value;
            continue;
        }
        bool bKnown = false;
        for (const auto& [option, pTarget] : numbers)
            if (name == option)
            {
                if (!ReadNumber(value, pTarget))
                    return false;
                bKnown = true;
            }
        if (!bKnown)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!ReadOptions(argc, argv, &options))
    {
        std::fprintf(stderr,
                     "usage: %s [--address 127.0.0.x] [--port N] [--async-port N] [--fast-port N] "
                     "[--change-every-ms N] [--changes N] [--seconds N]\n",
                     argv[0]);
        return 2;
    }

    // The signals are taken here, on this thread, by sigtimedwait; every
    // thread started afterwards inherits the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try
    {
        LoopbackFrameModel model;
        LoopbackFrame frame(options.address.c_str(), static_cast<UINT32>(options.port),
                            static_cast<UINT32>(options.asyncPort), static_cast<UINT32>(options.fastPort));
        frame.UseModel(&model);
        std::printf("loopback frame: listening on %s, main port %u, asynchronous port %u, fast port %u\n",
                    options.address.c_str(), frame.Port(LoopbackFrame::kMain), frame.Port(LoopbackFrame::kAsync),
                    frame.Port(LoopbackFrame::kFast));

        LoopbackFrameDemo demo(frame);
        const std::time_t end = options.seconds ? std::time(nullptr) + static_cast<std::time_t>(options.seconds) : 0;
        const unsigned long everyMs = options.changeEveryMs ? options.changeEveryMs : 1000;
        // Watched every tenth of a second; its own changes every everyMs.
        constexpr unsigned long kWatchMs = 100;
        unsigned long sinceChangeMs = 0;
        unsigned long changesMade = 0;
        Watched seen = Watch(model);
        for (;;)
        {
            timespec wait{0, static_cast<long>(kWatchMs) * 1000000L};
            const int sig = sigtimedwait(&stopSignals, nullptr, &wait);
            if (sig > 0)
            {
                std::printf("loopback frame: signal %d, stopping\n", sig);
                break;
            }
            if (end && std::time(nullptr) >= end)
                break;
            const Watched now = Watch(model);
            Report(seen, now);
            seen = now;
            sinceChangeMs += kWatchMs;
            if (sinceChangeMs < everyMs)
                continue;
            sinceChangeMs = 0;
            const bool bMayChange = options.changeEveryMs && (!options.changes || changesMade < options.changes);
            if (bMayChange && frame.OpenConnections(LoopbackFrame::kAsync) > 0)
            {
                const std::string what = demo.Step();
                ++changesMade;
                std::printf("loopback frame: %s\n", what.c_str());
                seen = Watch(model);
            }
        }
        frame.UseModel(nullptr);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "loopback frame: %s\n", e.what());
        return 1;
    }
    std::printf("loopback frame: stopped\n");
    return 0;
}
