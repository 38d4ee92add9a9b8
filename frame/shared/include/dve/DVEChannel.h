// A DVE channel: one of the two picture processors of a DVE card. It is
// assigned to one output of the crosspoint router (a key's fill or alpha,
// say) and its DVE effect describes the move of the picture there. Its
// settings are a name, the picture-processing values (sharpness, flicker
// filter, motion threshold, deinterlacer) and the router output; the
// controller finds the channel of a key by that output and takes
// XPTOutput_TEST_OUT, the default, as "not assigned". The channel has no
// status values of its own: its status is its effect's.
//
// The element "DVEChnl", instance 0 or 1 (the channel's index), inside the
// card's "DVECard"; its one child is the effect, "DVEEfct" instance 0.
#pragma once

#include <string>

#include "dve/DVEEffect.h"
#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"
#include "xml/DataLabels.h"

class Command;

// Every value, once, in the order of the setters and of every walk. The
// three picture numbers are taken from XML as they come (only the console
// limits them); a deinterlacer outside 0..1 or a router output outside 0..71
// becomes 0 with the store's range message. The router output's trace does
// not name the record.
#define DVECHANNEL_SETTINGS_FIELDS(X)                                                                             \
    X(Plain, eDVENameTag, std::string, m_Name, SetName, GetName, "NoName", Unchecked, Group{0})                   \
    X(Plain, eSharpness, INT16, m_Sharpness, SetSharpness, GetSharpness, 0, Unchecked, Group{1})                  \
    X(Plain, eFlicker, INT16, m_FlickerFilter, SetFlickerFilter, GetFlickerFilter, 20, Unchecked, Group{1})       \
    X(Plain, eMotionThreshold, INT16, m_MotionThreshold, SetMotionThreshold, GetMotionThreshold, 15, Unchecked,   \
      Group{1})                                                                                                   \
    X(Plain, eDeinterlacer, eDeinterlacerType, m_Deinterlacer, SetDeinterlacerType, GetDeinterlacerType,          \
      eDeinterlacerType_MotionAdapt, Range(0, 1, 0), Group{1})                                                    \
    X(OwnSetter, eXPTOutputTag, XPTOutput, m_XPTOutput, SetXPTOutput, GetXPTOutput, XPTOutput_TEST_OUT,           \
      Range(0, 71, 0), Group{0})

// The effect. Its enable groups are the channel's business (see
// DVEChannelSettings::SetEnables), so the row names none.
#define DVECHANNEL_CHILDREN(C)                                                                                    \
    C(One, DVEEffectFamily, m_DVEEffect, 0, eDVEEffectTag, GetDVEEffectXMLIF, GetDVEEffectSetIF,                  \
      GetDVEEffectGetIF, GetDVEEffectSetStatusIF, GetDVEEffectGetStatusIF, GetDVEEffectCmdIF, "EFCT:")

class DVEChannelXMLIF : public XMLIF
{
public:
    DVECHANNEL_CHILDREN(ENTITY_CHILD_XML_IF)
};

class DVEChannelSetIF
{
public:
    virtual ~DVEChannelSetIF() = default;
    DVECHANNEL_SETTINGS_FIELDS(ENTITY_SET_IF)
    DVECHANNEL_CHILDREN(ENTITY_CHILD_SET_IF)
};

class DVEChannelGetIF
{
public:
    virtual ~DVEChannelGetIF() = default;
    DVECHANNEL_SETTINGS_FIELDS(ENTITY_GET_IF)
    DVECHANNEL_CHILDREN(ENTITY_CHILD_GET_IF)
};

