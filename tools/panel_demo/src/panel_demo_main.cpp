// The controller with emulated panel boards, for the demonstration: never
// part of the product. It runs the controller as main/main.cpp does, but its
// panel boards are an in-memory small keyboard and small transition board on
// an emulated bus, and the panel manager reports to a small logging core of
// this program that logs each logical event ("Panel demo: controller got
// ...") and hands it on to the panel router start-up installed
// (ctrlpanel/CtrlMain.h), whose sections send the frame its commands and
// light the lamps. A player presses and releases the M/E programme button
// 5 and moves the M/E T-bar every three seconds; a watcher logs each record
// for that button's lamp that reaches the emulated keyboard ("Panel demo:
// the keyboard got ..."), so the lamp is seen following the frame's
// programme. Arguments and environment are the controller's.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "Interface/ICtrlMainInterface.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlprocess/ControllerProcess.h"
#include "hwpanel/PanelMaps.h"
#include "hwpanel/PanelMgr.h"
#include "platform/Log.h"

namespace
{
using namespace std::chrono_literals;

constexpr int kProgrammeButton = 5;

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

// The emulated boards' input and the lamp records they receive.
class Player
{
public:
    Player(std::shared_ptr<EmulatedBoard> keyboard, std::shared_ptr<EmulatedBoard> transition)
        : m_keyboard(std::move(keyboard)), m_transition(std::move(transition)),
          m_thread([this] { Run(); })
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
    void ReportLamps(int lamp)
    {
        const std::vector<std::vector<UINT8>> records = m_keyboard->RecordsOfKind(kRecordLED);
        for (; m_lampRecordsSeen < records.size(); ++m_lampRecordsSeen)
        {
            const std::vector<UINT8>& r = records[m_lampRecordsSeen];
            if (r.size() < sizeof(sLEDControlStructure))
                continue;
            sLEDControlStructure led;
            std::memcpy(&led, r.data(), sizeof led);
            if (led.num != lamp)
                continue;
            if (led.subCmd == LED_SET_COLOR)
                DebugPrintf("Panel demo: the keyboard got lamp %d colour red %d green %d blue %d brightness %d",
                            lamp, led.rgba[0], led.rgba[1], led.rgba[2], led.rgba[3]);
            else if (led.subCmd == LED_SET_STATE)
                DebugPrintf("Panel demo: the keyboard got lamp %d state %d", lamp, int(led.state));
        }
    }
    void Run()
    {
        int key = -1;
        for (int k = 0; k < kSmallKeyboardKeys && key < 0; ++k)
        {
            ePanelType p;
            int obj = 0, index = 0;
            if (MapSmallKeyboardKey(k, &p, &obj, &index) == eERR_OK && p == MIXER_PANEL && obj == ME_BUS_PGM_IN_BTN &&
                index == kProgrammeButton)
                key = k;
        }
        const int lamp = SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, kProgrammeButton);
        if (key < 0 || !Listening(*m_keyboard) || !Listening(*m_transition))
            return;
        m_lampRecordsSeen = m_keyboard->RecordsOfKind(kRecordLED).size();
        for (int round = 0;; ++round)
        {
            DebugPrintf("Panel demo: the emulated keyboard presses key %d (M/E programme button %d)", key,
                        kProgrammeButton);
            m_keyboard->PushRecords({InputRecord{PanelUsage(kUsageKey), (key << 8) | 1}});
            if (!Pause(500ms))
                return;
            ReportLamps(lamp);
            DebugPrintf("Panel demo: the emulated keyboard releases key %d", key);
            m_keyboard->PushRecords({InputRecord{PanelUsage(kUsageKey), (key << 8) | 2}});
            if (!Pause(500ms))
                return;
            ReportLamps(lamp);
            const int position = round % 2 ? 3000 : 1000;
            DebugPrintf("Panel demo: the emulated transition board moves the M/E T-bar to %d", position);
            m_transition->PushRecords({InputRecord{PanelUsage(kUsageTBar0), position}});
            if (!Pause(2000ms))
                return;
        }
    }

    std::shared_ptr<EmulatedBoard> m_keyboard;
    std::shared_ptr<EmulatedBoard> m_transition;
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
    Player player(keyboard, transition);

    ControllerSetup setup;
    setup.settings = HostSettingsFromEnvironment();
    setup.pBoardBus = &boards;
    setup.pCtrlMain = &controller;
    return RunController(argc, argv, std::move(setup));
}
