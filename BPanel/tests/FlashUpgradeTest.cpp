// The flash endpoint against the emulated board: the FPGA upgrade's packets
// and what lands in the flash, its retries and resynchronisation, its
// failures, the communication test and the flash-size query.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "BoardTestSupport.h"
#include "bpanel/FlashProtocol.h"
#include "platform/Log.h"
#include "platform/SleepClock.h"

namespace
{
using namespace board_test;
using FlashFault = EmulatedBoard::FlashFault;

// A packet as a short text: "DATA 0 32", "PROGRAM 0 256", "COUNT 64", "SEL 1".
std::string Describe(const FlashCmdPkt& p)
{
    // Joins the command name with both bounds, so a FLASH_PROGRAM packet with start 0 and end 256
    // reads "PROGRAM 0 256".
    const auto two = [&](const char* name) { return std::string(name) + " " + std::to_string(p.start) + " " + std::to_string(p.end); };
    // Count, target and selection packets show only p.start, and size and reset packets show no
    // numbers. Any other command prints "?" with its numeric code, so an unexpected packet still
    // appears in a failed comparison.
    switch (p.cmd)
    {
    case FLASH_GET_SIZE: return "SIZE";
    case FLASH_CHECK_ERASED: return two("CHECK");
    case FLASH_ERASE: return two("ERASE");
    case FLASH_PROGRAM: return two("PROGRAM");
    case FLASH_DATA_TO_RAM: return two("DATA");
    case FLASH_RESET_DATA_COUNT: return "RESET";
    case FLASH_SET_DATA_COUNT: return "COUNT " + std::to_string(p.start);
    case FLASH_SET_TARGET: return "TARGET " + std::to_string(p.start);
    case FLASH_SET_FLASH_SEL: return "SEL " + std::to_string(p.start);
    default: return "? " + std::to_string(p.cmd);
    }
}

// Keeps the packets' order, so a whole sequence can be compared with EXPECT_EQ and a mismatch
// prints readable texts.
std::vector<std::string> Described(const std::vector<FlashCmdPkt>& packets)
{
    std::vector<std::string> texts;
    for (const FlashCmdPkt& p : packets)
        texts.push_back(Describe(p));
    return texts;
}

// Guards the progress the flash events of a board deliver.
std::mutex g_eventsMutex;

// Gives each test a fresh temporary directory and an emulated board on the rig. The BPanelUSB
// driver is built to wait through a counting clock, so retry pauses are counted instead of slept.
// A callback gathers progress events.
struct FlashFixture : ::testing::Test
{
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable
        // buffer. It returns null on failure, and the assertion then ends SetUp.
        std::string templ = (std::filesystem::temp_directory_path() / "fpgaXXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        // Tests start on a small keyboard; a test that needs another type, or a clean board per
        // case, calls Open again.
        Open(BOARD_TYPE_SM_KEYBOARD);
    }
    void TearDown() override
    {
        b.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Open(int type)
    {
        // Destroys the previous driver before a new board is added and a new driver built.
        b.reset();
        // The address grows with every call (5, 6, 7 and so on), so a loop that reopens never
        // reuses an earlier board's address.
        board = rig.Add(type, static_cast<UINT8>(5 + boards++));
        BPanelUSBParams p = rig.Params(*board);
        // Every sleep of the flash code goes to this clock, which lets tests check, for example,
        // one 3 s wait after an upgrade.
        p.flashClock = &clock;
        b = std::make_unique<BPanelUSB>(p);
        // Only FLASH_PROGRAM_EVENT is kept, and its id must match the driver's. The push happens
        // under g_eventsMutex, which Progress() also takes.
        b->RegisterCallback([this](PanelEvent_t* e) {
            if (e->t != FLASH_PROGRAM_EVENT)
                return;
            EXPECT_EQ(e->id, b->GetID());
            std::lock_guard<std::mutex> lock(g_eventsMutex);
            progress.push_back(static_cast<FlashProgramEvent_t*>(e)->progress);
        });
        // Drops whatever opening the driver recorded, so packet lists and FPGA-reset counts in a
        // test start with its own calls.
        board->ClearRecords();
    }

    // Byte i is (i * 31 + 7) mod 256: 7, 38, 69 and so on. Because 31 is odd, the pattern repeats
    // only every 256 bytes, so a chunk written at the wrong offset shows up in the FlashHead
    // comparison.
    std::vector<UINT8> Bytes(size_t size) const
    {
        std::vector<UINT8> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<UINT8>(i * 31 + 7);
        return bytes;
    }

    std::string File(const std::vector<UINT8>& bytes)
    {
        // The file counter makes the names kb_fpga0.bit, kb_fpga1.bit and so on, so each call in a
        // loop writes a new file.
        const std::filesystem::path p = dir / ("kb_fpga" + std::to_string(files++) + ".bit");
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // The first size bytes of the board's flash; size must not exceed the image's length.
    std::vector<UINT8> FlashHead(size_t size) const
    {
        const std::vector<UINT8> image = board->FlashImage();
        return std::vector<UINT8>(image.begin(), image.begin() + static_cast<long>(size));
    }

    // Returns a copy taken under the lock, so the caller compares a stable snapshot.
    std::vector<int> Progress()
    {
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        return progress;
    }

    // The tests expect one FPGA reset after a successful upgrade and none after a failed one.
    size_t ResetsOfTheFpga() const { return board->SystemRecords(PANEL_RESET_FPGA).size(); }

    std::filesystem::path dir;
    int files = 0;
    int boards = 0;
    BoardRig rig;
    CountingSleepClock clock;
    std::shared_ptr<EmulatedBoard> board;
    std::unique_ptr<BPanelUSB> b;
    // Filled by the callback from Open, guarded by g_eventsMutex.
    std::vector<int> progress;
    // Captures the driver's log for Logged and for failure messages.
    LogCapture log;
};

// Searches all captured log text for the substring, so the message can sit anywhere in the output.
bool Logged(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

TEST_F(FlashFixture, FileGoesOutInChunksAndIsProgrammedInBlocks)
{
    // 300 bytes make one full 256-byte block and a second block of 44 bytes.
    const std::vector<UINT8> bytes = Bytes(300);
    ASSERT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), true)) << log.All();

