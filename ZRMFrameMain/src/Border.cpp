/*
 * Builds a key-frame border part whose broadcasting color reports as the DVE caller, with
 * one-based card, channel and key-frame numbers.
 */
#include "frameobj/Border.h"

Border::Border(BorderSettings& settings, BorderStatus& status, UINT8 card, UINT8 channel, UINT8 keyFrame)
    : KeyFramePart(settings, card, channel, keyFrame),
      m_Color(eColorParent_Border, &settings.m_BorderColorSettings, &status.m_BorderColorStatus, DVECARD, card + 1,
              channel + 1, keyFrame + 1, true)
{
}
