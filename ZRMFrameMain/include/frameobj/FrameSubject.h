// The observer mechanism of the frame's mirror. A subject keeps up to 15
// observers and hands each change to all of them, in the order they
// registered, as an event number and a short text that carries the values.
// Delivery is synchronous, on the caller's thread, and allocates nothing: a
// formatted text is built in a 512-byte buffer on the stack. The subject takes
// no lock; observers register during start-up and protect their own data.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "frameobj/FrameListenerEvent.h"
#include "platform/Log.h"
#include "platform/Types.h"

class FrameObserverInterface
{
public:
    virtual ~FrameObserverInterface() = default;
    // The text is valid only during the call; the same buffer goes on to the
    // next observers, so it is read-only. The subject ignores the result.
    virtual tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) = 0;
};

class FrameSubjectInterface
{
public:
    static constexpr int kMaxObservers = 15;
    static constexpr std::size_t kTextBufferSize = 512;

    FrameSubjectInterface() = default;
    virtual ~FrameSubjectInterface() = default;
    // A copy notifies the same observers.
    FrameSubjectInterface(const FrameSubjectInterface&) = default;
    FrameSubjectInterface& operator=(const FrameSubjectInterface&) = default;

    // Null is ignored; a duplicate prints "RegisterObserver: catch duplicate",
    // a 16th observer "Error! RegisterObserver: Reach max observer"; neither
    // is added.
    void RegisterObserver(FrameObserverInterface* pObserver);

    void UpdateObservers(eFrameListenerEvent eEvent, const char* szText);
    void UpdateObservers(eFrameListenerEvent eEvent, const std::string& text);
    // "%d": a UINT32 of 2^31 or more reads as a negative number.
    void UpdateObservers(eFrameListenerEvent eEvent, UINT32 value);
    void UpdateObservers(eFrameListenerEvent eEvent, INT32 value);
    // vsnprintf into 512 bytes: the text is cut to 511 characters.
    void UpdateObserversF(eFrameListenerEvent eEvent, const char* pFormatStr, ...) DUZ_PRINTF(3, 4);

    // The registered observers fill slots 0..n-1.
    int ObserverCount() const;

protected:
    FrameObserverInterface* m_pObserver[kMaxObservers] = {};
};

// Kept as an empty interface: nothing derives from it or calls through it.
class FrameCommInterface
{
public:
    virtual ~FrameCommInterface() = default;
};
