// The panel event router over the real sections, the recording link (main
// and fast), the recording panel and a recording touch-screen GUI: which
// section each panel event reaches and with what result, what a detected
// panel is sent, the knob pacing on the process's sleep, the fan-outs, the
// queries of a panel type without a section, and the preview buses restored
// from the start-up memory.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BankTestSupport.h"
#include "StepHoldClock.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "frameobj/Frame.h"
#include "ctrlpanel/AuxPanel.h"
#include "ctrlpanel/CtrlMain.h"
#include "elements/Translations.h"
#include "root/FrameSettings.h"
#include "ctrlpanel/HalfMixerMgr.h"
#include "ctrlpanel/MemoryPanel.h"
#include "ctrlpanel/MixerEffectMgr.h"
#include "platform/TimeDelay.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace banktest;

// The process's sleeps, as "pause N" lines.
std::vector<std::string>& Pauses()
{
    // A function-local static, because the hook installed in SetUp is a lambda without captures
    // and can only reach storage like this; it outlives every test, so SetUp and the knob tests
    // clear it themselves.
    static std::vector<std::string> pauses;
    return pauses;
}

// Builds a CtrlMain over the banks of BankFixtureBase and reads back what each event reached.
// SetUp clears every M/E lock, so no lock left by an earlier test changes where an event goes.
// TearDown destroys the router first and then puts the saved state back.
class CtrlMainFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        // Points the fast channel at the same recording link, so commands sent on the fast path
        // show up in the log next to the main ones.
        GetFrameServices().SetFastFrameComm(&link);
        SystemVars& vars = *GetSystemVars();
        // Saves the four lock flags in a fixed order: ME1, ME2, programme and ME2 panel mode;
        // TearDown restores them by index 0 to 3 in that same order.
        m_saved = {vars.GetME1LockedOut(), vars.GetME2LockedOut(), vars.GetPGMLockedOut(), vars.GetME2CtrlPanelMode()};
        vars.SetME1LockedOut(false);
        vars.SetME2LockedOut(false);
        vars.SetPGMLockedOut(false);
        vars.SetME2CtrlPanelMode(false);
        Live().SetMELockMode(Mode_Off);
        // Every sleep now appends a "pause N" line instead of sleeping, so the knob pacing can be
        // checked without waiting; the hook that was there before is kept for TearDown.
        m_previousPause = SetTimeDelayHook([](UINT16 ms) { Pauses().push_back("pause " + std::to_string(ms)); });
        Pauses().clear();
    }
    void TearDown() override
    {
        // The router goes before the hook and the lock flags are restored, so whatever it does on
        // destruction still runs against this test's settings.
        core.reset();
        SetTimeDelayHook(m_previousPause);
        SystemVars& vars = *GetSystemVars();
        vars.SetME1LockedOut(m_saved[0]);
        vars.SetME2LockedOut(m_saved[1]);
        vars.SetPGMLockedOut(m_saved[2]);
        vars.SetME2CtrlPanelMode(m_saved[3]);
        BankFixtureBase::TearDown();
    }
    // The router; with bForget what its construction sent is dropped.
    void Make(bool bForget = true)
    {
        // The step clock stands in for real time, so anything the router times runs the same way
        // on every run.
        CtrlMain::Setup setup;
        setup.pClock = &clock;
        core = std::make_unique<CtrlMain>(setup);
        // With bForget false, whatever the constructor sent stays in the log and the panel; the
        // start-up memory test uses this to prove a restore sends nothing to the frame.
        if (!bForget)
            return;
        log.Clear();
        panel.Take();
    }
    void WriteStartup(const std::string& inside)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any Make reads it; the text is wrapped as the contents of CtrlMEM
        // Num="0".
        std::ofstream(PathOf("CtrlMemStartup.txt")) << "<CtrlMEM Num=\"0\">" << inside << "</CtrlMEM>";
    }
    // What the last events reached: the panel sections that lit a lamp
    // ("me", "hme", "aux", "custom", "emem") and the link's programme and
    // lever commands as "<verb> <panel type> <bank>"; both taken.
    std::set<std::string> Reached()
    {
        std::set<std::string> out;
        // Panel lines look like "Colours <kind> ..."; only the second word is kept, so a set holds
        // each section once however many lamps it lit.
        for (const std::string& line : panel.Take())
        {
            std::istringstream words(line);
            std::string verb, kind;
            words >> verb >> kind;
            if (verb == "Colours")
                out.insert(kind);
        }
        // Each link call keeps only its first three words, verb, panel type and bank, so trailing
        // arguments don't matter; for example, a half mixer programme press becomes
        // "SetProgramSource 0 0".
        for (const std::string& call : Calls({"SetProgramSource", "SetTBAR"}))
        {
            std::istringstream words(call);
            std::string verb, type, bank;
            words >> verb >> type >> bank;
            out.insert(verb + " " + type + " " + bank);
        }
        // Clearing the log here means the next call reports only what happened after this one.
        log.Clear();
        return out;
    }

    paneltest::StepClock clock;
    std::unique_ptr<CtrlMain> core;

