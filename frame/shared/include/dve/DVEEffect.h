// A DVE effect: the move one DVE channel performs on its picture. Two key
// frames ("KyFrm" 0 and 1), each a whole description of the picture, and a
// transition that carries the picture from the active key frame to the other
// one as its position runs from 0 to 4096. The settings say which key frame
// is active, how many are in use, whether the effect is armed, whether the
// picture freezes during the move, and the transition's position, curve and
// time; the status says whether an automatic transition runs and whether the
// effect ignores the mix-effect bank's transition.
//
// Every DVE channel embeds exactly one effect: the element "DVEEfct", always
// instance 0 (the channel already tells which), inside the channel's
// "DVEChnl".
//
// The geometry of the move (the intermediate output window, and the picture,
// border and shadow rectangles of one key frame) lives here too.
#pragma once

#include <array>
#include <string>

#include "base/ModelTypes.h"
#include "dve/KeyFrame.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/Rect.h"
#include "mixer/Trans.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// KEYFRAME, PIP, COLOR, VIDCOL, SRC, BORDER, SHADOW and RECT: the console
// commands a DVE card passes down to one key frame (or both).
bool IsKeyFrameCmd(INT32 number);

// The values in the order of every walk (XML, reads, replays): freeze and
// arm, the key frames, then the transition. The interfaces keep the setters'
// own order (modes, transition, key frames), so the list comes in three parts.
// Freeze, arm and curve read from XML outside their range become 0 (with the
// store's range message); the position, time and the two key-frame numbers
// are taken as they come. The two key-frame numbers set silently.
#define DVEEFFECT_MODE_FIELDS(X)                                                                                  \
    X(Plain, eFreezeModeTag, Mode, m_TransFreezeMode, SetTransFreezeMode, GetTransFreezeMode, Mode_Off,           \
      Range(0, 1, 0), Group{1})                                                                                   \
    X(Plain, eArmModeTag, Mode, m_ArmMode, SetArmMode, GetArmMode, Mode_Off, Range(0, 1, 0), Group{0})
#define DVEEFFECT_KEYFRAME_FIELDS(X)                                                                              \
    X(Quiet, eActiveKeyFrameTag, UINT8, m_ActiveKeyFrame, SetActiveKeyFrame, GetActiveKeyFrame, 0, Unchecked, \
      Group{1})                                                                                                   \
    X(Quiet, eNumKeyFramesTag, UINT8, m_NumKeyFrames, SetNumKeyFrames, GetNumKeyFrames, 1, Unchecked,         \
      Group{1})
#define DVEEFFECT_TRANS_FIELDS(X)                                                                                 \
    X(Plain, eTransPosTag, UINT16, m_TransPos, SetTransPos, GetTransPos, 0, Unchecked, Group{1})                  \
    X(Plain, eTransCurve, TransCurve, m_TransCurve, SetTransCurve, GetTransCurve, TransCurve_Linear,              \
      Range(0, 3, 0), Group{1})                                                                                   \
    X(Plain, eTransTime, UINT16, m_TransTime, SetTransTime, GetTransTime, 30, Unchecked, Group{1})
#define DVEEFFECT_SETTINGS_FIELDS(X)                                                                              \
    DVEEFFECT_MODE_FIELDS(X)                                                                                      \
    DVEEFFECT_KEYFRAME_FIELDS(X)                                                                                  \
    DVEEFFECT_TRANS_FIELDS(X)

#define DVEEFFECT_STATUS_FIELDS(X)                                                                                \
    X(Plain, eAutoTransInProgress, UINT8, m_AutoTransInProgress, SetAutoTransInProgress, GetAutoTransInProgress,  \
      NoDefault, Unchecked)                                                                                       \
    X(Plain, eIgnoreMETrans, UINT8, m_IgnoreMETrans, SetIgnoreMETrans, GetIgnoreMETrans, NoDefault, Unchecked)

// The two key frames; a getter given an index past 1 answers nullptr.
#define DVEEFFECT_CHILDREN(C)                                                                                     \
    C(Table, KeyFrameFamily, m_KeyFrame, 2, eKeyFrameTag, GetKeyFrameXMLIF, GetKeyFrameSetIF, GetKeyFrameGetIF,   \
      GetKeyFrameSetStatusIF, GetKeyFrameGetStatusIF, GetKeyFrameCmdIF, "KF", Group{1})

