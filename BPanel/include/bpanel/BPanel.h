// One connected USB panel board.
//
// BPanelUSB opens the board, learns its type and what it can do, runs the
// threads that turn its input records into events for a callback, and offers
// its operations as methods that build the control records and exchange them
// under the board's lock. Operations report success as a boolean; the
// constructor reports failure by throwing a tag_eSysErrors code as an int:
//   −6977 no USB device at the board's bus and address
//   −6976 interface 1 claimed elsewhere (after a reset of the device)
//   −6974 no permission to claim it
//   −6975 any other claim failure, or a board type outside 1 to 7
//
// Threads per board: listen (input records; T-bar, joystick and encoder
// events), key (key events in ascending key order), key timer, and a random
// event generator while a random test runs; all are started by
// StartListenThread. The custom, transition and LCD boards (types 3 to 7)
// also run a text thread from construction, which sends the text-display
// records in the order queued. The destructor stops and joins every one,
// even while it waits.
//
// Locks (their order: frameobj/LockOrder.h, the driver's list). Nothing
// outside the driver is called while one is held; callbacks run without
// them. boardMutex serialises every exchange with the board: one write, a
// query's write and its reply read, or the three records of an LCD button's
// picture, are never separated. m_lcdLock guards the LCD buttons and the
// button group. keyStateMutex guards the reported key states only and
// lcdMessageQueueMutex the text queue only; the calibration of each T-bar
// and the joystick is guarded inside them; the callback is swapped under a
// leaf lock.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bpanel/BPanelThing.h"
#include "bpanel/BoardChannel.h"
#include "bpanel/Calibration.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/LCDButton.h"
#include "bpanel/PanelEvent.h"
#include "bpanel/UsbRecords.h"
#include "platform/BThread.h"
#include "platform/SleepClock.h"

// What the kernel's hiddev reports of a board's device.
struct BoardDeviceInfo
{
    UINT32 bustype = 0;
    UINT32 busnum = 0;
    UINT32 devnum = 0;
    UINT32 ifnum = 0;
    UINT16 vendor = 0;
    UINT16 product = 0;
    UINT16 version = 0;
    UINT32 num_applications = 0;
};

// Waits and time-outs of a board. Tests shorten them.
struct BoardTiming
{
    std::chrono::milliseconds openSettle{250};    // after the device is opened
    std::chrono::milliseconds queryPause{5};      // between a system query and its reply read
    unsigned writeTimeoutMs = 1000;               // every record written
    unsigned replyTimeoutMs = 1000;               // positions, firmware and FPGA queries
    unsigned longReplyTimeoutMs = 5000;           // device control and environment variables
    std::chrono::milliseconds inputWait{3000};    // one wait for input records
    std::chrono::milliseconds readErrorPause{1000};
    std::chrono::milliseconds teardownPause{200}; // between the steps of destruction
    std::chrono::milliseconds buttonEventGap{2};  // between a generated press and release
    std::chrono::microseconds randomTestPause{1}; // after every six generated cycles
};

// How a transition board's listen thread asks for real-time scheduling. The
// default acts on the calling thread through pthreads; results are 0 or an
// errno value.
class IThreadScheduling
{
public:
    virtual ~IThreadScheduling() = default;
    virtual int MaxPriority(int policy) = 0;
    virtual int SetCurrent(int policy, int priority) = 0;
    virtual int GetCurrent(int* policy, int* priority) = 0;
};
IThreadScheduling& PthreadScheduling();

// The process's state as the driver reads it: whether the system is
// shutting down (the key, timer, text and monitor threads end) and whether a
// random panel test is on (the generator ends when it is cleared; the board
// list sets and clears it). Start-up installs the process's own; until then
// the system never shuts down and a random test runs until it is stopped.
struct BoardProcessFlags
{
    bool (*shuttingDown)() = nullptr;
    bool (*randomTestOn)() = nullptr;
    void (*setRandomTestOn)(bool on) = nullptr;
};
void InstallBoardProcessFlags(BoardProcessFlags flags);
bool BoardSystemShuttingDown();
void SetBoardRandomTestOn(bool on);

// Progress of a communication test, in percent.
using CommsProgress = void (*)(int percent);

