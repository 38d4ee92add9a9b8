// The colour corrector the frame applies to a video signal: master and red,
// green, blue brightness and contrast, hue, saturation, colour inversion,
// colour space, gamma and monochrome. Always embedded (inputs, outputs, the
// downstream key's external fill, DVE key frames), always instance 0 of its
// owner's label; the owner also chooses the range set, which fixes the limits
// of the ten levels for the object's life. No status values, no XML commands,
// one text command (VIDCOL).
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"
#include "xml/ModelEnums.h"

class Command;
class VideoFormatSettings;

// Which limits a video colour takes (see VideoColorSettings::InitMinMax).
enum eVideoColorSettingType : INT32
{
    eVideoColorType_General = 0,
    eVideoColorType_DVE = 1,
    eVideoColorType_UOC = 2,
};

enum ColorSpace : INT32
{
    ColorSpace_Invalid = -1,
    ColorSpace_RGB = 0,
    ColorSpace_SMPTE = 1,
};

// Every value of a video colour, once, in the order of the setters, the
// defaults and the XML form. The list is cut where the interfaces give the
// two switches a getter of their own (a byte). The ten levels and gamma check
// their range in their own setters; the switches and the colour space take
// any value ("ColorSpace" is limited to 0..1 when read from XML).
#define VIDEO_COLOR_LEVEL_FIELDS(X)                                                                               \
    X(OwnSetter, eBrightness, INT16, m_Brightness, SetBrightness, GetBrightness, kNeutralLevel, Unchecked)       \
    X(OwnSetter, eBrightnessRed, INT16, m_BrightnessRed, SetBrightnessRed, GetBrightnessRed, kNeutralLevel,      \
      Unchecked)                                                                                                   \
    X(OwnSetter, eBrightnessGreen, INT16, m_BrightnessGreen, SetBrightnessGreen, GetBrightnessGreen,             \
      kNeutralLevel, Unchecked)                                                                                    \
    X(OwnSetter, eBrightnessBlue, INT16, m_BrightnessBlue, SetBrightnessBlue, GetBrightnessBlue, kNeutralLevel,  \
      Unchecked)                                                                                                   \
    X(OwnSetter, eContrast, INT16, m_Contrast, SetContrast, GetContrast, kNeutralLevel, Unchecked)               \
    X(OwnSetter, eContrastRed, INT16, m_ContrastRed, SetContrastRed, GetContrastRed, kNeutralLevel, Unchecked)   \
    X(OwnSetter, eContrastGreen, INT16, m_ContrastGreen, SetContrastGreen, GetContrastGreen, kNeutralLevel,      \
      Unchecked)                                                                                                   \
    X(OwnSetter, eContrastBlue, INT16, m_ContrastBlue, SetContrastBlue, GetContrastBlue, kNeutralLevel,          \
      Unchecked)                                                                                                   \
    X(OwnSetter, eHue, INT16, m_Hue, SetHue, GetHue, 0, Unchecked)                                               \
    X(OwnSetter, eSaturation, INT16, m_Saturation, SetSaturation, GetSaturation, kNeutralLevel, Unchecked)
#define VIDEO_COLOR_INVERT_FIELD(X)                                                                               \
    X(Apart, eColorInvert, Mode, m_ColorInvert, SetColorInvert, GetColorInvert, Mode_Off, Unchecked,             \
      WireAs<INT16>{})
#define VIDEO_COLOR_SPACE_FIELDS(X)                                                                               \
    X(Plain, eColorSpace, ColorSpace, m_ColorSpace, SetColorSpace, GetColorSpace, ColorSpace_SMPTE,              \
      Range(0, 1, static_cast<INT32>(ColorSpace_RGB)))                                                            \
    X(OwnSetter, eGamma, float, m_Gamma, SetGamma, GetGamma, 1.0f, Unchecked)
#define VIDEO_COLOR_MONOCHROME_FIELD(X)                                                                           \
    X(Apart, eMonochrome, Mode, m_Monochrome, SetMonochromeMode, GetMonochromeMode, Mode_Off, Unchecked,         \
      WireAs<INT16>{})
