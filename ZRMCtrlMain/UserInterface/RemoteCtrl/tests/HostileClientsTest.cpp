// The console and the remote-command servers in their threads, each under
// hostile clients on loopback (a flood of connections, slow trickles that
// never end a line, lines of megabytes, malformed input) while a
// well-behaved client goes on with its command and reply: its round-trip
// times stay short, the server holds no more connections and bytes than
// its limits, and every hostile connection is gone once its peer is.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "HostileClients.h"
#include "QtTestEnvironment.h"
#include "RemoteTestSupport.h"
#include "cmd/CmdLUT.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "remotectrl/ServerThreads.h"

namespace
{
using namespace hostile;
using namespace std::string_literals;

testing::Environment* const g_pQt = testing::AddGlobalTestEnvironment(new QtTestEnvironment);

constexpr int kGoodHost = 2;

// The malformed lines both line servers get: binary, NULs, bare line ends,
// control bytes, high bytes, overlong numbers, prompts, a half line.
std::vector<std::string> MalformedLines()
{
    std::string binary;
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return {binary,
            "\0\0\0\0\0\r\n"s,
            "CUT\0ATRN\r\n"s,
            "\r\r\r\r\r\r\r\r\n\n\n\n",
            "\x1b[2J\x1b[H\x07\x08\x08\x08\x7f\r\n",
            "\xff\xfe\xfd\xfc\x80\x81\r\n",
            "PRESET R 999999999999999999999999999999\r\n",
            "PRESET R -2147483649\r\n",
            "KC>KC>KC>KC>KC>KC>\r\n",
            "MEMPUT 99999 C\r\n<CtrlMEM><Desc>half",
            "MEMLIST",
            std::string(3000, 'L') + "\r\n",
            std::string(300, ' ') + "\r"};
}

HostileInput LineInput(std::vector<int> hosts, int iTrickleConnections)
{
    HostileInput in;
    in.hosts = std::move(hosts);
    in.iTrickleConnections = iTrickleConnections;
    in.malformed = MalformedLines();
    return in;
}

void CheckLatency(const char* szServer, Load eLoad, const LoadReport& r)
{
    Print(szServer, eLoad, r);
    EXPECT_GE(r.good.Count(), kMinGoodExchanges) << "the well-behaved client kept working";
    EXPECT_EQ(r.iGoodFailures, 0);
    EXPECT_LE(r.good.P99(), kBoundP99Ms) << "goal " << kGoalP99Ms << " ms";
}

// --- the console ----------------------------------------------------------------------------------------

// "PING", a public console command that answers at once.
class PingTable : public CmdLUTBase
{
public:
    PingTable() { GetCmdMgr()->RegisterLUT(this, 7100, 7100); }
    ~PingTable() override { GetCmdMgr()->UnregisterLUT(this); }
    eSysErrors ProcessSlotCmd(Command*, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*, FrameSetStatusIF*,
                              FrameGetStatusIF*, FrameXMLIF*) override
    {
        return eERR_OK;
    }
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override { return FindCmdInLUT(kRows, 1, cmdIDStr, pIdx); }
    eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) override
    {
        return ListCmdLUT(pCmd, kRows, 1, iScreenLine, bPublicOnly, false);
    }
    bool IsPublicCmd(UINT32 uiCommandNum) override { return IsPublicInLUT(kRows, 1, uiCommandNum); }
    static constexpr tag_sCmdLUT kRows[1] = {{"PING", "Answers at once", 7100, true}};
};

// Its status line: the command, "-e" and the result.
const std::string kPingReply = "PING -e +0000";

class ConsoleOnThread : public testing::Test
{
protected:
    void SetUp() override
    {
        ServerThreadSettings settings;
        settings.access.uiBindAddr = kLoopback;
        settings.bAnyPortForZero = true;
        // The production period is 100 ms (a reply waits for the next
        // poll); the test polls often enough to see what else delays one.
        settings.iConsolePollMs = 2;
        thread = std::make_unique<EnetSrvrThread>(0, settings);
        thread->start();
        const Clock::time_point end = Clock::now() + 5s;
        while ((!GetServer() || GetServer()->GetPortNumber() == 0) && Clock::now() < end)
            std::this_thread::sleep_for(2ms);
        ASSERT_NE(GetServer(), nullptr);
        port = GetServer()->GetPortNumber();
    }
    void TearDown() override
    {
        thread->Stop();
        EXPECT_TRUE(thread->wait(5000)) << "the server's thread ends with clients connected";
        thread.reset();
    }
    static EnetTCPSrvrUI* GetServer() { return GetEnetTCPUI(); }
    long Held() { return GetServer()->EnetGetNumberOfSocketConnected(); }

