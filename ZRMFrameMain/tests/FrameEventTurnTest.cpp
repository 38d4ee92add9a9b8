// Turns at handing the change notices over, and the lists of what an
// observer sent whose notices are on their way: a thread that holds the
// delivery (deliverytest::Door in an observer of its own) stands for a
// delivering thread that is busy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DeliveryGate.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/OnTheirWay.h"

namespace
{
using namespace std::chrono_literals;

class Subject : public FrameSubjectInterface
{
};

// Each text with the thread it was handed over on ("text@name").
class ThreadNoting : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string name = "?";
        for (const auto& [id, n] : m_names)
            if (id == std::this_thread::get_id())
                name = n;
        m_seen.push_back(std::string(szText ? szText : "") + "@" + name);
        return eERR_OK;
    }
    void Name(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_names.emplace_back(std::this_thread::get_id(), name);
    }
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::thread::id, std::string>> m_names;
    std::vector<std::string> m_seen;
};

// Stops the thread that hands "hold" over until the door opens.
class Holding : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        if (std::string(szText ? szText : "") == "hold")
            door.Wait();
        return eERR_OK;
    }
    deliverytest::Door door;
};

bool WaitUntil(const std::function<bool()>& cond)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class TurnFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        subject.RegisterObserver(&holding);
        subject.RegisterObserver(&noting);
    }
    // A thread that hands "hold" over and stands in the door meanwhile.
    void StartBusyDeliverer()
    {
        busy = std::thread(
            [this]
            {
                noting.Name("busy");
                subject.UpdateObservers(FRAME_STATUS, std::string("hold"));
            });
        ASSERT_TRUE(holding.door.WaitReached());
    }
    void TearDown() override
    {
        holding.door.Open();
        if (busy.joinable())
            busy.join();
    }

    Subject subject;
    Holding holding;
    ThreadNoting noting;
    std::thread busy;
};

// The delivering thread is busy when a key's step begins: the step waits
// for the change it hands over now, then hands over the rest itself (what
// the busy thread had not handed over, in order) and its own changes, each
// within the call that raised it, on the step's thread.
TEST_F(TurnFixture, ATurnWaitsForThePresentChangeThenHandsOverTheRestAndItsOwnAtOnce)
{
    StartBusyDeliverer();
    noting.Name("test");
    subject.UpdateObservers(FRAME_STATUS, std::string("queued 1"));
    subject.UpdateObservers(FRAME_STATUS, std::string("queued 2"));
    std::vector<std::string> seenWithinTheStep;
    std::thread key(
        [&]
        {
            noting.Name("key");
            FrameEventTurn turn;
            EXPECT_TRUE(turn.Held());
            subject.UpdateObservers(FRAME_STATUS, std::string("own"));
            seenWithinTheStep = noting.Seen();
        });
    ASSERT_TRUE(WaitUntil([] { return FrameEventTurn::Waiting() == 1; }));
    EXPECT_EQ(noting.Seen(), std::vector<std::string>{}) << "the busy thread is still in its first change";
    holding.door.Open();
    key.join();
    busy.join();
    EXPECT_EQ(seenWithinTheStep, (std::vector<std::string>{"hold@busy", "queued 1@key", "queued 2@key", "own@key"}));
    EXPECT_EQ(noting.Seen(), seenWithinTheStep);
    EXPECT_EQ(FrameEventTurn::Waiting(), 0);
}

// While a step holds its turn, the changes of other threads only queue (the
// raising thread waits for nothing) and the step hands them over, in order
// with its own, when its next hold ends or the turn ends.
TEST_F(TurnFixture, OtherThreadsChangesQueueDuringATurnAndTheTurnHandsThemOver)
{
    noting.Name("test");
    {
        FrameEventTurn turn;
        ASSERT_TRUE(turn.Held());
        std::thread other(
            [&]
            {
                noting.Name("other");
                subject.UpdateObservers(FRAME_STATUS, std::string("other 1"));
            });
        other.join();
        EXPECT_TRUE(noting.Seen().empty());
        subject.UpdateObservers(FRAME_STATUS, std::string("own"));
        EXPECT_EQ(noting.Seen(), (std::vector<std::string>{"other 1@test", "own@test"}));
        std::thread later([&] { subject.UpdateObservers(FRAME_STATUS, std::string("other 2")); });
        later.join();
        EXPECT_EQ(noting.Seen().size(), 2U);
    }
    EXPECT_EQ(noting.Seen(), (std::vector<std::string>{"other 1@test", "own@test", "other 2@test"}));
    // Once the turn has ended, a thread hands its own changes over again.
    std::thread after(
        [&]
        {
            noting.Name("after");
            subject.UpdateObservers(FRAME_STATUS, std::string("after"));
        });
    after.join();
    EXPECT_EQ(noting.Seen().back(), "after@after");
}

