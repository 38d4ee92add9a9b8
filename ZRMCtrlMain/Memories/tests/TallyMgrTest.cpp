// The tally rules over a scripted bus view, the full, single and diagnostics
// evaluations, the send requests, the menu texts and "Tally.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "RecordingSink.h"
#include "StoreFolder.h"
#include "TallyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
// Crosspoints the tally treats as bank returns: with one of them on a programme bus, the tally
// looks through to the bank named, as the nested rows below show.
constexpr XPTInput kME1Return = static_cast<XPTInput>(53);
constexpr XPTInput kME2Return = static_cast<XPTInput>(29);

// Each test gets a fresh store folder and the scripted view installed as the controller core, so
// every bus read in the tally manager comes from the fields a test sets on view.
class TallyTest : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        SetCtrlMainOps(&view);
        mgr.Initialize(false);
        // An open gate lets the manager queue send requests, which the pending test counts through
        // StepSetupTally.
        mgr.SetSendGate([] { return true; });
        bool bSingle = false;
        // Drops any send request left queued by an earlier test, so pass counts start from
        // nothing.
        TakeSetupTally(&bSingle);
    }
    void TearDown() override
    {
        // Runs before the store folder goes, so no later code reaches a view that belongs to this
        // fixture.
        SetCtrlMainOps(nullptr);
        SetQueryStateInProgress(false);
        bool bSingle = false;
        TakeSetupTally(&bSingle);
        StoreFolder::TearDown();
    }
    // Definition n watches the camera on bus index b.
    void Watch(int n, int b, XPTInput eSource = kCamera)
    {
        // Both calls must succeed: a definition needs a source and at least one output, or the
        // full evaluation answers TALLY_DONT_CARE for it.
        ASSERT_EQ(mgr.SetTallyXptInput(n, eSource, Native_Input_Module, 3, 1, 0), 0);
        ASSERT_EQ(mgr.AddTallyOutput(n, b, 8, 0), 0);
    }

    // Declared before mgr, so it outlives the manager that reads it.
    ScriptedBusView view;
    TallyMgr mgr;
};

// One row of the bus index table: the script fills a fresh view, then definition 0 is matched
// against one bus index.
struct Scenario
{
    const char* name;
    std::function<void(ScriptedBusView&)> script;
    int iBusIndex;
    eTallyMatchAction eExpected;
};

