/*
 * Mirrors the still stores, still buffers and capture source, and reports their changes with the
 * store or buffer number in front, as in "num|value". A still's setters mark a change, and
 * EndChunk turns that mark into one report of whether the still suits the frame's own format,
 * looked up from the frame model. StillStoreMgr builds one child per settings and status entry and
 * finishes the capture source on every chunk. It runs the stills' EndChunk only while initialising
 * and reports validity for every occupied still when the native format changes.
 */
#include "frameobj/StillStore.h"

#include "card/FrameModelSeam.h"
#include "video/VideoFormatSettings.h"
#include "video/VideoFormatsMgr.h"

namespace
{
// The frame's own format number. False when there is no frame model (or it
// has no format).
bool NativeFormatNumber(eVidFNumber& number)
{
    FrameModelSeam* pFrame = GetFrameModelSeam();
    VideoFormatSettings* pOwn = pFrame ? pFrame->GetVideoFormatSettings() : nullptr;
    if (!pOwn)
        return false;
    number = pOwn->FormatGetVidFNumber();
    return true;
}

// The standard format of the frame's own format number. False when there is
// no frame model (or it has no format); otherwise `code` is the look-up's.
bool NativeFormat(VideoFormatSettings& format, eSysErrors& code)
{
    eVidFNumber number = eVidFNumber_INVALID;
    if (!NativeFormatNumber(number))
        return false;
    format = VideoFormatSettings(number, &code);
    return true;
}
} // namespace

StillStore::StillStore(StillStoreSettings& settings, StillStoreStatus& status, UINT8 num)
    : m_num(num), m_pSettings(&settings), m_pStatus(&status)
{
}

void StillStore::EndChunk()
{
    eSysErrors code = eERR_OK;
    if (!m_bSettingChange)
    {
        // Nothing to report: the format is made (and its failure logged as
        // ever) only when the table lacks it; every chunk ends here for each
        // still the chunk did not touch.
        eVidFNumber number = eVidFNumber_INVALID;
        if (NativeFormatNumber(number) && !GetVideoFormatMgr()->IsFormatNumberInStdFormatTable(number))
        {
            VideoFormatSettings unknown;
            NativeFormat(unknown, code);
        }
        return;
    }
    // The validity report is sent only when the format look-up succeeded. The flag is cleared even
    // when there is no frame model, so such a change is not reported on a later chunk.
    VideoFormatSettings format;
    if (NativeFormat(format, code) && code == eERR_OK)
        UpdateObserversF(STL_STORE_FMT_VALID, "%d|%d", m_num, getIsValidForNativeFormat(format) ? 1 : 0);
    m_bSettingChange = false;
}

eSysErrors StillStore::SetName(::entity::ArgOf<std::string> value)
{
    // A null name is stored and reported as empty; only a successful store marks the change and
    // reports "num|name".
    const char* name = value ? value : "";
    const eSysErrors result = m_pStatus->SetName(name);
    if (result >= 0)
    {
        m_bSettingChange = true;
        UpdateObserversF(STL_STORE_NAME, "%d|%s", m_num, name);
    }
    return result;
}

// Size and interlace go straight to the status record, with no report and no change mark.
eSysErrors StillStore::SetHSize(UINT16 value) { return m_pStatus->SetHSize(value); }

eSysErrors StillStore::SetVSize(UINT16 value) { return m_pStatus->SetVSize(value); }

eSysErrors StillStore::SetInterlaced(bool value) { return m_pStatus->SetInterlaced(value); }

eSysErrors StillStore::SetState(eStillStoreState value)
{
    // States outside Empty..Deleted are rejected before the status is touched. A successful store
    // marks the change, so the next EndChunk reports format validity.
    if (value < eStillStoreState_Empty || value > eStillStoreState_Deleted)
        return eERR_OUT_OF_RANGE;
    const eSysErrors result = m_pStatus->SetState(value);
    if (result < 0)
    {
        DebugPrintf("StillStore::SetState  store %d failed error: %d ", m_num, result);
        return result;
    }
    m_bSettingChange = true;
    UpdateObserversF(STL_STORE_STATE, "%d|%d", m_num, static_cast<int>(value));
    return result;
}

StillBuffer::StillBuffer(StillBufferSettings& settings, StillBufferStatus& status, UINT8 num)
    : m_num(num), m_pSettings(&settings), m_pStatus(&status)
{
}

