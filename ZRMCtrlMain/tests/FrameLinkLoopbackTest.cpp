// The three links against the loopback frame: real TCP on 127.0.0.1,
// ephemeral ports, every wait bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "LinkTestSupport.h"
#include "LoopbackFrame.h"
#include "LoopbackLinks.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace std::chrono_literals;

// The setting as the frame cuts it: from "<Frame " to "</Frame>".
std::string Received(int value)
{
    // Builds the exact text the frame is expected to record for one setting, with no newline after
    // the closing tag. For example, Received(11) yields "<Frame
    // Num=\"0\">\n<CmdType>2</CmdType>\n<TestUINT8>11</TestUINT8>\n</Frame>", which the tests
    // compare whole against frame.Received.
    return "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<TestUINT8>" + std::to_string(value) + "</TestUINT8>\n</Frame>";
}

// A status document of the given size, as the frame would send it.
std::string Status(const std::string& tag, size_t size)
{
    // Measures the framed document with an empty element, so the padding below is the shortfall
    // between that length and the requested size.
    const size_t fixed = FrameDoc("<" + tag + "></" + tag + ">\n").size();
    // When the empty document already reaches the requested size, no padding is added and the
    // result is longer than asked. For example, with fixed 60 and size 300, 240 's' characters
    // fill the element.
    return FrameDoc("<" + tag + ">" + std::string(size > fixed ? size - fixed : 0, 's') + "</" + tag + ">\n");
}

// Three links are opened, but the expected call list holds one open and one close, both for the
// main link, in the order open, query, backup open, backup release, tally, close.
TEST(FrameLinkLoopback, OpenAndCloseReportTheStateOnceFromTheMainLink)
{
    RecordingHost host;
    LoopbackFrame frame;
    {
        LoopbackLinks links(frame);
        links.OpenAll();
        // The frame counts its accepted connections on its own, so the test waits, for at most 2
        // s, until each of the three ports holds exactly one.
        EXPECT_TRUE(LoopbackFrame::WaitFor(
            [&] {
                return frame.OpenConnections(LoopbackFrame::kMain) == 1 &&
                       frame.OpenConnections(LoopbackFrame::kAsync) == 1 &&
                       frame.OpenConnections(LoopbackFrame::kFast) == 1;
            },
            2s));
        EXPECT_TRUE(links.main.GetInitDone());
        EXPECT_EQ(links.main.CloseSocket(), eERR_OK);
        EXPECT_EQ(host.Calls(), (std::vector<std::string>{"open 127.0.0.1", "query", "backup open", "backup release",
                                                          "tally", "close 127.0.0.1"}));
        // Closing the main link is expected to drop only the main connection; the fast link's
        // check below runs after `links` leaves scope.
        EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kMain) == 0; }, 2s));
    }
    // Leaving the block destroys LoopbackLinks, and the fast connection is then expected to close
    // as well.
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kFast) == 0; }, 2s));
}

TEST(FrameLinkLoopback, ConnectToAClosedPortFailsAndReportsClosed)
{
    RecordingHost host;
    // The frame is created only to learn a free address and port, then destroyed, so nothing
    // listens there when main connects.
    std::unique_ptr<LoopbackFrame> gone = std::make_unique<LoopbackFrame>();
    const UINT32 addr = gone->Addr();
    const UINT32 port = gone->Port(LoopbackFrame::kMain);
    gone.reset();
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    EXPECT_EQ(main.OpenNewSocket(addr, port), eERR_UI_OPEN_FAILED);
    EXPECT_FALSE(main.IsSocketOpen());
    // A failed connect reports "close" exactly once and never "open".
    EXPECT_EQ(host.Calls(), std::vector<std::string>{"close 127.0.0.1"});
}

