#include "frameobj/FrameSubject.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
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

// The calling thread's open holds and the changes it kept meanwhile, until
// they go to the process's queue (under the model lock, or when the
// outermost hold ends).
struct ThreadHold
{
    int depth = 0;
    // Whether this thread is handing changes over now (an observer it
    // called may raise more: they follow the changes being handed over).
    bool bDelivering = false;
    HeldBatch current;
};

thread_local ThreadHold t_hold;

constexpr std::size_t kTextSize = FrameSubjectInterface::kTextBufferSize;

// A fixed-point conversion's width and precision ("%f", "%3.6f", "%.2f"):
// false unless a plain one of a width and a precision below 100 follows
// the '%' at p; p is then left on the 'f'.
bool ReadFixedConversion(const char*& p, std::size_t* pWidth, int* pPrecision)
{
    const char* q = p + 1;
    auto number = [&q](std::size_t* pValue) {
        std::size_t value = 0;
        int digits = 0;
        for (; *q >= '0' && *q <= '9'; ++q, ++digits)
            value = value * 10 + static_cast<std::size_t>(*q - '0');
        *pValue = value;
        return digits <= 2;
    };
    std::size_t width = 0;
    std::size_t precision = 6;
    if (*q != '0' && !number(&width)) // a leading 0 is a flag
        return false;
    if (*q == '.')
    {
        ++q;
        if (!number(&precision))
            return false;
    }
    if (*q != 'f')
        return false;
    p = q;
    *pWidth = width;
    *pPrecision = static_cast<int>(precision);
    return true;
}

// The texts of nearly every change are numbers ("%d", "%f" with a width and
// a precision) and names ("%s") between plain characters: those are written
// here, as vsnprintf writes them, without its machinery (to_chars with a
// precision writes what printf writes). False for any other conversion, a
// null name, a number that is not finite or a text that would be cut; out
// then holds nothing of use.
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
        std::size_t width = 0;
        int precision = 0;
        if (conversion == 'd')
        {
            char digits[16];
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
            const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
            if (at + n >= kTextSize)
                return false;
            std::memcpy(out + at, digits, n);
            at += n;
            ++p;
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
            ++p;
        }
        else if (ReadFixedConversion(p, &width, &precision))
        {
            const double value = va_arg(args, double);
            if (!std::isfinite(value))
                return false;
            const std::to_chars_result r =
                std::to_chars(out + at, out + kTextSize - 1, value, std::chars_format::fixed, precision);
            if (r.ec != std::errc())
                return false;
            const std::size_t n = static_cast<std::size_t>(r.ptr - (out + at));
            if (n < width)
            {
                // Right-aligned in the width, blanks before.
                if (at + width >= kTextSize)
                    return false;
                std::memmove(out + at + (width - n), out + at, n);
                std::memset(out + at, ' ', width - n);
                at += width;
            }
            else
            {
                at += n;
            }
        }
        else
        {
            return false;
        }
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

