// The mix-effect bank manager over two real banks, the recording link (main
// and fast) and a recording batch: which bank a press or a T-bar move
// reaches (panel instance, ME2 drive, lock mode, lock-outs), the batch around
// both banks' presses, the ME2 panel-mode switch, lock-outs and refreshes,
// and the queries' answers for a bank outside 0..1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BankTestSupport.h"
#include "ctrlpanel/MixerEffectMgr.h"
#include "frameobj/FrameListenerEvent.h"

namespace
{
using namespace banktest;
using frameobj::testing::CapturedLog;

class RecordingBatch : public MEBatchLink
{
public:
    explicit RecordingBatch(frameobj::testing::CallLog& log) : m_log(log) {}
    bool StartBatch() override
    {
        m_log.Add("StartNewXML");
        return bLink;
    }
    eSysErrors StopBatch() override
    {
        m_log.Add("StopNewXML");
        return eERR_OK;
    }
    bool bLink = true;

private:
    frameobj::testing::CallLog& m_log;
};

class MixerEffectMgrFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        // The recording link is installed as the fast frame link before the manager and its banks
        // are created, so that T-bar moves sent on the fast link land in the same call log as the
        // batch and the routes.
        GetFrameServices().SetFastFrameComm(&link);
        SystemVars& vars = *GetSystemVars();
        // The snapshot's order is the order TearDown restores in: master ME2 switch, ME2 panel
        // mode, M/E 1 lock-out, M/E 2 lock-out. The two custom-row enables are kept apart because
        // they are UINT8, not bool.
        m_saved = {vars.GetMasterME2CtrlMode(), vars.GetME2CtrlPanelMode(), vars.GetME1LockedOut(),
                   vars.GetME2LockedOut()};
        m_savedCustom = {vars.GetCustomME1Enable(), vars.GetCustomME2Enable()};
        // Every test starts with ME2 drive off, lock mode off and neither bank locked out. Set
        // also turns the master ME2 switch on, so only the panel mode decides the drive.
        Set(false, false, false, false);
        // The manager gets the batch by pointer. The batch is a member declared before mgr, so it
        // already exists here and outlives the manager.
        mgr = std::make_unique<MixerEffectMgr>(&batch);
        // The manager's construction may log calls and draw lamps. Both are dropped so that every
        // test sees only what its own steps produced.
        log.Clear();
        panel.Take();
    }
    void TearDown() override
    {
        // The manager is destroyed before the global flags are restored and before the base
        // fixture's teardown. It never runs against restored state or against the torn-down frame
        // services.
        mgr.reset();
        SystemVars& vars = *GetSystemVars();
        vars.SetMasterME2CtrlMode(m_saved[0]);
        vars.SetME2CtrlPanelMode(m_saved[1]);
        vars.SetME1LockedOut(m_saved[2]);
        vars.SetME2LockedOut(m_saved[3]);
        vars.SetCustomME1Enable(m_savedCustom[0]);
        vars.SetCustomME2Enable(m_savedCustom[1]);
        BankFixtureBase::TearDown();
    }
    // ME2 drive (master switch and panel mode), the frame's M/E lock mode and
    // the two lock-outs.
    void Set(bool bDrive, bool bLockMode, bool bME1Locked, bool bME2Locked)
    {
        SystemVars& vars = *GetSystemVars();
        // The master switch is always on here. The ME2 control test turns it off by hand to show
        // that the panel-mode button then does nothing.
        vars.SetMasterME2CtrlMode(true);
        vars.SetME2CtrlPanelMode(bDrive);
        vars.SetME1LockedOut(bME1Locked);
        vars.SetME2LockedOut(bME2Locked);
        // The M/E lock mode lives in the live frame settings, not in SystemVars. The fixture
        // neither saves nor restores it; each test sets it through Set.
        Live().SetMELockMode(bLockMode ? Mode_On : Mode_Off);
    }
    // What a press reached: "bank N" for each bank's programme route, and the
    // batch's opening and closing, in order.
    Lines Reached()
    {
        Lines out;
        // Only these four verbs are kept. For a route, the third word is the bank, so
        // "SetProgramSource 1 0 …" becomes "bank 0". The batch verbs pass through as they are,
        // which keeps the order of batch and routes visible.
        for (const std::string& call : Calls({"SetProgramSource", "SetTBAR", "StartNewXML", "StopNewXML"}))
        {
            std::istringstream words(call);
            std::string verb, panelType, bank;
            words >> verb >> panelType >> bank;
            out.push_back(verb == "SetProgramSource" || verb == "SetTBAR" ? "bank " + bank : verb);
        }
        return out;
    }
    // Builds a CUSTOM_BUTTON_UPDATE payload: "0 1", then the button type, value and state. A state
    // of 0 is a release, which the manager ignores; 1 is a press.
    std::string Notice(int iType, int iValue, int iState)
    {
        return "0 1 " + std::to_string(iType) + " " + std::to_string(iValue) + " " + std::to_string(iState);
    }
    eLEDValue Shift(int iBank)
    {
        // The value starts at BUTTON_OFF, so a bank that does not write it reads as off rather
        // than as garbage.
        eLEDValue v = BUTTON_OFF;
        mgr->GetBank(iBank)->GetShiftBtnValue(ME_BUS_PGM_SHIFT_BTN, &v);
        return v;
    }

    RecordingBatch batch{log};
    std::unique_ptr<MixerEffectMgr> mgr;

