// The system card's video reference: how the frame generates its reference
// output (its horizontal and vertical phase, black burst or tri-level sync),
// whether it locks to the incoming reference and in which vertical lock mode,
// and the phase of the programme outputs against the reference (settings);
// the format and sync state of the incoming reference and whether the
// outputs are locked (status). The section is "VidRef", instance 0, inside
// the system card's.
//
// The phases are signed offsets in pixels and lines. Only the console bounds
// them, by half the totals of the frame's current format; values from XML or
// the setters are stored as they come.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum VidRefOutType : INT32
{
    VidRefOutType_BlackBurst = 0,
    VidRefOutType_TriLevel = 1,
};

// An enumeration outside its range in XML is replaced by 0 (with the store's
// range message), not by the default of a new record.
#define VIDREF_SETTINGS_FIELDS(X)                                                                                 \
    X(Plain, eVidRefOutHPhase, INT32, m_RefOutHPhase, SetRefOutHPhase, GetRefOutHPhase, 0, Unchecked)             \
    X(Plain, eVidRefOutVPhase, INT32, m_RefOutVPhase, SetRefOutVPhase, GetRefOutVPhase, 0, Unchecked)             \
    X(Plain, eVidRefOutTypeTag, VidRefOutType, m_RefOutType, SetRefOutType, GetRefOutType, VidRefOutType_TriLevel, \
      Range(0, 1, 0))                                                                                             \
    X(Plain, eModeTag, Mode, m_LockToInRef, SetLockToInRef, GetLockToInRef, Mode_On, Range(0, 1, 0))             \
    X(Plain, eVLockModeTag, Mode, m_VLockMode, SetVLockMode, GetVLockMode, Mode_Off, Range(0, 1, 0))             \
    X(Plain, eOutHPhase, INT32, m_OutHPhase, SetOutHPhase, GetOutHPhase, 0, Unchecked)                            \
    X(Plain, eOutVPhase, INT32, m_OutVPhase, SetOutVPhase, GetOutVPhase, 0, Unchecked)

// "Locked" travels as a byte; any non-zero value is true.
#define VIDREF_STATUS_FIELDS(X)                                                                                   \
    X(Plain, eFrameFormatTag, eFrameFormat, m_InRefFormat, SetInRefFormat, GetInRefFormat, eFrameFormat_Unknown,  \
      Range(0, 34, 34))                                                                                           \
    X(Plain, eSyncStatusTag, SyncStatus, m_InRefStatus, SetInRefStatus, GetInRefStatus, SyncStatus_None,         \
      Range(0, 2, 0))                                                                                             \
    X(Plain, eLockStatusTag, bool, m_OutSyncLocked, SetOutSyncLocked, GetOutSyncLocked, false, Unchecked,         \
      WireAs<UINT8>{})

class VidRefXMLIF : public XMLIF
{
};

class VidRefSetIF
{
public:
    virtual ~VidRefSetIF() = default;
    VIDREF_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class VidRefGetIF
{
public:
    virtual ~VidRefGetIF() = default;
    VIDREF_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class VidRefSetStatusIF
{
public:
    virtual ~VidRefSetStatusIF() = default;
    VIDREF_STATUS_FIELDS(ENTITY_SET_IF)
};

class VidRefGetStatusIF
{
public:
    virtual ~VidRefGetStatusIF() = default;
    VIDREF_STATUS_FIELDS(ENTITY_GET_IF)
};

class VidRefCmdIF
{
public:
    virtual ~VidRefCmdIF() = default;
};

class VidRefSettings;
class VidRefStatus;
class VidRefHandler;
using VidRefFamily = entity::Family<VidRefXMLIF, VidRefSetIF, VidRefGetIF, VidRefSetStatusIF, VidRefGetStatusIF,
                                    VidRefCmdIF, VidRefSettings, VidRefStatus, VidRefHandler>;

class VidRefSettings : public entity::EntitySettings<VidRefSettings, VidRefXMLIF, VidRefSetIF, VidRefGetIF>
{
public:
    VidRefSettings(UINT8 num, eDataLabel label) { Init(num, label); }
    VidRefSettings(const VidRefSettings&) = default;
    VidRefSettings& operator=(const VidRefSettings&) = default;

    // The number and label, and the defaults.
    void Init(UINT8 num, eDataLabel label);
    // Through the setters: phases 0, tri-level, locked to the input
    // reference, vertical lock off.
    void SetDefaults() { ApplyDefaults(); }

    // Every set value, whatever the query type; the last write failure.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    eDataLabel m_label = eVidRefTag;
    UINT8 m_num = 0;

    ENTITY_FIELDS(VidRefSettings, VIDREF_SETTINGS_FIELDS)
};

class VidRefStatus : public entity::EntityStatus<VidRefStatus, VidRefXMLIF, VidRefSetStatusIF, VidRefGetStatusIF>
{
public:
    VidRefStatus(UINT8 num, eDataLabel label) { Init(num, label); }
    VidRefStatus(const VidRefStatus&) = default;
    VidRefStatus& operator=(const VidRefStatus&) = default;

    // The number and label; unknown format, no sync, not locked, all set.
    void Init(UINT8 num, eDataLabel label);

    // Every set value, whatever the query type; always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    eDataLabel m_label = eVidRefTag;

    ENTITY_FIELDS(VidRefStatus, VIDREF_STATUS_FIELDS)
};

class VidRefHandler : public entity::EntityHandler<VidRefHandler, VidRefSettings, VidRefStatus, VidRefCmdIF>
{
public:
    // Every value present is applied; one absent makes the result
    // eERR_NOT_FOUND.
    static constexpr bool kReportAbsent = true;

    VidRefHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    // The settings in row order, then the status as "SyncStatus",
    // "FrameFormat", "Locked".
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, VidRefSetIF* pIF, VidRefSetStatusIF* pStatusIF);

    // VIDREF goes to HandleVIDREF; another number is answered
    // eERR_CMD_NOT_FOUND. A missing pointer: eERR_NO_IMPLEMENTOR without a
    // reply.
    eSysErrors ProcessCmd(Command* pCmd, VidRefCmdIF* pCmdIF, VidRefSetIF* pIF, VidRefGetIF* pGIF,
                          VidRefXMLIF* pXMLIF, VidRefSetStatusIF* pSIF, VidRefGetStatusIF* pGSIF,
                          VidRefXMLIF* pSXMLIF);
    // The query options answer with the XML (reply 0); otherwise --mode,
    // --vlockmode, --refhoffset, --refvoffset, --type, --hoffset and
    // --voffset, the phases within half the totals of the frame's format
    // (without a frame model: eERR_POINTER_INVALID, nothing changed); the
    // reply is the last setter's result, 0 when none was called.
    eSysErrors HandleVIDREF(Command* pCmd, VidRefCmdIF* pCmdIF, VidRefSetIF* pIF, VidRefGetIF* pGIF,
                            VidRefXMLIF* pXMLIF, VidRefSetStatusIF* pSIF, VidRefGetStatusIF* pGSIF,
                            VidRefXMLIF* pSXMLIF);

    UINT8 m_num;
    eDataLabel m_label;
};
