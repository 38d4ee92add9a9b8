// The T-bar tracking: both strokes, the dropped steps of 1, the stroke's
// ends, the dead flag, the first reading, InitTBAR, and the two threads that
// meet in it.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "ctrlpanel/TBarTracking.h"

namespace
{
// A frame link that records the positions sent.
struct RecordingLink
{
    // Each call to the returned sender adds one "panel bank position" line under the mutex and
    // reports eERR_OK, so the link must outlive any TBarTracking given this sender.
    TBarTracking::Sender Sender()
    {
        return [this](ePanelType ePanel, int iBank, INT32 iPosition) {
            std::lock_guard<std::mutex> lock(mutex);
            sent.push_back(std::to_string(int(ePanel)) + " " + std::to_string(iBank) + " " + std::to_string(iPosition));
            return eERR_OK;
        };
    }
    // std::exchange leaves the list empty, so each Take returns only what was sent since the
    // previous Take.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(sent, {});
    }
    std::mutex mutex;
    std::vector<std::string> sent;
};

// Builds the lines in the sender's format, one per value, for comparing with Take.
std::vector<std::string> Positions(ePanelType ePanel, int iBank, std::vector<int> values)
{
    std::vector<std::string> out;
    for (int v : values)
        out.push_back(std::to_string(int(ePanel)) + " " + std::to_string(iBank) + " " + std::to_string(v));
    return out;
}

TEST(TBarTracking, BothStrokesSendZeroToTopAndFlipAtTheirEnds)
{
    for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
    {
        RecordingLink link;
        // The bank differs per panel so the test shows the bank is passed through to what is sent.
        const int bank = ePanel == MIXER_PANEL ? 1 : 0;
        TBarTracking t(ePanel, bank, link.Sender());
        EXPECT_EQ(t.TBarEvent(10, true), eERR_OK); // the first reading: nothing sent
        EXPECT_TRUE(link.Take().empty());
        for (int v = 1024; v <= 4096; v += 1024)
            EXPECT_EQ(t.TBarEvent(v, false), eERR_OK);
        EXPECT_EQ(link.Take(), Positions(ePanel, bank, {1024, 2048, 3072, 4096}));
        EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_DOWN);
        // Going down, the position sent is 4096 minus the reading: 3072 sends 1024 and 0 sends
        // 4096, so both strokes send 0 up to the top.
        for (int v = 3072; v >= 0; v -= 1024)
            EXPECT_EQ(t.TBarEvent(v, false), eERR_OK);
        EXPECT_EQ(link.Take(), Positions(ePanel, bank, {1024, 2048, 3072, 4096}));
        EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_UP);
        EXPECT_EQ(t.GetTBarStartValue(), 0);
        EXPECT_EQ(t.GetTBarEndValue(), 4096);
    }
}

TEST(TBarTracking, StepsOfOneAreDroppedExceptAtTheStrokesEnds)
{
    RecordingLink link;
    TBarTracking t(MIXER_PANEL, 0, link.Sender());
    struct Step
    {
        int value;
        tag_eSysErrors result;
        std::vector<int> sent;
        int last;
    };
    // A reading one away from the last one is dropped unless it is an end value. For example, 2
    // after 4095 while going down sends 4096 - 2 = 4094.
    const std::vector<Step> steps = {
        {100, eERR_OK, {100}, 100},
        {101, eERR_OK, {}, 100}, // 1 away: dropped, the last reading stays
        {102, eERR_OK, {102}, 102},
        {102, eERR_POINTER_INVALID, {}, 102}, // equal to the last reading
        {4095, eERR_OK, {4095}, 4095},
        {4096, eERR_OK, {4096}, 4096}, // the end value, 1 away: sent, flips
        {4095, eERR_OK, {}, 4096},     // going down, 1 after the start: dropped
        {2, eERR_OK, {4094}, 2},
        {1, eERR_OK, {}, 2},
        {0, eERR_OK, {4096}, 0}, // the end value: sent, flips back
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(t.TBarEvent(s.value, false), s.result) << s.value;
        EXPECT_EQ(link.Take(), Positions(MIXER_PANEL, 0, s.sent)) << s.value;
        EXPECT_EQ(t.GetTBarValue(), s.last) << s.value;
    }
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_UP);
}