private:
    // The indices are 0 master switch, 1 panel mode, 2 M/E 1 lock-out and 3 M/E 2 lock-out,
    // matching the snapshot in SetUp.
    std::array<bool, 4> m_saved{};
    std::array<UINT8, 2> m_savedCustom{};
};

TEST_F(MixerEffectMgrFixture, APressReachesTheBanksThatInstanceDriveLockModeAndLockOutsAllow)
{
    // Each case names the pressing panel, the four switches, the press's result and the banks
    // reached. Under ME2 drive, panel 0 reaches M/E 2, so only M/E 2's lock-out refuses it and M/E
    // 1's is irrelevant. With M/E 2 locked out, lock mode is not in force: panel 0 reaches M/E 1
    // alone and panel 1 is refused.
    struct Case
    {
        const char* szName;
        int iPanel;
        bool bDrive, bLockMode, bME1Locked, bME2Locked;
        tag_eSysErrors eResult;
        Lines reached;
    } cases[] = {
        {"panel 0 drives M/E 1", 0, false, false, false, false, eERR_OK, {"bank 0"}},
        {"panel 1 drives M/E 2", 1, false, false, false, false, eERR_OK, {"bank 1"}},
        {"ME2 drive: panel 0 drives M/E 2", 0, true, false, false, false, eERR_OK, {"bank 1"}},
        {"ME2 drive: panel 1 still M/E 2", 1, true, false, false, false, eERR_OK, {"bank 1"}},
        {"panel 2", 2, false, false, false, false, eERR_OUT_OF_RANGE, {}},
        {"panel -1", -1, false, false, false, false, eERR_OUT_OF_RANGE, {}},
        {"lock mode: both banks in one batch", 0, false, true, false, false, eERR_OK,
         {"StartNewXML", "bank 0", "bank 1", "StopNewXML"}},
        {"lock mode from panel 1: M/E 1 first", 1, false, true, false, false, eERR_OK,
         {"StartNewXML", "bank 0", "bank 1", "StopNewXML"}},
        {"lock mode with M/E 2 locked out is not in force", 0, false, true, false, true, eERR_OK, {"bank 0"}},
        {"lock mode with M/E 2 locked out: its own panel refused", 1, false, true, false, true,
         eERR_OUT_OF_RANGE, {}},
        {"M/E 1 locked out", 0, false, false, true, false, eERR_OUT_OF_RANGE, {}},
        {"ME2 drive, M/E 2 locked out", 0, true, false, false, true, eERR_OUT_OF_RANGE, {}},
        {"ME2 drive, M/E 1 locked out", 0, true, false, true, false, eERR_OK, {"bank 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Set(c.bDrive, c.bLockMode, c.bME1Locked, c.bME2Locked);
        log.Clear();
        // The arguments are panel instance, object, state and button, here input button 3 of the
        // programme row.
        EXPECT_EQ(mgr->ButtonEvent(c.iPanel, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), c.eResult);
        EXPECT_EQ(Reached(), c.reached);
        // The release's result is not checked. It ensures no button is still held when the next
        // case presses, since a bank refuses a third held programme press.
        mgr->ButtonEvent(c.iPanel, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);
    }
}

TEST_F(MixerEffectMgrFixture, InLockModeOnlyTheSharedObjectsReachBothBanks)
{
    Set(false, true, false, false);
    CapturedLog captured;
    // The key-select lamps are the addressed bank's alone: one bank reports
    // the object it does not handle, and no batch is opened.
    EXPECT_EQ(mgr->ButtonEvent(1, ME_BUS_KEY_SELECT_LED_TOP, BUTTON_PRESSED, 0), eERR_NOT_FOUND);
    EXPECT_TRUE(Reached().empty());
    int iReports = 0;
    for (const std::string& line : captured.Lines())
        iReports += line.find("MixerEffect:ButtonEvent 11 NOT HANDLED") != std::string::npos;
    EXPECT_EQ(iReports, 1);

    // The key select button is shared: both banks select their next key row.
    MixerEffect::eLEDKey eBefore[2] = {};
    // Each bank's key row is read before the press. The check then only needs the row to have
    // changed, whichever row each bank was on.
    for (int b = 0; b < 2; ++b)
        mgr->GetBank(b)->GetKeySelectButtonValue(&eBefore[b]);
    EXPECT_EQ(mgr->ButtonEvent(0, ME_BUS_KEY_SELECT_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_EQ(Reached(), (Lines{"StartNewXML", "StopNewXML"}));
    for (int b = 0; b < 2; ++b)
    {
        MixerEffect::eLEDKey eAfter = eBefore[b];
        mgr->GetBank(b)->GetKeySelectButtonValue(&eAfter);
        EXPECT_NE(eAfter, eBefore[b]) << "bank " << b;
    }

    // Without the link nothing is done.
    batch.bLink = false;
    log.Clear();
    EXPECT_EQ(mgr->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OK);
    EXPECT_EQ(Reached(), Lines{"StartNewXML"});
}

TEST_F(MixerEffectMgrFixture, TBarMovesReachTheBanksWithoutABatch)
{
    struct Case
    {
        const char* szName;
        int iPanel;
        bool bDrive, bLockMode, bME2Locked;
        tag_eSysErrors eResult;
        Lines reached;
    } cases[] = {
        {"panel 0", 0, false, false, false, eERR_OK, {"bank 0"}},
        {"panel 1", 1, false, false, false, eERR_OK, {"bank 1"}},
        {"ME2 drive", 0, true, false, false, eERR_OK, {"bank 1"}},
        {"panel 3", 3, false, false, false, eERR_OUT_OF_RANGE, {}},
        // Each bank's lever position goes out on the fast link by itself;
        // the bank not addressed moves first.
        {"lock mode from panel 0", 0, false, true, false, eERR_OK, {"bank 1", "bank 0"}},
        {"lock mode from panel 1", 1, false, true, false, eERR_OK, {"bank 0", "bank 1"}},
        {"lock mode under ME2 drive", 0, true, true, false, eERR_OK, {"bank 0", "bank 1"}},
        {"M/E 2 locked out", 1, false, true, true, eERR_OUT_OF_RANGE, {}},
    };
    // The value grows by 100 per case (200, 300, …), so every case moves the lever to a position
    // not used before.
    int iValue = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Set(c.bDrive, c.bLockMode, false, c.bME2Locked);
        log.Clear();
        iValue += 100;
        // The third argument is false here. The ME2 control test passes true.
        EXPECT_EQ(mgr->TBarEvent(c.iPanel, iValue, false), c.eResult);
        EXPECT_EQ(Reached(), c.reached);
    }
}

TEST_F(MixerEffectMgrFixture, TheME2ControlButtonHandsShiftAndLeverToTheBankThatTakesThePanel)
{
    // M/E 1 on the panel: its lever at 1500, its programme row shifted.
    mgr->TBarEvent(0, 1500, true);
    mgr->ButtonEvent(0, ME_BUS_PGM_SHIFT_BTN, BUTTON_PRESSED, 0);
    ASSERT_EQ(Shift(0), BUTTON_ON);
    ASSERT_NE(Shift(1), BUTTON_ON);
    panel.Take();

    // The same notice toggles the panel mode. Sent once here it turns ME2 drive on; the second
    // send below turns it off again.
    ASSERT_EQ(mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, Notice(ecmt_System, eME2Control, 1).c_str()), eERR_OK);
    EXPECT_TRUE(GetSystemVars()->GetME2CtrlPanelMode());
    EXPECT_EQ(mgr->ShownBank(), 1);
    EXPECT_EQ(mgr->GetBank(1)->GetTBarValue(), 1500) << "the lever's position is handed over";
    EXPECT_EQ(Shift(1), BUTTON_ON) << "the shift state is taken over";
    const Lines full = panel.Take();
    // Replaying a full redraw on M/E 2 and comparing panel output shows that the handover drew
    // exactly that full picture.
    mgr->GetBank(1)->SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    EXPECT_EQ(full, panel.Take()) << "M/E 2 is drawn whole";

    // Back to M/E 1, which is locked out: dark lamps, but its LCDs.
    GetSystemVars()->SetME1LockedOut(true);
    // With ME2 drive on, panel 0's lever reaches M/E 2. This check confirms M/E 2 holds 2500
    // before the switch back hands it to M/E 1.
    mgr->TBarEvent(0, 2500, true);
    ASSERT_EQ(mgr->GetBank(1)->GetTBarValue(), 2500);
    panel.Take();
    mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, Notice(ecmt_System, eME2Control, 1).c_str());
    EXPECT_FALSE(GetSystemVars()->GetME2CtrlPanelMode());
    EXPECT_EQ(mgr->GetBank(0)->GetTBarValue(), 2500);
    const Lines dark = panel.Take();
    // The expected dark picture is rebuilt by hand: lamps off, then the bus LCD, the bus LCD text
    // and the transition LCD, in this order.
    MixerEffect& me1 = *mgr->GetBank(0);
    me1.TurnOFFPanel();
    me1.SendInitData(eBUS_PANEL, HW_UPDATE_BUS_LCD);
    me1.SendInitData(eBUS_PANEL, HW_UPDATE_BUS_LCD_TEXT);
    me1.SendInitData(eTRANSTION_PANEL, HW_UPDATE_TRANS_LCD);
    EXPECT_EQ(dark, panel.Take());
    me1.SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    EXPECT_NE(dark, panel.Take()) << "dark is not the full redraw";

    // Without the master switch the button does nothing.
    GetSystemVars()->SetMasterME2CtrlMode(false);
    mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, Notice(ecmt_System, eME2Control, 1).c_str());
    EXPECT_FALSE(GetSystemVars()->GetME2CtrlPanelMode());
}

