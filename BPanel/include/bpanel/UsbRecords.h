// The bytes exchanged with a USB panel board.
//
// Control goes to the board as fixed-size records written to bulk endpoint 5
// of interface 1; the board answers queries on the same endpoint. Every
// record but the system record starts with cmd, subCmd and a 16-bit element
// number. All records are packed and little-endian; the structures below are
// the wire images themselves (the controller runs on little-endian hosts
// only, which the static_asserts hold it to).
//
// Input comes back as 8-byte usage/value records of the vendor usage page
// 0xFF01 (see InputRecord.h).
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "platform/Types.h"

static_assert(std::endian::native == std::endian::little,
              "the board records are little-endian images of these structures");

// USB identity of a board: vendor 0x0600, product 0x4D00 plus the board type.
constexpr UINT16 kBoardVendorId = 0x0600;
constexpr UINT16 kBoardProductBase = 0x4D00;
// Discovery accepts any product id of this block; a low byte outside 1 to 7
// is refused when the board is opened.
constexpr UINT16 kBoardProductMask = 0xFF00;
// The interface that carries the bulk endpoints.
constexpr int kBoardInterface = 1;
// Control records and their replies.
constexpr UINT8 kControlEndpoint = 5;
// 64-byte flash packets and their 4-byte status replies.
constexpr UINT8 kFlashEndpoint = 8;
// The vendor usage page of the boards' input reports.
constexpr UINT16 kPanelUsagePage = 0xFF01;

typedef enum eBoardType : int
{
    BOARD_TYPE_SM_KEYBOARD = 1,
    BOARD_TYPE_LG_KEYBOARD = 2,
    BOARD_TYPE_SM_CUSTOM = 3,
    BOARD_TYPE_LG_CUSTOM = 4,
    BOARD_TYPE_SM_TRANSITION = 5,
    BOARD_TYPE_LG_TRANSITION = 6,
    BOARD_TYPE_LCD = 7,
    BOARD_TYPE_UNKNOWN = 8, // the driver's value for a type not yet read
} eBoardType;

typedef enum eLEDCommand : UINT8
{
    LED_SET_COLOR = 1,
    LED_SET_BRIGHTNESS = 2,
    LED_SET_STATE = 3,
    LED_SET_GLOBAL_BRIGHTNESS = 4,
} eLEDCommand;

typedef enum eLEDState : UINT8
{
    LED_OFF = 0,
    LED_ON = 1,
    LED_BLINK = 2,
    LED_TOGGLE = 3,
} eLEDState;

typedef enum eKEYCommand : UINT8
{
    KEY_ENABLE = 1,
    KEY_DISABLE = 2,
    KEY_REPEAT_SET_RATE = 3,
    KEY_REPEAT_SET_DELAY = 4,
} eKEYCommand;

// 3, 4, 5, 8, 9 and 10 never reach the wire: they act on the controller's
// own calibration of the T-bar. 11 goes out as 6.
typedef enum eTBARCmd : UINT8
{
    TBAR_SET_INTEGRATION_COUNT = 1,
    TBAR_SET_CONVERSION_BITS = 2,
    TBAR_SET_ADJUSTMENTS = 3,
    TBAR_GET_ADJUSTMENTS = 4,
    TBAR_SET_HYSTERISIS = 5,
    TBAR_GET_CURRENT_POSITION = 6,
    TBAR_CLEAR_LEDS = 7,
    TBAR_SET_LIMITS = 8,
    TBAR_SET_BOTTOM = 9,
    TBAR_SET_TOP = 10,
    TBAR_GET_CURRENT_POSITION_RAW = 11,
} eTBARCmd;

// 3, 4, 5, 7 and 8 stay in the controller; 9 goes out as 6.
typedef enum eJOYSTICKCommand : UINT8
{
    JOYSTICK_SET_INTEGRATION_COUNT = 1,
    JOYSTICK_SET_CONVERSION_BITS = 2,
    JOYSTICK_SET_ADJUSTMENTS = 3,
    JOYSTICK_GET_ADJUSTMENTS = 4,
    JOYSTICK_SET_HYSTERISIS = 5,
    JOYSTICK_GET_CURRENT_POSITION = 6,
    JOYSTICK_SET_LIMITS = 7,
    JOYSTICK_RESET_ZERO = 8,
    JOYSTICK_GET_CURRENT_POSITION_RAW = 9,
} eJOYSTICKCommand;

