// The default windows of a picture-in-picture window for a pair of video
// formats, and the aspect ratio that goes with its output window.
#include "geometry/PIP.h"

#include <string>

#include "geometry/WindowGeometry.h"
#include "video/VideoFormatSettings.h"

namespace
{
// Fills a local string through the out-parameter API so that it can be passed to the debug prints
// by value.
std::string FormatName(const VideoFormatSettings& VFS)
{
    std::string name;
    VFS.FormatGetNameString(name);
    return name;
}
} // namespace

void PIPSettings::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    VideoFormatSettings input;
    VideoFormatSettings output;
    // With no format given, the input is 1280x720p @60 and the output 1920x1080i @59.94. The
    // output window is fitted into the 1080i raster with the input's aspect ratio.
    input.SetFormatByName("1280x720p @60");
    output.SetFormatByName("1920x1080i @59.94");
    SetDefaultIWIN(input);
    SetDefaultOWIN(input, output);
    SetDefaultMask();
}

void PIPSettings::Init(UINT8 num, eDataLabel label, VideoFormatSettings& VFS)
{
    m_num = num;
    m_label = label;
    SetDefaultIWIN(VFS);
    SetDefaultOWIN(VFS, VFS);
    SetDefaultMask();
}

void PIPSettings::SetDefaults(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS)
{
    DebugPrint(100, "PIPSettings::SetDefaults(%s)\n", FormatName(VFS).c_str());
    SetDefaultIWIN(VFS);
    SetDefaultOWIN(VFS, OutVFS);
    SetDefaultMask();
}

void PIPSettings::SetDefaultIWIN(VideoFormatSettings& VFS)
{
    DebugPrint(100, "PIPSettings::SetDefaultIWIN(%s)\n", FormatName(VFS).c_str());
    m_IWINRectSettings.SetHPos(0);
    m_IWINRectSettings.SetVPos(0);
    m_IWINRectSettings.SetHSize(VFS.FormatGetHorActivePixels());
    m_IWINRectSettings.SetVSize(VFS.FormatGetVertActiveLines());
}

void PIPSettings::SetDefaultOWIN(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS)
{
    DebugPrint(100, "(%s,%s)\n", FormatName(VFS).c_str(), FormatName(OutVFS).c_str());
    INT32 hpos = 0, vpos = 0;
    UINT32 hsize = 0, vsize = 0;
    // For example, a desired ratio of 1.5 on a 1920x1080 raster with pixel ratio 1.0 gives a
    // raster ratio of 1.78, which is wider. The height stays 1080, the width becomes 1620, and the
    // position is (150, 0). On failure, every window keeps its previous values.
    if (GetDefaultOWIN(VFS, OutVFS, hpos, vpos, hsize, vsize) < 0)
    {
        ErrorPrint("PIPSettings::SetDefaultOWIN(): Unable to get default OWIN!!!\n");
        return;
    }
    const auto place = [&](RectSettings& window) {
        window.SetHPos(hpos);
        window.SetVPos(vpos);
        window.SetHSize(hsize);
        window.SetVSize(vsize);
    };
    place(m_OWINRectSettings);
    // This must come after the output window is placed, because it reads that window's new size.
    ResetAspectRatio(OutVFS);
    place(m_UncroppedOWINRectSettings);
}

void PIPSettings::ResetAspectRatio(VideoFormatSettings& OutVFS)
{
    unsigned int ar = 0;
    bool custom = true;
    // SmartCalcAspectRatio returns false only for a height of 0. In that case the aspect ratio
    // type and value stay as they were.
    if (!SmartCalcAspectRatio(m_OWINRectSettings.GetHSize(), m_OWINRectSettings.GetVSize(),
                              OutVFS.FormatGetPixelAspectRatio(), &ar, &custom))
        return;
    SetAspectRatioType(custom ? eAR_Custom : static_cast<eAspectRatio>(ar));
    // The ratio is kept in thousandths, so 1333 is stored as 1.333. This is done even when a
    // standard ratio was matched.
    SetCustomAspectRatio(static_cast<float>(ar) / 1000.0f);
}

void PIPSettings::SetDefaultMask()
{
    m_MaskSettings.SetLeft(0.0f);
    m_MaskSettings.SetRight(0.0f);
    m_MaskSettings.SetTop(0.0f);
    m_MaskSettings.SetBottom(0.0f);
}
