// Bus rows: shift pages, push validity, lamp values, off values from the bus
// map, the selection's DVE channel, and the keyer row's substitution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelLogicSupport.h"
#include "ctrlpanel/BusStateBase.h"
#include "ctrlpanel/KeyBusStateBase.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "source/Src.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"

namespace
{
using paneltest::PanelFixture;

// Lets test tables hold plain ints, including values with no named button such as -1 or 74, and
// pass them where a button index is expected.
eButtonNumIdxType B(int i) { return static_cast<eButtonNumIdxType>(i); }

// An M/E-style row: 30 buttons from 0, pages 1-10 and 11-20.
std::unique_ptr<BusStateBase> MixerRow(ePanelType eType = MIXER_PANEL, UINT8 uiIndex = 0)
{
    // The 10 is the shift offset: when shifted, hardware 5 reads as logical 15 in the page test.
    // The final false makes off values come from the bus map rather than lighting every button
    // dim.
    return std::make_unique<BusStateBase>(74, 10, BUTTON_BLACK, BUTTON_1, eType, uiIndex, BUTTON_WHITE_COLOR, false);
}

// Counts exact matches rather than testing for presence, so the tests can require a log message to
// appear exactly once.
int Count(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l == text;
    return n;
}

using BusRow = PanelFixture;

TEST_F(BusRow, ConstructionCutsTheButtonsShowsTheFirstPageAndTakesOffValuesFromTheMap)
{
    Map(3, XPTInput_SLOT1_IN1);
    LogCapture log;
    // Asking for 80 buttons leaves 74. A start button above the shift button logs one error, and
    // the shift lamp still starts dim.
    BusStateBase row(80, 10, BUTTON_5, BUTTON_1, AUX_PANEL, 0, BUTTON_ALL_AMBER_COLOR, false);
    EXPECT_EQ(row.GetMaxBusButtons(), 74);
    EXPECT_EQ(Count(log.Texts(LogChannel::Error), "StartButton cannot be greater than SHIFTButton!"), 1);
    eLEDValue eShift = BUTTON_OFF;
    ASSERT_EQ(row.GetShiftBtnValue(&eShift), eERR_OK);
    EXPECT_EQ(eShift, BUTTON_DIM);
    // Buttons below the start do not exist.
    eLEDValue v = BUTTON_RED;
    EXPECT_EQ(row.GetBtnLogicValue(BUTTON_3, &v), eERR_OUT_OF_RANGE);

    // These two rows differ only in the final flag. With false, the off values follow the bus map.
    // With true, every button starts dim whatever is mapped.
    BusStateBase mapped(30, 10, BUTTON_BLACK, BUTTON_1, AUX_PANEL, 0, BUTTON_ALL_AMBER_COLOR, false);
    BusStateBase ignoring(30, 10, BUTTON_BLACK, BUTTON_1, AUX_PANEL, 0, BUTTON_ALL_AMBER_COLOR, true);
    for (int b = 0; b < 30; ++b)
    {
        // Only buttons with a source start dim: black at 0, and button 3, which is mapped to slot
        // 1 input 1 above. Unmapped buttons start off.
        const eLEDValue eExpected = b == 0 || b == 3 ? BUTTON_DIM : BUTTON_OFF; // 0 is black
        ASSERT_EQ(mapped.GetBtnLogicValue(B(b), &v), eERR_OK);
        EXPECT_EQ(v, eExpected) << b;
        ASSERT_EQ(ignoring.GetBtnLogicValue(B(b), &v), eERR_OK);
        EXPECT_EQ(v, BUTTON_DIM) << b;
    }
}

TEST_F(BusRow, ShiftPagesMapHardwareToLogicalAndBack)
{
    auto row = MixerRow();
    struct Case
    {
        bool bShifted;
        int iHardware;
        int iLogical;
    };
    // Shifted, hardware 1 to 10 become 11 to 20, so 5 becomes 15 and 10 becomes 20. Button 0 and
    // buttons past the page (11, 30) pass through unchanged. Unshifted, every button passes
    // through, 15 included.
    const Case toLogical[] = {{true, 5, 15}, {true, 10, 20}, {true, 0, 0}, {true, 11, 11}, {true, 30, 30},
                              {false, 5, 5}, {false, 10, 10}, {false, 15, 15}, {false, 0, 0}};
    for (const Case& c : toLogical)
    {
        // A shift lamp at BUTTON_ON selects the second page and BUTTON_DIM the first.
        ASSERT_EQ(row->SetShiftBtnValue(c.bShifted ? BUTTON_ON : BUTTON_DIM), eERR_OK);
        eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
        EXPECT_EQ(row->FilterHwtoLogicalBtn(B(c.iHardware), &eLogical), eERR_OK);
        EXPECT_EQ(eLogical, c.iLogical) << c.bShifted << " " << c.iHardware;
    }
    struct Back
    {
        bool bShifted;
        int iLogical;
        tag_eSysErrors eResult;
        int iHardware;
    };
    // A logical button on the page not shown gives eERR_NOT_VISIBLE. 15 shifted maps back to 5,
    // and 30 lies on neither page, so it is always visible. 74 and -1 are out of range. In every
    // failing case the output compares equal to 0.
    const Back toHardware[] = {{false, 15, eERR_NOT_VISIBLE, 0}, {true, 15, eERR_OK, 5},
                               {false, 5, eERR_OK, 5},           {true, 5, eERR_NOT_VISIBLE, 0},
                               {false, 30, eERR_OK, 30},         {true, 30, eERR_OK, 30},
                               {true, 74, eERR_OUT_OF_RANGE, 0}, {false, -1, eERR_OUT_OF_RANGE, 0}};
    for (const Back& c : toHardware)
    {
        ASSERT_EQ(row->SetShiftBtnValue(c.bShifted ? BUTTON_ON : BUTTON_DIM), eERR_OK);
        eButtonNumIdxType eHardware = BUTTON_UNKNOWN;
        EXPECT_EQ(row->FilterLogicalToHwBtn(B(c.iLogical), &eHardware), c.eResult) << c.iLogical;
        EXPECT_EQ(eHardware, c.iHardware) << c.bShifted << " " << c.iLogical;
    }
}

TEST_F(BusRow, TheME1PairIsVisibleOnlyOnItsPageOnAuxAndHalfMixerRows)
{
    struct Case
    {
        ePanelType eType;
        bool bShifted;
        int iButton;
        tag_eSysErrors eVisible;
    };
    // On aux and half-mixer rows the ME1 pair is paged: ME1 shows only unshifted and ME1_SHIFT
    // only shifted. On a full mixer row both show on either page, while ordinary buttons still
    // follow the pages (15 hidden unshifted, 5 hidden shifted, 0 always shown).
    const Case cases[] = {
        {AUX_PANEL, false, BUTTON_ME1_SHIFT, eERR_NOT_VISIBLE}, {AUX_PANEL, false, BUTTON_ME1, eERR_OK},
        {AUX_PANEL, true, BUTTON_ME1, eERR_NOT_VISIBLE},        {AUX_PANEL, true, BUTTON_ME1_SHIFT, eERR_OK},
        {HALF_MIXER_PANEL, false, BUTTON_ME1_SHIFT, eERR_NOT_VISIBLE},
        {HALF_MIXER_PANEL, true, BUTTON_ME1, eERR_NOT_VISIBLE},
        {MIXER_PANEL, false, BUTTON_ME1_SHIFT, eERR_OK},        {MIXER_PANEL, true, BUTTON_ME1, eERR_OK},
        {MIXER_PANEL, false, 15, eERR_NOT_VISIBLE},             {MIXER_PANEL, true, 5, eERR_NOT_VISIBLE},
        {MIXER_PANEL, true, 15, eERR_OK},                       {MIXER_PANEL, false, 0, eERR_OK},
    };
    for (const Case& c : cases)
    {
        auto row = MixerRow(c.eType);
        ASSERT_EQ(row->SetShiftBtnValue(c.bShifted ? BUTTON_ON : BUTTON_DIM), eERR_OK);
        EXPECT_EQ(row->BusButtonIsCurrentlyVisible(B(c.iButton)), c.eVisible)
            << c.eType << " " << c.bShifted << " " << c.iButton;
    }
}

TEST_F(BusRow, APressIsRefusedWhileAKeyIsHeldAndThePageStays)
{
    auto row = MixerRow();
    // With nothing held, a press is valid.
    EXPECT_EQ(row->CheckIfPushIsValid(BUTTON_3), eERR_OK);
    ASSERT_EQ(row->SetBusBtnPushState(BUTTON_3, BUTTON_PRESSED), eERR_OK);
    LogCapture log;
    // A second press of the held button is refused as invalid and logged once at debug. Any other
    // button is refused as a multiple press, and 74 lies past the row.
    EXPECT_EQ(row->CheckIfPushIsValid(BUTTON_3), eERR_INVALID_BUTTON);
    EXPECT_EQ(Count(log.Texts(LogChannel::Debug), "Got two Button Presses for the same button. number 3"), 1);
    EXPECT_EQ(row->CheckIfPushIsValid(BUTTON_4), eERR_MULTIPLE_BUTTONS_USED);
    EXPECT_EQ(row->CheckIfPushIsValid(B(74)), eERR_OUT_OF_RANGE);

    // The page cannot change while a bus button is held. The call fails, the lamp stays dim and
    // one press is still counted.
    EXPECT_EQ(row->SetShiftBtnValue(BUTTON_ON), eERR_MULTIPLE_BUTTONS_USED);
    eLEDValue eShift = BUTTON_OFF;
    row->GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_DIM);
    EXPECT_EQ(row->GetButtonPushStateCount(BUTTON_PRESSED), 1);

