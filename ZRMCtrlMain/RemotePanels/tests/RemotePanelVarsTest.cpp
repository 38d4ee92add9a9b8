// The remote-panel registry: its file, the reconciliation of a discovery run
// with the stored panels, the confirmation of the stored panels' names over
// UDP on loopback, the master changes and the touch-screen notices.
#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QUdpSocket>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QtTestEnvironment.h"
#include "RecordingServer.h"
#include "RegistryRecords.h"
#include "StoreFolder.h"
#include "platform/SleepClock.h"
#include "remotepanels/RemotePanelVars.h"
#include "touchscreen/RecordingGuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
// Registering at static initialisation makes gtest run QtTestEnvironment's set-up before the first
// test and its tear-down after the last. The pointer is kept only so the call is made.
[[maybe_unused]] testing::Environment* const g_qt = testing::AddGlobalTestEnvironment(new QtTestEnvironment);

// Registers itself as the process's own interface while it lives and unregisters in its
// destructor. isLocalIp and the master checks read address and bUp through it. Tests declare it
// before the registry, so it is destroyed last.
class FakeOwnInterface : public OwnInterfaceIF
{
public:
    FakeOwnInterface() { SetOwnInterface(this); }
    ~FakeOwnInterface() override { SetOwnInterface(nullptr); }
    QHostAddress Interface0Address() override { return address; }
    bool Interface0Up() override { return bUp; }

    QHostAddress address{QStringLiteral("127.0.0.1")};
    bool bUp = true;
};

// Builds a record in memory. The index is narrowed to INT16 the way the record stores it.
sRemotePanelData Panel(const char* szIp, const char* szName, RemotePanelControlType eType, int index)
{
    sRemotePanelData d;
    d.qIPAddress = QString::fromLatin1(szIp);
    d.qName = QString::fromLatin1(szName);
    d.ePanelControlType = eType;
    d.index = static_cast<INT16>(index);
    return d;
}

// An entry of "RemotePanel.txt"; a null text leaves its element out.
std::string Entry(int iNum, const char* szType, const char* szIp, const char* szName, const char* szControl,
                  const char* szAux, const char* szUser = nullptr)
{
    std::string s = "<RemotePanelVar Num=\"" + std::to_string(iNum) + "\">";
    // Appends the element only for a non-null value. An empty but non-null text still writes an
    // empty element, which differs from leaving the element out.
    auto add = [&](const char* tag, const char* value) {
        if (value)
            s += std::string("<") + tag + ">" + value + "</" + tag + ">";
    };
    add("RemotePanelType", szType);
    add("RemotePanelIPAddress", szIp);
    add("RemotePanelName", szName);
    add("RemotePanelControlType", szControl);
    add("AuxAssignment", szAux);
    add("AuxUserDefinedIndex", szUser);
    return s + "</RemotePanelVar>";
}

// Wraps the entries in the one "RemotePanelVars" section with Num 0, which is the shape the
// registry reads.
std::string File(const std::string& entries)
{
    return "<?xml version=\"1.0\"?>\n<RemotePanelVars Num=\"0\">" + entries + "</RemotePanelVars>\n";
}

// "address name control index user" per record, in map order.
std::vector<std::string> Rows(const RemotePanelVars& vars)
{
    std::vector<std::string> rows;
    for (const sRemotePanelData& d : vars.getAllRemotePanelData())
        rows.push_back(d.qIPAddress.toStdString() + " " + d.qName.toStdString() + " " +
                       std::to_string(d.ePanelControlType) + " " + std::to_string(d.index) + " " +
                       std::to_string(d.userDefined));
    return rows;
}

// Every test runs over its own store folder, where RemotePanel.txt is read and written, and with a
// touch screen whose control records what the registry sends.
class RemotePanelVarsTest : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        // Keeps the recording control so a test can read, filter and clear the screen notices.
        pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    }
    std::string FileText() const { return Read(PathOf("RemotePanel.txt")); }
    void WriteFile(const std::string& text) { Write(PathOf("RemotePanel.txt"), text); }
    // A registry holding the records, made without file.
    std::unique_ptr<RemotePanelVars> Holding(const std::vector<sRemotePanelData>& records)
    {
        // The constructor reads whatever RemotePanel.txt holds. Loading an empty section over it
        // leaves no records, so the records added next are the only ones.
        auto vars = std::make_unique<RemotePanelVars>();
        eSysErrors eError = eERR_OK;
        FrameXMLData doc(nullptr, &eError);
        doc.CreateAndSelectSection(eRemotePanelVarsTag, 0, true);
        doc.UnSelectSection(eRemotePanelVarsTag, 0);
        vars->loadData(&doc, false);
        for (const sRemotePanelData& d : records)
            Add(*vars, d);
        // Drops the notices raised while building, so a test sees only those caused by its own
        // steps.
        pGui->Clear();
        return vars;
    }
    // Adds a record through the file form (the registry's only way in
    // besides discovery): the file keeps map order, so the record written
    // first within its address is the one inserted last.
    static void Add(RemotePanelVars& vars, const sRemotePanelData& d)
    {
        std::vector<sRemotePanelData> all = vars.getAllRemotePanelData();
        all.insert(all.begin(), d);
        LoadRecords(vars, all);
    }

    // Built as a member before SetUp runs, so the registry made inside a test already has a screen
    // to notify.
    TouchScreenGUI gui{std::make_unique<RecordingGuiControl>()};
    RecordingGuiControl* pGui = nullptr;
};

