// Custom rows over the test's custom map, the recording panel and the frame
// object's recording handler tree (the translator's presses): presses and
// releases, the bank row's map numbering and shift, the events 344-346, the
// refreshes and the label displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "MemoryTestSupport.h"
#include "NonVolatileStorage/SystemVars.h"
#include "PanelLogicSupport.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/CustomPanel.h"
#include "memories/CustomMap.h"
#include "memories/CustomTranslator.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "platform/TimeDelay.h"
#include "xml/FrameXMLData.h"

namespace
{
using Lines = std::vector<std::string>;

// Counts only the pauses of CustomPanel::kButtonPauseMS; it is atomic because the delay hook may
// be called from whatever thread the panel code pauses on.
std::atomic<int> g_iPauses{0};
// Installed as the time-delay hook: any other delay length passes uncounted, so the press and
// release of the first test add exactly two.
void CountPause(UINT16 msec)
{
    if (msec == CustomPanel::kButtonPauseMS)
        ++g_iPauses;
}

class CustomRows : public memtest::MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        // The hook is installed before the counter is zeroed, and the previous hook is kept so
        // TearDown can put it back.
        m_previousPause = SetTimeDelayHook(&CountPause);
        g_iPauses = 0;
        // Buttons 0 to 59 of the three buses are cleared so that a mapping left by another test
        // cannot turn an unmapped button into a press.
        for (int bus : {CustomBusEnum::beCustom, CustomBusEnum::beME1Key, CustomBusEnum::beME2Key})
            for (UINT32 b = 0; b < 60; ++b)
                Maps().clearCustomButtonData(static_cast<UINT8>(bus), b);
        // The two M/E 2 modes are saved because SetME2Control changes them, and TearDown restores
        // them.
        SystemVars* pVars = GetSystemVars();
        m_bMaster = pVars->GetMasterME2CtrlMode();
        m_bPanel = pVars->GetME2CtrlPanelMode();
        // Routes the control-main calls to core, so a DSK FX lamp reads core.dsk.
        SetCtrlMainOps(&core);
    }
    void TearDown() override
    {
        SystemVars* pVars = GetSystemVars();
        pVars->SetMasterME2CtrlMode(m_bMaster);
        pVars->SetME2CtrlPanelMode(m_bPanel);
        // The hook is restored before the base fixture tears down, in the reverse order of SetUp.
        SetTimeDelayHook(m_previousPause);
        MemoryFixture::TearDown();
    }
    // Sets the master mode and the panel mode together; the tests turn them on and off only as a
    // pair.
    static void SetME2Control(bool bOn)
    {
        GetSystemVars()->SetMasterME2CtrlMode(bOn);
        GetSystemVars()->SetME2CtrlPanelMode(bOn);
    }
    // The custom presses the translator handed to the frame, as "bus button state".
    Lines Presses()
    {
        // Each recorded ProcessXML document becomes one line: a document with Num="0",
        // <CustomBtnNum>2</CustomBtnNum> and <CustomBtnState>1</CustomBtnState> gives "0 2 1", and
        // a missing tag gives "?".
        Lines out;
        for (const std::string& doc : Calls({"ProcessXML"}))
        {
            // Takes the text after "<Tag>" up to the next '<', which is the tag's own closing tag.
            const auto field = [&doc](const char* szTag)
            {
                const std::string open = std::string("<") + szTag + ">";
                const size_t at = doc.find(open);
                return at == std::string::npos ? std::string("?")
                                               : doc.substr(at + open.size(), doc.find('<', at + 1) - at - open.size());
            };
            const size_t at = doc.find("CustomPanelTag Num=\"");
            // 20 is the length of the searched text CustomPanelTag Num=" up to and including the
            // quote, so the bus number runs from there to the closing quote.
            const std::string bus = at == std::string::npos ? "?" : doc.substr(at + 20, doc.find('"', at + 20) - at - 20);
            out.push_back(bus + " " + field("CustomBtnNum") + " " + field("CustomBtnState"));
        }
        // The log is cleared so that the next call returns only the presses made after this one.
        log.Clear();
        return out;
    }
    static UINT8 Brightness(CustomPanel& row, int iButton, eLEDValue eValue)
    {
        sRGBColor c;
        row.Row().GetBtnColorForValue(static_cast<eButtonNumIdxType>(iButton), eValue, &c);
        return TranslateRGBColorToSingleColor(c);
    }
    // Builds the lamp line as it is expected from panel.Take(). A single-colour board gets the
    // translated level in the first channel and zeros elsewhere; other boards get the full RGBA.
    static std::string Lamp(const char* szKind, int iBank, int iObj, int iButton, const sRGBColor& c, bool bSingle)
    {
        const tagRGBA rgba = bSingle ? tagRGBA{TranslateRGBColorToSingleColor(c), 0, 0, 0} : RGBAFromRGB(c);
        return std::string("Colours ") + szKind + " " + std::to_string(iBank) + " " + std::to_string(iObj) + " " +
               std::to_string(iButton) + " " + paneltest::Colour(rgba) + " 0";
    }
    // The expected colours come from the row's own colour table, so the test does not hard-code
    // numbers that depend on the row's colour settings.
    static sRGBColor ColourOf(CustomPanel& row, int iButton, eLEDValue eValue)
    {
        sRGBColor c;
        row.Row().GetBtnColorForValue(static_cast<eButtonNumIdxType>(iButton), eValue, &c);
        return c;
    }

    // Its log callback discards every line. The DSK FX state returns dsk whatever button is asked
    // for, so a test can turn that lamp on by setting core.dsk.
    struct DSKCore : RecordingCtrlMainOps
    {
        DSKCore() : RecordingCtrlMainOps([](std::string) {}) {}
        eLEDValue GetDSKFXButtonState(int) override { return dsk; }
        eLEDValue dsk = BUTTON_DIM;
    } core;
    // Tests call Take() to discard what was sent before the step they check.
    paneltest::RecordingPanelMgr panel;