    // Flash selection 0, target 1, a data-count reset, then an erase check over the file's whole
    // range.
    std::vector<std::string> expected = {"SEL 0", "TARGET 1", "RESET", "CHECK 0 300"};
    // The first block goes out as eight 32-byte chunks, 0 to 256.
    for (int at = 0; at < 256; at += 32)
        expected.push_back("DATA " + std::to_string(at) + " " + std::to_string(at + 32));
    // In the second block, 256–288 is a full chunk and 288–300 a 12-byte chunk that ends the file.
    // Programming 256–300 follows, and finally flash selection 1.
    for (const char* line : {"PROGRAM 0 256", "DATA 256 288", "DATA 288 300", "PROGRAM 256 300", "SEL 1"})
        expected.push_back(line);
    EXPECT_EQ(Described(board->FlashPackets()), expected);
    EXPECT_EQ(FlashHead(300), bytes);
    EXPECT_EQ(board->FlashTarget(), static_cast<UINT32>(FLASH_TARGET_FPGA));
    // The progress values checked below come from integer division: 224 * 100 / 300 = 74 and 288 *
    // 100 / 300 = 96.
    EXPECT_EQ(board->FlashSelection(), 1u);
    // Bytes sent before the chunk that ended each block, then 100.
    EXPECT_EQ(Progress(), (std::vector<int>{224 * 100 / 300, 288 * 100 / 300, 100}));
    // The log names the board type and gives the size in decimal.
    EXPECT_TRUE(Logged(log, "Upgrade FPGA on Board Type S.C. Keyboard, data size: 300\n"));
    // The emulated flash starts erased, which is why the expected packets hold no ERASE.
    EXPECT_TRUE(Logged(log, "Erased? YES\n"));
    // The FPGA restarts with it; the upgrade returns 3 s later.
    EXPECT_EQ(ResetsOfTheFpga(), 1u);
    EXPECT_EQ(clock.CountOf(std::chrono::seconds(3)), 1);
    // Every chunk carries its size and sum.
    for (const FlashCmdPkt& p : board->FlashPackets())
        if (p.cmd == FLASH_DATA_TO_RAM)
        {
            // The chunk header inside each DATA packet is checked: the last chunk, for example,
            // has size 300 − 288 = 12, and its sum matches FlashChunkSum over the same 12 source
            // bytes.
            const FlashCmdPkt::_pkt chunk = bpanel::FlashChunkOf(p);
            EXPECT_EQ(chunk.size, p.end - p.start);
            EXPECT_EQ(chunk.xsum, bpanel::FlashChunkSum(bytes.data() + p.start, chunk.size));
        }
}

TEST_F(FlashFixture, EachBlockEndsAtTwoHundredFiftySixBytesAShortChunkOrTheEndOfTheFile)
{
    struct Case
    {
        size_t size;
        std::vector<std::pair<UINT32, UINT32>> blocks;
    };
    // 512 bytes fill two blocks. With 544, the chunk at 512 ends the file and forms a third block.
    // 40 bytes go out as 32 then 8 in one block. 32 and 1 each make a single chunk that ends the
    // file.
    const Case cases[] = {
        {512, {{0, 256}, {256, 512}}},
        {544, {{0, 256}, {256, 512}, {512, 544}}},
        {40, {{0, 40}}},
        {32, {{0, 32}}},
        {1, {{0, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        // A fresh large keyboard per case, so ProgrammedRanges and FlashImage reflect only this
        // upgrade.
        Open(BOARD_TYPE_LG_KEYBOARD);
        const std::vector<UINT8> bytes = Bytes(c.size);
        // Progress events are off, which the check after the loop relies on.
        ASSERT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), false));
        EXPECT_EQ(board->ProgrammedRanges(), c.blocks);
        EXPECT_EQ(FlashHead(c.size), bytes);
    }
    // Without progress events the callback hears nothing.
    EXPECT_TRUE(Progress().empty());
}

TEST_F(FlashFixture, WrittenFlashIsErasedFirst)
{
    // Bytes written at offset 100, inside the file's range 0–300, make the erase check report NO.
    board->SetFlashContents(100, std::vector<UINT8>(8, 0x00));
    const std::vector<UINT8> bytes = Bytes(300);
    ASSERT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), false));
    const std::vector<std::string> packets = Described(board->FlashPackets());
    // Index 4 follows SEL, TARGET, RESET and CHECK; the erase covers the same range as the check.
    EXPECT_EQ(packets.at(4), "ERASE 0 300");
    EXPECT_EQ(FlashHead(300), bytes);
    EXPECT_TRUE(Logged(log, "Erased? NO\n"));
    // 300 is 0x12C; both ends print as eight hex digits.
    EXPECT_TRUE(Logged(log, "Erasing from 0x00000000 to 0x0000012C...\n"));
    EXPECT_TRUE(Logged(log, "Erased OK\n"));
}

