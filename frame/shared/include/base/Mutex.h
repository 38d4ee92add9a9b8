// A named, error-checking pthread lock. A thread that locks it twice, or
// unlocks it without holding it, gets eERR_FAILED and a report naming the
// lock, instead of a hang or undefined behaviour.
#pragma once

#include <initializer_list>
#include <pthread.h>
#include <string>

#include "base/SysErrors.h"

class Mutex
{
public:
    Mutex();
    Mutex(const std::string& name, bool verbose);
    // A copy is a new, unlocked lock with the same name and verbosity.
    Mutex(const Mutex& other);
    // Takes the name and verbosity; the lock itself stays this object's own.
    Mutex& operator=(const Mutex& other);
    virtual ~Mutex();

    // Initialises the lock as PTHREAD_MUTEX_ERRORCHECK. Always eERR_OK; a
    // failure is only reported on standard output.
    eSysErrors CreateMutexInternal();

    eSysErrors Lock();
    eSysErrors UnLock();
    // eERR_FAILED without a report when another thread holds the lock.
    eSysErrors TryLock();

    const std::string& GetName() const { return m_name; }

protected:
    // eERR_OK for err 0; otherwise reports the error by name (the catch-all
    // for errors outside `named`) and gives eERR_FAILED.
    eSysErrors Report(const char* operation, int err, std::initializer_list<int> named) const;

    pthread_mutex_t m_mutex;
    std::string m_name;
    bool m_verbose = false;
};

// Prints the type held by a mutex attribute object and returns it.
int ShowType(pthread_mutexattr_t* mta);
