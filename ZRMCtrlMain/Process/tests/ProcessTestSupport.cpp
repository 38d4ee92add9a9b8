/*
 * Shared fakes and helpers for the controller process tests. A global environment gives each test
 * program one Qt application, a throwaway store folder, delays that return at once, and a panel
 * configuration with no boards. The recording fakes (runner, clock, call log, network interfaces,
 * panel) keep their logs behind mutexes, so a test can read them while other threads still write.
 * Several helpers install themselves in process-wide slots when built and restore or clear those
 * slots when destroyed, so their lifetimes must nest. LoopbackProcessFixture resets process-wide
 * state, aims the frame links at a loopback frame and builds a controller setup from these fakes,
 * while the document helpers compare mirror and model values line by line.
 */
#include "ProcessTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QCoreApplication>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>

#include "NonVolatileStorage/NVMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "DocumentLines.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "LoopbackProcessFixture.h"
#include "ethernet/CEnetSocket.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "platform/TimeDelay.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

#if defined(__SANITIZE_THREAD__)
// The program's test starts the controller through QProcess, which forks
// this threaded process and execs at once; ThreadSanitizer would otherwise
// stop the child for creating threads between the two.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}
#endif

namespace
{

// Every test program of the process: one Qt application, a store folder of
// its own (set before the first store is made) and no real 150 ms waits.
class ProcessTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_pFolder = std::make_unique<TempFolder>();
        SetFilePath(m_pFolder->Str());
        // QCoreApplication keeps references to argc and argv for its whole life, so these are
        // static rather than locals that would vanish when SetUp returns.
        static int argc = 1;
        static char name[] = "ctrlprocess_tests";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        // The hook ignores the requested delay, so every timed wait in the process returns at
        // once.
        SetTimeDelayHook([](UINT16) {});
        // A panel manager made on first use has no boards and no store.
        SetHWPanelConfig(NoBoardsPanelConfig());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the hook goes first, then the application, and the folder
        // is removed last.
        SetTimeDelayHook(nullptr);
        m_pApp.reset();
        m_pFolder.reset();
    }

private:
    std::unique_ptr<TempFolder> m_pFolder;
    std::unique_ptr<QCoreApplication> m_pApp;
};

// The socket of an address a test must never reach: it never connects.
class UnreachableSocket : public EnetSocket
{
public:
    UnreachableSocket() : EnetSocket(Unconnected{}, 0, 0) {}
    // Because Open fails with eERR_UI_OPEN_FAILED, any attempt to connect to a non-loopback
    // address fails on the spot.
    eSysErrors Open() override { return eERR_UI_OPEN_FAILED; }
};

// gtest takes ownership of the environment; registering it during static initialisation makes it
// run before any test in the program.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ProcessTestEnvironment);

} // namespace

TempFolder::TempFolder()
{
    std::random_device rd;
    // The process id and a random number together keep folder names distinct across parallel test
    // programs and across folders made in one process.
    m_path = std::filesystem::temp_directory_path() /
             ("zrm-process-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails; any leftovers
    // stay behind silently.
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::Write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path file = m_path / relative;
    // Parent folders are made first, so nested paths such as "etc/network/interfaces" work in a
    // fresh folder; the text is written byte for byte.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Records the request under the lock but calls onSleep after releasing it, so the hook may call
// Sleeps or Clear without deadlocking on the non-recursive mutex. Only a nonzero m_realMs waits
// for real, and that wait ends early on a stop. The result is false once a stop is requested.
bool CountingClock::Sleep(unsigned ms, StopSignal& stop)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sleeps.push_back(ms);
    }
    if (onSleep)
        onSleep(ms);
    if (m_realMs)
        stop.WaitFor(m_realMs);
    return !stop.IsRequested();
}

std::vector<unsigned> CountingClock::Sleeps() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sleeps;
}

unsigned long long CountingClock::Total() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The sum is kept in unsigned long long, so many long sleeps cannot overflow it.
    unsigned long long total = 0;
    for (unsigned ms : m_sleeps)
        total += ms;
    return total;
}

