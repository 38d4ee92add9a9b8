// The panel manager over emulated boards: the connect sequence of every
// board kind, replaced and unplugged boards, the frame link's state, the
// preferences with their level conversions, the locks, the tuning, the
// reset notice and the process-wide instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ManagerTestSupport.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
using namespace manager_test;
using bpanel::LEDGlobalBrightnessRecord;
using bpanel::TBarRecord;
using bpanel::TextControlRecord;
using bpanel::TextWriteRecord;
using bpanel::SystemRecord;

// Substring search over everything the capture holds.
bool Logged(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

TEST_F(ManagerFixture, SmallKeyboardIsRegisteredDetectedAndLitToTheStoredBrightness)
{
    // Stored panel-button step 5 becomes level 127 on the board (5 × 255 / 10 = 127.5, truncated).
    store->SetPanelBtnBrightness(5);
    Make();
    auto board = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    const int id = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    EXPECT_GT(id, 0);
    // The keyboard is detected once for each of its three panel kinds, 0, 1 and 2.
    EXPECT_EQ(ctrl.Calls(), (std::vector<std::string>{"Detect 0 0 0 1 0", "Detect 1 0 0 1 0", "Detect 2 0 0 1 0"}));
    EXPECT_TRUE(Received(*board, LEDGlobalBrightnessRecord(-1, 127))); // 5 × 255 / 10
}

TEST_F(ManagerFixture, CustomAndLcdBoardsAnnounceTheirSections)
{
    // The stored steps are touch-screen 1, text brightness 0 and contrast 1, which the
    // expectations below turn into board levels.
    store->SetTouchScreenBrightness(1);
    store->SetTextDisplayBrightness(0);
    store->SetTextDisplayContrast(1);
    Make();
    auto custom = Plug(3, BOARD_TYPE_SM_CUSTOM);
    auto lcd = Plug(4, BOARD_TYPE_LCD);
    // The custom board and the LCD board are each detected once, with sub-panel 2, and the LCD
    // board's arrival is noticed as true.
    EXPECT_EQ(ctrl.Calls(), (std::vector<std::string>{"Detect 3 0 2 1 0", "Detect 7 0 2 1 0"}));
    EXPECT_EQ(LcdNotices(), std::vector<bool>{true});
    // The custom board's two displays get the stored level (step 0: 10,
    // contrast step 1: 55); the LCD board's display 0 the backlight (step 1: 10).
    EXPECT_TRUE(Eventually([&] {
        return Received(*custom, TextControlRecord(1, TEXT_DISPLAY_BRIGHTNESS, 10)) &&
               Received(*custom, TextControlRecord(1, TEXT_DISPLAY_CONTRAST, 55)) &&
               Received(*lcd, TextControlRecord(0, TEXT_DISPLAY_BRIGHTNESS, 10));
    }));
    // The panel is not all connected until a small keyboard and a transition board are also
    // registered.
    EXPECT_TRUE(panel->AllConnected(0) == false);
    Plug(5, BOARD_TYPE_SM_KEYBOARD);
    Plug(6, BOARD_TYPE_SM_TRANSITION);
    EXPECT_TRUE(panel->AllConnected(0));
}

// One revision code with the T-bar tuning expected for it.
struct TuningCase
{
    const char* name;
    UINT32 asmFab;
    int conversionBits;
    int average;
    int joystickHysteresis;
};

TEST_F(ManagerFixture, TransitionBoardIsTunedByItsRevisionThenSendsBothTBarsAsFirst)
{
    // Revision 0x30 expects 5 conversion bits and integration count 3. Revision 0x31 expects 10
    // bits and count 7.
    const TuningCase cases[] = {{"revision 0", 0x30, 5, 3, 7}, {"revision 1", 0x31, 10, 7, 0}};
    UINT8 address = 10;
    for (const TuningCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ctrl.Clear();
        Make();
        auto board = Plug(address++, BOARD_TYPE_SM_TRANSITION, c.asmFab);
        EXPECT_TRUE(Received(*board, TBarRecord(0, TBAR_SET_CONVERSION_BITS, c.conversionBits)));
        EXPECT_TRUE(Received(*board, TBarRecord(0, TBAR_SET_INTEGRATION_COUNT, c.average)));
        EXPECT_TRUE(Received(*board, TBarRecord(1, TBAR_SET_INTEGRATION_COUNT, c.average)));
        // The integration count is sent to T-bars 0 and 1 only.
        EXPECT_FALSE(Received(*board, TBarRecord(2, TBAR_SET_INTEGRATION_COUNT, c.average)));
        const std::vector<std::string> calls = ctrl.Calls();
        // Five calls in all: two first T-bar readings, for T-bar 1 and then T-bar 0, each ending
        // in '1' for "first", followed by the three detects.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].rfind("TBar 1 0 ", 0), 0u) << calls[0];
        EXPECT_EQ(calls[0].back(), '1'); // first
        EXPECT_EQ(calls[1].rfind("TBar 0 0 ", 0), 0u) << calls[1];
        EXPECT_EQ(calls[1].back(), '1');
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
                  (std::vector<std::string>{"Detect 0 0 1 1 0", "Detect 1 0 1 1 0", "Detect 6 0 1 1 0"}));
        EXPECT_FALSE(panel->GetFirstFMETBarFlag());
        EXPECT_FALSE(panel->GetFirstHMETBarFlag());
        // The manager is dropped and the board removed, so the next case plugs a new address into
        // a panel with no transition board.
        panel.reset();
        bus.Remove(1, UINT8(address - 1));
    }
}

