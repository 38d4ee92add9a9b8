/*
 * Implements the emulated board and bus behind the driver's channel interfaces. EmulatedBus maps
 * each (bus, address) to a shared EmulatedBoard and hands out EmulatedControl handles for control
 * and flash traffic and EmulatedInput handles for input records. Both kinds of handle hold a
 * shared pointer to the board and work under its one mutex. A control write is recorded, Answer
 * leaves at most one pending reply for the next control read, and Show collects LCD pictures.
 * Input waits and reads take the board's queue in order, and a condition variable wakes readers,
 * interrupts and WaitUntilIdle. A handle must claim the interface before any write or read
 * succeeds.
 */
#include "bpanel_emulator/BoardEmulator.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
// Copies the first size bytes at data, so a recorded write or a reply outlives the caller's
// buffer.
std::vector<UINT8> Bytes(const void* data, int size)
{
    const auto* p = static_cast<const UINT8*>(data);
    return std::vector<UINT8>(p, p + size);
}
} // namespace

// The open handle of an emulated board.
class EmulatedControl : public IBoardControl
{
public:
    // The board counts the handle in at construction and out at destruction, so OpenHandles
    // reports how many handles are alive.
    explicit EmulatedControl(std::shared_ptr<EmulatedBoard> board) : m_board(std::move(board))
    {
        m_board->HandleOpened();
    }
    // Closing also drops the board's claim, so a later handle must claim the interface again
    // before its writes and reads succeed.
    ~EmulatedControl() override { m_board->HandleClosed(); }

    int ClaimInterface(int interface) override { return m_board->Claim(interface); }
    int ReleaseInterface(int interface) override { return m_board->Release(interface); }
    int ResetDevice() override { return m_board->Reset(); }
    // The time-out is ignored because the board answers a write at once.
    int BulkWrite(UINT8 endpoint, const void* data, int size, unsigned) override
    {
        return m_board->Write(endpoint, data, size);
    }
    int BulkRead(UINT8 endpoint, void* data, int size, unsigned timeoutMs) override
    {
        const int result = m_board->Read(endpoint, data, size);
        // Only a timed-out read sleeps, and only while the board is set to let time-outs take
        // their time. The sleep runs after the board's Read has released the mutex, so other
        // callers are not held up for timeoutMs.
        if (result == kChannelTimeout && m_board->TimeoutsTakeTheirTime())
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return result;
    }
    int ClearHalt(UINT8 endpoint) override { return m_board->ClearHalt(endpoint); }

private:
    std::shared_ptr<EmulatedBoard> m_board;
};

// The input records of an emulated board.
class EmulatedInput : public IBoardInput
{
public:
    explicit EmulatedInput(std::shared_ptr<EmulatedBoard> board) : m_board(std::move(board)) {}

    Wait WaitReadable(std::chrono::milliseconds timeout) override
    {
        EmulatedBoard& b = *m_board;
        std::unique_lock<std::mutex> lock(b.m_mutex);
        // Counting the caller as waiting and notifying lets WaitUntilIdle see a reader parked on
        // the queue. The count drops again as soon as the wait ends.
        ++b.m_readersWaiting;
        b.m_inputChanged.notify_all();
        b.m_inputChanged.wait_for(lock, timeout, [&] { return m_interrupted || !b.m_input.empty(); });
        --b.m_readersWaiting;
        Wait result = Wait::TimedOut;
        // An interrupt takes precedence over queued input and is cleared here, so it ends exactly
        // one wait.
        if (m_interrupted)
        {
            m_interrupted = false;
            result = Wait::Interrupted;
        }
        else if (!b.m_input.empty())
        {
            // A queued time-out item is used up by this wait, which reports TimedOut at once
            // without any real delay. Read and read-error items stay queued for Read.
            if (b.m_input.front().kind == EmulatedBoard::InputItem::kTimeout)
                b.m_input.pop_front();
            else
                result = Wait::Readable;
        }
        // Notifies again so that WaitUntilIdle rechecks now that this reader has stopped waiting.
        b.m_inputChanged.notify_all();
        return result;
    }

