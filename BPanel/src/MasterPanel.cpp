/*
 * Keeps the list of connected boards and runs a monitor thread that updates it. Each pass rereads
 * the USB device list stamp, opens new boards through BPanelEnumeratorUSB and drops boards that
 * are gone or dead. Each change is reported as a connect or disconnect event to the list callback.
 * Callers reach a board by id: WithBoard counts itself a user in the board's BoardShare under
 * m_MasterPanelMutex, then runs the operation without the mutex, and removal waits in AwaitUnused
 * until that count reaches zero. The list also holds loaded bitmaps and fonts, found by id for
 * graphic commands.
 */
#include "bpanel/MasterPanel.h"

#include <algorithm>
#include <fstream>
#include <type_traits>
#include <utility>

#include "base/SysErrors.h"
#include "bpanel/UsbHost.h"
#include "platform/Log.h"

namespace
{
// Attempts of a retried operation.
constexpr int kAttempts = 16;
// The bus type hiddev reports for a USB device (BUS_USB).
constexpr UINT32 kBusUsb = 3;

// True for both sizes of transition board; TBarCtrl and JoystickControl require one.
bool IsTransitionType(BPanel& b)
{
    const eBoardType t = b.GetType();
    return t == BOARD_TYPE_SM_TRANSITION || t == BOARD_TYPE_LG_TRANSITION;
}

// True for both sizes of keyboard board; the FPGA operations require one.
bool IsKeyboardType(BPanel& b)
{
    const eBoardType t = b.GetType();
    return t == BOARD_TYPE_SM_KEYBOARD || t == BOARD_TYPE_LG_KEYBOARD;
}

// Names the int codes thrown by the BPanelUSB constructor, for the log.
const char* OpenFailureName(int code)
{
    switch (code)
    {
    case eERR_USB_DEVICE_BUSY: return "Device Busy";
    case eERR_USB_ACCESS_FAILED: return "Device Access Violation";
    case eERR_USB_DEVICE_NOT_FOUND: return "Device Not Found";
    default: return "Unknown";
    }
}
} // namespace

// The walk.

bool BPanelEnumerator::NodeOnParentList(UINT32 node)
{
    // FindNode also marks the board it finds as present, so the walk re-marks each board still on
    // the bus while skipping it.
    return parent->FindNode(node) != nullptr;
}

BPanelEnumeratorUSB::BPanelEnumeratorUSB(MasterPanel* parent, IBoardBus& bus, const BoardTiming& timing,
                                         IThreadScheduling* scheduling, SleepClock* flashClock)
    : BPanelEnumerator(parent), m_bus(bus), m_timing(timing), m_scheduling(scheduling), m_flashClock(flashClock),
      m_devices(bus.Devices())
{
}

// Returns the next device that matches the board vendor and product and is not already listed, or
// null when the devices run out. A device that cannot be opened, or whose serial number cannot be
// read, is skipped and its opened input is released. An int thrown by BPanelUSB is logged and
// passed on.
std::unique_ptr<BPanel> BPanelEnumeratorUSB::next()
{
    while (m_next < m_devices.size())
    {
        const UsbDeviceId device = m_devices[m_next++];
        if (device.vendor != kBoardVendorId || (device.product & kBoardProductMask) != kBoardProductBase)
            continue;
        // The node packs the bus and the address, so bus 1 address 5 gives 0x105.
        const UINT32 node = static_cast<UINT32>(device.bus) << 8 | device.address;
        if (NodeOnParentList(node))
            continue;
        std::string where;
        int error = 0;
        std::unique_ptr<IBoardInput> input = m_bus.OpenInput(device, &where, &error);
        if (!input)
            continue;
        std::string serial;
        if (!m_bus.SerialNumber(device, &serial))
        {
            DebugPrintf("Can't read the serial number of bus %03u dev %03u\n", device.bus, device.address);
            continue;
        }
        BPanelUSBParams params;
        params.dev_info.bustype = kBusUsb;
        params.dev_info.busnum = device.bus;
        params.dev_info.devnum = device.address;
        params.dev_info.ifnum = kBoardInterface;
        params.dev_info.vendor = device.vendor;
        params.dev_info.product = device.product;
        params.dev_info.version = device.version;
        params.handle = std::move(input);
        params.dev_name = where;
        params.ser_num = serial;
        params.bus = &m_bus;
        params.timing = m_timing;
        params.scheduling = m_scheduling;
        params.flashClock = m_flashClock;
        try
        {
            return std::make_unique<BPanelUSB>(params);
        }
        catch (int code)
        {
            // The board closed its input as it unwound.
            DebugPrintf("Caught %s exception in BPanelUSB\n", OpenFailureName(code));
            throw;
        }
    }
    return nullptr;
}

