// The system card's general-purpose inputs and outputs: what the frame
// reports of them (one 32-bit word for the outputs and one for the inputs,
// bit 0 the first line) and the commands that switch output bits on or off.
// The settings hold nothing. The section is always "GPIO", instance 0,
// inside the system card's: the family carries no label and no number.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Both words start at 0, set; each setter traces its own name at level 1.
#define GPIO_STATUS_FIELDS(X)                                                                                     \
    X(OwnSetter, eGPOStateTag, UINT32, m_GPOState, SetGPOState, GetGPOState, 0u, Unchecked)                     \
    X(OwnSetter, eGPIStateTag, UINT32, m_GPIState, SetGPIState, GetGPIState, 0u, Unchecked)

class GPIOSetIF
{
public:
    virtual ~GPIOSetIF() = default;
};

class GPIOGetIF
{
public:
    virtual ~GPIOGetIF() = default;
};

class GPIOSetStatusIF
{
public:
    virtual ~GPIOSetStatusIF() = default;
    GPIO_STATUS_FIELDS(ENTITY_SET_IF)
};

class GPIOGetStatusIF
{
public:
    virtual ~GPIOGetStatusIF() = default;
    GPIO_STATUS_FIELDS(ENTITY_GET_IF)
};

class GPIOCmdIF
{
public:
    virtual ~GPIOCmdIF() = default;
    // The output bits to switch on.
    virtual eSysErrors SetGPO(UINT32 mask) = 0;
    // The output bits to switch off.
    virtual eSysErrors ClearGPO(UINT32 mask) = 0;
};

class GPIOSettings;
class GPIOStatus;
class GPIOHandler;
using GPIOFamily = entity::Family<XMLIF, GPIOSetIF, GPIOGetIF, GPIOSetStatusIF, GPIOGetStatusIF, GPIOCmdIF,
                                  GPIOSettings, GPIOStatus, GPIOHandler>;

// No values: SetAll and UnSetAll do nothing, AnythingSet is false, and ToXML
// leaves no "GPIO" element behind (one that already holds the status words
// stays as it is).
class GPIOSettings : public entity::EntitySettings<GPIOSettings, XMLIF, GPIOSetIF, GPIOGetIF>
{
public:
    static constexpr eDataLabel kLabel = eGPIOTag;
    GPIOSettings() = default;
    // Owners build their children with a number; the section has none.
    explicit GPIOSettings(UINT8) {}

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
};

class GPIOStatus : public entity::EntityStatus<GPIOStatus, XMLIF, GPIOSetStatusIF, GPIOGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eGPIOTag;
    GPIOStatus() { ApplyDefaults(); }
    explicit GPIOStatus(UINT8) : GPIOStatus() {}
    GPIOStatus(const GPIOStatus&) = default;
    GPIOStatus& operator=(const GPIOStatus&) = default;

    // The set words for any query type (the system card decides when to ask).
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_FIELDS(GPIOStatus, GPIO_STATUS_FIELDS)
};

class GPIOHandler : public entity::EntityHandler<GPIOHandler, GPIOSettings, GPIOStatus, GPIOCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eGPIOTag;
    GPIOHandler() = default;
    explicit GPIOHandler(UINT8) {}

    // The words present are passed to the status setters; an absent one is
    // skipped and no read or setter result is reported: eERR_OK once an
    // interface is given.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, GPIOSetIF* pIF, GPIOSetStatusIF* pStatusIF);
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, XMLIF* pXMLIF,
                               XMLIF* pStatusXMLIF, eXMLQueryType eQuery);
    // "Set" then "Clear" (unsigned words) to SetGPO and ClearGPO, their
    // results not kept; no "GPIO" section is the store's not-found code.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, GPIOCmdIF* pIF);

    // GPIO: -s and -c with hexadecimal words; the query is answered 0 and
    // changes nothing. A missing pointer: eERR_NO_IMPLEMENTOR; another
    // command number: eERR_CMD_NOT_FOUND; neither without a reply.
    eSysErrors ProcessCmd(Command* pCmd, GPIOSetIF* pIF, GPIOGetIF* pGIF, GPIOCmdIF* pCmdIF);
    eSysErrors HandleGPIO(Command* pCmd, GPIOSetIF* pIF, GPIOGetIF* pGIF, GPIOCmdIF* pCmdIF);
};
