/*
 * Keeps a video format's record and identity, and when broadcasting reports a change once per
 * chunk.
 */
#include "frameobj/VideoFormat.h"

INT32 VideoFormat::Init(VideoFormatSettings* pSettings, FormatImplementType eType, ModuleType eModule, UINT32 uiCard,
                        UINT32 uiInput, tag_eConnectorType eConnector, bool bBroadcast)
{
    frameobj::RequirePointer(pSettings, "m_pSettings", "ZRMFrameMain/VideoFormat");
    m_pSettings = pSettings;
    m_VFType = eType;
    m_ModuleType = eModule;
    m_uiCardIndex = uiCard;
    m_uiInputIndex = uiInput;
    m_eConnectorType = eConnector;
    m_bBroadcast = bBroadcast;
    // Init also resets the change flag, so initialising again drops a pending report.
    bChange = false;
    return 0;
}

void VideoFormat::EndChunk()
{
    // TakeChange runs first, so the flag is cleared even on a format that does not broadcast and
    // never reports.
    if (!frameobj::TakeChange(bChange) || !m_bBroadcast)
        return;
    UpdateObserversF(VIDEO_FORMAT, "%d %d %d %d %d", m_VFType, m_ModuleType, m_uiCardIndex, m_uiInputIndex,
                     m_eConnectorType);
}

eSysErrors VideoFormat::FormatSetName(const char* szName)
{
    // The name is stored without marking a change; with no record the call returns eERR_OK.
    return m_pSettings != nullptr ? m_pSettings->FormatSetName(szName) : eERR_OK;
}

eSysErrors VideoFormat::FormatSetAdjustedForTriLevelSync(bool bAdjusted)
{
    return Flagged([&](VideoFormatSettings& record) { return record.FormatSetAdjustedForTriLevelSync(bAdjusted); });
}
