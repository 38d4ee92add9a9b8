// One TCP connection to the frame. The controller keeps three: the main link
// (commands, settings, queries, keepalive, the deferred queue), the
// asynchronous link (status the frame sends by itself) and the fast link
// (T-bar position and live window updates, answered by a bare
// acknowledgement). Rules that belong to one link are keyed to its role, so
// every address and port is a setting.
//
// Lock order: the hardware lock, the frame-link lock, a batch lock
// ("FrameComm XML mutex" / "FrameComm XML Internal mutex", held from a
// batch's start to its stop), "FrameComm Socket mutex" (re-entered by its
// holder), "FrameComm Queue mutex" (never held while taking another).
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "base/SysErrors.h"
#include "ctrlmain/FrameLinkSocket.h"
#include "ctrlmain/GenericMutex.h"
#include "platform/Types.h"

class CmdParser;
class FrameXMLData;
class UserInterface;

enum class eFrameLinkRole
{
    Main,
    Async,
    Fast,
};

// Default address and ports of a frame.
constexpr UINT32 kDefaultFrameIPAddr = 0xC0A80004; // 192.168.0.4
constexpr UINT32 kDefaultFramePort = 9876;
constexpr UINT32 kDefaultFrameAsyncPort = 9877;
constexpr UINT32 kDefaultFrameFastPort = 9880;

// Where the three links connect. The address and the main and asynchronous
// ports come from the system variables; the fast port is kept here.
struct FrameLinkEndpoints
{
    UINT32 uiIPAddr = kDefaultFrameIPAddr;
    UINT32 uiPort = kDefaultFramePort;
    UINT32 uiAsyncPort = kDefaultFrameAsyncPort;
    UINT32 uiFastPort = kDefaultFrameFastPort;
};
FrameLinkEndpoints GetFrameLinkEndpoints();
void SetFrameFastPort(UINT32 uiPort);

// One receive channel: a parser that hands complete documents to the frame
// model, its buffer and its console object.
typedef struct tag_sUIComm
{
    tag_sUIComm() = default;
    ~tag_sUIComm();
    tag_sUIComm(const tag_sUIComm&) = delete;
    tag_sUIComm& operator=(const tag_sUIComm&) = delete;

    CmdParser* m_Parser = nullptr;
    char* m_sRxBuf = nullptr;
    INT32 m_iRxBufTotalSize = 0;
    UserInterface* m_pUI = nullptr;
} sUIComm;

// One deferred command.
struct CommRecord
{
    std::string m_TxQueue;             // the message, ended by "\r\n"
    bool m_bMustProcessResponse = false; // parse even a short reply
    bool m_bProcessInt = false;        // apply the sent document after success
    int m_iTimeOut = 0;                // response time-out, ms
};

// The deferred-command queue of one link: one queue of records, each
// appended, taken and emptied under the link's queue lock.
typedef struct tag_sCommQueue
{
    std::deque<CommRecord> m_Records;
} sCommQueue;

class FrameComm
{
public:
    static constexpr int kParserSize = 642000;
    static constexpr int kRxBufferSize = 160500;
    // A reply chunk of at most this many bytes on the main link, outside the
    // full state query, may be a bare acknowledgement.
    static constexpr int kBareAckMaxBytes = 54;
    // Response time-outs in a row that close the link.
    static constexpr int kConsecutiveTimeoutLimit = 1;

    FrameComm(bool bQueryOnConnect, const char* name, eFrameLinkRole eRole);
    virtual ~FrameComm();
    FrameComm(const FrameComm&) = delete;
    FrameComm& operator=(const FrameComm&) = delete;

    // --- connection ----------------------------------------------------------------
    eSysErrors InitData(UINT32 uiIPAddr, UINT32 uiPort);
    eSysErrors OpenNewSocket(UINT32 uiIPAddr, UINT32 uiPort);
    eSysErrors OpenSocket(bool bForce);
    eSysErrors CloseSocket();
    void ResetSocketAndCounters();
    void SetSocketOpenState(bool bOpen, bool bBroadcastChange);
    bool IsSocketOpen();
    eSysErrors TxData(const char* sBuffString, UINT32 iBuffSize);
    eSysErrors RxData(char* sBuffString, UINT32 iBuffSize, int* iNumRxBytes, UINT32 uiTimeoutMS);
    void StartShutdown();
    void Shutdown();
    bool GetIdleFlag() const { return m_bIdle.load(); }
    void ResetConnectionCheckCount() { m_uiCheckConnectionCount.store(0); }

