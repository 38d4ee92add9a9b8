// The TCP byte pipe against peers of the test's own on 127.0.0.1: connect
// and reconnect, the receive's buffer contract and its short wait, the end
// of a connection, accepted sockets under a console connection, log lines,
// and one socket used by several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "cmd/UserInterface.h"
#include "comm/CmdParser.h"
#include "ethernet/CEnetSocket.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A connected client socket and the peer's end of its connection.
struct Connection
{
    // A default EnetSocketTiming keeps the socket's standard waits; status holds the connect
    // result for the test to assert.
    explicit Connection(EnetSocketTiming timing = {})
    {
        // listener is declared before socket, so it already exists and has its port when this
        // runs; peer is the accepted end of the new connection.
        socket = std::make_unique<EnetSocket>(kLoopback, listener.port, true, CmdParser::kFrameLinkBufferSize, &status, timing);
        peer = listener.Accept();
    }
    ~Connection()
    {
        // Only peer is closed here; socket and listener close through their own destructors,
        // socket first since it is declared later.
        if (peer >= 0)
            ::close(peer);
    }
    void PeerSends(const std::string& bytes) const { ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size())); }
    // What the peer received, waiting for at least n bytes.
    std::string PeerReceives(size_t n) const
    {
        std::string got;
        char buffer[4096];
        while (got.size() < n)
        {
            pollfd p{peer, POLLIN, 0};
            // Gives up after 1 s with no data or at end of stream, so it may return fewer than n
            // bytes.
            if (::poll(&p, 1, 1000) != 1)
                break;
            const ssize_t r = ::recv(peer, buffer, sizeof buffer, 0);
            if (r <= 0)
                break;
            got.append(buffer, static_cast<size_t>(r));
        }
        return got;
    }
    // Reads until n bytes came or a read fails.
    std::string Receive(size_t n, eSysErrors* pResult = nullptr) const
    {
        std::string got;
        // One byte more than n, since RxData writes a NUL after the bytes it returns.
        std::vector<char> buffer(n + 1);
        eSysErrors result = eERR_OK;
        // Each empty RxData waits about a millisecond, so the read is capped at 2000 such
        // attempts.
        for (int i = 0; i < 2000 && got.size() < n && result == eERR_OK; ++i)
        {
            INT32 count = 0;
            result = socket->RxData(buffer.data(), static_cast<UINT32>(n - got.size()), &count);
            got.append(buffer.data(), static_cast<size_t>(count));
        }
        if (pResult)
            *pResult = result;
        return got;
    }

    Listener listener;
    eSysErrors status = eERR_FAILED;
    std::unique_ptr<EnetSocket> socket;
    int peer = -1;
};

TEST(EnetSocket, AFailedConnectGivesMinus6000AfterTheConnectWaitAndOpenRetries)
{
    // The listener's queue is full: the connect's SYN finds no room and the
    // wait runs out.
    Listener listener(0);
    // With a backlog of 0, this one connection fills the accept queue.
    const int filler = listener.ConnectClient();
    ASSERT_GE(filler, 0);

    eSysErrors status = eERR_OK;
    const Clock::time_point start = Clock::now();
    EnetSocket socket(kLoopback, listener.port, true, CmdParser::kFrameLinkBufferSize, &status);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(status, eERR_UI_OPEN_FAILED);
    // The failure comes only after the connect wait runs out, between 1 and 3 s here.
    EXPECT_GE(waited, 1000ms);
    EXPECT_LT(waited, 3000ms);
    EXPECT_FALSE(socket.IsSocketOpen());
    EXPECT_EQ(socket.GetSocketHandle(), 0xFFFFFFFFu);
    INT32 count = 7;
    char buffer[8];
    // A socket that never connected reports a disconnect on receive and sets count to 0.
    EXPECT_EQ(socket.RxData(buffer, sizeof buffer - 1, &count), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(count, 0);

    // Room again: Open connects on the same object, and a second Open keeps
    // that connection.
    const int accepted = listener.Accept();
    ASSERT_GE(accepted, 0);
    ASSERT_EQ(socket.Open(), eERR_OK);
    EXPECT_TRUE(socket.IsSocketOpen());
    const UINT32 handle = socket.GetSocketHandle();
    // Takes the connection the first Open made; the second Open must not make another, which the
    // poll below checks.
    const int second = listener.Accept();
    EXPECT_GE(second, 0);
    EXPECT_EQ(socket.Open(), eERR_OK);
    EXPECT_EQ(socket.GetSocketHandle(), handle);
    pollfd p{listener.fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 100), 0) << "no further connection";
    EXPECT_EQ(socket.GetPort(), listener.port);
    EXPECT_EQ(socket.GetIPAddr(), kLoopback);
    ::close(second);
    ::close(accepted);
    ::close(filler);
}

