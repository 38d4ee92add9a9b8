/*
 * Runs a function on its own std::thread with a stop request, and provides a condition
 * (BCondition) whose waits end early when the waiting BThread is asked to stop. Start stores the
 * running BThread in a thread-local, so the static calls (Current, CurrentStopToken, Sleep) and
 * BCondition's waits find the caller's stop token. On a thread not started here they get an empty
 * token and wait plainly. RequestStop requests m_stop and also writes to an eventfd, so waits
 * built on that descriptor wake too. The destructor requests a stop and joins before it closes the
 * descriptor.
 */
#include "platform/BThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>

#include "platform/Log.h"

namespace
{
// Null on any thread not started by Start, so the static stop queries there report no stop.
thread_local BThread* t_pCurrent = nullptr;
} // namespace

// --- BCondition ---------------------------------------------------------------

int BCondition::WaitUntil(const std::chrono::steady_clock::time_point* pDeadline, bool bLocked)
{
    if (!bLocked)
        m_mutex.Lock();
    std::unique_lock<BMutex> lock(m_mutex, std::adopt_lock);
    // The calling BThread's token, or an empty token on any other thread; an empty token never
    // ends the wait by a stop.
    const std::stop_token token = BThread::CurrentStopToken();
    const auto signalled = [this] { return m_bSignalled; };
    bool bGot;
    if (pDeadline)
        bGot = m_cv.wait_until(lock, token, *pDeadline, signalled);
    else
        bGot = m_cv.wait(lock, token, signalled);
    lock.release(); // the caller keeps the lock
    if (bGot)
    {
        // The flag is consumed, so one Signal releases one Wait; a Signal given before any wait is
        // kept and ends the next wait at once.
        m_bSignalled = false;
        return kSignalled;
    }
    // A false result means either a stop or the deadline ended the wait; the stop is checked
    // first, so a stop that races the deadline reports kStopped.
    return token.stop_requested() ? kStopped : kTimedOut;
}

int BCondition::Wait(bool bLocked)
{
    return WaitUntil(nullptr, bLocked);
}

int BCondition::WaitFor(std::chrono::milliseconds timeout, bool bLocked)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    return WaitUntil(&deadline, bLocked);
}

void BCondition::Signal(bool bLocked)
{
    if (!bLocked)
        m_mutex.Lock();
    m_bSignalled = true;
    // Notified under the lock: a waiter cannot miss it between its test of
    // the flag and its sleep, and the condition cannot be destroyed by a
    // woken waiter while this call still uses it.
    m_cv.notify_one();
    if (!bLocked)
        m_mutex.Unlock();
}

// --- BThread ------------------------------------------------------------------

BThread::BThread(Function pfn, void* pArg, bool bJoinable)
{
    (void)bJoinable;
    // bJoinable is ignored: every thread is joined by Join or by the destructor.
    Start([pfn, pArg] {
        if (pfn)
            pfn(pArg);
    });
}

BThread::BThread(std::function<void()> fn)
{
    Start(std::move(fn));
}

void BThread::Start(std::function<void()> fn)
{
    // Becomes readable on a stop, for waits built on select or poll; if it cannot be made, the
    // failure is logged and the thread still starts.
    m_iStopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_iStopFd < 0)
        ErrorPrintf("BThread: no stop descriptor (errno %d); select-based waits will not wake on stop", errno);
    // The body captures this, so the BThread must outlive its thread; the destructor guarantees
    // that by joining.
    m_thread = std::thread([this, fn = std::move(fn)] {
        t_pCurrent = this;
        // An exception ends the thread, never the process.
        try
        {
            fn();
        }
        catch (const std::exception& e)
        {
            ErrorPrintf("BThread: the thread ended by an exception: %s", e.what());
        }
        catch (...)
        {
            ErrorPrintf("BThread: the thread ended by an exception");
        }
        t_pCurrent = nullptr;
        m_bFinished = true;
    });
}

BThread::~BThread()
{
    RequestStop();
    Join();
    if (m_iStopFd >= 0)
        ::close(m_iStopFd);
}

void BThread::RequestStop()
{
    // Only the first request writes to the descriptor; later calls return here.
    if (!m_stop.request_stop())
        return; // asked before
    if (m_iStopFd >= 0)
    {
        const uint64_t one = 1;
        ssize_t n;
        // The write is retried only when a signal interrupts it.
        do
            n = ::write(m_iStopFd, &one, sizeof one);
        while (n < 0 && errno == EINTR);
    }
}

void BThread::Join()
{
    // std::thread::join on its own thread throws resource_deadlock_would_occur, so a BThread whose
    // own function ends or joins it skips the join.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    // Serialises concurrent Join calls; joinable and join must not race on one std::thread.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

BThread* BThread::Current()
{
    return t_pCurrent;
}

bool BThread::CurrentStopRequested()
{
    return t_pCurrent && t_pCurrent->StopRequested();
}

std::stop_token BThread::CurrentStopToken()
{
    return t_pCurrent ? t_pCurrent->m_stop.get_token() : std::stop_token();
}

bool BThread::Sleep(std::chrono::milliseconds duration)
{
    const std::stop_token token = CurrentStopToken();
    // An empty token means the caller is not on a BThread, so the sleep is plain and a stop cannot
    // shorten it.
    if (!token.stop_possible())
    {
        std::this_thread::sleep_for(duration);
        return true;
    }
    // A wait for a signal nobody gives, which the stop request ends early.
    std::mutex mutex;
    std::unique_lock<std::mutex> lock(mutex);
    std::condition_variable_any cv;
    // The predicate is always false, so only the timeout or the stop ends the wait; Sleep returns
    // true when the full duration passed.
    cv.wait_for(lock, token, duration, [] { return false; });
    return !token.stop_requested();
}
