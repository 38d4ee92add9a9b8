// The whole controller, end to end, on loopback: the process started as the
// program starts it, against the loopback frame, with an emulated keyboard
// and transition board on its panel bus and a remote-command client of the
// test's own. Each road an operator takes is driven from outside the
// process, and what crosses the wire is checked byte for byte, whole
// messages: the documents the frame receives, the replies the remote client
// reads, the lamp records the keyboard receives. The boards' events reach
// the panel router through the demonstration's core, which notes when each
// came: a key is let go once its press has been taken.
//
// Normalised, and only these: the keep-alives the main loop sends on its own
// period are left out of the frame's documents; the tally commands and the
// multiviewer's tally colours, which are evaluated on the threads that apply
// the frame's changes, are compared as lists of their own (their place among
// a road's other documents depends on those threads), one repeating the one
// before it folded into it; and of the lamp records, which
// the lamp task repaints, the last record of each lamp and kind is compared.
// The memory's recall document (the whole frame part, some 190 kB) is
// compared by its head, its tail and its first bank's background, and the
// remote recall's with the keypad's whole. Every wait is bounded; the
// program's test has a time limit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "PanelDemoRoads.h"
#include "PanelDemoScript.h"
#include "DeliveryGate.h"
#include "ProcessTestSupport.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "ctrlprocess/ControllerProcess.h"
#include "ctrlprocess/FrameController.h"
#include "ctrlprocess/NetworkServers.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameSubject.h"
#include "hwpanel/PanelMaps.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "memories/TallyMgr.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "remotectrl/ServerThreads.h"
#include "root/FrameSettings.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace std::chrono_literals;
using Docs = std::vector<std::string>;
using Records = std::vector<std::vector<UINT8>>;

constexpr auto kWait = 15s;
// After the documents a road is expected to send have come, a further wait
// in which nothing more may come.
constexpr auto kQuiet = 400ms;

// The first M/E bank's buttons of the default bus map and their crosspoint
// inputs, and the small keyboard's lamps of those buttons.
constexpr int kStartProgrammeButton = 1; // crosspoint input 19
constexpr int kStartPreviewButton = 3;   // 27
constexpr int kPressedButton = 5;        // 43
constexpr int kMemory = 7;
constexpr int kPgmLamp1 = 0x26, kPgmLamp3 = 0x28, kPgmLamp5 = 0x2a;
constexpr int kPvwLamp1 = 0x32, kPvwLamp3 = 0x34, kPvwLamp5 = 0x36;

// --- what the wire carries --------------------------------------------------------------------------

std::string ProgrammeSource(int iInput)
{
    return "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n<BG Num=\"0\">\n"
           "<PGMSrc Num=\"0\">\n<SrcType>0</SrcType>\n<XPTInput>" +
           std::to_string(iInput) + "</XPTInput>\n</PGMSrc>\n</BG>\n</FME>\n</MECard>\n</Frame>";
}
std::string ProgrammeButton(int iButton)
{
    return "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n<BG Num=\"0\">\n"
           "<PGMBtn>" +
           std::to_string(iButton) + "</PGMBtn>\n</BG>\n</FME>\n</MECard>\n</Frame>";
}
// The multiviewer's under-monitor tally colour of windows (window, type).
std::string MultiviewerTally(std::initializer_list<std::pair<int, int>> windows)
{
    std::string doc = "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MVCard Num=\"0\">\n";
    for (auto [window, type] : windows)
        doc += "<MVPIP Num=\"" + std::to_string(window) + "\">\n<UMDClr Num=\"0\">\n<Type>" + std::to_string(type) +
               "</Type>\n</UMDClr>\n</MVPIP>\n";
    return doc + "</MVCard>\n</Frame>";
}
// The system card's tally outputs: "Set" or "Clear" with the outputs' bits.
std::string Tally(const char* szWhat, int iBits)
{
    return std::string("<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<SystemCard Num=\"0\">\n<Tally Num=\"0\">\n<") +
           szWhat + ">" + std::to_string(iBits) + "</" + szWhat + ">\n</Tally>\n</SystemCard>\n</Frame>";
}
std::string BankCommand(const char* szBank, int iNum, const char* szCommand)
{
    return std::string("<") + szBank + " Num=\"" + std::to_string(iNum) + "\">\n<ME Num=\"0\">\n<" + szCommand +
           " />\n</ME>\n</" + szBank + ">\n";
}
std::string Command(const std::string& body)
{
    return "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n" + body + "</MECard>\n</Frame>";
}
const std::string kTBarTo1000 = "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n"
                                "<ME Num=\"0\">\n<Trans Num=\"0\">\n<Pos>1000</Pos>\n</Trans>\n</ME>\n</FME>\n"
                                "</MECard>\n</Frame>";
