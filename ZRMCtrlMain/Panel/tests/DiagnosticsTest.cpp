// The diagnostics pages against emulated boards, a recording frame link,
// the tally and GPIO managers and a recording menu: the tally and GPIO
// tests, the hardware test table with its lock, the key-lamp colours, the
// T-bar and joystick page, calibration and enables, and a board's
// self-test report.
#include <gtest/gtest.h>

#include <cstdio>

#include "FrameTestSupport.h"
#include "UpgradeThreadTestSupport.h"
#include "ctrlpanel/Diagnostics.h"
#include "memories/GPIOMgr.h"
#include "memories/TallyMgr.h"

namespace
{
using namespace upgrade_thread_test;
using namespace std::chrono_literals;

// The frame link, its tally commands written as their two masks.
class TallyLink : public frameobj::testing::RecordingLink
{
public:
    explicit TallyLink(frameobj::testing::CallLog& log) : RecordingLink(log), m_tallyLog(log) {}
    // Bit i is set in one mask when output i is TALLY_SET and in the other when it is TALLY_CLEAR;
    // an output that is neither shows in no mask. Tally 5 is index 4, so it gives "Set 000010
    // Clear 000000".
    eSysErrors SetTally(const eTallyMatchAction* peActions) override
    {
        UINT32 set = 0, clear = 0;
        for (int i = 0; i < kTallyOutputs; ++i)
        {
            set |= peActions[i] == TALLY_SET ? 1u << i : 0;
            clear |= peActions[i] == TALLY_CLEAR ? 1u << i : 0;
        }
        // "Set XXXXXX Clear XXXXXX" is 23 characters, well inside the buffer.
        char text[48];
        std::snprintf(text, sizeof text, "Set %06X Clear %06X", unsigned(set), unsigned(clear));
        m_tallyLog.Add(text);
        return eERR_OK;
    }

private:
    // Writes into the same call log as the fixture's calls.
    frameobj::testing::CallLog& m_tallyLog;
};

class DiagnosticsFixture : public ThreadFixture
{
protected:
    void SetUp() override
    {
        ThreadFixture::SetUp();
        // The send gate always allows sending, so each tally change goes out at once, and the
        // manager is made the global one for Diagnostics.
        GetFrameServices().SetFrameComm(&link);
        tally.Initialize(false);
        tally.SetSendGate([] { return true; });
        SetTallyMgr(&tally);
    }
    void TearDown() override
    {
        // The global tally manager is detached before the frame services are cleared, and any
        // pending setup request is drained so that it does not carry into the next test.
        SetTallyMgr(nullptr);
        GetFrameServices().Clear();
        bool single = false;
        TakeSetupTally(&single);
        ThreadFixture::TearDown();
    }
    bool Locked() { return panel->GetPanelLockMode(0, false) != 0; }
    std::vector<std::string> SendInits()
    {
        std::vector<std::string> sent;
        for (const std::string& call : ctrl.Calls())
            if (call.rfind("SendInitData", 0) == 0)
                sent.push_back(call);
        return sent;
    }

