// The loopback frame's asynchronous link carries its changes in the order its
// frame took them: a change of its own and a document it takes right after on
// its main link, touching the same source, reach a listener that applies the
// pushes in order as they happened, so that the listener ends holding what
// the frame holds. In the frame alone, and in the program that runs it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DocumentLines.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "LoopbackPushListener.h"
#include "root/FrameSettings.h"

extern char** environ;

namespace
{
using namespace std::chrono_literals;

const std::string kCutME1 = "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n"
                            "<ME Num=\"0\">\n<Cut />\n</ME>\n</FME>\n</MECard>\n</Frame>\n";
const std::string kAutoME1 = "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n"
                             "<ME Num=\"0\">\n<AutoTrans />\n</ME>\n</FME>\n</MECard>\n</Frame>\n";
const std::string kWholeQuery =
    "<Frame Num=\"0\">\n<CmdType>3</CmdType>\n<Query>3</Query>\n<Recursive>1</Recursive>\n</Frame>\n";

// A programme key's setting: M/E 1's programme on crosspoint input n.
std::string ProgramKeySetting(int n)
{
    return "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n<BG Num=\"0\">\n"
           "<PGMSrc Num=\"0\">\n<SrcType>0</SrcType>\n<XPTInput>" +
           std::to_string(n) + "</XPTInput>\n</PGMSrc>\n</BG>\n</FME>\n</MECard>\n</Frame>\n";
}

void Take(SrcSettings& src, int n)
{
    src.SetSrcType(SrcType_XPTInput);
    src.SetXPTInput(static_cast<XPTInput>(n));
}

// A client of one of the frame's ports on loopback.
class Client
{
public:
    Client(UINT32 uiAddr, UINT32 uiPort)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(uiAddr);
        sa.sin_port = htons(static_cast<uint16_t>(uiPort));
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
        timeval tv{5, 0};
        if (m_fd >= 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Open() const { return m_fd >= 0; }
    bool Send(const std::string& text)
    {
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // The next `count` documents the frame answers, as one text (what came
    // when fewer came in time).
    std::string Read(int count = 1)
    {
        std::string text;
        char buf[65536];
        const auto documents = [&] {
            int n = 0;
            for (size_t at = text.find("</Frame>"); at != std::string::npos; at = text.find("</Frame>", at + 1))
                ++n;
            return n;
        };
        while (documents() < count)
        {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }
    // Sends a document and returns the frame's answer (empty when none came).
    std::string Ask(const std::string& doc) { return Send(doc) ? Read() : std::string(); }

private:
    int m_fd = -1;
};

// The lines where the listener's frame differs from the frame's.
std::string Differences(const std::string& pushed, const std::string& held)
{
    const std::vector<std::string> p = DocumentLines(pushed), h = DocumentLines(held);
    std::string diff;
    for (size_t i = 0; i < std::max(p.size(), h.size()); ++i)
        if (i >= p.size() || i >= h.size() || p[i] != h[i])
            diff += "pushes said " + (i < p.size() ? p[i] : "") + ", the frame holds " + (i < h.size() ? h[i] : "") +
                    "\n";
    return diff;
}

// Waits until the listener's frame equals `held()`; the last difference.
std::string AwaitSame(const LoopbackPushListener& listener, const std::function<std::string()>& held)
{
    std::string diff;
    LoopbackFrame::WaitFor(
        [&] {
            diff = Differences(listener.Replayed().StateDocument(), held());
            return diff.empty();
        },
        3s);
    return diff;
}

// Each round, the frame changes a source by itself and at once takes a
// document on its main link that touches the same source; the listener on
// the asynchronous link, applying the pushes in the order they come, ends
// holding what the frame holds. The document reaches the frame's thread
// while it is still answering another (with a delay): the change falls
// between the frame's reading of the two, as it may at any time.
TEST(LoopbackFrameOrder, AChangeOfItsOwnAndADocumentTakenRightAfterArePushedInTheOrderTaken)
{
    struct Case
    {
        const char* name;
        std::function<void(FrameSettings&, int)> own;
        std::function<std::string(int)> document;
    };
    const Case cases[] = {
        {"programme, then a cut",
         [](FrameSettings& s, int n) { Take(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, n); },
         [](int) { return kCutME1; }},
        {"preview, then an auto transition",
         [](FrameSettings& s, int n) { Take(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PSTSrcSettings, n); },
         [](int) { return kAutoME1; }},
        {"programme, then a programme key's setting",
         [](FrameSettings& s, int n) { Take(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, n); },
         [](int n) { return ProgramKeySetting(n + 4); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackFrameModel model;
        LoopbackFrame frame("127.0.0.1");
        frame.UseModel(&model);
        LoopbackPushListener listener(frame.Addr(), frame.Port(LoopbackFrame::kAsync));
        ASSERT_TRUE(listener.Connected());
        ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kAsync) == 1; }, 5s));
        Client main(frame.Addr(), frame.Port(LoopbackFrame::kMain));
        ASSERT_TRUE(main.Open());
        constexpr int kRounds = 3;
        const std::string keepalive = "<Frame Num=\"0\">\n<CmdType>5</CmdType>\n</Frame>\n";
        for (int round = 0; round < kRounds; ++round)
        {
            const int n = 40 + round;
            LoopbackFrame::Answer slow = LoopbackFrame::Reply(LoopbackFrame::AckText());
            slow.delayMs = 300;
            frame.Script(LoopbackFrame::kMain, slow);
            const size_t before = frame.Received(LoopbackFrame::kMain).size();
            ASSERT_TRUE(main.Send(keepalive + c.document(n)));
            ASSERT_TRUE(LoopbackFrame::WaitFor(
                [&] { return frame.Received(LoopbackFrame::kMain).size() > before; }, 5s));
            EXPECT_FALSE(frame.Change([&](FrameSettings& s) { c.own(s, n); }).empty());
            ASSERT_EQ(main.Read(2), LoopbackFrame::AckText() + LoopbackFrame::AckText());
            // Both pushes have come: the listener holds what the frame holds.
            ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return listener.Pushes() == 2 * (round + 1); }, 5s));
            EXPECT_EQ(Differences(listener.Replayed().StateDocument(), model.StateDocument()), "")
                << "round " << round + 1;
        }
        frame.UseModel(nullptr);
    }
}

