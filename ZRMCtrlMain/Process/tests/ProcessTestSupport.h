// Fakes for the process's tests: a clock that only counts, a process runner
// that records argument vectors, host files under a temporary folder that
// count flushes, network interfaces and a menu that record, a panel manager
// that records, and the frame object tied to a test's own three links.
//
// The test program's environment (ProcessTestSupport.cpp) gives every test a
// Qt application and a store folder of its own before anything else runs.
#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ctrlmain/FrameComm.h"
#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/MainLoop.h"
#include "ctrlprocess/PanelStartup.h"
#include "ctrlprocess/ProcessServices.h"
#include "ctrlprocess/WorkerClock.h"

class LoopbackFrameModel;

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

// Counts every sleep and returns at once (after realMs of real time, so
// that threads driven by it do not spin). A stop request still ends a sleep.
// onSleep, when set, runs on the sleeping thread before the sleep returns.
class CountingClock : public WorkerClock
{
public:
    explicit CountingClock(unsigned realMs = 0) : m_realMs(realMs) {}
    bool Sleep(unsigned ms, StopSignal& stop) override;
    std::vector<unsigned> Sleeps() const;
    unsigned long long Total() const;
    void Clear();
    std::function<void(unsigned ms)> onSleep;

private:
    unsigned m_realMs;
    mutable std::mutex m_lock;
    std::vector<unsigned> m_sleeps;
};

// The calls a fake was asked, one line each, from any thread.
class CallLog
{
public:
    std::vector<std::string> Calls() const;
    void Clear();

protected:
    void Record(std::string call);

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// Records "program arg arg..." for every run, answers `exitCode`.
class RecordingRunner : public ProcessRunner
{
public:
    int Run(const QString& program, const QStringList& args, int iTimeoutMs) override;
    // Records the run and gives the scripted output.
    int RunForOutput(const QString& program, const QStringList& args, int iTimeoutMs, QByteArray* pOutput) override;
    std::vector<std::string> Runs() const;
    std::vector<int> Timeouts() const;
    int exitCode = 0;
    QByteArray output;
    // Runs inside each run (the program still running).
    std::function<void()> onRun;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_runs;
    std::vector<int> m_timeouts;
};

// The host's files under a folder; counts flushes.
class CountingFiles : public HostFiles
{
public:
    explicit CountingFiles(const std::string& root) : HostFiles(root) {}
    void Sync() override { ++syncs; }
    std::atomic<int> syncs{0};
};

// A frame's side of UDP discovery on a loopback address: Answer replies to
// every request that came with a frame reply, sent from its own address and
// naming `named` (its own address when empty).
class DiscoveryResponder
{
public:
    explicit DiscoveryResponder(const char* szAddr = "127.0.0.1");
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    UINT32 Addr() const { return m_uiAddr; }
    UINT16 Port() const { return m_uiPort; }
    // Sets the loop's discovery to bind to bindAddress (null: interface 0's
    // address) on a port of the system's and to ask this responder.
    void AimAtMe(DiscoverySettings* pSettings, const QHostAddress& bindAddress) const;
    void Answer();
    // The address each request answered so far came from.
    std::vector<UINT32> Requests() const;
    std::string named;
    // The device type it answers as ("KDT-AuxPanel": a remote aux panel).
    std::string type = "KDT-9100";

private:
    int m_fd = -1;
    UINT32 m_uiAddr = 0;
    UINT16 m_uiPort = 0;
    mutable std::mutex m_lock;
    std::vector<UINT32> m_requests;
};

// Two network interfaces whose state the test sets; records every change.
class FakeNics : public BNicManager, public CallLog
{
public:
    struct Nic
    {
        QString mac = QStringLiteral("00:11:22:33:44:55");
        QHostAddress address;
        QHostAddress netmask;
        bool bRunning = false;
        bool bUp = true;
        bool bStatic = true;
        // isRunning answers after a negotiation restart.
        bool bRunningAfterRestart = true;
    };
    FakeNics();
    ~FakeNics() override;

    QString getMacAddress(eNICNum e) override;
    QHostAddress getActiveNicAddress(eNICNum e, QAbstractSocket::NetworkLayerProtocol) override;
    QHostAddress getActiveNicNetmask(eNICNum e, QAbstractSocket::NetworkLayerProtocol) override;
    bool isRunning(eNICNum e) override;
    bool isUp(eNICNum e) override;
    bool isStatic(eNICNum e) override;
    void restartAutoNegotiation(eNICNum e) override;
    void swapIFaceData() override { Record("swap"); }
    void down(eNICNum e) override { Record("down " + std::to_string(e)); }
    void up(eNICNum e) override { Record("up " + std::to_string(e)); }
    int setModeStatic(eNICNum e) override
    {
        Record("static " + std::to_string(e));
        return InRangeNic(e);
    }
    int setModeDHCP(eNICNum e) override
    {
        Record("dhcp " + std::to_string(e));
        return InRangeNic(e);
    }
    void setStaticNicAddress(eNICNum e, const QHostAddress& a) override;
    void setStaticNicNetmask(eNICNum e, const QHostAddress& a) override;
    void setStaticNicDefaultGateway(eNICNum e, const QHostAddress& a) override;

