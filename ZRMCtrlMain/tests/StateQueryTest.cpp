// The state query, the key-state query, the periodic service (keepalive,
// deferred commands, multiviewer clock) and the whole-frame operations of
// the main link, over the in-memory socket.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandGolden.h"
#include "LinkTestSupport.h"
#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlmain/ProcessGlobals.h"
#include "RecordingSink.h"
#include "frameobj/FrameTypes.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace
{
using namespace golden;

// The flags the query and the service read, back at their start values.
struct CleanFlags
{
    // Resetting in both the constructor and the destructor means each test starts and ends with
    // the query flags clear and no time source, even when an ASSERT returns early.
    CleanFlags() { Reset(); }
    ~CleanFlags() { Reset(); }
    static void Reset()
    {
        SetQueryStateInProgress(false);
        SetInitialQueryStateDone(false);
        FrameComm::SetLocalTimeSource(nullptr);
    }
};

// Marks of a query section: "Query" then "Recursive".
std::string Ask(int type, bool recursive) { return Val("Query", std::to_string(type)) + Val("Recursive", recursive ? "1" : "0"); }
// The marks of a recursive type-0 query, which the key-state query puts at the head of every
// enclosing section.
const std::string kPath = Ask(0, true);

// Runs the query once with a scripted reply and once without. Either way exactly one 90-byte
// CmdType 3 document asking "Query 3, recursive" goes out. Afterwards query-in-progress reads
// false and initial-query-done reads true. Only the unanswered run returns
// eERR_UI_DETECT_DISCONNECT and leaves the socket closed.
TEST(StateQuery, FullQueryIsOneSmallDocumentAndEndsTheQueryStateWhateverHappens)
{
    CleanFlags flags;
    RecordingMirror mirror;
    for (bool answered : {true, false})
    {
        SCOPED_TRACE(answered ? "answered" : "no answer");
        FakeLink f(eFrameLinkRole::Main);
        if (answered)
            f.Script({FrameDoc(Val("CmdType", "4") + Val("StgVrsn", "x"))});
        // Cleared before each run so the true checked afterwards comes from this QueryState call.
        SetInitialQueryStateDone(false);
        const eSysErrors result = f.link.QueryState();
        EXPECT_EQ(result, answered ? eERR_OK : eERR_UI_DETECT_DISCONNECT);
        ASSERT_EQ(f.Writes().size(), 1u);
        const std::string wire = f.Writes()[0];
        EXPECT_EQ(wire, FrameDoc(Val("CmdType", "3") + Ask(3, true)) + "\r\n");
        EXPECT_EQ(wire.size(), 90u);
        EXPECT_FALSE(GetQueryStateInProgress());
        EXPECT_TRUE(IsInitialQueryStateDone());
        EXPECT_EQ(f.link.IsSocketOpen(), answered); // a query without reply closes the link
    }
    // The mirror spans both runs; the answered reply's StgVrsn reaching it shows the reply was
    // applied locally.
    EXPECT_TRUE(mirror.Saw("<StgVrsn>x</StgVrsn>"));
}

// Only the main link of the Tessaro variant tells the menu whether the
// variant's set-up holds.
TEST(StateQuery, TheTessaroSetUpIsReportedInThatVariantOnly)
{
    // Only the Tessaro variant on the main link sends TQ2Config, with "1" or "0" by whether the
    // set-up holds. Every case returns eERR_OK.
    const struct
    {
        bool tessaro;
        eFrameLinkRole role;
        bool setupHolds;
        std::vector<RecordingSink::Sent> sent;
    } cases[] = {
        {false, eFrameLinkRole::Main, true, {}},
        {true, eFrameLinkRole::Main, true, {{"1", "TQ2Config", "1"}}},
        {true, eFrameLinkRole::Main, false, {{"1", "TQ2Config", "0"}}},
        {true, eFrameLinkRole::Fast, true, {}},
    };
    for (const auto& c : cases)
    {
        // Only the variant changes; the hardware type stays whatever getKDTHWType reports.
        const ScopedProductSettings variant(c.tessaro, getKDTHWType());
        RecordingHost host;
        host.tessaroSetup = c.setupHolds;
        RecordingSink menu;
        FakeLink f(c.role);
        EXPECT_EQ(f.link.CheckTessaroSetup(), eERR_OK);
        EXPECT_EQ(menu.m_sent, c.sent) << "variant " << c.tessaro << ", set-up " << c.setupHolds;
    }
}

// A null document returns eERR_POINTER_INVALID, and an empty one returns OK without writing. With
// the send flag set, data is written at once even though the host is busy, and nothing is queued
// or mirrored. With it clear, data is applied to the mirror and nothing is written.
TEST(StateQuery, QueryDataIsSentDirectlyOrAppliedLocally)
{
    CleanFlags flags;
    RecordingMirror mirror;
    RecordingHost host;
    host.idle = false; // a command would wait in the queue; a query does not
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK"});
    EXPECT_EQ(f.link.ProcessQueryData(nullptr, true, false, 100), eERR_POINTER_INVALID);
    eSysErrors err = eERR_OK;
    FrameXMLData empty(nullptr, &err);
    EXPECT_EQ(f.link.ProcessQueryData(&empty, true, false, 100), eERR_OK);
    EXPECT_TRUE(f.Writes().empty());
    EXPECT_EQ(f.link.ProcessQueryData(Setting(7).get(), true, false, 100), eERR_OK);
    EXPECT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(f.link.GetQueuedCount(), 0u);
    EXPECT_TRUE(mirror.Docs().empty());
    EXPECT_EQ(f.link.ProcessQueryData(Setting(9).get(), false, false, 100), eERR_OK);
    EXPECT_EQ(f.Writes().size(), 1u);
    ASSERT_EQ(mirror.Docs().size(), 1u);
    EXPECT_NE(mirror.Docs()[0].find("<TestUINT8>9</TestUINT8>"), std::string::npos);
}

// Every section carries kPath, and each key carries the requested marks. XML_QUERY_SETTINGS
// becomes Query 2 and XML_QUERY_ALL becomes Query 3. Key -1 asks for every key of the bank: keys 0
// and 1 for a full mixer, and the single DSK key for the half mixer.
TEST(StateQuery, KeyStateQueryShapes)
{
    CleanFlags flags;
    // A key of a full bank, asked for with the query's own marks.
    auto key = [](int k, int type, bool rec) { return Sec("Key", k, Ask(type, rec)); };
    // Background section: the preset and program source sections, each with the requested marks.
    auto bg = [](int type, bool rec) {
        return Sec("BG", 0, kPath + Sec("PSTSrc", 0, Ask(type, rec)) + Sec("PGMSrc", 0, Ask(type, rec)));
    };
    auto doc = [](const std::string& bankLabel, int bank, const std::string& body) {
        return FrameDoc(Val("CmdType", "3") + kPath + Sec("MECard", 0, kPath + Sec(bankLabel, bank, kPath + body))) +
               "\r\n";
    };
    // A bank index of 1 is the row named "bank 2".
    struct Row
    {
        const char* name;
        ePanelType panel;
        int bank;
        int key;
        eXMLQueryType type;
        bool rec;
        std::string wire;
    } rows[] = {
        {"one key of bank 2", MIXER_PANEL, 1, 1, XML_QUERY_SETTINGS, false,
         doc("FME", 1, key(1, 2, false) + bg(2, false))},
        {"every key of bank 1", MIXER_PANEL, 0, -1, XML_QUERY_SETTINGS, false,
         doc("FME", 0, key(0, 2, false) + key(1, 2, false) + bg(2, false))},
        {"every key of the half mixer", HALF_MIXER_PANEL, 0, -1, XML_QUERY_ALL, true,
         doc("HME", 0, Sec("DSK", 0, kPath + Sec("Key", 0, Ask(3, true))) + bg(3, true))},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // A short reply is parsed all the same (a key-state reply can be short).
        f.Script({FrameDoc(Val("CmdType", "4"))});
        EXPECT_EQ(f.link.QueryKeyState(r.panel, r.bank, r.key, r.type, r.rec), eERR_OK);
        ASSERT_EQ(f.Writes().size(), 1u);
        EXPECT_EQ(f.Writes()[0], r.wire);
        // Only the reply reaches the mirror, never the query.
        ASSERT_EQ(mirror.Docs().size(), 1u);
        EXPECT_EQ(mirror.Docs()[0].find("<Query>"), std::string::npos);
    }
    // A full mixer takes keys -1 to 1 and a half mixer only key 0, so these keys are out of range.
    // AUX and custom panels are refused whatever the key. None of them writes anything.
    struct Bad
    {
        ePanelType panel;
        int key;
    } bad[] = {{MIXER_PANEL, 2}, {MIXER_PANEL, -2}, {HALF_MIXER_PANEL, 1}, {AUX_PANEL, 0}, {CUSTOM_PANEL, 0}};
    for (const Bad& b : bad)
    {
        FakeLink f(eFrameLinkRole::Main);
        EXPECT_EQ(f.link.QueryKeyState(b.panel, 0, b.key, XML_QUERY_SETTINGS, false), eERR_OUT_OF_RANGE)
            << b.panel << "/" << b.key;
        EXPECT_TRUE(f.Writes().empty());
    }
}

// Save sends a bare Save flag. Upgrade strips the leading spaces from the file name, and a blank
// name gives an empty message.
TEST(StateQuery, SaveAndUpgradeDocuments)
{
    CleanFlags flags;
    CheckGolden({
        {"save", [](FrameComm& l) { return l.SaveEMEM(nullptr); }, Msg(1, Flag("Save")), false},
        {"upgrade", [](FrameComm& l) { return l.UpgradeCode("   zrm-8.5.tgz"); },
         Msg(1, Val("Install", "zrm-8.5.tgz")), false},
        {"upgrade without a name", [](FrameComm& l) { return l.UpgradeCode("  "); }, Msg(1, ""), false},
    });
    // A file name is not the frame's to take.
    const Sent named = RunBuilder([](FrameComm& l) { return l.SaveEMEM("mem.xml"); });
    EXPECT_EQ(named.result, eERR_NOT_APPLICABLE);
    EXPECT_TRUE(named.writes.empty());
    // The upgrade polls once: no immediate reply is a time-out, the link stays.
    FakeLink f(eFrameLinkRole::Main);
    // Unlike an unanswered state query, an unanswered upgrade returns eERR_TIMEOUT but keeps the
    // socket open.
    EXPECT_EQ(f.link.UpgradeCode("a.tgz"), eERR_TIMEOUT);
    EXPECT_TRUE(f.link.IsSocketOpen());
}

// With the send flag set, the document is written and, once the frame answered, also applied to
// the mirror. With it clear, it is only applied. A null document returns eERR_POINTER_INVALID.
TEST(StateQuery, MemoryDocumentGoesOutOrIsAppliedLikeAnyCommand)
{
    CleanFlags flags;
    RecordingMirror mirror;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK"});
    EXPECT_EQ(f.link.TxEMEM(Setting(3).get(), true, true), eERR_OK);
    EXPECT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(mirror.Docs().size(), 1u); // applied after the frame took it
    EXPECT_EQ(f.link.TxEMEM(Setting(4).get(), false, true), eERR_OK);
    EXPECT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(mirror.Docs().size(), 2u);
    EXPECT_EQ(f.link.TxEMEM(nullptr, true, true), eERR_POINTER_INVALID);
}

// --- the periodic service --------------------------------------------------------------------

// A host with a memory manager whose processing flag tests set.
class ServiceHost : public RecordingHost
{
public:
    // The two host answers the periodic service consults, settable per test through the fields
    // below.
    bool HasMemoryManager() override { return memoryManager; }
    bool GetMemoryProcessingInProgress() override { return memoryBusy; }
    bool memoryManager = true;
    bool memoryBusy = false;
};

// Runs passes until the link wrote something; the pass number (1-based) of
// the first write, 0 if none within the limit.
int PassesUntilWrite(FakeLink& f, int limit)
{
    for (int pass = 1; pass <= limit; ++pass)
    {
        f.link.ProcessUI();
        if (!f.Writes().empty())
            return pass;
    }
    return 0;
}

// The first write comes on pass 352 and is the keepalive: a 48-byte CmdType 5 document. Sending it
// resets the connection-check count to 0.
TEST(PeriodicService, KeepaliveOnThePassAfterTheCounterPassed350)
{
    CleanFlags flags;
    ServiceHost host;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK"});
    EXPECT_EQ(PassesUntilWrite(f, 400), 352);
    ASSERT_EQ(f.Writes().size(), 1u);
    EXPECT_EQ(f.Writes()[0], f.link.GetKeepaliveText());
    EXPECT_EQ(f.Writes()[0], FrameDoc(Val("CmdType", "5")) + "\r\n");
    EXPECT_EQ(f.Writes()[0].size(), 48u);
    EXPECT_EQ(f.link.GetCheckConnectionCount(), 0u);
}

// Each suppression sends nothing within 352 passes, yet the count still reads 0 afterwards.
TEST(PeriodicService, KeepaliveSuppressionsStillResetTheCounter)
{
    CleanFlags flags;
    struct Row
    {
        const char* name;
        eFrameLinkRole role;
        bool memoryBusy;
        bool queryRunning;
    } rows[] = {
        {"memory being applied", eFrameLinkRole::Main, true, false},
        {"state query running", eFrameLinkRole::Main, false, true},
        {"not the main link", eFrameLinkRole::Async, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ServiceHost host;
        host.memoryBusy = r.memoryBusy;
        // Set and cleared within each row, because CleanFlags resets the query flag only when the
        // whole test ends.
        SetQueryStateInProgress(r.queryRunning);
        FakeLink f(r.role);
        EXPECT_EQ(PassesUntilWrite(f, 352), 0);
        EXPECT_EQ(f.link.GetCheckConnectionCount(), 0u); // reset on the 352nd pass
        SetQueryStateInProgress(false);
    }
}

// While the fast link waits for its reply, the main link sends no keepalive, but its count is
// still reset.
TEST(PeriodicService, NoKeepaliveWhileTheFastLinkWaitsForItsReply)
{
    CleanFlags flags;
    ServiceHost host;
    // The process-wide fast link over an in-memory socket, held in an
    // exchange until its reply is scripted.
    auto wire = std::make_shared<FakeWire>();
    FrameComm* pFast = GetFastFrameComm();
    pFast->SetSocketFactory([wire](UINT32, UINT32, const std::string&) { return std::make_unique<FakeLinkSocket>(wire); });
    ASSERT_EQ(pFast->OpenNewSocket(0x7F000001, 9880), eERR_OK);
    // The very long timeout keeps this exchange pending until the reply is pushed, so the fast
    // link stays non-idle.
    std::thread busy([pFast] { pFast->TxDataGetResponse("x", 1, 100000000, false, false); });
    // The passes must not start before the exchange is under way; otherwise the fast link would
    // still read idle.
    ASSERT_TRUE(LoopbackFrame::WaitFor([pFast] { return !pFast->GetIdleFlag(); }, std::chrono::seconds(2)));

    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(PassesUntilWrite(f, 352), 0);
    EXPECT_EQ(f.link.GetCheckConnectionCount(), 0u);

    {
        // The wire's lock is taken because the busy thread reads this queue concurrently.
        std::lock_guard<std::mutex> lock(wire->lock);
        wire->reads.push_back("OK");
    }
    busy.join();
    EXPECT_TRUE(pFast->GetIdleFlag());
    // Closes the socket and clears the factory so the process-wide fast link is left as other
    // tests expect it.
    pFast->CloseSocket();
    pFast->SetSocketFactory(nullptr);
}

// Without a memory manager, nothing is sent in 400 passes and the count stays 0. Once the manager
// is back, ten passes count to 10.
TEST(PeriodicService, NothingWithoutMemoryManagerAndABusyLinkRestartsTheCount)
{
    CleanFlags flags;
    ServiceHost host;
    host.memoryManager = false;
    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(PassesUntilWrite(f, 400), 0);
    EXPECT_EQ(f.link.GetCheckConnectionCount(), 0u);
    host.memoryManager = true;
    for (int i = 0; i < 10; ++i)
        f.link.ProcessUI();
    EXPECT_EQ(f.link.GetCheckConnectionCount(), 10u);
}

// A frame mirror that reports itself ready with a ready multiviewer whose
// clock is not set.
struct ClockFrame
{
    ClockFrame() : settings(std::make_unique<FrameSettings>()), status(std::make_unique<FrameStatus>())
    {
        status->SetFrameState(Frame_Ready);
        status->m_MVCardStatus.m_CardStatus.SetCardState(Card_Ready);
        model = std::make_unique<MirrorFrameModel>(settings.get(), status.get());
        SetCtrlFrameModel(model.get());
    }
    ~ClockFrame() { SetCtrlFrameModel(nullptr); }
    std::unique_ptr<FrameSettings> settings;
    std::unique_ptr<FrameStatus> status;
    std::unique_ptr<MirrorFrameModel> model;
};

// The clock command goes out on pass 20 only when the frame and the multiviewer card are ready and
// the clock is not set. The fixed time 13:07:59 gives Minute "7", without zero padding.
TEST(PeriodicService, ClockIsSetOnTheTwentiethIdlePassOnlyWhileTheFrameWantsIt)
{
    CleanFlags flags;
    FrameComm::SetLocalTimeSource([](int* h, int* m, int* s) {
        *h = 13;
        *m = 7;
        *s = 59;
        return true;
    });
    const std::string clock =
        Msg(1, Sec("MVCard", 0, Sec("MVClock", 0, Val("Hour", "13") + Val("Minute", "7") + Val("Second", "59"))));
    struct Row
    {
        const char* name;
        FrameState state;
        CardState mv;
        UINT8 clockSet;
        int firstWrite; // pass of the clock command, 0 for none in 40 passes
    } rows[] = {
        {"frame wants the clock", Frame_Ready, Card_Ready, 0, 20},
        {"clock already set", Frame_Ready, Card_Ready, 1, 0},
        {"frame not ready", Frame_Busy, Card_Ready, 0, 0},
        {"multiviewer loading", Frame_Ready, Card_Loading, 0, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ServiceHost host;
        ClockFrame frame;
        frame.status->SetFrameState(r.state);
        frame.status->m_MVCardStatus.m_CardStatus.SetCardState(r.mv);
        frame.status->m_MVCardStatus.m_MVClockStatus.SetClockIsSet(r.clockSet);
        FakeLink f(eFrameLinkRole::Main);
        f.Script({"OK"});
        EXPECT_EQ(PassesUntilWrite(f, 40), r.firstWrite);
        if (r.firstWrite)
        {
            ASSERT_EQ(f.Writes().size(), 1u);
            EXPECT_EQ(f.Writes()[0], clock);
        }
    }
}

TEST(PeriodicService, InvalidLocalTimeSendsNothing)
{
    CleanFlags flags;
    std::vector<std::string> errors;
    // The previous sink is restored before the checks, so the lambda holding a reference to errors
    // is never called after this test.
    const LogSink previous = SetLogSink([&](const LogLine& line) { errors.push_back(line.text); });
    // Hour 24 is outside a valid time, so the service logs an error and sends no clock command
    // within 40 passes.
    FrameComm::SetLocalTimeSource([](int* h, int* m, int* s) {
        *h = 24;
        *m = 0;
        *s = 0;
        return true;
    });
    ServiceHost host;
    ClockFrame frame;
    FakeLink f(eFrameLinkRole::Main);
    EXPECT_EQ(PassesUntilWrite(f, 40), 0);
    SetLogSink(previous);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Current Time is invalid - do not update Frame's time!"),
              errors.end());
}

// Commands sent during a query are held back. On the pass that would set the clock, they go out
// first, in order, and their exchanges restart the count, so the clock comes 20 passes later.
TEST(PeriodicService, CommandsQueuedDuringTheQueryGoFirstOnTheNextPassBeforeTheClock)
{
    CleanFlags flags;
    FrameComm::SetLocalTimeSource([](int* h, int* m, int* s) {
        *h = *m = *s = 1;
        return true;
    });
    ServiceHost host;
    ClockFrame frame;
    FakeLink f(eFrameLinkRole::Main);
    f.Script({"OK", "OK", "OK"});
    SetQueryStateInProgress(true);
    EXPECT_EQ(f.link.SendXMLData(Setting(1).get(), false, 100), eERR_OK);
    EXPECT_EQ(f.link.SendXMLData(Setting(2).get(), false, 100), eERR_OK);
    EXPECT_TRUE(f.Writes().empty());
    SetQueryStateInProgress(false);
    // The pass that would set the clock: the queue goes first, and its
    // exchanges restart the count, so the clock waits for 20 more passes.
    for (int i = 0; i < 19; ++i)
        f.link.IncCheckConnectionCount();
    EXPECT_EQ(f.link.ProcessUI(), eERR_OK);
    ASSERT_EQ(f.Writes().size(), 2u);
    EXPECT_NE(f.Writes()[0].find("<TestUINT8>1</TestUINT8>"), std::string::npos);
    EXPECT_NE(f.Writes()[1].find("<TestUINT8>2</TestUINT8>"), std::string::npos);
    EXPECT_EQ(f.link.GetQueuedCount(), 0u);
    // Nineteen passes after the flush write nothing; the next pass, the twentieth, writes the
    // MVClock command.
    for (int i = 0; i < 19; ++i)
        f.link.ProcessUI();
    EXPECT_EQ(f.Writes().size(), 2u);
    f.link.ProcessUI();
    const std::vector<std::string> writes = f.Writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_NE(writes[2].find("<MVClock Num=\"0\">"), std::string::npos) << writes[2];
}

} // namespace
