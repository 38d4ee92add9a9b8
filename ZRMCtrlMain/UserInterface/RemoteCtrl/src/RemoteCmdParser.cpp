/*
 * Splits a remote-control command line into words and checks its mnemonic and word count against a
 * table. It then dispatches the line to RemoteCmdMgr's handlers and maps their tag_eSysErrors
 * result to the reply code the caller sends. Handlers reach the preset manager, the bus translator
 * and a process-wide services object set through SetRemoteCmdServices, and they write replies to a
 * RemoteCmdOutput. MEMPUT answers only with a line end and begins an upload through that output;
 * the collected text is stored through StoreUpload.
 */
#include "remotectrl/RemoteCmdParser.h"

#include <atomic>
#include <mutex>

#include "ctrlmain/OperatorStep.h"
#include "ctrlmain/ProcessGlobals.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "xml/SafeSave.h"

namespace
{
// Atomic so one thread can swap the services while connection threads read them. When it is null,
// ATRN and CUT do nothing, and recall and RANDOMTEST fail.
std::atomic<RemoteCmdServicesIF*> g_pServices{nullptr};

// The whole content of a stored file; false when it cannot be read or is
// no regular file (a FIFO under its name would wait for a writer).
bool ReadWholeFile(const std::string& path, std::string* pText)
{
    return ReadStoredFile(path, pText) == eStoredFileRead::Read;
}

// Handlers that must write check this first; a null output counts as closed.
bool IsOpen(const RemoteCmdOutput* pOut)
{
    return pOut && pOut->IsOpen();
}

// SYSGET and SYSPUT: an open socket and the one system file, number 0.
tag_eSysErrors CheckSystemFileParameter(const QStringList& paramList, const RemoteCmdOutput* pOut)
{
    if (!IsOpen(pOut))
        return eERR_POINTER_INVALID;
    int iValue = -1;
    // A missing, non-numeric or nonzero file number is out of range, e.g. "SYSGET 1" gives
    // eERR_OUT_OF_RANGE.
    if (paramList.size() < 2 || !ReadRemoteNumber(paramList[1], &iValue) || iValue != 0)
        return eERR_OUT_OF_RANGE;
    return eERR_OK;
}

// Watches whether a command began an upload.
class UploadWatch : public RemoteCmdOutput
{
public:
    explicit UploadWatch(RemoteCmdOutput* pOut) : m_pOut(pOut) {}
    // With no wrapped output it reports closed, so handlers that need an open output refuse.
    bool IsOpen() const override { return m_pOut && m_pOut->IsOpen(); }
    void Write(const std::string& bytes) override
    {
        if (m_pOut)
            m_pOut->Write(bytes);
    }
    // The flag is set before forwarding, so ProcessRxBytes sees the upload even when there is no
    // wrapped output.
    void BeginUpload(unsigned uiMemoryNum, bool bCtrlPart) override
    {
        m_bStarted = true;
        if (m_pOut)
            m_pOut->BeginUpload(uiMemoryNum, bCtrlPart);
    }
    bool Started() const { return m_bStarted; }

private:
    RemoteCmdOutput* m_pOut;
    bool m_bStarted = false;
};
} // namespace

RemoteCmdServicesIF* GetRemoteCmdServices()
{
    return g_pServices.load();
}

RemoteCmdServicesIF* SetRemoteCmdServices(RemoteCmdServicesIF* pServices)
{
    // Returns the previous services so the caller can restore them; the swap is a single atomic
    // step.
    return g_pServices.exchange(pServices);
}

// *piValue is written only on success. A sign is read, so "-5" gives -5 and the range checks stay
// with the callers. "-2147483649" overflows int and fails.
bool ReadRemoteNumber(const QString& text, int* piValue)
{
    bool bOk = false;
    // Decimal only: toInt refuses blanks, letters and a value outside int.
    int iValue = text.toInt(&bOk, 10);
    if (!bOk)
        return false;
    *piValue = iValue;
    return true;
}

// --- the parser -------------------------------------------------------------------------------------

QMap<QString, int> RemoteCmdParser::m_CommandMap;

// call_once keeps the fill thread-safe when several connections create parsers at once. Each value
// is the least number of parameters that must follow the mnemonic.
void RemoteCmdParser::CreateRemoteCommandMap()
{
    // Filled once, by the first parser; later parsers (other connections'
    // threads) only read it.
    static std::once_flag s_filled;
    std::call_once(s_filled, [] {
        m_CommandMap.insert(QStringLiteral("PRESET"), 2);
        m_CommandMap.insert(QStringLiteral("ATRN"), 0);
        m_CommandMap.insert(QStringLiteral("CUT"), 0);
        m_CommandMap.insert(QStringLiteral("MEMLIST"), 0);
        m_CommandMap.insert(QStringLiteral("MEMGET"), 2);
        m_CommandMap.insert(QStringLiteral("MEMPUT"), 2);
        m_CommandMap.insert(QStringLiteral("SYSGET"), 1);
        m_CommandMap.insert(QStringLiteral("SYSPUT"), 1);
        m_CommandMap.insert(QStringLiteral("RANDOMTEST"), 1);
    });
}

