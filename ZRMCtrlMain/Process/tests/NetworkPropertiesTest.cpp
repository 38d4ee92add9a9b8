// "Enet", "FrameConnection" and "Discover" (the controller's interfaces on
// a recording interface manager, the frame's address in the mirror and on
// the loopback frame, the main loop's requests), and the downstream key's
// and the remote panels' writes with their echo to the menu.
#include <QVariant>

#include <string>
#include <vector>

#include "NonVolatileStorage/SystemVars.h"
#include "PropertyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "platform/TimeDelay.h"
#include "root/FrameSettings.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Lines = std::vector<std::string>;

// This packs four octets with the first one highest. For example, Addr(192, 168, 0, 5) is
// 0xC0A80005.
constexpr UINT32 Addr(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// The system variables this page writes, put back at the end.
class SavedNetwork
{
public:
    // The constructor reads the DHCP mode, static address and netmask of NIC0 and NIC1, the frame
    // address and both DSK modes. The destructor writes all of them back.
    SavedNetwork() : m_vars(*GetSystemVars())
    {
        for (eNICNum e : {NIC0, NIC1})
        {
            m_mode[e] = m_vars.GetNICDHCPMode(e);
            m_addr[e] = m_vars.GetNICStaticIPAddr(e);
            m_mask[e] = m_vars.GetNICNetmask(e);
        }
        m_frame = m_vars.GetFrameIPAddr();
        m_bCut = m_vars.GetDSKCutMode();
        m_bFill = m_vars.GetDSKFillMode();
    }
    ~SavedNetwork()
    {
        for (eNICNum e : {NIC0, NIC1})
        {
            m_vars.SetNICDHCPMode(e, m_mode[e]);
            m_vars.SetNICStaticIPAddr(e, m_addr[e]);
            m_vars.SetNICNetmask(e, m_mask[e]);
        }
        m_vars.SetFrameIPAddr(m_frame);
        m_vars.SetDSKCutMode(m_bCut);
        m_vars.SetDSKFillMode(m_bFill);
    }

private:
    SystemVars& m_vars;
    // These arrays are indexed by the NIC0 and NIC1 enum values.
    tag_eDHCPMode m_mode[2]{};
    UINT32 m_addr[2]{};
    UINT32 m_mask[2]{};
    UINT32 m_frame = 0;
    bool m_bCut = false;
    bool m_bFill = false;
};

// The interface's 150 ms pause between down and up runs at once.
class InstantDelays
{
public:
    // The no-op hook replaces the delay, and the destructor restores whichever hook was installed
    // before.
    InstantDelays() : m_previous(SetTimeDelayHook([](UINT16) {})) {}
    ~InstantDelays() { SetTimeDelayHook(m_previous); }

private:
    TimeDelayHook m_previous;
};

// `saved` is the first member, so it reads the values before the other members exist and restores
// them after they have all been destroyed.
class NetworkPropertyTest : public MirrorPropertyTest
{
protected:
    NetworkPropertyTest() : gui(std::make_unique<RecordingGuiControl>()) {}

    // The cast relies on the recording control that the constructor gave to `gui`.
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui.GetControl()); }
    static void FrameAddress(const char* szAddress, const char* szNetmask)
    {
        EditMirror([&](FrameSettings& s) {
            s.m_SystemCardSettings.m_EnetSettings.SetIPAddress(szAddress);
            s.m_SystemCardSettings.m_EnetSettings.SetNetMask(szNetmask);
        });
    }
    static std::string MirrorAddress()
    {
        std::string address;
        // EditMirror is used here only to read the address.
        EditMirror([&](FrameSettings& s) { address = s.m_SystemCardSettings.m_EnetSettings.GetIPAddress(); });
        return address;
    }
    // The address the main loop was asked to move to; none: 0.
    static UINT32 NewFrameAddress()
    {
        UINT32 uiAddr = 0;
        // When TakeNewFrameIP returns false, 0 is returned.
        return TakeNewFrameIP(&uiAddr) ? uiAddr : 0;
    }

    SavedNetwork saved;
    InstantDelays delays;
    FakeNics nics;
    TouchScreenGUI gui;
};
} // namespace

