// Translations between crosspoint inputs and the slots, cards, inputs and
// connectors behind them, against a mirrored frame whose slots 2 to 4 hold
// native or universal input cards; the output-slot cards; the device strings
// of the touch-screen menu; the small range checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlmain/TranslateSlots.h"
#include "elements/Translations.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "source/SrcBuckets.h"

namespace
{

// A mirrored frame: slot 1 native, slots 2 to 4 of the given kind, 5 to 7
// universal, 8 the mixer, 9 and 10 DVE, 14 the system card; installed as the
// controller's frame model for the fixture's life.
struct MirroredFrame
{
    // Only slots 1 to 10 are typed here; slots 11 to 14 keep whatever module type a fresh
    // FrameStatus holds.
    explicit MirroredFrame(ModuleType eSlots2To4 = Native_Input_Module)
        : settings(std::make_unique<FrameSettings>()), status(std::make_unique<FrameStatus>()),
          model(settings.get(), status.get())
    {
        status->SetSlotModuleType(SlotNum_1, Native_Input_Module);
        for (SlotNumber s : {SlotNum_2, SlotNum_3, SlotNum_4})
            status->SetSlotModuleType(s, eSlots2To4);
        for (SlotNumber s : {SlotNum_5, SlotNum_6, SlotNum_7})
            status->SetSlotModuleType(s, Universal_Input_Module);
        status->SetSlotModuleType(SlotNum_8, Crosspoint_Mixer_Module);
        status->SetSlotModuleType(SlotNum_9, Internal_DVE_Module);
        status->SetSlotModuleType(SlotNum_10, Internal_DVE_Module);
        // The translations under test read the frame through this global, so it is set before any
        // call; because each destructor clears it, only one MirroredFrame should be alive at a
        // time.
        SetCtrlFrameModel(&model);
    }
    // Clearing it lets later tests, such as those expecting eERR_POINTER_INVALID or no card found,
    // run with no model installed.
    ~MirroredFrame() { SetCtrlFrameModel(nullptr); }

