// The memory keypad between threads (also under ThreadSanitizer): the memory
// manager's notices are handed to the keypad by whichever thread hands the
// queued frame events over, without the hardware mutex, while remote recalls
// and key presses change the same lamps, numbers and LCD under it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "MemoryPanelSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "platform/GenericMutex.h"

namespace
{
using namespace memorypaneltest;

using MemoryPanelThreads = MemoryPanelFixtureBase;

// One thread plays the menu and the custom buttons changing the memory mode
// and number (the controller-side documents whose notices reach the keypad
// on that thread); another, holding the hardware mutex as the remote-command
// server does, recalls memories remotely and presses digits and CLR. A notice
// that cut into a remote recall would leave its lamps half changed, and one
// that moved the number between the recall's mode change and its ENTER would
// recall another memory or none.
TEST_F(MemoryPanelThreads, NoticesOnAnotherThreadMeetRemoteRecallsAndPresses)
{
    Store(8, "Eight");
    Store(9, "Nine");
    Mgr().LoadData();
    paneltest::StepClock clock; // the hold timers never fire
    std::unique_ptr<MemoryPanel> pad = MakePanel(&clock);
    Frame& frame = *m_pFrame;
    log.Clear();

    std::atomic<bool> bDone{false};
    std::atomic<int> iRecalled{0};
    std::thread notices(
        [&]
        {
            for (int i = 0; !bDone.load(); ++i)
            {
                // A few rounds ahead of the recalls at most: the thread that
                // hands the events over hands over what the others raise
                // meanwhile too, and would not come back from an endless
                // stream.
                while (!bDone.load() && i > 4 * (iRecalled.load() + 1))
                    std::this_thread::yield();
                frame.SetMemoryMode(i % 2 ? eRecall : eNone);
                frame.SetMemoryNumSelected(i % 3 == 0 ? 0 : 9);
                frame.SetMemoryMode(eNone);
            }
        });

    constexpr int kRecalls = 150;
    std::vector<int> failed;
    GenericMUTEX& hw = *GetHWMutex();
    for (int r = 0; r < kRecalls; ++r)
    {
        const unsigned int uiMemory = r % 2 ? 8 : 9;
        GenericMutexLock lock(hw);
        if (pad->RemotePresetRecallSetup(uiMemory) != eERR_OK ||
            pad->GetLastRecalledReg() != static_cast<int>(uiMemory))
            failed.push_back(r);
        const eEMEMObj eKey = r % 4 == 0 ? EMEM_CLR_BTN : EMEM_NUMBER_BTN;
        pad->ButtonEvent(eKey, BUTTON_PRESSED, r % 10);
        pad->ButtonEvent(eKey, BUTTON_RELEASED, r % 10);
        ++iRecalled;
    }
    bDone = true;
    notices.join();

    EXPECT_TRUE(failed.empty()) << failed.size() << " remote recalls failed or recalled another memory, first "
                                << failed.front();
    EXPECT_EQ(Calls({"TxEMEM"}).size(), static_cast<size_t>(kRecalls)) << "each recall reached the frame once";
    // Every notice has been handed over: the last ones left the mode.
    EXPECT_EQ(Mgr().GetActiveMode(), eNone);
    EXPECT_FALSE(pad->AnyFunctionButtonEnabled()) << "STR and RCL follow the manager's mode";
    pad.reset();
}
} // namespace