// --- the file ----------------------------------------------------------------------------------------------------

TEST_F(RemotePanelVarsTest, WithoutFileAnEmptyRegistryIsWrittenAndNothingWaitsForConfirmation)
{
    // Preset to a failure, so the check below shows the constructor itself wrote eERR_OK.
    tag_eSysErrors eResult = eERR_FAILED;
    RemotePanelVars vars(&eResult);
    EXPECT_EQ(eResult, eERR_OK);
    // With no file present, the constructor writes an empty registry file in the self-closed
    // element form.
    EXPECT_EQ(FileText(), "<?xml version=\"1.0\"?>\n<RemotePanelVars Num=\"0\" />\n");
    EXPECT_FALSE(vars.isDiscoveryMode());
    // No panels are stored, so no discovery-start notice is sent (compare the 32-panel test, which
    // gets one).
    EXPECT_TRUE(pGui->Calls().empty());
}

TEST_F(RemotePanelVarsTest, TheFileIsWrittenInMapOrderWithEveryNameElementAndWithoutRecordsLackingAnAddress)
{
    WriteFile(File(Entry(0, "17", "10.0.0.9", "Studio", "0", "3", "2") +
                   Entry(1, "17", "10.0.0.2", "Second", "1", "1") + Entry(2, "-17", "10.0.0.2", "First", "-1", "-1")));
    RemotePanelVars vars;
    // Two records under one address are both kept; the empty name and the
    // missing address are changes made here.
    ASSERT_TRUE(vars.updateRemotePanelData(QStringLiteral("10.0.0.9"), [](sRemotePanelData& d) { d.qName.clear(); }));
    ASSERT_EQ(vars.save(), eERR_OK);
    EXPECT_EQ(FileText(),
              "<?xml version=\"1.0\"?>\n"
              "<RemotePanelVars Num=\"0\">\n"
              "<RemotePanelVar Num=\"0\">\n"
              "<RemotePanelType>17</RemotePanelType>\n"
              "<RemotePanelIPAddress>10.0.0.2</RemotePanelIPAddress>\n"
              "<RemotePanelName>Second</RemotePanelName>\n"
              "<RemotePanelControlType>1</RemotePanelControlType>\n"
              "<AuxAssignment>1</AuxAssignment>\n"
              "<AuxUserDefinedIndex>-1</AuxUserDefinedIndex>\n"
              "</RemotePanelVar>\n"
              "<RemotePanelVar Num=\"1\">\n"
              "<RemotePanelType>-17</RemotePanelType>\n"
              "<RemotePanelIPAddress>10.0.0.2</RemotePanelIPAddress>\n"
              "<RemotePanelName>First</RemotePanelName>\n"
              "<RemotePanelControlType>-1</RemotePanelControlType>\n"
              "<AuxAssignment>-1</AuxAssignment>\n"
              "<AuxUserDefinedIndex>-1</AuxUserDefinedIndex>\n"
              "</RemotePanelVar>\n"
              "<RemotePanelVar Num=\"2\">\n"
              "<RemotePanelType>17</RemotePanelType>\n"
              "<RemotePanelIPAddress>10.0.0.9</RemotePanelIPAddress>\n"
              "<RemotePanelName></RemotePanelName>\n"
              "<RemotePanelControlType>0</RemotePanelControlType>\n"
              "<AuxAssignment>3</AuxAssignment>\n"
              "<AuxUserDefinedIndex>2</AuxUserDefinedIndex>\n"
              "</RemotePanelVar>\n"
              "</RemotePanelVars>\n");

    // Read back whole and in the same order (the entry of 10.0.0.2 stays
    // "Second"), the empty name included.
    RemotePanelVars again;
    // A second registry reads the saved file from disk, so equal rows show that the save and the
    // read agree on every listed field.
    EXPECT_EQ(Rows(again), Rows(vars));
    // The last row is the empty name, control 0, index 2 and user index 2.
    EXPECT_EQ(Rows(again), (std::vector<std::string>{"10.0.0.2 Second 1 0 -1", "10.0.0.2 First -1 -1 -1",
                                                     "10.0.0.9  0 2 2"}));
}

