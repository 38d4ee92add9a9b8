#include "ctrlmain/FrameComm.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "CommandDocument.h"
#include "NonVolatileStorage/SystemVars.h"
#include "base/IPAddr.h"
#include "cmd/UserInterface.h"
#include "comm/CmdParser.h"
#include "comm/FrameXMLHandler.h"
#include "ctrlmain/FrameLinkHost.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
std::atomic<FrameLinkHost*> g_host{nullptr};
std::atomic<UINT32> g_fastPort{kDefaultFrameFastPort};
std::atomic<bool> g_bInStopNewXML{false};

// The internal batches open now on the calling thread, one per link. An
// internal batch belongs to the thread that opened it and no other thread
// waits for it: the custom buttons' batch hands the press's notices to the
// sections inside it (their commands join it), while the transition areas
// open theirs under their own locks, so a lock held from start to stop
// would stand above those locks on one road and below them on the other.
struct InternalBatchSlot
{
    const FrameComm* pLink = nullptr;
    std::unique_ptr<FrameXMLData> pBatch;
    int iDepth = 0;
};
thread_local std::vector<InternalBatchSlot> t_internalBatches;
// Whether the calling thread is sending one of its internal batches.
thread_local bool t_bInStopNewXMLInternal = false;

InternalBatchSlot* FindInternalBatch(const FrameComm* pLink)
{
    for (InternalBatchSlot& slot : t_internalBatches)
        if (slot.pLink == pLink)
            return &slot;
    return nullptr;
}

constexpr std::string_view kFrameStart = "<Frame ";
constexpr std::string_view kFrameEnd = "</Frame>";
constexpr std::string_view kBlanks = " \t\r\n";
// The end of a main-link reply kept to read its result from: the root's
// "Resp" and the end tag, with room to spare.
constexpr size_t kReplyEndBytes = 256;
// The fast link's replies are short; more than this without a complete
// document is not a reply worth keeping.
constexpr size_t kFastReplyLimit = 4096;

// Frame model idle, as the main link sees it; other links count it idle.
bool FrameIdle(eFrameLinkRole role)
{
    if (role != eFrameLinkRole::Main)
        return true;
    FrameLinkHost* host = g_host.load();
    return !host || host->GetFrameIdleFlag();
}

void FreeChannel(sUIComm& comm)
{
    delete comm.m_Parser;
    delete[] comm.m_sRxBuf;
    delete comm.m_pUI;
    comm = sUIComm{};
}

void BuildChannel(sUIComm& comm)
{
    // A second call replaces the channel instead of leaking it.
    FreeChannel(comm);
    eSysErrors status = eERR_OK;
    comm.m_Parser = new CmdParser(FrameComm::kParserSize, true, &status);
    if (status != eERR_OK)
    {
        delete comm.m_Parser;
        comm.m_Parser = nullptr;
    }
    comm.m_sRxBuf = new (std::nothrow) char[FrameComm::kRxBufferSize];
    if (comm.m_sRxBuf)
    {
        comm.m_sRxBuf[0] = '\0';
        comm.m_iRxBufTotalSize = FrameComm::kRxBufferSize;
    }
    else
    {
        ErrorPrintf("FrameComm: receive buffer allocation failed (%d)", eERR_MEM_ALLOC_FAILED);
    }
    eSysErrors uiStatus = eERR_OK;
    comm.m_pUI = new UserInterface(INTERFACE_UNKNOWN, 0, 0, 0, nullptr, &uiStatus);
}

void ClearChannel(sUIComm& comm)
{
    if (comm.m_Parser)
        comm.m_Parser->ClearBuffer();
}
} // namespace

FrameLinkHost* GetFrameLinkHost() { return g_host.load(); }
FrameLinkHost* SetFrameLinkHost(FrameLinkHost* pHost) { return g_host.exchange(pHost); }

FrameLinkEndpoints GetFrameLinkEndpoints()
{
    FrameLinkEndpoints e;
    if (SystemVars* vars = GetSystemVars())
    {
        e.uiIPAddr = vars->GetFrameIPAddr();
        e.uiPort = vars->GetFramePort();
        e.uiAsyncPort = vars->GetFrameAsyncPort();
    }
    e.uiFastPort = g_fastPort.load();
    return e;
}

void SetFrameFastPort(UINT32 uiPort) { g_fastPort.store(uiPort); }