void CountingClock::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_sleeps.clear();
}

std::vector<std::string> CallLog::Calls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

void CallLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.clear();
}

void CallLog::Record(std::string call)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(std::move(call));
}

// Stores program and arguments as one space-joined line, for example "/sbin/ifconfig eth1 down",
// together with its timeout. onRun runs outside the lock so it can read Runs, and the call answers
// with whatever exitCode the test has set.
int RecordingRunner::Run(const QString& program, const QStringList& args, int iTimeoutMs)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string line = program.toStdString();
        for (const QString& a : args)
            line += " " + a.toStdString();
        m_runs.push_back(line);
        m_timeouts.push_back(iTimeoutMs);
    }
    if (onRun)
        onRun();
    return exitCode;
}

int RecordingRunner::RunForOutput(const QString& program, const QStringList& args, int iTimeoutMs,
                                  QByteArray* pOutput)
{
    // Logged and hooked exactly like Run; the canned output is copied into *pOutput afterwards,
    // even when exitCode reports failure.
    const int iResult = Run(program, args, iTimeoutMs);
    *pOutput = output;
    return iResult;
}

std::vector<std::string> RecordingRunner::Runs() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_runs;
}

std::vector<int> RecordingRunner::Timeouts() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_timeouts;
}

// Installs itself as the process-wide manager and remembers the one it replaced, which the
// destructor puts back, so FakeNics objects must be destroyed in reverse order of creation.
FakeNics::FakeNics() : m_pPrevious(SetBNicManager(this)) {}
FakeNics::~FakeNics() { SetBNicManager(m_pPrevious); }

QString FakeNics::getMacAddress(eNICNum e)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Any number other than NIC0, including NIC_TOTAL or a negative one, reads slot 1.
    return m_nics[e == NIC0 ? 0 : 1].mac;
}

QHostAddress FakeNics::getActiveNicAddress(eNICNum e, QAbstractSocket::NetworkLayerProtocol)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nics[e == NIC0 ? 0 : 1].address;
}

QHostAddress FakeNics::getActiveNicNetmask(eNICNum e, QAbstractSocket::NetworkLayerProtocol)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nics[e == NIC0 ? 0 : 1].netmask;
}

bool FakeNics::isRunning(eNICNum e)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nics[e == NIC0 ? 0 : 1].bRunning;
}

bool FakeNics::isUp(eNICNum e)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nics[e == NIC0 ? 0 : 1].bUp;
}

bool FakeNics::isStatic(eNICNum e)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nics[e == NIC0 ? 0 : 1].bStatic;
}

void FakeNics::restartAutoNegotiation(eNICNum e)
{
    GenericMUTEX* pFrameComm = GetFrameCommMutex();
    // Captured before taking m_lock: true only when the caller holds the hardware mutex and the
    // frame-comm mutex and the auto-negotiation flag is set. A missing frame-comm mutex counts as
    // not held.
    restartUnderLocks = GetHWMutex()->HeldByCaller() && pFrameComm && pFrameComm->HeldByCaller() &&
                        GetAutoNegotiationInProgress();
    Record("renegotiate " + std::to_string(e));
    std::lock_guard<std::mutex> lock(m_lock);
    Nic& nic = m_nics[e == NIC0 ? 0 : 1];
    // The running state after a restart is the one the test preset in bRunningAfterRestart.
    nic.bRunning = nic.bRunningAfterRestart;
}

void FakeNics::setStaticNicAddress(eNICNum e, const QHostAddress& a)
{
    // The static setters only log the call; the stored record is left unchanged.
    Record("address " + std::to_string(e) + " " + a.toString().toStdString());
}

void FakeNics::setStaticNicNetmask(eNICNum e, const QHostAddress& a)
{
    Record("netmask " + std::to_string(e) + " " + a.toString().toStdString());
}

void FakeNics::setStaticNicDefaultGateway(eNICNum e, const QHostAddress& a)
{
    Record("gateway " + std::to_string(e) + " " + a.toString().toStdString());
}

