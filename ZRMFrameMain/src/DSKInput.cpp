#include "frameobj/DSKInput.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/DSKInput";

// None without a signal, good in the native format, else invalid.
int SyncState(UINT8 detected, UINT8 nativeFormatMatch)
{
    if (detected == 0)
        return 0;
    return nativeFormatMatch != 0 ? 2 : 1;
}
} // namespace

DSKInput::DSKInput(DSKInputSettings* pSettings, DSKInputStatus* pStatus) : m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", kWhere);
    frameobj::RequirePointer(m_pStatus, "m_pStatus", kWhere);
}

eSysErrors DSKInput::ReportBoth(eFrameListenerEvent eEvent, eSysErrors result, INT32 value)
{
    if (result < 0)
        return result;
    UpdateObserversF(eEvent, "%d 8 1 1 %d", 0, value);
    UpdateObserversF(eEvent, "%d 8 2 1 %d", 0, value);
    return result;
}

eSysErrors DSKInput::Freeze(Mode mode)
{
    DebugPrintf("DSKInput::Freeze %d", static_cast<int>(mode));
    return eERR_OK;
}

INT32 DSKInput::FinishChunk()
{
    if (frameobj::TakeChange(m_bFillSyncChanged))
        UpdateObserversF(FRAME_INPUT_SYNC_STATUS, "%d 8 2 1 %d", 0,
                         SyncState(Status().GetFillSyncDetected(), Status().GetFillNativeFormatMatch()));
    if (frameobj::TakeChange(m_bCutSyncChanged))
        UpdateObserversF(FRAME_INPUT_SYNC_STATUS, "%d 8 1 1 %d", 0,
                         SyncState(Status().GetCutSyncDetected(), Status().GetCutNativeFormatMatch()));
    return 0;
}