TEST_F(NetworkPropertyTest, ControllerInterfacesCompareBeforeTheyStoreAndReconfigureOnlyWhenTheyMust)
{
    SystemVars& vars = *GetSystemVars();
    // NIC1 is a DHCP client before the rows run, so the first row "1 1" asks for the mode it
    // already has and makes no calls.
    vars.SetNICDHCPMode(NIC1, DHCP_CLIENT);
    vars.SetNICStaticIPAddr(NIC0, Addr(192, 168, 0, 5));
    const struct
    {
        const char* device;
        const char* value;
        Lines nics; // the interface manager's calls
    } rows[] = {
        // Already a DHCP client: nothing changes, nothing is reconfigured.
        {"DHCP_Mode", "1 1", {}},
        {"DHCP_Mode", "1 0", {"down 1", "static 1", "address 1 192.168.0.6", "netmask 1 255.255.255.0",
                               "gateway 1 0.0.0.0", "up 1"}},
        {"DHCP_Mode", "2 1", {}},
        {"DHCP_Mode", "0 7", {}}, // a mode the store refuses
        // Stored only; taken by the next "Apply".
        {"IP_Static", "0 10.0.0.7", {}},
        {"Netmask", "0 255.255.0.0", {}},
        {"Apply", "0", {"down 0", "static 0", "address 0 10.0.0.7", "netmask 0 255.255.0.0", "gateway 0 0.0.0.0",
                        "up 0"}},
        // Not an address or not a mask: refused, the stored value stays.
        {"IP_Static", "0 10.0.0.300", {}},
        {"Netmask", "0 255.0.255.0", {}},
        {"IP_Static", "0", {}},
        {"Reset", "1", {"down 1", "dhcp 1", "address 1 192.168.0.6", "netmask 1 255.255.255.0", "gateway 1 0.0.0.0",
                        "up 1"}},
        {"Reset", "-1", {}},
        {"Other", "0", {}},
    };
    // The gateway the rows expect.
    vars.SetNICGateway(NIC0, 0);
    vars.SetNICGateway(NIC1, 0);
    vars.SetNICNetmask(NIC1, Addr(255, 255, 255, 0));
    vars.SetNICStaticIPAddr(NIC1, Addr(192, 168, 0, 6));
    // Each row starts with an empty call record, so the comparison sees only that row's calls to
    // the interface manager.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.value);
        nics.Clear();
        Write(row.device, "Enet", QString::fromUtf8(row.value));
        EXPECT_EQ(nics.Calls(), row.nics);
        ExpectWriteOver();
    }
    // The refused address and mask rows left NIC0 with the values stored before its Apply.
    EXPECT_EQ(vars.GetNICStaticIPAddr(NIC0), Addr(10, 0, 0, 7));
    EXPECT_EQ(vars.GetNICNetmask(NIC0), Addr(255, 255, 0, 0));
    // The "Reset 1" row brought NIC1 back to DHCP_CLIENT after "1 0" had made it static.
    EXPECT_EQ(vars.GetNICDHCPMode(NIC1), DHCP_CLIENT) << "the factory mode of interface 1";
    EXPECT_EQ(NewFrameAddress(), 0u) << "the controller's interfaces do not move the frame connection";
    EXPECT_TRUE(LeafDocs().empty());
}

TEST_F(NetworkPropertyTest, TheFramesAddressIsEditedInTheMirrorThenSentAppliedAndFollowed)
{
    FrameAddress("192.168.0.4", "255.255.255.0");
    // Device "IP_Static" with interface 2 edits the frame's address in the mirror and sends
    // nothing.
    Write("IP_Static", "Enet", "2 10.0.0.9");
    EXPECT_EQ(MirrorAddress(), "10.0.0.9");
    EXPECT_TRUE(LeafDocs().empty()) << "nothing goes to the frame before Apply";
    EXPECT_EQ(NewFrameAddress(), 0u);

    // Apply on interface 2 sends two documents: first the static address and mask, then a Reset.
    // It also asks the main loop to move to the new address and stores it.
    Write("Apply", "Enet", "2");
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(Holds(docs[0], "SystemCard0/Enet0/StaticIP=10.0.0.9")) << docs[0];
    EXPECT_TRUE(Holds(docs[0], "SystemCard0/Enet0/StaticMask=255.255.255.0")) << docs[0];
    EXPECT_NE(docs[1].find("Reset"), std::string::npos) << docs[1];
    EXPECT_EQ(NewFrameAddress(), Addr(10, 0, 0, 9));
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), Addr(10, 0, 0, 9));
    ExpectWriteOver();
}

