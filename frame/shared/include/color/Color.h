// A colour of the frame: 16-bit Y, Cr and Cb (0x8000 is the neutral colour
// difference) and a type that says whether the triple itself is meant or one
// of the 11 colour buckets. Reusable: each owner embeds one settings record,
// one status record and one handler, all with the same number and label.
#pragma once

#include "color/ColorTypes.h"
#include "entity/Entity.h"

class ColorXMLIF : public XMLIF
{
};

class ColorSetIF
{
public:
    virtual ~ColorSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    virtual eSysErrors SetType(eColorType eType) = 0;
    virtual eSysErrors SetY(UINT16 uiY) = 0;
    virtual eSysErrors SetCr(UINT16 uiCr) = 0;
    virtual eSysErrors SetCb(UINT16 uiCb) = 0;
};

class ColorGetIF
{
public:
    virtual ~ColorGetIF() = default;
    virtual eColorType GetType() = 0;
    virtual UINT16 GetY() = 0;
    virtual UINT16 GetCr() = 0;
    virtual UINT16 GetCb() = 0;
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

class ColorSettings : public entity::EntitySettings<ColorSettings, ColorXMLIF, ColorSetIF, ColorGetIF>
{
public:
    static constexpr UINT16 kDefaultY = 0x1000;
    static constexpr UINT16 kNeutral = 0x8000;

    // Instance 0, "Color", local.
    ColorSettings() { SetDefaults(); }
    ColorSettings(UINT8 num, eDataLabel label, eColorType defaultType)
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

    eSysErrors SetType(eColorType eType) override
    {
        return StoreField(m_Type, m_TypeIsSet, eType, "ColorSettings::SetType");
    }
    eSysErrors SetY(UINT16 uiY) override { return StoreField(m_Y, m_YIsSet, uiY, "ColorSettings::SetY"); }
    eSysErrors SetCr(UINT16 uiCr) override { return StoreField(m_Cr, m_CrIsSet, uiCr, "ColorSettings::SetCr"); }
    eSysErrors SetCb(UINT16 uiCb) override { return StoreField(m_Cb, m_CbIsSet, uiCb, "ColorSettings::SetCb"); }
    eColorType GetType() override { return m_Type; }
    UINT16 GetY() override { return m_Y; }
    UINT16 GetCr() override { return m_Cr; }
    UINT16 GetCb() override { return m_Cb; }

    // XML values are taken as they come: the type is not limited to -2..10.
    static auto Fields()
    {
        using S = ColorSettings;
        using namespace entity;
        return std::tuple{
            Field(eTypeTag, &S::m_Type, &S::m_TypeIsSet, &ColorSetIF::SetType, &ColorGetIF::GetType, NoDefault,
                  Unchecked),
            Field(eYTag, &S::m_Y, &S::m_YIsSet, &ColorSetIF::SetY, &ColorGetIF::GetY, kDefaultY, Unchecked),
            Field(eCrTag, &S::m_Cr, &S::m_CrIsSet, &ColorSetIF::SetCr, &ColorGetIF::GetCr, kNeutral, Unchecked),
            Field(eCbTag, &S::m_Cb, &S::m_CbIsSet, &ColorSetIF::SetCb, &ColorGetIF::GetCb, kNeutral, Unchecked),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eColorTag;
    eColorType m_defaultType = eColorType_Local; // given by SetDefaults, never written
    eColorType m_Type = eColorType_Local;
    bool m_TypeIsSet = false;
    UINT16 m_Y = kDefaultY;
    bool m_YIsSet = false;
    UINT16 m_Cr = kNeutral;
    bool m_CrIsSet = false;
    UINT16 m_Cb = kNeutral;
    bool m_CbIsSet = false;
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

    ColorHandler(UINT8 num = 0, eDataLabel label = eColorTag) : m_num(num), m_label(label) {}

    // Reads "Type", "Y", "Cr", "Cb" between one StartChunk and one EndChunk;
    // the status interface is given nothing.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, ColorSetIF* pIF, ColorSetStatusIF* pStatusIF);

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
