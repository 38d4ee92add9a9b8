// A memory register: its files, the rules of its section tables (aux outputs
// with their cards and mixers included), what a store writes for a choice of
// sections, the pair of files replaced together, and the rewrite after a
// lock, key or description change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "MemoryTestSupport.h"

using namespace memtest;

namespace
{
// Helpers turn a register's enable tables into digit strings, so a whole bank or a row of aux
// outputs can be compared in one expectation; Mem gives a path inside the MEM folder under the
// test's store folder.
class PresetFixture : public MemoryFixture
{
protected:
    // Builds one digit per entry from 0 through FME_ENABLE_ALL inclusive, so the last digit is the
    // ALL entry itself; a fresh available bank reads "11111110", with the ALL entry's own value at
    // 0.
    static std::string Bank(const Preset& p, int iBank)
    {
        std::string s;
        for (int e = 0; e <= FME_ENABLE_ALL; ++e)
            s += std::to_string(p.GetFMEEnables(e, iBank));
        return s;
    }
    // One digit per aux output from 0 to iCount-1; the default of 8 gives the eight-digit strings
    // the aux-source tests compare.
    static std::string AuxSources(const Preset& p, int iCount = 8)
    {
        std::string s;
        for (int n = 0; n < iCount; ++n)
            s += std::to_string(p.GetAUXSrcEnables(n));
        return s;
    }
    // The same for the rate table; the rate test passes 5 because only the first five outputs get
    // a mixer type.
    static std::string AuxRates(const Preset& p, int iCount = 8)
    {
        std::string s;
        for (int n = 0; n < iCount; ++n)
            s += std::to_string(p.GetAUXRateEnables(n));
        return s;
    }
    std::filesystem::path Mem(const char* szName) const { return m_dir / "MEM" / szName; }
};

// A register numbered 12 keeps its pair under MEM, while the backup number built with the last
// argument true keeps its pair directly in the store folder.
TEST_F(PresetFixture, AMemoryIsTwoFilesThatMustBothHoldSomething)
{
    auto reg = Make(12, eStore);
    EXPECT_EQ(std::string(reg->GetFrameFileName()), (m_dir / "MEM/MEMFrame12.txt").string());
    EXPECT_EQ(std::string(reg->GetCtrlFileName()), (m_dir / "MEM/MEMCtrl12.txt").string());
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "MEM"));
    auto backup = Make(kBackupMemoryNumber, eStore, nullptr, true);
    EXPECT_EQ(std::string(backup->GetFrameFileName()), (m_dir / "MEMFrame9999.txt").string());
    EXPECT_EQ(std::string(backup->GetCtrlFileName()), (m_dir / "MEMCtrl9999.txt").string());

    // A readable controller part beside an empty frame part is not a memory: the recall load
    // reports empty, Exist is false and ProcessData answers the same error.
    Write(Mem("MEMCtrl12.txt"), "<CtrlMEM Num=\"0\"/>");
    Write(Mem("MEMFrame12.txt"), "");
    eSysErrors e = eERR_OK;
    auto empty = Make(12, eRecall, &e);
    EXPECT_EQ(e, eERR_PRESET_NUM_EMPTY);
    EXPECT_FALSE(empty->Exist());
    EXPECT_EQ(empty->ProcessData(), eERR_PRESET_NUM_EMPTY);
    // Delete still reports success and removes both names, including the one that held text.
    EXPECT_TRUE(empty->Delete());
    EXPECT_FALSE(std::filesystem::exists(Mem("MEMCtrl12.txt")))
        << "no memory, but the half left goes: a later upload of the other part would pair with it";
    EXPECT_FALSE(std::filesystem::exists(Mem("MEMFrame12.txt")));

    Write(Mem("MEMCtrl12.txt"), "<CtrlMEM Num=\"0\"/>");
    Write(Mem("MEMFrame12.txt"), "<Frame Num=\"0\"/>");
    auto whole = Make(12, eRecall, &e);
    EXPECT_EQ(e, eERR_OK);
    EXPECT_TRUE(whole->Exist());
    EXPECT_TRUE(whole->Delete());
    EXPECT_FALSE(std::filesystem::exists(Mem("MEMCtrl12.txt")));
    EXPECT_FALSE(std::filesystem::exists(Mem("MEMFrame12.txt")));

    // A truncated controller file is refused at load rather than treated as empty.
    Write(Mem("MEMCtrl12.txt"), "<CtrlMEM");
    Write(Mem("MEMFrame12.txt"), "<Frame Num=\"0\"/>");
    Make(12, eRecall, &e);
    EXPECT_EQ(e, eERR_CLASS_INSTANTIATE_FAILED) << "an unreadable controller file";
    // eNone is not a usable mode, and a register already built in store mode refuses both mode
    // setters.
    Make(12, eNone, &e);
    EXPECT_EQ(e, eERR_OUT_OF_RANGE);
    EXPECT_EQ(reg->setStoreMode(), eERR_FAILED) << "the mode is set up once";
    EXPECT_EQ(reg->setRecallMode(), eERR_FAILED);
}

