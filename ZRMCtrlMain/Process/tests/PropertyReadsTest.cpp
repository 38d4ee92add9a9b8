// The menu's property reads: the reply of each row, the groups that take
// every name of their prefix, the ignored log, the pushes and the
// menu-update flag.
#include <QVariant>

#include <atomic>
#include <regex>
#include <string>
#include <thread>

#include "MirrorPropertyTest.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"

namespace
{
class PropertyReadTest : public MirrorModelPropertyTest
{
protected:
    // Every test in this fixture reads with the recording panel properties installed, and they are
    // removed when the fixture ends.
    PropertyReadTest() { SetPanelProperties(&panel); }
    ~PropertyReadTest() override { SetPanelProperties(nullptr); }

    // The reply to a read of the value given; the flag is clear afterwards.
    QVariant Read(const char* szDevice, const char* szProperty, QVariant value = QVariant(QString("untouched")))
    {
        // GetValue writes its reply into value. A read that gives no reply leaves the initial
        // "untouched" string, so the rows can tell no reply apart from an empty one.
        properties.GetValue(QString::fromUtf8(szDevice), QString::fromUtf8(szProperty), &value);
        EXPECT_FALSE(GetMenuUpdateInProgress()) << szProperty;
        return value;
    }
    std::string Text(const char* szDevice, const char* szProperty, QVariant value = QVariant(QString("untouched")))
    {
        return Read(szDevice, szProperty, std::move(value)).toString().toStdString();
    }