// Bus indexes as the rows use them: 0 to 2 are the programme of the half bank, M/E 1 and M/E 2; 3
// and 4 are the previews of the half bank and M/E 1; 6 onwards are the aux outputs, so aux 2 is
// index 8.
TEST_F(TallyTest, BusIndexMatchFollowsWhatThePanelShowsOnAir)
{
    CtrlBusElement matte, pattern, bucket, router;
    matte.InitToMatte("M", MatteColorSrc{}, 100, 200, 300);
    pattern.InitToTestPattern("TP", eTestPattern{});
    bucket.InitToSrcBucket(3);
    router = Xpt(kCamera);
    // Still carries kCamera as its crosspoint: only the input type differs, yet the row expects no
    // tally.
    router.eInputType = BT_ROUTER_INPUT;
    // Lamp meanings traced by the rows: a programme lamp at BUTTON_DIM_RED stops nesting through
    // the half bank, while a preview or key lamp at BUTTON_RED makes that bus count on the
    // programme index.
    const Scenario rows[] = {
        {"direct on the half bank", [](auto& v) { v.pgm[0] = Xpt(kCamera); }, 0, TALLY_SET},
        {"half bank preview at rest", [](auto& v) { v.pgm[0] = Xpt(kCamera); }, 3, TALLY_CLEAR},
        {"nested one level", [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kCamera); }, 0, TALLY_SET},
        {"nested bank itself", [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kCamera); }, 1, TALLY_SET},
        {"faded to black resolves no nesting",
         [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kCamera), v.pgmLamp[0] = BUTTON_DIM_RED; }, 0,
         TALLY_CLEAR},
        {"faded to black, the nested bank still",
         [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kCamera), v.pgmLamp[0] = BUTTON_DIM_RED; }, 1,
         TALLY_SET},
        {"nested two levels",
         [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kME2Return), v.pgm[2] = Xpt(kCamera); }, 0,
         TALLY_SET},
        {"nested bank's live preview",
         [](auto& v) { v.pgm[0] = Xpt(kME1Return), v.pvw[1] = Xpt(kCamera), v.pvwLamp[1] = BUTTON_RED; }, 0,
         TALLY_SET},
        {"preview during a transition", [](auto& v) { v.pvw[1] = Xpt(kCamera), v.pvwLamp[1] = BUTTON_RED; }, 1,
         TALLY_SET},
        {"preview at rest, programme index", [](auto& v) { v.pvw[1] = Xpt(kCamera); }, 1, TALLY_CLEAR},
        {"preview at rest, preview index", [](auto& v) { v.pvw[1] = Xpt(kCamera); }, 4, TALLY_SET},
        {"key on programme", [](auto& v) { v.keys[5] = Xpt(kCamera), v.keyPgm[2] = true; }, 1, TALLY_SET},
        {"key off programme", [](auto& v) { v.keys[5] = Xpt(kCamera); }, 1, TALLY_CLEAR},
        {"key on preview", [](auto& v) { v.keys[5] = Xpt(kCamera), v.keyPvw[2] = true; }, 4, TALLY_SET},
        {"key with a live lamp", [](auto& v) { v.keys[5] = Xpt(kCamera), v.keyLamp[2] = BUTTON_RED; }, 1, TALLY_SET},
        {"M/E 2 key on programme", [](auto& v) { v.keys[8] = Xpt(kCamera), v.keyPgm[4] = true; }, 2, TALLY_SET},
        {"downstream key on programme", [](auto& v) { v.keys[1] = Xpt(kCamera), v.keyPgm[0] = true; }, 0, TALLY_SET},
        {"external downstream key never",
         [](auto& v) { v.keys[1] = Xpt(kCamera), v.keyPgm[0] = true, v.extDSK = Mode_On; }, 0, TALLY_CLEAR},
        {"downstream key holding M/E 1's return",
         [](auto& v) { v.keys[0] = Xpt(kME1Return), v.pgm[1] = Xpt(kCamera), v.keyPgm[0] = true; }, 0, TALLY_SET},
        {"aux output whatever its lamps", [](auto& v) { v.aux[2] = Xpt(kCamera); }, 8, TALLY_SET},
        {"aux preview at rest", [](auto& v) { v.auxPvw[2] = Xpt(kCamera); }, 8, TALLY_CLEAR},
        {"aux preview in a transition", [](auto& v) { v.auxPvw[2] = Xpt(kCamera), v.auxPvwLamp[2] = BUTTON_RED; }, 8,
         TALLY_SET},
        {"matte never", [&](auto& v) { v.pgm[0] = matte; }, 0, TALLY_CLEAR},
        {"test pattern never", [&](auto& v) { v.pgm[0] = pattern; }, 0, TALLY_CLEAR},
        {"bucket never", [&](auto& v) { v.pgm[0] = bucket; }, 0, TALLY_CLEAR},
        {"router never", [&](auto& v) { v.pgm[0] = router; }, 0, TALLY_CLEAR},
        {"another camera", [](auto& v) { v.pgm[0] = Xpt(kOtherCamera); }, 0, TALLY_CLEAR},
    };
    Watch(0, 0);
    for (const Scenario& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new view per row, so one row's buses, lamps and key flags never carry into the next.
        ScriptedBusView fresh;
        row.script(fresh);
        SetCtrlMainOps(&fresh);
        EXPECT_EQ(mgr.MatchData(0, row.iBusIndex), row.eExpected);
        // Definition 1 has no source, so every bus index answers TALLY_DONT_CARE whatever the view
        // shows.
        EXPECT_EQ(mgr.MatchData(1, row.iBusIndex), TALLY_DONT_CARE) << "unassigned source";
        // Restores the fixture's view before fresh goes out of scope at the end of the row.
        SetCtrlMainOps(&view);
    }
}