// A delete is on the disk when it reports done: the folder is synced after
// the last removal, whichever parts were there.
TEST_F(PresetFixture, ADeleteRemovesWhicheverFilesAreThereAndSyncsTheFolderAfterThem)
{
    const std::string ctrl = Mem("MEMCtrl12.txt").string();
    const std::string frame = Mem("MEMFrame12.txt").string();
    // The exact call text RecordingFileCalls records for a sync of the MEM folder itself.
    const std::string folderSync = "fsync " + (m_dir / "MEM").string();
    const struct
    {
        const char* szCase;
        bool bCtrl;
        bool bFrame;
    } cases[] = {
        {"a whole pair", true, true},
        {"a lone controller part", true, false},
        {"a lone frame part", false, true},
    };
    // Each case writes only its own parts, so the delete meets a whole pair or a single half.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        if (c.bCtrl)
            Write(ctrl, "<CtrlMEM Num=\"0\"/>");
        if (c.bFrame)
            Write(frame, "<Frame Num=\"0\"/>");
        auto reg = Make(12, eRecall);
        RecordingFileCalls calls;
        EXPECT_TRUE(reg->Delete());
        EXPECT_FALSE(std::filesystem::exists(ctrl));
        EXPECT_FALSE(std::filesystem::exists(frame));
        // The later of the two removals is the one the folder sync must follow; a part that was
        // absent adds no unlink, so the maximum lands on the part that was present.
        const int iLastUnlink = std::max(calls.LastIndexOf("unlink " + ctrl), calls.LastIndexOf("unlink " + frame));
        EXPECT_GE(iLastUnlink, 0) << "removed through the safe saves' calls";
        // The folder fsync must come after the last unlink, so the removal is durable when Delete
        // returns; the full call list is printed on failure.
        EXPECT_GT(calls.LastIndexOf(folderSync), iLastUnlink) << testing::PrintToString(calls.Calls());
    }
}

// The memory folder is made on the disk (its parent synced) by the first
// register built in a fresh store folder; the others find it and sync
// nothing (a start-up builds 1001).
TEST_F(PresetFixture, TheFirstRegisterMakesTheMemoryFolderOnTheDiskAndTheOthersSyncNothing)
{
    // Removing MEM makes the next Make the first register in a fresh store folder.
    std::filesystem::remove_all(m_dir / "MEM");
    const std::string mem = (m_dir / "MEM").string();
    RecordingFileCalls calls;
    Make(5, eRecall);
    EXPECT_TRUE(std::filesystem::is_directory(mem));
    // Only the creation of MEM and one sync of its parent are expected, in that order.
    EXPECT_EQ(calls.Calls({"mkdir", "fsync"}), (Strings{"mkdir " + mem, "fsync " + m_dir.string()}));
    Make(6, eStore);
    Make(7, eRecall);
    Make(kBackupMemoryNumber, eRecall, nullptr, true);
    // Three more registers, of both modes and including the backup, leave the sync list at that
    // single entry.
    EXPECT_EQ(calls.Calls({"fsync"}), Strings{"fsync " + m_dir.string()});
}