// Keeps a change with its formatted text. Formatted on the stack and then
// copied: growing the batch by the whole buffer first would clear all of it.
void KeepFormatted(FrameSubjectInterface* pSubject, eFrameListenerEvent eEvent, const char* pFormatStr, va_list args)
{
    char text[kTextSize];
    const std::size_t len = Format(text, pFormatStr, args);
    HeldBatch& batch = t_hold.current;
    const std::size_t uiOffset = batch.texts.size();
    batch.texts.append(text, len + 1);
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

namespace
{
// The changes of every thread, in the order they reached the mirror, and
// the one thread that hands them to the observers now or holds a turn
// (none: empty id). g_queueLock is a leaf: nothing is delivered or taken
// while it is held.
std::mutex g_queueLock;
HeldBatch g_queue;
// What a thread that made way for a turn had not handed over yet of the
// batch it was handing over, from g_frontAt on: it goes before g_queue.
HeldBatch g_front;
std::size_t g_frontAt = 0;
std::vector<HeldBatch> g_spare;
std::thread::id g_deliverer;
// The threads waiting for a turn (changed under g_queueLock; a thread that
// hands changes over reads it between two of them) and where they wait.
std::atomic<int> g_turnWaiters{0};
std::condition_variable g_deliveryFree;

// Appends what the thread kept so far to the process's queue.
void PublishKept()
{
    HeldBatch& kept = t_hold.current;
    if (kept.events.empty())
        return;
    std::lock_guard<std::mutex> lock(g_queueLock);
    const std::size_t uiTextBase = g_queue.texts.size();
    const std::size_t uiWorkBase = g_queue.work.size();
    for (const HeldEvent& held : kept.events)
    {
        HeldEvent moved = held;
        if (!held.pSubject)
            moved.uiOffset += uiWorkBase;
        else if (held.uiOffset != std::string::npos)
            moved.uiOffset += uiTextBase;
        g_queue.events.push_back(moved);
    }
    g_queue.texts.append(kept.texts);
    for (std::function<void()>& work : kept.work)
        g_queue.work.push_back(std::move(work));
    kept.events.clear();
    kept.texts.clear();
    kept.work.clear();
}

// Hands the batch's changes over from at on, at moving past each change as
// it is handed over (an observer that throws leaves it past that one);
// at is the batch's size once all are handed over. With bMakeWay it stops
// after a change once a thread waits for a turn.
void DeliverFrom(HeldBatch& batch, std::size_t& at, bool bMakeWay)
{
    const std::size_t uiCount = batch.events.size();
    while (at < uiCount)
    {
        const HeldEvent& held = batch.events[at++];
        if (!held.pSubject)
            batch.work[held.uiOffset]();
        else
            held.pSubject->DeliverToObservers(
                held.eEvent, held.uiOffset == std::string::npos ? nullptr : batch.texts.data() + held.uiOffset);
        if (bMakeWay && g_turnWaiters.load(std::memory_order_relaxed) > 0)
            break;
    }
}

// Under g_queueLock, by the thread that hands the queue over (lock is
// released while the observers run): hands over what a thread that made
// way left, then the queue, until both are empty; a thread without a turn
// (bTurn false) stops as soon as one waits for a turn, and what it has not
// handed over then goes first. An observer's exception comes out with the
// lock held and this thread no longer delivering; what was left goes first.
void DeliverQueued(std::unique_lock<std::mutex>& lock, bool bTurn)
{
    t_hold.bDelivering = true;
    for (;;)
    {
        if (!bTurn && g_turnWaiters.load(std::memory_order_relaxed) > 0)
            break;
        const bool bFront = !g_front.events.empty();
        if (!bFront && g_queue.events.empty())
            break;
        HeldBatch batch = std::move(bFront ? g_front : g_queue);
        std::size_t at = 0;
        if (bFront)
        {
            g_front = HeldBatch{};
            at = std::exchange(g_frontAt, 0);
        }
        else
        {
            g_queue = HeldBatch{};
            if (!g_spare.empty())
            {
                g_queue = std::move(g_spare.back());
                g_spare.pop_back();
            }
        }
        lock.unlock();
        std::exception_ptr error;
        try
        {
            DeliverFrom(batch, at, !bTurn);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        lock.lock();
        // Made way for a turn, or an observer threw: what is left goes first
        // (nothing else touches g_front meanwhile). After an exception this
        // thread no longer hands the queue over; its caller ends its
        // delivery or turn.
        const bool bLeft = at < batch.events.size();
        if (bLeft)
        {
            g_front = std::move(batch);
            g_frontAt = at;
        }
        if (error)
        {
            t_hold.bDelivering = false;
            std::rethrow_exception(error);
        }
        if (bLeft)
            break;
        batch.events.clear();
        batch.texts.clear();
        batch.work.clear();
        g_spare.push_back(std::move(batch));
    }
    t_hold.bDelivering = false;
}

// Under g_queueLock: no thread hands the queue over any more.
void EndDelivery()
{
    g_deliverer = std::thread::id();
    if (g_turnWaiters.load(std::memory_order_relaxed) > 0)
        g_deliveryFree.notify_all();
}

// Hands the queue to the observers, unless another thread does so now or
// holds a turn (it hands over these too) or this one is handing it over
// already (an observer raised them: they follow the changes being handed
// over).
void DrainQueue()
{
    if (t_hold.bDelivering)
        return;
    std::unique_lock<std::mutex> lock(g_queueLock);
    const std::thread::id self = std::this_thread::get_id();
    if (g_deliverer != std::thread::id() && g_deliverer != self)
        return;
    // This thread's own turn: it keeps it once the queue is handed over.
    const bool bTurn = g_deliverer == self;
    g_deliverer = self;
    try
    {
        DeliverQueued(lock, bTurn);
    }
    catch (...)
    {
        // A turn is ended by its own destructor as the exception leaves the
        // step; a plain delivery ends here.
        if (!bTurn)
            EndDelivery();
        throw;
    }
    if (!bTurn)
        EndDelivery();
}
} // namespace

FrameEventTurn::FrameEventTurn(std::chrono::milliseconds limit)
{
    // Inside a hold the caller keeps its changes (and may hold a lock that
    // an observer takes); inside a delivery they follow the changes being
    // handed over: neither waits.
    if (t_hold.depth > 0 || t_hold.bDelivering)
        return;
    std::unique_lock<std::mutex> lock(g_queueLock);
    const std::thread::id self = std::this_thread::get_id();
    if (g_deliverer == self)
        return;
    g_turnWaiters.fetch_add(1, std::memory_order_relaxed);
    const bool bFree = g_deliveryFree.wait_for(lock, limit, [] { return g_deliverer == std::thread::id(); });
    g_turnWaiters.fetch_sub(1, std::memory_order_relaxed);
    if (!bFree)
    {
        lock.unlock();
        ErrorPrintf("FrameEventTurn: another thread has been handing the change notices over for %lld ms; this "
                    "step goes on without its turn, its notices may come after those of the next step",
                    static_cast<long long>(limit.count()));
        return;
    }
    g_deliverer = self;
    try
    {
        DeliverQueued(lock, true);
    }
    catch (...)
    {
        // A constructor that throws runs no destructor: the turn ends here,
        // and the next thread that hands the queue over (another turn
        // waiting now among them) hands over what was left.
        EndDelivery();
        throw;
    }
    m_bHeld = true;
}

FrameEventTurn::~FrameEventTurn()
{
    if (!m_bHeld)
        return;
    std::unique_lock<std::mutex> lock(g_queueLock);
    DeliverQueued(lock, true);
    EndDelivery();
}

int FrameEventTurn::Waiting()
{
    return g_turnWaiters.load();
}

void FrameEventHold::Publish()
{
    PublishKept();
}

void FrameEventHold::Release()
{
    ThreadHold& hold = t_hold;
    if (hold.depth <= 0 || --hold.depth > 0)
        return;
    PublishKept();
    DrainQueue();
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

namespace
{
// Guards every subject's slots while an observer is added or withdrawn and
// every observer's list of subjects: a leaf (frameobj/LockOrder.h), nothing
// is called while it is held.
std::mutex g_subscriptionLock;

void Forget(std::vector<FrameSubjectInterface*>& subjects, const FrameSubjectInterface* pSubject)
{
    subjects.erase(std::remove(subjects.begin(), subjects.end(), pSubject), subjects.end());
}
} // namespace

FrameObserverInterface::~FrameObserverInterface()
{
    WithdrawFromSubjects();
}

void FrameObserverInterface::WithdrawFromSubjects()
{
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    for (FrameSubjectInterface* pSubject : m_subjects)
        pSubject->RemoveSlot(this);
    m_subjects.clear();
}

std::size_t FrameObserverInterface::SubjectCount() const
{
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    return m_subjects.size();
}

FrameSubjectInterface::~FrameSubjectInterface()
{
    if (m_pObserver[0] == nullptr)
        return;
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    WithdrawAll();
}

FrameSubjectInterface::FrameSubjectInterface(const FrameSubjectInterface& other)
{
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    std::copy(std::begin(other.m_pObserver), std::end(other.m_pObserver), std::begin(m_pObserver));
    for (FrameObserverInterface* pObserver : m_pObserver)
        if (pObserver)
            pObserver->m_subjects.push_back(this);
}

FrameSubjectInterface& FrameSubjectInterface::operator=(const FrameSubjectInterface& other)
{
    if (this == &other)
        return *this;
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    WithdrawAll();
    std::copy(std::begin(other.m_pObserver), std::end(other.m_pObserver), std::begin(m_pObserver));
    for (FrameObserverInterface* pObserver : m_pObserver)
        if (pObserver)
            pObserver->m_subjects.push_back(this);
    return *this;
}

void FrameSubjectInterface::WithdrawAll()
{
    for (FrameObserverInterface*& pSlot : m_pObserver)
    {
        if (pSlot)
            Forget(pSlot->m_subjects, this);
        pSlot = nullptr;
    }
}

void FrameSubjectInterface::RemoveSlot(FrameObserverInterface* pObserver)
{
    FrameObserverInterface** pEnd = std::remove(std::begin(m_pObserver), std::end(m_pObserver), pObserver);
    std::fill(pEnd, std::end(m_pObserver), nullptr);
}

void FrameSubjectInterface::RegisterObserver(FrameObserverInterface* pObserver)
{
    if (pObserver == nullptr)
        return;
    std::unique_lock<std::mutex> lock(g_subscriptionLock);
    for (FrameObserverInterface* pSlot : m_pObserver)
    {
        if (pSlot == pObserver)
        {
            lock.unlock();
            DebugPrintf("RegisterObserver: catch duplicate");
            return;
        }
    }
    for (FrameObserverInterface*& pSlot : m_pObserver)
    {
        if (pSlot == nullptr)
        {
            pSlot = pObserver;
            pObserver->m_subjects.push_back(this);
            return;
        }
    }
    lock.unlock();
    DebugPrintf("Error! RegisterObserver: Reach max observer");
}

void FrameSubjectInterface::UnregisterObserver(FrameObserverInterface* pObserver)
{
    if (pObserver == nullptr)
        return;
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    if (!IsObserver(pObserver))
        return;
    RemoveSlot(pObserver);
    Forget(pObserver->m_subjects, this);
}

void FrameSubjectInterface::UpdateObservers(eFrameListenerEvent eEvent, const char* szText)
{
    if (m_pObserver[0] == nullptr)
        return;
    // Even a change raised outside any hold takes its place in the queue,
    // behind the changes raised before it.
    FrameEventHold hold;
    Keep(this, eEvent, szText);
}

void FrameSubjectInterface::DeliverToObservers(eFrameListenerEvent eEvent, const char* szText)
{
    // The observers registered now; one that an update withdraws (or
    // deletes) is skipped from then on, and a slot moved up is not lost.
    FrameObserverInterface* observers[kMaxObservers];
    std::copy(std::begin(m_pObserver), std::end(m_pObserver), std::begin(observers));
    // An observer that throws costs the others nothing: those after it still
    // get the change, in order, and then the first exception goes on to the
    // thread's caller (a later one is logged and dropped).
    std::exception_ptr error;
    for (int i = 0; i < kMaxObservers; ++i)
    {
        FrameObserverInterface* pObserver = observers[i];
        if (pObserver == nullptr)
            break;
        // Still in its slot: still registered, no search needed.
        if (i != 0 && m_pObserver[i] != pObserver && !IsObserver(pObserver))
            continue;
        try
        {
            pObserver->ObserverUpdate(eEvent, szText);
        }
        catch (...)
        {
            if (!error)
                error = std::current_exception();
            else
                ErrorPrintf("FrameSubject: another observer of event %d threw too; its exception is dropped",
                            static_cast<int>(eEvent));
        }
    }
    if (error)
        std::rethrow_exception(error);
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
    // Formatted once, where it is kept until it is handed over.
    FrameEventHold hold;
    KeepFormatted(this, eEvent, pFormatStr, args);
    va_end(args);
}

bool FrameSubjectInterface::IsObserver(const FrameObserverInterface* pObserver) const
{
    return pObserver && std::find(std::begin(m_pObserver), std::end(m_pObserver), pObserver) != std::end(m_pObserver);
}

int FrameSubjectInterface::ObserverCount() const
{
    int count = 0;
    while (count < kMaxObservers && m_pObserver[count] != nullptr)
        ++count;
    return count;
}
