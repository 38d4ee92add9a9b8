// "SystemState", the "OS_" and "RT_" group, the backup memory, the software
// update and the "Tally_" group.
#include <QVariant>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CtrlServiceFakes.h"
#include "MirrorPropertyTest.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "memories/MemoryServices.h"
#include "memories/Preset.h"
#include "memories/TallyMgr.h"
#include "NonVolatileStorage/NVMgr.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Lines = std::vector<std::string>;

// Fixture for the system-group tests. It puts a RecordingGuiControl behind a TouchScreenGUI, so a
// test can read back every call the menu received during its writes.
class SystemPropertyTest : public MirrorModelPropertyTest
{
protected:
    // The recording control is installed when the fixture is built. Every test in this fixture
    // therefore has it in place before its first Write.
    SystemPropertyTest() : gui(std::make_unique<RecordingGuiControl>()) {}
    // The static_cast holds only because the constructor placed a RecordingGuiControl in gui.
    // Installing any other control type there would make this cast undefined.
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui.GetControl()); }

    TouchScreenGUI gui;
};

// Whether a value's last element is the line ("Install=KDT.bin" in
// "SystemCard0/Install=KDT.bin").
bool EndsIn(const std::vector<std::string>& values, const std::string& line)
{
    // Matches a whole value, or its last '/'-separated element. Example with line
    // "Install=KDT.bin" (15 chars): "SystemCard0/Install=KDT.bin" is 27 chars, its last 15 equal
    // line, and index 11 is '/', so the result is true. "XInstall=KDT.bin" fails because index 0
    // is 'X'. The size check comes first so that index is never negative.
    for (const std::string& value : values)
        if (value == line || (value.size() > line.size() && value.compare(value.size() - line.size(), line.size(), line) == 0 &&
                              value[value.size() - line.size() - 1] == '/'))
            return true;
    // An empty list, or no match in it, gives false.
    return false;
}

// Backup file name in the folder GetFilePath returns. For example, "Frame" gives
// "MEMFrame9999.txt".
std::filesystem::path BackupFile(const char* szPart)
{
    return std::filesystem::path(GetFilePath()) / (std::string("MEM") + szPart + "9999.txt");
}
} // namespace

// Only SystemState 1 acts. It saves the tally store once, tells the menu the value is back to 0,
// and the frame saves its own settings. Value 2 changes nothing.
TEST_F(SystemPropertyTest, SystemStateOneSavesEverythingAndTellsTheMenuItIsOver)
{
    frameobj::testing::CallLog saves;
    // The store writes "Save tally" into saves each time it is saved. It is registered as the
    // tally store so the SystemState write reaches it.
    frameobj::testing::RecordingStore store(saves, "tally");
    GetFrameServices().SetSavedStore(eSavedStore::Tally, &store);
    Write("dev", "SystemState", 2);
    EXPECT_TRUE(saves.Calls().empty());
    EXPECT_TRUE(Gui().Calls().empty());
    EXPECT_TRUE(SentValues().empty());

    Write("dev", "SystemState", 1);
    // store is a local, so it is taken out of the frame services before the test returns. This
    // keeps the services from holding a pointer to a destroyed object.
    GetFrameServices().SetSavedStore(eSavedStore::Tally, nullptr);
    EXPECT_EQ(saves.Calls(), Lines{"Save tally"});
    EXPECT_EQ(Gui().Calls("FrameValueChanged"), Lines{"FrameValueChanged \"dev\" \"SystemState\" 0"});
    const std::vector<std::string> sent = SentValues();
    EXPECT_TRUE(EndsIn(sent, "Save=")) << "the frame saves its own settings too: " << ::testing::PrintToString(sent);
    ExpectWriteOver();
}

