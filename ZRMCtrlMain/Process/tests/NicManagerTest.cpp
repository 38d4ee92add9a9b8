// The network-interface manager over a host of the test's own: which
// interfaces it takes, the configuration file read and rewritten in a
// temporary folder, the routing table, and every change as the argument
// vectors it runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "ProcessTestSupport.h"
#include "ctrlprocess/NicManager.h"

namespace
{
// Answers the manager's host queries from the lists and maps each test fills in, so every
// interface, address and link state comes from the test.
class FakeNicHost : public NicHost
{
public:
    // Returns list in its stored order; with lo, eth1, eth0 the manager takes eth1 as NIC0 and
    // eth0 as NIC1.
    std::vector<NicInfo> Interfaces() override { return list; }
    bool Ipv4(const std::string& name, bool bNetmask, UINT32* puiAddr) override
    {
        // bNetmask picks which map is searched; a missing name answers false and leaves *puiAddr
        // untouched.
        auto it = (bNetmask ? masks : addresses).find(name);
        if (it == (bNetmask ? masks : addresses).end())
            return false;
        *puiAddr = it->second;
        return true;
    }
    bool IsUp(const std::string& name) override
    {
        for (const NicInfo& n : list)
            if (n.name == name)
                return n.bUp;
        // A name that is not in list counts as down.
        return false;
    }
    std::vector<NicInfo> list;
    std::map<std::string, UINT32> addresses;
    std::map<std::string, UINT32> masks;
};

NicInfo Nic(const char* szName, bool bUp = true, bool bRunning = true)
{
    // The MAC ends in the name's last character followed by 0, so "eth1" gives
    // "00:11:22:33:44:10". The name must not be empty, since its last character is read.
    return {szName, bUp, bRunning, std::string("00:11:22:33:44:") + szName[std::strlen(szName) - 1] + "0"};
}

// Loopback first, then eth1 static and eth0 DHCP. eth0's gateway line sits in a DHCP stanza, and
// the stanza reader takes no values from one.
const char* const kInterfaces = "auto lo\n"
                                "iface lo inet loopback\n"
                                "\n"
                                "iface eth1 inet static\n"
                                "\taddress 192.168.0.10\n"
                                "\tnetmask 255.255.255.0\n"
                                "iface eth0 inet dhcp\n"
                                "\tgateway 10.0.0.1\n";

class NicManagerTest : public testing::Test
{
protected:
    NicManagerTest()
    {
        host.list = {Nic("lo"), Nic("eth1"), Nic("eth0", false, false)};
        host.addresses = {{"eth0", 0x0A000005}};
        host.masks = {{"eth0", 0xFF000000}};
        root.Write("etc/network/interfaces", kInterfaces);
        root.Write("proc/net/route", "Iface\tDestination\tGateway \tFlags\n"
                                     "eth1\t0000A8C0\t00000000\t0001\n"
                                     "eth0\t00000000\t0100000A\t0003\n");
        settings.uiDhcpPauseMs = 0;
        settings.uiNegotiationPauseMs = 0;
    }
    std::unique_ptr<SystemNicManager> Make()
    {
        // Each call builds a new manager, so a test can change host or the file before calling it.
        return std::make_unique<SystemNicManager>(host, files, runner, settings);
    }
    std::string File() const
    {
        std::ifstream in(root.Path() / "etc/network/interfaces");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    FakeNicHost host;
    TempFolder root;
    // Built from root's path, which works because root is declared, and so constructed, before it.
    CountingFiles files{root.Str()};
    RecordingRunner runner;
    NicManagerSettings settings;
};

TEST_F(NicManagerTest, TakesTheEthernetInterfacesInTheHostsOrderAndReadsThemAsConfigured)
{
    auto nics = Make();
    ASSERT_TRUE(nics->getNic(NIC0));
    EXPECT_EQ(nics->getNic(NIC0)->name, "eth1");
    EXPECT_EQ(nics->getNic(NIC1)->name, "eth0");
    EXPECT_TRUE(nics->isStatic(NIC0));
    EXPECT_EQ(nics->getStaticNicAddress(NIC0).toString(), "192.168.0.10");
    EXPECT_EQ(nics->getStaticNicNetmask(NIC0).toString(), "255.255.255.0");
    EXPECT_FALSE(nics->isStatic(NIC1));
    EXPECT_EQ(nics->getStaticNicAddress(NIC1).toString(), "10.0.0.5") << "a DHCP record takes the active values";
    EXPECT_EQ(nics->getStaticNicDefaultGateway(NIC1).toString(), "10.0.0.1") << "from the routing table";
    EXPECT_EQ(nics->getActiveNicDefaultGateway(NIC0).toString(), "0.0.0.0") << "eth1 has no default route";
    EXPECT_TRUE(nics->isRunning(NIC0));
    EXPECT_FALSE(nics->isRunning(NIC1));
    EXPECT_TRUE(nics->isUp(NIC0));
    EXPECT_EQ(nics->getMacAddress(NIC0).toStdString(), "00:11:22:33:44:10");
    EXPECT_EQ(nics->getActiveNicAddress(NIC0, QAbstractSocket::IPv4Protocol).toString(), "0.0.0.0");
    EXPECT_EQ(nics->getStaticNicAddress(static_cast<eNICNum>(2)).toString(), "0.0.0.0");

    // Swapping exchanges the two records whole.
    nics->swapIFaceData();
    EXPECT_EQ(nics->getNic(NIC0)->name, "eth0");
    EXPECT_EQ(nics->getNic(NIC1)->name, "eth1");
}

TEST_F(NicManagerTest, WithOneInterfaceTheSecondRecordAnswersNothing)
{
    host.list = {Nic("lo"), Nic("eth0")};
    auto nics = Make();
    EXPECT_FALSE(nics->getNic(NIC1));
    EXPECT_TRUE(nics->getMacAddress(NIC1).isEmpty());
    EXPECT_FALSE(nics->isRunning(NIC1));
    EXPECT_FALSE(nics->isStatic(NIC1));
    // A valid number with no record gives eERR_FAILED for Up and Down, while
    // RestartAutoNegotiation reports it as eERR_OUT_OF_RANGE.
    EXPECT_EQ(nics->Up(NIC1), eERR_FAILED);
    EXPECT_EQ(nics->Down(NIC1), eERR_FAILED);
    EXPECT_EQ(nics->RestartAutoNegotiation(NIC1), eERR_OUT_OF_RANGE);
    EXPECT_EQ(nics->upAll(), eERR_FAILED);
    EXPECT_EQ(nics->Up(static_cast<eNICNum>(5)), eERR_OUT_OF_RANGE);
}

// The mode setters answer -9994 for an interface number other than 0 and 1
// and 0 otherwise, a record without interface included; so does the manager
// that finds no interfaces.
TEST_F(NicManagerTest, TheModeSettersGiveMinus9994ForABadNumberElseZero)
{
    host.list = {Nic("lo"), Nic("eth0")};
    auto nics = Make();
    // With the slot cleared, GetBNicManager answers with a fallback manager; the previous manager
    // is restored at once.
    BNicManager* const previous = SetBNicManager(nullptr);
    BNicManager* const none = GetBNicManager();
    SetBNicManager(previous);
    const struct
    {
        eNICNum eNIC;
        int iResult;
    } rows[] = {{NIC0, eERR_OK}, {NIC1, eERR_OK}, {NIC_TOTAL, eERR_OUT_OF_RANGE},
                {static_cast<eNICNum>(-1), eERR_OUT_OF_RANGE}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.eNIC));
        // Each row must give the same answers from the one-interface manager and from the
        // fallback.
        for (BNicManager* p : {static_cast<BNicManager*>(nics.get()), none})
        {
            EXPECT_EQ(p->setModeStatic(row.eNIC), row.iResult);
            EXPECT_EQ(p->setModeDHCP(row.eNIC), row.iResult);
        }
    }
    EXPECT_EQ(nics->setModeStatic(NIC0), eERR_OK);
    EXPECT_TRUE(nics->isStatic(NIC0));
    EXPECT_EQ(nics->setModeDHCP(NIC0), eERR_OK);
    EXPECT_FALSE(nics->isStatic(NIC0));
    EXPECT_FALSE(none->isStatic(NIC0)) << "nothing to change";
}

