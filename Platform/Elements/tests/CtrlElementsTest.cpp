/*
 * Checks control bus elements and aux output buttons through their initialisers, setters, equality
 * and debug output. Each helper below builds one element with a single Init call, so cases differ
 * only in the source they select. The equality cases are table rows run in both orders and through
 * != as well. The aux tests pin the default target of each of the 30 buttons and what unassigning
 * keeps.
 */
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "elements/CtrlElements.h"
#include "platform/Log.h"
#include "source/Src.h"

namespace
{
// Builds a frame input on crosspoint x. The card kind and label have defaults, so cases only name
// what they vary.
CtrlBusElement Xpt(XPTInput x, ModuleType m = Native_Input_Module, const char* label = "CAM")
{
    CtrlBusElement e;
    e.InitToXPTInput(label, x, m);
    return e;
}

CtrlBusElement Black()
{
    CtrlBusElement e;
    e.InitToBlack();
    return e;
}

CtrlBusElement Matte(MatteColorSrc src, UINT16 y, UINT16 cb, UINT16 cr)
{
    CtrlBusElement e;
    e.InitToMatte("MAT", src, y, cb, cr);
    return e;
}

CtrlBusElement Pattern(eTestPattern p)
{
    CtrlBusElement e;
    e.InitToTestPattern("TP", p);
    return e;
}

CtrlBusElement Bucket(UINT8 b)
{
    CtrlBusElement e;
    e.InitToSrcBucket(b);
    return e;
}

// "Same source" is what the bus map, the memories and the tally compare by:
// each row is a pair and whether they select the same source.
TEST(CtrlBusElementTest, EqualityMeansTheSameSource)
{
    CtrlBusElement router = Xpt(XPTInput_SLOT1_IN0);
    // Same crosspoint but marked as a router input, showing that the input type is part of the
    // comparison.
    router.eInputType = BT_ROUTER_INPUT;
    CtrlBusElement locked = Xpt(XPTInput_SLOT1_IN0);
    locked.sFrameInputInfo.m_Locked = true;
    CtrlBusElement stale = CtrlBusElement();
    // Left unassigned with a leftover crosspoint. The last case expects it to equal a fresh
    // element.
    stale.sFrameInputInfo.eInputNum = XPTInput_SLOT1_IN0; // values of an unassigned element do not count

    const struct
    {
        const char* name;
        CtrlBusElement a;
        CtrlBusElement b;
        bool equal;
    } cases[] = {
        {"same crosspoint, other label and card kind", Xpt(XPTInput_SLOT1_IN0, Native_Input_Module, "A"),
         Xpt(XPTInput_SLOT1_IN0, Universal_Input_Module, "B"), true},
        {"other crosspoint", Xpt(XPTInput_SLOT1_IN0), Xpt(XPTInput_SLOT1_IN1), false},
        {"frame input against router input", Xpt(XPTInput_SLOT1_IN0), router, false},
        {"the lock does not count", Xpt(XPTInput_SLOT1_IN0), locked, true},
        {"black against black", Black(), Black(), true},
        {"black against a crosspoint", Black(), Xpt(XPTInput_SLOT1_IN0), false},
        {"black against a local matte of the same black",
         Black(), Matte(Color_UseLocal, CtrlBusElement::kBlackY, CtrlBusElement::kBlackChroma, CtrlBusElement::kBlackChroma), true},
        {"black against another local matte", Black(), Matte(Color_UseLocal, 0xEAFE, 0x8000, 0x8000), false},
        {"black against a colour bucket", Black(), Matte(Color_UseBucket0, CtrlBusElement::kBlackY, 0x8000, 0x8000), false},
        {"black against unassigned", Black(), CtrlBusElement(), false},
        {"colour bucket mattes ignore the local values", Matte(Color_UseBucket2, 1, 2, 3), Matte(Color_UseBucket2, 4, 5, 6), true},
        {"other colour bucket", Matte(Color_UseBucket2, 1, 2, 3), Matte(Color_UseBucket1, 1, 2, 3), false},
        {"same test pattern", Pattern(TestPattern_SmpteBars), Pattern(TestPattern_SmpteBars), true},
        {"other test pattern", Pattern(TestPattern_SmpteBars), Pattern(TestPattern_Burst), false},
        {"same source bucket", Bucket(40), Bucket(40), true},
        {"other source bucket", Bucket(40), Bucket(41), false},
        {"a bucket against a crosspoint", Bucket(0), Xpt(XPTInput(0)), false},
        {"two unassigned elements", CtrlBusElement(), stale, true},
    };
    // Each pair runs both ways and through !=, so a one-sided or inconsistent operator shows up
    // under the case's name.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.b == c.a, c.equal) << c.name << " (swapped)";
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
}

TEST(CtrlBusElementTest, InitialisersSetTheInputTypeSourceAndLabel)
{
    const CtrlBusElement unassigned;
    EXPECT_FALSE(unassigned.IsAssigned());
    EXPECT_EQ(unassigned.GetLabel(), "");

    const CtrlBusElement black = Black();
    EXPECT_TRUE(black.IsAssigned());
    EXPECT_EQ(black.eInputType, BT_FRAME_INPUT);
    EXPECT_EQ(black.sFrameInputInfo.eSrcType, SrcType_Matte);
    EXPECT_EQ(black.GetLabel(), "Black");

    const CtrlBusElement cam = Xpt(XPTInput_SLOT3_IN6, Universal_Input_Module, "CAM 3");
    EXPECT_EQ(cam.sFrameInputInfo.eSrcType, SrcType_XPTInput);
    EXPECT_EQ(cam.sFrameInputInfo.eInputNum, XPTInput_SLOT3_IN6);
    EXPECT_EQ(cam.sFrameInputInfo.eModuleType, Universal_Input_Module);
    EXPECT_EQ(cam.GetLabel(), "CAM 3");

    // SetSrcBucket and SetMatte change the source and keep label and type.
    CtrlBusElement changed = cam;
    // The element keeps its label "CAM 3" while its source becomes bucket 12. Because equality
    // ignores labels, it matches Bucket(12).
    changed.SetSrcBucket(12);
    EXPECT_EQ(changed, Bucket(12));
    EXPECT_EQ(changed.GetLabel(), "CAM 3");
    changed.SetMatte(Color_UseBucket3, 0, 0, 0);
    // A bucket matte is compared by bucket alone, so the local values 0 and 9 do not matter.
    EXPECT_EQ(changed, Matte(Color_UseBucket3, 9, 9, 9));

    // A re-initialised element forgets what it held before.
    CtrlBusElement reused = cam;
    reused.InitToTestPattern("TP", TestPattern_White);
    // The test pattern initialiser sets its own module type, replacing the Universal_Input_Module
    // copied from cam.
    EXPECT_EQ(reused.sFrameInputInfo.eModuleType, Crosspoint_Mixer_Module);
    reused.InitToUnassigned();
    EXPECT_EQ(reused.GetLabel(), "");
    EXPECT_FALSE(reused.IsAssigned());
}

TEST(CtrlBusElementTest, LabelsKeepAtMostEightCharacters)
{
    const struct
    {
        const char* label;
        const char* kept;
        bool whole;
    } cases[] = {
        {"", "", true},
        {nullptr, "", true},
        {"CAM 1", "CAM 1", true},
        {"12345678", "12345678", true},
        {"123456789", "12345678", false},
        {"a much longer label than a button shows", "a much l", false},
    };
    // SetLabel returns whether the whole text fit. Longer labels keep their first eight
    // characters, and null counts as empty.
    for (const auto& c : cases)
    {
        CtrlBusElement e;
        EXPECT_EQ(e.SetLabel(c.label), c.whole) << (c.label ? c.label : "null");
        EXPECT_EQ(e.GetLabel(), c.kept);
    }
    CtrlBusElement e;
    // The crosspoint initialiser truncates its label the same way.
    e.InitToXPTInput("123456789ABC", XPTInput_SLOT1_IN0, Native_Input_Module);
    EXPECT_EQ(e.GetLabel(), "12345678");
}

TEST(CtrlBusElementTest, BuiltFromSourceSettings)
{
    SrcSettings src;
    src.SetSrcType(SrcType_XPTInput);
    src.SetXPTInput(XPTInput_SLOT2_IN4);
    // The bucket is set while the type is still a crosspoint, showing that the constructor copies
    // it regardless of type.
    src.SetSrcBucket(7);
    const CtrlBusElement fromSrc(src);
    EXPECT_EQ(fromSrc.eInputType, BT_FRAME_INPUT);
    EXPECT_EQ(fromSrc, Xpt(XPTInput_SLOT2_IN4));
    EXPECT_EQ(fromSrc.sFrameInputInfo.uiSrcBucket, 7) << "the values the type does not select travel too";

    // Changing only the type turns the same settings into a bucket source, using the bucket 7
    // stored above.
    src.SetSrcType(SrcType_Bucket);
    EXPECT_EQ(CtrlBusElement(src), Bucket(7));
    EXPECT_NE(CtrlBusElement(src), Bucket(8));
}

TEST(CtrlBusElementTest, DebugPrintNamesTheSource)
{
    LogCapture log;
    Xpt(XPTInput_SLOT1_IN2, Native_Input_Module, "VTR").DebugPrint();
    Bucket(5).DebugPrint();
    CtrlBusElement().DebugPrint();
    // The captured debug lines are compared exactly, one line per DebugPrint call.
    const auto lines = log.Texts(LogChannel::Debug);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CtrlBusElement: frame input xpt " + std::to_string(XPTInput_SLOT1_IN2) + " (module 1) 'VTR'");
    // An element with no label prints empty quotes.
    EXPECT_EQ(lines[1], "CtrlBusElement: frame input source bucket 5 ''");
    EXPECT_EQ(lines[2], "CtrlBusElement: not assigned");
}

TEST(CtrlAuxOutElementTest, EachButtonDefaultsToItsOwnOutput)
{
    std::set<std::tuple<int, int, int>> targets;
    // The buttons 0 to 29 must all be assigned, on the program side, and to distinct module, slot
    // and index triples.
    for (int i = 0; i < 30; ++i)
    {
        CtrlAuxOutElement e;
        e.Init(i);
        EXPECT_TRUE(e.IsAssigned()) << i;
        EXPECT_FALSE(e.IsPVW()) << i;
        targets.insert({e.eModuleType, e.eSlotNum, e.uiIndex});
    }
    EXPECT_EQ(targets.size(), 30u);

    const struct
    {
        int button;
        ModuleType module;
        SlotNumber slot;
        UINT16 index;
    } cases[] = {
        {0, Crosspoint_Mixer_Module, SlotNum_8, 0}, {5, Crosspoint_Mixer_Module, SlotNum_8, 5},
        {6, Aux_Output_Module, SlotNum_11, 0},      {13, Aux_Output_Module, SlotNum_11, 7},
        {14, Aux_Output_Module, SlotNum_12, 0},     {29, Aux_Output_Module, SlotNum_13, 7},
    };
    // The rows sample both ends of each group. Buttons 0 to 5 use crosspoint mixer outputs in slot
    // 8 by index. Buttons 6 and 13 bound slot 11 indices 0 to 7. Buttons 14 and 29 start slot 12
    // and end slot 13.
    for (const auto& c : cases)
    {
        CtrlAuxOutElement e;
        e.Init(c.button);
        EXPECT_TRUE(e.MatchUsingModuleSlotOutIndex(c.module, c.slot, c.index)) << c.button;
    }
    // Numbers outside 0 to 29 leave the element unassigned with an unknown module.
    for (int outside : {-1, 30, 1000})
    {
        CtrlAuxOutElement e;
        e.Init(outside);
        EXPECT_FALSE(e.IsAssigned()) << outside;
        EXPECT_EQ(e.eModuleType, Unknown_Module);
    }
}

TEST(CtrlAuxOutElementTest, UnassigningKeepsOrClearsTheTarget)
{
    CtrlAuxOutElement pvw;
    // A preview-side target with a source name, so unassigning can be seen to clear the side,
    // slot, module and name.
    pvw.InitUsingModuleSlotOutIndex(Universal_Output_Module, SlotNum_12, 1, AUX_SRC_PVW_TYPE_FRAME);
    pvw.qInputSrcName = "UOC 2-2";
    EXPECT_TRUE(pvw.IsPVW());

    CtrlAuxOutElement kept = pvw;
    // Passing false keeps the old slot, yet the button no longer matches it.
    kept.InitToUnassigned(false);
    EXPECT_FALSE(kept.IsAssigned());
    EXPECT_FALSE(kept.IsPVW());
    EXPECT_EQ(kept.eSlotNum, SlotNum_12) << "the old target stays for its release";
    EXPECT_FALSE(kept.MatchUsingModuleSlotOutIndex(Universal_Output_Module, SlotNum_12, 1))
        << "an unassigned button targets nothing";

    CtrlAuxOutElement cleared = pvw;
    // Passing true clears the target and the source name.
    cleared.InitToUnassigned(true);
    EXPECT_EQ(cleared.eSlotNum, SlotNum_Invalid);
    EXPECT_EQ(cleared.eModuleType, Unknown_Module);
    EXPECT_EQ(cleared.qInputSrcName, "");
    // Equality of unassigned buttons ignores whatever target was kept.
    EXPECT_EQ(kept, cleared) << "two unassigned buttons are equal";
}

TEST(CtrlAuxOutElementTest, EqualityIsTargetAndSide)
{
    // Builds an aux button on a given target and side with a source name, which equality ignores.
    auto make = [](ModuleType m, SlotNumber s, UINT16 i, eAuxBusOutputType t, const char* name) {
        CtrlAuxOutElement e;
        e.InitUsingModuleSlotOutIndex(m, s, i, t);
        e.qInputSrcName = name;
        return e;
    };
    const CtrlAuxOutElement a = make(Aux_Output_Module, SlotNum_11, 3, AUX_SRC_TYPE_FRAME, "A");
    EXPECT_EQ(a, make(Aux_Output_Module, SlotNum_11, 3, AUX_SRC_TYPE_FRAME, "other name"));
    // Changing only the side, slot, index or module makes the buttons differ.
    EXPECT_NE(a, make(Aux_Output_Module, SlotNum_11, 3, AUX_SRC_PVW_TYPE_FRAME, "A"));
    EXPECT_NE(a, make(Aux_Output_Module, SlotNum_12, 3, AUX_SRC_TYPE_FRAME, "A"));
    EXPECT_NE(a, make(Aux_Output_Module, SlotNum_11, 4, AUX_SRC_TYPE_FRAME, "A"));
    EXPECT_NE(a, make(Universal_Output_Module, SlotNum_11, 3, AUX_SRC_TYPE_FRAME, "A"));
    EXPECT_NE(a, CtrlAuxOutElement());
}
} // namespace