TEST_F(TallyTest, FullAndSingleEvaluationsTreatDefinitionsWithoutOutputsApart)
{
    view.pgm[0] = Xpt(kCamera);
    Watch(0, 0);
    // Source but no outputs: the full evaluation skips it, yet the single one below answers
    // TALLY_CLEAR for it.
    ASSERT_EQ(mgr.SetTallyXptInput(1, kCamera, Native_Input_Module, 3, 1, 0), 0); // no outputs
    ASSERT_EQ(mgr.AddTallyOutput(2, 3, 8, 1), 0);                                   // outputs, no source
    // Bus 40 lies outside the 0 to 35 range the evaluation reads, so this definition's entry is
    // not recomputed.
    Watch(3, 40);                                                                    // above 35 only
    mgr.UpdateAllTallyPins(true);
    // Copied by value, so later evaluations cannot change what these checks read.
    TallyMatchArray full = mgr.GetMatchResult();
    EXPECT_EQ(full[0], TALLY_SET);
    EXPECT_EQ(full[1], TALLY_DONT_CARE);
    EXPECT_EQ(full[2], TALLY_DONT_CARE);
    EXPECT_EQ(full[3], TALLY_DONT_CARE) << "kept from before";

    // An index above 35 keeps the previous entry: SET stays SET.
    mgr.AddTallyOutput(3, 0, 8, 0);
    // Definition 3 now also has index 0, where the camera is live, so its entry becomes SET; after
    // that output is cleared, only index 40 is left and the entry stays SET.
    mgr.UpdateAllTallyPins(true);
    ASSERT_EQ(mgr.GetMatchResult()[3], TALLY_SET);
    mgr.ClearTallyOutput(3, 0, 8, 0);
    view.pgm[0] = Xpt(kOtherCamera);
    mgr.UpdateAllTallyPins(true);
    // The camera has gone off air, yet the entry keeps its SET, while definition 0 follows the
    // bus.
    EXPECT_EQ(mgr.GetMatchResult()[3], TALLY_SET);
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_CLEAR);

    // Fills only entry 1 of the single result; every other entry stays TALLY_DONT_CARE.
    mgr.UpdateSingleTallyPin(1);
    TallyMatchArray single = mgr.GetSingleMatchResult();
    EXPECT_EQ(single[1], TALLY_CLEAR);
    EXPECT_EQ(single[0], TALLY_DONT_CARE) << "only the one pin";
    mgr.UpdateSingleTallyPin(2);
    // Outputs but no source: the single evaluation gives no verdict either.
    EXPECT_EQ(mgr.GetSingleMatchResult()[2], TALLY_DONT_CARE);
}

TEST_F(TallyTest, PendingFlagWaitsForAStateQueryAndSendsAreRequestedOnce)
{
    view.pgm[0] = Xpt(kCamera);
    Watch(0, 0);
    bool bSingle = false;
    // Drains the send requests Watch left queued before the checks start counting.
    while (StepSetupTally(&bSingle))
        ;
    TakeSetupTally(&bSingle);
    // false asks for an evaluation only if something marked one, and nothing has yet.
    mgr.UpdateAllTallyPins(false);
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_DONT_CARE) << "nothing pending";

    // A key event marks an update as pending.
    mgr.ObserverUpdate(KEY_ON_PVW_PGM, "");
    SetQueryStateInProgress(true);
    // While a whole-state query runs, the pending mark is kept and no result changes.
    mgr.UpdateAllTallyPins(false);
    EXPECT_TRUE(mgr.IsUpdatePending());
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_DONT_CARE);
    SetQueryStateInProgress(false);
    // Once the query ends the same call evaluates, clears the mark and sets the pin.
    mgr.UpdateAllTallyPins(false);
    EXPECT_FALSE(mgr.IsUpdatePending());
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_SET);

    // A full request then a single one within six passes: one send, single.
    mgr.UpdateSingleTallyPin(0);
    // Twelve passes give the queued requests room to go out; the full and the single request merge
    // into one send.
    int iSends = 0;
    for (int pass = 0; pass < 12; ++pass)
        if (StepSetupTally(&bSingle))
            ++iSends;
    EXPECT_EQ(iSends, 1);
    EXPECT_TRUE(bSingle);

    // Irrelevant events and sources of other bins leave the flag alone.
    mgr.ObserverUpdate(SOURCE_ALL, "2 0 0 301 0 0 0 0 0 0 0");
    // The first event differs from the last only in its first field, this one only in its fourth:
    // neither marks an update.
    mgr.ObserverUpdate(SOURCE_ALL, "1 1 0 299 0 0 0 0 0 0 0");
    EXPECT_FALSE(mgr.IsUpdatePending());
    mgr.ObserverUpdate(SOURCE_ALL, "1 1 0 301 0 0 0 0 0 0 0");
    EXPECT_TRUE(mgr.IsUpdatePending());
}

