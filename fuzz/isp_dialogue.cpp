// The serial loader's side of the boot-loader dialogue against any bytes
// from the board: a reply line, the synchronisation, each command, a sector
// and a small image. Reads stay within their buffers, every reply line ends
// in a NUL within its limit, and every operation ends (the board's bytes run
// out, then end of file) with a result in its range, never a hang.
//
// Input: byte 0 picks the operation, byte 1 its argument; the rest is what
// the board says, written before the operation starts. The host's side is a
// socket pair: what the host sends is taken and dropped.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hwpanel/SerialISP.h"
#include "platform/Log.h"
#include "platform/SerialPort.h"
#include "platform/SleepClock.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// Waits that never wait: the board's bytes are all there, or end of file.
class NoWaitPorts : public SerialPortHost
{
public:
    int Open(const std::string&) override { return -1; }
    void Close(int) override {}
    bool SetModemLine(int, ModemLine, bool) override { return true; }
    int WaitForInput(int fd, std::chrono::milliseconds) override
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 ? 1 : 0;
    }
};

class NoClock : public SleepClock
{
public:
    void Sleep(std::chrono::microseconds) override {}
};

// An image in memory, as an open file.
int MemoryFile(const std::vector<unsigned char>& bytes)
{
    const int fd = ::memfd_create("image", MFD_CLOEXEC);
    Check(fd >= 0);
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

void Silence()
{
    static bool done = false;
    if (!done)
        SetLogSink([](const LogLine&) {});
    done = true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Silence();
    static NoWaitPorts ports;
    static NoClock clock;
    isp::SetSerialHost(&ports, &clock);

    int pair[2];
    Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0);
    const int host = pair[0], board = pair[1];
    // Room for everything the host may send in one operation.
    const int room = 1 << 20;
    ::setsockopt(board, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    ::setsockopt(host, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    ::fcntl(host, F_SETFL, O_NONBLOCK);
    const size_t said = size - 2;
    if (said > 0)
        Check(::write(board, data + 2, said) == static_cast<ssize_t>(said));
    ::shutdown(board, SHUT_WR);

    const int op = data[0] % 14;
    const int arg = data[1];
    std::vector<unsigned char> bytes(8192);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + arg);
    int result = 0;
    switch (op)
    {
    case 0:
    {
        // The line in a buffer of exactly its limit, so a write past it is caught.
        const int maxlen = arg % 80 + 1;
        std::vector<char> line(static_cast<size_t>(maxlen));
        result = isp::readline(host, line.data(), maxlen);
        Check(result >= -1 && result <= maxlen - 1);
        Check(std::memchr(line.data(), '\0', line.size()) != nullptr);
        if (result > 0)
            Check(std::strlen(line.data()) <= static_cast<size_t>(result));
        break;
    }
    case 1:
        result = isp::sync_com(host);
        break;
    case 2:
        result = isp::do_B_command(host, 19200);
        break;
    case 3:
    {
        unsigned long part = 0;
        result = isp::do_J_command(host, &part);
        break;
    }
    case 4:
    {
        int version[2] = {0, 0};
        result = isp::do_K_command(host, version);
        break;
    }
    case 5:
        result = isp::do_U_command(host);
        break;
    case 6:
        result = isp::do_I_command(host, arg % 27, arg % 27);
        break;
    case 7:
        result = isp::do_P_command(host, 0, arg % 27);
        break;
    case 8:
        result = isp::do_E_command(host, arg % 27, arg % 27);
        break;
    case 9:
    {
        // The count rounded up reads at most three bytes more: the buffer has them.
        const int count = arg * 4 % 1000;
        std::vector<unsigned char> block(static_cast<size_t>(count) + 3, 0xA5);
        result = isp::do_W_command(host, isp::kRamStagingAddress, count, block.data());
        break;
    }
    case 10:
        result = isp::do_C_command(host, static_cast<long>(isp::kRamStagingAddress), 512L * arg, 512);
        break;
    case 11:
    {
        const unsigned long count = 1 + static_cast<unsigned long>(arg) * 16;
        result = isp::programSector(host, arg % 3, bytes.data(), count);
        break;
    }
    case 12:
    {
        const int image = MemoryFile(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 600 + 20 * arg));
        result = isp::ProgramFlash(host, image, 1, arg % 2 ? 0 : 25);
        ::close(image);
        break;
    }
    case 13:
    {
        // The board's bytes as an image file: a 16-bit sum.
        const int image = MemoryFile(std::vector<unsigned char>(data + 2, data + size));
        result = isp::genXsumFromFile(image, arg % 8);
        Check(result >= 0 && result <= 0xFFFF);
        ::close(image);
        result = 0;
        break;
    }
    }
    if (op != 0)
        Check(result == 0 || result == -1);

    ::close(host);
    ::close(board);
    isp::SetSerialHost(nullptr, nullptr);
    return 0;
}