typedef enum eTextDisplayCommand : UINT8
{
    TEXT_DISPLAY_WRITE = 1,
    TEXT_DISPLAY_CLEAR = 2,
    TEXT_DISPLAY_HOME = 3,
    TEXT_DISPLAY_CONTRAST = 4,
    TEXT_DISPLAY_BRIGHTNESS = 5,
    TEXT_DISPLAY_GOTO = 6, // column in bits 15 to 8, row (0 or 1) in bits 7 to 0
    TEXT_DISPLAY_MOVE_UP = 7,
    TEXT_DISPLAY_MOVE_DOWN = 8,
    TEXT_DISPLAY_MOVE_LEFT = 9,
    TEXT_DISPLAY_MOVE_RIGHT = 10,
    TEXT_DISPLAY_CLEAR_TO_EOL = 11,
    TEXT_DISPLAY_ALL_PIXELS_ON = 12,
    TEXT_DISPLAY_ALL_PIXELS_OFF = 13,
} eTextDisplayCommand;

// Only 1, 4, 5, 7 to 12, 15, 19 and 20 reach the wire; the others change the
// controller's own image of an LCD button, which a later update carries.
typedef enum eGraphicDisplayCommand : UINT8
{
    GRAPHIC_DISPLAY_UPDATE = 1,
    GRAPHIC_DISPLAY_CLEAR = 2,
    GRAPHIC_DISPLAY_HOME = 3,
    GRAPHIC_DISPLAY_CONTRAST = 4,
    GRAPHIC_DISPLAY_BRIGHTNESS = 5,
    GRAPHIC_DISPLAY_GOTO = 6,
    GRAPHIC_DISPLAY_MOVE_UP = 7,
    GRAPHIC_DISPLAY_MOVE_DOWN = 8,
    GRAPHIC_DISPLAY_MOVE_LEFT = 9,
    GRAPHIC_DISPLAY_MOVE_RIGHT = 10,
    GRAPHIC_DISPLAY_DATA_PART_1 = 11,
    GRAPHIC_DISPLAY_DATA_PART_2 = 12,
    GRAPHIC_DISPLAY_SET_FONT = 13,
    GRAPHIC_DISPLAY_DIVIDER = 14,
    GRAPHIC_DISPLAY_COLOR = 15,
    GRAPHIC_DISPLAY_CLEAR_TO_EOL = 16,
    GRAPHIC_DISPLAY_ALL_PIXELS_ON = 17,
    GRAPHIC_DISPLAY_ALL_PIXELS_OFF = 18,
    GRAPHIC_DISPLAY_ROW_COLOR = 19,
    GRAPHIC_DISPLAY_SET_CURRENT_GROUP = 20,
} eGraphicDisplayCommand;

typedef enum eGraphicDisplayGroup : int
{
    eGraphicDisplayGroup_PRGPST = 0,
    eGraphicDisplayGroup_ME1 = 1,
    eGraphicDisplayGroup_ME2 = 2,
    eGraphicDisplayGroup_AUX = 3,
} eGraphicDisplayGroup;

typedef enum ePanelCommand : UINT8
{
    PANEL_RESET = 0,
    PANEL_GET_FLASH_SIZE = 1, // a flash packet on endpoint 8, not a system record
    PANEL_ERASE_FLASH = 2,    // never sent
    PANEL_PROGRAM_FLASH = 3,  // never sent
    PANEL_GET_ASM_FAB = 4,    // bits 7 to 4 assembly, 3 to 0 fabrication revision
    PANEL_GET_BOARD_TYPE = 5,
    PANEL_GET_BOARD_POSITION = 6,
    PANEL_GET_ENVIRONMENT_VAR = 7,
    PANEL_SET_ENVIRONMENT_VAR = 8,
    PANEL_SAVE_ENVIRONMENT = 9,
    PANEL_GET_FIRMWARE_VERSION = 10,
    PANEL_GET_FIRMWARE_CHECKSUM = 11, // the low 16 bits of the reply
    PANEL_SET_SERIAL_PORT = 12,       // 1 custom board, 2 transition board, 3 the keyboard
    PANEL_GET_FPGA_REVISION = 13,
    PANEL_GET_FPGA_DATESTAMP = 14,
    PANEL_DO_DIAG_TEST = 15,
    PANEL_SYSTEM_ALERT_MODE = 16,
    PANEL_SET_WHEEL_MODE = 17,
    PANEL_RESET_FPGA = 18,
} ePanelCommand;