// A stanza's values are its own: reading stops at the next stanza.
TEST(NicStanzas, EachInterfaceReadsItsOwnStanza)
{
    // NETMASK in capitals is still read, eth1 has no netmask line, and eth2's DHCP stanza carries
    // a gateway line that must not be taken.
    const std::string text = "iface eth0 inet static\n"
                             "  address 10.1.1.2\n"
                             "  NETMASK 255.255.0.0\n"
                             "iface eth1 inet static\n"
                             "  address 10.2.2.2\n"
                             "  gateway 10.2.0.1\n"
                             "iface eth2 inet dhcp\n"
                             "  gateway 10.3.0.1\n";
    const struct
    {
        const char* szName;
        bool bFound;
        bool bStatic;
        const char* szAddress;
        const char* szNetmask;
        const char* szGateway;
    } cases[] = {
        {"eth0", true, true, "10.1.1.2", "255.255.0.0", ""},
        {"eth1", true, true, "10.2.2.2", "", "10.2.0.1"},
        {"eth2", true, false, "", "", ""},
        {"eth3", false, false, "", "", ""},
        {"", false, false, "", "", ""},
    };
    // A null address prints as an empty string, so an absent value compares equal to "".
    auto text_of = [](const QHostAddress& a) { return a.isNull() ? std::string() : a.toString().toStdString(); };
    for (const auto& c : cases)
    {
        const NicStanza s = ReadNicStanza(text, c.szName);
        EXPECT_EQ(s.bFound, c.bFound) << c.szName;
        EXPECT_EQ(s.bStatic, c.bStatic) << c.szName;
        EXPECT_EQ(text_of(s.address), c.szAddress) << c.szName;
        EXPECT_EQ(text_of(s.netmask), c.szNetmask) << c.szName;
        EXPECT_EQ(text_of(s.gateway), c.szGateway) << c.szName << ": not the next stanza's";
    }
}

