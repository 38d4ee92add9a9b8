// The panel upgrade thread on pauses that take no time: the button boards'
// order, pauses and messages, the failures it reports, the LCD board's run,
// requests during a run, a stop, and the menu's requests from other threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "UpgradeThreadTestSupport.h"

namespace
{
using namespace upgrade_thread_test;
using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

const char kFailureHint[] = " software update failed.\nVerify panels are connected properly";

// The button boards present, their code and FPGA up to date.
struct UpToDate
{
    std::shared_ptr<EmulatedBoard> keyboard, custom, transition;
};

class UpgradeThread : public ThreadFixture
{
protected:
    UpToDate PlugButtonBoards()
    {
        WriteFirmware();
        WriteStoreFile(kFPGAFilename, FpgaFile(0x20250301));
        UpToDate b{Plug(7, BOARD_TYPE_SM_KEYBOARD), Plug(6, BOARD_TYPE_SM_CUSTOM), Plug(5, BOARD_TYPE_SM_TRANSITION)};
        b.keyboard->SetChecksum(FileSum(BOARD_TYPE_SM_KEYBOARD));
        b.keyboard->SetFpgaDateStamp(0x20250301);
        b.custom->SetChecksum(FileSum(BOARD_TYPE_SM_CUSTOM));
        b.transition->SetChecksum(FileSum(BOARD_TYPE_SM_TRANSITION));
        return b;
    }
    std::vector<std::string> Messages() { return Gui().Calls("ShowMessage"); }
    std::vector<std::string> UpgradeFlags() { return MenuValues("SYS_SoftwareUpdateProperty"); }
};

const std::vector<std::string> kFlagOnAndOff{"SYS_PanelIP|SYS_SoftwareUpdateProperty|#1",
                                             "SYS_PanelIP|SYS_SoftwareUpdateProperty|#0"};

TEST_F(UpgradeThread, ButtonBoardsUpToDateTakeTheirPausesAndReportSuccess)
{
    Install();
    PlugButtonBoards();
    // The touch-screen restart is busy for its first five checks.
    static std::atomic<int> busyChecks;
    busyChecks = 5;
    SetLCDThreadTouchLoopSource([] { return busyChecks-- > 0 ? 1 : 0; });
    menu.Clear();

    Run(eHW_BOARD_TYPE_ALL);

    EXPECT_FALSE(thread.InProgress());
    EXPECT_EQ(clock.LongSleeps(), (std::vector<ms>{1000ms, 1500ms, 1000ms, 4000ms, 4000ms}));
    EXPECT_EQ(clock.Sleeps().size(), 5u + 5u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              Message(MessageSeverity::InformationNCProg, "Software update in progress. Please wait"),
                              Message(MessageSeverity::Information, "Panel software update successful")}));
    EXPECT_EQ(UpgradeFlags(), kFlagOnAndOff);
    const std::vector<std::string> values = menu.Values();
    for (const char* state : {"1|PNL_CodeMatchProperty|1", "3|PNL_CodeMatchProperty|1", "5|PNL_CodeMatchProperty|1"})
        EXPECT_NE(std::find(values.begin(), values.end(), state), values.end()) << state;
    EXPECT_EQ(Core(), (std::vector<std::string>{"UpdateInputLCDColor", "UpdateInputLCD"}));
    EXPECT_FALSE(panel->GetGlobalCodeUpgradeInProgressFlag());
}

TEST_F(UpgradeThread, AFailedKeyboardEndsTheRun)
{
    Install();
    UpToDate b = PlugButtonBoards();
    b.keyboard->SetChecksum(1);
    b.custom->SetChecksum(1);
    ports.Refuse(keyboardLine.DevicePath());
    menu.Clear();
    LogCapture log;

    Run(eHW_BOARD_TYPE_ALL);

    EXPECT_EQ(clock.LongSleeps(), (std::vector<ms>{1000ms}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              Message(MessageSeverity::InformationNCProg, "Software update in progress. Please wait"),
                              Message(MessageSeverity::Error, std::string("Panel") + kFailureHint)}));
    EXPECT_NE(log.All().find("Load Keyboard. Error 1"), std::string::npos);
    // No other board was tried, no code state sent.
    for (const auto& record : b.keyboard->SystemRecords(PANEL_SET_SERIAL_PORT))
        EXPECT_EQ(record.at(2), 3);
    EXPECT_EQ(UpgradeFlags(), kFlagOnAndOff);
    for (const std::string& v : menu.Values())
        EXPECT_EQ(v.find("PNL_"), std::string::npos) << v;
}

