// Boards unplugged and plugged in again at random moments while keys are
// pressed and the T-bar moves, for a few hundred cycles bounded to a few
// seconds: afterwards every thread the board list started is gone, the
// keyboard shows the lamps the controller core means, its keys still reach
// the core, and every event the core received is a well-formed one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "ManagerTestSupport.h"

namespace
{
using namespace manager_test;
using bpanel::LEDColourRecord;

constexpr int kInputs = 6;

// The threads of this process, as the kernel lists them.
int ProcessThreads()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A controller core that keeps one aux input selected: a press selects it,
// and it lights the selected input and darkens the others, on every press
// and whenever the keyboard is detected (as the real core sends a board its
// whole state when it is found). It holds its own lock across a whole send,
// so the last send shows the state it means.
class LampKeepingCore : public RecordingCtrlMain
{
public:
    using RecordingCtrlMain::ButtonEvent;

    void Attach(HWPanel* pPanel) { m_pPanel = pPanel; }

    tag_eSysErrors ButtonEvent(int b, eAUXObj o, eButtonState s, int i) override
    {
        const tag_eSysErrors e = RecordingCtrlMain::ButtonEvent(b, o, s, i);
        if (o == AUX_IN_BTN && s == BUTTON_PRESSED && i >= 0 && i < kInputs)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_selected = i;
            SendAll();
        }
        return e;
    }
    tag_eSysErrors DetectPanel(ePanelType p, ePanelSize z, tag_eSubPanel part, bool c, int i) override
    {
        const tag_eSysErrors e = RecordingCtrlMain::DetectPanel(p, z, part, c, i);
        if (p == AUX_PANEL && c)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            SendAll();
        }
        return e;
    }
    int Selected() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_selected;
    }
    static tagRGBA ColourOf(bool bLit)
    {
        tagRGBA c{0, 0, 0, 0};
        if (bLit)
        {
            c.ucAlpha = 255;
            c.ucRed = 10;
            c.ucGreen = 20;
            c.ucBlue = 30;
        }
        return c;
    }

private:
    void SendAll() // with m_mutex held
    {
        for (int j = 0; j < kInputs; ++j)
            m_pPanel->SetButtonColors(0, AUX_IN_BTN, j, ColourOf(j == m_selected), 0);
    }

    mutable std::mutex m_mutex;
    HWPanel* m_pPanel = nullptr;
    int m_selected = -1;
};

// The colour record each aux input's lamp got last on that board, and the
// one the core means; empty when they agree.
std::string LampDifferences(const EmulatedBoard& board, int iSelected)
{
    const std::vector<EmulatedBoard::Record> records = board.Records();
    std::ostringstream out;
    for (int j = 0; j < kInputs; ++j)
    {
        const int lamp = SmallKeyboardLamp(AUX_IN_BTN, j);
        const std::vector<UINT8> head = BytesOf(LEDColourRecord(lamp, 0, 0, 0, 0));
        const tagRGBA c = LampKeepingCore::ColourOf(j == iSelected);
        const std::vector<UINT8> want = BytesOf(LEDColourRecord(lamp, c.ucRed, c.ucGreen, c.ucBlue, c.ucAlpha));
        std::vector<UINT8> shown;
        for (const EmulatedBoard::Record& r : records)
            if (r.bytes.size() >= want.size() && std::equal(head.begin(), head.begin() + 4, r.bytes.begin()))
                shown.assign(r.bytes.begin(), r.bytes.begin() + std::ptrdiff_t(want.size()));
        if (shown != want)
            out << "input " << j << (shown.empty() ? " never sent" : " stuck") << "; ";
    }
    return out.str();
}

// Whether a line of the core's record is an event these boards can raise,
// with its values in range.
bool WellFormed(const std::string& call)
{
    char kind[16] = {};
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    char rest = 0;
    if (std::sscanf(call.c_str(), "Button %15s %d %d %d %d%c", kind, &a, &b, &c, &d, &rest) == 5)
        return std::string(kind) == "aux" && a == 0 && b == AUX_IN_BTN && (c == BUTTON_PRESSED || c == BUTTON_RELEASED) &&
               d >= 0 && d < kInputs;
    if (std::sscanf(call.c_str(), "TBar %d %d %d %d%c", &a, &b, &c, &d, &rest) == 4)
        return (a == MIXER_PANEL || a == HALF_MIXER_PANEL) && b == 0 && c >= 0 && c <= 4096 && (d == 0 || d == 1);
    if (std::sscanf(call.c_str(), "Detect %d %d %d %d %d%c", &a, &b, &c, &d, &e, &rest) == 5)
        return b == SMALL_PANEL && d == 1 && e == 0 &&
               ((c == eBUS_PANEL && (a == HALF_MIXER_PANEL || a == MIXER_PANEL || a == AUX_PANEL)) ||
                (c == eTRANSTION_PANEL && (a == HALF_MIXER_PANEL || a == MIXER_PANEL || a == EMEM_PANEL)));
    return false;
}

class PanelReplugSoak : public ManagerFixture
{
protected:
    LampKeepingCore core;
};