bool StartsIncompleteFrameDocument(const char* pChunk, size_t uiCount)
{
    const std::string_view chunk(pChunk, uiCount);
    const size_t start = chunk.rfind(kFrameStart);
    if (start != std::string_view::npos && chunk.find(kFrameEnd, start) == std::string_view::npos)
        return true;
    for (size_t n = std::min(kFrameStart.size() - 1, chunk.size()); n > 0; --n)
        if (chunk.substr(chunk.size() - n) == kFrameStart.substr(0, n))
            return true;
    return false;
}

bool IsOnlyWhiteSpace(const char* pChunk, int iCount)
{
    for (int i = 0; i < iCount; ++i)
        if (pChunk[i] != '\r' && pChunk[i] != '\n' && pChunk[i] != ' ' && pChunk[i] != '\t')
            return false;
    return true;
}

namespace
{
// The digits of a number between blanks, as a code; false for anything else.
bool ReadCode(std::string_view text, int* pCode)
{
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(kBlanks)));
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), *pCode);
    return ec == std::errc() && next == text.data() + text.size();
}
} // namespace

eSysErrors ReplyResult(std::string_view reply)
{
    const size_t end = FindFrameTag(reply, kFrameEnd);
    const std::string_view doc = reply.substr(0, end);
    // The frame's result is "Resp", the root section's last element: only
    // blanks stand between it and the end of the document.
    constexpr std::string_view kRespOpen = "<Resp>";
    constexpr std::string_view kRespClose = "</Resp>";
    const std::string_view body = doc.substr(0, doc.find_last_not_of(kBlanks) + 1);
    if (end != std::string_view::npos && body.ends_with(kRespClose))
    {
        const size_t close = body.size() - kRespClose.size();
        const size_t open = body.rfind(kRespOpen, close);
        int code = 0;
        // A code below the lowest band is none of ours: a plain failure.
        if (open != std::string_view::npos &&
            ReadCode(body.substr(open + kRespOpen.size(), close - open - kRespOpen.size()), &code) && code < 0)
            return code >= eERR_FAILED ? static_cast<eSysErrors>(code) : eERR_FAILED;
    }
    if (doc.find("<ErrorR") != std::string_view::npos)
        return eERR_FAILED;
    return eERR_OK;
}

// --- construction -------------------------------------------------------------------------

std::unique_ptr<EnetSocket> MakeFrameLinkSocket(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name)
{
    eSysErrors status = eERR_OK;
    auto pSocket = std::make_unique<EnetSocket>(uiIPAddr, uiPort, true, FrameComm::kParserSize, &status);
    pSocket->SetName(name.c_str());
    return pSocket;
}

FrameComm::FrameComm(bool bQueryOnConnect, const char* name, eFrameLinkRole eRole)
    : m_bQueryOnConnect(bQueryOnConnect), m_MutexXML("FrameComm XML mutex"),
      m_ExchangeMutex("FrameComm Exchange mutex"),
      m_SocketMutex("FrameComm Socket mutex"), m_MutexQueue("FrameComm Queue mutex"),
      m_ApplyMutex("FrameComm Apply mutex"), m_ReportMutex("FrameComm Report mutex"), m_name(name ? name : ""),
      m_eRole(eRole)
{
    eSysErrors err = eERR_OK;
    m_pASyncTestXMLData = std::make_unique<FrameXMLData>(nullptr, &err);
    m_pASyncTestXMLData->CreateAndSelectSection(eFrameSettings, 0, true);
    m_pASyncTestXMLData->SetXMLType(XML_KEEPALIVE);
    m_pASyncTestXMLData->GetXMLString(m_szASyncString, true, false);
    m_szASyncString += "\r\n";
    InitData(0, 0);
    m_bStopAllComm.store(false);
}

FrameComm::~FrameComm()
{
    GenericMutexLock lock(m_SocketMutex);
    Shutdown();
    m_pSocket.reset();
    delete m_pXMLData;
    FreeChannel(sRegularComm);
    FreeChannel(sResponseComm);
}

eSysErrors FrameComm::InitData(UINT32 uiIPAddr, UINT32 uiPort)
{
    m_bForceSendOfSocketChange.store(true);
    m_uiFrameIPAddr.store(uiIPAddr);
    m_uiFramePort.store(uiPort);
    // The channels belong to the exchange and to the local apply.
    GenericMutexLock exchange(m_ExchangeMutex);
    GenericMutexLock apply(m_ApplyMutex);
    BuildChannel(sRegularComm);
    BuildChannel(sResponseComm);
    if (sRegularComm.m_iRxBufTotalSize == 0 || sResponseComm.m_iRxBufTotalSize == 0)
        return eERR_MEM_ALLOC_FAILED;
    return eERR_OK;
}

