// The flash endpoint of a board: the FPGA upgrade of a keyboard, the USB
// communication test and the flash-size query.
//
// An exchange writes a 64-byte packet, pauses and reads the 4-byte status.
// The erase check, the erase, the data chunks and the program commands go
// through the retrying write and read (two attempts, the endpoint's halt
// cleared and 5 ms between); the selection, target and count packets through
// one plain write and read whose results are not looked at. libusb-1.0 has
// no separate reset of an endpoint: where the exchange resets one, clearing
// its halt (which also resets its data toggle) does it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <ostream>
#include <random>
#include <string>

#include "bpanel/BPanel.h"
#include "bpanel/FlashProtocol.h"
#include "platform/FileRead.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;

// Write timeout of every flash packet except the flash-size query, which uses the shorter one
// below.
constexpr unsigned kPacketTimeoutMs = 5000;
constexpr unsigned kSizeQueryWriteTimeoutMs = 1000;
constexpr unsigned kStatusTimeoutMs = 2000;
constexpr unsigned kLongStatusTimeoutMs = 5000; // the erase check and the flash-size query
constexpr auto kStatusPause = 5ms;              // between a packet and its status
constexpr auto kChunkPause = 1ms;               // before a data chunk, and before its status
constexpr auto kRetryPause = 5ms;               // after a failed transfer of the retrying pair
constexpr auto kResyncPause = 30ms;             // after telling the board its RAM block's count
constexpr auto kTestErrorPause = 300ms;
constexpr auto kFpgaRestart = 3s;               // after PANEL_RESET_FPGA
// Tries of each retried step: the erase check, the erase write, a data chunk and a program
// command. Each try is itself up to two transfers through the retrying pair.
constexpr int kAttempts = 12;
// One counter is shared by all chunks of an upgrade, so the fourteenth failed chunk transfer
// anywhere in the upgrade ends it.
constexpr int kMaxResends = 13;                 // in a whole upgrade
// The success status of the erase, a data chunk and the program command. The erase check instead
// takes any nonzero status as erased.
constexpr UINT32 kStatusDone = 1;

// Little-endian 32-bit value of four bytes: 01 00 00 00 gives 1, and 00 01 00 00 gives 256.
UINT32 Word(const UINT8* p)
{
    return static_cast<UINT32>(p[0]) | static_cast<UINT32>(p[1]) << 8 | static_cast<UINT32>(p[2]) << 16 |
           static_cast<UINT32>(p[3]) << 24;
}

std::string Format(const char* fmt, ...) DUZ_PRINTF(1, 2);
// Output longer than 255 characters is cut off, since vsnprintf always terminates within the
// 256-byte buffer.
std::string Format(const char* fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}
} // namespace

// The flash packets of one board. The caller holds the board's lock; the
// control channel is looked up at every transfer, because the lock is given
// up while an event is delivered.
class BPanelUSB::FlashExchange
{
public:
    // Holds only a reference, so an exchange must not outlive its board. Each use builds one on
    // the stack under the board's locks.
    explicit FlashExchange(BPanelUSB& board) : m_board(board) {}

    // True only when the whole packet went out. A negative channel result is passed back in
    // *error; any other result is reported as kChannelIo. Without a handle the error is
    // kChannelNoDevice.
    bool Write(const FlashCmdPkt& packet, unsigned timeoutMs, int* error)
    {
        IBoardControl* control = m_board.device_handle.get();
        const int r = control ? control->BulkWrite(kFlashEndpoint, &packet, kFlashPacketBytes, timeoutMs)
                              : kChannelNoDevice;
        *error = r < 0 ? r : kChannelIo;
        return r == kFlashPacketBytes;
    }

    // Succeeds only on a read of exactly size bytes; a short read counts as failure.
    bool Read(UINT8* reply, int size, unsigned timeoutMs, int* error)
    {
        IBoardControl* control = m_board.device_handle.get();
        const int r = control ? control->BulkRead(kFlashEndpoint, reply, size, timeoutMs) : kChannelNoDevice;
        *error = r < 0 ? r : kChannelIo;
        return r == size;
    }

