// One of the two channels of a universal output card: a scaled video output
// with its own program and preview sources ("Src", "PvwSrc"), its
// picture-in-picture window ("PIP"), its output stage ("Output"), the format
// it puts out ("VideoFormat") and the aux mixer that makes its picture from
// the two sources ("AuxMixer"). Its own values are those of the scaler and
// of the sync outputs, and the bus buttons last pressed for it. The section
// is "UOChannel", "Num" the channel's index on its card (0 or 1); every child
// section inside is instance 0.
//
// The HD15 sync defaults follow the output format: a television (SMPTE)
// format gets three-wire sync and, unless it is a low-resolution SD format,
// tri-level sync-on-green; any other format five-wire sync and standard
// sync-on-green. The HD15 polarity follows the format's polarity characters.
// Serves UOCHAN and routes PIP, VFS, the output commands, SRC and AUXME.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/PIP.h"
#include "input/UniversalInput.h" // eDeinterlacerType
#include "mixer/AuxMixer.h"
#include "output/Output.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"
#include "xml/DataLabels.h"

class Command;

enum eHD15SyncType : INT32
{
    eHD15SyncType_1Wire = 0,
    eHD15SyncType_2Wire = 1,
    eHD15SyncType_3Wire = 2,
    eHD15SyncType_4Wire = 3,
    eHD15SyncType_5Wire = 4,
};

enum eSOGType : INT32
{
    eSOG_standard = 0,
    eSOG_trilevel = 1,
};