private:
    std::array<bool, 4> m_saved{};
    TimeDelayHook m_previousPause = nullptr;
};

TEST_F(CtrlMainFixture, EachButtonEventReachesItsSectionWithTheSectionsResult)
{
    // Assigns a memory action to custom button 2 before the router is built, so the "custom row"
    // cases pressing button 2 have something to run, while button 12 is left for the section to
    // refuse.
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 2, ecmt_Memory, 12);
    Make();
    using Press = std::function<tag_eSysErrors(CtrlMain&, eButtonState)>;
    struct Case
    {
        const char* szName;
        Press press;
        tag_eSysErrors eResult;
        std::set<std::string> reached;
    } cases[] = {
        {"M/E panel 0", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, ME_BUS_PGM_IN_BTN, s, 3); },
         eERR_OK, {"SetProgramSource 1 0", "me"}},
        {"M/E panel 1", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(1, ME_BUS_PGM_IN_BTN, s, 3); },
         eERR_OK, {"SetProgramSource 1 1", "me"}},
        {"M/E panel 2", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(2, ME_BUS_PGM_IN_BTN, s, 3); },
         eERR_OUT_OF_RANGE, {}},
        {"half mixer 0", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, HME_BUS_PGM_IN_BTN, s, 3); },
         eERR_OK, {"SetProgramSource 0 0", "hme"}},
        {"half mixer 1", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(1, HME_BUS_PGM_IN_BTN, s, 3); },
         eERR_OK, {}},
        {"aux, any instance, its own refusal",
         [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(7, AUX_ME_PGM_BTN, s, 2); }, eERR_OUT_OF_RANGE, {}},
        {"memory keypad 0", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, EMEM_NUMBER_BTN, s, 3); },
         eERR_OK, {"emem"}},
        {"memory keypad 1", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(1, EMEM_NUMBER_BTN, s, 3); },
         eERR_OUT_OF_RANGE, {}},
        {"memory keypad, its own refusal",
         [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, EMEM_LABEL_LCD, s, 0); }, eERR_OUT_OF_RANGE, {}},
        {"custom row 0", [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, CUSTOM_IN_BTN, s, 2); }, eERR_OK,
         {"custom"}},
        {"custom row 2 still routed",
         [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(2, CUSTOM_IN_BTN, s, 2); }, eERR_OK, {"custom"}},
        {"custom row, its own refusal",
         [](CtrlMain& c, eButtonState s) { return c.ButtonEvent(0, CUSTOM_IN_BTN, s, 12); }, eERR_OUT_OF_RANGE, {}},
    };
    // Each case presses and then releases. Only the press result is checked, and both halves are
    // collected together by Reached.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Read before the press, so the "memory keypad 1" case can show that a refused instance
        // leaves the keypad's temporary register untouched.
        const int iRegister = core->EMEMPanel().GetLastTempReg();
        EXPECT_EQ(c.press(*core, BUTTON_PRESSED), c.eResult);
        c.press(*core, BUTTON_RELEASED);
        std::set<std::string> reached = Reached();
        // A press lights the pressed lamp; what else it lights is the
        // section's business.
        for (const std::string& want : c.reached)
            EXPECT_EQ(reached.count(want), 1U) << want;
        // Any section kind the case doesn't expect must stay dark; this catches an event that
        // reaches a second section as well as its own.
        for (const char* kind : {"me", "hme", "aux", "custom", "emem"})
            if (!c.reached.count(kind))
            {
                EXPECT_EQ(reached.count(kind), 0U) << kind;
            }
        // An empty expectation is stricter: no lamp and no link command at all, as for the refused
        // M/E panel 2 and half mixer 1.
        if (c.reached.empty())
        {
            EXPECT_TRUE(reached.empty());
        }
        if (std::string(c.szName) == "memory keypad 1")
        {
            EXPECT_EQ(core->EMEMPanel().GetLastTempReg(), iRegister);
        }
    }
}

