// An in-memory USB panel board and bus, for the driver's tests and the
// demonstration: never part of the product.
//
// A board speaks the control records the way the boards do: it records every
// record written to it, answers the queries of the system, T-bar and joystick
// records from its own state (type, position, assembly/fabrication revision,
// firmware version and checksum, FPGA revision and date stamp, environment
// variables, raw positions) and stores environment variables written to it.
// Input records are handed to it by the test, one read at a time. It can stay
// silent (queries get no reply), fail writes, reads or waits on request, and
// refuse to be found, opened or claimed. Like a keyboard it keeps the LCD
// button pictures it was sent, by group and button.
//
// Every call is thread-safe; nothing here waits in real time except a wait
// for input with nothing queued, which ends at its time-out or interrupt.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bpanel/BoardChannel.h"
#include "bpanel/FlashProtocol.h"
#include "bpanel/InputDecoder.h"
#include "bpanel/UsbRecords.h"

class EmulatedBoard : public std::enable_shared_from_this<EmulatedBoard>
{
public:
    // A board of that type (the low byte of its product id) at that bus
    // position. It answers as a healthy board: position centre, environment
    // empty, raw positions 2048.
    EmulatedBoard(UINT8 bus, UINT8 address, int type);

    UsbDeviceId Id() const;

    // What the board answers.
    void SetPosition(UINT32 position);
    void SetReportedType(UINT32 type);
    void SetAsmFab(UINT32 value);
    void SetFirmwareVersion(std::string_view text);
    void SetChecksum(UINT32 value);
    void SetFpgaRevision(UINT32 value);
    void SetFpgaDateStamp(UINT32 value);
    void SetDiagResult(UINT32 value);
    // The variable as text, NUL-padded to the 32 bytes of the reply.
    void SetEnvironment(eEnvNumber number, std::string_view text);
    // The exact 32 bytes the board replies for the variable.
    void SetEnvironmentBytes(eEnvNumber number, const std::array<UINT8, kTextReplyBytes>& bytes);
    // The variable up to its first NUL (or all 32 bytes).
    std::string Environment(eEnvNumber number) const;
    // PANEL_SET_ENVIRONMENT_VAR replies 0 (not stored) while refused.
    void RefuseEnvironmentWrites(bool refuse);
    void SetTBarRaw(int tbar, INT32 raw);
    void SetJoystickRaw(INT32 x, INT32 y, INT32 z);
    // The serial number its descriptor names ("SN-<bus>-<address>" at
    // first); while unreadable, reading it fails.
    void SetSerialNumber(std::string_view serial);
    void SetSerialNumberUnreadable(bool unreadable);
    bool SerialNumber(std::string* serial) const;
    // Opening its input fails with error (0: it opens).
    void SetInputOpenError(int error);
    int InputOpenError() const;

    // The LCD buttons as a keyboard shows them: the group chosen last
    // (GRAPHIC_DISPLAY_SET_CURRENT_GROUP, 0 at first) and the 64-byte
    // picture of each button (group, number within the group) that an
    // update showed.
    using Picture = std::array<UINT8, bpanel::kButtonImageBytes>;
    int ShownGroup() const;
    std::optional<Picture> ShownPicture(int group, int number) const;
    int PicturesShown() const;

    // Faults.
    // While silent, writes succeed and queries get no reply (reads time out).
    void SetSilent(bool silent);
    // A read that times out returns at once, or (true) after its time-out,
    // as on a real bus.
    void SetTimeoutsTakeTheirTime(bool take);
    bool TimeoutsTakeTheirTime() const;
    // The next count bulk writes (or reads) fail with error, on any endpoint.
    void FailWrites(int count, int error = kChannelIo);
    void FailReads(int count, int error = kChannelTimeout);
    // Opening the device fails with error (0: it opens).
    void SetOpenError(int error);
    // Claiming an interface fails with error (0: it is claimed).
    void SetClaimError(int error);

    // What was written: every record in order, with its endpoint.
    struct Record
    {
        UINT8 endpoint;
        std::vector<UINT8> bytes;
    };
    std::vector<Record> Records() const;
    // The records of one kind (cmd) on endpoint 5.
    std::vector<std::vector<UINT8>> RecordsOfKind(UINT8 cmd) const;
    // The system records with that subCmd.
    std::vector<std::vector<UINT8>> SystemRecords(ePanelCommand command) const;
    void ClearRecords();
    int Resets() const;
    int HaltsCleared() const;
    bool InterfaceClaimed() const;
    // Handles open now.
    int OpenHandles() const;

    // Input, handed out in the order queued: reads (each push is one read's
    // bytes), time-outs (a wait that finds this returns at once as timed
    // out) and read errors (the input is readable, the read fails).
    void PushRead(std::vector<UINT8> bytes);
    void PushRecords(std::initializer_list<InputRecord> records);
    void InjectTimeouts(int count);
    void InjectReadErrors(int count);
    // Waits (up to the limit) until everything queued was taken and a reader
    // waits for more, so that all of it was handled; false when the limit
    // passed first.
    bool WaitUntilIdle(std::chrono::milliseconds limit) const;
    int ReadErrorsTaken() const;
    int InitReportsCalls() const;
    std::unique_ptr<IBoardInput> OpenInput();