TEST_F(FlashFixture, RefusedChunkIsSentAgainWithoutResynchronising)
{
    // The board answers this chunk with a refusal, so only the chunk is sent again and no COUNT
    // packet appears.
    board->RefuseFlashPackets(1); // the first data chunk
    const std::vector<UINT8> bytes = Bytes(64);
    ASSERT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), false));
    EXPECT_EQ(Described(board->FlashPackets()),
              (std::vector<std::string>{"SEL 0", "TARGET 1", "RESET", "CHECK 0 64", "DATA 0 32", "DATA 0 32",
                                        "DATA 32 64", "PROGRAM 0 64", "SEL 1"}));
    EXPECT_EQ(FlashHead(64), bytes);
}

TEST_F(FlashFixture, FailedTransferResynchronisesTheBlockAndSendsTheChunkAgain)
{
    // Packets 0–3 are the selection, target, count reset and erase check;
    // 4 and 5 the first two chunks.
    struct Case
    {
        const char* name;
        FlashFault fault; // armed once the second chunk was taken
        std::vector<std::string> after;
        const char* message;
    };
    const Case cases[] = {
        // The board took the second chunk but its status is lost: it is told
        // to keep the first chunk only, and gets the second again.
        {"status lost", {0, 2}, {"DATA 32 64", "COUNT 32", "DATA 32 64", "DATA 64 96"},
         "(FLASH_DATA_TO_RAM) read status failed\n"},
        // The third chunk never arrives: the board keeps the two it has.
        {"write lost", {2, 0}, {"DATA 32 64", "COUNT 64", "DATA 64 96", "DATA 96 128"},
         "(FLASH_DATA_TO_RAM) bulk write failed\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh board with the log and clock cleared, so the message and wait counts below
        // belong to this case alone.
        Open(BOARD_TYPE_SM_KEYBOARD);
        log.Clear();
        clock.Clear();
        // Only the packet at index 5 gets the case's fault; every other packet goes through.
        board->SetFlashFaults([fault = c.fault](const FlashCmdPkt&, int index) {
            return index == 5 ? fault : FlashFault{};
        });
        const std::vector<UINT8> bytes = Bytes(300);
        ASSERT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), false)) << log.All();
        const std::vector<std::string> packets = Described(board->FlashPackets());
        // Packets 5 to 8 show the resynchronisation. COUNT tells the board how many bytes of the
        // block to keep: 32 when the second chunk's fate is unknown, 64 when both chunks arrived.
        // The next chunk to send follows from that count.
        EXPECT_EQ(std::vector<std::string>(packets.begin() + 5, packets.begin() + 9), c.after);
        EXPECT_EQ(FlashHead(300), bytes);
        EXPECT_TRUE(Logged(log, c.message)) << log.All();
        // Each resynchronisation waits 30 ms once.
        EXPECT_EQ(clock.CountOf(std::chrono::milliseconds(30)), 1);
        // The failed transfer clears the board's halts at least twice.
        EXPECT_GE(board->HaltsCleared(), 2);
    }
}