RemoteCmdParser::RemoteCmdParser()
{
    CreateRemoteCommandMap();
}

// Returns 0 for an unknown mnemonic, 1 when fewer parameters follow than the table's minimum, and
// -1 when the command may run. These equal the reply codes for not-found, parameter error and
// success. Matching is case-sensitive, so "cut" is unknown. Extra parameters pass: "CUT 1 2" gives
// -1, while "MEMGET 5" has 1 < 2 and gives 1.
int RemoteCmdParser::VerifyMnemonicAndParamCount(const QString& cmdName, int iNumParams) const
{
    auto it = m_CommandMap.constFind(cmdName);
    if (it == m_CommandMap.constEnd())
        return 0;
    return iNumParams < it.value() ? 1 : -1;
}

int RemoteCmdParser::ProcessRxBytes(const std::string& text, RemoteCmdOutput* pOut)
{
    // Latin-1 maps each byte to one character, so no input fails to decode. Only line feeds are
    // removed here, and runs of spaces give no empty words.
    QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    line.remove(QLatin1Char('\n'));
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A line of blanks has no mnemonic: not recognised.
    if (parts.isEmpty())
        return 0;
    // Any result other than -1 is already the reply code.
    const int iCheck = VerifyMnemonicAndParamCount(parts.front(), static_cast<int>(parts.size()) - 1);
    if (iCheck >= 0)
        return iCheck;
    // The watch stands between handler and output, so a begun upload is seen without changing the
    // handlers' return type.
    UploadWatch watch(pOut);
    const tag_eSysErrors eResult = m_RemoteCmdHandler.ProcessRemoteCmd(parts, &watch);
    // Only a successful command that called BeginUpload returns kReplyAfterUpload instead of a
    // mapped reply code.
    if (watch.Started() && eResult == eERR_OK)
        return kReplyAfterUpload;
    return ConverteSysErrorCodetoRaveloCode(eResult);
}

// eERR_OK maps to -1, the same value VerifyMnemonicAndParamCount uses for "may run". Three error
// kinds share 10, and any value not listed, such as an int from RecallMemory or StoreUploadedPart
// cast here, gives 3.
int RemoteCmdParser::ConverteSysErrorCodetoRaveloCode(tag_eSysErrors eRet)
{
    switch (eRet)
    {
    case eERR_OK:
        DebugPrintf("Success error code returned\n ");
        return -1;
    case eERR_CMD_NOT_FOUND:
        DebugPrintf("Command not recognized error code returned\n ");
        return 0;
    case eERR_CMD_PARAM_ERROR:
        DebugPrintf("Incorrect number of arguments error code returned\n ");
        return 1;
    case eERR_OUT_OF_RANGE:
        DebugPrintf("Out of range value error code returned\n ");
        return 2;
    case eERR_NOT_APPLICABLE:
        DebugPrintf("Preset Recall Resource Conflict error code returned\n ");
        return 9;
    case eERR_NOT_FOUND:
    case eERR_POINTER_INVALID:
    case eERR_PRESET_NUM_EMPTY:
        DebugPrintf("Requested Information doesn't exist error code returned\n ");
        return 10;
    default:
        DebugPrintf("Unknown error code returned %d\n ", static_cast<int>(eRet));
        return 3;
    }
}

// --- the commands -----------------------------------------------------------------------------------

tag_eSysErrors RemoteCmdMgr::ProcessRemoteCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    // Names compare case-sensitively, as in the command table. ProcessRxBytes calls this only for
    // names found in the table.
    if (paramList.isEmpty())
        return eERR_CMD_NOT_FOUND;
    const QString& name = paramList.front();
    if (name == QLatin1String("PRESET"))
        return HandlePRESETCmd(paramList);
    if (name == QLatin1String("ATRN"))
        return HandleATRNCmd(paramList);
    if (name == QLatin1String("CUT"))
        return HandleCUTCmd(paramList);
    if (name == QLatin1String("MEMLIST"))
        return HandleMEMLISTCmd(paramList, pOut);
    if (name == QLatin1String("MEMGET"))
        return HandleMEMGETCmd(paramList, pOut);
    if (name == QLatin1String("MEMPUT"))
        return HandleMEMPUTCmd(paramList, pOut);
    if (name == QLatin1String("SYSGET"))
        return HandleSYSGETCmd(paramList, pOut);
    if (name == QLatin1String("SYSPUT"))
        return HandleSYSPUTCmd(paramList, pOut);
    if (name == QLatin1String("RANDOMTEST"))
        return HandleRANDOMTESTCmd(paramList, pOut);
    return eERR_CMD_NOT_FOUND;
}

