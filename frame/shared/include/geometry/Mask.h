// The mask of a picture-in-picture window: four edge values that the frame
// applies to the window ("PipMask", instance 0). Their unit and meaning are
// the frame's; any float is stored and forwarded as it comes.
#pragma once

#include "entity/Entity.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Every edge of a mask, once.
#define MASK_SETTINGS_FIELDS(X)                                                          \
    X(Plain, eMaskLeftTag, float, m_MaskLeft, SetLeft, GetLeft, 0.0f, Unchecked)         \
    X(Plain, eMaskRightTag, float, m_MaskRight, SetRight, GetRight, 0.0f, Unchecked)     \
    X(Plain, eMaskTopTag, float, m_MaskTop, SetTop, GetTop, 0.0f, Unchecked)             \
    X(Plain, eMaskBottomTag, float, m_MaskBottom, SetBottom, GetBottom, 0.0f, Unchecked)

class MaskXMLIF : public XMLIF
{
};

class MaskSetIF
{
public:
    virtual ~MaskSetIF() = default;
    MASK_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class MaskGetIF
{
public:
    virtual ~MaskGetIF() = default;
    MASK_SETTINGS_FIELDS(ENTITY_GET_IF)
};

// The mask has no status values and no commands.
class MaskSetStatusIF
{
public:
    virtual ~MaskSetStatusIF() = default;
};

class MaskGetStatusIF
{
public:
    virtual ~MaskGetStatusIF() = default;
};

class MaskCmdIF
{
public:
    virtual ~MaskCmdIF() = default;
};

class MaskSettings;
class MaskStatus;
class MaskHandler;
using MaskFamily = entity::Family<MaskXMLIF, MaskSetIF, MaskGetIF, MaskSetStatusIF, MaskGetStatusIF, MaskCmdIF,
                                  MaskSettings, MaskStatus, MaskHandler>;

class MaskSettings : public entity::EntitySettings<MaskSettings, MaskXMLIF, MaskSetIF, MaskGetIF>
{
public:
    // Setters trace the edge as "%5.2f".
    static constexpr entity::Precision kTraceFloat{5, 2};

    // The instance is always 0, whatever num says. All four edges start at
    // 0.0 and count as set.
    MaskSettings(UINT8 num = 0, eDataLabel label = eMaskTag);
    void Init(UINT8 num, eDataLabel label);

    // Written in the plain "%f" form.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The four edges on standard output.
    void Print() const;

    UINT8 m_num = 0;
    eDataLabel m_label = eMaskTag;

    ENTITY_FIELDS(MaskSettings, MASK_SETTINGS_FIELDS)
};

class MaskStatus : public entity::EntityStatus<MaskStatus, MaskXMLIF, MaskSetStatusIF, MaskGetStatusIF>
{
public:
    MaskStatus(UINT8 num = 0, eDataLabel label = eMaskTag) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eMaskTag;
};

class MaskHandler : public entity::EntityHandler<MaskHandler, MaskSettings, MaskStatus, MaskCmdIF>
{
public:
    // Applies each edge present; an absent edge keeps its value and makes the
    // result eERR_NOT_FOUND.
    static constexpr bool kReportAbsent = true;

    MaskHandler(UINT8 num = 0, eDataLabel label = eMaskTag) : m_num(num), m_label(label) {}

    // The mask has no text command: every command is answered with
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, MaskCmdIF* pCmdIF, MaskSetIF* pIF, MaskGetIF* pGIF, MaskXMLIF* pXMLIF,
                          MaskSetStatusIF* pSIF, MaskGetStatusIF* pGSIF, MaskXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eMaskTag;
};
