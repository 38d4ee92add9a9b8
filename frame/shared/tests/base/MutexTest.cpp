/*
 * Tests Mutex as an error-checking lock that reports failed pthread calls on the Error log,
 * prefixed with its name. The tests check four things: a holder's second Lock fails with EDEADLK,
 * an unlock by a non-holder fails with EPERM, a copy is an unlocked lock with the same name, and
 * ShowType names an attribute's type. OnOtherThread runs a callback on a separate thread and joins
 * it, which is how the tests prove whether the lock is really held.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/Mutex.h"
#include "platform/Log.h"

namespace
{
// Runs fn on another thread and returns its result.
eSysErrors OnOtherThread(const std::function<eSysErrors()>& fn)
{
    // The thread writes r and it is read only after join, so the result needs no further
    // synchronisation.
    eSysErrors r = eERR_OK;
    std::thread t([&] { r = fn(); });
    t.join();
    return r;
}
} // namespace

TEST(Mutex, SecondLockFromSameThreadFailsAndFirstHoldStays)
{
    // The second constructor argument controls verbosity. When it is true, as in the copy test, an
    // "initialized" line appears on stdout.
    Mutex m("Frame settings", false);
    LogCapture cap;
    ASSERT_EQ(m.Lock(), eERR_OK);
    // Relocking from the holding thread fails instead of blocking, and logs EDEADLK with the name.
    EXPECT_EQ(m.Lock(), eERR_FAILED);
    EXPECT_EQ(cap.Texts(LogChannel::Error),
              std::vector<std::string>{"[Frame settings] pthread_mutex_lock failed(EDEADLK)\n"});

    // Still held: another thread cannot take it, and that refusal is silent.
    cap.Clear();
    // A TryLock refused because the lock is held writes no log line, unlike the failed Lock above.
    EXPECT_EQ(OnOtherThread([&] { return m.TryLock(); }), eERR_FAILED);
    EXPECT_EQ(cap.All(), "");

    // One unlock releases it.
    EXPECT_EQ(m.UnLock(), eERR_OK);
    // The failed second Lock added no hold, so a single UnLock is enough for another thread to
    // take and release the lock.
    EXPECT_EQ(OnOtherThread([&] {
                  eSysErrors r = m.TryLock();
                  return r == eERR_OK ? m.UnLock() : r;
              }),
              eERR_OK);
    EXPECT_EQ(cap.All(), "");
}

TEST(Mutex, UnlockWithoutHoldingIsRefused)
{
    struct Row
    {
        bool heldByMain;
        bool unlockOnOtherThread;
        const char* name;
        const char* report;
    };
    // There are three cases of unlocking without holding. In the first, another thread unlocks
    // while main holds the lock. In the second, main unlocks a default-constructed lock that was
    // never taken; its report uses "noname". In the third, another thread unlocks a free lock.
    // Each case returns eERR_FAILED and logs one EPERM line.
    const Row rows[] = {
        {true, true, "Frame status", "[Frame status] pthread_mutex_unlock failed(EPERM)\n"},
        {false, false, nullptr, "[noname] pthread_mutex_unlock failed(EPERM)\n"},
        {false, true, "Still store", "[Still store] pthread_mutex_unlock failed(EPERM)\n"},
    };
    for (const Row& r : rows)
    {
        // Both locks are built on every pass, so the row without a name can use the default
        // constructor.
        Mutex named(r.name ? r.name : "", false);
        Mutex unnamed;
        Mutex& m = r.name ? named : unnamed;
        if (r.heldByMain)
        {
            ASSERT_EQ(m.Lock(), eERR_OK);
        }
        LogCapture cap;
        eSysErrors res = r.unlockOnOtherThread ? OnOtherThread([&] { return m.UnLock(); }) : m.UnLock();
        EXPECT_EQ(res, eERR_FAILED);
        EXPECT_EQ(cap.Texts(LogChannel::Error), std::vector<std::string>{r.report});
        if (r.heldByMain)
        {
            // A refused unlock leaves main's hold in place. This is why another thread still
            // cannot take the lock before main releases it.
            EXPECT_EQ(OnOtherThread([&] { return m.TryLock(); }), eERR_FAILED);
            EXPECT_EQ(m.UnLock(), eERR_OK);
        }
    }
}

TEST(Mutex, CopyIsAnUnlockedLockWithTheSameNameAndVerbosity)
{
    Mutex a("Root", true);
    ASSERT_EQ(a.Lock(), eERR_OK);
    testing::internal::CaptureStdout();
    // Copying a held lock gives a new, unlocked one. Another thread can take b while a stays held,
    // and because a was verbose, the copy logs its initialisation on stdout.
    Mutex b(a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Root] mutex initialized\n");
    EXPECT_EQ(b.GetName(), "Root");
    EXPECT_EQ(OnOtherThread([&] {
                  eSysErrors r = b.TryLock();
                  return r == eERR_OK ? b.UnLock() : r;
              }),
              eERR_OK);
    EXPECT_EQ(a.UnLock(), eERR_OK);
}

TEST(Mutex, ShowTypeNamesTheAttributeType)
{
    struct Row
    {
        int type;
        const char* debug;
        const char* error;
    };
    // ShowType returns the attribute's type and logs its name on Debug. PTHREAD_MUTEX_ADAPTIVE_NP
    // has no name, so the Debug text stops after the prefix and an Error line reports the raw type
    // number.
    const Row rows[] = {
        {PTHREAD_MUTEX_NORMAL, "Check type attribute\nThe type attributed is: PTHREAD_MUTEX_NORMAL (DEFAULT)\n", ""},
        {PTHREAD_MUTEX_RECURSIVE, "Check type attribute\nThe type attributed is: PTHREAD_MUTEX_RECURSIVE\n", ""},
        {PTHREAD_MUTEX_ERRORCHECK, "Check type attribute\nThe type attributed is: PTHREAD_MUTEX_ERRORCHECK\n", ""},
        {PTHREAD_MUTEX_ADAPTIVE_NP, "Check type attribute\nThe type attributed is: ", "! type Error type=3 !\n"},
    };
    for (const Row& r : rows)
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, r.type);
        LogCapture cap;
        EXPECT_EQ(ShowType(&attr), r.type);
        std::string debug, error;
        for (const std::string& t : cap.Texts(LogChannel::Debug))
            debug += t;
        for (const std::string& t : cap.Texts(LogChannel::Error))
            error += t;
        EXPECT_EQ(debug, r.debug);
        EXPECT_EQ(error, r.error);
        pthread_mutexattr_destroy(&attr);
    }
}
