// What a key asks of another section through a notice reaches the frame
// before anything the next key sends, however busy another thread is with
// handing the notices over: the panel router over its real sections (the
// M/E banks with their transition areas, the half mixer, the keypad over a
// memory manager of the test's own, the custom row and its translator), the
// process's controller handler tree and a recording link that applies what
// it is sent, as the controller's link does. The keys are tapped on a key
// thread of the test's own under the hardware mutex; each case runs with
// the notices handed over at once and with another thread busy handing them
// over when the first key comes (deliverytest::DeliveryGate, let go once the
// key thread waits for its turn).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "ApplyingLink.h"
#include "DeliveryGate.h"
#include "MemoryPanelSupport.h"
#include "ctrlmain/BackupMemoryHooks.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlpanel/HalfMixer.h"
#include "ctrlpanel/HalfMixerMgr.h"
#include "ctrlpanel/MemoryPanel.h"
#include "ctrlpanel/MixerEffect.h"
#include "ctrlpanel/MixerEffectMgr.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameSubject.h"
#include "memories/CustomMap.h"
#include "memories/CustomTranslator.h"
#include "memories/MemoryStartup.h"
#include "platform/GenericMutex.h"

namespace
{
using banktest::Lines;
using paneltest::MirrorBG;
using paneltest::MirrorME;

using Tap = std::function<void(CtrlMain&)>;

template <class Obj>
Tap Press(Obj eObj, int iInstance = 0, int iBank = 0)
{
    return [=](CtrlMain& core) { core.ButtonEvent(iBank, eObj, BUTTON_PRESSED, iInstance); };
}
template <class Obj>
Tap Release(Obj eObj, int iInstance = 0, int iBank = 0)
{
    return [=](CtrlMain& core) { core.ButtonEvent(iBank, eObj, BUTTON_RELEASED, iInstance); };
}
// A press and its release, each a step of its own.
template <class Obj>
std::vector<Tap> Both(Obj eObj, int iInstance = 0, int iBank = 0)
{
    return {Press(eObj, iInstance, iBank), Release(eObj, iInstance, iBank)};
}
std::vector<Tap> Then(std::vector<Tap> a, const std::vector<Tap>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Keypad keys by name ("STR", "RCL", "ENTER") or digit.
std::vector<Tap> Keypad(const std::vector<std::string>& keys)
{
    std::vector<Tap> taps;
    for (const std::string& key : keys)
    {
        const eEMEMObj eObj = key == "STR"     ? EMEM_STR_BTN
                              : key == "RCL"   ? EMEM_RCL_BTN
                              : key == "ENTER" ? EMEM_ENTER_BTN
                                               : EMEM_NUMBER_BTN;
        taps = Then(taps, Both(eObj, eObj == EMEM_NUMBER_BTN ? std::stoi(key) : 0));
    }
    return taps;
}

class KeyStepFixture : public memorypaneltest::MemoryPanelFixtureBase, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        MemoryPanelFixtureBase::SetUp();
        InstallCtrlHandler();
        GetFrameServices().SetFrameComm(&applying);
        SystemVars& vars = *GetSystemVars();
        m_saved = {vars.GetME1LockedOut(), vars.GetME2LockedOut(), vars.GetPGMLockedOut(),
                   vars.GetME2CtrlPanelMode(), vars.GetMasterME2CtrlMode()};
        vars.SetME1LockedOut(false);
        vars.SetME2LockedOut(false);
        vars.SetPGMLockedOut(false);
        vars.SetME2CtrlPanelMode(false);
        vars.SetMasterME2CtrlMode(false);
        Live().SetMELockMode(Mode_Off);
        Fresh();
    }
    // The router anew over a mirror whose banks and half mixer are on mix,
    // unarmed, their keys off air, their programmes on button 1.
    void Fresh()
    {
        core.reset();
        {
            FrameModelLock model;
            for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
            {
                MirrorME(ePanel, 0).SetTransType(TransType_Mix);
                MirrorBG(ePanel, 0).SetArmMode(Mode_Off);
            }
            for (KeySettings* pKey : {&Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0],
                                      &Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[1],
                                      &Live().m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings})
            {
                pKey->SetPSTMode(0);
                pKey->SetPGMMode(0);
            }
        }
        CtrlMain::Setup setup;
        setup.pClock = &clock;
        core = std::make_unique<CtrlMain>(setup);
        core->RegisterObservers();
        GetFrame()->FrameConnection("127.0.0.1", true);
        Run(Then(Both(ME_BUS_PGM_IN_BTN, 1), Both(HME_BUS_PGM_IN_BTN, 1)), false);
        log.Clear();
    }
    void TearDown() override
    {
        core.reset();
        SystemVars& vars = *GetSystemVars();
        vars.SetME1LockedOut(m_saved[0]);
        vars.SetME2LockedOut(m_saved[1]);
        vars.SetPGMLockedOut(m_saved[2]);
        vars.SetME2CtrlPanelMode(m_saved[3]);
        vars.SetMasterME2CtrlMode(m_saved[4]);
        GetFrameServices().SetFrameComm(&link);
        RemoveCtrlHandler();
        MemoryPanelFixtureBase::TearDown();
    }

    // Each tap a step of its own on a key thread, under the hardware mutex.
    // With bHeld another thread is busy handing the notices over when the
    // first tap comes, and goes on (handing over everything queued) once the
    // key thread waits for its turn, or has made iHeldFor taps (all of them
    // by default) and waits for it to go on.
    void Run(const std::vector<Tap>& taps, bool bHeld, std::size_t iHeldFor = SIZE_MAX)
    {
        std::optional<deliverytest::DeliveryGate> gate;
        if (bHeld)
        {
            gate.emplace();
            ASSERT_TRUE(gate->Closed());
        }
        iHeldFor = std::min(iHeldFor, taps.size());
        std::atomic<std::size_t> iTapped{0};
        std::atomic<bool> bGoOn{!bHeld};
        std::thread key(
            [&]
            {
                for (const Tap& tap : taps)
                {
                    if (iTapped == iHeldFor)
                        memorypaneltest::WaitFor([&] { return bGoOn.load(); });
                    GenericMutexLock hw(*GetHWMutex());
                    tap(*core);
                    ++iTapped;
                }
            });
        if (gate)
        {
            EXPECT_TRUE(memorypaneltest::WaitFor([&] { return iTapped >= iHeldFor || FrameEventTurn::Waiting() > 0; }));
            gate->Open();
            bGoOn = true;
        }
        key.join();
    }
    // What went to the frame that decides what goes on air, in order.
    Lines Sent()
    {
        Lines out;
        for (std::string line : Calls({"BGArmMode", "SetKeyPSTMode", "SetPreviewSource", "SetProgramSource",
                                       "SetCUT", "SetATRN", "SetKeyMix", "SetKeyCut", "TxEMEM"}))
        {
            if (line.size() > 5 && line.compare(line.size() - 5, 5, " null") == 0)
                line.resize(line.size() - 5);
            out.push_back(line);
        }
        return out;
    }
    // A preview press on M/E 1 with the background unarmed.
    void PressPreview(int iButton)
    {
        Run(Both(ME_BUS_PVW_IN_BTN, iButton), false);
        log.Clear();
    }
    // A crosspoint source as the recording link writes it.
    static std::string XPTText(int iInput) { return banktest::Describe(banktest::XPT(banktest::X(iInput))); }
    // The bank's background armed (and reported), the type mix: MIX is lit.
    void ArmBackground(ePanelType ePanel)
    {
        {
            FrameModelLock model;
            MirrorBG(ePanel, 0).SetArmMode(Mode_On);
        }
        GetFrame()->BGArmModeNoUpdate(ePanel, 0, true);
        log.Clear();
    }

    paneltest::ApplyingLink applying{log};
    paneltest::StepClock clock;
    std::unique_ptr<CtrlMain> core;

