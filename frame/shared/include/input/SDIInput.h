// The SDI connector of a universal input channel: no values of its own, the
// universal input it carries and the save, recall and reset of its
// configuration. The live connector is the section "SDIConn", the saved copy
// "SvdSDIIn"; both always instance 0.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/ConnectorHandler.h"
#include "input/UniversalInput.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

#define SDI_INPUT_CHILDREN(C)                                                                                     \
    C(One, UniversalInputFamily, m_UniversalInput, 0, eUniversalInput, GetUniversalInputXMLIF,                    \
      GetUniversalInputSetIF, GetUniversalInputGetIF, GetUniversalInputSetStatusIF, GetUniversalInputGetStatusIF, \
      GetUniversalInputCmdIF, "UI")

class SDIInputXMLIF : public XMLIF
{
public:
    SDI_INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class SDIInputSetIF
{
public:
    virtual ~SDIInputSetIF() = default;
    SDI_INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class SDIInputGetIF
{
public:
    virtual ~SDIInputGetIF() = default;
    SDI_INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class SDIInputSetStatusIF
{
public:
    virtual ~SDIInputSetStatusIF() = default;
    SDI_INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class SDIInputGetStatusIF
{
public:
    virtual ~SDIInputGetStatusIF() = default;
    SDI_INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class SDIInputCmdIF : public ConfigFileCmdIF
{
public:
    SDI_INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class SDIInputSettings;
class SDIInputStatus;
class SDIInputHandler;
using SDIInputFamily = entity::Family<SDIInputXMLIF, SDIInputSetIF, SDIInputGetIF, SDIInputSetStatusIF,
                                      SDIInputGetStatusIF, SDIInputCmdIF, SDIInputSettings, SDIInputStatus,
                                      SDIInputHandler>;

class SDIInputSettings : public entity::EntitySettings<SDIInputSettings, SDIInputXMLIF, SDIInputSetIF, SDIInputGetIF>
{
public:
    explicit SDIInputSettings(eDataLabel label = eSDIInput) : m_label(label) {}
    // The universal input's Init and nothing else: the input keeps the
    // colour space its own defaults give.
    void Init(UINT8 num) { m_UniversalInputSettings.Init(num); }

    eDataLabel m_label = eSDIInput;

    ENTITY_SETTINGS_CHILDREN(SDIInputSettings, SDI_INPUT_CHILDREN)
};

class SDIInputStatus : public entity::EntityStatus<SDIInputStatus, SDIInputXMLIF, SDIInputSetStatusIF,
                                                   SDIInputGetStatusIF>
{
public:
    explicit SDIInputStatus(eDataLabel label = eSDIInput) : m_label(label) {}

    eDataLabel m_label = eSDIInput;

    ENTITY_STATUS_CHILDREN(SDIInputStatus, SDI_INPUT_CHILDREN)
};

class SDIInputHandler : public ConnectorHandler<SDIInputHandler, SDIInputSettings, SDIInputStatus, SDIInputCmdIF>
{
public:
    static constexpr const char* kName = "SDIInputHandler";

    explicit SDIInputHandler(eDataLabel label = eSDIInput) : m_label(label) {}

    // "save", "recall" and "reset" only; "cbleq" and "edid" are not the SDI
    // connector's and are ignored.
    eSysErrors HandleUICON(Command* pCmd, SDIInputCmdIF* pCmdIF, SDIInputSetIF* pSIF, SDIInputGetIF* pGIF,
                           SDIInputXMLIF* pXMLIF, SDIInputSetStatusIF* pSSIF, SDIInputGetStatusIF* pGSIF,
                           SDIInputXMLIF* pSXMLIF);

    eDataLabel m_label = eSDIInput;

    ENTITY_HANDLER_CHILDREN(SDIInputHandler, SDI_INPUT_CHILDREN)
};