void FrameComm::SetSocketFactory(FrameLinkSocketFactory factory)
{
    GenericMutexLock lock(m_SocketMutex);
    m_socketFactory = std::move(factory);
}

// --- connection ------------------------------------------------------------------------------

eSysErrors FrameComm::OpenNewSocket(UINT32 uiIPAddr, UINT32 uiPort)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    CloseSocket();
    {
        GenericMutexLock lock(m_SocketMutex);
        if (m_pSocket)
        {
            m_pSocket.reset();
            m_bConnectionOpen.store(false);
        }
        m_uiFrameIPAddr.store(uiIPAddr);
        m_uiFramePort.store(uiPort);
    }
    return OpenSocket(false);
}

void FrameComm::NoteNewConnection()
{
    m_uiConnection.fetch_add(1);
    m_bConnectionOpen.store(true);
}

eSysErrors FrameComm::OpenSocket(bool bForce)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    m_bInitDone.store(false);
    eSysErrors result = eERR_OK;
    {
        GenericMutexLock lock(m_SocketMutex);
        if (m_pSocket)
        {
            if (!m_pSocket->IsSocketOpen() || bForce)
            {
                if (bForce)
                    m_pSocket->Close();
                result = m_pSocket->Open();
                if (result >= 0)
                    NoteNewConnection();
                else
                    m_bConnectionOpen.store(false);
            }
        }
        else
        {
            // The socket connects as it is made.
            m_pSocket = m_socketFactory
                            ? m_socketFactory(m_uiFrameIPAddr.load(), m_uiFramePort.load(), m_name)
                            : MakeFrameLinkSocket(m_uiFrameIPAddr.load(), m_uiFramePort.load(), m_name);
            result = m_pSocket && m_pSocket->IsSocketOpen() ? eERR_OK : eERR_UI_OPEN_FAILED;
            if (result >= 0)
                NoteNewConnection();
        }
    }
    if (result < 0)
    {
        ReportConnectionState();
        return result;
    }
    m_bInitDone.store(false);
    ReportConnectionState();
    EmptyQueue();
    DebugPrintf("Connect on port %d", static_cast<int>(m_uiFramePort.load()));
    m_uiCheckConnectionCount.store(0);
    m_bInitDone.store(true);

    if (m_bQueryOnConnect)
    {
        if (FrameLinkHost* host = g_host.load())
            result = host->QueryState(*this);
    }
    if (m_eRole == eFrameLinkRole::Main && result >= 0)
        RestoreBackupOnce();
    return result;
}

void FrameComm::RestoreBackupOnce()
{
    FrameLinkHost* host = g_host.load();
    if (!host)
        return;
    bool bTally = false;
    bool bRetry = false;
    if (!m_bRestoreCalledOnce && IsSocketOpen())
    {
        switch (host->OpenBackupMemory())
        {
        case eBackupMemory::CannotCreate:
            m_bRestoreSuccess = false;
            bTally = true;
            break;
        case eBackupMemory::Present:
            // A recall that failed (the link dropped while the memory was
            // sent) keeps the backup, whole, for the next connection.
            if (host->RecallBackupMemory() < 0)
            {
                ErrorPrintf("FrameComm: backup restore failed; backup kept");
                bRetry = true;
                bTally = true;
                m_bRestoreSuccess = false;
                break;
            }
            // The backup is removed only once the restored state is safely
            // stored: a failed save keeps it for the next start.
            if (host->DoSysSaveAll() >= 0)
                host->DeleteBackupMemory();
            else
                ErrorPrintf("FrameComm: save after backup restore failed; backup kept");
            m_bRestoreSuccess = true;
            break;
        case eBackupMemory::Absent:
            bTally = true;
            m_bRestoreSuccess = true;
            break;
        }
        host->ReleaseBackupMemory();
        m_bRestoreCalledOnce = !bRetry;
    }
    else
    {
        bTally = true;
    }
    if (bTally && IsSocketOpen())
        host->UpdateAllTallyPins();
}

