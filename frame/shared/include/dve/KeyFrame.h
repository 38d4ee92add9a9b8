// A DVE key frame: one end point of a DVE move. Its picture-in-picture window
// (input and output window, mask, aspect ratio), the source it shows
// ("DVESrc"), the video colour correction applied to it (with the DVE
// ranges), its border and its drop shadow, and its own opacity, flip, strobe
// and freeze. Every DVE effect holds two, numbered 0 and 1: the element
// "KyFrm" with that "Num" inside the effect's section; every child below it
// is instance 0. A key frame has no status values: its status is its
// children's.
//
// Key frames are also kept whole as values (the shot-box store keeps one per
// shot; the frame link gives one record each target's number in turn with
// SetInstance and writes it each time).
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "dve/Border.h"
#include "dve/Shadow.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/PIP.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "video/VideoColor.h"
#include "xml/DataLabels.h"

class Command;

enum eDVEFlipMode : INT32
{
    eDVEFlipMode_None = 0,
    eDVEFlipMode_H = 1,
    eDVEFlipMode_V = 2,
    eDVEFlipMode_HV = 3,
};

// Every value of a key frame, once, in the order of the setters and the XML
// form. An enumeration read from XML outside its range becomes 0 (with the
// store's range message); opacity and strobe interval are taken as they
// come, and of a strobe interval above 65535 only the low 16 bits reach the
// setter: only the console limits them. The setters never fail. The list is
// cut at the strobe interval, which is set as 16 bits and kept and read back
// as 32 (declared by hand). The defaults are given in their own order by
// SetDefaults.
#define KEYFRAME_LOOK_FIELDS(X)                                                                                   \
    X(Plain, eOpacity, float, m_Opacity, SetOpacity, GetOpacity, NoDefault, Unchecked)                            \
    X(Plain, eDVEFlipModeTag, eDVEFlipMode, m_DVEFlipMode, SetDVEFlipMode, GetDVEFlipMode, NoDefault,             \
      Range(0, 3, 0))                                                                                             \
    X(Plain, eStrobeModeTag, Mode, m_StrobeMode, SetStrobeMode, GetStrobeMode, NoDefault, Range(0, 1, 0))
#define KEYFRAME_STROBE_INTERVAL_FIELD(X)                                                                         \
    X(Apart, eStrobeIntervalTag, UINT32, m_StrobeInterval, SetStrobeInterval, GetStrobeInterval, NoDefault,       \
      Unchecked)
#define KEYFRAME_FREEZE_FIELD(X)                                                                                  \
    X(Plain, eFreezeModeTag, Mode, m_FreezeMode, SetFreezeMode, GetFreezeMode, NoDefault, Range(0, 1, 0))
#define KEYFRAME_SETTINGS_FIELDS(X)                                                                               \
    KEYFRAME_LOOK_FIELDS(X)                                                                                       \
    KEYFRAME_STROBE_INTERVAL_FIELD(X)                                                                             \
    KEYFRAME_FREEZE_FIELD(X)

// The five children, in the order of every walk. The status labels its
// source "SRC:" (see KeyFrameStatus::DebugMode).
#define KEYFRAME_CHILDREN(C)                                                                                      \
    C(One, PIPFamily, m_PIP, 0, ePIPTag, GetPIPXMLIF, GetPIPSetIF, GetPIPGetIF, GetPIPSetStatusIF,                \
      GetPIPGetStatusIF, GetPIPCmdIF, "PIP:")                                                                     \
    C(One, SrcFamily, m_Src, 0, eDVESrcTag, GetSrcXMLIF, GetSrcSetIF, GetSrcGetIF, GetSrcSetStatusIF,             \
      GetSrcGetStatusIF, GetSrcCmdIF, "SRC")                                                                      \
    C(One, VideoColorFamily, m_VideoColor, 0, eVideoColor, GetVideoColorXMLIF, GetVideoColorSetIF,                \
      GetVideoColorGetIF, GetVideoColorSetStatusIF, GetVideoColorGetStatusIF, GetVideoColorCmdIF, "VC:")          \
    C(One, BorderFamily, m_Border, 0, eBorderTag, GetBorderXMLIF, GetBorderSetIF, GetBorderGetIF,                 \
      GetBorderSetStatusIF, GetBorderGetStatusIF, GetBorderCmdIF, "BRD:")                                         \
    C(One, ShadowFamily, m_Shadow, 0, eShadowTag, GetShadowXMLIF, GetShadowSetIF, GetShadowGetIF,                 \
      GetShadowSetStatusIF, GetShadowGetStatusIF, GetShadowCmdIF, "SHD:")

class KeyFrameXMLIF : public XMLIF
{
public:
    KEYFRAME_CHILDREN(ENTITY_CHILD_XML_IF)
};

class KeyFrameSetIF
{
public:
    virtual ~KeyFrameSetIF() = default;
    KEYFRAME_LOOK_FIELDS(ENTITY_SET_IF)
    virtual eSysErrors SetStrobeInterval(UINT16 value) = 0;
    KEYFRAME_FREEZE_FIELD(ENTITY_SET_IF)
    KEYFRAME_CHILDREN(ENTITY_CHILD_SET_IF)
};

