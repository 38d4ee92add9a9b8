// The serial loader's pieces: line encoding, reply lines, commands against a
// scripted peer, the sector layout, the image patches and checksum, and the
// line settings on a pseudo-terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SerialTestSupport.h"

namespace
{
using namespace std::chrono_literals;
using namespace serial_test;

TEST(SerialIspEncodingTest, UuencodedLinesMatchTheStandardEncoding)
{
    // 45 bytes counting from 0, the most one line carries.
    std::vector<UINT8> counting(45);
    std::iota(counting.begin(), counting.end(), 0);
    struct Case
    {
        std::vector<UINT8> bytes;
        const char* line;
    };
    // The first character is ' ' plus the byte count, and '`' stands for a zero group of 6 bits.
    // For example, 3 bytes give '#' and 4 characters, one byte 0xFF is padded to 3 and gives '!'
    // and 4 characters, and no bytes give just '`'.
    const Case cases[] = {
        {{'C', 'a', 't'}, "#0V%T\n"},
        {{0, 0, 0}, "#````\n"},
        {{}, "`\n"},
        {{0xFF}, "!_P``\n"},
        {{1, 2, 3, 4}, "$`0(#!```\n"},
        {counting, "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\n"},
    };
    for (const Case& c : cases)
    {
        char line[isp::kUuLineBytes];
        // The 'x' fill shows the function writes its own terminator.
        std::memset(line, 'x', sizeof line);
        EXPECT_EQ(isp::uuencodeLine(line, c.bytes.data(), c.bytes.size()), 0);
        EXPECT_STREQ(line, c.line) << c.bytes.size() << " bytes";
    }

    // More than a line's worth: one line of 45 bytes, within its buffer.
    std::vector<UINT8> many(100, 0x41);
    char line[isp::kUuLineBytes];
    // 100 bytes are offered but only 45 go on the line.
    isp::uuencodeLine(line, many.data(), many.size());
    EXPECT_EQ(line[0], 'M');
    // 'M' is ' ' + 45. One length character, 60 data characters and a newline make 62.
    EXPECT_EQ(std::strlen(line), 62u);
}

TEST(SerialIspReadLineTest, StopsAtEachTerminatorAtTheLimitAndAtEndOfFile)
{
    struct Case
    {
        const char* name;
        std::string said;
        bool hangUp;
        int maxlen;
        int result;
        std::string stored;
    };
    // The terminator (\n, \r or \x04) is stored and counted. At most maxlen - 1 bytes are stored,
    // so limit 3 gives "OK" and limit 1 gives nothing. End of file returns what was read, while
    // silence returns -1 even though "ab" was stored.
    const Case cases[] = {
        {"line feed", "abc\nrest", false, 32, 4, "abc\n"},
        {"carriage return", "OK\r\n", false, 32, 3, "OK\r"},
        {"EOT", std::string("ab\x04zz", 5), false, 32, 3, std::string("ab\x04", 3)},
        {"limit", "OK\r\n", false, 3, 2, "OK"},
        {"limit of one", "OK\r\n", false, 1, 0, ""},
        {"end of file before a byte", "", true, 32, 0, ""},
        {"end of file after bytes", "ab", true, 32, 2, "ab"},
        {"nothing comes", "", false, 32, -1, ""},
        {"a line cut short by silence", "ab", false, 32, -1, "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh peer, ports and clock are made per case so no unread text or record carries
        // over.
        ScriptedPeer peer;
        RecordingSerialPorts ports;
        ports.realWaitCap = 10ms;
        CountingSleepClock clock;
        InstalledHost installed(ports, clock);
        peer.Say(c.said);
        if (c.hangUp)
            peer.HangUp();
        char buffer[64];
        // The 'x' fill shows the stored string is terminated.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(isp::readline(peer.host, buffer, c.maxlen), c.result);
        EXPECT_EQ(std::string(buffer), c.stored);
        // A negative result comes only after one full reply wait.
        if (c.result < 0)
        {
            // One wait of the full reply time, which ran out.
            ASSERT_EQ(ports.ExpiredWaits().size(), 1u);
            EXPECT_EQ(ports.ExpiredWaits()[0], isp::kReplyWait);
        }
    }

    // No room at all: nothing read, nothing written.
    ScriptedPeer peer;
    char untouched = 'x';
    // maxlen 0 returns -1 without writing even a terminator.
    EXPECT_EQ(isp::readline(peer.host, &untouched, 0), -1);
    EXPECT_EQ(untouched, 'x');
}

// The commands' lines and their answers, one exchange each.
class SerialIspCommandTest : public testing::Test
{
protected:
    // Waits are capped at 10 ms in real time.
    void SetUp() override { ports.realWaitCap = 10ms; }

    ScriptedPeer peer;
    RecordingSerialPorts ports;
    CountingSleepClock clock;
    // Members are built in declaration order, so ports and clock exist before installed takes
    // them.
    InstalledHost installed{ports, clock};
    LogCapture log;
};

TEST_F(SerialIspCommandTest, EachCommandSendsItsLineAndTakesItsReturnCode)
{
    struct Case
    {
        const char* name;
        std::function<int(int fd)> run;
        std::string said;
        std::string sent;
        int result;
        std::string error; // expected on standard error, or empty
    };
    const Case cases[] = {
        {"B", [](int fd) { return isp::do_B_command(fd, 19200); }, "0\n", "B 19200 1\n", 0, ""},
        {"B refused", [](int fd) { return isp::do_B_command(fd, 19200); }, "17\n", "B 19200 1\n", -1, "retCode = 17\n"},
        {"U", [](int fd) { return isp::do_U_command(fd); }, "0\n", "U 23130\n", 0, ""},
        {"P", [](int fd) { return isp::do_P_command(fd, 3, 4); }, "0\n", "P 3 4\n", 0, ""},
        {"E", [](int fd) { return isp::do_E_command(fd, 9, 9); }, "9\n", "E 9 9\n", -1, "retCode = 9\n"},
        {"C with the flash address first", [](int fd) { return isp::do_C_command(fd, 0x40000200, 0x8000, 512); },
         "0\n", "C 32768 1073742336 512\n", 0, ""},
        {"I blank", [](int fd) { return isp::do_I_command(fd, 0, 0); }, "0\n", "I 0 0\n", 0, ""},
        {"I not blank", [](int fd) { return isp::do_I_command(fd, 2, 2); }, "8\n8192\n255\n", "I 2 2\n", -1, ""},
        {"I not blank without its lines", [](int fd) { return isp::do_I_command(fd, 2, 2); }, "8\n", "I 2 2\n", -1,
         "Error in do_I_command()\n"},
        {"I invalid sector", [](int fd) { return isp::do_I_command(fd, 30, 30); }, "7\n", "I 30 30\n", -1,
         "retCode = 7\n"},
        {"no answer", [](int fd) { return isp::do_U_command(fd); }, "", "U 23130\n", -1,
         "Error reading from file: Connection timed out\n"},
        {"an answer that is no number", [](int fd) { return isp::do_U_command(fd); }, "OK\n", "U 23130\n", -1,
         "retCode = -1\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        peer.Say(c.said);
        EXPECT_EQ(c.run(peer.host), c.result);
        EXPECT_EQ(peer.Heard(), c.sent);
        const std::vector<std::string> errors = log.Texts(LogChannel::Error);
        if (c.error.empty())
            EXPECT_TRUE(errors.empty()) << log.All();
        else
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
        char rest[64];
        // Unread reply lines are drained so the next case starts from an empty line.
        while (isp::readline(peer.host, rest, sizeof rest) > 0)
        {
        }
    }
}

TEST_F(SerialIspCommandTest, IdentificationAndBootCodeVersionAreRead)
{
    // The code comes first, then the part number.
    peer.Say("0\n67305253\n");
    unsigned long part = 0;
    EXPECT_EQ(isp::do_J_command(peer.host, &part), 0);
    EXPECT_EQ(part, 67305253ul);
    EXPECT_EQ(peer.Heard(), "J\n");

    // K's code is followed by two version numbers.
    peer.Say("0\n2\n12\n");
    int version[2] = {0, 0};
    EXPECT_EQ(isp::do_K_command(peer.host, version), 0);
    EXPECT_EQ(version[0], 2);
    EXPECT_EQ(version[1], 12);

    // With the second number missing, K fails.
    peer.Say("0\n2\n");
    EXPECT_EQ(isp::do_K_command(peer.host, version), -1);
    EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{"Error in do_K_command()\n"});
}

TEST_F(SerialIspCommandTest, WriteSendsDataLinesAndTheSumAndRetriesTheAnswerOnce)
{
    std::vector<UINT8> data(20);
    // Bytes 200 to 219, all within a UINT8.
    std::iota(data.begin(), data.end(), 200);
    // 17 bytes go out as 20: the three that follow in the buffer.
    peer.Say("0\nOK\n");
    // 17 rounds up to 20, so the three bytes after them in the buffer go out too.
    EXPECT_EQ(isp::do_W_command(peer.host, 0x40000200, 17, data.data()), 0);
    char line[isp::kUuLineBytes];
    isp::uuencodeLine(line, data.data(), 20);
    // 200 + ... + 219 = 4190, sent in decimal on its own line.
    const int sum = std::accumulate(data.begin(), data.end(), 0);
    EXPECT_EQ(peer.Heard(), "W 1073742336 20\n" + std::string(line) + std::to_string(sum) + "\n");
    EXPECT_EQ(line[0], '4');

    // The answer comes only after the first wait ran out: read again once.
    struct AnswerLate : SleepClock
    {
        const ScriptedPeer* peer;
        // The first read finds no answer. The sleep between reads puts "OK" on the line, and the
        // second read finds it.
        void Sleep(std::chrono::microseconds) override { peer->Say("OK\n"); }
    } late;
    late.peer = &peer;
    // The late clock replaces the counting one for this call.
    isp::SetSerialHost(&ports, &late);
    peer.Say("0\n");
    log.Clear();
    EXPECT_EQ(isp::do_W_command(peer.host, 0x40000200, 4, data.data()), 0);
    EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{"Error in do_W_command(), retry\n"});

    // Neither read brings an answer; an answer other than OK fails too.
    isp::SetSerialHost(&ports, &clock);
    // Text sent so far is discarded.
    peer.Heard();
    log.Clear();
    peer.Say("0\n");
    EXPECT_EQ(isp::do_W_command(peer.host, 0x40000200, 4, data.data()), -1);
    EXPECT_EQ(log.Texts(LogChannel::Error),
              (std::vector<std::string>{"Error in do_W_command(), retry\n", "Error in do_W_command()\n"}));
    // Exactly one 10 µs sleep falls between the two reads.
    EXPECT_EQ(clock.CountOf(10us), 1);
    // An answer other than OK fails too.
    peer.Say("0\nRESEND\n");
    EXPECT_EQ(isp::do_W_command(peer.host, 0x40000200, 4, data.data()), -1);
}

TEST_F(SerialIspCommandTest, WriteRefusesCountsAndAddressesBeforeSendingAnything)
{
    std::vector<UINT8> data(904, 0x11);
    struct Case
    {
        int count;
        unsigned long address;
        std::string error;
    };
    // The count, rounded up to a multiple of 4, must be 1 to 900, so 901 becomes 904 and the
    // message shows 904. The address must be a multiple of 4, and 0x40000202 is not.
    const Case cases[] = {
        {0, 0x40000200, "Invalid count parameter (0) in call to do_W_command()\n"},
        {904, 0x40000200, "Invalid count parameter (904) in call to do_W_command()\n"},
        {901, 0x40000200, "Invalid count parameter (904) in call to do_W_command()\n"},
        {-5, 0x40000200, "Invalid count parameter (-5) in call to do_W_command()\n"},
        {4, 0x40000202, "Invalid address parameter in call to do_W_command()\n"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_EQ(isp::do_W_command(peer.host, c.address, c.count, data.data()), -1);
        EXPECT_EQ(log.Texts(LogChannel::Error), std::vector<std::string>{c.error});
        // Nothing was sent for any refused call.
        EXPECT_EQ(peer.Heard(), "");
    }

    // 900 is the largest: twenty lines, then the sum.
    peer.Say("0\nOK\n");
    EXPECT_EQ(isp::do_W_command(peer.host, 0x40000200, 900, data.data()), 0);
    const std::string sent = peer.Heard();
    // 900 bytes are 20 lines of 45. With the command line and the sum line that makes 22 newlines.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\n'), 22);
}

TEST(SerialIspLayoutTest, SectorsLieWhereTheBootLoaderHasThem)
{
    struct Case
    {
        int sector;
        unsigned long address;
        unsigned long size;
    };
    // Sectors 0 to 7 are 4 KB from 0. Sectors 8 to 21 are 32 KB from 0x8000. Sectors 22 to 25 are
    // 4 KB from 0x8000 + 14 * 0x8000 = 0x78000. Numbers outside 0 to 25 give 0 for both address
    // and size.
    const Case cases[] = {
        {0, 0x0, 4096},       {7, 0x7000, 4096},      {8, 0x8000, 32768}, {9, 0x10000, 32768},
        {21, 0x70000, 32768}, {22, 0x78000, 4096},    {25, 0x7B000, 4096}, {26, 0, 0},
        {-1, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isp::SectorAddress(c.sector), c.address) << c.sector;
        EXPECT_EQ(isp::SectorSize(c.sector), c.size) << c.sector;
    }
}

TEST(SerialIspChecksumTest, PatchedVectorsSumToZeroAndTheKindIsSummed)
{
    LogCapture log;
    TempFolder folder;
    const std::vector<UINT8> image = Image(70000);
    const std::string path = folder.Write("tarqa.bin", image);
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);

    for (UINT32 kind : {1u, 7u})
    {
        const std::vector<UINT8> patched = Patched(image, kind);
        unsigned sum = 0;
        for (UINT8 b : patched)
            sum += b;
        // The result is the low 16 bits of the byte sum of the patched image.
        EXPECT_EQ(isp::genXsumFromFile(file, static_cast<int>(kind)), static_cast<int>(sum & 0xFFFF)) << kind;
        // After patching, the first eight words sum to zero modulo 2^32.
        UINT32 vectors = 0;
        for (size_t w = 0; w < 8; ++w)
            vectors += WordAt(patched, 4 * w);
        EXPECT_EQ(vectors, 0u);
    }
    // The same file for two kinds: the kind is part of the summed bytes.
    EXPECT_EQ((isp::genXsumFromFile(file, 7) - isp::genXsumFromFile(file, 1) + 0x10000) % 0x10000, 6);
    const std::string all = log.All();
    EXPECT_NE(all.find("Patching boardtype 7 at offset 0x40\n"), std::string::npos);
    char vector[40];
    // The vector word at 0x14 (word 5) is the value logged.
    std::snprintf(vector, sizeof vector, "Vector Checksum: 0x%08X\n", WordAt(Patched(image, 7), 0x14));
    EXPECT_NE(all.find(vector), std::string::npos);
    // The file itself is not changed.
    std::vector<UINT8> again(image.size());
    // pread reads from 0 whatever offset genXsumFromFile left.
    ASSERT_EQ(::pread(file, again.data(), again.size(), 0), static_cast<ssize_t>(again.size()));
    EXPECT_EQ(again, image);
    ::close(file);
}

TEST(SerialIspChecksumTest, ShortImagesArePatchedAsFarAsTheyGoAndUnreadableFilesGiveMinusOne)
{
    LogCapture log;
    TempFolder folder;
    // 0x30 bytes: word 5 patched (missing words count as erased flash), no
    // room for the kind.
    const std::vector<UINT8> image = Image(0x30);
    std::vector<UINT8> padded = image;
    // Padded to 0x44 only so Patched has room for the kind. Only the first 0x30 bytes are summed.
    padded.resize(0x44, 0xFF);
    const std::vector<UINT8> patched = Patched(padded, 3);
    unsigned sum = 0;
    for (size_t i = 0; i < image.size(); ++i)
        sum += patched[i];
    const int file = ::open(folder.Write("short.bin", image).c_str(), O_RDONLY);
    EXPECT_EQ(isp::genXsumFromFile(file, 3), static_cast<int>(sum & 0xFFFF));
    ::close(file);

    const int empty = ::open(folder.Write("empty.bin", {}).c_str(), O_RDONLY);
    // An empty file sums to 0.
    EXPECT_EQ(isp::genXsumFromFile(empty, 3), 0);
    ::close(empty);

    // A folder opens but cannot be read; a pipe cannot be sought.
    const int dir = ::open(folder.Path().c_str(), O_RDONLY);
    // A directory opens but its read fails, which gives -1.
    EXPECT_EQ(isp::genXsumFromFile(dir, 3), -1);
    ::close(dir);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A pipe cannot be sought, which gives -1.
    EXPECT_EQ(isp::genXsumFromFile(pipeFds[0], 3), -1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(isp::genXsumFromFile(-1, 3), -1);
}

TEST(SerialIspPortTest, LineSettingsForProgrammingAndTestAndTheirRestore)
{
    // The emulator is used only for its pseudo-terminal.
    BootLoaderEmulator board; // only its pseudo-terminal
    LogCapture log;
    const int fd = ::open(board.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before;
    ASSERT_EQ(::tcgetattr(fd, &before), 0);

    struct Case
    {
        unsigned baud;
        speed_t speed;
    };
    // 57600 comes out as B9600.
    for (const Case& c : {Case{19200, B19200}, Case{115200, B115200}, Case{57600, B9600}, Case{9600, B9600}})
    {
        ASSERT_TRUE(isp::init_port(fd, c.baud));
        termios t;
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
        EXPECT_EQ(::cfgetispeed(&t), c.speed) << c.baud;
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IGNCR | INPCK), static_cast<tcflag_t>(IXON | IXOFF | IGNCR));
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CREAD), static_cast<tcflag_t>(CS8 | CREAD));
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL), static_cast<tcflag_t>(ICANON));
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        // Everything else as the port had it.
        EXPECT_EQ(t.c_lflag & ISIG, before.c_lflag & ISIG);
        // Each round is restored so the next starts from the settings taken before.
        isp::restore_port(fd);
    }
    termios restored;
    ASSERT_EQ(::tcgetattr(fd, &restored), 0);
    EXPECT_EQ(restored.c_iflag, before.c_iflag);
    EXPECT_EQ(restored.c_lflag, before.c_lflag);
    EXPECT_EQ(restored.c_oflag, before.c_oflag);
    EXPECT_EQ(::cfgetospeed(&restored), ::cfgetospeed(&before));

    // init_port2 gives a non-blocking, non-canonical line with output processing, no hardware flow
    // control and the modem lines ignored.
    ASSERT_TRUE(isp::init_port2(fd, 115200));
    termios t;
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL), 0u);
    EXPECT_EQ(t.c_oflag & (OPOST | ONLCR), static_cast<tcflag_t>(OPOST | ONLCR));
    EXPECT_EQ(t.c_cflag & (CLOCAL | CRTSCTS | CSIZE | PARENB), static_cast<tcflag_t>(CLOCAL | CS8));
    EXPECT_EQ(t.c_iflag & (IGNCR | INPCK), static_cast<tcflag_t>(IGNCR));
    isp::restore_port(fd);
    ::close(fd);

    // Not a terminal: no settings, and the reason.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    log.Clear();
    // A pipe is not a terminal: tcgetattr fails and no setting is made.
    EXPECT_FALSE(isp::init_port(pipeFds[0], 9600));
    EXPECT_EQ(log.Texts(LogChannel::Debug), std::vector<std::string>{"Error: tcgetattr() failed\n"});
    EXPECT_FALSE(isp::init_port2(pipeFds[0], 9600));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(SerialIspPortTest, ResetSequencesDriveTheModemLines)
{
    RecordingSerialPorts ports;
    CountingSleepClock clock;
    InstalledHost installed(ports, clock);
    using L = RecordingSerialPorts::LineChange;
    // RTS is set, then DTR is pulsed.
    isp::resetLPC214x(5);
    EXPECT_EQ(ports.Lines(), (std::vector<L>{{ModemLine::RTS, true}, {ModemLine::DTR, true}, {ModemLine::DTR, false}}));
    ports.ClearRecords();
    // RTS is cleared, then DTR is pulsed.
    isp::resetLPC214xClear(5);
    EXPECT_EQ(ports.Lines(),
              (std::vector<L>{{ModemLine::RTS, false}, {ModemLine::DTR, true}, {ModemLine::DTR, false}}));
    // Each sequence sleeps once for 100 ms.
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::chrono::microseconds>{100ms, 100ms}));
}
} // namespace