TEST_F(ManagerFixture, UnpluggedTransitionBoardForgetsItsTBarsAndTheNextOneIsFirstAgain)
{
    Make();
    Plug(7, BOARD_TYPE_SM_TRANSITION);
    // Stored T-bar values, so the unplug below is seen to reset them to -1.
    SetLastFMeTBarValue(0, 300);
    SetLastHMeTBarValue(200);
    Unplug(7);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_TRANSITION), -1);
    EXPECT_FALSE(panel->GetFirstFMETBarFlag());
    EXPECT_EQ(GetLastFMeTBarValue(0), -1);
    EXPECT_EQ(GetLastHMeTBarValue(), -1);
    // The unplug sends two menu values for panel 5: code match 1 and OK 0.
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{"5|PNL_CodeMatchProperty|1", "5|PNL_OkProperty|0"}));
    ctrl.Clear();
    Plug(8, BOARD_TYPE_SM_TRANSITION);
    const std::vector<std::string> calls = ctrl.Calls();
    // The next transition board's first two calls are again its T-bars' first readings.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].back(), '1');
    EXPECT_EQ(calls[1].back(), '1');
}

TEST_F(ManagerFixture, ReplacedBoardIsNotUnregisteredByTheOldBoardsDisconnect)
{
    Make();
    Plug(2, BOARD_TYPE_SM_KEYBOARD);
    const int first = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    Plug(3, BOARD_TYPE_SM_KEYBOARD);
    const int second = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    EXPECT_NE(first, second);
    Unplug(2);
    // The old keyboard's disconnect leaves the newer id registered and sends nothing to the menu.
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), second);
    EXPECT_TRUE(menu.Values().empty());
    Unplug(3);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), -1);
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{"1|PNL_CodeMatchProperty|1", "1|PNL_OkProperty|0"}));
    // Nothing is detected on a disconnect.
    EXPECT_EQ(ctrl.Calls().size(), 6u);
}

TEST_F(ManagerFixture, LcdBoardGoneIsToldToTheMainLoop)
{
    Make();
    Plug(4, BOARD_TYPE_LCD);
    Unplug(4);
    // The main loop gets true when the LCD board arrives and false when it goes.
    EXPECT_EQ(LcdNotices(), (std::vector<bool>{true, false}));
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_LCD), -1);
}

TEST_F(ManagerFixture, LargeTransitionBoardIsTunedButNeverRegistered)
{
    Make();
    LogCapture log;
    auto board = Plug(9, BOARD_TYPE_LG_TRANSITION);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_LG_TRANSITION), -1);
    // A large transition board still gets the revision-1 tuning: 10 conversion bits, and
    // integration count 7 on T-bar 2.
    EXPECT_TRUE(Received(*board, TBarRecord(0, TBAR_SET_CONVERSION_BITS, 10)));
    EXPECT_TRUE(Received(*board, TBarRecord(2, TBAR_SET_INTEGRATION_COUNT, 7)));
    // The driver keeps the hysteresis of the first two T-bars.
    EXPECT_FALSE(Logged(log, "SetTBarHysterisis TBarIdx 0"));
    EXPECT_FALSE(Logged(log, "SetTBarHysterisis TBarIdx 1"));
    // No controller calls for the large transition board.
    EXPECT_TRUE(ctrl.Calls().empty());
    // A large keyboard is registered, and nothing else.
    Plug(11, BOARD_TYPE_LG_KEYBOARD);
    EXPECT_GT(panel->GetClassBoardID(BOARD_TYPE_LG_KEYBOARD), 0);
    EXPECT_TRUE(ctrl.Calls().empty());
}

