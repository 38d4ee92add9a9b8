/*
 * Tests the Debug print helper by running calls under a log capture and checking each captured
 * line's channel and text. Capture collects only the lines logged while its callback runs, and
 * Make builds a Debug with a level, a label and a time-stamp flag. The tests cover four
 * behaviours: which calls print at which levels, percent signs in arguments, time stamps from a
 * clock swapped in through Debug::SetClock, and the 255-character limit on the formatted text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/Debug.h"
#include "platform/Log.h"

namespace
{
struct Printed
{
    LogChannel channel;
    std::string text;
};

// The capture lives only while fn runs, so earlier and later output is excluded. Each line's
// channel and text are copied out so the result can be used after the capture is gone.
std::vector<Printed> Capture(const std::function<void()>& fn)
{
    LogCapture cap;
    fn();
    std::vector<Printed> out;
    for (const LogLine& l : cap.Lines())
        out.push_back({l.channel, l.text});
    return out;
}

// showtime defaults to false, so the expected text is the label in brackets followed directly by
// the message.
Debug Make(UINT16 level, const char* label, bool showtime = false)
{
    Debug d;
    d.DebugMode(level, label, showtime);
    return d;
}
} // namespace

TEST(Debug, LevelGating)
{
    enum Call
    {
        Short,
        Levelled,
        Error
    };
    struct Row
    {
        UINT16 objectLevel;
        Call call;
        UINT16 messageLevel;
        bool printed;
        LogChannel channel;
    };
    // The rows define the gate. DebugPrint without a level prints only when the object level is
    // nonzero. With a level, it prints only when the message level does not exceed the object
    // level and the object level is nonzero: 99 against 100 is dropped, 1000 against 3 prints, and
    // 0 against 0 stays silent. ErrorPrint prints at every object level tried, on the Error
    // channel.
    const Row rows[] = {
        {0, Short, 0, false, LogChannel::Debug},       {0, Levelled, 0, false, LogChannel::Debug},
        {0, Levelled, 1, false, LogChannel::Debug},    {0, Error, 0, true, LogChannel::Error},
        {1, Short, 0, true, LogChannel::Debug},        {1, Levelled, 2, false, LogChannel::Debug},
        {100, Levelled, 100, true, LogChannel::Debug}, {99, Levelled, 100, false, LogChannel::Debug},
        {100, Levelled, 101, false, LogChannel::Debug}, {1000, Levelled, 3, true, LogChannel::Debug},
        {99, Error, 0, true, LogChannel::Error},
    };
    for (const Row& r : rows)
    {
        Debug d = Make(r.objectLevel, "Obj 2");
        auto out = Capture([&] {
            if (r.call == Short)
                d.DebugPrint("value %d\n", 7);
            else if (r.call == Levelled)
                d.DebugPrint(r.messageLevel, "value %d\n", 7);
            else
                d.ErrorPrint("value %d\n", 7);
        });
        SCOPED_TRACE(testing::Message() << "object " << r.objectLevel << " call " << r.call << " message "
                                        << r.messageLevel);
        if (!r.printed)
        {
            EXPECT_TRUE(out.empty());
            continue;
        }
        // A printed call yields exactly one line. It has no time stamp because Make left showtime
        // false.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].channel, r.channel);
        EXPECT_EQ(out[0].text, "[Obj 2]value 7\n");
    }
}

// Arguments are substituted only once. Percent signs inside a %s argument come out literally
// instead of being read as further conversions, while %% in the format itself yields a single
// percent sign.
TEST(Debug, PercentSignsAreFormattedOnce)
{
    Debug d = Make(5, "P");
    auto out = Capture([&] {
        d.DebugPrint("%s", "100% done %d\n");
        d.DebugPrint(5, "%s", "50%s\n");
        d.DebugPrint("rate %d%%\n", 9);
        d.ErrorPrint("%s", "%n%n%n\n");
    });
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].text, "[P]100% done %d\n");
    EXPECT_EQ(out[1].text, "[P]50%s\n");
    EXPECT_EQ(out[2].text, "[P]rate 9%\n");
    EXPECT_EQ(out[3].text, "[P]%n%n%n\n");
}

namespace
{
struct timeval g_now;
void FakeClock(struct timeval* tv)
{
    *tv = g_now;
}
} // namespace

TEST(Debug, TimeStampFromInjectedClock)
{
    // Forcing UTC makes the seconds-since-epoch values below map straight to the expected hours,
    // with no local offset.
    setenv("TZ", "UTC0", 1);
    tzset();
    Debug::SetClock(&FakeClock);
    struct Row
    {
        time_t seconds;
        suseconds_t micros;
        const char* expected;
    };
    // The stamp follows the label as hours:minutes:seconds.milliseconds.microseconds. For example,
    // 9*3600+5*60+3 seconds with 4007 micros gives 09:05:03.004.007, and 86400 seconds rolls over
    // to 00:00:00.000.000.
    const Row rows[] = {
        {9 * 3600 + 5 * 60 + 3, 4007, "[Cam 1:09:05:03.004.007]hello\n"},
        {23 * 3600 + 59 * 60 + 59, 999999, "[Cam 1:23:59:59.999.999]hello\n"},
        {86400, 0, "[Cam 1:00:00:00.000.000]hello\n"},
    };
    Debug d = Make(1, "Cam 1", true);
    for (const Row& r : rows)
    {
        g_now.tv_sec = r.seconds;
        g_now.tv_usec = r.micros;
        auto out = Capture([&] {
            d.DebugPrint("hello\n");
            // ErrorPrint carries the same stamp as DebugPrint but goes to the Error channel.
            d.ErrorPrint("hello\n");
        });
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].text, r.expected);
        EXPECT_EQ(out[1].channel, LogChannel::Error);
        EXPECT_EQ(out[1].text, r.expected);
    }
    // The clock hook is a process-wide setting on Debug, so it is passed nullptr once the rows are
    // done.
    Debug::SetClock(nullptr);
}

// Only the formatted message is cut at 255 characters; the label prefix is not counted. So 300 b's
// print as 255, and 255 a's followed by "tail" lose the tail entirely.
TEST(Debug, TextIsCutAt255Characters)
{
    Debug d = Make(1, "L");
    const std::string exact(255, 'a');
    const std::string longer(300, 'b');
    auto out = Capture([&] {
        d.DebugPrint("%s", exact.c_str());
        d.DebugPrint(1, "%s", longer.c_str());
        d.ErrorPrint("%s%s", exact.c_str(), "tail");
    });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].text, "[L]" + exact);
    EXPECT_EQ(out[1].text, "[L]" + std::string(255, 'b'));
    EXPECT_EQ(out[2].text, "[L]" + exact);
}