// What discovery hands to a board's constructor.
struct BPanelUSBParams
{
    BoardDeviceInfo dev_info;
    std::unique_ptr<IBoardInput> handle; // the board takes it over
    std::string dev_name;                // where the input is read from
    std::string ser_num;
    IBoardBus* bus = nullptr;            // where the USB device is found and opened
    BoardTiming timing;
    IThreadScheduling* scheduling = nullptr; // null: PthreadScheduling()
    SleepClock* flashClock = nullptr;        // the flash exchange's pauses; null: the machine's
};

// The board in general: identity, presence, liveness, the callback, and
// every operation the board list offers by board id. The operations here do
// nothing and fail; BPanelUSB gives them their meaning.
class BPanel : public BPanelThing
{
public:
    // Present, no callback, empty texts, type unknown, counter 0.
    BPanel();
    ~BPanel() override;

    virtual const char* getSerialNumber() const { return serialNumber; }
    virtual const char* getName() const { return name; }
    virtual const char* getVersion() const { return version; }
    // Stores the callback.
    virtual bool StartListenThread(PanelEventCallback callback);
    virtual bool randomTestStart() { return true; }
    virtual bool randomTestStop() { return true; }
    virtual UINT32 GetNode() const { return 0; }
    virtual bool TextDisplayWrite(int display, const char* text);
    virtual bool TextDisplayControl(int display, eTextDisplayCommand command, void* parameter);
    virtual bool GraphicDisplayWrite(int number, const char* text, bool redraw);
    virtual bool GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const char* text, bool redraw);
    virtual bool GraphicDisplayWrite(int number, const BitmapGraphic* bitmap, bool redraw);
    virtual bool GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const BitmapGraphic* bitmap,
                                     bool redraw);
    virtual bool GraphicDisplayControl(int number, eGraphicDisplayCommand command, void* parameter);
    virtual bool LEDControl(int number, eLEDState state);
    virtual bool LEDControl(int number, const colorRGBA& colour);
    virtual bool LEDControl(int number, UINT8 brightness);
    virtual bool DeviceControl(ePanelCommand command, void* parameter);
    virtual bool GetFirmwareVersion(char* buffer, int length);
    virtual bool GetFirmwareChecksum(UINT16* checksum);
    virtual bool GetFPGARevision(UINT32* revision);
    virtual bool GetFPGADateStamp(UINT32* stamp);
    virtual bool DeviceUpgradeFPGA(const char* file, bool progressEvents);
    virtual bool TBarCtrl(int tbar, eTBARCmd command, void* parameter);
    virtual bool JoystickControl(int joystick, eJOYSTICKCommand command, void* parameter);
    virtual bool KEYControl(int key, eKEYCommand command, void* parameter);
    virtual bool GetEnvironmentVar(eEnvNumber number, char* buffer, int length);
    virtual bool SetBoardPosition(eBoardPosition position);
    virtual eBoardPosition GetBoardPosition() const { return BOARD_POSITION_UNKNOWN; }
    virtual bool SetEdidStatus(int status);
    virtual bool TestComms(int iterations, CommsProgress progress);
    virtual bool boardTest(eBoardTest test);
    // The type as known (BOARD_TYPE_UNKNOWN until known) and its display
    // name.
    virtual eBoardType GetType() { return static_cast<eBoardType>(type.load()); }
    virtual const char* GetTypeString() { return BoardTypeName(GetType()); }

    // The callback's replacement takes effect with the next event.
    void RegisterCallback(PanelEventCallback callback);
    PanelEventCallback GetCurrentCallback() const;

    void markPresent() { present = true; }
    void markNotPresent() { present = false; }
    bool isPresent() const { return present; }
    // A received report takes one from the not-responding count, a time-out
    // adds one.
    void BoardResponding(bool responding);
    // More than six not-responding counts.
    bool DeviceIsDead() const;

protected:
    // Hands an event to the current callback, without any driver lock held.
    void Deliver(PanelEvent_t* event) const;

    char name[20] = {};
    char serialNumber[64] = {};
    char version[12] = {};
    std::atomic<int> type{BOARD_TYPE_UNKNOWN};
    std::atomic<int> boardPosition{BOARD_POSITION_UNKNOWN};
    std::atomic<bool> present{true};
    UINT32 node = 0; // not used; GetNode computes it
    std::atomic<int> notRespondingCounter{0};
    BMutex boardMutex;

private:
    mutable std::mutex m_callbackLock; // leaf
    std::shared_ptr<const PanelEventCallback> callback;
};