class KeyFrameGetIF
{
public:
    virtual ~KeyFrameGetIF() = default;
    KEYFRAME_LOOK_FIELDS(ENTITY_GET_IF)
    virtual UINT32 GetStrobeInterval() = 0;
    KEYFRAME_FREEZE_FIELD(ENTITY_GET_IF)
    KEYFRAME_CHILDREN(ENTITY_CHILD_GET_IF)
};

class KeyFrameSetStatusIF
{
public:
    virtual ~KeyFrameSetStatusIF() = default;
    KEYFRAME_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class KeyFrameGetStatusIF
{
public:
    virtual ~KeyFrameGetStatusIF() = default;
    KEYFRAME_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Reset is an action for the implementor: the key-frame entity of the frame
// mirror answers 0 and does nothing.
class KeyFrameCmdIF
{
public:
    virtual ~KeyFrameCmdIF() = default;
    virtual eSysErrors Reset() = 0;
    KEYFRAME_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class KeyFrameSettings;
class KeyFrameStatus;
class KeyFrameHandler;
using KeyFrameFamily = entity::Family<KeyFrameXMLIF, KeyFrameSetIF, KeyFrameGetIF, KeyFrameSetStatusIF,
                                      KeyFrameGetStatusIF, KeyFrameCmdIF, KeyFrameSettings, KeyFrameStatus,
                                      KeyFrameHandler>;

class KeyFrameSettings : public entity::EntitySettings<KeyFrameSettings, KeyFrameXMLIF, KeyFrameSetIF, KeyFrameGetIF>
{
public:
    static constexpr eDataLabel kLabel = eKeyFrameTag;
    static constexpr float kDefaultOpacity = 100.0f;
    static constexpr UINT16 kDefaultStrobeInterval = 2;

    // Number 0; the children with their own defaults (the video colour with
    // the DVE ranges); then SetDefaults, so every value counts as set.
    KeyFrameSettings();
    explicit KeyFrameSettings(UINT8 num) : KeyFrameSettings() { m_num = num; }

    // Ready for its place in a DVE effect: number num, and the window's input
    // and output windows for "1920x1080i @59.94" (the whole picture) with its
    // mask edges at 0. The key frame's own values and its other children are
    // left as they are.
    void Init(UINT8 num);
    // Only the number.
    void SetInstance(UINT8 num) { m_num = num; }
    // Through the setters: freeze off, opacity 100, no flip, strobe off,
    // strobe interval 2.
    void SetDefaults();

    eSysErrors SetStrobeInterval(UINT16 value) override;
    UINT32 GetStrobeInterval() override { return m_StrobeInterval; }

    // Only for settings and all queries: the set values and, with bRecurse,
    // the children in order. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The picture-in-picture's output window on standard output.
    void Print() const;

    UINT8 m_num = 0;

    ENTITY_FIELDS(KeyFrameSettings, KEYFRAME_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(KeyFrameSettings, KEYFRAME_CHILDREN)
};

class KeyFrameStatus : public entity::EntityStatus<KeyFrameStatus, KeyFrameXMLIF, KeyFrameSetStatusIF,
                                                   KeyFrameGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eKeyFrameTag;

    KeyFrameStatus() = default;
    explicit KeyFrameStatus(UINT8 num) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    // Only for status and all queries, and only with bRecurse: the children
    // in order. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // As the settings, but the source's label ends in "SRC:".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(KeyFrameStatus, KEYFRAME_CHILDREN)
};

class KeyFrameHandler : public entity::EntityHandler<KeyFrameHandler, KeyFrameSettings, KeyFrameStatus, KeyFrameCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eKeyFrameTag;

    KeyFrameHandler() = default;
    explicit KeyFrameHandler(UINT8 num) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    // "Reset" in the key frame's section calls Reset, whatever its text.
    static auto Actions() { return std::tuple{entity::Action(eResetTag, &KeyFrameCmdIF::Reset)}; }

    // KEYFRAME goes to HandleKEYFRAME; PIP, SRC and VIDCOL to the child of
    // that kind; BORDER and COLOR to the border (so COLOR sets the border's
    // colour), SHADOW and RECT to the shadow (RECT sets its rectangle). Any
    // other number is answered eERR_CMD_NOT_FOUND. A missing pointer:
    // eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, KeyFrameCmdIF* pCmdIF, KeyFrameSetIF* pIF, KeyFrameGetIF* pGIF,
                          KeyFrameXMLIF* pXMLIF, KeyFrameSetStatusIF* pSIF, KeyFrameGetStatusIF* pGSIF,
                          KeyFrameXMLIF* pSXMLIF);
    // The query options, else --reset, --opacity (0.0..100.0), --strobemode
    // (0..1), --strobeint (2..100), --flip (0..3), --freezemode (0..1); the
    // reply is the last call's result, or eERR_CMD_PARAM_ERROR when no option
    // was usable ("?" lists nothing).
    eSysErrors HandleKEYFRAME(Command* pCmd, KeyFrameCmdIF* pCmdIF, KeyFrameSetIF* pIF, KeyFrameGetIF* pGIF,
                              KeyFrameXMLIF* pXMLIF, KeyFrameSetStatusIF* pSIF, KeyFrameGetStatusIF* pGSIF,
                              KeyFrameXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(KeyFrameHandler, KEYFRAME_CHILDREN)
};