TEST_F(CtrlMainFixture, TBarMovesReachTheHalfMixerOrTheBanksAndAnotherPanelTypeIsRefused)
{
    Make();
    // The same move of 600 reaches the half mixer as "SetTBAR 0 0" and M/E bank 1 as "SetTBAR 1
    // 1"; an aux panel has no lever, so it is refused and nothing is sent.
    EXPECT_EQ(core->TBarEvent(HALF_MIXER_PANEL, 0, 600, false), eERR_OK);
    EXPECT_EQ(Reached(), (std::set<std::string>{"SetTBAR 0 0"}));
    EXPECT_EQ(core->TBarEvent(MIXER_PANEL, 1, 600, false), eERR_OK);
    EXPECT_EQ(Reached(), (std::set<std::string>{"SetTBAR 1 1"}));
    EXPECT_EQ(core->TBarEvent(AUX_PANEL, 0, 600, false), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Reached().empty());
}

TEST_F(CtrlMainFixture, ADetectedPanelIsSentItsWholeStateAndUnknownTypesAreRefused)
{
    Make();
    struct Case
    {
        ePanelType eType;
        tag_eSysErrors eResult;
        const char* szDrawn; // the section kind that draws on a connect, or null
    } cases[] = {
        {HALF_MIXER_PANEL, eERR_OK, "hme"}, {MIXER_PANEL, eERR_OK, "me"},
        {AUX_PANEL, eERR_OK, "aux"},        {CUSTOM_PANEL, eERR_OK, "custom"},
        {JOYSTICK_PANEL, eERR_OUT_OF_RANGE, nullptr}, {KNOB_PANEL, eERR_OUT_OF_RANGE, nullptr},
        {EMEM_PANEL, eERR_OK, "emem"},      {LCD_PANEL, eERR_OK, nullptr},
    };
    // Every type is tried connecting and then disconnecting. Only a connect of a type with a
    // section draws anything: LCD succeeds without drawing, and joystick and knob are refused
    // either way.
    for (const Case& c : cases)
        for (bool bConnect : {true, false})
        {
            SCOPED_TRACE(std::to_string(c.eType) + (bConnect ? " connect" : " disconnect"));
            EXPECT_EQ(core->DetectPanel(c.eType, SMALL_PANEL, eALL_PANEL, bConnect, 0), c.eResult);
            const std::set<std::string> reached = Reached();
            if (bConnect && c.szDrawn)
                EXPECT_EQ(reached, std::set<std::string>{c.szDrawn});
            else
                EXPECT_TRUE(reached.empty());
        }
}

TEST_F(CtrlMainFixture, SendInitDataReachesEverySection)
{
    Make();
    // HW_UPDATE_ALL has to light at least one lamp in each of the five sections.
    EXPECT_EQ(core->SendInitData(HW_UPDATE_ALL), eERR_OK);
    const std::set<std::string> reached = Reached();
    for (const char* kind : {"me", "hme", "aux", "custom", "emem"})
        EXPECT_EQ(reached.count(kind), 1U) << kind;
}