void FakeNics::Set(eNICNum e, const Nic& nic)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nics[e == NIC0 ? 0 : 1] = nic;
}

HWPanelConfig NoBoardsPanelConfig()
{
    // Static, so the pointers in every returned configuration stay valid after this function
    // returns.
    static NoBoardsBus bus;
    static NoUsbTree tree;
    HWPanelConfig config;
    config.board.bus = &bus;
    config.board.startMonitor = false;
    config.usbTree = &tree;
    return config;
}

RecordingPanel::RecordingPanel() : HWPanel(NoBoardsPanelConfig())
{
    // Takes both the panel slot and the panel-manager slot; the destructor clears them to null
    // rather than restoring earlier values.
    SetHWPanel(this);
    SetPanelMgr(this);
}

RecordingPanel::~RecordingPanel()
{
    SetHWPanel(nullptr);
    SetPanelMgr(nullptr);
}

int RecordingPanel::UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                                         bool bClear)
{
    // Logs one line such as "tbar 1 0 50 2 clear", with the enums written as numbers.
    Record("tbar " + std::to_string(ePanel) + " " + std::to_string(iInstance) + " " + std::to_string(iPosition) +
           " " + std::to_string(eDirection) + (bClear ? " clear" : ""));
    return 0;
}

TestLinks::TestLinks()
{
    // All three links get the same factory, which logs every address asked for, including
    // addresses it refuses.
    for (FrameComm* pLink : {&main, &async, &fast})
        pLink->SetSocketFactory([this](UINT32 uiAddr, UINT32 uiPort, const std::string& name) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_addresses.push_back(uiAddr);
            }
            // Only loopback is ever reached; anything else fails at once,
            // without touching the network.
            if ((uiAddr >> 24) != 127)
                return std::unique_ptr<EnetSocket>(std::make_unique<UnreachableSocket>());
            eSysErrors status = eERR_OK;
            auto pSocket = std::make_unique<EnetSocket>(uiAddr, uiPort, true, FrameComm::kParserSize, &status,
                                                        EnetSocketTiming{200, 1});
            pSocket->SetName(name.c_str());
            return pSocket;
        });
    // Connecting needs the frame manager, so StartFrameMgr runs first; only the main and fast
    // links are then installed as frame-link entries.
    EXPECT_EQ(ConnectFrameLinks(StartFrameMgr()), eERR_OK);
    InstallFrameLinkEntries(&main, &fast);
}

TestLinks::~TestLinks()
{
    // The links are shut down before they are disconnected.
    Stop();
    DisconnectFrameLinks();
}

void TestLinks::Stop()
{
    for (FrameComm* pLink : {&main, &async, &fast})
        pLink->Shutdown();
}

std::vector<UINT32> TestLinks::Addresses() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_addresses;
}

UINT32 MirrorSlotModule(int slot)
{
    Frame* pFrame = StartFrameMgr();
    // The slot type is read under the model guard, so it is never torn by a concurrent update.
    auto guard = pFrame->ModelGuard();
    return static_cast<UINT32>(pFrame->GetFrameStatus()->GetSlotModuleType(static_cast<SlotNumber>(slot)));
}

bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit)
{
    return LoopbackFrame::WaitFor(cond, limit);
}

void AimLinksAt(UINT32 uiAddr, UINT32 uiPort, UINT32 uiAsyncPort, UINT32 uiFastPort)
{
    // The frame address and the main and async ports go into the system variables, and the fast
    // port is set separately.
    SystemVars* pVars = GetSystemVars();
    pVars->SetFrameIPAddr(uiAddr);
    pVars->SetFramePort(uiPort);
    pVars->SetFrameAsyncPort(uiAsyncPort);
    SetFrameFastPort(uiFastPort);
}

