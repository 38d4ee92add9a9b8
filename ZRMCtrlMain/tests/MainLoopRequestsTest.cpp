// The requests other threads queue for the main loop, as the loop's passes
// take them: the key-state query on the third pass, the tally push on the
// sixth, both dropped together, a discovery taken whole; and a request
// queued from another thread arrives with its own fields.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ctrlmain/ProcessGlobals.h"

namespace
{

TEST(MainLoopRequests, TheKeyStateQueryOnTheThirdPassTheTallyPushOnTheSixth)
{
    DropKeyStateAndTallyRequests();
    QueueQueryKeyState(1, 0);
    SetupTally(true, true);
    std::vector<int> keyPasses;
    std::vector<int> tallyPasses;
    QueuedKeyStateQuery query;
    bool bSingle = false;
    for (int pass = 1; pass <= 8; ++pass)
    {
        if (StepQueryKeyState(&query))
            keyPasses.push_back(pass);
        if (StepSetupTally(&bSingle))
            tallyPasses.push_back(pass);
    }
    EXPECT_EQ(keyPasses, std::vector<int>{3});
    EXPECT_EQ(tallyPasses, std::vector<int>{6});
    EXPECT_EQ(query.ePanel, 1);
    EXPECT_EQ(query.iPanelInstance, 0);
    EXPECT_TRUE(bSingle);

    // Queued again part way: the count starts over.
    QueueQueryKeyState(0, 0);
    EXPECT_FALSE(StepQueryKeyState(&query));
    EXPECT_FALSE(StepQueryKeyState(&query));
    QueueQueryKeyState(1, 1);
    EXPECT_FALSE(StepQueryKeyState(&query));
    EXPECT_FALSE(StepQueryKeyState(&query));
    EXPECT_TRUE(StepQueryKeyState(&query));
    EXPECT_EQ(query.iPanelInstance, 1);

    QueueQueryKeyState(1, 0);
    SetupTally(true, false);
    StepQueryKeyState(nullptr);
    DropKeyStateAndTallyRequests();
    for (int pass = 0; pass < 8; ++pass)
    {
        EXPECT_FALSE(StepQueryKeyState(nullptr));
        EXPECT_FALSE(StepSetupTally(nullptr));
    }
    EXPECT_FALSE(GetSetupTallyInProgress());
}

// Evaluations may ask for a push on every pass: a later request replaces
// the earlier one's match mode but does not restart the count, so the push
// still goes on the sixth pass after the first request.
TEST(MainLoopRequests, ALaterTallyRequestDoesNotRestartTheCount)
{
    DropKeyStateAndTallyRequests();
    SetupTally(true, false);
    std::vector<int> tallyPasses;
    bool bSingle = false;
    for (int pass = 1; pass <= 12; ++pass)
    {
        if (pass == 4)
            SetupTally(true, true);
        if (StepSetupTally(&bSingle))
            tallyPasses.push_back(pass);
    }
    EXPECT_EQ(tallyPasses, std::vector<int>{6});
    EXPECT_TRUE(bSingle) << "the latest request's mode";

    // A withdrawn request leaves no count behind: the next one counts from
    // its own first pass.
    SetupTally(true, false);
    for (int pass = 1; pass <= 3; ++pass)
        EXPECT_FALSE(StepSetupTally(&bSingle));
    SetupTally(false, false);
    EXPECT_FALSE(StepSetupTally(&bSingle));
    SetupTally(true, false);
    tallyPasses.clear();
    for (int pass = 1; pass <= 8; ++pass)
        if (StepSetupTally(&bSingle))
            tallyPasses.push_back(pass);
    EXPECT_EQ(tallyPasses, std::vector<int>{6});
    EXPECT_FALSE(bSingle);
}

TEST(MainLoopRequests, ADiscoveryIsTakenWholeAndARemotePanelOneWins)
{
    TakeDiscoveryRequest(nullptr);
    const struct
    {
        bool frame, panel, taken, remote;
    } cases[] = {
        {false, false, false, false}, {true, false, true, false}, {false, true, true, true}, {true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SetAutoDiscoverMode(c.frame);
        SetRemotePanelDiscoverMode(c.panel);
        bool bRemote = !c.remote;
        EXPECT_EQ(TakeDiscoveryRequest(&bRemote), c.taken);
        EXPECT_EQ(bRemote, c.remote);
        EXPECT_FALSE(GetAutoDiscoverMode());
        EXPECT_FALSE(GetRemotePanelDiscoverMode());
    }
}

// A request queued by another thread while the loop steps is seen whole:
// the fields that come with it are never those of an earlier request.
TEST(MainLoopRequests, ARequestFromAnotherThreadArrivesWithItsOwnFields)
{
    DropKeyStateAndTallyRequests();
    std::atomic<bool> done{false};
    std::thread queuer([&] {
        for (int i = 0; i < 2000; ++i)
            QueueQueryKeyState(i % 7, i % 7);
        done = true;
    });
    QueuedKeyStateQuery lastTaken;
    auto step = [&] {
        QueuedKeyStateQuery q;
        if (!StepQueryKeyState(&q))
            return;
        EXPECT_EQ(q.ePanel, q.iPanelInstance);
        lastTaken = q;
    };
    while (!done.load())
        step();
    // The last request is taken whole, whenever the loop came to it.
    for (int pass = 0; pass < 3; ++pass)
        step();
    EXPECT_EQ(lastTaken.ePanel, 1999 % 7);
    EXPECT_EQ(lastTaken.iPanelInstance, 1999 % 7);
    queuer.join();
    DropKeyStateAndTallyRequests();
}

} // namespace
