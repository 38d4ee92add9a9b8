// The button maps and aux buttons: defaults of both variants, lookups,
// checked stores with their notices, crosspoint removal, aux re-assignment,
// the pointers into a settings tree, and card changes.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "source/SrcBucketNumbering.h"

using bustest::AuxTarget;
using bustest::BusFixture;
using bustest::Crosspoint;
using bustest::NoFrame;

namespace
{
using Strings = std::vector<std::string>;

// "black", "none" (not assigned) or "x<crosspoint> m<module>".
std::string Shape(const CtrlBusElement& e)
{
    const sFrameInputStruct& s = e.sFrameInputInfo;
    // Unassigned is tested first, so an element that still holds a crosspoint but is unassigned
    // reads "none".
    if (e.eInputType == BT_ROUTE_NOT_ASSIGNED)
        return "none";
    // "black" means exactly this local matte value; any other matte falls through to "other".
    if (e.eInputType == BT_FRAME_INPUT && s.eSrcType == SrcType_Matte && s.eMatteSrc == Color_UseLocal &&
        s.m_MatteY == 4096 && s.m_MatteCb == 32769 && s.m_MatteCr == 32769)
        return "black";
    if (e.eInputType == BT_FRAME_INPUT && s.eSrcType == SrcType_XPTInput)
        return "x" + std::to_string(s.eInputNum) + " m" + std::to_string(s.eModuleType);
    return "other";
}

// The four button maps: main and linear key fill, each with a left and a right side.
enum class Map
{
    LeftMain,
    RightMain,
    LeftKey,
    RightKey
};

// Reads button iButton from the chosen map and reduces it to Shape's string. The lookup's return
// code is ignored, because an out-of-range lookup still fills e as unassigned.
std::string ShapeOf(const BusTranslator& t, Map map, int iButton)
{
    CtrlBusElement e;
    const bool bLeft = map == Map::LeftMain || map == Map::LeftKey;
    if (map == Map::LeftMain || map == Map::RightMain)
        t.GetInputInfo(iButton, &e, bLeft);
    else
        t.GetLinearKeyFillInputInfo(iButton, &e, bLeft);
    return Shape(e);
}

struct DefaultRow
{
    bool bTessaro;
    Map map;
    int iButton;
    const char* szShape;
};

// Button 0 is black in every map. In the first variant, left main buttons 1 to 8 pick native card
// crosspoints, and buttons 9 to 60 start unassigned. In the bTessaro variant, buttons 1 to 10 pick
// universal card crosspoints and 11 to 13 pick module type 32. Buttons 61 to 73 are fixed, and the
// maps differ from one another only in a few of them.
const DefaultRow kDefaults[] = {
    {false, Map::LeftMain, 0, "black"},    {false, Map::LeftMain, 1, "x19 m1"},  {false, Map::LeftMain, 2, "x47 m1"},
    {false, Map::LeftMain, 3, "x27 m1"},   {false, Map::LeftMain, 4, "x49 m1"},  {false, Map::LeftMain, 5, "x43 m1"},
    {false, Map::LeftMain, 6, "x63 m1"},   {false, Map::LeftMain, 7, "x59 m1"},  {false, Map::LeftMain, 8, "x67 m1"},
    {false, Map::LeftMain, 9, "none"},     {false, Map::LeftMain, 11, "none"},   {false, Map::LeftMain, 60, "none"},
    {false, Map::LeftMain, 61, "x53 m0"},  {false, Map::LeftMain, 62, "x29 m0"}, {false, Map::LeftMain, 63, "black"},
    {false, Map::LeftMain, 70, "black"},   {false, Map::LeftMain, 71, "x53 m0"}, {false, Map::LeftMain, 72, "x5 m0"},
    {false, Map::LeftMain, 73, "x17 m0"},  {true, Map::LeftMain, 0, "black"},    {true, Map::LeftMain, 1, "x9 m2"},
    {true, Map::LeftMain, 2, "x13 m2"},    {true, Map::LeftMain, 3, "x54 m2"},   {true, Map::LeftMain, 4, "x62 m2"},
    {true, Map::LeftMain, 5, "x36 m2"},    {true, Map::LeftMain, 6, "x26 m2"},   {true, Map::LeftMain, 7, "x10 m2"},
    {true, Map::LeftMain, 8, "x38 m2"},    {true, Map::LeftMain, 9, "x16 m2"},   {true, Map::LeftMain, 10, "x22 m2"},
    {true, Map::LeftMain, 11, "x35 m32"},  {true, Map::LeftMain, 12, "x55 m32"}, {true, Map::LeftMain, 13, "x51 m32"},
    {true, Map::LeftMain, 14, "none"},     {true, Map::LeftMain, 73, "x17 m0"},  {false, Map::RightMain, 0, "black"},
    {false, Map::RightMain, 1, "none"},    {false, Map::RightMain, 61, "x53 m0"}, {false, Map::RightMain, 62, "x29 m0"},
    {false, Map::RightMain, 71, "x53 m0"}, {false, Map::RightMain, 72, "x5 m0"}, {false, Map::RightMain, 73, "black"},
    {true, Map::RightMain, 1, "none"},     {true, Map::RightMain, 11, "none"},   {false, Map::LeftKey, 0, "black"},
    {false, Map::LeftKey, 1, "none"},      {false, Map::LeftKey, 61, "x53 m0"},  {false, Map::LeftKey, 62, "x29 m0"},
    {false, Map::LeftKey, 71, "black"},    {false, Map::LeftKey, 72, "x5 m0"},   {false, Map::LeftKey, 73, "x17 m0"},
    {false, Map::RightKey, 0, "black"},    {false, Map::RightKey, 1, "none"},    {false, Map::RightKey, 61, "x53 m0"},
    {false, Map::RightKey, 71, "black"},   {false, Map::RightKey, 72, "x5 m0"},  {false, Map::RightKey, 73, "x17 m0"},
    {true, Map::LeftKey, 1, "none"},       {true, Map::RightKey, 73, "x17 m0"},
};

TEST_F(BusFixture, DefaultMapsOfBothVariants)
{
    for (bool bTessaro : {false, true})
    {
        // Each variant gets its own translator, built while its product settings are in force.
        ScopedProductSettings variant(bTessaro, 0);
        auto t = Make();
        for (const DefaultRow& row : kDefaults)
        {
            if (row.bTessaro != bTessaro)
                continue;
            EXPECT_EQ(ShapeOf(*t, row.map, row.iButton), row.szShape)
                << "variant " << bTessaro << " map " << static_cast<int>(row.map) << " button " << row.iButton;
        }
    }
    // Building the defaults of either variant sends no notice.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(BusFixture, ResetKeepsFieldsTheDefaultsDoNotName)
{
    auto t = Make();
    CtrlBusElement e = Crosspoint(XPTInput_SLOT2_IN3, Native_Input_Module, "CAM");
    ASSERT_EQ(t->SetInputInfo(9, e, false), eERR_OK);
    // InitAllButtonState returns button 9 to its default, unassigned.
    t->InitAllButtonState();
    CtrlBusElement after;
    t->GetInputInfo(9, &after);
    // Unassigned sets only the input type: the crosspoint and label stay.
    EXPECT_EQ(after.eInputType, BT_ROUTE_NOT_ASSIGNED);
    EXPECT_EQ(after.sFrameInputInfo.eInputNum, XPTInput_SLOT2_IN3);
    EXPECT_STREQ(after.szLabel, "CAM");
}

TEST_F(BusFixture, LookupsOutOfRangeAnswerAnUnassignedElement)
{
    auto t = Make();
    // The valid buttons are 0 to 73, so -1, 74 and 1000 are all out of range.
    for (int iButton : {-1, 74, 1000})
    {
        CtrlBusElement e = Crosspoint(XPTInput_SLOT1_IN0, Native_Input_Module, "ABC");
        // Besides the error, the caller's element is overwritten as unassigned with an empty
        // label.
        EXPECT_EQ(t->GetInputInfo(iButton, &e), eERR_OUT_OF_RANGE);
        EXPECT_EQ(e.eInputType, BT_ROUTE_NOT_ASSIGNED);
        EXPECT_STREQ(e.szLabel, "");
        e = Crosspoint(XPTInput_SLOT1_IN0, Native_Input_Module, "ABC");
        EXPECT_EQ(t->GetLinearKeyFillInputInfo(iButton, &e, false), eERR_OUT_OF_RANGE);
        EXPECT_EQ(e.eInputType, BT_ROUTE_NOT_ASSIGNED);
        bool bAssigned = true;
        EXPECT_EQ(t->IsButtonAssigned(iButton, &bAssigned), eERR_OUT_OF_RANGE);
        // The out flag is set to false, not left as it was.
        EXPECT_FALSE(bAssigned);
    }
    CtrlAuxOutElement aux = AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 1);
    // Aux buttons are 0 to 29. The element comes back with an invalid slot and an unknown module.
    EXPECT_EQ(t->GetAuxOutInfo(30, &aux), eERR_OUT_OF_RANGE);
    EXPECT_EQ(aux.eSlotNum, SlotNum_Invalid);
    EXPECT_EQ(aux.eModuleType, Unknown_Module);
    EXPECT_FALSE(t->IsAuxOutputAssigned(-1));
    // Slot 14 and negative slots have no known module; slot 13 starts with an aux output card.
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_14), Unknown_Module);
    EXPECT_EQ(t->GetLastKnownModule(static_cast<SlotNumber>(-3)), Unknown_Module);
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_13), Aux_Output_Module);
}