private:
    // Restored in TearDown so that other tests get the delay hook they had before.
    TimeDelayHook m_previousPause = nullptr;
    bool m_bMaster = false;
    bool m_bPanel = false;
};

TEST_F(CustomRows, APressAndReleaseOfTheStandaloneRow)
{
    // Button 2 holds a memory, and button 3 holds the M/E 2 control function that is checked after
    // the press.
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 2, ecmt_Memory, 12);
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 3, ecmt_System, eME2Control);
    CustomPanelMgr mgr;
    CustomPanel& row = mgr.Panel();
    // The init output and its log are discarded so that the checks below see only what the press
    // and release produce.
    EXPECT_EQ(mgr.SendInitData(0, HW_UPDATE_BUS_LCD), eERR_OK);
    panel.Take();
    log.Clear();

    // The manager takes object, state, button, whereas CustomPanel::ButtonEvent takes object,
    // button, state.
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_PRESSED, 2), eERR_OK);
    EXPECT_EQ(panel.Take(), (Lines{Lamp("custom", 0, CUSTOM_IN_BTN, 2, ColourOf(row, 2, BUTTON_ON), true)}));
    eButtonState eState = BUTTON_RELEASED;
    row.Row().GetBusBtnPushState(BUTTON_2, &eState);
    EXPECT_EQ(eState, BUTTON_PRESSED);
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_RELEASED, 2), eERR_OK);
    EXPECT_EQ(panel.Take(), (Lines{Lamp("custom", 0, CUSTOM_IN_BTN, 2, ColourOf(row, 2, BUTTON_DIM), true)}));
    // Bus 0 is beCustom; one press line is sent for the press and one for the release, with states
    // 1 and 0.
    EXPECT_EQ(Presses(), (Lines{"0 2 1", "0 2 0"}));
    EXPECT_EQ(g_iPauses.load(), 2);

    // M/E 2 control on: its button shows BUTTON_ON once released.
    SetME2Control(true);
    mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_PRESSED, 3);
    panel.Take();
    mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_RELEASED, 3);
    EXPECT_EQ(panel.Take(), (Lines{Lamp("custom", 0, CUSTOM_IN_BTN, 3, ColourOf(row, 3, BUTTON_ON), true)}));

    // Unmapped, outside the row, outside the board, another object.
    log.Clear();
    // An unmapped button inside the row is accepted but sends neither a lamp nor a press; button
    // 11 lies past the row, 12 past the board, and the label object is not a button object.
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_PRESSED, 5), eERR_OK);
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_PRESSED, 11), eERR_OUT_OF_RANGE);
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_IN_BTN, BUTTON_PRESSED, 12), eERR_OUT_OF_RANGE);
    EXPECT_EQ(mgr.ButtonEvent(CUSTOM_LABEL_LCD, BUTTON_PRESSED, 1), eERR_OUT_OF_RANGE);
    EXPECT_EQ(row.ButtonEvent(CUSTOM_LABEL_LCD, 1, BUTTON_PRESSED), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_TRUE(Presses().empty());
}