TEST_F(SystemPropertyTest, OutputFormatByNameOrNumberAndTheReferenceSettings)
{
    // Each row gives the device, property, value and the values expected on the main link. An
    // empty list means nothing may be sent, as for an unknown format name.
    ExpectSends({
        {"0", "OS_Format", QVariant(QString("no such format")), {}},
        {"1", "OS_Format", 5, {"CmdType=1", "ResetOut=5"}},
    });
    // The name is looked up as a format. A known name sends the whole VideoFormat0 section, while
    // the number row above sends only ResetOut.
    Write("0", "OS_Format", QVariant(QString("1024x768 @59.94")));
    ExpectWriteOver();
    const std::vector<std::string> sent = SentValues();
    EXPECT_TRUE(Holds(sent, "VideoFormat0/Name=1024x768 @59.94")) << ::testing::PrintToString(sent);
    // HActive shows that the format's timings went out, not just its name.
    EXPECT_TRUE(Holds(sent, "VideoFormat0/HActive=1024")) << "the whole format";

    // These writes use an empty device. Each known name maps to one SystemCard0/VidRef0 leaf. The
    // last two rows show that an unknown OS_ name, or a bare "RT_", sends nothing.
    ExpectSends({
        {"", "RT_OutRefHOffset", -12, {"CmdType=2", "SystemCard0/VidRef0/RefHOffset=-12"}},
        {"", "RT_OutRefVOffset", 3, {"CmdType=2", "SystemCard0/VidRef0/RefVOffset=3"}},
        {"", "OS_SDIHOffset", 4, {"CmdType=2", "SystemCard0/VidRef0/HOffset=4"}},
        {"", "OS_SDIVOffset", 5, {"CmdType=2", "SystemCard0/VidRef0/VOffset=5"}},
        {"", "RT_VRef", 1, {"CmdType=2", "SystemCard0/VidRef0/Mode=1"}},
        {"", "OS_VidReferenceType", 2, {"CmdType=2", "SystemCard0/VidRef0/RefType=2"}},
        {"", "OS_VLock", 1, {"CmdType=2", "SystemCard0/VidRef0/VLockMode=1"}},
        {"", "OS_Unknown", 1, {}},
        {"", "RT_", 1, {}},
    });
}

TEST_F(SystemPropertyTest, TheBackupMemoryIsWrittenAndDeletedInTheDataFolder)
{
    // Leftover files from an earlier run would let the existence checks pass, so both files are
    // removed first.
    std::filesystem::remove(BackupFile("Frame"));
    std::filesystem::remove(BackupFile("Ctrl"));
    // BackupDone with no backup present must not create a file.
    Write("BackupDone", "SYS_BackupRestoreProperty", 0);
    EXPECT_FALSE(std::filesystem::exists(BackupFile("Frame")));
    // None of these device names may write the controller backup.
    for (const char* szDevice : {"RestoreFrameSettings", "Backup", "Restore", "Other"})
        Write(szDevice, "SYS_BackupRestoreProperty", 0);
    EXPECT_FALSE(std::filesystem::exists(BackupFile("Ctrl")));

    // BackupFrameSettings writes both the frame file and the controller file.
    Write("BackupFrameSettings", "SYS_BackupRestoreProperty", 0);
    ASSERT_TRUE(std::filesystem::exists(BackupFile("Frame")));
    ASSERT_TRUE(std::filesystem::exists(BackupFile("Ctrl")));
    std::ifstream ctrl(BackupFile("Ctrl"));
    const std::string text((std::istreambuf_iterator<char>(ctrl)), std::istreambuf_iterator<char>());
    // The controller file is a preset text, recognised by this marker line.
    EXPECT_NE(text.find("Internal use only (Backup Restore Preset)"), std::string::npos);

    // BackupDone deletes both files again.
    Write("BackupDone", "SYS_BackupRestoreProperty", 0);
    EXPECT_FALSE(std::filesystem::exists(BackupFile("Frame")));
    EXPECT_FALSE(std::filesystem::exists(BackupFile("Ctrl")));
    ExpectWriteOver();
}

