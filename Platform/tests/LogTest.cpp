/*
 * Tests the logging layer: capture scopes, the order and wholeness of lines when many threads or a
 * sink itself log, replacing a sink while a line is being delivered, and the system log that keeps
 * recent lines once the log manager starts. Tests that could deadlock run their body through
 * WithinTenSeconds so a hang ends the program instead of stalling later tests. Received collects
 * what a hand-made sink sees. LogCapture installs a capturing sink for its scope, and SetLogSink
 * returns the sink it replaced so a test can put it back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace
{
// Runs the body on a thread of its own. A log that deadlocks would hang every
// later test as well, so a body that does not finish in time ends the program.
void WithinTenSeconds(std::function<void()> body)
{
    // The packaged task hands the body's result or exception to the future, so the caller can wait
    // on it with a limit.
    std::packaged_task<void()> task(std::move(body));
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    // A hung thread cannot be joined or cancelled, so the only way out after ten seconds is to end
    // the process.
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        std::fprintf(stderr, "the log deadlocked: the test did not finish within 10 s\n");
        std::abort();
    }
    runner.join();
    // Rethrows here any exception the body threw on the runner thread.
    done.get();
}

// The texts a sink received, safe to fill from several threads.
struct Received
{
    void Add(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(text);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        texts.clear();
    }
    // Returns a copy, so the caller reads it after the lock is released while sinks may still be
    // adding.
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};
} // namespace

TEST(Log, CaptureSeesEachChannelAndRestoresSink)
{
    // Captures nest: the inner one takes over the sink and gives it back to the outer one when it
    // is destroyed.
    LogCapture outer;
    {
        LogCapture inner;
        DebugPrintf("a %d\n", 1);
        // The percent sign travels as a %s argument, so it must come through literally and not be
        // read as a format.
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
    // Once the inner capture is gone, a new line reaches the outer one again.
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
    // 4 threads by 200 lines give the 800 lines checked below; each line must start with "thread
    // ", so no two writes were spliced.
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

// A sink that logs from inside itself neither deadlocks nor recurses: what it
// logs follows the line it handles, whole and in the order logged, also when
// several threads log at once.
TEST(Log, SinkThatLogsKeepsLinesWholeAndInOrder)
{
    LogCapture outer;
    WithinTenSeconds([] {
        Received got;
        // Lines logged from inside the sink go into a queue behind the current line. Trace: "outer
        // 1" queues "inner a 1" and "inner b 1"; handling "inner a 1" then queues "deeper 1",
        // which gives the order expected below.
        LogSink previous = SetLogSink([&got](const LogLine& line) {
            got.Add(line.text);
            if (line.text.rfind("outer ", 0) == 0)
            {
                const std::string rest = line.text.substr(6);
                DebugPrintf("inner a %s", rest.c_str());
                ErrorPrintf("inner b %s", rest.c_str());
            }
            else if (line.text.rfind("inner a ", 0) == 0)
                SysPrint::Print(llInfo, "deeper " + line.text.substr(8));
        });
        DebugPrintf("outer 1");
        DebugPrintf("plain");
        DiagnosticPrintf("outer 2");
        EXPECT_EQ(got.Texts(), (std::vector<std::string>{"outer 1", "inner a 1", "inner b 1", "deeper 1", "plain",
                                                         "outer 2", "inner a 2", "inner b 2", "deeper 2"}));

        got.Clear();
        std::vector<std::thread> threads;
        // Each of 200 outer lines sets off three more, 800 lines in all; each group of four must
        // stay together even while other threads log.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 50; ++i)
                    DebugPrintf("outer %d.%d", t, i);
            });
        for (std::thread& th : threads)
            th.join();
        const std::vector<std::string> texts = got.Texts();
        ASSERT_EQ(texts.size(), 4u * 50u * 4u);
        for (size_t i = 0; i < texts.size(); i += 4)
        {
            const std::string id = texts[i].substr(6);
            EXPECT_EQ(texts[i], "outer " + id);
            EXPECT_EQ(texts[i + 1], "inner a " + id);
            EXPECT_EQ(texts[i + 2], "inner b " + id);
            EXPECT_EQ(texts[i + 3], "deeper " + id);
        }
        // The previous sink belongs to the outer capture; putting it back before it is destroyed
        // keeps later lines from reaching a dead sink.
        SetLogSink(std::move(previous));
    });
    // While the hand-made sink was installed, the outer capture received nothing.
    EXPECT_EQ(outer.All(), "");
}

// A sink may replace itself; the line it logs afterwards reaches the new sink.
TEST(Log, SinkThatReplacesItself)
{
    LogCapture capture;
    WithinTenSeconds([] {
        // Shared storage lets the lambda hold the sink that SetLogSink returns only after the
        // lambda has been built.
        auto previous = std::make_shared<LogSink>();
        Received once;
        *previous = SetLogSink([previous, &once](const LogLine& line) {
            once.Add(line.text);
            // Replacing the sink from inside itself must not wait for its own delivery to finish,
            // or the ten-second guard ends the program.
            SetLogSink(*previous);
            DebugPrintf("after %s", line.text.c_str());
        });
        DebugPrintf("first");
        DebugPrintf("second");
        EXPECT_EQ(once.Texts(), std::vector<std::string>{"first"});
    });
    // "after first" is logged after the sink put the capture back, so the capture gets it;
    // "second" goes straight to the capture.
    EXPECT_EQ(capture.Texts(LogChannel::Debug), (std::vector<std::string>{"after first", "second"}));
}

// Once SetLogSink returns, the sink it replaced is not running on any other
// thread: what the old sink uses may then be freed.
TEST(Log, ReplacingWaitsForALineInDelivery)
{
    LogCapture capture;
    WithinTenSeconds([] {
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Written by the sink and read by the replacer with no lock; the test relies on SetLogSink
        // waiting for the sink to return before the read.
        bool bLeft = false;
        SetLogSink([&entered, released, &bLeft](const LogLine&) {
            entered.set_value();
            released.wait();
            bLeft = true;
        });
        std::thread logger([] { DebugPrintf("held"); });
        entered.get_future().wait();
        bool bLeftSeenByReplacer = false;
        std::future<void> replaced = std::async(std::launch::async, [&bLeft, &bLeftSeenByReplacer] {
            // Must block until the held delivery returns, so it sees bLeft as true.
            SetLogSink(nullptr);
            bLeftSeenByReplacer = bLeft;
        });
        // The replacer must still wait here; give it the chance to run ahead.
        EXPECT_EQ(replaced.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        release.set_value();
        replaced.get();
        logger.join();
        EXPECT_TRUE(bLeftSeenByReplacer);
    });
}

TEST(Log, SystemLogKeepsRecentSystemAndErrorLinesOnceStarted)
{
    LogCapture capture;
    LogInterface* systemLog = GetSystemLog();
    ASSERT_NE(systemLog, nullptr);
    // Starts from an empty log so earlier tests do not affect the counts.
    systemLog->ClearLog();
    SysPrint::Print(llSystem, "before the start");
    EXPECT_TRUE(systemLog->Lines().empty()) << "nothing is kept before the log manager starts";

    // Turns on keeping lines; only system, error and later info lines are kept below, not debug or
    // diagnostic ones.
    LogManager::initLogManager(true);
    SysPrint::Print(llSystem, "CF version: unknown");
    DebugPrint("a debug line");
    ErrorPrintf("a failure %d", 7);
    DiagnosticPrintf("a diagnostic line");
    EXPECT_EQ(systemLog->Lines(), (std::vector<std::string>{"CF version: unknown", "a failure 7"}));

    capture.Clear();
    // Prints each kept line on the Diagnostic channel without adding them to the log again.
    systemLog->ShowLog();
    EXPECT_EQ(capture.Texts(LogChannel::Diagnostic),
              (std::vector<std::string>{"CF version: unknown", "a failure 7"}));
    EXPECT_EQ(systemLog->Lines().size(), 2u) << "showing the log keeps nothing more";
    EXPECT_EQ(capture.Texts(LogChannel::Debug), std::vector<std::string>{});

    // Ten more lines than the log holds: the oldest ten are dropped, so the last kept one is
    // numbered kSystemLogLines + 9.
    for (size_t i = 0; i < LogInterface::kSystemLogLines + 10; ++i)
        SysPrint::Printf(llInfo, "line %zu", i);
    const std::vector<std::string> kept = systemLog->Lines();
    ASSERT_EQ(kept.size(), LogInterface::kSystemLogLines);
    EXPECT_EQ(kept.back(), "line " + std::to_string(LogInterface::kSystemLogLines + 9));

    systemLog->ClearLog();
    EXPECT_TRUE(systemLog->Lines().empty());
    // After stopping, new system lines are no longer kept.
    LogManager::initLogManager(false);
    SysPrint::Print(llSystem, "after the stop");
    EXPECT_TRUE(systemLog->Lines().empty());
}