    row->ClearAllButtonPushStates();
    // Once the push states are cleared, the same page change succeeds.
    EXPECT_EQ(row->SetShiftBtnValue(BUTTON_ON), eERR_OK);
    row->GetShiftBtnValue(&eShift);
    EXPECT_EQ(eShift, BUTTON_ON);
    // A lamp value of 6 is refused as out of range.
    EXPECT_EQ(row->SetShiftBtnValue(static_cast<eLEDValue>(6)), eERR_OUT_OF_RANGE);
}

// Button numbers from a board, a stored file or a section are checked before
// they index the row.
TEST_F(BusRow, EveryPerButtonOperationRefusesANumberOutsideTheRow)
{
    BusStateBase row(30, 8, BUTTON_BLACK, BUTTON_BLACK, AUX_PANEL, 0, BUTTON_ALL_AMBER_COLOR, false);
    // The values cover negatives, the first index past this 30-button row, 73 and 74 (past 30 but
    // at or below the 74 cap), and a large value. Each accessor must therefore check against this
    // row's own count, not against the cap.
    for (int b : {-1, -1000, 30, 73, 74, 1000})
    {
        eButtonState eState = BUTTON_RELEASED;
        eLEDValue eValue = BUTTON_OFF;
        sRGBColor colour;
        eButtonNumIdxType eOther = BUTTON_BLACK;
        EXPECT_EQ(row.InRangeBusButtonNumberIdx(B(b)), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.SetBusBtnPushState(B(b), BUTTON_PRESSED), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.GetBusBtnPushState(B(b), &eState), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.SetBtnLogicValue(B(b), BUTTON_ON), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.GetBtnLogicValue(B(b), &eValue), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.SetBtnColorForValue(B(b), BUTTON_ON, colour), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.GetBtnColorForValue(B(b), BUTTON_ON, &colour), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.GetBtnCurrentColor(B(b), &colour), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.SetBtnColorScheme(B(b), BUTTON_WHITE_COLOR), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.CheckIfPushIsValid(B(b)), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.FilterHwtoLogicalBtn(B(b), &eOther), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.FilterLogicalToHwBtn(B(b), &eOther), eERR_OUT_OF_RANGE) << b;
        EXPECT_EQ(row.SetButtonToOffState(B(b), true), eERR_OUT_OF_RANGE) << b;
        // A last button outside the row is not looked at.
        row.SetLastButtonSrc(B(b));
        // No button here is on or red, so the search ends in eERR_NOT_FOUND. It must not read a
        // last button that lies outside the row.
        EXPECT_EQ(row.GetFirstOnOrRedLogicButton(&eOther, &eValue), eERR_NOT_FOUND) << b;
    }
}

