// The frame-XML thread evaluates every tally pin while the menu edits the
// definitions on another thread and the main loop reads the results: each
// evaluation works on a bus view of its own, the definitions and results
// change only under the manager's mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../TallyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "memories/TallyMgr.h"

TEST(TallyMgrRace, EvaluationsMenuEditsAndSendsRunTogether)
{
    ScriptedBusView view;
    view.pgm[0] = Xpt(kCamera);
    view.pgm[1] = Xpt(kOtherCamera);
    SetCtrlMainOps(&view);
    TallyMgr mgr;
    mgr.Initialize(false);
    mgr.SetSendGate([] { return true; });
    for (int n = 0; n < kTallyOutputs; ++n)
        mgr.AddTallyOutput(n, n % 3, 8, 0);

    std::atomic<bool> stop{false};
    std::thread evaluator([&] {
        while (!stop.load())
        {
            mgr.ObserverUpdate(KEY_ON_PVW_PGM, "");
            mgr.UpdateAllTallyPins(false);
        }
    });
    std::thread mainLoop([&] {
        bool bSingle = false;
        while (!stop.load())
        {
            if (StepSetupTally(&bSingle))
                (void)(bSingle ? mgr.GetSingleMatchResult() : mgr.GetMatchResult());
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        const int n = round % kTallyOutputs;
        mgr.SetTallyXptInput(n, round % 2 ? kCamera : kOtherCamera, Native_Input_Module, 3, 1, 0);
        mgr.AddTallyOutput(n, 1, 8, 3);
        mgr.ClearTallyOutput(n, 0, 8, 0);
        mgr.SetTallyColor(n, round);
        if (round % 17 == 0)
            mgr.ClearTallyXptInput(n);
    }
    stop = true;
    evaluator.join();
    mainLoop.join();

    // After the edits every definition watches index 1 and none index 0.
    mgr.UpdateAllTallyPins(true);
    const TallyMatchArray results = mgr.GetMatchResult();
    for (int n = 0; n < kTallyOutputs; ++n)
        EXPECT_EQ(mgr.GetTallyInfo(n)->GetTallyOutputBitsIndex(0), 0) << n;
    EXPECT_EQ(results[0], TALLY_SET) << "definition 0 last took the camera on M/E 1";
    SetCtrlMainOps(nullptr);
}
