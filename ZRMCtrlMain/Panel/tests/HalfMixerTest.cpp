// The half mixer over the test's bus map, the frame object's recording link
// and handler tree and the recording panel: presses to frame commands (armed
// and unarmed, the downstream key's routes, map mode), the rows sharing the
// physical preview row, shift, the lamp table, the frame events as one
// table (well-formed and malformed payloads), the downstream key's fill
// rules, a linear key's pair of rows, memory recall; presses and events
// from two threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BankTestSupport.h"
#include "FrameTestSupport.h"
#include "ctrlpanel/HalfMixer.h"
#include "frameobj/FrameListenerEvent.h"
#include "memories/CtrlMemSettings.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace banktest;

// Each test builds a fresh half mixer for instance 0 over the shared bank fixture. The handler
// tree callback counts the alpha-row requests the mixer sends, and Event answers them before the
// next frame event, playing the controller's part.
class HalfFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        // The log and panel are emptied after construction, so the mixer's start-up commands and
        // lamps never appear in a test's expectations.
        half = std::make_unique<HalfMixer>(0);
        log.Clear();
        panel.Take();
        // The controller's handler reports each row the section asks for
        // (the alpha row, the only one it asks for itself).
        tree.onDocument = [this](const std::string& text)
        {
            // Each document naming Key1BusType is one row request. It is only counted here; Event
            // answers it before the next frame event.
            if (text.find("Key1BusType") != std::string::npos)
                ++m_iRowReportsDue;
        };
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it is removed before the mixer and the fixture go
        // away.
        tree.onDocument = nullptr;
        half.reset();
        // Tests change the live key's type and chroma mode (linear keys, the fill table). Both go
        // back to luma and off so that later tests start from the same key.
        Key().SetType(KeyType_Luma);
        Key().SetChromaKeyMode(Mode_Off);
        BankFixtureBase::TearDown();
    }
    KeySettings& Key() { return Live().m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings; }
    tag_eSysErrors Press(eHalfMixerObj eObj, int iButton)
    {
        // The result is the press's own. The release follows at once so no key stays held, since a
        // row refuses a third held key.
        const tag_eSysErrors e = half->ButtonEvent(eObj, BUTTON_PRESSED, iButton);
        half->ButtonEvent(eObj, BUTTON_RELEASED, iButton);
        return e;
    }
    // A frame event, after the reports of the rows the section asked for.
    tag_eSysErrors Event(eFrameListenerEvent e, const std::string& s)
    {
        // exchange(0) reads and zeroes the count in one step, so when two threads call Event each
        // owed report is answered once. Every answer is "0 0 0 0", the alpha row; "0 0 0 1" would
        // show the fill row.
        for (int n = m_iRowReportsDue.exchange(0); n > 0; --n)
            half->ObserverUpdate(MIXER_KEY_BUS_TYPE_VALUE, "0 0 0 0");
        return half->ObserverUpdate(e, s.c_str());
    }
    eLEDValue Value(BusStateBaseVirtual* pBus, int iButton)
    {
        // Starts off, so a button the bus gives no value for reads as unlit.
        eLEDValue v = BUTTON_OFF;
        pBus->GetBtnLogicValue(static_cast<eButtonNumIdxType>(iButton), &v);
        return v;
    }
    eLEDValue Value(eHalfMixerObj eObj, int iButton) { return Value(half->GetBus(eObj), iButton); }
    // SOURCE_ALL of the half mixer for a label (ePGMSrc, ePSTSrc) and crosspoint.
    void ReportSource(int iLabel, int iXPT)
    {
        // The payload has thirteen fields, with the label fourth and the crosspoint sixth. For
        // example, ReportSource(ePGMSrc, 14) sends "0 0 0 <ePGMSrc> 0 14 0 0 0 0 0 0 0".
        Event(SOURCE_ALL, "0 0 0 " + std::to_string(iLabel) + " 0 " + std::to_string(iXPT) + " 0 0 0 0 0 0 0");
    }
    // KEY_SOURCE_ALL of the DSK: alpha and fill crosspoints.
    void ReportKey(int iAlpha, int iFill)
    {
        // The payload has nineteen fields, with the alpha fifth and the fill twelfth. The 18-field
        // form in the malformed table changes nothing.
        Event(KEY_SOURCE_ALL, "0 0 0  0 " + std::to_string(iAlpha) + " 0 0 0 0 0  0 " + std::to_string(iFill) +
                                  " 0 0 0 0 0  0 0");
    }
    // "0 1" holds the DSK button and "0 0" releases it. Holding it turns the preview row into the
    // key's row.
    void HoldDSK(bool bHeld) { Event(DSK_BUTTON_EVENT, bHeld ? "0 1" : "0 0"); }
    // Lines the controller's handlers were given that carry this text.
    size_t ControllerDocs(const std::string& text)
    {
        // Counts the documents given to the controller's handlers that contain text, such as
        // PVWLED lamp reports or Key1BusType row requests.
        const Lines docs = Calls({"ProcessXML"});
        return std::count_if(docs.begin(), docs.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::unique_ptr<HalfMixer> half;
    // Atomic because the two-thread test adds requests and answers them from both threads.
    std::atomic<int> m_iRowReportsDue{0};
};

// The expected description of crosspoint iXPT, in the form the recorded link lines carry, so
// expectations compare text with text.
std::string D(int iXPT) { return Describe(XPT(X(iXPT))); }

// --- presses -----------------------------------------------------------------------------------------

TEST_F(HalfFixture, ProgrammeAndPreviewPressesFollowTheBackgroundArm)
{
    // expected is the exact command list of one press of button 3, whose crosspoint is 13.
    struct Case
    {
        eHalfMixerObj eObj;
        bool bArmed;
        Lines expected;
    } cases[] = {
        // Unarmed the preview follows the programme.
        {HME_BUS_PGM_IN_BTN, false, {"SetProgramSource 0 0 " + D(13), "SetPGMLastBtn 0 0 3 null",
                                     "SetPreviewSource 0 0 " + D(13) + " 1"}},
        {HME_BUS_PGM_IN_BTN, true, {"SetProgramSource 0 0 " + D(13), "SetPGMLastBtn 0 0 3 null"}},
        {HME_BUS_PVW_IN_BTN, true, {"SetPreviewSource 0 0 " + D(13) + " 1", "SetPVWLastBtn 0 0 3 null"}},
        // Unarmed a preview press only tells the controller what the panel shows.
        {HME_BUS_PVW_IN_BTN, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eObj) + " armed " + std::to_string(c.bArmed));
        // The settings mirror and the mixer are armed together, so both agree on the arm state
        // before the press.
        ArmMirror(HALF_MIXER_PANEL, 0, c.bArmed);
        half->HandleBGArmMode(c.bArmed ? ON : OFF, false);
        log.Clear();
        EXPECT_EQ(Press(c.eObj, 3), eERR_OK);
        EXPECT_EQ(Sent(), c.expected);
    }
    // The last case left the mixer unarmed. A preview press then sends no link command, only one
    // document to the controller's handlers.
    log.Clear();
    Press(HME_BUS_PVW_IN_BTN, 4);
    EXPECT_EQ(Calls({"ProcessXML"}).size(), 1u) << "the shown preview goes to the controller's handlers";
    log.Clear();
    Press(HME_BUS_PGM_IN_BTN, 9);
    EXPECT_TRUE(Sent().empty()) << "an unassigned button routes nothing";
}

