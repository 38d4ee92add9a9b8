// The platform's plain lock, signal and thread.
//
// BThread starts its function at construction and is always joined: its
// destructor asks the thread to stop and waits for it. A stop request wakes
// the thread at once wherever it waits through this header: in
// BCondition::Wait, in BThread::Sleep, or in select/poll on StopFd(). A
// thread is never detached and never killed; a function that loops checks
// StopRequested() (or the result of its waits) and returns.
//
// BCondition keeps a signal given while nobody waits: the next Wait returns
// at once. Signals given before a Wait consumes them merge into one (it
// behaves as an auto-reset event), so a waiter handles everything pending
// each time it wakes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

// A plain (non-recursive) lock. Lock() blocks until free. The thread that
// holds it never takes it again.
class BMutex
{
public:
    BMutex() = default;
    BMutex(const BMutex&) = delete;
    BMutex& operator=(const BMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    // For std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::mutex m_mutex;
};

// A signal with its own lock. Wait() returns holding the lock after a
// Signal() (given before or during the wait); the caller then reads what the
// signal announced and calls Unlock().
class BCondition
{
public:
    // Results of the waits.
    static constexpr int kSignalled = 0;
    static constexpr int kTimedOut = -1;
    static constexpr int kStopped = -2; // the calling BThread was asked to stop

    BCondition() = default;
    BCondition(const BCondition&) = delete;
    BCondition& operator=(const BCondition&) = delete;

    // The condition's lock, for guarding what a signal announces.
    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }

    // Blocks until signalled: takes the lock when the caller does not hold it
    // (bLocked false), waits, consumes the signal and returns holding the
    // lock. kSignalled, or kStopped (still holding the lock, the signal left
    // pending) when the calling BThread is asked to stop.
    int Wait(bool bLocked = false);
    // The same with a limit; kTimedOut (holding the lock) when it passes.
    int WaitFor(std::chrono::milliseconds timeout, bool bLocked = false);

    // Wakes one waiter, or the next Wait when nobody waits. Takes the lock
    // briefly unless the caller holds it (bLocked true).
    void Signal(bool bLocked = false);

    // Whether a signal is pending (caller holds the lock).
    bool IsSignalledLocked() const { return m_bSignalled; }

private:
    int WaitUntil(const std::chrono::steady_clock::time_point* pDeadline, bool bLocked);

    BMutex m_mutex;
    std::condition_variable_any m_cv;
    bool m_bSignalled = false; // guarded by m_mutex
};

class BThread
{
public:
    using Function = void (*)(void* pArg);

    // Starts pfn(pArg) on a new thread at once. The thread is always
    // joinable: bJoinable is kept for callers that pass it and is never
    // used to detach. An exception that leaves the function is logged and
    // ends the thread.
    BThread(Function pfn, void* pArg, bool bJoinable = true);
    explicit BThread(std::function<void()> fn);
    // RequestStop() and Join(). Never destroyed by its own thread.
    ~BThread();
    BThread(const BThread&) = delete;
    BThread& operator=(const BThread&) = delete;

    // Asks the thread to stop: wakes it in any wait of this header. Any
    // thread may ask, any number of times.
    void RequestStop();
    bool StopRequested() const { return m_stop.stop_requested(); }
    // Waits for the function to return (nothing when it already has been
    // joined, or when called on the thread itself).
    void Join();
    // True once the function has returned.
    bool Finished() const { return m_bFinished.load(); }

    // A descriptor that becomes readable when a stop is requested, for
    // threads that wait in select or poll. Never read from it.
    int StopFd() const { return m_iStopFd; }

    // The BThread the caller runs on; null on any other thread.
    static BThread* Current();
    // Whether the calling thread is a BThread asked to stop.
    static bool CurrentStopRequested();
    // The stop token of the calling BThread (an empty token elsewhere).
    static std::stop_token CurrentStopToken();
    // Sleeps the calling thread; a BThread wakes at once when asked to stop.
    // False when the sleep ended by a stop request.
    static bool Sleep(std::chrono::milliseconds duration);

private:
    void Start(std::function<void()> fn);

    std::stop_source m_stop;
    int m_iStopFd = -1;
    std::atomic<bool> m_bFinished{false};
    std::mutex m_joinMutex;
    std::thread m_thread;
};
