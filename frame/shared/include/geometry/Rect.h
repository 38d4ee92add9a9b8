// A window on a video raster: the position of its top-left corner and its
// size. Owners embed it under the element they name ("IWIN", "OWIN",
// "UncroppedOWIN", "Rect"); it is always instance 0 of that element. The
// owner gives the numbers their unit (pixels and lines of a raster, or
// percentages for a shadow). Positions are signed. Nothing here checks the
// values against a raster: a size of 0 or a window outside the picture is
// stored as it comes.
#pragma once

#include "entity/Entity.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

class RectXMLIF : public XMLIF
{
};

class RectSetIF
{
public:
    virtual ~RectSetIF() = default;
    virtual eSysErrors SetHPos(INT32 pos) = 0;
    virtual eSysErrors SetVPos(INT32 pos) = 0;
    virtual eSysErrors SetHSize(UINT32 size) = 0;
    virtual eSysErrors SetVSize(UINT32 size) = 0;
};

class RectGetIF
{
public:
    virtual ~RectGetIF() = default;
    virtual INT32 GetHPos() = 0;
    virtual INT32 GetVPos() = 0;
    virtual UINT32 GetHSize() = 0;
    virtual UINT32 GetVSize() = 0;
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

class RectSettings : public entity::EntitySettings<RectSettings, RectXMLIF, RectSetIF, RectGetIF>
{
public:
    // The instance is always 0, whatever num says. All four values start at
    // 0 and count as set.
    RectSettings(UINT8 num = 0, eDataLabel label = eRectTag);
    void Init(UINT8 num, eDataLabel label);
    void SetDefaults();

    eSysErrors SetHPos(INT32 pos) override;
    eSysErrors SetVPos(INT32 pos) override;
    eSysErrors SetHSize(UINT32 size) override;
    eSysErrors SetVSize(UINT32 size) override;
    INT32 GetHPos() override { return m_HPos; }
    INT32 GetVPos() override { return m_VPos; }
    UINT32 GetHSize() override { return m_HSize; }
    UINT32 GetVSize() override { return m_VSize; }

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The four values on standard output.
    void Print() const;

    static auto Fields()
    {
        using S = RectSettings;
        using namespace entity;
        return std::tuple{
            Field(eHPos, &S::m_HPos, &S::m_HPosIsSet, &RectSetIF::SetHPos, &RectGetIF::GetHPos, 0, Unchecked),
            Field(eVPos, &S::m_VPos, &S::m_VPosIsSet, &RectSetIF::SetVPos, &RectGetIF::GetVPos, 0, Unchecked),
            Field(eHSize, &S::m_HSize, &S::m_HSizeIsSet, &RectSetIF::SetHSize, &RectGetIF::GetHSize, 0u, Unchecked),
            Field(eVSize, &S::m_VSize, &S::m_VSizeIsSet, &RectSetIF::SetVSize, &RectGetIF::GetVSize, 0u, Unchecked),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eRectTag;
    INT32 m_HPos = 0;
    bool m_HPosIsSet = false;
    INT32 m_VPos = 0;
    bool m_VPosIsSet = false;
    UINT32 m_HSize = 0;
    bool m_HSizeIsSet = false;
    UINT32 m_VSize = 0;
    bool m_VSizeIsSet = false;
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
    RectHandler(UINT8 num = 0, eDataLabel label = eRectTag) : m_num(num), m_label(label) {}

    // Applies each value present; a value that is absent keeps its field and
    // makes the result eERR_NOT_FOUND (the others are still applied). The
    // setters' results are not kept.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, RectSetIF* pIF, RectSetStatusIF* pStatusIF);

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
