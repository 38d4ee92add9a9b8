/*
 * Plays a chip's serial boot loader on the master side of a pseudo-terminal whose slave path
 * (DevicePath) is handed to the code under test. A thread polls the master, passes each read to
 * HandleBytes under m_mutex and writes the answers back outside the lock. The chip's mode decides
 * what input means. Held in reset, bytes are dropped. In application mode a line monitor echoes
 * input and answers "compl" lines. In boot-loader mode the chip runs the sync handshake, then
 * commands, with W's uuencoded data blocks in between. ModemLinesChanged plays the reset wiring.
 * The fault settings and records are read and set under the same mutex, and Settle waits until the
 * thread has gone quiet.
 */
#include "hwpanel_emulator/BootLoaderEmulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/BThread.h"

namespace
{
// Return codes of the ISP commands.
enum IspCode : long
{
    CMD_SUCCESS = 0,
    INVALID_COMMAND = 1,
    SRC_ADDR_ERROR = 2,
    DST_ADDR_ERROR = 3,
    SRC_ADDR_NOT_MAPPED = 4,
    DST_ADDR_NOT_MAPPED = 5,
    COUNT_ERROR = 6,
    INVALID_SECTOR = 7,
    SECTOR_NOT_BLANK = 8,
    SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION = 9,
    PARAM_ERROR = 12,
    ADDR_ERROR = 13,
    ADDR_NOT_MAPPED = 14,
    CMD_LOCKED = 15,
    INVALID_CODE = 16,
    INVALID_BAUD_RATE = 17,
    INVALID_STOP_BIT = 18,
};

// The device has 27 sectors (see Sectors). Longer lines keep only their first kMaxLine characters.
// W data comes in blocks of up to kLinesPerSum lines, each block followed by a checksum line.
constexpr int kSectors = 27;
constexpr size_t kMaxLine = 256;
constexpr int kLinesPerSum = 20;
// Flow-control bytes are dropped from input before any mode sees them.
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

// The LPC2148's sectors, laid out from address 0.
struct Sector
{
    unsigned long address;
    unsigned long size;
};
// Built once, on first use. Sectors 8 to 21 are 32768 bytes and the rest 4096, each starting where
// the one before ends. Sector 8 starts at 8 × 4096 = 32768, sector 22 at 32768 + 14 × 32768 =
// 491520, and the map ends at 512000.
const std::vector<Sector>& Sectors()
{
    static const std::vector<Sector> sectors = [] {
        std::vector<Sector> s;
        unsigned long at = 0;
        for (int n = 0; n < kSectors; ++n)
        {
            const unsigned long size = n >= 8 && n <= 21 ? 32768 : 4096;
            s.push_back({at, size});
            at += size;
        }
        return s;
    }();
    return sectors;
}

// Linear search of the map; -1 for an address at or past 512000. For example, 40000 falls in
// sector 8 (32768 to 65535). A -1 never satisfies State::Prepared.
int SectorOf(unsigned long address)
{
    for (int n = 0; n < kSectors; ++n)
        if (address >= Sectors()[n].address && address < Sectors()[n].address + Sectors()[n].size)
            return n;
    return -1;
}

// Only these five termios speeds map to a rate; any other speed gives 0.
unsigned BaudOf(speed_t speed)
{
    switch (speed)
    {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

// The arguments of a command line after its letter; false when one is not a
// number.
bool Arguments(const std::string& line, std::vector<long>& args)
{
    // Words are split on whitespace after the first character and parsed as base 10; a word such
    // as "8x" fails. A line with nothing after its letter gives no arguments and true. For
    // example, "P 8 21" gives {8, 21}.
    std::istringstream in(line.substr(1));
    std::string word;
    while (in >> word)
    {
        char* end = nullptr;
        const long v = std::strtol(word.c_str(), &end, 10);
        if (end == word.c_str() || *end != '\0')
            return false;
        args.push_back(v);
    }
    return true;
}

// Each answer line ends in CR LF.
void Line(std::string& out, const std::string& text)
{
    out += text;
    out += "\r\n";
}

void Code(std::string& out, long code)
{
    Line(out, std::to_string(code));
}
} // namespace

// All of the chip's state. It is touched only under the emulator's m_mutex, by the thread's
// HandleBytes path, ModemLinesChanged and the accessors.
struct BootLoaderEmulator::State
{
    // The boot loader's progress: a '?' is answered "Synchronized", the host's "Synchronized" line
    // is answered OK, then a crystal line leads to Commands. W moves between WriteData and
    // WriteSum until all its bytes are taken.
    enum class Step
    {
        AwaitQuestion,
        AwaitSyncWord,
        AwaitCrystal,
        Commands,
        WriteData,
        WriteSum,
    };

    Mode mode = Mode::Application;
    Step step = Step::AwaitQuestion;
    // Set by A; ResetChip turns it back on.
    bool echo = true;
    bool unlocked = false;
    // The sector range of the last P, or -1 for none. E and C both use it up.
    int preparedFirst = -1, preparedLast = -1;
    unsigned baud = 0;
    std::vector<UINT8> flash = std::vector<UINT8>(kFlashBytes, 0xFF);
    std::vector<UINT8> ram = std::vector<UINT8>(kRamBytes, 0);
    std::string line;
    // Counts DTR releases (see ModemLinesChanged).
    int resets = 0;
    bool rts = false, dtr = false;

    // The write in progress.
    unsigned long writeAddress = 0;
    // The byte count the W command announced.
    long writeCount = 0;
    long writeDone = 0;          // bytes taken by answered blocks
    std::vector<UINT8> block;    // bytes of the block in hand
    // Data lines since the last checksum line, and whether any of them failed to decode.
    int blockLines = 0;
    bool blockMalformed = false;

    // Faults.
    int ignoreSyncs = 0;
    // Each letter's queued forced codes (each used once), its pending dropped commands, and the
    // number of good checksums still to be answered RESEND. A non-empty monitorAnswer replaces the
    // computed "compl" answer.
    std::map<char, std::vector<long>> codes;
    std::map<char, int> silences;
    int resends = 0;
    std::string monitorAnswer;

    // Records.
    std::vector<CommandRecord> commands;
    std::vector<WriteBlock> writes;
    // Every byte received in application mode, line feeds included; monitorLine is the line being
    // gathered.
    std::string monitorInput;
    std::string monitorLine;

    // Leaves flash, RAM, records, fault settings, line states and the reset count alone. A W in
    // progress is abandoned: its block is dropped, and the next W starts its counters afresh.
    void ResetChip(Mode to)
    {
        mode = to;
        step = Step::AwaitQuestion;
        echo = true;
        unlocked = false;
        preparedFirst = preparedLast = -1;
        line.clear();
        monitorLine.clear();
        block.clear();
    }

    // The range must lie inside the last P range. After P 8 10, an E 9 9 passes and an E 7 9
    // fails.
    bool Prepared(int first, int last) const
    {
        return preparedFirst >= 0 && first >= preparedFirst && last <= preparedLast;
    }
};

// The slave stays open here so that HostBaud can read the host's terminal settings from it. Only
// then does the thread start, after every field is set; a non-blocking master keeps its reads and
// writes from stalling it.
BootLoaderEmulator::BootLoaderEmulator() : m_state(std::make_unique<State>())
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_path = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error("pseudo-terminal slave does not open");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_thread = std::make_unique<BThread>([this] { Run(); });
}

BootLoaderEmulator::~BootLoaderEmulator()
{
    // The thread goes first, before the descriptors it uses are closed.
    m_thread.reset();
    ::close(m_slave);
    ::close(m_master);
}

std::string BootLoaderEmulator::DevicePath() const
{
    return m_path;
}

// A poll that sees neither input nor a stop request within 5 ms counts as one idle tick and wakes
// Settle. The answers are built under the lock but written after it is released, so a slow write
// does not hold up ModemLinesChanged or the accessors. A poll error other than EINTR ends the
// thread.
void BootLoaderEmulator::Run()
{
    BThread* self = BThread::Current();
    char buffer[4096];
    while (!self->StopRequested())
    {
        pollfd p[2] = {{m_master, POLLIN, 0}, {self->StopFd(), POLLIN, 0}};
        const int r = ::poll(p, 2, 5);
        if (r < 0 && errno != EINTR)
            return;
        if (r > 0 && (p[0].revents & POLLIN))
        {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            // A read of 0 or an error (EAGAIN) is not an idle tick, because the poll reported
            // activity; the loop simply polls again.
            if (n > 0)
            {
                std::string out;
                {
                    std::lock_guard lock(m_mutex);
                    HandleBytes(buffer, static_cast<size_t>(n), out);
                }
                WriteAll(out);
                continue;
            }
        }
        if (r == 0)
        {
            std::lock_guard lock(m_mutex);
            ++m_idleTicks;
            m_idle.notify_all();
        }
    }
}

// Partial writes are continued. While the master cannot take more, each pass waits up to 10 ms for
// room. Any other write error, or a stop request, drops the rest of the answer.
void BootLoaderEmulator::WriteAll(const std::string& out)
{
    size_t at = 0;
    while (at < out.size())
    {
        const ssize_t n = ::write(m_master, out.data() + at, out.size() - at);
        if (n > 0)
        {
            at += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 10);
        if (BThread::CurrentStopRequested())
            return;
    }
}

bool BootLoaderEmulator::Settle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Two quiet polls after the call: one whole poll began after everything
    // written so far, and its time let the answers reach the host.
    const unsigned long target = m_idleTicks + 2;
    // With a predicate, wait_for returns false when the limit runs out before the two ticks.
    return m_idle.wait_for(lock, limit, [&] { return m_idleTicks >= target; });
}

