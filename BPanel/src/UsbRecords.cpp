/*
 * Builds the fixed-layout records sent to a panel board. Each record starts from a zeroed struct
 * holding a record kind, a sub-command and a 16-bit element number, and then only the fields its
 * sub-command uses are filled in. None of the builders check number ranges or send anything. Name
 * and version helpers turn board type, position and firmware-version values into display text.
 * SystemReply gives a byte count and a flag for each system command's reply.
 */
#include "bpanel/UsbRecords.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
// Element numbers go out as 16-bit two's complement.
UINT16 WireNumber(int number)
{
    // The cast keeps the low 16 bits, so -1 becomes 0xFFFF, which the LED test expects as bytes FF
    // FF.
    return static_cast<UINT16>(number);
}

// Zeroing the whole struct first means unused fields and padding go out as zero bytes, which the
// tests' expected records depend on.
template <typename Record>
Record Header(UINT8 cmd, UINT8 subCmd, int number)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    r.cmd = cmd;
    r.subCmd = subCmd;
    r.num = WireNumber(number);
    return r;
}
} // namespace

const char* BoardTypeName(int type)
{
    switch (type)
    {
    case BOARD_TYPE_SM_KEYBOARD: return "S.C. Keyboard";
    case BOARD_TYPE_LG_KEYBOARD: return "L.C. Keyboard";
    case BOARD_TYPE_SM_CUSTOM: return "S.C. Custom";
    case BOARD_TYPE_LG_CUSTOM: return "L.C. Custom";
    case BOARD_TYPE_SM_TRANSITION: return "S.C. Transition";
    case BOARD_TYPE_LG_TRANSITION: return "L.C. Transition";
    case BOARD_TYPE_LCD: return "LCD";
    default: return "Unknown";
    }
}

const char* BoardPositionName(int position)
{
    // Positions 0 to 8 read as a 3x3 grid in row order from NW to SE. Anything outside that range
    // is "Unknown".
    static const char* const names[] = {"NW", "N", "NE", "W", "C", "E", "SW", "S", "SE"};
    if (position < 0 || position >= static_cast<int>(std::size(names)))
        return "Unknown";
    return names[position];
}

// Splits the version into high and low bytes, so 0x0312 gives " 3.18". The 12-char buffer fits the
// widest case, "255.255" plus the NUL. The returned view points into text and lives only as long
// as the caller's buffer.
std::string_view FormatBoardVersion(UINT16 version, char (&text)[12])
{
    const int n = std::snprintf(text, sizeof text, "%2d.%02d", version >> 8, version & 0xFF);
    return std::string_view(text, static_cast<size_t>(n));
}