TEST_F(SystemPropertyTest, SoftwareUpdateRestartsTheControllerOrHasTheFrameInstallAPlainFileName)
{
    // UpdateSoftware with 1 and UpdateKDT_9100 with 0 do nothing. Only UpdateSoftware with 0
    // resets the panel and runs the restart command.
    Write("UpdateSoftware", "SYS_SoftwareUpdateProperty", 1);
    Write("UpdateKDT_9100", "SYS_SoftwareUpdateProperty", 0);
    EXPECT_TRUE(runner.Runs().empty());
    EXPECT_TRUE(panel.Calls().empty());
    Write("UpdateSoftware", "SYS_SoftwareUpdateProperty", 0);
    EXPECT_EQ(panel.Calls(), Lines{"ResetSystem 0"});
    EXPECT_EQ(runner.Runs(), Lines{"/sbin/shutdown -r now"});

    // Each name is refused: a relative path, an absolute path, an empty name, a space, "..", and
    // names with an embedded or trailing newline. A refusal is logged once, nothing is sent, and
    // no connection is dropped.
    for (const char* szName : {"../etc/passwd", "/tmp/kdt.bin", "", "kdt bin", "..", "kdt\n.bin", "kdt.bin\n"})
    {
        SCOPED_TRACE(szName);
        // A fresh log per name makes the count of refusal lines exactly one for that name.
        CapturedLog log;
        Write("InstallKDT_9100", "SYS_SoftwareUpdateProperty", QString::fromUtf8(szName));
        EXPECT_EQ(CountHolding(log.Lines(), "is not a file name: refused"), 1) << ::testing::PrintToString(log.Lines());
        EXPECT_TRUE(SentValues().empty());
        EXPECT_FALSE(TakeCloseAllSockets());
    }
    // The install is sent without waiting for an answer: the frame may read
    // it after the write has returned.
    const size_t uiBefore = frame.Received(LoopbackFrame::kMain).size();
    Write("InstallKDT_9100", "SYS_SoftwareUpdateProperty", QString("KDT_9100-2.1.bin"));
    EXPECT_TRUE(LoopbackFrame::WaitFor(
        [&] { return frame.Received(LoopbackFrame::kMain).size() > uiBefore; }, std::chrono::seconds(5)));
    const std::vector<std::string> sent = SentValues();
    EXPECT_TRUE(EndsIn(sent, "Install=KDT_9100-2.1.bin")) << ::testing::PrintToString(sent);
    // After a valid install, the connections are closed.
    EXPECT_TRUE(TakeCloseAllSockets()) << "the connections are dropped after the install";
    ExpectWriteOver();
}

namespace
{
// Fixture that installs its own TallyMgr as the process's tally manager and restores the previous
// one on destruction. Its send gate always returns false.
class TallyPropertyTest : public MirrorModelPropertyTest
{
protected:
    // Members are built in declaration order, and tally is declared before m_pPrevious. So tally
    // is already constructed when its address is installed here.
    TallyPropertyTest() : m_pPrevious(SetTallyMgr(&tally)) { tally.SetSendGate([] { return false; }); }
    ~TallyPropertyTest() override { SetTallyMgr(m_pPrevious); }
    // Whether tally iTally (zero-based) has output-bits index iIndex set.
    bool Watches(int iTally, int iIndex) const { return tally.GetTallyInfo(iTally)->GetTallyOutputBitsIndex(iIndex); }

    TallyMgr tally;

private:
    TallyMgr* m_pPrevious;
};
} // namespace

