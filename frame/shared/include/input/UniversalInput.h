// What every connector of a universal input channel carries in common: six
// picture-processing values (automatic acquisition, sharpness, flicker
// filter, pull-down detection, motion threshold, deinterlacer) with the
// common input block, a picture-in-picture window and the video format of
// the incoming signal. Always embedded by a connector as the section
// "UniversalInput", instance 0; it has no commands of its own beyond UINPUT.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/PIP.h"
#include "input/Input.h"
#include "platform/Types.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"
#include "xml/DataLabels.h"

class Command;

using VideoFormatFamily =
    entity::Family<VideoFormatXMLIF, VideoFormatSetIF, VideoFormatGetIF, VideoFormatSetStatusIF,
                   VideoFormatGetStatusIF, VideoFormatCmdIF, VideoFormatSettings, VideoFormatStatus, VideoFormatHandler>;

// From XML the three modes are read 0..1 (out of range: 0, applied), the
// three numbers unchecked; the text command has ranges of its own.
#define UNIVERSAL_INPUT_SETTINGS_FIELDS(X)                                                                        \
    X(Plain, eUICAutoAcquireData, Mode, m_AutoAcquireMode, SetAutoAcquireMode, GetAutoAcquireMode, Mode_On,       \
      Range(0, 1, 0))                                                                                             \
    X(Plain, eSharpness, INT16, m_Sharpness, SetSharpness, GetSharpness, 0, Unchecked)                            \
    X(Plain, eFlicker, INT16, m_FlickerFilter, SetFlickerFilter, GetFlickerFilter, 12, Unchecked)                 \
    X(Plain, ePullDownDetection, Mode, m_PullDownDetection, SetPullDownDetection, GetPullDownDetection, Mode_Off, \
      Range(0, 1, 0))                                                                                             \
    X(Plain, eMotionThreshold, INT16, m_MotionThreshold, SetMotionThreshold, GetMotionThreshold, 15, Unchecked)   \
    X(Plain, eDeinterlacer, eDeinterlacerType, m_Deinterlacer, SetDeinterlacerType, GetDeinterlacerType,          \
      eDeinterlacerType_MotionAdapt, Range(0, 1, 0))

#define UNIVERSAL_INPUT_CHILDREN(C)                                                                               \
    C(One, InputFamily, m_Input, 0, eInput, GetInputXMLIF, GetInputSetIF, GetInputGetIF, GetInputSetStatusIF,     \
      GetInputGetStatusIF, GetInputCmdIF, "INPUT")                                                                \
    C(One, PIPFamily, m_PIP, 0, ePIPTag, GetPIPXMLIF, GetPIPSetIF, GetPIPGetIF, GetPIPSetStatusIF,                \
      GetPIPGetStatusIF, GetPIPCmdIF, "PIP")                                                                      \
    C(One, VideoFormatFamily, m_VideoFormat, 0, eVideoFormat, GetVideoFormatXMLIF, GetVideoFormatSetIF,           \
      GetVideoFormatGetIF, GetVideoFormatSetStatusIF, GetVideoFormatGetStatusIF, GetVideoFormatCmdIF, "VFS")

class UniversalInputXMLIF : public XMLIF
{
public:
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class UniversalInputSetIF
{
public:
    virtual ~UniversalInputSetIF() = default;
    UNIVERSAL_INPUT_SETTINGS_FIELDS(ENTITY_SET_IF)
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class UniversalInputGetIF
{
public:
    virtual ~UniversalInputGetIF() = default;
    UNIVERSAL_INPUT_SETTINGS_FIELDS(ENTITY_GET_IF)
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class UniversalInputSetStatusIF
{
public:
    virtual ~UniversalInputSetStatusIF() = default;
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class UniversalInputGetStatusIF
{
public:
    virtual ~UniversalInputGetStatusIF() = default;
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class UniversalInputCmdIF
{
public:
    virtual ~UniversalInputCmdIF() = default;
    UNIVERSAL_INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class UniversalInputSettings;
class UniversalInputStatus;
class UniversalInputHandler;
using UniversalInputFamily =
    entity::Family<UniversalInputXMLIF, UniversalInputSetIF, UniversalInputGetIF, UniversalInputSetStatusIF,
                   UniversalInputGetStatusIF, UniversalInputCmdIF, UniversalInputSettings, UniversalInputStatus,
                   UniversalInputHandler>;

class UniversalInputSettings : public entity::EntitySettings<UniversalInputSettings, UniversalInputXMLIF,
                                                             UniversalInputSetIF, UniversalInputGetIF>
{
public:
    static constexpr eDataLabel kLabel = eUniversalInput;

    // Only the children are built; the values come from Init.
    UniversalInputSettings() = default;
    // Acquisition on, sharpness 0, flicker 12, pull-down off, motion 15, the
    // motion-adaptive deinterlacer (all through the setters, so all set),
    // the format "1280x720p @60", the input block and the window instance 0.
    // The number is not used.
    void Init(UINT8 num);

    ENTITY_FIELDS(UniversalInputSettings, UNIVERSAL_INPUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(UniversalInputSettings, UNIVERSAL_INPUT_CHILDREN)
};

// No status values of its own: the children's.
class UniversalInputStatus : public entity::EntityStatus<UniversalInputStatus, UniversalInputXMLIF,
                                                         UniversalInputSetStatusIF, UniversalInputGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eUniversalInput;

    ENTITY_STATUS_CHILDREN(UniversalInputStatus, UNIVERSAL_INPUT_CHILDREN)
};

class UniversalInputHandler : public entity::EntityHandler<UniversalInputHandler, UniversalInputSettings,
                                                           UniversalInputStatus, UniversalInputCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eUniversalInput;
    static constexpr const char* kName = "UniversalInputHandler";
    // Without a command interface: eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;
    // The six values present are applied, the setters' results not kept.
    static constexpr bool kIgnoreSetterResults = true;
    // UINPUT is the universal input's own; PIP goes to the window, INPUT and
    // VIDCOL to the input block, VFS to the format; any other number is
    // answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, UniversalInputCmdIF* pCmdIF, UniversalInputSetIF* pSIF,
                          UniversalInputGetIF* pGIF, UniversalInputXMLIF* pXMLIF, UniversalInputSetStatusIF* pSSIF,
                          UniversalInputGetStatusIF* pGSIF, UniversalInputXMLIF* pSXMLIF);
    eSysErrors HandleUINPUT(Command* pCmd, UniversalInputCmdIF* pCmdIF, UniversalInputSetIF* pSIF,
                            UniversalInputGetIF* pGIF, UniversalInputXMLIF* pXMLIF, UniversalInputSetStatusIF* pSSIF,
                            UniversalInputGetStatusIF* pGSIF, UniversalInputXMLIF* pSXMLIF);

    ENTITY_HANDLER_CHILDREN(UniversalInputHandler, UNIVERSAL_INPUT_CHILDREN)
};
