/*
 * Implements the controller's debug console commands. A name table maps each command to an ID,
 * ProcessSlotCmd runs one command at a time under the object's mutex, and RunCommand dispatches it
 * to handlers that load board firmware, switch panel lamps or sweep the T-bar. Hardware calls go
 * through a DebugCmdTargetsIF. By default that is one process-wide object that forwards to the
 * panel, the panel manager and the fast frame link, and answers eERR_POINTER_INVALID when the
 * target is absent. The ATRN sweep runs on its own thread: m_sweepLock guards its stop flag and
 * thread handle, and StopSweep, also called from the destructor, wakes that thread and joins it.
 */
#include "ctrlprocess/CmdsDebug.h"

#include <chrono>
#include <functional>
#include <string>

#include "Interface/IPanelMgr.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/UserInterface.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/OperatorStep.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/Log.h"

namespace
{
// Each call looks its target up again rather than caching it, so a target that is not yet made or
// already gone yields eERR_POINTER_INVALID instead of a stale pointer.
class ProcessTargets : public DebugCmdTargetsIF
{
public:
    tag_eSysErrors LoadBoard(eHWBoardType eType, bool bForce, eHWLoadInfo* peInfo) override
    {
        HWPanel* p = GetHWPanel();
        return p ? p->ExternalLoadCall(eType, bForce, peInfo) : eERR_POINTER_INVALID;
    }
    tag_eSysErrors LoadFPGA(bool bForce, eHWLoadInfo* peInfo) override
    {
        HWPanel* p = GetHWPanel();
        return p ? p->ExternalFPGALoadCall(bForce, peInfo) : eERR_POINTER_INVALID;
    }
    // Checks the panel manager, which Led uses, not the hardware panel that the load calls use.
    bool HasPanel() override { return GetPanelMgrInterface() != nullptr; }
    tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn) override
    {
        IPanelMgr* p = GetPanelMgrInterface();
        return p ? p->SetLEDState(iBank, eObj, iIndex, bOn) : eERR_POINTER_INVALID;
    }
    tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn) override
    {
        IPanelMgr* p = GetPanelMgrInterface();
        return p ? p->SetLEDState(iBank, eObj, iIndex, bOn) : eERR_POINTER_INVALID;
    }
    tag_eSysErrors SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition) override
    {
        FrameComm* p = GetFastFrameComm();
        return p ? p->SetTBAR(ePanel, iPanelInstance, iPosition) : eERR_POINTER_INVALID;
    }
};

// Sweep steps up from 0 and then sends this value on its own. With a step of 15, the last stepped
// position is 4095, since the next one (4110) passes the top, so the explicit final call still
// lands the bar on 4096.
constexpr INT32 kTBarTop = 4096;

// Sends the text to the command's console.
void Reply(Command* pCmd, const std::string& text)
{
    // Does nothing when there is no command or the command has no console.
    if (pCmd && pCmd->GetUI())
        pCmd->GetUI()->TxData(text);
}
} // namespace

DebugCmdTargetsIF& ProcessDebugCmdTargets()
{
    // A function-local static is built once on first use and lives until the process ends.
    static ProcessTargets s_targets;
    return s_targets;
}

const tag_sCmdLUT CmdsDebug::sgsDebugCmdLUT[CmdsDebug::kRows] = {
    {"FRIHELP", "Show debug commands", eCMD_CTRL_DEBUG_FRIHELP, false},
    {"DIAG", "Diagnostic command", eCMD_CTRL_DIAG_ACTION, false},
    {"DIAGD", "Dump last diagnostic test result", eCMD_CTRL_DIAG_DUMP, false},
    {"LOAD", "Load board apps", eCMD_CTRL_LOAD_BOARD_APP, false},
    {"LED", "Test LEDs", eCMD_CTRL_LED_TEST, false},
    {"ATRN", "Test ATRN", eCMD_CTRL_ATRN_TEST, false},
};