// The list.

MasterPanel::MasterPanel(PanelEventCallback cb, MasterPanelSettings settings)
    : m_settings(settings), m_bus(settings.bus), callback(std::move(cb))
{
    // Without a bus from the settings, the list owns a libusb bus of its own for its lifetime.
    if (!m_bus)
    {
        m_ownBus = std::make_unique<LibusbBoardBus>();
        m_bus = m_ownBus.get();
    }
    // The monitor starts last, once the bus is in place.
    if (m_settings.startMonitor)
    {
        monitorThread = std::make_unique<BThread>([this] { monitorFunction(); });
        monitorActive = true;
    }
}

MasterPanel::MasterPanel() : MasterPanel(nullptr)
{
}

MasterPanel::~MasterPanel()
{
    // Stop joins the monitor and deletes every board before the bitmaps and fonts are released.
    Stop();
    std::lock_guard<std::mutex> lock(m_graphicsLock);
    LoadedBitmaps.clear();
    LoadedFonts.clear();
}

void MasterPanel::Stop()
{
    monitorThread.reset(); // joined: nothing is added or removed any more
    std::vector<std::shared_ptr<BPanel>> boards;
    {
        std::unique_lock<std::mutex> lock(m_MasterPanelMutex);
        // The list is emptied under the mutex, so no new operation can find a board. Each board is
        // then waited on until the operations already running on it have ended.
        boards.swap(panels);
        for (const auto& b : boards)
            AwaitUnused(lock, b.get());
    }
    // Each board's threads are joined as it goes.
    boards.clear();
}

// Waits with the mutex released until no WithBoard call still uses the board, then drops its
// share. A board without a share returns at once.
void MasterPanel::AwaitUnused(std::unique_lock<std::mutex>& lock, const BPanel* board)
{
    const auto share = m_shares.find(board);
    if (share == m_shares.end())
        return;
    m_boardUnused.wait(lock, [&] { return share->second->users == 0; });
    m_shares.erase(share);
}

// Returns a copy taken under m_callbackLock, so the callback can run without any lock held.
PanelEventCallback MasterPanel::ListCallback() const
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    return callback;
}

// Board id 0 names the list callback. Any other id sets that board's own callback, and gives false
// if no such board is listed.
bool MasterPanel::RegisterCallback(int boardID, PanelEventCallback cb)
{
    if (boardID == 0)
    {
        std::lock_guard<std::mutex> lock(m_callbackLock);
        callback = std::move(cb);
        return true;
    }
    return WithBoard(boardID, false, [&](BPanel& b) {
        b.RegisterCallback(std::move(cb));
        return true;
    });
}

// Takes no lock itself; the caller holds m_MasterPanelMutex.
BPanel* MasterPanel::FindID(int boardID)
{
    for (const auto& b : panels)
    {
        if (b->GetID() == boardID)
            return b.get();
    }
    return nullptr;
}

BPanel* MasterPanel::FindNode(UINT32 node)
{
    std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
    for (const auto& b : panels)
    {
        if (b->GetNode() == node)
        {
            b->markPresent();
            return b.get();
        }
    }
    return nullptr;
}

bool MasterPanel::KeyboardPresent()
{
    std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
    // True when any listed board is a small or large keyboard.
    return std::any_of(panels.begin(), panels.end(), [](const auto& b) { return IsKeyboardType(*b); });
}