unsigned BootLoaderEmulator::HostBaud() const
{
    termios t;
    // The output speed of the shared terminal settings, so it shows what the host last set; 0 when
    // unreadable or not one of the five rates.
    return ::tcgetattr(m_slave, &t) == 0 ? BaudOf(::cfgetospeed(&t)) : 0;
}

// While DTR is asserted, every call holds the chip in reset again. Releasing DTR counts a reset
// and starts the boot loader if RTS is asserted at that moment, else the application. For example,
// (rts 1, dtr 1) then (1, 0) gives BootLoader and one more reset. Changing RTS alone with DTR
// released changes nothing.
void BootLoaderEmulator::ModemLinesChanged(bool rts, bool dtr)
{
    std::lock_guard lock(m_mutex);
    State& s = *m_state;
    const bool released = s.dtr && !dtr;
    s.rts = rts;
    s.dtr = dtr;
    if (dtr)
        s.ResetChip(Mode::HeldInReset);
    else if (released)
    {
        ++s.resets;
        s.ResetChip(rts ? Mode::BootLoader : Mode::Application);
    }
}

void BootLoaderEmulator::HandleBytes(const char* bytes, size_t size, std::string& out)
{
    State& s = *m_state;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = bytes[i];
        if (c == kXon || c == kXoff)
            continue;
        switch (s.mode)
        {
        case Mode::HeldInReset:
            break;
        case Mode::Application:
            HandleMonitorByte(c, out);
            break;
        case Mode::BootLoader:
            // Before synchronisation only '?' counts; other bytes are dropped. An ignored sync
            // uses up one of ignoreSyncs.
            if (s.step == State::Step::AwaitQuestion)
            {
                if (c != '?')
                    break;
                if (s.ignoreSyncs > 0)
                {
                    --s.ignoreSyncs;
                    break;
                }
                Line(out, "Synchronized");
                s.step = State::Step::AwaitSyncWord;
                break;
            }
            // Later bytes gather into a line up to LF, with one trailing CR removed. Past kMaxLine
            // characters the rest is dropped until the LF. HandleLine is never reached in
            // AwaitQuestion.
            if (c == '\n')
            {
                std::string line;
                line.swap(s.line);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                HandleLine(line, out);
            }
            else if (s.line.size() < kMaxLine)
                s.line += c;
            break;
        }
    }
}

