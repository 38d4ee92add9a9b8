// The background of a mix-effect bank: its preset (PST, the preview bus) and
// program (PGM) sources, whether it takes part in the bank's transition (arm),
// and the bus buttons last pressed on the preview and program bus. Always
// "BG" instance 0 inside its bank. No status values (its sources have none);
// serves BG (the query options) and BGSRC (the source given by "bus").
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "xml/DataLabels.h"

class Command;

// Every value, once. The setters print no trace; the buttons take any
// number; an arm outside 0..1 in XML is read as Mode_Off.
#define BG_SETTINGS_FIELDS(X)                                                                                     \
    X(Quiet, eArmModeTag, Mode, m_ArmMode, SetArmMode, GetArmMode, Mode_On,                                   \
      Range(0, 1, static_cast<INT32>(Mode_Off)), Group{BGSettings::BG_ARM})                                      \
    X(Quiet, ePVWLastButtonTag, INT32, m_iPVWBtn, SetPVWLastBtn, GetPVWLastBtn, 0, Unchecked,                 \
      Group{BGSettings::BG_PST_SRC})                                                                               \
    X(Quiet, ePGMLastButtonTag, INT32, m_iPGMBtn, SetPGMLastBtn, GetPGMLastBtn, 0, Unchecked,                 \
      Group{BGSettings::BG_PGM_SRC})

// The two sources, once, preset first.
#define BG_CHILDREN(C)                                                                                            \
    C(One, SrcFamily, m_PSTSrc, 0, ePSTSrc, GetPSTSrcXMLIF, GetPSTSrcSetIF, GetPSTSrcGetIF, GetPSTSrcSetStatusIF, \
      GetPSTSrcGetStatusIF, GetPSTSrcCmdIF, "PSTSRC", Group{BGSettings::BG_PST_SRC})                             \
    C(One, SrcFamily, m_PGMSrc, 0, ePGMSrc, GetPGMSrcXMLIF, GetPGMSrcSetIF, GetPGMSrcGetIF, GetPGMSrcSetStatusIF, \
      GetPGMSrcGetStatusIF, GetPGMSrcCmdIF, "PGMSRC", Group{BGSettings::BG_PGM_SRC})

class BGXMLIF : public XMLIF
{
public:
    BG_CHILDREN(ENTITY_CHILD_XML_IF)
};

class BGSetIF
{
public:
    virtual ~BGSetIF() = default;
    BG_SETTINGS_FIELDS(ENTITY_SET_IF)
    BG_CHILDREN(ENTITY_CHILD_SET_IF)
};

class BGGetIF
{
public:
    virtual ~BGGetIF() = default;
    BG_SETTINGS_FIELDS(ENTITY_GET_IF_CONST)
    BG_CHILDREN(ENTITY_CHILD_GET_IF)
};

class BGSetStatusIF
{
public:
    virtual ~BGSetStatusIF() = default;
    BG_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class BGGetStatusIF
{
public:
    virtual ~BGGetStatusIF() = default;
    BG_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// No action of its own.
class BGCmdIF
{
public:
    virtual ~BGCmdIF() = default;
    BG_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class BGSettings;
class BGStatus;
class BGHandler;
using BGFamily =
    entity::Family<BGXMLIF, BGSetIF, BGGetIF, BGSetStatusIF, BGGetStatusIF, BGCmdIF, BGSettings, BGStatus, BGHandler>;

class BGSettings : public entity::EntitySettings<BGSettings, BGXMLIF, BGSetIF, BGGetIF>
{
public:
    static constexpr eDataLabel kLabel = eBGTag;

    // The enable groups of memory recall; any other number does nothing.
    enum tag_eBGEnables
    {
        BG_ARM = 0,     // the arm mode
        BG_PST_SRC = 1, // the preview button and the whole preset source
        BG_PGM_SRC = 2, // the program button and the whole program source
    };

    // Armed, both buttons 0, all set; the sources at their defaults.
    BGSettings() { ApplyDefaults(); }

    ENTITY_SETTINGS_CHILDREN(BGSettings, BG_CHILDREN)
    ENTITY_FIELDS_CONST_GETTERS(BGSettings, BG_SETTINGS_FIELDS)
};

// Writes nothing and replays nothing: neither it nor its sources hold a
// status value.
class BGStatus : public entity::EntityStatus<BGStatus, BGXMLIF, BGSetStatusIF, BGGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eBGTag;

    // Opens "BG" and drops it again.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    eSysErrors CallIF(BGSetStatusIF* pIF) { return pIF ? eERR_OK : eERR_NO_IMPLEMENTOR; }
    eSysErrors DiffAndCallIF(BGSetStatusIF* pIF, BGGetStatusIF* pGIF)
    {
        return pIF && pGIF ? eERR_OK : eERR_NO_IMPLEMENTOR;
    }
    SrcStatus& GetPSTSrcStatus() { return m_PSTSrcStatus; }
    SrcStatus& GetPGMSrcStatus() { return m_PGMSrcStatus; }

    ENTITY_STATUS_CHILDREN(BGStatus, BG_CHILDREN)
};

class BGHandler : public entity::EntityHandler<BGHandler, BGSettings, BGStatus, BGCmdIF>
{
public:
    static constexpr const char* kName = "BGHandler";
    static constexpr eDataLabel kLabel = eBGTag;

    explicit BGHandler(UINT8 MENum = 0) : m_MENum(MENum) {}

    // The three values, then the program source before the preset source;
    // eERR_OK whenever the section was found, whatever the setters say. The
    // sources are reached through the settings interface: given only a status
    // interface, they are passed by.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, BGSetIF* pIF, BGSetStatusIF* pStatusIF);
    // The pattern's query; without a settings interface the sources are
    // passed by.
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, BGXMLIF* pXMLIF,
                               BGXMLIF* pStatusXMLIF, eXMLQueryType eQuery);
    // The program source's commands, then the preset source's; eERR_OK
    // whatever they return.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, BGCmdIF* pIF);
    // BG goes to HandleBG; BGSRC to the source that "bus" (0 preset, 1
    // program) chooses, or eERR_CMD_NOT_FOUND without a valid one; any other
    // number is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, BGCmdIF* pCmdIF, BGSetIF* pIF, BGGetIF* pGIF, BGXMLIF* pXMLIF,
                          BGSetStatusIF* pSIF, BGGetStatusIF* pGSIF, BGXMLIF* pSXMLIF);
    // The query options only: eERR_OK after a query; else
    // eERR_CMD_PARAM_ERROR, left for the command framework to answer.
    eSysErrors HandleBG(Command* pCmd, BGXMLIF* pXMLIF, BGXMLIF* pSXMLIF);

    UINT8 m_MENum; // the bank's number, kept for its owner

    ENTITY_HANDLER_CHILDREN(BGHandler, BG_CHILDREN)
};