// m_targets is a reference, so targets passed in must outlive this object; a null pointer selects
// the process's own targets.
CmdsDebug::CmdsDebug(DebugCmdTargetsIF* pTargets)
    : m_targets(pTargets ? *pTargets : ProcessDebugCmdTargets()),
      m_pMutex(std::make_unique<GenericMUTEX>("CmdsDebug mutex"))
{
}

CmdsDebug::~CmdsDebug()
{
    // Joins any running sweep so its thread never runs on a destroyed object.
    StopSweep();
}

bool CmdsDebug::CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx)
{
    return FindCmdInLUT(sgsDebugCmdLUT, kRows, cmdIDStr, pIdx);
}

eSysErrors CmdsDebug::DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly)
{
    return ListCmdLUT(pCmd, sgsDebugCmdLUT, kRows, iScreenLine, bPublicOnly, true);
}

bool CmdsDebug::IsPublicCmd(UINT32 uiCommandNum)
{
    return IsPublicInLUT(sgsDebugCmdLUT, kRows, uiCommandNum);
}

// Reads hexadecimal digits of either case until the first other character, including the
// terminator, and returns a pointer to that character. For "1aZ", the value is 26 and the result
// points at 'Z'. With no digits, the value is 0 and s is returned unchanged. A null value pointer
// just skips the store.
char* CmdsDebug::dget_hex_value(unsigned long* value, char* s)
{
    unsigned long v = 0;
    for (;; ++s)
    {
        const char c = *s;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            break;
        v = v * 16 + static_cast<unsigned long>(digit);
    }
    if (value)
        *value = v;
    return s;
}

eSysErrors CmdsDebug::ProcessSlotCmd(Command* pCmd, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*,
                                     FrameSetStatusIF*, FrameGetStatusIF*, FrameXMLIF*)
{
    // A nonzero return means the mutex was not taken, and the command does not run. A failed
    // unlock is reported in place of the command's own result.
    if (m_pMutex->getMutex() != 0)
        return eERR_MUTEX_GET;
    const tag_eSysErrors eResult = RunCommand(pCmd);
    if (m_pMutex->UnLock() != 0)
        return eERR_MUTEX_RELEASE;
    return eResult;
}

tag_eSysErrors CmdsDebug::RunCommand(Command* pCmd)
{
    if (!pCmd)
        return eERR_POINTER_INVALID;
    switch (pCmd->GetCommand())
    {
    case eCMD_CTRL_DEBUG_FRIHELP:
        GetCmdMgr()->DisplayHelp(pCmd, false);
        return eERR_OK;
    case eCMD_CTRL_DIAG_ACTION:
        return eERR_NOT_SUPPORTED;
    case eCMD_CTRL_DIAG_DUMP:
        DebugMessageShowLog(MSG_DIAGNOSTIC, pCmd, true);
        return eERR_OK;
    case eCMD_CTRL_LOAD_BOARD_APP:
        return Load(pCmd);
    case eCMD_CTRL_LED_TEST:
        return Led(pCmd);
    case eCMD_CTRL_ATRN_TEST:
        return Atrn(pCmd);
    default:
        return eERR_CMD_NOT_FOUND;
    }
}

