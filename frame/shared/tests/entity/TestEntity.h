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

class TestChildXMLIF : public XMLIF
{
};

class TestChildSetIF
{
public:
    virtual ~TestChildSetIF() = default;
    virtual eSysErrors SetUINT16(UINT16 value) = 0;
    virtual eSysErrors SetText(const std::string& text) = 0;
};

class TestChildGetIF
{
public:
    virtual ~TestChildGetIF() = default;
    virtual UINT16 GetUINT16() = 0;
    virtual std::string GetText() = 0;
};

class TestChildSetStatusIF
{
public:
    virtual ~TestChildSetStatusIF() = default;
    virtual eSysErrors SetLevel(INT32 level) = 0;
};

class TestChildGetStatusIF
{
public:
    virtual ~TestChildGetStatusIF() = default;
    virtual INT32 GetLevel() = 0;
};

class TestChildCmdIF
{
public:
    virtual ~TestChildCmdIF() = default;
    virtual eSysErrors Pulse() = 0;
};

class TestChildSettings : public entity::EntitySettings<TestChildSettings, TestChildXMLIF, TestChildSetIF, TestChildGetIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;

    explicit TestChildSettings(UINT8 num = 0) : m_num(num) { SetDefaults(); }
    void Init(UINT8 num)
    {
        m_num = num;
        SetDefaults();
    }
    void SetDefaults() { ApplyDefaults(); }

    eSysErrors SetUINT16(UINT16 value) override
    {
        return StoreField(m_UINT16, m_UINT16IsSet, value, "TestChildSettings::SetUINT16");
    }
    eSysErrors SetText(const std::string& text) override
    {
        return StoreField(m_Text, m_TextIsSet, text, "TestChildSettings::SetText");
    }
    UINT16 GetUINT16() override { return m_UINT16; }
    std::string GetText() override { return m_Text; }

    static auto Fields()
    {
        using S = TestChildSettings;
        return std::tuple{
            entity::Field(eTestUINT16, &S::m_UINT16, &S::m_UINT16IsSet, &TestChildSetIF::SetUINT16,
                          &TestChildGetIF::GetUINT16, 7, entity::Range(0, 1000, 1)),
            entity::Field(eTestString, &S::m_Text, &S::m_TextIsSet, &TestChildSetIF::SetText,
                          &TestChildGetIF::GetText, "abc", entity::Unchecked),
        };
    }

    UINT8 m_num = 0;
    UINT16 m_UINT16 = 0;
    bool m_UINT16IsSet = false;
    std::string m_Text;
    bool m_TextIsSet = false;
};

class TestChildStatus
    : public entity::EntityStatus<TestChildStatus, TestChildXMLIF, TestChildSetStatusIF, TestChildGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;

    explicit TestChildStatus(UINT8 num = 0) : m_num(num) {}

    eSysErrors SetLevel(INT32 level) override
    {
        return StoreField(m_Level, m_LevelIsSet, level, "TestChildStatus::SetLevel");
    }
    INT32 GetLevel() override { return m_Level; }

    static auto Fields()
    {
        using S = TestChildStatus;
        return std::tuple{entity::Field(eTestINT32, &S::m_Level, &S::m_LevelIsSet, &TestChildSetStatusIF::SetLevel,
                                        &TestChildGetStatusIF::GetLevel, entity::NoDefault, entity::Unchecked)};
    }

    UINT8 m_num = 0;
    INT32 m_Level = 0;
    bool m_LevelIsSet = false;
};