eSysErrors FrameComm::CloseSocket()
{
    return CloseConnection(kCurrentConnection);
}

eSysErrors FrameComm::CloseConnection(UINT32 uiConnection)
{
    if (!m_bSocketOpenState.load())
        return eERR_OK;
    eSysErrors result = eERR_OK;
    {
        GenericMutexLock lock(m_SocketMutex);
        // A reopen since then replaced the connection: the new one stays.
        if (uiConnection != kCurrentConnection && uiConnection != m_uiConnection.load())
            return eERR_OK;
        DebugPrintf("FrameComm::CloseSocket %s\n", m_name.c_str());
        if (m_pSocket)
            result = m_pSocket->Close();
        else
            ErrorPrintf("m_pSocket null!");
        m_bConnectionOpen.store(false);
        m_uiCheckConnectionCount.store(0);
    }
    EmptyQueue();
    m_bIdle.store(true);
    ReportConnectionState();
    return result;
}

void FrameComm::ResetSocketAndCounters()
{
    CloseSocket();
    {
        GenericMutexLock lock(m_SocketMutex);
        if (m_pSocket)
        {
            m_pSocket.reset();
            m_bConnectionOpen.store(false);
        }
        m_uiFrameIPAddr.store(0);
        m_uiFramePort.store(0);
        m_uiCheckConnectionCount.store(0);
        m_bIdle.store(true);
        m_bShowTimeoutMessage.store(false);
        m_iConsecutiveRespTimeouts.store(0);
    }
    ReportConnectionState();
}

void FrameComm::SetSocketOpenState(bool bOpen, bool bBroadcastChange)
{
    FrameEventHold hold;
    GenericMutexLock report(m_ReportMutex);
    StoreReportedState(bOpen, bBroadcastChange);
}

void FrameComm::ReportConnectionState()
{
    // The state is read under the report lock: whichever thread reports
    // last reports what holds now, so reports never end on a stale state.
    FrameEventHold hold;
    GenericMutexLock report(m_ReportMutex);
    StoreReportedState(m_bConnectionOpen.load(), true);
}

void FrameComm::StoreReportedState(bool bOpen, bool bBroadcastChange)
{
    if (IsStopped())
        return;
    if (bOpen == m_bSocketOpenState.load() && !m_bForceSendOfSocketChange.load())
        return;
    m_bSocketOpenState.store(bOpen);
    m_bForceSendOfSocketChange.store(false);
    FrameLinkHost* host = g_host.load();
    if (host && m_bQueryOnConnect && bBroadcastChange)
    {
        char szAddr[16];
        FormatDottedQuad(m_uiFrameIPAddr.load(), szAddr);
        host->FrameConnection(szAddr, bOpen);
    }
}

bool FrameComm::IsSocketOpen()
{
    if (IsStopped())
        return false;
    GenericMutexLock lock(m_SocketMutex);
    return m_pSocket && m_pSocket->IsSocketOpen();
}

eSysErrors FrameComm::TxData(const char* sBuffString, UINT32 iBuffSize)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    UINT32 uiConnection = 0;
    eSysErrors result = eERR_OK;
    {
        GenericMutexLock lock(m_SocketMutex);
        if (!IsSocketOpen())
            return eERR_UI_OPEN_FAILED;
        if (!m_bQueryOnConnect)
        {
            ErrorPrintf("Send to ASYNC? '%.*s'", static_cast<int>(iBuffSize), sBuffString);
            return eERR_OK;
        }
        uiConnection = m_uiConnection.load();
        result = m_pSocket->TxData(sBuffString, iBuffSize);
    }
    if (result < 0)
        CloseConnection(uiConnection);
    return result;
}

eSysErrors FrameComm::RxData(char* sBuffString, UINT32 iBuffSize, int* iNumRxBytes, UINT32 /*uiTimeoutMS*/)
{
    return ReadConnection(m_uiConnection.load(), sBuffString, iBuffSize, iNumRxBytes);
}

eSysErrors FrameComm::ReadConnection(UINT32 uiConnection, char* pBuffer, UINT32 uiSize, int* piCount)
{
    *piCount = 0;
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    eSysErrors result = eERR_OK;
    {
        GenericMutexLock lock(m_SocketMutex);
        if (uiConnection != m_uiConnection.load())
            return eERR_UI_DETECT_DISCONNECT;
        if (!IsSocketOpen())
            return eERR_UI_OPEN_FAILED;
        result = m_pSocket->RxData(pBuffer, uiSize, piCount);
    }
    if (result < 0)
        CloseConnection(uiConnection);
    return result;
}

