// The drop shadow a DVE key frame casts behind its picture: on or off, its
// opacity, the width of its soft edge, its colour and a rectangle that places
// and sizes it. Every key frame embeds exactly one; its section is always
// "Shdw", instance 0, inside the key frame's.
//
// The rectangle is in percent of the window the shadow falls behind: HSize
// and VSize its size as percent of that window's size, HPos and VPos its
// offset from the window's top-left corner as percent of the window's width
// and height. A new shadow is as large as the picture and lies 7 % of its
// width to the right and 10 % of its height below it. A shadow has no status
// values of its own.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/Rect.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Every value of a shadow, once. A mode outside 0..1 in XML turns the shadow
// off (with the store's range message); opacity and edge width are taken as
// they come: only the console limits them. The setters never fail. The
// defaults are given in their own order by SetDefaults.
#define SHADOW_SETTINGS_FIELDS(X)                                                                                 \
    X(Plain, eModeTag, Mode, m_Mode, SetShadowMode, GetShadowMode, NoDefault, Range(0, 1, 0))                     \
    X(Plain, eOpacity, float, m_Opacity, SetShadowOpacity, GetShadowOpacity, NoDefault, Unchecked)                \
    X(Plain, eWidthTag, UINT32, m_EdgeWidth, SetShadowEdgeWidth, GetShadowEdgeWidth, NoDefault, Unchecked)

// The two children: the interfaces name the rectangle first, every walk goes
// colour first. The records label them "CLR" and "RCT"; the handler labels
// its colour handler "BDR:" (see ShadowHandler::DebugMode).
#define SHADOW_COLOR_CHILD(C)                                                                                     \
    C(One, ColorFamily, m_ShadowColor, 0, eColorTag, GetShadowColorXMLIF, GetShadowColorSetIF,                    \
      GetShadowColorGetIF, GetShadowColorSetStatusIF, GetShadowColorGetStatusIF, GetShadowColorCmdIF, "CLR")
#define SHADOW_RECT_CHILD(C)                                                                                      \
    C(One, RectFamily, m_Rect, 0, eRectTag, GetRectXMLIF, GetRectSetIF, GetRectGetIF, GetRectSetStatusIF,         \
      GetRectGetStatusIF, GetRectCmdIF, "RCT")
#define SHADOW_CHILDREN(C) SHADOW_COLOR_CHILD(C) SHADOW_RECT_CHILD(C)

class ShadowXMLIF : public XMLIF
{
public:
    SHADOW_RECT_CHILD(ENTITY_CHILD_XML_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_XML_IF)
};

class ShadowSetIF
{
public:
    virtual ~ShadowSetIF() = default;
    SHADOW_SETTINGS_FIELDS(ENTITY_SET_IF)
    SHADOW_RECT_CHILD(ENTITY_CHILD_SET_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_SET_IF)
};

class ShadowGetIF
{
public:
    virtual ~ShadowGetIF() = default;
    SHADOW_SETTINGS_FIELDS(ENTITY_GET_IF)
    SHADOW_RECT_CHILD(ENTITY_CHILD_GET_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_GET_IF)
};

class ShadowSetStatusIF
{
public:
    virtual ~ShadowSetStatusIF() = default;
    SHADOW_RECT_CHILD(ENTITY_CHILD_SET_STATUS_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_SET_STATUS_IF)
};

class ShadowGetStatusIF
{
public:
    virtual ~ShadowGetStatusIF() = default;
    SHADOW_RECT_CHILD(ENTITY_CHILD_GET_STATUS_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_GET_STATUS_IF)
};

class ShadowCmdIF
{
public:
    virtual ~ShadowCmdIF() = default;
    SHADOW_RECT_CHILD(ENTITY_CHILD_CMD_IF)
    SHADOW_COLOR_CHILD(ENTITY_CHILD_CMD_IF)
};

class ShadowSettings;
class ShadowStatus;
class ShadowHandler;
using ShadowFamily = entity::Family<ShadowXMLIF, ShadowSetIF, ShadowGetIF, ShadowSetStatusIF, ShadowGetStatusIF,
                                    ShadowCmdIF, ShadowSettings, ShadowStatus, ShadowHandler>;

class ShadowSettings : public entity::EntitySettings<ShadowSettings, ShadowXMLIF, ShadowSetIF, ShadowGetIF>
{
public:
    static constexpr eDataLabel kLabel = eShadowTag;
    static constexpr UINT32 kDefaultEdgeWidth = 50;
    static constexpr float kDefaultOpacity = 50.0f;
    static constexpr INT32 kDefaultHPos = 7;
    static constexpr INT32 kDefaultVPos = 10;
    static constexpr UINT32 kDefaultSize = 100;

    // Every value set: off, 50 % opaque, an edge 50 wide, black, and the
    // rectangle 7, 10, 100 x 100.
    ShadowSettings() { SetDefaults(); }
    // An owner's child list builds its children with a number; a shadow has
    // none.
    explicit ShadowSettings(UINT8) : ShadowSettings() {}

    // Through the setters: edge width, mode, opacity; the colour's defaults;
    // the rectangle's four values.
    void SetDefaults();

    // Own values for settings and all queries; with bRecurse the colour and
    // the rectangle, for any query type (the colour writes for any, the
    // rectangle only for settings and all).
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_FIELDS(ShadowSettings, SHADOW_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(ShadowSettings, SHADOW_CHILDREN)
};

class ShadowStatus : public entity::EntityStatus<ShadowStatus, ShadowXMLIF, ShadowSetStatusIF, ShadowGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eShadowTag;

    ShadowStatus() = default;
    explicit ShadowStatus(UINT8) {}

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_STATUS_CHILDREN(ShadowStatus, SHADOW_CHILDREN)
};

class ShadowHandler : public entity::EntityHandler<ShadowHandler, ShadowSettings, ShadowStatus, ShadowCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eShadowTag;
    static constexpr const char* kName = "ShadowHandler";
    static constexpr bool kIgnoreSetterResults = true;
    // A shadow has no XML commands of its own (its children's are read); a
    // missing interface is eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    // The number plays no part in the XML: the section is always instance 0.
    explicit ShadowHandler(UINT8 num = 0) : m_ShadowNum(num) {}

    // SHADOW goes to HandleSHADOW, COLOR to the shadow's colour and RECT to
    // its rectangle; any other number is answered eERR_CMD_NOT_FOUND. A
    // missing pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, ShadowCmdIF* pCmdIF, ShadowSetIF* pIF, ShadowGetIF* pGIF,
                          ShadowXMLIF* pXMLIF, ShadowSetStatusIF* pSIF, ShadowGetStatusIF* pGSIF,
                          ShadowXMLIF* pSXMLIF);
    // The query options, else --edge (0..1000), --mode (0..1) and --opacity
    // (0.0..100.0); the reply is the last setter's result, or
    // eERR_CMD_PARAM_ERROR when no option was usable ("?" lists nothing).
    eSysErrors HandleSHADOW(Command* pCmd, ShadowCmdIF* pCmdIF, ShadowSetIF* pIF, ShadowGetIF* pGIF,
                            ShadowXMLIF* pXMLIF, ShadowSetStatusIF* pSIF, ShadowGetStatusIF* pGSIF,
                            ShadowXMLIF* pSXMLIF);

    // Own mode; the colour handler's with the label followed by "BDR:", the
    // rectangle handler's with it followed by "RCT".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_ShadowNum;

    ENTITY_HANDLER_CHILDREN(ShadowHandler, SHADOW_CHILDREN)
};
