/*
 * Mirrors one keyer of an ME. It owns alpha and fill sources built not to report themselves; Key
 * reports both in one KEY_SOURCE_ALL text. Setters write through frameobj::Defer with a
 * per-setting flag, and FinishChunk turns the taken flags into observer updates. The expected
 * order is StartChunk, then setters, then FinishChunk.
 */
#include "frameobj/Key.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/Key";
}

Key::Key(ePanelType eType, UINT8 MENum, UINT8 KeyNum, KeySettings* pKeySettings, KeyStatus* pStatus)
    : m_eType(eType), m_KeyNum(KeyNum), m_MENum(MENum), m_pSettings(pKeySettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", kWhere);
    frameobj::RequirePointer(m_pStatus, "m_pStatus", kWhere);
    // The key reports its sources itself (KEY_SOURCE_ALL).
    m_pAlphaSrc = std::make_unique<Src>(eType, eAlphaSrc, MENum, KeyNum, 0, &m_pSettings->m_AlphaSrcSettings,
                                        &m_pStatus->m_AlphaSrcStatus, eCHUNK_PROCESS_EXTERNAL, false);
    m_pFillSrc = std::make_unique<Src>(eType, eFillSrc, MENum, KeyNum, 0, &m_pSettings->m_FillSrcSettings,
                                       &m_pStatus->m_FillSrcStatus, eCHUNK_PROCESS_EXTERNAL, false);
}

// Only luma and linear are accepted here; the type is also kept as the last keyer type so that
// switching chroma off can restore it.
eSysErrors Key::SetType(KeyType type)
{
    if (type != KeyType_Luma && type != KeyType_Linear)
        return eERR_OUT_OF_RANGE;
    const eSysErrors result = frameobj::Defer(*this, Settings().SetType(type), m_bKeyTypeSet);
    if (result >= 0)
    {
        m_eKeyType = static_cast<eKeyerType>(type);
        m_eKeyerLastType = type;
    }
    return result;
}

// For example, SetType(Linear) then chroma On shows eKT_Chroma; chroma Off then shows Linear
// again.
eSysErrors Key::SetChromaKeyMode(Mode mode)
{
    const eSysErrors result = frameobj::Defer(*this, Settings().SetChromaKeyMode(mode), m_bKeyChromaTypeSet);
    if (result >= 0)
        m_eKeyType = mode == Mode_On ? eKT_Chroma : static_cast<eKeyerType>(m_eKeyerLastType);
    return result;
}

// Reported at once rather than deferred to FinishChunk, and always returns eERR_OK.
eSysErrors Key::SetAutoTransInProgress(UINT8 value)
{
    UpdateObserversF(KEY_AUTO_TRANS_PROGRESS, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, value);
    return eERR_OK;
}

eSysErrors Key::SetIgnoreMETrans(UINT8 value)
{
    UpdateObserversF(KEY_IGNORE_ME_TRANS, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, value);
    return eERR_OK;
}

void Key::StartChunk()
{
    m_pAlphaSrc->StartChunk();
    m_pFillSrc->StartChunk();
}

void Key::FinishChunk()
{
    if (m_pAlphaSrc->AnythingSet() || m_pFillSrc->AnythingSet())
    {
        SrcSettings& a = m_pSettings->m_AlphaSrcSettings;
        SrcSettings& f = m_pSettings->m_FillSrcSettings;
        // The text holds 19 numbers: panel, ME and key, then seven values for alpha and seven for
        // fill, then the alpha and fill buckets last.
        UpdateObserversF(KEY_SOURCE_ALL, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", m_eType, m_MENum,
                         m_KeyNum, a.GetSrcType(), a.GetXPTInput(), a.GetMatteY(), a.GetMatteCb(), a.GetMatteCr(),
                         a.GetTestPattern(), a.GetMatteSrc(), f.GetSrcType(), f.GetXPTInput(), f.GetMatteY(),
                         f.GetMatteCb(), f.GetMatteCr(), f.GetTestPattern(), f.GetMatteSrc(), a.GetSrcBucket(),
                         f.GetSrcBucket());
    }
    m_pAlphaSrc->FinishChunk();
    m_pFillSrc->FinishChunk();

    // Every report below depends on this flag being taken first.
    if (!frameobj::TakeChange(m_bSettingChange))
        return;
    KeySettings& s = Settings();
    // Taken before the condition: placed after || it would be skipped whenever the chroma flag is
    // set, leaving it for a later chunk.
    const bool typeSet = frameobj::TakeChange(m_bKeyTypeSet);
    if (frameobj::TakeChange(m_bKeyChromaTypeSet) || typeSet)
        UpdateObserversF(MIXER_KEY_TYPE, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, m_eKeyType);

    // Both flags are taken up front so that each is consumed whichever branch runs.
    const bool matte = frameobj::TakeChange(m_bKeyFillMatteSet);
    const bool fill = frameobj::TakeChange(m_bKeyFillTypeSet);
    // Matte and fill changed together send one combined report instead of two.
    if (matte && fill)
        UpdateObserversF(KEY_FILL_AND_MATTE, "%d %d %d %d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetFillType(),
                         s.GetMatteY(), s.GetMatteCb(), s.GetMatteCr());
    else if (matte)
        UpdateObserversF(KEY_MATTE, "%d %d %d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetMatteY(), s.GetMatteCb(),
                         s.GetMatteCr());
    else if (fill)
        UpdateObserversF(MIXER_KEY_FILL_VALUE, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetFillType());

    // Taken first for the same reason as typeSet: the PVW flag alone must not leave it pending.
    const bool pgm = frameobj::TakeChange(m_bKeyOnPGMSet);
    if (frameobj::TakeChange(m_bKeyOnPVWSet) || pgm)
        UpdateObserversF(KEY_ON_PVW_PGM, "%d %d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetPSTMode(), s.GetPGMMode());
    if (frameobj::TakeChange(m_bKeyDVEModeSet))
        UpdateObserversF(KEY_DVE_MODE, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetDVEMode());
    if (frameobj::TakeChange(m_bKeyPIPModeSet))
        UpdateObserversF(KEY_PIP_MODE, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetPIPMode());
    if (frameobj::TakeChange(m_bAlphaLastBtn))
        UpdateObserversF(MIXER_KEY_ALPHA_LAST_BTN, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetAlphaLastBtn());
    if (frameobj::TakeChange(m_bFillLastBtn))
        UpdateObserversF(MIXER_KEY_FILL_LAST_BTN, "%d %d %d %d", m_eType, m_MENum, m_KeyNum, s.GetFillLastBtn());
    if (frameobj::TakeChange(m_bKeyChromaColorSet))
    {
        // The chroma colour is read from the status, not the settings.
        KeyStatus& st = Status();
        UpdateObserversF(MIXER_KEY_CHROMA_COLOR, "%d %d %d %d %d %d", m_eType, m_MENum, m_KeyNum, st.GetChromaY(),
                         st.GetChromaCb(), st.GetChromaCr());
    }
}
