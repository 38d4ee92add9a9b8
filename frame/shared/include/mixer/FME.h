// A full mix-effect bank of the mixer card (two of them, 0 and 1): two keys,
// the background and the bank's transition block with its outputs, and no
// value of its own. The section is "FME" with the bank number, inside
// "MECard"; in it "Key" 0 and 1, "BG" and "ME", and the XML command
// "KeySwap". Serves FME, KEYZ, TRN, ATRN and routes the key, background and
// transition commands.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mixer/BG.h"
#include "mixer/Key.h"
#include "mixer/ME.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Key 0 and 1 (an index past 1 answers nullptr), the background, the
// transition block.
#define FME_CHILDREN(C)                                                                                           \
    C(Table, KeyFamily, m_Key, 2, eKeyTag, GetKeyXMLIF, GetKeySetIF, GetKeyGetIF, GetKeySetStatusIF,              \
      GetKeyGetStatusIF, GetKeyCmdIF, "Key")                                                                      \
    C(One, BGFamily, m_BG, 0, eBGTag, GetBGXMLIF, GetBGSetIF, GetBGGetIF, GetBGSetStatusIF, GetBGGetStatusIF,     \
      GetBGCmdIF, "BG:")                                                                                          \
    C(One, MEFamily, m_ME, 0, eMETag, GetMEXMLIF, GetMESetIF, GetMEGetIF, GetMESetStatusIF, GetMEGetStatusIF,     \
      GetMECmdIF, "ME:")

class FMEXMLIF : public XMLIF
{
public:
    FME_CHILDREN(ENTITY_CHILD_XML_IF)
};

class FMESetIF
{
public:
    virtual ~FMESetIF() = default;
    FME_CHILDREN(ENTITY_CHILD_SET_IF)
};

class FMEGetIF
{
public:
    virtual ~FMEGetIF() = default;
    FME_CHILDREN(ENTITY_CHILD_GET_IF)
};

class FMESetStatusIF
{
public:
    virtual ~FMESetStatusIF() = default;
    FME_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class FMEGetStatusIF
{
public:
    virtual ~FMEGetStatusIF() = default;
    FME_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// Implemented by the bank's entity object.
class FMECmdIF
{
public:
    virtual ~FMECmdIF() = default;
    // Swaps the order of the two keys.
    virtual eSysErrors KeySwap() = 0;
    FME_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class FMESettings;
class FMEStatus;
class FMEHandler;
using FMEFamily = entity::Family<FMEXMLIF, FMESetIF, FMEGetIF, FMESetStatusIF, FMEGetStatusIF, FMECmdIF, FMESettings,
                                 FMEStatus, FMEHandler>;

class FMESettings : public entity::EntitySettings<FMESettings, FMEXMLIF, FMESetIF, FMEGetIF>
{
public:
    static constexpr eDataLabel kLabel = eFME;
    static constexpr UINT8 NUM_KEY = 2;

    // The children at their own defaults; the keys hold no value until Init.
    FMESettings() = default;
    // The bank number, and key i numbered i with its defaults; background and
    // transition block stay as they are.
    void Init(UINT8 num);

    // Only settings and all queries, and only with bRecurse: the children.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    UINT8 m_num = 0;
    ENTITY_SETTINGS_CHILDREN(FMESettings, FME_CHILDREN)
};

class FMEStatus : public entity::EntityStatus<FMEStatus, FMEXMLIF, FMESetStatusIF, FMEGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eFME;

    FMEStatus() = default;
    // The bank number, and key status i numbered i with its defaults.
    void Init(UINT8 num);
    // Only status and all queries, and only with bRecurse: the children.
    // Always eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
    // The status is only ever cleared.
    void SetAll() = delete;

    UINT8 m_num = 0;
    ENTITY_STATUS_CHILDREN(FMEStatus, FME_CHILDREN)
};

class FMEHandler : public entity::EntityHandler<FMEHandler, FMESettings, FMEStatus, FMECmdIF>
{
public:
    static constexpr const char* kName = "FMEHandler";
    static constexpr eDataLabel kLabel = eFME;
    static constexpr UINT8 NUM_KEY = FMESettings::NUM_KEY;
    // Banks 0 and 1.
    static constexpr UINT8 NUM_FME = 2;

    // The keys numbered 0 and 1, every child with the bank number.
    explicit FMEHandler(UINT8 me = 0);

    // "KeySwap" when present.
    static constexpr auto Actions() { return std::tuple{entity::Action(eKeySwapTag, &FMECmdIF::KeySwap)}; }

    // A missing pointer: eERR_NO_IMPLEMENTOR without a reply. CLN, TRNP,
    // TRNWEP, ME and the output commands go to the transition block; BGSRC
    // and BG to the background; the key commands to ProcessKeyCmd; FME, KEYZ,
    // TRN and ATRN to their Handle operations; any other number is answered
    // with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, FMECmdIF* pCmdIF, FMESetIF* pIF, FMEGetIF* pGIF, FMEXMLIF* pXMLIF,
                          FMESetStatusIF* pSIF, FMEGetStatusIF* pGSIF, FMEXMLIF* pSXMLIF);
    // "key" 0..1 chooses the keyer; without a valid one eERR_CMD_NOT_FOUND.
    eSysErrors ProcessKeyCmd(Command* pCmd, FMECmdIF* pCmdIF, FMESetIF* pIF, FMEGetIF* pGIF, FMEXMLIF* pXMLIF,
                             FMESetStatusIF* pSIF, FMEGetStatusIF* pGSIF, FMEXMLIF* pSXMLIF);
    // The query options only (reply 0); else the reply eERR_CMD_PARAM_ERROR.
    eSysErrors HandleFME(Command* pCmd, FMEXMLIF* pXMLIF, FMEXMLIF* pSXMLIF);
    // KeySwap(), replied with its result.
    eSysErrors HandleKEYZ(Command* pCmd, FMECmdIF* pCmdIF);
    // "dead": the T-bar dead; else "t" 0..1024 moves the transition there
    // and the result is Trans's. A "t" that is missing, not a number or out
    // of range moves nothing: eERR_CMD_PARAM_ERROR. No reply of its own.
    eSysErrors HandleTRN(Command* pCmd, FMECmdIF* pCmdIF);
    // Reads "t" (0..1, default 0) and does nothing more: eERR_OK. No reply of
    // its own.
    eSysErrors HandleATRN(Command* pCmd, FMECmdIF* pCmdIF);

    UINT8 m_MENum; // the "Num" of the section read and written

    ENTITY_HANDLER_CHILDREN(FMEHandler, FME_CHILDREN)
    UINT8 m_num = 0; // the section's instance, kept equal to m_MENum
};

// The shared body of TRN for the full and the half bank: "dead" makes the
// T-bar dead; else a valid "t" (0..1024) is passed to Trans and its result
// returned; else eERR_CMD_PARAM_ERROR and nothing is called. No reply.
eSysErrors RunTRN(Command* pCmd, MECmdIF* pMECmdIF);
