// UDP discovery against devices of the test's own on 127.0.0.x: the request,
// the reply table (what is taken, shown, handed on or dropped), FoundIP's
// reading of the queue, and the replies that are not believed (another
// address than their sender's, no request of ours to answer, more fields
// than a reply holds).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <optional>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "ethernet/DiscoveryReply.h"
#include "QtTestEnvironment.h"
#include "ethernet/EnetUDPSrvr.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace std::chrono_literals;
using namespace std::string_literals;

[[maybe_unused]] testing::Environment* const g_qt = testing::AddGlobalTestEnvironment(new QtTestEnvironment);

class RecordingRegistry : public RemotePanelVarsIF
{
public:
    void setDiscoveryData(const QString& device, const QString& data, int nic) override
    {
        calls.push_back(device.toStdString() + " " + data.toStdString() + " " + std::to_string(nic));
    }
    void setDiscoveryMode(bool bMode) override { calls.push_back(bMode ? "mode on" : "mode off"); }
    void clearDiscoveryData() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

// "hostname=<name>", the address field with a 10-character key, then the
// fields given, each followed by a NUL.
std::string Reply(const std::string& name, const std::string& addr, const std::vector<std::string>& rest)
{
    std::string reply = "hostname=" + name + '\0' + "ip_address=" + addr + '\0';
    for (const std::string& field : rest)
        reply += field + '\0';
    return reply;
}

class DiscoveryTest : public testing::Test
{
protected:
    DiscoveryTest() { SetDiscoveryRegistry(&registry); }
    ~DiscoveryTest() override { SetDiscoveryRegistry(nullptr); }

    // A discovery object on 127.0.0.1 that has asked the device.
    std::unique_ptr<EnetUDPSrvr> Asking(UdpPeer& device, int iWindowMs = 4000)
    {
        auto p = std::make_unique<EnetUDPSrvr>(QHostAddress(QStringLiteral("127.0.0.1")), 0, 2, iWindowMs);
        p->TxData("?", 1, QHostAddress(device.Addr()), device.Port());
        std::string request;
        EXPECT_TRUE(device.Receive(&request));
        EXPECT_EQ(request, "?");
        return p;
    }
    // Sends and waits until the datagram is queued.
    static void Answer(const UdpPeer& device, const EnetUDPSrvr& srvr, const std::string& reply)
    {
        device.SendTo(reply, srvr.BoundPort());
        for (int i = 0; i < 200 && !srvr.HasPendingDatagrams(); ++i)
            std::this_thread::sleep_for(1ms);
    }