// Whether the calling thread is inside the manager's hardware call (the
// hardware mutex, in the process).
thread_local bool t_inHardwareCall = false;

// A controller core that notes every call made outside the hardware call.
class HardwareCheckingCtrl : public RecordingCtrlMain
{
public:
    // Notes the call, then forwards it to the recording base so Calls() still lists it.
    tag_eSysErrors TBarEvent(ePanelType p, int b, int v, bool f) override
    {
        Note("TBar");
        return RecordingCtrlMain::TBarEvent(p, b, v, f);
    }
    tag_eSysErrors DetectPanel(ePanelType p, ePanelSize z, tag_eSubPanel part, bool c, int i) override
    {
        Note("Detect " + std::to_string(int(p)));
        return RecordingCtrlMain::DetectPanel(p, z, part, c, i);
    }
    tag_eSysErrors SendInitData(eHWUpdateType t) override
    {
        Note("SendInitData");
        return RecordingCtrlMain::SendInitData(t);
    }
    // Returns a copy taken under the lock.
    std::vector<std::string> Outside()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_outside;
    }

private:
    // Calls made inside the hardware call are not recorded. The lock is needed because calls can
    // come from board threads.
    void Note(const std::string& call)
    {
        if (t_inHardwareCall)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_outside.push_back(call);
    }
    std::mutex m_lock;
    std::vector<std::string> m_outside;
};

// Every call of the panel manager into the controller core goes the way a
// board's key goes, through the hardware call: the connects of the boards
// found when the controller core arrives and of those that arrive later,
// the transition board's first T-bar readings, and the LCD-button
// brightness's repaint. Outside it a connect's refresh met a hold expiring
// on a timer's thread in the opposite lock order and froze the controller.
TEST_F(ManagerFixture, EveryCallIntoTheControllerCoreIsAHardwareCall)
{
    HardwareCheckingCtrl checking;
    HWPanelConfig c = Config();
    // The hook raises the thread-local flag only on the thread running the call, so Note sees it
    // only for calls passed through the hook.
    c.hooks.hardwareCall = [](const std::function<void()>& call)
    {
        t_inHardwareCall = true;
        call();
        t_inHardwareCall = false;
    };
    panel = std::make_unique<HWPanel>(c);
    Plug(2, BOARD_TYPE_SM_KEYBOARD);
    Plug(3, BOARD_TYPE_SM_TRANSITION);
    panel->SetCtrlMainObject(&checking); // the boards already there
    Plug(4, BOARD_TYPE_SM_CUSTOM);       // and those that arrive
    Plug(5, BOARD_TYPE_LCD);
    Unplug(3);
    Plug(6, BOARD_TYPE_SM_TRANSITION);
    panel->SetKeyboardButtonLCDBrightness(3, false, true);
    const std::vector<std::string> calls = checking.Calls();
    // The detects of the keyboard, the two transition boards, the custom board and the LCD board
    // must all appear, plus the repaint "SendInitData 1".
    for (const char* want : {"Detect 0 0 0 1 0", "Detect 2 0 0 1 0", "Detect 6 0 1 1 0", "Detect 3 0 2 1 0",
                             "Detect 7 0 2 1 0", "SendInitData 1"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), want), calls.end()) << want;
    // Two first T-bar readings for each of the two transition boards.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("TBar", 0) == 0; }),
              4)
        << "both T-bars of each transition board";
    EXPECT_EQ(checking.Outside(), std::vector<std::string>{});
    // The manager is released while the local controller it points at still exists.
    panel.reset();
}

// A board found without a controller core waits for it; one found during a
// reset is ignored.
TEST_F(ManagerFixture, BoardsWaitForTheControllerCoreAndAreIgnoredDuringAReset)
{
    // Built without Make, the manager has no controller core, so the plugged keyboard stays
    // unregistered until SetCtrlMainObject.
    panel = std::make_unique<HWPanel>(Config());
    Plug(2, BOARD_TYPE_SM_KEYBOARD);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), -1);
    panel->SetCtrlMainObject(&ctrl);
    EXPECT_GT(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), 0);
    const std::vector<std::string> detected = ctrl.Calls();
    EXPECT_EQ(detected.size(), 3u) << "the keyboard's three panel kinds, once";
    // While a reset runs, a newly plugged board is neither registered nor detected.
    resetRunning = true;
    Plug(3, BOARD_TYPE_SM_CUSTOM);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_CUSTOM), -1);
    EXPECT_EQ(ctrl.Calls(), detected);
}