// After a cut of the half bank its router asks for the bank's sources and
// downstream key again.
const std::string kHalfBankQuery =
    "<Frame Num=\"0\">\n<CmdType>3</CmdType>\n<Query>0</Query>\n<Recursive>1</Recursive>\n<MECard Num=\"0\">\n"
    "<Query>0</Query>\n<Recursive>1</Recursive>\n<HME Num=\"0\">\n<Query>0</Query>\n<Recursive>1</Recursive>\n"
    "<DSK Num=\"0\">\n<Query>0</Query>\n<Recursive>1</Recursive>\n<Key Num=\"0\">\n<Query>2</Query>\n"
    "<Recursive>0</Recursive>\n</Key>\n</DSK>\n<BG Num=\"0\">\n<Query>0</Query>\n<Recursive>1</Recursive>\n"
    "<PSTSrc Num=\"0\">\n<Query>2</Query>\n<Recursive>0</Recursive>\n</PSTSrc>\n<PGMSrc Num=\"0\">\n"
    "<Query>2</Query>\n<Recursive>0</Recursive>\n</PGMSrc>\n</BG>\n</HME>\n</MECard>\n</Frame>";
// A source as a memory's frame part writes it.
std::string StoredSource(const char* szLabel, int iInput)
{
    return std::string("<") + szLabel + " Num=\"0\">\n<Bkt>0</Bkt>\n<XPTInput>" + std::to_string(iInput) +
           "</XPTInput>\n<SrcType>0</SrcType>\n<TestPattern>0</TestPattern>\n<MatteY>4096</MatteY>\n"
           "<MatteCr>32769</MatteCr>\n<MatteCb>32769</MatteCb>\n<MatteSrc>-1</MatteSrc>\n</" +
           szLabel + ">\n";
}
// A memory's recall: the frame part as one document of the preset kind.
const std::string kRecallHead = "<Frame Num=\"0\">\n<StgVrsn>08.05.09</StgVrsn>\n<MECard Num=\"0\">\n";
const std::string kRecallTail = "<CmdType>6</CmdType>\n</Frame>";

// A lamp record of the small keyboard: its state (on), or its colour.
std::vector<UINT8> LampOn(int iLamp) { return {0x01, 0x03, static_cast<UINT8>(iLamp), 0x00, 0x01, 0x00, 0x00, 0x00}; }
std::vector<UINT8> LampColour(int iLamp, UINT8 r, UINT8 g)
{
    return {0x01, 0x01, static_cast<UINT8>(iLamp), 0x00, r, g, 0x00, 0xff};
}
// A programme button on air, a preview button chosen, a button neither.
Records OnAir(int iLamp) { return {LampColour(iLamp, 0xb0, 0x33), LampOn(iLamp)}; }
Records Preview(int iLamp) { return {LampColour(iLamp, 0x00, 0xc3), LampOn(iLamp)}; }
Records Dim(int iLamp) { return {LampColour(iLamp, 0x08, 0x05), LampOn(iLamp)}; }
// Lamp records in the order NewLamps gives them.
Records Lamps(std::initializer_list<Records> lamps)
{
    Records out;
    for (const Records& l : lamps)
        out.insert(out.end(), l.begin(), l.end());
    return out;
}

