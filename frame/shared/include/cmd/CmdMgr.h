// The process-wide command manager: the registered command tables and the
// processing of one console line into exactly one status reply.
//
// A line is split into at most 15 arguments (getArgs), its first argument is
// upper-cased in place and is either a name, looked up in the tables, or a
// command number. The first registration whose range holds the number runs
// the command (CmdLUTBase::ProcessSlotCmd) with the frame's interfaces from
// the UserInterface getters; its result becomes the status line unless the
// table already answered. Replies, byte for byte:
//   ""            -> "-e +0000"
//   "rect --hp 5" -> "RECT -e <result>" (and whatever data the table sent)
//   "75 --hp 5"   -> "75 -e <result>"
//   "FOO"         -> "FOO-e -9000" (unknown name: echoed, then the status)
//   "4711"        -> "4711 -e -9000" (no table holds the number)
// A command whose row is not public, on a network connection that does not
// allow such commands (UserInterface::NonPublicCommandsAllowed), does not run:
// "<name> -e -9998" and "Command not allowed on a network console\r\n". A
// number no row of its table holds counts as not public.
// Every one asked for on a network connection is logged with the peer.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "base/SysErrors.h"
#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "platform/Types.h"

class UserInterface;

// One registration: a table and the inclusive range of numbers it answers.
struct tag_sCmdLUTList
{
    CmdLUTBase* sCmdLUT = nullptr;
    int iStartIndex = -1;
    int iEndIndex = -1;
};

class CmdMgr
{
public:
    static constexpr int kMaxLUTs = 15;
    // Bytes of a line the manager looks at; a longer line is cut here. The
    // console's receive buffer is 321000 bytes, so no line is longer.
    static constexpr INT32 kMaxLineBytes = 321000;

    CmdMgr() = default;
    CmdMgr(const CmdMgr&) = delete;
    CmdMgr& operator=(const CmdMgr&) = delete;

    // Takes the next free place; eERR_BUFFER_OVERFLOW when all 15 are used.
    // Ranges may overlap: the first registered range that holds a number wins.
    eSysErrors RegisterLUT(CmdLUTBase* pLUTMgr, INT32 iStartLUTNum, INT32 iEndLUTNum);
    // Removes every registration of the table (a table being destroyed calls
    // it); later registrations move up in order. eERR_NOT_FOUND when it had none.
    // Returns only when no other thread is inside the table any more (a help
    // listing may wait a minute for a key): the table may then be destroyed.
    // No call into the table begins after the removal. A table may remove
    // itself from inside its own call.
    eSysErrors UnregisterLUT(CmdLUTBase* pLUTMgr);
    int GetLUTCount() const;

    // Asks each registered table in order; true at the first that knows the name.
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx);

    // One line (not necessarily NUL-terminated; at most iNumCmdBytes bytes,
    // ending at a NUL). eERR_OK when it was processed; an unknown name is
    // answered with the name and "-e -9000" and gives eERR_FAILED.
    eSysErrors ProcessSingleCmd(UserInterface* pUI, const char* cCmdBytes, INT32 iNumCmdBytes);
    // The steps of ProcessSingleCmd up to the reply to an unknown name; false
    // when the name was unknown (the name is then already echoed).
    bool ProcessCommandLine(const char* szData, INT32 iNumCmdBytes, UserInterface* pUserIntr);

    // Runs a command that changes the switcher as one step of an operator's
    // (the controller: under its hardware mutex, with its turn at handing
    // the change notices over); it calls the command once and returns its
    // result. Empty (the default): such commands run as they come.
    using StepRunner = std::function<eSysErrors(const std::function<eSysErrors()>&)>;
    void SetStepRunner(StepRunner runner);

    // The help header, then each registered table's rows, until a table
    // returns a failure. eERR_OK, also when the operator ended the listing
    // with escape; the table's failure when the listing ended otherwise (no
    // key within the wait of a network console: eERR_TIMEOUT).
    eSysErrors DisplayHelp(Command* pCommand, bool bPublicOnly);

private:
    class TableCall;

    // A copy of the registrations, so that no lock is held while tables run.
    int Snapshot(tag_sCmdLUTList (&list)[kMaxLUTs]) const;
    // With the lock held: whether the table is registered, and how many calls
    // into it are in progress.
    bool IsRegistered(const CmdLUTBase* pLUT) const;
    int CallsInProgress(const CmdLUTBase* pLUT) const;

    // A table with calls in progress (no lock is held while a table runs).
    struct TableUse
    {
        const CmdLUTBase* pLUT;
        int iCalls;
    };

    mutable std::mutex m_mutex; // guards the registrations, the uses and the step runner
    StepRunner m_stepRunner;
    std::condition_variable m_callEnded;
    tag_sCmdLUTList sLUTList[kMaxLUTs];
    int iCmdLUTNum = 0;
    std::vector<TableUse> m_uses;
};

// The one manager of the process, made on first use (also when several
// threads ask at once) and never destroyed.
CmdMgr* GetCmdMgr();

// Most arguments getArgs takes from a line; argv needs one entry more.
inline constexpr int kMaxCmdArgs = 15;

// Splits cmd in place into at most 15 arguments: blanks (space, tab) separate
// them and become NUL; an argument that begins with a double quote runs to
// the next double quote or the end of the text, without the quotes. The rest
// of a longer line is ignored. argv must hold 16 pointers; the entry after the
// last argument is null. A null or empty text gives no arguments.
void getArgs(char* cmd, int* argc, char** argv);

// Sends "\r\n Commands          Description\r\n" and
// " --------  --  ----------------------------------\r\n"; nothing for a
// null command.
void prnHelpHeader(Command* pCmd);
