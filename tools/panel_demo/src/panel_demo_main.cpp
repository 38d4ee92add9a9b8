// The controller with emulated panel boards, for the demonstration: never
// part of the product. It runs the controller as main/main.cpp does, but its
// panel boards are an in-memory small keyboard and small transition board on
// an emulated bus, and the panel manager reports to a small logging core of
// this program that logs each logical event ("Panel demo: controller got
// ...") and hands it on to the panel router start-up installed
// (ctrlpanel/CtrlMain.h), whose sections send the frame its commands and
// light the lamps.
//
// Once the frame is mirrored, a player runs the demonstration's script once:
// tally output 1 is set to follow M/E programme button 5's source; the
// keyboard presses programme button 5; the transition board moves the T-bar;
// a remote-command client of this program (on loopback, to the controller's
// own remote-command server) sends CUT, then ATRN, and logs each reply; the
// transition board's memory keypad stores memory 7 (STR 7 ENTER), the
// keyboard takes programme button 1, and the keypad recalls memory 7 (RCL 7
// ENTER), so that the programme returns. After each step it logs the lamp
// records the keyboard received for the buttons concerned ("Panel demo: the
// keyboard got ...") and the tally manager's result for output 1; then it
// asks the process to shut down, as a signal does. Arguments and environment
// are the controller's; the remote-command server starts at once here.
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Interface/ICtrlMainInterface.h"
#include "PanelDemoRoads.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlprocess/ControllerProcess.h"
#include "hwpanel/PanelMaps.h"
#include "hwpanel/PanelMgr.h"
#include "memories/BusTranslator.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "remotectrl/CEnetRemoteCtrlSvr.h"