    PingTable table;
    std::unique_ptr<EnetSrvrThread> thread;
    unsigned port = 0;
};

class ConsoleUnderAttack : public ConsoleOnThread, public testing::WithParamInterface<Load>
{
};

TEST_P(ConsoleUnderAttack, TheWellBehavedClientIsServedAndMemoryStaysBounded)
{
    ServerProbe probe;
    probe.connect = [&] {
        auto p = std::make_unique<Peer>(port, kGoodHost);
        // Answered once the server has taken it, at one of its next polls.
        std::string reply;
        p->Send("ping\r", 100);
        p->ReadUntil(&reply, kPingReply, 2000);
        return p;
    };
    probe.exchange = [](Peer& p) {
        std::string reply;
        return p.Send("ping\r", 200) == 5 && p.ReadUntil(&reply, kPingReply, 1000) && reply == kPingReply;
    };
    probe.held = [&] { return Held(); };
    probe.buffered = [&] { return GetServer()->GetBufferedBytes(); };

    // Two clients per address at most: the hostile ones come from other
    // addresses than the good client's, and fill the other four places.
    HostileInput input = LineInput({3, 4, 5, 6}, 4);
    input.unread = "ping\r";
    const LoadReport r = RunAgainst(GetParam(), port, input, probe, kRunMs);
    CheckLatency("console", GetParam(), r);
    EXPECT_LE(r.peakHeld, EnetTCPSrvrUI::kMaxClients);
    EXPECT_LE(r.peakBuffered, static_cast<long>(EnetTCPSrvrUI::kMaxClients) * EnetTCPSrvrUI::kClientBufferSize);
    // The hostile peers have gone: only the good client's place stays taken.
    const Clock::time_point end = Clock::now() + 3s;
    while (Held() > 0 && Clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(Held(), 0) << "every connection is removed once its peer has gone";
}

INSTANTIATE_TEST_SUITE_P(Loads, ConsoleUnderAttack,
                         testing::Values(Load::Flood, Load::Trickle, Load::Oversized, Load::Malformed, Load::Unread),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(LoadName(info.param)); });

// Stopped while hostile clients are connected and busy (trickling,
// flooding commands whose replies they never read), a server's thread ends
// within the bound.
void CheckStop(const char* szServer, const StopUnderLoad& stop)
{
    std::printf("%s: stopped in %.1f ms with %ld hostile clients connected\n", szServer, stop.ms, stop.connected);
    EXPECT_TRUE(stop.bEnded);
    EXPECT_LT(stop.ms, 3000.0);
}

TEST_F(ConsoleOnThread, ItsThreadEndsPromptlyWithHostileClientsConnected)
{
    HostileInput input = LineInput({3, 4, 5, 6}, 2);
    input.unread = "ping\r";
    input.iUnreadConnections = 2;
    CheckStop("console", StopWhileBusy(port, input, [&] {
                  thread->Stop();
                  return thread->wait(5000);
              }));
}

// --- the remote-command server --------------------------------------------------------------------------

class RemoteServerOnThread : public remotetest::RemoteMemories
{
protected:
    void SetUp() override
    {
        RemoteMemories::SetUp();
        ServerThreadSettings settings;
        settings.access.uiBindAddr = kLoopback;
        settings.bAnyPortForZero = true;
        settings.iRemoteStartDelayMs = 0;
        thread = std::make_unique<EnetRemoteCtrlSvrThread>(0, nullptr, settings);
        thread->start();
        const Clock::time_point end = Clock::now() + 5s;
        while (thread->ListeningPort() == 0 && Clock::now() < end)
            std::this_thread::sleep_for(2ms);
        port = thread->ListeningPort();
        ASSERT_NE(port, 0u);
        iMaxConnections = settings.remote.iMaxConnections;
    }
    void TearDown() override
    {
        thread->StartShutdown();
        EXPECT_TRUE(thread->wait(10000)) << "the server's thread ends with clients connected";
        thread.reset();
        RemoteMemories::TearDown();
    }

    std::unique_ptr<EnetRemoteCtrlSvrThread> thread;
    unsigned port = 0;
    int iMaxConnections = 0;
};