void ResetProcessState()
{
    // Clears the process-wide flags and pending one-shot requests and drops the frame-comm mutex,
    // so nothing carries over from the previous test; the fast port returns to its default.
    CSystemUtil::ResetForTests();
    SetResetInProgress(false);
    SetQueryStateInProgress(false);
    SetMenuUpdateInProgress(false);
    SetAutoNegotiationInProgress(false);
    DropKeyStateAndTallyRequests();
    TakeDiscoveryRequest(nullptr);
    TakeCloseAllSockets();
    TakeNewFrameIP(nullptr);
    TakeLCDPanelConnected();
    TakeLCDPanelDisconnected();
    DeleteFrameCommMutex();
    SetFrameFastPort(kDefaultFrameFastPort);
}

DiscoveryResponder::DiscoveryResponder(const char* szAddr)
{
    // A non-blocking UDP socket, so Answer can drain what has arrived and return.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ::inet_pton(AF_INET, szAddr, &sa.sin_addr);
    socklen_t len = sizeof sa;
    // sin_port is left at 0, so the system picks the port; getsockname reads the chosen address
    // and port back.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
    {
        m_uiAddr = ntohl(sa.sin_addr.s_addr);
        m_uiPort = ntohs(sa.sin_port);
    }
}

DiscoveryResponder::~DiscoveryResponder()
{
    ::close(m_fd);
}

void DiscoveryResponder::AimAtMe(DiscoverySettings* pSettings, const QHostAddress& bindAddress) const
{
    pSettings->bindAddress = bindAddress;
    // Local port 0 lets the system choose the client's port, and requests go to this responder's
    // bound address and port.
    pSettings->uiLocalPort = 0;
    pSettings->requestAddress = QHostAddress(m_uiAddr);
    pSettings->uiRequestPort = m_uiPort;
}

void DiscoveryResponder::Answer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    char request[64];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n;
    // Reads until recvfrom fails, which on this non-blocking socket happens once the queue is
    // empty.
    while ((n = ::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &len)) >= 0)
    {
        // Only a one-byte "?" datagram counts; anything longer is ignored, and datagrams over 64
        // bytes arrive cut to 64.
        if (n == 1 && request[0] == '?')
        {
            m_requests.push_back(ntohl(from.sin_addr.s_addr));
            const std::string address = named.empty() ? QHostAddress(m_uiAddr).toString().toStdString() : named;
            // The reply is key=value fields, each ended by a NUL byte; the address is named when
            // it is set, otherwise the bound address.
            const std::string reply = std::string("hostname=loopback frame") + '\0' + "ip_address=" + address + '\0' +
                                      "type=" + type + '\0';
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), len);
        }
        // recvfrom overwrites len with the size of the sender address, so it is reset before each
        // call.
        len = sizeof from;
    }
}

std::vector<UINT32> DiscoveryResponder::Requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

// Every value of the frame's settings and status, written as the frame
// answers a query: each value marked set first (the mirror keeps a window's
// values but not their marks, which tell a chunk what it wrote), without the
// frame's software version.
namespace
{
std::string WholeDocument(const FrameSettings& settings, const FrameStatus& status)
{
    std::string doc = LoopbackFrameModel::EveryValueDocument(settings, status);
    // The software version the frame reports is not held in the mirror.
    const size_t version = doc.find("<SWVrsn>");
    if (version != std::string::npos)
        doc.erase(version, doc.find('\n', version) + 1 - version);
    return doc;
}
} // namespace

std::string MirrorDocument()
{
    Frame* pFrame = StartFrameMgr();
    auto guard = pFrame->ModelGuard();
    return WholeDocument(*pFrame->GetFrameSettings(), *pFrame->GetFrameStatus());
}

std::string ModelDocument(const LoopbackFrameModel& model)
{
    std::string doc;
    // The document is built inside Read, under the model's own access.
    model.Read([&doc](FrameSettings& settings, FrameStatus& status) { doc = WholeDocument(settings, status); });
    return doc;
}