TEST_F(BusRow, LampValuesAndColours)
{
    auto row = MixerRow();
    // Setting the value a button already holds returns 1 instead of eERR_OK, so a caller can tell
    // a no-op from a change.
    EXPECT_EQ(row->SetBtnLogicValue(BUTTON_2, BUTTON_ON), eERR_OK);
    EXPECT_EQ(row->SetBtnLogicValue(BUTTON_2, BUTTON_ON), 1);
    EXPECT_EQ(row->SetBtnLogicValue(BUTTON_2, static_cast<eLEDValue>(6)), eERR_OUT_OF_RANGE);
    eLEDValue v = BUTTON_OFF;
    row->GetBtnLogicValue(BUTTON_2, &v);
    EXPECT_EQ(v, BUTTON_ON);

    // The current colour is the one stored for the button's present value, which is ON here.
    ASSERT_EQ(row->SetBtnColorForValue(BUTTON_2, BUTTON_ON, sRGBColor{250, 3, 0}), eERR_OK);
    sRGBColor c;
    ASSERT_EQ(row->GetBtnCurrentColor(BUTTON_2, &c), eERR_OK);
    EXPECT_EQ(c, (sRGBColor{250, 3, 0}));

    // Offsets add to each component and clamp at 255: 250+10 gives 255, 100+10 gives 110, and 0+10
    // gives 10.
    BasicButton button(4, BUTTON_ON, BUTTON_WHITE_COLOR);
    button.SetBtnColorForValue(BUTTON_ON, sRGBColor{250, 100, 0});
    button.SetColorOffsets(10, 10, 10);
    ASSERT_EQ(button.GetBtnCurrentColor(&c), eERR_OK);
    EXPECT_EQ(c, (sRGBColor{255, 110, 10}));
    sRGBColor untouched{1, 2, 3};
    // An invalid lamp value fails without writing the output, and push state 2 is refused
    // likewise.
    EXPECT_EQ(button.GetBtnColorForValue(static_cast<eLEDValue>(-1), &untouched), eERR_OUT_OF_RANGE);
    EXPECT_EQ(untouched, (sRGBColor{1, 2, 3}));
    EXPECT_EQ(button.SetBtnPushedState(static_cast<eButtonState>(2)), eERR_OUT_OF_RANGE);

    // Refilled from the scheme: the system settings' colour.
    row->ClearAllButtonColor();
    UINT8 r = 0, g = 0, b = 0;
    // The row was built with the white scheme and button 2 still holds ON, so the refill must
    // match the system's white ON colour.
    GetSystemVars()->GetSysLEDColorValue(BUTTON_WHITE_COLOR, BUTTON_ON, &r, &g, &b);
    row->GetBtnCurrentColor(BUTTON_2, &c);
    EXPECT_EQ(c, (sRGBColor{r, g, b}));
}

