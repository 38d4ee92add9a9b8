// The transition block of a mix-effect bank: the bank's transition (mix or
// wipe, curve, duration, position), its wipe pattern (type, direction, edge,
// position, aspect ratio, edge colour), what feeds the clean-feed output, and
// the bank's three outputs (program, preset, clean feed). Always "ME"
// instance 0 inside its bank. Serves CLN, ME and the output commands of the
// bank; its XML commands are "Trans", "AutoTrans", "Cut" and "TransDead".
#pragma once

#include "base/ModelTypes.h"
#include "color/Color.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/AspectRatio.h"
#include "mixer/Trans.h"
#include "output/Output.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum TransType : INT32
{
    TransType_Mix = 0,
    TransType_Wipe = 1,
    TransType_MIN = TransType_Mix,
    TransType_MAX = TransType_Wipe,
};

enum WipeType : INT32
{
    WipeType_H = 0,
    WipeType_V = 1,
    WipeType_HCurtain = 2,
    WipeType_VCurtain = 3,
    WipeType_Box_TopRight = 4,
    WipeType_Box_TopLeft = 5,
    WipeType_Box_BottomRight = 6,
    WipeType_Box_BottomLeft = 7,
    WipeType_Box_TopCenter = 8,
    WipeType_Box_BottomCenter = 9,
    WipeType_Box_CenterLeft = 10,
    WipeType_Box_CenterRight = 11,
    WipeType_Box = 12,
    WipeType_MIN = WipeType_H,
    WipeType_MAX = WipeType_Box,
};

enum WipeDirection : INT32
{
    WipeDirection_Normal = 0,
    WipeDirection_Reverse = 1,
    WipeDirection_NR = 2,
    WipeDirection_MIN = WipeDirection_Normal,
    WipeDirection_MAX = WipeDirection_NR,
};

enum WipeEdgeType : INT32
{
    WipeEdgeType_Hard = 0,
    WipeEdgeType_Soft = 1,
    WipeEdgeType_Halo = 2,
    WipeEdgeType_Inside_Halo = 3,
    WipeEdgeType_Outside_Halo = 4,
    WipeEdgeType_Off = 5,
    WipeEdgeType_MIN = WipeEdgeType_Hard,
    WipeEdgeType_MAX = WipeEdgeType_Off,
};

// The signal on the clean-feed output: preview, test pattern, or the mix
// after the background, key 0, key 1, downstream-key or fade-to-black stage.
enum eCLNOut : INT32
{
    eCLNOut_PVW = 0,
    eCLNOut_TestPattern = 1,
    eCLNOut_BGMix = 2,
    eCLNOut_Key0Mix = 3,
    eCLNOut_Key1Mix = 4,
    eCLNOut_DSKMix = 5,
    eCLNOut_FTBMix = 6,
    eCLNOut_MIN = eCLNOut_PVW,
    eCLNOut_MAX = eCLNOut_FTBMix,
};

// The values, once, in the order in which they are replayed and written. The
// set and get interfaces place the edge type and width before the direction,
// so the list is split there. The setters check no range; the edge width is
// cut to m_MaxWipeEdgeWidth. Enumerations outside their range in XML are read
// as their defaults. The constructor gives the defaults (all set).
#define ME_SETTINGS_FIELDS_TRANS(X)                                                                               \
    X(Plain, eTransPosTag, UINT16, m_TransPos, SetTransPos, GetTransPos, NoDefault, Unchecked,                     \
      Group{MESettings::ME_TBAR})                                                                                  \
    X(Plain, eCleanOut, eCLNOut, m_CLNOut, SetCLNOut, GetCLNOut, NoDefault,                                       \
      Range<INT32>(eCLNOut_MIN, eCLNOut_MAX, eCLNOut_BGMix))                                                      \
    X(Plain, eTransCurve, TransCurve, m_TransCurve, SetTransCurve, GetTransCurve, NoDefault,                      \
      Range<INT32>(TransCurve_MIN, TransCurve_MAX, TransCurve_Linear), Group{MESettings::ME_EFFECT})              \
    X(Plain, eTransTime, UINT16, m_TransTime, SetTransTime, GetTransTime, NoDefault, Unchecked,                   \
      Group{MESettings::ME_RATE})                                                                                  \
    X(Plain, eTransType, TransType, m_TransType, SetTransType, GetTransType, NoDefault,                           \
      Range<INT32>(TransType_MIN, TransType_MAX, TransType_Mix), Group{MESettings::ME_EFFECT})                    \
    X(Plain, eWipeType, WipeType, m_WipeType, SetWipeType, GetWipeType, NoDefault,                                \
      Range<INT32>(WipeType_MIN, WipeType_MAX, WipeType_H), Group{MESettings::ME_EFFECT})