tag_eSysErrors RemoteCmdMgr::HandlePRESETCmd(const QStringList& paramList)
{
    int iNumber = 0;
    // Only the form "PRESET R n" with n at most kLastPresetNumber is accepted. "PRESET X 5" or a
    // non-number gives eERR_OUT_OF_RANGE.
    if (paramList.size() < 3 || paramList[1] != QLatin1String("R") || !ReadRemoteNumber(paramList[2], &iNumber) ||
        iNumber > static_cast<int>(kLastPresetNumber))
        return eERR_OUT_OF_RANGE;
    // A negative number is no memory.
    return ProcessRecallPreset(static_cast<unsigned>(iNumber));
}

// A missing manager or empty memory gives eERR_PRESET_NUM_EMPTY (reply 10). A manager busy with
// process data, or no services, gives eERR_NOT_APPLICABLE (reply 9).
tag_eSysErrors RemoteCmdMgr::ProcessRecallPreset(unsigned uiMemoryNum)
{
    PresetMgr* pPresets = FindPresetMgr();
    if (!pPresets || !pPresets->Exist(uiMemoryNum))
        return eERR_PRESET_NUM_EMPTY;
    if (pPresets->GetProcessDataInProgress())
        return eERR_NOT_APPLICABLE;
    RemoteCmdServicesIF* pServices = GetRemoteCmdServices();
    if (!pServices)
        return eERR_NOT_APPLICABLE;
    // The recall is an operator's step, as the memory keypad's is: under the
    // hardware mutex, with its turn at handing the notices over.
    OperatorStep step;
    // OperatorStep lives until RecallMemory returns. RecallMemory's int result is passed back as a
    // system error code for the parser to map.
    return static_cast<tag_eSysErrors>(pServices->RecallMemory(uiMemoryNum));
}

