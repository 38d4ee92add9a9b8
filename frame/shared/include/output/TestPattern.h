// The test-pattern selection of an output: one of eTestPattern (Off for
// none) and a colour ("Color", instance 0). Embedded once in every video
// output and multiviewer output, always instance 0 of "TestPattern"; the
// pattern value inside shares that element name. Serves TP and passes COLOR
// to its colour.
#pragma once

#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"
#include "xml/DataLabels.h"

class Command;

// The pattern, once; a number outside the patterns is read as Off.
#define TEST_PATTERN_SETTINGS_FIELDS(X)                                                                           \
    X(Plain, eTestPatternTag, eTestPattern, m_TestPattern, SetTestPattern, GetTestPattern, TestPattern_Off,       \
      Range(0, kTestPatternCount - 1, static_cast<INT32>(TestPattern_Off)))

// The colour, once.
#define TEST_PATTERN_CHILDREN(C)                                                                                  \
    C(One, ColorFamily, m_Color, 0, eColorTag, GetColorXMLIF, GetColorSetIF, GetColorGetIF, GetColorSetStatusIF,  \
      GetColorGetStatusIF, GetColorCmdIF, "COLOR")

class TestPatternXMLIF : public XMLIF
{
public:
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_XML_IF)
};

class TestPatternSetIF
{
public:
    virtual ~TestPatternSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    TEST_PATTERN_SETTINGS_FIELDS(ENTITY_SET_IF)
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_SET_IF)
};

class TestPatternGetIF
{
public:
    virtual ~TestPatternGetIF() = default;
    TEST_PATTERN_SETTINGS_FIELDS(ENTITY_GET_IF)
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_GET_IF)
};

class TestPatternCmdIF
{
public:
    virtual ~TestPatternCmdIF() = default;
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class TestPatternSetStatusIF
{
public:
    virtual ~TestPatternSetStatusIF() = default;
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class TestPatternGetStatusIF
{
public:
    virtual ~TestPatternGetStatusIF() = default;
    TEST_PATTERN_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class TestPatternSettings;
class TestPatternStatus;
class TestPatternHandler;
using TestPatternFamily =
    entity::Family<TestPatternXMLIF, TestPatternSetIF, TestPatternGetIF, TestPatternSetStatusIF,
                   TestPatternGetStatusIF, TestPatternCmdIF, TestPatternSettings, TestPatternStatus, TestPatternHandler>;

class TestPatternSettings
    : public entity::EntitySettings<TestPatternSettings, TestPatternXMLIF, TestPatternSetIF, TestPatternGetIF>
{
public:
    static constexpr eDataLabel kLabel = eTestPatternTag;
    // Replayed without StartChunk / EndChunk (the colour opens its own).
    static constexpr bool kReplayInChunk = false;

    // Instance 0, pattern Off, a local black colour; all set.
    TestPatternSettings() { ApplyDefaults(); }

    // The pattern for a settings or an all query and, with bRecurse, the
    // colour; nothing for a status query.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ColorSettings& GetColorSettings() { return m_ColorSettings; }

    UINT8 m_num = 0;

    ENTITY_FIELDS(TestPatternSettings, TEST_PATTERN_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(TestPatternSettings, TEST_PATTERN_CHILDREN)
};

// No status values of its own; the colour's status (which has none either).
class TestPatternStatus
    : public entity::EntityStatus<TestPatternStatus, TestPatternXMLIF, TestPatternSetStatusIF, TestPatternGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eTestPatternTag;

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(TestPatternStatus, TEST_PATTERN_CHILDREN)
};

class TestPatternHandler
    : public entity::EntityHandler<TestPatternHandler, TestPatternSettings, TestPatternStatus, TestPatternCmdIF>
{
public:
    static constexpr const char* kName = "TestPatternHandler";
    static constexpr eDataLabel kLabel = eTestPatternTag;

    // The pattern and the colour between one StartChunk and one EndChunk of
    // the set interface; the last failure of the two, else eERR_OK.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, TestPatternSetIF* pIF, TestPatternSetStatusIF* pStatusIF);
    // TP goes to HandleTP, COLOR to the colour's handler; any other number is
    // answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, TestPatternCmdIF* pCmdIF, TestPatternSetIF* pIF, TestPatternGetIF* pGIF,
                          TestPatternXMLIF* pXMLIF, TestPatternSetStatusIF* pSIF, TestPatternGetStatusIF* pGSIF,
                          TestPatternXMLIF* pSXMLIF);
    // "color" hands the whole line to the colour's command; otherwise the
    // query options, then "t" 0..16.
    eSysErrors HandleTP(Command* pCmd, TestPatternCmdIF* pCmdIF, TestPatternSetIF* pIF, TestPatternGetIF* pGIF,
                        TestPatternXMLIF* pXMLIF, TestPatternSetStatusIF* pSIF, TestPatternGetStatusIF* pGSIF,
                        TestPatternXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(TestPatternHandler, TEST_PATTERN_CHILDREN)
};
