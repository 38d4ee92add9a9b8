/*
 * Drives a serial boot loader to write a firmware image into flash, and runs a loopback check
 * against the running application. UpgradeFirmware sets the line to 9600 baud, pulses reset with
 * the boot-select line held, synchronises and asks for a faster rate. ProgramFlash then reads the
 * image sector by sector, and programSector stages each block in target RAM with W and copies it
 * into flash with P and C. Every command goes through Command: one line out, drained, and one
 * reply line parsed as a return code. Progress counters and the saved terminal settings are
 * file-wide variables shared by every call, so restore_port only undoes the most recent init_port
 * or init_port2.
 */
#include "hwpanel/SerialISP.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/SerialPort.h"
#include "platform/SleepClock.h"

namespace isp
{
namespace
{
using namespace std::chrono_literals;

// --- file-wide state -----------------------------------------------------------

termios savedOptions{};
// Progress callback given to UpgradeFirmware. It receives whole percentages and is called only
// when the value rises.
void (*callbackFunction)(int) = nullptr;
// Bytes of image data copied into flash so far, reset by UpgradeFirmware. Padding added to a short
// block is not counted.
unsigned long totalWritten = 0;
// Image size taken from stat. ReportProgress divides by it and stays silent while it is zero.
unsigned long sizeOfInputFile = 0;
// Last percentage passed to the callback. ProgramFlash sets it to −1, so even a first value of 0
// is reported.
int previousPercentage = -1;

// Injected host and clock, both null until SetSerialHost. Ports and Pause fall back to the system
// ones while they are null, so modem-line control, input waits and sleeps can be replaced
// together.
std::atomic<SerialPortHost*> g_ports{nullptr};
std::atomic<SleepClock*> g_clock{nullptr};

SerialPortHost& Ports()
{
    SerialPortHost* p = g_ports.load();
    return p ? *p : SystemSerialPorts();
}

void Pause(std::chrono::microseconds duration)
{
    SleepClock* c = g_clock.load();
    (c ? *c : SystemSleepClock()).Sleep(duration);
}

// --- timing of the dialogue ------------------------------------------------------

constexpr auto kResetPulse = 100ms;     // reset held before its release
constexpr auto kBootSettle = 4000ms;    // after the reset, before synchronising
constexpr auto kSyncFailPause = 1000ms; // after a failed synchronisation
// Pause before the single retry of reading a W command's answer.
constexpr auto kWriteAnswerRetry = 10us;
// Brief sleep after each progress callback.
constexpr auto kProgressYield = 1us;
constexpr int kSyncAttempts = 5;
// The dialogue starts at 9600 and asks the boot loader for 19200; the loopback test uses 115200.
// Each rate must be one that SpeedOf lists.
constexpr int kProgramBaud = 9600;
constexpr int kFastBaud = 19200;
constexpr int kTestBaud = 115200;
// A wait that reports input while every read still finds none, this often in
// a row, counts as a failed wait: a reply line never spins for ever.
constexpr int kMaxEmptyWakeups = 64;

// Size of every reply buffer. readline keeps at most 127 characters plus a terminating NUL.
constexpr int kLineBytes = 128;
// Image read buffer, as large as the biggest sector (32768 bytes in SectorSize), so any piece
// fits.
constexpr unsigned kPieceBytes = 32768;

// Maps a rate to its termios constant. Any rate not listed, such as 57600, silently becomes 9600.
speed_t SpeedOf(unsigned baud)
{
    switch (baud)
    {
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

// Applies the settings at once and discards pending input and output.
bool Apply(int fd, const termios& options)
{
    if (::tcsetattr(fd, TCSANOW, &options) != 0)
    {
        DebugPrintf("Error in tcsetattr()\n");
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

// --- the dialogue's lines -----------------------------------------------------------

// Writes all of text; a failed or short write is reported as every command
// reports it.
bool SendText(int fd, const char* text, size_t size)
{
    // Only one write call is made. EINTR retries it, but a partial write is not continued and
    // fails the send.
    ssize_t written;
    do
        written = ::write(fd, text, size);
    while (written < 0 && errno == EINTR);
    if (written < 0)
    {
        ErrorPrintf("Error writing to file: %s\n", std::strerror(errno));
        return false;
    }
    if (static_cast<size_t>(written) != size)
    {
        ErrorPrintf("Error: Only %d of %d bytes written\n", static_cast<int>(written), static_cast<int>(size));
        return false;
    }
    return true;
}

// tcdrain blocks until the line has left the port, so the reply that follows is read only after
// the whole command went out.
bool SendLine(int fd, const char* line)
{
    if (!SendText(fd, line, std::strlen(line)))
        return false;
    ::tcdrain(fd);
    return true;
}

// Reads a reply line; reports a missing one.
bool ReadReply(int fd, char* line, int size)
{
    // readline returns 0 with ENODATA, or −1 with ETIMEDOUT or another errno; either way the errno
    // text is logged.
    if (readline(fd, line, size) > 0)
        return true;
    ErrorPrintf("Error reading from file: %s\n", std::strerror(errno));
    return false;
}

// A reply line as a decimal number: −1 when it holds none, so that a line of
// anything else never counts as the boot loader's success.
long ParseNumber(const char* line)
{
    // Examples: "0\r\n" gives 0 and "19\n" gives 19, while "OK" or "0 x" give −1. Trailing CR, LF
    // and spaces are allowed, nothing else.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(line, &end, 10);
    if (end == line || errno != 0)
        return -1;
    while (*end == '\r' || *end == '\n' || *end == ' ')
        ++end;
    return *end == '\0' ? value : -1;
}

// Sends one command line, waits until it is sent and reads its return code;
// nothing when the line could not be sent or no reply came (reported).
std::optional<long> Command(int fd, const char* line)
{
    if (!SendLine(fd, line))
        return std::nullopt;
    char reply[kLineBytes];
    if (!ReadReply(fd, reply, sizeof reply))
        return std::nullopt;
    // An unparsable reply comes back as −1, a value rather than nothing, so callers treat it as a
    // non-zero code.
    return ParseNumber(reply);
}

// A command whose only answer is its return code: 0, or −1.
int SimpleCommand(int fd, const char* line)
{
    // Any non-zero code, including −1 from an unparsable line, is logged and turned into −1.
    const std::optional<long> code = Command(fd, line);
    if (!code)
        return -1;
    if (*code != 0)
    {
        ErrorPrintf("retCode = %ld\n", *code);
        return -1;
    }
    return 0;
}

// Little-endian: bytes 01 02 03 04 give 0x04030201.
unsigned long ReadWord(const unsigned char* p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

// Stores the low 32 bits of value, low byte first, the inverse of ReadWord.
void WriteWord(unsigned char* p, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void ReportProgress()
{
    if (!callbackFunction || sizeOfInputFile == 0)
        return;
    // Example: 16384 of 65536 bytes gives 25. The callback fires only when this exceeds the last
    // value, so a repeated 25 is not reported.
    const int percentage = static_cast<int>(totalWritten * 100 / sizeOfInputFile);
    if (percentage > previousPercentage)
    {
        callbackFunction(percentage);
        previousPercentage = percentage;
        Pause(kProgressYield);
    }
}
} // namespace

// Both pointers are replaced together, and null restores the system host or clock. The objects
// must outlive every later use.
void SetSerialHost(SerialPortHost* ports, SleepClock* clock)
{
    g_ports = ports;
    g_clock = clock;
}

// Sectors 0–7 are 4 KiB each from address 0. Sectors 8–21 are 32 KiB each from 0x8000 (sector 8:
// 8·32768 − 0x38000 = 0x8000; sector 21: 0x70000). Sectors from 22 on are 4 KiB again from 0x78000
// (22·4096 + 0x62000). Out-of-range numbers give 0, the same as sector 0.
unsigned long SectorAddress(int sector)
{
    if (sector < 0 || sector > kLastSector)
        return 0;
    if (sector <= 7)
        return static_cast<unsigned long>(sector) * 4096;
    if (sector <= 21)
        return static_cast<unsigned long>(sector) * 32768 - 0x38000;
    return static_cast<unsigned long>(sector) * 4096 + 0x62000;
}

// Out of range gives 0, which makes programSector reject any count.
unsigned long SectorSize(int sector)
{
    if (sector < 0 || sector > kLastSector)
        return 0;
    return sector >= 8 && sector <= 21 ? 32768 : 4096;
}

// --- line settings and modem lines ------------------------------------------------------

namespace
{
// Keeps the port's settings in savedOptions; the new ones start from them,
// at that rate.
bool SaveSettings(int fd, unsigned baud, termios& options)
{
    // Each call overwrites savedOptions, so restore_port returns to the settings seen by the
    // latest init_port or init_port2.
    if (::tcgetattr(fd, &savedOptions) != 0)
    {
        DebugPrintf("Error: tcgetattr() failed\n");
        return false;
    }
    options = savedOptions;
    ::cfsetispeed(&options, SpeedOf(baud));
    ::cfsetospeed(&options, SpeedOf(baud));
    return true;
}
} // namespace

// Canonical mode: each read returns at most one line. CR is dropped on input, XON/XOFF flow
// control is on, data is 8 bits without parity, echo is off and output is raw. The descriptor's
// blocking flag is left as it is.
bool init_port(int fd, unsigned baud)
{
    termios options;
    if (!SaveSettings(fd, baud, options))
        return false;
    options.c_iflag |= IXON | IXOFF | IGNCR;
    options.c_iflag &= ~INPCK;
    options.c_cflag &= ~(CSIZE | PARENB);
    options.c_cflag |= CS8 | CREAD;
    options.c_lflag |= ICANON;
    options.c_lflag &= ~(ECHO | ECHONL);
    options.c_oflag &= ~OPOST;
    return Apply(fd, options);
}

// Makes the descriptor non-blocking, so readline waits through WaitForInput. Input is raw and CR
// is dropped, modem control lines and hardware flow control are off, and output turns each LF into
// CR LF.
bool init_port2(int fd, unsigned baud)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    termios options;
    if (!SaveSettings(fd, baud, options))
        return false;
    options.c_iflag &= ~INPCK;
    options.c_iflag |= IGNCR;
    options.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
    options.c_cflag |= CS8 | CREAD | CLOCAL;
    options.c_lflag &= ~(ICANON | ECHO | ECHONL);
    options.c_oflag |= OPOST | ONLCR;
    return Apply(fd, options);
}

void restore_port(int fd)
{
    // Reapplies the last saved settings and discards anything pending in either direction.
    if (::tcsetattr(fd, TCSANOW, &savedOptions) != 0)
        DebugPrintf("Error in tcsetattr()\n");
    ::tcflush(fd, TCIOFLUSH);
}

namespace
{
// The boot-select pin (RTS) set, then a reset pulse (DTR): RTS stays as set.
void ResetInto(int fd, bool bootLoader)
{
    SerialPortHost& ports = Ports();
    ports.SetModemLine(fd, ModemLine::RTS, bootLoader);
    ports.SetModemLine(fd, ModemLine::DTR, true);
    // RTS is set before the pulse, so it is already at its level when DTR is released after 100
    // ms.
    Pause(kResetPulse);
    ports.SetModemLine(fd, ModemLine::DTR, false);
}
} // namespace

// Resets with boot-select set; used before each synchronisation attempt.
void resetLPC214x(int fd)
{
    ResetInto(fd, true);
}

// Resets with boot-select cleared, as cleanup does at the end of an upgrade.
void resetLPC214xClear(int fd)
{
    ResetInto(fd, false);
}

void cleanup(int fd)
{
    // The reset happens first, while the programming settings are still in force; then the saved
    // settings come back.
    resetLPC214xClear(fd);
    restore_port(fd);
}

// --- reading and encoding lines ------------------------------------------------------------

int readline(int fd, char* ptr, int maxlen)
{
    // Reads one byte at a time and keeps the terminator (LF, CR or 4) in the buffer, which is
    // NUL-terminated on every return after this check. Returns the count; 0 with ENODATA at end of
    // file; or −1 after a timeout or EPIPE.
    if (!ptr || maxlen < 1)
        return -1;
    int count = 0;
    int emptyWakeups = 0;
    // Leaves room for the NUL: with maxlen 128 at most 127 bytes are stored.
    while (count < maxlen - 1)
    {
        unsigned char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1)
        {
            ptr[count++] = static_cast<char>(c);
            emptyWakeups = 0;
            if (c == '\n' || c == 4 || c == '\r')
                break;
            continue;
        }
        if (n == 0)
        {
            if (count == 0)
                errno = ENODATA;
            break;
        }
        // EINTR retries the read without counting a wakeup.
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            // With nothing to read yet, waits up to kReplyWait. A timeout, a wait error, or more
            // than 64 wakeups in a row that bring no byte ends with −1 and ETIMEDOUT; any byte
            // resets the count.
            if (Ports().WaitForInput(fd, kReplyWait) <= 0 || ++emptyWakeups > kMaxEmptyWakeups)
            {
                ptr[count] = '\0';
                errno = ETIMEDOUT;
                return -1;
            }
            continue;
        }
        if (errno == EPIPE)
        {
            ptr[count] = '\0';
            return -1;
        }
        // Any other read error ends the line with what was read so far, leaving errno as read set
        // it.
        break;
    }
    ptr[count] = '\0';
    return count;
}

// Encodes up to kUuLineData bytes as one uuencoded line: a length character, four characters per
// three bytes (missing bytes taken as zero), then LF and NUL. Example: "Cat" (0x43 0x61 0x74)
// becomes "#0V%T\n".
int uuencodeLine(char* outputLine, const unsigned char* inbuf, unsigned long cnt)
{
    if (cnt > static_cast<unsigned long>(kUuLineData))
        cnt = kUuLineData;
    // Each 6-bit value is offset by 32, except 0, which is written as a backquote so the line
    // holds no spaces.
    const auto put = [](unsigned v) { return static_cast<char>(v ? v + 32 : '`'); };
    char* out = outputLine;
    *out++ = put(static_cast<unsigned>(cnt));
    for (unsigned long i = 0; i < cnt; i += 3)
    {
        const unsigned b0 = inbuf[i];
        const unsigned b1 = i + 1 < cnt ? inbuf[i + 1] : 0;
        const unsigned b2 = i + 2 < cnt ? inbuf[i + 2] : 0;
        *out++ = put(b0 >> 2);
        *out++ = put(((b0 & 0x03) << 4) | (b1 >> 4));
        *out++ = put(((b1 & 0x0F) << 2) | (b2 >> 6));
        *out++ = put(b2 & 0x3F);
    }
    *out++ = '\n';
    *out = '\0';
    return 0;
}

// --- synchronisation and commands ------------------------------------------------------------

int sync_com(int fd)
{
    char line[kLineBytes];
    const auto fail = [](const char* what) {
        ErrorPrintf("Error:  didn't get \"%s\" string from target\n", what);
        Pause(kSyncFailPause);
        return -1;
    };
    ::tcflush(fd, TCIOFLUSH);
    // Only the first 12 characters are compared, so a trailing CR or LF on the reply does not
    // matter.
    if (!SendLine(fd, "?") || readline(fd, line, sizeof line) <= 0 ||
        std::strncmp(line, "Synchronized", 12) != 0)
        return fail("Synchronized");
    // The first line read after sending is compared to Synchronized again, and then a separate OK
    // line is expected.
    if (!SendLine(fd, "Synchronized\n") || readline(fd, line, sizeof line) <= 0 ||
        std::strncmp(line, "Synchronized", 12) != 0)
        return fail("Synchronized");
    if (readline(fd, line, sizeof line) <= 0 || std::strncmp(line, "OK", 2) != 0)
        return fail("OK");

    // The crystal and the echo: answers not examined.
    char crystal[16];
    // Each line sent here is followed by two reads that consume its two answer lines, so they are
    // not taken as a later reply. "A 0" is sent last; after it, Command reads each command's
    // answer as a single return-code line.
    std::snprintf(crystal, sizeof crystal, "%s\n", kCrystalKHz);
    SendLine(fd, crystal);
    readline(fd, line, sizeof line);
    readline(fd, line, sizeof line);
    SendLine(fd, "A 0\n");
    readline(fd, line, sizeof line);
    readline(fd, line, sizeof line);
    return 0;
}

int do_B_command(int fd, int baudRate)
{
    char line[32];
    // The rate goes out in decimal, as in "B 19200 1". Only the return code is checked, and the
    // caller alone changes the local rate.
    std::snprintf(line, sizeof line, "B %d 1\n", baudRate);
    return SimpleCommand(fd, line);
}

int do_J_command(int fd, unsigned long* out)
{
    // After return code 0, one more line is read as a decimal number; non-digits give 0. out may
    // be null to discard it.
    if (SimpleCommand(fd, "J\n") != 0)
        return -1;
    char line[kLineBytes];
    if (readline(fd, line, sizeof line) <= 0)
    {
        ErrorPrintf("Error in do_J_command()\n");
        return -1;
    }
    if (out)
        *out = std::strtoul(line, nullptr, 10);
    return 0;
}

int do_K_command(int fd, int out[2])
{
    // Two more lines follow the code, each read with atoi. A missing line fails the command even
    // when out is null.
    if (SimpleCommand(fd, "K\n") != 0)
        return -1;
    for (int i = 0; i < 2; ++i)
    {
        char line[kLineBytes];
        if (readline(fd, line, sizeof line) <= 0)
        {
            ErrorPrintf("Error in do_K_command()\n");
            return -1;
        }
        if (out)
            out[i] = std::atoi(line);
    }
    return 0;
}

int do_U_command(int fd)
{
    return SimpleCommand(fd, "U 23130\n");
}

int do_I_command(int fd, int begin, int end)
{
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "I %d %d\n", begin, end);
    // Code 0 means the range is blank. Code 8 is followed by two lines, which are consumed here so
    // they do not end up as a later reply. Any other code is logged. Every non-zero case returns
    // −1.
    const std::optional<long> code = Command(fd, line);
    if (!code)
        return -1;
    if (*code == 0)
        return 0;
    if (*code == 8)
    {
        // Not blank: the first offset that is not, and its contents.
        if (readline(fd, line, sizeof line) <= 0 || readline(fd, line, sizeof line) <= 0)
            ErrorPrintf("Error in do_I_command()\n");
        return -1;
    }
    ErrorPrintf("retCode = %ld\n", *code);
    return -1;
}

int do_P_command(int fd, int begin, int end)
{
    char line[48];
    std::snprintf(line, sizeof line, "P %d %d\n", begin, end);
    // Sector numbers go out in decimal, as in "P 5 5"; the result is 0 only on return code 0.
    return SimpleCommand(fd, line);
}

int do_E_command(int fd, int begin, int end)
{
    char line[48];
    std::snprintf(line, sizeof line, "E %d %d\n", begin, end);
    return SimpleCommand(fd, line);
}

int do_W_command(int fd, unsigned long addr, int cnt, const unsigned char* data)
{
    // Counts round up to a multiple of 4 (10 becomes 12, 12 stays 12). The guard keeps the
    // addition from overflowing int, and the rounded count is what is sent and summed.
    if (cnt > 0 && cnt <= INT_MAX - 3)
        cnt = (cnt + 3) & ~3;
    // Zero or negative counts, and rounded counts above kMaxWriteCount, are rejected.
    if (cnt < 1 || cnt > kMaxWriteCount)
    {
        ErrorPrintf("Invalid count parameter (%d) in call to do_W_command()\n", cnt);
        return -1;
    }
    if (addr % 4 != 0)
    {
        ErrorPrintf("Invalid address parameter in call to do_W_command()\n");
        return -1;
    }
    if (!data)
    {
        ErrorPrintf("Null pointer in call to do_W_command()\n");
        return -1;
    }
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "W %lu %d\n", addr, cnt);
    // The W line must be accepted with code 0 before any data is sent.
    if (SimpleCommand(fd, line) != 0)
        return -1;

    // The checksum is the plain sum of the data bytes, sent in decimal after the last data line;
    // for example, bytes 1, 2, 3 and 250 give 256.
    unsigned long sum = 0;
    for (int i = 0; i < cnt; ++i)
        sum += data[i];
    // Data goes out as uuencoded lines of at most kUuLineData bytes each; the last one may be
    // shorter.
    for (int at = 0; at < cnt; at += kUuLineData)
    {
        char encoded[kUuLineBytes];
        uuencodeLine(encoded, data + at, static_cast<unsigned long>(std::min(kUuLineData, cnt - at)));
        if (!SendText(fd, encoded, std::strlen(encoded)))
            return -1;
    }
    std::snprintf(line, sizeof line, "%lu\n", sum);
    if (!SendLine(fd, line))
        return -1;

    // The answer to the checksum is one line. A failed read gets one retry after a short pause,
    // and success needs the line to start with OK.
    if (readline(fd, line, sizeof line) <= 0)
    {
        ErrorPrintf("Error in do_W_command(), retry\n");
        Pause(kWriteAnswerRetry);
        if (readline(fd, line, sizeof line) <= 0)
        {
            ErrorPrintf("Error in do_W_command()\n");
            return -1;
        }
    }
    return std::strncmp(line, "OK", 2) == 0 ? 0 : -1;
}

int do_C_command(int fd, long src, long dst, long cnt)
{
    char line[96];
    // The line puts the destination first, as "C dst src cnt". programSector passes flash as dst
    // and the RAM staging area as src.
    std::snprintf(line, sizeof line, "C %ld %ld %ld\n", dst, src, cnt);
    return SimpleCommand(fd, line);
}

// --- sectors and images --------------------------------------------------------------------

int programSector(int fd, int sectorNumber, const unsigned char* data, unsigned long cnt)
{
    // Sector numbers outside kFirstSector..kLastSector, and counts outside 1..SectorSize, are
    // rejected before anything is sent.
    if (sectorNumber < kFirstSector || sectorNumber > kLastSector)
    {
        ErrorPrintf("invalid sector number (%d) in call to programSector()\n", sectorNumber);
        return -1;
    }
    if (cnt < 1 || cnt > SectorSize(sectorNumber))
    {
        ErrorPrintf("invalid count (%ld) in call to programSector()\n", static_cast<long>(cnt));
        return -1;
    }
    if (!data)
    {
        ErrorPrintf("Null pointer in call to programSector()\n");
        return -1;
    }
    // A sector that is not blank, or whose check fails, is unlocked, prepared and erased. A blank
    // sector is only unlocked.
    if (do_I_command(fd, sectorNumber, sectorNumber) != 0)
    {
        if (do_U_command(fd) != 0)
        {
            ErrorPrintf("Failed to unlock device\n");
            return -1;
        }
        if (do_P_command(fd, sectorNumber, sectorNumber) != 0)
        {
            ErrorPrintf("Failed to prepare sector %d for erasure\n", sectorNumber);
            return -1;
        }
        if (do_E_command(fd, sectorNumber, sectorNumber) != 0)
        {
            DebugPrintf("Failed\n");
            return -1;
        }
    }
    else if (do_U_command(fd) != 0)
    {
        ErrorPrintf("Failed to unlock device\n");
        return -1;
    }

    unsigned long address = SectorAddress(sectorNumber);
    // Each block is written with W to the staging RAM, then P for this sector, then C of a full
    // block. Prepare is repeated before every copy.
    for (unsigned long at = 0; at < cnt;)
    {
        const unsigned long chunk = std::min<unsigned long>(kCopyBlockBytes, cnt - at);
        // The copy always moves a whole block: the RAM past a short chunk
        // holds erased flash's value.
        unsigned char block[kCopyBlockBytes];
        std::memset(block, 0xFF, sizeof block);
        std::memcpy(block, data + at, chunk);
        if (do_W_command(fd, kRamStagingAddress, kCopyBlockBytes, block) != 0)
        {
            ErrorPrintf("Failed to write to target RAM\n");
            return -1;
        }
        if (do_P_command(fd, sectorNumber, sectorNumber) != 0)
        {
            ErrorPrintf("Failed to prepare sector %d for writing\n", sectorNumber);
            return -1;
        }
        if (do_C_command(fd, static_cast<long>(kRamStagingAddress), static_cast<long>(address), kCopyBlockBytes) != 0)
        {
            ErrorPrintf("Failed to program sector %d\n", sectorNumber);
            return -1;
        }
        // Progress and the flash address advance by the real data in the chunk, not by the padded
        // block size.
        totalWritten += chunk;
        at += chunk;
        address += chunk;
        ReportProgress();
    }
    return 0;
}

// Makes the eight header words sum to zero modulo 2^32 by storing at 0x14 (word 5) the negated sum
// of the other seven, then writes boardType at kBoardKindOffset. Example: if the other seven words
// sum to 0x10, word 5 becomes 0xFFFFFFF0. Bytes past length count as 0xFF but are not written
// back.
unsigned long PatchImage(unsigned char* image, std::size_t length, int boardType)
{
    unsigned char head[kBoardKindOffset + 4];
    std::memset(head, 0xFF, sizeof head);
    std::memcpy(head, image, std::min(length, sizeof head));
    unsigned long sum = 0;
    for (int word = 0; word < 8; ++word)
        if (word != 5)
            sum += ReadWord(head + 4 * word);
    const unsigned long vector = (0UL - sum) & 0xFFFFFFFFUL;
    WriteWord(head + 0x14, vector);
    WriteWord(head + kBoardKindOffset, static_cast<unsigned long>(static_cast<unsigned>(boardType)));
    std::memcpy(image, head, std::min(length, sizeof head));
    return vector;
}

int ProgramFlash(int fd, int handle, int boardType, int sectorOffset)
{
    // Each call restarts progress reporting; totalWritten is left to the caller.
    previousPercentage = -1;
    std::vector<unsigned char> buffer(kPieceBytes);
    // Sectors before kFirstSector read 4 KiB pieces, and sectors up to kLastSector read their own
    // size. Each piece is padded with 0xFF beyond what was read.
    for (int sector = sectorOffset;; ++sector)
    {
        // Past the last sector one byte tells whether the image goes on.
        const size_t piece = sector > kLastSector ? 1 : sector < kFirstSector ? 4096 : SectorSize(sector);
        std::fill(buffer.begin(), buffer.end(), 0xFF);
        const ssize_t got = ReadFully(handle, buffer.data(), piece);
        if (got < 0)
        {
            ErrorPrintf("Error reading the image file: %s\n", std::strerror(errno));
            return -1;
        }
        // An image ending exactly at a sector boundary returns success without touching further
        // sectors.
        if (got == 0)
            return 0;
        if (sector > kLastSector)
        {
            DebugPrintf("Too much data!\n");
            return -1;
        }
        // The header patch changes the buffer, not the file, and only when the loop reaches sector
        // 0.
        if (sector == 0)
            PatchImage(buffer.data(), buffer.size(), boardType);
        // Only the bytes actually read are programmed; programSector pads the last block itself.
        if (programSector(fd, sector, buffer.data(), static_cast<unsigned long>(got)) != 0)
        {
            DebugPrintf("Error: can't program sector %d\n", sector);
            return -1;
        }
    }
}

// Returns 1 only when the whole image was programmed, 0 otherwise. A negative boardType is
// rejected before the port is touched.
int UpgradeFirmware(int fd, int boardType, const char* filename, void (*cb)(int))
{
    if (boardType < 0)
    {
        DebugPrintf("Error:  missing boardtype\n");
        return 0;
    }
    callbackFunction = cb;
    if (!init_port(fd, kProgramBaud))
    {
        DebugPrintf("Error: init_port() failed\n");
        return 0;
    }

    bool synchronised = false;
    // Each attempt resets into the boot loader, waits 4 s for it to start, and tries to
    // synchronise. sync_com pauses 1 s itself after a failure.
    for (int attempt = 0; attempt < kSyncAttempts && !synchronised; ++attempt)
    {
        resetLPC214x(fd);
        Pause(kBootSettle);
        synchronised = sync_com(fd) == 0;
        if (!synchronised)
            DebugPrintf("Can't initialize communication with ARM\n");
    }
    if (!synchronised)
        return 0;

    // The local rate changes only after the target answers code 0. If B fails or tcgetattr fails,
    // both sides stay at 9600.
    if (do_B_command(fd, kFastBaud) == 0)
    {
        termios options;
        if (::tcgetattr(fd, &options) == 0)
        {
            ::cfsetispeed(&options, SpeedOf(kFastBaud));
            ::cfsetospeed(&options, SpeedOf(kFastBaud));
            Apply(fd, options);
        }
    }
    unsigned long partId = 0;
    int bootCode[2] = {0, 0};
    do_J_command(fd, &partId);
    do_K_command(fd, bootCode);

    // The progress counters are set before programming; the file size from stat is the denominator
    // for percentages.
    totalWritten = 0;
    struct stat info;
    if (!filename || ::stat(filename, &info) != 0)
    {
        DebugPrintf("Error: can't stat %s\n", filename ? filename : "(null)");
        return 0;
    }
    sizeOfInputFile = static_cast<unsigned long>(info.st_size);

    // Failure unless programming ran and succeeded.
    int result = 0;
    const int file = ::open(filename, O_RDONLY | O_CLOEXEC);
    if (file < 0)
    {
        DebugPrintf("Can't open '%s'\n", filename);
    }
    else
    {
        if (ProgramFlash(fd, file, boardType, 0) != 0)
            DebugPrintf("Programming failed\n");
        else
            result = 1;
        ::close(file);
    }
    // Once the file was stat-ed, the target is reset out of boot mode and the port restored
    // whether programming worked or not.
    cleanup(fd);
    return result;
}

// Returns the 16-bit byte sum of the whole file as it would be flashed, with the header patch
// applied to the first piece in memory only. Returns −1 on a seek or read error.
int genXsumFromFile(int handle, int boardType)
{
    if (::lseek(handle, 0, SEEK_SET) < 0)
        return -1;
    std::vector<unsigned char> buffer(kPieceBytes);
    // uint16_t makes the sum wrap modulo 65536; for example, a running total of 65540 becomes 4.
    uint16_t sum = 0;
    for (bool first = true;; first = false)
    {
        const ssize_t got = ReadFully(handle, buffer.data(), buffer.size());
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        if (first)
        {
            // Only the bytes read are passed, so a short first piece is patched only within its
            // length.
            const unsigned long vector = PatchImage(buffer.data(), static_cast<size_t>(got), boardType);
            DebugPrintf("Vector Checksum: 0x%08lX\n", vector);
            DebugPrintf("Patching boardtype %d at offset 0x40\n", boardType);
        }
        for (ssize_t i = 0; i < got; ++i)
            sum = static_cast<uint16_t>(sum + buffer[static_cast<size_t>(i)]);
    }
    return sum;
}

// --- the running application's loopback test ----------------------------------------------------

int TestSerialComms(int fd)
{
    // fcntl fails on a closed descriptor, so a stale handle is rejected before any settings
    // change.
    if (fd < 0 || ::fcntl(fd, F_GETFL) < 0)
    {
        DebugPrintf("TestSerialComms fail:  serial port handle invalid\n");
        return 0;
    }
    if (!init_port2(fd, kTestBaud))
    {
        DebugPrintf("Error: init_port2() failed\n");
        return 0;
    }
    // A lone CR ends any partial line the application holds. Both directions are then flushed so
    // its reply is not read as the echo.
    SendText(fd, "\r", 1);
    ::tcdrain(fd);
    Pause(100ms);
    ::tcflush(fd, TCIOFLUSH);
    Pause(100ms);

    static const char kQuery[] = "compl 12345678\r";
    // The query goes out one character at a time, 10 ms apart, followed by a drain and a 500 ms
    // wait before reading.
    for (const char* c = kQuery; *c; ++c)
    {
        SendText(fd, c, 1);
        Pause(10ms);
    }
    ::tcdrain(fd);
    Pause(500ms);

    // The echo of the query, then its answer: the complement of 0x12345678.
    constexpr int kTestLineBytes = 32;
    char echo[kTestLineBytes];
    char answer[kTestLineBytes];
    int result = 0;
    // The first line is the query's echo and is discarded. The second is parsed as hex and must
    // equal the bitwise complement of 0x12345678.
    if (readline(fd, echo, sizeof echo) > 0 && readline(fd, answer, sizeof answer) > 0)
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(answer, &end, 16);
        result = end != answer && value == 0xEDCBA987UL ? 1 : 0;
        // One more line is read and dropped, so it does not remain as input for a later read.
        char rest[kTestLineBytes];
        readline(fd, rest, sizeof rest);
    }
    return result;
}
} // namespace isp
