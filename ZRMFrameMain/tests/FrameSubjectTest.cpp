/*
 * Tests FrameSubjectInterface through an empty subclass, together with FrameEventHold, the
 * post-check group flags and the listener event table. The subject checks cover the 15-observer
 * limit and its log, null and duplicate registration, number and formatted texts cut to 511
 * characters exactly as snprintf writes them, copies that share observers, and removal in both
 * directions when an observer or a subject is destroyed. Hold checks cover per-thread deferral,
 * nesting, ordering and work posted between changes. RecordingObserver keeps each event with its
 * text, and LogCapture collects log output for comparison.
 */
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/ChunkSignal.h"
#include "frameobj/FrameListenerEvent.h"
#include "frameobj/FrameSubject.h"
#include "platform/Log.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// Adds nothing; it only makes the interface constructible here, so every behaviour tested is the
// base's.
class Subject : public FrameSubjectInterface
{
};

TEST(FrameSubject, FifteenObserversInOrderTheSixteenthRefused)
{
    LogCapture log;
    Subject subject;
    // Sixteen observers against a limit of fifteen: only the last registration is refused.
    std::array<RecordingObserver, 16> observers;
    for (RecordingObserver& o : observers)
        subject.RegisterObserver(&o);
    // The whole log is exactly one message, so only one registration was refused.
    EXPECT_EQ(log.All(), "Error! RegisterObserver: Reach max observer");

    // Each observer notes the position of its call in one shared sequence.
    struct Ordered : FrameObserverInterface
    {
        std::vector<int>* order;
        int id;
        // Appends this observer's id to the shared vector, so the vector records the call order.
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char*) override
        {
            order->push_back(id);
            return eERR_OK;
        }
    };
    std::vector<int> order;
    std::array<Ordered, 16> ordered;
    Subject second;
    for (int i = 0; i < 16; ++i)
    {
        ordered[i].order = &order;
        ordered[i].id = i;
        second.RegisterObserver(&ordered[i]);
    }
    // All sixteen were offered, yet only ids 0 to 14 are called, in registration order.
    second.UpdateObservers(FRAME_STATUS, 1);
    std::vector<int> expected(15);
    for (int i = 0; i < 15; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);

    // The variadic form formats 3 and "x" into the single text "3 x".
    subject.UpdateObserversF(SOURCE_ALL, "%d %s", 3, "x");
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(observers[i].Events(), (std::vector<Recorded>{{SOURCE_ALL, "3 x"}})) << i;
    EXPECT_TRUE(observers[15].Events().empty());
    // One buffer for all.
    for (int i = 1; i < 15; ++i)
        EXPECT_EQ(observers[i].Buffers()[0], observers[0].Buffers()[0]);
}

// A null registration is ignored without any log; registering the same observer twice logs the
// duplicate and leaves a count of 1.
TEST(FrameSubject, DuplicateRefusedNullIgnored)
{
    LogCapture log;
    Subject subject;
    RecordingObserver a;
    subject.RegisterObserver(nullptr);
    EXPECT_EQ(log.All(), "");
    subject.RegisterObserver(&a);
    subject.RegisterObserver(&a);
    EXPECT_EQ(log.All(), "RegisterObserver: catch duplicate");
    EXPECT_EQ(subject.ObserverCount(), 1);
    // The std::string overload delivers its text unchanged.
    subject.UpdateObservers(FRAME_NETMASK, std::string("255.255.0.0"));
    EXPECT_EQ(a.Events(), (std::vector<Recorded>{{FRAME_NETMASK, "255.255.0.0"}}));
}

TEST(FrameSubject, NumbersAndCutTexts)
{
    Subject subject;
    RecordingObserver a;
    subject.UpdateObservers(FRAME_STATUS, 5); // nobody listens: nothing happens
    subject.RegisterObserver(&a);
    // Unsigned values are rendered as signed 32-bit: 4294967295 gives "-1" and 2147483648 gives
    // "-2147483648".
    subject.UpdateObservers(FRAME_STATUS, static_cast<UINT32>(4294967295u));
    subject.UpdateObservers(FRAME_STATUS, static_cast<UINT32>(2147483648u));
    subject.UpdateObservers(FRAME_STATUS, static_cast<INT32>(-7));
    const std::string long600(600, 'a');
    // 600 characters come back cut to 511.
    subject.UpdateObserversF(FRAME_SW_VERSION, "%s", long600.c_str());
    // Four events: the update sent before registration reached no one.
    ASSERT_EQ(a.Events().size(), 4u);
    EXPECT_EQ(a.Events()[0].text, "-1");
    EXPECT_EQ(a.Events()[1].text, "-2147483648");
    EXPECT_EQ(a.Events()[2].text, "-7");
    EXPECT_EQ(a.Events()[3].text, std::string(511, 'a'));
}

