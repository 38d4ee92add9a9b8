// One of the two channels of a universal input card: which of its three
// connectors (SDI, analog HD15, DVI) the channel uses, the live connectors,
// and a saved copy of each. The section "UIChannel", "Num" the channel's
// index on its card (0 or 1); each connector section inside is instance 0.
//
// The saved copies ("SvdDVIIn", "SvdSDIIn", "SvdHD15In") are read from
// settings documents, written in answers and copied with the channel, but no
// command reaches them, neither XML nor text ("conn" picks a live connector).
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/DVIInput.h"
#include "input/HD15Input.h"
#include "input/SDIInput.h"
#include "platform/Types.h"
#include "video/VideoFormatDefs.h" // tag_eConnectorType
#include "xml/DataLabels.h"

class Command;

// Set unchecked; from XML read 1..3, otherwise eCONN_SDI (not the initial
// eCONN_DVI).
#define UI_CHANNEL_SETTINGS_FIELDS(X)                                                                             \
    X(Plain, eActiveConnectorData, tag_eConnectorType, m_ActiveConnector, SetActiveConnector, GetActiveConnector, \
      eCONN_DVI, Range(eCONN_SDI, eCONN_DVI, eCONN_SDI))

#define UI_CHANNEL_CHILDREN(C)                                                                                    \
    C(One, DVIInputFamily, m_DVIInput, 0, eDVIInput, GetDVIInputXMLIF, GetDVIInputSetIF, GetDVIInputGetIF,        \
      GetDVIInputSetStatusIF, GetDVIInputGetStatusIF, GetDVIInputCmdIF, "DVI")                                    \
    C(One, SDIInputFamily, m_SDIInput, 0, eSDIInput, GetSDIInputXMLIF, GetSDIInputSetIF, GetSDIInputGetIF,        \
      GetSDIInputSetStatusIF, GetSDIInputGetStatusIF, GetSDIInputCmdIF, "SDI")                                    \
    C(One, HD15InputFamily, m_HD15Input, 0, eHD15Input, GetHD15InputXMLIF, GetHD15InputSetIF, GetHD15InputGetIF,  \
      GetHD15InputSetStatusIF, GetHD15InputGetStatusIF, GetHD15InputCmdIF, "HD15")                                \
    C(One, DVIInputFamily, m_SavedDVIInput, 0, eSavedDVIInput, GetSavedDVIInputXMLIF, GetSavedDVIInputSetIF,      \
      GetSavedDVIInputGetIF, GetSavedDVIInputSetStatusIF, GetSavedDVIInputGetStatusIF, GetSavedDVIInputCmdIF,     \
      "SVDDVI")                                                                                                   \
    C(One, SDIInputFamily, m_SavedSDIInput, 0, eSavedSDIInput, GetSavedSDIInputXMLIF, GetSavedSDIInputSetIF,      \
      GetSavedSDIInputGetIF, GetSavedSDIInputSetStatusIF, GetSavedSDIInputGetStatusIF, GetSavedSDIInputCmdIF,     \
      "SVDSDI")                                                                                                   \
    C(One, HD15InputFamily, m_SavedHD15Input, 0, eSavedHD15Input, GetSavedHD15InputXMLIF, GetSavedHD15InputSetIF, \
      GetSavedHD15InputGetIF, GetSavedHD15InputSetStatusIF, GetSavedHD15InputGetStatusIF,                         \
      GetSavedHD15InputCmdIF, "SVDHD15")

class UIChannelXMLIF : public XMLIF
{
public:
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_XML_IF)
};

class UIChannelSetIF
{
public:
    virtual ~UIChannelSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_SET_IF)
    UI_CHANNEL_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class UIChannelGetIF
{
public:
    virtual ~UIChannelGetIF() = default;
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_GET_IF)
    UI_CHANNEL_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class UIChannelCmdIF
{
public:
    virtual ~UIChannelCmdIF() = default;
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class UIChannelSetStatusIF
{
public:
    virtual ~UIChannelSetStatusIF() = default;
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class UIChannelGetStatusIF
{
public:
    virtual ~UIChannelGetStatusIF() = default;
    UI_CHANNEL_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class UIChannelSettings;
class UIChannelStatus;
class UIChannelHandler;
using UIChannelFamily = entity::Family<UIChannelXMLIF, UIChannelSetIF, UIChannelGetIF, UIChannelSetStatusIF,
                                       UIChannelGetStatusIF, UIChannelCmdIF, UIChannelSettings, UIChannelStatus,
                                       UIChannelHandler>;

class UIChannelSettings
    : public entity::EntitySettings<UIChannelSettings, UIChannelXMLIF, UIChannelSetIF, UIChannelGetIF>
{
public:
    static constexpr eDataLabel kLabel = eUIChannel;
    // A replay calls no StartChunk / EndChunk at this level.
    static constexpr bool kReplayInChunk = false;

    // The six connectors at their constructors' values, the DVI connector
    // active (set).
    explicit UIChannelSettings(UINT8 num = 0) : m_num(num) { ApplyDefaults(); }
    // Stores the number, makes the DVI connector active and initialises the
    // live connectors and then the saved ones.
    void Init(UINT8 num);

    UINT8 m_num = 0;

    ENTITY_FIELDS(UIChannelSettings, UI_CHANNEL_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(UIChannelSettings, UI_CHANNEL_CHILDREN)
};

// No active connector here: only the six connectors' status.
class UIChannelStatus : public entity::EntityStatus<UIChannelStatus, UIChannelXMLIF, UIChannelSetStatusIF,
                                                    UIChannelGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eUIChannel;

    explicit UIChannelStatus(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(UIChannelStatus, UI_CHANNEL_CHILDREN)
};

class UIChannelHandler
    : public entity::EntityHandler<UIChannelHandler, UIChannelSettings, UIChannelStatus, UIChannelCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eUIChannel;
    static constexpr const char* kName = "UIChannelHandler";

    // "ActiveConn" is applied, the setter's result not kept.
    static constexpr bool kIgnoreSetterResults = true;

    explicit UIChannelHandler(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    // The live connectors only.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, UIChannelCmdIF* pIF);
    // UICHAN is the channel's own; UINPUT, PIP, UICON, INPUT, VFS and VIDCOL
    // go to the live connector "conn" (1..3) names, else to the active one;
    // any other number is answered eERR_CMD_NOT_FOUND. A missing argument:
    // eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, UIChannelCmdIF* pCmdIF, UIChannelSetIF* pSIF, UIChannelGetIF* pGIF,
                          UIChannelXMLIF* pXMLIF, UIChannelSetStatusIF* pSSIF, UIChannelGetStatusIF* pGSIF,
                          UIChannelXMLIF* pSXMLIF);
    eSysErrors HandleUICHAN(Command* pCmd, UIChannelCmdIF* pCmdIF, UIChannelSetIF* pSIF, UIChannelGetIF* pGIF,
                            UIChannelXMLIF* pXMLIF, UIChannelSetStatusIF* pSSIF, UIChannelGetStatusIF* pGSIF,
                            UIChannelXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(UIChannelHandler, UI_CHANNEL_CHILDREN)
};
