#include "frameobj/FrameSubject.h"

#include <cstdarg>
#include <cstdio>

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