namespace
{
using namespace std::chrono_literals;

constexpr int kProgrammeButton = 5;
constexpr int kOtherProgrammeButton = 1;
constexpr int kMemory = 7;
// M/E 1's programme, as the tally definitions number the buses.
constexpr int kProgrammeBusIndex = 1;

const char* StateName(eButtonState s) { return s == BUTTON_PRESSED ? "pressed" : "released"; }

// Logs each event and hands it on to the panel router (none yet, before
// start-up has made it: dropped).
class LoggingCtrlMain : public ICtrlMainInterface
{
public:
    tag_eSysErrors ButtonEvent(int b, eCustomObj o, eButtonState s, int i) override { return Button("custom", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eEMEMObj o, eButtonState s, int i) override { return Button("memory", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eHalfMixerObj o, eButtonState s, int i) override
    {
        return Button("half-mixer", b, o, s, i);
    }
    tag_eSysErrors ButtonEvent(int b, eMixerObj o, eButtonState s, int i) override { return Button("M/E", b, o, s, i); }
    tag_eSysErrors ButtonEvent(int b, eAUXObj o, eButtonState s, int i) override { return Button("aux", b, o, s, i); }
    tag_eSysErrors JoystickEvent(int x, int y, int z) override
    {
        DebugPrintf("Panel demo: controller got JoystickEvent(%d, %d, %d)", x, y, z);
        return Forward([&](CtrlMain& r) { return r.JoystickEvent(x, y, z); });
    }
    tag_eSysErrors KnobEvent(int knob, int steps) override
    {
        DebugPrintf("Panel demo: controller got KnobEvent(knob %d, %d steps)", knob, steps);
        return Forward([&](CtrlMain& r) { return r.KnobEvent(knob, steps); });
    }
    tag_eSysErrors TBarEvent(ePanelType p, int bank, int value, bool first) override
    {
        DebugPrintf("Panel demo: controller got TBarEvent(%s, bank %d, position %d%s)",
                    p == MIXER_PANEL ? "M/E" : "half mixer", bank, value, first ? ", first reading" : "");
        return Forward([&](CtrlMain& r) { return r.TBarEvent(p, bank, value, first); });
    }
    tag_eSysErrors DetectPanel(ePanelType p, ePanelSize size, tag_eSubPanel part, bool connected, int i) override
    {
        DebugPrintf("Panel demo: controller got DetectPanel(panel kind %d, %s)", int(p),
                    connected ? "connected" : "gone");
        return Forward([&](CtrlMain& r) { return r.DetectPanel(p, size, part, connected, i); });
    }
    tag_eSysErrors SendInitData(eHWUpdateType type) override
    {
        return Forward([&](CtrlMain& r) { return r.SendInitData(type); });
    }

private:
    template <typename Call>
    static tag_eSysErrors Forward(Call call)
    {
        CtrlMain* pRouter = GetCtrlMainMgr();
        return pRouter ? call(*pRouter) : eERR_OK;
    }
    template <typename Obj>
    tag_eSysErrors Button(const char* kind, int bank, Obj obj, eButtonState s, int index)
    {
        DebugPrintf("Panel demo: controller got ButtonEvent(%s, bank %d, object %d, index %d, %s)", kind, bank,
                    int(obj), index, StateName(s));
        return Forward([&](CtrlMain& r) { return r.ButtonEvent(bank, obj, s, index); });
    }
};

// What the keyboard's buttons are called in the log.
struct Lamp
{
    int num;
    std::string name;
};

// The demonstration's script on the emulated boards and a remote-command
// client, on a thread of its own.
class Player
{
public:
    Player(std::shared_ptr<EmulatedBoard> keyboard, std::shared_ptr<EmulatedBoard> transition, UINT32 uiRemoteAddr,
           unsigned uiRemotePort)
        : m_keyboard(std::move(keyboard)), m_transition(std::move(transition)), m_uiRemoteAddr(uiRemoteAddr),
          m_uiRemotePort(uiRemotePort), m_thread([this] { Run(); })
    {
    }
    ~Player()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    // False when asked to stop.
    bool Pause(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_wake.wait_for(lock, time, [this] { return m_stop; });
    }
    // Until the board's threads listen; then past the three reads each
    // board drops when its listening starts.
    bool Listening(EmulatedBoard& board)
    {
        while (!board.WaitUntilIdle(200ms))
            if (!Pause(10ms))
                return false;
        for (int i = 0; i < 3; ++i)
            board.PushRecords({InputRecord{PanelUsage(kUsageKey), 1}});
        return board.WaitUntilIdle(2s);
    }
    // A key held for a moment, then let go.
    bool Press(EmulatedBoard& board, int key)
    {
        board.PushRecords({InputRecord{PanelUsage(kUsageKey), (key << 8) | 1}});
        board.WaitUntilIdle(2s);
        if (!Pause(150ms))
            return false;
        board.PushRecords({InputRecord{PanelUsage(kUsageKey), (key << 8) | 2}});
        board.WaitUntilIdle(2s);
        return Pause(150ms);
    }
    bool Keypad(std::initializer_list<std::pair<eEMEMObj, int>> keys)
    {
        for (auto [eObj, index] : keys)
        {
            const int key = MemoryKeypadKeyOf(eObj, index);
            if (key < 0 || !Press(*m_transition, key))
                return false;
        }
        return true;
    }
    // Of the lamp records the keyboard got since the last report, the last
    // of each watched lamp and kind.
    void ReportLamps()
    {
        const std::vector<std::vector<UINT8>> records = m_keyboard->RecordsOfKind(kRecordLED);
        std::map<std::pair<int, int>, sLEDControlStructure> last;
        for (; m_lampRecordsSeen < records.size(); ++m_lampRecordsSeen)
        {
            const std::vector<UINT8>& r = records[m_lampRecordsSeen];
            if (r.size() < sizeof(sLEDControlStructure))
                continue;
            sLEDControlStructure led;
            std::memcpy(&led, r.data(), sizeof led);
            if ((led.subCmd == LED_SET_COLOR || led.subCmd == LED_SET_STATE) && m_lampNames.count(led.num))
                last[{led.num, led.subCmd}] = led;
        }
        for (const auto& [key, led] : last)
        {
            const char* szName = m_lampNames[key.first].c_str();
            if (led.subCmd == LED_SET_COLOR)
                DebugPrintf("Panel demo: the keyboard got lamp %d (%s) colour red %d green %d blue %d brightness %d",
                            key.first, szName, led.rgba[0], led.rgba[1], led.rgba[2], led.rgba[3]);
            else
                DebugPrintf("Panel demo: the keyboard got lamp %d (%s) state %d", key.first, szName, int(led.state));
        }
    }
    void ReportTally()
    {
        const eTallyMatchAction e = GetTallyMgr()->GetMatchResult()[0];
        DebugPrintf("Panel demo: the tally manager has tally output 1 %s",
                    e == TALLY_SET ? "on (button 5's source is on air)" : e == TALLY_CLEAR ? "off" : "undecided");
    }
    // What followed a step, once it had time to.
    bool Followed()
    {
        if (!Pause(1200ms))
            return false;
        ReportLamps();
        ReportTally();
        return true;
    }
    bool Remote(RemoteCommandLine& line, const char* szCommand)
    {
        DebugPrintf("Panel demo: the remote-command client sends \"%s\"", szCommand);
        const std::string reply = line.Send(std::string(szCommand) + "\r\n");
        DebugPrintf("Panel demo: the remote-command server replied \"%s\"", ShownBytes(reply).c_str());
        return Followed();
    }
    void Run()
    {
        const int key = SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, kProgrammeButton);
        const int otherKey = SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, kOtherProgrammeButton);
        for (int button : {kOtherProgrammeButton, 3, kProgrammeButton})
        {
            m_lampNames[SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, button)] = "programme " + std::to_string(button);
            m_lampNames[SmallKeyboardLamp(ME_BUS_PVW_IN_BTN, button)] = "preview " + std::to_string(button);
        }
        if (key < 0 || otherKey < 0 || !Listening(*m_keyboard) || !Listening(*m_transition))
            return;
        // The frame mirrored and its own first changes seen.
        while (!IsInitialQueryStateDone() || !CSystemUtil::IsAllInitDone())
            if (!Pause(50ms))
                return;
        if (!Pause(3s))
            return;
        m_lampRecordsSeen = m_keyboard->RecordsOfKind(kRecordLED).size();