TEST_F(ManagerFixture, ClassBoardIdsByKind)
{
    Make();
    LogCapture log;
    // An unknown type is refused as out of range and logged with its number (8). Reading an
    // unknown type gives -1.
    EXPECT_EQ(panel->SetClassBoardID(BOARD_TYPE_UNKNOWN, 4), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Logged(log, "HWPanel::SetClassBoardID: Board type 8 unknown"));
    EXPECT_EQ(panel->GetClassBoardID(eBoardType(42)), -1);
    // Registering a transition board raises both first T-bar flags, and clearing its id (-1)
    // lowers them.
    EXPECT_EQ(panel->SetClassBoardID(BOARD_TYPE_SM_TRANSITION, 6), eERR_OK);
    EXPECT_TRUE(panel->GetFirstFMETBarFlag());
    EXPECT_TRUE(panel->GetFirstHMETBarFlag());
    EXPECT_EQ(panel->SetClassBoardID(BOARD_TYPE_SM_TRANSITION, -1), eERR_OK);
    EXPECT_FALSE(panel->GetFirstFMETBarFlag());
    EXPECT_FALSE(panel->GetFirstHMETBarFlag());
}

TEST_F(ManagerFixture, TransitionKeysFollowTheRegisteredBoardsRevision)
{
    Make();
    ePanelType p;
    int obj, index;
    // No transition board: the preset outputs.
    EXPECT_EQ(panel->MapSmallTranBoard(46, &p, &obj, &index), eERR_OK);
    EXPECT_EQ(p, EMEM_PANEL);
    EXPECT_EQ(obj, 1);
    // Revision 0x21 maps button 46 to EMEM_NUMBER_BTN index 0. Under revision 0x20 the same button
    // is out of range and logged as an HME button.
    Plug(2, BOARD_TYPE_SM_TRANSITION, 0x21);
    EXPECT_EQ(panel->MapSmallTranBoard(46, &p, &obj, &index), eERR_OK);
    EXPECT_EQ(obj, EMEM_NUMBER_BTN);
    EXPECT_EQ(index, 0);
    Unplug(2);
    Plug(3, BOARD_TYPE_SM_TRANSITION, 0x20);
    LogCapture log;
    EXPECT_EQ(panel->MapSmallTranBoard(46, &p, &obj, &index), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Logged(log, "HWPanel::MapSmallTranBoard HME button 46"));
    EXPECT_EQ(panel->MapSmallTranBoard(6, &p, &obj, &index), eERR_OK);
    EXPECT_EQ(obj, EMEM_RCL_BTN);
    EXPECT_EQ(panel->MapSmallTranBoard(49, &p, &obj, &index), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Logged(log, "HWPanel::MapSmallTranBoard button 49"));
    // Button 87 is out of range for the small keyboard.
    EXPECT_EQ(panel->MapSmallKeyBoard(87, &p, &obj, &index), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Logged(log, "HWPanel::MapSmallKeyBoard button 87"));
}

TEST_F(ManagerFixture, LostFrameBlanksTheLampsOnceAndLocksThePanel)
{
    Make();
    panel->FrameConnection(false);
    panel->FrameConnection(false);
    // Two lost-frame reports blank the lamps only once, five entries in all. The frame lock shows
    // in lock mode 0, while the user lock stays 0.
    EXPECT_EQ(Blanked(), (std::vector<std::string>{"2@1", "1@1", "1@5", "0@1", "0@5"}));
    EXPECT_EQ(panel->GetPanelLockMode(0, false), 1);
    EXPECT_EQ(panel->GetPanelLockMode(0, true), 0);
    // The frame coming back lifts the lock without blanking again.
    panel->FrameConnection(true);
    EXPECT_EQ(panel->GetPanelLockMode(0, false), 0);
    EXPECT_EQ(Blanked().size(), 5u);
}

TEST_F(ManagerFixture, FirstFrameReportAlwaysActs)
{
    Make();
    // A non-user lock set before any frame report is cleared by the first report of a connected
    // frame.
    panel->SetPanelLockMode(0, true, false);
    panel->FrameConnection(true); // the state starts unknown
    EXPECT_EQ(panel->GetPanelLockMode(0, false), 0);
}