TEST_F(RemotePanelVarsTest, EntriesAreReadByTheirRulesAndRefusedOnesSkipped)
{
    // Traced by the rows: an assignment a ≥ 1 becomes index a − 1 (4 gives 3), 0 gives 0, and -1
    // or less gives -1. Assignment -1 also turns control 1 into -1. Control 2 and entries without
    // type or assignment are refused, and numbering must run 0, 1, 2 with no gap.
    struct Case
    {
        const char* szWhat;
        std::string entries;
        std::vector<std::string> rows;
    } cases[] = {
        {"aux assignment 4 is index 3",
         Entry(0, "17", "1.1.1.1", "A", "0", "4"), {"1.1.1.1 A 0 3 -1"}},
        {"aux assignment 0 is index 0",
         Entry(0, "17", "1.1.1.1", "A", "0", "0"), {"1.1.1.1 A 0 0 -1"}},
        {"aux assignment -1 leaves the panel unassigned",
         Entry(0, "17", "1.1.1.1", "A", "1", "-1"), {"1.1.1.1 A -1 -1 -1"}},
        {"an index below -1 is none as well",
         Entry(0, "17", "1.1.1.1", "A", "0", "-7"), {"1.1.1.1 A -1 -1 -1"}},
        {"control type -1 has no index whatever the assignment says",
         Entry(0, "17", "1.1.1.1", "A", "-1", "5"), {"1.1.1.1 A -1 -1 -1"}},
        {"control type 2 is refused",
         Entry(0, "17", "1.1.1.1", "A", "2", "1") + Entry(1, "17", "1.1.1.2", "B", "0", "1"), {"1.1.1.2 B 0 0 -1"}},
        {"an entry without address is skipped, the next one read",
         Entry(0, "17", "1.1.1.1", "A", "0", "1") + Entry(1, "17", nullptr, "B", "0", "2") +
             Entry(2, "17", "1.1.1.3", "C", "0", "3"),
         {"1.1.1.1 A 0 0 -1", "1.1.1.3 C 0 2 -1"}},
        {"an assigned entry without assignment is refused",
         Entry(0, "17", "1.1.1.1", "A", "0", nullptr), {}},
        {"an entry without type is refused", Entry(0, nullptr, "1.1.1.1", "A", "0", "1"), {}},
        {"an entry written without name element keeps an empty name",
         Entry(0, "17", "1.1.1.1", nullptr, "0", "1"), {"1.1.1.1  0 0 -1"}},
        {"reading stops at the first missing number",
         Entry(0, "17", "1.1.1.1", "A", "0", "1") + Entry(2, "17", "1.1.1.3", "C", "0", "3"), {"1.1.1.1 A 0 0 -1"}},
    };
    // Each case rewrites the file and builds a fresh registry, so no case sees another's records.
    // eERR_OK in every case shows that refused entries do not fail the load.
    for (const Case& c : cases)
    {
        WriteFile(File(c.entries));
        tag_eSysErrors eResult = eERR_FAILED;
        RemotePanelVars vars(&eResult);
        EXPECT_EQ(eResult, eERR_OK) << c.szWhat;
        EXPECT_EQ(Rows(vars), c.rows) << c.szWhat;
    }
}

// What is read is what a save writes: the file keeps no leading blanks and
// numbers of 16 bits, so an entry read otherwise would come back changed (an
// address no peer has, a type cut to another value) after the next save.
TEST_F(RemotePanelVarsTest, ASavedRegistryReadsBackAsItWasRead)
{
    WriteFile(File(Entry(0, "40000", "  1.1.1.1 ", "A", "0", "1") + Entry(1, "17", "   ", "B", "0", "2") +
                   Entry(2, "-17", "1.1.1.3", "C", "1", "3")));
    tag_eSysErrors eResult = eERR_FAILED;
    RemotePanelVars vars(&eResult);
    ASSERT_EQ(eResult, eERR_OK);
    const std::vector<std::string> rows{"1.1.1.1 A 0 0 -1", "1.1.1.3 C 1 2 -1"};
    EXPECT_EQ(Rows(vars), rows) << "an address of blanks only is none: its entry is refused";
    const std::vector<sRemotePanelData> read = vars.getAllRemotePanelData();
    ASSERT_EQ(read.size(), 2u);
    // The stored type is what INT16 makes of 40000, a value a save can write and read back
    // unchanged.
    EXPECT_EQ(read[0].ePanelType, static_cast<RemotePanelType>(static_cast<INT16>(40000)));

    ASSERT_EQ(vars.save(), eERR_OK);
    RemotePanelVars again(&eResult);
    EXPECT_EQ(Rows(again), rows);
    const std::vector<sRemotePanelData> reread = again.getAllRemotePanelData();
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0].ePanelType, read[0].ePanelType);
    // The -17 entry reads back equal to rpt_Unknown.
    EXPECT_EQ(reread[1].ePanelType, rpt_Unknown);
}

TEST_F(RemotePanelVarsTest, AtMost32EntriesAreReadAndStoredPanelsWaitForConfirmation)
{
    std::string entries;
    for (int i = 0; i < 40; ++i)
    {
        const std::string ip = "10.0.1." + std::to_string(i + 10);
        entries += Entry(i, "17", ip.c_str(), "P", "0", "1");
    }
    WriteFile(File(entries));
    RemotePanelVars vars;
    EXPECT_EQ(vars.getAllRemotePanelData().size(), 32u);
    EXPECT_EQ(RemotePanelVars::getMaxPanel(rpt_QLN_450), 32);
    // The 32nd entry (i = 31, address .41) is kept, and the 33rd (.42) is dropped.
    EXPECT_TRUE(vars.getRemotePanelData(QStringLiteral("10.0.1.41")).has_value());
    EXPECT_FALSE(vars.getRemotePanelData(QStringLiteral("10.0.1.42")).has_value());
    // Stored panels leave the registry in discovery mode until they are confirmed, and the screen
    // is told that a discovery started.
    EXPECT_TRUE(vars.isDiscoveryMode());
    EXPECT_EQ(pGui->Calls(), (std::vector<std::string>{"FrameValueChanged \"\" \"REMOTE_PanelDiscovery\" \"start\""}));
}

