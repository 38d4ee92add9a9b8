// Loads and tests against the emulated board on a pseudo-terminal: the whole
// dialogue, what lands in flash, the progress, and every way a load fails.
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SerialTestSupport.h"

namespace
{
using namespace std::chrono_literals;
using namespace serial_test;
using Mode = BootLoaderEmulator::Mode;

// The RAM staging address every chunk passes through, written in decimal as it appears in command
// lines. The command test in the other file passes 0x40000200 and hears this same number.
const std::string kRam = "1073742336";

// The commands that write one chunk at a flash address.
std::vector<std::string> ChunkCommands(int sector, unsigned long address)
{
    // A chunk is three commands in a fixed order: W stages 512 bytes in RAM, P prepares the one
    // sector, and C copies RAM to the flash address. Expected dialogues below are built by
    // appending one such triple per 512 bytes.
    const std::string s = std::to_string(sector);
    return {"W " + kRam + " 512", "P " + s + " " + s, "C " + std::to_string(address) + " " + kRam + " 512"};
}

// Messages are searched for in the whole log, since other lines may surround them.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The tests use the members this fixture inherits as they stand: fd for the pseudo-terminal, board
// for the emulator, and ports, clock, log and folder for records and files.
class SerialLoadTest : public BoardLine
{
};

TEST_F(SerialLoadTest, ImageOfOneSmallSectorIsWrittenIntoSectorZeroOnly)
{
    // 4096 bytes is exactly the size of sector 0 in the layout test, so only that sector is
    // touched.
    const std::vector<UINT8> image = Image(4096);
    const std::string file = folder.Write("tarqa.bin", image);
    // Taken before the load so the port's settings can be compared once the load is over.
    termios before;
    ASSERT_EQ(::tcgetattr(fd, &before), 0);

    // A successful load returns 1. The whole log is printed if it does not.
    ASSERT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), RecordProgress), 1) << log.All();

    // Flash holds the image as patched for board kind 1, not the raw file bytes.
    EXPECT_EQ(FlashRange(0, 4096), Patched(image, 1));
    const std::vector<UINT8> rest = FlashRange(4096, BootLoaderEmulator::kFlashBytes - 4096);
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](UINT8 b) { return b == 0xFF; }));

    // The blank check of sector 0 succeeds, so U follows at once with no P and E. Then 4096 / 512
    // = 8 chunk triples follow.
    std::vector<std::string> expected = {"A 0", "B 19200 1", "J", "K", "I 0 0", "U 23130"};
    for (unsigned long at = 0; at < 4096; at += 512)
        for (const std::string& c : ChunkCommands(0, at))
            expected.push_back(c);
    EXPECT_EQ(board.CommandLines(), expected);
    // The line speed went up right after B was taken.
    const auto commands = board.Commands();
    // Command 1 is B, still heard at 9600. Command 2 is J, already at the new speed.
    EXPECT_EQ(commands[1].baud, 9600u);
    EXPECT_EQ(commands[2].baud, 19200u);

    // After chunk k the percent is k * 512 * 100 / 4096, truncated. For example, chunk 1 gives 12
    // (12.5), chunk 3 gives 37 (37.5) and chunk 8 gives 100.
    EXPECT_EQ(Progress(), (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
    // Into the boot loader and back into the application.
    EXPECT_EQ(board.Resets(), 2);
    // The first three line changes are the reset into the boot loader (RTS set, DTR pulsed). The
    // last three are the reset back (RTS cleared, DTR pulsed), the same sequences as in the reset
    // test of the other file.
    EXPECT_EQ(board.CurrentMode(), Mode::Application);
    using L = RecordingSerialPorts::LineChange;
    EXPECT_EQ(ports.Lines(), (std::vector<L>{{ModemLine::RTS, true},
                                              {ModemLine::DTR, true},
                                              {ModemLine::DTR, false},
                                              {ModemLine::RTS, false},
                                              {ModemLine::DTR, true},
                                              {ModemLine::DTR, false}}));
    // One 4 s wait follows the reset into the boot loader. There is one 100 ms sleep per reset
    // sequence.
    EXPECT_EQ(clock.CountOf(4s), 1);
    EXPECT_EQ(clock.CountOf(100ms), 2);
    // The port's own settings are back.
    termios after;
    ASSERT_EQ(::tcgetattr(fd, &after), 0);
    // Local modes and output speed match the values taken before the load, so the load put the
    // port's settings back.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
    EXPECT_TRUE(log.Texts(LogChannel::Error).empty()) << log.All();
}

TEST_F(SerialLoadTest, LargeImageReachesTheLargeSectorsAndReportsEveryPercentOnce)
{
    // 100000 bytes for board kind 7.
    const std::vector<UINT8> image = Image(100000, 7);
    const std::string file = folder.Write("tarqaLCD.bin", image);

    ASSERT_EQ(isp::UpgradeFirmware(fd, 7, file.c_str(), RecordProgress), 1) << log.All();

    // Sectors 0 to 7 of 4 KB, then 8 and 9 of 32 KB, then part of 10.
    EXPECT_EQ(FlashRange(0, image.size()), Patched(image, 7));
    // Every value 0 to 100 appears, each once. Chunk 1 gives 512 * 100 / 100000 = 0, so 0 is
    // reported. Chunks 2 and 3 both give 1 (1.024 and 1.536), so a repeated percent is not
    // reported twice.
    std::vector<int> all(101);
    for (int i = 0; i <= 100; ++i)
        all[static_cast<size_t>(i)] = i;
    EXPECT_EQ(Progress(), all);
    const std::vector<std::string> lines = board.CommandLines();
    // Sectors 0 to 7 hold 8 * 4096 and sectors 8 and 9 hold 2 * 32768, 98304 in all. The remaining
    // 1696 bytes go into sector 10, so each of sectors 0 to 10 is blank-checked exactly once.
    for (int sector = 0; sector <= 10; ++sector)
    {
        const std::string s = std::to_string(sector);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "I " + s + " " + s), 1) << sector;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "I 11 11"), 0);
    // The last chunk is short: padded to a whole block with erased flash.
    const std::vector<UINT8> tail = FlashRange(image.size(), 512);
    // 1696 = 3 * 512 + 160, so the last chunk carries 160 bytes of image. The 512 bytes after the
    // image's end stay 0xFF.
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](UINT8 b) { return b == 0xFF; }));
}

