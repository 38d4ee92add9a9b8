// The remote-command server on 127.0.0.1 in its thread: the line protocol's
// exchanges, the connection limit with refused connections closed at once
// and places freed however their connections ended, MEMPUT uploads (stored,
// refused, cut off, lines behind the end tag) while other clients are
// served, several clients at once, and shutdown with clients connected.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "RemoteTestSupport.h"
#include "SocketTestSupport.h"
#include "remotectrl/ServerThreads.h"

namespace
{
using namespace remotetest;
using namespace std::chrono_literals;

// Qt's sockets want an application object in the process.
void EnsureApplication()
{
    // The argument count and vector are static because the application object keeps referring to
    // them for its whole life. The object is made once per process and never deleted.
    static int argc = 1;
    static char name[] = "remotectrl_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Polls done every 2 ms until it holds and returns false once the limit has passed. A condition
// that is already true returns at once without sleeping.
template <class F>
bool WaitUntil(F done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A blocking TCP client of the loopback server. A failed connect leaves fd at -1 so a test can
// assert on it, and bClosed records that the server ended the connection.
class Client
{
public:
    explicit Client(unsigned uiPort)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(uiPort));
        to.sin_addr.s_addr = htonl(kLoopback);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        {
            ::close(fd);
            fd = -1;
        }
    }
    ~Client() { Close(); }
    // Not copyable, so one descriptor is never closed twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void Send(const std::string& text) const
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE
        // and ending the test process. A short send fails the test and returns from Send.
        ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    // Everything that arrives until the peer is quiet for iQuietMs.
    std::string Receive(int iFirstWaitMs = 1000, int iQuietMs = 120)
    {
        std::string out;
        char buffer[8192];
        // The first wait allows for a slow first reply. After any bytes arrive, a gap of iQuietMs
        // ends the read. Example: a prompt after 10 ms followed by 120 ms of nothing returns after
        // about 130 ms.
        int iWait = iFirstWaitMs;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, iWait) == 1)
        {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero from recv is an orderly close and a negative value is an error; both mark the
            // connection closed.
            if (n <= 0)
            {
                bClosed = true;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
            iWait = iQuietMs;
        }
        return out;
    }
    // Reads until the text ends with what is expected (or the wait is over).
    std::string ReceiveUntil(const std::string& ending, std::chrono::milliseconds limit = 5000ms)
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[8192];
        // Stops on the expected suffix, on the deadline or on a close, and returns what it has
        // either way. A caller comparing for equality therefore sees any extra or missing bytes.
        while (std::chrono::steady_clock::now() < end &&
               (out.size() < ending.size() || out.compare(out.size() - ending.size(), ending.size(), ending) != 0))
        {
            pollfd p{fd, POLLIN, 0};
            // A short 20 ms poll lets the deadline be checked again often.
            if (::poll(&p, 1, 20) != 1)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
            {
                bClosed = true;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    int fd = -1;
    bool bClosed = false;
};

class RemoteServer : public RemoteMemories
{
protected:
    void SetUp() override
    {
        // The application object must exist before any Qt socket is made.
        EnsureApplication();
        RemoteMemories::SetUp();
        // The server binds the loopback address, takes any free port when given 0, and starts
        // without delay. It uses 20 ms upload rounds with a 64 KiB cap unless a test changes these
        // before Start.
        settings.access.uiBindAddr = kLoopback;
        settings.bAnyPortForZero = true;
        settings.iRemoteStartDelayMs = 0;
        settings.remote.upload.iRoundMs = 20;
        settings.remote.upload.maxBytes = 64 * 1024;
    }
    void TearDown() override
    {
        // The server thread is stopped before the memory fixture clears the global manager and
        // services, so no command runs against cleared pointers.
        Stop();
        RemoteMemories::TearDown();
    }
    void Start()
    {
        // Port 0 with bAnyPortForZero lets the system choose the port. The chosen port is read
        // back once the thread reports a nonzero one.
        thread = std::make_unique<EnetRemoteCtrlSvrThread>(0, nullptr, settings);
        thread->start();
        ASSERT_TRUE(WaitUntil([&] { return thread->ListeningPort() != 0; }));
        port = thread->ListeningPort();
    }
    void Stop()
    {
        // A second call does nothing, as when a test has already stopped the server itself.
        if (!thread)
            return;
        thread->StartShutdown();
        // Waits up to 10 s for the thread to end; a timeout fails the test.
        EXPECT_TRUE(thread->wait(10000));
        thread.reset();
    }
    // A client that has had its first prompt.
    std::unique_ptr<Client> Connect()
    {
        auto c = std::make_unique<Client>(port);
        EXPECT_GE(c->fd, 0);
        // Waits for the first "KC>" so the caller's later reads start after the greeting.
        EXPECT_EQ(c->ReceiveUntil("KC>"), "KC>");
        return c;
    }

    ServerThreadSettings settings;
    std::unique_ptr<EnetRemoteCtrlSvrThread> thread;
    unsigned port = 0;
};

// Each row opens a fresh connection, so bytes left by one row cannot reach the next. Among the
// rows: a lone LF does not make "CUT" run, lowercase lines run as their commands, and a help
// request gets the help text and a prompt. Several bare CRs before the LF produce no reply at all.
TEST_F(RemoteServer, TheExchangesOfTheLineProtocol)
{
    Start();
    const std::string help = CEnetRemoteCtrlSocket::HelpText().toStdString() + "\r\nKC>";
    const struct
    {
        std::string sent;
        std::string reply;
        std::vector<std::string> calls;
    } cases[] = {
        {"CUT\r\n", "KC>", {"cut"}},
        {"cut\r\n", "KC>", {"cut"}},
        {"XYZ1\r\n", "!ERR_0\r\nKC>", {}},
        {"\r\n", "KC>", {}},
        {"CUT\n", "!ERR_0\r\nKC>", {}},
        {"KC>CUT\r\n", "!ERR_0\r\nKC>", {}},
        {"KC>MEMLIST\r\n", "\"5,1,0,Opening\"\"7,1,1,Close\"KC>", {}},
        {"ATRN\r", "KC>", {"auto"}},
        {"CUT\r", "!ERR_0\r\nKC>", {}},
        {"PRESET R 1234567890\r\n", "!ERR_0\r\nKC>", {}},
        {"HELP\r\n", help, {}},
        {"help\r\n", help, {}},
        {"?\r\n", help, {}},
        {"PRESET R ?\r\n", help, {}},
        {"\r\r\r\r\n", "", {}},
        {"\r\n\r\n", "KC>KC>", {}},
        {"KC>\r\n", "", {}},
        {"CUT\rATRN\r\n", "KC>", {"cut"}},
        {"preset r 5\r\n", "KC>", {"recall 5"}},
        {"PRESET R ABC\r\n", "!ERR_2\r\nKC>", {}},
        {"TBAR\r\n", "!ERR_0\r\nKC>", {}},
        {"     \r\n", "!ERR_0\r\nKC>", {}},
        // Longer than any command, ending in CR alone: still a line.
        {"PRESET R 5 AND MUCH MORE THAN A COMMAND\r", "!ERR_0\r\nKC>", {}},
    };
    for (const auto& c : cases)
    {
        auto client = Connect();
        const size_t before = services.Calls().size();
        client->Send(c.sent);
        // A row expecting silence waits only 300 ms, since that whole wait is spent proving
        // nothing comes. Other rows allow 2 s for the first byte.
        EXPECT_EQ(client->Receive(c.reply.empty() ? 300 : 2000), c.reply) << c.sent;
        const std::vector<std::string> calls = services.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), c.calls)
            << c.sent;
        // No row, error replies included, makes the server close the connection.
        EXPECT_FALSE(client->bClosed) << c.sent;
    }
}

