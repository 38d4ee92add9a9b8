// The boards' test operations the diagnostics pages use, on the manager
// alone: the key-press test mode, the revision query and the random test.
#include <gtest/gtest.h>

#include "ManagerTestSupport.h"

namespace
{
using namespace manager_test;

std::atomic<int> g_randomTestSet{-1};

TEST_F(ManagerFixture, TestModeRevisionsAndTheRandomTest)
{
    Make();
    {
        LogCapture log;
        panel->SetMeTbarSliderLED(0, 3, 1);
        EXPECT_EQ(panel->SetHardwareTestMode(1), eERR_OK);
        EXPECT_EQ(panel->GetHardwareTestMode(), 1);
        EXPECT_EQ(panel->GetMeTbarSliderLED(0, 3), 1);
        EXPECT_EQ(panel->SetHardwareTestMode(0), eERR_OK);
        // Leaving the test forgets the slider lamps, which it may have changed.
        EXPECT_EQ(panel->GetMeTbarSliderLED(0, 3), -1);
        EXPECT_EQ(log.Texts(LogChannel::Debug),
                  (std::vector<std::string>{"Hardware Test Mode 1\n", "Hardware Test Mode \"Show Button Presses\".",
                                            "Hardware Test Mode 0\n", "Hardware Test Mode OFF."}));
    }

    unsigned short assembly = 9, fab = 9;
    EXPECT_EQ(panel->GetFab_Assembly(eHW_BOARD_TYPE_SM_TRANSITION, &assembly, &fab), eERR_NOT_DETECTED);
    EXPECT_EQ(assembly + fab, 0);
    auto transition = Plug(5, BOARD_TYPE_SM_TRANSITION, 0x3A);
    EXPECT_EQ(panel->GetFab_Assembly(eHW_BOARD_TYPE_SM_TRANSITION, &assembly, &fab), eERR_OK);
    EXPECT_EQ(assembly, 3);
    EXPECT_EQ(fab, 10);
    transition->SetSilent(true);
    EXPECT_EQ(panel->GetFab_Assembly(eHW_BOARD_TYPE_SM_TRANSITION, &assembly, &fab), eERR_FAILED);
    EXPECT_EQ(assembly + fab, 0);
    transition->SetSilent(false);
    Unplug(5);

    // The random test is switched for every board through the process's flag.
    BoardProcessFlags flags;
    flags.setRandomTestOn = [](bool on) { g_randomTestSet = on ? 1 : 0; };
    InstallBoardProcessFlags(flags);
    EXPECT_EQ(panel->randomTest(1), eERR_OK);
    EXPECT_EQ(g_randomTestSet.load(), 1);
    EXPECT_EQ(panel->randomTest(0), eERR_OK);
    EXPECT_EQ(g_randomTestSet.load(), 0);
    InstallBoardProcessFlags({});
}
} // namespace
