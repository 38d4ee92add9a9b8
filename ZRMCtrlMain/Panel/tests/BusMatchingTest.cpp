// The rows' source matching: sides of the bus map under M/E lock, matching a
// selection, last buttons, shift-page toggles and the freeze of a held key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "PanelLogicSupport.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/KeyBusStateBase.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"

namespace
{
using paneltest::PanelFixture;

// Casts a plain number to a button index, so cases can also name indices outside the named
// buttons, such as 99 and 200.
eButtonNumIdxType B(int i) { return static_cast<eButtonNumIdxType>(i); }

// Each call builds a new row from the same fixed constructor arguments, so no selection or last
// button carries over from one case to the next.
std::unique_ptr<BusStateBase> Row(ePanelType eType = MIXER_PANEL, UINT8 uiIndex = 0)
{
    return std::make_unique<BusStateBase>(74, 10, BUTTON_BLACK, BUTTON_1, eType, uiIndex, BUTTON_WHITE_COLOR, false);
}

// A selection that is a matte colour with local colour and the given Y, Cb and Cr, so it is not a
// frame input.
CtrlBusElement Matte(UINT16 y, UINT16 cb, UINT16 cr, const char* szLabel = "M")
{
    CtrlBusElement e;
    e.InitToMatte(szLabel, Color_UseLocal, y, cb, cr);
    return e;
}

using Matching = PanelFixture;

// Button 1 has crosspoints on both halves; button 2 has a crosspoint on the left and a matte on
// the right. Button 3 has fill crosspoints on both halves, and button 4 has nothing.
TEST_F(Matching, TheSecondBankUnderLockReadsTheRightHalfWhereBothAreFrameInputs)
{
    Map(1, XPTInput_SLOT1_IN0);
    Map(1, XPTInput_SLOT1_IN1, Native_Input_Module, false);
    Map(2, XPTInput_SLOT1_IN2);
    // The last argument false writes the right half, as the bus map's SetInputInfo takes the side
    // last.
    ASSERT_EQ(translator->SetInputInfo(2, Matte(1, 2, 3), false, false), eERR_OK);
    MapFill(3, XPTInput_SLOT1_IN3);
    MapFill(3, XPTInput_SLOT1_IN4, Native_Input_Module, false);
    // Button 4: nothing on either half.
    struct Case
    {
        Mode eLock;
        ePanelType eType;
        UINT8 uiBank;
        int iButton;
        bool bLeft;
        // bLeft and bFillLeft are the expected outputs for the source row and the linear key's
        // fill row.
        bool bFillLeft;
    };
    // For example, bank 1 under lock on button 1 reads the right half (bLeft false), while its
    // fill stays left because button 1 has no fill. On button 3 it is the other way round. Bank 0,
    // the aux panel and lock off all read the left half.
    const Case cases[] = {
        {Mode_On, MIXER_PANEL, 1, 1, false, true}, {Mode_On, MIXER_PANEL, 1, 3, true, false},
        {Mode_On, MIXER_PANEL, 1, 4, true, true},  {Mode_On, MIXER_PANEL, 0, 1, true, true},
        {Mode_On, AUX_PANEL, 1, 1, true, true},    {Mode_Off, MIXER_PANEL, 1, 1, true, true},
    };
    for (const Case& c : cases)
    {
        // The lock is a shared setting, so each case sets it again before the lookup.
        Settings().SetMELockMode(c.eLock);
        // Both outputs start false, so an expected true shows that the function wrote it.
        bool bLeft = false;
        bool bFillLeft = false;
        DetermineSideToUse(translator.get(), c.eType, c.uiBank, c.iButton, &bLeft);
        DetermineLinearKeyFillSideToUse(translator.get(), c.eType, c.uiBank, c.iButton, &bFillLeft);
        EXPECT_EQ(bLeft, c.bLeft) << c.eLock << " " << c.eType << " " << int(c.uiBank) << " " << c.iButton;
        EXPECT_EQ(bFillLeft, c.bFillLeft) << c.eLock << " " << c.eType << " " << int(c.uiBank) << " " << c.iButton;
    }
    // A right half that selects nothing keeps the left one.
    ASSERT_EQ(translator->SetInputInfo(2, CtrlBusElement(), false, false), eERR_OK);
    Settings().SetMELockMode(Mode_On);
    bool bLeft = false;
    // Button 2's right half now selects nothing, so bank 1 under lock falls back to the left half.
    DetermineSideToUse(translator.get(), MIXER_PANEL, 1, 2, &bLeft);
    EXPECT_TRUE(bLeft);
    {
        // While none is in scope, the lookup fails with eERR_POINTER_INVALID but still writes
        // bLeft as true.
        bustest::NoFrame none;
        bLeft = false;
        EXPECT_EQ(DetermineSideToUse(translator.get(), MIXER_PANEL, 1, 1, &bLeft), eERR_POINTER_INVALID);
        EXPECT_TRUE(bLeft);
    }
}

// Matching compares source fields only. Copying writes those fields one by one and leaves the
// label alone.
TEST_F(Matching, ASelectionMatchesOnItsSourceAloneAndIsCopiedFieldByField)
{
    auto row = Row();
    ASSERT_EQ(row->SetSrcInfo(Matte(10, 20, 30, "LBL")), eERR_OK);
    EXPECT_TRUE(MatchWithCurrentBusData(row.get(), SrcType_Matte, row->GetSrcInfo().sFrameInputInfo.eInputNum, 10, 20,
                                        30, row->GetSrcInfo().sFrameInputInfo.eTestPatt, Color_UseLocal,
                                        row->GetSrcInfo().sFrameInputInfo.uiSrcBucket));
    // Only Cr differs (31 against 30), and that alone breaks the match.
    EXPECT_FALSE(MatchWithCurrentBusData(row.get(), SrcType_Matte, row->GetSrcInfo().sFrameInputInfo.eInputNum, 10,
                                         20, 31, row->GetSrcInfo().sFrameInputInfo.eTestPatt, Color_UseLocal,
                                         row->GetSrcInfo().sFrameInputInfo.uiSrcBucket));
    // A null row never matches.
    EXPECT_FALSE(MatchWithCurrentBusData(nullptr, SrcType_Matte, XPTInput_SLOT1_IN0, 0, 0, 0, TestPattern_Off,
                                         Color_UseLocal, 0));

    CopyAllDataToBusStateBase(row.get(), SrcType_TestPattern, XPTInput_SLOT2_IN3, 1, 2, 3, TestPattern_SmpteBars,
                              Color_UseBucket2, 7);
    const CtrlBusElement e = row->GetSrcInfo();
    // The copy left the label "LBL" from the earlier matte in place.
    EXPECT_EQ(e.GetLabel(), "LBL");
    EXPECT_EQ(e.eInputType, BT_FRAME_INPUT);
    EXPECT_TRUE(MatchWithCurrentBusData(row.get(), SrcType_TestPattern, XPTInput_SLOT2_IN3, 1, 2, 3,
                                        TestPattern_SmpteBars, Color_UseBucket2, 7));
    // The raw match agrees with the plain one on the copied fields.
    EXPECT_TRUE(MatchWithCurrentRawBusData(row.get(), SrcType_TestPattern, XPTInput_SLOT2_IN3, 1, 2, 3,
                                           TestPattern_SmpteBars, Color_UseBucket2, 7));

    struct Case
    {
        eFrameListenerEvent eEvent;
        int iValue;
        UINT16 y, cb, cr;
    };
    // Y given 0x12345 keeps its low 16 bits, 0x2345. Cr given -1 becomes 0xFFFF. SOURCE_ALL with
    // 77 leaves all three fields as they were.
    const Case cases[] = {{SOURCE_MATTE_Y, 0x12345, 0x2345, 2, 3},
                          {SOURCE_MATTE_CB, 9, 0x2345, 9, 3},
                          {SOURCE_MATTE_CR, -1, 0x2345, 9, 0xFFFF},
                          {SOURCE_ALL, 77, 0x2345, 9, 0xFFFF}};
    // All cases act on the same row in order, so each expected triple carries over the fields set
    // by the cases before it.
    for (const Case& c : cases)
    {
        UpdateBusSourceMatte(c.eEvent, row.get(), c.iValue);
        const sFrameInputStruct& s = row->GetSrcInfo().sFrameInputInfo;
        EXPECT_EQ(s.m_MatteY, c.y) << c.eEvent;
        EXPECT_EQ(s.m_MatteCb, c.cb) << c.eEvent;
        EXPECT_EQ(s.m_MatteCr, c.cr) << c.eEvent;
    }
}

TEST_F(Matching, TheLastButtonStandsForTheSelectionOnlyWhileItsElementIsSelected)
{
    Map(4, XPTInput_SLOT1_IN3);
    MapFill(4, XPTInput_SLOT1_IN5);
    auto row = Row();
    // eLast starts as BUTTON_BLACK, so the expected BUTTON_UNKNOWN shows that the call wrote it
    // even though there was no match.
    eButtonNumIdxType eLast = BUTTON_BLACK;
    EXPECT_FALSE(DoesRegularSrcMatchLastButton(translator.get(), row.get(), &eLast, true));
    EXPECT_EQ(eLast, BUTTON_UNKNOWN);
    row->SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN3, Native_Input_Module));
    row->SetLastButtonSrc(BUTTON_4);
    // The selection is button 4's crosspoint and the last button is 4, so the two agree and eLast
    // is reported as 4.
    EXPECT_TRUE(DoesRegularSrcMatchLastButton(translator.get(), row.get(), &eLast, true));
    EXPECT_EQ(eLast, BUTTON_4);
    // Without a translator there is no match.
    EXPECT_FALSE(DoesRegularSrcMatchLastButton(nullptr, row.get(), &eLast, true));
    // An update is needed only for a different known button: 5 needs one, while 4 (already last),
    // BUTTON_UNKNOWN and 99 do not.
    EXPECT_FALSE(NeedToUpdateLastButton(translator.get(), BUTTON_4, row.get(), true));
    EXPECT_TRUE(NeedToUpdateLastButton(translator.get(), BUTTON_5, row.get(), true));
    EXPECT_FALSE(NeedToUpdateLastButton(translator.get(), BUTTON_UNKNOWN, row.get(), true));
    EXPECT_FALSE(NeedToUpdateLastButton(translator.get(), B(99), row.get(), true));

    // The two key rows differ only in their third constructor argument. cut carries the last
    // button.
    KeyBusStateBase cut(eME1_Bank, 0, 0, 74, 10, BUTTON_BLACK, BUTTON_1, MIXER_PANEL, 0, BUTTON_WHITE_COLOR, false);
    KeyBusStateBase fill(eME1_Bank, 0, 1, 74, 10, BUTTON_BLACK, BUTTON_1, MIXER_PANEL, 0, BUTTON_WHITE_COLOR, false);
    cut.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN3, Native_Input_Module));
    fill.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN5, Native_Input_Module));
    cut.SetLastButtonSrc(BUTTON_4);
    // cut holds button 4's crosspoint and fill holds button 4's fill, so both rows match button 4.
    EXPECT_TRUE(DoesKeySrcMatchLastButton(translator.get(), &cut, &fill, &eLast, true, true));
    fill.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN6, Native_Input_Module));
    // A fill that is not button 4's fill breaks the match even though cut is unchanged.
    EXPECT_FALSE(DoesKeySrcMatchLastButton(translator.get(), &cut, &fill, &eLast, true, true));
    cut.SetLastButtonSrc(B(200));
    // An out-of-range last button never matches, and it is still written to eLast.
    EXPECT_FALSE(DoesKeySrcMatchLastButton(translator.get(), &cut, &fill, &eLast, true, true));
    EXPECT_EQ(eLast, 200);
}