TEST_F(RemotePanelVarsTest, ACorruptFileIsReportedAndKeptAsideNotOverwritten)
{
    // The first 60 characters of a valid file, cut off mid-element, so the text cannot be parsed.
    const std::string corrupt = File(Entry(0, "17", "1.1.1.1", "A", "0", "1")).substr(0, 60);
    WriteFile(corrupt);
    tag_eSysErrors eResult = eERR_OK;
    RemotePanelVars vars(&eResult);
    EXPECT_EQ(eResult, eERR_CLASS_INSTANTIATE_FAILED);
    EXPECT_TRUE(vars.getAllRemotePanelData().empty());
    // The unreadable text is found unchanged under the .bad name.
    EXPECT_EQ(Read(PathOf("RemotePanel.txt.bad")), corrupt);
    // The next save writes a new file beside the one kept aside.
    EXPECT_EQ(vars.save(), eERR_OK);
    EXPECT_EQ(Read(PathOf("RemotePanel.txt.bad")), corrupt);
    // The new file is the empty registry, because nothing was read from the corrupt one.
    EXPECT_EQ(FileText(), "<?xml version=\"1.0\"?>\n<RemotePanelVars Num=\"0\" />\n");
}

TEST_F(RemotePanelVarsTest, DeleteRemovesTheFileAndKeepsTheRecords)
{
    WriteFile(File(Entry(0, "17", "1.1.1.1", "A", "0", "1")));
    RemotePanelVars vars;
    // Removes only the file; the in-memory records stay, as the rows checked below show.
    EXPECT_EQ(vars.deleteNV(), eERR_OK);
    EXPECT_FALSE(std::filesystem::exists(PathOf("RemotePanel.txt")));
    EXPECT_EQ(vars.deleteNV(), eERR_OK) << "a missing file is no error";
    EXPECT_EQ(Rows(vars), (std::vector<std::string>{"1.1.1.1 A 0 0 -1"}));
}

// --- queries ------------------------------------------------------------------------------------------------------

TEST_F(RemotePanelVarsTest, QueriesAnswerCopiesAndAnAmbiguousAddressHasNoIndex)
{
    auto vars = Holding({Panel("1.1.1.1", "A", rpct_Aux, 2), Panel("1.1.1.2", "B", rpct_Custom, 0),
                         Panel("1.1.1.3", "C", rpct_Aux, -1), Panel("1.1.1.4", "D", rpct_Aux, 2),
                         Panel("1.1.1.4", "E", rpct_Aux, 5)});
    EXPECT_EQ(vars->getIndex(QStringLiteral("1.1.1.1")), 2);
    EXPECT_EQ(vars->getIndex(QStringLiteral("9.9.9.9")), -1);
    EXPECT_EQ(vars->getIndex(QStringLiteral("1.1.1.4")), -1);
    EXPECT_TRUE(vars->isAuxType(QStringLiteral("1.1.1.1")));
    EXPECT_TRUE(vars->isCustomType(QStringLiteral("1.1.1.2")));
    EXPECT_FALSE(vars->isAuxType(QStringLiteral("9.9.9.9")));
    // The entry of an address is the one inserted last.
    EXPECT_EQ(vars->getRemotePanelData(QStringLiteral("1.1.1.4"))->qName, QStringLiteral("E"));

    QList<QString> assigned;
    vars->getAllAssignedRemotePanels(rpct_Aux, assigned);
    EXPECT_EQ(assigned, (QList<QString>{"1.1.1.1", "1.1.1.4", "1.1.1.4"}));
    QList<QString> onAux2;
    vars->getRemotePanels(rpct_Aux, 2, onAux2);
    EXPECT_EQ(onAux2, (QList<QString>{"1.1.1.1", "1.1.1.4"}));

    // A copy changed leaves the record alone; a change goes through the lock.
    std::optional<sRemotePanelData> copy = vars->getRemotePanelData(QStringLiteral("1.1.1.1"));
    // The copy is changed; the record's index stays 2.
    copy->index = 7;
    EXPECT_EQ(vars->getIndex(QStringLiteral("1.1.1.1")), 2);
    EXPECT_TRUE(vars->updateRemotePanelData(QStringLiteral("1.1.1.1"), [](sRemotePanelData& d) { d.index = 7; }));
    EXPECT_EQ(vars->getIndex(QStringLiteral("1.1.1.1")), 7);
    // An unknown address has no record to change, so the update reports false.
    EXPECT_FALSE(vars->updateRemotePanelData(QStringLiteral("9.9.9.9"), [](sRemotePanelData& d) { d.index = 1; }));
}

