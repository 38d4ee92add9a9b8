// The panel output: results of the lamp and label requests, the second M/E
// bank's redirection, the large panel's refusal, the slider lamps over a
// whole stroke, the custom lamps' brightness and the LCD background colour;
// and the facade in front of them, across the manager's deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ManagerTestSupport.h"
#include "hwpanel/PanelMgr.h"
#include "platform/Log.h"

namespace
{
using namespace manager_test;
using bpanel::LEDBrightnessRecord;
using bpanel::LEDColourRecord;
using bpanel::JoystickRecord;
using bpanel::LEDGlobalBrightnessRecord;
using bpanel::LEDStateRecord;
using bpanel::TextControlRecord;

tagRGBA RGBA(UINT8 a, UINT8 r = 0, UINT8 g = 0, UINT8 b = 0)
{
    tagRGBA c;
    c.ucAlpha = a;
    c.ucRed = r;
    c.ucGreen = g;
    c.ucBlue = b;
    return c;
}

template <typename T>
int Count(const EmulatedBoard& board, const T& record)
{
    const std::vector<UINT8> want = BytesOf(record);
    int n = 0;
    for (const EmulatedBoard::Record& r : board.Records())
        n += r.bytes.size() >= want.size() && std::equal(want.begin(), want.end(), r.bytes.begin());
    return n;
}

// A board's connection goes on in the panel's threads after it is plugged:
// it ends with the global lamp brightness, the text displays get their
// contrast and brightness, and a transition board's listener reads the
// joystick last of its start positions. A test that expects no record at
// all waits for these first (bounded).
bool Connected(const EmulatedBoard& board, int iTextDisplays, bool bJoystick)
{
    std::vector<std::vector<UINT8>> last = {BytesOf(LEDGlobalBrightnessRecord(-1, 0)),
                                            BytesOf(TextControlRecord(iTextDisplays - 1, TEXT_DISPLAY_CONTRAST, 0)),
                                            BytesOf(TextControlRecord(iTextDisplays - 1, TEXT_DISPLAY_BRIGHTNESS, 0))};
    const int centre[3] = {0, 0, 0};
    if (bJoystick)
        last.push_back(BytesOf(JoystickRecord(0, JOYSTICK_GET_CURRENT_POSITION, centre)));
    // The command and the element: the value is the board's own.
    const auto seen = [](const std::vector<EmulatedBoard::Record>& records, const std::vector<UINT8>& want)
    {
        return std::any_of(records.begin(), records.end(),
                           [&](const EmulatedBoard::Record& r)
                           { return r.bytes.size() >= 4 && std::equal(want.begin(), want.begin() + 4, r.bytes.begin()); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do
    {
        const std::vector<EmulatedBoard::Record> records = board.Records();
        if (std::all_of(last.begin(), last.end(), [&](const std::vector<UINT8>& want) { return seen(records, want); }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
bool TransitionConnected(const EmulatedBoard& board)
{
    return Connected(board, 3, true);
}

class PanelOutput : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        Make();
    }
    // The slider lamps of the M/E bank 0 as a text of 16 digits.
    std::string MeLamps(int row)
    {
        std::string s;
        for (int lamp = 0; lamp < kTBarSliderLamps; ++lamp)
            s += std::to_string(int(panel->GetMeTbarSliderLED(row, lamp)));
        return s;
    }
};

TEST_F(PanelOutput, ResultsOfTheLampRequests)
{
    // No boards yet.
    EXPECT_EQ(panel->SetButtonColors(0, ME_BUS_PGM_IN_BTN, 0, RGBA(255), 0), eERR_NOT_DETECTED);
    EXPECT_EQ(panel->SetLEDState(0, HME_TRANS_DSK_LED, 0, true), eERR_NOT_DETECTED);
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 100, TBAR_GOING_UP, false), eERR_FAILED);
    auto keyboard = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    auto transition = Plug(3, BOARD_TYPE_SM_TRANSITION);
    EXPECT_EQ(panel->SetButtonColors(0, ME_BUS_PGM_IN_BTN, 0, RGBA(255, 1, 2, 3), 0), eERR_OK);
    EXPECT_EQ(panel->SetButtonColors(0, ME_BUS_BTN_LCD, 0, RGBA(255), 0), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->SetButtonColors(0, EMEM_NUMBER_BTN, 10, RGBA(255), 0), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 2, 100, TBAR_GOING_UP, false), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(HALF_MIXER_PANEL, 3, 100, TBAR_GOING_UP, false), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->SetLCDText(0, AUX_PANEL, 0, buttonRowOne, "A", true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->SetLCDText(0, AUX_PANEL, 0, labelRowOne, 0, "A"), eERR_NOT_DETECTED);
    // Aux in button 3 blinking: on, its colour, then blinking, on lamp 15.
    keyboard->ClearRecords();
    EXPECT_EQ(panel->SetButtonColors(0, AUX_IN_BTN, 3, RGBA(9, 10, 20, 30), 500), eERR_OK);
    const int auxLamp = SmallKeyboardLamp(AUX_IN_BTN, 3);
    EXPECT_EQ(Count(*keyboard, LEDStateRecord(auxLamp, LED_ON)), 1);
    EXPECT_EQ(Count(*keyboard, LEDColourRecord(auxLamp, 10, 20, 30, 9)), 1);
    EXPECT_EQ(Count(*keyboard, LEDStateRecord(auxLamp, LED_BLINK)), 1);
}

TEST_F(PanelOutput, SecondMEBankIsShownOnlyWithBothSettingsAndThenReplacesTheFirst)
{
    auto keyboard = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    const int lamp = SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, 0);
    keyboard->ClearRecords();
    EXPECT_EQ(panel->SetButtonColors(1, ME_BUS_PGM_IN_BTN, 0, RGBA(255), 0), eERR_OK);
    EXPECT_EQ(panel->SetLCDText(1, MIXER_PANEL, 0, buttonRowOne, "A", true), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(keyboard->Records().empty());
    store->SetMasterME2CtrlMode(true);
    store->SetME2CtrlPanelMode(true);
    EXPECT_EQ(panel->SetButtonColors(1, ME_BUS_PGM_IN_BTN, 0, RGBA(255), 0), eERR_OK);
    EXPECT_EQ(Count(*keyboard, LEDStateRecord(lamp, LED_ON)), 1);
    keyboard->ClearRecords();
    EXPECT_EQ(panel->SetButtonColors(0, ME_BUS_PGM_IN_BTN, 0, RGBA(255), 0), eERR_OK);
    EXPECT_EQ(panel->SetLCDText(0, MIXER_PANEL, 0, buttonRowOne, "A", true), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(keyboard->Records().empty());
}

TEST_F(PanelOutput, LargePanelRefusesEveryRequestWithItsWarning)
{
    Plug(2, BOARD_TYPE_SM_KEYBOARD);
    Plug(3, BOARD_TYPE_SM_TRANSITION);
    bigPanel = true;
    LogCapture log;
    EXPECT_EQ(panel->SetButtonColors(0, AUX_IN_BTN, 0, RGBA(255), 0), eERR_OK);
    EXPECT_EQ(panel->SetLEDState(0, ME_TRANS_KEY1_LED, 0, true), eERR_OK);
    EXPECT_EQ(panel->SetLCDText(0, MIXER_PANEL, 0, buttonRowOne, "A", true), eERR_OK);
    EXPECT_EQ(panel->UpdateAllButtonLCDs(0, MIXER_PANEL), eERR_OK);
    EXPECT_EQ(panel->SetColors(MIXER_PANEL, colorRGBA{1, 2, 3, 4}, 3, true), eERR_OK);
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 100, TBAR_GOING_UP, false), eERR_NOT_SUPPORTED);
    const std::string all = log.All();
    for (const char* name : {"SetButtonColors", "SetLEDState", "SetLCDText", "UpdateAllButtonLCDs", "SetColors",
                             "UpdateTBarSliderLEDs"})
        EXPECT_NE(all.find(std::string("Warning! ") + name + " not handled correctly for KDT-330"),
                  std::string::npos)
            << name;
}

TEST_F(PanelOutput, SliderLampsFollowAStrokeSendingOnlyTheChangedLamps)
{
    auto transition = Plug(3, BOARD_TYPE_SM_TRANSITION);
    const auto clearRecord = bpanel::TBarRecord(eHW_TBAR_FME0, TBAR_CLEAR_LEDS, 0);
    ASSERT_TRUE(TransitionConnected(*transition));
    transition->ClearRecords();
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 2048, TBAR_GOING_DOWN, false), 0);
    EXPECT_EQ(MeLamps(0), "1111111110000000");
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 2048, TBAR_GOING_UP, false), 0);
    EXPECT_EQ(MeLamps(0), "0000000111111111");
    transition->ClearRecords();
    // The same step sends nothing.
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 2100, TBAR_GOING_UP, false), 0);
    EXPECT_TRUE(transition->Records().empty());
    // One step further: one lamp.
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 2304, TBAR_GOING_UP, false), 0);
    EXPECT_EQ(MeLamps(0), "0000001111111111");
    EXPECT_EQ(Count(*transition, LEDStateRecord(kMeTBarSliderFirstLamp + 6, LED_ON)), 1);
    // Position 0 clears once; a second clear sends nothing.
    transition->ClearRecords();
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 0, TBAR_GOING_UP, false), 0);
    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 100, TBAR_GOING_UP, true), 0);
    EXPECT_EQ(Count(*transition, clearRecord), 1);
    EXPECT_EQ(MeLamps(0), "0000000000000000");
}