private:
    std::array<bool, 5> m_saved{};
};

INSTANTIATE_TEST_SUITE_P(Notices, KeyStepFixture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("HeldBack") : std::string("AtOnce"); });

// A key armed and then CUT (or AUTO): the bank sets the key's preset on the
// arm's notice, and the background's preset on BG's, before the transition
// goes; on the M/E banks and the half mixer's DSK.
TEST_P(KeyStepFixture, AKeyOrBackgroundArmedThenCutOrAutoTakesPartInThatTransition)
{
    struct Case
    {
        const char* szName;
        std::function<void()> before;
        std::vector<Tap> taps;
        Lines sent;
    } cases[] = {
        {"KEY1 then CUT", nullptr, Then(Both(ME_TRANS_KEY_BTN, 0), Both(ME_TRANS_CUT_BTN)),
         {"BGArmMode 1 0 0", "SetKeyPSTMode 1 0 0 1", "SetCUT 1 0"}},
        {"KEY1 then AUTO", nullptr, Then(Both(ME_TRANS_KEY_BTN, 0), Both(ME_TRANS_ATRAN_BTN)),
         {"BGArmMode 1 0 0", "SetKeyPSTMode 1 0 0 1", "SetATRN 1 0"}},
        {"KEY1 added in MIX tap mode, then CUT", [this] { ArmBackground(MIXER_PANEL); },
         {Press(ME_TRANS_MIX_BTN), Press(ME_TRANS_KEY_BTN, 0), Release(ME_TRANS_KEY_BTN, 0),
          Release(ME_TRANS_MIX_BTN), Press(ME_TRANS_CUT_BTN), Release(ME_TRANS_CUT_BTN)},
         {"SetKeyPSTMode 1 0 0 1", "SetCUT 1 0"}},
        // The preview row on button 2 (crosspoint 12): the frame's preview
        // takes it when BG arms.
        {"BG from unarmed, then CUT", [this] { PressPreview(2); },
         Then(Both(ME_TRANS_BG_BTN), Both(ME_TRANS_CUT_BTN)),
         {"BGArmMode 1 0 1", "SetPreviewSource 1 0 " + XPTText(12) + " 1", "SetCUT 1 0"}},
        {"half mixer DSK then CUT", nullptr, Then(Both(HME_TRANS_DSK_BTN), Both(HME_TRANS_CUT_BTN)),
         {"BGArmMode 0 0 0", "SetKeyPSTMode 0 0 0 1", "SetCUT 0 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Fresh();
        if (c.before)
            c.before();
        Run(c.taps, GetParam());
        EXPECT_EQ(Sent(), c.sent);
    }
}

// A custom button mapped to a memory recalls it through the keypad on the
// custom handler's notice: the recall is done before the next key, so STR
// 7 ENTER stores memory 7 after memory 5 is recalled, and nothing else is
// recalled.
TEST_P(KeyStepFixture, ACustomButtonsRecallIsDoneBeforeTheKeysThatFollowIt)
{
    Store(5, "Five");
    Mgr().LoadData();
    GetCustomTranslator()->HandleMemoryLocationChange(5, true);
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 2, ecmt_Memory, 5);
    log.Clear();
    // Held back, the custom button's notice would come after STR.
    Run(Then(Both(CUSTOM_IN_BTN, 2), Keypad({"STR", "7", "ENTER"})), GetParam(), 4);
    EXPECT_EQ(Calls({"TxEMEM"}).size(), 1U) << "one recall, memory 5's";
    EXPECT_EQ(core->EMEMPanel().GetLastRecalledReg(), 5);
    EXPECT_EQ(core->EMEMPanel().GetLastStoredReg(), 7);
    EXPECT_TRUE(Mgr().Exist(7));
    EXPECT_EQ(Mgr().GetActiveMode(), eStore);
}

// The other functions of a custom button: a transition of one bank, all the
// banks' cuts (one batch), and the ME2 panel mode, each done before the bus
// press that follows.
TEST_P(KeyStepFixture, ACustomButtonsTransitionOrPanelModeIsDoneBeforeTheNextPress)
{
    struct Case
    {
        const char* szName;
        CustomMapTypeEnum eType;
        int iValue;
        bool bMasterME2;
        Lines sent;
    } cases[] = {
        {"M/E 1 cut, then a programme press", ecmt_Trans, eME1Cut, false,
         {"SetCUT 1 0", "SetProgramSource 1 0"}},
        // The press's batch carries the three cuts; its release's is empty.
        {"all cuts, then a programme press", ecmt_Trans, eAllCut, false,
         {"StartNewXMLInternal", "SetCUT 1 0", "SetCUT 1 1", "SetCUT 0 0", "StopNewXMLInternal 0 11000",
          "StartNewXMLInternal", "StopNewXMLInternal 0 11000", "SetProgramSource 1 0"}},
        {"ME2 panel mode, then a programme press", ecmt_System, eME2Control, true, {"SetProgramSource 1 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        GetSystemVars()->SetMasterME2CtrlMode(c.bMasterME2);
        GetSystemVars()->SetME2CtrlPanelMode(false);
        Fresh();
        Maps().setCustomButtonData(CustomBusEnum::beCustom, 3, c.eType, c.iValue);
        Run(Then(Both(CUSTOM_IN_BTN, 3), Both(ME_BUS_PGM_IN_BTN, 2)), GetParam());
        Lines sent;
        for (const std::string& line : Calls({"StartNewXMLInternal", "StopNewXMLInternal", "SetCUT", "SetProgramSource"}))
            sent.push_back(line.substr(0, line.find(" {")));
        EXPECT_EQ(sent, c.sent);
    }
}

// A memory stored right after KEY1 holds the key on preview: the key's
// preset, which the bank sets on the arm's notice, is in the mirror before
// STR is taken.
TEST_P(KeyStepFixture, AMemoryStoredRightAfterAKeyIsArmedHoldsTheKeyOnPreview)
{
    Run(Then(Both(ME_TRANS_KEY_BTN, 0), Keypad({"STR", "5", "ENTER"})), GetParam());
    ASSERT_TRUE(Mgr().Exist(5));
    pugi::xml_document memory;
    ASSERT_TRUE(memory.load_file((PathOf("MEM") / "MEMFrame5.txt").c_str()));
    EXPECT_EQ(memory.select_node("/Frame/MECard/FME[@Num='0']/Key[@Num='0']/PSTMode").node().text().as_int(-1), 1);
}
} // namespace

namespace
{
// The router's sections as above, the notices handed over at once.
class HoldMeetsConnect : public KeyStepFixture
{
};

// A hold expiring on its timer's thread (the DSK's on the half mixer, whose
// event reaches the half mixer and the banks; MIX's on M/E 1) while a
// transition board connects and the router repaints its sections (called
// here without the hardware mutex: the order must hold by itself): every
// round ends. The hold hands its notices over once its area has let go of
// its lock, so the hold never waits for a section's state lock while
// holding the area's, which the repaint takes under it.
TEST_F(HoldMeetsConnect, AHoldExpiryAndABoardsConnectStartedTogetherAlwaysEnd)
{
    HalfMixerTBarPanel* pHalf = core->HalfMixMgr().GetHalfMixer()->GetTBarPanel();
    MixEffectTBarPanel* pBank = core->MEMgr().GetBank(0)->GetTBarPanel();
    ASSERT_NE(pHalf, nullptr);
    ASSERT_NE(pBank, nullptr);
    constexpr int kRounds = 200;
    for (int iRound = 0; iRound < kRounds; ++iRound)
    {
        std::atomic<int> iReady{0};
        std::atomic<bool> bGo{false};
        std::atomic<int> iDone{0};
        const auto start = [&]
        {
            ++iReady;
            while (!bGo.load())
                std::this_thread::yield();
        };
        std::thread hold(
            [&]
            {
                start();
                if (iRound % 2 == 0)
                    pHalf->ButtonHeldEvent(DSK_BUTTON, 0);
                else
                    pBank->ButtonHeldEvent(MIX_BUTTON, 0);
                ++iDone;
            });
        std::thread connect(
            [&]
            {
                start();
                // A few microseconds after the hold, more or fewer each round.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(iRound % 25);
                while (std::chrono::steady_clock::now() < until)
                {
                }
                core->DetectPanel(HALF_MIXER_PANEL, SMALL_PANEL, eTRANSTION_PANEL, true, 0);
                core->DetectPanel(MIXER_PANEL, SMALL_PANEL, eTRANSTION_PANEL, true, 0);
                ++iDone;
            });
        while (iReady.load() < 2)
            std::this_thread::yield();
        bGo = true;
        if (!memorypaneltest::WaitFor([&] { return iDone.load() == 2; }))
        {
            // Two threads waiting for each other cannot be joined.
            std::fprintf(stderr, "round %d: the hold expiry and the connect wait for each other\n", iRound);
            std::fflush(stderr);
            std::abort();
        }
        hold.join();
        connect.join();
    }
}
} // namespace

namespace
{
// The backup memory restored as the main link connects (on the main loop's
// thread, with no lock of the keypad's or the memory manager's held) and a
// recall from the keypad (the keypad's state, then the memory manager's
// operation lock, then each section's recall lock) both reach the sections'
// recall locks, and each is carried out: the keypad's recall is the last
// recalled, the backup's frame part goes to the frame. The notices of a
// section's recall are handed over once it has let go of its recall lock
// too, so that the keypad and the memory manager, which observe them, never
// take their locks under it (ThreadSanitizer's lock-order check sees both
// roads in the race build).
TEST_F(HoldMeetsConnect, ABackupRestoredAsTheLinkConnectsAndAKeypadRecallTakeTheLocksInOneOrder)
{
    InstallMemoryServices();
    Store(5, "Five");
    Mgr().LoadData();
    Run(Keypad({"RCL", "5", "ENTER"}), false);
    EXPECT_EQ(core->EMEMPanel().GetLastRecalledReg(), 5);

    ASSERT_EQ(BackupFrameSettings(), eERR_OK);
    const std::size_t uiSentBefore = Calls({"TxEMEM"}).size();
    BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
    ASSERT_NE(pHooks, nullptr);
    std::thread link(
        [pHooks]
        {
            ASSERT_EQ(pHooks->OpenBackupMemory(), eBackupMemory::Present);
            EXPECT_EQ(pHooks->RecallBackupMemory(), eERR_OK);
            pHooks->DeleteBackupMemory();
            pHooks->ReleaseBackupMemory();
        });
    link.join();
    EXPECT_EQ(Calls({"TxEMEM"}).size(), uiSentBefore + 1) << "the backup's frame part went to the frame";
    RemoveMemoryServices();
}
} // namespace