TEST(RemotePanelData, TheShiftPageFollowsTheSelectedButton)
{
    sRemotePanelData d;
    d.iSelectedButton = 12;
    EXPECT_FALSE(d.isSelectedVisible());
    // correctShift answers true when it changes bIsShifted. Selection 12 is off the unshifted
    // page, so the shift is turned on.
    EXPECT_TRUE(d.correctShift());
    EXPECT_TRUE(d.bIsShifted);
    // With the shift on, button 11 is shown and button 10 is not.
    EXPECT_TRUE(d.isVisible(11));
    EXPECT_FALSE(d.isVisible(10));
    // The page already fits the selection, so nothing changes and the answer is false.
    EXPECT_FALSE(d.correctShift());
    d.iSelectedButton = 10;
    // Selection 10 lies on the unshifted page, so the shift is turned back off.
    EXPECT_TRUE(d.correctShift());
    EXPECT_FALSE(d.bIsShifted);
}

// --- discovery and reconciliation -----------------------------------------------------------------------------

// "hostname=<name>|ipaddress=<ip>|type=KDT-AuxPanel||" as discovery passes it on.
QString Heard(const char* szName, const char* szIp)
{
    // The three parts in the order the registry reads them, followed by empty trailing parts.
    return QStringLiteral("hostname=%1|ipaddress=%2|type=KDT-AuxPanel||").arg(szName, szIp);
}

TEST_F(RemotePanelVarsTest, ARunEndsWithExactlyThePanelsThatAnswered)
{
    RecordingServer server;
    auto vars = Holding({Panel("1.1.1.1", "Old", rpct_Aux, 2), Panel("1.1.1.2", "Gone", rpct_Custom, 1),
                         Panel("1.1.1.3", "Twice", rpct_Aux, 0), Panel("1.1.1.3", "Twice", rpct_Aux, 1)});
    // Heartbeat starts and stops go to this server, which records their order.
    vars->setHttpRemoteSrv(&server);
    // The stored ones had their heartbeats started.
    vars->updateRemotePanelData(QStringLiteral("1.1.1.2"), [](sRemotePanelData& d) { d.bHeartBeatStarted = true; });
    vars->updateRemotePanelData(QStringLiteral("1.1.1.3"), [](sRemotePanelData& d) { d.bHeartBeatStarted = true; });

    vars->setDiscoveryMode(true);
    const QString device = QStringLiteral("KDT-AuxPanel");
    vars->setDiscoveryData(device, Heard("New", "1.1.1.1"), 1);  // a stored panel answers once
    vars->setDiscoveryData(device, Heard("Fresh", "1.1.1.5"), 1);    // a new panel
    vars->setDiscoveryData(device, Heard("T", "1.1.1.3"), 0);        // two stored records, one answer
    vars->setDiscoveryData(device, Heard("X", "1.1.1.6"), 0);        // heard twice in one run
    vars->setDiscoveryData(device, Heard("Y", "1.1.1.6"), 0);
    vars->setDiscoveryData(device, QStringLiteral("hostname=Short|ipaddress=1.1.1.7|"), 0); // too few parts
    vars->setDiscoveryData(device, QStringLiteral("noname|noaddress|a|b"), 0); // no address
    // Nothing reaches the screen while the run is open; every notice is sent when it ends.
    EXPECT_TRUE(pGui->Calls().empty());
    vars->setDiscoveryMode(false);

    // Within one address the records keep the discovery map's order.
    EXPECT_EQ(Rows(*vars), (std::vector<std::string>{"1.1.1.1 New 0 2 -1", "1.1.1.3 T -1 -1 -1",
                                                      "1.1.1.5 Fresh -1 -1 -1", "1.1.1.6 Y -1 -1 -1",
                                                      "1.1.1.6 X -1 -1 -1"}));
    // The one heard once keeps its state; the new ones are online with a
    // heartbeat; the shared address is trusted by none.
    const std::vector<sRemotePanelData> all = vars->getAllRemotePanelData();
    EXPECT_FALSE(all[0].bIsOnline);
    EXPECT_TRUE(all[1].bIsOnline && all[1].bHeartBeatStarted);
    // Fresh's nic is the 1 passed with its answer.
    EXPECT_TRUE(all[2].bIsOnline && all[2].bHeartBeatStarted && all[2].nic == 1);
    EXPECT_TRUE(!all[3].bIsOnline && !all[3].bHeartBeatStarted && !all[4].bIsOnline);
    EXPECT_EQ(server.calls,
              (std::vector<std::string>{"stop 1.1.1.3", "start 1.1.1.3", "start 1.1.1.5", "stop 1.1.1.2"}));
    // Fields: name, control, index, user, online, and master-is-this-controller (the last is 1
    // while no server answers a master). One notice per record, then "finished".
    EXPECT_EQ(pGui->Calls(),
              (std::vector<std::string>{
                  "FrameValueChanged \"1.1.1.1\" \"REMOTE_PanelDiscovered\" \"New,0,2,-1,0,1\"",
                  "FrameValueChanged \"1.1.1.3\" \"REMOTE_PanelDiscovered\" \"T,-1,-1,-1,1,1\"",
                  "FrameValueChanged \"1.1.1.5\" \"REMOTE_PanelDiscovered\" \"Fresh,-1,-1,-1,1,1\"",
                  "FrameValueChanged \"1.1.1.6\" \"REMOTE_PanelDiscovered\" \"Y,-1,-1,-1,0,1\"",
                  "FrameValueChanged \"1.1.1.6\" \"REMOTE_PanelDiscovered\" \"X,-1,-1,-1,0,1\"",
                  "FrameValueChanged \"\" \"REMOTE_PanelDiscovery\" \"finished\""}));
    EXPECT_FALSE(vars->isDiscoveryMode());
}