TEST_F(HalfFixture, TheDSKButtonTurnsThePreviewRowIntoTheKeysRow)
{
    // Button 2 gets the linear fill 25, which the linear case sends alongside alpha 12 in one
    // command.
    MapFill(2, X(25));
    struct Case
    {
        const char* szName;
        const char* szType; // MIXER_KEY_TYPE: type instance key keytype
        bool bFillShown;
        bool bExternal;
        Lines expected;
    } cases[] = {
        {"luma: the alpha", "0 0 0 0", false, false,
         {"SetKeyAlphaSource 0 0 0 " + D(12), "SetKeyAlphaLastBtn 0 0 0 2 null"}},
        {"chroma with the fill row shown: the fill", "0 0 0 2", true, false,
         {"SetKeyFillSource 0 0 0 " + D(12), "SetKeyFillLastBtn 0 0 0 2 null"}},
        {"linear: alpha and the button's linear fill together", "0 0 0 1", false, false,
         {"SetKeyAlphaAndFillSource 0 0 0 " + D(12) + " " + D(25), "SetKeyAlphaLastBtn 0 0 0 2 null",
          "SetKeyFillLastBtn 0 0 0 2 null"}},
        {"external inputs are switched off first", "0 0 0 0", false, true,
         {"SetExtDSKMode 0", "SetKeyAlphaSource 0 0 0 " + D(12), "SetKeyAlphaLastBtn 0 0 0 2 null"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The key type goes both to the live settings and, as an event, to the mixer, so both see
        // the same key.
        MirrorKeyType(Key(), c.szType);
        Event(MIXER_KEY_TYPE, c.szType);
        // "0 0 0 1" shows the fill row and "0 0 0 0" the alpha row. The chroma case routes to the
        // fill only with the fill row shown.
        Event(MIXER_KEY_BUS_TYPE_VALUE, c.bFillShown ? "0 0 0 1" : "0 0 0 0");
        // With external inputs on, the route first sends SetExtDSKMode 0, then the key's source.
        Event(DSK_EXT_MODE, c.bExternal ? "1" : "0");
        HoldDSK(true);
        EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_DSK_MODE);
        log.Clear();
        Press(HME_BUS_PVW_IN_BTN, 2);
        Lines sent = Sent();
        // The fill rule runs after every route; only the route is asked for here.
        sent.resize(std::min(sent.size(), c.expected.size()));
        EXPECT_EQ(sent, c.expected);
        // Releasing the DSK button returns the row to preview. A second press of button 2 then
        // sends no key command at all.
        HoldDSK(false);
        EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE);
        log.Clear();
        Press(HME_BUS_PVW_IN_BTN, 2);
        EXPECT_TRUE(Calls({"SetKey"}).empty()) << "released, the row is the preview's again";
    }
}

TEST_F(HalfFixture, MapModeAssignsACrosspointToAPreviewButton)
{
    // The recording GUI control captures the BMDone notice the mixer sends when an assignment
    // finishes.
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    HoldDSK(true);
    // The payload is crosspoint, module and a third field; crosspoint 72 and module 17 are refused
    // further down. The held DSK only decides the mode that map mode later returns to.
    EXPECT_EQ(Event(MAP_BUS_EVENT, "12 2 1"), eERR_OK);
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_MAP_MODE);
    HoldDSK(false); // in map mode only the mode to return to changes
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_MAP_MODE);
    log.Clear();
    // In map mode a programme press and a press of black (button 0) send nothing and leave map
    // mode on.
    Press(HME_BUS_PGM_IN_BTN, 5);
    Press(HME_BUS_PVW_IN_BTN, 0); // black is not a map button
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_MAP_MODE);

    // Button 5 takes crosspoint 12 from the map event, the GUI is told once, and the mixer returns
    // to preview, the mode left by the DSK release.
    Press(HME_BUS_PVW_IN_BTN, 5);
    CtrlBusElement e;
    ASSERT_EQ(Bus().GetInputInfo(5, &e, true), eERR_OK);
    EXPECT_EQ(e.sFrameInputInfo.eInputNum, X(12));
    EXPECT_EQ(e.sFrameInputInfo.eModuleType, Universal_Input_Module);
    EXPECT_EQ(pGui->Calls("FrameValueChanged"), (Lines{"FrameValueChanged \"\" \"BMDone\" \"\""}));
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE) << "back to the mode before";
    EXPECT_TRUE(Sent().empty()) << "an assignment routes nothing";

    // "0 0 0" ends map mode. A FRAME_CONNECTED with 0 as its second field ends it too.
    Event(MAP_BUS_EVENT, "3 1 1");
    EXPECT_EQ(Event(MAP_BUS_EVENT, "0 0 0"), eERR_OK);
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE);
    Event(MAP_BUS_EVENT, "3 1 1");
    Event(FRAME_CONNECTED, "127.0.0.1 0");
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE) << "a lost frame ends map mode";
    // Refused map events leave the mode on preview.
    EXPECT_EQ(Event(MAP_BUS_EVENT, "72 1 1"), eERR_OUT_OF_RANGE) << "no such crosspoint";
    EXPECT_EQ(Event(MAP_BUS_EVENT, "3 17 1"), eERR_OUT_OF_RANGE) << "no such module";
    EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE);
}

