// Every way into the panel sections at once, on several threads, in the
// whole controller process against the loopback frame (the panel manager
// over emulated keyboard, transition, custom and LCD boards): presses and
// releases of every panel kind, hold expiries of every kind, each board's
// connect (the board list's own walk after an unplug and a plug, and the
// connect and disconnect events of the registered boards handed to the
// panel manager as the list hands them), the T-bars, the joystick and the
// knobs, every refresh (a connect, the lock-outs and the panel locks, the
// preferences, the diagnostics' restore, the ME2 panel mode of a custom
// button), menu writes, remote commands, console commands of the frame's
// table and remote-panel presses, memory
// stores and recalls from the keypad and the menu, and the frame changing by
// itself. Under ThreadSanitizer with its deadlock detector on, any two of
// these that take two of the panel's locks in opposite orders are reported,
// whichever thread ran them and whenever: so each kind must run at least
// once, which the test asserts by counts.
//
// The run is bounded: the traffic runs ZRM_LOCKORDER_SECONDS (by default a
// short run) and then, while a kind has not run yet, the holds, the connects
// and the replug go on alone until every kind has run, at most a minute; a
// watchdog that sees it still running well after that prints what each of
// the test's threads was doing and the process's threads, and aborts, so a
// deadlock fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BoardTestSupport.h"
#include "LoopbackClient.h"
#include "LoopbackFrameDemo.h"
#include "LoopbackProcessFixture.h"
#include "TrafficControl.h"
#include "NonVolatileStorage/SystemVars.h"
#include "RegistryRecords.h"
#include "RemotePanelModelSupport.h"
#include "SocketTestSupport.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/ControllerProcess.h"
#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/NetworkServers.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "httpremote/HttpMessages.h"
#include "httpremote/HttpRemoteSvrThread.h"
#include "hwpanel/HWPanel.h"
#include "hwpanel/PanelMaps.h"
#include "platform/GenericMutex.h"
#include "remotectrl/ServerThreads.h"
#include "remotepanels/RemotePanelVars.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "touchscreen/GuiControl.h"

#ifndef ZRM_LOCKORDER_DEFAULT_SECONDS
#define ZRM_LOCKORDER_DEFAULT_SECONDS 12
#endif

namespace
{
using namespace std::chrono_literals;
using board_test::KeyPress;
using board_test::KeyRelease;
using board_test::Panel;
using board_test::PushStartupReads;

// A hold: past the transition areas' 750 ms and the keypad's and the aux
// panel's 500 ms, with room for an expiry that waits for the hardware mutex.
constexpr auto kHold = 1500ms;
// The longest a key is held for what its hold opens.
constexpr auto kHoldLimit = 4s;
// The longest the traffic runs past its planned time while a kind has not run yet.
constexpr auto kLongestExtension = 60s;
// How long after the traffic's longest time the watchdog waits before it
// calls the run hung.
constexpr auto kHungAfter = 150s;

int TrafficSeconds()
{
    const char* szValue = std::getenv("ZRM_LOCKORDER_SECONDS");
    const int iValue = szValue ? std::atoi(szValue) : 0;
    return iValue > 0 ? iValue : ZRM_LOCKORDER_DEFAULT_SECONDS;
}

// ---------------------------------------------------------------- what each thread of the test does

// One thread of the test: its name and the step it is in, for the watchdog.
struct Lane
{
    explicit Lane(const char* szName) : name(szName) {}
    const char* name;
    std::atomic<const char*> step{"starting"};
    std::atomic<long long> sinceMs{0};
    std::atomic<bool> done{false};
};

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Lanes
{
public:
    Lane& Add(const char* szName)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lanes.emplace_back(szName);
    }
    static void Step(Lane& lane, const char* szStep)
    {
        lane.step = szStep;
        lane.sinceMs = NowMs();
    }
    void Print() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const long long now = NowMs();
        for (const Lane& lane : m_lanes)
            std::fprintf(stderr, "  %-22s %s: %s (%lld ms)\n", lane.name, lane.done ? "finished" : "RUNNING",
                         lane.step.load(), now - lane.sinceMs.load());
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Lane> m_lanes;
};

// The kernel's view of this process's threads: name, state and where each waits.
void PrintProcessThreads()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    {
        auto read = [&](const char* szFile) {
            std::ifstream in(entry.path() / szFile);
            std::string text;
            std::getline(in, text);
            return text;
        };
        const std::string stat = read("stat");
        const size_t close = stat.rfind(')');
        const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
        std::fprintf(stderr, "  thread %s %-16s state %c wchan %s\n", entry.path().filename().c_str(),
                     read("comm").c_str(), state, read("wchan").c_str());
    }
}

// Aborts the process when not disarmed in time, after printing who is stuck.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, const Lanes& lanes) : m_lanes(lanes)
    {
        m_thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_changed.wait_for(lock, limit, [this] { return m_bDisarmed; }))
                return;
            std::fprintf(stderr, "\n[ watchdog ] the panel traffic has not ended after %lld s: a deadlock?\n",
                         static_cast<long long>(limit.count()));
            std::fprintf(stderr, "[ watchdog ] the test's threads:\n");
            m_lanes.Print();
            std::fprintf(stderr, "[ watchdog ] the process's threads:\n");
            PrintProcessThreads();
            std::fflush(stderr);
            std::abort();
        });
    }
    ~Watchdog()
    {
        Disarm();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    void Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDisarmed = true;
        }
        m_changed.notify_all();
    }

private:
    const Lanes& m_lanes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bDisarmed = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------- network clients

using processtest::LoopbackClient;

// ---------------------------------------------------------------- the boards' keys

// The small keyboard's key of a logical object, or -1.
int KeyboardKey(ePanelType ePanel, int iObj, int iIndex = 0)
{
    for (int k = 0; k < kSmallKeyboardKeys; ++k)
    {
        ePanelType p = HALF_MIXER_PANEL;
        int obj = -1, index = -1;
        if (MapSmallKeyboardKey(k, &p, &obj, &index) == eERR_OK && p == ePanel && obj == iObj && index == iIndex)
            return k;
    }
    return -1;
}

