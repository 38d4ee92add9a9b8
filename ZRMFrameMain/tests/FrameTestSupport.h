// What the frame object's tests share: a log capture, and recording fakes of
// the services the frame calls, installed in the registry for a fixture's
// lifetime.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ControlRecording.h"
#include "frameobj/FrameServices.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace frameobj::testing
{
// Every log line while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        // SetLogSink returns the sink it replaces; the destructor puts it back, so nested captures
        // unwind correctly when destroyed in reverse order.
        m_previous = SetLogSink(
            [this](const LogLine& line)
            {
                // The sink may be called on any thread that logs, so lines are appended under the
                // lock.
                std::lock_guard guard(m_lock);
                m_lines.push_back(line.text);
            });
    }
    ~CapturedLog() { SetLogSink(m_previous); }
    // The sink captures this, so a copy or assignment would leave a sink pointing at the wrong
    // object.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool Contains(const std::string& text)
    {
        std::lock_guard guard(m_lock);
        // Matches a whole line exactly, not a substring of one.
        return std::find(m_lines.begin(), m_lines.end(), text) != m_lines.end();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard guard(m_lock);
        // Returns a copy, so callers read the lines without holding the lock.
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

// The calls the fakes below were given, in order, as texts.
class CallLog
{
public:
    void Add(std::string call)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_calls.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// A fake that writes its calls to a shared log.
class LoggingFake
{
public:
    explicit LoggingFake(CallLog& log) : m_log(log) {}

protected:
    CallLog& m_log;
};

// A document as one line of text.
inline std::string DocumentText(DataStorage* pDoc)
{
    std::string text;
    // A null document yields empty text; newlines are then removed so a document compares as one
    // line.
    if (pDoc)
        pDoc->GetXMLString(text, true, false);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

class RecordingLink : public RecordingControlOps<FrameLinkIF, CallLog>, LoggingFake
{
public:
    explicit RecordingLink(CallLog& log) : RecordingControlOps(log), LoggingFake(log) {}
    // Atomic so that a test thread can change it while frame code polls it from another thread.
    bool GetQueryStateInProgress() override { return queryInProgress.load(); }
    eSysErrors PerformQueryState(bool bUseMutex) override
    {
        m_log.Add("PerformQueryState " + std::to_string(bUseMutex));
        // The hook runs inside the call, before eERR_OK is returned, so a test can change state
        // exactly as the reply is applied.
        if (onQuery)
            onQuery();
        return eERR_OK;
    }
    eSysErrors CheckTessaroSetup() override
    {
        m_log.Add("CheckTessaroSetup");
        return eERR_OK;
    }
    std::atomic<bool> queryInProgress{false};
    // Runs inside PerformQueryState (as the reply is applied).
    std::function<void()> onQuery;

    // --- notifications and memories ---
    void StartNewXMLInternal() override { m_log.Add("StartNewXMLInternal"); }
    eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout) override
    {
        m_log.Add("StopNewXMLInternal " + std::to_string(bProcessInt) + " " + std::to_string(iTimeout));
        // Returns whatever the test set, so a test can make stopping fail.
        return stopInternalResult;
    }
    eSysErrors stopInternalResult = eERR_OK;
    // Logs the document as sent, without line breaks.
    eSysErrors TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt) override
    {
        m_log.Add("TxEMEM " + std::to_string(bSendToFrame) + " " + std::to_string(bProcessInt) + " " +
                  DocumentText(pXMLData));
        return txResult;
    }
    eSysErrors SaveEMEM(const char* szFile) override
    {
        // A null file name is logged as "null".
        m_log.Add(std::string("SaveEMEM ") + (szFile ? szFile : "null"));
        return saveResult;
    }
    eSysErrors txResult = eERR_OK;
    eSysErrors saveResult = eERR_OK;
};

class RecordingPanel : public HWPanelIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    eSysErrors SetPanelLockMode(int iWhat, bool bLock, bool bIsByUser) override
    {
        m_log.Add("SetPanelLockMode " + std::to_string(iWhat) + " " + std::to_string(bLock) + " " +
                  std::to_string(bIsByUser));
        return eERR_OK;
    }
    void FrameConnection(bool bConnected) override { m_log.Add("FrameConnection " + std::to_string(bConnected)); }
};

class RecordingTranslator : public AuxAnswers<BusTranslatorIF>, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    // Logs the slot, module type and slot state as numbers.
    eSysErrors SetSlotCardType(SlotNumber slot, ModuleType type, SlotState state) override
    {
        m_log.Add("SetSlotCardType " + std::to_string(slot) + " " + std::to_string(type) + " " +
                  std::to_string(state));
        return eERR_OK;
    }
};

class RecordingTally : public TallyMgrIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    int UpdateAllTallyPins(bool bForce) override
    {
        m_log.Add("UpdateAllTallyPins " + std::to_string(bForce));
        // Always returns 0 and only records the force flag.
        return 0;
    }
};

// Which fakes a test installs.
struct ServiceChoice
{
    bool link = true;
    bool panel = true;
    bool translator = true;
    bool tally = true;
};

// The chosen fakes, all writing to one log, installed for the object's
// lifetime; the registry is empty again afterwards.
class InstalledServices
{
public:
    explicit InstalledServices(ServiceChoice choice = {})
    {
        FrameServices& services = GetFrameServices();
        // A service that is not chosen is set to null, so the frame finds it absent.
        services.SetFrameComm(choice.link ? &link : nullptr);
        services.SetHWPanel(choice.panel ? &panel : nullptr);
        services.SetBusTranslator(choice.translator ? &translator : nullptr);
        services.SetTallyMgr(choice.tally ? &tally : nullptr);
    }
    // Clear empties the whole registry, including anything installed by someone else.
    ~InstalledServices() { GetFrameServices().Clear(); }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

    // Declared before the fakes: members are constructed in declaration order, so the log exists
    // before each fake binds its reference to it.
    CallLog log;
    RecordingLink link{log};
    RecordingPanel panel{log};
    RecordingTranslator translator{log};
    RecordingTally tally{log};
};
} // namespace frameobj::testing
