// The routes of the menu's property writes and the dispatch's common exit.
#include <QVariant>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "PropertyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/GenericMutex.h"

namespace
{
// Returns null when no route takes the name, so the table test below can tell "no route" apart
// from a route with a different group.
const char* GroupOf(const char* szName)
{
    const PropertyRoute* pRoute = FindPropertyRoute(szName);
    return pRoute ? pRoute->szGroup : nullptr;
}
} // namespace

// Walks the route table in order. Each row's own literal must find that same row, so any earlier
// row that also took the name would fail here. A prefix row must also take its literal with any
// text after it, and an exact row must refuse its literal plus one character.
TEST(PropertyRoutes, EveryRowTakesItsOwnNameSoNoEarlierRowShadowsIt)
{
    for (const PropertyRoute* p = PropertyRoutesBegin(); p != PropertyRoutesEnd(); ++p)
    {
        const std::string name(p->literal);
        EXPECT_EQ(FindPropertyRoute(name), p) << name;
        if (p->match == ePropertyMatch::Prefix)
            EXPECT_EQ(FindPropertyRoute(name + "Anything"), p) << name;
        else
            EXPECT_NE(FindPropertyRoute(name + "X"), p) << name << " is exact";
    }
}

TEST(PropertyRoutes, NamesReachTheirGroupsInTheChainsOrder)
{
    // Names are matched by case ("uocw_window" finds nothing). Exact rows refuse anything longer
    // ("RST_TQ2 ", "NameX", "COMMX"). Some names fall through to a shorter prefix of the chain:
    // "UOCW_WindowX" reaches "UOC". "MISC" alone finds no row, while "MISC_Thing" does.
    const struct
    {
        const char* name;
        const char* group; // null: no group, the write is ignored
    } rows[] = {
        {"UOCW_Window", "LiveWindow"},
        {"DVEW_Window", "LiveWindow"},
        {"uocw_window", nullptr},
        {"UOCW_WindowX", "UniversalOutput"}, // neither test 1 nor "UOCT_": the prefix "UOC"
        {"UOCT_Type", "UniversalOutput"},
        {"UOC", "UniversalOutput"},
        {"DVEW_WindowX", nullptr},
        {"DVE_Anything", "DVE"},
        {"DVEKF_Pos", "DVE"},
        {"RST_TQ2", "ResetShutdownPrefs"},
        {"RST_TQ2 ", nullptr},
        {"RST_SystemReset", "ResetShutdownPrefs"},
        {"ShutdownCmd", "ResetShutdownPrefs"},
        {"USR_SetPrefProperty", "ResetShutdownPrefs"},
        {"USR_RestoreDefaults", "ResetShutdownPrefs"},
        {"USR_Other", nullptr},
        {"OS_Format", "SystemTally"},
        {"RT_VRef", "SystemTally"},
        {"AssignAnything", "BackgroundBusMap"},
        {"Assign", "BackgroundBusMap"},
        {"MapButton", "BackgroundBusMap"},
        {"Name", "CleanFeedCardInput"},
        {"NameX", nullptr},
        {"BusClearILMap", "BackgroundBusMap"},
        {"HWPanelLock", "DiagnosticsLock"},
        {"MVRT_Title", "Multiviewer"},
        {"MVRC_Color", "Multiviewer"},
        {"WSS_Screen", "Widescreen"},
        {"WSC_Color", "Widescreen"},
        {"MISC_Thing", "Misc"},
        {"MISC", nullptr},
        {"COMM", "Misc"},
        {"COMMX", nullptr},
        {"CB_Anything", "CustomButton"},
        {"DG_Anything", "DiagnosticsLock"},
        {"Tally_Anything", "SystemTally"},
        {"INT_Anything", "UniversalInput"},
        {"Enet", "Network"},
        {"REMOTE_PanelAssigned", "DSKRemotePanel"},
        {"", nullptr},
        {"Foo", nullptr},
    };
    for (const auto& row : rows)
    {
        const char* szGroup = GroupOf(row.name);
        if (!row.group)
            EXPECT_EQ(szGroup, nullptr) << row.name;
        else
            EXPECT_STREQ(szGroup, row.group) << row.name;
    }
}

