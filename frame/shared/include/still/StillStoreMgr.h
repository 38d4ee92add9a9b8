// The still store: 100 stills, three still buffers that play a still out, and
// the capture source that a capture grabs into a still. Its section
// "StillMgr" (instance 0) sits in the frame's root section and holds the
// in-progress flags of loading, deleting and erasing all stills ("LoadAllIP",
// "DeleteAllIP", "EraseAllIP": status, 0 or 1), the commands "DeleteAllCmd"
// and "EraseAllCmd" (present: the command), then "CapSrc", the "Still"
// sections 0..99 and the "StillBuf" sections 0..2.
//
// Every indexed child getter maps an index past its table to child 0.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVRecord.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "still/StillBuffer.h"
#include "still/StillRecord.h"
#include "still/StillStore.h"
#include "xml/DataLabels.h"

#define STILL_STORE_MGR_STATUS_FIELDS(X)                                                                          \
    X(Plain, eLoadAllIPTag, bool, m_LoadAllInProgress, SetLoadAllInProgress, GetLoadAllInProgress, NoDefault,     \
      Unchecked, WireAs<UINT8>{})                                                                                  \
    X(Plain, eDeleteAllIPTag, bool, m_DeleteAllInProgress, SetDeleteAllInProgress, GetDeleteAllInProgress,        \
      NoDefault, Unchecked, WireAs<UINT8>{})                                                                       \
    X(Plain, eEraseAllIPTag, bool, m_EraseAllInProgress, SetEraseAllInProgress, GetEraseAllInProgress, NoDefault, \
      Unchecked, WireAs<UINT8>{})

#define STILL_STORE_MGR_CHILDREN(C)                                                                               \
    C(One, SrcFamily, m_CaptureSrc, 0, eCaptureSrcTag, GetCaptureSrcXMLIF, GetCaptureSrcSetIF,                    \
      GetCaptureSrcGetIF, GetCaptureSrcSetStatusIF, GetCaptureSrcGetStatusIF, GetCaptureSrcCmdIF, "CAPSRC")       \
    C(TableOrFirst, StillStoreFamily, m_vStillStore, 100, eStillStoreTag, GetStillStoreXMLIF, GetStillStoreSetIF, \
      GetStillStoreGetIF, GetStillStoreSetStatusIF, GetStillStoreGetStatusIF, GetStillStoreCmdIF, "STILL")        \
    C(TableOrFirst, StillBufferFamily, m_vStillBuffer, 3, eStillBufferTag, GetStillBufferXMLIF,                   \
      GetStillBufferSetIF, GetStillBufferGetIF, GetStillBufferSetStatusIF, GetStillBufferGetStatusIF,             \
      GetStillBufferCmdIF, "BUF")

class StillStoreMgrXMLIF : public XMLIF
{
public:
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_XML_IF)
};

class StillStoreMgrSetIF
{
public:
    virtual ~StillStoreMgrSetIF() = default;
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_SET_IF)
};

class StillStoreMgrGetIF
{
public:
    virtual ~StillStoreMgrGetIF() = default;
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_GET_IF)
};

class StillStoreMgrCmdIF
{
public:
    virtual ~StillStoreMgrCmdIF() = default;
    virtual eSysErrors DeleteAllStills() = 0;
    virtual eSysErrors EraseAllStills() = 0;
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class StillStoreMgrSetStatusIF
{
public:
    virtual ~StillStoreMgrSetStatusIF() = default;
    STILL_STORE_MGR_STATUS_FIELDS(ENTITY_SET_IF)
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class StillStoreMgrGetStatusIF
{
public:
    virtual ~StillStoreMgrGetStatusIF() = default;
    STILL_STORE_MGR_STATUS_FIELDS(ENTITY_GET_IF)
    STILL_STORE_MGR_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class StillStoreMgrSettings;
class StillStoreMgrStatus;
class StillStoreMgrHandler;
using StillStoreMgrFamily = entity::Family<StillStoreMgrXMLIF, StillStoreMgrSetIF, StillStoreMgrGetIF,
                                           StillStoreMgrSetStatusIF, StillStoreMgrGetStatusIF, StillStoreMgrCmdIF,
                                           StillStoreMgrSettings, StillStoreMgrStatus, StillStoreMgrHandler>;

// No values of its own. Asked for settings (or all) with recursion it writes
// the capture source, the stills and the buffers; otherwise nothing.
class StillStoreMgrSettings
    : public mv::Settings<StillStoreMgrSettings, StillStoreMgrXMLIF, StillStoreMgrSetIF, StillStoreMgrGetIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreMgrTag;
    static constexpr std::size_t kStills = 100;
    static constexpr std::size_t kBuffers = 3;

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(StillStoreMgrSettings, STILL_STORE_MGR_CHILDREN)
};

// Asked for status (or all): the in-progress flags that are set, then with
// recursion the capture source, the stills and the buffers. The flags start
// false and not set.
class StillStoreMgrStatus : public mv::Status<StillStoreMgrStatus, StillStoreMgrXMLIF, StillStoreMgrSetStatusIF,
                                              StillStoreMgrGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreMgrTag;

    UINT8 m_num = 0;

    ENTITY_FIELDS(StillStoreMgrStatus, STILL_STORE_MGR_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(StillStoreMgrStatus, STILL_STORE_MGR_CHILDREN)
};

class StillStoreMgrHandler : public still::SectionHandler<StillStoreMgrHandler, StillStoreMgrSettings,
                                                          StillStoreMgrStatus, StillStoreMgrCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eStillStoreMgrTag;
    static constexpr const char* kName = "StillStoreMgrHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.
    // ProcessXMLCommand is the pattern's: "DeleteAllCmd", "EraseAllCmd", then the children.

    // ProcessXMLSettings (still::SectionHandler) reads the section so: with
    // the set-status interface the three in-progress flags present (their
    // setters' results do not count); then the capture source, the stills and
    // the buffers, each child with both of its interfaces in one call (null
    // where the manager's is null). The children's last failure.
    eSysErrors ReadSection(FrameDataStorage& fds, StillStoreMgrSetIF* pIF, StillStoreMgrSetStatusIF* pStatusIF);

    static auto Actions()
    {
        using namespace entity;
        return std::tuple{Action(eDeleteAllCmdTag, &StillStoreMgrCmdIF::DeleteAllStills),
                          Action(eEraseAllCmdTag, &StillStoreMgrCmdIF::EraseAllStills)};
    }

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(StillStoreMgrHandler, STILL_STORE_MGR_CHILDREN)
};