void FrameComm::StartShutdown()
{
    if (m_bStopAllComm.exchange(true))
        return;
    SysPrint::Printf(llSystem, "Frame socket %s is starting shutdown -- stopping all communications.",
                     m_name.c_str());
}

void FrameComm::Shutdown()
{
    GenericMutexLock lock(m_SocketMutex);
    StartShutdown();
    m_uiCheckConnectionCount.store(0);
    m_bIdle.store(true);
    if (m_pSocket)
        m_pSocket->Close();
    m_bConnectionOpen.store(false);
}

// --- commands ----------------------------------------------------------------------------------

eSysErrors FrameComm::ProcessData(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt, int iTimeout,
                                  bool bMustProcessResponse)
{
    std::string text;
    eSysErrors result = eERR_OK;
    if (!CallerDocumentText(pXMLData, "ProcessData", &text, &result))
        return result;
    if (!bSendToFrame)
        return ApplyLocally(text);
    if (!m_bInitDone.load())
        return eERR_OK;
    if (GetQueryStateInProgress() || !FrameIdle(m_eRole))
    {
        if (m_eRole == eFrameLinkRole::Main)
        {
            CommRecord record{text + "\r\n", bMustProcessResponse, bProcessInt, iTimeout};
            GenericMutexLock lock(m_MutexQueue);
            m_sCommQueue.m_Records.push_back(std::move(record));
        }
        else
        {
            DebugPrintf("ProcessData: cmd ignored");
        }
        return eERR_OK;
    }
    text += "\r\n";
    return TxDataGetResponse(text.c_str(), static_cast<UINT32>(text.size()), iTimeout, bProcessInt,
                             bMustProcessResponse);
}

eSysErrors FrameComm::TxDataGetResponse(const char* sBuffString, UINT32 iBuffSize, int iTimeoutMS, bool bProcessInt,
                                        bool bMustProcessResponse)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    // The changes the reply and the sent text make reach the observers once
    // the exchange is over.
    FrameEventHold hold;
    GenericMutexLock exchange(m_ExchangeMutex);
    m_bIdle.store(false);
    eSysErrors result = eERR_OK;
    ParsedDocument parsed;
    if (!IsSocketOpen())
    {
        ErrorPrintf("TxDataGetResponse: Socket closed");
        result = eERR_UI_OPEN_FAILED;
    }
    else
    {
        UINT32 uiConnection = 0;
        {
            GenericMutexLock lock(m_SocketMutex);
            uiConnection = m_uiConnection.load();
            result = m_pSocket ? m_pSocket->TxData(sBuffString, iBuffSize) : eERR_FAILED;
        }
        if (result < 0 || !IsSocketOpen())
        {
            // No reply can come: the exchange failed whatever the write said.
            if (result >= 0 || result == eERR_NOT_FOUND)
                result = eERR_UI_DETECT_DISCONNECT;
            ErrorPrintf("Socket TxData failed %d", static_cast<int>(result));
            CloseConnection(uiConnection);
        }
        else if (iTimeoutMS >= 0)
        {
            // The frame is answering: the text the local apply takes is
            // parsed meanwhile instead of after the reply.
            if (bProcessInt && GetFrameHandler())
                parsed.Parse(std::string_view(sBuffString, iBuffSize));
            result = ReadReply(uiConnection, static_cast<UINT32>(iTimeoutMS), bMustProcessResponse);
            if (result == eERR_NOT_FOUND)
                result = eERR_OK;
            if (result >= 0)
                m_iConsecutiveRespTimeouts.store(0);
            if (result == eERR_TIMEOUT && iTimeoutMS > 0)
            {
                int count = 0;
                {
                    GenericMutexLock lock(m_SocketMutex);
                    if (m_pSocket && uiConnection == m_uiConnection.load())
                        m_pSocket->Flush();
                    count = ++m_iConsecutiveRespTimeouts;
                }
                ErrorPrintf("See timeout condition %d %d", count, kConsecutiveTimeoutLimit);
                if (count >= kConsecutiveTimeoutLimit)
                {
                    DebugPrintf("Try to CloseSocket()");
                    m_iConsecutiveRespTimeouts.store(0);
                    CloseConnection(uiConnection);
                    DebugPrintf("Exit CloseSocket()");
                    result = eERR_UI_DETECT_DISCONNECT;
                }
            }
        }
        if (result >= 0 && bProcessInt)
            ApplyLocally(std::string_view(sBuffString, iBuffSize), &parsed);
        else
            ClearChannel(sResponseComm);
    }
    if (result >= 0)
        m_uiCheckConnectionCount.store(0);
    m_bIdle.store(true);
    return result;
}