// The texts written without vsnprintf ("%d", "%s" and plain characters) and
// those left to it come out as snprintf writes them, cut to 511 characters,
// whether delivered at once or kept under a hold.
TEST(FrameSubject, FormattedTextsAsSnprintfWritesThem)
{
    // Lengths chosen to meet the 511 limit: 509 plus "12" fills it exactly and "123" loses its
    // last digit; 503 plus "1.000000" (8 characters) fills it and "10.000000" overflows by one;
    // 502 plus the 9-character "%9.1f" fills it.
    const std::string s509(509, 's');
    const std::string s511(511, 'x');
    const std::string s502(502, 'w');
    const std::string s503(503, 'f');
    // Volatile keeps the null pointer unknown to the compiler, so it reaches the formatting at run
    // time in both the expected and the delivered text.
    const char* volatile none = nullptr;
    struct Case
    {
        const char* what;
        std::function<void(char*)> expected;
        std::function<void(Subject&)> raise;
    };
// Each case uses its arguments three ways: as a stringified label, through snprintf into a
// kTextBufferSize buffer for the expected text, and through UpdateObserversF. The expected text is
// therefore whatever this C library writes, including its output for a null "%s".
#define FORMAT_CASE(...)                                                                                            \
    Case                                                                                                            \
    {                                                                                                               \
        #__VA_ARGS__, [&](char* want) { std::snprintf(want, FrameSubjectInterface::kTextBufferSize, __VA_ARGS__); }, \
            [&](Subject& subject) { subject.UpdateObserversF(FRAME_STATUS, __VA_ARGS__); }                          \
    }
    const Case cases[] = {
        FORMAT_CASE("%d %d %d", 0, -2147483647 - 1, 2147483647),
        FORMAT_CASE("%d|%d|%s", 4, -5, "name"),
        FORMAT_CASE("%d %d ", 1, 2),
        FORMAT_CASE("plain"),
        FORMAT_CASE("%d|%d|%d|%5.2f", 1, 2, 3, 2.345),
        FORMAT_CASE("100%% %d", 7),
        FORMAT_CASE("%s|%d", none, 3),
        FORMAT_CASE("%s%d", s509.c_str(), 12),   // fills the text exactly
        FORMAT_CASE("%s%d", s509.c_str(), 123),  // cut inside the number
        FORMAT_CASE("%s", s511.c_str()),         // exactly 511
        FORMAT_CASE("%s!", s511.c_str()),        // one too many
        FORMAT_CASE("%d%s", 9, s511.c_str()),    // cut inside the name
        FORMAT_CASE("%f %f %f %f", 0.0, -0.0, 0.1, -2.5),
        FORMAT_CASE("%f|%f|%f|%f", 1e20, 3.4e38, 1e-30, -1e-30),
        FORMAT_CASE("%d %f %d", 4, static_cast<double>(7.77f), -1),
        FORMAT_CASE("%f %f %f", 1.0 / 3, 0.0000005, 0.0000015),
        FORMAT_CASE("%f", 1.7976931348623157e308), // the longest
        FORMAT_CASE("%f %f %f", std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN()),
        FORMAT_CASE("%s%f", s503.c_str(), 1.0),  // fills the text exactly
        FORMAT_CASE("%s%f", s503.c_str(), 10.0), // cut inside the number
        FORMAT_CASE("%3.6f|%5.2f|%5.2f|%5.2f", 2.2, 0.125, -1.5, 12345.678),
        FORMAT_CASE("%.2f|%.0f|%.f|%12f|%.10f", 2.345, 2.5, 3.5, -0.5, 1.0 / 7),
        FORMAT_CASE("%05.2f|%-6.1f|%+f|% f|%lf", 1.5, 2.5, 3.5, 4.5, 5.5), // flags and lengths: left to vsnprintf
        FORMAT_CASE("%s%9.1f", s502.c_str(), 1.0),  // padded to fill the text exactly
        FORMAT_CASE("%s%9.1f", s503.c_str(), 1.0),  // cut inside the padding
        FORMAT_CASE("%100.1f %d", 1.0, 2),
        FORMAT_CASE("100%% %f", 1.0),
    };
#undef FORMAT_CASE
    for (const Case& c : cases)
    {
        char want[FrameSubjectInterface::kTextBufferSize];
        c.expected(want);
        // Each case runs twice, delivered at once and held until Release, each run with a fresh
        // subject and observer.
        for (const bool bHeld : {false, true})
        {
            Subject subject;
            RecordingObserver a;
            subject.RegisterObserver(&a);
            if (bHeld)
                FrameEventHold::Hold();
            c.raise(subject);
            if (bHeld)
            {
                // While held, nothing reaches the observer; the single event must appear only
                // after Release.
                EXPECT_TRUE(a.Events().empty());
                FrameEventHold::Release();
            }
            // ASSERT so that a missing event stops the case before it is indexed.
            ASSERT_EQ(a.Events().size(), 1u) << c.what;
            EXPECT_EQ(a.Events()[0].text, want) << c.what << (bHeld ? " held" : "");
        }
    }
}

