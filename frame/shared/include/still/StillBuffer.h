// One still buffer, "StillBuf" numbered 0..2 inside "StillMgr": which still
// it recalls ("SrcSel") and how ("RecMode"). Settings only; no status values
// and no commands.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "still/StillRecord.h"
#include "xml/DataLabels.h"

// How a recalled still is played out.
enum eRecallMode : INT32
{
    eRecallMode_Frame = 0,
    eRecallMode_Field1 = 1,
    eRecallMode_Field2 = 2,
};

// Read without a range test; the entity checks the values.
#define STILL_BUFFER_SETTINGS_FIELDS(X)                                                                           \
    X(Plain, eSourceSelectTag, UINT16, m_SourceSelect, SetSourceSelect, GetSourceSelect, 0, Unchecked)            \
    X(Plain, eRecallModeTag, eRecallMode, m_RecallMode, SetRecallMode, GetRecallMode, eRecallMode_Frame, Unchecked)

class StillBufferXMLIF : public XMLIF
{
};

class StillBufferSetIF
{
public:
    virtual ~StillBufferSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    STILL_BUFFER_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class StillBufferGetIF
{
public:
    virtual ~StillBufferGetIF() = default;
    STILL_BUFFER_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class StillBufferCmdIF
{
public:
    virtual ~StillBufferCmdIF() = default;
};

class StillBufferSetStatusIF
{
public:
    virtual ~StillBufferSetStatusIF() = default;
};

class StillBufferGetStatusIF
{
public:
    virtual ~StillBufferGetStatusIF() = default;
};

class StillBufferSettings;
class StillBufferStatus;
class StillBufferHandler;
using StillBufferFamily = entity::Family<StillBufferXMLIF, StillBufferSetIF, StillBufferGetIF,
                                         StillBufferSetStatusIF, StillBufferGetStatusIF, StillBufferCmdIF,
                                         StillBufferSettings, StillBufferStatus, StillBufferHandler>;

class StillBufferSettings : public still::WritingRecord<StillBufferSettings, entity::Side::Settings,
                                                        StillBufferXMLIF, StillBufferSetIF, StillBufferGetIF>
{
public:
    static constexpr eDataLabel kLabel = eStillBufferTag;

    // Still 0, whole frames; both set.
    explicit StillBufferSettings(UINT8 num = 0) : m_num(num) { ApplyDefaults(); }

    UINT8 m_num = 0;

    ENTITY_FIELDS(StillBufferSettings, STILL_BUFFER_SETTINGS_FIELDS)
};

// No values: its section is written empty and so removed again.
class StillBufferStatus : public entity::EntityStatus<StillBufferStatus, StillBufferXMLIF, StillBufferSetStatusIF,
                                                      StillBufferGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eStillBufferTag;

    explicit StillBufferStatus(UINT8 num = 0) : m_num(num) {}

    UINT8 m_num = 0;
};

class StillBufferHandler : public entity::EntityHandler<StillBufferHandler, StillBufferSettings, StillBufferStatus,
                                                        StillBufferCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eStillBufferTag;
    static constexpr const char* kName = "StillBufferHandler";
    // ProcessXMLSettings is the pattern's, read between StartChunk and EndChunk of the set interface (the
    // set-status interface has nothing to take); both setters' results count.
    static constexpr bool kReadInChunk = true;
    // ProcessXMLQuery and ProcessXMLCommand are the pattern's: no children, no command elements.

    explicit StillBufferHandler(UINT8 num = 0) : m_num(num) {}

    UINT8 m_num = 0;
};