    std::unique_ptr<FrameSettings> settings;
    std::unique_ptr<FrameStatus> status;
    // Declared after settings and status: members are initialised in declaration order, so both
    // objects already exist when the model is given their raw pointers.
    MirrorFrameModel model;
};

// Any kind other than native is named universal; the name only labels trace output.
const char* KindName(ModuleType e) { return e == Native_Input_Module ? "native" : "universal"; }

TEST(Translation, CrosspointToSlotCoversInputCardsAndThreeSystemOutputs)
{
    // No mirror is installed here, so the results depend only on the crosspoint. Slot 14 yields
    // its IN4 to IN6 but not IN7, and crosspoints of the DVE slots, slot 11, the mixer returns and
    // the test input are out of range.
    struct Row
    {
        XPTInput xpt;
        UINT8 slot;
        eSysErrors result;
    } rows[] = {
        {XPTInput_SLOT1_IN0, 1, eERR_OK},           {XPTInput_SLOT4_IN7, 4, eERR_OK},
        {XPTInput_SLOT7_IN5, 7, eERR_OK},           {XPTInput_SLOT14_IN4, 14, eERR_OK},
        {XPTInput_SLOT14_IN6, 14, eERR_OK},         {XPTInput_SLOT14_IN7, 0, eERR_OUT_OF_RANGE},
        {XPTInput_SLOT9_IN4, 0, eERR_OUT_OF_RANGE}, {XPTInput_SLOT10_IN7, 0, eERR_OUT_OF_RANGE},
        {XPTInput_SLOT11_IN4, 0, eERR_OUT_OF_RANGE}, {XPTInput_HME_PGM_RTN, 0, eERR_OUT_OF_RANGE},
        {XPTInput_TEST_IN, 0, eERR_OUT_OF_RANGE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(static_cast<int>(r.xpt));
        // 99 is a sentinel that every row expects overwritten, so even a refused crosspoint writes
        // slot 0.
        UINT8 slot = 99;
        EXPECT_EQ(TranslateXPTToSlot(r.xpt, &slot), r.result);
        EXPECT_EQ(slot, r.slot);
    }
}

TEST(Translation, CrosspointToSlotInputDependsOnTheFittedCard)
{
    // kUntouched rows mark the failures that leave both outputs alone; the IN5 and IN7 failures
    // write slot and input first, and out-of-range crosspoints write slot 0 and input 1.
    constexpr UINT8 kUntouched = 99;
    // Slot 1 is always native and slots 5 to 7 always universal, so their rows ignore kind. With
    // native cards INn is input n+1, e.g. SLOT3_IN6 gives input 7. With universal cards IN4 and
    // IN6 are inputs 1 and 2, e.g. SLOT3_IN6 gives input 2, and the other listed slot 3 and 4
    // crosspoints fail; slot 2's IN3 and IN5 still give inputs 4 and 6.
    struct Row
    {
        XPTInput xpt;
        ModuleType kind; // of slots 2 to 4
        UINT8 slot;
        UINT8 input;
        eSysErrors result;
    } rows[] = {
        {XPTInput_SLOT1_IN0, Universal_Input_Module, 1, 1, eERR_OK},
        {XPTInput_SLOT1_IN7, Universal_Input_Module, 1, 8, eERR_OK},
        {XPTInput_SLOT2_IN3, Universal_Input_Module, 2, 4, eERR_OK},
        {XPTInput_SLOT2_IN5, Universal_Input_Module, 2, 6, eERR_OK},
        {XPTInput_SLOT2_IN7, Native_Input_Module, 2, 8, eERR_OK},
        {XPTInput_SLOT2_IN4, Native_Input_Module, 2, 5, eERR_OK},
        {XPTInput_SLOT2_IN4, Universal_Input_Module, 2, 1, eERR_OK},
        {XPTInput_SLOT2_IN6, Universal_Input_Module, 2, 2, eERR_OK},
        {XPTInput_SLOT3_IN0, Native_Input_Module, 3, 1, eERR_OK},
        {XPTInput_SLOT3_IN0, Universal_Input_Module, kUntouched, kUntouched, eERR_FAILED},
        {XPTInput_SLOT4_IN3, Universal_Input_Module, kUntouched, kUntouched, eERR_FAILED},
        {XPTInput_SLOT3_IN6, Native_Input_Module, 3, 7, eERR_OK},
        {XPTInput_SLOT3_IN6, Universal_Input_Module, 3, 2, eERR_OK},
        {XPTInput_SLOT3_IN5, Native_Input_Module, 3, 6, eERR_OK},
        {XPTInput_SLOT3_IN5, Universal_Input_Module, 3, 1, eERR_FAILED},
        {XPTInput_SLOT4_IN7, Universal_Input_Module, 4, 2, eERR_FAILED},
        {XPTInput_SLOT5_IN5, Native_Input_Module, 5, 1, eERR_OK},
        {XPTInput_SLOT7_IN7, Native_Input_Module, 7, 2, eERR_OK},
        {XPTInput_SLOT9_IN4, Native_Input_Module, 0, 1, eERR_OUT_OF_RANGE},
        {XPTInput_SLOT14_IN4, Native_Input_Module, 0, 1, eERR_OUT_OF_RANGE},
        {XPTInput_FME0_PGM_RTN, Native_Input_Module, 0, 1, eERR_OUT_OF_RANGE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.xpt) + " " + KindName(r.kind));
        // Built per row because the kind of slots 2 to 4 changes; the previous row's frame was
        // destroyed at the end of its iteration, so its reset does not undo this install.
        MirroredFrame frame(r.kind);
        UINT8 slot = kUntouched;
        UINT8 input = kUntouched;
        EXPECT_EQ(TranslateXPTToSlotInput(r.xpt, &slot, &input), r.result);
        EXPECT_EQ(slot, r.slot);
        EXPECT_EQ(input, r.input);
    }
}

// With no model installed the slot-and-input translation refuses with eERR_POINTER_INVALID and
// writes nothing, unlike TranslateXPTToSlot, which needs no mirror; the device-string conversion
// with checking on is refused the same way.
TEST(Translation, WithoutAMirrorTheSlotInputIsRefused)
{
    UINT8 slot = 7;
    UINT8 input = 7;
    EXPECT_EQ(TranslateXPTToSlotInput(XPTInput_SLOT1_IN0, &slot, &input), eERR_POINTER_INVALID);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(input, 7);
    int xpt = 5;
    EXPECT_EQ(ConvertDeviceToXPT("1 1 1 1", &xpt, nullptr, nullptr, true), eERR_POINTER_INVALID);
    EXPECT_EQ(xpt, 5);
}

TEST(Translation, SlotInputToCrosspoint)
{
    // Every row expects xpt overwritten, with -1 written on failure, so 1000 would only survive if
    // the function skipped its output.
    constexpr int kUntouched = 1000;
    // The card kind is passed in, so no mirror is needed. Native cards put input n at INn-1, and
    // inputs 0, 9 and -3 fall back to IN0. Universal cards put input 2 at IN6 and inputs 1, 3 and
    // 5 at IN4, though slot 1 input 1 still gives IN0. Mixer input n is crosspoint n-1 with dsk
    // set. DVE slots map 1 and 2 to IN4 and IN6, slot 14 maps 2 and 3 to IN5 and IN6, and output
    // or invalid slots fail.
    struct Row
    {
        SlotNumber slot;
        int input;
        ModuleType kind;
        int xpt;
        bool dsk;
        eSysErrors result;
    } rows[] = {
        {SlotNum_1, 1, Universal_Input_Module, XPTInput_SLOT1_IN0, false, eERR_OK},
        {SlotNum_1, 8, Native_Input_Module, XPTInput_SLOT1_IN7, false, eERR_OK},
        {SlotNum_1, 0, Native_Input_Module, XPTInput_SLOT1_IN0, false, eERR_OK},
        {SlotNum_2, 1, Native_Input_Module, XPTInput_SLOT2_IN0, false, eERR_OK},
        {SlotNum_2, 1, Universal_Input_Module, XPTInput_SLOT2_IN4, false, eERR_OK},
        {SlotNum_3, 2, Native_Input_Module, XPTInput_SLOT3_IN1, false, eERR_OK},
        {SlotNum_3, 2, Universal_Input_Module, XPTInput_SLOT3_IN6, false, eERR_OK},
        {SlotNum_4, 5, Universal_Input_Module, XPTInput_SLOT4_IN4, false, eERR_OK},
        {SlotNum_4, 9, Native_Input_Module, XPTInput_SLOT4_IN0, false, eERR_OK},
        {SlotNum_4, -3, Native_Input_Module, XPTInput_SLOT4_IN0, false, eERR_OK},
        {SlotNum_6, 2, Universal_Input_Module, XPTInput_SLOT6_IN6, false, eERR_OK},
        {SlotNum_7, 3, Universal_Input_Module, XPTInput_SLOT7_IN4, false, eERR_OK},
        {SlotNum_8, 2, Crosspoint_Mixer_Module, 1, true, eERR_OK},
        {SlotNum_8, 1, Crosspoint_Mixer_Module, 0, true, eERR_OK},
        {SlotNum_9, 2, Internal_DVE_Module, XPTInput_SLOT9_IN6, false, eERR_OK},
        {SlotNum_10, 1, Internal_DVE_Module, XPTInput_SLOT10_IN4, false, eERR_OK},
        {SlotNum_14, 2, System_Module, XPTInput_SLOT14_IN5, false, eERR_OK},
        {SlotNum_14, 3, System_Module, XPTInput_SLOT14_IN6, false, eERR_OK},
        {SlotNum_12, 1, Universal_Output_Module, -1, false, eERR_FAILED},
        {SlotNum_Invalid, 1, Native_Input_Module, -1, false, eERR_FAILED},
        {SlotNumber(15), 1, Native_Input_Module, -1, false, eERR_FAILED},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.slot) + "/" + std::to_string(r.input));
        int xpt = kUntouched;
        bool dsk = false;
        EXPECT_EQ(TranslateSlotToXPTInput(r.slot, r.input, r.kind, &xpt, &dsk), r.result);
        EXPECT_EQ(xpt, r.xpt);
        EXPECT_EQ(dsk, r.dsk);
    }
}