    int Read(UINT8* buffer, int size) override
    {
        EmulatedBoard& b = *m_board;
        std::lock_guard<std::mutex> lock(b.m_mutex);
        // A time-out item is never consumed here, only by WaitReadable, so a Read made without a
        // wait gets kChannelTimeout and the item stays at the front.
        if (b.m_input.empty() || b.m_input.front().kind == EmulatedBoard::InputItem::kTimeout)
            return kChannelTimeout;
        // The item is removed before its kind is checked, so one Read uses up a read-error item
        // and counts it for ReadErrorsTaken.
        EmulatedBoard::InputItem item = std::move(b.m_input.front());
        b.m_input.pop_front();
        b.m_inputChanged.notify_all();
        if (item.kind == EmulatedBoard::InputItem::kReadError)
        {
            ++b.m_readErrorsTaken;
            return kChannelIo;
        }
        // Bytes beyond size are dropped, not kept for the next read: a 20-byte push read into a
        // 16-byte buffer returns 16 and loses the last 4.
        const int n = std::min(size, static_cast<int>(item.bytes.size()));
        if (n > 0)
            std::memcpy(buffer, item.bytes.data(), static_cast<size_t>(n));
        return n;
    }

    void Interrupt() override
    {
        // The flag is set under the board's mutex, which the wait predicate also checks, so a
        // waiting reader cannot miss it. If nobody is waiting, it ends the next wait at once.
        std::lock_guard<std::mutex> lock(m_board->m_mutex);
        m_interrupted = true;
        m_board->m_inputChanged.notify_all();
    }

    bool InitReports() override
    {
        std::lock_guard<std::mutex> lock(m_board->m_mutex);
        // Only counts the call for InitReportsCalls and reports success every time.
        ++m_board->m_initReports;
        return true;
    }

    // An emulated board has no descriptor of its own; its input reads as one.
    int Descriptor() const override { return 1000 + m_board->Id().bus * 256 + m_board->Id().address; }

private:
    std::shared_ptr<EmulatedBoard> m_board;
    bool m_interrupted = false; // guarded by the board's mutex
};

// std::to_string receives the UINT8 values promoted to int, so bus 1, address 3 gives "SN-1-3"
// rather than control characters.
EmulatedBoard::EmulatedBoard(UINT8 bus, UINT8 address, int type)
    : m_bus(bus), m_address(address), m_type(type), m_reportedType(static_cast<UINT32>(type)),
      m_serial("SN-" + std::to_string(bus) + "-" + std::to_string(address))
{
}

UsbDeviceId EmulatedBoard::Id() const
{
    UsbDeviceId id;
    id.bus = m_bus;
    id.address = m_address;
    id.vendor = kBoardVendorId;
    // Only the type's low byte goes into the product id, so type 0x105 lists the same product as
    // type 0x05. SetReportedType changes the answer to a type query but not this id.
    id.product = static_cast<UINT16>(kBoardProductBase | (m_type & 0xFF));
    id.version = 0x0105;
    return id;
}

// Each setter takes the board's mutex, so a query answered on another thread sees either the old
// value or the new one.
#define EMULATOR_SETTER(name, field)                                                                             \
    void EmulatedBoard::name(UINT32 value)                                                                       \
    {                                                                                                            \
        std::lock_guard<std::mutex> lock(m_mutex);                                                               \
        field = value;                                                                                           \
    }
EMULATOR_SETTER(SetPosition, m_position)
EMULATOR_SETTER(SetReportedType, m_reportedType)
EMULATOR_SETTER(SetAsmFab, m_asmFab)
EMULATOR_SETTER(SetChecksum, m_checksum)
EMULATOR_SETTER(SetFpgaRevision, m_fpgaRevision)
EMULATOR_SETTER(SetFpgaDateStamp, m_fpgaDateStamp)
EMULATOR_SETTER(SetDiagResult, m_diagResult)
#undef EMULATOR_SETTER

void EmulatedBoard::SetFirmwareVersion(std::string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firmwareVersion = std::string(text);
}

void EmulatedBoard::SetEnvironment(eEnvNumber number, std::string_view text)
{
    std::array<UINT8, kTextReplyBytes> bytes{};
    // Text longer than kTextReplyBytes is cut. Text of exactly that length leaves no NUL, so
    // Environment returns all of it.
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
    SetEnvironmentBytes(number, bytes);
}

void EmulatedBoard::SetEnvironmentBytes(eEnvNumber number, const std::array<UINT8, kTextReplyBytes>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbers at or past kEnvNumberCount are ignored.
    if (number < kEnvNumberCount)
        m_environment[number] = bytes;
}

