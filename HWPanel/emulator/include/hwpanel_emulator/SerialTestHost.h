// A fake of the host's serial ports, for tests of the serial loader and the
// boards' serial routing: never part of the product. (The fake clock is
// platform/SleepClock.h's CountingSleepClock.)
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "platform/SleepClock.h"

// Real descriptors (a pseudo-terminal's slave, a pipe) with fake modem lines:
// a pseudo-terminal has none, so each change is recorded and handed to
// onModemLines, which plays the board's wiring (the emulated chip sees its
// reset and boot-select pins). A wait for input polls for real, but never
// longer than realWaitCap; a wait that runs out counts its whole time-out as
// passed, so a silent peer costs the test only the cap.
class RecordingSerialPorts : public SerialPortHost
{
public:
    struct LineChange
    {
        ModemLine line;
        bool asserted;
        bool operator==(const LineChange&) const = default;
    };

    int Open(const std::string& device) override;
    void Close(int fd) override;
    bool SetModemLine(int fd, ModemLine line, bool asserted) override;
    int WaitForInput(int fd, std::chrono::milliseconds timeout) override;

    // Opening these devices fails (ENOENT).
    void Refuse(const std::string& device);
    // Called with the port's device (as opened here; empty for another
    // descriptor) and both its lines' state after every change (set before use).
    std::function<void(const std::string& device, bool rts, bool dtr)> onModemLines;
    std::chrono::milliseconds realWaitCap{3000};

    std::vector<LineChange> Lines() const;
    std::vector<std::string> Opened() const;
    int OpenCount() const;
    int CloseCount() const;
    // The time-outs of the waits that ran out.
    std::vector<std::chrono::milliseconds> ExpiredWaits() const;
    void ClearRecords();

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_refused;
    std::vector<LineChange> m_lines;
    std::vector<std::string> m_opened;
    int m_closed = 0;
    std::vector<std::chrono::milliseconds> m_expired;
    struct Port
    {
        std::string device;
        bool rts = false;
        bool dtr = false;
    };
    std::map<int, Port> m_open; // by descriptor
};
