// The board list over an emulated bus: boards plugged in and out, silent
// boards, the walk's refusals and failures, the operations by id with their
// retries, bitmaps and fonts, the random test, and the monitor thread itself
// with short periods while other threads use the list.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "BoardTestSupport.h"
#include "bpanel/MasterPanel.h"
#include "platform/Log.h"
#include "platform/SleepClock.h"

namespace
{
using namespace board_test;
namespace fs = std::filesystem;

bool Logged(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

// What was logged besides the boards' threads starting (which they do in
// their own time), the transition board's listener raising its priority
// as it starts included.
std::string LoggedBesidesThreadStarts(const LogCapture& log)
{
    std::string out;
    for (const LogLine& line : log.Lines())
    {
        const std::string& text = line.text;
        const bool start = text.find("starting.") != std::string::npos ||
                           text.find("Setting thread scheduling policy") != std::string::npos ||
                           text.rfind("Policy: ", 0) == 0;
        if (!start)
            out += text;
    }
    return out;
}

// The list's connect and disconnect events as "connect <type>" and
// "disconnect <type>", with the boards' ids.
class ListEvents
{
public:
    PanelEventCallback Callback()
    {
        return [this](PanelEvent_t* e) {
            const std::string text = std::string(e->t == BOARD_CONNECT_EVENT      ? "connect "
                                                 : e->t == BOARD_DISCONNECT_EVENT ? "disconnect "
                                                                                  : "other ") +
                                     std::to_string(e->boardType);
            std::function<void(PanelEvent_t*)> hook;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_events.push_back(text);
                m_ids.push_back(e->id);
                hook = m_hook;
            }
            if (hook)
                hook(e);
            m_changed.notify_all();
        };
    }
    // Runs on the delivering thread, after the event is recorded.
    void SetHook(std::function<void(PanelEvent_t*)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<int> Ids() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }
    bool WaitForCount(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_events.size() >= n; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::vector<int> m_ids;
    std::function<void(PanelEvent_t*)> m_hook;
};

struct ListFixture : ::testing::Test
{
    MasterPanelSettings Settings(bool monitor = false)
    {
        MasterPanelSettings s;
        s.bus = &bus;
        s.passPeriod = 5ms;
        s.settlePause = 0ms;
        s.unknownTypePause = 0ms;
        s.startMonitor = monitor;
        s.boardTiming = FastTiming();
        s.scheduling = &scheduling;
        return s;
    }

    EmulatedBus bus;
    FakeScheduling scheduling;
    ListEvents events;
    EventLog boardLog;
};

TEST_F(ListFixture, PluggedBoardConnectsThenRunsWithTheCallbackGivenDuringTheEvent)
{
    MasterPanel list(events.Callback(), Settings());
    list.enumerateSubPanels();
    EXPECT_TRUE(events.Events().empty());

    // During the event the manager gives the board its own callback; the
    // event comes without the list's mutex, so it may call back into it.
    events.SetHook([&](PanelEvent_t* e) {
        if (e->t == BOARD_CONNECT_EVENT)
        {
            EXPECT_TRUE(list.RegisterCallback(e->id, boardLog.Callback()));
        }
    });
    auto custom = bus.Add(1, 5, BOARD_TYPE_SM_CUSTOM);
    list.enumerateSubPanels();
    ASSERT_EQ(events.Events(), std::vector<std::string>{"connect 3"});
    const int id = events.Ids().at(0);
    EXPECT_EQ(list.BoardIDs(), std::vector<int>{id});
    EXPECT_EQ(list.getName(id), "bus 001 dev 005");
    EXPECT_EQ(list.getSerialNumber(id), "SN-1-5");
    EXPECT_EQ(list.getVersion(id), " 1.05");
    EXPECT_EQ(list.GetType(id), BOARD_TYPE_SM_CUSTOM);
    EXPECT_STREQ(list.GetTypeString(id), "S.C. Custom");
    EXPECT_EQ(list.GetNode(id), 0x105u);
    EXPECT_EQ(list.GetBoardPosition(id), BOARD_POSITION_CENTER);
    EXPECT_FALSE(list.KeyboardPresent());

    PushStartupReads(*custom);
    custom->PushRecords({KeyPress(2)});
    EXPECT_TRUE(boardLog.WaitFor("down 2"));
    EXPECT_EQ(events.Events().size(), 1u);

    // Unchanged device list: the pass leaves the board alone.
    list.enumerateSubPanels();
    EXPECT_EQ(list.BoardIDs(), std::vector<int>{id});

    // Unplugged: the disconnect comes while the board is still on the list.
    std::string nameDuringDisconnect;
    events.SetHook([&](PanelEvent_t* e) {
        if (e->t == BOARD_DISCONNECT_EVENT)
            nameDuringDisconnect = list.getName(e->id);
    });
    bus.Remove(1, 5);
    list.enumerateSubPanels();
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"connect 3", "disconnect 3"}));
    EXPECT_EQ(events.Ids().at(1), id);
    EXPECT_EQ(nameDuringDisconnect, "bus 001 dev 005");
    EXPECT_TRUE(list.BoardIDs().empty());
    EXPECT_EQ(custom->OpenHandles(), 0);
}

