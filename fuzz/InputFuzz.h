// Command implementors the input fuzz targets share: the common input block
// of every input, whose commands change nothing.
#pragma once

#include "input/Input.h"

namespace input_fuzz
{
struct NoInputCmd : InputCmdIF
{
    eSysErrors Lock() override { return eERR_OK; }
    eSysErrors Freeze(Mode) override { return eERR_OK; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &color; }
    struct : VideoColorCmdIF
    {
    } color;
};
} // namespace input_fuzz
