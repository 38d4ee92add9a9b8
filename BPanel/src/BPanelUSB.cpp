/*
 * Drives one USB panel board. The constructor finds and claims the device, reads its type and
 * position, then builds the state that belongs to that type: the LCD buttons, the T-bars and
 * joystick, the key tables and the text thread. All control traffic goes through Exchange or
 * WriteRecords on the control endpoint, under boardMutex. DeviceControl, QueryWord and the
 * environment and position methods wrap Exchange and log each failing step. The listen thread
 * hands each input read to an InputDecoder together with the board. KeyChanged records key states
 * that the key thread turns into button events. T-bar calibration that the set methods store in
 * environment variables is what BuildTransitionControls reads back at construction.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <stop_token>
#include <thread>
#include <utility>

#include "base/SysErrors.h"
#include "bpanel/BPanel.h"
#include "platform/Log.h"

namespace
{
// Key states of keyCurrentState and keyPreviousState.
constexpr UINT8 kKeyNeverSeen = 0;
// After construction only these two states are stored. KeyThreadFunction delivers an up event only
// when released follows pressed.
constexpr UINT8 kKeyPressed = 4;
constexpr UINT8 kKeyReleased = 5;

// A keyboard's LCD buttons, all drawn in font 1 at first.
constexpr int kSmallKeyboardButtons = 20;
constexpr int kLargeKeyboardButtons = 32;
constexpr int kDefaultButtonFont = 1;

// The highest raw reading the random test's generators accept.
constexpr int kGeneratedRawMax = 4096;
// The number of event bursts between two pauses of the random test.
constexpr int kRandomCycles = 6;

// Process-wide hooks set by InstallBoardProcessFlags. Each one is loaded atomically, so they may
// be installed while threads run. An unset hook means not shutting down, random test on, and a
// setter that does nothing, respectively.
std::atomic<bool (*)()> g_shuttingDown{nullptr};
std::atomic<bool (*)()> g_randomTestOn{nullptr};
std::atomic<void (*)(bool)> g_setRandomTestOn{nullptr};

bool RandomTestOn()
{
    const auto flag = g_randomTestOn.load();
    return !flag || flag();
}

// Sizes the three key tables. A board with 0 keys gets empty tables, and every key index is
// refused by KeyChanged and doButtonEvent.
int KeyCount(int type)
{
    switch (type)
    {
    case BOARD_TYPE_SM_KEYBOARD: return 87;
    case BOARD_TYPE_SM_CUSTOM: return 8;
    case BOARD_TYPE_SM_TRANSITION: return 49;
    default: return 0; // the large boards and the LCD board report no keys
    }
}

const char* PolicyName(int policy)
{
    switch (policy)
    {
    case SCHED_FIFO: return "SCHED_FIFO, ";
    case SCHED_RR: return "SCHED_RR, ";
    case SCHED_OTHER: return "SCHED_OTHER, ";
    default: return "Unknown, ";
    }
}

// The default scheduling, used when the params give none. Every call acts on the calling thread,
// so RaiseListenPriority changes the listen thread only.
class PosixScheduling : public IThreadScheduling
{
public:
    int MaxPriority(int policy) override { return sched_get_priority_max(policy); }
    int SetCurrent(int policy, int priority) override
    {
        sched_param param{};
        param.sched_priority = priority;
        return pthread_setschedparam(pthread_self(), policy, &param);
    }
    // param starts zeroed, so the priority written back is 0 if the call leaves param untouched.
    int GetCurrent(int* policy, int* priority) override
    {
        sched_param param{};
        const int r = pthread_getschedparam(pthread_self(), policy, &param);
        *priority = param.sched_priority;
        return r;
    }
};

// Reads and writes of the system records' byte arguments and word results.
UINT32 LoadWord(const UINT8 (&bytes)[4])
{
    // memcpy avoids an unaligned or type-punned read; the four bytes are taken in host byte order.
    UINT32 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
} // namespace

// One instance serves the whole process; it is built on first use.
IThreadScheduling& PthreadScheduling()
{
    static PosixScheduling scheduling;
    return scheduling;
}

void InstallBoardProcessFlags(BoardProcessFlags flags)
{
    g_shuttingDown.store(flags.shuttingDown);
    g_randomTestOn.store(flags.randomTestOn);
    g_setRandomTestOn.store(flags.setRandomTestOn);
}

bool BoardSystemShuttingDown()
{
    const auto flag = g_shuttingDown.load();
    return flag && flag();
}

void SetBoardRandomTestOn(bool on)
{
    if (const auto set = g_setRandomTestOn.load())
        set(on);
}

// Records which step of Exchange failed and the channel error, so callers can log write and read
// failures with different messages. The step stays kNone when the call succeeds.
struct BPanelUSB::Failure
{
    enum Step
    {
        kNone,
        kNoHandle,
        kWrite,
        kRead,
    } step = kNone;
    int error = 0;

    const char* Text() const { return BoardChannelErrorText(error); }
};

// Throws an int error code when the device is not on the bus, cannot be claimed, or reports an
// unknown board type. A device that does not open at all is no error here: the board then works
// without a control channel and its queries simply fail. The order matters: the channel is opened
// before any query, the type is set before the per-type setup, and numKeys is set before the key
// tables are sized.
BPanelUSB::BPanelUSB(BPanelUSBParams& params)
    : input(std::move(params.handle)), device_info(params.dev_info), m_bus(params.bus), m_timing(params.timing),
      m_scheduling(params.scheduling ? params.scheduling : &PthreadScheduling()),
      m_flashClock(params.flashClock ? params.flashClock : &SystemSleepClock())
{
    if (!FindDevice(device_info.busnum, device_info.devnum))
    {
        DebugPrintf("%s [%d]: Device not found\n", __FILE__, __LINE__);
        throw static_cast<int>(eERR_USB_DEVICE_NOT_FOUND);
    }
    OpenControlChannel();

    // Masking each number to 12 bits caps it at 4095, at most four digits.
    std::snprintf(name, sizeof name, "bus %03u dev %03u", device_info.busnum & 0xFFFu, device_info.devnum & 0xFFFu);
    std::snprintf(serialNumber, sizeof serialNumber, "%s", params.ser_num.c_str());
    FormatBoardVersion(device_info.version, version);
    Pause(m_timing.openSettle);

    // The low byte of the product id is taken as the board type; it must lie in the range from the
    // small keyboard to the LCD board.
    const int boardType = device_info.product & 0xFF;
    if (boardType < BOARD_TYPE_SM_KEYBOARD || boardType > BOARD_TYPE_LCD)
    {
        DebugPrintf("%s [%d]: Unknown board type (%d)\n", __FILE__, __LINE__, boardType);
        throw static_cast<int>(eERR_USB_FAILED);
    }
    type = boardType;

    // A board that cannot say where it is (no control channel, no answer, or
    // a value outside the positions) is at an unknown position.
    UINT32 position = 0;
    if (DeviceControl(PANEL_GET_BOARD_POSITION, &position) && position <= BOARD_POSITION_UNKNOWN)
        boardPosition = static_cast<int>(position);

    if (IsKeyboard())
    {
        // The group is not set until the first GRAPHIC_DISPLAY_SET_CURRENT_GROUP.
        bGroupNotSetYet = true;
        // MapButton and the group offsets index into lcdButtons, which is sized only here: 20
        // buttons on the small keyboard, 32 on the large one.
        const int buttons = boardType == BOARD_TYPE_SM_KEYBOARD ? kSmallKeyboardButtons : kLargeKeyboardButtons;
        lcdButtons.reserve(buttons);
        for (int i = 0; i < buttons; ++i)
        {
            auto button = std::make_unique<LCDButton>();
            button->SetFont(GetBuiltInFontPtr(kDefaultButtonFont));
            lcdButtons.push_back(std::move(button));
        }
        // GetFPGARevision stores fpgaRev on success. On failure fpgaRev is set to 0, which
        // SetCurrentGroup treats as too old for groups.
        UINT32 revision = 0;
        if (GetFPGARevision(&revision))
            DebugPrintf("FPGA Rev: 0x%08lX\n", static_cast<unsigned long>(revision));
        else
            fpgaRev = 0;
    }
    else if (IsTransition())
    {
        BuildTransitionControls();
    }

    numKeys = KeyCount(boardType);
    // The custom board gets alert mode 0 and the LCD board wheel mode 1; a failure of either call
    // is not checked.
    if (boardType == BOARD_TYPE_SM_CUSTOM)
    {
        UINT8 mode = 0;
        DeviceControl(PANEL_SYSTEM_ALERT_MODE, &mode);
    }
    else if (boardType == BOARD_TYPE_LCD)
    {
        UINT8 mode = 1;
        DeviceControl(PANEL_SET_WHEEL_MODE, &mode);
    }
    keyCurrentState.assign(static_cast<size_t>(numKeys), kKeyNeverSeen);
    keyPreviousState.assign(static_cast<size_t>(numKeys), kKeyNeverSeen);
    m_keySnapshot.assign(static_cast<size_t>(numKeys), kKeyNeverSeen);

    // Started only after the type is set, since HasTextThread reads it; QueueText refuses records
    // on boards without this thread.
    if (HasTextThread())
        lcdThread = std::make_unique<BThread>([this] { LCDThreadFunction(); });

    if (input)
        input->InitReports();
}

BPanelUSB::~BPanelUSB()
{
    RegisterCallback([](PanelEvent_t*) { DebugPrintf("nullCallback()\n"); });
    Pause(m_timing.teardownPause);

    std::unique_ptr<BThread> listen, key, timer, randomTest;
    {
        std::lock_guard<std::mutex> lock(m_threadsLock);
        listen = std::move(listenThread);
        key = std::move(keyThread);
        timer = std::move(timerThread);
        randomTest = std::move(randomTestThread);
    }
    lcdThread.reset();
    key.reset();
    listen.reset();
    Pause(m_timing.teardownPause);
    randomTest.reset();
    timer.reset();
    Pause(m_timing.teardownPause);

    keyCurrentState.clear();
    keyPreviousState.clear();
    input.reset();
    if (device_handle)
    {
        DebugPrintf("Releasing usb interface for Board \"%s\"\n", BoardTypeName(type));
        device_handle->ReleaseInterface(kBoardInterface);
        device_handle.reset();
    }
    tbar1.reset();
    tbar2.reset();
    joystick1.reset();
    lcdButtons.clear();
}

// Opens the device and claims its interface 1. A device that does not open
// leaves the board without a control channel; one that opens but cannot be
// claimed fails the construction.
void BPanelUSB::OpenControlChannel()
{
    UsbDeviceId device;
    device.bus = static_cast<UINT8>(device_info.busnum);
    device.address = static_cast<UINT8>(device_info.devnum);
    int error = kChannelNoDevice;
    // With no bus, error keeps kChannelNoDevice for the log line.
    std::unique_ptr<IBoardControl> control = m_bus ? m_bus->Open(device, &error) : nullptr;
    if (!control)
    {
        DebugPrintf("%s [%d]: usb_open() failed, errno = %d\n", __FILE__, __LINE__, error);
        return;
    }
    const int r = control->ClaimInterface(kBoardInterface);
    if (r == 0)
    {
        device_handle = std::move(control);
        return;
    }
    DebugPrintf("%s [%d]: usb_claim_interface() failed, errno = %d\n", __FILE__, __LINE__, r);
    int code = eERR_USB_FAILED;
    // A busy interface also resets the device before the busy error is thrown.
    if (r == kChannelBusy)
    {
        DebugPrintf("Interface is busy\n");
        control->ResetDevice();
        code = eERR_USB_DEVICE_BUSY;
    }
    else if (r == kChannelAccess)
    {
        DebugPrintf("This program needs to be run with root privileges\n");
        code = eERR_USB_ACCESS_FAILED;
    }
    control.reset();
    throw code;
}

// T-bar n from its stored calibration: five numbers give offset, multiplier,
// divisor and the limits; three give the first three with limits 0 and 4095;
// anything else (or no answer) the default T-bar. The joystick always starts
// at its default calibration with limits −2048 and 2048.
void BPanelUSB::BuildTransitionControls()
{
    for (int n = 0; n < 2; ++n)
    {
        char text[48];
        int v[5] = {};
        // Both a missing answer and a text that does not scan give count 0, and so the default
        // T-bar.
        const int count = GetEnvironmentVar(n == 0 ? ENV_TBAR_1 : ENV_TBAR_2, text, sizeof text)
                              ? ScanAdjustment(text, v)
                              : 0;
        std::unique_ptr<TBar> t;
        int limits[2] = {0, 4095};
        if (count == 5 || count == 3)
        {
            t = std::make_unique<TBar>(static_cast<INT16>(v[0]), static_cast<INT16>(v[1]), static_cast<INT16>(v[2]),
                                       0);
            if (count == 5)
            {
                limits[0] = v[3];
                limits[1] = v[4];
            }
        }
        else
        {
            t = std::make_unique<TBar>();
        }
        // Limits are set on every T-bar, default or stored, so a three-number calibration ends
        // with limits 0 and 4095.
        t->SetLimits(limits);
        (n == 0 ? tbar1 : tbar2) = std::move(t);
    }
    joystick1 = std::make_unique<JoyStick>();
    const int limits[6] = {-2048, 2048, -2048, 2048, -2048, 2048};
    joystick1->SetLimits(limits);
}

bool BPanelUSB::IsTransition() const
{
    return type == BOARD_TYPE_SM_TRANSITION || type == BOARD_TYPE_LG_TRANSITION;
}

bool BPanelUSB::IsKeyboard() const
{
    return type == BOARD_TYPE_SM_KEYBOARD || type == BOARD_TYPE_LG_KEYBOARD;
}

// Any number other than 0 or 1 gives null. The T-bar methods check for null before use, and
// TBarAdjust then returns the raw value unchanged.
TBar* BPanelUSB::TBarAt(int n) const
{
    return n == 0 ? tbar1.get() : n == 1 ? tbar2.get() : nullptr;
}

// Durations under a millisecond sleep through the standard library. Longer ones are rounded up to
// whole milliseconds for BThread::Sleep, so 1500 µs sleeps 2 ms. Zero or negative durations return
// at once.
void BPanelUSB::Pause(std::chrono::microseconds duration) const
{
    if (duration <= std::chrono::microseconds::zero())
        return;
    if (duration < std::chrono::milliseconds(1))
        std::this_thread::sleep_for(duration);
    else
        BThread::Sleep(std::chrono::ceil<std::chrono::milliseconds>(duration));
}

// The board is queried only while the type is unknown. A reply outside the range from the small
// keyboard to unknown leaves the type as it was.
eBoardType BPanelUSB::GetType()
{
    if (type == BOARD_TYPE_UNKNOWN)
    {
        UINT32 reported = 0;
        if (DeviceControl(PANEL_GET_BOARD_TYPE, &reported) && reported >= BOARD_TYPE_SM_KEYBOARD &&
            reported <= BOARD_TYPE_UNKNOWN)
            type = static_cast<int>(reported);
    }
    return static_cast<eBoardType>(type.load());
}

// The bus number goes above the low byte and the device number into it: bus 2, device 5 gives
// 0x205.
UINT32 BPanelUSB::GetNode() const
{
    return (device_info.busnum << 8) | device_info.devnum;
}

bool BPanelUSB::HasControlChannel()
{
    std::lock_guard<BMutex> lock(boardMutex);
    return device_handle != nullptr;
}

int BPanelUSB::getFD() const
{
    return input ? input->Descriptor() : -1;
}

// boardPosition changes even when storing it on the board fails; the result reports only the
// store.
bool BPanelUSB::SetBoardPosition(eBoardPosition position)
{
    boardPosition = position;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(position));
    return SetEnvironmentVar(ENV_BOARDPOSITION, text);
}

bool BPanelUSB::SetEdidStatus(int status)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", status);
    return SetEnvironmentVar(ENV_EDIDSTATUS, text);
}

// An empty device list is logged as an uninitialised bus and treated like no match.
std::optional<UsbDeviceId> BPanelUSB::FindDevice(unsigned bus, unsigned device)
{
    const std::vector<UsbDeviceId> devices = m_bus ? m_bus->Devices() : std::vector<UsbDeviceId>();
    if (devices.empty())
    {
        DebugPrintf("USB not init'd\n");
        return std::nullopt;
    }
    for (const UsbDeviceId& d : devices)
    {
        if (d.bus == bus && d.address == device)
            return d;
    }
    return std::nullopt;
}

// With claim set, the first matching device that opens and can be claimed replaces device_handle
// under boardMutex. The old handle's interface is released after the lock is dropped. Devices that
// fail to open or claim are skipped, so a later match may be taken instead.
std::optional<UsbDeviceId> BPanelUSB::FindDevice(UINT16 vendor, UINT16 product, bool claim)
{
    const std::vector<UsbDeviceId> devices = m_bus ? m_bus->Devices() : std::vector<UsbDeviceId>();
    if (devices.empty())
    {
        DebugPrintf("USB not init'd\n");
        return std::nullopt;
    }
    for (const UsbDeviceId& d : devices)
    {
        if (d.vendor != vendor || d.product != product)
            continue;
        if (!claim)
            return d;
        int error = 0;
        std::unique_ptr<IBoardControl> control = m_bus->Open(d, &error);
        if (!control || control->ClaimInterface(kBoardInterface) != 0)
            continue;
        std::unique_ptr<IBoardControl> previous;
        {
            std::lock_guard<BMutex> lock(boardMutex);
            previous = std::exchange(device_handle, std::move(control));
        }
        if (previous)
            previous->ReleaseInterface(kBoardInterface);
        return d;
    }
    return std::nullopt;
}

// Sends one request and reads an optional reply, both under boardMutex, so no other transfer can
// slip between the write and its read. replySize 0 means write only. With pause set, the reply is
// read after m_timing.queryPause. On failure the step and error are recorded, so failure must
// point to a record (every caller passes one). With clearHalt set, the endpoint halt is cleared
// before the lock is released. An 8-byte write that returns 6 counts as a failure with kChannelIo.
bool BPanelUSB::Exchange(const void* record, int size, void* reply, int replySize, bool pause, unsigned replyTimeoutMs,
                         bool clearHalt, Failure* failure)
{
    std::lock_guard<BMutex> lock(boardMutex);
    if (!device_handle)
    {
        failure->step = Failure::kNoHandle;
        return false;
    }
    int r = device_handle->BulkWrite(kControlEndpoint, record, size, m_timing.writeTimeoutMs);
    if (r == size && replySize > 0)
    {
        if (pause)
            Pause(m_timing.queryPause);
        r = device_handle->BulkRead(kControlEndpoint, reply, replySize, replyTimeoutMs);
        if (r == replySize)
            return true;
        failure->step = Failure::kRead;
    }
    else if (r == size)
    {
        return true;
    }
    else
    {
        failure->step = Failure::kWrite;
    }
    // A short transfer fails like an error: the reply would be incomplete.
    failure->error = r < 0 ? r : kChannelIo;
    if (clearHalt)
        device_handle->ClearHalt(kControlEndpoint);
    return false;
}

// Writes count records of size bytes each, back to back, under one hold of boardMutex, so a
// multi-record message such as a button picture is never interleaved with other traffic. It stops
// at the first short or failed write, and the records after it are not sent. Without a handle it
// fails with no log line.
bool BPanelUSB::WriteRecords(const void* records, int size, int count, const char* operation, bool clearHalt)
{
    int error = 0;
    {
        std::lock_guard<BMutex> lock(boardMutex);
        if (!device_handle)
            return false;
        const auto* record = static_cast<const UINT8*>(records);
        for (int i = 0; i < count && error == 0; ++i, record += size)
        {
            const int r = device_handle->BulkWrite(kControlEndpoint, record, size, m_timing.writeTimeoutMs);
            if (r != size)
                error = r < 0 ? r : kChannelIo;
        }
        if (error == 0)
            return true;
        if (clearHalt)
            device_handle->ClearHalt(kControlEndpoint);
    }
    DebugPrintf("usb_bulk_write failed in %s, %s\n", operation, BoardChannelErrorText(error));
    return false;
}

// Checks the command, the channel and the argument, then sends a system record and reads the reply
// whose size and pause bpanel::SystemReply gives for that command. Commands that take an argument
// read one byte from parameter. Results return as a UINT32 through parameter, except the
// diagnostic test, which writes one byte, and the serial port, whose result is only the return
// value.
bool BPanelUSB::DeviceControl(ePanelCommand command, void* parameter)
{
    switch (command)
    {
    case PANEL_RESET:
    case PANEL_GET_ASM_FAB:
    case PANEL_GET_BOARD_TYPE:
    case PANEL_GET_BOARD_POSITION:
    case PANEL_SAVE_ENVIRONMENT:
    case PANEL_GET_FIRMWARE_CHECKSUM:
    case PANEL_SET_SERIAL_PORT:
    case PANEL_GET_FPGA_REVISION:
    case PANEL_GET_FPGA_DATESTAMP:
    case PANEL_DO_DIAG_TEST:
    case PANEL_SYSTEM_ALERT_MODE:
    case PANEL_SET_WHEEL_MODE:
    case PANEL_RESET_FPGA:
        break;
    case PANEL_GET_FLASH_SIZE:
        // A flash packet on the flash endpoint.
        return GetFlashSize(static_cast<UINT32*>(parameter));
    default:
        DebugPrintf("Invalid command %d in %s\n", command, "DeviceControl");
        return false;
    }
    // This check is made for its log line. Exchange checks the handle again under the lock,
    // because FindDevice can replace it in between.
    if (!HasControlChannel())
    {
        DebugPrintf("%s[%d]: device handle is NULL in %s\n", __FILE__, __LINE__, "DeviceControl");
        return false;
    }
    if (command == PANEL_SET_SERIAL_PORT && !IsKeyboard())
    {
        DebugPrintf("%s [%d]: Error: Can't set serial port on non-keyboard\n", __FILE__, __LINE__);
        return false;
    }
    const bool takesArgument = command == PANEL_SET_SERIAL_PORT || command == PANEL_DO_DIAG_TEST ||
                               command == PANEL_SYSTEM_ALERT_MODE || command == PANEL_SET_WHEEL_MODE;
    if (takesArgument && !parameter)
    {
        DebugPrintf("Error:  parameter missing in call to DeviceControl(), cmd = %d\n", command);
        return false;
    }
    const UINT8 argument = takesArgument ? *static_cast<UINT8*>(parameter) : 0;
    const sSystemControlStructure record = bpanel::SystemRecord(command, argument);
    const bpanel::ReplyRule rule = bpanel::SystemReply(command);

    UINT8 reply[4] = {};
    Failure failure;
    const bool ok = Exchange(&record, sizeof record, reply, rule.size, rule.pauseFirst, m_timing.longReplyTimeoutMs,
                             true, &failure);
    if (!ok)
    {
        if (failure.step == Failure::kNoHandle)
        {
            DebugPrintf("%s[%d]: device handle is NULL in %s\n", __FILE__, __LINE__, "DeviceControl");
        }
        else if (failure.step == Failure::kWrite)
        {
            DebugPrintf("%s[%d]: usb_bulk_write failed in %s, %s, cmd=%d, %s\n", __FILE__, __LINE__, "DeviceControl",
                        failure.Text(), command, BoardTypeName(type));
        }
        else if (command == PANEL_GET_ASM_FAB)
        {
            DebugPrintf("%s[%d]: usb_bulk_read failed in %s, %s (PANEL_GET_ASM_FAB)\n", __FILE__, __LINE__,
                        "DeviceControl", failure.Text());
            DebugPrintf("Type %s \n", BoardTypeName(type));
        }
        else
        {
            DebugPrintf("%s[%d]: usb_bulk_read failed in %s, %s\n", __FILE__, __LINE__, "DeviceControl",
                        failure.Text());
        }
        // On a failed read, the query results are zeroed, so callers that ignore the return value
        // see 0. A failed write leaves parameter untouched.
        if (failure.step == Failure::kRead && parameter)
        {
            switch (command)
            {
            case PANEL_GET_BOARD_TYPE:
            case PANEL_GET_BOARD_POSITION:
            case PANEL_SAVE_ENVIRONMENT:
            case PANEL_GET_FPGA_REVISION:
            case PANEL_GET_FPGA_DATESTAMP:
                *static_cast<UINT32*>(parameter) = 0;
                break;
            case PANEL_DO_DIAG_TEST:
                *static_cast<UINT8*>(parameter) = 0;
                break;
            default:
                break;
            }
        }
        return false;
    }
    // Commands without a reply succeed as soon as the write goes through.
    if (rule.size == 0)
        return true;
    const UINT32 result = LoadWord(reply);
    switch (command)
    {
    case PANEL_DO_DIAG_TEST:
        *static_cast<UINT8*>(parameter) = result != 0 ? 1 : 0;
        return true;
    case PANEL_SET_SERIAL_PORT:
        return result != 0;
    case PANEL_GET_FPGA_REVISION:
    case PANEL_GET_FPGA_DATESTAMP:
        DebugPrintf("result = 0x%08lX\n", static_cast<unsigned long>(result));
        break;
    default:
        break;
    }
    // parameter must then point to at least four bytes. A null parameter is allowed, and the
    // result is dropped.
    if (parameter)
        *static_cast<UINT32*>(parameter) = result;
    return true;
}

// Sends a request without an argument and reads a four-byte reply after the query pause; value is
// written only on success.
bool BPanelUSB::QueryWord(ePanelCommand command, const char* operation, UINT32* value)
{
    const sSystemControlStructure record = bpanel::SystemRecord(command);
    UINT8 reply[4] = {};
    Failure failure;
    if (!Exchange(&record, sizeof record, reply, sizeof reply, true, m_timing.replyTimeoutMs, true, &failure))
    {
        if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", operation, failure.Text());
        else if (failure.step == Failure::kRead)
            DebugPrintf("usb_bulk_read failed in %s, %s\n", operation, failure.Text());
        return false;
    }
    *value = LoadWord(reply);
    return true;
}

bool BPanelUSB::GetFirmwareVersion(char* buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    buffer[0] = '\0';
    const sSystemControlStructure record = bpanel::SystemRecord(PANEL_GET_FIRMWARE_VERSION);
    char reply[kTextReplyBytes];
    Failure failure;
    if (!Exchange(&record, sizeof record, reply, sizeof reply, true, m_timing.replyTimeoutMs, true, &failure))
    {
        if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", "GetFirmwareVersion", failure.Text());
        else if (failure.step == Failure::kRead)
            DebugPrintf("usb_bulk_read failed in %s, %s\n", "GetFirmwareVersion", failure.Text());
        return false;
    }
    // The copy always leaves room for the NUL: with length 8 and a 20-character reply, 7
    // characters are kept.
    const size_t n = std::min(strnlen(reply, sizeof reply), static_cast<size_t>(length - 1));
    std::memcpy(buffer, reply, n);
    buffer[n] = '\0';
    return true;
}

bool BPanelUSB::GetFirmwareChecksum(UINT16* checksum)
{
    UINT32 value = 0;
    if (!checksum || !QueryWord(PANEL_GET_FIRMWARE_CHECKSUM, "GetFirmwareChecksum", &value))
        return false;
    *checksum = static_cast<UINT16>(value);
    return true;
}

bool BPanelUSB::GetFPGARevision(UINT32* revision)
{
    UINT32 value = 0;
    if (!revision || !QueryWord(PANEL_GET_FPGA_REVISION, "GetFPGARevision", &value))
        return false;
    *revision = value;
    // The revision is also kept for the FPGA test in SetCurrentGroup.
    fpgaRev = value;
    return true;
}

bool BPanelUSB::GetFPGADateStamp(UINT32* stamp)
{
    UINT32 value = 0;
    if (!stamp || !QueryWord(PANEL_GET_FPGA_DATESTAMP, "GetFPGADateStamp", &value))
        return false;
    *stamp = value;
    return true;
}

bool BPanelUSB::GetEnvironmentVar(eEnvNumber number, char* buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    buffer[0] = '\0';
    const sSystemControlStructure record = bpanel::SystemRecord(PANEL_GET_ENVIRONMENT_VAR, number);
    char reply[kTextReplyBytes];
    Failure failure;
    if (!Exchange(&record, sizeof record, reply, sizeof reply, true, m_timing.longReplyTimeoutMs, true, &failure))
    {
        if (failure.step == Failure::kNoHandle)
            DebugPrintf("%s[%d]: device handle is NULLin %s\n", __FILE__, __LINE__, "GetEnvironmentVar");
        else if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", "GetEnvironmentVar", failure.Text());
        else
            DebugPrintf("usb_bulk_read failed in %s, %s\n", "GetEnvironmentVar", failure.Text());
        return false;
    }
    // The reply need not hold a NUL: the copy ends within both the reply and
    // the caller's buffer, and is always terminated.
    const size_t n = std::min(strnlen(reply, sizeof reply), static_cast<size_t>(length - 1));
    std::memcpy(buffer, reply, n);
    buffer[n] = '\0';
    return true;
}

bool BPanelUSB::SetEnvironmentVar(eEnvNumber number, const char* text)
{
    // A null text is sent as an empty value. A non-zero reply word from the board means the value
    // was stored.
    const sSystemControlStructure record = bpanel::SetEnvironmentRecord(number, text ? text : "");
    UINT8 reply[4] = {};
    Failure failure;
    // Unlike the queries, this reply is read without the query pause, on the long timeout.
    if (!Exchange(&record, sizeof record, reply, sizeof reply, false, m_timing.longReplyTimeoutMs, true, &failure))
    {
        if (failure.step == Failure::kNoHandle)
            DebugPrintf("%s[%d]: device handle is NULL in %s\n", __FILE__, __LINE__, "SetEnvironmentVar");
        else if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", "SetEnvironmentVar", failure.Text());
        else
            DebugPrintf("usb_bulk_read failed in %s, %s\n", "SetEnvironmentVar", failure.Text());
        return false;
    }
    return LoadWord(reply) != 0;
}

bool BPanelUSB::TBarGetPosition(int tbar, bool raw, int* position)
{
    if (!IsTransition() || !TBarAt(tbar))
        return false;
    const sTBARCtrlStructure record =
        bpanel::TBarRecord(tbar, raw ? TBAR_GET_CURRENT_POSITION_RAW : TBAR_GET_CURRENT_POSITION, 0);
    UINT8 reply[4] = {};
    Failure failure;
    if (!Exchange(&record, sizeof record, reply, bpanel::kTBarPositionReply.size, bpanel::kTBarPositionReply.pauseFirst,
                  m_timing.replyTimeoutMs, false, &failure))
    {
        if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", "TBarCtrl", failure.Text());
        else if (failure.step == Failure::kRead)
            DebugPrintf("usb_bulk_read failed in %s, %s\n", "TBarCtrl", failure.Text());
        return false;
    }
    // The reply word is read as signed, and it is calibrated through the T-bar unless raw was
    // asked for.
    const int value = static_cast<INT32>(LoadWord(reply));
    const int result = raw ? value : TBarAdjust(tbar, value);
    if (!position)
        return false;
    *position = result;
    return true;
}

bool BPanelUSB::JoyStickGetPosition(int joystick, bool raw, int position[3])
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickGetPosition called for non-Transition board\n");
        return false;
    }
    if (joystick != 0 || !joystick1 || !position)
        return false;
    const sJOYSTICKControlStructure record = bpanel::JoystickRecord(
        joystick, raw ? JOYSTICK_GET_CURRENT_POSITION_RAW : JOYSTICK_GET_CURRENT_POSITION, nullptr);
    INT32 reply[3] = {};
    Failure failure;
    if (!Exchange(&record, sizeof record, reply, bpanel::kJoystickPositionReply.size,
                  bpanel::kJoystickPositionReply.pauseFirst, m_timing.replyTimeoutMs, false, &failure))
    {
        if (failure.step == Failure::kWrite)
            DebugPrintf("usb_bulk_write failed in %s, %s\n", "JoystickControl", failure.Text());
        else if (failure.step == Failure::kRead)
            DebugPrintf("usb_bulk_read failed in %s, %s\n", "JoystickControl", failure.Text());
        return false;
    }
    // The raw axes go in the first three slots. JoyStickAdjust fills the last three with
    // calibrated values, and those are returned. For raw reads the last three already hold a copy
    // of the raw values.
    int positions[6] = {reply[0], reply[1], reply[2], reply[0], reply[1], reply[2]};
    if (!raw)
        JoyStickAdjust(joystick, positions);
    std::copy(positions + 3, positions + 6, position);
    return true;
}

// Calibration.

int BPanelUSB::TBarAdjust(int n, int raw)
{
    TBar* t = TBarAt(n);
    return t ? t->adjust(raw) : raw;
}

bool BPanelUSB::TBarGetAdjust(int n, TBarAdjustment* adjustment)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarGetAdjust called for non-Transition board\n");
        return false;
    }
    TBar* t = TBarAt(n);
    if (!t || !adjustment)
        return false;
    t->GetAdjust(adjustment);
    return true;
}

// The calibration goes to the board as text from FormatAdjustment; BuildTransitionControls reads
// T-bar text back with ScanAdjustment.
bool BPanelUSB::StoreAdjustment(eEnvNumber number, const ADC_Adjustment& adj)
{
    return SetEnvironmentVar(number, FormatAdjustment(adj).c_str());
}

bool BPanelUSB::TBarSetAdjust(int n, const TBarAdjustment* adjustment)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarSetAdjust called for non-Transition board\n");
        return false;
    }
    TBar* t = TBarAt(n);
    if (!t || !t->SetAdjust(adjustment))
        return false;
    // The T-bar keeps the new calibration even when the store fails; the result reports the store.
    return StoreAdjustment(n == 0 ? ENV_TBAR_1 : ENV_TBAR_2, adjustment->adj);
}

bool BPanelUSB::TBarSetLimits(int n, const int limits[2])
{
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarSetLimits called for non-Transition board\n");
        return false;
    }
    if (n != 0 && n != 1)
    {
        DebugPrintf("Error in TBarSetLimits: invalid t-bar number (%d)\n", n);
        return false;
    }
    if (!limits || limits[0] >= limits[1])
    {
        DebugPrintf("Error in TBarSetLimits: 'max' must be greater than 'min'\n");
        return false;
    }
    TBar* t = TBarAt(n);
    if (!t)
        return false;
    // Limits are applied by rewriting the whole calibration with a new min and max, cut to INT16;
    // TBarSetAdjust then also stores it on the board.
    TBarAdjustment adjustment;
    t->GetAdjust(&adjustment);
    adjustment.adj.min = static_cast<INT16>(limits[0]);
    adjustment.adj.max = static_cast<INT16>(limits[1]);
    return TBarSetAdjust(n, &adjustment);
}

bool BPanelUSB::TBarSetHysterisis(int n, int h)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarSetHysterisis called for non-Transition board\n");
        return false;
    }
    TBar* t = TBarAt(n);
    return t && t->SetHysterisis(static_cast<UINT16>(h));
}

int BPanelUSB::TBarGetHysterisis(int n)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarGetHysterisis called for non-Transition board\n");
        return 0;
    }
    TBar* t = TBarAt(n);
    return t ? t->GetHysterisis() : 0;
}

// No transition check is made here: the T-bar pointers are built only on transition boards, so
// TBarAt gives null everywhere else.
bool BPanelUSB::TBarSetTop(int n)
{
    TBar* t = TBarAt(n);
    if (!t || !t->SetTop())
        return false;
    TBarAdjustment adjustment;
    t->GetAdjust(&adjustment);
    return StoreAdjustment(n == 0 ? ENV_TBAR_1 : ENV_TBAR_2, adjustment.adj);
}

bool BPanelUSB::TBarSetBottom(int n)
{
    TBar* t = TBarAt(n);
    if (!t || !t->SetBottom())
        return false;
    TBarAdjustment adjustment;
    t->GetAdjust(&adjustment);
    return StoreAdjustment(n == 0 ? ENV_TBAR_1 : ENV_TBAR_2, adjustment.adj);
}

// Without a joystick the raw values are copied into the calibrated half, so callers always get
// three outputs.
void BPanelUSB::JoyStickAdjust(int n, int positions[6])
{
    if (n == 0 && joystick1)
    {
        joystick1->adjust(positions);
        return;
    }
    std::copy(positions, positions + 3, positions + 3);
}

bool BPanelUSB::JoyStickGetAdjust(int n, JoystickAdjustment* adjustment)
{
    if (n != 0 || !joystick1 || !adjustment)
        return false;
    joystick1->getAdjust(adjustment);
    return true;
}

bool BPanelUSB::JoyStickSetAdjust(int n, const JoystickAdjustment* adjustment)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickSetAdjust called for non-Transition board\n");
        return false;
    }
    if (n != 0 || !joystick1 || !joystick1->setAdjust(adjustment))
        return false;
    // Each axis is stored in its own variable, in the order X, Y, Z. A failure stops there, and
    // the later axes are not stored.
    static const eEnvNumber axes[3] = {ENV_JOYSTICK_X, ENV_JOYSTICK_Y, ENV_JOYSTICK_Z};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!StoreAdjustment(axes[axis], adjustment->adj[axis]))
            return false;
    }
    return true;
}

bool BPanelUSB::JoyStickSetLimits(int n, const int limits[6])
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickSetLimits called for non-Transition board\n");
        return false;
    }
    if (n != 0)
    {
        DebugPrintf("Error in JoyStickSetLimits: invalid joystick number (%d)\n", n);
        return false;
    }
    // The limits come as one min and max pair per axis: x min, x max, y min, y max, z min, z max.
    if (!limits || limits[0] >= limits[1] || limits[2] >= limits[3] || limits[4] >= limits[5])
    {
        DebugPrintf("Error in JoyStickSetLimits: 'max' must be greater than 'min'\n");
        return false;
    }
    if (!joystick1)
        return false;
    JoystickAdjustment adjustment;
    joystick1->getAdjust(&adjustment);
    for (int axis = 0; axis < 3; ++axis)
    {
        adjustment.adj[axis].min = static_cast<INT16>(limits[2 * axis]);
        adjustment.adj[axis].max = static_cast<INT16>(limits[2 * axis + 1]);
    }
    return JoyStickSetAdjust(n, &adjustment);
}

bool BPanelUSB::JoyStickSetHysterisis(int n, int axis, int h)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickSetHysterisis called for non-Transition board\n");
        return false;
    }
    return n == 0 && joystick1 && joystick1->setHysterisis(axis, h);
}

int BPanelUSB::JoyStickGetHysterisis(int n, int axis)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickGetHysterisis called for non-Transition board\n");
        return 0;
    }
    return n == 0 && joystick1 ? joystick1->getHysterisis(axis) : 0;
}

bool BPanelUSB::JoyStickResetZero(int n)
{
    if (n != 0)
    {
        DebugPrintf("Error in JoyStickResetZero: invalid joystick number (%d)\n", n);
        return false;
    }
    if (!joystick1)
        return false;
    // Re-zeroing needs the stick's present raw readings: without an answer
    // the old zero stays.
    int position[3] = {};
    if (!JoyStickGetPosition(0, false, position))
        return false;
    DebugPrintf("Joystick currently at (%d, %d, %d)\n", position[0], position[1], position[2]);
    if (!joystick1->resetZero())
        return false;
    JoystickAdjustment adjustment;
    joystick1->getAdjust(&adjustment);
    return JoyStickSetAdjust(0, &adjustment);
}

// Events.

void BPanelUSB::KeyChanged(int key, bool pressed)
{
    // Only the latest state of each key is kept. A press and release that are both recorded before
    // the key thread takes its copy deliver no event.
    if (key < 0 || key >= numKeys)
        return;
    {
        std::lock_guard<std::mutex> lock(keyStateMutex);
        keyCurrentState[static_cast<size_t>(key)] = pressed ? kKeyPressed : kKeyReleased;
    }
    keyCondition.Signal();
}

void BPanelUSB::TBarMoved(int number, int position)
{
    PanelTBarEvent_t event{};
    event.t = TBAR_MOVED_EVENT;
    event.id = GetID();
    event.boardType = static_cast<eBoardType>(type.load());
    event.number = number;
    event.position = position;
    Deliver(&event);
}

void BPanelUSB::JoystickMoved(const int position[3])
{
    PanelJoystickEvent_t event{};
    event.t = JOYSTICK_MOVED_EVENT;
    event.id = GetID();
    event.boardType = static_cast<eBoardType>(type.load());
    event.number = 0;
    std::copy(position, position + 3, event.position);
    Deliver(&event);
}

void BPanelUSB::EncoderMoved(int number, int relativePosition)
{
    PanelEncoderEvent_t event{};
    event.t = ENCODER_WHEEL_EVENT;
    event.id = GetID();
    event.boardType = static_cast<eBoardType>(type.load());
    event.number = number;
    event.relativePosition = relativePosition;
    Deliver(&event);
}

// Builds a full press without touching the key tables or the key thread: a down event, a gap of
// buttonEventGap, then an up event.
bool BPanelUSB::doButtonEvent(int key)
{
    if (key < 0 || key >= numKeys)
        return false;
    PanelButtonEvent_t event{};
    event.t = BUTTON_DOWN_EVENT;
    event.id = GetID();
    event.boardType = static_cast<eBoardType>(type.load());
    event.button = key;
    Deliver(&event);
    Pause(m_timing.buttonEventGap);
    event.t = BUTTON_UP_EVENT;
    Deliver(&event);
    return true;
}

bool BPanelUSB::doTbarEvent(int tbar, int raw)
{
    // Raw values above 4096 are refused. The random test draws from 0 to 4095, so its values
    // always pass.
    if ((tbar != 0 && tbar != 1) || raw > kGeneratedRawMax)
        return false;
    TBarMoved(tbar, TBarAdjust(tbar, raw));
    return true;
}

bool BPanelUSB::doJoystickEvent(int x, int y, int z)
{
    if (x > kGeneratedRawMax || y > kGeneratedRawMax || z > kGeneratedRawMax)
        return false;
    // The three raw values fill the first half; the calibrated (or copied) values in the second
    // half are the ones delivered.
    int positions[6] = {x, y, z, 0, 0, 0};
    JoyStickAdjust(0, positions);
    JoystickMoved(positions + 3);
    return true;
}

// Threads.

bool BPanelUSB::StartListenThread(PanelEventCallback cb)
{
    // The callback is replaced on every call, but the three threads start only once. Later calls
    // return true without starting anything.
    RegisterCallback(std::move(cb));
    std::lock_guard<std::mutex> lock(m_threadsLock);
    if (listenThread)
        return true;
    listenThread = std::make_unique<BThread>([this] { ListenFunction(); });
    keyThread = std::make_unique<BThread>([this] { KeyThreadFunction(); });
    timerThread = std::make_unique<BThread>([this] { TimerFunction(); });
    return true;
}

// Asks for round-robin scheduling at its highest priority on the calling thread. Any failure is
// logged, and the thread keeps its old scheduling.
void BPanelUSB::RaiseListenPriority()
{
    DebugPrintf("\tSetting thread scheduling policy & priority for Transition board...\n\t");
    const int max = m_scheduling->MaxPriority(SCHED_RR);
    if (max < 0 || m_scheduling->SetCurrent(SCHED_RR, max) != 0)
    {
        DebugPrintf("%s [%d]: error in pthread_setschedparam()\n", __FILE__, __LINE__);
        return;
    }
    int policy = 0, priority = 0;
    if (m_scheduling->GetCurrent(&policy, &priority) != 0)
    {
        DebugPrintf("%s [%d]: error in pthread_getschedparam()\n", __FILE__, __LINE__);
        return;
    }
    DebugPrintf("Policy: %sPriority: %d\n", PolicyName(policy), priority);
}

void BPanelUSB::ListenFunction()
{
    DebugPrintf("BPanel %s listenFunction starting.\n", name);
    InputDecoder::Controls controls;
    controls.numKeys = numKeys;
    controls.transition = IsTransition();
    controls.encoders = type == BOARD_TYPE_LCD;
    controls.tbars[0] = tbar1.get();
    controls.tbars[1] = tbar2.get();
    controls.joystick = joystick1.get();
    InputDecoder decoder(controls);
    // Transition boards read their starting raw positions before any input is read, so the decoder
    // measures the first movement from them. A failed read leaves that start at 0.
    if (IsTransition())
    {
        int tbar0 = 0, tbar1Raw = 0, xyz[3] = {0, 0, 0};
        TBarGetPosition(0, true, &tbar0);
        TBarGetPosition(1, true, &tbar1Raw);
        JoyStickGetPosition(0, true, xyz);
        decoder.SetStartPositions(tbar0, tbar1Raw, xyz[0], xyz[1], xyz[2]);
        RaiseListenPriority();
    }
    // Without an input the thread ends at once.
    if (!input)
        return;

    // A stop request wakes the wait for input at once.
    std::stop_callback wake(BThread::CurrentStopToken(), [this] { input->Interrupt(); });
    UINT8 buffer[kInputReadBytes];
    while (!BThread::CurrentStopRequested())
    {
        switch (input->WaitReadable(m_timing.inputWait))
        {
        case IBoardInput::Wait::Interrupted:
            continue;
        // A timeout marks the board as not responding and keeps waiting; the next readable wait
        // marks it responding again.
        case IBoardInput::Wait::TimedOut:
            DebugPrintf("Device not responding (ID:%d, Type:%d (%s))\n", GetID(), type.load(), BoardTypeName(type));
            BoardResponding(false);
            continue;
        case IBoardInput::Wait::Failed:
            // A descriptor in error stays readable: wait before trying again
            // rather than spin.
            Pause(m_timing.readErrorPause);
            continue;
        case IBoardInput::Wait::Readable:
            break;
        }
        BoardResponding(true);
        const int n = input->Read(buffer, sizeof buffer);
        if (n < 0)
        {
            Pause(m_timing.readErrorPause);
            continue;
        }
        decoder.HandleRead(buffer, n, *this);
    }
}

void BPanelUSB::KeyThreadFunction()
{
    DebugPrintf("BPanel %s keyThreadFunction starting.\n", name);
    for (;;)
    {
        const int r = keyCondition.Wait();
        keyCondition.Unlock();
        if (r == BCondition::kStopped || BoardSystemShuttingDown())
            break;
        // Pass over the keys until a pass finds no change: a change recorded
        // during a pass is seen by the next one (or by the signal it left).
        bool changed = true;
        while (changed && !BThread::CurrentStopRequested())
        {
            changed = false;
            {
                std::lock_guard<std::mutex> lock(keyStateMutex);
                // The states are copied under the lock and compared outside it, so KeyChanged is
                // held up only for the copy.
                std::copy(keyCurrentState.begin(), keyCurrentState.end(), m_keySnapshot.begin());
            }
            for (int key = 0; key < numKeys; ++key)
            {
                const UINT8 current = m_keySnapshot[static_cast<size_t>(key)];
                UINT8& previous = keyPreviousState[static_cast<size_t>(key)];
                if (current == previous)
                    continue;
                changed = true;
                const UINT8 before = previous;
                previous = current;
                eBPanelEventType t;
                if (current == kKeyPressed)
                    t = BUTTON_DOWN_EVENT;
                else if (current == kKeyReleased && before == kKeyPressed)
                    t = BUTTON_UP_EVENT;
                else
                    continue; // a release whose press was never delivered
                PanelButtonEvent_t event{};
                event.t = t;
                event.id = GetID();
                event.boardType = static_cast<eBoardType>(type.load());
                event.button = key;
                Deliver(&event);
            }
        }
    }
    DebugPrintf("BPanel %s keyThreadFunction() exiting.\n", name);
}

// Sets the time and clears the cancel flag under the condition's lock, then signals. A start while
// the timer is armed restarts the wait with the new time.
void BPanelUSB::StartTimer(int ms)
{
    timerCondition.Lock();
    timerValue = ms;
    timerCancelled = false;
    timerCondition.Signal(true);
    timerCondition.Unlock();
}

void BPanelUSB::CancelTimer()
{
    timerCondition.Lock();
    timerCancelled = true;
    timerCondition.Signal(true);
    timerCondition.Unlock();
}

// Waits for a start, then waits out timerValue unless cancelled; a negative time waits 0 ms.
// Expiry only logs here. timerCancelled is set on every way out, so each round needs a fresh
// start.
void BPanelUSB::TimerFunction()
{
    DebugPrintf("BPanel %s TimerFunc starting.\n", name);
    bool stop = false;
    while (!stop)
    {
        int r = timerCondition.Wait();
        bool expired = false;
        // Armed: wait out the time unless cancelled; a new start restarts it.
        while (r != BCondition::kStopped && !timerCancelled)
        {
            r = timerCondition.WaitFor(std::chrono::milliseconds(std::max(timerValue, 0)), true);
            if (r == BCondition::kTimedOut)
            {
                expired = !timerCancelled;
                break;
            }
        }
        timerCancelled = true;
        timerCondition.Unlock();
        stop = r == BCondition::kStopped || BoardSystemShuttingDown();
        if (expired)
            DebugPrintf("Key timer expired\n");
    }
    DebugPrintf("BPanel %s TimerFunc exiting.\n", name);
}

// A running generator is left alone. A finished one is moved into finished, which is declared
// before the lock and so is destroyed only after m_threadsLock is released.
bool BPanelUSB::randomTestStart()
{
    std::unique_ptr<BThread> finished;
    std::lock_guard<std::mutex> lock(m_threadsLock);
    if (randomTestThread && !randomTestThread->Finished())
        return true;
    finished = std::move(randomTestThread);
    randomTestThread = std::make_unique<BThread>([this] { RandomTestFunction(); });
    return true;
}

bool BPanelUSB::randomTestStop()
{
    std::unique_ptr<BThread> generator;
    {
        std::lock_guard<std::mutex> lock(m_threadsLock);
        generator = std::move(randomTestThread);
    }
    // The generator is destroyed outside m_threadsLock, so StartListenThread and randomTestStart
    // are not held up meanwhile.
    generator.reset();
    return true;
}

void BPanelUSB::RandomTestFunction()
{
    // The seed depends only on the thing's id, so each board's sequence is the same on every run:
    // id 1 seeds 7920.
    std::minstd_rand random(static_cast<unsigned>(GetID()) * 7919u + 1u);
    auto draw = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    // Runs until a stop request, a shutdown, or the random-test hook turning off. Each round runs
    // six cycles and then pauses. On a transition board each cycle gives up to two button presses,
    // four T-bar moves and one joystick move.
    while (!BThread::CurrentStopRequested() && !BoardSystemShuttingDown() && RandomTestOn())
    {
        for (int cycle = 0; cycle < kRandomCycles && !BThread::CurrentStopRequested(); ++cycle)
        {
            if (IsTransition())
            {
                for (int twice = 0; twice < 2; ++twice)
                {
                    if (numKeys > 0)
                        doButtonEvent(draw(numKeys));
                    doTbarEvent(0, draw(4096));
                    doTbarEvent(1, draw(4096));
                }
                doJoystickEvent(draw(4096), draw(4096), draw(4096));
            }
            else if (type != BOARD_TYPE_LCD && numKeys > 0)
            {
                doButtonEvent(draw(numKeys));
            }
        }
        Pause(m_timing.randomTestPause);
    }
}