TEST_F(BusFixture, StoresNotifyOnlyWhatTheyTook)
{
    LogCapture log;
    auto t = Make();
    const CtrlBusElement cam = Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module, "CAM 2");
    // The third argument turns the notice on; the fourth picks the left map (true) or the right
    // map (false).
    EXPECT_EQ(t->SetInputInfo(5, cam, true, true), eERR_OK);
    EXPECT_EQ(t->SetInputInfo(5, cam, true, false), eERR_OK);
    EXPECT_EQ(t->SetLinearKeyFillInputInfo(6, cam, true, true), eERR_OK);
    EXPECT_EQ(t->SetLinearKeyFillInputInfo(6, cam, true, false), eERR_OK);
    // With the notice turned off, the store happens silently.
    EXPECT_EQ(t->SetInputInfo(7, cam, false, true), eERR_OK);
    EXPECT_EQ(Notices(), (Strings{"BusXPTInIndex=5", "BusXPTInRightIndex=5", "BusLinearKeyXPTInIndex=6",
                                  "BusLinearKeyXPTInRightIndex=6"}));
    // The silent right key store did land: slot 2 input 0 is crosspoint 21 on the native card.
    EXPECT_EQ(ShapeOf(*t, Map::RightKey, 6), "x21 m1");

    // A label that fills all nine characters is refused, and nothing is announced.
    CtrlBusElement longLabel = cam;
    // Nine non-zero characters fill the label field.
    std::memcpy(longLabel.szLabel, "NINECHARS", 9);
    EXPECT_EQ(t->SetInputInfo(5, longLabel, true), eERR_OUT_OF_RANGE);
    // A crosspoint outside the router is refused with the range check's error.
    CtrlBusElement outside = Crosspoint(static_cast<XPTInput>(72), Native_Input_Module);
    // The error is whatever InRangeCrossPointInput answers for 72, which is negative.
    EXPECT_EQ(t->SetInputInfo(5, outside, true), InRangeCrossPointInput(static_cast<XPTInput>(72)));
    EXPECT_LT(InRangeCrossPointInput(static_cast<XPTInput>(72)), 0);
    EXPECT_EQ(t->SetInputInfo(74, cam, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(t->SetLinearKeyFillInputInfo(-1, cam, true), eERR_OUT_OF_RANGE);
    // None of the refused stores announced anything, and button 5 keeps its label.
    EXPECT_TRUE(Notices().empty());
    CtrlBusElement kept;
    t->GetInputInfo(5, &kept);
    EXPECT_STREQ(kept.szLabel, "CAM 2");
    // Out-of-range stores are also logged, each with its method name and the index.
    EXPECT_NE(log.All().find("BusTranslator::SetInputInfo: Called 74 out of range"), std::string::npos);
    EXPECT_NE(log.All().find("BusTranslator::SetLinearKeyFillInputInfo: Called -1 out of range"), std::string::npos);

    // Before Initialize nothing is announced.
    BusTranslator fresh;
    EXPECT_EQ(fresh.SetInputInfo(5, cam, true), eERR_OK);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(BusFixture, LogicalButtonSearchFromAStart)
{
    LogCapture log;
    auto t = Make();
    const CtrlBusElement cam = Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module);
    t->SetInputInfo(4, cam, false);
    t->SetInputInfo(30, cam, false);
    // Only the left main map is searched, so button 50 on the right is never found.
    t->SetInputInfo(50, cam, false, false); // right map: never searched
    int iButton = -7;
    // The search starts at the third argument, inclusive, and writes the first matching button.
    EXPECT_EQ(t->GetLogicalButtonNum(cam, &iButton, 0), eERR_OK);
    EXPECT_EQ(iButton, 4);
    EXPECT_EQ(t->GetLogicalButtonNum(cam, &iButton, 5), eERR_OK);
    EXPECT_EQ(iButton, 30);
    iButton = -7;
    // With nothing at or after 31, the call answers eERR_NOT_FOUND and leaves the out value alone.
    EXPECT_EQ(t->GetLogicalButtonNum(cam, &iButton, 31), eERR_NOT_FOUND);
    EXPECT_EQ(iButton, -7);
    // A start of 74 is out of range and is logged.
    EXPECT_EQ(t->GetLogicalButtonNum(cam, &iButton, 74), eERR_OUT_OF_RANGE);
    EXPECT_NE(log.All().find("BusTranslator::GetLogicalButtonNum: Called 74 out of range"), std::string::npos);
    // The label and the lock flag do not take part.
    CtrlBusElement labelled = Crosspoint(XPTInput_SLOT2_IN0, Native_Input_Module, "OTHER");
    labelled.sFrameInputInfo.m_Locked = true;
    // The match ignores the label and the lock flag, so this element finds button 4 too.
    EXPECT_EQ(t->GetLogicalButtonNum(labelled, &iButton, 0), eERR_OK);
    EXPECT_EQ(iButton, 4);
}

TEST_F(BusFixture, ClearingACrosspointUnassignsEveryMapBetweenStartAndEnd)
{
    auto t = Make();
    // The test input is held by no map, so clearing it sends nothing.
    EXPECT_EQ(t->ClearXPTMapping(XPTInput_TEST_IN), eERR_OK);
    EXPECT_TRUE(Notices().empty());

    const CtrlBusElement x19 = Crosspoint(XPTInput_SLOT1_IN0, Native_Input_Module);
    // Button 0 is never cleared, even when it holds the crosspoint.
    t->SetInputInfo(0, x19, false, true); // button 0 is never cleared
    t->SetInputInfo(12, x19, false, false);
    t->SetLinearKeyFillInputInfo(12, x19, false, true);
    t->SetLinearKeyFillInputInfo(12, x19, false, false);
    EXPECT_EQ(t->ClearXPTMapping(XPTInput_SLOT1_IN0), eERR_OK);
    // Clearing is bracketed by "BusUpdate=1" and "BusUpdate=0". Within the bracket, each map is
    // cleared in order: left main (default button 1 also holds x19), then right main, left key and
    // right key.
    EXPECT_EQ(Notices(), (Strings{"BusUpdate=1", "BusXPTInIndex=1", "BusXPTInRightIndex=12",
                                  "BusLinearKeyXPTInIndex=12", "BusLinearKeyXPTInRightIndex=12", "BusUpdate=0"}));
    CtrlBusElement e;
    t->GetInputInfo(1, &e);
    EXPECT_EQ(e.eInputType, BT_ROUTE_NOT_ASSIGNED);
    // Clearing only changes the input type; the crosspoint number stays in the element.
    EXPECT_EQ(e.sFrameInputInfo.eInputNum, XPTInput_SLOT1_IN0);
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 0), "x19 m1");

    NoFrame none;
    t->SetInputInfo(2, x19, false);
    // While NoFrame is in scope the call still answers eERR_OK, but button 2 keeps its crosspoint.
    EXPECT_EQ(t->ClearXPTMapping(XPTInput_SLOT1_IN0), eERR_OK);
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 2), "x19 m1");
}

