/*
 * Finds which emulated board key reaches a given panel object and index by scanning the panel key
 * maps, and gives a line client for the remote-command server. RemoteCommandLine connects once in
 * its constructor. Send writes a line and then calls Reply, which collects received bytes until
 * the prompt appears or the time limit passes. Bytes that arrive after a prompt stay buffered for
 * the next Reply. ShownBytes makes CR and LF visible in log lines.
 */
#include "PanelDemoRoads.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hwpanel/PanelMaps.h"

int SmallKeyboardKeyOf(eMixerObj eObj, int iButton)
{
    for (int k = 0; k < kSmallKeyboardKeys; ++k)
    {
        ePanelType ePanel;
        int iObj = 0;
        int iIndex = 0;
        // Returns the first key whose mapping is exactly this M/E object and button, or -1 when no
        // key maps to it.
        if (MapSmallKeyboardKey(k, &ePanel, &iObj, &iIndex) == eERR_OK && ePanel == MIXER_PANEL && iObj == eObj &&
            iIndex == iButton)
            return k;
    }
    return -1;
}

int MemoryKeypadKeyOf(eEMEMObj eObj, int iIndex)
{
    for (int k = 0; k < kSmallTransitionKeys; ++k)
    {
        ePanelType ePanel;
        int iObj = 0;
        int iKeyIndex = 0;
        // Only keypad keys are considered, and only those that map cleanly to the memory panel.
        if (IsKeypadKey(k) && MapSmallTransitionKey(k, false, &ePanel, &iObj, &iKeyIndex) == TranKeyResult::Mapped &&
            ePanel == EMEM_PANEL && iObj == eObj && iKeyIndex == iIndex)
            return k;
    }
    return -1;
}

std::string ShownBytes(const std::string& bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

RemoteCommandLine::RemoteCommandLine(UINT32 uiAddr, unsigned uiPort, std::chrono::milliseconds limit)
    : m_limit(limit)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Reads wake often enough to keep to the limit.
    timeval tv{0, 50000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(uiAddr);
    sa.sin_port = htons(static_cast<uint16_t>(uiPort));
    // Connected only when the socket exists, the port fits in 16 bits and connect succeeds;
    // otherwise Send sends nothing and Reply returns at once.
    m_bConnected = m_fd >= 0 && uiPort <= 0xFFFF && ::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

RemoteCommandLine::~RemoteCommandLine()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string RemoteCommandLine::Reply()
{
    const std::string prompt = kPrompt;
    const auto end = std::chrono::steady_clock::now() + m_limit;
    while (m_bConnected)
    {
        const size_t at = m_buffer.find(prompt);
        if (at != std::string::npos)
        {
            // The reply includes the prompt; anything after it is kept for the next call.
            std::string reply = m_buffer.substr(0, at + prompt.size());
            m_buffer.erase(0, at + prompt.size());
            return reply;
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // Zero means the peer closed. A negative result, such as the receive timeout, loops back
        // to check the deadline.
        if (n == 0)
            break;
        if (n > 0)
            m_buffer.append(buf, static_cast<size_t>(n));
    }
    // On timeout or close, everything buffered so far is handed back, marked, and the buffer is
    // left empty.
    std::string partial;
    partial.swap(m_buffer);
    return "(no prompt) " + partial;
}

std::string RemoteCommandLine::Send(const std::string& line)
{
    if (m_bConnected)
        ::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL);
    return Reply();
}
