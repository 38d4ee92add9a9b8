// The multiviewer's layout: how the windows are arranged on the outputs (a
// number the card interprets) and the background colour behind them, in
// "MVLayout" instance 0 inside the card's section. The status has no values
// of its own. The layout type can also be reset on the card by command
// ("Reset" in a command document, "reset" on the console).
// Elements: "Type", and the colour's section "Color".
#pragma once

#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVRecord.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The first number is the count of windows; "Clk" has a place for the clock,
// "Equal" windows of one size; L, M, S count large, medium and small windows.
enum eMVLayoutType : INT32
{
    eMVLayoutType_Single_16_2L_14S = 0,
    eMVLayoutType_Single_16_Clk_3L_6M_7S = 1,
    eMVLayoutType_Single_16_Clk_4M_12S = 2,
    eMVLayoutType_Single_14_Clk_3L_4M_7S = 3,
    eMVLayoutType_Single_4_Equal = 4,
    eMVLayoutType_Single_6_Equal_Clk = 5,
    eMVLayoutType_Single_9_Equal = 6,
    eMVLayoutType_Single_12_Equal_Clk = 7,
    eMVLayoutType_Single_16_Equal = 8,
    eMVLayoutType_Dual_16_Clk_4L_12S = 9,
    eMVLayoutType_Dual_16_Clk_2L_4M_10S = 10,
    eMVLayoutType_Dual_16_Clk_2L_14S = 11,
    eMVLayoutType_Dual_16_Clk_2L_6S_2L_6S = 12,
    eMVLayoutType_Dual_16_Clk_6L_10S = 13,
    eMVLayoutType_Dual_14_Clk_2L_12M = 14,
    eMVLayoutType_Dual_16_Clk_2L_3M_5M_6S = 15,
    eMVLayoutType_Dual_13_Clk_2L_7S_4M = 16,
    eMVLayoutType_Dual_15_Clk_2L_6M_7S = 17,
    eMVLayoutType_Dual_12_Equal_Clk = 18,
    eMVLayoutType_Dual_16_Clk_6L_4M_6S = 19,
    eMVLayoutType_Dual_15_Clk_4L_4M_7S = 20,
    eMVLayoutType_Dual_16_Equal_Clk = 21,
    eMVLayoutType_Invalid = 22, // never accepted from outside
};

// The highest layout XML and the console accept.
inline constexpr int kMaxMVLayoutType = eMVLayoutType_Dual_16_Equal_Clk;

// The type; a number outside 0..21 in XML is read as layout 0. Its setter
// traces "MVLayoutSettings::SetLayoutType(<value>)".
#define MV_LAYOUT_SETTINGS_FIELDS(X)                                                                              \
    X(OwnSetter, eMVLayoutTypeTag, eMVLayoutType, m_MVLayoutType, SetMVLayoutType, GetMVLayoutType,              \
      eMVLayoutType_Single_16_2L_14S, Range(0, kMaxMVLayoutType, static_cast<INT32>(eMVLayoutType_Single_16_2L_14S)))

#define MV_LAYOUT_CHILDREN(C)                                                                                     \
    C(One, ColorFamily, m_BGColor, 0, eColorTag, GetBGColorXMLIF, GetBGColorSetIF, GetBGColorGetIF,               \
      GetBGColorSetStatusIF, GetBGColorGetStatusIF, GetBGColorCmdIF, "BG")

class MVLayoutXMLIF : public XMLIF
{
public:
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MVLayoutGetIF
{
public:
    virtual ~MVLayoutGetIF() = default;
    MV_LAYOUT_SETTINGS_FIELDS(ENTITY_GET_IF)
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MVLayoutSetIF
{
public:
    virtual ~MVLayoutSetIF() = default;
    MV_LAYOUT_SETTINGS_FIELDS(ENTITY_SET_IF)
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class MVLayoutCmdIF
{
public:
    virtual ~MVLayoutCmdIF() = default;
    // Asks the card to reset the given layout; the model stores nothing.
    virtual eSysErrors ResetMVLayoutType(eMVLayoutType type) = 0;
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MVLayoutSetStatusIF
{
public:
    virtual ~MVLayoutSetStatusIF() = default;
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MVLayoutGetStatusIF
{
public:
    virtual ~MVLayoutGetStatusIF() = default;
    MV_LAYOUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MVLayoutSettings;
class MVLayoutStatus;
class MVLayoutHandler;
using MVLayoutFamily = entity::Family<MVLayoutXMLIF, MVLayoutSetIF, MVLayoutGetIF, MVLayoutSetStatusIF,
                                      MVLayoutGetStatusIF, MVLayoutCmdIF, MVLayoutSettings, MVLayoutStatus,
                                      MVLayoutHandler>;

class MVLayoutSettings : public mv::Settings<MVLayoutSettings, MVLayoutXMLIF, MVLayoutSetIF, MVLayoutGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMVLayoutTag;

    // Layout 0 on a half-scale grey, all set.
    MVLayoutSettings();

    UINT8 m_num = 0;

    ENTITY_FIELDS(MVLayoutSettings, MV_LAYOUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(MVLayoutSettings, MV_LAYOUT_CHILDREN)
};

class MVLayoutStatus : public mv::Status<MVLayoutStatus, MVLayoutXMLIF, MVLayoutSetStatusIF, MVLayoutGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMVLayoutTag;
    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(MVLayoutStatus, MV_LAYOUT_CHILDREN)
};

class MVLayoutHandler : public mv::Handler<MVLayoutHandler, MVLayoutSettings, MVLayoutStatus, MVLayoutCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eMVLayoutTag;
    static constexpr const char* kName = "MVLayoutHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.

    // ProcessXMLSettings (mv::Handler): "Type" (its setter's result kept), then the colour.

    // "Reset" present (0..21, else 0) goes to ResetMVLayoutType; then the
    // colour's commands.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, MVLayoutCmdIF* pIF);

    // MVLAYOUT to HandleMVLAYOUT; any other number is answered -9000. A
    // missing pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, MVLayoutCmdIF* pCmdIF, MVLayoutSetIF* pIF, MVLayoutGetIF* pGIF,
                          MVLayoutXMLIF* pXMLIF, MVLayoutSetStatusIF* pSIF, MVLayoutGetStatusIF* pGSIF,
                          MVLayoutXMLIF* pSXMLIF);
    // The query options; else "bgcolor" hands the whole line to the colour;
    // else "type" and "reset" (0..21), the reply the last one's result, or
    // -9000 when neither was usable.
    eSysErrors HandleMVLAYOUT(Command* pCmd, MVLayoutCmdIF* pCmdIF, MVLayoutSetIF* pIF, MVLayoutGetIF* pGIF,
                              MVLayoutXMLIF* pXMLIF, MVLayoutSetStatusIF* pSIF, MVLayoutGetStatusIF* pGSIF,
                              MVLayoutXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(MVLayoutHandler, MV_LAYOUT_CHILDREN)
};
