/*
 * Implements the logging core that the panel manager reports to, and a player that runs the
 * demonstration script on its own thread. PanelDemoCore logs each event, records button arrivals
 * with their times and counts T-bar events under one mutex, then forwards the call to the
 * installed CtrlMain router. The player's thread starts in its constructor and is stopped and
 * joined by its destructor. It waits for the boards and the frame, pushes input records onto the
 * emulated boards, and polls the core and the frame's mirrored settings until each effect shows or
 * a limit passes. Each outcome is logged and kept as a Step.
 */
#include "PanelDemoScript.h"

#include <cstring>
#include <utility>

#include "PanelDemoRoads.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlpanel/PanelTimer.h"
#include "frameobj/Frame.h"
#include "hwpanel/PanelMaps.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
using namespace std::chrono_literals;

// Button numbers on M/E 1's programme bus. The source of kProgrammeButton drives tally output 1 in
// Run.
constexpr int kProgrammeButton = 5;
constexpr int kOtherProgrammeButton = 1;
// The memory number the keypad steps store and then recall.
constexpr int kMemory = 7;
// M/E 1's programme, as the tally definitions number the buses.
constexpr int kProgrammeBusIndex = 1;
// The T-bar's raw position the transition board reports.
constexpr int kTBarPosition = 1000;
// The longest wait for the boards to listen and for the frame to be
// mirrored (start-up connects to the frame first).
constexpr auto kStartLimit = 60s;
// How often a wait for an effect looks.
constexpr auto kPoll = 10ms;

// Any state other than BUTTON_PRESSED is logged as released.
const char* StateName(eButtonState s) { return s == BUTTON_PRESSED ? "pressed" : "released"; }

template <typename Call>
tag_eSysErrors Forward(Call call)
{
    // With no router installed, the event is logged and noted but dropped, and it still reports
    // eERR_OK.
    CtrlMain* pRouter = GetCtrlMainMgr();
    return pRouter ? call(*pRouter) : eERR_OK;
}

// M/E 1's programme and preview sources as the controller mirrors them.
struct Background
{
    // Both stay -1 when there is no frame to read.
    int iPgm = -1;
    int iPst = -1;
};
Background MirrorBackground()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return {};
    // The guard is held until return, so both sources are read under it.
    auto guard = pFrame->ModelGuard();
    // The first M/E card entry is M/E 1.
    BGSettings& bg = pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[0].m_BGSettings;
    return {int(bg.m_PGMSrcSettings.GetXPTInput()), int(bg.m_PSTSrcSettings.GetXPTInput())};
}

// The crosspoint input a bus button of the first M/E bank selects; -1 when
// the bus map has none.
int ButtonSource(int iButton)
{
    CtrlBusElement e;
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus || pBus->GetInputInfo(iButton, &e, true) < 0)
        return -1;
    return int(e.sFrameInputInfo.eInputNum);
}

const char* ModeName(tag_eMemoryStoreRecall e)
{
    return e == eStore ? "store" : e == eRecall ? "recall" : "neither store nor recall";
}

std::string InputName(int iInput) { return "crosspoint input " + std::to_string(iInput); }
std::string ProgrammeText(const Background& bg) { return "M/E 1's programme is " + InputName(bg.iPgm); }
} // namespace

// --- the core ---------------------------------------------------------------------------------------------

void PanelDemoCore::Note(ePanelType ePanel, int iObj, int iIndex, eButtonState eState)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The list only grows, so a count taken earlier stays valid as the start index for Arrived.
    m_buttons.push_back({ePanel, iObj, iIndex, eState, Clock::now()});
}

size_t PanelDemoCore::ButtonEvents() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_buttons.size();
}

std::optional<PanelDemoCore::Clock::time_point> PanelDemoCore::Arrived(size_t from, ePanelType ePanel, int iObj,
                                                                      int iIndex, eButtonState eState) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Scanning starts at from, so matches that arrived before a tap began are ignored. For
    // example, with from 4 and six entries, only entries 4 and 5 are checked; the earliest match
    // wins.
    for (size_t i = from; i < m_buttons.size(); ++i)
    {
        const ButtonArrival& a = m_buttons[i];
        if (a.ePanel == ePanel && a.iObj == iObj && a.iIndex == iIndex && a.eState == eState)
            return a.at;
    }
    return std::nullopt;
}

