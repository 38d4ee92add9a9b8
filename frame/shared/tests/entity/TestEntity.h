// A small entity family built on the pattern with the spare labels, used only
// by the tests: a "TestSection" entity with values of every XML type, an enable
// group, XML actions (Save/Recall/Reset and Cut) and an array of two
// "TestSection2" children plus a saved copy of the same child class that takes
// no commands.
#pragma once

#include <memory>
#include <string>

#include "entity/Entity.h"

// ---------------------------------------------------------------------------
// The child: section "TestSection2", instance m_num.

#define TEST_CHILD_SETTINGS_FIELDS(X)                                                                           \
    X(Plain, eTestUINT16, UINT16, m_UINT16, SetUINT16, GetUINT16, 7, Range(0, 1000, 1))                          \
    X(Plain, eTestString, std::string, m_Text, SetText, GetText, "abc", Unchecked)

// The child's one status row, with NoDefault where the settings rows give 7 and "abc";
// TestChildStatus has no SetDefaults, unlike TestChildSettings.
#define TEST_CHILD_STATUS_FIELDS(X) X(Plain, eTestINT32, INT32, m_Level, SetLevel, GetLevel, NoDefault, Unchecked)

// A type of its own though it adds nothing to XMLIF, so the child's XML interface cannot be mixed
// up with the parent's TestXMLIF in the templates and accessors that name it.
class TestChildXMLIF : public XMLIF
{
};

// ENTITY_SET_IF turns each settings row into a setter of this interface (SetUINT16, SetText); the
// Get, SetStatus and GetStatus interfaces below do the same with their macro and rows.
class TestChildSetIF
{
public:
    virtual ~TestChildSetIF() = default;
    TEST_CHILD_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class TestChildGetIF
{
public:
    virtual ~TestChildGetIF() = default;
    TEST_CHILD_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class TestChildSetStatusIF
{
public:
    virtual ~TestChildSetStatusIF() = default;
    TEST_CHILD_STATUS_FIELDS(ENTITY_SET_IF)
};

class TestChildGetStatusIF
{
public:
    virtual ~TestChildGetStatusIF() = default;
    TEST_CHILD_STATUS_FIELDS(ENTITY_GET_IF)
};

// Pulse is reached both from the console (--pulse in HandleTESTCHILD) and through the action row
// on eTestINT64.
class TestChildCmdIF
{
public:
    virtual ~TestChildCmdIF() = default;
    virtual eSysErrors Pulse() = 0;
};

// The child's settings pass themselves to EntitySettings as the first template argument, together
// with the three interfaces they implement.
class TestChildSettings : public entity::EntitySettings<TestChildSettings, TestChildXMLIF, TestChildSetIF, TestChildGetIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;

    // Defaults are applied on construction and again by Init, so a newly built child and a
    // renumbered one both hold 7 and "abc".
    explicit TestChildSettings(UINT8 num = 0) : m_num(num) { SetDefaults(); }
    void Init(UINT8 num)
    {
        m_num = num;
        SetDefaults();
    }
    void SetDefaults() { ApplyDefaults(); }

    // The instance number, printed as the Num attribute: 0 and 1 for the array, 9 for the saved
    // copy.
    UINT8 m_num = 0;

    ENTITY_FIELDS(TestChildSettings, TEST_CHILD_SETTINGS_FIELDS)
};

// Status has no defaults step: its constructor only stores the number.
class TestChildStatus
    : public entity::EntityStatus<TestChildStatus, TestChildXMLIF, TestChildSetStatusIF, TestChildGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;

    explicit TestChildStatus(UINT8 num = 0) : m_num(num) {}

    UINT8 m_num = 0;

    ENTITY_FIELDS(TestChildStatus, TEST_CHILD_STATUS_FIELDS)
};

