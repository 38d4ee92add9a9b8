// A panel board's LPC214x microcontroller on the far side of a serial line,
// for the serial loader's tests: never part of the product.
//
// It owns a pseudo-terminal pair and runs on its master side; the host opens
// DevicePath() (the slave) as it would open "/dev/ttyUSB0". The chip's reset
// and boot-select pins follow the modem lines handed to ModemLinesChanged
// (DTR holds the chip in reset; releasing it with RTS asserted starts the
// boot loader, without RTS the application).
//
// The boot loader speaks the ISP dialogue of the LPC2000 family: "?" →
// "Synchronized", the sync word echoed with "OK", the crystal line, then
// commands with their return codes (echoed while echo is on): A, B, J, K, U,
// I, P, E, W (uuencoded data lines, then the block's sum line, answered "OK"
// or "RESEND") and C. Flash is 512 KB in sectors of 4 KB (0–7, 22–26) and
// 32 KB (8–21), erased to 0xFF; programming clears bits only. Erase and copy
// need the unlock and a prepare of their sectors, which each of them uses up.
// RAM for staging is 0x40000200 to 0x40007FFF.
//
// The application runs a serial monitor: it echoes what it receives, and a
// line "compl <hex>" is answered with the complement in hexadecimal and a
// prompt line.
//
// Every call is thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Types.h"

class BThread;

class BootLoaderEmulator
{
public:
    static constexpr unsigned long kFlashBytes = 0x80000;
    static constexpr unsigned long kRamBase = 0x40000000;
    static constexpr unsigned long kRamBytes = 0x8000;
    static constexpr unsigned long kStagingBase = 0x40000200;
    static constexpr unsigned long kPartId = 0x0402FF25; // LPC2148

    enum class Mode
    {
        HeldInReset,
        BootLoader,
        Application,
    };

    // Opens the pseudo-terminal and starts the chip's thread, running the
    // application. Throws std::runtime_error when no pseudo-terminal opens.
    BootLoaderEmulator();
    ~BootLoaderEmulator();
    BootLoaderEmulator(const BootLoaderEmulator&) = delete;
    BootLoaderEmulator& operator=(const BootLoaderEmulator&) = delete;

    // The slave's path, for the host to open.
    std::string DevicePath() const;
    // The wiring of the adapter's modem lines to the chip.
    void ModemLinesChanged(bool rts, bool dtr);
    // Waits until everything the host wrote so far was read and answered
    // (real time, at most limit); false when the limit passed first.
    bool Settle(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

    // The chip.
    std::vector<UINT8> Flash() const;
    // Flash contents as they were before the test (programmed bytes).
    void SetFlash(unsigned long address, const std::vector<UINT8>& bytes);
    Mode CurrentMode() const;
    // Reset releases seen.
    int Resets() const;

    // Faults.
    // The next count "?" of the boot loader get no answer.
    void IgnoreSyncs(int count);
    // The next times commands of that letter are answered with code and not
    // carried out.
    void AnswerCode(char command, long code, int times = 1);
    // The next times commands of that letter get no answer at all.
    void Silence(char command, int times = 1);
    // The next count write blocks are answered "RESEND" whatever their sum.
    void ResendWrites(int count);
    // The monitor answers "compl" with this line instead of the complement.
    void SetMonitorAnswer(const std::string& line);

    // What the host sent.
    struct CommandRecord
    {
        std::string line; // without its line end
        unsigned baud;    // the host's line speed when it arrived
    };
    std::vector<CommandRecord> Commands() const;
    // The command lines alone.
    std::vector<std::string> CommandLines() const;
    struct WriteBlock
    {
        unsigned long address;
        long count;
        std::vector<std::string> dataLines; // as received, without line ends
        std::string sumLine;
        bool answeredOk;
    };
    std::vector<WriteBlock> WriteBlocks() const;
    // What the application's monitor received.
    std::string MonitorInput() const;
    void ClearRecords();

private:
    struct State;
    void Run();
    void HandleBytes(const char* bytes, size_t size, std::string& out); // with m_mutex held
    void HandleLine(const std::string& line, std::string& out);         // with m_mutex held
    void HandleCommand(const std::string& line, std::string& out);      // with m_mutex held
    void HandleDataLine(const std::string& line, std::string& out);     // with m_mutex held
    void HandleSumLine(const std::string& line, std::string& out);      // with m_mutex held
    void HandleMonitorByte(char c, std::string& out);                   // with m_mutex held
    unsigned HostBaud() const;
    void WriteAll(const std::string& out);

    int m_master = -1;
    int m_slave = -1; // kept open: the line stays up between the host's opens
    std::string m_path;

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    unsigned long m_idleTicks = 0;
    std::unique_ptr<State> m_state;
    std::unique_ptr<BThread> m_thread;
};