TEST_F(HalfFixture, TheThreeRowsOfThePhysicalPreviewRowHoldTheSameKeys)
{
    // Armed, buttons 1 and 2 are held on the preview row. The third is counted but not routed, and
    // the mixer logs the illegal press.
    ArmMirror(HALF_MIXER_PANEL, 0, true);
    half->HandleBGArmMode(ON, false);
    half->ButtonEvent(HME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 1);
    half->ButtonEvent(HME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 2);
    log.Clear();
    frameobj::testing::CapturedLog captured;
    half->ButtonEvent(HME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 3);
    EXPECT_TRUE(Sent().empty()) << "a third key held on one row is not routed";
    const Lines lines = captured.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Mixer Button Press illegal (too many buttons pressed)\n"),
              lines.end());
    const auto held = [this]() { return half->GetBus(HME_BUS_PVW_IN_BTN)->GetButtonPushStateCount(BUTTON_PRESSED); };
    EXPECT_EQ(held(), 3) << "the push is still recorded";
    // The DSK row is the same physical row, so the three held keys stay counted while it is shown.
    half->HandleDSKARMButton(BUTTON_PRESSED); // the alpha row, keys kept
    EXPECT_EQ(held(), 3);
    // Showing the fill row clears all holds of the physical row: the count falls from 3 to 0.
    half->SetFillBusVisible(true); // releases every key of the physical row
    EXPECT_EQ(held(), 0);
    half->ButtonEvent(HME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 4); // on the fill row
    // Button 4 was pressed on the fill row and is still held once the DSK is released and the
    // preview row is back.
    half->HandleDSKARMButton(BUTTON_RELEASED);
    EXPECT_EQ(held(), 1) << "held on the preview row too";
    EXPECT_EQ(half->GetBus(HME_BUS_PGM_IN_BTN)->GetButtonPushStateCount(BUTTON_PRESSED), 0)
        << "the programme row is not mirrored";
}

TEST_F(HalfFixture, ShiftPagesAndTheMEKey)
{
    // Reads a row's shift lamp: ON while shifted, DIM otherwise.
    const auto page = [this](eHalfMixerObj e)
    {
        eLEDValue v = BUTTON_OFF;
        half->GetShiftBtnValue(e, &v);
        return v;
    };
    // Unlatched, shift lasts only while its button is held, and the DSK row shares the preview
    // row's page.
    half->ButtonEvent(HME_BUS_PVW_SHIFT_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(page(HME_BUS_PVW_SHIFT_BTN), BUTTON_ON) << "unlatched: shifted while held";
    half->HandleDSKARMButton(BUTTON_PRESSED);
    EXPECT_EQ(page(HME_BUS_PVW_SHIFT_BTN), BUTTON_ON) << "the DSK row shares the page";
    half->HandleDSKARMButton(BUTTON_RELEASED);
    half->ButtonEvent(HME_BUS_PVW_SHIFT_BTN, BUTTON_RELEASED, 0);
    EXPECT_EQ(page(HME_BUS_PVW_SHIFT_BTN), BUTTON_DIM);

    // Latched, a press and release of programme shift toggles it on. Preview shift is pressed but
    // not released. Unlatching then returns both rows to DIM.
    half->SetShiftBtnLatched(true);
    half->ButtonEvent(HME_BUS_PGM_SHIFT_BTN, BUTTON_PRESSED, 0);
    half->ButtonEvent(HME_BUS_PGM_SHIFT_BTN, BUTTON_RELEASED, 0);
    half->ButtonEvent(HME_BUS_PVW_SHIFT_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(page(HME_BUS_PGM_SHIFT_BTN), BUTTON_ON) << "latched: each press toggles";
    half->SetShiftBtnLatched(false);
    EXPECT_EQ(page(HME_BUS_PGM_SHIFT_BTN), BUTTON_DIM) << "unlatching returns both rows";
    EXPECT_EQ(page(HME_BUS_PVW_SHIFT_BTN), BUTTON_DIM);

    // ME1 maps to 41, shifted ME1 to 42 and ME2 to 43. Each case presses key 0 or 1 on the
    // programme ME object and expects exactly one programme route.
    Map(BUTTON_ME1, X(41));
    Map(BUTTON_ME1_SHIFT, X(42));
    Map(BUTTON_ME2, X(43));
    struct Case
    {
        bool bShifted;
        int iKey;
        int iXPT;
    } cases[] = {{false, 0, 41}, {true, 0, 42}, {false, 1, 43}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iXPT);
        // Programme shift is held only around the press, then released, so the next case starts
        // unshifted.
        if (c.bShifted)
            half->ButtonEvent(HME_BUS_PGM_SHIFT_BTN, BUTTON_PRESSED, 0);
        log.Clear();
        Press(HME_BUS_PGM_ME_BTN, c.iKey);
        const Lines sent = Calls({"SetProgramSource"});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], "SetProgramSource 0 0 " + D(c.iXPT));
        if (c.bShifted)
            half->ButtonEvent(HME_BUS_PGM_SHIFT_BTN, BUTTON_RELEASED, 0);
    }
}

TEST_F(HalfFixture, ObjectsWithoutARowAreRefused)
{
    // Transition objects, the LCD and values outside the enum (22, -1) have no button row, so a
    // press on them is refused.
    for (int e : {int(HME_TRANS_TBAR), int(HME_TRANS_DSK_LED), int(HME_TRANS_TBAR_LED_TOP), int(HME_BUS_BTN_LCD),
                  int(HME_TRANS_FX_BTN), 22, -1})
        EXPECT_EQ(half->ButtonEvent(static_cast<eHalfMixerObj>(e), BUTTON_PRESSED, 1), eERR_OUT_OF_RANGE) << e;
    EXPECT_EQ(half->ToggleShiftButton(HME_BUS_PGM_IN_BTN), eERR_OUT_OF_RANGE);
    EXPECT_EQ(half->SetShiftBtnValue(HME_TRANS_BG_BTN, BUTTON_ON), eERR_OUT_OF_RANGE);
    // Button 200 is past the row. Key 1 does not exist, since the DSK is key 0, so its last button
    // is unknown.
    EXPECT_EQ(half->UpdateBusButtonPush(HME_BUS_PGM_IN_BTN, static_cast<eButtonNumIdxType>(200), BUTTON_PRESSED),
              eERR_OUT_OF_RANGE);
    EXPECT_EQ(half->GetKeyCutLastBtn(1), BUTTON_UNKNOWN);
}

