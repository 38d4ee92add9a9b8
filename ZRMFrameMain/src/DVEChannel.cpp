#include "frameobj/DVEChannel.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/DVEChannel";

DVEChannelSettings* RequiredSettings(DVEChannelSettings* settings)
{
    frameobj::RequirePointer(settings, "m_pSettings", kWhere);
    return settings;
}

DVEChannelStatus* RequiredStatus(DVEChannelStatus* status)
{
    frameobj::RequirePointer(status, "m_pStatus", kWhere);
    return status;
}
} // namespace

DVEChannel::DVEChannel(INT32 cardInstance, DVECard* card, DVEChannelSettings* settings, DVEChannelStatus* status,
                       UINT8 channel)
    : m_pCard(card), m_iCardInstance(cardInstance), m_uiChnlIndex(channel), m_pSettings(RequiredSettings(settings)),
      m_pStatus(RequiredStatus(status)),
      m_DVEEffect(card, cardInstance, channel, &settings->m_DVEEffectSettings, &status->m_DVEEffectStatus)
{
}

void DVEChannel::FinishChunk()
{
    m_DVEEffect.FinishChunk();
    if (frameobj::TakeChange(m_bSettingChange) && frameobj::TakeChange(m_bXPTOutputSet))
        UpdateObserversF(DVE_XPT_ASSIGNED, "%d|%d|%d", m_iCardInstance + 1, m_uiChnlIndex + 1,
                         m_pSettings->GetXPTOutput());
}
