/*
 * Keeps the colour correction of a video path and applies the VIDCOL command to it, with limits
 * that depend on where the path is used. InitMinMax fills the limits first. Every level setter
 * goes through StoreLevel, which refuses values outside those limits. HandleVIDCOL reads each
 * option's range from the get interface as the command runs, then either answers a query or sets
 * the options it finds.
 */
#include "video/VideoColor.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "video/VideoFormatSettings.h"

VideoColorSettings::VideoColorSettings(eDataLabel label, eVideoColorSettingType type) : m_label(label)
{
    InitMinMax(type);
    SetDefaults();
}

void VideoColorSettings::InitMinMax(eVideoColorSettingType type)
{
    // Default limits are levels 50 to 150, saturation 0 to 125 and hue -90 to 90. The UOC type
    // lowers only the minimum level, to 25. The DVE type widens levels and saturation to 0 to 200
    // and hue to -180 to 180.
    INT16 minLevel = 50;
    INT16 maxLevel = 150;
    INT16 maxSaturation = 125;
    INT16 hue = 90;
    if (type == eVideoColorType_UOC)
        minLevel = 25;
    else if (type == eVideoColorType_DVE)
    {
        minLevel = 0;
        maxLevel = 200;
        maxSaturation = 200;
        hue = 180;
    }
    // Brightness and contrast, overall and per channel, share one level range.
    minSpecBrightness = minSpecBrightnessRGB = minSpecContrast = minSpecContrastRGB = minLevel;
    maxSpecBrightness = maxSpecBrightnessRGB = maxSpecContrast = maxSpecContrastRGB = maxLevel;
    minSpecSaturation = 0;
    maxSpecSaturation = maxSaturation;
    minSpecHue = static_cast<INT16>(-hue);
    maxSpecHue = hue;
}

void VideoColorSettings::SetDefaults()
{
    ApplyDefaults();
}

void VideoColorSettings::SetDefaults(VideoFormatSettings& format)
{
    // Defaults are applied first so the format's colour space replaces the default one.
    SetDefaults();
    SetColorSpace(GetDefaultColorSpace(format.FormatGetType()));
}

ColorSpace VideoColorSettings::GetDefaultColorSpace(eFormatType type)
{
    switch (type)
    {
    // Undefined, computer and LED formats default to RGB; every other format type defaults to
    // SMPTE.
    case FORMAT_UNDEFINED:
    case FORMAT_COMPUTER:
    case FORMAT_LED:
        return ColorSpace_RGB;
    default:
        return ColorSpace_SMPTE;
    }
}

eSysErrors VideoColorSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    // The base result is dropped, so this always returns eERR_OK.
    EntityRecord::ToXML(fds, eType, bRecurse);
    return eERR_OK;
}

eSysErrors VideoColorSettings::StoreLevel(INT16& value, bool& isSet, INT16 v, INT16 min, INT16 max,
                                          const char* setter)
{
    DebugPrint(1, "VideoColorSettings::%s(%d)\n", setter, v);
    // Bounds are inclusive, and the value and its flag stay unchanged on failure: with the default
    // limits, 150 is stored and 151 gives eERR_OUT_OF_RANGE.
    if (v < min || v > max)
        return eERR_OUT_OF_RANGE;
    return StoreField(value, isSet, v);
}

eSysErrors VideoColorSettings::SetBrightness(INT16 v)
{
    return StoreLevel(m_Brightness, m_BrightnessIsSet, v, minSpecBrightness, maxSpecBrightness, "SetBrightness");
}
eSysErrors VideoColorSettings::SetBrightnessRed(INT16 v)
{
    return StoreLevel(m_BrightnessRed, m_BrightnessRedIsSet, v, minSpecBrightnessRGB, maxSpecBrightnessRGB,
                      "SetBrightnessRed");
}
eSysErrors VideoColorSettings::SetBrightnessGreen(INT16 v)
{
    return StoreLevel(m_BrightnessGreen, m_BrightnessGreenIsSet, v, minSpecBrightnessRGB, maxSpecBrightnessRGB,
                      "SetBrightnessGreen");
}
eSysErrors VideoColorSettings::SetBrightnessBlue(INT16 v)
{
    return StoreLevel(m_BrightnessBlue, m_BrightnessBlueIsSet, v, minSpecBrightnessRGB, maxSpecBrightnessRGB,
                      "SetBrightnessBlue");
}
eSysErrors VideoColorSettings::SetContrast(INT16 v)
{
    return StoreLevel(m_Contrast, m_ContrastIsSet, v, minSpecContrast, maxSpecContrast, "SetContrast");
}
eSysErrors VideoColorSettings::SetContrastRed(INT16 v)
{
    return StoreLevel(m_ContrastRed, m_ContrastRedIsSet, v, minSpecContrastRGB, maxSpecContrastRGB,
                      "SetContrastRed");
}
eSysErrors VideoColorSettings::SetContrastGreen(INT16 v)
{
    return StoreLevel(m_ContrastGreen, m_ContrastGreenIsSet, v, minSpecContrastRGB, maxSpecContrastRGB,
                      "SetContrastGreen");
}
eSysErrors VideoColorSettings::SetContrastBlue(INT16 v)
{
    return StoreLevel(m_ContrastBlue, m_ContrastBlueIsSet, v, minSpecContrastRGB, maxSpecContrastRGB,
                      "SetContrastBlue");
}
eSysErrors VideoColorSettings::SetHue(INT16 v)
{
    return StoreLevel(m_Hue, m_HueIsSet, v, minSpecHue, maxSpecHue, "SetHue");
}
eSysErrors VideoColorSettings::SetSaturation(INT16 v)
{
    return StoreLevel(m_Saturation, m_SaturationIsSet, v, minSpecSaturation, maxSpecSaturation, "SetSaturation");
}

