// The control records byte for byte, the display names and the exchange
// rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bpanel/UsbRecords.h"

namespace
{
// Returns a record's object representation exactly as it sits in memory. Padding is included, so
// every expected vector below also requires each record's unused bytes to be zero.
template <typename Record>
std::vector<UINT8> Wire(const Record& r)
{
    const auto* p = reinterpret_cast<const UINT8*>(&r);
    return std::vector<UINT8>(p, p + sizeof r);
}

// The expected bytes: the head given, then zeros up to size.
std::vector<UINT8> Expect(std::initializer_list<UINT8> head, size_t size)
{
    std::vector<UINT8> v(head);
    v.resize(size, 0);
    return v;
}

std::string Chars(int n, char c = 'x')
{
    return std::string(static_cast<size_t>(n), c);
}

// One row of the encoding table: a label printed on failure, the bytes a builder produced, and the
// bytes the panel should receive.
struct EncodingCase
{
    const char* what;
    std::vector<UINT8> bytes;
    std::vector<UINT8> expected;
};

TEST(UsbRecords, EncodeByteForByte)
{
    using namespace bpanel;
    // Each axis sends only its low byte: 0x105 goes out as 0x05, 2 as 2, and 0x3FF as 0xFF.
    const int xyz[3] = {0x105, 2, 0x3FF};
    UINT8 image[kButtonImageBytes];
    // The pattern is i + 1, so every position has a distinct nonzero value and a misplaced or zero
    // byte fails the comparison.
    for (int i = 0; i < kButtonImageBytes; ++i)
        image[i] = static_cast<UINT8>(i + 1);
    sGraphicDisplayControlStructure imageRecords[3];
    ButtonImageRecords(3, 32, 16, image, imageRecords);

    // Part 1 carries the sizes 32 and 16 in its header and image bytes 0 to 31 from offset 6. Part
    // 2 has a four-byte header and image bytes 32 to 63 from offset 4.
    std::vector<UINT8> part1 = Expect({6, 11, 3, 0, 32, 16}, 38);
    std::vector<UINT8> part2 = Expect({6, 12, 3, 0}, 38);
    for (int i = 0; i < 32; ++i)
    {
        part1[6 + static_cast<size_t>(i)] = image[i];
        part2[4 + static_cast<size_t>(i)] = image[32 + i];
    }
    part2[36] = image[30];
    part2[37] = image[31];
    // The update record is expected to equal part 2 except for its second byte, which is 1 instead
    // of 12.
    std::vector<UINT8> update = part2;
    update[1] = 1;

    // 42 characters fill the text field of the 46-byte record, leaving no room for a terminating
    // NUL. Longer text is expected to be cut to the same bytes.
    std::vector<UINT8> text42 = Expect({2, 1, 1, 0}, 46);
    std::memset(text42.data() + 4, 'x', 42);
    // The environment record has a three-byte head, so the 32-byte record holds at most 29
    // characters of value.
    std::vector<UINT8> env = Expect({0x80, 8, ENV_TBAR_1}, 32);
    std::memset(env.data() + 3, 'y', 29);

    // Multi-byte fields are little-endian. LEDState 0x102 gives 0x02 0x01, the key rate 0x01020304
    // gives 4 3 2 1, and graphic brightness -2 gives FE FF FF FF. A T-bar count of 0x1234 keeps
    // only 0x34. Graphic colours are scaled: 0 becomes 43, 115 becomes 139 and 230 becomes 235.
    const EncodingCase cases[] = {
        {"global brightness of LED -1", Wire(LEDGlobalBrightnessRecord(-1, 50)), Expect({1, 4, 0xFF, 0xFF, 50}, 8)},
        {"LED state", Wire(LEDStateRecord(0x102, LED_BLINK)), Expect({1, 3, 0x02, 0x01, 2}, 8)},
        {"LED brightness", Wire(LEDBrightnessRecord(7, 200)), Expect({1, 2, 7, 0, 200}, 8)},
        {"LED colour unscaled, r g b a", Wire(LEDColourRecord(5, 0, 255, 17, 128)),
         Expect({1, 1, 5, 0, 0, 255, 17, 128}, 8)},
        {"key repeat rate", Wire(KeyRecord(9, KEY_REPEAT_SET_RATE, 0x01020304)), Expect({5, 3, 9, 0, 4, 3, 2, 1}, 8)},
        {"key enable has no payload", Wire(KeyRecord(9, KEY_ENABLE, 77)), Expect({5, 1, 9, 0}, 8)},
        {"T-bar integration count: low byte", Wire(TBarRecord(1, TBAR_SET_INTEGRATION_COUNT, 0x1234)),
         Expect({3, 1, 1, 0, 0x34}, 5)},
        {"T-bar raw position goes out as 6", Wire(TBarRecord(0, TBAR_GET_CURRENT_POSITION_RAW, 5)),
         Expect({3, 6, 0, 0}, 5)},
        {"T-bar clear LEDs", Wire(TBarRecord(1, TBAR_CLEAR_LEDS, 0)), Expect({3, 7, 1, 0}, 5)},
        {"joystick conversion bits per axis", Wire(JoystickRecord(0, JOYSTICK_SET_CONVERSION_BITS, xyz)),
         Expect({4, 2, 0, 0, 0x05, 2, 0xFF}, 7)},
        {"joystick raw position goes out as 6", Wire(JoystickRecord(0, JOYSTICK_GET_CURRENT_POSITION_RAW, nullptr)),
         Expect({4, 6, 0, 0}, 7)},
        {"short text NUL-padded", Wire(TextWriteRecord(1, "AB")), Expect({2, 1, 1, 0, 'A', 'B'}, 46)},
        {"42-character text without NUL", Wire(TextWriteRecord(1, Chars(42))), text42},
        {"longer text cut to 42", Wire(TextWriteRecord(1, Chars(50))), text42},
        {"text goto", Wire(TextControlRecord(0, TEXT_DISPLAY_GOTO, 0x0501)), Expect({2, 6, 0, 0, 1, 5}, 46)},
        {"graphic colour scaled: 0 as 43, 255 as 255",
         Wire(GraphicColourRecord(2, GRAPHIC_DISPLAY_COLOR, 0, 255, 115, 230)),
         Expect({6, 15, 2, 0, 43, 255, 139, 235}, 38)},
        {"graphic row colour", Wire(GraphicColourRecord(1, GRAPHIC_DISPLAY_ROW_COLOR, 255, 0, 0, 0)),
         Expect({6, 19, 1, 0, 255, 43, 43, 43}, 38)},
        {"graphic brightness", Wire(GraphicParamRecord(4, GRAPHIC_DISPLAY_BRIGHTNESS, -2)),
         Expect({6, 5, 4, 0, 0xFE, 0xFF, 0xFF, 0xFF}, 38)},
        {"graphic group", Wire(GraphicGroupRecord(eGraphicDisplayGroup_ME1)), Expect({6, 20, 1, 0}, 38)},
        {"image part 1", Wire(imageRecords[0]), part1},
        {"image part 2", Wire(imageRecords[1]), part2},
        {"image update repeats part 2", Wire(imageRecords[2]), update},
        {"system query", Wire(SystemRecord(PANEL_GET_BOARD_POSITION)), Expect({0x80, 6}, 32)},
        {"system argument in data[0]", Wire(SystemRecord(PANEL_DO_DIAG_TEST, FPGA_TEST)), Expect({0x80, 15, 3}, 32)},
        {"environment value", Wire(SetEnvironmentRecord(ENV_JOYSTICK_Y, "1,2,3,4,5")),
         Expect({0x80, 8, 6, '1', ',', '2', ',', '3', ',', '4', ',', '5'}, 32)},
        {"environment value over 29 characters cut", Wire(SetEnvironmentRecord(ENV_TBAR_1, Chars(40, 'y'))), env},
    };
    for (const EncodingCase& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(UsbRecords, GraphicColourScaleMapsTheWholeRange)
{
    EXPECT_EQ(ScaleGraphicColour(0), 43);
    EXPECT_EQ(ScaleGraphicColour(255), 255);
    // Starting at 1 compares each value with its predecessor, so the scaled colours must never
    // decrease over the whole 0 to 255 range.
    for (int v = 1; v < 256; ++v)
        EXPECT_GE(ScaleGraphicColour(static_cast<UINT8>(v)), ScaleGraphicColour(static_cast<UINT8>(v - 1))) << v;
}

TEST(UsbRecords, NamesAndVersionText)
{
    // Only types 1 to 7 have names. Zero, negative, 8 and any larger type read "Unknown".
    const std::pair<int, const char*> types[] = {
        {1, "S.C. Keyboard"}, {2, "L.C. Keyboard"}, {3, "S.C. Custom"}, {4, "L.C. Custom"}, {5, "S.C. Transition"},
        {6, "L.C. Transition"}, {7, "LCD"}, {8, "Unknown"}, {0, "Unknown"}, {-1, "Unknown"}, {99, "Unknown"},
    };
    for (const auto& [type, name] : types)
        EXPECT_STREQ(BoardTypeName(type), name) << type;

    // Positions 0 to 8 name a three-by-three grid row by row, from NW to SE. Any other position
    // reads "Unknown".
    const std::pair<int, const char*> positions[] = {
        {0, "NW"}, {1, "N"}, {2, "NE"}, {3, "W"}, {4, "C"}, {5, "E"}, {6, "SW"}, {7, "S"}, {8, "SE"},
        {9, "Unknown"}, {-1, "Unknown"}, {10, "Unknown"},
    };
    for (const auto& [position, name] : positions)
        EXPECT_STREQ(BoardPositionName(position), name) << position;

    char text[12];
    // The high byte is printed in decimal, padded to width two, and the low byte is printed as two
    // decimal digits. So 0x1203 gives 18 and 03, and 0xFFFF widens to "255.255".
    EXPECT_EQ(FormatBoardVersion(0x0105, text), " 1.05");
    EXPECT_EQ(FormatBoardVersion(0x1203, text), "18.03");
    EXPECT_EQ(FormatBoardVersion(0xFFFF, text), "255.255");
}

TEST(UsbRecords, ReplyRulesOfTheSystemQueries)
{
    struct Rule
    {
        ePanelCommand command;
        int size;
        bool pause;
    };
    // Each row pairs a system query with the reply size in bytes and whether the exchange pauses
    // before reading. Reset, alert mode, wheel mode and FPGA reset expect size 0, and setting an
    // environment variable does not pause.
    const Rule rules[] = {
        {PANEL_RESET, 0, false},
        {PANEL_GET_ASM_FAB, 4, true},
        {PANEL_GET_BOARD_TYPE, 4, true},
        {PANEL_GET_BOARD_POSITION, 4, true},
        {PANEL_GET_ENVIRONMENT_VAR, 32, true},
        {PANEL_SET_ENVIRONMENT_VAR, 4, false},
        {PANEL_SAVE_ENVIRONMENT, 4, true},
        {PANEL_GET_FIRMWARE_VERSION, 32, true},
        {PANEL_GET_FIRMWARE_CHECKSUM, 4, true},
        {PANEL_SET_SERIAL_PORT, 4, true},
        {PANEL_GET_FPGA_REVISION, 4, true},
        {PANEL_GET_FPGA_DATESTAMP, 4, true},
        {PANEL_DO_DIAG_TEST, 4, true},
        {PANEL_SYSTEM_ALERT_MODE, 0, false},
        {PANEL_SET_WHEEL_MODE, 0, false},
        {PANEL_RESET_FPGA, 0, false},
    };
    for (const Rule& r : rules)
    {
        const bpanel::ReplyRule rule = bpanel::SystemReply(r.command);
        EXPECT_EQ(rule.size, r.size) << int(r.command);
        EXPECT_EQ(rule.pauseFirst, r.pause) << int(r.command);
    }
    // Position replies for the T-bar (4 bytes) and joystick (12 bytes) have fixed rules, and
    // neither pauses first.
    EXPECT_EQ(bpanel::kTBarPositionReply.size, 4);
    EXPECT_FALSE(bpanel::kTBarPositionReply.pauseFirst);
    EXPECT_EQ(bpanel::kJoystickPositionReply.size, 12);
    EXPECT_FALSE(bpanel::kJoystickPositionReply.pauseFirst);
}
} // namespace
