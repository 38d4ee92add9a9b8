// The observer mechanism of the frame's mirror. A subject keeps up to 15
// observers and hands each change to all of them, in the order they
// registered, as an event number and a short text that carries the values.
// A formatted text is built once, in a 512-byte buffer on the stack (or,
// while the change is held, where it is kept); "%d" and "%s" are written
// without vsnprintf, to the same text. The subject takes no lock; observers
// register during start-up and protect their own data.
//
// Withdrawal. Each observer keeps the subjects it is registered with; when
// it goes it withdraws from all of them, and a subject that goes withdraws
// from its observers, so neither ever calls into the other once gone. An
// observer whose own members are used by its ObserverUpdate calls
// WithdrawFromSubjects first thing in its destructor. Registering and
// withdrawing happen while no other thread hands changes to that subject
// (start-up, shutdown, or an observer's update on the delivering thread); an
// observer withdrawn during a delivery is not called for the rest of it.
//
// Delivery. Every change is kept, and handed to the observers in the order
// the changes reached the mirror, by one thread at a time, never under the
// model lock or a frame link's exchange, apply or report lock (see
// frameobj/LockOrder.h): an observer may read the mirror and send frame
// commands. A thread keeps what it raises while it holds one of those locks;
// what it raised under the model lock joins the process's queue before it
// lets go of the lock (so the queue follows the mirror's order), the rest
// when its last hold ends. Then it hands the queue over, unless another
// thread does so at that moment or holds a turn (that one hands these over
// too) or it does so itself already (an observer raised them: they follow
// the changes being handed over). A kept change keeps the subject and its text (formatted
// there, or a copy of the text given); the subject must outlive the hold
// (entities live as long as the frame). Keeping allocates nothing once the
// buffers have grown.
//
// Turns. A step of an operator's (a panel key's press or release, a hold
// that expired, a remote panel's press, a menu write, a remote or console
// command that changes the switcher: frameobj/LockOrder.h lists them) takes
// a turn (FrameEventTurn): it
// becomes the thread that hands the queue over for as long as the step
// lasts, so that what it raised, and what the observers do about it (a bank
// carrying out a key's arm, the keypad a custom button's recall), is done
// within the step, on its thread, before the next step begins, however
// busy another thread is with handing changes over. A thread that hands the
// queue over without a turn makes way for one after the change it is
// handing over; a thread holding a turn never does.
//
// An observer that throws. The observers after it still get that change, in
// order; then the exception reaches the code that was handing
// the queue over (a turn's constructor, a hold released by hand; out of a
// hold's or a turn's destructor it ends the process), and that thread no
// longer hands the queue over and no longer holds its turn: what it had
// not handed over goes first for the next thread that hands the queue over,
// so no change is lost and no thread is left the one every other waits for.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/SysErrors.h"
#include "frameobj/FrameListenerEvent.h"
#include "platform/Log.h"
#include "platform/Types.h"

class FrameSubjectInterface;

class FrameObserverInterface
{
public:
    FrameObserverInterface() = default;
    // Withdraws from every subject it is registered with.
    virtual ~FrameObserverInterface();
    // A copy is registered with nothing.
    FrameObserverInterface(const FrameObserverInterface&) {}
    FrameObserverInterface& operator=(const FrameObserverInterface&) { return *this; }

    // The text is valid only during the call; the same buffer goes on to the
    // next observers, so it is read-only. The subject ignores the result.
    virtual tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) = 0;

    // Withdraws from every subject it is registered with (again: nothing).
    void WithdrawFromSubjects();
    // How many subjects it is registered with.
    std::size_t SubjectCount() const;

private:
    friend class FrameSubjectInterface;
    // The subjects it is registered with (guarded by the subscriptions'
    // lock, frameobj/LockOrder.h).
    std::vector<FrameSubjectInterface*> m_subjects;
};

class FrameSubjectInterface
{
public:
    static constexpr int kMaxObservers = 15;
    static constexpr std::size_t kTextBufferSize = 512;

    FrameSubjectInterface() = default;
    // Withdraws from every observer it has.
    virtual ~FrameSubjectInterface();
    // A copy notifies the same observers (each is registered with it too).
    FrameSubjectInterface(const FrameSubjectInterface& other);
    FrameSubjectInterface& operator=(const FrameSubjectInterface& other);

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
    // Removes a registered observer (null or one not registered: nothing);
    // the later ones move up a slot.
    void UnregisterObserver(FrameObserverInterface* pObserver);

    // Hands one change to every observer now, whatever the thread holds; an
    // observer's exception comes out once the observers after it have had
    // the change (the first, when several throw).
    void DeliverToObservers(eFrameListenerEvent eEvent, const char* szText);

protected:
    FrameObserverInterface* m_pObserver[kMaxObservers] = {};

private:
    friend class FrameObserverInterface;
    // Under the subscriptions' lock: drops pObserver from the slots.
    void RemoveSlot(FrameObserverInterface* pObserver);
    // Under the subscriptions' lock: withdraws from every observer.
    void WithdrawAll();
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

// A turn (see Turns above). The constructor waits until no other thread
// hands the queue over (one without a turn makes way after its present
// change) and hands over what is queued; from then on this thread alone
// hands the queue over: the changes it raises when each of its holds ends,
// those of other threads (which only queue meanwhile) with them, in order.
// The destructor hands over what is left and ends the turn. A turn taken
// inside a hold or while this thread hands changes over (an observer's), or
// inside another turn of this thread, is no turn and waits for nothing. The
// wait is bounded: past the limit (an observer stuck on another thread) the
// step goes on without a turn, logged, and its changes only queue.
class FrameEventTurn
{
public:
    // The longest wait for a turn: longer than an observer's longest wait
    // for the frame (a frame link batch's time-out).
    static constexpr std::chrono::milliseconds kWaitLimit{12000};

    explicit FrameEventTurn(std::chrono::milliseconds limit = kWaitLimit);
    ~FrameEventTurn();
    FrameEventTurn(const FrameEventTurn&) = delete;
    FrameEventTurn& operator=(const FrameEventTurn&) = delete;

    // Whether this is a turn (false: no wait was needed or it timed out).
    bool Held() const { return m_bHeld; }
    // How many threads wait for a turn now.
    static int Waiting();

private:
    bool m_bHeld = false;
};

// A lock that also holds the changes raised while it is held until after it
// is released: no observer runs under it (a panel section's state lock, whose
// own commands raise the changes other sections observe).
template <class Lockable>
class EventHoldingLock
{
public:
    explicit EventHoldingLock(Lockable& lockable) : m_lock(lockable) {}
    EventHoldingLock(const EventHoldingLock&) = delete;
    EventHoldingLock& operator=(const EventHoldingLock&) = delete;

private:
    // Made before the lock is taken, ended after it is released.
    FrameEventHold m_hold;
    std::lock_guard<Lockable> m_lock;
};

// Kept as an empty interface: nothing derives from it or calls through it.
class FrameCommInterface
{
public:
    virtual ~FrameCommInterface() = default;
};
