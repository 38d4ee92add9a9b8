// The half mix-effect bank of the mixer card: one transition block, the
// downstream key, the fade to black and a background, and a transition
// position that nothing assigns. Always "HME" instance 0 inside "MECard".
// Serves HME, TRN, ATRN and VIDCOL and routes the commands of its children.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/BG.h"
#include "mixer/DSK.h"
#include "mixer/FTB.h"
#include "mixer/ME.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Each child once; the interfaces list them downstream key, fade to black,
// background, transition block; the records walk them transition block,
// fade to black, background, downstream key; the handler transition block,
// fade to black, downstream key, background.
#define HME_CHILD_DSK(C)                                                                                          \
    C(One, DSKFamily, m_DSK, 0, eDSK, GetDSKXMLIF, GetDSKSetIF, GetDSKGetIF, GetDSKSetStatusIF,                   \
      GetDSKGetStatusIF, GetDSKCmdIF, "DSK:")
#define HME_CHILD_FTB(C)                                                                                          \
    C(One, FTBFamily, m_FTB, 0, eFTB, GetFTBXMLIF, GetFTBSetIF, GetFTBGetIF, GetFTBSetStatusIF,                \
      GetFTBGetStatusIF, GetFTBCmdIF, "FTB:")
#define HME_CHILD_BG(C)                                                                                           \
    C(One, BGFamily, m_BG, 0, eBGTag, GetBGXMLIF, GetBGSetIF, GetBGGetIF, GetBGSetStatusIF, GetBGGetStatusIF,     \
      GetBGCmdIF, "BG:")
#define HME_CHILD_ME(C)                                                                                           \
    C(One, MEFamily, m_ME, 0, eMETag, GetMEXMLIF, GetMESetIF, GetMEGetIF, GetMESetStatusIF, GetMEGetStatusIF,     \
      GetMECmdIF, "ME:")
#define HME_INTERFACE_CHILDREN(C) HME_CHILD_DSK(C) HME_CHILD_FTB(C) HME_CHILD_BG(C) HME_CHILD_ME(C)
#define HME_RECORD_CHILDREN(C) HME_CHILD_ME(C) HME_CHILD_FTB(C) HME_CHILD_BG(C) HME_CHILD_DSK(C)
#define HME_HANDLER_CHILDREN(C) HME_CHILD_ME(C) HME_CHILD_FTB(C) HME_CHILD_DSK(C) HME_CHILD_BG(C)

class HMEXMLIF : public XMLIF
{
public:
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_XML_IF)
};

class HMESetIF
{
public:
    virtual ~HMESetIF() = default;
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_SET_IF)
};

class HMEGetIF
{
public:
    virtual ~HMEGetIF() = default;
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_GET_IF)
};

class HMESetStatusIF
{
public:
    virtual ~HMESetStatusIF() = default;
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class HMEGetStatusIF
{
public:
    virtual ~HMEGetStatusIF() = default;
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class HMECmdIF
{
public:
    virtual ~HMECmdIF() = default;
    HME_INTERFACE_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class HMESettings;
class HMEStatus;
class HMEHandler;
using HMEFamily = entity::Family<HMEXMLIF, HMESetIF, HMEGetIF, HMESetStatusIF, HMEGetStatusIF, HMECmdIF, HMESettings,
                                 HMEStatus, HMEHandler>;

class HMESettings : public entity::EntitySettings<HMESettings, HMEXMLIF, HMESetIF, HMEGetIF>
{
public:
    static constexpr eDataLabel kLabel = eHME;

    // The children at their own defaults; the position 0 and not set.
    HMESettings() = default;

    // Only settings and all queries: "TransPos" when set, then with bRecurse
    // the children.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The position's flag too; it has no setter, so CallIF never passes it.
    void SetAll();
    void UnSetAll();
    bool AnythingSet() const;

    // The transition position: nothing assigns it, SetAll marks it.
    bool m_TransPosIsSet = false;
    UINT16 m_TransPos = 0;

    ENTITY_SETTINGS_CHILDREN(HMESettings, HME_RECORD_CHILDREN)
};

class HMEStatus : public entity::EntityStatus<HMEStatus, HMEXMLIF, HMESetStatusIF, HMEGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eHME;

    // Only status and all queries, and only with bRecurse: the children.
    // Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_STATUS_CHILDREN(HMEStatus, HME_RECORD_CHILDREN)
};

class HMEHandler : public entity::EntityHandler<HMEHandler, HMESettings, HMEStatus, HMECmdIF>
{
public:
    static constexpr const char* kName = "HMEHandler";
    static constexpr eDataLabel kLabel = eHME;

    // Bank number 2 for the transition block and the background.
    HMEHandler();

    // A missing pointer: eERR_NO_IMPLEMENTOR without a reply. CLN, TRNP,
    // TRNWEP, ME and the output commands but VIDCOL go to the transition
    // block; BGSRC and BG to the background; the key commands, DSK and
    // DSKINPUT to the downstream key; FTB and FTBATRN to the fade to black;
    // HME, TRN, ATRN and VIDCOL to their Handle operations; any other number
    // is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, HMECmdIF* pCmdIF, HMESetIF* pIF, HMEGetIF* pGIF, HMEXMLIF* pXMLIF,
                          HMESetStatusIF* pSIF, HMEGetStatusIF* pGSIF, HMEXMLIF* pSXMLIF);
    // "dead": the T-bar dead; else "t" 0..1024 moves the transition there
    // and the result is Trans's. A "t" that is missing, not a number or out
    // of range moves nothing: eERR_CMD_PARAM_ERROR. No reply of its own.
    eSysErrors HandleTRN(Command* pCmd, HMECmdIF* pCmdIF);
    // Nothing to do: eERR_OK, no reply of its own.
    eSysErrors HandleATRN(Command* pCmd, HMECmdIF* pCmdIF);
    // The query options only (reply 0); else the reply eERR_CMD_PARAM_ERROR.
    eSysErrors HandleHME(Command* pCmd, HMECmdIF* pCmdIF, HMESetIF* pIF, HMEGetIF* pGIF, HMEXMLIF* pXMLIF,
                         HMESetStatusIF* pSIF, HMEGetStatusIF* pGSIF, HMEXMLIF* pSXMLIF);
    // "output" to the transition block (its outputs' colour), else "dsk" to
    // the downstream key's fill colour, else the reply eERR_CMD_PARAM_ERROR.
    eSysErrors HandleVIDCOL(Command* pCmd, HMECmdIF* pCmdIF, HMESetIF* pIF, HMEGetIF* pGIF, HMEXMLIF* pXMLIF,
                            HMESetStatusIF* pSIF, HMEGetStatusIF* pGSIF, HMEXMLIF* pSXMLIF);

    UINT8 m_MENum = 2; // the bank number its children are given

    ENTITY_HANDLER_CHILDREN(HMEHandler, HME_HANDLER_CHILDREN)
};
