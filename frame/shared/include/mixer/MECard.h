// The mixer card (slot 8): the card block, the two full mix-effect banks, the
// half bank and the six aux outputs, and no value of its own. The section is
// "MECard" instance 0 inside the frame's; in it "Card", "Aux" 0..5, "FME" 0
// and 1 and "HME". Routes the text commands of its slot: by "me" to a bank,
// by "o" to an aux output; serves MECARD.
#pragma once

#include "card/Card.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/AUX.h"
#include "mixer/FME.h"
#include "mixer/HME.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Each child once. A getter given an index past its table answers nullptr.
// The interfaces and the settings list them card, aux outputs, full banks,
// half bank; the status walks card, full banks, half bank, aux outputs; the
// handler card, aux outputs, half bank, full banks.
#define MECARD_CHILD_CARD(C)                                                                                      \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD:")
#define MECARD_CHILD_AUX(C)                                                                                       \
    C(Table, AUXFamily, m_AUX, 6, eAUX, GetAUXXMLIF, GetAUXSetIF, GetAUXGetIF, GetAUXSetStatusIF,                 \
      GetAUXGetStatusIF, GetAUXCmdIF, "AUX")
#define MECARD_CHILD_FME(C)                                                                                       \
    C(Table, FMEFamily, m_FME, 2, eFME, GetFMEXMLIF, GetFMESetIF, GetFMEGetIF, GetFMESetStatusIF,                 \
      GetFMEGetStatusIF, GetFMECmdIF, "FME")
#define MECARD_CHILD_HME(C)                                                                                       \
    C(One, HMEFamily, m_HME, 0, eHME, GetHMEXMLIF, GetHMESetIF, GetHMEGetIF, GetHMESetStatusIF,                   \
      GetHMEGetStatusIF, GetHMECmdIF, "HME:")
#define MECARD_CHILDREN(C) MECARD_CHILD_CARD(C) MECARD_CHILD_AUX(C) MECARD_CHILD_FME(C) MECARD_CHILD_HME(C)
#define MECARD_STATUS_CHILDREN(C) MECARD_CHILD_CARD(C) MECARD_CHILD_FME(C) MECARD_CHILD_HME(C) MECARD_CHILD_AUX(C)
#define MECARD_HANDLER_CHILDREN(C) MECARD_CHILD_CARD(C) MECARD_CHILD_AUX(C) MECARD_CHILD_HME(C) MECARD_CHILD_FME(C)

class MECardXMLIF : public XMLIF
{
public:
    MECARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MECardSetIF
{
public:
    virtual ~MECardSetIF() = default;
    // Bracket a batch of changes; nothing unless overridden.
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    MECARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class MECardGetIF
{
public:
    virtual ~MECardGetIF() = default;
    MECARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MECardSetStatusIF
{
public:
    virtual ~MECardSetStatusIF() = default;
    MECARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MECardGetStatusIF
{
public:
    virtual ~MECardGetStatusIF() = default;
    MECARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MECardCmdIF
{
public:
    virtual ~MECardCmdIF() = default;
    MECARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MECardSettings;
class MECardStatus;
class MECardHandler;
using MECardFamily = entity::Family<MECardXMLIF, MECardSetIF, MECardGetIF, MECardSetStatusIF, MECardGetStatusIF,
                                    MECardCmdIF, MECardSettings, MECardStatus, MECardHandler>;

class MECardSettings : public entity::EntitySettings<MECardSettings, MECardXMLIF, MECardSetIF, MECardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMECard;

    // Aux output n shows source bucket n and previews bucket 39 + n (both of
    // type bucket, set); the full banks numbered 0 and 1.
    MECardSettings();

    // Traces "MECardSettings::ToXML\n"; only settings and all queries, and
    // only with bRecurse: the children. Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // StartChunk, the card, aux outputs 0..5, the half bank, full banks 0 and
    // 1, EndChunk; eERR_OK whatever the children say.
    eSysErrors CallIF(MECardSetIF* pIF);
    // The same children where they differ, no chunk; the last failure of the
    // card and the aux outputs (the banks' results are not looked at).
    eSysErrors DiffAndCallIF(MECardSetIF* pIF, MECardGetIF* pGIF);

    ENTITY_SETTINGS_CHILDREN(MECardSettings, MECARD_CHILDREN)
};

class MECardStatus : public entity::EntityStatus<MECardStatus, MECardXMLIF, MECardSetStatusIF, MECardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMECard;

    // The full banks numbered 0 and 1, the aux outputs 0..5.
    MECardStatus();

    // Only status and all queries, and only with bRecurse: the children.
    // Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The card, the half bank, full banks 0 and 1, aux outputs 0..5;
    // eERR_OK whatever they say.
    eSysErrors CallIF(MECardSetStatusIF* pIF);
    eSysErrors DiffAndCallIF(MECardSetStatusIF* pIF, MECardGetStatusIF* pGIF);
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_STATUS_CHILDREN(MECardStatus, MECARD_STATUS_CHILDREN)
};

class MECardHandler : public entity::EntityHandler<MECardHandler, MECardSettings, MECardStatus, MECardCmdIF>
{
public:
    static constexpr const char* kName = "MECardHandler";
    static constexpr eDataLabel kLabel = eMECard;
    static constexpr UINT8 NUM_FME = FMEHandler::NUM_FME;
    static constexpr UINT8 NUM_AUX = 6;

    MECardHandler() = default;

    // A missing pointer: eERR_NO_IMPLEMENTOR without a reply. The bank
    // commands go to ProcessMECmd; DSK, FTB, HME and DSKINPUT to the half
    // bank; AUXOUT and AUXME to the aux output "o" (0..5, else the reply
    // eERR_CMD_PARAM_ERROR); MECARD to HandleMECARD; CARD to the card block;
    // any other number is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, MECardCmdIF* pCmdIF, MECardSetIF* pIF, MECardGetIF* pGIF,
                          MECardXMLIF* pXMLIF, MECardSetStatusIF* pSIF, MECardGetStatusIF* pGSIF,
                          MECardXMLIF* pSXMLIF);
    // "me" 0 the half bank, 1 full bank 0, 2 full bank 1; without a valid
    // one the reply eERR_CMD_NOT_FOUND.
    eSysErrors ProcessMECmd(Command* pCmd, MECardCmdIF* pCmdIF, MECardSetIF* pIF, MECardGetIF* pGIF,
                            MECardXMLIF* pXMLIF, MECardSetStatusIF* pSIF, MECardGetStatusIF* pGSIF,
                            MECardXMLIF* pSXMLIF);
    // The query options only (reply 0); else the reply eERR_CMD_PARAM_ERROR.
    eSysErrors HandleMECARD(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF);

    ENTITY_HANDLER_CHILDREN(MECardHandler, MECARD_HANDLER_CHILDREN)
};