TEST(EnetSocket, NobodyListeningGivesMinus6000AtOnce)
{
    UINT32 port = 0;
    {
        // The listener is destroyed at once, so its port has no one listening and the connect is
        // refused without waiting.
        Listener gone;
        port = gone.port;
    }
    eSysErrors status = eERR_OK;
    EnetSocket socket(kLoopback, port, true, CmdParser::kFrameLinkBufferSize, &status);
    EXPECT_EQ(status, eERR_UI_OPEN_FAILED);
    EXPECT_EQ(socket.Open(), eERR_UI_OPEN_FAILED);
    // Port 0 is refused as well.
    EnetSocket noPort(kLoopback, 0, true, CmdParser::kFrameLinkBufferSize, &status);
    EXPECT_EQ(status, eERR_UI_OPEN_FAILED);
}

TEST(EnetSocket, AnEmptyPollWaitsAboutAMillisecondAndWritesTheNul)
{
    Connection c;
    ASSERT_EQ(c.status, eERR_OK);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    INT32 count = 99;
    const Clock::time_point start = Clock::now();
    // With nothing sent, RxData returns with count 0 after a wait of about a millisecond, between
    // 900 us and 200 ms here.
    EXPECT_EQ(c.socket->RxData(buffer, sizeof buffer - 1, &count), eERR_OK);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(count, 0);
    // Only the first byte becomes NUL; the rest of the buffer is left as it was.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_GE(waited, 900us);
    EXPECT_LT(waited, 200ms);
    EXPECT_TRUE(c.socket->IsSocketOpen());
}

TEST(EnetSocket, ABufferFullOfBytesGetsItsNulInTheExtraByteAndNoFurther)
{
    Connection c;
    ASSERT_EQ(c.status, eERR_OK);
    const std::string sent = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?";
    const UINT32 size = static_cast<UINT32>(sent.size());
    c.PeerSends(sent + "tail");
    // Two bytes past size: one for the NUL and a 'G' guard that must survive.
    std::vector<char> buffer(size + 2, 'x');
    buffer[size + 1] = 'G';
    INT32 count = 0;
    // The peer's bytes may not have arrived at the first call, so it is retried up to 100 times.
    for (int i = 0; i < 100 && count == 0; ++i)
        ASSERT_EQ(c.socket->RxData(buffer.data(), size, &count), eERR_OK);
    ASSERT_EQ(count, static_cast<INT32>(size)) << "all bytes asked for, none more";
    EXPECT_EQ(std::string(buffer.data(), size), sent);
    EXPECT_EQ(buffer[size], '\0');
    EXPECT_EQ(buffer[size + 1], 'G') << "the byte after the NUL stays";
    // The extra "tail" stays queued for the next read.
    EXPECT_EQ(c.Receive(4), "tail");
}

