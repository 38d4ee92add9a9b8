// What the demonstration's script and the end-to-end tests both drive the
// controller with: the keys of the small panel's buttons on the emulated
// boards, and a remote-command client on loopback. A tool, never part of the
// product.
#pragma once

#include <chrono>
#include <string>

#include "Interface/PanelTypes.h"
#include "platform/Types.h"

// The small keyboard's key of an M/E bank's button (a bus row's object and
// the button's number), or -1.
int SmallKeyboardKeyOf(eMixerObj eObj, int iButton);
// The small transition board's key of a memory keypad button, on the keypad
// of current boards (the emulated board's), or -1.
int MemoryKeypadKeyOf(eEMEMObj eObj, int iIndex);

// The bytes as a person reads them: carriage returns and line feeds named
// ("\r", "\n").
std::string ShownBytes(const std::string& bytes);

// A remote-command client: one connection to the server's address (first
// octet in the high byte) and port; each reply is read up to the prompt "KC>"
// that ends it, within the time limit.
class RemoteCommandLine
{
public:
    static constexpr const char* kPrompt = "KC>";
    RemoteCommandLine(UINT32 uiAddr, unsigned uiPort, std::chrono::milliseconds limit);
    ~RemoteCommandLine();
    RemoteCommandLine(const RemoteCommandLine&) = delete;
    RemoteCommandLine& operator=(const RemoteCommandLine&) = delete;

    bool Connected() const { return m_bConnected; }
    // What the server wrote up to and with its next prompt; without the
    // prompt in time (or the connection closed first), "(no prompt) " and
    // what came.
    std::string Reply();
    // Sends the line as it is (with its line end), then Reply().
    std::string Send(const std::string& line);

private:
    int m_fd = -1;
    bool m_bConnected = false;
    std::chrono::milliseconds m_limit;
    std::string m_buffer;
};