// A snapshot; boards may come or go once the mutex is released.
std::vector<int> MasterPanel::BoardIDs()
{
    std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
    std::vector<int> ids;
    for (const auto& b : panels)
        ids.push_back(b->GetID());
    return ids;
}

// The monitor.

void MasterPanel::monitorFunction()
{
    DebugPrintf("BPanel monitorFunction starting\n");
    while (!BThread::CurrentStopRequested() && !BoardSystemShuttingDown())
    {
        enumerateSubPanels();
        // A false result from Sleep ends the loop before the next pass.
        if (!BThread::Sleep(m_settings.passPeriod))
            break;
    }
    DebugPrintf("BPanel monitorFunction() exiting.\n");
}

// Each pass first marks every board not present, and asks for a walk if any board is dead. The
// walk runs only when the device list stamp has changed or a walk was asked for. Boards seen
// during the walk are marked present again, and RemoveGoneBoards drops the rest.
void MasterPanel::enumerateSubPanels()
{
    {
        std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
        for (const auto& b : panels)
        {
            b->markNotPresent();
            if (b->DeviceIsDead())
                forceEnumerate = true;
        }
    }
    const std::optional<UINT64> stamp = m_bus->DeviceListStamp();
    if (!stamp)
    {
        // An unreadable device list is reported only once, and a walk is forced for when the list
        // can be read again.
        if (!m_bDeviceListUnreadableTold)
            DebugPrintf("Can't read the USB device list\n");
        m_bDeviceListUnreadableTold = true;
        forceEnumerate = true;
        return;
    }
    // Unchanged: the boards stay marked not present until the next walk,
    // which marks them again.
    if (!forceEnumerate && usbStat == stamp)
        return;
    usbStat = stamp;
    // Devices that just arrived settle before they are opened. libusb reads
    // a fresh device list for every walk, so nothing needs rescanning.
    if (!BThread::Sleep(m_settings.settlePause) || !BThread::Sleep(m_settings.settlePause))
        return;
    // Cleared only after both pauses have run, so a forced walk stays pending if a pause is cut
    // short.
    forceEnumerate = false;

    BPanelEnumeratorUSB walk(this, *m_bus, m_settings.boardTiming, m_settings.scheduling, m_settings.flashClock);
    try
    {
        while (std::unique_ptr<BPanel> board = walk.next())
            AddSubPanel(std::move(board)); // a refused board is deleted here
    }
    catch (int)
    {
        // The next pass tries again.
        forceEnumerate = true;
        // Returning here skips RemoveGoneBoards, so no board is dropped because of a failed walk.
        return;
    }
    RemoveGoneBoards();
}

// Refuses, after a pause, a board of unknown type, and refuses a board whose node is already
// listed. The caller's pointer is then the only owner, so the board is deleted with it. An
// accepted board gets a BoardShare along with its list entry. The connect event goes to the list
// callback outside the mutex. The listen thread uses the board's own callback if the event handler
// set one, otherwise the list callback; with no list callback, no listen thread is started.
bool MasterPanel::AddSubPanel(std::shared_ptr<BPanel> board)
{
    const eBoardType type = board->GetType();
    if (type >= BOARD_TYPE_UNKNOWN)
    {
        DebugPrintf("Board Type %d unknown, not adding\n", static_cast<int>(type));
        BThread::Sleep(m_settings.unknownTypePause);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
        const UINT32 node = board->GetNode();
        for (const auto& b : panels)
        {
            if (b->GetNode() == node)
                return false;
        }
        panels.push_back(board);
        m_shares[board.get()] = std::make_unique<BoardShare>();
    }
    const PanelEventCallback cb = ListCallback();
    if (cb)
    {
        // The panel manager usually gives the board a callback of its own
        // during this event.
        PanelEvent_t event{BOARD_CONNECT_EVENT, board->GetID(), type};
        cb(&event);
        const PanelEventCallback own = board->GetCurrentCallback();
        board->StartListenThread(own ? own : cb);
    }
    return true;
}