TEST_F(RemoteServer, AClientThatSendsNothingHearsOnlyThePrompt)
{
    Start();
    Client c(port);
    // The 300 ms quiet window after the prompt shows that nothing else is sent unasked.
    EXPECT_EQ(c.Receive(1000, 300), "KC>");
}

TEST_F(RemoteServer, TheEleventhConnectionIsClosedAtOnceAndAFreedPlaceIsServedAgain)
{
    // With a cap of ten, the eleventh connection is still accepted by the system but is then
    // closed without a prompt.
    settings.remote.iMaxConnections = 10;
    Start();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 10; ++i)
        clients.push_back(Connect());
    // Connect only proves that a prompt arrived, so the server's count is awaited separately
    // before the eleventh client connects.
    ASSERT_TRUE(WaitUntil([&] { return thread->ConnectCount() == 10; }));
    Client eleventh(port);
    ASSERT_GE(eleventh.fd, 0) << "the system accepts it";
    EXPECT_EQ(eleventh.Receive(2000), "");
    EXPECT_TRUE(eleventh.bClosed) << "closed, not left waiting";

    clients.front()->Close();
    // Waiting for the count to reach nine before reconnecting keeps the new client from racing the
    // freeing of the place.
    ASSERT_TRUE(WaitUntil([&] { return thread->ConnectCount() == 9; }));
    auto again = Connect();
    again->Send("CUT\r\n");
    EXPECT_EQ(again->Receive(), "KC>");
}

