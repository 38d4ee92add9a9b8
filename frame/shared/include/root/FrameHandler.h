// Where every XML document of the frame protocol enters the model, and the
// frame's text-command table. ProcessXML reads the message kind ("CmdType")
// of the root section "Frame" 0 and applies a settings, status or preset
// document, answers a query or runs the commands, walking the root values
// and then the handler of every card position; the answer always has one
// root "Frame" ending in "Resp". Console commands are routed by their
// "slot" option to the handler of the card in that slot.
//
// The handler keeps no model data: it changes and reads only the interfaces
// it is given.
#pragma once

#include <array>
#include <memory>

#include "base/Debug.h"
#include "cmd/CmdLUT.h"
#include "comm/FrameXMLHandler.h"
#include "root/FrameStatus.h"

class FrameHandler : public CmdLUTBase, public Debug, public FrameXMLHandlerIF
{
public:
    static constexpr size_t kCmdRows = 75;
    // The command numbers the table is registered for.
    static constexpr INT32 kFirstCmd = 0;
    static constexpr INT32 kLastCmd = 91;

    // The card handlers, numbered; no registration (GetFrameRootHandler
    // registers the process-wide one).
    FrameHandler();
    ~FrameHandler() override;
    FrameHandler(const FrameHandler&) = delete;
    FrameHandler& operator=(const FrameHandler&) = delete;

    // --- CmdLUTBase -------------------------------------------------------------
    // Reads "slot" (1..14), the kind of card the status reports there and its
    // instance, and hands the command to that card's handler, which replies.
    // No usable slot, a kind without a handler, or a kind that cannot sit in
    // that slot (no instance): the reply eERR_CMD_NOT_FOUND, nothing touched.
    eSysErrors ProcessSlotCmd(Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSIF, FrameGetIF* pGIF,
                              FrameXMLIF* pXMLIF, FrameSetStatusIF* pSSIF, FrameGetStatusIF* pGSIF,
                              FrameXMLIF* pSXMLIF) override;
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override;
    bool IsPublicCmd(UINT32 uiCommandNum) override;
    // Every command it runs may write the mirror (a card's setter), by name
    // or by number: true.
    bool ChangesTheSwitcher(UINT32 uiCommandNum) override;
    // " --- FRAME CMDS ---" (4 screen lines), the help header, the 75 rows,
    // an empty line; eERR_OK. No paging.
    eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) override;

    // --- documents --------------------------------------------------------------
    // The answer: "Frame" 0 with "CmdType" 4, what the path answered, "Resp"
    // last. No "Frame" 0 in the document: nothing applied, eERR_NOT_FOUND. A
    // "CmdType" the store refuses (above 6): nothing applied, its error.
    eSysErrors ProcessXML(UserInterface* pUserIntr, FrameDataStorage& fds, FrameDataStorage& pfdsResp,
                          FrameSetIF* pSetIF, FrameSetStatusIF* pSetStatusIF, FrameXMLIF* pXMLIF,
                          FrameXMLIF* pStatusXMLIF, FrameCmdIF* pCmdIF) override;
    // The root values, the slot sections 1..14, then every card handler
    // (buckets, video format, system, mixer, multiviewer, native inputs,
    // universal inputs, DVE, universal outputs, aux outputs, widescreens,
    // still store); the last failure of the counted steps. Both interfaces
    // null: eERR_NO_IMPLEMENTOR.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, FrameSetIF* pSetIF, FrameSetStatusIF* pSetStatusIF);
    // With XML_QUERY_NONE the root's "Query" and "Recursive" give the scope.
    // Both writers null: eERR_NO_IMPLEMENTOR.
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, FrameXMLIF* pXMLIF,
                               FrameXMLIF* pStatusXMLIF, eXMLQueryType eQuery);
    // "Save", "ShtDwn", "Install", "Reset", "ResetOut", then every card
    // handler's commands. No interface: eERR_NO_IMPLEMENTOR.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, FrameCmdIF* pCmdIF);

    // --- the handlers of the card positions (null past the count) -----------
#define FRAME_HANDLER_GETTER(K, shape, n) K##Handler* Get##K##Handler(FRAME_PARAM_##shape);
    FRAME_CHILDREN(FRAME_HANDLER_GETTER)
#undef FRAME_HANDLER_GETTER

private:
    std::unique_ptr<SystemCardHandler> m_pSystemCardHandler;
    std::unique_ptr<MECardHandler> m_pMECardHandler;
    std::array<std::unique_ptr<NICardHandler>, 4> m_pNICardHandler;
    std::array<std::unique_ptr<UICardHandler>, 6> m_pUICardHandler;
    std::array<std::unique_ptr<UOCardHandler>, 3> m_pUOCardHandler;
    std::array<std::unique_ptr<DVECardHandler>, 2> m_pDVECardHandler;
    std::array<std::unique_ptr<NACardHandler>, 3> m_pNACardHandler;
    std::unique_ptr<MVCardHandler> m_pMVCardHandler;
    VideoFormatHandler m_VideoFormatHandler;
    BucketsHandler m_BucketsHandler;
    std::array<WidescreenHandler, 3> m_WidescreenHandler;
    StillStoreMgrHandler m_StillStoreMgrHandler;
};

// The process-wide handler: made on the first call (also when several
// threads ask at once), registered once with the command manager for the
// frame commands and installed as the receive framer's handler. Never
// destroyed.
FrameHandler* GetFrameRootHandler();

// Brings a preset written by version 04.02.02 or older to the current
// chroma-key model: "ChrMode" 0 in every key with a "Type" (FME 0 and 1, keys
// 0 and 1; the half bank's DSK key 0). Called with the root section
// selected. No "StgVrsn": the store's error; not a version: eERR_FAILED; a
// later version: eERR_OK, nothing changed.
eSysErrors AdjustFrameDataStorageForChromaKeyMode(FrameDataStorage& fds);

// The name of a native frame format (index 0..33); null for any other value.
const char* GetFrameFormatName(eFrameFormat format);