TEST_F(BusFixture, AuxReassignmentAnnouncesTheOldTargetAfterTheChange)
{
    LogCapture log;
    auto t = Make();
    CtrlAuxOutElement old;
    // Button 3 must start on a real target, so that a clear notice can carry the old target's
    // fields.
    ASSERT_EQ(t->GetAuxOutInfo(3, &old), eERR_OK);
    ASSERT_TRUE(old.IsAssigned());
    const CtrlAuxOutElement card = AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_12, Aux_Output_Module, 5);
    EXPECT_EQ(t->SetAuxOutInfo(3, card, true), eERR_OK);
    // The new index is announced first, then "BusAuxOutClearIndex" with the old target's type,
    // slot, module and output as numbers.
    EXPECT_EQ(Notices(),
              (Strings{"BusAuxOutIndex=3", "BusAuxOutClearIndex#3(AUXOutput=" + std::to_string(old.eOutType) +
                                               " Slot=" + std::to_string(old.eSlotNum) + " SlotModuleType=" +
                                               std::to_string(old.eModuleType) + " Output=" +
                                               std::to_string(old.uiIndex) + ")"}));
    EXPECT_EQ(t->SetAuxOutInfo(3, card, true), eERR_OK);
    // Storing the same target again sends only the index notice.
    EXPECT_EQ(Notices(), (Strings{"BusAuxOutIndex=3"}));
    // Button 3 goes back to its old target silently, so ClearAuxOutInfo below does not touch it.
    EXPECT_EQ(t->SetAuxOutInfo(3, old, false), eERR_OK);
    EXPECT_EQ(t->SetAuxOutInfo(30, card, true), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Notices().empty());
    EXPECT_NE(log.All().find("BusTranslator::SetAuxOutInfo: Called 30 out of range"), std::string::npos);

    // Every button on the target is un-assigned.
    t->SetAuxOutInfo(7, card, false);
    t->SetAuxOutInfo(9, card, false);
    // Every button whose target equals card is unassigned, and each gets the same pair of notices
    // in button order.
    EXPECT_EQ(t->ClearAuxOutInfo(card, true), eERR_OK);
    EXPECT_EQ(Notices(), (Strings{"BusAuxOutIndex=7", "BusAuxOutClearIndex#7(AUXOutput=2 Slot=12 SlotModuleType=4 "
                                                      "Output=5)",
                                  "BusAuxOutIndex=9", "BusAuxOutClearIndex#9(AUXOutput=2 Slot=12 SlotModuleType=4 "
                                                      "Output=5)"}));
    EXPECT_FALSE(t->IsAuxOutputAssigned(7));
    // Button 8 keeps its default target.
    EXPECT_TRUE(t->IsAuxOutputAssigned(8));

    // The copy of all thirty under one hold is what each read alone gives.
    const std::array<CtrlAuxOutElement, BusTranslator::kAuxButtons> all = t->GetAllAuxOutInfo();
    for (int i = 0; i < BusTranslator::kAuxButtons; ++i)
    {
        CtrlAuxOutElement one;
        ASSERT_EQ(t->GetAuxOutInfo(i, &one), eERR_OK);
        EXPECT_TRUE(all[static_cast<size_t>(i)] == one) << i;
        EXPECT_EQ(all[static_cast<size_t>(i)].IsAssigned(), one.IsAssigned()) << i;
    }
    EXPECT_TRUE(all[3] == old);
    EXPECT_FALSE(all[7].IsAssigned());
    EXPECT_FALSE(all[9].IsAssigned());
}

