/*
 * Color broadcasts a YCbCr setting. SignalChange marks the change and raises the chunk group of
 * its caller, and CtrlFinishChunk then reports the values once, along with the parent, the caller
 * and three option indices. ColorBucket reports a numbered bucket's values in the same way at
 * chunk end. A color built without broadcast, or with an unknown caller, raises and reports
 * nothing.
 */
#include "frameobj/Color.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/Color";

// The group a caller's change raises; CALLER_UNKNOWN raises none.
eChunkSignalType GroupOf(eColorClassCaller eCaller)
{
    switch (eCaller)
    {
    case DVECARD: return CHUNK_DVE_CARD;
    case MECARD_FME1:
    case MECARD_FME2:
    case MECARD_HME: return CHUNK_ME_CARD;
    case MVCARD_LAYOUT:
    case MVCARD_USER:
    case MVCARD_UMD:
    case MVCARD_BORDER:
    case MVCARD_CLOCK:
    case MVCARD_MARKER: return CHUNK_MVR_CARD;
    default: return CHUNK_UNSPECIFIED; // the test-pattern callers
    }
}
} // namespace

Color::Color(eColorParent sel, ColorSettings* pSettings, ColorStatus* pStatus, eColorClassCaller eCaller,
             INT32 iOptIndex1, INT32 iOptIndex2, INT32 iOptIndex3, bool bBroadcast)
    : m_pSettings(pSettings), m_pStatus(pStatus), m_ColorSel(sel), m_eCaller(eCaller), m_iOptIndex1(iOptIndex1),
      m_iOptIndex2(iOptIndex2), m_iOptIndex3(iOptIndex3), m_bBroadcast(bBroadcast)
{
    // CtrlFinishChunk dereferences m_pSettings with no further check.
    frameobj::RequirePointer(m_pSettings, "m_pSettings", kWhere);
    frameobj::RequirePointer(m_pStatus, "m_pStatus", kWhere);
}

void Color::SignalChange()
{
    // Test-pattern callers are not filtered here, so they pass CHUNK_UNSPECIFIED to Signal.
    if (m_eCaller == CALLER_UNKNOWN || !m_bBroadcast)
        return;
    frameobj::Signal(m_bSettingChange, GroupOf(m_eCaller));
}

void Color::CtrlFinishChunk()
{
    if (frameobj::TakeChange(m_bSettingChange) && m_bBroadcast)
    {
        switch (m_eCaller)
        {
        case CALLER_UNKNOWN: break;
        case MECARD_FME1:
        case MECARD_FME2:
        case MECARD_HME:
        case DVECARD:
        case MVCARD_LAYOUT:
        case MVCARD_USER:
        case MVCARD_UMD:
        case MVCARD_BORDER:
        case MVCARD_CLOCK:
        case MVCARD_MARKER:
            // The fields go out space-separated: parent, caller, Y, Cb, Cr, the three option
            // indices, then type.
            UpdateObserversF(COLOR_YCBCR, "%d %d %d %d %d %d %d %d %d", m_ColorSel, m_eCaller, m_pSettings->GetY(),
                             m_pSettings->GetCb(), m_pSettings->GetCr(), m_iOptIndex1, m_iOptIndex2, m_iOptIndex3,
                             m_pSettings->GetType());
            break;
        // Test-pattern callers land here and only log, even though SignalChange raised a group for
        // them.
        default: // the test-pattern callers and anything past the last
            DebugPrintf("Color::FinishChunk() 'Strange Caller'");
            break;
        }
    }
}

ColorBucket::ColorBucket(ColorSettings& settings, ColorStatus& status, UINT8 num)
    : m_num(num), m_pSettings(&settings), m_pStatus(&status)
{
}

void ColorBucket::CtrlEndChunk()
{
    // Bucket number first, then Y, Cb, Cr and type, all space-separated.
    if (frameobj::TakeChange(m_bSettingChange))
        UpdateObserversF(COLOR_BUCKET_YCBCR, "%d %d %d %d %d", m_num, m_pSettings->GetY(), m_pSettings->GetCb(),
                         m_pSettings->GetCr(), m_pSettings->GetType());
}
