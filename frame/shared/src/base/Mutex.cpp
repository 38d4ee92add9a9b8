/*
 * Wraps one error-checking pthread mutex per Mutex object and logs its failures. Lock, UnLock and
 * TryLock each pass the pthread result to Report, which maps it to eERR_OK or eERR_FAILED. On
 * failure Report prints the mutex's name, the operation and the error's name. A copy gets a fresh
 * mutex of its own, while assignment copies only the name and the verbose flag.
 */
#include "base/Mutex.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include "platform/Log.h"

namespace
{
// The name of an error that the operation reports by name, else the catch-all.
const char* ErrorName(int err, std::initializer_list<int> named)
{
    // Each operation lists the errors it names; any other error prints as the catch-all, even one
    // the switch below knows.
    bool known = false;
    for (int n : named)
        known = known || n == err;
    if (!known)
        return "UNDEFINED ERROR!";
    switch (err)
    {
    case EINVAL:
        return "EINVAL";
    case EAGAIN:
        return "EAGAIN";
    case EPERM:
        return "EPERM";
    case EDEADLK:
        return "EDEADLK";
    default:
        return "UNDEFINED ERROR!";
    }
}
} // namespace

Mutex::Mutex() : m_name("noname")
{
    CreateMutexInternal();
}

Mutex::Mutex(const std::string& name, bool verbose) : m_name(name), m_verbose(verbose)
{
    CreateMutexInternal();
}

// The other's lock state is not carried over: this is a new, unlocked mutex under the same name.
Mutex::Mutex(const Mutex& other) : m_name(other.m_name), m_verbose(other.m_verbose)
{
    CreateMutexInternal();
}

// This object keeps its own mutex and its own lock state; only the name and verbosity change.
Mutex& Mutex::operator=(const Mutex& other)
{
    m_name = other.m_name;
    m_verbose = other.m_verbose;
    return *this;
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_mutex);
}

eSysErrors Mutex::CreateMutexInternal()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // With this type, a relock by the owning thread returns EDEADLK and an unlock by a thread that
    // does not hold the mutex returns EPERM. Both then reach Report instead of hanging or passing
    // silently.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    if (pthread_mutex_init(&m_mutex, &attr) != 0)
        std::printf("[%s] pthread_mutex_init FAILED\n", m_name.c_str());
    pthread_mutexattr_destroy(&attr);
    if (m_verbose)
        std::printf("[%s] mutex initialized\n", m_name.c_str());
    return eERR_OK;
}

eSysErrors Mutex::Lock()
{
    return Report("pthread_mutex_lock", pthread_mutex_lock(&m_mutex), {EINVAL, EAGAIN, EDEADLK});
}

eSysErrors Mutex::UnLock()
{
    return Report("pthread_mutex_unlock", pthread_mutex_unlock(&m_mutex), {EPERM, EINVAL, EAGAIN});
}

eSysErrors Mutex::TryLock()
{
    int err = pthread_mutex_trylock(&m_mutex);
    if (err == EBUSY)
        return eERR_FAILED; // held elsewhere: an answer, not a fault
    return Report("pthread_mutex_trylock", err, {EINVAL, EAGAIN});
}

eSysErrors Mutex::Report(const char* operation, int err, std::initializer_list<int> named) const
{
    if (err == 0)
        return eERR_OK;
    ErrorPrintf("[%s] %s failed(%s)\n", m_name.c_str(), operation, ErrorName(err, named));
    return eERR_FAILED;
}

// Prints the type held in a mutex attribute object and returns it, or -1 when no type was written.
int ShowType(pthread_mutexattr_t* mta)
{
    int type = -1;
    pthread_mutexattr_gettype(mta, &type);
    DebugPrintf("Check type attribute\n");
    DebugPrintf("The type attributed is: ");
    switch (type)
    {
    case PTHREAD_MUTEX_NORMAL:
        DebugPrintf("PTHREAD_MUTEX_NORMAL (DEFAULT)\n");
        break;
    case PTHREAD_MUTEX_RECURSIVE:
        DebugPrintf("PTHREAD_MUTEX_RECURSIVE\n");
        break;
    case PTHREAD_MUTEX_ERRORCHECK:
        DebugPrintf("PTHREAD_MUTEX_ERRORCHECK\n");
        break;
    default:
        ErrorPrintf("! type Error type=%d !\n", type);
        break;
    }
    return type;
}