size_t PanelDemoCore::TBarEvents() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tbars;
}

// Expands to one ButtonEvent overload per object type. Each overload logs, notes the event under
// its panel kind and forwards it.
#define PANEL_DEMO_BUTTON_EVENT(ObjType, kind, panel)                                                             \
    tag_eSysErrors PanelDemoCore::ButtonEvent(int b, ObjType o, eButtonState s, int i)                           \
    {                                                                                                             \
        DebugPrintf("Panel demo: controller got ButtonEvent(%s, bank %d, object %d, index %d, %s)", kind, b,       \
                    int(o), i, StateName(s));                                                                     \
        Note(panel, int(o), i, s);                                                                                \
        return Forward([&](CtrlMain& r) { return r.ButtonEvent(b, o, s, i); });                                 \
    }
PANEL_DEMO_BUTTON_EVENT(eCustomObj, "custom", CUSTOM_PANEL)
PANEL_DEMO_BUTTON_EVENT(eEMEMObj, "memory", EMEM_PANEL)
PANEL_DEMO_BUTTON_EVENT(eHalfMixerObj, "half-mixer", HALF_MIXER_PANEL)
PANEL_DEMO_BUTTON_EVENT(eMixerObj, "M/E", MIXER_PANEL)
PANEL_DEMO_BUTTON_EVENT(eAUXObj, "aux", AUX_PANEL)
#undef PANEL_DEMO_BUTTON_EVENT

tag_eSysErrors PanelDemoCore::JoystickEvent(int x, int y, int z)
{
    DebugPrintf("Panel demo: controller got JoystickEvent(%d, %d, %d)", x, y, z);
    return Forward([&](CtrlMain& r) { return r.JoystickEvent(x, y, z); });
}

tag_eSysErrors PanelDemoCore::KnobEvent(int knob, int steps)
{
    DebugPrintf("Panel demo: controller got KnobEvent(knob %d, %d steps)", knob, steps);
    return Forward([&](CtrlMain& r) { return r.KnobEvent(knob, steps); });
}

tag_eSysErrors PanelDemoCore::TBarEvent(ePanelType p, int bank, int value, bool first)
{
    DebugPrintf("Panel demo: controller got TBarEvent(%s, bank %d, position %d%s)",
                p == MIXER_PANEL ? "M/E" : "half mixer", bank, value, first ? ", first reading" : "");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The count rises before forwarding, whatever the router returns, so T-bar waits see
        // arrival rather than effect.
        ++m_tbars;
    }
    return Forward([&](CtrlMain& r) { return r.TBarEvent(p, bank, value, first); });
}

tag_eSysErrors PanelDemoCore::DetectPanel(ePanelType p, ePanelSize size, tag_eSubPanel part, bool connected, int i)
{
    DebugPrintf("Panel demo: controller got DetectPanel(panel kind %d, %s)", int(p), connected ? "connected" : "gone");
    return Forward([&](CtrlMain& r) { return r.DetectPanel(p, size, part, connected, i); });
}

tag_eSysErrors PanelDemoCore::SendInitData(eHWUpdateType type)
{
    return Forward([&](CtrlMain& r) { return r.SendInitData(type); });
}

PanelDemoTap TapKey(PanelDemoCore& core, EmulatedBoard& board, int iKey, ePanelType ePanel, int iObj, int iIndex,
                    const std::function<bool(const std::function<bool()>&)>& waitFor)
{
    PanelDemoTap tap;
    // Counting before the push limits the waits to this tap's own events.
    const size_t from = core.ButtonEvents();
    // A key record's value is the key number shifted up 8 with 1 for press or 2 for release. For
    // example, key 9 becomes 0x901 and then 0x902.
    board.PushRecords({InputRecord{PanelUsage(kUsageKey), (iKey << 8) | 1}});
    const bool bPressed =
        waitFor([&] { return (tap.down = core.Arrived(from, ePanel, iObj, iIndex, BUTTON_PRESSED)).has_value(); });
    // The release is pushed even when the press was not seen, so the board does not keep the key
    // down. Its arrival is awaited only after a press arrived.
    board.PushRecords({InputRecord{PanelUsage(kUsageKey), (iKey << 8) | 2}});
    if (bPressed)
        waitFor([&] { return (tap.up = core.Arrived(from, ePanel, iObj, iIndex, BUTTON_RELEASED)).has_value(); });
    return tap;
}