TEST_F(BusFixture, AStandardAuxMixerDropsOnlyPreviewButtons)
{
    auto t = Make();
    const CtrlAuxOutElement pvw = AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_11, Universal_Output_Module, 1);
    const CtrlAuxOutElement pgm = AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_11, Universal_Output_Module, 1);
    t->SetAuxOutInfo(20, pvw, false);
    t->SetAuxOutInfo(21, pgm, false);
    // The other mixer types leave the preview button alone, and so does the standard type on slot
    // 12.
    for (eAuxMixerType e : {eAuxMixer_Mixer, eAuxMixer_Mixer_Pgm, eAuxMixer_Pgm_Prw, eAuxMixer_Not_Used})
        t->syncMappedAux(Universal_Output_Module, SlotNum_11, 1, e);
    t->syncMappedAux(Universal_Output_Module, SlotNum_12, 1, eAuxMixer_Standard);
    EXPECT_TRUE(t->IsAuxOutputAssigned(20));
    EXPECT_TRUE(Notices().empty());
    // The standard type on the matching slot, module and output unassigns the preview button 20
    // but keeps the program button 21.
    t->syncMappedAux(Universal_Output_Module, SlotNum_11, 1, eAuxMixer_Standard);
    EXPECT_FALSE(t->IsAuxOutputAssigned(20));
    EXPECT_TRUE(t->IsAuxOutputAssigned(21));
    EXPECT_EQ(Notices().front(), "BusAuxOutIndex=20");
}