// --- lamps ---------------------------------------------------------------------------------------------

TEST_F(HalfFixture, TheLampTable)
{
    // Each case sets the arm, key, fade-to-black and transition state, then moves the T-bar, and
    // reads the active lamps of the programme, preview and DSK rows.
    struct Case
    {
        const char* szName;
        bool bBGArmed, bDSKArmed, bDSKOnPGM, bFTB, bFTBRunning, bTrans;
        int iTBar;
        eLEDValue ePGM, ePVW, eDSK;
    } cases[] = {
        {"idle", false, false, false, false, false, false, 0, BUTTON_RED, BUTTON_ON, BUTTON_ON},
        {"armed mid-travel", true, true, false, false, false, false, 2000, BUTTON_RED, BUTTON_RED, BUTTON_RED},
        {"armed mid-travel under black", true, false, false, true, false, false, 2000, BUTTON_DIM_RED,
         BUTTON_DIM_RED, BUTTON_ON},
        {"black fading", true, false, false, true, true, false, 2000, BUTTON_RED, BUTTON_RED, BUTTON_ON},
        {"armed at the end", true, true, false, false, false, false, 4096, BUTTON_RED, BUTTON_ON, BUTTON_ON},
        {"armed, transition running", true, true, false, false, false, true, 0, BUTTON_RED, BUTTON_RED,
         BUTTON_RED},
        {"unarmed mid-travel", false, false, false, false, false, false, 2000, BUTTON_RED, BUTTON_ON, BUTTON_ON},
        {"DSK on programme", false, false, true, false, false, false, 0, BUTTON_RED, BUTTON_ON, BUTTON_RED},
    };
    // For example, armed at 2000 both background rows are RED, and at 4096 preview is ON again.
    // Under black, not fading, they drop to DIM_RED. While black fades they are RED.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The T-bar value is sent last, after every other state of the case, so the lamps are read
        // with the whole case applied.
        ArmMirror(HALF_MIXER_PANEL, 0, c.bBGArmed);
        Event(MIXER_BG_ARM_STATE_NO_UPDATE, c.bBGArmed ? "0 0 1" : "0 0 0");
        // on preview only: armed; on programme only: armed, on air
        Event(KEY_ON_PVW_PGM, c.bDSKOnPGM ? "0 0 0 0 1" : c.bDSKArmed ? "0 0 0 1 0" : "0 0 0 0 0");
        Event(FTB_BLACK_MODE, c.bFTB ? "1" : "0");
        Event(FTB_AUTO_TRANS_PROGRESS, c.bFTBRunning ? "1" : "0");
        Event(MIXER_TRANS_PROGRESS, c.bTrans ? "0 0 1" : "0 0 0");
        Event(MIXER_TBAR_VALUE, "0 0 " + std::to_string(c.iTBar));
        EXPECT_EQ(half->GetProgramBusActiveBtnValue(), c.ePGM);
        EXPECT_EQ(half->GetPreviewBusActiveBtnValue(), c.ePVW);
        EXPECT_EQ(half->GetKeyBusActiveBtnValue(), c.eDSK);
    }
}

TEST_F(HalfFixture, ThePreviewLampFollowsTheTBarAndTheFrameHearsOnlyChanges)
{
    // Armed, a preset report of crosspoint 14 lights preview button 4 ON.
    ArmMirror(HALF_MIXER_PANEL, 0, true);
    Event(MIXER_BG_ARM_STATE_NO_UPDATE, "0 0 1");
    ReportSource(ePSTSrc, 14);
    EXPECT_EQ(Value(HME_BUS_PVW_IN_BTN, 4), BUTTON_ON);
    log.Clear();
    // Mid-travel the lamp turns RED and one PVWLED document goes to the controller. At 2100 it
    // stays RED and no further document is sent.
    Event(MIXER_TBAR_VALUE, "0 0 2000");
    EXPECT_EQ(Value(HME_BUS_PVW_IN_BTN, 4), BUTTON_RED);
    Event(MIXER_TBAR_VALUE, "0 0 2100");
    EXPECT_EQ(ControllerDocs("PVWLED"), 1u) << "told once, when the value changed";
    Event(FTB_BLACK_MODE, "1");
    // Under black the lamp is DIM_RED, but no document follows.
    Event(MIXER_TBAR_VALUE, "0 0 2200");
    EXPECT_EQ(Value(HME_BUS_PVW_IN_BTN, 4), BUTTON_DIM_RED);
    Event(FTB_BLACK_MODE, "0");
    // At 4096, the end of travel, the lamp is ON again and a second document is sent. 5000 is past
    // the range and refused.
    Event(MIXER_TBAR_VALUE, "0 0 4096");
    EXPECT_EQ(Value(HME_BUS_PVW_IN_BTN, 4), BUTTON_ON);
    // Fade to black relights the row without telling the frame: dim red and
    // red are both on air to the other sections.
    EXPECT_EQ(ControllerDocs("PVWLED"), 2u);
    EXPECT_EQ(Event(MIXER_TBAR_VALUE, "0 0 5000"), eERR_OUT_OF_RANGE);
}

TEST_F(HalfFixture, AProgrammeReportLightsOneButtonAndAMatchingReportSendsNothing)
{
    // Programme 14 lights only button 4, in RED, and the panel gets one colour line.
    ReportSource(ePGMSrc, 14);
    int iLit = 0;
    for (int b = 0; b < 72; ++b)
        iLit += Value(HME_BUS_PGM_IN_BTN, b) > BUTTON_DIM;
    EXPECT_EQ(iLit, 1);
    EXPECT_EQ(Value(HME_BUS_PGM_IN_BTN, 4), BUTTON_RED);
    EXPECT_EQ(half->GetPGMLastBtn(), BUTTON_4);
    EXPECT_EQ(panel.Take(), (Lines{"Colours hme 0 14 4 255/195/0/0 0"})) << "only the lit button changed";
    // The same report again changes no lamp, so the panel gets nothing.
    ReportSource(ePGMSrc, 14);
    EXPECT_TRUE(panel.Take().empty());
    // The lock-out lives in the shared system variables, so it is cleared again before the test
    // ends.
    GetSystemVars()->SetPGMLockedOut(true);
    ReportSource(ePGMSrc, 13);
    EXPECT_TRUE(panel.Take().empty()) << "nothing is lit while programme is locked out";
    GetSystemVars()->SetPGMLockedOut(false);
}

