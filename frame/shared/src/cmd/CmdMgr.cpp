/*
 * Dispatches console command lines to registered command tables. It splits a line into arguments
 * and resolves the name or number to a command number. It then finds the table whose range holds
 * that number, checks non-public commands on network consoles, and runs the command, through the
 * step runner when the command changes the switcher. The registry is a fixed array guarded by
 * m_mutex. Each call into a table is counted in m_uses by a TableCall, so UnregisterLUT can wait
 * for other threads' calls to end. A thread's own nested calls, kept in t_ownCalls, are not waited
 * for.
 */
#include "cmd/CmdMgr.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cmd/UserInterface.h"
#include "platform/Log.h"

namespace
{
void SendStatusWithoutCommand(UserInterface* pUI, const char* name, eSysErrors code)
{
    std::string line;
    // With no user interface, the line is built but sent nowhere.
    CreateErrorCode(line, name, code);
    if (pUI)
        pUI->TxData(line);
}

// The number of a command given by number, as atoi reads it, held to INT32.
INT32 CommandNumber(const char* text)
{
    // strtoll stops at the first non-digit and gives 0 when there are no digits. For example,
    // "12x" gives 12 and "99999999999" is held to INT32_MAX.
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return static_cast<INT32>(n);
}

// The peer of a network console as "a.b.c.d:port" ("?" when unknown).
std::string PeerText(UserInterface* pUI)
{
    UINT32 addr = 0;
    UINT32 port = 0;
    if (pUI->GetIPAddrAndPort(&addr, &port) != eERR_OK)
        return "?";
    char text[32];
    // The highest byte of addr is printed first.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", (addr >> 24) & 0xFFu, (addr >> 16) & 0xFFu,
                  (addr >> 8) & 0xFFu, addr & 0xFFu, static_cast<unsigned>(port));
    return text;
}

// A command whose row is not public, asked for on a network console: false
// (refused, with a reply line) unless the console allows such commands; the
// peer of every one is logged.
bool MayRunNonPublic(UserInterface* pUI, Command& command, const char* name)
{
    // Consoles that are absent or not on the network always may run the command, and nothing is
    // logged for them.
    if (!pUI || !pUI->IsNetworkConnection())
        return true;
    const bool allowed = pUI->NonPublicCommandsAllowed();
    SysPrint::Printf(llSystem, "Console: non-public command %s from %s %s", name, PeerText(pUI).c_str(),
                     allowed ? "run" : "refused");
    if (!allowed)
    {
        static const char kRefused[] = "Command not allowed on a network console\r\n";
        command.AddErrorCodeToResponse(eERR_NOT_APPLICABLE);
        command.SendBinary(kRefused, sizeof kRefused - 1);
    }
    return allowed;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The calls into tables this thread is making, innermost last: a table that
// removes itself from inside its own call does not wait for itself.
struct OwnCall
{
    const CmdMgr* pMgr;
    const CmdLUTBase* pLUT;
};
// Being thread_local, each thread sees only the calls it made itself.
thread_local std::vector<OwnCall> t_ownCalls;
} // namespace

// One call into a registered table. It begins only while the table is still
// registered and counts as in progress until it is destroyed; UnregisterLUT
// waits for the count to drop.
class CmdMgr::TableCall
{
public:
    // The table itself, when it is registered.
    TableCall(CmdMgr& mgr, CmdLUTBase* pLUT) : m_mgr(mgr)
    {
        std::lock_guard<std::mutex> lock(mgr.m_mutex);
        // The registration check and Begin happen under the same lock, so a table unregistered
        // before this point is never entered.
        if (pLUT && mgr.IsRegistered(pLUT))
            Begin(pLUT);
    }
    // The first registered table whose range holds the number.
    TableCall(CmdMgr& mgr, INT32 number) : m_mgr(mgr)
    {
        std::lock_guard<std::mutex> lock(mgr.m_mutex);
        // Ranges are searched in registration order, so when ranges overlap the earlier table
        // wins.
        for (int i = 0; i < mgr.iCmdLUTNum; ++i)
        {
            const tag_sCmdLUTList& entry = mgr.sLUTList[i];
            if (entry.sCmdLUT && number >= entry.iStartIndex && number <= entry.iEndIndex)
            {
                Begin(entry.sCmdLUT);
                break;
            }
        }
    }
    ~TableCall()
    {
        if (!m_pLUT)
            return;
        // TableCall objects on one thread end in the reverse order of their creation, so the last
        // entry is this call's.
        t_ownCalls.pop_back();
        std::lock_guard<std::mutex> lock(m_mgr.m_mutex);
        auto it = std::find_if(m_mgr.m_uses.begin(), m_mgr.m_uses.end(),
                               [this](const TableUse& use) { return use.pLUT == m_pLUT; });
        // The entry exists because Begin added it, and it is removed only when its count reaches
        // zero.
        if (--it->iCalls == 0)
            m_mgr.m_uses.erase(it);
        // This wakes UnregisterLUT so it can check the count again.
        m_mgr.m_callEnded.notify_all();
    }
    TableCall(const TableCall&) = delete;
    TableCall& operator=(const TableCall&) = delete;

