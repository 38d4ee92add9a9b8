/*
 * Helpers over plain command lookup tables. They find a command number by name, tell whether a
 * command number is public, and print a table as help, paged with a wait for a key between pages.
 * Send writes NUL-terminated text as binary.
 */
#include "cmd/CmdLUT.h"

#include <cstdio>
#include <cstring>

#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/UserInterface.h"

namespace
{
void Send(Command* pCmd, const char* text)
{
    pCmd->SendBinary(text, static_cast<UINT16>(std::strlen(text)));
}
} // namespace

bool FindCmdInLUT(const tag_sCmdLUT* rows, size_t count, const char* cmdIDStr, INT32* pIdx)
{
    // A name that cannot fit a row matches none; a row is read no further
    // than its array, even without a NUL.
    if (!rows || !cmdIDStr || std::strlen(cmdIDStr) >= sizeof rows[0].cmdIDStr)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        // The name is shorter than the row array, so its NUL falls inside the compared span and a
        // bare prefix never matches. For example, "HEL" does not match the row "HELP".
        if (std::strncmp(rows[i].cmdIDStr, cmdIDStr, sizeof rows[i].cmdIDStr) == 0)
        {
            if (pIdx)
                *pIdx = static_cast<INT32>(rows[i].uiCommandNum);
            return true;
        }
    }
    return false;
}

bool IsPublicInLUT(const tag_sCmdLUT* rows, size_t count, UINT32 uiCommandNum)
{
    // The first row with the number decides; a number found in no row is not public.
    for (size_t i = 0; rows && i < count; ++i)
        if (rows[i].uiCommandNum == uiCommandNum)
            return rows[i].bPublic;
    return false;
}

eSysErrors ListCmdLUT(Command* pCmd, const tag_sCmdLUT* rows, size_t count, INT32* iScreenLine, bool bPublicOnly,
                      bool bPaged, const char* title)
{
    if (!pCmd)
        return eERR_POINTER_INVALID;
    INT32 ownLine = 0;
    // Without the caller's counter, lines are counted only within this call. With it, the count
    // carries across tables, as CmdMgr::DisplayHelp uses it.
    INT32* line = iScreenLine ? iScreenLine : &ownLine;
    if (title)
        Send(pCmd, title);
    for (size_t i = 0; rows && i < count; ++i)
    {
        if (bPublicOnly && !rows[i].bPublic)
            continue;
        char text[128];
        // The precisions cap the name at 16 characters and the description at 80, the widths pad
        // them, and the 128-byte buffer truncates anything longer.
        std::snprintf(text, sizeof text, " %-10.16s %-40.80s\r\n", rows[i].cmdIDStr, rows[i].cmdDescStr);
        Send(pCmd, text);
        // Only paged listings stop, and they stop after kHelpLinesPerPage lines.
        if (!bPaged || ++*line < kHelpLinesPerPage)
            continue;
        Send(pCmd, "\r\nPress a key to continue....");
        UserInterface* ui = pCmd->GetUI();
        char key = 0;
        // Network consoles wait up to kHelpKeyWaitLimit, while other consoles pass 0 as the limit.
        // Without a user interface, the wait counts as failed.
        eSysErrors r = ui ? ui->WaitForChar(&key, kHelpKeyWaitMs, ui->IsNetworkConnection() ? kHelpKeyWaitLimit : 0)
                          : eERR_FAILED;
        // A failed wait or Escape (27) ends the listing. Escape gives eERR_CANCEL, which
        // CmdMgr::DisplayHelp reports as success.
        if (r < eERR_OK || key == 27)
        {
            Send(pCmd, "\r\n");
            return r < eERR_OK ? r : eERR_CANCEL;
        }
        // After a key, the header is printed again and the page count restarts.
        prnHelpHeader(pCmd);
        *line = 0;
    }
    Send(pCmd, "\r\n");
    return eERR_OK;
}