// --- the player -------------------------------------------------------------------------------------------

// How a key's press and release reached the controller.
struct PanelDemoPlayer::Press
{
    bool bPressed = false;
    bool bReleased = false;
    std::chrono::milliseconds held{0};
    bool bHoldable = false;

    // Why a key may not have taken effect.
    std::string Detail(std::chrono::milliseconds limit) const
    {
        // The checks go in order: a missing press, then a missing release, then the measured gap
        // between them.
        const std::string within = " within " + std::to_string(limit.count()) + " ms";
        if (!bPressed)
            return "its press did not reach the controller" + within;
        if (!bReleased)
            return "its release did not reach the controller" + within;
        std::string text =
            "its press and release reached the controller " + std::to_string(held.count()) + " ms apart";
        // A hold applies only to memory-keypad keys, marked by PressKey.
        if (bHoldable && held >= std::chrono::milliseconds(kPanelHoldMS))
            text += ", past the keypad's hold time of " + std::to_string(kPanelHoldMS) + " ms: it was taken as held";
        return text;
    }
};

PanelDemoPlayer::PanelDemoPlayer(Setup setup) : m_setup(std::move(setup)), m_thread([this] { Run(); }) {}

PanelDemoPlayer::~PanelDemoPlayer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Setting the flag under the mutex lets Pause's predicate see it; the notify then ends any
        // wait at once.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::vector<PanelDemoPlayer::Step> PanelDemoPlayer::Steps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps;
}

bool PanelDemoPlayer::Pause(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True when the whole time passed; false as soon as a stop is requested.
    return !m_wake.wait_for(lock, time, [this] { return m_stop; });
}

bool PanelDemoPlayer::Stopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

bool PanelDemoPlayer::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        // The condition is checked before the deadline, so one that already holds returns true
        // even with a zero limit. Otherwise it is polled every kPoll until the deadline or a stop.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end || !Pause(kPoll))
            return false;
    }
}

// Until the board's threads listen; then past the three reads each board
// drops when its listening starts.
bool PanelDemoPlayer::Listening(EmulatedBoard& board)
{
    // A zero wait makes WaitUntilIdle a single check, repeated by WaitFor.
    if (!WaitFor([&] { return board.WaitUntilIdle(0ms); }, kStartLimit))
        return false;
    // By TapKey's encoding each record is a press of key 0; these three are meant only to be
    // dropped.
    for (int i = 0; i < 3; ++i)
        board.PushRecords({InputRecord{PanelUsage(kUsageKey), 1}});
    return board.WaitUntilIdle(m_setup.timing.arrival);
}

PanelDemoPlayer::Press PanelDemoPlayer::PressKey(EmulatedBoard& board, int iKey, ePanelType ePanel, int iObj,
                                                 int iIndex)
{
    Press press;
    // Only memory-keypad presses can be reported as taken for a hold.
    press.bHoldable = ePanel == EMEM_PANEL;
    const PanelDemoTap tap = TapKey(*m_setup.pCore, board, iKey, ePanel, iObj, iIndex,
                                    [this](const std::function<bool()>& c) { return WaitFor(c, m_setup.timing.arrival); });
    press.bPressed = tap.down.has_value();
    press.bReleased = tap.up.has_value();
    // held stays 0 unless both the press and the release arrived.
    if (tap.down && tap.up)
        press.held = std::chrono::duration_cast<std::chrono::milliseconds>(*tap.up - *tap.down);
    return press;
}