// TestHandler numbers these handlers 0, 1 and 9, as TestSettings numbers the children, and m_num
// picks the section ProcessXMLSettings reads.
class TestChildHandler : public entity::EntityHandler<TestChildHandler, TestChildSettings, TestChildStatus, TestChildCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;
    static constexpr const char* kName = "TestChildHandler";

    explicit TestChildHandler(UINT8 num = 0) : m_num(num) {}

    // The one action row ties the label eTestINT64 to Pulse.
    static auto Actions() { return std::tuple{entity::Action(eTestINT64, &TestChildCmdIF::Pulse)}; }

    // A deviation written in the family's own file: the text is applied
    // before the number, against the order of the rows.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, TestChildSetIF* pIF, TestChildSetStatusIF* pStatusIF)
    {
        // At least one of the two interfaces is needed; either may be null on its own, and then
        // only the other's fields are read.
        if (!pIF && !pStatusIF)
            return eERR_NO_IMPLEMENTOR;
        // The section is chosen by this handler's label and number; a document without a
        // "TestSection2" of that Num is no error and changes nothing.
        entity::SelectedSection section(fds, kLabel, m_num);
        if (!section)
            return eERR_OK;
        entity::Result r;
        // The explicit label list sets the order of reading, eTestString before eTestUINT16 and
        // the reverse of the rows, so an implementor sees SetText before SetUINT16.
        if (pIF)
            r += entity::ReadFields(fds, TestChildSettings::Fields(), pIF, {eTestString, eTestUINT16});
        // The status rows are read in their own order; r gathers the codes of both reads through
        // +=.
        if (pStatusIF)
            r += entity::ReadFields(fds, TestChildStatus::Fields(), pStatusIF);
        return r;
    }

    eSysErrors ProcessCmd(Command* pCmd, TestChildCmdIF* pCmdIF, TestChildSetIF* pIF, TestChildGetIF* pGIF,
                          TestChildXMLIF* pXMLIF, TestChildSetStatusIF* pSIF, TestChildGetStatusIF* pGSIF,
                          TestChildXMLIF* pSXMLIF);
    eSysErrors HandleTESTCHILD(Command* pCmd, TestChildCmdIF* pCmdIF, TestChildSetIF* pIF, TestChildGetIF* pGIF,
                               TestChildXMLIF* pXMLIF, TestChildSetStatusIF* pSIF, TestChildGetStatusIF* pGSIF,
                               TestChildXMLIF* pSXMLIF);

    UINT8 m_num = 0;
};

// ---------------------------------------------------------------------------
// The entity: section "TestSection", instance m_num, label m_label.

// SetSmall has a range of its own: above 200 it refuses and changes nothing.
#define TEST_SETTINGS_FIELDS(X)                                                                                   \
    X(OwnSetter, eTestUINT8, UINT8, m_Small, SetSmall, GetSmall, 5, Range(1, 10, 3), Group{TEST_SMALL})          \
    X(Plain, eTestINT8, INT8, m_Signed, SetSigned, GetSigned, -1, Unchecked, Group{TEST_SMALL})                  \
    X(Plain, eTestINT16, INT16, m_Short, SetShort, GetShort, -300, Unchecked, Group{TEST_CHILDREN})              \
    X(Plain, eTestUINT32, UINT32, m_Big, SetBig, GetBig, 4000000000u, Unchecked)                                  \
    X(Plain, eTestINT32, Mode, m_Mode, SetMode, GetMode, 1, Range(0, 1, 0))                                       \
    X(Plain, eTestFloat, float, m_Gain, SetGain, GetGain, 50.0f, Range(0.0f, 100.0f, 25.0f), Precision{5, 2})    \
    X(Plain, eTestDouble, double, m_Ratio, SetRatio, GetRatio, 0.5, Unchecked)                                    \
    X(Plain, eTestUINT16, bool, m_Flag, SetFlag, GetFlag, false, Unchecked, WireAs<UINT16>{})

// The parent's status is a single string, m_Name, with no default.
#define TEST_STATUS_FIELDS(X) X(Plain, eTestString, std::string, m_Name, SetName, GetName, NoDefault, Unchecked)

// Besides the XMLIF members, the parent's XML interface hands out its children's: n picks one of
// the two array children, and the saved copy has its own accessor.
class TestXMLIF : public XMLIF
{
public:
    virtual TestChildXMLIF* GetChildXMLIF(unsigned char n) = 0;
    virtual TestChildXMLIF* GetSavedChildXMLIF() = 0;
};