    // Declared before link because link keeps a reference to it and the members are built in
    // declaration order.
    frameobj::testing::CallLog calls;
    TallyLink link{calls};
    TallyMgr tally;
    Diagnostics diag;
};

TEST_F(DiagnosticsFixture, TallyTestSendsOnlyWhatItSetsOrClears)
{
    Install();
    struct Case
    {
        int number;
        int value;
        bool all;
        const char* sent;
    };
    // The cases run in order on one array. 25 is no tally, so the unchanged array is sent again
    // with bit 23 still set. All with value 7 clears every output, so any value other than 1
    // clears. Number 0 without all is no tally, so the cleared array is resent.
    const Case cases[] = {
        {5, 1, false, "Set 000010 Clear 000000"},
        {5, 0, false, "Set 000000 Clear 000010"},
        {24, 1, false, "Set 800000 Clear 000000"},
        {25, 0, false, "Set 800000 Clear 000000"}, // no such tally: the array as it was
        {0, 1, true, "Set FFFFFF Clear 000000"},
        {0, 7, true, "Set 000000 Clear FFFFFF"},
        {0, 1, false, "Set 000000 Clear FFFFFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.value));
        calls.Clear();
        EXPECT_EQ(diag.SetDiagTally(c.number, c.value, c.all), eERR_OK);
        EXPECT_EQ(calls.Calls(), std::vector<std::string>{c.sent});
    }
    // Without the frame link nothing is sent and the array is still kept.
    GetFrameServices().SetFrameComm(nullptr);
    calls.Clear();
    EXPECT_EQ(diag.SetDiagTally(2, 1, false), eERR_OK);
    EXPECT_TRUE(calls.Calls().empty());
    // Tally 2 is index 1, which is updated even when it is not sent.
    EXPECT_EQ(diag.GetTallyArray()[1], TALLY_SET);
}

TEST_F(DiagnosticsFixture, TallyAndGPIOPagesLockThePanelAndLeavingRestoresTheOutputs)
{
    Install();
    EXPECT_EQ(diag.TallyEnterExitMenu(1), eERR_OK);
    EXPECT_TRUE(Locked());
    diag.SetDiagTally(3, 1, false);
    // One definition, so that the tally's own evaluation has a result to send.
    ASSERT_EQ(tally.SetTallyXptInput(0, 1, Native_Input_Module, 3, 1, 0), eERR_OK);
    ASSERT_EQ(tally.AddTallyOutput(0, 0, 8, 0), eERR_OK);
    calls.Clear();
    bool single = true;
    // Drains the setup request left by the two calls above, so the check after leaving sees only
    // the one made on exit.
    TakeSetupTally(&single);
    EXPECT_EQ(diag.TallyEnterExitMenu(0), eERR_OK);
    EXPECT_FALSE(Locked());
    // The tally's outputs are computed again and their send requested.
    EXPECT_TRUE(TakeSetupTally(&single));
    EXPECT_FALSE(single);
    // The diagnostic setting of tally 3 is replaced, so index 2 is back to TALLY_CLEAR.
    EXPECT_EQ(calls.Calls(), std::vector<std::string>{"Set 000000 Clear FFFFFF"});
    EXPECT_EQ(diag.GetTallyArray()[2], TALLY_CLEAR);

    menu.Clear();
    EXPECT_EQ(diag.GPIOEnterExitMenu(1), eERR_OK);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(MenuValues("DG_SetGpo").size(), 8u);
    // Any nonzero value sets the output: GPO 3 is index 2.
    EXPECT_EQ(diag.SetDiagGPO(3, 5), eERR_OK);
    EXPECT_TRUE(GetGPIOMgr()->GetOutputs()[2]);
    EXPECT_EQ(diag.SetDiagGPO(3, 0), eERR_OK);
    EXPECT_FALSE(GetGPIOMgr()->GetOutputs()[2]);
    EXPECT_EQ(diag.GPIOEnterExitMenu(0), eERR_OK);
    EXPECT_FALSE(Locked());
}

TEST_F(DiagnosticsFixture, HardwareTestsLockThePanelUntilTheyAreLeft)
{
    Install();
    Plug(7, BOARD_TYPE_SM_KEYBOARD);
    struct Case
    {
        int type;
        int value;
        bool locked;
        bool testActive;
        int testMode;
        std::vector<std::string> sendInits;
    };
    // The fields are type, value, lock, test active, test mode and the SendInitData calls made.
    // Every type's exit with value 0 sends a redraw, but types 0 and 2 leave the panel locked.
    // Types 4 and -1 unlock and redraw with 0.
    const Case cases[] = {
        {0, 2, true, true, 0, {}},
        {0, 0, true, true, 0, {"SendInitData 3"}},
        {1, 1, true, true, 1, {}},
        {1, 0, false, false, 0, {"SendInitData 3"}},
        {2, 1, true, true, 0, {}},
        // The stored brightness again, the LCD buttons redrawn by the core.
        {2, 0, true, true, 0, {"SendInitData 1"}},
        {3, 2, true, true, 0, {}},
        {3, 0, false, false, 0, {"SendInitData 2", "SendInitData 5"}},
        {4, 1, false, false, 0, {"SendInitData 0"}},
        {-1, 0, false, false, 0, {"SendInitData 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
        // The lock and the test flag are reset before each case, so no case depends on the one
        // before.
        panel->SetPanelLockMode(0, false, false);
        panel->SetHardwarePanelTestActive(false);
        ctrl.Clear();
        EXPECT_EQ(diag.SetHardwareTestMode(c.type, c.value), eERR_OK);
        EXPECT_EQ(Locked(), c.locked);
        EXPECT_EQ(panel->GetHardwarePanelTestActive(), c.testActive);
        EXPECT_EQ(panel->GetHardwareTestMode(), c.testMode);
        EXPECT_EQ(SendInits(), c.sendInits);
    }
    // Without the panel manager nothing happens.
    DeleteHWPanel();
    // eERR_POINTER_INVALID is returned once the panel manager is gone.
    EXPECT_EQ(diag.SetHardwareTestMode(1, 1), eERR_POINTER_INVALID);
}

TEST_F(DiagnosticsFixture, KeyLampColoursReachTheirSections)
{
    Install();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    auto custom = Plug(6, BOARD_TYPE_SM_CUSTOM);
    auto transition = Plug(5, BOARD_TYPE_SM_TRANSITION);
    struct Case
    {
        int colour;
        bool keyboard, custom, transition;
        bool notDefined;
    };
    // Colours 1 and 4 reach only the keyboard, colour 5 reaches all three boards, and colour 7
    // reaches none and is logged as not defined.
    const Case cases[] = {
        {1, true, false, false, false},
        {4, true, false, false, false},
        {5, true, true, true, false},
        {7, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour);
        for (auto& board : {keyboard, custom, transition})
            board->ClearRecords();
        LogCapture log;
        EXPECT_EQ(diag.ChangePanelButtonColors(c.colour), eERR_OK);
        EXPECT_EQ(!keyboard->RecordsOfKind(kRecordLED).empty(), c.keyboard);
        EXPECT_EQ(!custom->RecordsOfKind(kRecordLED).empty(), c.custom);
        EXPECT_EQ(!transition->RecordsOfKind(kRecordLED).empty(), c.transition);
        EXPECT_EQ(log.All().find("Diagnostics: Color " + std::to_string(c.colour) + " not defined") !=
                      std::string::npos,
                  c.notDefined);
    }
}

TEST_F(DiagnosticsFixture, DisplayPixelTestAndItsEnd)
{
    Install();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    EmulatedBoard::Picture on;
    // Every pixel on is what type 3 with value 2 shows on the keyboard's pictures.
    on.fill(0xFF);
    EXPECT_EQ(diag.SetHardwareTestMode(3, 2), eERR_OK);
    for (int group : {0, 1})
        for (int button : {0, 9})
            EXPECT_EQ(keyboard->ShownPicture(group, button), on) << group << " " << button;
    ctrl.Clear();
    // Leaving blanks the pictures and sends the same redraws as the table's type 3 exit.
    EXPECT_EQ(diag.SetHardwareTestMode(3, 0), eERR_OK);
    EXPECT_EQ(keyboard->ShownPicture(1, 9), EmulatedBoard::Picture{});
    EXPECT_EQ(SendInits(), (std::vector<std::string>{"SendInitData 2", "SendInitData 5"}));
}

TEST_F(DiagnosticsFixture, TBarPageShowsPositionsAndTheJoystick)
{
    Install();
    int x = 0, y = 0, z = 0;
    // Without a transition board: the centre and -6984.
    EXPECT_EQ(panel->GetJoyStickPosition(&x, &y, &z), eERR_NOT_DETECTED);
    EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({512, 512, 512}));
    EXPECT_EQ(diag.DiagTBarJoyStickMenuActive(true), eERR_NOT_DETECTED);

    auto transition = Plug(5, BOARD_TYPE_SM_TRANSITION);
    transition->SetTBarRaw(0, 2048);
    transition->SetTBarRaw(1, 4096);
    transition->SetJoystickRaw(1024, -2048, 0);
    menu.Clear();
    EXPECT_EQ(diag.DiagTBarJoyStickMenuActive(true), eERR_OK);
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(panel->GetDiagTbarMenuOpen());
    EXPECT_EQ(MenuValues("DG_TBAR_StatusValue "),
              (std::vector<std::string>{"1|DG_TBAR_StatusValue |#50", "2|DG_TBAR_StatusValue |#0",
                                        "3|DG_TBAR_StatusValue |#100"}));
    ASSERT_EQ(panel->GetJoyStickPosition(&x, &y, &z), eERR_OK);
    char text[80];
    // The expected joystick line is built from the positions the panel reports, each scaled by
    // 100/2048 with integer division.
    std::snprintf(text, sizeof text, "0|DG_TBAR_JstkStatusValue |%d %d %d", x * 100 / 2048, y * 100 / 2048,
                  z * 100 / 2048);
    EXPECT_EQ(MenuValues("DG_TBAR_JstkStatusValue "), std::vector<std::string>{text});
    EXPECT_EQ(MenuValues("DG_TBAR_SetHWMode").size(), 4u);

    ctrl.Clear();
    EXPECT_EQ(diag.DiagTBarJoyStickMenuActive(false), eERR_OK);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(panel->GetDiagTbarMenuOpen());
    // Leaving the page unlocks it, closes the menu and redraws object 5 only.
    EXPECT_EQ(SendInits(), std::vector<std::string>{"SendInitData 5"});
}

TEST_F(DiagnosticsFixture, TBarAndJoystickEnablesAreStoredAndSent)
{
    Install();
    struct Case
    {
        int type;
        eDiagTestHW stored; // eHW_NONE: nothing stored
        const char* logged;
    };
    // With value 0 each of types 0 to 3 disables its control and logs it; types 4 and 9 are only
    // logged.
    const Case cases[] = {
        {0, eJOYSTICK, "JoyStick DISABLED"},
        {1, eTBAR_ME1, "ME TBar 0 is DISABLED"},
        {2, eTBAR_ME2, "ME TBar 1 is DISABLED"},
        {3, eTBAR_PGM, "HME TBar is DISABLED"},
        {4, eHW_NONE, "Diag TBar/Joystick Test: 'NOT HANDLED'"},
        {9, eHW_NONE, "default: Diag TBar/Joystick Test: 'NOT HANDLED'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        LogCapture log;
        EXPECT_EQ(diag.DiagTBarJoyStickTests(c.type, 0), eERR_OK);
        EXPECT_NE(log.All().find(c.logged), std::string::npos);
        if (c.stored != eHW_NONE)
        {
            EXPECT_FALSE(store->GetTbarsAndJoystickEnabled(c.stored));
        }
    }
    menu.Clear();
    diag.DiagTBarJoyStickTests(2, 1);
    EXPECT_EQ(diag.SendEnablesToGui(), eERR_OK);
    // Only type 2, enabled just above, shows #1; the other three stay disabled from the loop.
    EXPECT_EQ(MenuValues("DG_TBAR_SetHWMode"),
              (std::vector<std::string>{"0|DG_TBAR_SetHWMode|#0", "1|DG_TBAR_SetHWMode|#0", "2|DG_TBAR_SetHWMode|#1",
                                        "3|DG_TBAR_SetHWMode|#0"}));
    // A third M/E T-bar does not exist: refused, nothing stored.
    EXPECT_EQ(panel->SetTBarEnabled(MIXER_PANEL, 2, true), eERR_OUT_OF_RANGE);
    EXPECT_FALSE(store->GetTbarsAndJoystickEnabled(eTBAR_ME1));
    EXPECT_TRUE(store->GetTbarsAndJoystickEnabled(eTBAR_ME2));
}

TEST_F(DiagnosticsFixture, TBarEndsAndJoystickCentreAreSavedInTheBoard)
{
    Install();
    // eERR_BOARD_NOT_CONNECTED is returned before any transition board is plugged.
    EXPECT_EQ(diag.SetTBarTopBottom(1, 1), eERR_BOARD_NOT_CONNECTED);
    auto transition = Plug(5, BOARD_TYPE_SM_TRANSITION);
    struct Case
    {
        int type;
        int top;
        tag_eSysErrors result;
        const char* logged;
        size_t saves;
    };
    // Types 1 and 3 set an end of T-bar 0 and T-bar 1 and save the board's environment once each.
    // Type 2 asks for T-bar 2, is refused by the board and saves nothing.
    const Case cases[] = {
        {1, 1, eERR_OK, "HWPanel:: Tbar 0, TOP set OK", 1},
        {3, 0, eERR_OK, "HWPanel:: Tbar 1, BOTTOM set OK", 1},
        // The board has no T-bar 2.
        {2, 1, eERR_INVALID_RESPONSE, "HWPanel::Can't set Tbar 2 TOP. ID", 0},
        {4, 1, eERR_OK, "Diag TBar TOP/Bottom  NONE: 'NOT HANDLED'", 0},
        {0, 1, eERR_OK, "default: Diag TBar TOP/Bottom TestType: 'NOT HANDLED'", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        transition->ClearRecords();
        LogCapture log;
        EXPECT_EQ(diag.SetTBarTopBottom(c.type, c.top), c.result);
        EXPECT_NE(log.All().find(c.logged), std::string::npos) << log.All();
        EXPECT_EQ(transition->SystemRecords(PANEL_SAVE_ENVIRONMENT).size(), c.saves);
    }
    transition->ClearRecords();
    menu.Clear();
    // After recentring, the menu shows 0 0 0 and the board saves once.
    EXPECT_EQ(diag.JoyStickRecenter(), eERR_OK);
    EXPECT_EQ(MenuValues("DG_TBAR_JstkStatusValue "), std::vector<std::string>{"0|DG_TBAR_JstkStatusValue |0 0 0"});
    EXPECT_EQ(transition->SystemRecords(PANEL_SAVE_ENVIRONMENT).size(), 1u);
}

TEST_F(DiagnosticsFixture, SelfTestReport)
{
    Install();
    WriteFirmware();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD, 0x21);
    struct Case
    {
        const char* name;
        eHWBoardType eType;
        std::function<void()> arrange;
        tag_eSysErrors result;
        std::vector<std::string> lines;
    };
    // The arrange steps run in case order and are not undone. The failing result reports both SPI
    // and I2C as Fail. No custom board is plugged, so its report has no data.
    const Case cases[] = {
        {"keyboard", eHW_BOARD_TYPE_SM_KEYBOARD, [] {}, eERR_OK,
         {"SM_KEYBOARD,   ", "\tASM               : 2 ", "\tFAB               : 1 ", "\tRS-232 test       : Pass ",
          "\tSPI test          : Pass ", "\tI2C test          : Pass ", "\tUSB test          : Pass ", " "}},
        {"a failing I2C test", eHW_BOARD_TYPE_SM_KEYBOARD, [&] { keyboard->SetDiagResult(0); }, eERR_FAILED,
         {"SM_KEYBOARD,   ", "\tASM               : 2 ", "\tFAB               : 1 ", "\tRS-232 test       : Pass ",
          "\tSPI test          : Fail ", "\tI2C test          : Fail ", "\tUSB test          : Pass ", " "}},
        {"no board", eHW_BOARD_TYPE_SM_CUSTOM, [] {}, eERR_NOT_DETECTED,
         {"SM_CUSTOM,    - NO VALID DATA -  ", " "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        LogCapture log;
        EXPECT_EQ(panel->HWDiagCommand(c.eType, 0), c.result);
        EXPECT_EQ(log.Texts(LogChannel::Diagnostic), c.lines);
    }
}
} // namespace