TEST_F(FlashFixture, MoreThanThirteenResendsInAnUpgradeFail)
{
    // Every chunk's first status is lost: one resend per chunk.
    const auto everyChunkOnce = [] {
        // Shared, so every copy of the returned lambda updates the same set.
        auto seen = std::make_shared<std::set<UINT32>>();
        return [seen](const FlashCmdPkt& p, int) {
            if (p.cmd == FLASH_DATA_TO_RAM && seen->insert(p.start).second)
                return FlashFault{0, 2};
            return FlashFault{};
        };
    };
    board->SetFlashFaults(everyChunkOnce());
    // Thirteen chunks cost thirteen resends, the most an upgrade allows, and it still succeeds.
    const std::vector<UINT8> thirteen = Bytes(13 * 32);
    EXPECT_TRUE(b->DeviceUpgradeFPGA(File(thirteen).c_str(), true)) << log.All();
    EXPECT_EQ(FlashHead(thirteen.size()), thirteen);

    Open(BOARD_TYPE_SM_KEYBOARD);
    board->SetFlashFaults(everyChunkOnce());
    log.Clear();
    {
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        progress.clear();
    }
    // Fourteen chunks need a fourteenth resend, which ends the upgrade with false.
    EXPECT_FALSE(b->DeviceUpgradeFPGA(File(Bytes(14 * 32)).c_str(), true));
    EXPECT_TRUE(Logged(log, "Giving up (too many resends)\n"));
    // The first block's event went out; the failure sends none, does not
    // close the flash and leaves the FPGA running.
    EXPECT_EQ(Progress(), std::vector<int>{224 * 100 / 448});
    // The upgrade stopped after the fourteenth chunk, 416–448, with no PROGRAM or SEL packet after
    // it.
    EXPECT_EQ(Described(board->FlashPackets()).back(), "DATA 416 448");
    EXPECT_EQ(ResetsOfTheFpga(), 0u);
}