// The diagnostics page refreshes the buses before every definition: a nested
// return resolved for one definition must not hide the nested bank's preview
// from the next.
TEST_F(TallyTest, DiagnosticsSeeTheNestedBankForEveryDefinition)
{
    // Records every menu message sent while it is alive; the checks read them in order.
    RecordingSink menu;
    view.pgm[0] = Xpt(kME1Return);
    view.pgm[1] = Xpt(kOtherCamera);
    view.pvw[1] = Xpt(kCamera);
    view.pvwLamp[1] = BUTTON_RED;
    // Input 16 is on no bus, so definition 0's line reads "0".
    Watch(0, 0, static_cast<XPTInput>(16));
    Watch(1, 0);
    menu.m_sent.clear();
    mgr.UpdateDiagMenu();
    // One message per tally output, keyed by the definition number counted from 1.
    ASSERT_EQ(menu.m_sent.size(), static_cast<size_t>(kTallyOutputs));
    EXPECT_EQ(menu.m_sent[0], (RecordingSink::Sent{"1", "DG_TALLY_SetProperty", "0"}));
    // Definition 1 sees kCamera only through M/E 1's return on the half bank and M/E 1's live
    // preview, because the buses are read again after definition 0 resolved the return.
    EXPECT_EQ(menu.m_sent[1], (RecordingSink::Sent{"2", "DG_TALLY_SetProperty", "1"}));
}

// A full evaluation answers with its last refresh: 0, or -9989 when the
// controller core was missing; one that refreshes nothing answers 0.
TEST_F(TallyTest, AFullEvaluationReturnsTheLastRefreshsResult)
{
    view.pgm[0] = Xpt(kCamera);
    EXPECT_EQ(mgr.UpdateAllTallyPins(true), eERR_OK) << "nothing to refresh for";
    SetCtrlMainOps(nullptr);
    EXPECT_EQ(mgr.UpdateAllTallyPins(true), eERR_OK) << "no definition has outputs: no refresh";
    SetCtrlMainOps(&view);
    Watch(0, 0);
    EXPECT_EQ(mgr.UpdateAllTallyPins(true), eERR_OK);
    SetCtrlMainOps(nullptr);
    // With a definition that has outputs, the refresh runs and reports the missing core.
    EXPECT_EQ(mgr.UpdateAllTallyPins(true), eERR_POINTER_INVALID);
    EXPECT_EQ(mgr.UpdateAllTallyPins(false), eERR_OK) << "nothing pending: no refresh";
    mgr.SetUpdatePending();
    // A marked update makes the non-forced call refresh, and so report the missing core too.
    EXPECT_EQ(mgr.UpdateAllTallyPins(false), eERR_POINTER_INVALID);
    SetQueryStateInProgress(true);
    // During a whole-state query even a forced call evaluates nothing and answers eERR_OK.
    EXPECT_EQ(mgr.UpdateAllTallyPins(true), eERR_OK) << "a whole-state query: no evaluation";
}