TEST_F(MixerEffectMgrFixture, OnlyAPressedSystemButtonOfAValidMapActs)
{
    // The current enables are read first because the test only asks that each toggle changes its
    // own row. The fixture restores both values afterwards.
    const UINT8 uiME1 = GetSystemVars()->GetCustomME1Enable();
    const UINT8 uiME2 = GetSystemVars()->GetCustomME2Enable();
    struct Case
    {
        const char* szText;
        bool bME2Mode;
    } ignored[] = {
        {"0 1 0 3", false},   // four numbers
        {"0 1 0 3 0", false}, // released
        {"0 1 1 3 1", false}, // a transition button
        {"0 1 0 99 1", false}, // no system value
        {"", false},
    };
    // Each of these payloads returns eERR_OK and leaves the panel mode off. The cases cover four
    // numbers, a release, a transition button, a value with no system meaning and an empty string.
    for (const auto& c : ignored)
    {
        EXPECT_EQ(mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, c.szText), eERR_OK) << c.szText;
        EXPECT_EQ(GetSystemVars()->GetME2CtrlPanelMode(), c.bME2Mode) << c.szText;
    }
    mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, Notice(ecmt_System, eCustomME1CtrlMap, 1).c_str());
    EXPECT_NE(GetSystemVars()->GetCustomME1Enable(), uiME1) << "M/E 1's custom row toggled";
    EXPECT_EQ(GetSystemVars()->GetCustomME2Enable(), uiME2);
    mgr->ObserverUpdate(CUSTOM_BUTTON_UPDATE, Notice(ecmt_System, eCustomME2CtrlMap, 1).c_str());
    EXPECT_NE(GetSystemVars()->GetCustomME2Enable(), uiME2) << "M/E 2's custom row toggled";
    EXPECT_EQ(mgr->ObserverUpdate(MIXER_KEY_TYPE, "1 0 0 0"), eERR_OK) << "other events are ignored";
}