// Text values the board keeps for the controller.
typedef enum eEnvNumber : UINT8
{
    ENV_BOARDPOSITION = 0, // "%d" of the eBoardPosition
    ENV_BOARDFLAGS = 1,
    ENV_TBAR_1 = 2,        // "%d,%d,%d,%d,%d": offset, multiplier, divisor, min, max of T-bar 0
    ENV_TBAR_2 = 3,        // the same for T-bar 1
    ENV_TBAR_3 = 4,
    ENV_JOYSTICK_X = 5,    // the same five numbers per joystick axis
    ENV_JOYSTICK_Y = 6,
    ENV_JOYSTICK_Z = 7,
    ENV_EDIDSTATUS = 8,    // "%d" of the EDID status
} eEnvNumber;
constexpr int kEnvNumberCount = 9;

typedef enum eBoardPosition : int
{
    BOARD_POSITION_NORTH_WEST = 0,
    BOARD_POSITION_NORTH = 1,
    BOARD_POSITION_NORTH_EAST = 2,
    BOARD_POSITION_WEST = 3,
    BOARD_POSITION_CENTER = 4,
    BOARD_POSITION_EAST = 5,
    BOARD_POSITION_SOUTH_WEST = 6,
    BOARD_POSITION_SOUTH = 7,
    BOARD_POSITION_SOUTH_EAST = 8,
    BOARD_POSITION_UNKNOWN = 9,
} eBoardPosition;

typedef enum eBoardTest : UINT8
{
    I2C_TEST = 0,
    SPI_TEST = 1,
    RS232_TEST = 2, // run by the host over the serial port, never sent to a board
    FPGA_TEST = 3,
} eBoardTest;

// Record kinds (cmd).
enum eRecordKind : UINT8
{
    kRecordLED = 1,
    kRecordTextDisplay = 2,
    kRecordTBar = 3,
    kRecordJoystick = 4,
    kRecordKey = 5,
    kRecordGraphicDisplay = 6,
    kRecordSystem = 0x80,
};

constexpr int kTextDisplayChars = 42;
constexpr int kGraphicDataBytes = 34;
constexpr int kSystemDataBytes = 30;
// An environment value's room in PANEL_SET_ENVIRONMENT_VAR (data[1..29]).
constexpr int kEnvValueChars = 29;
// The reply to PANEL_GET_ENVIRONMENT_VAR and PANEL_GET_FIRMWARE_VERSION.
constexpr int kTextReplyBytes = 32;

#pragma pack(push, 1)

struct sLEDControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        UINT8 state;
        UINT8 brightness;
        UINT8 rgba[4]; // red, green, blue, alpha
        UINT16 blinkRate;
    };
};

struct sTextDisplayControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        char str[kTextDisplayChars]; // NUL-padded, not terminated when full
        INT32 param;
    };
};

struct sTBARCtrlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        UINT8 integrationCount;
        UINT8 conversionBits;
    };
};

struct sJOYSTICKControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        UINT8 integrationCount[3]; // X, Y, Z
        UINT8 conversionBits[3];
    };
};

struct sKEYControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        UINT32 repeatDelay;
        UINT32 repeatRate;
    };
};

struct sGraphicDisplayControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT16 num;
    union {
        UINT8 rgba[4];
        UINT8 data[kGraphicDataBytes];
        INT32 param;
    };
};

struct sSystemControlStructure
{
    UINT8 cmd;
    UINT8 subCmd;
    UINT8 data[kSystemDataBytes];
};

#pragma pack(pop)

static_assert(sizeof(sLEDControlStructure) == 8);
static_assert(sizeof(sTextDisplayControlStructure) == 46);
static_assert(sizeof(sTBARCtrlStructure) == 5);
static_assert(sizeof(sJOYSTICKControlStructure) == 7);
static_assert(sizeof(sKEYControlStructure) == 8);
static_assert(sizeof(sGraphicDisplayControlStructure) == 38);
static_assert(sizeof(sSystemControlStructure) == 32);
static_assert(offsetof(sLEDControlStructure, num) == 2 && offsetof(sLEDControlStructure, rgba) == 4);
static_assert(offsetof(sTextDisplayControlStructure, str) == 4);
static_assert(offsetof(sGraphicDisplayControlStructure, data) == 4);
static_assert(offsetof(sSystemControlStructure, data) == 2);

