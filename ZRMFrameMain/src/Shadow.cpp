/*
 * Holds a DVE key frame's shadow, made of a rectangle and a shadow colour. Both start together,
 * and at finish the colour goes first.
 */
#include "frameobj/Shadow.h"

Shadow::Shadow(ShadowSettings& settings, ShadowStatus& status, UINT8 card, UINT8 channel, UINT8 keyFrame)
    : KeyFramePart(settings, card, channel, keyFrame),
      m_Rect(card, RectSel_Shadow, channel, eCONN_SDI, &settings.m_RectSettings, true),
      m_Color(eColorParent_Shadow, &settings.m_ShadowColorSettings, &status.m_ShadowColorStatus, DVECARD, card + 1,
              channel + 1, keyFrame + 1, true)
{
}

void Shadow::StartChunk()
{
    m_Rect.StartChunk();
    m_Color.CtrlStartChunk();
}

void Shadow::FinishChunk()
{
    m_Color.CtrlFinishChunk();
    RectSettings* pRect = m_Rect.GetSettings();
    if (pRect == nullptr || !pRect->AnythingSet())
        return;
    // Clearing the set flags before sending means each rect change is reported once. The event
    // numbers the card, input and key frame from 1.
    pRect->UnSetAll();
    UpdateObserversF(SHADOW_RECT, "%d %d %d %d %d %d %d", m_iCardInstance + 1, m_uiInputIndex + 1,
                     m_uiKeyFrameIndex + 1, pRect->GetHPos(), pRect->GetVPos(), static_cast<INT32>(pRect->GetHSize()),
                     static_cast<INT32>(pRect->GetVSize()));
}