    // Null when there is no table to call.
    CmdLUTBase* Table() const { return m_pLUT; }

private:
    void Begin(CmdLUTBase* pLUT)
    {
        auto it = std::find_if(m_mgr.m_uses.begin(), m_mgr.m_uses.end(),
                               [pLUT](const TableUse& use) { return use.pLUT == pLUT; });
        // m_uses holds one entry per table, with the number of calls in progress on all threads
        // together.
        if (it == m_mgr.m_uses.end())
            m_mgr.m_uses.push_back({pLUT, 1});
        else
            ++it->iCalls;
        t_ownCalls.push_back({&m_mgr, pLUT});
        m_pLUT = pLUT;
    }

    CmdMgr& m_mgr;
    CmdLUTBase* m_pLUT = nullptr;
};

CmdMgr* GetCmdMgr()
{
    // The manager is created on first use and never deleted, so it stays valid until the program
    // ends.
    static CmdMgr* const mgr = new CmdMgr;
    return mgr;
}

eSysErrors CmdMgr::RegisterLUT(CmdLUTBase* pLUTMgr, INT32 iStartLUTNum, INT32 iEndLUTNum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The capacity is fixed at kMaxLUTs entries.
    if (iCmdLUTNum >= kMaxLUTs)
        return eERR_BUFFER_OVERFLOW;
    sLUTList[iCmdLUTNum] = {pLUTMgr, iStartLUTNum, iEndLUTNum};
    ++iCmdLUTNum;
    return eERR_OK;
}

eSysErrors CmdMgr::UnregisterLUT(CmdLUTBase* pLUTMgr)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    int kept = 0;
    // Every entry for the table is removed, and the remaining entries keep their order.
    for (int i = 0; i < iCmdLUTNum; ++i)
        if (sLUTList[i].sCmdLUT != pLUTMgr)
            sLUTList[kept++] = sLUTList[i];
    bool found = kept != iCmdLUTNum;
    for (int i = kept; i < iCmdLUTNum; ++i)
        sLUTList[i] = tag_sCmdLUTList{};
    iCmdLUTNum = kept;
    // The calls this thread is inside of itself end only after this returns.
    const auto own = std::count_if(t_ownCalls.begin(), t_ownCalls.end(), [this, pLUTMgr](const OwnCall& call) {
        return call.pMgr == this && call.pLUT == pLUTMgr;
    });
    // The wait releases the mutex. New calls cannot begin because the table is already out of the
    // list.
    m_callEnded.wait(lock, [this, pLUTMgr, own] { return CallsInProgress(pLUTMgr) <= own; });
    return found ? eERR_OK : eERR_NOT_FOUND;
}

int CmdMgr::GetLUTCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return iCmdLUTNum;
}

bool CmdMgr::IsRegistered(const CmdLUTBase* pLUT) const
{
    // The caller must hold m_mutex.
    for (int i = 0; i < iCmdLUTNum; ++i)
        if (sLUTList[i].sCmdLUT == pLUT)
            return true;
    return false;
}

int CmdMgr::CallsInProgress(const CmdLUTBase* pLUT) const
{
    // The caller must hold m_mutex; a table with no entry has no calls in progress.
    for (const TableUse& use : m_uses)
        if (use.pLUT == pLUT)
            return use.iCalls;
    return 0;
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
    // Lookup runs on a copy, without the lock held. A table removed in the meantime is skipped
    // because its TableCall finds no table.
    int n = Snapshot(list);
    for (int i = 0; i < n; ++i)
    {
        TableCall call(*this, list[i].sCmdLUT);
        // The first table, in registration order, that knows the name decides the number.
        if (call.Table() && call.Table()->CmdFoundInLUT(cmdIDStr, pIdx))
            return true;
    }
    return false;
}

eSysErrors CmdMgr::ProcessSingleCmd(UserInterface* pUI, const char* cCmdBytes, INT32 iNumCmdBytes)
{
    if (ProcessCommandLine(cCmdBytes, iNumCmdBytes, pUI))
        return eERR_OK;
    // With no user interface, the status line names an empty command.
    SendStatusWithoutCommand(pUI, pUI ? pUI->GetLastCommand() : "", eERR_CMD_NOT_FOUND);
    return eERR_FAILED;
}