TEST_F(BusFixture, EnablesByKind)
{
    auto t = Make();
    using E = BusTranslator;
    // Nothing is enabled at first.
    EXPECT_FALSE(t->AnythingSet(E::BUS_ALL_ENABLE));
    t->SetEnables(E::BUS_AUX_OUT_NAME_ENABLE);
    EXPECT_TRUE(t->AnythingSet(E::BUS_AUX_OUT_NAME_ENABLE));
    EXPECT_FALSE(t->AnythingSet(E::BUS_INPUT_MAP_ENABLE));
    EXPECT_TRUE(t->AnythingSet(E::BUS_ALL_ENABLE));
    // A raw value of 3 matches nothing that has been set.
    EXPECT_FALSE(t->AnythingSet(static_cast<E::tag_eBusEnables>(3)));
    // An unknown bit is taken without error, yet BUS_ALL_ENABLE still reads false once the aux
    // name bit is cleared.
    t->SetEnables(static_cast<E::tag_eBusEnables>(32)); // no such section
    t->UnSetEnables(E::BUS_AUX_OUT_NAME_ENABLE);
    EXPECT_FALSE(t->AnythingSet(E::BUS_ALL_ENABLE));
    // BUS_ALL_ENABLE sets each of the four sections at once, and unsetting it clears them all.
    t->SetEnables(E::BUS_ALL_ENABLE);
    for (auto e : {E::BUS_INPUT_NAME_ENABLE, E::BUS_INPUT_MAP_ENABLE, E::BUS_AUX_OUT_NAME_ENABLE,
                   E::BUS_AUX_OUT_MAP_ENABLE})
        EXPECT_TRUE(t->AnythingSet(e));
    t->UnSetEnables(E::BUS_ALL_ENABLE);
    EXPECT_FALSE(t->AnythingSet(E::BUS_ALL_ENABLE));
}