TEST_F(RemotePanelVarsTest, ARunThatHearsNothingRemovesEveryStoredPanelAndStopsTheirHeartbeats)
{
    RecordingServer server;
    auto vars = Holding({Panel("1.1.1.1", "A", rpct_Aux, 0), Panel("1.1.1.2", "B", rpct_Aux, 1),
                         Panel("1.1.1.3", "C", rpct_Aux, 2)});
    vars->setHttpRemoteSrv(&server);
    vars->setHttpRemoteSrv(&server); // linked once all the same
    vars->updateRemotePanelData(QStringLiteral("1.1.1.1"), [](sRemotePanelData& d) { d.bHeartBeatStarted = true; });
    vars->updateRemotePanelData(QStringLiteral("1.1.1.3"), [](sRemotePanelData& d) { d.bHeartBeatStarted = true; });
    vars->setDiscoveryMode(true);
    vars->setDiscoveryMode(false);
    EXPECT_TRUE(vars->getAllRemotePanelData().empty());
    // The records are emptied, and stops go only to the two records marked as started.
    EXPECT_EQ(server.calls, (std::vector<std::string>{"stop 1.1.1.1", "stop 1.1.1.3"}));
    EXPECT_EQ(pGui->Calls(), (std::vector<std::string>{"FrameValueChanged \"\" \"REMOTE_PanelDiscovery\" \"finished\""}));
}

TEST_F(RemotePanelVarsTest, AFrameRunOnlyEmptiesWhatItHeardAndTheModeStaysUntilARunEnds)
{
    auto vars = Holding({Panel("1.1.1.1", "A", rpct_Aux, 0)});
    // A frame run hears an aux panel: discovery mode without a run opened.
    vars->setDiscoveryData(QStringLiteral("KDT-AuxPanel"), Heard("B", "1.1.1.2"), 0);
    EXPECT_TRUE(vars->isDiscoveryMode());
    // Empties what the frame run heard, but the mode stays on.
    vars->clearDiscoveryData();
    EXPECT_TRUE(vars->isDiscoveryMode());
    // Ending without reconciliation keeps the stored panels.
    vars->setDiscoveryMode(false, false);
    EXPECT_EQ(Rows(*vars), (std::vector<std::string>{"1.1.1.1 A 0 0 -1"}));
}

// --- the touch screen and the HTTP server ---------------------------------------------------------------------

TEST_F(RemotePanelVarsTest, ThePanelFoundValueNamesTheAssignmentStateAndMaster)
{
    FakeOwnInterface own;
    RecordingServer server;
    auto vars = Holding({Panel("1.1.1.1", "P", rpct_Aux, 2), Panel("1.1.1.2", "Q", rpct_Custom, 4)});
    // Before the HTTP server runs every panel counts as this controller's.
    vars->setDiscoveryMode(true);
    vars->setDiscoveryData(QStringLiteral("KDT-AuxPanel"), Heard("P", "1.1.1.1"), 0);
    vars->setDiscoveryMode(false);
    // Control 0, index 2, offline, and held by this controller, since no server has been set.
    EXPECT_EQ(pGui->Value("1.1.1.1", "REMOTE_PanelDiscovered"), "P,0,2,-1,0,1");

    vars->setHttpRemoteSrv(&server);
    // A status change marks the panel online, which sets the fifth field to 1 in the notices
    // below.
    vars->doStatusChange(QStringLiteral("1.1.1.1"), true);
    EXPECT_EQ(pGui->Value("1.1.1.1", "REMOTE_PanelStatus"), "1");
    struct Case
    {
        const char* szMaster;
        const char* szValue;
    } cases[] = {{"", "P,0,2,-1,1,1"}, {"127.0.0.1", "P,0,2,-1,1,1"}, {"10.9.9.9", "P,0,2,-1,1,0"}};
    for (const Case& c : cases)
    {
        server.masters[QStringLiteral("1.1.1.1")] = QString::fromLatin1(c.szMaster);
        vars->setDiscoveryMode(true);
        vars->setDiscoveryData(QStringLiteral("KDT-AuxPanel"), Heard("P", "1.1.1.1"), 0);
        vars->setDiscoveryMode(false);
        EXPECT_EQ(pGui->Value("1.1.1.1", "REMOTE_PanelDiscovered"), c.szValue) << c.szMaster;
    }
    vars->doStatusChange(QStringLiteral("1.1.1.1"), false);
    // Going offline sends status "0".
    EXPECT_EQ(pGui->Value("1.1.1.1", "REMOTE_PanelStatus"), "0");

    vars->notifyGUIHttpRemoteSrvStarted();
    EXPECT_EQ(pGui->Value("", "REMOTE_PanelHTTPServerStated"), "");
}