TEST_F(NetworkPropertyTest, AFrameApplyWithAnAddressOrNetmaskThatIsNotOneSendsAndMovesNothing)
{
    GetSystemVars()->SetFrameIPAddr(Addr(127, 0, 0, 1));
    // Each pair has an address that is not dotted octets or a mask that is not one, including the
    // empty mask.
    for (const auto& [address, netmask] : {std::pair{"10.0.0.300", "255.255.255.0"}, std::pair{"frame", "255.0.0.0"},
                                           std::pair{"10.0.0.9", "255.0.255.0"}, std::pair{"10.0.0.9", ""}})
    {
        SCOPED_TRACE(std::string(address) + " / " + netmask);
        FrameAddress(address, netmask);
        CapturedLog log;
        Write("Apply", "Enet", "3");
        EXPECT_TRUE(LeafDocs().empty());
        EXPECT_EQ(NewFrameAddress(), 0u) << "the controller stays where it is";
        // Each refused Apply must log the refusal exactly once.
        EXPECT_EQ(CountHolding(log.Lines(), "refused (-9994)"), 1) << ::testing::PrintToString(log.Lines());
        ExpectWriteOver();
    }
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), Addr(127, 0, 0, 1));
}

TEST_F(NetworkPropertyTest, AFrameResetSendsTheFactoryAddressAndLeavesTheMirrorsFields)
{
    FrameAddress("10.1.1.1", "255.255.0.0");
    Write("Reset", "Enet", "2");
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(Holds(docs[0], "SystemCard0/Enet0/StaticIP=192.168.0.4")) << docs[0];
    EXPECT_TRUE(Holds(docs[0], "SystemCard0/Enet0/StaticMask=255.255.255.0")) << docs[0];
    EXPECT_EQ(NewFrameAddress(), Addr(192, 168, 0, 4));
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), Addr(192, 168, 0, 4));
    EXPECT_EQ(MirrorAddress(), "10.1.1.1");
    EXPECT_TRUE(nics.Calls().empty());
}

TEST_F(NetworkPropertyTest, FrameConnectionAndDiscoverOnlyAskTheMainLoop)
{
    GetSystemVars()->SetFrameIPAddr(Addr(127, 0, 0, 1));
    // A host name is not taken, and only a dotted address is stored and requested.
    Write("", "FrameConnection", "frame.local");
    EXPECT_EQ(NewFrameAddress(), 0u);
    Write("", "FrameConnection", "10.2.3.4");
    EXPECT_EQ(NewFrameAddress(), Addr(10, 2, 3, 4));
    EXPECT_EQ(GetSystemVars()->GetFrameIPAddr(), Addr(10, 2, 3, 4));

    // `bRemote` starts true, so the false check below shows that the Auto request wrote it.
    bool bRemote = true;
    Write("Manual", "Discover", 1);
    EXPECT_FALSE(TakeDiscoveryRequest(&bRemote));
    Write("Auto", "Discover", 1);
    EXPECT_TRUE(TakeDiscoveryRequest(&bRemote));
    EXPECT_FALSE(bRemote);
    EXPECT_TRUE(LeafDocs().empty());
    ExpectWriteOver();
}

