// A mix-effect bank over the test's bus map, the frame object's recording
// link and handler tree and the recording panel: presses to frame commands,
// the lamp rules, the frame events (well-formed and malformed payloads), the
// key fill rules and the memory recall's source preparation; presses and
// events from two threads at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BankTestSupport.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlpanel/MixerEffect.h"
#include "elements/Translations.h"
#include "frameobj/FrameListenerEvent.h"
#include "memories/CtrlMemSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace banktest;

// Each test gets a fresh M/E 1 bank (index 0), and the construction's calls and lamps are dropped.
// State held by a bank, such as held buttons, never crosses tests.
class BankFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        bank = std::make_unique<MixerEffect>(0);
        log.Clear();
        panel.Take();
    }
    void TearDown() override
    {
        bank.reset();
        BankFixtureBase::TearDown();
    }
    // Presses and releases at once, returning only the press's result. A held button is never left
    // behind, since held buttons make a bank refuse further presses.
    tag_eSysErrors Press(eMixerObj eObj, int iButton)
    {
        const tag_eSysErrors e = bank->ButtonEvent(eObj, BUTTON_PRESSED, iButton);
        bank->ButtonEvent(eObj, BUTTON_RELEASED, iButton);
        return e;
    }
    tag_eSysErrors Event(eFrameListenerEvent e, const char* sz) { return bank->ObserverUpdate(e, sz); }
    eLEDValue Value(eMixerObj eObj, int iButton)
    {
        eLEDValue v = BUTTON_OFF;
        // The value starts at BUTTON_OFF, so a button the bus does not report reads as off.
        bank->GetBus(eObj)->GetBtnLogicValue(static_cast<eButtonNumIdxType>(iButton), &v);
        return v;
    }
    // The programme source reported by the frame: SOURCE_ALL of this bank.
    void ReportSource(int iLabel, int iXPT, int iBank = 0, int iPanel = MIXER_PANEL)
    {
        // The payload is panel, bank, 0, label, 0, crosspoint and then nine zeros. For example,
        // ReportSource(ePGMSrc, 14) sends the MIXER_PANEL number, then "0 0", the ePGMSrc value,
        // "0 14" and the zeros. HALF_MIXER_PANEL is passed to report the half mixer's programme.
        const std::string text = std::to_string(iPanel) + " " + std::to_string(iBank) + " 0 " +
                                  std::to_string(iLabel) + " 0 " + std::to_string(iXPT) + " 0 0 0 0 0 0 0 0 0";
        Event(SOURCE_ALL, text.c_str());
    }

    std::unique_ptr<MixerEffect> bank;
};

// --- presses -----------------------------------------------------------------------------------------

TEST_F(BankFixture, ProgrammeAndPreviewPressesFollowTheBackgroundArm)
{
    // Crosspoint 13 is what input button 3 is mapped to in the test's bus map, so every route here
    // carries x13.
    const std::string x13 = Describe(XPT(static_cast<XPTInput>(13)));
    struct Case
    {
        eMixerObj eObj;
        bool bArmed;
        Lines expected;
    } cases[] = {
        {ME_BUS_PGM_IN_BTN, false,
         {"SetProgramSource 1 0 " + x13, "SetPGMLastBtn 1 0 3 null", "SetPreviewSource 1 0 " + x13 + " 1"}},
        {ME_BUS_PGM_IN_BTN, true, {"SetProgramSource 1 0 " + x13, "SetPGMLastBtn 1 0 3 null"}},
        {ME_BUS_PVW_IN_BTN, true, {"SetPreviewSource 1 0 " + x13 + " 1", "SetPVWLastBtn 1 0 3 null"}},
        // Unarmed, the preview is only recorded in the controller's state.
        {ME_BUS_PVW_IN_BTN, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eObj) + " armed " + std::to_string(c.bArmed));
        // The arm is set both in the frame's mirror and in the bank, so the two agree on whether
        // the background is armed.
        ArmMirror(MIXER_PANEL, 0, c.bArmed);
        bank->HandleBGArmMode(c.bArmed ? ON : OFF, false);
        log.Clear();
        EXPECT_EQ(Press(c.eObj, 3), eERR_OK);
        EXPECT_EQ(Sent(), c.expected);
    }
    ArmMirror(MIXER_PANEL, 0, false);
    bank->HandleBGArmMode(OFF, false);
    log.Clear();
    // Unarmed, a preview press sends no route. The one ProcessXML call shows that it still goes to
    // the controller's state.
    Press(ME_BUS_PVW_IN_BTN, 4);
    EXPECT_EQ(Calls({"ProcessXML"}).size(), 1u) << "the shown preview goes to the controller's state";
}