// The small transition board's key of a logical object (the current boards'
// keypad layout), or -1.
int TransitionKey(ePanelType ePanel, int iObj, int iIndex = 0)
{
    for (int k = 0; k < kSmallTransitionKeys; ++k)
    {
        ePanelType p = HALF_MIXER_PANEL;
        int obj = -1, index = -1;
        if (MapSmallTransitionKey(k, false, &p, &obj, &index) == TranKeyResult::Mapped && p == ePanel &&
            obj == iObj && index == iIndex)
            return k;
    }
    return -1;
}

// The four boards of the small panel, replaced by new ones (a new address)
// when unplugged and plugged in again.
enum BoardKind
{
    kKeyboard,
    kTransition,
    kCustom,
    kLCD,
    kBoardKinds
};
constexpr eBoardType kBoardTypes[kBoardKinds] = {BOARD_TYPE_SM_KEYBOARD, BOARD_TYPE_SM_TRANSITION,
                                                 BOARD_TYPE_SM_CUSTOM, BOARD_TYPE_LCD};
constexpr const char* kBoardNames[kBoardKinds] = {"keyboard", "transition board", "custom board", "LCD board"};

class Boards
{
public:
    explicit Boards(EmulatedBus& bus) : m_bus(bus) {}
    void PlugAll()
    {
        for (int kind = 0; kind < kBoardKinds; ++kind)
            Plug(static_cast<BoardKind>(kind));
    }
    // A new board of that kind at the next address, which takes the keys
    // from now on; the one before stays plugged in until Unplug.
    void Plug(BoardKind kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const UINT8 address = m_nextAddress++;
        auto board = m_bus.Add(1, address, kBoardTypes[kind]);
        PushStartupReads(*board);
        if (m_boards[kind])
            m_replaced.push_back(m_addresses[kind]);
        m_boards[kind] = std::move(board);
        m_addresses[kind] = address;
    }
    // The boards replaced by Plug are unplugged. (Before the board list's
    // walk has found them gone, the manager's requests to a board unplugged
    // wait for their replies' time-outs: so they go once the new ones took
    // their place.)
    void Unplug()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (UINT8 address : m_replaced)
            m_bus.Remove(1, address);
        m_replaced.clear();
    }
    std::shared_ptr<EmulatedBoard> Current(BoardKind kind) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boards[kind];
    }
    void Push(BoardKind kind, std::initializer_list<InputRecord> records) const { Current(kind)->PushRecords(records); }

private:
    EmulatedBus& m_bus;
    mutable std::mutex m_mutex;
    std::shared_ptr<EmulatedBoard> m_boards[kBoardKinds];
    UINT8 m_addresses[kBoardKinds] = {};
    std::vector<UINT8> m_replaced;
    UINT8 m_nextAddress = 2;
};

// ---------------------------------------------------------------- the counts

struct Counted
{
    const char* szKind;
    std::atomic<int> n{0};
};

// Every kind of entry, counted as it runs.
struct Counts
{
    // Presses and releases.
    Counted keyboardTaps{"keyboard key taps (aux, M/E and half-mixer buses)"};
    Counted meTransitionTaps{"M/E transition area taps"};
    Counted hmeTransitionTaps{"half-mixer transition area taps (DSK, FTB included)"};
    Counted keypadTaps{"keypad key taps"};
    Counted keypadStores{"keypad stores (STR, number, ENTER)"};
    Counted keypadRecalls{"keypad recalls (RCL, number, ENTER)"};
    Counted customTaps{"custom button taps"};
    // Hold expiries (seen by what they open, or held while the hold ran).
    Counted meMixHolds{"M/E MIX holds (transition menu opened)"};
    Counted meWipeHolds{"M/E WIPE holds (wipe menu opened)"};
    Counted meKeyHolds{"M/E KEY holds (key menu opened)"};
    Counted meFXHolds{"M/E FX holds with the FX lamp lit"};
    Counted hmeDSKHolds{"DSK holds (key menu opened)"};
    Counted hmeMixHolds{"half-mixer MIX holds (transition menu opened)"};
    Counted hmeWipeHolds{"half-mixer WIPE holds (wipe menu opened)"};
    Counted hmeFXHolds{"half-mixer FX holds with the FX lamp lit"};
    Counted keypadFunctionHolds{"keypad STR holds (memory menu opened)"};
    Counted keypadCustHolds{"keypad CUST holds in a memory mode"};
    Counted keypadStillHolds{"keypad STILL holds in a memory mode"};
    Counted keypadClearHolds{"keypad CLR holds"};
    Counted auxAssignHolds{"aux ASSIGN holds (assign menu opened)"};
    // Connects.
    Counted connectEvents[kBoardKinds]{{"keyboard connect events"},
                                       {"transition board connect events"},
                                       {"custom board connect events"},
                                       {"LCD board connect events"}};
    Counted replugs{"boards plugged in and found by the board list"};
    // Levers.
    Counted meTBarMoves{"M/E T-bar moves"};
    Counted hmeTBarMoves{"half-mixer T-bar moves"};
    Counted joystickMoves{"joystick moves"};
    Counted knobTurns{"knob turns"};
    // Refreshes and menu writes.
    Counted brightnessRefreshes{"button brightness preferences (refresh)"};
    Counted lockOuts{"lock-out changes (M/E 1, M/E 2, programme)"};
    Counted panelLocks{"panel lock changes (system and user)"};
    Counted diagnosticsRestores{"diagnostics restores"};
    Counted tbarPageRestores{"T-bar diagnostics page closes (refresh)"};
    Counted customModes{"custom row mode preferences"};
    Counted me2Modes{"ME2 panel mode changes by a custom button"};
    Counted menuWrites{"other menu writes"};
    Counted menuStores{"menu memory stores"};
    Counted menuRecalls{"menu memory recalls"};
    // The network and the frame.
    Counted remoteCommands{"remote commands answered"};
    Counted consoleCommands{"console commands of the frame's table answered"};
    Counted httpPresses{"remote-panel presses answered"};
    Counted frameChanges{"frame changes pushed"};