// Each case scripts a different first reply. replyParsed records whether that reply should reach
// the mirror: a bare acknowledgement should not, a status document should.
TEST(FrameLinkLoopback, CommandRoundTrips)
{
    const std::string long2k = Status("Big", 2048);
    const struct
    {
        const char* name;
        LoopbackFrame::Answer answer;
        bool replyParsed;
    } cases[] = {
        {"acknowledgement", LoopbackFrame::Reply(LoopbackFrame::AckText()), false},
        {"response document", LoopbackFrame::Reply(Status("Big", 300)), true},
        {"reply in 1-byte writes", LoopbackFrame::Reply(Status("Big", 200), 1), true},
        {"40-byte first segment of 2 KB", LoopbackFrame::Reply(long2k, 40), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        LoopbackFrame frame;
        FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
        ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
        frame.Script(LoopbackFrame::kMain, c.answer);
        // A second reply is queued behind the first, so any bytes of the first reply left unread
        // would corrupt the second exchange. This matters most for the 1-byte and 40-byte split
        // cases.
        frame.Script(LoopbackFrame::kMain, LoopbackFrame::Reply(Status("Next", 100)));
        auto first = Setting(11);
        EXPECT_EQ(main.SendXMLData(first.get(), true, 2000), eERR_OK);
        EXPECT_TRUE(mirror.Saw("<TestUINT8>11</TestUINT8>"));
        EXPECT_EQ(mirror.Saw("<Big>"), c.replyParsed);
        // The next command gets its own reply, not the rest of this one.
        auto second = Setting(12);
        EXPECT_EQ(main.SendXMLData(second.get(), false, 2000), eERR_OK);
        EXPECT_TRUE(mirror.Saw("<Next>"));
        // The frame must have recorded exactly the two settings, in send order, and nothing else.
        EXPECT_EQ(frame.Received(LoopbackFrame::kMain), (std::vector<std::string>{Received(11), Received(12)}));
    }
}

// A silent frame with a 100 ms limit must end the exchange with a disconnect error well inside the
// 3 s bound, close the link, and pass nothing to the mirror.
TEST(FrameLinkLoopback, TimeOutClosesTheLinkAndItReopens)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    frame.Script(LoopbackFrame::kMain, LoopbackFrame::Silence());
    auto doc = Setting(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(main.SendXMLData(doc.get(), true, 100), eERR_UI_DETECT_DISCONNECT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(main.IsSocketOpen());
    EXPECT_TRUE(mirror.Docs().empty());
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kMain) == 0; }, 2s));

    // OpenSocket reopens using the address and port given to OpenNewSocket. Accepted counts every
    // accept the frame ever made, so 2 means the first connection plus the reopen.
    ASSERT_EQ(main.OpenSocket(false), eERR_OK);
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.Accepted(LoopbackFrame::kMain) == 2; }, 2s));
    EXPECT_EQ(main.SendXMLData(doc.get(), true, 2000), eERR_OK);
    EXPECT_EQ(mirror.Docs().size(), 1u);
}

// The main loop reopens the link (the frame rebooted) while a command still
// waits for its reply with the real 11 s wait: the command ends at once with
// its error, the new connection stays open, and the state query the reopen
// runs goes through.
TEST(FrameLinkLoopback, AReopenIsNeverUndoneByAnExchangeBegunBeforeIt)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    // The host runs the link's real state query on every open.
    struct QueryingHost : RecordingHost
    {
        // Records the call like RecordingHost does, then runs the link's real query, so the reopen
        // below sends a state query over the new connection.
        eSysErrors QueryState(FrameComm& link) override
        {
            RecordingHost::QueryState(link);
            return link.QueryState();
        }
    } host;
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    // Saved so the test can check that the reopen raises the connection number by exactly one.
    const UINT32 first = main.GetConnectionNumber();
    frame.Script(LoopbackFrame::kMain, LoopbackFrame::Silence());
    auto waiting = std::async(std::launch::async, [&] {
        auto doc = Setting(1);
        return main.SendXMLData(doc.get(), true, 11000);
    });
    // Two received documents mean the pending setting is on the wire and its 11 s wait has begun
    // against the silent script.
    ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.Received(LoopbackFrame::kMain).size() == 2; }, 2s));

    const auto start = std::chrono::steady_clock::now();
    // Returns the result of the state query run by the reopen, so eERR_OK means the query
    // completed on the new connection.
    EXPECT_EQ(main.OpenSocket(true), eERR_OK) << "the state query after the reopen";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The waiting command must end within 3 s of the reopen rather than after its 11 s limit.
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), eERR_UI_DETECT_DISCONNECT);
    EXPECT_EQ(main.GetConnectionNumber(), first + 1);
    EXPECT_TRUE(main.IsSocketOpen());
    EXPECT_TRUE(main.GetReportedOpenState());
    EXPECT_FALSE(mirror.Saw("<TestUINT8>1</TestUINT8>")) << "the failed command is not applied";
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kMain) == 1; }, 2s));
    const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    // The third document must be the reopen's query (CmdType 3). Any extra document would mean the
    // old exchange sent something after the reopen.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_NE(received[2].find("<CmdType>3</CmdType>"), std::string::npos) << received[2];

    // The new connection carries the next command.
    auto next = Setting(2);
    EXPECT_EQ(main.SendXMLData(next.get(), true, 2000), eERR_OK);
    EXPECT_TRUE(mirror.Saw("<TestUINT8>2</TestUINT8>"));
    main.CloseSocket();
}