void BootLoaderEmulator::HandleLine(const std::string& line, std::string& out)
{
    State& s = *m_state;
    switch (s.step)
    {
    case State::Step::AwaitQuestion:
        break;
    // Anything but the exact word sends the chip back to waiting for '?'.
    case State::Step::AwaitSyncWord:
        if (line == "Synchronized")
        {
            Line(out, line);
            Line(out, "OK");
            s.step = State::Step::AwaitCrystal;
        }
        else
            s.step = State::Step::AwaitQuestion;
        break;
    // The crystal line is echoed whatever the echo setting is. Only a whole positive decimal
    // number is accepted; otherwise the answer is ERROR and the step stays.
    case State::Step::AwaitCrystal:
    {
        Line(out, line);
        char* end = nullptr;
        const long khz = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && *end == '\0' && khz > 0)
        {
            Line(out, "OK");
            s.step = State::Step::Commands;
        }
        else
            Line(out, "ERROR");
        break;
    }
    case State::Step::Commands:
        if (s.echo)
            Line(out, line);
        HandleCommand(line, out);
        break;
    case State::Step::WriteData:
        if (s.echo)
            Line(out, line);
        HandleDataLine(line, out);
        break;
    case State::Step::WriteSum:
        if (s.echo)
            Line(out, line);
        HandleSumLine(line, out);
        break;
    }
}