    // The flash endpoint (8), see BoardEmulatorFlash.cpp: the FPGA's
    // configuration flash, erased (0xFF) at first, and the board's RAM block.
    // Each packet is answered by its status, the size query by 8 bytes; a
    // status not read is replaced by the next packet's. Data chunks are
    // checked against their sum; programming clears bits only, and may be
    // repeated until the next chunk starts a new block.
    void SetFlashSize(UINT32 bytes, bool known = true);
    // The flash as programmed so far.
    std::vector<UINT8> FlashImage() const;
    // Contents the flash held before the test.
    void SetFlashContents(UINT32 address, const std::vector<UINT8>& bytes);
    // The next count data, erase and program packets get status 0 and are
    // not carried out.
    void RefuseFlashPackets(int count);
    // After each packet the flash endpoint takes (index counts from 0): how
    // many of the next writes and reads fail, as FailWrites and FailReads
    // would. Called with the board's own lock held: it must not call the board.
    struct FlashFault
    {
        int writes = 0;
        int reads = 0;
    };
    void SetFlashFaults(std::function<FlashFault(const FlashCmdPkt& packet, int index)> faults);
    // Every packet written to the flash endpoint, in order.
    std::vector<FlashCmdPkt> FlashPackets() const;
    // The ranges programmed, as [start, end).
    std::vector<std::pair<UINT32, UINT32>> ProgrammedRanges() const;
    UINT32 FlashTarget() const;
    UINT32 FlashSelection() const;

    // Used by the emulated channel.
    int Claim(int interface);
    int Release(int interface);
    int Reset();
    int Write(UINT8 endpoint, const void* data, int size);
    int Read(UINT8 endpoint, void* data, int size);
    int ClearHalt(UINT8 endpoint);
    void HandleClosed();
    int OpenError() const;
    void HandleOpened();

private:
    friend class EmulatedInput;
    struct FlashState;
    FlashState& Flash();                           // with m_mutex held
    const FlashState& Flash() const;               // with m_mutex held
    void AnswerFlash(const UINT8* data, int size); // with m_mutex held
    void TakeFlashPacket(FlashState& f, const FlashCmdPkt& packet); // with m_mutex held
    int ReadFlashReply(void* data, int size);      // with m_mutex held
    // Created on first use; a shared pointer so that its type stays private
    // to the flash endpoint's source.
    mutable std::shared_ptr<FlashState> m_flash;

    void Answer(const UINT8* data, int size); // with m_mutex held
    void Show(const UINT8* data, int size);   // with m_mutex held
    void Reply(const void* bytes, int size);  // with m_mutex held
    void ReplyWord(UINT32 value);             // with m_mutex held

    const UINT8 m_bus;
    const UINT8 m_address;
    const int m_type;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_inputChanged;
    UINT32 m_reportedType;
    UINT32 m_position = BOARD_POSITION_CENTER;
    UINT32 m_asmFab = 0x21;
    std::string m_firmwareVersion = "1.00";
    UINT32 m_checksum = 0xBEEF;
    UINT32 m_fpgaRevision = 0x110;
    UINT32 m_fpgaDateStamp = 0x20240101;
    UINT32 m_diagResult = 1;
    std::array<std::array<UINT8, kTextReplyBytes>, kEnvNumberCount> m_environment{};
    bool m_refuseEnvironment = false;
    INT32 m_tbarRaw[2] = {2048, 2048};
    INT32 m_joystickRaw[3] = {2048, 2048, 2048};
    std::string m_serial;
    bool m_serialUnreadable = false;
    int m_inputOpenError = 0;

    int m_shownGroup = 0;
    Picture m_staged{};
    std::map<std::pair<int, int>, Picture> m_shown;
    int m_picturesShown = 0;

    bool m_silent = false;
    std::atomic<bool> m_timeoutsTakeTime{false};
    int m_failWrites = 0;
    int m_failWriteError = kChannelIo;
    int m_failReads = 0;
    int m_failReadError = kChannelTimeout;
    int m_openError = 0;
    int m_claimError = 0;

    std::vector<Record> m_records;
    std::vector<UINT8> m_reply; // the answer to the last query, until read
    bool m_haveReply = false;
    int m_resets = 0;
    int m_haltsCleared = 0;
    bool m_claimed = false;
    int m_openHandles = 0;

    struct InputItem
    {
        enum Kind
        {
            kRead,
            kTimeout,
            kReadError,
        } kind;
        std::vector<UINT8> bytes;
    };
    void Queue(InputItem item);
    std::deque<InputItem> m_input;
    int m_readersWaiting = 0;
    int m_readErrorsTaken = 0;
    int m_initReports = 0;
};

// A bus of emulated boards. Plugging a board in or out changes the device
// list's stamp, as a hot-plug notice would.
class EmulatedBus : public IBoardBus
{
public:
    std::shared_ptr<EmulatedBoard> Add(UINT8 bus, UINT8 address, int type);
    // Unplugs the board: the bus no longer lists it.
    void Remove(UINT8 bus, UINT8 address);
    std::shared_ptr<EmulatedBoard> Board(UINT8 bus, UINT8 address) const;
    // Changes the stamp without changing the devices (another device came
    // and went).
    void NotifyChange();
    // While unreadable the bus lists nothing and has no stamp.
    void SetUnreadable(bool unreadable);
    // How often the stamp was asked for.
    int StampReads() const;

    std::vector<UsbDeviceId> Devices() override;
    std::unique_ptr<IBoardControl> Open(const UsbDeviceId& device, int* error) override;
    std::unique_ptr<IBoardInput> OpenInput(const UsbDeviceId& device, std::string* where, int* error) override;
    bool SerialNumber(const UsbDeviceId& device, std::string* serial) override;
    std::optional<UINT64> DeviceListStamp() override;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<UINT8, UINT8>, std::shared_ptr<EmulatedBoard>> m_boards;
    UINT64 m_stamp = 0;
    bool m_unreadable = false;
    int m_stampReads = 0;
};