bool FrameComm::ReplyIsAcknowledgement(const char* pChunk, int iCount, bool bMustProcessResponse)
{
    if (m_eRole != eFrameLinkRole::Main || GetQueryStateInProgress() || bMustProcessResponse ||
        iCount > kBareAckMaxBytes)
        return false;
    // A short chunk that belongs to a longer reply is not an acknowledgement:
    // the response parser holds the start of a document, or the chunk starts
    // one it does not finish.
    return !ResponseParserHoldsBytes() && !StartsIncompleteFrameDocument(pChunk, static_cast<size_t>(iCount));
}

bool FrameComm::ResponseParserHoldsBytes() const
{
    return sResponseComm.m_Parser && sResponseComm.m_Parser->GetByteCountInBuffer() > 0;
}

eSysErrors FrameComm::FeedResponse(char* pChunk, int iCount, bool* pbComplete)
{
    if (!sResponseComm.m_Parser)
        return eERR_POINTER_INVALID;
    return sResponseComm.m_Parser->ProcessRxBytes(sResponseComm.m_pUI, pChunk, iCount, pbComplete);
}

eSysErrors FrameComm::GetResponse(UINT32 uiTimeoutMS, bool bMustProcessResponse)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    FrameEventHold hold;
    GenericMutexLock exchange(m_ExchangeMutex);
    // The asynchronous link's poll is short and the frame's status documents
    // may pause part-way for longer; a document cut by the poll's time-out
    // goes on in the next poll (a new connection drops what is held).
    return ReadReply(m_uiConnection.load(), uiTimeoutMS, bMustProcessResponse, m_eRole == eFrameLinkRole::Async);
}

eSysErrors FrameComm::ReadReply(UINT32 uiConnection, UINT32 uiTimeoutMS, bool bMustProcessResponse,
                                bool bKeepOnTimeout)
{
    if (IsStopped())
        return eERR_UI_DETECT_DISCONNECT;
    FrameLinkHost* host = g_host.load();
    const UINT32 uiStep = host && host->GetLoadAllInProgress() ? 2 : 1;
    if (!IsSocketOpen())
        return eERR_UI_OPEN_FAILED;
    if (!sResponseComm.m_sRxBuf || sResponseComm.m_iRxBufTotalSize < 2)
        return eERR_MEM_ALLOC_FAILED;
    // What the parser holds of an earlier connection belongs to no reply of
    // this one.
    if (m_uiParserConnection != uiConnection)
    {
        ClearChannel(sResponseComm);
        m_uiParserConnection = uiConnection;
    }

    eSysErrors result = eERR_UI_DETECT_DISCONNECT;
    UINT32 uiElapsed = 0;
    m_sFastReply.clear();
    m_sReplyEnd.clear();
    char* buffer = sResponseComm.m_sRxBuf;
    const UINT32 uiMax = static_cast<UINT32>(sResponseComm.m_iRxBufTotalSize - 1);
    while (!CSystemUtil::IsSystemShuttingDown())
    {
        int iCount = 0;
        const eSysErrors rx = ReadConnection(uiConnection, buffer, uiMax, &iCount);
        if (rx < 0)
        {
            char szAddr[16];
            FormatDottedQuad(m_uiFrameIPAddr.load(), szAddr);
            ErrorPrintf("FrameComm disconnect %s (%d, 2)\n", szAddr, static_cast<int>(rx));
            result = rx;
            break;
        }
        if (iCount <= 0)
        {
            uiElapsed += uiStep;
            if (uiElapsed > uiTimeoutMS)
            {
                if (m_eRole == eFrameLinkRole::Main)
                    ErrorPrintf("FrameComm::GetResponse Port %d: timeout. Waited %d, Inc %d, got %d bytes",
                                static_cast<int>(m_uiFramePort.load()), static_cast<int>(uiTimeoutMS),
                                static_cast<int>(uiStep),
                                sResponseComm.m_Parser ? sResponseComm.m_Parser->GetByteCountInBuffer() : 0);
                if (!bKeepOnTimeout)
                    ClearChannel(sResponseComm);
                result = eERR_TIMEOUT;
                break;
            }
            continue;
        }
        uiElapsed = 0;
        buffer[iCount] = '\0';
        // The line end behind the previous reply's document can arrive on
        // its own; it answers nothing, so it must not pass for this
        // command's acknowledgement.
        if (IsOnlyWhiteSpace(buffer, iCount) && !ResponseParserHoldsBytes())
            continue;
        if (m_eRole == eFrameLinkRole::Fast)
        {
            // Every reply here is an acknowledgement or a refusal; it is
            // checked, never applied. A reply cut over several reads is
            // collected first.
            m_sFastReply.append(buffer, static_cast<size_t>(iCount));
            if (m_sFastReply.size() < kFastReplyLimit &&
                StartsIncompleteFrameDocument(m_sFastReply.data(), m_sFastReply.size()))
                continue;
            result = ReplyResult(m_sFastReply);
            ClearChannel(sResponseComm);
            break;
        }
        if (ReplyIsAcknowledgement(buffer, iCount, bMustProcessResponse))
        {
            ClearChannel(sResponseComm);
            // Short, but it may still be a whole refusal.
            result = ReplyResult(std::string_view(buffer, static_cast<size_t>(iCount)));
            break;
        }
        // The exchange ends with the first complete document, so the first
        // end tag in what is kept is that document's: its result is read
        // there once it has been applied.
        const bool bJudged = m_eRole == eFrameLinkRole::Main;
        if (bJudged)
            m_sReplyEnd.append(buffer, static_cast<size_t>(iCount));
        bool bComplete = false;
        result = FeedResponse(buffer, iCount, &bComplete);
        if (bComplete && bJudged && result >= 0)
            result = ReplyResult(m_sReplyEnd);
        if (bComplete || result == eERR_BUFFER_OVERFLOW)
            break;
        if (m_sReplyEnd.size() > kReplyEndBytes)
            m_sReplyEnd.erase(0, m_sReplyEnd.size() - kReplyEndBytes);
    }
    if (result >= 0)
        m_uiCheckConnectionCount.store(0);
    return result;
}