TEST(FrameLinkLoopback, FrameClosingTheLinkFailsTheCommandAndAppliesNothing)
{
    RecordingMirror mirror;
    LogCapture log;
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    // Close makes the frame drop the connection instead of answering. Only a negative result is
    // required, not a particular error code.
    frame.Script(LoopbackFrame::kMain, LoopbackFrame::Close());
    auto doc = Setting(1);
    EXPECT_LT(main.SendXMLData(doc.get(), true, 2000), 0);
    EXPECT_TRUE(mirror.Docs().empty());
    EXPECT_FALSE(main.IsSocketOpen());
    // The disconnect is expected in the log under the link's name, followed by the frame's
    // address.
    EXPECT_NE(log.All().find("FrameComm disconnect 127.0.0.1"), std::string::npos);
}

// The frame lost mid-reply, or answering garbage: the command is never
// reported as sent, nothing of the reply reaches the mirror, the link is
// closed, and once reopened the next command goes through whole. (Garbage
// of 54 bytes or fewer passes for a bare acknowledgement: the frame's own
// acknowledgement has no fixed form.)
TEST(FrameLinkLoopback, AReplyTheFrameNeverFinishesFailsTheCommandAndAppliesNothing)
{
    const std::string whole = Status("Big", 600);
    // The garbage is 3 + 80 + 4 = 87 bytes, above the 54-byte limit under which it would pass for
    // an acknowledgement, so it cannot be accepted as one.
    const std::string garbage = std::string("\x01\xff\x00", 3) + std::string(80, 'g') + "<<>>";
    const struct
    {
        const char* name;
        LoopbackFrame::Answer answer;
        bool bLinkStays; // a whole document, however bad, leaves the link in step
    } cases[] = {
        {"reply cut mid-document by a close", LoopbackFrame::Cut(whole.substr(0, 300)), false},
        {"reply cut after its first byte", LoopbackFrame::Cut(whole.substr(0, 1)), false},
        {"garbage, then a close", LoopbackFrame::Cut(garbage), false},
        {"garbage, then silence", LoopbackFrame::Reply(garbage), false},
        {"a reply stalled half-way", LoopbackFrame::Reply(whole.substr(0, 300)), false},
        {"a document that is no XML",
         LoopbackFrame::Reply("<Frame Num=\"0\">\n<Big>" + std::string(60, '<') + "&</Big>\n</Frame>\n"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        LoopbackFrame frame;
        FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
        ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
        frame.Script(LoopbackFrame::kMain, c.answer);
        auto doc = Setting(1);
        // A 300 ms limit keeps the silence and stall cases short; every case must fail with a
        // negative result.
        EXPECT_LT(main.SendXMLData(doc.get(), true, 300), 0);
        EXPECT_TRUE(mirror.Docs().empty());
        EXPECT_EQ(main.IsSocketOpen(), c.bLinkStays);

        // Reopening happens only where the link was closed, so the follow-up command also shows
        // that a link left open is still in step.
        if (!c.bLinkStays)
        {
            ASSERT_EQ(main.OpenSocket(false), eERR_OK);
        }
        frame.Script(LoopbackFrame::kMain, LoopbackFrame::Reply(Status("Next", 100)));
        auto next = Setting(2);
        EXPECT_EQ(main.SendXMLData(next.get(), true, 2000), eERR_OK);
        EXPECT_TRUE(mirror.Saw("<Next>"));
        main.CloseSocket();
    }
}

TEST(FrameLinkLoopback, CommandsWhileTheModelIsBusyWaitAndGoOutInOrder)
{
    RecordingHost host;
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    // While the host reports busy, each send returns eERR_OK but is held in the queue, and nothing
    // reaches the frame.
    host.idle = false;
    for (int i = 1; i <= 5; ++i)
    {
        auto doc = Setting(i);
        EXPECT_EQ(main.SendXMLData(doc.get(), false, 2000), eERR_OK);
    }
    EXPECT_EQ(main.GetQueuedCount(), 5u);
    EXPECT_TRUE(frame.Received(LoopbackFrame::kMain).empty());
    host.idle = true;
    // Once the host is idle again, the five held commands must go out in the order they were
    // queued.
    EXPECT_EQ(main.SendDeferredCommands(), eERR_OK);
    std::vector<std::string> expected;
    for (int i = 1; i <= 5; ++i)
        expected.push_back(Received(i));
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain), expected);
}

