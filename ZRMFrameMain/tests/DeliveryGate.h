// Late change notices on demand, for the tests of the observers.
//
// DeliveryGate keeps the process's queue of change events from being handed
// over: a thread of the gate's own raises a change on a subject of the
// gate's own and, being the thread that hands the queue over, waits in the
// gate's observer until the gate opens. Meanwhile a change raised on any
// other thread only joins the queue (frameobj/FrameSubject.h, "Delivery"),
// as it does on a controller whose delivering thread is busy. Open() lets
// the thread hand over everything queued, in order, and returns when it has.
//
// Turnstile is an observer a test registers with a subject before the
// observer under test: it stops the delivering thread at the first change of
// a chosen event (and text, when given) until Pass(), so that a test can
// act while that notice, and everything behind it, is still on its way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "frameobj/FrameSubject.h"

namespace deliverytest
{
// A door that a waiting thread passes once opened; Reached() tells whether
// a thread stands at it.
class Door
{
public:
    // Called by the delivering thread: waits (at most a minute) until opened.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_bReached = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_bOpen; });
    }
    // Whether a thread reached the door within ten seconds.
    bool WaitReached()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_bReached; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bOpen = true;
        m_changed.notify_all();
    }
    bool Reached()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bReached;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bReached = false;
    bool m_bOpen = false;
};

class DeliveryGate
{
public:
    // Closes the gate: returns once the gate's thread delivers and waits.
    DeliveryGate()
    {
        m_subject.RegisterObserver(&m_observer);
        m_thread = std::thread([this] { m_subject.UpdateObservers(FRAME_CONNECTED, "gate"); });
        m_bClosed = m_door.WaitReached();
    }
    ~DeliveryGate() { Open(); }
    DeliveryGate(const DeliveryGate&) = delete;
    DeliveryGate& operator=(const DeliveryGate&) = delete;

    // Whether the gate's thread holds the delivery (false: another thread
    // delivered and the gate never closed).
    bool Closed() const { return m_bClosed; }
    // Lets the queue be handed over; returns once it has been, whole.
    void Open()
    {
        m_door.Open();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    class Observer : public FrameObserverInterface
    {
    public:
        explicit Observer(Door& door) : m_door(door) {}
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char*) override
        {
            m_door.Wait();
            return eERR_OK;
        }

    private:
        Door& m_door;
    };

    Door m_door;
    Observer m_observer{m_door};
    FrameSubjectInterface m_subject;
    std::thread m_thread;
    bool m_bClosed = false;
};

class Turnstile : public FrameObserverInterface
{
public:
    // Stops at the first eEvent (with that text, when given).
    explicit Turnstile(eFrameListenerEvent eEvent, std::optional<std::string> text = std::nullopt)
        : m_eEvent(eEvent), m_text(std::move(text))
    {
    }
    ~Turnstile() override { m_door.Open(); }

    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        if (eEvent != m_eEvent || (m_text && *m_text != (szText ? szText : "")))
            return eERR_OK;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bStopped)
                return eERR_OK;
            m_bStopped = true;
        }
        m_door.Wait();
        return eERR_OK;
    }
    // Whether the delivering thread stands at the turnstile (waits at most
    // ten seconds for it).
    bool WaitStopped() { return m_door.WaitReached(); }
    // Lets the notice, and the rest of the queue, through.
    void Pass() { m_door.Open(); }

private:
    eFrameListenerEvent m_eEvent;
    std::optional<std::string> m_text;
    std::mutex m_lock;
    bool m_bStopped = false;
    Door m_door;
};
} // namespace deliverytest