TEST_F(BusRow, TheButtonShowingTheSelection)
{
    auto row = MixerRow();
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eValue = BUTTON_OFF;
    // Even when nothing is found, the outputs are filled with black and BUTTON_DIM_RED.
    EXPECT_EQ(row->GetFirstOnOrRedLogicButton(&eButton, &eValue), eERR_NOT_FOUND);
    EXPECT_EQ(eButton, BUTTON_BLACK);
    EXPECT_EQ(eValue, BUTTON_DIM_RED);

    struct Case
    {
        std::vector<std::pair<int, eLEDValue>> lit;
        int iLast;
        int iButton;
        eLEDValue eValue;
    };
    // The lowest ON or RED button wins (4 before 9) unless the last pressed button is lit; then it
    // is reported as it stands, even dim red. OWN_PGM loses to a red button, but it is reported
    // over a lower dim-red button when no button is on or red.
    const Case cases[] = {
        {{{4, BUTTON_ON}, {9, BUTTON_RED}}, BUTTON_UNKNOWN, 4, BUTTON_ON},
        {{{4, BUTTON_ON}, {9, BUTTON_RED}}, 9, 9, BUTTON_RED},
        {{{4, BUTTON_OWN_PGM}, {9, BUTTON_RED}}, BUTTON_UNKNOWN, 9, BUTTON_RED},
        {{{4, BUTTON_OWN_PGM}, {2, BUTTON_DIM_RED}}, 3, 4, BUTTON_OWN_PGM},
        {{{7, BUTTON_DIM_RED}}, 7, 7, BUTTON_DIM_RED},
    };
    for (const Case& c : cases)
    {
        row->ClearAllButtonValues();
        for (const auto& [b, v] : c.lit)
            row->SetBtnLogicValue(B(b), v);
        row->SetLastButtonSrc(B(c.iLast));
        EXPECT_EQ(row->GetFirstOnOrRedLogicButton(&eButton, &eValue), eERR_OK);
        EXPECT_EQ(eButton, c.iButton);
        EXPECT_EQ(eValue, c.eValue);
    }
}

