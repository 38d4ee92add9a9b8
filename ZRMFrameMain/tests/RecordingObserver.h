// An observer that records every event it is given, as (event, text), for the
// entity tests; and a chunk helper that clears the group flags first.
#pragma once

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

class RecordingObserver : public FrameObserverInterface
{
public:
    explicit RecordingObserver(tag_eSysErrors result = eERR_OK) : m_result(result) {}

    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        m_events.push_back({eEvent, szText});
        m_buffers.push_back(szText);
        return m_result;
    }

    const std::vector<Recorded>& Events() const { return m_events; }
    // The texts of one event, in order.
    std::vector<std::string> Texts(eFrameListenerEvent eEvent) const
    {
        std::vector<std::string> texts;
        for (const Recorded& r : m_events)
            if (r.event == eEvent)
                texts.push_back(r.text);
        return texts;
    }
    // The buffer each call was handed (to see that observers share one).
    const std::vector<const char*>& Buffers() const { return m_buffers; }
    void Clear()
    {
        m_events.clear();
        m_buffers.clear();
    }

private:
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
