// A native input card: eight native inputs, a saved copy of each, the card
// base, and whether its SDI inputs support level B. The section "NICard",
// "Num" the card's index 0..3 (slots 1 to 4).
//
// The saved copies ("SvdNtvInpt") are read from settings and status
// documents, written and answered after the live inputs, and copied with the
// card; no command reaches them, neither XML nor text ("ch" picks a live
// input).
#pragma once

#include "card/Card.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/NativeInput.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// "LevelB" travels as a signed 32-bit number; what is read is cut to its low
// 8 bits (the text option takes 0..1 only).
#define NICARD_SETTINGS_FIELDS(X)                                                                                 \
    X(Plain, eLevelBModeTag, UINT8, (m_LevelB, m_LevelBSupportMode, m_bLevelBSupportModeIsSet),                  \
      SetSDILevelSupportMode, GetSDILevelSupportMode, NoDefault, Unchecked, WireAs<INT32>{})

#define NICARD_CHILDREN(C)                                                                                        \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD")                                                                   \
    C(Table, NativeInputFamily, m_NativeInput, NICardInputs, eNativeInput, GetNativeInputXMLIF,                   \
      GetNativeInputSetIF, GetNativeInputGetIF, GetNativeInputSetStatusIF, GetNativeInputGetStatusIF,             \
      GetNativeInputCmdIF, "NIN")                                                                                 \
    C(Table, NativeInputFamily, m_SavedNativeInput, NICardInputs, eSavedNativeInput, GetSavedNativeInputXMLIF,    \
      GetSavedNativeInputSetIF, GetSavedNativeInputGetIF, GetSavedNativeInputSetStatusIF,                         \
      GetSavedNativeInputGetStatusIF, GetSavedNativeInputCmdIF, "SVDNIN")

// Inputs on a card (live ones; as many saved).
inline constexpr std::size_t NICardInputs = 8;

class NICardXMLIF : public XMLIF
{
public:
    NICARD_CHILDREN(ENTITY_CHILD_XML_IF)
};

class NICardSetIF
{
public:
    virtual ~NICardSetIF() = default;
    // Whether a replay into this interface is wanted at all.
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    NICARD_SETTINGS_FIELDS(ENTITY_SET_IF)
    NICARD_CHILDREN(ENTITY_CHILD_SET_IF)
};

class NICardGetIF
{
public:
    virtual ~NICardGetIF() = default;
    NICARD_SETTINGS_FIELDS(ENTITY_GET_IF)
    NICARD_CHILDREN(ENTITY_CHILD_GET_IF)
};

class NICardSetStatusIF
{
public:
    virtual ~NICardSetStatusIF() = default;
    NICARD_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class NICardGetStatusIF
{
public:
    virtual ~NICardGetStatusIF() = default;
    NICARD_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// The card has no commands of its own.
class NICardCmdIF
{
public:
    virtual ~NICardCmdIF() = default;
    NICARD_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class NICardSettings;
class NICardStatus;
class NICardHandler;
using NICardFamily = entity::Family<NICardXMLIF, NICardSetIF, NICardGetIF, NICardSetStatusIF, NICardGetStatusIF,
                                    NICardCmdIF, NICardSettings, NICardStatus, NICardHandler>;

// The level-B value kept apart from the children (its flag the only one with
// the b prefix).
struct NICardLevelB
{
    UINT8 m_LevelBSupportMode = 0;
};

class NICardSettings : public entity::EntitySettings<NICardSettings, NICardXMLIF, NICardSetIF, NICardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eNICard;
    // CallIF brackets the replay itself; DiffAndCallIF has no bracket.
    static constexpr bool kReplayInChunk = false;

    // The card base and sixteen inputs numbered 0..7, live and saved; the
    // level-B mode is not set until Init.
    NICardSettings() = default;
    explicit NICardSettings(UINT8 num) { m_num = num; }
    // Stores the card index and sets level B off.
    void Init(UINT8 num);

    // Nothing when the target needs no replay (eERR_OK); else the level-B
    // mode if set, the card, the live inputs and the saved ones between
    // StartChunk and EndChunk.
    eSysErrors CallIF(NICardSetIF* pIF) { return BracketedCallIF(pIF); }

    UINT8 m_num = 0;
    NICardLevelB m_LevelB;

    ENTITY_FIELDS(NICardSettings, NICARD_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(NICardSettings, NICARD_CHILDREN)
};

class NICardStatus : public entity::EntityStatus<NICardStatus, NICardXMLIF, NICardSetStatusIF, NICardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eNICard;

    NICardStatus() = default;
    explicit NICardStatus(UINT8 num) { m_num = num; }
    // Stores the card index and numbers and labels the inputs again.
    void Init(UINT8 num);

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(NICardStatus, NICARD_CHILDREN)
};

class NICardHandler : public entity::EntityHandler<NICardHandler, NICardSettings, NICardStatus, NICardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eNICard;
    static constexpr const char* kName = "NICardHandler";
    // A section without "LevelB" reads as eERR_NOT_FOUND (the rest is still
    // applied); the setter's result is not kept.
    static constexpr bool kReportAbsent = true;
    // Without a command interface: eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    explicit NICardHandler(UINT8 num = 0) : m_num(num) {}

    // "LevelB", then the card, the live inputs and the saved ones, each with
    // both its interfaces (a missing one passes as missing).
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, NICardSetIF* pIF, NICardSetStatusIF* pStatusIF);
    // The card and the live inputs; the saved ones take no commands.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, NICardCmdIF* pIF);
    // NICARD is the card's own; NINPUT, CROP, INPUT, VFS and VIDCOL go to the
    // live input "ch" names; CARD to the card base; any other number (IS
    // included) is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, NICardCmdIF* pCmdIF, NICardSetIF* pIF, NICardGetIF* pGIF,
                          NICardXMLIF* pXMLIF, NICardSetStatusIF* pSIF, NICardGetStatusIF* pGSIF,
                          NICardXMLIF* pSXMLIF);
    eSysErrors HandleNICARD(Command* pCmd, NICardCmdIF* pCmdIF, NICardSetIF* pIF, NICardGetIF* pGIF,
                            NICardXMLIF* pXMLIF, NICardSetStatusIF* pSIF, NICardGetStatusIF* pGSIF,
                            NICardXMLIF* pSXMLIF);
    // "ch" 0..7 picks the live input; without a valid one the reply is
    // eERR_CMD_PARAM_ERROR.
    eSysErrors ProcessNICmd(Command* pCmd, NICardCmdIF* pCmdIF, NICardSetIF* pIF, NICardGetIF* pGIF,
                            NICardXMLIF* pXMLIF, NICardSetStatusIF* pSIF, NICardGetStatusIF* pGSIF,
                            NICardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(NICardHandler, NICARD_CHILDREN)
};
