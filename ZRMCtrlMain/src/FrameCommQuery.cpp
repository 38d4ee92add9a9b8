// The full state query, the key-state query, the main loop's periodic
// service (keepalive, deferred commands, multiviewer clock) and the
// whole-frame operations that pass through the main link.
#include <ctime>
#include <mutex>

#include "CommandDocument.h"
#include "Interface/FrameValueSink.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkHost.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameTypes.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

namespace
{

// g_timeLock guards only g_timeSource. Readers copy the source under the lock and call it after
// releasing the lock, so a slow source never blocks SetLocalTimeSource.
std::mutex g_timeLock;
FrameComm::LocalTimeSource g_timeSource;

// Returns false if time() reports -1 or localtime_r fails. In that case the outputs are left
// unwritten.
bool SystemLocalTime(int* piHour, int* piMinute, int* piSecond)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return false;
    *piHour = local.tm_hour;
    *piMinute = local.tm_min;
    *piSecond = local.tm_sec;
    return true;
}

// When no source has been installed, the system clock is used.
bool ReadLocalTime(int* piHour, int* piMinute, int* piSecond)
{
    FrameComm::LocalTimeSource source;
    {
        std::lock_guard guard(g_timeLock);
        source = g_timeSource;
    }
    const bool bRead = source ? source(piHour, piMinute, piSecond) : SystemLocalTime(piHour, piMinute, piSecond);
    // Every field must be in range. A leap-second reading of 60 seconds is rejected, so the
    // multiviewer clock is not set on that pass.
    return bRead && *piHour >= 0 && *piHour <= 23 && *piMinute >= 0 && *piMinute <= 59 && *piSecond >= 0 &&
           *piSecond <= 59;
}

// The frame reports itself ready with a ready multiviewer whose clock is not
// set.
bool FrameWantsClock()
{
    // If there is no model or no status, the frame counts as not wanting the clock.
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    FrameStatus* pStatus = pModel ? pModel->GetFrameStatus() : nullptr;
    if (!pStatus)
        return false;
    return pStatus->GetFrameState() == Frame_Ready &&
           pStatus->m_MVCardStatus.m_CardStatus.GetCardState() == Card_Ready &&
           pStatus->m_MVCardStatus.m_MVClockStatus.GetClockIsSet() == 0;
}

// The constructor reports its status through err. On any status other than OK the document is
// destroyed and nullptr is returned, which callers report as eERR_MEM_ALLOC_FAILED.
std::unique_ptr<FrameXMLData> NewDocument()
{
    eSysErrors err = eERR_OK;
    auto doc = std::make_unique<FrameXMLData>(nullptr, &err);
    return err == eERR_OK ? std::move(doc) : nullptr;
}

// Marks the section at the cursor with the asked query.
eSysErrors AskFor(FrameXMLData& doc, eDataLabel eLabel, eXMLQueryType eQueryType, bool bRecursive)
{
    // The section is unselected even when creating it or setting the query type failed. The first
    // error is returned; otherwise the result of the unselect is returned.
    eSysErrors result = doc.CreateAndSelectSection(eLabel, 0, true);
    if (result >= 0)
        result = doc.SetQueryType(eQueryType, bRecursive);
    const eSysErrors left = doc.UnSelectSection(eLabel, 0);
    return result < 0 ? result : left;
}

} // namespace

// Passing an empty source switches reading back to the system clock.
void FrameComm::SetLocalTimeSource(LocalTimeSource source)
{
    std::lock_guard guard(g_timeLock);
    g_timeSource = std::move(source);
}

// The in-progress flag brackets the whole query. The initial-query-done flag is set even when
// allocation or the query failed.
eSysErrors FrameComm::QueryState()
{
    SetQueryStateInProgress(true);
    eSysErrors result = eERR_MEM_ALLOC_FAILED;
    if (std::unique_ptr<FrameXMLData> doc = NewDocument())
    {
        result = CreateFrameCommand(XML_QUERY, doc.get());
        if (result >= 0)
            result = doc->SetQueryType(XML_QUERY_ALL, true);
        // Steps the cursor back out of the frame settings section before the text is taken, even
        // when an earlier step failed.
        doc->UnSelectSection(eFrameSettings, 0);
        DebugPrintf("************Query State Start\r\n");
        if (result >= 0)
            result = ProcessQueryData(doc.get(), true, false, kCommandTimeoutMS);
        DebugPrintf("************Query State DONE %d\r\n", static_cast<int>(result));
    }
    SetInitialQueryStateDone(true);
    SetQueryStateInProgress(false);
    return result;
}

