// The drop shadow of a DVE key frame's picture. Its three values report at
// once (when stored); its colour and its rectangle when the key frame
// finishes the chunk, the rectangle whole in one SHADOW_RECT. The rectangle
// marks the unspecified group. Shadows live only in DVE key frames, which
// always broadcast.
#pragma once

#include "base/Debug.h"
#include "dve/Shadow.h"
#include "frameobj/Color.h"
#include "frameobj/DVEKeyFramePart.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Rect.h"

class Shadow : public ShadowCmdIF,
               public ShadowSetIF,
               public ShadowSetStatusIF,
               public Debug,
               public FrameSubjectInterface,
               public frameobj::KeyFramePart<Shadow, ShadowSettings>
{
public:
    Shadow(ShadowSettings& settings, ShadowStatus& status, UINT8 card, UINT8 channel, UINT8 keyFrame);

    FRAME_IMMEDIATE_SETTER(SetShadowMode, Mode, SHADOW_MODE)
    FRAME_IMMEDIATE_SETTER(SetShadowOpacity, float, SHADOW_OPACITY)
    FRAME_IMMEDIATE_SETTER(SetShadowEdgeWidth, UINT32, SHADOW_WIDTH)
    RectSetIF* GetRectSetIF() override { return &m_Rect; }
    ColorSetIF* GetShadowColorSetIF() override { return &m_Color; }
    RectCmdIF* GetRectCmdIF() override { return &m_Rect; }
    ColorCmdIF* GetShadowColorCmdIF() override { return &m_Color; }
    RectSetStatusIF* GetRectSetStatusIF() override { return &m_Rect; }
    ColorSetStatusIF* GetShadowColorSetStatusIF() override { return &m_Color; }

    // The rectangle's is-set flags, then the colour.
    void StartChunk();
    // The colour's COLOR_YCBCR, then SHADOW_RECT when the chunk wrote the
    // rectangle.
    void FinishChunk();
    void EndChunk() {}
    Color* GetColor() { return &m_Color; }

private:
    Rect m_Rect;
    Color m_Color;
};