// Where each kind of target points in a tree, and where it must not.
TEST_F(BusFixture, PointersIntoATreeStayInsideItsTables)
{
    auto t = Make();
    FrameSettings s;
    FrameStatus st;
    // The mixer on slot 8, the universal card in slot 12 (card 1) and the aux output card in slot
    // 13 (card 2), with program and preview targets.
    t->SetAuxOutInfo(0, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 3), false);
    t->SetAuxOutInfo(1, AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_12, Universal_Output_Module, 1), false);
    t->SetAuxOutInfo(2, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_13, Aux_Output_Module, 7), false);
    t->SetAuxOutInfo(3, AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_13, Aux_Output_Module, 7), false);
    // Targets beyond the cards' tables, as a menu or a memory could hand them over.
    t->SetAuxOutInfo(4, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_11, Aux_Output_Module, 8), false);
    t->SetAuxOutInfo(5, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_14, Universal_Output_Module, 0), false);
    t->SetAuxOutInfo(6, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 6), false);
    t->SetAuxOutInfo(7, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_5, Multiviewer_Module, 0), false);

    // Program and preview targets point at the same mixer settings and status entry.
    EXPECT_EQ(t->GetAuxMixerSettingPointer(0, &s), &s.m_MECardSettings.m_AUXSettings[3].m_AuxMixerSettings);
    EXPECT_EQ(t->GetAuxMixerSettingPointer(1, &s), &s.m_UOCardSettings[1].m_UOChannelSettings[1].m_AuxMixerSettings);
    EXPECT_EQ(t->GetAuxMixerSettingPointer(2, &s), &s.m_NACardSettings[2].m_AUXSettings[7].m_AuxMixerSettings);
    EXPECT_EQ(t->GetAuxMixerStatusPointer(0, &st), &st.m_MECardStatus.m_AUXStatus[3].m_AuxMixerStatus);
    EXPECT_EQ(t->GetAuxMixerStatusPointer(1, &st), &st.m_UOCardStatus[1].m_UOChannelStatus[1].m_AuxMixerStatus);
    EXPECT_EQ(t->GetAuxMixerStatusPointer(2, &st), &st.m_NACardStatus[2].m_AUXStatus[7].m_AuxMixerStatus);
    EXPECT_EQ(t->GetSrcSettingPointer(0, &s), &s.m_MECardSettings.m_AUXSettings[3].m_AuxSrcSettings);
    // For source settings, a preview target points at m_PvwSrcSettings and a program target at
    // m_AuxSrcSettings.
    EXPECT_EQ(t->GetSrcSettingPointer(1, &s), &s.m_UOCardSettings[1].m_UOChannelSettings[1].m_PvwSrcSettings);
    EXPECT_EQ(t->GetSrcSettingPointer(2, &s), &s.m_NACardSettings[2].m_AUXSettings[7].m_AuxSrcSettings);
    EXPECT_EQ(t->GetSrcSettingPointer(3, &s), &s.m_NACardSettings[2].m_AUXSettings[7].m_PvwSrcSettings);
    // Targets past the cards' tables, a multiviewer target and out-of-range buttons all answer
    // nullptr and a negative bucket index.
    for (int aux : {4, 5, 6, 7, 30, -1})
    {
        EXPECT_EQ(t->GetAuxMixerSettingPointer(aux, &s), nullptr) << aux;
        EXPECT_EQ(t->GetAuxMixerStatusPointer(aux, &st), nullptr) << aux;
        EXPECT_EQ(t->GetSrcSettingPointer(aux, &s), nullptr) << aux;
        int iBucket = 99;
        EXPECT_EQ(t->GetSrcBucketSettingPointer(aux, &s, &iBucket), nullptr) << aux;
        EXPECT_LT(iBucket, 0) << aux;
    }
    // A null tree answers nullptr.
    EXPECT_EQ(t->GetAuxMixerSettingPointer(0, nullptr), nullptr);
    EXPECT_EQ(t->GetAuxMixerStatusPointer(0, nullptr), nullptr);

    // The feeding bucket: the preview side of aux output card 2's output 7.
    int iBucket = -5;
    const int iExpected = TranslateModuleSlotOutIndexToSrcBucket(Aux_Output_Module, SlotNum_13, 7, true);
    // The bucket for output 7 of slot 13 is 7 + 8 * 13 - 43 = 68.
    EXPECT_EQ(iExpected, 7 + 8 * 13 - 43);
    // The pointer is the bucket entry at index 68, and that index is also written to the out
    // value.
    EXPECT_EQ(t->GetSrcBucketSettingPointer(3, &s, &iBucket),
              &s.m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iExpected)]);
    EXPECT_EQ(iBucket, iExpected);
    EXPECT_EQ(t->GetSrcBucketIndex(0), 3);
    // A null tree answers nullptr, and iBucket still reads 68 afterwards.
    EXPECT_EQ(t->GetSrcBucketSettingPointer(3, nullptr, &iBucket), nullptr);
    EXPECT_EQ(iBucket, iExpected);
}

