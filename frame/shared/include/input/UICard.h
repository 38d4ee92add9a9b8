// A universal input card: the card base and two universal input channels.
// The section "UICard", "Num" the card's index among the universal input
// cards, 0..5 (slots 2 to 7, card n in slot n + 2). The card has no values
// of its own; its text command UICARD only answers queries, and every other
// command of the card goes to a channel ("ch", else "channel", 0..1) or to
// the card base.
#pragma once

#include "card/Card.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/UIChannel.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Channels on a card.
inline constexpr std::size_t UICardChannels = 2;

#define UI_CARD_CHILDREN(C)                                                                                       \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD")                                                                   \
    C(Table, UIChannelFamily, m_UIChannel, UICardChannels, eUIChannel, GetUIChannelXMLIF, GetUIChannelSetIF,      \
      GetUIChannelGetIF, GetUIChannelSetStatusIF, GetUIChannelGetStatusIF, GetUIChannelCmdIF, "CH")

class UICardXMLIF : public XMLIF
{
public:
    UI_CARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class UICardSetIF
{
public:
    virtual ~UICardSetIF() = default;
    // Whether a replay into this interface is wanted at all.
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    UI_CARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class UICardGetIF
{
public:
    virtual ~UICardGetIF() = default;
    UI_CARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class UICardSetStatusIF
{
public:
    virtual ~UICardSetStatusIF() = default;
    UI_CARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class UICardGetStatusIF
{
public:
    virtual ~UICardGetStatusIF() = default;
    UI_CARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class UICardCmdIF
{
public:
    virtual ~UICardCmdIF() = default;
    UI_CARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class UICardSettings;
class UICardStatus;
class UICardHandler;
using UICardFamily = entity::Family<UICardXMLIF, UICardSetIF, UICardGetIF, UICardSetStatusIF, UICardGetStatusIF,
                                    UICardCmdIF, UICardSettings, UICardStatus, UICardHandler>;

class UICardSettings : public entity::EntitySettings<UICardSettings, UICardXMLIF, UICardSetIF, UICardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eUICard;
    // CallIF brackets the replay itself; DiffAndCallIF has no bracket.
    static constexpr bool kReplayInChunk = false;

    UICardSettings() = default;
    explicit UICardSettings(UINT8 num) : m_num(num) {}
    // Stores the card index and initialises channels 0 and 1.
    void Init(UINT8 num);

    // Nothing when the target needs no replay (eERR_OK); else the card base
    // and both channels between StartChunk and EndChunk.
    eSysErrors CallIF(UICardSetIF* pIF) { return BracketedCallIF(pIF); }

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(UICardSettings, UI_CARD_CHILDREN)
};

class UICardStatus : public entity::EntityStatus<UICardStatus, UICardXMLIF, UICardSetStatusIF, UICardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eUICard;

    UICardStatus() = default;
    explicit UICardStatus(UINT8 num) : m_num(num) {}
    // Stores the card index and numbers the channels 0 and 1.
    void Init(UINT8 num);

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(UICardStatus, UI_CARD_CHILDREN)
};

class UICardHandler : public entity::EntityHandler<UICardHandler, UICardSettings, UICardStatus, UICardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eUICard;
    static constexpr const char* kName = "UICardHandler";

    // The channel handlers are numbered 0 and 1 as they are built.
    explicit UICardHandler(UINT8 num = 0) : m_num(num) {}

    // UICARD is the card's own; UICHAN, UINPUT, PIP, UICON, INPUT, VFS and
    // VIDCOL go to a channel, CARD to the card base; any other number is
    // answered eERR_CMD_NOT_FOUND. A missing argument: eERR_NO_IMPLEMENTOR,
    // no reply.
    eSysErrors ProcessCmd(Command* pCmd, UICardCmdIF* pCmdIF, UICardSetIF* pSIF, UICardGetIF* pGIF,
                          UICardXMLIF* pXMLIF, UICardSetStatusIF* pSSIF, UICardGetStatusIF* pGSIF,
                          UICardXMLIF* pSXMLIF);
    // Only the query options; otherwise eERR_CMD_PARAM_ERROR.
    eSysErrors HandleUICARD(Command* pCmd, UICardCmdIF* pCmdIF, UICardSetIF* pSIF, UICardGetIF* pGIF,
                            UICardXMLIF* pXMLIF, UICardSetStatusIF* pSSIF, UICardGetStatusIF* pGSIF,
                            UICardXMLIF* pSXMLIF);
    // "ch" 0..1 picks the channel, else "channel" 0..1; without either the
    // reply is eERR_CMD_PARAM_ERROR.
    eSysErrors HandleUICHAN(Command* pCmd, UICardCmdIF* pCmdIF, UICardSetIF* pSIF, UICardGetIF* pGIF,
                            UICardXMLIF* pXMLIF, UICardSetStatusIF* pSSIF, UICardGetStatusIF* pGSIF,
                            UICardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(UICardHandler, UI_CARD_CHILDREN)
};