std::string EmulatedBoard::Environment(eEnvNumber number) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An out-of-range number gives an empty string, the same result as an empty variable.
    if (number >= kEnvNumberCount)
        return std::string();
    const auto& v = m_environment[number];
    const auto end = std::find(v.begin(), v.end(), 0);
    return std::string(v.begin(), end);
}

void EmulatedBoard::RefuseEnvironmentWrites(bool refuse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuseEnvironment = refuse;
}

void EmulatedBoard::SetTBarRaw(int tbar, INT32 raw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only T-bars 0 and 1 exist; any other index is ignored.
    if (tbar >= 0 && tbar < 2)
        m_tbarRaw[tbar] = raw;
}

void EmulatedBoard::SetJoystickRaw(INT32 x, INT32 y, INT32 z)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_joystickRaw[0] = x;
    m_joystickRaw[1] = y;
    m_joystickRaw[2] = z;
}

void EmulatedBoard::SetSerialNumber(std::string_view serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serial = std::string(serial);
}

void EmulatedBoard::SetSerialNumberUnreadable(bool unreadable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serialUnreadable = unreadable;
}

bool EmulatedBoard::SerialNumber(std::string* serial) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // While unreadable, *serial is left unchanged.
    if (m_serialUnreadable)
        return false;
    *serial = m_serial;
    return true;
}

void EmulatedBoard::SetInputOpenError(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputOpenError = error;
}

int EmulatedBoard::InputOpenError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inputOpenError;
}

int EmulatedBoard::ShownGroup() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shownGroup;
}

std::optional<EmulatedBoard::Picture> EmulatedBoard::ShownPicture(int group, int number) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_shown.find({group, number});
    if (it == m_shown.end())
        return std::nullopt;
    return it->second;
}

int EmulatedBoard::PicturesShown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picturesShown;
}

void EmulatedBoard::SetTimeoutsTakeTheirTime(bool take)
{
    // Atomic and outside the mutex because EmulatedControl::BulkRead reads it after the board's
    // Read has already released the lock.
    m_timeoutsTakeTime = take;
}

bool EmulatedBoard::TimeoutsTakeTheirTime() const
{
    return m_timeoutsTakeTime;
}

void EmulatedBoard::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void EmulatedBoard::FailWrites(int count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count is set, not added to, so a second call replaces whatever failures remain. The
    // flash fault hook can also overwrite it.
    m_failWrites = count;
    m_failWriteError = error;
}

void EmulatedBoard::FailReads(int count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failReads = count;
    m_failReadError = error;
}

void EmulatedBoard::SetOpenError(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openError = error;
}

void EmulatedBoard::SetClaimError(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_claimError = error;
}

std::vector<EmulatedBoard::Record> EmulatedBoard::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<std::vector<UINT8>> EmulatedBoard::RecordsOfKind(UINT8 cmd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::vector<UINT8>> out;
    for (const Record& r : m_records)
    {
        // Flash-endpoint records and empty writes are skipped. An empty write has no kind byte to
        // match.
        if (r.endpoint == kControlEndpoint && !r.bytes.empty() && r.bytes[0] == cmd)
            out.push_back(r.bytes);
    }
    return out;
}

std::vector<std::vector<UINT8>> EmulatedBoard::SystemRecords(ePanelCommand command) const
{
    std::vector<std::vector<UINT8>> out;
    // Filters the copy that RecordsOfKind returns, so the lock is held only while copying. The
    // second byte is the subCmd.
    for (auto& r : RecordsOfKind(kRecordSystem))
    {
        if (r.size() > 1 && r[1] == command)
            out.push_back(std::move(r));
    }
    return out;
}

void EmulatedBoard::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

int EmulatedBoard::Resets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resets;
}

int EmulatedBoard::HaltsCleared() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_haltsCleared;
}

bool EmulatedBoard::InterfaceClaimed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_claimed;
}

int EmulatedBoard::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openHandles;
}

void EmulatedBoard::Queue(InputItem item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_input.push_back(std::move(item));
    // Every queued item notifies, which wakes waiting readers and rechecks WaitUntilIdle.
    m_inputChanged.notify_all();
}

void EmulatedBoard::PushRead(std::vector<UINT8> bytes)
{
    Queue(InputItem{InputItem::kRead, std::move(bytes)});
}