class BPanelUSB : public BPanel, private IInputSink
{
public:
    explicit BPanelUSB(BPanelUSBParams& params);
    ~BPanelUSB() override;

    // Identity.
    // The type; asked of the board (and kept) while still unknown.
    eBoardType GetType() override;
    // Bus number × 256 + device number.
    UINT32 GetNode() const override;
    eBoardPosition GetBoardPosition() const override { return static_cast<eBoardPosition>(boardPosition.load()); }
    // Stores the position and writes it to ENV_BOARDPOSITION.
    bool SetBoardPosition(eBoardPosition position) override;
    // Writes the status to ENV_EDIDSTATUS.
    bool SetEdidStatus(int status) override;
    int getFD() const;
    int getNumKeys() const { return numKeys; }
    // Whether the USB device opened for control (input comes regardless).
    bool HasControlChannel();
    UINT32 GetFpgaRevisionRead() const { return fpgaRev.load(); }

    // Threads.
    // Stores the callback and starts the listen, key and key-timer threads
    // (once).
    bool StartListenThread(PanelEventCallback callback) override;
    bool randomTestStart() override;
    bool randomTestStop() override;
    // Arms the key timer for ms milliseconds; it reports "Key timer expired"
    // unless cancelled first. Arming again restarts it.
    void StartTimer(int ms);
    void CancelTimer();

    // The random test's event generators: the same road as real input.
    // Key below numKeys: BUTTON_DOWN_EVENT, a pause, BUTTON_UP_EVENT.
    bool doButtonEvent(int key);
    // T-bar 0 or 1, raw at most 4096: TBAR_MOVED_EVENT, calibrated.
    bool doTbarEvent(int tbar, int raw);
    // Each at most 4096: JOYSTICK_MOVED_EVENT, calibrated.
    bool doJoystickEvent(int x, int y, int z);
    bool doEncoderEvent() { return true; }

    // The USB device at that bus and device number.
    std::optional<UsbDeviceId> FindDevice(unsigned bus, unsigned device);
    // The first USB device with that vendor and product; with claim, the
    // first such that opens and lets interface 1 be claimed, which becomes
    // this board's control channel.
    std::optional<UsbDeviceId> FindDevice(UINT16 vendor, UINT16 product, bool claim);

    // Lamps. The LED number is checked against the board type first: the
    // small keyboard takes 0 to 89 (colours 0 to 86), the small custom board
    // 0 to 15, the small transition board 0 to 95, the large boards any, the
    // LCD board none; negative numbers pass. A negative number with a
    // brightness sets the whole board's brightness. A failed write clears
    // the endpoint's halt.
    bool LEDControl(int number, eLEDState state) override;
    bool LEDControl(int number, const colorRGBA& colour) override;
    bool LEDControl(int number, UINT8 brightness) override;
    // KEY_ENABLE, KEY_DISABLE, or a repeat rate or delay from the int the
    // parameter points to.
    bool KEYControl(int key, eKEYCommand command, void* parameter) override;

    // Text displays of boards 3 to 7: the record is queued for the text
    // thread and the call returns at once; records go out in the order
    // queued. TextDisplayWrite takes at most 42 characters. TextDisplayControl
    // takes commands 2 to 13; 4 to 10 need the parameter, an int. False on a
    // board without text displays or without a control channel.
    bool TextDisplayWrite(int display, const char* text) override;
    bool TextDisplayControl(int display, eTextDisplayCommand command, void* parameter) override;