#define VIDEO_COLOR_SETTINGS_FIELDS(X)                                                                            \
    VIDEO_COLOR_LEVEL_FIELDS(X)                                                                                    \
    VIDEO_COLOR_INVERT_FIELD(X)                                                                                    \
    VIDEO_COLOR_SPACE_FIELDS(X)                                                                                    \
    VIDEO_COLOR_MONOCHROME_FIELD(X)

class VideoColorXMLIF : public XMLIF
{
};

class VideoColorSetIF
{
public:
    virtual ~VideoColorSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    VIDEO_COLOR_LEVEL_FIELDS(ENTITY_SET_IF)
    virtual eSysErrors SetColorInvert(Mode value) = 0;
    VIDEO_COLOR_SPACE_FIELDS(ENTITY_SET_IF)
    virtual eSysErrors SetMonochromeMode(Mode value) = 0;
};

class VideoColorGetIF
{
public:
    virtual ~VideoColorGetIF() = default;
    VIDEO_COLOR_LEVEL_FIELDS(ENTITY_GET_IF)
    virtual UINT8 GetColorInvert() = 0;
    VIDEO_COLOR_SPACE_FIELDS(ENTITY_GET_IF)
    virtual UINT8 GetMonochromeMode() = 0;
    // The limits of the range set, bounds included.
    virtual INT16 GetMinBrightness() = 0;
    virtual INT16 GetMaxBrightness() = 0;
    virtual INT16 GetMinBrightnessRGB() = 0;
    virtual INT16 GetMaxBrightnessRGB() = 0;
    virtual INT16 GetMinContrast() = 0;
    virtual INT16 GetMaxContrast() = 0;
    virtual INT16 GetMinContrastRGB() = 0;
    virtual INT16 GetMaxContrastRGB() = 0;
    virtual INT16 GetMinHue() = 0;
    virtual INT16 GetMaxHue() = 0;
    virtual INT16 GetMinSaturation() = 0;
    virtual INT16 GetMaxSaturation() = 0;
};

class VideoColorCmdIF
{
public:
    virtual ~VideoColorCmdIF() = default;
};

class VideoColorSetStatusIF
{
public:
    virtual ~VideoColorSetStatusIF() = default;
};

class VideoColorGetStatusIF
{
public:
    virtual ~VideoColorGetStatusIF() = default;
};

class VideoColorSettings;
class VideoColorStatus;
class VideoColorHandler;
using VideoColorFamily = entity::Family<VideoColorXMLIF, VideoColorSetIF, VideoColorGetIF, VideoColorSetStatusIF,
                                        VideoColorGetStatusIF, VideoColorCmdIF, VideoColorSettings, VideoColorStatus,
                                        VideoColorHandler>;

