// One of the multiviewer's 16 windows, "MVPIP" numbered 0 to 15 inside the
// card's section: whether it is shown, its under-monitor display (UMD) text
// and whether that text is the user's own, the source it shows ("PIPSrc") and
// two UMD background colours, the one the user chose ("UsrUMDClr") and the
// one shown ("UMDClr"). Elements: "Mode", "UMDCustom", "Title". The status
// has no values of its own. Init(k) gives window k its default title and
// source.
#pragma once

#include "base/ModelTypes.h"
#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVRecord.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "xml/DataLabels.h"

class Command;

// On/off (0..1, else off) and custom text (0..1, else off); the title is kept
// as given, and written without its leading blanks (not at all when blank).
#define MV_PIP_SETTINGS_FIELDS(X)                                                                                 \
    X(Plain, eModeTag, Mode, m_Mode, SetPIPEnable, GetPIPEnable, Mode_On, Range(0, 1, static_cast<INT32>(Mode_Off))) \
    X(Plain, eUMDCustomModeTag, Mode, m_UMDCustomMode, SetUMDTextCustom, GetUMDTextCustom, Mode_Off,             \
      Range(0, 1, static_cast<INT32>(Mode_Off)))                                                                  \
    X(Plain, eTitleTag, std::string, m_Title, SetUMDTitle, GetUMDTitle, " ", Unchecked)

#define MV_PIP_CHILDREN(C)                                                                                        \
    C(One, SrcFamily, m_PIPSrc, 0, ePIPSrcTag, GetPIPSrcXMLIF, GetPIPSrcSetIF, GetPIPSrcGetIF,                    \
      GetPIPSrcSetStatusIF, GetPIPSrcGetStatusIF, GetPIPSrcCmdIF, "SRC")                                          \
    C(One, ColorFamily, m_UserUMDColor, 0, eUserUMDColorTag, GetUserUMDColorXMLIF, GetUserUMDColorSetIF,          \
      GetUserUMDColorGetIF, GetUserUMDColorSetStatusIF, GetUserUMDColorGetStatusIF, GetUserUMDColorCmdIF, "USRUMD") \
    C(One, ColorFamily, m_UMDColor, 0, eUMDColorTag, GetUMDColorXMLIF, GetUMDColorSetIF, GetUMDColorGetIF,        \
      GetUMDColorSetStatusIF, GetUMDColorGetStatusIF, GetUMDColorCmdIF, "UMD")

class MVPIPXMLIF : public XMLIF
{
public:
    MV_PIP_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MVPIPGetIF
{
public:
    virtual ~MVPIPGetIF() = default;
    MV_PIP_SETTINGS_FIELDS(ENTITY_GET_IF)
    MV_PIP_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MVPIPSetIF
{
public:
    virtual ~MVPIPSetIF() = default;
    MV_PIP_SETTINGS_FIELDS(ENTITY_SET_IF)
    MV_PIP_CHILDREN(ENTITY_CHILD_SET_IF)
};

// No commands of its own.
class MVPIPCmdIF
{
public:
    virtual ~MVPIPCmdIF() = default;
    MV_PIP_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MVPIPSetStatusIF
{
public:
    virtual ~MVPIPSetStatusIF() = default;
    MV_PIP_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MVPIPGetStatusIF
{
public:
    virtual ~MVPIPGetStatusIF() = default;
    MV_PIP_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MVPIPSettings;
class MVPIPStatus;
class MVPIPHandler;
using MVPIPFamily = entity::Family<MVPIPXMLIF, MVPIPSetIF, MVPIPGetIF, MVPIPSetStatusIF, MVPIPGetStatusIF,
                                   MVPIPCmdIF, MVPIPSettings, MVPIPStatus, MVPIPHandler>;

class MVPIPSettings : public mv::Settings<MVPIPSettings, MVPIPXMLIF, MVPIPSetIF, MVPIPGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMVPIPTag;
    static constexpr std::size_t kWindows = 16;

    // Instance 0, shown, title " ", the source defaults, both UMD colours
    // colour bucket 4; all set.
    MVPIPSettings();
    // The same, then Init(num).
    explicit MVPIPSettings(UINT8 num) : MVPIPSettings() { Init(num); }

    // The number, and for windows 0 to 15 the default title and source (as
    // set values); another number is stored only.
    void Init(UINT8 num);

    UINT8 m_num = 0;

    ENTITY_FIELDS(MVPIPSettings, MV_PIP_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(MVPIPSettings, MV_PIP_CHILDREN)
};

class MVPIPStatus : public mv::Status<MVPIPStatus, MVPIPXMLIF, MVPIPSetStatusIF, MVPIPGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMVPIPTag;

    explicit MVPIPStatus(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(MVPIPStatus, MV_PIP_CHILDREN)
};

class MVPIPHandler : public entity::EntityHandler<MVPIPHandler, MVPIPSettings, MVPIPStatus, MVPIPCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eMVPIPTag;
    static constexpr const char* kName = "MVPIPHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.
    // ProcessXMLCommand is the pattern's: no command elements of their own, the children's.

    explicit MVPIPHandler(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    // "Mode", "UMDCustom" and "Title" present (an empty "Title" sets the
    // empty text; the setters' results are not kept), then the source and
    // the two colours with both of their interfaces; the last child failure.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, MVPIPSetIF* pIF, MVPIPSetStatusIF* pStatusIF);

    // SRC to the source, MVPIP to HandleMVPIP; any other number is answered
    // -9000. A missing pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, MVPIPCmdIF* pCmdIF, MVPIPSetIF* pIF, MVPIPGetIF* pGIF, MVPIPXMLIF* pXMLIF,
                          MVPIPSetStatusIF* pSIF, MVPIPGetStatusIF* pGSIF, MVPIPXMLIF* pSXMLIF);
    // The query options; else "enable" (0..1) and "t" (the title) are
    // applied, then "userumdcolor" or else "umdcolor" hands the whole line to
    // that colour, which replies; otherwise the reply is the last applied
    // option's result, or -9000.
    eSysErrors HandleMVPIP(Command* pCmd, MVPIPCmdIF* pCmdIF, MVPIPSetIF* pIF, MVPIPGetIF* pGIF, MVPIPXMLIF* pXMLIF,
                           MVPIPSetStatusIF* pSIF, MVPIPGetStatusIF* pGSIF, MVPIPXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(MVPIPHandler, MV_PIP_CHILDREN)
};