TEST_F(MixerEffectMgrFixture, LockOutsDarkenTheShownBankAndRefreshesDrawEveryBankFirst)
{
    CapturedLog captured;
    // The lock-out of a bank not on the panel draws nothing and logs nothing. Only the shown
    // bank's lock-out darkens the panel.
    mgr->SetLockedOut(1, true); // M/E 2 is not on the panel
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_FALSE(captured.Contains("\x1b[32mMixerEffectMgr ME2 LOCKED:ON\x1b[0m"));

    // Locking out the shown M/E 1 produces the same output as TurnOFFPanel. Lifting the lock-out
    // produces the same output as a full redraw. Both are compared by replaying the bank's own
    // calls.
    mgr->SetLockedOut(0, true);
    const Lines dark = panel.Take();
    mgr->GetBank(0)->TurnOFFPanel();
    EXPECT_EQ(dark, panel.Take());
    EXPECT_TRUE(captured.Contains("\x1b[32mMixerEffectMgr ME1 LOCKED:ON\x1b[0m"));
    mgr->SetLockedOut(0, false);
    const Lines redrawn = panel.Take();
    mgr->GetBank(0)->SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    EXPECT_EQ(redrawn, panel.Take());
    EXPECT_TRUE(captured.Contains("\x1b[32mMixerEffectMgr ME1 LOCKED:OFF\x1b[0m"));

    // The input LCDs are the shown bank's alone.
    GetSystemVars()->SetME2CtrlPanelMode(true);
    mgr->UpdateInputLCD();
    mgr->UpdateInputLCDColor();
    const Lines lcds = panel.Take();
    ASSERT_FALSE(lcds.empty());
    mgr->GetBank(1)->UpdateInputLCD();
    mgr->GetBank(1)->UpdateInputLCDColor();
    EXPECT_EQ(lcds, panel.Take());
    GetSystemVars()->SetME2CtrlPanelMode(false);

    // A refresh with M/E 1 locked out: M/E 1 drawn, then dark, then M/E 2.
    GetSystemVars()->SetME1LockedOut(true);
    // Each bank is drawn in full first, and a locked-out bank is then turned off. The replay below
    // rebuilds that order: M/E 1 drawn, M/E 1 dark, M/E 2 drawn.
    EXPECT_EQ(mgr->SendInitData(eALL_PANEL, HW_UPDATE_ALL), eERR_OK);
    const Lines refresh = panel.Take();
    mgr->GetBank(0)->SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    mgr->GetBank(0)->TurnOFFPanel();
    mgr->GetBank(1)->SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    EXPECT_EQ(refresh, panel.Take());
}