TEST_F(ListFixture, SilentBoardLeavesAndComesBackOnlyAfterTheDeviceListChanges)
{
    MasterPanel list(events.Callback(), Settings());
    auto keyboard = bus.Add(1, 6, BOARD_TYPE_SM_KEYBOARD);
    list.enumerateSubPanels();
    ASSERT_EQ(events.Events(), std::vector<std::string>{"connect 1"});
    EXPECT_TRUE(list.KeyboardPresent());
    const int first = events.Ids().at(0);

    keyboard->InjectTimeouts(7);
    ASSERT_TRUE(keyboard->WaitUntilIdle(kPatience));
    list.enumerateSubPanels();
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"connect 1", "disconnect 1"}));
    EXPECT_EQ(events.Ids().at(1), first);

    // Still attached, but the device list did not change.
    list.enumerateSubPanels();
    EXPECT_TRUE(list.BoardIDs().empty());

    bus.NotifyChange();
    list.enumerateSubPanels();
    ASSERT_EQ(events.Events().size(), 3u);
    EXPECT_EQ(events.Events().back(), "connect 1");
    EXPECT_NE(events.Ids().back(), first);
    EXPECT_EQ(list.BoardIDs(), std::vector<int>{events.Ids().back()});
}

TEST_F(ListFixture, WalkSkipsWhatItCannotOpenAndStopsAtAThrowingBoard)
{
    MasterPanel list(events.Callback(), Settings());
    // Neither a board's product, nor a board without input, nor one whose
    // serial number cannot be read, is added.
    auto noInput = bus.Add(1, 3, BOARD_TYPE_SM_CUSTOM);
    noInput->SetInputOpenError(kChannelAccess);
    auto noSerial = bus.Add(1, 4, BOARD_TYPE_LG_CUSTOM);
    noSerial->SetSerialNumberUnreadable(true);
    {
        LogCapture log;
        list.enumerateSubPanels();
        EXPECT_TRUE(Logged(log, "Can't read the serial number of bus 001 dev 004")) << log.All();
    }
    EXPECT_TRUE(events.Events().empty());

    // With nothing changed the next pass does not walk, so a board that
    // would now open is still not found.
    noInput->SetInputOpenError(0);
    list.enumerateSubPanels();
    EXPECT_TRUE(events.Events().empty());

    // A board that throws ends the walk before the boards after it; the
    // next pass walks again without any change.
    auto busy = bus.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
    busy->SetClaimError(kChannelBusy);
    {
        LogCapture log;
        list.enumerateSubPanels();
        EXPECT_TRUE(Logged(log, "Caught Device Busy exception in BPanelUSB")) << log.All();
    }
    EXPECT_TRUE(events.Events().empty());
    busy->SetClaimError(0);
    noSerial->SetSerialNumberUnreadable(false);
    list.enumerateSubPanels();
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"connect 1", "connect 3", "connect 4"}));
}