TEST_F(TallyPropertyTest, TallyOutputsWatchBusesAndInputsAndTakeAColourGroup)
{
    // Slot 8 maps programme and preview of the three banks; its output 2 is none.
    const struct
    {
        const char* device;
        int iBusOutput;
        // The check loop runs over indexes 0 to 35, so a value of -1 never matches any of them.
        int iIndex; // -1: nothing is watched
    } rows[] = {
        {"8 0", 0, 0}, {"8 1", 1, 3}, {"8 3", 3, 1}, {"8 4", 4, 4}, {"8 6", 6, 2}, {"8 7", 7, 5},
        {"8 2", 2, -1}, {"0 3", 3, 8}, {"8", 0, -1}, {"x 1", 1, -1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        // The value is the tally's one-based number. Writing 3 changes tally 2, the one Watches(2,
        // i) reads.
        Write(row.device, "Tally_SetOutput", 3);
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(Watches(2, i), i == row.iIndex) << "index " << i;
        Write(row.device, "Tally_ClearOutput", 3);
        for (int i = 0; i < 36; ++i)
            EXPECT_FALSE(Watches(2, i)) << "index " << i;
    }
    // Tally numbers 25 and 0 are refused: afterwards no tally from 0 to kTallyOutputs-1 watches
    // index 3.
    Write("8 1", "Tally_SetOutput", 25);
    Write("8 1", "Tally_SetOutput", 0);
    for (int n = 0; n < kTallyOutputs; ++n)
        EXPECT_FALSE(Watches(n, 3)) << "tally " << n;

    // The device is the one-based tally and the value is its colour group. So "24" sets tally 23
    // to group 2, while "25" and an empty device leave it unchanged.
    Write("24", "Tally_SetGroup", 2);
    EXPECT_EQ(tally.GetTallyColor(23), 2u);
    Write("25", "Tally_SetGroup", 3);
    Write("", "Tally_SetGroup", 3);
    EXPECT_EQ(tally.GetTallyColor(23), 2u);

    // With value 5, tally input index 4 gets slot 2, input 1.
    Write("1 2 1 1", "Tally_SetInput", 5);
    EXPECT_EQ(tally.GetSlotNumber(4), SlotNumber(2));
    EXPECT_EQ(tally.GetInputNumber(4), 1u);
    EXPECT_TRUE(tally.GetTallyInput(4).IsAssigned());
    Write("", "Tally_ClearInput", 0); // tally -1: refused
    EXPECT_TRUE(tally.GetTallyInput(4).IsAssigned());
    Write("", "Tally_ClearInput", 5);
    EXPECT_FALSE(tally.GetTallyInput(4).IsAssigned());
    Write("", "Tally_Unknown", 5);
    ExpectWriteOver();
}

// What the menu set up travels in a memory's tally part: stored, changed,
// recalled.
TEST_F(TallyPropertyTest, AMemoryStoresAndRecallsTheTallyTheMenuSetUp)
{
    // The memory's tally part is pointed at this fixture's manager, so storing and recalling use
    // the tally the menu set up. The previous interface is put back at 239.
    TallyMemIF* pPreviousLive = SetTallyMemIF(&tally);
    Frame* pFrame = GetFrame();
    constexpr UINT16 kMemory = 31;
    Write("8 1", "Tally_SetOutput", 3);
    Write("3", "Tally_SetGroup", 2);
    {
        eSysErrors eErr = eERR_OK;
        Preset store(kMemory, pFrame->GetFrameSettings(), pFrame->GetFrameStatus(), eStore, &eErr, false);
        // Only the tally part is enabled for this store.
        store.SetSYSEnables(SYS_ENABLE_TALLY, "", true);
        EXPECT_EQ(store.ProcessData(), eERR_OK);
    }
    // The live state is changed away from what was stored. The checks after the recall can then
    // tell that the recall brought it back.
    Write("8 1", "Tally_ClearOutput", 3);
    Write("3", "Tally_SetGroup", 0);
    ASSERT_FALSE(Watches(2, 3));
    {
        eSysErrors eErr = eERR_OK;
        Preset recall(kMemory, pFrame->GetFrameSettings(), pFrame->GetFrameStatus(), eRecall, &eErr, false);
        EXPECT_EQ(eErr, eERR_OK);
        recall.ProcessData();
        recall.Delete();
    }
    SetTallyMemIF(pPreviousLive);
    // The recall restored tally 2's index 3 and the colour group 2 set through device "3".
    EXPECT_TRUE(Watches(2, 3));
    EXPECT_EQ(tally.GetTallyColor(2), 2u);
    ExpectWriteOver();
}