TEST_F(BankFixture, AnUnassignedButtonAndAnIllegalSecondKeyPressRouteNothing)
{
    // Button 9 has no assignment: its lamp is off and pressing it routes nothing.
    EXPECT_EQ(Value(ME_BUS_PGM_IN_BTN, 9), BUTTON_OFF);
    Press(ME_BUS_PGM_IN_BTN, 9);
    EXPECT_TRUE(Sent().empty());

    // Key row: one held key refuses a second; programme: two held refuse a third.
    ASSERT_EQ(bank->ButtonEvent(ME_BUS_KEY_IN_BTN, BUTTON_PRESSED, 1), eERR_OK);
    log.Clear();
    bank->ButtonEvent(ME_BUS_KEY_IN_BTN, BUTTON_PRESSED, 2);
    EXPECT_TRUE(Sent().empty());
    bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 1);
    bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 2);
    log.Clear();
    bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BankFixture, KeyRoutesByKeyTypeAndVisibleRow)
{
    // Button 2's fill is mapped to crosspoint 25, and its alpha stays at crosspoint 12. A linear
    // key's single route therefore carries both crosspoints.
    MapFill(2, X(25));
    const std::string x12 = Describe(XPT(X(12)));
    const std::string x25 = Describe(XPT(X(25)));
    struct Case
    {
        const char* szName;
        const char* szType; // MIXER_KEY_TYPE payload
        bool bFillShown;
        Lines expected;
    } cases[] = {
        {"luma alpha", "1 0 0 0", false, {"SetKeyAlphaSource 1 0 0 " + x12, "SetKeyAlphaLastBtn 1 0 0 2 null"}},
        {"chroma fill row", "1 0 0 2", true, {"SetKeyFillSource 1 0 0 " + x12, "SetKeyFillLastBtn 1 0 0 2 null"}},
        {"linear", "1 0 0 1", false,
         {"SetKeyAlphaAndFillSource 1 0 0 " + x12 + " " + x25, "SetKeyAlphaLastBtn 1 0 0 2 null",
          "SetKeyFillLastBtn 1 0 0 2 null"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The type is written to the frame's mirror and also reported as an event, so the bank and
        // the mirror agree on it.
        MirrorKeyType(Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0], c.szType);
        Event(MIXER_KEY_TYPE, c.szType);
        bank->SetFillBusVisible(MixerEffect::LED_KEY1, c.bFillShown);
        log.Clear();
        Press(ME_BUS_KEY_IN_BTN, 2);
        Lines sent = Sent();
        // The key fills are brought up to date after every route; only the route is asked for here.
        sent.resize(std::min(sent.size(), c.expected.size()));
        EXPECT_EQ(sent, c.expected);
    }
}

// Key 1's alpha output feeding DVE channel 0 of card 0: with the key's DVE on,
// the alpha's source goes into the DVE channel and the key takes the channel's
// return; a linear key then sends its fill as a route of its own (the fill
// does not go through the DVE); with the DVE off a linear key keeps the one
// linear route. A chroma key's fill row is not the output the DVE takes.
TEST_F(BankFixture, KeyRoutesThroughADVEChannel)
{
    MapFill(2, X(25));
    const std::string x12 = Describe(XPT(X(12)));
    const std::string x25 = Describe(XPT(X(25)));
    KeySettings& key = Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
    DVEChannelSettings& channel = Live().m_DVECardSettings[0].m_DVEChannelSettings[0];
    const XPTOutput eBefore = channel.GetXPTOutput();
    // The DVE channel's output is pointed at M/E 1's key 1 output, and the return input is looked
    // up for it. The channel is restored at the end, because the live frame settings are shared
    // with later tests.
    channel.SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME1_Bank, 0, 0));
    XPTInput eReturn = XPTInput_TEST_IN;
    ASSERT_TRUE(GetDVEReturnInput(0, 0, &eReturn));
    // The DVE channel gets the alpha's crosspoint 12. The key then takes the channel's return,
    // described as back.
    const std::string intoDVE = "SetDVESource 0 0 " + x12 + " -1";
    const std::string back = Describe(XPT(eReturn));
    struct Case
    {
        const char* szName;
        const char* szType; // MIXER_KEY_TYPE payload
        Mode eDVE;
        bool bFillShown;
        Lines expected;
    } cases[] = {
        {"linear, DVE on", "1 0 0 1", Mode_On, false,
         {intoDVE, "SetKeyAlphaSource 1 0 0 " + back, "SetKeyAlphaLastBtn 1 0 0 2 null",
          "SetKeyFillSource 1 0 0 " + x25, "SetKeyFillLastBtn 1 0 0 2 null"}},
        {"linear, DVE off", "1 0 0 1", Mode_Off, false,
         {"SetKeyAlphaAndFillSource 1 0 0 " + x12 + " " + x25, "SetKeyAlphaLastBtn 1 0 0 2 null",
          "SetKeyFillLastBtn 1 0 0 2 null"}},
        {"luma, DVE on", "1 0 0 0", Mode_On, false,
         {intoDVE, "SetKeyAlphaSource 1 0 0 " + back, "SetKeyAlphaLastBtn 1 0 0 2 null"}},
        {"chroma fill row, DVE on", "1 0 0 2", Mode_On, true,
         {"SetKeyFillSource 1 0 0 " + x12, "SetKeyFillLastBtn 1 0 0 2 null"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The DVE mode is set before the key type is reported, so each press sees this case's DVE
        // state. The mode is reset to off after the loop.
        key.SetDVEMode(c.eDVE);
        MirrorKeyType(Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0], c.szType);
        Event(MIXER_KEY_TYPE, c.szType);
        bank->SetFillBusVisible(MixerEffect::LED_KEY1, c.bFillShown);
        log.Clear();
        Press(ME_BUS_KEY_IN_BTN, 2);
        Lines sent = Sent();
        // The key fills are brought up to date after every route; only the route is asked for here.
        sent.resize(std::min(sent.size(), c.expected.size()));
        EXPECT_EQ(sent, c.expected);
    }
    key.SetDVEMode(Mode_Off);
    channel.SetXPTOutput(eBefore);
}