bool IsKeepAlive(const std::string& doc) { return doc.find("<CmdType>5</CmdType>") != std::string::npos; }
// A tally command, and a settings document of the multiviewer's tally
// colours alone (a memory's frame part holds those colours too).
bool IsTally(const std::string& doc)
{
    return doc.rfind("<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<SystemCard Num=\"0\">\n<Tally Num=\"0\">\n", 0) == 0;
}
bool IsMultiviewerTally(const std::string& doc)
{
    const std::string head = "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MVCard Num=\"0\">\n";
    if (doc.rfind(head, 0) != 0)
        return false;
    // Nothing but windows' colour types.
    std::string rest = doc.substr(head.size());
    for (const char* szAllowed : {"<MVPIP Num=", "<UMDClr Num=\"0\">", "<Type>", "</Type>", "</UMDClr>", "</MVPIP>",
                                  "</MVCard>", "</Frame>"})
        for (size_t at = rest.find(szAllowed); at != std::string::npos; at = rest.find(szAllowed))
            rest.erase(at, std::char_traits<char>::length(szAllowed));
    return rest.find('<') == std::string::npos;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class EndToEnd : public testing::Test
{
protected:
    EndToEnd()
    {
        ResetProcessState();
        SetInitialQueryStateDone(false);
        frame.UseModel(&model);
        AimLinksAt(frame.Addr(), frame.Port(LoopbackFrame::kMain), frame.Port(LoopbackFrame::kAsync),
                   frame.Port(LoopbackFrame::kFast));
        keyboard = boards.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
        transition = boards.Add(1, 3, BOARD_TYPE_SM_TRANSITION);
    }
    ~EndToEnd() override
    {
        // The tally manager outlives the test; the gate reads the test's link.
        if (TallyMgr* pTally = FindTallyMgr())
            pTally->SetSendGate(nullptr);
        frame.UseModel(nullptr);
        ResetProcessState();
    }

    // The frame's programme and preview on the sources of two buttons.
    void SetFrameSources(XPTInput ePgm, XPTInput ePst)
    {
        model.Change([&](FrameSettings& s) {
            BGSettings& bg = s.m_MECardSettings.m_FMESettings[0].m_BGSettings;
            bg.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
            bg.m_PGMSrcSettings.SetXPTInput(ePgm);
            bg.m_PSTSrcSettings.SetSrcType(SrcType_XPTInput);
            bg.m_PSTSrcSettings.SetXPTInput(ePst);
        });
    }
    XPTInput FrameProgramme()
    {
        XPTInput e = XPTInput_TEST_IN;
        model.Read([&](FrameSettings& s, FrameStatus&) {
            e = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
        });
        return e;
    }
    XPTInput FramePreview()
    {
        XPTInput e = XPTInput_TEST_IN;
        model.Read([&](FrameSettings& s, FrameStatus&) {
            e = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PSTSrcSettings.GetXPTInput();
        });
        return e;
    }
    static XPTInput MirrorProgramme()
    {
        Frame* pFrame = StartFrameMgr();
        auto guard = pFrame->ModelGuard();
        return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
    }
    static XPTInput ButtonSource(int iButton)
    {
        CtrlBusElement e;
        GetBusTranslator()->GetInputInfo(iButton, &e, true);
        return e.sFrameInputInfo.eInputNum;
    }

    // The controller started; roads runs on a thread of its own once the
    // frame is mirrored and both boards listen; then a SIGTERM ends the
    // process in order.
    void Run(const std::function<void(ControllerProcess&)>& roads)
    {
        ControllerSetup setup;
        setup.pFiles = &files;
        setup.pRunner = &runner;
        setup.links = links.Get();
        setup.settings.touchControllerScript = QStringLiteral("/opt/zrm/Tsharc304c/boot.tsharc");
        UseLoopbackServers(setup.settings);
        setup.settings.bManageNetworkInterfaces = false;
        setup.makeGui = [] { return std::make_unique<RecordingGuiControl>(); };
        setup.pBoardBus = &boards;
        setup.pUsbTree = &usbTree;
        setup.pCtrlMain = &core;
        LogCapture log;
        m_pLog = &log;
        ControllerProcess process(std::move(setup));
        char name[] = "zrmcontroller";
        char* argv[] = {name, nullptr};
        process.StartUp(1, argv);
        SafetyTimer safety(120000);
        std::thread driver([&] {
            if (WaitUntil([&] { return IsInitialQueryStateDone() && MirrorProgramme() == FrameProgramme(); }, kWait) &&
                Listening(*keyboard) && Listening(*transition))
                roads(process);
            else
                ADD_FAILURE() << "the frame was not mirrored or a board did not listen";
            ::kill(::getpid(), SIGTERM);
        });
        const int code = process.Exec();
        driver.join();
        safety.stop();
        EXPECT_EQ(code, 0);
        process.ShutDown();
        m_pLog = nullptr;
        std::vector<std::string> texts;
        for (const LogLine& line : log.Lines())
            texts.push_back(line.text);
        EXPECT_FALSE(texts.empty());
        if (!texts.empty())
            EXPECT_EQ(texts.back(), "Exiting main complete.");
    }

    // Until the board's threads read; then past the three reads each board
    // drops when its listening starts, and past the documents and lamps of
    // the boards' start.
    bool Listening(EmulatedBoard& board)
    {
        if (!WaitUntil([&] { return board.WaitUntilIdle(10ms); }, kWait))
            return false;
        for (int i = 0; i < 3; ++i)
            board.PushRecords({InputRecord{PanelUsage(kUsageKey), 1}});
        return board.WaitUntilIdle(kWait);
    }
    // A key held until its press has reached the controller, then let go,
    // until its release has too. The board's key thread compares the keys'
    // states pass by pass, and a pass may come long after the key went down
    // (while that thread hands over the changes of the key before): a key
    // let go before a pass has seen it down is never pressed.
    void Press(EmulatedBoard& board, int iKey, ePanelType ePanel, int iObj, int iIndex)
    {
        ASSERT_GE(iKey, 0);
        const PanelDemoTap tap = TapKey(core, board, iKey, ePanel, iObj, iIndex,
                                        [](const std::function<bool()>& c) { return WaitUntil(c, kWait); });
        ASSERT_TRUE(tap.down) << "key " << iKey << ": its press did not reach the controller";
        ASSERT_TRUE(tap.up) << "key " << iKey << ": its release did not reach the controller";
    }
    void ProgrammePress(int iButton)
    {
        Press(*keyboard, SmallKeyboardKeyOf(ME_BUS_PGM_IN_BTN, iButton), MIXER_PANEL, ME_BUS_PGM_IN_BTN, iButton);
    }
    void KeypadPress(eEMEMObj eObj, int iIndex)
    {
        Press(*transition, MemoryKeypadKeyOf(eObj, iIndex), EMEM_PANEL, eObj, iIndex);
    }

    // Until the changes raised so far have reached their observers. A
    // board's key is handled under the hardware mutex, and the changes it
    // raises are queued before that ends; they are handed over by whichever
    // thread delivers then, which may be later. A step queued after them
    // runs once they have been delivered.
    void AwaitDelivery()
    {
        {
            GenericMutexLock hardware(*GetHWMutex());
        }
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        {
            FrameEventHold hold;
            FrameEventHold::RunAfterRelease([delivered] { delivered->store(true); });
        }
        ASSERT_TRUE(WaitUntil([&] { return delivered->load(); }, kWait)) << "the changes were not delivered";
    }
    // STR or RCL, the memory's number and ENTER on the transition board's
    // keypad, each key once the memory manager shows the one before it
    // taken (as an operator reads the keypad's display). The keypad takes a
    // digit as the memory's number only once it has heard the new mode
    // from the manager, which comes as a change: the digit waits for it.
    void Keypad(eEMEMObj eFunction, tag_eMemoryStoreRecall eMode)
    {
        PresetMgr* pPresets = GetPresetMgr();
        ASSERT_NO_FATAL_FAILURE(KeypadPress(eFunction, 0));
        ASSERT_TRUE(WaitUntil([&] { return pPresets->GetActiveMode() == eMode; }, kWait)) << "mode " << eMode;
        ASSERT_NO_FATAL_FAILURE(AwaitDelivery());
        ASSERT_NO_FATAL_FAILURE(KeypadPress(EMEM_NUMBER_BTN, kMemory));
        ASSERT_TRUE(WaitUntil([&] { return pPresets->GetActiveMemoryNum() == kMemory; }, kWait))
            << "memory " << pPresets->GetActiveMemoryNum();
        ASSERT_NO_FATAL_FAILURE(KeypadPress(EMEM_ENTER_BTN, 0));
    }

    // What a road sent the frame: the documents a link received since the
    // last call, keep-alives left out, with the tally commands and the
    // multiviewer's tally colours apart, once `docs` documents and `tallies`
    // tally commands have come and nothing more came for a while. Those two
    // are evaluated on the threads that apply the frame's changes, so their
    // place among the road's documents varies; one repeating the one before
    // it (a later change evaluated the same) is folded into it.
    struct Sent
    {
        Docs docs;
        Docs tallies;
        Docs colours;
    };
    Sent Take(LoopbackFrame::Link link, size_t docs, size_t tallies = 0)
    {
        auto collect = [&] {
            Sent sent;
            const Docs all = frame.Received(link);
            std::string lastTally = m_lastTally;
            std::string lastColour = m_lastColour;
            for (size_t i = m_seen[link]; i < all.size(); ++i)
            {
                if (IsKeepAlive(all[i]))
                    continue;
                if (IsTally(all[i]))
                {
                    if (all[i] != lastTally)
                        sent.tallies.push_back(lastTally = all[i]);
                }
                else if (IsMultiviewerTally(all[i]))
                {
                    if (all[i] != lastColour)
                        sent.colours.push_back(lastColour = all[i]);
                }
                else
                    sent.docs.push_back(all[i]);
            }
            return sent;
        };
        WaitUntil(
            [&] {
                const Sent sent = collect();
                return sent.docs.size() >= docs && sent.tallies.size() >= tallies;
            },
            kWait);
        std::this_thread::sleep_for(kQuiet);
        Sent sent = collect();
        m_seen[link] = frame.Received(link).size();
        if (!sent.tallies.empty())
            m_lastTally = sent.tallies.back();
        if (!sent.colours.empty())
            m_lastColour = sent.colours.back();
        return sent;
    }
    // Until the frame has received nothing but keep-alives for a second and
    // a half (bounded).
    void Settle()
    {
        auto count = [&] {
            const Docs all = frame.Received(LoopbackFrame::kMain);
            return std::count_if(all.begin(), all.end(), [](const std::string& d) { return !IsKeepAlive(d); });
        };
        const auto end = std::chrono::steady_clock::now() + kWait;
        auto seen = count();
        auto quietSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end && std::chrono::steady_clock::now() - quietSince < 1500ms)
        {
            std::this_thread::sleep_for(50ms);
            if (const auto now = count(); now != seen)
            {
                seen = now;
                quietSince = std::chrono::steady_clock::now();
            }
        }
    }
    void SkipDocs()
    {
        for (int l = 0; l < LoopbackFrame::kLinkCount; ++l)
            m_seen[l] = frame.Received(static_cast<LoopbackFrame::Link>(l)).size();
    }
    // The keyboard's lamp records since the last call for the lamps given:
    // of each lamp and kind of record the last one (the lamp task paints a
    // lamp again with what it holds), ordered by lamp and kind.
    Records NewLamps(std::initializer_list<int> lamps)
    {
        const Records all = keyboard->RecordsOfKind(kRecordLED);
        std::map<std::pair<int, int>, std::vector<UINT8>> last;
        for (size_t i = m_lampsSeen; i < all.size(); ++i)
        {
            const std::vector<UINT8>& r = all[i];
            if (r.size() < sizeof(sLEDControlStructure))
                continue;
            sLEDControlStructure led;
            std::memcpy(&led, r.data(), sizeof led);
            if (std::find(lamps.begin(), lamps.end(), led.num) != lamps.end())
                last[{led.num, led.subCmd}] = r;
        }
        m_lampsSeen = all.size();
        Records out;
        for (auto& [key, record] : last)
            out.push_back(record);
        return out;
    }
    void SkipLamps() { m_lampsSeen = keyboard->RecordsOfKind(kRecordLED).size(); }

    LoopbackFrameModel model;
    LoopbackFrame frame{"127.0.0.1"};
    TestLinks links;
    TempFolder host;
    CountingFiles files{host.Str()};
    RecordingRunner runner;
    FakeNics nics;
    EmulatedBus boards;
    NoUsbTree usbTree;
    std::shared_ptr<EmulatedBoard> keyboard;
    std::shared_ptr<EmulatedBoard> transition;
    // Outlives each run's panel manager, which reports to it.
    PanelDemoCore core;
    size_t m_seen[LoopbackFrame::kLinkCount] = {};
    std::string m_lastTally;
    std::string m_lastColour;
    LogCapture* m_pLog = nullptr;
    size_t m_lampsSeen = 0;
};