TEST(FrameLinkLoopback, BatchesFromTwoThreadsGoOutWhole)
{
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    // Each thread runs 5 rounds of one batch filled by two separate WithCommandBatch calls. The
    // yield between the calls invites the other thread to step in.
    auto batch = [&](int base) {
        for (int round = 0; round < 5; ++round)
        {
            main.StartNewXML();
            main.WithCommandBatch([&](FrameXMLData* doc) {
                doc->CreateAndSelectSection(eFrameSettings, 0, true);
                doc->SetXMLType(XML_SETTING);
                doc->AddUINT8(eTestUINT8, static_cast<UINT8>(base + round), true);
            });
            std::this_thread::yield();
            main.WithCommandBatch([&](FrameXMLData* doc) {
                doc->CreateAndSelectSection(eMETag, 1, true);
                doc->AddUINT8(eTestUINT8, static_cast<UINT8>(base + round), true);
                doc->UnSelectSection(eMETag, 1);
            });
            EXPECT_EQ(main.StopNewXML(), eERR_OK);
        }
    };
    std::thread a(batch, 10);
    std::thread b(batch, 20);
    a.join();
    b.join();
    const std::vector<std::string> got = frame.Received(LoopbackFrame::kMain);
    // 2 threads × 5 rounds give 10 documents, one per batch; a batch split into two documents
    // would make this count differ.
    ASSERT_EQ(got.size(), 10u);
    for (const std::string& doc : got)
    {
        // Both values of a batch are its own.
        const size_t first = doc.find("<TestUINT8>");
        const size_t second = doc.find("<TestUINT8>", first + 1);
        ASSERT_NE(second, std::string::npos) << doc;
        // 14 characters cover "<TestUINT8>" (11) plus two digits and the next '<'. Values run
        // 10–14 and 20–24, so two values from different batches never compare equal.
        EXPECT_EQ(doc.substr(first, 14), doc.substr(second, 14)) << doc;
    }
}

TEST(FrameLinkLoopback, AsyncStatusArrivesWhileTheMainLinkWaits)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    LoopbackLinks links(frame);
    links.OpenAll();
    LoopbackFrame::Answer slow = LoopbackFrame::Reply(Status("Reply", 100));
    // The scripted answer pushes a status on the asynchronous link, then holds the main reply for
    // 150 ms, giving the poller time to apply the status first.
    slow.pushAsync = Status("Pushed", 120);
    slow.delayMs = 150;
    frame.Script(LoopbackFrame::kMain, slow);

    std::atomic<bool> statusSeen{false};
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop)
        {
            // Polls the asynchronous link in 5 ms steps and marks the status as seen only after it
            // has reached the mirror.
            if (links.async.GetResponse(5, false) >= 0 && mirror.Saw("<Pushed>"))
                statusSeen = true;
        }
    });
    auto doc = Setting(3);
    std::atomic<bool> replyBeforeStatus{false};
    EXPECT_EQ(links.main.SendXMLData(doc.get(), false, 3000), eERR_OK);
    // Taken right after the main reply returns, so a status not yet seen here counts as arriving
    // after the reply and fails the test.
    replyBeforeStatus = !statusSeen.load();
    stop = true;
    poller.join();
    EXPECT_TRUE(statusSeen.load());
    EXPECT_FALSE(replyBeforeStatus.load());
    EXPECT_TRUE(mirror.Saw("<Reply>"));
}

