// A universal output card: the card base and two universal output channels.
// The frame holds three, in slots 11 to 13 (card n in slot 11 + n), which
// the native aux output cards may take instead. The section is "UOCard",
// "Num" the card's index 0..2; its only own value is the status "HasVxp".
// Channel n shows source bucket 30 + 2 x card + n and previews bucket
// 69 + 2 x card + n. The text commands of the card's slot go to the channel
// "ch" names (0..1) or to the card base; UOCARD only answers queries.
#pragma once

#include "base/ModelTypes.h"
#include "card/Card.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "outcard/UOChannel.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Any byte from XML; every value but 0 is true.
#define UO_CARD_STATUS_FIELDS(X)                                                                                  \
    X(Plain, eHasVxpTag, bool, m_hasVxp, SetHasVxp, GetHasVxp, false, Unchecked, WireAs<UINT8>{})

// A channel getter given an index past the two channels answers nullptr.
#define UO_CARD_CHILDREN(C)                                                                                       \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD")                                                                   \
    C(Table, UOChannelFamily, m_UOChannel, 2, eUOChannel, GetUOChannelXMLIF, GetUOChannelSetIF,                   \
      GetUOChannelGetIF, GetUOChannelSetStatusIF, GetUOChannelGetStatusIF, GetUOChannelCmdIF, "CH")

class UOCardXMLIF : public XMLIF
{
public:
    UO_CARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class UOCardSetIF
{
public:
    virtual ~UOCardSetIF() = default;
    // Whether a replay into this interface is wanted at all.
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    UO_CARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class UOCardGetIF
{
public:
    virtual ~UOCardGetIF() = default;
    UO_CARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class UOCardSetStatusIF
{
public:
    virtual ~UOCardSetStatusIF() = default;
    UO_CARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
    UO_CARD_STATUS_FIELDS(ENTITY_SET_IF)
};

class UOCardGetStatusIF
{
public:
    virtual ~UOCardGetStatusIF() = default;
    UO_CARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
    UO_CARD_STATUS_FIELDS(ENTITY_GET_IF)
};

class UOCardCmdIF
{
public:
    virtual ~UOCardCmdIF() = default;
    UO_CARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class UOCardSettings;
class UOCardStatus;
class UOCardHandler;
using UOCardFamily = entity::Family<UOCardXMLIF, UOCardSetIF, UOCardGetIF, UOCardSetStatusIF, UOCardGetStatusIF,
                                    UOCardCmdIF, UOCardSettings, UOCardStatus, UOCardHandler>;

class UOCardSettings : public entity::EntitySettings<UOCardSettings, UOCardXMLIF, UOCardSetIF, UOCardGetIF>
{
    using Base = entity::EntitySettings<UOCardSettings, UOCardXMLIF, UOCardSetIF, UOCardGetIF>;

public:
    static constexpr eDataLabel kLabel = eUOCard;
    // CallIF brackets the replay itself; DiffAndCallIF has no bracket.
    static constexpr bool kReplayInChunk = false;

    // The field groups: each stands for the channel group of its number.
    enum tag_eUOCardEnables
    {
        UOC_OUTPUT = UOChannelSettings::UOC_CHNL_OUTPUT,
        UOC_MIXER_EFFECT = UOChannelSettings::UOC_CHNL_MIXER_EFFECT,
        UOC_MIXER_RATE = UOChannelSettings::UOC_CHNL_MIXER_RATE,
    };

    // Channels 0 and 1 numbered and at their defaults.
    UOCardSettings();
    // The card's number, and each channel's program and preview source on
    // the channel's buckets. A number that names no card gives no bucket:
    // that is logged and the sources stay as they are.
    void Init(UINT8 index);

    // Settings and all queries, and only with bRecurse: the children.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        AnsweringChildrenToXML(fds, eType, bRecurse);
        return eERR_OK;
    }
    // Nothing when the target needs no replay (eERR_OK); else the card base
    // and both channels between StartChunk and EndChunk.
    eSysErrors CallIF(UOCardSetIF* pIF) { return BracketedCallIF(pIF); }

    // Both channels' group of the same number; the card base takes no part.
    void SetEnables(int group);
    void UnSetEnables(int group);
    using Base::AnythingSet;
    bool AnythingSet(int group) const;

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(UOCardSettings, UO_CARD_CHILDREN)
};

class UOCardStatus : public entity::EntityStatus<UOCardStatus, UOCardXMLIF, UOCardSetStatusIF, UOCardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eUOCard;

    // "HasVxp" false and set; channels 0 and 1 numbered.
    UOCardStatus();
    // The card's number only.
    void Init(UINT8 index) { m_num = index; }

    UINT8 m_num = 0;

    ENTITY_FIELDS(UOCardStatus, UO_CARD_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(UOCardStatus, UO_CARD_CHILDREN)
};

class UOCardHandler : public entity::EntityHandler<UOCardHandler, UOCardSettings, UOCardStatus, UOCardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eUOCard;
    static constexpr const char* kName = "UOCardHandler";
    static constexpr UINT8 NUM_OUTPUTS = 2;
    // "HasVxp" is applied, its setter's result not kept.
    static constexpr bool kIgnoreSetterResults = true;
    // A missing command interface in ProcessXMLCommand.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    // The channel handlers are numbered 0 and 1 as they are built.
    explicit UOCardHandler(UINT8 num = 0) : m_num(num) {}

    // PIP, VFS, the output commands, SRC, UOCHAN and AUXME go to the channel
    // "ch" names (0..1, else the reply eERR_CMD_NOT_FOUND); CARD to the card
    // base; UOCARD to HandleUOCARD; any other number is answered
    // eERR_CMD_NOT_FOUND. A missing argument: eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, UOCardCmdIF* pCmdIF, UOCardSetIF* pSIF, UOCardGetIF* pGIF,
                          UOCardXMLIF* pXMLIF, UOCardSetStatusIF* pSSIF, UOCardGetStatusIF* pGSIF,
                          UOCardXMLIF* pSXMLIF);
    // Only the query options; otherwise eERR_CMD_NOT_FOUND.
    eSysErrors HandleUOCARD(Command* pCmd, UOCardCmdIF* pCmdIF, UOCardSetIF* pSIF, UOCardGetIF* pGIF,
                            UOCardXMLIF* pXMLIF, UOCardSetStatusIF* pSSIF, UOCardGetStatusIF* pGSIF,
                            UOCardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(UOCardHandler, UO_CARD_CHILDREN)
};