TEST(NicStanzas, TheRewriteReplacesTheRecordsStanzasKeepsTheRestAndAppendsWhatIsMissing)
{
    std::array<NicConfig, 2> records;
    records[0] = {"eth0", true, QHostAddress("192.168.0.10"), QHostAddress("255.255.255.0"),
                  QHostAddress("192.168.0.1")};
    records[1] = {"eth1", false, {}, {}, {}};
    const std::string before = "auto lo\n"
                               "iface lo inet loopback\n"
                               "\n"
                               "iface eth0 inet dhcp\n"
                               "\thostname old\n"
                               "auto eth0\n";
    EXPECT_EQ(RewriteNicStanzas(before, records), "auto lo\n"
                                                  "iface lo inet loopback\n"
                                                  "\n"
                                                  "iface eth0 inet static\n"
                                                  "\taddress 192.168.0.10\n"
                                                  "\tnetmask 255.255.255.0\n"
                                                  "\tgateway 192.168.0.1\n"
                                                  "\tnetwork 192.168.0.0\n"
                                                  "\tbroadcast 192.168.0.255\n"
                                                  "auto eth0\n"
                                                  "\n"
                                                  "iface eth1 inet dhcp\n");
    // With its name cleared, record 1 neither replaces the existing eth1 stanza nor is appended.
    records[1].name.clear();
    EXPECT_EQ(RewriteNicStanzas("iface eth1 inet static\n\taddress 1.2.3.4\n", records),
              "iface eth1 inet static\n\taddress 1.2.3.4\n\n" + std::string("iface eth0 inet static\n") +
                  "\taddress 192.168.0.10\n\tnetmask 255.255.255.0\n\tgateway 192.168.0.1\n"
                  "\tnetwork 192.168.0.0\n\tbroadcast 192.168.0.255\n")
        << "a record without interface matches no stanza";
}

