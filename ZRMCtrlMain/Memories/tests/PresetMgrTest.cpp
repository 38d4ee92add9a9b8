// The memory manager: the 1001 registers built from the store folder, mode
// and number with their reports, the store into a locked register, key
// assignment, deletion with the custom buttons that follow, the processing
// flag, and registers handed out while the table replaces them.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MemoryTestSupport.h"
#include "ctrlmain/FrameLinkHost.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "memories/CustomTranslator.h"
#include "memories/MemoryStartup.h"
#include "memories/PresetMgr.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace memtest;

class PresetMgrFixture : public MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        m_pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(m_pMgr.get());
    }
    void TearDown() override
    {
        SetPresetMgr(nullptr);
        m_pMgr.reset();
        MemoryFixture::TearDown();
    }
    PresetMgr& Mgr() { return *m_pMgr; }

    std::filesystem::path Mem(const std::string& name) const { return m_dir / "MEM" / name; }

    // The memory panel's notifications, "MemMode=1" and "MemNum=5".
    Strings Reports()
    {
        static const std::regex kValue("<(MemMode|MemNum)>(-?[0-9]+)<");
        Strings out;
        for (const std::string& call : Calls({"ProcessXML <ZRMCtrl Num=\"0\"><Memory"}))
        {
            std::smatch m;
            if (std::regex_search(call, m, kValue))
                out.push_back(m[1].str() + "=" + m[2].str());
        }
        return out;
    }

    std::unique_ptr<PresetMgr> m_pMgr;
};

TEST_F(PresetMgrFixture, ModeAndNumberAreReportedModeFirstUnlessTheResultIsNegative)
{
    Store(5, "Five");
    Mgr().LoadData();
    const struct
    {
        tag_eMemoryStoreRecall eMode;
        int iNumber;
        bool bIgnore;
        int iResult;
        Strings reports;
        bool bActive;
    } steps[] = {
        {eStore, 5, false, eERR_OK, {"MemMode=1", "MemNum=5"}, true},
        {eStore, 5, false, eERR_OK, {}, true},        // nothing new
        {eStore, 5, true, eERR_OK, {"MemNum=5"}, true}, // the number again on request
        {eStore, 6, false, eERR_OK, {"MemNum=6"}, true},
        {eRecall, 0, false, eERR_OK, {"MemMode=2", "MemNum=0"}, false},
        {eRecall, 17, false, eERR_NOT_FOUND, {}, false}, // no memory 17: no report
        {eRecall, 5, false, eERR_OK, {"MemNum=5"}, true},
        {eStore, 1001, false, eERR_OK, {"MemMode=1", "MemNum=1001"}, false},
        {eNone, 1001, false, eERR_OK, {"MemMode=0"}, false},
    };
    for (const auto& s : steps)
    {
        log.Clear();
        EXPECT_EQ(Mgr().SetActiveMode(s.eMode, s.iNumber, s.bIgnore), s.iResult) << s.eMode << " " << s.iNumber;
        EXPECT_EQ(Reports(), s.reports) << s.eMode << " " << s.iNumber;
        EXPECT_EQ(Mgr().GetActiveMode(), s.eMode);
        EXPECT_EQ(Mgr().GetActiveMemoryNum(), s.iNumber) << "kept even when refused";
        EXPECT_EQ(Mgr().SetActiveLock(false) == eERR_OK, s.bActive) << s.eMode << " " << s.iNumber;
    }
}