TEST(EnetSocket, APeerThatClosesIsReportedOnTheFirstCallAndEveryLaterOne)
{
    Connection c;
    ASSERT_EQ(c.status, eERR_OK);
    c.PeerSends("last");
    ::close(c.peer);
    // Cleared so the Connection destructor does not close it again.
    c.peer = -1;
    // Started here, and cleared again below, so each check sees only the lines from the calls that
    // follow it.
    LogCapture log;
    // What came before the close is still read.
    EXPECT_EQ(c.Receive(4), "last");
    char buffer[16];
    INT32 count = 5;
    EXPECT_EQ(c.socket->RxData(buffer, sizeof buffer - 1, &count), eERR_UI_DETECT_DISCONNECT)
        << "the call that finds the peer gone reports it";
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(c.socket->IsSocketOpen());
    EXPECT_NE(log.All().find("Socket disconnect detected. socket "), std::string::npos);
    log.Clear();
    // Once closed, receive and both TxData forms report the disconnect, each logging one debug
    // line, three in all.
    EXPECT_EQ(c.socket->RxData(buffer, sizeof buffer - 1, &count), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(c.socket->TxData("x", 1), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(c.socket->TxData(std::string()), eERR_UI_DETECT_DISCONNECT);
    const std::vector<std::string> debug = log.Texts(LogChannel::Debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "EnetSocket: Closing socket not performed"), 3);
}

TEST(EnetSocket, SendsWhatItIsGivenAndNothingForNoBytes)
{
    Connection c;
    ASSERT_EQ(c.status, eERR_OK);
    // Zero bytes is a success that sends nothing, as the 21 bytes checked below show.
    EXPECT_EQ(c.socket->TxData("", 0), eERR_OK);
    // The std::string form sends all 19 bytes, the NUL inside included.
    EXPECT_EQ(c.socket->TxData(std::string("<Frame>\0x</Frame>\r\n", 19)), eERR_OK);
    // Only the first 2 bytes of "abc" are sent.
    EXPECT_EQ(c.socket->TxData("abc", 2), eERR_OK);
    EXPECT_EQ(c.PeerReceives(21), std::string("<Frame>\0x</Frame>\r\nab", 21));
    EXPECT_EQ(c.socket->TxData(nullptr, 3), eERR_POINTER_INVALID);
    EXPECT_TRUE(c.socket->IsSocketOpen());
    c.socket->Flush();
    EXPECT_EQ(c.socket->Close(), eERR_OK);
    // A second Close on a closed socket still gives eERR_OK.
    EXPECT_EQ(c.socket->Close(), eERR_OK);
    EXPECT_EQ(c.PeerReceives(1), "") << "the peer sees the close";
}

TEST(EnetSocket, LogLinesNameTheSocketOnceItHasAName)
{
    Listener listener;
    LogCapture log;
    eSysErrors status = eERR_FAILED;
    EnetSocket socket(kLoopback, listener.port, true, CmdParser::kFrameLinkBufferSize, &status);
    ASSERT_EQ(status, eERR_OK);
    const std::string handle = std::to_string(static_cast<int>(socket.GetSocketHandle()));
    // Without a name the line names only the handle; after SetName it carries "name = ..." before
    // the handle.
    EXPECT_EQ(log.Lines().back().text, "Opened socket. socket " + handle + ".");
    EXPECT_EQ(log.Lines().back().level, llSystem);
    socket.SetName("FrameComm");
    socket.Close();
    ASSERT_EQ(socket.Open(), eERR_OK);
    EXPECT_EQ(log.Lines().back().text,
              "Opened socket.  name = FrameComm, socket " + std::to_string(static_cast<int>(socket.GetSocketHandle())) +
                  ".");
}

TEST(EnetSocket, AnAcceptedSocketServesAConsoleConnection)
{
    Listener listener;
    const int client = listener.ConnectClient();
    ASSERT_GE(client, 0);
    const int accepted = listener.Accept();
    ASSERT_GE(accepted, 0);

    // UserInterface makes its socket driver through this factory, here wrapping the accepted
    // descriptor; the previous factory is put back once the console is gone.
    UserInterface::SocketDriverFactory previous = UserInterface::SetSocketDriverFactory(&EnetSocket::MakeAccepted);
    eSysErrors status = eERR_FAILED;
    {
        UserInterface console(INTERFACE_ETHERNET_TCP_SERVER_1, static_cast<UINT32>(accepted), kLoopback, 1, nullptr,
                              &status);
        ASSERT_EQ(status, eERR_OK);
        UINT32 addr = 0;
        UINT32 port = 99;
        EXPECT_EQ(console.GetIPAddrAndPort(&addr, &port), eERR_OK);
        EXPECT_EQ(addr, kLoopback);
        EXPECT_EQ(port, 0u) << "an accepted socket stores no port";
        EXPECT_EQ(console.TxData(std::string("ready\r\n")), eERR_OK);
        char reply[16] = {};
        pollfd p{client, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 1000), 1);
        EXPECT_EQ(::recv(client, reply, sizeof reply, 0), 7);
        EXPECT_STREQ(reply, "ready\r\n");
        ASSERT_EQ(::send(client, "frame\r", 6, 0), 6);
        char line[32];
        INT32 count = 0;
        for (int i = 0; i < 100 && count == 0; ++i)
            ASSERT_EQ(console.RxString(line, sizeof line, &count), eERR_OK);
        // RxString returns the line with its carriage return.
        EXPECT_STREQ(line, "frame\r");
    }
    UserInterface::SetSocketDriverFactory(previous);
    // The console's socket closed with it.
    char byte = 0;
    // recv returning 0 shows the console closed the accepted descriptor when it was destroyed.
    EXPECT_EQ(::recv(client, &byte, 1, 0), 0);
    ::close(client);
}