void EmulatedBoard::PushRecords(std::initializer_list<InputRecord> records)
{
    // The records lie back to back as raw bytes in a single read: three records make one read of 3
    // * sizeof(InputRecord) bytes. An empty list pushes a zero-byte read, which Read returns as 0.
    std::vector<UINT8> bytes(records.size() * sizeof(InputRecord));
    if (!bytes.empty())
        std::memcpy(bytes.data(), records.begin(), bytes.size());
    PushRead(std::move(bytes));
}

void EmulatedBoard::InjectTimeouts(int count)
{
    for (int i = 0; i < count; ++i)
        Queue(InputItem{InputItem::kTimeout, {}});
}

void EmulatedBoard::InjectReadErrors(int count)
{
    for (int i = 0; i < count; ++i)
        Queue(InputItem{InputItem::kReadError, {}});
}

bool EmulatedBoard::WaitUntilIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked under the mutex. A reader that took the last item but has not yet
    // come back to wait keeps this false, so a true result means the reader has finished handling
    // that item.
    return m_inputChanged.wait_for(lock, limit, [&] { return m_input.empty() && m_readersWaiting > 0; });
}

int EmulatedBoard::ReadErrorsTaken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readErrorsTaken;
}

int EmulatedBoard::InitReportsCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initReports;
}

std::unique_ptr<IBoardInput> EmulatedBoard::OpenInput()
{
    // The board must be owned by a shared_ptr, as EmulatedBus::Add makes it, because
    // shared_from_this throws on a board created any other way.
    return std::make_unique<EmulatedInput>(shared_from_this());
}

int EmulatedBoard::Claim(int interface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A configured claim error wins over every other check, even for the right interface. Only
    // kBoardInterface can be claimed, and claiming it twice succeeds.
    if (m_claimError != 0)
        return m_claimError;
    if (interface != kBoardInterface)
        return kChannelNotFound;
    m_claimed = true;
    return 0;
}

int EmulatedBoard::Release(int interface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Releasing another interface, or one that is not claimed, gives kChannelNotFound.
    if (interface != kBoardInterface || !m_claimed)
        return kChannelNotFound;
    m_claimed = false;
    return 0;
}

int EmulatedBoard::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only counted: a reset keeps the claim, the pending reply and all other state.
    ++m_resets;
    return 0;
}

int EmulatedBoard::Write(UINT8 endpoint, const void* data, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unclaimed board refuses before the fault counter is touched, so failures set with
    // FailWrites are not used up by writes made before the claim. A failed write is neither
    // recorded nor answered.
    if (!m_claimed)
        return kChannelIo;
    if (m_failWrites > 0)
    {
        --m_failWrites;
        return m_failWriteError;
    }
    m_records.push_back(Record{endpoint, Bytes(data, size)});
    if (endpoint == kControlEndpoint)
    {
        // Answer runs first and drops any unread earlier reply. Show then checks the same bytes
        // for LCD picture records. Writes to endpoints other than control and flash are only
        // recorded.
        Answer(static_cast<const UINT8*>(data), size);
        Show(static_cast<const UINT8*>(data), size);
    }
    else if (endpoint == kFlashEndpoint)
        AnswerFlash(static_cast<const UINT8*>(data), size);
    // A successful write reports every byte as written.
    return size;
}

int EmulatedBoard::Read(UINT8 endpoint, void* data, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_claimed)
        return kChannelIo;
    // Injected read failures apply to both endpoints ahead of the flash branch, and they are used
    // up even when no reply is pending.
    if (m_failReads > 0)
    {
        --m_failReads;
        return m_failReadError;
    }
    if (endpoint == kFlashEndpoint)
        return ReadFlashReply(data, size);
    if (endpoint != kControlEndpoint || !m_haveReply)
        return kChannelTimeout;
    // A control reply is handed out once; a second read times out.
    m_haveReply = false;
    // A buffer smaller than the reply gets the first size bytes, and the rest is discarded along
    // with the reply.
    const int n = std::min(size, static_cast<int>(m_reply.size()));
    std::memcpy(data, m_reply.data(), static_cast<size_t>(n));
    return n;
}

int EmulatedBoard::ClearHalt(UINT8)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only counted; the endpoint is not checked.
    ++m_haltsCleared;
    return 0;
}