// While dead, readings are still sent, but reaching 4096 does not flip the stroke.
TEST(TBarTracking, DeadTBarKeepsItsStrokeAtTheEnd)
{
    RecordingLink link;
    TBarTracking t(HALF_MIXER_PANEL, 0, link.Sender());
    EXPECT_EQ(t.TBarIgnored(1), eERR_OK);
    EXPECT_TRUE(t.GetTBarDead());
    t.TBarEvent(4096, false);
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_UP);
    t.TBarEvent(2048, false);
    EXPECT_EQ(link.Take(), Positions(HALF_MIXER_PANEL, 0, {4096, 2048}));
    // Alive again at the end value: the kept reading flips the stroke.
    EXPECT_EQ(t.TBarIgnored(0), eERR_OK);
    // The kept reading is 2048, not an end value, so coming alive leaves the stroke going up.
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_UP);
    t.TBarEvent(4096, false);
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_DOWN);
    // A second report of alive at the end value does not flip the stroke back.
    t.TBarIgnored(0);
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_DOWN);
}

TEST(TBarTracking, FirstReadingAtTheEndFlipsAndInitTBarHandsOverTheLever)
{
    RecordingLink link;
    TBarTracking first(MIXER_PANEL, 0, link.Sender());
    // The first reading sends nothing, but at the end value it still turns the stroke down.
    EXPECT_EQ(first.TBarEvent(4096, true), eERR_OK);
    EXPECT_EQ(first.GetTBarDirection(), TBAR_GOING_DOWN);
    EXPECT_TRUE(link.Take().empty());

    TBarTracking second(MIXER_PANEL, 1, link.Sender());
    // InitTBAR sets the last reading and the stroke without sending. At 4096 the stroke turns
    // down, and a reading equal to it is then refused.
    second.InitTBAR(1000);
    EXPECT_EQ(second.GetTBarValue(), 1000);
    EXPECT_EQ(second.GetTBarDirection(), TBAR_GOING_UP);
    second.InitTBAR(4096);
    EXPECT_EQ(second.GetTBarDirection(), TBAR_GOING_DOWN);
    EXPECT_EQ(second.TBarEvent(4096, false), eERR_POINTER_INVALID);
    EXPECT_TRUE(link.Take().empty());
}

TEST(TBarTracking, SynchroniseOnlyMovesTheStrokeAndSendsNothing)
{
    RecordingLink link;
    TBarTracking t(MIXER_PANEL, 0, link.Sender());
    // With the third argument true, only the stroke follows the readings. Nothing is sent and the
    // last reading stays at its starting 0.
    EXPECT_EQ(t.TBarEvent(2000, false, true), eERR_OK);
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_UP);
    EXPECT_EQ(t.TBarEvent(4096, false, true), eERR_OK);
    EXPECT_EQ(t.GetTBarDirection(), TBAR_GOING_DOWN);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(t.GetTBarValue(), 0);
}

TEST(TBarTracking, WithoutAFrameNothingIsSent)
{
    // With no sender given, a reading that would be sent is refused with eERR_POINTER_INVALID.
    TBarTracking t(MIXER_PANEL, 0);
    EXPECT_EQ(t.TBarEvent(2000, false), eERR_POINTER_INVALID);
}

// Readings on the panel's thread, the dead flag on the frame's.
TEST(TBarTracking, ReadingsAndTheDeadFlagFromTwoThreads)
{
    RecordingLink link;
    TBarTracking t(MIXER_PANEL, 0, link.Sender());
    // The frame's thread flips the dead flag 500 times while this thread gives 2000 readings in
    // 0..4096. For example, i = 111 gives 4107 % 4097 = 10.
    std::thread frame([&] {
        for (int i = 0; i < 500; ++i)
            t.TBarIgnored(i % 2);
    });
    for (int i = 0; i < 2000; ++i)
        t.TBarEvent((i * 37) % 4097, false);
    frame.join();
    // How the two threads interleave varies, so only a valid direction is checked, not which one.
    const eTBARDirection d = t.GetTBarDirection();
    EXPECT_TRUE(d == TBAR_GOING_UP || d == TBAR_GOING_DOWN);
}
} // namespace