// With -b absent or out of its range, nothing loads and eERR_OK is returned. The result text goes
// only to the debug output, while -h sends its help text to the console and replaces the result
// text even when a load ran.
tag_eSysErrors CmdsDebug::Load(Command* pCmd)
{
    static constexpr struct
    {
        const char* szLog;
        eHWBoardType eType;
    } kBoards[] = {
        {"LOAD ALL: ", eHW_BOARD_TYPE_ALL},
        {"LOAD KEYBOARD: ", eHW_BOARD_TYPE_SM_KEYBOARD},
        {"LOAD CUSTOM BOARD: ", eHW_BOARD_TYPE_SM_CUSTOM},
        {"LOAD TRANSITION BOARD: ", eHW_BOARD_TYPE_SM_TRANSITION},
        {"LOAD LCD BOARD: ", eHW_BOARD_TYPE_LCD},
        {"LOAD FPGA: ", eHW_BOARD_TYPE_UNKNOWN},
    };
    tag_eSysErrors eResult = eERR_OK;
    eHWLoadInfo eInfo = eHW_BOARD_LOAD_UNKNOWN;
    eHWBoardType eNamed = eHW_BOARD_TYPE_ALL;
    int iBoard = 0;
    bool bLoaded = false;
    if (pCmd->GetInt('b', iBoard, 0, 5))
    {
        DebugPrintf("LOAD COMMAND: ");
        int iForce = 1;
        // A missing or out-of-range -f counts as 1, and any nonzero value forces. For example,
        // "LOAD -b2 -f0" loads the custom board without forcing.
        if (pCmd->GetInt('f', iForce, 0, 5))
            DebugPrintf("FORCE '%d'", iForce);
        else
            iForce = 1;
        const bool bForce = iForce != 0;
        // The 0..5 bounds given to GetInt match the six rows of kBoards.
        const auto& board = kBoards[iBoard];
        DebugPrintf("%s", board.szLog);
        eNamed = board.eType;
        // Row 5 goes to LoadFPGA; its board type only names it in the message.
        eResult = iBoard == 5 ? m_targets.LoadFPGA(bForce, &eInfo) : m_targets.LoadBoard(board.eType, bForce, &eInfo);
        bLoaded = true;
    }
    std::string text;
    if (pCmd->OptionPresent('h'))
    {
        text = "\r\nExample:  LOAD -b2 -f0   \r\n-board: 0=all, 1=keyboard, 2=custom, 3=transition, 4=LCD, "
               "5=FPGA\r\n-force: 0=false, 1=true";
        Reply(pCmd, text);
    }
    else if (bLoaded)
    {
        const std::string name = HWPanel::HWPanelTypeToString(eNamed);
        // eInfo starts as eHW_BOARD_LOAD_UNKNOWN, so a target that never fills it in is reported
        // as "BOARD LOAD UNKNOWN".
        switch (eInfo)
        {
        case eHW_BOARD_TYPE_GOOD:
            text = "LOAD SUCCESSFUL: " + name;
            break;
        case eHW_BOARD_TYPE_FAIL:
            text = "LOAD FAILED: " + name;
            break;
        case eHW_BOARD_BIN_FILE_NOT_FOUND:
            text = "LOAD FAILED: BIN FILE NOT FOUND: " + name;
            break;
        case eHW_BOARD_LOAD_UNKNOWN:
            text = "FAILED: BOARD LOAD UNKNOWN: " + name;
            break;
        default:
            text = "UNKNOWN FAULT: " + name;
            break;
        }
    }
    if (!text.empty())
        DebugPrintf("%s", text.c_str());
    return eResult;
}