class TestChildHandler : public entity::EntityHandler<TestChildHandler, TestChildSettings, TestChildStatus, TestChildCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eTestSection2;
    static constexpr const char* kName = "TestChildHandler";

    explicit TestChildHandler(UINT8 num = 0) : m_num(num) {}

    static auto Actions() { return std::tuple{entity::Action(eTestINT64, &TestChildCmdIF::Pulse)}; }

    // A deviation written in the family's own file: the text is applied
    // before the number, against the order of the rows.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, TestChildSetIF* pIF, TestChildSetStatusIF* pStatusIF)
    {
        if (!pIF && !pStatusIF)
            return eERR_NO_IMPLEMENTOR;
        entity::SelectedSection section(fds, kLabel, m_num);
        if (!section)
            return eERR_OK;
        entity::Result r;
        if (pIF)
            r += entity::ReadFields(fds, TestChildSettings::Fields(), pIF, {eTestString, eTestUINT16});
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

class TestXMLIF : public XMLIF
{
public:
    virtual TestChildXMLIF* GetChildXMLIF(unsigned char n) = 0;
    virtual TestChildXMLIF* GetSavedChildXMLIF() = 0;
};

class TestSetIF
{
public:
    virtual ~TestSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    virtual TestChildSetIF* GetChildSetIF(unsigned char n) = 0;
    virtual TestChildSetIF* GetSavedChildSetIF() = 0;
    virtual eSysErrors SetSmall(UINT8 value) = 0;
    virtual eSysErrors SetSigned(INT8 value) = 0;
    virtual eSysErrors SetShort(INT16 value) = 0;
    virtual eSysErrors SetBig(UINT32 value) = 0;
    virtual eSysErrors SetMode(Mode mode) = 0;
    virtual eSysErrors SetGain(float gain) = 0;
    virtual eSysErrors SetRatio(double ratio) = 0;
    virtual eSysErrors SetFlag(bool flag) = 0;
};

class TestGetIF
{
public:
    virtual ~TestGetIF() = default;
    virtual TestChildGetIF* GetChildGetIF(unsigned char n) = 0;
    virtual TestChildGetIF* GetSavedChildGetIF() = 0;
    virtual UINT8 GetSmall() = 0;
    virtual INT8 GetSigned() = 0;
    virtual INT16 GetShort() = 0;
    virtual UINT32 GetBig() = 0;
    virtual Mode GetMode() = 0;
    virtual float GetGain() = 0;
    virtual double GetRatio() = 0;
    virtual bool GetFlag() const = 0;
};

class TestSetStatusIF
{
public:
    virtual ~TestSetStatusIF() = default;
    virtual TestChildSetStatusIF* GetChildSetStatusIF(unsigned char n) = 0;
    virtual TestChildSetStatusIF* GetSavedChildSetStatusIF() = 0;
    virtual eSysErrors SetName(const char* name) = 0;
};

class TestGetStatusIF
{
public:
    virtual ~TestGetStatusIF() = default;
    virtual TestChildGetStatusIF* GetChildGetStatusIF(unsigned char n) = 0;
    virtual TestChildGetStatusIF* GetSavedChildGetStatusIF() = 0;
    virtual const char* GetName() = 0;
};

class TestCmdIF : public ConfigFileCmdIF
{
public:
    virtual TestChildCmdIF* GetChildCmdIF(unsigned char n) = 0;
    virtual eSysErrors Cut() = 0;
};

class TestSettings : public entity::EntitySettings<TestSettings, TestXMLIF, TestSetIF, TestGetIF>
{
public:
    enum tag_eTestEnables
    {
        TEST_SMALL = 0, // "TestUINT8" and "TestINT8"
        TEST_CHILDREN = 1, // "TestINT16" and both children
    };

    TestSettings() = default;
    TestSettings(UINT8 num, eDataLabel label) { Init(num, label); }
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

    TestChildXMLIF* GetChildXMLIF(unsigned char n) override { return &m_Child[n]; }
    TestChildXMLIF* GetSavedChildXMLIF() override { return &m_SavedChild; }
    TestChildSetIF* GetChildSetIF(unsigned char n) override { return &m_Child[n]; }
    TestChildSetIF* GetSavedChildSetIF() override { return &m_SavedChild; }
    TestChildGetIF* GetChildGetIF(unsigned char n) override { return &m_Child[n]; }
    TestChildGetIF* GetSavedChildGetIF() override { return &m_SavedChild; }

    // A setter with a range of its own: above 200 it refuses and changes nothing.
    eSysErrors SetSmall(UINT8 value) override
    {
        if (value > 200)
            return eERR_OUT_OF_RANGE;
        return StoreField(m_Small, m_SmallIsSet, value, "TestSettings::SetSmall");
    }
    eSysErrors SetSigned(INT8 value) override
    {
        return StoreField(m_Signed, m_SignedIsSet, value, "TestSettings::SetSigned");
    }
    eSysErrors SetShort(INT16 value) override { return StoreField(m_Short, m_ShortIsSet, value, "TestSettings::SetShort"); }
    eSysErrors SetBig(UINT32 value) override { return StoreField(m_Big, m_BigIsSet, value, "TestSettings::SetBig"); }
    eSysErrors SetMode(Mode mode) override { return StoreField(m_Mode, m_ModeIsSet, mode, "TestSettings::SetMode"); }
    eSysErrors SetGain(float gain) override { return StoreField(m_Gain, m_GainIsSet, gain, "TestSettings::SetGain"); }
    eSysErrors SetRatio(double ratio) override { return StoreField(m_Ratio, m_RatioIsSet, ratio, "TestSettings::SetRatio"); }
    eSysErrors SetFlag(bool flag) override { return StoreField(m_Flag, m_FlagIsSet, flag, "TestSettings::SetFlag"); }

    UINT8 GetSmall() override { return m_Small; }
    INT8 GetSigned() override { return m_Signed; }
    INT16 GetShort() override { return m_Short; }
    UINT32 GetBig() override { return m_Big; }
    Mode GetMode() override { return m_Mode; }
    float GetGain() override { return m_Gain; }
    double GetRatio() override { return m_Ratio; }
    bool GetFlag() const override { return m_Flag; }

    static auto Fields()
    {
        using S = TestSettings;
        using namespace entity;
        return std::tuple{
            Field(eTestUINT8, &S::m_Small, &S::m_SmallIsSet, &TestSetIF::SetSmall, &TestGetIF::GetSmall, 5,
                  Range(1, 10, 3), Group{TEST_SMALL}),
            Field(eTestINT8, &S::m_Signed, &S::m_SignedIsSet, &TestSetIF::SetSigned, &TestGetIF::GetSigned, -1,
                  Unchecked, Group{TEST_SMALL}),
            Field(eTestINT16, &S::m_Short, &S::m_ShortIsSet, &TestSetIF::SetShort, &TestGetIF::GetShort, -300,
                  Unchecked, Group{TEST_CHILDREN}),
            Field(eTestUINT32, &S::m_Big, &S::m_BigIsSet, &TestSetIF::SetBig, &TestGetIF::GetBig, 4000000000u,
                  Unchecked),
            Field(eTestINT32, &S::m_Mode, &S::m_ModeIsSet, &TestSetIF::SetMode, &TestGetIF::GetMode, 1,
                  Range(0, 1, 0)),
            Field(eTestFloat, &S::m_Gain, &S::m_GainIsSet, &TestSetIF::SetGain, &TestGetIF::GetGain, 50.0f,
                  Range(0.0f, 100.0f, 25.0f), Precision{5, 2}),
            Field(eTestDouble, &S::m_Ratio, &S::m_RatioIsSet, &TestSetIF::SetRatio, &TestGetIF::GetRatio, 0.5,
                  Unchecked),
            Field(eTestUINT16, &S::m_Flag, &S::m_FlagIsSet, &TestSetIF::SetFlag, &TestGetIF::GetFlag, false,
                  Unchecked, WireAs<UINT16>{}),
        };
    }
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
    TestChildSettings m_Child[2] = {TestChildSettings(0), TestChildSettings(1)};
    TestChildSettings m_SavedChild{9};
    UINT8 m_Small = 0;
    bool m_SmallIsSet = false;
    INT8 m_Signed = 0;
    bool m_SignedIsSet = false;
    INT16 m_Short = 0;
    bool m_ShortIsSet = false;
    UINT32 m_Big = 0;
    bool m_BigIsSet = false;
    Mode m_Mode = static_cast<Mode>(0);
    bool m_ModeIsSet = false;
    float m_Gain = 0;
    bool m_GainIsSet = false;
    double m_Ratio = 0;
    bool m_RatioIsSet = false;
    bool m_Flag = false;
    bool m_FlagIsSet = false;
};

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

    eSysErrors SetName(const char* name) override { return StoreField(m_Name, m_NameIsSet, name, "TestStatus::SetName"); }
    const char* GetName() override { return m_Name.c_str(); }

    static auto Fields()
    {
        using S = TestStatus;
        return std::tuple{entity::Field(eTestString, &S::m_Name, &S::m_NameIsSet, &TestSetStatusIF::SetName,
                                        &TestGetStatusIF::GetName, entity::NoDefault, entity::Unchecked)};
    }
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
    std::string m_Name;
    bool m_NameIsSet = false;
};