// The sections listen to the frame and the controller-side handlers while
// the router lives and withdraw from all of them when it goes: a change
// raised afterwards calls into none of them (ASan and UBSan report a call
// into a deleted section).
TEST_F(CtrlMainFixture, TheSectionsWithdrawFromEverySubjectWhenTheRouterGoes)
{
    Make();
    CtrlHandler* pCtrl = GetCtrlHandler();
    Frame* pFrame = GetFrame();
    ASSERT_NE(pFrame, nullptr);
    const std::vector<FrameSubjectInterface*> subjects = {pCtrl, pCtrl->GetCustomHandler(), pCtrl->GetBusHandler(),
                                                          pCtrl->GetME(0), pCtrl->GetHME(), pFrame};
    // Counts taken before RegisterObservers, so that after the router goes the subjects can be
    // shown to be back to exactly these numbers and no more.
    const int iCtrlBefore = pCtrl->ObserverCount();
    const int iCustomBefore = pCtrl->GetCustomHandler()->ObserverCount();
    core->RegisterObservers();
    const std::vector<const FrameObserverInterface*> sections = {&core->Aux(), &core->MEMgr(), &core->EMEMPanel()};
    EXPECT_TRUE(pCtrl->IsObserver(&core->Aux()));
    EXPECT_TRUE(pCtrl->GetCustomHandler()->IsObserver(&core->MEMgr()));
    EXPECT_TRUE(pCtrl->GetBusHandler()->IsObserver(&core->EMEMPanel()));
    // The custom handler gains observers, which proves registration really ran before the
    // withdrawal is checked.
    EXPECT_GT(pCtrl->GetCustomHandler()->ObserverCount(), iCustomBefore);
    core.reset();
    // Checks every pairing of the six subjects with the three sections, not only the pairings that
    // were registered.
    for (const FrameSubjectInterface* pSubject : subjects)
        for (const FrameObserverInterface* pSection : sections)
            EXPECT_FALSE(pSubject->IsObserver(pSection));
    EXPECT_EQ(pCtrl->ObserverCount(), iCtrlBefore);
    EXPECT_EQ(pCtrl->GetCustomHandler()->ObserverCount(), iCustomBefore);
    // Raising a change on each subject after the router is gone is the step that would call into a
    // freed section if any registration were left behind.
    for (FrameSubjectInterface* pSubject : subjects)
        pSubject->UpdateObservers(FRAME_STATUS, 1);
}

TEST_F(CtrlMainFixture, KnobTurnsInARowArePacedAndAnyOtherEventEndsTheRun)
{
    Make();
    // The window installs a recording control, and KnobEvent only forwards and paces while such a
    // GUI exists; compare the test without a GUI.
    TouchScreenGUI window(std::make_unique<RecordingGuiControl>());
    auto& gui = static_cast<RecordingGuiControl&>(*window.GetControl());
    std::vector<std::string> seen;
    auto knob = [&](const char* szStep)
    {
        // Cleared before each turn, so a step records only the first pause its own turn caused.
        Pauses().clear();
        EXPECT_EQ(core->KnobEvent(1, 2), eERR_OK);
        seen.push_back(std::string(szStep) + (Pauses().empty() ? "" : " " + Pauses().front()));
    };
    knob("first");
    knob("second");
    knob("third");
    core->ButtonEvent(0, HME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3);
    core->ButtonEvent(0, HME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);
    knob("after a button");
    core->TBarEvent(MIXER_PANEL, 0, 100, false);
    knob("after the T-bar");
    EXPECT_EQ(core->JoystickEvent(1, 2, 3), eERR_OK);
    knob("after the joystick");
    knob("again");
    // Traced: the first turn of a run isn't paced, and each later turn in a row sleeps 1; the
    // button, the T-bar and the joystick each end the run, so the next turn starts unpaced;
    // "again" follows another turn and is paced.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second pause 1", "third pause 1", "after a button",
                                              "after the T-bar", "after the joystick", "again pause 1"}));
    // All seven turns and the one joystick move still reach the GUI; pacing delays a turn but
    // never drops it.
    EXPECT_EQ(gui.Calls("KnobEvent").size(), 7U);
    EXPECT_EQ(gui.Calls("JoystickEvent").size(), 1U);
}

