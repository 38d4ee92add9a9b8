/*
 * DSKInput reports the DSK's cut and fill as two inputs of one card. A setting result is reported
 * for both inputs. At chunk finish, each input's sync state is reported when its own change flag
 * is set. The sync state is 0 without a signal, 2 when the native format matches, and 1 otherwise.
 */
#include "frameobj/DSKInput.h"

#include "frameobj/InstantReport.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/DSKInput";
// The pair reports as inputs 1 (cut) and 2 (fill) of card 8, connector 1.
constexpr int kCard = 7;
constexpr int kCutInput = 0;
constexpr int kFillInput = 1;
constexpr int kConnector = 1;

// None without a signal, good in the native format, else invalid.
int SyncState(UINT8 detected, UINT8 nativeFormatMatch)
{
    // Worked values: detected 0 gives 0 whatever the match; detected 1 with match 0 gives 1;
    // detected 1 with match 1 gives 2.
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
    // A failed store reports nothing, and its error is returned unchanged.
    if (result < 0)
        return result;
    frameobj::ReportInputValue(*this, eEvent, 0, kCard, kCutInput, kConnector, value);
    frameobj::ReportInputValue(*this, eEvent, 0, kCard, kFillInput, kConnector, value);
    return result;
}

eSysErrors DSKInput::Freeze(Mode mode)
{
    // Freeze only logs the mode and returns success.
    DebugPrintf("DSKInput::Freeze %d", static_cast<int>(mode));
    return eERR_OK;
}

INT32 DSKInput::FinishChunk()
{
    // Fill is reported before cut, and each is reported only when its own flag is set.
    if (frameobj::TakeChange(m_bFillSyncChanged))
        frameobj::ReportInputValue(*this, FRAME_INPUT_SYNC_STATUS, 0, kCard, kFillInput, kConnector,
                                   SyncState(Status().GetFillSyncDetected(), Status().GetFillNativeFormatMatch()));
    if (frameobj::TakeChange(m_bCutSyncChanged))
        frameobj::ReportInputValue(*this, FRAME_INPUT_SYNC_STATUS, 0, kCard, kCutInput, kConnector,
                                   SyncState(Status().GetCutSyncDetected(), Status().GetCutNativeFormatMatch()));
    return 0;
}
