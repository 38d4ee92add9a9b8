// The observer mechanism of the frame's mirror. A subject keeps up to 15
// observers and hands each change to all of them, in the order they
// registered, as an event number and a short text that carries the values.
// A formatted text is built once, in a 512-byte buffer on the stack (or,
// while the change is held, where it is kept); "%d" and "%s" are written
// without vsnprintf, to the same text. The subject takes no lock; observers
// register during start-up and protect their own data.
//
// Delivery. Every change is kept, and handed to the observers in the order
// the changes reached the mirror, by one thread at a time, never under the
// model lock or a frame link's exchange, apply or report lock (see
// frameobj/LockOrder.h): an observer may read the mirror and send frame
// commands. A thread keeps what it raises while it holds one of those locks;
// what it raised under the model lock joins the process's queue before it
// lets go of the lock (so the queue follows the mirror's order), the rest
// when its last hold ends. Then it hands the queue over, unless another
// thread does so at that moment (that one hands these over too) or it does
// so itself already (an observer raised them: they follow the changes being
// handed over). A kept change keeps the subject and its text (formatted
// there, or a copy of the text given); the subject must outlive the hold
// (entities live as long as the frame). Keeping allocates nothing once the
// buffers have grown.
#pragma once

#include <functional>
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
    bool IsObserver(const FrameObserverInterface* pObserver) const;

    // Hands one change to every observer now, whatever the thread holds.
    void DeliverToObservers(eFrameListenerEvent eEvent, const char* szText);

protected:
    FrameObserverInterface* m_pObserver[kMaxObservers] = {};
};

// Keeps the changes this thread raises from reaching the observers while it
// lives; the outermost hold of the thread passes them on, in order, when it
// ends (see Delivery above). Holds nest. The model lock and a link's
// exchange, apply and report locks each hold for as long as they are held,
// from before they are taken to after they are released.
class FrameEventHold
{
public:
    FrameEventHold() { Hold(); }
    ~FrameEventHold() { Release(); }
    FrameEventHold(const FrameEventHold&) = delete;
    FrameEventHold& operator=(const FrameEventHold&) = delete;

    // The same without a scope: each Hold is matched by one Release.
    static void Hold();
    static void Release();
    // Moves what this thread kept so far to the process's queue; the model
    // lock does so before it is released.
    static void Publish();
    // Runs work now when the thread holds nothing, else after the changes
    // kept so far, when the outermost hold ends.
    static void RunAfterRelease(std::function<void()> work);
    // How many holds the calling thread has open.
    static int Depth();
};

// Kept as an empty interface: nothing derives from it or calls through it.
class FrameCommInterface
{
public:
    virtual ~FrameCommInterface() = default;
};