// The demonstration's roads, in its order: a programme button pressed on the
// emulated keyboard, the T-bar moved on the emulated transition board, CUT
// and ATRN from a remote-command client, a memory stored on the transition
// board's keypad, the programme changed, the memory recalled on the keypad
// and again by the remote command PRESET; then the shutdown. The loopback
// frame carries out what it gets (a cut or an auto transition swaps a
// bank's programme and preview), so that what the controller mirrors, lights
// and tallies follows the frame.
TEST_F(EndToEnd, TheDemonstrationsRoadsCrossTheWireByteForByte)
{
    SetFrameSources(XPTInput(19), XPTInput(27));
    Run([&](ControllerProcess& process) {
        // The default bus map's buttons are the ones the expected bytes name.
        ASSERT_EQ(ButtonSource(kStartProgrammeButton), XPTInput(19));
        ASSERT_EQ(ButtonSource(kStartPreviewButton), XPTInput(27));
        ASSERT_EQ(ButtonSource(kPressedButton), XPTInput(43));
        ASSERT_EQ(SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, kPressedButton), kPgmLamp5);
        ASSERT_EQ(SmallKeyboardLamp(ME_BUS_PVW_IN_BTN, kStartPreviewButton), kPvwLamp3);
        // Tally output 1 (bit 0) is on while button 5's source is on M/E 1's
        // programme (bus index 1). The process's links are the test's: the
        // send gate looks at the test's main link.
        GetTallyMgr()->SetSendGate([this] { return links.main.IsSocketOpen(); });
        ASSERT_EQ(GetTallyMgr()->SetTallyXptInput(0, 43, Native_Input_Module, 1, 5, 0), 0);
        ASSERT_EQ(GetTallyMgr()->AddTallyOutput(0, 1, 14, 0), 0);
        // What start-up and the boards' arrival sent has ended: nothing new
        // for a while.
        Settle();
        Sent sent = Take(LoopbackFrame::kMain, 0);
        SkipLamps();
        auto lamps = [&] { return NewLamps({kPgmLamp1, kPgmLamp3, kPgmLamp5, kPvwLamp1, kPvwLamp3, kPvwLamp5}); };

        // A programme press: the source, the multiviewer's tally colour and
        // the bank's button; the tally and the lamps follow.
        ASSERT_NO_FATAL_FAILURE(ProgrammePress(kPressedButton));
        sent = Take(LoopbackFrame::kMain, 2, 1);
        EXPECT_EQ(sent.docs, (Docs{ProgrammeSource(43), ProgrammeButton(5)}));
        EXPECT_EQ(sent.colours, Docs{MultiviewerTally({{9, 4}, {13, 10}})});
        EXPECT_EQ(sent.tallies, Docs{Tally("Set", 1)});
        EXPECT_EQ(lamps(), Lamps({Dim(kPgmLamp1), OnAir(kPgmLamp5)}));
        EXPECT_EQ(FrameProgramme(), XPTInput(43));
        EXPECT_TRUE(WaitUntil([&] { return MirrorProgramme() == XPTInput(43); }, kWait));

        // The T-bar goes out on the fast link alone.
        transition->PushRecords({InputRecord{PanelUsage(kUsageTBar0), 1000}});
        EXPECT_EQ(Take(LoopbackFrame::kFast, 1).docs, Docs{kTBarTo1000});
        EXPECT_TRUE(Take(LoopbackFrame::kMain, 0).docs.empty());

        // The remote-command client: the prompt, then CUT and ATRN, each
        // answered by the prompt alone. CUT cuts each bank in a document of
        // its own, ATRN sends one document for all three.
        ASSERT_TRUE(WaitUntil([&] { return process.GetNetworkServers()->RemoteCtrl()->ListeningPort() != 0; }, kWait));
        RemoteCommandLine client(INADDR_LOOPBACK, process.GetNetworkServers()->RemoteCtrl()->ListeningPort(), kWait);
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(client.Reply(), "KC>");
        EXPECT_EQ(client.Send("CUT\r\n"), "KC>");
        sent = Take(LoopbackFrame::kMain, 4, 1);
        EXPECT_EQ(sent.docs, (Docs{Command(BankCommand("FME", 0, "Cut")), Command(BankCommand("FME", 1, "Cut")),
                                   Command(BankCommand("HME", 0, "Cut")), kHalfBankQuery}));
        EXPECT_EQ(sent.colours, Docs{MultiviewerTally({{11, 10}, {13, 9}})});
        EXPECT_EQ(sent.tallies, Docs{Tally("Clear", 1)});
        EXPECT_EQ(lamps(), Lamps({OnAir(kPgmLamp3), Dim(kPgmLamp5), Dim(kPvwLamp3), Preview(kPvwLamp5)}));
        EXPECT_EQ(FrameProgramme(), XPTInput(27));
        EXPECT_EQ(FramePreview(), XPTInput(43));

        EXPECT_EQ(client.Send("ATRN\r\n"), "KC>");
        sent = Take(LoopbackFrame::kMain, 1, 1);
        EXPECT_EQ(sent.docs, Docs{Command(BankCommand("FME", 0, "AutoTrans") + BankCommand("FME", 1, "AutoTrans") +
                                          BankCommand("HME", 0, "AutoTrans"))});
        EXPECT_EQ(sent.colours, Docs{MultiviewerTally({{11, 9}, {13, 10}})});
        EXPECT_EQ(sent.tallies, Docs{Tally("Set", 1)});
        EXPECT_EQ(lamps(), Lamps({Dim(kPgmLamp3), OnAir(kPgmLamp5), Preview(kPvwLamp3), Dim(kPvwLamp5)}));
        EXPECT_EQ(FrameProgramme(), XPTInput(43));
        EXPECT_EQ(FramePreview(), XPTInput(27));

        // A memory stored on the keypad (STR, 7, ENTER): the controller
        // writes its two files and sends the frame nothing.
        ASSERT_NO_FATAL_FAILURE(Keypad(EMEM_STR_BTN, eStore));
        const std::filesystem::path memories = std::filesystem::path(GetFilePath()) / "MEM";
        // Stored once the memory manager has ended the store and knows the
        // memory (a keypad pressed before then is not listened to).
        EXPECT_TRUE(WaitUntil(
            [&] {
                PresetMgr* pPresets = FindPresetMgr();
                return pPresets && !pPresets->GetProcessDataInProgress() && pPresets->Exist(kMemory);
            },
            kWait));
        EXPECT_FALSE(ReadFile(memories / "MEMFrame7.txt").empty());
        EXPECT_FALSE(ReadFile(memories / "MEMCtrl7.txt").empty());
        sent = Take(LoopbackFrame::kMain, 0);
        EXPECT_TRUE(sent.docs.empty());
        EXPECT_TRUE(sent.tallies.empty());
        EXPECT_TRUE(sent.colours.empty());

        // The programme changed away from the stored one.
        ASSERT_NO_FATAL_FAILURE(ProgrammePress(kStartProgrammeButton));
        sent = Take(LoopbackFrame::kMain, 2, 1);
        EXPECT_EQ(sent.docs, (Docs{ProgrammeSource(19), ProgrammeButton(1)}));
        EXPECT_EQ(sent.colours, Docs{MultiviewerTally({{9, 10}, {13, 4}})});
        EXPECT_EQ(sent.tallies, Docs{Tally("Clear", 1)});
        EXPECT_EQ(lamps(), Lamps({OnAir(kPgmLamp1), Dim(kPgmLamp5)}));
        EXPECT_EQ(FrameProgramme(), XPTInput(19));

        // The memory recalled on the keypad (RCL, 7, ENTER): the frame part
        // as one preset document, whose M/E 1 background holds the stored
        // programme and preview; the frame takes it and the programme
        // returns, with its tally and lamp.
        ASSERT_NO_FATAL_FAILURE(Keypad(EMEM_RCL_BTN, eRecall));
        sent = Take(LoopbackFrame::kMain, 1, 1);
        if (sent.docs.size() != 1u) // what the memory manager logged, to tell why
            for (const LogLine& line : m_pLog->Lines())
                if (line.text.find("Preset") != std::string::npos)
                    std::printf("controller: %s\n", line.text.c_str());
        ASSERT_EQ(sent.docs.size(), 1u);
        const std::string recall = sent.docs[0];
        EXPECT_EQ(recall.substr(0, kRecallHead.size()), kRecallHead);
        ASSERT_GE(recall.size(), kRecallTail.size());
        EXPECT_EQ(recall.substr(recall.size() - kRecallTail.size()), kRecallTail);
        const std::string background = "<FME Num=\"0\">\n";
        const size_t bank = recall.find(background);
        ASSERT_NE(bank, std::string::npos);
        const size_t bg = recall.find("<BG Num=\"0\">\n", bank);
        ASSERT_NE(bg, std::string::npos);
        const std::string expectedBg = "<BG Num=\"0\">\n<Arm>1</Arm>\n" + StoredSource("PSTSrc", 27) +
                                       StoredSource("PGMSrc", 43) + "</BG>\n";
        EXPECT_EQ(recall.substr(bg, expectedBg.size()), expectedBg);
        EXPECT_EQ(sent.tallies, Docs{Tally("Set", 1)});
        // The multiviewer's colours come back with the memory's own document.
        EXPECT_TRUE(sent.colours.empty());
        // Window 13 (button 5's source) in the programme's colour, type 10.
        const size_t window = recall.find("<MVPIP Num=\"13\">\n");
        ASSERT_NE(window, std::string::npos);
        const std::string windowPart = recall.substr(window, recall.find("</MVPIP>", window) - window);
        EXPECT_NE(windowPart.find("\n<UMDClr Num=\"0\">\n<Type>10</Type>\n"), std::string::npos) << windowPart;
        EXPECT_EQ(lamps(), Lamps({Dim(kPgmLamp1), OnAir(kPgmLamp5), Preview(kPvwLamp3)}));
        EXPECT_EQ(FrameProgramme(), XPTInput(43));
        EXPECT_EQ(FramePreview(), XPTInput(27));
        EXPECT_TRUE(WaitUntil([&] { return MirrorProgramme() == XPTInput(43); }, kWait));

        // The same memory by the remote command: the same document; a
        // memory that does not exist is refused (10) and nothing is sent.
        EXPECT_EQ(client.Send("PRESET R 7\r\n"), "KC>");
        sent = Take(LoopbackFrame::kMain, 1);
        EXPECT_EQ(sent.docs, Docs{recall});
        EXPECT_EQ(client.Send("PRESET R 8\r\n"), "!ERR_10\r\nKC>");
        EXPECT_TRUE(Take(LoopbackFrame::kMain, 0).docs.empty());

        // A recall of an existing memory that fails is answered with the
        // recall's error, and nothing is sent: memory 0, which no recall
        // takes (-9989), a memory whose frame file is cut short (-7993), and
        // one whose two files are of different stores (-7993).
        const std::string ctrl7 = ReadFile(memories / "MEMCtrl7.txt");
        const std::string frame7 = ReadFile(memories / "MEMFrame7.txt");
        const std::string otherStore =
            std::regex_replace(frame7, std::regex("<MemPair>[^<]*</MemPair>"), "<MemPair>another store</MemPair>");
        const struct
        {
            int iMemory;
            std::string frame;
            const char* szReply;
        } failures[] = {
            {0, frame7, "!ERR_10\r\nKC>"},
            {9, frame7.substr(0, frame7.size() / 2), "!ERR_3\r\nKC>"},
            {10, otherStore, "!ERR_3\r\nKC>"},
        };
        for (const auto& f : failures)
        {
            const std::string number = std::to_string(f.iMemory);
            WriteFile(memories / ("MEMCtrl" + number + ".txt"), ctrl7);
            WriteFile(memories / ("MEMFrame" + number + ".txt"), f.frame);
            EXPECT_EQ(client.Send("PRESET R " + number + "\r\n"), f.szReply) << "memory " << number;
            EXPECT_TRUE(Take(LoopbackFrame::kMain, 0).docs.empty()) << "memory " << number;
        }
    });
}


