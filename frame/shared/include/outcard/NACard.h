// A native aux output card: the card base and eight aux outputs (the same
// aux outputs as the mixer card's). The frame holds three, in slots 11 to 13
// (card n in slot 11 + n), which the universal output cards may take
// instead. The section is "NACard", "Num" the card's index 0..2; the card has
// no value of its own. Aux output n shows source bucket 6 + 8 x card + n and
// previews bucket 45 + 8 x card + n. The text commands of the card's slot go
// to the aux output "o" names (0..7) or to the card base; NACARD only answers
// queries.
#pragma once

#include "base/ModelTypes.h"
#include "card/Card.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/AUX.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// An aux-output getter given an index past the eight answers nullptr.
#define NA_CARD_CHILDREN(C)                                                                                       \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD")                                                                   \
    C(Table, AUXFamily, m_AUX, 8, eAUX, GetAUXXMLIF, GetAUXSetIF, GetAUXGetIF, GetAUXSetStatusIF,                 \
      GetAUXGetStatusIF, GetAUXCmdIF, "AUX")

class NACardXMLIF : public XMLIF
{
public:
    NA_CARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class NACardGetIF
{
public:
    virtual ~NACardGetIF() = default;
    NA_CARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class NACardSetIF
{
public:
    virtual ~NACardSetIF() = default;
    // Whether a replay into this interface is wanted at all.
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    // Called after a replay that carried anything of the card, so that the
    // implementor can share the aux outputs' sources; nothing unless
    // overridden.
    virtual void HandleShareSources() {}
    NA_CARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class NACardSetStatusIF
{
public:
    virtual ~NACardSetStatusIF() = default;
    NA_CARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class NACardGetStatusIF
{
public:
    virtual ~NACardGetStatusIF() = default;
    NA_CARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class NACardCmdIF
{
public:
    virtual ~NACardCmdIF() = default;
    NA_CARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class NACardSettings;
class NACardStatus;
class NACardHandler;
using NACardFamily = entity::Family<NACardXMLIF, NACardSetIF, NACardGetIF, NACardSetStatusIF, NACardGetStatusIF,
                                    NACardCmdIF, NACardSettings, NACardStatus, NACardHandler>;

class NACardSettings : public entity::EntitySettings<NACardSettings, NACardXMLIF, NACardSetIF, NACardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eNACard;
    // DiffAndCallIF has no bracket; CallIF is the card's own.
    static constexpr bool kReplayInChunk = false;

    // Aux outputs 0..7 numbered.
    NACardSettings();
    // The card's number, and each aux output's program and preview source on
    // the output's buckets. A number that names no card gives no bucket:
    // that is logged and the sources stay as they are.
    void Init(UINT8 index);

    // Traces "NACardSettings::ToXML\n"; settings and all queries, and only
    // with bRecurse: the children. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // Nothing when the target needs no replay (eERR_OK); else StartChunk, the
    // card base, aux outputs 0..7, HandleShareSources when anything is set,
    // EndChunk. Only the card base's failure is reported.
    eSysErrors CallIF(NACardSetIF* pIF);

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(NACardSettings, NA_CARD_CHILDREN)
};

class NACardStatus : public entity::EntityStatus<NACardStatus, NACardXMLIF, NACardSetStatusIF, NACardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eNACard;

    NACardStatus() = default;
    // The card's number, and aux outputs 0..7 numbered.
    void Init(UINT8 index);

    // Status and all queries, and only with bRecurse: the children.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        AnsweringChildrenToXML(fds, eType, bRecurse);
        return eERR_OK;
    }
    // The card base and aux outputs 0..7; only the card base's failure is
    // reported.
    eSysErrors CallIF(NACardSetStatusIF* pIF);
    eSysErrors DiffAndCallIF(NACardSetStatusIF* pIF, NACardGetStatusIF* pGIF);
    // The status is only ever cleared.
    void SetAll() = delete;

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(NACardStatus, NA_CARD_CHILDREN)
};

class NACardHandler : public entity::EntityHandler<NACardHandler, NACardSettings, NACardStatus, NACardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eNACard;
    static constexpr const char* kName = "NACardHandler";
    static constexpr UINT8 NUM_AUX = 8;

    // The aux-output handlers are numbered 0..7 as they are built.
    explicit NACardHandler(UINT8 num = 0) : m_num(num) {}

    // AUXOUT, AUXME and the output commands go to the aux output "o" names
    // (0..7, else the reply eERR_CMD_PARAM_ERROR); CARD to the card base;
    // NACARD to ProcessNACARD; any other number is answered
    // eERR_CMD_PARAM_ERROR. A missing argument: eERR_NO_IMPLEMENTOR, no reply.
    eSysErrors ProcessCmd(Command* pCmd, NACardCmdIF* pCmdIF, NACardSetIF* pSIF, NACardGetIF* pGIF,
                          NACardXMLIF* pXMLIF, NACardSetStatusIF* pSSIF, NACardGetStatusIF* pGSIF,
                          NACardXMLIF* pSXMLIF);
    // Only the query options; otherwise eERR_CMD_PARAM_ERROR.
    eSysErrors ProcessNACARD(Command* pCmd, NACardCmdIF* pCmdIF, NACardSetIF* pSIF, NACardGetIF* pGIF,
                             NACardXMLIF* pXMLIF, NACardSetStatusIF* pSSIF, NACardGetStatusIF* pGSIF,
                             NACardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(NACardHandler, NA_CARD_CHILDREN)
};