TEST_F(SerialLoadTest, ImageBeyondTheLastSectorIsTooMuchData)
{
    // Sectors 0 to 25 hold 507904 bytes.
    const std::vector<UINT8> image = Image(507904 + 1, 3);
    const std::string file = folder.Write("big.bin", image);

    // The load fails with 0 once the data runs past sector 25.
    EXPECT_EQ(isp::UpgradeFirmware(fd, 5, file.c_str(), RecordProgress), 0);
    const std::string all = log.All();
    EXPECT_TRUE(Contains(all, "Too much data!\n"));
    EXPECT_TRUE(Contains(all, "Programming failed\n"));
    // Everything up to the last sector was written, and the board restarted.
    const std::vector<UINT8> patched = Patched(image, 5);
    // 8 * 4096 + 14 * 32768 + 4 * 4096 = 507904. All of those bytes are written, and only the one
    // extra byte is not.
    EXPECT_EQ(FlashRange(0, 507904), std::vector<UINT8>(patched.begin(), patched.end() - 1));
    EXPECT_EQ(board.CurrentMode(), Mode::Application);
    const std::vector<std::string> lines = board.CommandLines();
    // The last sector is reached once, and no command names a sector past it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "I 25 25"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "I 26 26"), 0);
}

TEST_F(SerialLoadTest, BlankSectorIsOnlyUnlockedAndAWrittenOneIsErasedFirst)
{
    struct Case
    {
        const char* name;
        bool written;
        std::vector<std::string> opening;
    };
    // A blank sector gets only the check and the unlock. A written one is also prepared and erased
    // before any chunk.
    const Case cases[] = {
        {"blank", false, {"I 2 2", "U 23130"}},
        {"not blank", true, {"I 2 2", "U 23130", "P 2 2", "E 2 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sector 2 lies at 0x2000 under the layout test.
        const unsigned long address = isp::SectorAddress(2);
        // The whole flash is erased again each round, because the same board serves both cases.
        board.SetFlash(0, std::vector<UINT8>(BootLoaderEmulator::kFlashBytes, 0xFF));
        if (c.written)
            board.SetFlash(address + 3000, std::vector<UINT8>(16, 0x00));
        // programSector is called directly here, so the board is put into its boot loader first.
        EnterBootLoader();
        const std::vector<UINT8> data = Image(1024, 5);

        EXPECT_EQ(isp::programSector(fd, 2, data.data(), data.size()), 0) << log.All();

        std::vector<std::string> expected = c.opening;
        // 1024 bytes make two chunks, at address and address + 512.
        for (unsigned long at = 0; at < 1024; at += 512)
            for (const std::string& line : ChunkCommands(2, address + at))
                expected.push_back(line);
        EXPECT_EQ(board.CommandLines(), expected);
        EXPECT_EQ(FlashRange(address, 1024), data);
        // The other 3072 bytes of the sector are 0xFF. In the written case this includes the zeros
        // planted at +3000, which the erase cleared.
        const std::vector<UINT8> rest = FlashRange(address + 1024, 4096 - 1024);
        EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](UINT8 b) { return b == 0xFF; }));
    }
}

