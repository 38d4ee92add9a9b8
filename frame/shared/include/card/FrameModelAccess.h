// What the system card's text commands read of the frame model beyond the
// interfaces they are handed: the root status's system card (TALLY's query
// answers its tally word) and the video format of the root settings (VIDREF
// bounds its phases by the format's totals).
//
// The frame root model installs the accessors when it exists (its
// GetFrameStatus() and GetFrameSettings()); until then, and whenever an
// accessor answers null, the commands answer eERR_POINTER_INVALID. Tests
// install their own.
#pragma once

class SystemCardGetStatusIF;
class VideoFormatGetIF;

struct FrameModelAccessors
{
    SystemCardGetStatusIF* (*pfnSystemCardGetStatusIF)() = nullptr; // of the root status
    VideoFormatGetIF* (*pfnVideoFormatGetIF)() = nullptr;           // the root settings' video format
};

// Installs the accessors (a default-made set removes them); returns the
// previous ones.
FrameModelAccessors SetFrameModelAccessors(const FrameModelAccessors& accessors);

// The root status's system-card status, or null.
SystemCardGetStatusIF* GetFrameSystemCardGetStatusIF();
// The frame's current video format, or null.
VideoFormatGetIF* GetFrameVideoFormatGetIF();
