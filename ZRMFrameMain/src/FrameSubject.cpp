#include "frameobj/FrameSubject.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace
{
// One kept change: its subject, its event and where its text lies in the
// batch's text buffer (npos for a null text); or, without a subject, the
// index of a piece of work.
struct HeldEvent
{
    FrameSubjectInterface* pSubject;
    eFrameListenerEvent eEvent;
    std::size_t uiOffset;
};

// Changes and work kept in the order raised; each text is followed by its
// NUL.
struct HeldBatch
{
    std::vector<HeldEvent> events;
    std::string texts;
    std::vector<std::function<void()>> work;
};

// The calling thread's open holds and the changes kept meanwhile. A batch is
// taken out before it is delivered, so the changes the observers raise start
// a batch of their own; delivered batches are emptied and kept for reuse.
struct ThreadHold
{
    int depth = 0;
    HeldBatch current;
    std::vector<HeldBatch> spare;
};

thread_local ThreadHold t_hold;

void Keep(FrameSubjectInterface* pSubject, eFrameListenerEvent eEvent, const char* szText)
{
    HeldBatch& batch = t_hold.current;
    std::size_t uiOffset = std::string::npos;
    if (szText)
    {
        uiOffset = batch.texts.size();
        batch.texts.append(szText);
        batch.texts.push_back('\0');
    }
    batch.events.push_back({pSubject, eEvent, uiOffset});
}
} // namespace

void FrameEventHold::Hold()
{
    ++t_hold.depth;
}

void FrameEventHold::Release()
{
    ThreadHold& hold = t_hold;
    if (hold.depth <= 0 || --hold.depth > 0 || hold.current.events.empty())
        return;
    HeldBatch batch = std::move(hold.current);
    hold.current = HeldBatch{};
    if (!hold.spare.empty())
    {
        hold.current = std::move(hold.spare.back());
        hold.spare.pop_back();
    }
    for (const HeldEvent& held : batch.events)
    {
        if (!held.pSubject)
        {
            batch.work[held.uiOffset]();
            continue;
        }
        const char* szText = held.uiOffset == std::string::npos ? nullptr : batch.texts.data() + held.uiOffset;
        held.pSubject->DeliverToObservers(held.eEvent, szText);
    }
    batch.events.clear();
    batch.texts.clear();
    batch.work.clear();
    t_hold.spare.push_back(std::move(batch));
}

void FrameEventHold::RunAfterRelease(std::function<void()> work)
{
    if (!work)
        return;
    if (t_hold.depth == 0)
    {
        work();
        return;
    }
    HeldBatch& batch = t_hold.current;
    batch.events.push_back({nullptr, FRAME_CONNECTED, batch.work.size()});
    batch.work.push_back(std::move(work));
}

int FrameEventHold::Depth()
{
    return t_hold.depth;
}

void FrameSubjectInterface::RegisterObserver(FrameObserverInterface* pObserver)
{
    if (pObserver == nullptr)
        return;
    for (FrameObserverInterface* pSlot : m_pObserver)
    {
        if (pSlot == pObserver)
        {
            DebugPrintf("RegisterObserver: catch duplicate");
            return;
        }
    }
    for (FrameObserverInterface*& pSlot : m_pObserver)
    {
        if (pSlot == nullptr)
        {
            pSlot = pObserver;
            return;
        }
    }
    DebugPrintf("Error! RegisterObserver: Reach max observer");
}

void FrameSubjectInterface::UpdateObservers(eFrameListenerEvent eEvent, const char* szText)
{
    if (m_pObserver[0] == nullptr)
        return;
    if (t_hold.depth > 0)
    {
        Keep(this, eEvent, szText);
        return;
    }
    DeliverToObservers(eEvent, szText);
}

void FrameSubjectInterface::DeliverToObservers(eFrameListenerEvent eEvent, const char* szText)
{
    for (FrameObserverInterface* pSlot : m_pObserver)
    {
        if (pSlot == nullptr)
            return;
        pSlot->ObserverUpdate(eEvent, szText);
    }
}

void FrameSubjectInterface::UpdateObservers(eFrameListenerEvent eEvent, const std::string& text)
{
    UpdateObservers(eEvent, text.c_str());
}

void FrameSubjectInterface::UpdateObservers(eFrameListenerEvent eEvent, UINT32 value)
{
    UpdateObservers(eEvent, static_cast<INT32>(value));
}

void FrameSubjectInterface::UpdateObservers(eFrameListenerEvent eEvent, INT32 value)
{
    UpdateObserversF(eEvent, "%d", value);
}

void FrameSubjectInterface::UpdateObserversF(eFrameListenerEvent eEvent, const char* pFormatStr, ...)
{
    if (m_pObserver[0] == nullptr)
        return; // nobody listens: nothing to format
    char text[kTextBufferSize];
    va_list args;
    va_start(args, pFormatStr);
    vsnprintf(text, sizeof text, pFormatStr, args);
    va_end(args);
    text[sizeof text - 1] = '\0';
    UpdateObservers(eEvent, text);
}

int FrameSubjectInterface::ObserverCount() const
{
    int count = 0;
    while (count < kMaxObservers && m_pObserver[count] != nullptr)
        ++count;
    return count;
}
