// The multiviewer card (slot 11): 16 windows with their labels and a clock on
// two outputs. Its section "MVCard" holds the output raster and rate
// ("VideoFormat", a plain number here, not the video-timing section of that
// name) and the sync polarity of the DVI output ("DVIPol"), then the layout,
// the clock, the 16 windows, the 2 outputs, the card base and the colours of
// the window borders ("BrdrClr") and of the widescreen markers ("MkrClr").
// The status has no values of its own.
//
// Records write the layout before the clock; the handler reads and answers
// the clock before the layout.
#pragma once

#include "base/ModelTypes.h"
#include "card/Card.h"
#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVClock.h"
#include "mv/MVLayout.h"
#include "mv/MVOutput.h"
#include "mv/MVPIP.h"
#include "mv/MVRecord.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The raster and rate of both outputs.
enum eMVFormat : INT32
{
    eMVFormat_1280x720p_50 = 0,
    eMVFormat_1280x720p_5994 = 1,
    eMVFormat_1366x768p_50 = 2,
    eMVFormat_1366x768p_5994 = 3,
    eMVFormat_1920x1080i_50 = 4,
    eMVFormat_1920x1080i_5994 = 5,
    eMVFormat_1920x1080p_2398 = 6,
    eMVFormat_1920x1080p_24 = 7,
    eMVFormat_1920x1080p_25 = 8,
    eMVFormat_1920x1080p_2997 = 9,
    eMVFormat_1920x1080p_50 = 10,
    eMVFormat_1920x1080p_5994 = 11,
    eMVFormat_1920x1200p_50 = 12,
    eMVFormat_1920x1200p_5994 = 13,
    eMVFormat_Unknown = 14,
};

// Whether a native format lets the multiviewer run in the given output
// format (the touch-screen library asks it by this name).
bool IsOutputFormatSupported(eFrameFormat nFormat, eMVFormat oFormat);

// XML reads 0..14 (else 14, no format) and 0..3 (else 0).
#define MV_CARD_SETTINGS_FIELDS(X)                                                                                \
    X(Plain, eVideoFormat, eMVFormat, m_OutputFormat, SetOutputFormat, GetOutputFormat, eMVFormat_1280x720p_5994, \
      Range(0, 14, static_cast<INT32>(eMVFormat_Unknown)))                                                        \
    X(Plain, eDVISyncPolarityTag, eSyncPolarity, m_DVISyncPolarity, SetDVISyncPolarity, GetDVISyncPolarity,       \
      eSyncPolarity_pHpV, Range(0, 3, static_cast<INT32>(eSyncPolarity_pHpV)))

// The children, one list each, put together in the three orders below.
#define MV_CARD_LAYOUT(C)                                                                                         \
    C(One, MVLayoutFamily, m_MVLayout, 0, eMVLayoutTag, GetMVLayoutXMLIF, GetMVLayoutSetIF, GetMVLayoutGetIF,     \
      GetMVLayoutSetStatusIF, GetMVLayoutGetStatusIF, GetMVLayoutCmdIF, "LAYOUT")
#define MV_CARD_PIPS(C)                                                                                           \
    C(Table, MVPIPFamily, m_MVPIP, 16, eMVPIPTag, GetMVPIPXMLIF, GetMVPIPSetIF, GetMVPIPGetIF,                    \
      GetMVPIPSetStatusIF, GetMVPIPGetStatusIF, GetMVPIPCmdIF, "PIP")
#define MV_CARD_OUTPUTS(C)                                                                                        \
    C(Table, MVOutputFamily, m_MVOutput, 2, eMVOutputTag, GetMVOutputXMLIF, GetMVOutputSetIF, GetMVOutputGetIF,   \
      GetMVOutputSetStatusIF, GetMVOutputGetStatusIF, GetMVOutputCmdIF, "OUT")
#define MV_CARD_CLOCK(C)                                                                                          \
    C(One, MVClockFamily, m_MVClock, 0, eMVClockTag, GetMVClockXMLIF, GetMVClockSetIF, GetMVClockGetIF,           \
      GetMVClockSetStatusIF, GetMVClockGetStatusIF, GetMVClockCmdIF, "CLOCK")
#define MV_CARD_BASE_AND_COLORS(C)                                                                                \
    C(One, CardFamily, m_Card, 0, eCard, GetCardXMLIF, GetCardSetIF, GetCardGetIF, GetCardSetStatusIF,            \
      GetCardGetStatusIF, GetCardCmdIF, "CARD")                                                                   \
    C(One, ColorFamily, m_BorderColor, 0, eBorderColorTag, GetBorderColorXMLIF, GetBorderColorSetIF,              \
      GetBorderColorGetIF, GetBorderColorSetStatusIF, GetBorderColorGetStatusIF, GetBorderColorCmdIF, "BRDR")     \
    C(One, ColorFamily, m_WidescreenMarkerColor, 0, eMarkerColorTag, GetWidescreenMarkerColorXMLIF,               \
      GetWidescreenMarkerColorSetIF, GetWidescreenMarkerColorGetIF, GetWidescreenMarkerColorSetStatusIF,          \
      GetWidescreenMarkerColorGetStatusIF, GetWidescreenMarkerColorCmdIF, "MKR")

