/*
 * DVEEffect holds two key frames, also reachable by index through m_pKeyFrame, and relays chunk
 * start and finish to them. After the key frames finish, a pending setting change makes it report
 * each changed group: T-bar with ME-ignore, key-frame count, active key frame, and arm mode. Every
 * report carries one-based card and channel numbers.
 */
#include "frameobj/DVEEffect.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/DVEEffect";
} // namespace

DVEEffect::DVEEffect(DVECard* card, INT32 cardInstance, UINT8 channel, DVEEffectSettings* settings,
                     DVEEffectStatus* status)
    : m_pCard(card), m_iCardInstance(cardInstance), m_uiChnlIndex(channel),
      m_pSettings(frameobj::Required(settings, "m_pSettings", kWhere)),
      m_pStatus(frameobj::Required(status, "m_pStatus", kWhere)),
      m_KeyFrame0(cardInstance, channel, 0, &settings->m_KeyFrameSettings[0], &status->m_KeyFrameStatus[0]),
      m_KeyFrame1(cardInstance, channel, 1, &settings->m_KeyFrameSettings[1], &status->m_KeyFrameStatus[1]),
      m_pKeyFrame{&m_KeyFrame0, &m_KeyFrame1}
{
}

void DVEEffect::StartChunk()
{
    m_KeyFrame0.StartChunk();
    m_KeyFrame1.StartChunk();
}

void DVEEffect::FinishChunk()
{
    m_KeyFrame0.FinishChunk();
    m_KeyFrame1.FinishChunk();
    if (!frameobj::TakeChange(m_bSettingChange))
        return;
    const int card = m_iCardInstance + 1;
    const int channel = m_uiChnlIndex + 1;
    // Both flags are taken before the test, because || would skip taking the second. A change to
    // either one sends a single combined report.
    const bool tbar = frameobj::TakeChange(m_bTBarPosSet);
    const bool ignore = frameobj::TakeChange(m_bMEIgnoreSet);
    if (tbar || ignore)
        UpdateObserversF(DVE_TBAR_AND_IGNORE_ME_TRANS, "%d %d %d %d", card, channel, m_pSettings->GetTransPos(),
                         m_pStatus->GetIgnoreMETrans());
    if (frameobj::TakeChange(m_bKFTotalSet))
        UpdateObserversF(DVE_NUM_KEYFRAME, "%d %d %d", card, channel, m_pSettings->GetNumKeyFrames());
    // The active key frame is reported one-based, so a stored 0 goes out as 1.
    if (frameobj::TakeChange(m_bActiveKFSet))
        UpdateObserversF(DVE_ACTIVE_KEYFRAME, "%d %d %d", card, channel, m_pSettings->GetActiveKeyFrame() + 1);
    if (frameobj::TakeChange(m_bDVEArmSet))
        UpdateObserversF(DVE_ARM_MODE, "%d %d %d", card, channel, m_pSettings->GetArmMode());
}