    RecordingRegistry registry;
};

TEST_F(DiscoveryTest, TheRequestIsOneQuestionMarkFromTheBoundPort)
{
    UdpPeer device(2);
    EnetUDPSrvr srvr(QHostAddress(QStringLiteral("127.0.0.1")), 0, 0);
    ASSERT_NE(srvr.BoundPort(), 0);
    srvr.TxData("?", 1, QHostAddress(device.Addr()), device.Port());
    std::string request;
    UINT16 fromPort = 0;
    UINT32 from = 0;
    ASSERT_TRUE(device.Receive(&request, &fromPort, &from));
    EXPECT_EQ(request, "?");
    EXPECT_EQ(fromPort, srvr.BoundPort());
    EXPECT_EQ(from, kLoopback);
}

TEST_F(DiscoveryTest, TheReplyTable)
{
    struct Case
    {
        const char* what;
        std::string reply;
        std::string shown;      // the "Auto" "Discover" value; empty: none
        std::string registered; // the registry's call; empty: none
    };
    const std::string frame = Reply("f1", "127.0.0.2", {"type=KDT-9100"});
    const std::vector<Case> cases = {
        {"three fields, each ended", frame, "hostname=f1|ip_address=127.0.0.2|type=KDT-9100||", ""},
        {"the last field not ended: three pieces", frame.substr(0, frame.size() - 1), "", ""},
        {"more after the type word", Reply("f1", "127.0.0.2", {"type=KDT-9100-B", "x=1"}),
         "hostname=f1|ip_address=127.0.0.2|type=KDT-9100-B|x=1||", ""},
        {"the type in other letter case", Reply("f1", "127.0.0.2", {"type=kdt-9100"}), "", ""},
        {"an aux panel before a frame type", Reply("a1", "127.0.0.2", {"type=KDT-AuxPanel", "type=KDT-9100"}), "",
         "KDT-AuxPanel hostname=a1|ip_address=127.0.0.2|type=KDT-AuxPanel|type=KDT-9100|| 2"},
        {"no type piece", Reply("f1", "127.0.0.2", {"kind=frame", "x"}), "", ""},
        {"another address than the sender's", Reply("f1", "127.0.0.3", {"type=KDT-9100"}), "", ""},
        {"an address that does not read", Reply("f1", "localhost", {"type=KDT-9100"}), "", ""},
        {"empty", "", "", ""},
    };
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        pGui->Clear();
        registry.calls.clear();
        UdpPeer device(2);
        auto srvr = Asking(device);
        Answer(device, *srvr, c.reply);
        srvr->processPendingDatagrams();
        EXPECT_FALSE(srvr->HasPendingDatagrams());
        if (c.shown.empty())
            EXPECT_TRUE(pGui->Calls().empty()) << pGui->Calls().front();
        else
            EXPECT_EQ(pGui->Calls(), std::vector<std::string>{"FrameValueChanged \"Auto\" \"Discover\" \"" + c.shown + "\""});
        EXPECT_EQ(registry.calls, c.registered.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.registered});
    }
}

TEST_F(DiscoveryTest, AReplyNamingAnotherAddressIsLoggedAndIgnored)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    UdpPeer device(2);
    auto srvr = Asking(device);
    LogCapture log;
    Answer(device, *srvr, Reply("f1", "192.0.2.1", {"type=KDT-9100"}));
    EXPECT_FALSE(srvr->FoundIP(0xC0000201));
    EXPECT_EQ(log.Texts(LogChannel::Error),
              std::vector<std::string>{"Discovery: a reply from 127.0.0.2 names the address ip_address=192.0.2.1: ignored"});
}

TEST_F(DiscoveryTest, WithoutATouchScreenTheRepliesAreReadAndDropped)
{
    ASSERT_EQ(TouchScreenWindow::instance(), nullptr);
    UdpPeer device(2);
    auto srvr = Asking(device);
    Answer(device, *srvr, Reply("f1", "127.0.0.2", {"type=KDT-9100"}));
    Answer(device, *srvr, Reply("a1", "127.0.0.2", {"type=KDT-AuxPanel"}));
    srvr->processPendingDatagrams();
    EXPECT_FALSE(srvr->HasPendingDatagrams());
    EXPECT_TRUE(registry.calls.empty());
}

TEST_F(DiscoveryTest, FoundIPReadsUntilAMatchAndLeavesTheRestQueued)
{
    UdpPeer d2(2), d3(3), d4(4);
    auto srvr = std::make_unique<EnetUDPSrvr>(QHostAddress(QStringLiteral("127.0.0.1")), 0, 0);
    for (UdpPeer* d : {&d2, &d3, &d4})
        srvr->TxData("?", 1, QHostAddress(d->Addr()), d->Port());
    Answer(d2, *srvr, Reply("f2", "127.0.0.2", {"type=KDT-9100"}));
    d3.SendTo(Reply("a3", "127.0.0.3", {"type=KDT-AuxPanel"}), srvr->BoundPort());
    d4.SendTo(Reply("f4", "127.0.0.4", {"type=KDT-9100"}), srvr->BoundPort());
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(srvr->FoundIP(0x7F000003)) << "an aux panel counts too";
    EXPECT_TRUE(srvr->HasPendingDatagrams()) << "the third reply stays queued";
    EXPECT_FALSE(srvr->FoundIP(0x7F000002)) << "the first was consumed";
    EXPECT_FALSE(srvr->HasPendingDatagrams());

    Answer(d4, *srvr, Reply("f4", "127.0.0.4", {"type=KDT-9100"}));
    EXPECT_TRUE(srvr->FoundIP(0x7F000004));
}