TEST_F(CustomRows, ABankRowNumbersItsMapFromButtonOneAndKeepsItsPageWhileAKeyIsHeld)
{
    Maps().setCustomButtonData(CustomBusEnum::beME1Key, 0, ecmt_Memory, 5);
    Maps().setCustomButtonData(CustomBusEnum::beME1Key, 14, ecmt_Memory, 6);
    // On this bank row the map counts from hardware button 1, so map button 0 is hardware button 1
    // and hardware button 0 is unassigned.
    CustomPanel row(MIXER_PANEL, 0, 21, 10, BUTTON_BLACK, BUTTON_1, BUTTON_ALL_AQUA_COLOR);
    EXPECT_EQ(row.GetCustomBus(), CustomBusEnum::beME1Key);
    EXPECT_TRUE(row.isPanelBtnAssigned(1));
    EXPECT_FALSE(row.isPanelBtnAssigned(0));
    // The row is made the shown one; a row not shown sends no lamps.
    row.setCustomSelectKey(true);
    log.Clear();

    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_IN_BTN, 1, BUTTON_PRESSED), eERR_OK);
    // Bus 1 is beME1Key, and hardware button 1 sends map button 0.
    EXPECT_EQ(Presses(), (Lines{"1 0 1"}));
    // Shift while held: refused, page and lamps as they were.
    panel.Take();
    // Both the event and the direct setter are refused with eERR_MULTIPLE_BUTTONS_USED while key 1
    // is still held.
    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_SHIFT_BTN, 0, BUTTON_PRESSED), eERR_MULTIPLE_BUTTONS_USED);
    EXPECT_EQ(row.SetShiftBtnValue(ME_BUS_KEY_IN_BTN, BUTTON_ON), eERR_MULTIPLE_BUTTONS_USED);
    eLEDValue eShift = BUTTON_OFF;
    row.Row().GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_DIM);
    EXPECT_TRUE(panel.Take().empty());
    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_IN_BTN, 1, BUTTON_RELEASED), eERR_OK);

    // Shifted, hardware key 5 is logical 15: map button 14.
    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_SHIFT_BTN, 0, BUTTON_PRESSED), eERR_OK);
    row.Row().GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_ON);
    log.Clear();
    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_IN_BTN, 5, BUTTON_PRESSED), eERR_OK);
    EXPECT_EQ(Presses(), (Lines{"1 14 1"}));
    // Key 74 is past the row; a program-bus object does not belong to a key row.
    EXPECT_EQ(row.ButtonEvent(ME_BUS_KEY_IN_BTN, 74, BUTTON_PRESSED), eERR_OUT_OF_RANGE);
    EXPECT_EQ(row.ButtonEvent(ME_BUS_PGM_IN_BTN, 1, BUTTON_PRESSED), eERR_OUT_OF_RANGE);
    // Each refused shift call logs its own function name on the error channel, in call order.
    LogCapture errors;
    EXPECT_EQ(row.ToggleShiftButton(ME_BUS_KEY_IN_BTN), eERR_OUT_OF_RANGE);
    EXPECT_EQ(row.SetShiftBtnValue(ME_BUS_PGM_IN_BTN, BUTTON_DIM), eERR_OUT_OF_RANGE);
    EXPECT_EQ(errors.Texts(LogChannel::Error),
              (Lines{"CustomPanel::ToggleShiftButton()", "CustomPanel::SetShiftBtnValue()"}));

    // A row that is not shown sends no lamp.
    row.setCustomSelectKey(false);
    panel.Take();
    // Both calls still return eERR_OK even though nothing reaches the panel.
    EXPECT_EQ(row.SetPnlBtnColors(sRGBColor{1, 2, 3}, 15), eERR_OK);
    EXPECT_EQ(row.SendInitData(HW_UPDATE_ALL), eERR_OK);
    EXPECT_TRUE(panel.Take().empty());
}