tag_eSysErrors CmdsDebug::Led(Command* pCmd)
{
    // With no panel manager, the command returns success without any reply.
    if (!m_targets.HasPanel())
        return eERR_OK;
    std::string reply;
    tag_eSysErrors eResult = eERR_OK;
    int iLed = 0;
    int iMode = 0;
    if (pCmd->OptionPresent('h'))
        reply = "\r\nExample:  LED -n2 -m0   \r\n-n: LED number\r\n-m: 0=Off, 1=On\n\r";
    else if (!pCmd->GetInt('n', iLed, 0, 102))
    {
        reply = "  LED number out of range.\r\n";
        eResult = eERR_OUT_OF_RANGE;
    }
    else if (!pCmd->GetInt('m', iMode, 0, 1))
    {
        reply = "  LED mode out of range.\r\n";
        eResult = eERR_OUT_OF_RANGE;
    }
    else
    {
        // The lamps of M/E bank 0 (the DSK lamp of the half bank), object 0.
        static constexpr struct
        {
            int iNumber;
            bool bHalfBank;
            eMixerObj eME;
            eHalfMixerObj eHME;
        } kLamps[] = {
            {0, false, ME_BUS_KEY_SELECT_LED_TOP, eHalfMixerObj{}},
            {1, false, ME_BUS_KEY_SELECT_LED_BOTTOM, eHalfMixerObj{}},
            {2, false, ME_BUS_KEY_SELECT_LED_CUSTOM, eHalfMixerObj{}},
            {100, false, ME_TRANS_KEY1_LED, eHalfMixerObj{}},
            {101, false, ME_TRANS_KEY2_LED, eHalfMixerObj{}},
            {102, true, eMixerObj{}, HME_TRANS_DSK_LED},
        };
        const bool bOn = iMode == 1;
        // The failure reply is set in advance and cleared only on a match. For example, -n50
        // passes GetInt's 0..102 range but matches no lamp, so it ends as eERR_OUT_OF_RANGE.
        reply = "  LED out of range.\r\n";
        eResult = eERR_OUT_OF_RANGE;
        for (const auto& lamp : kLamps)
            if (lamp.iNumber == iLed)
            {
                // Bank 0 and index 0 are fixed; the half-bank row goes through the eHalfMixerObj
                // overload.
                eResult = lamp.bHalfBank ? m_targets.SetLEDState(0, lamp.eHME, 0, bOn)
                                         : m_targets.SetLEDState(0, lamp.eME, 0, bOn);
                reply.clear();
            }
        if (reply.empty())
            reply = eResult < 0 ? " LED command failed for unknown reason\r\n" : "  OK\r\n";
    }
    Reply(pCmd, reply);
    DebugPrintf("%s", reply.c_str());
    return eResult;
}

tag_eSysErrors CmdsDebug::Atrn(Command* pCmd)
{
    // -s stops any running sweep and starts none.
    if (pCmd->OptionPresent('s'))
    {
        StopSweep();
        Reply(pCmd, "  ATRN stopped\r\n");
        return eERR_OK;
    }
    int iBank = 1;
    int iStep = 15;
    int iPause = 10;
    int iLoops = 1;
    pCmd->GetInt('m', iBank, 0, 2, 1);
    pCmd->GetInt('o', iStep, 1, 100, 15);
    pCmd->GetInt('d', iPause, 0, 100, 10);
    pCmd->GetInt('l', iLoops, 1, 30000, 1);
    // For -m, 0 selects the half mixer panel, instance 0; 1 and 2 select mixer panel instances 0
    // and 1.
    const ePanelType ePanel = iBank == 0 ? HALF_MIXER_PANEL : MIXER_PANEL;
    const int iInstance = iBank == 0 ? 0 : iBank - 1;
    // The lock is held from the running check to the thread start, so two ATRN commands cannot
    // both start a sweep.
    std::lock_guard<std::mutex> guard(m_sweepLock);
    if (m_bSweepRunning.load())
    {
        Reply(pCmd, "  ATRN already running (ATRN -s stops it)\r\n");
        return eERR_CMD_LOCKED;
    }
    // A finished sweep clears m_bSweepRunning but its thread is still joinable, and assigning to a
    // joinable std::thread terminates the process, so it is joined first.
    if (m_sweepThread.joinable())
        m_sweepThread.join();
    // Clears a stop left by an earlier -s, which would otherwise end the new sweep at its first
    // pause.
    m_bStopSweep = false;
    m_bSweepRunning.store(true);
    m_sweepThread = std::thread(&CmdsDebug::Sweep, this, ePanel, iInstance, iStep, iPause, iLoops);
    Reply(pCmd, "  ATRN started\r\n");
    return eERR_OK;
}

