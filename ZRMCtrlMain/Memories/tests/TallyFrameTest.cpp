// The tally manager against the frame object and its recording link: a
// cleared source switches its pin off at once.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "memories/TallyMgr.h"

namespace memtest
{
namespace
{
TEST_F(MemoryFixture, ClearingATallySourceSwitchesItsPinOffAtOnce)
{
    TallyMgr mgr;
    mgr.Initialize(false);
    mgr.SetSendGate([] { return false; });
    ASSERT_EQ(mgr.SetTallyXptInput(0, 12, Native_Input_Module, 3, 1, 0), 0);
    ASSERT_EQ(mgr.AddTallyOutput(0, 0, 8, 0), 0);

    log.Clear();
    ASSERT_EQ(mgr.ClearTallyXptInput(0), 0);
    EXPECT_EQ(Calls({"SetTally"}).size(), 1u);
    EXPECT_EQ(mgr.GetTallyInfo(0)->GetBusInType(), BT_ROUTE_NOT_ASSIGNED);
    EXPECT_EQ(mgr.GetSingleMatchResult()[0], TALLY_DONT_CARE) << "no source: the pin is left to the clear";

    // While the frame's whole state is queried nothing goes out.
    SetQueryStateInProgress(true);
    log.Clear();
    mgr.ClearTallyXptInput(1);
    SetQueryStateInProgress(false);
    EXPECT_TRUE(Calls({"SetTally"}).empty());
    EXPECT_EQ(mgr.ClearTallyXptInput(24), eERR_OUT_OF_RANGE);
}
} // namespace
} // namespace memtest
