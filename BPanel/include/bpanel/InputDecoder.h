// The boards' input: 8-byte usage/value records (the kernel's hiddev events),
// read in batches of up to nine, and what the listen thread makes of them.
//
// Only the vendor usage page 0xFF01 carries panel input:
//   usage 1     keys: bit 0 pressed, else bit 1 released; key number in bits 23 to 8
//   usage 2, 3  T-bar 0 and 1 of a transition board, raw 0 to 4095 in bits 11 to 0
//   usage 5-7   joystick X, Y, Z of a transition board, raw in bits 11 to 0, 2048 the centre
//   usage 8     the LCD board's four encoders, one 4-bit field each in bits 15 to 0:
//               bits 2 to 0 the amount turned, bit 3 the negative direction
// Any other page or usage is ignored.
#pragma once

#include "platform/Types.h"

class TBar;
class JoyStick;

#pragma pack(push, 1)
struct InputRecord
{
    UINT32 hid; // usage page in the high 16 bits, usage in the low 16 bits
    INT32 value;
};
#pragma pack(pop)
static_assert(sizeof(InputRecord) == 8);

constexpr int kInputRecordBytes = 8;
// One read takes up to nine records.
constexpr int kInputReadBytes = 9 * kInputRecordBytes;

enum ePanelUsage : UINT16
{
    kUsageKey = 1,
    kUsageTBar0 = 2,
    kUsageTBar1 = 3,
    kUsageJoystickX = 5,
    kUsageJoystickY = 6,
    kUsageJoystickZ = 7,
    kUsageEncoders = 8,
};

constexpr UINT32 PanelUsage(UINT16 usage)
{
    return (0xFF01u << 16) | usage;
}

// Where decoded input goes. Key changes are recorded for the key thread;
// moves are delivered at once.
class IInputSink
{
public:
    virtual ~IInputSink() = default;
    virtual void KeyChanged(int key, bool pressed) = 0;
    virtual void TBarMoved(int number, int position) = 0;
    // Calibrated X, Y, Z.
    virtual void JoystickMoved(const int position[3]) = 0;
    // relativePosition −7 to +7.
    virtual void EncoderMoved(int number, int relativePosition) = 0;
};

// The listen thread's memory of what it last reported, and the rules that
// turn one read into key changes and moves. Used by one thread at a time.
class InputDecoder
{
public:
    struct Controls
    {
        int numKeys = 0;            // key numbers at or above are ignored
        bool transition = false;    // T-bars and joystick are read
        bool encoders = false;      // the LCD board's encoders are read
        TBar* tbars[2] = {nullptr, nullptr};
        JoyStick* joystick = nullptr;
    };

    explicit InputDecoder(const Controls& controls);

    // The raw positions read from a transition board before listening: the
    // first moves are measured against them.
    void SetStartPositions(int tbar0, int tbar1, int x, int y, int z);

    // One read of size bytes. The first three reads are dropped whole; then
    // every complete record is handled in order, a trailing part ignored.
    void HandleRead(const UINT8* bytes, int size, IInputSink& sink);

private:
    void HandleRecord(const InputRecord& record, IInputSink& sink);
    void HandleAnalog(int slot, int raw, int hysteresis, IInputSink& sink, int tbar);

    // The last values: slots 1, 2, 3 the joystick axes, 6 and 7 the T-bars.
    enum
    {
        kSlotJoystickX = 1,
        kSlotTBar0 = 6,
        kSlotCount = 8,
    };

    Controls m_controls;
    int m_startupReads = 3;
    bool m_haveLastKey = false;
    INT32 m_lastKey = 0;
    UINT16 m_adc[kSlotCount] = {};
    UINT16 m_encoders = 0;
};