TEST_F(ManagerFixture, UserLockIsToldToTheMenuAndEitherLockLocks)
{
    Make();
    panel->SetPanelLockMode(0, true, true);
    // A repeated user lock is still told to the menu, so the menu gets two LOCK_ON values.
    panel->SetPanelLockMode(0, true, true);
    EXPECT_EQ(panel->GetPanelLockMode(0, true), 1);
    // The user lock alone is enough to lock the panel.
    EXPECT_EQ(panel->GetPanelLockMode(0, false), 1);
    panel->SetPanelLockMode(0, false, true);
    EXPECT_EQ(panel->GetPanelLockMode(0, false), 0);
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{"|HWUserPanelLock|LOCK_ON", "|HWUserPanelLock|LOCK_ON",
                                                       "|HWUserPanelLock|LOCK_OFF"}));
    // With no frame value sink, the user lock still takes effect.
    SetFrameValueSink(nullptr);
    panel->SetPanelLockMode(0, true, true);
    EXPECT_EQ(panel->GetPanelLockMode(0, true), 1);
    LogCapture log;
    panel->GetPanelLockMode(101, false);
    EXPECT_TRUE(Logged(log, "WhatToLock 101??"));
}

TEST(PanelLevels, StepsBecomeBoardLevels)
{
    using namespace panel_levels;
    struct Row
    {
        int step;
        int lcdButton, panelButton, backlight, brightness, contrast;
    };
    // Step 0 and below give the bottom levels, and step 10 and above the top ones. From step 1 to
    // 9 the text brightness rises 25 a step (35 to 235), the backlight 25 a step (10 to 210) and
    // the contrast 5 a step (55 to 95). The LCD-button step stops at 4.
    const Row rows[] = {
        {-3, 0, 0, 5, 5, 0},   {0, 0, 0, 5, 10, 0},       {1, 1, 25, 10, 35, 55},
        {5, 4, 127, 110, 135, 75}, {7, 4, 178, 160, 185, 85}, {9, 4, 229, 210, 235, 95},
        {10, 4, 255, 255, 255, 100}, {11, 4, 255, 255, 255, 100}, {12, 4, 255, 255, 255, 100},
        {25, 4, 255, 255, 255, 100}, {50, 4, 255, 255, 255, 100},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(LCDButtonStep(r.step), r.lcdButton) << r.step;
        EXPECT_EQ(PanelButtonLevel(r.step), r.panelButton) << r.step;
        EXPECT_EQ(BacklightLevel(r.step), UINT32(r.backlight)) << r.step;
        EXPECT_EQ(TextBrightnessLevel(r.step), UINT32(r.brightness)) << r.step;
        EXPECT_EQ(TextContrastLevel(r.step), UINT32(r.contrast)) << r.step;
    }
}

TEST_F(ManagerFixture, PanelButtonStepIsStoredAsGivenAndLimitedForTheBoards)
{
    Make();
    auto keyboard = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    auto custom = Plug(3, BOARD_TYPE_SM_CUSTOM);
    keyboard->ClearRecords();
    custom->ClearRecords();
    // Step 11 is stored as given, but the boards get 255. Step -3 is stored as -3, and the boards
    // get 0.
    EXPECT_EQ(panel->SetPanelButtonsBrightness(11, true, true), eERR_OK);
    EXPECT_EQ(store->GetPanelBtnBrightness(), 11);
    EXPECT_TRUE(Received(*keyboard, LEDGlobalBrightnessRecord(-1, 255)));
    EXPECT_TRUE(Received(*custom, LEDGlobalBrightnessRecord(-1, 255)));
    EXPECT_EQ(panel->SetPanelButtonsBrightness(-3, true, true), eERR_OK);
    EXPECT_EQ(store->GetPanelBtnBrightness(), -3);
    EXPECT_TRUE(Received(*keyboard, LEDGlobalBrightnessRecord(-1, 0)));
    keyboard->ClearRecords();
    // With neither save nor send, the store keeps -3 and the keyboard receives nothing.
    EXPECT_EQ(panel->SetPanelButtonsBrightness(6, false, false), eERR_OK);
    EXPECT_EQ(store->GetPanelBtnBrightness(), -3);
    EXPECT_TRUE(keyboard->Records().empty());
}

TEST_F(ManagerFixture, LcdButtonStepIsLimitedBeforeItIsStored)
{
    Make();
    ctrl.Clear();
    // Step 7 is limited to 4 before it is stored. The ratio is 4 / 4 = 1.0, and the controller
    // gets one repaint, "SendInitData 1".
    panel->SetKeyboardButtonLCDBrightness(7, true, true);
    EXPECT_EQ(store->GetBtnLEDBrightness(), 4);
    EXPECT_EQ(panel->GetUserGraphicLCDBrightness(), 4);
    EXPECT_FLOAT_EQ(panel->GetUserGraphicLCDRatio(), 1.0f);
    EXPECT_EQ(ctrl.Calls(), std::vector<std::string>{"SendInitData 1"});
    // Unsaved and unsent step 2 gives ratio 2 / 4 = 0.5, leaves the store at 4, and adds no
    // controller call.
    panel->SetKeyboardButtonLCDBrightness(2, false, false);
    EXPECT_FLOAT_EQ(panel->GetUserGraphicLCDRatio(), 0.5f);
    EXPECT_EQ(store->GetBtnLEDBrightness(), 4);
    EXPECT_EQ(ctrl.Calls().size(), 1u);
}