// Each of the three names has no route. The write logs "ignored!", and ExpectWriteOver checks the
// state after it. No panel call, process run or main-link document follows from any of them.
TEST_F(PropertyTest, ANameOfNoGroupIsLoggedAsIgnoredAndChangesNothing)
{
    OpenLinks();
    for (const char* szName : {"Foo", "uocw_window", "RST_TQ2x"})
    {
        CapturedLog log;
        Write("1", szName, 1);
        EXPECT_TRUE(log.Contains(std::string("Frame::SetValue ") + szName + " ignored!")) << szName;
        ExpectWriteOver();
    }
    EXPECT_TRUE(panel.Calls().empty());
    EXPECT_TRUE(runner.Runs().empty());
    EXPECT_TRUE(NewDocs(LoopbackFrame::kMain).empty());
}

TEST_F(PropertyTest, AWriteRunsUnderTheHardwareMutexWithBothFlagsSetAndNoModelLock)
{
    OpenLinks();
    bool bHeld = false, bInSetValue = false, bMenu = false;
    int iDepth = -1;
    // The hook runs while the RST_SystemReset write is inside the panel call, so it samples the
    // state as the dispatch holds it. Expected: the hardware mutex is held by this thread, both
    // flags are set, and the model-event hold depth is 0.
    panel.onReset = [&] {
        bHeld = GetHWMutex()->HeldByCaller();
        bInSetValue = GetInSetValue();
        bMenu = GetMenuUpdateInProgress();
        iDepth = FrameEventHold::Depth();
    };
    Write("2", "RST_SystemReset", 1);
    EXPECT_TRUE(bHeld);
    EXPECT_TRUE(bInSetValue);
    EXPECT_TRUE(bMenu);
    EXPECT_EQ(iDepth, 0);
    ExpectWriteOver();
}

TEST_F(PropertyTest, EveryPathLeavesTheLocksFreeAndTheFlagsClear)
{
    const struct
    {
        const char* device;
        const char* name;
        QVariant value;
        bool bLinksOpen;
        bool bPanel;
    } rows[] = {
        {"x", "RST_SystemReset", 0, true, true},        // device no number
        {"0", "RST_SystemReset", 0, true, false},       // no panel object
        {"2", "RST_SystemReset", 2, false, true},       // the frame is lost
        {"1", "USR_SetPrefProperty", 1, true, true},    // a preference
        {"x", "USR_SetPrefProperty", 1, true, true},    // its error
        {"3 12", "UOCW_Window", "1,2", true, true},     // device does not decode
        {"3 12 1", "UOCW_Window", "1,2", false, true},  // too few fields, link lost
        {"1", "DVE_Pos", 1, true, true},                // a name its group does not know
        {"1", "RST_SystemReset", 1, true, true},        // refused from a remote command
        {"1", "Foo", 1, true, true},                    // ignored
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const auto& row = rows[i];
        // Links are reopened only for a row that wants them and finds them closed. Closing main
        // and fast makes the frame count as lost for that row.
        if (row.bLinksOpen && !links.main.IsSocketOpen())
            OpenLinks();
        if (!row.bLinksOpen)
        {
            links.main.CloseSocket();
            links.fast.CloseSocket();
        }
        // The panel is removed for this one write only; the next line puts it back before the next
        // row.
        if (!row.bPanel)
            SetPanelProperties(nullptr);
        // Index 8 is the row marked "refused from a remote command"; every other row writes as
        // Local.
        Write(row.device, row.name, row.value, i == 8 ? ePropertyOrigin::RemoteCommand : ePropertyOrigin::Local);
        SetPanelProperties(&panel);
        SCOPED_TRACE(row.name);
        ExpectWriteOver();
    }
}