// Inside a hold (its caller keeps its changes and may hold a lock an
// observer takes), inside an observer and inside another turn of the same
// thread a turn is none and waits for nothing, even while another thread
// hands changes over.
TEST_F(TurnFixture, NoTurnInsideAHoldAnObserverOrAnotherTurn)
{
    StartBusyDeliverer();
    {
        FrameEventHold hold;
        FrameEventTurn turn;
        EXPECT_FALSE(turn.Held());
    }
    holding.door.Open();
    busy.join();

    struct TurnTaking : FrameObserverInterface
    {
        bool bHeld = true;
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char*) override
        {
            FrameEventTurn turn;
            bHeld = turn.Held();
            return eERR_OK;
        }
    } taking;
    Subject other;
    other.RegisterObserver(&taking);
    other.UpdateObservers(FRAME_STATUS, 1);
    EXPECT_FALSE(taking.bHeld);

    FrameEventTurn outer;
    FrameEventTurn inner;
    EXPECT_TRUE(outer.Held());
    EXPECT_FALSE(inner.Held());
}

// An observer stuck on another thread does not stop the panel for good: past
// its limit the step goes on without a turn and its changes only queue;
// the stuck thread hands them over once it goes on.
TEST_F(TurnFixture, PastItsLimitAStepGoesOnWithoutATurn)
{
    StartBusyDeliverer();
    noting.Name("test");
    const auto start = std::chrono::steady_clock::now();
    {
        FrameEventTurn turn(50ms);
        EXPECT_FALSE(turn.Held());
        EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
        subject.UpdateObservers(FRAME_STATUS, std::string("own"));
        EXPECT_TRUE(noting.Seen().empty());
    }
    EXPECT_EQ(FrameEventTurn::Waiting(), 0);
    holding.door.Open();
    busy.join();
    EXPECT_EQ(noting.Seen(), (std::vector<std::string>{"hold@busy", "own@busy"}));
}

// Every value sent stays on its way until its notice has been handed to
// every observer, however many are held back, whether the call raised a
// notice or not; an observer of the notice still finds it.
TEST_F(TurnFixture, ValuesSentStayOnTheirWayUntilTheirNoticesAreHandedOverAndNoneIsDropped)
{
    OnTheirWay<int> onTheirWay;
    struct Checking : FrameObserverInterface
    {
        OnTheirWay<int>* pList = nullptr;
        std::vector<int> notOnItsWay;
        std::vector<int> last;
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
        {
            if (eEvent != MIXER_TRANS_TYPE)
                return eERR_OK;
            const int v = std::stoi(szText);
            if (!pList->OnItsWay(v))
                notOnItsWay.push_back(v);
            last.push_back(pList->Last().value_or(-1));
            return eERR_OK;
        }
    } checking;
    checking.pList = &onTheirWay;
    subject.RegisterObserver(&checking);

    StartBusyDeliverer();
    constexpr int kSent = 200;
    for (int i = 0; i < kSent; ++i)
        EXPECT_EQ(onTheirWay.Send(i,
                                  [&]
                                  {
                                      subject.UpdateObservers(MIXER_TRANS_TYPE, i);
                                      return i;
                                  }),
                  i);
    // A call that raised nothing, and one that failed.
    onTheirWay.Send(kSent, [] { return -1; });
    EXPECT_EQ(onTheirWay.Count(), std::size_t(kSent + 1));
    EXPECT_EQ(onTheirWay.Last(), kSent);
    holding.door.Open();
    busy.join();
    EXPECT_TRUE(checking.notOnItsWay.empty());
    ASSERT_EQ(checking.last.size(), std::size_t(kSent));
    EXPECT_EQ(checking.last.front(), kSent) << "the last sent is on its way while the first notice is handed over";
    EXPECT_EQ(onTheirWay.Count(), 0U);
    EXPECT_FALSE(onTheirWay.Last());

    // Handed over at once: taken off once the call's notices are.
    onTheirWay.Send(7,
                    [&]
                    {
                        subject.UpdateObservers(MIXER_TRANS_TYPE, 7);
                        return 0;
                    });
    EXPECT_EQ(checking.notOnItsWay, std::vector<int>{});
    EXPECT_EQ(onTheirWay.Count(), 0U);
}