TEST_F(HalfFixture, ALinearKeyLightsTheButtonOfBothItsSourcesOnBothRows)
{
    // Buttons 7 and 8 share alpha 17 but have fills 27 and 28. A key report of 17 with fill 27
    // therefore matches button 7 only.
    Key().SetType(KeyType_Linear);
    Map(7, X(17));
    MapFill(7, X(27));
    Map(8, X(17)); // the same alpha, another fill
    MapFill(8, X(28));
    Event(MIXER_KEY_TYPE, "0 0 0 1");
    HoldDSK(true);
    ReportKey(17, 27);
    for (const auto& [eRow, szName] : {std::pair{0, "alpha"}, std::pair{1, "fill"}})
    {
        SCOPED_TRACE(szName);
        // Each row is shown in turn and all 72 buttons are read. Only button 7 is lit, on the
        // alpha row and on the fill row.
        half->SetFillBusVisible(eRow == 1);
        BusStateBaseVirtual* pBus = half->GetBus(HME_BUS_PVW_IN_BTN);
        for (int b = 0; b < 72; ++b)
            EXPECT_EQ(Value(pBus, b) > BUTTON_DIM, b == 7) << b;
    }
    EXPECT_EQ(half->GetKeyCutLastBtn(0), BUTTON_7);
    EXPECT_EQ(half->GetKeyFillLastBtn(0), BUTTON_7);
}

TEST_F(HalfFixture, TheDumpsShowTheRowsAndTheTracebackIsBounded)
{
    // Programme 14 lights button 4 and preview button 2 is held before the three dumps are
    // printed.
    ReportSource(ePGMSrc, 14);
    half->ButtonEvent(HME_BUS_PVW_IN_BTN, BUTTON_PRESSED, 2);
    frameobj::testing::CapturedLog captured;
    half->PrintBtnValues(3);
    half->PrintBtnPressed(1);
    half->PrintBtnColors(2);
    checkTraceback();
    const Lines lines = captured.Lines();
    // Returns the line starting with head after skipping uiSkip such lines, or an empty string if
    // there is none. Skips of 0, 1 and 2 read the value, push and colour dumps in print order.
    const auto row = [&lines](const std::string& head, size_t uiSkip)
    {
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0 && uiSkip-- == 0)
                return l;
        return std::string();
    };
    EXPECT_EQ(row("PG- ", 0).substr(0, 19), "PG- 1  1  1  1  4  ") << "values: black and 1-3 dim, 4 red";
    // The size works out as 4 for the head, 71 buttons at 3 characters each, 3 for NA, 3 for the
    // shift value and 1 for the newline: 224 in all.
    EXPECT_EQ(row("PG- ", 0).size(), 4 + 71 * 3 + 3 + 3 + 1u) << "71 buttons, NA and the shift value";
    EXPECT_EQ(row("PV- ", 1).substr(0, 13), "PV- 0  0  1  ") << "pushes: button 2 held";
    // 4 + 13 * 9 + 1 = 122, that is 13 entries of 9 characters between the head and the newline.
    EXPECT_EQ(row("PG- ", 2).size(), 4 + 13 * 9u + 1) << "colours: 12 buttons and the shift lamp";
    // The traceback must open and close, with at least one line and at most 100 between the
    // markers.
    const auto begin = std::find(lines.begin(), lines.end(), "<traceback>\n");
    const auto end = std::find(lines.begin(), lines.end(), "<end traceback>\n");
    ASSERT_NE(begin, lines.end());
    ASSERT_NE(end, lines.end());
    EXPECT_GT(end - begin, 1);
    EXPECT_LE(end - begin, 101);
}

TEST_F(HalfFixture, SwitchingOffSendsBlackEvenWhileProgrammeIsLockedOut)
{
    // The rows' lamps (the transition area's are its own: it repaints its
    // kept values whatever the lock-out and darkens its 8 lamps with the panel).
    const auto rowLamps = [](const Lines& all)
    {
        // Keeps the lines for objects from the programme input row to the LCD. The object is read
        // from the number after "Colours hme 0 ", which is 14 characters long.
        Lines rows;
        for (const std::string& l : all)
            if (l.rfind("Colours hme 0 ", 0) == 0 && std::stoi(l.substr(14)) >= HME_BUS_PGM_IN_BTN &&
                std::stoi(l.substr(14)) <= HME_BUS_BTN_LCD)
                rows.push_back(l);
        return rows;
    };
    // Locked out, a backlight refresh lights no row lamp.
    GetSystemVars()->SetPGMLockedOut(true);
    half->SendInitData(eALL_PANEL, HW_UPDATE_BUTTON_BACKLIGHT);
    EXPECT_TRUE(rowLamps(panel.Take()).empty()) << "locked out, the rows are not lit";
    // Switching off sends 26 row lamps and 8 transition-area lamps. The row lamps all carry the
    // same colour field, and the programme shift lamp comes last.
    EXPECT_EQ(half->TurnOFFPanel(), eERR_OK);
    const Lines all = panel.Take();
    const Lines lamps = rowLamps(all);
    GetSystemVars()->SetPGMLockedOut(false);
    EXPECT_EQ(all.size() - lamps.size(), 8u) << "the transition area's lamps go dark too";
    ASSERT_EQ(lamps.size(), 2 * 11 + 4u);
    for (const std::string& l : lamps)
        EXPECT_NE(l.find(" 255/0/0/0 0"), std::string::npos) << l;
    EXPECT_EQ(lamps.back(), "Colours hme 0 16 0 255/0/0/0 0") << "the programme shift lamp last";

    // Unlocked, a bus-panel refresh alone relights both rows: 26 lamps.
    half->SendInitData(eBUS_PANEL, HW_UPDATE_BUTTON_BACKLIGHT);
    // Each row: buttons 1 to 10, the ME key, black and the shift lamp.
    EXPECT_EQ(rowLamps(panel.Take()).size(), 2 * 13u);
}