TEST_F(BusFixture, AuxMixerTypeOfAnAuxOutputCard)
{
    auto t = Make();
    // Slot 12 is aux card 1 in m_NACardSettings.
    Settings().m_NACardSettings[1].m_AUXSettings[4].m_AuxMixerSettings.SetMixerType(eAuxMixer_Pgm_Prw);
    EXPECT_EQ(t->GetNACAuxMixerType(SlotNum_12, 4), eAuxMixer_Pgm_Prw);
    // Output 8 and slot 10 lie outside the aux card tables and answer eAuxMixer_Not_Used.
    EXPECT_EQ(t->GetNACAuxMixerType(SlotNum_12, 8), eAuxMixer_Not_Used);
    EXPECT_EQ(t->GetNACAuxMixerType(SlotNum_10, 0), eAuxMixer_Not_Used);
    Settings().m_NACardSettings[1].m_AUXSettings[4].m_AuxMixerSettings.SetMixerType(eAuxMixer_Standard);
    NoFrame none;
    // While NoFrame is in scope, a real entry also reads eAuxMixer_Not_Used.
    EXPECT_EQ(t->GetNACAuxMixerType(SlotNum_12, 4), eAuxMixer_Not_Used);
}

// --- card changes -------------------------------------------------------------------------------------

TEST_F(BusFixture, AUniversalCardInSlot3UnassignsButtonsChosenOnTheNativeCard)
{
    auto t = Make();
    // The frame status says universal while the translator still knows slot 3 as native.
    Status().SetSlotModuleType(SlotNum_3, Universal_Input_Module);
    // Button 9 examined in the left main map, 10 in the right key fill map
    // (its other entries select no crosspoint), 11 on the universal card.
    t->SetInputInfo(9, Crosspoint(XPTInput_SLOT3_IN0, Native_Input_Module), false, true);
    t->SetLinearKeyFillInputInfo(9, Crosspoint(XPTInput_SLOT3_IN1, Native_Input_Module), false, true);
    CtrlBusElement tp;
    tp.InitToBlack();
    tp.sFrameInputInfo.eSrcType = SrcType_TestPattern;
    // Button 10's left main entry is a test pattern and its right main entry stays default; only
    // its right key entry selects slot 3.
    t->SetInputInfo(10, tp, false, true);
    t->SetLinearKeyFillInputInfo(10, Crosspoint(XPTInput_SLOT3_IN2, Native_Input_Module), false, false);
    t->SetInputInfo(11, Crosspoint(XPTInput_SLOT3_IN4, Universal_Input_Module), false, true);
    t->SetInputInfo(12, Crosspoint(XPTInput_SLOT4_IN0, Native_Input_Module), false, true);
    ASSERT_EQ(t->GetLastKnownModule(SlotNum_3), Native_Input_Module);

    // The change unassigns every button that chose slot 3 on the native card and announces each,
    // before the name notices.
    EXPECT_EQ(t->SetSlotCardType(SlotNum_3, Universal_Input_Module, Slot_Occupied), eERR_OK);
    const Strings notices = Notices();
    ASSERT_GE(notices.size(), 4u);
    EXPECT_EQ(Strings(notices.begin(), notices.begin() + 4),
              (Strings{"BusXPTInIndex=9", "BusLinearKeyXPTInIndex=9", "BusXPTInRightIndex=10",
                       "BusLinearKeyXPTInRightIndex=10"}));
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 9), "none");
    EXPECT_EQ(ShapeOf(*t, Map::LeftKey, 9), "none");
    EXPECT_EQ(ShapeOf(*t, Map::RightKey, 10), "none");
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 11), "x9 m2");
    // The universal card's button and the slot 4 button keep their crosspoints.
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 12), "x34 m1");
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_3), Universal_Input_Module);
    // The slot's names follow the new card, each announced.
    std::string name;
    // The slot's names are reset to the universal card's defaults, and each is announced.
    t->GetXPTLabel(XPTInput_SLOT3_IN4, name);
    EXPECT_EQ(name, "U3-1");
    t->GetXPTLabel(XPTInput_SLOT3_IN5, name);
    EXPECT_EQ(name, "N3-6");
    EXPECT_NE(std::find(notices.begin(), notices.end(), "BusNameType=9 BusName=U3-1"), notices.end());
    EXPECT_NE(std::find(notices.begin(), notices.end(), "BusNameType=13 BusName=U3-2"), notices.end());

    // The same card again, or the card taken out, changes nothing.
    t->SetInputInfo(9, Crosspoint(XPTInput_SLOT3_IN0, Native_Input_Module), false, true);
    EXPECT_EQ(t->SetSlotCardType(SlotNum_3, Universal_Input_Module, Slot_Occupied), eERR_OK);
    // An empty slot or an unknown module does not change the last known card.
    EXPECT_EQ(t->SetSlotCardType(SlotNum_3, Native_Input_Module, Slot_Empty), eERR_OK);
    EXPECT_EQ(t->SetSlotCardType(SlotNum_3, Unknown_Module, Slot_Occupied), eERR_OK);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 9), "x56 m1");
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_3), Universal_Input_Module);
}

