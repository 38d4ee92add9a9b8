// The mask of a picture-in-picture window: four edge values that the frame
// applies to the window ("PipMask", instance 0). Their unit and meaning are
// the frame's; any float is stored and forwarded as it comes.
#pragma once

#include "entity/Entity.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

class MaskXMLIF : public XMLIF
{
};

class MaskSetIF
{
public:
    virtual ~MaskSetIF() = default;
    virtual eSysErrors SetLeft(float mask) = 0;
    virtual eSysErrors SetRight(float mask) = 0;
    virtual eSysErrors SetTop(float mask) = 0;
    virtual eSysErrors SetBottom(float mask) = 0;
};

class MaskGetIF
{
public:
    virtual ~MaskGetIF() = default;
    virtual float GetLeft() = 0;
    virtual float GetRight() = 0;
    virtual float GetTop() = 0;
    virtual float GetBottom() = 0;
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

class MaskSettings : public entity::EntitySettings<MaskSettings, MaskXMLIF, MaskSetIF, MaskGetIF>
{
public:
    // The instance is always 0, whatever num says. All four edges start at
    // 0.0 and count as set.
    MaskSettings(UINT8 num = 0, eDataLabel label = eMaskTag);
    void Init(UINT8 num, eDataLabel label);

    eSysErrors SetLeft(float mask) override;
    eSysErrors SetRight(float mask) override;
    eSysErrors SetTop(float mask) override;
    eSysErrors SetBottom(float mask) override;
    float GetLeft() override { return m_MaskLeft; }
    float GetRight() override { return m_MaskRight; }
    float GetTop() override { return m_MaskTop; }
    float GetBottom() override { return m_MaskBottom; }

    // Written in the plain "%f" form.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The four edges on standard output.
    void Print() const;

    static auto Fields()
    {
        using S = MaskSettings;
        using namespace entity;
        return std::tuple{
            Field(eMaskLeftTag, &S::m_MaskLeft, &S::m_MaskLeftIsSet, &MaskSetIF::SetLeft, &MaskGetIF::GetLeft, 0.0f,
                  Unchecked),
            Field(eMaskRightTag, &S::m_MaskRight, &S::m_MaskRightIsSet, &MaskSetIF::SetRight, &MaskGetIF::GetRight,
                  0.0f, Unchecked),
            Field(eMaskTopTag, &S::m_MaskTop, &S::m_MaskTopIsSet, &MaskSetIF::SetTop, &MaskGetIF::GetTop, 0.0f,
                  Unchecked),
            Field(eMaskBottomTag, &S::m_MaskBottom, &S::m_MaskBottomIsSet, &MaskSetIF::SetBottom,
                  &MaskGetIF::GetBottom, 0.0f, Unchecked),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eMaskTag;
    float m_MaskLeft = 0.0f;
    bool m_MaskLeftIsSet = false;
    float m_MaskRight = 0.0f;
    bool m_MaskRightIsSet = false;
    float m_MaskTop = 0.0f;
    bool m_MaskTopIsSet = false;
    float m_MaskBottom = 0.0f;
    bool m_MaskBottomIsSet = false;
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
    MaskHandler(UINT8 num = 0, eDataLabel label = eMaskTag) : m_num(num), m_label(label) {}

    // Applies each edge present; an absent edge keeps its value and makes the
    // result eERR_NOT_FOUND.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, MaskSetIF* pIF, MaskSetStatusIF* pStatusIF);
    // The mask has no text command: every command is answered with
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, MaskCmdIF* pCmdIF, MaskSetIF* pIF, MaskGetIF* pGIF, MaskXMLIF* pXMLIF,
                          MaskSetStatusIF* pSIF, MaskGetStatusIF* pGSIF, MaskXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eMaskTag;
};