void PanelDemoPlayer::Outcome(const std::string& what, bool bHappened, const std::string& detail)
{
    // Stopped takes precedence over a failure message. Every call records a Step, and a stopped
    // one counts as not happened.
    if (bHappened)
        DebugPrintf("Panel demo: done: %s (%s)", what.c_str(), detail.c_str());
    else if (Stopped())
        DebugPrintf("Panel demo: stopped while waiting to see that %s", what.c_str());
    else
        DebugPrintf("Panel demo: DID NOT HAPPEN: %s (%s)", what.c_str(), detail.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps.push_back({what, bHappened});
}

// A programme button pressed on the keyboard, until the frame's programme
// is its source.
bool PanelDemoPlayer::ProgrammeButton(int iButton)
{
    DebugPrintf("Panel demo: the emulated keyboard presses M/E programme button %d", iButton);
    // Run checks that buttons 1 and 5 have keys before the first press.
    const int iKey = SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, iButton);
    const int iSource = ButtonSource(iButton);
    const Press press = PressKey(*m_setup.keyboard, iKey, MIXER_PANEL, ME_BUS_PGM_IN_BTN, iButton);
    const bool bTaken = WaitFor([&] { return MirrorBackground().iPgm == iSource; }, m_setup.timing.effect);
    const std::string what = "M/E 1's programme takes button " + std::to_string(iButton) + "'s source, " +
                             InputName(iSource);
    Outcome(what, bTaken, bTaken ? "the frame reports it" : ProgrammeText(MirrorBackground()) + "; " +
                                                                press.Detail(m_setup.timing.arrival));
    // A press without effect is only recorded; false means the player was stopped.
    return !Stopped();
}

// A command from the remote-command client: the server's reply, then the
// frame's programme and preview changing places.
bool PanelDemoPlayer::Remote(RemoteCommandLine& line, const char* szCommand)
{
    // A swap means the new programme equals the old preview and the new preview the old programme.
    // For example, before programme 3 and preview 5, after programme 5 and preview 3.
    const Background before = MirrorBackground();
    DebugPrintf("Panel demo: the remote-command client sends \"%s\"", szCommand);
    // The command ends with CR LF; Send returns once the server's prompt follows its answer.
    const std::string reply = line.Send(std::string(szCommand) + "\r\n");
    DebugPrintf("Panel demo: the remote-command server replied \"%s\"", ShownBytes(reply).c_str());
    const bool bSwapped = WaitFor(
        [&] {
            const Background now = MirrorBackground();
            return now.iPgm == before.iPst && now.iPst == before.iPgm;
        },
        m_setup.timing.effect);
    const std::string what = std::string(szCommand) + " swaps M/E 1's programme and preview";
    Outcome(what, bSwapped,
            (bSwapped ? std::string("") : "still " + ProgrammeText(MirrorBackground()) + "; ") +
                (reply == RemoteCommandLine::kPrompt ? "the server answered with its prompt alone"
                                                     : "the server answered \"" + ShownBytes(reply) + "\""));
    return !Stopped();
}

// STR or RCL, the memory's number and ENTER on the transition board's
// keypad, each key once the memory manager shows the one before it taken
// (as an operator reads the keypad's display). A store ends with the
// memory written, a recall with the frame's programme back on the stored
// input, where it was not before: a programme that never left that input
// does not show that the recall did anything.
bool PanelDemoPlayer::Keypad(const char* szName, bool bStore, int iMemory, int iStoredInput)
{
    const tag_eMemoryStoreRecall eMode = bStore ? eStore : eRecall;
    const int iProgrammeBefore = MirrorBackground().iPgm;
    struct Key
    {
        std::string name;
        eEMEMObj eObj;
        int iIndex;
        std::function<bool(PresetMgr&)> taken;
        std::string effect;
    };
    const std::string number = std::to_string(iMemory);
    // The keys are pressed in array order. Each key's taken check is polled against the memory
    // manager before the next key is pressed.
    const Key keys[] = {
        {bStore ? "STR" : "RCL", bStore ? EMEM_STR_BTN : EMEM_RCL_BTN, 0,
         [&](PresetMgr& m) { return m.GetActiveMode() == eMode; },
         std::string("the keypad is in ") + (bStore ? "store" : "recall") + " mode"},
        {number, EMEM_NUMBER_BTN, iMemory, [&](PresetMgr& m) { return m.GetActiveMemoryNum() == iMemory; },
         "the keypad's number is " + number},
        {"ENTER", EMEM_ENTER_BTN, 0,
         [&](PresetMgr& m) {
             // A store is done when the manager has finished processing and memory iMemory exists.
             // A recall is done when the programme equals the stored input.
             return bStore ? !m.GetProcessDataInProgress() && m.Exist(unsigned(iMemory))
                           : MirrorBackground().iPgm == iStoredInput;
         },
         bStore ? "memory " + number + " is stored" : "M/E 1's programme is back on " + InputName(iStoredInput)},
    };
    const std::string what = std::string("the keypad ") + szName + " memory " + number;
    for (const Key& key : keys)
    {
        const int iKey = MemoryKeypadKeyOf(key.eObj, key.iIndex);
        const Press press = PressKey(*m_setup.transition, iKey, EMEM_PANEL, key.eObj, key.iIndex);
        const bool bTaken = WaitFor(
            [&] {
                PresetMgr* pPresets = FindPresetMgr();
                return pPresets && key.taken(*pPresets);
            },
            m_setup.timing.effect);
        // A stop ends the script with false. A key without effect records the step as failed but
        // returns true, so the script continues.
        if (Stopped())
            return false;
        if (!bTaken)
        {
            std::string seen;
            if (PresetMgr* pPresets = FindPresetMgr())
                seen = std::string("the keypad is in ") + ModeName(pPresets->GetActiveMode()) + " mode, its number " +
                       std::to_string(pPresets->GetActiveMemoryNum()) + ", " + ProgrammeText(MirrorBackground());
            Outcome(what, false,
                    key.name + " did not take effect (expected: " + key.effect + "); " + seen + "; " +
                        press.Detail(m_setup.timing.arrival));
            return true;
        }
    }
    // When the programme was already on the stored input, the ENTER check held from the start, so
    // it does not count as shown.
    if (!bStore && iProgrammeBefore == iStoredInput)
    {
        Outcome(what, false,
                "M/E 1's programme was on " + InputName(iStoredInput) +
                    " already before the recall, so nothing shows that the recall brought it back");
        return true;
    }
    // keys[2] is ENTER, whose effect names the completed result.
    Outcome(what, true, keys[2].effect);
    return true;
}

