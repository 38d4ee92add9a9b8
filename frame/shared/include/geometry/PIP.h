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

// The two values of a window, once. Their setters store without a trace.
#define PIP_SETTINGS_FIELDS(X)                                                                            \
    X(Quiet, ePipAspectRatioTag, eAspectRatio, m_AspectRatioType, SetAspectRatioType, GetAspectRatioType, \
      NoDefault, Unchecked)                                                                                \
    X(Quiet, ePipCustomARTag, float, m_CustomAspectRatio, SetCustomAspectRatio, GetCustomAspectRatio,  \
      NoDefault, Unchecked)

// The windows and the mask, once.
#define PIP_CHILDREN(C)                                                                                     \
    C(One, RectFamily, m_IWINRect, 0, eIWINRectTag, GetIWINRectXMLIF, GetIWINRectSetIF, GetIWINRectGetIF,   \
      GetIWINRectSetStatusIF, GetIWINRectGetStatusIF, GetIWINRectCmdIF, "IWIN")                             \
    C(One, RectFamily, m_OWINRect, 0, eOWINRectTag, GetOWINRectXMLIF, GetOWINRectSetIF, GetOWINRectGetIF,   \
      GetOWINRectSetStatusIF, GetOWINRectGetStatusIF, GetOWINRectCmdIF, "OWIN")                             \
    C(One, RectFamily, m_UncroppedOWINRect, 0, eUncroppedOWINRectTag, GetUncroppedOWINRectXMLIF,            \
      GetUncroppedOWINRectSetIF, GetUncroppedOWINRectGetIF, GetUncroppedOWINRectSetStatusIF,                \
      GetUncroppedOWINRectGetStatusIF, GetUncroppedOWINRectCmdIF, "UncroppedOWIN")                          \
    C(One, MaskFamily, m_Mask, 0, eMaskTag, GetMaskXMLIF, GetMaskSetIF, GetMaskGetIF, GetMaskSetStatusIF,   \
      GetMaskGetStatusIF, GetMaskCmdIF, "PipMask")

class PIPXMLIF : public XMLIF
{
public:
    PIP_CHILDREN(ENTITY_CHILD_XML_IF)
};

class PIPSetIF
{
public:
    virtual ~PIPSetIF() = default;
    PIP_SETTINGS_FIELDS(ENTITY_SET_IF)
    PIP_CHILDREN(ENTITY_CHILD_SET_IF)
};

class PIPGetIF
{
public:
    virtual ~PIPGetIF() = default;
    PIP_SETTINGS_FIELDS(ENTITY_GET_IF)
    PIP_CHILDREN(ENTITY_CHILD_GET_IF)
};

class PIPSetStatusIF
{
public:
    virtual ~PIPSetStatusIF() = default;
    PIP_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class PIPGetStatusIF
{
public:
    virtual ~PIPGetStatusIF() = default;
    PIP_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Implemented only by the frame entity object of a PIP.
class PIPCmdIF
{
public:
    virtual ~PIPCmdIF() = default;
    PIP_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class PIPSettings;
class PIPStatus;
class PIPHandler;
using PIPFamily = entity::Family<PIPXMLIF, PIPSetIF, PIPGetIF, PIPSetStatusIF, PIPGetStatusIF, PIPCmdIF, PIPSettings,
                                 PIPStatus, PIPHandler>;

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

    // Own label, "IWIN" and "OWIN" added for the two windows; the uncropped
    // window and the mask keep theirs.
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;
    eDataLabel m_label = ePIPTag;

    ENTITY_FIELDS(PIPSettings, PIP_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(PIPSettings, PIP_CHILDREN)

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

    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;
    eDataLabel m_label = ePIPTag;

    ENTITY_STATUS_CHILDREN(PIPStatus, PIP_CHILDREN)
};

class PIPHandler : public entity::EntityHandler<PIPHandler, PIPSettings, PIPStatus, PIPCmdIF>
{
public:
    // The aspect-ratio values present are applied (an absent one makes the
    // result eERR_NOT_FOUND), then the four children read the section.
    static constexpr bool kReportAbsent = true;

    PIPHandler() : PIPHandler(0, ePIPTag) {}
    PIPHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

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

    ENTITY_HANDLER_CHILDREN(PIPHandler, PIP_CHILDREN)
};