TEST_F(BankFixture, KeySelectCyclesThroughTheCustomRowOnlyWhenEnabled)
{
    const auto cycle = [this]()
    {
        // Presses the key-select button four times and appends the bank's key row after each
        // press. Without the custom row the row alternates between two values ("1010"); with it
        // enabled a third value, 2, joins the cycle ("1201").
        std::string s;
        for (int i = 0; i < 4; ++i)
        {
            bank->ButtonEvent(ME_BUS_KEY_SELECT_BTN, BUTTON_PRESSED, 0);
            s += std::to_string(bank->GetLEDKey());
        }
        return s;
    };
    EXPECT_EQ(cycle(), "1010");
    // The first flag enables M/E 1's custom row. The previous cycle ended on row 0, so the next
    // four presses give 1, 2, 0, 1.
    bank->HandleMECustomChanged(true, false);
    EXPECT_EQ(cycle(), "1201");
    bank->HandleMECustomChanged(false, false);
    EXPECT_EQ(bank->GetLEDKey(), MixerEffect::LED_KEY2) << "leaving custom mode from key 2 keeps key 2";
}

TEST_F(BankFixture, AnUnlatchedShiftTogglesOnPressAndBackOnRelease)
{
    eLEDValue v = BUTTON_OFF;
    // Unlatched, the shift lamp is on while held and dims on release. Latched, a press and release
    // leave it on.
    bank->ButtonEvent(ME_BUS_PGM_SHIFT_BTN, BUTTON_PRESSED, 0);
    bank->GetShiftBtnValue(ME_BUS_PGM_SHIFT_BTN, &v);
    EXPECT_EQ(v, BUTTON_ON);
    bank->ButtonEvent(ME_BUS_PGM_SHIFT_BTN, BUTTON_RELEASED, 0);
    bank->GetShiftBtnValue(ME_BUS_PGM_SHIFT_BTN, &v);
    EXPECT_EQ(v, BUTTON_DIM);
    bank->SetShiftBtnLatched(true);
    bank->ButtonEvent(ME_BUS_PGM_SHIFT_BTN, BUTTON_PRESSED, 0);
    bank->ButtonEvent(ME_BUS_PGM_SHIFT_BTN, BUTTON_RELEASED, 0);
    bank->GetShiftBtnValue(ME_BUS_PGM_SHIFT_BTN, &v);
    EXPECT_EQ(v, BUTTON_ON);
}

TEST_F(BankFixture, TakingOverTheOtherBanksPanelTakesItsShiftPages)
{
    MixerEffect me2(1);
    // Bank 0's key shift is held while unlatched. M/E 2 then takes the panel over: it gets the lit
    // key shift and a dim programme shift, and both of bank 0's shift lamps dim.
    bank->ButtonEvent(ME_BUS_KEY_SHIFT_BTN, BUTTON_PRESSED, 0); // held, latching off
    me2.switchShiftStateIfNotLatching(bank.get());
    for (eMixerObj e : {ME_BUS_KEY_SHIFT_BTN, ME_BUS_PGM_SHIFT_BTN})
    {
        eLEDValue mine = BUTTON_OFF, theirs = BUTTON_OFF;
        me2.GetShiftBtnValue(e, &mine);
        bank->GetShiftBtnValue(e, &theirs);
        EXPECT_EQ(mine, e == ME_BUS_KEY_SHIFT_BTN ? BUTTON_ON : BUTTON_DIM);
        EXPECT_EQ(theirs, BUTTON_DIM);
    }
    me2.SetKeySelectButtonValue(MixerEffect::LED_KEY2);
    eLEDValue key2 = BUTTON_OFF;
    me2.GetShiftBtnValue(ME_BUS_KEY_SHIFT_BTN, &key2);
    EXPECT_EQ(key2, BUTTON_ON) << "all four key rows carry the page";
}

// --- lamps ---------------------------------------------------------------------------------------------

