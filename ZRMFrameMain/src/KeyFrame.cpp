/*
 * Groups one DVE channel's key frame: PIP, source, video colour, border and shadow, each built on
 * its own part of the given settings and status. Chunk start and finish go to PIP, source, border
 * and shadow in that order; the video colour takes no chunk calls here.
 */
#include "frameobj/KeyFrame.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/KeyFrame";
} // namespace

KeyFrame::KeyFrame(INT32 cardInstance, UINT8 channel, UINT8 keyFrame, KeyFrameSettings* settings,
                   KeyFrameStatus* status)
    : m_iCardInstance(cardInstance), m_uiChnlIndex(channel), m_uiKeyFrameIndex(keyFrame),
      m_pSettings(frameobj::Required(settings, "m_pSettings", kWhere)),
      m_pStatus(frameobj::Required(status, "m_pStatus", kWhere)),
      m_PIP(cardInstance, PIPSelParent_DVE_Input, channel, keyFrame, eCONN_SDI, &settings->m_PIPSettings, true),
      m_Src(DVE_PANEL, eDVESrcTag, static_cast<UINT8>(cardInstance), channel, keyFrame, &settings->m_SrcSettings,
            &status->m_SrcStatus, eCHUNK_PROCESS_FINISH_CHUNK, false),
      m_VideoColor(cardInstance, eInputTypeParent_DVE, channel, static_cast<UINT8>(keyFrame + 1), true,
                   &settings->m_VideoColorSettings),
      m_Border(settings->m_BorderSettings, status->m_BorderStatus, static_cast<UINT8>(cardInstance), channel, keyFrame),
      m_Shadow(settings->m_ShadowSettings, status->m_ShadowStatus, static_cast<UINT8>(cardInstance), channel, keyFrame)
{
}

void KeyFrame::StartChunk()
{
    m_PIP.StartChunk();
    m_Src.StartChunk();
    m_Border.StartChunk();
    m_Shadow.StartChunk();
}

void KeyFrame::FinishChunk()
{
    m_PIP.FinishChunk();
    m_Src.FinishChunk();
    m_Border.FinishChunk();
    m_Shadow.FinishChunk();
}