namespace
{
// Each line where the first two documents differ, through `describe` with
// the line's number and its text in each document (empty past its end); at
// most about 2000 characters.
std::string EachDifferentLine(
    const std::string& a, const std::string& b, const std::string& c,
    const std::function<std::string(size_t, const std::string&, const std::string&, const std::string&)>& describe)
{
    const std::vector<std::string> la = DocumentLines(a), lb = DocumentLines(b), lc = DocumentLines(c);
    // Past the end of a document the line reads as empty.
    const auto at = [](const std::vector<std::string>& lines, size_t i) { return i < lines.size() ? lines[i] : ""; };
    std::string diff;
    for (size_t i = 0; i < std::max(la.size(), lb.size()) && diff.size() < 2000; ++i)
    {
        // A line that exists in only one document counts as different even when it is empty.
        if (i < la.size() && i < lb.size() && la[i] == lb[i])
            continue;
        diff += describe(i + 1, at(la, i), at(lb, i), at(lc, i));
    }
    return diff;
}
} // namespace

std::string DifferentLines(const std::string& a, const std::string& b)
{
    return EachDifferentLine(a, b, {}, [](size_t line, const std::string& x, const std::string& y, const std::string&) {
        // Each difference reads "line N: -old +new".
        return "line " + std::to_string(line) + ": -" + x + " +" + y + "\n";
    });
}

std::string MirrorAgainstFrame(const std::string& mirror, const std::string& frame, const std::string& pushed)
{
    return EachDifferentLine(mirror, frame, pushed,
                             [](size_t line, const std::string& m, const std::string& f, const std::string& p) {
                                 return "line " + std::to_string(line) + ": mirror " + m + ", frame " + f +
                                        ", the frame's pushes " + p + "\n";
                             });
}

LoopbackProcessFixture::LoopbackProcessFixture()
{
    ResetProcessState();
    // What an earlier run left in the process-wide mirror must not pass for
    // this run's.
    SetInitialQueryStateDone(false);
    {
        Frame* pFrame = StartFrameMgr();
        auto guard = pFrame->ModelGuard();
        // The mirror starts with SLOT1_IN0 while the frame model below has SLOT1_IN3, so the two
        // differ on this value from the start.
        pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.SetXPTInput(
            XPTInput_SLOT1_IN0);
    }
    model.Change([](FrameSettings& s) {
        SrcSettings& pgm = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings;
        pgm.SetSrcType(SrcType_XPTInput);
        pgm.SetXPTInput(XPTInput_SLOT1_IN3);
    });
    // The model is attached before the links are aimed at the frame's address and ports.
    frame.UseModel(&model);
    AimLinksAt(frame.Addr(), frame.Port(LoopbackFrame::kMain), frame.Port(LoopbackFrame::kAsync),
               frame.Port(LoopbackFrame::kFast));
    host.Write("CFVer.txt", "A\r\nB\r\n");
    host.Write("proc/version", "Linux version 2.6.32-5-686 (Debian 2.6.32-48)\n");
}

LoopbackProcessFixture::~LoopbackProcessFixture()
{
    // The model is detached before the process state is reset.
    frame.UseModel(nullptr);
    ResetProcessState();
}

ControllerSetup LoopbackProcessFixture::MakeSetup(IBoardBus* pBoards)
{
    ControllerSetup setup;
    setup.pFiles = &files;
    setup.pRunner = &runner;
    setup.pClock = &clock;
    setup.links = links.Get();
    setup.settings.touchControllerScript = QStringLiteral("/opt/zrm/Tsharc304c/boot.tsharc");
    UseLoopbackServers(setup.settings);
    // The controller made from this setup leaves the host's network interfaces alone.
    setup.settings.bManageNetworkInterfaces = false;
    setup.makeGui = [this] {
        auto gui = std::make_unique<RecordingGuiControl>();
        // pGui points into the object handed to the controller, so it is valid only while that GUI
        // lives.
        pGui = gui.get();
        return gui;
    };
    // A null pBoards falls back to the fixture's own board bus.
    setup.pBoardBus = pBoards ? pBoards : &boards;
    setup.pUsbTree = &usbTree;
    return setup;
}