    // The reply starts zeroed, and *status is written only after a full four-byte read.
    bool ReadStatus(UINT32* status, unsigned timeoutMs, int* error)
    {
        UINT8 reply[kFlashStatusBytes] = {};
        if (!Read(reply, sizeof reply, timeoutMs, error))
            return false;
        *status = Word(reply);
        return true;
    }

    // After each failed attempt, including the second, the flash endpoint's halt is cleared and
    // the exchange pauses. *error keeps the code of the last attempt.
    bool WriteWithRetry(const FlashCmdPkt& packet, unsigned timeoutMs, int* error)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (Write(packet, timeoutMs, error))
                return true;
            DebugPrintf("%s[%d]: bulk write error %d\n", __FILE__, __LINE__, *error);
            ClearHalt();
            Pause(kRetryPause);
        }
        return false;
    }

    // The same two attempts as the write, but without logging; *status is left untouched if both
    // fail.
    bool ReadStatusWithRetry(UINT32* status, unsigned timeoutMs, int* error)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (ReadStatus(status, timeoutMs, error))
                return true;
            ClearHalt();
            Pause(kRetryPause);
        }
        return false;
    }

    // A packet and its status, neither looked at.
    void Plain(const FlashCmdPkt& packet, std::chrono::microseconds pause = kStatusPause)
    {
        // When the write fails, no status is read at all.
        int error = 0;
        if (!Write(packet, kPacketTimeoutMs, &error))
            return;
        // Plain waits kStatusPause by default; the communication test passes the shorter
        // kChunkPause when it resets the data count.
        Pause(pause);
        UINT32 status = 0;
        ReadStatus(&status, kStatusTimeoutMs, &error);
    }

    // Does nothing without a handle; it acts only on the flash endpoint.
    void ClearHalt()
    {
        if (IBoardControl* control = m_board.device_handle.get())
            control->ClearHalt(kFlashEndpoint);
    }

    // All waits of the exchange go through the board's m_flashClock rather than sleeping directly.
    void Pause(std::chrono::microseconds duration) { m_board.m_flashClock->Sleep(duration); }

    // The upgrade's packets from the selection to the last block; false on
    // any failure (reported). Events go out with the lock given up.
    bool Upgrade(int fd, UINT32 size, bool progressEvents, std::unique_lock<BMutex>& lock);

private:
    bool CheckErased(UINT32 size, bool* erased);
    bool Erase(UINT32 size);
    bool SendChunk(const FlashCmdPkt& packet, int blockCount, int* resends);
    bool Program(UINT32 start, UINT32 end);
    void Resync(int blockCount);

    BPanelUSB& m_board;
};

// Returns true as soon as one status is read, with *erased set for any nonzero status. It returns
// false only when all twelve tries fail to write or to read.
bool BPanelUSB::FlashExchange::CheckErased(UINT32 size, bool* erased)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        int error = 0;
        // The check covers offsets 0 to size, the length of the image file.
        if (!WriteWithRetry(bpanel::FlashPacket(FLASH_CHECK_ERASED, 0, size), kPacketTimeoutMs, &error))
        {
            DebugPrintf("%s[%d]: (FLASH_CHECK_ERASED) bulk_write_with_retry failed in %s, %s\n", __FILE__, __LINE__,
                        "DeviceUpgradeFPGA", BoardChannelErrorText(error));
            ClearHalt();
            continue;
        }
        Pause(kStatusPause);
        UINT32 status = 0;
        if (!ReadStatusWithRetry(&status, kLongStatusTimeoutMs, &error))
        {
            DebugPrintf("%s[%d]: (FLASH_CHECK_ERASED) bulk_read failed in %s, err = %d\n", __FILE__, __LINE__,
                        "DeviceUpgradeFPGA", error);
            ClearHalt();
            continue;
        }
        *erased = status != 0;
        return true;
    }
    DebugPrintf("Giving up\n");
    return false;
}