TEST_F(CustomRows, ButtonUpdatesRefreshTheFunctionButtonsOfTheBankRows)
{
    // Map button 3 is hardware lamp 4 and map button 5 is lamp 6, since a bank row counts from
    // one.
    Maps().setCustomButtonData(CustomBusEnum::beME1Key, 3, ecmt_System, eME2Control);
    Maps().setCustomButtonData(CustomBusEnum::beME1Key, 5, ecmt_System, eDSKFXTrigger);
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 1, ecmt_System, eME2Control);
    CustomPanel bank(MIXER_PANEL, 0, 21, 10, BUTTON_BLACK, BUTTON_1, BUTTON_ALL_AQUA_COLOR);
    CustomPanel standalone(CUSTOM_PANEL, 0, 8, 0, BUTTON_BLACK, BUTTON_BLACK, BUTTON_WHITE_COLOR);
    bank.setCustomSelectKey(true);
    // Before M/E 2 control is on, the refresh leaves both M/E 2 lamps DIM, as the asserts below
    // require.
    bank.RefreshCustomPanelButtonState();
    standalone.RefreshCustomPanelButtonState();
    // Events from a handler of the test's own, as the custom handler raises them.
    CtrlHandler handler;
    handler.GetCustomHandler()->RegisterObserver(&bank);
    handler.GetCustomHandler()->RegisterObserver(&standalone);
    const auto lamp = [](CustomPanel& row, int b)
    {
        eLEDValue v = BUTTON_OFF;
        row.Row().GetBtnLogicValue(static_cast<eButtonNumIdxType>(b), &v);
        return v;
    };
    ASSERT_EQ(lamp(bank, 4), BUTTON_DIM);
    ASSERT_EQ(lamp(standalone, 1), BUTTON_DIM);
    SetME2Control(true);
    core.dsk = BUTTON_ON;
    struct Case
    {
        const char* szPayload;
        eLEDValue eME2;
        eLEDValue eDSK;
        bool bSent;
    };
    // The fields, as the case comments vary them, are: bank, hardware button, kind, function and
    // state. The first four cases each break one condition and change nothing. The last two
    // refresh, and the DSK lamp follows core.dsk only from the second of them.
    const Case cases[] = {
        {"1 4 0 3 0", BUTTON_DIM, BUTTON_DIM, false}, // released
        {"2 4 0 3 1", BUTTON_DIM, BUTTON_DIM, false}, // the other bank
        {"1 4 1 3 1", BUTTON_DIM, BUTTON_DIM, false}, // not a system button
        {"1 4 0 9 1", BUTTON_DIM, BUTTON_DIM, false}, // another system function
        {"1 4 0 3 1", BUTTON_ON, BUTTON_DIM, true},
        {"1 6 0 4 1", BUTTON_ON, BUTTON_ON, true},
    };
    for (const Case& c : cases)
    {
        panel.Take();
        bank.ObserverUpdate(CUSTOM_BUTTON_UPDATE, c.szPayload);
        EXPECT_EQ(lamp(bank, 4), c.eME2) << c.szPayload;
        EXPECT_EQ(lamp(bank, 6), c.eDSK) << c.szPayload;
        // Sent is true only when the refresh reaches the panel.
        EXPECT_EQ(!panel.Take().empty(), c.bSent) << c.szPayload;
    }
    // The standalone row ignores it (its bus and kind), through the handler too.
    eSysErrors eParse = eERR_OK;
    // The same press for bus 0 arrives as a frame document, so the handler's own parsing and
    // dispatch are covered too.
    FrameXMLData doc("<ZRMCtrl Num=\"0\"><CustomPanelTag Num=\"0\"><CustomBtnNum>1</CustomBtnNum>"
                     "<CustomEventType>0</CustomEventType><CustomEventValue>3</CustomEventValue>"
                     "<CustomBtnState>1</CustomBtnState></CustomPanelTag></ZRMCtrl>",
                     &eParse);
    ASSERT_EQ(eParse, eERR_OK);
    handler.ProcessXML(&doc);
    EXPECT_EQ(lamp(standalone, 1), BUTTON_DIM);

    // A function event of the row's bus refreshes its lamps; another bus's does not.
    SetME2Control(false);
    panel.Take();
    // The first field names the bus: 3 is not the standalone row's bus, so nothing is sent.
    standalone.ObserverUpdate(CUSTOM_PANEL_FUNCTION, "3 0 3");
    EXPECT_TRUE(panel.Take().empty());
    // With M/E 2 control off again, the refresh puts lamp 4 back to DIM and sends the lamps.
    bank.ObserverUpdate(CUSTOM_PANEL_FUNCTION, "1 0 3");
    EXPECT_EQ(lamp(bank, 4), BUTTON_DIM);
    EXPECT_FALSE(panel.Take().empty());
}

