// A picture-in-picture window: which rectangle of the input picture is taken
// (IWIN), where it appears in the output picture (OWIN), the output window as
// it would be without cropping (UncroppedOWIN), a mask, and the display
// aspect ratio of the output window. Always the section "PIP", instance 0, in
// a universal output channel, a universal input or a DVE key frame.
#pragma once

#include <string>

#include "entity/Entity.h"
#include "geometry/AspectRatio.h"
#include "geometry/Mask.h"
#include "geometry/Rect.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;
class VideoFormatSettings;

class PIPXMLIF : public XMLIF
{
public:
    virtual RectXMLIF* GetIWINRectXMLIF() = 0;
    virtual RectXMLIF* GetOWINRectXMLIF() = 0;
    virtual RectXMLIF* GetUncroppedOWINRectXMLIF() = 0;
    virtual MaskXMLIF* GetMaskXMLIF() = 0;
};

class PIPSetIF
{
public:
    virtual ~PIPSetIF() = default;
    virtual eSysErrors SetAspectRatioType(eAspectRatio type) = 0;
    virtual eSysErrors SetCustomAspectRatio(float ar) = 0;
    virtual RectSetIF* GetIWINRectSetIF() = 0;
    virtual RectSetIF* GetOWINRectSetIF() = 0;
    virtual RectSetIF* GetUncroppedOWINRectSetIF() = 0;
    virtual MaskSetIF* GetMaskSetIF() = 0;
};

class PIPGetIF
{
public:
    virtual ~PIPGetIF() = default;
    virtual eAspectRatio GetAspectRatioType() = 0;
    virtual float GetCustomAspectRatio() = 0;
    virtual RectGetIF* GetIWINRectGetIF() = 0;
    virtual RectGetIF* GetOWINRectGetIF() = 0;
    virtual RectGetIF* GetUncroppedOWINRectGetIF() = 0;
    virtual MaskGetIF* GetMaskGetIF() = 0;
};

class PIPSetStatusIF
{
public:
    virtual ~PIPSetStatusIF() = default;
    virtual RectSetStatusIF* GetIWINRectSetStatusIF() = 0;
    virtual RectSetStatusIF* GetOWINRectSetStatusIF() = 0;
    virtual RectSetStatusIF* GetUncroppedOWINRectSetStatusIF() = 0;
    virtual MaskSetStatusIF* GetMaskSetStatusIF() = 0;
};

class PIPGetStatusIF
{
public:
    virtual ~PIPGetStatusIF() = default;
    virtual RectGetStatusIF* GetIWINRectGetStatusIF() = 0;
    virtual RectGetStatusIF* GetOWINRectGetStatusIF() = 0;
    virtual RectGetStatusIF* GetUncroppedOWINRectGetStatusIF() = 0;
    virtual MaskGetStatusIF* GetMaskGetStatusIF() = 0;
};

// Implemented only by the frame entity object of a PIP.
class PIPCmdIF
{
public:
    virtual ~PIPCmdIF() = default;
    virtual RectCmdIF* GetIWINRectCmdIF() = 0;
    virtual RectCmdIF* GetOWINRectCmdIF() = 0;
    virtual RectCmdIF* GetUncroppedOWINRectCmdIF() = 0;
    virtual MaskCmdIF* GetMaskCmdIF() = 0;
};