void BootLoaderEmulator::HandleCommand(const std::string& line, std::string& out)
{
    State& s = *m_state;
    // Every line is recorded with the host's rate at that moment, including empty and dropped
    // ones. An empty line gets no answer.
    s.commands.push_back({line, HostBaud()});
    if (line.empty())
        return;
    const char letter = line[0];
    // Dropping comes before forced codes, and both come before argument checks, so they work for
    // any letter, even an unknown one.
    if (auto it = s.silences.find(letter); it != s.silences.end() && it->second > 0)
    {
        --it->second;
        return;
    }
    if (auto it = s.codes.find(letter); it != s.codes.end() && !it->second.empty())
    {
        Code(out, it->second.front());
        it->second.erase(it->second.begin());
        return;
    }

    // A bad argument gives PARAM_ERROR for every letter, even one that is no command.
    std::vector<long> a;
    if (!Arguments(line, a))
        return Code(out, PARAM_ERROR);
    // Exactly two numbers with 0 ≤ first ≤ last < 27.
    const auto sectorsValid = [&] { return a.size() == 2 && a[0] >= 0 && a[0] <= a[1] && a[1] < kSectors; };
    switch (letter)
    {
    case 'A':
        if (a.size() != 1 || (a[0] != 0 && a[0] != 1))
            return Code(out, PARAM_ERROR);
        s.echo = a[0] == 1;
        return Code(out, CMD_SUCCESS);
    // Only s.baud changes; the terminal's speed is left as the host set it.
    case 'B':
    {
        static const long rates[] = {9600, 19200, 38400, 57600, 115200};
        if (a.size() != 2 || std::find(std::begin(rates), std::end(rates), a[0]) == std::end(rates))
            return Code(out, INVALID_BAUD_RATE);
        if (a[1] != 1 && a[1] != 2)
            return Code(out, INVALID_STOP_BIT);
        s.baud = static_cast<unsigned>(a[0]);
        return Code(out, CMD_SUCCESS);
    }
    case 'J':
        Code(out, CMD_SUCCESS);
        return Line(out, std::to_string(kPartId));
    // Two fixed lines after the code.
    case 'K':
        Code(out, CMD_SUCCESS);
        Line(out, "2");
        return Line(out, "12");
    case 'U':
        if (a.size() != 1 || a[0] != 23130)
            return Code(out, INVALID_CODE);
        s.unlocked = true;
        return Code(out, CMD_SUCCESS);
    // Checks blank from the first sector's start to the last sector's end. The first byte that is
    // not 0xFF is reported as its word-aligned address and that word's little-endian contents, in
    // decimal. For example, if only byte 4097 is 0x12, the answer is 4096, then 0xFFFF12FF =
    // 4294906623.
    case 'I':
    {
        if (!sectorsValid())
            return Code(out, INVALID_SECTOR);
        const unsigned long from = Sectors()[a[0]].address;
        const unsigned long to = Sectors()[a[1]].address + Sectors()[a[1]].size;
        for (unsigned long at = from; at < to; ++at)
            if (s.flash[at] != 0xFF)
            {
                const unsigned long word = at & ~3UL;
                unsigned long contents = 0;
                for (int i = 3; i >= 0; --i)
                    contents = contents << 8 | s.flash[word + i];
                Code(out, SECTOR_NOT_BLANK);
                Line(out, std::to_string(word));
                return Line(out, std::to_string(contents));
            }
        return Code(out, CMD_SUCCESS);
    }
    // Replaces any earlier range; it needs no unlock.
    case 'P':
        if (!sectorsValid())
            return Code(out, INVALID_SECTOR);
        s.preparedFirst = static_cast<int>(a[0]);
        s.preparedLast = static_cast<int>(a[1]);
        return Code(out, CMD_SUCCESS);
    // Checks the range, then the lock, then the preparation. Clearing the range afterwards means
    // each E or C needs its own P.
    case 'E':
    {
        if (!sectorsValid())
            return Code(out, INVALID_SECTOR);
        if (!s.unlocked)
            return Code(out, CMD_LOCKED);
        if (!s.Prepared(static_cast<int>(a[0]), static_cast<int>(a[1])))
            return Code(out, SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION);
        const unsigned long from = Sectors()[a[0]].address;
        const unsigned long to = Sectors()[a[1]].address + Sectors()[a[1]].size;
        std::fill(s.flash.begin() + static_cast<long>(from), s.flash.begin() + static_cast<long>(to), 0xFF);
        s.preparedFirst = s.preparedLast = -1;
        return Code(out, CMD_SUCCESS);
    }
    case 'W':
    {
        if (a.size() != 2)
            return Code(out, PARAM_ERROR);
        const long address = a[0], count = a[1];
        // Checks run in this order: argument count, alignment, mapping (from kStagingBase to the
        // end of RAM), then a count that is non-zero and a multiple of 4. Success opens the write
        // record and is answered before any data arrives.
        if (address % 4 != 0)
            return Code(out, ADDR_ERROR);
        if (address < static_cast<long>(kStagingBase) || count < 0 ||
            address + count > static_cast<long>(kRamBase + kRamBytes))
            return Code(out, ADDR_NOT_MAPPED);
        if (count == 0 || count % 4 != 0)
            return Code(out, COUNT_ERROR);
        s.writeAddress = static_cast<unsigned long>(address);
        s.writeCount = count;
        s.writeDone = 0;
        s.block.clear();
        s.blockLines = 0;
        s.blockMalformed = false;
        s.writes.push_back({s.writeAddress, count, {}, {}, false});
        s.step = State::Step::WriteData;
        return Code(out, CMD_SUCCESS);
    }
    // After the argument count, checks run in this order: the lock, destination alignment to 256,
    // source alignment to 4, the count (256, 512, 1024 or 4096), the flash range, the RAM range,
    // then preparation of the sectors of the first and last byte. For example, 4096 bytes to 30720
    // span sectors 7 and 8, so P must cover 7 to 8.
    case 'C':
    {
        if (a.size() != 3)
            return Code(out, PARAM_ERROR);
        const long dst = a[0], src = a[1], count = a[2];
        if (!s.unlocked)
            return Code(out, CMD_LOCKED);
        if (dst < 0 || dst % 256 != 0)
            return Code(out, DST_ADDR_ERROR);
        if (src % 4 != 0)
            return Code(out, SRC_ADDR_ERROR);
        if (count != 256 && count != 512 && count != 1024 && count != 4096)
            return Code(out, COUNT_ERROR);
        if (dst + count > static_cast<long>(kFlashBytes))
            return Code(out, DST_ADDR_NOT_MAPPED);
        if (src < static_cast<long>(kRamBase) || src + count > static_cast<long>(kRamBase + kRamBytes))
            return Code(out, SRC_ADDR_NOT_MAPPED);
        const int first = SectorOf(static_cast<unsigned long>(dst));
        const int last = SectorOf(static_cast<unsigned long>(dst + count - 1));
        if (!s.Prepared(first, last))
            return Code(out, SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION);
        // RAM is ANDed into flash, so bits only clear and unerased flash merges with the data:
        // 0xF0 and 0x3C give 0x30.
        for (long i = 0; i < count; ++i)
            s.flash[static_cast<size_t>(dst + i)] &= s.ram[static_cast<size_t>(src - static_cast<long>(kRamBase) + i)];
        s.preparedFirst = s.preparedLast = -1;
        return Code(out, CMD_SUCCESS);
    }
    default:
        return Code(out, INVALID_COMMAND);
    }
}

