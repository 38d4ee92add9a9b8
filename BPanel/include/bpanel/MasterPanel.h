// The board list: every connected panel board, found as it is plugged in and
// dropped when it goes or falls silent, and the only way the rest of the
// system reaches a board.
//
// A monitor thread runs a pass every 3 s. A pass marks every board not
// present (a dead board forces a full walk), and walks the USB devices only
// when the device list changed since the last walk or a walk is forced: two
// 1-s pauses, then every board device (vendor 0x0600, product 0x4D00 to
// 0x4DFF) not yet on the list is opened and added, with a connect event to
// the list's callback, after which its threads start with the callback the
// board was given during the event (or the list's). The walk marks the
// boards it finds present; at its end every board not present or dead is
// taken off the list and deleted, after a disconnect event. A board that
// throws while being opened stops the walk and forces the next one.
//
// Every board operation is offered by board id: it finds the board under the
// list's mutex and, if the board is of a suitable type, calls the board's
// operation and returns its result; the marked ones are tried up to 16 times
// in a row until one succeeds. The list's mutex guards the list only: the
// operation itself runs without it, so a board that does not answer holds up
// no other board. A retried operation holds that board's retry lock for all
// its attempts, so retried operations of one board do not interleave. An id
// that is not on the list gives false (or the stated value) without a
// message.
//
// Threads and locks (their place in the process's lock order:
// frameobj/LockOrder.h). Connect and disconnect events, and the events an
// operation delivers (the FPGA flash progress), reach the callbacks without
// the list's mutex held, and a callback may call back into the list. Only
// the monitor adds and deletes boards (and Stop); a board taken off the list
// is deleted once no operation uses it, without the mutex held, because its
// destruction waits for its threads, whose callbacks may be waiting for the
// mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bpanel/BPanel.h"
#include "bpanel/LCDButton.h"

class MasterPanel;

// The walk over the attached boards.
class BPanelEnumerator
{
public:
    explicit BPanelEnumerator(MasterPanel* parent) : parent(parent) {}
    // The next board not yet on the parent's list, opened; null at the end.
    virtual std::unique_ptr<BPanel> next() = 0;
    virtual ~BPanelEnumerator() = default;
    // Whether a board with this node is on the parent's list (and if so
    // marks it present).
    virtual bool NodeOnParentList(UINT32 node);
    void Reset() {}

protected:
    MasterPanel* parent;
};

// The walk over the USB bus's board devices.
class BPanelEnumeratorUSB : public BPanelEnumerator
{
public:
    // Takes the device list once.
    BPanelEnumeratorUSB(MasterPanel* parent, IBoardBus& bus, const BoardTiming& timing,
                        IThreadScheduling* scheduling, SleepClock* flashClock = nullptr);
    // A board device whose node is not on the list, whose input opens and
    // whose serial number reads is opened as a board. The board's
    // constructor's exception is logged and passed on.
    std::unique_ptr<BPanel> next() override;

private:
    IBoardBus& m_bus;
    BoardTiming m_timing;
    IThreadScheduling* m_scheduling;
    SleepClock* m_flashClock;
    std::vector<UsbDeviceId> m_devices;
    size_t m_next = 0;
};

// Where and how often the list looks for boards. Tests shorten the periods
// and put an emulated bus in.
struct MasterPanelSettings
{
    IBoardBus* bus = nullptr; // null: the machine's USB bus
    std::chrono::milliseconds passPeriod{3000};
    std::chrono::milliseconds settlePause{1000};      // each of the two before a walk
    std::chrono::milliseconds unknownTypePause{500};  // after refusing a board of unknown type
    bool startMonitor = true;                         // false: passes run only when called
    BoardTiming boardTiming;                          // for the boards opened
    IThreadScheduling* scheduling = nullptr;          // for the boards opened
    SleepClock* flashClock = nullptr;                 // the boards' flash pauses; null: the machine's
};

class MasterPanel
{
public:
    // Starts the monitor; the first pass walks the bus.
    explicit MasterPanel(PanelEventCallback callback, MasterPanelSettings settings = {});
    MasterPanel();
    // Stop, then deletes every loaded bitmap and registered font.
    ~MasterPanel();
    // Stops the monitor and deletes every board (without disconnect events),
    // each once no operation uses it: when it returns, no thread of the list
    // runs and no callback is under way. Called once the owner will take no
    // more events; the list stays usable (and empty).
    void Stop();
    MasterPanel(const MasterPanel&) = delete;
    MasterPanel& operator=(const MasterPanel&) = delete;

    // Board 0: the list's own callback (true). Otherwise the board's; false
    // when no board has that id.
    bool RegisterCallback(int boardID, PanelEventCallback callback);
    // The board with that id, or null; the caller holds the list's mutex.
    BPanel* FindID(int boardID);
    // The board on that node, marked present, or null. Only the walk uses
    // the pointer, and only the monitor deletes boards.
    BPanel* FindNode(UINT32 node);
    // Whether a keyboard (type 1 or 2) is on the list.
    bool KeyboardPresent();
    static const char* BoardPositionToString(int position) { return BoardPositionName(position); }
    // The ids of the boards, in the order they were added.
    std::vector<int> BoardIDs();

