// Command implementors the fuzz targets of the universal input and output
// cards share: a picture-in-picture window and a video format whose commands
// change nothing.
#pragma once

#include "geometry/PIP.h"
#include "video/VideoFormatIF.h"

namespace scaler_fuzz
{
struct NoPIPCmd : PIPCmdIF
{
    RectCmdIF* GetIWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetOWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &rect; }
    MaskCmdIF* GetMaskCmdIF() override { return &mask; }
    struct : RectCmdIF
    {
    } rect;
    struct : MaskCmdIF
    {
    } mask;
};
struct NoVideoFormatCmd : VideoFormatCmdIF
{
    eSysErrors SetDefaultsWithSameVFS() override { return eERR_OK; }
    eSysErrors SetFormatByName(const char*) override { return eERR_OK; }
    eSysErrors SetFormatByFormatNumber(eVidFNumber) override { return eERR_OK; }
};
} // namespace scaler_fuzz