void EmulatedBoard::HandleOpened()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_openHandles;
}

void EmulatedBoard::HandleClosed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_openHandles;
    // The claim is dropped whichever handle closes, so closing one of two open handles unclaims
    // the board for the other as well.
    m_claimed = false;
}

int EmulatedBoard::OpenError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openError;
}

void EmulatedBoard::Reply(const void* bytes, int size)
{
    // Replaces any earlier reply not yet read, so only the latest query is answered.
    m_reply = Bytes(bytes, size);
    m_haveReply = true;
}

void EmulatedBoard::ReplyWord(UINT32 value)
{
    // Sends the four bytes of value in the host's byte order.
    Reply(&value, sizeof value);
}

void EmulatedBoard::Show(const UINT8* data, int size)
{
    // Only graphic-display records of the exact structure size count. A picture arrives in parts:
    // part 1 carries the first half from offset 2 of its data, and part 2 or the update carries
    // the second half from offset 0.
    if (size != sizeof(sGraphicDisplayControlStructure) || data[0] != kRecordGraphicDisplay)
        return;
    sGraphicDisplayControlStructure r;
    std::memcpy(&r, data, sizeof r);
    constexpr size_t half = bpanel::kButtonImageBytes / 2;
    switch (r.subCmd)
    {
    case GRAPHIC_DISPLAY_SET_CURRENT_GROUP: m_shownGroup = r.num; break;
    case GRAPHIC_DISPLAY_DATA_PART_1: std::memcpy(m_staged.data(), r.data + 2, half); break;
    case GRAPHIC_DISPLAY_DATA_PART_2: std::memcpy(m_staged.data() + half, r.data, half); break;
    case GRAPHIC_DISPLAY_UPDATE:
        std::memcpy(m_staged.data() + half, r.data, half);
        // Stored under the group chosen last and the update's own button number. The staged bytes
        // are not cleared between pictures, so a part that never arrived keeps the previous
        // picture's half.
        m_shown[{m_shownGroup, r.num}] = m_staged;
        ++m_picturesShown;
        break;
    default: break;
    }
}

void EmulatedBoard::Answer(const UINT8* data, int size)
{
    // Clearing the reply first means a write that gets no answer (silence, an unknown command or a
    // wrong size) makes the next read time out rather than return an older reply.
    m_haveReply = false;
    if (m_silent || size < 2)
        return;
    const UINT8 cmd = data[0];
    const UINT8 sub = data[1];
    if (cmd == kRecordTBar && sub == TBAR_GET_CURRENT_POSITION && size == sizeof(sTBARCtrlStructure))
    {
        sTBARCtrlStructure r;
        std::memcpy(&r, data, sizeof r);
        // Only T-bars 0 and 1 get a reply; for any other number the read times out.
        if (r.num < 2)
            ReplyWord(static_cast<UINT32>(m_tbarRaw[r.num]));
        return;
    }
    if (cmd == kRecordJoystick && sub == JOYSTICK_GET_CURRENT_POSITION)
    {
        // The reply is the three raw values as 12 bytes. The request is accepted at any size of 2
        // bytes or more.
        Reply(m_joystickRaw, sizeof m_joystickRaw);
        return;
    }
    if (cmd != kRecordSystem || size != sizeof(sSystemControlStructure))
        return;
    sSystemControlStructure r;
    std::memcpy(&r, data, sizeof r);
    switch (r.subCmd)
    {
    case PANEL_GET_ASM_FAB: ReplyWord(m_asmFab); break;
    case PANEL_GET_BOARD_TYPE: ReplyWord(m_reportedType); break;
    case PANEL_GET_BOARD_POSITION: ReplyWord(m_position); break;
    case PANEL_GET_ENVIRONMENT_VAR:
        // An out-of-range variable number gets no reply, so the read times out.
        if (r.data[0] < kEnvNumberCount)
            Reply(m_environment[r.data[0]].data(), kTextReplyBytes);
        break;
    case PANEL_SET_ENVIRONMENT_VAR: {
        // The value starts at data[1] and ends at its first NUL or after kEnvValueChars bytes. The
        // variable is zero-filled first, so a shorter value leaves none of the old text behind.
        // The reply is 1 when the value is stored, and 0 when writes are refused or the number is
        // out of range.
        const bool store = !m_refuseEnvironment && r.data[0] < kEnvNumberCount;
        if (store)
        {
            auto& v = m_environment[r.data[0]];
            v.fill(0);
            const UINT8* value = r.data + 1;
            const auto n = std::find(value, value + kEnvValueChars, 0) - value;
            std::copy(value, value + n, v.begin());
        }
        ReplyWord(store ? 1 : 0);
        break;
    }
    // Saving, and setting the serial port below, always reply 1 and change nothing.
    case PANEL_SAVE_ENVIRONMENT: ReplyWord(1); break;
    case PANEL_GET_FIRMWARE_VERSION: {
        char text[kTextReplyBytes] = {};
        // The version text is NUL-padded, or cut, to kTextReplyBytes.
        std::memcpy(text, m_firmwareVersion.data(), std::min(m_firmwareVersion.size(), sizeof text));
        Reply(text, sizeof text);
        break;
    }
    case PANEL_GET_FIRMWARE_CHECKSUM: ReplyWord(m_checksum); break;
    case PANEL_SET_SERIAL_PORT: ReplyWord(1); break;
    case PANEL_GET_FPGA_REVISION: ReplyWord(m_fpgaRevision); break;
    case PANEL_GET_FPGA_DATESTAMP: ReplyWord(m_fpgaDateStamp); break;
    case PANEL_DO_DIAG_TEST: ReplyWord(m_diagResult); break;
    default: break;
    }
}

