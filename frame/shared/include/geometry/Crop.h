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

// The crop's one child, once.
#define CROP_CHILDREN(C)                                                                                   \
    C(One, RectFamily, m_Rect, 0, eRectTag, GetRectXMLIF, GetRectSetIF, GetRectGetIF, GetRectSetStatusIF, \
      GetRectGetStatusIF, GetRectCmdIF, "RECT")

class CropXMLIF : public XMLIF
{
public:
    CROP_CHILDREN(ENTITY_CHILD_XML_IF)
};

class CropSetIF
{
public:
    virtual ~CropSetIF() = default;
    CROP_CHILDREN(ENTITY_CHILD_SET_IF)
};

class CropGetIF
{
public:
    virtual ~CropGetIF() = default;
    CROP_CHILDREN(ENTITY_CHILD_GET_IF)
};

class CropSetStatusIF
{
public:
    virtual ~CropSetStatusIF() = default;
    CROP_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class CropGetStatusIF
{
public:
    virtual ~CropGetStatusIF() = default;
    CROP_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class CropCmdIF
{
public:
    virtual ~CropCmdIF() = default;
    CROP_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class CropSettings;
class CropStatus;
class CropHandler;
using CropFamily = entity::Family<CropXMLIF, CropSetIF, CropGetIF, CropSetStatusIF, CropGetStatusIF, CropCmdIF,
                                  CropSettings, CropStatus, CropHandler>;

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

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;

    ENTITY_SETTINGS_CHILDREN(CropSettings, CROP_CHILDREN)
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

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;

    ENTITY_STATUS_CHILDREN(CropStatus, CROP_CHILDREN)
};

class CropHandler : public entity::EntityHandler<CropHandler, CropSettings, CropStatus, CropCmdIF>
{
public:
    CropHandler(UINT8 num = 0, eDataLabel label = eCropTag) : m_num(num), m_label(label) {}

    // The rectangle has no commands: whatever it answers, the result is
    // eERR_OK (eERR_NO_IMPLEMENTOR without an interface).
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, CropCmdIF* pIF);
    // CROP goes to the rectangle's HandleRECT; any other number is answered
    // with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, CropCmdIF* pCmdIF, CropSetIF* pIF, CropGetIF* pGIF, CropXMLIF* pXMLIF,
                          CropSetStatusIF* pSIF, CropGetStatusIF* pGSIF, CropXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eCropTag;

    ENTITY_HANDLER_CHILDREN(CropHandler, CROP_CHILDREN)
};
