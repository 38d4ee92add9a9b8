// The listen path's decoding of input records: one table of reads and the
// events they make.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bpanel/Calibration.h"
#include "bpanel/InputDecoder.h"

namespace
{
// Turns each decoder callback into a line of text, in call order, so a sequence of events compares
// as a vector.
class RecordingSink : public IInputSink
{
public:
    void KeyChanged(int key, bool pressed) override
    {
        events.push_back("key " + std::to_string(key) + (pressed ? " down" : " up"));
    }
    void TBarMoved(int number, int position) override
    {
        events.push_back("tbar " + std::to_string(number) + " " + std::to_string(position));
    }
    void JoystickMoved(const int p[3]) override
    {
        events.push_back("joystick " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
    }
    void EncoderMoved(int number, int relative) override
    {
        events.push_back("encoder " + std::to_string(number) + " " + std::to_string(relative));
    }
    std::vector<std::string> events;
};

// Builds a record whose usage is the given number on the panel page, via PanelUsage.
InputRecord Panel(UINT16 usage, INT32 value)
{
    return InputRecord{PanelUsage(usage), value};
}

// Packs the records back to back into the raw bytes of one read. The memcpy is skipped for an
// empty list, whose data() may be null.
std::vector<UINT8> Read(std::initializer_list<InputRecord> records)
{
    std::vector<UINT8> bytes(records.size() * sizeof(InputRecord));
    if (!bytes.empty())
        std::memcpy(bytes.data(), records.begin(), bytes.size());
    return bytes;
}

enum class Board
{
    Keyboard,
    Transition,
    LCD,
};

struct DecodeCase
{
    const char* what;
    Board board;
    std::vector<std::vector<UINT8>> reads; // after the three dropped at start
    std::vector<std::string> expected;
};

// A decoder of that kind of board past its first three reads, with
// hysteresis 10 on every analogue control and default calibration.
struct Fixture
{
    explicit Fixture(Board board)
    {
        tbar0.SetHysterisis(10);
        tbar1.SetHysterisis(10);
        for (int axis = 0; axis < 3; ++axis)
            joystick.setHysterisis(axis, 10);
        const int limits[6] = {-2048, 2048, -2048, 2048, -2048, 2048};
        joystick.SetLimits(limits);
        InputDecoder::Controls c;
        // Key counts are 87 for a keyboard, 49 for a transition board and 0 for an LCD board.
        // T-bars and the joystick count only on a transition board, and encoders only on an LCD
        // board.
        c.numKeys = board == Board::Keyboard ? 87 : board == Board::Transition ? 49 : 0;
        c.transition = board == Board::Transition;
        c.encoders = board == Board::LCD;
        c.tbars[0] = &tbar0;
        c.tbars[1] = &tbar1;
        c.joystick = &joystick;
        decoder = std::make_unique<InputDecoder>(c);
        // The T-bars start at 1000 and the joystick axes at 2048. So in the cases, T-bar 1010 lies
        // exactly at the hysteresis and 1011 one beyond, and joystick X 2100 reports 2100 − 2048 =
        // 52.
        decoder->SetStartPositions(1000, 1000, 2048, 2048, 2048);
        // These three reads are the ones the decoder drops, so the sink is still empty when a case
        // begins.
        for (int i = 0; i < 3; ++i)
        {
            const auto press = Read({Panel(kUsageKey, 0x0103)});
            decoder->HandleRead(press.data(), static_cast<int>(press.size()), sink);
        }
    }
    TBar tbar0;
    TBar tbar1;
    JoyStick joystick;
    std::unique_ptr<InputDecoder> decoder;
    RecordingSink sink;
};

TEST(InputDecoder, ReadsToEvents)
{
    // Worked values: 0x1703 is key 0x17 = 23 with low byte 3, a press, and 0x1702 its release. In
    // 0x7F005601 bits 23 to 8 hold 0x0056 = 86. Key 0x57 = 87 reaches the keyboard's count and is
    // dropped. 0x7000 | 4093 keeps 4093 in the low 12 bits, which calibration turns into 4095.
    const DecodeCase cases[] = {
        {"key press and release of key 23 (bit 0 first)", Board::Keyboard,
         {Read({Panel(kUsageKey, 0x1703), Panel(kUsageKey, 0x1702)})}, {"key 23 down", "key 23 up"}},
        {"value 0 and a repeated value carry nothing", Board::Keyboard,
         {Read({Panel(kUsageKey, 0x1703), Panel(kUsageKey, 0x1703), Panel(kUsageKey, 0)}), Read({Panel(kUsageKey, 0x1703)})},
         {"key 23 down"}},
        {"a value neither pressed nor released is remembered only", Board::Keyboard,
         {Read({Panel(kUsageKey, 0x1700), Panel(kUsageKey, 0x1702)})}, {"key 23 up"}},
        {"key number in bits 23 to 8; bits above ignored", Board::Keyboard,
         {Read({Panel(kUsageKey, 0x7F005601)})}, {"key 86 down"}},
        {"a key at or above the key count is ignored", Board::Keyboard,
         {Read({Panel(kUsageKey, 0x5701), Panel(kUsageKey, 0xFFFF01), Panel(kUsageKey, 0x0001)})}, {"key 0 down"}},
        {"a board without keys reports none", Board::LCD, {Read({Panel(kUsageKey, 0x0001)})}, {}},
        {"other pages and usages are ignored", Board::Transition,
         {Read({InputRecord{0xFF020001, 0x0101}, InputRecord{0x00090001, 0x0101}, Panel(4, 3000), Panel(9, 1),
                Panel(kUsageKey, 0x0101)})},
         {"key 1 down"}},
        {"T-bar at exactly the hysteresis delivers nothing, one more delivers", Board::Transition,
         {Read({Panel(kUsageTBar0, 1010), Panel(kUsageTBar0, 1011), Panel(kUsageTBar0, 1001)})},
         {"tbar 0 1011"}},
        {"each T-bar measures from its own last value", Board::Transition,
         {Read({Panel(kUsageTBar1, 1020), Panel(kUsageTBar0, 1005), Panel(kUsageTBar0, 980)})},
         {"tbar 1 1020", "tbar 0 980"}},
        {"T-bar raw value in the low 12 bits, calibrated", Board::Transition,
         {Read({Panel(kUsageTBar0, 0x7000 | 4093), Panel(kUsageTBar1, 2)})}, {"tbar 0 4095", "tbar 1 0"}},
        {"joystick moves carry all three axes", Board::Transition,
         {Read({Panel(kUsageJoystickX, 2100), Panel(kUsageJoystickZ, 2000), Panel(kUsageJoystickY, 2050)})},
         {"joystick 52 0 0", "joystick 52 0 -48"}},
        {"analogue usages on a keyboard are ignored", Board::Keyboard,
         {Read({Panel(kUsageTBar0, 3000), Panel(kUsageJoystickX, 0)})}, {}},
        {"encoder 0x0009 turns encoder 0 by -1, 0x8000 encoder 3 by 0", Board::LCD,
         {Read({Panel(kUsageEncoders, 0x0009), Panel(kUsageEncoders, 0x8000)})}, {"encoder 0 -1", "encoder 3 0"}},
        {"every non-zero field, encoder 0 first", Board::LCD, {Read({Panel(kUsageEncoders, 0x7F03)})},
         {"encoder 0 3", "encoder 2 -7", "encoder 3 7"}},
        {"an encoder word equal to the last delivers nothing", Board::LCD,
         {Read({Panel(kUsageEncoders, 0x0001)}), Read({Panel(kUsageEncoders, 0x0001)}),
          Read({Panel(kUsageEncoders, 0x0000), Panel(kUsageEncoders, 0x0001)})},
         {"encoder 0 1", "encoder 0 1"}},
        {"encoders on a transition board are ignored", Board::Transition, {Read({Panel(kUsageEncoders, 1)})}, {}},
        {"a trailing part of a record is ignored", Board::Keyboard,
         {[] {
             // Two records of eight bytes each.
             auto bytes = Read({Panel(kUsageKey, 0x0201), Panel(kUsageKey, 0x0301)});
             // Twelve bytes keep the first record whole and only four bytes of the second, which
             // the decoder skips.
             bytes.resize(12);
             return bytes;
         }()},
         {"key 2 down"}},
    };
    for (const DecodeCase& c : cases)
    {
        // A new fixture per case, so last values, hysteresis state and events never carry over
        // between cases.
        Fixture f(c.board);
        for (const auto& read : c.reads)
            f.decoder->HandleRead(read.data(), static_cast<int>(read.size()), f.sink);
        EXPECT_EQ(f.sink.events, c.expected) << c.what;
    }
}

// Without the fixture's preparation, keys 1 to 3 fill the three dropped reads and only key 4 is
// reported.
TEST(InputDecoder, FirstThreeReadsAreDropped)
{
    InputDecoder::Controls c;
    c.numKeys = 10;
    InputDecoder decoder(c);
    RecordingSink sink;
    for (int key = 1; key <= 4; ++key)
    {
        const auto read = Read({Panel(kUsageKey, (key << 8) | 1)});
        decoder.HandleRead(read.data(), static_cast<int>(read.size()), sink);
    }
    EXPECT_EQ(sink.events, std::vector<std::string>{"key 4 down"});
}

TEST(InputDecoder, EmptyReadsCountAsReads)
{
    InputDecoder::Controls c;
    c.numKeys = 10;
    InputDecoder decoder(c);
    RecordingSink sink;
    for (int i = 0; i < 3; ++i)
        decoder.HandleRead(nullptr, 0, sink);
    const auto read = Read({Panel(kUsageKey, 0x0101)});
    decoder.HandleRead(read.data(), static_cast<int>(read.size()), sink);
    EXPECT_EQ(sink.events, std::vector<std::string>{"key 1 down"});
}
} // namespace