TEST(EnetSocket, ADescriptorThatIsNoConnectionIsRefused)
{
    LogCapture log;
    const int datagram = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A datagram socket and -1 are both refused with eERR_FAILED and one error log line each.
    for (int fd : {datagram, -1})
    {
        eSysErrors status = eERR_OK;
        EnetSocket socket(static_cast<unsigned>(fd), kLoopback, 1u, UserInterface::kSocketReadBufferSize, &status);
        EXPECT_EQ(status, eERR_FAILED);
        EXPECT_FALSE(socket.IsSocketOpen());
    }
    EXPECT_EQ(log.Texts(LogChannel::Error), (std::vector<std::string>{"EnetSocket: Detach socket, 1\r",
                                                                       "EnetSocket: Detach socket, 1\r"}));
    // The descriptor is still the caller's.
    EXPECT_EQ(::close(datagram), 0);
}

// Receives, sends, open tests and handle reads from four threads on one
// socket while the peer echoes; then a close from another thread ends them
// all with -5998.
TEST(EnetSocketThreads, OneSocketServesSeveralThreadsAndACloseEndsThemAll)
{
    Connection c;
    ASSERT_EQ(c.status, eERR_OK);
    std::atomic<bool> stop{false};
    // The peer echoes everything back, so the reader keeps getting data while the writer runs; its
    // 5 ms poll lets it see stop.
    std::thread echo([&] {
        char buffer[4096];
        while (!stop.load())
        {
            pollfd p{c.peer, POLLIN, 0};
            if (::poll(&p, 1, 5) != 1)
                continue;
            const ssize_t n = ::recv(c.peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            ::send(c.peer, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
    });
    std::atomic<size_t> received{0};
    std::atomic<int> sends{0};
    eSysErrors lastRx = eERR_OK;
    eSysErrors lastTx = eERR_OK;
    // Each worker thread loops until its call stops returning eERR_OK, which the Close below
    // causes.
    std::thread reader([&] {
        char buffer[512];
        INT32 count = 0;
        while ((lastRx = c.socket->RxData(buffer, sizeof buffer - 1, &count)) == eERR_OK)
            received += static_cast<size_t>(count);
    });
    std::thread writer([&] {
        const std::string line = "<Frame><CmdType>3</CmdType></Frame>\r\n";
        while ((lastTx = c.socket->TxData(line)) == eERR_OK)
        {
            ++sends;
            std::this_thread::sleep_for(100us);
        }
    });
    // Reads the handle over and over while the other threads send and receive, ending once the
    // socket is closed.
    std::thread watcher([&] {
        while (c.socket->IsSocketOpen())
            (void)c.socket->GetSocketHandle();
    });
    // Up to 20 s: a loaded machine stretches the writer's 100 us pauses.
    for (int i = 0; i < 4000 && received.load() < 20000; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_GE(received.load(), 20000u);
    // Closing from this thread ends the reader, writer and watcher; stop is set only after they
    // are joined, so the echo keeps draining the connection until the others have ended.
    c.socket->Close();
    reader.join();
    writer.join();
    watcher.join();
    stop = true;
    echo.join();
    EXPECT_EQ(lastRx, eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(lastTx, eERR_UI_DETECT_DISCONNECT);
    EXPECT_GT(sends.load(), 0);
}
} // namespace
