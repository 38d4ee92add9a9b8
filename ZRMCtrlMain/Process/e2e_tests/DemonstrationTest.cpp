// The demonstration's script (tools/panel_demo) played against the loopback
// frame, with the whole controller started as the program starts it and its
// emulated boards: each step is checked on the frame, the keypad's keys
// are paced by what the controller has taken, and a step that did not
// happen is said to have not happened. Every wait is bounded; the process
// has a time limit.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "LoopbackFrameModel.h"
#include "LoopbackProcessFixture.h"
#include "PanelDemoScript.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/ControllerProcess.h"
#include "ctrlprocess/NetworkServers.h"
#include "memories/PresetMgr.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "remotectrl/ServerThreads.h"
#include "root/FrameSettings.h"

namespace
{
using namespace std::chrono_literals;

// The default bus map's sources of the programme buttons the script uses.
constexpr int kButton1Source = 19;
constexpr int kButton5Source = 43;
constexpr int kPreviewSource = 27;

// The keys a case's board has dead.
enum class eDead
{
    None,
    RecallKey,          // the keypad's RCL
    ProgrammeButtonOne, // M/E 1's programme button 1, which moves the programme off the stored input
};

// The core as the controller meets it on a loaded machine: each panel event
// reaches it late; a dead key's events never come.
class LoadedCore : public PanelDemoCore
{
public:
    LoadedCore(std::chrono::milliseconds delay, eDead dead) : m_delay(delay), m_dead(dead) {}
    using PanelDemoCore::ButtonEvent;
    tag_eSysErrors ButtonEvent(int b, eEMEMObj o, eButtonState s, int i) override
    {
        if (m_dead == eDead::RecallKey && o == EMEM_RCL_BTN)
            return eERR_OK;
        std::this_thread::sleep_for(m_delay);
        return PanelDemoCore::ButtonEvent(b, o, s, i);
    }
    tag_eSysErrors ButtonEvent(int b, eMixerObj o, eButtonState s, int i) override
    {
        if (m_dead == eDead::ProgrammeButtonOne && o == ME_BUS_PGM_IN_BTN && i == 1)
            return eERR_OK;
        std::this_thread::sleep_for(m_delay);
        return PanelDemoCore::ButtonEvent(b, o, s, i);
    }

private:
    const std::chrono::milliseconds m_delay;
    const eDead m_dead;
};

struct Case
{
    const char* szName;
    std::chrono::milliseconds delay;
    eDead dead;
};

// The loopback frame with M/E 1's programme on button 1's source and its
// preview on button 3's; the controller with the script's core and the
// emulated keyboard and transition board.
class Demonstration : public LoopbackProcessFixture, public testing::WithParamInterface<Case>
{
protected:
    Demonstration()
    {
        keyboard = emulated.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
        transition = emulated.Add(1, 3, BOARD_TYPE_SM_TRANSITION);
        model.Change([](FrameSettings& s) {
            BGSettings& bg = s.m_MECardSettings.m_FMESettings[0].m_BGSettings;
            bg.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
            bg.m_PGMSrcSettings.SetXPTInput(XPTInput(kButton1Source));
            bg.m_PSTSrcSettings.SetSrcType(SrcType_XPTInput);
            bg.m_PSTSrcSettings.SetXPTInput(XPTInput(kPreviewSource));
        });
    }
    ~Demonstration() override
    {
        // The tally manager outlives the test; the gate reads the test's link.
        if (TallyMgr* pTally = FindTallyMgr())
            pTally->SetSendGate(nullptr);
    }

    int FrameProgramme()
    {
        int iInput = -1;
        model.Read([&](FrameSettings& s, FrameStatus&) {
            iInput = int(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.GetXPTInput());
        });
        return iInput;
    }

