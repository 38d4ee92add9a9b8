#include "cmd/CmdMgr.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/UserInterface.h"

namespace
{
void SendStatusWithoutCommand(UserInterface* pUI, const char* name, eSysErrors code)
{
    std::string line;
    CreateErrorCode(line, name, code);
    if (pUI)
        pUI->TxData(line);
}

// The number of a command given by number, as atoi reads it, held to INT32.
INT32 CommandNumber(const char* text)
{
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return static_cast<INT32>(n);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

CmdMgr* GetCmdMgr()
{
    static CmdMgr* const mgr = new CmdMgr;
    return mgr;
}

eSysErrors CmdMgr::RegisterLUT(CmdLUTBase* pLUTMgr, INT32 iStartLUTNum, INT32 iEndLUTNum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (iCmdLUTNum >= kMaxLUTs)
        return eERR_BUFFER_OVERFLOW;
    sLUTList[iCmdLUTNum] = {pLUTMgr, iStartLUTNum, iEndLUTNum};
    ++iCmdLUTNum;
    return eERR_OK;
}

eSysErrors CmdMgr::UnregisterLUT(CmdLUTBase* pLUTMgr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int kept = 0;
    for (int i = 0; i < iCmdLUTNum; ++i)
        if (sLUTList[i].sCmdLUT != pLUTMgr)
            sLUTList[kept++] = sLUTList[i];
    bool found = kept != iCmdLUTNum;
    for (int i = kept; i < iCmdLUTNum; ++i)
        sLUTList[i] = tag_sCmdLUTList{};
    iCmdLUTNum = kept;
    return found ? eERR_OK : eERR_NOT_FOUND;
}

int CmdMgr::GetLUTCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return iCmdLUTNum;
}

int CmdMgr::Snapshot(tag_sCmdLUTList (&list)[kMaxLUTs]) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < iCmdLUTNum; ++i)
        list[i] = sLUTList[i];
    return iCmdLUTNum;
}

bool CmdMgr::CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx)
{
    tag_sCmdLUTList list[kMaxLUTs];
    int n = Snapshot(list);
    for (int i = 0; i < n; ++i)
        if (list[i].sCmdLUT && list[i].sCmdLUT->CmdFoundInLUT(cmdIDStr, pIdx))
            return true;
    return false;
}

eSysErrors CmdMgr::ProcessSingleCmd(UserInterface* pUI, const char* cCmdBytes, INT32 iNumCmdBytes)
{
    if (ProcessCommandLine(cCmdBytes, iNumCmdBytes, pUI))
        return eERR_OK;
    SendStatusWithoutCommand(pUI, pUI ? pUI->GetLastCommand() : "", eERR_CMD_NOT_FOUND);
    return eERR_FAILED;
}

bool CmdMgr::ProcessCommandLine(const char* szData, INT32 iNumCmdBytes, UserInterface* pUserIntr)
{
    size_t len = 0;
    if (szData && iNumCmdBytes > 0)
        len = strnlen(szData, static_cast<size_t>(std::min(iNumCmdBytes, kMaxLineBytes)));
    std::vector<char> line(szData, szData + len);
    line.push_back('\0');
    char* argv[kMaxCmdArgs + 1];
    int argc = 0;
    getArgs(line.data(), &argc, argv);
    // A line of blanks has no command either: it is answered like an empty one.
    if (argc == 0)
    {
        SendStatusWithoutCommand(pUserIntr, "", eERR_OK);
        return true;
    }
    for (char* p = argv[0]; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

    INT32 number = 0;
    if (argv[0][0] >= 'A' && argv[0][0] <= 'Z')
    {
        if (!CmdFoundInLUT(argv[0], &number))
        {
            if (pUserIntr)
                pUserIntr->TxData(argv[0], static_cast<UINT32>(std::strlen(argv[0])));
            return false;
        }
    }
    else
    {
        number = CommandNumber(argv[0]);
    }

    eSysErrors status = eERR_OK;
    Command command(number, argc, argv, pUserIntr, &status);
    tag_sCmdLUTList list[kMaxLUTs];
    int n = Snapshot(list);
    for (int i = 0; i < n; ++i)
    {
        if (!list[i].sCmdLUT || number < list[i].iStartIndex || number > list[i].iEndIndex)
            continue;
        eSysErrors r = list[i].sCmdLUT->ProcessSlotCmd(
            &command, UserInterface::GetCmdIF(), UserInterface::GetSetIF(), UserInterface::GetGetIF(),
            UserInterface::GetXMLIF(), UserInterface::GetSetStatusIF(), UserInterface::GetGetStatusIF(),
            UserInterface::GetXMLStatusIF());
        command.AddErrorCodeToResponse(r);
        return true;
    }
    command.AddErrorCodeToResponse(eERR_CMD_NOT_FOUND);
    return true;
}

eSysErrors CmdMgr::DisplayHelp(Command* pCommand, bool bPublicOnly)
{
    prnHelpHeader(pCommand);
    INT32 screenLine = 0;
    tag_sCmdLUTList list[kMaxLUTs];
    int n = Snapshot(list);
    for (int i = 0; i < n; ++i)
    {
        if (!list[i].sCmdLUT)
            continue;
        eSysErrors r = list[i].sCmdLUT->DisplayHelp(pCommand, &screenLine, bPublicOnly);
        if (r < eERR_OK)
            return r == eERR_CANCEL ? eERR_OK : r;
    }
    return eERR_OK;
}

void getArgs(char* cmd, int* argc, char** argv)
{
    int n = 0;
    char* p = cmd;
    while (argv && p && *p && n < kMaxCmdArgs)
    {
        while (IsBlank(*p))
            *p++ = '\0';
        if (*p == '\0')
            break;
        if (*p == '"')
        {
            argv[n++] = ++p;
            while (*p && *p != '"')
                ++p;
        }
        else
        {
            argv[n++] = p;
            while (*p && !IsBlank(*p))
                ++p;
        }
        if (*p)
            *p++ = '\0';
    }
    if (argv)
        argv[n] = nullptr;
    if (argc)
        *argc = n;
}

void prnHelpHeader(Command* pCmd)
{
    if (!pCmd)
        return;
    static const char kTitle[] = "\r\n Commands          Description\r\n";
    static const char kRule[] = " --------  --  ----------------------------------\r\n";
    pCmd->SendBinary(kTitle, sizeof kTitle - 1);
    pCmd->SendBinary(kRule, sizeof kRule - 1);
}
