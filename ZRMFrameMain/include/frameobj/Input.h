// The input stage every native input and every universal-input connector
// has: frame synchroniser, error reporting, freeze and the incoming signal's
// sync state, with the input's colour adjustment as a child. Settings report
// at once; the sync values are gathered over one status section and folded
// into one sync status at its EndChunk, reported only when it changes.
//
// The first field of every event is the input kind numbered 1 for a native
// input and 2 for a universal one (not the InputSel value itself).
#pragma once

#include <memory>

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/InstantReport.h"
#include "frameobj/VideoColor.h"
#include "input/Input.h"
#include "video/VideoFormatDefs.h"

enum InputSel : INT32
{
    InputSel_NIC_Input = 0,
    InputSel_UIC_Input = 1,
};

enum eInputSyncStatus : INT32
{
    IN_SYNC_NONE = 0,
    IN_SYNC_MISMATCH = 1,
    IN_SYNC_GOOD = 2,
};

// Every reported value once, with its event.
#define FRAME_INPUT_VALUES(X)                                                                                      \
    X(SetFrameSyncMode, FrameSyncMode, FRAME_SYNC_MODE)                                                            \
    X(SetErrorReportingMode, Mode, INPUT_ERROR_REPORTING)

class Input : public InputSetIF, public FrameSubjectInterface, public InputCmdIF, public InputSetStatusIF
{
public:
    Input(INT32 cardInstance, InputSel sel, UINT8 num, eConnectorType conn, InputSettings* settings,
          InputStatus* status, bool broadcast);
    ~Input() override = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Strobe values are relayed by the frame itself: neither stored nor reported.
    eSysErrors SetStrobeMode(Mode) override { return eERR_OK; }
    eSysErrors SetStrobeInterval(UINT16) override { return eERR_OK; }
    FRAME_INPUT_VALUES(FRAME_IMMEDIATE_SETTER)
    VideoColorSetIF* GetVideoColorSetIF() override { return m_pVideoColor.get(); }

    eSysErrors Lock() override { return eERR_OK; }
    eSysErrors Freeze(Mode) override { return eERR_OK; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return m_pVideoColor.get(); }

    void StartChunk() override {}
    // FRAME_INPUT_SYNC_STATUS when a sync value was written and the status
    // it gives differs from the last one reported.
    void EndChunk() override;
    eSysErrors SetSyncDetected(UINT8 value) override;
    eSysErrors SetLockedToFrame(UINT8 value) override;
    eSysErrors SetMinDelayCapable(UINT8 value) override;
    eSysErrors SetNativeFormatMatch(UINT8 value) override;
    eSysErrors SetHwFrameSyncMode(FrameSyncMode value) override;
    // Kept here and reported; the mirrored status keeps its own value.
    eSysErrors SetFreezeMode(Mode value) override;
    VideoColorSetStatusIF* GetVideoColorSetStatusIF() override { return m_pVideoColor.get(); }

    VideoColor* GetVideoColor() { return m_pVideoColor.get(); }
    eInputSyncStatus GetSyncStatus() const { return m_eStatus; }

private:
    // The kind the events begin with: 1 native, 2 universal.
    int Kind() const { return m_InputSel == InputSel_NIC_Input ? 1 : 2; }
    // The settings rows: store, then report what was given.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        return Reported(eEvent, static_cast<int>(value), store(*m_pSettings));
    }
    eSysErrors Reported(eFrameListenerEvent eEvent, int value, eSysErrors result);
    eSysErrors SyncValue(UINT8& kept, UINT8 value);
    eInputSyncStatus Evaluate() const;

    INT32 m_iCardInstance;
    UINT8 m_uiNum;
    eConnectorType m_eConn;
    InputSel m_InputSel;
    bool m_bBroadcast;
    bool m_bSyncChanged = false;
    UINT8 m_uiSyncDetected = 0;
    UINT8 m_uiLockedToFrame = 0;
    UINT8 m_uiMinDelayCapable = 0;
    UINT8 m_uiNativeFormatMatch = 0;
    std::unique_ptr<VideoColor> m_pVideoColor;
    InputSettings* m_pSettings;
    InputStatus* m_pStatus;
    Mode m_eFreezeMode = Mode_Off;
    eInputSyncStatus m_eStatus = IN_SYNC_NONE;
};