        CtrlBusElement source;
        if (BusTranslator* pBus = GetBusTranslator(); pBus && pBus->GetInputInfo(kProgrammeButton, &source, true) >= 0)
        {
            GetTallyMgr()->SetTallyXptInput(0, source.sFrameInputInfo.eInputNum, Native_Input_Module, 1, 0, 0);
            GetTallyMgr()->AddTallyOutput(0, kProgrammeBusIndex, 14, 0);
            DebugPrintf("Panel demo: tally output 1 follows button 5's source (crosspoint input %d) on M/E 1's programme",
                        int(source.sFrameInputInfo.eInputNum));
        }

        DebugPrintf("Panel demo: the emulated keyboard presses M/E programme button %d", kProgrammeButton);
        if (!Press(*m_keyboard, key) || !Followed())
            return;
        DebugPrintf("Panel demo: the emulated transition board moves the M/E T-bar to 1000");
        m_transition->PushRecords({InputRecord{PanelUsage(kUsageTBar0), 1000}});
        if (!Pause(600ms))
            return;

        RemoteCommandLine line(m_uiRemoteAddr, m_uiRemotePort, 5s);
        if (!line.Connected())
            DebugPrintf("Panel demo: the remote-command server does not answer");
        else
        {
            DebugPrintf("Panel demo: the remote-command client connected; the server's prompt \"%s\"",
                        ShownBytes(line.Reply()).c_str());
            if (!Remote(line, "CUT") || !Remote(line, "ATRN"))
                return;
        }

        DebugPrintf("Panel demo: the transition board's keypad stores memory %d (STR %d ENTER)", kMemory, kMemory);
        if (!Keypad({{EMEM_STR_BTN, 0}, {EMEM_NUMBER_BTN, kMemory}, {EMEM_ENTER_BTN, 0}}) || !Pause(400ms))
            return;
        DebugPrintf("Panel demo: the emulated keyboard presses M/E programme button %d", kOtherProgrammeButton);
        if (!Press(*m_keyboard, otherKey) || !Followed())
            return;
        DebugPrintf("Panel demo: the transition board's keypad recalls memory %d (RCL %d ENTER)", kMemory, kMemory);
        if (!Keypad({{EMEM_RCL_BTN, 0}, {EMEM_NUMBER_BTN, kMemory}, {EMEM_ENTER_BTN, 0}}) || !Followed())
            return;
        DebugPrintf("Panel demo: the demonstration is over; the controller shuts down");
        ::kill(::getpid(), SIGTERM);
    }

    std::shared_ptr<EmulatedBoard> m_keyboard;
    std::shared_ptr<EmulatedBoard> m_transition;
    UINT32 m_uiRemoteAddr;
    unsigned m_uiRemotePort;
    std::map<int, std::string> m_lampNames;
    size_t m_lampRecordsSeen = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
} // namespace

int main(int argc, char** argv)
{
    // Both outlive the controller's run: the panel manager reaches them
    // until it stops.
    static EmulatedBus boards;
    static LoggingCtrlMain controller;
    auto keyboard = boards.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
    auto transition = boards.Add(1, 3, BOARD_TYPE_SM_TRANSITION);

    ControllerSetup setup;
    setup.settings = HostSettingsFromEnvironment();
    // A short demonstration: the remote-command server listens at once.
    setup.settings.servers.iRemoteStartDelayMs = 0;
    const UINT32 uiBind = setup.settings.servers.access.uiBindAddr;
    const unsigned uiRemotePort =
        setup.settings.uiRemotePort ? setup.settings.uiRemotePort : CEnetRemoteCtrlSvr::kDefaultPort;
    Player player(keyboard, transition, uiBind ? uiBind : INADDR_LOOPBACK, uiRemotePort);
    setup.pBoardBus = &boards;
    setup.pCtrlMain = &controller;
    return RunController(argc, argv, std::move(setup));
}
