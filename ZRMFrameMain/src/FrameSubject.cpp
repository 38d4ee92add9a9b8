#include "frameobj/FrameSubject.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

constexpr std::size_t kTextSize = FrameSubjectInterface::kTextBufferSize;

// The texts of nearly every change are numbers ("%d") and names ("%s")
// between plain characters: those are written here, as vsnprintf writes
// them, without its machinery. False for any other conversion, a null name
// or a text that would be cut; out then holds nothing of use.
bool FormatPlain(char* out, const char* pFormatStr, va_list args, std::size_t* pLen)
{
    std::size_t at = 0;
    for (const char* p = pFormatStr; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            if (at + 1 >= kTextSize)
                return false;
            out[at++] = *p;
            continue;
        }
        const char conversion = p[1];
        if (conversion == 'd')
        {
            char digits[16];
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
            const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
            if (at + n >= kTextSize)
                return false;
            std::memcpy(out + at, digits, n);
            at += n;
        }
        else if (conversion == 's')
        {
            const char* szText = va_arg(args, const char*);
            if (szText == nullptr)
                return false;
            const std::size_t n = std::strlen(szText);
            if (at + n >= kTextSize)
                return false;
            std::memcpy(out + at, szText, n);
            at += n;
        }
        else
        {
            return false;
        }
        ++p;
    }
    out[at] = '\0';
    *pLen = at;
    return true;
}

// Formats into kTextSize bytes at out, cut to kTextSize - 1 characters as
// vsnprintf cuts; the text's length.
std::size_t Format(char* out, const char* pFormatStr, va_list args)
{
    std::size_t len = 0;
    va_list plain;
    va_copy(plain, args);
    const bool bPlain = FormatPlain(out, pFormatStr, plain, &len);
    va_end(plain);
    if (bPlain)
        return len;
    vsnprintf(out, kTextSize, pFormatStr, args);
    out[kTextSize - 1] = '\0';
    return std::strlen(out);
}

// Keeps a change whose text is formatted straight into the batch.
void KeepFormatted(FrameSubjectInterface* pSubject, eFrameListenerEvent eEvent, const char* pFormatStr, va_list args)
{
    HeldBatch& batch = t_hold.current;
    const std::size_t uiOffset = batch.texts.size();
    batch.texts.resize(uiOffset + kTextSize);
    const std::size_t len = Format(batch.texts.data() + uiOffset, pFormatStr, args);
    batch.texts.resize(uiOffset + len + 1);
    batch.events.push_back({pSubject, eEvent, uiOffset});
}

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
    va_list args;
    va_start(args, pFormatStr);
    if (t_hold.depth > 0)
    {
        // Formatted once, where it is kept until the hold ends.
        KeepFormatted(this, eEvent, pFormatStr, args);
        va_end(args);
        return;
    }
    char text[kTextBufferSize];
    Format(text, pFormatStr, args);
    va_end(args);
    DeliverToObservers(eEvent, text);
}

int FrameSubjectInterface::ObserverCount() const
{
    int count = 0;
    while (count < kMaxObservers && m_pObserver[count] != nullptr)
        ++count;
    return count;
}