TEST_F(PresetMgrFixture, ReselectingAStoreNumberKeepsTheChoicesAndReportsThem)
{
    Mgr().LoadData();
    EXPECT_EQ(Mgr().SetActiveFMEEnables(FME_ENABLE_PGM, 0, true), eERR_POINTER_INVALID) << "no active register";
    Mgr().SetActiveMode(eStore, 3, false);
    log.Clear();
    EXPECT_EQ(Mgr().SetActiveFMEEnables(FME_ENABLE_PGM, 0, true), eERR_OK);
    EXPECT_EQ(Mgr().SetActiveCustEnables(CUST_ENABLE_ALLTRANS, true), eERR_OK);
    EXPECT_EQ(Calls({"ProcessXML"}).size(), 2U) << "each choice reported";
    Mgr().SetActiveMode(eStore, 4, false);
    EXPECT_TRUE(Mgr().GetActiveFMEEnablesEnabledFlag(FME_ENABLE_PGM, 0));
    EXPECT_FALSE(Mgr().GetActiveFMEEnablesEnabledFlag(FME_ENABLE_PST, 0));
    EXPECT_TRUE(Mgr().GetActiveCustEnablesEnabledFlag(CUST_ENABLE_ALLTRANS));

    EXPECT_EQ(Mgr().DisableAllActive(), eERR_OK);
    EXPECT_FALSE(Mgr().GetActiveFMEEnablesEnabledFlag(FME_ENABLE_ALL, 0));
    EXPECT_EQ(Mgr().EnableAllActive(), eERR_OK);
    EXPECT_TRUE(Mgr().GetActiveFMEEnablesEnabledFlag(FME_ENABLE_ALL, 1));
    EXPECT_TRUE(Mgr().GetActiveStillEnablesEnabledFlag(STILL_ENABLE_ALL));
}

TEST_F(PresetMgrFixture, AStoreIntoALockedRegisterShowsTheMessageAndLeavesItsFiles)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto& screen = static_cast<RecordingGuiControl&>(*gui.GetControl());
    Store(8, "Eight");
    Mgr().LoadData();
    Mgr().setLock(8, true);
    EXPECT_TRUE(Mgr().getLock(8));
    const std::string ctrl = Read(Mem("MEMCtrl8.txt"));
    const std::string frame = Read(Mem("MEMFrame8.txt"));
    ASSERT_EQ(Mgr().SetActiveMode(eStore, 8, false), eERR_OK);
    Mgr().SetActiveFMEEnables(FME_ENABLE_ALL, 1, true);
    EXPECT_EQ(Mgr().ProcessDataActive(), eERR_NOT_APPLICABLE);
    ASSERT_TRUE(screen.ShownMessage().has_value());
    EXPECT_EQ(*screen.ShownMessage(), (RecordingGuiControl::Message{"Memory Register locked. Stored failed",
                                                                    "Error: Store failed", MessageSeverity::Error}));
    EXPECT_EQ(Read(Mem("MEMCtrl8.txt")), ctrl);
    EXPECT_EQ(Read(Mem("MEMFrame8.txt")), frame);

    // Unlocked, the store goes through and the register is rebuilt.
    Mgr().setLock(8, false);
    EXPECT_EQ(Mgr().ProcessDataActive(), eERR_OK);
    EXPECT_TRUE(Mgr().GetFMEEnablesEnabledFlag(8, FME_ENABLE_PGM, 1));
    EXPECT_EQ(Mgr().SetActiveMode(eNone, 0, false), eERR_OK);
    EXPECT_EQ(Mgr().ProcessDataActive(), eERR_POINTER_INVALID);
}

TEST_F(PresetMgrFixture, AKeyBelongsToOneRegister)
{
    for (UINT16 n : {5, 10, 12})
        Store(n, "M" + std::to_string(n));
    Make(5, eRecall)->setKeyAssign(5, true);
    Make(12, eRecall)->setKeyAssign(5, true);
    Mgr().LoadData();
    EXPECT_EQ(Mgr().getMemoryWithKeyAssign(5), 5);
    log.Clear();
    Mgr().setKeyAssign(10, 5);
    EXPECT_EQ(Mgr().getKeyAssign(5), 0);
    EXPECT_EQ(Mgr().getKeyAssign(12), 0);
    EXPECT_EQ(Mgr().getKeyAssign(10), 5);
    EXPECT_EQ(Mgr().getMemoryWithKeyAssign(5), 10);
    EXPECT_EQ(Mgr().getMemoryWithKeyAssign(7), -1);
    EXPECT_EQ(Make(12, eRecall)->getKeyAssign(), 0) << "saved";
    EXPECT_EQ(Make(10, eRecall)->getKeyAssign(), 5) << "saved";
    const Strings told = Calls({"SendMemoryAvailLockName"});
    EXPECT_NE(std::find(told.begin(), told.end(), "SendMemoryAvailLockName 12 1 0 0 M12"), told.end());
    EXPECT_EQ(told.back(), "SendMemoryAvailLockName 10 1 0 5 M10");
    Mgr().setKeyAssign(1001, 5);
    EXPECT_EQ(Mgr().getKeyAssign(1001), 0);
}