TEST_F(ListFixture, UnreadableDeviceListForcesTheNextWalk)
{
    MasterPanel list(events.Callback(), Settings());
    list.enumerateSubPanels();
    bus.SetUnreadable(true);
    auto board = bus.Add(1, 5, BOARD_TYPE_LCD);
    LogCapture log;
    list.enumerateSubPanels();
    list.enumerateSubPanels();
    EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{"Can't read the USB device list\n"});
    bus.SetUnreadable(false);
    list.enumerateSubPanels();
    EXPECT_EQ(events.Events(), std::vector<std::string>{"connect 7"});
}

TEST_F(ListFixture, RefusedBoardsAndTheListsOwnCallback)
{
    MasterPanel list(nullptr, Settings());
    auto keyboard = bus.Add(1, 7, BOARD_TYPE_SM_KEYBOARD);
    // Without a list callback a board is added, but gets no event and no
    // threads.
    list.enumerateSubPanels();
    ASSERT_EQ(list.BoardIDs().size(), 1u);

    // A second object for the same device is refused.
    BoardRig rig;
    BPanelUSBParams params = rig.Params(*keyboard);
    params.bus = &bus;
    EXPECT_FALSE(list.AddSubPanel(std::make_shared<BPanelUSB>(params)));
    {
        LogCapture log;
        EXPECT_FALSE(list.AddSubPanel(std::make_shared<BPanel>()));
        EXPECT_TRUE(Logged(log, "Board Type 8 unknown, not adding")) << log.All();
    }
    EXPECT_EQ(list.BoardIDs().size(), 1u);

    // Later events go to the callback given for board 0.
    EXPECT_TRUE(list.RegisterCallback(0, events.Callback()));
    bus.Add(1, 8, BOARD_TYPE_SM_TRANSITION);
    list.enumerateSubPanels();
    EXPECT_EQ(events.Events(), std::vector<std::string>{"connect 5"});
}

TEST_F(ListFixture, RetriedOperationsStopAtTheFirstSuccess)
{
    MasterPanel list(events.Callback(), Settings());
    auto custom = bus.Add(1, 5, BOARD_TYPE_LG_CUSTOM);
    list.enumerateSubPanels();
    const int id = events.Ids().at(0);
    custom->ClearRecords();

    custom->FailWrites(3, kChannelPipe);
    EXPECT_TRUE(list.LEDControl(id, 1, LED_ON));
    EXPECT_EQ(custom->RecordsOfKind(kRecordLED).size(), 1u);
    EXPECT_EQ(custom->HaltsCleared(), 3);

    custom->FailWrites(100, kChannelPipe);
    EXPECT_FALSE(list.LEDControl(id, 1, UINT8{9}));
    EXPECT_EQ(custom->HaltsCleared(), 3 + 16);

    // Not retried: one attempt.
    custom->FailWrites(100, kChannelPipe);
    EXPECT_FALSE(list.SetEdidStatus(id, 1));
    EXPECT_EQ(custom->HaltsCleared(), 3 + 16 + 1);
    custom->FailWrites(0);
    EXPECT_TRUE(list.SetEdidStatus(id, 1));
    EXPECT_EQ(custom->Environment(ENV_EDIDSTATUS), "1");
}

// The list's mutex guards the list only: a board that does not answer, whose
// retried query takes all its attempts, holds up no other board.
TEST_F(ListFixture, AnUnresponsiveBoardHoldsUpNoOtherBoard)
{
    MasterPanelSettings settings = Settings();
    settings.boardTiming.replyTimeoutMs = 60; // 16 attempts: about a second
    MasterPanel list(events.Callback(), settings);
    auto silent = bus.Add(1, 5, BOARD_TYPE_SM_KEYBOARD);
    auto custom = bus.Add(1, 6, BOARD_TYPE_SM_CUSTOM);
    list.enumerateSubPanels();
    ASSERT_EQ(events.Ids().size(), 2u);
    const int silentId = events.Ids().at(0);
    const int customId = events.Ids().at(1);
    silent->SetSilent(true);
    silent->SetTimeoutsTakeTheirTime(true);

    std::atomic<bool> queryDone{false};
    std::thread query([&] {
        char version[32] = {};
        EXPECT_FALSE(list.GetFirmwareVersion(silentId, version, sizeof version));
        queryDone = true;
    });
    std::this_thread::sleep_for(100ms); // the query waits for its replies
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(list.LEDControl(customId, 1, LED_ON));
    EXPECT_EQ(list.GetType(silentId), BOARD_TYPE_SM_KEYBOARD);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(queryDone.load()) << "the silent board's query was to take longer";
    EXPECT_LT(took, 300ms);
    query.join();
}

