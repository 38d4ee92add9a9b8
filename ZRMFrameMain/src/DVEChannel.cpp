/*
 * DVEChannel wraps one DVE effect. At chunk finish it finishes the effect first, then reports the
 * channel's crosspoint output with one-based card and channel numbers.
 */
#include "frameobj/DVEChannel.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/DVEChannel";
} // namespace

DVEChannel::DVEChannel(INT32 cardInstance, DVECard* card, DVEChannelSettings* settings, DVEChannelStatus* status,
                       UINT8 channel)
    : m_pCard(card), m_iCardInstance(cardInstance), m_uiChnlIndex(channel),
      m_pSettings(frameobj::Required(settings, "m_pSettings", kWhere)),
      m_pStatus(frameobj::Required(status, "m_pStatus", kWhere)),
      m_DVEEffect(card, cardInstance, channel, &settings->m_DVEEffectSettings, &status->m_DVEEffectStatus)
{
}

void DVEChannel::FinishChunk()
{
    m_DVEEffect.FinishChunk();
    // Because && short-circuits, the crosspoint flag is consulted only when the setting-change
    // flag was set.
    if (frameobj::TakeChange(m_bSettingChange) && frameobj::TakeChange(m_bXPTOutputSet))
        UpdateObserversF(DVE_XPT_ASSIGNED, "%d|%d|%d", m_iCardInstance + 1, m_uiChnlIndex + 1,
                         m_pSettings->GetXPTOutput());
}
