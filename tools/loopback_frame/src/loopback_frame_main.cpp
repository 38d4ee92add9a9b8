// The loopback frame as a program: a frame of our own on a 127.0.0.x
// address, for trying the controller without a frame. It answers the state
// query with a whole frame, takes settings and pushes what they changed, and
// every few seconds changes something itself, as an operator at another
// panel would. It stops on SIGINT or SIGTERM, or after --seconds.
//
//   loopback_frame [--address 127.0.0.2] [--port 9876] [--async-port 9877]
//                  [--fast-port 9880] [--change-every-ms 2000] [--seconds N]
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

namespace
{

struct Options
{
    std::string address = "127.0.0.2";
    unsigned long port = 9876;
    unsigned long asyncPort = 9877;
    unsigned long fastPort = 9880;
    unsigned long changeEveryMs = 2000;
    unsigned long seconds = 0; // 0: until a signal
};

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
                     "[--change-every-ms N] [--seconds N]\n",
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

        LoopbackFrameDemo demo(model);
        const std::time_t end = options.seconds ? std::time(nullptr) + static_cast<std::time_t>(options.seconds) : 0;
        for (;;)
        {
            const unsigned long ms = options.changeEveryMs ? options.changeEveryMs : 1000;
            timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
            const int sig = sigtimedwait(&stopSignals, nullptr, &wait);
            if (sig > 0)
            {
                std::printf("loopback frame: signal %d, stopping\n", sig);
                break;
            }
            if (end && std::time(nullptr) >= end)
                break;
            if (options.changeEveryMs && frame.OpenConnections(LoopbackFrame::kAsync) > 0)
            {
                const std::string what = demo.Step();
                frame.PushAsync(demo.LastDocument());
                std::printf("loopback frame: %s\n", what.c_str());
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
