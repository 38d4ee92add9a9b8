// Command implementors the fuzz targets of the mixer card and the aux output
// cards share: an aux output down to its leaves, whose commands change
// nothing.
#pragma once

#include "mixer/AUX.h"

namespace aux_fuzz
{
struct NoColorCmd : ColorCmdIF
{
};
struct NoSrcCmd : SrcCmdIF
{
};
struct NoVideoColorCmd : VideoColorCmdIF
{
};
struct NoTestPatternCmd : TestPatternCmdIF
{
    ColorCmdIF* GetColorCmdIF() override { return &color; }
    NoColorCmd color;
};
struct NoRasterBoxCmd : RasterBoxCmdIF
{
};
struct NoOutputCmd : OutputCmdIF
{
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &videoColor; }
    TestPatternCmdIF* GetTestPatternCmdIF() override { return &testPattern; }
    RasterBoxCmdIF* GetRasterBoxCmdIF() override { return &rasterBox; }
    NoVideoColorCmd videoColor;
    NoTestPatternCmd testPattern;
    NoRasterBoxCmd rasterBox;
};
struct NoAuxMixerCmd : AuxMixerCmdIF
{
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
};
struct NoAUXCmd : AUXCmdIF
{
    SrcCmdIF* GetAuxSrcCmdIF() override { return &src; }
    SrcCmdIF* GetPvwSrcCmdIF() override { return &src; }
    OutputCmdIF* GetOutputCmdIF() override { return &output; }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return &mixer; }
    NoSrcCmd src;
    NoOutputCmd output;
    NoAuxMixerCmd mixer;
};
} // namespace aux_fuzz
