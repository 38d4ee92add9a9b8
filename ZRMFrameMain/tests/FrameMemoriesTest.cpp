/*
 * Tests how a Frame recalls, saves and stores its memories, with recording fakes installed through
 * InstalledServices in place of the link, the saved stores, the start-up memory builder and the
 * file sync. Each fake appends a text line to one shared CallLog, so a test can compare the whole
 * ordered list of calls one Frame method caused. SaveAllFixture adds a temporary store folder and
 * registers one RecordingStore for every eSavedStore slot. Its tests check that DoSysSaveAll runs
 * the frame's own save, each store of the product variant, the start-up memory file and a final
 * sync, in that order, even when steps fail, and that concurrent calls do not overlap.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CtrlServiceFakes.h"
#include "StoreFolder.h"
#include "frameobj/Frame.h"
#include "platform/ProductSettings.h"

using frameobj::testing::CallLog;
using frameobj::testing::DocumentText;
using frameobj::testing::InstalledServices;
using frameobj::testing::RecordingStartupMemory;
using frameobj::testing::RecordingStore;
using frameobj::testing::RecordingSync;
using frameobj::testing::ServiceChoice;

namespace
{
// Only the DVE links set (not even the settings version a new tree carries).
FrameSettings WithDVELinks(UINT32 uiLinks)
{
    // UnSetAll comes first, so only the flags set after it remain. The code version flag is
    // cleared on its own so that the expected documents below carry nothing but DVELnks.
    FrameSettings settings;
    settings.UnSetAll();
    settings.m_CodeVersionIsSet = false;
    settings.m_DVELinks = uiLinks;
    settings.m_DVELinksIsSet = true;
    return settings;
}

// With a link installed, recalling these settings returns eERR_OK and sends nothing. Without a
// link it still returns eERR_POINTER_INVALID, so the link check comes before the empty check.
FrameSettings NothingSet()
{
    FrameSettings settings;
    settings.UnSetAll();
    return settings;
}

// One recall scenario: link says whether a main link fake is installed, sendResult is what that
// fake's transmit returns, and calls is the exact log the recall must leave behind.
struct RecallCase
{
    const char* name;
    bool link;
    FrameSettings settings;
    bool bProcessInt;
    bool bPreset;
    eSysErrors sendResult;
    eSysErrors expected;
    std::vector<std::string> calls;
};

TEST(FrameMemories, LocalRecallSendsTheSetFieldsOrReportsWhyNot)
{
    // bProcessInt shows up as the last flag of TxEMEM ("1 1" against "1 0"), and bPreset adds
    // CmdType 6 to the frame. A send error such as eERR_TIMEOUT is returned unchanged.
    const std::vector<RecallCase> cases = {
        {"nothing set", true, NothingSet(), true, false, eERR_OK, eERR_OK, {}},
        {"no link, something set", false, WithDVELinks(5), true, false, eERR_OK, eERR_POINTER_INVALID, {}},
        {"no link, nothing set", false, NothingSet(), true, false, eERR_OK, eERR_POINTER_INVALID, {}},
        {"set fields, applied once taken", true, WithDVELinks(5), true, false, eERR_OK, eERR_OK,
         {"TxEMEM 1 1 <Frame Num=\"0\"><DVELnks>5</DVELnks></Frame>"}},
        {"marked as a memory, not applied", true, WithDVELinks(9), false, true, eERR_OK, eERR_OK,
         {"TxEMEM 1 0 <Frame Num=\"0\"><DVELnks>9</DVELnks><CmdType>6</CmdType></Frame>"}},
        {"the send's error", true, WithDVELinks(1), true, false, eERR_TIMEOUT, eERR_TIMEOUT,
         {"TxEMEM 1 1 <Frame Num=\"0\"><DVELnks>1</DVELnks></Frame>"}},
    };
    // One Frame serves every case. The services are rebuilt in each iteration, so every case
    // starts with empty fakes and an empty log.
    Frame frame;
    for (const RecallCase& c : cases)
    {
        // With link false no main link is installed, and any recall then ends in
        // eERR_POINTER_INVALID.
        InstalledServices services(ServiceChoice{.link = c.link});
        services.link.txResult = c.sendResult;
        EXPECT_EQ(frame.RecallEMEMLocal(c.settings, c.bProcessInt, c.bPreset, nullptr), c.expected) << c.name;
        EXPECT_EQ(services.log.Calls(), c.calls) << c.name;
    }
}

TEST(FrameMemories, LocalRecallIntoTheCallersDocumentSendsNothing)
{
    Frame frame;
    InstalledServices services;
    eSysErrors eError = eERR_OK;
    // A batch read from a null source starts as an empty document that the recall can append to.
    FrameXMLData batch(static_cast<const char*>(nullptr), &eError);
    ASSERT_EQ(eError, eERR_OK);
    // When a caller document is given, the frame is written into it instead of being sent. bPreset
    // still adds CmdType 6.
    EXPECT_EQ(frame.RecallEMEMLocal(WithDVELinks(3), true, true, &batch), eERR_OK);
    EXPECT_EQ(DocumentText(&batch), "<Frame Num=\"0\"><DVELnks>3</DVELnks><CmdType>6</CmdType></Frame>");
    EXPECT_TRUE(services.log.Calls().empty());
}

TEST(FrameMemories, FrameSaveGoesToTheMainLink)
{
    // The inner block drops the link-less services before the next InstalledServices replaces
    // them.
    Frame frame;
    {
        InstalledServices services(ServiceChoice{.link = false});
        EXPECT_EQ(frame.SaveEMEM(nullptr), eERR_POINTER_INVALID);
    }
    InstalledServices services;
    services.link.saveResult = eERR_TIMEOUT;
    EXPECT_EQ(frame.SaveEMEM(nullptr), eERR_TIMEOUT);
    services.link.saveResult = eERR_OK;
    // A null file name is logged as "SaveEMEM null", and a given name appears as it was passed.
    EXPECT_EQ(frame.SaveEMEM("mem.xml"), eERR_OK);
    EXPECT_EQ(services.log.Calls(), (std::vector<std::string>{"SaveEMEM null", "SaveEMEM mem.xml"}));
}

// The frame, its link and every store of the save as recording fakes, the
// store folder a temporary one.
class SaveAllFixture : public StoreFolder
{
protected:
    // The store folder is set up before the fakes are registered, so DoSysSaveAll writes into the
    // temporary folder.
    void SetUp() override
    {
        StoreFolder::SetUp();
        // The names must follow the eSavedStore order, since index i both picks the name and is
        // cast back to the slot. The expected call lists depend on this order.
        const char* names[] = {"BusTranslator", "SystemVars", "ShotBox", "Tally",
                               "CustomMap", "RemotePanel", "AllTrans", "AuxUserDefined"};
        for (int i = 0; i < static_cast<int>(eSavedStore::Count); ++i)
        {
            stores.push_back(std::make_unique<RecordingStore>(services.log, names[i]));
            // The fixture keeps ownership of each store, and the frame services keep only a raw
            // pointer to it.
            GetFrameServices().SetSavedStore(static_cast<eSavedStore>(i), stores.back().get());
        }
        GetFrameServices().SetStartupMemory(&memory);
        GetFrameServices().SetFileSync(&sync);
    }
    RecordingStore& Store(eSavedStore which) { return *stores[static_cast<int>(which)]; }
    std::vector<std::string> Calls() { return services.log.Calls(); }

    // memory and sync are declared after services because their initialisers take services.log.
    // This puts all their calls into the same ordered log as the stores and the link.
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    InstalledServices services;
    std::vector<std::unique_ptr<RecordingStore>> stores;
    RecordingStartupMemory memory{services.log};
    RecordingSync sync{services.log};
};

// The start-up memory file that DoSysSaveAll writes inside the store folder.
const char* const kStartupMemory = "CtrlMemStartup.txt";

// The variant leaves out ShotBox, Tally, CustomMap and RemotePanel, while BuildStartupMemory and
// Sync still close both sequences.
TEST_F(SaveAllFixture, EveryStoreOfTheVariantIsSavedThenTheStartupMemoryThenTheFlush)
{
    const struct
    {
        bool bVariant;
        std::vector<std::string> calls;
    } cases[] = {
        {false,
         {"SaveEMEM null", "Save BusTranslator", "Save SystemVars", "Save ShotBox", "Save Tally", "Save CustomMap",
          "Save RemotePanel", "Save AllTrans", "Save AuxUserDefined", "BuildStartupMemory", "Sync"}},
        {true,
         {"SaveEMEM null", "Save BusTranslator", "Save SystemVars", "Save AllTrans", "Save AuxUserDefined",
          "BuildStartupMemory", "Sync"}},
    };
    for (const auto& c : cases)
    {
        services.log.Clear();
        // Removing the previous run's file means the content check below only sees what this run
        // wrote.
        std::filesystem::remove(PathOf(kStartupMemory));
        // The product variant applies only for this iteration's scope.
        const ScopedProductSettings variant(c.bVariant, getKDTHWType());
        EXPECT_EQ(frame->DoSysSaveAll(), eERR_OK);
        EXPECT_EQ(Calls(), c.calls) << "variant " << c.bVariant;
        EXPECT_NE(Read(PathOf(kStartupMemory)).find("<ZRMCtrl Num=\"0\">"), std::string::npos);
        // Only the start-up memory file may remain in the folder, with no temporary file written
        // next to it.
        EXPECT_EQ(Entries(), std::vector<std::string>{kStartupMemory}) << "no temporary file is left";
    }
}

// No failure stops the save. All 11 steps run, and the result is the last failure met, so a
// start-up memory failure (eERR_FAILED) hides an earlier store error.
TEST_F(SaveAllFixture, FailuresAreReportedAndEveryOtherFileIsStillWritten)
{
    struct FailCase
    {
        const char* name;
        eSysErrors frameSave;
        std::vector<std::pair<eSavedStore, int>> failing;
        bool startupUnwritable;
        eSysErrors expected;
    };
    const std::vector<FailCase> cases = {
        {"the frame's own save", eERR_TIMEOUT, {}, false, eERR_TIMEOUT},
        {"one store", eERR_OK, {{eSavedStore::SystemVars, -9993}}, false, static_cast<eSysErrors>(-9993)},
        {"the last failure counts", eERR_TIMEOUT, {{eSavedStore::Tally, -9993}, {eSavedStore::AllTrans, -1}},
         false, static_cast<eSysErrors>(-1)},
        {"the start-up memory", eERR_OK, {}, true, eERR_FAILED},
        {"the start-up memory after a store", eERR_OK, {{eSavedStore::BusTranslator, -9993}}, true, eERR_FAILED},
    };
    for (const FailCase& c : cases)
    {
        services.log.Clear();
        // remove_all is used because an earlier case may have left a directory at this path.
        std::filesystem::remove_all(PathOf(kStartupMemory));
        // The fixture's stores outlive the cases, so every result is reset before this case sets
        // its own failures.
        for (auto& store : stores)
            store->result = 0;
        services.link.saveResult = c.frameSave;
        for (const auto& [which, result] : c.failing)
            Store(which).result = result;
        if (c.startupUnwritable)
            std::filesystem::create_directory(PathOf(kStartupMemory)); // a folder cannot be replaced by the file

        EXPECT_EQ(frame->DoSysSaveAll(), c.expected) << c.name;
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(calls.size(), 11u) << c.name << ": every step ran";
        EXPECT_EQ(calls.back(), "Sync") << c.name;
        EXPECT_EQ(std::filesystem::is_regular_file(PathOf(kStartupMemory)), !c.startupUnwritable) << c.name;
    }
}

// The old file is 4096 bytes of 'x', longer than the new content. Finding no "xxxx" and parsing
// the file again shows it was replaced, not overwritten in place.
TEST_F(SaveAllFixture, AnOldStartupMemoryIsReplacedWhole)
{
    Write(PathOf(kStartupMemory), std::string(4096, 'x'));
    ASSERT_EQ(frame->DoSysSaveAll(), eERR_OK);
    const std::string text = Read(PathOf(kStartupMemory));
    EXPECT_EQ(text.find("xxxx"), std::string::npos);
    eSysErrors eError = eERR_OK;
    FrameXMLData reread(PathOf(kStartupMemory).string(), &eError);
    EXPECT_EQ(eError, eERR_OK);
    EXPECT_EQ(reread.SelectSection(eCtrlSettings, 0), eERR_OK);
}

// When the build fails no file is written, but the sync still runs last.
TEST_F(SaveAllFixture, AFailedStartupMemoryBuildWritesNoFile)
{
    memory.result = eERR_FAILED;
    EXPECT_EQ(frame->DoSysSaveAll(), eERR_FAILED);
    EXPECT_FALSE(std::filesystem::exists(PathOf(kStartupMemory)));
    EXPECT_EQ(Calls().back(), "Sync");
}

// A store whose save counts how many saves run at once.
class OverlapProbe : public SavedStoreIF
{
public:
    // Raises m_maxActive to the number of saves running at this moment. compare_exchange_weak
    // reloads seen when it fails, and the loop stops once seen is at least now. The 5 ms sleep
    // holds each save open long enough for an overlapping call to be counted.
    int Save() override
    {
        const int now = ++m_active;
        int seen = m_maxActive.load();
        while (now > seen && !m_maxActive.compare_exchange_weak(seen, now))
        {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --m_active;
        ++m_saves;
        return 0;
    }
    std::atomic<int> m_active{0};
    std::atomic<int> m_maxActive{0};
    std::atomic<int> m_saves{0};
};

TEST_F(SaveAllFixture, TwoSavesOfEverythingNeverOverlap)
{
    // The probe replaces SystemVars, so every DoSysSaveAll passes through it once.
    OverlapProbe probe;
    GetFrameServices().SetSavedStore(eSavedStore::SystemVars, &probe);
    std::vector<std::thread> threads;
    // Four threads call DoSysSaveAll at once.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([this] { frame->DoSysSaveAll(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(probe.m_saves.load(), 4);
    // A maximum of 1 means no two of the four saves were inside the probe at the same time.
    EXPECT_EQ(probe.m_maxActive.load(), 1);
}
} // namespace