TEST_F(CustomRows, TheStandaloneRowsLabelsAndDisplays)
{
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 0, ecmt_Memory, 12);
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 5, ecmt_Memory, 13);
    CustomPanel row(CUSTOM_PANEL, 0, 8, 0, BUTTON_BLACK, BUTTON_BLACK, BUTTON_WHITE_COLOR);
    std::string label0;
    std::string label5;
    // The expected texts come from the translator's labels, split and padded the same way as the
    // row pads them.
    GetCustomTranslator()->GetLogicalButtonLabel(CustomBusEnum::beCustom, 0, label0);
    GetCustomTranslator()->GetLogicalButtonLabel(CustomBusEnum::beCustom, 5, label5);
    std::string top0, bottom0, top5, bottom5;
    GetPaddedTopAndBottomLCDStrings(label0, top0, bottom0);
    GetPaddedTopAndBottomLCDStrings(label5, top5, bottom5);

    // The bus update only fills the screen buffers; the labels are sent by the transition update
    // below.
    EXPECT_EQ(row.SendInitData(HW_UPDATE_BUS_LCD), eERR_OK);
    const Lines busLCD = panel.Take();
    EXPECT_TRUE(std::none_of(busLCD.begin(), busLCD.end(), [](const std::string& l) { return l.rfind("Label", 0) == 0; }));
    EXPECT_EQ(std::string(row.Screen(0)->GetText(labelRowOne, LCD_COLUMN1)), top0 + " ");
    // Map button 5 is the second button of the second screen, so it is in column 2 of screen 1; an
    // empty cell reads as five blanks.
    EXPECT_EQ(std::string(row.Screen(1)->GetText(labelRowTwo, LCD_COLUMN2)), bottom5 + " ");
    EXPECT_STREQ(row.Screen(0)->GetText(labelRowOne, LCD_COLUMN2), "     ");

    EXPECT_EQ(row.SendInitData(HW_UPDATE_TRANS_LCD), eERR_OK);
    const std::string row0 = top0 + " " + std::string(15, ' ');
    // Each screen sends two rows. Screen 1's rows start with the five blanks of its empty first
    // cell.
    EXPECT_EQ(panel.Take(), (Lines{"Label 0 3 0 row0 col0 '" + row0 + "'",
                                   "Label 0 3 0 row1 col0 '" + bottom0 + " " + std::string(15, ' ') + "'",
                                   "Label 0 3 1 row0 col0 '" + std::string(5, ' ') + top5 + " " + std::string(10, ' ') + "'",
                                   "Label 0 3 1 row1 col0 '" + std::string(5, ' ') + bottom5 + " " + std::string(10, ' ') +
                                       "'"}));
    // Index 3 is past the screens; screen 2 exists as an index but has no display on this panel,
    // so it fails as a null pointer and logs it.
    EXPECT_EQ(row.LCD_SetText(3, labelRowOne, LCD_COLUMN1, "X", false), eERR_OUT_OF_RANGE);
    LogCapture log;
    EXPECT_EQ(row.LCD_SetText(2, labelRowOne, LCD_COLUMN1, "X", false), eERR_POINTER_INVALID);
    EXPECT_EQ(log.Texts(LogChannel::Error), (Lines{"LCD Pointer is NULL"}));
}