    // The controller started with the script's core; the script plays until
    // it ends the process, which then shuts down in order. The log's texts.
    std::vector<std::string> Play(PanelDemoCore& core)
    {
        ControllerSetup setup = MakeSetup(&emulated);
        setup.pCtrlMain = &core;
        // The process's links are the test's: the tally commands go out
        // while the test's main link is open.
        GetTallyMgr()->SetSendGate([this] { return links.main.IsSocketOpen(); });
        LogCapture log;
        ControllerProcess process(std::move(setup));
        char name[] = "zrmcontroller";
        char* argv[] = {name, nullptr};
        process.StartUp(1, argv);
        // The memory manager lives as long as the test program: a case
        // that left the keypad in store mode (a dead RCL key) does not
        // leave it to the next.
        if (PresetMgr* pPresets = FindPresetMgr())
            pPresets->SetActiveMode(eNone, 0, false);
        SafetyTimer safety(150000);
        int code = -1;
        {
            PanelDemoPlayer::Setup script;
            script.keyboard = keyboard;
            script.transition = transition;
            script.pCore = &core;
            script.uiRemoteAddr = INADDR_LOOPBACK;
            script.remotePort = [&process] { return process.GetNetworkServers()->RemoteCtrl()->ListeningPort(); };
            script.timing.start = 200ms;
            script.timing.arrival = 3s;
            script.timing.effect = 10s;
            script.timing.settle = 100ms;
            script.finished = [] { ::kill(::getpid(), SIGTERM); };
            PanelDemoPlayer player(std::move(script));
            code = process.Exec();
            steps = player.Steps();
        }
        safety.stop();
        EXPECT_EQ(code, 0) << "the script did not end the run by itself";
        process.ShutDown();
        std::vector<std::string> texts;
        for (const LogLine& line : log.Lines())
            texts.push_back(line.text);
        return texts;
    }

    EmulatedBus emulated;
    std::shared_ptr<EmulatedBoard> keyboard;
    std::shared_ptr<EmulatedBoard> transition;
    std::vector<PanelDemoPlayer::Step> steps;
};

bool Logged(const std::vector<std::string>& texts, const std::string& start)
{
    for (const std::string& t : texts)
        if (t.rfind(start, 0) == 0)
            return true;
    return false;
}

// Every step happens and is said to, on a prompt controller and on one
// that takes each panel event late (a key's release is pushed once its
// press has come, and the next key waits for the one before: no key is
// lost and none is held past the keypad's hold time); with the keypad's
// RCL key dead, the recall is said not to have happened and the frame's
// programme stays where the script left it; with programme button 1 dead,
// the programme never leaves the stored input, and the recall, though it
// runs, is not said to have brought it back.
TEST_P(Demonstration, EachStepIsCheckedOnTheFrameAndSaidWhenItDidNotHappen)
{
    const Case& c = GetParam();
    LoadedCore core(c.delay, c.dead);
    const std::vector<std::string> texts = Play(core);

    const std::vector<std::string> expected = {
        "M/E 1's programme takes button 5's source, crosspoint input 43",
        "the controller takes the T-bar's move",
        "the remote-command client connects",
        "CUT swaps M/E 1's programme and preview",
        "ATRN swaps M/E 1's programme and preview",
        "the keypad stores memory 7",
        "M/E 1's programme takes button 1's source, crosspoint input 19",
        "the keypad recalls memory 7",
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].what, expected[i]);
        const bool bRecall = i + 1 == steps.size();
        const bool bProgrammeOne = i + 2 == steps.size();
        const bool bMissed = (bRecall && c.dead != eDead::None) || (bProgrammeOne && c.dead == eDead::ProgrammeButtonOne);
        EXPECT_EQ(steps[i].bHappened, !bMissed) << steps[i].what;
    }
    EXPECT_TRUE(Logged(texts, "Panel demo: the demonstration is over"));
    switch (c.dead)
    {
    case eDead::RecallKey:
        EXPECT_TRUE(Logged(texts, "Panel demo: DID NOT HAPPEN: the keypad recalls memory 7 (RCL did not take effect "
                                  "(expected: the keypad is in recall mode)"));
        EXPECT_EQ(FrameProgramme(), kButton1Source);
        break;
    case eDead::ProgrammeButtonOne:
        EXPECT_TRUE(Logged(texts, "Panel demo: DID NOT HAPPEN: the keypad recalls memory 7 (M/E 1's programme was on "
                                  "crosspoint input 43 already before the recall"));
        EXPECT_FALSE(Logged(texts, "Panel demo: done: the keypad recalls memory 7"));
        EXPECT_EQ(FrameProgramme(), kButton5Source);
        break;
    case eDead::None:
        EXPECT_TRUE(Logged(texts, "Panel demo: done: the keypad recalls memory 7 (M/E 1's programme is back on "
                                  "crosspoint input 43)"));
        EXPECT_EQ(FrameProgramme(), kButton5Source);
        break;
    }
    EXPECT_FALSE(Logged(texts, "Panel demo: DID NOT HAPPEN: the script"));
}

INSTANTIATE_TEST_SUITE_P(Controllers, Demonstration,
                         testing::Values(Case{"Prompt", 0ms, eDead::None}, Case{"EachEventLate", 300ms, eDead::None},
                                         Case{"RecallKeyDead", 0ms, eDead::RecallKey},
                                         Case{"ProgrammeButtonOneDead", 0ms, eDead::ProgrammeButtonOne}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.szName); });

} // namespace