TEST_F(PropertyTest, AWriteStartedDuringAnotherSaysSoWaitsForItAndEndsWithTheFlagClear)
{
    OpenLinks();
    std::atomic<bool> bSecondStarted{false};
    std::atomic<bool> bSecondDone{false};
    std::thread second;
    testing::internal::CaptureStdout();
    bool bFirst = true;
    panel.onReset = [&] {
        // Only the first call of the hook starts the second thread; any later call of it returns
        // at once.
        if (!std::exchange(bFirst, false))
            return;
        second = std::thread([&] {
            bSecondStarted = true;
            Write("5", "USR_SetPrefProperty", 1);
            bSecondDone = true;
        });
        // The second write prints at once, then waits for the hardware mutex.
        ASSERT_TRUE(WaitUntil([&] { return bSecondStarted.load(); }, std::chrono::seconds(5)));
        // The second write has started; 50 ms gives it time to finish if the hardware mutex were
        // free, so it still being unfinished shows it is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(bSecondDone.load()) << "the second write ran while the first held the hardware mutex";
    };
    Write("2", "RST_SystemReset", 1);
    // Joining before reading the captured output makes sure the second write's print is in it.
    second.join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bSecondDone.load());
    size_t n = 0;
    // Counts each occurrence of the message. Exactly one is expected: the second write, begun
    // while the first had the flag set, prints it once.
    for (size_t at = out.find("Frame::SetValue see bInSetValue set to true\r\n"); at != std::string::npos;
         at = out.find("Frame::SetValue see bInSetValue set to true\r\n", at + 1))
        ++n;
    EXPECT_EQ(n, 1u) << out;
    ExpectWriteOver();
}

TEST_F(PropertyTest, TheRemoteCommandsReachOnlyTheirTwoTriples)
{
    OpenLinks();
    TempFolder data;
    std::vector<std::string> deletes;
    RecordingStoredFile memories(&deletes, "memories");
    SetStoredFile(eStoredFile::Memories, &memories);
    CapturedLog log;
    // None of these device and name pairs, nor "HaltDev" with ShutdownCmd, is one of the remote
    // commands' writes. All are refused before anything runs: no stored-file delete, process run,
    // panel call or main-link document.
    for (const char* szName : {"RST_SystemReset", "ShutdownCmd", "USR_RestoreDefaults"})
        Write("0", szName, 1, ePropertyOrigin::RemoteCommand);
    Write("HaltDev", "ShutdownCmd", 1, ePropertyOrigin::RemoteCommand);
    SetStoredFile(eStoredFile::Memories, nullptr);
    EXPECT_TRUE(deletes.empty());
    EXPECT_TRUE(runner.Runs().empty());
    EXPECT_TRUE(panel.Calls().empty());
    EXPECT_TRUE(NewDocs(LoopbackFrame::kMain).empty());
    EXPECT_TRUE(log.Contains("Frame::SetValue RST_SystemReset refused: not one of the remote commands' writes"));
    // The same write from the controller itself goes through.
    Write("0", "RST_SystemReset", 1);
    // The same device and name written with Local origin reaches the reboot command.
    EXPECT_EQ(runner.Runs(), std::vector<std::string>{"/sbin/shutdown -r now"});
    ExpectWriteOver();
}

TEST_F(PropertyTest, FrameControllerForwardsToTheInstalledDispatchAndRefusesWithoutIt)
{
    OpenLinks();
    FrameController controller;
    {
        CapturedLog log;
        // No frame properties are installed yet, so the controller's write runs nothing.
        controller.SetValue(QStringLiteral("RestartDev"), QStringLiteral("ShutdownCmd"), 1);
        EXPECT_TRUE(runner.Runs().empty());
    }
    SetFrameProperties(&properties);
    // With the dispatch installed, RestartDev with ShutdownCmd goes through and runs the reboot
    // command once.
    controller.SetValue(QStringLiteral("RestartDev"), QStringLiteral("ShutdownCmd"), 1);
    SetFrameProperties(nullptr);
    EXPECT_EQ(runner.Runs(), std::vector<std::string>{"/sbin/shutdown -r now"});
}
