// A colour of the frame: 16-bit Y, Cr and Cb (0x8000 is the neutral colour
// difference) and a type that says whether the triple itself is meant or one
// of the 11 colour buckets. Reusable: each owner embeds one settings record,
// one status record and one handler, all with the same number and label.
#pragma once

#include "color/ColorTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"

// Every value of a colour, once. XML values are taken as they come: the type
// is not limited to -2..10. The type has no default of its own: the owner
// gives it.
#define COLOR_SETTINGS_FIELDS(X)                                                                                  \
    X(Plain, eTypeTag, eColorType, m_Type, SetType, GetType, NoDefault, Unchecked)                               \
    X(Plain, eYTag, UINT16, m_Y, SetY, GetY, kDefaultY, Unchecked)                                               \
    X(Plain, eCrTag, UINT16, m_Cr, SetCr, GetCr, kNeutral, Unchecked)                                            \
    X(Plain, eCbTag, UINT16, m_Cb, SetCb, GetCb, kNeutral, Unchecked)

class ColorXMLIF : public XMLIF
{
};

class ColorSetIF
{
public:
    virtual ~ColorSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    COLOR_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class ColorGetIF
{
public:
    virtual ~ColorGetIF() = default;
    COLOR_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class ColorSetStatusIF
{
public:
    virtual ~ColorSetStatusIF() = default;
};

class ColorGetStatusIF
{
public:
    virtual ~ColorGetStatusIF() = default;
};

class ColorCmdIF
{
public:
    virtual ~ColorCmdIF() = default;
};

// Y, Cr and Cb of a 16-bit R, G, B triple, through SetY, SetCr and SetCb;
// the last failure.
eSysErrors SetRGB(ColorSetIF* pIF, UINT16 r, UINT16 g, UINT16 b);

class ColorSettings;
class ColorStatus;
class ColorHandler;
using ColorFamily = entity::Family<ColorXMLIF, ColorSetIF, ColorGetIF, ColorSetStatusIF, ColorGetStatusIF, ColorCmdIF,
                                   ColorSettings, ColorStatus, ColorHandler>;

class ColorSettings : public entity::EntitySettings<ColorSettings, ColorXMLIF, ColorSetIF, ColorGetIF>
{
public:
    static constexpr UINT16 kDefaultY = 0x1000;
    static constexpr UINT16 kNeutral = 0x8000;

    // Instance 0, "Color", local.
    ColorSettings() { SetDefaults(); }
    ColorSettings(UINT8 num, eDataLabel label, eColorType defaultType = eColorType_Local)
        : m_num(num), m_label(label), m_defaultType(defaultType)
    {
        SetDefaults();
    }

    // The owner's default type, then black.
    void SetDefaults()
    {
        SetType(m_defaultType);
        ApplyDefaults();
    }

    // Writes the set values whatever the query type: the owner decides by
    // calling it or not.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    eDataLabel m_label = eColorTag;
    eColorType m_defaultType = eColorType_Local; // given by SetDefaults, never written

    ENTITY_FIELDS(ColorSettings, COLOR_SETTINGS_FIELDS)
};

// A colour has no status values; owners embed it all the same.
class ColorStatus : public entity::EntityStatus<ColorStatus, ColorXMLIF, ColorSetStatusIF, ColorGetStatusIF>
{
public:
    ColorStatus(UINT8 num = 0, eDataLabel label = eColorTag) : m_num(num), m_label(label) {}

    // Opens and drops its section: nothing to write.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    eDataLabel m_label = eColorTag;
};

class ColorHandler : public entity::EntityHandler<ColorHandler, ColorSettings, ColorStatus, ColorCmdIF>
{
public:
    static constexpr const char* kName = "ColorHandler";
    // Reads "Type", "Y", "Cr", "Cb" between one StartChunk and one EndChunk;
    // the status interface is given nothing.
    static constexpr bool kReadInChunk = true;

    ColorHandler(UINT8 num = 0, eDataLabel label = eColorTag) : m_num(num), m_label(label) {}

    // COLOR and the owners' commands that carry a colour (TP, RASTERCOL,
    // CBUCKETS, MVCARD, MVPIP, MVCLOCK, MVLAYOUT) go to HandleCOLOR; any other
    // number is -9000 without a reply (the calling owner answers).
    eSysErrors ProcessCmd(Command* pCmd, ColorCmdIF* pCmdIF, ColorSetIF* pIF, ColorGetIF* pGIF, ColorXMLIF* pXMLIF,
                          ColorSetStatusIF* pSIF, ColorGetStatusIF* pGSIF, ColorXMLIF* pSXMLIF);
    eSysErrors HandleCOLOR(Command* pCmd, ColorCmdIF* pCmdIF, ColorSetIF* pIF, ColorGetIF* pGIF, ColorXMLIF* pXMLIF,
                           ColorSetStatusIF* pSIF, ColorGetStatusIF* pGSIF, ColorXMLIF* pSXMLIF);

    UINT8 m_num;
    eDataLabel m_label;
};