class DVEEffectXMLIF : public XMLIF
{
public:
    DVEEFFECT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class DVEEffectSetIF
{
public:
    virtual ~DVEEffectSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    DVEEFFECT_MODE_FIELDS(ENTITY_SET_IF)
    DVEEFFECT_TRANS_FIELDS(ENTITY_SET_IF)
    DVEEFFECT_KEYFRAME_FIELDS(ENTITY_SET_IF)
    DVEEFFECT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class DVEEffectGetIF
{
public:
    virtual ~DVEEffectGetIF() = default;
    DVEEFFECT_MODE_FIELDS(ENTITY_GET_IF)
    DVEEFFECT_TRANS_FIELDS(ENTITY_GET_IF)
    DVEEFFECT_KEYFRAME_FIELDS(ENTITY_GET_IF)
    DVEEFFECT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class DVEEffectSetStatusIF
{
public:
    virtual ~DVEEffectSetStatusIF() = default;
    DVEEFFECT_STATUS_FIELDS(ENTITY_SET_IF)
    DVEEFFECT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class DVEEffectGetStatusIF
{
public:
    virtual ~DVEEffectGetStatusIF() = default;
    DVEEFFECT_STATUS_FIELDS(ENTITY_GET_IF)
    DVEEFFECT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Carried out by the effect's entity object: run an automatic transition,
// move the transition to a position, cut.
class DVEEffectCmdIF
{
public:
    virtual ~DVEEffectCmdIF() = default;
    virtual eSysErrors AutoTrans() = 0;
    virtual eSysErrors Trans(UINT16 pos) = 0;
    virtual eSysErrors Cut() = 0;
    DVEEFFECT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class DVEEffectSettings;
class DVEEffectStatus;
class DVEEffectHandler;
using DVEEffectFamily = entity::Family<DVEEffectXMLIF, DVEEffectSetIF, DVEEffectGetIF, DVEEffectSetStatusIF,
                                       DVEEffectGetStatusIF, DVEEffectCmdIF, DVEEffectSettings, DVEEffectStatus,
                                       DVEEffectHandler>;

class DVEEffectSettings
    : public entity::EntitySettings<DVEEffectSettings, DVEEffectXMLIF, DVEEffectSetIF, DVEEffectGetIF>
{
public:
    static constexpr eDataLabel kLabel = eDVEEffectTag;
    // A replay pushes values and key frames without opening a chunk.
    static constexpr bool kReplayInChunk = false;

    enum tag_eDVEffectEnables
    {
        DVE_EFFECT_FX_ENABLE = 0,     // the arm mode alone
        DVE_EFFECT_OTHERS_ENABLE = 1, // the other six values and both key frames
    };

    // Instance 0; every value at its default through the setters, so all
    // seven count as set. There is no SetDefaults.
    DVEEffectSettings() { ApplyDefaults(); }
    explicit DVEEffectSettings(UINT8 num) : DVEEffectSettings() { m_num = num; }

    // The number, and key frames 0 and 1 ready for their places; the seven
    // values stay as they are.
    void Init(UINT8 num);

    // Only for settings and all queries: the set values and, with bRecurse,
    // key frame 0 then 1; any other query writes nothing. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // Own state with showtime; key frame i labelled label + "KF<i>:".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    // The key frame the transition moves to: 1 when key frame 0 is active,
    // else 0.
    UINT8 GetNextKeyFrame();
    // The output window at the current position and curve, between the
    // active key frame's (position 0) and the next one's (4096). An active
    // index past 1 counts as 0 and a position past 4096 as 4096.
    RectSettings& GetIntermediateOWIN(RectSettings& nrs);

    UINT8 m_num = 0;

    ENTITY_FIELDS(DVEEffectSettings, DVEEFFECT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(DVEEffectSettings, DVEEFFECT_CHILDREN)
};

class DVEEffectStatus
    : public entity::EntityStatus<DVEEffectStatus, DVEEffectXMLIF, DVEEffectSetStatusIF, DVEEffectGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eDVEEffectTag;

    // Both values start at 0 and unset; the key frames are numbered 0 and 1.
    DVEEffectStatus() = default;
    explicit DVEEffectStatus(UINT8 num) : m_num(num) {}
    // The number, and both values 0 through the setters (so both count as set).
    void Init(UINT8 num);

    // Status and all queries write the set values; with bRecurse both key
    // frames write themselves whatever the query. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // Own state and the key frames without time stamps.
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_FIELDS(DVEEffectStatus, DVEEFFECT_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(DVEEffectStatus, DVEEFFECT_CHILDREN)
};

class DVEEffectHandler
    : public entity::EntityHandler<DVEEffectHandler, DVEEffectSettings, DVEEffectStatus, DVEEffectCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eDVEEffectTag;

    DVEEffectHandler() = default;
    // Whatever num says, the handler stays on instance 0; the key-frame
    // handlers become 0 and 1.
    void Init(UINT8 num);

    // The values present are applied (their setters' results are not kept),
    // then the status values, then each key frame with both of its sides.
    // The result is the key frames' last fault, else eERR_OK.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, DVEEffectSetIF* pIF, DVEEffectSetStatusIF* pStatusIF);
    // "Trans" (instance 0) with "Pos" calls Trans(pos), then "AutoTrans" and
    // "Cut" when present, then each key frame's commands.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, DVEEffectCmdIF* pIF);
    // Own state without time stamps; the key-frame handlers with showtime,
    // labelled label + "KF<i>:".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    // DVEEFFECT goes to HandleDVEEFFECT; KEYFRAME, PIP, COLOR, VIDCOL, SRC,
    // BORDER, SHADOW and RECT to ProcessKeyFrameCmd; any other number is
    // answered eERR_CMD_NOT_FOUND. The pointers are the channel's to check.
    eSysErrors ProcessCmd(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF, DVEEffectGetIF* pGIF,
                          DVEEffectXMLIF* pXMLIF, DVEEffectSetStatusIF* pSSIF, DVEEffectGetStatusIF* pGSIF,
                          DVEEffectXMLIF* pSXMLIF);
    // The query options, else --cut, --atrn, --numkf, --activekf (0..1),
    // --time (0..999), --curve (0..3), --pos (0..4096), --arm, --freeze
    // (0..1), in this order; the reply is the last one's result, or
    // eERR_CMD_PARAM_ERROR when none was usable.
    eSysErrors HandleDVEEFFECT(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF, DVEEffectGetIF* pGIF,
                               DVEEffectXMLIF* pXMLIF, DVEEffectSetStatusIF* pSSIF, DVEEffectGetStatusIF* pGSIF,
                               DVEEffectXMLIF* pSXMLIF);
    // --kf, else --keyframe (0..1) picks the key frame; without one, --kfall
    // runs the line on key frame 0 then 1 (the last fault, else eERR_OK);
    // with neither the reply is eERR_CMD_PARAM_ERROR.
    eSysErrors ProcessKeyFrameCmd(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF,
                                  DVEEffectGetIF* pGIF, DVEEffectXMLIF* pXMLIF, DVEEffectSetStatusIF* pSSIF,
                                  DVEEffectGetStatusIF* pGSIF, DVEEffectXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(DVEEffectHandler, DVEEFFECT_CHILDREN)
};

// ---------------------------------------------------------------------------
// The geometry of the move

// The value a fraction pcnt of the way from start to end: the difference in
// 32-bit wrap-around taken as signed, times pcnt in double precision,
// truncated toward zero (so toward start), added to start.
UINT32 GetNext(float pcnt, UINT32 start, UINT32 end);
INT32 GetNext(float pcnt, INT32 start, INT32 end);
// nrs becomes the rectangle a fraction pcnt of the way from srs to ers
// (positions, then sizes); its number and label stay.
RectSettings& CalcIntermediateOWIN(float pcnt, RectSettings& nrs, RectSettings& srs, RectSettings& ers);
// The key frame's output window into rs and the soft edge its border asks
// for into sewidth. A border type past 5: eERR_FAILED, nothing written.
eSysErrors CalcPIPRect(KeyFrameSettings& kfs, RectSettings& rs, UINT32& sewidth);
// The rectangle the key frame's border covers, its soft edge and whether the
// border is drawn. A border type past 5: eERR_FAILED, nothing written.
eSysErrors CalcBorderRect(KeyFrameSettings& kfs, RectSettings& rs, UINT32& sewidth, Mode& mode);
// The key frame's shadow rectangle, placed and scaled (in percent) on the
// wider of the border rectangle brs and the picture rectangle prs (a tie
// takes prs), and the shadow's edge width. Always eERR_OK.
eSysErrors CalcShadowRect(KeyFrameSettings& kfs, RectSettings& brs, RectSettings& prs, RectSettings& rs,
                          UINT32& sewidth);