// Only the erase command's write is retried up to twelve times. The status is read once through
// the retrying pair, so a failed read or a status other than 1 ends the upgrade without a second
// erase.
bool BPanelUSB::FlashExchange::Erase(UINT32 size)
{
    DebugPrintf("Erasing from 0x%08lX to 0x%08lX...\n", 0UL, static_cast<unsigned long>(size));
    int error = 0;
    bool written = false;
    for (int attempt = 0; attempt < kAttempts && !written; ++attempt)
    {
        written = WriteWithRetry(bpanel::FlashPacket(FLASH_ERASE, 0, size), kPacketTimeoutMs, &error);
        if (!written)
        {
            DebugPrintf("%s[%d]: (FLASH_ERASE) bulk_write_with_retry failed in %s, err = %d\n", __FILE__, __LINE__,
                        "DeviceUpgradeFPGA", error);
            ClearHalt();
        }
    }
    if (!written)
        return false;
    Pause(kStatusPause);
    UINT32 status = 0;
    if (!ReadStatusWithRetry(&status, kStatusTimeoutMs, &error))
    {
        DebugPrintf("%s[%d]: (FLASH_ERASE) bulk_read_with_retry failed in %s, err = %d\n", __FILE__, __LINE__,
                    "DeviceUpgradeFPGA", error);
        ClearHalt();
        return false;
    }
    if (status != kStatusDone)
    {
        DebugPrintf("%s [%d]: Failed to erase flash\n", __FILE__, __LINE__);
        ClearHalt();
        return false;
    }
    DebugPrintf("Erased OK\n");
    return true;
}

// The write's result is ignored. The 30 ms pause gives the board time before the chunk is sent
// again.
void BPanelUSB::FlashExchange::Resync(int blockCount)
{
    int error = 0;
    Write(bpanel::FlashPacket(FLASH_SET_DATA_COUNT, static_cast<UINT32>(blockCount)), kPacketTimeoutMs, &error);
    Pause(kResyncPause);
}

// Pauses before the first write. A status other than done repeats the same packet without a resync
// and without counting a resend. A failed write or status read clears the halt, counts a resend
// and resyncs before the next try.
bool BPanelUSB::FlashExchange::SendChunk(const FlashCmdPkt& packet, int blockCount, int* resends)
{
    Pause(kChunkPause);
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        int error = 0;
        bool transferred = WriteWithRetry(packet, kPacketTimeoutMs, &error);
        if (!transferred)
        {
            DebugPrintf("%s[%d]: (FLASH_DATA_TO_RAM) bulk write failed\n", __FILE__, __LINE__);
        }
        else
        {
            Pause(kChunkPause);
            UINT32 status = 0;
            transferred = ReadStatusWithRetry(&status, kStatusTimeoutMs, &error);
            if (!transferred)
                DebugPrintf("%s[%d]: (FLASH_DATA_TO_RAM) read status failed\n", __FILE__, __LINE__);
            else if (status == kStatusDone)
                return true;
            else
                continue; // refused: the same packet again, the board's count unchanged
        }
        // The board may or may not hold the chunk: tell it how many bytes of
        // the block it should have, then send the chunk again.
        ClearHalt();
        if (++*resends > kMaxResends)
        {
            DebugPrintf("Giving up (too many resends)\n");
            return false;
        }
        // blockCount is the number of bytes of the current block accepted before this chunk.
        Resync(blockCount);
    }
    DebugPrintf("Giving up (data chunk refused)\n");
    return false;
}

