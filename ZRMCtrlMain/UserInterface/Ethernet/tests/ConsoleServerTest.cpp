// The text-command console server on 127.0.0.1: lines framed across
// segments, the five-client table with its two-per-peer rule, every pending
// connection served or closed, clients removed when they go, the peers
// allowed, and the server's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "cmd/CmdLUT.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "ethernet/CEnetTCPSrvrUI.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;

// Two console commands that record their runs: "ECHO" (public) and
// "SECRET" (not public).
class EchoTable : public CmdLUTBase
{
public:
    // Claims command numbers 7000 and 7001 in the global command manager for the table's lifetime,
    // so each fixture's table is unregistered when it goes.
    EchoTable() { GetCmdMgr()->RegisterLUT(this, 7000, 7001); }
    ~EchoTable() override { GetCmdMgr()->UnregisterLUT(this); }
    // Records argv joined by spaces; the tests see the command word in upper case, so "echo 42\r"
    // is stored as "ECHO 42".
    eSysErrors ProcessSlotCmd(Command* pCmd, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*, FrameSetStatusIF*,
                              FrameGetStatusIF*, FrameXMLIF*) override
    {
        std::string line;
        for (int i = 0; i < pCmd->GetArgc(); ++i)
            line += std::string(i ? " " : "") + pCmd->GetArgv()[i];
        lines.push_back(line);
        return eERR_OK;
    }
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override
    {
        return FindCmdInLUT(kRows, 2, cmdIDStr, pIdx);
    }
    eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) override
    {
        return ListCmdLUT(pCmd, kRows, 2, iScreenLine, bPublicOnly, false);
    }
    bool IsPublicCmd(UINT32 uiCommandNum) override { return IsPublicInLUT(kRows, 2, uiCommandNum); }
    // The fourth field marks ECHO public and SECRET not, which IsPublicInLUT reads for the
    // non-public command test.
    static constexpr tag_sCmdLUT kRows[2] = {{"ECHO", "Counts its runs", 7000, true},
                                             {"SECRET", "A debug command", 7001, false}};
    std::vector<std::string> lines;
};

// A client from 127.0.0.<host> (a source address of its own).
class Client
{
public:
    Client(unsigned uiPort, int iHost)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Each client binds its own loopback host before connecting, so one test can act as
        // several peers; on failure fd is -1, which the tests assert on.
        if (BindAndConnect(fd, iHost, uiPort) != 0)
        {
            ::close(fd);
            fd = -1;
        }
    }
    ~Client()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    void Send(const std::string& text) const { ASSERT_EQ(::send(fd, text.data(), text.size(), 0), ssize_t(text.size())); }
    // What arrives within the wait.
    std::string Receive(int iWaitMs = 300) const
    {
        std::string out;
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, iWaitMs) == 1)
        {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
            // After the first data only 50 ms more are waited for, so the call returns soon after
            // the stream goes quiet instead of waiting the full time again.
            iWaitMs = 50;
        }
        return out;
    }
    // The server closed the connection (end of stream or reset within a second).
    bool Closed() const
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1)
            return false;
        char byte = 0;
        // A readable socket whose recv gives 0 or an error is closed; data arriving instead, or
        // nothing within 1 s, counts as still open.
        return ::recv(fd, &byte, 1, 0) <= 0;
    }
    int fd = -1;
};

class ConsoleServer : public testing::Test
{
protected:
    void SetUp() override
    {
        access.uiBindAddr = kLoopback;
        Make();
    }
    void Make()
    {
        eSysErrors status = eERR_FAILED;
        // Port 0 lets the system choose a free port, read back into port; calling Make again
        // replaces the server, destroying the previous one through the unique_ptr.
        server = std::make_unique<EnetTCPSrvrUI>(INTERFACE_ETHERNET_TCP_SERVER_1, 0, true, true, &status, access);
        ASSERT_EQ(status, eERR_OK);
        ASSERT_TRUE(server->GetServerState());
        port = server->GetPortNumber();
    }
    // Enough polls for one accept attempt, each after a short pause.
    void Poll(int iPolls = EnetTCPSrvrUI::kPollsPerAccept + 1)
    {
        for (int i = 0; i < iPolls; ++i)
        {
            // The pause gives data sent by the clients time to reach the server before each
            // ProcessUI.
            std::this_thread::sleep_for(2ms);
            ASSERT_EQ(server->ProcessUI(), eERR_OK);
        }
    }