eSysErrors VideoColorSettings::SetGamma(float v)
{
    DebugPrint(1, "VideoColorSettings::SetGamma(%f)\n", static_cast<double>(v));
    // Written so that NaN is refused too.
    if (!(v >= kMinGamma && v <= kMaxGamma))
        return eERR_OUT_OF_RANGE;
    return StoreField(m_Gamma, m_GammaIsSet, v);
}

eSysErrors VideoColorSettings::SetColorInvert(Mode v)
{
    return StoreField(m_ColorInvert, m_ColorInvertIsSet, v, kTraceName, "SetColorInvert");
}

eSysErrors VideoColorSettings::SetMonochromeMode(Mode v)
{
    return StoreField(m_Monochrome, m_MonochromeIsSet, v, kTraceName, "SetMonochromeMode");
}

eSysErrors VideoColorHandler::ProcessCmd(Command* pCmd, VideoColorCmdIF* pCmdIF, VideoColorSetIF* pIF,
                                         VideoColorGetIF* pGIF, VideoColorXMLIF* pXMLIF, VideoColorSetStatusIF* pSIF,
                                         VideoColorGetStatusIF* pGSIF, VideoColorXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "VideoColorHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // VIDCOL is the only command; any other is answered as not found.
    if (pCmd->GetCommand() == eCMD_FRAME_VIDCOL)
        return HandleVIDCOL(pCmd, pIF, pGIF, pXMLIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

namespace
{
using P = VideoColorSetIF*;
using LevelSetter = eSysErrors (VideoColorSetIF::*)(INT16);

// "icbrt" and "iccnt": a level for one of the three channels, or all three,
// chosen by "col" (0 all, 1 red, 2 green, 3 blue); the last setter's result.
eSysErrors SetChannels(P p, int col, INT16 v, LevelSetter red, LevelSetter green, LevelSetter blue)
{
    // With col 0 all three setters run and blue's result is returned, so a failed red or green
    // goes unreported if blue succeeds. A col outside 0 to 3 sets nothing and returns eERR_OK.
    eSysErrors e = eERR_OK;
    if (col == 0 || col == 1)
        e = (p->*red)(v);
    if (col == 0 || col == 2)
        e = (p->*green)(v);
    if (col == 0 || col == 3)
        e = (p->*blue)(v);
    return e;
}
} // namespace

eSysErrors VideoColorHandler::HandleVIDCOL(Command* pCmd, VideoColorSetIF* pIF, VideoColorGetIF* pGIF,
                                           VideoColorXMLIF* pXMLIF, VideoColorXMLIF* pSXMLIF)
{
    // The channel options need "col"; without a valid one they have an empty
    // range and count as absent.
    int col = 0;
    // hasCol is true only when GetInt finds col within 0 to 3.
    const bool hasCol = pCmd->GetInt(std::string("col"), col, 0, 3);
    auto limits = [pGIF](INT16 (VideoColorGetIF::*min)(), INT16 (VideoColorGetIF::*max)(), bool usable = true) {
        // The range callback reads the current limits from the get interface each time it runs; an
        // unusable range becomes lo to lo - 1, for example 50 to 49.
        return [pGIF, min, max, usable](P, int& lo, int& hi) {
            lo = (pGIF->*min)();
            hi = usable ? (pGIF->*max)() : lo - 1;
        };
    };

    using entity::FloatOption;
    using entity::IntOption;
    using G = VideoColorGetIF;
    // Each option pairs a name and range with the setter applied to its value; the channel options
    // capture col by value.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pIF,
        IntOption("ibrt", limits(&G::GetMinBrightness, &G::GetMaxBrightness), &VideoColorSetIF::SetBrightness),
        IntOption("icbrt", limits(&G::GetMinBrightnessRGB, &G::GetMaxBrightnessRGB, hasCol),
                  [col](P p, int v) {
                      return SetChannels(p, col, static_cast<INT16>(v), &VideoColorSetIF::SetBrightnessRed,
                                         &VideoColorSetIF::SetBrightnessGreen, &VideoColorSetIF::SetBrightnessBlue);
                  }),
        IntOption("icnt", limits(&G::GetMinContrast, &G::GetMaxContrast), &VideoColorSetIF::SetContrast),
        IntOption("iccnt", limits(&G::GetMinContrastRGB, &G::GetMaxContrastRGB, hasCol),
                  [col](P p, int v) {
                      return SetChannels(p, col, static_cast<INT16>(v), &VideoColorSetIF::SetContrastRed,
                                         &VideoColorSetIF::SetContrastGreen, &VideoColorSetIF::SetContrastBlue);
                  }),
        IntOption("isat", limits(&G::GetMinSaturation, &G::GetMaxSaturation), &VideoColorSetIF::SetSaturation),
        IntOption("ihue", limits(&G::GetMinHue, &G::GetMaxHue), &VideoColorSetIF::SetHue),
        IntOption("icinv", Mode_Off, Mode_On, &VideoColorSetIF::SetColorInvert),
        IntOption("icsp", ColorSpace_RGB, ColorSpace_SMPTE, &VideoColorSetIF::SetColorSpace),
        FloatOption("igamma", VideoColorSettings::kMinGamma, VideoColorSettings::kMaxGamma,
                    &VideoColorSetIF::SetGamma),
        IntOption("imono", Mode_Off, Mode_On, &VideoColorSetIF::SetMonochromeMode));
}
