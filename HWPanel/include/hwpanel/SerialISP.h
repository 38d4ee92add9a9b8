// In-system programming of the panel boards' microcontrollers (NXP LPC214x)
// over a serial line, through the chip's boot loader: the line-oriented
// ASCII dialogue of the LPC2000 ISP protocol with uuencoded data. Also the
// host-side checksum of an image as a board reports it, and the serial
// loopback test of a board's running application.
//
// The board's adapter holds the chip's reset on DTR and its boot-select pin
// on RTS: releasing reset with RTS asserted starts the boot loader, without
// it the application.
//
// These are plain functions working on an open descriptor (opened for
// reading and writing, non-blocking), with file-wide state: the settings the
// port had before (`savedOptions`), the load's progress function and
// counters. They are not re-entrant; the caller serialises loads and tests.
// Line settings are made on the descriptor; the modem lines and the waits
// for input go through the installed SerialPortHost, every pause through
// the installed SleepClock.
//
// Messages go to the log: the line-level errors of the dialogue as errors
// (standard error), the rest as debug lines (standard output).
#pragma once

#include <chrono>
#include <cstddef>

class SerialPortHost;
class SleepClock;

namespace isp
{
// The target's flash as it is programmed: sectors 0 to 25, written in order.
constexpr int kFirstSector = 0;
constexpr int kLastSector = 25;
// Flash address and size of a sector in 0..25 (0 for any other number).
unsigned long SectorAddress(int sector);
unsigned long SectorSize(int sector);
// The boot loader's RAM where every block is staged before its copy into
// flash (the loader itself uses the RAM below it).
constexpr unsigned long kRamStagingAddress = 0x40000200;
// Bytes moved by one copy; a shorter chunk is padded with 0xFF.
constexpr int kCopyBlockBytes = 512;
// The largest count of one write to RAM: its sum line is the block's only
// checksum, and the boot loader wants one after at most 20 lines of 45.
constexpr int kMaxWriteCount = 900;
// Data bytes of one uuencoded line, and the room a line needs (count
// character, 60 characters, line feed and NUL).
constexpr int kUuLineData = 45;
constexpr int kUuLineBytes = 63;
// The crystal of the boards, in kHz, as told to the boot loader.
constexpr const char* kCrystalKHz = "12000";

// The longest wait for a reply line.
constexpr std::chrono::milliseconds kReplyWait{4000};

// Where the modem lines, the waits for input and the pauses go. Null
// restores the machine's own. Tests install fakes around a load.
void SetSerialHost(SerialPortHost* ports, SleepClock* clock);

// A whole load: the image file into the board on fd, with its kind patched
// in and cb (may be null) told the percentage written. 1 success, 0 failure.
int UpgradeFirmware(int fd, int boardType, const char* filename, void (*cb)(int));
// The 16-bit sum of the patched image in the open file, as a board running
// it reports its checksum; −1 when the file cannot be read to its end.
int genXsumFromFile(int handle, int boardType);
// The loopback test of a board's running application: 1 pass, 0 fail.
int TestSerialComms(int fd);

// Line settings for programming and for the test; the previous settings are
// kept in `savedOptions`. Any rate but 9600, 19200, 38400 and 115200 gives 9600.
bool init_port(int fd, unsigned baud);
bool init_port2(int fd, unsigned baud);
// Puts back `savedOptions` and discards pending input and output.
void restore_port(int fd);
// Resets the chip into its boot loader, and into its application.
void resetLPC214x(int fd);
void resetLPC214xClear(int fd);
// resetLPC214xClear, then restore_port.
void cleanup(int fd);
// Synchronises with the boot loader and turns its echo off: 0, or −1.
int sync_com(int fd);
// Reads one reply line into ptr (at most maxlen − 1 bytes, NUL-terminated,
// the terminator kept): the count; 0 at end of file before any byte; −1
// when no input came within kReplyWait, the wait failed or the pipe broke.
int readline(int fd, char* ptr, int maxlen);
// One uuencoded data line of at most 45 bytes of inbuf, ending in a line
// feed, into outputLine (kUuLineBytes long). Returns 0.
int uuencodeLine(char* outputLine, const unsigned char* inbuf, unsigned long cnt);

// The boot loader's commands: 0 success, −1 failure (reported).
int do_B_command(int fd, int baudRate);
int do_J_command(int fd, unsigned long* out);
int do_K_command(int fd, int out[2]);
int do_U_command(int fd);
int do_I_command(int fd, int begin, int end);
int do_P_command(int fd, int begin, int end);
int do_E_command(int fd, int begin, int end);
// Writes cnt bytes of data, raised to the next multiple of 4 (data must
// hold that many), to RAM at addr.
int do_W_command(int fd, unsigned long addr, int cnt, const unsigned char* data);
// Copies cnt bytes from RAM at src to flash at dst.
int do_C_command(int fd, long src, long dst, long cnt);

// Writes cnt bytes into one sector, erasing it first unless blank: 0, or −1.
int programSector(int fd, int sectorNumber, const unsigned char* data, unsigned long cnt);
// Writes the image in the open file from sectorOffset on: 0, or −1.
int ProgramFlash(int fd, int handle, int boardType, int sectorOffset);

// The patches made to the first piece of an image (never to the file):
// vector word 5 becomes what makes the eight vector words sum to zero (the
// boot loader's test for valid code), and the word at 0x40 the board kind.
// Only the first length bytes are changed; missing bytes count as 0xFF.
// Returns the new word 5.
unsigned long PatchImage(unsigned char* image, std::size_t length, int boardType);
constexpr std::size_t kBoardKindOffset = 0x40;
} // namespace isp