TEST_F(FlashFixture, TwelveAttemptsAtEachStepAndThenFailure)
{
    struct Case
    {
        const char* name;
        std::function<void(EmulatedBoard&)> fault;
        bool result;
        const char* message;
    };
    // Faults the first count PROGRAM packets. The counter is shared so that copies of the lambda
    // use the same count.
    const auto refusePrograms = [](int count) {
        return [count](EmulatedBoard& e) {
            auto left = std::make_shared<int>(count);
            e.SetFlashFaults([left](const FlashCmdPkt& p, int) {
                if (p.cmd == FLASH_PROGRAM && *left > 0)
                {
                    --*left;
                    return FlashFault{0, 2};
                }
                return FlashFault{};
            });
        };
    };
    // The erase check's writes: two per attempt, once the count reset was taken.
    const auto failCheckWrites = [](int attempts) {
        return [attempts](EmulatedBoard& e) {
            e.SetFlashFaults([attempts](const FlashCmdPkt& p, int) {
                return p.cmd == FLASH_RESET_DATA_COUNT ? FlashFault{2 * attempts, 0} : FlashFault{};
            });
        };
    };
    // Eleven failures leave a twelfth attempt that succeeds; twelve use up every attempt.
    const Case cases[] = {
        {"chunk refused 11 times", [](EmulatedBoard& e) { e.RefuseFlashPackets(11); }, true, ""},
        {"chunk refused 12 times", [](EmulatedBoard& e) { e.RefuseFlashPackets(12); }, false,
         "Giving up (data chunk refused)\n"},
        {"program status lost 11 times", refusePrograms(11), true, ""},
        {"program status lost 12 times", refusePrograms(12), false, "Giving up (write to flash failed)\n"},
        {"erase check unwritten 11 times", failCheckWrites(11), true, ""},
        {"erase check unwritten 12 times", failCheckWrites(12), false, "Giving up\n"},
        {"erase refused",
         [](EmulatedBoard& e) {
             // A byte at offset 0 fails the erase check, so an ERASE is sent, and the single
             // refusal falls on it. One refused erase fails the upgrade.
             e.SetFlashContents(0, {0});
             e.RefuseFlashPackets(1);
         },
         false, "Failed to erase flash\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(BOARD_TYPE_SM_KEYBOARD);
        log.Clear();
        c.fault(*board);
        const std::vector<UINT8> bytes = Bytes(100);
        EXPECT_EQ(b->DeviceUpgradeFPGA(File(bytes).c_str(), false), c.result) << log.All();
        if (c.result)
            EXPECT_EQ(FlashHead(100), bytes);
        else
            EXPECT_TRUE(Logged(log, c.message)) << log.All();
        // The FPGA is restarted only when the upgrade succeeds.
        EXPECT_EQ(ResetsOfTheFpga(), c.result ? 1u : 0u);
    }
}

TEST_F(FlashFixture, OnlyAKeyboardWithAReadableFileIsUpgraded)
{
    EXPECT_FALSE(b->DeviceUpgradeFPGA((dir / "missing.bit").c_str(), false));
    EXPECT_TRUE(Logged(log, "Can't open " + (dir / "missing.bit").string() + "\n"));
    // A board type that is not a keyboard is refused before any flash packet is sent.
    Open(BOARD_TYPE_SM_CUSTOM);
    EXPECT_FALSE(b->DeviceUpgradeFPGA(File(Bytes(10)).c_str(), false));
    EXPECT_TRUE(board->FlashPackets().empty());
}

TEST_F(FlashFixture, CommunicationTestCountsItsErrors)
{
    std::ostringstream out;
    // Static so that the captureless lambda passed as the progress callback can reach it.
    static std::vector<int> seen;
    seen.clear();
    ASSERT_TRUE(b->TestComms(20, [](int p) { seen.push_back(p); }, out));
    // 20 iterations of 32 user bytes give 640; the total counts twice as many, 1280.
    EXPECT_EQ(out.str(), "Start Testing on S.C. Keyboard\n\r100%\nTesting on S.C. Keyboard complete\n"
                         "0 errors in 20 iterations, 640 user-bytes, 1280 bytes total\n");
    // Progress is i * 100 / 20 before each iteration, then 100 at the end.
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i * 5);
    expected.push_back(100);
    EXPECT_EQ(seen, expected);
    // 640 user bytes pass the 256-byte mark twice, which makes three count resets.
    const std::vector<std::string> packets = Described(board->FlashPackets());
    // A count reset first and after every 256 bytes.
    EXPECT_EQ(std::count(packets.begin(), packets.end(), "RESET"), 3);
    EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [](const std::string& s) { return s.rfind("DATA", 0) == 0; }),
              20);

    // Three bad statuses and a lost write: four errors, and the test fails.
    board->RefuseFlashPackets(3);
    // The write after the fifth data chunk is lost.
    auto taken = std::make_shared<int>(0);
    // Counts every packet the board takes; only the sixth gets the write fault.
    board->SetFlashFaults([taken](const FlashCmdPkt&, int) { return ++*taken == 6 ? FlashFault{1, 0} : FlashFault{}; });
    board->ClearRecords();
    std::ostringstream second;
    log.Clear();
    // The report checked below gives 288 user bytes, which is 9 × 32, and 640 bytes total, which
    // is 10 × 64.
    EXPECT_FALSE(b->TestComms(10, nullptr, second));
    EXPECT_TRUE(Logged(log, "Read bad status (not necessarily a USB error)\n"));
    EXPECT_TRUE(Logged(log, "(FLASH_DATA_TO_RAM) bulk write failed\n"));
    EXPECT_NE(second.str().find("4 errors in 10 iterations, 288 user-bytes, 640 bytes total\n"), std::string::npos)
        << second.str();
    // A single 300 ms wait follows the errors.
    EXPECT_EQ(clock.CountOf(std::chrono::milliseconds(300)), 1);

    // The report goes to the log when no stream is given.
    log.Clear();
    // The overload without a stream writes the report to the log.
    EXPECT_TRUE(b->TestComms(1, nullptr));
    EXPECT_TRUE(Logged(log, "0 errors in 1 iterations, 32 user-bytes, 64 bytes total\n"));
}