    template <class F> void ForEach(F f)
    {
        for (Counted* c : {&keyboardTaps, &meTransitionTaps, &hmeTransitionTaps, &keypadTaps, &keypadStores,
                           &keypadRecalls, &customTaps, &meMixHolds, &meWipeHolds, &meKeyHolds, &meFXHolds,
                           &hmeDSKHolds, &hmeMixHolds, &hmeWipeHolds, &hmeFXHolds, &keypadFunctionHolds,
                           &keypadCustHolds, &keypadStillHolds, &keypadClearHolds, &auxAssignHolds,
                           &connectEvents[0], &connectEvents[1], &connectEvents[2], &connectEvents[3], &replugs,
                           &meTBarMoves, &hmeTBarMoves, &joystickMoves, &knobTurns, &brightnessRefreshes,
                           &lockOuts, &panelLocks, &diagnosticsRestores, &tbarPageRestores, &customModes,
                           &me2Modes, &menuWrites, &menuStores, &menuRecalls, &remoteCommands, &consoleCommands, &httpPresses,
                           &frameChanges})
            f(*c);
    }
    bool AllRan()
    {
        bool bAll = true;
        ForEach([&](Counted& c) { bAll = bAll && c.n > 0; });
        return bAll;
    }
};

// A bank's first key's cut side through a DVE channel whose effect has two
// key frames and is armed: the key's FX trigger is lit.
void RouteCutThroughDVE(FrameSettings& s, BankEnum eBank, UINT8 uiCard, UINT8 uiChannel)
{
    DVEChannelSettings& channel = s.m_DVECardSettings[uiCard].m_DVEChannelSettings[uiChannel];
    channel.SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eBank, 0, 0));
    channel.m_DVEEffectSettings.SetNumKeyFrames(2);
    channel.m_DVEEffectSettings.SetArmMode(Mode_On);
    GetKeySettingPointer(eBank, 0, &s)->SetDVEMode(Mode_On);
}

XPTInput MirrorProgram(int bank)
{
    Frame* pFrame = StartFrameMgr();
    auto guard = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[bank].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
}

// The recording menu, which also counts the menus opened (by screen and
// arguments), the knob turns and the joystick moves, cheaply: a hold's test
// polls them while the panel's notices reach the menu.
class CountingGui : public RecordingGuiControl
{
public:
    void ShowMenu(const QString& screen, const QStringList& args) override
    {
        RecordingGuiControl::ShowMenu(screen, args);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_menus[{screen.toStdString(), args.join(QLatin1Char(',')).toStdString()}];
    }
    void KnobEvent(int iKnobNum, int iValue) override
    {
        RecordingGuiControl::KnobEvent(iKnobNum, iValue);
        ++knobTurns;
    }
    void JoystickEvent(int iXValue, int iYValue, int iZValue) override
    {
        RecordingGuiControl::JoystickEvent(iXValue, iYValue, iZValue);
        ++joystickMoves;
    }
    // The menus opened so far on that screen whose arguments hold `arg`.
    int MenusOpened(const std::string& screen, const std::string& arg) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const auto& [menu, count] : m_menus)
            if (menu.first == screen && menu.second.find(arg) != std::string::npos)
                n += count;
        return n;
    }
    std::atomic<int> knobTurns{0};
    std::atomic<int> joystickMoves{0};

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, int> m_menus;
};

// The frame's mixer card is ready, the frame answers discovery, M/E 1's
// first key and the downstream key go through a DVE channel with an armed
// two-frame effect (so their KEY, DSK and FX keys can be held), and the
// panel manager has the small panel's four emulated boards.
class PanelEntriesLockOrder : public LoopbackProcessFixture
{
protected:
    PanelEntriesLockOrder()
    {
        model.Read([](FrameSettings&, FrameStatus& status) {
            status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
        });
        model.Change([](FrameSettings& s) {
            RouteCutThroughDVE(s, eME1_Bank, 0, 0);
            RouteCutThroughDVE(s, eHME_Bank, 1, 0);
        });
    }
    ControllerSetup MakeSetup()
    {
        ControllerSetup setup = LoopbackProcessFixture::MakeSetup(&emulatedBoards);
        setup.makeGui = [this] {
            auto gui = std::make_unique<CountingGui>();
            pGui = gui.get();
            pCounting = gui.get();
            return gui;
        };
        responder.AimAtMe(&setup.settings.discovery, QHostAddress(QStringLiteral("127.0.0.1")));
        clock.onSleep = [this](unsigned ms) {
            if (ms == 3000)
                responder.Answer();
        };
        return setup;
    }
    int MenusOpened(const char* szScreen, const std::string& arg = {}) const
    {
        return pCounting ? pCounting->MenusOpened(szScreen, arg) : 0;
    }

    CountingGui* pCounting = nullptr;
    DiscoveryResponder responder;
    EmulatedBus emulatedBoards;
};