// The main loop polls the asynchronous link for 5 ms at a time; a status
// document whose second half comes later than that is still applied whole.
TEST(FrameLinkLoopback, AsyncStatusSplitAcrossPollsIsAppliedWhole)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    LoopbackLinks links(frame);
    links.OpenAll();
    ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kAsync) == 1; }, 2s));

    std::atomic<bool> stop{false};
    std::atomic<int> timeouts{0};
    std::thread poller([&] {
        while (!stop)
            if (links.async.GetResponse(5, false) == eERR_TIMEOUT)
                ++timeouts;
    });
    const std::string doc = Status("Pushed", 400);
    // Only the first half is pushed at first, so several polls must time out while it is held
    // unparsed.
    const size_t half = doc.size() / 2;
    const int before = timeouts.load();
    frame.PushAsync(doc.substr(0, half));
    // Many polls time out while the first half waits in the parser.
    std::this_thread::sleep_for(150ms);
    // 150 ms of 5 ms polls allows about 30 timeouts; requiring 4 shows the link kept polling
    // instead of blocking on the partial document.
    EXPECT_GE(timeouts.load(), before + 4);
    EXPECT_FALSE(mirror.Saw("<Pushed>"));
    frame.PushAsync(doc.substr(half));
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return mirror.Saw("<Pushed>"); }, 2s));
    stop = true;
    poller.join();
}

// The fast link applies a value to the mirror only when the frame acknowledges it. The two refusal
// forms map to different errors, and neither is applied.
TEST(FrameLinkLoopback, FastLinkAppliesOnlyAcknowledgedValues)
{
    const struct
    {
        const char* name;
        std::string reply;
        eSysErrors expected;
        bool applied;
    } cases[] = {
        {"acknowledged", LoopbackFrame::AckText(), eERR_OK, true},
        {"refused", FrameDoc("<CmdType>4</CmdType>\n<ErrorR>-9999</ErrorR>\n"), eERR_FAILED, false},
        {"geometry refused", FrameDoc("<CmdType>4</CmdType>\n<Resp>-9994</Resp>\n"), eERR_OUT_OF_RANGE, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMirror mirror;
        LoopbackFrame frame;
        FrameComm fast(false, "FastFrameComm", eFrameLinkRole::Fast);
        ASSERT_EQ(fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);
        frame.Script(LoopbackFrame::kFast, LoopbackFrame::Reply(c.reply));
        auto doc = Setting(7);
        EXPECT_EQ(fast.SendXMLData(doc.get(), true, 500), c.expected);
        EXPECT_EQ(mirror.Saw("<TestUINT8>7</TestUINT8>"), c.applied);
    }
}

TEST(FrameLinkLoopback, QueryDuringTheStateQueryGetsTheWholeFrameParsed)
{
    RecordingMirror mirror;
    LoopbackFrame frame;
    // Larger than many TCP segments; the whole reply is one document.
    frame.SetQueryAnswer(Status("WholeFrame", 200000));
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    eSysErrors err = eERR_OK;
    FrameXMLData query(nullptr, &err);
    query.CreateAndSelectSection(eFrameSettings, 0, true);
    query.SetXMLType(XML_QUERY);
    std::string text;
    query.GetXMLString(text, true, false);
    // TxDataGetResponse is given raw text, so the terminator is appended here before sending.
    text += "\r\n";
    // The query-in-progress flag is set and cleared around the exchange. EXPECT_EQ rather than
    // ASSERT_EQ keeps the reset reachable if the exchange fails.
    SetQueryStateInProgress(true);
    EXPECT_EQ(main.TxDataGetResponse(text.c_str(), static_cast<UINT32>(text.size()), 11000, false, false), eERR_OK);
    SetQueryStateInProgress(false);
    ASSERT_EQ(mirror.Docs().size(), 1u);
    EXPECT_NE(mirror.Docs()[0].find("<WholeFrame>"), std::string::npos);
    EXPECT_GT(mirror.Docs()[0].size(), 199000u);
}

TEST(FrameLinkLoopback, StopSwitchEndsAWaitingExchange)
{
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    frame.Script(LoopbackFrame::kMain, LoopbackFrame::Silence());
    // A 60 s limit against a silent frame means only the shutdown can end this wait within the 3 s
    // bound below.
    auto waiting = std::async(std::launch::async, [&] {
        auto doc = Setting(1);
        return main.SendXMLData(doc.get(), true, 60000);
    });
    ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.Received(LoopbackFrame::kMain).size() == 1; }, 2s));
    // StartShutdown must end the waiting exchange with a disconnect error. Shutdown then closes
    // the link, and the frame must see its connection drop.
    main.StartShutdown();
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), eERR_UI_DETECT_DISCONNECT);
    main.Shutdown();
    EXPECT_FALSE(main.IsSocketOpen());
    EXPECT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kMain) == 0; }, 2s));
}

} // namespace