class RemoteUnderAttack : public RemoteServerOnThread, public testing::WithParamInterface<Load>
{
};

TEST_P(RemoteUnderAttack, TheWellBehavedClientIsServedAndMemoryStaysBounded)
{
    ServerProbe probe;
    probe.connect = [&] {
        auto p = std::make_unique<Peer>(port, kGoodHost);
        std::string prompt;
        p->ReadUntil(&prompt, "KC>", 2000);
        return p;
    };
    probe.exchange = [](Peer& p) {
        std::string reply;
        return p.Send("CUT\r\n", 200) == 5 && p.ReadUntil(&reply, "KC>", 1000) && reply == "KC>";
    };
    probe.held = [&] { return static_cast<long>(thread->ConnectCount()); };
    probe.buffered = [&] { return thread->BufferedBytes(); };

    HostileInput input = LineInput({3, 4, 5, 6}, 4);
    input.unread = "XYZ1\r\n"; // answered with an error
    const LoadReport r = RunAgainst(GetParam(), port, input, probe, kRunMs);
    CheckLatency("remote commands", GetParam(), r);
    EXPECT_LE(r.peakHeld, iMaxConnections);
    // A connection's socket reads at most 1 KiB ahead of its lines, and runs
    // no line while its replies back up (a help text past the limit at most).
    EXPECT_LE(r.peakBuffered,
              static_cast<long>(iMaxConnections) * (1024 + CEnetRemoteCtrlSocket::kReplyBacklogLimit + 1024));
    if (GetParam() == Load::Oversized)
    {
        EXPECT_EQ(r.closedByServer, r.connected) << "a line that can never end closes its connection";
    }
    const Clock::time_point end = Clock::now() + 3s;
    while (thread->ConnectCount() > 0 && Clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(thread->ConnectCount(), 0) << "every connection ends once its peer has gone";
}

INSTANTIATE_TEST_SUITE_P(Loads, RemoteUnderAttack,
                         testing::Values(Load::Flood, Load::Trickle, Load::Oversized, Load::Malformed, Load::Unread),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(LoadName(info.param)); });

TEST_F(RemoteServerOnThread, ItsThreadEndsPromptlyWithHostileClientsConnected)
{
    HostileInput input = LineInput({3, 4, 5, 6}, 2);
    input.unread = "XYZ1\r\n";
    input.iUnreadConnections = 2;
    CheckStop("remote commands", StopWhileBusy(port, input, [&] {
                  thread->StartShutdown();
                  return thread->wait(5000);
              }));
}

// A client that sends thousands of lines and reads no reply for a while:
// the server holds no more than its limits for it (its lines wait in the
// system), and when it reads at last every line is answered, none lost.
TEST_F(RemoteServerOnThread, AClientThatReadsNoReplyForAWhileIsHeldToTheLimitsAndLosesNoLine)
{
    Peer p(port, kGoodHost, 1000, 4096);
    ASSERT_TRUE(p.Connected());
    constexpr int kLines = 12000;
    std::string lines;
    for (int i = 0; i < kLines; ++i)
        lines += "HELP\r\n";
    const size_t sent = p.Send(lines, 2000);
    ASSERT_EQ(sent, lines.size()) << "the system holds the lines the server does not read yet";
    long most = 0;
    const Clock::time_point settle = Clock::now() + 1500ms;
    while (Clock::now() < settle)
    {
        most = std::max(most, thread->BufferedBytes());
        std::this_thread::sleep_for(5ms);
    }
    std::printf("remote commands: a client that read no reply had %ld bytes held for it\n", most);
    EXPECT_LE(most, 1024 + CEnetRemoteCtrlSocket::kReplyBacklogLimit + 1024);
    EXPECT_GT(most, 0);

    // Counted as they come: the replies run to megabytes.
    std::string tail;
    size_t prompts = 0;
    const Clock::time_point end = Clock::now() + 20s;
    while (prompts < kLines + 1 && Clock::now() < end)
    {
        if (!p.ReadSome(&tail, 50))
            continue;
        for (size_t at = tail.find("KC>"); at != std::string::npos; at = tail.find("KC>", at + 3))
            ++prompts;
        tail.erase(0, tail.size() > 2 ? tail.size() - 2 : 0);
    }
    EXPECT_EQ(prompts, static_cast<size_t>(kLines) + 1) << "the first prompt and one per line";
}
} // namespace