TEST(FrameSubject, CopyNotifiesTheSameObserversAndFailuresDoNotStopDelivery)
{
    Subject subject;
    // This observer returns eERR_OUT_OF_RANGE on every update, yet the observer after it must
    // still be called.
    RecordingObserver failing(eERR_OUT_OF_RANGE), b;
    subject.RegisterObserver(&failing);
    subject.RegisterObserver(&b);
    // The copy is registered with both observers, so updating it reaches the same two.
    Subject copy(subject);
    copy.UpdateObservers(BLACK_LOS, 1);
    EXPECT_EQ(failing.Events().size(), 1u);
    EXPECT_EQ(b.Events(), (std::vector<Recorded>{{BLACK_LOS, "1"}}));
}

// An observer that goes withdraws from every subject (a copy's too), even
// with a change of the subject still held; one deleted by another's update
// is not called for the rest of that delivery, and the one after it still
// is; a subject that goes is forgotten by its observers. ASan reports any
// call into a deleted one.
TEST(FrameSubject, ObserversAndSubjectsThatGoAreNeverCalledAgain)
{
    Subject subject;
    auto gone = std::make_unique<RecordingObserver>();
    RecordingObserver stays;
    subject.RegisterObserver(gone.get());
    subject.RegisterObserver(&stays);
    Subject copy(subject);
    // The copy counts as a second subject of the observer.
    EXPECT_EQ(gone->SubjectCount(), 2u);
    {
        // The update is held while its observer is destroyed; when the hold ends, only the
        // observer that stays receives "1".
        FrameEventHold hold;
        subject.UpdateObservers(BLACK_LOS, 1);
        gone.reset();
    }
    // The copy also dropped the destroyed observer, so only the one that stays receives "2".
    copy.UpdateObservers(BLACK_LOS, 2);
    EXPECT_EQ(subject.ObserverCount(), 1);
    EXPECT_EQ(copy.ObserverCount(), 1);
    EXPECT_EQ(stays.Events(), (std::vector<Recorded>{{BLACK_LOS, "1"}, {BLACK_LOS, "2"}}));

    // The first observer's update deletes the second: the third is called.
    struct Deleting : FrameObserverInterface
    {
        // A pointer to the owning unique_ptr, so reset destroys a registered observer in the
        // middle of a delivery.
        std::unique_ptr<RecordingObserver>* victim = nullptr;
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char*) override
        {
            victim->reset();
            return eERR_OK;
        }
    };
    Subject second;
    auto victim = std::make_unique<RecordingObserver>();
    RecordingObserver third;
    Deleting deleting;
    deleting.victim = &victim;
    second.RegisterObserver(&deleting);
    second.RegisterObserver(victim.get());
    second.RegisterObserver(&third);
    // Order is deleter, victim, third: the victim is destroyed before its turn, and third must
    // still be reached.
    second.UpdateObservers(FRAME_STATUS, 3);
    EXPECT_EQ(third.Events(), (std::vector<Recorded>{{FRAME_STATUS, "3"}}));
    // The victim's destruction removed it, leaving the deleter and third.
    EXPECT_EQ(second.ObserverCount(), 2);

    // Withdrawn by hand, then registered again.
    second.UnregisterObserver(&third);
    // A second removal of the same observer and a removal of null are both no-ops.
    second.UnregisterObserver(&third);
    second.UnregisterObserver(nullptr);
    EXPECT_FALSE(second.IsObserver(&third));
    second.UpdateObservers(FRAME_STATUS, 4);
    EXPECT_EQ(third.Events().size(), 1u);
    second.RegisterObserver(&third);
    second.UpdateObservers(FRAME_STATUS, 5);
    EXPECT_EQ(third.Events().size(), 2u);

    // A subject that goes first: its observer forgets it and goes cleanly.
    RecordingObserver outlives;
    {
        Subject shortLived;
        shortLived.RegisterObserver(&outlives);
        Subject assigned;
        // Assignment copies the observer list, so outlives now counts two subjects.
        assigned = shortLived;
        EXPECT_EQ(outlives.SubjectCount(), 2u);
    }
    // Both subjects are destroyed at scope end and each withdraws from outlives, so its own
    // destruction touches neither.
    EXPECT_EQ(outlives.SubjectCount(), 0u);
}