// StartChunk and EndChunk do nothing unless an implementor overrides them, as the Recorder does to
// log them; the child accessors follow the same n/saved pattern as TestXMLIF.
class TestSetIF
{
public:
    virtual ~TestSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    virtual TestChildSetIF* GetChildSetIF(unsigned char n) = 0;
    virtual TestChildSetIF* GetSavedChildSetIF() = 0;
    TEST_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class TestGetIF
{
public:
    virtual ~TestGetIF() = default;
    virtual TestChildGetIF* GetChildGetIF(unsigned char n) = 0;
    virtual TestChildGetIF* GetSavedChildGetIF() = 0;
    TEST_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class TestSetStatusIF
{
public:
    virtual ~TestSetStatusIF() = default;
    virtual TestChildSetStatusIF* GetChildSetStatusIF(unsigned char n) = 0;
    virtual TestChildSetStatusIF* GetSavedChildSetStatusIF() = 0;
    TEST_STATUS_FIELDS(ENTITY_SET_IF)
};

class TestGetStatusIF
{
public:
    virtual ~TestGetStatusIF() = default;
    virtual TestChildGetStatusIF* GetChildGetStatusIF(unsigned char n) = 0;
    virtual TestChildGetStatusIF* GetSavedChildGetStatusIF() = 0;
    TEST_STATUS_FIELDS(ENTITY_GET_IF)
};

// Save, Recall and Reset come through ConfigFileCmdIF (the Recorder overrides them); Cut is the
// family's own action, and GetChildCmdIF lets TP reach a child.
class TestCmdIF : public ConfigFileCmdIF
{
public:
    virtual TestChildCmdIF* GetChildCmdIF(unsigned char n) = 0;
    virtual eSysErrors Cut() = 0;
};

// TestSettings implements TestXMLIF, TestSetIF and TestGetIF through its base, which is why the
// child accessors below are overrides returning its own members.
class TestSettings : public entity::EntitySettings<TestSettings, TestXMLIF, TestSetIF, TestGetIF>
{
public:
    // Rows and child rows tagged with Group{...} belong to these groups; the saved child and the
    // other settings rows belong to none.
    enum tag_eTestEnables
    {
        TEST_SMALL = 0,    // "TestUINT8" and "TestINT8"
        TEST_CHILDREN = 1, // "TestINT16" and both children
    };

    TestSettings() = default;
    // Builds as Init does; the defaulted constructor keeps the member initialisers instead (number
    // 0, label eTestSection).
    TestSettings(UINT8 num, eDataLabel label) { Init(num, label); }
    // Init numbers the children before SetDefaults runs, and each child's Init applies the child's
    // own defaults, so the children hold 7 and "abc" whatever ApplyDefaults does with them.
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
        m_Child[0].Init(0);
        m_Child[1].Init(1);
        m_SavedChild.Init(9);
        SetDefaults();
    }
    void SetDefaults() { ApplyDefaults(); }

    // n is the index into m_Child, 0 or 1; the saved copy is reached only through its own
    // accessor.
    TestChildXMLIF* GetChildXMLIF(unsigned char n) override { return &m_Child[n]; }
    TestChildXMLIF* GetSavedChildXMLIF() override { return &m_SavedChild; }
    TestChildSetIF* GetChildSetIF(unsigned char n) override { return &m_Child[n]; }
    TestChildSetIF* GetSavedChildSetIF() override { return &m_SavedChild; }
    TestChildGetIF* GetChildGetIF(unsigned char n) override { return &m_Child[n]; }
    TestChildGetIF* GetSavedChildGetIF() override { return &m_SavedChild; }

    // Two child rows: "CHILD" for the array, in group TEST_CHILDREN, and "SVD" for the single
    // saved copy, in no group. Each row names the member and the SetIF/GetIF accessors that reach
    // the implementor's matching child.
    static auto Children()
    {
        using S = TestSettings;
        using namespace entity;
        return std::tuple{
            Child(&S::m_Child, &TestSetIF::GetChildSetIF, &TestGetIF::GetChildGetIF, "CHILD", Group{TEST_CHILDREN}),
            Child(&S::m_SavedChild, &TestSetIF::GetSavedChildSetIF, &TestGetIF::GetSavedChildGetIF, "SVD"),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eTestSection;
    // Numbered 0 and 1 by their constructors; Init numbers them again with the same values.
    TestChildSettings m_Child[2] = {TestChildSettings(0), TestChildSettings(1)};
    // The saved copy carries number 9, which keeps it apart from the array's 0 and 1.
    TestChildSettings m_SavedChild{9};

    ENTITY_FIELDS(TestSettings, TEST_SETTINGS_FIELDS)
};

// This check stands apart from the row's Range(1, 10, 3): 150 gets past it to StoreField, which
// keeps m_Small and its flag m_SmallIsSet, while 201 returns eERR_OUT_OF_RANGE.
inline eSysErrors TestSettings::SetSmall(UINT8 value)
{
    if (value > 200)
        return eERR_OUT_OF_RANGE;
    return StoreField(m_Small, m_SmallIsSet, value, "TestSettings::SetSmall");
}

// Status keeps no defaults: both constructors only set number and label, and its children get 0, 1
// and 9 from their initialisers.
class TestStatus : public entity::EntityStatus<TestStatus, TestXMLIF, TestSetStatusIF, TestGetStatusIF>
{
public:
    TestStatus() = default;
    TestStatus(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    TestChildXMLIF* GetChildXMLIF(unsigned char n) override { return &m_ChildStatus[n]; }
    TestChildXMLIF* GetSavedChildXMLIF() override { return &m_SavedChildStatus; }
    TestChildSetStatusIF* GetChildSetStatusIF(unsigned char n) override { return &m_ChildStatus[n]; }
    TestChildSetStatusIF* GetSavedChildSetStatusIF() override { return &m_SavedChildStatus; }
    TestChildGetStatusIF* GetChildGetStatusIF(unsigned char n) override { return &m_ChildStatus[n]; }
    TestChildGetStatusIF* GetSavedChildGetStatusIF() override { return &m_SavedChildStatus; }

    // The status child rows mirror TestSettings::Children but carry no Group.
    static auto Children()
    {
        using S = TestStatus;
        return std::tuple{
            entity::Child(&S::m_ChildStatus, &TestSetStatusIF::GetChildSetStatusIF,
                          &TestGetStatusIF::GetChildGetStatusIF, "CHILD"),
            entity::Child(&S::m_SavedChildStatus, &TestSetStatusIF::GetSavedChildSetStatusIF,
                          &TestGetStatusIF::GetSavedChildGetStatusIF, "SVD"),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eTestSection;
    TestChildStatus m_ChildStatus[2] = {TestChildStatus(0), TestChildStatus(1)};
    TestChildStatus m_SavedChildStatus{9};

    ENTITY_FIELDS(TestStatus, TEST_STATUS_FIELDS)
};

// The handler pairs TestSettings and TestStatus with TestCmdIF and owns one child handler per
// child, numbered the same way.
class TestHandler : public entity::EntityHandler<TestHandler, TestSettings, TestStatus, TestCmdIF>
{
public:
    static constexpr const char* kName = "TestHandler";

    TestHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    // ConfigFileActions gives the common action rows; Cut is added on eTestUINT64.
    static auto Actions()
    {
        return std::tuple_cat(entity::ConfigFileActions(), std::tuple{entity::Action(eTestUINT64, &TestCmdIF::Cut)});
    }
    // One row for the array of child handlers with every accessor, the command one included;
    // ProcessCmd reuses it to route TP, so it is a function of its own and not only part of
    // Children.
    static auto ChildRow()
    {
        using H = TestHandler;
        return entity::HandlerChild(&H::m_ChildHandler, &TestXMLIF::GetChildXMLIF, &TestSetIF::GetChildSetIF,
                                    &TestGetIF::GetChildGetIF, &TestSetStatusIF::GetChildSetStatusIF,
                                    &TestGetStatusIF::GetChildGetStatusIF, &TestCmdIF::GetChildCmdIF, "CHILD");
    }
    // The saved copy takes no commands.
    static auto SavedChildRow()
    {
        using H = TestHandler;
        return entity::HandlerChild(&H::m_pSavedChildHandler, &TestXMLIF::GetSavedChildXMLIF,
                                    &TestSetIF::GetSavedChildSetIF, &TestGetIF::GetSavedChildGetIF,
                                    &TestSetStatusIF::GetSavedChildSetStatusIF,
                                    &TestGetStatusIF::GetSavedChildGetStatusIF, nullptr, "SVD");
    }
    // Both rows, in the order array first, saved copy second.
    static auto Children() { return std::tuple{ChildRow(), SavedChildRow()}; }

    // TEST (94) is its own; TP (112) goes to the child chosen by "child" 0..1.
    eSysErrors ProcessCmd(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF, TestXMLIF* pXMLIF,
                          TestSetStatusIF* pSIF, TestGetStatusIF* pGSIF, TestXMLIF* pSXMLIF);
    eSysErrors HandleTEST(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF, TestXMLIF* pXMLIF,
                          TestSetStatusIF* pSIF, TestGetStatusIF* pGSIF, TestXMLIF* pSXMLIF);

    // Set only by the constructor; the handler has no default constructor.
    UINT8 m_num;
    eDataLabel m_label;
    // Numbered like TestSettings::m_Child, so each handler selects its own child's section.
    TestChildHandler m_ChildHandler[2] = {TestChildHandler(0), TestChildHandler(1)};
    // The saved child's handler sits behind a unique_ptr with number 9; SavedChildRow names this
    // member as ChildRow names the array.
    std::unique_ptr<TestChildHandler> m_pSavedChildHandler = std::make_unique<TestChildHandler>(9);
};