TEST_F(BankFixture, TheOnAirTable)
{
    // The half mixer's programme and M/E 2's programme decide the lamp, and the source reports
    // make the bank reread them. For example, when the half mixer takes M/E 2's return and M/E 2's
    // programme is our return, the lamp is red. When M/E 2's programme is something else, it is
    // the own-programme colour.
    auto& hme = Live().m_MECardSettings.m_HMESettings;
    auto& other = Live().m_MECardSettings.m_FMESettings[1];
    struct Case
    {
        const char* szName;
        XPTInput eHalfPGM;
        XPTInput eOtherPGM;
        bool bFTB;
        bool bFTBRunning;
        eLEDValue expected;
    } cases[] = {
        {"half mixer takes the own return", XPTInput_FME0_PGM_RTN, X(1), false, false, BUTTON_RED},
        {"fade to black holds it", XPTInput_FME0_PGM_RTN, X(1), true, false, BUTTON_DIM_RED},
        {"fade to black running", XPTInput_FME0_PGM_RTN, X(1), true, true, BUTTON_RED},
        {"through M/E 2", XPTInput_FME1_PGM_RTN, XPTInput_FME0_PGM_RTN, false, false, BUTTON_RED},
        {"M/E 2 on air without us", XPTInput_FME1_PGM_RTN, X(1), false, false, BUTTON_OWN_PGM},
        {"nothing on air", X(1), XPTInput_FME0_PGM_RTN, false, false, BUTTON_OWN_PGM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        hme.m_BGSettings.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
        hme.m_BGSettings.m_PGMSrcSettings.SetXPTInput(c.eHalfPGM);
        other.m_BGSettings.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
        other.m_BGSettings.m_PGMSrcSettings.SetXPTInput(c.eOtherPGM);
        ReportSource(ePGMSrc, 0, 0, HALF_MIXER_PANEL);
        ReportSource(ePGMSrc, 0, 1);
        // Fade to black held without running dims the red. While the fade runs, the lamp stays
        // red.
        Event(FTB_BLACK_MODE, c.bFTB ? "1" : "0");
        Event(FTB_AUTO_TRANS_PROGRESS, c.bFTBRunning ? "1" : "0");
        EXPECT_EQ(bank->GetProgramBusActiveBtnValue(), c.expected);
    }
}

TEST_F(BankFixture, PreviewAndKeyLampsFollowTheTBar)
{
    auto& hme = Live().m_MECardSettings.m_HMESettings;
    // The half mixer takes M/E 1's return, so the bank is on air and the T-bar decides what is
    // red.
    hme.m_BGSettings.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
    hme.m_BGSettings.m_PGMSrcSettings.SetXPTInput(XPTInput_FME0_PGM_RTN);
    ReportSource(ePGMSrc, 0, 0, HALF_MIXER_PANEL);
    ArmMirror(MIXER_PANEL, 0, true);
    Event(MIXER_BG_ARM_STATE_NO_UPDATE, "1 0 1");
    // Key 1 is on preview only and therefore armed. Key 2 is reported as well but ignores the
    // bank's transition, so its lamp stays on while the lever is mid-travel.
    Event(KEY_ON_PVW_PGM, "1 0 0 1 0"); // key 1 on preview only: armed
    Event(KEY_ON_PVW_PGM, "1 0 1 1 0");
    Event(KEY_IGNORE_ME_TRANS, "1 0 1 1"); // key 2 ignores the bank's transition
    struct Case
    {
        const char* szTBar;
        eLEDValue ePreview, eKey1, eKey2;
    } cases[] = {
        {"1 0 0", BUTTON_ON, BUTTON_ON, BUTTON_ON},
        {"1 0 2048", BUTTON_RED, BUTTON_RED, BUTTON_ON},
        {"1 0 4096", BUTTON_ON, BUTTON_ON, BUTTON_ON},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szTBar);
        Event(MIXER_TBAR_VALUE, c.szTBar);
        EXPECT_EQ(bank->GetPreviewBusActiveBtnValue(), c.ePreview);
        EXPECT_EQ(bank->GetKeyBusActiveBtnValue(0), c.eKey1);
        EXPECT_EQ(bank->GetKeyBusActiveBtnValue(1), c.eKey2);
    }
    EXPECT_EQ(bank->GetKeyArmMode(0), ON);
}

TEST_F(BankFixture, AProgrammeReportLightsExactlyOneButtonAndAMatchingReportSendsNothing)
{
    // Crosspoint 14 sits on programme button 4 in the test map. Exactly one button is brighter
    // than BUTTON_DIM in the enum's order, and it shows the own-programme colour.
    ReportSource(ePGMSrc, 14);
    int iLit = 0;
    for (int b = 0; b < bank->GetBus(ME_BUS_PGM_IN_BTN)->GetMaxBusButtons(); ++b)
        iLit += Value(ME_BUS_PGM_IN_BTN, b) > BUTTON_DIM;
    EXPECT_EQ(iLit, 1);
    EXPECT_EQ(Value(ME_BUS_PGM_IN_BTN, 4), BUTTON_OWN_PGM);
    EXPECT_EQ(bank->GetPGMLastBtn(), BUTTON_4);
    const Lines lamps = panel.Take();
    EXPECT_FALSE(lamps.empty());
    for (const std::string& l : lamps)
        EXPECT_EQ(l.find(" 61 "), std::string::npos) << "no lamp past the row: " << l;
    // The same report again changes nothing, so no lamp is sent.
    ReportSource(ePGMSrc, 14);
    EXPECT_TRUE(panel.Take().empty());

    // A source on no button: the assigned buttons dim, none lit.
    ReportSource(ePGMSrc, 40);
    EXPECT_EQ(Value(ME_BUS_PGM_IN_BTN, 4), BUTTON_DIM);
}

