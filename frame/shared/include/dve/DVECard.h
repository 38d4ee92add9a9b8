// A DVE card: the card base plus two DVE channels, no values of its own.
// The frame has two, numbered 0 and 1, in slots 9 and 10 (hence the channel
// names "DVE_9_1" to "DVE_10_2"). The element "DVECard" with the card number
// as instance, inside "Frame"; its children are the card block "Card"
// (always instance 0) and the channels "DVEChnl" 0 and 1.
//
// The frame's settings and status each hold two and number them with Init;
// the frame's handler builds two handlers with the numbers 0 and 1 and hands
// them the console lines of their slot.
#pragma once

#include <string>

#include "card/Card.h"
#include "dve/DVEChannel.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The card block, then the two channels (a getter given an index past 1
// answers nullptr).
#define DVECARD_CHILDREN(C)                                                                                       \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD:")                                                                  \
    C(Table, DVEChannelFamily, m_DVEChannel, 2, eDVEChannelTag, GetDVEChannelXMLIF, GetDVEChannelSetIF,           \
      GetDVEChannelGetIF, GetDVEChannelSetStatusIF, GetDVEChannelGetStatusIF, GetDVEChannelCmdIF, "CH")

class DVECardXMLIF : public XMLIF
{
public:
    DVECARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class DVECardGetIF
{
public:
    virtual ~DVECardGetIF() = default;
    DVECARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

// An implementor that answers false to NeedToSetIF takes no replay at all;
// StartChunk and EndChunk frame one.
class DVECardSetIF
{
public:
    virtual ~DVECardSetIF() = default;
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    DVECARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class DVECardSetStatusIF
{
public:
    virtual ~DVECardSetStatusIF() = default;
    DVECARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class DVECardGetStatusIF
{
public:
    virtual ~DVECardGetStatusIF() = default;
    DVECARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class DVECardCmdIF
{
public:
    virtual ~DVECardCmdIF() = default;
    DVECARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class DVECardSettings;
class DVECardStatus;
class DVECardHandler;
using DVECardFamily = entity::Family<DVECardXMLIF, DVECardSetIF, DVECardGetIF, DVECardSetStatusIF,
                                     DVECardGetStatusIF, DVECardCmdIF, DVECardSettings, DVECardStatus,
                                     DVECardHandler>;

class DVECardSettings : public entity::EntitySettings<DVECardSettings, DVECardXMLIF, DVECardSetIF, DVECardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eDVECard;

    DVECardSettings() = default;
    // The number, and the channels numbered and named for this card.
    void Init(UINT8 num);

    // Only settings and all queries, and only with bRecurse: the card block
    // and the two channels. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // Nothing when pIF->NeedToSetIF() is false; else StartChunk, the card
    // block, channel 0 and 1, EndChunk. eERR_OK whatever the children say.
    eSysErrors CallIF(DVECardSetIF* pIF);
    // The card block and both channels against pIF and pGIF, no chunk;
    // eERR_OK whatever the children say.
    eSysErrors DiffAndCallIF(DVECardSetIF* pIF, DVECardGetIF* pGIF);
    // Own state without time stamps; "CARD:" and "CH<i>:" with showtime.
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(DVECardSettings, DVECARD_CHILDREN)
};

class DVECardStatus : public entity::EntityStatus<DVECardStatus, DVECardXMLIF, DVECardSetStatusIF, DVECardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eDVECard;

    DVECardStatus() = default;
    // The number, and the channel statuses numbered 0 and 1.
    void Init(UINT8 num);

    // Only status and all queries, and only with bRecurse: the card block and
    // the two channels. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(DVECardStatus, DVECARD_CHILDREN)
};

class DVECardHandler : public entity::EntityHandler<DVECardHandler, DVECardSettings, DVECardStatus, DVECardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eDVECard;

    // The number, and the channel handlers numbered 0 and 1.
    explicit DVECardHandler(UINT8 num);

    // The card block, then channel 0 and 1, each with both of its sides; the
    // last fault of the three, else eERR_OK.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, DVECardSetIF* pIF, DVECardSetStatusIF* pStatusIF);
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    // A missing pointer: eERR_NO_IMPLEMENTOR without a reply. DVECARD goes to
    // HandleDVECARD; DVECHAN, DVEEFFECT and the key-frame commands to
    // ProcessChannelCmd; CARD to the card block's handler; any other number is
    // answered eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, DVECardCmdIF* pCmdIF, DVECardSetIF* pSIF, DVECardGetIF* pGIF,
                          DVECardXMLIF* pXMLIF, DVECardSetStatusIF* pSSIF, DVECardGetStatusIF* pGSIF,
                          DVECardXMLIF* pSXMLIF);
    // Only the query options (reply 0); anything else replies
    // eERR_CMD_PARAM_ERROR: the card has nothing to set.
    eSysErrors HandleDVECARD(Command* pCmd, DVECardCmdIF* pCmdIF, DVECardSetIF* pSIF, DVECardGetIF* pGIF,
                             DVECardXMLIF* pXMLIF, DVECardSetStatusIF* pSSIF, DVECardGetStatusIF* pGSIF,
                             DVECardXMLIF* pSXMLIF);
    // --ch, else --channel (0..1) picks the channel that runs the line;
    // without one the reply is eERR_CMD_PARAM_ERROR.
    eSysErrors ProcessChannelCmd(Command* pCmd, DVECardCmdIF* pCmdIF, DVECardSetIF* pSIF, DVECardGetIF* pGIF,
                                 DVECardXMLIF* pXMLIF, DVECardSetStatusIF* pSSIF, DVECardGetStatusIF* pGSIF,
                                 DVECardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(DVECardHandler, DVECARD_CHILDREN)
};