// Without the controller core a refresh leaves the working copy as the last
// refresh read it, and the evaluations go on with it: a pin that was on
// stays on, in the full, the single and the diagnostics evaluation alike.
TEST_F(TallyTest, ARefreshWithoutTheControllerCoreLeavesTheWorkingCopyAsItWas)
{
    RecordingSink menu;
    view.pgm[1] = Xpt(kCamera);
    Watch(0, 1);
    Watch(1, 4, kOtherCamera);
    view.pvw[1] = Xpt(kOtherCamera);
    // Reads the view once: M/E 1's programme holds kCamera and its preview holds kOtherCamera,
    // index 1 and index 4.
    mgr.UpdateAllTallyPins(true);
    ASSERT_EQ(mgr.GetMatchResult()[0], TALLY_SET);
    ASSERT_EQ(mgr.GetMatchResult()[1], TALLY_SET);

    SetCtrlMainOps(nullptr);
    // No core: the working copy from the refresh above stays, so both pins keep SET.
    mgr.UpdateAllTallyPins(true);
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_SET);
    EXPECT_EQ(mgr.GetMatchResult()[1], TALLY_SET);
    // The single evaluation reports the missing core, yet still writes a SET from the stale copy.
    EXPECT_EQ(mgr.UpdateSingleTallyPin(0), eERR_POINTER_INVALID);
    EXPECT_EQ(mgr.GetSingleMatchResult()[0], TALLY_SET);
    EXPECT_EQ(mgr.MatchData(1, 4), TALLY_SET);
    menu.m_sent.clear();
    // Reports the missing core but still sends a line per output, from the copy.
    EXPECT_EQ(mgr.UpdateDiagMenu(), eERR_POINTER_INVALID);
    ASSERT_EQ(menu.m_sent.size(), static_cast<size_t>(kTallyOutputs));
    EXPECT_EQ(menu.m_sent[0], (RecordingSink::Sent{"1", "DG_TALLY_SetProperty", "1"}));
    EXPECT_EQ(menu.m_sent[1], (RecordingSink::Sent{"2", "DG_TALLY_SetProperty", "1"}));

    // The core back: the buses are read afresh.
    view.pgm[1] = Xpt(kOtherCamera);
    SetCtrlMainOps(&view);
    // The core is back: the next refresh reads the view afresh and definition 0 clears.
    mgr.UpdateAllTallyPins(true);
    EXPECT_EQ(mgr.GetMatchResult()[0], TALLY_CLEAR);
}

// A missing or empty "Tally.txt" answers -9993, keeps the built-in
// definitions and logs its line with 0 (the other stores show -9999).
TEST_F(TallyTest, AMissingFileLogsZeroAndLeavesTheBuiltInDefinitions)
{
    LogCapture log;
    // A separate manager, so the fixture's definitions and its open send gate play no part.
    TallyMgr missing;
    missing.SetSendGate([] { return false; });
    missing.Initialize(true);
    EXPECT_EQ(missing.Load(), eERR_NOT_FOUND);
    // Creates an empty file of that name; it answers as if no file were there.
    std::ofstream(PathOf("Tally.txt")).flush();
    EXPECT_EQ(missing.Load(), eERR_NOT_FOUND) << "an empty file";
    // Three lines: one from Initialize(true), one from each Load call.
    EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>(3, "Reading TallyVars from NV (0)\r\n"));
    EXPECT_FALSE(missing.AnythingSet());
    // The built-in colour for definition 0 is 3.
    EXPECT_EQ(missing.GetTallyColor(0), 3u);
    EXPECT_FALSE(missing.GetTallyInfo(0)->AnyTallyOutputBitsSet());
}