// While a thread holds, its changes wait; the outermost hold's end hands
// them over in the order raised, on that thread, with work posted between
// them in its place. A change an observer raises meanwhile follows the one
// that caused it; other threads are not held.
TEST(FrameEventHold, HeldChangesArriveInOrderWhenTheOutermostHoldEnds)
{
    Subject first;
    Subject second;
    std::vector<std::string> seen;
    struct Noting : FrameObserverInterface
    {
        std::vector<std::string>* seen;
        std::string name;
        Subject* echo = nullptr;
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
        {
            seen->push_back(name + ":" + (szText ? szText : "(null)"));
            // Only the text "2" triggers the echo, and the echo is raised under its own nested
            // hold while earlier changes are being handed over.
            if (echo && std::string(szText ? szText : "") == "2")
            {
                // Raised while the changes before it are handed over: it
                // follows all of them, as the mirror took it after them.
                FrameEventHold hold;
                echo->UpdateObservers(BLACK_LOS, std::string("echo"));
            }
            return eERR_OK;
        }
    };
    Noting a;
    a.seen = &seen;
    a.name = "a";
    a.echo = &second;
    Noting b;
    b.seen = &seen;
    b.name = "b";
    first.RegisterObserver(&a);
    second.RegisterObserver(&b);
    {
        FrameEventHold outer;
        first.UpdateObservers(FRAME_STATUS, 1);
        {
            FrameEventHold inner;
            second.UpdateObserversF(FRAME_STATUS, "%d", 2);
            first.UpdateObservers(FRAME_STATUS, 2);
            // Queued among the held changes, so it runs between "a:2" and the change that follows
            // it.
            FrameEventHold::RunAfterRelease([&] { seen.push_back("work"); });
        }
        EXPECT_TRUE(seen.empty()) << "the inner hold's end hands nothing over";
        // A null text is delivered as null; Noting prints it as "(null)".
        first.UpdateObservers(FRAME_STATUS, static_cast<const char*>(nullptr));
        // The other thread holds nothing, so its change reaches b at once, while this thread's
        // changes still wait.
        std::thread other([&] { second.UpdateObservers(FRAME_STATUS, 9); });
        other.join();
        EXPECT_EQ(seen, std::vector<std::string>{"b:9"}) << "another thread is not held";
        // Depth counts this thread's nested holds; the inner hold has ended, leaving 1.
        EXPECT_EQ(FrameEventHold::Depth(), 1);
    }
    EXPECT_EQ(FrameEventHold::Depth(), 0);
    // "b:9" came first from the other thread; the held changes follow in the order raised, with
    // "work" in its place. The echo raised during "a:2" goes after everything already queued, so
    // "b:echo" is last.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:9", "a:1", "b:2", "a:2", "work", "a:(null)", "b:echo"}));

    // Without a hold everything is at once, work included.
    seen.clear();
    first.UpdateObservers(FRAME_STATUS, 5);
    FrameEventHold::RunAfterRelease([&] { seen.push_back("work"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a:5", "work"}));
    // A release without a hold is ignored.
    FrameEventHold::Release();
    // The unmatched Release leaves the depth at 0, not negative.
    EXPECT_EQ(FrameEventHold::Depth(), 0);
}

TEST(PostCheck, EachGroupItsOwnFlagAndTheRestShareTheUnspecified)
{
    struct Case
    {
        int raised;
        std::vector<eChunkSignalType> expected;
    };
    // Each named group raises only itself; values outside the enumeration, 9 and -1, fall into the
    // unspecified group.
    const Case cases[] = {
        {CHUNK_DVE_CARD, {CHUNK_DVE_CARD}},       {CHUNK_ME_CARD, {CHUNK_ME_CARD}},
        {CHUNK_MVR_CARD, {CHUNK_MVR_CARD}},       {CHUNK_NAC_CARD, {CHUNK_NAC_CARD}},
        {CHUNK_BUCKETS, {CHUNK_BUCKETS}},         {CHUNK_FRAME_TOP, {CHUNK_FRAME_TOP}},
        {CHUNK_STILLS, {CHUNK_STILLS}},           {CHUNK_UNSPECIFIED, {CHUNK_UNSPECIFIED}},
        {9, {CHUNK_UNSPECIFIED}},                 {-1, {CHUNK_UNSPECIFIED}},
    };
    for (const Case& c : cases)
    {
        // All flags are reset before each case, so only that case's group can show.
        InitPostCheckVars();
        SetPostCheck(true, static_cast<eChunkSignalType>(c.raised));
        EXPECT_EQ(RaisedGroups(), c.expected) << c.raised;
        // 42 is not a named group, so asking about it reads the shared unspecified flag: true only
        // in the cases that raised unspecified.
        EXPECT_EQ(GetPostCheck(static_cast<eChunkSignalType>(42)), c.expected == std::vector{CHUNK_UNSPECIFIED});
        SetPostCheck(false, static_cast<eChunkSignalType>(c.raised));
        EXPECT_TRUE(RaisedGroups().empty()) << c.raised;
    }
    SetPostCheck(true, CHUNK_ME_CARD);
    SetPostCheck(true, CHUNK_STILLS);
    // One call clears every raised group at once.
    InitPostCheckVars();
    EXPECT_TRUE(RaisedGroups().empty());
}

TEST(FrameListenerEvent, AllEventsNumberedAsTheObserversExpect)
{
    EXPECT_EQ(frameobj::kFrameListenerEventCount, 259u);
    std::set<int> numbers;
    std::set<std::string> names;
// For each entry of the event table, records its number and name and checks that looking up the
// number returns that name.
#define FRAME_TEST_EVENT(name, number)                                                                              \
    numbers.insert(number);                                                                                        \
    names.insert(#name);                                                                                           \
    EXPECT_STREQ(frameobj::FrameListenerEventName(number), #name);
    FRAME_LISTENER_EVENTS(FRAME_TEST_EVENT)
#undef FRAME_TEST_EVENT
    EXPECT_EQ(numbers.size(), 259u);
    // Both sets hold as many entries as the table, so no number and no name occurs twice.
    EXPECT_EQ(names.size(), 259u);
    // Spot checks across the areas, gaps included.
    const std::pair<eFrameListenerEvent, int> spots[] = {
        {FRAME_CONNECTED, 0},    {SYS_DDR_MEMORY_STATE, 23}, {SOURCE_TYPE, 50},     {SOURCE_BUCKET_ALL, 61},
        {FREEZE_INPUT, 100},     {VID_INPUT_GAMMA, 130},     {MAP_AUX_BUS_EVENT, 159}, {DVE_LINK_INFO, 200},
        {SHADOW_RECT, 225},      {MIXER_TBAR_POSITION, 300}, {COLOR_YCBCR, 358},    {COLOR_BUCKET_YCBCR, 359},
        {MEM_LOAD_NUM, 400},     {DSK_EXT_MODE, 423},        {REF_OUT_VIDEO_REF, 500}, {REF_OUT_REF_TYPE, 509},
        {MVR_LAYOUT, 550},       {MVR_CLOCK_IS_SET, 561},    {UOC_MOTION_THRESHOLD, 600}, {UOC_DEINTERLACER_STATUS, 609},
        {WS_NAME, 650},          {WS_SOURCE_V_POS, 659},     {STL_MGR_STATE, 700},  {STL_STORE_FMT_VALID, 705},
        {SHOW_MENU, 1000},       {SHOW_POPUP_MESSAGE, 1001}, {MASTER_ME2_CTRL, 1100}, {ME_LOCK_MODE, 1102},
    };
    for (const auto& [event, number] : spots)
        EXPECT_EQ(static_cast<int>(event), number);
    // 24 lies in a gap of the table and -1 before its start; both lookups give null.
    EXPECT_EQ(frameobj::FrameListenerEventName(24), nullptr);
    EXPECT_EQ(frameobj::FrameListenerEventName(-1), nullptr);
}
} // namespace