TEST_F(DiscoveryTest, OnlyRepliesToOurOwnRequestWithinItsWindowCount)
{
    UdpPeer device(2);
    const std::string reply = Reply("f1", "127.0.0.2", {"type=KDT-9100"});
    auto srvr = std::make_unique<EnetUDPSrvr>(QHostAddress(QStringLiteral("127.0.0.1")), 0, 0, 100);
    // Before any request.
    Answer(device, *srvr, reply);
    EXPECT_FALSE(srvr->FoundIP(0x7F000002));
    // Came before the request: dropped when it goes out.
    Answer(device, *srvr, reply);
    srvr->TxData("?", 1, QHostAddress(device.Addr()), device.Port());
    EXPECT_FALSE(srvr->HasPendingDatagrams());
    EXPECT_FALSE(srvr->FoundIP(0x7F000002));
    // Within the window.
    Answer(device, *srvr, reply);
    EXPECT_TRUE(srvr->FoundIP(0x7F000002));
    // Read after the window closed.
    Answer(device, *srvr, reply);
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(srvr->FoundIP(0x7F000002));
    EXPECT_FALSE(srvr->HasPendingDatagrams());
}

TEST_F(DiscoveryTest, AReplyOfMoreThan255FieldsKeepsTheFirst255)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    std::vector<std::string> rest{"type=KDT-9100"};
    for (int i = 0; i < 300; ++i)
        rest.push_back("f" + std::to_string(i) + "=" + std::to_string(i));
    UdpPeer device(2);
    auto srvr = Asking(device);
    Answer(device, *srvr, Reply("f1", "127.0.0.2", rest));
    srvr->processPendingDatagrams();
    const std::optional<std::string> shown = pGui->Value("Auto", "Discover");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(std::count(shown->begin(), shown->end(), '|'), 255);
    EXPECT_EQ(shown->substr(shown->size() - 18), "f250=250|f251=251|");
}

TEST_F(DiscoveryTest, AnUnboundSocketReadsNothing)
{
    // 192.0.2.1 is no address of this host: the bind fails (nothing is sent).
    EnetUDPSrvr srvr(QHostAddress(QStringLiteral("192.0.2.1")), 0, 0);
    EXPECT_FALSE(srvr.FoundIP(0xC0000201));
    EXPECT_FALSE(srvr.HasPendingDatagrams());
    srvr.processPendingDatagrams();
}

TEST(DiscoveryReplyTest, PiecesKindAndAddress)
{
    const std::string data = "hostname=x\0ip_address=10.1.2.3\0\0type=KDT-AuxPanelX\0type=KDT-9100"s;
    const DiscoveryReply r = ParseDiscoveryReply(data.data(), data.size());
    EXPECT_EQ(r.pieces, (std::vector<std::string>{"hostname=x", "ip_address=10.1.2.3", "", "type=KDT-AuxPanelX",
                                                  "type=KDT-9100"}));
    EXPECT_EQ(r.eKind, eDiscoveryKind::AuxPanel);
    EXPECT_EQ(r.uiAddress, 0x0A010203u);
    EXPECT_TRUE(IsDiscoveryReplyComplete(r));
    EXPECT_EQ(DiscoveryText(r), "hostname=x|ip_address=10.1.2.3||type=KDT-AuxPanelX|type=KDT-9100|");
    EXPECT_EQ(DiscoveryDebugLine("FoundIP UDP:", r),
              "FoundIP UDP: hostname=x ip_address=10.1.2.3  type=KDT-AuxPanelX type=KDT-9100, Size, 5");
    EXPECT_EQ(ParseDiscoveryReply(nullptr, 0).pieces.size(), 0u);
    EXPECT_EQ(ParseDiscoveryReply("", 0).pieces, std::vector<std::string>{""});
}
} // namespace
