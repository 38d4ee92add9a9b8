// The frame's video reference. Every value is stored in the mirror and, when
// the store takes it, reported at once with "%d" of the value given; every
// setter answers the store's result. No chunk group: the reference reports
// inside the call.
#pragma once

#include "card/VidRef.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/InstantReport.h"

// Every value once, with its event.
#define FRAME_VIDREF_SETTINGS_VALUES(X)                                                                            \
    X(SetRefOutHPhase, INT32, REF_OUT_REF_H_OFFSET)                                                                \
    X(SetRefOutVPhase, INT32, REF_OUT_REF_V_OFFSET)                                                                \
    X(SetRefOutType, VidRefOutType, REF_OUT_REF_TYPE)                                                              \
    X(SetLockToInRef, Mode, REF_OUT_VIDEO_REF)                                                                     \
    X(SetVLockMode, Mode, REF_OUT_VLOCK)                                                                           \
    X(SetOutHPhase, INT32, REF_OUT_SDI_H_OFFSET)                                                                   \
    X(SetOutVPhase, INT32, REF_OUT_SDI_V_OFFSET)
#define FRAME_VIDREF_STATUS_VALUES(X)                                                                              \
    X(SetInRefFormat, eFrameFormat, REF_OUT_REF_FORMAT)                                                            \
    X(SetInRefStatus, SyncStatus, REF_OUT_REF_SYNC_STATUS)                                                         \
    X(SetOutSyncLocked, bool, REF_OUT_SYNC_LOCK_STATUS)

// A status row: stored through the status facet, reported like the settings.
#define FRAME_VIDREF_STATUS_SETTER(Set, T, event)                                                                  \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                              \
    {                                                                                                              \
        return frameobj::ReportStored(*this, event, value, m_Status.Set(value));                                   \
    }

class VidRef : public VidRefSetIF, public VidRefCmdIF, public VidRefSetStatusIF, public FrameSubjectInterface
{
public:
    VidRef(VidRefSettings& settings, VidRefSetStatusIF& status) : m_Settings(settings), m_Status(status) {}

    FRAME_VIDREF_SETTINGS_VALUES(FRAME_IMMEDIATE_SETTER)
    FRAME_VIDREF_STATUS_VALUES(FRAME_VIDREF_STATUS_SETTER)

private:
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        return frameobj::ReportStored(*this, eEvent, value, store(m_Settings));
    }

    VidRefSettings& m_Settings;
    VidRefSetStatusIF& m_Status;
};