// An all-bank AUTO or CUT from the menu (its property write) or from a
// remote-command client, while another thread is busy handing the change
// notices over (a delivery held in an observer): the write takes its turn,
// so what the transition map's button asks of each bank is done on the
// write's own thread before the write returns or is answered: AUTO's three
// banks in the write's one document, CUT's three cuts each in its own.
TEST_F(EndToEnd, AnAllBankAutoOrCutFromTheMenuOrARemoteCommandIsCarriedOutWithinItsStep)
{
    SetFrameSources(XPTInput(19), XPTInput(27));
    Run([&](ControllerProcess& process) {
        FrameController* pMenu = process.GetFrameController();
        ASSERT_NE(pMenu, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return process.GetNetworkServers()->RemoteCtrl()->ListeningPort() != 0; }, kWait));
        RemoteCommandLine client(INADDR_LOOPBACK, process.GetNetworkServers()->RemoteCtrl()->ListeningPort(), kWait);
        ASSERT_TRUE(client.Connected());
        ASSERT_EQ(client.Reply(), "KC>");
        const Docs autoAll{Command(BankCommand("FME", 0, "AutoTrans") + BankCommand("FME", 1, "AutoTrans") +
                                   BankCommand("HME", 0, "AutoTrans"))};
        const Docs cutAll{Command(BankCommand("FME", 0, "Cut")), Command(BankCommand("FME", 1, "Cut")),
                          Command(BankCommand("HME", 0, "Cut"))};
        const struct
        {
            const char* szDoor;
            std::function<void()> step;
            const Docs& expected;
        } doors[] = {
            {"menu AUTO",
             [&] { pMenu->SetValue(QStringLiteral("ALL"), QStringLiteral("Trans_Auto"), QStringLiteral("1")); },
             autoAll},
            {"menu CUT",
             [&] { pMenu->SetValue(QStringLiteral("ALL"), QStringLiteral("Trans_Cut"), QStringLiteral("1")); },
             cutAll},
            {"remote ATRN", [&] { EXPECT_EQ(client.Send("ATRN\r\n"), "KC>"); }, autoAll},
            {"remote CUT", [&] { EXPECT_EQ(client.Send("CUT\r\n"), "KC>"); }, cutAll},
        };
        for (const auto& door : doors)
        {
            SCOPED_TRACE(door.szDoor);
            Settle();
            const size_t uiBefore = frame.Received(LoopbackFrame::kMain).size();
            // The bank commands the frame had received when the step ended.
            Docs atReturn;
            std::atomic<bool> bReturned{false};
            {
                deliverytest::DeliveryGate busy;
                ASSERT_TRUE(busy.Closed());
                std::thread step([&] {
                    door.step();
                    const Docs all = frame.Received(LoopbackFrame::kMain);
                    for (size_t i = uiBefore; i < all.size(); ++i)
                        if (all[i].rfind("<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n", 0) == 0)
                            atReturn.push_back(all[i]);
                    bReturned = true;
                });
                // The step waits for its turn (or, not taking one, returns).
                EXPECT_TRUE(WaitUntil([&] { return FrameEventTurn::Waiting() > 0 || bReturned.load(); }, kWait));
                busy.Open();
                step.join();
            }
            EXPECT_EQ(atReturn, door.expected);
            Take(LoopbackFrame::kMain, 0);
        }
    });
}

} // namespace