TEST_F(CtrlMainFixture, KnobAndJoystickEventsFromTwoThreadsShareTheRepeatFlag)
{
    Make();
    TouchScreenGUI window(std::make_unique<RecordingGuiControl>());
    auto& gui = static_cast<RecordingGuiControl&>(*window.GetControl());
    // Knob turns on this thread and joystick moves on the other change the same repeat flag at
    // once; neither kind may be lost.
    std::thread joystick(
        [this]()
        {
            for (int i = 0; i < 200; ++i)
                core->JoystickEvent(i, 0, 0);
        });
    for (int i = 0; i < 200; ++i)
        core->KnobEvent(0, i);
    // Joined before counting, so all 200 joystick calls have been recorded.
    joystick.join();
    EXPECT_EQ(gui.Calls("KnobEvent").size(), 200U);
    EXPECT_EQ(gui.Calls("JoystickEvent").size(), 200U);
}

TEST_F(CtrlMainFixture, WithoutAGuiKnobTurnsDoNothing)
{
    Make();
    // Three turns in a row would be paced if a GUI existed; without one they return OK and never
    // sleep.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(core->KnobEvent(1, 1), eERR_OK);
    EXPECT_TRUE(Pauses().empty());
}

TEST_F(CtrlMainFixture, QueriesAndRoutesOfAPanelTypeWithoutBanksAnswerTheirDefaults)
{
    Make();
    // None of these types has an M/E or half mixer bank, so every query answers its default and
    // every route is refused.
    for (ePanelType eType : {AUX_PANEL, EMEM_PANEL, KNOB_PANEL})
    {
        SCOPED_TRACE(eType);
        EXPECT_EQ(core->GetTBarDirection(eType, 0), TBAR_UNKNOWN);
        EXPECT_FALSE(core->GetBGARMMode(eType, 0));
        EXPECT_EQ(core->GetPGMLastBtn(eType, 0), BUTTON_UNKNOWN);
        EXPECT_EQ(core->GetPVWLastBtn(eType, 0), BUTTON_UNKNOWN);
        EXPECT_EQ(core->GetKeyFillLastBtn(eType, 0, 0), BUTTON_UNKNOWN);
        EXPECT_EQ(core->GetKeyCutLastBtn(eType, 0, 1), BUTTON_UNKNOWN);
        EXPECT_FALSE(core->GetKeyFXArmState(eType, 0, 0));
        EXPECT_EQ(core->RoutePGM(eType, 0, BUTTON_3, true), eERR_OUT_OF_RANGE);
        EXPECT_EQ(core->RoutePVW(eType, 0, BUTTON_3, true), eERR_OUT_OF_RANGE);
        EXPECT_EQ(core->RouteKey(eType, 0, 0, BUTTON_3, true), eERR_OUT_OF_RANGE);
        EXPECT_EQ(core->ToggleFXTrigState(eType, 0, 0), eERR_OUT_OF_RANGE);
    }
    EXPECT_TRUE(Reached().empty());
    // The same routes by the banks' types reach them.
    EXPECT_EQ(core->RoutePGM(MIXER_PANEL, 1, BUTTON_4, true), eERR_OK);
    EXPECT_EQ(core->RoutePGM(HALF_MIXER_PANEL, 0, BUTTON_4, true), eERR_OK);
    const std::set<std::string> reached = Reached();
    EXPECT_EQ(reached.count("SetProgramSource 1 1"), 1U);
    EXPECT_EQ(reached.count("SetProgramSource 0 0"), 1U);
    // A null output pointer is refused before any lookup.
    EXPECT_EQ(core->GetSelectedRemotePanelButtonFromAuxOut(0, nullptr), eERR_POINTER_INVALID);
}