TEST_F(BankFixture, TheDumpsShowEachRowsValuesAndPushes)
{
    ReportSource(ePGMSrc, 14);
    bank->ButtonEvent(ME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 2);
    frameobj::testing::CapturedLog captured;
    bank->PrintBtnValues(3);
    bank->PrintBtnPressed(1);
    bank->PrintBtnColors(2);
    const Lines lines = captured.Lines();
    // Returns the uiSkip-th line (counting from 0) that starts with the given head, or an empty
    // string. This picks each row out of the three dumps by its position.
    const auto row = [&lines](const std::string& head, size_t uiSkip)
    {
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0 && uiSkip-- == 0)
                return l;
        return std::string();
    };
    EXPECT_EQ(row("PG- ", 0).substr(0, 19), "PG- 1  1  1  1  3  ") << "values: black and 1-3 dim, 4 own programme";
    EXPECT_EQ(row("PV- ", 1).substr(0, 13), "PV- 0  0  1  ") << "pushes: button 2 held";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Mixer Effect PRESSED.            verbose 1\n"), lines.end());
    // The expected size is the four-character head, thirteen fields of nine characters each, and
    // the newline.
    EXPECT_EQ(row("K2- ", 2).size(), 4 + 13 * 9u + 1) << "colours: 12 buttons and the shift lamp";
}

// --- events ---------------------------------------------------------------------------------------------

TEST_F(BankFixture, PresetReportsFollowTheArm)
{
    // Unarmed, a preset report changes neither the preview's source nor its button, with or
    // without a button set. The preview stays black (matte).
    bank->SetPVWLastBtn(BUTTON_UNKNOWN);
    ReportSource(ePSTSrc, 15);
    EXPECT_EQ(bank->GetPVWBusInfo().sFrameInputInfo.eSrcType, SrcType_Matte) << "unarmed without a button: black";
    bank->SetPVWLastBtn(BUTTON_2);
    ReportSource(ePSTSrc, 16);
    EXPECT_EQ(bank->GetPVWBusInfo().sFrameInputInfo.eSrcType, SrcType_Matte) << "unarmed with a button: ignored";
    ArmMirror(MIXER_PANEL, 0, true);
    Event(MIXER_BG_ARM_STATE_NO_UPDATE, "1 0 1");
    // Armed, a report of crosspoint 15 takes the source and lights button 5, following the test
    // map.
    ReportSource(ePSTSrc, 15);
    EXPECT_EQ(bank->GetPVWBusInfo().sFrameInputInfo.eInputNum, X(15));
    EXPECT_EQ(bank->GetPVWLastBtn(), BUTTON_5);
    Event(FRAME_CONNECTED, "127.0.0.1 0");
    EXPECT_EQ(bank->GetPVWLastBtn(), BUTTON_UNKNOWN) << "a lost link forgets the preview's button";
}

