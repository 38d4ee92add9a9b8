// An observer that records every event it is given, as (event, text), for the
// entity tests; and a chunk helper that clears the group flags first.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frameobj/ChunkSignal.h"
#include "frameobj/FrameSubject.h"

namespace frameobj::testing
{
struct Recorded
{
    eFrameListenerEvent event;
    std::string text;
    bool operator==(const Recorded&) const = default;
};

// Failures show the event and text.
inline std::ostream& operator<<(std::ostream& os, const Recorded& r)
{
    return os << "{" << r.event << ", \"" << r.text << "\"}";
}

// Events reach it on the thread that applied a document: it may be called
// from several threads, so its record is locked.
class RecordingObserver : public FrameObserverInterface
{
public:
    explicit RecordingObserver(tag_eSysErrors result = eERR_OK) : m_result(result) {}

    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        std::lock_guard lock(m_lock);
        m_events.push_back({eEvent, szText});
        m_buffers.push_back(szText);
        return m_result;
    }

    std::vector<Recorded> Events() const
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    // The texts of one event, in order.
    std::vector<std::string> Texts(eFrameListenerEvent eEvent) const
    {
        std::vector<std::string> texts;
        for (const Recorded& r : Events())
            if (r.event == eEvent)
                texts.push_back(r.text);
        return texts;
    }
    // The buffer each call was handed (to see that observers share one).
    std::vector<const char*> Buffers() const
    {
        std::lock_guard lock(m_lock);
        return m_buffers;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_events.clear();
        m_buffers.clear();
    }

private:
    mutable std::mutex m_lock;
    tag_eSysErrors m_result;
    std::vector<Recorded> m_events;
    std::vector<const char*> m_buffers;
};

// The groups raised since the last InitPostCheckVars, in group order.
inline std::vector<eChunkSignalType> RaisedGroups()
{
    std::vector<eChunkSignalType> raised;
    for (int g = CHUNK_DVE_CARD; g <= CHUNK_UNSPECIFIED; ++g)
        if (GetPostCheck(static_cast<eChunkSignalType>(g)))
            raised.push_back(static_cast<eChunkSignalType>(g));
    return raised;
}
} // namespace frameobj::testing
