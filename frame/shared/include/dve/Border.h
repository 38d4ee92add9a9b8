// The border drawn around the picture of a DVE key frame: its kind, its
// width, the unit of the width and its colour. Every key frame embeds exactly
// one; its section is always "Brdr", instance 0, inside the key frame's. The
// width counts pixels, or percent of the key frame's output-window width
// (p percent of a window w wide is w * p / 100 pixels). A border has no status
// values of its own: its status is its colour's.
#pragma once

#include <string>

#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum eUnitType : INT32
{
    eUnitType_Pixel = 0,
    eUnitType_Percentage = 1,
};

enum eBorderType : INT32
{
    eBorderType_Off = 0,
    eBorderType_Hard = 1,
    eBorderType_Soft = 2,
    eBorderType_Halo = 3,
    eBorderType_HaloIn = 4,
    eBorderType_HaloOut = 5,
};

// Every value of a border, once. An enumeration read from XML outside its
// range becomes 0 (with the store's range message); the width is taken as it
// comes, even negative: only the console limits it. The setters never fail.
#define BORDER_SETTINGS_FIELDS(X)                                                                                 \
    X(Plain, eUnitTypeTag, eUnitType, m_UnitType, SetBorderUnitType, GetBorderUnitType, eUnitType_Percentage,    \
      Range(0, 1, 0))                                                                                             \
    X(Plain, eBorderTypeTag, eBorderType, m_BorderType, SetBorderType, GetBorderType, eBorderType_Off,            \
      Range(0, 5, 0))                                                                                             \
    X(Plain, eBorderWidthTag, float, m_BorderWidth, SetBorderWidth, GetBorderWidth, 2.0f, Unchecked)

// The colour, once. The records label it "CLR"; the handler labels its
// colour handler "BDR:" (see BorderHandler::DebugMode).
#define BORDER_CHILDREN(C)                                                                                        \
    C(One, ColorFamily, m_BorderColor, 0, eColorTag, GetBorderColorXMLIF, GetBorderColorSetIF,                    \
      GetBorderColorGetIF, GetBorderColorSetStatusIF, GetBorderColorGetStatusIF, GetBorderColorCmdIF, "CLR")

class BorderXMLIF : public XMLIF
{
public:
    BORDER_CHILDREN(ENTITY_CHILD_XML_IF)
};

class BorderSetIF
{
public:
    virtual ~BorderSetIF() = default;
    BORDER_SETTINGS_FIELDS(ENTITY_SET_IF)
    BORDER_CHILDREN(ENTITY_CHILD_SET_IF)
};

class BorderGetIF
{
public:
    virtual ~BorderGetIF() = default;
    BORDER_SETTINGS_FIELDS(ENTITY_GET_IF)
    BORDER_CHILDREN(ENTITY_CHILD_GET_IF)
};

class BorderSetStatusIF
{
public:
    virtual ~BorderSetStatusIF() = default;
    BORDER_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class BorderGetStatusIF
{
public:
    virtual ~BorderGetStatusIF() = default;
    BORDER_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class BorderCmdIF
{
public:
    virtual ~BorderCmdIF() = default;
    BORDER_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class BorderSettings;
class BorderStatus;
class BorderHandler;
using BorderFamily = entity::Family<BorderXMLIF, BorderSetIF, BorderGetIF, BorderSetStatusIF, BorderGetStatusIF,
                                    BorderCmdIF, BorderSettings, BorderStatus, BorderHandler>;

class BorderSettings : public entity::EntitySettings<BorderSettings, BorderXMLIF, BorderSetIF, BorderGetIF>
{
public:
    static constexpr eDataLabel kLabel = eBorderTag;
    // The grey of a new border's colour.
    static constexpr UINT16 kDefaultColorY = 0xBF33;

    // Every value set: percent, off, 2.0 wide, a local grey colour.
    BorderSettings() { SetDefaults(); }
    // An owner's child list builds its children with a number; a border has
    // none.
    explicit BorderSettings(UINT8) : BorderSettings() {}

    void SetDefaults();

    // Own values for settings and all queries; with bRecurse the colour, for
    // any query type (so a status query yields the colour alone).
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_FIELDS(BorderSettings, BORDER_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(BorderSettings, BORDER_CHILDREN)
};

class BorderStatus : public entity::EntityStatus<BorderStatus, BorderXMLIF, BorderSetStatusIF, BorderGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eBorderTag;

    BorderStatus() = default;
    explicit BorderStatus(UINT8) {}

    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_STATUS_CHILDREN(BorderStatus, BORDER_CHILDREN)
};

class BorderHandler : public entity::EntityHandler<BorderHandler, BorderSettings, BorderStatus, BorderCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eBorderTag;
    static constexpr const char* kName = "BorderHandler";
    static constexpr bool kIgnoreSetterResults = true;
    // A border has no XML commands of its own (its children's are read); a
    // missing interface is eERR_FAILED.
    static constexpr eSysErrors kMissingCmdIF = eERR_FAILED;

    // The number plays no part in the XML: the section is always instance 0.
    explicit BorderHandler(UINT8 num = 0) : m_BorderNum(num) {}

    // BORDER goes to HandleBORDER and COLOR to the border's colour; any other
    // number is answered eERR_CMD_NOT_FOUND. A missing pointer:
    // eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, BorderCmdIF* pCmdIF, BorderSetIF* pIF, BorderGetIF* pGIF,
                          BorderXMLIF* pXMLIF, BorderSetStatusIF* pSIF, BorderGetStatusIF* pGSIF,
                          BorderXMLIF* pSXMLIF);
    // The query options, else --utype (0..1), --btype (0..5) and --bwidth
    // (0.0..2048.0); the reply is the last setter's result, or
    // eERR_CMD_PARAM_ERROR when no option was usable ("?" lists nothing).
    eSysErrors HandleBORDER(Command* pCmd, BorderCmdIF* pCmdIF, BorderSetIF* pIF, BorderGetIF* pGIF,
                            BorderXMLIF* pXMLIF, BorderSetStatusIF* pSIF, BorderGetStatusIF* pGSIF,
                            BorderXMLIF* pSXMLIF);

    // Own mode, and the colour handler's with the label followed by "BDR:".
    void DebugMode(UINT16 level, const std::string& label, bool showtime);

    UINT8 m_BorderNum;

    ENTITY_HANDLER_CHILDREN(BorderHandler, BORDER_CHILDREN)
};
