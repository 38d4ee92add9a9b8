// The border of a DVE key frame's picture. Its three values report at once
// (when stored), its colour when the key frame finishes the chunk. Borders
// live only in DVE key frames, which always broadcast.
#pragma once

#include "base/Debug.h"
#include "dve/Border.h"
#include "frameobj/Color.h"
#include "frameobj/DVEKeyFramePart.h"
#include "frameobj/FrameEntity.h"

class Border : public BorderCmdIF,
               public BorderSetIF,
               public BorderSetStatusIF,
               public Debug,
               public FrameSubjectInterface,
               public frameobj::KeyFramePart<Border, BorderSettings>
{
public:
    Border(BorderSettings& settings, BorderStatus& status, UINT8 card, UINT8 channel, UINT8 keyFrame);

    FRAME_IMMEDIATE_SETTER(SetBorderUnitType, eUnitType, BORDER_UNIT)
    FRAME_IMMEDIATE_SETTER(SetBorderType, eBorderType, BORDER_TYPE)
    FRAME_IMMEDIATE_SETTER(SetBorderWidth, float, BORDER_WIDTH)
    ColorSetIF* GetBorderColorSetIF() override { return &m_Color; }
    ColorCmdIF* GetBorderColorCmdIF() override { return &m_Color; }
    ColorSetStatusIF* GetBorderColorSetStatusIF() override { return &m_Color; }

    void StartChunk() { m_Color.CtrlStartChunk(); }
    // COLOR_YCBCR when the colour changed.
    void FinishChunk() { m_Color.CtrlFinishChunk(); }
    void EndChunk() {}
    Color* GetColor() { return &m_Color; }

private:
    Color m_Color;
};