TEST_F(ManagerFixture, WithoutAStoreNothingChangesAndTheDefaultsHold)
{
    // Without a store the defaults hold: LCD-button step 4, ratio 1.0, LCD level 255, and
    // everything enabled. The setters still return eERR_OK but change nothing.
    withStore = false;
    Make();
    EXPECT_EQ(panel->GetUserGraphicLCDBrightness(), 4);
    EXPECT_FLOAT_EQ(panel->GetUserGraphicLCDRatio(), 1.0f);
    EXPECT_EQ(panel->GetLCDBrightness(), 255);
    EXPECT_TRUE(panel->GetJoyStickEnabled());
    EXPECT_TRUE(panel->GetTBarEnabled(MIXER_PANEL, 1));
    EXPECT_EQ(panel->SetKeyboardButtonLCDBrightness(1, true, true), eERR_OK);
    EXPECT_EQ(panel->GetUserGraphicLCDBrightness(), 4);
    EXPECT_EQ(panel->SetTransAndCustomLCDBrightness(0, true), eERR_OK);
    EXPECT_EQ(panel->GetLCDBrightness(), 255);
    panel->SetME1LockedOut(true, true);
    EXPECT_EQ(panel->UpdateGUI_UserPrefs(), eERR_OK);
    EXPECT_TRUE(menu.Values().empty());
}

TEST_F(ManagerFixture, StoredEnablesAndBrightnessApplyAtConstruction)
{
    // The ME2 T-bar enable maps to MIXER_PANEL T-bar 1. Text brightness step 9 becomes level 235.
    store->SetTbarsAndJoystickEnabled(eJOYSTICK, 0);
    store->SetTbarsAndJoystickEnabled(eTBAR_ME2, 0);
    store->SetBtnLEDBrightness(2);
    store->SetTextDisplayBrightness(9);
    Make();
    EXPECT_FALSE(panel->GetJoyStickEnabled());
    EXPECT_TRUE(panel->GetTBarEnabled(MIXER_PANEL, 0));
    EXPECT_FALSE(panel->GetTBarEnabled(MIXER_PANEL, 1));
    EXPECT_TRUE(panel->GetTBarEnabled(HALF_MIXER_PANEL, 0));
    EXPECT_TRUE(panel->GetTBarEnabled(AUX_PANEL, 7));
    EXPECT_EQ(panel->GetLCDBrightness(), 235);
}

TEST_F(ManagerFixture, TextDisplaysGetBrightnessAndContrastCustomFirst)
{
    Make();
    auto custom = Plug(3, BOARD_TYPE_SM_CUSTOM);
    auto trans = Plug(4, BOARD_TYPE_SM_TRANSITION);
    // Step 10 is stored as 10 and sent as 255. Contrast 12 is stored as 12 and sent as 100. The
    // custom board gets them on display 1, the transition board on display 2.
    EXPECT_EQ(panel->SetTransAndCustomLCDBrightness(10, true), eERR_OK);
    EXPECT_EQ(store->GetTextDisplayBrightness(), 10);
    EXPECT_EQ(panel->GetLCDBrightness(), 255);
    EXPECT_EQ(panel->SetTransAndCustomLCDContrast(12, true), eERR_OK);
    EXPECT_EQ(store->GetTextDisplayContrast(), 12);
    EXPECT_TRUE(Eventually([&] {
        return Received(*custom, TextControlRecord(1, TEXT_DISPLAY_BRIGHTNESS, 255)) &&
               Received(*trans, TextControlRecord(2, TEXT_DISPLAY_BRIGHTNESS, 255)) &&
               Received(*custom, TextControlRecord(1, TEXT_DISPLAY_CONTRAST, 100)) &&
               Received(*trans, TextControlRecord(2, TEXT_DISPLAY_CONTRAST, 100));
    }));
}

TEST_F(ManagerFixture, BacklightIsStoredWithoutAnLcdBoard)
{
    Make();
    // The backlight step is stored even with no LCD board, and turning the backlight off still
    // succeeds.
    EXPECT_EQ(panel->SetTouchScreenBacklight(25, true), eERR_OK);
    EXPECT_EQ(store->GetTouchScreenBrightness(), 25);
    EXPECT_EQ(panel->TurnOffTouchScreenBacklight(), eERR_OK);
}