TEST_F(TallyTest, MenuEditsNotifyAndRefuseOutOfRange)
{
    RecordingSink menu;
    // Definitions run 0 to 23 and bus indexes 0 to 65; a refused add sends no menu message.
    EXPECT_EQ(mgr.AddTallyOutput(24, 0, 8, 0), eERR_OUT_OF_RANGE);
    EXPECT_EQ(mgr.AddTallyOutput(0, 66, 8, 0), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(menu.m_sent.empty());
    // A refused clear still sends its message, with the device text of bus index 4 and value "0".
    EXPECT_EQ(mgr.ClearTallyOutput(-1, 4, 8, 4), eERR_OUT_OF_RANGE);
    EXPECT_EQ(menu.m_sent.back(), (RecordingSink::Sent{"8 4", "Tally_ClearOutput", "0"}));
    EXPECT_EQ(mgr.AddTallyOutput(0, 8, 3, 3), eERR_OK);
    // The text "0 3" is bus index 8's device text, not the last two arguments: index 8 is aux 2.
    EXPECT_EQ(menu.m_sent.back(), (RecordingSink::Sent{"0 3", "Tally_SetOutput", "1"}));
    EXPECT_EQ(mgr.SetTallyColor(0, 5), eERR_OK);
    // The group message names the definition from 1, so definition 0 appears as "1".
    EXPECT_EQ(menu.m_sent.back(), (RecordingSink::Sent{"1", "Tally_SetGroup", "5"}));
    EXPECT_EQ(mgr.GetTallyColor(0), 5u);
    EXPECT_EQ(mgr.GetTallyInfo(24), nullptr);
    // 63 to 65 pass the range test and store nothing.
    EXPECT_EQ(mgr.AddTallyOutput(1, 65, 8, 0), eERR_OK);
    EXPECT_FALSE(mgr.GetTallyInfo(1)->AnyTallyOutputBitsSet());
}

TEST(TallyInfoBits, WordsSplitAtThirtyOne)
{
    // Outputs 0 to 30 go to the first word at their own bit; 31 to 62 go to the ext word at bit b
    // minus 31.
    TallyInfo info(0);
    for (int b : {0, 30, 31, 62})
        info.AddTallyOutputBits(b);
    // Bits 0 and 30 give 0x40000001.
    EXPECT_EQ(info.GetTallyOutputBits(), 0x40000001u);
    // Output 31 is ext bit 0 and 62 is ext bit 31, giving 0x80000001.
    EXPECT_EQ(info.GetTallyOutputBitsExt(), 0x80000001u);
    for (int b : {0, 30, 31, 62})
        EXPECT_EQ(info.GetTallyOutputBitsIndex(static_cast<unsigned>(b)), 1) << b;
    EXPECT_EQ(info.GetTallyOutputBitsIndex(29), 0);
    info.ClearTallyOutputBits(31);
    EXPECT_EQ(info.GetTallyOutputBitsExt(), 0x80000000u);
    info.AddTallyOutputBits(63);
    // 63 and -1 fall outside 0 to 62, and the words are left as they were.
    info.AddTallyOutputBits(-1);
    EXPECT_EQ(info.GetTallyOutputBits(), 0x40000001u);
    EXPECT_EQ(info.GetTallyOutputBitsExt(), 0x80000000u);
}

TEST(TallyMenuText, DeviceTextAndBusIndexesConvertBothWays)
{
    struct Row
    {
        const char* text;
        int iResult, iIndex;
    };
    // Bank texts start with 8 and aux texts with 0: "0 n" gives index n + 5, so "0 1" is 6, "0 30"
    // is 35 and "0 0" gives 5. The failing texts answer -9994.
    const Row rows[] = {{"8 0", 0, 0},  {"8 3", 0, 1},    {"8 6", 0, 2},   {"8 1", 0, 3},   {"8 4", 0, 4},
                        {"8 7", 0, 5},  {"0 1", 0, 6},    {"0 30", 0, 35}, {"0 0", 0, 5},   {"8 2", -9994, 1},
                        {"8 5", -9994, 1}, {"3 1", -9994, 1}, {"0 31", -9994, 1}, {"8", -9994, 1}, {"", -9994, 1}};
    for (const Row& row : rows)
    {
        int iIndex = -1;
        EXPECT_EQ(ConvertDeviceToTallyIndex(row.text, &iIndex), row.iResult) << row.text;
        EXPECT_EQ(iIndex, row.iIndex) << row.text;
    }
    // Every index from 0 to 35 turns into a text that converts back to the same index.
    for (int b = 0; b < 36; ++b)
    {
        std::string text;
        ASSERT_EQ(TranslateTallyOutputIdxToGUITallyOutputString(b, text), 0);
        int iBack = -1;
        ConvertDeviceToTallyIndex(text, &iBack);
        EXPECT_EQ(iBack, b) << text;
    }
    std::string text;
    // A negative index answers -9994 and leaves the text "0 0".
    EXPECT_EQ(TranslateTallyOutputIdxToGUITallyOutputString(-3, text), -9994);
    EXPECT_EQ(text, "0 0");
}

TEST_F(TallyTest, FileRoundTripAndMissingColour)
{
    TallyMgr stored;
    stored.Initialize(true);
    stored.SetSendGate([] { return false; });
    // Slot argument 3 and input 2, read back below as SlotNum_3 and input 2.
    stored.SetTallyXptInput(4, kCamera, Native_Input_Module, 3, 2, 0);
    // 35 is the last index the evaluation reads and 40 lies beyond it; the file keeps both.
    stored.AddTallyOutput(4, 35, 0, 30);
    stored.AddTallyOutput(4, 40, 0, 0);
    stored.SetTallyColor(4, 7);
    // Writes "Tally.txt" into the fixture's store folder; the later managers read it from there.
    ASSERT_EQ(stored.Save(), 0);

    TallyMgr loaded;
    loaded.Initialize(true);
    auto p = loaded.GetTallyInfo(4);
    EXPECT_EQ(p->GetTallyXPT(), kCamera);
    EXPECT_EQ(p->GetSlotNumber(), SlotNum_3);
    EXPECT_EQ(p->GetInputNumber(), 2u);
    EXPECT_EQ(p->GetTallyOutputBitsIndex(35), 1);
    EXPECT_EQ(p->GetTallyOutputBitsIndex(40), 1);
    EXPECT_EQ(p->GetTallyColor(), 7u);
    EXPECT_TRUE(loaded.AnythingSet());

    // A "TallyInfo" without "TallyColor" keeps the colour the definition had.
    std::string text = Read(PathOf("Tally.txt"));
    const auto at = text.find("<TallyColor>7</TallyColor>");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, std::string("<TallyColor>7</TallyColor>").size());
    std::ofstream(PathOf("Tally.txt")) << text;
    TallyMgr again;
    // Set before Initialize(true) loads the edited file, so it shows that the load kept this
    // colour.
    again.SetTallyColor(4, 9);
    again.Initialize(true);
    EXPECT_EQ(again.GetTallyColor(4), 9u);
    EXPECT_EQ(again.GetTallyInfo(4)->GetTallyXPT(), kCamera);
}