    // Board operations by id; the retried ones are marked.
    bool DeviceControl(int id, ePanelCommand command, void* parameter);             // retried
    bool LEDControl(int id, int led, eLEDState state);                              // retried
    bool LEDControl(int id, int led, const colorRGBA& colour);                      // retried
    bool LEDControl(int id, int led, UINT8 brightness);                             // retried
    bool KEYControl(int id, int key, eKEYCommand command, void* parameter);         // retried
    bool TBarCtrl(int id, int tbar, eTBARCmd command, void* parameter);             // retried, types 5, 6
    bool JoystickControl(int id, int joystick, eJOYSTICKCommand command, void* parameter); // retried, 5, 6
    bool TextDisplayWrite(int id, int display, const char* text);                   // retried
    bool TextDisplayControl(int id, int display, eTextDisplayCommand command, void* parameter); // retried
    bool GraphicDisplayWrite(int id, int number, const char* text, bool redraw);    // retried
    bool GraphicDisplayWrite(int id, eGraphicDisplayGroup group, int number, const char* text, bool redraw); // retried
    // GRAPHIC_DISPLAY_SET_FONT takes a pointer to a font id here; the board
    // gets the font (FindFont), and an id naming no font fails.
    bool GraphicDisplayControl(int id, int number, eGraphicDisplayCommand command, void* parameter); // retried
    // The graphic id must name a loaded bitmap.
    bool GraphicDisplayWrite(int id, int number, int graphicID, bool redraw);
    bool GraphicDisplayWrite(int id, eGraphicDisplayGroup group, int number, int graphicID, bool redraw);
    bool GetFirmwareVersion(int id, char* buffer, int length);                      // retried
    bool GetFirmwareChecksum(int id, UINT16* checksum);                             // retried
    bool GetFPGARevision(int id, UINT32* revision);                                 // types 1, 2
    bool GetFPGADateStamp(int id, UINT32* stamp);                                   // types 1, 2
    bool DeviceUpgradeFPGA(int id, const char* file, bool progressEvents);          // types 1, 2
    bool TestComms(int id, int iterations, CommsProgress progress);
    bool SetEdidStatus(int id, int status);
    bool SetBoardPosition(int id, eBoardPosition position);
    eBoardPosition GetBoardPosition(int id);           // BOARD_POSITION_UNKNOWN
    // Copies of the board's texts; empty for an unknown id.
    std::string getName(int id);
    std::string getVersion(int id);
    std::string getSerialNumber(int id);
    eBoardType GetType(int id);                        // BOARD_TYPE_UNKNOWN
    const char* GetTypeString(int id);                 // "Unknown"
    UINT32 GetNode(int id);                            // 0
    // The board's own self-test; the serial port test belongs to the serial
    // ports.
    bool boardTest(int muxPort, int id, eBoardTest test);

    // Sets (clears) the process-wide random-test flag, then starts (stops)
    // the random test on every board. Both true.
    bool randomTestStartAll();
    bool randomTestStopAll();

    // Bitmaps and fonts. LoadGraphic gives the new graphic's id, or −1.
    int LoadGraphic(const char* file);
    const BitmapGraphic* FindGraphic(int id);
    // A registered font with that id ("Found it!  "), else the built-in one.
    const BitmapFont* FindFont(int id);
    // Not supported: −1.
    int LoadFont(const char* file);

    // The next pass walks the bus even if the device list did not change.
    void ForceEnumerate() { forceEnumerate = true; }
    // Whether the monitor thread was started.
    bool MonitorActive() const { return monitorActive; }

    // One pass of the monitor; called by the monitor thread, or by a caller
    // of its own when the monitor was not started.
    void enumerateSubPanels();
    // Puts a board on the list: refused (false) for an unknown type or a
    // node already on the list. With a list callback, delivers the connect
    // event and starts the board's threads.
    bool AddSubPanel(std::shared_ptr<BPanel> board);

private:
    // What the list keeps of a board for its operations, guarded by the
    // list's mutex: how many run now, and the lock of its retried ones.
    struct BoardShare
    {
        int users = 0;
        std::mutex retries; // a board's lock: one retried operation's attempts
    };
    template <typename Result, typename Op>
    Result WithBoard(int id, Result absent, Op op);
    template <typename Op>
    bool Retried(int id, Op op);
    // The list's mutex is held (by lock): waits until no operation uses the
    // board, which is off the list, and forgets its share.
    void AwaitUnused(std::unique_lock<std::mutex>& lock, const BPanel* board);
    PanelEventCallback ListCallback() const;
    void monitorFunction();
    void RemoveGoneBoards();

    MasterPanelSettings m_settings;
    std::unique_ptr<IBoardBus> m_ownBus; // the machine's bus, when none was given
    IBoardBus* m_bus;

    std::mutex m_MasterPanelMutex;
    std::vector<std::shared_ptr<BPanel>> panels; // guarded by m_MasterPanelMutex
    std::map<const BPanel*, std::unique_ptr<BoardShare>> m_shares; // guarded by m_MasterPanelMutex
    std::condition_variable m_boardUnused; // a board's last operation ended
    bool m_bDeviceListUnreadableTold = false; // the monitor's

    mutable std::mutex m_callbackLock; // leaf
    PanelEventCallback callback;       // guarded by m_callbackLock

    std::mutex m_graphicsLock; // leaf
    std::vector<std::unique_ptr<BitmapGraphic>> LoadedBitmaps; // guarded by m_graphicsLock
    std::vector<std::unique_ptr<BitmapFont>> LoadedFonts;      // guarded by m_graphicsLock

    std::optional<UINT64> usbStat; // the device list's stamp at the last walk; the monitor's
    std::atomic<bool> forceEnumerate{true};

    bool monitorActive = false;
    std::unique_ptr<BThread> monitorThread; // last: stopped first
};
