// The raster box of an output: one on/off mode, in "RasterBox" instance 0.
// Embedded once in every video output and multiviewer output. No status
// values, no XML commands, no children; serves RASTER.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The mode, once; a number outside 0..1 is read as Mode_Off.
#define RASTER_BOX_SETTINGS_FIELDS(X)                                                                             \
    X(Plain, eRasterBoxModeTag, Mode, m_RasterBoxMode, SetRasterBoxMode, GetRasterBoxMode, Mode_Off,              \
      Range(0, 1, static_cast<INT32>(Mode_Off)))

class RasterBoxXMLIF : public XMLIF
{
};

class RasterBoxSetIF
{
public:
    virtual ~RasterBoxSetIF() = default;
    RASTER_BOX_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class RasterBoxGetIF
{
public:
    virtual ~RasterBoxGetIF() = default;
    RASTER_BOX_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class RasterBoxCmdIF
{
public:
    virtual ~RasterBoxCmdIF() = default;
};

class RasterBoxSetStatusIF
{
public:
    virtual ~RasterBoxSetStatusIF() = default;
};

class RasterBoxGetStatusIF
{
public:
    virtual ~RasterBoxGetStatusIF() = default;
};

class RasterBoxSettings;
class RasterBoxStatus;
class RasterBoxHandler;
using RasterBoxFamily = entity::Family<RasterBoxXMLIF, RasterBoxSetIF, RasterBoxGetIF, RasterBoxSetStatusIF,
                                       RasterBoxGetStatusIF, RasterBoxCmdIF, RasterBoxSettings, RasterBoxStatus,
                                       RasterBoxHandler>;

class RasterBoxSettings
    : public entity::EntitySettings<RasterBoxSettings, RasterBoxXMLIF, RasterBoxSetIF, RasterBoxGetIF>
{
public:
    static constexpr eDataLabel kLabel = eRasterBoxTag;

    // Instance 0, mode off and set.
    RasterBoxSettings() { ApplyDefaults(); }

    UINT8 m_num = 0;

    ENTITY_FIELDS(RasterBoxSettings, RASTER_BOX_SETTINGS_FIELDS)
};

class RasterBoxStatus
    : public entity::EntityStatus<RasterBoxStatus, RasterBoxXMLIF, RasterBoxSetStatusIF, RasterBoxGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eRasterBoxTag;

    UINT8 m_num = 0;
};

class RasterBoxHandler
    : public entity::EntityHandler<RasterBoxHandler, RasterBoxSettings, RasterBoxStatus, RasterBoxCmdIF>
{
public:
    static constexpr const char* kName = "RasterBoxHandler";
    static constexpr eDataLabel kLabel = eRasterBoxTag;

    // Unlike the other families, a document without "RasterBox" is reported:
    // eERR_NOT_FOUND (owners pass it on; it is not a failed apply). Else the
    // mode's setter result.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, RasterBoxSetIF* pIF, RasterBoxSetStatusIF* pStatusIF);
    // RASTER goes to HandleRASTER; any other number, RASTERCOL among them (a
    // raster box has no colour), is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, RasterBoxCmdIF* pCmdIF, RasterBoxSetIF* pIF, RasterBoxGetIF* pGIF,
                          RasterBoxXMLIF* pXMLIF, RasterBoxSetStatusIF* pSIF, RasterBoxGetStatusIF* pGSIF,
                          RasterBoxXMLIF* pSXMLIF);
    // The query options, then "m" 0..1.
    eSysErrors HandleRASTER(Command* pCmd, RasterBoxSetIF* pIF, RasterBoxXMLIF* pXMLIF, RasterBoxXMLIF* pSXMLIF);

    UINT8 m_num = 0;
};
