// The command layer of the remote-command server: one upper-cased command
// line is checked against the table of mnemonics and their least numbers of
// parameters, carried out against the memories, the frame, the controller
// core or the panel boards, and its system result turned into the small
// error number the wire reports as "!ERR_<n>".
//
// Remote numbers: 0 command not recognised, 1 too few parameters, 2 a value
// out of range, 3 any other failure, 9 a memory store or recall is busy, 10
// the information asked for does not exist; -1: nothing to report.
//
// A parameter that should be a number and is not one is out of range (2):
// "PRESET R abc" recalls nothing.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

#include "base/SysErrors.h"

// Where a command's own output goes: the connection's socket.
class RemoteCmdOutput
{
public:
    virtual ~RemoteCmdOutput() = default;
    virtual bool IsOpen() const = 0;
    // The bytes in one write.
    virtual void Write(const std::string& bytes) = 0;
    // MEMPUT has sent its go-ahead: the connection collects the upload of
    // that memory's part and stores it (RemoteCmdMgr::StoreUpload) before it
    // replies.
    virtual void BeginUpload(unsigned uiMemoryNum, bool bCtrlPart) = 0;
};

// What the commands reach above the memories; the controller process
// installs it. Without it ATRN and CUT do nothing, PRESET answers -9998 and
// RANDOMTEST -9989.
class RemoteCmdServicesIF
{
public:
    virtual ~RemoteCmdServicesIF() = default;
    // Recalls the memory as the memory panel does (called holding the
    // hardware mutex); -9998 without a panel router.
    virtual int RecallMemory(unsigned uiMemoryNum) = 0;
    // A transition on every active transition area: the property write
    // ("ALL", "Trans_Auto" or "Trans_Cut", "1") of the remote-command origin.
    virtual void TransitionAll(bool bAuto) = 0;
    // Starts (1) or stops (0) the lamp test of every panel board; -9989
    // without the panel manager.
    virtual int RandomTest(int iMode) = 0;
};
RemoteCmdServicesIF* GetRemoteCmdServices();
// The previous one.
RemoteCmdServicesIF* SetRemoteCmdServices(RemoteCmdServicesIF* pServices);

class RemoteCmdMgr
{
public:
    // The first element is the mnemonic, the others its parameters; -9000
    // for a mnemonic it does not handle.
    tag_eSysErrors ProcessRemoteCmd(const QStringList& paramList, RemoteCmdOutput* pOut);

    tag_eSysErrors HandlePRESETCmd(const QStringList& paramList);
    tag_eSysErrors HandleATRNCmd(const QStringList& paramList);
    tag_eSysErrors HandleCUTCmd(const QStringList& paramList);
    tag_eSysErrors HandleMEMLISTCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors HandleMEMGETCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors HandleMEMPUTCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors HandleSYSGETCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors HandleSYSPUTCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors HandleRANDOMTESTCmd(const QStringList& paramList, RemoteCmdOutput* pOut);
    tag_eSysErrors ProcessRecallPreset(unsigned uiMemoryNum);

    // The end of a MEMPUT: the collected document stored as that part of the
    // memory (0), or why not.
    static tag_eSysErrors StoreUpload(unsigned uiMemoryNum, bool bCtrlPart, const std::string& text);
};

class RemoteCmdParser
{
public:
    // ProcessRxBytes's result when the command started an upload: the reply
    // follows the upload.
    static constexpr int kReplyAfterUpload = -2;

    RemoteCmdParser();

    // One command line (upper case, without its line end); the remote
    // number to report, -1 for none, or kReplyAfterUpload.
    int ProcessRxBytes(const std::string& text, RemoteCmdOutput* pOut);
    // 0 when the mnemonic is not in the table, 1 when iNumParams is below
    // its least number, -1 when the command may run.
    int VerifyMnemonicAndParamCount(const QString& cmdName, int iNumParams) const;
    static int ConverteSysErrorCodetoRaveloCode(tag_eSysErrors eRet);

    static const QMap<QString, int>& CommandMap() { return m_CommandMap; }

private:
    static void CreateRemoteCommandMap();

    static QMap<QString, int> m_CommandMap;
    RemoteCmdMgr m_RemoteCmdHandler;
};

// A decimal integer parameter: optional sign and digits only, within int.
bool ReadRemoteNumber(const QString& text, int* piValue);