TEST_F(ManagerFixture, MenuReportHasThirteenValuesTheNumbersAsIntegersAndTheFlagsAsText)
{
    store->SetBtnLEDBrightness(3);
    store->SetPanelBtnBrightness(8);
    store->SetTouchScreenBrightness(6);
    store->SetTextDisplayBrightness(5);
    store->SetTextDisplayContrast(4);
    Make();
    panel->SetCustomME1Mode(1, true);
    panel->SetME1LockedOut(true, true);
    panel->SetPGMLockedOut(true, true);
    panel->SetShiftLatching(false, true);
    panel->SetMemAutoLock(true, true);
    panel->SetME2LockedOut(true, false); // not saved
    store->SetMemStoreAllOn(true);
    menu.Clear();
    EXPECT_EQ(panel->UpdateGUI_UserPrefs(), eERR_OK);
    // Keys 0–4 and 6–7 carry numbers marked with '#', and keys 8–13 carry flags as 0 or 1. Key 5
    // is not reported.
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{
                                 "0|USR_SetPrefProperty|#3", "1|USR_SetPrefProperty|#8", "2|USR_SetPrefProperty|#6",
                                 "3|USR_SetPrefProperty|#5", "4|USR_SetPrefProperty|#4", "6|USR_SetPrefProperty|#1",
                                 "7|USR_SetPrefProperty|#0", "8|USR_SetPrefProperty|1", "9|USR_SetPrefProperty|0",
                                 "10|USR_SetPrefProperty|1", "11|USR_SetPrefProperty|0", "12|USR_SetPrefProperty|1",
                                 "13|USR_SetPrefProperty|1"}));
    panel->SetSleep(12, true);
    panel->SetTimeoutFunction(30, true);
    // Sleep and time-out are stored as given.
    EXPECT_EQ(store->GetPanelSleep(), 12);
    EXPECT_EQ(store->GetPanelTimeout(), 30);
}

// The serial ports are the board list's own operations: the multiplexer is
// set on the list's first keyboard, and a board's own test goes to it through
// the list.
TEST_F(ManagerFixture, SerialPortsWorkThroughTheManagersBoardList)
{
    Make();
    LogCapture log;
    // Without a keyboard the multiplexer cannot be set.
    EXPECT_FALSE(panel->GetSerialPorts().SetMux(2));
    EXPECT_TRUE(Logged(log, "SetMux: keyboard not found"));
    auto custom = Plug(6, BOARD_TYPE_SM_CUSTOM);
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    keyboard->ClearRecords();
    EXPECT_TRUE(panel->GetSerialPorts().SetMux(2));
    const auto records = keyboard->SystemRecords(PANEL_SET_SERIAL_PORT);
    ASSERT_EQ(records.size(), 1u);
    // The keyboard gets one PANEL_SET_SERIAL_PORT record with the port in byte 2. The custom board
    // gets none.
    EXPECT_EQ(records[0].at(2), 2);
    EXPECT_TRUE(custom->SystemRecords(PANEL_SET_SERIAL_PORT).empty());
    // Any test but the serial one goes to the board with that id.
    custom->ClearRecords();
    // A non-serial test reaches the custom board by its registered id.
    panel->GetSerialPorts().boardTest(1, panel->GetClassBoardID(BOARD_TYPE_SM_CUSTOM), I2C_TEST);
    EXPECT_FALSE(custom->Records().empty());
}