// start and end are byte offsets into the image. A status other than done is retried like a
// transfer failure, up to twelve tries.
bool BPanelUSB::FlashExchange::Program(UINT32 start, UINT32 end)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        int error = 0;
        if (!WriteWithRetry(bpanel::FlashPacket(FLASH_PROGRAM, start, end), kPacketTimeoutMs, &error))
        {
            DebugPrintf("%s[%d]: (FLASH_PROGRAM) bulk write failed\n", __FILE__, __LINE__);
            ClearHalt();
            continue;
        }
        Pause(kStatusPause);
        UINT32 status = 0;
        if (!ReadStatusWithRetry(&status, kStatusTimeoutMs, &error))
        {
            DebugPrintf("%s[%d]: (FLASH_PROGRAM) bulk read failed\n", __FILE__, __LINE__);
            ClearHalt();
            continue;
        }
        if (status == kStatusDone)
            return true;
    }
    DebugPrintf("Giving up (write to flash failed)\n");
    ClearHalt();
    return false;
}

// Order of the whole upgrade: select flash 0, set the FPGA target and reset the data count, with
// none of those results checked. Then erase only when the check reports otherwise, stream the file
// in chunks with a program command after each block, and finally select flash 1.
bool BPanelUSB::FlashExchange::Upgrade(int fd, UINT32 size, bool progressEvents, std::unique_lock<BMutex>& lock)
{
    Plain(bpanel::FlashPacket(FLASH_SET_FLASH_SEL, 0));
    Plain(bpanel::FlashPacket(FLASH_SET_TARGET, FLASH_TARGET_FPGA));
    Plain(bpanel::FlashPacket(FLASH_RESET_DATA_COUNT));

    bool erased = false;
    if (!CheckErased(size, &erased))
        return false;
    DebugPrintf("Erased? %s\n", erased ? "YES" : "NO");
    if (!erased && !Erase(size))
        return false;

    UINT32 offset = 0;
    UINT32 blockStart = 0;
    int blockCount = 0;
    int resends = 0;
    while (offset < size)
    {
        UINT8 bytes[kFlashChunkBytes];
        // Every chunk is full except the last piece of the file.
        const size_t want = std::min<UINT32>(kFlashChunkBytes, size - offset);
        // A read shorter than asked makes n smaller than a full chunk, which closes the current
        // block at once.
        const ssize_t got = ReadFully(fd, bytes, want);
        if (got < 0)
        {
            DebugPrintf("Can't read the FPGA image: %s\n", std::strerror(errno));
            return false;
        }
        if (got == 0)
            break; // the file became shorter: what it holds is programmed
        const int n = static_cast<int>(got);
        if (!SendChunk(bpanel::FlashDataPacket(offset, bytes, n), blockCount, &resends))
            return false;
        blockCount += n;
        const UINT32 end = offset + static_cast<UINT32>(n);
        // A block is programmed when it reaches kFlashBlockBytes, when a chunk is short, or when
        // the image ends. So a block never spans past a short read.
        if (blockCount >= kFlashBlockBytes || n < kFlashChunkBytes || end >= size)
        {
            if (!Program(blockStart, end))
                return false;
            if (progressEvents)
            {
                // Measured from the start offset of the block's last chunk, so it stays below 100.
                // An offset of 512 in a 1024-byte image gives 50.
                const int progress = static_cast<int>(static_cast<UINT64>(offset) * 100 / size);
                // Only boardMutex is released for the event. m_flashOperation stays held, so no
                // other flash operation can start in between.
                lock.unlock();
                m_board.DeliverFlashProgress(progress);
                lock.lock();
            }
            // The next program command starts where this one ended, and the board's byte count
            // starts again from zero.
            blockStart = end;
            blockCount = 0;
        }
        offset = end;
    }
    // The result of the final selection is not checked; the upgrade counts as done once the last
    // block is programmed.
    Plain(bpanel::FlashPacket(FLASH_SET_FLASH_SEL, 1));
    return true;
}