// Every input a card presents goes to its crosspoint and back to itself.
TEST(Translation, InputCardsRoundTripThroughTheCrosspoint)
{
    // Both kinds are run because only slots 2 to 4 change with it.
    for (ModuleType kind : {Native_Input_Module, Universal_Input_Module})
    {
        MirroredFrame frame(kind);
        for (int s = SlotNum_1; s <= SlotNum_7; ++s)
        {
            const ModuleType fitted = frame.status->GetSlotModuleType(SlotNumber(s));
            // The count comes from the card actually fitted, read back from the mirror, because
            // slots 1 and 5 to 7 do not follow kind: eight inputs for native, two for universal.
            const int inputs = fitted == Native_Input_Module ? 8 : 2;
            for (int in = 1; in <= inputs; ++in)
            {
                SCOPED_TRACE(std::string(KindName(kind)) + " slot " + std::to_string(s) + " input " +
                             std::to_string(in));
                int xpt = -1;
                bool dsk = false;
                // ASSERT ends the iteration here, so a failed forward translation never feeds a
                // garbage crosspoint into the reverse checks.
                ASSERT_EQ(TranslateSlotToXPTInput(SlotNumber(s), in, fitted, &xpt, &dsk), eERR_OK);
                UINT8 slot = 0;
                UINT8 input = 0;
                EXPECT_EQ(TranslateXPTToSlotInput(XPTInput(xpt), &slot, &input), eERR_OK);
                EXPECT_EQ(slot, s);
                EXPECT_EQ(input, in);
                UINT8 slotOnly = 0;
                // The slot-only translation must agree with the slot-and-input one for every card
                // input.
                EXPECT_EQ(TranslateXPTToSlot(XPTInput(xpt), &slotOnly), eERR_OK);
                EXPECT_EQ(slotOnly, s);
                EXPECT_FALSE(dsk);
                // The menu's translation, told the card kind, agrees without
                // reading the mirror.
                UINT8 guiSlot = 0;
                UINT8 guiInput = 0;
                EXPECT_EQ(TranslateXPTToSlotInputGUI(XPTInput(xpt), &guiSlot, &guiInput, fitted), eERR_OK);
                EXPECT_EQ(guiSlot, s);
                EXPECT_EQ(guiInput, in);
            }
        }
    }
    // The mixer card's returns, 0-based outputs one way and 1-based back.
    for (int out = 0; out < 9; ++out)
    {
        int xpt = -1;
        // Nine returns, 0 to 8; the table in the next test shows 9 and -1 are refused.
        ASSERT_EQ(TranslateSlotOutputToXPTInput(SlotNum_8, out, Crosspoint_Mixer_Module, &xpt), eERR_OK);
        UINT8 slot = 0;
        UINT8 output = 0;
        EXPECT_EQ(TranslateXPTToSlotOutput(XPTInput(xpt), &slot, &output), eERR_OK);
        EXPECT_EQ(slot, SlotNum_8);
        EXPECT_EQ(output, out + 1);
    }
}