    // Declared before server, so the command table outlives the server that runs its commands.
    EchoTable table;
    ServerAccessSettings access;
    std::unique_ptr<EnetTCPSrvrUI> server;
    unsigned port = 0;
};

TEST_F(ConsoleServer, ALineSplitAcrossSegmentsRunsOnceAndIsAnswered)
{
    Client c(port, 2);
    ASSERT_GE(c.fd, 0);
    Poll();
    ASSERT_EQ(server->EnetGetNumberOfSocketConnected(), 1);
    // The line is sent in three pieces with polls between, and only the closing carriage return
    // lets the command run.
    c.Send("ec");
    Poll(2);
    c.Send("ho 4");
    Poll(2);
    EXPECT_TRUE(table.lines.empty()) << "no line end yet";
    c.Send("2\r");
    Poll(2);
    EXPECT_EQ(table.lines, (std::vector<std::string>{"ECHO 42"}));
    EXPECT_NE(c.Receive().find("-e"), std::string::npos) << "the status line of the command";
}

// Every connection pending at an accept attempt is served or closed: none
// is left in the queue or leaked.
TEST_F(ConsoleServer, ABurstOfConnectionsIsServedWholeAndTheSixthIsClosedAtOnce)
{
    std::vector<std::unique_ptr<Client>> clients;
    // Hosts 2 to 6 give five clients from five addresses, filling the table without the
    // two-per-peer rule closing any.
    for (int host = 2; host <= 6; ++host)
        clients.push_back(std::make_unique<Client>(port, host));
    Poll();
    ASSERT_EQ(server->EnetGetNumberOfSocketConnected(), 5);
    for (size_t i = 0; i < clients.size(); ++i)
        clients[i]->Send("echo " + std::to_string(i) + "\r");
    Poll(2);
    EXPECT_EQ(table.lines.size(), 5u) << "each of the burst is served";

    // With the table full, the sixth connection is closed rather than queued, and the count stays
    // 5.
    Client sixth(port, 7);
    Poll();
    EXPECT_TRUE(sixth.Closed());
    EXPECT_EQ(server->EnetGetNumberOfSocketConnected(), 5);
}

// The two-per-address rule counts the client's own address: clients from
// different hosts never bump each other, a third from one host replaces
// that host's later-slotted client.
TEST_F(ConsoleServer, AThirdClientFromOnePeerReplacesItsSecondAndOtherPeersStay)
{
    Client a1(port, 2);
    Client a2(port, 2);
    Client b(port, 3);
    Poll();
    ASSERT_EQ(server->EnetGetNumberOfSocketConnected(), 3);
    std::vector<UINT32> addrs;
    for (int i = 0; i < 3; ++i)
        addrs.push_back(server->GetClientAddr(i));
    // Two clients from host 2 and one from host 3, each address compared in host order.
    EXPECT_EQ(std::count(addrs.begin(), addrs.end(), 0x7F000002u), 2);
    EXPECT_EQ(std::count(addrs.begin(), addrs.end(), 0x7F000003u), 1);

    // A third client from host 2 takes the place of a2 instead of being refused, so the count
    // stays 3.
    Client a3(port, 2);
    Poll();
    EXPECT_EQ(server->EnetGetNumberOfSocketConnected(), 3);
    EXPECT_TRUE(a2.Closed()) << "the later-slotted of the two";
    a1.Send("echo 1\r");
    a3.Send("echo 3\r");
    b.Send("echo b\r");
    Poll(2);
    // The expected order follows the slots, with a3 in the slot a2 held.
    EXPECT_EQ(table.lines, (std::vector<std::string>{"ECHO 1", "ECHO 3", "ECHO b"})) << "in slot order";
}