// A place is free again as soon as its connection has ended, however it
// ended: after clients of every kind have come and gone, ten at once are
// served.
TEST_F(RemoteServer, APlaceIsFreeAgainHoweverItsConnectionEnded)
{
    // Each row's client lives in its own block, so its destructor closes it when the block ends,
    // and the count must then fall back within 3 s. The rows cover closes at every stage, overlong
    // text without CR, and uploads that are stored, refused or cut off.
    settings.remote.iMaxConnections = 10;
    Start();
    const std::string kDocument = "<CtrlMEM Num=\"0\"><Desc>Again</Desc></CtrlMEM>";
    const struct
    {
        const char* szHow;
        std::function<void(Client&)> run;
    } rows[] = {
        {"closes after the prompt", [](Client& c) { c.ReceiveUntil("KC>"); }},
        {"closes without reading", [](Client&) {}},
        {"closes behind a command", [](Client& c) { c.Send("CUT\r\n"); }},
        {"a bad line", [](Client& c) { c.Send("XYZ1\r\n"); c.ReceiveUntil("\r\nKC>"); }},
        {"too many bytes without CR", [](Client& c) { c.Send(std::string(1100, 'X')); c.Receive(); }},
        {"the prompt and too many bytes without CR",
         [](Client& c) { c.Send("KC>\r\n" + std::string(30, 'X')); c.Receive(); }},
        {"an upload stored",
         [&](Client& c) {
             c.Send("MEMPUT 5 C\r\n");
             c.ReceiveUntil("\n");
             c.Send(kDocument);
             c.ReceiveUntil("KC>");
         }},
        {"an upload without end tag",
         [](Client& c) {
             c.Send("MEMPUT 5 C\r\n<CtrlMEM>");
             c.ReceiveUntil("!ERR_3\r\nKC>");
         }},
        {"closes during an upload", [](Client& c) { c.Send("MEMPUT 5 C\r\n<CtrlMEM>"); c.ReceiveUntil("\n"); }},
        {"closes behind MEMPUT", [](Client& c) { c.Send("MEMPUT 5 C\r\n"); }},
    };
    for (const auto& row : rows)
    {
        // Measured per row, so each row must free exactly the place it took.
        const int iBefore = thread->ConnectCount();
        {
            Client c(port);
            ASSERT_GE(c.fd, 0) << row.szHow;
            ASSERT_TRUE(WaitUntil([&] { return thread->ConnectCount() == iBefore + 1; })) << row.szHow;
            row.run(c);
        }
        EXPECT_TRUE(WaitUntil([&] { return thread->ConnectCount() == iBefore; }, 3000ms))
            << row.szHow << ": its place is still held";
    }
    // Ten clients served at once after all the rows prove that no row left a place held.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 10; ++i)
    {
        clients.push_back(std::make_unique<Client>(port));
        EXPECT_EQ(clients.back()->ReceiveUntil("KC>"), "KC>") << "client " << i + 1;
    }
}

// A client that leaves right behind its MEMPUT, its prompt unread (the
// server's go-ahead then meets a reset connection), frees its place at
// once, not when the upload's empty rounds are over (5 s here).
TEST_F(RemoteServer, AClientGoneBeforeTheGoAheadFreesItsPlaceAtOnce)
{
    // Rounds of 1 s make the upload's wait far longer than the 1.5 s allowed below for the place
    // to be freed.
    settings.remote.upload.iRoundMs = 1000;
    Start();
    for (int i = 0; i < 5; ++i)
    {
        {
            Client c(port);
            ASSERT_GE(c.fd, 0);
            // Polling without reading leaves the prompt in the receive buffer. Closing a socket
            // that still has unread data makes the system reset the connection.
            pollfd p{c.fd, POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 2000), 1) << "the prompt is there, unread";
            c.Send("MEMPUT 5 C\r\n");
        }
        EXPECT_TRUE(WaitUntil([&] { return thread->ConnectCount() == 0; }, 1500ms)) << "round " << i;
    }
}

TEST_F(RemoteServer, APeerNotAllowedIsClosedAtOnce)
{
    // The allowed list holds a single peer that the test client does not match, so the connection
    // is closed with nothing sent.
    settings.access.allowedPeers = {0x7F000009u};
    Start();
    Client c(port);
    EXPECT_EQ(c.Receive(2000), "");
    EXPECT_TRUE(c.bClosed);
}

class RemoteUpload : public RemoteServer
{
protected:
    // A complete control part with an XML declaration, used by every upload test of this fixture.
    const std::string kDocument =
        "<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\">\n\t<Desc>Remote</Desc>\n\t<Lock>0</Lock>\n</CtrlMEM>";
};