TEST_F(PresetMgrFixture, LoadingBuildsEveryRegisterAndTellsTheMenuAndTheCustomButtons)
{
    Store(1, "First");
    Store(2, "Second");
    Store(1000, "Last");
    Maps().setCustomButtonData(0, 2, ecmt_Memory, 3); // no memory 3
    Maps().setCustomButtonData(0, 5, ecmt_Memory, 2);
    log.Clear();
    sink.m_sent.clear();
    Mgr().LoadData();
    EXPECT_TRUE(Mgr().Exist(1));
    EXPECT_FALSE(Mgr().Exist(3));
    EXPECT_TRUE(Mgr().Exist(1000));
    EXPECT_EQ(Mgr().getDescription(2), "Second");
    EXPECT_EQ(Calls({"SendMemoryAvailLockName"}),
              (Strings{"SendMemoryAvailLockName 1 1 0 0 First", "SendMemoryAvailLockName 2 1 0 0 Second",
                       "SendMemoryAvailLockName 1000 1 0 0 Last"}));
    EXPECT_EQ(Calls({"SendMemory"}).size(), 3U * 9U);
    EXPECT_EQ(Maps().getButtonCustomMapType(0, 2), ecmt_NoMapType) << "mapped to a memory that is not there";
    EXPECT_EQ(Maps().getButtonValue(0, 5), 2);
    const auto desc = std::find(sink.m_sent.begin(), sink.m_sent.end(),
                                RecordingSink::Sent{"2,2", "CB_DescButton", "Second"});
    EXPECT_NE(desc, sink.m_sent.end());

    EXPECT_EQ(Mgr().GetPreset(1001), nullptr);
    EXPECT_FALSE(Mgr().Exist(1001));
    EXPECT_EQ(Mgr().getDescription(1001), "");
    EXPECT_FALSE(Mgr().getLock(1001));
    EXPECT_EQ(Mgr().GetFMEEnables(1001, FME_ENABLE_PGM, 0), 0);
    EXPECT_EQ(Mgr().GetFMEEnables(1, FME_ENABLE_PGM, 0), eMEM_FUNC_ENABLED);
}