void BootLoaderEmulator::HandleDataLine(const std::string& line, std::string&)
{
    State& s = *m_state;
    // Every data line is recorded, malformed ones too.
    s.writes.back().dataLines.push_back(line);
    ++s.blockLines;
    // The uuencoding: a character from ' ' to '_' stands for its offset from ' ', and '`' also
    // stands for 0. The first character gives the line's byte count; each group of four characters
    // holds three bytes.
    const auto value = [](char c) { return c == '`' ? 0 : (c >= ' ' && c < '`') ? c - ' ' : -1; };
    const int count = line.empty() ? -1 : value(line[0]);
    const size_t groups = count > 0 ? static_cast<size_t>(count + 2) / 3 : 0;
    // The length must match the count: 45 ('M') needs 15 groups, so 61 characters in all. A count
    // of 0 needs the lone count character and adds nothing.
    if (count < 0 || count > 45 || line.size() != 1 + 4 * groups)
        s.blockMalformed = true;
    else
    {
        std::vector<UINT8> bytes;
        for (size_t g = 0; g < groups; ++g)
        {
            int v[4];
            for (int k = 0; k < 4; ++k)
                if ((v[k] = value(line[1 + 4 * g + k])) < 0)
                    s.blockMalformed = true;
            bytes.push_back(static_cast<UINT8>(v[0] << 2 | v[1] >> 4));
            bytes.push_back(static_cast<UINT8>((v[1] & 0x0F) << 4 | v[2] >> 2));
            bytes.push_back(static_cast<UINT8>((v[2] & 0x03) << 6 | v[3]));
        }
        // Drops the padding bytes of the last group.
        bytes.resize(static_cast<size_t>(count));
        s.block.insert(s.block.end(), bytes.begin(), bytes.end());
    }
    // The block closes after 20 lines, once the bytes reach W's count, or at a malformed line.
    // Data beyond the count is caught at the checksum.
    const long received = s.writeDone + static_cast<long>(s.block.size());
    if (s.blockLines == kLinesPerSum || received >= s.writeCount || s.blockMalformed)
        s.step = State::Step::WriteSum;
}

