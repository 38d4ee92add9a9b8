/*
 * Ties the process-wide frame object to the links for one test and records what its observers
 * report. EventLog is built lazily on first use, registers itself with both the frame and the
 * controller-side handler, and appends every event under a mutex. The constructor connects the
 * links, then empties the log and clears the query-in-progress flag. The destructor disconnects
 * the links and clears the flag again. Settings and Status hand out the running frame's own
 * objects, and Saw searches the log for a matching event and text.
 */
#include "TiedFrame.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"

namespace
{

// Every event of the process-wide frame and of the process's controller-side
// handler; registered once (both keep their observers for good).
class EventLog : public FrameObserverInterface
{
public:
    static EventLog& Get()
    {
        // Built on the first call and never deleted, since the frame and the handler keep the
        // pointer; a function-local static is initialised once even when several threads call Get
        // together.
        static EventLog* pLog = [] {
            auto* p = new EventLog;
            StartFrameMgr()->RegisterObserver(p);
            GetCtrlHandler()->RegisterObserver(p);
            return p;
        }();
        return *pLog;
    }
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        std::lock_guard guard(m_lock);
        // A null text is stored as an empty string, so Saw can still compare it.
        m_events.emplace_back(eEvent, szText ? szText : "");
        return eERR_OK;
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_events.clear();
    }
    bool Saw(eFrameListenerEvent eEvent, const std::string& text)
    {
        std::lock_guard guard(m_lock);
        for (const auto& e : m_events)
            if (e.first == eEvent && e.second == text)
                return true;
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<eFrameListenerEvent, std::string>> m_events;
};

} // namespace

TiedFrame::TiedFrame()
{
    EXPECT_EQ(ConnectFrameLinks(StartFrameMgr()), eERR_OK);
    // Cleared after connecting, so events from earlier tests cannot satisfy Saw.
    EventLog::Get().Clear();
    SetQueryStateInProgress(false);
}

TiedFrame::~TiedFrame()
{
    DisconnectFrameLinks();
    SetQueryStateInProgress(false);
}

FrameSettings& TiedFrame::Settings() { return *StartFrameMgr()->GetFrameSettings(); }
FrameStatus& TiedFrame::Status() { return *StartFrameMgr()->GetFrameStatus(); }
bool TiedFrame::Saw(eFrameListenerEvent eEvent, const std::string& text) { return EventLog::Get().Saw(eEvent, text); }
