// "RST_TQ2", "RST_SystemReset", "ShutdownCmd" and the two "USR_" properties.
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "NonVolatileStorage/AllTransVars.h"
#include "NonVolatileStorage/NVMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ProcessTestSupport.h"
#include "PropertyTestSupport.h"
#include "ctrlprocess/PropertyStartup.h"
#include "frameobj/Frame.h"
#include "hwpanel/HWPanel.h"
#include "memories/BusTranslator.h"
#include "platform/ProductSettings.h"

namespace
{
using Lines = std::vector<std::string>;

// One name per stored-file entry, in eStoredFile order. RecordingStores indexes this list by
// entry, so it must hold at least eStoredFile::Count names, and a wipe is expected to delete them
// in exactly this order.
const Lines kEveryStore{"shot boxes", "tally", "bus translator", "memories",
                        "all-transition", "custom maps", "remote panels", "user aux lists"};

// Recording stores in every entry of the wipe, removed again at the end.
class RecordingStores
{
public:
    // The stores are all built before any address is handed out, because emplace_back may
    // reallocate the vector and move earlier stores, which would leave the handed-out pointers
    // dangling.
    RecordingStores()
    {
        for (int i = 0; i < int(eStoredFile::Count); ++i)
            m_stores.emplace_back(&deletes, kEveryStore[size_t(i)]);
        for (int i = 0; i < int(eStoredFile::Count); ++i)
            SetStoredFile(eStoredFile(i), &m_stores[size_t(i)]);
    }
    // Every entry is cleared before the vector frees the stores it points at.
    ~RecordingStores()
    {
        for (int i = 0; i < int(eStoredFile::Count); ++i)
            SetStoredFile(eStoredFile(i), nullptr);
    }
    // The names of the stores whose delete ran, in call order.
    Lines deletes;

private:
    std::vector<RecordingStoredFile> m_stores;
};
} // namespace

TEST_F(PropertyTest, SystemResetActsOnItsTargetsByKindAndVariant)
{
    const Lines kNone;
    const Lines kReboot{"/sbin/shutdown -r now"};
    const struct
    {
        const char* target;
        int kind;
        bool bTessaro;
        Lines panel;
        int frameReset; // -1: the frame gets no reset
        Lines runs;
        bool bWiped;
    } rows[] = {
        {"2", 0, false, {"SetPanelLockMode 0 1 0"}, 0, kNone, false},
        {"1", 1, false, {"ResetSystem 1"}, -1, kReboot, true},
        {"0", 2, false, {"ResetSystem 2", "SetPanelLockMode 0 1 0"}, 2, kReboot, true},
        {"0", 3, false, kNone, -1, kNone, false},
        {"1", 0, false, {"ResetSystem 0"}, -1, kReboot, false},
        {"0", 0, false, {"ResetSystem 0", "SetPanelLockMode 0 1 0"}, 0, kReboot, false},
        {"2", 1, false, {"ResetSystem 1", "SetPanelLockMode 0 1 0"}, 1, kNone, false},
        {"2", 2, false, {"ResetSystem 2", "SetPanelLockMode 0 1 0"}, 2, kNone, false},
        {"1", 0, true, kNone, -1, kNone, false},
        {"0", 0, true, {"ResetSystem 0", "SetPanelLockMode 0 1 0"}, 0, kReboot, false},
        {"7", 1, false, {"ResetSystem 1"}, -1, kNone, false},
        {"x", 1, false, kNone, -1, kNone, false},
        {"", 1, false, kNone, -1, kNone, false},
    };
    // The links open once, and each row then builds its own runner and FrameProperties so runs are
    // counted per row. The rows show kind 3, targets "x" and "", and variant target 1 doing
    // nothing at all, while target "7" with kind 1 reaches the panel but does not reboot or wipe.
    OpenLinks();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string("target ") + row.target + " kind " + std::to_string(row.kind) +
                     (row.bTessaro ? " factory set-up variant" : ""));
        // The row's product variant stays in force until the row ends.
        ScopedProductSettings product(row.bTessaro, 0);
        RecordingStores stores;
        panel.Clear();
        RecordingRunner rowRunner;
        FrameProperties::Setup setup;
        setup.pMain = &links.main;
        setup.pFast = &links.fast;
        setup.pRunner = &rowRunner;
        FrameProperties rowProperties(setup);
        rowProperties.SetValue(QString::fromUtf8(row.target), QStringLiteral("RST_SystemReset"), row.kind);
        ExpectWriteOver();
        EXPECT_EQ(panel.Calls(), row.panel);
        // Only the documents that this row's write sent.
        const Lines docs = NewDocs(LoopbackFrame::kMain);
        // The frame's own reset, not the multiviewer layout's of the set-up.
        Lines frameResets;
        // The frame's own reset is a document with <Reset> but no <MVCard. Sixteen characters from
        // "<Reset>" cover 7 + 1 + 8, which is the whole "<Reset>2</Reset>" for a one-digit kind.
        for (const std::string& doc : docs)
            if (doc.find("<Reset>") != std::string::npos && doc.find("<MVCard") == std::string::npos)
                frameResets.push_back(doc.substr(doc.find("<Reset>"), 16));
        EXPECT_EQ(frameResets, row.frameReset < 0 ? Lines{}
                                                  : Lines{"<Reset>" + std::to_string(row.frameReset) + "</Reset>"});
        // The factory set-up of the variant went to the frame first.
        EXPECT_EQ(docs.size() > 2, row.bTessaro);
        EXPECT_EQ(rowRunner.Runs(), row.runs);
        EXPECT_EQ(stores.deletes, row.bWiped ? kEveryStore : Lines{});
    }
}