TEST_F(SerialLoadTest, ProgramSectorRefusesBadArgumentsWithoutADialogue)
{
    EnterBootLoader();
    // 32768 bytes, so the pointer covers even the largest count tried.
    const std::vector<UINT8> data(32768, 0x12);
    struct Case
    {
        int sector;
        unsigned long count;
        const UINT8* data;
        const char* error;
    };
    // Sectors run 0 to 25. A count must be 1 up to the sector's size: 4096 for sector 7, 32768 for
    // sector 8. Each bad call returns -1 with exactly one error line.
    const Case cases[] = {
        {26, 16, data.data(), "invalid sector number (26) in call to programSector()\n"},
        {-1, 16, data.data(), "invalid sector number (-1) in call to programSector()\n"},
        {0, 0, data.data(), "invalid count (0) in call to programSector()\n"},
        {7, 4097, data.data(), "invalid count (4097) in call to programSector()\n"},
        {8, 32769, data.data(), "invalid count (32769) in call to programSector()\n"},
        {0, 16, nullptr, "Null pointer in call to programSector()\n"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_EQ(isp::programSector(fd, c.sector, c.data, c.count), -1);
        EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{c.error});
    }
    // None of the refused calls sent anything to the board.
    EXPECT_TRUE(board.CommandLines().empty());
}

TEST_F(SerialLoadTest, ShortWriteGoesOutAsAWholeWordWithItsSumChecked)
{
    EnterBootLoader();
    std::vector<UINT8> data = Image(20, 9);
    // 17 bytes are asked for.
    ASSERT_EQ(isp::do_W_command(fd, isp::kRamStagingAddress, 17, data.data()), 0) << log.All();
    const auto blocks = board.WriteBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    // 17 goes out rounded up to 20, the next multiple of 4.
    EXPECT_EQ(blocks[0].count, 20);
    ASSERT_EQ(blocks[0].dataLines.size(), 1u);
    // The uuencode length character for 20 bytes is ' ' + 20, which is '4'.
    EXPECT_EQ(blocks[0].dataLines[0][0], '4');
    EXPECT_TRUE(blocks[0].answeredOk);
    EXPECT_EQ(board.CommandLines(), std::vector<std::string>{"W " + kRam + " 20"});
}

TEST_F(SerialLoadTest, SynchronisationGivesUpAfterFiveAttemptsWithoutHanging)
{
    // More ignored syncs than the five attempts, so every attempt fails.
    board.IgnoreSyncs(100);
    // Each wait really blocks no more than 20 ms, while ExpiredWaits still records the kReplyWait
    // that was asked for.
    ports.realWaitCap = 20ms;
    const std::string file = folder.Write("tarqa.bin", Image(4096));

    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), RecordProgress), 0);

    const std::vector<std::string> debug = log.Texts(LogChannel::Debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "Can't initialize communication with ARM\n"), 5);
    const std::vector<std::string> errors = log.Texts(LogChannel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Error:  didn't get \"Synchronized\" string from target\n"), 5);
    // Each attempt: a reset, 4 s of settling, a reply wait of 4 s that ran
    // out, 1 s after the failure.
    EXPECT_EQ(ports.ExpiredWaits(), std::vector<std::chrono::milliseconds>(5, isp::kReplyWait));
    EXPECT_EQ(clock.CountOf(4s), 5);
    EXPECT_EQ(clock.CountOf(1s), 5);
    // One reset per attempt, and none back into the application after the last failure.
    EXPECT_EQ(board.Resets(), 5);
    // Left in its boot loader; nothing written.
    EXPECT_EQ(board.CurrentMode(), Mode::BootLoader);
    EXPECT_TRUE(board.CommandLines().empty());
    EXPECT_TRUE(Progress().empty());
}