// The table is built from one listing of the folder: each register must be
// the one its own load builds, whatever lies beside the memories.
TEST_F(PresetMgrFixture, EveryLoadedRegisterIsTheOneItsOwnLoadBuildsWhateverTheFolderHolds)
{
    for (UINT16 n : {0, 4, 5, 6, 7, 10, 999, 1000})
        Store(n, "M" + std::to_string(n));
    std::filesystem::remove(Mem("MEMFrame5.txt"));             // one part only
    Write(Mem("MEMFrame6.txt"), "");                           // an empty part
    std::filesystem::rename(Mem("MEMCtrl7.txt"), Mem("MEMCtrl07.txt")); // not register 7's name
    std::filesystem::rename(Mem("MEMFrame7.txt"), Mem("MEMFrame7.txt.bak"));
    Write(Mem("MEMCtrl1001.txt"), "x");                        // no such register
    Write(Mem("MEMFrame+2.txt"), "x");
    Write(Mem("MEMCtrl 3.txt"), "x");
    std::filesystem::create_directory(Mem("MEMFrame8.txt"));   // a folder by a part's name
    Write(Mem("MEMCtrl8.txt"), "x");
    Write(Mem("OTHER9.txt"), "x");
    std::filesystem::create_symlink(Mem("MEMFrame10.txt"), Mem("MEMFrame11.txt"));
    std::filesystem::create_symlink(Mem("MEMCtrl10.txt"), Mem("MEMCtrl11.txt"));
    Mgr().LoadData();

    Strings told;
    for (UINT16 n = 0; n <= 1000; ++n)
    {
        SCOPED_TRACE(n);
        const std::shared_ptr<const Preset> loaded = Mgr().GetPreset(n);
        ASSERT_NE(loaded, nullptr);
        eSysErrors eError = eERR_OK;
        const std::unique_ptr<Preset> alone = Make(n, eRecall, &eError);
        EXPECT_EQ(loaded->Exist(), alone->Exist());
        EXPECT_EQ(eError == eERR_OK, alone->Exist());
        EXPECT_STREQ(loaded->GetFrameFileName(), alone->GetFrameFileName());
        EXPECT_STREQ(loaded->GetCtrlFileName(), alone->GetCtrlFileName());
        EXPECT_EQ(loaded->getType(), eRecall);
        EXPECT_EQ(loaded->getDescription(), alone->getDescription());
        EXPECT_EQ(loaded->getLock(), alone->getLock());
        EXPECT_EQ(loaded->getKeyAssign(), alone->getKeyAssign());
        EXPECT_EQ(loaded->GetFMEEnables(FME_ENABLE_PGM, 0), alone->GetFMEEnables(FME_ENABLE_PGM, 0));
        EXPECT_EQ(loaded->GetFMEEnablesAvailFlag(FME_ENABLE_ALL, 1), alone->GetFMEEnablesAvailFlag(FME_ENABLE_ALL, 1));
        EXPECT_EQ(loaded->GetAUXSrcEnables(3), alone->GetAUXSrcEnables(3));
        EXPECT_EQ(loaded->GetStillEnablesAvailFlag(STILL_ENABLE_ALL),
                  alone->GetStillEnablesAvailFlag(STILL_ENABLE_ALL));
        if (alone->Exist())
            told.push_back("SendMemoryAvailLockName " + std::to_string(n) + " 1 0 0 " + alone->getDescription());
    }
    EXPECT_EQ(told, (Strings{"SendMemoryAvailLockName 0 1 0 0 M0", "SendMemoryAvailLockName 4 1 0 0 M4",
                             "SendMemoryAvailLockName 10 1 0 0 M10", "SendMemoryAvailLockName 11 1 0 0 M10",
                             "SendMemoryAvailLockName 999 1 0 0 M999", "SendMemoryAvailLockName 1000 1 0 0 M1000"}))
        << "the folder as meant";
    EXPECT_EQ(Calls({"SendMemoryAvailLockName"}), told) << "the menu hears of the stored memories alone, in order";
    for (UINT16 n : {1, 5, 6, 7, 8, 12, 998})
    {
        const auto cleared = std::find(sink.m_sent.begin(), sink.m_sent.end(),
                                       RecordingSink::Sent{std::to_string(n), "CB_MemoryClear", ""});
        EXPECT_NE(cleared, sink.m_sent.end()) << n;
    }
    EXPECT_EQ(std::count_if(sink.m_sent.begin(), sink.m_sent.end(),
                            [](const RecordingSink::Sent& s) { return s.property == "CB_MemoryClear"; }),
              1000 - 5)
        << "every location but the five stored ones (location 0 is none)";
}

TEST_F(PresetMgrFixture, DeletingAMemoryRemovesItsFilesAndUnmapsItsButtonsOnEveryBus)
{
    Store(12, "Twelve");
    Mgr().LoadData();
    Maps().setCustomButtonData(0, 2, ecmt_Memory, 12);
    Maps().setCustomButtonData(9, 4, ecmt_Memory, 12);
    Maps().setCustomButtonData(9, 5, ecmt_Memory, 13);
    log.Clear();
    Mgr().Delete(12);
    EXPECT_FALSE(Mgr().Exist(12));
    EXPECT_FALSE(std::filesystem::exists(Mem("MEMCtrl12.txt")));
    EXPECT_EQ(Maps().getButtonCustomMapType(0, 2), ecmt_NoMapType);
    EXPECT_EQ(Maps().getButtonCustomMapType(9, 4), ecmt_NoMapType);
    EXPECT_EQ(Maps().getButtonValue(9, 5), 13);
    EXPECT_EQ(Calls({"SendMemoryAvailLockName"}), Strings{"SendMemoryAvailLockName 12 0 0 0  "});
    EXPECT_EQ(Calls({"ProcessXML <ZRMCtrl Num=\"0\"><CustomPanelTag"}).size(), 2U) << "both buttons redrawn";
}