void MasterPanel::RemoveGoneBoards()
{
    // Gone boards are gathered under the mutex, then reported and removed one at a time without
    // it, so a disconnect handler that calls list methods does not block on the mutex.
    std::vector<std::shared_ptr<BPanel>> gone;
    {
        std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
        for (const auto& b : panels)
        {
            if (!b->isPresent() || b->DeviceIsDead())
                gone.push_back(b);
        }
    }
    for (std::shared_ptr<BPanel>& b : gone)
    {
        if (const PanelEventCallback cb = ListCallback())
        {
            PanelEvent_t event{BOARD_DISCONNECT_EVENT, b->GetID(), b->GetType()};
            cb(&event);
        }
        {
            std::unique_lock<std::mutex> lock(m_MasterPanelMutex);
            // The board is taken off the list before the wait, so no new operation can start on
            // it.
            panels.erase(std::remove(panels.begin(), panels.end(), b), panels.end());
            AwaitUnused(lock, b.get());
        }
        // Deleted without the mutex: its threads' callbacks may be waiting
        // for it.
        b.reset();
    }
}

// Board operations by id.

template <typename Result, typename Op>
Result MasterPanel::WithBoard(int id, Result absent, Op op)
{
    // Runs op on the board with this id and returns its result, or returns absent when no listed
    // board has that id. The user count is raised under the mutex and lowered by Release even if
    // op throws; reaching zero wakes AwaitUnused. op may take the board alone, or the board and
    // its share.
    BPanel* b = nullptr;
    BoardShare* share = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
        b = FindID(id);
        const auto found = b ? m_shares.find(b) : m_shares.end();
        if (found == m_shares.end())
            return absent;
        share = found->second.get();
        ++share->users;
    }
    // The board stays (see AwaitUnused) until this operation has ended.
    struct Release
    {
        MasterPanel& list;
        BoardShare& share;
        ~Release()
        {
            std::lock_guard<std::mutex> lock(list.m_MasterPanelMutex);
            if (--share.users == 0)
                list.m_boardUnused.notify_all();
        }
    } release{*this, *share};
    if constexpr (std::is_invocable_v<Op, BPanel&, BoardShare&>)
        return op(*b, *share);
    else
        return op(*b);
}

// Tries op up to kAttempts times and returns true at the first success. The share's retries mutex
// runs retried operations on one board one at a time, while other boards proceed in parallel.
template <typename Op>
bool MasterPanel::Retried(int id, Op op)
{
    return WithBoard(id, false, [&](BPanel& b, BoardShare& share) {
        std::lock_guard<std::mutex> retries(share.retries);
        for (int attempt = 0; attempt < kAttempts; ++attempt)
        {
            if (op(b))
                return true;
        }
        return false;
    });
}

bool MasterPanel::DeviceControl(int id, ePanelCommand command, void* parameter)
{
    return Retried(id, [&](BPanel& b) { return b.DeviceControl(command, parameter); });
}

bool MasterPanel::LEDControl(int id, int led, eLEDState state)
{
    return Retried(id, [&](BPanel& b) { return b.LEDControl(led, state); });
}

bool MasterPanel::LEDControl(int id, int led, const colorRGBA& colour)
{
    return Retried(id, [&](BPanel& b) { return b.LEDControl(led, colour); });
}

bool MasterPanel::LEDControl(int id, int led, UINT8 brightness)
{
    return Retried(id, [&](BPanel& b) { return b.LEDControl(led, brightness); });
}

bool MasterPanel::KEYControl(int id, int key, eKEYCommand command, void* parameter)
{
    return Retried(id, [&](BPanel& b) { return b.KEYControl(key, command, parameter); });
}

bool MasterPanel::TBarCtrl(int id, int tbar, eTBARCmd command, void* parameter)
{
    // A board that is not a transition board gives false on every attempt.
    return Retried(id, [&](BPanel& b) { return IsTransitionType(b) && b.TBarCtrl(tbar, command, parameter); });
}

bool MasterPanel::JoystickControl(int id, int joystick, eJOYSTICKCommand command, void* parameter)
{
    return Retried(id,
                   [&](BPanel& b) { return IsTransitionType(b) && b.JoystickControl(joystick, command, parameter); });
}

bool MasterPanel::TextDisplayWrite(int id, int display, const char* text)
{
    return Retried(id, [&](BPanel& b) { return b.TextDisplayWrite(display, text); });
}