// A network client runs public commands only, unless the server's settings
// allow the others; the peer of each non-public command is logged.
TEST_F(ConsoleServer, NonPublicCommandsRunForNetworkClientsOnlyWhenAllowed)
{
    for (bool bAllowed : {false, true})
    {
        SCOPED_TRACE(bAllowed ? "allowed" : "default");
        table.lines.clear();
        access.bAllowNonPublicCommands = bAllowed;
        // A new server is built each round so the changed bAllowNonPublicCommands takes effect.
        Make();
        Client c(port, 4);
        ASSERT_GE(c.fd, 0);
        Poll();
        ASSERT_EQ(server->EnetGetNumberOfSocketConnected(), 1);
        // Captured only from here, so the log checks see the command lines and not the connection.
        LogCapture log;
        c.Send("secret 1\r");
        Poll(2);
        const std::string reply = c.Receive();
        c.Send("echo 2\r");
        Poll(2);
        if (bAllowed)
        {
            EXPECT_EQ(table.lines, (std::vector<std::string>{"SECRET 1", "ECHO 2"}));
            EXPECT_EQ(reply.find("not allowed"), std::string::npos) << reply;
        }
        else
        {
            EXPECT_EQ(table.lines, (std::vector<std::string>{"ECHO 2"})) << "the refused command did not run";
            EXPECT_NE(reply.find("SECRET -e -9998Command not allowed on a network console\r\n"), std::string::npos)
                << reply;
        }
        // Expected in both rounds: the peer of a non-public command is logged whether or not the
        // command ran.
        EXPECT_NE(log.All().find("non-public command SECRET from 127.0.0.4:"), std::string::npos) << log.All();
        EXPECT_EQ(log.All().find("command ECHO"), std::string::npos) << "public commands are not flagged";
    }
}

TEST_F(ConsoleServer, AClientThatGoesIsRemovedAtTheNextPoll)
{
    {
        Client c(port, 2);
        Poll();
        ASSERT_EQ(server->EnetGetNumberOfSocketConnected(), 1);
    }
    Poll(1);
    EXPECT_EQ(server->EnetGetNumberOfSocketConnected(), 0);
    EXPECT_EQ(server->GetClientAddr(0), 0u);
}

TEST_F(ConsoleServer, APeerNotAllowedIsClosedAtOnce)
{
    // Only host 2 is listed, so the client from host 3 is closed at accept.
    access.allowedPeers = {0x7F000002u};
    Make();
    Client allowed(port, 2);
    Client other(port, 3);
    Poll();
    EXPECT_TRUE(other.Closed());
    EXPECT_EQ(server->EnetGetNumberOfSocketConnected(), 1);
    EXPECT_EQ(server->GetClientAddr(0), 0x7F000002u);
}

TEST_F(ConsoleServer, APortInUseLeavesAServerThatServesNothing)
{
    // The listener holds the port, so the server's bind fails; construction still reports eERR_OK
    // and only GetServerState shows the failure.
    Listener taken;
    eSysErrors status = eERR_FAILED;
    EnetTCPSrvrUI second(INTERFACE_ETHERNET_TCP_SERVER_1, taken.port, true, true, &status, access);
    EXPECT_EQ(status, eERR_OK);
    EXPECT_FALSE(second.GetServerState());
    EXPECT_EQ(second.ProcessUI(), eERR_OK);
    EXPECT_EQ(second.EnetGetNumberOfSocketConnected(), 0);
}

TEST_F(ConsoleServer, ResizeAndTheBufferQueriesStayInTheTable)
{
    Client c(port, 2);
    Poll();
    EXPECT_EQ(server->GetCurrentBufferSize(0), EnetTCPSrvrUI::kClientBufferSize);
    // Slot 5 is past the five-slot table: size 0 here and eERR_NOT_FOUND below.
    EXPECT_EQ(server->GetCurrentBufferSize(5), 0);
    EXPECT_EQ(server->ResizeBuff(0, 1), eERR_OK) << "nothing done";
    EXPECT_EQ(server->ResizeBuff(5, 64), eERR_NOT_FOUND);
    EXPECT_EQ(server->ResizeBuff(1, 64), eERR_NOT_FOUND) << "a free slot";
    // A 64-byte buffer still takes the 11-byte "echo small\r" line.
    EXPECT_EQ(server->ResizeBuff(0, 64), eERR_OK);
    EXPECT_EQ(server->GetCurrentBufferSize(0), 64);
    c.Send("echo small\r");
    Poll(2);
    EXPECT_EQ(table.lines, (std::vector<std::string>{"ECHO small"}));
    EXPECT_EQ(server->RxDataWithSocketHandle(0), eERR_NOT_APPLICABLE);
}
} // namespace
