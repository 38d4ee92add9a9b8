// The recall of a memory: the order in which the panel, the frame link and
// the banks hear of it, a link that refuses, the sections a loaded memory
// offers, the input selection, the product variant's aux lock, the DVE
// channels' last-memory report, and the whole-system backup with the
// adjustment of an older version's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "MemoryTestSupport.h"
#include "ctrlmain/BackupMemoryHooks.h"
#include "elements/Translations.h"
#include "memories/MemoryStartup.h"

using namespace memtest;

namespace
{
// Exercises the recall of stored memories and the whole-system backup against the fixture's fakes,
// judging each case by the calls those fakes log, the reports the sink receives and the files left
// on disk. RecallFixture adds Store, which builds a store-kind memory, lets a lambda pick its
// sections and processes it, and IndexOf, which finds a logged call by its prefix. Most tests
// store first, make a recall of the same number, then clear the log and the sink so that only the
// recall's own calls are compared. The link's result, the product variant and the file-call
// recorder are changed per case, and the backup hooks exist only between InstallMemoryServices and
// RemoveMemoryServices.
class RecallFixture : public MemoryFixture
{
protected:
    // Stores memory uiNumber with the sections `choose` picks.
    void Store(UINT16 uiNumber, const std::function<void(Preset&)>& choose)
    {
        auto p = Make(uiNumber, eStore);
        choose(*p);
        // A fatal failure here returns only from this helper, so the calling test goes on with
        // whatever memory was left.
        ASSERT_EQ(p->ProcessData(), eERR_OK);
    }
    // Index of the first call starting with the prefix, -1 when none.
    int IndexOf(const Strings& calls, const std::string& prefix, int iFrom = 0)
    {
        // Searching starts at iFrom, so a caller can look for a second match after an earlier one.
        for (size_t i = static_cast<size_t>(iFrom); i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RecallFixture, ARecallTellsThePanelThenSendsOneDocumentThenNamesTheBanks)
{
    // The panel reports mode 1 for M/E 0, and the first expected notice carries BGARMNoUpdate 1
    // for that M/E.
    ops.Set("GetBGARMMode", MIXER_PANEL, 0, 0, 1);
    Store(20, [](Preset& p) {
        p.SetFMEEnables(FME_ENABLE_PGM, 0, true);
        p.SetFMEEnables(FME_ENABLE_EFFECTS, 0, true);
        p.SetHMEEnables(HME_ENABLE_RATE, 0, true);
        p.SetSYSEnables(SYS_ENABLE_USER_DEFS, "", true);
    });
    eSysErrors e = eERR_OK;
    auto p = Make(20, eRecall, &e);
    ASSERT_EQ(e, eERR_OK);
    // The log is cleared after Make, so calls made while the memory loads are not compared.
    log.Clear();
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    const Strings calls = Calls({"ProcessXML", "HandlePresetRecall", "TxEMEM", "UserLists"});
    const Strings expectedStarts = {
        "ProcessXML <ZRMCtrl Num=\"0\"><ME Num=\"0\"><BGARMNoUpdate>1</BGARMNoUpdate>",
        "HandlePresetRecall",
        "TxEMEM 1 1 <Frame Num=\"0\">",
        "ProcessXML <ZRMCtrl Num=\"0\"><ME Num=\"0\"><MemLoad>20</MemLoad>",
        "ProcessXML <ZRMCtrl Num=\"0\"><HME Num=\"0\"><MemLoad>20</MemLoad>",
        "UserLists LoadFromPreloaded",
    };
    // The sizes must match before the loop, or indexing expectedStarts could run past its end.
    ASSERT_EQ(calls.size(), expectedStarts.size()) << ::testing::PrintToString(calls);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind(expectedStarts[i], 0), 0u) << calls[i];
    // CmdType 6 marks a preset recall; the backup restore below sends its document without any
    // CmdType.
    EXPECT_NE(calls[2].find("<CmdType>6</CmdType>"), std::string::npos);
    // Only M/E 0 sections were stored, so the frame document holds no M/E 1 block.
    EXPECT_EQ(calls[2].find("<FME Num=\"1\">"), std::string::npos) << "M/E 2 was not stored";
}

TEST_F(RecallFixture, ARefusedMemoryDocumentIsTheResultAndNoBankIsTold)
{
    Store(21, [](Preset& p) {
        p.SetFMEEnables(FME_ENABLE_RATE, 1, true);
        p.SetDVEEnables(DVE_ENABLE_CHNL1, "", true);
        p.SetSYSEnables(SYS_ENABLE_USER_DEFS, "", true);
    });
    auto p = Make(21, eRecall);
    // The link refuses with a timeout, and ProcessData returns that same code.
    link.txResult = eERR_TIMEOUT;
    log.Clear();
    sink.m_sent.clear();
    EXPECT_EQ(p->ProcessData(), eERR_TIMEOUT);
    // The three calls left are the recall handler, the refused TxEMEM and the user lists; no
    // ProcessXML bank notice follows the refusal.
    EXPECT_EQ(Calls({"HandlePresetRecall", "TxEMEM", "ProcessXML", "UserLists"}).size(), 3u);
    EXPECT_EQ(IndexOf(log.Calls(), "ProcessXML"), -1) << "no bank notice";
    EXPECT_NE(IndexOf(log.Calls(), "UserLists LoadFromPreloaded"), -1) << "the post-recall step still runs";
    EXPECT_TRUE(sink.m_sent.empty()) << "no last-memory report";

    // With the ops removed, the recall returns eERR_POINTER_INVALID before any TxEMEM, yet the
    // user lists are still loaded.
    SetCtrlMainOps(nullptr);
    log.Clear();
    EXPECT_EQ(p->ProcessData(), eERR_POINTER_INVALID);
    EXPECT_EQ(Calls({"TxEMEM", "UserLists"}), Strings{"UserLists LoadFromPreloaded"});
}

TEST_F(RecallFixture, ALoadedMemoryOffersExactlyTheSectionsItHolds)
{
    Maps().setCustomButtonData(2, 0, ecmt_Memory, 22);
    Store(22, [](Preset& p) {
        p.SetFMEEnables(FME_ENABLE_KEY2, 1, true);
        p.SetHMEEnables(HME_ENABLE_EFFECTS, 0, true);
        p.SetAUXSrcEnables(255, true, false, true);
        for (int e : {SYS_ENABLE_INPUT_MAP, SYS_ENABLE_TALLY, SYS_ENABLE_COLOR_BG, SYS_ENABLE_WIDESCREEN,
                      SYS_ENABLE_MVR, SYS_ENABLE_DVE_ASSIGN, SYS_ENABLE_USER_DEFS})
            p.SetSYSEnables(e, "", true);
        p.SetSYSEnables(SYS_ENABLE_INPUT, "1 2 5", true);
        p.SetDVEEnables(DVE_ENABLE_CHNL3, "", true);
        p.SetCustEnables(CUST_ENABLE_ALLTRANS, true);
        p.SetCustEnables(CUST_ENABLE_ME2_ROW_BTNS, true);
        p.SetStillEnables(STILL_ENABLE_BUFFER2, true);
    });
    auto p = Make(22, eRecall);
    // Joins each enable value as one digit: FME_ENABLE_KEY2 set on M/E 1 reads "0002000", so KEY2
    // is the fourth of seven sections, and a held section reports 2.
    auto row = [](auto get, int iCount) {
        std::string s;
        for (int e = 0; e < iCount; ++e)
            s += std::to_string(get(e));
        return s;
    };
    // Nothing was stored for M/E 0, so all seven of its sections read 0.
    EXPECT_EQ(row([&](int e) { return p->GetFMEEnables(e, 0); }, FME_ENABLE_ALL), "0000000");
    EXPECT_EQ(row([&](int e) { return p->GetFMEEnables(e, 1); }, FME_ENABLE_ALL), "0002000");
    EXPECT_EQ(row([&](int e) { return p->GetHMEEnables(e, 0); }, HME_ENABLE_ALL), "000200");
    // Of the nine system sections, only the third and the sixth are not offered.
    EXPECT_EQ(row([&](int e) { return p->GetSYSEnables(e); }, SYS_ENABLE_ALL), "220220222");
    // The input text stored as "1 2 5" is offered back as "255".
    EXPECT_EQ(p->GetSYSEnablesString(SYS_ENABLE_INPUT), "255");
    EXPECT_EQ(row([&](int e) { return p->GetAUXSrcEnables(e); }, 8), "22222200");
    // Only aux sources were enabled at store, so no aux rate is offered.
    EXPECT_EQ(row([&](int e) { return p->GetAUXRateEnables(e); }, 8), "00000000");
    EXPECT_EQ(row([&](int e) { return p->GetDVEEnables(e); }, DVE_ENABLE_ALL), "0020");
    EXPECT_EQ(row([&](int e) { return p->GetCustEnables(e); }, CUST_ENABLE_ALL), "20020");
    EXPECT_EQ(row([&](int e) { return p->GetStillEnables(e); }, STILL_ENABLE_ALL), "020");
}

TEST_F(RecallFixture, TheInputTextSelectsCardsAndInputs)
{
    const struct
    {
        const char* text;
        // "all" stands for every one of the 4 × 8 native inputs; the universal column counts the 6
        // × 2 channels the same way.
        const char* native;    // "card input" selected, or "" for none; "all" for every
        const char* universal; // "card channel"
    } cases[] = {
        {"255", "all", "all"}, {"255 2", "all", "all"}, {"1 2 5", "2 5", ""}, {"2 5 1", "", "5 1"},
        {"1 2", "", ""},       {"", "", ""},            {"x 2 5", "", ""},  {"1  2 5", "0 2", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const sInputSelection s(c.text);
        std::string native;
        std::string universal;
        int iNative = 0;
        int iUniversal = 0;
        // Native inputs are checked only on cards 0 to 3, universal channels only on channels 0
        // and 1.
        for (int card = 0; card < 6; ++card)
            for (int in = 0; in < 8; ++in)
            {
                if (card < 4 && s.NativeInput(card, in))
                {
                    ++iNative;
                    native = std::to_string(card) + " " + std::to_string(in);
                }
                if (in < 2 && s.UniversalChannel(card, in))
                {
                    ++iUniversal;
                    universal = std::to_string(card) + " " + std::to_string(in);
                }
            }
        // When only some inputs are selected, native names the last selected one, so a text
        // selecting card 2 input 5 reads "2 5".
        EXPECT_EQ(iNative == 32 ? std::string("all") : iNative == 0 ? std::string() : native, c.native);
        EXPECT_EQ(iUniversal == 12 ? std::string("all") : iUniversal == 0 ? std::string() : universal, c.universal);
        // Unless every input is selected, a text selects at most one native input.
        EXPECT_LE(iNative == 32 ? 1 : iNative, 1);
    }
}

TEST_F(RecallFixture, AMemoryOfOneInputStoresAndSendsOnlyThatInput)
{
    Store(23, [](Preset& p) { p.SetSYSEnables(SYS_ENABLE_INPUT, "1 2 5", true); });
    auto p = Make(23, eRecall);
    ASSERT_EQ(p->GetSYSEnablesString(SYS_ENABLE_INPUT), "255");
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    // After the recall, the frame settings hold what was sent over the link.
    FrameSettings& sent = *p->GetFrameSettings();
    std::string held;
    // Lists each native input and universal channel carrying any setting; the stored text "1 2 5"
    // leaves native input 5 of card 2 alone.
    for (size_t c = 0; c < sent.m_NICardSettings.size(); ++c)
        for (size_t i = 0; i < NICardInputs; ++i)
            if (sent.m_NICardSettings[c].m_NativeInputSettings[i].AnythingSet())
                held += std::to_string(c) + "." + std::to_string(i) + " ";
    for (auto& card : sent.m_UICardSettings)
        for (auto& channel : card.m_UIChannelSettings)
            if (channel.AnythingSet())
                held += "ui ";
    EXPECT_EQ(held, "2.5 ");
}

TEST_F(RecallFixture, OnTheVariantALockedAuxSourceIsNotRecalledButItsRateIs)
{
    // Aux 3 is made a mixer before the store, so the stored memory holds its source.
    Live().m_MECardSettings.m_AUXSettings[3].m_AuxMixerSettings.SetMixerType(eAuxMixer_Mixer);
    Store(24, [](Preset& p) {
        p.SetAUXSrcEnables(255, true, false, true);
        p.SetAUXRateEnables(255, true, false, true);
    });
    // The source bucket of aux 3 is locked only after the store, so the lock affects the recall
    // and not what was stored.
    const int iBucket = Bus().GetSrcBucketIndex(3);
    ASSERT_GE(iBucket, 0);
    Live().m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iBucket)].SetLocked(true);
    // On the standard product, the locked source is still recalled; on the variant, only the
    // source of aux 3 is dropped, while its rate and aux 2's source remain.
    for (bool bVariant : {false, true})
    {
        SCOPED_TRACE(bVariant);
        ScopedProductSettings product(bVariant, 0);
        CapturedLog captured;
        auto p = Make(24, eRecall);
        ASSERT_EQ(p->ProcessData(), eERR_OK);
        CtrlMemSettings& ctrl = *p->GetCtrlMemSettings();
        EXPECT_EQ(ctrl.AnythingSetAUX(AUX_MEM_SRC_SETTING, 3), !bVariant);
        EXPECT_TRUE(ctrl.AnythingSetAUX(AUX_MEM_RATE_SETTING, 3));
        EXPECT_TRUE(ctrl.AnythingSetAUX(AUX_MEM_SRC_SETTING, 2));
        EXPECT_EQ(captured.Contains("Detect lock on Aux 3. Do not recall"), bVariant);
    }
}

TEST_F(RecallFixture, TheDVEChannelsHearOfTheLastMemoryAfterStoreAndRecall)
{
    Store(25, [](Preset& p) {
        p.setDescription("Wipe", false);
        p.SetDVEEnables(DVE_ENABLE_CHNL2, "", true);
    });
    // The report goes to the DVE card text for channel 2 and carries "number|description", here
    // "25|Wipe".
    const RecordingSink::Sent expected{TranslateDVECardToString(1, 2, 1), "DVEM_LastMem", "25|Wipe"};
    EXPECT_EQ(sink.m_sent, std::vector<RecordingSink::Sent>{expected});
    // Clearing after the store lets the recall's own report be compared with the same expected
    // entry.
    sink.m_sent.clear();
    ASSERT_EQ(Make(25, eRecall)->ProcessData(), eERR_OK);
    EXPECT_EQ(sink.m_sent, std::vector<RecordingSink::Sent>{expected});
}

TEST_F(RecallFixture, TheBackupHoldsEverythingButTheNetworkAndTheCardRecords)
{
    log.Clear();
    ASSERT_EQ(BackupFrameSettings(), eERR_OK);
    // SaveEMEM with null saves the live memory first; the two syncs follow, one for each backup
    // file written.
    EXPECT_EQ(Calls({"SaveEMEM", "Sync"}), (Strings{"SaveEMEM null", "Sync", "Sync"}))
        << "everything is saved first, then the backup";
    pugi::xml_document frame;
    ASSERT_TRUE(frame.load_file(PathOf("MEMFrame9999.txt").c_str()));
    pugi::xml_node root = frame.child("Frame");
    EXPECT_TRUE(root.child("MVCard"));
    EXPECT_TRUE(root.child("SystemCard"));
    // The backup file leaves out the system card's Enet block and the M/E card's Card records.
    EXPECT_FALSE(root.child("SystemCard").child("Enet"));
    EXPECT_FALSE(root.child("MECard").child("Card"));
    EXPECT_EQ(std::string(frame.child("Frame").child_value("StgVrsn")), FrameSettings::kCodeVersion);
    pugi::xml_document ctrl;
    ASSERT_TRUE(ctrl.load_file(PathOf("MEMCtrl9999.txt").c_str()));
    EXPECT_EQ(std::string(ctrl.child("CtrlMEM").child_value("Desc")), "Internal use only (Backup Restore Preset)");
    EXPECT_TRUE(ctrl.child("CtrlMEM").child("MemAUX"));

    // Restored: one document, no preset kind, no bank notices.
    auto restore = Make(kBackupMemoryNumber, eRecall, nullptr, true);
    log.Clear();
    ASSERT_EQ(restore->ProcessDataBackupRestore(), eERR_OK);
    const Strings sent = Calls({"TxEMEM"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].find("<CmdType>"), std::string::npos);
    // No call of the restore, on the link or any bank, names a memory to load.
    for (const std::string& call : log.Calls())
        EXPECT_EQ(call.find("<MemLoad>"), std::string::npos) << call;

    // BackupDone deletes both backup files once the restore has run.
    EXPECT_EQ(BackupDone(), eERR_OK);
    EXPECT_FALSE(std::filesystem::exists(PathOf("MEMFrame9999.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("MEMCtrl9999.txt")));
}

TEST_F(RecallFixture, ABackupOfAnOlderVersionIsAdjustedBeforeItIsSent)
{
    // A fresh backup supplies the current-version text that each case rewrites.
    auto backup = Make(kBackupMemoryNumber, eStore, nullptr, true);
    ASSERT_EQ(backup->ProcessDataBackupRestore(), eERR_OK);
    const std::string stored = Read(PathOf("MEMFrame9999.txt"));
    const std::string current = std::string("<StgVrsn>") + FrameSettings::kCodeVersion + "</StgVrsn>";
    ASSERT_NE(stored.find(current), std::string::npos);
    const struct
    {
        const char* version; // null: no "StgVrsn"
        Strings logged;
        bool bMultiviewer;
        bool bOutputCards;
    } cases[] = {
        {nullptr, {"Unset MVR", "Unset UOCs", "InitVidFNumber"}, false, false},
        {"02.00.02", {"Unset MVR", "Unset UOCs", "InitVidFNumber"}, false, false},
        {"03.00.00", {"InitVidFNumber"}, true, true},
        {FrameSettings::kCodeVersion, {}, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version ? c.version : "none");
        std::string text = stored;
        // Each case swaps the version tag for an older one, or removes it entirely for the null
        // case.
        text.replace(text.find(current), current.size(),
                     c.version ? std::string("<StgVrsn>") + c.version + "</StgVrsn>" : std::string());
        Write(PathOf("MEMFrame9999.txt"), text);
        auto restore = Make(kBackupMemoryNumber, eRecall, nullptr, true);
        CapturedLog captured;
        log.Clear();
        ASSERT_EQ(restore->ProcessDataBackupRestore(), eERR_OK);
        Strings adjusted;
        for (const std::string& line : captured.Lines())
            if (line == "Unset MVR" || line == "Unset UOCs" || line == "InitVidFNumber")
                adjusted.push_back(line);
        // A missing tag or 02.00.02 unsets both the multiviewer and the output cards, 03.00.00
        // only reinitialises the video frame number, and the current version is left alone.
        EXPECT_EQ(adjusted, c.logged);
        const Strings sent = Calls({"TxEMEM"});
        ASSERT_EQ(sent.size(), 1u);
        // The multiviewer and output-card blocks are sent only when the adjustment left them set.
        EXPECT_EQ(sent[0].find("<MVCard") != std::string::npos, c.bMultiviewer);
        EXPECT_EQ(sent[0].find("<UOCard") != std::string::npos, c.bOutputCards);
    }
}

// The backup's deletion after its restore is on the disk before the restore
// counts as done: a backup brought back by a power failure would be restored
// again over what the operator did since. A deletion whose folder sync
// fails is reported failed, by the menu's "BackupDone" and the frame link's
// hook alike.
TEST_F(RecallFixture, TheBackupsDeletionIsOnTheDiskOrReportedFailed)
{
    InstallMemoryServices();
    BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
    ASSERT_NE(pHooks, nullptr);
    const std::string ctrl = PathOf("MEMCtrl9999.txt").string();
    const std::string frame = PathOf("MEMFrame9999.txt").string();
    // The folder sync is recorded as "fsync " followed by the memory folder.
    const std::string folderSync = "fsync " + m_dir.string();
    // Two ways delete the backup: the menu's BackupDone, and the hooks' open, recall, delete and
    // release sequence, which returns the deletion's result.
    const std::function<int()> deletions[] = {
        [] { return BackupDone(); },
        [pHooks] {
            EXPECT_EQ(pHooks->OpenBackupMemory(), eBackupMemory::Present);
            EXPECT_EQ(pHooks->RecallBackupMemory(), eERR_OK);
            const int iResult = pHooks->DeleteBackupMemory();
            pHooks->ReleaseBackupMemory();
            return iResult;
        },
    };
    for (size_t i = 0; i < std::size(deletions); ++i)
    {
        SCOPED_TRACE(i == 0 ? "BackupDone" : "DeleteBackupMemory");
        for (const bool bSyncFails : {false, true})
        {
            SCOPED_TRACE(bSyncFails ? "the folder sync fails" : "the folder is synced");
            // The previous pass deleted the backup, so each pass writes a new one.
            ASSERT_EQ(BackupFrameSettings(), eERR_OK);
            RecordingFileCalls calls;
            if (bSyncFails)
                calls.fail = [folderSync](const std::string& call) { return call == folderSync; };
            EXPECT_EQ(deletions[i](), bSyncFails ? eERR_FAILED : eERR_OK);
            // The files are gone even when the sync fails; only the returned code reports the
            // failure.
            EXPECT_FALSE(std::filesystem::exists(ctrl));
            EXPECT_FALSE(std::filesystem::exists(frame));
            // LastIndexOf gives -1 for a missing call, so the larger index marks the later unlink,
            // which the folder sync must follow.
            const int iLastUnlink = std::max(calls.LastIndexOf("unlink " + ctrl), calls.LastIndexOf("unlink " + frame));
            EXPECT_GE(iLastUnlink, 0);
            EXPECT_GT(calls.LastIndexOf(folderSync), iLastUnlink) << testing::PrintToString(calls.Calls());
        }
    }
    RemoveMemoryServices();
}

TEST_F(RecallFixture, TheFrameLinksBackupHooksFindRecallAndDeleteTheBackup)
{
    InstallMemoryServices();
    BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
    ASSERT_NE(pHooks, nullptr);
    // Without a backup on disk, opening reports Absent; each open is paired with a release.
    EXPECT_EQ(pHooks->OpenBackupMemory(), eBackupMemory::Absent);
    pHooks->ReleaseBackupMemory();

    auto backup = Make(kBackupMemoryNumber, eStore, nullptr, true);
    ASSERT_EQ(backup->ProcessDataBackupRestore(), eERR_OK);
    EXPECT_EQ(pHooks->OpenBackupMemory(), eBackupMemory::Present);
    link.txResult = eERR_TIMEOUT;
    // The hooks' recall returns the link's result, so a refused send is reported, and a second try
    // then succeeds.
    EXPECT_EQ(pHooks->RecallBackupMemory(), eERR_TIMEOUT);
    link.txResult = eERR_OK;
    EXPECT_EQ(pHooks->RecallBackupMemory(), eERR_OK);
    EXPECT_EQ(pHooks->DeleteBackupMemory(), eERR_OK);
    pHooks->ReleaseBackupMemory();
    EXPECT_FALSE(std::filesystem::exists(PathOf("MEMFrame9999.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("MEMCtrl9999.txt")));
    RemoveMemoryServices();
    // Once the services are removed, no hooks are returned.
    EXPECT_EQ(GetBackupMemoryHooks(), nullptr);
}
} // namespace