TEST_F(BusFixture, CardChangesOutsideTheInputAndOutputSlots)
{
    auto t = Make();
    LogCapture log;
    // Slots 9 and 14 are accepted without a log line or a change.
    EXPECT_EQ(t->SetSlotCardType(SlotNum_9, Universal_Input_Module, Slot_Occupied), eERR_OK);
    EXPECT_EQ(t->SetSlotCardType(SlotNum_14, Aux_Output_Module, Slot_Occupied), eERR_OK);
    EXPECT_EQ(log.All(), "");
    // An output card in an input slot, or an input card in an output slot, is logged as an error
    // and ignored, and the last known card stays.
    EXPECT_EQ(t->SetSlotCardType(SlotNum_2, Aux_Output_Module, Slot_Occupied), eERR_OK);
    EXPECT_EQ(t->SetSlotCardType(SlotNum_12, Native_Input_Module, Slot_Occupied), eERR_OK);
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "SetSlotCardType(1): Slot 2 Module 4");
    EXPECT_EQ(lines[0].level, llError);
    EXPECT_EQ(lines[1].text, "SetSlotCardType(2): Slot 12 Module 1");
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_2), Native_Input_Module);
    EXPECT_EQ(t->GetLastKnownModule(SlotNum_12), Aux_Output_Module);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(BusFixture, AnOutputCardChangeResetsTheNamesOfTargetedOutputsOnly)
{
    auto t = Make();
    for (int aux = 0; aux < BusTranslator::kAuxButtons; ++aux)
        t->SetAuxOutInfo(aux, AuxTarget(AUX_SRC_TYPE_NOT_ASSIGNED, SlotNum_8, Crosspoint_Mixer_Module, 0), false);
    t->SetAuxOutInfo(4, AuxTarget(AUX_SRC_TYPE_FRAME, SlotNum_12, Universal_Output_Module, 1), false);
    t->SetUOCLabel(1, 1, "STUDIO", false, true);
    t->SetUOCLabel(1, 0, "UNTOUCHED", false, true);
    t->SetNACLabel(1, 1, "ALSO KEPT", false, true);
    // Draining the setup's notices, so only the card change's notices are compared below.
    Notices();
    // Only output 1 of slot 12 is targeted, so only its name returns to the default "AUX 16".
    EXPECT_EQ(t->SetSlotCardType(SlotNum_12, Universal_Output_Module, Slot_Occupied), eERR_OK);
    EXPECT_EQ(Notices(), (Strings{"Slot#12(SlotModuleType#3(Output#1(BusName=AUX 16)))"}));
    std::string name;
    t->GetUOCLabel(1, 0, name, true);
    EXPECT_EQ(name, "UNTOUCHED");
    t->GetNACLabel(1, 1, name, true);
    EXPECT_EQ(name, "ALSO KEPT");
    // The button keeps its target across the card change.
    EXPECT_TRUE(t->IsAuxOutputAssigned(4));
}

TEST_F(BusFixture, ValidationWaitsForTheFrameStatus)
{
    auto t = Make();
    t->SetInputInfo(9, Crosspoint(XPTInput_SLOT4_IN0, Native_Input_Module), false, true);
    {
        NoFrame none;
        // While NoFrame is in scope, validation changes nothing.
        t->ValidateBusMap(SlotNum_4);
    }
    Status().SetSlotModuleType(SlotNum_4, Native_Input_Module);
    // A native card in slot 4 confirms the native crosspoint, so the button stays.
    t->ValidateBusMap(SlotNum_4);
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 9), "x34 m1");
    Status().SetSlotModuleType(SlotNum_4, Universal_Input_Module);
    // Slot 5 is not revalidated, even though the status now says universal for slot 4.
    t->ValidateBusMap(SlotNum_5); // only slots 3 and 4 take either card
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 9), "x34 m1");
    // Validating slot 4 with a universal card in the status unassigns the native crosspoint.
    t->ValidateBusMap(SlotNum_4);
    EXPECT_EQ(ShapeOf(*t, Map::LeftMain, 9), "none");
}
} // namespace