// A lamp's or a display's colour as the driver takes it: one 32-bit word,
// alpha in the lowest byte, then red, green, blue. On a single-colour lamp
// alpha is the brightness.
struct colorRGBA
{
    UINT8 alpha;
    UINT8 red;
    UINT8 green;
    UINT8 blue;
};
static_assert(sizeof(colorRGBA) == 4);

// Display names of the board types: "S.C. Keyboard" … "LCD", "Unknown" for
// any other value.
const char* BoardTypeName(int type);
// "NW" … "SE", "Unknown" for any other value.
const char* BoardPositionName(int position);
// The device version as shown: "%2d.%02d" of the high and low byte
// (0x0105 reads " 1.05").
std::string_view FormatBoardVersion(UINT16 version, char (&text)[12]);

// The byte a graphic colour record carries for a colour component 0 to 255:
// 43 + 192 × value / 230, so 0 goes out as 43 and 255 as 255.
constexpr UINT8 ScaleGraphicColour(UINT8 value)
{
    return static_cast<UINT8>(43 + (192 * value) / 230);
}

// Builders of the control records. Element numbers go out as their 16-bit
// two's complement (−1 as 0xFFFF); unused payload bytes are zero.
namespace bpanel
{
sLEDControlStructure LEDStateRecord(int led, eLEDState state);
sLEDControlStructure LEDBrightnessRecord(int led, UINT8 brightness);
// LED_SET_GLOBAL_BRIGHTNESS: num is the caller's negative number.
sLEDControlStructure LEDGlobalBrightnessRecord(int led, UINT8 brightness);
// Unscaled, in the order red, green, blue, alpha.
sLEDControlStructure LEDColourRecord(int led, UINT8 red, UINT8 green, UINT8 blue, UINT8 alpha);

sKEYControlStructure KeyRecord(int key, eKEYCommand command, UINT32 value);

// TBAR_SET_INTEGRATION_COUNT and TBAR_SET_CONVERSION_BITS carry the low byte
// of value; the position commands go out as TBAR_GET_CURRENT_POSITION.
sTBARCtrlStructure TBarRecord(int tbar, eTBARCmd command, int value);
sJOYSTICKControlStructure JoystickRecord(int joystick, eJOYSTICKCommand command, const int xyz[3]);

// TEXT_DISPLAY_WRITE with at most 42 characters of text, NUL-padded.
sTextDisplayControlStructure TextWriteRecord(int display, std::string_view text);
sTextDisplayControlStructure TextControlRecord(int display, eTextDisplayCommand command, INT32 param);

sGraphicDisplayControlStructure GraphicParamRecord(int number, eGraphicDisplayCommand command, INT32 param);
// GRAPHIC_DISPLAY_COLOR or GRAPHIC_DISPLAY_ROW_COLOR, each component scaled.
sGraphicDisplayControlStructure GraphicColourRecord(int number, eGraphicDisplayCommand command, UINT8 red,
                                                    UINT8 green, UINT8 blue, UINT8 alpha);
sGraphicDisplayControlStructure GraphicGroupRecord(eGraphicDisplayGroup group);
// The three records that show a 64-byte LCD button image: part 1 (width,
// height, bytes 0 to 31), part 2 (bytes 32 to 63, then bytes 30 and 31
// again), update (the payload of part 2).
constexpr int kButtonImageBytes = 64;
void ButtonImageRecords(int number, UINT8 width, UINT8 height, const UINT8 (&image)[kButtonImageBytes],
                        sGraphicDisplayControlStructure (&records)[3]);

sSystemControlStructure SystemRecord(ePanelCommand command, UINT8 argument = 0);
// PANEL_SET_ENVIRONMENT_VAR: at most 29 characters of value, NUL-padded.
sSystemControlStructure SetEnvironmentRecord(eEnvNumber number, std::string_view value);

// How a query on endpoint 5 is answered.
struct ReplyRule
{
    int size;        // bytes of the reply; 0 for a command without reply
    bool pauseFirst; // wait the pre-read pause between write and read
};
// The reply of a system record; {0, false} for commands without reply.
ReplyRule SystemReply(ePanelCommand command);
// T-bar and joystick position replies: read at once.
constexpr ReplyRule kTBarPositionReply{4, false};
constexpr ReplyRule kJoystickPositionReply{12, false};
} // namespace bpanel