TEST(NicStanzas, TheDefaultGatewayOfTheInterfaceFromTheRoutingTable)
{
    // The first line is a header, eth0 has a non-default route before its default one, "bad" has
    // too few fields, and eth2's gateway is not hex.
    const std::string routes = "Iface\tDestination\tGateway\n"
                               "eth1\t00000000\t0100A8C0\n"
                               "eth0\t0000A8C0\t00000000\n"
                               "eth0\t00000000\tFE01A8C0\n"
                               "bad\n"
                               "eth2\t00000000\tZZ\n";
    EXPECT_EQ(DefaultGatewayFromRoutes(routes, "eth1").toString(), "192.168.0.1");
    // eth0 takes its default route: FE01A8C0 read little-endian is 192.168.1.254.
    EXPECT_EQ(DefaultGatewayFromRoutes(routes, "eth0").toString(), "192.168.1.254");
    EXPECT_TRUE(DefaultGatewayFromRoutes(routes, "eth2").isNull());
    EXPECT_TRUE(DefaultGatewayFromRoutes(routes, "eth3").isNull());
    EXPECT_TRUE(DefaultGatewayFromRoutes("eth1\t00000000\t0100A8C0\n", "eth1").isNull()) << "the header line";
}

TEST_F(NicManagerTest, SavingRewritesTheFileInPlaceThroughATemporaryBesideIt)
{
    auto nics = Make();
    nics->setStaticNicAddress(NIC0, QHostAddress("192.168.0.20"));
    nics->setStaticNicDefaultGateway(NIC0, QHostAddress("192.168.0.1"));
    nics->setModeStatic(NIC1);
    nics->setStaticNicAddress(NIC1, QHostAddress("10.0.0.9"));
    nics->setStaticNicNetmask(NIC1, QHostAddress("255.0.0.0"));
    nics->setStaticNicDefaultGateway(NIC1, QHostAddress("10.0.0.1"));
    ASSERT_EQ(nics->saveToConfiguration(), eERR_OK);
    const std::string after = File();
    EXPECT_EQ(after.rfind("auto lo\niface lo inet loopback\n\n", 0), 0u) << after;
    EXPECT_NE(after.find("iface eth1 inet static\n\taddress 192.168.0.20\n"), std::string::npos) << after;
    EXPECT_NE(after.find("iface eth0 inet static\n\taddress 10.0.0.9\n\tnetmask 255.0.0.0\n\tgateway 10.0.0.1\n"
                         "\tnetwork 10.0.0.0\n\tbroadcast 10.255.255.255\n"),
              std::string::npos)
        << after;
    EXPECT_EQ(after.find("dhcp"), std::string::npos) << after;
    std::vector<std::string> entries;
    // Only the interfaces file may remain, so the temporary written beside it must have replaced
    // it.
    for (const auto& e : std::filesystem::directory_iterator(root.Path() / "etc/network"))
        entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"interfaces"}) << "no temporary left behind";

    // Saving does not create a missing file.
    std::filesystem::remove(root.Path() / "etc/network/interfaces");
    EXPECT_EQ(nics->saveToConfiguration(), eERR_FAILED) << "no file to rewrite";
}

