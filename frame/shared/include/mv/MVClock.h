// The multiviewer's clock, "MVClock" instance 0 inside the card's section:
// whether it is shown, where (a position the console limits to 0..15), in
// 24-hour form or not, whether it follows incoming time code (LTC), and its
// background colour. The status tells whether the card detects time code and
// whether its own clock has been set. Command documents and the console set
// the card's running time ("Hour", "Minute", "Second"), which the model does
// not store.
// Elements: "ClckEn", "ClckPos", "Clck24", "ClckLTC", the colour's section
// "Color"; in the status "LTCDetect" and "ClkSet".
#pragma once

#include "base/ModelTypes.h"
#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVRecord.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The modes read 0..1 (else off); the position is any byte in XML.
#define MV_CLOCK_SETTINGS_FIELDS(X)                                                                               \
    X(Plain, eClockEnableTag, Mode, m_ClockEnable, SetClockEnable, GetClockEnable, Mode_Off,                      \
      Range(0, 1, static_cast<INT32>(Mode_Off)))                                                                  \
    X(Plain, eClockPositionTag, UINT8, m_ClockPosition, SetClockPosition, GetClockPosition, 0, Unchecked)         \
    X(Plain, eClock24HourModeTag, Mode, m_Clock24HourMode, SetClock24HourMode, GetClock24HourMode, Mode_Off,      \
      Range(0, 1, static_cast<INT32>(Mode_Off)))                                                                  \
    X(Plain, eClockLTCModeTag, Mode, m_ClockLTCMode, SetClockLTCMode, GetClockLTCMode, Mode_Off,                  \
      Range(0, 1, static_cast<INT32>(Mode_Off)))

// Any byte; the setters are silent.
#define MV_CLOCK_STATUS_FIELDS(X)                                                                                 \
    X(Quiet, eLTCDetectedTag, UINT8, m_LTCDetected, SetLTCDetected, GetLTCDetected, 0, Unchecked)             \
    X(Quiet, eClockIsSetTag, UINT8, m_ClockIsSet, SetClockIsSet, GetClockIsSet, 0, Unchecked)

#define MV_CLOCK_CHILDREN(C)                                                                                      \
    C(One, ColorFamily, m_ClockBGColor, 0, eColorTag, GetClockBGColorXMLIF, GetClockBGColorSetIF,                 \
      GetClockBGColorGetIF, GetClockBGColorSetStatusIF, GetClockBGColorGetStatusIF, GetClockBGColorCmdIF, "BG")

class MVClockXMLIF : public XMLIF
{
public:
    MV_CLOCK_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MVClockGetIF
{
public:
    virtual ~MVClockGetIF() = default;
    MV_CLOCK_SETTINGS_FIELDS(ENTITY_GET_IF)
    MV_CLOCK_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MVClockSetIF
{
public:
    virtual ~MVClockSetIF() = default;
    MV_CLOCK_SETTINGS_FIELDS(ENTITY_SET_IF)
    MV_CLOCK_CHILDREN(ENTITY_CHILD_SET_IF)
};

// Set the card's running time.
class MVClockCmdIF
{
public:
    virtual ~MVClockCmdIF() = default;
    virtual eSysErrors SetClockHour(unsigned short hour) = 0;
    virtual eSysErrors SetClockMinute(unsigned short minute) = 0;
    virtual eSysErrors SetClockSecond(unsigned short second) = 0;
    MV_CLOCK_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MVClockSetStatusIF
{
public:
    virtual ~MVClockSetStatusIF() = default;
    MV_CLOCK_STATUS_FIELDS(ENTITY_SET_IF)
    MV_CLOCK_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MVClockGetStatusIF
{
public:
    virtual ~MVClockGetStatusIF() = default;
    MV_CLOCK_STATUS_FIELDS(ENTITY_GET_IF)
    MV_CLOCK_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MVClockSettings;
class MVClockStatus;
class MVClockHandler;
using MVClockFamily = entity::Family<MVClockXMLIF, MVClockSetIF, MVClockGetIF, MVClockSetStatusIF, MVClockGetStatusIF,
                                     MVClockCmdIF, MVClockSettings, MVClockStatus, MVClockHandler>;

class MVClockSettings : public mv::Settings<MVClockSettings, MVClockXMLIF, MVClockSetIF, MVClockGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMVClockTag;

    // Hidden, position 0, 12-hour, own clock, on black; all set.
    MVClockSettings() { ApplyDefaults(); }

    UINT8 m_num = 0;

    ENTITY_FIELDS(MVClockSettings, MV_CLOCK_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(MVClockSettings, MV_CLOCK_CHILDREN)
};

class MVClockStatus : public mv::Status<MVClockStatus, MVClockXMLIF, MVClockSetStatusIF, MVClockGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMVClockTag;

    // No time code, clock not set; both set.
    MVClockStatus() { ApplyDefaults(); }

    UINT8 m_num = 0;

    ENTITY_FIELDS(MVClockStatus, MV_CLOCK_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(MVClockStatus, MV_CLOCK_CHILDREN)
};

class MVClockHandler : public mv::Handler<MVClockHandler, MVClockSettings, MVClockStatus, MVClockCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eMVClockTag;
    static constexpr const char* kName = "MVClockHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.

    // ProcessXMLSettings (mv::Handler): the settings values, the status values, then the colour.

    // "Hour", "Minute" and "Second" present (any 16-bit number) set the
    // card's time, then the colour's commands; the last failure.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, MVClockCmdIF* pIF);

    // MVCLOCK to HandleMVCLOCK; any other number is answered -9000. A missing
    // pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, MVClockCmdIF* pCmdIF, MVClockSetIF* pIF, MVClockGetIF* pGIF,
                          MVClockXMLIF* pXMLIF, MVClockSetStatusIF* pSIF, MVClockGetStatusIF* pGSIF,
                          MVClockXMLIF* pSXMLIF);
    // "color" hands the whole line to the colour first; else the query
    // options; else "enable", "position" (0..15), "24hourmode", "LTCmode",
    // "hour" (0..23), "min" and "sec" (0..59), the reply the last applied
    // option's result, or -9000.
    eSysErrors HandleMVCLOCK(Command* pCmd, MVClockCmdIF* pCmdIF, MVClockSetIF* pIF, MVClockGetIF* pGIF,
                             MVClockXMLIF* pXMLIF, MVClockSetStatusIF* pSIF, MVClockGetStatusIF* pGSIF,
                             MVClockXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(MVClockHandler, MV_CLOCK_CHILDREN)
};