    // --- commands --------------------------------------------------------------------
    eSysErrors ProcessData(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt, int iTimeout,
                           bool bMustProcessResponse);
    eSysErrors TxDataGetResponse(const char* sBuffString, UINT32 iBuffSize, int iTimeoutMS, bool bProcessInt,
                                 bool bMustProcessResponse);
    eSysErrors GetResponse(UINT32 uiTimeoutMS, bool bMustProcessResponse);
    eSysErrors SendXMLData(FrameXMLData* pXMLData, bool bProcessInt, int iTimeout);
    // Sends the deferred commands in order, each with its own flags and
    // time-out; stops at the first failure (which closes the link and so
    // empties the queue). The result of the last send, or 0.
    eSysErrors SendDeferredCommands();

    void StartNewXML();
    eSysErrors StopNewXML();
    void StartNewXMLInternal();
    eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout);
    // Runs fn with the open command batch (null when none is open) under the
    // batch lock, so no batch is sent or deleted while fn writes to it.
    void WithCommandBatch(const std::function<void(FrameXMLData*)>& fn);
    void WithInternalBatch(const std::function<void(FrameXMLData*)>& fn);
    static bool InStopNewXML();
    static bool InStopNewXMLInternal();

    // --- seams and state for the rest of the controller and for tests -------------------
    void SetSocketFactory(FrameLinkSocketFactory factory);
    const std::string& GetName() const { return m_name; }
    eFrameLinkRole GetRole() const { return m_eRole; }
    UINT32 GetFrameIPAddr() const { return m_uiFrameIPAddr.load(); }
    UINT32 GetFramePort() const { return m_uiFramePort.load(); }
    bool GetInitDone() const { return m_bInitDone.load(); }
    bool GetReportedOpenState() const { return m_bSocketOpenState.load(); }
    UINT32 GetCheckConnectionCount() const { return m_uiCheckConnectionCount.load(); }
    void IncCheckConnectionCount() { ++m_uiCheckConnectionCount; }
    size_t GetQueuedCount();
    const std::string& GetKeepaliveText() const { return m_szASyncString; }
    bool GetRestoreCalledOnce() const { return m_bRestoreCalledOnce; }

private:
    bool IsStopped() const { return m_bStopAllComm.load(); }
    bool ReplyIsAcknowledgement(const char* pChunk, int iCount, bool bMustProcessResponse);
    bool ResponseParserHoldsBytes() const;
    eSysErrors FeedResponse(char* pChunk, int iCount, bool* pbComplete);
    eSysErrors ApplyLocally(const std::string& text);
    void ClearParsers();
    void EmptyQueue();
    void RestoreBackupOnce();
    eSysErrors StopBatch(GenericMUTEX& mutex, FrameXMLData*& pBatch, std::atomic<bool>& bInStop,
                         const char* szWarning, bool bProcessInt, int iTimeout);

    std::atomic<UINT32> m_uiFrameIPAddr{0};
    std::atomic<UINT32> m_uiFramePort{0};
    std::atomic<UINT32> m_uiCheckConnectionCount{0};
    sUIComm sRegularComm;
    sUIComm sResponseComm;
    std::unique_ptr<FrameLinkSocket> m_pSocket;
    std::atomic<bool> m_bSocketOpenState{false};
    std::atomic<bool> m_bForceSendOfSocketChange{false};
    bool m_bQueryOnConnect;
    std::atomic<bool> m_bInitDone{false};
    std::atomic<bool> m_bIdle{true};
    std::atomic<bool> m_bShowTimeoutMessage{false};
    std::atomic<bool> m_bStopAllComm{true};
    std::unique_ptr<FrameXMLData> m_pASyncTestXMLData;
    std::string m_szASyncString;
    GenericMUTEX m_MutexXML;
    GenericMUTEX m_MutexXMLInternal;
    GenericMUTEX m_MutexQueue;
    GenericMUTEX m_SocketMutex;
    std::string m_name;
    sCommQueue m_sCommQueue;
    std::atomic<int> m_iConsecutiveRespTimeouts{0};
    bool m_bRestoreCalledOnce = false;
    bool m_bRestoreSuccess = false;
    FrameXMLData* m_pXMLData = nullptr;
    FrameXMLData* m_pXMLInternalData = nullptr;

    eFrameLinkRole m_eRole;
    FrameLinkSocketFactory m_socketFactory;
    // The fast link's reply so far (it is checked, never parsed).
    std::string m_sFastReply;
};

// Whether a reply chunk opens a frame document that it does not complete:
// it holds "<Frame " without a later "</Frame>", or it ends with the first
// bytes of "<Frame ".
bool StartsIncompleteFrameDocument(const char* pChunk, size_t uiCount);
// Whether the chunk holds nothing but line ends, blanks and tabs.
bool IsOnlyWhiteSpace(const char* pChunk, int iCount);
// Whether a complete reply refuses the command: it carries the frame's
// error report element.
bool ReplyIsRefusal(const std::string& reply);