void BootLoaderEmulator::HandleSumLine(const std::string& line, std::string& out)
{
    State& s = *m_state;
    WriteBlock& record = s.writes.back();
    record.sumLine = line;
    // The block's bytes are summed and compared with a whole decimal number: bytes 1, 2, 3 need
    // "6".
    unsigned long sum = 0;
    for (UINT8 b : s.block)
        sum += b;
    char* end = nullptr;
    const unsigned long sent = std::strtoul(line.c_str(), &end, 10);
    const bool fits = s.writeDone + static_cast<long>(s.block.size()) <= s.writeCount;
    bool ok = !s.blockMalformed && fits && end != line.c_str() && *end == '\0' && sent == sum;
    // A forced resend is used up only by a block that would have passed.
    if (ok && s.resends > 0)
    {
        --s.resends;
        ok = false;
    }
    if (ok)
    {
        // Accepted bytes go to RAM at the W address plus the bytes already taken. After RESEND
        // nothing is kept, and the host's repeat of the block starts afresh.
        const size_t at = s.writeAddress - kRamBase + static_cast<size_t>(s.writeDone);
        std::copy(s.block.begin(), s.block.end(), s.ram.begin() + static_cast<long>(at));
        s.writeDone += static_cast<long>(s.block.size());
        Line(out, "OK");
    }
    else
        Line(out, "RESEND");
    // The record keeps all of W's data lines but only its last checksum line and answer.
    record.answeredOk = ok;
    s.block.clear();
    s.blockLines = 0;
    s.blockMalformed = false;
    // Commands resume only once W's whole count is taken.
    s.step = s.writeDone >= s.writeCount ? State::Step::Commands : State::Step::WriteData;
}

