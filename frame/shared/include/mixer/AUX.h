// An aux output of a card: the program source it shows ("AuxSource"), its
// preview source ("PvwSrc"), its output stage ("AUXOutput") and the aux mixer
// that makes its picture from the two ("AuxMixer"), plus the bus buttons last
// pressed for it. The mixer card has six (0..5), every aux output card
// eight; the section is "Aux" with the aux number, inside the card's.
// Serves AUXOUT, AUXME and the output commands.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/AuxMixer.h"
#include "output/Output.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "xml/DataLabels.h"

class Command;

// The two last buttons; any number, no trace.
#define AUX_SETTINGS_FIELDS(X)                                                                                    \
    X(Quiet, ePVWLastButtonTag, INT32, m_iPVWBtn, SetPVWLastBtn, GetPVWLastBtn, 0, Unchecked)                 \
    X(Quiet, ePGMLastButtonTag, INT32, m_iPGMBtn, SetPGMLastBtn, GetPGMLastBtn, 0, Unchecked)

// Program source, preview source, output stage, aux mixer.
#define AUX_CHILDREN(C)                                                                                           \
    C(One, SrcFamily, m_AuxSrc, 0, eAuxSrc, GetAuxSrcXMLIF, GetAuxSrcSetIF, GetAuxSrcGetIF, GetAuxSrcSetStatusIF, \
      GetAuxSrcGetStatusIF, GetAuxSrcCmdIF, "AUXSRC")                                                            \
    C(One, SrcFamily, m_PvwSrc, 0, ePvwSrcTag, GetPvwSrcXMLIF, GetPvwSrcSetIF, GetPvwSrcGetIF,                    \
      GetPvwSrcSetStatusIF, GetPvwSrcGetStatusIF, GetPvwSrcCmdIF, "PVWSRC")                                      \
    C(One, OutputFamily, m_Output, 0, eAUXOutputTag, GetOutputXMLIF, GetOutputSetIF, GetOutputGetIF,              \
      GetOutputSetStatusIF, GetOutputGetStatusIF, GetOutputCmdIF, "OUT")                                         \
    C(One, AuxMixerFamily, m_AuxMixer, 0, eAuxMixerTag, GetAuxMixerXMLIF, GetAuxMixerSetIF, GetAuxMixerGetIF,    \
      GetAuxMixerSetStatusIF, GetAuxMixerGetStatusIF, GetAuxMixerCmdIF, "MIX")

class AUXXMLIF : public XMLIF
{
public:
    AUX_CHILDREN(ENTITY_CHILD_XML_IF)
};

class AUXSetIF
{
public:
    virtual ~AUXSetIF() = default;
    AUX_SETTINGS_FIELDS(ENTITY_SET_IF)
    AUX_CHILDREN(ENTITY_CHILD_SET_IF)
};

class AUXGetIF
{
public:
    virtual ~AUXGetIF() = default;
    AUX_SETTINGS_FIELDS(ENTITY_GET_IF)
    AUX_CHILDREN(ENTITY_CHILD_GET_IF)
};

class AUXSetStatusIF
{
public:
    virtual ~AUXSetStatusIF() = default;
    AUX_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class AUXGetStatusIF
{
public:
    virtual ~AUXGetStatusIF() = default;
    AUX_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// No command of its own.
class AUXCmdIF
{
public:
    virtual ~AUXCmdIF() = default;
    AUX_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class AUXSettings;
class AUXStatus;
class AUXHandler;
using AUXFamily = entity::Family<AUXXMLIF, AUXSetIF, AUXGetIF, AUXSetStatusIF, AUXGetStatusIF, AUXCmdIF, AUXSettings,
                                 AUXStatus, AUXHandler>;

class AUXSettings : public entity::EntitySettings<AUXSettings, AUXXMLIF, AUXSetIF, AUXGetIF>
{
public:
    static constexpr eDataLabel kLabel = eAUX;

    // Number 0, both buttons 0 and set, the children at their defaults.
    AUXSettings() { ApplyDefaults(); }
    explicit AUXSettings(UINT8 num) : AUXSettings() { Init(num); }
    // The number, and the sources and the output labelled afresh; the buttons
    // and the aux mixer stay as they are.
    void Init(UINT8 num);
    // Its own debug state only; the children keep theirs.
    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        Debug::DebugMode(level, label, showtime);
    }

    UINT8 m_num = 0;
    ENTITY_FIELDS(AUXSettings, AUX_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(AUXSettings, AUX_CHILDREN)
};

// No value of its own: the children's status only.
class AUXStatus : public entity::EntityStatus<AUXStatus, AUXXMLIF, AUXSetStatusIF, AUXGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eAUX;

    AUXStatus() = default;
    explicit AUXStatus(UINT8 num) { Init(num); }
    void Init(UINT8 num);
    // Its own debug state only; the children keep theirs.
    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        Debug::DebugMode(level, label, showtime);
    }
    // The status is only ever cleared.
    void SetAll() = delete;

    UINT8 m_num = 0;
    ENTITY_STATUS_CHILDREN(AUXStatus, AUX_CHILDREN)
};

class AUXHandler : public entity::EntityHandler<AUXHandler, AUXSettings, AUXStatus, AUXCmdIF>
{
public:
    static constexpr const char* kName = "AUXHandler";
    static constexpr eDataLabel kLabel = eAUX;
    // The buttons' setters never fail; only the children count.
    static constexpr bool kIgnoreSetterResults = true;
    // A missing command interface in ProcessXMLCommand.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    explicit AUXHandler(UINT8 Num = 0) : m_num(Num) {}

    // AUXOUT goes to HandleAUXOUT; OUTPUT, TP, COLOR, VIDCOL, RASTER and
    // RASTERCOL to the output stage; AUXME to the aux mixer; any other number
    // is answered with eERR_CMD_NOT_FOUND. A missing pointer:
    // eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, AUXCmdIF* pCmdIF, AUXSetIF* pIF, AUXGetIF* pGIF, AUXXMLIF* pXMLIF,
                          AUXSetStatusIF* pSIF, AUXGetStatusIF* pGSIF, AUXXMLIF* pSXMLIF);
    // The query options; else "out" hands the line to the output stage; else
    // "bus" 0 to the preview source and anything else (or none) to the
    // program source. The result of whoever took the line.
    eSysErrors HandleAUXOUT(Command* pCmd, AUXCmdIF* pCmdIF, AUXSetIF* pIF, AUXGetIF* pGIF, AUXXMLIF* pXMLIF,
                            AUXSetStatusIF* pSIF, AUXGetStatusIF* pGSIF, AUXXMLIF* pSXMLIF);

    UINT8 m_num; // the "Num" of the section read and written

    ENTITY_HANDLER_CHILDREN(AUXHandler, AUX_CHILDREN)
};