#define ME_SETTINGS_FIELDS_DIRECTION(X)                                                                           \
    X(Plain, eWipeDirection, WipeDirection, m_WipeDirection, SetWipeDirection, GetWipeDirection, NoDefault,       \
      Range<INT32>(WipeDirection_MIN, WipeDirection_MAX, WipeDirection_Normal), Group{MESettings::ME_EFFECT})
#define ME_SETTINGS_FIELDS_EDGE(X)                                                                                \
    X(Plain, eWipeEdgeType, WipeEdgeType, m_WipeEdgeType, SetWipeEdgeType, GetWipeEdgeType, NoDefault,            \
      Range<INT32>(WipeEdgeType_MIN, WipeEdgeType_MAX, WipeEdgeType_Soft), Group{MESettings::ME_EFFECT})          \
    X(OwnSetter, eWipeEdgeWidth, UINT16, m_WipeEdgeWidth, SetWipeEdgeWidth, GetWipeEdgeWidth, NoDefault,          \
      Unchecked, Group{MESettings::ME_EFFECT})
#define ME_SETTINGS_FIELDS_WINDOW(X)                                                                              \
    X(Plain, eHPos, INT32, m_WipeHPos, SetWipeHPos, GetWipeHPos, NoDefault, Unchecked,                            \
      Group{MESettings::ME_EFFECT})                                                                                 \
    X(Plain, eVPos, INT32, m_WipeVPos, SetWipeVPos, GetWipeVPos, NoDefault, Unchecked,                            \
      Group{MESettings::ME_EFFECT})                                                                                 \
    X(Plain, eAspectRatioTypeTag, eAspectRatio, m_WipeAspectRatioType, SetWipeAspectRatioType,                    \
      GetWipeAspectRatioType, NoDefault, Unchecked, Group{MESettings::ME_EFFECT})                                 \
    X(Plain, eCustomAspectRatioTag, float, m_WipeCustomAspectRatio, SetWipeCustomAspectRatio,                     \
      GetWipeCustomAspectRatio, NoDefault, Unchecked, Group{MESettings::ME_EFFECT})
#define ME_SETTINGS_FIELDS(X)                                                                                     \
    ME_SETTINGS_FIELDS_TRANS(X) ME_SETTINGS_FIELDS_DIRECTION(X) ME_SETTINGS_FIELDS_EDGE(X)                        \
        ME_SETTINGS_FIELDS_WINDOW(X)

// Nothing is set at first; the T-bar starts dead (1) all the same.
#define ME_STATUS_FIELDS(X)                                                                                       \
    X(Plain, eTransInProgress, UINT8, m_TransInProgress, SetTransInProgress, GetTransInProgress, NoDefault,       \
      Unchecked)                                                                                                   \
    X(Plain, eAutoTransInProgress, UINT8, m_AutoTransInProgress, SetAutoTransInProgress, GetAutoTransInProgress,  \
      NoDefault, Unchecked)                                                                                        \
    X(Plain, eTBarDead, UINT8, m_TBarDead, SetTBarDead, GetTBarDead, NoDefault, Unchecked)