TEST_F(PanelReplugSoak, BoardsReplugDuringPressesWithoutStuckLampsOrThreadsLeft)
{
    constexpr int kCycles = 300;
    constexpr auto kBudget = std::chrono::seconds(4);
    const unsigned seed = 104;

    // A sanitizer's runtime starts a helper thread of its own with the
    // process's first thread: one thread started and joined first keeps it
    // out of the count.
    std::thread([] {}).join();
    const int threadsBefore = ProcessThreads();
    panel = std::make_unique<HWPanel>(Config(true));
    core.Attach(panel.get());
    panel->SetCtrlMainObject(&core);
    int keys[kInputs];
    for (int i = 0; i < kInputs; ++i)
    {
        keys[i] = AuxInputKey(*panel, i);
        ASSERT_GE(keys[i], 0) << "aux input " << i;
    }

    // The boards plugged in now, with their bus addresses. An address is
    // given again only after the others: a replugged board is a new device.
    std::mutex boardsMutex;
    std::shared_ptr<EmulatedBoard> boards[2];
    UINT8 addresses[2] = {};
    const eBoardType kinds[2] = {BOARD_TYPE_SM_KEYBOARD, BOARD_TYPE_SM_TRANSITION};
    int nextAddress = 0;
    auto plugIn = [&](int which) {
        const UINT8 address = UINT8(2 + nextAddress++ % 120);
        auto board = bus.Add(1, address, kinds[which]);
        board->SetAsmFab(0x11);
        PushStartupReads(*board);
        std::lock_guard<std::mutex> lock(boardsMutex);
        boards[which] = board;
        addresses[which] = address;
    };
    auto current = [&](int which) {
        std::lock_guard<std::mutex> lock(boardsMutex);
        return boards[which];
    };
    plugIn(0);
    plugIn(1);

    std::atomic<bool> stop{false};
    std::atomic<int> presses{0}, moves{0}, replugs{0}, peakThreads{0};
    const auto start = std::chrono::steady_clock::now();
    std::thread presser([&] {
        std::mt19937 rng(seed);
        while (!stop)
        {
            const int key = keys[rng() % kInputs];
            current(0)->PushRecords({KeyPress(key)});
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
            current(0)->PushRecords({KeyRelease(key)});
            current(1)->PushRecords({Panel(kUsageTBar0, INT32(rng() % 4097))});
            ++presses;
            ++moves;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
        }
    });
    std::thread plugger([&] {
        std::mt19937 rng(seed + 1);
        for (int cycle = 0; cycle < kCycles && std::chrono::steady_clock::now() - start < kBudget; ++cycle)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            const int which = int(rng() % 2);
            UINT8 address;
            {
                std::lock_guard<std::mutex> lock(boardsMutex);
                address = addresses[which];
            }
            bus.Remove(1, address);
            // Sometimes back before the list's next pass sees it gone.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4 == 0 ? 0 : rng() % 3000));
            plugIn(which);
            ++replugs;
            peakThreads = std::max(peakThreads.load(), ProcessThreads());
        }
        stop = true;
    });
    plugger.join();
    presser.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Both last boards registered, their input taken; the keyboard shows
    // what the core means.
    const auto keyboard = current(0);
    const auto transition = current(1);
    ASSERT_TRUE(Eventually([&] {
        return panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD) > 0 && panel->GetClassBoardID(BOARD_TYPE_SM_TRANSITION) > 0;
    }));
    EXPECT_TRUE(keyboard->WaitUntilIdle(kPatience));
    EXPECT_TRUE(transition->WaitUntilIdle(kPatience));
    EXPECT_TRUE(Eventually([&] { return LampDifferences(*keyboard, core.Selected()).empty(); }))
        << LampDifferences(*keyboard, core.Selected());
    // The keyboard's keys still reach the core and its lamps follow.
    const int next = (core.Selected() + 1 + kInputs) % kInputs;
    // (The key thread samples the keys' states: a press and its release in
    // one read would be one unchanged state.)
    keyboard->PushRecords({KeyPress(keys[next])});
    EXPECT_TRUE(Eventually([&] { return core.Selected() == next; }));
    keyboard->PushRecords({KeyRelease(keys[next])});
    EXPECT_TRUE(Eventually([&] { return LampDifferences(*keyboard, next).empty(); }))
        << LampDifferences(*keyboard, next);

    const std::vector<std::string> calls = core.Calls();
    int buttons = 0, tbars = 0, detects = 0;
    for (const std::string& call : calls)
    {
        EXPECT_TRUE(WellFormed(call)) << call;
        buttons += call.rfind("Button", 0) == 0;
        tbars += call.rfind("TBar", 0) == 0;
        detects += call.rfind("Detect", 0) == 0;
    }

    // Every thread the list and its boards started is joined.
    panel.reset();
    EXPECT_TRUE(Eventually([&] { return ProcessThreads() == threadsBefore; }, std::chrono::seconds(2)))
        << ProcessThreads() << " threads, " << threadsBefore << " before";
    EXPECT_EQ(keyboard->OpenHandles(), 0);
    EXPECT_EQ(transition->OpenHandles(), 0);

    EXPECT_GT(replugs.load(), 50);
    std::printf("replug soak: %d cycles in %.2f s, %d presses and %d T-bar moves sent, core got %d button, %d T-bar "
                "and %d detect events; threads %d before, peak %d\n",
                replugs.load(), seconds, presses.load(), moves.load(), buttons, tbars, detects, threadsBefore,
                peakThreads.load());
}
} // namespace
