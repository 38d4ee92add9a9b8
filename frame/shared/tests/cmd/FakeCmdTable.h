// A command table for tests: rows given by the test, a handler per call,
// and a record of every call it received.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// Lookup, help listing and public checks run through the shared LUT helper functions over rows, so
// those helpers are exercised against the test's own rows; only ProcessSlotCmd is faked.
class FakeCmdTable : public CmdLUTBase
{
public:
    struct Call
    {
        INT32 number;
        std::vector<std::string> args;
        FrameCmdIF* cmdIF;
        FrameSetIF* setIF;
        FrameGetIF* getIF;
        FrameXMLIF* xmlIF;
        FrameSetStatusIF* setStatusIF;
        FrameGetStatusIF* getStatusIF;
        FrameXMLIF* statusXMLIF;
    };

    // paged and title are passed straight to ListCmdLUT; title is kept as a pointer, not copied,
    // so it must outlive the table.
    explicit FakeCmdTable(std::vector<tag_sCmdLUT> rows, bool paged = false, const char* title = nullptr)
        : rows(std::move(rows)), paged(paged), title(title)
    {
    }

    eSysErrors ProcessSlotCmd(Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSetIF, FrameGetIF* pGetIF,
                              FrameXMLIF* pXMLIF, FrameSetStatusIF* pSetStatusIF, FrameGetStatusIF* pGetStatusIF,
                              FrameXMLIF* pStatusXMLIF) override
    {
        // Arguments are copied into strings so the record can still be read after the Command is
        // gone.
        Call c{pCmd->GetCommand(), {}, pCmdIF, pSetIF, pGetIF, pXMLIF, pSetStatusIF, pGetStatusIF, pStatusXMLIF};
        for (int i = 0; i < pCmd->GetArgc(); ++i)
            c.args.push_back(pCmd->GetArgv()[i]);
        calls.push_back(c);
        // With no handler set, every call succeeds.
        return handler ? handler(pCmd) : eERR_OK;
    }
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override
    {
        return FindCmdInLUT(rows.data(), rows.size(), cmdIDStr, pIdx);
    }
    eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) override
    {
        return ListCmdLUT(pCmd, rows.data(), rows.size(), iScreenLine, bPublicOnly, paged, title);
    }
    bool IsPublicCmd(UINT32 uiCommandNum) override { return IsPublicInLUT(rows.data(), rows.size(), uiCommandNum); }
    // An empty changes function makes this false for every command number.
    bool ChangesTheSwitcher(UINT32 uiCommandNum) override { return changes && changes(uiCommandNum); }

    std::vector<tag_sCmdLUT> rows;
    bool paged;
    const char* title;
    std::function<eSysErrors(Command*)> handler;
    // Which commands change the switcher (none when empty).
    std::function<bool(UINT32)> changes;
    // One entry per ProcessSlotCmd call, in call order, kept even when the handler fails.
    std::vector<Call> calls;
};