// The FPGA flash's progress events reach the callback without the list's
// mutex held: the callback may use the list (from any thread).
TEST_F(ListFixture, FlashProgressIsDeliveredWithoutTheListsMutex)
{
    MasterPanel list(events.Callback(), Settings());
    BoardRig rig;
    CountingSleepClock clock;
    auto keyboard = rig.Add(BOARD_TYPE_SM_KEYBOARD, 9);
    BPanelUSBParams params = rig.Params(*keyboard);
    params.flashClock = &clock;
    ASSERT_TRUE(list.AddSubPanel(std::make_shared<BPanelUSB>(params)));
    ASSERT_EQ(events.Ids().size(), 1u);
    const int id = events.Ids().at(0);

    std::atomic<int> progressEvents{0};
    std::atomic<int> listBlocked{0};
    std::vector<std::thread> askers; // joined once the upgrade is over
    events.SetHook([&](PanelEvent_t* e) {
        if (e->t != FLASH_PROGRAM_EVENT)
            return;
        ++progressEvents;
        // Another thread asks the list while the event is delivered.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        askers.emplace_back([&list, answered] {
            list.BoardIDs();
            *answered = true;
        });
        if (!Eventually([&] { return answered->load(); }, 1s))
            ++listBlocked;
    });
    const fs::path dir = fs::temp_directory_path() / ("fpga" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "kb_fpga.bit";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(600, 'x');
    }
    EXPECT_TRUE(list.DeviceUpgradeFPGA(id, file.c_str(), true));
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_GE(progressEvents.load(), 2);
    EXPECT_EQ(listBlocked.load(), 0);
    events.SetHook({});
    fs::remove_all(dir);
}

TEST_F(ListFixture, UnknownIdsAndUnsuitableBoards)
{
    MasterPanel list(events.Callback(), Settings());
    auto lcd = bus.Add(1, 5, BOARD_TYPE_LCD);
    auto keyboard = bus.Add(1, 6, BOARD_TYPE_SM_KEYBOARD);
    auto transition = bus.Add(1, 7, BOARD_TYPE_LG_TRANSITION);
    list.enumerateSubPanels();
    ASSERT_EQ(events.Ids().size(), 3u);
    const int lcdId = events.Ids()[0], keyboardId = events.Ids()[1], transitionId = events.Ids()[2];
    for (auto& b : {lcd, keyboard, transition})
        b->ClearRecords();

    const int unknown = 424242;
    UINT32 value = 7;
    char text[8] = "x";
    LogCapture log;
    EXPECT_FALSE(list.DeviceControl(unknown, PANEL_RESET, nullptr));
    EXPECT_FALSE(list.GetFirmwareVersion(unknown, text, sizeof text));
    EXPECT_FALSE(list.RegisterCallback(unknown, boardLog.Callback()));
    EXPECT_FALSE(list.boardTest(0, unknown, I2C_TEST));
    EXPECT_FALSE(list.TextDisplayWrite(unknown, 0, "x"));
    EXPECT_EQ(list.GetType(unknown), BOARD_TYPE_UNKNOWN);
    EXPECT_STREQ(list.GetTypeString(unknown), "Unknown");
    EXPECT_EQ(list.GetBoardPosition(unknown), BOARD_POSITION_UNKNOWN);
    EXPECT_EQ(list.GetNode(unknown), 0u);
    EXPECT_EQ(list.getName(unknown), "");
    EXPECT_EQ(LoggedBesidesThreadStarts(log), "");

    // Type filters: the board is not even asked.
    EXPECT_FALSE(list.TBarCtrl(lcdId, 0, TBAR_CLEAR_LEDS, nullptr));
    EXPECT_FALSE(list.GetFPGARevision(transitionId, &value));
    EXPECT_FALSE(list.DeviceUpgradeFPGA(lcdId, "kb_fpga.bit", false));
    EXPECT_EQ(LoggedBesidesThreadStarts(log), "");
    EXPECT_TRUE(lcd->Records().empty());
    // The transition board's listener asks for its T-bar and joystick
    // positions on its own when it starts, so only the revision query counts.
    EXPECT_TRUE(transition->SystemRecords(PANEL_GET_FPGA_REVISION).empty());
    EXPECT_TRUE(list.TBarCtrl(transitionId, 1, TBAR_CLEAR_LEDS, nullptr));
    EXPECT_TRUE(list.GetFPGARevision(keyboardId, &value));
    EXPECT_EQ(value, 0x110u);
    EXPECT_TRUE(list.GetFPGADateStamp(keyboardId, &value));
    EXPECT_TRUE(list.boardTest(0, keyboardId, FPGA_TEST));
    EXPECT_TRUE(list.TextDisplayWrite(lcdId, 1, "hello"));
    EXPECT_TRUE(Eventually([&] { return lcd->RecordsOfKind(kRecordTextDisplay).size() == 1; }));
}