eSysErrors StillBuffer::SetSourceSelect(UINT16 value)
{
    // kMaxSourceSelect itself is accepted; only larger values are rejected.
    if (value > kMaxSourceSelect)
        return eERR_OUT_OF_RANGE;
    const eSysErrors result = m_pSettings->SetSourceSelect(value);
    if (result >= 0)
        UpdateObserversF(STL_BUFFER_SRC, "%d|%d", m_num, static_cast<int>(value));
    return result;
}

eSysErrors StillBuffer::SetRecallMode(eRecallMode value)
{
    if (value < eRecallMode_Frame || value > eRecallMode_Field2)
        return eERR_OUT_OF_RANGE;
    const eSysErrors result = m_pSettings->SetRecallMode(value);
    if (result >= 0)
        UpdateObserversF(STL_BUFFER_MODE, "%d|%d", m_num, static_cast<int>(value));
    return result;
}

StillStoreMgr::StillStoreMgr(StillStoreMgrSettings& settings, StillStoreMgrStatus& status)
    : m_pSettings(&settings), m_pStatus(&status),
      m_CaptureSrc(settings.m_CaptureSrcSettings, status.m_CaptureSrcStatus)
{
    // Reserved whole: the frame handler keeps pointers to every child.
    m_vStillStore.reserve(StillStoreMgrSettings::kStills);
    // Each still's number is its index, and updateStillsForNativeFormatChange relies on this when
    // it reports i.
    for (std::size_t i = 0; i < StillStoreMgrSettings::kStills; ++i)
        m_vStillStore.emplace_back(settings.m_vStillStoreSettings[i], status.m_vStillStoreStatus[i],
                                   static_cast<UINT8>(i));
    m_vStillBuffer.reserve(StillStoreMgrSettings::kBuffers);
    for (std::size_t i = 0; i < StillStoreMgrSettings::kBuffers; ++i)
        m_vStillBuffer.emplace_back(settings.m_vStillBufferSettings[i], status.m_vStillBufferStatus[i],
                                    static_cast<UINT8>(i));
}

eSysErrors StillStoreMgr::ReportFlag(int flag, bool value, eSysErrors (StillStoreMgrStatus::*set)(bool))
{
    (m_pStatus->*set)(value);
    // The setter's result is not passed on. Each flag reports as "flag|0" or "flag|1": 0 is load
    // all, 1 is delete all and 2 is erase all.
    UpdateObserversF(STL_MGR_STATE, "%d|%d", flag, value ? 1 : 0);
    return eERR_OK;
}

eSysErrors StillStoreMgr::SetLoadAllInProgress(bool value)
{
    return ReportFlag(0, value, &StillStoreMgrStatus::SetLoadAllInProgress);
}

eSysErrors StillStoreMgr::SetDeleteAllInProgress(bool value)
{
    return ReportFlag(1, value, &StillStoreMgrStatus::SetDeleteAllInProgress);
}

eSysErrors StillStoreMgr::SetEraseAllInProgress(bool value)
{
    return ReportFlag(2, value, &StillStoreMgrStatus::SetEraseAllInProgress);
}

INT32 StillStoreMgr::FinishChunk()
{
    // The capture source finishes on every chunk. The stills' EndChunk runs only on a chunk where
    // m_bInitializing is set, and clearing it makes that a single pass.
    m_CaptureSrc.FinishChunk();
    if (m_bInitializing)
    {
        for (StillStore& still : m_vStillStore)
            still.EndChunk();
        m_bInitializing = false;
    }
    return 0;
}

void StillStoreMgr::updateStillsForNativeFormatChange()
{
    VideoFormatSettings format;
    eSysErrors code = eERR_OK;
    // With no frame model this returns silently, and a failed look-up is logged and reports
    // nothing. Empty and deleted stills are skipped, and each other still reports "i|0" or "i|1".
    if (!NativeFormat(format, code))
        return;
    if (code < 0)
    {
        DebugPrintf("updateStillsForNativeFormatChange error %d ", code);
        return;
    }
    for (std::size_t i = 0; i < m_vStillStore.size(); ++i)
    {
        StillStore& still = m_vStillStore[i];
        const eStillStoreState state = still.GetState();
        if (state != eStillStoreState_Empty && state != eStillStoreState_Deleted)
            UpdateObserversF(STL_STORE_FMT_VALID, "%d|%d", static_cast<int>(i),
                             still.getIsValidForNativeFormat(format) ? 1 : 0);
    }
}
