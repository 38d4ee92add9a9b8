// The downstream key's external input pair (cut and fill). It reports like an
// input of the input cards ("0 8 <input> 1 <value>", cut input 1, fill input
// 2): the settings and modes at once for both inputs, each input's sync state
// at the mixer card's finish.
#pragma once

#include "base/Debug.h"
#include "frameobj/FrameEntity.h"
#include "mixer/DSKInput.h"

// Reported at once for the cut input, then the fill input: record, setter,
// type, event.
#define FRAME_DSK_INPUT_IMMEDIATE_VALUES(X)                                                                        \
    X(Settings, SetFrameSyncMode, FrameSyncMode, FRAME_SYNC_MODE)                                                  \
    X(Settings, SetFreezeType, eFreezeType, FREEZE_TYPE)                                                           \
    X(Status, SetHwFrameSyncMode, FrameSyncMode, HW_FRAME_SYNC_MODE)                                               \
    X(Status, SetFreezeMode, Mode, FREEZE_INPUT)

// An input's sync state is reported at the finish: record, setter, type, flag.
#define FRAME_DSK_INPUT_SYNC_VALUES(X)                                                                             \
    X(Status, SetCutSyncDetected, UINT8, m_bCutSyncChanged)                                                        \
    X(Status, SetCutLockedToFrame, UINT8, m_bCutSyncChanged)                                                       \
    X(Status, SetCutMinDelayCapable, UINT8, m_bCutSyncChanged)                                                     \
    X(Status, SetCutNativeFormatMatch, UINT8, m_bCutSyncChanged)                                                   \
    X(Status, SetFillSyncDetected, UINT8, m_bFillSyncChanged)                                                      \
    X(Status, SetFillLockedToFrame, UINT8, m_bFillSyncChanged)                                                     \
    X(Status, SetFillMinDelayCapable, UINT8, m_bFillSyncChanged)                                                   \
    X(Status, SetFillNativeFormatMatch, UINT8, m_bFillSyncChanged)

#define FRAME_DSK_INPUT_BOTH_SETTER(rec, Set, T, event)                                                            \
    eSysErrors Set(::entity::ArgOf<T> value) override { return ReportBoth(event, rec().Set(value), value); }

class DSKInput : public DSKInputSetIF, public DSKInputCmdIF, public DSKInputSetStatusIF, public Debug,
                 public FrameSubjectInterface
{
public:
    DSKInput(DSKInputSettings* pSettings, DSKInputStatus* pStatus);

    FRAME_DSK_INPUT_IMMEDIATE_VALUES(FRAME_DSK_INPUT_BOTH_SETTER)
    FRAME_DSK_INPUT_SYNC_VALUES(FRAME_FLAGGED_SETTER)

    eSysErrors Lock() override { return eERR_OK; }
    eSysErrors Freeze(Mode mode) override;

    INT32 StartChunk() { return 0; }
    // FRAME_INPUT_SYNC_STATUS for the fill input, then the cut input, each
    // when one of its status values arrived (both after construction).
    INT32 FinishChunk();
    void SignalChange() { SetPostCheck(true, CHUNK_ME_CARD); }

private:
    DSKInputSettings& Settings() { return *m_pSettings; }
    DSKInputStatus& Status() { return *m_pStatus; }
    eSysErrors ReportBoth(eFrameListenerEvent eEvent, eSysErrors result, INT32 value);

    DSKInputSettings* m_pSettings;
    DSKInputStatus* m_pStatus;
    bool m_bFillSyncChanged = true;
    bool m_bCutSyncChanged = true;
};