TEST_F(BusRow, ProgrammeReturnsThatWouldFeedTheirBankStayDark)
{
    Map(5, XPTInput_FME1_PGM_RTN, Crosspoint_Mixer_Module);
    Map(6, XPTInput_FME0_PGM_RTN, Crosspoint_Mixer_Module);
    Map(7, XPTInput_SLOT1_IN1);
    struct Case
    {
        ePanelType eType;
        UINT8 uiBank;
        eMEOrderType eOrder;
        eLEDValue eKey5; // M/E 2's return
        eLEDValue eKey6; // M/E 1's return
    };
    // On a mixer row, bank 0 always darkens M/E 1's return and bank 1 darkens M/E 2's. The other
    // bank's return is also dark when the order puts that bank after this one. Aux and half-mixer
    // rows leave both dim. Button 7 (mapped) is dim and 8 (unmapped) is off.
    const Case cases[] = {
        {MIXER_PANEL, 0, eOrderME1ToME2, BUTTON_OFF, BUTTON_OFF},
        {MIXER_PANEL, 1, eOrderME1ToME2, BUTTON_OFF, BUTTON_DIM},
        {MIXER_PANEL, 0, eOrderME2ToME1, BUTTON_DIM, BUTTON_OFF},
        {MIXER_PANEL, 1, eOrderME2ToME1, BUTTON_OFF, BUTTON_OFF},
        {AUX_PANEL, 0, eOrderME2ToME1, BUTTON_DIM, BUTTON_DIM},
        {HALF_MIXER_PANEL, 0, eOrderME1ToME2, BUTTON_DIM, BUTTON_DIM},
    };
    for (const Case& c : cases)
    {
        auto row = MixerRow(c.eType, c.uiBank);
        // The order is set before the clear, and the off values read back afterwards reflect it.
        row->SetMEOrderType(c.eOrder);
        row->ClearAllButtonValues();
        eLEDValue v5 = BUTTON_RED, v6 = BUTTON_RED, v7 = BUTTON_RED, v8 = BUTTON_RED;
        row->GetBtnLogicValue(BUTTON_5, &v5);
        row->GetBtnLogicValue(BUTTON_6, &v6);
        row->GetBtnLogicValue(BUTTON_7, &v7);
        row->GetBtnLogicValue(BUTTON_8, &v8);
        EXPECT_EQ(v5, c.eKey5) << c.eType << " bank " << int(c.uiBank) << " order " << c.eOrder;
        EXPECT_EQ(v6, c.eKey6) << c.eType << " bank " << int(c.uiBank) << " order " << c.eOrder;
        EXPECT_EQ(v7, BUTTON_DIM);
        EXPECT_EQ(v8, BUTTON_OFF);
    }
    auto row = MixerRow();
    // SetButtonToOffState also returns 1 when nothing changes, matching SetBtnLogicValue.
    EXPECT_EQ(row->SetButtonToOffState(BUTTON_7, true), 1); // already dim
}

TEST_F(BusRow, ASelectionOfADVEReturnNamesTheChannel)
{
    auto row = MixerRow();
    struct Case
    {
        XPTInput eInput;
        bool bDVE;
        int iCard;
        int iChannel;
    };
    // Slots 9 and 10 give cards 0 and 1, and inputs 4 and 6 give channels 0 and 1. A non-DVE input
    // returns false and leaves both outputs at their starting 9.
    const Case cases[] = {{XPTInput_SLOT9_IN4, true, 0, 0},
                          {XPTInput_SLOT9_IN6, true, 0, 1},
                          {XPTInput_SLOT10_IN4, true, 1, 0},
                          {XPTInput_SLOT10_IN6, true, 1, 1},
                          {XPTInput_SLOT1_IN1, false, 9, 9}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(row->SetSrcInfo(bustest::Crosspoint(c.eInput, Internal_DVE_Module)), eERR_OK);
        UINT8 uiCard = 9, uiChannel = 9;
        EXPECT_EQ(row->GetDVESrcIfAny(&uiCard, &uiChannel), c.bDVE) << c.eInput;
        EXPECT_EQ(uiCard, c.iCard);
        EXPECT_EQ(uiChannel, c.iChannel);
    }
    CtrlBusElement matte;
    matte.InitToMatte("M", Color_UseLocal, 1, 2, 3);
    row->SetSrcInfo(matte);
    UINT8 uiCard = 9, uiChannel = 9;
    // A matte is no DVE source either, and the outputs stay untouched.
    EXPECT_FALSE(row->GetDVESrcIfAny(&uiCard, &uiChannel));
    EXPECT_EQ(uiCard, 9);
}