TEST_F(NetworkPropertyTest, TheDownstreamKeysInputsAreSwitchedByInputNumberAndEchoed)
{
    SystemVars& vars = *GetSystemVars();
    vars.SetDSKCutMode(false);
    vars.SetDSKFillMode(true);
    // "0 8 2 1" with 0 clears the fill mode, and "0 8 1" with 5 sets the cut mode, so any non-zero
    // value counts as on. "0 8 3" and "x" change nothing and are not echoed.
    Write("0 8 2 1", "DSK_EnableProperty", 0);
    EXPECT_FALSE(vars.GetDSKFillMode());
    Write("0 8 1", "DSK_EnableProperty", 5);
    EXPECT_TRUE(vars.GetDSKCutMode());
    Write("0 8 3", "DSK_EnableProperty", 1);
    Write("x", "DSK_EnableProperty", 1);
    // These echoes carry the value unquoted.
    EXPECT_EQ(Gui().Calls("FrameValueChanged"),
              Lines({"FrameValueChanged \"0 8 2 1\" \"DSK_EnableProperty\" 0",
                     "FrameValueChanged \"0 8 1\" \"DSK_EnableProperty\" 5"}));
    EXPECT_TRUE(LeafDocs().empty());
    ExpectWriteOver();
}

namespace
{
class RecordingRemotePanels : public RemotePanelTranslatorIF, public CallLog
{
public:
    // The object installs itself on construction and leaves the slot empty when destroyed. Each
    // call is recorded as "assign ip type index" or "list ip number".
    RecordingRemotePanels() { SetRemotePanelTranslator(this); }
    ~RecordingRemotePanels() override { SetRemotePanelTranslator(nullptr); }
    void ProcessObserverUpdate(eFrameListenerEvent, const char*) override {}
    void handleRemotePanelAssigment(const QString& ip, RemotePanelControlType eType, int iIndex) override
    {
        Record("assign " + ip.toStdString() + " " + std::to_string(eType) + " " + std::to_string(iIndex));
    }
    void handleUserDefinedChange(const QString& ip, int iList) override
    {
        Record("list " + ip.toStdString() + " " + std::to_string(iList));
    }
};
} // namespace

TEST_F(NetworkPropertyTest, RemotePanelWritesReachTheTranslatorWithTheirDefaultsAndAreEchoed)
{
    bool bRemote = false;
    // "Start" with a capital letter makes no request. The lower-case "start" below does, and marks
    // it as remote.
    Write("", "REMOTE_PanelDiscovery", "Start");
    EXPECT_FALSE(TakeDiscoveryRequest(&bRemote));
    // Without the translator nothing happens, not even the echo.
    Write("127.0.0.9", "REMOTE_PanelAssigned", "1 3");
    EXPECT_TRUE(Gui().Calls().empty());
    Write("", "REMOTE_PanelDiscovery", "start");
    EXPECT_TRUE(TakeDiscoveryRequest(&bRemote));
    EXPECT_TRUE(bRemote);

    // From here until the end of the test, the recording translator receives the writes.
    RecordingRemotePanels remote;
    const struct
    {
        const char* property;
        const char* value;
        const char* call;
    } rows[] = {
        {"REMOTE_PanelAssigned", "1 3", "assign 127.0.0.9 1 3"},
        {"REMOTE_PanelAssigned", "0", "assign 127.0.0.9 0 -1"},
        {"REMOTE_PanelAssigned", "", "assign 127.0.0.9 -1 -1"},
        {"REMOTE_PanelAssigned", "7 2", "assign 127.0.0.9 7 2"}, // the translator refuses the type
        {"REMOTE_PanelAssigned", "99999999999 2", "assign 127.0.0.9 -1 -1"},
        {"REMOTE_PanelUserDefChanged", "4", "list 127.0.0.9 4"},
        {"REMOTE_PanelUserDefChanged", "four", "list 127.0.0.9 90"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " '" + row.value + "'");
        // Both records are cleared for each row, so each row sees only its own call and its own
        // echo.
        remote.Clear();
        Gui().Clear();
        Write("127.0.0.9", row.property, QString::fromUtf8(row.value));
        EXPECT_EQ(remote.Calls(), Lines{row.call});
        // The echo repeats the device, the property and the value exactly as written, quoted, even
        // where the translator received defaults such as -1 -1 or 90.
        EXPECT_EQ(Gui().Calls("FrameValueChanged"),
                  Lines{std::string("FrameValueChanged \"127.0.0.9\" \"") + row.property + "\" \"" + row.value + "\""});
        ExpectWriteOver();
    }
}