eSysErrors FrameComm::PerformQueryState(bool bLockMutex)
{
    DebugPrintf("************PerformQueryState start\r\n");
    // With bLockMutex false, the query runs without taking the link mutex.
    GenericMUTEX* pMutex = bLockMutex ? GetFrameCommMutex() : nullptr;
    if (pMutex)
        pMutex->getMutex();
    const eSysErrors result = QueryState();
    if (pMutex)
        pMutex->releaseMutex();
    DebugPrintf("************PerformQueryState done\r\n");
    return result;
}

// If the document text cannot be obtained, the result set by CallerDocumentText is returned.
// Otherwise the text is either applied locally or sent with a trailing CRLF, waiting up to
// iTimeout for the reply.
eSysErrors FrameComm::ProcessQueryData(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt, int iTimeout)
{
    std::string text;
    eSysErrors result = eERR_OK;
    if (!CallerDocumentText(pXMLData, "ProcessQueryData", &text, &result))
        return result;
    if (!bSendToFrame)
        return ApplyLocally(text);
    text += "\r\n";
    return TxDataGetResponse(text.c_str(), static_cast<UINT32>(text.size()), iTimeout, bProcessInt, false);
}

eSysErrors FrameComm::QueryKeyState(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                    eXMLQueryType eQueryType, bool bRecursive)
{
    // A half mixer panel has one key and other panels have two. iKeyInstance -1 means every key,
    // so a mixer panel with -1 queries keys 0 and 1. Key 1 on a half mixer panel is out of range,
    // and so is the aux bank.
    const int iKeys = ePanel == HALF_MIXER_PANEL ? 1 : 2;
    eDataLabel eBank = eFME;
    if (iKeyInstance < -1 || iKeyInstance >= iKeys || BankSectionLabel(ePanel, &eBank) < 0 || eBank == eAUX)
        return eERR_OUT_OF_RANGE;
    std::unique_ptr<FrameXMLData> doc = NewDocument();
    if (!doc)
        return eERR_MEM_ALLOC_FAILED;
    const int iFirst = iKeyInstance < 0 ? 0 : iKeyInstance;
    const int iLast = iKeyInstance < 0 ? iKeys - 1 : iKeyInstance;
    eSysErrors result = eERR_OK;
    for (int k = iFirst; result >= 0 && k <= iLast; ++k)
    {
        // Each key is closed even when its open or query type failed. The loop ends at the first
        // error.
        result = OpenMixerKeySettings(XML_QUERY, ePanel, iPanelInstance, k, doc.get());
        if (result >= 0)
            result = doc->SetQueryType(eQueryType, bRecursive);
        const eSysErrors closed = CloseMixerKeySettings(ePanel, iPanelInstance, k, doc.get());
        if (result >= 0)
            result = closed;
    }
    if (result >= 0)
    {
        result = OpenMixerSettings(XML_QUERY, ePanel, iPanelInstance, doc.get());
        if (result >= 0)
            result = doc->CreateAndSelectSection(eBGTag, 0, true);
        if (result >= 0)
            result = doc->SetQueryType(XML_QUERY_NONE, true);
        if (result >= 0)
            result = AskFor(*doc, ePSTSrc, eQueryType, bRecursive);
        if (result >= 0)
            result = AskFor(*doc, ePGMSrc, eQueryType, bRecursive);
        doc->UnSelectSection(eBGTag, 0);
        const eSysErrors closed = CloseMixerSettings(ePanel, iPanelInstance, doc.get());
        if (result >= 0)
            result = closed;
    }
    if (result < 0)
        return result;
    return ProcessData(doc.get(), true, false, kCommandTimeoutMS, true);
}