void BootLoaderEmulator::HandleMonitorByte(char c, std::string& out)
{
    State& s = *m_state;
    s.monitorInput += c;
    // A line feed is logged only: it is neither echoed nor part of a line. Other bytes are echoed,
    // and a CR echoes CR LF and ends the line.
    if (c == '\n')
        return;
    out += c;
    if (c != '\r')
    {
        if (s.monitorLine.size() < kMaxLine)
            s.monitorLine += c;
        return;
    }
    out += '\n';
    std::string line;
    line.swap(s.monitorLine);
    // Only lines starting "compl " get an answer: the argument read as hex, complemented to 32
    // bits as eight upper-case digits, then a "> " line. For example, "compl 1234" gives FFFFEDCB,
    // and a non-hex argument reads as 0 and gives FFFFFFFF.
    if (line.rfind("compl ", 0) == 0)
    {
        if (!s.monitorAnswer.empty())
            Line(out, s.monitorAnswer);
        else
        {
            char answer[16];
            const unsigned long v = std::strtoul(line.c_str() + 6, nullptr, 16);
            std::snprintf(answer, sizeof answer, "%08lX", ~v & 0xFFFFFFFFUL);
            Line(out, answer);
        }
        Line(out, "> ");
    }
}

std::vector<UINT8> BootLoaderEmulator::Flash() const
{
    std::lock_guard lock(m_mutex);
    return m_state->flash;
}

void BootLoaderEmulator::SetFlash(unsigned long address, const std::vector<UINT8>& bytes)
{
    std::lock_guard lock(m_mutex);
    // Bytes past the end of flash are dropped.
    for (size_t i = 0; i < bytes.size() && address + i < kFlashBytes; ++i)
        m_state->flash[address + i] = bytes[i];
}

BootLoaderEmulator::Mode BootLoaderEmulator::CurrentMode() const
{
    std::lock_guard lock(m_mutex);
    return m_state->mode;
}

int BootLoaderEmulator::Resets() const
{
    std::lock_guard lock(m_mutex);
    return m_state->resets;
}

// Replaces any count still pending, as ResendWrites does; Silence adds to it instead.
void BootLoaderEmulator::IgnoreSyncs(int count)
{
    std::lock_guard lock(m_mutex);
    m_state->ignoreSyncs = count;
}

// Queues the code that many times, after any already queued; a count of 0 or less adds nothing.
void BootLoaderEmulator::AnswerCode(char command, long code, int times)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < times; ++i)
        m_state->codes[command].push_back(code);
}

void BootLoaderEmulator::Silence(char command, int times)
{
    std::lock_guard lock(m_mutex);
    m_state->silences[command] += times;
}

void BootLoaderEmulator::ResendWrites(int count)
{
    std::lock_guard lock(m_mutex);
    m_state->resends = count;
}

// An empty line returns to the computed answer.
void BootLoaderEmulator::SetMonitorAnswer(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_state->monitorAnswer = line;
}

std::vector<BootLoaderEmulator::CommandRecord> BootLoaderEmulator::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_state->commands;
}

std::vector<std::string> BootLoaderEmulator::CommandLines() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const CommandRecord& c : m_state->commands)
        lines.push_back(c.line);
    return lines;
}

std::vector<BootLoaderEmulator::WriteBlock> BootLoaderEmulator::WriteBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_state->writes;
}

std::string BootLoaderEmulator::MonitorInput() const
{
    std::lock_guard lock(m_mutex);
    return m_state->monitorInput;
}

// Only the records are cleared; flash, RAM, mode and fault settings stay.
void BootLoaderEmulator::ClearRecords()
{
    std::lock_guard lock(m_mutex);
    m_state->commands.clear();
    m_state->writes.clear();
    m_state->monitorInput.clear();
}