TEST(Translation, SlotOutputsToCrosspointAndBack)
{
    constexpr int kUntouched = 1000;
    // Out-of-range outputs leave xpt alone, while a kind that does not match the slot writes -1
    // with eERR_NOT_APPLICABLE. Slot 14 output 2 is IN6 and output 3 is refused, and an input slot
    // fails.
    struct Row
    {
        SlotNumber slot;
        int output;
        ModuleType kind;
        int xpt;
        eSysErrors result;
    } rows[] = {
        {SlotNum_8, 0, Crosspoint_Mixer_Module, XPTInput_HME_PGM_RTN, eERR_OK},
        {SlotNum_8, 8, Crosspoint_Mixer_Module, XPTInput_FME1_BGMIX_RTN, eERR_OK},
        {SlotNum_8, 9, Crosspoint_Mixer_Module, kUntouched, eERR_OUT_OF_RANGE},
        {SlotNum_8, -1, Crosspoint_Mixer_Module, kUntouched, eERR_OUT_OF_RANGE},
        {SlotNum_8, 0, System_Module, -1, eERR_NOT_APPLICABLE},
        {SlotNum_14, 2, System_Module, XPTInput_SLOT14_IN6, eERR_OK},
        {SlotNum_14, 3, System_Module, kUntouched, eERR_OUT_OF_RANGE},
        {SlotNum_14, 0, Crosspoint_Mixer_Module, -1, eERR_NOT_APPLICABLE},
        {SlotNum_3, 0, Native_Input_Module, -1, eERR_FAILED},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.slot) + "/" + std::to_string(r.output));
        int xpt = kUntouched;
        EXPECT_EQ(TranslateSlotOutputToXPTInput(r.slot, r.output, r.kind, &xpt), r.result);
        EXPECT_EQ(xpt, r.xpt);
    }
    // Crosspoints outside the mixer's returns, the FME key returns included, are out of range and
    // write slot 0 and output 1.
    for (XPTInput notMixer : {XPTInput_FME0_KEY1_RTN, XPTInput_FME1_KEY1_RTN, XPTInput_SLOT1_IN0, XPTInput_TEST_IN})
    {
        UINT8 slot = 9;
        UINT8 output = 9;
        EXPECT_EQ(TranslateXPTToSlotOutput(notMixer, &slot, &output), eERR_OUT_OF_RANGE);
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(output, 1);
    }
}