TEST_F(SerialLoadTest, SynchronisationThatSucceedsLaterLoadsTheImage)
{
    // The first two syncs are ignored and the third is answered, so three 4 s settling waits
    // occur.
    board.IgnoreSyncs(2);
    ports.realWaitCap = 20ms;
    const std::vector<UINT8> image = Image(600);
    const std::string file = folder.Write("tarqa.bin", image);

    // A null progress callback is accepted.
    EXPECT_EQ(isp::UpgradeFirmware(fd, 3, file.c_str(), nullptr), 1) << log.All();
    EXPECT_EQ(FlashRange(0, 600), Patched(image, 3));
    EXPECT_EQ(clock.CountOf(4s), 3);
}

TEST_F(SerialLoadTest, RefusedSpeedKeepsTheLoadAt9600)
{
    // B is answered with code 17. The load goes on without changing speed.
    board.AnswerCode('B', 17);
    const std::vector<UINT8> image = Image(1000);
    const std::string file = folder.Write("tarqa.bin", image);

    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), nullptr), 1) << log.All();
    EXPECT_EQ(FlashRange(0, 1000), Patched(image, 1));
    // Every command, including those after B, is heard at 9600.
    for (const auto& c : board.Commands())
        EXPECT_EQ(c.baud, 9600u) << c.line;
}

TEST_F(SerialLoadTest, FailedCommandEndsTheLoadAndRestartsTheBoard)
{
    struct Case
    {
        const char* name;
        std::function<void(BootLoaderEmulator&)> fault;
        std::string message;
    };
    // Each fault hits a different command. Each case expects its own message, the sector failure,
    // the overall failure, and a restart into the application.
    const Case cases[] = {
        {"unlock refused", [](BootLoaderEmulator& b) { b.AnswerCode('U', 15); }, "Failed to unlock device\n"},
        {"prepare refused", [](BootLoaderEmulator& b) { b.AnswerCode('P', 7); },
         "Failed to prepare sector 0 for writing\n"},
        {"copy refused", [](BootLoaderEmulator& b) { b.AnswerCode('C', 9); }, "Failed to program sector 0\n"},
        {"block resent", [](BootLoaderEmulator& b) { b.ResendWrites(1); }, "Failed to write to target RAM\n"},
        {"write to RAM refused", [](BootLoaderEmulator& b) { b.AnswerCode('W', 14); },
         "Failed to write to target RAM\n"},
    };
    // 2048 bytes, so only sector 0 is involved.
    const std::string file = folder.Write("tarqa.bin", Image(2048));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is cleared per case so each message is checked against this load only.
        log.Clear();
        // The fault is installed on the shared board before each load.
        c.fault(board);
        EXPECT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), nullptr), 0);
        const std::string all = log.All();
        EXPECT_TRUE(Contains(all, c.message)) << all;
        EXPECT_TRUE(Contains(all, "Error: can't program sector 0\n")) << all;
        EXPECT_TRUE(Contains(all, "Programming failed\n")) << all;
        EXPECT_EQ(board.CurrentMode(), Mode::Application);
    }

    // An erase that fails says only "Failed", on standard output.
    board.SetFlash(0, {0x00});
    // A zero byte at address 0 makes sector 0 not blank, so E is sent and refused.
    board.AnswerCode('E', 9);
    log.Clear();
    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), nullptr), 0);
    const std::vector<std::string> debug = log.Texts(LogChannel::Debug);
    // This failure's message goes to the debug channel.
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "Failed\n"), 1);
}