class DVEChannelSetStatusIF
{
public:
    virtual ~DVEChannelSetStatusIF() = default;
    DVECHANNEL_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class DVEChannelGetStatusIF
{
public:
    virtual ~DVEChannelGetStatusIF() = default;
    DVECHANNEL_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class DVEChannelCmdIF
{
public:
    virtual ~DVEChannelCmdIF() = default;
    DVECHANNEL_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class DVEChannelSettings;
class DVEChannelStatus;
class DVEChannelHandler;
using DVEChannelFamily = entity::Family<DVEChannelXMLIF, DVEChannelSetIF, DVEChannelGetIF, DVEChannelSetStatusIF,
                                        DVEChannelGetStatusIF, DVEChannelCmdIF, DVEChannelSettings,
                                        DVEChannelStatus, DVEChannelHandler>;

class DVEChannelSettings
    : public entity::EntitySettings<DVEChannelSettings, DVEChannelXMLIF, DVEChannelSetIF, DVEChannelGetIF>
{
    using Base = entity::EntitySettings<DVEChannelSettings, DVEChannelXMLIF, DVEChannelSetIF, DVEChannelGetIF>;

public:
    static constexpr eDataLabel kLabel = eDVEChannelTag;

    enum tag_eDVEChnlEnables
    {
        DVE_CHNL_XPTOUTPUT_ENABLE = 0, // the router output and the name
        DVE_CHNL_OTHERS_ENABLE = 1,    // the picture values and the effect's other values and key frames
    };

    // Instance 0; every value at its default through the setters, so all six
    // count as set.
    DVEChannelSettings() { ApplyDefaults(); }
    explicit DVEChannelSettings(UINT8 num) : DVEChannelSettings() { m_num = num; }

    // Number `channel`, the effect ready at instance 0, and the name after
    // the card's slot (9 or 10) and the channel counted from 1: "DVE_9_1",
    // "DVE_9_2", "DVE_10_1", "DVE_10_2". The other values stay.
    void Init(UINT8 channel, UINT8 card);

    using Base::AnythingSet;
    // The channel's groups; DVE_CHNL_OTHERS_ENABLE takes the effect's
    // DVE_EFFECT_OTHERS_ENABLE with it (the arm mode is in neither group).
    void SetEnables(tag_eDVEChnlEnables group);
    void UnSetEnables(tag_eDVEChnlEnables group);
    bool AnythingSet(tag_eDVEChnlEnables group) const;

    // With a trace "DVEChannelSettings::CallIF\n", then as the pattern.
    eSysErrors CallIF(DVEChannelSetIF* pIF);
    // Settings and all queries write the set values; with bRecurse the effect
    // writes itself whatever the query. The result is the last fault of the
    // own writes (the effect's is not counted), else eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // Own state without time stamps; the effect with showtime, "EFCT:".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_FIELDS(DVEChannelSettings, DVECHANNEL_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(DVEChannelSettings, DVECHANNEL_CHILDREN)
};

class DVEChannelStatus
    : public entity::EntityStatus<DVEChannelStatus, DVEChannelXMLIF, DVEChannelSetStatusIF, DVEChannelGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eDVEChannelTag;

    DVEChannelStatus() = default;
    explicit DVEChannelStatus(UINT8 num) : m_num(num) {}
    // Only the number: the effect's status is left as it is.
    void Init(UINT8 num) { m_num = num; }

    // With bRecurse the effect writes itself; always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(DVEChannelStatus, DVECHANNEL_CHILDREN)
};

class DVEChannelHandler
    : public entity::EntityHandler<DVEChannelHandler, DVEChannelSettings, DVEChannelStatus, DVEChannelCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eDVEChannelTag;

    DVEChannelHandler() = default;
    explicit DVEChannelHandler(UINT8 num) { Init(num); }
    // The effect handler's Init (which keeps it on instance 0), then the number.
    void Init(UINT8 num);

    // The values present in the order of the list, then the effect with both
    // of its sides. The result is the last fault of the motion threshold's,
    // the deinterlacer's and the router output's setters and of the effect,
    // else eERR_OK.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, DVEChannelSetIF* pIF, DVEChannelSetStatusIF* pStatusIF);
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    // DVECHAN goes to HandleDVECHAN; DVEEFFECT and the key-frame commands to
    // the effect's handler; any other number is answered eERR_CMD_NOT_FOUND.
    // A missing pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, DVEChannelCmdIF* pCmdIF, DVEChannelSetIF* pSIF, DVEChannelGetIF* pGIF,
                          DVEChannelXMLIF* pXMLIF, DVEChannelSetStatusIF* pSSIF, DVEChannelGetStatusIF* pGSIF,
                          DVEChannelXMLIF* pSXMLIF);
    // The query options, else -n (a name), --sharp (-10..10), --flicker
    // (0..20), --motion (0..15), --deint (0..1), -x (0..71), in this order;
    // the reply is the last one's result, or 0 when none was usable.
    eSysErrors HandleDVECHAN(Command* pCmd, DVEChannelCmdIF* pCmdIF, DVEChannelSetIF* pSIF, DVEChannelGetIF* pGIF,
                             DVEChannelXMLIF* pXMLIF, DVEChannelSetStatusIF* pSSIF, DVEChannelGetStatusIF* pGSIF,
                             DVEChannelXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(DVEChannelHandler, DVECHANNEL_CHILDREN)
};