// A name of a part that holds no regular file is read as no file: the
// start-up neither waits on a FIFO (it would until something wrote to it,
// holding the manager's lock) nor takes a folder for a part; it says so
// once per register and goes on.
TEST_F(PresetMgrFixture, ANameThatHoldsNoRegularFileIsReadAsNoFileAndTheStartUpGoesOn)
{
    for (UINT16 n : {5, 6, 7})
        Store(n, "M" + std::to_string(n));
    std::filesystem::remove(Mem("MEMCtrl5.txt"));
    ASSERT_EQ(::mkfifo(Mem("MEMCtrl5.txt").c_str(), 0600), 0);
    std::filesystem::remove(Mem("MEMFrame6.txt"));
    std::filesystem::create_directory(Mem("MEMFrame6.txt"));
    LogCapture captured;
    auto load = std::async(std::launch::async, [this] { Mgr().LoadData(); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // A writer that closes at once lets a reader waiting on the FIFO go.
        const int fd = ::open(Mem("MEMCtrl5.txt").c_str(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        load.wait();
        FAIL() << "the load waited on the FIFO";
    }
    EXPECT_FALSE(Mgr().Exist(5));
    EXPECT_FALSE(Mgr().Exist(6));
    EXPECT_TRUE(Mgr().Exist(7));
    EXPECT_EQ(Mgr().getDescription(7), "M7");
    const std::string all = captured.All();
    for (const std::string line : {"Memory 5: MEM/MEMCtrl5.txt is no regular file; not read",
                                   "Memory 6: MEM/MEMFrame6.txt is no regular file; not read"})
    {
        const size_t first = all.find(line);
        EXPECT_NE(first, std::string::npos) << line << "\n" << all;
        EXPECT_EQ(all.find(line, first + 1), std::string::npos) << "said once: " << line;
    }
    eSysErrors eError = eERR_OK;
    EXPECT_FALSE(Make(6, eRecall, &eError)->Exist());
    EXPECT_EQ(eError, eERR_PRESET_NUM_EMPTY);
}

// A store that reports failure may have put its pair in place all the same
// (only the last folder sync failed), or half of it (the frame file's rename
// failed, its new content left in its temporary file): the manager's
// register shows what the files hold, completing a half-done pair as a load
// does, and so does the next start.
TEST_F(PresetMgrFixture, AStoreReportedFailedShowsThePairItLeft)
{
    const std::string folderSync = "fsync " + (m_dir / "MEM").string();
    const std::string frameTarget = " " + Mem("MEMFrame8.txt").string();
    auto isFrameRename = [&](const std::string& call) {
        return call.rfind("rename ", 0) == 0 && call.size() > frameTarget.size() &&
               call.compare(call.size() - frameTarget.size(), frameTarget.size(), frameTarget) == 0;
    };
    // Whether a call fails, with a flag kept across the calls of one store.
    using Failure = std::function<bool(const std::string& call, bool& bArmed)>;
    const struct
    {
        const char* szCase;
        Failure fail;
    } cases[] = {
        {"only the last folder sync failed",
         [&](const std::string& call, bool& bFrameRenamed) {
             bFrameRenamed = bFrameRenamed || isFrameRename(call);
             return bFrameRenamed && call == folderSync;
         }},
        {"the frame file's rename failed",
         [&](const std::string& call, bool& bFailedOnce) {
             if (bFailedOnce || !isFrameRename(call))
                 return false;
             bFailedOnce = true;
             return true;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        Store(8, "Old");
        Mgr().LoadData();
        ASSERT_EQ(Mgr().getDescription(8), "Old");
        ASSERT_FALSE(Mgr().GetFMEEnablesEnabledFlag(8, FME_ENABLE_PGM, 1));
        Mgr().SetActiveMode(eStore, 8, true);
        Mgr().SetActiveDescription("New");
        Mgr().SetActiveFMEEnables(FME_ENABLE_ALL, 1, true);
        log.Clear();
        {
            RecordingFileCalls calls;
            bool bState = false;
            calls.fail = [&](const std::string& call) { return c.fail(call, bState); };
            EXPECT_EQ(Mgr().ProcessDataActive(), eERR_FAILED);
            EXPECT_TRUE(bState) << "the failure was injected";
        }
        EXPECT_EQ(Mgr().getDescription(8), "New");
        EXPECT_TRUE(Mgr().GetFMEEnablesEnabledFlag(8, FME_ENABLE_PGM, 1));
        EXPECT_EQ(Calls({"SendMemoryAvailLockName"}), Strings{"SendMemoryAvailLockName 8 1 0 0 New"});
        EXPECT_EQ(PairStampIn(Read(Mem("MEMCtrl8.txt"))), PairStampIn(Read(Mem("MEMFrame8.txt"))));
        PresetMgr restarted;
        restarted.LoadData();
        EXPECT_EQ(restarted.getDescription(8), "New");
        EXPECT_TRUE(restarted.GetFMEEnablesEnabledFlag(8, FME_ENABLE_PGM, 1));
        Mgr().SetActiveMode(eNone, 0, false);
    }
}

// The fault this mends: a query used the register a store or a delete was
// freeing. A handle keeps the register it was taken from.
TEST_F(PresetMgrFixture, AHandleOutlivesTheRegisterTheTableReplaces)
{
    Store(7, "Seven");
    Mgr().LoadData();
    std::shared_ptr<const Preset> held = Mgr().GetPreset(7);
    ASSERT_NE(held, nullptr);
    Mgr().Delete(7);
    Mgr().setDescription(7, "Gone");
    EXPECT_EQ(held->getDescription(), "Seven");
    EXPECT_NE(Mgr().GetPreset(7), held);
    Store(7, "Again");
    EXPECT_EQ(Mgr().RefreshPresetInfoAfterStore(7), eERR_OK);
    EXPECT_EQ(Mgr().getDescription(7), "Again");
    Mgr().setDescription(7, "Renamed");
    EXPECT_EQ(Mgr().getDescription(7), "Renamed");
    EXPECT_EQ(Make(7, eRecall)->getDescription(), "Renamed") << "saved";
}

// The menu, told of a store from inside the processing, reads the flag set;
// another thread reads it at the same moment without waiting for the store.
TEST_F(PresetMgrFixture, TheProcessingFlagIsSetForObserversAndReadWithoutWaiting)
{
    class FlagMenu : public FakeMenu
    {
    public:
        FlagMenu(CallLog& log, PresetMgr& mgr) : FakeMenu(log), m_mgr(mgr) {}
        int SendMemoryAvailLockName(unsigned int, bool, bool, int, const std::string&) override
        {
            bSeenOnThread = m_mgr.GetProcessDataInProgress();
            auto other = std::async(std::launch::async, [this] { return m_mgr.GetProcessDataInProgress(); });
            bOtherReady = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            bSeenElsewhere = bOtherReady && other.get();
            return eERR_OK;
        }
        bool bSeenOnThread = false;
        bool bOtherReady = false;
        bool bSeenElsewhere = false;

    private:
        PresetMgr& m_mgr;
    };
    EXPECT_FALSE(Mgr().GetProcessDataInProgress());
    FlagMenu flagMenu(log, Mgr());
    SetMemoryMenu(&flagMenu);
    Mgr().SetActiveMode(eStore, 30, false);
    Mgr().SetActiveFMEEnables(FME_ENABLE_PGM, 0, true);
    EXPECT_EQ(Mgr().ProcessDataActive(), eERR_OK);
    SetMemoryMenu(&menu);
    EXPECT_TRUE(flagMenu.bSeenOnThread);
    EXPECT_TRUE(flagMenu.bOtherReady) << "the second thread waited for the store";
    EXPECT_TRUE(flagMenu.bSeenElsewhere);
    EXPECT_FALSE(Mgr().GetProcessDataInProgress());
}
// The frame links skip their keepalive while a memory is processed and wait
// for the manager before their periodic service.
TEST_F(PresetMgrFixture, TheLinksHostAnswersFromTheManager)
{
    ASSERT_EQ(ConnectFrameLinks(m_pFrame), eERR_OK);
    FrameLinkHost* pHost = GetFrameLinkHost();
    ASSERT_NE(pHost, nullptr);
    EXPECT_TRUE(pHost->HasMemoryManager()) << "without the memories' hooks the links do not wait";
    InstallMemoryServices();
    EXPECT_TRUE(pHost->HasMemoryManager());
    EXPECT_FALSE(pHost->GetMemoryProcessingInProgress());
    SetPresetMgr(nullptr);
    EXPECT_FALSE(pHost->HasMemoryManager());
    EXPECT_FALSE(pHost->GetMemoryProcessingInProgress());
    SetPresetMgr(m_pMgr.get());
    RemoveMemoryServices();
    DisconnectFrameLinks();
}
} // namespace

namespace
{
using namespace memtest;

class PresetUploadFixture : public PresetMgrFixture
{
};

// An uploaded part is read by the memory's own reader before it is stored:
// a value that reader would replace or drop for being out of its range
// refuses the upload, and the memory's files stay as they were.
TEST_F(PresetUploadFixture, AnUploadedPartIsStoredOnlyWhenTheMemorysReaderTakesEveryValue)
{
    Store(5, "Five");
    Mgr().LoadData();
    const std::string ctrl = Read(Mem("MEMCtrl5.txt"));
    const std::string frame = Read(Mem("MEMFrame5.txt"));
    ASSERT_FALSE(ctrl.empty());
    ASSERT_FALSE(frame.empty());

    // What the controller stored itself goes back in unchanged.
    EXPECT_EQ(Mgr().StoreUploadedPart(5, true, ctrl), eERR_OK);
    EXPECT_EQ(Mgr().StoreUploadedPart(5, false, frame), eERR_OK);
    EXPECT_EQ(Mgr().StoreUploadedPart(5, true,
                                      "<CtrlMEM Num=\"0\"><Desc>Aux</Desc><MemAUX Num=\"0\"><MemAUXSub Num=\"2\">"
                                      "<AuxSource>73</AuxSource></MemAUXSub></MemAUX></CtrlMEM>"),
              eERR_OK)
        << "the last button of a bus map";
    const std::string stored = Read(Mem("MEMCtrl5.txt"));

    const std::regex kTransType("<TransType>-?[0-9]+</TransType>");
    ASSERT_TRUE(std::regex_search(frame, kTransType)) << "the stored M/E carries its transition type";
    const struct
    {
        bool bCtrlPart;
        std::string text;
        const char* szWhy;
    } cases[] = {
        {true,
         "<CtrlMEM Num=\"0\"><Desc>Bad</Desc><MemAUX Num=\"0\"><MemAUXSub Num=\"2\"><AuxSource>74</AuxSource>"
         "</MemAUXSub></MemAUX></CtrlMEM>",
         "an aux source button past the bus map's"},
        {true,
         "<CtrlMEM Num=\"0\"><Desc>Bad</Desc><MemAUX Num=\"0\"><MemAUXSub Num=\"0\"><AuxSource>-2</AuxSource>"
         "</MemAUXSub></MemAUX></CtrlMEM>",
         "an aux source button below none"},
        {false, std::regex_replace(frame, kTransType, "<TransType>999</TransType>",
                                   std::regex_constants::format_first_only),
         "a transition type out of the M/E reader's range"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mgr().StoreUploadedPart(5, c.bCtrlPart, c.text), eERR_CLASS_INSTANTIATE_FAILED) << c.szWhy;
        EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), stored) << c.szWhy;
        EXPECT_EQ(Read(Mem("MEMFrame5.txt")), frame) << c.szWhy;
    }
    EXPECT_EQ(Mgr().getDescription(5), "Aux");
}
} // namespace

namespace
{
using namespace memtest;

// An uploaded part makes a pair with the memory's other part as stored,
// whichever store wrote it: a stamp of another store gives way to the other
// part's (or goes, where that has none), a part without one takes the other
// part's; the memory loads with it, and the other file stays as it was.
TEST_F(PresetUploadFixture, AnUploadedPartPairsWithTheOtherPartAsStored)
{
    Store(5, "Five");
    Store(6, "Six");
    Mgr().LoadData();
    const std::string ctrl5 = Read(Mem("MEMCtrl5.txt"));
    const std::string frame5 = Read(Mem("MEMFrame5.txt"));
    const std::string ctrl6 = Read(Mem("MEMCtrl6.txt"));
    const std::string frame6 = Read(Mem("MEMFrame6.txt"));
    const struct
    {
        const char* szCase;
        bool bCtrlPart;
        std::string upload;
        std::string other; // the other part as stored before the upload
        std::string stored;
        const char* szDescription;
    } cases[] = {
        {"another memory's controller part", true, ctrl6, frame5, WithPairStamp(ctrl6, PairStampIn(frame5)), "Six"},
        {"another memory's frame part", false, frame6, ctrl5, WithPairStamp(frame6, PairStampIn(ctrl5)), "Five"},
        {"a controller part without a stamp", true, WithoutPairStamp(ctrl6), frame5,
         WithPairStamp(ctrl6, PairStampIn(frame5)), "Six"},
        {"a frame part without a stamp", false, WithoutPairStamp(frame6), ctrl5,
         WithPairStamp(frame6, PairStampIn(ctrl5)), "Five"},
        {"a controller part without a stamp beside a frame part without one", true, WithoutPairStamp(ctrl6),
         WithoutPairStamp(frame5), WithoutPairStamp(ctrl6), "Six"},
        {"a controller part beside a frame part without a stamp", true, ctrl6, WithoutPairStamp(frame5),
         WithoutPairStamp(ctrl6), "Six"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        const auto file = Mem(c.bCtrlPart ? "MEMCtrl5.txt" : "MEMFrame5.txt");
        const auto otherFile = Mem(c.bCtrlPart ? "MEMFrame5.txt" : "MEMCtrl5.txt");
        Write(Mem("MEMCtrl5.txt"), ctrl5);
        Write(Mem("MEMFrame5.txt"), frame5);
        Write(otherFile, c.other);
        EXPECT_EQ(Mgr().StoreUploadedPart(5, c.bCtrlPart, c.upload), eERR_OK);
        EXPECT_EQ(Read(file), c.stored);
        EXPECT_EQ(Read(otherFile), c.other);
        eSysErrors eLoad = eERR_FAILED;
        auto p = Make(5, eRecall, &eLoad);
        EXPECT_EQ(eLoad, eERR_OK);
        EXPECT_EQ(p->getDescription(), c.szDescription);
        EXPECT_EQ(Mgr().getDescription(5), c.szDescription);
    }
}
} // namespace

namespace
{
using namespace memtest;

// A load reads a part's stamp from the file's last bytes: an upload is
// stored as the XML layer writes a part, whatever follows its root, so that
// the stamp it takes is where the load finds it. The memory loads and
// recalls, in the manager's register and in a fresh one.
TEST_F(PresetUploadFixture, AnUploadWithMuchAfterItsRootStillLoadsAndRecalls)
{
    Store(5, "Five");
    Store(6, "Six");
    const std::string ctrl6 = Read(Mem("MEMCtrl6.txt"));
    const std::string frame6 = Read(Mem("MEMFrame6.txt"));
    const std::string blanks(600, ' ');
    const std::string comment = "\n<!-- " + std::string(600, 'c') + " -->\n";
    const struct
    {
        const char* szCase;
        bool bCtrlPart;
        std::string upload;
        const char* szDescription;
    } cases[] = {
        {"a controller part followed by blanks", true, ctrl6 + blanks + "\n", "Six"},
        {"a controller part followed by a long comment", true, ctrl6 + comment, "Six"},
        {"a frame part followed by blanks", false, frame6 + "\n" + blanks, "Five"},
        {"a frame part followed by a long comment", false, frame6 + comment, "Five"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        Store(5, "Five");
        Mgr().LoadData();
        const std::string other = Read(Mem(c.bCtrlPart ? "MEMFrame5.txt" : "MEMCtrl5.txt"));
        ASSERT_EQ(Mgr().StoreUploadedPart(5, c.bCtrlPart, c.upload), eERR_OK);
        EXPECT_EQ(Read(Mem(c.bCtrlPart ? "MEMCtrl5.txt" : "MEMFrame5.txt")),
                  AsStoredFile(WithoutPairStamp(c.bCtrlPart ? ctrl6 : frame6), PairStampIn(other)));
        EXPECT_EQ(Read(Mem(c.bCtrlPart ? "MEMFrame5.txt" : "MEMCtrl5.txt")), other) << "the other part as it was";

        EXPECT_EQ(Mgr().getDescription(5), c.szDescription);
        EXPECT_EQ(Mgr().SetActiveMode(eRecall, 5, true), eERR_OK);
        log.Clear();
        EXPECT_EQ(Mgr().ProcessDataActive(), eERR_OK);
        EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U) << "recalled";
        Mgr().SetActiveMode(eNone, 0, false);
        eSysErrors eLoad = eERR_FAILED;
        auto fresh = Make(5, eRecall, &eLoad);
        EXPECT_EQ(eLoad, eERR_OK);
        EXPECT_EQ(fresh->getDescription(), c.szDescription);
        EXPECT_EQ(fresh->ProcessData(), eERR_OK);
    }
}
} // namespace
