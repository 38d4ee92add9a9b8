// The records of the entity pattern, through the test entity: applying a
// record to an implementor, the is-set flags and enable groups, defaults,
// setter traces and the debug labels of children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/TestEntity.h"
#include "entity/TestRecorder.h"
#include "platform/Log.h"

namespace
{

using Calls = std::vector<std::string>;

// The names of the set flags of a record, children included, in member order.
std::string SetFlags(const TestSettings& s)
{
    // Names are joined with single spaces, so a record with nothing set gives an empty string,
    // which the AnythingSet checks rely on.
    std::string out;
    auto add = [&](bool isSet, const std::string& name) {
        if (!isSet)
            return;
        if (!out.empty())
            out += ' ';
        out += name;
    };
    add(s.m_SmallIsSet, "Small");
    add(s.m_SignedIsSet, "Signed");
    add(s.m_ShortIsSet, "Short");
    add(s.m_BigIsSet, "Big");
    add(s.m_ModeIsSet, "Mode");
    add(s.m_GainIsSet, "Gain");
    add(s.m_RatioIsSet, "Ratio");
    add(s.m_FlagIsSet, "Flag");
    // The two table children and the saved child, named the way Recorder prefixes their calls.
    const TestChildSettings* children[] = {&s.m_Child[0], &s.m_Child[1], &s.m_SavedChild};
    const char* names[] = {"child0", "child1", "saved"};
    for (int i = 0; i < 3; ++i)
    {
        add(children[i]->m_UINT16IsSet, std::string(names[i]) + ".UINT16");
        add(children[i]->m_TextIsSet, std::string(names[i]) + ".Text");
    }
    return out;
}

// Every flag SetFlags knows, in its order; this is what a record holds after Init.
const char* const kAllFlags = "Small Signed Short Big Mode Gain Ratio Flag child0.UINT16 child0.Text child1.UINT16 "
                              "child1.Text saved.UINT16 saved.Text";

TEST(EntityRecord, CallIFAppliesSetFieldsInRowOrderThenChildrenInsideTheChunk)
{
    // A record constructed with a number holds every default as set, so every field is applied.
    TestSettings rec(1, eTestSection);
    Recorder impl;
    EXPECT_EQ(rec.CallIF(&impl), eERR_OK);
    // The children are applied after all own fields and before EndChunk: table order first, then
    // the saved child.
    EXPECT_EQ(impl.log.calls,
              (Calls{"StartChunk", "SetSmall(5)", "SetSigned(-1)", "SetShort(-300)", "SetBig(4000000000)", "SetMode(1)",
                     "SetGain(50)", "SetRatio(0.5)", "SetFlag(0)", "child0.SetUINT16(7)", "child0.SetText(abc)",
                     "child1.SetUINT16(7)", "child1.SetText(abc)", "saved.SetUINT16(7)", "saved.SetText(abc)",
                     "EndChunk"}));
}

TEST(EntityRecord, PartialRecordChangesOnlyWhatItHolds)
{
    struct Case
    {
        const char* what;
        void (*fill)(TestSettings&);
        Calls expected;
    };
    // Even an empty record opens and closes the chunk. A set child field goes out under its
    // child's prefix, and a bool is applied as 0 or 1.
    const Case cases[] = {
        {"nothing set", [](TestSettings&) {}, {"StartChunk", "EndChunk"}},
        {"one value", [](TestSettings& s) { s.SetGain(12.5f); }, {"StartChunk", "SetGain(12.5)", "EndChunk"}},
        {"one value of the second child",
         [](TestSettings& s) { s.m_Child[1].SetText("x"); },
         {"StartChunk", "child1.SetText(x)", "EndChunk"}},
        {"a bool", [](TestSettings& s) { s.SetFlag(true); }, {"StartChunk", "SetFlag(1)", "EndChunk"}},
    };
    for (const Case& c : cases)
    {
        TestSettings rec(1, eTestSection);
        // Cleared first so that the fill alone decides what is set.
        rec.UnSetAll();
        c.fill(rec);
        Recorder impl;
        EXPECT_EQ(rec.CallIF(&impl), eERR_OK) << c.what;
        EXPECT_EQ(impl.log.calls, c.expected) << c.what;
    }
}

TEST(EntityRecord, DiffAndCallIFAppliesOnlyWhatDiffers)
{
    TestSettings rec(1, eTestSection);
    Recorder impl; // holds the same defaults
    // Both interfaces point at one recorder holding the defaults, so nothing differs and only the
    // chunk markers are called.
    EXPECT_EQ(rec.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, (Calls{"StartChunk", "EndChunk"}));

    rec.SetGain(10.0f);
    rec.m_Child[0].SetText("q");
    rec.SetRatio(0.1); // floating values are compared exactly
    // The recorder is given the same 0.1, so the ratio compares equal and is left out.
    impl.values.SetRatio(0.1);
    impl.log.calls.clear();
    EXPECT_EQ(rec.DiffAndCallIF(&impl, &impl), eERR_OK);
    // Gain 10 differs from 50 and the child text q differs from abc, so only those two are
    // applied.
    EXPECT_EQ(impl.log.calls, (Calls{"StartChunk", "SetGain(10)", "child0.SetText(q)", "EndChunk"}));

    // An unset field is not applied even when it differs.
    rec.m_GainIsSet = false;
    // SetGain marks the flag again, so it is cleared once more after the change.
    rec.SetGain(11.0f);
    rec.m_GainIsSet = false;
    impl.log.calls.clear();
    EXPECT_EQ(rec.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, (Calls{"StartChunk", "EndChunk"}));
}

TEST(EntityRecord, MissingInterfaceIsNoImplementor)
{
    TestSettings rec(1, eTestSection);
    TestStatus status(1, eTestSection);
    Recorder impl;
    EXPECT_EQ(rec.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    // A missing interface on either side is refused.
    EXPECT_EQ(rec.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(rec.DiffAndCallIF(nullptr, &impl), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
    // None of the refused calls reached the recorder.
    EXPECT_TRUE(impl.log.calls.empty());
}

TEST(EntityRecord, ResultIsTheLastFailureAndPositiveCodesAreSuccess)
{
    struct Case
    {
        std::map<std::string, eSysErrors> results;
        eSysErrors expected;
    };
    // The result is the last failing call in apply order. child1.SetText fails after SetSmall, so
    // eERR_FAILED wins; saved.SetUINT16 comes after child1, so eERR_NOT_FOUND wins.
    // eERR_VALUE_ALREADY_SET alone counts as success, and a later eERR_RECONNECT_OK does not
    // replace an earlier failure.
    const Case cases[] = {
        {{{"SetSmall", eERR_OUT_OF_RANGE}}, eERR_OUT_OF_RANGE},
        {{{"SetSmall", eERR_OUT_OF_RANGE}, {"child1.SetText", eERR_FAILED}}, eERR_FAILED},
        {{{"child1.SetText", eERR_FAILED}, {"saved.SetUINT16", eERR_NOT_FOUND}}, eERR_NOT_FOUND},
        {{{"SetBig", eERR_VALUE_ALREADY_SET}}, eERR_OK},
        {{{"SetSmall", eERR_FAILED}, {"SetFlag", eERR_RECONNECT_OK}}, eERR_FAILED},
    };
    for (const Case& c : cases)
    {
        TestSettings rec(1, eTestSection);
        Recorder impl;
        impl.log.results = c.results;
        EXPECT_EQ(rec.CallIF(&impl), c.expected);
        rec.SetGain(1.0f); // DiffAndCallIF reaches SetGain and every failing call above
        // The recorder's values are moved off the defaults directly, bypassing the setters, so
        // every field with a failure rule differs and is applied again by the diff.
        impl.values.UnSetAll();
        impl.values.m_Small = impl.values.m_Signed = 0;
        impl.values.m_Big = 0;
        impl.values.m_Flag = true;
        // The comma operator lets one statement reset both fields of each child.
        for (RecordingChild* child : {&impl.children[0], &impl.children[1], &impl.saved})
            child->values.m_UINT16 = 0, child->values.m_Text = "";
        // The diff reaches the same failing calls, so it returns the same code as CallIF.
        EXPECT_EQ(rec.DiffAndCallIF(&impl, &impl), c.expected);
    }
}

TEST(EntityRecord, FlagsAndEnableGroups)
{
    struct Case
    {
        const char* what;
        void (*act)(TestSettings&);
        const char* flags;
        bool anySmall;
        bool anyChildren;
    };
    // TEST_SMALL covers Small and Signed. TEST_CHILDREN covers Short and both table children, but
    // not the saved child. Groups 5 and -1 match no row, so they leave everything unset.
    const Case cases[] = {
        {"UnSetAll", [](TestSettings& s) { s.UnSetAll(); }, "", false, false},
        {"SetAll", [](TestSettings& s) { s.UnSetAll(), s.SetAll(); }, kAllFlags, true, true},
        {"SetEnables(TEST_SMALL)",
         [](TestSettings& s) { s.UnSetAll(), s.SetEnables(TestSettings::TEST_SMALL); },
         "Small Signed",
         true,
         false},
        {"SetEnables(TEST_CHILDREN) takes in both children",
         [](TestSettings& s) { s.UnSetAll(), s.SetEnables(TestSettings::TEST_CHILDREN); },
         "Short child0.UINT16 child0.Text child1.UINT16 child1.Text",
         false,
         true},
        {"UnSetEnables(TEST_CHILDREN)",
         [](TestSettings& s) { s.UnSetEnables(TestSettings::TEST_CHILDREN); },
         "Small Signed Big Mode Gain Ratio Flag saved.UINT16 saved.Text",
         true,
         false},
        {"unknown group does nothing",
         [](TestSettings& s) { s.UnSetAll(), s.SetEnables(5); },
         "",
         false,
         false},
        {"rows without a group belong to no group, -1 included",
         [](TestSettings& s) { s.UnSetAll(), s.SetEnables(-1); },
         "",
         false,
         false},
    };
    for (const Case& c : cases)
    {
        TestSettings rec(1, eTestSection);
        c.act(rec);
        EXPECT_EQ(SetFlags(rec), c.flags) << c.what;
        // With no group given, any set flag counts.
        EXPECT_EQ(rec.AnythingSet(), *c.flags != '\0') << c.what;
        EXPECT_EQ(rec.AnythingSet(TestSettings::TEST_SMALL), c.anySmall) << c.what;
        EXPECT_EQ(rec.AnythingSet(TestSettings::TEST_CHILDREN), c.anyChildren) << c.what;
        // Group 5 never reports anything set, whatever the case did.
        EXPECT_FALSE(rec.AnythingSet(5)) << c.what;
    }
    // A set saved child alone counts for AnythingSet but for no group.
    TestSettings rec(1, eTestSection);
    rec.UnSetAll();
    // The saved child belongs to no group, so only the ungrouped AnythingSet sees it.
    rec.m_SavedChild.SetUINT16(3);
    EXPECT_TRUE(rec.AnythingSet());
    EXPECT_FALSE(rec.AnythingSet(TestSettings::TEST_CHILDREN));
}

TEST(EntityRecord, InitSetsDefaultsThroughTracedSetters)
{
    // Default construction already leaves the children's fields set, but none of the record's own
    // fields.
    TestSettings rec;
    EXPECT_EQ(SetFlags(rec), "child0.UINT16 child0.Text child1.UINT16 child1.Text saved.UINT16 saved.Text");
    // Label T makes the setters trace, and gives the children the labels TCHILD0, TCHILD1 and
    // TSVD.
    rec.DebugMode(1, "T", false);
    LogCapture log;
    rec.Init(4, eTestSection);
    // Init sets the children first, then the own fields in row order. The trace shows SetBig as
    // -294967296, which is the stored 4000000000 read as signed 32-bit (4000000000 minus
    // 4294967296).
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (std::vector<std::string>{"[TCHILD0]TestChildSettings::SetUINT16(7)\n",
                                        "[TCHILD0]TestChildSettings::SetText(abc)\n",
                                        "[TCHILD1]TestChildSettings::SetUINT16(7)\n",
                                        "[TCHILD1]TestChildSettings::SetText(abc)\n",
                                        "[TSVD]TestChildSettings::SetUINT16(7)\n",
                                        "[TSVD]TestChildSettings::SetText(abc)\n", "[T]TestSettings::SetSmall(5)\n", "[T]TestSettings::SetSigned(-1)\n",
                                        "[T]TestSettings::SetShort(-300)\n", "[T]TestSettings::SetBig(-294967296)\n",
                                        "[T]TestSettings::SetMode(1)\n", "[T]TestSettings::SetGain(50.000000)\n",
                                        "[T]TestSettings::SetRatio(0.500000)\n", "[T]TestSettings::SetFlag(0)\n"}));
    EXPECT_EQ(SetFlags(rec), kAllFlags);
    // Init takes the number 4, while the saved child keeps the number 9.
    EXPECT_EQ(rec.m_num, 4);
    EXPECT_EQ(rec.m_Big, 4000000000u);
    EXPECT_EQ(rec.m_SavedChild.m_num, 9);
    EXPECT_EQ(rec.m_Child[1].m_Text, "abc");

    // A setter with a range of its own refuses and changes nothing.
    EXPECT_EQ(rec.SetSmall(201), eERR_OUT_OF_RANGE);
    // The refused 201 leaves the stored 5 in place.
    EXPECT_EQ(rec.m_Small, 5);
    rec.UnSetAll();
    EXPECT_EQ(rec.SetSmall(201), eERR_OUT_OF_RANGE);
    // A refused set does not mark the field as set either.
    EXPECT_FALSE(rec.m_SmallIsSet);
}

TEST(EntityRecord, DebugModeReachesChildrenAndCopiesCarryEverything)
{
    TestSettings rec(2, eTestSection);
    // Level 7, label TST and showing the time all pass to every child; each child appends CHILD0,
    // CHILD1 or SVD to the label.
    rec.DebugMode(7, "TST", true);
    EXPECT_EQ(rec.m_Child[0].GetDebugLabel(), "TSTCHILD0");
    EXPECT_EQ(rec.m_Child[1].GetDebugLabel(), "TSTCHILD1");
    EXPECT_EQ(rec.m_SavedChild.GetDebugLabel(), "TSTSVD");
    EXPECT_EQ(rec.m_SavedChild.GetDebugLevel(), 7);
    EXPECT_TRUE(rec.m_Child[1].GetDebugShowTime());

    TestHandler handler(2, eTestSection);
    // The handler passes its settings down the same way, reaching the saved child handler through
    // its pointer.
    handler.DebugMode(100, "H", false);
    EXPECT_EQ(handler.m_ChildHandler[1].GetDebugLabel(), "HCHILD1");
    EXPECT_EQ(handler.m_pSavedChildHandler->GetDebugLabel(), "HSVD");
    EXPECT_EQ(handler.m_pSavedChildHandler->GetDebugLevel(), 100);

    // Clearing one flag and changing a child's text makes the source differ from a fresh record,
    // so the checks below show the assignment carried both.
    rec.m_SignedIsSet = false;
    LogCapture quiet;
    rec.m_Child[1].SetText("copied");
    // The copy starts with a different number and label, so the assignment must overwrite them.
    TestSettings copy(0, eTestSection2);
    copy = rec;
    EXPECT_EQ(copy.m_num, 2);
    EXPECT_EQ(copy.m_label, eTestSection);
    EXPECT_EQ(SetFlags(copy), SetFlags(rec));
    EXPECT_EQ(copy.m_Child[1].m_Text, "copied");
    // The debug labels travel with the copy, the children's included.
    EXPECT_EQ(copy.GetDebugLabel(), "TST");
    EXPECT_EQ(copy.m_Child[0].GetDebugLabel(), "TSTCHILD0");
}

} // namespace