// --- events ---------------------------------------------------------------------------------------------

TEST_F(HalfFixture, TheEventTable)
{
    // Programme 13 and key alpha 12 with fill 40 are reported first. The unarm case copies 13 to
    // the preview, and the force-fill case sends 12, the alpha, as fill.
    ReportSource(ePGMSrc, 13);
    ReportKey(12, 40);
    log.Clear();
    struct Case
    {
        eFrameListenerEvent e;
        const char* szPayload;
        tag_eSysErrors eResult;
        Lines sent; // link commands
    } cases[] = {
        {DSK_ARM_STATE, "0 2", eERR_OUT_OF_RANGE, {}},
        {MIXER_BG_ARM_STATE, "0 0 2", eERR_OUT_OF_RANGE, {}},
        {MIXER_BG_ARM_STATE_NO_UPDATE, "0 0 -1", eERR_OUT_OF_RANGE, {}},
        // Armed with the DSK on neither programme nor preview: the next transition takes it.
        {DSK_ARM_STATE, "0 1", eERR_OK, {"SetKeyPSTMode 0 0 0 1 null"}},
        {DSK_ARM_STATE, "0 0", eERR_OK, {"SetKeyPSTMode 0 0 0 0 null"}},
        {DSK_ARM_STATE, "1 1", eERR_OK, {}}, // not this half mixer
        // Unarmed the frame's preview becomes the programme's (as the frame
        // reported it); no preview button is lit to recolour.
        {MIXER_BG_ARM_STATE, "0 0 0", eERR_NOT_FOUND, {"SetPreviewSource 0 0 {0/0/13/0/0/0/0/0/0/31} 1"}},
        {MIXER_BG_ARM_STATE, "1 0 1", eERR_OK, {}}, // an M/E's
        {MIXER_KEY_FORCE_FILL_TO_SELF, "0 0 0 0", eERR_OK, {"SetKeyFillSource 0 0 0 {0/0/12/0/0/0/0/0/0/31}"}},
        {MASTER_ME2_CTRL, "1", eERR_OK, {}},
        {static_cast<eFrameListenerEvent>(9999), "1 2 3", eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.e) + " " + c.szPayload);
        log.Clear();
        EXPECT_EQ(Event(c.e, c.szPayload), c.eResult);
        // Only these four commands are compared. The unknown event 9999 and the events for another
        // mixer send none of them.
        EXPECT_EQ(Calls({"SetKeyPSTMode", "SetProgramSource", "SetPreviewSource", "SetKeyFillSource"}), c.sent);
    }

    // State the events leave behind.
    Event(KEY_ON_PVW_PGM, "0 0 0 1 0");
    // KEY_ON_PVW_PGM arms the DSK only for key 0 on preview and not on programme: "0 0 0 1 0"
    // arms, while "0 0 0 1 1" and key 1 leave it off.
    EXPECT_EQ(half->GetDSKArmMode(), ON);
    Event(KEY_ON_PVW_PGM, "0 0 0 1 1");
    EXPECT_EQ(half->GetDSKArmMode(), OFF);
    Event(KEY_ON_PVW_PGM, "0 0 1 1 0");
    EXPECT_EQ(half->GetDSKArmMode(), OFF) << "the DSK is key 0";
    // Fill value 3 gives matte and a following 4 leaves matte in place. Likewise key type 3 after
    // 2 leaves chroma.
    Event(MIXER_KEY_FILL_VALUE, "0 0 0 3");
    EXPECT_EQ(half->GetDSKFillType(), KeyFillType_Matte);
    Event(MIXER_KEY_FILL_VALUE, "0 0 0 4");
    EXPECT_EQ(half->GetDSKFillType(), KeyFillType_Matte);
    Event(MIXER_KEY_TYPE, "0 0 0 2");
    EXPECT_EQ(half->GetDSKType(), eKT_Chroma);
    Event(MIXER_KEY_TYPE, "0 0 0 3");
    EXPECT_EQ(half->GetDSKType(), eKT_Chroma);
    Event(DSK_EXT_MODE, "1");
    EXPECT_EQ(half->GetExtDSKMode(), Mode_On);
    Event(MIXER_KEY_BUS_TYPE_VALUE, "0 0 0 1");
    EXPECT_TRUE(half->GetFillBusVisible());
}

TEST_F(HalfFixture, PresetReportsFollowTheArmAndALostFrameForgetsThePreviewButton)
{
    // Unarmed with no preview button, a preset report makes the preview matte. Once a button is
    // set, a further unarmed report changes nothing.
    ReportSource(ePSTSrc, 15);
    EXPECT_EQ(half->GetPVWBusInfo().sFrameInputInfo.eSrcType, SrcType_Matte) << "unarmed without a button: black";
    half->SetPVWLastBtn(BUTTON_2);
    const CtrlBusElement before = half->GetPVWBusInfo();
    ReportSource(ePSTSrc, 16);
    EXPECT_TRUE(half->GetPVWBusInfo() == before) << "unarmed with a button: nothing";
    // Armed, crosspoint 15 sets the preview and its button 5. A FRAME_CONNECTED with 0 as its
    // second field then forgets the button.
    ArmMirror(HALF_MIXER_PANEL, 0, true);
    Event(MIXER_BG_ARM_STATE_NO_UPDATE, "0 0 1");
    ReportSource(ePSTSrc, 15);
    EXPECT_EQ(half->GetPVWBusInfo().sFrameInputInfo.eInputNum, X(15));
    EXPECT_EQ(half->GetPVWLastBtn(), BUTTON_5);
    Event(FRAME_CONNECTED, "127.0.0.1 0");
    EXPECT_EQ(half->GetPVWLastBtn(), BUTTON_UNKNOWN);
}