TEST_F(ListFixture, FontsAndBitmapsById)
{
    MasterPanel list(events.Callback(), Settings());
    auto keyboard = bus.Add(1, 5, BOARD_TYPE_SM_KEYBOARD);
    list.enumerateSubPanels();
    const int id = events.Ids().at(0);

    int font = 3;
    ASSERT_TRUE(list.GraphicDisplayControl(id, 0, GRAPHIC_DISPLAY_SET_FONT, &font));
    ASSERT_TRUE(list.GraphicDisplayWrite(id, 0, "\x01", true));
    // Code page 437's face, 8 × 8, bit order turned: 0x7E reads 0x7E, 0x81 0x81, 0xA5 0xA5.
    const auto face = keyboard->ShownPicture(0, 0);
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ((*face)[0], 0x7E);
    EXPECT_EQ((*face)[4], 0x81);
    EXPECT_EQ((*face)[8], 0xA5);
    font = 6;
    EXPECT_FALSE(list.GraphicDisplayControl(id, 0, GRAPHIC_DISPLAY_SET_FONT, &font));
    EXPECT_FALSE(list.GraphicDisplayControl(id, 0, GRAPHIC_DISPLAY_SET_FONT, nullptr));
    EXPECT_EQ(list.FindFont(2), GetBuiltInFontPtr(2));

    // A 32 × 2 bitmap: the top row's leftmost pixel and the bottom row's
    // rightmost pixel.
    char folderName[] = "/tmp/bpanel-bitmaps-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    const fs::path folder = folderName;
    const fs::path file = folder / "two.bmp";
    {
        std::string bytes(62, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        bytes[10] = 62;
        bytes[18] = 32;
        bytes[22] = 2;
        bytes[26] = 1;
        bytes[28] = 1;
        // Bottom-up and inverted: the bottom row first.
        bytes += std::string{'\xFF', '\xFF', '\xFF', '\xFE'};
        bytes += std::string{'\x7F', '\xFF', '\xFF', '\xFF'};
        std::ofstream(file, std::ios::binary) << bytes;
    }
    LogCapture log;
    const int graphic = list.LoadGraphic(file.c_str());
    ASSERT_GT(graphic, 0);
    EXPECT_TRUE(Logged(log, "Added '" + file.string() + "', id = " + std::to_string(graphic))) << log.All();
    EXPECT_EQ(list.LoadGraphic(file.c_str()), graphic + 1);
    ASSERT_NE(list.FindGraphic(graphic), nullptr);
    EXPECT_EQ(list.FindGraphic(graphic + 2), nullptr);
    ASSERT_TRUE(list.GraphicDisplayWrite(id, 1, graphic, true));
    const auto picture = keyboard->ShownPicture(0, 1);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ((*picture)[0], 0x01);
    EXPECT_EQ((*picture)[7], 0x80);
    EXPECT_EQ((*picture)[8], 0x00);
    EXPECT_FALSE(list.GraphicDisplayWrite(id, 1, graphic + 2, true));
    EXPECT_TRUE(list.GraphicDisplayWrite(id, eGraphicDisplayGroup_ME1, 2, graphic, true));

    EXPECT_EQ(list.LoadGraphic((folder / "missing.bmp").c_str()), -1);
    EXPECT_TRUE(Logged(log, "LoadGraphic : Can't open '" + (folder / "missing.bmp").string() + "'")) << log.All();
    EXPECT_EQ(list.LoadFont("font.fnt"), -1);
    EXPECT_TRUE(Logged(log, "LoadFont not implemented"));
    fs::remove_all(folder);
}

std::atomic<bool> g_randomTestOn{false};

TEST_F(ListFixture, RandomTestRunsOnEveryBoardUntilStopped)
{
    BoardProcessFlags flags;
    flags.randomTestOn = [] { return g_randomTestOn.load(); };
    flags.setRandomTestOn = [](bool on) { g_randomTestOn = on; };
    InstallBoardProcessFlags(flags);
    {
        MasterPanel list(events.Callback(), Settings());
        // Random events call back into the list, as the panel manager does.
        events.SetHook([&](PanelEvent_t* e) {
            if (e->t == BOARD_CONNECT_EVENT)
                list.RegisterCallback(e->id, [&](PanelEvent_t* input) {
                    list.GetType(input->id);
                    boardLog.Record(input);
                });
        });
        bus.Add(1, 5, BOARD_TYPE_SM_CUSTOM);
        bus.Add(1, 6, BOARD_TYPE_SM_TRANSITION);
        list.enumerateSubPanels();
        ASSERT_EQ(events.Events().size(), 2u);

        EXPECT_TRUE(list.randomTestStartAll());
        EXPECT_TRUE(g_randomTestOn.load());
        ASSERT_TRUE(boardLog.WaitForCount(200));
        EXPECT_TRUE(list.randomTestStopAll());
        EXPECT_FALSE(g_randomTestOn.load());
        const size_t after = boardLog.Events().size();
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(boardLog.Events().size(), after);
    }
    InstallBoardProcessFlags({});
}

// The monitor thread finds and drops boards by itself while other threads
// use the list and the boards' threads call back into it.
TEST_F(ListFixture, MonitorThreadWithBoardsComingAndGoing)
{
    std::atomic<bool> stop{false};
    {
        MasterPanel list(events.Callback(), Settings(true));
        EXPECT_TRUE(list.MonitorActive());
        events.SetHook([&](PanelEvent_t* e) {
            if (e->t == BOARD_CONNECT_EVENT)
                list.RegisterCallback(e->id, [&](PanelEvent_t* input) {
                    list.getName(input->id);
                    boardLog.Record(input);
                });
        });
        std::thread user([&] {
            while (!stop)
            {
                for (int id : list.BoardIDs())
                {
                    list.TextDisplayWrite(id, 0, "busy");
                    list.LEDControl(id, 1, LED_ON);
                    list.GetType(id);
                }
                list.KeyboardPresent();
                std::this_thread::sleep_for(1ms);
            }
        });

        auto custom = bus.Add(2, 3, BOARD_TYPE_SM_CUSTOM);
        ASSERT_TRUE(events.WaitForCount(1));
        PushStartupReads(*custom);
        custom->PushRecords({KeyPress(4)});
        EXPECT_TRUE(boardLog.WaitFor("down 4"));
        EXPECT_TRUE(Eventually([&] { return !custom->RecordsOfKind(kRecordTextDisplay).empty(); }));

        bus.Add(2, 4, BOARD_TYPE_LG_KEYBOARD);
        ASSERT_TRUE(events.WaitForCount(2));
        bus.Remove(2, 3);
        ASSERT_TRUE(events.WaitForCount(3));
        EXPECT_EQ(events.Events(), (std::vector<std::string>{"connect 3", "connect 2", "disconnect 3"}));
        stop = true;
        user.join();
    }
    // The list is gone: its boards too, without disconnect events.
    EXPECT_EQ(events.Events().size(), 3u);
    EXPECT_EQ(bus.Board(2, 4)->OpenHandles(), 0);
}
} // namespace