TEST_F(BusRow, TheLargePanelHasNoShiftPages)
{
    // On the large hardware type there is no paging. Both filters pass buttons through unchanged,
    // reading the shift lamp fails with eERR_HW_MISMATCH without writing the output, setting it
    // still returns eERR_OK, and each of these paths logs its own warning once.
    ScopedProductSettings large(false, eKDTHWType_Large);
    auto row = MixerRow();
    LogCapture log;
    eButtonNumIdxType eOther = BUTTON_UNKNOWN;
    EXPECT_EQ(row->FilterHwtoLogicalBtn(BUTTON_5, &eOther), eERR_OK);
    EXPECT_EQ(eOther, BUTTON_5);
    EXPECT_EQ(row->FilterLogicalToHwBtn(BUTTON_15, &eOther), eERR_OK);
    EXPECT_EQ(eOther, BUTTON_15);
    eLEDValue eShift = BUTTON_RED;
    EXPECT_EQ(row->GetShiftBtnValue(&eShift), eERR_HW_MISMATCH);
    EXPECT_EQ(eShift, BUTTON_RED);
    EXPECT_EQ(row->SetShiftBtnValue(BUTTON_ON), eERR_OK);
    EXPECT_EQ(row->BusButtonIsCurrentlyVisible(BUTTON_15), eERR_OK);
    const std::vector<std::string> lines = log.Texts(LogChannel::Debug);
    for (const char* szName : {"FilterHwtoLogicalBtn", "FilterLogicalToHwBtn", "GetShiftBtnValue", "SetShiftBtnValue",
                               "BusButtonIsCurrentlyVisible"})
        EXPECT_EQ(Count(lines, std::string("Warning! ") + szName + " not handled correctly for KDT-330"), 1) << szName;
    EXPECT_EQ(Count(lines, "ERROR: Large controller does not have a Shift Button."), 1);
    EXPECT_EQ(Count(lines, "BusButtonIsCurrentlyVisible: For large Ctrl undefined"), 1);
}

// --- keyer rows ------------------------------------------------------------------------------------

using KeyRow = PanelFixture;

TEST_F(KeyRow, ADVEReturnReportsTheChannelsSourceWithTheRowsLabel)
{
    KeyBusStateBase row(eME1_Bank, 0, 0, 74, 10, BUTTON_BLACK, BUTTON_1, MIXER_PANEL, 0, BUTTON_WHITE_COLOR, false);
    // The source behind SLOT10_IN4's DVE channel (card 1, channel 0 in the previous test) is
    // configured as SLOT1_IN7.
    SrcSettings* pSource = GetDVESrcSettingPointer(1, 0, 0, &Settings());
    ASSERT_NE(pSource, nullptr);
    pSource->SetSrcType(SrcType_XPTInput);
    pSource->SetXPTInput(XPTInput_SLOT1_IN7);
    // GetSrcInfo swaps in that channel's input but keeps the row's own label. GetRawSrcInfo
    // returns the selection exactly as it was set.
    ASSERT_EQ(row.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT10_IN4, Internal_DVE_Module, "DVE")), eERR_OK);
    const CtrlBusElement shown = row.GetSrcInfo();
    EXPECT_EQ(shown.sFrameInputInfo.eInputNum, XPTInput_SLOT1_IN7);
    EXPECT_EQ(shown.GetLabel(), "DVE");
    EXPECT_EQ(row.GetRawSrcInfo().sFrameInputInfo.eInputNum, XPTInput_SLOT10_IN4);
    EXPECT_EQ(row.GetRawSrcInfo().GetLabel(), "DVE");

    // Without the frame object the raw selection stands.
    {
        bustest::NoFrame none;
        EXPECT_EQ(row.GetSrcInfo().sFrameInputInfo.eInputNum, XPTInput_SLOT10_IN4);
    }
    // Other selections are reported as they are.
    CtrlBusElement others[4];
    others[0].InitToMatte("M", Color_UseLocal, 1, 2, 3);
    others[1].InitToTestPattern("TP", static_cast<eTestPattern>(1));
    others[2].InitToSrcBucket(4);
    others[3] = bustest::Crosspoint(XPTInput_SLOT2_IN1, Native_Input_Module, "CAM");
    // Matte, test pattern, bucket and a non-DVE crosspoint come back equal from both getters,
    // label included.
    for (const CtrlBusElement& e : others)
    {
        ASSERT_EQ(row.SetSrcInfo(e), eERR_OK);
        EXPECT_EQ(row.GetSrcInfo(), e);
        EXPECT_EQ(row.GetRawSrcInfo(), e);
        EXPECT_EQ(row.GetSrcInfo().GetLabel(), e.GetLabel());
    }
}