class VideoColorSettings
    : public entity::EntitySettings<VideoColorSettings, VideoColorXMLIF, VideoColorSetIF, VideoColorGetIF>
{
public:
    // Neutral brightness, contrast and saturation (hue: 0).
    static constexpr INT16 kNeutralLevel = 100;
    static constexpr float kMinGamma = 0.3f;
    static constexpr float kMaxGamma = 3.0f;
    // Replayed without StartChunk / EndChunk.
    static constexpr bool kReplayInChunk = false;

    // The limits of the type, then the defaults through the setters: every
    // value counts as set.
    explicit VideoColorSettings(eDataLabel label = eVideoColor, eVideoColorSettingType type = eVideoColorType_General);

    // The defaults of the value list, in its order.
    void SetDefaults();
    // The same, with the colour space the format's class calls for.
    void SetDefaults(VideoFormatSettings& format);
    // RGB for computer and LED formats and an undefined class, SMPTE otherwise.
    static ColorSpace GetDefaultColorSpace(eFormatType type);

    // Writes the set values for a settings or an all query; always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    // Each setter traces "VideoColorSettings::<setter>(<value>)" first; a
    // level outside its limits, or a gamma outside 0.3..3.0, is refused with
    // eERR_OUT_OF_RANGE and changes nothing.
    eSysErrors SetColorInvert(Mode value) override;
    eSysErrors SetMonochromeMode(Mode value) override;
    UINT8 GetColorInvert() override { return static_cast<UINT8>(m_ColorInvert); }
    UINT8 GetMonochromeMode() override { return static_cast<UINT8>(m_Monochrome); }

    INT16 GetMinBrightness() override { return minSpecBrightness; }
    INT16 GetMaxBrightness() override { return maxSpecBrightness; }
    INT16 GetMinBrightnessRGB() override { return minSpecBrightnessRGB; }
    INT16 GetMaxBrightnessRGB() override { return maxSpecBrightnessRGB; }
    INT16 GetMinContrast() override { return minSpecContrast; }
    INT16 GetMaxContrast() override { return maxSpecContrast; }
    INT16 GetMinContrastRGB() override { return minSpecContrastRGB; }
    INT16 GetMaxContrastRGB() override { return maxSpecContrastRGB; }
    INT16 GetMinHue() override { return minSpecHue; }
    INT16 GetMaxHue() override { return maxSpecHue; }
    INT16 GetMinSaturation() override { return minSpecSaturation; }
    INT16 GetMaxSaturation() override { return maxSpecSaturation; }

    eDataLabel m_label = eVideoColor;

    // Set by InitMinMax at construction only (copies carry them along).
    INT16 minSpecBrightness = 0;
    INT16 maxSpecBrightness = 0;
    INT16 minSpecBrightnessRGB = 0;
    INT16 maxSpecBrightnessRGB = 0;
    INT16 minSpecContrast = 0;
    INT16 maxSpecContrast = 0;
    INT16 minSpecContrastRGB = 0;
    INT16 maxSpecContrastRGB = 0;
    INT16 minSpecSaturation = 0;
    INT16 maxSpecSaturation = 0;
    INT16 minSpecHue = 0;
    INT16 maxSpecHue = 0;

    ENTITY_FIELDS(VideoColorSettings, VIDEO_COLOR_SETTINGS_FIELDS)

private:
    // General: levels 50..150, hue -90..90, saturation 0..125; UOC the same
    // with levels from 25; DVE levels and saturation 0..200, hue -180..180.
    // Any other type gives the General limits.
    void InitMinMax(eVideoColorSettingType type);
    eSysErrors StoreLevel(INT16& value, bool& isSet, INT16 v, INT16 min, INT16 max, const char* setter);
};

// A video colour has no status values; owners embed it all the same.
class VideoColorStatus
    : public entity::EntityStatus<VideoColorStatus, VideoColorXMLIF, VideoColorSetStatusIF, VideoColorGetStatusIF>
{
public:
    explicit VideoColorStatus(eDataLabel label = eVideoColor) : m_label(label) {}

    eDataLabel m_label = eVideoColor;
};

class VideoColorHandler
    : public entity::EntityHandler<VideoColorHandler, VideoColorSettings, VideoColorStatus, VideoColorCmdIF>
{
public:
    static constexpr const char* kName = "VideoColorHandler";
    // The switches before the colour space, gamma last.
    static constexpr eDataLabel kReadOrder[] = {
        eBrightness,   eBrightnessRed, eBrightnessGreen, eBrightnessBlue, eContrast,  eContrastRed, eContrastGreen,
        eContrastBlue, eHue,           eSaturation,      eColorInvert,    eMonochrome, eColorSpace,  eGamma};
    // The setters check the values; a refused one leaves its value and the
    // document still reads as eERR_OK.
    static constexpr bool kKeepResults = false;
    // It has no XML commands; without a command interface: eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    VideoColorHandler(UINT8 num = 0, eDataLabel label = eVideoColor) : m_num(num), m_label(label) {}

    // VIDCOL goes to HandleVIDCOL; any other number is answered with
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, VideoColorCmdIF* pCmdIF, VideoColorSetIF* pIF, VideoColorGetIF* pGIF,
                          VideoColorXMLIF* pXMLIF, VideoColorSetStatusIF* pSIF, VideoColorGetStatusIF* pGSIF,
                          VideoColorXMLIF* pSXMLIF);
    eSysErrors HandleVIDCOL(Command* pCmd, VideoColorSetIF* pIF, VideoColorGetIF* pGIF, VideoColorXMLIF* pXMLIF,
                            VideoColorXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eVideoColor;
};