eSysErrors FrameComm::SendXMLData(FrameXMLData* pXMLData, bool bProcessInt, int iTimeout)
{
    if (!pXMLData || pXMLData->IsCurrentSectionEmpty())
        return eERR_FAILED;
    return ProcessData(pXMLData, true, bProcessInt, iTimeout, false);
}

eSysErrors FrameComm::SendDeferredCommands()
{
    eSysErrors result = eERR_OK;
    for (;;)
    {
        CommRecord record;
        {
            GenericMutexLock lock(m_MutexQueue);
            if (m_sCommQueue.m_Records.empty())
                break;
            record = std::move(m_sCommQueue.m_Records.front());
            m_sCommQueue.m_Records.pop_front();
        }
        result = TxDataGetResponse(record.m_TxQueue.c_str(), static_cast<UINT32>(record.m_TxQueue.size()),
                                   record.m_iTimeOut, record.m_bProcessInt, record.m_bMustProcessResponse);
        if (result < 0)
            break;
    }
    return result;
}

size_t FrameComm::GetQueuedCount()
{
    GenericMutexLock lock(m_MutexQueue);
    return m_sCommQueue.m_Records.size();
}

eSysErrors FrameComm::ApplyLocally(std::string_view text, ParsedDocument* pParsed)
{
    FrameEventHold hold;
    GenericMutexLock apply(m_ApplyMutex);
    if (!sRegularComm.m_Parser)
        return eERR_POINTER_INVALID;
    bool bComplete = false;
    const eSysErrors result = sRegularComm.m_Parser->ProcessRxBytes(
        sRegularComm.m_pUI, text.data(), static_cast<int>(text.size()), &bComplete, pParsed);
    sRegularComm.m_Parser->ClearBuffer();
    return result;
}

void FrameComm::EmptyQueue()
{
    GenericMutexLock lock(m_MutexQueue);
    m_sCommQueue.m_Records.clear();
}

// --- batches -------------------------------------------------------------------------------------

void FrameComm::StartNewXML()
{
    DebugPrintf("Enter StartNewXML");
    m_MutexXML.getMutex();
    if (!m_pXMLData)
    {
        eSysErrors err = eERR_OK;
        m_pXMLData = new FrameXMLData(nullptr, &err);
    }
    DebugPrintf("Exit StartNewXML");
}