TEST_F(RemoteUpload, AWholeDocumentIsStoredAndListed)
{
    Start();
    auto c = Connect();
    c->Send("MEMPUT 5 C\r\n");
    EXPECT_EQ(c->ReceiveUntil("\n"), "\n");
    // The document arrives in two pieces 50 ms apart, so it spans more than one read before its
    // end tag.
    c->Send(kDocument.substr(0, 20));
    std::this_thread::sleep_for(50ms);
    c->Send(kDocument.substr(20));
    EXPECT_EQ(c->ReceiveUntil("KC>"), "KC>");
    EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), AsStoredFile(kDocument, PairStampIn(Read(Mem("MEMFrame5.txt")))));
    // The listing on the same connection shows the new description, so line mode resumes after the
    // upload.
    c->Send("MEMLIST\r\n");
    EXPECT_EQ(c->ReceiveUntil("KC>"), "\"5,1,0,Remote\"\"7,1,1,Close\"KC>");
}

TEST_F(RemoteUpload, ARefusedOrCutOffUploadKeepsTheMemoryWhole)
{
    // A 1000-byte cap makes the row with a 2000-character description too large.
    settings.remote.upload.maxBytes = 1000;
    Start();
    const std::string before = Read(Mem("MEMCtrl5.txt"));
    const struct
    {
        std::string upload;
        const char* szWhy;
    } cases[] = {
        {"<CtrlMEM><Desc>Broken</Lock></CtrlMEM>", "not well-formed"},
        {"<Other></CtrlMEM>", "not well-formed"},
        {"<Frame Num=\"0\"/><CtrlMEM></CtrlMEM>", "another root first"},
        {"<CtrlMEM><Desc>" + std::string(2000, 'x') + "</Desc></CtrlMEM>", "over the size cap"},
        {"<CtrlMEM><Desc>never ends", "no end tag"},
        {"<CtrlMEM Num=\"0\"><MemAUX Num=\"0\"><MemAUXSub Num=\"0\"><AuxSource>900</AuxSource></MemAUXSub>"
         "</MemAUX></CtrlMEM>",
         "a value out of the memory reader's range"},
        {"", "nothing at all"},
    };
    for (const auto& c : cases)
    {
        auto client = Connect();
        client->Send("MEMPUT 5 C\r\n");
        EXPECT_EQ(client->ReceiveUntil("\n"), "\n") << c.szWhy;
        // For the empty case nothing is sent, and the refusal comes only once the empty rounds run
        // out.
        if (!c.upload.empty())
            client->Send(c.upload);
        // Every refusal, whatever its cause, replies !ERR_3, the number the failures map to.
        EXPECT_EQ(client->ReceiveUntil("KC>"), "!ERR_3\r\nKC>") << c.szWhy;
        EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), before) << c.szWhy;
        // A CUT on the same connection proves that it is back in line mode.
        client->Send("CUT\r\n");
        EXPECT_EQ(client->ReceiveUntil("KC>"), "KC>") << "the connection goes on after " << c.szWhy;
    }
}

// Lines that come right behind the end tag, in the same piece, are run as
// the next lines, after a stored upload and after a refused one alike.
TEST_F(RemoteUpload, LinesBehindTheEndTagAreRun)
{
    Start();
    const struct
    {
        std::string upload;
        std::string reply;
        std::vector<std::string> calls;
    } rows[] = {
        {kDocument + "CUT\r\n", "KC>KC>", {"cut"}},
        {kDocument + "CUT\r\nATRN\r\n", "KC>KC>KC>", {"cut", "auto"}},
        {"<CtrlMEM><Desc>Broken</Lock></CtrlMEM>ATRN\r\n", "!ERR_3\r\nKC>KC>", {"auto"}},
    };
    // A stored upload adds its own prompt and then one per following line, so two lines behind the
    // document give three prompts. A refused upload gives !ERR_3 and a prompt, then the prompt for
    // ATRN.
    for (const auto& row : rows)
    {
        auto c = Connect();
        const size_t before = services.Calls().size();
        c->Send("MEMPUT 5 C\r\n");
        EXPECT_EQ(c->ReceiveUntil("\n"), "\n");
        c->Send(row.upload);
        EXPECT_EQ(c->ReceiveUntil(row.reply), row.reply) << row.upload;
        const std::vector<std::string> calls = services.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), row.calls)
            << row.upload;
    }
    // The file holds the document of the last stored row, because the refused row left it
    // unchanged.
    EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), AsStoredFile(kDocument, PairStampIn(Read(Mem("MEMFrame5.txt")))));
}

