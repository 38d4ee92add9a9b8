// The controller's service commands on the text console, beside the
// frame's table: "FRIHELP" (every command of every table), "DIAG" (not
// supported), "DIAGD" (the diagnostic log), "LOAD" (firmware into the panel
// boards), "LED" (one panel lamp on or off) and "ATRN" (a T-bar sweep on the
// fast link). None is public: a network console refuses them unless its
// server allows them (ZRM_CONSOLE_DEBUG_COMMANDS=1), and the command manager
// logs the peer of each one asked for there.
//
// One command runs at a time ("CmdsDebug mutex", a leaf: the commands call
// the panel manager and the link after the console server's lock, step 0
// of frameobj/LockOrder.h). ATRN does not hold the console: it starts the
// sweep on a thread of its own and answers at once; "ATRN -s" stops a
// running sweep, a second ATRN while one runs is refused (-8998), and the
// table's destruction stops and joins it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Interface/PanelHardware.h"
#include "Interface/PanelTypes.h"
#include "cmd/CmdLUT.h"
#include "hwpanel/HWPanel.h"
#include "platform/GenericMutex.h"

class Command;

// What the commands act on. The process's own reaches the panel manager
// (GetHWPanel), the panel's lamps (GetPanelMgrInterface) and the fast link
// (GetFastFrameComm); tests install recording ones.
class DebugCmdTargetsIF
{
public:
    virtual ~DebugCmdTargetsIF() = default;
    // -9989 without a panel manager.
    virtual tag_eSysErrors LoadBoard(eHWBoardType eType, bool bForce, eHWLoadInfo* peInfo) = 0;
    virtual tag_eSysErrors LoadFPGA(bool bForce, eHWLoadInfo* peInfo) = 0;
    // False while no panel is there to light.
    virtual bool HasPanel() = 0;
    virtual tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn) = 0;
    virtual tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn) = 0;
    // -9989 without the fast link.
    virtual tag_eSysErrors SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition) = 0;
};

// The process's targets.
DebugCmdTargetsIF& ProcessDebugCmdTargets();

class CmdsDebug : public CmdLUTBase
{
public:
    static constexpr INT32 GetStartNum() { return eCMD_CTRL_DEBUG_START; }
    static constexpr INT32 GetEndNum() { return eCMD_CTRL_DEBUG_END; }
    static const char* GetErrorString() { return " "; }
    static constexpr size_t kRows = 6;
    static const tag_sCmdLUT sgsDebugCmdLUT[kRows];

    explicit CmdsDebug(DebugCmdTargetsIF* pTargets = nullptr);
    ~CmdsDebug() override;
    CmdsDebug(const CmdsDebug&) = delete;
    CmdsDebug& operator=(const CmdsDebug&) = delete;

    eSysErrors ProcessSlotCmd(Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSetIF, FrameGetIF* pGetIF,
                              FrameXMLIF* pXMLIF, FrameSetStatusIF* pSetStatusIF, FrameGetStatusIF* pGetStatusIF,
                              FrameXMLIF* pStatusXMLIF) override;
    bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) override;
    // Every row (or only the public ones: none) as " %-10s %-40s\r\n", paged
    // by 20 lines; escape at the prompt ends the listing with -9985.
    eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) override;
    bool IsPublicCmd(UINT32 uiCommandNum) override;

    // Hexadecimal digits of s into *value up to the first other character,
    // which is returned.
    static char* dget_hex_value(unsigned long* value, char* s);

    // For tests and shutdown: whether a sweep runs, waiting for it to end,
    // and the last position's result of the latest sweep.
    bool SweepRunning() const { return m_bSweepRunning.load(); }
    void WaitForSweep();
    void StopSweep();
    tag_eSysErrors LastSweepResult() const { return m_eLastSweepResult.load(); }

private:
    tag_eSysErrors RunCommand(Command* pCmd);
    tag_eSysErrors Load(Command* pCmd);
    tag_eSysErrors Led(Command* pCmd);
    tag_eSysErrors Atrn(Command* pCmd);
    void Sweep(ePanelType ePanel, int iInstance, int iStep, int iPauseMs, int iLoops);

    DebugCmdTargetsIF& m_targets;
    std::unique_ptr<GenericMUTEX> m_pMutex;

    std::mutex m_sweepLock; // the sweep's thread and its wake-up; a leaf
    std::condition_variable m_sweepWake;
    std::thread m_sweepThread;
    bool m_bStopSweep = false;
    std::atomic<bool> m_bSweepRunning{false};
    std::atomic<tag_eSysErrors> m_eLastSweepResult{eERR_OK};
};

// The process's debug table: InitCommandTables makes it (once) and registers
// it with the command manager for 5001 to 5008 (the registration's result),
// and installs the manager's step runner: a command that changes the
// switcher (the frame's table) runs under the hardware mutex with its turn
// at handing the change notices over (ctrlmain/OperatorStep.h);
// DeleteCommandTables removes the runner, unregisters and deletes it.
extern CmdsDebug* m_pCmdDebug;
eSysErrors InitCommandTables();
void DeleteCommandTables();

// The log kinds: MSG_DEBUG 0, MSG_ERROR 1, MSG_DIAGNOSTIC 2, MSG_ALL 3.
typedef enum tag_eMessageTypes : INT32
{
    MSG_DEBUG = 0,
    MSG_ERROR = 1,
    MSG_DIAGNOSTIC = 2,
    MSG_ALL = 3,
} tag_eMessageTypes;

// The kept system log to the command's console (its lines, oldest first), the
// console switched to debug mode; nothing without a system log.
void DebugMessageShowLog(tag_eMessageTypes eLog, Command* pCommand, bool bVerbose);
void DebugMessageClearLog(tag_eMessageTypes eLog);
