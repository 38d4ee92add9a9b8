// The card base: the block every plug-in card of the frame carries (all but
// the system card, which repeats the same values in its own status). It is
// the element "Card", instance 0, inside the owning card's element: the
// card's state, the state of its rear card, whether the code on the card
// matches, and four hardware identification bytes. The settings have no
// values at all; the status belongs to the frame, so nothing here can be set
// from the console. A card counts as present and usable when its status
// reports Card_Ready.
//
// Owners embed one CardSettings (m_CardSettings), one CardStatus
// (m_CardStatus) and one CardHandler (m_CardHandler), usually as a "One" row
// of CardFamily in their child list.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum CardState : INT32
{
    Card_NotInstall = 0,
    Card_Loading = 1,
    Card_Ready = 2,
    Card_Error = 3,
    Card_Disabled = 4,
};

enum RearCardState : INT32
{
    RearCard_NotInstall = 0,
    RearCard_Ready = 1,
    RearCard_Mismatch = 2,
    RearCard_Unknown = 3,
};

enum CodeState : INT32
{
    Code_Match = 0,
    Code_Mismatch = 1,
    Code_Unknown = 2,
};

// Every status value of a card, once. Each is read from XML as an unsigned
// byte without range check (only the low 8 bits of the number are kept, and
// an enumeration takes whatever comes); the enumerations are written as
// signed decimal numbers. Only the two state setters trace; the other five
// are silent.
#define CARD_STATUS_FIELDS(X)                                                                                     \
    X(Plain, eCardState, CardState, m_CardState, SetCardState, GetCardState, Card_NotInstall, Unchecked,          \
      WireAs<UINT8>{}, WriteAs<INT32>{})                                                                          \
    X(Plain, eRearCardState, RearCardState, m_RearCardState, SetRearCardState, GetRearCardState,                  \
      RearCard_NotInstall, Unchecked, WireAs<UINT8>{}, WriteAs<INT32>{})                                          \
    X(Quiet, eCodeState, CodeState, m_CodeState, SetCodeState, GetCodeState, Code_Unknown, Unchecked,         \
      WireAs<UINT8>{}, WriteAs<INT32>{})                                                                          \
    X(Quiet, eHWCardIDTag, UINT8, m_HWCardID, SetHWCardID, GetHWCardID, 0, Unchecked)                         \
    X(Quiet, eHWFabTag, UINT8, m_HWCardFab, SetHWCardFab, GetHWCardFab, 0, Unchecked)                         \
    X(Quiet, eHWAssemblyTag, UINT8, m_HWCardAssembly, SetHWCardAssembly, GetHWCardAssembly, 0, Unchecked)     \
    X(Quiet, eHWRearCarIDTag, UINT8, m_HWRearCardID, SetHWRearCardID, GetHWRearCardID, 0, Unchecked)

class CardXMLIF : public XMLIF
{
};

// The card base has nothing to set, get or execute on the settings side;
// owners hand these interfaces out for their card block all the same.
class CardSetIF
{
public:
    virtual ~CardSetIF() = default;
};

class CardGetIF
{
public:
    virtual ~CardGetIF() = default;
};

class CardCmdIF
{
public:
    virtual ~CardCmdIF() = default;
};

class CardSetStatusIF
{
public:
    virtual ~CardSetStatusIF() = default;
    CARD_STATUS_FIELDS(ENTITY_SET_IF)
};

class CardGetStatusIF
{
public:
    virtual ~CardGetStatusIF() = default;
    CARD_STATUS_FIELDS(ENTITY_GET_IF)
};

class CardSettings;
class CardStatus;
class CardHandler;
using CardFamily = entity::Family<CardXMLIF, CardSetIF, CardGetIF, CardSetStatusIF, CardGetStatusIF, CardCmdIF,
                                  CardSettings, CardStatus, CardHandler>;

// No values: SetAll and UnSetAll do nothing, AnythingSet is false, and ToXML
// leaves no "Card" element behind (one that already holds status values is
// left as it is).
class CardSettings : public entity::EntitySettings<CardSettings, CardXMLIF, CardSetIF, CardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eCard;
    // Owners build their children with a number; the card block has none.
    CardSettings() = default;
    explicit CardSettings(UINT8) {}
};

// Every value starts at its default, set through the setters, so a new
// status counts as set throughout: Card_NotInstall, RearCard_NotInstall,
// Code_Unknown and four zero bytes. There is no Init and no SetDefaults.
class CardStatus : public entity::EntityStatus<CardStatus, CardXMLIF, CardSetStatusIF, CardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eCard;
    CardStatus() { ApplyDefaults(); }
    explicit CardStatus(UINT8) : CardStatus() {}
    CardStatus(const CardStatus&) = default;
    CardStatus& operator=(const CardStatus&) = default;

    ENTITY_FIELDS(CardStatus, CARD_STATUS_FIELDS)
};

// Reads and answers the "Card" element inside the section the owning card's
// handler has selected; CARD answers only the query options.
class CardHandler : public entity::EntityHandler<CardHandler, CardSettings, CardStatus, CardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eCard;
    static constexpr const char* kName = "CardHandler";
    // With a status interface, every status value present is passed to its
    // setter; the settings interface has nothing to take. The setters'
    // results are not looked at: 0 whenever an interface is given.
    static constexpr bool kIgnoreSetterResults = true;
    // A card has no XML commands; a missing interface is eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    CardHandler() = default;
    explicit CardHandler(UINT8) {}

    // CARD: the query options print the card block and reply 0; anything
    // else replies eERR_CMD_NOT_FOUND. A missing pointer: eERR_NO_IMPLEMENTOR
    // without a reply.
    eSysErrors ProcessCmd(Command* pCmd, CardCmdIF* pCmdIF, CardSetIF* pIF, CardGetIF* pGIF, CardXMLIF* pXMLIF,
                          CardSetStatusIF* pSIF, CardGetStatusIF* pGSIF, CardXMLIF* pSXMLIF);
};