TEST_F(SerialLoadTest, FileThatCannotBeOpenedIsAFailureAndTheBoardRestarts)
{
    // A socket's name: it can be looked at but not opened, even by root.
    const std::string path = (folder.Path() / "firmware.sock").string();
    // A bound UNIX socket exists in the file system, so stat succeeds on it while open fails.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Checked so the path and its terminator fit sun_path before strcpy.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, path.c_str(), RecordProgress), 0);
    EXPECT_TRUE(Contains(log.All(), "Can't open '" + path + "'\n"));
    EXPECT_EQ(board.CurrentMode(), Mode::Application);
    // Two resets: into the boot loader, then back after the open failed.
    EXPECT_EQ(board.Resets(), 2);
    ::close(s);

    // A file that is not there at all: the board is left in its boot loader.
    log.Clear();
    const std::string missing = (folder.Path() / "missing.bin").string();
    // A path that cannot be stat'ed fails without the reset back into the application.
    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, missing.c_str(), RecordProgress), 0);
    EXPECT_TRUE(Contains(log.All(), "Error: can't stat " + missing + "\n"));
    EXPECT_EQ(board.CurrentMode(), Mode::BootLoader);

    // No board kind: refused before the port is touched.
    log.Clear();
    // Records are cleared so the check below sees only this call.
    ports.ClearRecords();
    EXPECT_EQ(isp::UpgradeFirmware(fd, -1, missing.c_str(), RecordProgress), 0);
    EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{"Error:  missing boardtype\n"});
    // A board kind of -1 changes no modem line.
    EXPECT_TRUE(ports.Lines().empty());
}

TEST_F(SerialLoadTest, EmptyImageWritesNothing)
{
    const std::string file = folder.Write("empty.bin", {});
    // An empty file still counts as a success (1), with no W command and no progress report.
    EXPECT_EQ(isp::UpgradeFirmware(fd, 1, file.c_str(), RecordProgress), 1);
    const std::vector<std::string> lines = board.CommandLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 'W'; }), 0);
    EXPECT_TRUE(Progress().empty());
}

TEST_F(SerialLoadTest, MissingReplyEndsACommandAfterTheReplyWait)
{
    EnterBootLoader();
    // J gets no answer at all.
    board.Silence('J');
    ports.realWaitCap = 20ms;
    unsigned long part = 0;
    // The command gives up with -1 after one reply wait that ran out, and logs a timeout.
    EXPECT_EQ(isp::do_J_command(fd, &part), -1);
    EXPECT_EQ(ports.ExpiredWaits(), std::vector<std::chrono::milliseconds>{isp::kReplyWait});
    EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{"Error reading from file: Connection timed out\n"});

    // The cap is raised so the real wait lasts long enough for the board's answer to arrive.
    ports.realWaitCap = 3s;
    EXPECT_EQ(isp::do_J_command(fd, &part), 0);
    // The part number read back is the one the emulator reports.
    EXPECT_EQ(part, BootLoaderEmulator::kPartId);
}

TEST_F(SerialLoadTest, LoopbackTestPassesOnlyOnTheComplement)
{
    struct Case
    {
        const char* answer; // empty: the monitor's own
        int result;
    };
    // "edcba987" is each hex digit of 12345678 complemented, and it passes. The other two answers
    // differ from it and fail.
    const Case cases[] = {{"", 1}, {"edcba987", 1}, {"EDCBA986", 0}, {"hello", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        board.SetMonitorAnswer(c.answer);
        // Records and sleep counts are cleared so each case counts only its own run.
        board.ClearRecords();
        clock.Clear();
        EXPECT_EQ(isp::TestSerialComms(fd), c.result) << log.All();
        // The monitor hears the command with a carriage return before and after it.
        EXPECT_EQ(board.MonitorInput(), "\rcompl 12345678\r");
        // The sleeps are the same fixed set on every run, whatever the answer.
        EXPECT_EQ(clock.CountOf(10ms), 15);
        EXPECT_EQ(clock.CountOf(100ms), 2);
        EXPECT_EQ(clock.CountOf(500ms), 1);
    }
    // The port keeps the test's settings.
    termios t;
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    // TestSerialComms leaves the port at 115200 and non-canonical. It does not restore the
    // settings as the load does.
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(t.c_lflag & ICANON, 0u);

    log.Clear();
    // An invalid handle is refused with a debug message.
    EXPECT_EQ(isp::TestSerialComms(-1), 0);
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              std::vector<std::string>{"TestSerialComms fail:  serial port handle invalid\n"});
}

TEST_F(SerialLoadTest, LoopbackTestFailsWhenNothingAnswers)
{
    // With the lines in this state the emulator is held in reset and says nothing.
    board.ModemLinesChanged(false, true); // held in reset: silent
    ports.realWaitCap = 20ms;
    EXPECT_EQ(isp::TestSerialComms(fd), 0);
    // One expired reply wait, then failure with 0.
    EXPECT_EQ(ports.ExpiredWaits(), std::vector<std::chrono::milliseconds>{isp::kReplyWait});
}
} // namespace
