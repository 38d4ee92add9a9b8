#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Log.h"

TEST(Log, CaptureSeesEachChannelAndRestoresSink)
{
    LogCapture outer;
    {
        LogCapture inner;
        DebugPrintf("a %d\n", 1);
        ErrorPrintf("%s", "100% wire text\n");
        DiagnosticPrintf("diag\n");
        SysPrint::Printf(llWarning, "w %s", "x");
        SysPrint::Print(llError, "plain");
        auto lines = inner.Lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].channel, LogChannel::Debug);
        EXPECT_EQ(lines[0].text, "a 1\n");
        EXPECT_EQ(lines[1].channel, LogChannel::Error);
        EXPECT_EQ(lines[1].text, "100% wire text\n");
        EXPECT_EQ(lines[2].channel, LogChannel::Diagnostic);
        EXPECT_EQ(lines[3].level, llWarning);
        EXPECT_EQ(lines[3].text, "w x");
        EXPECT_EQ(lines[4].text, "plain");
    }
    DebugPrintf("after\n");
    EXPECT_EQ(outer.Texts(LogChannel::Debug), std::vector<std::string>{"after\n"});
}

TEST(Log, LongLinesAreNotCut)
{
    LogCapture cap;
    std::string big(5000, 'x');
    DebugPrintf("%s", big.c_str());
    EXPECT_EQ(cap.All(), big);
}

TEST(Log, ConcurrentWritersKeepLinesWhole)
{
    LogCapture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                DebugPrintf("thread %d line %d\n", t, i);
        });
    for (auto& th : threads)
        th.join();
    auto lines = cap.Lines();
    ASSERT_EQ(lines.size(), 800u);
    for (const auto& l : lines)
        EXPECT_EQ(l.text.rfind("thread ", 0), 0u);
}