TEST_F(PropertyTest, AFactoryResetDeletesTheStoresFilesInsideTheDataFolderOnly)
{
    OpenLinks();
    // The test program's store folder, a temporary one.
    const std::filesystem::path data = GetFilePath();
    // The store folder must start with the temporary directory (rfind at position 0), so the reset
    // can only delete test files.
    ASSERT_EQ(data.string().rfind(std::filesystem::temp_directory_path().string(), 0), 0u) << data;
    // A file with a store's name outside the data folder, which has to survive the reset.
    TempFolder outside;
    outside.Write("BusTranslator.txt", "not the store's");
    BusTranslator bus;
    ASSERT_GE(bus.Initialize(0, true), 0);
    // The local translator is installed globally for the write and uninstalled before it goes out
    // of scope.
    SetBusTranslator(&bus);
    // Saving the three stores makes their files exist, so their deletion can be observed.
    ASSERT_EQ(GetSystemVars()->Save(), 0);
    ASSERT_EQ(GetBusTranslator()->Save(), 0);
    ASSERT_EQ(GetAllTransVars()->Save(), 0);
    const std::vector<std::filesystem::path> files{GetSystemVars()->GetFileName(), bus.GetFileName(),
                                                   GetAllTransVars()->GetFileName()};
    const auto stored = [&] {
        Lines names;
        for (const auto& file : files)
            if (std::filesystem::exists(file))
                names.push_back(file.filename().string());
        return names;
    };
    for (const auto& file : files)
        ASSERT_EQ(file.parent_path(), data);
    ASSERT_EQ(stored().size(), 3u);
    {
        FrameProperties::Setup setup;
        setup.pMain = &links.main;
        setup.pFast = &links.fast;
        setup.pRunner = &runner;
        PropertyStartup startup(GetFrame(), setup);
        GetFrameProperties()->SetValue(QStringLiteral("1"), QStringLiteral("RST_SystemReset"), 1);
    }
    SetBusTranslator(nullptr);
    EXPECT_EQ(stored(), Lines{}) << "every stored file of the controller is gone";
    // The same file name outside the data folder is kept.
    EXPECT_TRUE(std::filesystem::exists(outside.Path() / "BusTranslator.txt"));
    EXPECT_EQ(runner.Runs(), Lines{"/sbin/shutdown -r now"});
    ExpectWriteOver();
}

