// The DVI connector of a universal input channel: the name of the video
// format its EDID announces to the source and the cable equalisation, with
// the universal input it carries, and the save, recall and reset of its
// configuration. The live connector is the section "DVIConn", the saved copy
// the channel keeps beside it the same classes under "SvdDVIIn"; both always
// instance 0.
#pragma once

#include <cstddef>

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/ConnectorHandler.h"
#include "input/EdidName.h"
#include "input/UniversalInput.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The name travels as text and is applied only when not empty; the
// equalisation as an unsigned byte, unchecked (the text command takes
// 0..15). Both are set from construction on.
#define DVI_INPUT_NAME_FIELD(X)                                                                                   \
    X(Apart, eVideoFormatName, EdidName, m_EdidName, SetEdidName, GetEdidName, "1920x1080p @59.94", Unchecked)
#define DVI_INPUT_EQUALIZATION_FIELD(X)                                                                           \
    X(Quiet, eDVICableEqualization, UINT8, m_CableEqualization, SetCableEqualization, GetCableEqualization,   \
      2, Unchecked)
#define DVI_INPUT_SETTINGS_FIELDS(X)                                                                              \
    DVI_INPUT_NAME_FIELD(X)                                                                                        \
    DVI_INPUT_EQUALIZATION_FIELD(X)

#define DVI_INPUT_CHILDREN(C)                                                                                     \
    C(One, UniversalInputFamily, m_UniversalInput, 0, eUniversalInput, GetUniversalInputXMLIF,                    \
      GetUniversalInputSetIF, GetUniversalInputGetIF, GetUniversalInputSetStatusIF, GetUniversalInputGetStatusIF, \
      GetUniversalInputCmdIF, "UI")

class DVIInputXMLIF : public XMLIF
{
public:
    DVI_INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class DVIInputSetIF
{
public:
    virtual ~DVIInputSetIF() = default;
    // Keeps the first 19 characters.
    virtual eSysErrors SetEdidName(const char* szName) = 0;
    DVI_INPUT_EQUALIZATION_FIELD(ENTITY_SET_IF)
    DVI_INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class DVIInputGetIF
{
public:
    virtual ~DVIInputGetIF() = default;
    // Copies the name, terminated, into a buffer of uiSize bytes (cut to
    // fit: eERR_BUFFER_OVERFLOW; no buffer: eERR_POINTER_INVALID).
    virtual eSysErrors GetEdidName(char* szName, std::size_t uiSize) = 0;
    DVI_INPUT_EQUALIZATION_FIELD(ENTITY_GET_IF)
    DVI_INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class DVIInputSetStatusIF
{
public:
    virtual ~DVIInputSetStatusIF() = default;
    DVI_INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class DVIInputGetStatusIF
{
public:
    virtual ~DVIInputGetStatusIF() = default;
    DVI_INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class DVIInputCmdIF : public ConfigFileCmdIF
{
public:
    DVI_INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class DVIInputSettings;
class DVIInputStatus;
class DVIInputHandler;
using DVIInputFamily = entity::Family<DVIInputXMLIF, DVIInputSetIF, DVIInputGetIF, DVIInputSetStatusIF,
                                      DVIInputGetStatusIF, DVIInputCmdIF, DVIInputSettings, DVIInputStatus,
                                      DVIInputHandler>;

class DVIInputSettings : public entity::EntitySettings<DVIInputSettings, DVIInputXMLIF, DVIInputSetIF, DVIInputGetIF>
{
public:
    // The name "1920x1080p @59.94" and equalisation 2, both set; the
    // universal input gets its values from Init.
    explicit DVIInputSettings(eDataLabel label = eDVIInput) : m_label(label) { ApplyDefaults(); }
    // The universal input's Init, then the colour space of its input RGB.
    void Init(UINT8 num);

    // Traces "DVIInputSettings::SetEdidName", keeps at most 19 characters.
    eSysErrors SetEdidName(const char* szName) override;
    // Traces "DVIInputSettings::GetEdidName (<name>)".
    eSysErrors GetEdidName(char* szName, std::size_t uiSize) override;

    eDataLabel m_label = eDVIInput;

    ENTITY_FIELDS(DVIInputSettings, DVI_INPUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(DVIInputSettings, DVI_INPUT_CHILDREN)
};

class DVIInputStatus : public entity::EntityStatus<DVIInputStatus, DVIInputXMLIF, DVIInputSetStatusIF,
                                                   DVIInputGetStatusIF>
{
public:
    explicit DVIInputStatus(eDataLabel label = eDVIInput) : m_label(label) {}

    eDataLabel m_label = eDVIInput;

    ENTITY_STATUS_CHILDREN(DVIInputStatus, DVI_INPUT_CHILDREN)
};

class DVIInputHandler : public ConnectorHandler<DVIInputHandler, DVIInputSettings, DVIInputStatus, DVIInputCmdIF>
{
public:
    static constexpr const char* kName = "DVIInputHandler";

    explicit DVIInputHandler(eDataLabel label = eDVIInput) : m_label(label) {}

    // "Name" when present and not empty, "CblEq" unchecked (with a settings
    // interface), then the universal input with the child interfaces of
    // whichever interface is given. The setters' results are not kept.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, DVIInputSetIF* pIF, DVIInputSetStatusIF* pStatusIF);
    // "save", "recall", "reset", "cbleq" 0..15 and "edid"; every option that
    // applies runs, the last one decides the reply.
    eSysErrors HandleUICON(Command* pCmd, DVIInputCmdIF* pCmdIF, DVIInputSetIF* pSIF, DVIInputGetIF* pGIF,
                           DVIInputXMLIF* pXMLIF, DVIInputSetStatusIF* pSSIF, DVIInputGetStatusIF* pGSIF,
                           DVIInputXMLIF* pSXMLIF);

    eDataLabel m_label = eDVIInput;

    ENTITY_HANDLER_CHILDREN(DVIInputHandler, DVI_INPUT_CHILDREN)
};