// A file that does not parse is reported and moved aside, so a later save
// cannot replace the operator's definitions by defaults unseen.
TEST_F(TallyTest, UnparsableFileIsReportedAndMovedAside)
{
    std::ofstream(PathOf("Tally.txt")) << "<Tally Num=\"0\"><TallyInfo";
    TallyMgr broken;
    broken.SetSendGate([] { return false; });
    broken.Initialize(false);
    // A manager set up with Initialize(false) does not load the file.
    EXPECT_EQ(broken.Load(), eERR_POINTER_INVALID) << "no file without Initialize(true)";
    TallyMgr loaded;
    loaded.SetSendGate([] { return false; });
    // Initialize(true) finds the unparsable file, moves it to "Tally.txt.bad" and keeps no
    // definitions.
    loaded.Initialize(true);
    EXPECT_TRUE(std::filesystem::exists(PathOf("Tally.txt.bad")));
    EXPECT_FALSE(loaded.AnythingSet());
    EXPECT_EQ(loaded.Load(), -9993) << "the bad file is no longer in place";
    std::ofstream(PathOf("Tally.txt")) << "not xml at all <";
    // A file that is not XML at all answers -7993.
    EXPECT_EQ(loaded.Load(), -7993);
}

TEST_F(TallyTest, MemorySnapshotCarriesTheDefinitionsIntoTheLiveManager)
{
    view.aux[0] = Xpt(kCamera);
    // Bus index 6 is aux 0, where kCamera sits.
    Watch(2, 6);
    std::unique_ptr<TallyMemIF> snapshot = mgr.NewSnapshot();
    eSysErrors e = eERR_OK;
    // A document built from a null text, which SaveData then fills with the definitions.
    FrameXMLData doc(static_cast<const char*>(nullptr), &e);
    ASSERT_GE(mgr.SaveData(&doc), 0);
    // false is passed through to the snapshot's load as the call requires.
    ASSERT_GE(snapshot->LoadData(&doc, false), 0);
    EXPECT_TRUE(snapshot->AnythingSet());

    TallyMgr live;
    live.Initialize(false);
    live.SetSendGate([] { return false; });
    // Copies the snapshot's definitions into a manager with none of its own; the evaluation below
    // proves that source and output arrived.
    ASSERT_EQ(live.CopyData(snapshot.get()), 0);
    live.UpdateAllTallyPins(true);
    EXPECT_EQ(live.GetMatchResult()[2], TALLY_SET);
    EXPECT_EQ(live.GetTallyInfo(2)->GetTallyXPT(), kCamera);
}
} // namespace