TEST_F(Matching, ToggleVisibility)
{
    Map(10, XPTInput_SLOT1_IN0);
    Map(15, XPTInput_SLOT1_IN1);
    Map(BUTTON_ME1_SHIFT, XPTInput_SLOT1_IN2);
    struct Case
    {
        const char* szWhat;
        ePanelType eType;
        bool bShifted;
        XPTInput eSelected;
        int iLast;
        bool bToggle;
        bool bToggle2;
        int iTarget;
    };
    // Unshifted, a selection on 15 shows the toggle and 10 does not; shifting reverses this. A
    // selection on no button shows it with target BUTTON_UNKNOWN. Button 71 on the aux row acts
    // like 15.
    const Case cases[] = {
        {"unshifted, on 15", MIXER_PANEL, false, XPTInput_SLOT1_IN1, BUTTON_UNKNOWN, true, true, 15},
        {"unshifted, on 10", MIXER_PANEL, false, XPTInput_SLOT1_IN0, BUTTON_UNKNOWN, false, false, 10},
        {"shifted, on 15", MIXER_PANEL, true, XPTInput_SLOT1_IN1, BUTTON_UNKNOWN, false, false, 15},
        {"shifted, on 10", MIXER_PANEL, true, XPTInput_SLOT1_IN0, BUTTON_UNKNOWN, true, true, 10},
        {"on no button", MIXER_PANEL, false, XPTInput_SLOT3_IN0, BUTTON_UNKNOWN, true, true, BUTTON_UNKNOWN},
        {"last button 15, unshifted", MIXER_PANEL, false, XPTInput_SLOT1_IN1, 15, true, true, 15},
        {"last button 10", MIXER_PANEL, false, XPTInput_SLOT1_IN0, 10, false, false, 10},
        {"aux, on 71 unshifted", AUX_PANEL, false, XPTInput_SLOT1_IN2, BUTTON_UNKNOWN, true, true, 71},
        {"aux, on 71 shifted", AUX_PANEL, true, XPTInput_SLOT1_IN2, BUTTON_UNKNOWN, false, false, 71},
    };
    for (const Case& c : cases)
    {
        auto row = Row(c.eType);
        ASSERT_EQ(row->SetShiftBtnValue(c.bShifted ? BUTTON_ON : BUTTON_DIM), eERR_OK);
        row->SetSrcInfo(bustest::Crosspoint(c.eSelected, Native_Input_Module));
        row->SetLastButtonSrc(B(c.iLast));
        EXPECT_EQ(GetToggleVisible(true, row.get(), c.eType, 0), c.bToggle) << c.szWhat;
        eButtonNumIdxType eTarget = BUTTON_BLACK;
        EXPECT_EQ(GetToggleVisible2(row.get(), c.eType, 0, eTarget), c.bToggle2) << c.szWhat;
        EXPECT_EQ(eTarget, c.iTarget) << c.szWhat;
        // When the first argument is false, every case reports the toggle as visible.
        EXPECT_TRUE(GetToggleVisible(false, row.get(), c.eType, 0)) << c.szWhat;
    }

    // A key: its cut source on the last button of the shown page.
    MapFill(10, XPTInput_SLOT1_IN5);
    MapFill(15, XPTInput_SLOT1_IN6);
    KeyBusStateBase cut(eME1_Bank, 0, 0, 74, 10, BUTTON_BLACK, BUTTON_1, MIXER_PANEL, 0, BUTTON_WHITE_COLOR, false);
    KeyBusStateBase fill(eME1_Bank, 0, 1, 74, 10, BUTTON_BLACK, BUTTON_1, MIXER_PANEL, 0, BUTTON_WHITE_COLOR, false);
    cut.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN0, Native_Input_Module));
    // Here cut sits on button 10, and the unshifted key reports no toggle.
    EXPECT_FALSE(GetKeyToggleVisible(true, &cut, &fill, MIXER_PANEL, 0));
    cut.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT3_IN0, Native_Input_Module));
    fill.SetSrcInfo(bustest::Crosspoint(XPTInput_SLOT1_IN6, Native_Input_Module));
    EXPECT_TRUE(GetKeyToggleVisible(true, &cut, &fill, MIXER_PANEL, 0)); // button 15, hidden page
    ASSERT_EQ(fill.SetShiftBtnValue(BUTTON_ON), eERR_OK);
    ASSERT_EQ(cut.SetShiftBtnValue(BUTTON_ON), eERR_OK);
    // Shifting both rows hides the toggle for button 15's key.
    EXPECT_FALSE(GetKeyToggleVisible(true, &cut, &fill, MIXER_PANEL, 0));
    EXPECT_TRUE(GetKeyToggleVisible(false, &cut, &fill, MIXER_PANEL, 0));

    // Under the large hardware type, a new row reports both toggles visible. eTarget is left at
    // BUTTON_BLACK.
    ScopedProductSettings large(false, eKDTHWType_Large);
    auto row = Row();
    eButtonNumIdxType eTarget = BUTTON_BLACK;
    EXPECT_TRUE(GetToggleVisible(true, row.get(), MIXER_PANEL, 0));
    EXPECT_TRUE(GetToggleVisible2(row.get(), MIXER_PANEL, 0, eTarget));
    EXPECT_EQ(eTarget, BUTTON_BLACK);
}