bool CmdMgr::ProcessCommandLine(const char* szData, INT32 iNumCmdBytes, UserInterface* pUserIntr)
{
    size_t len = 0;
    // The length is held to kMaxLineBytes and stops at an early NUL. The copy lets getArgs write
    // NULs without touching the caller's bytes.
    if (szData && iNumCmdBytes > 0)
        len = strnlen(szData, static_cast<size_t>(std::min(iNumCmdBytes, kMaxLineBytes)));
    std::vector<char> line(szData, szData + len);
    line.push_back('\0');
    // There is one slot more than kMaxCmdArgs for the null that ends argv.
    char* argv[kMaxCmdArgs + 1];
    int argc = 0;
    getArgs(line.data(), &argc, argv);
    // A line of blanks has no command either: it is answered like an empty one.
    if (argc == 0)
    {
        SendStatusWithoutCommand(pUserIntr, "", eERR_OK);
        return true;
    }
    // The first argument is upper-cased before lookup; for example, "help" is looked up as "HELP".
    for (char* p = argv[0]; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

    INT32 number = 0;
    // A leading letter means a name. Anything else is read as a number, such as "12" or "-3".
    if (argv[0][0] >= 'A' && argv[0][0] <= 'Z')
    {
        if (!CmdFoundInLUT(argv[0], &number))
        {
            // An unknown name is echoed, and false makes ProcessSingleCmd send the not-found
            // status.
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
    // The Command is built before the table lookup, so even a number that no table holds gets its
    // not-found reply through it.
    Command command(number, argc, argv, pUserIntr, &status);
    TableCall call(*this, number);
    if (!call.Table())
    {
        command.AddErrorCodeToResponse(eERR_CMD_NOT_FOUND);
        return true;
    }
    // Whether a command is public is asked only of the table that owns the number. A refused
    // command has already had its reply sent by MayRunNonPublic.
    if (!call.Table()->IsPublicCmd(static_cast<UINT32>(number)) && !MayRunNonPublic(pUserIntr, command, argv[0]))
        return true;
    const auto run = [&] {
        return call.Table()->ProcessSlotCmd(&command, UserInterface::GetCmdIF(), UserInterface::GetSetIF(),
                                            UserInterface::GetGetIF(), UserInterface::GetXMLIF(),
                                            UserInterface::GetSetStatusIF(), UserInterface::GetGetStatusIF(),
                                            UserInterface::GetXMLStatusIF());
    };
    StepRunner step;
    // The runner is copied under the lock so that a concurrent SetStepRunner does not disturb it,
    // and the command runs after the lock is released.
    if (call.Table()->ChangesTheSwitcher(static_cast<UINT32>(number)))
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        step = m_stepRunner;
    }
    // Without a runner, or for commands that do not change the switcher, the command runs
    // directly.
    const eSysErrors r = step ? step(run) : run();
    command.AddErrorCodeToResponse(r);
    return true;
}

void CmdMgr::SetStepRunner(StepRunner runner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stepRunner = std::move(runner);
}

eSysErrors CmdMgr::DisplayHelp(Command* pCommand, bool bPublicOnly)
{
    prnHelpHeader(pCommand);
    INT32 screenLine = 0;
    tag_sCmdLUTList list[kMaxLUTs];
    int n = Snapshot(list);
    for (int i = 0; i < n; ++i)
    {
        TableCall call(*this, list[i].sCmdLUT);
        if (!call.Table())
            continue;
        eSysErrors r = call.Table()->DisplayHelp(pCommand, &screenLine, bPublicOnly);
        // An error stops the listing; eERR_CANCEL, from Escape, counts as success.
        if (r < eERR_OK)
            return r == eERR_CANCEL ? eERR_OK : r;
    }
    return eERR_OK;
}

void getArgs(char* cmd, int* argc, char** argv)
{
    int n = 0;
    char* p = cmd;
    // At most kMaxCmdArgs words are taken, and the rest of the line is ignored.
    while (argv && p && *p && n < kMaxCmdArgs)
    {
        // Blanks are overwritten with NULs, which ends the previous word.
        while (IsBlank(*p))
            *p++ = '\0';
        if (*p == '\0')
            break;
        // A quoted word starts after the quote and runs to the next quote, keeping blanks inside
        // it. For example, SET "a b" c gives SET, a b and c; without a closing quote, the word
        // runs to the end of the line.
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
        // The character that ended the word, a blank or the closing quote, becomes its NUL.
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