bool MasterPanel::TextDisplayControl(int id, int display, eTextDisplayCommand command, void* parameter)
{
    return Retried(id, [&](BPanel& b) { return b.TextDisplayControl(display, command, parameter); });
}

bool MasterPanel::GraphicDisplayWrite(int id, int number, const char* text, bool redraw)
{
    return Retried(id, [&](BPanel& b) { return b.GraphicDisplayWrite(number, text, redraw); });
}

bool MasterPanel::GraphicDisplayWrite(int id, eGraphicDisplayGroup group, int number, const char* text,
                                      bool redraw)
{
    return Retried(id, [&](BPanel& b) { return b.GraphicDisplayWrite(group, number, text, redraw); });
}

bool MasterPanel::GraphicDisplayControl(int id, int number, eGraphicDisplayCommand command, void* parameter)
{
    void* param = parameter;
    // For this command the parameter points to an int font id. It is replaced by the font found
    // among the loaded fonts, then the built-in ones; an unknown id fails without reaching the
    // board.
    if (command == GRAPHIC_DISPLAY_SET_FONT)
    {
        const BitmapFont* font = parameter ? FindFont(*static_cast<const int*>(parameter)) : nullptr;
        if (!font)
            return false;
        param = const_cast<BitmapFont*>(font);
    }
    return Retried(id, [&](BPanel& b) { return b.GraphicDisplayControl(number, command, param); });
}

// Graphic writes by id are not retried, and an unknown graphic id gives false.
bool MasterPanel::GraphicDisplayWrite(int id, int number, int graphicID, bool redraw)
{
    const BitmapGraphic* bitmap = FindGraphic(graphicID);
    return bitmap && WithBoard(id, false, [&](BPanel& b) { return b.GraphicDisplayWrite(number, bitmap, redraw); });
}

bool MasterPanel::GraphicDisplayWrite(int id, eGraphicDisplayGroup group, int number, int graphicID, bool redraw)
{
    const BitmapGraphic* bitmap = FindGraphic(graphicID);
    return bitmap &&
           WithBoard(id, false, [&](BPanel& b) { return b.GraphicDisplayWrite(group, number, bitmap, redraw); });
}

bool MasterPanel::GetFirmwareVersion(int id, char* buffer, int length)
{
    return Retried(id, [&](BPanel& b) { return b.GetFirmwareVersion(buffer, length); });
}

bool MasterPanel::GetFirmwareChecksum(int id, UINT16* checksum)
{
    return Retried(id, [&](BPanel& b) { return b.GetFirmwareChecksum(checksum); });
}

bool MasterPanel::GetFPGARevision(int id, UINT32* revision)
{
    // FPGA queries and upgrades apply only to keyboard boards and are not retried.
    return WithBoard(id, false, [&](BPanel& b) { return IsKeyboardType(b) && b.GetFPGARevision(revision); });
}

bool MasterPanel::GetFPGADateStamp(int id, UINT32* stamp)
{
    return WithBoard(id, false, [&](BPanel& b) { return IsKeyboardType(b) && b.GetFPGADateStamp(stamp); });
}

bool MasterPanel::DeviceUpgradeFPGA(int id, const char* file, bool progressEvents)
{
    return WithBoard(id, false,
                     [&](BPanel& b) { return IsKeyboardType(b) && b.DeviceUpgradeFPGA(file, progressEvents); });
}

bool MasterPanel::TestComms(int id, int iterations, CommsProgress progress)
{
    return WithBoard(id, false, [&](BPanel& b) { return b.TestComms(iterations, progress); });
}

bool MasterPanel::SetEdidStatus(int id, int status)
{
    return WithBoard(id, false, [&](BPanel& b) { return b.SetEdidStatus(status); });
}

bool MasterPanel::SetBoardPosition(int id, eBoardPosition position)
{
    return WithBoard(id, false, [&](BPanel& b) { return b.SetBoardPosition(position); });
}