TEST_F(Matching, AHeldLitKeyFreezesItsCrosspoint)
{
    frameobj::testing::CallLog calls;
    frameobj::testing::RecordingLink link(calls);
    // Frame commands go to the recording link, so each case can count what was sent.
    GetFrameServices().SetFrameComm(&link);
    struct Case
    {
        const char* szWhat;
        CtrlBusElement selection;
        bool bHeld;
        bool bLit;
        bool bSent;
    };
    // A command is sent only when button 6 is held, it is lit and the selection is a crosspoint. A
    // matte that is held and lit sends nothing.
    const Case cases[] = {
        {"held, lit crosspoint", bustest::Crosspoint(XPTInput_SLOT1_IN4, Native_Input_Module), true, true, true},
        {"not held", bustest::Crosspoint(XPTInput_SLOT1_IN4, Native_Input_Module), false, true, false},
        {"nothing lit", bustest::Crosspoint(XPTInput_SLOT1_IN4, Native_Input_Module), true, false, false},
        {"matte", Matte(1, 2, 3), true, true, false},
    };
    for (const Case& c : cases)
    {
        auto row = Row();
        row->SetSrcInfo(c.selection);
        if (c.bLit)
            row->SetBtnLogicValue(BUTTON_6, BUTTON_RED);
        if (c.bHeld)
            row->SetBusBtnPushState(BUTTON_6, BUTTON_PRESSED);
        // The log is cleared for each case, so only that case's command is counted.
        calls.Clear();
        HandleBusSourceFreeze(row.get(), true);
        const std::vector<std::string> sent = calls.Calls();
        // ASSERT stops the case before sent[0] is read when nothing was sent.
        ASSERT_EQ(sent.size(), c.bSent ? 1u : 0u) << c.szWhat;
        if (c.bSent)
        {
            EXPECT_EQ(sent[0].rfind("SetInputSettingINT32 ", 0), 0u) << sent[0];
            // The command names the selected crosspoint followed by 1.
            EXPECT_NE(sent[0].find(" " + std::to_string(XPTInput_SLOT1_IN4) + " 1 "), std::string::npos) << sent[0];
        }
    }
    // The link and its log are locals, so the services are left without a link rather than
    // pointing at them after the test ends.
    GetFrameServices().SetFrameComm(nullptr);
}
} // namespace