void FrameComm::AttachNewXML(std::unique_ptr<FrameXMLData> pBatch)
{
    m_MutexXML.getMutex();
    // A thread that already has a batch open goes on with it; the document
    // given is then dropped (its owner never attaches inside its own batch).
    if (m_pXMLData)
        return;
    if (!pBatch)
    {
        eSysErrors err = eERR_OK;
        pBatch = std::make_unique<FrameXMLData>(nullptr, &err);
    }
    m_pXMLData = pBatch.release();
}

std::unique_ptr<FrameXMLData> FrameComm::DetachNewXML()
{
    if (!m_MutexXML.HeldByCaller())
        return nullptr;
    std::unique_ptr<FrameXMLData> pBatch(m_pXMLData);
    m_pXMLData = nullptr;
    m_MutexXML.releaseMutex();
    return pBatch;
}

eSysErrors FrameComm::StopNewXML()
{
    // The batch belongs to the thread that started it; a stop without a
    // start touches nothing.
    if (!m_MutexXML.HeldByCaller())
        return eERR_FAILED;
    if (g_bInStopNewXML.exchange(true))
        DebugPrintf("%s", "WARNING! StopNewXML() called recursively!");
    const eSysErrors result =
        SendTakenBatch(std::unique_ptr<FrameXMLData>(std::exchange(m_pXMLData, nullptr)), true, 11000);
    g_bInStopNewXML.store(false);
    m_MutexXML.releaseMutex();
    return result;
}

void FrameComm::StartNewXMLInternal()
{
    InternalBatchSlot* pSlot = FindInternalBatch(this);
    if (!pSlot)
        pSlot = &t_internalBatches.emplace_back(InternalBatchSlot{this, nullptr, 0});
    ++pSlot->iDepth;
    if (!pSlot->pBatch)
    {
        eSysErrors err = eERR_OK;
        pSlot->pBatch = std::make_unique<FrameXMLData>(nullptr, &err);
    }
}

eSysErrors FrameComm::StopNewXMLInternal(bool bProcessInt, int iTimeout)
{
    // A stop without a start on this thread touches nothing.
    InternalBatchSlot* pSlot = FindInternalBatch(this);
    if (!pSlot)
        return eERR_FAILED;
    if (std::exchange(t_bInStopNewXMLInternal, true))
        DebugPrintf("%s", "WARNING! StopNewXMLInternal() called recursively!");
    const eSysErrors result = SendTakenBatch(std::move(pSlot->pBatch), bProcessInt, iTimeout);
    t_bInStopNewXMLInternal = false;
    // Found again: a batch opened and closed meanwhile may have moved it.
    pSlot = FindInternalBatch(this);
    if (pSlot && --pSlot->iDepth <= 0)
        t_internalBatches.erase(t_internalBatches.begin() + (pSlot - t_internalBatches.data()));
    return result;
}

// A batch is taken out of its place before it is sent: what the observers
// of the sent changes build meanwhile (on this thread, in a batch of their
// own or none) goes out on its own instead of into a document already on its
// way. An empty batch sends nothing.
eSysErrors FrameComm::SendTakenBatch(std::unique_ptr<FrameXMLData> pBatch, bool bProcessInt, int iTimeout)
{
    if (!pBatch || pBatch->IsCurrentSectionEmpty())
        return eERR_FAILED;
    return ProcessData(pBatch.get(), true, bProcessInt, iTimeout, false);
}

// Only the thread that opened a batch touches it, so a batch needs no lock
// here; any other thread is told there is none and builds its own document.
void FrameComm::WithCommandBatch(const std::function<void(FrameXMLData*)>& fn)
{
    const bool bMine = m_MutexXML.HeldByCaller();
    fn(bMine && !g_bInStopNewXML.load() ? m_pXMLData : nullptr);
}

void FrameComm::WithInternalBatch(const std::function<void(FrameXMLData*)>& fn)
{
    InternalBatchSlot* pSlot = FindInternalBatch(this);
    fn(pSlot ? pSlot->pBatch.get() : nullptr);
}

bool FrameComm::InStopNewXML() { return g_bInStopNewXML.load(); }
bool FrameComm::InStopNewXMLInternal() { return t_bInStopNewXMLInternal; }