// The event carries the board's id, its type as currently loaded, and the percentage.
void BPanelUSB::DeliverFlashProgress(int progress)
{
    FlashProgramEvent_t event{};
    event.t = FLASH_PROGRAM_EVENT;
    event.id = GetID();
    event.boardType = static_cast<eBoardType>(type.load());
    event.progress = progress;
    Deliver(&event);
}

// Works only on keyboards with a control channel. The file's size as reported by fstat sets how
// many bytes are read and programmed.
bool BPanelUSB::DeviceUpgradeFPGA(const char* file, bool progressEvents)
{
    if (!HasControlChannel() || !IsKeyboard())
        return false;
    const int fd = file ? ::open(file, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
    {
        DebugPrintf("Can't open %s\n", file ? file : "(null)");
        return false;
    }
    struct stat info;
    // The image size must fit the 32-bit offsets of the flash packets.
    if (::fstat(fd, &info) != 0 || info.st_size < 0 ||
        static_cast<UINT64>(info.st_size) > std::numeric_limits<UINT32>::max())
    {
        DebugPrintf("Can't use %s as an FPGA image\n", file);
        ::close(fd);
        return false;
    }
    const UINT32 size = static_cast<UINT32>(info.st_size);
    DebugPrintf("Upgrade FPGA on Board Type %s, data size: %ld\n", BoardTypeName(type), static_cast<long>(size));

    bool ok;
    {
        // m_flashOperation is taken before boardMutex, the same order as in TestCommsTo and
        // GetFlashSize.
        std::lock_guard<BMutex> operation(m_flashOperation);
        std::unique_lock<BMutex> lock(boardMutex);
        FlashExchange exchange(*this);
        // The handle is checked under boardMutex before any packet is sent.
        ok = device_handle && exchange.Upgrade(fd, size, progressEvents, lock);
    }
    // The final 100 goes out after both locks are released.
    if (ok && progressEvents)
        DeliverFlashProgress(100);
    ::close(fd);
    if (!ok)
        return false;
    // The FPGA is reset and given 3 s to restart only after a successful upgrade. The reset's own
    // result is not checked.
    DeviceControl(PANEL_RESET_FPGA, nullptr);
    m_flashClock->Sleep(kFpgaRestart);
    return true;
}

// Sends iterations full chunks of pseudo-random bytes to the board's RAM through the flash
// endpoint and counts failed writes, failed status reads and zero statuses. It is true only with
// no error at all.
bool BPanelUSB::TestCommsTo(int iterations, void (*progress)(int),
                            const std::function<void(const std::string&)>& write)
{
    write(Format("Start Testing on %s\n", BoardTypeName(type)));
    int errors = 0;
    long userBytes = 0;
    {
        std::lock_guard<BMutex> operation(m_flashOperation);
        std::unique_lock<BMutex> lock(boardMutex);
        FlashExchange exchange(*this);
        if (!device_handle)
        {
            DebugPrintf("%s[%d]: device handle is NULL in %s\n", __FILE__, __LINE__, "TestComms");
            return false;
        }
        exchange.Plain(bpanel::FlashPacket(FLASH_RESET_DATA_COUNT));

        // The fixed seed makes every run send the same bytes. Each byte takes bits 7 to 14 of the
        // generator's output.
        std::minstd_rand random(0x5EED);
        int lastPercentage = -1;
        for (int i = 0; i < iterations; ++i)
        {
            UINT8 bytes[kFlashChunkBytes];
            for (UINT8& b : bytes)
                b = static_cast<UINT8>(random() >> 7);
            const FlashCmdPkt packet =
                bpanel::FlashDataPacket(static_cast<UINT32>(userBytes), bytes, kFlashChunkBytes);
            int error = 0;
            if (!exchange.Write(packet, kPacketTimeoutMs, &error))
            {
                DebugPrintf("%s[%d]: (FLASH_DATA_TO_RAM) bulk write failed\n", __FILE__, __LINE__);
                exchange.ClearHalt();
                exchange.Pause(kTestErrorPause);
                ++errors;
            }
            else
            {
                userBytes += kFlashChunkBytes;
                exchange.Pause(kChunkPause);
                UINT32 status = 0;
                if (!exchange.ReadStatus(&status, kStatusTimeoutMs, &error))
                {
                    DebugPrintf("%s[%d]: (FLASH_DATA_TO_RAM) read status failed\n", __FILE__, __LINE__);
                    exchange.ClearHalt();
                    exchange.Pause(kTestErrorPause);
                    ++errors;
                }
                else if (status == 0)
                {
                    DebugPrintf("Read bad status (not necessarily a USB error)\n");
                    ++errors;
                }
                // The board's RAM block holds 256 bytes.
                if (userBytes % kFlashBlockBytes == 0)
                    exchange.Plain(bpanel::FlashPacket(FLASH_RESET_DATA_COUNT), kChunkPause);
            }
            // The share of iterations finished before this one, so the first is 0. The callback is
            // called only when the value changes, at most once per percent.
            const int percentage = static_cast<int>(static_cast<INT64>(i) * 100 / iterations);
            if (progress && percentage != lastPercentage)
            {
                lastPercentage = percentage;
                // boardMutex is released around the callback while m_flashOperation stays held.
                lock.unlock();
                progress(percentage);
                lock.lock();
            }
        }
    }
    if (progress)
        progress(100);
    const char* name = BoardTypeName(type);
    write(Format("\r100%%\nTesting on %s complete\n", name));
    // The total is iterations times the packet size, whether or not each write succeeded.
    write(Format("%d errors in %d iterations, %ld user-bytes, %d bytes total\n", errors, iterations, userBytes,
                 iterations * kFlashPacketBytes));
    return errors == 0;
}

// The report lines go to the given stream.
bool BPanelUSB::TestComms(int iterations, void (*progress)(int), std::ostream& out)
{
    return TestCommsTo(iterations, progress, [&out](const std::string& text) { out << text; });
}

// Without a stream, the report goes to the debug log.
bool BPanelUSB::TestComms(int iterations, void (*progress)(int))
{
    return TestCommsTo(iterations, progress, [](const std::string& text) { DebugPrintf("%s", text.c_str()); });
}

// A single flash-size query with no retry: one packet, a 5 ms pause, and a reply whose first word
// is nonzero on success and whose second word is the size. A null size still reports success.
bool BPanelUSB::GetFlashSize(UINT32* size)
{
    std::lock_guard<BMutex> operation(m_flashOperation);
    std::lock_guard<BMutex> lock(boardMutex);
    if (!device_handle)
    {
        DebugPrintf("%s[%d]: device handle is NULL in %s\n", __FILE__, __LINE__, "DeviceControl");
        return false;
    }
    FlashExchange exchange(*this);
    int error = 0;
    if (!exchange.Write(bpanel::FlashPacket(FLASH_GET_SIZE), kSizeQueryWriteTimeoutMs, &error))
    {
        DebugPrintf("usb_bulk_write failed in %s, %s\n", "DeviceControl", BoardChannelErrorText(error));
        exchange.ClearHalt();
        return false;
    }
    exchange.Pause(kStatusPause);
    UINT8 reply[kFlashSizeReplyBytes] = {};
    if (!exchange.Read(reply, sizeof reply, kLongStatusTimeoutMs, &error))
    {
        DebugPrintf("%s[%d]: usb_bulk_read failed in %s, %s\n", __FILE__, __LINE__, "DeviceControl",
                    BoardChannelErrorText(error));
        exchange.ClearHalt();
        return false;
    }
    // A zero first word means the board gave no size. Nothing is written to *size then.
    if (Word(reply) == 0)
    {
        DebugPrintf("%s [%d]: Error: can't get flash size from target\n", __FILE__, __LINE__);
        return false;
    }
    if (size)
        *size = Word(reply + 4);
    return true;
}
