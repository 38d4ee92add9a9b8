// A widescreen wall: one picture across several screens, each fed by one of
// the six universal output channels (two per card in slots 11, 12 and 13).
// The frame keeps three, numbered 0..2. Its settings name it, choose its
// layout, say which channels are its screens, and set the edge blending of
// neighbouring screens and where the source picture sits on the wall; it has
// no status values. The section is "Widescreen" with the wall's number, with
// no child sections; its one XML command is "Reset". No text command.
#pragma once

#include <array>

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

// The layout: screens across, then down.
enum eWidescreenType : INT32
{
    eWidescreenType_None = 0,
    eWidescreenType_2_1 = 1,
    eWidescreenType_3_1 = 2,
    eWidescreenType_1_2 = 3,
    eWidescreenType_2_2 = 4,
    eWidescreenType_3_2 = 5,
};

// The screens are numbered as eUOScreen (base/ModelTypes.h).

// The values before and after the six screen flags, which are the family's
// own (one setter and one getter taking the screen number). No setter traces
// or checks a range; a layout outside 0..5 and a feather mode outside 0..1 in
// XML are read as 0.
#define WIDESCREEN_FIELDS_BEFORE_SCREENS(X)                                                                       \
    X(OwnSetter, eNameTag, std::string, m_Name, SetName, GetName, "Untitled", Unchecked)                          \
    X(Quiet, eWSTypeTag, eWidescreenType, m_Type, SetType, GetType, eWidescreenType_None, Range(0, 5, 0))
#define WIDESCREEN_FIELDS_AFTER_SCREENS(X)                                                                        \
    X(Quiet, eHOverlap, INT16, m_HOverlap, SetHOverlap, GetHOverlap, 0, Unchecked)                            \
    X(Quiet, eVOverlap, INT16, m_VOverlap, SetVOverlap, GetVOverlap, 0, Unchecked)                            \
    X(Quiet, eFeatherMode, Mode, m_FeatherMode, SetFeatherMode, GetFeatherMode, Mode_Off, Range(0, 1, 0))     \
    X(Quiet, eHGammaTag, float, m_HGamma, SetHGamma, GetHGamma, 2.0f, Unchecked)                              \
    X(Quiet, eVGammaTag, float, m_VGamma, SetVGamma, GetVGamma, 2.0f, Unchecked)                              \
    X(Quiet, eSourceHPos, INT16, m_SourceHPos, SetSourceHPos, GetSourceHPos, 0, Unchecked)                    \
    X(Quiet, eSourceVPos, INT16, m_SourceVPos, SetSourceVPos, GetSourceVPos, 0, Unchecked)
#define WIDESCREEN_FIELDS(X) WIDESCREEN_FIELDS_BEFORE_SCREENS(X) WIDESCREEN_FIELDS_AFTER_SCREENS(X)

class WidescreenXMLIF : public XMLIF
{
};

class WidescreenSetIF
{
public:
    virtual ~WidescreenSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    WIDESCREEN_FIELDS_BEFORE_SCREENS(ENTITY_SET_IF)
    // A screen above 5: eERR_OUT_OF_RANGE, nothing changed.
    virtual eSysErrors SetScreenAssigned(UINT8 screen, bool assigned) = 0;
    WIDESCREEN_FIELDS_AFTER_SCREENS(ENTITY_SET_IF)
};

class WidescreenGetIF
{
public:
    virtual ~WidescreenGetIF() = default;
    WIDESCREEN_FIELDS_BEFORE_SCREENS(ENTITY_GET_IF)
    // A screen above 5 is no screen of the wall: false.
    virtual bool GetScreenAssigned(UINT8 screen) = 0;
    WIDESCREEN_FIELDS_AFTER_SCREENS(ENTITY_GET_IF)
};

class WidescreenSetStatusIF
{
public:
    virtual ~WidescreenSetStatusIF() = default;
};

class WidescreenGetStatusIF
{
public:
    virtual ~WidescreenGetStatusIF() = default;
};

// Implemented by the wall's entity object.
class WidescreenCmdIF
{
public:
    virtual ~WidescreenCmdIF() = default;
    virtual eSysErrors Reset() = 0;
};

class WidescreenSettings;
class WidescreenStatus;
class WidescreenHandler;
using WidescreenFamily = entity::Family<WidescreenXMLIF, WidescreenSetIF, WidescreenGetIF, WidescreenSetStatusIF,
                                        WidescreenGetStatusIF, WidescreenCmdIF, WidescreenSettings, WidescreenStatus,
                                        WidescreenHandler>;

class WidescreenSettings
    : public entity::EntitySettings<WidescreenSettings, WidescreenXMLIF, WidescreenSetIF, WidescreenGetIF>
{
public:
    static constexpr eDataLabel kLabel = eWidescreenTag;
    static constexpr UINT8 NUM_SCREENS = 6;

    WidescreenSettings() { SetDefaults(); }
    // The number, then SetDefaults.
    void Init(UINT8 num);
    // "Untitled", no layout, no screen, no overlap, feathering off, gammas
    // 2.0, the source centred; all set.
    void SetDefaults();

    eSysErrors SetScreenAssigned(UINT8 screen, bool assigned) override;
    bool GetScreenAssigned(UINT8 screen) override;

    // Traces "WidescreenSettings::ToXML\n"; for settings and all queries the
    // set values in field order, the screens after the layout. bRecurse has
    // no effect.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The set values in field order, screens 0..5 after the layout; the last
    // failure.
    eSysErrors CallIF(WidescreenSetIF* pIF);
    // The same where pGIF reports another value.
    eSysErrors DiffAndCallIF(WidescreenSetIF* pIF, WidescreenGetIF* pGIF);
    // The fifteen flags.
    void SetAll();
    void UnSetAll();
    bool AnythingSet() const;

    UINT8 m_num = 0;
    ENTITY_FIELDS(WidescreenSettings, WIDESCREEN_FIELDS)
    std::array<bool, NUM_SCREENS> m_bScreenAssigned{};
    std::array<bool, NUM_SCREENS> m_bScreenAssignedIsSet{};
};

// No values: writes nothing, replays nothing.
class WidescreenStatus
    : public entity::EntityStatus<WidescreenStatus, WidescreenXMLIF, WidescreenSetStatusIF, WidescreenGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eWidescreenTag;

    void Init(UINT8 num) { m_num = num; }
    // Traces "WidescreenStatus::ToXML\n"; the section stays empty and goes.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    static constexpr auto Fields() { return std::tuple{}; }
};

class WidescreenHandler
    : public entity::EntityHandler<WidescreenHandler, WidescreenSettings, WidescreenStatus, WidescreenCmdIF>
{
public:
    static constexpr const char* kName = "WidescreenHandler";
    static constexpr eDataLabel kLabel = eWidescreenTag;

    void Init(UINT8 num) { m_num = num; }

    // The values present, screens after the layout (any non-zero 8-bit value
    // assigns); eERR_OK once the section is found, whatever the setters say.
    // The status interface is not used.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, WidescreenSetIF* pIF, WidescreenSetStatusIF* pStatusIF);

    // "Reset", whatever its text.
    static constexpr auto Actions() { return std::tuple{entity::Action(eResetTag, &WidescreenCmdIF::Reset)}; }

    UINT8 m_num = 0;
};