TEST(Translation, ActiveConnectorComesFromTheUniversalChannel)
{
    // Slot s holds universal card s-2 and input n is channel n-1, so SLOT3_IN6, input 2 of slot 3,
    // reads m_UICardSettings[1].m_UIChannelSettings[1].
    MirroredFrame frame(Universal_Input_Module);
    // Card 1 (slot 3) channel 2 uses DVI; card 0 (slot 2) channel 1 HD15.
    frame.settings->m_UICardSettings[1].m_UIChannelSettings[1].SetActiveConnector(eCONN_DVI);
    frame.settings->m_UICardSettings[0].m_UIChannelSettings[0].SetActiveConnector(eCONN_HD15);
    // Slot 1 holds a native card, reported as SDI; a crosspoint a universal card does not present
    // fails, and the test input is out of range.
    struct Row
    {
        XPTInput xpt;
        tag_eConnectorType conn;
        eSysErrors result;
    } rows[] = {
        {XPTInput_SLOT3_IN6, eCONN_DVI, eERR_OK},
        {XPTInput_SLOT2_IN4, eCONN_HD15, eERR_OK},
        {XPTInput_SLOT1_IN3, eCONN_SDI, eERR_OK},
        {XPTInput_SLOT2_IN5, tag_eConnectorType(0), eERR_OK}, // input 6 of a universal card: left as it was
        {XPTInput_SLOT3_IN0, tag_eConnectorType(0), eERR_FAILED},
        {XPTInput_TEST_IN, tag_eConnectorType(0), eERR_OUT_OF_RANGE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(static_cast<int>(r.xpt));
        tag_eConnectorType conn = tag_eConnectorType(0);
        EXPECT_EQ(GetActiveConnectorFromXPT(r.xpt, &conn), r.result);
        EXPECT_EQ(conn, r.conn);
    }
}

TEST(Translation, CardsInTheOutputSlots)
{
    // Default kind, so slots 2 to 4 are native; only the output-slot statuses set below matter
    // here.
    MirroredFrame frame;
    // Slot 11: multiviewer only; slot 12: both output cards ready (aux card
    // wins); slot 13: the universal output card, not ready.
    frame.status->m_MVCardStatus.m_CardStatus.SetCardState(Card_Ready);
    // Index n of the aux and universal output status arrays is slot 11+n, so index 1 is slot 12
    // and index 2 is slot 13.
    frame.status->m_NACardStatus[1].m_CardStatus.SetCardState(Card_Ready);
    frame.status->m_UOCardStatus[1].m_CardStatus.SetCardState(Card_Ready);
    frame.status->m_UOCardStatus[2].m_CardStatus.SetCardState(Card_Loading);
    // The mixer card is ready, which CardAvailable below reports whatever slot is passed.
    frame.status->m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);

    struct FindRow
    {
        SlotNumber slot;
        ModuleType found;
    } finds[] = {
        {SlotNum_11, Multiviewer_Module}, {SlotNum_12, Aux_Output_Module}, {SlotNum_13, Unknown_Module},
        {SlotNum_10, Unknown_Module},     {SlotNum_14, Unknown_Module},
    };
    for (const FindRow& r : finds)
    {
        SCOPED_TRACE(static_cast<int>(r.slot));
        // System_Module is a sentinel that every row expects replaced, so FindCardInSlot writes
        // Unknown_Module when nothing ready is found, slots 10 and 14 included.
        ModuleType found = System_Module;
        FindCardInSlot(r.slot, &found);
        EXPECT_EQ(found, r.found);
    }

    // The mixer and multiviewer count as available whatever slot is given, even an invalid one or
    // slot 3. Aux and universal output cards count only in a slot whose card is ready, so slot 11
    // has no aux card and slot 13's loading card does not count. The native input row is false.
    struct AvailableRow
    {
        ModuleType kind;
        SlotNumber slot;
        bool ready;
    } rows[] = {
        {Crosspoint_Mixer_Module, SlotNum_Invalid, true}, {Multiviewer_Module, SlotNum_3, true},
        {Aux_Output_Module, SlotNum_12, true},            {Aux_Output_Module, SlotNum_11, false},
        {Universal_Output_Module, SlotNum_12, true},      {Universal_Output_Module, SlotNum_13, false},
        {Universal_Output_Module, SlotNum_14, false},     {Native_Input_Module, SlotNum_1, false},
    };
    for (const AvailableRow& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.slot));
        EXPECT_EQ(CardAvailable(r.kind, r.slot), r.ready);
        CtrlAuxOutElement element;
        element.eModuleType = r.kind;
        element.eSlotNum = r.slot;
        // The element overload must agree with the kind-and-slot one on every row.
        EXPECT_EQ(CardAvailable(element), r.ready);
    }
}

TEST(Translation, WithoutAMirroredStatusNoCardIsFound)
{
    // Without a mirror FindCardInSlot leaves found untouched, and even the mixer is not available.
    ModuleType found = System_Module;
    FindCardInSlot(SlotNum_11, &found);
    EXPECT_EQ(found, System_Module);
    EXPECT_FALSE(CardAvailable(Crosspoint_Mixer_Module, SlotNum_8));
}