// Device names match exactly: "haltdev" and "" do nothing, a halt also reports the frame
// connection as lost, and neither setup has links.
TEST_F(PropertyTest, ShutdownHaltsOrRebootsByDevice)
{
    const struct
    {
        const char* device;
        Lines panel;
        Lines runs;
    } rows[] = {
        {"HaltDev", {"TurnOffTouchScreenBacklight", "FrameConnection 0"}, {"/sbin/shutdown -h now"}},
        {"RestartDev", {"TurnOffTouchScreenBacklight"}, {"/sbin/shutdown -r now"}},
        {"haltdev", {}, {}},
        {"", {}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        panel.Clear();
        RecordingRunner rowRunner;
        FrameProperties::Setup setup;
        setup.pRunner = &rowRunner;
        FrameProperties rowProperties(setup);
        rowProperties.SetValue(QString::fromUtf8(row.device), QStringLiteral("ShutdownCmd"), 1);
        EXPECT_EQ(panel.Calls(), row.panel);
        EXPECT_EQ(rowRunner.Runs(), row.runs);
        ExpectWriteOver();
    }
    // Without the panel object the computer still goes down.
    SetPanelProperties(nullptr);
    Write("HaltDev", "ShutdownCmd", 1);
    SetPanelProperties(&panel);
    EXPECT_EQ(runner.Runs(), Lines{"/sbin/shutdown -h now"});
}

// Device 5 makes no panel call because it goes to the frame, which is checked at the end. Any
// non-zero lock value is recorded as 1 (5 gives "1"). Devices 14 and -1 log their type, while
// non-numeric and empty devices log type -1 as out of limits. Log texts are matched by
// containment.
TEST_F(PropertyTest, EachUserPreferenceGoesToItsOwner)
{
    const struct
    {
        const char* device;
        QVariant value;
        Lines panel;
        const char* log; // an error line, or null
    } rows[] = {
        {"0", 7, {"SetKeyboardButtonLCDBrightness 7 1 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"1", 3, {"SetPanelButtonsBrightness 3 1 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"2", 9, {"SetTouchScreenBacklight 9 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"3", 2, {"SetTransAndCustomLCDBrightness 2 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"4", 6, {"SetTransAndCustomLCDContrast 6 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"5", 1, {}, nullptr},
        {"6", 2, {"SetCustomME1Mode 2 1"}, nullptr},
        {"7", 1, {"SetCustomME2Mode 1 1"}, nullptr},
        {"8", 5, {"SetME1LockedOut 1 1"}, nullptr},
        {"9", 0, {"SetME2LockedOut 0 1"}, nullptr},
        {"10", 1, {"SetPGMLockedOut 1 1"}, nullptr},
        {"11", 1, {"SetShiftLatching 1 1", "router SetShiftLatching 1"}, nullptr},
        {"12", 1, {"SetMemAutoLock 1 1", "UpdateGUI_UserPrefs"}, nullptr},
        {"13", 1, {"UpdateGUI_UserPrefs"}, nullptr},
        {"14", 1, {}, "Frame:: SetPrefProperety scanf error: type 14 "},
        {"-1", 1, {}, "Frame:: SetPrefProperety scanf error: type -1 "},
        {"abc", 1, {}, "Frame:: SetPrefProperty scanf error: type -1 out of limits"},
        {"", 1, {}, "Frame:: SetPrefProperty scanf error: type -1 out of limits"},
    };
    OpenLinks();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        panel.Clear();
        // Catches the log lines written during this row's write only.
        CapturedLog log;
        Write(row.device, "USR_SetPrefProperty", row.value);
        EXPECT_EQ(panel.Calls(), row.panel);
        if (row.log)
        {
            EXPECT_TRUE(log.Contains(row.log));
        }
        ExpectWriteOver();
    }
    EXPECT_TRUE(GetSystemVars()->GetMemStoreAllOn());
    // Black on loss of signal goes to the frame.
    Write("5", "USR_SetPrefProperty", 0);
    // Device 5 with value 0 sends exactly one document carrying the black-on-invalid-video setting
    // as 0.
    EXPECT_EQ(CountHolding(NewDocs(LoopbackFrame::kMain), "<BlackOnInvalidVideo>0</BlackOnInvalidVideo>"), 1);
}

// A restore writes each owner's factory value. Unlike a set, the locks, modes and latching also
// refresh the menu. Devices 5, 13 and "x" make no panel call.
TEST_F(PropertyTest, RestoringAPreferenceSetsItsFactoryValueAndRefreshesTheMenuOnce)
{
    const struct
    {
        const char* device;
        Lines panel;
    } rows[] = {
        {"0", {"SetKeyboardButtonLCDBrightness 4 1 1", "UpdateGUI_UserPrefs"}},
        {"1", {"SetPanelButtonsBrightness 10 1 1", "UpdateGUI_UserPrefs"}},
        {"2", {"SetTouchScreenBacklight 10 1", "UpdateGUI_UserPrefs"}},
        {"3", {"SetTransAndCustomLCDBrightness 10 1", "UpdateGUI_UserPrefs"}},
        {"4", {"SetTransAndCustomLCDContrast 10 1", "UpdateGUI_UserPrefs"}},
        {"5", {}},
        {"6", {"SetCustomME1Mode 0 1", "UpdateGUI_UserPrefs"}},
        {"7", {"SetCustomME2Mode 0 1", "UpdateGUI_UserPrefs"}},
        {"8", {"SetME1LockedOut 0 1", "UpdateGUI_UserPrefs"}},
        {"9", {"SetME2LockedOut 0 1", "UpdateGUI_UserPrefs"}},
        {"10", {"SetPGMLockedOut 0 1", "UpdateGUI_UserPrefs"}},
        {"11", {"SetShiftLatching 1 1", "router SetShiftLatching 1", "UpdateGUI_UserPrefs"}},
        {"12", {"SetMemAutoLock 0 1", "UpdateGUI_UserPrefs"}},
        {"13", {}},
        {"x", {}},
    };
    OpenLinks();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        panel.Clear();
        Write(row.device, "USR_RestoreDefaults", 0);
        EXPECT_EQ(panel.Calls(), row.panel);
        ExpectWriteOver();
    }
    Write("5", "USR_RestoreDefaults", 0);
    // Nothing read the main link during the loop, so the loop's row 5 and this write each sent the
    // value 1, which makes 2.
    EXPECT_EQ(CountHolding(NewDocs(LoopbackFrame::kMain), "<BlackOnInvalidVideo>1</BlackOnInvalidVideo>"), 2);
}

// Start-up hands the menu's panel preferences and locks to the panel manager
// of the moment: none answers that it is missing, and once start-up is gone
// nothing of it stays installed.
TEST(PanelPreferences, StartUpSendsThemToThePanelManagerOfTheMoment)
{
    // Before start-up, no panel-properties object is installed.
    ASSERT_EQ(GetPanelProperties(), nullptr);
    {
        // With a null frame and an empty setup, start-up still installs a panel-properties object
        // that forwards to the hardware panel.
        PropertyStartup startup(nullptr, FrameProperties::Setup{});
        PanelPropertiesIF* pPrefs = GetPanelProperties();
        ASSERT_NE(pPrefs, nullptr);

        // With a board-less panel present, a lock mode set to true reads back as 1 and one set to
        // false reads back as 0.
        SetHWPanelConfig(NoBoardsPanelConfig());
        HWPanel* pPanel = GetHWPanel();
        ASSERT_NE(pPanel, nullptr);
        EXPECT_EQ(pPrefs->SetPanelLockMode(0, true, true), eERR_OK);
        EXPECT_EQ(pPanel->GetPanelLockMode(0, true), 1);
        EXPECT_EQ(pPrefs->SetPanelLockMode(0, false, true), eERR_OK);
        EXPECT_EQ(pPanel->GetPanelLockMode(0, true), 0);

        // With the panel deleted, calls answer eERR_POINTER_INVALID, and the void SetShiftLatching
        // has nothing to reach. A panel is then created again before start-up is destroyed.
        DeleteHWPanel();
        EXPECT_EQ(pPrefs->SetPanelLockMode(0, true, true), eERR_POINTER_INVALID);
        EXPECT_EQ(pPrefs->UpdateGUI_UserPrefs(), eERR_POINTER_INVALID);
        pPrefs->SetShiftLatching(true, false); // nothing to reach: no crash
        SetHWPanelConfig(NoBoardsPanelConfig());
    }
    // Destroying start-up leaves no panel-properties object installed.
    EXPECT_EQ(GetPanelProperties(), nullptr);
}
