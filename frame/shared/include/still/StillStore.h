// One still of the still store, "Still" numbered 0..99 inside "StillMgr". The
// frame reports what it holds (name, picture size and scan, state) as status;
// a still has no settings. Its commands are "CaptureCmd" and "DeleteCmd"
// (present: the command) and "RenameCmd" (its text is the new name).
//
// StillValidForNativeFormat says whether a stored still fits a video format.
#pragma once

#include <string>

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "still/StillRecord.h"
#include "video/VideoFormatSettings.h"
#include "xml/DataLabels.h"

// Where a still stands, as the frame reports it.
enum eStillStoreState : INT32
{
    eStillStoreState_Empty = 0,
    eStillStoreState_FoundInCF = 1,
    eStillStoreState_Loading = 2,
    eStillStoreState_Ready = 3,
    eStillStoreState_Deleted = 4,
};

// The name keeps its blanks in XML; "Interlaced" travels as 0 or 1 (any other
// number reads as true). No setter checks a range: the entities do.
#define STILL_STORE_STATUS_FIELDS(X)                                                                              \
    X(Plain, eNameTag, std::string, m_Name, SetName, GetName, NoDefault, Unchecked, KeepSpaces{})                 \
    X(Plain, eHSize, UINT16, m_HSize, SetHSize, GetHSize, NoDefault, Unchecked)                                   \
    X(Plain, eVSize, UINT16, m_VSize, SetVSize, GetVSize, NoDefault, Unchecked)                                   \
    X(Plain, eVideoFormatInterlaced, bool, m_Interlaced, SetInterlaced, GetInterlaced, NoDefault, Unchecked,      \
      WireAs<UINT8>{})                                                                                             \
    X(Plain, eStillStoreStateTag, eStillStoreState, m_State, SetState, GetState, NoDefault, Unchecked)

class StillStoreXMLIF : public XMLIF
{
};

class StillStoreSetIF
{
public:
    virtual ~StillStoreSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
};

class StillStoreGetIF
{
public:
    virtual ~StillStoreGetIF() = default;
};

class StillStoreCmdIF
{
public:
    virtual ~StillStoreCmdIF() = default;
    virtual eSysErrors CaptureStill() = 0;
    virtual eSysErrors DeleteStill() = 0;
    virtual eSysErrors RenameStill(std::string name) = 0;
};

class StillStoreSetStatusIF
{
public:
    virtual ~StillStoreSetStatusIF() = default;
    STILL_STORE_STATUS_FIELDS(ENTITY_SET_IF)
};

class StillStoreGetStatusIF
{
public:
    virtual ~StillStoreGetStatusIF() = default;
    STILL_STORE_STATUS_FIELDS(ENTITY_GET_IF)
};

class StillStoreSettings;
class StillStoreStatus;
class StillStoreHandler;
using StillStoreFamily = entity::Family<StillStoreXMLIF, StillStoreSetIF, StillStoreGetIF, StillStoreSetStatusIF,
                                        StillStoreGetStatusIF, StillStoreCmdIF, StillStoreSettings,
                                        StillStoreStatus, StillStoreHandler>;

// No values: its section is written empty and so removed again.
class StillStoreSettings : public entity::EntitySettings<StillStoreSettings, StillStoreXMLIF, StillStoreSetIF,
                                                         StillStoreGetIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreTag;

    explicit StillStoreSettings(UINT8 num = 0) : m_num(num) {}

    UINT8 m_num = 0;
};

class StillStoreStatus : public still::WritingRecord<StillStoreStatus, entity::Side::Status, StillStoreXMLIF,
                                                     StillStoreSetStatusIF, StillStoreGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreTag;

    // The size and scan of "1920x1080i @59.94", Empty, the name " "; all set.
    explicit StillStoreStatus(UINT8 num = 0);

    // H size, V size and interlace from the format, through the setters.
    eSysErrors Reset(VideoFormatSettings& format);

    UINT8 m_num = 0;

    ENTITY_FIELDS(StillStoreStatus, STILL_STORE_STATUS_FIELDS)
};

// The still's size equals the format's active pixels and lines (as 16-bit
// values) and it is interlaced exactly when the format's scan letter is not
// 'P' ('I' and 'S' both count as interlaced). Name and state play no part.
bool StillValidForNativeFormat(StillStoreStatus& status, VideoFormatSettings& format);

class StillStoreHandler
    : public still::SectionHandler<StillStoreHandler, StillStoreSettings, StillStoreStatus, StillStoreCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreTag;
    static constexpr const char* kName = "StillStoreHandler";
    // ProcessXMLQuery is the pattern's: the status and settings of the section, no children.

    explicit StillStoreHandler(UINT8 num = 0) : m_num(num) {}

    // ProcessXMLSettings (still::SectionHandler) reads the section so: with
    // the set interface StartChunk and at once EndChunk (a still has no
    // settings), so the chunk ends before the section's status is applied;
    // then with the set-status interface each value present, in the order
    // Name, HSize, VSize, Interlaced, StillState. The last failure of all but
    // the name's setter.
    eSysErrors ReadSection(FrameDataStorage& fds, StillStoreSetIF* pIF, StillStoreSetStatusIF* pStatusIF);
    // "CaptureCmd", "DeleteCmd", then a readable "RenameCmd" with its text.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, StillStoreCmdIF* pIF);

    static auto Actions()
    {
        using namespace entity;
        return std::tuple{Action(eCaptureCmdTag, &StillStoreCmdIF::CaptureStill),
                          Action(eDeleteCmdTag, &StillStoreCmdIF::DeleteStill)};
    }

    UINT8 m_num = 0;
};