// Without a model the frame has nothing to change.
TEST(LoopbackFrameOrder, WithoutAModelAChangeOfItsOwnPushesNothing)
{
    LoopbackFrame frame("127.0.0.1");
    EXPECT_EQ(frame.Change([](FrameSettings& s) { Take(s.m_MECardSettings.m_AUXSettings[0].m_AuxSrcSettings, 3); }),
              "");
}

#ifdef LOOPBACK_FRAME_PROGRAM
// The program, started on loopback with ports of the system's.
class Program
{
public:
    explicit Program(std::vector<std::string> args)
    {
        args.insert(args.begin(), LOOPBACK_FRAME_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~Program()
    {
        Stop();
        if (m_out >= 0)
            ::close(m_out);
    }
    // The next line it prints, without its end; empty when none came in time.
    std::string Line(std::chrono::milliseconds limit = 10s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            const size_t eol = m_buffer.find('\n');
            if (eol != std::string::npos)
            {
                std::string line = m_buffer.substr(0, eol);
                m_buffer.erase(0, eol + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char buf[4096];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0)
                return {};
            m_buffer.append(buf, static_cast<size_t>(n));
        }
    }
    // Stops it as a signal does; its exit status.
    int Stop()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

// The program changes by itself (M/E 1's programme, then its preview) while
// a client sends a cut of M/E 1 as soon as the program says it changed: every
// trial ends with a listener of its pushes holding what the program answers
// to a query of the whole frame.
TEST(LoopbackFrameProgram, ChangingByItselfWhileACutFollowsEachChangeItsPushesEndSayingWhatItHolds)
{
    constexpr int kTrials = 4;
    for (int trial = 0; trial < kTrials; ++trial)
    {
        SCOPED_TRACE("trial " + std::to_string(trial + 1));
        Program program({"--address", "127.0.0.1", "--port", "0", "--async-port", "0", "--fast-port", "0",
                         "--change-every-ms", "100", "--changes", "2", "--seconds", "60"});
        ASSERT_TRUE(program.Running());
        std::string first = program.Line();
        while (!first.empty() && first.find("listening on") == std::string::npos)
            first = program.Line();
        unsigned uiMain = 0, uiAsync = 0, uiFast = 0;
        ASSERT_EQ(std::sscanf(first.c_str(),
                              "loopback frame: listening on 127.0.0.1, main port %u, asynchronous port %u, fast port %u",
                              &uiMain, &uiAsync, &uiFast),
                  3)
            << first;
        constexpr UINT32 kLoopback = 0x7F000001;
        // The listener first: the program changes nothing until an
        // asynchronous connection is open, so it starts as a new frame.
        LoopbackPushListener listener(kLoopback, uiAsync);
        ASSERT_TRUE(listener.Connected());
        Client main(kLoopback, uiMain);
        ASSERT_TRUE(main.Open());
        for (int change = 0; change < 2;)
        {
            const std::string line = program.Line();
            ASSERT_FALSE(line.empty()) << "the program stopped saying what it does";
            if (line.find(" takes ") == std::string::npos)
                continue;
            ASSERT_EQ(main.Ask(kCutME1), LoopbackFrame::AckText()) << line;
            ++change;
        }
        // What the program holds, as it answers a query; taken into a frame
        // of the test's own as a setting of every value.
        const auto held = [&] {
            std::string answer = main.Ask(kWholeQuery);
            const size_t type = answer.find("<CmdType>4</CmdType>");
            if (type == std::string::npos)
                return std::string("no answer to the query");
            answer.replace(type, 20, "<CmdType>2</CmdType>");
            LoopbackFrameModel frame;
            frame.Answer(answer, nullptr);
            return frame.StateDocument();
        };
        EXPECT_EQ(AwaitSame(listener, held), "");
        EXPECT_EQ(program.Stop(), 0);
    }
}
#endif

} // namespace
