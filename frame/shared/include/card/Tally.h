// The system card's tally node: the 32-bit state word the frame reports, the
// command words "Set" and "Clear" that switch tally outputs on and off (bit n
// is output n), and the text command TALLY. The settings hold nothing.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The state word starts at 0, set; its setter traces its own name.
#define TALLY_STATUS_FIELDS(X) X(OwnSetter, eStateTag, UINT32, m_State, SetState, GetState, 0u, Unchecked)

class TallySetIF
{
public:
    virtual ~TallySetIF() = default;
};

class TallyGetIF
{
public:
    virtual ~TallyGetIF() = default;
};

class TallySetStatusIF
{
public:
    virtual ~TallySetStatusIF() = default;
    TALLY_STATUS_FIELDS(ENTITY_SET_IF)
};

class TallyGetStatusIF
{
public:
    virtual ~TallyGetStatusIF() = default;
    TALLY_STATUS_FIELDS(ENTITY_GET_IF)
};

class TallyCmdIF
{
public:
    virtual ~TallyCmdIF() = default;
    virtual eSysErrors Set(UINT32 mask) = 0;
    virtual eSysErrors Clear(UINT32 mask) = 0;
};

class TallySettings;
class TallyStatus;
class TallyHandler;
using TallyFamily = entity::Family<XMLIF, TallySetIF, TallyGetIF, TallySetStatusIF, TallyGetStatusIF, TallyCmdIF,
                                   TallySettings, TallyStatus, TallyHandler>;

// No values; the section is always instance 0 and is never left behind.
class TallySettings : public entity::EntitySettings<TallySettings, XMLIF, TallySetIF, TallyGetIF>
{
public:
    TallySettings(UINT8, eDataLabel label) : m_label(label) {}
    UINT8 m_num = 0;
    eDataLabel m_label;
};

class TallyStatus : public entity::EntityStatus<TallyStatus, XMLIF, TallySetStatusIF, TallyGetStatusIF>
{
public:
    TallyStatus(UINT8 num, eDataLabel label) : m_num(num), m_label(label) { ApplyDefaults(); }
    TallyStatus(const TallyStatus&) = default;
    TallyStatus& operator=(const TallyStatus&) = default;

    // The state word when set, for any query type.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num;
    eDataLabel m_label;

    ENTITY_FIELDS(TallyStatus, TALLY_STATUS_FIELDS)
};

class TallyHandler : public entity::EntityHandler<TallyHandler, TallySettings, TallyStatus, TallyCmdIF>
{
public:
    // An incoming "State" is applied; the setter's result is not looked at.
    static constexpr bool kIgnoreSetterResults = true;

    TallyHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}

    // "Set" then "Clear" to the command interface. No "Tally" section, or a
    // word missing from it (the other is still carried out), is
    // eERR_NOT_FOUND; the command results are not looked at.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, TallyCmdIF* pIF);

    // TALLY: "?" answers the frame's tally word as " -t <decimal>" (read from
    // the frame model, not through the interfaces given: without a frame
    // model eERR_POINTER_INVALID); otherwise -s and then -c, hexadecimal
    // words, to Set and Clear, the reply being the last failure of the two.
    // A missing pointer: eERR_NO_IMPLEMENTOR; another number:
    // eERR_CMD_NOT_FOUND; neither with a reply.
    eSysErrors ProcessCmd(Command* pCmd, TallySetIF* pIF, TallyGetIF* pGIF, TallyCmdIF* pCmdIF);
    eSysErrors HandleTALLY(Command* pCmd, TallySetIF* pIF, TallyGetIF* pGIF, TallyCmdIF* pCmdIF);

    UINT8 m_num;
    eDataLabel m_label;
};