// Each step's SetTBAR result replaces the previous one, so a failed step does not end the sweep.
// Only the last stepped result decides whether the top position is sent.
void CmdsDebug::Sweep(ePanelType ePanel, int iInstance, int iStep, int iPauseMs, int iLoops)
{
    tag_eSysErrors eResult = eERR_OK;
    bool bStopped = false;
    // A pause that a stop request ends at once; true when asked to stop.
    auto pause = [this](int iMs) {
        // wait_for's predicate ends the pause as soon as StopSweep sets the flag and notifies;
        // with 0 ms, the pause only reads the flag.
        std::unique_lock<std::mutex> lock(m_sweepLock);
        if (iMs > 0)
            m_sweepWake.wait_for(lock, std::chrono::milliseconds(iMs), [this] { return m_bStopSweep; });
        return m_bStopSweep;
    };
    for (int loop = 0; loop < iLoops && !bStopped; ++loop)
    {
        for (INT32 iPos = 0; iPos <= kTBarTop && !bStopped; iPos += iStep)
        {
            eResult = m_targets.SetTBAR(ePanel, iInstance, iPos);
            bStopped = pause(iPauseMs);
        }
        if (!bStopped && eResult == eERR_OK)
            eResult = m_targets.SetTBAR(ePanel, iInstance, kTBarTop);
    }
    m_eLastSweepResult.store(eResult);
    DebugPrintf("ATRN %s (%d)", bStopped ? "stopped" : "done", static_cast<int>(eResult));
    // Cleared last, after the result is stored, so a new ATRN cannot start before this thread has
    // finished its work.
    m_bSweepRunning.store(false);
}

void CmdsDebug::StopSweep()
{
    {
        std::lock_guard<std::mutex> guard(m_sweepLock);
        // The flag is set under the lock so that pause cannot check it and then miss the notify.
        // It stays set until Atrn starts the next sweep.
        m_bStopSweep = true;
    }
    m_sweepWake.notify_all();
    WaitForSweep();
}

void CmdsDebug::WaitForSweep()
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(m_sweepLock);
        // The handle is moved out under the lock and joined outside it, because Sweep's pause
        // takes m_sweepLock; joining while holding it would deadlock.
        finished = std::move(m_sweepThread);
    }
    if (finished.joinable())
        finished.join();
}

// --- the process's table -----------------------------------------------------------------------------------

CmdsDebug* m_pCmdDebug = nullptr;

// A second call returns at once and registers nothing twice.
eSysErrors InitCommandTables()
{
    if (m_pCmdDebug)
        return eERR_OK;
    // A console command that changes the switcher is an operator's step, as
    // a key is: under the hardware mutex, with its turn at handing the change
    // notices over, so that what they ask of the sections is done before the
    // command is answered. (The debug commands below change nothing of the
    // switcher: a lamp, a board's firmware, a T-bar sweep on its own thread.)
    GetCmdMgr()->SetStepRunner([](const std::function<eSysErrors()>& command) {
        // The step object exists for exactly the duration of the command.
        OperatorStep step;
        return command();
    });
    m_pCmdDebug = new CmdsDebug();
    return GetCmdMgr()->RegisterLUT(m_pCmdDebug, CmdsDebug::GetStartNum(), CmdsDebug::GetEndNum());
}

void DeleteCommandTables()
{
    if (!m_pCmdDebug)
        return;
    // The runner is cleared and the table unregistered before the delete, so the command manager
    // never calls a deleted table. The delete stops and joins any sweep.
    GetCmdMgr()->SetStepRunner(nullptr);
    GetCmdMgr()->UnregisterLUT(m_pCmdDebug);
    delete m_pCmdDebug;
    m_pCmdDebug = nullptr;
}

void DebugMessageShowLog(tag_eMessageTypes /*eLog*/, Command* pCommand, bool /*bVerbose*/)
{
    LogInterface* pLog = GetSystemLog();
    if (!pLog || !pCommand)
        return;
    // The log type and verbosity are ignored: every kept line goes to the console, after the
    // console is switched to debug mode.
    UserInterface* pUI = pCommand->GetUI();
    if (pUI)
        pUI->UpdateDebugMode(true);
    // The kept lines go to the console that asked, oldest first.
    for (const std::string& line : pLog->Lines())
        Reply(pCommand, line + "\r\n");
}

void DebugMessageClearLog(tag_eMessageTypes /*eLog*/)
{
    // Clears the whole system log whatever type is passed.
    if (LogInterface* pLog = GetSystemLog())
        pLog->ClearLog();
}