TEST(Translation, SourceOfAModuleOutput)
{
    // TranslateModuleSlotOutToSrc reads the settings passed in, so no mirror is installed.
    auto settings = std::make_unique<FrameSettings>();
    // Each source told apart by its crosspoint.
    auto mark = [](SrcSettings& src, int xpt) {
        src.SetSrcType(SrcType_XPTInput);
        src.SetXPTInput(XPTInput(xpt));
    };
    // Six distinct crosspoints, one per source reached below, so each row can tell which source
    // was copied.
    mark(settings->m_MECardSettings.m_AUXSettings[5].m_AuxSrcSettings, 1);
    mark(settings->m_MECardSettings.m_AUXSettings[5].m_PvwSrcSettings, 2);
    mark(settings->m_UOCardSettings[2].m_UOChannelSettings[1].m_SrcSettings, 3);
    mark(settings->m_UOCardSettings[2].m_UOChannelSettings[1].m_PvwSrcSettings, 4);
    mark(settings->m_NACardSettings[0].m_AUXSettings[7].m_AuxSrcSettings, 5);
    mark(settings->m_NACardSettings[0].m_AUXSettings[7].m_PvwSrcSettings, 6);
    // Mixer output n reads m_AUXSettings[n] whether the slot is 8 or invalid. Universal output
    // slot 13 output n reads card 2 channel n, and aux slot 11 output n reads card 0's
    // m_AUXSettings[n]. pgm picks the program source, otherwise the preview one. Unmarked outputs,
    // slot 10, negative outputs and the unknown and multiviewer kinds report false.
    struct Row
    {
        ModuleType kind;
        SlotNumber slot;
        int out;
        bool pgm;
        bool copied;
        int xpt;
    } rows[] = {
        {Crosspoint_Mixer_Module, SlotNum_Invalid, 5, true, true, 1},
        {Crosspoint_Mixer_Module, SlotNum_8, 5, false, true, 2},
        {Crosspoint_Mixer_Module, SlotNum_8, 6, true, false, 0},
        {Universal_Output_Module, SlotNum_13, 1, true, true, 3},
        {Universal_Output_Module, SlotNum_13, 1, false, true, 4},
        {Universal_Output_Module, SlotNum_13, 2, true, false, 0},
        {Universal_Output_Module, SlotNum_10, 0, true, false, 0},
        {Aux_Output_Module, SlotNum_11, 7, true, true, 5},
        {Aux_Output_Module, SlotNum_11, 7, false, true, 6},
        {Aux_Output_Module, SlotNum_12, 8, true, false, 0},
        {Aux_Output_Module, SlotNum_12, -1, true, false, 0},
        {Unknown_Module, SlotNum_11, 0, true, false, 0},
        {Multiviewer_Module, SlotNum_11, 0, true, false, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.slot) + "/" + std::to_string(r.out));
        SrcSettings src;
        // Preset to a bucket, so a row that copies nothing is seen to leave src unchanged.
        src.SetSrcType(SrcType_Bucket);
        EXPECT_EQ(TranslateModuleSlotOutToSrc(r.kind, r.slot, r.out, &src, settings.get(), r.pgm), r.copied);
        if (r.copied)
        {
            EXPECT_EQ(src.GetSrcType(), SrcType_XPTInput);
            EXPECT_EQ(src.GetXPTInput(), XPTInput(r.xpt));
        }
        else
        {
            EXPECT_EQ(src.GetSrcType(), SrcType_Bucket);
        }
    }
    // Null settings or a null destination give false rather than a copy.
    SrcSettings src;
    EXPECT_FALSE(TranslateModuleSlotOutToSrc(Crosspoint_Mixer_Module, SlotNum_8, 0, &src, nullptr, true));
    EXPECT_FALSE(TranslateModuleSlotOutToSrc(Crosspoint_Mixer_Module, SlotNum_8, 0, nullptr, settings.get(), true));
}