    // LCD buttons (keyboards) and display colours. A button number is mapped
    // through the current group (0, 10, 32 or 48 added once a group was
    // set). Commands that change a picture change only the picture until the
    // next GRAPHIC_DISPLAY_UPDATE; GRAPHIC_DISPLAY_GOTO takes row = bits 15
    // to 8 and column = bits 7 to 0 of an int; GRAPHIC_DISPLAY_SET_FONT a
    // BitmapFont*; GRAPHIC_DISPLAY_DIVIDER a byte; the colours a colorRGBA*;
    // the others an int. GRAPHIC_DISPLAY_SET_CURRENT_GROUP (number = group)
    // is sent only to a keyboard whose FPGA revision is above 0x109, and
    // only when the group changes.
    bool GraphicDisplayControl(int number, eGraphicDisplayCommand command, void* parameter) override;
    // Draws the text (with its escape sequences, see RenderButtonText) or
    // the bitmap into the button's picture and, with redraw, sends it.
    bool GraphicDisplayWrite(int number, const char* text, bool redraw) override;
    bool GraphicDisplayWrite(int number, const BitmapGraphic* bitmap, bool redraw) override;
    // The same after switching to the group, when redraw is asked.
    bool GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const char* text, bool redraw) override;
    bool GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const BitmapGraphic* bitmap,
                             bool redraw) override;
    int GetLCDButtonCount() const { return static_cast<int>(lcdButtons.size()); }

    // T-bar and joystick commands of a transition board: the integration
    // count and conversion bits (an int, or three for the joystick), the
    // positions (calibrated or raw, into the int or three ints given), the
    // calibration operations below, TBAR_CLEAR_LEDS.
    bool TBarCtrl(int tbar, eTBARCmd command, void* parameter) override;
    bool JoystickControl(int joystick, eJOYSTICKCommand command, void* parameter) override;

    // I2C_TEST or FPGA_TEST run by the board: its verdict.
    bool boardTest(eBoardTest test) override;
    // Clears a halt of the endpoint.
    bool ResetEndpoint(int endpoint);

    // System queries.
    // The system record for commands 0, 4, 5, 6, 9 and 11 to 18. parameter:
    // the UINT32 result of a query; the UINT8 argument of 12, 15, 16 and 17,
    // which for 15 is replaced by the verdict (1 passed, 0 failed).
    bool DeviceControl(ePanelCommand command, void* parameter) override;
    // At most length − 1 characters of the version text, always terminated.
    bool GetFirmwareVersion(char* buffer, int length) override;
    bool GetFirmwareChecksum(UINT16* checksum) override;
    bool GetFPGARevision(UINT32* revision) override;
    bool GetFPGADateStamp(UINT32* stamp) override;
    // At most length − 1 characters of the value, always terminated within
    // length, even when the board's 32-byte reply holds no NUL.
    bool GetEnvironmentVar(eEnvNumber number, char* buffer, int length) override;
    // At most 29 characters; true when the board stored it.
    bool SetEnvironmentVar(eEnvNumber number, const char* text);

    // Positions read from a transition board: calibrated, or raw.
    bool TBarGetPosition(int tbar, bool raw, int* position);
    bool JoyStickGetPosition(int joystick, bool raw, int position[3]);

    // Calibration of a transition board's T-bars (0 and 1) and joystick (0).
    int TBarAdjust(int n, int raw);
    bool TBarGetAdjust(int n, TBarAdjustment* adjustment);
    bool TBarSetAdjust(int n, const TBarAdjustment* adjustment);
    bool TBarSetLimits(int n, const int limits[2]);
    bool TBarSetHysterisis(int n, int h);
    int TBarGetHysterisis(int n);
    bool TBarSetTop(int n);
    bool TBarSetBottom(int n);
    void JoyStickAdjust(int n, int positions[6]);
    bool JoyStickGetAdjust(int n, JoystickAdjustment* adjustment);
    bool JoyStickSetAdjust(int n, const JoystickAdjustment* adjustment);
    bool JoyStickSetLimits(int n, const int limits[6]);
    bool JoyStickSetHysterisis(int n, int axis, int h);
    int JoyStickGetHysterisis(int n, int axis);
    bool JoyStickResetZero(int n);

    // The FPGA's configuration flash of a keyboard, over the flash endpoint
    // (see BPanelFlash.cpp). One flash operation runs at a time on a board.
    // Programs the file into the flash and restarts the FPGA with it; with
    // progress events, FLASH_PROGRAM_EVENTs go to the callback after each
    // block (the board's lock released) and with 100 at the end; a callback
    // must not start another flash operation on the same board.
    bool DeviceUpgradeFPGA(const char* file, bool progressEvents) override;
    // The USB communication test: iterations data chunks with their status;
    // progress (may be null) told the percentage done; the report written to
    // out, or to the log. True when every transfer and status was good.
    bool TestComms(int iterations, void (*progress)(int), std::ostream& out);
    bool TestComms(int iterations, void (*progress)(int)) override;

