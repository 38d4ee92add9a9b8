// The downstream key of the half mix-effect bank: a complete keyer, the
// set-up of its external input pair, the colour correction of the external
// fill, and whether the key takes its cut and fill from that pair
// ("ExtCutFill"). The input pair and the fill colour are kept twice: live
// ("DSKInpt", "VideoColor") and as saved copies ("SvdDSKInpt", "SvdVidCol"),
// which travel in documents like the live ones but take no command. Always
// "DSK" instance 0 inside its bank. Serves DSK and routes the key, DSKINPUT
// and VIDCOL commands.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/DSKInput.h"
#include "mixer/Key.h"
#include "platform/Types.h"
#include "video/VideoColor.h"
#include "xml/DataLabels.h"

class Command;

// Written as UINT8; outside 0..1 in XML it is read as Mode_Off.
#define DSK_SETTINGS_FIELDS(X)                                                                                    \
    X(Plain, eExtCutFillModeTag, Mode, m_ExtCutFillMode, SetExtCutFillMode, GetExtCutFillMode, Mode_Off,          \
      Range(0, 1, static_cast<INT32>(Mode_Off)), WriteAs<UINT8>{})

// The keyer, the live and saved input pair, the live and saved fill colour.
#define DSK_CHILDREN(C)                                                                                           \
    C(One, KeyFamily, m_Key, 0, eKeyTag, GetKeyXMLIF, GetKeySetIF, GetKeyGetIF, GetKeySetStatusIF,                \
      GetKeyGetStatusIF, GetKeyCmdIF, "Key")                                                                      \
    C(One, DSKInputFamily, m_DSKInput, 0, eDSKInputTag, GetDSKInputXMLIF, GetDSKInputSetIF, GetDSKInputGetIF,     \
      GetDSKInputSetStatusIF, GetDSKInputGetStatusIF, GetDSKInputCmdIF, "IPT")                                   \
    C(One, DSKInputFamily, m_SavedDSKInput, 0, eSavedDSKInputTag, GetSavedDSKInputXMLIF, GetSavedDSKInputSetIF,   \
      GetSavedDSKInputGetIF, GetSavedDSKInputSetStatusIF, GetSavedDSKInputGetStatusIF, GetSavedDSKInputCmdIF,     \
      "SVDIPT")                                                                                                   \
    C(One, VideoColorFamily, m_ExtFillVideoColor, 0, eVideoColor, GetExtFillVideoColorXMLIF,                      \
      GetExtFillVideoColorSetIF, GetExtFillVideoColorGetIF, GetExtFillVideoColorSetStatusIF,                      \
      GetExtFillVideoColorGetStatusIF, GetExtFillVideoColorCmdIF, "vidcol")                                      \
    C(One, VideoColorFamily, m_SavedExtFillVideoColor, 0, eSavedVideoColor, GetSavedExtFillVideoColorXMLIF,       \
      GetSavedExtFillVideoColorSetIF, GetSavedExtFillVideoColorGetIF, GetSavedExtFillVideoColorSetStatusIF,       \
      GetSavedExtFillVideoColorGetStatusIF, GetSavedExtFillVideoColorCmdIF, "svidcol")

class DSKXMLIF : public XMLIF
{
public:
    DSK_CHILDREN(ENTITY_CHILD_XML_IF)
};

class DSKSetIF
{
public:
    virtual ~DSKSetIF() = default;
    DSK_SETTINGS_FIELDS(ENTITY_SET_IF)
    DSK_CHILDREN(ENTITY_CHILD_SET_IF)
};

class DSKGetIF
{
public:
    virtual ~DSKGetIF() = default;
    DSK_SETTINGS_FIELDS(ENTITY_GET_IF)
    DSK_CHILDREN(ENTITY_CHILD_GET_IF)
};

class DSKSetStatusIF
{
public:
    virtual ~DSKSetStatusIF() = default;
    DSK_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class DSKGetStatusIF
{
public:
    virtual ~DSKGetStatusIF() = default;
    DSK_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Save, Recall and Reset first; implemented by the key's entity object.
class DSKCmdIF : public ConfigFileCmdIF
{
public:
    DSK_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class DSKSettings;
class DSKStatus;
class DSKHandler;
using DSKFamily = entity::Family<DSKXMLIF, DSKSetIF, DSKGetIF, DSKSetStatusIF, DSKGetStatusIF, DSKCmdIF, DSKSettings,
                                 DSKStatus, DSKHandler>;

class DSKSettings : public entity::EntitySettings<DSKSettings, DSKXMLIF, DSKSetIF, DSKGetIF>
{
public:
    static constexpr eDataLabel kLabel = eDSK;

    // The key numbered 0 with its defaults, the inputs and colours at theirs,
    // the external cut/fill off; all set.
    DSKSettings()
    {
        m_KeySettings.Init(0);
        ApplyDefaults();
    }

    ENTITY_SETTINGS_CHILDREN(DSKSettings, DSK_CHILDREN)
    ENTITY_FIELDS(DSKSettings, DSK_SETTINGS_FIELDS)
};

// No value of its own.
class DSKStatus : public entity::EntityStatus<DSKStatus, DSKXMLIF, DSKSetStatusIF, DSKGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eDSK;

    DSKStatus() { m_KeyStatus.Init(0); }
    // Only status and all queries, and only with bRecurse: the children.
    // Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_STATUS_CHILDREN(DSKStatus, DSK_CHILDREN)
};

class DSKHandler : public entity::EntityHandler<DSKHandler, DSKSettings, DSKStatus, DSKCmdIF>
{
public:
    static constexpr const char* kName = "DSKHandler";
    static constexpr eDataLabel kLabel = eDSK;
    // The mode's setter result is not kept; the children's are.
    static constexpr bool kIgnoreSetterResults = true;

    // The key of bank 0, key 0; the inputs and colours instance 0.
    DSKHandler() { m_KeyHandler = KeyHandler(0, 0); }

    // "Save", "Recall", "Reset" when present, then the key, the live input
    // and the live fill colour; the saved copies get no command. The last
    // failure, else eERR_OK.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, DSKCmdIF* pIF);
    // KEYC, KEYL, KEYSRC and KEY go to the keyer; DSK to HandleDSK; VIDCOL to
    // the live fill colour; DSKINPUT to the saved input pair with "saved",
    // else to the live one; any other number is answered with
    // eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, DSKCmdIF* pCmdIF, DSKSetIF* pIF, DSKGetIF* pGIF, DSKXMLIF* pXMLIF,
                          DSKSetStatusIF* pSIF, DSKGetStatusIF* pGSIF, DSKXMLIF* pSXMLIF);
    // The query options; else "save", "recall", "reset" and "m" 0..1 in this
    // order; the last action's result, or eERR_CMD_PARAM_ERROR.
    eSysErrors HandleDSK(Command* pCmd, DSKCmdIF* pCmdIF, DSKSetIF* pIF, DSKXMLIF* pXMLIF, DSKXMLIF* pSXMLIF);

    static constexpr auto Actions() { return entity::ConfigFileActions(); }

    ENTITY_HANDLER_CHILDREN(DSKHandler, DSK_CHILDREN)
};