TEST_F(MixerEffectMgrFixture, RoutesTakeAnyOtherInstanceAsME2AndQueriesAnswerOutOfRangeBanks)
{
    log.Clear();
    // RoutePGM sends any instance other than 0 to M/E 2 and checks neither range nor lock-out.
    // Instance 2 reaches bank 1, and a locked-out M/E 1 is still routed.
    EXPECT_EQ(mgr->RoutePGM(2, BUTTON_3, true), eERR_OK);
    EXPECT_EQ(Reached(), Lines{"bank 1"}) << "no range check, no lock-out check";
    GetSystemVars()->SetME1LockedOut(true);
    log.Clear();
    mgr->RoutePGM(0, BUTTON_4, true);
    EXPECT_EQ(Reached(), Lines{"bank 0"});

    // Out-of-range banks get the unknown answer from button and direction queries, and false from
    // arm queries.
    EXPECT_EQ(mgr->GetPGMLastBtn(5), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetPVWLastBtn(-1), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetKeyCutLastBtn(2, 0), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetKeyFillLastBtn(2, 1), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetTBarDirection(-1), TBAR_UNKNOWN);
    EXPECT_FALSE(mgr->GetBGARMMode(7));
    EXPECT_FALSE(mgr->GetKeyFXArmState(7, 0));
    EXPECT_EQ(mgr->GetTBarDirection(1), mgr->GetBank(1)->GetTBarDirection());
    // The answering bank for the rest is M/E 1.
    const auto same = [](const CtrlBusElement& a, const CtrlBusElement& b)
    { return Describe(a.sFrameInputInfo) == Describe(b.sFrameInputInfo); };
    CtrlBusElement x14;
    x14.InitToXPTInput("", X(14), Native_Input_Module);
    mgr->SetPVWBusInfo(1, x14, false);
    mgr->SetPVWBusInfo(2, x14, false); // ignored
    EXPECT_TRUE(same(mgr->GetPVWBusInfo(1), x14));
    // A bus-info query for a bank outside 0..1 answers with M/E 1's value. Comparing against x14
    // shows that the ignored SetPVWBusInfo(2) did not reach M/E 1 either.
    EXPECT_TRUE(same(mgr->GetPVWBusInfo(5), mgr->GetBank(0)->GetPVWBusInfo()));
    EXPECT_FALSE(same(mgr->GetPVWBusInfo(5), x14));
    EXPECT_EQ(mgr->GetProgramBusActiveBtnValue(9), mgr->GetBank(0)->GetProgramBusActiveBtnValue());

    // Setters for a bank outside 0..1 are ignored.
    mgr->SetPVWLastBtn(2, BUTTON_6);
    mgr->SetPVWLastBtn(1, BUTTON_6);
    EXPECT_EQ(mgr->GetPVWLastBtn(1), BUTTON_6);
    EXPECT_NE(mgr->GetPVWLastBtn(0), BUTTON_6);
}
} // namespace
