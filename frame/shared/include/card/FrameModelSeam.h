// What the model families read of the frame model beyond the interfaces they
// are handed, before the frame root model exists here: the frame's video
// format (the keyer's cursor bounds, VIDREF's phase bounds), the output window
// that the effect of each DVE channel shows at its current transition
// position, and the root status's system card (TALLY's query).
// The frame model installs its implementation with SetFrameModelSeam; tests
// install a fake. With nothing installed GetFrameModelSeam() is null, and
// every caller must cope with that.
#pragma once

#include "platform/Types.h"

class RectGetIF;
class SystemCardGetStatusIF;
class VideoFormatSettings;

class FrameModelSeam
{
public:
    virtual ~FrameModelSeam() = default;
    // Each answers null where the model has no such part.
    // The frame's own video format (of the root settings).
    virtual VideoFormatSettings* GetVideoFormatSettings() { return nullptr; }
    // The intermediate output window of DVE card `card` (0: slot 9, 1: slot
    // 10), channel `channel` (0 or 1).
    virtual RectGetIF* GetDVEIntermediateOWIN(UINT8 card, UINT8 channel)
    {
        (void)card;
        (void)channel;
        return nullptr;
    }
    // The system card's status (of the root status).
    virtual SystemCardGetStatusIF* GetSystemCardGetStatusIF() { return nullptr; }
    // The model lock, which console commands hold while they read or write
    // the mirror (recursive; see FrameModelLock).
    virtual void LockModel() {}
    virtual void UnlockModel() {}
};

// Holds the installed frame model's lock for its lifetime; nothing (and no
// warning) while no model is installed.
class FrameModelLock
{
public:
    FrameModelLock();
    ~FrameModelLock();
    FrameModelLock(const FrameModelLock&) = delete;
    FrameModelLock& operator=(const FrameModelLock&) = delete;

private:
    FrameModelSeam* m_pModel;
};

// The installed frame model, or null with the warning
// "Warning! GetFrameSettings() return NULL\r\n".
FrameModelSeam* GetFrameModelSeam();
// Installs (or, with null, removes) the frame model; the caller keeps it.
void SetFrameModelSeam(FrameModelSeam* pSeam);