TEST_F(KeyRow, EveryOtherOperationGivesWhatAPlainRowGives)
{
    Map(4, XPTInput_SLOT1_IN2);
    KeyBusStateBase key(eME2_Bank, 1, 1, 74, 10, BUTTON_BLACK, BUTTON_1, AUX_PANEL, 1, BUTTON_GREEN_COLOR, false);
    BusStateBase plain(74, 10, BUTTON_BLACK, BUTTON_1, AUX_PANEL, 1, BUTTON_GREEN_COLOR, false);
    // Drives one fixed sequence through the BusStateBaseVirtual interface and records every return
    // code and output value. The key row and the plain row must match step for step. The sequence
    // leaves out GetSrcInfo, the one operation the key row changes.
    const auto run = [](BusStateBaseVirtual& row)
    {
        std::vector<int> r;
        eButtonNumIdxType b = BUTTON_UNKNOWN;
        eLEDValue v = BUTTON_OFF;
        eButtonState s = BUTTON_RELEASED;
        r.push_back(row.SetBusBtnPushState(BUTTON_4, BUTTON_PRESSED));
        r.push_back(row.CheckIfPushIsValid(BUTTON_4));
        r.push_back(row.CheckIfPushIsValid(BUTTON_5));
        r.push_back(row.SetShiftBtnValue(BUTTON_ON));
        r.push_back(row.GetBusBtnPushState(BUTTON_4, &s));
        r.push_back(s);
        r.push_back(row.GetButtonPushStateCount(BUTTON_PRESSED));
        row.ClearAllButtonPushStates();
        r.push_back(row.SetShiftBtnValue(BUTTON_ON));
        r.push_back(row.FilterHwtoLogicalBtn(BUTTON_3, &b));
        r.push_back(b);
        r.push_back(row.FilterLogicalToHwBtn(BUTTON_3, &b));
        r.push_back(b);
        r.push_back(row.BusButtonIsCurrentlyVisible(BUTTON_ME1));
        r.push_back(row.SetBtnLogicValue(BUTTON_4, BUTTON_RED));
        r.push_back(row.GetFirstOnOrRedLogicButton(&b, &v));
        r.push_back(b);
        r.push_back(v);
        r.push_back(row.SetButtonToOffState(BUTTON_4, true));
        r.push_back(row.GetBtnLogicValue(BUTTON_4, &v));
        r.push_back(v);
        row.SetLastButtonSrc(BUTTON_9);
        r.push_back(row.GetLastButtonSrc());
        r.push_back(row.CheckME1AndME1Shift());
        // Three row dimensions are folded into one entry, so differing sizes or offsets show up in
        // the comparison.
        r.push_back(row.GetMaxBusButtons() + row.GetShiftOffset() + row.GetShiftStartBusButton());
        r.push_back(row.SetSrcXPTInput(XPTInput_SLOT10_IN6));
        UINT8 c = 0, ch = 0;
        r.push_back(row.GetDVESrcIfAny(&c, &ch));
        return r;
    };
    // Both rows use the same row arguments, bank index and colour scheme, and button 4 is mapped
    // before either is built.
    EXPECT_EQ(run(key), run(plain));
}
} // namespace