TEST_F(FlashFixture, FlashSizeIsAskedOnTheFlashEndpoint)
{
    // 0x400000 is 4 MiB.
    board->SetFlashSize(0x400000);
    UINT32 size = 0;
    ASSERT_TRUE(b->DeviceControl(PANEL_GET_FLASH_SIZE, &size));
    EXPECT_EQ(size, 0x400000u);
    // The query uses exactly one SIZE packet.
    EXPECT_EQ(Described(board->FlashPackets()), std::vector<std::string>{"SIZE"});

    // With the board's size answer switched off, the control call fails and logs an error.
    board->SetFlashSize(0x400000, false);
    EXPECT_FALSE(b->DeviceControl(PANEL_GET_FLASH_SIZE, &size));
    EXPECT_TRUE(Logged(log, "Error: can't get flash size from target\n"));

    // Halts cleared so far, so the count below takes in only the read and write failures.
    const int halts = board->HaltsCleared();
    board->SetSilent(true);
    EXPECT_FALSE(b->DeviceControl(PANEL_GET_FLASH_SIZE, &size));
    EXPECT_TRUE(Logged(log, "usb_bulk_read failed in DeviceControl"));
    board->SetSilent(false);
    board->FailWrites(1);
    EXPECT_FALSE(b->DeviceControl(PANEL_GET_FLASH_SIZE, &size));
    EXPECT_TRUE(Logged(log, "usb_bulk_write failed in DeviceControl"));
    // The failed read and the failed write each cleared one halt.
    EXPECT_EQ(board->HaltsCleared(), halts + 2);
}

TEST_F(FlashFixture, OtherOperationsWaitForTheUpgradeAndProgressCallbacksMayUseTheBoard)
{
    // A callback that queries the board while the upgrade is under way, and
    // a second thread querying all along: neither deadlocks, nothing mixes.
    b->RegisterCallback([this](PanelEvent_t* e) {
        if (e->t != FLASH_PROGRAM_EVENT)
            return;
        // Runs inside the upgrade's progress callback; the test needs it neither to block nor to
        // disturb the upgrade.
        UINT32 revision = 0;
        EXPECT_TRUE(b->GetFPGARevision(&revision));
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        progress.push_back(static_cast<FlashProgramEvent_t*>(e)->progress);
    });
    // Set once the upgrade returns; it stops the querying thread.
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done)
        {
            UINT32 value = 0;
            EXPECT_TRUE(b->GetFPGARevision(&value));
            EXPECT_TRUE(b->DeviceControl(PANEL_GET_FLASH_SIZE, &value));
        }
    });
    // 2000 bytes make seven full 256-byte blocks and an eighth of 208 bytes, so many callbacks are
    // invoked while the other thread runs.
    const std::vector<UINT8> bytes = Bytes(2000);
    EXPECT_TRUE(b->DeviceUpgradeFPGA(File(bytes).c_str(), true));
    done = true;
    other.join();
    EXPECT_EQ(FlashHead(2000), bytes);
    // The last event, sent at completion, is 100.
    EXPECT_EQ(Progress().back(), 100);
}
} // namespace
