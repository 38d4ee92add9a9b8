// Fade to black, the last stage of the half mix-effect bank: the duration,
// mode and curve of the fade; its status says whether an automatic fade runs.
// Always "FTB" instance 0 inside the half bank. Serves FTB and FTBATRN; its
// one XML command is "AutoTrans".
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/Trans.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// The values in the order in which they are read, replayed and written; the
// interfaces put the curve first, so the list is split there. The setters
// check no range; a curve outside 0..3 in XML is read as linear, and it is
// written as an 8-bit number.
#define FTB_SETTINGS_FIELDS_CURVE(X)                                                                              \
    X(Plain, eTransCurve, TransCurve, m_TransCurve, SetTransCurve, GetTransCurve, NoDefault,                      \
      Range<INT32>(TransCurve_MIN, TransCurve_MAX, TransCurve_Linear), WriteAs<UINT8>{},                          \
      Group{FTBSettings::FTB_CURVE})
#define FTB_SETTINGS_FIELDS_RATE(X)                                                                               \
    X(Plain, eTransTime, UINT16, m_TransTime, SetTransTime, GetTransTime, NoDefault, Unchecked,                   \
      Group{FTBSettings::FTB_RATE})                                                                                \
    X(Plain, eFTBMode, UINT8, m_Mode, SetMode, GetMode, NoDefault, Unchecked, Group{FTBSettings::FTB_MODE})
#define FTB_SETTINGS_FIELDS(X) FTB_SETTINGS_FIELDS_RATE(X) FTB_SETTINGS_FIELDS_CURVE(X)

// Not set at first.
#define FTB_STATUS_FIELDS(X)                                                                                      \
    X(Plain, eAutoTransInProgress, UINT8, m_AutoTransInProgress, SetAutoTransInProgress, GetAutoTransInProgress,  \
      NoDefault, Unchecked)

class FTBXMLIF : public XMLIF
{
};

class FTBSetIF
{
public:
    virtual ~FTBSetIF() = default;
    FTB_SETTINGS_FIELDS_CURVE(ENTITY_SET_IF)
    FTB_SETTINGS_FIELDS_RATE(ENTITY_SET_IF)
};

class FTBGetIF
{
public:
    virtual ~FTBGetIF() = default;
    FTB_SETTINGS_FIELDS_CURVE(ENTITY_GET_IF)
    FTB_SETTINGS_FIELDS_RATE(ENTITY_GET_IF)
};

class FTBSetStatusIF
{
public:
    virtual ~FTBSetStatusIF() = default;
    FTB_STATUS_FIELDS(ENTITY_SET_IF)
};

class FTBGetStatusIF
{
public:
    virtual ~FTBGetStatusIF() = default;
    FTB_STATUS_FIELDS(ENTITY_GET_IF)
};

// Implemented by the half bank's entity object.
class FTBCmdIF
{
public:
    virtual ~FTBCmdIF() = default;
    virtual eSysErrors AutoTrans() = 0;
};

class FTBSettings;
class FTBStatus;
class FTBHandler;
using FTBFamily = entity::Family<FTBXMLIF, FTBSetIF, FTBGetIF, FTBSetStatusIF, FTBGetStatusIF, FTBCmdIF, FTBSettings,
                                 FTBStatus, FTBHandler>;

class FTBSettings : public entity::EntitySettings<FTBSettings, FTBXMLIF, FTBSetIF, FTBGetIF>
{
public:
    static constexpr eDataLabel kLabel = eFTB;

    // The enable groups of memory recall, one value each; any other number
    // does nothing.
    enum tag_eFTBEnables
    {
        FTB_CURVE = 0,
        FTB_MODE = 1,
        FTB_RATE = 2,
    };

    // Linear, 30, mode 0; all set.
    FTBSettings()
    {
        SetTransCurve(TransCurve_Linear);
        SetTransTime(30);
        SetMode(0);
    }

    // Traces "FTBSettings::ToXML\n"; the recursion flag has no effect (no
    // children). Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    ENTITY_FIELDS(FTBSettings, FTB_SETTINGS_FIELDS)
};

class FTBStatus : public entity::EntityStatus<FTBStatus, FTBXMLIF, FTBSetStatusIF, FTBGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eFTB;

    // Traces "FTBStatus::ToXML\n". Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_FIELDS(FTBStatus, FTB_STATUS_FIELDS)
};

class FTBHandler : public entity::EntityHandler<FTBHandler, FTBSettings, FTBStatus, FTBCmdIF>
{
public:
    static constexpr const char* kName = "FTBHandler";
    static constexpr eDataLabel kLabel = eFTB;

    static constexpr auto Actions() { return std::tuple{entity::Action(eAutoTrans, &FTBCmdIF::AutoTrans)}; }

    // The status value first (its setter's result not looked at), then the
    // settings values; the last failing settings setter's result.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, FTBSetIF* pIF, FTBSetStatusIF* pStatusIF);
    // FTB and FTBATRN; any other number returns eERR_OK without a reply.
    eSysErrors ProcessCmd(Command* pCmd, FTBCmdIF* pCmdIF, FTBSetIF* pIF, FTBGetIF* pGIF, FTBXMLIF* pXMLIF,
                          FTBSetStatusIF* pSIF, FTBGetStatusIF* pGSIF, FTBXMLIF* pSXMLIF);
    // The query options; "?" prints the duration only; else "-t" 0..999 and
    // "-c" 0..3, the last setter's result or eERR_CMD_PARAM_ERROR, answered by
    // the command framework.
    eSysErrors HandleFTB(Command* pCmd, FTBSetIF* pIF, FTBGetIF* pGIF, FTBXMLIF* pXMLIF, FTBXMLIF* pSXMLIF);
    // The automatic fade's result, answered by the command framework.
    eSysErrors HandleFTBATRN(Command* pCmd, FTBCmdIF* pCmdIF);
};