    void Set(eNICNum e, const Nic& nic);
    // Whether the restart ran under the hardware and frame-link locks with
    // the main loop told to keep away.
    std::atomic<bool> restartUnderLocks{false};

private:
    mutable std::mutex m_lock;
    Nic m_nics[2];
    BNicManager* m_pPrevious;
};

// The menu's network reports, as lines.
class RecordingMenu : public MenuCtrlInterfaceIF, public CallLog
{
public:
    RecordingMenu() { SetMenuCtrlInterface(this); }
    ~RecordingMenu() override { SetMenuCtrlInterface(nullptr); }
    void RegisterObservers() override { Record("register"); }
    tag_eSysErrors SendNICMAC(eNICNum e, const QString& a) override
    {
        return Sent("mac " + std::to_string(e) + " " + a.toStdString());
    }
    tag_eSysErrors SendNICStatus(eNICNum e, bool b) override
    {
        return Sent("status " + std::to_string(e) + " " + (b ? "1" : "0"));
    }
    tag_eSysErrors SendNICActiveIPAddr(eNICNum e, const QString& a) override
    {
        return Sent("address " + std::to_string(e) + " " + a.toStdString());
    }
    tag_eSysErrors SendNICNetmask(eNICNum e, const QString& a) override
    {
        return Sent("netmask " + std::to_string(e) + " " + a.toStdString());
    }
    tag_eSysErrors SendNICDHCPMode(eNICNum e, tag_eDHCPMode m) override
    {
        return Sent("mode " + std::to_string(e) + " " + std::to_string(m));
    }

private:
    tag_eSysErrors Sent(std::string line)
    {
        Record(std::move(line));
        return eERR_OK;
    }
};

// A bus with no panel boards on it, and a USB tree with no devices: the
// panel manager's host on a desk without a panel.
class NoBoardsBus : public IBoardBus
{
public:
    std::vector<UsbDeviceId> Devices() override { return {}; }
    std::unique_ptr<IBoardControl> Open(const UsbDeviceId&, int* error) override
    {
        if (error)
            *error = -1;
        return nullptr;
    }
    std::unique_ptr<IBoardInput> OpenInput(const UsbDeviceId&, std::string*, int* error) override
    {
        if (error)
            *error = -1;
        return nullptr;
    }
    bool SerialNumber(const UsbDeviceId&, std::string*) override { return false; }
    std::optional<UINT64> DeviceListStamp() override { return 1; }
};
class NoUsbTree : public IUsbDeviceTree
{
public:
    std::optional<std::vector<UsbTreeDevice>> Devices() override { return std::vector<UsbTreeDevice>{}; }
};
// The panel manager's configuration over those, with no monitor thread.
HWPanelConfig NoBoardsPanelConfig();

// A panel manager that records what it is asked, installed while it lives.
class RecordingPanel : public HWPanel, public CallLog
{
public:
    RecordingPanel();
    ~RecordingPanel() override;
    int GetConnectTimeout() const override { return connectTimeout; }
    void IncrementConnectTimeout() override { ++connectTimeout; }
    void ResetConnectTimeout() override
    {
        connectTimeout = 0;
        ++resets;
    }
    bool GetSingleCodeUpgradeInProgressFlag() const override { return singleUpgrade; }
    bool GetGlobalCodeUpgradeInProgressFlag() const override { return globalUpgrade; }
    void UpdateGUIPanelCodeState(eHWBoardType eType) override { Record("code state " + std::to_string(eType)); }
    bool HandleJoystick() override
    {
        ++joystickPolls;
        return false;
    }
    int UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                             bool bClear) override;

    std::atomic<int> connectTimeout{0};
    std::atomic<int> resets{0};
    std::atomic<bool> singleUpgrade{false};
    std::atomic<bool> globalUpgrade{false};
    std::atomic<int> joystickPolls{0};
};

// Three links of the test's own (the process's links stop for good at
// shutdown), with the frame object tied to them while the object lives, and
// every address a link connects to recorded.
class TestLinks
{
public:
    TestLinks();
    ~TestLinks();
    TestLinks(const TestLinks&) = delete;
    TestLinks& operator=(const TestLinks&) = delete;

    MainLoop::Links Get() { return {&main, &async, &fast}; }
    // Every address a link tried, first octet in the high byte.
    std::vector<UINT32> Addresses() const;
    // Stops the links as shutdown does, so nothing reaches them afterwards.
    void Stop();

    FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
    FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};

private:
    mutable std::mutex m_lock;
    std::vector<UINT32> m_addresses;
};

// The frame's whole state in the mirror equals the loopback model's: the
// value the test reads of both.
UINT32 MirrorSlotModule(int slot);

// The frame's whole state, every value of its settings and status written
// as the frame answers a query (without the software version, which the
// mirror does not hold): the mirror's, and the loopback model's. The mirror
// equals the frame when the two are equal.
std::string MirrorDocument();
std::string ModelDocument(const LoopbackFrameModel& model);
// The lines where two documents differ, "-" of the first and "+" of the
// second, in order (empty when they are equal).
std::string DifferentLines(const std::string& a, const std::string& b);
// The lines where the mirror's document differs from the frame's, each with
// the mirror's value, the frame's and what the frame's pushes said there (the
// document of a listener that took them in order): whose side is behind.
std::string MirrorAgainstFrame(const std::string& mirror, const std::string& frame, const std::string& pushed);

// Ends the event loop with 7 when a run lasts beyond its limit (a test's
// guard against a loop that never ends); stop() once the loop has returned.
class SafetyTimer
{
public:
    explicit SafetyTimer(int iMs)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        m_timer.start(iMs);
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Polls until true or the limit.
bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit);

// Points the frame links at a frame: its address and main and async ports in
// the system variables, its fast port as the links' setting.
void AimLinksAt(UINT32 uiAddr, UINT32 uiPort, UINT32 uiAsyncPort, UINT32 uiFastPort);

// Back to the state before start-up: the flags, the frame-link lock, the
// panel manager and the registered services.
void ResetProcessState();
