/*
 * Tests the Time statistics collector. AddTime updates count, min, max, last and a ring-buffer
 * average, and prints then clears them once the count reaches the reset count given to the
 * constructor. Start and Stop measure an interval using a clock set per object through SetClock.
 * Here that clock is FakeClock, which returns g_clock, so each test controls both ends exactly.
 */
#include <gtest/gtest.h>

#include "base/Time.h"
#include "platform/Log.h"

namespace
{
struct timeval g_clock;
void FakeClock(struct timeval* tv)
{
    *tv = g_clock;
}
} // namespace

TEST(Time, ResetCountPrintsAndResetsOnTheThirdSample)
{
    // A reset count of 3 means the third sample triggers the Debug print and then the reset. The
    // later tests pass 0 and see no reset within their samples.
    Time t("render", 3);
    LogCapture cap;
    t.AddTime(30);
    t.AddTime(10);
    EXPECT_EQ(cap.All(), "");
    EXPECT_EQ(t.GetCount(), 2u);
    t.AddTime(20);
    EXPECT_EQ(cap.Texts(LogChannel::Debug),
              std::vector<std::string>{"Time::render count(3) min(10) max(30) last(20) avg(20)\n"});
    EXPECT_EQ(t.GetCount(), 0u);
    EXPECT_EQ(t.GetLast(), 0u);
    EXPECT_EQ(t.GetMax(), 0u);
    // After a reset, min returns to 0xFFFFFFFF, the largest UINT32, and Print shows that raw
    // value.
    EXPECT_EQ(t.GetMin(), 0xFFFFFFFFu);
    // Nothing counted: the average is 0 and the statistics print that way.
    EXPECT_EQ(t.GetAverage(), 0u);
    cap.Clear();
    t.Print();
    EXPECT_EQ(cap.All(), "Time::render count(0) min(4294967295) max(0) last(0) avg(0)\n");
}

TEST(Time, StopRecordsUpToOneThousandSeconds)
{
    struct Row
    {
        time_t startSec;
        suseconds_t startUsec;
        time_t endSec;
        suseconds_t endUsec;
        bool recorded;
        UINT32 micros;
        const char* errors;
    };
    // Stop keeps end minus start in microseconds only when the difference in whole seconds is
    // between 0 and 1000. Otherwise it logs the seconds and discards the sample. The check looks
    // at the seconds fields alone, so 6001.0 minus 5000.25 is rejected as 1001. By contrast,
    // 5001.1 minus 5000.9 records 200000, and an end 400 micros before the start within the same
    // second records 0.
    const Row rows[] = {
        {5000, 250000, 6000, 250000, true, 1000000000u, ""},
        {5000, 250000, 6001, 250000, false, 0, "Time overflow : seconds = 1001\nDiscarding value\n"},
        {5000, 250000, 6001, 0, false, 0, "Time overflow : seconds = 1001\nDiscarding value\n"},
        {5000, 900000, 5001, 100000, true, 200000u, ""},
        {5000, 0, 5000, 7, true, 7u, ""},
        {5000, 0, 4999, 0, false, 0, "Time overflow : seconds = -1\nDiscarding value\n"},
        {5000, 500, 5000, 100, true, 0u, ""},
    };
    for (const Row& r : rows)
    {
        Time t("loop", 0);
        t.SetClock(&FakeClock);
        g_clock = {r.startSec, r.startUsec};
        t.Start();
        g_clock = {r.endSec, r.endUsec};
        LogCapture cap;
        t.Stop();
        SCOPED_TRACE(testing::Message() << r.endSec << "." << r.endUsec);
        EXPECT_EQ(cap.All(), r.errors);
        EXPECT_EQ(t.GetCount(), r.recorded ? 1u : 0u);
        if (r.recorded)
        {
            EXPECT_EQ(t.GetLast(), r.micros);
        }
    }
}

// The average covers the ring slots only, while count keeps the total. After 1024 fours and 512
// eights, each value fills half the ring, so (512*4 + 512*8)/1024 = 6 even though count is 1536.
TEST(Time, AverageCoversTheRingOnly)
{
    Time t("ring", 0);
    // 1024 samples of 4, then 1024 of 8 overwrite them slot by slot.
    for (UINT32 i = 0; i < Time::kRingSize; ++i)
        t.AddTime(4);
    EXPECT_EQ(t.GetAverage(), 4u);
    for (UINT32 i = 0; i < Time::kRingSize / 2; ++i)
        t.AddTime(8);
    EXPECT_EQ(t.GetAverage(), 6u);
    EXPECT_EQ(t.GetCount(), 1536u);
    EXPECT_EQ(t.GetMin(), 4u);
    EXPECT_EQ(t.GetMax(), 8u);
}
