// Named recursive lock of the controller. The thread that holds it may take
// it again (the frame link's socket lock is re-entered by design); a release
// by a thread that does not hold it is refused instead of corrupting the lock.
// Where each lock stands in the process's lock order: frameobj/LockOrder.h.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class GenericMUTEX
{
public:
    explicit GenericMUTEX(const char* name = nullptr);
    GenericMUTEX(const GenericMUTEX&) = delete;
    GenericMUTEX& operator=(const GenericMUTEX&) = delete;

    // Blocks until held. 0.
    int getMutex();
    // 0, or -1 when the calling thread does not hold the lock.
    int releaseMutex();
    int UnLock() { return releaseMutex(); }
    // The standard guards' names for the same (BasicLockable).
    void lock() { getMutex(); }
    void unlock() { releaseMutex(); }
    // True when the calling thread holds the lock.
    bool HeldByCaller() const;

    const std::string& GetName() const { return m_name; }

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // written only by the holder
    std::string m_name;
};

// Holds a GenericMUTEX for a scope.
class GenericMutexLock
{
public:
    explicit GenericMutexLock(GenericMUTEX& m) : m_mutex(m) { m_mutex.getMutex(); }
    ~GenericMutexLock() { m_mutex.releaseMutex(); }
    GenericMutexLock(const GenericMutexLock&) = delete;
    GenericMutexLock& operator=(const GenericMutexLock&) = delete;

private:
    GenericMUTEX& m_mutex;
};