namespace bpanel
{
sLEDControlStructure LEDStateRecord(int led, eLEDState state)
{
    auto r = Header<sLEDControlStructure>(kRecordLED, LED_SET_STATE, led);
    r.state = state;
    return r;
}

sLEDControlStructure LEDBrightnessRecord(int led, UINT8 brightness)
{
    auto r = Header<sLEDControlStructure>(kRecordLED, LED_SET_BRIGHTNESS, led);
    r.brightness = brightness;
    return r;
}

sLEDControlStructure LEDGlobalBrightnessRecord(int led, UINT8 brightness)
{
    auto r = Header<sLEDControlStructure>(kRecordLED, LED_SET_GLOBAL_BRIGHTNESS, led);
    r.brightness = brightness;
    return r;
}

sLEDControlStructure LEDColourRecord(int led, UINT8 red, UINT8 green, UINT8 blue, UINT8 alpha)
{
    auto r = Header<sLEDControlStructure>(kRecordLED, LED_SET_COLOR, led);
    r.rgba[0] = red;
    r.rgba[1] = green;
    r.rgba[2] = blue;
    r.rgba[3] = alpha;
    return r;
}

// Only the two repeat commands carry value. For any other command, value is ignored and the record
// holds just the header.
sKEYControlStructure KeyRecord(int key, eKEYCommand command, UINT32 value)
{
    auto r = Header<sKEYControlStructure>(kRecordKey, command, key);
    if (command == KEY_REPEAT_SET_RATE)
        r.repeatRate = value;
    else if (command == KEY_REPEAT_SET_DELAY)
        r.repeatDelay = value;
    return r;
}

sTBARCtrlStructure TBarRecord(int tbar, eTBARCmd command, int value)
{
    // The raw-position request goes to the board as the plain position request, so the board sees
    // one request for both.
    const UINT8 sub = command == TBAR_GET_CURRENT_POSITION_RAW ? TBAR_GET_CURRENT_POSITION : command;
    auto r = Header<sTBARCtrlStructure>(kRecordTBar, sub, tbar);
    if (command == TBAR_SET_INTEGRATION_COUNT)
        r.integrationCount = static_cast<UINT8>(value);
    else if (command == TBAR_SET_CONVERSION_BITS)
        r.conversionBits = static_cast<UINT8>(value);
    return r;
}

// When xyz is null, or the command is neither setting, the axis bytes stay zero. Both settings
// fill the same integrationCount array. The test's conversion-bits record {4, 2, 0, 0, 1, 2, 3}
// shows this, with 0x103 cut to 3.
sJOYSTICKControlStructure JoystickRecord(int joystick, eJOYSTICKCommand command, const int xyz[3])
{
    const UINT8 sub =
        command == JOYSTICK_GET_CURRENT_POSITION_RAW ? JOYSTICK_GET_CURRENT_POSITION : command;
    auto r = Header<sJOYSTICKControlStructure>(kRecordJoystick, sub, joystick);
    if ((command == JOYSTICK_SET_INTEGRATION_COUNT || command == JOYSTICK_SET_CONVERSION_BITS) && xyz)
    {
        for (int axis = 0; axis < 3; ++axis)
            r.integrationCount[axis] = static_cast<UINT8>(xyz[axis]);
    }
    return r;
}

sTextDisplayControlStructure TextWriteRecord(int display, std::string_view text)
{
    auto r = Header<sTextDisplayControlStructure>(kRecordTextDisplay, TEXT_DISPLAY_WRITE, display);
    // Text longer than the str field is cut to fit, and a field filled completely carries no
    // terminator. The test sends 50 characters and gets 42 back.
    const size_t n = text.size() < sizeof r.str ? text.size() : sizeof r.str;
    std::memcpy(r.str, text.data(), n);
    return r;
}

sTextDisplayControlStructure TextControlRecord(int display, eTextDisplayCommand command, INT32 param)
{
    auto r = Header<sTextDisplayControlStructure>(kRecordTextDisplay, command, display);
    r.param = param;
    return r;
}

sGraphicDisplayControlStructure GraphicParamRecord(int number, eGraphicDisplayCommand command, INT32 param)
{
    auto r = Header<sGraphicDisplayControlStructure>(kRecordGraphicDisplay, command, number);
    r.param = param;
    return r;
}

sGraphicDisplayControlStructure GraphicColourRecord(int number, eGraphicDisplayCommand command, UINT8 red,
                                                    UINT8 green, UINT8 blue, UINT8 alpha)
{
    auto r = Header<sGraphicDisplayControlStructure>(kRecordGraphicDisplay, command, number);
    r.rgba[0] = ScaleGraphicColour(red);
    r.rgba[1] = ScaleGraphicColour(green);
    r.rgba[2] = ScaleGraphicColour(blue);
    r.rgba[3] = ScaleGraphicColour(alpha);
    return r;
}

sGraphicDisplayControlStructure GraphicGroupRecord(eGraphicDisplayGroup group)
{
    // The group's enum value itself goes in the number field.
    return Header<sGraphicDisplayControlStructure>(kRecordGraphicDisplay, GRAPHIC_DISPLAY_SET_CURRENT_GROUP,
                                                   group);
}

// Splits a button image into three records. Part 1 carries width, height and the first half of the
// image; part 2 carries the second half. The third record is a copy of part 2 with its sub-command
// changed to GRAPHIC_DISPLAY_UPDATE, so it repeats part 2's data bytes.
void ButtonImageRecords(int number, UINT8 width, UINT8 height, const UINT8 (&image)[kButtonImageBytes],
                        sGraphicDisplayControlStructure (&records)[3])
{
    constexpr int half = kButtonImageBytes / 2;
    auto& part1 = records[0];
    part1 = Header<sGraphicDisplayControlStructure>(kRecordGraphicDisplay, GRAPHIC_DISPLAY_DATA_PART_1, number);
    part1.data[0] = width;
    part1.data[1] = height;
    std::memcpy(part1.data + 2, image, half);

    auto& part2 = records[1];
    part2 = Header<sGraphicDisplayControlStructure>(kRecordGraphicDisplay, GRAPHIC_DISPLAY_DATA_PART_2, number);
    std::memcpy(part2.data, image + half, half);
    // The board ignores the last two bytes; they repeat image bytes 30 and 31.
    part2.data[half] = image[30];
    part2.data[half + 1] = image[31];

    // Copied after part 2 is complete, so the update record carries the same trailing bytes.
    records[2] = part2;
    records[2].subCmd = GRAPHIC_DISPLAY_UPDATE;
}

sSystemControlStructure SystemRecord(ePanelCommand command, UINT8 argument)
{
    sSystemControlStructure r;
    std::memset(&r, 0, sizeof r);
    // System records have no number field: data[0] follows the sub-command directly, which the
    // self-test reads as byte 2.
    r.cmd = kRecordSystem;
    r.subCmd = command;
    r.data[0] = argument;
    return r;
}

// The environment number goes in data[0] through SystemRecord, and the value follows it. The value
// is cut to kEnvValueChars; only the zeroed bytes past a shorter value end it.
sSystemControlStructure SetEnvironmentRecord(eEnvNumber number, std::string_view value)
{
    sSystemControlStructure r = SystemRecord(PANEL_SET_ENVIRONMENT_VAR, number);
    const size_t n = value.size() < static_cast<size_t>(kEnvValueChars) ? value.size() : kEnvValueChars;
    std::memcpy(r.data + 1, value.data(), n);
    return r;
}

// Unlisted commands, including any other set command, get {0, false}.
ReplyRule SystemReply(ePanelCommand command)
{
    switch (command)
    {
    case PANEL_GET_ASM_FAB:
    case PANEL_GET_BOARD_TYPE:
    case PANEL_GET_BOARD_POSITION:
    case PANEL_SAVE_ENVIRONMENT:
    case PANEL_GET_FIRMWARE_CHECKSUM:
    case PANEL_SET_SERIAL_PORT:
    case PANEL_GET_FPGA_REVISION:
    case PANEL_GET_FPGA_DATESTAMP:
    case PANEL_DO_DIAG_TEST:
        return {4, true};
    case PANEL_GET_ENVIRONMENT_VAR:
    case PANEL_GET_FIRMWARE_VERSION:
        return {kTextReplyBytes, true};
    case PANEL_SET_ENVIRONMENT_VAR:
        return {4, false};
    default:
        return {0, false};
    }
}
} // namespace bpanel