class PIPSettings : public entity::EntitySettings<PIPSettings, PIPXMLIF, PIPSetIF, PIPGetIF>
{
public:
    // Three windows of 0,0 and 0 by 0 and a mask of 0.0, all set; the aspect
    // ratio stays unset until Init, SetDefaults or a setter gives it a value.
    PIPSettings() : PIPSettings(0, ePIPTag) {}
    PIPSettings(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    // Defaults from the standard formats "1280x720p @60" (input) and
    // "1920x1080i @59.94" (output).
    void Init(UINT8 num, eDataLabel label);
    // Defaults with VFS as both the input and the output format.
    void Init(UINT8 num, eDataLabel label, VideoFormatSettings& VFS);
    // The input window, the output window (with its aspect ratio and the
    // uncropped copy) and the mask for an input of format VFS shown in an
    // output of format OutVFS.
    void SetDefaults(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS);
    // The whole active input picture.
    void SetDefaultIWIN(VideoFormatSettings& VFS);
    // The input picture undistorted, as large as possible and centred; left
    // unchanged (with an error line) when the formats give no window.
    void SetDefaultOWIN(VideoFormatSettings& VFS, VideoFormatSettings& OutVFS);
    // The aspect ratio of the output window on the output raster. A window
    // without height has none: both values are then left as they are.
    void ResetAspectRatio(VideoFormatSettings& OutVFS);

    eSysErrors SetAspectRatioType(eAspectRatio type) override;
    eSysErrors SetCustomAspectRatio(float ar) override;
    eAspectRatio GetAspectRatioType() override { return m_AspectRatioType; }
    float GetCustomAspectRatio() override { return m_CustomAspectRatio; }

    RectXMLIF* GetIWINRectXMLIF() override { return &m_IWINRectSettings; }
    RectXMLIF* GetOWINRectXMLIF() override { return &m_OWINRectSettings; }
    RectXMLIF* GetUncroppedOWINRectXMLIF() override { return &m_UncroppedOWINRectSettings; }
    MaskXMLIF* GetMaskXMLIF() override { return &m_MaskSettings; }
    RectSetIF* GetIWINRectSetIF() override { return &m_IWINRectSettings; }
    RectSetIF* GetOWINRectSetIF() override { return &m_OWINRectSettings; }
    RectSetIF* GetUncroppedOWINRectSetIF() override { return &m_UncroppedOWINRectSettings; }
    MaskSetIF* GetMaskSetIF() override { return &m_MaskSettings; }
    RectGetIF* GetIWINRectGetIF() override { return &m_IWINRectSettings; }
    RectGetIF* GetOWINRectGetIF() override { return &m_OWINRectSettings; }
    RectGetIF* GetUncroppedOWINRectGetIF() override { return &m_UncroppedOWINRectSettings; }
    MaskGetIF* GetMaskGetIF() override { return &m_MaskSettings; }

    // Own label, "IWIN" and "OWIN" added for the two windows; the uncropped
    // window and the mask keep theirs.
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    static auto Fields()
    {
        using S = PIPSettings;
        using namespace entity;
        return std::tuple{
            Field(ePipAspectRatioTag, &S::m_AspectRatioType, &S::m_AspectRatioTypeIsSet,
                  &PIPSetIF::SetAspectRatioType, &PIPGetIF::GetAspectRatioType, NoDefault, Unchecked),
            Field(ePipCustomARTag, &S::m_CustomAspectRatio, &S::m_CustomAspectRatioIsSet,
                  &PIPSetIF::SetCustomAspectRatio, &PIPGetIF::GetCustomAspectRatio, NoDefault, Unchecked),
        };
    }
    static auto Children()
    {
        using S = PIPSettings;
        using namespace entity;
        return std::tuple{
            Child(&S::m_IWINRectSettings, &PIPSetIF::GetIWINRectSetIF, &PIPGetIF::GetIWINRectGetIF, "IWIN"),
            Child(&S::m_OWINRectSettings, &PIPSetIF::GetOWINRectSetIF, &PIPGetIF::GetOWINRectGetIF, "OWIN"),
            Child(&S::m_UncroppedOWINRectSettings, &PIPSetIF::GetUncroppedOWINRectSetIF,
                  &PIPGetIF::GetUncroppedOWINRectGetIF, "UncroppedOWIN"),
            Child(&S::m_MaskSettings, &PIPSetIF::GetMaskSetIF, &PIPGetIF::GetMaskGetIF, "PipMask"),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = ePIPTag;
    RectSettings m_IWINRectSettings{0, eIWINRectTag};
    RectSettings m_OWINRectSettings{0, eOWINRectTag};
    RectSettings m_UncroppedOWINRectSettings{0, eUncroppedOWINRectTag};
    MaskSettings m_MaskSettings{0, eMaskTag};
    eAspectRatio m_AspectRatioType = eAR_Custom;
    bool m_AspectRatioTypeIsSet = false;
    float m_CustomAspectRatio = 0.0f;
    bool m_CustomAspectRatioIsSet = false;

private:
    void SetDefaultMask();
};

class PIPStatus : public entity::EntityStatus<PIPStatus, PIPXMLIF, PIPSetStatusIF, PIPGetStatusIF>
{
public:
    PIPStatus() : PIPStatus(0, ePIPTag) {}
    PIPStatus(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    RectXMLIF* GetIWINRectXMLIF() override { return &m_IWINRectStatus; }
    RectXMLIF* GetOWINRectXMLIF() override { return &m_OWINRectStatus; }
    RectXMLIF* GetUncroppedOWINRectXMLIF() override { return &m_UncroppedOWINRectStatus; }
    MaskXMLIF* GetMaskXMLIF() override { return &m_MaskStatus; }
    RectSetStatusIF* GetIWINRectSetStatusIF() override { return &m_IWINRectStatus; }
    RectSetStatusIF* GetOWINRectSetStatusIF() override { return &m_OWINRectStatus; }
    RectSetStatusIF* GetUncroppedOWINRectSetStatusIF() override { return &m_UncroppedOWINRectStatus; }
    MaskSetStatusIF* GetMaskSetStatusIF() override { return &m_MaskStatus; }
    RectGetStatusIF* GetIWINRectGetStatusIF() override { return &m_IWINRectStatus; }
    RectGetStatusIF* GetOWINRectGetStatusIF() override { return &m_OWINRectStatus; }
    RectGetStatusIF* GetUncroppedOWINRectGetStatusIF() override { return &m_UncroppedOWINRectStatus; }
    MaskGetStatusIF* GetMaskGetStatusIF() override { return &m_MaskStatus; }

    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    static auto Children()
    {
        using S = PIPStatus;
        using namespace entity;
        return std::tuple{
            Child(&S::m_IWINRectStatus, &PIPSetStatusIF::GetIWINRectSetStatusIF,
                  &PIPGetStatusIF::GetIWINRectGetStatusIF, "IWIN"),
            Child(&S::m_OWINRectStatus, &PIPSetStatusIF::GetOWINRectSetStatusIF,
                  &PIPGetStatusIF::GetOWINRectGetStatusIF, "OWIN"),
            Child(&S::m_UncroppedOWINRectStatus, &PIPSetStatusIF::GetUncroppedOWINRectSetStatusIF,
                  &PIPGetStatusIF::GetUncroppedOWINRectGetStatusIF, "UncroppedOWIN"),
            Child(&S::m_MaskStatus, &PIPSetStatusIF::GetMaskSetStatusIF, &PIPGetStatusIF::GetMaskGetStatusIF,
                  "PipMask"),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = ePIPTag;
    RectStatus m_IWINRectStatus{0, eIWINRectTag};
    RectStatus m_OWINRectStatus{0, eOWINRectTag};
    RectStatus m_UncroppedOWINRectStatus{0, eUncroppedOWINRectTag};
    MaskStatus m_MaskStatus{0, eMaskTag};
};

class PIPHandler : public entity::EntityHandler<PIPHandler, PIPSettings, PIPStatus, PIPCmdIF>
{
public:
    PIPHandler() : PIPHandler(0, ePIPTag) {}
    PIPHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    static auto Children()
    {
        using H = PIPHandler;
        using namespace entity;
        return std::tuple{
            HandlerChild(&H::m_IWINRectHandler, &PIPXMLIF::GetIWINRectXMLIF, &PIPSetIF::GetIWINRectSetIF,
                         &PIPGetIF::GetIWINRectGetIF, &PIPSetStatusIF::GetIWINRectSetStatusIF,
                         &PIPGetStatusIF::GetIWINRectGetStatusIF, &PIPCmdIF::GetIWINRectCmdIF, "IWIN"),
            HandlerChild(&H::m_OWINRectHandler, &PIPXMLIF::GetOWINRectXMLIF, &PIPSetIF::GetOWINRectSetIF,
                         &PIPGetIF::GetOWINRectGetIF, &PIPSetStatusIF::GetOWINRectSetStatusIF,
                         &PIPGetStatusIF::GetOWINRectGetStatusIF, &PIPCmdIF::GetOWINRectCmdIF, "OWIN"),
            HandlerChild(&H::m_UncroppedOWINRectHandler, &PIPXMLIF::GetUncroppedOWINRectXMLIF,
                         &PIPSetIF::GetUncroppedOWINRectSetIF, &PIPGetIF::GetUncroppedOWINRectGetIF,
                         &PIPSetStatusIF::GetUncroppedOWINRectSetStatusIF,
                         &PIPGetStatusIF::GetUncroppedOWINRectGetStatusIF, &PIPCmdIF::GetUncroppedOWINRectCmdIF,
                         "UncroppedOWIN"),
            HandlerChild(&H::m_MaskHandler, &PIPXMLIF::GetMaskXMLIF, &PIPSetIF::GetMaskSetIF,
                         &PIPGetIF::GetMaskGetIF, &PIPSetStatusIF::GetMaskSetStatusIF,
                         &PIPGetStatusIF::GetMaskGetStatusIF, &PIPCmdIF::GetMaskCmdIF, "PipMask"),
        };
    }

    // The aspect-ratio values present are applied (an absent one makes the
    // result eERR_NOT_FOUND), then the four children read the section.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, PIPSetIF* pIF, PIPSetStatusIF* pStatusIF);
    // PIP goes to HandlePIP; any other number is eERR_CMD_NOT_FOUND, without
    // a reply.
    eSysErrors ProcessCmd(Command* pCmd, PIPCmdIF* pCmdIF, PIPSetIF* pIF, PIPGetIF* pGIF, PIPXMLIF* pXMLIF,
                          PIPSetStatusIF* pSIF, PIPGetStatusIF* pGSIF, PIPXMLIF* pSXMLIF);
    // The query options, else the window options of the rectangle for the
    // window chosen by --iwin, --owin or --both (the first present wins).
    eSysErrors HandlePIP(Command* pCmd, PIPCmdIF* pCmdIF, PIPSetIF* pIF, PIPGetIF* pGIF, PIPXMLIF* pXMLIF,
                         PIPSetStatusIF* pSIF, PIPGetStatusIF* pGSIF, PIPXMLIF* pSXMLIF);

    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;
    eDataLabel m_label = ePIPTag;
    RectHandler m_IWINRectHandler{0, eIWINRectTag};
    RectHandler m_OWINRectHandler{0, eOWINRectTag};
    RectHandler m_UncroppedOWINRectHandler{0, eUncroppedOWINRectTag};
    MaskHandler m_MaskHandler{0, eMaskTag};
};