    MenuCtrlCore core;
};

TEST_F(PropertyReadTest, RepliesJoinTheirFieldsAsTheMenuReadsThem)
{
    bus.SetXPTLabel(XPTInput_SLOT1_IN0, std::string("CAM 1"), false);
    CtrlBusElement camera;
    camera.InitToXPTInput("CAM 1", XPTInput_SLOT1_IN0, Native_Input_Module);
    // Button 5 is given the CAM 1 input, so the BusMap row for "5" joins that input's fields and
    // its label.
    ASSERT_EQ(bus.SetInputInfo(5, camera, false, true), 0);
    core.selected = {1, 6};
    core.armed = {MIXER_PANEL * 10 + 1};
    core.auxSource[2] = camera;
    SystemVars* pVars = GetSystemVars();
    const bool bCut = pVars->GetDSKCutMode();
    // DSK cut mode is forced on for the rows, and its previous value is restored after the loop.
    pVars->SetDSKCutMode(true);

    const struct
    {
        const char* device;
        const char* property;
        QVariant value;
        const char* reply;
    } rows[] = {
        // Button, input type, matte source, source type, crosspoint, pattern,
        // Y, Cb, Cr, module type and the label.
        {"5", "BusMap", QVariant(true), "5|1|-1|0|19|0|0|0|0|1|CAM 1"},
        {"1 1 1 1", "Name", QVariant(), "CAM 1"},
        {"", "AUX_OutSel", QVariant(), "2,7"},
        // Aux 3's default target: mixer card (slot 8) output 2, programme.
        {"3", "AUX_OutMap", QVariant(), "3|1|8|0|2|CAM 1"},
        {"0", "AUX_OutMap", QVariant(QString("untouched")), "untouched"},
        {"31", "AUX_OutMap", QVariant(QString("untouched")), "untouched"},
        {"M/E 2", "BG_Arm", QVariant(), "1"},
        {"HME", "BG_Arm", QVariant(), "0"},
        {"M/E 3", "BG_Arm", QVariant(QString("untouched")), "untouched"},
        {"0 8 1", "DSK_EnableProperty", QVariant(7), "1"},
        {"", "CLN_AssignProperty", QVariant(), "17"},
        {"Other", "Ver", QVariant(QString("untouched")), "untouched"},
        {"Other", "MISC_Format", QVariant(QString("untouched")), "untouched"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Text(row.device, row.property, row.value), row.reply) << row.property << " " << row.device;
    pVars->SetDSKCutMode(bCut);
}

TEST_F(PropertyReadTest, ABusMapReadThatFindsNoButtonLeavesTheValueCleared)
{
    // For a button that does not exist, the value passed in as true comes back invalid rather than
    // unchanged.
    EXPECT_FALSE(Read("999", "BusMap", QVariant(true)).isValid());
    EXPECT_FALSE(Read("999", "BusLinearKeyCut", QVariant(true)).isValid());
}

TEST_F(PropertyReadTest, TheVersionNamesTheReleaseAndTheBuild)
{
    // The build's date and time as the compiler writes them.
    EXPECT_TRUE(std::regex_match(Text("Ctrl", "Ver"),
                                 std::regex(R"(08\.05\.09, [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2})")))
        << Text("Ctrl", "Ver");
}

TEST_F(PropertyReadTest, ThePanelLockIsOnOnlyWhenThePanelSaysSo)
{
    // The lock reads LOCK_ON only for mode 1. With no panel properties installed, it reads
    // LOCK_OFF.
    panel.iUserLockMode = 1;
    EXPECT_EQ(Text("", "HWUserPanelLock"), "LOCK_ON");
    panel.iUserLockMode = 0;
    EXPECT_EQ(Text("", "HWUserPanelLock"), "LOCK_OFF");
    SetPanelProperties(nullptr);
    EXPECT_EQ(Text("", "HWUserPanelLock"), "LOCK_OFF");
}

TEST_F(PropertyReadTest, OnlyANameOutsideEveryRowAndGroupIsLogged)
{
    CapturedLog log;
    // AUX_Unknown and MISC_Unknown fall to groups that take every name of their prefix, so neither
    // is logged. Only "Bogus", outside every row and group, gives exactly one log line.
    EXPECT_EQ(Text("dev", "AUX_Unknown"), "untouched");
    EXPECT_EQ(Text("dev", "MISC_Unknown"), "untouched");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Text("dev", "Bogus"), "untouched");
    EXPECT_EQ(log.Lines(), std::vector<std::string>({"Frame::GetValue Bogus | dev ignored!"}));
}

TEST_F(PropertyReadTest, PreferencesAndListsReadAsTheirKinds)
{
    SystemVars* pVars = GetSystemVars();
    const bool bFine = pVars->GetFineAdjustMode();
    const bool bMulti = pVars->GetAUXMultiSelectMode();
    pVars->SetFineAdjustMode(true);
    pVars->SetAUXMultiSelectMode(true);
    // The two preferences keep their kinds: fine adjust reads as a Bool, and multi-select as an
    // Int of 1 rather than a bool.
    const QVariant fine = Read("", "MISC_FineAdjust");
    EXPECT_EQ(fine.typeId(), QMetaType::Bool);
    EXPECT_TRUE(fine.toBool());
    const QVariant multi = Read("", "AUX_OutMultipleSelectMode");
    EXPECT_EQ(multi.typeId(), QMetaType::Int);
    EXPECT_EQ(multi.toInt(), 1);
    pVars->SetFineAdjustMode(bFine);
    pVars->SetAUXMultiSelectMode(bMulti);
    // The format list is read after the variables are restored. It must hold more than one entry
    // and no empty entry, such as a trailing comma would leave.
    const QStringList formats = Read("Input", "MISC_Format").toString().split(QLatin1Char(','));
    EXPECT_GT(formats.size(), 1);
    EXPECT_FALSE(formats.contains(QString()));
}

TEST_F(PropertyReadTest, TheNetworkQueryPushesBothInterfacesToTheMenu)
{
    FakeNics nics;
    FakeNics::Nic first;
    first.address = QHostAddress(QStringLiteral("127.0.0.5"));
    first.netmask = QHostAddress(QStringLiteral("255.0.0.0"));
    first.bRunning = true;
    nics.Set(NIC0, first);
    RecordingMenu menu;
    // The query itself leaves the reply untouched. It pushes five reports per interface, ten in
    // all, each group starting with its mode: index 0 is interface 0's mode and index 5 is
    // interface 1's.
    EXPECT_EQ(Text("", "Enet_Query"), "untouched");
    const std::vector<std::string> calls = menu.Calls();
    ASSERT_EQ(calls.size(), 10u);
    // Entries 1 to 4 are interface 0's address, netmask, MAC and running status, in that order.
    const std::vector<std::string> firstFive(calls.begin() + 1, calls.begin() + 5);
    EXPECT_EQ(firstFive, std::vector<std::string>({"address 0 127.0.0.5", "netmask 0 255.0.0.0",
                                                   "mac 0 00:11:22:33:44:55", "status 0 1"}));
    EXPECT_EQ(calls[0].rfind("mode 0 ", 0), 0u);
    EXPECT_EQ(calls[5].rfind("mode 1 ", 0), 0u);
}

TEST_F(PropertyReadTest, TheFlagIsSetDuringAReadAndClearAfterEveryOne)
{
    // The panel's refresh runs inside the read.
    std::atomic<bool> bSeen{false};
    struct FlagPanel : RecordingPanelProperties
    {
        std::atomic<bool>* pSeen = nullptr;
        // USR_QueryAllStatus reaches this refresh, which stores the flag as it stands inside the
        // read.
        int UpdateGUI_UserPrefs() override
        {
            *pSeen = GetMenuUpdateInProgress();
            return 0;
        }
    } flagPanel;
    flagPanel.pSeen = &bSeen;
    SetPanelProperties(&flagPanel);
    Read("", "USR_QueryAllStatus");
    EXPECT_TRUE(bSeen.load());
    // Every readable name and one unknown name are read with device "x"; Read checks after each
    // one that the flag is clear.
    for (const std::string& name : ReadablePropertyNames())
        Read("x", name.c_str());
    Read("x", "Bogus");
    SetPanelProperties(&panel);
}

// The mirror is read under the model lock: reads that go through the
// mirror run while another thread writes it under that lock.
TEST_F(PropertyReadTest, ReadsOfTheMirrorTakeTheModelLock)
{
    std::atomic<bool> bStop{false};
    // Flips card 0's state under EditStatus until stopped, while the reads below go through the
    // mirror.
    std::thread writer([&] {
        for (int i = 0; !bStop.load(); ++i)
            EditStatus([&](FrameStatus& s) {
                s.m_UICardStatus[0].m_CardStatus.SetCardState(i % 2 ? Card_Ready : Card_NotInstall);
            });
    });
    for (int i = 0; i < 50; ++i)
    {
        Read("2 2 1 1", "Name");
        Read("4 12 3", "AUX_OutCardName");
        Read("0 8 1", "DSK_EnableProperty");
    }
    bStop = true;
    writer.join();
}
} // namespace