eBoardPosition MasterPanel::GetBoardPosition(int id)
{
    return WithBoard(id, BOARD_POSITION_UNKNOWN, [](BPanel& b) { return b.GetBoardPosition(); });
}

std::string MasterPanel::getName(int id)
{
    return WithBoard(id, std::string(), [](BPanel& b) { return std::string(b.getName()); });
}

std::string MasterPanel::getVersion(int id)
{
    return WithBoard(id, std::string(), [](BPanel& b) { return std::string(b.getVersion()); });
}

std::string MasterPanel::getSerialNumber(int id)
{
    return WithBoard(id, std::string(), [](BPanel& b) { return std::string(b.getSerialNumber()); });
}

eBoardType MasterPanel::GetType(int id)
{
    return WithBoard(id, BOARD_TYPE_UNKNOWN, [](BPanel& b) { return b.GetType(); });
}

// An id that is not listed gives the name for BOARD_TYPE_UNKNOWN.
const char* MasterPanel::GetTypeString(int id)
{
    return BoardTypeName(GetType(id));
}

// 0 means no board has this id.
UINT32 MasterPanel::GetNode(int id)
{
    return WithBoard(id, UINT32{0}, [](BPanel& b) { return b.GetNode(); });
}

// The mux port is not used; the board is found by id alone.
bool MasterPanel::boardTest(int /*muxPort*/, int id, eBoardTest test)
{
    return WithBoard(id, false, [&](BPanel& b) { return b.boardTest(test); });
}

// Starts each board's generator while holding the mutex.
bool MasterPanel::randomTestStartAll()
{
    SetBoardRandomTestOn(true);
    std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
    for (const auto& b : panels)
        b->randomTestStart();
    return true;
}

bool MasterPanel::randomTestStopAll()
{
    SetBoardRandomTestOn(false);
    // Stopping waits for each generator, whose callback may be waiting for
    // the mutex: the boards are held, not the mutex.
    std::vector<std::shared_ptr<BPanel>> boards;
    {
        std::lock_guard<std::mutex> lock(m_MasterPanelMutex);
        boards = panels;
    }
    for (const auto& b : boards)
        b->randomTestStop();
    return true;
}

// Bitmaps and fonts.

int MasterPanel::LoadGraphic(const char* file)
{
    // Returns -1 for a null name, a file that cannot be opened, or a file ReadBitmapGraphic
    // refuses. The file is parsed before the lock is taken. Ids come from the shared BitmapGraphic
    // counter, so they are unique across lists.
    std::ifstream in;
    if (file)
        in.open(file, std::ios::binary);
    if (!file || !in)
    {
        DebugPrintf("%s : Can't open '%s'\n", "LoadGraphic", file ? file : "");
        return -1;
    }
    std::unique_ptr<BitmapGraphic> bitmap = ReadBitmapGraphic(in, file);
    if (!bitmap)
        return -1;
    bitmap->id = BitmapGraphic::NextID();
    const int id = bitmap->id;
    DebugPrintf("Added '%s', id = %d\n", file, id);
    std::lock_guard<std::mutex> lock(m_graphicsLock);
    LoadedBitmaps.push_back(std::move(bitmap));
    return id;
}

// Returns null when no loaded bitmap has this id.
const BitmapGraphic* MasterPanel::FindGraphic(int id)
{
    std::lock_guard<std::mutex> lock(m_graphicsLock);
    for (const auto& bitmap : LoadedBitmaps)
    {
        if (bitmap->id == id)
            return bitmap.get();
    }
    return nullptr;
}

// Loaded fonts are searched first, so a loaded font that shares an id with a built-in font hides
// it. The built-in table is searched without the lock.
const BitmapFont* MasterPanel::FindFont(int id)
{
    {
        std::lock_guard<std::mutex> lock(m_graphicsLock);
        for (const auto& font : LoadedFonts)
        {
            if (font->id == id)
            {
                DebugPrintf("Found it!  ");
                return font.get();
            }
        }
    }
    return GetBuiltInFontPtr(id);
}

// Always fails with -1.
int MasterPanel::LoadFont(const char* /*file*/)
{
    DebugPrintf("%s not implemented\n", "LoadFont");
    return -1;
}