TEST_F(NicManagerTest, ChangesRunAsArgumentVectorsAndReportFailures)
{
    auto nics = Make();
    // eth1 (NIC0) is up and static; eth0 (NIC1) is down and DHCP.
    EXPECT_EQ(nics->Up(NIC0), eERR_NOT_APPLICABLE);
    EXPECT_EQ(nics->Down(NIC1), eERR_NOT_APPLICABLE);
    EXPECT_EQ(nics->Down(NIC0), eERR_OK);
    nics->setStaticNicDefaultGateway(NIC0, QHostAddress("192.168.0.1"));
    EXPECT_EQ(nics->Up(NIC0), eERR_OK);
    // For DHCP, Up runs dhclient_shutdown and then dhclient -w instead of ifconfig.
    EXPECT_EQ(nics->Up(NIC1), eERR_OK);
    EXPECT_EQ(nics->Up(NIC1), eERR_OK) << "a DHCP record stays down: the client runs again";
    EXPECT_EQ(nics->RestartAutoNegotiation(NIC0), eERR_OK);
    EXPECT_EQ(runner.Runs(), (std::vector<std::string>{
                                 "/sbin/ifconfig eth1 down",
                                 "/sbin/ifconfig eth1 192.168.0.10 netmask 255.255.255.0",
                                 "/sbin/route add default gw 192.168.0.1 dev eth1",
                                 "/sbin/dhclient_shutdown",
                                 "/sbin/dhclient -w eth0",
                                 "/sbin/dhclient_shutdown",
                                 "/sbin/dhclient -w eth0",
                                 "/sbin/mii-tool -r eth1",
                             }));

    // A failing program is reported, and the record keeps its state.
    runner.exitCode = 1;
    EXPECT_EQ(nics->Down(NIC0), eERR_FAILED);
    EXPECT_EQ(nics->Up(NIC0), eERR_NOT_APPLICABLE) << "still up";
    runner.exitCode = 0;
    EXPECT_EQ(nics->Down(NIC0), eERR_OK);
    runner.exitCode = 1;
    // A failed bring-up leaves the record down, so the next Up runs again.
    EXPECT_EQ(nics->Up(NIC0), eERR_FAILED);
    runner.exitCode = 0;
    EXPECT_EQ(nics->Up(NIC0), eERR_OK) << "it stayed down";
}

// Names and addresses of any length reach the program whole.
TEST_F(NicManagerTest, LongNamesAndAddressesAreNeverCut)
{
    const std::string name = "eth-interface-with-a-long-name";
    // The long name comes second in host order, so it is NIC1; it is down, so Up acts on it.
    host.list = {Nic("eth0"), NicInfo{name, false, false, "aa"}};
    root.Write("etc/network/interfaces", "iface " + name + " inet static\n\taddress 192.168.100.200\n"
                                                            "\tnetmask 255.255.255.255\n");
    auto nics = Make();
    EXPECT_EQ(nics->Up(NIC1), eERR_OK);
    ASSERT_FALSE(runner.Runs().empty());
    EXPECT_EQ(runner.Runs().front(), "/sbin/ifconfig " + name + " 192.168.100.200 netmask 255.255.255.255");
}

TEST_F(NicManagerTest, BringingAllUp)
{
    {
        // The inner block destroys the manager before its runs are compared.
        auto nics = Make();
        // One static record: each comes up on its own.
        nics->Down(NIC0);
        // eth1 has no gateway, so its route goes through 0.0.0.0.
        EXPECT_EQ(nics->upAll(), eERR_OK);
    }
    EXPECT_EQ(runner.Runs(), (std::vector<std::string>{"/sbin/ifconfig eth1 down",
                                                       "/sbin/ifconfig eth1 192.168.0.10 netmask 255.255.255.0",
                                                       "/sbin/route add default gw 0.0.0.0 dev eth1",
                                                       "/sbin/dhclient_shutdown", "/sbin/dhclient -w eth0"}));
    RecordingRunner dhcpRunner;
    // The file is rewritten before the manager is built, so both records start as DHCP.
    root.Write("etc/network/interfaces", "iface eth0 inet dhcp\niface eth1 inet dhcp\n");
    SystemNicManager nics(host, files, dhcpRunner, settings);
    EXPECT_EQ(nics.upAll(), eERR_OK);
    // One dhclient run names both interfaces, NIC0's eth1 first.
    EXPECT_EQ(dhcpRunner.Runs(),
              (std::vector<std::string>{"/sbin/dhclient_shutdown", "/sbin/dhclient -w eth1 eth0"}));
}
} // namespace
