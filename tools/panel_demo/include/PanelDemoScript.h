// The demonstration's script, as the demonstration's controller plays it and
// the end-to-end tests check it: a core that logs each panel event before it
// hands it to the panel router and notes when it came, and a player that
// drives the emulated boards and a remote-command client step by step. Each
// step waits (bounded) for its effect on the frame's mirror or the
// controller and says in the log whether it happened. A tool, never part of
// the product.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Interface/ICtrlMainInterface.h"
#include "platform/Types.h"

class EmulatedBoard;
class RemoteCommandLine;

// Logs each event ("Panel demo: controller got ...") and hands it on to the
// panel router (none yet, before start-up has made it: dropped); notes when
// each button event and T-bar move came.
class PanelDemoCore : public ICtrlMainInterface
{
public:
    using Clock = std::chrono::steady_clock;
    struct ButtonArrival
    {
        ePanelType ePanel;
        int iObj;
        int iIndex;
        eButtonState eState;
        Clock::time_point at;
    };

    tag_eSysErrors ButtonEvent(int b, eCustomObj o, eButtonState s, int i) override;
    tag_eSysErrors ButtonEvent(int b, eEMEMObj o, eButtonState s, int i) override;
    tag_eSysErrors ButtonEvent(int b, eHalfMixerObj o, eButtonState s, int i) override;
    tag_eSysErrors ButtonEvent(int b, eMixerObj o, eButtonState s, int i) override;
    tag_eSysErrors ButtonEvent(int b, eAUXObj o, eButtonState s, int i) override;
    tag_eSysErrors JoystickEvent(int x, int y, int z) override;
    tag_eSysErrors KnobEvent(int knob, int steps) override;
    tag_eSysErrors TBarEvent(ePanelType p, int bank, int value, bool first) override;
    tag_eSysErrors DetectPanel(ePanelType p, ePanelSize size, tag_eSubPanel part, bool connected, int i) override;
    tag_eSysErrors SendInitData(eHWUpdateType type) override;

    size_t ButtonEvents() const;
    // When the first button event from the `from`th on with these values
    // came; nothing when none did.
    std::optional<Clock::time_point> Arrived(size_t from, ePanelType ePanel, int iObj, int iIndex,
                                             eButtonState eState) const;
    size_t TBarEvents() const;

private:
    void Note(ePanelType ePanel, int iObj, int iIndex, eButtonState eState);

    mutable std::mutex m_lock; // a leaf: nothing is called with it held
    std::vector<ButtonArrival> m_buttons;
    size_t m_tbars = 0;
};

// When a key's press and its release reached the core; nothing for one
// that did not.
struct PanelDemoTap
{
    std::optional<PanelDemoCore::Clock::time_point> down;
    std::optional<PanelDemoCore::Clock::time_point> up;
};

// A key of an emulated board pressed and held until its press has reached
// the core, then let go, until its release has too. The board's key thread
// compares the keys' states pass by pass: a key let go before a pass has
// seen it down is never pressed, however long it was held. `waitFor` polls
// a condition until it holds (true) or the caller gives up (false); a key
// whose press did not come is let go all the same.
PanelDemoTap TapKey(PanelDemoCore& core, EmulatedBoard& board, int iKey, ePanelType ePanel, int iObj, int iIndex,
                    const std::function<bool(const std::function<bool()>&)>& waitFor);

// The player's waits. The script's own pauses are for a person to follow
// it; the limits bound each wait for an effect.
struct PanelDemoTiming
{
    // After the frame is mirrored, before the first step (the frame's own
    // first changes come in it).
    std::chrono::milliseconds start{3000};
    // The longest wait for a key's press or release to reach the controller.
    std::chrono::milliseconds arrival{5000};
    // The longest wait for a step's effect.
    std::chrono::milliseconds effect{5000};
    // After a step's effect, for the lamps and the tally to follow.
    std::chrono::milliseconds settle{600};
};

// The demonstration's script on the emulated boards and a remote-command
// client, on a thread of its own: tally output 1 follows M/E programme
// button 5's source; the keyboard presses programme button 5; the
// transition board moves the T-bar; the client sends CUT, then ATRN; the
// keypad stores memory 7 (STR 7 ENTER); the keyboard takes programme button
// 1; the keypad recalls memory 7 (RCL 7 ENTER), so that the programme
// returns. After each step the keyboard's lamps and the tally manager's
// result for output 1 are logged.
//
// A key's release is pushed as soon as its press has reached the
// controller, so that the time the controller sees it down is the time one
// input record takes to come through, however late the player itself runs;
// the next key waits for the effect of the one before.
class PanelDemoPlayer
{
public:
    struct Setup
    {
        std::shared_ptr<EmulatedBoard> keyboard;
        std::shared_ptr<EmulatedBoard> transition;
        PanelDemoCore* pCore = nullptr;
        // The remote-command server's address (first octet in the high byte)
        // and port, asked for when the client connects.
        UINT32 uiRemoteAddr = 0;
        std::function<unsigned()> remotePort;
        PanelDemoTiming timing;
        // Called on the player's thread once the script has ended, unless the
        // player was stopped first.
        std::function<void()> finished;
    };
    struct Step
    {
        std::string what;
        bool bHappened;
    };

    explicit PanelDemoPlayer(Setup setup);
    // Stops the script where it is and joins its thread.
    ~PanelDemoPlayer();
    PanelDemoPlayer(const PanelDemoPlayer&) = delete;
    PanelDemoPlayer& operator=(const PanelDemoPlayer&) = delete;

    // Each step checked so far, in order.
    std::vector<Step> Steps() const;

private:
    struct Press;
    bool Pause(std::chrono::milliseconds time);
    // Polls until the condition holds (true), the limit passes or the
    // player is stopped (false).
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    bool Stopped();
    bool Listening(EmulatedBoard& board);
    Press PressKey(EmulatedBoard& board, int iKey, ePanelType ePanel, int iObj, int iIndex);
    // A step's outcome, logged and kept.
    void Outcome(const std::string& what, bool bHappened, const std::string& detail);
    bool ProgrammeButton(int iButton);
    bool Remote(RemoteCommandLine& line, const char* szCommand);
    bool Keypad(const char* szName, bool bStore, int iMemory, int iStoredInput);
    void Report();
    void ReportLamps();
    void ReportTally();
    void Run();

    Setup m_setup;
    std::map<int, std::string> m_lampNames;
    size_t m_lampRecordsSeen = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::vector<Step> m_steps;
    std::thread m_thread;
};
