/*
 * Mirrors one input's settings and status, and reports each accepted change to observers only when
 * the input broadcasts. Setters that fail in the status return their error and report nothing. The
 * four sync values are only kept here and flagged; EndChunk then derives one sync status from them
 * and reports it only when it differs from the last one reported.
 */
#include "frameobj/Input.h"

Input::Input(INT32 cardInstance, InputSel sel, UINT8 num, eConnectorType conn, InputSettings* settings,
             InputStatus* status, bool broadcast)
    : m_iCardInstance(cardInstance), m_uiNum(num), m_eConn(conn), m_InputSel(sel), m_bBroadcast(broadcast),
      m_pSettings(settings), m_pStatus(status)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/Input");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/Input");
    const eInputTypeParent kind =
        sel == InputSel_NIC_Input ? eInputTypeParent_NIC_Input : eInputTypeParent_UIC_Input;
    m_pVideoColor = std::make_unique<VideoColor>(cardInstance, kind, num, static_cast<UINT8>(conn), broadcast,
                                                 &settings->m_VideoColorSettings);
}

// Passes the setter's result through unchanged; the report needs both a non-negative result and
// broadcasting.
eSysErrors Input::Reported(eFrameListenerEvent eEvent, int value, eSysErrors result)
{
    if (result >= 0 && m_bBroadcast)
        frameobj::ReportInputValue(*this, eEvent, Kind(), m_iCardInstance, m_uiNum, m_eConn, value);
    return result;
}

eSysErrors Input::SetHwFrameSyncMode(FrameSyncMode value)
{
    return Reported(HW_FRAME_SYNC_MODE, value, m_pStatus->SetHwFrameSyncMode(value));
}

eSysErrors Input::SetFreezeMode(Mode value)
{
    m_eFreezeMode = value;
    return Reported(FREEZE_INPUT, value, eERR_OK);
}

// Every sync setter lands here, so EndChunk re-evaluates after any of them; never fails.
eSysErrors Input::SyncValue(UINT8& kept, UINT8 value)
{
    kept = value;
    m_bSyncChanged = true;
    return eERR_OK;
}

eSysErrors Input::SetSyncDetected(UINT8 value)
{
    const eSysErrors result = m_pStatus->SetSyncDetected(value);
    // A failing status write leaves the kept value and the flag untouched.
    return result < 0 ? result : SyncValue(m_uiSyncDetected, value);
}

eSysErrors Input::SetNativeFormatMatch(UINT8 value)
{
    const eSysErrors result = m_pStatus->SetNativeFormatMatch(value);
    return result < 0 ? result : SyncValue(m_uiNativeFormatMatch, value);
}

// Locked-to-frame and minimum delay are relayed by the frame itself: kept
// here, not in the mirror, and they do not enter the status.
eSysErrors Input::SetLockedToFrame(UINT8 value) { return SyncValue(m_uiLockedToFrame, value); }
eSysErrors Input::SetMinDelayCapable(UINT8 value) { return SyncValue(m_uiMinDelayCapable, value); }

// For example, sync detected 1 with native match 0 gives IN_SYNC_MISMATCH for a NIC input, but
// IN_SYNC_GOOD for a UIC input.
eInputSyncStatus Input::Evaluate() const
{
    if (m_uiSyncDetected == 0)
        return IN_SYNC_NONE;
    // A universal input converts any format: sync alone is good.
    if (m_InputSel != InputSel_NIC_Input || m_uiNativeFormatMatch != 0)
        return IN_SYNC_GOOD;
    return IN_SYNC_MISMATCH;
}

void Input::EndChunk()
{
    if (!m_bBroadcast || !frameobj::TakeChange(m_bSyncChanged))
        return;
    const eInputSyncStatus status = Evaluate();
    // Repeating the same sync values in a later chunk sends nothing.
    if (status == m_eStatus)
        return;
    m_eStatus = status;
    frameobj::ReportInputValue(*this, FRAME_INPUT_SYNC_STATUS, Kind(), m_iCardInstance, m_uiNum, m_eConn, status);
}