private:
    // IInputSink, on the listen thread.
    void KeyChanged(int key, bool pressed) override;
    void TBarMoved(int number, int position) override;
    void JoystickMoved(const int position[3]) override;
    void EncoderMoved(int number, int relativePosition) override;

    void OpenControlChannel();
    void BuildTransitionControls();
    bool HasTextThread() const;
    bool LEDAllowed(int number, bool colour, bool brightness);
    bool SendLED(const sLEDControlStructure& record);
    bool QueueText(const sTextDisplayControlStructure& record);
    // The button a caller's number names after the group's offset; −1 for a
    // group without offset (logged) and −2 for a number outside the buttons.
    int MapButton(int number) const;
    bool SendButtonPicture(int index);
    bool SetCurrentGroup(eGraphicDisplayGroup group);
    bool SendGraphicColour(int number, eGraphicDisplayCommand command, const void* parameter);
    bool IsTransition() const;
    bool IsKeyboard() const;
    TBar* TBarAt(int n) const;
    bool StoreAdjustment(eEnvNumber number, const ADC_Adjustment& adj);
    void Pause(std::chrono::microseconds duration) const;

    struct Failure;
    // One exchange under boardMutex: the record written and, when replySize
    // is not 0, the reply read after the pause. On failure the endpoint's
    // halt is cleared when asked; *failure says which step failed and why.
    bool Exchange(const void* record, int size, void* reply, int replySize, bool pause, unsigned replyTimeoutMs,
                  bool clearHalt, Failure* failure);
    // One record, or count records of size bytes in a row, written without
    // a reply; a failure is logged as "usb_bulk_write failed in" operation.
    bool WriteRecords(const void* records, int size, int count, const char* operation, bool clearHalt);
    // A system query with a 4-byte reply read with the short time-out.
    bool QueryWord(ePanelCommand command, const char* operation, UINT32* value);

    void ListenFunction();
    void KeyThreadFunction();
    void TimerFunction();
    void RandomTestFunction();
    void LCDThreadFunction();
    void RaiseListenPriority();

    std::unique_ptr<IBoardInput> input; // the hiddev descriptor of the original
    std::unique_ptr<IBoardControl> device_handle;
    BoardDeviceInfo device_info;
    IBoardBus* m_bus;
    BoardTiming m_timing;
    IThreadScheduling* m_scheduling;

    BCondition keyCondition;
    std::mutex keyStateMutex;
    std::vector<UINT8> keyCurrentState; // guarded by keyStateMutex
    std::vector<UINT8> keyPreviousState; // the key thread's own
    std::vector<UINT8> m_keySnapshot;    // the key thread's copy of the current states
    int numKeys = 0;

    BCondition timerCondition;
    int timerValue = 0;          // guarded by timerCondition's lock
    bool timerCancelled = false; // guarded by timerCondition's lock

    // The text-display records waiting for the text thread, oldest first.
    std::mutex lcdMessageQueueMutex;
    std::deque<sTextDisplayControlStructure> lcdMessageQueue; // guarded by lcdMessageQueueMutex
    BCondition lcdCondition;

    // A keyboard's LCD buttons and the group the board shows; guarded by
    // m_lcdLock.
    mutable std::mutex m_lcdLock;
    std::vector<std::unique_ptr<LCDButton>> lcdButtons;
    eGraphicDisplayGroup eLCDButtonRow = eGraphicDisplayGroup_PRGPST;
    bool bGroupNotSetYet = true;

    std::unique_ptr<TBar> tbar1;
    std::unique_ptr<TBar> tbar2;
    std::unique_ptr<TBar> tbar3; // never created
    std::unique_ptr<JoyStick> joystick1;
    std::atomic<UINT32> fpgaRev{0};

    // The flash endpoint (BPanelFlash.cpp).
    class FlashExchange;
    // PANEL_GET_FLASH_SIZE: the size when the board knows it.
    bool GetFlashSize(UINT32* size);
    bool TestCommsTo(int iterations, void (*progress)(int), const std::function<void(const std::string&)>& write);
    void DeliverFlashProgress(int progress);
    SleepClock* m_flashClock;
    BMutex m_flashOperation; // taken before boardMutex, for a whole flash operation

    std::mutex m_threadsLock; // guards the thread objects' creation and end
    std::unique_ptr<BThread> listenThread;
    std::unique_ptr<BThread> keyThread;
    std::unique_ptr<BThread> timerThread;
    std::unique_ptr<BThread> randomTestThread;
    std::unique_ptr<BThread> lcdThread;
};