// An upload in progress holds no lock: other clients are answered while it
// trickles.
TEST_F(RemoteUpload, ATricklingUploadDoesNotHoldUpOtherClients)
{
    // The upload waits in 200 ms rounds, and each answer to the other client must still come
    // within 500 ms.
    settings.remote.upload.iRoundMs = 200;
    Start();
    auto uploader = Connect();
    auto other = Connect();
    uploader->Send("MEMPUT 5 C\r\n");
    EXPECT_EQ(uploader->ReceiveUntil("\n"), "\n");
    size_t sent = 0;
    // Sends 10-byte pieces while more than ten bytes remain. The final piece, 1 to 10 bytes long,
    // completes the document.
    for (; sent + 10 < kDocument.size(); sent += 10)
    {
        uploader->Send(kDocument.substr(sent, 10));
        const auto start = std::chrono::steady_clock::now();
        other->Send("CUT\r\n");
        EXPECT_EQ(other->ReceiveUntil("KC>", 2000ms), "KC>");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    }
    uploader->Send(kDocument.substr(sent));
    EXPECT_EQ(uploader->ReceiveUntil("KC>"), "KC>");
    EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), AsStoredFile(kDocument, PairStampIn(Read(Mem("MEMFrame5.txt")))));
}

// The load of ten automation clients at once (also the ThreadSanitizer
// run's case): every line is answered, every command reaches the controller
// exactly once, and the time from a line sent to its answer is reported.
TEST_F(RemoteServer, TenClientsIssuingCutsAndAutoTransitionsLoseNothing)
{
    Start();
    // Ten clients of forty lines each. Client i sends ATRN when i+n is even, so each client sends
    // 20 of each, giving totals of 200 cuts and 200 auto transitions.
    constexpr int kClients = 10;
    constexpr int kLines = 40;
    std::vector<std::thread> threads;
    // One latency vector per client keeps the threads from sharing a container. answered is atomic
    // because every thread adds to it.
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<int> answered{0};
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            Client c(port);
            // A thread stops early on a missing prompt, which then shows up as a short answered
            // count.
            if (c.ReceiveUntil("KC>") != "KC>")
                return;
            for (int n = 0; n < kLines; ++n)
            {
                const auto sent = std::chrono::steady_clock::now();
                c.Send((i + n) % 2 ? "CUT\r\n" : "ATRN\r\n");
                if (c.ReceiveUntil("KC>") != "KC>")
                    return;
                latencies[static_cast<size_t>(i)].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                ++answered;
            }
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(answered.load(), kClients * kLines);
    const std::vector<std::string> calls = services.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cut"), kClients * kLines / 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "auto"), kClients * kLines / 2);
    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // With 400 samples, the p99 is the sorted value at index 396 and the p50 is the one at index
    // 200.
    const double p99 = all[all.size() * 99 / 100];
    std::printf("remote commands: %zu lines from %d clients, line to answer p50 %.3f ms, p99 %.3f ms (goal 2 ms)\n",
                all.size(), kClients, all[all.size() / 2], p99);
    // Stored as a property in Google Test's report.
    RecordProperty("p99_ms", std::to_string(p99));
    // Loose enough for the sanitizers' builds on a shared machine.
    EXPECT_LT(p99, 100.0);
}

TEST_F(RemoteServer, ShutdownEndsEveryConnectionAndJoins)
{
    Start();
    auto a = Connect();
    auto b = Connect();
    // One client is mid-upload and one is idle, so shutdown must end a connection in either state
    // within 3 s.
    a->Send("MEMPUT 5 C\r\n");
    EXPECT_EQ(a->ReceiveUntil("\n"), "\n");
    const auto start = std::chrono::steady_clock::now();
    // Stopping here leaves no thread for the fixture's TearDown to stop.
    Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    a->Receive(1000);
    b->Receive(1000);
    EXPECT_TRUE(a->bClosed);
    EXPECT_TRUE(b->bClosed);
}

TEST_F(RemoteServer, AStopDuringTheStartUpWaitEndsTheThreadAtOnce)
{
    settings.iRemoteStartDelayMs = 60000;
    // The thread is made directly because Start would wait for a port that never comes during the
    // 60 s delay.
    thread = std::make_unique<EnetRemoteCtrlSvrThread>(0, nullptr, settings);
    thread->start();
    const auto start = std::chrono::steady_clock::now();
    thread->StartShutdown();
    EXPECT_TRUE(thread->wait(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(thread->ListeningPort(), 0u) << "nothing ever listened";
    thread.reset();
}
} // namespace