TEST_F(PanelEntriesLockOrder, EveryEntryIntoThePanelSectionsRunsAgainstEveryOtherAndTheRunEnds)
{
    const int iSeconds = TrafficSeconds();
    const auto planned = std::chrono::seconds(iSeconds);
    Lanes lanes;
    Watchdog watchdog(std::chrono::duration_cast<std::chrono::seconds>(planned + kLongestExtension + kHungAfter),
                      lanes);

    // The keys, found through the boards' maps.
    const int assignKey = KeyboardKey(AUX_PANEL, AUX_ASSIGN_BTN);
    std::vector<int> keyboardKeys;
    for (int k = 0; k < kSmallKeyboardKeys; ++k)
        if (k != assignKey)
            keyboardKeys.push_back(k);
    const int meBG = TransitionKey(MIXER_PANEL, ME_TRANS_BG_BTN);
    const int meMix = TransitionKey(MIXER_PANEL, ME_TRANS_MIX_BTN);
    const int meWipe = TransitionKey(MIXER_PANEL, ME_TRANS_WIPE_BTN);
    const int meFX = TransitionKey(MIXER_PANEL, ME_TRANS_FX_BTN);
    const int meKey[2] = {TransitionKey(MIXER_PANEL, ME_TRANS_KEY_BTN, 0),
                          TransitionKey(MIXER_PANEL, ME_TRANS_KEY_BTN, 1)};
    const std::vector<int> meTaps = {meBG,
                                     meKey[0],
                                     meKey[1],
                                     TransitionKey(MIXER_PANEL, ME_TRANS_KEY_MIX_BTN, 0),
                                     TransitionKey(MIXER_PANEL, ME_TRANS_KEY_MIX_BTN, 1),
                                     TransitionKey(MIXER_PANEL, ME_TRANS_KEY_CUT_BTN, 0),
                                     TransitionKey(MIXER_PANEL, ME_TRANS_KEY_CUT_BTN, 1),
                                     meMix,
                                     meWipe,
                                     meFX,
                                     TransitionKey(MIXER_PANEL, ME_TRANS_CUT_BTN),
                                     TransitionKey(MIXER_PANEL, ME_TRANS_ATRAN_BTN)};
    const int hmeBG = TransitionKey(HALF_MIXER_PANEL, HME_TRANS_BG_BTN);
    const int hmeDSK = TransitionKey(HALF_MIXER_PANEL, HME_TRANS_DSK_BTN);
    const int hmeMix = TransitionKey(HALF_MIXER_PANEL, HME_TRANS_MIX_BTN);
    const int hmeWipe = TransitionKey(HALF_MIXER_PANEL, HME_TRANS_WIPE_BTN);
    const std::vector<int> hmeTaps = {hmeBG,
                                      hmeDSK,
                                      hmeMix,
                                      hmeWipe,
                                      TransitionKey(HALF_MIXER_PANEL, HME_TRANS_FTB_BTN),
                                      TransitionKey(HALF_MIXER_PANEL, HME_TRANS_CUT_BTN),
                                      TransitionKey(HALF_MIXER_PANEL, HME_TRANS_ATRAN_BTN)};
    const int keypadSTR = TransitionKey(EMEM_PANEL, EMEM_STR_BTN);
    const int keypadRCL = TransitionKey(EMEM_PANEL, EMEM_RCL_BTN);
    const int keypadENTER = TransitionKey(EMEM_PANEL, EMEM_ENTER_BTN);
    const int keypadCLR = TransitionKey(EMEM_PANEL, EMEM_CLR_BTN);
    const int keypadCUST = TransitionKey(EMEM_PANEL, EMEM_CUST_BTN);
    const int keypadSTILL = TransitionKey(EMEM_PANEL, EMEM_STILL_BTN);
    int digit[10];
    for (int d = 0; d < 10; ++d)
        digit[d] = TransitionKey(EMEM_PANEL, EMEM_NUMBER_BTN, d);
    std::vector<int> keypadOthers;
    for (eEMEMObj e : {EMEM_PGM_BTN, EMEM_AUX_BTN, EMEM_SYS_BTN, EMEM_DVE_BTN, EMEM_LEFT_ARROW_BTN, EMEM_FINE_ADJ_BTN,
                       EMEM_TRIM_DOWN_BTN, EMEM_TRIM_UP_BTN, EMEM_PLUS_MINUS_BTN, EMEM_PERIOD_BTN})
        keypadOthers.push_back(TransitionKey(EMEM_PANEL, e));
    keypadOthers.push_back(TransitionKey(EMEM_PANEL, EMEM_ME_BTN, 0));
    keypadOthers.push_back(TransitionKey(EMEM_PANEL, EMEM_ME_BTN, 1));
    {
        std::vector<int> all = {assignKey, keypadSTR, keypadRCL, keypadENTER, keypadCLR, keypadCUST, keypadSTILL};
        all.insert(all.end(), meTaps.begin(), meTaps.end());
        all.insert(all.end(), hmeTaps.begin(), hmeTaps.end());
        all.insert(all.end(), keypadOthers.begin(), keypadOthers.end());
        all.insert(all.end(), std::begin(digit), std::end(digit));
        for (int key : all)
            ASSERT_GE(key, 0) << "a key of the small panel is missing from its maps";
    }

    Boards boards(emulatedBoards);
    boards.PlugAll();

    ControllerProcess process(MakeSetup());
    char name[] = "zrmcontroller";
    char* argv[] = {name, nullptr};
    process.StartUp(1, argv);
    ASSERT_NE(process.GetNetworkServers(), nullptr);
    FrameController* pMenu = process.GetFrameController();
    ASSERT_NE(pMenu, nullptr);

    Counts counts;
    processtest::TrafficControl traffic;
    std::atomic<bool>& stop = traffic.stop;
    const auto fail = [&traffic](const std::string& why) { traffic.Fail(why); };
    // Sleeps between two steps of a traffic thread; false once asked to stop.
    const auto pause = [&traffic](std::chrono::milliseconds time) { return traffic.Pause(time); };
    // Past the planned time, while a kind of entry has still not run (a hold
    // whose condition the other traffic keeps undoing, under a slow
    // sanitizer), the threads of the other traffic end and the holds, the
    // connects and the replug go on alone: the lock-order check remembers
    // every order it has seen, whenever it was seen.
    std::atomic<bool> quiet{false};
    auto noisy = [&](std::chrono::milliseconds time) { return pause(time) && !quiet; };
    // A tap: the press, a pause the board's key thread sees it in, the release.
    auto tap = [&](BoardKind kind, int key) {
        auto board = boards.Current(kind);
        board->PushRecords({KeyPress(key)});
        std::this_thread::sleep_for(15ms);
        board->PushRecords({KeyRelease(key)});
        std::this_thread::sleep_for(15ms);
    };
    // A hold: pressed, held kHold and released; with `seen`, held on until
    // what the hold opens has grown, at most kHoldLimit more (a press that
    // waited for a busy hardware mutex starts its timer late): true when it did.
    auto hold = [&](BoardKind kind, int key, const std::function<int()>& seen) {
        const int before = seen ? seen() : 0;
        auto board = boards.Current(kind);
        board->PushRecords({KeyPress(key)});
        std::this_thread::sleep_for(kHold);
        const bool bSeen = !seen || WaitUntil([&] { return seen() > before; }, kHoldLimit);
        board->PushRecords({KeyRelease(key)});
        return bSeen;
    };
    // A button event of the panel router, under the hardware mutex, as the
    // boards' handlers send it (for the objects no board of the small panel has).
    auto routerButton = [&](eHalfMixerObj eObj, eButtonState eState) {
        HWPanel* pPanel = GetHWPanel();
        ICtrlMainInterface* pCore = pPanel ? pPanel->GetCtrlMainObject() : nullptr;
        if (!pCore)
            return;
        GenericMutexLock hw(*GetHWMutex());
        SetHWUpdateInProgress(true);
        pCore->ButtonEvent(0, eObj, eState, 0);
        SetHWUpdateInProgress(false);
    };
    // The MIX holds of both transition areas open the same menu: one at a time.
    std::mutex transitionMenu;
    // The frame changing what the mirror holds, as an operator at another
    // panel would: the change pushed on the asynchronous link (in the order
    // the frame took it) and awaited in the mirror (true once there).
    auto frameSets = [&](const std::function<void(FrameSettings&)>& change,
                         const std::function<bool(FrameSettings&)>& mirrored) {
        frame.Change(change);
        return WaitUntil(
            [&] {
                Frame* pFrame = StartFrameMgr();
                auto guard = pFrame->ModelGuard();
                return mirrored(*pFrame->GetFrameSettings());
            },
            5s);
    };
    // What a transition area's holds need (for both M/E banks: a custom
    // button may have given the panel to M/E 2): the background armed and
    // the transition type; a key that takes part in the next transition;
    // its DVE channel's two-frame effect armed (the FX trigger lit).
    const std::vector<BankEnum> meBanks = {eME1_Bank, eME2_Bank};
    auto transitionReady = [&](const std::vector<BankEnum>& banks, TransType eType) {
        auto me = [](FrameSettings& f, BankEnum e) -> MESettings& {
            return e == eHME_Bank ? f.m_MECardSettings.m_HMESettings.m_MESettings
                                  : f.m_MECardSettings.m_FMESettings[e].m_MESettings;
        };
        return frameSets(
            [&](FrameSettings& f) {
                for (BankEnum e : banks)
                {
                    GetBGSettingPointer(e, &f)->SetArmMode(Mode_On);
                    me(f, e).SetTransType(eType);
                }
            },
            [&](FrameSettings& f) {
                for (BankEnum e : banks)
                    if (GetBGSettingPointer(e, &f)->GetArmMode() != Mode_On || me(f, e).GetTransType() != eType)
                        return false;
                return true;
            });
    };
    auto keyTakesPart = [&](const std::vector<BankEnum>& banks, int iKey) {
        return frameSets(
            [&](FrameSettings& f) {
                for (BankEnum e : banks)
                {
                    GetKeySettingPointer(e, static_cast<INT8>(iKey), &f)->SetPSTMode(1);
                    GetKeySettingPointer(e, static_cast<INT8>(iKey), &f)->SetPGMMode(0);
                }
            },
            [&](FrameSettings& f) {
                for (BankEnum e : banks)
                {
                    KeySettings* pKey = GetKeySettingPointer(e, static_cast<INT8>(iKey), &f);
                    if (pKey->GetPSTMode() != 1 || pKey->GetPGMMode() != 0)
                        return false;
                }
                return true;
            });
    };
    auto fxLit = [&](BankEnum eBank, UINT8 uiCard) {
        return frameSets(
            [&](FrameSettings& f) {
                RouteCutThroughDVE(f, eBank, uiCard, 0);
            },
            [&](FrameSettings& f) {
                DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(uiCard, 0, &f);
                return GetKeySettingPointer(eBank, 0, &f)->GetDVEMode() == Mode_On &&
                       pChannel->m_DVEEffectSettings.GetArmMode() == Mode_On &&
                       pChannel->m_DVEEffectSettings.GetNumKeyFrames() > 1;
            });
    };
    // A transition area's hold, tried again while it did not take (at most
    // four times while that kind of hold has never taken, else once), each
    // time after the frame gave it what it needs.
    auto holdUntil = [&](int key, const std::function<bool()>& prepare, const std::function<int()>& seen, Counted& c,
                         bool bSharedMenu) {
        const int attempts = c.n > 0 ? 1 : 4;
        for (int attempt = 0; attempt < attempts && !stop; ++attempt)
        {
            prepare();
            std::unique_lock<std::mutex> menu(transitionMenu, std::defer_lock);
            if (bSharedMenu)
                menu.lock();
            if (hold(kTransition, key, seen))
            {
                ++c.n;
                return;
            }
        }
    };
    // A board replugged and the registered boards' connect events do not
    // meet: the list's walk would register a board it is about to drop.
    std::mutex connecting;

    std::chrono::milliseconds ran{0};
    std::thread driver([&] {
        Lane& lane = lanes.Add("driver");
        Lanes::Step(lane, "waiting for the mirror and the boards");
        if (!WaitUntil(
                [&] {
                    HWPanel* pPanel = GetHWPanel();
                    if (!pPanel || MirrorProgram(0) != XPTInput_SLOT1_IN3 || !IsInitialQueryStateDone())
                        return false;
                    for (eBoardType type : kBoardTypes)
                        if (pPanel->GetClassBoardID(type) <= 0)
                            return false;
                    return true;
                },
                90s))
        {
            fail("the frame was not mirrored, or a board not connected, after start-up");
            lane.done = true;
            ::kill(::getpid(), SIGTERM);
            return;
        }
        NetworkServers* pServers = process.GetNetworkServers();
        unsigned uiRemotePort = 0, uiHttpPort = 0, uiConsolePort = 0;
        WaitUntil(
            [&] {
                uiRemotePort = pServers->RemoteCtrl()->ListeningPort();
                uiHttpPort = pServers->Http()->ListeningPort();
                EnetTCPSrvrUI* pConsole = GetEnetTCPUI();
                uiConsolePort = pConsole ? pConsole->GetPortNumber() : 0;
                return uiRemotePort && uiHttpPort && uiConsolePort;
            },
            30s);
        if (!uiRemotePort || !uiHttpPort || !uiConsolePort)
        {
            fail("a server did not listen");
            lane.done = true;
            ::kill(::getpid(), SIGTERM);
            return;
        }
        // The remote panel on 127.0.0.2 takes aux output 1; the custom row's
        // buttons: the ME2 panel mode, the DSK's FX trigger, M/E 1's and
        // M/E 2's custom-row mode, all cut, the programme's transition, M/E
        // 1's cut and a recall of memory 11.
        Lanes::Step(lane, "setting up");
        LoadRecords(*getRemotePanelVars(), {paneltest::Panel("127.0.0.2", rpct_NoType, -1)});
        pMenu->SetValue(QStringLiteral("127.0.0.2"), QStringLiteral("REMOTE_PanelAssigned"),
                        QString::number(rpct_Aux) + QStringLiteral(" 1"));
        for (const char* szMap : {"0,0,3", "1,0,4", "2,0,5", "3,1,1", "4,2,11", "5,1,6", "6,1,3", "7,0,6"})
            pMenu->SetValue(QStringLiteral("0"), QStringLiteral("CB_MapButton"), QString::fromLatin1(szMap));

        const auto start = std::chrono::steady_clock::now();
        const auto plannedEnd = start + planned;
        std::vector<std::thread> traffic;
        // ZRM_LOCKORDER_ONLY (names separated by commas) runs only those
        // threads of traffic, for a closer look at a few entries.
        const char* szOnly = std::getenv("ZRM_LOCKORDER_ONLY");
        auto run = [&](const char* szName, std::function<void(Lane&)> body) {
            if (szOnly && *szOnly &&
                ("," + std::string(szOnly) + ",").find("," + std::string(szName) + ",") == std::string::npos)
                return;
            Lane& l = lanes.Add(szName);
            traffic.emplace_back([&l, body = std::move(body)] {
                body(l);
                Lanes::Step(l, "finished");
                l.done = true;
            });
        };

        // Every key of the keyboard (aux, M/E and half-mixer buses) but ASSIGN.
        run("keyboard", [&](Lane& l) {
            for (size_t i = 0; noisy(50ms); ++i)
            {
                Lanes::Step(l, "tapping a keyboard key");
                tap(kKeyboard, keyboardKeys[i % keyboardKeys.size()]);
                ++counts.keyboardTaps.n;
            }
        });
        // The aux panel's ASSIGN held, and tapped.
        run("aux ASSIGN", [&](Lane& l) {
            while (!stop)
            {
                Lanes::Step(l, "holding ASSIGN");
                if (hold(kKeyboard, assignKey, [&] { return MenusOpened(menuScreens[32], "Assign"); }))
                    ++counts.auxAssignHolds.n;
                Lanes::Step(l, "tapping ASSIGN");
                tap(kKeyboard, assignKey);
                pause(200ms);
            }
        });
        // M/E 1's transition area: every key tapped, then MIX, WIPE, both
        // KEYs and FX held; a hold that did not take is tried again after a
        // tap that gives it its condition (BG armed, the transition type,
        // the key armed, the FX trigger armed).
        run("M/E transition", [&](Lane& l) {
            while (!stop)
            {
                Lanes::Step(l, "tapping M/E transition keys");
                for (int key : meTaps)
                {
                    tap(kTransition, key);
                    ++counts.meTransitionTaps.n;
                }
                Lanes::Step(l, "holding M/E MIX");
                holdUntil(
                    meMix, [&] { return transitionReady(meBanks, TransType_Mix); },
                    [&] { return MenusOpened(menuScreens[eTRANSITION_MENU]); }, counts.meMixHolds, true);
                Lanes::Step(l, "holding M/E WIPE");
                holdUntil(
                    meWipe, [&] { return transitionReady(meBanks, TransType_Wipe); },
                    [&] { return MenusOpened(menuScreens[eWIPE_MENU], "M/E"); }, counts.meWipeHolds, false);
                for (int k = 0; k < 2; ++k)
                {
                    Lanes::Step(l, "holding an M/E KEY");
                    holdUntil(meKey[k], [&] { return keyTakesPart(meBanks, k); },
                              [&] {
                                  return MenusOpened(menuScreens[eKEY_MENU], k == 0 ? "Key 1" : "Key 2");
                              },
                              counts.meKeyHolds, false);
                }
                Lanes::Step(l, "holding M/E FX");
                if (fxLit(eME1_Bank, 0))
                {
                    hold(kTransition, meFX, nullptr);
                    ++counts.meFXHolds.n;
                }
            }
        });
        // The half mixer's transition area: every key tapped (DSK and FTB
        // too), then DSK, MIX and WIPE held, and FX (no key of the small
        // panel) pressed, held and released through the panel router.
        run("half-mixer transition", [&](Lane& l) {
            while (!stop)
            {
                Lanes::Step(l, "tapping half-mixer transition keys");
                for (int key : hmeTaps)
                {
                    tap(kTransition, key);
                    ++counts.hmeTransitionTaps.n;
                }
                Lanes::Step(l, "holding DSK");
                holdUntil(
                    hmeDSK, [&] { return keyTakesPart({eHME_Bank}, 0); },
                    [&] { return MenusOpened(menuScreens[eKEY_MENU], "DSK"); }, counts.hmeDSKHolds, false);
                Lanes::Step(l, "holding half-mixer MIX");
                holdUntil(
                    hmeMix, [&] { return transitionReady({eHME_Bank}, TransType_Mix); },
                    [&] { return MenusOpened(menuScreens[eTRANSITION_MENU]); }, counts.hmeMixHolds, true);
                Lanes::Step(l, "holding half-mixer WIPE");
                holdUntil(
                    hmeWipe, [&] { return transitionReady({eHME_Bank}, TransType_Wipe); },
                    [&] { return MenusOpened(menuScreens[eWIPE_MENU], "PGM"); }, counts.hmeWipeHolds, false);
                Lanes::Step(l, "holding half-mixer FX");
                const bool bLit = fxLit(eHME_Bank, 1);
                routerButton(HME_TRANS_FX_BTN, BUTTON_PRESSED);
                std::this_thread::sleep_for(kHold);
                routerButton(HME_TRANS_FX_BTN, BUTTON_RELEASED);
                if (bLit)
                    ++counts.hmeFXHolds.n;
            }
        });
        // The memory keypad: a store of memory 11 and a recall of memory 12,
        // the other keys tapped, STR held (the memory menu), CUST and STILL
        // held in store mode, CLR held.
        run("keypad", [&](Lane& l) {
            auto sequence = [&](int function, int first, int second) {
                for (int key : {function, first, second, keypadENTER})
                    tap(kTransition, key);
            };
            while (!stop)
            {
                Lanes::Step(l, "storing memory 11 from the keypad");
                sequence(keypadSTR, digit[1], digit[1]);
                ++counts.keypadStores.n;
                Lanes::Step(l, "recalling memory 12 from the keypad");
                sequence(keypadRCL, digit[1], digit[2]);
                ++counts.keypadRecalls.n;
                Lanes::Step(l, "tapping keypad keys");
                for (int key : keypadOthers)
                {
                    tap(kTransition, key);
                    ++counts.keypadTaps.n;
                }
                for (int d = 0; d < 10; ++d)
                {
                    tap(kTransition, digit[d]);
                    ++counts.keypadTaps.n;
                }
                tap(kTransition, keypadCLR);
                Lanes::Step(l, "holding STR");
                if (hold(kTransition, keypadSTR, [&] { return MenusOpened(menuScreens[eMEMORY_MENU]); }))
                    ++counts.keypadFunctionHolds.n;
                Lanes::Step(l, "holding CUST and STILL in store mode");
                tap(kTransition, keypadSTR);
                hold(kTransition, keypadCUST, nullptr);
                ++counts.keypadCustHolds.n;
                hold(kTransition, keypadSTILL, nullptr);
                ++counts.keypadStillHolds.n;
                Lanes::Step(l, "holding CLR");
                hold(kTransition, keypadCLR, nullptr);
                ++counts.keypadClearHolds.n;
            }
        });
        // The custom row: the ME2 panel mode switched there and back (each
        // switch redraws the M/E section), M/E 1's custom-row mode likewise,
        // the other buttons tapped.
        run("custom buttons", [&](Lane& l) {
            auto me2Mode = [] {
                SystemVars* pVars = GetSystemVars();
                return pVars && pVars->GetME2CtrlPanelMode();
            };
            while (noisy(100ms))
            {
                for (int button = 0; button < 8 && !stop; ++button)
                {
                    const int times = button == 0 || button == 2 || button == 7 ? 2 : 1;
                    for (int t = 0; t < times; ++t)
                    {
                        Lanes::Step(l, button == 0 ? "switching the ME2 panel mode" : "tapping a custom button");
                        const bool bBefore = me2Mode();
                        tap(kCustom, button);
                        ++counts.customTaps.n;
                        pause(400ms);
                        if (button == 0 && WaitUntil([&] { return me2Mode() != bBefore; }, 1s))
                            ++counts.me2Modes.n;
                    }
                }
            }
        });
        // The levers: both T-bars, the joystick and the LCD board's knobs.
        run("levers", [&](Lane& l) {
            std::mt19937 rng(7);
            for (unsigned i = 0; noisy(50ms); ++i)
            {
                Lanes::Step(l, "moving the T-bars and the joystick");
                boards.Push(kTransition, {Panel(kUsageTBar0, INT32(rng() % 4097))});
                ++counts.meTBarMoves.n;
                boards.Push(kTransition, {Panel(kUsageTBar1, INT32(rng() % 4097))});
                ++counts.hmeTBarMoves.n;
                boards.Push(kTransition, {Panel(kUsageJoystickX, INT32(rng() % 4096)),
                                          Panel(kUsageJoystickY, INT32(rng() % 4096)),
                                          Panel(kUsageJoystickZ, INT32(rng() % 4096))});
                Lanes::Step(l, "turning the knobs");
                // Each knob's nibble: a step up or down, the word changed each time.
                boards.Push(kLCD, {Panel(kUsageEncoders, INT32(i % 2 ? 0x1919 : 0x9191))});
            }
        });
        // The registered boards' connect events, each after its disconnect,
        // as the board list hands them to the panel manager.
        for (int kind = 0; kind < kBoardKinds; ++kind)
            run(kBoardNames[kind], [&, kind](Lane& l) {
                const eBoardType type = kBoardTypes[kind];
                std::mt19937 rng(static_cast<unsigned>(11 + kind));
                while (pause(std::chrono::milliseconds(kind == kTransition ? 200 + rng() % 200 : 600 + rng() % 600)))
                {
                    Lanes::Step(l, "reconnecting a board");
                    std::lock_guard<std::mutex> plug(connecting);
                    HWPanel* pPanel = GetHWPanel();
                    const int id = pPanel ? pPanel->GetClassBoardID(type) : -1;
                    if (id <= 0)
                        continue;
                    PanelEvent_t gone{BOARD_DISCONNECT_EVENT, id, type};
                    pPanel->HandleBoardEvent(&gone);
                    PanelEvent_t back{BOARD_CONNECT_EVENT, id, type};
                    pPanel->HandleBoardEvent(&back);
                    if (pPanel->GetClassBoardID(type) == id)
                        ++counts.connectEvents[kind].n;
                }
            });
        // A new board of every kind plugged in, found by the board list's own
        // walk, and the old ones unplugged (once: a walk takes seconds).
        run("replug", [&](Lane& l) {
            if (!pause(500ms))
                return;
            {
                Lanes::Step(l, "replugging every board");
                std::lock_guard<std::mutex> plug(connecting);
                HWPanel* pPanel = GetHWPanel();
                if (!pPanel)
                    return;
                int before[kBoardKinds];
                for (int kind = 0; kind < kBoardKinds; ++kind)
                {
                    before[kind] = pPanel->GetClassBoardID(kBoardTypes[kind]);
                    boards.Plug(static_cast<BoardKind>(kind));
                }
                Lanes::Step(l, "waiting for the board list's walk");
                const bool bFound = WaitUntil(
                    [&] {
                        for (int kind = 0; kind < kBoardKinds; ++kind)
                        {
                            const int id = pPanel->GetClassBoardID(kBoardTypes[kind]);
                            if (id <= 0 || id == before[kind])
                                return false;
                        }
                        return true;
                    },
                    60s);
                boards.Unplug();
                if (!bFound)
                    fail("the board list did not connect the replugged boards");
                else
                    counts.replugs.n += kBoardKinds;
            }
        });
        // The menu: the button brightness (with its refresh), the lock-outs
        // and the panel locks on and off, the diagnostics' restore, the T-bar
        // diagnostics page opened and closed, the custom-row mode, the shift
        // latching, the transition rate.
        run("menu", [&](Lane& l) {
            auto set = [&](const char* szDevice, const char* szProperty, const QVariant& value) {
                pMenu->SetValue(QString::fromLatin1(szDevice), QString::fromLatin1(szProperty), value);
            };
            for (int i = 0; noisy(400ms); ++i)
            {
                Lanes::Step(l, "menu: button brightness");
                set("0", "USR_SetPrefProperty", 1 + i % 4);
                ++counts.brightnessRefreshes.n;
                Lanes::Step(l, "menu: lock-outs");
                for (const char* szLockOut : {"8", "9", "10"})
                {
                    set(szLockOut, "USR_SetPrefProperty", 1);
                    set(szLockOut, "USR_SetPrefProperty", 0);
                    ++counts.lockOuts.n;
                }
                Lanes::Step(l, "menu: panel locks");
                for (const char* szLock : {"HWPanelLock", "HWUserPanelLock"})
                {
                    set("", szLock, QStringLiteral("LOCK_ON"));
                    set("", szLock, QStringLiteral("LOCK_OFF"));
                    ++counts.panelLocks.n;
                }
                Lanes::Step(l, "menu: diagnostics restore");
                set("4", "DG_LedTestMode", 0);
                ++counts.diagnosticsRestores.n;
                Lanes::Step(l, "menu: T-bar diagnostics page");
                set("", "DG_TBAR_Status", 1);
                set("", "DG_TBAR_Status", 0);
                ++counts.tbarPageRestores.n;
                Lanes::Step(l, "menu: custom-row mode");
                set("6", "USR_SetPrefProperty", 1);
                set("6", "USR_SetPrefProperty", 0);
                ++counts.customModes.n;
                Lanes::Step(l, "menu: shift latching and transition rate");
                set("11", "USR_SetPrefProperty", i % 2);
                set("M/E 1", "Trans_Rate", 10 + i % 50);
                counts.menuWrites.n += 2;
            }
        });
        // Memories 11 and 12 stored and recalled through the menu.
        run("menu memories", [&](Lane& l) {
            const QString action = QStringLiteral("MEM_Action");
            for (unsigned i = 0; noisy(600ms); ++i)
            {
                Lanes::Step(l, "menu: memory store or recall");
                const int iMemory = 11 + static_cast<int>(i / 2 % 2);
                const bool bStore = i % 2 == 0;
                pMenu->SetValue(QStringLiteral("Mode"), action, static_cast<int>(bStore ? eStore : eRecall));
                pMenu->SetValue(QStringLiteral("Num"), action, iMemory);
                pMenu->SetValue(QStringLiteral("Enter"), action, iMemory);
                ++(bStore ? counts.menuStores : counts.menuRecalls).n;
            }
        });
        // Remote commands: cuts, auto transitions, memory recalls.
        run("remote commands", [&](Lane& l) {
            const char* const lines[] = {"CUT\r\n", "ATRN\r\n", "PRESET R 11\r\n", "PRESET R 12\r\n"};
            LoopbackClient client(uiRemotePort, 3);
            for (unsigned i = 0; noisy(400ms); ++i)
            {
                Lanes::Step(l, "sending a remote command");
                if (!client.IsOpen() && (!client.Connect() || client.ReadUntil("KC>").empty()))
                    continue;
                if (client.Send(lines[i % std::size(lines)]) && !client.ReadUntil("KC>").empty())
                    ++counts.remoteCommands.n;
            }
        });
        // Console commands of the frame's table (M/E 1's preview source; not
        // its transition level, which a hold's lamps depend on): each runs as
        // an operator's step while the console's server holds its lock.
        run("console", [&](Lane& l) {
            const char* const lines[] = {"BGSRC --bus 0 -x 3\r", "BGSRC --bus 0 -x 4\r"};
            LoopbackClient client(uiConsolePort, 4);
            for (unsigned i = 0; noisy(300ms); ++i)
            {
                Lanes::Step(l, "sending a console command of the frame's table");
                if (!client.IsOpen() && !client.Connect())
                    continue;
                const std::string line = lines[i % std::size(lines)];
                if (client.Send(line) &&
                    client.ReadUntil({}, 300ms).find(line.substr(0, line.find(' ')) + " -e ") != std::string::npos)
                    ++counts.consoleCommands.n;
            }
        });
        // A remote panel's button presses, each on a connection of its own.
        run("remote panel", [&](Lane& l) {
            const std::string reply =
                httpremote::ButtonPressReply(true, QStringLiteral("127.0.0.1")).toStdString();
            for (int i = 0; noisy(250ms); ++i)
            {
                Lanes::Step(l, "pressing a remote panel's button");
                LoopbackClient panel(uiHttpPort, 2);
                if (!panel.Connect())
                    continue;
                const QByteArray request = httpremote::PanelRequest(
                    QStringLiteral("127.0.0.1"), "method=BtnPress&param1=" + QByteArray::number(1 + i % 12));
                if (panel.Send(request.toStdString()) && panel.ReadUntil({}) == reply)
                    ++counts.httpPresses.n;
            }
        });
        // The frame changes by itself and pushes each change.
        run("frame", [&](Lane& l) {
            LoopbackFrameDemo demo(frame);
            while (noisy(100ms))
            {
                Lanes::Step(l, "changing the frame");
                demo.Step();
                ++counts.frameChanges.n;
            }
        });

        // The planned time, then until every kind has run (the joystick and
        // the knobs counted where they arrive, the menu), at most the extension.
        Lanes::Step(lane, "waiting for the traffic");
        auto tally = [&] {
            counts.joystickMoves.n = pCounting ? pCounting->joystickMoves.load() : 0;
            counts.knobTurns.n = pCounting ? pCounting->knobTurns.load() : 0;
        };
        while (!stop)
        {
            std::this_thread::sleep_for(250ms);
            const auto now = std::chrono::steady_clock::now();
            if (now < plannedEnd)
                continue;
            tally();
            if (counts.AllRan() || now >= plannedEnd + kLongestExtension)
                break;
            if (!quiet.exchange(true))
                Lanes::Step(lane, "waiting for the holds, the connects and the replug alone");
        }
        stop = true;
        Lanes::Step(lane, "joining the traffic");
        for (std::thread& t : traffic)
            t.join();
        tally();
        ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        Lanes::Step(lane, "finished");
        lane.done = true;
        ::kill(::getpid(), SIGTERM);
    });
    const int code = process.Exec();
    driver.join();
    process.ShutDown();
    watchdog.Disarm();

    ASSERT_FALSE(traffic.Failed()) << traffic.Failure();
    EXPECT_EQ(code, 0);
    std::string figures;
    counts.ForEach([&](Counted& c) {
        EXPECT_GT(c.n.load(), 0) << c.szKind << " never ran";
        figures += std::string(figures.empty() ? "" : ", ") + std::to_string(c.n.load()) + " " + c.szKind;
    });
    std::printf("[ figures  ] %ld ms of panel traffic: %s\n", static_cast<long>(ran.count()), figures.c_str());
}
} // namespace