TEST_F(CustomRows, OnTheLargePanelTheRowHasTwelveButtonsAndThreeDisplaysOfWhichTwoAreSent)
{
    // The large-panel setting is in force only while large is in scope, so the manager below is
    // built for the large board.
    ScopedProductSettings large(false, eKDTHWType_Large);
    Maps().setCustomButtonData(CustomBusEnum::beCustom, 0, ecmt_Memory, 12);
    CustomPanelMgr mgr;
    CustomPanel& row = mgr.Panel();
    EXPECT_EQ(row.Row().GetMaxBusButtons(), 12);
    ASSERT_NE(row.Screen(2), nullptr);
    EXPECT_EQ(row.InRangeCustomButtonInstanceIdx(11), eERR_OK);
    EXPECT_EQ(mgr.SendInitData(0, HW_UPDATE_TRANS_LCD), eERR_OK);
    EXPECT_EQ(mgr.SendInitData(1, HW_UPDATE_ALL), eERR_OK);
    Lines labels;
    for (const std::string& l : panel.Take())
        if (l.rfind("Label", 0) == 0)
            labels.push_back(l.substr(0, 12));
    EXPECT_EQ(labels, (Lines{"Label 0 3 0 ", "Label 0 3 0 ", "Label 0 3 1 ", "Label 0 3 1 "}));
    // No label text is written: the cells keep their blanks.
    EXPECT_STREQ(row.Screen(0)->GetText(labelRowOne, LCD_COLUMN1), "     ");
}

TEST_F(CustomRows, RegisteringHearsTheCustomHandlerAndTheStandaloneRowTheTopHandler)
{
    // Registered rows stay with the process's handler for good.
    static CustomPanel* const pStandalone =
        new CustomPanel(CUSTOM_PANEL, 0, 8, 0, BUTTON_BLACK, BUTTON_BLACK, BUTTON_WHITE_COLOR);
    static CustomPanel* const pBank = new CustomPanel(MIXER_PANEL, 1, 21, 10, BUTTON_BLACK, BUTTON_1, BUTTON_ALL_AQUA_COLOR);
    pStandalone->RegisterObservers();
    pBank->RegisterObservers();
    // A second registration of the same row still leaves it an observer of the custom handler.
    pBank->RegisterObservers();
    CtrlHandler* pCtrl = GetCtrlHandler();
    EXPECT_TRUE(pCtrl->IsObserver(pStandalone));
    // Only the standalone row also listens to the top handler; a bank row listens to the custom
    // handler alone.
    EXPECT_FALSE(pCtrl->IsObserver(pBank));
    EXPECT_TRUE(pCtrl->GetCustomHandler()->IsObserver(pStandalone));
    EXPECT_TRUE(pCtrl->GetCustomHandler()->IsObserver(pBank));
}
} // namespace
