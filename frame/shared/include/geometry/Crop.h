// The crop of a native input: the part of the input picture the input keeps,
// one rectangle ("Rect", instance 0) inside the section "Crop", in pixels and
// lines of the input's format. The crop has no values of its own. Values are
// not checked against the format.
#pragma once

#include "entity/Entity.h"
#include "geometry/Rect.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;
class VideoFormatSettings;

class CropXMLIF : public XMLIF
{
public:
    virtual RectXMLIF* GetRectXMLIF() = 0;
};

class CropSetIF
{
public:
    virtual ~CropSetIF() = default;
    virtual RectSetIF* GetRectSetIF() = 0;
};

class CropGetIF
{
public:
    virtual ~CropGetIF() = default;
    virtual RectGetIF* GetRectGetIF() = 0;
};

class CropSetStatusIF
{
public:
    virtual ~CropSetStatusIF() = default;
    virtual RectSetStatusIF* GetRectSetStatusIF() = 0;
};

class CropGetStatusIF
{
public:
    virtual ~CropGetStatusIF() = default;
    virtual RectGetStatusIF* GetRectGetStatusIF() = 0;
};

class CropCmdIF
{
public:
    virtual ~CropCmdIF() = default;
    virtual RectCmdIF* GetRectCmdIF() = 0;
};

class CropSettings : public entity::EntitySettings<CropSettings, CropXMLIF, CropSetIF, CropGetIF>
{
public:
    // The rectangle starts as 0,0 and 0 by 0, all set; SetDefaults gives it
    // the format's extent.
    CropSettings(UINT8 num = 0, eDataLabel label = eCropTag) : m_num(num), m_label(label) {}
    // Stores the number and label only.
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }
    // The whole active picture of the format.
    void SetDefaults(VideoFormatSettings& VFS);

    RectXMLIF* GetRectXMLIF() override { return &m_RectSettings; }
    RectSetIF* GetRectSetIF() override { return &m_RectSettings; }
    RectGetIF* GetRectGetIF() override { return &m_RectSettings; }

    static auto Children()
    {
        return std::tuple{entity::Child(&CropSettings::m_RectSettings, &CropSetIF::GetRectSetIF,
                                        &CropGetIF::GetRectGetIF, "RECT")};
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;
    RectSettings m_RectSettings{0, eRectTag};
};

class CropStatus : public entity::EntityStatus<CropStatus, CropXMLIF, CropSetStatusIF, CropGetStatusIF>
{
public:
    CropStatus(UINT8 num = 0, eDataLabel label = eCropTag) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    RectXMLIF* GetRectXMLIF() override { return &m_RectStatus; }
    RectSetStatusIF* GetRectSetStatusIF() override { return &m_RectStatus; }
    RectGetStatusIF* GetRectGetStatusIF() override { return &m_RectStatus; }

    static auto Children()
    {
        return std::tuple{entity::Child(&CropStatus::m_RectStatus, &CropSetStatusIF::GetRectSetStatusIF,
                                        &CropGetStatusIF::GetRectGetStatusIF, "RECT")};
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;
    RectStatus m_RectStatus{0, eRectTag};
};

class CropHandler : public entity::EntityHandler<CropHandler, CropSettings, CropStatus, CropCmdIF>
{
public:
    CropHandler(UINT8 num = 0, eDataLabel label = eCropTag) : m_num(num), m_label(label) {}

    static auto Children()
    {
        return std::tuple{entity::HandlerChild(&CropHandler::m_RectHandler, &CropXMLIF::GetRectXMLIF,
                                               &CropSetIF::GetRectSetIF, &CropGetIF::GetRectGetIF,
                                               &CropSetStatusIF::GetRectSetStatusIF,
                                               &CropGetStatusIF::GetRectGetStatusIF, &CropCmdIF::GetRectCmdIF,
                                               "RECT")};
    }

    // The rectangle has no commands: whatever it answers, the result is
    // eERR_OK (eERR_NO_IMPLEMENTOR without an interface).
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, CropCmdIF* pIF);
    // CROP goes to the rectangle's HandleRECT; any other number is answered
    // with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, CropCmdIF* pCmdIF, CropSetIF* pIF, CropGetIF* pGIF, CropXMLIF* pXMLIF,
                          CropSetStatusIF* pSIF, CropGetStatusIF* pGSIF, CropXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;
    RectHandler m_RectHandler{0, eRectTag};
};