tag_eSysErrors RemoteCmdMgr::HandleATRNCmd(const QStringList&)
{
    // ATRN passes true and CUT passes false to TransitionAll. Both report success even when no
    // services are set.
    if (RemoteCmdServicesIF* pServices = GetRemoteCmdServices())
        pServices->TransitionAll(true);
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::HandleCUTCmd(const QStringList&)
{
    if (RemoteCmdServicesIF* pServices = GetRemoteCmdServices())
        pServices->TransitionAll(false);
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::HandleMEMLISTCmd(const QStringList&, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleMEMLISTCmd/n");
    PresetMgr* pPresets = FindPresetMgr();
    if (!pPresets)
        return eERR_POINTER_INVALID;
    // Each existing memory adds "n,1,lock,description" inside double quotes, with entries back to
    // back and no separator. For example, memory 3, locked and described Intro, gives
    // "3,1,1,Intro" in quotes. When no memory exists nothing is written, yet the command still
    // succeeds.
    std::string list;
    // Memory 1000 is not listed.
    for (unsigned n = 0; n < kLastPresetNumber; ++n)
    {
        if (!pPresets->Exist(n))
            continue;
        list += '"' + std::to_string(n) + ",1," + (pPresets->getLock(n) ? "1" : "0") + "," +
                pPresets->getDescription(n) + '"';
    }
    if (IsOpen(pOut) && !list.empty())
        pOut->Write(list);
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::HandleMEMGETCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleMEMGETCmd X C/F (%d)", static_cast<int>(paramList.size()));
    PresetMgr* pPresets = FindPresetMgr();
    // A closed output, a missing manager or too few parameters all give eERR_POINTER_INVALID
    // (reply 10), not a parameter error.
    if (!IsOpen(pOut) || !pPresets || paramList.size() < 3)
        return eERR_POINTER_INVALID;
    int iNumber = 0;
    // The number must parse, lie in 0..kLastPresetNumber and name an existing memory; otherwise
    // the result is out of range (reply 2).
    if (!ReadRemoteNumber(paramList[1], &iNumber) || iNumber < 0 ||
        iNumber > static_cast<int>(kLastPresetNumber) || !pPresets->Exist(static_cast<unsigned>(iNumber)))
        return eERR_OUT_OF_RANGE;
    std::shared_ptr<const Preset> pPreset = pPresets->GetPreset(static_cast<unsigned>(iNumber));
    if (!pPreset || !pPreset->Exist())
        return eERR_NOT_FOUND;
    const QString& part = paramList[2];
    // A part other than C or F writes nothing, yet still reports success.
    if (part != QLatin1String("C") && part != QLatin1String("F"))
        return eERR_OK;
    // C selects the control file and F the frame file.
    const std::string path = part == QLatin1String("C") ? pPreset->GetCtrlFileName() : pPreset->GetFrameFileName();
    std::string text;
    // An unreadable file is only logged. The command still succeeds with no text written, unlike
    // SYSGET.
    if (ReadWholeFile(path, &text))
        pOut->Write(text);
    else
        DebugPrintf("File does not exist %s", path.c_str());
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::HandleMEMPUTCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleMEMPUTCmd X C/F");
    PresetMgr* pPresets = FindPresetMgr();
    if (!IsOpen(pOut) || !pPresets || paramList.size() < 3)
        return eERR_POINTER_INVALID;
    int iNumber = 0;
    // A bad or too large number is out of range. A negative number, an unknown preset or a part
    // other than C or F is not found.
    if (!ReadRemoteNumber(paramList[1], &iNumber) || iNumber > static_cast<int>(kLastPresetNumber))
        return eERR_OUT_OF_RANGE;
    const QString& part = paramList[2];
    if (iNumber < 0 || !pPresets->GetPreset(static_cast<unsigned>(iNumber)) ||
        (part != QLatin1String("C") && part != QLatin1String("F")))
        return eERR_NOT_FOUND;
    // The line end is the command's only reply text. BeginUpload then tells the output which
    // memory and part the following bytes belong to, and UploadWatch records that.
    pOut->Write("\n");
    pOut->BeginUpload(static_cast<unsigned>(iNumber), part == QLatin1String("C"));
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::StoreUpload(unsigned uiMemoryNum, bool bCtrlPart, const std::string& text)
{
    PresetMgr* pPresets = FindPresetMgr();
    if (!pPresets)
        return eERR_POINTER_INVALID;
    // PresetMgr's int result is logged and returned as a system error code, so a value outside the
    // enum is mapped to reply 3.
    const int iResult = pPresets->StoreUploadedPart(uiMemoryNum, bCtrlPart, text);
    if (iResult == eERR_OK)
        DebugPrintf(bCtrlPart ? "Recv valid XML CtrlMEM" : "Recv valid XML Frame");
    else
        DebugPrintf(bCtrlPart ? "Recv INVALID XML CtrlMEM %d" : "Recv INVALID XML Frame %d", iResult);
    return static_cast<tag_eSysErrors>(iResult);
}

tag_eSysErrors RemoteCmdMgr::HandleSYSGETCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleSYSGETCmd(%d)", static_cast<int>(paramList.size()));
    if (const tag_eSysErrors eCheck = CheckSystemFileParameter(paramList, pOut); eCheck != eERR_OK)
        return eCheck;
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return eERR_POINTER_INVALID;
    // The whole file is written at once. An unreadable file gives eERR_NOT_FOUND (reply 10).
    const std::string path = pBus->GetFileName();
    std::string text;
    if (!ReadWholeFile(path, &text))
    {
        DebugPrintf("File does not exist %s", path.c_str());
        return eERR_NOT_FOUND;
    }
    pOut->Write(text);
    return eERR_OK;
}

tag_eSysErrors RemoteCmdMgr::HandleSYSPUTCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleSYSPUTCmd(%d)", static_cast<int>(paramList.size()));
    if (const tag_eSysErrors eCheck = CheckSystemFileParameter(paramList, pOut); eCheck != eERR_OK)
        return eCheck;
    // SYSPUT only validates the output, the file number and the bus translator's presence. It
    // writes nothing and starts no upload.
    return GetBusTranslator() ? eERR_OK : eERR_POINTER_INVALID;
}

tag_eSysErrors RemoteCmdMgr::HandleRANDOMTESTCmd(const QStringList& paramList, RemoteCmdOutput* pOut)
{
    DebugPrintf("HandleRANDOMTESTCmd(%d)", static_cast<int>(paramList.size()));
    if (!IsOpen(pOut))
        return eERR_POINTER_INVALID;
    int iMode = -1;
    // The mode must be exactly 0 or 1, e.g. "RANDOMTEST 2" is out of range. RandomTest's int
    // result is passed back as the error code.
    if (paramList.size() < 2 || !ReadRemoteNumber(paramList[1], &iMode) || (iMode != 0 && iMode != 1))
        return eERR_OUT_OF_RANGE;
    RemoteCmdServicesIF* pServices = GetRemoteCmdServices();
    if (!pServices)
    {
        DebugPrintf("HandleRANDOMTESTCmd: HWPanel is NULL");
        return eERR_POINTER_INVALID;
    }
    return static_cast<tag_eSysErrors>(pServices->RandomTest(iMode));
}