TEST_F(ManagerFixture, RefusedTuningIsLoggedPerCommandAndAllAreSent)
{
    Make();
    LogCapture log;
    // No board with this id: every command is refused.
    EXPECT_EQ(panel->SetJoystickHysterisis(999, 0, 3), eERR_FAILED);
    const std::string all = log.All();
    size_t count = 0;
    for (size_t at = all.find("SetJoystickHysterisis JoystickIdx 0 failed for value of 3"); at != std::string::npos;
         at = all.find("SetJoystickHysterisis JoystickIdx 0 failed for value of 3", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(panel->SetTBarSensitivity(999, 10, 7, true), eERR_FAILED);
    EXPECT_TRUE(Logged(log, "HWPanel::SetTBarSensitivity CONVERSION(0) failed"));
    EXPECT_TRUE(Logged(log, "HWPanel::SetTBarSensitivity INTEGRATION(2) failed"));
    EXPECT_EQ(panel->SetTBarHysterisis(999, eHW_TBAR_HME, 4), eERR_FAILED);
    EXPECT_TRUE(Logged(log, "HWPanel::SetTBarHysterisis TBarIdx 1: value of 4"));
    EXPECT_EQ(panel->SetJoystickSensitivity(999, 1, 2, 3), eERR_FAILED);
    int position = 7;
    // With no transition board the position is zeroed and eERR_NOT_DETECTED is returned. On a big
    // panel the same call returns eERR_NOT_SUPPORTED.
    EXPECT_EQ(panel->GetTBarPosition(eHW_TBAR_FME0, &position), eERR_NOT_DETECTED);
    EXPECT_EQ(position, 0);
    bigPanel = true;
    EXPECT_EQ(panel->GetTBarPosition(eHW_TBAR_FME0, &position), eERR_NOT_SUPPORTED);
}

struct ResetCase
{
    eResetType type;
    bool locks;
    // 1 clears display 0 only, and 2 clears displays 0 and 1.
    int cleared; // displays cleared
};

TEST_F(ManagerFixture, ResetNoticeOnTheCustomBoard)
{
    Make();
    // Without a custom board only the backlight goes down.
    for (eResetType t : {eResetType_Soft, eResetType_Factory, eResetType_FactorySaveIP})
    {
        EXPECT_EQ(panel->ResetSystem(t), eERR_OK);
        EXPECT_EQ(panel->GetPanelLockMode(0, false), 0);
    }
    auto custom = Plug(3, BOARD_TYPE_SM_CUSTOM);
    auto lcd = Plug(4, BOARD_TYPE_LCD);
    // Waiting for the custom board to go idle lets ClearRecords drop its connect traffic before
    // the reset checks.
    ASSERT_TRUE(Eventually([&] { return custom->WaitUntilIdle(std::chrono::seconds(5)); }));
    custom->ClearRecords();
    const ResetCase cases[] = {{eResetType_Soft, false, 1}, {eResetType_Factory, true, 2},
                               {eResetType_FactorySaveIP, true, 2}};
    for (const ResetCase& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        // The lock is lifted before each reset, so the lock check reflects that reset alone.
        panel->SetPanelLockMode(0, false, false);
        EXPECT_EQ(panel->ResetSystem(c.type), eERR_OK);
        // The factory resets lock the panel and a soft reset does not. Every type writes "Reset In
        // Progress", clears display 0, sets the LCD backlight to 1, and sends one alert-mode
        // record.
        EXPECT_EQ(panel->GetPanelLockMode(0, false), c.locks ? 1 : 0);
        EXPECT_TRUE(Eventually([&] {
            return Received(*custom, TextWriteRecord(0, "Reset In Progress")) &&
                   Received(*custom, TextControlRecord(0, TEXT_DISPLAY_CLEAR, 0)) &&
                   Received(*lcd, TextControlRecord(0, TEXT_DISPLAY_BRIGHTNESS, 1));
        }));
        EXPECT_EQ(Received(*custom, TextControlRecord(1, TEXT_DISPLAY_CLEAR, 0)), c.cleared == 2);
        EXPECT_EQ(custom->SystemRecords(PANEL_SYSTEM_ALERT_MODE).size(), 1u);
        custom->ClearRecords();
        lcd->ClearRecords();
    }
}

TEST(ProcessWideManager, CreatedOnceAndNeverAgainAfterDelete)
{
    EmulatedBus bus;
    HWPanelConfig c;
    c.board.bus = &bus;
    // The process-wide manager is built over the emulated bus, without the monitor thread.
    c.board.startMonitor = false;
    SetHWPanelConfig(c);
    // Threads that race to the first use all get the one manager.
    std::vector<HWPanel*> seen(4, nullptr);
    {
        std::vector<std::thread> threads;
        // Four threads race to the first use, and each must get the same manager.
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = GetHWPanel(); });
        for (std::thread& t : threads)
            t.join();
    }
    HWPanel* p = GetHWPanel();
    ASSERT_NE(p, nullptr);
    for (HWPanel* q : seen)
        EXPECT_EQ(q, p);
    LogCapture log;
    DeleteHWPanel();
    EXPECT_TRUE(Logged(log, "Delete HWPanel"));
    log.Clear();
    // After the delete, every call returns null and logs the shutdown error again, as the two
    // finds below check.
    EXPECT_EQ(GetHWPanel(), nullptr);
    EXPECT_EQ(GetHWPanel(), nullptr);
    const std::string line = "ERROR: GetHWPanel() called during shutdown after the HWPanel has been deleted.";
    const std::string all = log.All();
    EXPECT_NE(all.find(line), std::string::npos);
    EXPECT_NE(all.find(line, all.find(line) + 1), std::string::npos); // each time
    // With no manager, the callback does nothing.
    myCallBack(nullptr); // no manager: nothing
}
} // namespace