class TestHandler : public entity::EntityHandler<TestHandler, TestSettings, TestStatus, TestCmdIF>
{
public:
    static constexpr const char* kName = "TestHandler";

    TestHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    static auto Actions()
    {
        return std::tuple_cat(entity::ConfigFileActions(), std::tuple{entity::Action(eTestUINT64, &TestCmdIF::Cut)});
    }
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
    static auto Children() { return std::tuple{ChildRow(), SavedChildRow()}; }

    // TEST (94) is its own; TP (112) goes to the child chosen by "child" 0..1.
    eSysErrors ProcessCmd(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF, TestXMLIF* pXMLIF,
                          TestSetStatusIF* pSIF, TestGetStatusIF* pGSIF, TestXMLIF* pSXMLIF);
    eSysErrors HandleTEST(Command* pCmd, TestCmdIF* pCmdIF, TestSetIF* pIF, TestGetIF* pGIF, TestXMLIF* pXMLIF,
                          TestSetStatusIF* pSIF, TestGetStatusIF* pGSIF, TestXMLIF* pSXMLIF);

    UINT8 m_num;
    eDataLabel m_label;
    TestChildHandler m_ChildHandler[2] = {TestChildHandler(0), TestChildHandler(1)};
    std::unique_ptr<TestChildHandler> m_pSavedChildHandler = std::make_unique<TestChildHandler>(9);
};