// Payloads too short, numbers out of range or too long for their field
// change nothing and index nothing.
TEST_F(BankFixture, MalformedPayloadsChangeNothing)
{
    // The baseline is programme button 4, a linear key, preview button 2 and the key's alpha.
    // Every malformed payload must leave all of these as they are and send nothing.
    ReportSource(ePGMSrc, 14);
    Event(MIXER_KEY_TYPE, "1 0 0 1");
    const KeyFillType eFill = bank->GetKeyFillType(0);
    bank->SetPVWLastBtn(BUTTON_2);
    const CtrlBusElement alpha = bank->GetKeyAlphaBusInfo(0);
    const std::string longAddress(300, '7');
    struct Case
    {
        eFrameListenerEvent e;
        std::string payload;
    } cases[] = {
        {MIXER_BG_PGM_LAST_BTN, "1 0 999"},
        {MIXER_BG_PGM_LAST_BTN, "1 0 -5"},
        {MIXER_KEY_ALPHA_LAST_BTN, "1 0 0 74"},
        {MIXER_KEY_ALPHA_LAST_BTN, "1 0 9 3"},
        {MIXER_KEY_TYPE, "1 0 7 0"},
        {MIXER_KEY_TYPE, "1 0 0 9"},
        {MIXER_KEY_FILL_VALUE, "1 0 0 4"},
        {KEY_SOURCE_ALL, "1 0 0 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0"},
        {KEY_SOURCE_ALL, "1 0 5 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0 0"},
        {SOURCE_ALL, "1 0 0 301 0 19"},
        {MIXER_BG_ARM_STATE, "1 0"},
        {MIXER_BG_ARM_STATE, "1 0 7"},
        {KEY1_ARM_STATE, "0"},
        {BUS_INPUT, "99999999999999999999"},
        {BUS_INPUT, "-3"},
        {FRAME_CONNECTED, longAddress},
        {FRAME_CONNECTED, ""},
        {FRAME_CONNECTED, "127.0.0.1"},
        {MIXER_PVW_LED_VALUE, "0 0 77"},
        {ME_ORDER_TYPE, "5"},
    };
    for (const Case& c : cases)
    {
        // Only the payload's first 20 characters go into the trace, so the 300-character address
        // does not flood the output.
        SCOPED_TRACE(std::to_string(c.e) + " '" + c.payload.substr(0, 20) + "'");
        bank->ObserverUpdate(c.e, c.payload.c_str());
        EXPECT_EQ(bank->GetPGMLastBtn(), BUTTON_4);
        EXPECT_EQ(bank->GetKeyCutLastBtn(0), BUTTON_UNKNOWN);
        EXPECT_EQ(bank->GetKeyType(0), eKT_Linear);
        EXPECT_EQ(bank->GetKeyFillType(0), eFill);
        EXPECT_EQ(bank->GetBGARMMode(), false);
        EXPECT_EQ(bank->GetPVWLastBtn(), BUTTON_2);
        EXPECT_TRUE(bank->GetKeyAlphaBusInfo(0) == alpha);
        EXPECT_EQ(bank->GetProgramBusActiveBtnValue(), BUTTON_OWN_PGM);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(BankFixture, ArmAndKeyEventsTable)
{
    // The first number of a key-arm payload is the key and the second the arm state. A bank number
    // of 1, as in KEY2_ARM_STATE "1 1", is another bank's and sends nothing. Out-of-range states
    // return eERR_OUT_OF_RANGE.
    struct Case
    {
        eFrameListenerEvent e;
        const char* szPayload;
        tag_eSysErrors eResult;
        Lines sent;
    } cases[] = {
        {MIXER_BG_ARM_STATE, "1 0 2", eERR_OUT_OF_RANGE, {}},
        {KEY1_ARM_STATE, "0 3", eERR_OUT_OF_RANGE, {}},
        // Armed with the key neither on programme nor preview: the next transition takes it.
        {KEY1_ARM_STATE, "0 1", eERR_OK, {"SetKeyPSTMode 1 0 0 1 null"}},
        {KEY2_ARM_STATE, "1 1", eERR_OK, {}}, // another bank's
        {MIXER_EFFECT_CUSTOM_CHANGED, "1 1 1", eERR_POINTER_INVALID, {}},
        {MIXER_BG_SRC_MATTE_YCBCR, "1 1 0 0 0 0", eERR_POINTER_INVALID, {}},
        {KEY_SOURCE_ALL, "1 0 5 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0 0", eERR_FAILED, {}},
        {MIXER_KEY_CLIP, "1 0 0 5", eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.e) + " " + c.szPayload);
        log.Clear();
        EXPECT_EQ(Event(c.e, c.szPayload), c.eResult);
        EXPECT_EQ(Calls({"SetKeyPSTMode", "SetProgramSource", "SetPreviewSource"}), c.sent);
    }
}

TEST_F(BankFixture, ABusMapChangeOfTheLitProgrammeButtonResendsItWithoutALastButton)
{
    // Button 3 is pressed and the frame confirms crosspoint 13, so button 3 is the lit programme
    // button before its mapping changes.
    Press(ME_BUS_PGM_IN_BTN, 3);
    ReportSource(ePGMSrc, 13);
    log.Clear();
    Map(3, X(30));
    // The BUS_INPUT payload names the remapped button. Unarmed, the new crosspoint goes to
    // programme and preview, with no last-button call.
    EXPECT_EQ(Event(BUS_INPUT, "3"), eERR_OK);
    const std::string x30 = Describe(XPT(X(30)));
    EXPECT_EQ(Sent(), (Lines{"SetProgramSource 1 0 " + x30, "SetPreviewSource 1 0 " + x30 + " 1"}));
    EXPECT_EQ(Value(ME_BUS_PGM_IN_BTN, 3), BUTTON_OWN_PGM) << "the lamps wait for the frame's report";
}

// --- key fill and recall --------------------------------------------------------------------------------

TEST_F(BankFixture, TheFillRuleTable)
{
    // The bank is rebuilt per case, so no fill from an earlier case remains. The preview's source
    // is crosspoint 15, and the key's alpha is 12 with fill 40. The fill payload's last number
    // chooses self (0), preset (1), split (2) or matte (3).
    auto& key = Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
    struct Case
    {
        const char* szName;
        Mode eChroma;
        const char* szFill;
        const char* szSent; // the fill's source type and crosspoint ... as sent, or none
    } cases[] = {
        {"self: the alpha's source", Mode_Off, "1 0 0 0", "{0/0/12/"},
        {"matte: the alpha's source in the key's matte", Mode_Off, "1 0 0 3", "{1/0/12/0/-1/16014/26198/61440/"},
        {"preset on a luma key: the preview's source", Mode_Off, "1 0 0 1", "{0/0/15/"},
        {"split luma without a DVE", Mode_Off, "1 0 0 2", nullptr},
        {"preset on a chroma key", Mode_On, "1 0 0 1", nullptr},
        {"split on a chroma key", Mode_On, "1 0 0 2", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        key.SetChromaKeyMode(c.eChroma);
        bank.reset();
        bank = std::make_unique<MixerEffect>(0);
        Event(MIXER_BG_SRC_XPT, "1 0 15");
        Event(KEY_SOURCE_ALL, "1 0 0  0 12 0 0 0 0 0  0 40 0 0 0 0 0  0 0");
        Event(MIXER_KEY_FILL_VALUE, c.szFill);
        log.Clear();
        bank->UpdateKeyFill(0, true, false);
        const Lines sent = Calls({"SetKeyFillSource"});
        if (!c.szSent)
        {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // rfind at position 0 tests only whether the sent line starts with the expected prefix.
        // The rest of the route is not compared.
        EXPECT_EQ(sent[0].rfind(std::string("SetKeyFillSource 1 0 0 ") + c.szSent, 0), 0u) << sent[0];
    }
    key.SetChromaKeyMode(Mode_Off);
}

TEST_F(BankFixture, RecallNeverTakesTheProgrammeOfTheBankProcessedLater)
{
    auto element = [](XPTInput e)
    {
        CtrlBusElement el;
        el.InitToXPTInput("", e, Crosspoint_Mixer_Module);
        return el;
    };
    // With order "0", M/E 2 is processed after M/E 1, so on M/E 1 M/E 2's programme return becomes
    // black. Order "1" reverses this and blacks M/E 1's return on M/E 2. A bank's own return and
    // other crosspoints are never blacked.
    struct Case
    {
        int iBank;
        const char* szOrder;
        XPTInput eInput;
        bool bBlack;
    } cases[] = {
        {0, "0", XPTInput_FME1_PGM_RTN, true},  {1, "0", XPTInput_FME1_PGM_RTN, false},
        {1, "0", XPTInput_FME0_PGM_RTN, false}, {1, "1", XPTInput_FME0_PGM_RTN, true},
        {0, "1", XPTInput_FME1_PGM_RTN, false}, {0, "0", X(12), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.iBank) + " order " + c.szOrder + " xpt " + std::to_string(c.eInput));
        MixerEffect me(c.iBank);
        me.ObserverUpdate(ME_ORDER_TYPE, c.szOrder);
        CtrlBusElement e = element(c.eInput);
        me.PreProcessSourceForPresetRecall(&e);
        CtrlBusElement black;
        black.InitToBlack();
        EXPECT_EQ(e == black, c.bBlack);
    }
    // A default element stays a frame input: preparation changes nothing unassigned.
    CtrlBusElement unassigned;
    bank->PreProcessSourceForPresetRecall(&unassigned);
    EXPECT_EQ(unassigned.eInputType, BT_FRAME_INPUT);
}

TEST_F(BankFixture, TheRecallTable)
{
    // Button 5 is mapped to M/E 2's programme return. The last case shows that on M/E 1 this
    // recalls as the same value as the other blacked sources.
    Map(5, XPTInput_FME1_PGM_RTN);
    struct Case
    {
        const char* szName;
        // The stored fragment is wrapped in an ME element with Num 0, so it belongs to this bank.
        const char* szStored; // inside "ME" 0
        Mode eArm;
        int iPGM, iPST;  // the memory's sources' crosspoints afterwards
        int iShown;      // the preview row's crosspoint afterwards
    } cases[] = {
        {"unarmed: the preset follows the programme, the row shows the preview", "<PGMSrc>3</PGMSrc><PSTSrc>4</PSTSrc>",
         Mode_Off, 13, 13, 14},
        {"armed: the preset is the preview's", "<PGMSrc>3</PGMSrc><PSTSrc>4</PSTSrc>", Mode_On, 13, 14, 71},
        {"no preview stored and no map: the row is left", "<PGMSrc>2</PGMSrc>", Mode_Off, 12, 12, 71},
        {"M/E 2's programme return is black on M/E 1", "<PGMSrc>5</PGMSrc>", Mode_Off, 71, 71, 71},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        bank.reset();
        bank = std::make_unique<MixerEffect>(0);
        const int iShownBefore = bank->GetPVWBusInfo().sFrameInputInfo.eInputNum;
        auto memory = MemoryFromXML(std::string("<ME Num=\"0\">") + c.szStored + "</ME>");
        // The recall works on frame settings built from Live(), and the results are read back from
        // them. The shown preview row is read from the bank.
        auto frame = std::make_unique<FrameSettings>(Live());
        auto& bankSettings = frame->m_MECardSettings.m_FMESettings[0];
        bankSettings.m_BGSettings.SetArmMode(c.eArm);
        // Every test-pattern setting of the programme output is set, so the check afterwards shows
        // that the recall clears all of them.
        bankSettings.m_MESettings.GetPGMOutputSettings().GetTestPatternSettings().SetAll();
        bank->HandlePresetRecall(frame.get(), memory.get());
        EXPECT_EQ(bankSettings.m_BGSettings.m_PGMSrcSettings.GetXPTInput(), c.iPGM);
        EXPECT_EQ(bankSettings.m_BGSettings.m_PSTSrcSettings.GetXPTInput(), c.iPST);
        const int iShown = bank->GetPVWBusInfo().sFrameInputInfo.eInputNum;
        // In the shown-row column, 71 means the row keeps the value it had before the recall.
        EXPECT_EQ(iShown, c.iShown == 71 ? iShownBefore : c.iShown);
        EXPECT_FALSE(bankSettings.m_MESettings.GetPGMOutputSettings().GetTestPatternSettings().AnythingSet());
    }
}

// --- threads --------------------------------------------------------------------------------------------

TEST_F(BankFixture, PressesAndFrameReportsFromTwoThreads)
{
    PressWhileReporting(
        [this](int i)
        {
            // The reporter cycles the programme through crosspoints 11 to 16 and moves the lever
            // between its start and its middle. The presser alternates rows across buttons 1 to 6.
            ReportSource(ePGMSrc, 11 + i % 6);
            Event(MIXER_TBAR_VALUE, i % 2 ? "1 0 2048" : "1 0 0");
        },
        [this](int i) { Press(i % 2 ? ME_BUS_PGM_IN_BTN : ME_BUS_PVW_IN_BTN, 1 + i % 6); });
    // At least 100 programme routes must get through while the reports run.
    EXPECT_GE(Calls({"SetProgramSource"}).size(), 100u);
}

// The tally's and the menu's questions come from their own threads while the
// frame's reports change the rows, the key flags and the lamps: every answer
// is one the bank held, and once the reports stop the answers are the last
// reports'.
TEST_F(BankFixture, QuestionsFromAnotherThreadWhileTheFrameReports)
{
    auto& hme = Live().m_MECardSettings.m_HMESettings;
    hme.m_BGSettings.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
    // The half mixer takes M/E 1's return, so the final lamp checks expect red once the key is on
    // programme.
    hme.m_BGSettings.m_PGMSrcSettings.SetXPTInput(XPTInput_FME0_PGM_RTN);
    const int iBefore = bank->GetPGMBusInfo().sFrameInputInfo.eInputNum;
    std::vector<int> programmes;
    PressWhileReporting(
        [this](int i)
        {
            ReportSource(ePGMSrc, 11 + i % 6);
            ReportSource(ePGMSrc, 0, 0, HALF_MIXER_PANEL);
            Event(KEY_ON_PVW_PGM, i % 2 ? "1 0 0 1 0" : "1 0 0 0 1");
            Event(MIXER_TRANS_PROGRESS, i % 2 ? "1 0 1" : "1 0 0");
            Event(FTB_BLACK_MODE, i % 2 ? "1" : "0");
        },
        [&](int)
        {
            programmes.push_back(bank->GetPGMBusInfo().sFrameInputInfo.eInputNum);
            bank->GetPVWBusInfo();
            bank->GetKeyAlphaBusInfo(0);
            bank->GetKeyFillBusInfo(1);
            bank->GetProgramBusActiveBtnValue();
            bank->GetPreviewBusActiveBtnValue();
            bank->GetKeyBusActiveBtnValue(0);
            bank->GetKeyOnPGM(0);
            bank->GetKeyOnPVW(0);
        });
    // Every programme seen from the questioning thread is either the starting value or one of the
    // reported crosspoints 11 to 16.
    for (int iXPT : programmes)
        EXPECT_TRUE(iXPT == iBefore || (iXPT >= 11 && iXPT <= 16)) << iXPT;
    // These final reports run on one thread, so the answers afterwards must match them exactly.
    ReportSource(ePGMSrc, 14);
    Event(KEY_ON_PVW_PGM, "1 0 0 0 1");
    Event(FTB_BLACK_MODE, "0");
    EXPECT_EQ(bank->GetPGMBusInfo().sFrameInputInfo.eInputNum, 14);
    EXPECT_TRUE(bank->GetKeyOnPGM(0));
    EXPECT_FALSE(bank->GetKeyOnPVW(0));
    EXPECT_EQ(bank->GetProgramBusActiveBtnValue(), BUTTON_RED);
    EXPECT_EQ(bank->GetKeyBusActiveBtnValue(0), BUTTON_RED);
}

// The key's type and fill reports read the rest of the key from the mirror
// while the main loop writes it (under the model lock), and take what the
// mirror holds.
TEST_F(BankFixture, KeyReportsReadTheKeyWhileTheMirrorIsWritten)
{
    KeySettings& key = Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
    PressWhileReporting(
        [&](int i)
        {
            // The main loop's writes go through the model guard, so the mirror's fill type and key
            // type change together.
            auto guard = m_pFrame->ModelGuard();
            key.SetFillType(i % 2 ? KeyFillType_Self : KeyFillType_Split);
            key.SetType(i % 3 ? KeyType_Luma : KeyType_Linear);
        },
        [this](int i)
        {
            Event(MIXER_KEY_TYPE, "1 0 0 0");
            Event(MIXER_KEY_FILL_VALUE, i % 2 ? "1 0 0 2" : "1 0 0 3");
            Event(KEY_SOURCE_ALL, "1 0 0 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0 0");
        });
    {
        auto guard = m_pFrame->ModelGuard();
        key.SetFillType(KeyFillType_Matte);
        key.SetType(KeyType_Linear);
    }
    Event(MIXER_KEY_TYPE, "1 0 0 0");
    EXPECT_EQ(bank->GetKeyFillType(0), KeyFillType_Matte);
    // The fill report reads the key's type from the mirror, so the type comes back linear even
    // though the last type report carried 0.
    Event(MIXER_KEY_FILL_VALUE, "1 0 0 1");
    EXPECT_EQ(bank->GetKeyType(0), eKT_Linear);
    EXPECT_EQ(bank->GetKeyFillType(0), KeyFillType_PST);
}
} // namespace