// The interfaces' order.
#define MV_CARD_INTERFACE_CHILDREN(C) MV_CARD_LAYOUT(C) MV_CARD_PIPS(C) MV_CARD_OUTPUTS(C) MV_CARD_CLOCK(C) MV_CARD_BASE_AND_COLORS(C)
// What the records write.
#define MV_CARD_CHILDREN(C) MV_CARD_LAYOUT(C) MV_CARD_CLOCK(C) MV_CARD_PIPS(C) MV_CARD_OUTPUTS(C) MV_CARD_BASE_AND_COLORS(C)
// What the handler reads and answers.
#define MV_CARD_HANDLER_CHILDREN(C)                                                                               \
    MV_CARD_CLOCK(C) MV_CARD_LAYOUT(C) MV_CARD_PIPS(C) MV_CARD_OUTPUTS(C) MV_CARD_BASE_AND_COLORS(C)

class MVCardXMLIF : public XMLIF
{
public:
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MVCardGetIF
{
public:
    virtual ~MVCardGetIF() = default;
    MV_CARD_SETTINGS_FIELDS(ENTITY_GET_IF)
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MVCardSetIF
{
public:
    virtual ~MVCardSetIF() = default;
    virtual bool NeedToSetIF() { return true; }
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    MV_CARD_SETTINGS_FIELDS(ENTITY_SET_IF)
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_SET_IF)
};

// No commands of its own.
class MVCardCmdIF
{
public:
    virtual ~MVCardCmdIF() = default;
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MVCardSetStatusIF
{
public:
    virtual ~MVCardSetStatusIF() = default;
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MVCardGetStatusIF
{
public:
    virtual ~MVCardGetStatusIF() = default;
    MV_CARD_INTERFACE_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MVCardSettings : public mv::Settings<MVCardSettings, MVCardXMLIF, MVCardSetIF, MVCardGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMVCard;
    static constexpr std::size_t kWindows = 16;
    static constexpr std::size_t kOutputs = 2;

    // 1280x720p 59.94, positive syncs, black borders, green markers, every
    // window and output numbered with its defaults; all set.
    MVCardSettings();
    // The number only.
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_FIELDS(MVCardSettings, MV_CARD_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(MVCardSettings, MV_CARD_CHILDREN)
};

class MVCardStatus : public mv::Status<MVCardStatus, MVCardXMLIF, MVCardSetStatusIF, MVCardGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMVCard;

    // The number only.
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(MVCardStatus, MV_CARD_CHILDREN)
};

class MVCardHandler : public mv::Handler<MVCardHandler, MVCardSettings, MVCardStatus, MVCardCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eMVCard;
    static constexpr const char* kName = "MVCardHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.
    // ProcessXMLCommand is the pattern's: no command elements of their own, the children's.

    // ProcessXMLSettings (mv::Handler): "VideoFormat" and "DVIPol" (with the settings interface),
    // then clock, layout, windows, outputs, card base, border and marker colours; the last failure.

    explicit MVCardHandler(UINT8 num = 0) : m_num(num) {}


    // TP, COLOR, RASTER, RASTERCOL and MVOUTPUT to the output of "output"
    // (0..1); SRC and MVPIP to the window of "pip" (0..15); CARD, MVCLOCK and
    // MVLAYOUT to the card base, the clock and the layout; MVCARD to
    // HandleMVCARD. A missing or bad window or output number, or another
    // command, is answered -9000. A missing pointer: eERR_NO_IMPLEMENTOR
    // without a reply.
    eSysErrors ProcessCmd(Command* pCmd, MVCardCmdIF* pCmdIF, MVCardSetIF* pIF, MVCardGetIF* pGIF,
                          MVCardXMLIF* pXMLIF, MVCardSetStatusIF* pSIF, MVCardGetStatusIF* pGSIF,
                          MVCardXMLIF* pSXMLIF);
    // The query options; else "format" (0..13) and "dvisyncpol" (0..3) are
    // applied, then "bordercolor" or else "markercolor" hands the whole line
    // to that colour, which replies; otherwise the reply is the last applied
    // option's result, or -9000.
    eSysErrors HandleMVCARD(Command* pCmd, MVCardCmdIF* pCmdIF, MVCardSetIF* pIF, MVCardGetIF* pGIF,
                            MVCardXMLIF* pXMLIF, MVCardSetStatusIF* pSIF, MVCardGetStatusIF* pGSIF,
                            MVCardXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(MVCardHandler, MV_CARD_HANDLER_CHILDREN)
};
