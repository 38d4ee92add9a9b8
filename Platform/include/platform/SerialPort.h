// The host's serial ports: the USB serial adapters that reach the panel
// boards' microcontrollers. Line settings (termios) are made on the
// descriptor itself; what a descriptor alone cannot do portably — opening the
// device, the modem lines and the wait for input — goes through this
// interface, so that tests can run the same code over a pseudo-terminal
// (which has no modem lines) and an emulator on its other side.
#pragma once

#include <chrono>
#include <string>

enum class ModemLine
{
    RTS,
    DTR,
};

class SerialPortHost
{
public:
    virtual ~SerialPortHost() = default;
    // Opens the device for reading and writing, without making it the
    // controlling terminal, non-blocking. The descriptor, or −1 with errno set.
    virtual int Open(const std::string& device) = 0;
    virtual void Close(int fd) = 0;
    // Asserts (true) or releases a modem line. False when the port has no
    // such line or the request failed.
    virtual bool SetModemLine(int fd, ModemLine line, bool asserted) = 0;
    // Waits until the descriptor has input: 1 when it has, 0 when the time
    // passed first, −1 when the wait failed.
    virtual int WaitForInput(int fd, std::chrono::milliseconds timeout) = 0;
};

// The machine's ports: open(2), the TIOCMBIS/TIOCMBIC requests and poll(2).
SerialPortHost& SystemSerialPorts();