TEST_F(RemotePanelVarsTest, AnotherMasterTakesThePanelOutOfThisControllersHandsAndKeepsItsIndex)
{
    FakeOwnInterface own;
    auto vars = Holding({Panel("1.1.1.1", "A", rpct_Aux, 2), Panel("1.1.1.2", "B", rpct_Aux, 3)});
    // An empty master leaves the panel with this controller, so isAuxType stays true.
    vars->changedMasterIp(QStringLiteral("1.1.1.1"), QString());
    vars->changedMasterIp(QStringLiteral("1.1.1.2"), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(vars->isAuxType(QStringLiteral("1.1.1.1")));
    EXPECT_TRUE(vars->isAuxType(QStringLiteral("1.1.1.2")));
    // Another master makes isAuxType false, but the index 2 is kept for when the panel returns.
    vars->changedMasterIp(QStringLiteral("1.1.1.1"), QStringLiteral("10.0.0.50"));
    EXPECT_FALSE(vars->isAuxType(QStringLiteral("1.1.1.1")));
    EXPECT_EQ(vars->getIndex(QStringLiteral("1.1.1.1")), 2);
    // An address with no record sends no notice; only three notices are expected.
    vars->changedMasterIp(QStringLiteral("9.9.9.9"), QStringLiteral("10.0.0.50"));
    // The last number is 1 while the panel stays this controller's and 0 once another master holds
    // it.
    EXPECT_EQ(pGui->Calls("RemotePanelMasterIpChanged"),
              (std::vector<std::string>{"RemotePanelMasterIpChanged \"1.1.1.1\" \"\" 1",
                                        "RemotePanelMasterIpChanged \"1.1.1.2\" \"127.0.0.1\" 1",
                                        "RemotePanelMasterIpChanged \"1.1.1.1\" \"10.0.0.50\" 0"}));
}

TEST(RemotePanelVarsLocalIp, OnlyInterfaceZerosAddressWhileItIsUpIsThisController)
{
    // With no interface registered, no address counts as local.
    EXPECT_FALSE(RemotePanelVars::isLocalIp(QStringLiteral("127.0.0.1"))) << "no interface manager";
    FakeOwnInterface own;
    EXPECT_TRUE(RemotePanelVars::isLocalIp(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(RemotePanelVars::isLocalIp(QStringLiteral("127.0.0.2")));
    EXPECT_FALSE(RemotePanelVars::isLocalIp(QString()));
    own.bUp = false;
    // Interface 0's address stops counting once the interface is marked down.
    EXPECT_FALSE(RemotePanelVars::isLocalIp(QStringLiteral("127.0.0.1")));
}

// A remote panel on a loopback address: answers each "?" with its name.
class FakePanel
{
public:
    // Port 0 lets the system choose a free port. The tests read it back through Port().
    FakePanel(const char* szAddress, quint16 port, std::string name) : m_name(std::move(name))
    {
        // With no proxy, the socket talks to the loopback address directly, whatever the
        // application's proxy settings are.
        m_socket.setProxy(QNetworkProxy::NoProxy);
        bound = m_socket.bind(QHostAddress(QString::fromLatin1(szAddress)), port);
    }
    quint16 Port() const { return m_socket.localPort(); }
    // Answers every waiting request; the number answered.
    int Answer(bool bWellFormed = true)
    {
        int n = 0;
        while (m_socket.hasPendingDatagrams())
        {
            // Sized to the waiting datagram, so the whole request fits in one read.
            QByteArray request(static_cast<qsizetype>(m_socket.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 fromPort = 0;
            m_socket.readDatagram(request.data(), request.size(), &from, &fromPort);
            // Anything other than the one-byte "?" is read and dropped without a reply.
            if (request != "?")
                continue;
            // Parts are separated by NUL bytes. The well-formed reply leads with hostname=; the
            // other reply has no hostname part at all.
            const std::string reply =
                bWellFormed ? "hostname=" + m_name + '\0' + "ipaddress=x" + '\0' + "type=KDT-AuxPanel" + '\0'
                            : "name=" + m_name + '\0' + "a" + '\0' + "b" + '\0' + "c";
            // Replies to the sender's own address and port.
            m_socket.writeDatagram(reply.data(), static_cast<qint64>(reply.size()), from, fromPort);
            ++n;
        }
        return n;
    }
    bool bound = false;

private:
    QUdpSocket m_socket;
    std::string m_name;
};

TEST_F(RemotePanelVarsTest, StoredPanelsAreConfirmedByNameShownAndGivenHeartbeatsWhenTheServerRuns)
{
    FakeOwnInterface own;
    FakePanel first("127.0.0.2", 0, "Renamed");
    ASSERT_TRUE(first.bound);
    // Binds another loopback address on the same port, so requests sent to that one port reach
    // both panels.
    FakePanel second("127.0.0.3", first.Port(), "Ignored");
    ASSERT_TRUE(second.bound);
    WriteFile(File(Entry(0, "17", "127.0.0.2", "Old", "0", "1") + Entry(1, "17", "127.0.0.3", "Kept", "1", "2")));
    CountingSleepClock clock;
    int answered = 0;
    // The panels answer inside the registry's sleep, so both replies are waiting when it wakes.
    clock.onSleep = [&] { answered = first.Answer() + second.Answer(false); };
    RemotePanelVars::Settings settings;
    // Port 0 lets the system choose the registry's local port, so runs do not clash.
    settings.discovery.uiLocalPort = 0;
    settings.discovery.uiRequestPort = first.Port();
    settings.pClock = &clock;
    RemotePanelVars vars(nullptr, settings);
    RecordingServer server;
    vars.setHttpRemoteSrv(&server);
    pGui->Clear();

    vars.startHeartBeatForXMLData();
    // Each panel answered its own request.
    EXPECT_EQ(answered, 2);
    // One wait of 2300 ms covers all the requests.
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::chrono::microseconds>{std::chrono::milliseconds(2300)}));
    EXPECT_EQ(Rows(vars), (std::vector<std::string>{"127.0.0.2 Renamed 0 0 -1", "127.0.0.3 Kept 1 1 -1"}));
    EXPECT_EQ(server.calls, (std::vector<std::string>{"start 127.0.0.2", "start 127.0.0.3"}));
    for (const sRemotePanelData& d : vars.getAllRemotePanelData())
        EXPECT_TRUE(d.bHeartBeatStarted);
    EXPECT_EQ(pGui->Calls(),
              (std::vector<std::string>{
                  "FrameValueChanged \"127.0.0.2\" \"REMOTE_PanelDiscovered\" \"Renamed,0,0,-1,0,1\"",
                  "FrameValueChanged \"127.0.0.3\" \"REMOTE_PanelDiscovered\" \"Kept,1,1,-1,0,1\"",
                  "FrameValueChanged \"\" \"REMOTE_PanelDiscovery\" \"finished\""}));
    // Confirmation ends discovery mode, which the second call below depends on.
    EXPECT_FALSE(vars.isDiscoveryMode());

    // Out of discovery mode a second call does nothing.
    server.calls.clear();
    vars.startHeartBeatForXMLData();
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(RemotePanelVarsTest, WithInterfaceZeroDownNoPanelIsAskedButTheStoredOnesStillStart)
{
    FakeOwnInterface own;
    own.bUp = false;
    WriteFile(File(Entry(0, "17", "127.0.0.2", "Old", "0", "1")));
    CountingSleepClock clock;
    RemotePanelVars::Settings settings;
    settings.pClock = &clock;
    RemotePanelVars vars(nullptr, settings);
    RecordingServer server;
    vars.setHttpRemoteSrv(&server);
    vars.startHeartBeatForXMLData();
    // With interface 0 down, no request is sent and no wait is made.
    EXPECT_TRUE(clock.Sleeps().empty());
    // The stored panel still gets its heartbeat, though it was never confirmed.
    EXPECT_EQ(server.calls, (std::vector<std::string>{"start 127.0.0.2"}));
}

// --- threads ------------------------------------------------------------------------------------------------------

TEST_F(RemotePanelVarsTest, DiscoveryChangesQueriesAndSavesFromSeveralThreadsKeepTheRegistryWhole)
{
    auto vars = Holding({Panel("1.1.1.1", "A", rpct_Aux, 0)});
    std::atomic<bool> bStop{false};
    std::thread discovery([&] {
        for (int run = 0; run < 50; ++run)
        {
            vars->setDiscoveryMode(true);
            vars->setDiscoveryData(QStringLiteral("KDT-AuxPanel"), Heard("A", "1.1.1.1"), 0);
            vars->setDiscoveryData(QStringLiteral("KDT-AuxPanel"), Heard("B", "1.1.1.2"), 0);
            vars->setDiscoveryMode(false);
        }
        bStop = true;
    });
    // Changes records and reads the registry while runs replace its records.
    std::thread models([&] {
        while (!bStop)
        {
            vars->updateRemotePanelData(QStringLiteral("1.1.1.1"), [](sRemotePanelData& d) { d.toggleShift(); });
            vars->doStatusChange(QStringLiteral("1.1.1.2"), true);
            QList<QString> list;
            vars->getAllAssignedRemotePanels(rpct_Aux, list);
        }
    });
    // This thread saves and queries until the discovery thread has finished all 50 runs.
    while (!bStop)
    {
        EXPECT_EQ(vars->save(), eERR_OK);
        vars->getIndex(QStringLiteral("1.1.1.2"));
    }
    discovery.join();
    models.join();
    // After the final run, the two heard addresses are the only records.
    EXPECT_EQ(vars->getAllRemotePanelData().size(), 2u);
    vars->save();
    RemotePanelVars reread;
    // The last save, read back, matches the records in memory.
    EXPECT_EQ(Rows(reread), Rows(*vars));
}

} // namespace

#if defined(__SANITIZE_THREAD__)
// Read by ThreadSanitizer when the test program starts. A record's texts are
// Qt's implicitly shared strings: a copy handed out and the record share one
// buffer, and whichever thread drops the last reference frees it. Qt is not
// built with ThreadSanitizer, so the release of a reference made inside Qt
// (an assignment that replaces a record's text) is not seen, and the free
// that follows it is taken for a race with the other thread's release. Only
// that free is silenced; the registry's own data stays checked.
extern "C" const char* __tsan_default_suppressions()
{
    // Silences only races reported under QString::operator=, the replacement of a record's text
    // inside Qt.
    return "race:QString::operator=\n";
}
#endif