// Each case runs on a fresh store register 3 and checks first the setter's result code, then the
// tables.
TEST_F(PresetFixture, SectionEnableRules)
{
    const struct
    {
        const char* name;
        bool bAvailable; // the register's entries start AVAIL, else OFF
        std::function<int(Preset&)> op;
        int iResult;
        std::function<void(Preset&)> check;
    } cases[] = {
        {"one entry chosen", true, [](Preset& p) { return p.SetFMEEnables(FME_ENABLE_KEY1, 0, true); }, eERR_OK,
         [](Preset& p) {
             // KEY1 is the third digit and moves from 1 to 2; ALL's enabled flag is set while its
             // value still reads 0, and bank 1's ALL flag stays clear because choices are kept per
             // bank.
             EXPECT_EQ(Bank(p, 0), "11211110");
             EXPECT_TRUE(p.GetFMEEnablesEnabledFlag(FME_ENABLE_ALL, 0));
             EXPECT_EQ(p.GetFMEEnables(FME_ENABLE_ALL, 0), 0);
             EXPECT_FALSE(p.GetFMEEnablesEnabledFlag(FME_ENABLE_ALL, 1));
         }},
        {"an OFF entry stays OFF", false, [](Preset& p) { return p.SetFMEEnables(FME_ENABLE_KEY1, 0, true); },
         eERR_OK, [](Preset& p) {
             // In a register whose entries are OFF, a choice changes no digit and ALL is not
             // available either.
             EXPECT_EQ(Bank(p, 0), "00000000");
             EXPECT_FALSE(p.GetFMEEnablesAvailFlag(FME_ENABLE_ALL, 0));
         }},
        {"ALL chooses every available entry", true,
         [](Preset& p) {
             // PGM is unchosen first, yet the ALL choice that follows sets every available entry
             // to 2.
             p.SetFMEEnables(FME_ENABLE_PGM, 1, false);
             return p.SetFMEEnables(FME_ENABLE_ALL, 1, true);
         },
         eERR_OK, [](Preset& p) { EXPECT_EQ(Bank(p, 1), "22222220"); }},
        {"ALL unchooses", true,
         [](Preset& p) {
             // ALL chosen and then unchosen returns every entry to 1.
             p.SetFMEEnables(FME_ENABLE_ALL, 1, true);
             return p.SetFMEEnables(FME_ENABLE_ALL, 1, false);
         },
         eERR_OK, [](Preset& p) { EXPECT_EQ(Bank(p, 1), "11111110"); }},
        {"bank 2", true, [](Preset& p) { return p.SetFMEEnables(FME_ENABLE_PGM, 2, true); }, eERR_OUT_OF_RANGE,
         [](Preset& p) { EXPECT_EQ(p.GetFMEEnables(FME_ENABLE_PGM, 2), 0); }},
        {"past ALL", true, [](Preset& p) { return p.SetFMEEnables(FME_ENABLE_ALL + 1, 0, true); }, eERR_OUT_OF_RANGE,
         [](Preset& p) { EXPECT_EQ(Bank(p, 0), "11111110"); }},
        {"a negative entry", true, [](Preset& p) { return p.SetSYSEnables(-1, "x", true); }, eERR_OK,
         [](Preset& p) { EXPECT_EQ(p.GetSYSEnablesString(-1), ""); }},
        {"half mixer instance 1", true, [](Preset& p) { return p.SetHMEEnables(HME_ENABLE_PGM, 1, true); },
         eERR_OUT_OF_RANGE, [](Preset& p) { EXPECT_FALSE(p.GetHMEEnablesAvailFlag(HME_ENABLE_ALL, 1)); }},
        {"a system text is kept on an OFF entry", false,
         [](Preset& p) { return p.SetSYSEnables(SYS_ENABLE_INPUT, "1 2 5", true); }, eERR_OK,
         [](Preset& p) {
             // The value stays eMEM_FUNC_OFF while the text is still stored.
             EXPECT_EQ(p.GetSYSEnables(SYS_ENABLE_INPUT), eMEM_FUNC_OFF);
             EXPECT_EQ(p.GetSYSEnablesString(SYS_ENABLE_INPUT), "1 2 5");
         }},
        {"ALL stores the DVE text in the available entries only", true,
         [](Preset& p) {
             // The entries are switched OFF and back to available around two text writes on CHNL2,
             // then switched OFF again before the ALL call, so no entry is available when ALL runs
             // and CHNL1's text stays empty.
             p.InitData(false);
             p.SetDVEEnables(DVE_ENABLE_CHNL2, "old", false);
             p.InitData(true);
             p.SetDVEEnables(DVE_ENABLE_CHNL2, "", false);
             p.InitData(false);
             return p.SetDVEEnables(DVE_ENABLE_ALL, "all", true);
         },
         eERR_OK, [](Preset& p) { EXPECT_EQ(p.GetDVEEnablesString(DVE_ENABLE_CHNL1), ""); }},
        {"the custom and still setters empty the text", true,
         [](Preset& p) {
             // The SYS ALL choice spreads its text to TALLY; the still setter chooses BUFFER2 with
             // an empty text; the custom ALL unchoose clears the enabled flag and keeps the entry
             // available.
             p.SetSYSEnables(SYS_ENABLE_ALL, "t", true);
             p.SetStillEnables(STILL_ENABLE_BUFFER2, true);
             return p.SetCustEnables(CUST_ENABLE_ALL, false);
         },
         eERR_OK, [](Preset& p) {
             EXPECT_EQ(p.GetSYSEnablesString(SYS_ENABLE_TALLY), "t");
             EXPECT_EQ(p.GetStillEnablesString(STILL_ENABLE_BUFFER2), "");
             EXPECT_EQ(p.GetStillEnables(STILL_ENABLE_BUFFER2), eMEM_FUNC_ENABLED);
             EXPECT_FALSE(p.GetCustEnablesEnabledFlag(CUST_ENABLE_ALL));
             EXPECT_TRUE(p.GetCustEnablesAvailFlag(CUST_ENABLE_ALL));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = Make(3, eStore);
        if (!c.bAvailable)
            p->InitData(false);
        EXPECT_EQ(c.op(*p), c.iResult);
        c.check(*p);
    }
}

TEST_F(PresetFixture, AuxSourcesFollowTheCardsTheAllChoiceAndTheOperatorsOverride)
{
    auto p = Make(3, eStore);
    // Buttons 0 to 5 target the mixer's aux outputs; the output cards are absent.
    p->HandleAUXCardOrMixerStateChange();
    EXPECT_EQ(AuxSources(*p), "00000000") << "no all-outputs choice yet";
    // 255 is the all-outputs number: it sets the all-enable to ENABLE_ON and chooses outputs 0 to
    // 5, the ones the mixer serves, while 6 and 7 stay 0.
    EXPECT_EQ(p->SetAUXSrcEnables(255, true, false, true), eERR_OK);
    EXPECT_EQ(p->GetAUXSrcAllEnable(), Preset::ENABLE_ON);
    EXPECT_EQ(AuxSources(*p), "22222200");
    EXPECT_TRUE(p->GetAUXSrcEnablesEnabledFlag(255));
    // 30 is refused; -3 returns eERR_OK.
    EXPECT_EQ(p->SetAUXSrcEnables(30, true, false, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(p->SetAUXSrcEnables(-3, true, false, true), eERR_OK);

    // Unchoosing all outputs returns the six offered outputs to 1.
    EXPECT_EQ(p->SetAUXSrcEnables(255, false, false, true), eERR_OK);
    EXPECT_EQ(AuxSources(*p), "11111100");
    // Choosing one output on its own marks it as overridden and in user mode.
    p->SetAUXSrcEnables(4, true, false, true);
    EXPECT_TRUE(p->GetAUXSrcOverride(4));
    EXPECT_TRUE(p->GetAUXSrcUserMode(4));
    // The menu's numbers outside the outputs read nothing and change nothing.
    p->SetAUXSrcOverride(255, true);
    p->SetAUXRateUserMode(-1, false);
    EXPECT_FALSE(p->GetAUXSrcOverride(255));
    EXPECT_FALSE(p->GetAUXRateUserMode(30));
    // Unchoosing output 4 leaves no chosen output, so the all-enable drops to ENABLE_NA.
    p->SetAUXSrcEnables(4, false, false, true);
    EXPECT_EQ(p->GetAUXSrcAllEnable(), Preset::ENABLE_NA) << "the last chosen output was unchosen";

    // The mixer card goes and comes back: the overridden output is offered
    // again, the others wait for an all-outputs choice.
    Status().m_MECardStatus.m_CardStatus.SetCardState(Card_NotInstall);
    // With the mixer card not installed, every output reads 0.
    p->HandleAUXCardOrMixerStateChange();
    EXPECT_EQ(AuxSources(*p), "00000000");
    Status().m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
    p->HandleAUXCardOrMixerStateChange();
    // When the card is ready again, only overridden output 4 comes back, at 1; the others stay 0.
    EXPECT_EQ(AuxSources(*p), "00001000");

    // A recall register's entries are the memory's: no card rule.
    auto recall = Make(4, eRecall);
    // The same state-change call leaves a recall register's sources at 0.
    recall->HandleAUXCardOrMixerStateChange();
    EXPECT_EQ(AuxSources(*recall), "00000000");
}

TEST_F(PresetFixture, OnlyAMixingAuxOutputOffersARate)
{
    // Outputs 0 to 4 are given mixer types 0 to 4 in turn, so each output has a different type.
    for (int n = 0; n < 5; ++n)
        Live().m_MECardSettings.m_AUXSettings[n].m_AuxMixerSettings.SetMixerType(static_cast<eAuxMixerType>(n));
    auto p = Make(3, eStore);
    // The all-outputs rate choice reaches only outputs 1 and 2.
    p->SetAUXRateEnables(255, true, false, true);
    EXPECT_EQ(AuxRates(*p, 5), "02200") << "types 0 (standard), 3 (program/preview) and 4 (not used) are OFF";
    // Output 2 is unchosen back to 1; output 1 stays chosen.
    p->SetAUXRateEnables(2, false, false, true);
    EXPECT_EQ(AuxRates(*p, 5), "02100");
    p->SetAUXRateEnables(0, true, false, true);
    EXPECT_EQ(AuxRates(*p, 5), "02100") << "an OFF rate cannot be chosen";
}

TEST_F(PresetFixture, CopyEnablesTakesTheChoicesOfTheReplacedRegister)
{
    // The register being replaced carries a name, one bank-1 key choice, a system text, aux
    // sources with output 1 overridden and a still buffer.
    auto old = Make(3, eStore);
    old->setDescription("Old name", false);
    old->SetFMEEnables(FME_ENABLE_KEY2, 1, true);
    old->SetSYSEnables(SYS_ENABLE_INPUT, "255", true);
    old->SetAUXSrcEnables(255, true, false, true);
    old->SetAUXSrcEnables(1, false, false, true);
    old->SetStillEnables(STILL_ENABLE_BUFFER3, true);
    auto fresh = Make(4, eStore);
    EXPECT_EQ(fresh->CopyEnables(old.get()), eERR_OK);
    EXPECT_EQ(fresh->getDescription(), "Old name");
    // KEY2 is the fourth digit of bank 1.
    EXPECT_EQ(Bank(*fresh, 1), "11121110");
    EXPECT_EQ(fresh->GetSYSEnables(SYS_ENABLE_INPUT), eMEM_FUNC_ENABLED);
    EXPECT_EQ(fresh->GetSYSEnablesString(SYS_ENABLE_INPUT), "255");
    // Output 1 keeps its unchosen 1 and its override flag, while the other mixer outputs keep the
    // all-outputs choice.
    EXPECT_EQ(AuxSources(*fresh), "21222200");
    EXPECT_TRUE(fresh->GetAUXSrcOverride(1));
    EXPECT_EQ(fresh->GetStillEnables(STILL_ENABLE_BUFFER3), eMEM_FUNC_ENABLED);
    // A null source is refused with eERR_POINTER_INVALID.
    EXPECT_EQ(fresh->CopyEnables(nullptr), eERR_POINTER_INVALID);
}

// What a store writes: the controller file whole, and of the frame file the
// colour buckets (by number) and the multiviewer, for a choice of sections;
// both files end with the store's stamp.
TEST_F(PresetFixture, AStoreWritesTheChosenSections)
{
    // The program bus's last button is stubbed as 7, and the store writes it into the controller
    // file as PGMSrc=7.
    ops.Set("GetPGMLastBtn", MIXER_PANEL, 0, 0, 7);
    const struct
    {
        const char* name;
        std::function<void(Preset&)> choose;
        const char* ctrl;
        const char* buckets;
        bool bMultiviewer;
    } cases[] = {
        {"M/E 1 program", [](Preset& p) { p.SetFMEEnables(FME_ENABLE_PGM, 0, true); },
         "CtrlMEM#0(Lock=0 Desc=Reg-12 KeyAssign=0 ME#0(PGMSrc=7) BusTranslator#0())", "0 1 2 3 8 9 10", false},
        {"program and multiviewer",
         [](Preset& p) {
             p.SetFMEEnables(FME_ENABLE_PGM, 0, true);
             p.SetSYSEnables(SYS_ENABLE_MVR, "", true);
         },
         "CtrlMEM#0(Lock=0 Desc=Reg-12 KeyAssign=0 ME#0(PGMSrc=7) BusTranslator#0())", "0 1 2 3 4 5 6 7 8 9 10",
         true},
        {"M/E 2 key 1",
         [](Preset& p) {
             p.setDescription("Key", false);
             p.SetFMEEnables(FME_ENABLE_KEY1, 1, true);
         },
         "CtrlMEM#0(Lock=0 Desc=Key KeyAssign=0 ME#1(Key1F=0 Key1A=0) BusTranslator#0())", "0 1 2 3 8 9 10", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh register 12 each time, so its default description is Reg-12.
        auto p = Make(12, eStore);
        c.choose(*p);
        // The log is cleared so Calls sees only this store's Sync.
        log.Clear();
        ASSERT_EQ(p->ProcessData(), eERR_OK);
        pugi::xml_document frame;
        ASSERT_TRUE(frame.load_file(Mem("MEMFrame12.txt").c_str()));
        // The stamp is the frame file's last element, and it must not be empty.
        const pugi::xml_node stamp = frame.child("Frame").last_child();
        EXPECT_STREQ(stamp.name(), "MemPair");
        EXPECT_NE(stamp.child_value(), std::string());
        std::string ctrl = c.ctrl;
        // The same stamp must close the controller file: for a flattened text ending
        // "BusTranslator#0())", " MemPair=<stamp>" goes in before the final parenthesis.
        ctrl.insert(ctrl.size() - 1, std::string(" MemPair=") + stamp.child_value());
        EXPECT_EQ(FlattenFile(Mem("MEMCtrl12.txt")), ctrl);
        std::string buckets;
        // Bucket numbers are joined with spaces in file order; choosing the multiviewer adds
        // buckets 4 to 7.
        for (pugi::xml_node color : frame.child("Frame").child("Bkts").child("ClrBkts").children("Color"))
            buckets += (buckets.empty() ? "" : " ") + std::string(color.attribute("Num").value());
        EXPECT_EQ(buckets, c.buckets);
        EXPECT_EQ(bool(frame.child("Frame").child("MVCard")), c.bMultiviewer);
        // Each successful store makes exactly one Sync call.
        EXPECT_EQ(Calls({"Sync"}), Strings{"Sync"});
        // The pair is removed so the next case stores into an empty register.
        std::filesystem::remove(Mem("MEMCtrl12.txt"));
        std::filesystem::remove(Mem("MEMFrame12.txt"));
    }
}

TEST_F(PresetFixture, AStoreRegisterThatStoresAgainTakesTheLiveSettingsAgain)
{
    auto p = Make(6, eStore);
    p->SetFMEEnables(FME_ENABLE_RATE, 1, true);
    // Reads bank 1's stored transition time back from the frame file.
    auto rate = [this] {
        pugi::xml_document frame;
        frame.load_file(Mem("MEMFrame6.txt").c_str());
        return std::string(frame.select_node("//FME[@Num='1']/ME/TransTime").node().child_value());
    };
    Live().m_MECardSettings.m_FMESettings[1].m_MESettings.SetTransTime(61);
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    // The same register stores twice, and each store writes the live value of its own moment.
    EXPECT_EQ(rate(), "61");
    Live().m_MECardSettings.m_FMESettings[1].m_MESettings.SetTransTime(62);
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    EXPECT_EQ(rate(), "62");
}

TEST_F(PresetFixture, AStoreWithNothingChosenWritesNothing)
{
    auto p = Make(5, eStore);
    Write(Mem("MEMCtrl5.txt"), "old ctrl");
    Write(Mem("MEMFrame5.txt"), "old frame");
    // Only the background colour entry is chosen.
    p->SetSYSEnables(SYS_ENABLE_COLOR_BG, "", true);
    // The store answers eERR_PRESET_DATA_SIZE and both old files keep their text.
    EXPECT_EQ(p->ProcessData(), eERR_PRESET_DATA_SIZE);
    EXPECT_EQ(Read(Mem("MEMCtrl5.txt")), "old ctrl");
    EXPECT_EQ(Read(Mem("MEMFrame5.txt")), "old frame");
}

TEST_F(PresetFixture, ANewMemoryIsNamedByItsNumberAndAStoreOverAMemoryKeepsItsName)
{
    auto first = Make(7, eStore);
    first->SetHMEEnables(HME_ENABLE_RATE, 0, true);
    ASSERT_EQ(first->ProcessData(), eERR_OK);
    // A first store names the memory after its number.
    EXPECT_EQ(first->getDescription(), "Reg-7");
    auto named = Make(7, eRecall);
    // The rename goes through a recall register, and the true flag writes it to the file.
    named->setDescription("Opening", true);
    auto again = Make(7, eStore);
    again->SetHMEEnables(HME_ENABLE_TBAR, 0, true);
    ASSERT_EQ(again->ProcessData(), eERR_OK);
    // A later store register over the existing memory keeps "Opening".
    EXPECT_EQ(Make(7, eRecall)->getDescription(), "Opening");
}

// A pair whose writing is cut off (the file-size limit) leaves the previous
// pair whole: neither file is replaced, and the store fails.
TEST_F(PresetFixture, AStoreCutOffLeavesThePreviousPairWhole)
{
    auto first = Make(9, eStore);
    first->SetFMEEnables(FME_ENABLE_PGM, 0, true);
    // The first store provides the pair a cut-off second store must leave intact.
    ASSERT_EQ(first->ProcessData(), eERR_OK);
    const std::string ctrl = Read(Mem("MEMCtrl9.txt"));
    const std::string frame = Read(Mem("MEMFrame9.txt"));

    auto choose = [](Preset& p) {
        p.setDescription("Second", false);
        p.SetSYSEnables(SYS_ENABLE_ALL, "255", true);
    };
    // The sizes the second store's files have.
    auto measure = Make(8, eStore);
    choose(*measure);
    ASSERT_EQ(measure->ProcessData(), eERR_OK);
    const auto ctrlSize = std::filesystem::file_size(Mem("MEMCtrl8.txt"));
    const auto frameSize = std::filesystem::file_size(Mem("MEMFrame8.txt"));
    // The gap makes a limit halfway between the sizes fit the controller file and not the frame
    // file; sizes of 2000 and 6000 bytes would give a limit of 4000.
    ASSERT_GT(frameSize, ctrlSize + 1000);

    auto second = Make(9, eStore);
    choose(*second);
    log.Clear();
    {
        // Room for the controller file, not for the frame file.
        FileSizeLimit limit(ctrlSize + (frameSize - ctrlSize) / 2);
        // The limit lasts only for this block.
        EXPECT_EQ(second->ProcessData(), eERR_FAILED);
    }
    EXPECT_EQ(Read(Mem("MEMCtrl9.txt")), ctrl);
    EXPECT_EQ(Read(Mem("MEMFrame9.txt")), frame);
    // A failed store makes no Sync call and leaves no temporary file in the folder.
    EXPECT_EQ(Calls({"Sync"}), Strings{});
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "MEM"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // The memory still carries the first store's default name, not "Second".
    EXPECT_EQ(Make(9, eRecall)->getDescription(), "Reg-9");
}

// A store renames the controller file, then the frame file. A cut between
// the two renames leaves the new controller part beside the old frame part,
// or beside none at the first store into the register (what the power-cut
// soak finds): the load completes the store from the frame part it left in
// its temporary file, whatever process has the number in that file's name
// now, and refuses the pair (logged) when there is none, so that a recall
// answers an error and sends nothing. A folder that kept the renames in the
// other order is completed the same way. Parts written before the stamps
// pair with each other; a stamped part with no other store's.
TEST_F(PresetFixture, APairLeftHalfNewByACutIsCompletedByItsStoreOrRefused)
{
    // Each store sets bank 0's live transition time first, so that value marks which store a
    // recall sends; the ASSERT inside the lambda is caught by ASSERT_NO_FATAL_FAILURE at the call.
    auto store = [&](const char* szName, UINT16 uiTime) {
        Live().m_MECardSettings.m_FMESettings[0].m_MESettings.SetTransTime(uiTime);
        auto p = Make(12, eStore);
        p->setDescription(szName, false);
        p->SetFMEEnables(FME_ENABLE_RATE, 0, true);
        ASSERT_EQ(p->ProcessData(), eERR_OK);
    };
    ASSERT_NO_FATAL_FAILURE(store("Old", 10));
    const std::string oldCtrl = Read(Mem("MEMCtrl12.txt"));
    const std::string oldFrame = Read(Mem("MEMFrame12.txt"));
    ASSERT_NO_FATAL_FAILURE(store("New", 20));
    const std::string newCtrl = Read(Mem("MEMCtrl12.txt"));
    const std::string newFrame = Read(Mem("MEMFrame12.txt"));
    // The frames must differ, or the cases could not tell an old part from a new one.
    ASSERT_NE(oldFrame, newFrame);

    // After a restart process numbers come again: the number in a left
    // file's name may be this process's, or another running one's.
    const std::string frameFile = Mem("MEMFrame12.txt").string();
    const std::string ctrlFile = Mem("MEMCtrl12.txt").string();
    const std::string leftUnderOurNumber = frameFile + ".tmpset" + std::to_string(::getpid()) + ".4";
    // getppid supplies the number of a process that is still running.
    const std::string leftUnderAnothers = frameFile + ".tmpset" + std::to_string(::getppid()) + ".4";
    const std::string ctrlLeft = ctrlFile + ".tmpset" + std::to_string(::getpid()) + ".3";
    // Marks a file that must be absent, both as a case input and as an expected result.
    const std::string kNoFile = "(no file)";

    const struct
    {
        const char* szCase;
        std::string ctrl;
        std::string frame;
        std::string tmpPath; // a part left beside the pair ("": none)
        std::string tmpText;
        bool bSaveRunning;   // the save writing it holds it
        eSysErrors eLoad;
        std::string recalledTime; // "": nothing recalled
        std::string ctrlAfter;
        std::string frameAfter;
    } cases[] = {
        {"a whole pair", newCtrl, newFrame, "", "", false, eERR_OK, "20", newCtrl, newFrame},
        {"cut between the renames, the new frame part left under this process's number", newCtrl, oldFrame,
         leftUnderOurNumber, newFrame, false, eERR_OK, "20", newCtrl, newFrame},
        {"cut between the renames, the new frame part left under a running process's number", newCtrl, oldFrame,
         leftUnderAnothers, newFrame, false, eERR_OK, "20", newCtrl, newFrame},
        {"cut between the renames, no frame part left", newCtrl, oldFrame, "", "", false,
         eERR_CLASS_INSTANTIATE_FAILED, "", newCtrl, oldFrame},
        {"cut between the renames, another store's frame part left", newCtrl, oldFrame, leftUnderOurNumber, oldFrame,
         false, eERR_CLASS_INSTANTIATE_FAILED, "", newCtrl, oldFrame},
        {"cut between the renames, the new frame part of a save still writing it", newCtrl, oldFrame,
         leftUnderOurNumber, newFrame, true, eERR_CLASS_INSTANTIATE_FAILED, "", newCtrl, oldFrame},
        {"the first store over a pair without stamps, cut between its renames", newCtrl, WithoutPairStamp(oldFrame),
         leftUnderOurNumber, newFrame, false, eERR_OK, "20", newCtrl, newFrame},
        {"the first store over a pair without stamps, cut, no frame part left", newCtrl, WithoutPairStamp(oldFrame), "",
         "", false, eERR_CLASS_INSTANTIATE_FAILED, "", newCtrl, WithoutPairStamp(oldFrame)},
        {"the first store into the register, cut between its renames", newCtrl, kNoFile, leftUnderOurNumber, newFrame,
         false, eERR_OK, "20", newCtrl, newFrame},
        // What a delete cut between its two removals left is removed; an
        // uploaded part waiting for the other (no stamp) stays, and so does
        // a part whose other part a save is still writing.
        {"a stamped controller part alone", newCtrl, kNoFile, "", "", false, eERR_PRESET_NUM_EMPTY, "", kNoFile,
         kNoFile},
        {"a stamped frame part alone", kNoFile, newFrame, "", "", false, eERR_PRESET_NUM_EMPTY, "", kNoFile, kNoFile},
        {"an uploaded controller part alone", WithoutPairStamp(newCtrl), kNoFile, "", "", false,
         eERR_PRESET_NUM_EMPTY, "", WithoutPairStamp(newCtrl), kNoFile},
        {"the first store into the register, its frame part still being written", newCtrl, kNoFile,
         leftUnderOurNumber, newFrame, true, eERR_PRESET_NUM_EMPTY, "", newCtrl, kNoFile},
        {"the renames kept in the other order, the new controller part left", oldCtrl, newFrame, ctrlLeft, newCtrl,
         false, eERR_OK, "20", newCtrl, newFrame},
        {"a pair written before the stamps", WithoutPairStamp(oldCtrl), WithoutPairStamp(oldFrame), "", "", false,
         eERR_OK, "10", WithoutPairStamp(oldCtrl), WithoutPairStamp(oldFrame)},
        {"a stamped frame part beside a controller part without a stamp", WithoutPairStamp(oldCtrl), newFrame, "", "",
         false, eERR_CLASS_INSTANTIATE_FAILED, "", WithoutPairStamp(oldCtrl), newFrame},
    };
    // Always clears the path first, so a case never inherits the previous case's file.
    auto put = [&](const std::string& path, const std::string& text) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (text != kNoFile)
            Write(path, text);
    };
    auto contentOf = [&](const std::string& path) {
        return std::filesystem::exists(path) ? Read(path) : kNoFile;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        put(ctrlFile, c.ctrl);
        put(frameFile, c.frame);
        int fdHeld = -1;
        if (!c.tmpPath.empty())
        {
            Write(c.tmpPath, c.tmpText);
            if (c.bSaveRunning)
            {
                // An exclusive flock held on the temporary part stands for a save that is still
                // writing it.
                fdHeld = ::open(c.tmpPath.c_str(), O_RDONLY);
                ASSERT_EQ(::flock(fdHeld, LOCK_EX), 0);
            }
        }
        log.Clear();
        LogCapture captured;
        eSysErrors eLoad = eERR_FAILED;
        auto p = Make(12, eRecall, &eLoad);
        EXPECT_EQ(eLoad, c.eLoad);
        EXPECT_EQ(contentOf(ctrlFile), c.ctrlAfter);
        EXPECT_EQ(contentOf(frameFile), c.frameAfter);
        // A refusal is expected exactly when the load fails with eERR_CLASS_INSTANTIATE_FAILED; a
        // completion exactly when the load succeeds with a temporary part present.
        const bool bRefused = c.eLoad == eERR_CLASS_INSTANTIATE_FAILED;
        const bool bCompleted = c.eLoad == eERR_OK && !c.tmpPath.empty();
        EXPECT_EQ(captured.All().find("different stores; not loaded") != std::string::npos, bRefused)
            << captured.All();
        EXPECT_EQ(captured.All().find("completed from " + c.tmpPath) != std::string::npos, bCompleted)
            << captured.All();
        // A part counts as a finished delete when it was there before the load and is gone after
        // it.
        const bool bDeleteFinished = (c.ctrl != kNoFile && c.ctrlAfter == kNoFile) ||
                                     (c.frame != kNoFile && c.frameAfter == kNoFile);
        EXPECT_EQ(captured.All().find("is the rest of a delete cut off") != std::string::npos, bDeleteFinished)
            << captured.All();
        // A temporary part that completed the store has been moved into place; any other stays on
        // disk.
        EXPECT_EQ(std::filesystem::exists(c.tmpPath), !bCompleted && !c.tmpPath.empty())
            << "a part that completes the store is moved in place; any other stays";
        if (c.recalledTime.empty())
        {
            // With nothing to recall, ProcessData answers empty and neither the recall handler nor
            // TxEMEM is called.
            EXPECT_EQ(p->ProcessData(), eERR_PRESET_NUM_EMPTY);
            EXPECT_EQ(Calls({"HandlePresetRecall", "TxEMEM"}), Strings{});
        }
        else
        {
            EXPECT_EQ(p->ProcessData(), eERR_OK);
            const Strings sent = Calls({"TxEMEM"});
            // Exactly one document is sent, and it must carry the expected store's transition
            // time.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_NE(sent[0].find("<TransTime>" + c.recalledTime + "</TransTime>"), std::string::npos) << sent[0];
        }
        // The lock is released and the temporary part removed, so the next case starts clean.
        if (fdHeld >= 0)
            ::close(fdHeld);
        std::error_code ec;
        std::filesystem::remove(c.tmpPath, ec);
    }
}

// A lock, key or name change keeps the stamp the pair's check reads last,
// also in a part that lacked the value (an upload): the memory still loads.
TEST_F(PresetFixture, ARewriteKeepsThePairsStampLast)
{
    auto p = Make(14, eStore);
    p->setDescription("Show", false);
    p->SetFMEEnables(FME_ENABLE_RATE, 0, true);
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    // The stamp the store wrote into the frame file; the controller file must keep it last after
    // each rewrite.
    const std::string stamp = PairStampIn(Read(Mem("MEMFrame14.txt")));
    ASSERT_FALSE(stamp.empty());
    // A controller part without a lock or key.
    Write(Mem("MEMCtrl14.txt"), "<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\">\n<Desc>Show</Desc>\n<MemPair>" + stamp +
                                    "</MemPair>\n</CtrlMEM>\n");
    auto reg = Make(14, eRecall);
    // Both setters add their element before MemPair, since the uploaded text had neither.
    reg->setLock(true, true);
    reg->setKeyAssign(3, true);
    const std::string rewritten = Read(Mem("MEMCtrl14.txt"));
    EXPECT_EQ(rewritten, "<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\">\n<Desc>Show</Desc>\n<Lock>1</Lock>\n"
                         "<KeyAssign>3</KeyAssign>\n<MemPair>" +
                             stamp + "</MemPair>\n</CtrlMEM>\n");
    eSysErrors eLoad = eERR_FAILED;
    // The reload still pairs the two files, so the stamp survived both rewrites.
    auto again = Make(14, eRecall, &eLoad);
    EXPECT_EQ(eLoad, eERR_OK);
    EXPECT_TRUE(again->getLock());
    EXPECT_EQ(again->getKeyAssign(), 3);
}

TEST_F(PresetFixture, ALockKeyOrNameChangeRewritesOnlyThatValue)
{
    // A custom button mapping on bus 4 gives the controller file content beyond the three
    // rewritten values.
    Maps().setCustomButtonData(4, 0, ecmt_Trans, eME1Cut);
    auto p = Make(11, eStore);
    p->setDescription("Show", false);
    p->SetFMEEnables(FME_ENABLE_ALL, 0, true);
    p->SetCustEnables(CUST_ENABLE_CUSTOM_LISTS, true);
    p->SetSYSEnables(SYS_ENABLE_USER_DEFS, "", true);
    ASSERT_EQ(p->ProcessData(), eERR_OK);
    const std::string stored = Read(Mem("MEMCtrl11.txt"));
    ASSERT_NE(stored.find("<UserDefinedLists"), std::string::npos);
    ASSERT_NE(stored.find("<CustomMapBus Num=\"4\">"), std::string::npos);

    auto reg = Make(11, eRecall);
    log.Clear();
    reg->setLock(true, true);
    std::string expected = stored;
    // The counts 14, 24 and 17 are the lengths of the old elements, so each replace swaps exactly
    // one element.
    expected.replace(expected.find("<Lock>0</Lock>"), 14, "<Lock>1</Lock>");
    EXPECT_EQ(Read(Mem("MEMCtrl11.txt")), expected);
    reg->setKeyAssign(12, true);
    expected.replace(expected.find("<KeyAssign>0</KeyAssign>"), 24, "<KeyAssign>12</KeyAssign>");
    EXPECT_EQ(Read(Mem("MEMCtrl11.txt")), expected);
    reg->setDescription("Finale", true);
    expected.replace(expected.find("<Desc>Show</Desc>"), 17, "<Desc>Finale</Desc>");
    EXPECT_EQ(Read(Mem("MEMCtrl11.txt")), expected);
    // The lock and key changes each send SendMemoryAvailLockName with the name still in place;
    // only the rename sends SendMemoryNameFlag.
    EXPECT_EQ(log.Calls(), (Strings{"SendMemoryAvailLockName 11 1 1 0 Show", "SendMemoryAvailLockName 11 1 1 12 Show",
                                    "SendMemoryNameFlag 11 Finale"}));
    EXPECT_FALSE(reg->isDefaultName());
}
} // namespace
