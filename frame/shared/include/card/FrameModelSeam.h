// What the model families read of the frame's own settings before the frame
// root model exists here: the frame's video format and the output window that
// the effect of each DVE channel shows at its current transition position.
// The frame model installs its implementation with SetFrameModelSeam; tests
// install a fake. With nothing installed GetFrameModelSeam() is null, and
// every caller must cope with that.
#pragma once

#include "platform/Types.h"

class RectGetIF;
class VideoFormatSettings;

class FrameModelSeam
{
public:
    virtual ~FrameModelSeam() = default;
    // The frame's own video format; null when there is none.
    virtual VideoFormatSettings* GetVideoFormatSettings() = 0;
    // The intermediate output window of DVE card `card` (0: slot 9, 1: slot
    // 10), channel `channel` (0 or 1); null when there is no such channel.
    virtual RectGetIF* GetDVEIntermediateOWIN(UINT8 card, UINT8 channel) = 0;
};

// The installed frame model, or null with the warning
// "Warning! GetFrameSettings() return NULL\r\n".
FrameModelSeam* GetFrameModelSeam();
// Installs (or, with null, removes) the frame model; the caller keeps it.
void SetFrameModelSeam(FrameModelSeam* pSeam);
