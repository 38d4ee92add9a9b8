// Pieces the frame link's loopback benchmarks share: a mirror that counts the
// documents applied, the median and 99th percentile of a run's samples, and
// a raw TCP connection to one of the loopback frame's listeners.
#pragma once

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

#include "LoopbackFrame.h"
#include "comm/FrameXMLHandler.h"

class CountingMirror : public FrameXMLHandlerIF
{
public:
    eSysErrors ProcessXML(UserInterface*, FrameDataStorage&, FrameDataStorage&, FrameSetIF*, FrameSetStatusIF*,
                          FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        ++documents;
        return eERR_OK;
    }
    size_t documents = 0;
};

inline void ReportPercentiles(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// A connected socket without Nagle's delay, or -1.
inline int ConnectRaw(const LoopbackFrame& frame, LoopbackFrame::Link link)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(frame.Port(link)));
    sa.sin_addr.s_addr = htonl(frame.Addr());
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs step once per iteration and times each; a step that returns false
// ends the run with the message. Reports the percentiles of the run.
template <typename Step>
void TimeEach(benchmark::State& state, const char* szFailure, Step step)
{
    std::vector<double> us;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!step())
        {
            state.SkipWithError(szFailure);
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, us);
}

// Writes the command whole and reads until replyBytes have come back.
inline bool RawExchange(int fd, const std::string& command, size_t replyBytes)
{
    if (::send(fd, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size()))
        return false;
    char buf[65536];
    size_t got = 0;
    while (got < replyBytes)
    {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// A raw socket to the loopback frame's listener writing the commands in turn,
// each timed with the frame's acknowledgement read back.
inline void TimeRawExchanges(benchmark::State& state, LoopbackFrame::Link link,
                             const std::vector<std::string>& commands)
{
    LoopbackFrame frame;
    const int fd = ConnectRaw(frame, link);
    if (fd < 0)
    {
        state.SkipWithError("cannot connect to the loopback frame");
        return;
    }
    const size_t ackBytes = LoopbackFrame::AckText().size();
    size_t n = 0;
    TimeEach(state, "exchange failed", [&] { return RawExchange(fd, commands[n++ % commands.size()], ackBytes); });
    ::close(fd);
}