TEST_F(HalfFixture, TheKeyMatteResendsTheFillOnceWhenAsked)
{
    // Matte fill with key alpha 12 and fill 40. The flag lets one matte report with a changed
    // value re-send the fill.
    Event(MIXER_KEY_FILL_VALUE, "0 0 0 3");
    ReportKey(12, 40);
    log.Clear();
    const std::string same = "0 0 0 16014 26198 61440";
    half->SetKeyMatteUpdateSrcFlag(true);
    Event(KEY_MATTE, same);
    EXPECT_TRUE(Calls({"SetKeyFillSource"}).empty()) << "the stored matte again changes nothing";
    Event(KEY_MATTE, "0 0 0 16014 26198 100");
    EXPECT_EQ(Calls({"SetKeyFillSource"}).size(), 1u) << "a changed Cr re-sends once";
    Event(KEY_MATTE, "0 0 0 16014 26198 200");
    EXPECT_EQ(Calls({"SetKeyFillSource"}).size(), 1u) << "the flag was used up";
}

// Payloads too short, numbers out of range or fields that select nothing
// change nothing and index nothing.
TEST_F(HalfFixture, MalformedPayloadsChangeNothing)
{
    // Programme button 4 and preview button 2 are set first. Every malformed payload must leave
    // these, the key, the arm, the mode and the lamp state as they are, and send nothing.
    ReportSource(ePGMSrc, 14);
    half->SetPVWLastBtn(BUTTON_2);
    const CtrlBusElement alpha = half->GetDSKAlphaBusInfo();
    // A 300-character address, to check that a long FRAME_CONNECTED payload changes nothing.
    const std::string longAddress(300, '7');
    const struct
    {
        eFrameListenerEvent e;
        std::string payload;
    } cases[] = {
        {MIXER_BG_PGM_LAST_BTN, "0 0 999"},
        {MIXER_BG_PGM_LAST_BTN, "0 0 -5"},
        {MIXER_BG_PGM_LAST_BTN, "0 0"},
        {MIXER_KEY_ALPHA_LAST_BTN, "0 0 0 74"},
        {MIXER_KEY_ALPHA_LAST_BTN, "0 0 9 3"},
        {MIXER_KEY_TYPE, "0 0 0 9"},
        {MIXER_KEY_TYPE, "0 0 1 1"},
        {MIXER_KEY_FILL_VALUE, "0 0 0 -1"},
        {KEY_SOURCE_ALL, "0 0 0 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0"},
        {KEY_SOURCE_ALL, "1 0 0 0 12 0 0 0 0 0 0 13 0 0 0 0 0 0 0"},
        {SOURCE_ALL, "0 0 0 301 0 19"},
        {SOURCE_ALL, "0 1 0 301 0 19 0 0 0 0 0 0 0"},
        {MIXER_BG_ARM_STATE, "0 0"},
        {DSK_ARM_STATE, "0"},
        {DSK_BUTTON_EVENT, "0 7"},
        {BUS_INPUT, "99999999999999999999"},
        {BUS_INPUT, "-3"},
        {BUS_LINEAR_KEY_INPUT, "500"},
        {FRAME_CONNECTED, longAddress},
        {FRAME_CONNECTED, ""},
        {FRAME_CONNECTED, "127.0.0.1"},
        {MAP_BUS_EVENT, "-4 1 1"},
        {KEY_MATTE, "0 0 0 1"},
        {MIXER_TBAR_VALUE, "0 0 -2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.e) + " '" + c.payload.substr(0, 20) + "'");
        half->ObserverUpdate(c.e, c.payload.c_str());
        EXPECT_EQ(half->GetPGMLastBtn(), BUTTON_4);
        EXPECT_EQ(half->GetKeyCutLastBtn(0), BUTTON_UNKNOWN);
        EXPECT_EQ(half->GetDSKType(), eKT_Luma);
        EXPECT_EQ(half->GetDSKFillType(), KeyFillType_Split);
        EXPECT_FALSE(half->GetBGARMMode());
        EXPECT_EQ(half->GetPVWLastBtn(), BUTTON_2);
        EXPECT_EQ(half->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE);
        EXPECT_TRUE(half->GetDSKAlphaBusInfo() == alpha);
        EXPECT_EQ(half->GetPreviewBusActiveBtnValue(), BUTTON_ON);
        EXPECT_TRUE(Sent().empty());
    }
    // A null payload is accepted and answers eERR_OK.
    EXPECT_EQ(half->ObserverUpdate(SOURCE_ALL, nullptr), eERR_OK);
}

TEST_F(HalfFixture, ABusMapChangeOfTheLitProgrammeButtonReroutesProgrammeAndPreview)
{
    // Button 3 routes and lights programme 13. Remapping button 3 to 30 and reporting the change
    // sends programme and preview 30.
    Press(HME_BUS_PGM_IN_BTN, 3);
    ReportSource(ePGMSrc, 13);
    log.Clear();
    Map(3, X(30));
    EXPECT_EQ(Event(BUS_INPUT, "3"), eERR_OK);
    EXPECT_EQ(Sent(), (Lines{"SetProgramSource 0 0 " + D(30), "SetPreviewSource 0 0 " + D(30) + " 1"}));
    log.Clear();
    Map(5, X(31)); // not the lit one
    Event(BUS_INPUT, "5");
    EXPECT_TRUE(Sent().empty());
}

// --- DSK fill and recall ---------------------------------------------------------------------------------

TEST_F(HalfFixture, TheFillRuleTable)
{
    struct Case
    {
        const char* szName;
        Mode eChroma;
        const char* szFill;
        int iFill;          // the fill row's crosspoint before
        const char* szSent; // the fill's source type and crosspoint ... as sent, or none
        size_t uiShowAlpha; // alpha-row requests
    } cases[] = {
        {"self: the alpha's source", Mode_Off, "0 0 0 0", 40, "{0/0/12/", 1},
        {"matte: the fill's source in the key's matte", Mode_Off, "0 0 0 3", 40, "{1/0/40/0/-1/16014/26198/61440/",
         1},
        {"preset on a luma key: the preview's source", Mode_Off, "0 0 0 1", 40, "{0/0/15/", 1},
        {"preset already there: only the alpha row", Mode_Off, "0 0 0 1", 15, nullptr, 1},
        {"split luma without a DVE", Mode_Off, "0 0 0 2", 40, nullptr, 0},
        {"preset on a chroma key", Mode_On, "0 0 0 1", 40, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Key().SetChromaKeyMode(c.eChroma);
        // Each case gets a fresh mixer, so no fill kept from a previous case counts. Preview 15,
        // alpha 12 and the case's fill row are reported before the rule runs.
        half = std::make_unique<HalfMixer>(0);
        Event(MIXER_BG_SRC_XPT, "0 0 15");
        ReportKey(12, c.iFill);
        Event(MIXER_KEY_FILL_VALUE, c.szFill);
        log.Clear();
        // For example, a preset fill on a luma key with the fill at 40 sends the preview's 15.
        // With the fill already 15, only the alpha row is asked for. Split without a DVE and
        // preset on chroma send nothing and ask for no row.
        half->UpdateKeyFill(false, false);
        EXPECT_EQ(ControllerDocs("Key1BusType"), c.uiShowAlpha);
        const Lines sent = Calls({"SetKeyFillSource"});
        if (!c.szSent)
        {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].rfind(std::string("SetKeyFillSource 0 0 0 ") + c.szSent, 0), 0u) << sent[0];
    }
    // After the table a linear key is set. Self fill then sends no key or bus-show command.
    Key().SetType(KeyType_Linear);
    Key().SetChromaKeyMode(Mode_Off);
    Event(MIXER_KEY_FILL_VALUE, "0 0 0 0");
    log.Clear();
    half->UpdateKeyFill(true, false);
    EXPECT_TRUE(Calls({"SetKey", "SetBusShow"}).empty()) << "a linear key's fill goes with its alpha";
}

TEST_F(HalfFixture, TheRecallTable)
{
    // Button 5 gets the linear fill 35, which the linear DSK case expects as its fill.
    MapFill(5, X(35));
    struct Case
    {
        const char* szName;
        const char* szStored; // inside "HME" 0
        Mode eArm;
        KeyType eKeyType;
        int iPGM, iPST; // the memory's sources' crosspoints afterwards
        int iShown;     // the preview row's crosspoint afterwards (71: unchanged)
        int iAlpha, iFill;
    } cases[] = {
        {"unarmed: the preset follows the programme, the row shows the preview",
         "<PGMSrc>3</PGMSrc><PSTSrc>4</PSTSrc>", Mode_Off, KeyType_Luma, 13, 13, 14, -1, -1},
        {"armed: the preset is the preview's", "<PGMSrc>3</PGMSrc><PSTSrc>4</PSTSrc>", Mode_On, KeyType_Luma, 13,
         14, 71, -1, -1},
        {"the DSK's buttons", "<Key1A>2</Key1A><Key1F>6</Key1F>", Mode_Off, KeyType_Luma, -1, -1, 71, 12, 16},
        {"a linear DSK's fill is the button's linear fill", "<Key1A>5</Key1A><Key1F>5</Key1F>", Mode_Off,
         KeyType_Linear, -1, -1, 71, 15, 35},
        {"an unassigned button is black", "<PGMSrc>9</PGMSrc>", Mode_Off, KeyType_Luma, 71, 71, 71, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        half = std::make_unique<HalfMixer>(0);
        // The preview row's crosspoint before recall, used where a case expects no change (71).
        const int iShownBefore = half->GetPVWBusInfo().sFrameInputInfo.eInputNum;
        // The memory holds only the case's fields inside HME 0. The frame settings copy Live with
        // both background sources at X(1), the case's arm and key type, and the test pattern all
        // set.
        auto memory = MemoryFromXML(std::string("<HME Num=\"0\">") + c.szStored + "</HME>");
        auto frame = std::make_unique<FrameSettings>(Live());
        auto& hme = frame->m_MECardSettings.m_HMESettings;
        hme.m_BGSettings.SetArmMode(c.eArm);
        hme.m_BGSettings.m_PGMSrcSettings.SetXPTInput(X(1));
        hme.m_BGSettings.m_PSTSrcSettings.SetXPTInput(X(1));
        hme.m_DSKSettings.m_KeySettings.SetType(c.eKeyType);
        hme.m_MESettings.GetPGMOutputSettings().GetTestPatternSettings().SetAll();
        // Recall writes into frame. Stored 3 and 4 become programme 13 and preset 14 when armed;
        // unarmed, the preset follows to 13. Unassigned button 9 gives 71 for both. The test
        // pattern ends cleared in every case.
        half->HandlePresetRecall(frame.get(), memory.get());
        if (c.iPGM >= 0)
        {
            EXPECT_EQ(hme.m_BGSettings.m_PGMSrcSettings.GetXPTInput(), c.iPGM);
            EXPECT_EQ(hme.m_BGSettings.m_PSTSrcSettings.GetXPTInput(), c.iPST);
        }
        if (c.iAlpha >= 0)
        {
            EXPECT_EQ(hme.m_DSKSettings.m_KeySettings.m_AlphaSrcSettings.GetXPTInput(), c.iAlpha);
            EXPECT_EQ(hme.m_DSKSettings.m_KeySettings.m_FillSrcSettings.GetXPTInput(), c.iFill);
        }
        const int iShown = half->GetPVWBusInfo().sFrameInputInfo.eInputNum;
        EXPECT_EQ(iShown, c.iShown == 71 ? iShownBefore : c.iShown);
        EXPECT_FALSE(hme.m_MESettings.GetPGMOutputSettings().GetTestPatternSettings().AnythingSet());
    }
}

// --- threads --------------------------------------------------------------------------------------------

TEST_F(HalfFixture, PressesAndFrameReportsFromTwoThreads)
{
    // One thread reports programme sources 11 to 16 while alternating the T-bar and the DSK hold.
    // The other thread presses buttons 1 to 6 on alternating rows. The fixture's row counter is
    // atomic for this.
    PressWhileReporting(
        [this](int i)
        {
            ReportSource(ePGMSrc, 11 + i % 6);
            Event(MIXER_TBAR_VALUE, i % 2 ? "0 0 2048" : "0 0 0");
            Event(DSK_BUTTON_EVENT, i % 2 ? "0 1" : "0 0");
        },
        [this](int i) { Press(i % 2 ? HME_BUS_PGM_IN_BTN : HME_BUS_PVW_IN_BTN, 1 + i % 6); });
    // At least 100 programme routes must reach the link despite the reports running at the same
    // time.
    EXPECT_GE(Calls({"SetProgramSource"}).size(), 100u);
}
} // namespace