TEST_F(CtrlMainFixture, TheLockOutsReachTheirBanksAndTheProgrammeLockOutTheGui)
{
    Make();
    TouchScreenGUI window(std::make_unique<RecordingGuiControl>());
    auto& gui = static_cast<RecordingGuiControl&>(*window.GetControl());
    // The system variable is set first and the router is told afterwards, as in use; the programme
    // lock also reaches the GUI exactly once.
    GetSystemVars()->SetPGMLockedOut(true);
    EXPECT_EQ(core->SetPGMLockedOut(true), eERR_OK);
    EXPECT_EQ(gui.Calls("PGMLockedOut").size(), 1U);
    Reached();
    // A locked-out half mixer takes the press with eERR_OK but acts on nothing, whereas the locked
    // M/E bank 1 below refuses with eERR_OUT_OF_RANGE.
    EXPECT_EQ(core->ButtonEvent(0, HME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OK);
    core->ButtonEvent(0, HME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);
    EXPECT_TRUE(Reached().empty()) << "the locked-out half mixer drops its events";
    GetSystemVars()->SetME2LockedOut(true);
    EXPECT_EQ(core->SetMELockedOut(1, true), eERR_OK);
    Reached();
    EXPECT_EQ(core->ButtonEvent(1, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OUT_OF_RANGE);
    core->ButtonEvent(1, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);
    EXPECT_TRUE(Reached().empty());
}

// --- the start-up memory --------------------------------------------------------------------------

TEST_F(CtrlMainFixture, TheStartupMemoryRestoresThePreviewBusesAndRefusesButtonsOutsideTheMap)
{
    Make();
    // Taken from a router built by the fixture before any case writes a file; the cases whose
    // values are missing or refused must end up back on these.
    const eButtonNumIdxType eDefaultHME = core->GetPVWLastBtn(HALF_MIXER_PANEL, 0);
    const eButtonNumIdxType eDefaultME[2] = {core->GetPVWLastBtn(MIXER_PANEL, 0),
                                             core->GetPVWLastBtn(MIXER_PANEL, 1)};
    // The preview elements the map gives buttons 4 and 5, which the "valid" and "out of range"
    // cases expect after the restore.
    const std::string xpt14 = Describe(XPT(X(14)));
    const std::string xpt15 = Describe(XPT(X(15)));
    CtrlBusElement black;
    black.InitToBlack();
    struct Case
    {
        const char* szName;
        const char* szFile; // null: no file
        eButtonNumIdxType eHME, eME1, eME2;
        std::string hme, me1, me2; // the preview elements; empty: not checked
    } cases[] = {
        {"valid", "<HME Num=\"0\"><PSTSrc>4</PSTSrc></HME><ME Num=\"0\"><PSTSrc>5</PSTSrc></ME>"
                  "<ME Num=\"1\"><PSTSrc>20</PSTSrc></ME>",
         // An unassigned button restores the black source, which the bank
         // finds on its black button.
         BUTTON_4, BUTTON_5, BUTTON_BLACK, xpt14, xpt15, Describe(black.sFrameInputInfo)},
        {"out of range", "<HME Num=\"0\"><PSTSrc>99</PSTSrc></HME><ME Num=\"0\"><PSTSrc>-1</PSTSrc></ME>"
                         "<ME Num=\"1\"><PSTSrc>5</PSTSrc></ME>",
         eDefaultHME, eDefaultME[0], BUTTON_5, "", "", xpt15},
        {"missing", nullptr, eDefaultHME, eDefaultME[0], eDefaultME[1], "", "", ""},
        {"not XML", "<HME Num=", eDefaultHME, eDefaultME[0], eDefaultME[1], "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Each case destroys the router and deletes the file, so every construction reads only
        // what this case wrote, and "missing" really has no file.
        core.reset();
        std::filesystem::remove(PathOf("CtrlMemStartup.txt"));
        if (c.szFile)
            WriteStartup(c.szFile);
        // Cleared before Make(false), so the check below sees only what the constructor sent.
        log.Clear();
        panel.Take();
        Make(false);
        // In "out of range", 99 and -1 leave the half mixer and M/E 1 on their defaults, while 5
        // is still restored on M/E 2; a value outside the map doesn't stop the others.
        EXPECT_EQ(core->GetPVWLastBtn(HALF_MIXER_PANEL, 0), c.eHME);
        EXPECT_EQ(core->GetPVWLastBtn(MIXER_PANEL, 0), c.eME1);
        EXPECT_EQ(core->GetPVWLastBtn(MIXER_PANEL, 1), c.eME2);
        if (!c.hme.empty())
        {
            EXPECT_EQ(Describe(core->GetHME_PVWBusInfo(0).sFrameInputInfo), c.hme);
        }
        if (!c.me1.empty())
        {
            EXPECT_EQ(Describe(core->GetME_PVWBusInfo(0).sFrameInputInfo), c.me1);
        }
        if (!c.me2.empty())
        {
            EXPECT_EQ(Describe(core->GetME_PVWBusInfo(1).sFrameInputInfo), c.me2);
        }
        // The restore sets the panel's own state only: neither a preview source nor a last-button
        // command goes to the frame.
        EXPECT_TRUE(Calls({"SetPreviewSource", "SetPVWLastBtn"}).empty()) << "a restore sends nothing to the frame";
    }
}
} // namespace

// --- a recalled memory arms the DVE channels --------------------------------------------------------

namespace
{
// One DVE channel on a card, and the bank, key and side of the key input it feeds.
struct Route
{
    int iCard, iChannel;
    BankEnum eBank;
    INT8 iKey, iSide; // the key input the channel feeds
};

class DVEArmFixture : public CtrlMainFixture
{
protected:
    // Card and channel index straight into the settings arrays; the tests use only cards 0 and 1
    // and channels 0 and 1.
    DVEChannelSettings& Channel(FrameSettings& fs, int iCard, int iChannel)
    {
        return fs.m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel];
    }
    // Every channel of the mirror and of the memory feeds nothing; the
    // memory's channels start armed, so that an unarmed one shows.
    void SetUp() override
    {
        CtrlMainFixture::SetUp();
        // SetUp_Channels is separate, so the test can start every case again from the same
        // channels.
        SetUp_Channels();
    }
    void SetUp_Channels()
    {
        for (int c = 0; c < 2; ++c)
            for (int ch = 0; ch < 2; ++ch)
                Channel(Live(), c, ch).SetXPTOutput(XPTOutput_TEST_OUT);
        // Copied after the live channels are cleared, so the memory feeds nothing too; any channel
        // that stays armed afterwards has kept its pre-set Mode_On.
        memory = std::make_unique<FrameSettings>(Live());
        for (int c = 0; c < 2; ++c)
            for (int ch = 0; ch < 2; ++ch)
                Channel(*memory, c, ch).m_DVEEffectSettings.SetArmMode(Mode_On);
    }
    void TearDown() override
    {
        // The memory is released before the base fixture tears down its frame state.
        memory.reset();
        CtrlMainFixture::TearDown();
    }
    void RouteIn(FrameSettings& fs, const Route& r)
    {
        // The translation turns bank, key and side into the crosspoint output the channel is set
        // to feed.
        Channel(fs, r.iCard, r.iChannel).SetXPTOutput(TranslateBankKeyInfoToXPTOutput(r.eBank, r.iKey, r.iSide));
    }
    // The memory's four arm modes, card 0 channel 0 first.
    std::vector<int> Arms()
    {
        // Cards in the outer loop and channels in the inner one give the order card0/ch0,
        // card0/ch1, card1/ch0, card1/ch1; for example, card 1 channel 1 is index 3.
        std::vector<int> out;
        for (int c = 0; c < 2; ++c)
            for (int ch = 0; ch < 2; ++ch)
                out.push_back(Channel(*memory, c, ch).m_DVEEffectSettings.GetArmMode());
        return out;
    }

    std::unique_ptr<FrameSettings> memory;
};

TEST_F(DVEArmFixture, EachChannelIsArmedExactlyWhenTheKeyItFeedsIsArmedAfterTheRecall)
{
    struct Case
    {
        const char* szName;
        const char* szCtrl;  // inside "CtrlMEM"
        bool bMemoryRoutes;  // the memory holds the DVE routing (else the mirror's is used)
        std::vector<Route> routes;
        std::vector<int> arms;
    } cases[] = {
        {"no key arms, no routes: the panel's unarmed keys, nothing fed", "", false, {}, {0, 0, 0, 0}},
        {"M/E 1 key 1 armed in the memory, fed by card 0 channel 1",
         "<ME Num=\"0\"><Key1FX>1</Key1FX><Key2FX>0</Key2FX></ME>", true, {{0, 1, eME1_Bank, 0, 0}}, {0, 1, 0, 0}},
        {"its fill side feeds the channel just as well", "<ME Num=\"0\"><Key1FX>1</Key1FX></ME>", true,
         {{0, 1, eME1_Bank, 0, 1}}, {0, 1, 0, 0}},
        {"a memory without routes looks them up in the mirror", "<ME Num=\"1\"><Key2FX>1</Key2FX></ME>", false,
         {{1, 0, eME2_Bank, 1, 1}}, {0, 0, 1, 0}},
        {"the half bank's DSK armed in the memory", "<HME Num=\"0\"><Key1FX>1</Key1FX></HME>", true,
         {{1, 1, eHME_Bank, 0, 0}}, {0, 0, 0, 1}},
        {"a key the memory leaves unarmed unarms its channel", "<ME Num=\"0\"><Key1FX>0</Key1FX></ME>", true,
         {{0, 0, eME1_Bank, 0, 0}}, {0, 0, 0, 0}},
        {"two keys, two channels", "<ME Num=\"0\"><Key1FX>1</Key1FX></ME><HME Num=\"0\"><Key1FX>1</Key1FX></HME>",
         true, {{0, 0, eME1_Bank, 0, 0}, {1, 1, eHME_Bank, 0, 1}}, {1, 0, 0, 1}},
    };
    // One router serves every case; only the channels and the memory are rebuilt for each.
    Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Gives a fresh memory, armed again, so one case's result can't carry into the next.
        SetUp_Channels();
        for (const Route& r : c.routes)
            RouteIn(c.bMemoryRoutes ? *memory : Live(), r);
        // Clearing the output enable of the memory's card 0 channel 0 is how these cases mark a
        // memory that holds no routing, so the recall reads the routes just written to the mirror.
        if (!c.bMemoryRoutes)
            Channel(*memory, 0, 0).UnSetEnables(DVEChannelSettings::DVE_CHNL_XPTOUTPUT_ENABLE);
        // Builds the controller part of the memory from the XML; the first case's empty text
        // leaves every key at the panel's unarmed state.
        auto ctrl = MemoryFromXML(c.szCtrl);
        core->HandlePresetRecall(memory.get(), ctrl.get());
        // Worked example: "two keys, two channels" routes M/E 1 key 1 to card 0 channel 0 and the
        // half bank's DSK to card 1 channel 1, giving {1, 0, 0, 1}; every other channel is
        // disarmed.
        EXPECT_EQ(Arms(), c.arms);
    }
}

TEST_F(DVEArmFixture, ARecallWithoutFrameSettingsArmsNothing)
{
    Make();
    auto ctrl = MemoryFromXML("<ME Num=\"0\"><Key1FX>1</Key1FX></ME>");
    // With no frame settings there is nothing to arm; the memory's channels still hold their
    // pre-set Mode_On until the next call.
    core->HandlePresetRecall(nullptr, ctrl.get());
    // Without a controller part, the router's own key states apply; a fresh router has no armed
    // keys, so the four pre-armed channels all end at 0.
    core->HandlePresetRecall(memory.get(), nullptr);
    EXPECT_EQ(Arms(), (std::vector<int>{0, 0, 0, 0})) << "without a controller part the panel's states count";
}
} // namespace