// A take-back still queued when its owner has gone reaches only the list's
// own record, which it keeps alive (ASan reports a use of the gone owner).
TEST_F(TurnFixture, ATakeBackQueuedBehindAGoneOwnerIsHarmless)
{
    StartBusyDeliverer();
    {
        OnTheirWay<std::string> gone;
        gone.Send("x",
                  [&]
                  {
                      subject.UpdateObservers(FRAME_STATUS, std::string("x"));
                      return 0;
                  });
        EXPECT_EQ(gone.Count(), 1U);
    }
    holding.door.Open();
    busy.join();
    EXPECT_EQ(noting.Seen().size(), 2U);
}
} // namespace

namespace
{
// Throws while "boom" is handed to it.
class Throwing : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        if (std::string(szText ? szText : "") == "boom")
            throw std::runtime_error("observer failed");
        return eERR_OK;
    }
};

// Raises "boom" and then `next` inside a hold and ends the hold: whether an
// observer's exception came out of the hand-over.
bool HoldBoomThenReleaseThrows(Subject& subject, const std::string& next)
{
    FrameEventHold::Hold();
    subject.UpdateObservers(FRAME_STATUS, std::string("boom"));
    subject.UpdateObservers(FRAME_STATUS, next);
    try
    {
        FrameEventHold::Release();
    }
    catch (const std::runtime_error&)
    {
        return true;
    }
    return false;
}

// An observer that throws while a thread hands the queue over, inside a
// turn (its constructor hands over what is queued) or outside one (a hold
// released by hand): the exception reaches the caller, the thread is no
// longer the one that hands the queue over, and what it had not handed over
// is handed over, first and in order, by the next thread that hands the
// queue over; the next step has its turn at once.
TEST_F(TurnFixture, AnObserversExceptionLeavesNoThreadDeafAndLosesNothingQueued)
{
    Throwing throwing;
    subject.RegisterObserver(&throwing);
    for (const bool bTurn : {true, false})
    {
        SCOPED_TRACE(bTurn ? "inside a turn" : "a plain delivery");
        const std::size_t uiBefore = noting.Seen().size();
        bool bThrown = false;
        if (bTurn)
        {
            StartBusyDeliverer();
            subject.UpdateObservers(FRAME_STATUS, std::string("boom"));
            subject.UpdateObservers(FRAME_STATUS, std::string("queued"));
            std::thread key(
                [&]
                {
                    noting.Name("key");
                    try
                    {
                        FrameEventTurn turn;
                    }
                    catch (const std::runtime_error&)
                    {
                        bThrown = true;
                    }
                });
            ASSERT_TRUE(WaitUntil([] { return FrameEventTurn::Waiting() == 1; }));
            holding.door.Open();
            key.join();
            busy.join();
        }
        else
        {
            std::thread plain(
                [&]
                {
                    noting.Name("plain");
                    bThrown = HoldBoomThenReleaseThrows(subject, "queued");
                });
            plain.join();
        }
        EXPECT_TRUE(bThrown);
        std::thread later(
            [&]
            {
                noting.Name("later");
                subject.UpdateObservers(FRAME_STATUS, std::string("later"));
            });
        later.join();
        std::vector<std::string> seen = noting.Seen();
        seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(uiBefore));
        const std::vector<std::string> want =
            bTurn ? std::vector<std::string>{"hold@busy", "boom@key", "queued@later", "later@later"}
                  : std::vector<std::string>{"boom@plain", "queued@later", "later@later"};
        EXPECT_EQ(seen, want);
        const auto start = std::chrono::steady_clock::now();
        FrameEventTurn next(2s);
        EXPECT_TRUE(next.Held());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
}
} // namespace

namespace
{
// An observer that throws costs the observers registered after it nothing:
// they get that change, in order, before the exception reaches the thread
// that hands it over; when two throw, the first exception comes out and the
// rest of the observers still get the change.
TEST(ObserverException, TheObserversAfterAThrowerStillGetTheChangeInOrder)
{
    for (const int iThrowers : {1, 2})
    {
        SCOPED_TRACE(std::to_string(iThrowers) + " observer(s) throwing");
        Subject subject;
        ThreadNoting before;
        Throwing first;
        Throwing second;
        ThreadNoting after;
        subject.RegisterObserver(&before);
        subject.RegisterObserver(&first);
        if (iThrowers == 2)
            subject.RegisterObserver(&second);
        subject.RegisterObserver(&after);
        EXPECT_TRUE(HoldBoomThenReleaseThrows(subject, "next"));
        EXPECT_EQ(after.Seen(), std::vector<std::string>{"boom@?"});
        subject.UpdateObservers(FRAME_STATUS, std::string("later"));
        const std::vector<std::string> want{"boom@?", "next@?", "later@?"};
        EXPECT_EQ(before.Seen(), want);
        EXPECT_EQ(after.Seen(), want);
    }
}
} // namespace
