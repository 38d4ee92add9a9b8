// The aux mixer of an aux output or a universal output channel: how the
// output's picture is made from its program and preview sources (a plain
// output, or a small mixer with a transition of its own), with the
// transition's position, curve and duration; its status says whether an
// automatic transition runs. Always "AuxMixer" instance 0 inside its owner.
// Serves AUXME.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/Trans.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum eAuxMixerType : INT32
{
    eAuxMixer_Standard = 0,
    eAuxMixer_Mixer = 1,
    eAuxMixer_Mixer_Pgm = 2,
    eAuxMixer_Pgm_Prw = 3,
    eAuxMixer_Not_Used = 4,
};

// Whether an output of that card (num: its number on the card) can take the
// mixer type. Numbers outside the enumeration are never valid.
bool IsValidMixerType(ModuleType type, UINT8 num, eAuxMixerType mixertype);
// The types a fader drives: the two mixers.
bool MixerTypeNeedToUseFader(eAuxMixerType mixertype);

// Every value, once. The setters never fail. The type travels written as an
// enumeration and read as UINT16; position and type are taken from XML as
// they come, a curve outside 0..3 is read as linear.
#define AUX_MIXER_SETTINGS_FIELDS(X)                                                                              \
    X(Plain, eAuxMixerTypeTag, eAuxMixerType, m_AuxMixerType, SetMixerType, GetMixerType, eAuxMixer_Standard,     \
      Unchecked, WireAs<UINT16>{}, WriteAs<INT32>{}, Group{AuxMixerSettings::AUX_MIXER_OTHER})                    \
    X(Plain, eTransPosTag, UINT16, m_TransPos, SetTransPos, GetTransPos, 0, Unchecked)                            \
    X(Plain, eTransCurve, TransCurve, m_TransCurve, SetTransCurve, GetTransCurve, TransCurve_Linear,              \
      Range<INT32>(TransCurve_MIN, TransCurve_MAX, TransCurve_Linear),                                            \
      Group{AuxMixerSettings::AUX_MIXER_EFFECT})                                                                   \
    X(Plain, eTransTime, UINT16, m_TransTime, SetTransTime, GetTransTime, 30, Unchecked,                          \
      Group{AuxMixerSettings::AUX_MIXER_RATE})

#define AUX_MIXER_STATUS_FIELDS(X)                                                                                \
    X(Plain, eAutoTransInProgress, UINT8, m_AutoTransInProgress, SetAutoTransInProgress, GetAutoTransInProgress,  \
      0, Unchecked)

class AuxMixerXMLIF : public XMLIF
{
};

class AuxMixerSetIF
{
public:
    virtual ~AuxMixerSetIF() = default;
    AUX_MIXER_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class AuxMixerGetIF
{
public:
    virtual ~AuxMixerGetIF() = default;
    AUX_MIXER_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class AuxMixerSetStatusIF
{
public:
    virtual ~AuxMixerSetStatusIF() = default;
    AUX_MIXER_STATUS_FIELDS(ENTITY_SET_IF)
};

class AuxMixerGetStatusIF
{
public:
    virtual ~AuxMixerGetStatusIF() = default;
    AUX_MIXER_STATUS_FIELDS(ENTITY_GET_IF)
};

// Implemented by the aux mixer's entity object.
class AuxMixerCmdIF
{
public:
    virtual ~AuxMixerCmdIF() = default;
    virtual eSysErrors AutoTrans() = 0;
    virtual eSysErrors Trans(UINT16 pos) = 0;
    virtual eSysErrors Cut() = 0;
};

class AuxMixerSettings;
class AuxMixerStatus;
class AuxMixerHandler;
using AuxMixerFamily = entity::Family<AuxMixerXMLIF, AuxMixerSetIF, AuxMixerGetIF, AuxMixerSetStatusIF,
                                      AuxMixerGetStatusIF, AuxMixerCmdIF, AuxMixerSettings, AuxMixerStatus,
                                      AuxMixerHandler>;

class AuxMixerSettings : public entity::EntitySettings<AuxMixerSettings, AuxMixerXMLIF, AuxMixerSetIF, AuxMixerGetIF>
{
public:
    static constexpr eDataLabel kLabel = eAuxMixerTag;

    // The enable groups of memory recall; the position belongs to none.
    enum tag_eAuxMixerEnables
    {
        AUX_MIXER_EFFECT = 0, // the curve
        AUX_MIXER_RATE = 1,   // the duration
        AUX_MIXER_OTHER = 2,  // the mixer type
    };

    AuxMixerSettings() { SetDefaults(); }
    // Standard, position 0, linear, 30; all set.
    void SetDefaults() { ApplyDefaults(); }

    ENTITY_FIELDS(AuxMixerSettings, AUX_MIXER_SETTINGS_FIELDS)
};

class AuxMixerStatus : public entity::EntityStatus<AuxMixerStatus, AuxMixerXMLIF, AuxMixerSetStatusIF,
                                                   AuxMixerGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eAuxMixerTag;

    // No transition running, set.
    AuxMixerStatus() { ApplyDefaults(); }

    ENTITY_FIELDS(AuxMixerStatus, AUX_MIXER_STATUS_FIELDS)
};

class AuxMixerHandler : public entity::EntityHandler<AuxMixerHandler, AuxMixerSettings, AuxMixerStatus, AuxMixerCmdIF>
{
public:
    static constexpr const char* kName = "AuxMixerHandler";
    static constexpr eDataLabel kLabel = eAuxMixerTag;
    // The setters' results are not kept.
    static constexpr bool kKeepResults = false;

    explicit AuxMixerHandler(UINT8 num = 0) : m_Num(num) {}

    // "Trans" with its "Pos", then "AutoTrans", then "Cut"; the last failure,
    // and eERR_FAILED without an interface.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, AuxMixerCmdIF* pIF);
    // AUXME goes to HandleAUXME; any other number is answered with
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, AuxMixerCmdIF* pCmdIF, AuxMixerSetIF* pIF, AuxMixerGetIF* pGIF,
                          AuxMixerXMLIF* pXMLIF, AuxMixerSetStatusIF* pSIF, AuxMixerGetStatusIF* pGSIF,
                          AuxMixerXMLIF* pSXMLIF);
    // The query options, then "cut", "atrn", "pos", "tcurve", "ttime",
    // "ttype"; the last action's result.
    eSysErrors HandleAUXME(Command* pCmd, AuxMixerCmdIF* pCmdIF, AuxMixerSetIF* pIF, AuxMixerXMLIF* pXMLIF,
                           AuxMixerXMLIF* pSXMLIF);

    // Numbers the handler for its owner; the section is always instance 0.
    UINT8 m_Num;
};