// The wipe-edge colour and the three outputs, once, in replay order.
#define ME_CHILDREN(C)                                                                                            \
    C(One, ColorFamily, m_WipeEdgeColor, 0, eWipeEdgeColorTag, GetWipeEdgeColorXMLIF, GetWipeEdgeColorSetIF,      \
      GetWipeEdgeColorGetIF, GetWipeEdgeColorSetStatusIF, GetWipeEdgeColorGetStatusIF, GetWipeEdgeColorCmdIF,     \
      "WEC", Group{MESettings::ME_EFFECT})                                                                         \
    C(One, OutputFamily, m_PGMOutput, 0, ePGMOutputTag, GetPGMOutputXMLIF, GetPGMOutputSetIF, GetPGMOutputGetIF,  \
      GetPGMOutputSetStatusIF, GetPGMOutputGetStatusIF, GetPGMOutputCmdIF, "PGM", Group{MESettings::ME_PGM_OUT}) \
    C(One, OutputFamily, m_PSTOutput, 0, ePSTOutputTag, GetPSTOutputXMLIF, GetPSTOutputSetIF, GetPSTOutputGetIF,  \
      GetPSTOutputSetStatusIF, GetPSTOutputGetStatusIF, GetPSTOutputCmdIF, "PST", Group{MESettings::ME_PST_OUT}) \
    C(One, OutputFamily, m_CLNOutput, 0, eCLNOutputTag, GetCLNOutputXMLIF, GetCLNOutputSetIF, GetCLNOutputGetIF,  \
      GetCLNOutputSetStatusIF, GetCLNOutputGetStatusIF, GetCLNOutputCmdIF, "CLN", Group{MESettings::ME_CLN_OUT})