// The transition board's fabrication revision is asked for KEY 1's lamp
// alone (it sits on lamp 48 on boards of revision 0, else 49): M/E button
// colours, other lamps, objects without a lamp and the slider lamps ask
// nothing, and an object without a lamp sends nothing at all.
TEST_F(PanelOutput, OnlyKeyOnesLampAsksForTheTransitionBoardsRevision)
{
    auto transition = Plug(3, BOARD_TYPE_SM_TRANSITION, 0x10);
    const auto asks = [&] { return transition->SystemRecords(PANEL_GET_ASM_FAB).size(); };
    ASSERT_TRUE(TransitionConnected(*transition));
    transition->ClearRecords();
    EXPECT_EQ(panel->SetButtonColors(0, ME_TRANS_CUT_BTN, 0, RGBA(200), 0), eERR_OK);
    EXPECT_EQ(panel->SetButtonColors(0, ME_TRANS_KEY_CUT_BTN, 1, RGBA(200), 0), eERR_OK);
    EXPECT_EQ(panel->SetLEDState(0, ME_TRANS_KEY2_LED, 0, true), eERR_OK);
    EXPECT_EQ(asks(), 0U);
    EXPECT_EQ(Count(*transition, LEDStateRecord(50, LED_ON)), 1);

    transition->ClearRecords();
    EXPECT_EQ(panel->SetLEDState(0, ME_TRANS_TBAR_LED, kTBarSliderLamps, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(panel->SetButtonColors(0, ME_TRANS_LABEL_LCD, 0, RGBA(200), 0), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(transition->Records().empty());

    EXPECT_EQ(panel->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 2048, TBAR_GOING_DOWN, false), 0);
    EXPECT_EQ(MeLamps(0), "1111111110000000");
    EXPECT_EQ(asks(), 0U);

    transition->ClearRecords();
    EXPECT_EQ(panel->SetLEDState(0, ME_TRANS_KEY1_LED, 0, true), eERR_OK);
    EXPECT_EQ(asks(), 1U);
    EXPECT_EQ(Count(*transition, LEDBrightnessRecord(48, 255)), 1);
    EXPECT_EQ(Count(*transition, LEDStateRecord(48, LED_ON)), 1);
}

TEST_F(PanelOutput, CustomLampsAreLiftedInTheirLowerRange)
{
    auto custom = Plug(4, BOARD_TYPE_SM_CUSTOM);
    ASSERT_TRUE(Connected(*custom, 2, false));
    const std::vector<std::pair<UINT8, UINT8>> rows = {{240, 254}, {241, 241}, {1, 15}, {0, 0}, {255, 255}};
    for (const auto& [alpha, sent] : rows)
    {
        custom->ClearRecords();
        EXPECT_EQ(panel->SetButtonColors(0, CUSTOM_IN_BTN, 2, RGBA(alpha), 0), eERR_OK);
        EXPECT_EQ(Count(*custom, LEDBrightnessRecord(2, sent)), 1) << int(alpha);
    }
    custom->ClearRecords();
    EXPECT_EQ(panel->SetButtonColors(0, CUSTOM_IN_BTN, 8, RGBA(100), 0), eERR_OK);
    EXPECT_TRUE(custom->Records().empty());
}

TEST_F(PanelOutput, BackgroundColourFollowsTheUsersLcdStep)
{
    auto keyboard = Plug(2, BOARD_TYPE_SM_KEYBOARD);
    ASSERT_EQ(panel->SetKeyboardButtonLCDBrightness(2, false, false), eERR_OK);
    keyboard->ClearRecords();
    EXPECT_EQ(panel->SetLCDTextBackgroundColor(0, MIXER_PANEL, 3, RGBA(9, 200, 100, 77), false), eERR_OK);
    EXPECT_EQ(Count(*keyboard, bpanel::GraphicColourRecord(3, GRAPHIC_DISPLAY_COLOR, 100, 50, 0, 1)), 1);
    EXPECT_EQ(panel->SetLCDTextBackgroundColor(0, MIXER_PANEL, -1001, RGBA(9, 200, 100, 77), true), eERR_OK);
    EXPECT_EQ(Count(*keyboard, bpanel::GraphicColourRecord(1, GRAPHIC_DISPLAY_ROW_COLOR, 200, 100, 0, 1)), 1);
}

// The facade answers 0 whatever the manager answers, and a pointer fetched
// before the manager's deletion stays callable: calls in flight finish
// before the manager goes, later ones find none.
TEST_F(PanelOutput, FacadeCallsAcrossTheManagersDeletionReachNoFreedManager)
{
    Plug(2, BOARD_TYPE_SM_KEYBOARD);
    SetHWPanel(panel.get());
    PanelMgr* pFacade = PublishPanelMgr(true);
    ASSERT_EQ(GetPanelMgrInterface(), static_cast<IPanelMgr*>(pFacade));
    EXPECT_EQ(panel->SetButtonColors(0, ME_BUS_PGM_IN_BTN, 99, RGBA(255), 0), eERR_OUT_OF_RANGE);
    EXPECT_EQ(pFacade->SetButtonColors(0, ME_BUS_PGM_IN_BTN, 99, RGBA(255), 0), eERR_OK);

    // Callers that never pause must not keep the deletion out.
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&, pFacade] {
            while (!stop)
            {
                pFacade->SetButtonColors(0, AUX_IN_BTN, 1, RGBA(255), 0);
                pFacade->UpdateTBarSliderLEDs(MIXER_PANEL, 0, 1000, TBAR_GOING_UP, false);
                pFacade->GetGlobalCodeUpgradeInProgressFlag();
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PublishPanelMgr(false);
    EXPECT_EQ(GetPanelMgrInterface(), nullptr);
    panel->GetHW_ZRM_Ptr()->Stop();
    const auto start = std::chrono::steady_clock::now();
    WithoutPanelMgrCalls([&] {
        DeleteHWPanel();
        panel.reset();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    stop = true;
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(pFacade->SetLEDState(0, ME_TRANS_KEY1_LED, 0, true), eERR_OK);
}
} // namespace