TEST_F(UpgradeThread, OnlyTheFirstFailureIsShownCustomThenTransitionThenFPGA)
{
    struct Case
    {
        const char* name;
        bool custom, transition, fpga; // which loads fail
        const char* shown;
        const char* logged;
    };
    const Case cases[] = {
        {"custom and transition", true, true, false, "Panel(Custom)", "Load Custom. Error 1"},
        {"transition and FPGA", false, true, true, "Panel(Transition)", "Load Transition. Error 1"},
        {"FPGA alone", false, false, true, "Panel(FPGA)", "Load KeyboardFPGA. Error 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Install();
        UpToDate b = PlugButtonBoards();
        // A failing board differs from its file and its load is refused
        // (each load is tried twice by the serial loader).
        int refusedLoads = 0;
        if (c.custom)
        {
            b.custom->SetChecksum(1);
            refusedLoads += 2;
        }
        if (c.transition)
        {
            b.transition->SetChecksum(1);
            refusedLoads += 2;
        }
        if (refusedLoads)
            keyboardLine.AnswerCode('U', 15, refusedLoads);
        if (c.fpga)
        {
            b.keyboard->SetFpgaDateStamp(0x20240101);
            b.keyboard->RefuseFlashPackets(100000);
        }
        Gui().Clear();
        LogCapture log;

        Run(eHW_BOARD_TYPE_ALL);

        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages.back(), Message(MessageSeverity::Error, std::string(c.shown) + kFailureHint));
        EXPECT_NE(log.All().find(c.logged), std::string::npos);
        size_t fpgaFailures = 0;
        for (const std::string& line : log.Texts(LogChannel::Debug))
            fpgaFailures += line == "FPGA Upgrade failed";
        // A failed FPGA load is tried once more.
        EXPECT_EQ(fpgaFailures, c.fpga ? 2u : 0u);
        thread.Stop();
        panel.reset();
        for (UINT8 address : {5, 6, 7})
            bus.Remove(1, address);
        clock.Clear();
    }
}

TEST_F(UpgradeThread, TheFPGARetryLoadsTheKeyboardAfterAFailure)
{
    Install();
    UpToDate b = PlugButtonBoards();
    b.keyboard->SetFpgaDateStamp(0x20240101);
    // The first load's packets are refused until it gives up; the retry's are taken.
    b.keyboard->RefuseFlashPackets(100000);
    std::atomic<int> failures{0};
    const LogSink previous = SetLogSink([&](const LogLine& line) {
        if (line.text != "FPGA Upgrade failed")
            return;
        ++failures;
        b.keyboard->RefuseFlashPackets(0);
    });

    Run(eHW_BOARD_TYPE_ALL);
    SetLogSink(previous);
    EXPECT_EQ(failures.load(), 1);

    const std::vector<UINT8> file = FpgaFile(0x20250301);
    const std::vector<UINT8> flash = b.keyboard->FlashImage();
    EXPECT_EQ(std::vector<UINT8>(flash.begin(), flash.begin() + long(file.size())), file);
    EXPECT_EQ(Messages().back(), Message(MessageSeverity::Information, "Panel software update successful"));
}

TEST_F(UpgradeThread, KindsThatDoNothing)
{
    struct Case
    {
        const char* name;
        eHWBoardType eType;
        bool largePanel;
        bool logged;
    };
    const Case cases[] = {
        {"kind 3", eHW_BOARD_TYPE_SM_CUSTOM, false, false},
        {"the large panel", eHW_BOARD_TYPE_ALL, true, true},
    };
    Install();
    PlugButtonBoards();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetKDTHWType(c.largePanel ? eKDTHWType_Large : eKDTHWType_Small);
        menu.Clear();
        LogCapture log;
        Run(c.eType);
        EXPECT_FALSE(thread.InProgress());
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(clock.Sleeps().empty());
        EXPECT_TRUE(UpgradeFlags().empty());
        EXPECT_EQ(log.All().find("Panel upgrade code not available for KDT-330") != std::string::npos, c.logged);
    }
    // Without a panel manager a run ends at once, and a new one can start.
    DeleteHWPanel();
    Run(eHW_BOARD_TYPE_ALL);
    EXPECT_FALSE(thread.InProgress());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UpgradeThread, TheLCDBoardWithAndWithoutSuccess)
{
    struct Case
    {
        const char* name;
        bool fails;
        std::vector<ms> pauses;
        std::string last;
        const char* answers; // whether the board answers after the run
    };
    const Case cases[] = {
        {"up to date", false, {1000ms, 18500ms}, Message(MessageSeverity::Information, "Touch Screen update successful"),
         "7|PNL_OkProperty|1"},
        {"its load fails", true, {1000ms},
         Message(MessageSeverity::Error,
                 "Touch Screen update failed.\nVerify Touch Screen USB and power are connected properly"),
         // Unregistered for its load, it is found again only when it restarts.
         "7|PNL_OkProperty|0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Install();
        WriteFirmware();
        auto lcd = Plug(8, BOARD_TYPE_LCD);
        lcd->SetChecksum(c.fails ? 1 : FileSum(BOARD_TYPE_LCD));
        if (c.fails)
            ports.Refuse(lcdLine.DevicePath());
        Gui().Clear();
        menu.Clear();
        clock.Clear();
        LogCapture log;

        Run(eHW_BOARD_TYPE_LCD);

        EXPECT_EQ(clock.LongSleeps(), c.pauses);
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages.front(),
                  Message(MessageSeverity::InformationNCProg, "Software update in progress. Please wait"));
        EXPECT_EQ(messages.back(), c.last);
        EXPECT_EQ(log.All().find("Load LCD. Error 1") != std::string::npos, c.fails);
        EXPECT_EQ(UpgradeFlags(), kFlagOnAndOff);
        const std::vector<std::string> values = menu.Values();
        EXPECT_NE(std::find(values.begin(), values.end(), c.answers), values.end());
        thread.Stop();
        panel.reset();
    }
}