// Of the lamp records the keyboard got since the last report, the last of
// each watched lamp and kind; then the tally manager's result for output 1.
void PanelDemoPlayer::Report()
{
    // Waits to let lamp and tally updates settle; a stop skips the report.
    if (!Pause(m_setup.timing.settle))
        return;
    ReportLamps();
    ReportTally();
}

void PanelDemoPlayer::ReportLamps()
{
    const std::vector<std::vector<UINT8>> records = m_setup.keyboard->RecordsOfKind(kRecordLED);
    std::map<std::pair<int, int>, sLEDControlStructure> last;
    // The list is treated as growing: records below m_lampRecordsSeen were handled in an earlier
    // report.
    for (; m_lampRecordsSeen < records.size(); ++m_lampRecordsSeen)
    {
        const std::vector<UINT8>& r = records[m_lampRecordsSeen];
        // Short records are skipped but still counted as seen.
        if (r.size() < sizeof(sLEDControlStructure))
            continue;
        sLEDControlStructure led;
        std::memcpy(&led, r.data(), sizeof led);
        // Only colour and state records for named lamps are kept. A later record for the same lamp
        // and kind replaces an earlier one, and the map orders the output by lamp number and then
        // by kind.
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

void PanelDemoPlayer::ReportTally()
{
    // Entry 0 of the match result is tally output 1.
    const eTallyMatchAction e = GetTallyMgr()->GetMatchResult()[0];
    DebugPrintf("Panel demo: the tally manager has tally output 1 %s",
                e == TALLY_SET ? "on (button 5's source is on air)" : e == TALLY_CLEAR ? "off" : "undecided");
}

void PanelDemoPlayer::Run()
{
    // Names the programme and preview lamps of buttons 1, 3 and 5; only these are reported.
    for (int button : {kOtherProgrammeButton, 3, kProgrammeButton})
    {
        m_lampNames[SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, button)] = "programme " + std::to_string(button);
        m_lampNames[SmallKeyboardLamp(ME_BUS_PVW_IN_BTN, button)] = "preview " + std::to_string(button);
    }
    // When stopped, the lambda logs one note and does not call finished. Otherwise it logs the
    // failure reason or, with nullptr, the count of missed steps, and then calls finished.
    auto end = [this](const char* szWhy) {
        if (Stopped())
        {
            DebugPrintf("Panel demo: stopped before the script's end; a step not reported as done did not happen");
            return;
        }
        if (szWhy)
            DebugPrintf("Panel demo: DID NOT HAPPEN: the script (%s)", szWhy);
        else
        {
            size_t missed = 0;
            for (const Step& step : Steps())
                missed += step.bHappened ? 0 : 1;
            DebugPrintf("Panel demo: the demonstration is over (%zu of %zu steps did not happen); the controller "
                        "shuts down",
                        missed, Steps().size());
        }
        if (m_setup.finished)
            m_setup.finished();
    };
    if (SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, kProgrammeButton) < 0 ||
        SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, kOtherProgrammeButton) < 0 || !m_setup.pCore)
        return end("the keyboard has no programme buttons 1 and 5");
    // The keyboard is readied before the transition board; if the keyboard fails, the transition
    // board is not tried.
    if (!Listening(*m_setup.keyboard) || !Listening(*m_setup.transition))
        return end("the emulated boards did not start listening");
    // The frame mirrored and its own first changes seen.
    if (!WaitFor([] { return IsInitialQueryStateDone() && CSystemUtil::IsAllInitDone(); }, kStartLimit))
        return end("the frame was not mirrored");
    if (!Pause(m_setup.timing.start))
        return end(nullptr);
    // Lamp records from start-up are marked seen, so the first report covers only the script's own
    // changes.
    m_lampRecordsSeen = m_setup.keyboard->RecordsOfKind(kRecordLED).size();

    CtrlBusElement source;
    // The tally is set up only when button 5 has a source; otherwise output 1 is left as it was.
    if (BusTranslator* pBus = GetBusTranslator(); pBus && pBus->GetInputInfo(kProgrammeButton, &source, true) >= 0)
    {
        GetTallyMgr()->SetTallyXptInput(0, source.sFrameInputInfo.eInputNum, Native_Input_Module, 1, 0, 0);
        GetTallyMgr()->AddTallyOutput(0, kProgrammeBusIndex, 14, 0);
        DebugPrintf("Panel demo: tally output 1 follows button 5's source (crosspoint input %d) on M/E 1's programme",
                    int(source.sFrameInputInfo.eInputNum));
    }

    if (!ProgrammeButton(kProgrammeButton))
        return end(nullptr);
    Report();

    DebugPrintf("Panel demo: the emulated transition board moves the M/E T-bar to %d", kTBarPosition);
    // Snapshot the count so that only this move's T-bar event counts.
    const size_t tbars = m_setup.pCore->TBarEvents();
    m_setup.transition->PushRecords({InputRecord{PanelUsage(kUsageTBar0), kTBarPosition}});
    const bool bMoved = WaitFor([&] { return m_setup.pCore->TBarEvents() > tbars; }, m_setup.timing.effect);
    Outcome("the controller takes the T-bar's move", bMoved,
            bMoved ? "it sends the position on the fast link" : "no T-bar event came");
    if (!Pause(m_setup.timing.settle))
        return end(nullptr);

    RemoteCommandLine line(m_setup.uiRemoteAddr, m_setup.remotePort ? m_setup.remotePort() : 0,
                           m_setup.timing.effect);
    // Reply is called only when connected and consumes the server's first prompt, so each Send
    // returns just its command's answer.
    Outcome("the remote-command client connects", line.Connected(),
            line.Connected() ? "the server's prompt \"" + ShownBytes(line.Reply()) + "\""
                             : "the remote-command server does not answer");
    if (line.Connected())
    {
        for (const char* szCommand : {"CUT", "ATRN"})
        {
            // Remote returns false only on a stop; a command without effect is recorded and the
            // next one is sent.
            if (!Remote(line, szCommand))
                return end(nullptr);
            Report();
        }
    }

    // What the memory holds: the programme as it is when it is stored.
    const int iStored = MirrorBackground().iPgm;
    DebugPrintf("Panel demo: the transition board's keypad stores memory %d (STR %d ENTER), M/E 1's programme on %s",
                kMemory, kMemory, InputName(iStored).c_str());
    // Memory 7 is stored with the current programme, the programme is then moved to button 1, and
    // the recall should bring it back to iStored.
    if (!Keypad("stores", true, kMemory, iStored))
        return end(nullptr);
    if (!ProgrammeButton(kOtherProgrammeButton))
        return end(nullptr);
    Report();
    DebugPrintf("Panel demo: the transition board's keypad recalls memory %d (RCL %d ENTER)", kMemory, kMemory);
    if (!Keypad("recalls", false, kMemory, iStored))
        return end(nullptr);
    Report();
    // The normal end: all steps ran, and the summary triggers finished.
    end(nullptr);
}