// The ten scaler and sync values trace their setter; the two buttons do not.
// From XML the offsets, sharpness, flicker, motion and the sync type are
// taken as they come; a deinterlacer, polarity or sync-on-green out of range
// is read as 0. Every value belongs to the output group.
#define UO_CHANNEL_SETTINGS_FIELDS(X)                                                                             \
    X(Plain, eHOffsetTag, INT32, m_HClockOffset, SetHClockOffset, GetHClockOffset, NoDefault, Unchecked,          \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Plain, eVOffsetTag, INT32, m_VClockOffset, SetVClockOffset, GetVClockOffset, NoDefault, Unchecked,          \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Plain, eSharpness, INT16, m_Sharpness, SetSharpness, GetSharpness, NoDefault, Unchecked,                    \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Plain, eFlicker, INT16, m_FlickerFilter, SetFlickerFilter, GetFlickerFilter, NoDefault, Unchecked,          \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Plain, eMotionThreshold, INT16, m_MotionThreshold, SetMotionThreshold, GetMotionThreshold, NoDefault,       \
      Unchecked, Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                       \
    X(Plain, eDeinterlacerTypeTag, eDeinterlacerType, m_DeinterlacerType, SetDeinterlacerType,                    \
      GetDeinterlacerType, NoDefault, Range(0, 1, 0), Group{UOChannelSettings::UOC_CHNL_OUTPUT})                  \
    X(Plain, eHD15SyncTypeTag, eHD15SyncType, m_HD15SyncType, SetHD15SyncType, GetHD15SyncType, NoDefault,        \
      Unchecked, Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                       \
    X(Plain, eHD15SyncPolarityTag, eSyncPolarity, m_HD15SyncPolarity, SetHD15SyncPolarity, GetHD15SyncPolarity,   \
      NoDefault, Range(0, 3, 0), Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                       \
    X(Plain, eHD15SOGTypeTag, eSOGType, m_HD15SOGType, SetHD15SOGType, GetHD15SOGType, NoDefault, Range(0, 1, 0), \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Plain, eDVISyncPolarityTag, eSyncPolarity, m_DVISyncPolarity, SetDVISyncPolarity, GetDVISyncPolarity,       \
      NoDefault, Range(0, 3, 0), Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                       \
    X(Quiet, ePVWLastButtonTag, INT32, m_iPVWBtn, SetPVWLastBtn, GetPVWLastBtn, 0, Unchecked,                 \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    X(Quiet, ePGMLastButtonTag, INT32, m_iPGMBtn, SetPGMLastBtn, GetPGMLastBtn, 0, Unchecked,                 \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})

// Program source, preview source, window, output stage, output format, aux
// mixer. Window, output stage and format belong whole to the output group;
// the aux mixer joins the groups through its own (UOChannelSettings).
#define UO_CHANNEL_CHILDREN(C)                                                                                    \
    C(One, SrcFamily, m_Src, 0, eSrcTag, GetSrcXMLIF, GetSrcSetIF, GetSrcGetIF, GetSrcSetStatusIF,                \
      GetSrcGetStatusIF, GetSrcCmdIF, "SRC")                                                                      \
    C(One, SrcFamily, m_PvwSrc, 0, ePvwSrcTag, GetPvwSrcXMLIF, GetPvwSrcSetIF, GetPvwSrcGetIF,                    \
      GetPvwSrcSetStatusIF, GetPvwSrcGetStatusIF, GetPvwSrcCmdIF, "PVWSRC")                                      \
    C(One, PIPFamily, m_PIP, 0, ePIPTag, GetPIPXMLIF, GetPIPSetIF, GetPIPGetIF, GetPIPSetStatusIF,                \
      GetPIPGetStatusIF, GetPIPCmdIF, "PIP", Group{UOChannelSettings::UOC_CHNL_OUTPUT})                           \
    C(One, OutputFamily, m_Output, 0, eOutputTag, GetOutputXMLIF, GetOutputSetIF, GetOutputGetIF,                 \
      GetOutputSetStatusIF, GetOutputGetStatusIF, GetOutputCmdIF, "OUT", Group{UOChannelSettings::UOC_CHNL_OUTPUT}) \
    C(One, VideoFormatFamily, m_VideoFormat, 0, eVideoFormat, GetVideoFormatXMLIF, GetVideoFormatSetIF,           \
      GetVideoFormatGetIF, GetVideoFormatSetStatusIF, GetVideoFormatGetStatusIF, GetVideoFormatCmdIF, "VFS",      \
      Group{UOChannelSettings::UOC_CHNL_OUTPUT})                                                                  \
    C(One, AuxMixerFamily, m_AuxMixer, 0, eAuxMixerTag, GetAuxMixerXMLIF, GetAuxMixerSetIF, GetAuxMixerGetIF,    \
      GetAuxMixerSetStatusIF, GetAuxMixerGetStatusIF, GetAuxMixerCmdIF, "MIX")

class UOChannelXMLIF : public XMLIF
{
public:
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_XML_IF)
};

class UOChannelSetIF
{
public:
    virtual ~UOChannelSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    UO_CHANNEL_SETTINGS_FIELDS(ENTITY_SET_IF)
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_SET_IF)
};

class UOChannelGetIF
{
public:
    virtual ~UOChannelGetIF() = default;
    UO_CHANNEL_SETTINGS_FIELDS(ENTITY_GET_IF)
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_GET_IF)
};

class UOChannelSetStatusIF
{
public:
    virtual ~UOChannelSetStatusIF() = default;
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class UOChannelGetStatusIF
{
public:
    virtual ~UOChannelGetStatusIF() = default;
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class UOChannelCmdIF
{
public:
    virtual ~UOChannelCmdIF() = default;
    // Puts the channel out in the format of that name.
    virtual eSysErrors SetOutputFormat(const std::string& name) = 0;
    UO_CHANNEL_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class UOChannelSettings;
class UOChannelStatus;
class UOChannelHandler;
using UOChannelFamily = entity::Family<UOChannelXMLIF, UOChannelSetIF, UOChannelGetIF, UOChannelSetStatusIF,
                                       UOChannelGetStatusIF, UOChannelCmdIF, UOChannelSettings, UOChannelStatus,
                                       UOChannelHandler>;

// The polarity of a pair of sync polarity characters ('P' or 'N', horizontal
// first); any other pair is eSyncPolarity_pHpV.
eSyncPolarity GetSyncPolarityType(INT8 hPolarity, INT8 vPolarity);
// Three-wire sync for a television format, else five-wire.
eHD15SyncType GetSyncTypeDefault(VideoFormatSettings& vfs);
// Tri-level for a television format that is not FORMAT_SD_LO_RES, else
// standard.
eSOGType GetSOGType(VideoFormatSettings& vfs);
// Puts the channel out in "1024x768 @50" for a frame rate of exactly 25 or
// 50, else in "1024x768 @59.94"; the sync values stay. Nothing without a
// channel.
void ResetUOCNativeFormatSettings(float frameRate, UOChannelSettings* pSettings);

class UOChannelSettings
    : public entity::EntitySettings<UOChannelSettings, UOChannelXMLIF, UOChannelSetIF, UOChannelGetIF>
{
    using Base = entity::EntitySettings<UOChannelSettings, UOChannelXMLIF, UOChannelSetIF, UOChannelGetIF>;

public:
    static constexpr eDataLabel kLabel = eUOChannel;
    // CallIF brackets the replay itself; DiffAndCallIF has no bracket.
    static constexpr bool kReplayInChunk = false;

    // The field groups of partial memory recall.
    enum tag_eUOChannelEnables
    {
        UOC_CHNL_OUTPUT = 0,       // every own value, window, output, format, the mixer's type
        UOC_CHNL_MIXER_EFFECT = 1, // the mixer's curve
        UOC_CHNL_MIXER_RATE = 2,   // the mixer's duration
    };

    // Instance 0, both buttons 0 and set; the scaler and sync values wait
    // for Init (0, not set).
    UOChannelSettings() { ApplyDefaults(); }
    explicit UOChannelSettings(UINT8 num) : UOChannelSettings() { m_num = num; }

    // The number, the output format "1024x768 @59.94" and the defaults
    // computed from it, the window's from a "1920x1080i @59.94" input.
    void Init(UINT8 num);
    // Renumbers a copy; nothing else changes.
    void SetInstance(UINT8 num) { m_num = num; }
    // Scaler and sync defaults (the HD15 ones from out), the window's from in
    // and out, out as the output format, the output stage's and the mixer's
    // defaults. Sources and buttons stay.
    void SetDefaults(VideoFormatSettings& in, VideoFormatSettings& out);

    // Settings and all queries only: the set values, then with bRecurse the
    // children. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // StartChunk, the set values, the children, EndChunk.
    eSysErrors CallIF(UOChannelSetIF* pIF) { return BracketedCallIF(pIF); }

    // The twelve flags; with bRecurse every child's too.
    void SetAll(bool bRecurse = true);
    using Base::AnythingSet;
    void SetEnables(int group);
    void UnSetEnables(int group);
    bool AnythingSet(int group) const;

    UINT8 m_num = 0;

    ENTITY_FIELDS(UOChannelSettings, UO_CHANNEL_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(UOChannelSettings, UO_CHANNEL_CHILDREN)
};

// No value of its own: the children's status only.
class UOChannelStatus
    : public entity::EntityStatus<UOChannelStatus, UOChannelXMLIF, UOChannelSetStatusIF, UOChannelGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eUOChannel;

    explicit UOChannelStatus(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }
    // Status and all queries only, and only with bRecurse: the children.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        AnsweringChildrenToXML(fds, eType, bRecurse);
        return eERR_OK;
    }
    // The status is only ever cleared.
    void SetAll() = delete;

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(UOChannelStatus, UO_CHANNEL_CHILDREN)
};

class UOChannelHandler
    : public entity::EntityHandler<UOChannelHandler, UOChannelSettings, UOChannelStatus, UOChannelCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eUOChannel;
    static constexpr const char* kName = "UOChannelHandler";

    explicit UOChannelHandler(UINT8 num = 0) : m_num(num) {}
    // The child handlers stay instance 0.
    void Init(UINT8 num) { m_num = num; }

    // The values present, each child with both of its interfaces. The
    // buttons' setters do not count towards the result.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, UOChannelSetIF* pIF, UOChannelSetStatusIF* pSIF);
    // UOCHAN is the channel's own; PIP, VFS, AUXME and the output commands go
    // to the child; SRC to the program source, or with "bus" 0 to the preview
    // source. Any other number is answered eERR_CMD_NOT_FOUND. A missing
    // argument: eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, UOChannelCmdIF* pCmdIF, UOChannelSetIF* pSIF, UOChannelGetIF* pGIF,
                          UOChannelXMLIF* pXMLIF, UOChannelSetStatusIF* pSSIF, UOChannelGetStatusIF* pGSIF,
                          UOChannelXMLIF* pSXMLIF);
    // The query options; else the scaler and sync options, the last accepted
    // one's result, eERR_CMD_NOT_FOUND when none was accepted.
    eSysErrors HandleUOCHAN(Command* pCmd, UOChannelCmdIF* pCmdIF, UOChannelSetIF* pSIF, UOChannelGetIF* pGIF,
                            UOChannelXMLIF* pXMLIF, UOChannelSetStatusIF* pSSIF, UOChannelGetStatusIF* pGSIF,
                            UOChannelXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(UOChannelHandler, UO_CHANNEL_CHILDREN)
};