std::shared_ptr<EmulatedBoard> EmulatedBus::Add(UINT8 bus, UINT8 address, int type)
{
    // The board is built before the lock is taken. Adding at an occupied position replaces the
    // board there and still advances the stamp.
    auto board = std::make_shared<EmulatedBoard>(bus, address, type);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boards[{bus, address}] = board;
    ++m_stamp;
    return board;
}

void EmulatedBus::Remove(UINT8 bus, UINT8 address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a real removal changes the stamp. Handles already open keep the removed board alive
    // through their shared pointers.
    if (m_boards.erase({bus, address}))
        ++m_stamp;
}

void EmulatedBus::NotifyChange()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_stamp;
}

void EmulatedBus::SetUnreadable(bool unreadable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unreadable = unreadable;
}

int EmulatedBus::StampReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stampReads;
}

std::optional<UINT64> EmulatedBus::DeviceListStamp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every call is counted, including calls made while the bus is unreadable.
    ++m_stampReads;
    if (m_unreadable)
        return std::nullopt;
    return m_stamp;
}

std::unique_ptr<IBoardInput> EmulatedBus::OpenInput(const UsbDeviceId& device, std::string* where, int* error)
{
    auto board = Board(device.bus, device.address);
    // *where is filled even when opening fails. error is written only on failure and only when it
    // is non-null, and an unknown position gives kChannelNoDevice.
    if (where)
        *where = "emulated bus " + std::to_string(device.bus) + " dev " + std::to_string(device.address);
    const int e = board ? board->InputOpenError() : kChannelNoDevice;
    if (e != 0)
    {
        if (error)
            *error = e;
        return nullptr;
    }
    return board->OpenInput();
}

bool EmulatedBus::SerialNumber(const UsbDeviceId& device, std::string* serial)
{
    auto board = Board(device.bus, device.address);
    // A null serial pointer, or an unknown position, gives false without asking any board.
    return board && serial && board->SerialNumber(serial);
}

std::shared_ptr<EmulatedBoard> EmulatedBus::Board(UINT8 bus, UINT8 address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_boards.find({bus, address});
    return it == m_boards.end() ? nullptr : it->second;
}

std::vector<UsbDeviceId> EmulatedBus::Devices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<UsbDeviceId> out;
    if (m_unreadable)
        return out;
    // Devices are listed in (bus, address) order, the map's key order.
    for (const auto& [key, board] : m_boards)
        out.push_back(board->Id());
    return out;
}

std::unique_ptr<IBoardControl> EmulatedBus::Open(const UsbDeviceId& device, int* error)
{
    auto board = Board(device.bus, device.address);
    // Same failure rules as OpenInput: an unknown position gives kChannelNoDevice, and error is
    // written only on failure.
    int e = board ? board->OpenError() : kChannelNoDevice;
    if (e != 0)
    {
        if (error)
            *error = e;
        return nullptr;
    }
    return std::make_unique<EmulatedControl>(std::move(board));
}
