// A controller core for tests: every call becomes one line of text, in the
// order made, from any thread; the result of every call is settable.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Interface/ICtrlMainInterface.h"

// Every event entry of the controller interface is turned into one formatted text line. The five
// button overloads differ only in their kind word, so ButtonEvent(3, o, s, 0) on the mixer
// overload, with o printing 2 and s printing 1, records "Button me 3 2 1 0".
class RecordingCtrlMain : public ICtrlMainInterface
{
public:
    tag_eSysErrors ButtonEvent(int b, eCustomObj o, eButtonState s, int i) override { return Button("custom", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eEMEMObj o, eButtonState s, int i) override { return Button("emem", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eHalfMixerObj o, eButtonState s, int i) override { return Button("hme", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eMixerObj o, eButtonState s, int i) override { return Button("me", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eAUXObj o, eButtonState s, int i) override { return Button("aux", b, o, s, i); }
    tag_eSysErrors JoystickEvent(int x, int y, int z) override { return Add("Joystick %d %d %d", x, y, z); }
    tag_eSysErrors KnobEvent(int k, int n) override { return Add("Knob %d %d", k, n); }
    tag_eSysErrors TBarEvent(ePanelType p, int b, int v, bool f) override
    {
        return Add("TBar %d %d %d %d", int(p), b, v, int(f));
    }
    tag_eSysErrors DetectPanel(ePanelType p, ePanelSize z, tag_eSubPanel part, bool c, int i) override
    {
        return Add("Detect %d %d %d %d %d", int(p), int(z), int(part), int(c), i);
    }
    tag_eSysErrors SendInitData(eHWUpdateType t) override { return Add("SendInitData %d", int(t)); }

    // Returns a copy taken under the lock, so a caller can inspect it while other threads keep
    // recording.
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    // What every later call returns.
    void SetResult(tag_eSysErrors e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = e;
    }

private:
    tag_eSysErrors Button(const char* kind, int b, int o, eButtonState s, int i)
    {
        return Add("Button %s %d %d %d %d", kind, b, o, int(s), i);
    }
    // Formats outside the lock into a 128-byte buffer, so a longer line is cut to 127 characters.
    // Only the append and the read of the result are locked, so the recorded order is the order in
    // which threads reach the lock.
    template <typename... A>
    tag_eSysErrors Add(const char* fmt, A... a)
    {
        char line[128];
        std::snprintf(line, sizeof line, fmt, a...);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.emplace_back(line);
        return m_result;
    }

    // Mutable so that the const Calls can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    tag_eSysErrors m_result = eERR_OK;
};