class MEXMLIF : public XMLIF
{
public:
    ME_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MESetIF
{
public:
    virtual ~MESetIF() = default;
    ME_SETTINGS_FIELDS_TRANS(ENTITY_SET_IF)
    ME_SETTINGS_FIELDS_EDGE(ENTITY_SET_IF)
    ME_SETTINGS_FIELDS_DIRECTION(ENTITY_SET_IF)
    ME_SETTINGS_FIELDS_WINDOW(ENTITY_SET_IF)
    ME_CHILDREN(ENTITY_CHILD_SET_IF)
};

class MEGetIF
{
public:
    virtual ~MEGetIF() = default;
    ME_SETTINGS_FIELDS_TRANS(ENTITY_GET_IF)
    ME_SETTINGS_FIELDS_EDGE(ENTITY_GET_IF)
    ME_SETTINGS_FIELDS_DIRECTION(ENTITY_GET_IF)
    ME_SETTINGS_FIELDS_WINDOW(ENTITY_GET_IF)
    ME_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MESetStatusIF
{
public:
    virtual ~MESetStatusIF() = default;
    ME_STATUS_FIELDS(ENTITY_SET_IF)
    ME_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MEGetStatusIF
{
public:
    virtual ~MEGetStatusIF() = default;
    ME_STATUS_FIELDS(ENTITY_GET_IF)
    ME_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Implemented by the bank's entity object.
class MECmdIF
{
public:
    virtual ~MECmdIF() = default;
    virtual eSysErrors AutoTrans() = 0;
    virtual eSysErrors Trans(UINT16 position) = 0;
    virtual eSysErrors Cut() = 0;
    virtual eSysErrors SetTBarDead(bool bDead) = 0;
    ME_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MESettings;
class MEStatus;
class MEHandler;
using MEFamily =
    entity::Family<MEXMLIF, MESetIF, MEGetIF, MESetStatusIF, MEGetStatusIF, MECmdIF, MESettings, MEStatus, MEHandler>;

class MESettings : public entity::EntitySettings<MESettings, MEXMLIF, MESetIF, MEGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMETag;
    // The end of the transition scale shared by the T-bar, the model and the
    // frame.
    static constexpr UINT16 MAX_TRANS_POS = 4096;
    static_assert(MAX_TRANS_POS == Trans::MAX_TRANS_POS, "one transition scale");
    static constexpr UINT16 kMaxWipeEdgeWidth = 2048;

    // The enable groups of memory recall; the clean-feed choice is in none.
    enum tag_eMEEnables
    {
        ME_EFFECT = 0,  // transition and wipe shape, and the whole wipe-edge colour
        ME_RATE = 1,    // the duration
        ME_TBAR = 2,    // the position
        ME_PGM_OUT = 3, // the whole program output
        ME_PST_OUT = 4, // the whole preset output
        ME_CLN_OUT = 5, // the whole clean-feed output
    };

    // Position 0, linear, 30, mix, wipe H normal, soft edge 100 wide, clean
    // feed after the background, wipe at 960, 540, custom ratio 1.778; all set.
    MESettings();

    // Traces "MESettings::ToXML\n", then writes as the pattern says.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    OutputSettings& GetPGMOutputSettings() { return m_PGMOutputSettings; }
    OutputSettings& GetPSTOutputSettings() { return m_PSTOutputSettings; }
    OutputSettings& GetCLNOutputSettings() { return m_CLNOutputSettings; }

    ENTITY_FIELDS(MESettings, ME_SETTINGS_FIELDS)
    // The upper limit of the edge width; no flag, never in XML.
    UINT16 m_MaxWipeEdgeWidth = kMaxWipeEdgeWidth;
    ENTITY_SETTINGS_CHILDREN(MESettings, ME_CHILDREN)
};

class MEStatus : public entity::EntityStatus<MEStatus, MEXMLIF, MESetStatusIF, MEGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMETag;

    // Nothing set; the T-bar dead (1).
    MEStatus() { m_TBarDead = 1; }

    // Traces "MEStatus::ToXML\n", then writes as the pattern says.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_FIELDS(MEStatus, ME_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(MEStatus, ME_CHILDREN)
};

class MEHandler : public entity::EntityHandler<MEHandler, MESettings, MEStatus, MECmdIF>
{
public:
    static constexpr const char* kName = "MEHandler";
    static constexpr eDataLabel kLabel = eMETag;
    // The settings are read in this order; their setters' results are not
    // looked at (the children's are).
    static constexpr eDataLabel kReadOrder[] = {eTransPosTag,   eTransCurve,   eTransTime, eTransType, eWipeEdgeType,
                                                eWipeEdgeWidth, eWipeType,     eWipeDirection, eCleanOut, eHPos,
                                                eVPos,          eAspectRatioTypeTag, eCustomAspectRatioTag};
    static constexpr bool kIgnoreSetterResults = true;

    explicit MEHandler(UINT8 MENum = 0) : m_MENum(MENum) {}

    // The settings values, then the status values, then the colour and the
    // three outputs with both interfaces; the last failing child's result.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, MESetIF* pIF, MESetStatusIF* pStatusIF);
    // "Trans" with its "Pos", "AutoTrans", "Cut", "TransDead" (whatever it
    // holds: the T-bar becomes dead), then the children's commands; the last
    // failure, and eERR_FAILED without an interface.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, MECmdIF* pIF);
    // CLN, ME, and the output commands (OUTPUT, TP, COLOR, VIDCOL, RASTER,
    // RASTERCOL) for the output that "output" names; any other number is
    // answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEGetIF* pGIF, MEXMLIF* pXMLIF,
                          MESetStatusIF* pSIF, MEGetStatusIF* pGSIF, MEXMLIF* pSXMLIF);
    // "?" prints the clean-feed choice; "-c" 0..6 sets it.
    eSysErrors HandleCLN(Command* pCmd, MESetIF* pIF, MEGetIF* pGIF);
    // The query options, then "cut", "atrn" and the transition and wipe
    // values; the last option's result, or eERR_CMD_PARAM_ERROR.
    eSysErrors HandleME(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEXMLIF* pXMLIF, MEXMLIF* pSXMLIF);
    // "output" 0 program, 1 preset, 2 clean feed; without a valid one
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessOutputCmd(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEGetIF* pGIF, MEXMLIF* pXMLIF,
                                MESetStatusIF* pSIF, MEGetStatusIF* pGSIF, MEXMLIF* pSXMLIF);

    UINT8 m_MENum; // the bank's number, kept for its owner

    ENTITY_HANDLER_CHILDREN(MEHandler, ME_CHILDREN)
};