TEST_F(UpgradeThread, ARequestDuringARunIsIgnoredAndTheRunKeepsItsKind)
{
    Install();
    PlugButtonBoards();
    // Two requests before the run has begun: the first one's kind runs.
    thread.UpdateSW(eHW_BOARD_TYPE_ALL);
    thread.UpdateSW(eHW_BOARD_TYPE_LCD);
    thread.wait();
    EXPECT_EQ(Messages().back(), Message(MessageSeverity::Information, "Panel software update successful"));
    EXPECT_EQ(Messages().size(), 2u);

    // While a run waits in a pause, requests change nothing.
    Gui().Clear();
    clock.Clear();
    clock.Hold();
    thread.UpdateSW(eHW_BOARD_TYPE_LCD);
    clock.AwaitPause();
    EXPECT_TRUE(thread.InProgress());
    thread.UpdateSW(eHW_BOARD_TYPE_ALL);
    clock.Release();
    thread.wait();
    EXPECT_EQ(Messages().back(), Message(MessageSeverity::Error, "Touch Screen update failed.\nVerify Touch Screen "
                                                                 "USB and power are connected properly"));
    // After the run a request starts a new one.
    Gui().Clear();
    Run(eHW_BOARD_TYPE_ALL);
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(UpgradeThread, AStopEndsARunAtItsPauseAndLiftsTheGlobalUpgrade)
{
    Install();
    PlugButtonBoards();
    clock.Hold();
    thread.UpdateSW(eHW_BOARD_TYPE_ALL);
    clock.AwaitPause();
    EXPECT_TRUE(panel->GetGlobalCodeUpgradeInProgressFlag());
    thread.Stop();
    EXPECT_FALSE(thread.InProgress());
    EXPECT_FALSE(panel->GetGlobalCodeUpgradeInProgressFlag());
    EXPECT_EQ(Messages().size(), 1u);
    clock.Release();
    Run(eHW_BOARD_TYPE_ALL);
    EXPECT_EQ(Messages().back(), Message(MessageSeverity::Information, "Panel software update successful"));
}

// In a fresh process: the process's upgrade thread made before the real
// pause's clock (as when the menu asks for it before any timer runs) still
// finds the clock when its destructor stops it at exit.
TEST(UpgradeThreadDeathTest, TheProcessWideThreadEndsAfterTheClockItWakes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Stop reaches the clock for the first time here.
            GetPanelUpgradeThread().Stop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("runtime error")));
}

TEST_F(UpgradeThread, MenuRequestsFromTwoThreadsStartOneRunAtATime)
{
    Install();
    PlugButtonBoards();
    std::atomic<bool> go{true};
    auto menuThread = [&](eHWBoardType eType) {
        while (go)
        {
            thread.UpdateSW(eType);
            std::this_thread::yield();
        }
    };
    std::thread a(menuThread, eHW_BOARD_TYPE_ALL);
    std::thread b(menuThread, eHW_BOARD_TYPE_SM_CUSTOM);
    ASSERT_TRUE(board_test::Eventually([&] { return Messages().size() >= 6; }));
    go = false;
    a.join();
    b.join();
    thread.wait();
    // Every run that began ended: a start message and a result each.
    const std::vector<std::string> messages = Messages();
    const std::string start = Message(MessageSeverity::InformationNCProg, "Software update in progress. Please wait");
    const std::string end = Message(MessageSeverity::Information, "Panel software update successful");
    EXPECT_EQ(messages.size() % 2, 0u);
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], i % 2 == 0 ? start : end);
}
} // namespace