// Does nothing unless a host with a memory manager exists, the link is idle and the socket is
// open. A busy pass resets the idle-pass counter.
eSysErrors FrameComm::ProcessUI()
{
    FrameLinkHost* host = GetFrameLinkHost();
    if (!host || !host->HasMemoryManager())
        return eERR_OK;
    if (!GetIdleFlag())
    {
        m_uiCheckConnectionCount.store(0);
        return eERR_OK;
    }
    if (!IsSocketOpen())
        return eERR_OK;

    eSysErrors result = eERR_OK;
    const bool bMain = m_eRole == eFrameLinkRole::Main;
    // fetch_add returns the count before this pass, so with kKeepaliveIdlePasses = N the keepalive
    // fires on idle pass N + 2 and then restarts the count.
    const UINT32 uiNoted = m_uiCheckConnectionCount.fetch_add(1);
    if (uiNoted > kKeepaliveIdlePasses)
    {
        m_uiCheckConnectionCount.store(0);
        FrameComm* pFast = GetFastFrameComm();
        // Only the main link sends the keepalive. It sends it only while no memory processing or
        // state query is running and the fast link is idle or absent.
        if (bMain && !host->GetMemoryProcessingInProgress() && (!pFast || pFast->GetIdleFlag()) &&
            !GetQueryStateInProgress())
            result = TxDataGetResponse(m_szASyncString.c_str(), static_cast<UINT32>(m_szASyncString.size()),
                                       kKeepaliveTimeoutMS, false, false);
    }

    // Commands deferred while the model or the query was busy, in order.
    if (GetQueuedCount() > 0)
        result = SendDeferredCommands();

    // The clock is set once per counter cycle, on the pass whose count equals kClockCheckPass, and
    // only while the frame reports a ready multiviewer with an unset clock. This result overrides
    // the keepalive and deferred-command results.
    if (bMain && IsSocketOpen() && m_uiCheckConnectionCount.load() == kClockCheckPass && FrameWantsClock())
    {
        int iHour = 0;
        int iMinute = 0;
        int iSecond = 0;
        if (ReadLocalTime(&iHour, &iMinute, &iSecond))
            result = SetMVRClockValueSetting(XML_COMMAND, 0, iHour, iMinute, iSecond);
        else
            ErrorPrintf("Current Time is invalid - do not update Frame's time!");
    }
    return result;
}

eSysErrors FrameComm::CheckTessaroSetup()
{
    FrameLinkHost* host = GetFrameLinkHost();
    IFrameValueSink* pMenu = GetFrameValueSink();
    // Reports "1" or "0" only on the main link, and only when IsTessaro() holds and both the value
    // sink and host exist. The method always returns eERR_OK.
    if (m_eRole == eFrameLinkRole::Main && IsTessaro() && pMenu && host)
        pMenu->FrameValueChanged("1", "TQ2Config", host->IsValidTessaroSetup() ? "1" : "0");
    return eERR_OK;
}

eSysErrors FrameComm::TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt)
{
    return ProcessData(pXMLData, bSendToFrame, bProcessInt, kCommandTimeoutMS, false);
}

eSysErrors FrameComm::SaveEMEM(const char* szFile)
{
    // Any file name gets eERR_NOT_APPLICABLE. Only a null name sends the save flag.
    if (szFile)
        return eERR_NOT_APPLICABLE;
    std::unique_ptr<FrameXMLData> doc = NewDocument();
    if (!doc)
        return eERR_MEM_ALLOC_FAILED;
    eSysErrors result = CreateFrameCommand(XML_COMMAND, doc.get());
    if (result >= 0)
        result = AddFlag(*doc, eSave);
    doc->UnSelectSection(eFrameSettings, 0);
    if (result < 0)
        return result;
    return ProcessData(doc.get(), true, false, kCommandTimeoutMS, false);
}

eSysErrors FrameComm::UpgradeCode(std::string szFileName)
{
    // Only leading spaces are removed. An all-space name becomes empty, and the command is then
    // sent without an install entry.
    const size_t uiStart = szFileName.find_first_not_of(' ');
    szFileName.erase(0, uiStart == std::string::npos ? szFileName.size() : uiStart);
    std::unique_ptr<FrameXMLData> doc = NewDocument();
    if (!doc)
        return eERR_MEM_ALLOC_FAILED;
    eSysErrors result = CreateFrameCommand(XML_COMMAND, doc.get());
    if (result >= 0 && !szFileName.empty())
        result = doc->AddString(eInstallTag, szFileName.c_str(), true);
    doc->UnSelectSection(eFrameSettings, 0);
    if (result < 0)
        return result;
    return ProcessData(doc.get(), true, false, 0, false);
}

// Forwards to the global flag of the same name.
bool FrameComm::GetQueryStateInProgress() { return ::GetQueryStateInProgress(); }
