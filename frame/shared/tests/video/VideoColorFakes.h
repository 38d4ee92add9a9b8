// A recording implementor of the video colour's interfaces for the tests of
// the video colour and of its owners: every setter call goes into a shared
// log ("SetHue(5)", or "name.SetHue(5)"), the getters and the limits answer
// from `values`, whose range set the test chooses.
#pragma once

#include "source/SourceFakes.h"
#include "video/VideoColor.h"

class RecordingVideoColor : public LoggedRecording<VideoColorSettings, VideoColorSetIF, VideoColorGetIF,
                                                   VideoColorSetStatusIF, VideoColorGetStatusIF, VideoColorCmdIF>
{
public:
    using LoggedRecording::LoggedRecording;
    ENTITY_RECORDING_SETTINGS(VIDEO_COLOR_LEVEL_FIELDS)
    ENTITY_RECORDING_SETTINGS(VIDEO_COLOR_SPACE_FIELDS)

    eSysErrors SetColorInvert(Mode v) override
    {
        values.SetColorInvert(v);
        return Note("SetColorInvert", Num(v));
    }
    eSysErrors SetMonochromeMode(Mode v) override
    {
        values.SetMonochromeMode(v);
        return Note("SetMonochromeMode", Num(v));
    }
    UINT8 GetColorInvert() override { return values.GetColorInvert(); }
    UINT8 GetMonochromeMode() override { return values.GetMonochromeMode(); }
    INT16 GetMinBrightness() override { return values.GetMinBrightness(); }
    INT16 GetMaxBrightness() override { return values.GetMaxBrightness(); }
    INT16 GetMinBrightnessRGB() override { return values.GetMinBrightnessRGB(); }
    INT16 GetMaxBrightnessRGB() override { return values.GetMaxBrightnessRGB(); }
    INT16 GetMinContrast() override { return values.GetMinContrast(); }
    INT16 GetMaxContrast() override { return values.GetMaxContrast(); }
    INT16 GetMinContrastRGB() override { return values.GetMinContrastRGB(); }
    INT16 GetMaxContrastRGB() override { return values.GetMaxContrastRGB(); }
    INT16 GetMinHue() override { return values.GetMinHue(); }
    INT16 GetMaxHue() override { return values.GetMaxHue(); }
    INT16 GetMinSaturation() override { return values.GetMinSaturation(); }
    INT16 GetMaxSaturation() override { return values.GetMaxSaturation(); }
};
