// A window on a video raster: the position of its top-left corner and its
// size. Owners embed it under the element they name ("IWIN", "OWIN",
// "UncroppedOWIN", "Rect"); it is always instance 0 of that element. The
// owner gives the numbers their unit (pixels and lines of a raster, or
// percentages for a shadow). Positions are signed. Nothing here checks the
// values against a raster: a size of 0 or a window outside the picture is
// stored as it comes.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Every value of a rectangle, once.
#define RECT_SETTINGS_FIELDS(X)                                                 \
    X(Plain, eHPos, INT32, m_HPos, SetHPos, GetHPos, 0, Unchecked)              \
    X(Plain, eVPos, INT32, m_VPos, SetVPos, GetVPos, 0, Unchecked)              \
    X(Plain, eHSize, UINT32, m_HSize, SetHSize, GetHSize, 0u, Unchecked)        \
    X(Plain, eVSize, UINT32, m_VSize, SetVSize, GetVSize, 0u, Unchecked)

class RectXMLIF : public XMLIF
{
};

class RectSetIF
{
public:
    virtual ~RectSetIF() = default;
    RECT_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class RectGetIF
{
public:
    virtual ~RectGetIF() = default;
    RECT_SETTINGS_FIELDS(ENTITY_GET_IF)
};

// A rectangle has no status values and no commands; these exist so that its
// owners can hand them on.
class RectSetStatusIF
{
public:
    virtual ~RectSetStatusIF() = default;
};

class RectGetStatusIF
{
public:
    virtual ~RectGetStatusIF() = default;
};

class RectCmdIF
{
public:
    virtual ~RectCmdIF() = default;
};

class RectSettings;
class RectStatus;
class RectHandler;
using RectFamily = entity::Family<RectXMLIF, RectSetIF, RectGetIF, RectSetStatusIF, RectGetStatusIF, RectCmdIF,
                                  RectSettings, RectStatus, RectHandler>;

class RectSettings : public entity::EntitySettings<RectSettings, RectXMLIF, RectSetIF, RectGetIF>
{
public:
    // The instance is always 0, whatever num says. All four values start at
    // 0 and count as set.
    RectSettings(UINT8 num = 0, eDataLabel label = eRectTag);
    void Init(UINT8 num, eDataLabel label);
    void SetDefaults();

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The four values on standard output.
    void Print() const;

    UINT8 m_num = 0;
    eDataLabel m_label = eRectTag;

    ENTITY_FIELDS(RectSettings, RECT_SETTINGS_FIELDS)
};

class RectStatus : public entity::EntityStatus<RectStatus, RectXMLIF, RectSetStatusIF, RectGetStatusIF>
{
public:
    RectStatus(UINT8 num = 0, eDataLabel label = eRectTag) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eRectTag;
};

class RectHandler : public entity::EntityHandler<RectHandler, RectSettings, RectStatus, RectCmdIF>
{
public:
    // Each value present is applied; a value that is absent keeps its field
    // and makes the result eERR_NOT_FOUND (the others are still applied). The
    // setters' results are not kept.
    static constexpr bool kReportAbsent = true;

    RectHandler(UINT8 num = 0, eDataLabel label = eRectTag) : m_num(num), m_label(label) {}

    // RECT, PIP and CROP all reach HandleRECT; any other number is answered
    // with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, RectCmdIF* pCmdIF, RectSetIF* pIF, RectGetIF* pGIF, RectXMLIF* pXMLIF,
                          RectSetStatusIF* pSIF, RectGetStatusIF* pGSIF, RectXMLIF* pSXMLIF);
    // The query options, else --hpos, --vpos (-32767..32767), --hsize,
    // --vsize (0..32767); the result is the last setter's, or
    // eERR_CMD_PARAM_ERROR when no option was usable.
    eSysErrors HandleRECT(Command* pCmd, RectCmdIF* pCmdIF, RectSetIF* pIF, RectGetIF* pGIF, RectXMLIF* pXMLIF,
                          RectSetStatusIF* pSIF, RectGetStatusIF* pGSIF, RectXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eRectTag;
};