TEST(DeviceStrings, InputToCrosspoint)
{
    // Universal cards in slots 2 to 4, so slot 3 input 1 is IN4.
    MirroredFrame frame(Universal_Input_Module);
    constexpr int kUntouched = 1000;
    // Device strings give module, slot, input and connector, the order ConvertDeviceToParams
    // writes them. Leading spaces and trailing words are accepted, and a mixer entry sets dsk and
    // gives crosspoint input-1. With check on, connector 0 is refused with xpt -1 but the label is
    // still written; with check off the same string succeeds. Bad slots, inputs and modules are
    // failed or out of range, and missing, non-numeric, overflowing or empty fields are parameter
    // errors; none of these write xpt or label.
    struct Row
    {
        const char* device;
        bool check;
        eSysErrors result;
        int xpt;
        bool dsk;
        eDataLabel label;
    } rows[] = {
        {"2 3 1 3", true, eERR_OK, XPTInput_SLOT3_IN4, false, eDVIInput},
        {"1 1 8 1", true, eERR_OK, XPTInput_SLOT1_IN7, false, eSDIInput},
        {"  2 7 2 2 trailing", true, eERR_OK, XPTInput_SLOT7_IN6, false, eHD15Input},
        {"0 8 2 1", true, eERR_OK, 1, true, eSDIInput},
        {"2 3 1 0", true, eERR_OUT_OF_RANGE, -1, false, eHD15Input},
        {"2 3 1 0", false, eERR_OK, XPTInput_SLOT3_IN4, false, eHD15Input},
        {"3 12 1 1", true, eERR_FAILED, kUntouched, false, eDataLabel(0)},
        {"2 3 9 1", true, eERR_OUT_OF_RANGE, kUntouched, false, eDataLabel(0)},
        {"2 0 1 1", true, eERR_OUT_OF_RANGE, kUntouched, false, eDataLabel(0)},
        {"7 3 1 1", true, eERR_OUT_OF_RANGE, kUntouched, false, eDataLabel(0)},
        {"2 3 1", true, eERR_CMD_PARAM_ERROR, kUntouched, false, eDataLabel(0)},
        {"2 x 1 1", true, eERR_CMD_PARAM_ERROR, kUntouched, false, eDataLabel(0)},
        {"2 3 99999999999 1", true, eERR_CMD_PARAM_ERROR, kUntouched, false, eDataLabel(0)},
        {"", true, eERR_CMD_PARAM_ERROR, kUntouched, false, eDataLabel(0)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string("\"") + r.device + "\"");
        int xpt = kUntouched;
        bool dsk = false;
        eDataLabel label = eDataLabel(0);
        EXPECT_EQ(ConvertDeviceToXPT(r.device, &xpt, &dsk, &label, r.check), r.result);
        EXPECT_EQ(xpt, r.xpt);
        EXPECT_EQ(dsk, r.dsk);
        EXPECT_EQ(label, r.label);
    }
}

