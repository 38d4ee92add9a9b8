#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BThread.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"

namespace
{
using namespace std::chrono_literals;

// Far longer than any test may take: a wait that ends must have been woken.
constexpr auto kForever = std::chrono::hours(1);

// Destroying a BThread must return promptly whatever its thread is waiting
// in; each case parks the thread in one kind of wait and then destroys it.
TEST(BThreadTest, DestroyingWakesTheThreadInEveryKindOfWait)
{
    struct Case
    {
        const char* name;
        std::function<int(BCondition&, int stopFd)> wait; // the result the thread saw
        int expected;
    };
    const Case cases[] = {
        {"condition wait", [](BCondition& c, int) { const int r = c.Wait(); c.Unlock(); return r; },
         BCondition::kStopped},
        {"condition wait with a limit",
         [](BCondition& c, int) { const int r = c.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kForever)); c.Unlock(); return r; },
         BCondition::kStopped},
        {"sleep", [](BCondition&, int) { return BThread::Sleep(std::chrono::duration_cast<std::chrono::milliseconds>(kForever)) ? 1 : 0; }, 0},
        {"poll on the stop descriptor",
         [](BCondition&, int fd) {
             pollfd p{fd, POLLIN, 0};
             return ::poll(&p, 1, -1) == 1 && (p.revents & POLLIN) ? 0 : 1;
         },
         0},
    };
    for (const Case& c : cases)
    {
        BCondition condition;
        std::atomic<bool> started{false};
        std::atomic<int> seen{99};
        const auto begin = std::chrono::steady_clock::now();
        {
            auto thread = std::make_unique<BThread>(std::function<void()>([&] {
                started = true;
                seen = c.wait(condition, BThread::Current()->StopFd());
            }));
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(20ms); // let it reach the wait
            EXPECT_FALSE(thread->Finished()) << c.name;
        } // destroyed here: stop, wake, join
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s) << c.name;
        EXPECT_EQ(seen.load(), c.expected) << c.name;
    }
}

TEST(BThreadTest, FunctionAndArgumentFormRunsAtOnceAndIsJoined)
{
    struct Arg
    {
        std::atomic<int> runs{0};
        std::atomic<bool> wasCurrent{false};
    } arg;
    {
        BThread thread(
            [](void* p) {
                auto* a = static_cast<Arg*>(p);
                a->wasCurrent = BThread::Current() != nullptr;
                ++a->runs;
            },
            &arg, true);
        thread.Join();
        EXPECT_TRUE(thread.Finished());
        thread.Join(); // a second join is harmless
    }
    EXPECT_EQ(arg.runs.load(), 1);
    EXPECT_TRUE(arg.wasCurrent.load());
    EXPECT_EQ(BThread::Current(), nullptr);
    EXPECT_FALSE(BThread::CurrentStopRequested());
}

TEST(BThreadTest, ALoopThatChecksTheRequestEnds)
{
    std::atomic<int> passes{0};
    BThread thread(std::function<void()>([&] {
        while (!BThread::CurrentStopRequested())
        {
            ++passes;
            BThread::Sleep(1ms);
        }
    }));
    while (passes < 3)
        std::this_thread::yield();
    thread.RequestStop();
    thread.RequestStop(); // asking twice is harmless
    thread.Join();
    EXPECT_TRUE(thread.Finished());
    EXPECT_TRUE(thread.StopRequested());
}

// Signals given before a wait are kept for it, merged into one: the first
// wait returns at once, the next one waits.
TEST(BConditionTest, SignalsGivenBeforeTheWaitAreKeptAsOne)
{
    for (int signals : {1, 2, 5})
    {
        BCondition condition;
        for (int i = 0; i < signals; ++i)
            condition.Signal();
        EXPECT_EQ(condition.WaitFor(0ms), BCondition::kSignalled) << signals;
        EXPECT_EQ(condition.WaitFor(0ms, true), BCondition::kTimedOut) << signals;
        condition.Unlock();
    }
}

TEST(BConditionTest, AWaiterOutsideABThreadIsWokenBySignal)
{
    BCondition condition;
    std::atomic<int> result{99};
    std::thread waiter([&] {
        result = condition.Wait();
        condition.Unlock();
    });
    std::this_thread::sleep_for(10ms);
    condition.Signal();
    waiter.join();
    EXPECT_EQ(result.load(), BCondition::kSignalled);
}

// A producer hands items one at a time to a consumer that waits for each
// signal; the producer waits for the consumer to take each item before it
// gives the next, so every signal must reach the consumer, also when it is
// given before the consumer reaches its wait.
TEST(BConditionTest, NoWakeUpIsLostBetweenTwoThreads)
{
    constexpr int kItems = 2000;
    BCondition itemReady;
    BCondition itemTaken;
    int item = -1; // guarded by itemReady's lock
    std::vector<int> received;
    received.reserve(kItems);

    BThread consumer(std::function<void()>([&] {
        for (int i = 0; i < kItems; ++i)
        {
            if (itemReady.Wait() != BCondition::kSignalled)
            {
                itemReady.Unlock();
                return;
            }
            received.push_back(item);
            itemReady.Unlock();
            itemTaken.Signal();
        }
    }));
    for (int i = 0; i < kItems; ++i)
    {
        itemReady.Lock();
        item = i;
        itemReady.Signal(true);
        itemReady.Unlock();
        ASSERT_EQ(itemTaken.WaitFor(std::chrono::seconds(30)), BCondition::kSignalled) << "item " << i;
        itemTaken.Unlock();
    }
    consumer.Join();
    ASSERT_EQ(received.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(received[i], i);
}

TEST(BMutexTest, GuardsACounterAcrossThreads)
{
    BMutex mutex;
    int counter = 0;
    {
        std::vector<std::unique_ptr<BThread>> threads;
        for (int t = 0; t < 4; ++t)
            threads.push_back(std::make_unique<BThread>(std::function<void()>([&] {
                for (int i = 0; i < 1000; ++i)
                {
                    std::lock_guard<BMutex> lock(mutex);
                    ++counter;
                }
            })));
    }
    EXPECT_EQ(counter, 4000);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(ProductSettingsTest, BothSettingsAreReadBackAndRestored)
{
    const bool tessaro = IsTessaro();
    const int hw = getKDTHWType();
    {
        const ScopedProductSettings scoped(true, eKDTHWType_Large);
        EXPECT_TRUE(IsTessaro());
        EXPECT_EQ(getKDTHWType(), eKDTHWType_Large);
        SetKDTHWType(7); // not a known type: the small panel
        EXPECT_EQ(getKDTHWType(), eKDTHWType_Small);
    }
    EXPECT_EQ(IsTessaro(), tessaro);
    EXPECT_EQ(getKDTHWType(), hw);
}
} // namespace

TEST(BThreadTest, AnExceptionEndsTheThreadAndIsLogged)
{
    LogCapture log;
    {
        BThread thread(std::function<void()>([] { throw std::runtime_error("board gone"); }));
        thread.Join();
        EXPECT_TRUE(thread.Finished());
    }
    EXPECT_EQ(log.Texts(LogChannel::Error),
              std::vector<std::string>{"BThread: the thread ended by an exception: board gone"});
}