TEST(DeviceStrings, ParamsAndIndices)
{
    // Each parser writes what it wrote into a list, in its parameter order.
    static std::string device;
    // The lambdas capture nothing so they convert to the function pointer in Case, which is why
    // the string they read is the static device; each presets its outputs to -7 so untouched
    // values show.
    auto params = [](std::vector<int>* out) {
        ModuleType m = Unknown_Module;
        int slot = -7, input = -7;
        tag_eConnectorType conn = tag_eConnectorType(-7);
        const eSysErrors e = ConvertDeviceToParams(device, &m, &slot, &input, &conn);
        *out = {m, slot, input, conn};
        return e;
    };
    auto outputs = [](std::vector<int>* out) {
        ModuleType m = Unknown_Module;
        int slot = -7, output = -7;
        const eSysErrors e = ConvertOutputDeviceToParams(device, &m, &slot, &output);
        *out = {m, slot, output};
        return e;
    };
    auto uic = [](std::vector<int>* out) {
        int card = -7, channel = -7;
        eDataLabel label = eDataLabel(0);
        const eSysErrors e = ConvertDeviceToUICNumber(device, &card, &channel, &label);
        *out = {card, channel, label};
        return e;
    };
    auto uoc = [](std::vector<int>* out) {
        int card = -7, channel = -7;
        const eSysErrors e = ConvertDeviceToUOCIndex(device, &card, &channel);
        *out = {card, channel};
        return e;
    };
    auto dve = [](std::vector<int>* out) {
        int card = -7, channel = -7, keyFrame = -7;
        const eSysErrors e = ConvertDeviceToDVEIndex(device, &card, &channel, &keyFrame);
        *out = {card, channel, keyFrame};
        return e;
    };
    const int U = Unknown_Module;
    // Cards and channels come out 0-based. For universal inputs, card is slot-2 and channel is
    // input-1, so "2 7 2 1" gives 5 and 1. For universal outputs, card is slot-11 and channel is
    // output-1. For DVE, card is slot-9, channel is input-1 and key frame is the last field minus
    // 1. Refused values and missing fields leave the outputs at -7, but the input-card parser
    // still writes the label when it refuses a card or channel.
    struct Case
    {
        const char* device;
        eSysErrors (*parse)(std::vector<int>*);
        eSysErrors result;
        std::vector<int> got;
    } cases[] = {
        {"1 4 8 1", params, eERR_OK, {1, 4, 8, 1}},
        // The connector is asked for, so it must be there.
        {"2 5 2", params, eERR_CMD_PARAM_ERROR, {U, -7, -7, -7}},
        {"2 5", params, eERR_CMD_PARAM_ERROR, {U, -7, -7, -7}},
        {"2 15 1 1", params, eERR_OUT_OF_RANGE, {U, -7, -7, -7}},
        {"2 5 1 4", params, eERR_OUT_OF_RANGE, {U, -7, -7, -7}},
        {"3 12 1", outputs, eERR_OK, {3, 12, 1}},
        {"4 13 16", outputs, eERR_OUT_OF_RANGE, {U, -7, -7}},
        {"4 13", outputs, eERR_CMD_PARAM_ERROR, {U, -7, -7}},
        {"2 7 2 1", uic, eERR_OK, {5, 1, eSDIInput}},
        {"2 2 1 3", uic, eERR_OK, {0, 0, eDVIInput}},
        {"2 2 1 5", uic, eERR_OUT_OF_RANGE, {-7, -7, eHD15Input}},
        {"2 8 1 1", uic, eERR_OUT_OF_RANGE, {-7, -7, eSDIInput}},
        {"2 2 3 1", uic, eERR_OUT_OF_RANGE, {-7, -7, eSDIInput}},
        {"2 2 1", uic, eERR_CMD_PARAM_ERROR, {-7, -7, 0}},
        {"3 13 2", uoc, eERR_OK, {2, 1}},
        {"3 11 1", uoc, eERR_OK, {0, 0}},
        {"3 14 1", uoc, eERR_OUT_OF_RANGE, {-7, -7}},
        {"3 11 0", uoc, eERR_OUT_OF_RANGE, {-7, -7}},
        {"3 11", uoc, eERR_CMD_PARAM_ERROR, {-7, -7}},
        {"6 10 2 2", dve, eERR_OK, {1, 1, 1}},
        {"6 9 1 1", dve, eERR_OK, {0, 0, 0}},
        {"6 9 1 0", dve, eERR_OUT_OF_RANGE, {-7, -7, -7}},
        {"6 9 1 3", dve, eERR_OUT_OF_RANGE, {-7, -7, -7}},
        {"6 11 1 1", dve, eERR_OUT_OF_RANGE, {-7, -7, -7}},
        {"6 9 1", dve, eERR_CMD_PARAM_ERROR, {-7, -7, -7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.device + "\"");
        // Assigned before the call because the parsers read only this static.
        device = c.device;
        std::vector<int> got;
        EXPECT_EQ(c.parse(&got), c.result);
        EXPECT_EQ(got, c.got);
    }
}

TEST(SmallChecks, TextsAndRanges)
{
    // Only the reference up to its end character is compared, case-sensitively: "SDI:x" matches
    // "SDI 1" but not "SD" or "sdi 1". A reference without that character matched nothing here,
    // and one that starts with it matches anything.
    struct StartsRow
    {
        const char* src;
        const char* ref;
        char end;
        bool starts;
    } starts[] = {
        {"SDI 1", "SDI:x", ':', true}, {"SD", "SDI:x", ':', false}, {"sdi 1", "SDI:x", ':', false},
        {"SDI 1", "SDI", ':', false},  {"anything", ":", ':', true},
    };
    for (const StartsRow& r : starts)
    {
        SCOPED_TRACE(std::string(r.src) + " / " + r.ref);
        EXPECT_EQ(StrStartsWith(r.src, r.ref, r.end), r.starts);
    }

    // Panel values outside 0 to 12, negative ones included, give the same fallback text.
    struct PanelRow
    {
        int panel;
        std::string name;
    } panels[] = {
        {0, "HALF_MIXER_PANEL"}, {1, "MIXER_PANEL"}, {7, "LCD_PANEL"},           {11, "UOC_PANEL"},
        {12, "PANEL_TYPE_DONT_CARE"}, {13, "Unknown panel type"}, {-1, "Unknown panel type"},
    };
    for (const PanelRow& r : panels)
        EXPECT_EQ(PanelTypeToString(ePanelType(r.panel)), r.name) << r.panel;

    // Values on both sides of each bound, plus -1 and 255; the two checks differ in their upper
    // bound, 75 inclusive for one and kNumSrcBuckets exclusive for the other.
    for (int i : {-1, 0, 38, 39, 74, 75, 76, 255})
    {
        EXPECT_EQ(IsSrcBucketIdxValid(i), i >= 0 && i <= 75) << i;
        // What indexes the mirror's 75 buckets is checked against the table.
        EXPECT_EQ(IsSrcBucketInTable(i), i >= 0 && i < static_cast<int>(kNumSrcBuckets)) << i;
    }
    // LED values 0 to 5 are in range; for buttons only states 0 and 1 are.
    for (int v : {-1, 0, 5, 6})
        EXPECT_EQ(InRange_eLEDValue_Enum(eLEDValue(v)), v >= 0 && v <= 5 ? eERR_OK : eERR_OUT_OF_RANGE) << v;
    for (int v : {-1, 0, 1, 2, 255})
        EXPECT_EQ(InRange_eButtonState_Enum(eButtonState(v)), v == 0 || v == 1 ? eERR_OK : eERR_OUT_OF_RANGE) << v;
}

} // namespace
